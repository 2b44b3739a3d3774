// The shipped models' 3-D objects: each model file finds its own object with every node its
// parts name, and the joints sit where the parts act and turn the way the parts move them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>

#include "../common/ModelJoints.h"
#include "PartsTestSupport.h"
#include "core/DirTable.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "graphics/GR_Shadow.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Camera.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Prop.h"
#include "parts/T_Rotor.h"
#include "parts/T_Wheel3.h"
#include "parts/T_Wing3.h"

using modeljoints::Carried;

namespace
{
const char* const s_Models[] = {"Trainer40.MDL", "ParkFlyer.MDL", "Glider.MDL", "Heli50.MDL", "Quad450.MDL", "SportJet.MDL"};

osg::Vec3 ToOsg(const TVec3& v) { return osg::Vec3(v.x, v.y, v.z); }
osg::Vec3 ToOsg(const float* v) { return osg::Vec3(v[0], v[1], v[2]); }

// The joint's frame in the model: its pivot and the axis its rotation turns about.
osg::Vec3 Pivot(const osgSim::DOFTransform* dof) { return dof->getInversePutMatrix().getTrans(); }
osg::Vec3 Axis(const osgSim::DOFTransform* dof)
{
    const osg::Matrix& m = dof->getInversePutMatrix();
    return osg::Vec3(m(0, 0), m(0, 1), m(0, 2));
}

float DistanceToLine(const osg::Vec3& p, const osg::Vec3& origin, const osg::Vec3& axis)
{
    const osg::Vec3 d = p - origin;
    return (d - axis * (d * axis)).length();
}

// Data/ as the 3D and TEXTURES folders while the test runs; no scene.
class ShippedObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot : {DIR_3D, DIR_TEXTURES})
        {
            m_Saved[slot] = g_DirTable[slot];
            g_DirTable[slot] = m_Data.c_str();
        }
        m_pOldScene = g_pScene;
        g_pScene = nullptr;
    }
    void TearDown() override
    {
        g_pScene = m_pOldScene;
        for (int slot : {DIR_3D, DIR_TEXTURES})
            g_DirTable[slot] = m_Saved[slot];
    }
    // The model and the joint list built from its object as the program builds it.
    void Load(CEngineDynamic* pModel, CDOFTransformList* pJoints, const char* file)
    {
        ASSERT_TRUE(pModel->Load(KORVANE_DATA_DIR, file));
        ASSERT_NE(pModel->m_pModelInfo, nullptr);
        CSceneObject* object = pModel->m_pModelInfo->GetSceneObject();
        ASSERT_NE(object, nullptr);
        ASSERT_FALSE(object->IsDummy());
        pJoints->Build(object);
    }

    std::string m_Data = KORVANE_DATA_DIR;
    const char* m_Saved[DIR_COUNT] = {};
    CScene* m_pOldScene = nullptr;
};

template <class T>
std::vector<T*> PartsOf(CEngineDynamic& model)
{
    std::vector<T*> parts;
    CPartSet* pSet = model.GetPartSet();
    for (int i = 0; i < pSet->GetCount(); ++i)
        if (T* p = dynamic_cast<T*>(pSet->GetPart(i)))
            parts.push_back(p);
    return parts;
}
}

