// LES_FeatureOSD.h - CLessonFeature_OSD: up to two numbers written beside the model on the
// screen: its height above the terrain (to the right, green) and its vertical speed (to the
// left, cyan). Lessons switch each on or off.
#pragma once

#include "core/MathUtil.h"
#include "lessons/LES_LessonFeatures.h"

class CLessonFeature_OSD : public CLessonFeature_Common
{
public:
    enum { IT_ALT = 0, IT_VEL_VERTICAL = 1, ITEMS = 2 };

    struct TItem
    {
        int shown = 0;
        int x = 0;               // pixels from the model on screen
        int y = 0;
        uint32_t textFlags = 0;  // g_GRTextFlags bits
    };

    CLessonFeature_OSD();

    void Activate();
    // Shows (value not 0) or hides read-out IT_ALT or IT_VEL_VERTICAL; other indices are ignored.
    void SetShown(int index, int value);

    void Run() override {}
    void Stop() override;
    void Dump(CStr& out) override;
    void Render2D() override;

    // The shown read-outs beside a model there, that high above the terrain (m) and climbing that
    // fast (m/s), in the 2-D pass; nothing while the main view cannot place the model.
    void Draw(const TVec3& cg, float heightAboveTerrain, float vz);
    // The text read-out `index` shows for a model that high above the terrain (m) and climbing
    // that fast (m/s).
    static void FormatItem(int index, float heightAboveTerrain, float vz, CStr& out);
    static TColorRGBA8 ItemColour(int index);

    TItem items[ITEMS];
    bool anyShown = false;
};

// The read-out feature of the shared set (null while the set does not exist).
CLessonFeature_OSD* GetOSDFeature();
