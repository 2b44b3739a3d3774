// The desktop services the program uses in a handful of places: message boxes with OK or a
// yes/no question, the open-file dialog, the folder chooser, the clipboard and the main
// window's title.
//
// Every modal dialog is bracketed by PrepareForDialog and RestoreAfterDialog, which take the
// full-screen window out of the way while the dialog is open (painting a notice into it in
// case the dialog stays hidden behind it) and put it back afterwards. Plain functions take
// UTF-8; the ones ending in "Text" take texts in the program's font character set.
// Under KORVANE_DIALOGS=none every box answers its default at once.
#pragma once

void PrepareForDialog();
void RestoreAfterDialog();
// Paints the notice over the whole window: a dark blue gradient and, once a text drawer is
// installed (the bitmap fonts), the translated "IDS_IF_YOU_SEE_THIS_PRESS_CTRL_ALT_DEL".
void DrawDialogNotice();
// The text part of the notice: draws `text` (font character set) centred in the w x h
// window. Installed by the font layer; null draws no text.
typedef void (*TDialogNoticeTextDrawer)(const char* text, int w, int h);
void SetDialogNoticeTextDrawer(TDialogNoticeTextDrawer drawer);

// Logs the text (line breaks as tabs) and shows a top-most warning box with OK.
void ShowMessageBox(const char* text, const char* caption);
// 1 for Yes, 0 for No, 2 when no box could be shown. Nothing is logged. Without a person
// (KORVANE_DIALOGS=none) the box answers `defaultYes`.
int AskYesNoBox(const char* text, const char* caption, bool defaultYes = true);
// The chosen file (UTF-8, in a static buffer of 522 bytes rewritten by the next call); empty
// when cancelled, when no dialog is available, or when the path does not fit. `filter` is
// the Windows-style list of description and pattern pairs, each ended by '\0', the list by
// a further '\0'; null for none.
const char* OpenFileDialog(const char* title, const char* filter);
// The chosen folder without trailing separators (static buffer as above), or null when
// cancelled.
const char* BrowseFolderDialog(const char* title);

void ShowMessageBoxText(const char* text, const char* caption);
int AskYesNo(const char* text, const char* caption);
const char* OpenFileDialogText(const char* title, const char* filter);
const char* BrowseFolderDialogText(const char* title);

// Puts the text on the clipboard; nothing when the clipboard cannot be had.
void CopyTextToClipboard(const char* text);
// The main window's title (UTF-8); nothing without a window.
void SetWindowTitle(const char* text);
