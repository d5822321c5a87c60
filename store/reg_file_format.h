#pragma once

#include <string>
#include <string_view>

#include "store/reg_tree.h"

// The store's file, in the .reg syntax a person can read, edit and import:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Microsoft\Internet Gaming Zone\Chat]
//   "FontColor"=dword:000000ff
//   "Name"="text with \\ and \" escaped"
//   @=hex:01,02
//   "Other"=hex(7):61,00,00
//
// Reading also accepts CRLF line ends, blank lines, ';' comments, blanks around '=' and
// hex data continued over several lines with a trailing backslash. Blank lines and comments
// (whole lines, and a comment after a value's data) are kept and written back where they stood.
// A key with neither values nor a section of its own in the file is not written when its
// subkeys' sections name it.
//
// The registry editor's export ("Windows Registry Editor Version 5.00", UTF-16LE with its mark,
// or the same text in UTF-8) is read too, its string data converted to the UTF-8 this store
// keeps; a write then gives the form above.

namespace zelquor::store {

// Fills tree (which should be empty) from text. On failure answers false with a line number
// and reason in error; tree may then hold part of the file and must be discarded.
bool ParseRegFile(std::string_view text, RegTree& tree, std::string* error = nullptr);

std::string WriteRegFile(const RegTree& tree);

// True for a well-formed export that ParseRegFile refuses only because its text cannot be kept
// exactly in UTF-8 (an unpaired surrogate, string data of an odd size). Such a file is not
// damaged, only not ours to rewrite.
bool IsOtherRegFileForm(std::string_view text);

}  // namespace zelquor::store
