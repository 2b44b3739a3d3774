// Scene objects: the dummy fall-back, render/collision split by node names, visibility,
// scale and normals, placement with a base rotation, MultiSwitch by prefix, file-name
// resolution inside the data folders.
#include <cmath>

#include <osg/Geode>
#include <osg/Geometry>
#include <osgDB/WriteFile>
#include <osgSim/MultiSwitch>
#include <gtest/gtest.h>

#include "core/StrList.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/Col_DB_Scene.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "SceneTestUtil.h"

namespace
{
class SceneObjectTest : public scenetest::CSceneDataFixture
{
protected:
    void SetUp() override
    {
        CSceneDataFixture::SetUp();
        m_Scene.Init();
    }
    CScene m_Scene;
};

osg::Vec3 Apply(const osg::MatrixTransform* t, const osg::Vec3& p) { return p * t->getMatrix(); }
}

TEST_F(SceneObjectTest, AMissingFileLoadsTheDummyOnceForTwoRequests)
{
    CSceneObject* a = m_Scene.CreateSceneObject(0, "Missing.ive", SCENE_KIND_OBSTAC, 1, false, false);
    CSceneObject* b = m_Scene.CreateSceneObject(0, "Missing.ive", SCENE_KIND_OBSTAC, 1, false, false);
    EXPECT_EQ(Reads(), 1) << "only Dummy.ive is read, and only once";
    EXPECT_TRUE(a->IsDummy());
    EXPECT_TRUE(b->IsDummy());
    EXPECT_STREQ(b->GetFileName(), "Missing.ive");
    EXPECT_EQ(a->GetRenderSwitch()->getName(), "Dummy.ive Render");
    EXPECT_EQ(b->GetRenderSwitch()->getName(), "Dummy.ive Render");
    // Each has its own collision object over the shared dummy geometry.
    ASSERT_NE(SceneObjectCollision(a), nullptr);
    ASSERT_NE(SceneObjectCollision(b), nullptr);
    EXPECT_NE(SceneObjectCollision(a), SceneObjectCollision(b));
    EXPECT_EQ(SceneColScene(&m_Scene)->GetCount(), 2);
}

TEST_F(SceneObjectTest, SharingIsByExactFileNameAndFreshLoadReadsAgain)
{
    m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, true);
    EXPECT_EQ(Reads(), 1);
    m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, true, false);
    EXPECT_EQ(Reads(), 2);
    // Another spelling is another request (it still finds the file without regard to case).
    CSceneObject* other = m_Scene.CreateSceneObject(0, "box.IVE", SCENE_KIND_OBSTAC, 1, false, false);
    EXPECT_EQ(Reads(), 3);
    EXPECT_FALSE(other->IsDummy());
}

TEST_F(SceneObjectTest, NamesThatLeaveTheDataFoldersAreRefused)
{
    // A real file outside the 3D folder: reachable by "..", yet refused.
    std::filesystem::create_directories(m_Dir / "sub");
    const std::string sub = m_Folder + "sub/";
    g_DirTable[DIR_3D] = sub.c_str();
    std::filesystem::copy_file(m_Dir / "Dummy.ive", m_Dir / "sub" / "Dummy.ive");
    for (const char* name : {"../Box.ive", "/etc/passwd", "C:\\Box.ive", "..\\Box.ive"})
    {
        CSceneObject object;
        EXPECT_FALSE(object.Load(name, "x", SCENE_KIND_OBSTAC, 0)) << name;
        EXPECT_TRUE(object.IsDummy()) << name;
    }
    g_DirTable[DIR_3D] = m_Folder.c_str();
}

