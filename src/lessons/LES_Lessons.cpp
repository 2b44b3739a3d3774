// LES_Lessons.cpp - which lesson classes exist, and their slots.
#include "lessons/LES_Lessons.h"

#include "lessons/LES_ControlOverview.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TakeOff.h"
#include "lessons/LES_Taxi.h"

void CreateBuiltLessons(CLessonAdmin& admin)
{
    // The slots built so far; the others stay null until their lessons exist.
    admin.SetLesson(0, new CLesson_ControlOverview);
    admin.SetLesson(3, new CLesson_TakeOff);
    admin.SetLesson(1, new CLesson_Taxi);
}
