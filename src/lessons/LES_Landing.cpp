// LES_Landing.cpp - the landing lesson.
#include "lessons/LES_Landing.h"

#include <cfloat>
#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"

namespace
{
enum { FORCED = 1, CIRCLE = 2, DOWNWIND = 4 };
struct TSubLesson
{
    const char* name;
    CLesson_Landing::TApproach approach;
    float sockX, sockY;   // windsock offset from the runway origin, world m
    int pilotRow;         // -1: the approach's row 0
    int flags;
    uint8_t enhancement;
};
// The first row is the one a pilot meets first and flies by its words alone, often from the arrow
// keys, whose stick springs back to the middle: his round-out is a string of short taps of Up,
// and a tap's effect grows with the square of its length. Left to glide at idle, the trainer
// comes in at about 17.5 m/s through the air; into a 10 km/h wind it reaches the lesson's
// 40 km/h over the ground only after a long hold-off, which taps cannot keep up (a pilot on the
// keys landed one try in three at best). Into a steady 22 km/h breeze straight down the runway
// it glides in at about 11.4 m/s over the ground, and a round-out of taps from 4 m up puts it
// down at 9-10 m/s, softly; the judging stays the lesson's. From 26 m up, 205 m out, the board
// starts to speak (5 m up) 25-30 m inside the strip and the wheels touch 40-50 m inside it.
const TSubLesson kSubLessons[CLesson_Landing::SUB_LESSONS] = {
    {"BEHIND_WIND_MILD", {4, 2, 26, 205, 22, 0, 5}, 80, 6, -1, 0, 0},
    {"CENTER_WIND_MILD", {3, 0, 18, 250, 10, 0, 5}, 80, 6, 2, 0, 0},
    {"LEFT_WIND_MILD", {3, 1, 18, 250, 10, 0, 5}, -60, 9, 0, 0, 0},
    {"RIGHT_WIND_MILD", {3, 2, 18, 250, 10, 0, 5}, 60, 9, -1, 0, 0},
    {"LEFT_WIND_STRONG", {3, 1, 20, 250, 20, 0, 30}, -60, 9, -1, 0, 0},
    {"RIGHT_WIND_STRONG", {3, 2, 20, 250, 20, 0, 30}, 60, 9, -1, 0, 0},
    {"LEFT_WIND_CROSSED", {3, 1, 18, 250, 15, -20, 30}, -60, 9, -1, 0, 0},
    {"RIGHT_WIND_CROSSED", {3, 2, 18, 250, 15, 20, 30}, 60, 9, -1, 0, 0},
    {"APPROACH_LEFT", {1, 3, 40, 300, 10, 0, 5}, -25, 6, -1, 0, 1},
    {"APPROACH_RIGHT", {1, 4, 40, 300, 10, 0, 5}, 25, 6, -1, 0, 1},
    {"FORCED_LEFT", {1, 5, 40, 200, 10, 0, 5}, 10, -9, -1, FORCED, 0},
    {"FORCED_RIGHT", {1, 6, 40, 200, 10, 180, 5}, -10, -9, -1, FORCED, 0},
    {"FORCED_LEFT_CIRCLE", {1, 6, 40, 200, 10, 0, 5}, -20, -9, -1, FORCED | CIRCLE, 0},
    {"FORCED_RIGHT_CIRCLE", {1, 5, 40, 200, 10, 180, 5}, 20, -9, -1, FORCED | CIRCLE, 0},
    {"FORCED_LEFT_WIND", {1, 5, 40, 200, 20, 0, 5}, 10, -9, -1, FORCED, 0},
    {"FORCED_RIGHT_WIND", {1, 6, 40, 200, 20, 180, 5}, -10, -9, -1, FORCED, 0},
    {"FORCED_LEFT_CIRCLE_WIND", {1, 6, 40, 200, 20, 0, 5}, -20, -9, -1, FORCED | CIRCLE, 0},
    {"FORCED_RIGHT_CIRCLE_WIND", {1, 5, 40, 200, 20, 180, 5}, 20, -9, -1, FORCED | CIRCLE, 0},
    {"FORCED_DOWNWIND_LEFT", {1, 7, 25, -100, 10, 180, 5}, -30, -9, -1, FORCED | DOWNWIND, 0},
    {"FORCED_DOWNWIND_RIGHT", {1, 8, 25, -100, 10, 0, 5}, 30, -9, -1, FORCED | DOWNWIND, 0},
};

// Per approach type: sign along the runway, heading offset, wind offset (deg), lateral offset (m).
struct TApproachType
{
    float t, v, wo, u;
};
const TApproachType kTypes[9] = {
    {+1, 180, 0, 0},   {-1, 0, 180, 0},   {+1, 180, 0, 0},   {-1, -90, 180, 100}, {+1, -90, 0, 100},
    {+1, 180, 180, 120}, {-1, 0, 180, 120}, {+1, 180, 180, 100}, {-1, 0, 180, 100},
};

const float kApproachSpeed = 18.055557f;      // 65 km/h
const float kApproachPitch = -0.0959931f;     // -5.5 deg, nose down
const float kApproachPath = -0.1012291f;      // -5.8 deg flight path
const float kLowHeight = 5.0f;                // m: the hold and land-now hints below it
const float kHoldHysteresis = 0.8333334f;     // 3 km/h
const float kTaxiOutSpeed = 4.166667f;        // 15 km/h: off the strip faster than this fails
const float kRollOutSpeed = 2.7777779f;       // 10 km/h: the landing is over
const double kTouchdownGap = 0.1;             // s between two counted touchdowns
}  // namespace

