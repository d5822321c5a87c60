#include "store/reg_file_format.h"

#include <gtest/gtest.h>

#include <string>

#include "store/registry_api.h"

namespace zelquor::store {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string HexRun(int from, int to) {  // "10,11,...,to" in the file's spelling
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int b = from; b <= to; ++b) {
        if (b > from) out += ',';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(RegFileFormatTest, WritesEachValueAsItsOneLine) {
    struct Case {
        const char* what;
        std::string name;
        std::uint32_t type;
        Bytes data;
        std::string line;
    };
    Bytes fifty;
    for (int i = 0; i < 50; ++i) fifty.push_back(static_cast<std::uint8_t>(i));
    const Case cases[] = {
        {"dword", "FontColor", kRegDword, {0xFF, 0, 0, 0}, "\"FontColor\"=dword:000000ff"},
        {"negative dword", "N", kRegDword, {0, 0, 0, 0x80}, "\"N\"=dword:80000000"},
        {"text", "Name", kRegSz, Text({"text\0", 5}), "\"Name\"=\"text\""},
        {"escapes", "a\\\"b", kRegSz, Text({"C:\\dir \"q\"\0", 11}), "\"a\\\\\\\"b\"=\"C:\\\\dir \\\"q\\\"\""},
        {"empty text", "E", kRegSz, {0}, "\"E\"=\"\""},
        {"UTF-8 text", "U", kRegSz, Text({"gr\xC3\xBCn\0", 6}), "\"U\"=\"gr\xC3\xBCn\""},
        {"default value", "", kRegSz, Text({"d\0", 2}), "@=\"d\""},
        {"binary", "B", kRegBinary, {1, 2, 0xAB}, "\"B\"=hex:01,02,ab"},
        {"empty binary", "B0", kRegBinary, {}, "\"B0\"=hex:"},
        {"dword of 2 bytes", "D2", kRegDword, {1, 2}, "\"D2\"=hex(4):01,02"},
        {"text without its NUL", "S", kRegSz, Text("ab"), "\"S\"=hex(1):61,62"},
        {"text with a NUL inside", "S", kRegSz, Text({"a\0b\0", 4}), "\"S\"=hex(1):61,00,62,00"},
        {"text with a line break", "S", kRegSz, Text({"a\nb\0", 4}), "\"S\"=hex(1):61,0a,62,00"},
        {"text that is not UTF-8", "S", kRegSz, Text({"\xFF\0", 2}), "\"S\"=hex(1):ff,00"},
        {"expandable text", "X", kRegExpandSz, Text({"%A%\0", 4}), "\"X\"=hex(2):25,41,25,00"},
        {"multi-string", "M", kRegMultiSz, Text({"a\0\0", 3}), "\"M\"=hex(7):61,00,00"},
        {"type 11", "Q", 11, {1, 0, 0, 0, 0, 0, 0, 0}, "\"Q\"=hex(b):01,00,00,00,00,00,00,00"},
        {"large type", "T", 0x12345678, {}, "\"T\"=hex(12345678):"},
        {"long data wraps", "Long", kRegBinary, fifty,
         "\"Long\"=hex:" + HexRun(0, 21) + ",\\\n  " + HexRun(22, 46) + ",\\\n  " + HexRun(47, 49)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegTree tree;
        tree.Create({"K"}).SetValue(c.name, c.type, c.data);
        EXPECT_EQ(WriteRegFile(tree), "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n" + c.line + "\n\n");

        RegTree back;
        ASSERT_TRUE(ParseRegFile(WriteRegFile(tree), back));
        EXPECT_TRUE(back.SameContentAs(tree));
    }
}

TEST(RegFileFormatTest, KeysAreWrittenInTreeOrderAndEmptyParentsOnlyByTheirSubkeys) {
    RegTree tree;
    tree.Create({"Software", "Zelquor", "Empty"});
    tree.Create({"Software", "Zelquor"}).SetValue("V", kRegDword, {1, 0, 0, 0});
    tree.Create({"Other"});
    const std::string written = WriteRegFile(tree);
    EXPECT_EQ(written,
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Zelquor]\n"
              "\"V\"=dword:00000001\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Zelquor\\Empty]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Other]\n"
              "\n");
    RegTree back;
    ASSERT_TRUE(ParseRegFile(written, back));
    EXPECT_TRUE(back.SameContentAs(tree)) << "Software comes back from its subkey's section";

    tree.Root().SetValue("Top", kRegSz, {0});
    EXPECT_TRUE(WriteRegFile(tree).starts_with(
        "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Top\"=\"\"\n\n[HKEY_CURRENT_USER\\Software\\Zelquor]\n"));
    EXPECT_EQ(WriteRegFile(RegTree()), "REGEDIT4\n\n");
}

TEST(RegFileFormatTest, WritingGrowsWithTheFileNotWithTheSquareOfItsDepth) {
    // Keys 511 levels deep, each line branching at the top: every line names 511 keys.
    std::string chain;
    for (int i = 0; i < 510; ++i) chain += "\\a";
    std::string text = "REGEDIT4\n\n";
    for (int line = 0; line < 200; ++line) text += "[HKEY_CURRENT_USER\\b" + std::to_string(line) + chain + "]\n\n";
    RegTree tree;
    ASSERT_TRUE(ParseRegFile(text, tree));
    EXPECT_EQ(WriteRegFile(tree), text);

    // Made through the calls, a chain is written as its last key's one line.
    RegTree made;
    made.Create(std::vector<std::string>(511, "a"));
    EXPECT_LE(WriteRegFile(made).size(), 20 + 2 * 511 + 20);
}

TEST(RegFileFormatTest, KeepsBlankLinesAndCommentsWhereTheyStood) {
    const std::string text =
        "; written by hand\n"
        "\n"
        "REGEDIT4\n"
        "; before the first key\n"
        "[HKEY_CURRENT_USER\\A]\n"
        "  ; before a value\n"
        "\"V\"=dword:00000001 ;after the data\n"
        "\"W\"=\"text\"\t; after a text\n"
        "\"X\"=hex:01,02 ; after hex\n"
        "\n"
        "\n"
        "[HKEY_CURRENT_USER\\B]\n"
        "[HKEY_CURRENT_USER\\C]\n"
        "; trailing\n";
    RegTree tree;
    ASSERT_TRUE(ParseRegFile(text, tree));
    EXPECT_EQ(WriteRegFile(tree),
              "; written by hand\n"
              "\n"
              "REGEDIT4\n"
              "; before the first key\n"
              "[HKEY_CURRENT_USER\\A]\n"
              "  ; before a value\n"
              "\"V\"=dword:00000001 ;after the data\n"
              "\"W\"=\"text\" ; after a text\n"
              "\"X\"=hex:01,02 ; after hex\n"
              "\n"
              "\n"
              "[HKEY_CURRENT_USER\\B]\n"
              "[HKEY_CURRENT_USER\\C]\n"
              "; trailing\n");

    // A changed value keeps its lines; a deleted one takes its own with it.
    tree.Find({"A"})->SetValue("V", kRegDword, {2, 0, 0, 0});
    tree.Find({"A"})->DeleteValue("W");
    const std::string changed = WriteRegFile(tree);
    EXPECT_NE(changed.find("  ; before a value\n\"V\"=dword:00000002 ;after the data\n\"X\""), std::string::npos)
        << changed;
}

TEST(RegFileFormatTest, ReadsAHandWrittenFile) {
    const std::string text =
        "\xEF\xBB\xBFREGEDIT4\r\n"
        "; my colours\r\n"
        "\r\n"
        "  [hkey_current_user\\Software\\\\Zelquor\\]  \r\n"
        "\"FontColor\" = dword:FF\r\n"
        "  ; a comment between values\r\n"
        "@ =\t\"default\"   ; and one after a value\r\n"
        "\"Odd\"=\"a \\\\ b \\\" c \\n d\"\r\n"
        "\"Wrapped\"=hex(7):61, 00 ,\\\r\n"
        "    62,00,\\   \r\n"
        "  00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\zelquor]\r\n"
        "\"fontcolor\"=dword:00000002\r\n"
        "\"Trailing\"=hex:01,02,\r\n";
    RegTree tree;
    std::string error;
    ASSERT_TRUE(ParseRegFile(text, tree, &error)) << error;

    const RegKey* key = tree.Find({"software", "ZELQUOR"});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Name(), "Zelquor");
    EXPECT_EQ(tree.Root().Subkeys().size(), 1u);
    const std::vector<RegValue> expected = {
        {"FontColor", kRegDword, {2, 0, 0, 0}},  // the second section merged into the first
        {"", kRegSz, Text({"default\0", 8})},
        {"Odd", kRegSz, Text({"a \\ b \" c \\n d\0", 15})},
        {"Wrapped", kRegMultiSz, {0x61, 0, 0x62, 0, 0}},
        {"Trailing", kRegBinary, {1, 2}},
    };
    EXPECT_EQ(key->Values(), expected);
}

TEST(RegFileFormatTest, ReadsAnEmptyFileAsAnEmptyStore) {
    for (const char* text : {"", "\n\n", "; nothing yet\n", "REGEDIT4\n"}) {
        RegTree tree;
        EXPECT_TRUE(ParseRegFile(text, tree)) << text;
        EXPECT_TRUE(tree.Root().Subkeys().empty());
    }
}

TEST(RegFileFormatTest, RefusesWhatItCannotReadFaithfully) {
    const std::string ok = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n";
    const std::string cases[] = {
        "[HKEY_CURRENT_USER\\K]\n",
        "Windows Registry Editor Version 5.00\n\n\"V\"=dword:00000001\n",
        "REGEDIT4\n\"V\"=dword:1\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\K]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\K\n",
        ok + "\"V\"=-\n",
        ok + "\"V\"=dword:123456789\n",
        ok + "\"V\"=dword:\n",
        ok + "\"V\"=dword:12 34\n",
        ok + "\"V\"=hex:1g\n",
        ok + "\"V\"=hex:123\n",
        ok + "\"V\"=hex:01 02\n",
        ok + "\"V\"=hex(zz):01\n",
        ok + "\"V\"=hex(7)01\n",
        ok + "\"V\"=hex:01,\\\n",
        ok + "\"V\"=\"open\n",
        ok + "\"V\"=\"a\" b\n",
        ok + "\"V\"\n",
        ok + "\"V=\"x\"\n",
        ok + "V=dword:1\n",
        ok + "\"" + std::string(16384, 'n') + "\"=dword:1\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER" +
            [] {
                std::string s;
                for (int i = 0; i < 513; ++i) s += "\\k";
                return s;
            }() +
            "]\n",
    };
    for (const std::string& text : cases) {
        RegTree tree;
        std::string error;
        EXPECT_FALSE(ParseRegFile(text, tree, &error)) << text.substr(0, 120);
        EXPECT_NE(error.find("line "), std::string::npos);
    }
    RegTree tree;
    EXPECT_TRUE(ParseRegFile(ok + "\"" + std::string(16383, 'n') + "\"=dword:1\n", tree));
    EXPECT_TRUE(ParseRegFile("REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(255, 'k') + "]\n", tree));
}

TEST(RegFileFormatTest, MegabytesOfDataReadBackWhole) {
    Bytes big(3 * 1024 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    RegTree tree;
    tree.Create({"Big"}).SetValue("Blob", kRegBinary, big);
    Bytes text(2 * 1024 * 1024, 'x');
    text.back() = 0;
    tree.Create({"Big"}).SetValue("Text", kRegSz, text);
    RegTree back;
    ASSERT_TRUE(ParseRegFile(WriteRegFile(tree), back));
    EXPECT_TRUE(back.SameContentAs(tree));
}

}  // namespace
}  // namespace zelquor::store
