// U_Services.cpp - where the toolkit's services live.
#include "ui/U_Services.h"

#include "input/J2_KeyEvent.h"
#include "core/Config.h"
#include "input/J2_Input.h"
#include "input/J2_MouseRect.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "input/J2_KeyDefList.h"
#include "sound/DX_SoundAdmin.h"

#include <cstring>

namespace
{
TGoToProcessFn s_GoToProcess = nullptr;
}

void UI_GetMousePos(int* pX, int* pY)
{
    int x = 0, y = 0;
    if (g_pInput)
        g_pInput->GetMousePos(x, y);
    *pX = x;
    *pY = y;
}

bool UI_IsMouseButtonDown(int button) { return g_pInput && g_pInput->IsMouseButtonDown(button); }
uint32_t UI_GetKeyboardFlags() { return g_pInput ? g_pInput->GetKeyboardFlags() : 0; }
bool UI_IsCapsLockOn() { return g_pInput && g_pInput->IsCapsLockOn(); }

void UI_HoldMousePos()
{
    if (g_pInput)
        g_pInput->HoldMousePos();
}

void UI_ReleaseMouseHold()
{
    if (g_pInput)
        g_pInput->ReleaseMouseHold();
}

void UI_SetMouseRect(int* pHandle, const TGRRect& r, int hintIcon, const char* text, const char* helpText,
                     const char* hintText, int flag, int cursor)
{
    // The control's text is the hover help, its help text the long help shown while the right
    // button is held, and the hint (a key text, an error) is added to the hover help.
    SetMouseRect(pHandle, r.x, r.y, r.w, r.h, hintIcon, text, helpText, hintText, flag, cursor);
}

void UI_ReleaseMouseRect(int* pHandle) { ReleaseMouseRect(pHandle); }
bool UI_MouseRectWasHit(int handle) { return MouseRectWasHit(handle); }

void UI_PushCommand(int command, uint32_t flags) { GetKeyEventQueue().PushCommand(command, flags); }
void UI_PushKey(int key, uint32_t flags) { GetKeyEventQueue().PushKey(key, 0.0f, flags); }

const char* UI_GetCommandKeyText(int command)
{
    return J2_GetKeyDefList(g_pConfig) ? J2_GetKeyDefList(g_pConfig)->GetKeyText(command) : "";
}

void UI_SetCursorRequest(int cursorId, bool on) { SetCursorShape(cursorId, on); }
void UI_PlaySound(const char* waveFile)
{
    if (!g_pSoundAdmin || !waveFile)
        return;
    // The built-in sounds the controls play, by their wave files.
    const struct
    {
        const char* file;
        const int* pIndex;
    } kSounds[] = {
        {"Pip1.wav", &SoundHalvex::Pip1},      {"Pip4.wav", &SoundHalvex::Pip4},
        {"Pip5.wav", &SoundHalvex::Pip5},      {"Pip6.wav", &SoundHalvex::Pip6},
        {"ht_pb1.wav", &SoundHalvex::Button1}, {"ht_pb2.wav", &SoundHalvex::Button2},
        {"ht_sw1.wav", &SoundHalvex::Switch1}, {"ht_sw2.wav", &SoundHalvex::Switch2},
    };
    for (const auto& s : kSounds)
    {
        if (std::strcmp(s.file, waveFile) == 0)
        {
            if (*s.pIndex > 0)
                g_pSoundAdmin->Play(*s.pIndex, false);
            return;
        }
    }
}

void UI_SetGoToProcessHook(TGoToProcessFn fn) { s_GoToProcess = fn; }
void UI_GoToProcess(int slot)
{
    if (s_GoToProcess)
        s_GoToProcess(slot);
}
