// FLY_PilotAssists.cpp - wing leveller, altitude hold and heading controller: see
// FLY_PilotAssists.h.
#include "fly/FLY_PilotAssists.h"

#include <algorithm>
#include <cmath>

#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"

namespace
{
constexpr float DEG = 57.2957763671875f;

const CRigidBody* Body(const CEngineDynamic* pModel) { return pModel ? pModel->GetRigidBody() : nullptr; }

void WriteAp(CEngineDynamic* pModel, int channel1, float value)
{
    if (pModel && pModel->m_pRadio)
        pModel->m_pRadio->SetStageInput(RST_AP, channel1, value);
}
}

// ---------------------------------------------------------------- wing leveller

void CAutoPilotAileron::Init(CEngineDynamic* pModel)
{
    m_pModel = pModel;
    m_Roll = CPIDController();
    m_fAileron = 0.0f;
}

void CAutoPilotAileron::Step(float dt)
{
    const CRigidBody* pBody = Body(m_pModel);
    if (!pBody || dt <= 0.0f)
        return;
    m_Roll.Init(-0.05f, -0.0025f, 0.0f, -0.2f, 0.2f, -0.7f, 0.7f);
    m_Roll.SetTarget(0.0f);
    m_Roll.SetSensed(pBody->m_Attitude.z * DEG, dt);
    m_Roll.Compute();
    m_fAileron = -m_Roll.GetOutput();
}

void CAutoPilotAileron::Apply() { WriteAp(m_pModel, m_nChannel, m_fAileron); }

void CAutoPilotAileron::DebugText(CStr& text) const
{
    const CRigidBody* pBody = Body(m_pModel);
    text.AppendFormat("Auto-Pilot AILERON\nRoll            %2.2f\nTarget-Roll     0.0\nAileron         %2.2f\n",
                      pBody ? pBody->m_Attitude.z * DEG : 0.0f, m_fAileron);
    text.Append("\nPID_Roll_to_Aileron\n");
    m_Roll.DebugText(text);
}

// ---------------------------------------------------------------- altitude hold

void CAutoPilotElevator::Init(CEngineDynamic* pModel)
{
    m_pModel = pModel;
    m_Altitude = CPIDController();
    m_Pitch = CPIDController();
    m_fTargetAltitude = DEFAULT_TARGET_M;
    m_fTargetPitch = 0.0f;
    m_fElevator = 0.0f;
}

void CAutoPilotElevator::HoldCurrentAltitude()
{
    if (const CRigidBody* pBody = Body(m_pModel))
        m_fTargetAltitude = pBody->m_Position.z;
}

void CAutoPilotElevator::Step(float dt)
{
    const CRigidBody* pBody = Body(m_pModel);
    if (!pBody || dt <= 0.0f)
        return;
    // Two cascaded proportional loops: altitude error to a pitch between -50 and 20 degrees,
    // pitch error to elevator.
    m_Altitude.Init(-2.2f, 0.0f, 0.0f, -0.2f, 0.2f, -50.0f, 20.0f);
    m_Pitch.Init(-0.2f, 0.0f, 0.0f, -0.2f, 0.2f, -0.7f, 0.7f);
    m_Altitude.SetTarget(m_fTargetAltitude);
    m_Altitude.SetSensed(pBody->m_Position.z, dt);
    m_Altitude.Compute();
    m_fTargetPitch = m_Altitude.GetOutput();
    m_Pitch.SetTarget(m_fTargetPitch);
    m_Pitch.SetSensed(pBody->m_Attitude.y * DEG, dt);
    m_Pitch.Compute();
    // The controller's error is pitch minus target: below the target pitch its output is
    // positive, and positive elevator raises the nose of every shipped model (the opposite sign
    // drove the nose away from the target and the model into the ground).
    m_fElevator = m_Pitch.GetOutput();
}

void CAutoPilotElevator::Apply() { WriteAp(m_pModel, m_nChannel, m_fElevator); }

