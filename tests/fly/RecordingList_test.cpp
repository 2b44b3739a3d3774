// Recordings played from the list with the model they were flown with, also when the model's
// name is longer than the 12 characters the file's header keeps.
#include "FlyFixture.h"

#include <fstream>

#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "../common/TestSupport.h"

namespace
{
class RecordingList : public flytest::CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        g_pRecordingList = &m_List;
    }
    void TearDown() override
    {
        g_pRecordingList = nullptr;
        CFlyFixture::TearDown();
    }
    // A model file of that name in the output folder (a copy of a shipped one).
    void CopyModel(const char* from, const std::string& to)
    {
        flytest::fs::copy_file(flytest::fs::path(KORVANE_DATA_DIR) / (std::string(from) + ".MDL"),
                               m_Dir / (to + ".MDL"));
    }
    // Two seconds of gliding recorded through the commands.
    void RecordGlide()
    {
        Body().m_Position.z += 100.0f;
        g_pEngineDynamic->SetPosition(Body().m_Position);
        Body().m_Velocity.Set(0.0f, 12.0f, 0.0f);
        ASSERT_EQ(Command(UC_RECORDING_START), UC_RECORDING_START);
        Frames(120);
        ASSERT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
    }

    CRecordingList m_List;
};

TEST_F(RecordingList, AStoppedRecordingIsListedWithTheModelAndSiteItWasFlownWith)
{
    CProcFly& fly = Enter("Glider");
    RecordGlide();
    // The user's recordings come first, then the shipped one.
    ASSERT_EQ(m_List.m_Count, 2);
    EXPECT_EQ(m_List.m_ppEntries[1]->m_UserRec, 0);
    const CPropertySet_Rec& e = *m_List.m_ppEntries[0];
    EXPECT_STREQ(e.m_FileName.Get(), fly.GetRecorder()->GetLastFileName());
    EXPECT_STREQ(e.m_Model.Get(), "Glider");
    EXPECT_STREQ(e.m_Scenario.Get(), g_pScenario->GetName());
    EXPECT_STREQ(e.m_Name.Get(), "");   // unnamed until the pilot names it
    EXPECT_NEAR(e.m_Duration, 2.0f, 0.25f);
    // Played from the list with another model loaded: the glider comes back and replays.
    fly.LoadModel("Trainer40", false, true);
    ASSERT_TRUE(fly.PlayRecording(0));
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Glider");
    EXPECT_EQ(fly.GetRecorderMode(), 3);
    EXPECT_FALSE(fly.PlayRecording(2));
    EXPECT_FALSE(fly.PlayRecording(-1));
}

TEST_F(RecordingList, AReplayLeavesThePilotsModelOnItsStartRowAndItsSelection)
{
    CProcFly& fly = Enter("Glider");
    RecordGlide();
    // The pilot chooses the trainer on another site and flies it away from the start.
    const CStr site(StrEqualsNoCase(g_pScenario->GetName(), "Fields") ? "Desert" : "Fields");
    m_Config.m_SelectedModel = "Trainer40";
    ASSERT_TRUE(fly.LoadScenario(site, false));
    ASSERT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
    m_Config.m_SelectedScenario = site.Get();   // as the pilot's choice of site writes it
    const CStr selectedSite(site);
    fly.ResetModel();
    const TVec3 start = Body().m_Position;
    g_TimeScale = 0.5f;
    for (int stop = 0; stop < 2; ++stop)
    {
        SCOPED_TRACE(stop ? "stopped by the key" : "played to its end");
        Body().m_Position.y += 50.0f;
        g_pEngineDynamic->SetPosition(Body().m_Position);
        ASSERT_TRUE(fly.PlayRecording(0));
        EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Glider");
        EXPECT_STRNE(g_pScenario->GetName(), site.Get());
        // Not the pilot's choice: the next start flies what the pilot chose.
        EXPECT_STREQ(m_Config.m_SelectedModel.Get(), "Trainer40");
        EXPECT_STREQ(m_Config.m_SelectedScenario.Get(), selectedSite.Get());
        if (stop)
        {
            Frames(30);
            ASSERT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
        }
        else
            for (int i = 0; i < 600 && fly.GetRecorderMode() != 0; ++i)
                Frames(1);
        ASSERT_EQ(fly.GetRecorderMode(), 0);
        EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
        EXPECT_STREQ(g_pScenario->GetName(), site.Get());
        EXPECT_STREQ(m_Config.m_SelectedModel.Get(), "Trainer40");
        EXPECT_STREQ(m_Config.m_SelectedScenario.Get(), selectedSite.Get());
        EXPECT_FLOAT_EQ(g_TimeScale, 0.5f);
        // Back on the start row, standing: the replay's last state does not fly on.
        EXPECT_NEAR(Body().m_Position.x, start.x, 0.01f);
        EXPECT_NEAR(Body().m_Position.y, start.y, 0.01f);
        EXPECT_LT(Vec3Length(Body().m_Velocity), 0.01f);
        Frames(180);
        EXPECT_FALSE(g_pEngineDynamic->m_bCrashCounted);
        EXPECT_NEAR(Body().m_Position.y, start.y, 0.5f);
    }
    g_TimeScale = 1.0f;
}

