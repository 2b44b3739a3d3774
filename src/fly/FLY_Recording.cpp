// The fly screen's recording control: starting and ending a recording, playing a recording of
// the list with the model and site it was flown with (see P_ProcFly.h).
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
#include "fly/FLY_RecordReplay.h"
#include "scenario/SCN_Scenario.h"

namespace
{
const char kSrc[] = "src/FLY_Recording";
}

void CProcFly::StopRecordingOrReplay()
{
    if (m_pRecorder && m_nRecorderMode == 1)
    {
        m_pRecorder->CloseFile();
        // Until the pilot names it, the header says what was flown where, so that the recording
        // finds its model and site when it is played from the list.
        RecInfo::StoreName("", m_pRecorder->GetLastFileName(), g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "",
                           g_pScenario ? g_pScenario->GetName() : "", m_pRecorder->GetTime());
        if (g_pRecordingList)
            g_pRecordingList->Refresh();
    }
    m_nRecorderMode = 0;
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
        return false;
    m_pRecorder->StartClock(g_pScenario ? g_pScenario->GetName() : "");
    m_nRecorderMode = 1;
    return true;
}

void CProcFly::EndReplay()
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Replay ended at frame %u", (unsigned)g_FrameCounter);
    // A filmed replay ends its film, which keeps its file.
    if (IsAviRecording())
        StopAviRecording(false);
    StopRecordingOrReplay();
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
    StopRecordingOrReplay();
    // Loading a site refreshes nothing of the list, but the entry is copied all the same: the
    // loads below may take long and run the frame's hooks.
    CPropertySet_Rec entry;
    entry.m_Name = pEntry->m_Name;
    entry.m_FileName = pEntry->m_FileName;
    entry.m_Model = pEntry->m_Model;
    entry.m_Scenario = pEntry->m_Scenario;
    entry.m_Duration = pEntry->m_Duration;
    entry.m_UserRec = pEntry->m_UserRec;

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
    if (!g_pEngineDynamic || !m_pRecorder->LoadFile(&entry))
        return false;
    g_TimeScale = 1.0f;
    UpdateTimeScaleLabel();
    m_pRecorder->ResetReplay();
    m_nRecorderMode = 3;
    LogMsg(__LINE__, kSrc, LOGF_INFO, "REC", "Replay of <%s> started at frame %u (%.2f s of flight)",
           entry.m_FileName.Get(), (unsigned)g_FrameCounter, m_pRecorder->GetReplayLength());
    if (g_pFlyPrompts)
        g_pFlyPrompts->ReleaseResetPrompts();
    return true;
}

bool CProcFly::PlayLastRecording()
{
    StopRecordingOrReplay();
    if (!m_pRecorder || !*m_pRecorder->GetLastFileName())
        return false;
    CPropertySet_Rec entry;
    RecInfo info;
    info.Clear();
    CStr fullModel;
    if (info.ReadFromFile(m_pRecorder->GetLastFileName(), &fullModel))
        info.ToPropertySet(&entry);
    RecTakeFullModel(&entry, fullModel);
    entry.m_FileName = m_pRecorder->GetLastFileName();
    entry.m_UserRec = 1;
    return PlayRecordingEntry(&entry);
}
