// The fly screen's recording control: starting and ending a recording with its progress and end
// views, the recordings list, playing a recording of the list with the model and site it was
// flown with, and the idle replay of recorded flights (see P_ProcFly.h).
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_AviCapture.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_Prompts.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "scenario/SCN_Scenario.h"
#include "views/V_EmptyViews.h"
#include "views/V_ViewRecording.h"
#include "plugin/PluginAdmin.h"

namespace
{
const char kSrc[] = "src/FLY_Recording";
}

void CProcFly::SetSelection(const CStr& model, const CStr& scenario)
{
    if (g_pConfig)
    {
        g_pConfig->SetSelectedModel(model);
        if (!scenario.IsEmpty())
            g_pConfig->SetSelectedScenario(scenario);
    }
    else if (g_pConfigPropertySet)
    {
        g_pConfigPropertySet->m_SelectedModel = model.Get();
        if (!scenario.IsEmpty())
            g_pConfigPropertySet->m_SelectedScenario = scenario.Get();
    }
}

void CProcFly::StopRecordingOrReplay()
{
    CFlyViewConfig& vc = m_ViewConfig;
    if (m_pRecorder && m_nRecorderMode == 1)
    {
        m_pRecorder->CloseFile();
        const CViewRecProgress* progress = static_cast<const CViewRecProgress*>(vc.GetView(FV_REC_PROGRESS));
        if (progress && progress->IsDiscarded())
        {
            m_nRecorderMode = 0;
            if (g_pFeedbackText)
                g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 200, 120, 255},
                                             g_pTranslator ? g_pTranslator->GetText("IDS_RECORDING_WAS_CANCELED")
                                                           : "IDS_RECORDING_WAS_CANCELED",
                                             3.0f);
            m_pRecorder->CloseAndDelete();
            if (g_pRecordingList)
                g_pRecordingList->Refresh();
            return;
        }
        if (m_pRecorder->GetLastFileName()[0] == 0)
        {
            // Its file could not be written and nothing of it was kept: there is nothing to name.
            m_nRecorderMode = 0;
            vc.ShowView(vc.GetView(FV_REC_PROGRESS), false);
            CStr text;
            text.Format(TranslatedFormat("IDS_REC_WRITE_FAILED"), m_pRecorder->GetWriteError().c_str());
            if (g_pFeedbackText)
                g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 120, 120, 255}, text, 8.0f);
            return;
        }
        if (m_pLesson)
        {
            KeepLessonRecording();
            return;
        }
        // Until the pilot names it, the header says what was flown where, so that the recording
        // finds its model and site when it is played from the list.
        RecInfo::StoreName("", m_pRecorder->GetLastFileName(), g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "",
                           g_pScenario ? g_pScenario->GetName() : "", m_pRecorder->GetTime());
        if (g_pRecordingList)
            g_pRecordingList->Refresh();
        m_nRecorderMode = 2;
        vc.ShowView(vc.GetView(FV_REC_PROGRESS), false);
        vc.ShowView(vc.GetView(FV_REC_END), true);
        return;
    }
    if (m_nRecorderMode == 3 || m_nRecorderMode == 4)
    {
        LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Replay stopped at frame %u", (unsigned)g_FrameCounter);
        m_nRecorderMode = 0;
        if (m_bPauseRequest)
        {
            m_bPauseRequest = false;
            UpdateFreezeState();
        }
        vc.ShowView(vc.GetView(FV_PLAY_PROGRESS), false);
        RestorePilotFlight();
        if (m_bDemoReplay)
            m_bDemoReplay = false;
        else
            ShowRecordingList(m_ReplayFile.Get());
    }
}

void CProcFly::ShowRecordingList(const char* fileName)
{
    m_nRecorderMode = 0;
    CView* list = m_ViewConfig.GetView(FV_REC_LIST);
    m_ViewConfig.ShowView(list, true);
    static_cast<CViewRecList*>(list)->SelectRecording(fileName);
}

bool CProcFly::StartRecording()
{
    // A recording or a replay that runs goes on: Record again neither cuts the flight into two
    // files nor ends a replay. The board says why nothing happened.
    if (m_nRecorderMode != 0)
    {
        if (g_pFeedbackText && g_pTranslator)
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{200, 140, 50, 255},
                                         g_pTranslator->GetText(m_nRecorderMode == 1 ? "IDS_FLY_ALREADY_RECORDING"
                                                                                     : "IDS_FLY_REPLAY_RUNNING"),
                                         3.0f);
        return false;
    }
    if (!m_pRecorder || !g_pEngineDynamic || !m_pRecorder->CreateFile())
    {
        m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_REC_PROGRESS), true);
        return false;
    }
    m_pRecorder->StartClock(g_pScenario ? g_pScenario->GetName() : "");
    m_nRecorderMode = 1;
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_REC_PROGRESS), true);
    return true;
}

