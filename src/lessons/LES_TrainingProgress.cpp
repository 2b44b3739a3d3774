// LES_TrainingProgress.cpp - unlocking, suggestion, texts and certificate lines of the training
// progress.
#include "lessons/LES_TrainingProgress.h"

#include <climits>

#include "core/Random.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TrainingProgramme.h"
#include "records/USR_UserAdmin.h"

// Turns a pilot's stored lesson results into training progress for one programme and one model.
// Refresh is the central path: it loads the counts into a table indexed by slot and sub-lesson,
// derives which lessons are open, picks the suggested one and writes the texts for the selection
// screen. Nothing about unlocking is stored; it is worked out from the pass and fail counts on
// each run. The certificate code borrows the same table for other programmes and models and
// restores it with Refresh. Model data and the running lesson come through installed function
// hooks.
CTrainingProgress* g_pTrainingProgress = nullptr;

namespace
{
TTrainingModel (*s_ModelLookup)(int) = nullptr;
void (*s_RunningLesson)(int*, int*) = nullptr;

// Without a lookup the default TTrainingModel is returned.
TTrainingModel LookUpModel(int serial)
{
    return s_ModelLookup ? s_ModelLookup(serial) : TTrainingModel{};
}

// A programme of no lessons, for a progress without a lesson admin.
const CTrainingProgramme& EmptyProgramme()
{
    // Created on first use and kept for the life of the program, since callers receive a
    // reference. Its lesson count of 0 makes the loops over the order list do nothing.
    static CTrainingProgramme* s_p = nullptr;
    if (!s_p)
    {
        s_p = new CTrainingProgramme;
        s_p->Clear();
    }
    return *s_p;
}

const char* OptionalText(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : ""; }

// Reads the global at each call, so the hook can be installed before the progress object exists.
IPilotTraining* CurrentTraining() { return g_pTrainingProgress; }

// The pilot records reach the progress through their own hook, installed before main.
struct TRecordsTraining
{
    TRecordsTraining() { SetPilotTrainingReader(&CurrentTraining); }
} s_RecordsTraining;
}  // namespace

void SetTrainingModelLookup(TTrainingModel (*lookup)(int serial)) { s_ModelLookup = lookup; }
void SetRunningLessonReader(void (*reader)(int*, int*)) { s_RunningLesson = reader; }

CTrainingProgress::CTrainingProgress() = default;

const CTrainingProgramme& CTrainingProgress::GetProgramme() const
{
    return g_pLessonAdmin ? g_pLessonAdmin->GetProgramme(m_iProgramme) : EmptyProgramme();
}

const TTrainingEntry& CTrainingProgress::GetEntry(int slot, int subLesson) const
{
    // Pairs outside the table share one empty entry, so callers can read any pair without checking
    // it first.
    static const TTrainingEntry s_None;
    if (slot < 0 || slot >= SLOTS || subLesson < 0 || subLesson >= SUB_LESSONS)
        return s_None;
    return m_aEntries[slot * SUB_LESSONS + subLesson];
}

TTrainingEntry& CTrainingProgress::GetEntry(int slot, int subLesson)
{
    // The scratch entry is reset on each out-of-range call. Writes to it are harmless but lost,
    // and a reference to it must not be kept.
    static TTrainingEntry s_Scratch;
    if (slot < 0 || slot >= SLOTS || subLesson < 0 || subLesson >= SUB_LESSONS)
        return s_Scratch = TTrainingEntry{};
    return m_aEntries[slot * SUB_LESSONS + subLesson];
}

// An unknown id falls back to programme 1. The entries, unlocks and texts stay those of the
// previous programme until Refresh runs, for instance through SetModel.
void CTrainingProgress::SetProgramme(int id)
{
    m_iProgramme = id >= 1 && id < TRP_COUNT ? id : 1;
    m_iSuggested = 0;
}

