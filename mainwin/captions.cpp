// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/captions.h"

#include "encoding/encoding.h"

namespace mojikoro::mainwin {

std::string RepairedCaption(const repair::Chain& chain) {
    std::string caption(kDesignCaption);
    caption += "  <<Repaired: ";
    caption += repair::ChainName(chain, repair::NameStyle::Caption);
    caption += ">>";
    return caption;
}

std::string NumberedItemCaption(int n, std::string_view text) {
    constexpr std::size_t kShown = 20;
    // "&" appended to, not prepended: GCC 12 at -O3 warns falsely (-Wrestrict) on "&" + text.
    std::string caption = std::string("&").append(std::to_string(n)).append("  ");
    caption += encoding::ShiftJisPrefix(text, kShown);
    if (text.size() > kShown) caption += "...";
    return caption;
}

}  // namespace mojikoro::mainwin
