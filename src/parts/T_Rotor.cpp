// T_Rotor.cpp - the ROTOR block's rows and the rotor as a part: set-up, head and flybar, ground
// probes and strikes, reflow, sounds, state and debug texts. The blades are in T_RotorBlades.cpp.
#include "parts/T_Rotor.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ConfigSet.h"
#include "core/Random.h"
#include "dynamics/Airfoil.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/PropBladeElements.h"
#include "dynamics/RigidBody.h"
#include "parts/T_GearBox.h"
#include "parts/T_Servo.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
// Entries follow the order of the ROW_ indices, because the part looks its values up by index; an
// entry put in without its index at the same place shifts the lookups after it. The ranges are
// wider than what flies: NUMBER_OF_BLADES accepts 0, and ApplyProperties then marks the rotor
// invalid.
const TPartPropertyRow s_Rows[CPropertySet_Rotor::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PITCH", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "NUMBER_OF_BLADES", 1.0f, 0.0f, 4.0f, 0, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DIAMETER", 0.01f, 0.0f, 20.0f, 0, nullptr, -1}, "0.6", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_MASS", 0.01f, 0.0f, 1.0f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_CHORD", 0.01f, 0.0f, 0.2f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "AIRFOIL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "NACA0012A", nullptr, PLS_AIRFOILS, nullptr},
    {{true, PT_FLOAT, "FLYBAR_SPEED", 0.1f, 0.0f, 10000.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FLYBAR_RATIO", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "CLOCKWISE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__VEL_FOR_ZERO_REFLOW", 0.1f, -100.0f, 100.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__REFLOW_FACTOR", 0.1f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT_SCALE", 0.1f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TOKEN_MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "ANGLE_COLLECTIVE_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "8", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_COLLECTIVE_MIN", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "-3", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_PITCH_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_ROLL_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SERVO_COLLECTIVE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SERVO_ROLL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SERVO_PITCH", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SOUND_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SOUND_SETS, nullptr},
    {{true, PT_FLOAT, "SOUND_VOLUME", 0.1f, 0.0f, 2.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "SOUND_FILE_FLAP", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SOUND_VOLUME_FLAP", 0.1f, 0.0f, 2.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_TEXT, "NODE_BLADES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_BLADES_BROKEN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_DISK", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
};
}  // namespace

// Gives access to the rows without building a property set. The array has no end marker, so a
// caller has to bound its loop with ROWS.
const TPartPropertyRow* CPropertySet_Rotor::Table()
{
    return s_Rows;
}

CPropertySet_Rotor::CPropertySet_Rotor()
{
    Build("ROTOR", s_Rows, ROWS);
}

namespace
{
// Gap of a probe that found no ground: no ground effect and no strike.
const float NO_GROUND_GAP = 1000.0f;
// The flybar aligns fully from 500 rpm, a tenth as fast at 10 rpm.
const float FLYBAR_FULL_RADPS = 52.35988f;
const float FLYBAR_TENTH_RADPS = 1.0471976f;
// Below 1 rad/s the blades make no force worth computing.
const float STOPPED_RADPS = 1.0f;
// The reflow follows the blown-down air at this rate (m/s per second).
const float REFLOW_RATE = 12.626262f;
// A strike's impulse: torque and force per (rad/s x kg) of the blades.
const float STRIKE_IMPULSE = 10.0f;
// The left blade's second segment's drag force carries the strike impulse.
const int STRIKE_FORCE = 4 * 3 + CPartRotor::BLADE_LEFT;
// Sine and cosine of 45 degrees; it puts the four diagonal probes on the same circle as the four
// on the axes.
const float SQRT_HALF = 0.70710677f;
}  // namespace

CPartRotor::CPartRotor()
{
    m_nType = PART_ROTOR;
    m_nRole = 0;
    m_nEditorChecks = 5;
    m_Reflow.TrackMode = TRACK_MODE_VELOCITY;
    // Rise and fall use the same rate, so a change of 5 m/s in the target takes about 0.4 s either
    // way.
    m_Reflow.VelocityInc = m_Reflow.VelocityDec = REFLOW_RATE;
    for (int i = 0; i < PROBES; ++i)
    {
        m_aProbe[i].name = "PartRotor";
        m_aProbe[i].typeMask = 1;
        m_afProbeGap[i] = NO_GROUND_GAP;
    }
}

// The sound admin is a global that can be null, hence the guard before the flap sound's handle is
// given back.
CPartRotor::~CPartRotor()
{
    if (g_pSoundAdmin)
        g_pSoundAdmin->Release(m_nFlapSound);
}

const char* CPartRotor::GetMecSourceToken()
{
    return m_Set.GetText(CPropertySet_Rotor::ROW_TOKEN_MEC_SOURCE);
}

// Caches what the sub-step code needs as numbers and pointers, so it has to run again after an
// edit: radius, airfoil and servos do not follow the property set by themselves. Some rows, such
// as DIAMETER in the probe and reflow code, are still read from the set at the time of use.
int CPartRotor::ApplyProperties()
{
    using R = CPropertySet_Rotor;
    // The flap sound follows its file name; a changed or cleared name lets the old one go.
    if (g_pSoundAdmin)
        g_pSoundAdmin->CreateIfChanged(m_nFlapSound, m_Set.GetText(R::ROW_SOUND_FILE_FLAP));
    m_SoundPlant.LoadIfChanged(m_Set.GetText(R::ROW_SOUND_FILE), "", nullptr);
    m_SoundPlant.m_VolumeFactor = m_Set.GetFloat(R::ROW_SOUND_VOLUME);
    m_SoundPlant.Start();
    m_FlapTracker.TrackMode = TRACK_MODE_VELOCITY;
    // At 2 per second the flap loudness needs half a second to go from silent to full, which keeps
    // it from jumping when segments stall in and out.
    m_FlapTracker.VelocityInc = m_FlapTracker.VelocityDec = 2.0f;

    const float diameter = m_Set.GetFloat(R::ROW_DIAMETER);
    const int blades = m_Set.GetInt(R::ROW_NUMBER_OF_BLADES);
    const float bladeMass = m_Set.GetFloat(R::ROW_BLADE_MASS);
    m_fRadius = diameter * 0.5f;
    m_fDiscArea = PI_F * m_fRadius * m_fRadius;
    m_fChord = m_Set.GetFloat(R::ROW_BLADE_CHORD);
    // A null airfoil, also when there is no airfoil bank, makes the rotor invalid further down.
    m_pAirfoil = g_pAirfoilBank ? g_pAirfoilBank->GetAirfoilAFL(m_Set.GetText(R::ROW_AIRFOIL)) : nullptr;
    m_fBladeArea = m_fRadius * m_fChord;
    // BLADE_CHORD may be 0 by its range, so 1 stands in to avoid the division. The defaults give
    // 0.3 / 0.06 = 5.
    m_fAspectRatio = m_fChord > 0.0f ? m_fRadius / m_fChord : 1.0f;
    m_fCollective_deg = 0.0f;
    for (float& d : m_afDeflection)
        d = 0.0f;
    m_afFlybarContribution[0] = m_afFlybarContribution[1] = 0.0f;
    // This frame is fixed in the body. PreForces turns it into m_WorldRotorFrame, which the
    // probes, the head and the strike kick use.
    m_RotorFrame.SetEuler(0, 0.0f, m_Set.GetFloat(R::ROW_PITCH) * DEG_TO_RAD, m_Set.GetFloat(R::ROW_ROLL) * DEG_TO_RAD);
    m_fSense = m_Set.GetBool(R::ROW_CLOCKWISE) ? -1.0f : 1.0f;
    static const int s_ServoRows[3] = {R::ROW_SERVO_COLLECTIVE, R::ROW_SERVO_ROLL, R::ROW_SERVO_PITCH};
    for (int i = 0; i < 3; ++i)
    {
        const char* token = m_Set.GetText(s_ServoRows[i]);
        // An empty token, a missing owner or a part that is no servo ends as a null pointer, which
        // CalcHead reads as a servo at neutral.
        CPart* p = (m_pOwner && token && token[0]) ? m_pOwner->GetPartSet()->FindPart(token, PART_SERVO) : nullptr;
        m_apServos[i] = dynamic_cast<CPartServo*>(p);
    }
    // Each blade a uniform rod from the hub: m R^2 / 3 for all of them together.
    m_dBladeInertia = static_cast<double>(bladeMass) * m_fRadius * m_fRadius / 3.0;
    // This flag gates PreForces, CalcLoad and GetInducedWind, so those need no tests of their own
    // for a missing airfoil or a zero diameter. With the defaults (0.06 kg, 0.3 m radius) the
    // inertia above is 0.06 x 0.09 / 3 = 0.0018 kg m2.
    m_bValid = m_pAirfoil && diameter >= 0.01f && blades >= 2 && blades <= 4 && bladeMass >= 0.01f;
    // The object's head turns forward whatever the rotor's sense: its blades are built that way.
    m_BladeNodes.Init(m_pOwner, true, m_Set.GetText(R::ROW_DOF), m_Set.GetText(R::ROW_NODE_DISK),
                      m_Set.GetText(R::ROW_NODE_BLADES), m_Set.GetText(R::ROW_NODE_BLADES_BROKEN));
    return CPartPhysic::ApplyProperties();
}

// Makes the rotor whole again and drops what carries over between sub-steps: probe gaps, a pending
// strike, reflow, induced flow and flybar tilt. The shaft speed is not touched here; the next
// CalcLoad of a valid rotor writes it.
void CPartRotor::Reset()
{
    m_bProbesActive = false;
    for (float& g : m_afProbeGap)
        g = NO_GROUND_GAP;
    m_bBladesBroken = false;
    m_bStrikePending = false;
    m_bSeizedUp = false;
    if (m_nTorques > 0)
        m_pTorques[0].m_Vector = TVec3();
    if (g_pSoundAdmin)
        g_pSoundAdmin->Stop(m_nFlapSound);
    // The stored flybar direction may stay stale, since a cleared flag makes CalcHead take the
    // rotor axis anew.
    m_bFlybarSet = false;
    m_fFlapEffect = 0.0f;
    // Current and target value are both cleared; with the target alone the tracker would glide
    // down from the old loudness.
    m_FlapTracker.CurrentValue = m_FlapTracker.TargetValue = 0.0f;
    m_fThrust = 0.0f;
    m_Reflow.CurrentValue = m_Reflow.TargetValue = 0.0f;
    m_fBlownDown = 0.0f;
    m_fInducedSum = 0.0f;
    m_fInducedInflow = 0.0f;
    m_adFlybarTilt[0] = m_adFlybarTilt[1] = 0.0;
    m_afFlybarContribution[0] = m_afFlybarContribution[1] = 0.0f;
    CPartPhysic::Reset();
}

// The flap sound is played directly through the sound admin and the rest through m_SoundPlant, so
// both have to be told.
void CPartRotor::Pause(bool pause)
{
    m_SoundPlant.Pause(pause);
    if (g_pSoundAdmin)
        g_pSoundAdmin->Pause(m_nFlapSound, pause);
}

// Prepares what CalcLoad reads later in the sub-step: the rotor frame in world axes, the active
// flag and the ground queries. It has to run first, or CalcLoad would work with the attitude and
// hits of an earlier sub-step.
void CPartRotor::PreForces(float dt)
{
    (void)dt;
    CRigidBody* pBody = GetRigidBody();
    if (!m_bValid || !pBody)
        return;
    // Air blown up instead of down means the rotor pushes the other way, so the long part of the
    // probe rays goes to the other side of the disc.
    m_bInverted = m_fBlownDown < 0.0f;
    // Cleared before the early return below, so that CalcLoad skips its strike test when no query
    // was placed.
    m_bProbesActive = false;
    pBody->RotateMatrixToWorld(&m_WorldRotorFrame, m_RotorFrame);
    const float diameter = m_Set.GetFloat(CPropertySet_Rotor::ROW_DIAMETER);
    // The rays reach two diameters, so higher up they are not worth their cost: a 0.6 m rotor
    // stops probing at 1.2 m. Broken blades cannot strike a second time.
    if (m_bBladesBroken || !m_pOwner || m_pOwner->m_fHeightAboveTerrain >= 2.0f * diameter)
        return;
    m_bProbesActive = true;
    TVec3 hub;
    pBody->BodyToWorldPoint(&hub, TVec3{m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION)[0],
                                        m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION)[1],
                                        m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION)[2]});
    const TVec3 X = m_WorldRotorFrame.GetColumn(0), Y = m_WorldRotorFrame.GetColumn(1), U = m_WorldRotorFrame.GetColumn(2);
    const float R = m_fRadius, d = R * SQRT_HALF;
    // Eight points on the rim in steps of 45 degrees, from +X by way of +Y. For a 0.6 m rotor R is
    // 0.3 and d about 0.212, so the diagonal points lie on the rim too.
    const TVec3 points[PROBES] = {hub + X * R,           hub + (X + Y) * d, hub + Y * R, hub + (Y - X) * d,
                                  hub - X * R,           hub - (X + Y) * d, hub - Y * R, hub + (X - Y) * d};
    for (int i = 0; i < PROBES; ++i)
    {
        m_aProbePoint[i] = points[i];
        TColQuery& q = m_aProbe[i];
        if (m_bInverted)
        {
            // Mirrored case: the ray starts two diameters out on the +U side and ends 0.2 m past
            // the disc.
            q.from = points[i] + U * (2.0f * diameter);
            q.to = points[i] - U * 0.2f;
        }
        else
        {
            // Starting 0.2 m above the rim point lets the ray still meet ground that has already
            // come through the disc. A start at the point itself would miss it, and the gap could
            // not turn negative.
            q.from = points[i] + U * 0.2f;
            q.to = points[i] - U * (2.0f * diameter);
        }
    }
    // One probe per sub-step goes round the disc; all of them while sequencing is off.
    m_nProbe = (m_nProbe + 1) % PROBES;
    // The queries are handed over by address and CalcLoad reads the hits from the same members. In
    // both modes it evaluates just the probe at m_nProbe, so a gap is renewed once in eight active
    // sub-steps.
    if (CCol_CollisionDB* pDB = m_pOwner->m_pColDB)
    {
        if (g_bDisableCollisionSequencing)
            for (TColQuery& q : m_aProbe)
                pDB->AddQuery(&q);
        else
            pDB->AddQuery(&m_aProbe[m_nProbe]);
    }
}

