// HuExamFlight.h - the scripted pilot's hands for the HU exams flown headless: the quadcopter
// in its attitude mode steered to a point, and the figure eight the pilot follows.
#pragma once

#include <cmath>

#include "CopterLessonFlight.h"
#include "lessons/LES_HuExams.h"
#include "parts/T_Receiver.h"

namespace coptertest
{
constexpr float kNoseForward = 1000.0f;   // the pilot's heading "along the way it flies"

// The pilot's hands in the attitude mode: the sticks tilt the model, so the pilot asks for a
// ground speed toward the point (at most vmax), tilts for the acceleration that gets it there,
// turns the nose with the rudder and holds the height with the throttle (the mode's altitude
// hold climbs or sinks with the stick off its middle).
struct THands
{
    float vmax = 2.0f;
    float gain = 0.8f;   // 1/s: speed asked for per metre off the point

    void Fly(CopterLessonFlight* t, const TVec3& target, float heading_deg, float climbRate = 1000.0f) const
    {
        const CRigidBody& b = CopterLessonFlight::Model();
        const float dx = target.x - b.m_CGPosition.x, dy = target.y - b.m_CGPosition.y;
        const float dist = std::hypot(dx, dy);
        const float speed = Clamp(gain * dist, 0.0f, vmax);
        const float vx = dist > 0.0f ? dx / dist * speed : 0.0f, vy = dist > 0.0f ? dy / dist * speed : 0.0f;
        // About a sixth of full stick per m/s2 (the mode tilts to some 30 degrees at full stick).
        const float ax = 1.5f * (vx - b.m_Velocity.x), ay = 1.5f * (vy - b.m_Velocity.y);
        const float psi = b.m_Attitude.x;
        const float forward = ax * std::sin(psi) + ay * std::cos(psi);
        const float right = ax * std::cos(psi) - ay * std::sin(psi);
        float want = heading_deg;
        if (heading_deg == kNoseForward)
            want = std::hypot(vx, vy) > 0.3f ? std::atan2(vx, vy) * RAD_TO_DEG : psi * RAD_TO_DEG;
        float turn = want - psi * RAD_TO_DEG;
        WrapDeg180(turn);
        const float climb = climbRate != 1000.0f ? climbRate : Clamp(1.5f * (target.z - b.m_Position.z), -1.5f, 1.5f);
        t->Sticks(Clamp(right / 6.0f, -1, 1), Clamp(-forward / 6.0f, -1, 1), CopterLessonFlight::ClimbStick01(climb),
                  Clamp(turn / 30.0f, -1, 1));
    }
};

inline bool GpsReady()
{
    const CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
    return !rx || !rx->IsGpsPresent() || rx->HasGpsFix();
}

// A figure eight through the crossing point between the posts with lobes round each post (a
// lemniscate 3.2 m to each side and 2 m deep), the way round the direction asks, at u (rad).
inline TVec3 EightPathPoint(int direction, float u)
{
    const bool mirrorX = direction == CLesson_M_HuExam_FIGEIGHT::F8DIR_NF_R || direction == CLesson_M_HuExam_FIGEIGHT::F8DIR_FN_R;
    const bool mirrorY = direction >= CLesson_M_HuExam_FIGEIGHT::F8DIR_FN_L;
    const float x = 3.2f * std::sin(u), y = -2.0f * std::sin(2.0f * u);
    return TVec3{-200.0f + (mirrorX ? -x : x), 442.0f + (mirrorY ? -y : y), 23.0f};
}

// The point on the eight 1.2 m ahead of the model: u moves on while the model is closer.
inline TVec3 EightCarrot(int direction, float& u, const TVec3& model)
{
    TVec3 carrot = EightPathPoint(direction, u);
    for (int i = 0; i < 200 && std::hypot(carrot.x - model.x, carrot.y - model.y) <= 1.2f; ++i)
    {
        u += 0.01f;
        carrot = EightPathPoint(direction, u);
    }
    return carrot;
}
}  // namespace coptertest
