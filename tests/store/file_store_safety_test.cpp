// The store file under failing disks, planted links, odd files and other writers: every failure
// answers its code, the old file stays whole, and nothing outside the store is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "faulty_file_system.h"
#include "store/atomic_file.h"
#include "store/file_backing.h"
#include "store/tree_registry.h"
#include "store/user_registry.h"
#include "store_test_support.h"

namespace zelquor::store {
namespace {

using testing::FaultyFileSystem;
using testing::FileOp;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

// Stores Chat\FontColor: the code of the first call that failed.
RegResult Store(RegistryApi& store, std::uint32_t v) {
    RegHandle h = 0;
    if (RegResult r = store.CreateKey(kHkeyCurrentUser, "Chat", kKeyAllAccessNoStandardRights, h, nullptr)) return r;
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    const RegResult r = store.SetValue(h, "FontColor", kRegDword, bytes, 4);
    store.CloseKey(h);
    return r;
}

// Chat\FontColor, or the failing code negated.
long long Load(RegistryApi& store) {
    RegHandle h = 0;
    if (RegResult r = store.OpenKey(kHkeyCurrentUser, "Chat", kKeyRead, h)) return -r;
    std::uint8_t bytes[4] = {};
    std::uint32_t type = 0, size = 4;
    const RegResult r = store.QueryValue(h, "FontColor", type, bytes, size);
    store.CloseKey(h);
    if (r != kErrorSuccess) return -r;
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<long long>(bytes[3]) << 24;
}

class FileStoreSafetyTest : public ::testing::Test {
protected:
    FileStoreSafetyTest() : file_(dir_.Path() / "zelquor" / "registry.reg") {}

    std::unique_ptr<TreeRegistry> Open(FileSystem& files = SystemFileSystem(), FileBacking::Limits limits = {}) {
        return std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(file_, files, limits));
    }

    void Seed(std::uint32_t v) { ASSERT_EQ(Store(*Open(), v), kErrorSuccess); }

    // What lies beside the store file besides the file and its lock.
    std::vector<std::string> Leftovers(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            if (name != "registry.reg" && name != "registry.reg.lock") names.push_back(name);
        }
        return names;
    }

    TempDir dir_;
    fs::path file_;
};

TEST_F(FileStoreSafetyTest, WritesANewFileFlushesItAndThenRenamesItOverTheStore) {
    Seed(1);
    FaultyFileSystem files;
    ASSERT_EQ(Store(*Open(files), 2), kErrorSuccess);

    // The steps on the lock and on the new file, in order, each write run counted once.
    const std::string lock = file_.string() + ".lock";
    std::string temp;
    std::vector<std::string> steps;
    for (const std::string& entry : files.Log()) {
        if (entry.starts_with("CreateExclusive ")) temp = entry.substr(16);
        const bool onLock = entry.ends_with(" " + lock) && !entry.starts_with("Status");
        const bool onTemp = !temp.empty() && entry.find(temp) != std::string::npos;
        const bool onDirectory = entry == "FlushDirectory " + file_.parent_path().string();
        if (!onLock && !onTemp && !onDirectory) continue;
        std::string step = entry.substr(0, entry.find(' ')) + (onLock ? " lock" : "");
        if (steps.empty() || steps.back() != step) steps.push_back(step);
    }
    const std::vector<std::string> expected = {"OpenLockFile lock",
                                               "HandleStatus lock",
                                               "TryLock lock",
                                               "CreateExclusive",
                                               "SetPermissions",
                                               "Write",
                                               "Flush",
                                               "Close",
                                               "Rename",
                                               "FlushDirectory",
                                               "Close lock"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(fs::path(temp).parent_path(), file_.parent_path());
    EXPECT_TRUE(IsReplacementFileName(fs::path(temp).filename().string(), "registry.reg")) << temp;
    EXPECT_EQ(Load(*Open()), 2);
}

TEST_F(FileStoreSafetyTest, AFailingStepAnswersItsCodeAndLeavesTheOldFileWhole) {
    struct Case {
        FileOp op;
        int error;
        RegResult expected;
    };
    const Case cases[] = {
        {FileOp::Status, EACCES, kErrorAccessDenied},
        {FileOp::OpenForReading, EACCES, kErrorAccessDenied},
        {FileOp::HandleStatus, EIO, kErrorRegistryIoFailed},
        {FileOp::Read, EIO, kErrorRegistryIoFailed},
        {FileOp::OpenLockFile, EROFS, kErrorAccessDenied},
        {FileOp::TryLock, ENOLCK, kErrorRegistryIoFailed},
        {FileOp::CheckWritable, EACCES, kErrorAccessDenied},
        {FileOp::CreateExclusive, EROFS, kErrorAccessDenied},
        {FileOp::CreateExclusive, ENOSPC, kErrorDiskFull},
        {FileOp::SetPermissions, EPERM, kErrorAccessDenied},
        {FileOp::Write, ENOSPC, kErrorDiskFull},
        {FileOp::Write, EDQUOT, kErrorDiskFull},
        {FileOp::Write, EIO, kErrorRegistryIoFailed},
        {FileOp::Flush, EIO, kErrorRegistryIoFailed},
        {FileOp::Flush, ENOSPC, kErrorDiskFull},
        {FileOp::Close, EIO, kErrorRegistryIoFailed},
        {FileOp::Rename, EACCES, kErrorAccessDenied},
        {FileOp::Rename, EIO, kErrorRegistryIoFailed},
    };
    Seed(1);
    const std::string before = ReadFile(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(testing::FileOpName(c.op)) + " failing with errno " + std::to_string(c.error));
        FaultyFileSystem files;
        auto store = Open(files);
        files.Fail(c.op, c.error);
        EXPECT_EQ(Store(*store, 2), c.expected);
        EXPECT_EQ(ReadFile(file_), before);
        EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
        files.Heal();
        EXPECT_EQ(Store(*store, 1), kErrorSuccess) << "the same store works once the disk does";
    }
}

