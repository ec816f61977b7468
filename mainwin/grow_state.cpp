// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/grow_state.h"

#include <algorithm>
#include <limits>

namespace mojikoro::mainwin {

namespace {

// The saved size is a 16-bit value; a window wider than 32767 twips (about 2180 pixels at
// 96 dpi) keeps the largest size that fits instead of wrapping round to a negative one.
std::int16_t ToSaved(int twips) {
    return static_cast<std::int16_t>(
        std::clamp<int>(twips, 0, std::numeric_limits<std::int16_t>::max()));
}

bool Fits(const GrowTarget& window) {
    const int height = window.TextBoxHeight();
    const int lineHeight = window.LineHeight();
    // One line more than the box shows decides it.
    const int enough = std::max(VisibleLines(height, lineHeight), 0) + 1;
    return TextFits(window.TextLineCount(enough), height, lineHeight);
}

}  // namespace

TwipSize GrownSize(TwipSize current, TwipSize screen, int displayLines, int lineHeight,
                   int frameAllowance) {
    const int lines = std::min(displayLines, kGrowLineCap);
    const int wanted = std::min(lines * lineHeight + frameAllowance, screen.height);
    return {screen.width / 2, std::max(wanted, current.height)};
}

void GrowWindow(GrowTarget& window, std::int16_t& savedWidth, std::int16_t& savedHeight) {
    if (Fits(window)) {
        return;
    }
    const TwipSize before = window.OuterSize();
    savedWidth = ToSaved(before.width);
    savedHeight = ToSaved(before.height);
    // The width first: the line count that sets the height is the one at the new width.
    window.SetOuterWidth(window.ScreenSize().width / 2);
    const TwipSize grown =
        GrownSize(window.OuterSize(), window.ScreenSize(), window.TextLineCount(kGrowLineCap),
                  window.LineHeight(), window.FrameAllowance());
    if (grown.height > window.OuterSize().height) {
        window.SetOuterHeight(grown.height);
    }
    PlaceWindow(window.CheckedCorner(), window);
}

void ShrinkWindow(GrowTarget& window, std::int16_t savedWidth, std::int16_t savedHeight) {
    if (savedWidth != 0 || savedHeight != 0) {
        window.SetOuterWidth(savedWidth);
        window.SetOuterHeight(savedHeight);
    }
    PlaceWindow(window.CheckedCorner(), window);
}

void GrowState::UpdateGrowState(GrowTarget& window, bool autoGrow) {
    if (Fits(window)) {
        visible_ = false;
    } else if (autoGrow) {
        shrink_ = true;
        visible_ = true;
        GrowWindow(window, savedWidth_, savedHeight_);
    } else {
        visible_ = true;
    }
    window.ResetMousePointer();
}

void GrowState::TextArrived(GrowTarget& window, bool autoGrow) {
    if (shrink_ && Fits(window)) {
        ShrinkWindow(window, savedWidth_, savedHeight_);
        shrink_ = false;
        visible_ = false;
        // Fitting only the grown size: the user's grow stands.
        if (!Fits(window)) {
            GrowWindow(window, savedWidth_, savedHeight_);
            shrink_ = true;
            visible_ = true;
        }
        window.ResetMousePointer();
        return;
    }
    UpdateGrowState(window, autoGrow);
}

void GrowState::GrowShrink(GrowTarget& window) {
    if (!shrink_) {
        GrowWindow(window, savedWidth_, savedHeight_);
        shrink_ = true;
    } else {
        ShrinkWindow(window, savedWidth_, savedHeight_);
        shrink_ = false;
        visible_ = false;
    }
}

void GrowState::WindowCleared(GrowTarget& window) {
    if (!visible_) {
        return;
    }
    if (shrink_) {
        GrowShrink(window);
    } else {
        visible_ = false;
    }
}

void GrowState::TextRestored(GrowTarget& window, bool autoGrow) {
    if (visible_ && shrink_) {
        GrowShrink(window);
    }
    UpdateGrowState(window, autoGrow);
}

}  // namespace mojikoro::mainwin
