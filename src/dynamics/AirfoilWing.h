// The aerodynamic core of a wing panel: its spanwise segments (geometry, mass boxes) and the
// forces of one segment in one sub-step. The wing part owns the records and supplies what only
// it knows (servo positions, DOF animation, induced and outside wind, height above terrain).
//
// Frames: positions and axes in the model's body frame (x right, y forward, z up); the mirrored
// half of a symmetrical panel lies at negative x. Angles in degrees where they come from the
// WING3 block, radians elsewhere.
#pragma once

#include "core/MathUtil.h"

class CAirfoil;
class CMassProperties;

enum
{
    WING_MAX_GROUPS = 4,    // segment groups of one panel
    WING_MAX_SEGMENTS = 8,  // with the mirrored half
};

// The panel as the WING3 block describes it.
struct TWingPanel
{
    TVec3 position;               // root leading-edge point, body frame m
    float halfSpan = 0.7f;        // m
    float rootChord = 0.15f;      // m
    float tipChord = 0.15f;       // m
    float incidence_deg = 0.0f;
    float sweep_deg = 0.0f;       // of the leading edge
    float dihedral_deg = 0.0f;
    float roll_deg = 0.0f;        // about the chord axis; 90 makes a fin
    float yaw_deg = 0.0f;
    int nSegments = 2;            // per panel, 1..4
    bool symmetrical = true;      // add the mirror image of every segment
    float controlChordFraction[WING_MAX_GROUPS] = {};
    float maxDeflection_deg[WING_MAX_GROUPS] = {};
    float incidenceInc_deg[WING_MAX_GROUPS] = {};
};

// One runtime segment.
struct TWingSegment
{
    float width = 0.0f;   // m along the span
    float chord = 0.0f;   // m
    float area = 0.0f;    // m^2
    float controlChordFraction = 0.0f;  // after the tuning bias
    float maxDeflection_deg = 0.0f;     // after the tuning bias
    float flowAngle = 0.0f;             // rad, fed back from each force call
    TVec3 position;       // leading-edge mid-point, body frame
    TVec3 chordAxisRear;  // unit, toward the trailing edge
    TVec3 normalAxis;     // unit, the lift axis
    TVec3 spanAxis;       // unit
    // Results of the last sub-step.
    float reynolds = 0.0f, aa = 0.0f, as = 0.0f, cp = 0.0f, cpControl = 0.0f, cl = 0.0f, clControl = 0.0f;
    float liftMagnitude = 0.0f;  // N
    float mass = 0.0f;           // kg
};

// The control tuning factor: 1 without model information, else 0.5 + bias / 2 within 0.5 .. 1.5.
float WingTuningBias(bool hasModelInfo, float biasWingControl);

// Fills the segments of the panel (nSegments, doubled when symmetrical; mirror i + n of group i)
// with deflection_deg added to every incidence (an all-moving panel). Returns the count.
int WingSetupSegments(TWingSegment* pSegments, const TWingPanel& panel, float bias, float deflection_deg);

// Adds the segment's mass box to the accumulator (may be null) and returns its mass. mode 1: the
// area density alone (density x area); mode 0, older files: scaled by chord / 0.15 m.
float WingAddSegmentMass(TWingSegment* pSegment, float density, int mode, CMassProperties* pMass);

// Lift and drag of the segment for the relative wind (world m/s: the air's velocity relative to
// the segment, winds included), acting at *pPoint (body frame). The segment's results are stored.
void WingCalcSegmentForces(TWingSegment* pSegment, const CMatrix3& bodyOrientation, const TVec3& relWind,
                           float deflection_rad, const CAirfoil* pAirfoil, float span, float aspectRatio,
                           float efficiency, float height, float groundEffect, TVec3* pLift, TVec3* pDrag,
                           TVec3* pPoint);
