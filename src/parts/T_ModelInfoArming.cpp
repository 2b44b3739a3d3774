// T_ModelInfoArming.cpp - the arming state machine of the model-information part: the members
// and commands both machines share, and the engine machine.
//
// A model whose first power plant must be started (a glow or jet engine) runs the engine
// machine below: the pilot starts the engine with the arm function (a switch or the starter
// key) or by throttle down, then up, at rest; upside-down landings and water stop it and the
// upright recovery brings it back. Electric models run the motor machine of
// T_ModelInfoArmingMotor.cpp. Every step collects its reasons in a trace that is logged with
// the transition; every blocked action is explained on the message board.
#include <cfloat>
#include <cstring>

#include "core/Config.h"
#include "core/EnumText.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_UserCommands.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"

namespace
{
// The comparison is strict, so exactly 0.5 counts as off. Both sync methods, the toggle and
// StepArming share this threshold, which keeps them agreed on whether a flip is needed.
const float ARM_ON = 0.5f;           // OUT stage value above which the arm function is on
// Down() compares with this value and Up() with its negation, so both ends of a stick move
// together when it is changed. Between 0.2 and 0.8 on either side a stick is neither centred nor
// at an end.
const float STICK_DOWN = -0.8f;      // a stick at its end: below -0.8 or above 0.8
const float STICK_CENTRE = 0.2f;     // a stick centred: strictly within +-0.2
// Kept squared because IsInFlight compares it with a squared speed, which saves the root: 0.5 km/h
// is 0.13889 m/s, and its square is 0.01929.
const float REST_SPEED2 = 0.019290125f;  // (0.5 km/h)^2 in m^2/s^2
const int HISTORY_LINES = 10;

struct TArmMessage
{
    const char* key;
    // Passed to the message board as the delay of the message. ShowArmMessage replaces it by 0
    // when a self-disarm has a reason to tell.
    float mode;
    TColorRGBA8 colour;
};

// The messages by handle index. The countdown's text is built by the motor machine.
const TArmMessage s_Messages[CPartModelInfo::AMSG_PARACHUTE + 1] = {
    {"IDS_FDBK_ENGINE_IS_STOPPED", 3.0f, {200, 140, 50, 255}},
    {"IDS_FDBK_THROTTLE_BACK_TO_START_ENGINE", 3.0f, {0, 175, 240, 255}},
    {"IDS_FDBK_PUSH_THROTTLE_TO_START_ENGINE", 3.0f, {0, 175, 240, 255}},
    {"IDS_FDBK_DISARMED", 2.0f, {200, 140, 50, 255}},
    {"IDS_FDBK_MOVE_STICKS_TO_ARMING_POSITION", 3.0f, {0, 175, 240, 255}},
    {"IDS_FDBK_CENTER_STICKS", 3.0f, {0, 175, 240, 255}},
    {"IDS_FDBK_MOTOR_CUT", 0.0f, {200, 140, 50, 255}},
    {"IDS_FDBK_PLS_TURN_RTH_OFF", 0.0f, {0, 175, 240, 255}},
    {"IDS_FDBK_PLS_TURN_PARACHUTE_OFF", 0.0f, {0, 175, 240, 255}},
};

// Indexed directly by the engine state, so the order must follow the ARMST_ENG_ enumeration. A
// state added there needs its name at the same place here, or the log names the wrong state.
const char* const s_EngineNames[ARMST_ENG_COUNT] = {
    "ARMST_ENG_NULL",
    "ARMST_ENG_RUNNING",
    "ARMST_ENG_STOPPED",
    "ARMST_ENG_STOPPED_THROTTLE_DOWN",
    "ARMST_ENG_STOPPED_UPSIDE_DOWN",
    "ARMST_ENG_STOPPED_TURNING_UPRIGHT",
    "ARMST_ENG_STOPPED_IN_WATER",
    "ARMST_ENG_STOPPED_ESCAPING_FROM_WATER",
};

// Indexed by the motor state in the same way; the order must follow the ARMST_MOTOR_ enumeration.
const char* const s_MotorNames[ARMST_MOTOR_COUNT] = {
    "ARMST_MOTOR_NULL",
    "ARMST_MOTOR_DISARMED_AFTER_RESET",
    "ARMST_MOTOR_DISARMED_UPSIDE_DOWN",
    "ARMST_MOTOR_DISARMED_TURNING_UPRIGHT",
    "ARMST_MOTOR_DISARMED_IN_WATER",
    "ARMST_MOTOR_DISARMED_ESCAPING_FROM_WATER",
    "ARMST_MOTOR_DISARMED_RTH_ON",
    "ARMST_MOTOR_DISARMED_PARACHUTE_ON",
    "ARMST_MOTOR_DISARMED",
    "ARMST_MOTOR_ARMED_STICKS_ARMING",
    "ARMST_MOTOR_ARMED",
    "ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED",
};

const char* Text(const char* key)
{
    return ArmMessageText(key);
}

// The key text bound to a command, "" when none.
const char* BoundKey(int command)
{
    // A missing key list and a command without a key both end as "", so callers can test the first
    // character and pass the result to a %s without a null check.
    const char* key = J2_GetKeyDefList(g_pConfig) ? J2_GetKeyDefList(g_pConfig)->GetKeyText(command) : "";
    return key ? key : "";
}

// The keyboard moves the throttle: the prompts name keys instead of stick positions.
bool FlyingFromKeys()
{
    return g_pFunctionControlMapManager && g_pFunctionControlMapManager->IsThrottleOnKeys();
}

bool Down(float v) { return v < STICK_DOWN; }
bool Up(float v) { return v > -STICK_DOWN; }
bool Centred(float v) { return v > -STICK_CENTRE && v < STICK_CENTRE; }
}  // namespace

