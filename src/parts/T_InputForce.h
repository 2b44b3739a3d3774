// T_InputForce.h - the input force (INPUT_FORCE blocks): CPartInputForce and its property set CPropertySet_InputForce.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_InputForce : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_CHANNEL,
        ROW_MAX_FORCE,
        ROW_REF_WORLD,
        ROW_POSITION,
        ROW_HEADING,
        ROW_PITCH,
        ROWS  // 7
    };

    CPropertySet_InputForce();
    static const TPartPropertyRow* Table();
};

// A force of fixed direction whose size follows a named signal of the model.
class CPartInputForce : public CPartPhysic
{
public:
    CPartInputForce();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    int ApplyProperties() override;
    void CalcForces(float dt) override;

    TVec3 m_Direction;   // unit, body frame (world frame with REF_WORLD)
    int m_nSignalIndex;  // cache of the signal lookup

    CPropertySet_InputForce m_Set;
};
