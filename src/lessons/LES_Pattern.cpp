// LES_Pattern.cpp - the pattern lesson: low pass, circles and figure eights judged from the ground.
#include "lessons/LES_Pattern.h"

#include <cmath>

#include "core/MathUtil.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Judges six sub-lessons: a low pass each way, circles each way round and figure eights in two
// directions, with three good figures needed for circles and eights. SetDefaultParameters takes
// the runway frame, from which SetSubLessonParameters derives the model start, wind and intro
// camera, so the frame must come first. While the lesson runs, PostModel passes the model's
// position to one judge by m_iLevel: 0 and 1 low pass, 2 and 3 circles, 4 and 5 eights. The judges
// gather samples in members that Start resets and end the run with SetState(FINISHED). Render3D
// and Dump use the same grouping.
const char* const kNames[CLesson_Pattern::SUB_LESSONS] = {"LOW_PASS_LEFT",     "LOW_PASS_RIGHT", "CIRCLES_CLOCK",
                                                          "CIRCLES_ANTICLOCK", "EIGHT_AWAY",     "EIGHT_COMING"};
// The index is the point number JudgeEight stores: 1 to 3 lie on the right loop, 5 to 7 on the
// left, and 0 and 4 are the centre crossings between them. Changing the order would break its
// tests on these ranges.
const char* const kEightNames[CLesson_Pattern::EIGHT_POINTS] = {"C_to_R", "R_T",    "R_R", "R_B",
                                                                "C_to_L", "L_T",    "L_L", "L_B"};
const float PI_2 = 6.2831853f;

// The low-pass zone: 30 m along the runway, 4 m either side, between 0.15 m and 3 m up.
const float kZoneHalfLength = 15.0f, kZoneHalfWidth = 4.0f, kZoneLow = 0.15f, kZoneHigh = 3.0f;
// 3 m less than the zone's length, because the first and last samples inside the zone fall short
// of its edges.
const float kPassSpan = 27.0f;        // m of the zone a pass must cover to be judged
const float kPassHeightSpan = 2.0f;   // m of height change a good pass stays within
// Circles: a sector is taken within 2 degrees of its heading.
const float kSectorTolerance = 2.0f;
const float kMinRadius = 60.0f, kMaxRadius = 140.0f, kMaxCentreOffset = 40.0f, kMaxAltitudeSpread = 20.0f;
const float kCloseHeading = 0.06981317f;   // 4 deg
const int kFiguresToDo = 3;
// Eights: the model is in the centre within 20 m of the runway origin's x.
const float kCentreHalfWidth = 20.0f, kEightCentreOffset = 75.0f, kMinEightWidth = 160.0f, kMinEightDepth = 10.0f;
const float kRibbonRadius = 75.0f, kRibbonHalfWidth = 12.5f;

float Wrap360(float a)
{
    // fmod keeps the sign of its argument, so -90 stays -90 and needs the 360 added to become 270.
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}
// Gives -180 up to but not including 180: 270 becomes 450, wraps to 90 and ends as -90.
float Wrap180(float a)
{
    a = Wrap360(a + 180.0f) - 180.0f;
    return a;
}
}  // namespace

CLesson_Pattern::~CLesson_Pattern() = default;

const char* CLesson_Pattern::GetSubLessonName(int sub) { return sub >= 0 && sub < SUB_LESSONS ? kNames[sub] : "???"; }

// An x of kEmpty marks a sector as not yet flown. m_iLastSector is left alone, so the turning
// sense carries over into the next circle.
void CLesson_Pattern::ClearSectors()
{
    for (TVec3& p : m_avSector)
        p.Set(kEmpty, 0, 0);
}

// Forgets the eight points but keeps m_iEightPoint and the direction flags, so the next eight can
// carry on from the crossing that ended this one.
void CLesson_Pattern::ClearEight()
{
    for (TVec3& p : m_avEight)
        p.Set(kEmpty, 0, 0);
}

