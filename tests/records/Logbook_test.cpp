// The records as text: the logbook file of an empty and of the fixture profile (golden files),
// the session screen's rows and the certificate's hours by aircraft type.
#include "RecordsTestSupport.h"

#include "core/StrList.h"

TEST_F(RecordsTest, LogbookOfAnEmptyProfile)
{
    CUserAdmin admin;
    admin.Load("New_Pilot");
    ASSERT_TRUE(admin.ExportLogbook());
    EXPECT_EQ(std::string(admin.GetLogbookPath()), m_Output + "\\New_Pilot.tsv");
    const std::string text = m_Dir.Read("New_Pilot.tsv");
    ExpectGolden(text, "Logbook_Empty.tsv");
    // The totals are written as zeros, and every line ends with CR LF.
    EXPECT_NE(text.find("0.000\t0.000"), std::string::npos);
    EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
    EXPECT_TRUE(admin.IsExportCursorShown());
    m_Time.Advance(1.0);
    EXPECT_FALSE(admin.IsExportCursorShown());
}

TEST_F(RecordsTest, LogbookOfTheFixtureProfile)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    CUserAdmin admin;
    admin.Load("Pilot");
    ASSERT_TRUE(admin.ExportLogbook());
    ExpectGolden(m_Dir.Read("Pilot.tsv"), "Logbook_Fixture.tsv");
}

TEST_F(RecordsTest, LogbookThatCannotBeWrittenIsReportedEachTime)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    ASSERT_TRUE(std::filesystem::create_directory(m_Dir.File("Pilot.tsv")));
    EXPECT_FALSE(admin.ExportLogbook());
    EXPECT_FALSE(admin.ExportLogbook());
    // Each failure is logged and shown.
    EXPECT_EQ(m_Log.Count("Pilot.tsv>: Is a directory."), 4) << m_Log.Text();
    EXPECT_EQ(std::string(admin.GetLogbookPath()), m_Output + "\\Pilot.tsv");
}

TEST_F(RecordsTest, SessionRowsByModeAndRange)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    CUserAdmin admin;
    admin.Load("Pilot");
    CStr all, fixedWing, multirotor, helicopter, rotorcraft;
    CStringListDynamic sessions, models;
    DateRange march15;
    march15.SetMonths(2026, 3, 2026, 3);
    march15.first = 1773532800u;   // 2026-03-15 00:00
    admin.BuildSessionLists(all, fixedWing, multirotor, helicopter, rotorcraft, sessions, models, &march15, 0);
    ASSERT_EQ(sessions.GetCount(), 2);
    // Newest first, minutes, zero values empty, the stored index last.
    EXPECT_STREQ(sessions.GetString(0), "2026-03-20\tQuad450\t6\t\t6\t4\t2\t\t6\t\t\t\t\t2");
    EXPECT_STREQ(sessions.GetString(1), "2026-03-15\tHeli50\t6\t6\t\t\t1\t5\t\t6\t1\t\t12\t1");
    ASSERT_EQ(models.GetCount(), 2);
    EXPECT_STREQ(models.GetString(0), "Heli50\t\t0.1\t0.1\t\t\t0.0\t0.1\t\t0.1\t1\t\t12\t");
    EXPECT_STREQ(rotorcraft, "\t\t0.2\t0.1\t0.1\t0.1\t0.1\t0.1\t0.1\t0.1\t1\t\t12\t");
    EXPECT_STREQ(fixedWing, "\t\t\t\t\t\t\t\t\t\t\t\t\t");
}

TEST_F(RecordsTest, HoursByTypeNeedMoreThanSixMinutes)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    CUserAdmin admin;
    admin.Load("Pilot");
    CStr text;
    admin.BuildHoursByTypeText(text);
    // The park flyer's 1500 s and the helicopter's 361 s; the quadcopter's 360 s make no line.
    EXPECT_STREQ(text, "2026/03/14\t-\t2026/03/14\tFixed wing\t0.4 hours\n"
                       "2026/03/15\t-\t2026/03/15\tHelicopter\t0.1 hours");
}

TEST_F(RecordsTest, DebugViewShowsTheKeptChunks)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    CUserAdmin admin;
    admin.Load("Pilot");
    CStr text;
    admin.DumpKeptChunks(text);
    EXPECT_EQ(std::string(text.c_str()).rfind("Unknown Chunk Size(40) (.......KEPT-CHUNK-", 0), 0u);
    admin.DumpSessions(text);
    EXPECT_NE(std::string(text.c_str()).find("Sessions Used 3"), std::string::npos);
}
