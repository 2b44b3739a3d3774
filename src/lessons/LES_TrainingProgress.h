// LES_TrainingProgress.h - CTrainingProgress (g_pTrainingProgress): the pilot's progress through
// the training programmes, rebuilt from the profile's lesson results. The programmes arrive with
// the lessons; until then no programme exists, so none is ever completed and the certificate
// carries its progress banner.
#pragma once

class CStr;

class CTrainingProgress
{
public:
    // From the user admin's lesson results (g_pUserAdmin).
    void LoadFromUserStats();
    void UpdateUnlocks();
    void ChooseSuggestedLesson();
    void BuildLessonTexts();
    // One line per completed programme that counts for the certificate; empty when none.
    void BuildCertificateLines(CStr& out) const;
    void Dump(CStr& out) const;

    int m_nPassedLessons = 0;   // lesson records with a pass, as last loaded
};

// Null while none exists (the user admin then rebuilds nothing).
extern CTrainingProgress* g_pTrainingProgress;
