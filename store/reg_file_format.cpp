/*
 * Reads and writes the REGEDIT4 text form of an HKEY_CURRENT_USER tree. ParseRegFile hands text
 * that IsRegExport recognizes to ParseRegExport and everything else to Parser. Parser walks the
 * text line by line, building keys and values in the RegTree. Blank and comment lines wait in
 * pending_ until the next key or value takes them, or they become the tree's lines before the
 * header or at the end. WriteRegFile puts those lines back around the header, sections and values,
 * choosing the dword, quoted or hex form for each value.
 */
#include "store/reg_file_format.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "store/key_path.h"
#include "store/wine_registry_file.h"
#include "text/utf.h"

namespace zelquor::store {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
// Once a hex line reaches this many characters, it is broken with a backslash after the next
// comma.
constexpr std::size_t kHexLineWidth = 76;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to maxDigits hex digits from the front of s.
std::optional<std::uint32_t> TakeHexNumber(std::string_view& s, std::size_t maxDigits) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (digits < s.size() && HexDigit(s[digits]) >= 0) {
        if (++digits > maxDigits) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(HexDigit(s[digits - 1]));
    }
    if (digits == 0) return std::nullopt;
    s.remove_prefix(digits);
    return value;
}

// Parses one text into tree_. Run drives line reading, and its helpers report failure through
// Refuse's reason_, which Run turns into a numbered message.
class Parser {
public:
    Parser(std::string_view text, RegTree& tree) : text_(text), tree_(tree) {}

    bool Run(std::string* error) {
        // A leading UTF-8 byte order mark is skipped.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        bool headerSeen = false;
        std::string_view line;
        while (NextLine(line)) {
            const std::string_view whole = line;
            line = TrimRight(TrimLeft(line));
            if (line.empty() || line.front() == ';') {
                // A comment line keeps its indentation, taken from the untrimmed line, but loses
                // any blanks at its end.
                KeepLine(line.empty() ? line : TrimLineEnd(whole));
                continue;
            }
            if (!headerSeen) {
                // The header is compared case-sensitively. Any line other than a blank or a
                // comment before it fails.
                if (line != kHeader) return Fail(error, "the first line is not REGEDIT4");
                headerSeen = true;
                tree_.linesBeforeHeader = std::move(pending_);
                pending_.clear();
            } else if (line.front() == '[') {
                if (!ParseSection(line)) return Fail(error, reason_);
            } else if (line.front() == '"' || line.front() == '@') {
                if (!current_) return Fail(error, "a value before the first key");
                if (!ParseValue(line)) return Fail(error, reason_);
            } else {
                return Fail(error, "a line that is neither a key nor a value");
            }
        }
        tree_.linesAtEnd = std::move(pending_);
        return true;
    }

private:
    // A final '\n' does not produce an extra empty line. lineNumber_ also counts continuation
    // lines read by ParseHexBytes, so error numbers match the file.
    bool NextLine(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // A blank or comment line, kept for whatever comes next.
    void KeepLine(std::string_view line) {
        pending_.append(line);
        pending_.push_back('\n');
    }

    // The blanks and carriage returns at a line's end are not kept: a written line ends in '\n'.
    static std::string_view TrimLineEnd(std::string_view line) {
        while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
        return line;
    }

    bool Fail(std::string* error, const std::string& reason) {
        if (error) *error = "line " + std::to_string(lineNumber_) + ": " + reason;
        return false;
    }

    bool Refuse(const char* reason) {
        reason_ = reason;
        return false;
    }

    // [HKEY_CURRENT_USER\Software\X] gives {Software, X}. The root is matched without regard to
    // case, so [HKEY_CURRENT_USERX] is refused.
    bool ParseSection(std::string_view line) {
        if (line.back() != ']') return Refuse("a key line that does not end in ]");
        std::string_view path = line.substr(1, line.size() - 2);
        std::size_t split = path.find('\\');
        std::string_view root = path.substr(0, split);
        if (!EqualNoCase(root, kRootName)) return Refuse("a key outside HKEY_CURRENT_USER");
        path = split == std::string_view::npos ? std::string_view() : path.substr(split);
        while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
        if (SplitKeyPath(path, components_) != kErrorSuccess) return Refuse("a key name the store refuses");
        current_ = &tree_.Create(components_);
        // The lines waiting before the section become that key's own lines.
        current_->MarkListed(pending_);
        pending_.clear();
        return true;
    }

    // A quoted text at the front of s, with \\ and \" unescaped; other backslashes stay as written.
    bool TakeQuoted(std::string_view& s, std::string& out) {
        out.clear();
        std::size_t i = 1;
        while (i < s.size()) {
            char c = s[i];
            if (c == '"') {
                s.remove_prefix(i + 1);
                return true;
            }
            if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
                out.push_back(s[i + 1]);
                i += 2;
            } else {
                out.push_back(c);
                ++i;
            }
        }
        return Refuse("a quoted text without its closing quote");
    }

