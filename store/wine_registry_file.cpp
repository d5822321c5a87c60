#include "store/wine_registry_file.h"

#include <cstdint>
#include <optional>

#include "store/key_path.h"
#include "store/registry_api.h"
#include "store/registry_rules.h"
#include "text/utf.h"

namespace zelquor::store {

namespace {

constexpr std::u16string_view kUserRegistryHeader = u"WINE REGISTRY Version 2";
constexpr std::u16string_view kExportHeader = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kCurrentUser = u"HKEY_CURRENT_USER";

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned HexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsBlank(char16_t c) { return c == ' ' || c == '\t'; }

using text::ToUtf16LeBytes;
using text::Utf16ToUtf8Replacing;
using text::Utf16ToUtf8Strict;
using text::Utf8ToUtf16Strict;

enum class Dialect { UserRegistry, Export };

// One file's lines, parsed in order; a failure names the line.
class Parser {
public:
    Parser(Dialect dialect, std::vector<std::u16string> lines, RegTree& tree, ExportText text = ExportText::AsWine)
        : dialect_(dialect), exact_(text == ExportText::Utf8Exactly), lines_(std::move(lines)), tree_(tree) {}

    bool Run(std::string* error) {
        if (!Parse()) {
            if (error) *error = "line " + std::to_string(line_ + 1) + ": " + reason_;
            return false;
        }
        return true;
    }

    // Whether the last failure was text that cannot be converted exactly.
    bool NotExact() const { return notExact_; }

private:
    bool Fail(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }

    bool Parse() {
        const std::u16string_view header = dialect_ == Dialect::Export ? kExportHeader : kUserRegistryHeader;
        if (lines_.empty() || lines_[0] != header) return Fail("not Wine's header");
        for (line_ = 1; line_ < lines_.size(); ++line_) {
            std::u16string_view text = lines_[line_];
            std::size_t at = 0;
            while (at < text.size() && IsBlank(text[at])) ++at;
            if (at == text.size()) {
                if (exact_) pending_ += '\n';
                continue;
            }
            const char16_t first = text[at];
            if (dialect_ == Dialect::UserRegistry && (first == ';' || first == '#')) {
                if (first == '#' && !Option(text.substr(at))) return false;
                continue;
            }
            if (dialect_ == Dialect::Export && first == ';') {
                if (exact_ && !KeepComment(text)) return false;
                continue;
            }
            if (first == '[') {
                if (!Key(text.substr(at + 1))) return false;
            } else if (first == '"' || first == '@') {
                if (!key_) return Fail("a value before the first key");
                if (!Value(text.substr(at))) return false;
            } else {
                return Fail("unrecognised line");
            }
        }
        if (exact_) tree_.linesAtEnd = std::move(pending_);
        return true;
    }

    bool FailNotExact(std::string reason) {
        notExact_ = true;
        return Fail(std::move(reason));
    }

    // A comment line, kept with what follows it; the blanks at its end are not kept, as our own
    // file's reader does not keep them.
    bool KeepComment(std::u16string_view line) {
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        std::string utf8;
        if (!Utf16ToUtf8Strict(line, utf8)) return FailNotExact("a comment that is not UTF-16 text");
        pending_ += utf8;
        pending_ += '\n';
        return true;
    }

    // A name as UTF-8; read exactly, text that is not UTF-16 is refused rather than replaced.
    bool NameToUtf8(std::u16string_view name, std::string& utf8) {
        if (!exact_) {
            utf8 = Utf16ToUtf8Replacing(name);
            return true;
        }
        if (!Utf16ToUtf8Strict(name, utf8)) return FailNotExact("a name that is not UTF-16 text");
        return true;
    }

    // Wine ignores options it does not know, so that newer Wines' files stay readable; the ones
    // it writes today must have their own shape.
    bool Option(std::u16string_view text) {
        if (text.starts_with(u"#time=")) {
            std::u16string_view digits = text.substr(6);
            if (digits.empty() || digits.size() > 16) return Fail("malformed #time");
            for (char16_t c : digits) {
                if (!IsHexDigit(c)) return Fail("malformed #time");
            }
        } else if (text.starts_with(u"#class=")) {
            std::u16string_view rest = text.substr(7);
            std::u16string klass;
            if (rest.empty() || rest[0] != '"' || !Unescape(rest.substr(1), '"', klass, rest) || !Trailing(rest)) {
                return Fail("malformed #class");
            }
        } else if (text.starts_with(u"#arch=")) {
            if (key_ || (text != u"#arch=win32" && text != u"#arch=win64")) return Fail("malformed #arch");
        }
        return true;
    }

