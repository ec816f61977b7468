// SPDX-License-Identifier: GPL-3.0-or-later
// The Dictionaries dialogs' rules on any file name, file text, size and fraction: the word-list
// combo entry, the first line, the encoding-guess sample range and guess, the word-list text
// box conversions and the new-list name rules never fail and keep their promises.
//
// Input: a selector byte, eight bytes of file size and fraction, then the text, split in two
// at its first NUL (file name, file text).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::lookup;
    if (size < 9) return 0;
    std::int64_t rawSize = 0;
    std::memcpy(&rawSize, data + 1, sizeof rawSize);
    const std::string_view text(reinterpret_cast<const char*>(data) + 9, size - 9);
    const std::size_t nul = text.find('\0');
    const std::string_view name = text.substr(0, nul);
    const std::string_view fileText =
        nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1);

    // The combo entry of a word-list file.
    const auto first = FirstLine(fileText);
    if (first && first->find_first_of("\r\n") != std::string::npos) std::abort();
    if (fileText.empty() != !first.has_value()) std::abort();
    if (const auto entry = WordListComboEntry(name, first.value_or(""))) {
        if (!first || !first->starts_with(kWordListHeader)) std::abort();
        if (entry->size() > std::max<std::size_t>(name.size(), 8) + 3 + 30) std::abort();
    }

    // The encoding guess reads at most 300 bytes inside the file, wherever the fraction falls.
    const std::int64_t fileSize =
        (data[0] & 1) ? rawSize : static_cast<std::int64_t>(fileText.size());
    static const double kFractions[] = {0.0,
                                        0.5,
                                        0.999999,
                                        1.0,
                                        -1.0,
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity()};
    const double fraction =
        (data[0] & 2) ? kFractions[(data[0] >> 2) % 7]
                      : static_cast<double>(static_cast<std::uint32_t>(rawSize)) / 4294967296.0;
    const SampleRange range = EncodingSampleRange(fileSize, fraction);
    if (range.length < 0 || range.length > 300 || range.offset < 0) std::abort();
    if (range.length > 0 && range.offset > fileSize - range.length) std::abort();
    if (fileSize >= 4 && range.length == 0) std::abort();
    if (!(data[0] & 1)) {
        const std::string_view sample = fileText.substr(static_cast<std::size_t>(range.offset),
                                                        static_cast<std::size_t>(range.length));
        const int button = GuessEncodingButton(sample);
        if (button < 0 || button > 3 || ButtonForEncoding(EncodingForButton(button)) != button)
            std::abort();
    }

    // The word-list text box: no CR inside it, and a save gives CR LF line ends only.
    const std::string box = FileTextToBoxText(fileText);
    if (box.find('\r') != std::string::npos) std::abort();
    const std::string saved = BoxTextToFileText(box);
    if (FileTextToBoxText(saved) != box + "\n") std::abort();

    // A new list's name is a plain file name of at most 8 characters.
    if (const auto listName = NormaliseListName(name)) {
        if (listName->size() > kListNameMax) std::abort();
        for (char c : *listName)
            if (!IsListNameChar(c)) std::abort();
        (void)NewListProblem(*listName, {std::string(*listName) + ".LST", "MOJIKORO.LST"});
    }
    (void)NewListHeader(fileText.substr(0, kListDescriptionMax));
    (void)JoinPickerPath(name, fileText.substr(0, 64));
    return 0;
}
