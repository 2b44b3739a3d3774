// LES_Taxi.cpp - the taxi lesson.
#include "lessons/LES_Taxi.h"

#include <cfloat>
#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Runs the taxi exercise: a trail of stars is laid out from the model's start, and driving close
// to a star pulls it in and collects it. SetupScene lays the trail through PlaceTrail and
// BuildTrail. PostModel then steps a small run state: its first pass shows the instruction, later
// passes collect stars and test the two failures. CollectStars reports a collected star through
// OnGameEvent, which finishes the lesson on the last one. Stop parks the run state at
// LRT_EXERCISE_FINISHED, so Start has to reset it before PostModel does any of this again.
struct TSubLesson
{
    const char* name;
    float timeLimit_s;
};
const TSubLesson kSubLessons[CLesson_Taxi::SUB_LESSONS] = {
    {"STRAIGHT", 25}, {"ZIG_ZAG_VIEW_REAR", 35}, {"ROUND_VIEW_TOP", 45},
    {"ROUND_VIEW_SIDE", 45}, {"ZIG_ZAG_VIEW_FRONT", 45}, {"CROSSWIND", 100},
};

// The trails after their first two stars: (distance m, turn deg, positive to the right).
struct TStep
{
    float d, a;
};
const float S = 3.3333333f;
// Eight steps of 5 m; with the two opening stars that makes 10 stars, the last one 50 m from the
// start.
const TStep kStraight[] = {{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}};
// Turns add up from step to step, so the course relative to the opening line runs -45, 0, 45, 45,
// 0, -45, -45 and so on, swinging to both sides but not beyond 45 degrees.
const TStep kZigZag[] = {{S, -45}, {S, 45}, {S, 45}, {S, 0}, {S, -45}, {S, -45}, {S, 0}, {S, 45},
                         {S, 45},  {S, 0}, {S, -45}, {S, -45}, {S, 0}, {S, 45}, {S, 45}, {S, 0}};
// The turns sum to -360 degrees: 15 right and 15 back, a half circle to the left, 40 m straight
// back and a second left half circle. The last step therefore runs in the opening direction again.
const TStep kRound[] = {{5, 15}, {5, 0}, {5, 0}, {S, -15}, {S, -45}, {S, -45}, {S, -45}, {S, -45},
                        {5, 0},  {5, 0}, {5, 0}, {5, 0},   {5, 0},   {5, 0},   {5, 0},   {5, 0},
                        {S, -45}, {S, -45}, {S, -45}, {S, -45}, {5, 0}};

// The stars are taken when nearer than 2 m; within that they are pulled in and shrink.
const float kPullRadiusSq = 4.0f;
// Compared with the pulled distance, not the real one: 0.95 * d - 0.1 drops below 0.5 once d is
// under about 0.63 m.
const float kCollectDistance = 0.5f;
const float kStarScale = 0.8f;
const float kTakeOffHeight = 1.0f;   // m above the terrain
}  // namespace

CLesson_Taxi::~CLesson_Taxi() = default;

const char* CLesson_Taxi::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kSubLessons[sub].name : "???";
}

// The resets come before the base Start, so they cannot wipe anything it may set up, the star
// count included.
void CLesson_Taxi::Start(int level)
{
    m_iRunState = LRT_FIRST_RUN;
    m_nCollected = 0;
    m_nStars = 0;
    m_bLeftRunway = m_bTookOff = 0;
    CLesson::Start(level);
}

// Values shared by the exercises. SetSubLessonParameters overrides the camera mode for some of
// them, so it has to run after this.
void CLesson_Taxi::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_bEngineRunning = 0;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_bMainCameraLookAt = 1;
    c.m_iMainCameraMode = 0;
    c.m_iModelStartRow = 0;
    c.m_vStartVelocity.Set(0, 0, 0);
    c.m_bHideSceneObjects = 1;
}

