// P_MenuEx.h - CProcMenuEx, the base of every full-screen menu process: one control page named
// "ProcMenu" laid out in a fixed virtual screen size, a background (sprite or the fixed dark
// gradient), a back target reached with Esc, and a quarter-second fade-in of the page on entry.
//
// A concrete menu calls InitMenu in its Init, adds its controls with AddItem, and in its Render
// draws DrawBackground, RenderPage and RenderFadeIn in that order. The menu owns its page, not
// the controls on it.
#pragma once
#include "ui/P_Process.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"

class CBControlItem;
class CCI_Button;
class CControlPageEx;

class CProcMenuEx : public CProcess
{
public:
    enum { FADE_QUICK = 0, FADE_SLOW = 1, FADE_NONE = 2 };

    CProcMenuEx();
    ~CProcMenuEx() override;

    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void ResetTransient() override;
    void Run() override;
    void Render() override {}
    void ReInit() override;
    void Reshape() override;

    void InitMenu(int width, int height);
    void SetBackground(int sprite, const TColorRGBA8& colour);
    void SetBackgroundColour(const TColorRGBA8& colour) { m_BackgroundColour = colour; }
    int AddItem(CBControlItem* pItem);
    void RenderPage();
    void DrawBackground(int alpha);
    void RenderFadeIn(int kind);
    void DeletePage();

    CControlPageEx* GetPage() const { return m_pPage; }
    // A square sprite button in the menus' hue colours, with its help text translated (none for
    // a null key).
    static void InitSpriteButton(CCI_Button& button, int x, int y, int size, const char* sprite, const char* helpKey);
    // True while the window is smaller than the full 1024 x 768 menu: the screens laid out for
    // that size take their 800 x 600 layout then, so that nothing is cut off.
    static bool IsCompactWindow();
    bool WasLeftByBackKey() const { return m_bLeftByBackKey; }
    // The alpha RenderFadeIn drew last (0 once the fade is over); for tests.
    int GetLastFadeAlpha() const { return m_LastFadeAlpha; }

    int m_BackProcess = PROC_NONE;   // Esc goes here; PROC_NONE: Esc is not the menu's

protected:
    int m_BackgroundSprite = -1;
    int m_MenuWidth = 0;
    int m_MenuHeight = 0;
    TColorRGBA8 m_BackgroundColour;          // tints the background sprite
    CControlPageEx* m_pPage = nullptr;       // owned
    bool m_bLeftByBackKey = false;
    bool m_bFadeRestart = true;
    CStopwatch m_FadeClock;
    int m_LastFadeAlpha = 0;
};
