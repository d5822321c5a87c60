// The chat client's font colour through clsRegistry's default store, for a test that checks it
// against the registry with Wine's own reg.exe.
//   zelquor_font_colour_tool read       prints what the window shows at start
//   zelquor_font_colour_tool apply TEXT stores TEXT as "Change The Color" does, prints the message

#include <cstdio>
#include <cstring>

#include "store/chat_font_colour.h"

int main(int argc, char** argv) {
    using namespace zelquor::store;
    clsRegistry registry;
    if (argc == 2 && std::strcmp(argv[1], "read") == 0) {
        std::printf("%s\n", StartupReadText(registry).c_str());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "apply") == 0) {
        const ApplyMessage message = ApplyChatFontColour(registry, argv[2]);
        std::printf("%s\n", message.text.c_str());
        return message.isError ? 1 : 0;
    }
    std::fprintf(stderr, "usage: %s read | apply TEXT\n", argv[0]);
    return 2;
}
