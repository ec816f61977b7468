// SPDX-License-Identifier: GPL-3.0-or-later
// Any word-list file, phrase and hit limit: the search never fails, every hit line is the
// phrase's own entry, the count stays within the limit; Add to word list keeps every byte that
// was in the file and adds exactly one entry line.
//
// Input: hit limit, phrase length, phrase, window-text length, window text, then the file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lookup/word_list.h"
#include "platform/atomic_file.h"

namespace {

std::string_view Take(std::string_view& rest, std::size_t n) {
    n = std::min(n, rest.size());
    const std::string_view head = rest.substr(0, n);
    rest.remove_prefix(n);
    return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro;
    if (size < 3) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const int maxHits = static_cast<std::uint8_t>(rest[0]) % 40;
    const std::size_t phraseLen = static_cast<std::uint8_t>(rest[1]) % 16;
    rest.remove_prefix(2);
    const std::string phrase(Take(rest, phraseLen));
    const std::size_t windowLen = rest.empty() ? 0 : static_cast<std::uint8_t>(rest[0]) % 32;
    Take(rest, 1);
    const std::string windowText(Take(rest, windowLen));
    const std::string_view fileText = rest;

    // One scratch program directory per process.
    struct Scratch {
        std::string dir;
        Scratch() {
            char pattern[] = "/dev/shm/fuzz_word_list.XXXXXX";
            dir = std::string(::mkdtemp(pattern)) + "/";
        }
        ~Scratch() {
            ::unlink((dir + "MOJIKORO.LST").c_str());
            ::rmdir(dir.c_str());
        }
    };
    static const Scratch scratch;
    const std::string path = scratch.dir + "MOJIKORO.LST";
    if (!platform::WriteFileAtomically(path, fileText)) std::abort();

    lookup::LookupState state;
    state.MaxHits = static_cast<std::int16_t>(maxHits);
    const lookup::WordListSearch found = lookup::SearchWordList(state, phrase, path);
    if (state.HitCount > std::max(maxHits, 1)) std::abort();
    if ((state.HitCount == 0) != found.Beep) std::abort();
    if (state.HitCount > 0) {
        // Every result line is "WL: " + a line of the file that begins with the phrase.
        int lines = 0;
        for (std::size_t at = 0; at < found.Text.size();) {
            const std::size_t end = found.Text.find("\r\n", at);
            if (end == std::string::npos) std::abort();
            const std::string_view line(found.Text.data() + at, end - at);
            if (!line.starts_with("WL: ") || !line.substr(4).starts_with(phrase)) std::abort();
            if (line.substr(4).find_first_of("\r\n") != std::string_view::npos) std::abort();
            ++lines;
            at = end + 2;
        }
        if (lines != state.HitCount) std::abort();
    }

    const lookup::AddToWordListResult added = lookup::AddToWordList(state, scratch.dir, windowText);
    const auto after = platform::ReadWholeFile(path);
    if (!after) std::abort();
    const auto entry = lookup::WordListEntry(windowText);
    if (!entry) {
        if (added.outcome != lookup::AddToWordListResult::Outcome::Nothing || *after != fileText)
            std::abort();
    } else {
        if (added.outcome != lookup::AddToWordListResult::Outcome::Added) std::abort();
        if (entry->find_first_of("\r\n") != std::string::npos) std::abort();
        if (*after != std::string(fileText) + *entry + "\r\n") std::abort();
    }
    return 0;
}
