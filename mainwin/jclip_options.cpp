// SPDX-License-Identifier: GPL-3.0-or-later
// JClip and the Other Options dialog: loaded hidden at start-up (which registers the
// hotkey), shown by "&Other...", read live for AutoGrow and AutoFepOff, and the hotkey's
// typed characters.

#include <QAction>

#include "lookup/dialogs/dialog_context.h"
#include "mainwin/jclip.h"
#include "options/frm_options.h"
#include "options/hotkey_char_filter.h"
#include "options/hotkey_library.h"
#include "platform/qt/form_layout.h"

namespace mojikoro::mainwin {
namespace {

class FrmOptionsLink final : public OptionsLink {
  public:
    explicit FrmOptionsLink(options::frmOptions& dialog) : dialog_(dialog) {}
    void ReleaseHotkey() override { dialog_.ReleaseHotkeyAtShutdown(); }
    bool AutoGrow() const override { return dialog_.AutoGrow(); }
    bool AutoFepOff() const override { return dialog_.AutoFepOff(); }

  private:
    options::frmOptions& dialog_;
};

}  // namespace

JClip::~JClip() {
    // The clipboard may outlive the window.
    services_.clipboard.SetChangeHandler({});
    // The dialog and the filter use the library and the window: they go first.
    hotkeyChars_.reset();
    delete frmOptions_;
}

void JClip::SetHotkeyLibraryForTest(std::unique_ptr<options::HotkeyLibrary> library) {
    hotkeyLibrary_ = std::move(library);
}

void JClip::LoadOptionsDialog() {
    if (!hotkeyLibrary_) {
        hotkeyLibrary_ = std::make_unique<options::DlopenHotkeyLibrary>(services_.messages);
    }
    frmOptions_ = new options::frmOptions(
        options::OptionsContext{
            state_.ProgramDir, settings_, lookup_,
            [this] { return static_cast<std::uint32_t>(Text1->window()->winId()); },
            ClrtextJ->isVisible(), *hotkeyLibrary_, services_.messages,
            [this](int character) { PortalHotkeyPressed(character); }},
        this);
    frmOptions_->Load();
    if (options_ == &noOptions_) {
        optionsLink_ = std::make_unique<FrmOptionsLink>(*frmOptions_);
        options_ = optionsLink_.get();
    }
    // The library's message comes over the X connection; without one nothing is installed.
    hotkeyChars_ = options::HotkeyCharFilter::Install(
        this, Text1, [this](int character) { Text1Character(character); });
}

void JClip::OtherOptionsCommand() {
    if (frmOptions_ != nullptr) platform::qt::ShowModeless(*frmOptions_);
}

void JClip::PortalHotkeyPressed(int character) {
    // What the X11 hotkey's library does: the window forward, then the character once it is
    // active.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    platform::qt::ShowModeless(*this);
    if (hotkeyChars_ == nullptr) {
        Text1->setFocus(Qt::OtherFocusReason);
        if (character != 0) Text1Character(character);
        return;
    }
    hotkeyChars_->Press(character);
}

void JClip::Text1Character(int character) {
    if (character == 9) Clrtext->trigger();
    if (character == 14) ClrtextJ->trigger();
}

}  // namespace mojikoro::mainwin
