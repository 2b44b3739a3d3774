// LES_FeatureInvisibleWall.h - CLessonFeature_InvisibleWall keeps the model inside an
// axis-aligned box of airspace. For each of the six sides it measures how far inside the model
// is and grades it (outside, within a warning band, safely inside); it shows a translucent wall
// at the side that matters, fading in as the model approaches and turning red once crossed.
// Lessons read an immediate evaluation and a delayed one that forgives a crossing for a
// per-side number of seconds.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "lessons/LES_LessonFeatures.h"

class CInvisibleWall;

enum
{
    LFWS_MIN_X = 0,
    LFWS_MAX_X = 1,
    LFWS_MIN_Y = 2,
    LFWS_MAX_Y = 3,
    LFWS_MIN_Z = 4,
    LFWS_MAX_Z = 5,
    NULL_WALL_SIDE = 7,
};

class CLessonFeature_InvisibleWall : public CLessonFeature_Common
{
public:
    struct TSide
    {
        int zone = LF_RESULT_FAIL;
        CMatrix3 orientation;
        float d = 0.0f;
    };

    CLessonFeature_InvisibleWall();
    ~CLessonFeature_InvisibleWall() override;

    void Start(const char* textureFile);
    void SetBox(const TVec3& base, const TVec3& minOffset, const TVec3& maxOffset, const TVec3& minBounds,
                const TVec3& maxBounds, const TVec3& minSecs, const TVec3& maxSecs);
    int GetEvalDelayed();

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void Render2D() override {}
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override;

    // One frame with the model's centre of gravity at p (Run passes the model's).
    void Evaluate(const TVec3& p);
    static const char* SideName(int side);
    // The wall's opacity for an outside distance o (negative inside) and a band b.
    static int WallAlpha(float o, float b, int fullAlpha);

    TVec3 basePosition;
    TVec3 minCorner;
    TVec3 maxCorner;
    TVec3 minBound;
    TVec3 maxBound;
    TVec3 minSecs;
    TVec3 maxSecs;
    TSide sides[6];
    int activeSide = NULL_WALL_SIDE;
    int evalInstant = LF_RESULT_FAIL;
    float delay = 0.0f;
    CStopwatch failTimer;
    TVec3 wallPoint;
    bool hideWall = false;
    CInvisibleWall* wall = nullptr;   // owned
    TColorRGBA8 colourCrossed{255, 0, 0, 255};
    TColorRGBA8 colourNear{0, 255, 255, 255};
};

// The invisible-wall feature of the shared set (null while the set does not exist).
CLessonFeature_InvisibleWall* GetInvisibleWallFeature();
