// T_Receiver.cpp - the RECEIVER block's rows and the receiver's functions.
#include "parts/T_Receiver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/ConfigSet.h"
#include "core/EnumText.h"
#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/PWM_Signals.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Passes the radio's channels on to the model, replacing some of them during an automatic return
// home, and adds two outputs of its own that hold the position. Run sets the order: copy the
// channels, let the return-home states and the course lock change the copy, count satellites, then
// compute the hold. The steps share m_afValues, m_Home and the navigation target, which the return
// sets and the hold steers towards. The gains and limits come from this table, whose order has to
// match the ROW_ constants because values are fetched by row number.
const TPartPropertyRow s_Rows[CPropertySet_Receiver::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "0.044", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RANGE", 100.0f, 0.0f, 100000.0f, PF_SPACE_AFTER, nullptr, -1}, "2000", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "COURSE_LOCK", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "COURSE_LOCK_GRAPHIC_STYLE", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumCourseLock},
    {{true, PT_BOOL, "CARE_FREE_AVAILABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "CARE_FREE_TEACHABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "LOW_SPEED_MODE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "LOW_SPEED_MODE_AVAILABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "GPS_HOLD_POSITION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "GPS_CH_STICK_X", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "GPS_CH_STICK_Y", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "GPS_WEIGHT_PDI", 0.1f, 0.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_WEIGHT_STICK", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_TARGET_REL_INC_PER_SEC", 1.0f, 0.0f, 99.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_TARGET_REL_DEAD_STICK", 0.1f, 0.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "GPS_PDI_CORRECT_ROTATION_INTEGRAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_SATURATION_INTEGRAL", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_SPEED_THRESHOLD", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_SPEED_FAST", 1.0f, 0.0f, 999.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_FM0", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_SLOW", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_PROPORTIONAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_DIFFERENTIAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_INTEGRAL", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_FAST", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_PROPORTIONAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_DIFFERENTIAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_PDI_INTEGRAL_FAST", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_FM1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_SLOW", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_PROPORTIONAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_DIFFERENTIAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_INTEGRAL", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_FAST", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_PROPORTIONAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_DIFFERENTIAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM1_PDI_INTEGRAL_FAST", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_FM2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_SLOW", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_PROPORTIONAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_DIFFERENTIAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_INTEGRAL", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "GPS_PDI_FAST", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_PROPORTIONAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_DIFFERENTIAL_FAST", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GPS_FM2_PDI_INTEGRAL_FAST", 0.01f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "AUTO_LDG", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AUTO_LDG_LOWER_ALT", 0.1f, 0.0f, 5.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AUTO_LDG_RAISE_ALT", 0.1f, 0.0f, 5.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Receiver::Table()
{
    return s_Rows;
}

// The set has no members to fill here; the receiver reads its settings from the rows when it needs
// them, some in ApplyProperties and others in each run.
CPropertySet_Receiver::CPropertySet_Receiver()
{
    Build("RECEIVER", s_Rows, ROWS);
}

// Starts with a last flight mode of -1, so the first Run sees a change of mode, and with stick
// caches of -1, meaning that no signal has been looked up yet. The base class is given room for
// the radio channels and the two position-hold outputs.
CPartReceiver::CPartReceiver()
    : CSignalGenPWMBase(OUTPUT_COUNT),
      m_fRSSI(1.0f),
      m_fRange(2000.0f),
      m_nSatellites(0),
      m_bSlowAcquisition(0),
      m_bForcedFix(0),
      m_nRthState(RTH_OFF),
      m_fTargetAltitude(0.0f),
      m_bNavigating(0),
      m_afNavTarget{0.0f, 0.0f},
      m_anStickCache{-1, -1},
      m_fLastHeading(999.0f),
      m_fSlowFast(0.0f),
      m_afTargetVelocity{0.0f, 0.0f},
      m_fFastSpeed(0.0f),
      m_nLastFlightMode(-1),
      m_nCourseLockStyle(0)
{
    // A placeholder that remains until UpdateGpsSatellites gains a fix or ForceGpsFix supplies a
    // home. Reset puts the same values back.
    m_Home.Set(5000.0f, 5000.0f, 0.0f);
    m_RthStart.Set(0.0f, 0.0f, 0.0f);
    static_assert(static_cast<int>(OUT_GPS_HOLD_POS_X) == static_cast<int>(RCH_COUNT), "the position-hold outputs follow the radio channels");
    // Output c carries radio channel c under its channel name. The flight modes depend on this:
    // their name resolution accepts a receiver output as a channel only if its index agrees with
    // its place in the signal list.
    for (int c = 0; c < RCH_COUNT; ++c)
        m_apNames[c] = CRadioChannels::GetReceiverOutputName(c);
    m_apNames[OUT_GPS_HOLD_POS_X] = "Ch-GPS-HoldPos_X";
    m_apNames[OUT_GPS_HOLD_POS_Y] = "Ch-GPS-HoldPos_Y";
    m_nType = PART_RECEIVER;
    m_nRole = 0;
    m_nEditorChecks = 6;
}

namespace
{
const float SAT_STEP = 0.3f;        // s per satellite
// Seven satellites take about 2.1 s at the normal step and 3.5 s at this one, before the flicker
// is taken off.
const float SAT_STEP_SLOW = 0.5f;   // s per satellite, slow acquisition (lessons)
const int SAT_MAX = 14;
// The flicker removes up to two satellites, so at the full count of 14 at least 12 remain and the
// fix can no longer drop out. Raising this above 12 would let it come and go for good.
const int SAT_FIX = 7;              // satellites needed for a fix
// Marks that no earlier heading is known. It is compared for exact equality, which works because
// 999 is exact in a float and the same constant is assigned.
const float NO_HEADING = 999.0f;
const float NAV_FULL_STICK_DIST = 40.0f;  // m from the target at which navigation gives full stick
// The hold's integrals learn the wind's trim only in a steady hover: at most this target speed,
// speed error, acceleration and climb or sink rate. A gust's braking, a fast descent through the
// own wake or a stick manoeuvre would otherwise wind them up and carry the model away from the
// place where it stopped.
const float TRIM_MAX_TARGET_SPEED = 1.0f;  // m/s
const float TRIM_MAX_VERTICAL_SPEED = 1.0f;  // m/s
const float TRIM_MAX_SPEED_ERROR = 1.0f;   // m/s
const float TRIM_MAX_ACCEL = 0.5f;         // m/s^2
const float HOME_NEAR = 20.0f;      // m: closer, the return climbs 2 m above home, else 20 m
// DebugPrint shows this distance as a literal 1.0, so a new value has to be entered there as well.
const float HOME_REACHED = 1.0f;    // m
const float STILL_VZ = 0.005f;      // m/s: slower than this the model counts as landed

// Shifts a sine from -1..1 to 0..1. A missing generator gives 0, which means no flicker in the
// satellite count.
float SharedOscillator(CSignalGenSine* p)
{
    return p ? (p->GetValue() + 1.0f) * 0.5f : 0.0f;
}

// Leaves height out, so that the near-home and home-reached tests give the same answer at 2 m and
// at 100 m altitude.
float HorizontalDistance(const TVec3& a, float x, float y)
{
    float dx = x - a.x, dy = y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

// Forgets what the controllers have learnt and the last heading. Without the heading mark, the
// next run would turn the fresh integrals by the heading change since before the reset.
void CPartReceiver::ResetPositionHold()
{
    m_fLastHeading = NO_HEADING;
    for (CPIDController& pid : m_aHold)
    {
        pid.Reset();
        pid.SetTargetNow(0.0f);
    }
}

// Sets home directly and stops the satellite count, since UpdateGpsSatellites returns early while
// the flag is set. The given home is thus not overwritten by a later fix; Reset ends this state.
void CPartReceiver::ForceGpsFix(const TVec3& home)
{
    m_bForcedFix = 1;
    m_Home = home;
}

// A forced fix does not start the timer, so a constant 50 is reported in its place.
float CPartReceiver::GetTimeSinceGpsFix()
{
    return m_bForcedFix ? 50.0f : static_cast<float>(m_SinceFix.GetElapsed());
}

// Starts a new flight: satellites are counted again from zero, home returns to the placeholder and
// a running return is dropped. The slow-acquisition choice is not touched and carries over.
void CPartReceiver::Reset()
{
    ResetPositionHold();
    m_Acquisition.Restart();
    m_nSatellites = 0;
    m_bForcedFix = 0;
    m_SinceFix.Clear();
    m_Home.Set(5000.0f, 5000.0f, 0.0f);
    m_fTargetAltitude = 0.0f;
    m_nRthState = RTH_OFF;
    m_bNavigating = 0;
}

// After a jump the integrals and the heading belong to the old place, so the hold begins again
// once the base class has moved the part.
void CPartReceiver::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    CPartPhysic::OnModelMoved(newPosition, oldMinusNew);
    ResetPositionHold();
}

// The hold's controllers start afresh after a restore and do not continue with the integrals of
// the flight that was just left.
void CPartReceiver::RestoreSnapshot(const void* pSnapshot)
{
    CPartPhysic::RestoreSnapshot(pSnapshot);
    ResetPositionHold();
}

void CPartReceiver::SetGains(int m, float k)
{
    // Six rows per set: P, D, I slow, then their fast labels and P, D, I fast.
    static const int s_SetRows[3] = {CPropertySet_Receiver::ROW_GPS_PDI_PROPORTIONAL,
                                     CPropertySet_Receiver::ROW_GPS_FM1_PDI_PROPORTIONAL,
                                     CPropertySet_Receiver::ROW_GPS_FM2_PDI_PROPORTIONAL};
    const int r = s_SetRows[m];
    float g[3];
    // The fast rows start at r + 4 and not r + 3, because a label row stands between the two
    // groups.
    for (int i = 0; i < 3; ++i)
        g[i] = (1.0f - k) * m_Set.GetFloat(r + i) + k * m_Set.GetFloat(r + 4 + i);
    const float iLimit = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_PDI_SATURATION_INTEGRAL);
    const float outLimit = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_WEIGHT_PDI);
    for (CPIDController& pid : m_aHold)
        pid.Init(g[0], g[1], g[2], -iLimit, iLimit, -outLimit, outLimit);
}

int CPartReceiver::ApplyProperties()
{
    m_bActive = true;
    m_fRange = m_Set.GetFloat(CPropertySet_Receiver::ROW_RANGE);
    // Keeps the range well above zero, since UpdateRssi divides by its square.
    if (m_fRange <= 1.0f)
        m_fRange = 1000.0f;
    m_nCourseLockStyle =
        g_pEnumCourseLock ? g_pEnumCourseLock->FindValue(m_Set.GetText(CPropertySet_Receiver::ROW_COURSE_LOCK_GRAPHIC_STYLE), 0) : 0;
    // Without a fast speed of its own the fast gains take over 10 km/h above the threshold.
    const float threshold = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_PDI_SPEED_THRESHOLD);
    m_fFastSpeed = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_PDI_SPEED_FAST);
    // A threshold of 5 m/s without a fast speed gives 7.78 m/s. The blend therefore has a width
    // above zero when the fast speed is left out. A threshold of 0 turns the blending off
    // altogether.
    if (threshold != 0.0f && m_fFastSpeed == 0.0f)
        m_fFastSpeed = threshold + 2.777778f;
    // Gives the controllers valid gains before the first run. When blending is off these slow
    // gains of the first set stay in use in the other flight modes too, because UpdatePositionHold
    // then does not call SetGains.
    SetGains(0, 0.0f);
    for (CPIDController& pid : m_aHold)
        pid.SetDerivativeMode(1);
    // The cached look-ups belong to the stick names that were set before, so they are dropped
    // whenever the properties are applied.
    m_anStickCache[0] = m_anStickCache[1] = -1;
    SetCubeMass(m_Set.GetVec3(CPropertySet_Receiver::ROW_POSITION), m_Set.GetFloat(CPropertySet_Receiver::ROW_MASS));
    return CPartPhysic::ApplyProperties();
}

