// Sky and day/night on the loaded Island: the light colours of day and of a full-moon night
// worked out from the formulas, scenery models and people hidden at night and back by day,
// sun and moon swapped, the start light, the moon aimed with the night dome's sun elevation,
// the dome's brightness kept across a reload, and the sky squares kept upright.
#include <cmath>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/Texture>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>

#include <algorithm>
#include <vector>

#include "ScenarioFixture.h"
#include "core/ConfigSet.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_NightObjects.h"

namespace
{
class SkyDayNight : public scntest::CScenarioFixture
{
protected:
    CSceneObject* Hangar()
    {
        int cursor = 0;
        const int i = m_pScenario->GetConfig().FindFeatureInstance("Island_Hangar", cursor);
        return i >= 0 ? m_pScenario->GetConfig().m_pFeatures[i]->m_pSceneObject : nullptr;
    }
    bool StartLightOn() const { return g_pScene->GetLights()->m_Lights[1].m_bEnabled; }
};

// The night settings live in the configuration; the sky reads it through the global.
struct TConfigInUse
{
    CPropertySet_Config config;
    TConfigInUse() { g_pConfigPropertySet = &config; }
    ~TConfigInUse() { g_pConfigPropertySet = nullptr; }
};

float ElevationDeg(const TVec3& v) { return std::asin(v.z / std::sqrt(Vec3Dot(v, v))) * 57.29578f; }

TVec3 QuadCentre(const CSGBillboardStatic* b)
{
    TVec3 c;
    for (int i = 0; i < 4; i++)
        c += b->GetCorner(i) * 0.25f;
    return c;
}

// The drawables of a render bin in the order it draws them: the bins numbered below it, its
// own, then those above it.
void AppendInDrawOrder(osgUtil::RenderBin* bin, std::vector<const osg::Drawable*>& out)
{
    auto it = bin->getRenderBinList().begin();
    for (; it != bin->getRenderBinList().end() && it->first < 0; ++it)
        AppendInDrawOrder(it->second.get(), out);
    for (osgUtil::StateGraph* graph : bin->getStateGraphList())
        for (const auto& leaf : graph->_leaves)
            out.push_back(leaf->getDrawable());
    for (const auto& leaf : bin->getRenderLeafList())
        out.push_back(leaf->getDrawable());
    for (; it != bin->getRenderBinList().end(); ++it)
        AppendInDrawOrder(it->second.get(), out);
}

// What the scene draws from `eye` looking level along `ahead` (by default from 2 m over the
// origin towards the sun's azimuth) with a field of view wide enough for the ground and the sun.
std::vector<const osg::Drawable*> DrawOrder(osg::Node* root, osg::Vec3 eye = osg::Vec3(0, 0, 2),
                                            osg::Vec3 ahead = osg::Vec3())
{
    if (ahead.length2() == 0)
        ahead.set(g_DayNight.sunDirection.x, g_DayNight.sunDirection.y, 0);
    osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
    osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
    osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
    cull->setStateGraph(graph.get());
    cull->setRenderStage(stage.get());
    cull->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 1280, 720);
    osg::ref_ptr<osg::RefMatrix> projection =
        new osg::RefMatrix(osg::Matrix::perspective(100.0, 1280.0 / 720.0, 1.0, 15000.0));
    osg::ref_ptr<osg::RefMatrix> view =
        new osg::RefMatrix(osg::Matrix::lookAt(eye, eye + ahead, osg::Vec3(0, 0, 1)));
    cull->pushViewport(viewport.get());
    cull->pushProjectionMatrix(projection.get());
    cull->pushModelViewMatrix(view.get(), osg::Transform::ABSOLUTE_RF);
    root->accept(*cull);
    cull->popModelViewMatrix();
    cull->popProjectionMatrix();
    cull->popViewport();
    stage->sort();
    std::vector<const osg::Drawable*> order;
    AppendInDrawOrder(stage.get(), order);
    return order;
}

