// Loading scenarios: the shipped Island into its scene and collision database (start rows on
// the ground, runway frame, lat/long, features placed on the terrain, wind and thermal), the
// file search and its refusals, saving and reading back, older start positions converted, and
// the feature-class search order with its refusals.
#include <cmath>

#include "../common/TestSupport.h"
#include "ScenarioFixture.h"
#include "core/StrList.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "graphics/SG_SceneObject.h"

class ScenarioLoad : public scntest::CScenarioFixture
{
};
using scntest::WriteFile;

namespace
{
int CountFeatures(const CScenario& s, const char* cls)
{
    int n = 0, cursor = 0;
    while (s.GetConfig().FindFeatureInstance(cls, cursor) >= 0)
        ++n;
    return n;
}
}

TEST_F(ScenarioLoad, IslandLoadsIntoItsSceneWithStartRowsOnTheGround)
{
    ASSERT_TRUE(LoadScenario("Island"));
    CScenario& s = *m_pScenario;
    ASSERT_NE(g_pScene, nullptr);
    EXPECT_EQ(s.GetScene(), g_pScene);
    EXPECT_EQ(s.GetScenarioNumber(), 1);
    EXPECT_GT(SceneCollisionDB(g_pScene) ? 1 : 0, 0);

    // Three rows: runway, heli pad, the grass beside the pilots. Models stand on the ground,
    // the pilot's eye 1.8 m above the field.
    ASSERT_EQ(s.GetStartRowCount(), 3);
    const TStartVariant& rwy = s.GetStartVariant(0, SCN_VARIANT_RWY);
    EXPECT_NEAR(rwy.modelPos.z, Ground(rwy.modelPos.x, rwy.modelPos.y), 1e-3f);
    EXPECT_NEAR(rwy.camPos.z, Ground(rwy.camPos.x, rwy.camPos.y) + 1.8f, 1e-3f);
    EXPECT_NEAR(rwy.windsockPos.z, Ground(rwy.windsockPos.x, rwy.windsockPos.y), 1e-3f);
    EXPECT_TRUE(s.IsOnRunway(rwy.modelPos)) << "the runway row starts on the runway";
    const TStartVariant& pad = s.GetStartVariant(1, SCN_VARIANT_PAD);
    EXPECT_NEAR(pad.modelPos.z, Ground(pad.modelPos.x, pad.modelPos.y), 1e-3f);
    EXPECT_NEAR(pad.modelPos.z, 21.0f, 0.1f) << "the pad stands on the field";
    const TStartVariant& grass = s.GetStartVariant(2, SCN_VARIANT_RWY);
    EXPECT_NEAR(grass.modelPos.z, Ground(grass.modelPos.x, grass.modelPos.y), 1e-3f);

    // Selecting a row moves model, pilot and windsock; a row past the end takes the last.
    s.SelectModelPredefPos(5);
    EXPECT_EQ(s.GetCurrentRow(), 2);
    s.SelectModelPredefPos(0);
    EXPECT_EQ(s.GetModelStartPosition().y, rwy.modelPos.y);
    EXPECT_EQ(s.GetPilotPosition().z, rwy.camPos.z);
    EXPECT_EQ(m_Wind.GetWindsockPos().x, rwy.windsockPos.x);

    // The loader sets the light wind preset.
    EXPECT_EQ(m_Wind.GetPresetMatch(), 2);
}

