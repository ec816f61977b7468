// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window sits: the four screen corners and the fit test of its text box.
// Every size and position here is in twips (1/1440 inch); the window adapter converts at
// the widget edge.

#include <optional>

namespace mojikoro::mainwin {

struct TwipSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipSize&, const TwipSize&) = default;
};

struct TwipPoint {
    int left = 0;
    int top = 0;
    friend bool operator==(const TwipPoint&, const TwipPoint&) = default;
};

// Corner numbers as the items of the Position submenu number them.
enum Corner : int { BottomRight = 1, TopRight = 2, BottomLeft = 3, TopLeft = 4 };

// The design font's line height: 9.75 points.
inline constexpr int kDesignLineHeight = 195;

// The window's outer rectangle and the screen it sits on, as the placement code needs them.
class WindowFrame {
  public:
    virtual ~WindowFrame() = default;
    virtual TwipSize OuterSize() const = 0;
    // The outer size the window really has on the screen: larger than OuterSize when the
    // window cannot be made as small as asked (its menu bar and text box need more).
    virtual TwipSize ShownSize() const { return OuterSize(); }
    virtual TwipSize ScreenSize() const = 0;
    // Moves the outer frame's top-left corner; the size stays.
    virtual void MoveTo(TwipPoint topLeft) = 0;
    // Resizes the outer frame; the text box follows and wraps its text anew at once.
    virtual void SetOuterWidth(int width) = 0;
    virtual void SetOuterHeight(int height) = 0;
};

// The outer top-left for a corner 1..4; nothing for any other number. A screen smaller than
// the window gives negative edges, which the window takes as they are.
std::optional<TwipPoint> CornerPosition(int corner, TwipSize window, TwipSize screen);

// Moves the window, at its shown size, into the corner without changing its size; other
// numbers do nothing.
void PlaceWindow(int corner, WindowFrame& window);

// Whole lines a text box of this height shows: (height - 100) / lineHeight rounded to the
// nearest whole number, halves to the even one. lineHeight must be positive.
int VisibleLines(int textBoxHeight, int lineHeight = kDesignLineHeight);

// True when every display line of the text box is visible.
bool TextFits(int displayLines, int textBoxHeight, int lineHeight = kDesignLineHeight);

}  // namespace mojikoro::mainwin
