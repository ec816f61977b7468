// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/hotkey_char_filter.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "hotkeylib/hotkey_message.h"

namespace mojikoro::options {

std::unique_ptr<HotkeyCharFilter> HotkeyCharFilter::Install(QWidget* window, QWidget* focusTarget,
                                                            CharHandler onChar) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return nullptr;
    // Platforms other than xcb (offscreen) may offer the interface with no connection.
    xcb_connection_t* c = x11->connection();
    if (c == nullptr || xcb_connection_has_error(c) != 0) return nullptr;
    const char* name = hotkeylib::HotkeyMessageAtom;
    // The 0 makes the server create the atom when it does not exist yet, so the filter can be
    // installed before any message was sent.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (r == nullptr) return nullptr;
    const std::uint32_t atom = r->atom;
    std::free(r);
    auto filter = std::make_unique<HotkeyCharFilter>(window, focusTarget, std::move(onChar), atom);
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    // Set only here, so the destructor leaves the application's filter list alone for an object
    // built directly through the constructor.
    filter->installed_ = true;
    return filter;
}

HotkeyCharFilter::HotkeyCharFilter(QWidget* window, QWidget* focusTarget, CharHandler onChar,
                                   std::uint32_t messageType)
    : window_(window),
      focusTarget_(focusTarget),
      onChar_(std::move(onChar)),
      messageType_(messageType) {
    window->installEventFilter(this);
}

HotkeyCharFilter::~HotkeyCharFilter() {
    if (installed_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HotkeyCharFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || window_ == nullptr) return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
    if (cm->type != messageType_ || cm->format != 32 ||
        cm->window != static_cast<std::uint32_t>(window_->winId()))
        return false;
    Request(cm->data.data32[0]);
    return true;
}

void HotkeyCharFilter::Press(int character) {
    Request(static_cast<std::uint32_t>(hotkeylib::FocusRequest));
    if (character != 0) Request(static_cast<std::uint32_t>(character));
}

void HotkeyCharFilter::Request(std::uint32_t character) {
    if (character == static_cast<std::uint32_t>(hotkeylib::FocusRequest))
        focusWanted_ = true;
    else if (character == 9 || character == 14)
        characters_.push_back(static_cast<int>(character));
    if (window_ != nullptr && window_->isActiveWindow())
        QMetaObject::invokeMethod(this, &HotkeyCharFilter::Apply, Qt::QueuedConnection);
}

bool HotkeyCharFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &HotkeyCharFilter::Apply, Qt::QueuedConnection);
    return false;
}

void HotkeyCharFilter::Apply() {
    // Several calls may be queued for the same requests; the first serves them all and the others
    // end here.
    if (!focusWanted_ && characters_.empty()) return;
    if (focusTarget_ != nullptr) focusTarget_->setFocus(Qt::OtherFocusReason);
    focusWanted_ = false;
    // Moved out first: if a handler runs an event loop, new messages go into the member and not
    // into the vector being walked.
    const std::vector<int> characters = std::move(characters_);
    characters_.clear();
    for (int c : characters) onChar_(c);
}

}  // namespace mojikoro::options
