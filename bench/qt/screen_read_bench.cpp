// What one eyedropper sample costs on X11: the pixel read straight from the
// server against Qt's generic window grab, the pointer query, and the strip's
// repaint of 100 bands on the Qt backend.
//
//   zelquor_bench_qt_screen   (starts its own Xvfb)

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/qt/qt_form.h"
#include "platform/qt/x11_screen.h"
#include "private_x_server.h"

using namespace zelquor::platform;

namespace {

// Walks the points of a small square so that no read repeats the last.
ScreenPoint nextPoint(int i) { return ScreenPoint{100 + i % 17, 100 + (i / 17) % 13}; }

void BM_PixelFromXcbGetImage(benchmark::State& state) {
    qt::X11Screen screen;
    if (!screen.canRead()) state.SkipWithError("no X11 connection");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(screen.pixel(nextPoint(i++)));
}
BENCHMARK(BM_PixelFromXcbGetImage)->Unit(benchmark::kMicrosecond);

void BM_PixelFromQScreenGrabWindow(benchmark::State& state) {
    QScreen* screen = QGuiApplication::primaryScreen();
    int i = 0;
    for (auto _ : state) {
        const ScreenPoint p = nextPoint(i++);
        benchmark::DoNotOptimize(screen->grabWindow(0, p.x, p.y, 1, 1).toImage().pixel(0, 0));
    }
}
BENCHMARK(BM_PixelFromQScreenGrabWindow)->Unit(benchmark::kMicrosecond);

void BM_PointerFromXcbQueryPointer(benchmark::State& state) {
    qt::X11Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.cursorPosition());
}
BENCHMARK(BM_PointerFromXcbQueryPointer)->Unit(benchmark::kMicrosecond);

// 100 bands 1.3 pixels wide into a 130 x 13 strip, then the immediate repaint.
void BM_StripOf100BandsAndRefresh(benchmark::State& state) {
    FormDefinition definition;
    definition.name = "frmbench";
    definition.clientWidth = 3000, definition.clientHeight = 1000;
    ControlDefinition strip;
    strip.name = "RelatedColors";
    strip.kind = ControlKind::PictureBox;
    strip.left = 120, strip.top = 120, strip.width = 2010, strip.height = 255;
    strip.scale = ScaleUnit::Pixels;
    definition.controls.push_back(strip);
    auto form = qt::createForm(definition);
    form->show();
    QCoreApplication::processEvents();
    PictureBox& box = form->pictureBox("RelatedColors");
    const float w = box.scaleWidth() / 100;
    std::int32_t base = 0;
    for (auto _ : state) {
        float x = 0;
        for (int band = 0; band < 100; ++band) {
            const float x2 = x + w;
            box.fillRect(x, 0, x2, 13, base + band * 0x020202);
            x = x2;
        }
        box.refresh();
        base = (base + 1) & 0x3F;
    }
}
BENCHMARK(BM_StripOf100BandsAndRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PrivateXServer server;
    if (!server.running()) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