void CLesson_Pattern::Start(int level)
{
    m_iRunState = LRT_FIRST_RUN;
    m_bBoxesOverflown = 0;
    m_bInZone = 0;
    // Start values beyond any real sample: the first fmin and fmax replace them, and until then
    // max minus min is negative, which never counts as a pass.
    m_fAlongMin = m_fHeightMin = 9999.9f;
    m_fAlongMax = m_fHeightMax = -9999.9f;
    ClearSectors();
    m_iLastSector = -1;
    m_bClockwiseSeen = m_bAnticlockwiseSeen = 0;
    m_bRound = m_bTooSmall = m_bTooBig = m_bPositionOk = m_bAltitudeConstant = m_bWrongTurning = m_bCloseHeading = 0;
    m_fRadiusMean = m_fRadiusMin = m_fRadiusMax = m_fCentreOffset = m_fAltitudeSpread = 0.0f;
    m_nCircles = 0;
    ClearEight();
    m_iEightPoint = NO_POINT;
    m_iCentreCrossing = 0;
    m_bGoingAway = m_bComing = 0;
    m_bModelLeft = m_bModelCentre = m_bModelRight = 0;
    m_nEights = 0;
    m_swGuide.Restart();
    BuildRibbon(m_avRibbon, m_avRibbonA, m_avRibbonB);
    CLesson::Start(level);
}

void CLesson_Pattern::Stop()
{
    CLesson::Stop();
    m_iRunState = LRT_EXERCISE_FINISHED;
}

void CLesson_Pattern::SetDefaultParameters()
{
    // Must run before the sub-lesson's parameters are set, which use the origin, heading and both
    // unit vectors.
    TakeRunwayFrame(&m_vRunwayOrigin, &m_fRunwayHeading, &m_vRunwayDir, &m_vRunwayRight);
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_bEngineRunning = 1;
    c.m_bDisableEngineStartStop = 1;
    c.m_iMainCameraMode = 1;   // manual zoom
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_fWindSpeedKmh = 10.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 0.0f;
    c.m_bHideSceneObjects = 1;
}

// Height comes first, then the distances along the runway and to its right, then the heading
// relative to the runway.
void CLesson_Pattern::PlaceModelAt(float z, float along, float across, float d)
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vModelStartPos = m_vRunwayOrigin + m_vRunwayDir * along + m_vRunwayRight * across;
    c.m_vModelStartPos.z += z;
    // No scenario row, so the position set above is the one that counts.
    c.m_iModelStartRow = -1;
    const float h = m_fRunwayHeading + d;
    c.m_vModelStartHpr.Set(h, 0, 0);
    // 20 m/s level flight along the nose. Heading 0 points along +y and 90 along +x, so h = 90
    // gives (20, 0, 0). The wind drift is added afterwards because Set would overwrite it.
    c.m_vStartVelocity.Set(20.0f * std::sin(h * DEG_TO_RAD), 20.0f * std::cos(h * DEG_TO_RAD), 0.0f);
    AddWindDriftToStartVelocity();
}

namespace
{
// The intro paths' waypoints of the circles (world m; heading, pitch, roll deg).
struct TIntroPoint
{
    float x, y, z, h, p, r;
};
// The first row is for level 2, the second for level 3, its mirror image about x = -200.
const TIntroPoint kCirclePath[2][5] = {
    {{-200, 1500, 326, 178, -15, 0},
     {-200, 1000, 226, 180, -15, 0},
     {-160, 600, 55, -170, -8.5f, 0},
     {-170, 502, 32.804f, -150, 0, 0},
     {-200, 462.35f, 22.8f, -117.632f, 4.278f, 0}},
    {{-200, 1500, 326, 182, -15, 0},
     {-200, 1000, 226, 180, -15, 0},
     {-240, 600, 55, 170, -8.5f, 0},
     {-230, 502, 32.804f, 150, 0, 0},
     {-200, 462.35f, 22.8f, 117.632f, 4.279f, 0}},
};
// Heading and pitch (deg) from a point towards another.
TVec3 Towards(const TVec3& from, const TVec3& to)
{
    const TVec3 d = to - from;
    // Heading is measured from +y towards +x, hence atan2 with x first. An offset of (10, 0, -10)
    // gives heading 90 and pitch -45.
    return TVec3{std::atan2(d.x, d.y) * RAD_TO_DEG, std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * RAD_TO_DEG, 0};
}
}  // namespace