struct TDrawablesVisitor : osg::NodeVisitor
{
    TDrawablesVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Drawable& drawable) override { found.push_back(&drawable); }
    std::vector<const osg::Drawable*> found;
};

// Where the first and the last of a node's drawables stand in the draw order (-1 when none
// is drawn).
struct TPlaces
{
    int first = -1, last = -1;
};

TPlaces PlacesInOrder(osg::Node* node, const std::vector<const osg::Drawable*>& order)
{
    TDrawablesVisitor mine;
    node->accept(mine);
    TPlaces places;
    for (int i = 0; i < (int)order.size(); i++)
        if (std::find(mine.found.begin(), mine.found.end(), order[i]) != mine.found.end())
        {
            places.first = places.first < 0 ? i : places.first;
            places.last = i;
        }
    return places;
}

// The red of the first texel of the first texture below the node, or of the first vertex
// colour where the sky is painted at its vertices.
int FirstSkyRed(osg::Node* node)
{
    TexturesVisitor textures;
    node->accept(textures);
    if (!textures.m_Textures.empty())
        return textures.m_Textures[0]->getImage(0) ? textures.m_Textures[0]->getImage(0)->data()[0] : -1;
    osg::Node* geode = OSG_FindNamedNodeEx(node, "", "Geode", -1, 1);
    const osg::Geometry* geometry =
        geode && geode->asGeode()->getNumDrawables() ? geode->asGeode()->getDrawable(0)->asGeometry() : nullptr;
    const osg::Vec4ubArray* colours = geometry ? dynamic_cast<const osg::Vec4ubArray*>(geometry->getColorArray()) : nullptr;
    return colours && !colours->empty() ? (*colours)[0].r() : -1;
}
}

TEST_F(SkyDayNight, NightTintsTheLightHidesSceneryAndDayBringsItBack)
{
    ASSERT_TRUE(LoadScenario("Island"));
    CSceneObject* hangar = Hangar();
    ASSERT_NE(hangar, nullptr);
    SetDayNight(DAYNIGHT_DAY);
    EXPECT_EQ(g_DayNight.ambient.r, 127);
    EXPECT_EQ(g_DayNight.diffuse.g, 255);
    EXPECT_FALSE(hangar->IsHidden());
    ASSERT_NE(m_pScenario->GetSun()->GetBillboard(), nullptr);
    EXPECT_FALSE(m_pScenario->GetSun()->GetBillboard()->GetSceneObject()->IsHidden());
    EXPECT_EQ(m_pScenario->GetSkyDome()->GetType(), 0);
    // The sun stands at the scenario's azimuth (200) and the clear dome's elevation (27).
    EXPECT_NEAR(ElevationDeg(g_DayNight.sunDirection), 27.0f, 1e-3f);
    EXPECT_NEAR(std::atan2(g_DayNight.sunDirection.x, g_DayNight.sunDirection.y) * 57.29578f, -160.0f, 1e-3f);

    // Full moon (phase 4, illumination 1), no light pollution (no configuration):
    // ambient 0.05 (0, 0.5, 1), diffuse 0.3 (0, 0.5, 1), specular 0.2 (0, 0.5, 1).
    SetDayNight(DAYNIGHT_NIGHT);
    EXPECT_FALSE(g_DayNight.bDay);
    EXPECT_EQ(g_DayNight.ambient.g, 6);
    EXPECT_EQ(g_DayNight.ambient.b, 12);
    EXPECT_EQ(g_DayNight.diffuse.r, 0);
    EXPECT_EQ(g_DayNight.diffuse.g, 38);
    EXPECT_EQ(g_DayNight.diffuse.b, 76);
    EXPECT_EQ(g_DayNight.specular.b, 51);
    EXPECT_TRUE(hangar->IsHidden()) << "scenery models sleep at night";
    EXPECT_TRUE(m_pScenario->GetSun()->GetBillboard()->GetSceneObject()->IsHidden());
    ASSERT_NE(m_pScenario->GetMoon()->GetBillboard(), nullptr);
    EXPECT_FALSE(m_pScenario->GetMoon()->GetBillboard()->GetSceneObject()->IsHidden());
    EXPECT_FALSE(m_pScenario->GetStars()->IsHidden());
    EXPECT_TRUE(m_pScenario->GetNightAirTraffic()->IsEnabled());
    EXPECT_TRUE(StartLightOn());
    EXPECT_EQ(m_pScenario->GetSkyDome()->GetType(), CSkyDome::NIGHT_TYPE);
    EXPECT_FALSE(AreBirdsEnabled());

    // A second night rebuilds the stars but leaves the spot light as it is.
    g_pScene->GetLights()->m_Lights[1].Enable(false);
    const int builds = m_pScenario->GetStars()->GetBuildCount();
    SetDayNight(DAYNIGHT_NIGHT);
    EXPECT_FALSE(StartLightOn());
    EXPECT_EQ(m_pScenario->GetStars()->GetBuildCount(), builds + 1);

    SetDayNight(DAYNIGHT_DAY);
    EXPECT_FALSE(hangar->IsHidden()) << "day shows the scenery models again";
    EXPECT_TRUE(m_pScenario->GetMoon()->GetBillboard()->GetSceneObject()->IsHidden());
    EXPECT_FALSE(m_pScenario->GetSun()->GetBillboard()->GetSceneObject()->IsHidden());
    EXPECT_TRUE(m_pScenario->GetStars()->IsHidden());
    EXPECT_FALSE(StartLightOn());
    EXPECT_EQ(m_pScenario->GetSkyDome()->GetType(), 0);
    EXPECT_EQ(g_DayNight.diffuse.b, 255);

    // Any other mode is only recorded.
    SetDayNight(3);
    EXPECT_EQ(g_DayNight.mode, 3);
    EXPECT_TRUE(g_DayNight.bDay);
    EXPECT_FALSE(hangar->IsHidden());
}

