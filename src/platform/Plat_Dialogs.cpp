// Message boxes (SDL), file and folder dialogs (zenity / kdialog as child processes) and the
// clipboard (SDL), with the non-blocking back end for tests and headless runs.
#include "platform/Plat_Dialogs.h"

#include "platform/Plat_Env.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Window.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Not owned: PLAT_SetDialogParent stores it and PLAT_MessageBox hands it to SDL as the box's
// owner. While it is null, PLAT_MessageBox first checks that video can be started.
SDL_Window* g_dialogParent = nullptr;

// PLAT_GetEnvOr treats an empty variable as unset, so DISPLAY="" counts as no display. The SDL
// driver is tested first because "offscreen" and "dummy" show nothing even when a display server
// runs.
bool HasDisplay()
{
    std::string driver = PLAT_GetEnvOr("SDL_VIDEODRIVER", "");
    if (driver == "offscreen" || driver == "dummy")
        return false;
    return !PLAT_GetEnvOr("DISPLAY", "").empty() || !PLAT_GetEnvOr("WAYLAND_DISPLAY", "").empty();
}

const char* NotAvailableNote()
{
    return "not available: dialogs are switched off (KORVANE_DIALOGS=none or no display)";
}

// Description and patterns are kept apart because the two dialog programs want them in opposite
// order.
struct TFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

// Windows filter list: "desc\0pat;pat\0desc\0pat\0\0".
std::vector<TFilter> ParseFilter(const char* filter)
{
    std::vector<TFilter> out;
    if (!filter)
        return out;
    const char* p = filter;
    while (*p)
    {
        TFilter f;
        f.description = p;
        p += strlen(p) + 1;
        // A description with no pattern text after it ends the list, and the half-read entry is
        // dropped.
        if (!*p)
            break;
        std::string pats = p;
        p += strlen(p) + 1;
        size_t pos = 0;
        // The bound includes pats.size() so that the search may start right at the end, as after a
        // trailing ';'; the piece found there is empty and is skipped below.
        while (pos <= pats.size())
        {
            size_t end = pats.find(';', pos);
            if (end == std::string::npos)
                end = pats.size();
            std::string one = pats.substr(pos, end - pos);
            if (!one.empty())
                f.patterns.push_back(one);
            pos = end + 1;
        }
        out.push_back(f);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& parts, const char* sep)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? sep : "") + parts[i];
    return out;
}

// Runs the dialog program and turns its exit code and output into a result.
EPlatDialogResult RunChooser(const std::vector<std::string>& argv, std::string& pathOut, std::string* noteOut)
{
    std::string text;
    int code = -1;
    if (!PLAT_SpawnCapture(argv, text, &code))
    {
        if (noteOut)
            *noteOut = "not available: " + argv[0] + " could not be started";
        return PLAT_DIALOG_UNAVAILABLE;
    }
    // The program ends the path it prints with a line feed, which is not part of the name.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Exit code 0 with nothing printed is not taken as a choice; it falls through to
    // PLAT_DIALOG_ERROR. pathOut is written only here, so the callers' cleared path stays empty on
    // every other result.
    if (code == 0 && !text.empty())
    {
        pathOut = text;
        return PLAT_DIALOG_OK;
    }
    // Both programs exit with 1 when the user cancels, so this is no failure and leaves the note
    // alone.
    if (code == 1)
        return PLAT_DIALOG_CANCEL;
    if (noteOut)
        *noteOut = argv[0] + " failed with exit code " + std::to_string(code);
    return PLAT_DIALOG_ERROR;
}

// Picks the dialog program; false (with the note) when there is none or boxes are off.
bool ChooseProgram(std::string& program, std::string* noteOut)
{
    if (!PLAT_DialogsInteractive())
    {
        if (noteOut)
            *noteOut = NotAvailableNote();
        return false;
    }
    // The order is the preference: kdialog is used only when zenity is not found. The callers
    // compare the name returned here to decide which argument form to build.
    for (const char* candidate : {"zenity", "kdialog"})
    {
        if (PLAT_FindProgram(candidate))
        {
            program = candidate;
            return true;
        }
    }
    if (noteOut)
        *noteOut = "not available: neither zenity nor kdialog is installed";
    return false;
}

