// GR_TextLabels3D.cpp - text labels at 3-D positions returned by a loaded plug-in, projected
// through the 3-D viewport and drawn as 2-D text.
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ViewPort.h"

uint32_t GR_LabelTextFlags(int alignCode)
{
    static const uint32_t kFlags[9] = {9, 17, 33, 10, 18, 34, 12, 20, 36};
    return (alignCode >= 0 && alignCode <= 8) ? kFlags[alignCode] : 9;
}

int GR_LabelFont(int fontCode)
{
    const int fonts[7] = {F_08_Arial_W, F_08_PixelShadow_NP, F_10_Arial_W, F_10_PixelBorder_NP,
                          F_12_Arial_W, F_22_Arial,          F_44_ArialBold};
    return (fontCode >= 0 && fontCode <= 6) ? fonts[fontCode] : F_10_Arial_W;
}

namespace
{
// Where a label goes in the viewport's 2-D coordinates (its anchor and its rectangle), with its
// font and text flags; false when its position lies behind the camera or outside the viewport.
struct TPlacedLabel
{
    int x = 0, y = 0, font = 0;
    uint32_t flags = 0;
    TGRRect rect;
};

bool PlaceLabel(const CViewPort* pViewPort, const TGRLabel3D& label, TPlacedLabel* pOut)
{
    float wx = 0.0f, wy = 0.0f;
    const TVec3 pos = {label.pos[0], label.pos[1], label.pos[2]};
    if (label.text == nullptr || !pViewPort->WorldToViewport(pos, &wx, &wy))
        return false;
    const int font = GR_LabelFont(label.font);
    uint32_t flags = GR_LabelTextFlags(label.align);
    // These two fonts carry their own shadow or border in the glyphs.
    if (font != F_08_PixelShadow_NP && font != F_10_PixelBorder_NP)
        flags |= GR_TEXT_SHADOW1;
    const CRect& rect = pViewPort->GetRect();
    pOut->x = int(wx) - rect.x;
    pOut->y = int(wy) - rect.y;
    pOut->font = font;
    pOut->flags = flags;
    const uint32_t savedFlags = g_GRTextFlags;
    g_GRTextFlags = flags;
    GR_MeasureTextRect(font, pOut->x, pOut->y, label.text, 1.0f, &pOut->rect);
    g_GRTextFlags = savedFlags;
    return true;
}
}  // namespace

void GR_DrawLabels3D(const CViewPort* pViewPort, const TGRLabel3D* pLabels, uint16_t count, const TGRRect* pKeepOut,
                     int keepOutCount)
{
    if (pViewPort == nullptr || pLabels == nullptr)
        return;
    const uint32_t savedFlags = g_GRTextFlags;
    const TColorRGBA8 savedColor = g_GRColor;
    const TColorRGBA8 savedShadow = g_GRShadowColor;
    for (uint16_t i = 0; i < count; ++i)
    {
        const TGRLabel3D& label = pLabels[i];
        TPlacedLabel placed;
        if (!PlaceLabel(pViewPort, label, &placed))
            continue;
        const TGRRect& r = placed.rect;
        bool covers = false;
        for (int k = 0; k < keepOutCount && !covers; ++k)
        {
            const TGRRect& o = pKeepOut[k];
            covers = o.w > 0 && o.h > 0 && GR_RectsOverlap(r, o);
        }
        if (covers)
            continue;
        g_GRTextFlags = placed.flags;
        g_GRColor.SetBytes(label.r, label.g, label.b, 255);
        g_GRShadowColor.SetBytes(0, 0, 0, 255);
        GR_DrawText(placed.font, placed.x, placed.y, label.text, 1.0f, nullptr);
    }
    g_GRTextFlags = savedFlags;
    g_GRColor = savedColor;
    g_GRShadowColor = savedShadow;
}