// An empty translation counts as missing too. In the fallback the caller's own pointer comes back,
// so the result lives no longer than the key it was given.
const char* ArmMessageText(const char* key)
{
    const char* text = g_pTranslator ? g_pTranslator->GetText(key, true) : nullptr;
    return text && text[0] ? text : key;
}

const char* ArmStateCommonName(int state)
{
    switch (state)
    {
    case ARMST_COMMON_NULL: return "ARMST_COMMON_NULL";
    case ARMST_COMMON_ARMED_RUNNING: return "ARMST_COMMON_ARMED_RUNNING";
    case ARMST_COMMON_DISARMED_STOPPED: return "ARMST_COMMON_DISARMED_STOPPED";
    default: return "???";
    }
}

const char* ArmStateEngineName(int state)
{
    // Checks both ends of the range before indexing, so a damaged or foreign state still gives a
    // printable name.
    return state >= 0 && state < ARMST_ENG_COUNT ? s_EngineNames[state] : "???";
}

const char* ArmStateMotorName(int state)
{
    return state >= 0 && state < ARMST_MOTOR_COUNT ? s_MotorNames[state] : "???";
}

const char* ArmHintName(int hint)
{
    switch (hint)
    {
    case SSCII_HIDE: return "SSCII_HIDE                      ";
    case SSCII_SHOW_ARM_COLOR_HINT: return "SSCII_SHOW_ARM_COLOR_HINT       ";
    case SSCII_SHOW_ARM_COLOR_IN_PROGRESS: return "SSCII_SHOW_ARM_COLOR_IN_PROGRESS";
    default: return "???";
    }
}

bool AreSticksInPosition(int code, const float* s)
{
    if (!s)
        return false;
    const float ail = s[RCH_AIL], elv = s[RCH_ELV], thr = s[RCH_THR], rud = s[RCH_RUD];
    switch (code)
    {
    case STP_THR_DOWN: return Down(thr);
    case STP_THR_UP_RUD_LEFT: return Up(thr) && Down(rud);
    case STP_THR_DOWN_RUD_LEFT: return Down(thr) && Down(rud);
    case STP_THR_DOWN_RUD_RIGHT: return Down(thr) && Up(rud);
    case STP_THR_DOWN_AIL_LEFT: return Down(thr) && Down(ail);
    case STP_THR_DOWN_AIL_RIGHT: return Down(thr) && Up(ail);
    // Throttle and elevator must be down, while rudder and aileron may each stand at either end,
    // so the inward and outward stick corners both qualify.
    case STP_BOTH_DOWN_BOTH_ANY_END:
        return Down(thr) && Down(elv) && (Down(rud) || Up(rud)) && (Down(ail) || Up(ail));
    case STP_THR_DOWN_RUD_LEFT_ELV_DOWN_AIL_RIGHT: return Down(thr) && Down(rud) && Down(elv) && Up(ail);
    // The throttle is left out because it does not rest in the middle while the pilot waits to
    // arm; AreSticksCentredExceptThrottle relies on this.
    case STP_CENTERED_AIL_ELEV_RUD: return Centred(ail) && Centred(elv) && Centred(rud);
    default: return false;
    }
}

// ---- Shared members and commands ----

void CPartModelInfo::AddArmTrace(int place, const char* reason)
{
    // Builds text such as "0 DIS_ByLes; 0 HI->LO". Place 0 marks shared code and commands; in the
    // engine machine 1 and 2 are the checks ahead of the switch, and the tens digit tells the
    // state, 1x for running up to 7x for escaping from water. LogArmTransition or
    // FlushCommandTrace must empty the trace, or the reasons of one step run into the next.
    m_ArmTrace.AppendFormat("%s%d %s", m_ArmTrace.IsEmpty() ? "" : "; ", place, reason ? reason : "");
}

// Returns a pointer into the radio's own stage array, not a copy, so it shows new values after the
// radio runs again and must not be kept beyond the radio's life.
const float* CPartModelInfo::GetSticks() const
{
    CPartRadio* pRadio = m_pOwner ? m_pOwner->m_pRadio : nullptr;
    return pRadio ? pRadio->m_aafStages[RST_RECORD_REPLAY] : nullptr;
}

bool CPartModelInfo::IsThrottleDown() const
{
    const float* s = GetSticks();
    // Without a radio this is false, so the engine machine then takes the throttle as not down.
    return s && s[RCH_THR] < STICK_DOWN;
}

bool CPartModelInfo::AreSticksCentredExceptThrottle() const
{
    return AreSticksInPosition(STP_CENTERED_AIL_ELEV_RUD, GetSticks());
}

bool CPartModelInfo::IsInFlight()
{
    if (!m_pOwner)
        return false;
    // A running upright recovery lifts the model off the ground, so it must not count as flight by
    // itself. The speed test below still applies during a recovery.
    bool airborne = m_pOwner->GetTimeOnGround() < 1.0f && !m_pOwner->m_bRecoveryActive;
    // Speed counts even on the ground: a model that has stood on its wheels for 3 s but rolls at
    // 0.2 m/s has a squared speed of 0.04, above 0.0193, and is taken as in flight.
    return airborne || Vec3LengthSquared(m_pOwner->GetRigidBody()->m_Velocity) > REST_SPEED2;
}

bool CPartModelInfo::IsDisarmBlockedInFlight()
{
    // The engine machine does not ask this: a falling arm function stops a running engine in
    // flight as well, whatever the row says.
    return !m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT) && IsInFlight();
}

