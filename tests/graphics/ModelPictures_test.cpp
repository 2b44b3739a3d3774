// The shipped models drawn as the pilot sees them: each model file loaded with its object and
// ground shadow into a scene with a plain ground under Xvfb, standing on its wheels (or skids,
// or legs), pictured from the side, from the front and from behind and above; and the trainer
// once more with its controls held over, its surfaces turned by their servos. The pictures
// are written to "Model_<name>_<view>.png" in the working folder for a person to look at.
// Then the moving parts: the trainer's propeller as a disc at full throttle with its exhaust
// smoke, the helicopter's rotor disc, and the quadcopter's gimbal camera tilting with its
// stick and holding its look when stabilised.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <osg/ComputeBoundsVisitor>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/GLObjects>
#include <osg/Image>
#include <osg/Material>
#include <osgDB/WriteFile>

#include "../common/Missing.h"
#include "../common/ModelJoints.h"
#include "../model/ModelHarness.h"
#include "SceneTestUtil.h"
#include "core/DirTable.h"
#include "dynamics/ModelGraphicOptions.h"
#include "graphics/GR_LightPoint.h"
#include "parts/T_Light.h"
#include "dynamics/Airfoil.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "graphics/Win_Window.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Camera.h"
#include "parts/T_Engine.h"
#include "parts/T_Prop.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Rotor.h"
#include "dynamics/PartSet.h"

namespace
{
const int W = 800, H = 600;

// A flat 200 m square of mown grass at z = 0.
osg::Node* MakeGround()
{
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    for (const osg::Vec3& p : {osg::Vec3(-100, -100, 0), osg::Vec3(100, -100, 0), osg::Vec3(100, 100, 0), osg::Vec3(-100, 100, 0)})
        v->push_back(p);
    g->setVertexArray(v);
    osg::Vec3Array* n = new osg::Vec3Array;
    n->push_back(osg::Vec3(0, 0, 1));
    g->setNormalArray(n, osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    osg::Material* m = new osg::Material;
    m->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.42f, 0.6f, 0.3f, 1));
    m->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(0.3f, 0.42f, 0.2f, 1));
    g->getOrCreateStateSet()->setAttributeAndModes(m);
    osg::Geode* geode = new osg::Geode;
    geode->setName("Ground");
    geode->addDrawable(g);
    return geode;
}

