// The files a generation writes, byte for byte against references made once and read through
// (KORVANE_UPDATE_REFERENCES=1 writes new references): the scenario, feature-class, navigation
// and session files and the terrain mesh of a 5 x 3 tile site with 2 cells per tile. The
// scenario and its class load through the scenario reader, the mesh through the scene library.
// Hostile session files are corrected as typed input is, and nothing lands outside the folders.
#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osgDB/ReadFile>

#include <cstdlib>
#include <memory>

#include "GenFixture.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "graphics/GR_Image.h"
#include "scenario/SCN_Config.h"
#include "scenario/SCN_FeatureClass.h"

using namespace gentest;

namespace
{
// KORVANE_TEST_DATA has to end in a slash, as the folder name is appended to it directly.
const std::string REFERENCES = std::string(KORVANE_TEST_DATA) + "terraingen/";

// Compares a written file with its reference as raw bytes, so line endings count too. With
// KORVANE_UPDATE_REFERENCES set, it overwrites the reference and returns before comparing, so such
// a run proves nothing about the contents. The ASSERT macros leave this helper only: the calling
// test carries on after a failure here.
void ExpectSameAsReference(const std::string& path, const char* reference)
{
    const std::string bytes = testsupport::CTempDir::ReadFile(path);
    // Checked before the update branch, so that an empty result never becomes a reference.
    ASSERT_FALSE(bytes.empty()) << path;
    const std::string refPath = REFERENCES + reference;
    if (std::getenv("KORVANE_UPDATE_REFERENCES"))
    {
        fs::create_directories(REFERENCES);
        // Binary mode keeps the bytes as they are; text mode on Windows would turn each \n into
        // \r\n and break the comparison.
        FILE* f = std::fopen(refPath.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return;
    }
    const std::string expected = testsupport::CTempDir::ReadFile(refPath);
    ASSERT_FALSE(expected.empty()) << "no reference " << refPath;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole files on a mismatch.
    EXPECT_TRUE(bytes == expected) << path << " differs from " << refPath;
}

// Walks a loaded mesh and gathers what the mesh test checks: the number of drawables, how many are
// degenerate, the x/y bounds of the rest, and the names of the groups starting with 'g' in the
// order they are visited.
struct CountGeometry : osg::NodeVisitor
{
    CountGeometry() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Geode& geode) override
    {
        for (unsigned i = 0; i < geode.getNumDrawables(); i++)
        {
            const osg::Geometry* g = geode.getDrawable(i)->asGeometry();
            if (!g)
                continue;
            drawables++;
            const auto* v = dynamic_cast<const osg::Vec3Array*>(g->getVertexArray());
            // A degenerate drawable has exactly six vertices, all at the origin. It is counted but
            // kept out of the bounds. Geometry whose vertices are not a Vec3Array counts as a
            // drawable and adds nothing else.
            bool degenerate = v && v->size() == 6;
            for (unsigned k = 0; degenerate && k < v->size(); k++)
                degenerate = (*v)[k].length2() == 0;
            degenerate_ += degenerate ? 1 : 0;
            if (v && !degenerate)
                for (const osg::Vec3& p : *v)
                {
                    minX = std::min(minX, p.x());
                    maxX = std::max(maxX, p.x());
                    minY = std::min(minY, p.y());
                    maxY = std::max(maxY, p.y());
                }
        }
    }
    void apply(osg::Group& group) override
    {
        // The name is stored before the children are visited, so a parent comes ahead of its
        // subgroups in the list.
        if (group.getName().size() > 1 && group.getName()[0] == 'g')
            quarters.push_back(group.getName());
        traverse(group);
    }
    int drawables = 0, degenerate_ = 0;
    // The limits start inside out, so the first vertex replaces them all. If no real vertex is
    // found they stay at 1e9 and the bounds checks fail.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    std::vector<std::string> quarters;
};
}  // namespace