TEST_F(SkyDayNight, MoonIsAimedWithTheNightDomesElevationFromAnyDayDome)
{
    ASSERT_TRUE(LoadScenario("Island"));
    m_pScenario->GetConfig().m_Scenario.m_SkyDomeType = 1;   // the mixed dome gives no elevation
    SetDayNight(DAYNIGHT_DAY);
    EXPECT_NEAR(ElevationDeg(g_DayNight.sunDirection), 40.0f, 1e-3f) << "the sun then stands at 40";
    SetDayNight(DAYNIGHT_NIGHT);
    const TVec3 moon = QuadCentre(m_pScenario->GetMoon()->GetBillboard());
    EXPECT_NEAR(ElevationDeg(moon), 27.0f, 0.01f);
    EXPECT_NEAR(std::sqrt(Vec3Dot(moon, moon)), 1500.0f, 0.5f);
}

TEST_F(SkyDayNight, NightColoursOfNewMoonAndFullPollution)
{
    TColorRGBA8 ambient, diffuse, specular, sky;
    // New moon: no moon term at all; the ambient light is the pollution tint alone.
    ComputeNightLightColours(MoonIllumination(0), 1.0f, &ambient, &diffuse, &specular);
    EXPECT_EQ(diffuse.r + diffuse.g + diffuse.b, 0);
    EXPECT_EQ(specular.r + specular.g + specular.b, 0);
    TColorRGBA8 tint;
    tint.SetHSL(45, 0.3f, 0.05f, 1);
    EXPECT_NEAR(ambient.r, tint.r, 1);
    EXPECT_NEAR(ambient.b, tint.b, 1);
    EXPECT_GT(ambient.r, ambient.b) << "orange, not blue";
    // Full pollution: the sky is the orange tint whatever the moon.
    ComputeNightSkyColour(&sky, 1.0f, 1.0f);
    EXPECT_GT(sky.r, sky.b);
    ComputeNightSkyColour(&sky, 1.0f, 0.0f);
    EXPECT_EQ(sky.r, 0);
    EXPECT_EQ(sky.b, 178) << "0.7 x moon";
    EXPECT_EQ(MoonIllumination(2), 0.5f);
    EXPECT_EQ(MoonIllumination(6), 0.5f);
}

