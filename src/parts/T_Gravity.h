// T_Gravity.h - the gravity part (GRAVITY blocks): CPartGravity and its property set CPropertySet_Gravity.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Gravity : public CPropertySet_Part
{
public:
    enum
    {
        ROW_LABEL_GRAVITY = 0,
        ROW_LOAD_FACTOR_MAX_POS,
        ROW_LOAD_FACTOR_MAX_NEG,
        ROWS  // 3
    };

    CPropertySet_Gravity();
    static const TPartPropertyRow* Table();
};

// The model's weight at its centre of gravity, and the load-factor watch that reports an
// overload to the model as damage.
class CPartGravity : public CPartPhysic
{
public:
    CPartGravity();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    void Run() override;
    int ApplyProperties() override;
    void DebugPrint(CStr& out) override;
    void CalcForces(float dt) override;

    float m_fLoadFactor;      // g
    float m_fLoadFactorNorm;  // signed: +-1 at the limits
    bool m_bOverloadArmed;

    CPropertySet_Gravity m_Set;
};
