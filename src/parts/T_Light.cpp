// T_Light.cpp - the LIGHT block's rows and the construction of CPartLight.
#include "parts/T_Light.h"

#include <cfloat>

#include "core/EnumText.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Light::ROWS] = {
    {{true, PT_LIST, "LED_CONFIG", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumLedConfig},
    {{true, PT_LIST, "PART_LIGHT_MASTER", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_LIGHTS, nullptr},
    {{true, PT_BOOL, "CONTROLLABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "NUM_LIGHTS", 1.0f, 1.0f, 20.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "COLOR", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER | PF_VEC3_RGB, nullptr, -1}, "1 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION_LAST", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "VISIBILITY_RANGE", 100.0f, 0.0f, 10000.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FOV_ANGLE_DEG", 10.0f, 10.0f, 360.0f, PF_SPACE_AFTER, nullptr, -1}, "180", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FOV_AZIMUTH", 10.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FOV_AZIMUTH_LAST", 10.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FOV_ELEV", 10.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FOV_ELEV_LAST", 10.0f, -90.0f, 90.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "LIGHT_POINT_SIZE", 0.001f, 0.005f, 0.05f, PF_SPACE_AFTER, nullptr, -1}, "0.025", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FLASH_PERIOD", 0.1f, 0.0f, 10.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FLASH_DUTY_CYCLE", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "POSITION_RELATIVE_TO_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Light::Table()
{
    return s_Rows;
}

CPropertySet_Light::CPropertySet_Light()
{
    Build("LIGHT", s_Rows, ROWS);
}

CPartLight::CPartLight()
{
    m_nType = PART_LIGHT;
    m_nRole = 0;
    m_nEditorChecks = 12;
}
