// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the buses the input-method control talks over, without Qt: the session bus's and
// IBus's addresses, whether a bus answers at all (a bus that accepts a connection and then
// says nothing would hold a caller for as long as it likes), and which IBus engines are the
// Japanese one and the keyboard layout's.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mojikoro::platform {

// The first Unix socket of a D-Bus address list ("unix:path=..." or "unix:abstract=...",
// more addresses after ';'); empty when it names none.
struct UnixBusSocket {
    std::string name;
    bool abstract = false;
};
std::optional<UnixBusSocket> FirstUnixSocket(std::string_view addresses);

// Whether the D-Bus server at the address begins a connection within the limit: it accepts
// the connection and answers the first step of authentication (AUTH EXTERNAL) with OK. An
// address with no Unix socket is not tried: true.
bool BusAnswers(std::string_view addresses, std::chrono::milliseconds limit);

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the bus in $XDG_RUNTIME_DIR
// when it is there; empty when there is none.
std::string SessionBusAddress();

// What decides where IBus's bus is, as IBus itself and Qt's IBus plug-in find it.
struct IbusEnvironment {
    std::string ibusAddress;     // $IBUS_ADDRESS
    std::string configHome;      // $XDG_CONFIG_HOME, else ~/.config
    std::string machineId;       // the D-Bus machine id
    std::string display;         // $DISPLAY
    std::string waylandDisplay;  // $WAYLAND_DISPLAY
};
IbusEnvironment CurrentIbusEnvironment();

// The files ibus-daemon writes its address into, most likely first: the Wayland display's
// (an ibus-daemon of a Wayland session names it so), then the X display's
// (~/.config/ibus/bus/<machine-id>-<host or unix>-<display number>).
std::vector<std::string> IbusAddressFiles(const IbusEnvironment& env);

// The IBUS_ADDRESS= line of such a file; empty when it has none.
std::string IbusAddressInFile(std::string_view contents);

// $IBUS_ADDRESS, else the address in the first of the files that holds one.
std::string IbusAddress(const IbusEnvironment& env);

// The strings of a GVariant as gsettings prints it: every quoted string in order, so
// "['xkb:us::eng', 'anthy']" gives both names and "[('xkb', 'us'), ('ibus', 'anthy')]" the
// four parts of the two pairs.
std::vector<std::string> GVariantStrings(std::string_view text);

// The two engines Input and Nyuuryoku switch between.
struct IbusEngines {
    std::string japanese;  // e.g. anthy, mozc-jp
    std::string layout;    // e.g. xkb:us::eng; a prefix such as "xkb:us::" from GNOME's list
};

// From IBus's preload-engines: the first Japanese engine (or else the first that is not a
// keyboard layout) and the first keyboard layout. Empty parts when the list has none.
IbusEngines EnginesFromPreload(const std::vector<std::string>& names);

// From GNOME's input sources (the pairs of org.gnome.desktop.input-sources' sources, flat as
// GVariantStrings gives them): the first "ibus" source's engine, and the first "xkb" source
// as the prefix of IBus's engine for that layout ("xkb:us::", "xkb:de:nodeadkeys:").
IbusEngines EnginesFromGnomeSources(const std::vector<std::string>& flatPairs);

// The engine that a layout prefix stands for among IBus's engine names; a full name stands
// for itself. Empty when none matches.
std::string ResolveLayoutEngine(const std::string& layout, const std::vector<std::string>& names);

}  // namespace mojikoro::platform
