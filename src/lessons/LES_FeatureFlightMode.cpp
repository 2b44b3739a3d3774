// LES_FeatureFlightMode.cpp - the flight-mode, course-lock and return-home checks.
#include "lessons/LES_FeatureFlightMode.h"

#include "core/Config.h"
#include "core/EnumText.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_UserCommands.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"

// Compares the radio settings a lesson requires with those the flown model has, and asks for each
// wrong one on the message board. Each frame Run takes a snapshot with ReadModel and hands it to
// Evaluate, which judges flight mode, course lock and return home in turn and writes one result
// for each. The checks do not share a message: each keeps its own handle, which stays -1 while
// nothing is held and goes back through Release once its setting is right. Activate comes first
// and clears the requirements, so a lesson sets them after it, and Stop takes down what is still
// on the board.
CLessonFeature_FlightMode* GetFlightModeFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_FlightMode*)g_pLessonFeatures->Get(CLessonFeatures::FLIGHT_MODE)
                             : nullptr;
}

namespace
{
const char* ModeTextKey(int style)
{
    switch (style)
    {
    case 10: return "IDS_LSS_MAN";
    case 11: return "IDS_LSS_ATT";
    case 12: return "IDS_LSS_GPS";
    case 14: return "IDS_LSS_3D";
    default: return nullptr;
    }
}

// The request on the board, with the key that does it when one is bound.
void ShowWithKey(int& handle, const CStr& request, const char* key)
{
    // BoundKey gives an empty text for a command without a key; the longer format would then name
    // nothing, so the request is shown alone.
    if (!key || !key[0])
    {
        g_pLessonWorld->HoldMessage(handle, request.c_str(), LMSG_HINT);
        return;
    }
    CStr text;
    text.Format(TranslatedFormat("IDS_LSS_SWITCH_WITH_KEY"), request.c_str(), key);
    g_pLessonWorld->HoldMessage(handle, text.c_str(), LMSG_HINT);
}

// "<first> <second>", both translated (an unknown second part leaves the blank at the end).
void ShowJoined(int& handle, const char* first, const char* second, const char* key)
{
    CStr text;
    text.Format("%s %s", LessonText(first), second ? LessonText(second) : "");
    ShowWithKey(handle, text, key);
}

const char* BoundKey(int command)
{
    const CKeyDefList* keys = J2_GetKeyDefList(g_pConfig);
    return keys ? keys->GetKeyText(command) : "";
}

// The key of the model's flight mode of this style ("" when it has none or no key is bound).
const char* ModeKey(const CLessonFeature_FlightMode::TInputs& in, int style)
{
    // The first match wins. Slots of modes the model lacks keep style 0, which never matches here
    // because Evaluate asks only for a non-zero required mode.
    for (int n = 0; n < CLessonFeature_FlightMode::TInputs::MODES; ++n)
        if (in.modeStyles[n] == style)
            return in.modeKeys[n];
    return "";
}

// Resetting the handle to -1 makes repeated calls harmless, so Evaluate can call this in each
// frame in which a setting is right.
void Release(int& handle)
{
    if (handle != -1)
        g_pLessonWorld->ReleaseMessage(handle);
    handle = -1;
}
}  // namespace

CLessonFeature_FlightMode::CLessonFeature_FlightMode()
{
    evalMode = evalCourseLock = evalRTH = 0;
    modeFailTimer.Init();
}

// Forgets the handles without releasing them, so messages still on the board must go through Stop
// first. The evaluations and the fail timer keep their values until the next Evaluate.
void CLessonFeature_FlightMode::Activate()
{
    m_bActive = 1;
    requiredMode = 0;
    requiredCourseLock = CCL_DONTCARE;
    requiredRTH = CRTH_DONTCARE;
    modeMessage = courseLockMessage = rthMessage = -1;
}

CLessonFeature_FlightMode::TInputs CLessonFeature_FlightMode::ReadModel()
{
    TInputs in;
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model)
        return in;
    // Without a model the style stays 0, so a required mode such as 10 fails. The style does not
    // depend on the radio and is read before the radio is tested.
    in.style = model->GetFlightModeStyle();
    if (model->m_pRadio)
    {
        in.courseLock = model->m_pRadio->GetCourseLockSwitch();
        // The switch alone is not enough: without a receiver that has GPS this stays false, and
        // CRTH_ON fails wherever the switch stands.
        in.rthOn = model->m_pReceiver && model->m_pReceiver->IsGpsPresent() && model->m_pRadio->IsReturnHomeOn();
        const int modeCommands[TInputs::MODES] = {UC_MODEL_FLIGHT_MODE_0, UC_MODEL_FLIGHT_MODE_1,
                                                   UC_MODEL_FLIGHT_MODE_2, UC_MODEL_FLIGHT_MODE_3};
        for (int n = 0; n < TInputs::MODES; ++n)
            if (model->m_pRadio->HasFlightMode(n))
            {
                in.modeStyles[n] = model->m_pRadio->GetFlightModeId(n);
                in.modeKeys[n] = BoundKey(modeCommands[n]);
            }
    }
    in.courseLockKey = BoundKey(UC_MODEL_COURSE_LOCK);
    in.rthKey = BoundKey(UC_MODEL_RTH);
    return in;
}