// Takes the shaft speed w in rad/s and returns the torque the blades ask for. The order matters:
// the strike test may break the blades, the head sets the deflections, then the blades are
// computed or silenced, and the reflow target comes last. The torque is written on both ways out.
void CPartRotor::CalcLoad(float w, float dt, float* pTorque_Nm)
{
    if (m_bDebugText)
        m_DebugText.Empty();
    // An invalid rotor takes nothing from its shaft; leaving the output unwritten would hand the
    // source whatever its variable held.
    if (!m_bValid)
    {
        ClearBladeForces();
        *pTorque_Nm = 0.0f;
        return;
    }
    CRigidBody* pBody = GetRigidBody();

    // Strike test of the probe queried this sub-step.
    if (m_bProbesActive && (m_pOwner && m_pOwner->m_pColDB))
    {
        const TColQuery& q = m_aProbe[m_nProbe];
        float& gap = m_afProbeGap[m_nProbe];
        // Set before the hit test, so that a ray without hits counts as no ground instead of
        // keeping its old gap.
        gap = NO_GROUND_GAP;
        if (q.numHits > 0)
        {
            const float z = m_aProbePoint[m_nProbe].z;
            // The gap is a height difference in world z, negative when the hit lies above the rim
            // point. Of two hits the higher surface counts: with the rim at 1.0 m and hits at 0.4
            // and 0.7 m the gaps are 0.6 and 0.3, and 0.3 is kept.
            gap = z - q.firstHitPoint.z;
            if (q.numHits >= 2)
                gap = std::min(gap, z - q.lastHitPoint.z);
        }
        // The inverted ray also searches two diameters along +U, where it can meet a surface well
        // above the disc. The 0.2 m window sorts that out: a gap of -0.1 is a strike, one of -0.5
        // is not.
        const bool strike = m_bInverted ? (gap > -0.2f && gap < 0.0f) : gap < 0.0f;
        if (strike && !m_bBladesBroken)
        {
            // Broken blades are not computed any more, so their last forces would otherwise go on
            // acting. This has to come before the kick is set below, because it clears that force
            // slot too.
            ClearBladeForces();
            m_bStrikePending = true;
            // Latches the damage, so the report, the sound and the kick come once until the flag
            // is cleared again.
            m_bBladesBroken = true;
            m_pOwner->ReportDamage(DAMAGE_ROTOR, 0.0f, 0.0f, nullptr);
            if (g_pSoundAdmin && pBody)
            {
                const int r = 4 * RandomValue() / RANDOM_MAX;
                const int sound = r < 4 ? SoundHalvex::CrashRotor2 : SoundHalvex::CrashRotor1;
                const float zero[3] = {0.0f, 0.0f, 0.0f};
                if (r < 4)
                    g_pSoundAdmin->SetFrequencyFactor(sound, MapLinearClamped(w, 104.71976f, 230.38347f, 0.8f, 2.0f));
                g_pSoundAdmin->SetVolume(sound, 1.0f);
                g_pSoundAdmin->SetSourceMotion(sound, pBody->m_Position.Ptr(), zero);
                g_pSoundAdmin->Play(sound, false);
            }
        }
    }

    // The strike's impulse lasts one sub-step: a kick about the axis and one along the front.
    if (m_nForces > STRIKE_FORCE)
        m_pForces[STRIKE_FORCE].m_Vector = TVec3();
    if (m_nTorques > 0)
        m_pTorques[0].m_Vector = TVec3();
    if (m_bStrikePending && pBody)
    {
        m_bStrikePending = false;
        // Uses the speed at the moment of the strike, so it has to stand before w is set to 0
        // further down. At 150 rad/s with two blades of 0.06 kg, k is 10 x 150 x 0.12 = 180; with
        // a 0.3 m radius the force becomes 54.
        const float k = STRIKE_IMPULSE * w * m_Set.GetFloat(CPropertySet_Rotor::ROW_BLADE_MASS) *
                        static_cast<float>(m_Set.GetInt(CPropertySet_Rotor::ROW_NUMBER_OF_BLADES));
        if (m_nTorques > 0)
            m_pTorques[0].m_Vector = m_WorldRotorFrame.GetColumn(2) * k;
        if (m_nForces > STRIKE_FORCE)
            m_pForces[STRIKE_FORCE].m_Vector = m_WorldRotorFrame.GetColumn(1) * (k * m_fRadius);
    }

    // Runs for stopped and broken rotors too, so the flybar goes on following the model.
    CalcHead(dt, w);

    // Worked out anew in each call for a valid rotor, so the mark goes away as soon as the blades
    // are whole.
    m_bSeizedUp = false;
    if (m_bBladesBroken)
    {
        // Broken blades jam the shaft; the source hears of it through the seized mark.
        m_bSeizedUp = true;
        // GetInducedWind works from this sum, so a broken rotor must not leave its last downwash
        // behind.
        m_fInducedSum = m_fInducedInflow = 0.0f;
        m_fTorque = 0.0f;
        // The zero goes into m_fShaftSpeed_radps below, and from there to the blade nodes and the
        // sounds in Run.
        w = 0.0f;
    }
    else if (w < STOPPED_RADPS)
    {
        // CalcBladeForces is skipped on this path, so the forces of the last turning sub-step have
        // to be removed by hand.
        ClearBladeForces();
        m_fTorque = 0.0f;
        m_fInducedSum = m_fInducedInflow = 0.0f;
    }
    else
        m_fTorque = CalcBladeForces(w);
    *pTorque_Nm = m_fTorque;
    m_fShaftSpeed_radps = w;

    // Reflow: the air blown down comes round again in hover and fades with the speed through
    // the air.
    TVec3 wind;
    DYN_GetModelWind(&wind);
    // Speed relative to the air, so a model hovering in wind loses its reflow just as one flying
    // through still air does.
    const float s = pBody ? Vec3Length(wind - pBody->m_Velocity) : 0.0f;
    const float z = m_Set.GetFloat(CPropertySet_Rotor::ROW_REFLOW__VEL_FOR_ZERO_REFLOW) *
                    m_Set.GetFloat(CPropertySet_Rotor::ROW_DIAMETER);
    // With the defaults z is 4 x 0.6 = 2.4 m/s; at 0.6 m/s u is 0.75, and 10 m/s blown down gives
    // a target of 10 x 0.1 x 0.75 = 0.75 m/s. A z of 0 turns the fading off and avoids the
    // division; a negative z gives no reflow.
    const float u = z == 0.0f ? 1.0f : (s > z ? 0.0f : 1.0f - s / z);
    m_Reflow.TargetValue = m_fBlownDown * m_Set.GetFloat(CPropertySet_Rotor::ROW_REFLOW__REFLOW_FACTOR) * u;
    m_Reflow.Step(dt);
}

