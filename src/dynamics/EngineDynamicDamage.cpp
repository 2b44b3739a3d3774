// EngineDynamicDamage.cpp - damage reports from the parts, the damage messages, upside-down
// and ground-contact detection, and the flight restrictions.
//
// Damage is a per-incident value: it shows on the message board while it is above 2 and
// returns to 0 four seconds after the last counted damage.
#include "dynamics/EngineDynamic.h"

#include <cfloat>
#include <cmath>

#include "core/ConfigSet.h"
#include "core/MessageBoard.h"
#include "core/UserStatsHooks.h"
#include "core/Translator.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Wheel3.h"
#include "scenario/SCN_Scenario.h"

namespace
{
enum { TXT_WHEEL = 0, TXT_PROPELLER, TXT_MOTOR, TXT_ENGINE, TXT_DAMAGE, TXT_LOAD_FACTOR };
// The order must match the TXT_ constants above, because UpdateDamage indexes this table and
// m_apDamageTexts with the same numbers.
const char* const s_DamageKeys[6] = {
    "IDS_DAMAGED_WHEEL", "IDS_DAMAGED_PROPELLER", "IDS_DAMAGED_MOTOR",
    "IDS_DAMAGED_ENGINE", "IDS_DAMAGE", "IDS_DAMAGED_LOAD_FACTOR",
};
const float EVENT_MESSAGE_TIME = 4.0f;  // s
}  // namespace

float MapRangeClamped(int x, float x0, float x1, float y0, float y1)
{
    float f = static_cast<float>(x);
    if (f > x1)
        return y1;
    if (f < x0)
        return y0;
    return MapLinearClamped(f, x0, x1, y0, y1);
}

// The common end of every damage path that counts. Callers have already applied the recovery and
// speed tests and scaled the amount, so d is added as it comes; nothing here checks it again.
void CEngineDynamic::AddToDamageTotals(float d)
{
    m_fDamageTotal += d;
    m_fAutoResetDamage += d;
    m_fTimeMachineDamage += d;
    ReportUserDamage(d);
    m_fGameDamage += d;
    if (m_fGameDamage > 100.0f)
    {
        // Zeroed only after the totals and the statistics have taken the full amount, so this
        // affects just the score below: a report that pushes the game damage past 100 costs no
        // points.
        m_fGameDamage = 100.0f;
        d = 0.0f;
    }
    if (g_pGameScore)
        g_pGameScore->SubtractScore(d);
    // The first flag limits the count to one crash per incident. The second outlasts the incident
    // and is cleared in CountGroundContacts after a second in the air, so a wreck damaged again on
    // the ground is not reported twice.
    if (m_fDamageTotal > 10.0f && !m_bCrashCounted)
    {
        if (!m_bCrashRecorded)
            ReportUserCrash();
        m_bCrashCounted = 1;
        m_bCrashRecorded = 1;
    }
}

// Percent amounts are used as given; others are scaled by the model's DAMAGE_100 value. With
// DAMAGE_100 at 50, an amount of 10 becomes 20 percent. A value of 0, or no model info, leaves the
// amount unscaled.
void CEngineDynamic::AddDamage(float amount, bool isPercent, bool upsideDownCandidate, bool skipSpeedTest)
{
    if (m_bRecoveryActive)
        return;
    // Restarted before the speed test, so even slow scraping that adds nothing to the totals holds
    // off the four-second reset in UpdateDamage.
    m_DamageTimer.Restart();
    float d = amount;
    if (!isPercent)
    {
        float full = m_pModelInfoSet ? m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_DAMAGE_100) : 0.0f;
        if (full != 0.0f)
            d = amount * 100.0f / full;
    }
    if (!skipSpeedTest && Vec3LengthSquared(m_pRigidBody->m_Velocity) <= 1.0f)
    {
        // A slow touch counts only toward the model lying upside down.
        if (upsideDownCandidate)
            m_fUpsideDownDamage += d;
        return;
    }
    AddToDamageTotals(d);
}