TEST_F(SkyDayNight, DomeKeepsItsBrightnessAcrossAReloadAndFollowsTheEye)
{
    ASSERT_TRUE(LoadScenario("Island"));
    CSkyDome* dome = m_pScenario->GetSkyDome();
    // The clear day's sky is painted at the dome's vertices, the night's is a picture.
    for (const int type : {0, (int)CSkyDome::NIGHT_TYPE})
    {
        const int other = type == 0 ? (int)CSkyDome::NIGHT_TYPE : 0;
        dome->SetBrightnessLevel(0);
        dome->SetType(type);
        const int plain = FirstSkyRed(dome->GetObject()->GetRenderSwitch());
        ASSERT_GE(plain, 0) << type;
        ASSERT_LT(plain, 200) << type;
        dome->SetBrightnessLevel(40);
        EXPECT_EQ(FirstSkyRed(dome->GetObject()->GetRenderSwitch()), plain + 40) << type;
        dome->SetType(other);
        dome->SetType(type);
        EXPECT_EQ(FirstSkyRed(dome->GetObject()->GetRenderSwitch()), plain + 40)
            << type << ": a fresh dome gets the level in force";
    }
    dome->SetBrightnessLevel(0);
    dome->SetType(0);

    // The dome sinks by up to 500 m as the eye climbs to 1000 m, and stays with the eye.
    struct
    {
        float eyeZ, domeZ;
    } cases[] = {{-20, -20}, {0, 0}, {500, 500 - 500 * std::sin(0.785398f)}, {1000, 500}, {3000, 2500}};
    for (const auto& c : cases)
    {
        dome->FollowEye({100, -50, c.eyeZ});
        const TVec3& at = dome->GetObject()->GetPosition();
        EXPECT_EQ(at.x, 100);
        EXPECT_NEAR(at.z, c.domeZ, 0.01f) << c.eyeZ;
    }
    // Its rotation turns the sun glow painted at -offset to the scenario's sun azimuth.
    dome->SetSunAzimuth(200);
    const TVec3 glow{std::sin(195 * 0.0174533f), std::cos(195 * 0.0174533f), 0};
    const TVec3 world = dome->GetRotation().Transform(glow);
    EXPECT_NEAR(std::atan2(world.x, world.y) * 57.29578f, -160.0f, 0.01f);
}

TEST_F(SkyDayNight, DayAfterALightPollutedNightHasTheDayDomesOwnBrightness)
{
    ASSERT_TRUE(LoadScenario("Island"));
    TConfigInUse in;
    CPropertySet_Config& config = in.config;
    SetDayNight(DAYNIGHT_DAY);
    CSkyDome* dome = m_pScenario->GetSkyDome();
    const int plain = FirstSkyRed(dome->GetObject()->GetRenderSwitch());
    ASSERT_GE(plain, 0);
    config.m_NightLightPollution = 1.0f;
    SetDayNight(DAYNIGHT_NIGHT);
    EXPECT_EQ(dome->GetBrightnessLevel(), 140) << "the polluted night dome glows";
    SetDayNight(DAYNIGHT_DAY);
    EXPECT_EQ(FirstSkyRed(dome->GetObject()->GetRenderSwitch()), plain) << "the day sky is not washed out";
}