// Turns the servo positions and the flybar tilt into one deflection in degrees for each of the
// four blade positions. It needs the world rotor frame from PreForces.
void CPartRotor::CalcHead(float dt, float w)
{
    using R = CPropertySet_Rotor;
    const float c = m_apServos[0] ? m_apServos[0]->GetPosition() : 0.0f;
    const float r = m_apServos[1] ? m_apServos[1]->GetPosition() : 0.0f;
    const float p = m_apServos[2] ? m_apServos[2]->GetPosition() : 0.0f;
    const float cMin = m_Set.GetFloat(R::ROW_ANGLE_COLLECTIVE_MIN);
    // Maps -1..1 onto the collective range: with -3 and 8 degrees a servo at 0 gives 2.5 and one
    // at 1 gives 8. A missing servo therefore means the middle of the range, not zero pitch.
    m_fCollective_deg = cMin + (m_Set.GetFloat(R::ROW_ANGLE_COLLECTIVE_MAX) - cMin) * (c + 1.0f) * 0.5f;
    const float roll = m_Set.GetFloat(R::ROW_ANGLE_ROLL_MAX) * r;
    const float pitch = m_Set.GetFloat(R::ROW_ANGLE_PITCH_MAX) * p;
    // Stays zero when there is no rigid body, which leaves pure servo deflections.
    m_afFlybarContribution[0] = m_afFlybarContribution[1] = 0.0f;

    // The flybar keeps its direction in space while the model turns under it, and realigns with
    // the rotor axis at FLYBAR_SPEED; its tilt against the head adds cyclic that damps the
    // model's rotation.
    if (CRigidBody* pBody = GetRigidBody())
    {
        const TVec3 axis = m_WorldRotorFrame.GetColumn(2);
        if (!m_bFlybarSet)
        {
            m_Flybar = axis;
            m_bFlybarSet = true;
        }
        CMatrix3 turn;
        turn.SetRotationVector(pBody->m_AngularVelocity * dt);
        m_Flybar = turn.Transform(m_Flybar);
        // Many small rotations would let the length drift, and the dot product and tilt below rely
        // on a unit vector.
        Vec3Normalize(&m_Flybar);
        // Seen from the rotor frame, x and y of the unit vector are the sines of the tilt, which
        // for small angles are as good as radians.
        const TVec3 inRotor = m_WorldRotorFrame.TransformTransposed(m_Flybar);
        m_adFlybarTilt[0] = inRotor.x;
        m_adFlybarTilt[1] = inRotor.y;
        // FLYBAR_SPEED is in degrees per second. At 60 the bar realigns with 6 degrees per second
        // at 10 rpm, with 60 from 500 rpm, and not at all while the rotor stands.
        const float speed = m_Set.GetFloat(R::ROW_FLYBAR_SPEED) * DEG_TO_RAD;
        float k;
        if (w <= 0.0f)
            k = 0.0f;
        else if (w >= FLYBAR_FULL_RADPS)
            k = speed;
        else
            k = InterpolateThreePoints(w, 0.0f, FLYBAR_TENTH_RADPS, FLYBAR_FULL_RADPS, 0.0f, 0.1f * speed, speed);
        const float step = k * dt;
        // Snapping to the axis for the last bit prevents overshoot and keeps the cross product
        // below from being taken of two parallel vectors, which have no turning axis.
        if (AcosClamped(Vec3Dot(m_Flybar, axis)) < step)
            m_Flybar = axis;
        else
        {
            CMatrix3 align;
            align.SetAxisAngleNormalised(Vec3Cross(m_Flybar, axis), step);
            m_Flybar = align.Transform(m_Flybar);
        }
        // The tilt was measured before the realignment, so the same step is taken off here. The
        // clamp at 0 keeps a small tilt from changing sign: 0.002 less a step of 0.005 gives 0,
        // not -0.003.
        for (double& tilt : m_adFlybarTilt)
        {
            if (tilt > 0.0)
                tilt = std::max(0.0, tilt - step);
            else
                tilt = std::min(0.0, tilt + step);
        }
        // The tilt is in radians and the deflections are in degrees, so the ratio is degrees of
        // cyclic per radian: a tilt of 0.1 at ratio 10 adds 1 degree.
        const float ratio = m_Set.GetFloat(R::ROW_FLYBAR_RATIO);
        m_afFlybarContribution[0] = static_cast<float>(m_adFlybarTilt[0]) * ratio;
        m_afFlybarContribution[1] = static_cast<float>(m_adFlybarTilt[1]) * ratio;
    }
    // Opposite blades get the cyclic with opposite signs, so their mean stays the collective. With
    // 2.5 degrees collective, 2 degrees roll and no flybar share, the right blade has 0.5 and the
    // left 4.5.
    m_afDeflection[BLADE_RIGHT] = m_fCollective_deg - roll - m_afFlybarContribution[0];
    m_afDeflection[BLADE_LEFT] = m_fCollective_deg + roll + m_afFlybarContribution[0];
    m_afDeflection[BLADE_BACK] = m_fCollective_deg + pitch + m_afFlybarContribution[1];
    m_afDeflection[BLADE_FRONT] = m_fCollective_deg - pitch - m_afFlybarContribution[1];
}

