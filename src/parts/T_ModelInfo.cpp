// T_ModelInfo.cpp - the MODEL_INFO block's rows and the construction of CPartModelInfo.
#include "parts/T_ModelInfo.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <osg/Group>
#include <osg/Material>
#include <osg/StateSet>
#include <osgSim/MultiSwitch>

#include "core/EnumText.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/ModelGraphicOptions.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Battery.h"
#include "parts/T_Drag.h"
#include "parts/T_Engine.h"
#include "parts/T_Prop.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Rotor.h"
#include "parts/T_Servo.h"
#include "parts/T_Wheel3.h"
#include "parts/T_Wing3.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_ModelInfo::ROWS] = {
    {{false, PT_TEXT, "ARTISTIC_NAME", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "DESCRIPTION_EN", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_MODEL_FEATURES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "PILOT_SKILL", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumPilotSkill},
    {{false, PT_LIST, "FLIGHT_TYPE_1", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumFlightType},
    {{false, PT_LIST, "FLIGHT_TYPE_2", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumFlightType},
    {{false, PT_LIST, "WING_CONFIGURATION_1", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumWingConfiguration},
    {{false, PT_LIST, "WING_CONFIGURATION_2", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumWingConfiguration},
    {{false, PT_LIST, "UNDERCARRIAGE_TYPE", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumUndercarriageType},
    {{false, PT_LIST, "TRAINING_PROGRAM_TYPE_1", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumTrainingProgram},
    {{false, PT_FLOAT, "FULL_SCALE_AIRCRAFT_WING_SPAN", 1.0f, 0.0f, 999.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_GRAPHICS", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "THUMBNAIL_IMG_FILE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "3D_MODEL_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "3D_MODEL_SCALE", 0.001f, 0.001f, 1000.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "3D_MODEL_BOUNDING_RADIUS", 0.1f, 0.01f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_VEC3, "3D_MODEL_OFFSET_POS", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_VEC3, "3D_MODEL_OFFSET_HPR", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER | PF_VEC3_HPR, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_VEC3, "RESET_POS_POS", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_VEC3, "RESET_POS_HPR", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER | PF_VEC3_HPR, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "SHADOW_TEXTURE_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SHADOW_SCALE", 0.01f, 0.01f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_VEC2, "SHADOW_OFFSET", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_HAND_LAUNCH", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "HAND_LAUNCH_VELOCITY", 1.0f, 0.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "HAND_LAUNCH_PITCH_DEG", 1.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "HAND_LAUNCH_VELOCITY_PITCH_DEG", 1.0f, -90.0f, 90.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_ARM", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "ARM_DISARM_SHOW_SWITCH", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_STICK_COMMANDS", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "STICK_POS_LABEL_ARM", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "STICK_POS_MOTORS_ON", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumStartPosition},
    {{true, PT_FLOAT, "STICK_POS_MOTORS_ON_TIME", 0.1f, 0.0f, 30.0f, 0, nullptr, -1}, "0.25", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "STICK_POS_MOTORS_ON__WAIT_FSTICKS_CENTER", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", "1", PLS_NONE, nullptr},
    {{true, PT_BOOL, "STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", "1", PLS_NONE, nullptr},
    {{true, PT_LABEL, "STICK_POS_LABEL_DISARM", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "STICK_POS_MOTORS_OFF", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumStartPosition},
    {{true, PT_FLOAT, "STICK_POS_MOTORS_OFF_TIME", 0.1f, 0.0f, 30.0f, 0, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", "1", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME", 0.1f, 0.0f, 30.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_SOUNDS", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "SOUND_INIT_ELECTRONICS_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SOUND_INIT_ELECTRONICS_VOLUME", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_PHYSICS", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "MAX_INTEGRATION_STEP", 0.0005f, 0.001f, 0.05f, PF_SPACE_AFTER, nullptr, -1}, "0.005", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_DAMAGE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "DAMAGE_100", 1.0f, 0.0f, 100000.0f, PF_SPACE_AFTER, "%.0f", -1}, "1000", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_TUNE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BIAS_WING_CONTROL", 0.1f, 0.0f, 2.0f, 0, "%.0f", -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BIAS_ENGINE_POWER", 0.1f, 0.0f, 2.0f, 0, "%.0f", -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BIAS_SERVO_SPEED", 0.1f, 0.0f, 2.0f, 0, "%.0f", -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BIAS_CG", 0.1f, 0.0f, 2.0f, 0, "%.0f", -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BIAS_TRIM", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER, "%.0f", -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_OTHER", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "SERIAL_NUMBER", 1.0f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "-1", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "PAYLOAD_ATTACH_Z", 0.01f, -999.99f, 999.99f, PF_SPACE_AFTER, "%.1f", -1}, "-0.2", "-0.2", PLS_NONE, nullptr},
    {{true, PT_LABEL, "LABEL_READ_ONLY", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "HAS_RETRACT_LANDING_GEAR", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "HAS_FLAPS", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "HAS_BRAKES", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "HAS_AIRBRAKES", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "MODEL_WEIGHT", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "WING_SPAN", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "WING_AREA", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "PROPELLER_DIAMETER", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "PROPELLER_PITCH", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "NUM_SERVOS", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "NUM_POWER_SYSTEMS", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "POWER_SYSTEM_TYPE", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY | PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumPowerSystemType},
    {{false, PT_LIST, "BATTERY_TYPE", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumBatteryType},
    {{false, PT_FLOAT, "BATTERY_VOLTAGE", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "BATTERY_CAPACITY", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "MODEL_FEATURE_FLAGS", 0.1f, -FLT_MAX, FLT_MAX, PF_READ_ONLY, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_ModelInfo::Table()
{
    return s_Rows;
}

CPropertySet_ModelInfo::CPropertySet_ModelInfo()
    : m_nPilotSkill(-1),
      m_nFlightType1(-1),
      m_nFlightType2(-1),
      m_nUndercarriageType(-1),
      m_nPowerSystemType(-1),
      m_nWingConfiguration1(-1),
      m_nWingConfiguration2(-1)
{
    Build("MODEL_INFO", s_Rows, ROWS);
}


namespace
{

int IndexIn(CEnumTextList* pList, const char* text)
{
    return pList ? pList->FindValue(text, -1) : -1;
}

// Feature bit of each flight-mode group key.
struct TFeatureBit
{
    const char* key;
    int bit;
};
const TFeatureBit s_FeatureBits[] = {
    {"IDS_E_FMG_3D", 0x1},          {"IDS_E_FMG_MAN", 0x2},         {"IDS_E_FMG_GPS", 0x4},
    {"IDS_E_FMG_ATT", 0x8},         {"IDS_E_FMG_ALT", 0x10},        {"IDS_E_FMG_ANG", 0x20},
    {"IDS_E_FMG_THROTTLE_HOLD", 0x40}, {"IDS_E_FMG_IDLE_UP_0", 0x100}, {"IDS_E_FMG_IDLE_UP_1", 0x200},
    {"IDS_E_FMG_IDLE_UP_2", 0x400}, {"IDS_E_FMG_IDLE_UP_3", 0x800},
};
const int FEATURE_RETURN_TO_HOME = 0x10000000;
const int FEATURE_PARACHUTE = 0x20000000;

bool ModelHasFuelEngines(CEngineDynamic* pOwner)
{
    if (!pOwner || !pOwner->GetPartSet())
        return false;
    CPartSet* pSet = pOwner->GetPartSet();
    return pSet->CountPartsOfType(PART_ENGINE) + pSet->CountPartsOfType(PART_JET_ENGINE) > 0;
}
}  // namespace

// ---- CPropertySet_ModelInfo ----

void CPropertySet_ModelInfo::PropertiesToMembers()
{
    CPropertySet_Part::PropertiesToMembers();
    m_nPilotSkill = IndexIn(g_pEnumPilotSkill, GetText(ROW_PILOT_SKILL));
    m_nFlightType1 = IndexIn(g_pEnumFlightType, GetText(ROW_FLIGHT_TYPE_1));
    m_nFlightType2 = IndexIn(g_pEnumFlightType, GetText(ROW_FLIGHT_TYPE_2));
    m_nUndercarriageType = IndexIn(g_pEnumUndercarriageType, GetText(ROW_UNDERCARRIAGE_TYPE));
    m_nPowerSystemType = IndexIn(g_pEnumPowerSystemType, GetText(ROW_POWER_SYSTEM_TYPE));
    m_nWingConfiguration1 = IndexIn(g_pEnumWingConfiguration, GetText(ROW_WING_CONFIGURATION_1));
    m_nWingConfiguration2 = IndexIn(g_pEnumWingConfiguration, GetText(ROW_WING_CONFIGURATION_2));
    ClearHints();

    bool fuel = ModelHasFuelEngines(g_pEngineDynamic);
    if (fuel && GetBool(ROW_ARM_DISARM_SHOW_SWITCH))
        GetProperty(ROW_ARM_DISARM_SHOW_SWITCH)->SetHint(PROP_HINT_WARNING, "Gas engines do not usually have Arm/Disarm switch");
    // The arming rows are disabled for such models once the editor builds its controls.
}

int CPropertySet_ModelInfo::GetModelCategory() const
{
    switch (m_nFlightType1)
    {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return MODEL_CATEGORY_FIXED_WING;
    case 7:
    case 8: return MODEL_CATEGORY_MULTIROTOR;
    case 9: return MODEL_CATEGORY_HELI;
    default: return MODEL_CATEGORY_NONE;
    }
}

void CPropertySet_ModelInfo::UpdateSummary(CEngineDynamic& model)
{
    CPartSet* pSet = model.GetPartSet();
    if (!pSet)
        return;
    int pos = 0;
    bool retract = false, brakes = false, flaps = false;
    while (CPart* p = pSet->FindPartOfType(PART_WHEEL3, &pos))
    {
        CPropertySet_Wheel3& w = static_cast<CPartWheel3*>(p)->m_Set;
        retract = retract || w.GetText(CPropertySet_Wheel3::ROW_RETRACT_1_DOF)[0] != '\0';
        brakes = brakes || w.GetBool(CPropertySet_Wheel3::ROW_HAS_BRAKES);
    }
    pos = 0;
    while (CPart* p = pSet->FindPartOfType(PART_SERVO, &pos))
        flaps = flaps || std::strstr(static_cast<CPartServo*>(p)->m_Set.GetText(CPropertySet_Servo::ROW_CHANNEL), "Ch11-Flaps");
    SetInt(ROW_HAS_RETRACT_LANDING_GEAR, retract);
    SetInt(ROW_HAS_FLAPS, flaps);
    SetInt(ROW_HAS_BRAKES, brakes);
    SetInt(ROW_HAS_AIRBRAKES, 0);

    model.RecomputeMassProperties();
    SetFloat(ROW_MODEL_WEIGHT, model.GetRigidBody() ? model.GetRigidBody()->m_Mass : 0.0f);

    switch (GetModelCategory())
    {
    case MODEL_CATEGORY_FIXED_WING:
    {
        float span = 0.0f, largest = 0.0f, area = 0.0f;
        pos = 0;
        while (CPart* p = pSet->FindPartOfType(PART_WING3, &pos))
        {
            CPartWing3* pWing = static_cast<CPartWing3*>(p);
            if (std::fabs(pWing->m_Set.GetFloat(CPropertySet_Wing::ROW_ROLL_ANGLE)) >= 70.0f)
                continue;
            if (pWing->GetProjectedSpan() > span)
                span = pWing->GetProjectedSpan();
            if (pWing->GetArea() > largest)
                largest = pWing->GetArea();
        }
        pos = 0;
        while (CPart* p = pSet->FindPartOfType(PART_WING3, &pos))
        {
            CPartWing3* pWing = static_cast<CPartWing3*>(p);
            if (std::fabs(pWing->m_Set.GetFloat(CPropertySet_Wing::ROW_ROLL_ANGLE)) >= 70.0f)
                continue;
            if (std::fabs(pWing->GetArea() - largest) <= 0.5f * largest)
                area += pWing->GetArea();
        }
        SetFloat(ROW_WING_SPAN, span);
        SetFloat(ROW_WING_AREA, area);
        break;
    }
    case MODEL_CATEGORY_HELI:
    {
        int first = 0;
        if (CPart* p = pSet->FindPartOfType(PART_ROTOR, &first))
        {
            float d = static_cast<CPartRotor*>(p)->m_Set.GetFloat(CPropertySet_Rotor::ROW_DIAMETER);
            SetFloat(ROW_WING_SPAN, d);
            SetFloat(ROW_WING_AREA, 3.14159265f * 0.25f * d * d);
        }
        break;
    }
    case MODEL_CATEGORY_MULTIROTOR:
    {
        float cx = 0.0f, cy = 0.0f;
        int n = 0;
        pos = 0;
        while (CPart* p = pSet->FindPartOfType(PART_PROP, &pos))
        {
            CPropertySet_Prop& prop = static_cast<CPartProp*>(p)->m_Set;
            if (prop.GetFloat(CPropertySet_Prop::ROW_PITCH) > 80.0f)
            {
                cx += prop.GetVec3(CPropertySet_Prop::ROW_POSITION)[0];
                cy += prop.GetVec3(CPropertySet_Prop::ROW_POSITION)[1];
                ++n;
            }
        }
        float span = 0.0f;
        if (n > 0)
        {
            cx /= n;
            cy /= n;
            float sum = 0.0f;
            pos = 0;
            while (CPart* p = pSet->FindPartOfType(PART_PROP, &pos))
            {
                CPropertySet_Prop& prop = static_cast<CPartProp*>(p)->m_Set;
                if (prop.GetFloat(CPropertySet_Prop::ROW_PITCH) > 80.0f)
                    sum += std::hypot(prop.GetVec3(CPropertySet_Prop::ROW_POSITION)[0] - cx,
                                      prop.GetVec3(CPropertySet_Prop::ROW_POSITION)[1] - cy);
            }
            span = 2.0f * sum / n;
        }
        SetFloat(ROW_WING_SPAN, span);
        SetFloat(ROW_WING_AREA, 0.0f);
        break;
    }
    default: break;
    }

    int first = 0;
    if (CPart* p = pSet->FindPartOfType(PART_PROP, &first))
    {
        CPropertySet_Prop& prop = static_cast<CPartProp*>(p)->m_Set;
        SetFloat(ROW_PROPELLER_DIAMETER, prop.GetFloat(CPropertySet_Prop::ROW_DIAMETER));
        bool variable = prop.GetFloat(CPropertySet_Prop::ROW_VAR_PITCH_ANGLE_MAX) != 0.0f &&
                        prop.GetText(CPropertySet_Prop::ROW_VAR_PITCH_SERVO)[0] != '\0';
        SetFloat(ROW_PROPELLER_PITCH, variable ? -1.0f : prop.GetFloat(CPropertySet_Prop::ROW_BLADE_PITCH));
    }

    int engines = pSet->CountPartsOfType(PART_ENGINE);
    int jets = pSet->CountPartsOfType(PART_JET_ENGINE);
    int motors = pSet->CountPartsOfType(PART_MOTOR);
    SetInt(ROW_NUM_SERVOS, pSet->CountPartsOfType(PART_SERVO));
    SetInt(ROW_NUM_POWER_SYSTEMS, engines + jets + motors);
    const char* powerKey = "IDS_E_PWS_FREE_FLIGHT";
    first = 0;
    if (CPart* p = pSet->FindPartOfType(PART_ENGINE, &first))
        powerKey = static_cast<CPartEngine*>(p)->m_Set.GetText(CPropertySet_Engine::ROW_TYPE);
    else if (jets > 0)
        powerKey = "IDS_E_PWS_JET";
    else if (motors > 0)
        powerKey = "IDS_E_PWS_MOTOR";
    CStr power(powerKey);  // the engine's text lives in its set, which SetText may not alias
    SetText(ROW_POWER_SYSTEM_TYPE, power);

    first = 0;
    CPart* pBattery = pSet->FindPartOfType(PART_BATTERY, &first);
    if (motors > 0 && pBattery)
    {
        CPartBattery* pBat = static_cast<CPartBattery*>(pBattery);
        CStr type(pBat->m_Set.GetText(CPropertySet_Battery::ROW_TYPE));
        SetText(ROW_BATTERY_TYPE, type);
        SetFloat(ROW_BATTERY_VOLTAGE, pBat->GetNominalCellVoltage() * pBat->m_Set.GetInt(CPropertySet_Battery::ROW_NUM_CELLS));
        SetFloat(ROW_BATTERY_CAPACITY, pBat->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY));
    }

    int features = 0;
    pos = 0;
    while (CPart* p = pSet->FindPartOfType(PART_RADIO_FLIGHT_MODE, &pos))
    {
        const char* key = static_cast<CPartRadioFlightMode*>(p)->m_Set.GetText(CPropertySet_RadioFlightMode::ROW_GRAPHIC_STYLE);
        for (const TFeatureBit& f : s_FeatureBits)
            if (std::strcmp(key, f.key) == 0)
                features |= f.bit;
    }
    if (model.m_bHasReturnToHome)
        features |= FEATURE_RETURN_TO_HOME;
    first = 0;
    if (CPart* p = pSet->FindPartOfType(PART_DRAG, &first))
        if (static_cast<CPartDrag*>(p)->m_Set.GetBool(CPropertySet_Drag::ROW_PARACHUTE_ENABLED))
            features |= FEATURE_PARACHUTE;
    SetInt(ROW_MODEL_FEATURE_FLAGS, features);
}

// ---- CPartModelInfo ----

CPartModelInfo::CPartModelInfo()
    : m_pSceneObject(nullptr),
      m_pObjectScene(nullptr),
      m_bHasShadow(false),
      m_pShadow(nullptr),
      m_pEnhanceSwitch(nullptr),
      m_nEnhanceState(-1),
      m_pEnhanceMaterial(nullptr),
      m_apTankNodes{nullptr, nullptr, nullptr},
      m_bGraphicsOptionsPending(false),
      m_nStartupSound(0),
      m_nArmStateMotor(0),
      m_nArmStateEngine(0),
      m_fHeadingAtArming(0.0f),
      m_bLesson_Disables_DisarmStop(0),
      m_bLesson_Disables_ArmStart(0),
      m_fLessonMisTrim(0.0f),
      m_eShowStickCommandInInstrument(0),
      m_eBoolChange_ArmFunc(0),
      ArmMotor_ControllerSwitch_OFF_Counter(0),
      m_afArmTimers{0.0f, 0.0f, 0.0f},
      m_nStickPosMotorsOn(-1),
      m_nStickPosMotorsOff(0),
      m_bBadArmStateLogged(false)
{
    for (int32_t& handle : m_anArmMessages)
        handle = -1;
    m_nType = PART_MODEL_INFO;
    m_nRole = PART_ROLE_NONE;
    m_nEditorChecks = 0;
    m_Shadow = TShadowPlacement();
}

CPartModelInfo::~CPartModelInfo()
{
    if (g_pSoundAdmin)
        g_pSoundAdmin->Release(m_nStartupSound);
    ReleaseArmMessages();
    ReleaseObject(true);
}

void CPartModelInfo::ReleaseObject(bool withShadow)
{
    // A scene that has been deleted (or replaced) took the object and the shadow's nodes with it.
    const bool sceneAlive = m_pObjectScene && m_pObjectScene == g_pScene;
    if (sceneAlive)
        m_pObjectScene->RemoveSceneObject(m_pSceneObject);
    else if (!m_pObjectScene)
        delete m_pSceneObject;
    m_pSceneObject = nullptr;
    if (m_pOwner)
        m_pOwner->RebuildJointLists(nullptr);
    m_pEnhanceSwitch = nullptr;
    m_pEnhanceMaterial = nullptr;
    m_apTankNodes[0] = m_apTankNodes[1] = m_apTankNodes[2] = nullptr;
    if (!withShadow)
        return;
    if (m_pShadow && m_pObjectScene && !sceneAlive)
        m_pShadow->ForgetScene();
    delete m_pShadow;
    m_pShadow = nullptr;
    m_bHasShadow = false;
    m_pObjectScene = nullptr;
}

bool CPartModelInfo::HasFuelEngines() const
{
    return ModelHasFuelEngines(m_pOwner);
}

void CPartModelInfo::Run()
{
    StepArming();
}

void CPartModelInfo::LoadObject()
{
    ReleaseObject(false);
    const char* file = m_Set.GetText(CPropertySet_ModelInfo::ROW_3D_MODEL_FILE);
    // The flown model goes into the near part, read afresh so its joints move for this model
    // alone; it takes no part in collisions (its collision points do that).
    if (g_pScene)
        m_pSceneObject = g_pScene->CreateSceneObject(SCENE_GROUP_NEAR, file, SCENE_KIND_OBSTAC, 0, true, false);
    else
    {
        m_pSceneObject = new CSceneObject;
        m_pSceneObject->Load(file, SCENE_KIND_OBSTAC);
    }
    m_pObjectScene = g_pScene;
    FindNamedNodes();
    m_bGraphicsOptionsPending = true;

    if (m_pOwner && m_pOwner->GetPartSet())
    {
        CStringListDynamic* pDofs = m_pOwner->GetPartSet()->GetList(PSL_DOF_NAMES);
        CStringListDynamic* pSwitches = m_pOwner->GetPartSet()->GetList(PSL_SWITCH_NAMES);
        pDofs->Clear();
        pSwitches->Clear();
        pDofs->Add("");
        pSwitches->Add("");
        m_pSceneObject->CollectNodeNames(pDofs, pSwitches);
        m_pOwner->RebuildJointLists(m_pSceneObject);
        m_pOwner->m_bListsChanged = 1;
        if (CModelGraphicOptions* pOptions = m_pOwner->m_pGraphicOptions)
        {
            osg::Node* pModel = m_pSceneObject->GetModelNode();
            pOptions->Init(pModel ? pModel->asGroup() : nullptr, m_pOwner->GetModelName());
            pOptions->Load();
        }
        // Cameras bind to the joints of the new object.
        int pos = 0;
        int cameras = 0;
        while (CPart* p = m_pOwner->GetPartSet()->FindPartOfType(PART_CAMERA, &pos))
            if (cameras++ < 6)
                p->ApplyProperties();
    }
}

void CPartModelInfo::FindNamedNodes()
{
    const char* file = m_pSceneObject->GetFileName();
    osgSim::MultiSwitch* pEnhance = m_pSceneObject->FindMultiSwitchByPrefix("Enhance");
    m_pEnhanceSwitch = pEnhance;
    m_nEnhanceState = -1;
    m_pEnhanceMaterial = nullptr;
    if (!pEnhance)
    {
        // The dummy stand-in has no highlight: one line for the missing file is enough.
        if (!m_pSceneObject->IsDummy())
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "GRAPHICS", "MultiSwitch Node named <Enhance> not found in model %s", file);
    }
    else
    {
        osg::Material* pMaterial = nullptr;
        for (unsigned i = 0; i < pEnhance->getNumChildren() && !pMaterial; ++i)
        {
            osg::StateSet* pState = pEnhance->getChild(i)->getStateSet();
            if (pState)
                pMaterial = dynamic_cast<osg::Material*>(pState->getAttribute(osg::StateAttribute::MATERIAL));
        }
        if (!pMaterial && pEnhance->getStateSet())
            pMaterial = dynamic_cast<osg::Material*>(pEnhance->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
        m_pEnhanceMaterial = pMaterial;
        if (!pMaterial)
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "GRAPHICS", "Material not found under Node <Enhance> in model %s", file);
    }
    m_apTankNodes[0] = m_pSceneObject->FindMultiSwitchByPrefix("Tank-Empty");
    m_apTankNodes[1] = m_pSceneObject->FindMultiSwitchByPrefix("Tank-Med");
    m_apTankNodes[2] = m_pSceneObject->FindMultiSwitchByPrefix("Tank-Full");
}

void CPartModelInfo::ApplyGraphics()
{
    // A scenario's scene appeared or was replaced: the object and the shadow are made again in
    // it (a replaced scene took its own with it).
    if (m_pObjectScene != g_pScene)
        ReleaseObject(true);

    // 3. The 3-D object: kept while its file is unchanged.
    const char* file = m_Set.GetText(CPropertySet_ModelInfo::ROW_3D_MODEL_FILE);
    if (!m_pSceneObject || std::strcmp(m_pSceneObject->GetFileName(), file) != 0)
        LoadObject();

    // 9. Scale, offset and base rotation.
    m_pSceneObject->SetScale(m_Set.GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_SCALE), true, false);
    const float* off = m_Set.GetVec3(CPropertySet_ModelInfo::ROW_3D_MODEL_OFFSET_POS);
    TVec3 offset;
    offset.Set(off[0], off[1], off[2]);
    m_pSceneObject->SetOffset(offset);
    const float* hpr = m_Set.GetVec3(CPropertySet_ModelInfo::ROW_3D_MODEL_OFFSET_HPR);
    m_OffsetRotation.SetEuler(0, hpr[0] * DEG_TO_RAD, hpr[1] * DEG_TO_RAD, hpr[2] * DEG_TO_RAD);
    m_pSceneObject->SetBaseRotation(m_OffsetRotation);

    // 10. Shadow: kept while its texture name is unchanged (letter case aside).
    const char* shadow = m_Set.GetText(CPropertySet_ModelInfo::ROW_SHADOW_TEXTURE_FILE);
    if (!m_pShadow || !StrEqualsNoCase(m_ShadowTexture, shadow))
    {
        delete m_pShadow;
        m_pShadow = new CShadow;
        m_pShadow->Init(shadow, m_pObjectScene);
        m_ShadowTexture.Assign(shadow);
        m_bHasShadow = true;
    }
}

int CPartModelInfo::ApplyProperties()
{
    // 1. Arming settings.
    m_afArmTimers[0] = m_afArmTimers[1] = m_afArmTimers[2] = 0.0f;
    m_eShowStickCommandInInstrument = 0;
    m_nStickPosMotorsOn = IndexIn(g_pEnumStartPosition, m_Set.GetText(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON));
    m_nStickPosMotorsOff = IndexIn(g_pEnumStartPosition, m_Set.GetText(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF));
    BuildArmHintText();
    if (m_nStickPosMotorsOff == -1)
        m_nStickPosMotorsOff = 0;

    // 2. The electronics' power-on sound, loaded again only when its file changed.
    if (g_pSoundAdmin)
    {
        g_pSoundAdmin->CreateIfChanged(m_nStartupSound,
                                       m_Set.GetText(CPropertySet_ModelInfo::ROW_SOUND_INIT_ELECTRONICS_FILE));
        g_pSoundAdmin->SetVolume(m_nStartupSound, 0.5f);
    }

    ApplyGraphics();

    // 11. Physics step for the rigid body.
    if (CRigidBody* pBody = GetRigidBody())
    {
        pBody->m_MaxIntegrationStep = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_MAX_INTEGRATION_STEP);
        pBody->SetArrowScale(1.0f);
    }

    // 12. The biases reach the servos, engines, motors and wings after this frame's post-run.
    if (m_pOwner)
    {
        if (m_pOwner->GetPartSet())
            m_pOwner->GetPartSet()->m_bReapplyAfterModelInfo = 1;
        m_pOwner->m_bListsChanged = 1;
        if (!m_pOwner->m_pModelInfo)
        {
            m_pOwner->m_pModelInfo = this;
            m_pOwner->m_pModelInfoSet = &m_Set;
        }
    }
    return CPart::ApplyProperties();
}

void CPartModelInfo::PlaceObject()
{
    CRigidBody* pBody = GetRigidBody();
    // An object of a scene that has since been replaced is gone; the next Render makes a new one.
    if (m_pSceneObject && pBody && m_pObjectScene == g_pScene)
        m_pSceneObject->SetPositionRotation(pBody->m_Position, pBody->m_Orientation, true);
}

void CPartModelInfo::PlaceShadow()
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody || !m_pOwner)
        return;
    m_Shadow.position.Set(pBody->m_Position.x, pBody->m_Position.y, m_pOwner->m_fTerrainHeight + 0.001f);
    // Over water the shadow is moved out of sight.
    if (g_bModelInWater || m_pOwner->m_bGroundIsWater)
        m_Shadow.position.z -= 100000.0f;
    m_Shadow.intensity = 0.5f;
    m_Shadow.normal = m_pOwner->m_TerrainNormal;
    m_Shadow.heading = m_Set.GetVec3(CPropertySet_ModelInfo::ROW_3D_MODEL_OFFSET_HPR)[0] * DEG_TO_RAD + pBody->m_Attitude.x;
    m_Shadow.pitch = pBody->m_Attitude.y;
    m_Shadow.roll = pBody->m_Attitude.z;
    m_Shadow.size = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_SHADOW_SCALE);
    m_Shadow.offset[0] = m_Set.GetVec2(CPropertySet_ModelInfo::ROW_SHADOW_OFFSET)[0];
    m_Shadow.offset[1] = m_Set.GetVec2(CPropertySet_ModelInfo::ROW_SHADOW_OFFSET)[1];
}

void CPartModelInfo::Render(CViewPort* pViewPort)
{
    (void)pViewPort;
    if (m_pObjectScene != g_pScene)
        ApplyGraphics();
    PlaceObject();
    PlaceShadow();
    if (m_pShadow)
    {
        m_pShadow->SetIntensity(m_Shadow.intensity);
        m_pShadow->Place(m_Shadow.position, m_Shadow.normal, m_Shadow.heading, m_Shadow.pitch, m_Shadow.roll,
                         m_Shadow.size, m_Shadow.offset[0], m_Shadow.offset[1]);
    }
    // The graphic options found when the object was loaded take effect at its first drawing.
    if (m_bGraphicsOptionsPending && m_pOwner && m_pOwner->m_pGraphicOptions)
        m_pOwner->m_pGraphicOptions->Apply();
    m_bGraphicsOptionsPending = false;
}

void CPartModelInfo::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    (void)newPosition;
    (void)oldMinusNew;
    m_afArmTimers[2] = 0.0f;
}

void CPartModelInfo::Reset()
{
    // The electronics power on at the model.
    CRigidBody* pBody = GetRigidBody();
    if (g_pSoundAdmin && m_nStartupSound && pBody)
    {
        g_pSoundAdmin->SetSourceMotion(m_nStartupSound, pBody->m_Position.Ptr(), pBody->m_Velocity.Ptr());
        g_pSoundAdmin->SetVolume(m_nStartupSound, m_Set.GetFloat(CPropertySet_ModelInfo::ROW_SOUND_INIT_ELECTRONICS_VOLUME));
        g_pSoundAdmin->PlayIfIdle(m_nStartupSound, false);
    }
    SetDisarmedByReset();
    m_afArmTimers[0] = m_afArmTimers[1] = m_afArmTimers[2] = 0.0f;
}

int CPartModelInfo::GetArmStateCommon() const
{
    if (HasFuelEngines())
    {
        if (m_nArmStateEngine == ARMST_ENG_RUNNING)
            return ARMST_COMMON_ARMED_RUNNING;
        return m_nArmStateEngine > 7 ? 0 : ARMST_COMMON_DISARMED_STOPPED;
    }
    if (m_nArmStateMotor == ARMST_MOTOR_ARMED_STICKS_ARMING || m_nArmStateMotor == ARMST_MOTOR_ARMED)
        return ARMST_COMMON_ARMED_RUNNING;
    return m_nArmStateMotor > 11 ? 0 : ARMST_COMMON_DISARMED_STOPPED;
}

float CPartModelInfo::GetHandLaunchEnergy() const
{
    float mass = GetRigidBody() ? GetRigidBody()->m_Mass : 0.0f;
    float v = m_Set.GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) * 0.2777778f;
    return 0.5f * mass * v * v;
}

void CPartModelInfo::CaptureStartAttitude()
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody || !m_pOwner)
        return;
    float pos[3] = {0.0f, 0.0f, m_pOwner->m_fHeightAboveTerrain};
    float hpr[3] = {0.0f, pBody->m_Attitude.y * 57.295776f, pBody->m_Attitude.z * 57.295776f};
    for (float& a : hpr)
        if (std::fabs(a) <= 0.01f)
            a = 0.0f;
    m_Set.SetUpdating(true);
    m_Set.SetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS, pos);
    m_Set.SetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_HPR, hpr);
    m_Set.SetUpdating(false);
}

