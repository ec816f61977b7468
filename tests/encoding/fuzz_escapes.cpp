// SPDX-License-Identifier: GPL-3.0-or-later
// Escape repair never fails: NormalizeOldJisEscapes keeps the length and leaves no
// ESC $ @; AddMissingEscapes applied twice equals once; both agree with the references,
// and so do their part-wise steps over the text in two parts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::encoding;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string normalized = NormalizeOldJisEscapes(text);
    if (normalized.size() != size) std::abort();
    if (normalized.find("\x1B$@") != std::string::npos) std::abort();
    if (normalized != reference::NormalizeOldJisEscapes(text)) std::abort();
    const std::string repaired = AddMissingEscapes(text);
    if (AddMissingEscapes(repaired) != repaired) std::abort();
    if (repaired != reference::AddMissingEscapes(text)) std::abort();
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    if (mojikoro::testing::InParts(NormalizeOldJisEscapesParts(), text, {cut}) != normalized)
        std::abort();
    if (mojikoro::testing::InParts(AddMissingEscapesParts(), text, {cut}) != repaired) std::abort();
    const DisplayText shown = DecodeForDisplay(text, size % 2 == 0);
    if (static_cast<int>(shown.kind) < 1 || static_cast<int>(shown.kind) > 7) std::abort();
    return 0;
}
