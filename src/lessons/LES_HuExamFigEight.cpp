// LES_HuExamFigEight.cpp - the HU figure-eight exam (slot 18).
//
// The crossing tracker watches the model against the line through the two posts (world y 442)
// and the two lines across it at the posts (x -198.5 and -201.5): every frame that moves the
// model from one zone to the next is one crossing, and an eight is nine crossings in the
// order of its direction.
#include "lessons/LES_HuExams.h"

#include <cstring>

#include "core/Random.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureObstacle.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
using Exam = CLesson_M_HuExam_FIGEIGHT;

struct TSubLesson
{
    const char* token;
    // SetSubLessonParameters adds 0 or 1 to this value, so each _L constant must be directly
    // followed by its _R partner.
    int direction;   // F8DIR_NF_L or F8DIR_FN_L: the turn is drawn at every start
    float attitude;  // heading condition
    float windKmh;
    float windHeading;
};
// The row is picked by m_iLevel, so the order of the rows is the order of the sub-lessons.
const TSubLesson kSubLessons[Exam::SUB_LESSONS] = {
    {"ATT_NOSEOUT_NOWIND_AWAY", Exam::F8DIR_NF_L, 180.0f, 0.0f, 180.0f},
    {"ATT_NOSEOUT_NOWIND_COME", Exam::F8DIR_FN_L, 180.0f, 0.0f, 180.0f},
    {"ATT_NOSEOUT_LIGHTWINDRND_AWAY", Exam::F8DIR_NF_L, 180.0f, 5.0f, HU_WIND_RANDOM},
    {"ATT_NOSEOUT_STRONGWINDRND_COME", Exam::F8DIR_FN_L, 180.0f, 12.0f, HU_WIND_RANDOM},
    {"ATT_NOSEFWD_NOWIND_AWAY", Exam::F8DIR_NF_L, CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD, 0.0f, 180.0f},
    {"ATT_NOSEFWD_NOWIND_COME", Exam::F8DIR_FN_L, CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD, 0.0f, 180.0f},
    {"ATT_NOSEFWD_LIGHTWINDRND_AWAY", Exam::F8DIR_NF_L, CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD, 5.0f, HU_WIND_RANDOM},
    {"ATT_NOSEFWD_LIGHTWINDRND_COME", Exam::F8DIR_FN_L, CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD, 5.0f, HU_WIND_RANDOM},
};

// One row per direction, in the order of the F8DIR_ values. The first two rows start with a centre
// crossing from near to far, the other two from far to near; rows 0 and 2 take the left post
// first, rows 1 and 3 the right one. The first, fifth and ninth codes of a row are the same centre
// crossing, which lets the end of one eight serve as the start of the next.
const int kSequences[4][Exam::CROSSINGS] = {
    {Exam::C_PC_MNF, Exam::C_PL_SF_ML, Exam::C_PL_SL_MFN, Exam::C_PL_SN_MR, Exam::C_PC_MNF, Exam::C_PR_SF_MR,
     Exam::C_PR_SR_MFN, Exam::C_PR_SN_ML, Exam::C_PC_MNF},
    {Exam::C_PC_MNF, Exam::C_PR_SF_MR, Exam::C_PR_SR_MFN, Exam::C_PR_SN_ML, Exam::C_PC_MNF, Exam::C_PL_SF_ML,
     Exam::C_PL_SL_MFN, Exam::C_PL_SN_MR, Exam::C_PC_MNF},
    {Exam::C_PC_MFN, Exam::C_PL_SN_ML, Exam::C_PL_SL_MNF, Exam::C_PL_SF_MR, Exam::C_PC_MFN, Exam::C_PR_SN_MR,
     Exam::C_PR_SR_MNF, Exam::C_PR_SF_ML, Exam::C_PC_MFN},
    {Exam::C_PC_MFN, Exam::C_PR_SN_MR, Exam::C_PR_SR_MNF, Exam::C_PR_SF_ML, Exam::C_PC_MFN, Exam::C_PL_SN_ML,
     Exam::C_PL_SL_MNF, Exam::C_PL_SF_MR, Exam::C_PC_MFN},
};