// The data folders, texts and enumerations as the model tests have them.
class ModelPicturesTest : public modeltest::DataFolders
{
protected:
    void SetUp() override
    {
        if (!scenetest::HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        DataFolders::SetUp();
        ASSERT_TRUE(WIN_CreateWindow());
        m_pOldScene = g_pScene;
        m_Scene.Init();
        g_pScene = &m_Scene;
        CSceneObject* ground = new CSceneObject;
        ground->InitFromNode(MakeGround(), "Ground");
        m_Scene.AddSceneObject(ground, 0);

        m_View.Init();
        m_View.SetRect(CRect(0, 0, W, H));
        m_View.SetClearColor(TColorRGBA8{135, 180, 235, 255});
        TVec3 sun;
        sun.Set(0.4f, 0.3f, -1.0f);
        m_View.SetDirectionalLight(TColorRGBA8{95, 95, 95, 255}, TColorRGBA8{225, 225, 215, 255}, TColorRGBA8{50, 50, 50, 255}, sun);
        m_View.SetFOV(40);
        m_View.SetPerspective(0.05f, 1000.0f);
        m_View.SetScene(m_Scene.GetRenderRoot());
        m_View.SetFarPartScene(m_Scene.GetFarPart());
        m_View.SetNearPartScene(m_Scene.GetNearPart());
    }
    void TearDown() override
    {
        if (!scenetest::HaveDisplay())
            return;
        m_pHarness.reset();
        if (m_bGraphics)
        {
            GR_End();
            g_DirTable[DIR_CONFIG] = m_SavedConfig;
        }
        m_View.ReleaseSceneView();
        g_pScene = m_pOldScene;
        WIN_DestroyWindow();
        osg::discardAllGLObjects(0);
        DataFolders::TearDown();
    }

    // The model standing where its file resets it, heading north, its object and shadow placed.
    CEngineDynamic& Stand(const char* file)
    {
        m_pHarness.reset();
        m_pHarness.reset(new modeltest::CModelHarness);
        EXPECT_TRUE(m_pHarness->LoadData(file));
        Put();
        return m_pHarness->Model();
    }
    // Standing with the lowest point of its object on the ground.
    float StandHeight()
    {
        osg::ComputeBoundsVisitor bounds;
        m_pHarness->Model().m_pModelInfo->GetSceneObject()->GetModelNode()->accept(bounds);
        return -bounds.getBoundingBox().zMin();
    }
    void Put()
    {
        CEngineDynamic& model = m_pHarness->Model();
        CRigidBody& body = m_pHarness->Body();
        body.SetAttitudeDeg(0, 0, 0);
        model.SetPosition(TVec3{0, 0, StandHeight()});
        body.UpdateDerivedValues();
        model.m_fTerrainHeight = 0;
        model.m_TerrainNormal.Set(0, 0, 1);
        model.m_pModelInfo->Render(&m_View);
    }

    // Drawn from eye toward the model's centre; the pixels, top row first.
    std::vector<unsigned char> Shoot(const TVec3& eye, const TVec3& centre, bool effects = false)
    {
        TVec3 up;
        up.Set(0, 0, 1);
        m_View.SetLookAt(eye, centre, up);
        m_View.Render(nullptr, 1);
        m_View.Render(nullptr, 2);
        if (effects)
        {
            // As the fly view does: the parts' effects after the scene, in its matrices.
            m_View.ApplyGLMatrices();
            m_pHarness->Model().GetPartSet()->UpdateEffectsAll(1, eye, false);
        }
        glFinish();
        std::vector<unsigned char> rows((size_t)W * H * 3), rgb((size_t)W * H * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, GR_GetScreenHeight() - H, W, H, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < H; y++)
            std::copy(rows.begin() + (size_t)(H - 1 - y) * W * 3, rows.begin() + (size_t)(H - y) * W * 3, rgb.begin() + (size_t)y * W * 3);
        return rgb;
    }
    static void Save(const std::vector<unsigned char>& rgb, const std::string& file)
    {
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->allocateImage(W, H, 1, GL_RGB, GL_UNSIGNED_BYTE);
        for (int y = 0; y < H; y++)
            std::copy(rgb.begin() + (size_t)y * W * 3, rgb.begin() + (size_t)(y + 1) * W * 3, image->data(0, H - 1 - y));
        osgDB::writeImageFile(*image, file);
    }
    // Share of the pixels that differ clearly between two pictures.
    static float Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i += 3)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 40)
                n++;
        return float(n) / float(W * H);
    }

    // Textures, sprites and fonts as the program has them (the disc pictures, the smoke).
    void StartGraphics()
    {
        m_SavedConfig = g_DirTable[DIR_CONFIG];
        g_DirTable[DIR_CONFIG] = m_Data.c_str();
        GR_Init();
        m_bGraphics = true;
    }
    // Frames with the model held where it stands (chocked, or hanging in a test rig).
    void Hold(int frames, const TVec3& at, float pitchDeg = 0, float rollDeg = 0)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_pHarness->Step(1, 1.0f / 60.0f);
            CRigidBody& body = m_pHarness->Body();
            body.SetAttitudeDeg(0, pitchDeg, rollDeg);
            body.m_Position = at;
            body.m_Velocity.Set(0, 0, 0);
            body.m_AngularVelocity.Set(0, 0, 0);
            body.UpdateDerivedValues();
        }
        m_pHarness->Model().m_pModelInfo->Render(&m_View);
    }

    const char* m_SavedConfig = nullptr;
    bool m_bGraphics = false;
    CScene m_Scene;
    CScene* m_pOldScene = nullptr;
    CViewPort m_View;
    std::unique_ptr<modeltest::CModelHarness> m_pHarness;
};
}