TEST_F(ScenarioLoad, IslandRunwayFrameLatLongAndFeaturesOnTheTerrain)
{
    ASSERT_TRUE(LoadScenario("Island"));
    CScenario& s = *m_pScenario;
    // The runway object gives the frame: heading 90 (east) through (-200, 440) at field height.
    EXPECT_EQ(s.GetRunwayHeading(), 90.0f);
    EXPECT_NEAR(s.GetRunwayPosition().x, -200.0f, 0.01f);
    EXPECT_NEAR(s.GetRunwayPosition().y, 440.0f, 0.01f);
    EXPECT_NEAR(s.GetRunwayPosition().z, 21.0f, 0.01f);
    EXPECT_NEAR(Ground(-100, 300), 21.0f, 0.01f) << "the field is flat";
    // Along the runway is +x; its left (-x of its frame) is north, the pilots' side.
    struct
    {
        TVec3 p;
        bool on, past, off;
    } cases[] = {
        {{-150, 440, 21}, true, false, false},
        {{-101, 444.9f, 21}, true, false, false},
        {{-230, 448, 21}, false, true, true},      // 8 m to the runway's left near it: past the line
        {{325, 840, 21}, false, false, true},      // the line opens to 503.5 m at 525 m along
        {{325, 944, 21}, false, true, true},
        {{-199.2f, 462.35f, 21}, false, true, true},   // where the pilots stand
        {{-200, 400, 21}, false, false, true},     // the field across the runway from them
    };
    for (const auto& c : cases)
    {
        TVec3 local;
        bool past = false, off = false;
        s.ClassifyRunwayPosition(&local, c.p, &past, &off);
        EXPECT_EQ(s.IsOnRunway(c.p), c.on) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(past, c.past) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(off, c.off) << c.p.x << ", " << c.p.y;
    }

    // Lat/long from the origin "N 39 52 11.20" / "E 4 15 32.60".
    double lat = 0, lon = 0;
    s.LocalToLatLong(&lat, &lon, 0, 0);
    EXPECT_NEAR(lat, 39 + 52 / 60.0 + 11.2 / 3600.0, 1e-9);
    EXPECT_NEAR(lon, 4 + 15 / 60.0 + 32.6 / 3600.0, 1e-9);
    s.LocalToLatLong(&lat, &lon, 1000, 1000);
    const double perMetre = std::atan2(1.0, 6367449.0) * 57.29577951308232;
    EXPECT_NEAR(lat - s.GetLatitudeOrigin(), 1000 * perMetre, 1e-9);
    EXPECT_NEAR(lon - s.GetLongitudeOrigin(), 1000 * perMetre / std::cos(s.GetLatitudeOrigin() * M_PI / 180), 1e-8);

    // Features placed relative to the ground stand on it, hill or field.
    const CScenarioConfig& config = s.GetConfig();
    int trees = 0, cursor = 0;
    for (int i; (i = config.FindFeatureInstance("Island_Tree", cursor)) >= 0; ++trees)
    {
        const CPropertySet_SCN_FeatureInst* tree = config.m_pFeatures[i];
        ASSERT_NE(tree->m_pSceneObject, nullptr);
        const TVec3& at = tree->m_pSceneObject->GetPosition();
        tree->m_pSceneObject->SetHidden(true);   // measure the ground, not the tree
        EXPECT_NEAR(at.z, Ground(at.x, at.y), 0.05f) << "tree " << i;
        tree->m_pSceneObject->SetHidden(false);
    }
    EXPECT_GT(trees, 30);
    EXPECT_EQ(CountFeatures(s, "Island_Hangar"), 1);

    // The thermal stands beside the runway on its right (south, away from the pilots).
    m_Wind.InitThermal();
    EXPECT_TRUE(m_Wind.GetThermal().m_bActive);
    TVec3 thermal;
    s.ToRunwayFrame(&thermal, m_Wind.GetThermal().m_Position);
    EXPECT_GT(thermal.x, 150.0f);
    EXPECT_NEAR(thermal.y, 0.0f, 1e-3f);
}

TEST_F(ScenarioLoad, HeightsBelowMinusThousandGoOntoTheGround)
{
    ASSERT_TRUE(LoadScenario("Island"));
    const float ground = Ground(30.0001f, -20);
    struct
    {
        float z, expected;
    } cases[] = {{-1000, ground}, {-1001.5f, ground + 1.5f}, {-999, -999}, {5, 5}};
    for (const auto& c : cases)
    {
        TVec3 p{30, -20, c.z};
        m_pScenario->DropPositionToGround(&p);
        EXPECT_NEAR(p.z, c.expected, 1e-3f) << c.z;
    }
}

TEST_F(ScenarioLoad, ScenarioNamesArePlainNamesAndAMissingOneStillGivesAScene)
{
    CStr path, folder;
    for (const char* bad : {"../Island", "/etc/passwd", "sub/Island", "..", ""})
    {
        EXPECT_FALSE(FindScenarioFile(path, bad, folder)) << bad;
        EXPECT_TRUE(folder.IsEmpty());
    }
    EXPECT_TRUE(ScenarioExists("Island"));
    EXPECT_FALSE(LoadScenario("NoSuchPlace"));
    EXPECT_NE(g_pScene, nullptr) << "the frame that ends the program still has a scene";
    EXPECT_EQ(m_pScenario->GetStartRowCount(), 0);
    m_pScenario->SelectModelPredefPos(1);
    EXPECT_EQ(m_pScenario->GetCurrentRow(), -1);
}

