// P_MenuTestPattern.cpp - the display test patterns (see P_MenuTestPattern.h).
#include "app/P_MenuTestPattern.h"

#include <algorithm>
#include <cstdio>

#include "core/Log.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"

// Fills the display area with one of thirteen monitor test images, chosen by an index that is
// static and so outlives a visit. DeliverKeyEvent sets or steps the index or leaves the screen,
// while Render sets the viewport and DrawTestPattern passes its size to the routine for that
// index. Areas are divided by products such as k * w / 7, so neighbours share an edge and rounding
// leaves no gaps. Only the moving bars carry state from one frame to the next.
int CProcMenuTestPattern::s_Pattern = 0;

namespace
{
// The display area whose whole client rectangle the patterns cover.
const int DISPLAY_AREA_WHOLE = 4;

void SetColour(const TColorRGBA8& c) { g_GRColor = c; }
// Takes the channels separately, so DrawRamps can use it for colours too. Each must be 0 to 255,
// as the cast would turn 256 into 0.
void SetGrey(int r, int g, int b) { g_GRColor.SetBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, 255); }

// The pattern a digit selects: keys 1..9 give 0..8, key 0 gives 9, on the main row and keypad.
int PatternOfDigitKey(int key)
{
    // Relies on the codes from DIK_1 to DIK_9 being consecutive.
    if (key >= DIK_1 && key <= DIK_9)
        return key - DIK_1;
    if (key == DIK_0)
        return 9;
    // The keypad codes do not run in digit order, so they are looked up, and the place in the
    // table is the pattern.
    static const int keypad[10] = {DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4, DIK_NUMPAD5,
                                   DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPAD0};
    for (int i = 0; i < 10; ++i)
        if (key == keypad[i])
            return i;
    return -1;
}
}  // namespace

void CProcMenuTestPattern::Init() { InitMenu(1024, 768); }

void CProcMenuTestPattern::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, "src\\P_MenuTestPattern", LOGF_INFO, "PROC", "OnEnterProcess CProcMenuTestPattern");
    CProcMenuEx::OnEnterProcess(previous);
    m_BackProcess = previous;
}

// Wraps from 12 to 0. Testing with >= also brings an index that is too large back to the start.
void CProcMenuTestPattern::NextTestPattern() { s_Pattern = s_Pattern >= PATTERN_COUNT - 1 ? 0 : s_Pattern + 1; }

void CProcMenuTestPattern::PrevTestPattern() { s_Pattern = s_Pattern <= 0 ? PATTERN_COUNT - 1 : s_Pattern - 1; }

// Keys acted on return UC_UNDEFINED, while digits and unknown keys return 0.
int CProcMenuTestPattern::DeliverKeyEvent(const TKeyEvent& ev)
{
    const int key = ev.GetKey();
    // Digits select on every edge and are left for the keyboard axes and the main object.
    const int digit = PatternOfDigitKey(key);
    // Digits reach patterns 0 to 9 only; 10 to 12 are reached by stepping. Setting the same index
    // on press and release does no harm, so this can stand before the edge test.
    if (digit >= 0)
    {
        s_Pattern = digit;
        return 0;
    }
    // Without this a key would step once when pressed and again when released.
    if (!ev.IsGoingDown())
        return 0;
    switch (key)
    {
    case DIK_ESCAPE:
    case DIK_RETURN:
    case DIK_SPACE:
    case DIK_NUMPADENTER:
    case KEY_MOUSE_RIGHT:
    case KEY_MOUSE_CENTER:
        GoToProcess(m_BackProcess);
        return UC_UNDEFINED;
    case DIK_SUBTRACT:
    case DIK_LEFT:
    case DIK_DOWN:
    case DIK_NEXT:
    case KEY_WHEEL_BACKWARD:
        PrevTestPattern();
        return UC_UNDEFINED;
    case DIK_ADD:
    case DIK_UP:
    case DIK_PRIOR:
    case DIK_RIGHT:
    case KEY_MOUSE_LEFT:
    case KEY_WHEEL_FORWARD:
        NextTestPattern();
        return UC_UNDEFINED;
    default:
        return 0;
    }
}

void CProcMenuTestPattern::Render()
{
    // Has to come first, because DrawTestPattern takes its size from the current viewport.
    GR_SetViewport2DDisplay(DISPLAY_AREA_WHOLE, "TestPattern");
    DrawTestPattern();
}