void CLessonFeature_FlightMode::Run() { Evaluate(ReadModel()); }

void CLessonFeature_FlightMode::Evaluate(const TInputs& in)
{
    // Flight mode.
    const bool failing = requiredMode != 0 && in.style != requiredMode;
    evalMode = failing ? LF_RESULT_FAIL : LF_RESULT_SUCCESS;
    if (!failing)
    {
        // Clearing here makes the timer measure one unbroken spell in the wrong mode; a single
        // good frame starts the count again.
        modeFailTimer.Clear();
        Release(modeMessage);
    }
    else
    {
        // Restarted only from the stopped state. A restart in each failing frame would hold the
        // elapsed time near zero.
        if (modeFailTimer.IsStopped())
            modeFailTimer.Restart();
        // With a return-home requirement that check speaks for itself.
        if (requiredRTH == CRTH_DONTCARE)
            ShowJoined(modeMessage, "IDS_LSS_SELECT", ModeTextKey(requiredMode), ModeKey(in, requiredMode));
    }

    // Course lock.
    const bool lockOn = in.courseLock > 0.5f;
    // A value outside the three known ones releases the message but leaves the last evaluation as
    // it was.
    switch (requiredCourseLock)
    {
    case CCL_DONTCARE:
        evalCourseLock = LF_RESULT_SUCCESS;
        Release(courseLockMessage);
        break;
    case CCL_ON:
    case CCL_OFF:
    {
        // Both sides are reduced to "should be on" and "is on". With CCL_OFF and the switch at
        // 0.7, lockOn is true, false == true gives a fail, and the pilot is asked to disable the
        // lock.
        const bool ok = (requiredCourseLock == CCL_ON) == lockOn;
        evalCourseLock = ok ? LF_RESULT_SUCCESS : LF_RESULT_FAIL;
        if (ok)
            Release(courseLockMessage);
        else
            ShowJoined(courseLockMessage, requiredCourseLock == CCL_ON ? "IDS_LSS_ENABLE" : "IDS_LSS_DISABLE",
                       "IDS_LSS_COURSE_LOCK", in.courseLockKey);
        break;
    }
    default: Release(courseLockMessage); break;
    }

    // Return to home.
    switch (requiredRTH)
    {
    case CRTH_DONTCARE:
        evalRTH = LF_RESULT_SUCCESS;
        Release(rthMessage);
        break;
    case CRTH_ON:
    case CRTH_OFF_NORMAL:
    case CRTH_OFF_ABORT:
    {
        // Both OFF values pass under the same condition, return home being off. They differ only
        // in the request shown while it is still on.
        const bool ok = (requiredRTH == CRTH_ON) == in.rthOn;
        evalRTH = ok ? LF_RESULT_SUCCESS : LF_RESULT_FAIL;
        if (ok)
            Release(rthMessage);
        else if (requiredRTH == CRTH_OFF_ABORT)
            ShowWithKey(rthMessage, LessonText("IDS_EX_CAESA__ABORT_RTH"), in.rthKey);
        else
            ShowJoined(rthMessage, requiredRTH == CRTH_ON ? "IDS_LSS_ENABLE" : "IDS_LSS_DISABLE", "IDS_RTH", in.rthKey);
        break;
    }
    default: Release(rthMessage); break;
    }
}

void CLessonFeature_FlightMode::Stop()
{
    Release(modeMessage);
    Release(courseLockMessage);
    Release(rthMessage);
}

void CLessonFeature_FlightMode::Dump(CStr& out)
{
    static const char* const kLock[] = {"CCL_DONTCARE", "CCL_ON", "CCL_OFF"};
    static const char* const kRth[] = {"CRTH_DONTCARE", "CRTH_ON", "CRTH_OFF_NORMAL", "CRTH_OFF_ABORT"};
    // A missing group or an unknown mode must end as an empty text, since a null pointer must not
    // reach %s.
    const char* mode = g_pEnumFlightModeGroup ? g_pEnumFlightModeGroup->GetShortText(requiredMode) : "";
    out.Append("LF_FLIGHT_MODE\n");
    out.AppendFormat("  FlightMode Required(%s)  Eval(%s) (Fail %.1fs)\n", mode ? mode : "",
                     CLessonFeatures::ResultKindName(evalMode), modeFailTimer.GetElapsed());
    // The range tests guard the name tables, which follow the order of the CCL_ and CRTH_ values;
    // a new value needs an entry and a higher limit.
    out.AppendFormat("  CourseLock Required(%s)  Eval(%s)\n",
                     requiredCourseLock >= 0 && requiredCourseLock < 3 ? kLock[requiredCourseLock] : "?",
                     CLessonFeatures::ResultKindName(evalCourseLock));
    out.AppendFormat("  RTH        Required(%s)  Eval(%s)", requiredRTH >= 0 && requiredRTH < 4 ? kRth[requiredRTH] : "?",
                     CLessonFeatures::ResultKindName(evalRTH));
    out.Append("\n");
}
