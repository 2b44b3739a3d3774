// The generation run, frame by frame with the test's own clock and a converter stand-in: where
// each failure stops it and what it leaves, cancelling, the tile step's quarter-second slices,
// and a successful run that moves six files, selects the scenario, counts it and restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <string>
#include <memory>
#include <vector>

#include "GenFixture.h"
#include "core/ConfigSet.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_Time.h"
#include "records/USR_UserAdmin.h"

using namespace gentest;

namespace
{
// Time moves on by a tenth of a second at every reading: three tiles fill a quarter second.
class CTickingTime : public CPlatFakeTime
{
public:
    int64_t Ticks() override
    {
        if (ticking)
            Advance(0.1);
        return ticks;
    }
    bool ticking = false;
};

int g_Restarts = 0;
void CountRestart() { g_Restarts++; }
}  // namespace

class DBGSRun : public CGenFixture
{
protected:
    void SetUp() override
    {
        CGenFixture::SetUp();
        PLAT_SetTimeSource(&m_Time);
        g_Restarts = 0;
        g_DBGSHooks.requestRestart = CountRestart;
        m_SavedConfig = g_pConfigPropertySet;
        g_pConfigPropertySet = &m_Config;
        // As after a start: every key has its value (a set never loaded would put its defaults
        // back over a change at the first transfer).
        m_Config.PropertiesToMembers();
        // A 400 x 256 photo: tiles of 64, 6 x 4 of them.
        CImage photo;
        ASSERT_TRUE(photo.Create(400, 256, 3));
        TColorRGBA8 green;
        green.SetBytes(60, 140, 50);
        photo.FillRGB(green);
        m_Photo = m_Photos + "/farm.jpg";
        ASSERT_TRUE(photo.Save(m_Photo.c_str()));
        photo.Free();
        CImage detail;
        ASSERT_TRUE(detail.Create(32, 32, 3));
        detail.FillRGB(green);
        ASSERT_TRUE(detail.Save((m_Dbgs + "Detail.tg_.tga").c_str()));
        detail.Free();
        fs::rename(m_Dbgs + "Detail.tg_.tga", m_Dbgs + "Detail.tg_");
        m_Gen = std::make_unique<CProcDBGS>();
        m_Gen->SelectPhoto(m_Photo.c_str());
        ASSERT_TRUE(m_Gen->PreparePhoto());
        TDBGSSettings& s = m_Gen->m_Set;
        s.name.Assign("Farm1");
        s.geoMethod = 2;
        s.imageWidth.Assign("800");
        m_Gen->CalcGeoReference();
        m_Gen->CalcGenerationParams(false);
        Converter("cp \"$1\" \"${1%.osg}.ive\"");
    }
    void TearDown() override
    {
        m_Gen.reset();
        g_pConfigPropertySet = m_SavedConfig;
        g_DBGSHooks.requestRestart = nullptr;
        PLAT_SetTimeSource(nullptr);
        CGenFixture::TearDown();
    }
    // A stand-in for the converter: a shell script with this body.
    void Converter(const std::string& body)
    {
        const std::string path = m_Dir.Path() + "/convert.sh";
        m_Dir.Write("convert.sh", "#!/bin/sh\necho \"converter in $(pwd): $*\"\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        m_Gen->m_ConverterPath.Assign(path.c_str());
    }
    // Frames until the run ends (or `limit`); the last step that ran.
    int RunToEnd(int limit = 200)
    {
        m_Gen->PressStart();
        int last = 0;
        for (int frame = 0; frame < limit && m_Gen->m_Gen.m_Step != 0; frame++)
        {
            last = m_Gen->m_Gen.m_Step;
            m_Gen->RunGenerationStep();
            if (last == 23)
                m_Time.Advance(1.0);
        }
        return last;
    }
    bool InOutput(const char* name) const { return fs::exists(m_Output + "/" + name); }
    int TilesInTemp() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(m_Temp))
            n += e.path().filename().string().size() == 8 && e.path().extension() == ".tga";
        return n;
    }

    CTickingTime m_Time;
    CPropertySet_Config m_Config;
    CPropertySet_Config* m_SavedConfig = nullptr;
    std::string m_Photo;
    std::unique_ptr<CProcDBGS> m_Gen;
};

