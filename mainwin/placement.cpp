// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/placement.h"

namespace mojikoro::mainwin {

namespace {

// The text box's border takes this much of its height before lines are counted.
constexpr int kTextBoxBorderAllowance = 100;

// Floor division and remainder, so that a box lower than its border still rounds the
// ordinary way.
int RoundHalfEvenQuotient(int numerator, int denominator) {
    int quotient = numerator / denominator;
    int remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const int twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

}  // namespace

std::optional<TwipPoint> CornerPosition(int corner, TwipSize window, TwipSize screen) {
    const int right = screen.width - window.width;
    const int bottom = screen.height - window.height;
    switch (corner) {
        case BottomRight:
            return TwipPoint{right, bottom};
        case TopRight:
            return TwipPoint{right, 0};
        case BottomLeft:
            return TwipPoint{0, bottom};
        case TopLeft:
            return TwipPoint{0, 0};
        default:
            return std::nullopt;
    }
}

void PlaceWindow(int corner, WindowFrame& window) {
    if (const auto position = CornerPosition(corner, window.ShownSize(), window.ScreenSize())) {
        window.MoveTo(*position);
    }
}

int VisibleLines(int textBoxHeight, int lineHeight) {
    return RoundHalfEvenQuotient(textBoxHeight - kTextBoxBorderAllowance, lineHeight);
}

bool TextFits(int displayLines, int textBoxHeight, int lineHeight) {
    return VisibleLines(textBoxHeight, lineHeight) >= displayLines;
}

}  // namespace mojikoro::mainwin