// Can be called on every step: while the handle is set the call returns at once, so the text stays
// as it was first built. To show a changed text, release the message first. The index must be at
// most AMSG_PARACHUTE, because the message table ends there although the handle array is longer.
void CPartModelInfo::ShowArmMessage(int which)
{
    // A reference, so the handle the board returns is stored in the part. Without a board it stays
    // -1 and a later call tries again.
    int& handle = m_anArmMessages[which];
    if (handle >= 0 || !g_pMessageBoard)
        return;
    const TArmMessage& m = s_Messages[which];
    CStr text;
    BuildArmMessageText(which, &text);
    // A self-disarm's reason shows at once; the plain prompts wait their delay.
    const float delay = which == AMSG_DISARMED && !m_DisarmReason.IsEmpty() ? 0.0f : m.mode;
    handle = g_pMessageBoard->AddOrUpdate(delay, m.colour, text.c_str(), FLT_MAX);
}

// Each case either writes a special text and returns, or breaks out to the plain translated text
// of the table at the end. A prompt therefore still has words when no key is bound or no stick
// position is set.
void CPartModelInfo::BuildArmMessageText(int which, CStr* pText) const
{
    const char* starter = BoundKey(UC_MODEL_START_STOP_ENGINES);
    // Both conditions are needed: keyboard throttle alone is not enough, since the key prompts
    // would have an empty name to show if the starter command had no key.
    const bool keys = FlyingFromKeys() && *starter;
    switch (which)
    {
    case AMSG_PUSH_THROTTLE:
        if (keys)
        {
            pText->Format(TranslatedFormat("IDS_FDBK_PRESS_KEY_OR_THROTTLE_UP_TO_START_ENGINE"), starter,
                          BoundKey(UC_KEYAXIS_3_INC));
            return;
        }
        break;
    case AMSG_THROTTLE_BACK:
        if (keys)
        {
            pText->Format(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_START_ENGINE"), starter);
            return;
        }
        break;
    case AMSG_MOVE_STICKS:
    {
        const float time = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_TIME);
        // A transmitter gets the hold time and the stick position, provided the model defines one.
        if (!keys && m_nStickPosMotorsOn > STP_UNDEFINED && g_pEnumStartPosition)
        {
            pText->Format(TranslatedFormat("IDS_FDBK_HOLD_STICKS_TO_ARM"), static_cast<double>(time),
                          g_pEnumStartPosition->GetLongText(m_nStickPosMotorsOn));
            return;
        }
        // Tests the bound key alone, not the keyboard throttle, so a transmitter pilot whose model
        // has no arming position is also told which key arms.
        if (*starter)
        {
            pText->Format(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_ARM"), starter);
            return;
        }
        break;
    }
    case AMSG_DISARMED:
        // The reason is filled in when the model disarmed itself. After a disarm by the pilot it
        // is empty and the plain "disarmed" text is used.
        if (!m_DisarmReason.IsEmpty())
        {
            pText->Assign(m_DisarmReason);
            return;
        }
        break;
    default: break;
    }
    pText->Assign(Text(s_Messages[which].key));
}

// Harmless when the message is not shown. The handle is forgotten even without a board, so that
// ShowArmMessage can make a new message later instead of returning early.
void CPartModelInfo::ReleaseArmMessage(int which, bool immediately)
{
    int& handle = m_anArmMessages[which];
    if (handle >= 0 && g_pMessageBoard)
        g_pMessageBoard->Release(handle, immediately);
    handle = -1;
}

// The countdown text changes while it is on the board, which ShowArmMessage cannot do because it
// leaves a shown message alone. This therefore updates the existing handle, with the delay and
// colour of its table entry.
void CPartModelInfo::SetCountdown(const char* text)
{
    if (!g_pMessageBoard)
        return;
    const TArmMessage& m = s_Messages[AMSG_COUNTDOWN];
    g_pMessageBoard->Update(m_anArmMessages[AMSG_COUNTDOWN], m.mode, m.colour, text, FLT_MAX);
}

void CPartModelInfo::ReleaseArmMessages()
{
    // Runs over the full handle array, including the three of the part's other messages. That is
    // possible because releasing uses only the handle and does not read the shorter message table.
    for (int i = 0; i < AMSG_COUNT; ++i)
        ReleaseArmMessage(i, true);
}

// The radio offers a flip, not a set, so the present value must be known first: flipping a
// function that is already on would turn it off. The result is that the OUT stage agrees with the
// state the machine has chosen.
void CPartModelInfo::SyncArmFuncAsArmed()
{
    CPartRadio* pRadio = m_pOwner ? m_pOwner->m_pRadio : nullptr;
    if (!pRadio)
        return;
    // Brings the OUT stage up to date before it is tested; a stale value could cause a flip in the
    // wrong direction.
    pRadio->Run();
    if (pRadio->GetOut(RCH_ARM) > ARM_ON)
        return;
    // The key flip reaches the OUT stage only when the radio runs again.
    pRadio->ToggleKeyChannel(RCH_ARM);
    pRadio->Run();
    AddArmTrace(0, "LO->HI");
}

void CPartModelInfo::SyncArmFuncAsDisarmed()
{
    CPartRadio* pRadio = m_pOwner ? m_pOwner->m_pRadio : nullptr;
    if (!pRadio)
        return;
    pRadio->Run();
    // The exact complement of the test in SyncArmFuncAsArmed: a value of 0.5 is already off here
    // and needs no flip.
    if (pRadio->GetOut(RCH_ARM) <= ARM_ON)
        return;
    pRadio->ToggleKeyChannel(RCH_ARM);
    pRadio->Run();
    AddArmTrace(0, "HI->LO");
}

// The common way down for commands, lessons, resets, return to home and the parachute. It
// overwrites both machine states, so a caller that wants a more specific state has to set it
// afterwards.
void CPartModelInfo::StopByCommand()
{
    if (m_pOwner)
        m_pOwner->StartStopEngines(false);
    // One machine gets its stopped state and the other NULL, so a model has a meaningful state in
    // just one of them.
    if (HasFuelEngines())
    {
        m_nArmStateEngine = ARMST_ENG_STOPPED;
        m_nArmStateMotor = ARMST_MOTOR_NULL;
    }
    else
    {
        m_nArmStateEngine = ARMST_ENG_NULL;
        m_nArmStateMotor = ARMST_MOTOR_DISARMED;
    }
    SyncArmFuncAsDisarmed();
    // Tells StepArming that the low level is already known. Without it the next step would compare
    // with the old high level and report a falling edge for a stop that has already been carried
    // out.
    m_eBoolChange_ArmFunc = BOOL_STAYS_LO;
}

// Arming needs a model, but disarming works without one and then just sets the states. The lesson
// inhibit flags are not looked at here; they are tested in the state machine, so direct commands
// pass them by.
void CPartModelInfo::ArmDisarm(int a)
{
    if (a == 1)
    {
        StopByCommand();
        return;
    }
    if (a != 0 || !m_pOwner)
        return;
    // The reason belongs to the previous disarm; if it were kept, the next disarm message would
    // show it at once instead of the plain text.
    m_DisarmReason.Empty();
    m_pOwner->Repair();
    // An engine is started here by a call. For an electric model setting the armed state is enough
    // at this point, and no start call is made.
    if (HasFuelEngines())
    {
        m_pOwner->StartStopEngines(true);
        m_nArmStateEngine = ARMST_ENG_RUNNING;
        m_nArmStateMotor = ARMST_MOTOR_NULL;
    }
    else
    {
        m_nArmStateEngine = ARMST_ENG_NULL;
        m_nArmStateMotor = ARMST_MOTOR_ARMED;
    }
    // Remembers the heading at the moment of arming, taken from the first component of the
    // attitude.
    if (GetRigidBody())
        m_fHeadingAtArming = GetRigidBody()->m_Attitude.x;
    SyncArmFuncAsArmed();
    // The counterpart of the low level set by StopByCommand: the next step finds the function on
    // and the last level high, so it sees no rising edge and does not arm a second time.
    m_eBoolChange_ArmFunc = BOOL_STAYS_HI;
}

// Changes the radio input only. The machine states and the stored level stay untouched, so the
// next StepArming sees a real edge and decides by its own rules whether the model may start or
// stop.
void CPartModelInfo::ToggleArmByUserCommand()
{
    CPartRadio* pRadio = m_pOwner ? m_pOwner->m_pRadio : nullptr;
    if (!pRadio)
        return;
    AddArmTrace(0, "TOGGLE_by_UC");
    // Must come before the flip, since the direction is worked out from the old OUT value.
    AddArmTrace(0, pRadio->GetOut(RCH_ARM) > ARM_ON ? "HI->LO" : "LO->HI");
    pRadio->ToggleKeyChannel(RCH_ARM);
    pRadio->Run();
}

// A command from outside has no machine step after it to log and empty its trace.
static void FlushCommandTrace(CStr& trace)
{
    LogMsg(__LINE__, __FILE__, LOGF_DEBUG, "ARM", "%s", trace.c_str());
    trace.Empty();
}

// Goes straight to ArmDisarm, so a lesson can start the model even while it keeps the pilot from
// doing so.
void CPartModelInfo::ArmByLesson()
{
    AddArmTrace(0, "ARM_ByLes");
    ArmDisarm(0);
    FlushCommandTrace(m_ArmTrace);
}

void CPartModelInfo::DisarmByLesson()
{
    AddArmTrace(0, "DIS_ByLes");
    StopByCommand();
    FlushCommandTrace(m_ArmTrace);
}

// Does the same as DisarmByLesson; the separate trace text lets the log tell the end of a lesson
// from a stop during it.
void CPartModelInfo::DisarmByLessonCleanUp()
{
    AddArmTrace(0, "DIS_ByLesCleanUp");
    StopByCommand();
    FlushCommandTrace(m_ArmTrace);
}

void CPartModelInfo::SetDisarmedByRTH()
{
    AddArmTrace(0, "Set_DISARMED_ByRTH");
    StopByCommand();
    // Has to follow StopByCommand, which would otherwise overwrite it with the plain disarmed
    // state. The same order applies to the parachute below.
    m_nArmStateMotor = ARMST_MOTOR_DISARMED_RTH_ON;
    FlushCommandTrace(m_ArmTrace);
}

void CPartModelInfo::SetDisarmedByParachute()
{
    AddArmTrace(0, "Set_DISARMED_ByParachute");
    StopByCommand();
    m_nArmStateMotor = ARMST_MOTOR_DISARMED_PARACHUTE_ON;
    FlushCommandTrace(m_ArmTrace);
}

// Ends in the plain stopped or disarmed state that StopByCommand sets. The reason and the messages
// are cleared too, so nothing from the previous flight stays on the board.
void CPartModelInfo::SetDisarmedByReset()
{
    AddArmTrace(0, "Set_DISARMED_ByReset");
    m_DisarmReason.Empty();
    StopByCommand();
    ReleaseArmMessages();
    FlushCommandTrace(m_ArmTrace);
}

// The stored numbers only decide between running and stopped; ArmDisarm and StopByCommand then
// write the final states. A motor state of 9 (sticks arming) comes back as 10 (armed), and an
// engine state of 6 (in water) comes back as 2 (stopped), after which the next step finds the
// water again by itself. If both are NULL, no command runs and both stay NULL.
void CPartModelInfo::RestoreArmStates(int e, int m)
{
    AddArmTrace(0, "TimeMachine");
    m_nArmStateEngine = e;
    m_nArmStateMotor = m;
    ReleaseArmMessages();
    if (e == ARMST_ENG_RUNNING)
        ArmDisarm(0);
    else if (e >= ARMST_ENG_STOPPED && e <= ARMST_ENG_STOPPED_ESCAPING_FROM_WATER)
        StopByCommand();
    // Tests the argument and not the member, because the engine branch above may already have
    // rewritten the member.
    if (m == ARMST_MOTOR_ARMED_STICKS_ARMING || m == ARMST_MOTOR_ARMED)
        ArmDisarm(0);
    else if ((m >= ARMST_MOTOR_DISARMED_AFTER_RESET && m <= ARMST_MOTOR_DISARMED) ||
             m == ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED)
        StopByCommand();
    FlushCommandTrace(m_ArmTrace);
}

void CPartModelInfo::RestoreArmStatesFromReplay(int e, int m)
{
    AddArmTrace(0, "RecPlay");
    // RestoreArmStates adds its own entry and empties the trace, so a replay is logged as "0
    // RecPlay; 0 TimeMachine" followed by any flip of the arm function.
    RestoreArmStates(e, m);
}

// Returning 0 works for both machines because NULL is 0 in each. The logged flag is shared between
// them, so after the first bad state a second one is replaced silently, which keeps a per-frame
// check from flooding the log.
int CPartModelInfo::CheckArmState(int state, int count, const char* machine)
{
    if (state >= 0 && state < count)
        return state;
    if (!m_bBadArmStateLogged)
    {
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "ARM", "%s arm state %d is not a state of the machine: taken as NULL",
               machine, state);
        m_bBadArmStateLogged = true;
    }
    return 0;
}

