#include "platform/label_text.h"

namespace zelquor::platform {

std::string breakAtBlankRuns(std::string_view caption) {
    std::string lines;
    lines.reserve(caption.size());
    std::size_t i = 0;
    while (i < caption.size()) {
        if (caption[i] != ' ') {
            lines += caption[i++];
            continue;
        }
        std::size_t end = i;
        while (end < caption.size() && caption[end] == ' ') ++end;
        lines += end - i >= 2 ? std::string_view("\n") : std::string_view(" ");
        i = end;
    }
    return lines;
}

}  // namespace zelquor::platform
