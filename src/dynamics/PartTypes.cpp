// PartTypes.cpp - the part-type table (tags, records of forces, torques, editor flags and
// markers) and the factories of parts and property sets.
#include "dynamics/PartTypes.h"

#include <cstring>

#include "core/Property.h"
#include "core/PropertySet.h"
#include "core/Str.h"
#include "dynamics/Part.h"

#include "parts/T_ModelInfo.h"
#include "parts/T_Gravity.h"
#include "parts/T_Drag.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Receiver.h"
#include "parts/T_AutoPilot.h"
#include "parts/T_Gyro.h"
#include "parts/T_QuadrotorMix.h"
#include "parts/T_MultiRotorMix.h"
#include "parts/T_MixOnboard.h"
#include "parts/T_Camera.h"
#include "parts/T_Servo.h"
#include "parts/T_Transformation.h"
#include "parts/T_SpeedController.h"
#include "parts/T_Engine.h"
#include "parts/T_Motor.h"
#include "parts/T_JetEngine.h"
#include "parts/T_Clutch.h"
#include "parts/T_GearBox.h"
#include "parts/T_Wing3.h"
#include "parts/T_Rotor.h"
#include "parts/T_Prop.h"
#include "parts/T_Wheel3.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_Mass.h"
#include "parts/T_InputForce.h"
#include "parts/T_Battery.h"
#include "parts/T_FuelTank.h"
#include "parts/T_Light.h"

