#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// What the Wine prefix store needs of the system: whether a folder is a Wine prefix, whether the
// prefix's wineserver runs, and running a Wine program with a bound on its time.

namespace zelquor::store {

enum class PrefixState { Prefix, NotAbsolute, Missing, NotFolder, NotOwned, NotPrefix };

// A Wine prefix is a folder of ours in which Wine has made its registry: wineboot creates
// system.reg, user.reg and userdef.reg there, the wineserver loads them from there, and Wine
// refuses a configuration folder that another user owns. So: a folder we own holding a
// system.reg whose first line is Wine's registry header, or one that a wineserver serves (a new
// prefix's registry is in its server until the server first saves it). Wine takes only absolute
// prefixes.
PrefixState CheckPrefix(const std::filesystem::path& prefix);

// True while a wineserver serves the prefix. Wine names the server's folder from the prefix
// folder's device and inode ("server-<dev>-<ino>", in hexadecimal) under /tmp/.wine-<uid>; Debian's
// Wine puts it instead in a private folder whose name the prefix's "wineserver" file records,
// under /run/user/<uid>, $TMPDIR or /tmp. A running server holds a lock on the folder's "lock"
// file for as long as it lives; we only ask whether the lock is held, which never disturbs it.
bool WineServerRuns(const std::filesystem::path& prefix);

struct ProgramRun {
    enum class Outcome { Exited, NotStarted, TimedOut };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;   // Exited: the exit status, or 128 + the signal that ended it
    int startError = 0;  // NotStarted: the errno of the start
    std::string output;  // what it wrote to stdout
    std::string errors;  // what it wrote to stderr
};

// Runs argv[0] (a path, or a name looked up in PATH) with the process environment plus
// setEnvironment, in a process group of its own, with stdin from /dev/null and its output in
// files under workFolder (a pipe would be held open by the wineserver and the services a cold
// start leaves behind). After timeout the whole group is killed.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& setEnvironment,
                      const std::filesystem::path& workFolder, std::chrono::milliseconds timeout);

// A private folder for one run's files (mkdtemp under $TMPDIR, else /tmp), removed with its
// content when this goes.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    bool Made() const { return !path_.empty(); }
    int Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    int error_ = 0;
};

std::string ReadWholeFile(const std::filesystem::path& file, bool& ok);

}  // namespace zelquor::store