// Steps without a change go to the history too, marked "(=)", but only real changes are written to
// the log. The trace is emptied last, after its text is in the line, so the next step starts with
// a fresh one.
void CPartModelInfo::LogArmTransition(const char* oldName, const char* newName)
{
    CStr line;
    if (std::strcmp(oldName, newName) == 0)
        line.Format("%s -> (=)  %s", oldName, m_ArmTrace.c_str());
    else
    {
        line.Format("%s -> %s  %s", oldName, newName, m_ArmTrace.c_str());
        LogMsg(__LINE__, __FILE__, LOGF_DEBUG, "ARM", "%s", line.c_str());
    }
    m_ArmHistory.AddMessageLine(line, HISTORY_LINES);
    m_ArmTrace.Empty();
}

// Turns the level of the arm function into an edge, then runs the machine that fits the power
// plant. The controller reset at the end applies to any motor state other than armed, so it also
// covers the time in which the sticks are being held to arm.
void CPartModelInfo::StepArming()
{
    // A model without a power plant (a glider) has nothing to arm.
    if (!m_pOwner || m_pOwner->m_nPowerPlants == 0)
        return;
    CPartRadio* pRadio = m_pOwner->m_pRadio;
    bool on = pRadio && pRadio->GetOut(RCH_ARM) > ARM_ON;
    // Bit 0 of the stored edge code is the level of the last step. Code that changes the arm
    // function on its own must also set this member, or the change shows up here as the pilot's.
    bool was = (m_eBoolChange_ArmFunc & 1) != 0;
    // Example: the last level was low and OUT is now 1.0, so this step reports a rising edge; with
    // OUT still at 1.0 the next step reports that it stays high. An edge therefore lasts one step.
    if (on != was)
        m_eBoolChange_ArmFunc = on ? BOOL_RISING : BOOL_FALLING;
    else
        m_eBoolChange_ArmFunc = on ? BOOL_STAYS_HI : BOOL_STAYS_LO;
    AddArmTrace(0, BoolEdgeShortName(static_cast<unsigned>(m_eBoolChange_ArmFunc)));
    const bool rising = m_eBoolChange_ArmFunc == BOOL_RISING;
    const bool falling = m_eBoolChange_ArmFunc == BOOL_FALLING;

    if (m_pOwner->GetPowerStart() != CEngineDynamic::POWER_START_MOTORS)
        StepEngineArming(rising, falling);
    else
    {
        // The timers come first so that the machine judges the stick times including this frame.
        UpdateStickTimers();
        StepMotorArming(rising, falling);
    }
    // Gyros, autopilots and the receiver's hold controllers stay reset while an electric
    // model is disarmed.
    if (!HasFuelEngines() && m_nArmStateMotor != ARMST_MOTOR_ARMED)
        m_pOwner->ResetControllers();
}