namespace
{
// Part kinds are described by static tables and created by switches, both keyed by the same type
// id. The number in each array name below is the type id whose row in s_Records points to it, so
// s_Forces17 belongs to type 17, JET_ENGINE. Text from a file enters through FindPartTypeByTag,
// which gives the id that the record lookup and the two factories take. The tables are constant,
// so the pointers handed out stay valid for the whole run and are not freed by the caller.
const TPartForceName s_Forces1[] = {
    {"Gravity", 44},
};
const TPartForceName s_Forces2[] = {
    {"Frontal Drag", 44},
    {"Parachute", 44},
};
const TPartForceName s_Forces17[] = {
    {"Thrust", 48},
};
// Two entries per segment, lift before drag, so segment s has its lift at index 2s and its drag at
// 2s + 1: "Seg3 Drag" is entry 7. Ten segments give the 20 that row 20 states.
const TPartForceName s_Forces20[] = {
    {"Seg0 Lift", 47},
    {"Seg0 Drag", 44},
    {"Seg1 Lift", 47},
    {"Seg1 Drag", 44},
    {"Seg2 Lift", 47},
    {"Seg2 Drag", 44},
    {"Seg3 Lift", 47},
    {"Seg3 Drag", 44},
    {"Seg4 Lift", 47},
    {"Seg4 Drag", 44},
    {"Seg5 Lift", 47},
    {"Seg5 Drag", 44},
    {"Seg6 Lift", 47},
    {"Seg6 Drag", 44},
    {"Seg7 Lift", 47},
    {"Seg7 Drag", 44},
    {"Seg8 Lift", 47},
    {"Seg8 Drag", 44},
    {"Seg9 Lift", 47},
    {"Seg9 Drag", 44},
};
// Four groups of eight entries in the same order and with the same colours, so entry k of group g
// (1 to 4) is at 8(g - 1) + k: "LL3", with k = 1, is entry 17. The total is the 32 of row 21.
const TPartForceName s_Forces21[] = {
    {"LR1", 44},
    {"LL1", 47},
    {"LB1", 50},
    {"LF1", 13},
    {"DR1", 46},
    {"DL1", 49},
    {"DB1", 52},
    {"DF1", 0},
    {"LR2", 44},
    {"LL2", 47},
    {"LB2", 50},
    {"LF2", 13},
    {"DR2", 46},
    {"DL2", 49},
    {"DB2", 52},
    {"DF2", 0},
    {"LR3", 44},
    {"LL3", 47},
    {"LB3", 50},
    {"LF3", 13},
    {"DR3", 46},
    {"DL3", 49},
    {"DB3", 52},
    {"DF3", 0},
    {"LR4", 44},
    {"LL4", 47},
    {"LB4", 50},
    {"LF4", 13},
    {"DR4", 46},
    {"DL4", 49},
    {"DB4", 52},
    {"DF4", 0},
};
const TPartForceName s_Forces22[] = {
    {"Axial", 48},
    {"Parallel", 49},
};
const TPartForceName s_Forces23[] = {
    {"Lateral", 53},
    {"Spring", 56},
};
const TPartForceName s_Forces24[] = {
    {"Col Terrain", 56},
    {"Col Object", 55},
};
const TPartForceName s_Forces26[] = {
    {"Input", 0},
};
const TPartForceName s_Torques2[] = {
    {"Torque Drag", 56},
};
const TPartForceName s_Torques21[] = {
    {"Collision", 44},
};
const TPartForceName s_Torques22[] = {
    {"Drag", 56},
    {"Gyro", 44},
};

// A row is found by its position, so row n must carry typeId n. The force and torque counts are
// written by hand and must match the arrays beside them, as a larger count would send a reader
// past the array's end. The flags column is a sum of PTF_ bits: 7 is mandatory, single and fixed
// token, 15 adds hidden, and RECEIVER's 3 is mandatory and single with a token that can still be
// edited.
const TPartTypeInfo s_Records[PART_TYPE_COUNT] = {
    {0, 0, nullptr, 0, nullptr, 7, "MODEL_INFO", "", 0.05f},
    {1, 1, s_Forces1, 0, nullptr, 7, "GRAVITY", "", 0.05f},
    {2, 2, s_Forces2, 1, s_Torques2, 7, "DRAG", "", 0.05f},
    {3, 0, nullptr, 0, nullptr, 15, "RADIO", "", 0.05f},
    {4, 0, nullptr, 0, nullptr, 1, "RADIO_FLIGHT_MODE", "", 0.05f},
    {5, 0, nullptr, 0, nullptr, 3, "RECEIVER", "Sphere20.ive", 0.05f},
    {6, 0, nullptr, 0, nullptr, 0, "AUTOPILOT", "", 0.05f},
    {7, 0, nullptr, 0, nullptr, 0, "GYRO", "", 1.0f},
    {8, 0, nullptr, 0, nullptr, 2, "QUADROTOR_MIX", "", 0.05f},
    {9, 0, nullptr, 0, nullptr, 2, "MULTIROTOR_MIX", "", 0.05f},
    {10, 0, nullptr, 0, nullptr, 0, "MIX_ONBOARD", "", 0.05f},
    {11, 0, nullptr, 0, nullptr, 1, "CAMERA", "Camera.ive", 0.02f},
    {12, 0, nullptr, 0, nullptr, 0, "SERVO", "Servo.ive", 0.05f},
    {13, 0, nullptr, 0, nullptr, 0, "TRANSFORMATION", "", 0.05f},
    {14, 0, nullptr, 0, nullptr, 0, "SPEED_CONTROLLER", "", 0.05f},
    {15, 0, nullptr, 0, nullptr, 0, "ENGINE", "Engine.ive", 0.06f},
    {16, 0, nullptr, 0, nullptr, 0, "MOTOR", "Sphere20R.ive", 0.05f},
    {17, 1, s_Forces17, 0, nullptr, 0, "JET_ENGINE", "Sphere20.ive", 0.05f},
    {18, 0, nullptr, 0, nullptr, 0, "CLUTCH", "", 0.05f},
    {19, 0, nullptr, 0, nullptr, 0, "GEARBOX", "", 0.05f},
    {20, 20, s_Forces20, 0, nullptr, 0, "WING3", "Sphere20G.ive", 0.05f},
    {21, 32, s_Forces21, 1, s_Torques21, 0, "ROTOR", "Sphere20.ive", 0.05f},
    {22, 2, s_Forces22, 2, s_Torques22, 0, "PROP", "Sphere20.ive", 0.05f},
    {23, 2, s_Forces23, 0, nullptr, 0, "WHEEL3", "Wheel.ive", 1.0f},
    {24, 2, s_Forces24, 0, nullptr, 0, "COLLISION_POINT", "CollisionPoint.ive", 0.025f},
    {25, 0, nullptr, 0, nullptr, 0, "MASS", "Sphere20.ive", 0.01f},
    {26, 1, s_Forces26, 0, nullptr, 0, "INPUT_FORCE", "Sphere20.ive", 0.05f},
    {27, 0, nullptr, 0, nullptr, 0, "BATTERY", "Sphere20R.ive", 0.05f},
    {28, 0, nullptr, 0, nullptr, 0, "FUEL_TANK", "Tank.ive", 0.0035f},
    {29, 0, nullptr, 0, nullptr, 0, "LIGHT", "Sphere20R.ive", 0.02f},
};

// The tag table, filled at program start from the types' tags.
const char* const s_Tags[PART_TYPE_COUNT] = {
    "MODEL_INFO",
    "GRAVITY",
    "DRAG",
    "RADIO",
    "RADIO_FLIGHT_MODE",
    "RECEIVER",
    "AUTOPILOT",
    "GYRO",
    "QUADROTOR_MIX",
    "MULTIROTOR_MIX",
    "MIX_ONBOARD",
    "CAMERA",
    "SERVO",
    "TRANSFORMATION",
    "SPEED_CONTROLLER",
    "ENGINE",
    "MOTOR",
    "JET_ENGINE",
    "CLUTCH",
    "GEARBOX",
    "WING3",
    "ROTOR",
    "PROP",
    "WHEEL3",
    "COLLISION_POINT",
    "MASS",
    "INPUT_FORCE",
    "BATTERY",
    "FUEL_TANK",
    "LIGHT",
};
}  // namespace