// The posts and the lines the crossings are counted on (world m).
const float kPostLineY = 442.0f;
const float kLeftPostX = -198.5f;    // on the pilot's left, looking south
const float kRightPostX = -201.5f;
// Both starts lie midway between the posts, 3 m before or behind their line, and at 23 m in the
// middle of the height band of 22 to 24 m. Flying straight ahead from there gives the first centre
// crossing.
const TVec3 kNearStart{-200.0f, 445.0f, 23.0f};
const TVec3 kFarStart{-200.0f, 439.0f, 23.0f};
const int kAttitudeStyle = 11;
// Crossings shown by the progress bar: nine for the first eight, eight for the second (they
// share one).
const float kProgressCrossings = 17.0f;
}  // namespace

// Lets the pilot fly eights around two posts and judges each crossing of the lines.
// SetSubLessonParameters draws the direction, and SetupScene copies the matching sequence into the
// tracker and draws the same figure on the ground. On each pass PostModel calls RunStep, which
// takes the model's position through TrackCrossing, ZonesAt and Classify, then checks the heading
// and counts. A wrong crossing or a second wrong heading within an eight adds a failure.
CLesson_M_HuExam_FIGEIGHT::CLesson_M_HuExam_FIGEIGHT() : CLesson_M_HuExam(18, SUB_LESSONS) {}

const char* CLesson_M_HuExam_FIGEIGHT::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kSubLessons[sub].token : "???";
}

const char* CLesson_M_HuExam_FIGEIGHT::DirectionName(int direction)
{
    static const char* const kNames[4] = {"F8DIR_NF_L", "F8DIR_NF_R", "F8DIR_FN_L", "F8DIR_FN_R"};
    return direction >= 0 && direction < 4 ? kNames[direction] : "???";
}

// The table is indexed by the code itself, so it must keep the order of the C_ values.
const char* CLesson_M_HuExam_FIGEIGHT::CodeName(int code)
{
    static const char* const kNames[15] = {"C_NULL",      "C_PC_MNF",    "C_PC_MFN",    "C_PL_SF_ML",  "C_PL_SF_MR",
                                           "C_PR_SF_ML",  "C_PR_SF_MR",  "C_PL_SN_ML",  "C_PL_SN_MR",  "C_PR_SN_ML",
                                           "C_PR_SN_MR",  "C_PL_SL_MNF", "C_PL_SL_MFN", "C_PR_SR_MNF", "C_PR_SR_MFN"};
    return code >= 0 && code < 15 ? kNames[code] : "???";
}

// An unknown direction falls back to the first row. The pointer leads into the constant table and
// covers CROSSINGS entries.
const int* CLesson_M_HuExam_FIGEIGHT::ExpectedSequence(int direction)
{
    return kSequences[direction >= 0 && direction < 4 ? direction : 0];
}

// Far means a smaller y and left a larger x, so the point (-197, 440) is far and left. The
// comparisons are strict: a model exactly on the post line counts as near, and one exactly on a
// side line as between.
CLesson_M_HuExam_FIGEIGHT::TZones CLesson_M_HuExam_FIGEIGHT::ZonesAt(const TVec3& p)
{
    TZones z;
    z.far = p.y < kPostLineY;
    z.left = p.x > kLeftPostX;
    z.right = p.x < kRightPostX;
    z.between = !z.left && !z.right;
    return z;
}