    bool Key(std::u16string_view text) {
        std::u16string name;
        std::u16string_view rest;
        if (dialect_ == Dialect::Export) {
            // Names are written as they are, so the last ']' on the line ends them.
            const std::size_t end = text.rfind(u']');
            if (end == std::u16string_view::npos) return Fail("malformed key");
            rest = text.substr(end + 1);
            std::u16string_view full = text.substr(0, end);
            if (!full.starts_with(kCurrentUser)) return Fail("a key outside HKEY_CURRENT_USER");
            full.remove_prefix(kCurrentUser.size());
            if (!full.empty()) {
                if (full[0] != '\\') return Fail("a key outside HKEY_CURRENT_USER");
                full.remove_prefix(1);
            }
            name = full;
            if (!Trailing(rest)) return Fail("text after the key");
        } else {
            if (!Unescape(text, ']', name, rest)) return Fail("malformed key");
            // The key's modification time in seconds may follow.
            std::size_t at = 0;
            while (at < rest.size() && IsBlank(rest[at])) ++at;
            while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') ++at;
            if (!Trailing(rest.substr(at))) return Fail("text after the key");
        }
        std::vector<std::string> path;
        if (!name.empty()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t end = name.find(u'\\', start);
                const std::u16string_view component =
                    std::u16string_view(name).substr(start, end == std::u16string::npos ? end : end - start);
                if (component.empty()) return Fail("an empty key name");
                std::string utf8;
                if (!NameToUtf8(component, utf8)) return false;
                if (exact_ && (CheckKeyName(utf8) != kErrorSuccess || path.size() == kMaxKeyDepth)) {
                    return Fail("a key name the store refuses");
                }
                path.push_back(std::move(utf8));
                if (end == std::u16string::npos) break;
                start = end + 1;
            }
        }
        key_ = &tree_.Create(path);
        if (exact_) {
            key_->MarkListed(pending_);
            pending_.clear();
        }
        return true;
    }

    bool Value(std::u16string_view text) {
        std::string name;
        std::u16string_view rest;
        if (text[0] == '@') {
            rest = text.substr(1);
        } else {
            std::u16string wide;
            if (!Unescape(text.substr(1), '"', wide, rest)) return Fail("malformed value name");
            if (!NameToUtf8(wide, name)) return false;
        }
        if (exact_ && CheckValueName(name) != kErrorSuccess) return Fail("a value name the store refuses");
        std::size_t at = 0;
        while (at < rest.size() && IsBlank(rest[at])) ++at;
        if (at == rest.size() || rest[at] != '=') return Fail("no '=' after the value name");
        ++at;
        while (at < rest.size() && IsBlank(rest[at])) ++at;
        rest = rest.substr(at);

        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        if (std::optional<std::uint32_t> stringType = StringTag(rest)) {
            type = *stringType;
            std::u16string wide;
            if (!Unescape(rest, '"', wide, rest) || !Trailing(rest)) return Fail("malformed string data");
            wide.push_back(u'\0');
            data = ToUtf16LeBytes(wide);
        } else if (rest.starts_with(u"dword:")) {
            type = kRegDword;
            std::u16string_view digits = rest.substr(6);
            while (!digits.empty() && IsBlank(digits.back())) digits.remove_suffix(1);
            const std::size_t wanted = digits.size();
            if (wanted == 0 || wanted > 8 || (dialect_ == Dialect::Export && wanted != 8)) {
                return Fail("malformed dword");
            }
            std::uint32_t number = 0;
            for (char16_t c : digits) {
                if (!IsHexDigit(c)) return Fail("malformed dword");
                number = (number << 4) | HexValue(c);
            }
            for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        } else if (rest.starts_with(u"hex:")) {
            type = kRegBinary;
            if (!HexBytes(rest.substr(4), data)) return false;
        } else if (rest.starts_with(u"hex(")) {
            const std::size_t close = rest.find(u"):");
            if (close == std::u16string_view::npos || close == 4 || close > 12) return Fail("malformed hex type");
            for (std::size_t i = 4; i < close; ++i) {
                if (!IsHexDigit(rest[i])) return Fail("malformed hex type");
                type = (type << 4) | HexValue(rest[i]);
            }
            if (!HexBytes(rest.substr(close + 2), data)) return false;
        } else {
            return Fail("unknown data type");
        }
        if (exact_ && IsStringType(type)) {
            if (data.size() % 2 != 0) return FailNotExact("string data of an odd number of bytes");
            std::string utf8;
            if (!Utf16ToUtf8Strict(text::FromUtf16LeBytes(data.data(), data.size()), utf8))
                return FailNotExact("string data that is not UTF-16 text");
            data.assign(utf8.begin(), utf8.end());
        }
        RegValue& value = key_->SetValue(name, type, std::move(data));
        if (exact_) {
            value.linesBefore += pending_;
            pending_.clear();
        }
        return true;
    }

