/*
 * Defines exceptions derived from std::runtime_error that carry a number as well as their text.
 * The four inline functions each build one such error, pairing a number with its fixed
 * description.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace zelquor::store {

// A numbered failure with its description; it leaves the running handler unless caught.
class NumberedError : public std::runtime_error {
public:
    // The description goes both to runtime_error, where what() returns it, and to description_.
    NumberedError(int number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}

    int Number() const { return number_; }
    const std::string& Description() const { return description_; }

private:
    int number_;
    std::string description_;
};

// Each number is paired with its text by the matching function below.
inline constexpr int kErrInvalidArgument = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrSubscriptOutOfRange = 9;
inline constexpr int kErrTypeMismatch = 13;

inline NumberedError InvalidArgumentError() { return {kErrInvalidArgument, "Invalid procedure call or argument"}; }
inline NumberedError OverflowError() { return {kErrOverflow, "Overflow"}; }
inline NumberedError SubscriptOutOfRangeError() { return {kErrSubscriptOutOfRange, "Subscript out of range"}; }
inline NumberedError TypeMismatchError() { return {kErrTypeMismatch, "Type mismatch"}; }

}  // namespace zelquor::store
