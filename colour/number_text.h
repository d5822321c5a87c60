#pragma once

#include <optional>
#include <string>

namespace zelquor::colour {

// The number a text box's text stands for, compared as a number: blanks
// around it ignored, an optional sign, decimal digits with an optional
// fraction and exponent. Nothing when the text is not a number (empty text
// included).
std::optional<double> NumberOfText(const std::string& text);

}  // namespace zelquor::colour
