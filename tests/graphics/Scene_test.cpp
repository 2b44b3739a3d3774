// The scene: where objects are attached, kind visibility (the flown model never hidden with
// the obstacles), removal, the dump, and the collision database answering the terrain height
// under the loaded test scene.
#include <cmath>

#include <algorithm>

#include <osg/Image>
#include <osg/Switch>
#include <osgDB/WriteFile>
#include <gtest/gtest.h>

#include "core/ConfigSet.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/Col_DB_Scene.h"
#include "graphics/GR_Texture.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "SceneTestUtil.h"

namespace
{
// Loads small files into a new scene for each test and checks the outcome through graph parents,
// hidden flags, slots, dump text and height queries. The base fixture first fills a temporary
// folder and points the g_DirTable slots at it, which is why bare file names are enough here.
// Creating an object hooks it into a render group and the collision root; later moves, hiding and
// removal are then expected to show in both the graph and the heights.
class SceneTest : public scenetest::CSceneDataFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it redirects the data folders that later object creation reads
        // from.
        CSceneDataFixture::SetUp();
        m_Scene.Init();
    }
    // Asks for the first parent without checking that there is one, so the object must still be
    // attached to the scene.
    static osg::Group* ParentOf(CSceneObject* object) { return object->GetRenderSwitch()->getParent(0); }
    CScene m_Scene;
};

// The test terrain's height at a grid point (every 10 m from -200).
float TerrainHeight(float x, float y) { return 2.0f * std::sin(x / 40.0f) * std::cos(y / 50.0f); }
}

TEST_F(SceneTest, ObjectsAreAttachedByKindAndGroupChoice)
{
    // Group 0 lets the kind decide: terrain and trees go to the static scenery, people and code to
    // the far part. Groups 1 and 2 override the kind, so a runway with group 2 lands in the far
    // part.
    struct
    {
        int group, kind;
        osg::Group* expected;
    } cases[] = {
        {0, SCENE_KIND_TERRAIN, m_Scene.GetStaticScenery()},
        {0, SCENE_KIND_TREES, m_Scene.GetStaticScenery()},
        {0, SCENE_KIND_PEOPLE, m_Scene.GetFarPart()},
        {0, SCENE_KIND_CODE, m_Scene.GetFarPart()},
        {1, SCENE_KIND_OBSTAC, m_Scene.GetNearPart()},
        {2, SCENE_KIND_RUNWAY, m_Scene.GetFarPart()},
    };
    for (const auto& c : cases)
    {
        CSceneObject* object = m_Scene.CreateSceneObject(c.group, "Box.ive", c.kind, 0, true, false);
        EXPECT_EQ(ParentOf(object), c.expected) << c.group << " " << c.kind;
        // The collision side does not follow that choice: its switch hangs under the one collision
        // root in every case.
        EXPECT_EQ(object->GetCollisionSwitch()->getParent(0), m_Scene.GetCollisionRoot());
    }
}

TEST_F(SceneTest, GraphicsOptionsHideKindsButNeverTerrainCodeOrTheFlownModel)
{
    CSceneObject* terrain = m_Scene.CreateSceneObject(0, "Terrain.ive", SCENE_KIND_TERRAIN, 1, false, false);
    CSceneObject* tree = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_TREES, 0, false, false);
    CSceneObject* obstacle = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 0, true, false);
    // The flown model: near part, kind OBSTAC, as the model-information part creates it.
    CSceneObject* flown = m_Scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 0, true, false);
    osg::ref_ptr<osg::Group> node = new osg::Group;
    CSceneObject* code = new CSceneObject();
    code->InitFromNode(node.get(), "Marker");
    m_Scene.AddSceneObject(code, 2);
    // Hidden before the options are applied, so that an object wrongly shown again by them would
    // be noticed.
    code->SetHidden(true);

    CPropertySet_Config config;
    config.m_bViewSceneTrees = false;
    config.m_bViewSceneObstacles = false;
    CPropertySet_Config* saved = g_pConfigPropertySet;
    // The options are read through this global, so it points at the local set just for the one
    // call and is put back before that set goes out of scope.
    g_pConfigPropertySet = &config;
    m_Scene.ApplyGraphicsOptions();
    g_pConfigPropertySet = saved;

    EXPECT_TRUE(tree->IsHidden());
    EXPECT_TRUE(obstacle->IsHidden());
    EXPECT_FALSE(terrain->IsHidden());
    EXPECT_FALSE(flown->IsHidden());
    EXPECT_TRUE(code->IsHidden()) << "kind CODE is left as its owner set it";
}

