// FLY_Prompts.cpp - the reset, in-water and hand-launch prompts and the automatic hand launch
// (see FLY_Prompts.h).
#include "fly/FLY_Prompts.h"

#include <cfloat>

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "fly/P_ProcFly.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"

CFlyPrompts* g_pFlyPrompts = nullptr;

namespace
{
// 0.5 km/h, squared, in (m/s)^2.
const float kRestSpeedSq = 0.019290125296439697f;
// A prompt stays until it is released.
const float kUntilReleased = FLT_MAX;

const TColorRGBA8 kCountdownColour{255, 255, 100, 255};
const TColorRGBA8 kHandLaunchColour{0, 175, 240, 255};
const TColorRGBA8 kResetColour{128, 255, 255, 255};
const TColorRGBA8 kKeysColour{255, 255, 255, 255};
// How long the keys that fly stay on the board once the keyboard began to fly, s.
const double kKeysShownFor = 20.0;
// Above this the model flies (a model standing or rolling keeps its reference point well below
// it, a helicopter's rotor hub included): the pilot has found the keys, m.
const float kFlyingHeight_m = 3.0f;

// The message board, in one place: post or refresh a prompt, take it off.
void BoardUpdate(int* pHandle, float delay, const TColorRGBA8& colour, const char* text)
{
    if (g_pFeedbackText)
        g_pFeedbackText->Update(*pHandle, delay, colour, text, kUntilReleased);
}

int BoardAdd(float delay, const TColorRGBA8& colour, const char* text)
{
    return g_pFeedbackText ? g_pFeedbackText->AddOrUpdate(delay, colour, text, kUntilReleased) : -1;
}

void BoardRelease(int* pHandle, bool immediately)
{
    if (*pHandle < 0)
        return;
    if (g_pFeedbackText)
        g_pFeedbackText->Release(*pHandle, immediately);
    *pHandle = -1;
}

// The key text bound to a command now ("" when none).
const char* KeyText(int command)
{
    const CKeyDefList* keys = J2_GetKeyDefList(g_pConfig);
    return keys ? keys->GetKeyText(command) : "";
}

CStr FormatResetText(const CStr& format)
{
    CStr text;
    text.Format(format, KeyText(UC_MODEL_RESET_POSITION), KeyText(UC_MODEL_RESET_POSITION_UPRIGHT));
    return text;
}
}  // namespace

CFlyPrompts::CFlyPrompts() {}

CFlyPrompts::~CFlyPrompts()
{
    if (g_pFlyPrompts == this)
        g_pFlyPrompts = nullptr;
}

void CFlyPrompts::TranslateTexts()
{
    // The prompts are made before the language is loaded: the texts are taken at first use.
    if (!m_ResetText.IsEmpty())
        return;
    m_InWaterText.Assign(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_RESET_MODEL_IN_WATER"));
    m_ResetText.Assign(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_RESET_MODEL"));
    m_HandLaunchText.Assign(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_HAND_LAUNCH_MODEL"));
    m_CountdownText.Assign(TranslatedFormat("IDS_FDBK_AUTO_HAND_LAUNCH_IN_N_SECS"));
}

bool CFlyPrompts::IsModelAtRest()
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model || !model->m_pModelInfo || !model->m_pModelInfoSet)
        return false;
    if (g_pGameMode && g_pGameMode->m_bActive)
        return false;
    if (model->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) == 0.0f)
        return false;
    return Vec3LengthSquared(model->GetRigidBody()->m_Velocity) <= kRestSpeedSq;
}

bool CFlyPrompts::IsModelWaitingInHand()
{
    if (!g_pProcFly || g_pProcFly->GetStartKind() != START_KIND_HAND_LAUNCH || !IsModelAtRest())
        return false;
    const CHandLaunch* hand = g_pProcFly->GetHandLaunch();
    return !hand || (hand->m_nState != HL_THROWING && hand->m_nState != HL_ENDING);
}

void CFlyPrompts::Run()
{
    if (!g_pEngineDynamic)
        return;
    TranslateTexts();
    UpdateAutoHandLaunch();
    UpdateHandLaunchPrompt();
    UpdateInWaterPrompt();
    UpdateResetPrompt();
    UpdateKeysPrompt();
    UpdateBrakePrompt();
}