void CLesson_Pattern::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    // A level outside the table is set up as sub-lesson 0; m_iLevel itself is not changed.
    const int sub = m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0;
    const float h = m_fRunwayHeading;
    c.m_iPilotPosRow = 0;
    c.m_fMainCameraZoomManual = 0.6f;
    c.m_fWaitStick_Thr01 = sub < 2 ? 0.33f : 0.5f;
    c.m_fWindToHeading = (sub == 0 || sub == 2) ? h + 180.0f : h;
    c.m_vWindsockPos = m_vRunwayOrigin + TVec3{sub == 0 ? -20.0f : (sub == 1 ? 20.0f : 0.0f), -7.0f, 0.0f};
    // The windsock's height is set to 0 after the offset, whatever the runway origin's z.
    c.m_vWindsockPos.z = 0.0f;
    switch (sub)
    {
    case 0: PlaceModelAt(30, -50, 100, 180); break;
    case 1: PlaceModelAt(30, 50, 100, 0); break;
    case 2: PlaceModelAt(20, -100, 40, 0); break;
    case 3: PlaceModelAt(20, 100, 40, 180); break;
    case 4: PlaceModelAt(20, 30, 35, 120); break;
    default: PlaceModelAt(20, -30, 35, -30); break;
    }
    m_bClockwise = sub == 2 ? 1 : 0;
    // A circle can only be counted near this heading. For both circle sub-lessons it equals the
    // model's start heading, since h - 180 and h + 180 are the same direction.
    m_fReferenceHeading = (sub == 3 ? h - 180.0f : h) * DEG_TO_RAD;
    // The low passes get no camera path and no start message here; their instruction is posted by
    // PostModel in its first running frame.
    if (sub < 2)
        return;
    c.m_fPathTime = 10.0f;
    c.m_fPathTiming1 = 21.0f;
    c.m_fPathTiming2 = 36.64f;
    const char* key = sub < 4 ? "IDS_LS_LP__CIRCLE_DO_N_CIRCLES" : (sub == 4 ? "IDS_LS_LP__EIGHT_DO_FIGURE_AWAY"
                                                                            : "IDS_LS_LP__EIGHT_DO_FIGURE_COMING");
    c.m_sStartMessage.Format(TranslatedFormat(key), kFiguresToDo);
    // Keeps the message up for as long as the camera path lasts.
    c.m_fStartMessageTime = c.m_fPathTime;
    if (sub < 4)
    {
        for (int i = 0; i < 5; ++i)
        {
            const TIntroPoint& w = kCirclePath[sub - 2][i];
            c.m_avPathPos[i].Set(w.x, w.y, w.z);
            // In this lesson the look-at entries hold heading, pitch and roll in degrees, not a
            // point in space.
            c.m_avPathLookAt[i].Set(w.h, w.p, w.r);
        }
        return;
    }
    const TVec3 E = m_vRunwayOrigin + m_vRunwayRight * kEightCentreOffset;
    c.m_avPathPos[0].Set(-200, 1500, 326);
    c.m_avPathPos[1].Set(-200, 500, 30);
    c.m_avPathPos[2].Set(-200, 462.35f, 22.8f);
    // The first two waypoints look at the middle of the figure, the last one at the model's start,
    // so PlaceModelAt must have run already.
    c.m_avPathLookAt[0] = Towards(c.m_avPathPos[0], E);
    c.m_avPathLookAt[1] = Towards(c.m_avPathPos[1], E);
    c.m_avPathLookAt[2] = Towards(c.m_avPathPos[2], c.m_vModelStartPos);
}

// Only posts a message for four seconds. The run goes on, and the judge decides what it clears.
void CLesson_Pattern::Fail(const char* key) { g_pLessonWorld->ShowMessage(LessonText(key), LMSG_FAILURE, 4.0f); }

// Collects the extent of the flight while the model is inside the zone and judges it in the first
// frame outside. The height limits use hat, the height above terrain, whereas the height change is
// measured on the runway frame's z.
void CLesson_Pattern::JudgeLowPass(const TVec3& position, float hat)
{
    TVec3 p;
    if (g_pScenario)
        g_pScenario->ToRunwayFrame(&p, position);
    else
        p = position - m_vRunwayOrigin;
    if (hat > kZoneLow && hat < kZoneHigh && std::fabs(p.x) < kZoneHalfWidth && std::fabs(p.y) < kZoneHalfLength)
    {
        m_bInZone = 1;
        m_fAlongMin = std::fmin(m_fAlongMin, p.y);
        m_fAlongMax = std::fmax(m_fAlongMax, p.y);
        m_fHeightMin = std::fmin(m_fHeightMin, p.z);
        m_fHeightMax = std::fmax(m_fHeightMax, p.z);
        return;
    }
    m_bInZone = 0;
    // A pass from -14.5 to 13.9 covers 28.4 m and is judged; with heights from 0.5 to 2.2 its
    // change of 1.7 m finishes the lesson. A shorter pass is dropped without a message.
    if (m_fAlongMax - m_fAlongMin > kPassSpan)
    {
        if (m_fHeightMax - m_fHeightMin <= kPassHeightSpan)
            SetState(FINISHED);
        else
            Fail("IDS_LS_LP__MUST_KEEP_HEIGHT");
    }
    // Runs in every frame outside the zone, so each entry starts a fresh measurement.
    m_fAlongMin = m_fHeightMin = 9999.9f;
    m_fAlongMax = m_fHeightMax = -9999.9f;
}