TEST_F(ModelPicturesTest, EachModelStandsOnTheGroundSeenFromTheSideTheFrontAndBehind)
{
    const struct
    {
        const char* file;
        const char* name;
    } models[] = {{"Trainer40.MDL", "Trainer40"}, {"ParkFlyer.MDL", "ParkFlyer"}, {"Glider.MDL", "Glider2m"},
                  {"Heli50.MDL", "Heli50"},       {"Quad450.MDL", "Quad450"},     {"SportJet.MDL", "SportJet"}};
    for (const auto& m : models)
    {
        SCOPED_TRACE(m.file);
        CEngineDynamic& model = Stand(m.file);
        CSceneObject* object = model.m_pModelInfo->GetSceneObject();
        ASSERT_FALSE(object->IsDummy());
        const float r = model.m_pModelInfo->m_Set.GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
        const float d = 2.9f * r;
        const TVec3 centre{0, 0, StandHeight()};
        const struct
        {
            const char* view;
            TVec3 eye;
        } views[] = {{"side", {-d, 0, centre.z + 0.15f * d}},
                     {"front", {0.45f * d, 0.85f * d, centre.z + 0.3f * d}},
                     {"behind", {0.15f * d, -0.75f * d, centre.z + 0.65f * d}}};
        for (const auto& v : views)
        {
            SCOPED_TRACE(v.view);
            const std::vector<unsigned char> picture = Shoot(v.eye, centre);
            Save(picture, std::string("Model_") + m.name + "_" + v.view + ".png");
            object->SetHidden(true);
            const std::vector<unsigned char> empty = Shoot(v.eye, centre);
            object->SetHidden(false);
            // The model fills a good part of the frame it was framed for.
            EXPECT_GT(Changed(picture, empty), 0.01f);
        }
    }
}

TEST_F(ModelPicturesTest, TheTrainersSurfacesShowItsControlsHeldOver)
{
    CEngineDynamic& model = Stand("Trainer40.MDL");
    CDOFTransformList joints;
    joints.Build(model.m_pModelInfo->GetSceneObject());
    const TVec3 eye{-1.6f, -2.2f, 1.5f}, centre{0, -0.2f, 0.2f};
    const std::vector<unsigned char> neutral = Shoot(eye, centre);
    // Right roll, nose up, left yaw: the servos move (in the air, then the model is put back).
    m_pHarness->Place({0, 0, 300}, 0, 0, 0);
    m_pHarness->SetStick(RCH_AIL, 0.9f);
    m_pHarness->SetStick(RCH_ELV, 0.9f);
    m_pHarness->SetStick(RCH_RUD, -0.9f);
    m_pHarness->Step(40, 1.0f / 60.0f);
    Put();
    modeljoints::PoseFromServos(model, joints);
    const std::vector<unsigned char> held = Shoot(eye, centre);
    Save(held, "Model_Trainer40_controls.png");
    EXPECT_GT(Changed(held, neutral), 0.002f) << "the surfaces moved on screen";
    // Low from behind the tail: the elevator and the rudder edge-on, the ailerons either side.
    Save(Shoot(TVec3{0.35f, -2.4f, 0.45f}, TVec3{0, -0.3f, 0.25f}), "Model_Trainer40_controls_tail.png");
}

