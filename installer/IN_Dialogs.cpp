#include "IN_Dialogs.h"

#include "platform/Plat_Env.h"
#include "platform/Plat_Process.h"

#include <cstdio>
#include <iostream>

namespace
{
// zenity reads its texts as Pango markup with C escapes: paths with '&', '<' or '\' must come
// through as written.
std::string Markup(const std::string& text)
{
    std::string out;
    for (char ch : text)
    {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// Runs a dialog program; its exit code, and its standard output without the last line feed.
int RunDialog(const std::vector<std::string>& argv, std::string* answer = nullptr)
{
    std::string out;
    int code = -1;
    if (!PLAT_SpawnCapture(argv, out, &code))
        return -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    if (answer)
        *answer = out;
    return code;
}

void Note(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[dialog] %s: %s\n", title.c_str(), text.c_str());
}
}   // namespace

CDialogs::CDialogs()
{
    std::string mode, display, wayland;
    if (PLAT_GetEnv("KORVANE_DIALOGS", mode) && mode == "none")
        m_backend = DLG_NONE;
    else if ((PLAT_GetEnv("DISPLAY", display) && !display.empty()) ||
             (PLAT_GetEnv("WAYLAND_DISPLAY", wayland) && !wayland.empty()))
        m_backend = PLAT_FindProgram("zenity") ? DLG_ZENITY : PLAT_FindProgram("kdialog") ? DLG_KDIALOG : DLG_CONSOLE;
    else
        m_backend = DLG_CONSOLE;
}

std::string CDialogs::ReadConsoleLine(bool& gotLine)
{
    std::string line;
    gotLine = static_cast<bool>(std::getline(std::cin, line));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int CDialogs::AskLanguage(const char* title, const char* english, const char* spanish)
{
    switch (m_backend)
    {
    case DLG_NONE:
        Note(title, std::string(spanish) + " / " + english);
        return 1;
    case DLG_ZENITY:
    {
        std::string answer;
        RunDialog({"zenity", "--question", "--title", title, "--text", Markup(title), "--switch", "--extra-button",
                   spanish, "--extra-button", english},
                  &answer);
        return answer == spanish ? 1 : answer == english ? 0 : -1;
    }
    case DLG_KDIALOG:
    {
        const int code = RunDialog({"kdialog", "--title", title, "--yes-label", spanish, "--no-label", english,
                                    "--yesnocancel", title});
        return code == 0 ? 1 : code == 1 ? 0 : -1;
    }
    case DLG_CONSOLE:
        break;
    }
    std::printf("%s\n  1: %s (default)\n  2: %s\n> ", title, spanish, english);
    std::fflush(stdout);
    bool got;
    const std::string line = ReadConsoleLine(got);
    return line == "2" ? 0 : 1;
}

bool CDialogs::AskYesNo(const std::string& title, const std::string& text, const std::string& yes,
                        const std::string& no, bool defaultYes)
{
    switch (m_backend)
    {
    case DLG_NONE:
        Note(title, text);
        return defaultYes;
    case DLG_ZENITY:
    {
        std::vector<std::string> argv{"zenity",      "--question", "--title",        title, "--text", Markup(text),
                                      "--ok-label", yes,          "--cancel-label", no};
        if (!defaultYes)
            argv.push_back("--default-cancel");
        return RunDialog(argv) == 0;
    }
    case DLG_KDIALOG:
        return RunDialog({"kdialog", "--title", title, "--yes-label", yes, "--no-label", no, "--yesno", text}) == 0;
    case DLG_CONSOLE:
        break;
    }
    std::printf("%s\n%s\n[%s/%s, default %s] > ", title.c_str(), text.c_str(), yes.c_str(), no.c_str(),
                defaultYes ? yes.c_str() : no.c_str());
    std::fflush(stdout);
    bool got;
    const std::string line = ReadConsoleLine(got);
    if (line.empty())
        return defaultYes;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    return first == std::tolower(static_cast<unsigned char>(yes[0])) || first == 'y' || first == 's';
}

void CDialogs::Message(const std::string& title, const std::string& text, bool error)
{
    ShowList(title, text, {}, "", error);
}

void CDialogs::ShowList(const std::string& title, const std::string& text, const std::vector<std::string>& lines,
                        const std::string& button, bool error)
{
    std::string all = text;
    for (const std::string& line : lines)
        all += "\n" + line;
    switch (m_backend)
    {
    case DLG_NONE:
        Note(title, all);
        return;
    case DLG_ZENITY:
    {
        std::vector<std::string> argv{"zenity", error ? "--error" : "--info", "--title", title, "--text", Markup(all)};
        if (!button.empty())
            argv.insert(argv.end(), {"--ok-label", button});
        RunDialog(argv);
        return;
    }
    case DLG_KDIALOG:
        RunDialog({"kdialog", "--title", title, error ? "--error" : "--msgbox", all});
        return;
    case DLG_CONSOLE:
        break;
    }
    std::printf("%s\n%s\n", title.c_str(), all.c_str());
    if (!button.empty())
    {
        std::printf("[%s] > ", button.c_str());
        std::fflush(stdout);
        bool got;
        ReadConsoleLine(got);
    }
    std::fflush(stdout);
}

bool CDialogs::AskFolder(const std::string& title, const std::string& prompt, const std::string& installLabel,
                         const std::string& cancelLabel, const std::string& changeLabel, const std::string& browseTitle,
                         std::string& folder, const std::function<std::string(const std::string&)>& refusal,
                         const std::function<std::string(const std::string&)>& changeRule)
{
    if (m_backend == DLG_NONE)
    {
        Note(title, prompt + " " + folder);
        const std::string why = refusal(folder);
        if (!why.empty())
            Note(title, why);
        return why.empty();
    }
    // A person gets the dialog again, told why, until the folder may be installed into, or cancels.
    std::string why;
    for (int round = 0; round < 100; ++round)
    {
        const std::string asked = why.empty() ? prompt : why + "\n\n" + prompt;
        std::string answer;
        bool got = true;
        if (m_backend == DLG_ZENITY)
        {
            const int code = RunDialog({"zenity", "--entry", "--title", title, "--text", Markup(asked), "--entry-text",
                                        folder, "--ok-label", installLabel, "--cancel-label", cancelLabel,
                                        "--extra-button", changeLabel, "--width", "520"},
                                       &answer);
            if (code != 0 && answer == changeLabel)
            {
                std::string picked;
                if (RunDialog({"zenity", "--file-selection", "--directory", "--title", browseTitle, "--filename",
                               folder + "/"},
                              &picked) == 0 &&
                    !picked.empty())
                    folder = changeRule(picked);
                why.clear();
                continue;   // a cancelled browser keeps the current folder
            }
            if (code != 0)
                return false;
        }
        else if (m_backend == DLG_KDIALOG)
        {
            if (RunDialog({"kdialog", "--title", title, "--inputbox", asked, folder}, &answer) != 0)
                return false;
        }
        else
        {
            std::printf("%s\n%s\n[%s] > ", title.c_str(), prompt.c_str(), folder.c_str());
            std::fflush(stdout);
            answer = ReadConsoleLine(got);
        }
        if (!answer.empty())
            folder = answer;
        why = refusal(folder);
        if (why.empty())
            return true;
        if (m_backend == DLG_CONSOLE)
        {
            std::printf("\n%s\n", why.c_str());
            std::fflush(stdout);
            if (!got)
                return false;   // the end of input with a folder that cannot be taken
        }
    }
    return false;
}

void CDialogs::ProgressStart(const std::string& title, int count)
{
    m_progressCount = count > 0 ? count : 1;
    if (m_backend == DLG_ZENITY)
        m_progress.Start({"zenity", "--progress", "--title", title, "--text", "", "--percentage", "0", "--auto-close",
                          "--no-cancel", "--width", "520"},
                         true, false);
    if (m_backend == DLG_NONE || m_backend == DLG_CONSOLE || m_backend == DLG_KDIALOG)
        std::printf("%s\n", title.c_str());
}

void CDialogs::ProgressItem(int index, const std::string& text)
{
    if (m_progress.Running())
    {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%d\n", index * 100 / m_progressCount);
        m_progress.Write("# " + Markup(text) + "\n" + percent);
        return;
    }
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void CDialogs::ProgressEnd()
{
    if (m_progress.Running())
    {
        m_progress.Write("100\n");
        m_progress.CloseInput();
        m_progress.Wait(nullptr);
    }
    std::fflush(stdout);
}
