// AST_Screens.h - the two screens before a game: the intro flight (CAsteroidsIntro) and the
// game selection with its 16 variant buttons (CAsteroidsSelect).
#pragma once
#include <cstdint>

#include "asteroids/AST_Vector.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"

class CCI_Button;
class CControlPageEx;
struct TKeyEvent;

class CAsteroidsIntro
{
public:
    void Enter();
    void Run();
    void Render2D() const;
    int DeliverKeyEvent(const TKeyEvent& ev);
    void FadeOutMusic(float seconds);
    bool IsTextVisible() const { return m_bTextVisible != 0; }
    uint8_t GetFadeAlpha() const { return m_FadeAlpha; }

    float m_fElapsed = 0.0f;   // real s
    TVec3 m_CameraStart;
    TVec3 m_ModelStart;
    uint8_t m_FadeAlpha = 0;
    int32_t m_nMusic = 0;      // 1 while the intro music was started
    uint8_t m_bTextVisible = 0;
};

// Which rows of the selection are enabled, hidden and laid out, from the started counts of
// the variants 0..16.
struct TAstSelectRows
{
    bool enabled[5] = {};   // rows 1..4
    bool hidden[5] = {};
    int rows = 2;
};
TAstSelectRows AsteroidsSelectRows(const unsigned* started);
// The top of the first row in the 600-pixel page for that many rows.
int AsteroidsSelectY0(int rows);
// The variant buttons' row and left edge; false for a slot without a button.
bool AsteroidsButtonPlace(int variant, int* row, int* x);

class CAsteroidsSelect
{
public:
    enum { BUTTONS = 17, BUTTON_W = 113, BUTTON_H = 84, ROW_STEP = 104 };

    CAsteroidsSelect();
    ~CAsteroidsSelect();
    CAsteroidsSelect(const CAsteroidsSelect&) = delete;
    CAsteroidsSelect& operator=(const CAsteroidsSelect&) = delete;

    void Init();
    void Enter();
    void Leave();
    void Run();
    int DeliverKeyEvent(const TKeyEvent& ev);
    void Render2D();
    void RenderOverlay();
    void SetButtonColours();
    void UpdateAvailability();
    void LayoutButtons();
    CCI_Button* GetButton(int variant) const { return variant > 0 && variant < BUTTONS ? m_apButtons[variant] : nullptr; }
    const TAstSelectRows& GetRows() const { return m_Rows; }

private:
    bool IsHovered(int variant) const;
    void DrawTitle();
    void DrawIcons();
    void DrawIcon(int shape, float px, float py, float angle_deg, float size);
    void DrawRecords();

    CControlPageEx* m_pPage = nullptr;   // owned
    CVectorShape m_aIcons[8];
    CCI_Button* m_apButtons[BUTTONS] = {};   // owned; shown on the page
    int m_aCentreX[BUTTONS] = {}, m_aCentreY[BUTTONS] = {};
    CStopwatch m_FadeWatch;
    TAstSelectRows m_Rows;
};
