// PropBladeElements.h - blade-element propeller forces, blade ground effect and the wake of a
// propeller or rotor disc.
//
// CPropBladeElements describes one propeller: its blades are cut into ten sections from the hub
// cut-out at 0.2 R to the tip; every section sees the rotational speed, the axial inflow and an
// in-plane flow, reads its airfoil at its angle of attack and Reynolds number and gives a thrust
// and a torque. The air the blades accelerate through their own disc (the induced inflow) is kept
// per section by blade-element momentum theory: StepInducedInflow moves it toward the value the
// last sum's section thrusts call for. CalcDiscInducedFlow gives the wind a disc blows onto a point, which propellers
// and rotors report to the other parts as their wake.
//
// Units: metres, m/s, rad/s, radians, newtons; diameter and pitch are inches only at
// PropBladeSetup, as the model file gives them. Nothing here allocates after setup.
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"

class CAirfoil;

enum { PROP_BLADE_SECTIONS = 10 };

class CPropBladeElements
{
public:
    CPropBladeElements();

    // Fills the description; returns whether it is valid (the airfoil could be loaded through
    // g_pAirfoilBank). Blades are clamped to 1..99. pitch_in is the advance per revolution that
    // sets the section angles; a constant pitch angle other than 0 replaces it at every section.
    bool PropBladeSetup(int blades, float bladeMass_kg, float diameter_in, float pitch_in,
                        float constantPitch_deg, float chordToDiameter, const char* airfoilName);
    // The same with an airfoil at hand (null: invalid).
    bool PropBladeSetupAirfoil(int blades, float bladeMass_kg, float diameter_in, float pitch_in,
                               float constantPitch_deg, float chordToDiameter, const CAirfoil* pAirfoil);

    // Thrust (N, along the shaft axis) and torque (N m, resisting the rotation) of all blades.
    // axial_mps: the flow through the disc from the front; inPlane_mps: the flow along the
    // blade's motion; pitchOffset_rad: the variable-pitch angle; height_m, geMagnitude and
    // geHeight_m: ground effect (a height or magnitude of 0 switches it off); disturbance 0..1.
    // The ten section angles of attack (rad) and thrusts (N, one blade) go to pAoA / pSectionThrust
    // when given. An invalid description or |w| <= 1 rad/s gives 0 and leaves the arrays alone.
    void PropBladeElementSum(float axial_mps, float inPlane_mps, float w_radps, float pitchOffset_rad,
                             float height_m, float geMagnitude, float geHeight_m, float disturbance,
                             float* pThrust_N, float* pTorque_Nm, float* pAoA, float* pSectionThrust);
    // Moves each section's induced inflow half-way toward the momentum balance of its annulus with
    // the thrust, flow and ground height of the last sum (blade-element momentum theory with
    // Prandtl's tip loss and, near the ground, Cheeseman and Bennett's reduction); the sums that
    // follow add it to the axial flow. Called once per sub-step after the sum: thrust and inflow
    // depend on each other, and the half step keeps the pair from ringing. A stopped or invalid
    // propeller lets its inflow die away the same way.
    void StepInducedInflow();
    void ResetInducedInflow();
    // Induced inflow of section i (m/s, along the thrust: positive when the blades draw the air
    // through from the front).
    float GetInducedInflow(int i) const { return m_afInflow[i]; }
    // The induced power of the last sum (W): the annuli's thrusts times their inflow.
    float GetInducedPower() const;

    // One section of one blade at radius r_m, length len_m and chord chord_m. pAoA / pReynolds
    // may be null.
    void PropBladeSection(float r_m, float len_m, float chord_m, float w_radps, float axial_mps,
                          float inPlane_mps, float pitchOffset_rad, float height_m, float geMagnitude,
                          float geHeight_m, float disturbance, float* pThrust_N, float* pTorque_Nm,
                          float* pAoA, float* pReynolds) const;
    // "[%i] Re = %10.0f\n" for the ten sections.
    void PropBladePrintReynolds(CStr& out) const;

    // Radius (m) and length (m) of section i (0..9).
    float SectionRadius(int i) const;
    float SectionLength() const;

