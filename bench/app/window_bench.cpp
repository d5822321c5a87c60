// Costs of the window's busiest handlers on the Qt backend:
// - one slider refresh with the related strip repainted (a drag of a bar);
// - one screen read, and one eyedropper tick over an unchanged and over a
//   changing pixel;
// - how many ticks the 1-millisecond timer really delivers in a second.
// Needs an X display (the screen cannot be read offscreen): bench/app/run.sh
// starts Xvfb for it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/qt/qt_form.h"
#include "store/user_registry.h"

namespace {

using namespace zelquor;

struct Window {
    std::unique_ptr<platform::qt::QtForm> form;
    std::unique_ptr<app::frmmain> window;
};

std::unique_ptr<Window> shared;

Window& SharedWindow() {
    if (!shared)
        shared = std::make_unique<Window>([] {
            Window made;
            made.form = std::make_unique<platform::qt::QtForm>(app::frmmainDefinition());
            const auto store = std::filesystem::temp_directory_path() / "zelquor-bench-registry.reg";
            made.window = std::make_unique<app::frmmain>(*made.form, [store] {
                return std::make_unique<store::clsRegistry>(
                    std::shared_ptr<store::RegistryApi>(store::OpenFileRegistry(store)));
            });
            made.window->Form_Load();
            made.form->show();
            QApplication::processEvents();
            return made;
        }());
    return *shared;
}

// While the dropper is held the bars' refreshes leave the related strip alone.
struct DropperHeld {
    explicit DropperHeld(app::frmmain& w) : window(w) { window.RelatedAutoDraw = 0; }
    ~DropperHeld() { window.RelatedAutoDraw = -1; }
    app::frmmain& window;
};

// A drag of the red bar: every step runs the whole refresh, strip included.
void BM_SliderRefreshWithStrip(benchmark::State& state) {
    auto& w = SharedWindow();
    auto& red = w.form->scrollBar("SRed");
    std::int16_t value = 0;
    for (auto _ : state) {
        value = static_cast<std::int16_t>((value + 7) % 256);
        red.setValue(value);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_SliderRefreshWithStrip)->Unit(benchmark::kMicrosecond);

bool HaveScreen() { return SharedWindow().form->screen().canRead(); }

void BM_ScreenRead(benchmark::State& state) {
    auto& screen = SharedWindow().form->screen();
    if (!screen.canRead()) {
        state.SkipWithError("no X screen to read");
        return;
    }
    // One pixel: the read each tick makes.
    for (auto _ : state) benchmark::DoNotOptimize(screen.pixel({100, 100}));
}
BENCHMARK(BM_ScreenRead)->Unit(benchmark::kMicrosecond);

// Points inside two preset buttons of different colours, in screen pixels.
QPoint PresetCentre(const char* name) {
    QWidget* widget = SharedWindow().form->widget(name);
    return widget->mapToGlobal(widget->rect().center());
}

void BM_TickOverUnchangedPixel(benchmark::State& state) {
    if (!HaveScreen()) {
        state.SkipWithError("no X screen to read");
        return;
    }
    auto& w = SharedWindow();
    QCursor::setPos(PresetCentre("Command13"));
    QApplication::processEvents();
    DropperHeld held(*w.window);
    auto& timer = w.form->timer("Timer1");
    timer.onTimer();  // the first tick takes the colour; the ones measured find it unchanged
    for (auto _ : state) timer.onTimer();
}
BENCHMARK(BM_TickOverUnchangedPixel)->Unit(benchmark::kMicrosecond);

void BM_TickOverChangingPixel(benchmark::State& state) {
    if (!HaveScreen()) {
        state.SkipWithError("no X screen to read");
        return;
    }
    auto& w = SharedWindow();
    const QPoint a = PresetCentre("Command13"), b = PresetCentre("Command2");
    DropperHeld held(*w.window);
    auto& timer = w.form->timer("Timer1");
    bool atA = false;
    for (auto _ : state) {
        state.PauseTiming();
        atA = !atA;
        QCursor::setPos(atA ? a : b);
        QApplication::processEvents();
        state.ResumeTiming();
        timer.onTimer();
    }
}
BENCHMARK(BM_TickOverChangingPixel)->Unit(benchmark::kMicrosecond);

// Holds the dropper for about a second and counts the ticks delivered; with
// range(0) the tick does nothing, which shows the platform's own timer rate.
void BM_TicksPerSecond(benchmark::State& state) {
    if (!HaveScreen()) {
        state.SkipWithError("no X screen to read");
        return;
    }
    auto& w = SharedWindow();
    DropperHeld held(*w.window);
    auto& timer = w.form->timer("Timer1");
    const auto sample = timer.onTimer;
    const bool sampling = state.range(0) != 0;
    long ticks = 0;
    timer.onTimer = [&] {
        ++ticks;
        if (sampling) sample();
    };
    double seconds = 0;
    for (auto _ : state) {
        ticks = 0;
        timer.setEnabled(true);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timer.setEnabled(false);
        seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    timer.onTimer = sample;
    state.counters["ticks_per_second"] = static_cast<double>(ticks) / seconds;
}
BENCHMARK(BM_TicksPerSecond)->ArgName("sampling")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();  // the widgets go before the application
    return 0;
}