TEST_F(FileStoreSafetyTest, AFolderThatCannotBeMadeAnswersAccessDenied) {
    FaultyFileSystem files;
    files.Fail(FileOp::MakeDirectory, EACCES);
    EXPECT_EQ(Store(*Open(files), 1), kErrorAccessDenied);
    EXPECT_FALSE(fs::exists(file_.parent_path()));
}

TEST_F(FileStoreSafetyTest, ALockHeldTooLongIsGivenUpAfterABoundedWait) {
    Seed(1);
    const std::string before = ReadFile(file_);
    FaultyFileSystem files;
    files.Fail(FileOp::TryLock, EWOULDBLOCK);
    EXPECT_EQ(Store(*Open(files, {.maxLockWait = std::chrono::milliseconds(300)}), 2), kErrorLockViolation);
    EXPECT_EQ(files.Count(FileOp::Pause), 60) << "5 ms pauses up to the limit";
    EXPECT_EQ(files.Count(FileOp::CreateExclusive), 0);
    EXPECT_EQ(ReadFile(file_), before);

    // A real lock held by another open file, as a hung writer would hold it.
    const int held = ::open((file_.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto store = Open(SystemFileSystem(), {.maxLockWait = std::chrono::milliseconds(50)});
    EXPECT_EQ(Store(*store, 2), kErrorLockViolation);
    ::close(held);
    EXPECT_EQ(Store(*store, 2), kErrorSuccess);
}

TEST_F(FileStoreSafetyTest, NeverFollowsALinkPlantedForTheNewFileOrTheLock) {
    Seed(1);
    const fs::path victim = dir_.Path() / "victim";
    WriteFile(victim, "not the store's\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path elsewhere = dir_.Path() / "elsewhere";
    fs::create_directory(elsewhere);

    // The new file's old fixed name, linked to a file of someone else's: not written through,
    // and not the store's to remove either.
    fs::create_symlink(victim, file_.string() + ".new");
    EXPECT_EQ(Store(*Open(), 2), kErrorSuccess);
    EXPECT_EQ(ReadFile(victim), "not the store's\n");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(file_.string() + ".new"));
    EXPECT_EQ(Load(*Open()), 2);

    // The lock file, linked to a name in another folder: nothing is created there.
    fs::remove(file_.string() + ".lock");
    fs::create_symlink(elsewhere / "made", file_.string() + ".lock");
    EXPECT_EQ(Store(*Open(), 3), kErrorAccessDenied);
    EXPECT_FALSE(fs::exists(elsewhere / "made"));
    EXPECT_EQ(Load(*Open()), 2);
}

TEST_F(FileStoreSafetyTest, AStoreFileLinkedBySomeoneElseIsNotFollowed) {
    const fs::path victim = dir_.Path() / "victim";
    WriteFile(victim, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Chat]\n\"FontColor\"=dword:00000001\n");
    const std::string before = ReadFile(victim);
    fs::create_directories(file_.parent_path());
    fs::create_symlink(victim, file_);
    FaultyFileSystem files;
    files.DisownLink(file_.string());
    auto store = Open(files);
    EXPECT_EQ(Load(*store), -kErrorAccessDenied);
    EXPECT_EQ(Store(*store, 2), kErrorAccessDenied);
    EXPECT_EQ(ReadFile(victim), before);
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(FileStoreSafetyTest, AStoreFileThatIsTheUsersOwnLinkIsWrittenThroughToItsTarget) {
    const fs::path managed = dir_.Path() / "dotfiles" / "registry.reg";
    WriteFile(managed, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Chat]\n\"FontColor\"=dword:00000001\n");
    fs::create_directories(file_.parent_path());
    fs::create_symlink("../dotfiles/registry.reg", file_);

    auto store = Open();
    EXPECT_EQ(Load(*store), 1);
    EXPECT_EQ(Store(*store, 2), kErrorSuccess);
    EXPECT_TRUE(fs::is_symlink(file_)) << "the link stays a link";
    EXPECT_NE(ReadFile(managed).find("dword:00000002"), std::string::npos) << ReadFile(managed);
    EXPECT_EQ(Load(*Open()), 2);
    EXPECT_EQ(Leftovers(managed.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
}

// Runs body in a child process: its exit code, or -1 when it did not end within ten seconds.
int RunWithin10Seconds(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    // The kernel says when the child ends: no waiting in steps.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd watch{ended, POLLIN, 0};
    const bool inTime = ended >= 0 && ::poll(&watch, 1, 10000) == 1;
    if (ended >= 0) ::close(ended);
    if (!inTime) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!inTime) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST_F(FileStoreSafetyTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    fs::create_directories(file_.parent_path());
    struct Case {
        const char* what;
        fs::path fifo;
    };
    const Case cases[] = {{"the store file", file_}, {"the lock file", file_.string() + ".lock"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file_);
        fs::remove(file_.string() + ".lock");
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
        const int answered = RunWithin10Seconds([&] {
            auto store = Open();
            const bool readRefused = c.fifo != file_ || Load(*store) == -kErrorBadFileType;
            return readRefused && Store(*store, 1) == kErrorBadFileType ? 0 : 1;
        });
        EXPECT_EQ(answered, 0) << (answered == -1 ? "it hung" : "a wrong answer");
    }
    fs::remove(file_);
    fs::create_directory(file_);
    EXPECT_EQ(Store(*Open(), 1), kErrorBadFileType);
}

TEST_F(FileStoreSafetyTest, AReadOnlyStoreFileIsNotOverwritten) {
    Seed(1);
    const std::string before = ReadFile(file_);
    for (fs::perms mode :
         {fs::perms::owner_read, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read}) {
        fs::permissions(file_, mode);
        EXPECT_EQ(Store(*Open(), 2), kErrorAccessDenied);
        EXPECT_EQ(ReadFile(file_), before);
        EXPECT_EQ(fs::status(file_).permissions(), mode);
    }
    EXPECT_EQ(Load(*Open()), 1) << "it can still be read";
}

TEST_F(FileStoreSafetyTest, AnOversizedStoreFileIsRefusedWithoutReadingIt) {
    Seed(1);
    ASSERT_EQ(::truncate(file_.c_str(), 4LL << 30), 0);  // sparse: costs no disk
    FaultyFileSystem files;
    auto store = Open(files);
    EXPECT_EQ(Load(*store), -kErrorFileTooLarge);
    EXPECT_EQ(Store(*store, 2), kErrorFileTooLarge);
    EXPECT_EQ(files.BytesRead(), 0u);
    EXPECT_EQ(fs::file_size(file_), 4ull << 30);

    // The limit itself: a file of exactly the limit is read, one byte more is not.
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Chat]\n\"FontColor\"=dword:00000005\n";
    WriteFile(file_, text + std::string(1000 - text.size(), '\n'));
    EXPECT_EQ(Load(*Open(SystemFileSystem(), {.maxFileBytes = 1000})), 5);
    EXPECT_EQ(Load(*Open(SystemFileSystem(), {.maxFileBytes = 999})), -kErrorFileTooLarge);
}

TEST_F(FileStoreSafetyTest, AWriterWorksFromWhatIsOnDiskEvenWhenSizeAndTimesAreUnchanged) {
    auto mine = Open();
    ASSERT_EQ(Store(*mine, 1), kErrorSuccess);
    ASSERT_EQ(Load(*mine), 1);

    // Another writer's change that a file system with coarse timestamps shows with the same
    // inode, size and modification time.
    struct stat before;
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    std::string text = ReadFile(file_);
    text.replace(text.find("dword:00000001"), 14, "dword:00000002");
    { std::ofstream(file_, std::ios::binary | std::ios::in) << text; }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);

    EXPECT_EQ(Load(*mine), 2);
    RegHandle h = 0;
    ASSERT_EQ(mine->CreateKey(kHkeyCurrentUser, "Other", kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
    mine->CloseKey(h);
    EXPECT_EQ(Load(*Open()), 2) << "my write kept the other writer's value";
}

TEST_F(FileStoreSafetyTest, TheNextWriteClearsAwayWhatKilledWritersLeft) {
    Seed(1);
    const std::string dir = file_.parent_path().string();
    WriteFile(file_.string() + ".new-0123456789ab", "half a file");
    // Names like the store's own that it never makes are a person's files.
    WriteFile(file_.string() + ".new", "a person's next version");
    WriteFile(dir + "/registry.reg.bak", "a person's backup");
    WriteFile(dir + "/registry.reg.new-backup", "another");
    WriteFile(dir + "/registry.reg.new-0123456789AB", "and another");
    ASSERT_EQ(Store(*Open(), 2), kErrorSuccess);
    auto left = Leftovers(file_.parent_path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"registry.reg.bak", "registry.reg.new", "registry.reg.new-0123456789AB",
                                              "registry.reg.new-backup"}));
}

TEST_F(FileStoreSafetyTest, WithNoHomeTheStoreIsKeptNowhere) {
    EXPECT_EQ(UserStorePath(nullptr, nullptr, nullptr), fs::path());
    EXPECT_EQ(UserStorePath(nullptr, "", ""), fs::path());
    EXPECT_EQ(UserStorePath("relative", "relative", "relative"), fs::path());
    EXPECT_EQ(UserStorePath(nullptr, "relative", "/db/home"), "/db/home/.config/zelquor/registry.reg");
    EXPECT_EQ(UserStorePath("/cfg", nullptr, nullptr), "/cfg/zelquor/registry.reg");

    // A relative path would put the store under whatever folder the program started in.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.Path());
    for (const fs::path& path : {fs::path(), fs::path(".config/zelquor/registry.reg")}) {
        auto store = OpenFileRegistry(path);
        EXPECT_EQ(Store(*store, 1), kErrorPathNotFound);
        EXPECT_EQ(Load(*store), -kErrorPathNotFound);
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

// Stores Chat\name as the given type and bytes: the code of the first call that failed.
RegResult StoreBytes(RegistryApi& store, const std::string& name, std::uint32_t type, const std::string& bytes) {
    RegHandle h = 0;
    if (RegResult r = store.CreateKey(kHkeyCurrentUser, "Chat", kKeyAllAccessNoStandardRights, h, nullptr)) return r;
    const RegResult r = store.SetValue(h, name, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size()));
    store.CloseKey(h);
    return r;
}

TEST_F(FileStoreSafetyTest, ASetIsRefusedBeforeAnythingIsWrittenWhenItsFileWouldOutgrowWhatAReadAccepts) {
    // The edge of the program's own limit: a text padding the file to just under it, to it and
    // one byte over it.
    const std::size_t limit = FileBacking::Limits{}.maxFileBytes;
    Seed(1);
    ASSERT_EQ(StoreBytes(*Open(), "Pad", kRegSz, std::string(1, '\0')), kErrorSuccess);
    const std::size_t base = fs::file_size(file_);
    struct Edge {
        std::size_t fileSize;
        RegResult expected;
    };
    for (const Edge& edge :
         {Edge{limit - 1, kErrorSuccess}, Edge{limit, kErrorSuccess}, Edge{limit + 1, kErrorStoreWouldBeTooLarge}}) {
        SCOPED_TRACE(edge.fileSize);
        const std::string before = ReadFile(file_);
        FaultyFileSystem files;
        auto store = Open(files);
        EXPECT_EQ(StoreBytes(*store, "Pad", kRegSz, std::string(edge.fileSize - base, 'x') + '\0'), edge.expected);
        if (edge.expected == kErrorSuccess) {
            EXPECT_EQ(fs::file_size(file_), edge.fileSize);
        } else {
            EXPECT_EQ(files.Count(FileOp::CreateExclusive), 0) << "nothing was written";
            EXPECT_EQ(ReadFile(file_), before);
        }
        EXPECT_EQ(Load(*store), 1) << "the store reads what is on disk, not the refused change";
        EXPECT_EQ(Load(*Open()), 1);
    }

    // Changes that grow the file more than they seem to: a hand-written text that is not UTF-8
    // is written back as hex, three times its size; a large binary value.
    struct Case {
        const char* what;
        std::function<RegResult(RegistryApi&)> set;
    };
    const Case cases[] = {
        {"any set beside a text that is not UTF-8", [](RegistryApi& store) { return Store(store, 2); }},
        {"a binary value of 4 MiB",
         [](RegistryApi& store) { return StoreBytes(store, "Big", kRegBinary, std::string(4 << 20, '\x5a')); }},
    };
    const std::string handWritten =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Chat]\n\"FontColor\"=dword:00000001\n\"Nick\"=\"\xe9" +
        std::string(limit / 2, 'a') + "\"\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file_, handWritten);
        auto store = Open();
        ASSERT_EQ(Load(*store), 1);
        EXPECT_EQ(c.set(*store), kErrorStoreWouldBeTooLarge);
        EXPECT_EQ(ReadFile(file_), handWritten);
        EXPECT_EQ(Load(*store), 1);
        EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
    }
}

