// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeylib/fcitx5_state.h"

#include <dbus/dbus.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace mojikoro::hotkeylib {
namespace {

// A bus that missed a time limit is not asked again for this long.
constexpr auto kRest = std::chrono::seconds(5);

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

// libdbus waits for the bus's side of the authentication with no time limit (the limit of a
// call starts only after it): this shuts the connection's socket down when the step it
// guards is not over in time, which ends the wait with an error.
class StepLimit {
  public:
    StepLimit(int fd, std::chrono::milliseconds limit)
        : thread_([this, fd, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return over_; })) shutdown(fd, SHUT_RDWR);
          }) {}
    ~StepLimit() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    StepLimit(const StepLimit&) = delete;
    StepLimit& operator=(const StepLimit&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread thread_;  // last: it uses the members above
};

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

void Fcitx5State::Rest() {
    if (conn_ != nullptr) {
        dbus_connection_close(conn_);
        dbus_connection_unref(conn_);
        conn_ = nullptr;
    }
    nextTry_ = std::chrono::steady_clock::now() + kRest;
}

bool Fcitx5State::Connect() {
    if (conn_ != nullptr) {
        if (dbus_connection_get_is_connected(conn_)) return true;
        Rest();
    }
    if (std::chrono::steady_clock::now() < nextTry_) return false;
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        Rest();
        return false;
    }
    ErrorGuard e;
    // Opening only connects the socket; the authentication and Hello happen in the call
    // below, within the step limit (dbus_bus_register would wait as long as a stopped bus
    // stays stopped).
    conn_ = dbus_connection_open_private(address.c_str(), &e.err);
    if (conn_ == nullptr) {
        Rest();
        return false;
    }
    dbus_connection_set_exit_on_disconnect(conn_, FALSE);
    int fd = -1;
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    DBusMessage* reply = nullptr;
    if (hello != nullptr && dbus_connection_get_socket(conn_, &fd)) {
        const StepLimit limit(fd, std::chrono::milliseconds(timeoutMs_));
        reply = dbus_connection_send_with_reply_and_block(conn_, hello, timeoutMs_, &e.err);
    }
    if (hello != nullptr) dbus_message_unref(hello);
    const char* name = nullptr;
    const bool named = reply != nullptr && dbus_message_get_args(reply, &e.err, DBUS_TYPE_STRING,
                                                                 &name, DBUS_TYPE_INVALID);
    if (named) dbus_bus_set_unique_name(conn_, name);
    if (reply != nullptr) dbus_message_unref(reply);
    if (!named) {
        Rest();
        return false;
    }
    return true;
}

bool Fcitx5State::IsActive() {
    if (!Connect()) return false;
    DBusMessage* call = dbus_message_new_method_call("org.fcitx.Fcitx5", "/controller",
                                                     "org.fcitx.Fcitx.Controller1", "State");
    if (call == nullptr) return false;
    dbus_message_set_auto_start(call, FALSE);
    ErrorGuard e;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, call, timeoutMs_, &e.err);
    dbus_message_unref(call);
    if (reply == nullptr) {
        // No fcitx5 is a quick answer of the bus; no answer at all is a bus to rest.
        if (dbus_error_has_name(&e.err, DBUS_ERROR_NO_REPLY) ||
            dbus_error_has_name(&e.err, DBUS_ERROR_TIMEOUT) ||
            dbus_error_has_name(&e.err, DBUS_ERROR_DISCONNECTED))
            Rest();
        return false;
    }
    dbus_int32_t state = 0;
    const bool ok =
        dbus_message_get_args(reply, &e.err, DBUS_TYPE_INT32, &state, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    return ok && state == 2;
}

}  // namespace mojikoro::hotkeylib
