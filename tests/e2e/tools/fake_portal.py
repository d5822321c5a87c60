"""A stand-in for the desktop's portal on a private session bus: the
Screenshot interface's `version` and `PickColor`, answering each pick from a
script of answers and logging what it was asked, one JSON object a line.

Usage: python3 fake_portal.py LOG [--version N] [ANSWER ...]
An ANSWER is "color:R,G,B" (doubles from 0 to 1), "cancel" (response 1),
"ended" (response 2), "hold" (never answers) or "fail" (an error reply
instead of a request). When the script runs out, every pick is cancelled.
Prints "ready" once it owns its name.
"""

import argparse
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
PROPERTIES = "org.freedesktop.DBus.Properties"
ANSWER_DELAY_MS = 50


class Request(dbus.service.Object):
    """One pick's request object; it sends Response once and goes away."""

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, log, version, answers):
        super().__init__(bus, OBJECT_PATH)
        self.bus = bus
        self.log_file = log
        self.version = version
        self.answers = list(answers)
        self.requests = 0

    def log(self, **entry):
        self.log_file.write(json.dumps(entry) + "\n")
        self.log_file.flush()

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        self.log(call="Get", interface=str(interface), name=str(name))
        if interface == SCREENSHOT and name == "version":
            return dbus.UInt32(self.version)
        raise dbus.exceptions.DBusException(f"no property {interface}.{name}",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        self.log(call="GetAll", interface=str(interface))
        return {"version": dbus.UInt32(self.version)} if interface == SCREENSHOT else {}

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o", sender_keyword="sender")
    def PickColor(self, parent_window, options, sender=None):
        answer = self.answers.pop(0) if self.answers else "cancel"
        self.log(call="PickColor", parent_window=str(parent_window),
                 options={str(k): str(v) for k, v in options.items()}, answer=answer)
        if self.version < 2:
            raise dbus.exceptions.DBusException("PickColor came in version 2",
                                                name="org.freedesktop.DBus.Error.UnknownMethod")
        if answer == "fail":
            raise dbus.exceptions.DBusException("the picker failed", name="org.freedesktop.portal.Error.Failed")
        self.requests += 1
        token = str(options.get("handle_token", f"fake{self.requests}"))
        path = f"{OBJECT_PATH}/request/{sender[1:].replace('.', '_')}/{token}"
        request = Request(self.bus, path)
        if answer != "hold":
            GLib.timeout_add(ANSWER_DELAY_MS, self.respond, request, answer)
        return dbus.ObjectPath(path)

    def respond(self, request, answer):
        if answer.startswith("color:"):
            red, green, blue = (float(v) for v in answer[len("color:"):].split(","))
            colour = dbus.Struct((dbus.Double(red), dbus.Double(green), dbus.Double(blue)), signature="ddd")
            request.Response(dbus.UInt32(0), dbus.Dictionary({"color": colour}, signature="sv"))
            self.log(responded=0)
        else:
            code = 2 if answer == "ended" else 1
            request.Response(dbus.UInt32(code), dbus.Dictionary({}, signature="sv"))
            self.log(responded=code)
        request.remove_from_connection()
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--version", type=int, default=2)
    parser.add_argument("answers", nargs="*")
    args = parser.parse_intermixed_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(args.log, "a", encoding="utf-8") as log:
        portal = Portal(bus, log, args.version, args.answers)
        name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
        print("ready", flush=True)
        loop = GLib.MainLoop()
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)  # SIGTERM
        loop.run()
        del name, portal


if __name__ == "__main__":
    sys.exit(main())
