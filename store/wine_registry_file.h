#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/reg_tree.h"

// The text forms in which Wine keeps and hands out its registry, read strictly, and the one we
// hand to Wine's reg tool. In the trees these give, names are UTF-8 and values keep Wine's own
// data: string types as UTF-16LE with their terminating zero, as a program in the prefix reads
// them.
//
// A prefix's user.reg, as its wineserver saves it (all keys relative to HKEY_CURRENT_USER):
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\User\\S-1-5-21-0-0-0-1000
//   #arch=win64
//
//   [Software\\Microsoft\\Internet Gaming Zone\\Chat] 1797136346
//   #time=1dd8abaf4c2d198
//   "FontColor"=dword:000000ff
//   "Name"="w\xf6rld"
//   "Path"=str(2):"%SystemRoot%\\x"
//   "Data"=hex(3):01,02,03     (long hex data go on over lines that end in ",\")
//
// Text outside ASCII is written as \x escapes; a line of any other shape, an escape Wine does not
// write, a value before the first key or a header that is not Wine's own makes the whole file
// refused: a reader that guessed could show a colour no program in the prefix sees.
//
// What `reg export` and the registry editor's export write: UTF-16LE with a byte order mark (or
// the same text in UTF-8), "Windows Registry Editor Version 5.00", keys named in full
// ("[HKEY_CURRENT_USER\\...]") without escapes, names and REG_SZ data escaped only for \\, \",
// CR and LF; other strings as hex bytes (UTF-16LE), long hex data going on over lines that end in
// ",\"; whole lines starting with ';' are comments.

namespace zelquor::store {

bool ParseWineUserRegistry(std::string_view text, RegTree& tree, std::string* error = nullptr);

// Whether bytes start as an export does: a UTF-16LE byte order mark or the version 5 header.
bool IsRegExport(std::string_view bytes);

enum class ExportText {
    // Data as Wine keeps it (string types in UTF-16LE); a name holding an unpaired surrogate is
    // read with U+FFFD in its place.
    AsWine,
    // As our store file keeps it: names, comments and string data in UTF-8, each converted
    // exactly, and the blank and comment lines kept where they stood. Text that is not UTF-16
    // (an unpaired surrogate, string data of an odd size) is refused, as are names the store's
    // calls refuse.
    Utf8Exactly,
};

// Keys outside HKEY_CURRENT_USER are refused. notExact, where given, tells whether a refusal was
// for text that cannot be converted exactly, in a file otherwise well-formed so far.
bool ParseRegExport(std::string_view bytes, RegTree& tree, ExportText text = ExportText::AsWine,
                    std::string* error = nullptr, bool* notExact = nullptr);

// A file for `reg import` (UTF-16LE, byte order mark, "Windows Registry Editor Version 5.00")
// that creates each key of keys below HKEY_CURRENT_USER and then, in the last key, sets or
// deletes one value. Every value is written as hex bytes of its type, so that data reach the
// registry exactly. Names are UTF-8 and must be valid; key names must hold no CR or LF.
struct ImportValue {
    std::string name;
    bool remove = false;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;  // as the registry keeps it: string types in UTF-16LE
};
std::string WriteWineRegImport(const std::vector<std::vector<std::string>>& keys, const ImportValue* value);

}  // namespace zelquor::store
