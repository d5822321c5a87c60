#include "store/text_to_long.h"

#include <string>

#include "store/numbered_error.h"

namespace zelquor::store {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr long long kExponentLimit = 1'000'000'000'000LL;  // far beyond any text's length

// The number's significant digits with the decimal point placed after pointPosition of them
// (which may lie before the first digit or after the last one).
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long exponent = 0;

    char DigitAt(long long index) const {  // index into integerDigits followed by fractionDigits
        const auto intCount = static_cast<long long>(integerDigits.size());
        if (index < 0) return '0';
        if (index < intCount) return integerDigits[static_cast<std::size_t>(index)];
        index -= intCount;
        if (index < static_cast<long long>(fractionDigits.size()))
            return fractionDigits[static_cast<std::size_t>(index)];
        return '0';
    }
    long long DigitCount() const { return static_cast<long long>(integerDigits.size() + fractionDigits.size()); }
};

DecimalNumber Scan(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

    DecimalNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    number.integerDigits = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        start = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        number.fractionDigits = text.substr(start, i - start);
    }
    if (number.integerDigits.empty() && number.fractionDigits.empty()) throw TypeMismatchError();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == text.size() || !IsDigit(text[i])) throw TypeMismatchError();
        long long exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
        }
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) throw TypeMismatchError();

    while (!number.integerDigits.empty() && number.integerDigits.front() == '0') number.integerDigits.remove_prefix(1);
    return number;
}

}  // namespace

std::int32_t TextToLong(std::string_view text) {
    const DecimalNumber number = Scan(text);
    // The point sits after this many digits of integerDigits+fractionDigits.
    const long long point = static_cast<long long>(number.integerDigits.size()) + number.exponent;

    // Zeros before the first significant digit (in "0.0005" or "0e5") count for nothing.
    long long firstNonZero = 0;
    while (firstNonZero < number.DigitCount() && number.DigitAt(firstNonZero) == '0') ++firstNonZero;
    if (firstNonZero == number.DigitCount()) return 0;

    if (point - firstNonZero > 10) throw OverflowError();  // at least 11 integer digits
    unsigned long long magnitude = 0;
    for (long long index = firstNonZero; index < point; ++index)
        magnitude = magnitude * 10 + (number.DigitAt(index) - '0');

    // Round half to even: the first digit after the point decides, unless it is a 5 with only
    // zeros after it.
    const char roundingDigit = number.DigitAt(point);
    bool roundUp = roundingDigit > '5';
    if (roundingDigit == '5') {
        bool aboveHalf = false;
        for (long long index = point + 1; index < number.DigitCount() && !aboveHalf; ++index) {
            aboveHalf = number.DigitAt(index) != '0';
        }
        roundUp = aboveHalf || magnitude % 2 == 1;
    }
    if (roundUp) ++magnitude;

    const unsigned long long limit = number.negative ? 2147483648ULL : 2147483647ULL;
    if (magnitude > limit) throw OverflowError();
    return number.negative ? static_cast<std::int32_t>(-static_cast<long long>(magnitude))
                           : static_cast<std::int32_t>(magnitude);
}

}  // namespace zelquor::store
