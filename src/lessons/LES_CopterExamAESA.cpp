// LES_CopterExamAESA.cpp - the multirotor exam's frame: sub-lessons, parameters, the scene of
// each figure, the common checks, the stop, the blind boxes and the debug text. The figures'
// step machines are in LES_CopterExamAESAFigures.cpp.
#include "lessons/LES_CopterExamAESA.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_Receiver.h"

namespace
{
// Indexed by sub-lesson. The W_ names from 12 on do not follow the order of the calm ones: HELIX_L
// is 10 and W_HELIX_L is 17, while LAND_FAR is 6 and W_LAND_FAR is 19. No fixed offset leads from
// a figure to its twin, which is why the code below tests pairs of numbers.
const char* const kNames[CLesson_Copter_Exam_AESA::SUB_LESSONS] = {
    "HOVER",          "S_AWAY",     "S_COMING",   "LATERAL",          "NOT_ACTIVE_SPIRALS",  "NOT_ACTIVE_TRANSL_NOSE_FWD",
    "LAND_FAR",       "ORIENTATION_RECOVER",      "RTH",              "HELIX_R",             "HELIX_L",
    "TRANSL_NOSE_FWD", "W_HOVER",   "W_S_AWAY",   "W_S_COMING",       "W_LATERAL",           "W_HELIX_R",
    "W_HELIX_L",      "W_TRANSL_NOSE_FWD",        "W_LAND_FAR",       "W_ORIENTATION_RECOVER", "W_RTH",
};

using E = CLesson_Copter_Exam_AESA;
// Parallel to kNames: a sub-lesson moved in one table has to move in the other, and in the level
// pairs tested further down. Entries 4 and 5 have no family and therefore no figure.
const int kFamilies[E::SUB_LESSONS] = {
    E::FAM_HOVER,  E::FAM_S,     E::FAM_S,        E::FAM_LATERAL,  E::FAM_NONE,        E::FAM_NONE,
    E::FAM_LAND_FAR, E::FAM_ORIENTATION, E::FAM_RTH, E::FAM_HELIX, E::FAM_HELIX,       E::FAM_TRANSLATION,
    E::FAM_HOVER,  E::FAM_S,     E::FAM_S,        E::FAM_LATERAL,  E::FAM_HELIX,       E::FAM_HELIX,
    E::FAM_TRANSLATION, E::FAM_LAND_FAR, E::FAM_ORIENTATION, E::FAM_RTH,
};

// The exam field.
const TVec3 kPilot{-200, 460, 22.8f};
// 10 m in front of the pilot. The figures extend from here towards smaller y, so a falling y means
// flying away from the pilot.
const TVec3 kTakeOff{-200, 450, 21};
// The direction arrows' "not set".
const float kUnset = -99999.0f;
const float kHeadingDisabled = CLessonFeature_DirectionArrows::CONDITION_DISABLED;

// The flight mode every figure is flown in: the attitude mode, course lock off.
const int kAttitudeStyle = 11;

// Turns x and y to their negatives. The patterns are built facing +y; with this orientation they
// extend towards -y, away from the pilot.
CMatrix3 HalfTurn()
{
    CMatrix3 m;
    m.SetRotationZ(3.14159265f);
    return m;
}

// The wall of most figures: 50 m to each side, 70 m away, 3 m behind the take-off point.
void WideWall(CLessonFeature_InvisibleWall* wall, float minX, float minY)
{
    // The limits are offsets from the take-off point and the right side mirrors minX. With (-50,
    // -70) the box spans x -250..-150, y 380..453 and z -79..141.
    wall->SetBox(kTakeOff, TVec3{minX, minY, -100}, TVec3{-minX, 3, 120}, TVec3{5, 5, 10}, TVec3{5, 1, 10},
                 TVec3{5, 5, 5}, TVec3{5, 5, 5});
}
}  // namespace

CLesson_Copter_Exam_AESA::CLesson_Copter_Exam_AESA() : CLesson(8, SUB_LESSONS) {}