void CLesson_Taxi::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    // A level outside 0..5 takes the data of exercise 0. That keeps the table index valid and
    // leaves the default case below to exercise 5 alone.
    const int sub = m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0;
    c.m_fTimeLimit = kSubLessons[sub].timeLimit_s;
    c.m_iTimeBarLayout = 1;
    // -1 goes with the explicit m_vPilotPos of exercises 0 to 4; exercise 5 selects row 0 instead
    // and sets no position.
    c.m_iPilotPosRow = -1;
    switch (sub)
    {
    case 0:
    case 1:
        c.m_iMainCameraMode = 4;   // follow
        c.m_fMainCameraFollowElevation = 20.0f;
        c.m_bMainCameraLookAt = 1;
        c.m_vPilotPos.Set(-180.0f, sub == 0 ? 448.0f : 449.0f, 24.0f);
        break;
    case 2:
        c.m_vPilotPos.Set(-167.0f, 449.0f, 43.0f);
        break;
    case 3:
        c.m_vPilotPos.Set(-200.0f, 470.0f, 28.0f);
        break;
    case 4:
        c.m_vPilotPos.Set(-206.72f, g_pScenario ? g_pScenario->GetRunwayPosition().y : 0.0f, 26.0f);
        c.m_iTimeBarLayout = 2;
        break;
    default:
        c.m_iMainCameraMode = 2;   // auto zoom
        c.m_fMainCameraZoomAuto = 0.34f;
        c.m_iPilotPosRow = 0;
        c.m_fWindSpeedKmh = 10.0f;
        c.m_fWindHeading = 15.0f;
        c.m_fWindGust = 10.0f;
        break;
    }
}

void CLesson_Taxi::SetupScene()
{
    CLesson::SetupScene();
    m_Stars.Create("Star.ive", 0, 1.0f);
    // The marks must be created first, since PlaceTrail positions and scales them.
    PlaceTrail();
}

// Works like a turtle: each star is placed from the direction between the previous two, turned by
// the step's angle. pStars needs room for MAX_STARS entries; the longest table, kRound, gives 2 +
// 21 = 23.
int CLesson_Taxi::BuildTrail(int subLesson, const TVec3& start, float runwayHeading_deg, TVec3* pStars)
{
    // The trail runs against the runway heading: for heading 0, h is 180 degrees and u is (0, -1,
    // 0).
    const float h = (runwayHeading_deg + 180.0f) * DEG_TO_RAD;
    const TVec3 u{std::sin(h), std::cos(h), 0.0f};
    pStars[0] = start + u * 5.0f;
    pStars[1] = pStars[0] + u * 5.0f;
    const TStep* steps = kStraight;
    int n = (int)(sizeof(kStraight) / sizeof(kStraight[0]));
    if (subLesson == 1 || subLesson == 4)
        steps = kZigZag, n = (int)(sizeof(kZigZag) / sizeof(kZigZag[0]));
    else if (subLesson >= 2)
        steps = kRound, n = (int)(sizeof(kRound) / sizeof(kRound[0]));
    // The two stars above give the first step a direction to turn from.
    int count = 2;
    for (int i = 0; i < n && count < MAX_STARS; ++i, ++count)
    {
        TVec3 dir = pStars[count - 1] - pStars[count - 2];
        const float len = Vec3Length(dir);
        if (len > 0.0f)
            dir = dir * (1.0f / len);
        // Turned about the vertical, positive to the right (clockwise seen from above).
        const float ca = std::cos(steps[i].a * DEG_TO_RAD), sa = std::sin(steps[i].a * DEG_TO_RAD);
        // With dir (0, 1) and a = 45 this gives about (0.71, 0.71), which is 45 degrees to the
        // right of +y.
        const TVec3 turned{dir.x * ca + dir.y * sa, -dir.x * sa + dir.y * ca, dir.z};
        pStars[count] = pStars[count - 1] + turned * steps[i].d;
    }
    return count;
}

void CLesson_Taxi::PlaceTrail()
{
    // Cleared before the early return, so without a scenario the trail is empty and OnGameEvent
    // cannot finish the lesson.
    m_nStars = 0;
    if (!g_pScenario)
        return;
    // The stars stand at the height of the model's reference point as it rests at the start,
    // which the pull and the collection measure from; the start row itself lies on the ground.
    TVec3 start = g_pScenario->GetModelStartPosition();
    if (g_pEngineDynamic)
        start.z = g_pEngineDynamic->GetRigidBody()->m_Position.z;
    TVec3 pos[MAX_STARS];
    const int n = BuildTrail(m_iLevel, start, g_pScenario->GetRunwayHeading(), pos);
    for (int i = 0; i < n; ++i)
    {
        m_avStarPos[i] = pos[i];
        float heading = 0.0f;
        // The first two stars keep heading 0; later ones face along the step that leads to them.
        // Taking atan2 of x over y gives 0 along +y and 90 along +x.
        if (i >= 2)
            heading = std::atan2(pos[i].x - pos[i - 1].x, pos[i].y - pos[i - 1].y) * 57.295776f;
        m_avStarRot[i].Set(heading, 90.0f, 0.0f);
        m_Stars.Place(i, pos[i], m_avStarRot[i], true);
        m_Stars.SetScale(i, kStarScale);
        ++m_nStars;
    }
}