// Works on a local copy of the state and writes it back at the end. Water and upside-down are
// checked ahead of the switch because they can interrupt the other states; a step that enters one
// of them does nothing else, and its prompts follow on the next step.
void CPartModelInfo::StepEngineArming(bool rising, bool falling)
{
    CEngineDynamic& model = *m_pOwner;
    const int old = CheckArmState(m_nArmStateEngine, ARMST_ENG_COUNT, "Engine");
    int s = old;
    // -1 leaves the instrument as it is, which is what steps that merely change state do; the
    // following step then sets the hint for the new state.
    int hint = -1;
    const bool inWater = g_bModelInWater != 0;
    const bool thrDown = IsThrottleDown();
    auto start = [&]() {
        AddArmTrace(10, "<< START_ENGINES >>");
        ArmDisarm(0);
        // ArmDisarm already sets the member, but the end of the step writes the local copy over
        // it. Without this line the engine would run while the machine fell back to the old
        // stopped state.
        s = ARMST_ENG_RUNNING;
    };
    auto releaseAll = [&]() {
        ReleaseArmMessage(AMSG_ENGINE_STOPPED);
        ReleaseArmMessage(AMSG_THROTTLE_BACK);
        ReleaseArmMessage(AMSG_PUSH_THROTTLE);
    };
    auto showStoppedThrottleBack = [&]() {
        ShowArmMessage(AMSG_ENGINE_STOPPED);
        ShowArmMessage(AMSG_THROTTLE_BACK);
        ReleaseArmMessage(AMSG_PUSH_THROTTLE);
    };
    auto showStoppedPushThrottle = [&]() {
        ShowArmMessage(AMSG_ENGINE_STOPPED);
        ShowArmMessage(AMSG_PUSH_THROTTLE);
        ReleaseArmMessage(AMSG_THROTTLE_BACK);
    };

    // The two water states are left out so that the escape, once begun, is not thrown back to its
    // start while the model is still wet. An upside-down model that gets into water does move over
    // to the water states.
    if (s != ARMST_ENG_STOPPED_IN_WATER && s != ARMST_ENG_STOPPED_ESCAPING_FROM_WATER && inWater)
    {
        AddArmTrace(1, "In Water");
        s = ARMST_ENG_STOPPED_IN_WATER;
    }
    // In water takes precedence: a model floating upside down stays with the water states.
    else if (s != ARMST_ENG_STOPPED_UPSIDE_DOWN && s != ARMST_ENG_STOPPED_TURNING_UPRIGHT && model.m_bUpsideDown &&
             !inWater)
    {
        AddArmTrace(2, "Model is Upside Down");
        s = ARMST_ENG_STOPPED_UPSIDE_DOWN;
    }
    else
        switch (s)
        {
        case ARMST_ENG_RUNNING:
            // Comes first, so a lesson also suppresses the falling edge. That edge is then used
            // up: after the inhibit ends, the switch has to go up and down again to stop the
            // engine.
            if (m_bLesson_Disables_DisarmStop)
            {
                AddArmTrace(11, "Lesson inhibits Stopping");
                releaseAll();
                hint = SSCII_HIDE;
            }
            else if (model.GetEngineStatus() == ENG_NOT_STARTED)
            {
                AddArmTrace(12, "Engine Externally Stopped");
                AddArmTrace(12, "<< SYNC ARMFUNC AS DISARMED >>");
                // The engine stopped without the arm function, which is still on. Bringing it down
                // lets the next switch movement start the engine; the falling edge this causes in
                // the next step is ignored by the stopped state.
                SyncArmFuncAsDisarmed();
                s = ARMST_ENG_STOPPED;
            }
            else if (falling)
            {
                AddArmTrace(13, "Arm Switch Going DOWN");
                AddArmTrace(13, "<< STOP_ENGINES >>");
                model.StartStopEngines(false);
                SyncArmFuncAsDisarmed();
                s = ARMST_ENG_STOPPED;
            }
            else
            {
                AddArmTrace(14, "No change");
                releaseAll();
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_ENG_STOPPED:
        {
            if (m_bLesson_Disables_ArmStart)
            {
                AddArmTrace(20, "Lesson inhibits Starting");
                ShowArmMessage(AMSG_ENGINE_STOPPED);
                ReleaseArmMessage(AMSG_THROTTLE_BACK);
                ReleaseArmMessage(AMSG_PUSH_THROTTLE);
                hint = SSCII_HIDE;
                break;
            }
            // Starting needs a model at rest. A rising edge while it still moves is lost, so the
            // pilot must switch off and on again, or use the throttle, once it has come to a stop.
            const bool atRest = model.IsAtRest();
            if (atRest && rising)
            {
                AddArmTrace(21, "Arm Control Going UP");
                start();
            }
            else if (atRest && thrDown)
            {
                AddArmTrace(22, "Throttle is Down");
                // Only arms the throttle gesture: the engine starts when the stick goes up again,
                // so a throttle that simply rests down does not start it.
                s = ARMST_ENG_STOPPED_THROTTLE_DOWN;
            }
            else if (atRest)
            {
                AddArmTrace(23, "Waiting Throttle Down or Starter");
                showStoppedThrottleBack();
                hint = SSCII_SHOW_ARM_COLOR_HINT;
            }
            else
            {
                AddArmTrace(24, "Cannot be started while moving");
                ShowArmMessage(AMSG_ENGINE_STOPPED);
                ReleaseArmMessage(AMSG_THROTTLE_BACK);
                ReleaseArmMessage(AMSG_PUSH_THROTTLE);
                hint = SSCII_HIDE;
            }
            break;
        }
        case ARMST_ENG_STOPPED_THROTTLE_DOWN:
            if (rising)
            {
                AddArmTrace(30, "Arm Control Going ON");
                start();
            }
            else if (!thrDown)
            {
                AddArmTrace(31, "Throttled UP");
                AddArmTrace(31, "<< TRIGGER ARM >>");
                SyncArmFuncAsArmed();
                // Makes the start happen one step later. The function has just been brought up,
                // but the stored level says low, so the next StepArming reports a rising edge; the
                // state is still throttle down, and its first branch starts the engine.
                m_eBoolChange_ArmFunc = BOOL_STAYS_LO;
                releaseAll();
                hint = SSCII_HIDE;
            }
            else
            {
                AddArmTrace(32, "Waiting Throttle UP");
                AddArmTrace(32, "<< SYNC ARMFUNC AS DISARMED >>");
                // Keeps the function low while waiting. If it had been left on, for example after
                // switching it while the model was moving, raising the throttle would find it
                // already up and the flip above would not take place.
                SyncArmFuncAsDisarmed();
                m_eBoolChange_ArmFunc = BOOL_STAYS_LO;
                showStoppedPushThrottle();
                hint = SSCII_HIDE;
            }
            break;
        case ARMST_ENG_STOPPED_UPSIDE_DOWN:
            // The state changes when the model is no longer upside down, not when the recovery is
            // requested. Until then the request below is repeated in each step in which the
            // throttle is down.
            if (!model.m_bUpsideDown)
            {
                AddArmTrace(40, "Turning Upright initiated");
                s = ARMST_ENG_STOPPED_TURNING_UPRIGHT;
            }
            else if (rising || thrDown)
            {
                AddArmTrace(41, rising ? "ArmFunc Going Up" : "Throttle is Down");
                AddArmTrace(41, "<< TURN_UPRIGHT >>");
                model.StartUprightRecovery();
                releaseAll();
                hint = SSCII_HIDE;
            }
            else
            {
                AddArmTrace(42, "Waiting THR Down");
                showStoppedThrottleBack();
                hint = SSCII_SHOW_ARM_COLOR_HINT;
            }
            break;
        case ARMST_ENG_STOPPED_TURNING_UPRIGHT:
            AddArmTrace(50, "Turning Upright");
            // Back to stopped when the recovery has ended. The engine is not started from here;
            // the pilot has to go through the normal start.
            if (model.m_bRecoveryActive)
            {
                releaseAll();
                hint = SSCII_HIDE;
            }
            else
                s = ARMST_ENG_STOPPED;
            break;
        case ARMST_ENG_STOPPED_IN_WATER:
            if (thrDown || rising)
            {
                AddArmTrace(60, thrDown ? "Throttle is Down" : "ArmFunc Going Up");
                AddArmTrace(60, "<< TURN_UPRIGHT_FROM_WATER >>");
                model.StartUprightRecovery();
                // Changes state at once, because the escape has its own handling of the recovery
                // and of the throttle.
                s = ARMST_ENG_STOPPED_ESCAPING_FROM_WATER;
            }
            else
            {
                AddArmTrace(61, "Waiting THR Down");
                showStoppedThrottleBack();
                hint = SSCII_SHOW_ARM_COLOR_HINT;
            }
            break;
        case ARMST_ENG_STOPPED_ESCAPING_FROM_WATER:
            // While the recovery runs, its timer is restarted in each step, so the model is held
            // up for as long as the pilot waits. If the recovery is no longer marked as being from
            // water, it is begun again.
            if (model.m_bRecoveryInWater)
            {
                AddArmTrace(70, "TurnUpright_Continuing");
                if (model.m_bRecoveryActive)
                    model.m_RecoveryTimer.Restart();
            }
            else
            {
                AddArmTrace(70, "TurnUpright_Restarted");
                AddArmTrace(70, "<< TURN_UPRIGHT_FROM_WATER >>");
                model.StartUprightRecovery();
            }
            if (inWater)
            {
                AddArmTrace(71, "Still In-Water");
                showStoppedThrottleBack();
                hint = SSCII_SHOW_ARM_COLOR_HINT;
            }
            else if (!thrDown)
            {
                AddArmTrace(72, "THR Up");
                start();
            }
            else
            {
                AddArmTrace(73, "Throttle is Down");
                showStoppedPushThrottle();
                hint = SSCII_HIDE;
            }
            break;
        default:  // ARMST_ENG_NULL: nothing to do until a command sets a state
            break;
        }
    if (hint >= 0)
        m_eShowStickCommandInInstrument = hint;
    // Overrides whatever ArmDisarm wrote during this step, so each branch has to leave the right
    // state in the local copy.
    m_nArmStateEngine = s;
    LogArmTransition(ArmStateEngineName(old), ArmStateEngineName(s));
}

// Fills the text shown beside the arming instrument in place. It is emptied first, so without a
// model or a radio it ends up empty rather than outdated.
void CPartModelInfo::BuildArmHintText()
{
    m_ArmHintText.Empty();
    if (!m_pOwner || !m_pOwner->m_pRadio)
        return;
    CPartRadio& radio = *m_pOwner->m_pRadio;
    CStr& t = m_ArmHintText;
    t.AppendFormat("%s/%s (%s)\n\n", Text("IDS_ARM"), Text("IDS_DISARM"), BoundKey(UC_MODEL_START_STOP_ENGINES));

    const float onTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_TIME);
    t.AppendFormat("%s\n  ", Text("IDS_ARM"));
    // A time of 0 is left out, since the position then acts without being held; 1.5 gives "1.5s "
    // before the name of the position.
    if (onTime > 0.0f)
        t.AppendFormat("%gs ", static_cast<double>(onTime));
    t.Append(g_pEnumStartPosition ? g_pEnumStartPosition->GetShortText(m_nStickPosMotorsOn) : "");
    if (m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT))
        t.AppendFormat("\n  (%s)", Text("IDS_MODEL_INFO__STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT_S"));

    t.AppendFormat("\n%s", Text("IDS_DISARM"));
    // The list of flight modes appears only when at least one of them disables the stop position,
    // and it names those in which it still works. With three modes A, B and C and B disabled the
    // text is "[A, C]"; with all three disabled the brackets stay empty.
    bool anyDisabled = false;
    for (int i = 0; i < radio.GetFlightModeCount(); ++i)
        anyDisabled |= radio.m_apFlightModes[i]->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_STICKPOS_STOPMOTOR_DISABLE);
    if (anyDisabled)
    {
        t.Append("  [");
        bool first = true;
        for (int i = 0; i < radio.GetFlightModeCount(); ++i)
            if (!radio.m_apFlightModes[i]->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_STICKPOS_STOPMOTOR_DISABLE))
            {
                t.AppendFormat("%s%s", first ? "" : ", ", radio.GetFlightModeName(i));
                first = false;
            }
        t.Append("]");
    }
    const float offTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_TIME);
    t.Append("\n  ");
    if (offTime > 0.0f)
        t.AppendFormat("%gs ", static_cast<double>(offTime));
    // A negative index means the text was not in the list; it is shown as entry 0.
    int off = m_nStickPosMotorsOff < 0 ? 0 : m_nStickPosMotorsOff;
    t.Append(g_pEnumStartPosition ? g_pEnumStartPosition->GetShortText(off) : "");
    const float thrTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME);
    // The extra throttle-down rule is listed only where it adds something. When the stop position
    // is itself throttle down, the line above already says so.
    if (off != STP_THR_DOWN && thrTime > 0.0f)
        t.AppendFormat("\n  (%gs) %s", static_cast<double>(thrTime), Text("IDS_E_STP__THR_DOWN"));
    if (m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT))
        t.AppendFormat("\n  (%s)", Text("IDS_MODEL_INFO__STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT_S"));
}

