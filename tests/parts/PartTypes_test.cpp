// The part-type table: ids, tags, classes, forces and torques, editor data; the factories.
#include <gtest/gtest.h>

#include <string>

#include "PartsTestSupport.h"
#include "core/PropertySet.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "parts/T_AutoPilot.h"
#include "parts/T_Battery.h"
#include "parts/T_Camera.h"
#include "parts/T_Clutch.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_Drag.h"
#include "parts/T_Engine.h"
#include "parts/T_FuelTank.h"
#include "parts/T_GearBox.h"
#include "parts/T_Gravity.h"
#include "parts/T_Gyro.h"
#include "parts/T_InputForce.h"
#include "parts/T_JetEngine.h"
#include "parts/T_Light.h"
#include "parts/T_Mass.h"
#include "parts/T_MixOnboard.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Motor.h"
#include "parts/T_MultiRotorMix.h"
#include "parts/T_Prop.h"
#include "parts/T_QuadrotorMix.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Receiver.h"
#include "parts/T_Rotor.h"
#include "parts/T_Servo.h"
#include "parts/T_SpeedController.h"
#include "parts/T_Transformation.h"
#include "parts/T_Wheel3.h"
#include "parts/T_Wing3.h"

::testing::Environment* const g_pEnumEnv = ::testing::AddGlobalTestEnvironment(new partstest::CEnumEnvironment);

