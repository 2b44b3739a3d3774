// The installer's dialogs. One back end per run: with KORVANE_DIALOGS=none every dialog takes its
// default at once (its text goes to standard error); with a display, `zenity`, else `kdialog`;
// otherwise console prompts that read one line (an empty line or the end of input takes the
// default). Dialog programs are started with an argument vector, never through a shell.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Plat_Child.h"

enum EDialogBackend
{
    DLG_NONE,
    DLG_ZENITY,
    DLG_KDIALOG,
    DLG_CONSOLE,
};

class CDialogs
{
public:
    CDialogs();
    EDialogBackend Backend() const { return m_backend; }

    // The language dialog: two buttons, the second (Spanish) the default. 0 English, 1 Spanish,
    // -1 when it was closed.
    int AskLanguage(const char* title, const char* english, const char* spanish);
    // A question with two buttons; true for yes. Closing it answers no.
    bool AskYesNo(const std::string& title, const std::string& text, const std::string& yes, const std::string& no,
                  bool defaultYes);
    void Message(const std::string& title, const std::string& text, bool error = false);
    // A message with an end button and a list of lines below its text (empty: none).
    void ShowList(const std::string& title, const std::string& text, const std::vector<std::string>& lines,
                  const std::string& button, bool error);
    // The folder dialog: `folder` is proposed and edited; Change opens a folder browser whose pick
    // `changeRule` turns into the folder; Install is taken only while `refusal` gives no reason
    // (an empty text). A refused folder is asked for again with the reason shown. False when
    // cancelled or closed, or when the input ended on a refused folder (its reason shown).
    bool AskFolder(const std::string& title, const std::string& prompt, const std::string& installLabel,
                   const std::string& cancelLabel, const std::string& changeLabel, const std::string& browseTitle,
                   std::string& folder, const std::function<std::string(const std::string&)>& refusal,
                   const std::function<std::string(const std::string&)>& changeRule);

    // Progress over `count` steps: a progress dialog, else one console line per item.
    void ProgressStart(const std::string& title, int count);
    void ProgressItem(int index, const std::string& text);
    void ProgressEnd();

private:
    std::string ReadConsoleLine(bool& gotLine);
    EDialogBackend m_backend = DLG_CONSOLE;
    CPlatChild m_progress;
    int m_progressCount = 0;
};