// The order matters: the channel copy overwrites the previous results, so it has to come before
// the steps that change channels, and the return has to set the navigation flag before the hold
// reads it. A home found by the satellite count in this run is first used by the return in the
// next one.
void CPartReceiver::Run()
{
    if (!m_pOwner || !m_pOwner->m_pRadio)
        return;
    const float dt = g_SimStep;
    CopyRadioChannels();
    UpdateRssi();
    UpdateReturnToHome(dt);
    UpdateAutoLandingGear();
    ApplyCareFree();
    UpdateGpsSatellites();
    CPartRadio& radio = *m_pOwner->m_pRadio;
    const int mode = radio.GetCurrentFlightMode();
    // The remembered mode is updated only after the comparison, which needs both the old and the
    // new one.
    if (mode != m_nLastFlightMode)
    {
        // Between two GPS modes the hold carries on; any other change starts it afresh.
        if (!(radio.GetFlightModeId(m_nLastFlightMode) == FMG_GPS && radio.GetFlightModeId(mode) == FMG_GPS))
            ResetPositionHold();
        m_nLastFlightMode = mode;
    }
    UpdatePositionHold(dt);
}

void CPartReceiver::CopyRadioChannels()
{
    const CPartRadio& radio = *m_pOwner->m_pRadio;
    for (int c = 0; c < RCH_COUNT; ++c)
        m_afValues[c] = radio.GetOut(c);
}