void CProcMenuTestPattern::DrawTestPattern()
{
    const TGRRect* vp = GR_GetViewport();
    const int w = vp->w, h = vp->h;
    if (w <= 0 || h <= 0)
        return;
    switch (s_Pattern)
    {
    case 0: DrawColourBars(w, h); break;
    case 1: DrawResolutionCells(w, h); break;
    case 2: DrawRamps(w, h, true, true, true); break;
    case 3: DrawRamps(w, h, true, false, false); break;
    case 4: DrawRamps(w, h, false, true, false); break;
    case 5: DrawRamps(w, h, false, false, true); break;
    case 6:
    case 7:
    case 8:
        // Three patterns share this fill: 6 is red, 7 green and 8 blue.
        SetColour(g_StdColors[s_Pattern == 6 ? COL_RED : s_Pattern == 7 ? COL_GREEN : COL_BLUE]);
        GR_FillRect(0, 0, w, h);
        break;
    case 9: DrawLevels(w, h, false); break;
    case 10: DrawLevels(w, h, true); break;
    case 11: DrawMovingBars(w, h); break;
    case 12: DrawGeometry(w, h); break;
    // The index is a public member, so a value outside the range draws nothing.
    default: break;
    }
}

void CProcMenuTestPattern::DrawColourBars(int w, int h)
{
    static const int top[7] = {COL_WHITE, COL_YELLOW, COL_CYAN, COL_GREEN, COL_MAGENTA, COL_RED, COL_BLUE};
    static const int middle[7] = {COL_BLUE, COL_MAGENTA, COL_YELLOW, COL_RED, COL_CYAN, COL_BLACK, COL_WHITE};
    // At a height of 1000 the bands meet at 580, 720 and 860.
    const int y58 = h * 58 / 100, y72 = h * 72 / 100, y86 = h * 86 / 100;
    for (int k = 0; k < 7; ++k)
    {
        // At a width of 100 the first bar covers 0 to 14 and the last 85 to 100, so the bars
        // differ by a pixel but fill the width.
        const int x0 = k * w / 7, x1 = (k + 1) * w / 7;
        SetColour(g_StdColors[top[k]]);
        GR_FillRect(x0, 0, x1 - x0, y58);
        SetColour(g_StdColors[middle[k]]);
        GR_FillRect(x0, y58, x1 - x0, y72 - y58);
    }
    // First seventh: a one-pixel grey sweep from white to black, below it a 16-step ramp.
    const int n = w / 7;
    for (int j = 0; j < n; ++j)
    {
        // Dividing by n - 1 makes the last column exactly black. A single column would divide by
        // zero and is drawn white instead.
        const int grey = n > 1 ? 255 - j * 255 / (n - 1) : 255;
        SetGrey(grey, grey, grey);
        GR_FillRect(j, y72, 1, y86 - y72);
    }
    for (int i = 0; i < 16; ++i)
    {
        // Steps of 17, from 0 to 255.
        const int grey = i * 255 / 15;
        SetGrey(grey, grey, grey);
        const int x0 = i * n / 16, x1 = (i + 1) * n / 16;
        GR_FillRect(x0, y86, x1 - x0, h - y86);
    }
    // The rest: the hue sweep, plain above and through the layer's hue remapping below.
    const int span = w - n;
    for (int x = n; x < w; ++x)
    {
        // At a width of 700 the sweep starts at x = 100 with hue 0 and reaches 360 at x = 699.
        const float hue = span > 1 ? 360.0f * (float)(x - n) / (float)(span - 1) : 0.0f;
        SetColour(ColorHSLToRGBA(hue, 1.0f, 0.5f, 1.0f));
        GR_FillRect(x, y72, 1, y86 - y72);
        SetColour(ColorHSLToRGBA(GR_RemapHue(hue), 1.0f, 0.5f, 1.0f));
        GR_FillRect(x, y86, 1, h - y86);
    }
}

void CProcMenuTestPattern::DrawResolutionCells(int w, int h)
{
    SetColour(g_StdColors[COL_BLACK]);
    GR_FillRect(0, 0, w, h);
    SetColour(g_StdColors[COL_WHITE]);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const int x0 = c * w / 8, x1 = (c + 1) * w / 8;
            const int y0 = r * h / 5, y1 = (r + 1) * h / 5;
            // Cells alternate like a chessboard between one-pixel vertical lines with one-pixel
            // gaps and two-pixel horizontal lines with two-pixel gaps. The last horizontal line is
            // clipped to its cell: in a cell 5 pixels high the line at 4 is one pixel thick.
            if ((c + r) % 2 == 0)
                for (int x = x0; x < x1; x += 2)
                    GR_FillRect(x, y0, 1, y1 - y0);
            else
                for (int y = y0; y < y1; y += 4)
                    GR_FillRect(x0, y, x1 - x0, std::min(2, y1 - y));
        }
}

void CProcMenuTestPattern::DrawRamps(int w, int h, bool red, bool green, bool blue)
{
    // Band edges in percent of the height. The outer bands are thin with 128 steps, the middle
    // ones tall with 16.
    static const int bounds[9] = {0, 4, 10, 25, 50, 75, 90, 96, 100};
    static const int steps[8] = {128, 64, 32, 16, 16, 32, 64, 128};
    for (int band = 0; band < 8; ++band)
    {
        const int y0 = h * bounds[band] / 100, y1 = h * bounds[band + 1] / 100;
        const int n = steps[band];
        const bool rising = band < 4;
        for (int i = 0; i < n; ++i)
        {
            // Runs from 0 to 255 inclusive, left to right in the upper four bands and mirrored in
            // the lower four. With 16 steps each is 17 levels apart.
            const int level = (rising ? i : n - 1 - i) * 255 / (n - 1);
            SetGrey(red ? level : 0, green ? level : 0, blue ? level : 0);
            const int x0 = i * w / n, x1 = (i + 1) * w / n;
            GR_FillRect(x0, y0, x1 - x0, y1 - y0);
        }
    }
}

