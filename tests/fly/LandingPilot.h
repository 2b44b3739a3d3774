// LandingPilot: a scripted pilot who lands the trainer on a runway, for the lesson flights. It
// lines up with the runway into the wind (or with it for a downwind landing), flies towards a
// touchdown point short of the runway's middle, holds the glide with the elevator and flares
// near the ground; the good pilot (holdOff) flies a circuit first when the start lies on the
// wrong side, flies by the airspeed and holds the model off until it settles.
#pragma once

#include <cmath>

#include "LessonFlight.h"
#include "dynamics/EngineDynamic.h"

namespace landingtest
{
// The runway the pilot lands on: its middle, its direction, where the wind blows to (rad) and
// whether the landing goes with the wind (or along dir whatever the wind).
struct TRunway
{
    TVec3 origin, dir;
    float windTo_rad = 0.0f;
    bool downwind = false;
    bool fixedDirection = false;   // lands along dir whatever the wind
};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct TLandingPilot
{
    float flareHeight_m = 1.2f;
    float approachSpeed_mps = 15.0f;
    float crossTrack_m = 0.0f;   // lines up this far to the runway's side
    bool flare = true;
    bool holdOff = false;        // the good pilot: holds the model off until it settles
    bool withWind = false;       // the poor pilot who lands downwind where he should not
    float touchdown_m = 40.0f;   // the aim point, this far before the runway's middle
    // The trainer's reference point stands this high above the runway on its wheels.
    static constexpr float kStanding_m = 0.2f;

    // Where the pilot turns onto the final approach, along the centre line before the aim point:
    // far enough out that the glide from here via the gate ends at the aim point.
    mutable float m_fGate_m = -1.0f;
    mutable float m_fSide = 1.0f;
    mutable bool m_bFinal = false, m_bDownwindLeg = false;
    static constexpr float kLegOffset_m = 60.0f;

    void Fly(const TRunway& rw, bool inProgress, LessonFlight* t) const
    {
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        if (!inProgress)
        {
            t->Sticks(0, 0, 0, 0);
            m_fGate_m = -1.0f;
            m_bFinal = false;
            return;
        }
        // Land along the runway, the way nearer into the wind (or with it for the downwind rows).
        const TVec3 into{-std::sin(rw.windTo_rad), -std::cos(rw.windTo_rad), 0.0f};
        TVec3 L = rw.dir;
        if (!rw.fixedDirection && (Vec3Dot(L, into) < 0.0f) != (rw.downwind || withWind))
            L = L * -1.0f;
        const TVec3 side{L.y, -L.x, 0.0f};   // to the right of the landing direction
        const TVec3 T = rw.origin - L * touchdown_m + side * crossTrack_m;
        const TVec3 rel = b.m_Position - T;
        const float along = -Vec3Dot(rel, L);   // distance before the touchdown point
        const float cross = Vec3Dot(rel, side);
        const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
        const bool onGround = g_pEngineDynamic->m_nContacts != 0;
        // The circuit: from a start on the wrong side, or past the final, a downwind leg to a
        // point beside the final at the gate's distance out, then the final. The gate lies as
        // far out as the height allows (the glide in hand, about 1:7).
        if (m_fGate_m < 0.0f)
        {
            m_fSide = cross < 0.0f ? -1.0f : 1.0f;
            m_fGate_m = holdOff ? Clamp(7.0f * h - std::fabs(cross) - std::fmax(-along, 0.0f), 50.0f, 250.0f) : 180.0f;
            m_bDownwindLeg = holdOff && along < m_fGate_m - 30.0f && std::fabs(cross) > 30.0f;
        }
        const TVec3 gate = T - L * m_fGate_m;
        const TVec3 abeam = gate + side * (m_fSide * kLegOffset_m);
        if (m_bDownwindLeg && std::hypot(abeam.x - b.m_Position.x, abeam.y - b.m_Position.y) < 25.0f)
            m_bDownwindLeg = false;
        if (!m_bFinal && !m_bDownwindLeg &&
            (!holdOff ? (along > 60.0f || (along > 0.0f && std::fabs(cross) < 30.0f)) : along > 0.0f))
            m_bFinal = true;
        const TVec3 aim = m_bDownwindLeg ? abeam : gate;
        // The track over the ground, not the nose, follows the line: a crosswind is flown crabbed.
        const float track = std::hypot(b.m_Velocity.x, b.m_Velocity.y) > 3.0f ? std::atan2(b.m_Velocity.x, b.m_Velocity.y)
                                                                               : b.m_Attitude.x;
        float want;
        if (m_bFinal)
            want = std::atan2(L.x, L.y) - Clamp(std::atan(cross / 25.0f), -1.2f, 1.2f);
        else
            want = std::atan2(aim.x - b.m_Position.x, aim.y - b.m_Position.y);
        float dev = want - (holdOff ? track : b.m_Attitude.x);
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float roll = b.m_Attitude.z * RAD_TO_DEG, pitch = b.m_Attitude.y * RAD_TO_DEG;
        // Low down the good pilot still banks 15 degrees to line up after a short final.
        const float maxBank = h < (holdOff ? 3.0f : 8.0f) ? (holdOff ? 15.0f : 10.0f) : 35.0f;
        const float ail = Clamp(0.05f * (roll + Clamp(2.0f * dev, -maxBank, maxBank)), -1.0f, 1.0f);
        // The good pilot flies by the airspeed, the poor ones by the speed over the ground.
        const float speed = holdOff ? b.m_Airspeed : Vec3Length(b.m_Velocity);
        float pitchWant;
        if (holdOff && h < 2.2f)
        {
            // Held off: the sink slowed as the wheels near the runway while the speed bleeds.
            // Half a metre up it is held level: it settles as the airspeed bleeds away.
            const float sinkWant = h < 0.6f ? 0.0f : -(0.1f + 0.25f * std::fmax(h - kStanding_m, 0.0f));
            // The last half metre nose up, so the main wheels touch first.
            pitchWant = Clamp(4.0f + 15.0f * (sinkWant - b.m_Velocity.z), h < 0.8f ? 6.0f : -2.0f, 15.0f);
        }
        else if (flare && !holdOff && h < flareHeight_m)
            pitchWant = 8.0f;   // a flare at a fixed attitude
        else if (holdOff && !m_bFinal)
            pitchWant = Clamp(-2.0f + 1.5f * (speed - approachSpeed_mps), -15.0f, 6.0f);   // the airspeed held
        else
        {
            // The glide towards the touchdown point, traded against the airspeed.
            const float glide = -std::atan2(h, std::fmax(along, 20.0f)) * RAD_TO_DEG;
            pitchWant = Clamp(glide + 2.0f + 1.5f * (speed - approachSpeed_mps), -15.0f, 6.0f);
        }
        float elv = Clamp(0.06f * (pitchWant - pitch) + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        if (holdOff && onGround)
            elv = 0.5f;   // rolling out with the stick back, the wing braking
        // Rolling out, the rudder keeps the nose on the runway.
        // Rolling fast, a steered nose wheel turned hard swerves the model over onto a wing tip:
        // the pilot's rudder shrinks as the speed over the ground grows.
        const float groundSpeed = std::hypot(b.m_Velocity.x, b.m_Velocity.y);
        // Against the yaw rate as well: with the wind from behind the fin swings the tail
        // round, and a rudder on the heading alone rocks the model from wheel to wheel.
        const float rudLimit = Clamp(1.5f / std::fmax(groundSpeed, 1.0f), 0.1f, 1.0f);
        const float yawRate_dps = b.m_AngularVelocity.z * RAD_TO_DEG;   // positive turning left
        const float rud = onGround && holdOff ? Clamp(0.05f * dev + 0.01f * yawRate_dps, -rudLimit, rudLimit) : 0.0f;
        // On the wheels the good pilot keeps the wings level, so a gust or a swerve does not
        // put a wing tip on the runway.
        t->Sticks(onGround ? (holdOff ? Clamp(0.05f * roll, -1.0f, 1.0f) : 0.0f) : ail, elv, 0.0f, rud);
    }
};

}  // namespace landingtest
