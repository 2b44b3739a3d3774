// LES_FeatureInvisibleWall.cpp - the six sides' grading, the forgiveness and the wall's look.
#include "lessons/LES_FeatureInvisibleWall.h"

#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "scenario/SCN_InvisibleWall.h"

CLessonFeature_InvisibleWall* GetInvisibleWallFeature()
{
    // The cast is unchecked: it relies on the INVISIBLE_WALL slot of the set holding this class.
    return g_pLessonFeatures ? (CLessonFeature_InvisibleWall*)g_pLessonFeatures->Get(CLessonFeatures::INVISIBLE_WALL)
                             : nullptr;
}

CLessonFeature_InvisibleWall::CLessonFeature_InvisibleWall() { failTimer.Init(); }

CLessonFeature_InvisibleWall::~CLessonFeature_InvisibleWall() { delete wall; }

const char* CLessonFeature_InvisibleWall::SideName(int side)
{
    switch (side)
    {
    case LFWS_MIN_X: return "LFWS_MIN_X";
    case LFWS_MAX_X: return "LFWS_MAX_X";
    case LFWS_MIN_Y: return "LFWS_MIN_Y";
    case LFWS_MAX_Y: return "LFWS_MAX_Y";
    case LFWS_MIN_Z: return "LFWS_MIN_Z";
    case LFWS_MAX_Z: return "LFWS_MAX_Z";
    case NULL_WALL_SIDE: return "NULL_WALL_SIDE";
    default: return "???";
    }
}

// Readies the feature and makes a fresh wall, but leaves the box to SetBox. Both corners sit at
// -99999 until then, so a model near the origin grades as outside the maximum sides.
void CLessonFeature_InvisibleWall::Start(const char* textureFile)
{
    m_bActive = 1;
    hideWall = false;
    colourCrossed = TColorRGBA8{255, 0, 0, 255};
    colourNear = TColorRGBA8{0, 255, 255, 255};
    minCorner = maxCorner = TVec3{-99999.0f, -99999.0f, -99999.0f};
    // Until Evaluate or SetBox replaces it, this makes GetEvalDelayed soften a failure to BOUNDARY
    // for up to 999 s.
    delay = 999.0f;
    failTimer.Clear();
    // A repeated Start drops the previous wall first, since this object owns it.
    delete wall;
    wall = new CInvisibleWall;
    wall->Init(textureFile, CInvisibleWall::SHAPE_SQUARE);
    // One fixed orientation per side. Evaluate passes the active side's one to the single wall,
    // which is moved from side to side.
    sides[LFWS_MIN_X].orientation.SetRotationZ(90.0f * DEG_TO_RAD);
    sides[LFWS_MAX_X].orientation.SetRotationZ(-90.0f * DEG_TO_RAD);
    sides[LFWS_MIN_Y].orientation.SetRotationZ(180.0f * DEG_TO_RAD);
    sides[LFWS_MAX_Y].orientation.SetIdentity();
    sides[LFWS_MIN_Z].orientation.SetRotationX(-90.0f * DEG_TO_RAD);
    sides[LFWS_MAX_Z].orientation.SetEuler(0, 180.0f * DEG_TO_RAD, 90.0f * DEG_TO_RAD, 0.0f);
}

// The corners are stored in world coordinates: a base z of 100 with a minimum offset of -20 puts
// the floor at 80. The bands and seconds stay per axis and per side.
void CLessonFeature_InvisibleWall::SetBox(const TVec3& base, const TVec3& minOffset, const TVec3& maxOffset,
                                          const TVec3& minBounds, const TVec3& maxBounds, const TVec3& minS,
                                          const TVec3& maxS)
{
    basePosition = base;
    minCorner = base + minOffset;
    maxCorner = base + maxOffset;
    minBound = minBounds;
    maxBound = maxBounds;
    minSecs = minS;
    maxSecs = maxS;
    // The old grading does not fit the new box, so it reads FAIL with no forgiveness time until
    // the next Evaluate.
    activeSide = NULL_WALL_SIDE;
    evalInstant = LF_RESULT_FAIL;
    delay = 0.0f;
}