void CProcMenuTestPattern::DrawLevels(int w, int h, bool white)
{
    SetColour(g_StdColors[white ? COL_WHITE : COL_BLACK]);
    GR_FillRect(0, 0, w, h);
    char label[16];
    for (int d = 0; d < 6; ++d)
    {
        // Gives 5, 10 and so on to 30 on black, or 250 down to 225 on white.
        const int level = white ? 250 - 5 * d : 5 + 5 * d;
        SetGrey(level, level, level);
        // Leaves a strip of background before each column for comparison: at a width of 1200 the
        // first runs from 12 to 200 and the second from 212 to 400.
        const int x0 = w / 100 + d * w / 6, x1 = (d + 1) * w / 6;
        GR_FillRect(x0, 40, x1 - x0, h - 40);
        std::snprintf(label, sizeof(label), "%d", level);
        // SetGrey has left the column's own level as the draw colour, so it is set again before
        // the label.
        SetColour(g_StdColors[COL_WHITE]);
        GR_DrawText(white ? F_10_Arial_B : F_10_Arial_W, (d * w / 6 + (d + 1) * w / 6) / 2, 20, label);
    }
}

void CProcMenuTestPattern::DrawMovingBars(int w, int h)
{
    static const int speeds[4] = {1, 2, 4, 8};
    static const int widths[6] = {1, 2, 4, 8, 16, 32};
    // Shift stops the movement only; the bars are still drawn where they stand.
    const bool frozen = g_pInput && g_pInput->IsShiftDown();
    const int rowH = h / 8;
    SetColour(g_StdColors[COL_BLACK]);
    GR_FillRect(0, 0, w, h / 2);
    SetColour(g_StdColors[COL_WHITE]);
    GR_FillRect(0, h / 2, w, h - h / 2);
    for (int row = 0; row < MOVING_ROWS; ++row)
    {
        const bool upper = row < 4;
        SetColour(g_StdColors[upper ? COL_WHITE : COL_BLACK]);
        const int y = upper ? row * rowH : h / 2 + (row - 4) * rowH;
        int x = m_BarPos[row];
        for (int b = 0; b < 6; ++b)
        {
            // Later bars trail to the left with 20 pixels between them. With the lead bar at 100
            // the others start at 78, 54, 26, -10 and -62.
            if (b > 0)
                x -= widths[b] + 20;
            GR_FillRect(x, y, widths[b], rowH);
        }
        if (!frozen)
        {
            // Speeds are in pixels per frame, so the pace follows the frame rate. The lead bar
            // alone decides when the row starts over at 0.
            m_BarPos[row] += speeds[row % 4];
            if (m_BarPos[row] > w)
                m_BarPos[row] = 0;
        }
    }
}

void CProcMenuTestPattern::DrawGeometry(int w, int h)
{
    SetColour(g_StdColors[COL_BLACK]);
    GR_FillRect(0, 0, w, h);
    SetColour(g_StdColors[COL_WHITE]);
    // An odd size gives each marker a true centre pixel, 16 from either side.
    const int size = 33, half = size / 2;
    // Positions are top left corners, so taking off the marker size keeps the last one inside. At
    // a width of 1024 they are 0, 330, 660 and 991.
    const int W = w - size, H = h - size;
    const int xs[4] = {0, W / 3, 2 * W / 3, W};
    const int ys[4] = {0, H / 3, 2 * H / 3, H};
    for (int iy = 0; iy < 4; ++iy)
        for (int ix = 0; ix < 4; ++ix)
        {
            if (iy != 0 && iy != 3 && ix != 0 && ix != 3)
                continue;   // the edges and corners only: twelve markers
            const int cx = xs[ix] + half, cy = ys[iy] + half;
            // Draws a diamond from its left and right tips at t = 0 to its top and bottom at t =
            // 16, one pixel on each side per step.
            for (int t = 0; t <= half; ++t)
            {
                GR_DrawPixel(cx - half + t, cy - t);
                GR_DrawPixel(cx - half + t, cy + t);
                GR_DrawPixel(cx + half - t, cy - t);
                GR_DrawPixel(cx + half - t, cy + t);
            }
        }
    char text[32];
    std::snprintf(text, sizeof(text), "%d x %d", w, h);
    // The text flags are shared by all text drawing, so they are put back after the label.
    const uint32_t flags = g_GRTextFlags;
    g_GRTextFlags = 18;
    GR_DrawText(F_22_Arial, w / 2, h / 2, text);
    g_GRTextFlags = flags;
}
