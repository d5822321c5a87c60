"""Finding windows on an X session and reading what the window manager sees."""

import re

from xsession import wait_for


def find_window(session, name_regex, pid=None, deadline=20.0, process=None):
    """The id of a mapped window whose name matches (and that belongs to pid,
    or to process: then the wait fails at once if that process ends)."""
    if process is not None:
        pid = process.pid

    def probe():
        if process is not None:
            session.check_running(process)
        args = ["search", "--onlyvisible", "--name", name_regex]
        if pid is not None:
            args[1:1] = ["--all", "--pid", str(pid)]
        ids = session.xdotool(*args, check=False).split()
        return int(ids[0]) if ids else None
    return wait_for(f"a window named /{name_regex}/", probe, deadline)


def geometry(session, window):
    """(x, y, width, height) of a window's client area, x and y on the screen."""
    info = session.run(["xwininfo", "-id", str(window)])
    def field(label):
        return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def prop(session, window, name):
    """The raw xprop line for one property ("" when unset)."""
    out = session.run(["xprop", "-id", str(window), name], check=False).strip()
    return "" if "not found" in out or "no such atom" in out else out


def string_prop(session, window, name):
    """A text property's value, with xprop's quoting undone."""
    line = prop(session, window, name)
    match = re.search(r'= "(.*)"$', line)
    return match.group(1).replace('\\"', '"').replace("\\\\", "\\") if match else None


def normal_hints(session, window):
    """WM_NORMAL_HINTS as {'min': (w, h), 'max': (w, h), ...} from xprop's text."""
    text = session.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"])
    hints = {}
    for key, label in (("min", "minimum size"), ("max", "maximum size")):
        match = re.search(rf"program specified {label}: (\d+) by (\d+)", text)
        if match:
            hints[key] = (int(match.group(1)), int(match.group(2)))
    return hints


def active_window(session):
    out = session.xdotool("getactivewindow", check=False).strip()
    return int(out) if out.isdigit() else None