CLesson_Copter_Exam_AESA::~CLesson_Copter_Exam_AESA() = default;

// Any number outside the table gives FAM_NONE, for which the parameters, the scene and the
// per-frame step all do nothing of their own.
int CLesson_Copter_Exam_AESA::FamilyOf(int subLesson)
{
    return subLesson >= 0 && subLesson < SUB_LESSONS ? kFamilies[subLesson] : FAM_NONE;
}

const char* CLesson_Copter_Exam_AESA::GetSubLessonName(int subLesson)
{
    return subLesson >= 0 && subLesson < SUB_LESSONS ? kNames[subLesson] : "???";
}

const char* CLesson_Copter_Exam_AESA::GetLessonId(int) { return "COPTER_EXAM_AESA"; }

// ---------------------------------------------------------------- parameters

void CLesson_Copter_Exam_AESA::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_fWindSpeedKmh = 0.0f;
    c.m_fWindToHeading = 0.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 0.0f;
    // A figure that succeeds hands the flight on to the next one where the model is.
    c.m_bContinueWithNextLesson = 1;
    // In a chain the model arrives in flight with the sticks in use, so the wait for centred
    // sticks and half throttle is asked for only when a figure starts by itself.
    if (!g_bLessonChain)
    {
        c.m_bWaitStick_Center_AilElvRud = 1;
        c.m_fWaitStick_Thr01 = 0.5f;
    }
    c.m_vPilotPos = kPilot;
    c.m_iPilotPosRow = -1;
    c.m_iMainCameraMode = 1;   // zoom manual
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_bHideSceneObjects = 1;
    c.m_iTimeBarLayout = 1;
}

void CLesson_Copter_Exam_AESA::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    m_hHint = -1;
    // Stays in force only for sub-lessons without a family; the others get the limit of their row
    // below.
    c.m_fTimeLimit = 1.0f;
    const int family = Family();
    if (family == FAM_NONE)
        return;
    if (IsWindTwin(m_iLevel))
    {
        c.m_fWindSpeedKmh = 15.0f;
        // The admin's direction is turned round by 180 degrees to give the heading the wind blows
        // towards: 90 becomes 270. Without an admin object the heading is 180.
        c.m_fWindToHeading = (g_pLessonAdmin ? g_pLessonAdmin->m_fWindDirection : 0.0f) + 180.0f;
        c.m_fWindPitch = 0.0f;
        c.m_fWindGust = 30.0f;
        c.m_vWindsockPos = TVec3{-204, 436, 21};
    }
    struct TRow
    {
        TVec3 pos;
        float heading;
        uint8_t engine, linkLoss;
        float shadowLerp;   // LESSON_UNSET: unchanged
        float timeLimit;
    };
    // Picked by kRows[family], so the rows must stand in the order of the FAM_ values. The rows
    // with the engine off start at z 21, on the ground at take-off height; those with it on start
    // in the air, for example 15 m up for S.
    static const TRow kRows[] = {
        {},                                                   // none
        {{-200, 450, 21}, 180, 0, 0, 0.7f, 23},               // H
        {{-200, 440, 36}, 180, 1, 1, 0.05f, 35},              // S (away; coming below)
        {{-200, 440, 41}, 180, 1, 1, 0.05f, 30},              // L
        {{-200, 450, 21}, 0, 0, 0, LESSON_UNSET, 20},         // F
        {{-200, 390, 31}, 180, 1, 1, LESSON_UNSET, 10},       // O
        {{-200, 440, 21}, 180, 0, 0, LESSON_UNSET, 180},      // R
        {{-200, 440, 61}, 90, 1, 1, LESSON_UNSET, 60},        // X (right; left below)
        {{-200, 430, 26}, 90, 1, 1, LESSON_UNSET, 80},        // T: the heading of the first leg
    };
    // A copy, because the returning S and the left helix change position or heading below while
    // the static table has to stay as it is.
    TRow r = kRows[family];
    // The returning S starts farther out, 37 m beyond the take-off point, and at z 41 instead of
    // 36.
    const bool coming = family == FAM_S && (m_iLevel == 2 || m_iLevel == 14);
    if (coming)
    {
        r.pos = TVec3{-200, 413, 41};
        r.heading = 90.0f;
    }
    // Levels 10 and 17 are the left helix and its wind twin; they start facing the opposite way to
    // the right one. SetupScene tests the same pair for m_bLeft, so both places must change
    // together.
    if (family == FAM_HELIX && (m_iLevel == 10 || m_iLevel == 17))
        r.heading = -90.0f;
    c.m_vModelStartPos = r.pos;
    c.m_vModelStartHpr = TVec3{r.heading, 0, 0};
    c.m_bEngineRunning = r.engine;
    if (r.linkLoss)
    {
        // The position stored is the take-off point, not the model's start, which lies elsewhere
        // in each row that sets this flag.
        c.m_bForceSignalLoss = 1;
        c.m_vSignalLossPos = kTakeOff;
    }
    if (r.shadowLerp != LESSON_UNSET)
        c.m_fMainCameraShadowLerp = r.shadowLerp;
    c.m_fTimeLimit = r.timeLimit;
    // Undoes the value from SetDefaultParameters, so the defaults have to be set before this
    // method runs. After these two figures the flight is not handed on.
    if (family == FAM_ORIENTATION || family == FAM_RTH)
        c.m_bContinueWithNextLesson = 0;
    if (family == FAM_RTH)
        c.m_bSlowSignalLoss = 1;
}

