/*
 * Keeps one private bus connection, opened by the first IsActive() and reused by later ones;
 * Connect() replaces it once it has dropped. Each query is a blocking call bounded by the timeout.
 * conn_ has no lock here, so calls on one object must not overlap.
 */
#include "hotkeylib/fcitx5_state.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace mojikoro::hotkeylib {
namespace {

// The session bus address without libdbus's fallback of launching a new bus.
std::string SessionBusAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a != nullptr && *a != '\0')
        return a;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return {};
    std::string path = std::string(runtime) + "/bus";
    struct stat st {};
    // A missing path or one that is no socket gives an empty address, which Connect() takes as no
    // bus.
    if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return "unix:path=" + path;
}

struct ErrorGuard {
    DBusError err;
    ErrorGuard() { dbus_error_init(&err); }
    ~ErrorGuard() { dbus_error_free(&err); }
};

}  // namespace

Fcitx5State::Fcitx5State(std::chrono::milliseconds timeout)
    : timeoutMs_(static_cast<int>(timeout.count())) {}

Fcitx5State::~Fcitx5State() {
    if (conn_ != nullptr) {
        // libdbus requires a private connection to be closed before its last reference goes.
        dbus_connection_close(conn_);
        dbus_connection_unref(conn_);
    }
}

bool Fcitx5State::Connect() {
    if (conn_ != nullptr) {
        if (dbus_connection_get_is_connected(conn_)) return true;
        dbus_connection_unref(conn_);
        conn_ = nullptr;
    }
    const std::string address = SessionBusAddress();
    if (address.empty()) return false;
    ErrorGuard e;
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &e.err);
    if (c == nullptr) return false;
    // If this were on, losing the bus would end the whole process that loaded the library.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    if (!dbus_bus_register(c, &e.err)) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return false;
    }
    // Stored only once registered, so a failed attempt leaves conn_ null and the next query tries
    // again.
    conn_ = c;
    return true;
}

bool Fcitx5State::IsActive() {
    if (!Connect()) return false;
    DBusMessage* call = dbus_message_new_method_call("org.fcitx.Fcitx5", "/controller",
                                                     "org.fcitx.Fcitx.Controller1", "State");
    if (call == nullptr) return false;
    // Without this the bus could launch the service just to answer.
    dbus_message_set_auto_start(call, FALSE);
    ErrorGuard e;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, call, timeoutMs_, &e.err);
    dbus_message_unref(call);
    if (reply == nullptr) return false;
    dbus_int32_t state = 0;
    const bool ok =
        dbus_message_get_args(reply, &e.err, DBUS_TYPE_INT32, &state, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    return ok && state == 2;
}

}  // namespace mojikoro::hotkeylib
