// Message boxes, file and folder dialogs and the clipboard. All texts are UTF-8.
//
// Two back ends: the interactive one (SDL message boxes; `zenity`, else `kdialog`, for the
// file and folder dialogs) and a non-blocking one, chosen when KORVANE_DIALOGS=none is in the
// environment or no display is available. The non-blocking back end writes each box's text
// to stderr and answers the box's default at once, so nothing waits for a person in tests
// or on a headless machine. Nothing here logs: callers log what the boxes say.
#pragma once
#include <string>

enum EPlatMsgButtons
{
    PLAT_MB_OK,
    PLAT_MB_OKCANCEL,
    PLAT_MB_YESNO,
};

enum EPlatMsgIcon
{
    PLAT_ICON_INFO,
    PLAT_ICON_WARNING,
    PLAT_ICON_ERROR,
};

enum EPlatMsgAnswer
{
    PLAT_ANSWER_NONE = 0,      // the box could not be shown
    PLAT_ANSWER_OK,
    PLAT_ANSWER_CANCEL,
    PLAT_ANSWER_YES,
    PLAT_ANSWER_NO,
};

// False under KORVANE_DIALOGS=none or when no display is available; then every box answers
// its default at once.
bool PLAT_DialogsInteractive();

// Shows a modal box and returns the button pressed. `defaultAnswer` is the button that
// Enter chooses and the non-blocking back end answers; when it is not one of the box's
// buttons, the first button is the default. Closing the box with Escape gives Cancel / No.
EPlatMsgAnswer PLAT_MessageBox(const char* title, const char* text, EPlatMsgButtons buttons,
                               EPlatMsgIcon icon, EPlatMsgAnswer defaultAnswer = PLAT_ANSWER_OK);
// The text as the box shows it: the box makes no lines of its own and grows with the longest,
// so lines longer than `columns` characters are broken at blanks, and a word longer than a line
// (a folder's path) after a '/' or, failing that, anywhere between two characters.
std::string PLAT_WrapMessageText(const char* text, size_t columns = 90);

// The owner window of the boxes (an SDL_Window*), or null for none. The window layer sets
// it when it creates the main window and clears it before destroying it.
void PLAT_SetDialogParent(void* sdlWindow);

enum EPlatDialogResult
{
    PLAT_DIALOG_OK,            // a path was chosen
    PLAT_DIALOG_CANCEL,        // the user cancelled
    PLAT_DIALOG_UNAVAILABLE,   // no dialog program / non-blocking back end: counts as cancel
    PLAT_DIALOG_ERROR,         // the dialog program failed: counts as cancel
};

// An open-file dialog for an existing file. `filter` is a Windows-style filter list in
// UTF-8: pairs of description and pattern texts, each ended by '\0', the list ended by a
// further '\0' ("Models\0*.mdl;*.MDL\0All\0*.*\0\0"); null for none. On PLAT_DIALOG_OK
// `pathOut` is the chosen file; otherwise it is empty and `noteOut` (when given) says why
// ("not available: ...") for the caller's log.
EPlatDialogResult PLAT_OpenFileDialog(const char* title, const char* filter, std::string& pathOut,
                                      std::string* noteOut = nullptr);
// A folder chooser; the chosen folder comes without a trailing separator.
EPlatDialogResult PLAT_BrowseFolderDialog(const char* title, std::string& pathOut,
                                          std::string* noteOut = nullptr);

// Clipboard text through SDL (the video subsystem is started on first use). False when
// there is no display or the clipboard cannot be had.
bool PLAT_SetClipboardText(const char* utf8);
bool PLAT_GetClipboardText(std::string& out);
