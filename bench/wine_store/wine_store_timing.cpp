// How long the window waits on a Wine prefix's registry: from loading the window until txtbefore
// shows the stored colour, and from pressing "Change The Color" until its box, each with the
// prefix's wineserver stopped (cold) or running (warm). Runs frmmain on the in-memory toolkit, so
// that only the store's cost is measured.
//
//     wine_store_timing PREFIX cold|warm RUNS
//
// PREFIX must be a scratch prefix: the cold runs stop its wineserver before every sample.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/headless/headless_form.h"
#include "store/store_choice.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Wineserver() {
    const char* wine = std::getenv("WINESERVER");
    return wine && *wine ? wine : "wineserver";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelquor;
    if (argc != 4 || (std::string(argv[2]) != "cold" && std::string(argv[2]) != "warm")) {
        std::fprintf(stderr, "usage: %s PREFIX cold|warm RUNS\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];
    const bool cold = std::string(argv[2]) == "cold";
    const int runs = std::max(1, std::atoi(argv[3]));
    setenv("WINEPREFIX", prefix.c_str(), 1);
    const store::StoreChoice choice = store::ChooseStore(prefix);

    std::vector<double> reads, applies;
    for (int run = 0; run < runs; ++run) {
        // Cold: no wineserver of the prefix runs. Warm: one runs, as beside a running chat client.
        Run(cold ? std::vector<std::string>{Wineserver(), "-k"} : std::vector<std::string>{Wineserver(), "-p"});
        if (cold) Run({Wineserver(), "-w"});

        auto form = platform::headless::createForm(app::frmmainDefinition());
        app::frmmain window(*form, [&choice] {
            return std::make_unique<store::clsRegistry>(std::shared_ptr<store::RegistryApi>(store::OpenStore(choice)));
        });
        const auto loaded = Clock::now();
        window.Form_Load();
        while (form->textBox("txtbefore").text().empty())
            if (!form->runUiWork(120s)) {
                std::fprintf(stderr, "txtbefore stayed empty: store FontColor in the prefix first\n");
                return 1;
            }
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - loaded).count());

        // Stopped again, so that the apply starts the wineserver itself.
        if (cold) {
            Run({Wineserver(), "-k"});
            Run({Wineserver(), "-w"});
        }
        form->headlessTextBox("Text3").type(std::to_string(0x102030 + run));
        const auto pressed = Clock::now();
        form->headlessCommandButton("cmdChange").click();
        while (form->messages().empty())
            if (!form->runUiWork(120s)) return 1;
        applies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        if (form->messages().back().title != "Font Color Changed") {
            std::fprintf(stderr, "the apply failed: %s\n", form->messages().back().text.c_str());
            return 1;
        }
    }
    std::printf(
        "%s prefix, %d runs: txtbefore filled after %.0f ms (median, min %.0f), apply answered after %.0f "
        "ms (median, min %.0f)\n",
        cold ? "cold" : "warm", runs, Median(reads), *std::min_element(reads.begin(), reads.end()), Median(applies),
        *std::min_element(applies.begin(), applies.end()));
    return 0;
}