TEST_F(SceneObjectTest, ColOnlyAndRenderOnlyNodesSplitBetweenDrawingAndCollision)
{
    CSceneObject* model = m_Scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 1, false, false);
    osg::Node* render = model->GetRenderSwitch();
    osg::Node* collision = model->GetCollisionGroup();
    EXPECT_EQ(OSG_FindNamedNode(render, "ColOnly", "", 1), nullptr);
    EXPECT_NE(OSG_FindNamedNode(collision, "ColOnly", "", 1), nullptr);
    EXPECT_NE(OSG_FindNamedNode(render, "RenderOnly", "", 1), nullptr);
    EXPECT_EQ(OSG_FindNamedNode(collision, "RenderOnly", "", 1), nullptr);
    // Both copies share the geometry of the model as read.
    osg::Geode* a = OSG_FindNamedNode(render, "Fuselage", "Geode", 1)->asGeode();
    osg::Geode* b = OSG_FindNamedNode(collision, "Fuselage", "Geode", 1)->asGeode();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getDrawable(0), b->getDrawable(0));
    ASSERT_NE(SceneObjectCollision(model), nullptr);
    EXPECT_GT(SceneObjectCollision(model)->GetTriangleCount(), 0);

    // Without collision the node as read sits under the transform and nothing collides.
    CSceneObject* plain = m_Scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 0, true, false);
    EXPECT_EQ(plain->GetTransform()->getChild(0)->getName(), "Model");
    EXPECT_EQ(plain->GetCollisionGroup()->getNumChildren(), 0u);
    EXPECT_EQ(SceneObjectCollision(plain), nullptr);
    EXPECT_NE(OSG_FindNamedNode(plain->GetRenderSwitch(), "ColOnly", "", 1), nullptr);
}

TEST_F(SceneObjectTest, AModelWhoseGeometryIsAllRenderOnlyGetsNoCollisionObject)
{
    osg::ref_ptr<osg::Group> model = scenetest::MakeGroup("Glass");
    osg::ref_ptr<osg::Group> renderOnly = scenetest::MakeGroup("RenderOnlyPane");
    renderOnly->addChild(scenetest::MakeTriangleGeode("Pane", 2));
    model->addChild(renderOnly.get());
    ASSERT_TRUE(osgDB::writeNodeFile(*model, (m_Dir / "Glass.osgt").string()));

    CSceneObject* glass = m_Scene.CreateSceneObject(0, "Glass.osgt", SCENE_KIND_OBSTAC, 1, false, false);
    ASSERT_FALSE(glass->IsDummy());
    EXPECT_NE(OSG_FindNamedNode(glass->GetRenderSwitch(), "Pane", "", 1), nullptr);
    EXPECT_EQ(SceneObjectCollision(glass), nullptr);
    EXPECT_EQ(SceneColScene(&m_Scene)->GetCount(), 0);
    // Moving and hiding an object without collision geometry is harmless.
    glass->SetPosition(TVec3{0, 0, 4}, true);
    glass->SetHidden(true);
    m_Scene.RemoveSceneObject(glass);
    EXPECT_EQ(glass, nullptr);
}

TEST_F(SceneObjectTest, TheCollisionObjectLagsOnlyWithinItsSlack)
{
    CSceneObject* box = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    CCol_DB_Object* col = SceneObjectCollision(box);
    ASSERT_NE(col, nullptr);
    const osg::BoundingSphere& bound = box->GetCollisionGroup()->getBound();
    const float reach = bound.center().length() + bound.radius();
    ASSERT_GT(reach, 0.1f);
    box->SetCollisionSlack(0.001f);
    const TVec3 at{10, 0, 0};
    box->SetPosition(at, false);
    EXPECT_EQ(col->m_Position.x, 10.0f);

    // Moves and turns that move no point of the box by the slack leave it; the drawn box follows.
    box->SetPosition(at + TVec3{0.0004f, 0, 0}, false);
    EXPECT_EQ(col->m_Position.x, 10.0f);
    EXPECT_NEAR(Apply(box->GetTransform(), osg::Vec3()).x(), 10.0004f, 1e-6f);
    CMatrix3 turn;
    turn.SetEuler(0, 0.0004f / reach, 0, 0);   // its farthest point moves 0.4 mm
    box->SetPositionRotation(at, turn, false);
    EXPECT_EQ(col->m_Position.x, 10.0f);
    EXPECT_EQ(col->m_Orientation.m[1], 0.0f);

    // Past the slack it is placed where the box is, rotation and all.
    turn.SetEuler(0, 0.002f / reach, 0, 0);
    box->SetPositionRotation(at + TVec3{0, 0.0004f, 0}, turn, false);
    EXPECT_EQ(col->m_Position.y, 0.0004f);
    EXPECT_NEAR(col->m_Orientation.m[1], box->GetOrientation().m[1] * box->GetScale(), 1e-7f);
    EXPECT_NE(col->m_Orientation.m[1], 0.0f);
    // A rebuild always places it.
    box->SetPosition(at, true);
    EXPECT_EQ(col->m_Position.y, 0.0f);
}

