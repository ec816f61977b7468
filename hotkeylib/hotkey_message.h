#pragma once
// The private X client message through which the hotkey library reaches the main window:
// type is the atom of this name, format 32, data32[0] the character. 0 asks the window to
// put the focus into its text box; 9 and 14 are the characters Ctrl+I and Ctrl+N type.
// Header only, so the main program needs no link to the library for it.

namespace mojikoro::hotkeylib {

inline constexpr char HotkeyMessageAtom[] = "_MOJIKORO_HOTKEY_CHAR";
inline constexpr int FocusRequest = 0;

}  // namespace mojikoro::hotkeylib