// Covers the whole force list, including the slot that carries a strike's kick, so it must not be
// called after that kick has been set.
void CPartRotor::ClearBladeForces()
{
    for (int i = 0; i < m_nForces; ++i)
        m_pForces[i].m_Vector = TVec3();
}

// Drives what is seen and heard from the results the last CalcLoad left behind; no forces are
// worked out here.
void CPartRotor::Run()
{
    m_BladeNodes.Update(m_fShaftSpeed_radps, m_bBladesBroken);
    // Share of the blade segments beyond 8 degrees: the blades flap audibly.
    int stalled = 0;
    for (const auto& blade : m_aafRawAoA)
        for (float a : blade)
            if (std::fabs(a) > 0.13962634f)
                ++stalled;
    // 16 is the number of segments that counts as full effect, so 4 stalled segments give 0.25.
    m_fFlapEffect = stalled / 16.0f;
    CRigidBody* pBody = GetRigidBody();
    if (pBody)
        UpdateSound(m_fShaftSpeed_radps, m_fFlapEffect, pBody->m_Position.Ptr(), pBody->m_Velocity.Ptr());
}

// Lets others ask for this rotor's downwash at a world point. The point is moved into body axes
// because the hub position and m_RotorFrame are given there. On false pOut is left as it was, so
// the caller has to test the result.
bool CPartRotor::GetInducedWind(const TVec3& worldPoint, TVec3* pOut)
{
    CRigidBody* pBody = GetRigidBody();
    if (!m_bValid || !pBody)
        return false;
    TVec3 point;
    pBody->WorldPointToBody(&point, worldPoint);
    const float* hub = m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION);
    return CalcDiscInducedFlow(pOut, point, TVec3{hub[0], hub[1], hub[2]}, m_RotorFrame.GetColumn(2),
                               m_WorldRotorFrame.GetColumn(2), m_fInducedSum, m_fDiscArea,
                               3.0f * m_Set.GetFloat(CPropertySet_Rotor::ROW_DIAMETER), 8.333334f);
}