void CPartModelInfo::SetEnhanceAlpha(float level)
{
    osgSim::MultiSwitch* pSwitch = static_cast<osgSim::MultiSwitch*>(m_pEnhanceSwitch);
    if (!pSwitch)
        return;
    float a = 0.2f * level;
    int state = a < 1.0f / 255.0f ? 0 : 1;
    if (state != m_nEnhanceState)
    {
        if (state)
            pSwitch->setAllChildrenOn(pSwitch->getActiveSwitchSet());
        else
            pSwitch->setAllChildrenOff(pSwitch->getActiveSwitchSet());
        m_nEnhanceState = state;
    }
    if (state && m_pEnhanceMaterial)
        static_cast<osg::Material*>(m_pEnhanceMaterial)->setAlpha(osg::Material::FRONT_AND_BACK, a);
}

static void ShowOneTank(void* const* nodes, int which)
{
    for (int i = 0; i < 3; ++i)
    {
        osgSim::MultiSwitch* pSwitch = static_cast<osgSim::MultiSwitch*>(nodes[i]);
        if (!pSwitch)
            continue;
        if (i == which)
            pSwitch->setAllChildrenOn(pSwitch->getActiveSwitchSet());
        else
            pSwitch->setAllChildrenOff(pSwitch->getActiveSwitchSet());
    }
}