TEST_F(RecordingList, AModelNameLongerThanTheHeaderFindsItsModel)
{
    CopyModel("Glider", "GliderWithLongWings");
    CopyModel("Trainer40", "GliderWithAnEngine");   // the same 12 first characters, first in order
    CProcFly& fly = Enter("GliderWithLongWings");
    ASSERT_STREQ(g_pEngineDynamic->GetModelName(), "GliderWithLongWings");
    RecordGlide();
    // The header is as it always was: 107 bytes, the model cut to 12 characters...
    RecInfo info;
    ASSERT_TRUE(info.ReadFromFile(fly.GetRecorder()->GetLastFileName()));
    CPropertySet_Rec header;
    info.ToPropertySet(&header);
    EXPECT_STREQ(header.m_Model.Get(), "GliderWithLo");
    // ...and the whole name follows it in a chunk of its own, which the list reads.
    ASSERT_EQ(m_List.m_Count, 2);
    EXPECT_STREQ(m_List.m_ppEntries[0]->m_Model.Get(), "GliderWithLongWings");
    fly.LoadModel("Trainer40", false, true);
    ASSERT_TRUE(fly.PlayRecording(0));
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "GliderWithLongWings");
    Frames(30);
    EXPECT_EQ(fly.GetRecorderMode(), 3);   // its part states fit: the replay runs
}

TEST(RecFindModel, TheCutNameStandsForTheModelsItStartsAndTheFlownOneFirst)
{
    const flytest::fs::path dir = testsupport::NewTempDir("korvane_recfindmodel_");
    for (const char* name : {"LongModelNameB", "LongModelNameA", "Exactly12Chr", "Short"})
        std::ofstream(dir / (std::string(name) + ".MDL")) << "x";
    const std::string d = dir.string() + "/";
    const char* saved[2] = {g_DirTable[DIR_MODEL], g_DirTable[DIR_OUTPUT]};
    g_DirTable[DIR_MODEL] = d.c_str();
    g_DirTable[DIR_OUTPUT] = d.c_str();
    struct
    {
        const char* header;
        const char* flown;
        const char* found;   // null: none
    } cases[] = {
        {"Short", "", "Short"},
        {"Exactly12Chr", "Exactly12ChrX", "Exactly12Chr"},   // a model of its own wins
        {"LongModelNam", "", "LongModelNameA"},              // name order
        {"LongModelNam", "LongModelNameB", "LongModelNameB"}, // the flown model when it fits
        {"longmodelnam", "", "LongModelNameA"},              // names ignore case
        {"LongModelNa", "", nullptr},                        // 11 characters: never cut
        {"Missing12Chr", "", nullptr},
        {"", "Short", nullptr},
        {"../Short", "", nullptr},
    };
    for (const auto& c : cases)
    {
        CStr out;
        const bool found = RecFindModel(c.header, c.flown, &out);
        EXPECT_EQ(found, c.found != nullptr) << c.header;
        if (found && c.found)
        {
            EXPECT_STREQ(out.Get(), c.found) << c.header;
        }
    }
    g_DirTable[DIR_MODEL] = saved[0];
    g_DirTable[DIR_OUTPUT] = saved[1];
    flytest::fs::remove_all(dir);
}
}  // namespace