void CPartReceiver::UpdateRssi()
{
    TVec3 d = m_pOwner->GetRigidBody()->m_Position;
    if (g_pScenario)
        d = d - g_pScenario->GetPilotPosition();
    m_fRSSI = MapLinearClamped(1.0f - Vec3LengthSquared(d) / (m_fRange * m_fRange), 0.0f, 1.0f, 0.0f, 1.0f);
}

bool CPartReceiver::IsGpsPresent() const { return m_pOwner && m_pOwner->m_bHasReturnToHome; }

// Runs the return as a chain of states: hold for 3 s, climb, fly home, wait 5 s, descend, cut the
// motors, then wait for the switch. Afterwards it replaces the stick channels and, depending on
// the state, the throttle. Horizontal steering is not done here but in UpdatePositionHold, which
// flies to m_afNavTarget while m_bNavigating is set.
void CPartReceiver::UpdateReturnToHome(float dt)
{
    CEngineDynamic& model = *m_pOwner;
    const CRigidBody& body = *model.GetRigidBody();
    const TVec3& p = body.m_Position;
    // Switching the channel off ends the return in whatever state it is, even in a paused frame,
    // and hands the copied channels back to the pilot in the same run.
    const bool on = m_afValues[RCH_RTH] > 0.0f;
    if (!on)
        m_nRthState = RTH_OFF;
    // The cases set these flags for the state in which the run began. A state entered during this
    // run sets its own flags from the next run on.
    bool hasAltitudeTarget = false;
    bool hasThrottle = false;
    float throttle = 0.0f;
    bool towardsHome = true;
    // The states move only while time runs: a paused flight keeps its state and its outputs.
    const bool step = dt > 0.0f;
    switch (m_nRthState)
    {
    case RTH_OFF:
    {
        const bool armed = model.m_pModelInfo && model.m_pModelInfo->m_nArmStateMotor == ARMST_MOTOR_ARMED;
        // A return starts only with armed motors. That also keeps it from starting again on a
        // model whose motors are not armed while the switch is on.
        if (step && on && model.m_bHasReturnToHome && armed)
        {
            ResetPositionHold();
            m_RthStart = p;
            m_aRthTimers[0].Restart();
            m_nRthState = RTH_HOLD_POSITION;
        }
        break;
    }
    case RTH_HOLD_POSITION:
        towardsHome = false;
        if (step && m_aRthTimers[0].GetElapsed() > 3.0)
        {
            const bool near = HorizontalDistance(p, m_Home.x, m_Home.y) < HOME_NEAR;
            // The return does not descend to reach its altitude. With home at height 0 and the
            // model 50 m away, a height of 5 m gives a target of 20 m and a height of 30 m keeps
            // 30 m. At 10 m from home and 5 m up, the target is 5 m, since 2 m would be lower.
            m_fTargetAltitude = std::max(m_Home.z + (near ? 2.0f : 20.0f), p.z);
            m_nRthState = RTH_SEEKING_ALT;
        }
        break;
    case RTH_SEEKING_ALT:
        towardsHome = false;
        hasAltitudeTarget = true;
        // Half a metre short is enough, because the throttle command fades to zero at the target
        // and the last bit of the climb would take long. The altitude hold goes on during the
        // flight home.
        if (step && p.z > m_fTargetAltitude - 0.5f)
            m_nRthState = RTH_GOING_HOME;
        break;
    case RTH_GOING_HOME:
        hasAltitudeTarget = true;
        if (step && HorizontalDistance(p, m_Home.x, m_Home.y) < HOME_REACHED)
        {
            m_aRthTimers[1].Restart();
            m_nRthState = RTH_HOLD_ALT_AT_HOME;
        }
        break;
    case RTH_HOLD_ALT_AT_HOME:
        hasAltitudeTarget = true;
        if (step && m_aRthTimers[1].GetElapsed() > 5.0)
        {
            m_aRthTimers[2].Restart();
            m_nRthState = RTH_DESCENDING;
        }
        break;
    case RTH_DESCENDING:
        hasThrottle = true;
        // Slower near the ground: -0.3 from 2 m above home, -0.1 below 1 m.
        throttle = MapLinearClamped(p.z - m_Home.z, 1.0f, 2.0f, -0.1f, -0.3f);
        // Vertical movement restarts the timer, so the motors are cut only after three seconds in
        // a row without any noticeable climb or sink. A short stop on the way down does not count
        // as a landing.
        if (step && std::fabs(body.m_Velocity.z) > STILL_VZ)
            m_aRthTimers[2].Restart();
        if (step && m_aRthTimers[2].GetElapsed() > 3.0)
            m_nRthState = RTH_CUTTING_MOTORS;
        break;
    case RTH_CUTTING_MOTORS:
        // This state lasts a single run: it reports the disarming once and moves on to waiting,
        // which keeps the throttle at 0 until the switch is turned off.
        if (model.m_pModelInfo)
            model.m_pModelInfo->SetDisarmedByRTH();
        m_nRthState = RTH_WAIT_RTH_OFF;
        break;
    case RTH_WAIT_RTH_OFF:
        hasThrottle = true;
        throttle = 0.0f;
        break;
    default:
        m_nRthState = RTH_OFF;
        break;
    }

    m_bNavigating = m_nRthState != RTH_OFF ? 1 : 0;
    // Without a return the copied channels and the navigation target are left alone.
    if (!m_bNavigating)
        return;
    // While holding and climbing the model stays over the place where the return began; the flight
    // home and the later states aim at home.
    m_afNavTarget[0] = towardsHome ? m_Home.x : m_RthStart.x;
    m_afNavTarget[1] = towardsHome ? m_Home.y : m_RthStart.y;
    // The pilot's sticks are blanked in the copy, so parts fed by these outputs see centred sticks
    // during the return.
    m_afValues[RCH_AIL] = 0.0f;
    m_afValues[RCH_ELV] = 0.0f;
    m_afValues[RCH_RUD] = 0.0f;
    if (hasAltitudeTarget)
    {
        // 0.3 climbing from 1 m below the target, -0.2 sinking from 1 m above, 0 on it.
        const float e = p.z - m_fTargetAltitude;
        // Two separate slopes let it climb harder than it sinks: half a metre below the target
        // gives 0.15, half a metre above gives -0.1.
        m_afValues[RCH_THR] = e < 0.0f ? MapLinearClamped(e, -1.0f, 0.0f, 0.3f, 0.0f) : MapLinearClamped(e, 0.0f, 1.0f, 0.0f, -0.2f);
    }
    if (hasThrottle)
        m_afValues[RCH_THR] = throttle;
}