void CTrainingProgress::SetModel(int serial)
{
    m_iModelSerial = serial;
    Refresh();
}

void CTrainingProgress::SetUnlockAll(bool on)
{
    m_bUnlockAll = on ? 1 : 0;
    Refresh();
}

// The order matters: loading clears availability and texts, unlocking needs the loaded counts, the
// suggestion needs the unlocks, and the texts show both.
void CTrainingProgress::Refresh()
{
    LoadFromUserStats();
    UpdateUnlocks();
    ChooseSuggestedLesson();
    BuildLessonTexts();
}

// ---------------------------------------------------------------- loading

void CTrainingProgress::LoadFromUserStats()
{
    // Without a user admin an empty list is loaded, which still clears the old entries.
    static const std::vector<TLessonStats> s_None;
    LoadFromRecords(g_pUserAdmin ? g_pUserAdmin->m_Profile.lessons : s_None);
}

void CTrainingProgress::LoadFromRecords(const std::vector<TLessonStats>& records)
{
    // The whole table is cleared, not just the current programme, because a record exists only for
    // lessons with results.
    for (TTrainingEntry& e : m_aEntries)
    {
        e.m_iPass = e.m_iFail = e.m_iEsc = e.m_iRestart = 0;
        e.m_uTime = 0;
        e.m_bAvailable = 0;
        e.m_sText.Empty();
    }
    for (const TLessonStats& r : records)
    {
        // The record keeps the serial in a byte: compare as the byte does.
        if (r.modelSerial != (uint8_t)m_iModelSerial || r.lessonSlot >= SLOTS || r.subLesson >= SUB_LESSONS)
            continue;
        // If two records name the same lesson and model, the later one replaces the earlier.
        TTrainingEntry& e = m_aEntries[r.lessonSlot * SUB_LESSONS + r.subLesson];
        e.m_iPass = r.passes;
        e.m_iFail = r.failures;
        e.m_iEsc = r.escapes;
        e.m_iRestart = r.restarts;
        e.m_uTime = r.time;
    }
}

// ---------------------------------------------------------------- evaluation

int CTrainingProgress::ComputeStatus()
{
    const CTrainingProgramme& p = GetProgramme();
    int passed = 0, failed = 0;
    // Starting at the extremes lets the first passed lesson set both times. With no pass they keep
    // these values, so they are meaningful only after a pass.
    m_uFirstTime = UINT32_MAX;
    m_uLastTime = 0;
    for (int i = 0; i < p.m_iLessonCount; ++i)
    {
        const TTrainingEntry& e = GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson);
        if (e.m_iPass > 0)
        {
            ++passed;
            if (e.m_uTime < m_uFirstTime)
                m_uFirstTime = e.m_uTime;
            if (e.m_uTime > m_uLastTime)
                m_uLastTime = e.m_uTime;
        }
        if (e.m_iFail > 0)
            ++failed;
    }
    // A programme of no lessons counts as completed, as 0 equals 0.
    if (passed == p.m_iLessonCount)
        m_iStatus = STATUS_COMPLETED;
    else
        m_iStatus = passed || failed ? STATUS_IN_PROGRESS : STATUS_NOT_STARTED;
    return passed;
}

