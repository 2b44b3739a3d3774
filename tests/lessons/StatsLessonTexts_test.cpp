// The lesson records of the training service's statistics file name their lessons as the
// lesson objects do, once the lesson admin exists.
#include <gtest/gtest.h>

#include <string>

#include "core/ConfigSet.h"
#include "core/Str.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "records/USR_Profile.h"
#include "records/USR_UserAdmin.h"

namespace
{
TLessonStats Record(int slot, int sub)
{
    TLessonStats r{};
    r.lessonSlot = (uint8_t)slot;
    r.subLesson = (uint8_t)sub;
    r.passes = 1;
    r.modelSerial = 4;
    return r;
}

std::string StatsText(CUserAdmin& users)
{
    CStr out;
    users.WriteStudentStatsIni(out);
    return out.c_str();
}

TEST(StatsLessonTexts, EachRecordNamesItsLessonAndSubLessonOnlyWhileTheLessonAdminLives)
{
    CPropertySet_Config config;
    CPropertySet_Config* saved = g_pConfigPropertySet;
    g_pConfigPropertySet = &config;
    CUserAdmin users;
    // The take-off (slot 3) at two levels; slot 15 has no lesson and slot 250 lies past the
    // table: both are left out rather than written as another slot's lesson.
    users.m_Profile.lessons = {Record(3, 1), Record(15, 0), Record(3, 4), Record(250, 0)};
    std::string text;
    {
        CLessonAdmin admin;
        g_pLessonAdmin = &admin;
        admin.CreateLessons();
        CLesson* takeOff = admin.GetLesson(3);
        ASSERT_NE(takeOff, nullptr);
        text = StatsText(users);
        const std::string lessons = text.substr(text.find("[LESSONS]"));
        for (int sub : {1, 4})
        {
            const std::string lines = std::string("L_T[]=\"") + takeOff->GetLessonId(sub) + "\"\r\nL_TS[]=\"" +
                                      takeOff->GetSubLessonName(sub) + "\"\r\n";
            EXPECT_NE(lessons.find(lines), std::string::npos) << lines << " in\n" << lessons;
        }
        EXPECT_EQ(lessons.find("L_ID[]=\"15\""), std::string::npos);
        EXPECT_EQ(lessons.find("L_ID[]=\"250\""), std::string::npos);
        size_t records = 0;
        for (size_t p = lessons.find("L_T[]="); p != std::string::npos; p = lessons.find("L_T[]=", p + 1))
            ++records;
        EXPECT_EQ(records, 2u);
        g_pLessonAdmin = nullptr;
    }
    // Without the lessons nothing names a record: the section stays empty.
    text = StatsText(users);
    EXPECT_NE(text.find("[LESSONS]\r\nSANITIZE_CHECK="), std::string::npos);
    g_pConfigPropertySet = saved;
}
}  // namespace