// Stores the model's position whenever its heading passes a multiple of 45 degrees. Once all eight
// sectors are filled, it works out centre, radius and altitude spread in each frame and counts the
// circle when all tests pass near the reference heading.
void CLesson_Pattern::JudgeCircle(const TVec3& position, float heading_deg)
{
    const float H = Wrap360(heading_deg);
    for (int k = 0; k < SECTORS; ++k)
    {
        if (std::fabs(H - 45.0f * k) > kSectorTolerance)
            continue;
        m_avSector[k] = position;
        // Sectors 0 and 7 are left out of the comparison because the step from 7 to 0 would look
        // like a fall in a clockwise turn. Going from 2 to 3 means clockwise, from 3 to 2
        // anticlockwise, and staying in one sector changes nothing.
        if (k != 0 && k != 7 && m_iLastSector >= 0)
        {
            if (k < m_iLastSector)
                m_bAnticlockwiseSeen = 1, m_bClockwiseSeen = 0;
            else if (k > m_iLastSector)
                m_bClockwiseSeen = 1, m_bAnticlockwiseSeen = 0;
        }
        m_iLastSector = k;
    }
    // One empty sector is enough to put off the judging.
    for (const TVec3& p : m_avSector)
        if (p.x == kEmpty)
            return;
    TVec3 C;
    float zMin = m_avSector[0].z, zMax = zMin;
    for (const TVec3& p : m_avSector)
    {
        C += p;
        zMin = std::fmin(zMin, p.z);
        zMax = std::fmax(zMax, p.z);
    }
    // The centre is the mean of the eight samples, so it depends on where the headings were
    // reached and not on a fitted circle.
    C *= 1.0f / SECTORS;
    m_vCircleCentre = C;
    m_fAltitudeSpread = zMax - zMin;
    float sum = 0.0f;
    m_fRadiusMin = 1e9f;
    m_fRadiusMax = 0.0f;
    for (const TVec3& p : m_avSector)
    {
        // A distance in space, so differences in altitude add to the radius as well.
        const float r = Vec3Length(p - C);
        sum += r;
        m_fRadiusMin = std::fmin(m_fRadiusMin, r);
        m_fRadiusMax = std::fmax(m_fRadiusMax, r);
    }
    m_fRadiusMean = sum / SECTORS;
    TVec3 local;
    if (g_pScenario)
        g_pScenario->ToRunwayFrame(&local, C);
    else
        local = C - m_vRunwayOrigin;
    // Only the offset along the runway is judged, not the distance to its side.
    m_fCentreOffset = std::fabs(local.y);
    // A loose test: with a smallest radius of 60 m, the largest may be anything below 120 m.
    m_bRound = m_fRadiusMax < 2.0f * m_fRadiusMin;
    m_bTooSmall = m_fRadiusMean < kMinRadius;
    m_bTooBig = m_fRadiusMean > kMaxRadius;
    m_bPositionOk = m_fCentreOffset < kMaxCentreOffset;
    m_bAltitudeConstant = m_fAltitudeSpread < kMaxAltitudeSpread;
    m_bWrongTurning = m_bClockwise ? m_bAnticlockwiseSeen : m_bClockwiseSeen;
    float dh = m_fReferenceHeading - H * DEG_TO_RAD;
    // Needed because the two angles can differ by a full turn: a reference of -180 and a heading
    // of 179 differ by -359 degrees, which wraps to 1.
    WrapAnglePi(dh);
    m_bCloseHeading = std::fabs(dh) < kCloseHeading;

    if (m_bWrongTurning)
        Fail("IDS_LS_LP__CIRCLE_WRONG_TURNING");
    if (m_bRound)
    {
        bool clear = false;
        // Size and position are reported only near the reference heading and in the right turning
        // sense, size before position. These two failures discard the sectors, so eight new ones
        // are needed.
        if (m_bCloseHeading && !m_bWrongTurning && (m_bTooSmall || m_bTooBig))
        {
            Fail(m_bTooSmall ? "IDS_LS_LP__CIRCLE_TOO_SMALL" : "IDS_LS_LP__CIRCLE_TOO_BIG");
            clear = true;
        }
        else if (m_bCloseHeading && !m_bWrongTurning && !m_bPositionOk)
        {
            Fail("IDS_LS_LP__CIRCLE_MUST_BE_IN_FRONT");
            clear = true;
        }
        // This message alone does not clear the sectors; old samples stay until the model passes
        // their headings again and overwrites them.
        if (!m_bAltitudeConstant)
            Fail("IDS_LS_LP__CIRCLE_ALTITUDE_NOT_CONSTANT");
        if (clear)
            ClearSectors();
    }
    if (m_bRound && !m_bTooSmall && !m_bTooBig && m_bPositionOk && m_bAltitudeConstant && !m_bWrongTurning &&
        m_bCloseHeading)
    {
        ++m_nCircles;
        if (m_nCircles < kFiguresToDo)
        {
            CStr text;
            text.Format(TranslatedFormat("IDS_LS_LP__CIRCLE_DONE"), kFiguresToDo - m_nCircles);
            g_pLessonWorld->ShowMessage(text, LMSG_SUCCESS, 4.0f);
            g_pLessonWorld->PlaySound(LSND_DING);
        }
        else
            SetState(FINISHED);
        // The next circle must fill all eight sectors again, otherwise the same samples would
        // count in the following frame.
        ClearSectors();
    }
}

