// P_MenuTestPattern.h - CProcMenuTestPattern, the display test patterns (slot 16): thirteen
// full-screen patterns (colour bars, resolution cells, grey and colour ramps, solid colours,
// black and white levels, moving bars, geometry markers) for adjusting a monitor. The video
// settings open it; keys, the wheel and the first mouse button step through the patterns,
// Esc, Enter, Space and the other mouse buttons go back. It draws no page and no background.
#pragma once
#include "app/P_MenuEx.h"

class CProcMenuTestPattern : public CProcMenuEx
{
public:
    enum { PATTERN_COUNT = 13, MOVING_ROWS = 8 };

    void Init() override;
    void OnEnterProcess(int previous) override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void Render() override;

    static void NextTestPattern();
    static void PrevTestPattern();
    // Draws the selected pattern over the current 2-D viewport.
    void DrawTestPattern();

    // The selected pattern, kept between visits (0 at start).
    static int s_Pattern;

private:
    void DrawColourBars(int w, int h);
    void DrawResolutionCells(int w, int h);
    void DrawRamps(int w, int h, bool red, bool green, bool blue);
    void DrawLevels(int w, int h, bool white);
    void DrawMovingBars(int w, int h);
    void DrawGeometry(int w, int h);

    int m_BarPos[MOVING_ROWS] = {};   // moving-bar row positions, kept between frames
};
