// V_ViewInfo.h - CViewInfo, a movable message window: a caption, a block of text that sizes
// the window, and up to two command buttons. The fly screen keeps two: the control keys of the
// keyboard or mouse controller, and the loaded plug-in's help. The window fades to a faint
// state while it is not focused and closes with its close button or Escape.
#pragma once

#include "views/V_EmptyViews.h"

class CCI_StaticText;

class CViewInfo : public CViewEmpty
{
public:
    enum
    {
        MIN_CLIENT_WIDTH = 430,
        BUTTON_ROW_HEIGHT = 50,
        BUTTON_WIDTH = 200,
        BUTTON_HEIGHT = 40,
    };

    CViewInfo();
    ~CViewInfo() override;
    bool ClosesOnEscape() const override { return true; }

    bool IsEmpty() const override { return false; }
    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;
    void Render2D() override;

    // Fills the window: title, text in the font with the text flags, and the buttons whose
    // caption is not empty (a sprite of that name, else the text) issuing their commands.
    void ShowMessage(const char* title, const char* text, int font, int textFlags, const char* leftCaption,
                     int leftCommand, const char* rightCaption, int rightCommand);

    // A message without buttons narrowed to a window `width` pixels wide: its text in `font`,
    // broken at its blanks into lines that fit. False, and the window left as it was, when even
    // that font does not fit.
    bool NarrowTo(int width, int font);

    float GetFade() const { return m_fFade; }
    CCI_StaticText* GetLabel() const { return m_pLabel; }
    CCI_Button* GetButton(int i) const { return i == 0 ? m_pLeft : m_pRight; }

private:
    CCI_StaticText* m_pLabel;   // owned
    CCI_Button* m_pLeft;        // owned
    CCI_Button* m_pRight;       // owned
    float m_fFade = 0.0f;       // 1 focused .. 0.2 faint
};