void CPartModelInfo::ShowTankEmpty()
{
    ShowOneTank(m_apTankNodes, 0);
}

void CPartModelInfo::ShowTankMedium()
{
    ShowOneTank(m_apTankNodes, 1);
}

void CPartModelInfo::ShowTankFull()
{
    ShowOneTank(m_apTankNodes, 2);
}

int CPartModelInfo::WriteState(uint8_t* pOut)
{
    pOut[0] = (uint8_t)(m_nArmStateEngine & 0xff);
    pOut[1] = (uint8_t)((m_nArmStateEngine >> 8) & 0xff);
    pOut[2] = (uint8_t)(m_nArmStateMotor & 0xff);
    pOut[3] = (uint8_t)((m_nArmStateMotor >> 8) & 0xff);
    return 4;
}

int CPartModelInfo::ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction)
{
    (void)pNext;
    (void)fraction;
    int e = (int16_t)(pThis[0] | (pThis[1] << 8));
    int m = (int16_t)(pThis[2] | (pThis[3] << 8));
    // The recorded states take effect only when they change: the engines start or stop then.
    if (e != m_nArmStateEngine || m != m_nArmStateMotor)
        RestoreArmStatesFromReplay(e, m);
    return 4;
}

void CPartModelInfo::SaveSnapshot(void* pSnapshot)
{
    TPartSnapshot* p = static_cast<TPartSnapshot*>(pSnapshot);
    p->modelState = m_nArmStateEngine;
    p->modelSubState = m_nArmStateMotor;
}