// Between the two heights neither input is written, which keeps the gear from toggling around one
// limit: with 1 m and 2 m nothing is sent at 1.5 m. A height of 0 disables that half. The command
// goes to the radio's receiver stage, so the channels already copied for this run do not change.
void CPartReceiver::UpdateAutoLandingGear()
{
    const float h = m_pOwner->m_fHeightAboveTerrain;
    const float lower = m_Set.GetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_LOWER_ALT);
    const float raise = m_Set.GetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_RAISE_ALT);
    CPartRadio& radio = *m_pOwner->m_pRadio;
    if (lower != 0.0f && h < lower)
        radio.SetStageInput(RST_RX, RCH_GEAR + 1, -1.0f);
    if (raise != 0.0f && h > raise)
        radio.SetStageInput(RST_RX, RCH_GEAR + 1, 1.0f);
}

// Turns the stick vector without changing its length. With a heading difference of 90 degrees,
// full forward (a = 0, f = 1) becomes aileron -1 and elevator 0. It runs after the return, whose
// centred sticks stay centred under the rotation.
void CPartReceiver::ApplyCareFree()
{
    const CPartRadio& radio = *m_pOwner->m_pRadio;
    if (!OffersCourseLock() || radio.GetOut(RCH_CARE) <= 0.5f)
        return;
    // The sticks act in the frame of the course-lock heading, whichever way the model points.
    // The stick vector (aileron right, elevator forward = -elevator) turns by the heading
    // difference into the model's axes.
    const float d = m_pOwner->GetRigidBody()->m_Attitude.x - radio.GetCourseLockHeading();
    const float a = m_afValues[RCH_AIL], f = -m_afValues[RCH_ELV];
    const float c = std::cos(d), s = std::sin(d);
    m_afValues[RCH_AIL] = a * c - f * s;
    m_afValues[RCH_ELV] = -(a * s + f * c);
}