// Splits the flight at the runway origin's x into left, centre and right, decides from the centre
// crossing whether the model goes away or comes, and then collects eight points of the figure by
// heading and side. Left is the side of larger x.
void CLesson_Pattern::JudgeEight(const TVec3& position, float heading_deg)
{
    const float X = m_vRunwayOrigin.x;
    // Turned by half a circle, so flying at heading 180 gives G = 0.
    const float G = Wrap360(heading_deg - 180.0f);
    const bool wasCentre = m_bModelCentre != 0;
    m_bModelLeft = position.x > X + kCentreHalfWidth;
    m_bModelRight = position.x < X - kCentreHalfWidth;
    m_bModelCentre = !m_bModelLeft && !m_bModelRight;
    // Each frame in the centre votes: +1 for headings between 90 and 270, otherwise -1. Forty
    // frames at heading 180 give +40.
    if (m_bModelCentre)
        m_iCentreCrossing += std::fabs(Wrap180(G)) < 90.0f ? 1 : -1;
    else if (wasCentre)
    {
        // On leaving the centre, the sign of the sum decides the direction; a sum of 0 sets
        // neither flag. A flag then stays set on later crossings until it is cleared as the wrong
        // direction.
        if (m_iCentreCrossing > 0)
            m_bGoingAway = 1;
        else if (m_iCentreCrossing < 0)
            m_bComing = 1;
        m_iCentreCrossing = 0;
    }
    // Level 4 accepts only crossings that go away and level 5 only those that come. The wrong flag
    // is cleared in the same frame, so just one direction can reach the point tests below.
    if (m_iLevel == 4 && m_bComing)
    {
        Fail("IDS_LS_LP__EIGHT_MODEL_MUST_GO_AWAY");
        m_bComing = 0;
        ClearEight();
    }
    else if (m_iLevel == 5 && m_bGoingAway)
    {
        Fail("IDS_LS_LP__EIGHT_MODEL_MUST_BE_COMING");
        m_bGoingAway = 0;
        ClearEight();
    }
    // Compares through Wrap180, so that 359 and 0 count as 1 degree apart.
    auto near = [&](float a) { return std::fabs(Wrap180(G - a)) <= 2.0f; };
    int A = NO_POINT;
    if (m_bGoingAway)
    {
        // After going away through the centre, the left loop passes headings 90, 0 and 270, which
        // are G 270, 180 and 90 and give points 5, 6 and 7. The right loop gives 1, 2 and 3 with
        // the order of G reversed.
        if (m_bModelLeft)
            A = near(270) ? 5 : near(180) ? 6 : near(90) ? 7 : A;
        if (m_bModelRight)
            A = near(270) ? 3 : near(180) ? 2 : near(90) ? 1 : A;
    }
    if (m_bComing)
    {
        // When coming, the loops are flown the other way: the left one meets 7, 6 and 5, the right
        // one 3, 2 and 1.
        if (m_bModelLeft)
            A = near(270) ? 7 : near(0) ? 6 : near(90) ? 5 : A;
        if (m_bModelRight)
            A = near(270) ? 1 : near(0) ? 2 : near(90) ? 3 : A;
    }
    if ((m_bGoingAway || m_bComing) && m_bModelCentre)
    {
        // A centre point needs a loop point before it. It is taken once per crossing, because
        // m_iEightPoint then becomes 0 or 4 and matches neither range.
        if (m_iEightPoint >= 5 && m_iEightPoint <= 7)
            A = 0;
        else if (m_iEightPoint >= 1 && m_iEightPoint <= 3)
            A = 4;
    }
    if (A != NO_POINT)
    {
        m_iEightPoint = A;
        const TVec3 E = m_vRunwayOrigin + m_vRunwayRight * kEightCentreOffset;
        m_avEight[A] = position - E;
        // The right side has the smaller x, so the sign is turned to make right positive in the
        // stored points.
        m_avEight[A].x = -m_avEight[A].x;
    }
    for (const TVec3& p : m_avEight)
        if (p.x == kEmpty)
            return;
    // Width runs from the outermost left to the outermost right point: 85 - (-85) = 170 m passes
    // the 160 m limit. Depth takes the smaller y of the two bottom points, so both must reach 10
    // m.
    const float width = m_avEight[2].x - m_avEight[6].x;
    const float depth = std::fmin(m_avEight[3].y, m_avEight[7].y);
    if (width < kMinEightWidth || depth < kMinEightDepth)
    {
        Fail(width < kMinEightWidth ? "IDS_LS_LP__EIGHT_TOO_SMALL" : "IDS_LS_LP__EIGHT_TOO_FAR");
        ClearEight();
        return;
    }
    // An eight whose last point is a loop point is counted only when the model is back in the
    // centre; until then the points are kept.
    if (!m_bModelCentre)
        return;
    ++m_nEights;
    if (m_nEights >= kFiguresToDo)
        SetState(FINISHED);
    else
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_LS_LP__EIGHT_DONE"), kFiguresToDo - m_nEights);
        g_pLessonWorld->ShowMessage(text, LMSG_SUCCESS, 4.0f);
        g_pLessonWorld->PlaySound(LSND_DING);
    }
    ClearEight();
}

