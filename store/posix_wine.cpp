/*
 * Tells whether a folder is a Wine prefix and whether its wineserver runs, and runs a program
 * under a time limit. CheckPrefix falls back on WineServerRuns when system.reg is absent or lacks
 * Wine's header line. WineServerRuns only probes lock files through LockHeld. RunProgram spawns
 * the child in its own process group with stdout and stderr sent to files in a work folder, waits
 * with WaitForExit, and on timeout ends the group with KillGroupAndReap. It then reads the files
 * back with ReadWholeFile. The folder, usually a WorkFolder, must outlive the call, since a
 * WorkFolder's destructor deletes it.
 */
#include "store/posix_wine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

extern char** environ;

namespace zelquor::store {

namespace {

namespace fs = std::filesystem;

// An unopenable file gives an empty line. A trailing CR is dropped so that a file with CRLF line
// ends still matches a header compared exactly.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A missing file gives false. F_GETLK with l_len 0 covers the whole file and reports a conflicting
// write lock without taking or changing any lock.
bool LockHeld(const fs::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// No '/' and no "..": a name of a folder, never a path.
bool IsPlainName(const std::string& name) {
    // The name comes from a file inside the prefix, so it must be a single folder name that cannot
    // lead the lookup out of the roots it is joined to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A negative pid signals the whole process group; the child was spawned with pgroup 0, so the
// group's id is its pid. Only the child itself is reaped, retrying when interrupted.
void KillGroupAndReap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits up to timeout for the child to end; false when it did not.
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    // With a pidfd, poll returns when the child ends or the deadline passes. The final WNOHANG
    // waitpid decides, so a child that ended just at the deadline still counts as exited.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
#ifdef SYS_pidfd_open
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{pidfd, POLLIN, 0};
            // A negative remaining time is clamped to 0, because poll treats a negative timeout as
            // waiting forever.
            const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready < 0 && errno == EINTR) continue;
            break;
        }
        ::close(pidfd);
        return ::waitpid(pid, &status, WNOHANG) == pid;
    }
#endif
    // Without pidfds: look every few milliseconds.
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        // An interrupted waitpid just tries again; any other error, such as a pid that is not our
        // child, gives up.
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        const timespec nap{0, static_cast<long>(std::chrono::nanoseconds(pause).count())};
        ::nanosleep(&nap, nullptr);
    }
}

}  // namespace

// The checks run from cheapest to most specific. stat follows symbolic links; ENOTDIR means some
// component of the path is not a folder, and any other stat failure counts as Missing. Ownership
// is compared with the real uid.
PrefixState CheckPrefix(const fs::path& prefix) {
    if (!prefix.is_absolute()) return PrefixState::NotAbsolute;
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0) {
        return errno == ENOTDIR ? PrefixState::NotFolder : PrefixState::Missing;
    }
    if (!S_ISDIR(info.st_mode)) return PrefixState::NotFolder;
    if (info.st_uid != ::getuid()) return PrefixState::NotOwned;
    const fs::path systemReg = prefix / "system.reg";
    struct stat regInfo {};
    if (::stat(systemReg.c_str(), &regInfo) == 0 && S_ISREG(regInfo.st_mode) &&
        FirstLine(systemReg) == "WINE REGISTRY Version 2") {
        return PrefixState::Prefix;
    }
    // A prefix being made has its registry only in its wineserver until the server saves it.
    return WineServerRuns(prefix) ? PrefixState::Prefix : PrefixState::NotPrefix;
}

// The folder name is built from the prefix's device and inode in hexadecimal; device 0x803 and
// inode 0x1a2b give server-803-1a2b. The longest form is 40 characters, well within the 64-byte
// buffer.
bool WineServerRuns(const fs::path& prefix) {
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0) return false;
    char serverName[64];
    std::snprintf(serverName, sizeof serverName, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    const std::string uid = std::to_string(::getuid());

    if (LockHeld(fs::path("/tmp/.wine-" + uid) / serverName / "lock")) return true;

    const std::string recorded = FirstLine(prefix / "wineserver");
    if (!IsPlainName(recorded)) return false;
    std::vector<fs::path> roots{fs::path("/run/user") / uid};
    // TMPDIR is used only when it is absolute. The roots are searched in order: /run/user/<uid>,
    // then TMPDIR, then /tmp.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') roots.emplace_back(tmp);
    roots.emplace_back("/tmp");
    for (const fs::path& root : roots) {
        if (LockHeld(root / recorded / serverName / "lock")) return true;
    }
    return false;
}

// An empty argv returns NotStarted with EINVAL, before anything is spawned.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& setEnvironment,
                      const fs::path& workFolder, std::chrono::milliseconds timeout) {
    ProgramRun run;
    if (argv.empty()) {
        run.startError = EINVAL;
        return run;
    }

    std::vector<std::string> environment;
    // An inherited entry is dropped only when its name matches exactly, up to the '=': when
    // WINEPREFIX is set, WINEPREFIX=x is dropped but WINEPREFIX2=x stays. The new values are then
    // appended.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : setEnvironment) {
            if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') replaced = true;
        }
        if (!replaced) environment.emplace_back(text);
    }
    for (const auto& [name, value] : setEnvironment) environment.push_back(name + "=" + value);

    std::vector<char*> args;
    // posix_spawnp takes non-const char pointers. These point into argv and environment, which
    // stay alive until the spawn has returned.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string outputFile = (workFolder / "output").string();
    const std::string errorsFile = (workFolder / "errors").string();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A group of its own, so that a Wine that does not answer can be ended with everything it
    // started; and the signal state of a fresh program, whatever the calling thread blocks.
    sigset_t none;
    // The child starts with an empty signal mask, and the listed signals go back to their default
    // actions in it.
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2}) {
        sigaddset(&defaults, signal);
    }
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // posix_spawn reports failure through its return value rather than errno, and that value is
    // kept as startError.
    if (started != 0) {
        run.startError = started;
        return run;
    }

    int status = 0;
    // After a timeout, exitCode stays at -1 and the whole group is killed.
    if (!WaitForExit(pid, timeout, status)) {
        KillGroupAndReap(pid);
        run.outcome = ProgramRun::Outcome::TimedOut;
    } else {
        run.outcome = ProgramRun::Outcome::Exited;
        // exit(3) gives 3, and a child killed by signal 9 gives 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool ok = false;
    // Output is read back even after a timeout. A file that cannot be opened yields empty text.
    run.output = ReadWholeFile(outputFile, ok);
    run.errors = ReadWholeFile(errorsFile, ok);
    return run;
}

// TMPDIR is taken only when it is absolute and every character is printable ASCII other than
// space, quote or backslash; "/home/a b" falls back to /tmp.
WorkFolder::WorkFolder() {
    std::string base = "/tmp";
    // Wine is handed paths in this folder on its command line, so it must be plain ASCII.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') {
        const std::string candidate(tmp);
        bool plain = true;
        for (char c : candidate) plain = plain && c > ' ' && c < 0x7F && c != '"' && c != '\\';
        if (plain) base = candidate;
    }
    std::string pattern = base + "/zelquor-reg-XXXXXX";
    // mkdtemp fills in the XXXXXX in place and creates the folder. On failure path_ stays empty,
    // so Made() is false and Error() holds the errno.
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
    } else {
        error_ = errno;
    }
}

WorkFolder::~WorkFolder() {
    // remove_all's errors go to an error_code, so the destructor never throws.
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// ok is false only when the file cannot be opened. Binary mode keeps the bytes as written.
std::string ReadWholeFile(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zelquor::store
