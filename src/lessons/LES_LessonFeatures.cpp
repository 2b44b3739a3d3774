// LES_LessonFeatures.cpp - the feature set and the two progress features.
#include "lessons/LES_LessonFeatures.h"

#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeatureObstacle.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_FeatureStar.h"

// Keeps the lesson features in one table of fixed slots and passes each frame's run, stop, draw
// and dump calls to those marked active. Create fills the slots, a feature's own Activate switches
// it on, and DeactivateAll stops and switches off what is still on. Two features are implemented
// here: a timed progress that moves between 0 and a total, and a counter that flashes its new
// value in the middle of the view after each increment.
CLessonFeatures* g_pLessonFeatures = nullptr;

// ---------------------------------------------------------------- progress

void CLessonFeature_Progress::SetRange(float max, float dec, float inc)
{
    m_fMax = max;
    m_fDec = dec;
    m_fInc = inc;
    // A new range starts from nothing, so changing the total in the middle of a lesson also drops
    // the progress made so far.
    m_fValue = 0.0f;
    m_fFraction = 0.0f;
}

void CLessonFeature_Progress::Activate(float max, float dec, float inc)
{
    m_bActive = 1;
    SetRange(max, dec, inc);
}

void CLessonFeature_Progress::Update(int mode) { UpdateBy(mode, g_SimStep); }

void CLessonFeature_Progress::UpdateBy(int mode, float dt)
{
    // Both ends are clamped: 0.05 lowered by 0.1 gives 0, and 9.95 raised by 0.1 with a total of
    // 10 gives 10. HOLD changes no value, but the fraction is still worked out anew.
    if (mode == DOWN)
        m_fValue = m_fValue - dt < 0.0f ? 0.0f : m_fValue - dt;
    else if (mode == UP)
        m_fValue = m_fValue + dt > m_fMax ? m_fMax : m_fValue + dt;
    // A total of 0 would divide by zero: the fraction keeps its last value.
    if (m_fMax != 0.0f)
        m_fFraction = m_fValue / m_fMax;
}

void CLessonFeature_Progress::Dump(CStr& out)
{
    out.AppendFormat("LF_PROGRESS  (%.1f / %.1f)  (%.0f%%)   ", m_fValue, m_fMax, 100.0f * m_fFraction);
    out.AppendFormat("Inc(%.1f)   ", m_fInc);
    out.AppendFormat("Dec(%.1f)   ", m_fDec);
}

// ---------------------------------------------------------------- counter

void CLessonFeature_ProgressInt::Activate(int total)
{
    m_bActive = 1;
    m_iTotal = total;
    m_iCount = 0;
    // With the watch cleared nothing is drawn until the first Increment, so a new counter doesn't
    // show "0/5".
    m_swBlink.Clear();
    m_sText.Empty();
}

void CLessonFeature_ProgressInt::Increment()
{
    // The count is not held to the total. Restarting the watch begins the flashes again even if
    // the last ones are still running.
    ++m_iCount;
    m_swBlink.Restart();
    m_sText.Format("%d/%d", m_iCount, m_iTotal);
}

float CLessonFeature_ProgressInt::BlinkAlpha(float t)
{
    // The arguments are pairs of time and opacity. Pairs only 0.00001 s apart make the hard edges
    // of the flashes, and the last two make the slow fade: 2.75 s lies halfway between 1.5 and 4
    // and gives 0.5.
    return InterpolateTable12(t, 0.0f, 1.0f, 0.2f, 1.0f, 0.20001f, 0.0f, 0.4f, 0.0f, 0.40001f, 1.0f, 0.6f, 1.0f,
                              0.60001f, 0.0f, 0.8f, 0.0f, 0.80001f, 1.0f, 1.0f, 1.0f, 1.5f, 1.0f, 4.0f, 0.0f);
}

void CLessonFeature_ProgressInt::Dump(CStr& out) { out.AppendFormat("LF-PROGRESS_INT (%d/%d)   \n", m_iCount, m_iTotal); }