// Fills the centre line pC with two full circles that meet at (0, 0), then sets the edges pA and
// pB 12.5 m to either side of it. The three arrays must each hold RIBBON_POINTS entries.
void CLesson_Pattern::BuildRibbon(TVec3* pC, TVec3* pA, TVec3* pB)
{
    const int half = RIBBON_POINTS / 2;
    for (int i = 0; i < RIBBON_POINTS; ++i)
    {
        if (i < half)
        {
            const float d = 3.14159265f - PI_2 * i / half;
            // Starts at (0, 0) with d = pi and runs clockwise seen from above. A quarter of the
            // way, d is pi / 2 and the point is (75, 75) at height 0.05.
            pC[i].Set(kRibbonRadius + kRibbonRadius * std::cos(d), kRibbonRadius * std::sin(d), 0.2f * i / half);
        }
        else
        {
            const float d = PI_2 * (i - half) / half;
            // The second circle runs anticlockwise while the height falls from 0.2 back to 0, so
            // the two strands lie at different heights where they cross.
            pC[i].Set(-kRibbonRadius + kRibbonRadius * std::cos(d), kRibbonRadius * std::sin(d),
                      0.2f - 0.2f * (i - half) / half);
        }
    }
    for (int i = 0; i < RIBBON_POINTS; ++i)
    {
        const TVec3& prev = pC[(i + RIBBON_POINTS - 1) % RIBBON_POINTS];
        const TVec3& next = pC[(i + 1) % RIBBON_POINTS];
        // The sum is next minus prev, the direction across the point. The indices wrap, so the
        // first and last points get a direction too.
        TVec3 t = (pC[i] - prev) + (next - pC[i]);
        // Turned a quarter clockwise seen from above.
        TVec3 side{t.y, -t.x, 0.0f};
        const float len = Vec3Length(side);
        // Avoids dividing by 0; with no direction both edges fall on the centre line.
        if (len > 0.0f)
            side *= 1.0f / len;
        pA[i] = pC[i] + side * kRibbonHalfWidth;
        pB[i] = pC[i] - side * kRibbonHalfWidth;
    }
}

// The first frame in progress only switches the run state and posts the low-pass instruction;
// judging starts one frame later.
void CLesson_Pattern::PostModel()
{
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_iState == IN_PROGRESS && model)
    {
        if (m_iRunState == LRT_FIRST_RUN)
        {
            m_iRunState = LRT_RUNNING;
            if (m_iLevel < 2)
                g_pLessonWorld->ShowMessage(LessonText("IDS_LS_LP__LOW_PASS"), LMSG_INSTRUCTION, 4.0f);
        }
        else if (m_iRunState == LRT_RUNNING)
        {
            const CRigidBody& body = *model->GetRigidBody();
            TVec3 local;
            bool pastSafety = false, offRunway = false;
            if (g_pScenario)
                g_pScenario->ClassifyRunwayPosition(&local, body.m_Position, &pastSafety, &offRunway);
            // The latch lets the failure be added once. This test comes before the judges, so a
            // frame past the safety line is not judged as part of a figure. Without a scenario
            // pastSafety stays false.
            if (pastSafety && !m_bBoxesOverflown)
            {
                m_bBoxesOverflown = 1;
                AddFailure(LessonText("IDS_LS_LD__BOXES_OVERFLOWN"), 0);
                SetState(FINISHED);
            }
            else if (m_iLevel < 2)
                JudgeLowPass(body.m_Position, model->m_fHeightAboveTerrain);
            else if (m_iLevel < 4)
                JudgeCircle(body.m_Position, body.m_Attitude.x * RAD_TO_DEG);
            else
                JudgeEight(body.m_Position, body.m_Attitude.x * RAD_TO_DEG);
        }
    }
    // Called last, so the base class sees a state the judges have just set.
    CLesson::PostModel();
}

