// VlosFigurePilot.h - the scripted pilot of the VLOS figure and descent lessons: flies the quadcopter in the GPS
// mode (the sticks ask for a ground speed) or in the attitude mode (the sticks tilt it; the
// pilot works out the tilt from the speed it wants and the speed it has) to a point at a height
// with the nose on a heading, and lands and disarms where the lesson asks.
#pragma once

#include <cmath>

#include "CopterLessonFlight.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"

namespace vlosfig
{
using coptertest::Clamp;
using coptertest::CopterLessonFlight;

// The radio's flight mode for the style a lesson asks for (11 attitude, 12 GPS).
inline int RadioModeForStyle(int style) { return style == 11 ? coptertest::MODE_ATTITUDE : coptertest::MODE_GPS; }

struct TSticks
{
    float ail = 0.0f, elv = 0.0f, thr01 = 0.5f, rud = 0.0f;
};

class CVlosPilot
{
public:
    bool attitude = false;
    float cruise_mps = 3.0f;

    // The sticks for a horizontal velocity (world m/s).
    void Velocity(const TVec3& v, TSticks* s) const
    {
        const CRigidBody& b = CopterLessonFlight::Model();
        const float psi = b.m_Attitude.x;
        float fwd, right;
        if (!attitude)
        {
            fwd = (v.x * std::sin(psi) + v.y * std::cos(psi)) / 5.0f;
            right = (v.x * std::cos(psi) - v.y * std::sin(psi)) / 5.0f;
        }
        else
        {
            // The tilt for the acceleration toward the wanted speed (30 degrees at full stick),
            // plus a little for the drag at that speed.
            const float ax = 1.2f * (v.x - b.m_Velocity.x) + 0.1f * v.x, ay = 1.2f * (v.y - b.m_Velocity.y) + 0.1f * v.y;
            const float af = ax * std::sin(psi) + ay * std::cos(psi), ar = ax * std::cos(psi) - ay * std::sin(psi);
            fwd = std::atan(af / 9.81f) * RAD_TO_DEG / 30.0f;
            right = std::atan(ar / 9.81f) * RAD_TO_DEG / 30.0f;
        }
        s->ail = Clamp(right, -1.0f, 1.0f);
        s->elv = Clamp(-fwd, -1.0f, 1.0f);
    }
    // Toward a point (world), slowing down near it.
    void Goto(const TVec3& p, TSticks* s) const
    {
        const CRigidBody& b = CopterLessonFlight::Model();
        const float dx = p.x - b.m_CGPosition.x, dy = p.y - b.m_CGPosition.y, d = std::hypot(dx, dy);
        const float speed = Clamp(0.8f * d, 0.0f, cruise_mps);
        Velocity(d > 0.0f ? TVec3{dx / d * speed, dy / d * speed, 0} : TVec3{0, 0, 0}, s);
    }
    static void Height(float z, TSticks* s)
    {
        const float e = z - CopterLessonFlight::Model().m_CGPosition.z;
        s->thr01 = CopterLessonFlight::ClimbStick01(Clamp(1.5f * e, -2.0f, 2.0f));
    }
    static void Heading(float heading_deg, TSticks* s)
    {
        float e = heading_deg - CopterLessonFlight::Model().m_Attitude.x * RAD_TO_DEG;
        WrapDeg180(e);
        s->rud = Clamp(e / 30.0f, -1.0f, 1.0f);
    }
    // The heading the arrows ask for, when they ask for one.
    static void ArrowsHeading(TSticks* s)
    {
        const CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
        if (!a || a->headingCond == CLessonFeature_DirectionArrows::CONDITION_DISABLED)
            return;
        if (a->headingCond == CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD)
            NoseForward(s);
        else
            Heading(a->headingCond, s);
    }
    static void NoseForward(TSticks* s)
    {
        const CRigidBody& b = CopterLessonFlight::Model();
        if (b.m_Velocity.x * b.m_Velocity.x + b.m_Velocity.y * b.m_Velocity.y > 0.25f)
            Heading(std::atan2(b.m_Velocity.x, b.m_Velocity.y) * RAD_TO_DEG, s);
    }
    // Over the mark, down, and the motors off a second after the touchdown.
    void Land(TSticks* s) const
    {
        const CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
        const CRigidBody& b = CopterLessonFlight::Model();
        Goto(mark->position, s);
        const float d = std::hypot(mark->position.x - b.m_CGPosition.x, mark->position.y - b.m_CGPosition.y);
        s->thr01 = d < 0.7f ? CopterLessonFlight::ClimbStick01(-1.2f) : CopterLessonFlight::ClimbStick01(0.0f);
        if (g_pEngineDynamic->IsOnGround() && g_pEngineDynamic->GetTimeOnGround() > 1.5f)
            s->thr01 = 0.0f;
    }
    // Before the run the sticks rest at the middle; once it runs the motors are armed (when the
    // receiver is ready) and the pilot flies: true.
    static bool Flying(CLesson& l, CopterLessonFlight* t)
    {
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            const TSticks centred;
            t->Sticks(centred.ail, centred.elv, centred.thr01, centred.rud);
            return false;
        }
        ArmWhenReady();
        return true;
    }
    // Armed once the receiver has its GPS fix: taking off before it fails the lesson.
    static void ArmWhenReady()
    {
        const CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
        if (!rx || !rx->IsGpsPresent() || rx->HasGpsFix())
            CopterLessonFlight::ArmOnce();
    }
    static void DisarmOnGround()
    {
        CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo;
        if (info && g_pEngineDynamic->IsOnGround() && g_pEngineDynamic->GetTimeOnGround() > 1.5f &&
            info->m_nArmStateMotor == ARMST_MOTOR_ARMED)
            info->DisarmByLesson();
    }
};

inline void Apply(CopterLessonFlight* t, const TSticks& s) { t->Sticks(s.ail, s.elv, s.thr01, s.rud); }
}  // namespace vlosfig
