// LES_TrainingProgress.h - CTrainingProgress (g_pTrainingProgress): the selected pilot's lesson
// results evaluated against the current training programme for the current model - which
// lessons are open, which one is suggested, whether the programme is not started, in progress
// or completed, the texts of the lesson-selection screen and the certificate's lines.
//
// It owns no file: its counters are copies of the user statistics (g_pUserAdmin), which runs
// the refresh sequence (LoadFromUserStats, UpdateUnlocks, ChooseSuggestedLesson,
// BuildLessonTexts) after every loaded profile and every recorded lesson result.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "records/USR_Hooks.h"

class CTrainingProgramme;
struct TLessonStats;

struct TTrainingEntry
{
    int m_iPass = 0;
    int m_iFail = 0;
    int m_iEsc = 0;
    int m_iRestart = 0;
    uint32_t m_uTime = 0;   // the last attempt until the first pass, then the first pass
    uint8_t m_bAvailable = 0;
    CStr m_sText;
};

// What the certificate and the screens need to know of a model by its serial.
struct TTrainingModel
{
    bool known = false;
    int category = 0;   // 1 helicopter, 2 fixed wing, 4 multirotor
    const char* name = "";
};

class CTrainingProgress : public IPilotTraining
{
public:
    enum { SLOTS = 20, SUB_LESSONS = 35 };
    enum { STATUS_NOT_STARTED = 1, STATUS_IN_PROGRESS = 2, STATUS_COMPLETED = 3 };

    CTrainingProgress();

    // Programme 1..8 (the main object's training commands); the suggestion starts at 0.
    void SetProgramme(int id);
    void SetModel(int serial);
    void SetUnlockAll(bool on);
    void Refresh() override;

    // ---- the refresh sequence
    void LoadFromUserStats();
    // From a list of records (the user admin's, or a test's).
    void LoadFromRecords(const std::vector<TLessonStats>& records);
    void UpdateUnlocks();
    void ChooseSuggestedLesson();
    void BuildLessonTexts();

    // The suggested pair; the programme's first entry while there is no suggestion.
    void GetSuggestedLesson(int* pSlot, int* pSubLesson) const;
    // Status and pass times; the number of passed lessons of the programme.
    int ComputeStatus();
    void MarkAllPassed();
    // The completed programme's certificate line for (model, programme); "" when not completed.
    void BuildProgrammeLine(CStr& out, int modelSerial, int programmeId);
    void BuildCertificateLines(CStr& out) override;
    void Dump(CStr& out) const override;

    const CTrainingProgramme& GetProgramme() const;
    const TTrainingEntry& GetEntry(int slot, int subLesson) const;
    TTrainingEntry& GetEntry(int slot, int subLesson);

    TTrainingEntry m_aEntries[SLOTS * SUB_LESSONS];
    int m_iProgramme = 1;
    int m_iModelSerial = 4;
    int m_iStatus = 0;
    uint32_t m_uFirstTime = 0;
    uint32_t m_uLastTime = 0;
    int m_iSuggested = -1;
    uint8_t m_bUnlockAll = 0;
};

// The model catalogue the certificate lines read (the model browser's by default).
void SetTrainingModelLookup(TTrainingModel (*lookup)(int serial));
// The position of the lesson the fly screen runs in the current programme's order, for the
// suggestion after a completed programme (-1 when none runs); the fly side installs it.
void SetRunningLessonReader(void (*reader)(int* pSlot, int* pSubLesson));

extern CTrainingProgress* g_pTrainingProgress;