    // The type of string data starting at text, which it leaves at the opening quote's next
    // character; nothing when text holds no string data.
    std::optional<std::uint32_t> StringTag(std::u16string_view& text) const {
        struct Tag {
            std::u16string_view text;
            std::uint32_t type;
        };
        static constexpr Tag kUserRegistryTags[] = {
            {u"\"", kRegSz}, {u"str:\"", kRegSz}, {u"str(2):\"", kRegExpandSz}, {u"str(7):\"", kRegMultiSz}};
        for (const Tag& tag : kUserRegistryTags) {
            if (dialect_ == Dialect::Export && tag.type != kRegSz) break;
            if (text.starts_with(tag.text)) {
                text.remove_prefix(tag.text.size());
                return tag.type;
            }
        }
        return std::nullopt;
    }

    // Comma-separated bytes of two digits each; a line that ends in ",\" goes on on the next.
    bool HexBytes(std::u16string_view text, std::vector<std::uint8_t>& data) {
        if (Trailing(text)) return true;
        for (;;) {
            if (text.size() < 2 || !IsHexDigit(text[0]) || !IsHexDigit(text[1])) return Fail("malformed hex data");
            data.push_back(static_cast<std::uint8_t>((HexValue(text[0]) << 4) | HexValue(text[1])));
            text.remove_prefix(2);
            if (Trailing(text)) return true;
            if (text[0] != ',') return Fail("malformed hex data");
            text.remove_prefix(1);
            if (!text.empty() && text[0] == '\\' && Trailing(text.substr(1))) {
                if (++line_ == lines_.size()) return Fail("hex data continued past the end");
                text = lines_[line_];
                while (!text.empty() && IsBlank(text[0])) text.remove_prefix(1);
            }
        }
    }

    static bool Trailing(std::u16string_view text) {
        for (char16_t c : text) {
            if (!IsBlank(c)) return false;
        }
        return true;
    }

    // Reads escaped text up to an unescaped end character; rest receives what follows it.
    bool Unescape(std::u16string_view text, char16_t end, std::u16string& out, std::u16string_view& rest) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == end) {
                rest = text.substr(i + 1);
                return true;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (++i == text.size()) return false;
            const char16_t e = text[i];
            if (e == '\\' || e == '"') {
                out.push_back(e);
            } else if (e == 'n') {
                out.push_back(u'\n');
            } else if (e == 'r') {
                out.push_back(u'\r');
            } else if (dialect_ == Dialect::Export) {
                return false;
            } else if (e == '[' || e == ']') {
                out.push_back(e);
            } else if (e == 'a' || e == 'b' || e == 'e' || e == 'f' || e == 't' || e == 'v') {
                static constexpr std::u16string_view kLetters = u"abefv";
                static constexpr char16_t kCodes[] = {7, 8, 27, 12, 11};
                out.push_back(e == 't' ? u'\t' : kCodes[kLetters.find(e)]);
            } else if (e == 'x') {
                unsigned value = 0;
                std::size_t digits = 0;
                while (digits < 4 && i + 1 < text.size() && IsHexDigit(text[i + 1])) {
                    value = value * 16 + HexValue(text[++i]);
                    ++digits;
                }
                if (digits == 0) return false;
                out.push_back(static_cast<char16_t>(value));
            } else if (e >= '0' && e <= '7') {
                unsigned value = e - '0';
                for (int more = 0; more < 2 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
                     ++more) {
                    value = value * 8 + (text[++i] - '0');
                }
                out.push_back(static_cast<char16_t>(value));
            } else {
                return false;
            }
        }
        return false;
    }

    Dialect dialect_;
    bool exact_;
    std::vector<std::u16string> lines_;
    RegTree& tree_;
    std::size_t line_ = 0;
    RegKey* key_ = nullptr;
    std::string reason_;
    bool notExact_ = false;
    std::string pending_;  // read exactly: blank and comment lines not yet given to a key or value
};