// Opens the first lesson, everything already tried, and at most one further lesson. With threshold
// 3 and limit 4: one failure on lesson 0 opens nothing new, the third opens lesson 1, and once
// four lessons have three failures each without a pass, no more open until one is passed.
void CTrainingProgress::UpdateUnlocks()
{
    const CTrainingProgramme& p = GetProgramme();
    // While unlock-all is set every lesson is open.
    for (int i = 0; i < p.m_iLessonCount; ++i)
        GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson).m_bAvailable = (m_bUnlockAll || i == 0) ? 1 : 0;

    int tried = 0;
    bool stillLearning = false, waiting = false;
    for (int i = 0; i < p.m_iLessonCount; ++i)
    {
        TTrainingEntry& e = GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson);
        // A pass takes precedence, so earlier failures of a passed lesson no longer count as
        // stuck.
        if (e.m_iPass > 0)
            e.m_bAvailable = 1;
        else if (e.m_iFail > 0)
        {
            e.m_bAvailable = 1;
            ++tried;
            if (e.m_iFail < p.m_iFailUnlockThreshold)
                stillLearning = true;
        }
        // An untried lesson beyond the first is not yet marked open here, so it does not count as
        // waiting. With lesson 0 passed and lesson 1 untouched, nothing waits and lesson 1 opens
        // below.
        if (e.m_bAvailable && e.m_iPass == 0)
            waiting = true;
    }
    // If no open lesson is waiting, the next one is due. Otherwise it opens only when something
    // has been tried, each tried lesson has reached the threshold, and fewer than the limit are
    // stuck.
    if (waiting && (stillLearning || tried == 0 || tried >= p.m_iStuckLessonLimit))
        return;
    // Opens only the first closed lesson in order; under unlock-all there is none to find.
    for (int i = 0; i < p.m_iLessonCount; ++i)
    {
        TTrainingEntry& e = GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson);
        if (!e.m_bAvailable)
        {
            e.m_bAvailable = 1;
            return;
        }
    }
}

void CTrainingProgress::ChooseSuggestedLesson()
{
    // Brings m_iStatus up to date for the test below.
    ComputeStatus();
    const CTrainingProgramme& p = GetProgramme();
    const int n = p.m_iLessonCount;
    m_iSuggested = -1;
    // These three programmes are worked through strictly in order; the others choose by time or at
    // random.
    const bool inOrder = m_iProgramme == TRP_A_PYLON || m_iProgramme == TRP_M_EXAM_AESA || m_iProgramme == TRP_M_EXAM_AESA_W;
    if (m_iStatus == STATUS_COMPLETED)
    {
        if (inOrder)
        {
            int slot = -1, sub = -1;
            if (s_RunningLesson)
                s_RunningLesson(&slot, &sub);
            const int at = slot >= 0 ? p.FindLesson(slot, sub) : -1;
            // After the last lesson, or when the running one is unknown or not in the programme,
            // it starts over at 0.
            m_iSuggested = at < 0 || at + 1 >= n ? 0 : at + 1;
        }
        else
            m_iSuggested = n > 1 ? RandomValue() * (n - 1) / 32767 : 0;
        return;
    }
    uint32_t best = UINT32_MAX;
    for (int i = 0; i < n; ++i)
    {
        const TTrainingEntry& e = GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson);
        if (!e.m_bAvailable || e.m_iPass > 0)
            continue;
        if (inOrder)
        {
            m_iSuggested = i;
            return;
        }
        // Picks the open, unpassed lesson with the oldest time. Untried lessons have time 0 and so
        // come first, and the strict comparison gives ties to the earlier lesson.
        if (m_iSuggested < 0 || e.m_uTime < best)
        {
            best = e.m_uTime;
            m_iSuggested = i;
        }
    }
}

void CTrainingProgress::GetSuggestedLesson(int* pSlot, int* pSubLesson) const
{
    const CTrainingProgramme& p = GetProgramme();
    // The suggestion may be -1 or belong to a longer programme, so anything out of range means
    // lesson 0. In an empty programme that item holds -1 and -1.
    const int i = m_iSuggested >= 0 && m_iSuggested < p.m_iLessonCount ? m_iSuggested : 0;
    *pSlot = p.m_aLessons[i].slot;
    *pSubLesson = p.m_aLessons[i].subLesson;
}

// ---------------------------------------------------------------- texts

