// VlosLessonFlight.h - the VLOS pilot lessons flown headless on the Island with the quadcopter.
// The scripted pilot reads only what a pilot sees on the screen: it arms, climbs into the height
// band, follows the hover mark wherever it glides, turns the nose where the heading arrows
// point, lands once the mark has come back over the take-off point and the arrows ask for the
// ground, and disarms when the lesson asks to stop the motors. Knobs make it a poor pilot.
#pragma once

#include <cmath>

#include "CopterLessonFlight.h"
#include "core/Random.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_VlosPilot.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Receiver.h"

namespace vlostest
{
using coptertest::Clamp;
using coptertest::CopterLessonFlight;

struct TVlosPilot
{
    float height_m = 2.0f;           // above the ground while flying
    float offset_m = 0.0f;           // kept that far east of the mark (a poor pilot)
    float strayOffset_m = 0.0f;      // the same, once it has hovered inside the mark away from the start
    float landOffset_m = 0.0f;       // lands that far east of the mark
    float headingOff_deg = 0.0f;     // the nose held that far off the heading asked for
    float legHeadingOff_deg = 0.0f;  // the same, only while more than a metre from the mark
    bool armAtOnce = false;          // takes off at once, whatever the receiver says
    bool neverDisarm = false;        // leaves the motors running after the landing
    float maxSpeed_mps = 2.5f;
    // Attitude mode: the sticks tilt the model instead of asking for a ground speed.
    bool attitude = false;
    // The course-lock switch on: the sticks act in the frame of the heading at arming.
    bool courseLock = false;

    // State of one flight.
    mutable bool away = false;       // the mark has left the take-off point
    mutable bool landing = false;
    mutable bool hovered = false;    // has hovered inside the mark away from the start
    mutable float heading_deg = 180.0f;

    void Reset() const
    {
        away = landing = hovered = false;
        heading_deg = 180.0f;
    }

    void Fly(CLesson& l, CopterLessonFlight* t) const
    {
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo;
        CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
        const CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
        const CLessonFeature_FlightMode* fm = GetFlightModeFeature();
        const CRigidBody& b = CopterLessonFlight::Model();
        const bool onGround = g_pEngineDynamic->IsOnGround();

        // The receiver's fix first, as a careful pilot waits for it (a careless one does not).
        CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
        const bool fixed = !rx || !rx->IsGpsPresent() || rx->HasGpsFix();
        if (!landing && (fixed || armAtOnce))
            CopterLessonFlight::ArmOnce();

        const TVec3 T = mark->position;
        const float tx = T.x - kVlosTolp.x, ty = T.y - kVlosTolp.y;
        if (tx * tx + ty * ty > 1.0f)
            away = true;
        if (away && !mark->moving && mark->greenTimer.GetElapsed() > 1.2)
            hovered = true;
        // The mark back over the start and the model inside it for a while: land.
        if (away && !mark->moving && tx * tx + ty * ty < 0.01f && mark->greenTimer.GetElapsed() > 1.5)
            landing = true;
        // Landed and asked to stop the motors (the flight mode no longer matters): disarm.
        if (landing && onGround && fm && fm->requiredMode == 0 && !neverDisarm)
        {
            if (info->m_nArmStateMotor == ARMST_MOTOR_ARMED)
                info->ArmDisarm(1);
            t->Sticks(0, 0, 0, 0);
            return;
        }

        const float ox = landing ? landOffset_m : offset_m + (hovered ? strayOffset_m : 0.0f);
        const float dx = T.x + ox - b.m_CGPosition.x, dy = T.y - b.m_CGPosition.y;
        const float dist = std::hypot(dx, dy);
        const float speed = Clamp(1.2f * dist, 0.0f, maxSpeed_mps);
        float vx = dist > 0.0f ? dx / dist * speed : 0.0f, vy = dist > 0.0f ? dy / dist * speed : 0.0f;
        const float psi = b.m_Attitude.x;
        // With the course lock the sticks act in the locked frame, whichever way the nose points.
        const bool careFree = courseLock && rx && rx->m_Set.GetBool(CPropertySet_Receiver::ROW_CARE_FREE_AVAILABLE);
        const float frame = careFree ? g_pEngineDynamic->m_pRadio->GetCourseLockHeading() : psi;

        // The heading the arrows ask for; nose forward follows the way the model goes.
        if (arrows && arrows->headingCond > -9999.0f)
            heading_deg = arrows->headingCond;
        else if (arrows && arrows->headingCond == CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD && speed > 0.5f)
            heading_deg = std::atan2(vx, vy) * RAD_TO_DEG;
        float turn = heading_deg + headingOff_deg + (dist > 1.0f ? legHeadingOff_deg : 0.0f) - psi * RAD_TO_DEG;
        WrapDeg180(turn);

        float ail, elv;
        if (attitude)
        {
            // Tilt towards the speed wanted: the error of the ground speed, in the model's frame.
            const float ex = vx - b.m_Velocity.x, ey = vy - b.m_Velocity.y;
            const float f = ex * std::sin(frame) + ey * std::cos(frame), r = ex * std::cos(frame) - ey * std::sin(frame);
            ail = Clamp(0.35f * r, -0.6f, 0.6f);
            elv = Clamp(-0.35f * f, -0.6f, 0.6f);
        }
        else
        {
            const float forward = vx * std::sin(frame) + vy * std::cos(frame);
            const float right = vx * std::cos(frame) - vy * std::sin(frame);
            ail = Clamp(right / 5.0f, -1, 1);
            elv = Clamp(-forward / 5.0f, -1, 1);
        }
        const float climb = landing && dist < 0.6f
                                ? -1.2f
                                : Clamp(2.0f * (VLOS_GROUND_Z + height_m - b.m_Position.z), -1.5f, 1.5f);
        t->Sticks(ail, elv, CopterLessonFlight::ClimbStick01(climb), Clamp(turn / 60.0f, -1, 1));
    }
};

class VlosLessonFlight : public CopterLessonFlight
{
protected:
    // The rows' random wind directions and pirouette ways drawn the same in every run.
    void SetUp() override
    {
        CopterLessonFlight::SetUp();
        RandomSeed(1);
    }

public:
    // Flies a lesson object (in the admin or the test's own) at a level with the pilot.
    // `started` runs once after the start (a test may fix what the lesson drew at random).
    CLesson* FlyVlos(CLesson* l, int level, const TVlosPilot& pilot, float limit_s, int mode = coptertest::MODE_GPS,
                     const std::function<void()>& started = nullptr)
    {
        g_pEngineDynamic->m_pRadio->SelectFlightMode(mode);
        g_pEngineDynamic->m_pRadio->SetChannelOverride(RCH_CARE, pilot.courseLock ? 1.0f : -1.0f);
        pilot.Reset();
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, level, 0);
        if (started)
            started();
        for (int i = 0; i < (int)(limit_s * 60.0f) && l->GetState() < CLesson::FINISHED; ++i)
        {
            pilot.Fly(*l, this);
            Frame();
        }
        Frames(2);
        return l;
    }
};

inline std::string Failure(const char* key) { return std::string(LessonText(key)) + "\n"; }
}  // namespace vlostest
