// LES_Lessons.cpp - which lesson classes exist, and their slots.
#include "lessons/LES_Lessons.h"

#include "lessons/LES_LessonAdmin.h"

void CreateBuiltLessons(CLessonAdmin& admin) { (void)admin; }