// Gives at most one code per call, even if both the side and the column change. The order of the
// tests then decides: a step from near left to far between is C_PC_MNF, although it would also fit
// C_PL_SF_MR further down. A step from near between to far left gives C_PL_SF_ML, because the
// centre tests require the model to be between the posts now.
int CLesson_M_HuExam_FIGEIGHT::Classify(const TZones& a, const TZones& b)
{
    // The zone the model moves within is the one of this frame.
    const bool toFar = !a.far && b.far, toNear = a.far && !b.far;
    if (b.between && toFar)
        return C_PC_MNF;
    if (b.between && toNear)
        return C_PC_MFN;
    if (b.far && a.between && b.left)
        return C_PL_SF_ML;
    if (b.far && a.left && b.between)
        return C_PL_SF_MR;
    if (!b.far && a.between && b.left)
        return C_PL_SN_ML;
    if (!b.far && a.left && b.between)
        return C_PL_SN_MR;
    if (b.left && toFar)
        return C_PL_SL_MNF;
    if (b.left && toNear)
        return C_PL_SL_MFN;
    if (b.far && a.right && b.between)
        return C_PR_SF_ML;
    if (b.far && a.between && b.right)
        return C_PR_SF_MR;
    if (!b.far && a.right && b.between)
        return C_PR_SN_ML;
    if (!b.far && a.between && b.right)
        return C_PR_SN_MR;
    if (b.right && toFar)
        return C_PR_SR_MNF;
    if (b.right && toNear)
        return C_PR_SR_MFN;
    return C_NULL;
}

void CLesson_M_HuExam_FIGEIGHT::SetDefaultParameters() { SetExamDefaults(); }

void CLesson_M_HuExam_FIGEIGHT::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    const TSubLesson& s = kSubLessons[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0];
    // Must come first: it fills in the common start values, several of which are replaced below,
    // among them the time limit, the start position and the engine state.
    SetExamStart(kNearStart, s.windKmh, s.windHeading);
    c.m_fTimeLimit = 120.0f;
    m_fAttitude = s.attitude;
    // Which post the eight goes round first is drawn at every start.
    m_iDirection = s.direction + (RandomValue() & 1);
    m_bNearStart = m_iDirection == F8DIR_NF_L || m_iDirection == F8DIR_NF_R;
    c.m_vModelStartPos = m_bNearStart ? kNearStart : kFarStart;
    c.m_vModelStartHpr = TVec3{180.0f, 0.0f, 0.0f};
    // From the far start the first crossing leads back towards the near side, so a model that must
    // fly nose first is turned by half a turn, from 180 to 360. In the nose-out variants it keeps
    // 180 on both sides.
    if (IsNoseForward() && !m_bNearStart)
        c.m_vModelStartHpr.x += 180.0f;
    // This exam begins in the air at 23 m, so the motors have to run from the start, unlike in the
    // other two.
    c.m_bEngineRunning = 1;
    c.m_bWaitStick_Center_AilElvRud = 1;
    c.m_fWaitStick_Thr01 = 0.5f;
    c.m_fWaitModelTrimTime = 1.0f;
    // The receiver has its fix at once, with home on the landing point.
    c.m_bForceSignalLoss = 1;
    c.m_vSignalLossPos = HU_LANDING_POINT;
    c.m_fPathTime = 3.0f;
    c.m_fPathTiming1 = 36.0f;
    c.m_fPathTiming2 = 21.0f;
    c.m_avPathPos[0] = TVec3{-191.0f, 452.0f, 28.0f};
    c.m_avPathLookAt[0] = TVec3{-140.0f, -25.0f, 0.0f};
    c.m_avPathPos[1] = HU_PILOT_POS;
    c.m_avPathLookAt[1] = TVec3{-180.0f, m_bNearStart ? -2.186f : -1.824f, 0.0f};
    c.m_sStartMessage.Assign(GetSubLessonDescription());
    c.m_sStartMessage.Append("\n");
    c.m_sStartMessage.Append(LessonText(IsNoseForward() ? "IDS_LSS_NOSE_FWD" : "IDS_LSS_NOSE_OUT"));
    c.m_fStartMessageTime = 3.0f;
    c.m_vWindsockPos = TVec3{-196.5f, 437.0f, 21.0f};
}