// Lines end in LF or CRLF; a CR anywhere else is part of no line Wine writes.
template <typename Char>
bool SplitLines(std::basic_string_view<Char> text, std::vector<std::u16string>& lines) {
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else if (c == '\r') {
            return false;
        } else {
            line.push_back(static_cast<char16_t>(c));
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return true;
}

}  // namespace

bool ParseWineUserRegistry(std::string_view text, RegTree& tree, std::string* error) {
    // Wine writes every character outside printable ASCII as an escape.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c > 0x7F) {
            if (error) *error = "a byte Wine does not write (" + std::to_string(c) + ")";
            return false;
        }
    }
    std::vector<std::u16string> lines;
    if (!SplitLines(text, lines)) {
        if (error) *error = "a carriage return inside a line";
        return false;
    }
    return Parser(Dialect::UserRegistry, std::move(lines), tree).Run(error);
}

bool IsRegExport(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return true;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes.starts_with("Windows Registry Editor Version 5.00");
}

bool ParseRegExport(std::string_view bytes, RegTree& tree, ExportText mode, std::string* error, bool* notExact) {
    std::u16string text;
    if (bytes.starts_with("\xFF\xFE")) {
        if (bytes.size() % 2 != 0) {
            if (error) *error = "UTF-16 text of an odd number of bytes";
            return false;
        }
        text = text::FromUtf16LeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2, bytes.size() - 2);
    } else {
        // The same text saved as UTF-8, with or without its mark.
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        if (!Utf8ToUtf16Strict(bytes, text)) {
            if (error) *error = "neither UTF-16LE text with a byte order mark nor UTF-8 text";
            return false;
        }
    }
    std::vector<std::u16string> lines;
    if (!SplitLines(std::u16string_view(text), lines)) {
        if (error) *error = "a carriage return inside a line";
        return false;
    }
    Parser parser(Dialect::Export, std::move(lines), tree, mode);
    const bool parsed = parser.Run(error);
    if (notExact) *notExact = !parsed && parser.NotExact();
    return parsed;
}

namespace {

// reg import reads a quoted name up to its closing quote and knows these escapes.
void AppendQuoted(std::u16string& out, std::u16string_view text) {
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == '\\' || c == '"') {
            out.push_back(u'\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += u"\\n";
        } else if (c == '\r') {
            out += u"\\r";
        } else {
            out.push_back(c);
        }
    }
    out.push_back(u'"');
}

void AppendHex(std::u16string& out, std::uint32_t number, int width) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kDigits[number & 0xF]);
        number >>= 4;
    } while (number != 0);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    out += digits;
}

}  // namespace

std::string WriteWineRegImport(const std::vector<std::vector<std::string>>& keys, const ImportValue* value) {
    std::u16string text(kExportHeader);
    text += u"\r\n";
    for (const std::vector<std::string>& key : keys) {
        text += u"\r\n[";
        text += kCurrentUser;
        for (const std::string& component : key) {
            text += u'\\';
            text += text::Utf8ToUtf16Replacing(component);
        }
        text += u"]\r\n";
    }
    if (value) {
        if (value->name.empty()) {
            text += u'@';
        } else {
            AppendQuoted(text, text::Utf8ToUtf16Replacing(value->name));
        }
        text += u'=';
        if (value->remove) {
            text += u'-';
        } else {
            if (value->type == kRegBinary) {
                text += u"hex:";
            } else {
                text += u"hex(";
                AppendHex(text, value->type, 1);
                text += u"):";
            }
            for (std::size_t i = 0; i < value->data.size(); ++i) {
                if (i > 0) text += u',';
                AppendHex(text, value->data[i], 2);
            }
        }
        text += u"\r\n";
    }
    const std::vector<std::uint8_t> bytes = ToUtf16LeBytes(text);
    return "\xFF\xFE" + std::string(bytes.begin(), bytes.end());
}

}  // namespace zelquor::store