// Supplies a generator with fixed inputs, so that the files it writes can be compared with stored
// references. Changing a value in Site() can change the output and call for new references.
class DBGSWriters : public CGenFixture
{
protected:
    // A 320 x 192 photo in tiles of 64: 5 x 3 tiles, 2 cells each; width 1000 m.
    std::unique_ptr<CProcDBGS> Site()
    {
        auto d = std::make_unique<CProcDBGS>();
        d->m_PhotoPath.Assign((m_Photos + "/gold.jpg").c_str());
        // The size is set by hand and no photo is loaded: 320 / 64 gives 5 tiles across and 192 /
        // 64 gives 3 down.
        d->m_PhotoWidth = 320;
        d->m_PhotoHeight = 192;
        TDBGSSettings& s = d->m_Set;
        s.name.Assign("Gold1");
        s.sunAzimuth.Assign("45");
        s.geoMethod = 1;
        s.imageWidth.Assign("1000");
        s.corner[0].Assign("N 45 30 00");
        s.corner[1].Assign("E 6 30 00");
        s.heading[0].Assign("30");
        s.heading[1].Assign("180");
        s.heading[2].Assign("270");
        s.heightScale.Assign("1.5");
        s.minHeight.Assign("200");
        s.advanced = true;
        s.textureSize.Assign("64");
        s.cells = 2;
        s.reduction = 100;
        // One peak of 80 on the grid. m_Max is set by hand and has to match it: with the scale of
        // 1.5 and the minimum height of 200, the top is 200 + 80 * 1.5 = 320, which the scenario
        // test expects.
        d->m_Elev.m_Grid.h[128][128] = 80;
        d->m_Elev.m_Max = 80;
        d->CalcGeoReference();
        d->CalcGenerationParams(true);
        return d;
    }
};

TEST_F(DBGSWriters, ScenarioClassAndNavigationFilesMatchTheirReferencesAndLoad)
{
    auto d = Site();
    // Checked first, so that a wrong tile grid is reported as such and not as differing files.
    ASSERT_EQ(d->m_Gen.m_TilesX, 5);
    ASSERT_EQ(d->m_Gen.m_TilesY, 3);
    ASSERT_TRUE(d->WriteScenarioFiles());
    ASSERT_TRUE(d->WriteWaypointFile());
    ASSERT_TRUE(d->SaveSession());
    ExpectSameAsReference(m_Temp + "/Gold1_SCN.txt", "Gold1_SCN.txt");
    ExpectSameAsReference(m_Temp + "/Gold1_FCL.txt", "Gold1_FCL.txt");
    ExpectSameAsReference(m_Temp + "/Gold1_NAV.txt", "Gold1_NAV.txt");
    ExpectSameAsReference(m_Output + "/DBGS_gold.jpg.txt", "DBGS_gold.jpg.txt");

    CScenarioConfig config;
    ASSERT_TRUE(config.Load(m_Temp.c_str(), "Gold1_SCN.txt"));
    const CPropertySet_Scenario& scn = config.m_Scenario;
    EXPECT_STREQ(scn.m_ElevationFile.Get(), "Gold1_ELV.tga");
    EXPECT_FLOAT_EQ(scn.m_ElevationMin, 200);
    EXPECT_FLOAT_EQ(scn.m_ElevationMax, 320);
    EXPECT_EQ(config.m_nFeaturesRead, 1);

    CFeatureClassList classes;
    classes.Load();
    EXPECT_GE(classes.LoadFile(m_Temp.c_str(), "Gold1_FCL.txt"), 1);
    // The class is found under the scenario name behind the __TERRAIN_ prefix. Only the name of
    // its model file is compared, not whether that file exists.
    const CPropertySet_FeatureClass* cls = classes.Find("__TERRAIN_Gold1", true);
    ASSERT_TRUE(cls);
    EXPECT_STREQ(cls->m_3DFile.Get(), "Gold1.ive");
}

