// LES_TrainingProgress.cpp - the training progress without programmes.
#include "lessons/LES_TrainingProgress.h"

#include "core/Str.h"
#include "records/USR_UserAdmin.h"

CTrainingProgress* g_pTrainingProgress = nullptr;

void CTrainingProgress::LoadFromUserStats()
{
    m_nPassedLessons = 0;
    if (!g_pUserAdmin)
        return;
    for (const TLessonStats& l : g_pUserAdmin->m_Profile.lessons)
        if (l.passes > 0)
            ++m_nPassedLessons;
}

void CTrainingProgress::UpdateUnlocks() {}

void CTrainingProgress::ChooseSuggestedLesson() {}

void CTrainingProgress::BuildLessonTexts() {}

void CTrainingProgress::BuildCertificateLines(CStr& out) const { out.Empty(); }

void CTrainingProgress::Dump(CStr& out) const
{
    out.Format("Training progress: no programme. Lessons passed %d\n", m_nPassedLessons);
}
