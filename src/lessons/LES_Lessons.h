// LES_Lessons.h - the concrete lessons the program has, made into their slots by the admin.
#pragma once

class CLessonAdmin;

// Creates the lessons built so far into their slots, in the admin's slot order.
void CreateBuiltLessons(CLessonAdmin& admin);