TEST_F(DBGSWriters, MeshOfFiveByThreeTilesKeepsEveryBlockWhole)
{
    auto d = Site();
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 5; c++)
        {
            char name[16];
            // Row first, then column: row 2, column 4 is "0204.tga". The content is just "x", so
            // these files serve by being there, not as images.
            std::snprintf(name, sizeof name, "temp/%02d%02d.tga", r, c);
            m_Dir.Write(std::string("out/") + name, "x");
        }
    ASSERT_TRUE(d->WriteTerrainMesh(2));
    ExpectSameAsReference(m_Temp + "/Gold1.osg", "Gold1.osg");
    // The mesh has 32 drawables and 15 tiles have files, so 32 - 15 = 17 are reported as not
    // found; the same 17 are the degenerate drawables counted below.
    EXPECT_EQ(m_Log.Count("not found -> tile size = 0"), 17);

    osg::ref_ptr<osg::Node> node = osgDB::readNodeFile(m_Temp + "/Gold1.osg");
    ASSERT_TRUE(node.valid());
    CountGeometry count;
    node->accept(count);
    EXPECT_EQ(count.drawables, 32);
    EXPECT_EQ(count.degenerate_, 17);
    const std::vector<std::string> quarters = {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"};
    // Compares the order as well as the names, so the groups must be stored in the file from g0 to
    // g7.
    EXPECT_EQ(count.quarters, quarters);
    // The tiles cover the tiled area centred on the origin: 5 x 3 tiles of 1000 / 320 * 64 m.
    const float t = 1000.0f / 320 * 64;
    // A tile is 1000 / 320 * 64 = 200 m wide, so x runs from -500 to 500 and y from -300 to 300.
    EXPECT_NEAR(count.minX, -2.5f * t, 1e-3);
    EXPECT_NEAR(count.maxX, 2.5f * t, 1e-3);
    EXPECT_NEAR(count.minY, -1.5f * t, 1e-3);
    EXPECT_NEAR(count.maxY, 1.5f * t, 1e-3);
}

TEST_F(DBGSWriters, HostileSessionFilesAreCorrectedAndLogged)
{
    // The key both selects the setting to read back and has to appear in the log message. In the
    // last row the n becomes a capital, ";$(x)" is dropped, and the remaining text is cut to "N 45
    // 30 00,12", 13 characters.
    struct
    {
        const char* key;
        const char* line;
        const char* expect;   // the corrected value as the settings hold it
    } cases[] = {
        {"SCENARIO_NAME", ".SCENARIO_NAME  \"../../x\"", ""},
        {"SCENARIO_NAME", ".SCENARIO_NAME  \"a;rm -rf ~\"", ""},
        {"SCENARIO_NAME", nullptr, ""},   // 300 characters, filled in below
        {"GEO_REFERENCE", ".GEO_REFERENCE  9", "0"},
        {"P1_NORM_X", ".P1_NORM_X  40.000000", "0.000000"},
        {"TEXTURE_SIZE", ".TEXTURE_SIZE  \"999\"", "256"},
        {"SUN_AZIMUTH", ".SUN_AZIMUTH  \"1e9\"", "90"},
        {"LLB_C1_LAT", ".LLB_C1_LAT  \"n 45;$(x) 30 00,12345678\"", "N 45 30 00,12"},
    };
    for (const auto& c : cases)
    {
        std::string line = c.line ? c.line : ".SCENARIO_NAME  \"" + std::string(300, 'a') + "\"";
        m_Dir.Write("out/DBGS_evil.jpg.txt", line + "\r\n");
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        testsupport::CLogCapture log;
        auto d = std::make_unique<CProcDBGS>();
        d->SelectPhoto((m_Photos + "/evil.jpg").c_str());
        const TDBGSSettings& s = d->m_Set;
        std::string got;
        const std::string key = c.key;
        char number[32];
        if (key == "SCENARIO_NAME")
            got = s.name.Get();
        else if (key == "GEO_REFERENCE")
            got = std::to_string(s.geoMethod);
        else if (key == "P1_NORM_X")
            std::snprintf(number, sizeof number, "%f", d->m_Coord.m_Markers[1].x), got = number;
        else if (key == "TEXTURE_SIZE")
            got = s.textureSize.Get();
        else if (key == "SUN_AZIMUTH")
            got = s.sunAzimuth.Get();
        else
            got = s.corner[0].Get();
        EXPECT_EQ(got, c.expect) << line.substr(0, 60);
        EXPECT_TRUE(log.Has(std::string("Session <DBGS_evil.jpg.txt>: ") + c.key)) << line.substr(0, 60);
    }
    // A corrected session generates nothing anywhere but TEMP and OUTPUT: with its name emptied
    // a run stops at the parameters.
    m_Dir.Write("out/DBGS_evil.jpg.txt", ".SCENARIO_NAME  \"../../x\"\r\n");
    testsupport::CLogCapture log;
    auto d = std::make_unique<CProcDBGS>();
    d->SelectPhoto((m_Photos + "/evil.jpg").c_str());
    d->m_PhotoWidth = 640;
    d->m_PhotoHeight = 480;
    d->m_Gen.m_Step = 2;
    d->RunGenerationStep();
    EXPECT_EQ(d->m_Gen.m_Step, 0);
    EXPECT_TRUE(log.Has("PARAMETERS OUT OF RANGE"));
    // These are the places "../../x" would reach: two levels up from out/temp is the test folder
    // itself, and two levels up from out is its parent.
    EXPECT_FALSE(fs::exists(m_Dir.Path() + "/x_SCN.txt"));
    EXPECT_FALSE(fs::exists(fs::path(m_Dir.Path()).parent_path() / "x.osg"));
}