void CProcFly::EndReplay()
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Replay ended at frame %u", (unsigned)g_FrameCounter);
    // A filmed replay ends its film, which keeps its file.
    if (IsAviRecording())
        StopAviRecording(false);
    if (m_bDemoReplay)
    {
        PlayNextDemoRecording();
        return;
    }
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_PLAY_PROGRESS), false);
    m_nRecorderMode = 0;
    RestorePilotFlight();
}

void CProcFly::RestorePilotFlight()
{
    if (!m_bPilotSaved)
        return;
    m_bPilotSaved = false;
    LoadPilotFlight(m_PilotModel, m_PilotScenario);
    g_TimeScale = m_fPilotTimeScale;
    UpdateTimeScaleLabel();
    // The replay left the model where its flight ended: the pilot's flight starts again from the
    // start row (a lesson puts its model where it wants it itself).
    if (g_pEngineDynamic && !g_bLessonRunning)
        ResetModel();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "After the replay: <%s> at <%s>", m_PilotModel.Get(),
           m_PilotScenario.Get());
}

void CProcFly::LoadPilotFlight(const CStr& model, const CStr& scenario)
{
    const bool sameSite = g_pScenario && StrEqualsNoCase(g_pScenario->GetName(), scenario);
    const bool sameModel = g_pEngineDynamic && StrEqualsNoCase(g_pEngineDynamic->GetModelName(), model);
    if (!sameSite && !scenario.IsEmpty())
    {
        // The site's load takes the model it loads from the selection.
        SetSelection(model, CStr());
        LoadScenario(scenario, false);
        if (g_pEngineDynamic && !StrEqualsNoCase(g_pEngineDynamic->GetModelName(), model))
            LoadModel(model, false, true);
    }
    else if (!sameModel && !model.IsEmpty())
        LoadModel(model, false, true);
    SetSelection(model, scenario);
}

bool CProcFly::PlayRecording(int index)
{
    if (!g_pRecordingList || index < 0 || index >= g_pRecordingList->m_Count)
        return false;
    return PlayRecordingEntry(g_pRecordingList->m_ppEntries[index]);
}

bool CProcFly::PlayRecordingEntry(const CPropertySet_Rec* pEntry)
{
    if (!pEntry || !m_pRecorder)
        return false;
    // A recording that runs is closed as the stop key closes it; a replay ends quietly.
    if (m_nRecorderMode == 1)
        StopRecordingOrReplay();
    m_nRecorderMode = 0;
    // Loading a site refreshes nothing of the list, but the entry is copied all the same: the
    // loads below may take long and run the frame's hooks.
    CPropertySet_Rec entry;
    entry.m_Name = pEntry->m_Name;
    entry.m_FileName = pEntry->m_FileName;
    entry.m_Model = pEntry->m_Model;
    entry.m_Scenario = pEntry->m_Scenario;
    entry.m_Duration = pEntry->m_Duration;
    entry.m_UserRec = pEntry->m_UserRec;

    // The first of a run of replays keeps what the pilot flies, to go back to it after.
    if (!m_bPilotSaved)
    {
        m_bPilotSaved = true;
        m_PilotModel = g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "";
        m_PilotScenario = g_pScenario ? g_pScenario->GetName() : "";
        m_fPilotTimeScale = g_TimeScale;
    }
    // A recording that names no model, or one that is not here, replays on the flown model: the
    // replay then refuses it when its part states do not fit.
    const CStr flown(g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "");
    CStr model(flown);
    if (!RecFindModel(entry.m_Model, flown, &model) && !entry.m_Model.IsEmpty())
        LogMsg(__LINE__, kSrc, LOGF_WARN, "REC", "Recording <%s>: model <%s> not found, the flown model replays it",
               entry.m_FileName.Get(), entry.m_Model.Get());
    const bool sameSite = entry.m_Scenario.IsEmpty() || (g_pScenario && StrEqualsNoCase(g_pScenario->GetName(), entry.m_Scenario));
    if (sameSite)
        LoadModel(model, false, true);
    else
    {
        if (g_pConfig)
            g_pConfig->SetSelectedModel(model);
        else if (g_pConfigPropertySet)
            g_pConfigPropertySet->m_SelectedModel = model.Get();
        LoadScenario(entry.m_Scenario, false);   // a replay starts without the intro
    }
    // The selection stays the pilot's: a replay loads its model and site without choosing them.
    SetSelection(m_PilotModel, m_PilotScenario);
    if (!g_pEngineDynamic || !m_pRecorder->LoadFile(&entry))
    {
        if (!m_bDemoReplay)
            RestorePilotFlight();
        return false;
    }
    g_TimeScale = 1.0f;
    UpdateTimeScaleLabel();
    m_pRecorder->ResetReplay();
    m_nRecorderMode = 3;
    m_ReplayName = entry.m_Name;
    m_ReplayFile = entry.m_FileName;
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_PLAY_PROGRESS), true);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Replay of <%s> started at frame %u (%.2f s of flight)",
           entry.m_FileName.Get(), (unsigned)g_FrameCounter, m_pRecorder->GetReplayLength());
    if (g_pFlyPrompts)
        g_pFlyPrompts->ReleaseResetPrompts();
    return true;
}