void CAutoPilotElevator::DebugText(CStr& text) const
{
    const CRigidBody* pBody = Body(m_pModel);
    text.AppendFormat("Auto-Pilot ELEVATOR\nAltitude        %2.2f\nTarget-Altitude %2.2f\nTarget-Pitch    %2.2f\n"
                      "Elevator        %2.2f\n",
                      pBody ? pBody->m_Position.z : 0.0f, m_fTargetAltitude, m_fTargetPitch, m_fElevator);
    text.Append("\nPID_Altitude_to_Pitch\n");
    m_Altitude.DebugText(text);
    text.Append("\nm_pPID_Pitch_to_Elevator\n");
    m_Pitch.DebugText(text);
}

// ---------------------------------------------------------------- heading

void CAutoPilotHeading::Init(CEngineDynamic* pModel)
{
    m_pModel = pModel;
    m_Heading = CPIDController();
    m_fTargetHeading = 0.0f;
    m_fAileron = 0.0f;
}

void CAutoPilotHeading::Step(float dt)
{
    const CRigidBody* pBody = Body(m_pModel);
    if (!pBody || dt <= 0.0f)
        return;
    m_Heading.Init(-0.05f, -0.01f, -0.01f, -0.2f, 0.2f, -0.7f, 0.7f);
    // The aileron stick turns the target heading.
    const float stick = m_pModel->m_pRadio ? m_pModel->m_pRadio->GetStage(RST_AP, m_nChannel - 1) : 0.0f;
    m_fTargetHeading += 10.1f * stick * dt;
    m_Heading.SetTarget(m_fTargetHeading);
    m_Heading.SetSensed(pBody->m_Attitude.x * DEG, dt);
    m_Heading.Compute();
    m_fAileron = -m_Heading.GetOutput();
}

void CAutoPilotHeading::Apply() { WriteAp(m_pModel, m_nChannel, m_fAileron); }

void CAutoPilotHeading::DebugText(CStr& text) const
{
    const CRigidBody* pBody = Body(m_pModel);
    text.AppendFormat("Auto-Pilot HEADING\nHeading         %2.2f\nTarget-Heading  %2.2f\nAileron         %2.2f\n",
                      pBody ? pBody->m_Attitude.x * DEG : 0.0f, m_fTargetHeading * DEG, m_fAileron);
    text.Append("\nPID_Heading_to_Aileron\n");
    m_Heading.DebugText(text);
}

// ---------------------------------------------------------------- hover assist

namespace
{
// Outer loop: degrees of tilt per m/s of speed off the speed asked and per metre of drift (a
// degree of tilt gives g tan 1 deg = 0.17 m/s^2: the loop's poles lie at 0.5 /s +- 0.3i, a
// braked stop takes about 4 s); inner loop: cyclic per degree of attitude error and per rad/s of rotation, the test
// pilot's of the helicopter's physics tests, steady at 30 and 60 frames a second.
constexpr float TILT_PER_MPS = 6.0f;
constexpr float TILT_PER_M = 2.0f;
constexpr float CYCLIC_PER_DEG = 0.03f;
constexpr float CYCLIC_PER_RADPS = 0.1f;
// The drift term's most: half the tilt allowed.
constexpr float DRIFT_LIMIT_M = 0.5f * CHoverAssist::TILT_DEG / TILT_PER_M;

float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }

// The tilt asked for a speed error, deg; the drift integral follows.
float Tilt(float error, float* pDrift, float dt)
{
    if (std::fabs(TILT_PER_MPS * error + TILT_PER_M * *pDrift) < CHoverAssist::TILT_DEG)
        *pDrift = Clamp(*pDrift + error * dt, DRIFT_LIMIT_M);
    return Clamp(TILT_PER_MPS * error + TILT_PER_M * *pDrift, CHoverAssist::TILT_DEG);
}
}

void CHoverAssist::Init(CEngineDynamic* pModel)
{
    m_pModel = pModel;
    m_fAileron = m_fElevator = m_fBank = m_fPitch = 0.0f;
    m_fDriftX = m_fDriftY = 0.0f;
}