void CTrainingProgress::BuildLessonTexts()
{
    const CTrainingProgramme& p = GetProgramme();
    // Goes through the sections, since these are the items on the selection screen. The text is
    // stored per pair.
    for (int s = 0; s < p.m_iSectionCount; ++s)
        for (int k = 0; k < p.m_aSections[s].count; ++k)
        {
            const TTrainingItem& item = p.m_aSections[s].items[k];
            CLesson* l = g_pLessonAdmin ? g_pLessonAdmin->GetLesson(item.slot) : nullptr;
            if (!l || item.slot >= SLOTS)
                continue;
            TTrainingEntry& e = GetEntry(item.slot, item.subLesson);
            CStr& t = e.m_sText;
            t.Assign(l->GetLessonTitle(item.subLesson));
            t.Append(" - ");
            t.Append(l->GetSubLessonTitle(item.subLesson));
            t.Append("\n");
            if (p.FindLesson(item.slot, item.subLesson) == m_iSuggested)
            {
                t.Append(LessonText("IDS_UC_MENU_SEL_LESSON__SUGGESTED_NEXT"));
                t.Append("\n");
            }
            t.Append("\n");
            if (e.m_bAvailable)
            {
                t.AppendFormat(TranslatedFormat("IDS_UC_MENU_SEL_LESSON__LESSON_STATS"), e.m_iPass, e.m_iFail);
                t.Append("\n");
                if (e.m_iPass || e.m_iFail)
                {
                    t.Append(LessonText("IDS_DATE"));
                    t.Append(" ");
                    t.Append(FormatDateTime(e.m_uTime ? e.m_uTime : 1));
                    t.Append("\n");
                }
            }
            else
            {
                t.Append(LessonText("IDS_UC_MENU_SEL_LESSON__LESSON_NOT_UNLOCK"));
                t.Append("\n");
            }
            const char* d = OptionalText(l->GetSubLessonDescriptionKey(item.subLesson));
            // The description block is left out when there is no text for its key.
            if (d && *d)
            {
                t.Append("\n");
                t.Append(l->GetSubLessonTitle(item.subLesson));
                t.Append("\n");
                t.Append(d);
            }
        }
}

// Adds a pass for the current model to each lesson of the programme in the user's records. The
// table here is not reloaded, so Refresh is needed to see the result.
void CTrainingProgress::MarkAllPassed()
{
    if (!g_pUserAdmin)
        return;
    const CTrainingProgramme& p = GetProgramme();
    for (int i = 0; i < p.m_iLessonCount; ++i)
        g_pUserAdmin->AddLessonResult(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson, m_iModelSerial,
                                      CUserAdmin::LESSON_PASS);
}

// ---------------------------------------------------------------- certificate

void CTrainingProgress::BuildProgrammeLine(CStr& out, int modelSerial, int programmeId)
{
    out.Empty();
    // The members are switched temporarily because loading and status work on them; both must be
    // put back before Refresh below, or it would reload the wrong progress.
    const int keepProgramme = m_iProgramme, keepSerial = m_iModelSerial;
    m_iProgramme = programmeId;
    m_iModelSerial = modelSerial;
    m_iSuggested = 0;
    LoadFromUserStats();
    ComputeStatus();
    if (m_iStatus == STATUS_COMPLETED)
    {
        CStr date;
        FormatDate(date, m_uFirstTime ? m_uFirstTime : 1);
        out.AppendStr(date);
        out.Append("\t-\t");
        FormatDate(date, m_uLastTime ? m_uLastTime : 1);
        out.AppendStr(date);
        out.Append("\t");
        const TTrainingModel m = LookUpModel(modelSerial);
        if (m.known)
        {
            const char* cat = m.category == 2 ? "IDS_FIXED_WING"
                            : m.category == 1 ? "IDS_HELICOPTER"
                            : m.category == 4 ? "IDS_MULTIROTOR" : nullptr;
            if (cat)
            {
                out.Append(LessonText(cat));
                out.Append(" ");
            }
        }
        out.Append(GetProgramme().m_sName.Get());
        out.Append("\t");
        out.Append(m.name ? m.name : "");
    }
    m_iProgramme = keepProgramme;
    m_iModelSerial = keepSerial;
    // Rebuilds entries, status and texts for the restored pair, as the load above overwrote the
    // table. The suggestion is then set to 0, whatever it was before the call.
    Refresh();
    m_iSuggested = 0;
}

