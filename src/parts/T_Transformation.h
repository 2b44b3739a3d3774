// T_Transformation.h - the transformation part (TRANSFORMATION blocks): CPartTransformation and its property set CPropertySet_Transformation.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Transformation : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_ENABLE,
        ROW_DOF,
        ROW_SERVO,
        ROW_TRANSLATE_P0,
        ROW_TRANSLATE_P1,
        ROW_ROTATION_P0,
        ROW_ROTATION_P1,
        ROW_ROTATION_ANGLE_0,
        ROW_ROTATION_ANGLE_1,
        ROWS  // 10
    };

    CPropertySet_Transformation();
    static const TPartPropertyRow* Table();
};

class CPartTransformation : public CPart
{
public:
    CPartTransformation();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Transformation m_Set;
};