    bool IsValid() const { return m_bValid; }
    int GetBlades() const { return m_nBlades; }
    float GetDiameter() const { return m_fDiameter; }
    float GetRadius() const { return m_fRadius; }
    float GetDiscArea() const { return m_fDiscArea; }
    float GetChord() const { return m_fChord; }
    float GetPitch() const { return m_fPitch; }
    // All blades as rods turning about one end: mass x r^2 / 3.
    double GetBladeInertia() const { return m_dBladeInertia; }
    float GetReynolds(int i) const { return m_afReynolds[i]; }

private:
    // The section's blade angle at radius r_m: the constant pitch angle, else the pitch's helix.
    float SectionPitchAngle(float r_m) const;
    // The air a section meets: its angle of attack (rad), the square of its speed (m^2/s^2), its
    // Reynolds number and the cosine and sine of the inflow angle; then the airfoil's lift and
    // drag coefficients there.
    struct TSectionFlow
    {
        float alpha, v2, reynolds, cosGamma, sinGamma;
        float cl, cd;
    };
    TSectionFlow SectionFlow(float r_m, float pitchAngle_rad, float chord_m, float w_radps, float axial_mps,
                             float inPlane_mps, float pitchOffset_rad) const;
    // Fills the flow's coefficients from the airfoil (which must be there).
    void SectionCoefficients(TSectionFlow* pFlow, float kAngle, float disturbance) const;
    // The thrust and torque of a section from its flow and coefficients.
    void SectionLoads(const TSectionFlow& flow, float r_m, float len_m, float chord_m, float kDrag,
                      float* pThrust_N, float* pTorque_Nm) const;
    // PropBladeSection with the blade angle and the ground-effect factors (angle, drag) at hand.
    void SectionForces(float r_m, float pitchAngle_rad, float len_m, float chord_m, float w_radps, float axial_mps,
                       float inPlane_mps, float pitchOffset_rad, float kAngle, float kDrag, float disturbance,
                       float* pThrust_N, float* pTorque_Nm, float* pAoA, float* pReynolds) const;

    bool m_bValid;
    int m_nBlades;
    float m_fDiameter_in;
    float m_fDiameter;          // m
    float m_fRadius;            // m
    float m_fPitch;             // m per revolution
    float m_fConstantPitch;     // rad, 0 = use the pitch
    float m_fChord;             // m
    float m_fBladeMass;         // kg, all blades
    double m_dBladeInertia;     // kg m^2
    float m_fDiscArea;          // m^2
    float m_afReynolds[PROP_BLADE_SECTIONS];
    float m_afSectionPitchAngle[PROP_BLADE_SECTIONS];  // rad, SectionPitchAngle of each section
    float m_afInflow[PROP_BLADE_SECTIONS];        // induced, m/s
    float m_afSectionThrust[PROP_BLADE_SECTIONS]; // last sum, one blade, N
    // What the last sum saw, for the inflow step: shaft speed, axial and in-plane flow, the
    // ground height's factor on the inflow.
    float m_fLastW = 0.0f;
    float m_fLastAxial = 0.0f;
    float m_fLastInPlane = 0.0f;
    float m_fInflowGroundFactor = 1.0f;
    const CAirfoil* m_pAirfoil; // shared (g_pAirfoilBank), not owned
};

// Ground effect on a blade section at height_m: *pAngleFactor divides the angle of attack (down to
// 0.6, a larger effective angle near the ground), *pDragFactor scales the profile drag (down to
// 0.5). Both 1 for magnitude 0 or above the effect height.
void CalcBladeGroundEffect(float* pAngleFactor, float* pDragFactor, float height_m, float magnitude,
                           float effectHeight_m);

// The wind a disc blows onto a point: point, centre and unit axis in the model's body frame,
// outDirWorld the disc axis in the world frame (so the result is a world wind). inducedSpeed_mps
// at the disc, discArea_m2, wakeLengthFactor and refSpeed_mps set the wake's length (factor x
// speed / reference speed; a quarter of it on the side the flow comes from). False (and *pOut
// untouched) when the point is outside the wake or the speed is 0.
bool CalcDiscInducedFlow(TVec3* pOut, const TVec3& point, const TVec3& centre, const TVec3& axis,
                         const TVec3& outDirWorld, float inducedSpeed_mps, float discArea_m2,
                         float wakeLengthFactor, float refSpeed_mps);