void CLesson_M_HuExam_FIGEIGHT::SetupScene()
{
    CLesson::SetupScene();
    m_iStep = 0;
    m_iEights = 0;
    // Without the features nothing below can be set up; RunStep returns on the same condition.
    if (!g_pLessonFeatures)
        return;
    g_pLessonFeatures->ProgressInt()->Activate(EIGHTS);
    if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
    {
        arrows->Activate();
        arrows->SetHeading(m_fAttitude);
        // The band asked for is 22 to 24 m, one metre around the start height. The outer limits
        // are uneven: 21.5 below but 28 above.
        arrows->maxZFail = 28.0f;
        arrows->maxZSuccess = 24.0f;
        arrows->minZSuccess = 22.0f;
        arrows->minZFail = 21.5f;
    }
    if (CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature())
    {
        wall->Start("InvisibleWall.tga");
        // The corners are offsets from the centre between the posts: x from -207.5 to -192.5, y
        // from 434 to 450 and z from 19 to 28, so the box ends at the upper height limit.
        wall->SetBox(TVec3{-200.0f, kPostLineY, 21.0f}, TVec3{-7.5f, -8, -2}, TVec3{7.5f, 8, 7}, TVec3{1, 1, 1},
                     TVec3{1, 1, 1}, TVec3{10, 10, 10}, TVec3{10, 10, 10});
    }
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->Activate();
        fm->requiredMode = kAttitudeStyle;
        fm->requiredCourseLock = CCL_OFF;
    }
    // The posts are placed with the same constants that ZonesAt compares with. Moving one without
    // the other would count crossings away from the visible posts.
    const float postX[2] = {kLeftPostX, kRightPostX};
    for (int i = 0; i < 2; ++i)
        if (CLessonFeature_Obstacle* post = GetObstacleFeature(i))
        {
            post->Start("Post_3m.ive");
            post->SetPose(TVec3{postX[i], kPostLineY, 21.0f}, TVec3{0, 0, 0});
        }
    m_Tracker = TTracker{};
    // Copies a whole row, so the tracker's array must not be longer than CROSSINGS entries. The
    // reset above has to come before it, or it would wipe the sequence.
    std::memcpy(m_Tracker.expected, ExpectedSequence(m_iDirection), sizeof m_Tracker.expected);
    if (CLessonFeature_Pattern* figure = GetPatternFeature())
        PlaceFigure(*figure, m_iDirection);
}

// The direction given here must be the one the tracker expects, so that the band shows the way
// that is judged.
void CLesson_M_HuExam_FIGEIGHT::PlaceFigure(CLessonFeature_Pattern& figure, int direction)
{
    figure.SetFigureEight(CLessonFeature_Pattern::DRAW_BAND, direction, 3.0f, 1.4f, 0.8f);
    CMatrix3 turn;
    turn.SetRotationZ(PI_F);
    figure.SetOrientation(turn);
    // Between the posts, 5 cm up so that the band does not fight with the grass.
    figure.SetPosition(TVec3{-200.0f, kPostLineY, 21.05f});
    figure.mapScale = 40.0f;
    figure.mapRight = 6.6f;
    figure.mapTop = 6.0f;
    figure.mapStyle = 1;
    figure.SetPulsePeriod(4.0f);
}

void CLesson_M_HuExam_FIGEIGHT::PostModel()
{
    if (m_iState == IN_PROGRESS)
    {
        RunStep();
        if (m_iState == IN_PROGRESS && !CheckArea())
            CheckFlightMode();
    }
    // Each finished eight counts for 8, because RunStep leaves crossings at 1 after it. The end of
    // the first eight gives (1 + 8) / 17, the fifth crossing of the second (5 + 8) / 17, or about
    // 0.76, and the end of the second 17 / 17.
    m_fProgressTarget = (m_Tracker.crossings + 8.0f * m_iEights) / kProgressCrossings;
    CLessonFeature_Pattern* figure = GetPatternFeature();
    // The stage follows the current eight only: 4 of 8 crossings is half of the figure's points.
    // It falls back to one eighth when a new eight begins.
    if (m_fProgressTarget > 0.0f && figure)
        figure->SetStage((int)((float)m_Tracker.crossings / 8.0f * figure->pointCount));
    CLesson::PostModel();
}