void CHoverAssist::Step(float dt)
{
    CRigidBody* pBody = m_pModel ? m_pModel->GetRigidBody() : nullptr;
    CPartRadio* pRadio = m_pModel ? m_pModel->m_pRadio : nullptr;
    if (!pBody || !pRadio || dt <= 0.0f)
        return;
    // The sticks as the pilot gave them, before this stage (last frame's: the radio runs in the
    // model step that follows).
    const float stickX = pRadio->GetStage(RST_EXP, RCH_AIL), stickY = pRadio->GetStage(RST_EXP, RCH_ELV);
    if (m_pModel->m_nContacts > 0)
    {
        // Cyclic on the skids with the rotor at speed tips the model over one of them: the
        // head stays centred until it lifts off, and the place to hold is where it does.
        m_fAileron = m_fElevator = 0.0f;
        m_fBank = m_fPitch = m_fDriftX = m_fDriftY = 0.0f;
        return;
    }
    TVec3 v, w;
    pBody->WorldToBodyDir(&v, pBody->m_Velocity);
    pBody->WorldToBodyDir(&w, pBody->m_AngularVelocity);
    // Right aileron asks for speed to the right, up elevator (stick back) for speed backwards.
    const float errX = v.x - stickX * SPEED_MPS, errY = v.y + stickY * SPEED_MPS;
    // The integral of the speed error finds the tilt that trims the tail rotor's push and the
    // wind; with the arrows let go it is the way the model has drifted, which it flies back. It
    // waits while the tilt is at its limit (braking from speed), or it would fly back that far.
    m_fBank = Tilt(errX, &m_fDriftX, dt);
    m_fPitch = Tilt(errY, &m_fDriftY, dt);
    const float roll = pBody->m_Attitude.z * DEG, pitch = pBody->m_Attitude.y * DEG;
    m_fAileron = Clamp(CYCLIC_PER_DEG * (roll - m_fBank) - CYCLIC_PER_RADPS * w.y, 1.0f);
    m_fElevator = Clamp(CYCLIC_PER_DEG * (pitch - m_fPitch) + CYCLIC_PER_RADPS * w.x, 1.0f);
}

void CHoverAssist::Apply()
{
    WriteAp(m_pModel, RCH_AIL + 1, m_fAileron);
    WriteAp(m_pModel, RCH_ELV + 1, m_fElevator);
}

void CHoverAssist::DebugText(CStr& text) const
{
    text.AppendFormat("Hover assist (keys)\nBank asked      %2.2f\nPitch asked     %2.2f\nAileron         %2.2f\n"
                      "Elevator        %2.2f\nDrift           %2.2f %2.2f\n",
                      m_fBank, m_fPitch, m_fAileron, m_fElevator, m_fDriftX, m_fDriftY);
}

// ---------------------------------------------------------------- the set

void CPilotAssists::Create(CEngineDynamic* pModel)
{
    m_Aileron.Init(pModel);
    m_Elevator.Init(pModel);
    m_HeadingAssist.Init(pModel);
    m_Hover.Init(pModel);
    m_bHoverOn = false;
}

void CPilotAssists::SetAltitudeAssist(bool on)
{
    m_bAltitude = on;
    if (on)
        m_Elevator.HoldCurrentAltitude();
}

void CPilotAssists::Step(float dt, bool keysFly)
{
    const CEngineDynamic* pModel = m_Hover.m_pModel;
    const bool hover = keysFly && pModel && pModel->m_pModelInfoSet &&
                       pModel->m_pModelInfoSet->GetModelCategory() == MODEL_CATEGORY_HELI;
    if (hover && !m_bHoverOn)
        m_Hover.Init(m_Hover.m_pModel);
    m_bHoverOn = hover;
    if (m_bAileron)
        m_Aileron.Step(dt);
    if (m_bHeading)
        m_HeadingAssist.Step(dt);
    if (m_bAltitude)
        m_Elevator.Step(dt);
    if (m_bAileron)
        m_Aileron.Apply();
    if (m_bHeading)
        m_HeadingAssist.Apply();
    if (m_bAltitude)
        m_Elevator.Apply();
    // Last: the keys' hover assist holds the cyclic whatever the others wrote.
    if (hover)
    {
        m_Hover.Step(dt);
        m_Hover.Apply();
    }
}

void CPilotAssists::DebugText(CStr& text) const
{
    m_Aileron.DebugText(text);
    m_Elevator.DebugText(text);
    m_HeadingAssist.DebugText(text);
    if (m_bHoverOn)
        m_Hover.DebugText(text);
}