// ---------------------------------------------------------------- scene

void CLesson_Copter_Exam_AESA::SetupScene()
{
    CLesson::SetupScene();
    const int family = Family();
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->Activate();
        fm->requiredMode = kAttitudeStyle;
        fm->requiredCourseLock = CCL_OFF;
    }
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    CLessonFeature_Progress* progress = g_pLessonFeatures ? g_pLessonFeatures->Progress() : nullptr;
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    CLessonFeature_OSD* osd = GetOSDFeature();
    // The cases below use these pointers without further tests, so one missing feature leaves the
    // whole figure unprepared.
    if (family == FAM_NONE || !mark || !star || !wall || !pattern || !progress || !arrows || !osd)
        return;

    auto placeMark = [&](const TVec3& p, float in, float out, bool hidden) {
        mark->Start();
        mark->SetPosition(p);
        mark->distIn = in;
        mark->distOut = out;
        mark->SetHidden(hidden, 0.0f);
    };
    arrows->Activate();
    // The heading check starts off and no case below turns it on. Height limits come from
    // SetArrowsZ in each case that needs them.
    arrows->SetHeading(kHeadingDisabled);
    wall->Start("InvisibleWall.tga");

    switch (family)
    {
    case FAM_HOVER:
        m_iHoverStep = 0;
        // The hover step shows the mark once the model is up.
        placeMark(kTakeOff, 2, 4, true);
        progress->Activate(10, 1, 1);
        // Heights are world z with the ground at 21: the good band is 1.2 to 3 m up, and the
        // failing limits are 0.8 and 4 m.
        SetArrowsZ(21.8f, 22.2f, 24, 25);
        // A narrow box for the hover: 10 m to each side, 1 m behind the take-off point and a
        // ceiling at z 30.8.
        wall->SetBox(kTakeOff, TVec3{-10, -50, -99}, TVec3{10, 1, 9.8f}, TVec3{2, 5, 1}, TVec3{2, 0.5f, 1},
                     TVec3{5, 5, 5}, TVec3{5, 1, 5});
        break;
    case FAM_S:
    {
        // Sub-lesson 13 is the wind twin of 1. The returning S uses the same pattern and place and
        // differs in the last pattern parameter and in the start value of ModelMostAdvancedPosY.
        m_bAway = m_iLevel == 1 || m_iLevel == 13;
        osd->Activate();
        SetArrowsZ(37, 40, 43, 45);
        arrows->maxVelXYSq = 100.0f;   // 10 m/s
        arrows->velTimeLimit = 1.0f;
        const float params[3] = {5, 2, m_bAway ? 0.0f : 1.0f};
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_WEAVE, CLessonFeature_Pattern::DRAW_BAND, params, 3);
        pattern->SetPosition(TVec3{-200, 440, 41});
        pattern->showMap = false;
        pattern->mapScale = 16;
        pattern->mapRight = 15;
        pattern->mapTop = 30;
        pattern->SetOrientation(HalfTurn());
        pattern->SetHidden(true, 0.0f);
        progress->Activate(-1, 0, 0);
        Expecting = 0;
        // Far outside the field, so it cannot be mistaken for a position the model has reached.
        m_vReference = TVec3{99999.9f, 0, 0};
        Progress = 0;
        CountHeadingChanges = 0;
        m_fPrevVx = 0.0f;
        // Chosen so that any real y on the field, some 380 to 450, is already farther along:
        // smaller than 10000 when flying away, larger than -10000 when coming back.
        ModelMostAdvancedPosY = m_bAway ? 10000.0f : -10000.0f;
        wall->SetBox(kTakeOff, TVec3{-12.5f, -50, -99}, TVec3{12.5f, 0, 120}, TVec3{3, 5, 4}, TVec3{3, 5, 4},
                     TVec3{2, 2, 2}, TVec3{2, 2, 2});
        break;
    }
    case FAM_LATERAL:
        star->Start();
        star->distOK = 2;
        star->distVib = 5;
        star->velMax = 3;
        star->SetPlacement(TVec3{-200, 440, 41}, TVec3{180, 0, 0});
        // The star stands in line with the model's start and first moves 30 m towards +x at the
        // same height.
        star->MoveTo(TVec3{-170, 440, 41}, 6);
        // The good band of 39 to 43 lies round the star's height of 41. The upper failing limit of
        // 46 is also the top of the wall box below, 21 + 25.
        SetArrowsZ(36, 39, 43, 46);
        progress->Activate(-1, 0, 0);
        m_iLateralCount = 0;
        m_abLateral[0] = m_abLateral[1] = m_abLateral[2] = 0;
        wall->SetBox(kTakeOff, TVec3{-50, -15, -99}, TVec3{50, 0, 25}, TVec3{5, 5, 5}, TVec3{5, 5, 5}, TVec3{2, 2, 2},
                     TVec3{2, 2, 2});
        break;
    case FAM_LAND_FAR:
        m_iLandingStep = LF_LANDED;
        placeMark(kTakeOff, 5, 10, true);
        progress->Activate(-1, 0, 0);
        // Equal failing and good limits leave no zone between them: the model is either within 2
        // to 4 m above the take-off point or outside the limits.
        SetArrowsZ(23, 23, 25, 25);
        // A corridor only 5 m to each side but 70 m long, since this figure leads straight out and
        // back.
        wall->SetBox(kTakeOff, TVec3{-5, -70, -100}, TVec3{5, 3, 120}, TVec3{5, 5, 10}, TVec3{5, 1, 10},
                     TVec3{5, 5, 5}, TVec3{5, 5, 5});
        break;
    case FAM_ORIENTATION:
        m_iRecoveryStep = OR_LANDED;
        m_bBlind = 0;
        osd->Activate();
        placeMark(kTakeOff, 5, 10, true);
        progress->Activate(-1, 0, 0);
        // 71 is 50 m above the take-off point; the model has to be at least that high.
        SetArrowsZ(71, 71, kUnset, kUnset);   // no upper limit
        // The row of this family leaves the shadow parameter unchanged, so the value is given to
        // the world directly.
        g_pLessonWorld->SetMainCameraShadowLerp(0.25f, false);
        WideWall(wall, -50, -70);
        break;
    case FAM_RTH:
        m_RTH.step = 0;
        m_RTH.peopleTooClose = 0;
        m_RTH.sw.Init();
        // The mark lies 10 m in front of the take-off point, below the model's start position,
        // with one radius of 7 for both limits.
        placeMark(TVec3{-200, 440, 21}, 7, 7, true);
        progress->Activate(-1, 0, 0);
        SetArrowsZ(25, 25, 27, 27);
        WideWall(wall, -50, -70);
        m_RTH.intruderState = INTRUDERS_NONE;
        for (TIntruder& in : m_RTH.intruders)
        {
            // The old object has to leave the scene before the record is overwritten: the record
            // holds the only pointer to it here, and a restart would otherwise add another set of
            // bicycles each time.
            if (in.object && g_pScene)
                g_pScene->RemoveSceneObject(in.object);
            in = TIntruder{};
            in.object = g_pScene ? g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Bicycle1.ive", SCENE_KIND_CODE, 0,
                                                               false, false)
                                 : nullptr;
            // Created hidden, so that the intruders are loaded but not seen while intruderState is
            // INTRUDERS_NONE.
            if (in.object)
                in.object->SetHidden(true);
        }
        break;
    case FAM_HELIX:
    {
        m_bLeft = m_iLevel == 10 || m_iLevel == 17;
        osd->Activate();
        progress->Activate(-1, 0, 0);
        // The sign of the first parameter gives the side: -15 for the left helix, 15 for the
        // right.
        const float params[2] = {m_bLeft ? -15.0f : 15.0f, 45.0f};
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE, CLessonFeature_Pattern::DRAW_BAND, params, 2);
        pattern->SetPosition(TVec3{-200, 440, 71});
        pattern->mapScale = 8;
        pattern->mapRight = 30;
        pattern->mapTop = 36;
        pattern->SetOrientation(HalfTurn());
        pattern->SetHidden(true, 0.0f);
        pattern->Run();   // builds the world points
        // One height per step, starting with HX_FIRST_RUN. The first four stay at 71, then each
        // step goes down by 11.25, a quarter of the 45 m descent: 59.75, 48.5, 37.25 and 26. The
        // last two hold 26.
        static const float kExpected[10] = {71, 71, 71, 71, 59.75f, 48.5f, 37.25f, 26, 26, 26};
        for (int i = 0; i < 10; ++i)
            m_afExpectedZ[i] = kExpected[i];
        m_iHelixStep = HX_FIRST_RUN;
        HeadingChanges = 0;
        m_afPrevVel[0] = m_afPrevVel[1] = 0.0f;
        m_swHelix.Init();
        // This wall ends 50 m out, at y 400, where the other calls allow 70.
        WideWall(wall, -50, -50);
        placeMark(kTakeOff, 2, 100, true);
        break;
    }
    case FAM_TRANSLATION:
    {
        // The first leg climbs 45 m while moving 35 m towards +x. The star is placed at P0 and
        // sent to P1 to lead it.
        const TVec3 P0{-200, 430, 26}, P1{-165, 430, 71};
        star->Start();
        star->distOK = 4;
        star->distVib = 7;
        star->velMax = 5;
        star->SetPlacement(P0, TVec3{0, 0, 0});
        star->MoveTo(P1, 7);
        placeMark(kTakeOff, 1, 1, true);
        progress->Activate(-1, 0, 0);
        SetArrowsZ(66, 69, 73, 76);
        WideWall(wall, -50, -70);
        m_avRoute[RP_P0] = P0;
        m_avRoute[RP_P1] = P1;
        // The route is a rectangle at z 71 that is entered by the climb from P0 and left by the
        // descent to RP_TOLP, which is the same point as P0.
        m_avRoute[RP_P2] = TVec3{-165, 395, 71};
        m_avRoute[RP_P3] = TVec3{-240, 395, 71};
        m_avRoute[RP_P4] = TVec3{-240, 430, 71};
        m_avRoute[RP_TOLP] = P0;
        // The route as offsets from P0 turned half round; the figure's orientation turns them back.
        float v[3 * ROUTE_POINTS];
        // P1 lies 35 m to +x and 45 m up, so it is stored as (-35, 0, 45); HalfTurn makes that +35
        // again. P2 becomes (-35, 35, 45). Dropping either the minus signs or the orientation
        // would mirror the drawn route through P0.
        for (int i = 0; i < ROUTE_POINTS; ++i)
        {
            v[3 * i] = -(m_avRoute[i].x - P0.x);
            v[3 * i + 1] = -(m_avRoute[i].y - P0.y);
            v[3 * i + 2] = m_avRoute[i].z - P0.z;
        }
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, CLessonFeature_Pattern::DRAW_BAND, v, 3 * ROUTE_POINTS);
        pattern->SetPosition(P0);
        pattern->SetOrientation(HalfTurn());
        pattern->showMap = false;
        pattern->mapScale = 5;
        pattern->mapRight = 10;
        pattern->mapTop = 70;
        // Unlike the S and the helix, this pattern is shown from the start.
        pattern->SetHidden(false, 1.0f);
        m_iTranslationStep = TR_FIRST_RUN;
        m_swTranslation.Restart();
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- per frame