// Tile row 0 is the photo's northern band (its top), column 0 its western; a reduced tile is
// box-filtered to its size, also to a size without a work image of its own (16).
TEST_F(DBGSWriters, TextureTilesComeFromTheirBandOfThePhotoAtTheirReducedSize)
{
    CImage photo;
    ASSERT_TRUE(photo.Create(128, 64, 3));
    TColorRGBA8 red, blue;
    red.SetBytes(250, 0, 0);
    blue.SetBytes(0, 0, 250);
    photo.FillRGB(blue);
    photo.FillRect(red, 0, 0, 128, 32);   // top-down: the upper half
    const std::string path = m_Photos + "/bands.jpg";
    ASSERT_TRUE(photo.Save(path.c_str()));
    photo.Free();
    auto d = std::make_unique<CProcDBGS>();
    d->SelectPhoto(path.c_str());
    ASSERT_TRUE(d->LoadPhoto());
    // Assigned after SelectPhoto, which can fill the settings from a session file, as the test
    // above shows.
    d->m_Set.name.Assign("Bands");
    d->m_Set.textureSize.Assign("32");
    d->m_Set.cells = 1;
    d->m_Set.reduction = 100;
    d->CalcGenerationParams(true);
    ASSERT_EQ(d->m_Gen.m_TilesX, 4);
    ASSERT_EQ(d->m_Gen.m_TilesY, 2);
    // Indexed by row, then column. A factor of 2 turns this 32 pixel tile into one of 32 / 2 = 16,
    // the "0103.tga" of the table below.
    d->m_Gen.m_ReductionMap[1][3] = 2;
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 4; c++)
            ASSERT_TRUE(d->WriteTextureTile(c, r));
    struct
    {
        const char* name;
        int size;
        // Colour shows which band a tile came from, and size shows that only the tile marked in
        // the map was reduced.
        bool red;
    } tiles[] = {{"0000.tga", 32, true}, {"0003.tga", 32, true}, {"0100.tga", 32, false}, {"0103.tga", 16, false}};
    for (const auto& t : tiles)
    {
        CImage tile;
        ASSERT_TRUE(tile.Load((m_Temp + "/" + t.name).c_str(), false)) << t.name;
        EXPECT_EQ(tile.GetWidth(), t.size) << t.name;
        // The centre pixel lies well away from the edge between the bands. The photo went through
        // lossy JPEG, so the colours are tested against a threshold of 200 and not for the exact
        // 250.
        const TColorRGBA8 p = tile.GetPixelTopDown(t.size / 2, t.size / 2);
        EXPECT_EQ(p.r > 200, t.red) << t.name;
        EXPECT_EQ(p.b > 200, !t.red) << t.name;
        tile.Free();
    }
    d->FreePhoto();
}
