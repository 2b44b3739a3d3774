// LES_LessonAdmin.h - CLessonAdmin (g_pLessonAdmin): the owner of every lesson object, of the
// shared feature set and of the eight training programmes.
//
// The fly screen, the lesson-selection screen, the training progress and the pilot records
// reach lessons only through it: by lesson slot (0..19) and by programme id (1..8). Slots whose
// lessons are not built stay null, like 15 and 16.
#pragma once

#include "core/Str.h"
#include "lessons/LES_TrainingProgramme.h"

class CLesson;

class CLessonAdmin
{
public:
    enum { SLOTS = 20 };

    CLessonAdmin();
    ~CLessonAdmin();
    CLessonAdmin(const CLessonAdmin&) = delete;
    CLessonAdmin& operator=(const CLessonAdmin&) = delete;

    // The feature set, then the lessons in their order, then the programmes.
    void CreateLessons();
    // A running lesson is stopped first; then the lessons, then the feature set.
    void DeleteLessons();
    // Slots below 0 give slot 0, above 19 slot 19; null where no lesson exists.
    CLesson* GetLesson(int slot) const;
    // Puts a lesson into its slot (the admin owns it from then on); for CreateLessons and tests.
    void SetLesson(int slot, CLesson* pLesson);
    const CTrainingProgramme& GetProgramme(int id) const;
    void BuildProgramme(int id);
    // "#L_<slot>-<sub>-<serial>_<lesson token>-<sub-lesson token>", at most 30 characters: the
    // name of a recording that demonstrates the lesson.
    void MakeResultKey(CStr& out, int slot, int subLesson, int modelSerial) const;
    // After every scenario load: OnScenarioLoaded of every lesson in slot order.
    void NotifyScenarioLoaded();

    float m_fWindDirection = 0.0f;   // deg, chosen on the lesson-selection screen
    CLesson* m_apLessons[SLOTS] = {};
    CTrainingProgramme m_aProgrammes[TRP_COUNT];
};

// Null while none exists.
extern CLessonAdmin* g_pLessonAdmin;