    // Only blanks or a comment may follow the data; the comment is kept.
    bool AtEndOfData(std::string_view rest) {
        rest = TrimLeft(rest);
        if (!rest.empty() && rest.front() != ';') return false;
        // comment_ points into text_, so it is copied into the value before the next line is
        // parsed.
        comment_ = TrimLineEnd(rest);
        return true;
    }

    bool ParseValue(std::string_view line) {
        if (line.front() == '@') {
            name_.clear();
            line.remove_prefix(1);
        } else if (!TakeQuoted(line, name_)) {
            return false;
        }
        if (CheckValueName(name_) != kErrorSuccess) return Refuse("a value name the store refuses");
        line = TrimLeft(line);
        if (line.empty() || line.front() != '=') return Refuse("a value without =");
        line = TrimLeft(line.substr(1));

        std::vector<std::uint8_t> data;
        std::uint32_t type = 0;
        // This is reset so that a previous value's comment is not carried over.
        comment_ = {};
        if (!line.empty() && line.front() == '"') {
            std::string text;
            if (!TakeQuoted(line, text)) return false;
            if (!AtEndOfData(line)) return Refuse("text after a quoted value");
            // A text is stored with one closing NUL: "ab" becomes 61 62 00.
            data.assign(text.begin(), text.end());
            data.push_back(0);
            type = kRegSz;
        } else if (StartsWithNoCase(line, "dword:")) {
            line.remove_prefix(6);
            auto number = TakeHexNumber(line, 8);
            if (!number || !AtEndOfData(line)) return Refuse("a dword that is not 1 to 8 hex digits");
            // The bytes are stored low byte first: dword:00000102 becomes 02 01 00 00.
            for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(*number >> shift));
            type = kRegDword;
        } else if (StartsWithNoCase(line, "hex:")) {
            line.remove_prefix(4);
            type = kRegBinary;
            if (!ParseHexBytes(line, data)) return false;
        } else if (StartsWithNoCase(line, "hex(")) {
            line.remove_prefix(4);
            auto number = TakeHexNumber(line, 8);
            if (!number || line.substr(0, 2) != "):") return Refuse("a hex(type) that is not 1 to 8 hex digits");
            line.remove_prefix(2);
            type = *number;
            if (!ParseHexBytes(line, data)) return false;
        } else {
            return Refuse("a value of unknown form");
        }
        RegValue& value = current_->SetValue(name_, type, std::move(data));
        // Waiting lines are appended to what the value already holds.
        value.linesBefore += pending_;
        pending_.clear();
        if (!comment_.empty()) value.comment = comment_;
        return true;
    }

    // Comma-separated bytes, continued on the next line after a trailing backslash.
    bool ParseHexBytes(std::string_view rest, std::vector<std::uint8_t>& data) {
        for (;;) {
            rest = TrimLeft(rest);
            if (rest.empty() || rest.front() == ';') return AtEndOfData(rest);
            if (rest.front() == '\\' && TrimLeft(rest.substr(1)).empty()) {
                if (!NextLine(rest)) return Refuse("a continued line at the end of the file");
                continue;
            }
            auto byte = TakeHexNumber(rest, 2);
            if (!byte) return Refuse("hex data that is not bytes separated by commas");
            data.push_back(static_cast<std::uint8_t>(*byte));
            rest = TrimLeft(rest);
            if (!rest.empty() && rest.front() == ',') {
                rest.remove_prefix(1);
            } else if (!rest.empty() && rest.front() != ';' && rest.front() != '\\') {
                return Refuse("hex data that is not bytes separated by commas");
            }
        }
    }

    // The text must outlive the parser, because comment_ and every line point into it.
    std::string_view text_;
    RegTree& tree_;
    std::size_t pos_ = 0;
    std::size_t lineNumber_ = 0;
    RegKey* current_ = nullptr;
    std::vector<std::string> components_;
    std::string name_;
    std::string reason_;
    std::string pending_;       // blank and comment lines not yet given to a key or value
    std::string_view comment_;  // the comment after the data of the value being read
};

