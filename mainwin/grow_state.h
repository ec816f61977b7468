// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Grow/Shrink menu item and the window growing behind it: the item's visibility and
// caption, the size saved before the last grow, and every event that changes them.
// Sizes are twips.

#include <cstdint>
#include <string_view>

#include "mainwin/placement.h"

namespace mojikoro::mainwin {

inline constexpr std::string_view kGrowCaption = "&Grow";
inline constexpr std::string_view kShrinkCaption = "Shrin&k";

// The design's allowance for caption, menu bar and borders; the real window measures its own.
inline constexpr int kDesignFrameAllowance = 800;

// What growing needs of the main window beyond its frame.
class GrowTarget : public WindowFrame {
  public:
    // The checked item of the Position submenu (1..4).
    virtual int CheckedCorner() const = 0;
    // Display lines of the text box at its current width (an empty box has one), counted
    // up to atMost: a count of atMost means that many or more.
    virtual int TextLineCount(int atMost) const = 0;
    virtual int TextBoxHeight() const = 0;
    // The line height of the text box's font.
    virtual int LineHeight() const = 0;
    // Puts the mouse pointer back to the default (a lookup may have left it busy).
    virtual void ResetMousePointer() = 0;
    // The outer height that is not the text box's lines: caption, menu bar and borders.
    virtual int FrameAllowance() const { return kDesignFrameAllowance; }
};

// Growing makes room for at most this many display lines.
inline constexpr int kGrowLineCap = 100;

// Half the screen wide; high enough for the lines (at most 100) plus the frame allowance, but
// never higher than the screen and never lower than the window already is.
TwipSize GrownSize(TwipSize current, TwipSize screen, int displayLines, int lineHeight,
                   int frameAllowance = kDesignFrameAllowance);

// Grows the window unless its text already fits, saving the size it had first.
void GrowWindow(GrowTarget& window, std::int16_t& savedWidth, std::int16_t& savedHeight);

// Back to the saved size, then into the checked corner. With nothing saved yet (both 0) the
// size is left alone.
void ShrinkWindow(GrowTarget& window, std::int16_t savedWidth, std::int16_t savedHeight);

// The grow state of the main window. The adapter mirrors Visible() and Caption() onto the
// Growshrink action after each call.
class GrowState final {
  public:
    bool Visible() const { return visible_; }
    std::string_view Caption() const { return shrink_ ? kShrinkCaption : kGrowCaption; }
    TwipSize SavedSizeForTest() const { return {savedWidth_, savedHeight_}; }

    // After a text arrives or is restored, or after a lookup: hide the item when the text
    // fits; otherwise show it, growing at once when AutoGrow is on.
    void UpdateGrowState(GrowTarget& window, bool autoGrow);
    // After a clipboard text arrives: a grown window whose new text fits the size it had
    // before growing goes back to that size (else the Shrink item would be gone and the
    // window left large); any other text is the ordinary update.
    void TextArrived(GrowTarget& window, bool autoGrow);
    // Click of the Grow/Shrink item.
    void GrowShrink(GrowTarget& window);
    // Input, Nyuuryoku and the double click empty the window: a grown window shrinks back,
    // and the item goes away.
    void WindowCleared(GrowTarget& window);
    // A history entry or stored string put into the window: shrink a grown window first,
    // then the ordinary update.
    void TextRestored(GrowTarget& window, bool autoGrow);

  private:
    bool visible_ = false;
    bool shrink_ = false;
    std::int16_t savedWidth_ = 0;
    std::int16_t savedHeight_ = 0;
};

}  // namespace mojikoro::mainwin