TEST_F(DBGSRun, SuccessMovesSixFilesSelectsCountsAndRestartsAfterFourSeconds)
{
    CUserAdmin users;
    users.Load("pilot");
    g_pUserAdmin = &users;
    users.m_Profile.header.scenariosGenerated = 254;
    const int last = RunToEnd();
    EXPECT_EQ(last, 23);
    for (const char* name : {"Farm1.ive", "Farm1_SCN.txt", "Farm1_FCL.txt", "Farm1_NAV.txt", "Farm1_SCN.tga", "Farm1_ELV.tga"})
    {
        EXPECT_TRUE(InOutput(name)) << name;
        EXPECT_FALSE(fs::exists(m_Temp + "/" + name)) << name;
    }
    EXPECT_EQ(TilesInTemp(), 0);
    EXPECT_TRUE(m_Gen->m_Gen.m_bSuccess);
    EXPECT_STREQ(m_Config.m_SelectedScenario.Get(), "Farm1");
    EXPECT_EQ(users.m_Profile.header.scenariosGenerated, 255);
    EXPECT_EQ(g_Restarts, 1);
    // The converter ran in TEMP with the mesh, its output added to OUTPUT/log.txt.
    const std::string log = m_Dir.Read("out/log.txt");
    EXPECT_NE(log.find("converter in " + fs::canonical(m_Temp).string() + ": Farm1.osg ive DXT5"), std::string::npos) << log;

    // A second success stops at 255.
    m_Time.ticking = false;
    RunToEnd();
    EXPECT_EQ(users.m_Profile.header.scenariosGenerated, 255);
    g_pUserAdmin = nullptr;
}

TEST_F(DBGSRun, TheRestartWaitsForTheSuccessMessage)
{
    m_Gen->PressStart();
    for (int frame = 0; frame < 100 && m_Gen->m_Gen.m_Step != 23; frame++)
        m_Gen->RunGenerationStep();
    ASSERT_EQ(m_Gen->m_Gen.m_Step, 23);
    m_Time.Advance(3.9);
    m_Gen->RunGenerationStep();
    EXPECT_EQ(g_Restarts, 0);
    EXPECT_EQ(m_Gen->m_Gen.m_Step, 23);
    m_Time.Advance(0.2);
    m_Gen->RunGenerationStep();
    EXPECT_EQ(g_Restarts, 1);
    EXPECT_EQ(m_Gen->m_Gen.m_Step, 0);
}