const char* GetPartTypeTag(int typeId)
{
    // The id must be checked before the call: PART_NO_TYPE (31), the result of a failed tag
    // search, lies past the last entry, 29.
    return s_Tags[typeId];
}

// Compares the tags in id order and stops at the first match. Case counts: "DRAG" gives 2 on the
// third comparison, while "drag" matches nothing and gives 31.
int FindPartTypeByTag(const char* text)
{
    // strcmp must not be given a null pointer.
    if (!text)
        return PART_NO_TYPE;
    for (int i = 0; i < PART_TYPE_COUNT; ++i)
        if (std::strcmp(text, s_Tags[i]) == 0)
            return i;
    // As 31 is no valid id, the result can go straight to the record lookup, the display name or a
    // factory, which answer it with null or an empty text.
    return PART_NO_TYPE;
}

const char* GetPartTypeDisplayName(int typeId)
{
    // Checked before s_Tags is indexed, so an unknown type shows as an empty text rather than a
    // null pointer.
    if (typeId < 0 || typeId >= PART_TYPE_COUNT)
        return "";
    CStr key(64);
    // Type 19, for example, gives the key "IDS_GEARBOX_S". Renaming a tag therefore also changes
    // the key its translation is looked up by.
    key.Format("IDS_%s_S", s_Tags[typeId]);
    return LookupDisplayText(key, false);
}

const TPartTypeInfo* GetPartTypeRecord(int typeId)
{
    if (typeId < 0 || typeId >= PART_TYPE_COUNT)
        return nullptr;
    // Points into the shared table, so two calls with the same id give the same address.
    return &s_Records[typeId];
}

// Chooses by the named constants, not by table position. A new kind needs a case here and in
// CreatePropertySet as well as a row in both tables; without the case its tag is still recognised
// but creation returns null.
CPart* CreatePart(int typeId)
{
    switch (typeId)
    {
    case PART_MODEL_INFO: return new CPartModelInfo;
    case PART_GRAVITY: return new CPartGravity;
    case PART_DRAG: return new CPartDrag;
    case PART_RADIO: return new CPartRadio;
    case PART_RADIO_FLIGHT_MODE: return new CPartRadioFlightMode;
    case PART_RECEIVER: return new CPartReceiver;
    case PART_AUTOPILOT: return new CPartAutoPilot;
    case PART_GYRO: return new CPartGyro;
    case PART_QUADROTOR_MIX: return new CPartQuadrotorMix;
    case PART_MULTIROTOR_MIX: return new CPartMultiRotorMix;
    case PART_MIX_ONBOARD: return new CPartMixOnboard;
    case PART_CAMERA: return new CPartCamera;
    case PART_SERVO: return new CPartServo;
    case PART_TRANSFORMATION: return new CPartTransformation;
    case PART_SPEED_CONTROLLER: return new CPartSpeedController;
    case PART_ENGINE: return new CPartEngine;
    case PART_MOTOR: return new CPartMotor;
    case PART_JET_ENGINE: return new CPartJetEngine;
    case PART_CLUTCH: return new CPartClutch;
    case PART_GEARBOX: return new CPartGearBox;
    case PART_WING3: return new CPartWing3;
    case PART_ROTOR: return new CPartRotor;
    case PART_PROP: return new CPartProp;
    case PART_WHEEL3: return new CPartWheel3;
    case PART_COLLISION_POINT: return new CPartCollisionPoint;
    case PART_MASS: return new CPartMass;
    case PART_INPUT_FORCE: return new CPartInputForce;
    case PART_BATTERY: return new CPartBattery;
    case PART_FUEL_TANK: return new CPartFuelTank;
    case PART_LIGHT: return new CPartLight;
    // Catches negative ids and PART_NO_TYPE too, so the caller must test the result before using
    // it.
    default: return nullptr;
    }
}

