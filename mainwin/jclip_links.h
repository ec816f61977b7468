#pragma once
// What the main window asks of the Other Options dialog, which is built on top of it and
// plugs in here; until it does, every answer is "off" and every call does nothing.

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
    // The check box chkAutoFEPoff.
    virtual bool AutoFepOff() const { return false; }
};

}  // namespace mojikoro::mainwin