void CTrainingProgress::BuildCertificateLines(CStr& out)
{
    out.Empty();
    if (!g_pLessonAdmin)
        return;
    for (int id = 1; id < TRP_COUNT; ++id)
    {
        if (!(g_pLessonAdmin->GetProgramme(id).m_iFlags & TRPF_CERTIFICATE))
            continue;
        // Each pass reloads the table twice, once for the tested pair and once to restore it, so
        // this is too costly to call every frame.
        for (int serial = 1; serial <= 59; ++serial)
        {
            const TTrainingModel m = LookUpModel(serial);
            // Both basic programmes contain the same lessons, so one model's results complete
            // both. The category test keeps a helicopter out of the multirotor line and the
            // reverse.
            if (!m.known || (id == TRP_M_BASIC && m.category == 1) || (id == TRP_H_BASIC && m.category == 4))
                continue;
            CStr line;
            BuildProgrammeLine(line, serial, id);
            if (!line.IsEmpty())
            {
                out.AppendStr(line);
                out.Append("\n");
            }
        }
    }
    // Drops the newline after the last line.
    if (!out.IsEmpty())
        out.CutRight(1);
}

// ---------------------------------------------------------------- dump

void CTrainingProgress::Dump(CStr& out) const
{
    static const char* const kStatus[] = {"!!!", "TRS_NOT_STARTED", "TRS_IN_PROGRESS", "TRS_COMPLETED"};
    const CTrainingProgramme& p = GetProgramme();
    out.Append("Training Progress");
    out.AppendFormat("TrainingProgram     %s\n", p.m_sNameKey.Get());
    // A status outside 1..3 prints as "!!!" instead of indexing past the table.
    out.AppendFormat("CompletionStatus    %s\n", kStatus[m_iStatus >= 1 && m_iStatus <= 3 ? m_iStatus : 0]);
    out.AppendFormat("ModelSN             %d\n", m_iModelSerial);
    out.AppendFormat("Cheat               %d\n", m_bUnlockAll);
    out.Append("\n-----------------\nProgress\n-----------------\n");
    out.AppendFormat("neXt: %d\n", m_iSuggested);
    const int64_t now = GetTimeNow();
    for (int i = 0; i < p.m_iLessonCount; ++i)
    {
        const TTrainingItem& it = p.m_aLessons[i];
        // Lessons that the admin does not supply are skipped, so the printed order numbers can
        // have gaps.
        CLesson* l = g_pLessonAdmin ? g_pLessonAdmin->GetLesson(it.slot) : nullptr;
        if (!l)
            continue;
        const TTrainingEntry& e = GetEntry(it.slot, it.subLesson);
        out.Append(i == m_iSuggested ? ">" : " ");
        out.AppendFormat("LessonOrder(%2d)  L(%2d, %2d)  ", i, it.slot, it.subLesson);
        out.AppendFormat("Pass(%d)  ", e.m_iPass);
        out.AppendFormat("Fail(%2d)  ", e.m_iFail);
        out.AppendFormat("ESC(%d)  ", e.m_iEsc);
        out.AppendFormat("RST(%d)  ", e.m_iRestart);
        out.AppendFormat("Avail(%d)  ", e.m_bAvailable);
        // Prints the age of the entry, now minus its time, not the time itself; an untried lesson
        // shows a very large or wrapped number.
        out.AppendFormat("Time(%d)  ", (int)(now - (int64_t)e.m_uTime));
        out.AppendFormat("%s %s", l->GetLessonTitle(it.subLesson), l->GetSubLessonTitle(it.subLesson));
        out.Append("\n");
    }
}