TEST_F(SceneObjectTest, HidingSwitchesBothGraphsAndTheCollisionObjectOnce)
{
    CSceneObject* box = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    box->SetHidden(true);
    EXPECT_FALSE(box->GetRenderSwitch()->getValue(0));
    EXPECT_FALSE(box->GetCollisionSwitch()->getValue(0));
    EXPECT_TRUE(SceneObjectCollision(box)->m_bHidden);
    box->GetRenderSwitch()->setValue(0, true);   // a second SetHidden(true) must not touch it
    box->SetHidden(true);
    EXPECT_TRUE(box->GetRenderSwitch()->getValue(0));
    box->SetHidden(false);
    EXPECT_TRUE(box->GetCollisionSwitch()->getValue(0));
    EXPECT_FALSE(SceneObjectCollision(box)->m_bHidden);
}

TEST_F(SceneObjectTest, ScaleZeroChangesNothingAndRenormalisedNormalsTakeTheScale)
{
    CSceneObject* box = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    box->SetScale(0, true, true);
    EXPECT_EQ(box->GetScale(), 1.0f);
    box->SetScale(2, true, true);
    EXPECT_EQ(box->GetScale(), 2.0f);
    osg::Geode* geode = OSG_FindNamedNode(box->GetRenderSwitch(), "ObstacleBox", "Geode", 1)->asGeode();
    const osg::Vec3Array* normals = static_cast<const osg::Vec3Array*>(geode->getDrawable(0)->asGeometry()->getNormalArray());
    for (const osg::Vec3& n : *normals)
        EXPECT_NEAR(n.length(), 2.0f, 1e-5f);
    EXPECT_NEAR(Apply(box->GetTransform(), osg::Vec3(1, 0, 0)).x(), 2.0f, 1e-6f);
}

TEST_F(SceneObjectTest, BaseRotationActsBeforeThePlacement)
{
    CSceneObject* box = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    CMatrix3 base;
    base.SetRotationZ(HALF_PI_F);
    box->SetBaseRotation(base);
    TVec3 p;
    p.Set(10, 20, 3);
    box->SetPositionRotation(p, CMatrix3(), false);
    const osg::Vec3 q = Apply(box->GetTransform(), osg::Vec3(1, 0, 0));
    EXPECT_NEAR(q.x(), 10, 1e-5f);
    EXPECT_NEAR(q.y(), 21, 1e-5f);
    EXPECT_NEAR(q.z(), 3, 1e-5f);
    EXPECT_EQ(box->GetTransform()->getMatrix(), box->GetCollisionTransform()->getMatrix());
}

TEST_F(SceneObjectTest, MultiSwitchIsFoundByPrefixAndDOFNamesAreListed)
{
    CSceneObject object;
    ASSERT_TRUE(object.Load("Model.ive", SCENE_KIND_OBSTAC));
    osgSim::MultiSwitch* gear = object.FindMultiSwitchByPrefix("Retract");
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(object.SetMultiSwitch("Retract", false));
    EXPECT_FALSE(gear->getValue(0, 0));
    EXPECT_TRUE(object.SetMultiSwitch("RetractGear", true));
    EXPECT_TRUE(gear->getValue(0, 0));
    EXPECT_FALSE(object.SetMultiSwitch("Parachute", true));
    EXPECT_NE(object.FindDOFTransform("Elevator"), nullptr);
    EXPECT_EQ(object.FindDOFTransform("Aileron"), nullptr) << "DOF names match exactly";

    CStringListDynamic dofs, switches;
    object.CollectNodeNames(&dofs, &switches);
    ASSERT_EQ(dofs.GetCount(), 3);
    EXPECT_STREQ(dofs.GetString(0), "AileronL");
    EXPECT_STREQ(dofs.GetString(2), "Elevator");
    ASSERT_EQ(switches.GetCount(), 2);
    EXPECT_STREQ(switches.GetString(0), "RetractGear");
    EXPECT_STREQ(switches.GetString(1), "Enhance");
}