void CLessonFeature_ProgressInt::Render2D()
{
    float a = 0.0f;
    if (!m_swBlink.IsStopped())
    {
        const float t = (float)m_swBlink.GetElapsed();
        // Once the fade is over the watch is cleared, and later frames skip the table.
        if (t > 4.0f)
            m_swBlink.Clear();
        else
            a = BlinkAlpha(t);
    }
    const int alpha = (int)(255.0f * a);
    // Returning here, in the dark part of a flash too, leaves the shared text state untouched.
    if (alpha < 2)
        return;
    const TGRRect& vp = *GR_GetViewport();
    g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)alpha};
    g_GRShadowColor = TColorRGBA8{0, 0, 0, (uint8_t)(alpha / 2)};
    g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_MIDDLE | GR_TEXT_OUTLINE;
    GR_DrawText(F_44_ArialBold, vp.w / 2, vp.h / 2, m_sText, 1.0f);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

// ---------------------------------------------------------------- the set

CLessonFeatures* CLessonFeatures::Create()
{
    // Each slot must get an object of the class its index stands for: the loops below call through
    // the slots without a null test, and the typed getters cast without a check.
    CLessonFeatures* p = new CLessonFeatures;
    p->m_apFeatures[HOVER_MARK] = new CLessonFeature_HoverMark;
    p->m_apFeatures[PROGRESS] = new CLessonFeature_Progress;
    p->m_apFeatures[PROGRESS_INT] = new CLessonFeature_ProgressInt;
    p->m_apFeatures[DIRECTION_ARROWS] = new CLessonFeature_DirectionArrows;
    p->m_apFeatures[INVISIBLE_WALL] = new CLessonFeature_InvisibleWall;
    p->m_apFeatures[FLIGHT_MODE] = new CLessonFeature_FlightMode;
    p->m_apFeatures[STAR] = new CLessonFeature_Star;
    p->m_apFeatures[PATTERN] = new CLessonFeature_Pattern;
    p->m_apFeatures[OSD] = new CLessonFeature_OSD;
    p->m_apFeatures[OBSTACLE_1] = new CLessonFeature_Obstacle;
    p->m_apFeatures[OBSTACLE_2] = new CLessonFeature_Obstacle;
    p->m_apFeatures[OBSTACLE_3] = new CLessonFeature_Obstacle;
    p->m_apFeatures[INTRUSION_GND] = new CLessonFeature_IntrusionGnd;
    return p;
}

CLessonFeatures::~CLessonFeatures()
{
    for (CLessonFeature_Common*& f : m_apFeatures)
    {
        delete f;
        f = nullptr;
    }
}

void CLessonFeatures::DeactivateAll()
{
    // A feature still active here belongs to a run that was never stopped (a lesson started
    // over a running one): it is stopped first, so that its objects leave the scene. Else the
    // invisible wall stayed in the sky for the rest of the program's run.
    for (CLessonFeature_Common* f : m_apFeatures)
    {
        if (f->m_bActive)
            f->Stop();
        // Cleared only after Stop, and for the inactive features too, so the whole set ends in the
        // same state.
        f->m_bActive = 0;
    }
}

void CLessonFeatures::Run()
{
    for (CLessonFeature_Common* f : m_apFeatures)
        if (f->m_bActive)
            f->Run();
}

void CLessonFeatures::Stop()
{
    // The active marks are not cleared by this loop itself; DeactivateAll does that.
    for (CLessonFeature_Common* f : m_apFeatures)
        if (f->m_bActive)
            f->Stop();
}

void CLessonFeatures::Render2D()
{
    for (CLessonFeature_Common* f : m_apFeatures)
        if (f->m_bActive)
            f->Render2D();
}

void CLessonFeatures::Render3D()
{
    for (CLessonFeature_Common* f : m_apFeatures)
        if (f->m_bActive)
            f->Render3D();
}

void CLessonFeatures::Dump(CStr& out)
{
    for (CLessonFeature_Common* f : m_apFeatures)
        if (f->m_bActive)
        {
            f->Dump(out);
            out.Append("\n");
        }
    out.Append("\n");
}

void CLessonFeatures::ForgetScene()
{
    // Inactive features are included, since one that was switched off may still hold pointers into
    // the old scene.
    for (CLessonFeature_Common* f : m_apFeatures)
        f->ForgetScene();
}

int CLessonFeatures::GetFlightModeResult() const
{
    // The cast relies on Create having put a flight-mode feature in this slot.
    return ((const CLessonFeature_FlightMode*)m_apFeatures[FLIGHT_MODE])->evalMode;
}

const char* CLessonFeatures::ResultKindName(int kind)
{
    switch (kind)
    {
    case LF_RESULT_FAIL: return "FAIL";
    case LF_RESULT_BOUNDARY: return "BOUNDARY";
    case LF_RESULT_SUCCESS: return "SUCCESS";
    default: return "???";
    }
}