bool VideoReady()
{
    return PLAT_VideoInit(nullptr);
}
} // namespace

// Copies the text line by line and cuts each line that is too wide. With 5 columns "hello world"
// becomes "hello" and "world", the blank being dropped; with 6 columns "/ab/cd/ef" becomes "/ab/"
// and "cd/ef", the slash staying on the first line. Line feeds already in the text are kept, empty
// lines included. `columns` must be at least 1, or a long line makes no progress.
std::string PLAT_WrapMessageText(const char* text, size_t columns)
{
    const std::string in = text ? text : "";
    std::string out;
    const auto isContinuation = [&in](size_t i) { return i < in.size() && ((unsigned char)in[i] & 0xC0) == 0x80; };
    size_t lineStart = 0;
    while (lineStart < in.size())
    {
        size_t lineEnd = in.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = in.size();
        // Characters, not bytes, count toward the width.
        size_t pos = lineStart;
        while (pos < lineEnd)
        {
            // `end` advances over whole UTF-8 sequences, so it stands on the first byte of a
            // character or on the line's end, and a cut there splits no character.
            size_t chars = 0, end = pos;
            while (end < lineEnd && chars < columns)
            {
                end++;
                while (isContinuation(end))
                    end++;
                chars++;
            }
            if (end < lineEnd)
            {
                // The search starts at `end` itself, so a blank right after a full line still
                // serves as the break. A hit at or before `pos` belongs to text already copied or
                // would give an empty line, and counts as none.
                size_t cut = in.rfind(' ', end);
                if (cut == std::string::npos || cut <= pos)
                {
                    // Starting at end - 1 keeps the slash within the width, since the cut falls
                    // just behind it.
                    cut = in.rfind('/', end - 1);
                    cut = (cut == std::string::npos || cut <= pos) ? end : cut + 1;
                    out.append(in, pos, cut - pos);
                    pos = cut;
                }
                else
                {
                    out.append(in, pos, cut - pos);
                    pos = cut + 1;
                }
                out += '\n';
                continue;
            }
            out.append(in, pos, lineEnd - pos);
            pos = lineEnd;
        }
        if (lineEnd < in.size())
            out += '\n';
        lineStart = lineEnd + 1;
    }
    return out;
}

bool PLAT_DialogsInteractive()
{
    if (PLAT_GetEnvOr("KORVANE_DIALOGS", "") == "none")
        return false;
    return HasDisplay();
}

void PLAT_SetDialogParent(void* sdlWindow) { g_dialogParent = static_cast<SDL_Window*>(sdlWindow); }

// Builds the answers and their labels side by side, settles which one is the default and which one
// Escape means, then either prints the text and returns the default or shows an SDL box.
// PLAT_ANSWER_NONE comes back only when SDL fails to show the box, so callers can tell that from
// an answer.
EPlatMsgAnswer PLAT_MessageBox(const char* title, const char* text, EPlatMsgButtons buttons,
                               EPlatMsgIcon icon, EPlatMsgAnswer defaultAnswer)
{
    std::vector<EPlatMsgAnswer> answers;
    std::vector<const char*> labels;
    switch (buttons)
    {
    case PLAT_MB_OKCANCEL: answers = {PLAT_ANSWER_OK, PLAT_ANSWER_CANCEL}; labels = {"OK", "Cancel"}; break;
    case PLAT_MB_YESNO: answers = {PLAT_ANSWER_YES, PLAT_ANSWER_NO}; labels = {"Yes", "No"}; break;
    default: answers = {PLAT_ANSWER_OK}; labels = {"OK"}; break;
    }
    // A default the box does not offer gives way to the first button: a Yes/No box asked with
    // PLAT_ANSWER_OK defaults to Yes.
    bool defaultValid = false;
    for (EPlatMsgAnswer a : answers)
        defaultValid |= a == defaultAnswer;
    EPlatMsgAnswer def = defaultValid ? defaultAnswer : answers[0];
    // Escape or closing the box means the "negative" button: the last one.
    EPlatMsgAnswer escape = answers.back();

    // Without a window a display that cannot be opened leaves SDL to try a dialog tool, whose
    // failure it does not report: the text would reach no one but the log.
    if (!PLAT_DialogsInteractive() || (!g_dialogParent && !VideoReady()))
    {
        fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
        return def;
    }

    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < answers.size(); ++i)
    {
        // One button can carry both flags: in a box with OK alone it answers Enter and Escape.
        Uint32 flags = 0;
        if (answers[i] == def)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (answers[i] == escape)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The button's id is the answer's enum value, which lets the id SDL reports be cast
        // straight back. `answers` and `labels` must therefore stay in the same order.
        data.push_back({flags, (int)answers[i], labels[i]});
    }
    SDL_MessageBoxData box{};
    box.flags = (icon == PLAT_ICON_ERROR ? SDL_MESSAGEBOX_ERROR
                 : icon == PLAT_ICON_WARNING ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION)
                | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = g_dialogParent;
    box.title = title ? title : "";
    // Kept in a named variable because box.message points into it until SDL_ShowMessageBox
    // returns.
    const std::string wrapped = PLAT_WrapMessageText(text);
    box.message = wrapped.c_str();
    box.numbuttons = (int)data.size();
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
    {
        // Not shown (no display): the text still reaches the user.
        fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
        return PLAT_ANSWER_NONE;
    }
    // SDL reports -1 when the box is closed without a button, which counts as Escape.
    return pressed < 0 ? escape : (EPlatMsgAnswer)pressed;
}

