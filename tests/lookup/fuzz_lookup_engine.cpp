// SPDX-License-Identifier: GPL-3.0-or-later
// Any file content, size, phrase, encoding, hit limit and method: the lookup never fails,
// never reads outside its buffers, and never counts more hits than the limit allows; the
// linear method reports exactly what the plain model over the whole file does.
//
// Input: flags, hit limit, repeat count, phrase length, phrase, then the file content
// (repeated to reach sizes where the sorted search probes more than once).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "lookup/lookup_engine.h"
#include "tests/lookup/linear_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::lookup;
    if (size < 4) return 0;
    const std::uint8_t flags = data[0];
    const int maxHits = data[1] % 64;
    const int repeat = 1 + data[2] * 4;
    std::size_t phraseLen = data[3] % 24;
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    phraseLen = std::min(phraseLen, rest.size());
    const std::string phrase(rest.substr(0, phraseLen));
    const std::string_view content = rest.substr(phraseLen);

    // One scratch file per process, removed at exit.
    struct Scratch {
        std::string path = "/tmp/fuzz_lookup_engine." + std::to_string(::getpid());
        ~Scratch() { ::unlink(path.c_str()); }
    };
    static const Scratch scratch;
    const std::string& path = scratch.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < repeat; ++i)
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    static const char* const kEncodings[] = {"SJIS", "JIS", "EUC", "ASCII"};
    LookupState state;
    state.MaxHits = static_cast<std::int16_t>(maxHits);
    state.DictThreshold = (flags & 1) ? 0 : 100000;
    state.Slot(1) = DictSlot{path, "", kEncodings[(flags >> 1) & 3], ""};
    state.Slot(2) = DictSlot{path, "", "SJIS", ""};
    LookupSelection selection;
    selection.WordList = (flags & 8) != 0;
    selection.Extdict[0] = true;
    selection.Extdict[1] = (flags & 16) != 0;
    LookupResult r = LookupPhrase(state, phrase, selection, path);
    if (r.HitCount > std::max(maxHits, 1) || r.HitCount != state.HitCount) std::abort();
    if (r.HitCount > 0 && (!r.Text || r.Text->empty())) std::abort();
    (void)DetectDelimiter(path);

    std::string file;
    for (int i = 0; i < repeat; ++i) file += content;
    LookupState linear;
    linear.MaxHits = static_cast<std::int16_t>(maxHits);
    linear.Slot(3) = DictSlot{path, "", "SJIS", ""};
    if (SearchLinearDictionary(linear, phrase, 3, "\n") !=
        testing::LinearModel(file, "\n", phrase, 3, std::max(maxHits, 1)))
        std::abort();
    return 0;
}
