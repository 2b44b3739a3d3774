// T_Wing3.h - the wing (WING3 blocks): CPartWing3 and its property set CPropertySet_Wing.
//
// A wing is any flat lifting surface: main wing, tailplane, fin. Its panel is cut into 1..4
// spanwise segments (mirrored when symmetrical); in every integration sub-step each segment
// finds its relative wind (its own motion, the wind induced by propellers and rotors, the
// scenario's wind), gets lift and drag from its airfoil and hands them to the rigid body as
// two named forces. Segment geometry and the per-segment force call live in
// dynamics/AirfoilWing.h; this part supplies servos, winds, the height and the forces.
#pragma once

#include "dynamics/AirfoilWing.h"
#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CAirfoil;
class CPartServo;
class CDOFTransformPair;

class CPropertySet_Wing : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_DENSITY_KG_PER_SQ_METER,
        ROW_DENSITY_KG_PER_SQ_METER_V502,
        ROW_AIRFOIL,
        ROW_SYMMETRICAL,
        ROW_GROUND_EFFECT,
        ROW_INDUCED_WIND,
        ROW_HALF_SPAN,
        ROW_ROOT_CHORD,
        ROW_TIP_CHORD,
        ROW_EFFICIENCY,
        ROW_INCIDENCE,
        ROW_SWEEP_ANGLE,
        ROW_DIHEDRAL,
        ROW_ROLL_ANGLE,
        ROW_YAW,
        ROW_NUMBER_OF_SEGMENTS,
        ROW_SEG0_LABEL,
        ROW_SEG0_CONTROL_CHORD_FRACTION,
        ROW_SEG0_MAX_DEFLECTION_ANGLE,
        ROW_ALL_MOVING_WING,
        ROW_SEG0_INCIDENCE_INC,
        ROW_SEG0_SERVO,
        ROW_SEG0_SERVO_SYMMETRICAL,
        ROW_SEG0_SERVO_REV,
        ROW_SEG0_SERVO_REV_SYMMETRICAL,
        ROW_SEG0_DOF,
        ROW_SEG0_DOF_SYMMETRICAL,
        ROW_SEG1_LABEL,
        ROW_SEG1_CONTROL_CHORD_FRACTION,
        ROW_SEG1_MAX_DEFLECTION_ANGLE,
        ROW_SEG1_INCIDENCE_INC,
        ROW_SEG1_SERVO,
        ROW_SEG1_SERVO_SYMMETRICAL,
        ROW_SEG1_SERVO_REV,
        ROW_SEG1_SERVO_REV_SYMMETRICAL,
        ROW_SEG1_DOF,
        ROW_SEG1_DOF_SYMMETRICAL,
        ROW_SEG2_LABEL,
        ROW_SEG2_CONTROL_CHORD_FRACTION,
        ROW_SEG2_MAX_DEFLECTION_ANGLE,
        ROW_SEG2_INCIDENCE_INC,
        ROW_SEG2_SERVO,
        ROW_SEG2_SERVO_SYMMETRICAL,
        ROW_SEG2_SERVO_REV,
        ROW_SEG2_SERVO_REV_SYMMETRICAL,
        ROW_SEG2_DOF,
        ROW_SEG2_DOF_SYMMETRICAL,
        ROW_SEG3_LABEL,
        ROW_SEG3_CONTROL_CHORD_FRACTION,
        ROW_SEG3_MAX_DEFLECTION_ANGLE,
        ROW_SEG3_INCIDENCE_INC,
        ROW_SEG3_SERVO,
        ROW_SEG3_SERVO_SYMMETRICAL,
        ROW_SEG3_SERVO_REV,
        ROW_SEG3_SERVO_REV_SYMMETRICAL,
        ROW_SEG3_DOF,
        ROW_SEG3_DOF_SYMMETRICAL,
        ROWS  // 59
    };

    CPropertySet_Wing();
    static const TPartPropertyRow* Table();
    // NUMBER_OF_SEGMENTS is kept to 1..4.
    void PropertiesToMembers() override;
};

// What a runtime segment is driven by (set when the properties are applied).
struct TWingSegmentLink
{
    CPartServo* pServo = nullptr;  // not owned; null: no control deflection
    bool reversed = false;
    CDOFTransformPair* pDOF = nullptr;  // held by the model's joint list; null: not animated
    TVec3 inducedWind;             // m/s applied in the last sub-step
};

class CPartWing3 : public CPartPhysic
{
public:
    CPartWing3();
    ~CPartWing3() override;
    // Span seen from above and planform area (both halves when symmetrical).
    float GetProjectedSpan();
    float GetArea();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    int ApplyProperties() override;
    void CalcForces(float dt) override;
    void Draw3DDebug() override;
    void PrintSummary(CStr& out) override;
    void DebugPrint(CStr& out) override;

    // Rebuilds the segment geometry with deflection_deg added to every incidence (all-moving).
    void SetupSegments(float deflection_deg);
    // Mass boxes of every segment from an area density; mode 1 current files, 0 older ones.
    void ComputeMassFromDensity(float density, int mode);
    // Lift and drag of runtime segment i for the relative wind (world m/s) and servo position.
    void CalcForces_Segment(int i, const CMatrix3& bodyOrientation, const TVec3& relWind, float servoPosition,
                            CForce* pLift, CForce* pDrag, float* pAA, float* pAS);
    // The summed lift and drag of every segment (world N) and their moment about `cg` (body
    // frame m, world N m) for a body turned by `orientation` in the air `relWind` (world m/s),
    // the servos where they stand. The wing's state is left as it was.
    void AirForcesAt(const CMatrix3& orientation, const TVec3& relWind, const TVec3& cg, TVec3* pForce,
                     TVec3* pMoment) const;
    // "AA=...  Cl=...  Cp=...  Re = ...  Fl = ..." averaged over the segments.
    void PrintAverages(CStr& out);

    int GetSegmentCount() const { return m_nSegments; }
    const TWingSegment& GetSegment(int i) const { return m_aSegments[i]; }
    const TWingSegmentLink& GetSegmentLink(int i) const { return m_aLinks[i]; }
    const CAirfoil* GetAirfoil() const { return m_pAirfoil; }
    float GetSpan() const { return m_fSpan; }
    float GetAspectRatio() const { return m_fAspectRatio; }

    CPropertySet_Wing m_Set;

private:
    // The panel of the block, as the segment geometry reads it.
    TWingPanel ReadPanel() const;
    // Servo deflection of a segment in radians (0 for an all-moving panel).
    float SegmentDeflection(int i, float servoPosition) const;

    CAirfoil* m_pAirfoil;  // not owned: the bank keeps it
    TWingSegment m_aSegments[WING_MAX_SEGMENTS];
    TWingSegmentLink m_aLinks[WING_MAX_SEGMENTS];
    int m_nSegments;
    float m_fBias;          // control tuning factor of the last apply
    float m_fMeanChord;
    float m_fSpan;
    float m_fAspectRatio;
    float m_fProjectedSpan;
    float m_fArea;
    float m_fLastAllMovingDeflection;  // deg
};

// The level flight an aeroplane's wings hold, with the servos where they stand: the body pitch
// (degrees) at which their pitching moment about the centre of gravity is zero (the nose
// dropping when it rises) and the speed at which their lift there carries the weight. False
// without wings or without such a pitch between -6 and 14 degrees.
bool FindLevelFlightTrim(CEngineDynamic& model, float* pSpeed, float* pPitchDeg);
