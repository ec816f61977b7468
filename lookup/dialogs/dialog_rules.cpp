// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/dialog_rules.h"

#include <algorithm>
#include <map>

#include "encoding/encoding.h"
#include "lookup/dict_slots.h"
#include "lookup/word_list.h"
#include "platform/message_texts.h"

namespace mojikoro::lookup {

std::optional<std::string> WordListComboEntry(std::string_view fileName,
                                              std::string_view firstLine) {
    // Four characters are cut from the name below, so a shorter one would wrap the unsigned
    // length.
    if (!firstLine.starts_with(kWordListHeader) || fileName.size() < 4) return std::nullopt;
    std::string description = TrimBlanks(firstLine.substr(kWordListHeader.size()));
    description = std::string(encoding::ShiftJisPrefix(description, 30));
    std::string base = TrimBlanks(fileName.substr(0, fileName.size() - 4));
    if (base.size() < 8) base.resize(8, ' ');
    return base + "   " + description;
}

std::optional<std::string> FirstLine(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

std::string JoinPickerPath(std::string_view directory, std::string_view fileName) {
    std::string path(directory);
    if (path.empty() || path.back() != '/') path += '/';
    path += fileName;
    return path;
}

std::string TypedPickerPath(std::string_view typed, std::string_view directory,
                            std::string_view home) {
    std::string path = TrimBlanks(typed);
    if (path.empty()) return {};
    if (path == "~") return std::string(home);
    if (path.starts_with("~/")) return JoinPickerPath(home, std::string_view(path).substr(2));
    if (path.front() == '/') return path;
    return JoinPickerPath(directory, path);
}

std::string PickerStartFile(const Slots& work, int selected, std::string_view lastPicked) {
    std::string own = TrimBlanks(work.at(static_cast<std::size_t>(selected - 1)).Path);
    if (!own.empty()) return own;
    if (!TrimBlanks(lastPicked).empty()) return TrimBlanks(lastPicked);
    for (auto slot = work.rbegin(); slot != work.rend(); ++slot) {
        if (!TrimBlanks(slot->Path).empty()) return TrimBlanks(slot->Path);
    }
    return {};
}

std::vector<int> NewlyRegisteredSlots(const Slots& before, const Slots& after) {
    std::vector<int> slots;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::string path = TrimBlanks(after[i].Path);
        if (!path.empty() && path != TrimBlanks(before[i].Path)) {
            slots.push_back(static_cast<int>(i) + 1);
        }
    }
    return slots;
}

bool IsListNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::optional<std::string> NormaliseListName(std::string_view typed) {
    std::string name;
    for (char c : typed) {
        if (c == ' ' || c == '\r' || c == '\n') continue;
        c = AsciiUpper(c);
        if (!IsListNameChar(c)) return std::nullopt;
        name += c;
    }
    if (name.size() > kListNameMax) return std::nullopt;
    return name;
}

std::optional<platform::Message> NewListProblem(std::string_view name,
                                                const std::vector<std::string>& existing) {
    if (name.empty()) return platform::Message{platform::text::kWordListNameMissing};
    const auto normal = NormaliseListName(name);
    if (!normal || *normal != name) return platform::Message{platform::text::kWordListNameInvalid};
    const std::string file = std::string(name) + ".LST";
    for (const auto& other : existing) {
        // Lists are found in any case, so "ab.lst" already takes the name AB.
        if (SameIgnoringCase(other, file))
            return platform::Message{platform::text::kWordListExists, {file}};
    }
    return std::nullopt;
}

std::string FitHeadToLimit(std::string_view head, std::size_t tailBytes, std::size_t maxBytes) {
    // The sizes are unsigned, so a tail that fills or exceeds the limit must give 0 rather than a
    // huge room. With a limit of 60 and a tail of 50, the head keeps at most 10 bytes.
    return std::string(
        encoding::ShiftJisPrefix(head, maxBytes > tailBytes ? maxBytes - tailBytes : 0));
}

std::string NewListHeader(std::string_view description) {
    return std::string(kWordListHeader) + "  " + TrimBlanks(description);
}

ProgramCommand EditorCommand(const char* editorVariable, const std::string& file) {
    if (editorVariable != nullptr && *editorVariable != '\0') return {editorVariable, {file}};
    return {"xdg-open", {file}};
}

std::string FileTextToBoxText(std::string_view fileText) {
    std::string box;
    box.reserve(fileText.size());
    for (std::size_t i = 0; i < fileText.size(); ++i) {
        const char c = fileText[i];
        if (c == '\r') {
            box += '\n';
            // Steps over the LF of a CR LF pair, which would otherwise give a second line break.
            if (i + 1 < fileText.size() && fileText[i + 1] == '\n') ++i;
        } else {
            box += c;
        }
    }
    return box;
}

namespace {

std::vector<std::string_view> BoxLines(std::string_view box) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < box.size();) {
        // Without a further break the end is clamped to the size, and the next start lies past it
        // and ends the loop. "a\n\nb" gives "a", "" and "b", while a break at the very end adds no
        // empty line.
        const std::size_t end = std::min(box.find('\n', start), box.size());
        lines.push_back(box.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<std::string> WordListSaveText(bool edited, std::string_view boxText,
                                            std::string_view readText,
                                            const std::optional<std::string>& fileNow) {
    if (!edited) return std::nullopt;
    std::string text(boxText);
    // A file that is gone or unchanged adds nothing, and the box text alone is written.
    if (fileNow && *fileNow != readText) {
        // Each line the file holds beyond the lines it held when read, in the file's order;
        // a line that occurs twice now and once then counts once as new.
        const std::string then = FileTextToBoxText(readText);
        const std::string now = FileTextToBoxText(*fileNow);
        // The keys are views into `then`, which has to outlive the map.
        std::map<std::string_view, int> known;
        for (const std::string_view line : BoxLines(then)) ++known[line];
        // Each match uses up one known copy. If the file held a, b and now holds a, a, c, the
        // first a is matched, and the second a and c are appended; the lost b is not removed from
        // the box text.
        for (const std::string_view line : BoxLines(now)) {
            if (auto it = known.find(line); it != known.end() && it->second > 0) {
                --it->second;
                continue;
            }
            if (line.empty()) continue;
            // Keeps an added line from being glued to a last box line that has no break.
            if (!text.empty() && text.back() != '\n') text += '\n';
            text += line;
        }
    }
    return BoxTextToFileText(text);
}

std::string BoxTextToFileText(std::string_view boxText) {
    std::string file;
    file.reserve(boxText.size() + boxText.size() / 16 + 2);
    for (char c : boxText) {
        if (c == '\n') {
            file += "\r\n";
        } else if (c != '\r') {
            file += c;
        }
    }
    file += "\r\n";
    return file;
}

}  // namespace mojikoro::lookup
