// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// frmOptions, "Other Options": turning the input method off after a lookup, growing the
// main window, the system-wide hotkey, the dictionary threshold and the maximum of hits.
// Loaded hidden by the main window at start-up (Load), shown modeless by "&Other...",
// hidden again by OK; the main window reads the check boxes live.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lookup/lookup_state.h"
#include "options/hotkey_library.h"
#include "options/portal_hotkey.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/settings_schema.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mojikoro::options {

// What the dialog needs from the main window.
struct OptionsContext {
    std::string programDir;  // ends in "/"
    platform::SettingsAccess& settings;
    lookup::LookupState& lookup;  // DictThreshold and MaxHits
    // The X window id of Text1's top-level window, asked for at each registration.
    std::function<std::uint32_t()> text1Window;
    bool clrtextJVisible;
    HotkeyLibrary& hotkeys;
    platform::MessageService& messages;
    // On a Wayland session the hotkey is also bound as the desktop's global shortcut where
    // the desktop offers the portal for it (PortalHotkey); a press of it does what the X11
    // hotkey does: the window forward, then the character 9 (I), 14 (N) or none (0).
    std::function<void(int character)> portalPress = {};
};

class frmOptions final : public QDialog {
    Q_OBJECT
  public:
    explicit frmOptions(OptionsContext context, QWidget* parent = nullptr);

    // The form's loading: position, the boxes from the lookup state and the settings file,
    // and the hotkey registered. Run once, by the main window's start-up.
    void Load();

    // The check boxes, read live by the main window.
    bool AutoFepOff() const;
    bool AutoGrow() const;

    // Releases the hotkey when one is registered (whatever the check box says now), without
    // loading the library when none is: at the main window's shutdown, and at OK with the
    // hotkey turned off.
    void ReleaseHotkeyAtShutdown();

    void LoadOptions();
    void SaveOptions();
    void RegisterHotkey();

    QCheckBox* chkFEPoff;
    QCheckBox* chkAutogrow;
    QLabel* Label1;
    QLineEdit* txtDictsize;
    QPushButton* cmdOK;
    QCheckBox* chkHotkeys;
    QLabel* Label2;
    QLineEdit* txtMaxhits;
    QLineEdit* txtHotkey;

  protected:
    // Esc and the window's close button: hidden without storing anything, the boxes set
    // back to what OK stored last (OK is the only way to store).
    void reject() override;

  private:
    void createControls();
    void ClickOK();
    void ClickHotkeys();
    void SetHotkeyText(const QString& text);
    // The two number boxes from the lookup state (what OK stored).
    void ShowStoredNumbers();
    std::string IniPath() const { return platform::ini::SettingsPath(context_.programDir); }

    OptionsContext context_;
    bool registeredInRun_ = false;
    std::unique_ptr<PortalHotkey> portal_;
};

}  // namespace mojikoro::options
