// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/selection_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "encoding/cp932.h"
#include "encoding/utf8.h"

namespace mojikoro::platform::x11 {
namespace {

constexpr std::string_view kCharsetPrefix = "text/plain;charset=";
constexpr std::string_view kUtf8Target = "UTF8_STRING";
constexpr std::string_view kUtf8Plain = "text/plain;charset=utf-8";
constexpr std::string_view kEucTarget = "text/plain;charset=EUC-JP";
constexpr std::string_view kJisTarget = "text/plain;charset=ISO-2022-JP";

// Line ends as X11 programs take them: each CR LF, and a wrap mark CR CR LF, as one LF (a
// CR before the LF shows as a box in Tk and as a second Enter in a terminal). A CR alone stays.
std::string WithLfLineEnds(std::string text) {
    std::string::size_type out = 0;
    for (std::string::size_type in = 0; in < text.size(); ++in) {
        if (text[in] == '\r') {
            std::string::size_type lf = in + 1;
            if (lf < text.size() && text[lf] == '\r') ++lf;
            if (lf < text.size() && text[lf] == '\n') in = lf;
        }
        text[out++] = text[in];
    }
    text.resize(out);
    return text;
}

// A target name folded for comparison: lower case, without blanks and quotes.
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '"') continue;
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

// A charset name without its separators ("Shift_JIS", "shift-jis" and "SHIFTJIS" alike).
std::string CharsetKey(std::string_view folded) {
    std::string key;
    // substr throws when the name is shorter than the prefix, so Rank tests for the prefix before
    // it calls this.
    for (const char c : folded.substr(kCharsetPrefix.size())) {
        if (c != '-' && c != '_') key += c;
    }
    return key;
}

// Lower is read first; nothing for a target that holds no text this program reads.
std::optional<int> Rank(std::string_view name) {
    const std::string folded = Folded(name);
    if (folded.starts_with(kCharsetPrefix)) {
        static constexpr std::array<std::string_view, 8> kJapanese = {
            "iso2022jp", "csiso2022jp", "eucjp", "xeucjp",
            "shiftjis",  "sjis",        "cp932", "windows31j"};
        // "text/plain;charset=Shift_JIS" is folded to lower case, becomes the key "shiftjis" and
        // ranks 0; a charset that is neither in the list nor UTF-8, such as ISO-8859-1, is passed
        // over.
        const std::string key = CharsetKey(folded);
        if (std::find(kJapanese.begin(), kJapanese.end(), key) != kJapanese.end()) return 0;
        if (key == "utf8") return 2;
        return std::nullopt;
    }
    // X's own target names are compared exactly; only the MIME names are folded.
    if (name == kUtf8Target) return 1;
    if (folded == "text/plain") return 3;
    if (name == "STRING") return 4;
    if (name == "TEXT") return 5;
    return std::nullopt;
}

bool AllLatin1(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

}  // namespace

std::optional<TextTarget> ChooseTextTarget(std::span<const std::string> targets) {
    std::optional<TextTarget> best;
    int bestRank = 0;
    for (const std::string& name : targets) {
        const std::optional<int> rank = Rank(name);
        // On equal ranks the first one listed stays. STRING, UTF8_STRING, text/plain rank 4, 1, 3:
        // the second replaces the first and the third is skipped.
        if (!rank || (best && *rank >= bestRank)) continue;
        bestRank = *rank;
        best = TextTarget{name, *rank == 0 ? TargetBytes::AsTheyAre : TargetBytes::Utf8OrBytes};
    }
    return best;
}

std::vector<TextTarget> FallbackTextTargets() {
    return {{std::string(kUtf8Target), TargetBytes::Utf8OrBytes},
            {"STRING", TargetBytes::Utf8OrBytes}};
}

std::vector<std::string> KnownTargetNames() {
    std::vector<std::string> names = {
        std::string(kUtf8Target),      "STRING", "TEXT", "text/plain", std::string(kUtf8Plain),
        std::string(kSecretHintTarget)};
    static constexpr std::array<std::string_view, 17> kCharsets = {
        "UTF-8",    "ISO-2022-JP", "iso-2022-jp", "csISO2022JP", "EUC-JP",     "euc-jp",
        "x-euc-jp", "Shift_JIS",   "shift_jis",   "Shift-JIS",   "shift-jis",  "SJIS",
        "sjis",     "CP932",       "cp932",       "Windows-31J", "windows-31j"};
    for (const std::string_view charset : kCharsets)
        names.push_back(std::string(kCharsetPrefix) + std::string(charset));
    return names;
}

std::size_t MaxTargetBytes(std::size_t textLimit, TargetBytes how) {
    if (how == TargetBytes::AsTheyAre) return textLimit;
    // And a UTF-8 signature, which is no part of the text.
    return textLimit > (SIZE_MAX - 3) / 4 ? SIZE_MAX : textLimit * 4 + 3;
}

bool MarksSecret(std::string_view hintValue) {
    while (!hintValue.empty() && std::isspace(static_cast<unsigned char>(hintValue.back())))
        hintValue.remove_suffix(1);
    while (!hintValue.empty() && std::isspace(static_cast<unsigned char>(hintValue.front())))
        hintValue.remove_prefix(1);
    // Case counts: " secret" with a line end is a mark, "Secret" is not.
    return hintValue == "secret";
}

ClipboardText TargetBytesToText(std::string bytes, TargetBytes how) {
    if (how == TargetBytes::AsTheyAre || !encoding::IsUtf8(bytes))
        return {std::move(bytes), false, {}};
    // A text copied from a file that has a signature (xclip < notes.txt) starts with it.
    bytes.erase(0, bytes.size() - encoding::WithoutUtf8Signature(bytes).size());
    std::string sjis = encoding::Utf8ToCp932(bytes, encoding::Unheld::Carried);
    return {std::move(sjis), false, std::move(bytes)};
}

std::shared_ptr<const Offer> MakeOffer(std::string_view bytes, ClipboardCharset charset) {
    auto offer = std::make_shared<Offer>();
    offer->sjis = std::string(bytes);
    // The window's text carries what CP932 cannot hold (the legacy targets never hold 0xFF).
    offer->utf8 = WithLfLineEnds(encoding::Cp932ToUtf8(bytes, encoding::Unheld::Carried));
    if (const std::u16string text = encoding::Cp932ToUtf16(bytes, encoding::Unheld::Carried);
        AllLatin1(text))
        offer->latin1 = WithLfLineEnds(std::string(text.begin(), text.end()));
    switch (charset) {
        case ClipboardCharset::None:
            break;
        case ClipboardCharset::EucJp:
            offer->charset = std::string(kEucTarget);
            offer->legacy = offer->sjis;
            break;
        case ClipboardCharset::Iso2022Jp:
            offer->charset = std::string(kJisTarget);
            offer->legacy = offer->sjis;
            break;
    }
    return offer;
}

ClipboardText OwnCopyText(const Offer& offer) {
    ClipboardText text;
    text.text = offer.sjis;
    if (offer.charset.empty())
        text.unicode = encoding::Cp932ToUtf8(offer.sjis, encoding::Unheld::Carried);
    return text;
}

std::vector<std::string> OfferedTargets(const Offer& offer) {
    std::vector<std::string> targets = {std::string(kUtf8Target), std::string(kUtf8Plain),
                                        "text/plain", "TEXT"};
    if (!offer.charset.empty()) targets.push_back(offer.charset);
    if (offer.latin1) targets.emplace_back("STRING");
    return targets;
}

std::optional<Reply> ReplyFor(const Offer& offer, std::string_view target) {
    if (target == kUtf8Target || target == "TEXT")
        return Reply{std::string(kUtf8Target), offer.utf8};
    if (target == kUtf8Plain || target == "text/plain")
        return Reply{std::string(target), offer.utf8};
    if (target == "STRING") {
        if (offer.latin1) return Reply{"STRING", *offer.latin1};
        return std::nullopt;
    }
    if (!offer.charset.empty() && Folded(target) == Folded(offer.charset))
        return Reply{std::string(target), offer.legacy};
    return std::nullopt;
}

}  // namespace mojikoro::platform::x11