CLesson_Landing::~CLesson_Landing() = default;

const CLesson_Landing::TApproach& CLesson_Landing::Approach(int sub)
{
    return kSubLessons[sub >= 0 && sub < SUB_LESSONS ? sub : 0].approach;
}

const char* CLesson_Landing::GetSubLessonName(int sub) { return sub >= 0 && sub < SUB_LESSONS ? kSubLessons[sub].name : "???"; }

void CLesson_Landing::Start(int level)
{
    m_fMinVerticalSpeed = 99999.0f;
    m_fMaxHorizontalSpeed = 0.0f;
    m_iRunState = LRT_FIRST_RUN;
    m_bHardLanding = m_bTooFast = m_bOutOfRunway = m_bBoxesOverflown = 0;
    m_bOnGroundLastFrame = 0;
    m_nTouchdowns = 0;
    m_swTouchdown.Restart();
    CLesson::Start(level);
}

void CLesson_Landing::Stop()
{
    CLesson::Stop();
    m_iRunState = LRT_EXERCISE_FINISHED;
    g_pLessonWorld->ReleaseMessage(m_hHoldMsg);
    g_pLessonWorld->ReleaseMessage(m_hLandNowMsg);
}

void CLesson_Landing::SetDefaultParameters()
{
    TakeRunwayFrame(&m_vRunwayOrigin, &m_fRunwayHeading, &m_vRunwayDir, &m_vRunwayRight);
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vStartAngularVelocity.Set(0, 0, 0);
    c.m_bWaitStick_Center_AilElvRud = 1;
    c.m_iMainCameraMode = 4;   // follow
    c.m_vCloseUpCameraPos.Set(0, 1.8f, 4.0f);
    c.m_vCloseUpCameraHpr.Set(0, 0, 0);
    c.m_iCloseUpCameraMode = 2;   // auto zoom
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_fThrottle01_LockedDuringLesson = 0.0f;
    c.m_bEngineRunning = 1;
    c.m_bDisableEngineStartStop = 1;
    c.m_bHideSceneObjects = 1;
}

void CLesson_Landing::SetUpApproach(const TApproach& a)
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    const TApproachType& k = kTypes[a.type >= 0 && a.type < 9 ? a.type : 0];
    c.m_iMainCameraMode = a.cameraMode;
    c.m_iPilotPosRow = 0;
    c.m_vModelStartPos = m_vRunwayOrigin + m_vRunwayDir * (k.t * a.distance_m) + m_vRunwayRight * k.u;
    c.m_vModelStartPos.z += a.height_m;
    c.m_iModelStartRow = -1;
    const float heading = m_fRunwayHeading + k.v;
    c.m_vModelStartHpr.Set(heading, kApproachPitch * RAD_TO_DEG, 0.0f);
    c.m_fWindSpeedKmh = a.wind_kmh;
    c.m_fWindToHeading = m_fRunwayHeading + k.wo + a.windOffset_deg;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = a.gust;
    const float hv = heading * DEG_TO_RAD, to = c.m_fWindToHeading * DEG_TO_RAD, w = a.wind_kmh / 3.6f;
    c.m_vStartVelocity.Set(kApproachSpeed * std::sin(hv) * std::cos(kApproachPath) + w * std::sin(to),
                           kApproachSpeed * std::cos(hv) * std::cos(kApproachPath) + w * std::cos(to),
                           kApproachSpeed * std::sin(kApproachPath));
}

