// LES_Vlos3DLin.cpp - the VLOS slope and vertical figures lesson.
#include "lessons/LES_Vlos3DLin.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_VlosPilot.h"

const CLesson_M_VLOS_Pilot_3D_Lin::TRow CLesson_M_VLOS_Pilot_3D_Lin::kRows[SUB_LESSONS] = {
    {"SLOPE_SQUARE_NOSEOUT_ATT_NOWIND", 0, 6, {8, 7, 1, 3, 9, 8}, {0, 2, 6, 6, 2, 0}, {2, 2, 6, 6, 2, 2}, 0.5f, 6},
    {"SLOPE_SQUARE_NOSEFWD_ATT_NOWIND", 2, 6, {8, 7, 1, 3, 9, 8}, {0, 2, 6, 6, 2, 0}, {2, 2, 6, 6, 2, 2}, 0.5f, 6},
    {"SLOPE_DIAMOND_NOSEOUT_ATT_NOWIND", 0, 5, {8, 4, 2, 6, 8}, {0, 6, 2, 6, 2}, {2, 6, 2, 6, 2}, 0.5f, 2},
    {"SLOPE_DIAMOND_NOSEFWD_ATT_NOWIND", 2, 5, {8, 4, 2, 6, 8}, {0, 6, 2, 6, 2}, {2, 6, 2, 6, 2}, 0.5f, 2},
    {"VERTICAL_RECTANGLE_NOSEOUT_ATT_NOWIND", 0, 6, {8, 7, 7, 9, 9, 8}, {0, 2, 10, 10, 2, 0}, {2, 2, 10, 10, 2, 2},
     1.5f, 4},
    {"VERTICAL_RECTANGLE_NOSEIN_ATT_NOWIND", 1, 6, {8, 7, 7, 9, 9, 8}, {0, 2, 10, 10, 2, 0}, {2, 2, 10, 10, 2, 2},
     1.5f, 4},
    {"VERTICAL_TRIANGLE_INV_NOSEOUT_ATT_NOWIND", 0, 4, {5, 4, 6, 5}, {0, 10, 10, 2}, {2, 10, 10, 2}, 1.5f, 4},
    {"VERTICAL_TRIANGLE_INV_NOSEIN_ATT_NOWIND", 1, 4, {5, 4, 6, 5}, {0, 10, 10, 2}, {2, 10, 10, 2}, 1.5f, 4},
};

namespace
{
const int kFlightMode = 11;   // attitude in every row
// A star standing this high (2.1 m above the ground) marks a point reached by collecting it.
const float kStarPointZ = 23.1f;
// Stars lower than this over both ends of a leg stay hidden: the hover mark guides the leg.
const float kStarShown_m = 3.0f;
const float kSpeed_mps = 5.0f;

// The leg's direction in degrees clockwise from north.
float LegHeading(const TVec3& from, const TVec3& to)
{
    return std::atan2(to.x - from.x, to.y - from.y) * RAD_TO_DEG;
}

const float kNoHeading = CLessonFeature_DirectionArrows::CONDITION_DISABLED;

// Holding a point: nose out faces away from the pilot, nose in towards him, nose forward is free.
float HoldHeading(int mode) { return mode == VLOS_NOSE_OUT ? 180.0f : (mode == VLOS_NOSE_IN ? 360.0f : kNoHeading); }
}  // namespace

CLesson_M_VLOS_Pilot_3D_Lin::CLesson_M_VLOS_Pilot_3D_Lin() : CLesson(12, SUB_LESSONS) {}

const char* CLesson_M_VLOS_Pilot_3D_Lin::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

float CLesson_M_VLOS_Pilot_3D_Lin::TimeLimit(const TRow& row)
{
    return VlosPointTimeLimit(row.points, row.count, row.hold_s);
}

void CLesson_M_VLOS_Pilot_3D_Lin::SetDefaultParameters() { VlosSetDefaultParameters(*m_pCommon); }