bool CProcFly::PlayDemoRecording(int n)
{
    const int count = g_pRecordingList ? g_pRecordingList->m_Count : 0;
    if (count <= 0)
        return false;
    const int first = n >= 0 && n < count ? n : 0;
    for (int k = 0; k < count; ++k)
    {
        const int i = (first + k) % count;
        m_nDemoIndex = i;
        m_bDemoReplay = true;
        m_fLastInputIdle = 0.0;
        ++m_nDemoAttempts;
        if (PlayRecording(i))
            return true;
        LogMsg(__LINE__, kSrc, LOGF_WARN, "REC", "Demo recording %d <%s> cannot be played: skipped", i,
               g_pRecordingList->m_ppEntries[i]->m_FileName.Get());
        if (!g_pRecordingList || g_pRecordingList->m_Count != count)
            break;   // the list changed under the loads
    }
    // Nothing plays: the idle replay waits until the pilot does something.
    m_bDemoReplay = false;
    RestorePilotFlight();
    m_bDemoBlocked = true;
    m_fDemoBlockedIdle = InputIdleSeconds();
    m_fIdleTime = 0.0f;
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_PLAY_PROGRESS), false);
    m_nRecorderMode = 0;
    return false;
}

double CProcFly::InputIdleSeconds()
{
    if (!g_pInput)
        return 1e9;
    double idle = g_pInput->GetKeyboardStillSeconds();
    if (g_pInput->GetMouseStillSeconds() < idle)
        idle = g_pInput->GetMouseStillSeconds();
    if (g_pInput->GetChannelsStillSeconds() < idle)
        idle = g_pInput->GetChannelsStillSeconds();
    return idle;
}

void CProcFly::UpdateIdleDemo(float dt, bool appActive, double inputIdle_s)
{
    m_fIdleTime += dt;
    if (m_bFrozen || !appActive || m_nRecorderMode != 0)
        m_fIdleTime = 0.0f;
    if (m_bDemoBlocked)
    {
        // Input since the failed attempt lifts the wait.
        if (inputIdle_s < m_fDemoBlockedIdle)
            m_bDemoBlocked = false;
        else
        {
            m_fDemoBlockedIdle = inputIdle_s;
            return;
        }
    }
    const CPropertySet_Config* c = g_pConfigPropertySet;
    if (!c || !c->m_bAutoplayWhenInactiveEnable || m_bModelEditorUsed || g_bLessonRunning || g_bAsteroidsActive)
        return;
    const float limit = c->m_AutoplayWhenInactiveSeconds;
    if (limit > 0.0f && limit < m_fIdleTime && limit < inputIdle_s && !PlayDemoRecording(m_nDemoIndex))
        m_fDemoBlockedIdle = inputIdle_s;
}

void CProcFly::StepReplay()
{
    if (g_pFlyPrompts)
        g_pFlyPrompts->ReleaseResetPrompts();
    if (g_pPluginAdmin)
        g_pPluginAdmin->RunLoaded();
    g_pEngineDynamic->Run();
    if (m_bDemoReplay)
    {
        // Any input ends the demo as the stop key would.
        const double t = InputIdleSeconds();
        if (t < m_fLastInputIdle)
            GetKeyEventQueue().PushCommand(UC_RECORDING_STOP, KEYF_GOING_DOWN | KEYF_IS_DOWN | KEYF_POSTED);
        m_fLastInputIdle = t;
    }
    if (m_pRecorder->ReplayStep(g_pEngineDynamic))
        EndReplay();
}

void CProcFly::KeepLessonRecording()
{
    // A lesson flown to its end (passed or failed) becomes the lesson's demonstration under its
    // result key, in place of an older one; an escaped or restarted run is thrown away.
    m_nRecorderMode = 0;
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_REC_PROGRESS), false);
    const int code = m_pLesson->m_iResultCode;
    if ((code != CLesson::RESULT_PASS && code != CLesson::RESULT_FAIL) || !g_pLessonAdmin)
    {
        m_pRecorder->CloseAndDelete();
        if (g_pRecordingList)
            g_pRecordingList->Refresh();
        return;
    }
    CStr key;
    g_pLessonAdmin->MakeResultKey(key, m_pLesson->GetSlot(), m_nLessonLevel, LoadedModelSerial());
    int old = -1;
    if (g_pRecordingList && g_pRecordingList->FindByName(key, &old))
        g_pRecordingList->Delete(old);
    RecInfo::StoreName(key, m_pRecorder->GetLastFileName(), g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "",
                       g_pScenario ? g_pScenario->GetName() : "", m_pRecorder->GetTime());
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Lesson demonstration %s", key.Get());
    if (g_pRecordingList)
        g_pRecordingList->Refresh();
}