void CEngineDynamic::ReportDamage(int kind, float a, float b, const char* text)
{
    (void)text;
    if (kind != DAMAGE_LOAD_FACTOR)
        m_DamageEventTimer.Restart();
    // The same limit as in AddDamage, needed here because the wheel, generic and load-factor cases
    // add to the totals directly.
    const bool fast = Vec3LengthSquared(m_pRigidBody->m_Velocity) > 1.0f;
    switch (kind)
    {
    case DAMAGE_COLLISION:
        AddDamage(a, false, b != 0.0f, false);
        break;
    case DAMAGE_PROP_STRIKE:
        m_bPropBroken = 1;
        // Of a series of strikes only the first, while this flag is set, goes on to the statistics
        // and the damage; the later ones just mark the propeller as broken.
        if (!m_bFirstPropBreak)
            break;
        m_bFirstPropBreak = 0;
        ReportUserBrokenProp();
        // The more power plants, the less one propeller weighs: 40 for one, about 27 for four, 10
        // for eight or more. This goes to the statistics only, not to the model's damage total.
        ReportUserDamage(MapRangeClamped(m_nPowerPlants, 1.0f, 8.0f, 40.0f, 10.0f));
        // A model with a rotor takes a flat 30 percent at any speed, which is enough to pass the
        // crash threshold of 10. Other models get only event flags: severity 1.5 marks the
        // propeller, 2.5 the engine as well, and in water the propeller is left out.
        if (m_pRotor)
            AddDamage(30.0f, true, false, true);
        else
        {
            if (a > 2.0f)
                m_bEngineDamaged = 1;
            if (a > 1.0f && !g_bModelInWater)
                m_bPropDamaged = 1;
        }
        break;
    case DAMAGE_ROTOR:
        AddDamage(100.0f, true, false, true);
        ReportUserBrokenProp();
        break;
    case DAMAGE_WHEEL:
    {
        // The load relative to its limit sets the damage: at the limit 2, at 1.25 times 6.25, from
        // 1.5 times 10.5, which alone exceeds the crash threshold of 10. A zero limit counts as a
        // ratio of 1 and avoids the division.
        float d = MapLinearClamped(b != 0.0f ? a / b : 1.0f, 1.0f, 1.5f, 2.0f, 10.5f);
        if (!m_bRecoveryActive)
        {
            m_DamageTimer.Restart();
            if (fast)
                AddToDamageTotals(d);
        }
        // Set even when the model is slow or recovering, so the wheel message appears although the
        // totals did not change.
        m_bWheelDamaged = 1;
        break;
    }
    case DAMAGE_GENERIC:
    case DAMAGE_LOAD_FACTOR:
        // The reported amount is not used here: a fast model takes the full 100 at once. For the
        // load factor, a only selects the sign flag below.
        if (!m_bRecoveryActive)
        {
            m_DamageTimer.Restart();
            if (fast)
                AddToDamageTotals(100.0f);
        }
        if (kind == DAMAGE_LOAD_FACTOR)
        {
            if (a > 0.0f)
                m_bLoadFactorPos = 1;
            else
                m_bLoadFactorNeg = 1;
        }
        break;
    default:
        break;
    }
}