void CLesson_M_VLOS_Pilot_3D_Lin::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    VlosSetSubLessonParameters(c, m_hHint, 0.0f, 180.0f);
    c.m_bHideSceneObjects = 1;
    c.m_vWindsockPos = TVec3{-197.5f, 447.5f, VLOS_GROUND_Z};
    c.m_fTimeLimit = TimeLimit(Row());
}

void CLesson_M_VLOS_Pilot_3D_Lin::SetupScene()
{
    CLesson::SetupScene();
    VlosSetupScene();
    const TRow& r = Row();
    if (CLessonFeature_Star* star = GetStarFeature())
    {
        star->Start();
        star->distOK = 2.0f;
        star->distVib = 3.0f;
        star->SetHidden(true);
        star->SetPlacement(VlosPoint(8), TVec3{0, 0, 0});
    }
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
    {
        pattern->smoothingPasses = 1;
        float params[24] = {};
        const TVec3 p0 = VlosPoint(r.points[0]);
        for (int i = 1; i < r.count && i < 8; ++i)
        {
            const TVec3 p = VlosPoint(r.points[i]);
            params[3 * i] = p.x - p0.x;
            params[3 * i + 1] = p.y - p0.y;
            params[3 * i + 2] = r.arrowHeight[i] - r.arrowHeight[0];
        }
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, r.drawMask, params, 24);
        pattern->groundHeight = 21.1f;
        pattern->SetPosition(p0 + TVec3{0, 0, r.arrowHeight[0]});
        pattern->showMap = false;
    }
    if (g_pLessonFeatures)
        g_pLessonFeatures->Progress()->Activate(r.hold_s, 1.0f, 1.0f);
    m_iPoint = 0;
    m_iStep = STEP_0_LANDED;
}

void CLesson_M_VLOS_Pilot_3D_Lin::Stop()
{
    CLesson::Stop();
    VlosStop(m_hHint);
}

void CLesson_M_VLOS_Pilot_3D_Lin::PostModel()
{
    if (m_iState == IN_PROGRESS && g_pEngineDynamic)
        RunSteps();
    const int n = Row().count;
    const float fraction = g_pLessonFeatures ? g_pLessonFeatures->Progress()->m_fFraction : 0.0f;
    if (m_iStep == STEP_3_MOVING_TO_NEXT_POSITION)
        m_fProgressTarget = (float)m_iPoint / (float)n;
    else if (m_iStep == STEP_4_FIGURE)
        m_fProgressTarget = (fraction + (float)m_iPoint) / (float)n;
    else
        m_fProgressTarget = m_iStep >= STEP_5_MOVING_TO_TOLP ? 1.0f : 0.0f;
    CLesson::PostModel();
}

void CLesson_M_VLOS_Pilot_3D_Lin::Arrive()
{
    m_iStep = STEP_4_FIGURE;
    if (m_swProgress.IsStopped())
        m_swProgress.Restart();
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
        pattern->SetHidden(false, 1.0f);
    if (g_pLessonFeatures)
        g_pLessonFeatures->Progress()->SetRange(Row().hold_s, 1.0f, 1.0f);
    VlosSetHeading(HoldHeading(Row().headingMode));
    VlosShowHint(m_hHint, "IDS_EX_CAESA__HOVER", LMSG_INSTRUCTION);
}