TEST_F(SkyDayNight, TurningTheSkyKeepsTheStarsInOneSceneSlot)
{
    ASSERT_TRUE(LoadScenario("Island"));
    TConfigInUse in;
    SetDayNight(DAYNIGHT_DAY);
    SetNightSettings(4, 0.3f, false, 0.0f, 50.0f, 0.0f, false);
    CSceneObject* stars = m_pScenario->GetStars()->GetSceneObject();
    const int slots = g_pScene->GetObjectCount();
    const int builds = m_pScenario->GetStars()->GetBuildCount();
    // The night view turns the sky a little every frame while its slider glides.
    for (int frame = 1; frame <= 20; frame++)
        SetNightSettings(4, 0.3f, false, 0.0f, 50.0f, frame * 3.0f, false);
    EXPECT_EQ(m_pScenario->GetStars()->GetBuildCount(), builds + 20);
    EXPECT_EQ(g_pScene->GetObjectCount(), slots);
    EXPECT_EQ(m_pScenario->GetStars()->GetSceneObject(), stars);
    EXPECT_GT(m_pScenario->GetStars()->GetNode().GetNode()->getNumChildren(), 0u) << "the turned sky has stars";
}

// The dome is drawn after the terrain, so that the depth test turns away the dome's pixels
// the terrain covers before they are textured, and before the sun, which adds its light to
// the dome behind it.
TEST_F(SkyDayNight, DomeIsDrawnAfterTheTerrainAndBeforeTheSun)
{
    ASSERT_TRUE(LoadScenario("Island"));
    SetDayNight(DAYNIGHT_DAY);
    m_pScenario->GetSkyDome()->FollowEye({0, 0, 2});
    m_pScenario->GetSun()->SetPosition({0, 0, 2});
    int cursor = 0;
    const int terrainIndex = m_pScenario->GetConfig().FindFeatureInstance("Island_Terrain", cursor);
    ASSERT_GE(terrainIndex, 0);
    CSceneObject* terrain = m_pScenario->GetConfig().m_pFeatures[terrainIndex]->m_pSceneObject;
    ASSERT_NE(terrain, nullptr);
    const std::vector<const osg::Drawable*> order = DrawOrder(g_pScene->GetRenderRoot());
    const auto ground = PlacesInOrder(terrain->GetRenderSwitch(), order);
    const auto dome = PlacesInOrder(m_pScenario->GetSkyDome()->GetObject()->GetRenderSwitch(), order);
    const auto sun = PlacesInOrder(m_pScenario->GetSun()->GetBillboard()->GetSceneObject()->GetRenderSwitch(), order);
    ASSERT_GE(ground.first, 0) << "the terrain is in view";
    ASSERT_GE(dome.first, 0) << "the dome is in view";
    ASSERT_GE(sun.first, 0) << "the sun is in view";
    EXPECT_GT(dome.first, ground.last);
    EXPECT_LT(dome.last, sun.first);
}

// The Island's sea reaches far past the dome on every side: the dome is cut at the lowest
// ground, which hides everything of it below, as long as it stands wholly over the site.
TEST_F(SkyDayNight, TheDomeIsCutWhereTheGroundHidesIt)
{
    ASSERT_TRUE(LoadScenario("Island"));
    SetDayNight(DAYNIGHT_DAY);
    CSkyDome* dome = m_pScenario->GetSkyDome();
    const TVec3 pilot = m_pScenario->GetPilotPosition();
    struct
    {
        TVec3 eye;
        bool cut;
    } cases[] = {
        {pilot, true},
        {{pilot.x, pilot.y, 1500}, true},
        {{25000, 0, 100}, false},   // near the sea's edge: the dome stands past it
    };
    for (const auto& c : cases)
    {
        dome->FollowEye(c.eye);
        float height = 1e9f;
        EXPECT_EQ(dome->IsCutAtGround(&height), c.cut) << c.eye.x << " " << c.eye.z;
        if (c.cut)
        {
            EXPECT_LE(height, 0.0f) << "at or under the sea";
            float ground = 0;
            ASSERT_TRUE(g_pScene->GetTerrainHeight(pilot.x, pilot.y, &ground, 1000, -1000));
            EXPECT_LT(height, ground);
        }
    }
    // A fresh dome is cut again at the next frame.
    dome->SetType(2);
    EXPECT_FALSE(dome->IsCutAtGround());
    dome->FollowEye(pilot);
    EXPECT_TRUE(dome->IsCutAtGround());
    // Ground hidden (as the arcade game hides the scenery) hides none of the dome.
    g_pScene->m_bHidden[SCENE_KIND_TERRAIN] = true;
    g_pScene->UpdateVisibility();
    dome->FollowEye(pilot);
    EXPECT_FALSE(dome->IsCutAtGround());
    g_pScene->m_bHidden[SCENE_KIND_TERRAIN] = false;
    g_pScene->UpdateVisibility();
    dome->FollowEye(pilot);
    EXPECT_TRUE(dome->IsCutAtGround());
}