// The count comes from the elapsed time and not from a stored sum, so it does not depend on the
// frame rate. At 3 s and the normal step it is about 10, less the flicker.
void CPartReceiver::UpdateGpsSatellites()
{
    if (m_bForcedFix)
        return;
    const double t = m_Acquisition.GetElapsed();
    const float step = m_bSlowAcquisition ? SAT_STEP_SLOW : SAT_STEP;
    // Two shared oscillators make the count flicker by up to two satellites.
    const float a = SharedOscillator(g_pSine3500ms), b = SharedOscillator(g_pSine5500ms);
    // The mean of the oscillators lies between 0 and 1. The small offset keeps the peak at 2.997,
    // which is cut to 2; without it the very top would give 3.
    int flicker = static_cast<int>(3.0f * ((a + b) * 0.5f - 0.001f));
    if (flicker < 0)
        flicker = 0;
    int n = static_cast<int>(t / step);
    if (n > SAT_MAX)
        n = SAT_MAX;
    n -= flicker;
    if (n < 0)
        n = 0;
    // Home is taken when the count rises from below seven to seven or more, so the old count has
    // to be compared before it is replaced. While the count is still low, flicker can take it
    // below seven and up again, and each such rise takes a new home.
    if (m_nSatellites < SAT_FIX && n >= SAT_FIX)
    {
        m_Home = m_pOwner->GetRigidBody()->m_Position;
        m_SinceFix.Restart();
    }
    m_nSatellites = n;
}

