// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private X client message through which the hotkey library reaches the main window:
// type is the atom of this name, format 32, data32[0] the character. 0 asks the window to
// put the focus into its text box; 9 and 14 are the characters Ctrl+I and Ctrl+N type.
// Header only, so the main program needs no link to the library for it.

namespace mojikoro::hotkeylib {

inline constexpr char HotkeyMessageAtom[] = "_MOJIKORO_HOTKEY_CHAR";
inline constexpr int FocusRequest = 0;

// The character a press of the hotkey types into the window: Ctrl+I's 9 (Input) for the
// key I, Ctrl+N's 14 (Nyuuryoku) for N, and none (0) for any other key, which only
// brings the window forward.
constexpr int HotkeyCharacter(int keyCode) noexcept {
    return keyCode == 'I' ? 9 : keyCode == 'N' ? 14 : 0;
}

}  // namespace mojikoro::hotkeylib