// Opaque scenery lying on the ground is drawn before it, so the depth test turns away the
// ground's pixels under it before they are textured.
TEST_F(SkyDayNight, TheRunwayAndTreesAreDrawnBeforeTheGround)
{
    ASSERT_TRUE(LoadScenario("Island"));
    SetDayNight(DAYNIGHT_DAY);
    // From the pilot's place towards the runway's middle.
    int cursor = 0;
    const int runway = m_pScenario->GetConfig().FindFeatureInstance("Island_Runway", cursor);
    ASSERT_GE(runway, 0);
    const TVec3 pilot = m_pScenario->GetPilotPosition();
    const TVec3 middle = m_pScenario->GetConfig().m_pFeatures[runway]->m_pSceneObject->GetPosition();
    const std::vector<const osg::Drawable*> order = DrawOrder(
        g_pScene->GetRenderRoot(), osg::Vec3(pilot.x, pilot.y, pilot.z), osg::Vec3(middle.x - pilot.x, middle.y - pilot.y, 0));
    // Where the first instance of a feature in view stands in the order.
    const auto placed = [&](const char* name) {
        int cursor = 0;
        for (int index; (index = m_pScenario->GetConfig().FindFeatureInstance(name, cursor)) >= 0;)
            if (CSceneObject* object = m_pScenario->GetConfig().m_pFeatures[index]->m_pSceneObject)
            {
                const auto at = PlacesInOrder(object->GetRenderSwitch(), order);
                if (at.first >= 0)
                    return at;
            }
        return TPlaces();
    };
    const auto ground = placed("Island_Terrain");
    ASSERT_GE(ground.first, 0) << "the ground is in view";
    for (const char* name : {"Island_Runway", "Island_Tree"})
    {
        const auto at = placed(name);
        ASSERT_GE(at.first, 0) << name << " is in view";
        EXPECT_LT(at.last, ground.first) << name;
    }
}