void CFlyPrompts::ReleaseResetPrompts()
{
    BoardRelease(&m_nResetPrompt, false);
    BoardRelease(&m_nHandLaunchPrompt, false);
    BoardRelease(&m_nCountdownPrompt, false);
}

void CFlyPrompts::UpdateAutoHandLaunch()
{
    const CPartRadio* radio = g_pEngineDynamic->m_pRadio;
    const bool hold = IsModelWaitingInHand() && radio && radio->GetStage(RST_KEY, RCH_THR) > -0.8f &&
                      g_pEngineDynamic->m_pModelInfo->GetArmStateCommon() == ARMST_COMMON_ARMED_RUNNING;
    if (hold)
    {
        if (m_Countdown.IsStopped())
        {
            m_Countdown.Restart();
            m_bLaunchPosted = false;
        }
    }
    else
        m_Countdown.Pause();
    if (m_Countdown.IsStopped())
    {
        BoardRelease(&m_nCountdownPrompt, true);
        return;
    }
    const double elapsed = m_Countdown.GetElapsed();
    // 3, 2, 1: the whole seconds left before the throw, counted from 4 (1 past the end).
    int left = (int)(4.0 - elapsed);
    if (left <= 0)
        left = 1;
    if (left > 3)
        left = 3;   // the very frame the count starts
    CStr text;
    text.Format(m_CountdownText, left);
    BoardUpdate(&m_nCountdownPrompt, 0.5f, kCountdownColour, text);
    // The throw is asked for once: the command reaches the fly screen with the next frame's
    // events, and the model is still in the hand until then.
    if (elapsed > 3.0 && !m_bLaunchPosted)
    {
        GetKeyEventQueue().PushCommand(UC_MODEL_HAND_LAUNCH, KEYF_GOING_DOWN | KEYF_IS_DOWN);
        m_bLaunchPosted = true;
    }
}

void CFlyPrompts::UpdateHandLaunchPrompt()
{
    const bool waiting = IsModelWaitingInHand();
    if (!g_bModelInWater && waiting && m_Countdown.IsStopped())
    {
        CStr text;
        text.Format(m_HandLaunchText, KeyText(UC_MODEL_HAND_LAUNCH));
        BoardUpdate(&m_nHandLaunchPrompt, 0.5f, kHandLaunchColour, text);
    }
    // The countdown replaces the prompt.
    if (!(waiting && m_nCountdownPrompt == -1))
        BoardRelease(&m_nHandLaunchPrompt, true);
}

void CFlyPrompts::UpdateSituationPrompt(int* pHandle, bool situation, float delay, const CStr& format)
{
    if (*pHandle == -1 && situation)
        *pHandle = BoardAdd(delay, kResetColour, FormatResetText(format));
    else if (!situation)
        BoardRelease(pHandle, false);
}

void CFlyPrompts::UpdateInWaterPrompt()
{
    UpdateSituationPrompt(&m_nInWaterPrompt, g_bModelInWater != 0, 3.0f, m_InWaterText);
}

void CFlyPrompts::UpdateResetPrompt()
{
    // With an automatic reset chosen the program puts the crashed model back by itself: the
    // board says so (and names the key that does it at once) rather than ask for the key.
    const bool crashed = g_pEngineDynamic->m_bCrashCounted != 0;
    const bool automatic = g_pConfigPropertySet && g_pConfigPropertySet->m_AutoResetMode != AUTO_RESET_MANUAL;
    if (automatic && crashed && m_nResetPrompt == -1)
    {
        const CStr text(TranslatedFormat("IDS_FDBK_CRASHED_RESET_BY_ITSELF"));
        UpdateSituationPrompt(&m_nResetPrompt, true, 2.5f, text);
        return;
    }
    UpdateSituationPrompt(&m_nResetPrompt, crashed, 2.5f, m_ResetText);
}

