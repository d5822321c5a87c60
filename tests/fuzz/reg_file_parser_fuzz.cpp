// libFuzzer target for the store file's parser: no input may crash, leak or hang it, whatever it
// accepts must survive a write and a second read unchanged, and the written file must grow with
// the input, never faster (a chain of keys is not written once per level).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/reg_file_format.h"

using namespace zelquor::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegTree tree;
    std::string error;
    if (!ParseRegFile(text, tree, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string written = WriteRegFile(tree);
    // The most a written file spends per input byte: a text that is not UTF-8 (one byte each in
    // the input) is written as hex, since the file stays UTF-8, at "xx," a byte plus a "\\", a
    // line end and a two-blank indent every 25 bytes: 79 characters for 25 bytes, under 16/5.
    if (5 * written.size() > 16 * size + 5 * 64) std::abort();
    RegTree reread;
    if (!ParseRegFile(written, reread, &error)) std::abort();
    if (!reread.SameContentAs(tree)) std::abort();
    if (WriteRegFile(reread) != written) std::abort();
    return 0;
}