TEST_F(SceneTest, RemovalLeavesAnEmptySlotAndTheDumpSkipsIt)
{
    CSceneObject* a = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    CSceneObject* b = m_Scene.CreateSceneObject(0, "Terrain.ive", SCENE_KIND_TERRAIN, 1, false, false);
    EXPECT_EQ(SceneColScene(&m_Scene)->GetCount(), 2);
    // This reference keeps the switch alive after its object is removed, so its parent count can
    // still be read.
    osg::ref_ptr<osg::Switch> aSwitch = a->GetRenderSwitch();
    m_Scene.RemoveSceneObject(a);
    // Removal takes the caller's pointer by reference and clears it, which makes the second call
    // below a call with null.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(aSwitch->getNumParents(), 0u) << "the removed object leaves the graph";
    EXPECT_EQ(SceneColScene(&m_Scene)->GetCount(), 1);
    m_Scene.RemoveSceneObject(a);   // null: nothing
    CSceneObject* stranger = new CSceneObject();
    CSceneObject* strangerCopy = stranger;
    m_Scene.RemoveSceneObject(stranger);   // not in the list: nothing
    // An object the scene does not hold keeps its pointer, so it remains the test's to delete.
    EXPECT_EQ(stranger, strangerCopy);
    delete stranger;

    CSceneObject* c = m_Scene.CreateSceneObject(0, "Model.ive", SCENE_KIND_OBSTAC, 0, false, false);
    // The freed slot 0 is not reused: the terrain stays at 1 and the new model goes to 2, so
    // indices held by others remain valid.
    ASSERT_EQ(m_Scene.GetObjectCount(), 3);
    EXPECT_EQ(m_Scene.GetObject(0), nullptr);
    EXPECT_EQ(m_Scene.GetObject(2), c);
    TVec3 p;
    p.Set(1.5f, -2, 0.25f);
    b->SetPosition(p, false);
    CStr text;
    m_Scene.Dump(text);
    EXPECT_STREQ(text.Get(), "SceneObjects in Scene\n"
                             "(   1.500,   -2.000,    0.250)    1.00M    1.00V Terrain.ive\n"
                             "(   0.000,    0.000,    0.000)    1.00M    1.00V Model.ive\n");
}

TEST_F(SceneTest, CappedDumpKeepsOnlyWholeLinesThatFit)
{
    // 100 lines of 57 characters run past 4000: the dump keeps the 22-character header and
    // the 69 lines that fit (22 + 69 x 57 = 3955; a 70th would make 4012).
    for (int i = 0; i < 100; i++)
        m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 0, false, false);
    CStr text;
    m_Scene.Dump(text);
    EXPECT_EQ(text.GetLength(), 22 + 100 * 57);
    // The text still holds the full dump of 5722 characters; the expected 3955 also shows that
    // Dump replaces the content instead of appending.
    m_Scene.Dump(text, 4000);
    EXPECT_EQ(text.GetLength(), 22 + 69 * 57);
    EXPECT_EQ(text.Get()[text.GetLength() - 1], '\n');
}

