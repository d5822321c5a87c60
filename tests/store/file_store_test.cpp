#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "store/file_backing.h"
#include "store/reg_file_format.h"
#include "store/tree_registry.h"
#include "store_test_support.h"

namespace zelquor::store {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class FileStoreTest : public ::testing::Test {
protected:
    FileStoreTest() : file_(dir_.Path() / "config" / "zelquor" / "registry.reg"), store_(Open()) {}

    std::unique_ptr<TreeRegistry> Open() {
        return std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(file_));
    }

    RegHandle Create(TreeRegistry& store, const std::string& path) {
        RegHandle h = 0;
        EXPECT_EQ(store.CreateKey(kHkeyCurrentUser, path, kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
        return h;
    }

    RegResult SetDword(TreeRegistry& store, RegHandle key, const std::string& name, std::uint32_t v) {
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        return store.SetValue(key, name, kRegDword, bytes, 4);
    }

    // The dword, or the error code negated.
    long long GetDword(TreeRegistry& store, RegHandle key, const std::string& name) {
        std::uint8_t bytes[4] = {};
        std::uint32_t type = 0, size = 4;
        RegResult r = store.QueryValue(key, name, type, bytes, size);
        if (r != kErrorSuccess) return -r;
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<long long>(bytes[3]) << 24;
    }

    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<TreeRegistry> store_;
};

TEST_F(FileStoreTest, FirstWriteCreatesAPrivateFileInAPrivateDirectory) {
    RegHandle h = 0;
    EXPECT_EQ(store_->OpenKey(kHkeyCurrentUser, "Software", kKeyRead, h), kErrorFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(file_.parent_path())) << "reading creates nothing";

    const mode_t previous = ::umask(0);  // the modes must not depend on the umask
    h = Create(*store_, "Software\\Zelquor");
    ::umask(previous);
    struct stat st;
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(file_.parent_path().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(ReadFile(file_), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zelquor]\n\n");
    EXPECT_EQ(store_->CloseKey(h), kErrorSuccess);
}

TEST_F(FileStoreTest, AnswersTheRegistrysCodes) {
    const RegHandle key = Create(*store_, "Software\\Zelquor");
    RegHandle h = 0;
    struct Case {
        const char* what;
        RegResult expected;
        RegResult actual;
    };
    RegHandle readOnly = 0;
    ASSERT_EQ(store_->OpenKey(kHkeyCurrentUser, "Software\\Zelquor", kKeyRead, readOnly), kErrorSuccess);
    RegHandle closed = Create(*store_, "Software");
    store_->CloseKey(closed);
    std::string deep;
    for (int i = 0; i < 512; ++i) deep += "d\\";
    std::uint32_t type = 0, size = 0;
    const Case cases[] = {
        {"doubled and trailing backslashes", kErrorSuccess,
         store_->OpenKey(kHkeyCurrentUser, "Software\\\\Zelquor\\", kKeyRead, h)},
        {"leading backslash", kErrorBadPathName, store_->OpenKey(kHkeyCurrentUser, "\\Software", kKeyRead, h)},
        {"leading backslash on create", kErrorBadPathName,
         store_->CreateKey(kHkeyCurrentUser, "\\Software", 0x3F, h, nullptr)},
        {"key name of 255 characters", kErrorSuccess, store_->CreateKey(key, std::string(255, 'k'), 0x3F, h, nullptr)},
        {"key name of 256 characters", kErrorInvalidParameter,
         store_->CreateKey(key, std::string(256, 'k'), 0x3F, h, nullptr)},
        {"key name of 255 two-byte characters", kErrorSuccess,
         store_->CreateKey(
             key,
             [] {
                 std::string s;
                 for (int i = 0; i < 255; ++i) s += "\xC3\xA9";
                 return s;
             }(),
             0x3F, h, nullptr)},
        {"key path deeper than 512", kErrorInvalidParameter, store_->CreateKey(key, deep, 0x3F, h, nullptr)},
        {"value name of 16,383 characters", kErrorSuccess, SetDword(*store_, key, std::string(16383, 'v'), 1)},
        {"value name of 16,384 characters", kErrorInvalidParameter, SetDword(*store_, key, std::string(16384, 'v'), 1)},
        {"value name with a line break", kErrorInvalidParameter, SetDword(*store_, key, "a\nb", 1)},
        {"key name of 128 characters beyond the BMP", kErrorInvalidParameter,
         store_->CreateKey(
             key,
             [] {
                 std::string s;
                 for (int i = 0; i < 128; ++i) s += "\xF0\x9F\x98\x80";
                 return s;
             }(),
             0x3F, h, nullptr)},
        {"query with a value name of 16,384 characters", kErrorInvalidParameter,
         store_->QueryValue(key, std::string(16384, 'v'), type, nullptr, size)},
        {"another root", kErrorInvalidHandle, store_->CreateKey(0x80000002u, "Software", 0x3F, h, nullptr)},
        {"a handle never opened", kErrorInvalidHandle, SetDword(*store_, 0x12345678u, "V", 1)},
        {"a closed handle", kErrorInvalidHandle, SetDword(*store_, closed, "V", 1)},
        {"closing a closed handle", kErrorInvalidHandle, store_->CloseKey(closed)},
        {"writing through a read handle", kErrorAccessDenied, SetDword(*store_, readOnly, "V", 1)},
        {"missing value", kErrorFileNotFound, store_->QueryValue(key, "Missing", type, nullptr, size)},
        {"deleting a missing value", kErrorFileNotFound, store_->DeleteValue(key, "Missing")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(ReadFile(file_).find(std::string(256, 'k')), std::string::npos);
}

TEST_F(FileStoreTest, QueryAnswersMoreDataWithTheSizeNeeded) {
    const RegHandle key = Create(*store_, "K");
    const std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(store_->SetValue(key, "Six", kRegBinary, data, 6), kErrorSuccess);
    std::uint8_t buffer[8] = {};
    std::uint32_t type = 0, size = 5;
    EXPECT_EQ(store_->QueryValue(key, "Six", type, buffer, size), kErrorMoreData);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, kRegBinary);
    size = 0;
    EXPECT_EQ(store_->QueryValue(key, "Six", type, nullptr, size), kErrorSuccess);
    EXPECT_EQ(size, 6u);
    size = 8;
    EXPECT_EQ(store_->QueryValue(key, "Six", type, buffer, size), kErrorSuccess);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[5], 6);
}

TEST_F(FileStoreTest, StringsCountAZeroThatDirectlyFollowsTheirData) {
    const RegHandle key = Create(*store_, "K");
    struct Case {
        const char* what;
        std::uint32_t type;
        std::string buffer;  // the caller's bytes, beyond the size given too
        std::uint32_t size;
        std::size_t stored;
    };
    const Case cases[] = {
        {"text whose zero was left out", kRegSz, {"abc\0", 4}, 3, 4},
        {"expandable text whose zero was left out", kRegExpandSz, {"%A%\0", 4}, 3, 4},
        {"multi-string whose zeros were left out: one is counted", kRegMultiSz, {"a\0b\0\0", 5}, 3, 4},
        {"text with its zero counted", kRegSz, {"abc\0\0", 5}, 4, 4},
        {"text followed by more text", kRegSz, "abcd", 3, 3},
        {"binary data followed by a zero", kRegBinary, {"abc\0", 4}, 3, 3},
        {"empty text", kRegSz, {"\0", 1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.buffer.data());
        ASSERT_EQ(store_->SetValue(key, "V", c.type, data, c.size), kErrorSuccess);
        std::uint32_t type = 0, size = 0;
        ASSERT_EQ(store_->QueryValue(key, "V", type, nullptr, size), kErrorSuccess);
        EXPECT_EQ(size, c.stored);
    }
}

TEST_F(FileStoreTest, SeesChangesMadeByOthers) {
    const RegHandle mine = Create(*store_, "Shared");
    auto other = Open();
    const RegHandle theirs = Create(*other, "SHARED");
    ASSERT_EQ(SetDword(*other, theirs, "V", 7), kErrorSuccess);
    EXPECT_EQ(GetDword(*store_, mine, "v"), 7);
    ASSERT_EQ(SetDword(*store_, mine, "W", 8), kErrorSuccess);
    EXPECT_EQ(GetDword(*other, theirs, "V"), 7) << "a write keeps what the other process wrote";
    EXPECT_EQ(GetDword(*other, theirs, "W"), 8);

    // A person edits the file in place (same inode).
    std::string text = ReadFile(file_);
    text.replace(text.find("dword:00000007"), 14, "dword:00000009");
    { std::ofstream(file_, std::ios::binary | std::ios::in) << text; }
    EXPECT_EQ(GetDword(*store_, mine, "V"), 9);

    // ... or removes the key: the handle stays open but its key is gone.
    WriteFile(file_, "REGEDIT4\n\n");
    EXPECT_EQ(GetDword(*store_, mine, "V"), -kErrorKeyDeleted);
    EXPECT_EQ(SetDword(*store_, mine, "V", 1), kErrorKeyDeleted);
    EXPECT_EQ(store_->CloseKey(mine), kErrorSuccess);
}

TEST_F(FileStoreTest, AWriteKeepsTheCommentsAndBlankLinesAPersonWrote) {
    WriteFile(file_,
              "; Zelquor's colours\r\n"
              "REGEDIT4\r\n"
              "\r\n"
              "; the chat client reads this one\r\n"
              "[HKEY_CURRENT_USER\\Chat]\r\n"
              "\"FontColor\"=dword:00000001 ; blue, from 2019\r\n"
              "\r\n"
              "  ; kept for later\r\n"
              "\"Spare\"=dword:00000002\r\n"
              "\r\n"
              "; the end\r\n");
    RegHandle key = 0;
    ASSERT_EQ(store_->OpenKey(kHkeyCurrentUser, "Chat", 0x3F, key), kErrorSuccess);
    ASSERT_EQ(SetDword(*store_, key, "FontColor", 255), kErrorSuccess);
    ASSERT_EQ(SetDword(*store_, key, "New", 3), kErrorSuccess);
    EXPECT_EQ(ReadFile(file_),
              "; Zelquor's colours\n"
              "REGEDIT4\n"
              "\n"
              "; the chat client reads this one\n"
              "[HKEY_CURRENT_USER\\Chat]\n"
              "\"FontColor\"=dword:000000ff ; blue, from 2019\n"
              "\n"
              "  ; kept for later\n"
              "\"Spare\"=dword:00000002\n"
              "\"New\"=dword:00000003\n"
              "\n"
              "; the end\n");
}

TEST_F(FileStoreTest, AnUnparsableFileIsNeverOverwritten) {
    const std::string broken = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=dword:zz\r\n";
    WriteFile(file_, broken);
    RegHandle h = 0;
    EXPECT_EQ(store_->CreateKey(kHkeyCurrentUser, "K", 0x3F, h, nullptr), kErrorBadDatabase);
    EXPECT_EQ(store_->OpenKey(kHkeyCurrentUser, "K", kKeyRead, h), kErrorBadDatabase);
    EXPECT_EQ(SetDword(*store_, kHkeyCurrentUser, "V", 1), kErrorBadDatabase);
    EXPECT_EQ(store_->DeleteValue(kHkeyCurrentUser, "V"), kErrorBadDatabase);
    EXPECT_EQ(ReadFile(file_), broken);

    WriteFile(file_, "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:5\n");  // mended by hand
    ASSERT_EQ(store_->OpenKey(kHkeyCurrentUser, "K", 0x3F, h), kErrorSuccess);
    EXPECT_EQ(GetDword(*store_, h, "V"), 5);
}

}  // namespace
}  // namespace zelquor::store