TEST_F(FileStoreSafetyTest, ASaveWhoseRenameSucceededIsSavedEvenWhenTheFolderCannotBeFlushed) {
    Seed(1);
    FaultyFileSystem files;
    files.Fail(FileOp::FlushDirectory, EIO);
    EXPECT_EQ(Store(*Open(files), 2), kErrorSuccess);
    EXPECT_EQ(files.Count(FileOp::FlushDirectory), 1);
    EXPECT_EQ(Load(*Open()), 2);
}

TEST_F(FileStoreSafetyTest, ALinkPlantedAtTheNewFilesNameJustBeforeItIsCreatedIsNeitherFollowedNorReplaced) {
    Seed(1);
    const fs::path victim = dir_.Path() / "victim";
    WriteFile(victim, "not the store's\n");
    FaultyFileSystem files;
    std::string planted;
    files.Before(FileOp::CreateExclusive, [&](const std::string& temp) {
        if (!planted.empty()) return;
        planted = temp;
        fs::create_symlink(victim, temp);
    });
    EXPECT_EQ(Store(*Open(files), 2), kErrorSuccess);
    EXPECT_EQ(files.Count(FileOp::CreateExclusive), 2) << "the taken name is left, a fresh one is tried";
    EXPECT_EQ(ReadFile(victim), "not the store's\n");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::is_symlink(file_));
    EXPECT_EQ(Load(*Open()), 2);
}

