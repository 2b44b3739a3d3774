// Message boxes, file and folder dialogs, the clipboard and the window title, with the
// bracket that keeps dialogs from hiding behind the full-screen window (see Win_Services.h).
#include "core/Win_Services.h"

#include "core/Log.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "core/WindowHooks.h"
#include "platform/Plat_Dialogs.h"
#include "platform/Plat_Window.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

namespace
{
TDialogNoticeTextDrawer g_noticeText = nullptr;

// The chosen path of the file and folder dialogs, valid until the next call.
constexpr size_t kPathBuffer = 522;
char g_pathBuffer[kPathBuffer];

// Copies `path` into the result buffer; false (buffer emptied) when it does not fit.
bool StorePath(const std::string& path)
{
    g_pathBuffer[0] = 0;
    if (path.size() >= kPathBuffer)
    {
        LOGMSG(LOGF_ERROR, "WIN", "Chosen path too long (%d bytes): ignored", (int)path.size());
        return false;
    }
    std::memcpy(g_pathBuffer, path.c_str(), path.size() + 1);
    return true;
}

void LogUnavailable(EPlatDialogResult r, const std::string& note)
{
    if (r == PLAT_DIALOG_UNAVAILABLE || r == PLAT_DIALOG_ERROR)
        LOGMSG(LOGF_WARN, "WIN", "Dialog %s", note.empty() ? "not available" : note.c_str());
}
}  // namespace

void SetDialogNoticeTextDrawer(TDialogNoticeTextDrawer drawer) { g_noticeText = drawer; }

void DrawDialogNotice()
{
    if (!PLAT_GLContextExists())
        return;
    int w = 0, h = 0;
    PLAT_WindowGetClientSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4ub(0, 25, 50, 255);
    glVertex2i(0, 0);
    glVertex2i(w, 0);
    glColor4ub(0, 1, 3, 255);
    glVertex2i(w, h);
    glVertex2i(0, h);
    glEnd();
    if (g_noticeText)
    {
        const char* text = g_pTranslator ? g_pTranslator->GetText("IDS_IF_YOU_SEE_THIS_PRESS_CTRL_ALT_DEL")
                                         : "IDS_IF_YOU_SEE_THIS_PRESS_CTRL_ALT_DEL";
        g_noticeText(text, w, h);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

// Without a person at the screen no box is shown, so nothing can hide behind the window.
static bool NeedsBracket() { return CoreWindow::IsCreated() && PLAT_DialogsInteractive(); }

void PrepareForDialog()
{
    if (!NeedsBracket())
        return;
    CoreWindow::Restore();
    // Once into every buffer of the swap chain, so whatever shows is the notice.
    for (int i = 0; i < 3; i++)
    {
        DrawDialogNotice();
        CoreWindow::SwapBuffers();
    }
    CoreWindow::Minimize();
    DrawDialogNotice();
    CoreWindow::SwapBuffers();
}

void RestoreAfterDialog()
{
    if (!NeedsBracket())
        return;
    CoreWindow::Restore();
    CoreWindow::ApplySizeAndPosition(1);
}

void ShowMessageBox(const char* text, const char* caption)
{
    if (!text)
        text = "";
    if (!caption)
        caption = "";
    std::string line = text;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = '\t';
    LogMsgBoxText(line.c_str());
    PrepareForDialog();
    PLAT_MessageBox(caption, text, PLAT_MB_OK, PLAT_ICON_WARNING);
    RestoreAfterDialog();
}

int AskYesNoBox(const char* text, const char* caption, bool defaultYes)
{
    PrepareForDialog();
    EPlatMsgAnswer a = PLAT_MessageBox(caption ? caption : "", text ? text : "", PLAT_MB_YESNO,
                                       PLAT_ICON_WARNING, defaultYes ? PLAT_ANSWER_YES : PLAT_ANSWER_NO);
    RestoreAfterDialog();
    if (a == PLAT_ANSWER_YES || a == PLAT_ANSWER_OK)
        return 1;
    if (a == PLAT_ANSWER_NO)
        return 0;
    return 2;
}

const char* OpenFileDialog(const char* title, const char* filter)
{
    PrepareForDialog();
    std::string path, note;
    EPlatDialogResult r = PLAT_OpenFileDialog(title ? title : "", filter, path, &note);
    RestoreAfterDialog();
    LogUnavailable(r, note);
    g_pathBuffer[0] = 0;
    if (r == PLAT_DIALOG_OK)
        StorePath(path);
    return g_pathBuffer;
}

const char* BrowseFolderDialog(const char* title)
{
    PrepareForDialog();
    std::string path, note;
    EPlatDialogResult r = PLAT_BrowseFolderDialog(title ? title : "", path, &note);
    RestoreAfterDialog();
    LogUnavailable(r, note);
    if (r != PLAT_DIALOG_OK)
        return nullptr;
    // No trailing separators, but the root folder stays itself.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return StorePath(path) ? g_pathBuffer : nullptr;
}

void ShowMessageBoxText(const char* text, const char* caption)
{
    CStr t(text ? text : ""), c(caption ? caption : "");
    FontCharsetToUtf8(t);
    FontCharsetToUtf8(c);
    ShowMessageBox(t, c);
}

int AskYesNo(const char* text, const char* caption)
{
    CStr t(text ? text : ""), c(caption ? caption : "");
    FontCharsetToUtf8(t);
    FontCharsetToUtf8(c);
    return AskYesNoBox(t, c);
}

const char* OpenFileDialogText(const char* title, const char* filter)
{
    CStr t(title ? title : "");
    FontCharsetToUtf8(t);
    return OpenFileDialog(t, filter);
}

const char* BrowseFolderDialogText(const char* title)
{
    CStr t(title ? title : "");
    FontCharsetToUtf8(t);
    return BrowseFolderDialog(t);
}

void CopyTextToClipboard(const char* text)
{
    if (text)
        PLAT_SetClipboardText(text);
}

void SetWindowTitle(const char* text) { PLAT_WindowSetTitle(text ? text : ""); }