namespace
{
template <class TPart, class TSet>
bool IsKind(CPart* p)
{
    return dynamic_cast<TPart*>(p) && dynamic_cast<TSet*>(p->GetPropertySet());
}

struct TTypeRow
{
    int id;
    const char* tag;
    bool (*isKind)(CPart*);
    bool physic;
    int role;
    int editorChecks;
    int editorFlags;
    const char* marker;
    float markerScale;
    const char* forces;   // names joined by '|'
    const char* torques;
};

std::string Join(const CPartPhysic* p, bool torques)
{
    std::string s;
    int n = torques ? p->m_nTorques : p->m_nForces;
    for (int i = 0; i < n; ++i)
        s += (i ? "|" : "") + std::string(torques ? p->m_pTorques[i].m_Name.c_str() : p->m_pForces[i].m_Name.c_str());
    return s;
}

std::string WingForces()
{
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += (i ? "|" : "") + ("Seg" + std::to_string(i) + " Lift|Seg" + std::to_string(i) + " Drag");
    return s;
}

std::string RotorForces()
{
    std::string s;
    for (int b = 1; b <= 4; ++b)
        for (const char* f : {"LR", "LL", "LB", "LF", "DR", "DL", "DB", "DF"})
            s += (s.empty() ? "" : "|") + (f + std::to_string(b));
    return s;
}

const std::string s_WingForces = WingForces();
const std::string s_RotorForces = RotorForces();

const TTypeRow s_Types[] = {
    {0, "MODEL_INFO", IsKind<CPartModelInfo, CPropertySet_ModelInfo>, false, 0, 0, 7, "", 0.05f, "", ""},
    {1, "GRAVITY", IsKind<CPartGravity, CPropertySet_Gravity>, true, 0, 1, 7, "", 0.05f, "Gravity", ""},
    {2, "DRAG", IsKind<CPartDrag, CPropertySet_Drag>, true, 0, 1, 7, "", 0.05f, "Frontal Drag|Parachute", "Torque Drag"},
    {3, "RADIO", IsKind<CPartRadio, CPropertySet_Radio>, false, 0, 0, 15, "", 0.05f, "", ""},
    {4, "RADIO_FLIGHT_MODE", IsKind<CPartRadioFlightMode, CPropertySet_RadioFlightMode>, false, 0, 0, 1, "", 0.05f, "", ""},
    {5, "RECEIVER", IsKind<CPartReceiver, CPropertySet_Receiver>, true, 0, 6, 3, "Sphere20.ive", 0.05f, "", ""},
    {6, "AUTOPILOT", IsKind<CPartAutoPilot, CPropertySet_AutoPilot>, false, 0, 0, 0, "", 0.05f, "", ""},
    {7, "GYRO", IsKind<CPartGyro, CPropertySet_Gyro>, true, 0, 4, 0, "", 1.0f, "", ""},
    {8, "QUADROTOR_MIX", IsKind<CPartQuadrotorMix, CPropertySet_QuadrotorMix>, true, 0, 0, 2, "", 0.05f, "", ""},
    {9, "MULTIROTOR_MIX", IsKind<CPartMultiRotorMix, CPropertySet_MultiRotorMix>, true, 0, 0, 2, "", 0.05f, "", ""},
    {10, "MIX_ONBOARD", IsKind<CPartMixOnboard, CPropertySet_MixOnboard>, false, 0, 0, 0, "", 0.05f, "", ""},
    {11, "CAMERA", IsKind<CPartCamera, CPropertySet_Camera>, true, 0, 4, 1, "Camera.ive", 0.02f, "", ""},
    {12, "SERVO", IsKind<CPartServo, CPropertySet_Servo>, true, 0, 6, 0, "Servo.ive", 0.05f, "", ""},
    {13, "TRANSFORMATION", IsKind<CPartTransformation, CPropertySet_Transformation>, false, 0, 0, 0, "", 0.05f, "", ""},
    {14, "SPEED_CONTROLLER", IsKind<CPartSpeedController, CPropertySet_SpeedController>, false, 1, 0, 0, "", 0.05f, "", ""},
    {15, "ENGINE", IsKind<CPartEngine, CPropertySet_Engine>, true, 0, 6, 0, "Engine.ive", 0.06f, "", ""},
    {16, "MOTOR", IsKind<CPartMotor, CPropertySet_Motor>, true, 0, 6, 0, "Sphere20R.ive", 0.05f, "", ""},
    {17, "JET_ENGINE", IsKind<CPartJetEngine, CPropertySet_JetEngine>, true, 0, 7, 0, "Sphere20.ive", 0.05f, "Thrust", ""},
    {18, "CLUTCH", IsKind<CPartClutch, CPropertySet_Clutch>, true, 2, 0, 0, "", 0.05f, "", ""},
    {19, "GEARBOX", IsKind<CPartGearBox, CPropertySet_GearBox>, true, 2, 0, 0, "", 0.05f, "", ""},
    {20, "WING3", IsKind<CPartWing3, CPropertySet_Wing>, true, 0, 7, 0, "Sphere20G.ive", 0.05f, s_WingForces.c_str(), ""},
    {21, "ROTOR", IsKind<CPartRotor, CPropertySet_Rotor>, true, 0, 5, 0, "Sphere20.ive", 0.05f, s_RotorForces.c_str(), "Collision"},
    {22, "PROP", IsKind<CPartProp, CPropertySet_Prop>, true, 2, 5, 0, "Sphere20.ive", 0.05f, "Axial|Parallel", "Drag|Gyro"},
    {23, "WHEEL3", IsKind<CPartWheel3, CPropertySet_Wheel3>, true, 0, 5, 0, "Wheel.ive", 1.0f, "Lateral|Spring", ""},
    {24, "COLLISION_POINT", IsKind<CPartCollisionPoint, CPropertySet_CollisionPoint>, true, 0, 5, 0, "CollisionPoint.ive", 0.025f, "Col Terrain|Col Object", ""},
    {25, "MASS", IsKind<CPartMass, CPropertySet_Mass>, true, 0, 6, 0, "Sphere20.ive", 0.01f, "", ""},
    {26, "INPUT_FORCE", IsKind<CPartInputForce, CPropertySet_InputForce>, true, 0, 5, 0, "Sphere20.ive", 0.05f, "Input", ""},
    {27, "BATTERY", IsKind<CPartBattery, CPropertySet_Battery>, true, 1, 6, 0, "Sphere20R.ive", 0.05f, "", ""},
    {28, "FUEL_TANK", IsKind<CPartFuelTank, CPropertySet_FuelTank>, true, 0, 6, 0, "Tank.ive", 0.0035f, "", ""},
    {29, "LIGHT", IsKind<CPartLight, CPropertySet_Light>, true, 0, 12, 0, "Sphere20R.ive", 0.02f, "", ""},
};
}  // namespace