// The quadcopter at night: a dark sky, a faint moon light, its LEDs glowing white at the
// front and red at the back (the red ones flash once a second), and the green night flash.
TEST_F(ModelPicturesTest, TheQuadcopterShowsItsLightsAtNight)
{
    CEngineDynamic& model = Stand("Quad450.MDL");
    m_View.SetClearColor(TColorRGBA8{8, 10, 25, 255});
    TVec3 moon;
    moon.Set(0.3f, 0.2f, -1.0f);
    m_View.SetDirectionalLight(TColorRGBA8{12, 12, 18, 255}, TColorRGBA8{30, 30, 40, 255}, TColorRGBA8{0, 0, 0, 255}, moon);
    // From ahead: the LEDs shine forward over a half sphere.
    const TVec3 eye{0.45f, 0.75f, 0.4f}, centre{0, 0, StandHeight()};
    m_View.SetLookAt(eye, centre, TVec3{0, 0, 1});
    const auto shot = [&](const char* file) {
        m_pHarness->Step(1, 1.0f / 60.0f);
        Put();
        model.GetPartSet()->RenderAll(&m_View);
        const std::vector<unsigned char> picture = Shoot(eye, centre);
        Save(picture, file);
        return picture;
    };
    const std::vector<unsigned char> lit = shot("Model_Quad450_night.png");
    CPartLight* front = dynamic_cast<CPartLight*>(model.GetPartSet()->FindPartByName("FrontLeds"));
    ASSERT_NE(nullptr, front);
    ASSERT_GT(front->GetLightCount(), 0);
    CLightPoint* point = front->GetLightPoint(0);
    EXPECT_TRUE(point->IsAttached());
    EXPECT_EQ(1, point->m_bShown) << point->GetLastSize() << " " << (int)point->m_bInRange << (int)point->m_bHidden1 << (int)point->m_bHidden2;
    // Bright red and bright white spots where the LEDs are.
    size_t red = 0, white = 0;
    for (size_t i = 0; i < lit.size(); i += 3)
    {
        red += lit[i] > 120 && lit[i] > 2 * lit[i + 1] ? 1 : 0;
        white += lit[i] > 150 && lit[i + 1] > 150 && lit[i + 2] > 150 ? 1 : 0;
    }
    EXPECT_GT(red, 4u);
    EXPECT_GT(white, 4u);
    // Half a second on the rear LEDs are dark.
    m_pHarness->Step(36, 1.0f / 60.0f);
    const std::vector<unsigned char> dark = shot("Model_Quad450_night_flash.png");
    size_t redAfter = 0;
    for (size_t i = 0; i < dark.size(); i += 3)
        redAfter += dark[i] > 120 && dark[i] > 2 * dark[i + 1] ? 1 : 0;
    EXPECT_LT(redAfter, red / 2);
}

// The trainer in its shipped colours, then with the clear canopy and a blue trim chosen.
TEST_F(ModelPicturesTest, TheTrainerTakesAChosenColourAndCanopy)
{
    CEngineDynamic& model = Stand("Trainer40.MDL");
    const TVec3 eye{-1.5f, 1.4f, 1.0f}, centre{0, 0, StandHeight()};
    const std::vector<unsigned char> shipped = Shoot(eye, centre);
    Save(shipped, "Model_Trainer40_colours_shipped.png");
    CModelGraphicOptions* options = model.m_pGraphicOptions;
    ASSERT_NE(nullptr, options);
    CPropertySet* set = options->GetPropertySet();
    ASSERT_NE(nullptr, set);
    CProperty* canopy = set->FindProperty("SW_Canopy");
    CProperty* trim = set->FindProperty("C_Trim");
    ASSERT_NE(nullptr, canopy);
    ASSERT_NE(nullptr, trim);
    canopy->SetListText("Clear");
    const float blue[3] = {0.1f, 0.25f, 0.9f};
    trim->SetVec3(blue);
    options->Apply();
    const std::vector<unsigned char> chosen = Shoot(eye, centre);
    Save(chosen, "Model_Trainer40_colours_chosen.png");
    EXPECT_GT(Changed(chosen, shipped), 0.002f);
}

