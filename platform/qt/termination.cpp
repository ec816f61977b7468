// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <utility>

namespace mojikoro::platform::qt {
namespace {

// Global because a signal handler gets no context pointer.
std::array<int, 2> g_pipe = {-1, -1};
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnTerminationSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing else is async-signal-safe here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

TerminationNotifier::TerminationNotifier(QObject* parent) : QObject(parent) {
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and the drain loop stops
    // when it is empty. On failure notifier_ stays null and no handler is installed.
    if (::pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        int last = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) last = byte;
        // Signals that pile up merge: bytes 2 and 15 waiting together emit once, with 15.
        if (last != 0) emit terminationRequested(last);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

void EndRequests::Request() {
    if (starting_) {
        if (!std::exchange(requested_, true)) emit interruptStartup();
        return;
    }
    End();
}

bool EndRequests::StartupDone() {
    starting_ = false;
    if (requested_) End();
    return ended_;
}

void EndRequests::End() {
    if (std::exchange(ended_, true)) return;
    emit endNow();
}

TerminationNotifier::~TerminationNotifier() {
    if (notifier_ == nullptr) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Default actions come back before the pipe closes, so a later signal does not write to a
    // closed descriptor.
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe = {-1, -1};
}

}  // namespace mojikoro::platform::qt