// Appends to the caller's text without emptying it. The flags are printed as 0 or 1 and also work
// without a model or radio; lines phrased as "is OFF" then read 1, because nothing is switched on.
void CPartModelInfo::ArmDebugText(CStr& out)
{
    const bool hasModel = m_pOwner != nullptr;
    CPartRadio* pRadio = hasModel ? m_pOwner->m_pRadio : nullptr;
    // The count is tested before the first power plant is touched, so a glider reads 0 here.
    const bool requiresStart = hasModel && m_pOwner->m_nPowerPlants > 0 && m_pOwner->m_apPowerPlants[0]->RequiresStart();
    auto b = [](bool v) { return v ? 1 : 0; };
    out.Append("LESSON\n");
    out.AppendFormat("  %d RT_Lesson_bLesson_Disables_ArmStart\n", b(m_bLesson_Disables_ArmStart));
    out.AppendFormat("  %d RT_Lesson_bLesson_Disables_DisarmStop\n", b(m_bLesson_Disables_DisarmStop));
    out.Append("\nMODEL\n");
    out.AppendFormat("  %d RT_Model_bStickCommand_Arming_RequiresSticksCenter\n",
                     b(m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON__WAIT_FSTICKS_CENTER)));
    const float thrTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME);
    out.AppendFormat("  %d RT_Model_bDisarming_ThrottleDown_NoDescent_Allowed\n", b(thrTime != 0.0f));
    out.AppendFormat("  %d RT_Model_bEngineRequiresStart\n", b(requiresStart));
    out.AppendFormat("  %d RT_Model_bDisarmNotAllowedInFlight_and_InFlight\n", b(IsDisarmBlockedInFlight()));
    out.Append("\nARM CONTROL\n");
    out.AppendFormat("  %d RT_Control_ArmFunc_Going_UP\n", b(m_eBoolChange_ArmFunc == BOOL_RISING));
    out.AppendFormat("  %d RT_Control_ArmFunc_Going_DOWN\n", b(m_eBoolChange_ArmFunc == BOOL_FALLING));
    out.AppendFormat("  %d RT_Control_bArmFunc_CurrentPosition\n", b(pRadio && pRadio->GetOut(RCH_ARM) > ARM_ON));
    out.Append("\nSTATUS\n");
    out.AppendFormat("  %d RT_Status_bRTH_is_OFF\n", b(!(pRadio && pRadio->GetOut(RCH_RTH) > 0.5f)));
    out.AppendFormat("  %d RT_Status_bParachute_is_OFF\n",
                     b(!(hasModel && m_pOwner->GetParachute() && pRadio && pRadio->GetOut(RCH_FTS) > 0.5f)));
    // Reads the stick stage, which is the switch on the controller itself, while the line for the
    // current position above reads the OUT stage. The two can differ after a key flip.
    out.AppendFormat("  %d RT_Status_bControllerArmSwitch\n", b(pRadio && pRadio->GetStage(RST_STICKS, RCH_ARM) > 0.5f));
    out.AppendFormat("  %d RT_Status_bControllerArmSwitch_isOFF_Counter\n", ArmMotor_ControllerSwitch_OFF_Counter);
    out.AppendFormat("  %d RT_Status_EngineIsStopped\n", b(hasModel && m_pOwner->GetEngineStatus() == ENG_NOT_STARTED));
    out.AppendFormat("  %d RT_Status_bEngineCanBeManuallyStartedNow\n", b(hasModel && m_pOwner->IsAtRest()));
    out.AppendFormat("  %d RT_Status_InWater\n", b(g_bModelInWater != 0));
    out.AppendFormat("  %d RT_Status_TurnUpright_InProgress\n", b(hasModel && m_pOwner->m_bRecoveryActive));
    out.AppendFormat("  %d RT_Status_ModelIsUpsideDown\n", b(hasModel && m_pOwner->m_bUpsideDown));
    out.Append("\nSTICKS\n");
    out.AppendFormat("  %d RT_Sticks_ThrottleIsDown\n", b(IsThrottleDown()));
    out.AppendFormat("  %d RT_Sticks_bAllSticksCenteredExceptThrottle\n", b(AreSticksCentredExceptThrottle()));
    const float onTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_TIME);
    const float offTime = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_TIME);
    // The indexes 0, 1 and 2 below are the arm, disarm and throttle-down timers. Each is printed
    // as elapsed time against required time, for example "0.4 / 1.0", followed by the verdict of
    // the machine's own test.
    const float* t = m_afArmTimers;
    out.AppendFormat("  Sticks_in_Arming_Position     %d  %.1f / %.1f  %s\n",
                     b(AreSticksInPosition(m_nStickPosMotorsOn, GetSticks())), static_cast<double>(t[0]),
                     static_cast<double>(onTime), IsArmStickTimeReached() ? "Enough Time" : "Not Enough Time");
    out.AppendFormat("  Sticks_in_Disarming_Position  %d  %.1f / %.1f  %s\n", b(AreSticksInDisarmPosition()),
                     static_cast<double>(t[1]), static_cast<double>(offTime),
                     IsDisarmStickTimeReached() ? "Enough Time" : "Not Enough Time");
    out.AppendFormat("  Sticks_in_Arming_Position     %d  %.1f / %.1f  %s\n", b(IsThrottleDownTimerRunning()),
                     static_cast<double>(t[2]), static_cast<double>(thrTime),
                     IsThrottleDownTimeReached() ? "Enough Time" : "Not Enough Time");
    out.AppendFormat("\n  ArmState Engine   %s\n", ArmStateEngineName(m_nArmStateEngine));
    out.AppendFormat("  ArmState Motor    %s\n\n", ArmStateMotorName(m_nArmStateMotor));
}
