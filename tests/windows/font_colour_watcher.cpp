// A stand-in for the chat client: a program already running in the prefix that reads FontColor
// as a Windows program does, and must see a value that Zelquor stores while it runs.
//   zelquor_font_colour_watcher EXPECTED MILLISECONDS
// prints "ready" once it has read the value for the first time, then reads it every 20 ms until
// it holds the REG_DWORD EXPECTED ("saw EXPECTED", exit 0) or the time is up (exit 1).

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The value as the client reads it: the key opened afresh, since it may not exist yet.
bool ReadFontColour(long& value) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Gaming Zone\\Chat", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    const LSTATUS status = ::RegQueryValueExW(key, L"FontColor", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return false;
    value = static_cast<long>(static_cast<LONG>(data));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXPECTED MILLISECONDS\n", argv[0]);
        return 2;
    }
    const long expected = std::strtol(argv[1], nullptr, 10);
    const ULONGLONG deadline = ::GetTickCount64() + std::strtoul(argv[2], nullptr, 10);
    long value = 0;
    bool seen = ReadFontColour(value);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        if (seen && value == expected) {
            std::printf("saw %ld\n", value);
            return 0;
        }
        if (::GetTickCount64() > deadline) {
            std::printf("timed out; last read %s %ld\n", seen ? "was" : "found nothing", value);
            return 1;
        }
        ::Sleep(20);
        seen = ReadFontColour(value);
    }
}
