// LES_FeatureOSD.cpp - the height and vertical-speed read-outs beside the model.
#include "lessons/LES_FeatureOSD.h"

#include <cmath>

#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
constexpr int kItemOffsetX = 80;    // pixels either side of the model
constexpr float kTextScale = 2.0f;
constexpr uint8_t kItemAlpha = 100;
}  // namespace

CLessonFeature_OSD* GetOSDFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_OSD*)g_pLessonFeatures->Get(CLessonFeatures::OSD) : nullptr;
}

// Each number is aligned so that it grows away from the model: the height starts 80 pixels to the
// right, the speed ends 80 pixels to the left. Both keep y at 0, level with the model.
CLessonFeature_OSD::CLessonFeature_OSD()
{
    items[IT_ALT].x = kItemOffsetX;
    items[IT_ALT].textFlags = GR_TEXT_NEAREST | GR_TEXT_LEFT | GR_TEXT_MIDDLE;
    items[IT_VEL_VERTICAL].x = -kItemOffsetX;
    items[IT_VEL_VERTICAL].textFlags = GR_TEXT_NEAREST | GR_TEXT_RIGHT | GR_TEXT_MIDDLE;
}

void CLessonFeature_OSD::Activate() { m_bActive = 1; }

void CLessonFeature_OSD::SetShown(int index, int value)
{
    if (index < 0 || index >= ITEMS)
        return;
    items[index].shown = value;
    // Draw and Render2D test this summary alone, so a change to an item's shown value has to go
    // through here to take effect.
    anyShown = items[IT_ALT].shown || items[IT_VEL_VERTICAL].shown;
}

// Offsets and text flags stay as the constructor set them, so a later SetShown brings a read-out
// back in its place.
void CLessonFeature_OSD::Stop()
{
    for (TItem& item : items)
        item.shown = 0;
    anyShown = false;
}

void CLessonFeature_OSD::Dump(CStr& out)
{
    out.Append("LF-ODS   Show(");
    if (items[IT_ALT].shown)
        out.Append(" IT_ALT ");
    if (items[IT_VEL_VERTICAL].shown)
        out.Append(" IT_VEL_VERTICAL");
    out.Append(")\n");
}

void CLessonFeature_OSD::FormatItem(int index, float heightAboveTerrain, float vz, CStr& out)
{
    float v = index == IT_ALT ? heightAboveTerrain : vz;
    // A slow sink would read "-0": whatever rounds to nothing reads 0.
    if (std::fabs(v) <= 0.5f)
        v = 0.0f;
    // Whole numbers only: a height of 12.6 reads "13m" and a speed of -0.4 reads "0m/s".
    out.Format(index == IT_ALT ? "%.0fm" : "%.0fm/s", v);
}

TColorRGBA8 CLessonFeature_OSD::ItemColour(int index)
{
    return index == IT_ALT ? TColorRGBA8{0, 255, 0, kItemAlpha} : TColorRGBA8{0, 255, 255, kItemAlpha};
}

// Gathers the flown model's values for Draw, which can also be given values directly.
void CLessonFeature_OSD::Render2D()
{
    if (!anyShown || !g_pEngineDynamic)
        return;
    const CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    Draw(body.m_CGPosition, g_pEngineDynamic->m_fHeightAboveTerrain, body.m_Velocity.z);
}

void CLessonFeature_OSD::Draw(const TVec3& cg, float heightAboveTerrain, float vz)
{
    if (!anyShown)
        return;
    // A model behind the camera has no place on the screen: its mirrored projection would put
    // the numbers where the model is not.
    float wx = 0.0f, wy = 0.0f;
    if (!g_pLessonWorld->ProjectToMainView(cg, &wx, &wy))
        return;
    // The model's point is rounded to a whole pixel once, before the offsets are added, so both
    // numbers move in step.
    const int ax = (int)(wx + 0.5f), ay = (int)(wy + 0.5f);
    // The text flags are global drawing state and are put back after the loop; the colour is left
    // at the last item's.
    const uint32_t savedFlags = g_GRTextFlags;
    CStr text;
    for (int i = 0; i < ITEMS; ++i)
    {
        if (!items[i].shown)
            continue;
        FormatItem(i, heightAboveTerrain, vz, text);
        g_GRColor = ItemColour(i);
        g_GRTextFlags = items[i].textFlags;
        GR_DrawTextLine(F_10_PixelBorder_NP, (float)(ax + items[i].x), (float)(ay + items[i].y), text.Get(),
                        kTextScale);
    }
    g_GRTextFlags = savedFlags;
}
