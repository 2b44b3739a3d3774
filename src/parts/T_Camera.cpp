// T_Camera.cpp - the CAMERA block's rows and the construction of CPartCamera.
#include "parts/T_Camera.h"

#include <cfloat>

#include "core/EnumText.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Camera::ROWS] = {
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEMPLATE_LIST, "TEMPLATE_COMBO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEMPLATE_NAME, "TEMPLATE_NAME", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "INC_MODE_EXP", 10.0f, -100.0f, 100.0f, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "50", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GIMBAL_OFFSET", 0.01f, -1.0f, 1.0f, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GIMBAL_RESOLUTION", 0.01f, 0.0f, 10.0f, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "TILT_LABEL", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TILT_STABILISER_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GSM_ALWAYS_OFF", nullptr, PLS_ENUM, &g_pEnumGimbalStabiliserMode},
    {{true, PT_FLOAT, "TILT_MEC_MIN", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "-90", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TILT_MEC_MAX", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "30", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TILT_MEC_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TILT_CONTROL_MIN", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TILT_CONTROL_MAX", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TILT_CONTROL_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GCM_POSITION", nullptr, PLS_ENUM, &g_pEnumGimbalControlMode},
    {{true, PT_FLOAT, "TILT_CONTROL_RESET", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TILT_CONTROL_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TILT_DOF", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_LABEL, "PAN_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "PAN_STABILISER_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GSM_ALWAYS_OFF", nullptr, PLS_ENUM, &g_pEnumGimbalStabiliserMode},
    {{true, PT_FLOAT, "PAN_MEC_MIN", 10.0f, -1800.0f, 1800.0f, PF_TEMPLATE, nullptr, -1}, "-60", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PAN_MEC_MAX", 10.0f, -1800.0f, 1800.0f, PF_TEMPLATE, nullptr, -1}, "60", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PAN_MEC_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PAN_CONTROL_MIN", 10.0f, -1800.0f, 1800.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PAN_CONTROL_MAX", 10.0f, -1800.0f, 1800.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "PAN_CONTROL_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GCM_POSITION", nullptr, PLS_ENUM, &g_pEnumGimbalControlMode},
    {{true, PT_FLOAT, "PAN_CONTROL_RESET", 10.0f, -1800.0f, 1800.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PAN_CONTROL_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "PAN_DOF", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_BOOL, "AUTO_PAN_FORWARD_AVAILABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_LABEL, "ROLL_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ROLL_STABILISER_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GSM_ALWAYS_OFF", nullptr, PLS_ENUM, &g_pEnumGimbalStabiliserMode},
    {{true, PT_FLOAT, "ROLL_MEC_MIN", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "-30", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_MEC_MAX", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "30", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_MEC_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_CONTROL_MIN", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_CONTROL_MAX", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ROLL_CONTROL_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GCM_POSITION", nullptr, PLS_ENUM, &g_pEnumGimbalControlMode},
    {{true, PT_FLOAT, "ROLL_CONTROL_RESET", 10.0f, -180.0f, 180.0f, PF_TEMPLATE, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_CONTROL_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ROLL_DOF", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_LABEL, "ZOOM_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ZOOM_CONTROL_MIN", 10.0f, 0.5f, 180.0f, PF_TEMPLATE, nullptr, -1}, "20", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ZOOM_CONTROL_MAX", 10.0f, 0.5f, 180.0f, PF_TEMPLATE, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ZOOM_CONTROL_MODE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS, nullptr, -1}, "IDS_E_GCM_POSITION", nullptr, PLS_ENUM, &g_pEnumGimbalControlMode},
    {{true, PT_FLOAT, "ZOOM_CONTROL_RESET", 10.0f, 0.5f, 120.0f, PF_TEMPLATE, nullptr, -1}, "50", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ZOOM_CONTROL_ANG_VEL", 10.0f, 0.0f, 720.0f, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "30", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ANGLE_ORDER", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_LIST_IDS | PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumAngleOrder},
    {{true, PT_LIST, "SWITCH_SELF_HIDE", 0.1f, -FLT_MAX, FLT_MAX, PF_TEMPLATE | PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SWITCH_NAMES, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Camera::Table()
{
    return s_Rows;
}

CPropertySet_Camera::CPropertySet_Camera()
{
    Build("CAMERA", s_Rows, ROWS);
}

CPartCamera::CPartCamera()
{
    m_nType = PART_CAMERA;
    m_nRole = 0;
    m_nEditorChecks = 4;
}