// The state is a single byte. The returned size has to agree with what ReadState consumes, or
// whatever follows in the stream would be read from the wrong place.
int CPartRotor::WriteState(uint8_t* pOut)
{
    pOut[0] = m_bBladesBroken ? 1 : 0;
    return 1;
}

// Broken or whole has no value in between, so this record's flag is taken and the next record and
// fraction are ignored. Just the flag is set: no damage report, crash sound or kick follows from
// it.
int CPartRotor::ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction)
{
    (void)pNext;
    (void)fraction;
    m_bBladesBroken = pThis[0] != 0;
    return 1;
}

void CPartRotor::SaveSnapshot(void* pSnapshot)
{
    // The time machine's record for this part: the shaft speed.
    if (pSnapshot)
        std::memcpy(pSnapshot, &m_fShaftSpeed_radps, sizeof(float));
}

// The speed has to be copied in before the clutch is synchronised with it. A null snapshot skips
// the copy, and the clutch then gets the current speed.
void CPartRotor::RestoreSnapshot(const void* pSnapshot)
{
    if (pSnapshot)
        std::memcpy(&m_fShaftSpeed_radps, pSnapshot, sizeof(float));
    // The clutch behind the gear box takes the restored speed too, else it would slip until
    // its own, later speed caught up with the rotor's.
    const char* token = GetMecSourceToken();
    // The lookup is limited to gear boxes; with any other source the cast yields null and there is
    // no clutch to bring along.
    CPart* source = m_pOwner && token && token[0] ? m_pOwner->GetPartSet()->FindPart(token, PART_GEARBOX) : nullptr;
    if (CPartGearBox* gearBox = dynamic_cast<CPartGearBox*>(source))
        gearBox->SyncClutchSpeed(m_fShaftSpeed_radps);
    // The snapshot holds no damage flag, so going back in time always gives whole blades.
    m_bBladesBroken = false;
}