TEST_F(ShippedObjectsTest, EachModelLoadsItsOwnObjectWithEveryNodeItsPartsName)
{
    for (const char* file : s_Models)
    {
        SCOPED_TRACE(file);
        testsupport::CLogCapture log;
        ASSERT_TRUE(log.Opened());
        CScene scene;
        scene.Init();
        g_pScene = &scene;   // the shadow is made in a scene only
        CEngineDynamic model;
        CDOFTransformList joints;
        Load(&model, &joints, file);
        CSceneObject* object = model.m_pModelInfo->GetSceneObject();
        // Nothing about the object missing: no file, node or material of the 3-D and graphics
        // lines is reported absent, and the stand-in is not used.
        const std::string text = log.Text();
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        {
            const std::string line = text.substr(start, end - start);
            const bool graphics = line.find(")3D\t") != std::string::npos || line.find(")GRAPHICS\t") != std::string::npos;
            EXPECT_FALSE(graphics && line.find("not found") != std::string::npos) << line;
            EXPECT_EQ(line.find("Dummy"), std::string::npos) << line;
        }

        // Every joint, switch and node name a part holds is in the object.
        int named = 0;
        CPartSet* pSet = model.GetPartSet();
        for (int p = 0; p < pSet->GetCount(); ++p)
        {
            CPropertySet_Part* pProps = dynamic_cast<CPropertySet_Part*>(pSet->GetPart(p)->GetPropertySet());
            if (!pProps)
                continue;
            for (int r = 0; r < pProps->GetRowCount(); ++r)
            {
                const TPartPropertyRow& row = pProps->GetRows()[r];
                const bool node = std::string(row.desc.tag).rfind("NODE_", 0) == 0;
                if (row.listSource != PLS_DOF_NAMES && row.listSource != PLS_SWITCH_NAMES && !node)
                    continue;
                const std::string name = pProps->GetText(r);
                if (name.empty())
                    continue;
                SCOPED_TRACE(std::string(pSet->GetPart(p)->GetToken()) + " " + row.desc.tag + " " + name);
                if (row.listSource == PLS_DOF_NAMES)
                {
                    EXPECT_NE(joints.Find(name.c_str()), nullptr);
                    named++;
                }
                else if (row.listSource == PLS_SWITCH_NAMES)
                {
                    EXPECT_NE(dynamic_cast<osgSim::MultiSwitch*>(
                                  OSG_FindNamedNode(object->GetRenderSwitch(), name.c_str(), "MultiSwitch", 1)),
                              nullptr);
                    named++;
                }
                else
                {
                    EXPECT_NE(OSG_FindNamedNode(object->GetRenderSwitch(), name.c_str(), nullptr, 1), nullptr);
                    named++;
                }
            }
        }
        EXPECT_GT(named, 0) << "the model file names the object's nodes";

        // Every switch draws what it holds: the gear, the fuel level and the camera show, the
        // highlight waits for the program.
        for (osg::Node* node : OSG_FindAllOfClass(object->GetRenderSwitch(), "MultiSwitch"))
        {
            osgSim::MultiSwitch* s = dynamic_cast<osgSim::MultiSwitch*>(node);
            if (!s)
                continue;   // the object's own plain switch passes the class-name test too
            SCOPED_TRACE(s->getName());
            ASSERT_FALSE(s->getSwitchSetList().empty());
            const osgSim::MultiSwitch::ValueList& values = s->getValueList(0);
            ASSERT_EQ(values.size(), s->getNumChildren());
            const bool shown = std::find(values.begin(), values.end(), true) != values.end();
            EXPECT_EQ(shown, (s->getName() != "Enhance" && s->getName().rfind("Tank-", 0) != 0) ||
                                  s->getName() == "Tank-Full");
        }

        // The highlight with its material, and the fuel gauge of models that carry fuel.
        EXPECT_NE(model.m_pModelInfo->m_pEnhanceSwitch, nullptr);
        EXPECT_NE(model.m_pModelInfo->m_pEnhanceMaterial, nullptr);
        const bool fuel = pSet->FindPartOfType(PART_FUEL_TANK, nullptr) != nullptr;
        for (void* tank : model.m_pModelInfo->m_apTankNodes)
            EXPECT_EQ(tank != nullptr, fuel);

        // Its shadow texture and thumbnail: square pictures; the shadow dark at its rim and
        // covering the model's centre.
        for (int row : {CPropertySet_ModelInfo::ROW_SHADOW_TEXTURE_FILE, CPropertySet_ModelInfo::ROW_THUMBNAIL_IMG_FILE})
        {
            const std::string picture = m_Data + model.m_pModelInfo->m_Set.GetText(row);
            osg::ref_ptr<osg::Image> image = osgDB::readImageFile(picture);
            ASSERT_TRUE(image.valid()) << picture;
            EXPECT_EQ(image->s(), image->t());
            if (row == CPropertySet_ModelInfo::ROW_SHADOW_TEXTURE_FILE)
            {
                EXPECT_EQ(image->data(0, 0)[0], 0);
                EXPECT_GT(image->data(image->s() / 2, image->t() / 2)[0], 200);
            }
        }
        g_pScene = nullptr;
    }
}