// Steers by speed: stick or target direction becomes a wanted velocity, one controller per body
// axis compares it with the actual velocity, and the result is mixed with the raw sticks into the
// two hold outputs. It runs in each flight mode; the outputs act only where something uses them.
void CPartReceiver::UpdatePositionHold(float dt)
{
    // A paused frame has no time to differentiate or integrate over: the outputs stay.
    if (dt <= 0.0f)
        return;
    CEngineDynamic& model = *m_pOwner;
    CRigidBody& body = *model.GetRigidBody();

    // 1. The horizontal velocity in body axes, at its full horizontal speed.
    TVec3 vw;
    vw.Set(body.m_Velocity.x, body.m_Velocity.y, 0.0f);
    const float speed = Vec3Length(vw);
    TVec3 vb;
    body.WorldToBodyDir(&vb, vw);
    float v[2] = {vb.x, vb.y};
    const float planar = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    // A tilted body sees part of the horizontal motion along its own vertical axis. At 30 degrees
    // of pitch, 10 m/s forward shows as 8.66, and the scaling restores 10. Near standstill the
    // division is skipped.
    if (planar > 1e-6f)
    {
        v[0] *= speed / planar;
        v[1] *= speed / planar;
    }

    // 2. The sticks, or 3. the way to the navigation target. The controllers work in body axes
    // (right, forward); the sticks and the outputs in the radio's sense, where the aileron is
    // positive to the right but the elevator positive back. So the elevator stick pulled back asks
    // for a speed backwards, and a forward drift gives a positive (back) output 50 that brakes it.
    static const float s_AxisSense[2] = {1.0f, -1.0f};
    CSignalNameList* pSignals = model.GetSignalList();
    float raw[2] = {0.0f, 0.0f};
    static const int s_StickRows[2] = {CPropertySet_Receiver::ROW_GPS_CH_STICK_X, CPropertySet_Receiver::ROW_GPS_CH_STICK_Y};
    // Without a signal list both sticks stay centred.
    for (int i = 0; i < 2; ++i)
        if (pSignals)
            raw[i] = pSignals->GetValue(m_Set.GetText(s_StickRows[i]), &m_anStickCache[i]);
    const float dead = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_TARGET_REL_DEAD_STICK);
    float stick[2];
    for (int i = 0; i < 2; ++i)
        stick[i] = s_AxisSense[i] * ApplyDeadZone(raw[i], dead);
    // Navigation replaces the stick target but not raw, which still enters the final mix with its
    // own weight.
    if (m_bNavigating)
    {
        TVec3 to, tb;
        to.Set(m_afNavTarget[0] - body.m_Position.x, m_afNavTarget[1] - body.m_Position.y, 0.0f);
        const float distance = Vec3Length(to);
        body.WorldToBodyDir(&tb, to);
        const float len = std::sqrt(tb.x * tb.x + tb.y * tb.y);
        // The command shrinks as the model gets closer, so it slows down on approach: 60 m away
        // gives full stick before the expo, 20 m gives half.
        const float k = ApplyExpo(std::min(distance / NAV_FULL_STICK_DIST, 1.0f), -0.1f);
        stick[0] = len > 1e-6f ? tb.x / len * k : 0.0f;
        stick[1] = len > 1e-6f ? tb.y / len * k : 0.0f;
    }
    // 4. At most full stick.
    const float s = std::sqrt(stick[0] * stick[0] + stick[1] * stick[1]);
    // Both sticks in a corner (1, 1) have length 1.41 and become 0.71 each. Without this a
    // diagonal would ask for more speed than a straight stick.
    if (s > 1.0f)
    {
        stick[0] /= s;
        stick[1] /= s;
    }

    // 5. The integrals turn with the model, so a held drift correction keeps its world direction.
    const float heading = body.m_Attitude.x;
    if (m_Set.GetBool(CPropertySet_Receiver::ROW_GPS_PDI_CORRECT_ROTATION_INTEGRAL))
    {
        // The first run after a reset has no earlier heading, so it only stores the current one.
        if (m_fLastHeading != NO_HEADING)
        {
            const float a = heading - m_fLastHeading;
            const float c = std::cos(a), sn = std::sin(a);
            const float x = m_aHold[0].m_fIntegral, y = m_aHold[1].m_fIntegral;
            m_aHold[0].m_fIntegral = x * c - y * sn;
            m_aHold[1].m_fIntegral = x * sn + y * c;
        }
        m_fLastHeading = heading;
    }

    // 6. Gains between the slow and the fast set of the current flight mode.
    const int m = model.m_pRadio->GetCurrentFlightMode();
    const float threshold = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_PDI_SPEED_THRESHOLD);
    // There are three gain sets, so a fourth flight mode keeps the gains that were set last. A
    // threshold or fast speed of 0 skips the blending as well.
    if (m < 3 && threshold != 0.0f && m_fFastSpeed != 0.0f)
    {
        m_fSlowFast = MapLinearClamped(speed, threshold, m_fFastSpeed, 0.0f, 1.0f);
        SetGains(m, m_fSlowFast);
    }

    // 7. The speed at full stick, limited while low-speed mode is not switched off.
    float vmax = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_TARGET_REL_INC_PER_SEC);
    if (model.m_pRadio->GetLowSpeedModeState() != LOW_SPEED_MODE_OFF && g_pConfigPropertySet)
        vmax = std::min(vmax, g_pConfigPropertySet->m_PersonsLowSpeedModeSpeed);

    // 8. Velocity controllers; 9. their command mixed with the sticks.
    float out[2];
    const float wStick = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_WEIGHT_STICK);
    const float wPdi = m_Set.GetFloat(CPropertySet_Receiver::ROW_GPS_WEIGHT_PDI);
    // Both axes get their target and measurement before either one computes, because the
    // steadiness test below needs the changes of both. The division by dt there relies on the
    // early return for paused frames.
    for (int i = 0; i < 2; ++i)
    {
        m_afTargetVelocity[i] = vmax * stick[i];
        m_aHold[i].SetTarget(m_afTargetVelocity[i]);
        m_aHold[i].SetSensed(v[i], dt);
    }
    const float accel = std::hypot(m_aHold[0].m_fSensedChange, m_aHold[1].m_fSensedChange) / dt;
    const float target = std::hypot(m_afTargetVelocity[0], m_afTargetVelocity[1]);
    const float error = std::hypot(v[0] - m_afTargetVelocity[0], v[1] - m_afTargetVelocity[1]);
    const bool steady = accel < TRIM_MAX_ACCEL && target <= TRIM_MAX_TARGET_SPEED && error < TRIM_MAX_SPEED_ERROR &&
                        std::fabs(body.m_Velocity.z) < TRIM_MAX_VERTICAL_SPEED;
    // The integration switch has to be set before Compute. A controller output of 0.4 at a weight
    // of 1 adds -0.4 to the aileron side and +0.4 to the elevator side, since the two axes have
    // opposite senses.
    for (int i = 0; i < 2; ++i)
    {
        m_aHold[i].SetIntegrating(steady);
        m_aHold[i].Compute();
        out[i] = wStick * raw[i] + wPdi * s_AxisSense[i] * -m_aHold[i].GetOutput();
    }
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1]);
    // Limits the pair as a vector so that its direction is kept: (0.9, 1.2) has length 1.5 and
    // becomes (0.6, 0.8).
    if (len > 1.0f)
    {
        out[0] /= len;
        out[1] /= len;
    }
    m_afValues[OUT_GPS_HOLD_POS_X] = out[0];
    m_afValues[OUT_GPS_HOLD_POS_Y] = out[1];
}