void CLesson_Copter_Exam_AESA::PostModel()
{
    // The figures run only while the lesson is in progress and an engine model exists, so the Run
    // methods are not entered in other states or after a failure has ended the lesson.
    if (m_iState == IN_PROGRESS && g_pEngineDynamic)
    {
        switch (Family())
        {
        case FAM_HOVER: RunHover(); break;
        case FAM_S: RunS(); break;
        case FAM_LATERAL: RunLateral(); break;
        case FAM_LAND_FAR: RunLandFar(); break;
        case FAM_ORIENTATION: RunOrientationRecovery(); break;
        case FAM_RTH: RunReturnHome(); break;
        case FAM_HELIX: RunHelix(); break;
        case FAM_TRANSLATION: RunTranslation(); break;
        default: break;
        }
    }
    // Copied after the figure's step and before the base call, so the base works with this frame's
    // progress.
    if (g_pLessonFeatures)
        m_fProgressTarget = g_pLessonFeatures->Progress()->m_fFraction;
    CLesson::PostModel();
}

// Ends what a figure may have left behind after the base has stopped: the bicycles, the blind
// boxes and the hint. The object pointers are cleared, so a second Stop or the next SetupScene
// does not remove them again.
void CLesson_Copter_Exam_AESA::Stop()
{
    CLesson::Stop();
    for (TIntruder& in : m_RTH.intruders)
    {
        if (in.object && g_pScene)
            g_pScene->RemoveSceneObject(in.object);
        in.object = nullptr;
    }
    m_RTH.intruderState = INTRUDERS_NONE;
    m_bBlind = 0;
    ReleaseHint();
}