TEST_F(DBGSRun, EachFailureStopsAtItsStepAndMovesNothing)
{
    struct
    {
        const char* what;
        int step;
        const char* text;
    } cases[] = {
        {"missing detail texture", 4, "ERROR COPYING DETAIL TEXTURE"},
        {"unreadable photo", 6, "ERROR LOADING IMAGE"},
        {"converter fails", 11, "ERROR CONVERTING THE MESH"},
        {"converter writes nothing", 11, "ERROR CONVERTING THE MESH"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        fs::remove_all(m_Dir.Path());
        fs::create_directories(m_Dir.Path());
        SetUp();
        testsupport::CLogCapture log;
        const std::string what = c.what;
        if (what == "missing detail texture")
            fs::remove(m_Dbgs + "Detail.tg_");
        else if (what == "unreadable photo")
            m_Dir.Write("photos/farm.jpg", "not a picture");
        else if (what == "converter fails")
        {
            // An earlier run's result lies in TEMP: it must not pass for this run's.
            m_Dir.Write("out/temp/Farm1.ive", "old");
            Converter("exit 1");
        }
        else
            Converter("exit 0");
        EXPECT_EQ(RunToEnd(), c.step);
        EXPECT_TRUE(log.Has(c.text));
        EXPECT_TRUE(log.Has("IDS_DBGS_GENERATION_FAILED"));
        EXPECT_FALSE(InOutput("Farm1.ive"));
        EXPECT_FALSE(InOutput("Farm1_SCN.txt"));
        EXPECT_FALSE(m_Gen->m_Gen.m_bSuccess);
        EXPECT_EQ(g_Restarts, 0);
    }
    EXPECT_FALSE(fs::exists(m_Temp + "/Farm1.ive"));
}

TEST_F(DBGSRun, TilesAreWrittenInQuarterSecondSlicesAndStartCancels)
{
    m_Time.ticking = true;
    m_Gen->PressStart();
    std::vector<int> done;
    for (int frame = 0; frame < 100 && m_Gen->m_Gen.m_Step <= 7; frame++)
    {
        m_Gen->RunGenerationStep();
        if (m_Gen->m_Gen.m_Step == 7)
            done.push_back(m_Gen->m_Gen.m_TilesDone);
    }
    ASSERT_GE(done.size(), 4u);
    EXPECT_EQ(m_Gen->m_Gen.m_TilesTotal, 24);
    for (size_t i = 1; i < done.size(); i++)
        EXPECT_GT(done[i], done[i - 1]);
    EXPECT_LT(done[1], 24);

    // Start again part way through the tiles cancels: the tiles go, the run stops.
    m_Gen->PressStart();
    EXPECT_EQ(m_Gen->m_Gen.m_Step, 0);
    m_Gen->PressStart();
    for (int frame = 0; frame < 100 && (m_Gen->m_Gen.m_Step != 7 || m_Gen->m_Gen.m_TilesDone == 0); frame++)
        m_Gen->RunGenerationStep();
    ASSERT_GT(TilesInTemp(), 0);
    m_Gen->PressStart();
    EXPECT_EQ(m_Gen->m_Gen.m_Step, 0);
    EXPECT_EQ(m_Gen->m_Gen.m_TilesDone, 0);
    EXPECT_EQ(TilesInTemp(), 0);
    EXPECT_TRUE(fs::exists(m_Temp + "/Detail.tga"));
}

// A converter that never ends is stopped at its time limit, which grows with the texture it
// stores, and the page says why; Start pressed while it runs stops it too. Frames keep coming
// meanwhile: each one waits only a moment for it.
TEST_F(DBGSRun, AConverterThatNeverEndsIsStoppedAtItsLimit)
{
    const double limit = DBGSConverterLimit(m_Gen->m_Gen);
    CDBGSGenerator larger = m_Gen->m_Gen;
    larger.m_TilesX *= 4;
    EXPECT_GT(DBGSConverterLimit(larger), limit);

    Converter("echo $$ > \"" + m_Dir.Path() + "/pid\"\nexec sleep 600");
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "at the limit");
        std::filesystem::remove(m_Dir.Path() + "/pid");
        testsupport::CLogCapture log;
        m_Gen->PressStart();
        for (int frame = 0; frame < 100 && m_Gen->m_Gen.m_Step != 11; frame++)
            m_Gen->RunGenerationStep();
        int frames = 0;
        for (; frames < 400 && m_Dir.Read("pid").find('\n') == std::string::npos; frames++)
            m_Gen->RunGenerationStep();
        ASSERT_EQ(m_Gen->m_Gen.m_Step, 11);
        const pid_t pid = (pid_t)std::stol(m_Dir.Read("pid"));
        ASSERT_EQ(kill(pid, 0), 0);
        if (cancel)
            m_Gen->PressStart();
        else
        {
            m_Time.Advance(limit - 1);
            m_Gen->RunGenerationStep();
            EXPECT_EQ(m_Gen->m_Gen.m_Step, 11);
            m_Time.Advance(2);
            m_Gen->RunGenerationStep();
            EXPECT_TRUE(log.Has("was stopped")) << log.Text();
            EXPECT_STREQ(m_Gen->m_Gen.m_Status.Get(), "IDS_DBGS_CONVERTER_STOPPED");
        }
        EXPECT_EQ(m_Gen->m_Gen.m_Step, 0);
        EXPECT_NE(kill(pid, 0), 0) << "the converter still runs";
        EXPECT_FALSE(InOutput("Farm1.ive"));
        EXPECT_FALSE(m_Gen->m_Gen.m_bSuccess);
    }
}