void CFlyPrompts::UpdateBrakePrompt()
{
    // A model that starts with its parking brake set stands still at full power: the board
    // names the key that lets it roll while it stands braked.
    CEngineDynamic* model = g_pEngineDynamic;
    const CPartRadio* radio = model->m_pRadio;
    const bool replaying = g_pProcFly && (g_pProcFly->GetRecorderMode() == 3 || g_pProcFly->GetRecorderMode() == 4);
    const bool braked = model->m_bHasBrakes && radio && radio->GetOut(RCH_BRKE) >= 0.1f && !replaying &&
                        *KeyText(UC_MODEL_BRAKES) && model->IsOnGround();
    if (braked && m_nBrakePrompt == -1)
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_FDBK_PRESS_KEY_TO_RELEASE_BRAKES"), KeyText(UC_MODEL_BRAKES));
        m_nBrakePrompt = BoardAdd(0.0f, kKeysColour, text);
    }
    else if (!braked)
        BoardRelease(&m_nBrakePrompt, false);
}

void CFlyPrompts::UpdateKeysPrompt()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    const bool keys = maps && maps->GetReadIndex() == FCMT_KEYS;
    const bool intro = g_pCameraMain && g_pCameraMain->IsPathPlaying();
    if (keys && !intro && g_pEngineDynamic->m_fHeightAboveTerrain > kFlyingHeight_m)
        m_bKeysLearnt = true;
    if (!keys || m_bKeysLearnt)
    {
        m_KeysShown.Clear();
        for (int& handle : m_anKeysPrompt)
            BoardRelease(&handle, false);
        return;
    }
    // The time counts from the end of the site's intro flight, when the pilot takes over.
    if (m_KeysShown.IsStopped() || intro)
        m_KeysShown.Restart();
    if (m_KeysShown.GetElapsed() > kKeysShownFor)
    {
        for (int& handle : m_anKeysPrompt)
            BoardRelease(&handle, false);
        return;
    }
    CStr text[3];
    if (maps->IsKeysStandingIn())
        text[0].Format(TranslatedFormat("IDS_FDBK_KEYS_FLY_NO_DEVICE"), maps->GetActiveMapName());
    else
        text[0].Assign(g_pTranslator ? g_pTranslator->GetText("IDS_FDBK_KEYS_FLY") : "");
    // A helicopter flown from the keys has the hover assist on its cyclic: the line says so. A
    // glider has no throttle and nothing to start: its lines leave the throttle out and name
    // the throw.
    const CPropertySet_ModelInfo* info = g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfoSet : nullptr;
    const bool heli = info && info->GetModelCategory() == MODEL_CATEGORY_HELI;
    const bool unpowered = info && g_pEngineDynamic->m_nPowerPlants == 0;
    const bool thrownGlider =
        unpowered && info->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) != 0.0f;
    if (unpowered)
        text[1].Format(TranslatedFormat("IDS_FDBK_KEYS_STICKS_GLIDER"), KeyText(UC_KEYAXIS_2_INC),
                       KeyText(UC_KEYAXIS_2_DEC), KeyText(UC_KEYAXIS_1_DEC), KeyText(UC_KEYAXIS_1_INC),
                       KeyText(UC_KEYAXIS_4_DEC), KeyText(UC_KEYAXIS_4_INC));
    else
        text[1].Format(TranslatedFormat(heli ? "IDS_FDBK_KEYS_STICKS_HELI" : "IDS_FDBK_KEYS_STICKS"),
                       KeyText(UC_KEYAXIS_3_INC), KeyText(UC_KEYAXIS_3_DEC), KeyText(UC_KEYAXIS_2_INC),
                       KeyText(UC_KEYAXIS_2_DEC), KeyText(UC_KEYAXIS_1_DEC), KeyText(UC_KEYAXIS_1_INC),
                       KeyText(UC_KEYAXIS_4_DEC), KeyText(UC_KEYAXIS_4_INC));
    if (thrownGlider)
        text[2].Format(TranslatedFormat("IDS_FDBK_KEYS_THROW_RESET"), KeyText(UC_MODEL_HAND_LAUNCH),
                       KeyText(UC_MODEL_RESET_POSITION));
    else
        text[2].Format(TranslatedFormat("IDS_FDBK_KEYS_START_RESET"), KeyText(UC_MODEL_START_STOP_ENGINES),
                       KeyText(UC_MODEL_RESET_POSITION));
    for (int i = 0; i < 3; ++i)
        BoardUpdate(&m_anKeysPrompt[i], 0.0f, kKeysColour, text[i]);
}
