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

void GR_DrawLabels3D(const CViewPort* pViewPort, const TGRLabel3D* pLabels, uint16_t count)
{
    if (pViewPort == nullptr || pLabels == nullptr)
        return;
    const uint32_t savedFlags = g_GRTextFlags;
    const TColorRGBA8 savedColor = g_GRColor;
    const TColorRGBA8 savedShadow = g_GRShadowColor;
    const CRect& rect = pViewPort->GetRect();
    for (uint16_t i = 0; i < count; ++i)
    {
        const TGRLabel3D& label = pLabels[i];
        if (label.text == nullptr)
            continue;
        float wx = 0.0f, wy = 0.0f;
        const TVec3 pos = {label.pos[0], label.pos[1], label.pos[2]};
        if (!pViewPort->WorldToViewport(pos, &wx, &wy))
            continue;  // behind the camera or outside the viewport
        const int font = GR_LabelFont(label.font);
        uint32_t flags = GR_LabelTextFlags(label.align);
        // These two fonts carry their own shadow or border in the glyphs.
        if (font != F_08_PixelShadow_NP && font != F_10_PixelBorder_NP)
            flags |= GR_TEXT_SHADOW1;
        g_GRTextFlags = flags;
        g_GRColor.SetBytes(label.r, label.g, label.b, 255);
        g_GRShadowColor.SetBytes(0, 0, 0, 255);
        GR_DrawText(font, int(wx) - rect.x, int(wy) - rect.y, label.text, 1.0f, nullptr);
    }
    g_GRTextFlags = savedFlags;
    g_GRColor = savedColor;
    g_GRShadowColor = savedShadow;
}