void CLesson_Landing::SetSubLessonParameters()
{
    m_bCircle = m_bDownwind = 0;
    const TSubLesson& s = kSubLessons[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0];
    SetUpApproach(s.approach);
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vWindsockPos = m_vRunwayOrigin + TVec3{s.sockX, s.sockY, 0.0f};
    if (s.pilotRow >= 0)
        c.m_iPilotPosRow = s.pilotRow;
    if (s.enhancement)
        c.m_bModelEnhancement = 1;
    m_bForced = (s.flags & FORCED) ? 1 : 0;
    m_bCircle = (s.flags & CIRCLE) ? 1 : 0;
    m_bDownwind = (s.flags & DOWNWIND) ? 1 : 0;
    m_fHorizontalLimit = m_bDownwind ? kHorizontalLimitDownwind : kHorizontalLimit;
    m_fVerticalLimit = m_bDownwind ? kVerticalLimitDownwind : kVerticalLimit;
}

void CLesson_Landing::CheckGround(const TVec3& pos, const TVec3& vel)
{
    const float s = std::sqrt(vel.x * vel.x + vel.y * vel.y);
    TVec3 local;
    bool pastSafety = false, offRunway = false;
    if (g_pScenario)
        g_pScenario->ClassifyRunwayPosition(&local, pos, &pastSafety, &offRunway);
    if (offRunway && s > kTaxiOutSpeed && !m_bOutOfRunway)
    {
        m_bOutOfRunway = 1;
        AddFailure(LessonText("IDS_LS_LD__OUT_OF_RUNWAY"), 0);
        SetState(FINISHED);
    }
    if (m_bOnGroundLastFrame)
        return;
    // A touchdown frame: contacts closer together than a tenth of a second are one bounce.
    if (m_swTouchdown.GetElapsed() > kTouchdownGap)
    {
        ++m_nTouchdowns;
        m_swTouchdown.Restart();
    }
    if (vel.z < m_fMinVerticalSpeed)
        m_fMinVerticalSpeed = vel.z;
    if (s > m_fMaxHorizontalSpeed)
        m_fMaxHorizontalSpeed = s;
    if (m_fMinVerticalSpeed < m_fVerticalLimit && !m_bHardLanding)
    {
        m_bHardLanding = 1;
        AddFailure(LessonText("IDS_LS_LD__HARD_LANDING"), 0);
        SetState(FINISHED);
    }
    if (m_fMaxHorizontalSpeed > m_fHorizontalLimit && !m_bTooFast)
    {
        m_bTooFast = 1;
        AddFailure(LessonText("IDS_LS_LD__TOO_FAST"), 0);
        bool windy = false, crosswind = false;
        if (g_pWind)
            g_pWind->CheckCrosswind(&windy, &crosswind);
        if (m_bCircle && crosswind)
            AddFailure(LessonText("IDS_LS_LD__LAND_INTO_WIND"), 0);
        SetState(FINISHED);
    }
}

