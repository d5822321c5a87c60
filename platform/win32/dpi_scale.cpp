#include "platform/win32/dpi_scale.h"

#include <algorithm>
#include <cstdlib>

namespace zelquor::platform::win32 {

namespace {
int roundedQuotient(long long numerator, long long denominator) {
    const long long half = denominator / 2;
    return static_cast<int>(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}
}  // namespace

int DpiScale::pixels(int twips) const { return roundedQuotient(static_cast<long long>(twips) * dpi_, 1440); }

int DpiScale::scaled(int pixelsAt96) const {
    const int result = roundedQuotient(static_cast<long long>(pixelsAt96) * dpi_, 96);
    return pixelsAt96 > 0 && result < 1 ? 1 : result;
}

int DpiScale::fontPixels(int hundredthsOfPoint) const {
    const int at96 = roundedQuotient(static_cast<long long>(hundredthsOfPoint) * 96, 7200);
    return std::max(1, static_cast<int>(static_cast<long long>(at96) * dpi_ / 96));
}

}  // namespace zelquor::platform::win32