// Mirrors CreatePart case by case, but the set it returns is attached to no part and belongs to
// the caller.
CPropertySet* CreatePropertySet(int typeId)
{
    switch (typeId)
    {
    case PART_MODEL_INFO: return new CPropertySet_ModelInfo;
    case PART_GRAVITY: return new CPropertySet_Gravity;
    case PART_DRAG: return new CPropertySet_Drag;
    case PART_RADIO: return new CPropertySet_Radio;
    case PART_RADIO_FLIGHT_MODE: return new CPropertySet_RadioFlightMode;
    case PART_RECEIVER: return new CPropertySet_Receiver;
    case PART_AUTOPILOT: return new CPropertySet_AutoPilot;
    case PART_GYRO: return new CPropertySet_Gyro;
    case PART_QUADROTOR_MIX: return new CPropertySet_QuadrotorMix;
    case PART_MULTIROTOR_MIX: return new CPropertySet_MultiRotorMix;
    case PART_MIX_ONBOARD: return new CPropertySet_MixOnboard;
    case PART_CAMERA: return new CPropertySet_Camera;
    case PART_SERVO: return new CPropertySet_Servo;
    case PART_TRANSFORMATION: return new CPropertySet_Transformation;
    case PART_SPEED_CONTROLLER: return new CPropertySet_SpeedController;
    case PART_ENGINE: return new CPropertySet_Engine;
    case PART_MOTOR: return new CPropertySet_Motor;
    case PART_JET_ENGINE: return new CPropertySet_JetEngine;
    case PART_CLUTCH: return new CPropertySet_Clutch;
    case PART_GEARBOX: return new CPropertySet_GearBox;
    // The wing's set class lacks the 3 that its part class carries, unlike the wheel's.
    case PART_WING3: return new CPropertySet_Wing;
    case PART_ROTOR: return new CPropertySet_Rotor;
    case PART_PROP: return new CPropertySet_Prop;
    case PART_WHEEL3: return new CPropertySet_Wheel3;
    case PART_COLLISION_POINT: return new CPropertySet_CollisionPoint;
    case PART_MASS: return new CPropertySet_Mass;
    case PART_INPUT_FORCE: return new CPropertySet_InputForce;
    case PART_BATTERY: return new CPropertySet_Battery;
    case PART_FUEL_TANK: return new CPropertySet_FuelTank;
    case PART_LIGHT: return new CPropertySet_Light;
    default: return nullptr;
    }
}

CPropertySet* CreatePropertySetByTag(const char* setType)
{
    // An unknown or null tag becomes 31, which CreatePropertySet turns into null, so no check is
    // needed in between.
    return CreatePropertySet(FindPartTypeByTag(setType));
}

// The type is tested at run time, and a null pointer fails that test, so calling this with null
// does nothing.
void DeletePropertySet(CPropertySet*& pSet)
{
    // Only sets of the part kinds are freed here; any other set belongs to someone else.
    if (dynamic_cast<CPropertySet_Part*>(pSet))
    {
        delete pSet;
        // The parameter is a reference, so the caller's own variable is cleared, but other copies
        // of the pointer are not. A pointer still set after the call means the set was not freed.
        pSet = nullptr;
    }
}

void InstallPartPropertySetFactory()
{
    // Hands over only the function's address and creates nothing. It has to run before a set is
    // requested by tag through that factory.
    SetPropertySetFactory(&CreatePropertySetByTag);
}