int CLesson_Taxi::OnGameEvent(int code)
{
    // Requiring a non-empty trail keeps 0 >= 0 from counting as a finished exercise.
    if (code == 1 && m_nStars > 0)
    {
        ++m_nCollected;
        if (m_nCollected >= m_nStars)
        {
            m_iRunState = LRT_EXERCISE_FINISHED;
            SetState(FINISHED);
        }
    }
    return code;
}

void CLesson_Taxi::CollectStars()
{
    const TVec3 model = g_pEngineDynamic->GetRigidBody()->m_Position;
    for (int i = 0; i < m_nStars; ++i)
    {
        if (!m_Stars.IsShown(i))
            continue;
        const TVec3 D = model - m_avStarPos[i];
        const float d2 = Vec3LengthSquared(D);
        // A star out of range is not touched, so it stays where it was last drawn.
        if (d2 >= kPullRadiusSq)
            continue;
        const float d = std::sqrt(d2);
        // At d = 2 the star is drawn at 1.8 m with scale 0.72, just under the resting 0.8; at d =
        // 1 it is at 0.85 m with scale 0.34.
        const float e = PullDistance(d);
        bool shown = true;
        if (e < kCollectDistance)
        {
            shown = false;
            OnGameEvent(1);
            g_pLessonWorld->PlaySound(LSND_DING);
        }
        // Drawn towards the model (the trail keeps its original positions for the next pull).
        const TVec3 p = d > 0.0f ? model - D * (e / d) : model;
        m_Stars.Place(i, p, m_avStarRot[i], shown);
        m_Stars.SetScale(i, 0.4f * e);
    }
}

void CLesson_Taxi::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_iState == IN_PROGRESS && model)
    {
        if (m_iRunState == LRT_FIRST_RUN)
        {
            // The first pass only posts the instruction; collecting starts with the next one.
            m_iRunState = LRT_RUNNING;
            w.HoldMessage(m_hCollectMsg, LessonText("IDS_LS_TX__COLLECT_STARS"), LMSG_INSTRUCTION);
        }
        else if (m_iRunState == LRT_RUNNING)
        {
            m_fProgressTarget = m_nStars > 0 ? (float)m_nCollected / (float)m_nStars : 0.0f;
            if (m_nCollected > 0)
                w.ReleaseMessage(m_hCollectMsg);
            // The progress stopwatch starts once, when the model moves after the lesson clock has
            // passed 1.0. IsStopped keeps later passes from restarting it.
            if (m_swLesson.GetElapsed() > 1.0 && model->IsMoving() && m_swProgress.IsStopped())
                m_swProgress.Restart();
            CollectStars();
            const TVec3& pos = model->GetRigidBody()->m_Position;
            // Tested again because CollectStars may just have finished the lesson; a pass with the
            // last star must not also record a failure. The height test below repeats the check
            // for the same reason.
            if (m_iState == IN_PROGRESS && g_pScenario)
            {
                TVec3 local;
                bool pastSafety = false, offRunway = false;
                g_pScenario->ClassifyRunwayPosition(&local, pos, &pastSafety, &offRunway);
                if (offRunway)
                {
                    m_bLeftRunway = 1;
                    AddFailure(LessonText("IDS_LS_LD__OUT_OF_RUNWAY"), 0);
                    SetState(FINISHED);
                }
            }
            if (m_iState == IN_PROGRESS && model->m_fHeightAboveTerrain > kTakeOffHeight)
            {
                m_bTookOff = 1;
                AddFailure(LessonText("IDS_LS_TX__DO_NOT_TAKE_OFF"), 0);
                SetState(FINISHED);
            }
            // The top and front views travel beside the model.
            TVec3 eye;
            // The top view follows the model in x and y and keeps its height; the front view
            // follows in x only.
            if ((m_iLevel == 2 || m_iLevel == 4) && w.GetMainCameraEye(&eye))
                w.SetMainCameraPos(m_iLevel == 2 ? TVec3{pos.x + 22.7f, pos.y, eye.z} : TVec3{pos.x - 17.0f, eye.y, eye.z});
        }
    }
    CLesson::PostModel();
}

void CLesson_Taxi::Stop()
{
    CLesson::Stop();
    // With this state PostModel runs just its base part until the next Start.
    m_iRunState = LRT_EXERCISE_FINISHED;
    m_Stars.HideAll();
    g_pLessonWorld->ReleaseMessage(m_hCollectMsg);
}

void CLesson_Taxi::Dump(CStr& out)
{
    CLesson::Dump(out);
    if (m_iLevel < 0)
    {
        out.Append("SUBLESSON = -1\n");
        return;
    }
    out.AppendFormat("Stars:              %d / %d\n\nRunState:           %s\n", m_nCollected, m_nStars,
                     LessonRunStateName(m_iRunState));
}