// From the start row the Island's hills hide trees up to a kilometre away: they are left out of
// the view, while from high up, or with the ground hidden, every tree in view is drawn.
TEST_F(SkyDayNight, SceneryTheHillsHideIsLeftOutOfTheView)
{
    ASSERT_TRUE(LoadScenario("Island"));
    SetDayNight(DAYNIGHT_DAY);
    int cursor = 0;
    const int terrainIndex = m_pScenario->GetConfig().FindFeatureInstance("Island_Terrain", cursor);
    ASSERT_GE(terrainIndex, 0);
    osg::Switch* ground = m_pScenario->GetConfig().m_pFeatures[terrainIndex]->m_pSceneObject->GetRenderSwitch();
    // The pilot's eye at the start row, towards the trees east of the field behind the hill.
    float groundHeight = 0.0f;
    ASSERT_TRUE(g_pScene->GetTerrainHeight(-199.2f, 462.35f, &groundHeight, 1000, -1000));
    const osg::Vec3 row(-199.2f, 462.35f, groundHeight + 1.8f), high(row + osg::Vec3(0.0f, 0.0f, 400.0f));
    const osg::Vec3 ahead(930.0f, -245.0f, 0.0f);
    // The trees share their drawables: each one drawn adds them to the order once more.
    cursor = 0;
    const int treeIndex = m_pScenario->GetConfig().FindFeatureInstance("Island_Tree", cursor);
    ASSERT_GE(treeIndex, 0);
    TDrawablesVisitor tree;
    m_pScenario->GetConfig().m_pFeatures[treeIndex]->m_pSceneObject->GetRenderSwitch()->accept(tree);
    ASSERT_FALSE(tree.found.empty());
    const auto treesDrawn = [&](const osg::Vec3& eye) {
        const std::vector<const osg::Drawable*> order = DrawOrder(g_pScene->GetRenderRoot(), eye, ahead);
        return int(std::count(order.begin(), order.end(), tree.found[0]));
    };
    const int fromRow = treesDrawn(row), fromHigh = treesDrawn(high);
    ground->setValue(0, false);
    const int fromRowGroundHidden = treesDrawn(row), fromHighGroundHidden = treesDrawn(high);
    ground->setValue(0, true);
    EXPECT_GE(fromRowGroundHidden, 10) << "trees in the view's frustum";
    EXPECT_LT(fromRow, fromRowGroundHidden / 2) << "most of them behind the hill";
    EXPECT_EQ(fromHigh, fromHighGroundHidden) << "nothing hides them from 400 m up";
    EXPECT_GE(fromHigh, 10);
    EXPECT_EQ(treesDrawn(row), fromRow) << "the ground shown again hides them again";

    // What was found for an eye that stays put follows the trees when they move: raised 100 m
    // over the hill they show, put back they are hidden again.
    std::vector<osg::MatrixTransform*> placed;
    cursor = 0;
    for (int i = m_pScenario->GetConfig().FindFeatureInstance("Island_Tree", cursor); i >= 0;
         i = m_pScenario->GetConfig().FindFeatureInstance("Island_Tree", cursor))
    {
        osg::Switch* render = m_pScenario->GetConfig().m_pFeatures[i]->m_pSceneObject->GetRenderSwitch();
        ASSERT_TRUE(render && render->getNumChildren() > 0);
        osg::MatrixTransform* transform = dynamic_cast<osg::MatrixTransform*>(render->getChild(0));
        ASSERT_TRUE(transform);
        placed.push_back(transform);
    }
    for (osg::MatrixTransform* transform : placed)
        transform->setMatrix(transform->getMatrix() * osg::Matrix::translate(0.0f, 0.0f, 100.0f));
    EXPECT_GT(treesDrawn(row), fromRow) << "raised over the hill";
    for (osg::MatrixTransform* transform : placed)
        transform->setMatrix(transform->getMatrix() * osg::Matrix::translate(0.0f, 0.0f, -100.0f));
    EXPECT_EQ(treesDrawn(row), fromRow) << "put back behind it";
}

TEST(SkyQuad, SquaresFaceTheEyeAndStayUpright)
{
    CSGBillboardStatic quad;
    quad.Create("NoSuchTexture.tga");   // the dummy picture
    quad.SetQuad({0, 1500, 0}, 150);
    // North of the eye: right is east, up is up.
    const TVec3 topLeft = quad.GetCorner(0), bottomRight = quad.GetCorner(2);
    EXPECT_NEAR(topLeft.x, -75, 1e-3f);
    EXPECT_NEAR(topLeft.z, 75, 1e-3f);
    EXPECT_NEAR(bottomRight.x, 75, 1e-3f);
    EXPECT_NEAR(bottomRight.z, -75, 1e-3f);
    // High in the sky the square still stands vertical and across the line of sight.
    const float el = 80 * 0.0174533f;
    const TVec3 c{0, 1500 * std::cos(el), 1500 * std::sin(el)};
    quad.SetQuad(c, 150);
    const TVec3 across = quad.GetCorner(3) - quad.GetCorner(0);
    EXPECT_NEAR(Vec3Dot(across, c), 0.0f, 1e-1f);
    EXPECT_NEAR(std::fabs(across.x), 150.0f, 1e-2f);
    EXPECT_NEAR(quad.GetCorner(0).z - quad.GetCorner(1).z, 150.0f, 1e-3f);
}