// ---------------------------------------------------------------- guides

namespace
{
TColorRGBA8 Sweep(float t)
{
    // Anything outside 0..1 gets the faint colour of t = 0, so the parts the sweep has not reached
    // look like those it has left.
    if (t > 1.0f || t < 0.0f)
        t = 0.0f;
    TColorRGBA8 c;
    LerpColorRGBA(&c, t, TColorRGBA8{255, 0, 0, 100}, TColorRGBA8{255, 0, 0, 255});
    return c;
}
}  // namespace

// Uses the same limits as JudgeLowPass, so changing a zone constant moves both. The fill follows
// m_bInZone, which that judge sets.
void CLesson_Pattern::DrawLowPassZone()
{
    const TVec3& o = m_vRunwayOrigin;
    const float x0 = o.x - kZoneHalfLength, x1 = o.x + kZoneHalfLength, y0 = o.y - kZoneHalfWidth,
                y1 = o.y + kZoneHalfWidth;
    const float lo = o.z + kZoneLow, hi = o.z + kZoneHigh;
    g_GRColor = m_bInZone ? TColorRGBA8{255, 0, 0, 100} : TColorRGBA8{255, 100, 100, 100};
    GR_FillQuad3D(TVec3{x0, y0, lo}, TVec3{x1, y0, lo}, TVec3{x1, y1, lo}, TVec3{x0, y1, lo});
    g_GRColor = m_bInZone ? TColorRGBA8{0, 0, 255, 100} : TColorRGBA8{150, 150, 255, 100};
    GR_FillQuad3D(TVec3{x0, y0, hi}, TVec3{x1, y0, hi}, TVec3{x1, y1, hi}, TVec3{x0, y1, hi});
    g_GRColor = TColorRGBA8{255, 100, 100, 255};
    g_GRShadowColor = TColorRGBA8{150, 150, 255, 255};
    for (const float x : {x0, x1})
        for (const float y : {y0, y1})
            GR_DrawLine3DTwoColor(TVec3{x, y, o.z - 0.05f}, TVec3{x, y, hi});
}

void CLesson_Pattern::DrawCircleBand()
{
    // With an outer radius of 100 m, the band comes within 10 m of the runway origin.
    const TVec3 C = m_vRunwayOrigin + m_vRunwayRight * 110.0f;
    auto u = [&](float a) { return m_vRunwayRight * std::sin(a) + m_vRunwayDir * std::cos(a); };
    const float s = (float)m_swGuide.GetElapsed();
    for (int i = 0; i < 32; ++i)
    {
        const float a0 = PI_2 * i / 32.0f - 1.5707963f, a1 = PI_2 * (i + 1) / 32.0f - 1.5707963f;
        // The bright front is where t = 1; it travels one turn per second with a fading tail
        // behind it. The angle grows clockwise seen from above, so level 3 turns it round. At 0.5
        // s a quad with a0 = 0 has t = 0.5 and is half way between the two colours.
        const float t = (m_iLevel == 3 ? PI_2 - a0 : a0) / PI_2 + 1.0f - s;
        g_GRColor = Sweep(t);
        TVec3 p0 = C + u(a0) * 85.0f, p1 = C + u(a0) * 100.0f, p2 = C + u(a1) * 100.0f, p3 = C + u(a1) * 85.0f;
        p0.z = p3.z = m_vRunwayOrigin.z + 1.0f;
        p1.z = p2.z = m_vRunwayOrigin.z;
        GR_FillQuad3D(p0, p1, p2, p3);
    }
    if (s > 3.0f)
        m_swGuide.Restart();
}