void CEngineDynamic::UpdateDamage()
{
    // Entry 0 stands for the whole table. Without a translator, or for an empty translation, the
    // key itself is stored, so no entry stays null.
    if (!m_apDamageTexts[0])
        for (int i = 0; i < 6; ++i)
        {
            const char* t = g_pTranslator ? g_pTranslator->GetText(s_DamageKeys[i]) : nullptr;
            m_apDamageTexts[i] = (t && t[0]) ? t : s_DamageKeys[i];
        }
    const TColorRGBA8& colour = g_StdColors[82];
    IMessageBoard* pBoard = g_pMessageBoard;

    if (m_fDamageTotal > 2.0f && pBoard)
    {
        CStr text;
        // With DAMAGE_100 set the total is a percentage and its display stops at 100, though the
        // total itself may run higher; otherwise the plain sum is shown.
        float full = m_pModelInfoSet ? m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_DAMAGE_100) : 0.0f;
        if (full != 0.0f)
            text.Format("%s: %0.0f%%", m_apDamageTexts[TXT_DAMAGE],
                        static_cast<double>(MapLinearClamped(m_fDamageTotal, 0.0f, 100.0f, 0.0f, 100.0f)));
        else
            text.Format("%s: %0.0f", m_apDamageTexts[TXT_DAMAGE], static_cast<double>(m_fDamageTotal));
        pBoard->UpdateRunning(m_nDamageMessage, 0.0f, colour, text, FLT_MAX);
    }

    // Each event is shown once.
    struct TEvent
    {
        uint8_t* pFlag;
        int text;
    };
    // Both load-factor signs share one text. A model with at least one motor gets the motor
    // wording, even if it also has an engine.
    const TEvent events[5] = {
        {&m_bLoadFactorPos, TXT_LOAD_FACTOR},
        {&m_bLoadFactorNeg, TXT_LOAD_FACTOR},
        {&m_bWheelDamaged, TXT_WHEEL},
        {&m_bPropDamaged, TXT_PROPELLER},
        {&m_bEngineDamaged, m_nMotors > 0 ? TXT_MOTOR : TXT_ENGINE},
    };
    for (const TEvent& e : events)
        if (*e.pFlag)
        {
            *e.pFlag = 0;
            if (pBoard)
                pBoard->AddOrUpdate(0.0f, colour, m_apDamageTexts[e.text], EVENT_MESSAGE_TIME);
        }

    if (m_nDamageMessage >= 0 && m_DamageTimer.GetElapsed() > 4.0)
    {
        ReleaseDamageMessage();
        m_fGameDamage = 0.0f;
        ResetCrashFlags();
    }
}

// Works on the sum that AddDamage collects from slow upside-down contacts. Since that sum is still
// above 10 when the first window ends, the state survives it and can end at the next window, if no
// contact was added meanwhile.
void CEngineDynamic::UpdateUpsideDown()
{
    if (!m_bUpsideDown && m_fUpsideDownDamage > 10.0f)
    {
        m_bUpsideDown = 1;
        m_UpsideDownTimer.Restart();
    }
    if (m_bUpsideDown && m_UpsideDownTimer.GetElapsed() > 0.25)
    {
        // Slow contacts keep the state alive in 0.25 s windows.
        if (m_fUpsideDownDamage == 0.0f)
            m_bUpsideDown = 0;
        m_fUpsideDownDamage = 0.0f;
        m_UpsideDownTimer.Restart();
    }
}

// The timer restarts only on a change between no contact and some contact, not when two wheels
// become one. It therefore measures the time in the air or on the ground, and the queries below
// can call this repeatedly in a frame without disturbing it.
void CEngineDynamic::CountGroundContacts()
{
    int contacts = 0;
    if (m_pPartSet)
    {
        const CDynArray& wheels = m_pPartSet->GetWheels();
        for (int i = 0; i < wheels.GetCount(); ++i)
            if (static_cast<CPartWheel3*>(wheels.GetPtr(i))->IsInContact())
                ++contacts;
        const CDynArray& points = m_pPartSet->GetCollisionPoints();
        for (int i = 0; i < points.GetCount(); ++i)
            if (static_cast<CPartCollisionPoint*>(points.GetPtr(i))->IsInContact())
                ++contacts;
    }
    if ((contacts == 0) != (m_nPrevContacts == 0))
        m_ContactTimer.Restart();
    // A second in the air is a new flight: its crash counts again.
    if (contacts == 0 && m_ContactTimer.GetElapsed() > 1.0)
        m_bCrashRecorded = 0;
    m_nContacts = contacts;
    m_nPrevContacts = contacts;
}

float CEngineDynamic::GetTimeInAir()
{
    CountGroundContacts();
    return m_nContacts > 0 ? 0.0f : static_cast<float>(m_ContactTimer.GetElapsed());
}

float CEngineDynamic::GetTimeOnGround()
{
    CountGroundContacts();
    return m_nContacts > 0 ? static_cast<float>(m_ContactTimer.GetElapsed()) : 0.0f;
}

bool CEngineDynamic::IsOnGround()
{
    CountGroundContacts();
    return m_nContacts > 0;
}

bool CEngineDynamic::IsAtRest()
{
    CountGroundContacts();
    // Ground rest needs contact for more than 0.2 s, so a bounce does not count, and a speed of at
    // most about 0.139, the root of the limit. Being in water counts as rest without either test.
    bool resting = m_nContacts > 0 && m_ContactTimer.GetElapsed() > 0.2 && !m_bRecoveryActive &&
                   Vec3LengthSquared(m_pRigidBody->m_Velocity) <= 0.019290125f;
    return resting || g_bModelInWater || (m_bRecoveryActive && m_bRecoveryInWater);
}

