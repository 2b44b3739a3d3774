// The statistics file of the training service (golden files, KORVANE_WRITE_GOLDEN=1 rewrites
// them), the student identifier and the names and address made from it.
#include "RecordsTestSupport.h"

#include "core/ConfigSet.h"
#include "core/Str.h"
#include "records/USR_StudentStats.h"

namespace
{
bool LessonTexts(int slot, int subLesson, CStr* pId, CStr* pName)
{
    if (slot != 3)
        return false;   // slot 4 yields no lesson: its record is left out
    pId->Format("A_BASIC_%d", subLesson);
    pName->Format("Take-off %d", subLesson);
    return true;
}

class StudentStatsTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        m_SavedConfig = g_pConfigPropertySet;
        g_pConfigPropertySet = &m_Config;
        m_Config.m_Language = 4;
        SetStudentStatsLessonReader(LessonTexts);
    }
    void TearDown() override
    {
        SetStudentStatsLessonReader(nullptr);
        g_pConfigPropertySet = m_SavedConfig;
        RecordsTest::TearDown();
    }
    std::string Write(CUserAdmin& admin)
    {
        EXPECT_TRUE(admin.WriteStudentStatsFile(m_Output.c_str(), "stats.txt"));
        return m_Dir.Read("stats.txt");
    }
    CPropertySet_Config m_Config;
    CPropertySet_Config* m_SavedConfig = nullptr;
};

TEST_F(StudentStatsTest, EmptyProfileHasZerosAndEmptySections)
{
    m_Config.m_Language = 12;   // outside the table: EN
    CUserAdmin admin;
    admin.Load("New_Pilot");
    const std::string text = Write(admin);
    ExpectGolden(text, "Stats_Empty.txt");
    EXPECT_NE(text.find("[PLUGINS]\r\n[SESSIONS]\r\n[AIRCRAFT]\r\n[LESSONS]\r\nSANITIZE_CHECK="), std::string::npos);
}

TEST_F(StudentStatsTest, FixtureProfile)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    CUserAdmin admin;
    admin.Load("Pilot");
    // A name beyond ASCII, as the font's character set holds it.
    char name[] = "Jos\xc3\xa9 Pilot";
    Utf8ToFontCharset(name);
    admin.SetDisplayName(name);
    // Program sessions: slot 0 from the file, slot 1 the evening before, slot 2 empty.
    TUserHeader& h = admin.m_Profile.header;
    h.sessionLength_s[1] = 1200;
    h.sessionEnd[1] = h.sessionEnd[0] - 77400;
    h.sessionLength_s[3] = 600;   // after the empty slot: its time between sessions is 0
    h.sessionEnd[3] = h.sessionEnd[0] - 200000;
    h.sessionLength_s[4] = 0;     // a slot without duration is left out
    h.sessionEnd[4] = h.sessionEnd[0] - 300000;
    // Model serial 60 has a record of its own but never appears.
    TSessionStats extra = admin.m_Profile.sessions.front();
    extra.modelSerial = 60;
    admin.m_Profile.sessions.push_back(extra);
    m_Config.RegisterPluginUse("OsdPluginWithALongName");
    m_Config.m_PluginTime[0] = 75.9f;
    const std::string text = Write(admin);
    ExpectGolden(text, "Stats_Fixture.txt");
    EXPECT_NE(text.find("STUDENT_NAME=\"Jos\xc3\xa9 Pilot\"\r\n"), std::string::npos);
    EXPECT_EQ(text.find("A_AIRCRAFT_SN[]=\"60\""), std::string::npos);
    // Every line ends with CR LF.
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
        ASSERT_EQ(text[p - 1], '\r') << p;
}

TEST(StudentIdentifier, TakesLettersDigitsDashAndUnderscore)
{
    struct
    {
        const char* id;
        bool ok;
    } cases[] = {
        {"Pilot_07-a", true},    {"", false},       {"a b", false},  {"a/b", false},
        {"a&sn=b", false},       {"\xe9t\xe9", false}, {"12345678901234567890123456789012", true},
        {"123456789012345678901234567890123", false}, {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStudentIdAllowed(c.id), c.ok) << (c.id ? c.id : "(null)");
    CStr name;
    StudentStatsRemoteName("S-1", &name);
    EXPECT_STREQ(name.c_str(), "DIR_PRIV_PILOTARIUM_SN_S-1_stats.txt");
    StudentProfileRemoteName("S-1", "Jose_Pilot", &name);
    EXPECT_STREQ(name.c_str(), "DIR_PRIV_PILOTARIUM_SN_S-1_Jose_Pilot.lss");
}

TEST_F(StudentStatsTest, TrainingPageCarriesIdentifierAndTime)
{
    m_Config.m_InternetWebSite = "https://site.test:8443/";
    CStr address;
    TrainingPageAddress("S-1", &address);
    EXPECT_STREQ(address.c_str(), "https://site.test:8443/rt/pilotarium_online.php?l=e&sn=S-1&forcerefresh=1774000000");
}
}  // namespace