// A REG_SZ that reads back the same from its quoted form: UTF-8 text, one closing NUL and
// nothing that would break the line.
bool FitsQuotedForm(const RegValue& value) {
    const auto& d = value.data;
    if (value.type != kRegSz || d.empty() || d.back() != 0) return false;
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        if (d[i] == 0 || d[i] == '\n' || d[i] == '\r') return false;
    }
    return text::IsUtf8(std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
}

void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// Writes exactly the given number of lowercase digits: 0x1a with 2 digits gives 1a.
void AppendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(value >> (4 * i)) & 0xF]);
}

void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& data, std::size_t lineStart) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        AppendHex(out, data[i], 2);
        if (i + 1 == data.size()) break;
        out.push_back(',');
        if (out.size() - lineStart >= kHexLineWidth) {
            out += "\\\n  ";
            // lineStart is set two characters back so that the two-space indent counts toward the
            // width of the new line.
            lineStart = out.size() - 2;
        }
    }
}

void AppendValue(std::string& out, const RegValue& value) {
    out += value.linesBefore;
    // The width is measured from the start of the name, so a long name moves the first break
    // earlier.
    const std::size_t lineStart = out.size();
    if (value.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, value.name);
    }
    out.push_back('=');
    // Only a dword of exactly four bytes takes the dword: form; other sizes are written as hex
    // with their type number.
    if (value.type == kRegDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = (number << 8) | value.data[i];
        out += "dword:";
        AppendHex(out, number, 8);
    } else if (FitsQuotedForm(value)) {
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else {
        if (value.type == kRegBinary) {
            out += "hex:";
        } else {
            out += "hex(";
            std::size_t digits = 1;
            while (digits < 8 && (value.type >> (4 * digits)) != 0) ++digits;
            AppendHex(out, value.type, static_cast<int>(digits));
            out += "):";
        }
        AppendHexBytes(out, value.data, lineStart);
    }
    if (!value.comment.empty()) {
        out.push_back(' ');
        out += value.comment;
    }
    out.push_back('\n');
}

// A key gets a section when it was listed in the file, holds values, or has no subkeys to imply
// it: a chain of empty keys is written as its last key's one line, so that the file grows with
// the store and not with the square of its depth.
void AppendKey(std::string& out, const RegKey& key, std::string& path, bool isRoot) {
    // The root is written only when it was listed or holds values, so an empty tree gives just the
    // header. An unlisted empty chain A\B\C is written as the single section
    // [HKEY_CURRENT_USER\A\B\C].
    if (key.Listed() || !key.Values().empty() || (!isRoot && key.Subkeys().empty())) {
        // A key not listed in the file gets one blank line before its section.
        out += key.Listed() ? key.LinesBefore() : "\n";
        out += '[';
        out += path;
        out += "]\n";
        for (const RegValue& value : key.Values()) AppendValue(out, value);
    }
    for (const auto& subkey : key.Subkeys()) {
        // One shared path buffer is extended for each subkey and cut back after it.
        const std::size_t length = path.size();
        path += '\\';
        path += subkey->Name();
        AppendKey(out, *subkey, path, false);
        path.resize(length);
    }
}

}  // namespace

bool ParseRegFile(std::string_view text, RegTree& tree, std::string* error) {
    if (IsRegExport(text)) return ParseRegExport(text, tree, ExportText::Utf8Exactly, error);
    return Parser(text, tree).Run(error);
}

bool IsOtherRegFileForm(std::string_view text) {
    if (!IsRegExport(text)) return false;
    RegTree tree;
    bool notExact = false;
    // True only when the text looks like an export, fails to parse exactly as UTF-8, and the
    // parser sets notExact.
    return !ParseRegExport(text, tree, ExportText::Utf8Exactly, nullptr, &notExact) && notExact;
}

std::string WriteRegFile(const RegTree& tree) {
    std::string out = tree.linesBeforeHeader;
    out += kHeader;
    out += '\n';
    std::string path(kRootName);
    AppendKey(out, tree.Root(), path, true);
    out += tree.linesAtEnd;
    return out;
}

}  // namespace zelquor::store
