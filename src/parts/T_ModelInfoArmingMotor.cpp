// T_ModelInfoArmingMotor.cpp - the motor machine of the arming state machine: electric models,
// whose motors are armed and disarmed rather than started.
//
// The pilot arms by the arm function (switch or starter key) or by holding the sticks in the
// model's arming position for its time; disarms by the arm function, by the disarm position
// or by holding the throttle down on the ground. Return to home and the parachute hold the
// motors disarmed until they are switched off; upside-down landings and water pass through
// the recovery states.
#include <cstdio>

#include "core/EnumText.h"
#include "core/FrameClock.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"

// Advances the hold timers that StepMotorArming reads, by one simulation step per call. Which
// timers may run depends on the stored state: the arming timer only while disarmed, the two
// stopping timers only while armed. A timer falls back to zero on the first step its condition
// fails, so a position has to be held without a break; several short holds do not add up.
void CPartModelInfo::UpdateStickTimers()
{
    const float dt = g_SimStep;
    float* t = m_afArmTimers;
    const float* sticks = GetSticks();
    switch (m_nArmStateMotor)
    {
    case ARMST_MOTOR_DISARMED:
        t[ARM_TIMER_DISARM] = 0.0f;
        t[ARM_TIMER_THR_DOWN] = 0.0f;
        // A stick position of 0 or less means the model has no arming position, so the timer stays
        // at zero.
        t[ARM_TIMER_ARM] = m_nStickPosMotorsOn > 0 && AreSticksInPosition(m_nStickPosMotorsOn, sticks)
                               ? t[ARM_TIMER_ARM] + dt
                               : 0.0f;
        break;
    case ARMST_MOTOR_ARMED:
    {
        t[ARM_TIMER_ARM] = 0.0f;
        t[ARM_TIMER_DISARM] = AreSticksInDisarmPosition() ? t[ARM_TIMER_DISARM] + dt : 0.0f;
        // A time of 0 switches the throttle-down stop off altogether instead of making it
        // immediate.
        const bool thrDownAllowed =
            m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME) != 0.0f;
        // Throttle fully down with the model at the ground.
        t[ARM_TIMER_THR_DOWN] = thrDownAllowed && m_pOwner && m_pOwner->GetLowThrottleNearGroundFactor() >= 1.0f
                                    ? t[ARM_TIMER_THR_DOWN] + dt
                                    : 0.0f;
        break;
    }
    default:
        // Time spent holding the sticks in any other state is discarded, so a hold made while
        // waiting in water or for centred sticks does not count once the model is disarmed again.
        t[0] = t[1] = t[2] = 0.0f;
        break;
    }
}

// The comparison is strict: with a configured time of 0, an idle timer (0 > 0) does not arm, but
// the first step in the arming position does.
bool CPartModelInfo::IsArmStickTimeReached() const
{
    return m_afArmTimers[ARM_TIMER_ARM] > m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_TIME);
}

bool CPartModelInfo::IsDisarmStickTimeReached() const
{
    return m_afArmTimers[ARM_TIMER_DISARM] > m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_TIME);
}

// When the setting is 0 the timer is kept at 0 as well, and the strict comparison then keeps this
// false.
bool CPartModelInfo::IsThrottleDownTimeReached() const
{
    return m_afArmTimers[ARM_TIMER_THR_DOWN] >
           m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME);
}

// False for a model without a disarm position. StepMotorArming relies on that to pass straight
// through the state that waits for the sticks to be released.
bool CPartModelInfo::AreSticksInDisarmPosition() const
{
    return m_nStickPosMotorsOff > 0 && AreSticksInPosition(m_nStickPosMotorsOff, GetSticks());
}

