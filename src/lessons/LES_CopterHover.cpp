// LES_CopterHover.cpp - the copter hover lesson.
#include "lessons/LES_CopterHover.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Shadow.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_CopterGuides.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonTables.h"
#include "lessons/LES_LessonWorld.h"

// Runs the hover, move and landing exercises, in which the pilot keeps the model in a ring for a
// set time at one point after another. The task table drives it: SetSubLessonParameters turns its
// points into world positions and headings, and SetupScene creates the guides and sets the time
// limit. While the exercise runs, PostModel limits the height where the task asks for it, then
// lets UpdateRing judge the model, collect ring time and place the guides. m_iProgress is the
// index of the current point and ends the exercise when it reaches the count. The turn angle here
// is static, so all instances share it.
float CLesson_Copter_Hover::s_fTurnAngle = 0.0f;

namespace
{
// The position in this list is the sublesson number, and GetLessonId groups by the same order, so
// a token put in the middle moves its borders too.
const char* const kTokens[CLesson_Copter_Hover::SUB_LESSONS] = {
    "HOVER_Z_HOLD",       "HOVER_NOSE_OUT",     "HOVER_LEFT",        "HOVER_RIGHT",       "HOVER_NOSE_IN",
    "HOVER_FINE",         "TRANS_LR_Z_HOLD",    "TRANS_LR",          "TRANS_SQUARE_L",    "TRANS_SQUARE_R",
    "TRANS_DIAG_L",       "TRANS_DIAG_R",       "LAND_LR",           "LAND_SQUARE_L",     "LAND_SQUARE_R",
    "LAND_DIAG_L",        "LAND_DIAG_R",        "TRANS_FWD_SQUARE_L", "TRANS_FWD_SQUARE_R", "TRANS_FWD_DIAG_L",
    "TRANS_FWD_DIAG_R",
};

// The lesson frame turns the Island's east pad so that the pilot looks along its y axis.
const float kFrameRotation_rad = -2.5656f;
// The same turn as kFrameRotation_rad, in degrees and with the opposite sign, as headings grow
// clockwise from the y axis. The two must change together.
const float kFrameHeading_deg = 147.0f;
const TVec3 kStart{509, 372, 1};

// Inside the ring: closer than this share of its radius; near it: within this share.
const float kInside = 0.8f;
const float kNear = 1.2f;
// The heading arrow appears from 20 degrees off, so the pilot is warned before the error reaches
// 40 and ring time stops counting.
const float kHeadingGood_deg = 40.0f;
const float kHeadingShown_deg = 20.0f;

// Ring colours (ambient, diffuse, specular, emission).
const TColorRGBA8 kGreen[4] = {{0, 50, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {0, 100, 0, 255}};
const TColorRGBA8 kGrey[4] = {{10, 10, 10, 255}, {130, 130, 130, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
const TColorRGBA8 kRed[4] = {{100, 30, 30, 255}, {255, 20, 20, 255}, {150, 100, 0, 255}, {100, 0, 0, 255}};

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Shows an object with a material alpha, hidden below one step of eight-bit alpha.
void ShowFaded(CSceneObject* object, osg::Material* material, float alpha)
{
    if (!object)
        return;
    OSG_SetMaterialAlpha(material, alpha);
    object->SetHidden(alpha < 1.0f / 255.0f);
}
}  // namespace

CLesson_Copter_Hover::CLesson_Copter_Hover() : CLesson(7, SUB_LESSONS)
{
    m_mFrame.SetRotationZ(kFrameRotation_rad);
    for (TVec3& p : m_avPointPos)
        p = TVec3{0, 0, 0};
    InitGuideAlphaTracker(m_trHeadingAlpha);
    InitGuideAlphaTracker(m_trTurnAlpha);
    InitGuideAlphaTracker(m_trLandAlpha);
}

CLesson_Copter_Hover::~CLesson_Copter_Hover() { RemoveGuides(); }

const char* CLesson_Copter_Hover::GetSubLessonName(int sub) { return sub >= 0 && sub < SUB_LESSONS ? kTokens[sub] : "???"; }

// The borders follow kTokens: 0 to 5 hover, 6 to 11 move, 12 to 16 land, and the rest move nose
// forward.
const char* CLesson_Copter_Hover::GetLessonId(int sub)
{
    if (sub < 6)
        return "COPTER_HOVER";
    if (sub < 12)
        return "COPTER_MOVE";
    if (sub < 17)
        return "COPTER_LAND";
    return "COPTER_MOVE_FWD";
}

const char* CLesson_Copter_Hover::RunStateName(int state)
{
    switch (state)
    {
    case LRT_FIRST_RUN: return "LRT_FIRST_RUN";
    case LRT_RUNNING: return "LRT_RUNNING";
    case LRT_EXERCISE_FINISHED: return "LRT_EXERCISE_FINISHED";
    default: return "ERROR";
    }
}

// Looks the task up by m_iLevel at each call, so a level must have been chosen first.
const THoverTask& CLesson_Copter_Hover::Task() const { return GetHoverTask(m_iLevel); }
bool CLesson_Copter_Hover::IsHeightHoldTask() const { return Task().kind == 1; }
bool CLesson_Copter_Hover::IsLandingTask() const { return Task().flag == 1; }

void CLesson_Copter_Hover::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    m_mFrame.SetRotationZ(kFrameRotation_rad);
    c.m_vModelStartPos = kStart;
    c.m_vModelStartHpr = TVec3{0, 0, 0};
    // The pilot stands 9 m behind the start along the frame's y axis, so m_mFrame must already be
    // rotated here.
    c.m_vPilotPos = TVec3{kStart.x, kStart.y, kStart.z + 3.0f} - m_mFrame.GetColumn(1) * 9.0f;
    SetCopterLessonDefaults(c);
    c.m_fMainCameraZoomManual = 0.5f;
}

void CLesson_Copter_Hover::SetSubLessonParameters()
{
    const THoverTask& t = Task();
    const TVec3 X = m_mFrame.GetColumn(0), Y = m_mFrame.GetColumn(1);
    const int n = t.count < MAX_POINTS ? t.count : MAX_POINTS;
    for (int i = 0; i < n; ++i)
        m_avPointPos[i] = m_pCommon->m_vModelStartPos + X * t.points[i][0] + Y * t.points[i][1];
    // Two values are codes and cannot serve as real angles: -2 leaves the heading free and -1
    // points the nose along the path. Anything else is an offset from the frame's heading, so 90
    // gives 237.
    const float code = t.value[2];
    for (int i = 0; i < n; ++i)
    {
        if (code == -2.0f)
            m_afPointHeading[i] = kFrameHeading_deg;
        else if (code != -1.0f)
            m_afPointHeading[i] = code + kFrameHeading_deg;
        else if (i < n - 1)
        {
            // The x difference goes first because headings count from the y axis towards x: a leg
            // along the frame's +x gives 90, hence 237. The last point has no next leg and keeps
            // the heading before it.
            const float dx = t.points[i + 1][0] - t.points[i][0], dy = t.points[i + 1][1] - t.points[i][1];
            m_afPointHeading[i] = kFrameHeading_deg + std::atan2(dx, dy) * RAD_TO_DEG;
        }
        else
            m_afPointHeading[i] = i > 0 ? m_afPointHeading[i - 1] : kFrameHeading_deg;
    }
    m_pCommon->m_vModelStartHpr = TVec3{m_afPointHeading[0], 0, 0};
}

void CLesson_Copter_Hover::Start(int level)
{
    m_fTimeInRing = 0.0f;
    m_fDesiredHeading = 0.0f;
    m_iRunState = LRT_FIRST_RUN;
    m_iProgress = 0;
    // UpdateRing judges the distance before it sets the radius. With radius 0 its strict
    // comparisons fail, so the first frame earns no ring time.
    m_fRingRadius = 0.0f;
    m_fDistance = 0.0f;
    // Low enough for the first height that HoldHeight sees to become the maximum.
    m_fMaxModelZ = -10000.0f;
    m_vRingPos = TVec3{-1000, -1000, -1000};
    m_swHoverAbove.Pause();
    CLesson::Start(level);
}

void CLesson_Copter_Hover::RemoveGuides()
{
    for (int i = 0; i < OBJECTS; ++i)
    {
        // Without a scene there is nothing to remove the object from, and just the pointers are
        // dropped. As they end up null, Stop and the destructor can both come through here.
        if (m_apObjects[i] && g_pScene)
            g_pScene->RemoveSceneObject(m_apObjects[i]);
        m_apObjects[i] = nullptr;
        m_apMaterials[i] = nullptr;
    }
    for (CShadow*& s : m_apShadows)
        DeleteCopterGuideShadow(s);
}

void CLesson_Copter_Hover::SetupScene()
{
    CLesson::SetupScene();
    static const char* const kFiles[OBJECTS] = {"RingPosition.ive", "ArrowHeading.ive", "ArrowRotateL.ive",
                                                "ArrowRotateL.ive", "ArrowHeading.ive", "ArrowHeading.ive"};
    for (int i = 0; i < OBJECTS; ++i)
        if (!m_apObjects[i])
        {
            // The heading arrow and the landing arrows use one model file but fade on different
            // trackers, so they must not share a material. Objects that already exist are kept
            // when the setup runs again.
            m_apObjects[i] = NewCopterGuideObject(kFiles[i], i != RING);
            m_apMaterials[i] = m_apObjects[i] ? OSG_GetMaterial(m_apObjects[i]->GetModelNode()) : nullptr;
        }
    for (TColorRGBA8& c : m_acRingColour)
        c = TColorRGBA8{0, 0, 0, 255};
    InitGuideAlphaTracker(m_trHeadingAlpha);
    InitGuideAlphaTracker(m_trTurnAlpha);
    InitGuideAlphaTracker(m_trLandAlpha);
    ApplyRingColour();
    for (int i : {HEADING_ARROW, TURN_ARROW_1, TURN_ARROW_2})
        OSG_SetMaterialAlpha(m_apMaterials[i], 1.0f);
    for (int i = 0; i < OBJECTS; ++i)
        if (m_apObjects[i])
            m_apObjects[i]->SetHidden(i != RING);

    for (CShadow*& s : m_apShadows)
        DeleteCopterGuideShadow(s);
    m_apShadows[SH_HEADING] = NewCopterGuideShadow("ArrowRYG-Sh.tga");
    m_apShadows[SH_LEFT_1] = NewCopterGuideShadow("ArrowRotateL-Sh.tga");
    m_apShadows[SH_LEFT_2] = NewCopterGuideShadow("ArrowRotateL-Sh.tga");
    // A right-turn arrow is the left model rolled over, but its shadow has an image of its own.
    // Two arrows therefore need four shadows, of which one pair shows at a time.
    m_apShadows[SH_RIGHT_1] = NewCopterGuideShadow("ArrowRotateR-Sh.tga");
    m_apShadows[SH_RIGHT_2] = NewCopterGuideShadow("ArrowRotateR-Sh.tga");

    const THoverTask& t = Task();
    // Each point gets its hold time and one travel time, plus 10 s in total. Four points with 10 s
    // and 5 s give 70 s.
    m_pCommon->m_fTimeLimit = (t.value[0] + t.value[1]) * t.count + 5.0f + 5.0f;
}

void CLesson_Copter_Hover::ApplyRingColour()
{
    osg::Material* ring = m_apMaterials[RING];
    OSG_SetMaterialAmbient(ring, m_acRingColour[0]);
    OSG_SetMaterialDiffuse(ring, m_acRingColour[1]);
    OSG_SetMaterialSpecular(ring, m_acRingColour[2]);
    OSG_SetMaterialEmission(ring, m_acRingColour[3]);
    // Set last, because the four colours carry full alpha of their own.
    OSG_SetMaterialAlpha(ring, 0.5f);
}

void CLesson_Copter_Hover::PreModel()
{
    CLesson::PreModel();
    // Height-hold tasks: a little climb on the throttle while airborne; HoldHeight stops it 1 m
    // above the start.
    if (m_iState == IN_PROGRESS && IsHeightHoldTask() && !m_swProgress.IsStopped() && m_swProgress.GetElapsed() > 0.0 &&
        g_pEngineDynamic && !g_pEngineDynamic->IsOnGround())
        g_pLessonWorld->HoldThrottle(0.6f);
}

void CLesson_Copter_Hover::PostModel()
{
    const THoverTask& t = Task();
    if (m_iState == IN_PROGRESS)
    {
        if (m_iRunState == LRT_FIRST_RUN)
            m_iRunState = LRT_RUNNING;
        if (m_iRunState == LRT_RUNNING)
        {
            // The progress clock starts once, when the model first moves after the lesson's first
            // second. Until then the ring keeps its starting size and the height is not held.
            if (m_swLesson.GetElapsed() > 1.0 && g_pEngineDynamic && g_pEngineDynamic->IsMoving() &&
                m_swProgress.IsStopped())
                m_swProgress.Restart();
            CLessonWorld& w = *g_pLessonWorld;
            // The instruction stays up until 3 s after the progress clock has started. A handle of
            // -1 means that no message is held.
            if (m_swProgress.IsStopped() || m_swProgress.GetElapsed() < 3.0)
            {
                if (m_hMessage == -1)
                    w.HoldMessage(m_hMessage,
                                  LessonText(IsLandingTask() ? "IDS_LS_CH__LAND_INSIDE_CIRCLE" : "IDS_LS_CH__HOVER_INSIDE_CIRCLE"),
                                  LMSG_INSTRUCTION);
            }
            else if (m_hMessage != -1)
                w.ReleaseMessage(m_hMessage);
            HoldHeight();
            UpdateRing();
        }
    }
    // There is one travel time fewer than there are points. Four points with 10 s and 5 s give 55
    // s; two points done and 4 s in the ring make 34 s, or 0.62. After the last point the sum
    // passes the total, hence the cap at 1.
    const float total = t.count * t.value[0] + (t.count - 1) * t.value[1];
    const float done = m_iProgress * t.value[0] + m_iProgress * t.value[1] + m_fTimeInRing;
    m_fProgressTarget = total > 0.0f ? (done / total < 1.0f ? done / total : 1.0f) : 1.0f;
    CLesson::PostModel();
}

// Works as a ratchet: the model may rise to 1 m above the start but not sink below the highest
// point reached. With the start at 1, a height of 2.3 becomes 2, and 1.7 after 1.8 goes back to
// 1.8.
void CLesson_Copter_Hover::HoldHeight()
{
    if (!IsHeightHoldTask() || m_bDamageReported || !g_pEngineDynamic || m_swProgress.IsStopped() ||
        m_swProgress.GetElapsed() == 0.0)
        return;
    CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    float z = body.m_Position.z;
    const float top = m_pCommon->m_vModelStartPos.z + 1.0f;
    if (z > top)
        z = top;
    if (z >= m_fMaxModelZ)
        m_fMaxModelZ = z;
    else
        z = m_fMaxModelZ;
    // Held at a height, the model has no climb or sink speed left: kept, it would go on
    // climbing on the spot and the rotor would fly as in a steady climb.
    if (z != body.m_Position.z)
        body.m_Velocity.z = 0.0f;
    body.m_Position.z = z;
    // The centre of gravity must follow the changed position at once, as UpdateRing measures from
    // it next.
    body.UpdateCGWorldPosition();
}

// Judges the model against the ring's position and radius from the previous frame, then moves and
// resizes the ring for the next one.
void CLesson_Copter_Hover::UpdateRing()
{
    if (!g_pEngineDynamic)
        return;
    const THoverTask& t = Task();
    const int count = t.count < MAX_POINTS ? t.count : MAX_POINTS;
    // The wanted heading comes from the point before p, because an entry holds the direction of
    // the leg that leaves its point. On the way to point 2 the nose follows entry 1, the leg from
    // 1 to 2.
    const int p = m_iProgress < count ? m_iProgress : count - 1;
    CEngineDynamic& model = *g_pEngineDynamic;
    const CRigidBody& body = *model.GetRigidBody();
    const TVec3 M = body.m_CGPosition;
    const float dt = g_RealFrameTime;
    const float radius = CopterGuideModelRadius();

    // 1-3. Heading and distance.
    m_fDesiredHeading = m_afPointHeading[p > 0 ? p - 1 : 0];
    m_fHeadingError = m_fDesiredHeading - body.m_Attitude.x * RAD_TO_DEG;
    // Wrapping selects the shorter turn: 350 wanted and 10 flown gives 340, which becomes -20, a
    // turn to the left.
    WrapDeg180(m_fHeadingError);
    const TVec3 T = m_avPointPos[p];
    // -1000 is the mark set by Start for no position yet. The ring jumps to the first point
    // instead of gliding in from far away.
    if (m_vRingPos.x == -1000.0f)
        m_vRingPos = T;
    // Landing tasks measure from the fixed point, the others from the gliding ring, which the
    // pilot has to follow.
    const TVec3 ref = IsLandingTask() ? T : m_vRingPos;
    m_fDistance = std::hypot(M.x - ref.x, M.y - ref.y);

    // 4. Conditions.
    const bool headingFree = t.value[2] == -2.0f;
    const bool inside = m_fDistance < kInside * m_fRingRadius;
    const bool headingGood = headingFree || std::fabs(m_fHeadingError) < kHeadingGood_deg;
    const bool onGround = model.IsOnGround();
    bool contactGood = !onGround;
    if (IsLandingTask())
    {
        contactGood = onGround;
        // Taking off again loses all the landing time, whereas drifting out of the ring in flight
        // just runs it down.
        if (!onGround)
            m_fTimeInRing = 0.0f;
    }

    // 5. Colour and time.
    const TColorRGBA8* target = kRed;
    // With a radius of 2 m, time grows closer than 1.6 m, stands still up to 2.4 m and runs down
    // beyond. A bad heading or wrong ground contact inside the ring also stops the growth and
    // shows grey.
    if (inside && headingGood && contactGood)
    {
        m_fTimeInRing += dt;
        target = kGreen;
    }
    else if (m_fDistance < kNear * m_fRingRadius)
        target = kGrey;
    else
    {
        m_fTimeInRing -= dt;
        if (m_fTimeInRing < 0.0f)
            m_fTimeInRing = 0.0f;
    }
    for (int i = 0; i < 4; ++i)
    {
        const TColorRGBA8 from = m_acRingColour[i];
        LerpColorRGBA(&m_acRingColour[i], 0.1f, from, target[i]);
    }
    ApplyRingColour();

    // 6-7. Ready, and the ring's radius over the task time.
    const bool ready = m_fTimeInRing > t.value[0];
    const float taskTime = count * t.value[0] + (count - 1) * t.value[1];
    const float u = m_swProgress.IsStopped() || taskTime <= 0.0f ? 0.0f : Clamp01((float)m_swProgress.GetElapsed() / taskTime);
    // The radius runs from value[3] to value[4] over the planned task time: from 3 m to 1.5 m it
    // is 2.25 m at half time. It stays at the first value until the progress clock runs.
    m_fRingRadius = t.value[3] + u * (t.value[4] - t.value[3]);

    // 8-9. The ring bobs a little, less with the model close to its middle, and glides to the
    // point.
    const float k = m_fRingRadius > 0.0f ? Clamp01(1.0f - m_fDistance / m_fRingRadius) : 0.0f;
    // The factor is 0.01 at the rim and beyond, 0.0075 halfway in and 0.005 at the centre.
    const float bob = (0.01f - 0.005f * k) * (g_pSine1s ? g_pSine1s->GetValue() : 0.0f);
    // Covers a twentieth of the remaining way per frame, so the ring slows down as it nears the
    // point. The arrival test below therefore needs a tolerance.
    m_vRingPos = m_vRingPos * 0.95f + T * 0.05f;
    if (CSceneObject* ring = m_apObjects[RING])
    {
        // The bob goes into the drawn position alone; added to m_vRingPos it would build up from
        // frame to frame.
        ring->SetPositionEulerDeg(TVec3{m_vRingPos.x, m_vRingPos.y, m_vRingPos.z + bob}, TVec3{0, 0, 0}, false);
        ring->SetScale2(m_fRingRadius, false, true);
    }

    // 10. The heading arrow from 20 degrees off, the turn arrows from 40.
    m_trHeadingAlpha.TargetValue = !headingFree && std::fabs(m_fHeadingError) > kHeadingShown_deg ? 0.5f : 0.0f;
    // An error of 30 degrees shows the heading arrow alone, 50 degrees the turn arrows as well. At
    // 2 per second a fade to 0.5 takes a quarter of a second.
    m_trTurnAlpha.TargetValue = !headingFree && std::fabs(m_fHeadingError) > kHeadingGood_deg ? 0.5f : 0.0f;
    m_trHeadingAlpha.Step(dt);
    m_trTurnAlpha.Step(dt);

    // 11. The heading arrow points the way the nose should.
    const float D = m_fDesiredHeading;
    const float reach = radius + 0.5f;
    CShadow* headingShadow = m_apShadows[SH_HEADING];
    if (m_trHeadingAlpha.CurrentValue == 0.0f)
    {
        if (m_apObjects[HEADING_ARROW])
            m_apObjects[HEADING_ARROW]->SetHidden(true);
        if (headingShadow)
            headingShadow->SetHidden(true);
    }
    else
    {
        // While fading out the arrow still follows the model, and it is hidden once its alpha is
        // back at 0. D = 90 puts it on the +x side.
        const TVec3 at = M + TVec3{std::sin(D * DEG_TO_RAD), std::cos(D * DEG_TO_RAD), 0} * reach;
        if (m_apObjects[HEADING_ARROW])
            m_apObjects[HEADING_ARROW]->SetPositionEulerDeg(at, TVec3{D, 0, 0}, false);
        ShowFaded(m_apObjects[HEADING_ARROW], m_apMaterials[HEADING_ARROW], m_trHeadingAlpha.CurrentValue);
        if (headingShadow)
            headingShadow->SetHidden(false);
        PlaceCopterGuideShadow(headingShadow, at.x, at.y, D * DEG_TO_RAD, 0.9f, -0.4f);
    }

    // 12. The turn arrows circle the model the way to turn.
    PlaceTurnArrows(D, m_trTurnAlpha.CurrentValue);

    // 13. In landing tasks, after a while above the point with a good heading, the touchdown
    // arrows ask for the landing.
    if (!IsLandingTask() || !inside || !headingGood || onGround)
        m_swHoverAbove.Restart();
    // The clock restarts in every frame that breaks a condition, so this needs an unbroken hover:
    // 3 s for a travel time of 4 s. Touching down restarts it too, which takes the arrows away.
    const bool requested = IsLandingTask() && m_swHoverAbove.GetElapsed() > 0.75 * t.value[1];
    PlaceLandArrows(requested);

    // 14. The point is done once the ring has arrived and the time is full.
    const float dx = T.x - m_vRingPos.x, dy = T.y - m_vRingPos.y;
    // The limit is a squared distance, about 0.32 m. Ring time may fill up while the ring is still
    // gliding, but the point waits for its arrival.
    if (dx * dx + dy * dy < 0.1f && ready)
    {
        ++m_iProgress;
        m_fTimeInRing = 0.0f;
        g_pLessonWorld->PlaySound(LSND_DING);
        if (m_iProgress >= count)
        {
            m_iRunState = LRT_EXERCISE_FINISHED;
            SetState(FINISHED);
        }
    }
}

void CLesson_Copter_Hover::PlaceTurnArrows(float D, float alpha)
{
    CSceneObject* arrows[2] = {m_apObjects[TURN_ARROW_1], m_apObjects[TURN_ARROW_2]};
    if (alpha == 0.0f)
    {
        for (CSceneObject* a : arrows)
            if (a)
                a->SetHidden(true);
        for (int i = SH_LEFT_1; i <= SH_RIGHT_2; ++i)
            if (m_apShadows[i])
                m_apShadows[i]->SetHidden(true);
        return;
    }
    // A positive error means the wanted heading lies clockwise of the nose. The caller must have
    // set m_fHeadingError and checked g_pEngineDynamic.
    const bool right = m_fHeadingError >= 0.0f;
    // 200 degrees per second is 4 degrees in a frame of 0.02 s; wrapping keeps the running sum
    // small.
    s_fTurnAngle += (right ? 200.0f : -200.0f) * g_RealFrameTime;
    s_fTurnAngle = WrapDeg180Value(s_fTurnAngle);
    // Both pairs are set in every frame, as the turn direction can change while the arrows are
    // showing.
    for (int i = SH_LEFT_1; i <= SH_LEFT_2; ++i)
        if (m_apShadows[i])
            m_apShadows[i]->SetHidden(right);
    for (int i = SH_RIGHT_1; i <= SH_RIGHT_2; ++i)
        if (m_apShadows[i])
            m_apShadows[i]->SetHidden(!right);
    const TTurnArrowPoses p = TurnArrowPoses(g_pEngineDynamic->GetRigidBody()->m_CGPosition,
                                             CopterGuideModelRadius() + 0.5f, D, s_fTurnAngle, right);
    for (int i = 0; i < 2; ++i)
    {
        if (arrows[i])
            arrows[i]->SetPositionEulerDeg(p.at[i], TVec3{p.heading_deg[i], 0, p.roll_deg}, false);
        ShowFaded(arrows[i], m_apMaterials[TURN_ARROW_1 + i], alpha);
        CShadow* s = m_apShadows[(right ? SH_RIGHT_1 : SH_LEFT_1) + i];
        PlaceCopterGuideShadow(s, p.at[i].x, p.at[i].y, p.heading_deg[i] * DEG_TO_RAD, 1.0f, 0.22f);
    }
}

void CLesson_Copter_Hover::PlaceLandArrows(bool requested)
{
    m_trLandAlpha.TargetValue = requested ? 0.5f : 0.0f;
    m_trLandAlpha.Step(g_RealFrameTime);
    CSceneObject* arrows[2] = {m_apObjects[LAND_ARROW_1], m_apObjects[LAND_ARROW_2]};
    // The arrows vanish at once when the request ends, while the tracker goes on falling, so a
    // quick new request fades in from what is left.
    if (!requested)
    {
        for (CSceneObject* a : arrows)
            if (a)
                a->SetHidden(true);
        return;
    }
    const float v = g_pTriangle1s ? g_pTriangle1s->GetValue() : 0.0f;
    const TVec3 M = g_pEngineDynamic->GetRigidBody()->m_CGPosition;
    const float startZ = m_pCommon->m_vModelStartPos.z;
    // The base is 0.15 m below the centre of gravity, but at least 0.4 m above the start. With the
    // start at 1, a model at 1.5 gives 1.4 and one at 2 gives 1.85.
    const float b = M.z - 0.15f > startZ + 0.4f ? M.z - 0.15f : startZ + 0.4f;
    const TVec3 X = m_mFrame.GetColumn(0) * (CopterGuideModelRadius() + 0.5f);
    const float z = v * 0.3f + b + 0.4f;
    // The table is 0 at both ends of the travel and 1 between 0.4 and 0.6, so the jump back to the
    // start is not seen. With the tracker at 0.5 the alpha peaks at 0.25.
    const float alpha = InterpolateTable7(v, 0, 0, 0.4f, 1, 0.6f, 1, 1, 0, TABLE7_END_MARKER + 1, 0,
                                          TABLE7_END_MARKER + 2, 0, TABLE7_END_MARKER + 3, 0) *
                        0.5f * m_trLandAlpha.CurrentValue;
    const TVec3 at[2] = {TVec3{M.x + X.x, M.y + X.y, z}, TVec3{M.x - X.x, M.y - X.y, z}};
    for (int i = 0; i < 2; ++i)
    {
        // The pitch of -90 turns the heading arrow's model to point down at the ground.
        if (arrows[i])
            arrows[i]->SetPositionEulerDeg(at[i], TVec3{m_pCommon->m_vModelStartHpr.x, -90.0f, 0}, false);
        ShowFaded(arrows[i], m_apMaterials[LAND_ARROW_1 + i], alpha);
    }
}

void CLesson_Copter_Hover::Stop()
{
    CLesson::Stop();
    // Keeps PostModel's running part idle until Start sets the first-run state again.
    m_iRunState = LRT_EXERCISE_FINISHED;
    RemoveGuides();
    g_pLessonWorld->ReleaseMessage(m_hMessage);
}

void CLesson_Copter_Hover::OnScenarioLoaded()
{
    // The old scene took the guides and the shadows' nodes with it.
    for (int i = 0; i < OBJECTS; ++i)
    {
        m_apObjects[i] = nullptr;
        m_apMaterials[i] = nullptr;
    }
    for (CShadow*& s : m_apShadows)
        if (s)
        {
            // Must come before the delete, whose Detach would otherwise reach for the scene that
            // is gone.
            s->ForgetScene();
            DeleteCopterGuideShadow(s);
        }
}

void CLesson_Copter_Hover::Dump(CStr& out)
{
    CLesson::Dump(out);
    // Without a level there is no task to look up for the lines below. They print five headings,
    // so MAX_POINTS must not fall below 5.
    if (m_iLevel < 0)
    {
        out.Append("SUBLESSON = -1\n");
        return;
    }
    // The heading error has its place on the second line; the fourth shows the distance to the
    // point the ring measures from.
    out.AppendFormat("Progress:              %d / %d\nHeading Desired        %.2f (err: %.2f)    [%.2f  %.2f  %.2f  %.2f  %.2f]\n"
                     "Distance to Point      %.2f\nTime in Circle         %.2f\nRing Radius            %.2f\n"
                     "Model Max Z            %.2f\n\nRunState:              %s\n",
                     m_iProgress, Task().count, m_fDesiredHeading, m_fHeadingError, m_afPointHeading[0],
                     m_afPointHeading[1], m_afPointHeading[2], m_afPointHeading[3], m_afPointHeading[4], m_fDistance,
                     m_fTimeInRing, m_fRingRadius, m_fMaxModelZ, RunStateName(m_iRunState));
}