EPlatDialogResult PLAT_OpenFileDialog(const char* title, const char* filter, std::string& pathOut,
                                      std::string* noteOut)
{
    pathOut.clear();
    std::string program;
    if (!ChooseProgram(program, noteOut))
        return PLAT_DIALOG_UNAVAILABLE;
    std::string t = title ? title : "";
    std::vector<TFilter> filters = ParseFilter(filter);
    std::vector<std::string> argv;
    if (program == "zenity")
    {
        // Each filter becomes an argument of its own, such as "--file-filter=Models | *.mdl
        // *.MDL".
        argv = {"zenity", "--file-selection", "--title=" + t};
        for (const TFilter& f : filters)
            argv.push_back("--file-filter=" + f.description + " | " + Joined(f.patterns, " "));
    }
    else
    {
        // kdialog takes one filter text: "pattern pattern|description" lines.
        std::vector<std::string> lines;
        for (const TFilter& f : filters)
            lines.push_back(Joined(f.patterns, " ") + "|" + f.description);
        // The filters go in as a single argument, for example "*.mdl *.MDL|Models", a line feed,
        // "*.*|All". The working folder is where the dialog starts.
        argv = {"kdialog", "--title", t, "--getopenfilename", PLAT_GetCwd(), Joined(lines, "\n")};
    }
    return RunChooser(argv, pathOut, noteOut);
}

EPlatDialogResult PLAT_BrowseFolderDialog(const char* title, std::string& pathOut, std::string* noteOut)
{
    pathOut.clear();
    std::string program;
    if (!ChooseProgram(program, noteOut))
        return PLAT_DIALOG_UNAVAILABLE;
    std::string t = title ? title : "";
    std::vector<std::string> argv;
    if (program == "zenity")
        argv = {"zenity", "--file-selection", "--directory", "--title=" + t};
    else
        argv = {"kdialog", "--title", t, "--getexistingdirectory", PLAT_GetCwd()};
    EPlatDialogResult r = RunChooser(argv, pathOut, noteOut);
    // The root folder "/" keeps its slash. After a cancel the path is empty and the loop does not
    // run.
    while (pathOut.size() > 1 && pathOut.back() == '/')
        pathOut.pop_back();
    return r;
}

bool PLAT_SetClipboardText(const char* utf8)
{
    // Asks HasDisplay rather than PLAT_DialogsInteractive, so KORVANE_DIALOGS=none leaves the
    // clipboard working. Without a display the video subsystem is not touched.
    if (!HasDisplay() || !VideoReady())
        return false;
    return SDL_SetClipboardText(utf8 ? utf8 : "") == 0;
}

bool PLAT_GetClipboardText(std::string& out)
{
    out.clear();
    if (!HasDisplay() || !VideoReady())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    // SDL's buffer is copied and then released with SDL_free, as SDL requires. An empty text still
    // counts as success.
    out = text;
    SDL_free(text);
    return true;
}