// Returns C_NULL when no line was crossed, the code for a crossing in the right order, and -1
// after adding a failure for a wrong one.
int CLesson_M_HuExam_FIGEIGHT::TrackCrossing(const TVec3& p)
{
    TTracker& t = m_Tracker;
    const TZones now = ZonesAt(p);
    // The first position after a reset is compared with itself, so it can never count as a
    // crossing.
    const TZones before = t.havePosition ? t.zones : now;
    t.lastPosition = p;
    t.zones = now;
    t.havePosition = true;
    const int code = Classify(before, now);
    if (code == C_NULL)
        return C_NULL;
    // Stored before the comparison, so that Dump also shows a crossing that was wrong.
    t.lastCode = code;
    // crossings is the number already made and therefore the index of the next one: after 3
    // crossings, expected[3] is due. The clamp keeps the index within the array.
    const int index = t.crossings < CROSSINGS ? t.crossings : CROSSINGS - 1;
    if (code != t.expected[index])
    {
        AddFailure(LessonText("IDS_WRONG_WAY"), 2);
        return -1;
    }
    return code;
}

void CLesson_M_HuExam_FIGEIGHT::RunStep()
{
    if (!g_pEngineDynamic || !g_pLessonFeatures)
        return;
    CLessonFeature_Pattern* figure = GetPatternFeature();
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    // Until the first crossing the pulse is started again whenever it reads below 0.8; after that
    // it runs on undisturbed.
    if (figure && m_Tracker.crossings == 0 && figure->GetPulse() < 0.8f)
        figure->RestartPulse();

    const int code = TrackCrossing(g_pEngineDynamic->GetRigidBody()->m_CGPosition);
    // Covers both no crossing and a wrong one, for which TrackCrossing has already added the
    // failure.
    if (code <= 0)
        return;
    TTracker& t = m_Tracker;
    // The time starts with the first correct crossing, not with the start of the exam.
    if (m_swProgress.IsStopped())
        m_swProgress.Restart();
    // The heading is judged only in the moment of a crossing; between the lines it may differ.
    if (arrows && arrows->evalHeading != LF_RESULT_SUCCESS)
    {
        const char* text = LessonText(IsNoseForward() ? "IDS_ES_CAESA__INCORRECT_HEADING_MUST_FLY_FORWARD"
                                                      : "IDS_ES_CAESA__INCORRECT_HEADING");
        // One wrong heading in an eight is a warning; the second fails the exam.
        if (++t.badHeadings == 1)
            g_pLessonWorld->ShowMessage(text, LMSG_FAILURE, 2.0f);
        else
        {
            AddFailure(text, 1);
            // The crossing still counts if the exam goes on in spite of the failure.
            if (m_iState != IN_PROGRESS)
                return;
        }
    }
    if (++t.crossings < CROSSINGS)
        return;
    // An eight is complete; its last crossing is the first of the next one.
    ++m_iEights;
    g_pLessonFeatures->ProgressInt()->Increment();
    g_pLessonWorld->PlaySound(LSND_DING);
    if (m_iEights >= EIGHTS)
    {
        m_swProgress.Pause();
        SetState(FINISHED);
        if (arrows)
        {
            // ArrowHeightsOff leaves the heading condition alone, so it is switched off
            // separately.
            arrows->SetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
            ArrowHeightsOff(*arrows);
        }
        if (figure)
            figure->SetHidden(true, 2.0f);
    }
    // The shared crossing is already made, so the next one is compared with expected[1]. This also
    // runs after the last eight, which brings the progress in PostModel to exactly 1.
    t.crossings = 1;
    // Each eight has its own warning. A wrong heading on the shared crossing was counted above, so
    // it belongs to the eight just finished.
    t.badHeadings = 0;
}

void CLesson_M_HuExam_FIGEIGHT::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.AppendFormat("Fig8 Direction   %s\n", DirectionName(m_iDirection));
    // The text is fixed because this exam has one step only; its progress is in the tracker.
    out.Append("Step            STEP_0_FIG8\n");
    out.AppendFormat("m_eEPointCross_LastDetected_Debug   %-11s\n", CodeName(m_Tracker.lastCode));
    out.AppendFormat("BadHeading_Counter = %d", m_Tracker.badHeadings);
}