// Chocked on the grass at full throttle: the trainer's propeller is a blurred disc, and the
// exhaust smoke streams back along the fuselage in the propeller's wash.
TEST_F(ModelPicturesTest, TheTrainersPropellerIsADiscAtFullThrottleWithSmokeBehindIt)
{
    StartGraphics();
    CEngineDynamic& model = Stand("Trainer40.MDL");
    const TVec3 at = m_pHarness->Body().m_Position;
    CPartProp* prop = m_pHarness->FindPart<CPartProp>("Prop");
    CPartEngine* engine = m_pHarness->FindPart<CPartEngine>("Engine");
    ASSERT_NE(nullptr, prop);
    ASSERT_NE(nullptr, engine);
    ASSERT_NE(nullptr, prop->m_BladeNodes.m_Disc.m_pNode);
    ASSERT_NE(nullptr, prop->m_BladeNodes.m_pDOF);
    // Close to the nose for the disc; wide from the side for the trail.
    const TVec3 eye{-1.3f, 1.5f, 0.7f}, centre{0, 0.2f, StandHeight()};
    // The propeller picture in place of the object's own blades (a model whose object has no
    // propeller enables it).
    const auto picture = [&](const char* file) {
        prop->m_Set.SetInt(CPropertySet_Prop::ROW_GRAPHICS_ENABLED, 1);
        prop->m_BladeNodes.m_Blades.SetHidden(true);
        prop->m_BladeNodes.m_Disc.SetHidden(true);
        const std::vector<unsigned char> shot = Shoot(eye, centre, true);
        Save(shot, file);
        prop->m_Set.SetInt(CPropertySet_Prop::ROW_GRAPHICS_ENABLED, 0);
        return shot;
    };
    Hold(1, at);
    const std::vector<unsigned char> still = Shoot(eye, centre, true);
    Save(still, "Model_Trainer40_prop_still.png");
    const std::vector<unsigned char> stillPicture = picture("Model_Trainer40_prop_picture_still.png");

    model.StartStopEngines(true);
    m_pHarness->SetStick(RCH_THR, 1.0f);
    Hold(240, at);
    EXPECT_GT(engine->GetRPM(), 6000.0f);
    EXPECT_GT(prop->GetShaftSpeed() / 60.0f, 1.7453293f) << "more than 100 degrees a frame: the disc alone";
    EXPECT_FLOAT_EQ(1.0f, prop->m_BladeNodes.GetFade());
    EXPECT_GT(engine->m_Smoke.CountLive(), 50);
    const std::vector<unsigned char> running = Shoot(eye, centre, true);
    Save(running, "Model_Trainer40_prop_disc.png");
    EXPECT_GT(Changed(running, still), 0.002f) << "the blades gave way to the disc";
    EXPECT_GT(Changed(picture("Model_Trainer40_prop_picture_spin.png"), stillPicture), 0.002f);
    Save(Shoot(TVec3{-3.4f, 0.6f, 1.3f}, TVec3{0, -1.6f, StandHeight()}, true), "Model_Trainer40_prop_disc_smoke.png");
    // From behind: the trail.
    Save(Shoot(TVec3{-2.2f, -4.5f, 1.0f}, TVec3{0, -1.0f, StandHeight()}, true), "Model_Trainer40_smoke_behind.png");
}

// The helicopter's main and tail rotors at speed: the blades give way to translucent discs.
TEST_F(ModelPicturesTest, TheHelicoptersRotorsTurnIntoDiscs)
{
    StartGraphics();
    CEngineDynamic& model = Stand("Heli50.MDL");
    const TVec3 at = m_pHarness->Body().m_Position;
    CPartRotor* rotor = m_pHarness->FindPart<CPartRotor>("Main");
    ASSERT_NE(nullptr, rotor);
    ASSERT_NE(nullptr, rotor->m_BladeNodes.m_Disc.m_pNode) << "the object has the rotor disc";
    ASSERT_NE(nullptr, rotor->m_BladeNodes.m_pDOF);
    const TVec3 eye{-1.6f, -1.5f, 1.5f}, centre{0, 0, StandHeight()};
    Hold(1, at);
    const std::vector<unsigned char> still = Shoot(eye, centre);
    Save(still, "Model_Heli50_rotor_still.png");
    model.StartStopEngines(true);
    m_pHarness->SetStick(RCH_THR, 0.2f);
    Hold(240, at);
    EXPECT_GT(std::fabs(rotor->m_fShaftSpeed_radps), 15.707963f);
    EXPECT_FLOAT_EQ(1.0f, rotor->m_BladeNodes.GetFade());
    const std::vector<unsigned char> spinning = Shoot(eye, centre);
    Save(spinning, "Model_Heli50_rotor_disc.png");
    EXPECT_GT(Changed(spinning, still), 0.005f);
}