// ---------------------------------------------------------------- shared checks

bool CLesson_Copter_Exam_AESA::CheckGamingArea()
{
    // An inactive wall is ignored. The result is the lesson's state, not the wall's: false tells
    // the calling step that the lesson is no longer in progress, for whatever reason, and that it
    // should not go on.
    CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    if (wall && wall->m_bActive && wall->GetEvalDelayed() == LF_RESULT_FAIL)
        Fail("IDS_ES_CAESA__OUT_OF_GAMING_AREA");
    return m_iState == IN_PROGRESS;
}

void CLesson_Copter_Exam_AESA::CheckGps()
{
    // A GPS model may take off only once its receiver has a fix: without one the position hold
    // and the return home that the exam relies on do not work.
    const CPartReceiver* rx = g_pEngineDynamic ? g_pEngineDynamic->m_pReceiver : nullptr;
    // A model without a receiver or without GPS passes; the failure is for a GPS receiver that has
    // no fix yet.
    if (rx && rx->IsGpsPresent() && !rx->HasGpsFix())
        Fail("IDS_ES_CAESA__GPS_NOT_READY");
}

// Unlike CheckGamingArea this only records the failure and returns false; what follows is left to
// the calling step. Without a mark the landing counts as inside.
bool CLesson_Copter_Exam_AESA::CheckLandingArea()
{
    const CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    if (mark && mark->eval == CLessonFeature_HoverMark::OUT_RED)
    {
        AddFailure(LessonText("IDS_ES_CAESA__OUT_OF_LANDING_AREA"), 2);
        return false;
    }
    return true;
}

