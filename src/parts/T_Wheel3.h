// T_Wheel3.h - the wheel (WHEEL3 blocks): CPartWheel3 and its property set CPropertySet_Wheel3.
//
// A wheel with a suspension, rolling resistance, sideways and forward grip, optional steering
// from a servo, optional brakes from the radio's brake channel, up to two retract joints and a
// strut. Each sub-step it queues a ground query under its lowest point (PreForces), and after
// the part set's batch compares the ground with that point and applies a normal force and a
// friction force at the contact point; in water it applies the water drag instead. A wheel has
// no mass.
//
// Frames: body x right, y forward, z up; the wheel frame is the body frame turned by the
// steering angle about body z (x the axle, y the rolling direction).
#pragma once

#include "core/TableData.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"
#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_WheelStrut.h"

class CPartServo;
class CDOFTransformPair;

class CPropertySet_Wheel3 : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_DOF_WHEEL,
        ROW_FWD_DYNAMIC_FRICTION,
        ROW_FWD_STATIC_FRICTION,
        ROW_SUSPENSION_SPRINGINESS,
        ROW_SUSPENSION_DAMPING_SQ,
        ROW_SUSPENSION_DAMPING_LIN,
        ROW_AXIAL_DYNAMIC_FRICTION,
        ROW_AXIAL_STATIC_FRICTION,
        ROW_AXIAL_SPRINGINESS,
        ROW_AXIAL_DAMPING_SQ,
        ROW_AXIAL_DAMPING_LIN,
        ROW_DRAG_LIN,
        ROW_RADIUS,
        ROW_MAX_STEERING_ANGLE,
        ROW_SERVO_STEERING,
        ROW_DOF_STEERING,
        ROW_FRACTURE_FORCE,
        ROW_HAS_BRAKES,
        ROW_RETRACT_1_DOF,
        ROW_RETRACT_1_END_DEG,
        ROW_RETRACT_2_DOF,
        ROW_RETRACT_2_BEGIN_AT_RETRACT1_POS_DEG,
        ROW_RETRACT_2_END_DEG,
        ROW_STRUT_DOF,
        ROW_STRUT_LENGTH,
        ROW_STRUT_ANGLE_DEG,
        ROW_STRUT_TRANSLATE,
        ROWS  // 29
    };

    CPropertySet_Wheel3();
    static const TPartPropertyRow* Table();
};

class CPartWheel3 : public CPartPhysic
{
public:
    enum { FORCE_FRICTION = 0, FORCE_NORMAL = 1 };

    CPartWheel3();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    int ApplyProperties() override;
    void Run() override;
    void PostRun() override;
    void Reset() override;
    void PreForces(float dt) override;
    void CalcForces(float dt) override;
    void Draw3DDebug() override;
    void Draw3DSelected() override;
    void DebugPrint(CStr& out) override;

    // True while the normal force's z is not 0.
    bool IsInContact() const;
    void SetRetracted(bool retracted, bool immediate) { SetRetractTarget(retracted ? 1.0f : 0.0f, immediate); }
    // fraction 0 extended .. 1 retracted.
    void SetRetractTarget(float fraction, bool immediate);
    // Retract motion finished with the gear up.
    bool IsFullyRetracted() const { return m_fRetractMotion == 0.0f && m_fRetractTarget >= 1.0f; }
    bool HasRetract() const;
    // The model's joint of that name (null for an empty name or none).
    CDOFTransformPair* FindJoint(const char* name) const;
    void CalcContact(float dt);
    void AnimateRetract(float frameTime);

    CPropertySet_Wheel3 m_Set;

    CPartServo* m_pSteeringServo;      // not owned
    float m_fSteeringAngle;            // rad
    float m_fSteeringBuiltFor;         // the angle of m_SteeringRotation
    CMatrix3 m_SteeringRotation;
    CMatrix3 m_WheelOrientation;       // world, with its inverse
    CMatrix3 m_WheelOrientationInv;
    CDOFTransformPair* m_pSteeringNode;
    CDOFTransformPair* m_pWheelNode;
    CDOFTransformPair* m_pRetractNode1;
    CDOFTransformPair* m_pRetractNode2;
    float m_fRollAngle;                // rad
    float m_fRollIncrement;            // rad
    TVec3 m_ProbePoint;                // world
    TVec3 m_ContactPoint;              // world
    TVec3 m_ContactPointBody;
    float m_fTerrainHeight;
    TVec3 m_TerrainNormal;
    TColQuery m_GroundQuery;
    bool m_bQueryQueued;
    float m_fSpringElongation;         // m: how far the ground pushes into the wheel
    float m_fSuspensionForce;          // N
    float m_fAxialElongation;          // m
    float m_fAxialForce;               // N
    float m_fForwardElongation;        // m
    float m_fForwardForce;             // N
    TVec3 m_WheelVelocity;             // wheel frame m/s
    TVec3 m_DragForce;                 // N
    bool m_bSkidding;
    bool m_bNoContact;
    bool m_bInWater;
    bool m_bOverloaded;                // the last sub-step exceeded FRACTURE_FORCE
    int m_nSurface = COL_SURFACE_PREPARED;   // what the wheel rolls on (COL_SURFACE_...)
    int32_t m_nFractureReports;        // overloads reported to the model
    float m_fRetractTarget;            // 0 extended .. 1 retracted
    float m_fRetractPosition;
    float m_fRetractMotion;            // -1 extending, 0 still, +1 retracting
    float m_fRetractTime;              // s
    CValueTracker m_Brake;             // 0..1
    TWheelStrut m_Strut;

private:
    TVec3 GetHub() const;
};
