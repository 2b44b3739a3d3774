// LES_LessonAdmin.cpp - the lesson objects, the feature set and the programmes.
#include "lessons/LES_LessonAdmin.h"

#include "core/Log.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_Lessons.h"
#include "records/USR_StudentStats.h"

CLessonAdmin* g_pLessonAdmin = nullptr;

namespace
{
// The statistics file names each lesson record by its lesson's id and sub-lesson, which only
// the lesson objects know. A slot outside the table or without a lesson yields none.
bool ReadLessonTexts(int slot, int subLesson, CStr* pIdText, CStr* pSubLessonName)
{
    CLesson* l = g_pLessonAdmin && slot >= 0 && slot < CLessonAdmin::SLOTS ? g_pLessonAdmin->GetLesson(slot) : nullptr;
    if (!l)
        return false;
    *pIdText = l->GetLessonId(subLesson);
    *pSubLessonName = l->GetSubLessonName(subLesson);
    return true;
}
}  // namespace

CLessonAdmin::CLessonAdmin()
{
    for (CTrainingProgramme& p : m_aProgrammes)
        p.Clear();
    SetStudentStatsLessonReader(ReadLessonTexts);
}

CLessonAdmin::~CLessonAdmin()
{
    SetStudentStatsLessonReader(nullptr);
    DeleteLessons();
}

void CLessonAdmin::CreateLessons()
{
    if (!g_pLessonFeatures)
        g_pLessonFeatures = CLessonFeatures::Create();
    // The lessons of the slots built so far, in the order of their slots; the others stay null.
    CreateBuiltLessons(*this);
    for (int id = 1; id < TRP_COUNT; ++id)
        BuildProgramme(id);
}

void CLessonAdmin::DeleteLessons()
{
    for (CLesson*& l : m_apLessons)
        if (l && l->IsStarted())
            l->Stop();
    for (CLesson*& l : m_apLessons)
    {
        delete l;
        l = nullptr;
    }
    delete g_pLessonFeatures;
    g_pLessonFeatures = nullptr;
}

CLesson* CLessonAdmin::GetLesson(int slot) const
{
    slot = slot < 0 ? 0 : (slot >= SLOTS ? SLOTS - 1 : slot);
    return m_apLessons[slot];
}

void CLessonAdmin::SetLesson(int slot, CLesson* pLesson)
{
    if (slot < 0 || slot >= SLOTS)
    {
        delete pLesson;
        return;
    }
    delete m_apLessons[slot];
    m_apLessons[slot] = pLesson;
}

const CTrainingProgramme& CLessonAdmin::GetProgramme(int id) const
{
    return m_aProgrammes[id >= 1 && id < TRP_COUNT ? id : 0];
}

void CLessonAdmin::BuildProgramme(int id)
{
    if (id >= 1 && id < TRP_COUNT)
    {
        m_aProgrammes[id].Clear();
        BuildTrainingProgramme(m_aProgrammes[id], id);
    }
}

void CLessonAdmin::MakeResultKey(CStr& out, int slot, int subLesson, int modelSerial) const
{
    CLesson* l = slot >= 0 && slot < SLOTS ? m_apLessons[slot] : nullptr;
    out.Format("#L_%d-%d-%d_%s-%s", slot, subLesson, modelSerial, l ? l->GetLessonId(subLesson) : "X",
               l ? l->GetSubLessonName(subLesson) : "X");
    if (out.GetLength() > 30)
        out.Truncate(30);
}

void CLessonAdmin::NotifyScenarioLoaded()
{
    // The old scene took the features' objects with it; stopping a feature later must not
    // reach into it.
    if (g_pLessonFeatures)
        g_pLessonFeatures->ForgetScene();
    for (CLesson* l : m_apLessons)
        if (l)
            l->OnScenarioLoaded();
}
