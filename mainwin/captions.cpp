#include "mainwin/captions.h"

namespace mojikoro::mainwin {

std::string NumberedItemCaption(int n, std::string_view text) {
    constexpr std::size_t kShown = 20;
    std::string caption = "&" + std::to_string(n) + "  ";
    caption += text.substr(0, kShown);
    if (text.size() > kShown) caption += "...";
    return caption;
}

}  // namespace mojikoro::mainwin
