// Wing panel segments and their forces; see AirfoilWing.h.
#include "dynamics/AirfoilWing.h"

#include <cmath>

#include "dynamics/AirfoilForces.h"
#include "dynamics/RigidBody.h"

namespace
{
// Panel rotation: heading (yaw), pitch (incidence), bank (roll and dihedral), body convention.
void SegmentAxes(TWingSegment* pSeg, float yaw_deg, float incidence_deg, float bank_deg, CMatrix3* pM)
{
    pM->SetEuler(0, yaw_deg * DEG_TO_RAD, incidence_deg * DEG_TO_RAD, bank_deg * DEG_TO_RAD);
    pSeg->spanAxis = pM->GetColumn(0);
    // Column 1 of the rotation points forward along the chord, so it is negated to give the axis
    // toward the trailing edge.
    pSeg->chordAxisRear = -pM->GetColumn(1);
    pSeg->normalAxis = pM->GetColumn(2);
}
}  // namespace

float WingTuningBias(bool hasModelInfo, float biasWingControl)
{
    if (!hasModelInfo)
        return 1.0f;
    // A bias of 0 gives 0.5, 1 gives 1.0 and 2 gives 1.5; the clamp holds anything beyond those
    // ends.
    float k = 0.5f + biasWingControl / 2.0f;
    ClampInPlace(&k, 0.5f, 1.5f);
    return k;
}

int WingSetupSegments(TWingSegment* pSegments, const TWingPanel& panel, float bias, float deflection_deg)
{
    // The count is held to 1..4 because i also indexes the panel's per-group arrays, which have
    // WING_MAX_GROUPS entries.
    int n = panel.nSegments < 1 ? 1 : (panel.nSegments > WING_MAX_GROUPS ? WING_MAX_GROUPS : panel.nSegments);
    const float h = panel.halfSpan;
    const float sweepBack = std::tan(panel.sweep_deg * DEG_TO_RAD) * h;
    const float bank = panel.roll_deg + panel.dihedral_deg;
    for (int i = 0; i < n; i++)
    {
        TWingSegment& s = pSegments[i];
        const float f = float(2 * i + 1) * 0.5f / float(n);  // mid-span of the segment
        s.width = h / float(n);
        // The chord tapers linearly, so its mid-span value times the width is the strip's exact
        // area. With two segments f is 0.25 and 0.75; a root of 0.2 m and a tip of 0.1 m give
        // chords of 0.175 and 0.125 m.
        s.chord = panel.rootChord + (panel.tipChord - panel.rootChord) * f;
        s.area = s.chord * s.width;
        s.controlChordFraction = panel.controlChordFraction[i] * bias;
        ClampInPlace(&s.controlChordFraction, 0.0f, 0.5f);
        s.maxDeflection_deg = panel.maxDeflection_deg[i] * bias;
        ClampInPlace(&s.maxDeflection_deg, 0.0f, 45.0f);
        const float incidence = deflection_deg + panel.incidence_deg + panel.incidenceInc_deg[i];
        CMatrix3 m;
        SegmentAxes(&s, panel.yaw_deg, incidence, bank, &m);
        s.position = panel.position + m.Transform(TVec3{f * h, -f * sweepBack, 0.0f});
        if (panel.symmetrical)
        {
            TWingSegment& mirror = pSegments[n + i];
            // The copy must follow the last write to s: the mirror keeps its sizes and control
            // limits, and only the axes and position are replaced below.
            mirror = s;
            CMatrix3 mm;
            SegmentAxes(&mirror, panel.yaw_deg, incidence, -bank, &mm);
            const TVec3 root = {-panel.position.x, panel.position.y, panel.position.z};
            // Subtracting the offset sends the segment toward negative x while sweep still moves
            // it aft, as the mirror's span axis keeps pointing the same way as the original's
            // rather than outward.
            mirror.position = root - mm.Transform(TVec3{f * h, f * sweepBack, 0.0f});
        }
    }
    return panel.symmetrical ? 2 * n : n;
}

float WingAddSegmentMass(TWingSegment* pSegment, float density, int mode, CMassProperties* pMass)
{
    pSegment->mass = 0.0f;
    if (density <= 0.0f || pSegment->chord == 0.0f)
        return 0.0f;
    const float chord = pSegment->chord;
    // Mode 1 spreads the area density through a plate of 10 % thickness; the older mode assumed
    // a 3 cm reference thickness, so its mass grows with the chord.
    const float halfThickness = mode == 1 ? chord / 20.0f : chord / 10.0f;
    // Mode 1 cancels the thickness, leaving density x area. Otherwise the plate is chord / 5
    // thick, so a 0.3 m chord gives 0.06 / 0.03 = 2 times that mass.
    const float volumeDensity = mode == 1 ? density / (2.0f * halfThickness) : density / 0.03f;
    // The frame's first axis points to the trailing edge: the plate runs from the leading edge
    // back over the chord (a box toward -chord would hang the wing's mass ahead of it).
    const TVec3 a = {0.0f, -halfThickness, -pSegment->width / 2.0f};
    const TVec3 b = {chord, halfThickness, pSegment->width / 2.0f};
    pSegment->mass = volumeDensity * chord * 2.0f * halfThickness * pSegment->width;
    if (pMass)
    {
        TBodyFrame frame;
        frame.Reset();
        frame.m_Position = pSegment->position;
        frame.m_Orientation.SetColumn(0, pSegment->chordAxisRear);
        frame.m_Orientation.SetColumn(1, pSegment->normalAxis);
        frame.m_Orientation.SetColumn(2, pSegment->spanAxis);
        frame.MarkOrientationChanged();
        const TColorRGBA8 colour = {160, 160, 255, 255};
        pMass->AddBoxMass(volumeDensity, a, b, frame, &colour);
    }
    return pSegment->mass;
}

void WingCalcSegmentForces(TWingSegment* pSegment, const CMatrix3& bodyOrientation, const TVec3& relWind,
                           float deflection_rad, const CAirfoil* pAirfoil, float span, float aspectRatio,
                           float efficiency, float height, float groundEffect, TVec3* pLift, TVec3* pDrag,
                           TVec3* pPoint)
{
    TWingSegment& s = *pSegment;
    CMatrix3 orientation;
    orientation.SetColumn(0, bodyOrientation.Transform(s.spanAxis));
    // The force routine expects y toward the leading edge, hence the minus; it inverts this matrix
    // as a rotation.
    orientation.SetColumn(1, bodyOrientation.Transform(-s.chordAxisRear));
    orientation.SetColumn(2, bodyOrientation.Transform(s.normalAxis));
    float nextFlowAngle = 0.0f;
    CalcAirfoilAerodynamicForces(pLift, pDrag, &s.cl, &s.clControl, &s.cp, &s.cpControl, &s.aa, &s.as,
                                 &nextFlowAngle, &s.reynolds, s.area, s.chord, span, aspectRatio, efficiency,
                                 deflection_rad, s.controlChordFraction, pAirfoil, relWind, height, groundEffect,
                                 s.flowAngle, orientation);
    // The routine always returns 0 here, so a nonzero flow angle acts for one call only.
    s.flowAngle = nextFlowAngle;
    s.liftMagnitude = Vec3Length(*pLift);
    *pPoint = s.position + s.chordAxisRear * (s.chord * (s.cp + s.cpControl));
}