void CLesson_Landing::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_iState == IN_PROGRESS && model)
    {
        if (m_iRunState == LRT_FIRST_RUN)
        {
            m_iRunState = LRT_RUNNING;
            if (m_bForced)
                w.ShowMessage(LessonText(m_bDownwind ? "IDS_LS_LD__LAND_DOWNWIND" : "IDS_LS_LD__LAND_INTO_WIND"),
                              LMSG_INSTRUCTION, 1.5f);
            else
                w.ShowMessage(LessonText("IDS_LS_LD__LAND"), LMSG_INSTRUCTION, 3.0f);
        }
        else if (m_iRunState == LRT_RUNNING)
        {
            const CRigidBody& body = *model->GetRigidBody();
            const TVec3& pos = body.m_Position;
            const TVec3& vel = body.m_Velocity;
            if (m_bForced && m_swLesson.GetElapsed() > 2.0 && !w.IsFirstEngineStopped())
            {
                w.DisarmByLesson();
                w.ShowMessage(LessonText("IDS_LS_LD__ENGINE_FAILURE"), LMSG_NOTICE, 2.0f);
            }
            if (model->m_fHeightAboveTerrain < kLowHeight)
            {
                const float s = std::sqrt(vel.x * vel.x + vel.y * vel.y);
                if (s > m_fHorizontalLimit && m_hHoldMsg == -1)
                    w.HoldMessage(m_hHoldMsg, LessonText("IDS_LS_LD__HOLD"), LMSG_NOTICE);
                if (s < m_fHorizontalLimit + kHoldHysteresis)
                    w.ReleaseMessageNow(m_hHoldMsg);
                if (s < m_fHorizontalLimit && m_hLandNowMsg == -1 && m_nTouchdowns == 0)
                    w.HoldMessage(m_hLandNowMsg, LessonText("IDS_LS_LD__LAND_NOW"), LMSG_NOTICE);
                if (m_nTouchdowns > 0)
                    w.ReleaseMessage(m_hLandNowMsg);
            }
            TVec3 local;
            bool pastSafety = false, offRunway = false;
            if (g_pScenario)
                g_pScenario->ClassifyRunwayPosition(&local, pos, &pastSafety, &offRunway);
            if (pastSafety && !m_bBoxesOverflown)
            {
                m_bBoxesOverflown = 1;
                AddFailure(LessonText("IDS_LS_LD__BOXES_OVERFLOWN"), 0);
                SetState(FINISHED);
            }
            const bool onGround = model->m_nContacts != 0;
            if (onGround)
                CheckGround(pos, vel);
            m_bOnGroundLastFrame = onGround ? 1 : 0;
            if (m_nTouchdowns > 0 && Vec3Length(vel) < kRollOutSpeed && m_iState == IN_PROGRESS)
                SetState(FINISHED);
        }
    }
    CLesson::PostModel();
}

void CLesson_Landing::Render2D()
{
    CLesson::Render2D();
    if ((!m_bCircle && !m_bDownwind) || m_iState == REPORTING || m_iState < IN_PROGRESS)
        return;
    int W = 0, H = 0;
    g_pLessonWorld->GetDisplaySize(&W, &H);
    g_GRColor = TColorRGBA8{128, 255, 255, 255};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    TGRRect drawn{};
    NoteOwnText(*GR_DrawText(F_44_ArialBold, W / 2, (int)std::lround(16 + 0.1 * H),
                             LessonText(m_bCircle && !m_bDownwind ? "IDS_LS_LD__HINT_S_TURN" : "IDS_LS_LD__HINT_DOWNWIND"),
                             0.5f, &drawn),
                W, H);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

void CLesson_Landing::Dump(CStr& out)
{
    CLesson::Dump(out);
    float vz = 0, vh = 0;
    if (g_pEngineDynamic)
    {
        const TVec3& v = g_pEngineDynamic->GetRigidBody()->m_Velocity;
        vz = v.z;
        vh = std::sqrt(v.x * v.x + v.y * v.y);
    }
    const float minV = m_fMinVerticalSpeed == 99999.0f ? vz : m_fMinVerticalSpeed;
    const float maxH = m_fMaxHorizontalSpeed == 0.0f ? vh : m_fMaxHorizontalSpeed;
    out.AppendFormat("RunState:           %s\nVel Allow Taxi out of RW %.1f\nVel End Lesson           %.1f\n"
                     "V-Vel Touchdown  %.1f / %.1f\nH-Vel Touchdown  %.1f / %.1f\nNum Touch-downs      = %d\n",
                     LessonRunStateName(m_iRunState), 15.0, 10.0, minV * 3.6f, m_fVerticalLimit * 3.6f, maxH * 3.6f,
                     m_fHorizontalLimit * 3.6f, m_nTouchdowns);
}