// Runs one step of the motor state machine. The caller passes the edges of the arm function, and
// m_pOwner must be set because it is dereferenced without a test. At most one transition is made
// per call: the new state is collected in s and its own case first runs on the next call.
void CPartModelInfo::StepMotorArming(bool rising, bool falling)
{
    CEngineDynamic& model = *m_pOwner;
    CPartRadio* pRadio = model.m_pRadio;
    const int old = CheckArmState(m_nArmStateMotor, ARMST_MOTOR_COUNT, "Motor");
    int s = old;
    // -1 means no branch chose a hint, and the shown value is then left as it was. This happens on
    // most steps that only change the state.
    int hint = -1;
    bool rthMessage = false;
    bool parachuteMessage = false;
    const bool inWater = g_bModelInWater != 0;
    const bool thrDown = IsThrottleDown();
    // 1 in the table: the hint, or "in progress" once the arm timer runs.
    const int hintArming =
        m_afArmTimers[ARM_TIMER_ARM] == 0.0f ? SSCII_SHOW_ARM_COLOR_HINT : SSCII_SHOW_ARM_COLOR_IN_PROGRESS;

    // ArmDisarm runs while m_nArmStateMotor still holds the old state. The new one is stored at
    // the end of the method, which overwrites whatever the member holds by then.
    auto arm = [&]() {
        AddArmTrace(100, "<< START_ENGINES >>");
        ArmDisarm(0);
        s = ARMST_MOTOR_ARMED;
    };
    auto releaseFour = [&]() {
        ReleaseArmMessage(AMSG_DISARMED);
        ReleaseArmMessage(AMSG_MOVE_STICKS);
        ReleaseArmMessage(AMSG_CENTER_STICKS);
        ReleaseArmMessage(AMSG_COUNTDOWN);
    };
    auto showDisarmed = [&]() {
        ShowArmMessage(AMSG_DISARMED);
        ShowArmMessage(AMSG_MOVE_STICKS);
        ReleaseArmMessage(AMSG_CENTER_STICKS);
        ReleaseArmMessage(AMSG_COUNTDOWN);
    };
    auto countdown = [&](float setting, float timer) {
        ReleaseArmMessage(AMSG_DISARMED);
        ReleaseArmMessage(AMSG_MOVE_STICKS);
        ReleaseArmMessage(AMSG_CENTER_STICKS);
        // The countdown says what stops it: a pilot who only reads "Motor cut" waits for it.
        CStr text;
        // Adding 1 before truncating makes the display count whole seconds down to 1. With a
        // setting of 2.0, a timer of 0.5 gives 2.5 and shows 2, and a timer of 1.5 gives 1.5 and
        // shows 1.
        text.Format(TranslatedFormat("IDS_FDBK_MOTOR_CUT_COUNTDOWN"), static_cast<int>(setting - timer + 1.0f));
        SetCountdown(text);
    };
    // Leaves s alone: the upside-down state is kept until m_bUpsideDown clears, so this is called
    // again on each step while the throttle stays down.
    auto recovery = [&](const char* reason, int place) {
        AddArmTrace(place, reason);
        AddArmTrace(place, "<< TURN_UPRIGHT >>");
        model.StartUprightRecovery();
        releaseFour();
        hint = SSCII_HIDE;
    };

    // Water and upside-down are tested ahead of the switch, so they interrupt every state,
    // including armed, return to home and parachute. Each test leaves out its own pair of states;
    // otherwise the machine would be thrown back to the first of the pair on every step and the
    // recovery could not progress.
    if (s != ARMST_MOTOR_DISARMED_IN_WATER && s != ARMST_MOTOR_DISARMED_ESCAPING_FROM_WATER && inWater)
    {
        AddArmTrace(101, "In Water");
        s = ARMST_MOTOR_DISARMED_IN_WATER;
    }
    // In water takes precedence: a model floating upside down stays with the water states.
    else if (s != ARMST_MOTOR_DISARMED_UPSIDE_DOWN && s != ARMST_MOTOR_DISARMED_TURNING_UPRIGHT && model.m_bUpsideDown &&
             !inWater)
    {
        AddArmTrace(102, "Model is Upside Down");
        s = ARMST_MOTOR_DISARMED_UPSIDE_DOWN;
    }
    else
        switch (s)
        {
        case ARMST_MOTOR_DISARMED_AFTER_RESET:
            releaseFour();
            s = ARMST_MOTOR_DISARMED;
            break;
        case ARMST_MOTOR_DISARMED_UPSIDE_DOWN:
            // The flag is tested before the commands, so a model that has been righted moves on
            // without the pilot doing anything.
            if (!model.m_bUpsideDown)
            {
                AddArmTrace(120, "Turning Upright initiated");
                s = ARMST_MOTOR_DISARMED_TURNING_UPRIGHT;
            }
            else if (rising)
                recovery("ArmFunc Going Up", 121);
            else if (thrDown)
                recovery("Throttle down", 122);
            else
            {
                AddArmTrace(123, "Waiting THR Down");
                releaseFour();
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_MOTOR_DISARMED_TURNING_UPRIGHT:
            AddArmTrace(130, "Turning Upright");
            // Once the recovery ends the model counts as disarmed. If it is still upside down, the
            // test above the switch sends it back on the next step.
            if (model.m_bRecoveryActive)
            {
                releaseFour();
                hint = SSCII_HIDE;
            }
            else
                s = ARMST_MOTOR_DISARMED;
            break;
        case ARMST_MOTOR_DISARMED_IN_WATER:
            // Leaving this state takes a command, low throttle or a rising arm function. Merely
            // being out of the water does not end it.
            if (thrDown || rising)
            {
                AddArmTrace(140, thrDown ? "Throttle is Down" : "ArmFunc Going Up");
                AddArmTrace(140, "<< TURN_UPRIGHT_FROM_WATER >>");
                model.StartUprightRecovery();
                s = ARMST_MOTOR_DISARMED_ESCAPING_FROM_WATER;
            }
            else
            {
                AddArmTrace(141, "Waiting THR Down");
                showDisarmed();
                hint = hintArming;
            }
            break;
        case ARMST_MOTOR_DISARMED_ESCAPING_FROM_WATER:
            if (model.m_bRecoveryInWater)
            {
                AddArmTrace(150, "TurnUpright_Continuing");
                // Restarting on each step makes the recovery time count from the last step on
                // which both flags were set.
                if (model.m_bRecoveryActive)
                    model.m_RecoveryTimer.Restart();
            }
            if (!inWater)
            {
                AddArmTrace(151, "Exited water");
                // Arms directly, without a new arm command and without the centred-sticks state. A
                // model that comes out upside down does not get here, because the test above the
                // switch catches it first.
                arm();
            }
            else
            {
                AddArmTrace(152, "Still In-Water");
                showDisarmed();
                hint = hintArming;
            }
            break;
        case ARMST_MOTOR_DISARMED_RTH_ON:
            // A missing radio counts as return to home being off. Edges of the arm function are
            // not looked at in this state, so a rising edge that comes during it has no effect
            // here.
            if (!(pRadio && pRadio->GetOut(RCH_RTH) > 0.5f))
            {
                AddArmTrace(160, "RTH went OFF");
                s = ARMST_MOTOR_DISARMED;
            }
            else
            {
                AddArmTrace(161, "RTH still ON");
                ShowArmMessage(AMSG_RTH);
                releaseFour();
                rthMessage = true;
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_MOTOR_DISARMED_PARACHUTE_ON:
            // The hold needs a parachute, a radio and an output above 0.5; losing any one of them
            // releases it.
            if (!(model.GetParachute() && pRadio && pRadio->GetOut(RCH_FTS) > 0.5f))
            {
                AddArmTrace(170, "Parachute is OFF");
                s = ARMST_MOTOR_DISARMED;
            }
            else
            {
                AddArmTrace(171, "Parachute is ON");
                ShowArmMessage(AMSG_PARACHUTE);
                releaseFour();
                parachuteMessage = true;
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_MOTOR_DISARMED:
            // The order matters: the lesson lock beats both ways of arming, and the arm function
            // is taken before the in-flight check, which therefore limits only arming by sticks.
            if (m_bLesson_Disables_ArmStart)
            {
                AddArmTrace(180, "Lesson inhibits Arming");
                releaseFour();
                hint = SSCII_HIDE;
            }
            else if (rising)
            {
                AddArmTrace(181, "Arm Control Rising");
                s = ARMST_MOTOR_ARMED_STICKS_ARMING;
            }
            else if (!IsArmStickTimeReached())
            {
                AddArmTrace(182, "Waiting Arming Command");
                showDisarmed();
                hint = hintArming;
            }
            else if (!m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT) &&
                     IsInFlight())
            {
                // A model that may not be armed in flight waits until it stands still on the
                // ground, however long the sticks are held.
                AddArmTrace(183, "Arm NOT allowed in-flight -and- is in-flight");
                showDisarmed();
                hint = hintArming;
            }
            else
            {
                AddArmTrace(184, "StickCommand Arming");
                AddArmTrace(184, "<< TRIGGER ARM >>");
                // The state stays disarmed here. The stick command is handed over to the arm
                // function, and the machine moves on only through the rising branch above, so both
                // ways of arming share one path.
                SyncArmFuncAsArmed();
                m_eBoolChange_ArmFunc = BOOL_STAYS_LO;
                releaseFour();
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_MOTOR_ARMED_STICKS_ARMING:
            // Nothing in this case cancels the arming: a falling arm function is not examined, and
            // the state waits until the sticks are centred or water or an upside-down model
            // interrupts it.
            if (m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON__WAIT_FSTICKS_CENTER) &&
                !AreSticksCentredExceptThrottle())
            {
                AddArmTrace(190, "Waiting Center Sticks");
                ReleaseArmMessage(AMSG_DISARMED);
                ReleaseArmMessage(AMSG_MOVE_STICKS);
                ShowArmMessage(AMSG_CENTER_STICKS);
                SetCountdown("");
                hint = SSCII_HIDE;
            }
            else
            {
                AddArmTrace(191, m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON__WAIT_FSTICKS_CENTER)
                                     ? "Sticks Centered"
                                     : "Model does not require Center Sticks");
                arm();
            }
            break;
        case ARMST_MOTOR_ARMED:
        {
            const float thrTime =
                m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME);
            // The lesson lock and the in-flight block come before every way of disarming. A
            // falling edge that arrives while either holds is not remembered here.
            if (m_bLesson_Disables_DisarmStop)
            {
                AddArmTrace(200, "Lesson inhibits Disarming");
                releaseFour();
                hint = SSCII_HIDE;
            }
            else if (IsDisarmBlockedInFlight())
            {
                AddArmTrace(201, "Disarm NOT allowed in-flight -and- is in-flight");
                releaseFour();
                hint = SSCII_HIDE;
            }
            else if (falling)
            {
                AddArmTrace(202, "ArmFunc Going DOWN");
                s = ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED;
            }
            else if (IsDisarmStickTimeReached() || IsThrottleDownTimeReached())
            {
                AddArmTrace(203, IsDisarmStickTimeReached() ? "StickCommand Disarm" : "SC-ThrottleDown Disarm");
                // The board says why the motors stopped.
                if (IsDisarmStickTimeReached())
                    m_DisarmReason.Format(TranslatedFormat("IDS_FDBK_DISARMED_BY_STICKS"),
                                          g_pEnumStartPosition ? g_pEnumStartPosition->GetLongText(m_nStickPosMotorsOff) : "",
                                          static_cast<double>(m_Set.GetFloat(
                                              CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_TIME)));
                else
                    m_DisarmReason.Format(TranslatedFormat("IDS_FDBK_DISARMED_THROTTLE_LOW"),
                                          static_cast<double>(thrTime));
                AddArmTrace(203, "<< TRIGGER DISARM >>");
                // As with arming by sticks, the state is not changed here; it leaves armed through
                // the falling branch.
                SyncArmFuncAsDisarmed();
                m_eBoolChange_ArmFunc = BOOL_STAYS_HI;
                releaseFour();
                hint = SSCII_HIDE;
            }
            else if (AreSticksInDisarmPosition())
            {
                // When both timers run, the stick countdown is the one displayed, even if the
                // throttle time will run out first.
                AddArmTrace(204, "Sticks in Disarming position");
                countdown(m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_TIME),
                          m_afArmTimers[ARM_TIMER_DISARM]);
                hint = SSCII_HIDE;
            }
            else if (IsThrottleDownTimerRunning())
            {
                AddArmTrace(205, "Sticks in ThottleDown NoDescent position");
                countdown(thrTime, m_afArmTimers[ARM_TIMER_THR_DOWN]);
                hint = SSCII_HIDE;
            }
            else
            {
                AddArmTrace(206, "No change");
                releaseFour();
                hint = SSCII_HIDE;
            }
            break;
        }
        case ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED:
            // Without this wait, a model that uses the same stick position for arming and
            // disarming would start its arming timer at once while the pilot still holds the
            // sticks.
            if (!AreSticksInDisarmPosition())
            {
                AddArmTrace(210, "Sticks Centered");
                s = ARMST_MOTOR_DISARMED;
            }
            else
            {
                AddArmTrace(211, "Sticks in Disarming position, waiting release");
                releaseFour();
                hint = SSCII_HIDE;
            }
            break;
        default:  // ARMST_MOTOR_NULL: nothing to do until a command sets a state
            break;
        }
    // The return to home and parachute messages are dropped on any step that did not ask for them,
    // so no other state has to clear them when one of those holds ends or is interrupted.
    if (!rthMessage)
        ReleaseArmMessage(AMSG_RTH);
    if (!parachuteMessage)
        ReleaseArmMessage(AMSG_PARACHUTE);
    if (hint >= 0)
        m_eShowStickCommandInInstrument = hint;
    m_nArmStateMotor = s;
    // Called on every step, also when the old and new states are the same.
    LogArmTransition(ArmStateMotorName(old), ArmStateMotorName(s));
}