// Indexed by m_nRthState, so the order has to follow the state constants.
static const char* const s_RthNames[8] = {"0_OFF", "1_HOLD_POSITION", "2_SEEKING_ALT", "3_GOING_HOME",
                                          "4_HOLD_ALT_AT_HOME", "5_DESCENDING", "6_CUTTING_MOTORS", "7_WAIT_RTH_OFF"};

// Also works without an owner: the position then falls back to home and the distance reads 0. The
// mask keeps the index inside the eight names whatever the state holds.
void CPartReceiver::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    out.AppendFormat("RSSI %4.2f\n", static_cast<double>(m_fRSSI));
    const TVec3& p = m_pOwner ? m_pOwner->GetRigidBody()->m_Position : m_Home;
    out.AppendFormat("RTH: %-18s", s_RthNames[m_nRthState & 7]);
    if (m_nRthState == RTH_GOING_HOME)
        out.AppendFormat("      Distance(%.1f / %.1f)", static_cast<double>(HorizontalDistance(p, m_Home.x, m_Home.y)), 1.0);
    out.AppendFormat("      TargetAlt(%.1f)\n", static_cast<double>(m_fTargetAltitude));
    if (m_bNavigating)
        out.AppendFormat("NAV(WP(%.1f, %.1f)\n", static_cast<double>(m_afNavTarget[0]), static_cast<double>(m_afNavTarget[1]));
    out.AppendFormat("GPS Auto-Pilot  TargetVel(%6.1f, %6.1f)   Output(%5.2f, %5.2f)   VelK(%.1f)\n",
                     static_cast<double>(m_afTargetVelocity[0]), static_cast<double>(m_afTargetVelocity[1]),
                     static_cast<double>(m_afValues[OUT_GPS_HOLD_POS_X]), static_cast<double>(m_afValues[OUT_GPS_HOLD_POS_Y]),
                     static_cast<double>(m_fSlowFast));
    out.Append("GPS PID X\n");
    m_aHold[0].DebugText(out);
    out.Append("GPS PID Y\n");
    m_aHold[1].DebugText(out);
    CSignalGenPWMBase::DebugPrint(out);
}

void CPartReceiver::PrintSummary(CStr& out)
{
    out.AppendFormat("GPS Slow-Fast %.1f\n", static_cast<double>(m_fSlowFast));
    m_aHold[0].DebugText(out);
    m_aHold[1].DebugText(out);
}
