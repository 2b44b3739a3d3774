// LES_Lessons.cpp - which lesson classes exist, and their slots.
#include "lessons/LES_Lessons.h"

#include "lessons/LES_Circuits.h"
#include "lessons/LES_ControlOverview.h"
#include "lessons/LES_CopterExamAESA.h"
#include "lessons/LES_Landing.h"
#include "lessons/LES_CopterHover.h"
#include "lessons/LES_CopterThrottle.h"
#include "lessons/LES_HuExams.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_Pattern.h"
#include "lessons/LES_PylonRace.h"
#include "lessons/LES_TakeOff.h"
#include "lessons/LES_Taxi.h"
#include "lessons/LES_VlosHover.h"
#include "lessons/LES_VlosLines.h"
#include "lessons/LES_Vlos3DLin.h"
#include "lessons/LES_VlosCircle.h"
#include "lessons/LES_VlosDescent.h"

// Fills the admin's slots by creating one new object of each concrete lesson class and handing it
// over through SetLesson. The slot is the number in the call, not the position of the line, so
// moving a line changes only the order of creation, while changing a number moves the lesson. No
// pointer is kept here, so after the call the objects are reached through the admin alone.
void CreateBuiltLessons(CLessonAdmin& admin)
{
    // In slot order; slots 15 and 16 hold no lesson.
    admin.SetLesson(0, new CLesson_ControlOverview);
    admin.SetLesson(1, new CLesson_Taxi);
    admin.SetLesson(2, new CLesson_Circuits);
    admin.SetLesson(3, new CLesson_TakeOff);
    admin.SetLesson(4, new CLesson_Landing);
    admin.SetLesson(5, new CLesson_Pattern);
    admin.SetLesson(6, new CLesson_Copter_Throttle);
    admin.SetLesson(7, new CLesson_Copter_Hover);
    admin.SetLesson(8, new CLesson_Copter_Exam_AESA);
    admin.SetLesson(9, new CLesson_M_VLOS_Pilot_HOVER);
    admin.SetLesson(10, new CLesson_M_VLOS_Pilot_2D_Lin);
    admin.SetLesson(11, new CLesson_M_VLOS_Pilot_2D_Circle);
    admin.SetLesson(12, new CLesson_M_VLOS_Pilot_3D_Lin);
    admin.SetLesson(13, new CLesson_M_VLOS_Pilot_Descent);
    admin.SetLesson(14, new CLesson_A_PYLON);
    // The numbering jumps from 14 to 17, so eighteen lessons are made although the highest slot is
    // 19.
    admin.SetLesson(17, new CLesson_M_HuExam_HOVER);
    admin.SetLesson(18, new CLesson_M_HuExam_FIGEIGHT);
    admin.SetLesson(19, new CLesson_M_HuExam_EmergLanding);
}