// Evaluate restarts failTimer on each frame that is not a failure, so the elapsed time is how long
// the model has been outside. With a delay of 3 s, a crossing 2 s old still reads BOUNDARY and one
// 3.5 s old reads FAIL.
int CLessonFeature_InvisibleWall::GetEvalDelayed()
{
    if (evalInstant != LF_RESULT_FAIL)
        return evalInstant;
    return failTimer.GetElapsed() <= (double)delay ? LF_RESULT_BOUNDARY : LF_RESULT_FAIL;
}

// Opacity is 1 up to the band's outer edge, climbs linearly over the first 40% of the band and is
// full from there on. With b = 5 and fullAlpha = 255, o = -5 gives 1, o = -4 gives 128 and o = -3
// gives 255.
int CLessonFeature_InvisibleWall::WallAlpha(float o, float b, int fullAlpha)
{
    float a;
    if (o < -b)
        a = 1.0f;
    else if (o <= -0.6f * b)
        a = 1.0f + (float)(fullAlpha - 1) * (o + b) / (0.4f * b);
    else
        a = (float)fullAlpha;
    // Evaluate narrows the result to eight bits, so a value outside 0 to 255 would wrap round.
    const int v = (int)a;
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void CLessonFeature_InvisibleWall::Run()
{
    if (g_pEngineDynamic)
        Evaluate(g_pEngineDynamic->GetRigidBody()->m_CGPosition);
}

void CLessonFeature_InvisibleWall::Evaluate(const TVec3& p)
{
    // Side k: axis k / 2, the minimum side for even k.
    for (int k = 0; k < 6; ++k)
    {
        const int axis = k / 2;
        const bool isMin = (k & 1) == 0;
        TSide& s = sides[k];
        // d is positive inside the box. With a minimum x of -50 and a band of 5, x = -47 gives d =
        // 3, a BOUNDARY; d = 0 is still BOUNDARY and d equal to the band is SUCCESS.
        s.d = isMin ? p[axis] - minCorner[axis] : maxCorner[axis] - p[axis];
        const float band = isMin ? minBound[axis] : maxBound[axis];
        s.zone = s.d < 0.0f ? LF_RESULT_FAIL : (s.d < band ? LF_RESULT_BOUNDARY : LF_RESULT_SUCCESS);
    }
    // Failures are looked for first and outrank warnings. Past an edge or corner several sides
    // fail at once, and the highest-numbered one becomes active.
    activeSide = NULL_WALL_SIDE;
    evalInstant = LF_RESULT_SUCCESS;
    for (int k = 0; k < 6; ++k)
        if (sides[k].zone == LF_RESULT_FAIL)
        {
            activeSide = k;
            evalInstant = LF_RESULT_FAIL;
        }
    // Among warning sides the nearest wins; on a tie the lower index stays.
    if (evalInstant != LF_RESULT_FAIL)
        for (int k = 0; k < 6; ++k)
            if (sides[k].zone == LF_RESULT_BOUNDARY && (activeSide == NULL_WALL_SIDE || sides[k].d < sides[activeSide].d))
            {
                activeSide = k;
                evalInstant = LF_RESULT_BOUNDARY;
            }
    if (evalInstant != LF_RESULT_FAIL)
        failTimer.Restart();

    const bool near = evalInstant == LF_RESULT_FAIL || evalInstant == LF_RESULT_BOUNDARY;
    if (near)
    {
        // The forgiveness follows the active side whether its wall is drawn or not.
        const int axis = activeSide / 2;
        const bool isMin = (activeSide & 1) == 0;
        // With no active side the old delay stays, which does no harm because GetEvalDelayed reads
        // it only for a failure.
        delay = isMin ? minSecs[axis] : maxSecs[axis];
    }
    const bool visible = near && !hideWall;
    if (visible && wall)
    {
        const int axis = activeSide / 2;
        const bool isMin = (activeSide & 1) == 0;
        const TSide& s = sides[activeSide];
        // The model's position projected onto the active side's plane, so the wall follows the
        // model along that side.
        wallPoint = p;
        wallPoint[axis] = isMin ? minCorner[axis] : maxCorner[axis];
        const float o = -s.d;
        const float b = isMin ? minBound[axis] : maxBound[axis];
        // The model's coordinates within the plane. Opposite sides take u with opposite signs, as
        // their orientations on the X and Y axes are half a turn apart.
        float u = 0.0f, v = 0.0f;
        switch (activeSide)
        {
        case LFWS_MIN_X: u = p.y; v = p.z; break;
        case LFWS_MAX_X: u = -p.y; v = p.z; break;
        case LFWS_MIN_Y: u = -p.x; v = p.z; break;
        case LFWS_MAX_Y: u = p.x; v = p.z; break;
        case LFWS_MIN_Z: u = p.x; v = p.y; break;
        default: u = -p.x; v = p.y; break;
        }
        wall->Place(wallPoint, s.orientation, u, v, MapLinearClampedExpo(0.2f, o, 0.0f, 5.0f, 0.0f, 5.0f));
        // Only the alpha of colourNear is rewritten. It climbs to that of colourCrossed, so
        // opacity does not jump when the colour changes at the crossing.
        colourNear.a = (uint8_t)WallAlpha(o, b, colourCrossed.a);
        wall->SetColour(CInvisibleWall::Pack(evalInstant == LF_RESULT_FAIL ? colourCrossed : colourNear));
        // The input range begins 0.5 before the band, so the model is already past its start when
        // the wall first appears.
        wall->SetTextureScale(MapLinearClampedExpo(-0.25f, o, -b - 0.5f, 0.0f, 0.0f, 10.0f));
    }
    if (wall)
        wall->SetHidden(!visible);
}

// The wall leaves the scene before it is deleted. The null pointer lets Evaluate go on grading
// without a wall and makes a second Stop harmless.
void CLessonFeature_InvisibleWall::Stop()
{
    if (wall)
        wall->RemoveFromScene();
    delete wall;
    wall = nullptr;
}

void CLessonFeature_InvisibleWall::Render3DDebug()
{
    g_GRColor = TColorRGBA8{255, 0, 255, 255};
    GR_DrawBoxGrid3D(minCorner.x, minCorner.y, minCorner.z, maxCorner.x, maxCorner.y, maxCorner.z, 8);
}

void CLessonFeature_InvisibleWall::Dump(CStr& out)
{
    out.Append("LF_INVISIBLE_WALL      ");
    out.AppendFormat("Position(%.1f, %.1f, %.1f)\n", basePosition.x, basePosition.y, basePosition.z);
    out.Append("  [secs (min)+bound   bound+(max)    secs]\n");
    static const char* const kAxis[3] = {"  X[", "  Y[", "  Z["};
    for (int a = 0; a < 3; ++a)
    {
        // Corners are printed relative to the base, as they were given to SetBox.
        out.Append(kAxis[a]);
        out.AppendFormat("%3.1fs (% 4.1f)+%3.1f     %3.1f+(%3.1f) %4.1fs]\n", minSecs[a], minCorner[a] - basePosition[a],
                         minBound[a], maxBound[a], maxCorner[a] - basePosition[a], maxSecs[a]);
    }
    out.AppendFormat("  Active(%s)", SideName(activeSide));
    out.AppendFormat("  EvalInstant(%s)", CLessonFeatures::ResultKindName(evalInstant));
    out.AppendFormat("  EvalDelayed(%s)", CLessonFeatures::ResultKindName(GetEvalDelayed()));
    // This figure is the time on failTimer, not the forgiveness limit in the delay member.
    out.AppendFormat("  Delay(%.1f)", failTimer.GetElapsed());
    out.Append("\n");
}
