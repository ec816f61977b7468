// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile_file.h"

#include <vector>

#include "platform/atomic_file.h"
#include "platform/message_texts.h"

namespace mojikoro::platform {
namespace {

// A stray CR (a CR LF cut short at the end of the file) counts as a blank too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Only moves the ends of the view, so the result still points into the caller's text; a text of
// blanks alone comes out empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Bytes outside A to Z pass through unchanged, so the outcome depends neither on the locale nor on
// the file's encoding.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// One line of the file: its text without the line end, and where it sits.
struct Line {
    std::size_t begin;  // offset of the first byte
    std::size_t end;    // offset just past the text (before CR LF / LF)
    std::size_t next;   // offset of the following line
    std::string_view text;
};

// Offsets let the setter splice without rebuilding line ends. For "a\r\nb" the lines are begin 0,
// end 1, next 3 and begin 3, end 4, next 4. A last line without LF has end equal to next, which
// the setter tests; a final LF adds no empty line after it.
std::vector<Line> SplitLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t lf = file.find('\n', pos);
        std::size_t next = lf == std::string_view::npos ? file.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? file.size() : lf;
        // The CR is dropped only before an LF. One at the very end of the file stays in the text,
        // and Trim removes it later.
        if (lf != std::string_view::npos && end > pos && file[end - 1] == '\r') --end;
        lines.push_back({pos, end, next, file.substr(pos, end - pos)});
        pos = next;
    }
    return lines;
}

// Text after the first "]" is ignored, so "[ a ] x" names the section "a". "[]" gives an empty
// name, not nullopt, and therefore still ends the section before it. Without a "]" the line is no
// section line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c".
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a section and its key stand in the file.
struct Found {
    bool sectionFound = false;
    std::size_t lastNonEmpty = 0;  // index of the section line or its last non-empty line
    std::optional<std::size_t> keyLine;
};

// Section lines are tested before key lines, so "[a=b]" is a section. The search stops at the next
// section line even if it repeats the same name, which leaves a second block of that name unread.
Found Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found found;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i].text)) {
            if (inside) break;  // the section ended
            if (SameName(*name, section)) {
                inside = true;
                found.sectionFound = true;
                found.lastNonEmpty = i;
            }
            continue;
        }
        if (!inside) continue;
        // Goes on after the key is found, and skips blank lines so that a new key lands above the
        // gap before the next section.
        if (!Trim(lines[i].text).empty()) found.lastNonEmpty = i;
        if (!found.keyLine) {
            if (auto kv = ParseKeyLine(lines[i].text); kv && SameName(kv->key, key))
                found.keyLine = i;
        }
    }
    return found;
}

bool HasLineBreakOrNul(std::string_view s) {
    // The length 3 is given because a view built from the bare literal would end at its NUL and
    // miss that byte.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string SafeProfileValue(std::string_view value) {
    std::string safe(value);
    // Each byte is replaced singly, so the length stays: "a\r\nb" becomes "a", two blanks and "b".
    for (char& c : safe) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return safe;
}

std::string GetProfileString(std::string_view fileText, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize) {
    // Without this, bufferSize - 1 below would wrap around and return the whole value.
    if (bufferSize == 0) return {};
    std::string_view result = defaultValue;
    const auto lines = SplitLines(fileText);
    const Found found = Locate(lines, Trim(section), Trim(key));
    // Parsing again cannot fail, since Locate records only lines that ParseKeyLine accepted.
    if (found.keyLine) result = ParseKeyLine(lines[*found.keyLine].text)->value;
    // One byte is held back as for a terminating NUL: size 4 turns "hello" into "hel". The cut
    // counts bytes and may split a multibyte character.
    return std::string(result.substr(0, bufferSize - 1));
}

std::optional<std::string> SetProfileString(std::string_view fileText, std::string_view section,
                                            std::string_view key, std::string_view value) {
    // Trimmed before the checks, so a name of blanks alone is refused as empty, while a CR at its
    // edge is merely removed.
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || HasLineBreakOrNul(section) ||
        section.find(']') != std::string_view::npos)
        return std::nullopt;
    if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos)
        return std::nullopt;
    // A key line that begins with "[" could read as a section line.
    if (key.front() == '[') return std::nullopt;

    const std::string keyLine = std::string(key) + "=" + SafeProfileValue(value);
    const auto lines = SplitLines(fileText);
    const Found found = Locate(lines, section, key);
    std::string out;
    // The 8 covers the longest addition: a missing CR LF, the two brackets, and CR LF after the
    // section and key lines.
    out.reserve(fileText.size() + keyLine.size() + section.size() + 8);

    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        out.append(fileText.substr(0, line.begin));
        out.append(keyLine);
        out.append(fileText.substr(line.end));  // the line's own line end and the rest
        return out;
    }
    if (found.sectionFound) {
        const Line& after = lines[found.lastNonEmpty];
        out.append(fileText.substr(0, after.next));
        if (after.next == after.end) out.append("\r\n");  // the file's last line had no end
        out.append(keyLine).append("\r\n");
        out.append(fileText.substr(after.next));
        return out;
    }
    out.append(fileText);
    // Keeps the new section line from joining an unfinished last line; an empty file gets no
    // leading line break.
    if (!out.empty() && out.back() != '\n') out.append("\r\n");
    out.append("[").append(section).append("]\r\n").append(keyLine).append("\r\n");
    return out;
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
    const std::string text = ReadWholeFile(path).value_or(std::string());
    return GetProfileString(text, section, key, defaultValue, bufferSize);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string text;
    if (FileExists(path)) {
        auto old = ReadWholeFile(path);
        if (!old) {  // never replace a file that could not be read
            Message problem = NotAFileProblem(path).value_or(Message{text::kCannotRead, {path}});
            return static_cast<bool>(TellFailedSave(path, {false, std::move(problem)}));
        }
        text = std::move(*old);
    }
    auto updated = SetProfileString(text, section, key, value);
    if (!updated) return false;
    return static_cast<bool>(TellFailedSave(path, WriteFileAtomically(path, *updated)));
}

}  // namespace mojikoro::platform