void CPartModelInfo::RestoreSnapshot(const void* pSnapshot)
{
    const TPartSnapshot* p = static_cast<const TPartSnapshot*>(pSnapshot);
    RestoreArmStates(p->modelState, p->modelSubState);
}

void CPartModelInfo::PrintSummary(CStr& out)
{
    float energy = GetHandLaunchEnergy();
    out.AppendFormat("Hand Launch Energy %.1f Joules\n", energy);
    if (energy > 100.0f)
        out.AppendFormat("Hand Launch not recommended above %.1f Joules\n", 100.0f);
}

void CPartModelInfo::DebugPrint(CStr& out)
{
    CPart::DebugPrint(out);
    out.Append("\nPART MODEL INFO\n");
    out.AppendFormat("  ArmState Engine                        %d\n", m_nArmStateEngine);
    out.AppendFormat("  ArmState Motor                         %d\n", m_nArmStateMotor);
    out.Append("\n");
    out.AppendFormat("  m_fHeadingAtArming                     %.1f\n", m_fHeadingAtArming);
    out.AppendFormat("  m_bLesson_Disables_DisarmStop          %d\n", m_bLesson_Disables_DisarmStop);
    out.AppendFormat("  m_bLesson_Disables_ArmStart            %d\n", m_bLesson_Disables_ArmStart);
    out.AppendFormat("  m_eShowStickCommandInInstrument        %d\n", m_eShowStickCommandInInstrument);
    out.Append("\n");
    out.AppendFormat("  m_eBoolChange_ArmFunc               %d\n", m_eBoolChange_ArmFunc);
    out.AppendFormat("  ArmMotor_ControllerSwitch_OFF_Counter  %d\n", ArmMotor_ControllerSwitch_OFF_Counter);
    out.Append("\n");
    ArmDebugText(out);
    out.Append("ARM / DISARM\n");
    out.Append(m_ArmHistory);
    out.Append("\n");
}