void CLesson_Copter_Exam_AESA::StartLessonTimer()
{
    // Starts the clock only if it is stopped, so a step may call this in every frame without
    // setting the time back.
    if (m_swProgress.IsStopped())
        m_swProgress.Restart();
}

// The figures share the one handle m_hHint, which ReleaseHint and Stop use to take the message
// away.
void CLesson_Copter_Exam_AESA::HoldHint(const char* key, int kind) { g_pLessonWorld->HoldMessage(m_hHint, LessonText(key), kind); }

void CLesson_Copter_Exam_AESA::ReleaseHint()
{
    // -1 means that no hint is held, so this may be called at any time, as Stop does.
    if (m_hHint != -1)
        g_pLessonWorld->ReleaseMessage(m_hHint);
    m_hHint = -1;
}

// The limits are world heights and run from low to high: below minFail or above maxFail is out,
// and between minSuccess and maxSuccess is good. kUnset takes the place of a limit that does not
// apply.
void CLesson_Copter_Exam_AESA::SetArrowsZ(float minFail, float minSuccess, float maxSuccess, float maxFail)
{
    if (CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature())
    {
        a->minZFail = minFail;
        a->minZSuccess = minSuccess;
        a->maxZSuccess = maxSuccess;
        a->maxZFail = maxFail;
    }
}

