#!/usr/bin/env python3
"""Plasma's panel for a private, headless KDE session in end-to-end tests: the status notifier
watcher, with a host registered, on the session bus of DBUS_SESSION_BUS_ADDRESS. Run as the
session's user, before the programs whose items it is to show: a KDE program looks for a watcher
with a host when it makes its item, and shows none without one.

    plasma_panel.py serve
        owns org.kde.StatusNotifierWatcher and says "ready" on standard output once it does; then
        one command a line on standard input, each answered "ok ..." (or "error <why>"):
          items SECONDS
              waits until some item is registered; answers "ok" and, for each item, its service,
              path and title: what the user would see in the panel.
          click TITLE|LABEL SECONDS
              clicks, as the user does, the entry labelled LABEL of the menu of the item titled
              TITLE (waited for until it is there); the entries' accelerator marks do not count.
              The error names every item and its entries when none matches.

The items' menus are read and clicked through com.canonical.dbusmenu, as Plasma's panel does."""
import sys
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>"""


class Watcher:
    """The watcher's object: the items registered, in order, as (service, path)."""

    def __init__(self, connection):
        self.connection = connection
        self.items = []
        self.lock = threading.Lock()
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        connection.register_object(WATCHER_PATH, info, self.method_call, self.get_property, None)
        # An item whose program ends leaves the panel.
        connection.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                    "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, self.owner_changed)

    def registered(self):
        with self.lock:
            return list(self.items)

    def method_call(self, connection, sender, path, interface, method, parameters, invocation):
        argument = parameters.unpack()[0]
        if method == "RegisterStatusNotifierItem":
            # A path alone names an object of the caller's own connection.
            service, item_path = (sender, argument) if argument.startswith("/") else (argument, DEFAULT_ITEM_PATH)
            with self.lock:
                if (service, item_path) not in self.items:
                    self.items.append((service, item_path))
            invocation.return_value(None)
            self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (service + item_path,)))
        else:
            invocation.return_value(None)

    def get_property(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [service + item_path for service, item_path in self.registered()])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def owner_changed(self, connection, sender, path, interface, signal, parameters):
        name, _old, new = parameters.unpack()
        if new:
            return
        with self.lock:
            gone = [item for item in self.items if item[0] == name]
            self.items = [item for item in self.items if item[0] != name]
        for service, item_path in gone:
            self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (service + item_path,)))

    def emit(self, signal, parameters):
        self.connection.emit_signal(None, WATCHER_PATH, WATCHER, signal, parameters)


def call(connection, service, path, interface, method, parameters, reply_type):
    return connection.call_sync(service, path, interface, method, parameters, GLib.VariantType(reply_type),
                                Gio.DBusCallFlags.NONE, 10000, None).unpack()


def item_properties(connection, service, path):
    return call(connection, service, path, PROPERTIES, "GetAll", GLib.Variant("(s)", (ITEM,)), "(a{sv})")[0]


def menu_entries(connection, service, menu_path):
    """Every entry of the item's menu, submenus included, as (id, label without accelerator marks)."""
    try:
        # The program fills a menu when it is about to show; Plasma asks before it reads.
        call(connection, service, menu_path, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
    except GLib.Error:
        pass
    _revision, layout = call(connection, service, menu_path, MENU, "GetLayout",
                             GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    entries = []

    def walk(node):
        entry_id, properties, children = node
        if "label" in properties:
            entries.append((entry_id, properties["label"].replace("&", "")))
        for child in children:
            walk(child)

    walk(layout)
    return entries


def describe(connection, watcher):
    """The panel as the user sees it: each item's title and its menu's entries."""
    shown = []
    for service, path in watcher.registered():
        try:
            properties = item_properties(connection, service, path)
            labels = [label for _id, label in menu_entries(connection, service, properties.get("Menu", "/"))]
            shown.append("%s%s title=%r menu=%r" % (service, path, properties.get("Title"), labels))
        except GLib.Error as error:
            shown.append("%s%s (%s)" % (service, path, error.message))
    return "; ".join(shown) if shown else "no item"


def wait_for(get, seconds):
    deadline = time.monotonic() + seconds
    while True:
        found = get()
        if found or time.monotonic() >= deadline:
            return found
        time.sleep(0.2)


def list_items(connection, watcher, seconds):
    if not wait_for(watcher.registered, seconds):
        raise RuntimeError("no item was registered")
    return describe(connection, watcher)


def click(connection, watcher, title, label, seconds):
    def entry():
        for service, path in watcher.registered():
            try:
                properties = item_properties(connection, service, path)
                if properties.get("Title") != title:
                    continue
                menu = properties.get("Menu", "/")
                for entry_id, entry_label in menu_entries(connection, service, menu):
                    if entry_label == label:
                        return service, menu, entry_id
            except GLib.Error:
                continue  # an item that went away while we looked
        return None

    found = wait_for(entry, seconds)
    if not found:
        raise RuntimeError("no entry %r in the menu of an item %r: %s" % (label, title, describe(connection, watcher)))
    service, menu, entry_id = found
    call(connection, service, menu, MENU, "Event",
         GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("s", ""), 0)), "()")
    return "%s%s %d" % (service, menu, entry_id)


def commands(connection, watcher, loop):
    try:
        for line in sys.stdin:
            words = line.strip().split(" ", 1)
            try:
                if words[0] == "items":
                    print("ok " + list_items(connection, watcher, float(words[1])), flush=True)
                elif words[0] == "click":
                    target, seconds = words[1].rsplit(" ", 1)
                    title, label = target.split("|", 1)
                    print("ok " + click(connection, watcher, title, label, float(seconds)), flush=True)
                else:
                    raise RuntimeError("no such command: " + words[0])
            except Exception as error:  # told to the test, which fails with it
                print("error %s" % error, flush=True)
    finally:
        GLib.idle_add(loop.quit)


def serve():
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(connection)
    loop = GLib.MainLoop()

    def acquired(_connection, _name):
        print("ready", flush=True)
        threading.Thread(target=commands, args=(connection, watcher, loop), daemon=True).start()

    def lost(_connection, _name):
        print("error the watcher's name is taken", flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(connection, WATCHER, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    loop.run()
    return 0


def main(arguments):
    if arguments == ["serve"]:
        return serve()
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