TEST_F(FileStoreSafetyTest, ALockFileRemovedWhileHeldLetsNoSecondWriterIn) {
    Seed(1);
    const std::string before = ReadFile(file_);
    const std::string lockFile = file_.string() + ".lock";
    // One writer holds the lock; ours waits on the same lock file. Meanwhile someone removes it
    // and a third writer creates it anew and locks that; then the first lets go.
    const int first = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX), 0);
    int third = -1;
    FaultyFileSystem files;
    files.Before(FileOp::Pause, [&](const std::string&) {
        if (third >= 0) return;
        fs::remove(lockFile);
        third = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(third, 0);
        ASSERT_EQ(::flock(third, LOCK_EX), 0);
        ::close(first);
    });
    auto store = Open(files, {.maxLockWait = std::chrono::milliseconds(200)});
    EXPECT_EQ(Store(*store, 2), kErrorLockViolation) << "the third writer still holds the lock";
    EXPECT_EQ(ReadFile(file_), before);
    ::close(third);
    EXPECT_EQ(Store(*store, 2), kErrorSuccess);
}

TEST_F(FileStoreSafetyTest, AHardLinkedStoreFileIsNotPartedFromItsOtherName) {
    Seed(1);
    const fs::path other = dir_.Path() / "backup.reg";
    fs::create_hard_link(file_, other);
    const std::string before = ReadFile(file_);
    auto store = Open();
    EXPECT_EQ(Load(*store), 1);
    EXPECT_EQ(Store(*store, 2), kErrorStoreHardLinked);
    EXPECT_EQ(ReadFile(file_), before);
    EXPECT_EQ(fs::hard_link_count(file_), 2u) << "both names still name one file";
    fs::remove(other);
    EXPECT_EQ(Store(*store, 2), kErrorSuccess);
}