TEST(PartTypes, EveryTypeHasItsTagClassRecordAndNamedForces)
{
    CEngineDynamic model;
    ASSERT_EQ(sizeof(s_Types) / sizeof(s_Types[0]), (size_t)PART_TYPE_COUNT);
    for (const TTypeRow& row : s_Types)
    {
        SCOPED_TRACE(row.tag);
        EXPECT_STREQ(GetPartTypeTag(row.id), row.tag);
        EXPECT_EQ(FindPartTypeByTag(row.tag), row.id);
        const TPartTypeInfo* pInfo = GetPartTypeRecord(row.id);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->editorFlags, row.editorFlags);
        EXPECT_STREQ(pInfo->markerFile, row.marker);
        EXPECT_FLOAT_EQ(pInfo->markerScale, row.markerScale);
        EXPECT_STREQ(pInfo->iconName, row.tag);

        CPart* p = CreatePart(row.id);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(row.isKind(p));
        EXPECT_EQ(p->GetType(), row.id);
        EXPECT_EQ(p->GetRole(), row.role);
        EXPECT_EQ(p->m_nEditorChecks, row.editorChecks);
        EXPECT_EQ(p->m_nFlags, 7);
        EXPECT_EQ(p->m_nModified, 2);
        EXPECT_STREQ(p->GetPropertySet()->GetSetType(), row.tag);

        CPartPhysic* pPhysic = dynamic_cast<CPartPhysic*>(p);
        EXPECT_EQ(pPhysic != nullptr, row.physic);
        if (pPhysic)
        {
            EXPECT_EQ(pPhysic->m_nForces, 0);  // forces come with Init, not the constructor
            pPhysic->Init(&model);
            EXPECT_EQ(Join(pPhysic, false), row.forces);
            EXPECT_EQ(Join(pPhysic, true), row.torques);
        }
        delete p;
    }
}

TEST(PartTypes, ForcesCarryTheRecordColoursAndRegisterWithTheBodyInOrder)
{
    CEngineDynamic model;
    CPartProp prop;
    prop.Init(&model);
    CRigidBody* pBody = model.GetRigidBody();
    ASSERT_EQ(pBody->m_ForceCount, 2u);
    ASSERT_EQ(pBody->m_TorqueCount, 2u);
    EXPECT_EQ(pBody->m_apForces[0], &prop.m_pForces[0]);
    EXPECT_EQ(pBody->m_apTorques[1], &prop.m_pTorques[1]);
    // Axial 48 light green, Parallel 49 dark green; Drag 56 magenta.
    EXPECT_EQ(prop.m_pForces[0].m_Colour.g, 255);
    EXPECT_EQ(prop.m_pForces[0].m_Colour.r, 100);
    EXPECT_EQ(prop.m_pForces[1].m_Colour.g, 100);
    EXPECT_EQ(prop.m_pTorques[0].m_Colour.r, 255);
    EXPECT_EQ(prop.m_pTorques[0].m_Colour.b, 255);
    EXPECT_FLOAT_EQ(prop.m_pForces[0].m_Scale, 1.0f);
}

TEST(PartTypes, TagLookupIsExactAndUnknownIdsGiveNothing)
{
    EXPECT_EQ(FindPartTypeByTag("WING3"), 20);
    EXPECT_EQ(FindPartTypeByTag("wing3"), PART_NO_TYPE);
    EXPECT_EQ(FindPartTypeByTag("WING"), PART_NO_TYPE);
    EXPECT_EQ(FindPartTypeByTag(nullptr), PART_NO_TYPE);
    for (int id : {-1, 30, 31})
    {
        EXPECT_EQ(CreatePart(id), nullptr);
        EXPECT_EQ(CreatePropertySet(id), nullptr);
        EXPECT_EQ(GetPartTypeRecord(id), nullptr);
    }
}

