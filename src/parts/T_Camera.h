// T_Camera.h - the on-board gimbal camera part (CAMERA blocks): CPartCamera and its property set CPropertySet_Camera.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Camera : public CPropertySet_Part
{
public:
    enum
    {
        ROW_POSITION = 0,
        ROW_TEMPLATE_COMBO,
        ROW_TEMPLATE_NAME,
        ROW_DESCRIPTION,
        ROW_INC_MODE_EXP,
        ROW_GIMBAL_OFFSET,
        ROW_GIMBAL_RESOLUTION,
        ROW_TILT_LABEL,
        ROW_TILT_STABILISER_MODE,
        ROW_TILT_MEC_MIN,
        ROW_TILT_MEC_MAX,
        ROW_TILT_MEC_ANG_VEL,
        ROW_TILT_CONTROL_MIN,
        ROW_TILT_CONTROL_MAX,
        ROW_TILT_CONTROL_MODE,
        ROW_TILT_CONTROL_RESET,
        ROW_TILT_CONTROL_ANG_VEL,
        ROW_TILT_DOF,
        ROW_PAN_LABEL,
        ROW_PAN_STABILISER_MODE,
        ROW_PAN_MEC_MIN,
        ROW_PAN_MEC_MAX,
        ROW_PAN_MEC_ANG_VEL,
        ROW_PAN_CONTROL_MIN,
        ROW_PAN_CONTROL_MAX,
        ROW_PAN_CONTROL_MODE,
        ROW_PAN_CONTROL_RESET,
        ROW_PAN_CONTROL_ANG_VEL,
        ROW_PAN_DOF,
        ROW_AUTO_PAN_FORWARD_AVAILABLE,
        ROW_ROLL_LABEL,
        ROW_ROLL_STABILISER_MODE,
        ROW_ROLL_MEC_MIN,
        ROW_ROLL_MEC_MAX,
        ROW_ROLL_MEC_ANG_VEL,
        ROW_ROLL_CONTROL_MIN,
        ROW_ROLL_CONTROL_MAX,
        ROW_ROLL_CONTROL_MODE,
        ROW_ROLL_CONTROL_RESET,
        ROW_ROLL_CONTROL_ANG_VEL,
        ROW_ROLL_DOF,
        ROW_ZOOM_LABEL,
        ROW_ZOOM_CONTROL_MIN,
        ROW_ZOOM_CONTROL_MAX,
        ROW_ZOOM_CONTROL_MODE,
        ROW_ZOOM_CONTROL_RESET,
        ROW_ZOOM_CONTROL_ANG_VEL,
        ROW_ANGLE_ORDER,
        ROW_SWITCH_SELF_HIDE,
        ROWS  // 49
    };

    CPropertySet_Camera();
    static const TPartPropertyRow* Table();
};

class CPartCamera : public CPartPhysic
{
public:
    CPartCamera();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Camera m_Set;
};
