/*
 * Tests clsRegistry's storing, reading and deleting of values under the current-user root against
 * a real store, reached through a RecordingRegistry that counts open handles, records query buffer
 * sizes and can plant a failing call. Each test writes through clsRegistry or plants bytes
 * directly, then checks either the type and bytes a second, independent view of the store holds or
 * the Variant read back. The Raw, PlantRaw and KeyExists helpers use that second view, so their
 * own handles never reach the recorder. TearDown then requires that every handle opened through
 * the fixture's recorder was closed exactly once.
 */
#include "store/cls_registry.h"
#include "store/store_log.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "store/numbered_error.h"
#include "store_test_support.h"
#include "store_under_test.h"

namespace zelquor::store {
namespace {

using testing::Call;
using testing::RecordingRegistry;
using Bytes = std::vector<std::uint8_t>;

// The current-user root in the 32-bit signed form that clsRegistry's methods take.
constexpr std::int32_t kHkcu = static_cast<std::int32_t>(kHkeyCurrentUser);
// A root other than the current user's, used only to show that such roots are refused.
constexpr std::int32_t kHklm = static_cast<std::int32_t>(0x80000002u);
const std::string kKey = "Software\\Zelquor Tests\\Values";

// One stored value as the store keeps it; the defaulted == lets EXPECT_EQ compare
// optional<RawValue> results directly.
struct RawValue {
    std::uint32_t type;
    Bytes data;
    bool operator==(const RawValue&) const = default;
    // gtest uses this to print a mismatching value: the type in decimal, then each byte in hex.
    friend void PrintTo(const RawValue& v, std::ostream* os) {
        *os << "type " << v.type << ", bytes";
        // std::dec is restored after each byte so the stream is not left printing later numbers in
        // hex.
        for (std::uint8_t b : v.data) *os << ' ' << std::hex << int{b} << std::dec;
    }
};

// clsRegistry over a real store (our file store, or the registry under Wine), seen through a
// recorder that checks every handle is closed exactly once; a second, raw view of the same store
// checks what was stored.
class ClsRegistryTest : public ::testing::Test {
protected:
    // Members are built in declaration order, which this list follows: the store before both
    // views, the views before the references bound to them, and the recorder before registry_ that
    // wraps it. ZQ_HOME is set here for the expansion tests.
    ClsRegistryTest()
        : storeUnderTest_(testing::MakeStoreUnderTest({{"ZQ_HOME", "/home/zq"}})),
          storeView_(storeUnderTest_->Open()),
          rawView_(storeUnderTest_->Open()),
          store_(*storeView_),
          raw_(*rawView_),
          recorder_(std::make_shared<RecordingRegistry>(store_)),
          registry_(recorder_) {}

    // Checks only the fixture's recorder; tests that build their own RecordingRegistry check it
    // themselves.
    void TearDown() override {
        EXPECT_EQ(recorder_->OpenHandles(), 0u) << "a key handle was left open";
        EXPECT_EQ(recorder_->BadCloses(), 0) << "a key handle was closed twice or never opened";
    }

    // Answers nullopt when the key or the value is missing; the first query with a null buffer
    // only learns the size, and the second fills a buffer of that size.
    std::optional<RawValue> Raw(const std::string& key, const std::string& name) {
        RegHandle h;
        if (raw_.OpenKey(kHkeyCurrentUser, key, kKeyRead, h) != kErrorSuccess) return std::nullopt;
        std::uint32_t type = 0, size = 0;
        std::optional<RawValue> result;
        if (raw_.QueryValue(h, name, type, nullptr, size) == kErrorSuccess) {
            Bytes data(size);
            raw_.QueryValue(h, name, type, data.data(), size);
            result = RawValue{type, data};
        }
        raw_.CloseKey(h);
        return result;
    }

