// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window asks of the Other Options dialog, which is built on top of it. Until
// start-up has loaded the dialog (or a test linked its own), every answer is "off" and every
// call does nothing.

namespace mojikoro::mainwin {

class OptionsLink {
  public:
    virtual ~OptionsLink() = default;
    // The first step of SavePreferences, always called: SetHotkeys(0, 0) when a hotkey was
    // registered in this run, whatever the check box says now; the dialog keeps that record,
    // so the library is not loaded when nothing was registered.
    virtual void ReleaseHotkey() {}
    // The check box chkAutogrow.
    virtual bool AutoGrow() const { return false; }
    // The check box chkFEPoff.
    virtual bool AutoFepOff() const { return false; }
};

}  // namespace mojikoro::mainwin