void CLesson_Pattern::DrawEightRibbon()
{
    TVec3 base = m_vRunwayOrigin + m_vRunwayRight * 80.0f;
    base.z += 1.0f;
    const float s = (float)m_swGuide.GetElapsed();
    for (int k = 0; k < RIBBON_POINTS; ++k)
    {
        const int n = (k + 22) % RIBBON_POINTS;
        // The wrap joins the last quad to the first and closes the ribbon.
        const int m = (n + 1) % RIBBON_POINTS;
        // Level 4 counts the points backwards, so the sweep runs against the order in which
        // BuildRibbon laid them.
        const float t = (m_iLevel == 4 ? 63 - n : n) / 64.0f + 1.0f - s;
        g_GRColor = Sweep(t);
        GR_FillQuad3D(base + m_avRibbonA[n], base + m_avRibbonB[n], base + m_avRibbonB[m], base + m_avRibbonA[m]);
    }
    // The sweep repeats only during the intro path. Afterwards the clock runs on, t drops below 0
    // and the ribbon keeps its faint colour.
    if (s > 3.0f && g_pLessonWorld->IsCameraPathPlaying())
        m_swGuide.Restart();
}

void CLesson_Pattern::Render3D()
{
    CLesson::Render3D();
    if (m_iLevel < 2)
        DrawLowPassZone();
    else if (m_iLevel < 4)
        DrawCircleBand();
    else
        DrawEightRibbon();
}

void CLesson_Pattern::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.AppendFormat("RunState:           %s\n\n", LessonRunStateName(m_iRunState));
    if (m_iLevel < 2)
    {
        const float span = m_fAlongMax - m_fAlongMin;
        // The 30.0 and 2.0 repeat the zone length and kPassHeightSpan as plain numbers and must be
        // changed along with them. A span of 27 m prints as 90%.
        out.AppendFormat("LOW PASS\nModel Y Min-Max     %.1f / %.1f (%.1f%%)\nModel Z Min-Max     %.1f (max %.1f)\n\n",
                         m_fAlongMin, m_fAlongMax, span / 30.0f * 100.0f, m_fHeightMax - m_fHeightMin, 2.0);
        return;
    }
    if (m_iLevel < 4)
    {
        out.AppendFormat("CIRCLES\nCircles Done  %d\nCircleRunTime_Radius            %.0f\nCircleRunTime_DistToRunwayPerp  %.1f\n"
                         "CircleRunTime_RadiusMin         %.0f\nCircleRunTime_RadiusMax         %.0f\n"
                         "Max-Min Altitude  %.0f (max %.0f)\n\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n",
                         m_nCircles, m_fRadiusMean, m_fCentreOffset, m_fRadiusMin, m_fRadiusMax, m_fAltitudeSpread, 20.0,
                         m_bRound ? ">" : ">NOT ROUND", m_bTooSmall ? ">TOO SMALL" : ">", m_bTooBig ? ">TOO BIG" : ">",
                         m_bPositionOk ? ">" : ">WRONG POSITION", m_bAltitudeConstant ? ">" : ">ALT NOT CONSTANT",
                         m_bClockwiseSeen ? ">CLOCKWISE" : ">", m_bAnticlockwiseSeen ? ">ANTICLOCKWISE" : ">",
                         m_bCloseHeading ? ">CLOSE_HEADING" : ">");
        return;
    }
    // The value labelled as a time is m_iCentreCrossing, the signed sum of frame votes and not
    // seconds.
    out.AppendFormat("EIGHT\nModelGoingAwayInCentre        %d\nModelComingInCentre           %d\n"
                     "ModelGoingAwayInCentre_Time   %.0f\nModelIsLeft   %d\nModelIsCentre %d\nModelIsRight  %d\n",
                     m_bGoingAway, m_bComing, (float)m_iCentreCrossing, m_bModelLeft, m_bModelCentre, m_bModelRight);
    // Keeps NO_POINT from being used as an index into the names.
    if (m_iEightPoint >= 0 && m_iEightPoint < EIGHT_POINTS)
        out.AppendFormat("%d - %s\n", m_iEightPoint, kEightNames[m_iEightPoint]);
    const float y = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody()->m_Position.y -
                                           (m_vRunwayOrigin + m_vRunwayRight * kEightCentreOffset).y
                                     : 0.0f;
    out.AppendFormat("v3EightPos.y = %.1f\n", y);
    // The 10 matches kMinEightDepth, and y is measured from the same point as the stored eight
    // points.
    if (y < 10.0f)
        out.Append("DistanceToRunway_TooFar\n");
    out.Append("Missing: ");
    // Lists the points that still keep JudgeEight from judging the figure.
    for (int i = 0; i < EIGHT_POINTS; ++i)
        if (m_avEight[i].x == kEmpty)
            out.AppendFormat("%s ", kEightNames[i]);
}