void CEngineDynamic::CheckRestrictions()
{
    const CPropertySet_Config* c = g_pConfigPropertySet;
    if (!g_pScenario)
    {
        // Cleared so that a violation does not outlast its scenario.
        m_bDistanceViolated = 0;
        m_bAltitudeViolated = 0;
        return;
    }
    const TVec3& start = g_pScenario->GetModelStartPosition();
    const TVec3& p = m_pRigidBody->m_Position;
    float dx = p.x - start.x;
    float dy = p.y - start.y;
    // Horizontal distance only: 3 along x and 4 along y give 5, whatever the height. A limit of 0
    // means no limit, as it does for the altitude.
    m_bDistanceViolated = (c && c->m_bRestrictionsDistanceEn && c->m_RestrictionsDistanceVal != 0.0f &&
                           std::sqrt(dx * dx + dy * dy) > c->m_RestrictionsDistanceVal)
                              ? 1
                              : 0;
    // Measured from the start position, not the terrain, and updated even when the altitude limit
    // is off.
    m_fHeightAboveStart = p.z - start.z;
    m_bAltitudeViolated = (c && c->m_bRestrictionsAltitudeEn && c->m_RestrictionsAltitudeVal != 0.0f &&
                           m_fHeightAboveStart > c->m_RestrictionsAltitudeVal)
                              ? 1
                              : 0;
}

void CEngineDynamic::DebugPrint(CStr& out)
{
    m_pRigidBody->DebugPrint(out);
    out.AppendFormat("HAT_CM = %.2fm  HAT = %.2fm  HAT_Grounded = %.2fm\n", static_cast<double>(m_fHAT_CM),
                     static_cast<double>(m_fHeightAboveTerrain), static_cast<double>(m_fHAT_Grounded));
    // The rigid body holds the total mass and the ratio is payload to empty mass, so a total of 3
    // with a ratio of 0.5 splits into 2 empty and 1 payload.
    float m = m_pRigidBody->m_Mass;
    float r = m_fPayloadRatio;
    out.AppendFormat("Mass Empty = %g   Mass Payload = %g\n", static_cast<double>(m / (1.0f + r)),
                     static_cast<double>(m * r / (1.0f + r)));
    out.Append("\n");
    out.AppendFormat("In Water %d   TimeOutOfWater %.2f\n", g_bModelInWater, static_cast<double>(g_fTimeOutOfWater));
    out.AppendFormat("Weight On Wheels = %d     UpsideDown = %d\n", m_nContacts, m_bUpsideDown);
    // GetTimeInAir recounts the contacts, so the count printed just above is the one from before
    // this call.
    out.AppendFormat("Time Not Weight On Wheels %.1f\n", static_cast<double>(GetTimeInAir()));
    out.AppendFormat("DamageSumPercent = %.0f   (Upside down=%.1f)\n", static_cast<double>(m_fDamageTotal),
                     static_cast<double>(m_fUpsideDownDamage));
    out.AppendFormat("AutoReset   DamageSumPercent = %f   (Upside down=%.1f)\n",
                     static_cast<double>(m_fAutoResetDamage), static_cast<double>(m_fUpsideDownDamage));
    out.AppendFormat("AutoResetTM DamageSumPercent = %f\n", static_cast<double>(m_fTimeMachineDamage));
    out.AppendFormat("Retract Position In %d\n", m_bRetractState);
    // A copy, because WrapAnglePi changes its argument and the attitude itself must stay as it is.
    // Beyond a quarter turn either way counts as inverted.
    float roll = m_pRigidBody->m_Attitude.z;
    WrapAnglePi(roll);
    out.AppendFormat("Inverted %d\n", std::fabs(roll) > 1.5707964f ? 1 : 0);
    out.Append("\n");
    out.AppendFormat("Bias Trim    Ail(%.2f)  Elev(%.2f)  Rudd(%.2f)\n", static_cast<double>(GetAileronBias()),
                     static_cast<double>(GetElevatorBias()), static_cast<double>(GetRudderBias()));
}
