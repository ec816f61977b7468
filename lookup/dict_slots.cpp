// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dict_slots.h"

#include <algorithm>
#include <cstdint>

#include "encoding/cp932.h"
#include "lookup/dict_file.h"
#include "platform/message_texts.h"

namespace mojikoro::lookup {
namespace {

namespace ini = platform::ini;

// The gap 0xA1 to 0xDF holds the single-byte half-width katakana, which have no second byte to
// skip.
bool IsShiftJisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Upper-cases ASCII letters, leaving the second byte of a Shift_JIS pair alone.
std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsShiftJisLead(c)) {
            // In the pair 0x83 0x61 the second byte equals 'a'; upper-casing it would give another
            // character. A lead byte at the very end just ends the loop.
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The reads and writes below pass only a slot number and a key, so the section must be selected
// before them.
void SelectDictionaries(platform::SettingsAccess& settings, const std::string& programDir) {
    settings.SelectSettingsSection(ini::kDictionaries, ini::SettingsPath(programDir));
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

LookupMenu UpdateLookupMenu(const LookupState& state) {
    LookupMenu menu;
    menu.wordlistCaption = {platform::text::kWordListCaption, {state.WordListName}};
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        LookupMenuItem& item = menu.extdict[static_cast<std::size_t>(n - 1)];
        const std::string path =
            UpperCase(TrimBlanks(encoding::FileNameToCp932(state.Slot(n).Path)));
        if (path.empty()) continue;
        const auto slash = path.rfind('/');
        std::string caption{'&', static_cast<char>('0' + n), ' '};
        caption += slash == std::string::npos ? path : path.substr(slash + 1);
        item.visible = true;
        item.caption = std::move(caption);
    }
    return menu;
}

SlotLoadResult LoadDictionarySlots(LookupState& state, platform::SettingsAccess& settings,
                                   const std::string& programDir) {
    SlotLoadResult result;
    SelectDictionaries(settings, programDir);
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        DictSlot& slot = state.Slot(n);
        slot.Path = ini::Read(settings, n, ini::kSlotPath);
        slot.Description = ini::Read(settings, n, ini::kSlotDescription);
        slot.Encoding = ini::Read(settings, n, ini::kSlotEncoding);
        slot.Delimiter.clear();
        if (!slot.Path.empty() && !RegularFileExists(slot.Path)) {
            result.messages.push_back(
                {platform::text::kDictionaryNotFound, {encoding::FileNameToCp932(slot.Path)}});
            slot = DictSlot{};
            result.missing.push_back(n);
        }
    }
    return result;
}

void ForgetSlots(const std::vector<int>& slots, platform::SettingsAccess& settings,
                 const std::string& programDir) {
    if (slots.empty()) return;
    SelectDictionaries(settings, programDir);
    for (const int n : slots) {
        for (const auto* key : {&ini::kSlotPath, &ini::kSlotDescription, &ini::kSlotEncoding})
            ini::Write(settings, n, *key, "");
    }
}

void CommitSlots(LookupState& state, const std::array<DictSlot, kDictionarySlotCount>& workSlots,
                 platform::SettingsAccess& settings, const std::string& programDir) {
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        const DictSlot& work = workSlots[static_cast<std::size_t>(n - 1)];
        // The delimiter found for the old path may not fit the new one, so it is not carried over.
        state.Slot(n) = DictSlot{work.Path, work.Description, work.Encoding, {}};
    }
    SelectDictionaries(settings, programDir);
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        const DictSlot& slot = state.Slot(n);
        ini::Write(settings, n, ini::kSlotPath, slot.Path);
        ini::Write(settings, n, ini::kSlotDescription, slot.Description);
        ini::Write(settings, n, ini::kSlotEncoding, slot.Encoding);
    }
}

std::string ShortenPath(std::string_view path, std::size_t max) {
    std::string s = TrimBlanks(path);
    if (s.size() <= max) return s;
    // The first "/" among the last (max - 5) bytes keeps as many trailing names as fit.
    const auto len = static_cast<std::int64_t>(s.size());
    const std::int64_t from =
        std::clamp<std::int64_t>(len - (static_cast<std::int64_t>(max) - 6) - 1, 0, len);
    const auto slash = s.find('/', static_cast<std::size_t>(from));
    std::string out = s.substr(0, 3) + "...";
    if (slash != std::string::npos) out += s.substr(slash);
    return out;
}

}  // namespace mojikoro::lookup