void CLesson_Copter_Exam_AESA::SetProgress(float fraction)
{
    if (!g_pLessonFeatures)
        return;
    CLessonFeature_Progress* p = g_pLessonFeatures->Progress();
    // Both fields are written together so that the bar and its number agree: with a maximum of 10,
    // a fraction of 0.5 gives the value 5. PostModel then passes the fraction on to the lesson.
    p->m_fFraction = fraction;
    p->m_fValue = fraction * p->m_fMax;
}

// ---------------------------------------------------------------- drawing and debug text

void CLesson_Copter_Exam_AESA::Render2D()
{
    const int family = Family();
    // The boxes are drawn before the base call, so what the base draws lies on top of them and
    // stays readable.
    if (family == FAM_ORIENTATION && m_bBlind)
    {
        // The pilot sees neither the model's attitude nor the feedback read-out.
        g_GRColor = TColorRGBA8{0, 0, 0, 255};
        float x = 0.0f, y = 0.0f;
        if (g_pEngineDynamic && g_pLessonWorld->ProjectToMainView(g_pEngineDynamic->GetRigidBody()->m_Position, &x, &y))
        {
            // Rounded to the nearest pixel, then a box of 60 by 20 is centred there: a model at
            // (100, 50) is covered from (70, 40) to (130, 60). If the projection fails, only the
            // instrument is covered.
            const int px = (int)std::floor(x + 0.5f), py = (int)std::floor(y + 0.5f);
            GR_FillRect(px - 30, py - 10, 60, 20);
        }
        // At least 256 by 128 from the instrument's corner, and all of it where it is larger:
        // its icons and stick read-outs would tell the pilot how the model turns.
        int r[4];
        // The rectangle is x, y, width and height; one of 200 by 150 is covered with 256 by 150.
        if (g_pLessonWorld->GetFeedbackInstrumentRect(r))
            GR_FillRect(r[0], r[1], r[2] > 256 ? r[2] : 256, r[3] > 128 ? r[3] : 128);
    }
    CLesson::Render2D();
}

