// SPDX-License-Identifier: GPL-3.0-or-later
// Any file loads without fault, and what loads saves and loads back the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwin/stored_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::mainwin;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const LoadedStoredStrings loaded = ParseStoredStrings(file);
    if (loaded.count < 0 || loaded.count > kStoredStringCount) std::abort();
    if (loaded.count == 0 && loaded.strings != StoredStrings{}) std::abort();
    for (int n = 1; n <= kStoredStringCount; ++n) {
        if (loaded.strings[n].find(StoredStringSeparator) != std::string::npos) std::abort();
    }
    const std::string saved = FormatStoredStrings(loaded.strings);
    if (ParseStoredStrings(saved).strings != loaded.strings) std::abort();
    // A text that may be stored comes back as it went in after the records already there,
    // unless a hand-made file's last string ends in ESC (the one shape no record can follow).
    const int free = loaded.strings.FirstFree();
    const int last = loaded.strings.LastUsed();
    const std::string_view added = file.substr(0, std::min<std::size_t>(file.size(), 40));
    if (free != 0 && free == last + 1 && CanStoreString(added) && !added.empty() &&
        (last == 0 || CanStoreString(loaded.strings[last]))) {
        std::string appended = saved;
        appended.append(StoredStringSeparator).append(added);
        StoredStrings expected = loaded.strings;
        expected[free] = std::string(added);
        if (last == 0) {  // the empty list is saved as one empty record
            expected = StoredStrings{};
            expected[2] = std::string(added);
        }
        if (ParseStoredStrings(appended).strings != expected) std::abort();
    }
    return 0;
}
