#pragma once
// What the main window asks of the Other Options dialog, which is built on top of it and
// plugs in here; until it does, every answer is "off" and every call does nothing.

namespace mojikoro::mainwin {

class OptionsLink {
public:
    virtual ~OptionsLink() = default;
    // The check box chkHotkeys (the system-wide hotkey is on).
    virtual bool HotkeyOn() const { return false; }
    // SetHotkeys(0, 0): releases the system-wide hotkey.
    virtual void ReleaseHotkey() {}
    // The check box chkAutogrow.
    virtual bool AutoGrow() const { return false; }
    // The check box chkAutoFEPoff.
    virtual bool AutoFepOff() const { return false; }
};

}  // namespace mojikoro::mainwin
