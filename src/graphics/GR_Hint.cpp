// GR_Hint.cpp - the hover hint (see GR_Hint.h).
#include "graphics/GR_Hint.h"

#include <cstring>

#include "core/FrameClock.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"

namespace
{
// Room for a 64-pixel icon at the left of the text.
const int ICON_SIZE = 64;
const int LINE_CHARS = 60;
// The box's dark frame is 8 pixels wide at the top and left and 2 at the right and bottom (see
// GR_DrawBlackBox); the text sits on the light face inside it with 2 pixels to spare.
const int FACE_LEFT = 8, FACE_TOP = 8, FACE_RIGHT = 2, FACE_BOTTOM = 2, TEXT_PAD = 2;

CStopwatch& HintClock()
{
    static CStopwatch clock;
    return clock;
}

// The hint drawn last and the frame it was drawn in.
CStr s_LastText;
int s_LastIcon = -2;
uint32_t s_LastFrame = 0;
}  // namespace

void GR_DrawHint(const char* text, int iconSprite, bool expandMark, int maxAlpha, int mouseX, int mouseY)
{
    // Each new hint fades in: another text or icon, or a hint shown again after a frame
    // without one, restarts the clock.
    const char* shown = text ? text : "";
    const bool same = s_LastIcon == iconSprite && std::strcmp(s_LastText.c_str(), shown) == 0 &&
                      g_FrameCounter - s_LastFrame <= 1 && !HintClock().IsStopped();
    if (!same)
    {
        HintClock().Restart();
        s_LastText = shown;
        s_LastIcon = iconSprite;
    }
    s_LastFrame = g_FrameCounter;
    const double t = HintClock().GetElapsed();
    int alpha = int(t * 4.0 * maxAlpha);
    if (alpha > maxAlpha)
        alpha = maxAlpha;
    if (alpha <= 0 || !text)
        return;
    CStr wrapped;
    wrapped.AssignWrapped(text, LINE_CHARS);
    int textW = 0, textH = 0;
    GR_MeasureText(F_10_Arial_B, wrapped.c_str(), &textW, &textH);
    int boxW = textW + FACE_LEFT + FACE_RIGHT + 2 * TEXT_PAD;
    int boxH = textH + FACE_TOP + FACE_BOTTOM + 2 * TEXT_PAD;
    int textX = 0, textY = 0, iconY = 0;
    if (iconSprite >= 0)
    {
        textX = ICON_SIZE;
        if (boxH < ICON_SIZE)
        {
            textY = (ICON_SIZE - boxH) / 2;
            boxH = ICON_SIZE;
        }
        else
            iconY = (boxH - ICON_SIZE) / 4;
        boxW += 80;
    }
    else if (expandMark)
        boxW += 10;
    int boxX = mouseX + 12;
    const int maxX = g_GRViewport.w - boxW;
    if (boxX > maxX)
        boxX = maxX;
    if (boxX < 0)
        boxX = 0;
    int boxY = mouseY - boxH - 12;
    if (boxY < 0)
        boxY = mouseY + 20;
    const uint8_t a = uint8_t(alpha);
    g_GRColor = {255, 255, 231, a};
    GR_DrawBlackBox(boxX, boxY, boxW, boxH);
    // Dark text on the light box: the bold font's glyphs are white, so the colour is the text's.
    g_GRColor = {24, 24, 28, a};
    g_GRTextFlags = 9;
    GR_DrawText(F_10_Arial_B, boxX + textX + FACE_LEFT + TEXT_PAD, boxY + textY + FACE_TOP + TEXT_PAD,
                wrapped.c_str(), 1.0f);
    if (iconSprite >= 0)
    {
        g_GRColor = GR_GetSpriteColor(iconSprite);
        g_GRColor.a = a;
        GR_DrawSprite(iconSprite, float(boxX), float(boxY + iconY));
    }
    if (expandMark)
    {
        const int expand = GR_FindSpriteQuiet("EXPAND");
        if (expand >= 0)
        {
            g_GRColor = {255, 255, 255, a};
            GR_DrawSprite(expand, float(boxX + boxW - 11), float(boxY + 2));
        }
    }
}
