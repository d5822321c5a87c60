#include "colour/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zelquor::colour {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDecimalChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}
}  // namespace

std::optional<double> NumberOfText(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    if (first == last) return std::nullopt;
    // strtod would also take hexadecimal, "inf" and "nan": only plain decimal counts.
    for (std::size_t i = first; i < last; ++i)
        if (!IsDecimalChar(text[i])) return std::nullopt;
    const std::string number = text.substr(first, last - first);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace zelquor::colour
