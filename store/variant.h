#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// The tagged value that clsRegistry takes and answers.

namespace zelquor::store {

enum class VariantKind { Empty, Integer, Long, Byte, String, ByteArray, Other };

// Kinds the registry class carries but cannot store.
enum class OtherKind { Boolean, Single, Double, Currency, Date, Object, Null };

class Variant {
public:
    Variant() = default;  // empty

    static Variant Integer(std::int16_t v) { return Variant(Storage(std::in_place_index<1>, v)); }
    static Variant Long(std::int32_t v) { return Variant(Storage(std::in_place_index<2>, v)); }
    static Variant Byte(std::uint8_t v) { return Variant(Storage(std::in_place_index<3>, v)); }
    static Variant String(std::string v) { return Variant(Storage(std::in_place_index<4>, std::move(v))); }
    static Variant ByteArray(std::vector<std::uint8_t> v) {
        return Variant(Storage(std::in_place_index<5>, std::move(v)));
    }
    static Variant Other(OtherKind kind) { return Variant(Storage(std::in_place_index<6>, kind)); }
    static Variant Boolean(bool) { return Other(OtherKind::Boolean); }
    static Variant Double(double) { return Other(OtherKind::Double); }

    VariantKind Kind() const { return static_cast<VariantKind>(value_.index()); }
    bool IsEmpty() const { return Kind() == VariantKind::Empty; }

    // Each throws std::bad_variant_access when the variant holds another kind.
    std::int16_t AsInteger() const { return std::get<1>(value_); }
    std::int32_t AsLong() const { return std::get<2>(value_); }
    std::uint8_t AsByte() const { return std::get<3>(value_); }
    const std::string& AsString() const { return std::get<4>(value_); }
    const std::vector<std::uint8_t>& AsByteArray() const { return std::get<5>(value_); }
    OtherKind AsOther() const { return std::get<6>(value_); }

    bool operator==(const Variant&) const = default;

private:
    using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, std::uint8_t, std::string,
                                 std::vector<std::uint8_t>, OtherKind>;
    explicit Variant(Storage value) : value_(std::move(value)) {}

    Storage value_;
};

// Readable test failures.
inline void PrintTo(const Variant& v, std::ostream* os) {
    switch (v.Kind()) {
    case VariantKind::Empty: *os << "Empty"; break;
    case VariantKind::Integer: *os << "Integer(" << v.AsInteger() << ")"; break;
    case VariantKind::Long: *os << "Long(" << v.AsLong() << ")"; break;
    case VariantKind::Byte: *os << "Byte(" << int{v.AsByte()} << ")"; break;
    case VariantKind::String: *os << "String(\"" << v.AsString() << "\", " << v.AsString().size() << " bytes)"; break;
    case VariantKind::ByteArray: {
        *os << "ByteArray(" << v.AsByteArray().size() << " bytes:";
        std::size_t shown = 0;
        for (std::uint8_t b : v.AsByteArray()) {
            if (++shown > 16) {
                *os << " ...";
                break;
            }
            *os << ' ' << std::hex << int{b} << std::dec;
        }
        *os << ")";
        break;
    }
    case VariantKind::Other: *os << "Other(" << static_cast<int>(v.AsOther()) << ")"; break;
    }
}

}  // namespace zelquor::store