TEST_F(ShippedObjectsTest, JointsSitOnTheHingesAxlesAndShaftsOfTheirParts)
{
    for (const char* file : s_Models)
    {
        SCOPED_TRACE(file);
        CEngineDynamic model;
        CDOFTransformList joints;
        Load(&model, &joints, file);

        // Control surfaces hinge where the wing part puts the hinge of each segment: behind the
        // leading edge by the part of the chord that does not move, along the span.
        for (CPartWing3* pWing : PartsOf<CPartWing3>(model))
        {
            const bool allMoving = pWing->m_Set.GetBool(CPropertySet_Wing::ROW_ALL_MOVING_WING);
            for (int i = 0; i < pWing->GetSegmentCount(); ++i)
            {
                CDOFTransformPair* pair = joints.Find(pWing->m_Set.GetText(modeljoints::WingJointRow(*pWing, i)));
                if (!pair || allMoving)
                    continue;
                SCOPED_TRACE(std::string(pWing->GetToken()) + " segment " + std::to_string(i));
                const TWingSegment& s = pWing->GetSegment(i);
                const osgSim::DOFTransform* dof = static_cast<osgSim::DOFTransform*>(pair->GetNode());
                const osg::Vec3 hinge = ToOsg(s.position) + ToOsg(s.chordAxisRear) * (s.chord * (1.0f - s.controlChordFraction));
                // Within a few millimetres: a tailplane's incidence turns its hinge line slightly
                // off the pivot drawn in the 3-D object.
                EXPECT_LT(DistanceToLine(hinge, Pivot(dof), Axis(dof)), 0.005f);
                // In the chord plane, running out along the span (swept back with the wing).
                EXPECT_LT(std::fabs(Axis(dof) * ToOsg(s.normalAxis)), 0.01f);
                EXPECT_GT(std::fabs(Axis(dof) * ToOsg(s.spanAxis)), 0.8f);
            }
        }
        for (CPartWheel3* pWheel : PartsOf<CPartWheel3>(model))
        {
            SCOPED_TRACE(pWheel->GetToken());
            const osg::Vec3 centre = ToOsg(pWheel->m_Set.GetVec3(CPropertySet_Wheel3::ROW_POSITION));
            CDOFTransformPair* wheel = joints.Find(pWheel->m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_WHEEL));
            ASSERT_NE(wheel, nullptr) << "every shipped wheel turns";
            const osgSim::DOFTransform* dof = static_cast<osgSim::DOFTransform*>(wheel->GetNode());
            EXPECT_LT((Pivot(dof) - centre).length(), 0.001f);
            EXPECT_GT(Axis(dof).x(), 0.999f) << "the axle runs across the model";
            if (CDOFTransformPair* steer = joints.Find(pWheel->m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_STEERING)))
            {
                const osgSim::DOFTransform* s = static_cast<osgSim::DOFTransform*>(steer->GetNode());
                EXPECT_LT(DistanceToLine(centre, Pivot(s), Axis(s)), 0.001f) << "steers about the vertical through the hub";
                EXPECT_GT(std::fabs(Axis(s).z()), 0.999f);
            }
        }
        for (CPartProp* pProp : PartsOf<CPartProp>(model))
        {
            SCOPED_TRACE(pProp->GetToken());
            CDOFTransformPair* hub = joints.Find(pProp->m_Set.GetText(CPropertySet_Prop::ROW_DOF));
            ASSERT_NE(hub, nullptr);
            const osgSim::DOFTransform* dof = static_cast<osgSim::DOFTransform*>(hub->GetNode());
            const float h = pProp->m_Set.GetFloat(CPropertySet_Prop::ROW_HEADING) * DEG_TO_RAD;
            const float p = pProp->m_Set.GetFloat(CPropertySet_Prop::ROW_PITCH) * DEG_TO_RAD;
            const osg::Vec3 thrust(std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p));
            EXPECT_LT((Pivot(dof) - ToOsg(pProp->m_Set.GetVec3(CPropertySet_Prop::ROW_POSITION))).length(), 0.001f);
            EXPECT_GT(Axis(dof) * thrust, 0.999f);
        }
        for (CPartRotor* pRotor : PartsOf<CPartRotor>(model))
        {
            SCOPED_TRACE(pRotor->GetToken());
            CDOFTransformPair* head = joints.Find(pRotor->m_Set.GetText(CPropertySet_Rotor::ROW_DOF));
            ASSERT_NE(head, nullptr);
            const osgSim::DOFTransform* dof = static_cast<osgSim::DOFTransform*>(head->GetNode());
            CMatrix3 frame;
            frame.SetEuler(0, 0.0f, pRotor->m_Set.GetFloat(CPropertySet_Rotor::ROW_PITCH) * DEG_TO_RAD,
                           pRotor->m_Set.GetFloat(CPropertySet_Rotor::ROW_ROLL) * DEG_TO_RAD);
            EXPECT_LT((Pivot(dof) - ToOsg(pRotor->m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION))).length(), 0.001f);
            EXPECT_GT(Axis(dof) * ToOsg(frame.GetColumn(2)), 0.999f) << "turns about the rotor shaft";
        }
    }
}