void CPartRotor::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    CPartRole_MecLoad::DebugPrint(out);
    // Asking for the text switches its collection on. CalcLoad then empties m_DebugText at the
    // start of each call, so the text appended at the end belongs to the latest sub-step.
    m_bDebugText = true;
    out.AppendFormat("Blade Deflection R(%4.1f) L(%4.1f) B(%4.1f) F(%4.1f)  FlapEffect(%3.2f) \n",
                     static_cast<double>(m_afDeflection[0]), static_cast<double>(m_afDeflection[1]),
                     static_cast<double>(m_afDeflection[2]), static_cast<double>(m_afDeflection[3]),
                     static_cast<double>(m_fFlapEffect));
    out.AppendFormat("Flybar Roll(%4.1f) Pitch(%4.1f)      Contribution to Blade Roll(%4.1f) Pitch(%4.1f)\n",
                     m_adFlybarTilt[0] * RAD_TO_DEG, m_adFlybarTilt[1] * RAD_TO_DEG,
                     static_cast<double>(m_afFlybarContribution[0]), static_cast<double>(m_afFlybarContribution[1]));
    out.AppendFormat("AngVel  %4.1f RPM\n", static_cast<double>(m_fShaftSpeed_radps * 9.549297f));
    out.AppendFormat("Torque  %6.3f\n", static_cast<double>(m_fTorque));
    out.AppendFormat("Inertia %6.3f\n", m_dBladeInertia);
    out.AppendFormat("Vel_SegDueModelTranslation_Axial %6.3f\n", static_cast<double>(m_fAxialModelSpeed));
    out.AppendFormat("\nReflow Air Velocity  = %8.2f km/h\n", static_cast<double>(m_Reflow.CurrentValue * 3.6f));
    out.AppendFormat("AirVelocityBlowRotor From Thrust= %8.1f km/h\n", static_cast<double>(m_fBlownDown * 3.6f));
    out.AppendFormat("Blades Broken %d     Inverted %d\n", m_bBladesBroken ? 1 : 0, m_bInverted ? 1 : 0);
    out.Append("CP HAT ");
    for (float g : m_afProbeGap)
        out.AppendFormat(" %6.2f", static_cast<double>(g));
    out.Append("\n\n\n");
    out.Append(m_DebugText);
}

