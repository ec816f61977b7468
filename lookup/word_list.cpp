// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/word_list.h"

#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"
#include "lookup/lookup_engine.h"
#include "platform/atomic_file.h"
#include "platform/message_texts.h"

namespace mojikoro::lookup {
namespace {

constexpr std::int64_t kReadBlock = 25600;

// Splits a file into lines ended by CR, CR LF or LF and hands each to onLine until it returns
// false. A lone LF ends a line too, so lists saved by editors that write LF still work.
// A last line without a line end counts; an empty file has none.
template <typename OnLine>
void ForEachLine(const DictFile& file, OnLine onLine) {
    std::string line;
    bool skipLf = false;
    for (std::int64_t offset = 0; offset < file.Size(); offset += kReadBlock) {
        const std::string block = file.ReadAt(offset, kReadBlock);
        if (block.empty()) break;
        for (char c : block) {
            if (skipLf) {
                skipLf = false;
                if (c == '\n') continue;
            }
            if (c == '\r' || c == '\n') {
                if (!onLine(line)) return;
                line.clear();
                skipLf = c == '\r';
            } else {
                line += c;
            }
        }
    }
    if (!line.empty()) onLine(line);
}

}  // namespace

WordListSearch SearchWordList(LookupState& state, std::string_view phrase,
                              const std::string& wordListPath) {
    const auto file = DictFile::Open(wordListPath);
    if (!file) return {std::string(kCannotOpenWordList) + std::string(kCrLf), true};
    std::string result;
    ForEachLine(*file, [&](const std::string& line) {
        if (std::string_view(line).starts_with(phrase)) {
            result += "WL: ";
            result += line;
            result += kCrLf;
            ++state.HitCount;
        }
        return state.HitCount < state.MaxHits;
    });
    if (result.empty()) return {std::string(kNoMatchesInWordList) + std::string(kCrLf), true};
    return {std::move(result), false};
}

std::optional<std::string> WordListEntry(std::string_view windowText) {
    if (windowText.empty()) return std::nullopt;
    std::string_view text = windowText.substr(0, windowText.find('\r'));
    text = text.substr(0, text.find('\n'));
    return TrimBlanks(text);
}

AddToWordListResult AddToWordList(const LookupState& state, const std::string& programDir,
                                  std::string_view windowText) {
    const auto entry = WordListEntry(windowText);
    if (!entry) return {};
    const std::string path = programDir + state.WordListName;
    const std::string line = *entry + std::string(kCrLf);
    const platform::FileWriteResult written =
        RegularFileExists(path)
            ? platform::AppendToFile(path, line)
            : platform::WriteFileAtomically(
                  path, std::string(kWordListHeader) + std::string(kCrLf) + line);
    if (written.told) return {};  // the user has been told why
    if (!written) {
        return {AddToWordListResult::Outcome::Failed,
                {platform::text::kWordListNotWritten, {state.WordListName}}};
    }
    return {AddToWordListResult::Outcome::Added, {}};
}

bool CreateDefaultWordList(const std::string& programDir) {
    return static_cast<bool>(
        platform::WriteFileAtomically(programDir + std::string(kDefaultWordListName),
                                      std::string(kWordListHeader) + std::string(kCrLf)));
}

std::optional<platform::Message> StartupWordList(LookupState& state,
                                                 const std::string& programDir) {
    if (!RegularFileExists(programDir + std::string(kDefaultWordListName)))
        CreateDefaultWordList(programDir);
    // A hand-edited name holding "/" would reach outside the program directory: not a list here.
    const bool plainName = state.WordListName.find('/') == std::string::npos;
    if (plainName && RegularFileExists(programDir + state.WordListName)) return std::nullopt;
    platform::Message message{platform::text::kWordListNotFound, {state.WordListName}};
    state.WordListName = std::string(kDefaultWordListName);
    return message;
}

}  // namespace mojikoro::lookup