TEST_F(FileStoreSafetyTest, LinksSomeoneElseOwnsAreRefusedOnEveryFolderOfThePath) {
    // Each case makes the store's folder reachable through links and names the link whose owner
    // is someone else; the target folder holds a store file that must stay untouched.
    const fs::path target = dir_.Path() / "theirs";
    const std::string theirs = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Chat]\n\"FontColor\"=dword:00000001\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::path disowned;
    };
    const fs::path config = dir_.Path() / "config";
    const Case cases[] = {
        {"the store's folder is their link",
         [&] {
             fs::create_directory(config);
             fs::create_directory_symlink(target, config / "zelquor");
         },
         config / "zelquor"},
        {"a folder above it is their link", [&] { fs::create_directory_symlink(target.parent_path() / "mid", config); },
         config},
        {"my link leads through theirs",
         [&] {
             fs::create_directory(dir_.Path() / "mine");
             fs::create_directory_symlink(target, dir_.Path() / "mine" / "hop");
             fs::create_directory(config);
             fs::create_directory_symlink("../mine/hop", config / "zelquor");
         },
         dir_.Path() / "mine" / "hop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"config", "mine", "mid", "theirs"}) fs::remove_all(dir_.Path() / name);
        fs::create_directory(target);
        fs::create_directory(dir_.Path() / "mid");
        fs::create_directory_symlink(target, dir_.Path() / "mid" / "zelquor");
        WriteFile(target / "registry.reg", theirs);
        c.make();
        file_ = config / "zelquor" / "registry.reg";
        ASSERT_EQ(Load(*Open()), 1) << "links that are mine are followed";

        FaultyFileSystem files;
        files.DisownLink(c.disowned.string());
        auto store = Open(files);
        EXPECT_EQ(Load(*store), -kErrorAccessDenied);
        EXPECT_EQ(Store(*store, 2), kErrorAccessDenied);
        EXPECT_EQ(ReadFile(target / "registry.reg"), theirs);
        EXPECT_EQ(Leftovers(target), std::vector<std::string>{});
    }
}

TEST_F(FileStoreSafetyTest, NoFolderIsMadeThroughALinkSomeoneElseOwns) {
    // A key opened while the path was sound; then the folder becomes their link to a folder
    // without the store's.
    file_ = dir_.Path() / "config" / "zelquor" / "registry.reg";
    FaultyFileSystem files;
    auto store = Open(files);
    RegHandle h = 0;
    ASSERT_EQ(store->CreateKey(kHkeyCurrentUser, "Chat", kKeyAllAccessNoStandardRights, h, nullptr), kErrorSuccess);
    const fs::path theirs = dir_.Path() / "theirs";
    fs::create_directory(theirs);
    fs::remove_all(dir_.Path() / "config");
    fs::create_directory_symlink(theirs, dir_.Path() / "config");
    files.DisownLink((dir_.Path() / "config").string());
    const std::uint8_t bytes[4] = {1, 0, 0, 0};
    EXPECT_EQ(store->SetValue(h, "FontColor", kRegDword, bytes, 4), kErrorAccessDenied);
    EXPECT_TRUE(fs::is_empty(theirs));
    store->CloseKey(h);
}

}  // namespace
}  // namespace zelquor::store
