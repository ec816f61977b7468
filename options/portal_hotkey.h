// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotkey as a desktop's global shortcut, through the GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), for a Wayland session: there the X server sees
// keys only while an X11 window has the focus, so the X11 hotkey alone works only then. The
// portal's desktop binds the shortcut and reports each press (Activated) wherever the focus
// is. Every call is asynchronous; a desktop without the portal (GNOME 43) answers with an
// error, and nothing more happens.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace mojikoro::options {

class PortalHotkey final : public QObject {
    Q_OBJECT
  public:
    // onPress: called on the GUI thread at each press of the bound shortcut.
    PortalHotkey(QDBusConnection bus, std::function<void()> onPress, QObject* parent = nullptr);
    ~PortalHotkey() override;

    // Whether this is a Wayland session (XDG_SESSION_TYPE or WAYLAND_DISPLAY says so).
    static bool WaylandSession();

    // Binds Ctrl+letter (A-Z, 0-9) in a new session, replacing an earlier one.
    void Bind(char letter);
    // Gives the shortcut back (closes the session).
    void Release();

    // The trigger the desktop reported bound (empty until it has answered).
    QString BoundTrigger() const { return boundTrigger_; }

  private slots:
    void SessionCreated(uint response, const QVariantMap& results);
    void ShortcutsBound(uint response, const QVariantMap& results);
    void Activated(const QDBusMessage& message);

  private:
    QString RequestPath(const QString& token) const;
    QString NextToken();

    QDBusConnection bus_;
    std::function<void()> onPress_;
    char letter_ = 0;
    QString session_;  // the session's object path once created
    QString boundTrigger_;
    unsigned tokens_ = 0;
};

}  // namespace mojikoro::options
