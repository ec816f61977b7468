// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/hotkey_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/message_texts.h"
#include "platform/program_dir.h"

namespace mojikoro::options {

DlopenHotkeyLibrary::DlopenHotkeyLibrary(platform::MessageService& messages,
                                         std::vector<std::string> candidates)
    : messages_(messages), candidates_(std::move(candidates)) {}

// The library stays loaded to the end: its hook thread must not lose its code.
DlopenHotkeyLibrary::~DlopenHotkeyLibrary() = default;

std::vector<std::string> DlopenHotkeyLibrary::DefaultCandidates() {
    std::vector<std::string> c;
    const std::string exeDir = platform::CurrentProgramDirEnvironment().executableDir;
    // With an empty directory the join would give just the file name, which is added below anyway.
    if (!exeDir.empty()) c.push_back((std::filesystem::path(exeDir) / kHotkeyLibraryFile).string());
    c.emplace_back(kHotkeyLibraryFile);
    return c;
}

bool DlopenHotkeyLibrary::Load() {
    if (setHotkeys_ != nullptr) return true;
    std::string why;
    for (const std::string& candidate : candidates_) {
        // A path that does not exist is skipped; the plain name goes to the library path.
        if (candidate.find('/') != std::string::npos && !std::filesystem::exists(candidate))
            continue;
        void* h = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            why = dlerror();
            continue;
        }
        auto* fn =
            reinterpret_cast<std::int16_t (*)(std::int16_t, std::uint32_t)>(dlsym(h, "SETHOTKEYS"));
        if (fn == nullptr) {
            why = candidate + " has no SETHOTKEYS";
            dlclose(h);
            continue;
        }
        setHotkeys_ = fn;
        return true;
    }
    messages_.ShowMessage(
        why.empty()
            ? platform::Message{platform::text::kHotkeyLibraryNotLoaded, {kHotkeyLibraryFile}}
            : platform::Message{platform::text::kHotkeyLibraryNotLoadedBecause,
                                {kHotkeyLibraryFile, why}},
        platform::MessageIcon::Exclamation);
    return false;
}

std::optional<std::int16_t> DlopenHotkeyLibrary::SetHotkeys(std::int16_t key,
                                                            std::uint32_t window) {
    if (!Load()) return std::nullopt;
    return setHotkeys_(key, window);
}

}  // namespace mojikoro::options