void CPartRotor::UpdateSound(float w_radps, float flapEffect, const float* position, const float* velocity)
{
    // Blades flap audibly only at flying speed: nothing below 800 rpm, all from 1000 rpm.
    const float wFlapOff = 83.7758f, wFlapFull = 104.71976f;
    m_FlapTracker.TargetValue = flapEffect;
    m_FlapTracker.Step(-1.0f);
    const float f = MapLinearClamped(w_radps, wFlapOff, wFlapFull, 0.0f, 1.0f);
    // At 900 rpm f is 0.5, so a settled flap effect of 0.25 at volume 1 gives 0.125.
    const float v = m_FlapTracker.CurrentValue * f * m_Set.GetFloat(CPropertySet_Rotor::ROW_SOUND_VOLUME_FLAP);
    if (g_pSoundAdmin && m_nFlapSound)
    {
        // The looping sound is started when idle rather than on each call, which would begin it
        // again from the start; at zero volume it is stopped instead of looping on unheard.
        if (v != 0.0f)
        {
            g_pSoundAdmin->PlayIfIdle(m_nFlapSound, true);
            g_pSoundAdmin->SetSourceMotion(m_nFlapSound, position, velocity);
            const float engineVolume = g_pConfigPropertySet ? g_pConfigPropertySet->m_SoundEngineVolume : 50.0f;
            // The engine volume is a percentage, 50 without a configuration: 0.125 x 50 x 0.01 =
            // 0.0625.
            g_pSoundAdmin->SetVolume(m_nFlapSound, v * engineVolume * 0.01f);
            // The flap sound is recorded at 1980 rpm.
            g_pSoundAdmin->SetFrequencyFactor(m_nFlapSound, w_radps / 207.34512f);
        }
        else if (g_pSoundAdmin->IsPlaying(m_nFlapSound))
            g_pSoundAdmin->Stop(m_nFlapSound);
    }
    // The set's loudness rises with the head speed from 100 rpm to 1000 rpm.
    m_SoundPlant.SetRotationSpeed(w_radps);
    // The rotor has no throttle of its own, so head speed stands in for it: 550 rpm gives 0.5.
    m_SoundPlant.SetThrottle(MapLinearClamped(w_radps, 10.471975f, 104.71976f, 0.0f, 1.0f));
    m_SoundPlant.SetSourceMotion(position, velocity);
    m_SoundPlant.Update();
}
