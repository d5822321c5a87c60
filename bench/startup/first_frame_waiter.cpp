// Starts a program and times its first frame: from just before exec to the
// first XDamage report of its top-level window after that window maps.
// Then kills it and reads its peak resident memory from wait4().
//
//   first_frame_waiter [--linger-ms N] [--timeout-ms N] program [args...]
//
// Prints one line: first_frame_ms=<ms> map_ms=<ms> peak_rss_kb=<kB>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Windows come and go while we watch them; a request on one that is already
// gone is not a failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

long windowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Waits for the next X event until the deadline; false when it passes.
bool nextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
    }
    XNextEvent(display, &event);
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: first_frame_waiter [--linger-ms N] [--timeout-ms N] program [args...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int lingerMs = 0;
    int timeoutMs = 20000;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--linger-ms") == 0)
            lingerMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--timeout-ms") == 0)
            timeoutMs = std::atoi(argv[first + 1]);
        else
            return usage();
    }
    if (first >= argc) return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame_waiter: cannot open the X display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_frame_waiter: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "first_frame_waiter: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    // Every new top-level window is watched from its creation, so that no
    // damage after its map can slip by; ours is the one whose _NET_WM_PID is
    // the child's when it maps.
    std::set<Window> watched;
    Window target = None;
    double mapMs = -1, frameMs = -1;
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    XEvent event;
    while (frameMs < 0 && nextEvent(display, event, deadline)) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, StructureNotifyMask);
            XDamageCreate(display, window, XDamageReportRawRectangles);
            watched.insert(window);
        } else if (event.type == MapNotify && target == None && watched.count(event.xmap.window) &&
                   event.xmap.event == event.xmap.window) {
            if (windowPid(display, event.xmap.window) == child) {
                target = event.xmap.window;
                mapMs = millisecondsSince(start);
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (target != None && damage.drawable == target) frameMs = millisecondsSince(start);
        }
    }

    if (frameMs >= 0 && lingerMs > 0) usleep(static_cast<useconds_t>(lingerMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);

    if (frameMs < 0) {
        std::fprintf(stderr, "first_frame_waiter: no frame from %s within %d ms (mapped: %s)\n", argv[first], timeoutMs,
                     target != None ? "yes" : "no");
        return 1;
    }
    std::printf("first_frame_ms=%.3f map_ms=%.3f peak_rss_kb=%ld\n", frameMs, mapMs, usage.ru_maxrss);
    return 0;
}
