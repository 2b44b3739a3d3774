// LES_Lessons.cpp - which lesson classes exist, and their slots.
#include "lessons/LES_Lessons.h"

#include "lessons/LES_ControlOverview.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TakeOff.h"

void CreateBuiltLessons(CLessonAdmin& admin)
{
    // Slots 0 and 3 so far; the others stay null until their lessons exist.
    admin.SetLesson(0, new CLesson_ControlOverview);
    admin.SetLesson(3, new CLesson_TakeOff);
}