TEST_F(ShippedObjectsTest, JointsTurnTheWayTheirPartsMoveThem)
{
    // An all-moving tailplane: the part turns its panel by adding the deflection to the
    // incidence; the joint turned by the same angle puts the leading edge where the part does.
    for (const char* file : {"Glider.MDL", "SportJet.MDL"})
    {
        SCOPED_TRACE(file);
        CEngineDynamic model;
        CDOFTransformList joints;
        Load(&model, &joints, file);
        CPartWing3* pStab = dynamic_cast<CPartWing3*>(model.GetPartSet()->FindPart("Stab", PART_WING3));
        ASSERT_NE(pStab, nullptr);
        ASSERT_TRUE(pStab->m_Set.GetBool(CPropertySet_Wing::ROW_ALL_MOVING_WING));
        const float deflection = 10.0f;
        std::vector<TWingSegment> before;
        for (int i = 0; i < pStab->GetSegmentCount(); ++i)
            before.push_back(pStab->GetSegment(i));
        pStab->SetupSegments(deflection);
        for (int i = 0; i < pStab->GetSegmentCount(); ++i)
        {
            const int row = i == 0 ? CPropertySet_Wing::ROW_SEG0_DOF : CPropertySet_Wing::ROW_SEG0_DOF_SYMMETRICAL;
            CDOFTransformPair* pair = joints.Find(pStab->m_Set.GetText(row));
            ASSERT_NE(pair, nullptr);
            pair->SetRotation(deflection * DEG_TO_RAD);
            const osg::Vec3 moved = Carried(pair->GetNode()->asGroup()->getChild(0), ToOsg(before[i].position));
            EXPECT_LT((moved - ToOsg(pStab->GetSegment(i).position)).length(), 0.001f) << "half " << i;
        }
    }

    // Wheels: rolling forward turns the joint backward (the part's increment is -dt vy / r), so
    // the tyre's contact point moves back under the hub; a positive steering angle turns the
    // wheel to the left and the part turns the joint by minus it; retracting lifts the wheel.
    for (const char* file : {"Trainer40.MDL", "SportJet.MDL"})
    {
        SCOPED_TRACE(file);
        CEngineDynamic model;
        CDOFTransformList joints;
        Load(&model, &joints, file);
        CPartWheel3* pNose = dynamic_cast<CPartWheel3*>(model.GetPartSet()->FindPart("NoseWheel", PART_WHEEL3));
        ASSERT_NE(pNose, nullptr);
        const osg::Vec3 centre = ToOsg(pNose->m_Set.GetVec3(CPropertySet_Wheel3::ROW_POSITION));
        const float r = pNose->m_Set.GetFloat(CPropertySet_Wheel3::ROW_RADIUS);
        CDOFTransformPair* wheel = joints.Find(pNose->m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_WHEEL));
        CDOFTransformPair* steer = joints.Find(pNose->m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_STEERING));
        ASSERT_TRUE(wheel && steer);
        osg::Node* tyre = wheel->GetNode()->asGroup()->getChild(0);
        wheel->SetRotation(-0.3f);
        EXPECT_LT(Carried(tyre, centre - osg::Vec3(0, 0, r)).y(), centre.y() - 0.2f * r);
        wheel->SetRotation(0.0f);
        steer->SetRotation(-0.3f);
        EXPECT_LT(Carried(tyre, centre + osg::Vec3(0, r, 0)).x(), centre.x() - 0.2f * r);
        steer->SetRotation(0.0f);
        if (CDOFTransformPair* retract = joints.Find(pNose->m_Set.GetText(CPropertySet_Wheel3::ROW_RETRACT_1_DOF)))
        {
            retract->SetRotation(pNose->m_Set.GetFloat(CPropertySet_Wheel3::ROW_RETRACT_1_END_DEG) * DEG_TO_RAD);
            EXPECT_GT(Carried(tyre, centre).z(), centre.z() + 0.1f);
        }
    }

    // The camera gimbal: its joints turn the camera as the camera part's own rotation
    // (heading, pitch, roll in the part's angle order) does.
    CEngineDynamic quad;
    CDOFTransformList joints;
    Load(&quad, &joints, "Quad450.MDL");
    CPartCamera* pCamera = PartsOf<CPartCamera>(quad).at(0);
    const struct
    {
        int row;
        float pan, tilt, roll;
    } cases[] = {{CPropertySet_Camera::ROW_PAN_DOF, 0.4f, 0, 0},
                 {CPropertySet_Camera::ROW_TILT_DOF, 0, 0.4f, 0},
                 {CPropertySet_Camera::ROW_ROLL_DOF, 0, 0, 0.4f}};
    for (const auto& c : cases)
    {
        CDOFTransformPair* joint = joints.Find(pCamera->m_Set.GetText(c.row));
        ASSERT_NE(joint, nullptr);
        SCOPED_TRACE(joint->GetNode()->getName());
        joint->SetRotation(c.pan + c.tilt + c.roll);
        osg::Node* lens = OSG_FindNamedNode(quad.m_pModelInfo->GetSceneObject()->GetRenderSwitch(), "Camera", "Geode", 1);
        ASSERT_NE(lens, nullptr);
        CMatrix3 expected;
        expected.SetEuler(0, c.pan, c.tilt, c.roll);
        const osg::Vec3 centre = Carried(lens, osg::Vec3(0, 0.08f, -0.06f));
        for (int axis = 0; axis < 3; axis++)
        {
            const osg::Vec3 unit(axis == 0, axis == 1, axis == 2);
            const osg::Vec3 turned = Carried(lens, osg::Vec3(0, 0.08f, -0.06f) + unit) - centre;
            EXPECT_LT((turned - ToOsg(expected.GetColumn(axis))).length(), 1e-4f) << "axis " << axis;
        }
        joint->SetRotation(0.0f);
    }
}