// The quadcopter hangs in a test rig, its camera selected: the tilt stick turns the camera
// down; with the tilt and roll stabilised the camera keeps its look while the frame pitches
// and rolls, and without the stabiliser it tilts with the frame.
TEST_F(ModelPicturesTest, TheQuadcoptersGimbalTiltsWithItsStickAndHoldsTheHorizonWhenStabilised)
{
    typedef CPropertySet_Camera C;
    Stand("Quad450.MDL");
    const TVec3 at{0, 0, 1.2f};
    CPartCamera* cam = m_pHarness->FindPart<CPartCamera>("CAMERA");
    ASSERT_NE(nullptr, cam);
    cam->m_bSelected = true;
    cam->m_Set.SetFloat(C::ROW_TILT_CONTROL_MIN, -90);
    cam->m_Set.SetFloat(C::ROW_TILT_CONTROL_MAX, 30);
    cam->ApplyProperties();
    // Close up from the right, level with the gimbal under the nose, wherever the frame puts it.
    const auto shoot = [&](const char* file) {
        TVec3 gimbal;
        m_pHarness->Body().BodyToWorldPoint(&gimbal, TVec3{0, 0.08f, -0.05f});
        const std::vector<unsigned char> picture = Shoot(gimbal + TVec3{0.26f, 0.2f, -0.03f}, gimbal);
        Save(picture, file);
        return picture;
    };
    Hold(60, at);
    shoot("Model_Quad450_gimbal_level.png");
    m_pHarness->SetStick(RCH_TILT, -0.5f);
    Hold(150, at);
    const float down = cam->m_aAxes[C::AXIS_TILT].dofPosition * RAD_TO_DEG;
    EXPECT_NEAR(-60.0f, down, 1.0f);
    shoot("Model_Quad450_gimbal_tilted.png");

    // Not stabilised: the camera pitches with the frame (the joint stays where the stick put it).
    Hold(120, at, -20, 15);
    EXPECT_NEAR(down, cam->m_aAxes[C::AXIS_TILT].dofPosition * RAD_TO_DEG, 1.0f);
    const std::vector<unsigned char> loose = shoot("Model_Quad450_gimbal_pitched_unstabilised.png");

    cam->m_Set.SetText(C::ROW_TILT_STABILISER_MODE, "IDS_E_GSM_ALWAYS_ON");
    cam->m_Set.SetText(C::ROW_ROLL_STABILISER_MODE, "IDS_E_GSM_ALWAYS_ON");
    cam->ApplyProperties();
    ASSERT_TRUE(cam->IsStabilised(C::AXIS_TILT));
    Hold(60, at);
    Hold(150, at, -20, 15);
    // The look stays 60 degrees down: the joint turns up by about the frame's 20 degrees (the
    // 15 degrees of roll, taken out by the roll joint, shift it a little).
    EXPECT_NEAR(-60.0f, cam->m_aAxes[C::AXIS_TILT].desiredAngleWorld, 1.0f);
    EXPECT_NEAR(-40.0f, cam->m_aAxes[C::AXIS_TILT].dofPosition * RAD_TO_DEG, 4.0f);
    const std::vector<unsigned char> held = shoot("Model_Quad450_gimbal_pitched_stabilised.png");
    EXPECT_GT(Changed(held, loose), 0.001f) << "the camera turned against the frame";
}