TEST(PartTypes, DeletePropertySetFreesPartSetsOnly)
{
    CPropertySet* pSet = CreatePropertySet(PART_LIGHT);
    ASSERT_NE(dynamic_cast<CPropertySet_Light*>(pSet), nullptr);
    DeletePropertySet(pSet);
    EXPECT_EQ(pSet, nullptr);

    struct COther : public CPropertySet
    {
        void SetDefaultValues() override {}
    } other;
    CPropertySet* pOther = &other;
    DeletePropertySet(pOther);
    EXPECT_EQ(pOther, &other);
}

TEST(PartTypes, TemplateFactoryMakesTheSetOfAPartTag)
{
    CPropertySet* pSet = CreatePropertySetByTag("CAMERA");
    EXPECT_NE(dynamic_cast<CPropertySet_Camera*>(pSet), nullptr);
    DeletePropertySet(pSet);
    EXPECT_EQ(CreatePropertySetByTag("CONFIG"), nullptr);
}

TEST(PartTypes, DragDebugTextListsItsForcesAndTorque)
{
    CEngineDynamic model;
    CPartDrag drag;
    drag.SetToken("Drag");
    drag.Init(&model);
    CStr text(2000);
    drag.DebugPrint(text);
    std::string s = text.c_str();
    EXPECT_NE(s.find("Part Type: DRAG\n"), std::string::npos);
    EXPECT_NE(s.find("Token: Drag\n"), std::string::npos);
    EXPECT_NE(s.find("\nNum Forces: 2\n"), std::string::npos);
    EXPECT_NE(s.find("Frontal Drag"), std::string::npos);
    EXPECT_NE(s.find("\nNum Torques: 1\n"), std::string::npos);
    EXPECT_NE(s.find("Torque Drag"), std::string::npos);
}

TEST(PartTypes, ShowMessageNamesTheTypeAndToken)
{
    CEngineDynamic model;
    CPartReceiver rx;
    rx.SetToken("RX");
    rx.Init(&model);
    rx.ShowMessage("x");
    std::string expected = std::string(GetPartTypeDisplayName(PART_RECEIVER)) + ": RX: x\n";
    EXPECT_EQ(std::string(model.GetMessages()), expected);
}

TEST(PartTypes, PositionAccessFollowsThePositionProperty)
{
    CEngineDynamic model;
    CPartServo servo;
    servo.Init(&model);
    ASSERT_NE(servo.GetPositionPtr(), nullptr);
    EXPECT_FLOAT_EQ(servo.GetPositionStep(), 0.01f);
    TVec3 p;
    p.Set(0.1f, -0.2f, 0.3f);
    servo.SetPosition(p);
    EXPECT_FLOAT_EQ(servo.GetPositionPtr()[1], -0.2f);
    EXPECT_FLOAT_EQ(servo.m_Set.GetVec3(CPropertySet_Servo::ROW_POSITION)[2], 0.3f);

    CPartRadio radio;  // no POSITION
    EXPECT_EQ(radio.GetPositionPtr(), nullptr);
    EXPECT_FLOAT_EQ(radio.GetPositionStep(), 0.1f);
    radio.SetPosition(p);
}

TEST(PartTypes, DisabledForcesAreZeroedEachSubStep)
{
    CEngineDynamic model;
    CPartSet set;
    CLoader loader;
    partstest::LoadText(&set, &loader, ".WING3 W\n{\n}\n");
    set.InitAll(&model);
    CPartWing3* pWing = static_cast<CPartWing3*>(set.GetPart(0));
    for (int i = 0; i < pWing->m_nForces; ++i)
        pWing->m_pForces[i].m_Vector.Set(1, 2, 3);
    pWing->SetFlag(PARTF_FORCES, false);
    set.PhysicsStep(0.01f);
    for (int i = 0; i < pWing->m_nForces; ++i)
        EXPECT_FLOAT_EQ(pWing->m_pForces[i].m_Vector.z, 0.0f);
    EXPECT_EQ(model.GetRigidBody()->m_ForceCount, 20u);  // still registered
}