    // Stores exactly these bytes: the byte after them is not a NUL, which a store would count
    // into string data, as the registry does.
    void PlantRaw(const std::string& key, const std::string& name, std::uint32_t type, const Bytes& data) {
        // A 0x7F is appended but left out of the size passed to SetValue, so the store sees a
        // non-zero byte after the data and does not extend string data; PlantRaw of REG_SZ "abc"
        // therefore stays exactly 3 bytes.
        Bytes buffer = data;
        buffer.push_back(0x7F);
        RegHandle h;
        ASSERT_EQ(raw_.CreateKey(kHkeyCurrentUser, key, kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
        ASSERT_EQ(raw_.SetValue(h, name, type, buffer.data(), static_cast<std::uint32_t>(data.size())), kErrorSuccess);
        raw_.CloseKey(h);
    }

    // Opens for reading only and closes again, so checking never creates the key.
    bool KeyExists(const std::string& key) {
        RegHandle h;
        if (raw_.OpenKey(kHkeyCurrentUser, key, kKeyRead, h) != kErrorSuccess) return false;
        raw_.CloseKey(h);
        return true;
    }

    // Writes to kKey under the current user; valueType defaults to 3, and flag selects the string
    // type: 0 for REG_SZ, 1 for expandable, 2 for multi-string, and 7 falls back to REG_SZ.
    bool Set(const std::string& name, const Variant& value, std::int32_t flag = 0, std::int32_t valueType = 3) {
        return registry_.SetRegistryValue(kHkcu, kKey, name, value, valueType, flag);
    }
    Variant Get(const std::string& name, std::optional<Variant> fallback = std::nullopt) {
        return registry_.GetRegistryValue(kHkcu, kKey, name, fallback);
    }

    // Owns the store under test; it must outlive both views opened on it.
    std::unique_ptr<testing::StoreUnderTest> storeUnderTest_;
    // The view the recorder wraps, so every call clsRegistry makes is counted.
    std::unique_ptr<RegistryApi> storeView_;
    // A second view for checks, kept apart from the recorder so its handles and queries are not
    // counted.
    std::unique_ptr<RegistryApi> rawView_;
    RegistryApi& store_;
    RegistryApi& raw_;
    std::shared_ptr<RecordingRegistry> recorder_;
    // The object under test, sharing the recorder.
    clsRegistry registry_;
};

// Bytes of a string_view; with an explicit length such as {"abc\0", 4} the embedded NUL is kept,
// while Text("abc") has 3 bytes.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST_F(ClsRegistryTest, StoresEachKindWithItsTypeAndBytesAndReadsItBack) {
    struct Case {
        const char* what;
        Variant value;
        std::int32_t flag;
        RawValue stored;
        Variant readBack;
    };
    // Integers of every width come back as Long: Integer -1 sign-extends to FF FF FF FF, Byte 200
    // zero-extends to C8 00 00 00, and the multi-string "a\0b" is stored with its closing double
    // NUL.
    const Case cases[] = {
        {"32-bit 255", Variant::Long(255), 0, {kRegDword, {0xFF, 0, 0, 0}}, Variant::Long(255)},
        {"32-bit minimum", Variant::Long(INT32_MIN), 0, {kRegDword, {0, 0, 0, 0x80}}, Variant::Long(INT32_MIN)},
        {"16-bit -1 sign-extends", Variant::Integer(-1), 0, {kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}}, Variant::Long(-1)},
        {"byte 200 zero-extends", Variant::Byte(200), 0, {kRegDword, {0xC8, 0, 0, 0}}, Variant::Long(200)},
        {"string, flag 0", Variant::String("abc"), 0, {kRegSz, Text({"abc\0", 4})}, Variant::String("abc")},
        {"string, flag 1", Variant::String("abc"), 1, {kRegExpandSz, Text({"abc\0", 4})}, Variant::String("abc")},
        {"string, flag 2",
         Variant::String({"a\0b", 3}),
         2,
         {kRegMultiSz, Text({"a\0b\0\0", 5})},
         Variant::String({"a\0b", 3})},
        {"string, flag 7", Variant::String("abc"), 7, {kRegSz, Text({"abc\0", 4})}, Variant::String("abc")},
        {"empty string", Variant::String(""), 0, {kRegSz, {0}}, Variant::String("")},
        {"UTF-8 string",
         Variant::String("gr\xC3\xBCn"),
         0,
         {kRegSz, Text({"gr\xC3\xBCn\0", 6})},
         Variant::String("gr\xC3\xBCn")},
        {"byte array", Variant::ByteArray({1, 2, 3}), 0, {kRegBinary, {1, 2, 3}}, Variant::ByteArray({1, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // valueType is never read: two calls that differ only in it store the same.
        ASSERT_TRUE(Set("V", Variant::Long(0), 0, 99));
        // Stores with valueType 4 and then 1, each checked, to show both produce the same bytes.
        ASSERT_TRUE(Set("V", c.value, c.flag, 4));
        EXPECT_EQ(Raw(kKey, "V"), c.stored);
        ASSERT_TRUE(Set("V", c.value, c.flag, 1));
        EXPECT_EQ(Raw(kKey, "V"), c.stored);
        EXPECT_EQ(Get("V"), c.readBack);
    }
}

// One call must create Software\A, Software\A\B and Software\A\B\C.
TEST_F(ClsRegistryTest, CreatesEveryMissingKeyOnThePath) {
    std::int32_t valueType = 3;
    ASSERT_TRUE(registry_.SetRegistryValue(kHkcu, "Software\\A\\B\\C", "V", Variant::Long(1), valueType));
    EXPECT_TRUE(KeyExists("Software\\A"));
    EXPECT_TRUE(KeyExists("Software\\A\\B"));
    EXPECT_EQ(Raw("Software\\A\\B\\C", "V"), (RawValue{kRegDword, {1, 0, 0, 0}}));
}

// Empty, Boolean, Double and Date have no registry type: Set answers false and stores no value,
// yet the key already exists.
TEST_F(ClsRegistryTest, KindsWithoutARegistryTypeStoreNothingAndAnswerFalse) {
    for (const Variant& value :
         {Variant(), Variant::Boolean(true), Variant::Double(1.5), Variant::Other(OtherKind::Date)}) {
        EXPECT_FALSE(Set("V", value));
        EXPECT_TRUE(KeyExists(kKey)) << "the key is created before the kind is looked at";
        EXPECT_EQ(Raw(kKey, "V"), std::nullopt);
    }
}

// An empty byte array throws NumberedError 9, but only after the key was created; no value is left
// behind.
TEST_F(ClsRegistryTest, EmptyByteArrayIsError9AfterTheKeyIsCreated) {
    try {
        Set("V", Variant::ByteArray({}));
        // Reached only when Set returned without throwing.
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    EXPECT_TRUE(KeyExists(kKey));
    EXPECT_EQ(Raw(kKey, "V"), std::nullopt);
}

// Planting Other makes kKey exist, so the loop covers both a missing key and a missing value in an
// existing key.
TEST_F(ClsRegistryTest, MissingKeyOrValueAnswersTheDefaultOrEmpty) {
    PlantRaw(kKey, "Other", kRegDword, {1, 0, 0, 0});
    for (const std::string& key : {std::string("Software\\Nowhere"), kKey}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(registry_.GetRegistryValue(kHkcu, key, "Missing"), Variant());
        EXPECT_EQ(registry_.GetRegistryValue(kHkcu, key, "Missing", Variant::String("dflt")), Variant::String("dflt"));
    }
    EXPECT_FALSE(KeyExists("Software\\Nowhere")) << "reading never creates a key";
}

// GetRegistryValue first queries with a 1024-byte buffer and queries again only when the reported
// size is larger: 1023 characters plus the NUL fit in 1024 bytes, while 1024 characters need 1025
// and cause a second query of exactly 1025.
TEST_F(ClsRegistryTest, QueriesOnceWithA1024ByteBufferAndOnceMoreWithTheReportedSize) {
    struct Case {
        std::size_t textLength;  // the stored REG_SZ is this plus its NUL
        std::vector<std::uint32_t> querySizes;
    };
    const Case cases[] = {
        {1022, {1024}},
        {1023, {1024}},
        {1024, {1024, 1025}},
        {1499, {1024, 1500}},
        {512 * 1024, {1024, 512 * 1024 + 1}},  // half the file store's limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textLength);
        const std::string text(c.textLength, 'x');
        ASSERT_TRUE(Set("Long", Variant::String(text)));
        // The recorder keeps every size from earlier cases, so only the sizes recorded after this
        // point, during this Get, are compared.
        const std::size_t before = recorder_->QueryBufferSizes().size();
        EXPECT_EQ(Get("Long"), Variant::String(text));
        const std::vector<std::uint32_t> sizes(
            recorder_->QueryBufferSizes().begin() + static_cast<std::ptrdiff_t>(before),
            recorder_->QueryBufferSizes().end());
        EXPECT_EQ(sizes, c.querySizes);
    }
}

// Big-endian {0, 0, 1, 2} reads as 0x0102 = 258; a dword shorter than 4 bytes is filled with zeros
// ({1, 2} gives 0x0201) and a longer one reads its first 4; string types drop their last byte as
// the terminator, so "abc" without a NUL reads "ab"; type 11, REG_NONE and a link come back as
// ByteArray.
TEST_F(ClsRegistryTest, ConvertsWhatWasStoredByItsType) {
    struct Case {
        const char* what;
        std::uint32_t type;
        Bytes data;
        Variant expected;
    };
    const Case cases[] = {
        {"big-endian dword", kRegDwordBigEndian, {0, 0, 1, 2}, Variant::Long(258)},
        {"dword of 2 bytes is completed by zeros", kRegDword, {1, 2}, Variant::Long(0x0201)},
        {"dword of 0 bytes", kRegDword, {}, Variant::Long(0)},
        {"dword of 6 bytes reads the first 4", kRegDword, {1, 0, 0, 0, 9, 9}, Variant::Long(1)},
        {"multi-string of two letters", kRegMultiSz, Text({"a\0b\0\0", 5}), Variant::String({"a\0b", 3})},
        {"multi-string of 1 byte", kRegMultiSz, {0}, Variant::String("")},
        {"multi-string of 0 bytes", kRegMultiSz, {}, Variant::String("")},
        {"string of 0 bytes", kRegSz, {}, Variant::String("")},
        {"string without its NUL loses its last byte", kRegSz, Text("abc"), Variant::String("ab")},
        {"string with a NUL inside keeps it", kRegSz, Text({"a\0b\0", 4}), Variant::String({"a\0b", 3})},
        {"expandable string of 0 bytes", kRegExpandSz, {}, Variant::String("")},
        {"binary of 10 bytes", kRegBinary, Bytes(10, 7), Variant::ByteArray(Bytes(10, 7))},
        {"type 11 of 8 bytes", 11, Bytes(8, 1), Variant::ByteArray(Bytes(8, 1))},
        {"none of 0 bytes", kRegNone, {}, Variant::ByteArray({})},
        {"link", kRegLink, {1, 2}, Variant::ByteArray({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted directly so the store holds exactly the listed bytes, however short or odd.
        PlantRaw(kKey, "V", c.type, c.data);
        EXPECT_EQ(Get("V"), c.expected);
    }
}

// Checks the store itself with no clsRegistry involved: for string types a size that stops just
// before a zero byte is extended to take it, unless the last counted byte is already a zero
// ("ab\0\0" with size 3 stays 3 bytes); binary is never extended.
TEST_F(ClsRegistryTest, ASizeThatLeavesOutTheZeroAfterStringDataCountsIt) {
    // As the registry's own calls do: a caller that gives the length of a text without its
    // terminating zero stores the zero too, for the string types only.
    struct Case {
        const char* what;
        std::uint32_t type;
        Bytes buffer;  // the data and the byte after them
        std::uint32_t size;
        Bytes stored;
    };
    const Case cases[] = {
        {"text followed by its zero", kRegSz, Text({"abc\0", 4}), 3, Text({"abc\0", 4})},
        {"expandable text followed by its zero", kRegExpandSz, Text({"abc\0", 4}), 3, Text({"abc\0", 4})},
        {"multi-string followed by a zero", kRegMultiSz, Text({"a\0b\0", 4}), 3, Text({"a\0b\0", 4})},
        {"text followed by another byte", kRegSz, Text("abcd"), 3, Text("abc")},
        {"text whose size ends in its zero", kRegSz, Text({"ab\0\0", 4}), 3, Text({"ab\0", 3})},
        {"binary followed by a zero", kRegBinary, Bytes{1, 2, 0}, 2, Bytes{1, 2}},
    };
    // Opened through raw_, so this handle is not seen by the recorder.
    RegHandle h;
    ASSERT_EQ(raw_.CreateKey(kHkeyCurrentUser, kKey, kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(raw_.SetValue(h, "V", c.type, c.buffer.data(), c.size), kErrorSuccess);
        EXPECT_EQ(Raw(kKey, "V"), (RawValue{c.type, c.stored}));
    }
    raw_.CloseKey(h);
}

// Flag 1 stores an expandable string; on reading, %ZQ_HOME% becomes /home/zq from the fixture's
// environment, while an undefined reference and a lone % stay as they are.
TEST_F(ClsRegistryTest, ExpandsEnvironmentReferencesOfExpandableStrings) {
    ASSERT_TRUE(Set("Path", Variant::String("%ZQ_HOME%\\cfg %UNDEFINED% 100%"), 1));
    EXPECT_EQ(Get("Path"), Variant::String("/home/zq\\cfg %UNDEFINED% 100%"));
    // How an undefined reference ends is the platform's own: in our file store its closing % can
    // open the next reference; Wine's ExpandEnvironmentStringsW keeps "%NOPE%" whole.
    ASSERT_TRUE(Set("Chained", Variant::String("%NOPE%ZQ_HOME%%%"), 1));
    // File() is non-null only for the file store.
    if (storeUnderTest_->File()) {
        EXPECT_EQ(Get("Chained"), Variant::String("%NOPE/home/zq%%"));
    } else {
        const Variant chained = Get("Chained");
        EXPECT_TRUE(chained == Variant::String("%NOPE/home/zq%%") || chained == Variant::String("%NOPE%ZQ_HOME%%%"))
            << ::testing::PrintToString(chained);
    }
    // Flag 0 stores a plain string, which is read back without expansion.
    ASSERT_TRUE(Set("Plain", Variant::String("%ZQ_HOME%"), 0));
    EXPECT_EQ(Get("Plain"), Variant::String("%ZQ_HOME%"));
}

// "x\xFF" is not valid UTF-8.
TEST_F(ClsRegistryTest, TextThatIsNotUtf8IsKeptByTheFileAndRefusedByTheRegistry) {
    // The registry keeps text as UTF-16, which has no form for bytes that are not UTF-8: it stores
    // nothing rather than another text. Our file store keeps the bytes as they are.
    const bool stored = Set("V", Variant::String("x\xFF"));
    if (storeUnderTest_->File()) {
        EXPECT_TRUE(stored);
        EXPECT_EQ(Get("V"), Variant::String("x\xFF"));
    } else {
        EXPECT_FALSE(stored);
        EXPECT_EQ(Raw(kKey, "V"), std::nullopt);
    }
}

// Failing the expansion makes Get throw NumberedError 5; TearDown then shows the key handle was
// still closed despite the throw.
TEST_F(ClsRegistryTest, FailedExpansionIsError5AndTheKeyIsStillClosed) {
    ASSERT_TRUE(Set("Path", Variant::String("%ZQ_HOME%"), 1));
    // Plants a failure on the expansion call with error value 0.
    recorder_->FailWith(Call::Expand, 0);
    try {
        Get("Path");
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}

// The empty name is the key's default value and can be deleted like any other; deleting a value
// that is already gone, or one under a missing key, answers false.
TEST_F(ClsRegistryTest, DeletesValuesButNeverTheKey) {
    ASSERT_TRUE(Set("V", Variant::Long(1)));
    ASSERT_TRUE(Set("", Variant::String("default")));
    EXPECT_TRUE(registry_.DeleteRegistryValueOrKey(kHkcu, kKey, "V"));
    EXPECT_EQ(Raw(kKey, "V"), std::nullopt);
    EXPECT_FALSE(registry_.DeleteRegistryValueOrKey(kHkcu, kKey, "V")) << "already gone";
    EXPECT_TRUE(registry_.DeleteRegistryValueOrKey(kHkcu, kKey, ""));
    EXPECT_EQ(Raw(kKey, ""), std::nullopt);
    EXPECT_FALSE(registry_.DeleteRegistryValueOrKey(kHkcu, kKey, ""));
    EXPECT_TRUE(KeyExists(kKey));
    EXPECT_FALSE(registry_.DeleteRegistryValueOrKey(kHkcu, "Software\\Nowhere", "V"));
}

// Key and value names match without regard to case: the second Set overwrites the first, and the
// file store keeps the first spelling while holding the latest data.
TEST_F(ClsRegistryTest, NamesDifferingOnlyInCaseAreTheSameAndKeepTheirFirstCase) {
    std::int32_t valueType = 3;
    ASSERT_TRUE(registry_.SetRegistryValue(kHkcu, "Software\\MixedCase", "FontColor", Variant::Long(1), valueType));
    ASSERT_TRUE(registry_.SetRegistryValue(kHkcu, "SOFTWARE\\mixedcase", "FONTCOLOR", Variant::Long(2), valueType));
    EXPECT_EQ(registry_.GetRegistryValue(kHkcu, "software\\MIXEDCASE", "fontcolor"), Variant::Long(2));
    const std::filesystem::path* storeFile = storeUnderTest_->File();
    // Under the registry the test ends here, as only the file store's text can be read.
    if (!storeFile) return;  // the registry keeps the first case too, where only it can look
    const std::string file = testing::ReadFile(*storeFile);
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\MixedCase]\n\"FontColor\"=dword:00000002\n"), std::string::npos)
        << file;
    EXPECT_EQ(file.find("FONTCOLOR"), std::string::npos);
}

// Each case plants an access-denied failure on one store call, then runs set, get and delete; for
// instance a failing OpenKey leaves Set true (it creates the key) but makes Get fall back and
// Delete answer false.
TEST_F(ClsRegistryTest, StoreFailuresAnswerFalseOrTheDefault) {
    ASSERT_TRUE(Set("V", Variant::Long(7)));
    const Variant fallback = Variant::String("fallback");
    struct Case {
        Call failing;
        bool setAnswers, deleteAnswers;
        bool getFallsBack;
    };
    const Case cases[] = {
        {Call::CreateKey, false, true, false},
        {Call::SetValue, false, true, false},
        {Call::OpenKey, true, false, true},
        {Call::QueryValue, true, true, true},
        {Call::DeleteValue, true, false, false},
        {Call::CloseKey, true, false, false},  // only the delete heeds the close's answer
    };
    std::vector<std::string> logged;
    // Collects the store's log lines; the log is reset to nullptr at the end so later tests do not
    // write into this destroyed vector.
    SetStoreLog([&logged](const std::string& line) { logged.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failing));
        RecordingRegistry failing(store_);
        failing.FailWith(c.failing, kErrorAccessDenied);
        // failing lives on the stack, so the shared_ptr is given a deleter that does nothing.
        clsRegistry registry(std::shared_ptr<RegistryApi>(&failing, [](RegistryApi*) {}));
        std::int32_t valueType = 3;
        // Each failure is told in the store's log, with the key and value it was about and why.
        const auto saidOnce = [&logged](bool failed, const char* what) {
            const bool said = logged.size() == 1 && logged[0].starts_with(what) &&
                              logged[0].find(kKey + "\\V") != std::string::npos &&
                              logged[0].find("(5)") != std::string::npos;
            EXPECT_EQ(said, failed) << what << ": " << (logged.empty() ? "(nothing)" : logged[0]);
            logged.clear();
        };
        EXPECT_EQ(registry.SetRegistryValue(kHkcu, kKey, "V", Variant::Long(7), valueType), c.setAnswers);
        saidOnce(!c.setAnswers, "storing");
        EXPECT_EQ(registry.GetRegistryValue(kHkcu, kKey, "V", fallback), c.getFallsBack ? fallback : Variant::Long(7));
        saidOnce(c.getFallsBack, "reading");
        EXPECT_EQ(registry.DeleteRegistryValueOrKey(kHkcu, kKey, "V"), c.deleteAnswers);
        saidOnce(!c.deleteAnswers, c.failing == Call::CloseKey ? "closing the key after deleting" : "deleting");
        // Rewrites V through the fixture's registry, as the delete may have removed it, so the
        // next case starts from the same value.
        ASSERT_TRUE(Set("V", Variant::Long(7)));
        // The failing recorder's handles must also all be closed once, whichever call failed.
        EXPECT_EQ(failing.OpenHandles(), 0u);
        EXPECT_EQ(failing.BadCloses(), 0);
        logged.clear();
    }
    SetStoreLog(nullptr);
}

// A root other than the current user's makes Set and Delete answer false and Get answer Empty; the
// file store does not even create its file.
TEST_F(ClsRegistryTest, RootsOtherThanTheCurrentUserAreNotServed) {
    std::int32_t valueType = 3;
    EXPECT_FALSE(registry_.SetRegistryValue(kHklm, kKey, "V", Variant::Long(1), valueType));
    EXPECT_EQ(registry_.GetRegistryValue(kHklm, kKey, "V"), Variant());
    EXPECT_FALSE(registry_.DeleteRegistryValueOrKey(kHklm, kKey, "V"));
    if (const std::filesystem::path* storeFile = storeUnderTest_->File()) {
        EXPECT_FALSE(std::filesystem::exists(*storeFile));
    }
}

}  // namespace
}  // namespace zelquor::store
