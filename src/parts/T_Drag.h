// T_Drag.h - the drag part with its parachute switch (DRAG blocks): CPartDrag and its property set CPropertySet_Drag.
//
// The drag part gives the model the drag of everything that is not a wing or a rotor: one
// frontal drag force against the relative wind at a point near the centre of gravity, angular
// damping, and a random torque that grows with the vertical speed (the tumble of a falling
// model). It owns the model's parachute and drives it; the model flies with the parachute of
// its first drag part when that part enables it.
#pragma once

#include "dynamics/Part.h"
#include "parts/T_DragSignals.h"
#include "parts/T_PartPropertySet.h"

class CParachute;

class CPropertySet_Drag : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION_REL_CM,
        ROW_FRONTAL_DRAG_AREA,
        ROW_FRONTAL_DRAG_COEFFICIENT,
        ROW_ANGULAR_DAMPING_LIN,
        ROW_ANGULAR_DAMPING_SQ,
        ROW_TORQUE_RANDOM_FACTOR_AT_VEL_Z,
        ROW_PARACHUTE_LABEL,
        ROW_PARACHUTE_ENABLED,
        ROWS  // 9
    };

    CPropertySet_Drag();
    static const TPartPropertyRow* Table();
};

class CPartDrag : public CPartPhysic
{
public:
    // Indexes of the part's forces and torque (the order of its part-type record).
    enum { FORCE_FRONTAL_DRAG = 0, FORCE_PARACHUTE = 1, TORQUE_DRAG = 0 };

    CPartDrag();
    ~CPartDrag() override;
    CPropertySet* GetPropertySet() override { return &m_Set; }

    void Run() override;
    void PostRun() override;
    void OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew) override;
    void Reset() override;
    int ApplyProperties() override;
    void Draw3DSelected() override;
    void DebugPrint(CStr& out) override;
    void CalcForces(float dt) override;

    // The frame step with an explicit frame time (Run passes the scaled frame time).
    void RunFrame(float dt);
    CParachute* GetParachute() const { return m_pParachute; }

    CPropertySet_Drag m_Set;
    CRandomRampSignal m_RandomX;
    CRandomRampSignal m_RandomY;
    TVec3 m_RandomTorque;     // world N m
    CParachute* m_pParachute; // owned, never null
};