TEST_F(SceneObjectTest, HideNamedGroupHidesAndShowsAgain)
{
    CSceneObject object;
    object.Load("Model.ive", SCENE_KIND_OBSTAC);
    // The model's root group is named "Model".
    EXPECT_TRUE(object.HideNamedGroup("Model", true));
    EXPECT_EQ(object.GetModelNode()->getNodeMask(), 0u);
    EXPECT_TRUE(object.HideNamedGroup("Model", false));
    EXPECT_EQ(object.GetModelNode()->getNodeMask(), 0xFFFFFFFFu);
    EXPECT_FALSE(object.HideNamedGroup("Canopy", true));
}

namespace
{
std::vector<CCol_DB_Triangle> Triangles(const CSceneObject* object)
{
    std::vector<CCol_DB_Triangle> out;
    if (SceneObjectCollision(object) && SceneObjectCollision(object)->m_pRoot)
        SceneObjectCollision(object)->m_pRoot->ForEachArray(
            [&](CCol_DB_TriangleArray& array) { out.insert(out.end(), array.m_Triangles.begin(), array.m_Triangles.end()); });
    return out;
}

void ExpectSameTriangles(const std::vector<CCol_DB_Triangle>& a, const std::vector<CCol_DB_Triangle>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++)
        for (int k = 0; k < 3; k++)
        {
            EXPECT_NEAR(a[i].m_A[k], b[i].m_A[k], 1e-4f) << "triangle " << i;
            EXPECT_NEAR(a[i].m_B[k], b[i].m_B[k], 1e-4f) << "triangle " << i;
            EXPECT_NEAR(a[i].m_C[k], b[i].m_C[k], 1e-4f) << "triangle " << i;
            EXPECT_NEAR(a[i].m_Normal[k], b[i].m_Normal[k], 1e-5f) << "triangle " << i;
        }
}
}  // namespace

// A site places one model dozens of times: each placement after the first shares the first's
// graph and a copy of its collision triangles. Each must collide where it stands, as one built
// from its own file would, and moving it must leave the others where they are.
TEST_F(SceneObjectTest, ASharedModelCollidesAtEachPlaceAsItsOwnBuildWould)
{
    CMatrix3 turned, across;
    turned.SetRotationZ(0.5f);
    across.SetRotationZ(HALF_PI_F);
    CSceneObject* first = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    first->SetPositionRotation(TVec3{-20, 5, 0}, turned, false);
    const std::vector<CCol_DB_Triangle> firstPlaced = Triangles(first);
    ASSERT_FALSE(firstPlaced.empty());

    CSceneObject* shared = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
    CSceneObject* own = m_Scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, true, false);
    EXPECT_EQ(Reads(), 2);
    ASSERT_NE(SceneObjectCollision(shared), SceneObjectCollision(first));
    EXPECT_STREQ(SceneObjectCollision(shared)->m_Name.Get(), "Box.ive");
    EXPECT_EQ(SceneColScene(&m_Scene)->GetCount(), 3);
    ExpectSameTriangles(Triangles(shared), Triangles(own));   // both as built, at the origin

    for (const TVec3& place : {TVec3{40, 0, 0}, TVec3{0, 30, 2}})
    {
        shared->SetPositionRotation(place, across, false);
        own->SetPositionRotation(place + TVec3{0, 0, 100}, across, false);
        std::vector<CCol_DB_Triangle> lowered = Triangles(own);
        for (CCol_DB_Triangle& t : lowered)
            t.Set(t.m_A - TVec3{0, 0, 100}, t.m_B - TVec3{0, 0, 100}, t.m_C - TVec3{0, 0, 100}, t.m_Mode);
        ExpectSameTriangles(Triangles(shared), lowered);
        ExpectSameTriangles(Triangles(first), firstPlaced);

        // A segment dropped through the middle of each copy stops on it.
        for (const CSceneObject* object : {first, shared})
        {
            const CCol_DB_BoundingBox& box = SceneObjectCollision(object)->m_pRoot->m_Box;
            const TVec3 middle = (box.m_Min + box.m_Max) * 0.5f;
            TVec3 hit;
            ASSERT_GT(SceneCollisionDB(&m_Scene)->IntersectSegment(1, TVec3{middle.x, middle.y, box.m_Max.z + 5},
                                                               TVec3{middle.x, middle.y, box.m_Min.z - 5}, &hit, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, false),
                      0);
            EXPECT_NEAR(hit.z, box.m_Max.z, 1e-3f);
        }
    }
}