void CLesson_Copter_Exam_AESA::Dump(CStr& out)
{
    CLesson::Dump(out);
    switch (Family())
    {
    case FAM_S:
        out.AppendFormat("Expecting(%d)   ", Expecting);
        out.AppendFormat("Progress(%d)", Progress);
        out.AppendFormat("ModelMostAdvancedPosY(%.1f)", ModelMostAdvancedPosY);
        out.AppendFormat("CountHeadingChanges(%d)", CountHeadingChanges);
        out.Append("\n");
        break;
    case FAM_LAND_FAR:
    {
        // The texts are indexed by m_iLandingStep, so they must follow the order of the step
        // values; a number outside the table prints question marks.
        static const char* const kSteps[] = {"STEP_000_LANDED           ", "STEP_00_LANDED_TAKEOFFALT ",
                                             "STEP_1_TAKEOFFALT_FARPOS  ", "STEP_2_FARPOS_FARPOSLANDED",
                                             "STEP_3_FARPOSLANDED       "};
        const float onGround = g_pEngineDynamic ? g_pEngineDynamic->GetTimeOnGround() : 0.0f;
        const float inAir = g_pEngineDynamic ? g_pEngineDynamic->GetTimeInAir() : 0.0f;
        out.AppendFormat("Time WoW(%3.1f)  !WoW(%3.1f)\n", onGround, inAir);
        out.AppendFormat("Step(%s)   ", m_iLandingStep >= 0 && m_iLandingStep <= 4 ? kSteps[m_iLandingStep] : "??????????");
        break;
    }
    case FAM_ORIENTATION:
    {
        static const char* const kSteps[] = {"STEP_0_LANDED        ", "STEP_1_LANDED_ALT    ", "STEP_2_BLIND_ROTATION",
                                             "STEP_3_RECOVERING    ", "STEP_4_LANDPOS       ", "STEP_5_LANDING       ",
                                             "STEP_6_LANDED        "};
        out.AppendFormat("ModelMovingTowardsPilot_AngleOK(%d)     ", ModelMovingTowardsPilot_AngleOK);
        out.AppendFormat("ModelMovingTowardsPilot_VelOK(%d)\n", ModelMovingTowardsPilot_VelOK);
        out.AppendFormat("Step(%s)   ", m_iRecoveryStep >= 0 && m_iRecoveryStep <= 6 ? kSteps[m_iRecoveryStep] : "??????????");
        break;
    }
    case FAM_HELIX:
    {
        static const char* const kSteps[] = {"EXPC_000_FIRST_RUN    ", "EXPC_00_WAIT_ALT      ", "EXPC_01_WAIT_ZOOM_OUT ",
                                             "EXPC_02_INTRO_LOWER_Z ", "EXPC_2_SIDE1          ", "EXPC_3_FAR            ",
                                             "EXPC_4_SIDE2          ", "EXPC_5_NEAR           ", "EXPC_6_NEAR_GOOD_Z    ",
                                             "EXPC_7_ENDPOS         "};
        const int s = m_iHelixStep;
        out.AppendFormat("Expecting(%s)   ", s >= 0 && s <= 9 ? kSteps[s] : (s == HX_DONE ? "----------" : "??????????"));
        out.AppendFormat("AngleError(%4.0f)", 0.0f);
        // The expected height of the step after the current one (steps 1..10 are kept).
        const int next = s + 1;
        // next - 1 is the current step again, so step 4 prints m_afExpectedZ[4], 59.75, cut to 59.
        // Steps outside 0..9 print 0 instead of reading past the array.
        out.AppendFormat("ExpectedZ(%d)", next >= 1 && next <= 10 ? (int)m_afExpectedZ[next - 1] : 0);
        out.AppendFormat("HeadingChanges(%d)", HeadingChanges);
        break;
    }
    case FAM_TRANSLATION:
    {
        static const char* const kSteps[] = {"EXPC_0000_FIRST_RUN ", "EXPC_000_ZOOM_OUT   ", "EXPC_00_RAISE_Z     ",
                                             "EXPC_1_P0_P1        ", "EXPC_2_P1_P2        ", "EXPC_3_P2_P3        ",
                                             "EXPC_4_P3_P4        ", "EXPC_5_P4_TOLP      ", "EXPC_6_DESCENDING   ",
                                             "EXPC_7_LANDED       "};
        const int s = m_iTranslationStep;
        // TR_DONE has no text in the table and prints dashes, which keeps it apart from a number
        // that is out of range.
        out.AppendFormat("Expecting(%s)   ",
                         s >= 0 && s <= 9 ? kSteps[s] : (s == TR_DONE ? "----------          " : "??????????????????? "));
        out.AppendFormat("HeadingChanges(%d)", 0);
        break;
    }
    default: break;
    }
}
