// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box text and title of the program, and every caption made with a name in
// it, in English, in one list: the formats of platform::Message. The Qt edge translates
// them in the context kMessageContext, so the translation file holds one entry for each
// line below.

#include <string_view>

// X(name, English format)
#define MOJIKORO_MESSAGE_TEXTS(X)                                                                  \
    X(kProgramTitle, "Mojikoro")                                                                   \
    X(kSettingsGuardTitle, "IniFile Logic Error")                                                  \
    X(kSettingsGuard, "[Section] and FileName Not Registered in Private.Ini!")                     \
    X(kHotkeyLibraryNotLoaded,                                                                     \
      "The hotkey library %1 could not be loaded, so the system-wide hotkey is not available.")    \
    X(kHotkeyLibraryNotLoadedBecause,                                                              \
      "The hotkey library %1 could not be loaded, so the system-wide hotkey is not "               \
      "available.\n\n%2")                                                                          \
    X(kHotkeyNotALetter,                                                                           \
      "The system-wide hotkey \"%1\" is not a letter or a digit, so no hotkey is set.")            \
    X(kHotkeyNotSet,                                                                               \
      "The system-wide hotkey %1 could not be set. Another program may already use %1, or "        \
      "there is no X11 display.")                                                                  \
    X(kAutostartNotSet, "Could not set Mojikoro to start at login: %1")                            \
    X(kAutostartNotStopped, "Could not stop Mojikoro starting at login: %1")                       \
    X(kUnstorableString,                                                                           \
      "This text cannot be stored: it holds three ESC characters in a row or ends with an ESC "    \
      "character, and the stored strings file could not give it back unchanged. Nothing was "      \
      "stored.")                                                                                   \
    X(kCopiedAsJis, "Copy as JIS: %1.")                                                            \
    X(kCopiedAsEuc, "Copy as EUC: %1.")                                                            \
    X(kCopiedAsMailHeader, "Copy as mail header: %1.")                                             \
    X(kWordListNotWritten, "Could not write word list file %1")                                    \
    X(kWordListNotFound, "Could not find word list file %1")                                       \
    X(kWordListTooLarge, "Word List %1 too large to handle!")                                      \
    X(kWordListNotSaved, "Could not save word list %1: %2")                                        \
    X(kWordListNotCreated, "Could not create word list %1: %2")                                    \
    X(kWordListNameMissing, "Please type a name for the word list.")                               \
    X(kWordListNameInvalid,                                                                        \
      "A word list name is up to 8 letters A-Z, digits 0-9, \"_\" or \"-\".")                      \
    X(kWordListExists, "Word List %1 already exists!")                                             \
    X(kFileNotFound, "Could not find file %1")                                                     \
    X(kFileNotRead, "Could not read file %1")                                                      \
    X(kDictionaryNotFound, "Could not find file %1\r\nPlease reset the path")                      \
    X(kEditorNotFound, "Notepad not found")                                                        \
    X(kDisplayReconnected,                                                                         \
      "The connection to the X display that watches the clipboard was lost and has been "          \
      "opened again. A text copied in the meantime may not have been shown.")                      \
    X(kSaveRefused, "%1; the changes are kept until the program can save them.")                   \
    X(kWordListCaption, "&Word List - %1")                                                         \
    X(kCannotCreate, "Cannot create %1: %2")                                                       \
    X(kCannotSetPermissions, "Cannot set permissions for %1: %2")                                  \
    X(kCannotWrite, "Cannot write %1: %2")                                                         \
    X(kCannotFlush, "Cannot flush %1: %2")                                                         \
    X(kCannotReplace, "Cannot replace %1: %2")                                                     \
    X(kCannotRemove, "Cannot remove %1: %2")                                                       \
    X(kCannotRead, "Cannot read %1")                                                               \
    X(kCannotFollowLink, "Cannot follow the symbolic link %1: %2")                                 \
    X(kLinksLoop, "Nothing was written to %1: it is a symbolic link, and the links from it loop")  \
    X(kLinkToMissing,                                                                              \
      "Nothing was written to %1: it is a symbolic link to %2, which does not exist")              \
    X(kLinkToUnknown, "Nothing was written to %1: it is a symbolic link to, which does not exist") \
    X(kOtherUsersFile, "%1 belongs to another user, so it was left as it is")                      \
    X(kReadOnlyFile, "%1 is read-only, so it was left as it is")                                   \
    X(kIsAFolder, "%1 is a folder, not a file")                                                    \
    X(kIsAFifo, "%1 is a FIFO, not a file")                                                        \
    X(kIsASocket, "%1 is a socket, not a file")                                                    \
    X(kIsADevice, "%1 is a device, not a file")                                                    \
    X(kIsNoRegularFile, "%1 is no regular file, not a file")                                       \
    X(kNoHomeForAutostart, "Cannot find the home directory for the autostart entry")               \
    X(kSettingsNotRead, "%1, so the settings could not be read: the defaults are used")

namespace mojikoro::platform::text {

inline constexpr const char* kMessageContext = "Messages";

#define MOJIKORO_MESSAGE_TEXT(name, english) inline constexpr std::string_view name = english;
MOJIKORO_MESSAGE_TEXTS(MOJIKORO_MESSAGE_TEXT)
#undef MOJIKORO_MESSAGE_TEXT

struct NamedText {
    std::string_view name;
    std::string_view english;
};

// Each text with its name, for the check that every one has its translation.
#define MOJIKORO_NAMED_TEXT(name, english) NamedText{#name, english},
inline constexpr NamedText kAllMessageTexts[] = {MOJIKORO_MESSAGE_TEXTS(MOJIKORO_NAMED_TEXT)};
#undef MOJIKORO_NAMED_TEXT

}  // namespace mojikoro::platform::text
