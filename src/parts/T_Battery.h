// T_Battery.h - the battery (BATTERY blocks): CPartBattery and its property set CPropertySet_Battery.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Battery : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS,
        ROW_TYPE,
        ROW_NUM_CELLS,
        ROW_CAPACITY,
        ROW_MAX_DISCHARGE_C,
        ROWS  // 7
    };

    CPropertySet_Battery();
    static const TPartPropertyRow* Table();
};

class CPartBattery : public CPartPhysic
{
public:
    CPartBattery();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    // Nominal cell voltage of the battery's type (V).
    float GetNominalCellVoltage();
    // The voltage the battery delivers now (V): 0 while the power is cut.
    float GetVoltage();
    // Reset restores the power.
    void Reset() override;
    // Written by the model's power cut (the parachute, the lessons).
    void SetPowerCut(bool cut) { m_bPowerCut = cut; }
    bool IsPowerCut() const { return m_bPowerCut; }

    CPropertySet_Battery m_Set;
    bool m_bPowerCut = false;
};