TEST_F(SceneTest, CollisionDatabaseAnswersTheTerrainHeightUnderTheLoadedScene)
{
    CSceneObject* terrain = m_Scene.CreateSceneObject(0, "Terrain.ive", SCENE_KIND_TERRAIN, 1, false, false);
    CSceneObject* box = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    ASSERT_NE(SceneObjectCollision(terrain), nullptr);
    TVec3 boxAt;
    boxAt.Set(60, 40, TerrainHeight(60, 40));
    box->SetPosition(boxAt, false);

    float h = 0;
    // These points lie on the terrain's 10 m grid, where the formula gives the vertex heights. At
    // x = 20 it gives about 0.959; at x = -60 about -1.995, so the ground plane's 0 is the higher
    // answer.
    for (float x : {20.0f, -60.0f, 100.0f})
    {
        const float y = 0;
        ASSERT_TRUE(m_Scene.GetTerrainHeight(x, y, &h)) << x;
        EXPECT_NEAR(h, std::max(TerrainHeight(x, y), 0.0f), 1e-3f) << x;   // the ground plane z = 0 answers too
    }
    ASSERT_TRUE(m_Scene.GetTerrainHeight(60, 40, &h));
    // The query returns the highest surface, obstacles included: the ground here is at about 1.390
    // and the box reaches 8 above its origin, giving about 9.390.
    EXPECT_NEAR(h, boxAt.z + 8, 1e-3f) << "the box's top";

    // Hidden objects and moved objects are followed by the queries.
    box->SetHidden(true);
    ASSERT_TRUE(m_Scene.GetTerrainHeight(60, 40, &h));
    EXPECT_NEAR(h, TerrainHeight(60, 40), 1e-3f);
    box->SetHidden(false);
    boxAt.Set(20, 0, TerrainHeight(20, 0));
    box->SetPosition(boxAt, false);
    ASSERT_TRUE(m_Scene.GetTerrainHeight(20, 0, &h));
    EXPECT_NEAR(h, boxAt.z + 8, 1e-3f);
}

TEST_F(SceneTest, ElevationPictureRaisesTheTerrainAndItsCollisionFollows)
{
    // A uniform picture of red 255: every vertex goes to the maximum height.
    osg::ref_ptr<osg::Image> picture = new osg::Image;
    picture->allocateImage(4, 4, 1, GL_RGB, GL_UNSIGNED_BYTE);
    std::fill(picture->data(), picture->data() + 4 * 4 * 3, (unsigned char)255);
    // Saved in the fixture's folder, to which both the 3D and the texture slots point.
    ASSERT_TRUE(osgDB::writeImageFile(*picture, (m_Dir / "Elevation.tga").string()));
    CTextureList textures;
    textures.Init();
    CTextureList* saved = g_pTextureList;
    g_pTextureList = &textures;

    TSceneFeature feature;
    feature.file = "Terrain.ive";
    feature.name = "Ground";
    feature.kind = SCENE_KIND_TERRAIN;
    TSceneElevation elevation;
    // No such file exists in the folder, so the first creation takes the path where the picture
    // cannot be read.
    elevation.file = "Missing.tga";
    elevation.minHeight = 10;
    elevation.maxHeight = 110;
    elevation.cellSize = 50;
    CSceneObject* flat = m_Scene.CreateSceneObjectFromFeature(feature, elevation);
    float h = 0;
    ASSERT_TRUE(m_Scene.GetTerrainHeight(20, 0, &h));
    EXPECT_NEAR(h, TerrainHeight(20, 0), 1e-3f) << "a missing picture leaves the terrain as loaded";
    // Taken out so that the next height query concerns the raised terrain and not this one.
    m_Scene.RemoveSceneObject(flat);

    elevation.file = "Elevation.tga";
    CSceneObject* raised = m_Scene.CreateSceneObjectFromFeature(feature, elevation);
    g_pTextureList = saved;
    EXPECT_EQ(ParentOf(raised), m_Scene.GetStaticScenery());
    ASSERT_TRUE(m_Scene.GetTerrainHeight(20, 0, &h, 1000));
    // Full red maps to maxHeight, 110, in place of about 0.959 as loaded. The height comes from
    // the collision database, so it must have been given the raised vertices, not the ones in the
    // file.
    EXPECT_NEAR(h, 110, 1e-3f);
}
