// The model's 3-D object, its ground shadow and the part markers in the scenes: made in the
// scenario's scene (or the editing scene for markers), moved with the model, given back when the
// part goes; without a scene the model still loads and moves.
#include <gtest/gtest.h>

#include <string>

#include <osg/MatrixTransform>
#include <osg/Switch>

#include "PartsTestSupport.h"
#include "core/DirTable.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"

using partstest::CTempDir;

namespace
{
const char* const MODEL_TEXT = ".MODEL_INFO Model\r\n{\r\n  .3D_MODEL_FILE \"Model.ive\"\r\n"
                               "  .SHADOW_TEXTURE_FILE \"Sh-Model.tga\"\r\n  .SHADOW_SCALE 2\r\n}\r\n"
                               ".SERVO Elevator\r\n{\r\n}\r\n";

// The test scene's folder as the 3D and TEXTURES folders, and no scenes unless a test makes one.
class ModelSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot : {DIR_3D, DIR_TEXTURES})
        {
            m_Saved[slot] = g_DirTable[slot];
            g_DirTable[slot] = m_Folder.c_str();
        }
        m_pOldScene = g_pScene;
        m_pOldEditScene = g_pSceneEditModel;
        g_pScene = nullptr;
        g_pSceneEditModel = nullptr;
        m_Dir.Write("m.MDL", MODEL_TEXT);
    }
    void TearDown() override
    {
        g_pScene = m_pOldScene;
        g_pSceneEditModel = m_pOldEditScene;
        for (int slot : {DIR_3D, DIR_TEXTURES})
            g_DirTable[slot] = m_Saved[slot];
    }
    static int FindObject(const CScene& scene, const CSceneObject* object)
    {
        for (int i = 0; i < scene.GetObjectCount(); i++)
            if (object && scene.GetObject(i) == object)
                return i;
        return -1;
    }
    static bool HasChild(osg::Group* group, osg::Node* node)
    {
        return node && group->getChildIndex(node) < group->getNumChildren();
    }

    std::string m_Folder = std::string(KORVANE_TEST_DATA) + "scene/";
    const char* m_Saved[DIR_COUNT] = {};
    CScene* m_pOldScene = nullptr;
    CScene* m_pOldEditScene = nullptr;
    CTempDir m_Dir;
};
}

TEST_F(ModelSceneTest, TheModelIsDrawnInTheNearPartMovesWithItsBodyAndLeavesWithThePart)
{
    CScene scene;
    scene.Init();
    g_pScene = &scene;
    osg::Node* shadowNode = nullptr;
    int slot = -1;
    {
        CEngineDynamic model;
        ASSERT_TRUE(model.Load(m_Dir.c_str(), "m.MDL"));
        CPartModelInfo* info = model.m_pModelInfo;
        CSceneObject* object = info->GetSceneObject();
        slot = FindObject(scene, object);
        ASSERT_GE(slot, 0) << "the model's object is listed by the scene";
        EXPECT_FALSE(object->IsDummy());
        EXPECT_EQ(SceneObjectCollision(object), nullptr);
        EXPECT_TRUE(HasChild(scene.GetNearPart(), object->GetRenderSwitch()));
        ASSERT_NE(info->m_pShadow, nullptr);
        shadowNode = info->m_pShadow->GetSwitch();
        EXPECT_TRUE(HasChild(scene.GetNearPart(), shadowNode));

        // Hiding obstacles leaves the flown model alone.
        scene.m_bHidden[SCENE_KIND_OBSTAC] = true;
        scene.UpdateVisibility();
        EXPECT_FALSE(object->IsHidden());

        model.GetRigidBody()->m_Position.Set(5.0f, 6.0f, 7.0f);
        model.m_fTerrainHeight = 1.0f;
        info->Render(nullptr);
        EXPECT_FLOAT_EQ(object->GetPosition().x, 5.0f);
        EXPECT_FLOAT_EQ(object->GetPosition().z, 7.0f);
        const osg::Vec3d shadowAt = info->m_pShadow->GetTransform()->getMatrix().getTrans();
        EXPECT_NEAR(shadowAt.x(), 5.0, 1e-4);
        EXPECT_NEAR(shadowAt.z(), 1.001, 1e-4);
        EXPECT_FLOAT_EQ(info->m_pShadow->GetSize(), 2.0f);

        // Another file replaces the object in the scene; the shadow stays.
        info->m_Set.GetProperty(CPropertySet_ModelInfo::ROW_3D_MODEL_FILE)->SetText("Box.ive");
        EXPECT_EQ(scene.GetObject(slot), nullptr);
        slot = FindObject(scene, info->GetSceneObject());
        EXPECT_GE(slot, 0);
        EXPECT_EQ(info->m_pShadow->GetSwitch(), shadowNode);
    }
    EXPECT_EQ(scene.GetObject(slot), nullptr) << "deleting the part removes its object";
    EXPECT_FALSE(HasChild(scene.GetNearPart(), shadowNode));
    EXPECT_FALSE(HasChild(scene.GetFarPart(), shadowNode));
}

TEST_F(ModelSceneTest, WithoutASceneTheModelLoadsMovesAndGoesAndJoinsASceneThatAppearsLater)
{
    CEngineDynamic model;
    ASSERT_TRUE(model.Load(m_Dir.c_str(), "m.MDL"));
    CPartModelInfo* info = model.m_pModelInfo;
    ASSERT_NE(info->GetSceneObject(), nullptr);
    EXPECT_EQ(info->m_pShadow->GetSwitch(), nullptr) << "no scene: nothing to draw into";
    model.GetRigidBody()->m_Position.Set(1.0f, 2.0f, 3.0f);
    info->Render(nullptr);
    EXPECT_FLOAT_EQ(info->GetSceneObject()->GetPosition().y, 2.0f);
    EXPECT_EQ(model.GetPartSet()->FindPartOfType(PART_SERVO, nullptr)->m_pMarker, nullptr);

    CScene scene;
    scene.Init();
    g_pScene = &scene;
    info->Render(nullptr);
    const int slot = FindObject(scene, info->GetSceneObject());
    ASSERT_GE(slot, 0);
    EXPECT_FLOAT_EQ(info->GetSceneObject()->GetPosition().y, 2.0f);
    EXPECT_TRUE(HasChild(scene.GetNearPart(), info->m_pShadow->GetSwitch()));
    const int partIndex = model.GetPartSet()->IndexOf(info);
    ASSERT_GE(partIndex, 0);
    model.GetPartSet()->DeletePart(partIndex);
    EXPECT_EQ(scene.GetObject(slot), nullptr);
}

TEST_F(ModelSceneTest, PartMarkersLiveInTheEditingSceneAndLeaveWithTheirPart)
{
    CScene editScene;
    editScene.CreateRoots();
    g_pSceneEditModel = &editScene;
    int slot = -1;
    {
        CEngineDynamic model;
        ASSERT_TRUE(model.Load(m_Dir.c_str(), "m.MDL"));
        CPart* servo = model.GetPartSet()->FindPartOfType(PART_SERVO, nullptr);
        ASSERT_NE(servo, nullptr);
        slot = FindObject(editScene, servo->m_pMarker);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(servo->m_pMarker->GetKind(), SCENE_KIND_CODE);
        EXPECT_STREQ(servo->m_pMarker->GetFileName(), "Servo.ive");
        EXPECT_FLOAT_EQ(servo->m_pMarker->GetScale(), 0.05f);
        EXPECT_TRUE(HasChild(editScene.GetFarPart(), servo->m_pMarker->GetRenderSwitch()));
    }
    EXPECT_EQ(editScene.GetObject(slot), nullptr);
}