void CLesson_M_VLOS_Pilot_3D_Lin::PointDone(bool dingHere)
{
    const TRow& r = Row();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    if (dingHere)
    {
        VlosReleaseHint(m_hHint);
        g_pLessonWorld->PlaySound(LSND_DING);
    }
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
        pattern->SetStage(m_iPoint);
    ++m_iPoint;
    if (m_iPoint < r.count)
    {
        m_iStep = STEP_3_MOVING_TO_NEXT_POSITION;
        const TVec3 from = VlosPoint(r.points[m_iPoint - 1]), to = VlosPoint(r.points[m_iPoint]);
        if (mark)
            mark->MoveTo(to, kSpeed_mps);
        const float h0 = r.starHeight[m_iPoint - 1], h1 = r.starHeight[m_iPoint];
        if (star)
        {
            star->SetPlacement(from + TVec3{0, 0, h0 > 1.0f ? h0 : 1.0f}, TVec3{0, 0, 0});
            star->MoveTo(to + TVec3{0, 0, h1}, kSpeed_mps);
            star->SetHidden(h0 < kStarShown_m && h1 < kStarShown_m);
            star->collected = false;
        }
        const float w = VLOS_GROUND_Z + r.arrowHeight[m_iPoint];
        VlosSetZBand(w - 1.0f, w - 0.6f, w + 0.6f, w + 1.0f);
        if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
            arrows->SuppressZ(5.0f);
        VlosSetHeading(r.headingMode == VLOS_NOSE_OUT ? 180.0f
                                                      : (r.headingMode == VLOS_NOSE_IN ? kNoHeading : LegHeading(from, to)));
        return;
    }
    m_iStep = STEP_5_MOVING_TO_TOLP;
    m_swProgress.Pause();
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
        pattern->SetHidden(true, 1.0f);
    if (mark)
        mark->MoveTo(kVlosTolp, kSpeed_mps);
    VlosClearZBand();
    VlosSetHeading(180.0f);
    if (star)
        star->SetHidden(true);
}

void CLesson_M_VLOS_Pilot_3D_Lin::RunSteps()
{
    const TRow& r = Row();
    const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
    const TVlosFrame frame{kFlightMode, CCL_OFF, kNoHeading, VlosPoint(r.points[0]), STEP_5_MOVING_TO_TOLP};
    if (!VlosFrameStep(*this, m_iStep, m_hHint, frame))
        RunFigure();
    g_pLessonWorld->SetMainCameraShadowLerp(m_iStep == STEP_3_MOVING_TO_NEXT_POSITION || m_iStep == STEP_4_FIGURE
                                                ? MapLinearClamped(b.m_CGPosition.z, 23.0f, 27.0f, 0.0f, 0.8f)
                                                : 0.5f,
                                            false);
    VlosFrameChecks(*this, m_iStep, STEP_3_MOVING_TO_NEXT_POSITION, STEP_6_DESCENDING);
}

void CLesson_M_VLOS_Pilot_3D_Lin::RunFigure()
{
    const TRow& r = Row();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    if (!mark || !star)
        return;
    const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();

    switch (m_iStep)
    {
    case STEP_3_MOVING_TO_NEXT_POSITION:
    {
        const float speed2 = Vec3LengthSquared(b.m_Velocity);
        if (VlosHeadingFailTime() > 3.0f && speed2 > 1.0f)
        {
            AddFailure(LessonText(r.headingMode == VLOS_NOSE_FORWARD ? "IDS_LSS_INCORRECT_HEADING_MUST_FLY_FORWARD"
                                                                     : "IDS_LSS_INCORRECT_HEADING"),
                       1);
            break;
        }
        bool arrived;
        if (star->position.z >= kStarPointZ)
        {
            arrived = star->collected;
            star->collected = false;
        }
        else
            arrived = !mark->moving && mark->greenTimer.GetElapsed() > 1.0 && VlosEvalMinZ() == LF_RESULT_SUCCESS &&
                      VlosEvalMaxZ() == LF_RESULT_SUCCESS && VlosEvalHeading() == LF_RESULT_SUCCESS;
        if (arrived)
            Arrive();
        break;
    }
    case STEP_4_FIGURE:
        // A high point is done once its star is collected; a low one once held long enough.
        if (!star->IsHidden())
        {
            const bool collected = star->collected;
            star->collected = false;
            if (collected)
                PointDone(true);
            else
                VlosHoverHint(m_hHint);
        }
        else if (VlosStepHold(m_hHint))
            PointDone(false);
        else
            VlosHoverHint(m_hHint);
        break;
    default: break;
    }
}

const char* CLesson_M_VLOS_Pilot_3D_Lin::StepName(int step) { return VlosPointStepName(step); }

void CLesson_M_VLOS_Pilot_3D_Lin::Dump(CStr& out)
{
    CLesson::Dump(out);
    const TRow& r = Row();
    VlosDumpPoints(out, m_iStep, m_iPoint, r.points, r.count);
}
