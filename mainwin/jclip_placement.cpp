// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's corner, always-on-top state and the Grow/Shrink item, over the placement and
// grow-state logic.

#include <QAction>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cmath>

#include "mainwin/jclip.h"
#include "mainwin/soft_breaks.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/translation.h"
#include "platform/qt/twips.h"
#include "platform/qt/window_stacking.h"

namespace mojikoro::mainwin {
namespace {

class JClipFrame final : public GrowTarget {
  public:
    JClipFrame(JClip& window, int checkedCorner) : window_(window), corner_(checkedCorner) {}
    TwipSize OuterSize() const override { return window_.OuterTwips(); }
    TwipSize ShownSize() const override { return window_.ShownOuterTwips(); }
    TwipSize ScreenSize() const override { return window_.ScreenTwips(); }
    void MoveTo(TwipPoint topLeft) override { window_.MoveToTwips(topLeft); }
    void SetOuterWidth(int width) override { window_.SetOuterWidthTwips(width); }
    void SetOuterHeight(int height) override { window_.SetOuterHeightTwips(height); }
    int CheckedCorner() const override { return corner_; }
    int TextLineCount(int atMost) const override {
        return DisplayLineCount(*window_.Text1, atMost);
    }
    int TextBoxHeight() const override {
        return platform::qt::PixelsToTwips(window_.Text1->height(),
                                           platform::qt::DpiOf(&window_).y);
    }
    // The real line height of Text1's font (the design font's 195 twips holds for the
    // original's 9.75-point System font only).
    int LineHeight() const override {
        const int pixels = QFontMetrics(window_.Text1->font()).lineSpacing();
        return std::max(1, platform::qt::PixelsToTwips(pixels, platform::qt::DpiOf(&window_).y));
    }
    void ResetMousePointer() override { platform::qt::SetDefaultPointer(); }
    // Everything of the outer height but the room for lines: the window manager's frame, the
    // menu bar and the text box's own border and margins, as they are here. The box scrolls
    // unless its lines leave a pixel free, hence the one pixel more.
    int FrameAllowance() const override {
        const QPlainTextEdit& box = *window_.Text1;
        const int margins = 2 * static_cast<int>(std::ceil(box.document()->documentMargin())) + 1;
        const int pixels = window_.frameGeometry().height() - box.viewport()->height() + margins;
        return platform::qt::PixelsToTwips(pixels, platform::qt::DpiOf(&window_).y);
    }

  private:
    JClip& window_;
    int corner_;
};

}  // namespace

std::unique_ptr<GrowTarget> JClip::Frame() {
    int corner = 0;
    for (int n = 1; n <= Windpost.kCount; ++n) {
        if (Windpost[n]->isChecked()) corner = n;
    }
    return std::make_unique<JClipFrame>(*this, corner);
}

void JClip::CornerCommand(int corner) {
    for (int n = 1; n <= Windpost.kCount; ++n) Windpost[n]->setChecked(n == corner);
    PlaceWindow(corner, *Frame());
}

void JClip::MakeTopmost() { platform::qt::SetStaysAbove(*this, true); }
void JClip::MakeNotTopmost() { platform::qt::SetStaysAbove(*this, false); }
void JClip::ReassertTopmost() {
    if (Ontop->isChecked()) MakeTopmost();
}

void JClip::ToggleOntop() {
    // The action has already flipped its check mark.
    if (Ontop->isChecked()) {
        MakeTopmost();
    } else {
        MakeNotTopmost();
    }
}

void JClip::MirrorGrowState() {
    Growshrink->setText(platform::qt::TranslatedCaption(*this, grow_.Caption().data()));
    if (Growshrink->isVisible() == grow_.Visible()) return;
    Growshrink->setVisible(grow_.Visible());
    // The width needed by the menu bar changes with it; the window stays in its corner.
    ApplyOuterSize();
    const std::unique_ptr<GrowTarget> frame = Frame();
    PlaceWindow(frame->CheckedCorner(), *frame);
}

void JClip::UpdateGrowState() {
    grow_.UpdateGrowState(*Frame(), options_->AutoGrow());
    MirrorGrowState();
}

void JClip::GrowShrinkCommand() {
    grow_.GrowShrink(*Frame());
    MirrorGrowState();
}

}  // namespace mojikoro::mainwin
