#!/usr/bin/python3
"""A stand-in file manager on the window test's own session bus.

It owns org.freedesktop.FileManager1 and writes each item that a ShowItems
call asks it to show into the log file, one URI a line; "ready" on its
standard output says it owns the name. (Debian's Python, for its GObject
bindings.)

usage: file_manager_stub.py LOG_FILE
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>"""
log = sys.argv[1]


def called(connection, sender, path, interface, method, parameters, invocation):
    uris, _startup = parameters.unpack()
    with open(log, "a") as f:
        f.write("".join(u + "\n" for u in uris))
    invocation.return_value(None)


def on_bus(connection, name):
    connection.register_object("/org/freedesktop/FileManager1", Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0],
                               called, None, None)


def on_name(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                 lambda *args: sys.exit(1))
GLib.MainLoop().run()