TEST_F(ScenarioLoad, SearchOrderDataBeforeOutputAndScnPrefixBeforeSuffix)
{
    UseTemporaryDataFolder();
    auto scn = [](int sn) { return ".SCENARIO\n{\n  .SN " + std::to_string(sn) + "\n}\n"; };
    WriteFile(m_Dir / "out" / "SCN_Place.txt", scn(2));
    WriteFile(m_Dir / "data" / "Place_SCN.txt", scn(3));
    ASSERT_TRUE(LoadScenario("Place"));
    EXPECT_EQ(m_pScenario->GetScenarioNumber(), 2) << "SCN_ in the output folder before _SCN in the data folder";
    WriteFile(m_Dir / "data" / "SCN_Place.txt", scn(1));
    ASSERT_TRUE(LoadScenario("Place"));
    EXPECT_EQ(m_pScenario->GetScenarioNumber(), 1);
}

// A site file cut short inside a block: what it holds is used, the pilot is told, the file
// stays as it was.
TEST_F(ScenarioLoad, ACutShortSiteFileIsReportedAndLeftAsItIs)
{
    UseTemporaryDataFolder();
    const std::string text = ".SCENARIO\n{\n  .SN 4\n}\n.FEATURE_INST\n{\n  .FEATURE_CLASS \"Tree\"\n  .POS";
    WriteFile(m_Dir / "out" / "SCN_Cut.txt", text);
    testsupport::CLogCapture log;
    ASSERT_TRUE(LoadScenario("Cut"));
    EXPECT_EQ(m_pScenario->GetScenarioNumber(), 4);
    EXPECT_GE(log.Count("The site file SCN_Cut.txt is cut short or damaged"), 1);
    std::ifstream in(m_Dir / "out" / "SCN_Cut.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
}

TEST_F(ScenarioLoad, SavingWritesTheRowsAsReadAndReadsBackTheSame)
{
    UseTemporaryDataFolder();
    CopyShipped("SCN_Island.txt");
    ASSERT_TRUE(LoadScenario("Island"));
    TStartVariant before[3][3];
    for (int r = 0; r < 3; r++)
        for (int v = 0; v < 3; v++)
            before[r][v] = m_pScenario->GetStartVariant(r, v);
    const int features = m_pScenario->GetConfig().m_nFeaturesRead;
    ASSERT_TRUE(m_pScenario->GetConfig().Save("SCN_Island.txt"));

    // The file keeps "on the ground" as -1000, not the height found at load.
    std::ifstream in(m_Dir / "data" / "SCN_Island.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(".RWY_MODEL_POS -150 440 -1000"), std::string::npos);
    EXPECT_NE(text.find(".RWY_CAM_POS -199.2 462.35 22.8"), std::string::npos);

    ASSERT_TRUE(LoadScenario("Island"));
    EXPECT_EQ(m_pScenario->GetConfig().m_nFeaturesRead, features);
    ASSERT_EQ(m_pScenario->GetStartRowCount(), 3);
    for (int r = 0; r < 3; r++)
        for (int v = 0; v < 3; v++)
        {
            const TStartVariant& now = m_pScenario->GetStartVariant(r, v);
            EXPECT_NEAR(now.modelPos.z, before[r][v].modelPos.z, 1e-4f) << r << v;
            EXPECT_NEAR(now.camPos.x, before[r][v].camPos.x, 1e-4f) << r << v;
            EXPECT_NEAR(now.windsockPos.y, before[r][v].windsockPos.y, 1e-4f) << r << v;
            EXPECT_EQ(now.modelHeading, before[r][v].modelHeading);
        }
}

TEST_F(ScenarioLoad, OlderPredefinedPositionsBecomeRowsAndSurviveASave)
{
    UseTemporaryDataFolder();
    // Two camera and three model blocks: two rows, whatever the MODEL_INITIAL_POS count.
    WriteFile(m_Dir / "data" / "SCN_Old.txt",
              ".SCENARIO\n{\n  .SN 7\n  .LATTITUDE_ORIGIN \"N 40 40 23.24\"\n  .LONGITUDE_ORIGIN \"W 4 44 12.48\"\n}\n"
              ".CAMERA_PREDEF_POS\n{\n  .POS 0 -10 -1001.7\n  .HPR 0 0 0\n}\n"
              ".CAMERA_PREDEF_POS\n{\n  .POS 20 0 2\n  .HPR 0 0 0\n}\n"
              ".MODEL_PREDEF_POS\n{\n  .POS 0 0 -1000\n  .HPR 90 0 0\n}\n"
              ".MODEL_PREDEF_POS\n{\n  .POS 30 0 1\n  .HPR 45 0 0\n}\n"
              ".MODEL_PREDEF_POS\n{\n  .POS 99 99 99\n  .HPR 0 0 0\n}\n"
              ".MODEL_INITIAL_POS\n{\n  .RWY_MODEL_POS 1 1 1\n}\n.MODEL_INITIAL_POS\n{\n}\n"
              ".MODEL_INITIAL_POS\n{\n}\n");
    ASSERT_TRUE(LoadScenario("Old"));
    const CScenarioConfig& config = m_pScenario->GetConfig();
    EXPECT_STREQ(config.m_Scenario.m_LonOrigin.Get(), "W 4 4 12.48") << "the old origin is corrected";
    ASSERT_EQ(m_pScenario->GetStartRowCount(), 2);
    for (int v = 0; v < 3; v++)
    {
        const TStartVariant& row0 = m_pScenario->GetStartVariant(0, v);
        EXPECT_EQ(row0.modelHeading, 90.0f);
        EXPECT_NEAR(row0.camPos.z, 1.7f, 1e-4f) << "no terrain: ground 0";
        // 10 m beyond the model seen from the camera (along the 3-D direction, so 9.8585 m
        // across the ground) lies on the reference line x = 0: the windsock goes 4 m left.
        EXPECT_NEAR(row0.windsockPos.x, -4.0f, 1e-3f);
        EXPECT_NEAR(row0.windsockPos.y, 9.8585f, 1e-3f);
        const TStartVariant& row1 = m_pScenario->GetStartVariant(1, v);
        EXPECT_EQ(row1.modelPos.x, 30.0f);
        EXPECT_EQ(row1.modelHeading, 45.0f);
        EXPECT_NEAR(row1.windsockPos.x, 39.9504f, 1e-3f);
        EXPECT_NEAR(row1.windsockPos.y, 0.0f, 1e-3f);
    }

    ASSERT_TRUE(m_pScenario->GetConfig().Save("SCN_Old.txt"));
    ASSERT_TRUE(LoadScenario("Old"));
    EXPECT_EQ(m_pScenario->GetStartRowCount(), 3) << "a save writes three rows";
    EXPECT_EQ(m_pScenario->GetStartVariant(1, SCN_VARIANT_PDS).modelHeading, 45.0f) << "converted rows kept";
    EXPECT_NEAR(m_pScenario->GetStartVariant(0, SCN_VARIANT_PAD).camPos.z, 1.7f, 1e-4f);
}

TEST_F(ScenarioLoad, WrapPositionFoldsAtTheWrapDistance)
{
    CScenario s;
    s.GetConfig().m_Scenario.m_WrapDistance = 1000;
    struct
    {
        TVec3 in, out;
        bool changed;
    } cases[] = {{{1000, 0, 5}, {1000, 0, 5}, false},
                 {{1000.5f, 0, 5}, {-999.5f, 0, 5}, true},
                 {{0, -1500, 5}, {0, 500, 5}, true}};
    for (const auto& c : cases)
    {
        TVec3 p = c.in;
        EXPECT_EQ(s.WrapPosition(&p), c.changed);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
        EXPECT_EQ(p.z, c.out.z);
    }
}

TEST_F(ScenarioLoad, FeatureClassesDataFolderFirstInNameOrderAndBadClassesRefused)
{
    UseTemporaryDataFolder();
    const auto cls = [](const char* name, const char* file, const char* extra) {
        return std::string(".FEATURE_CLASS ") + name + "\n{\n  .3DFILE \"" + file + "\"\n" + extra + "}\n";
    };
    WriteFile(m_Dir / "data" / "FeatureClassB.txt",
              cls("Dup", "FromB.ive", "  .TYPE TREES\n  .SCALE 2\n") + cls("Lower", "x.ive", "  .TYPE trees\n  .SCALE 1\n") +
                  cls("Climb", "../../x.ive", "  .TYPE MODELS\n  .SCALE 1\n"));
    WriteFile(m_Dir / "data" / "FeatureClassA.txt", cls("NoScale", "a.ive", "  .TYPE OBSTAC\n"));
    WriteFile(m_Dir / "data" / "Gen_FCL.txt", cls("__TERRAIN_Gen", "Gen.ive", "  .TYPE TERRAIN\n  .SCALE 1\n"));
    WriteFile(m_Dir / "out" / "FeatureClass_User.txt", cls("Dup", "FromOutput.ive", "  .TYPE MODELS\n  .SCALE 1\n"));

    m_Classes.Load();
    const CPropertySet_FeatureClass* dup = m_Classes.Find("Dup", false);
    ASSERT_NE(dup, nullptr);
    EXPECT_STREQ(dup->m_3DFile.Get(), "FromB.ive") << "the data folder hides the output folder";
    EXPECT_EQ(dup->m_TypeNumber, SCENE_KIND_TREES);
    EXPECT_EQ(dup->m_Scale, 2.0f);
    EXPECT_EQ(m_Classes.GetClass(0)->GetName(), std::string("NoScale")) << "FeatureClassA before FeatureClassB";
    EXPECT_EQ(m_Classes.Find("NoScale", false)->m_Scale, 1.0f) << "no SCALE: natural size";
    EXPECT_FALSE(m_Classes.Find("NoScale", false)->m_bNoCollision);
    EXPECT_EQ(m_Classes.Find("Lower", false), nullptr) << "unknown TYPE refused";
    EXPECT_EQ(m_Classes.Find("Climb", false), nullptr) << "a 3-D file outside the data folders refused";
    ASSERT_NE(m_Classes.Find("__TERRAIN_Gen", true), nullptr);
    EXPECT_EQ(m_Classes.Find("dup", false), nullptr) << "names are case-sensitive";

    // The chooser's list: sorted without regard to case, the duplicate twice.
    CStringListDynamic* names = m_Classes.GetNameList();
    ASSERT_EQ(names->GetCount(), 4);
    EXPECT_STREQ(names->GetString(0), "__TERRAIN_Gen");
    EXPECT_STREQ(names->GetString(1), "Dup");
    EXPECT_STREQ(names->GetString(2), "Dup");
    EXPECT_STREQ(names->GetString(3), "NoScale");
}

TEST_F(ScenarioLoad, UnknownClassesAndRepeatedGeneratedTerrainArePlacedOnce)
{
    UseTemporaryDataFolder();
    WriteFile(m_Dir / "data" / "Gen_FCL.txt",
              ".FEATURE_CLASS __TERRAIN_Gen\n{\n  .3DFILE \"Island_HeliPad.ive\"\n  .TYPE TERRAIN\n  .SCALE 1\n}\n");
    const std::string terrain =
        ".FEATURE_INST\n{\n  .FEATURE_CLASS __TERRAIN_Gen\n  .POSITION 0 0 1\n  .ORIENTATION 0 0 0\n"
        "  .POSZ_REL_TO_GND 0\n  .GROUP_ID 0\n}\n";
    WriteFile(m_Dir / "data" / "SCN_Gen.txt",
              ".SCENARIO\n{\n  .SN 5\n}\n" + terrain + terrain +
                  ".FEATURE_INST\n{\n  .FEATURE_CLASS Nowhere\n  .POSITION 0 0 0\n}\n");
    ASSERT_TRUE(LoadScenario("Gen"));
    const CScenarioConfig& config = m_pScenario->GetConfig();
    ASSERT_EQ(config.m_nFeaturesRead, 3);
    EXPECT_NE(config.m_pFeatures[0]->m_pSceneObject, nullptr);
    EXPECT_EQ(config.m_pFeatures[1]->m_pSceneObject, nullptr) << "the generated terrain is placed once";
    EXPECT_EQ(config.m_pFeatures[2]->m_pSceneObject, nullptr) << "an unknown class is left out";
}
