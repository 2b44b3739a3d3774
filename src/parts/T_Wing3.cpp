// T_Wing3.cpp - the WING3 block's rows and the wing's segments, mass, forces and debug texts.
#include "parts/T_Wing3.h"

#include <cfloat>
#include <cmath>

#include "core/TimeStatistic.h"
#include "dynamics/Airfoil.h"
#include "dynamics/AirfoilForces.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Servo.h"
#include "scenario/Wind.h"

namespace
{
// Turns a WING3 block into working lifting surfaces. The table's rows stand in the order of the
// ROW_ constants, which index them everywhere. ApplyProperties reads the values, builds the
// segments, their mass and their servo and joint links, and must run before forces are asked for.
// CalcForces then finds each segment's relative wind and fills its lift and drag, leaving angles
// and coefficients in the segment for the debug texts. Segments and links share one index, the
// mirrored half following the first. The trim search evaluates the same segments at trial pitches
// without changing them.
const TPartPropertyRow s_Rows[CPropertySet_Wing::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DENSITY_KG_PER_SQ_METER", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DENSITY_KG_PER_SQ_METER_V502", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_LIST, "AIRFOIL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "NACA0012A", nullptr, PLS_AIRFOILS, nullptr},
    {{true, PT_BOOL, "SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT", 0.1f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "INDUCED_WIND", 0.1f, 0.0f, 2.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HALF_SPAN", 0.01f, 0.001f, 100.0f, 0, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROOT_CHORD", 0.01f, 0.001f, 100.0f, 0, nullptr, -1}, "0.15", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TIP_CHORD", 0.01f, 0.001f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.15", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "EFFICIENCY", 0.05f, 0.5f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "INCIDENCE", 0.1f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SWEEP_ANGLE", 1.0f, 0.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DIHEDRAL", 0.1f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_ANGLE", 10.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "YAW", 10.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "NUMBER_OF_SEGMENTS", 1.0f, 1.0f, 4.0f, PF_SPACE_AFTER, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "SEG0_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ALL_MOVING_WING", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG0_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG0_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG0_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG0_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG0_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG0_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG1_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG1_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG1_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG1_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG1_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG1_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG1_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG2_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG2_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG2_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG2_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG2_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG2_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG2_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG3_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG3_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG3_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG3_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG3_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG3_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG3_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Wing::Table()
{
    return s_Rows;
}

// The table is declared with ROWS entries, so a new row needs its ROW_ constant at the same place
// in the enum. Surplus entries fail to compile, while a forgotten one leaves a zero-filled row at
// the end and shifts the rows after the gap.
CPropertySet_Wing::CPropertySet_Wing()
{
    Build("WING3", s_Rows, ROWS);
}

// The clamp comes after the base call so that nothing done there can replace the limited count: 0
// becomes 1 and 9 becomes 4. The segment groups in the table end at SEG3, so a larger count would
// have no rows to read.
void CPropertySet_Wing::PropertiesToMembers()
{
    CPropertySet_Part::PropertiesToMembers();
    int n = m_pMembers[ROW_NUMBER_OF_SEGMENTS].intValue;
    m_pMembers[ROW_NUMBER_OF_SEGMENTS].intValue = n < 1 ? 1 : (n > 4 ? 4 : n);
}

// A new wing has no segments, so the loops over m_nSegments do nothing until ApplyProperties has
// run. The tuning factor starts at a neutral 1.
CPartWing3::CPartWing3()
    : m_pAirfoil(nullptr), m_nSegments(0), m_fBias(1.0f), m_fMeanChord(0.0f), m_fSpan(0.0f),
      m_fAspectRatio(0.0f), m_fProjectedSpan(0.0f), m_fArea(0.0f), m_fLastAllMovingDeflection(0.0f)
{
    m_nType = PART_WING3;
    m_nRole = 0;
    m_nEditorChecks = 7;
}

CPartWing3::~CPartWing3() = default;

namespace
{
typedef CPropertySet_Wing W;

// Rows of segment group k: the groups are laid out alike, group 0 has ALL_MOVING_WING extra.
int GroupRow(int k, int row0)
{
    // The distance between two neighbouring labels is the size of a group without ALL_MOVING_WING,
    // 10 rows here. Groups 1 to 3 must therefore keep the same rows in the same order.
    const int groupRows = W::ROW_SEG2_LABEL - W::ROW_SEG1_LABEL;
    if (k == 0)
        return row0;
    // Group 0's rows after ALL_MOVING_WING sit one further down than in the other groups.
    const int offset = row0 > W::ROW_ALL_MOVING_WING ? row0 - W::ROW_SEG0_LABEL - 1 : row0 - W::ROW_SEG0_LABEL;
    // For k = 2 and SEG0_INCIDENCE_INC (row 22), the offset is 22 - 18 - 1 = 3 and the result 29 +
    // 10 + 3 = 42, which is SEG2_INCIDENCE_INC. ROW_ALL_MOVING_WING itself must not be passed with
    // k above 0, as it has no counterpart and would land on that same row.
    return W::ROW_SEG1_LABEL + (k - 1) * groupRows + offset;
}

}  // namespace

// Works from the properties alone, so it needs no segments. The panel's length is shortened by the
// cosine of roll plus dihedral, and twice the sideways offset of the root is added. With x = 0.1,
// a half span of 0.7, both halves and no tilt, that gives 0.2 + 1.4 = 1.6 m.
float CPartWing3::GetProjectedSpan()
{
    float halves = m_Set.GetBool(W::ROW_SYMMETRICAL) ? 2.0f : 1.0f;
    float c = std::cos((m_Set.GetFloat(W::ROW_ROLL_ANGLE) + m_Set.GetFloat(W::ROW_DIHEDRAL)) * DEG_TO_RAD);
    // Roll 90 plus dihedral 45 gives a negative cosine; the clamp makes such a panel add nothing
    // instead of reducing the span.
    ClampInPlace(&c, 0.0f, 1.0f);
    return 2.0f * std::fabs(m_Set.GetVec3(W::ROW_POSITION)[0]) + halves * m_Set.GetFloat(W::ROW_HALF_SPAN) * c;
}

float CPartWing3::GetArea()
{
    float halves = m_Set.GetBool(W::ROW_SYMMETRICAL) ? 2.0f : 1.0f;
    return halves * m_Set.GetFloat(W::ROW_HALF_SPAN) * 0.5f *
           (m_Set.GetFloat(W::ROW_ROOT_CHORD) + m_Set.GetFloat(W::ROW_TIP_CHORD));
}

// Gathers the block's values into one struct, angles still in degrees. nSegments counts the groups
// of one half; mirroring is passed on separately as a flag.
TWingPanel CPartWing3::ReadPanel() const
{
    TWingPanel p;
    const float* pos = m_Set.GetVec3(W::ROW_POSITION);
    p.position.Set(pos[0], pos[1], pos[2]);
    p.halfSpan = m_Set.GetFloat(W::ROW_HALF_SPAN);
    p.rootChord = m_Set.GetFloat(W::ROW_ROOT_CHORD);
    p.tipChord = m_Set.GetFloat(W::ROW_TIP_CHORD);
    p.incidence_deg = m_Set.GetFloat(W::ROW_INCIDENCE);
    p.sweep_deg = m_Set.GetFloat(W::ROW_SWEEP_ANGLE);
    p.dihedral_deg = m_Set.GetFloat(W::ROW_DIHEDRAL);
    p.roll_deg = m_Set.GetFloat(W::ROW_ROLL_ANGLE);
    p.yaw_deg = m_Set.GetFloat(W::ROW_YAW);
    p.nSegments = m_Set.GetInt(W::ROW_NUMBER_OF_SEGMENTS);
    p.symmetrical = m_Set.GetBool(W::ROW_SYMMETRICAL);
    // Every group's rows are copied, including those beyond NUMBER_OF_SEGMENTS, so no entry of the
    // three arrays is left unset.
    for (int k = 0; k < WING_MAX_GROUPS; ++k)
    {
        p.controlChordFraction[k] = m_Set.GetFloat(GroupRow(k, W::ROW_SEG0_CONTROL_CHORD_FRACTION));
        p.maxDeflection_deg[k] = m_Set.GetFloat(GroupRow(k, W::ROW_SEG0_MAX_DEFLECTION_ANGLE));
        p.incidenceInc_deg[k] = m_Set.GetFloat(GroupRow(k, W::ROW_SEG0_INCIDENCE_INC));
    }
    return p;
}

// Uses m_fBias as it stands, so ApplyProperties has to set that first. The returned count replaces
// m_nSegments and governs every later loop over segments, links and forces.
void CPartWing3::SetupSegments(float deflection_deg)
{
    m_nSegments = WingSetupSegments(m_aSegments, ReadPanel(), m_fBias, deflection_deg);
}

// Needs the segments to be built already, since each adds its own share to the mass properties.
// The old mass is dropped before the density is tested, so a density of zero or less leaves the
// wing without mass rather than with the previous one.
void CPartWing3::ComputeMassFromDensity(float density, int mode)
{
    m_pMassProperties->Reset();
    InvalidateMass();
    if (density <= 0.0f)
        return;
    for (int i = 0; i < m_nSegments; ++i)
        WingAddSegmentMass(&m_aSegments[i], density, mode, m_pMassProperties);
}

// Can be run again after an edit, so it resets what the last run left behind. The order matters:
// the tuning factor goes into the segments, and the segments into area and mass.
int CPartWing3::ApplyProperties()
{
    m_bActive = true;
    const float* pos = m_Set.GetVec3(W::ROW_POSITION);
    if (m_pMarker)
        m_pMarker->SetPositionRotation(TVec3{pos[0], pos[1], pos[2]}, CMatrix3(), false);

    // Without an airfoil the wing is made inactive and CalcForces returns at once, but geometry,
    // mass and links are still built below.
    m_pAirfoil = g_pAirfoilBank ? g_pAirfoilBank->GetAirfoilAFL(m_Set.GetText(W::ROW_AIRFOIL)) : nullptr;
    if (!m_pAirfoil)
        m_bActive = false;

    const bool symmetrical = m_Set.GetBool(W::ROW_SYMMETRICAL);
    m_fMeanChord = 0.5f * (m_Set.GetFloat(W::ROW_ROOT_CHORD) + m_Set.GetFloat(W::ROW_TIP_CHORD));
    m_fSpan = m_Set.GetFloat(W::ROW_HALF_SPAN) * (symmetrical ? 2.0f : 1.0f);
    // Span over mean chord: the default panel with both halves gives 1.4 / 0.15, about 9.3. A zero
    // chord yields 0 instead of a division by zero.
    m_fAspectRatio = m_fMeanChord > 0.0f ? m_fSpan / m_fMeanChord : 0.0f;
    m_fProjectedSpan = GetProjectedSpan();

    // The model information may not be cached yet while the file is read: look it up.
    CPartModelInfo* pInfo = nullptr;
    if (m_pOwner && m_pOwner->GetPartSet())
        pInfo = dynamic_cast<CPartModelInfo*>(m_pOwner->GetPartSet()->FindPartOfType(PART_MODEL_INFO, nullptr));
    m_fBias = WingTuningBias(pInfo != nullptr,
                             pInfo ? pInfo->m_Set.GetFloat(CPropertySet_ModelInfo::ROW_BIAS_WING_CONTROL) : 1.0f);

    // Clears all entries, not just those about to be filled, so a smaller segment count leaves no
    // old geometry or results in the unused ones.
    for (TWingSegment& s : m_aSegments)
        s = TWingSegment();
    // Has to agree with the deflection given to SetupSegments on the next line, because CalcForces
    // rebuilds the segments only when the servo's value differs from this one.
    m_fLastAllMovingDeflection = 0.0f;
    SetupSegments(0.0f);
    m_fArea = 0.0f;
    for (int i = 0; i < m_nSegments; ++i)
        m_fArea += m_aSegments[i].area;

    const int groups = m_Set.GetInt(W::ROW_NUMBER_OF_SEGMENTS);
    // Resetting every link first drops servo and joint pointers of groups that the new count no
    // longer covers.
    for (TWingSegmentLink& link : m_aLinks)
        link = TWingSegmentLink();
    for (int k = 0; k < groups && k < WING_MAX_GROUPS; ++k)
    {
        m_aLinks[k].pServo = FindServo(m_pOwner, m_Set.GetText(GroupRow(k, W::ROW_SEG0_SERVO)));
        m_aLinks[k].reversed = m_Set.GetBool(GroupRow(k, W::ROW_SEG0_SERVO_REV));
        m_aLinks[k].pDOF = m_pOwner ? m_pOwner->FindJoint(m_Set.GetText(GroupRow(k, W::ROW_SEG0_DOF))) : nullptr;
        if (symmetrical)
        {
            // The mirrored half follows the first: with 2 groups, segments 0 and 1 use links 0 and
            // 1, and their mirror images links 2 and 3. The mirrored segment has its own servo,
            // direction and joint rows, which lets ailerons move in opposite senses.
            m_aLinks[groups + k].pDOF =
                m_pOwner ? m_pOwner->FindJoint(m_Set.GetText(GroupRow(k, W::ROW_SEG0_DOF_SYMMETRICAL))) : nullptr;
            m_aLinks[groups + k].pServo = FindServo(m_pOwner, m_Set.GetText(GroupRow(k, W::ROW_SEG0_SERVO_SYMMETRICAL)));
            m_aLinks[groups + k].reversed = m_Set.GetBool(GroupRow(k, W::ROW_SEG0_SERVO_REV_SYMMETRICAL));
        }
    }

    const float density502 = m_Set.GetFloat(W::ROW_DENSITY_KG_PER_SQ_METER_V502);
    const float density = m_Set.GetFloat(W::ROW_DENSITY_KG_PER_SQ_METER);
    // The V502 density wins whenever it is set and selects mass mode 1; the other density is used
    // only when V502 is zero. With both at zero the mass is cleared, so an earlier apply leaves
    // nothing behind.
    if (density502 != 0.0f)
        ComputeMassFromDensity(density502, 1);
    else if (density != 0.0f)
        ComputeMassFromDensity(density, 0);
    else
    {
        m_pMassProperties->Reset();
        InvalidateMass();
    }

    // An inactive wing leaves CalcForces before writing any force, so without this the vectors of
    // the last sub-step would stay in place.
    for (int i = 0; i < WING_MAX_SEGMENTS * 2 && i < m_nForces; ++i)
        m_pForces[i].m_Vector.Set(0.0f, 0.0f, 0.0f);
    return CPartPhysic::ApplyProperties();
}

// Maximum deflection times servo position, turned to radians: 20 degrees at position 0.5 gives 10
// degrees, about 0.175 rad, or -0.175 when reversed. An all-moving panel returns 0 because its
// deflection is already part of the segments' incidence and would otherwise count twice.
float CPartWing3::SegmentDeflection(int i, float servoPosition) const
{
    if (m_Set.GetBool(W::ROW_ALL_MOVING_WING))
        return 0.0f;
    const float d = m_aSegments[i].maxDeflection_deg * DEG_TO_RAD * servoPosition;
    return m_aLinks[i].reversed ? -d : d;
}

void CPartWing3::CalcForces(float dt)
{
    (void)dt;
    CRigidBody* pBody = GetRigidBody();
    // Each segment owns two entries of the force list, lift at 2 * i and drag at 2 * i + 1. If the
    // list is too short for all of them, no segment is calculated.
    if (!m_bActive || !pBody || m_nForces < 2 * m_nSegments)
        return;

    if (m_Set.GetBool(W::ROW_ALL_MOVING_WING))
    {
        // In this mode the first group's servo, direction and maximum deflection drive the whole
        // wing, mirrored half included. The servos of the other links have no effect on the
        // deflection.
        const TWingSegmentLink& link = m_aLinks[0];
        float d = link.pServo ? link.pServo->GetPosition() * m_aSegments[0].maxDeflection_deg : 0.0f;
        if (link.reversed)
            d = -d;
        // An exact comparison is enough: a servo at rest yields the same number each time, so the
        // geometry is rebuilt only in sub-steps where it has moved.
        if (d != m_fLastAllMovingDeflection)
        {
            SetupSegments(d);
            m_fLastAllMovingDeflection = d;
        }
        // The whole panel turns on its joint, and its mirror half with it.
        if (m_aLinks[0].pDOF)
            m_aLinks[0].pDOF->SetRotation(d * DEG_TO_RAD);
        // The number of groups is also the index of the first mirrored segment. m_nSegments
        // exceeds it only when a mirrored half exists, so a single panel turns one joint only.
        const int mirror = m_Set.GetInt(W::ROW_NUMBER_OF_SEGMENTS);
        if (m_nSegments > mirror && mirror < WING_MAX_SEGMENTS * 2 && m_aLinks[mirror].pDOF)
            m_aLinks[mirror].pDOF->SetRotation(d * DEG_TO_RAD);
    }

    const float inducedFactor = m_Set.GetFloat(W::ROW_INDUCED_WIND);
    CPartSet* pSet = m_pOwner ? m_pOwner->GetPartSet() : nullptr;
    for (int i = 0; i < m_nSegments; ++i)
    {
        TWingSegment& seg = m_aSegments[i];
        TWingSegmentLink& link = m_aLinks[i];
        TVec3 velocity, world;
        pBody->GetPointVelocity(&velocity, seg.position);
        pBody->BodyToWorldPoint(&world, seg.position);
        // The air moves against the segment's own motion: flying at 15 m/s along +y in still air
        // gives a relative wind of -15 along y. Induced wind and scenario wind are then added in
        // the same world frame.
        TVec3 w = -velocity;
        {
            CTimeStatAccumScope section("Calc_InducedWind_DueToAllParts_AtBodyPos");
            TVec3 induced;
            // A factor of 0 skips the whole calculation over the parts. The wind is kept in the
            // link after scaling, so DebugPrint shows what was really applied, and it is zeroed in
            // the other branch so that no old value remains.
            if (inducedFactor != 0.0f && pSet && pSet->CalcInducedWindAt(world, &induced))
            {
                link.inducedWind = induced * inducedFactor;
                w += link.inducedWind;
            }
            else
                link.inducedWind.Set(0.0f, 0.0f, 0.0f);
        }
        {
            CTimeStatAccumScope section("GetWindVelAt");
            if (g_pWind)
            {
                TVec3 wind;
                g_pWind->GetWindAt(&wind, world);
                w += wind;
            }
        }
        // A segment without a servo is treated as one with its servo at the centre, so its control
        // surface stays undeflected.
        const float s = link.pServo ? link.pServo->GetPosition() : 0.0f;
        {
            CTimeStatAccumScope section("CalcForces_Segment");
            float aa = 0.0f, as = 0.0f;
            // The two returned angles are not needed here; the segment keeps them for the debug
            // texts.
            CalcForces_Segment(i, pBody->m_Orientation, w, s, &m_pForces[2 * i], &m_pForces[2 * i + 1], &aa, &as);
        }
    }
}

void CPartWing3::CalcForces_Segment(int i, const CMatrix3& bodyOrientation, const TVec3& relWind,
                                    float servoPosition, CForce* pLift, CForce* pDrag, float* pAA, float* pAS)
{
    // Taken by reference on purpose: the force calculation leaves its angles and coefficients in
    // the stored segment, where DebugPrint and PrintAverages read them.
    TWingSegment& seg = m_aSegments[i];
    const float deflection = SegmentDeflection(i, servoPosition);
    // An all-moving panel's joint has already been turned in CalcForces. Its segment deflection is
    // 0 here, so setting the joint again would turn the drawn panel back to neutral.
    if (m_aLinks[i].pDOF && !m_Set.GetBool(W::ROW_ALL_MOVING_WING))
        m_aLinks[i].pDOF->SetRotation(deflection);
    const float groundEffect = m_Set.GetFloat(W::ROW_GROUND_EFFECT);
    float height = 0.0f;
    // The height is worked out only when it matters. With ground effect on, the part must have a
    // rigid body, which CalcForces has checked before calling.
    if (groundEffect != 0.0f && m_pOwner)
    {
        TVec3 world;
        GetRigidBody()->BodyToWorldPoint(&world, seg.position);
        height = world.z - m_pOwner->m_fTerrainHeight;
    }
    TVec3 point;
    WingCalcSegmentForces(&seg, bodyOrientation, relWind, deflection, m_pAirfoil, m_fSpan, m_fAspectRatio,
                          m_Set.GetFloat(W::ROW_EFFICIENCY), height, groundEffect, &pLift->m_Vector,
                          &pDrag->m_Vector, &point);
    // Lift and drag act at one common point, given in the body frame, so both have the same lever
    // arm about the centre of gravity.
    pLift->m_Point = point;
    pDrag->m_Point = point;
    *pAA = seg.aa;
    *pAS = seg.as;
}

// All segments get the same relative wind, without induced wind, scenario wind, ground effect or
// any turning of the body. An all-moving wing is taken with the incidence of its last
// SetupSegments call. Joints are not moved.
void CPartWing3::AirForcesAt(const CMatrix3& orientation, const TVec3& relWind, const TVec3& cg, TVec3* pForce,
                             TVec3* pMoment) const
{
    pForce->Set(0.0f, 0.0f, 0.0f);
    pMoment->Set(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < m_nSegments; ++i)
    {
        // Worked on as a copy, because the force calculation writes its results into the segment
        // it is given and the live wing must keep those of its last sub-step.
        TWingSegment seg = m_aSegments[i];
        const float s = m_aLinks[i].pServo ? m_aLinks[i].pServo->GetPosition() : 0.0f;
        TVec3 lift, drag, point;
        WingCalcSegmentForces(&seg, orientation, relWind, SegmentDeflection(i, s), m_pAirfoil, m_fSpan, m_fAspectRatio,
                              m_Set.GetFloat(W::ROW_EFFICIENCY), 0.0f, 0.0f, &lift, &drag, &point);
        // Force is in world axes while the point and cg are in body axes, so the lever arm is
        // turned by the trial orientation before the cross product.
        const TVec3 f = lift + drag;
        *pForce += f;
        *pMoment += Vec3Cross(orientation.Transform(point - cg), f);
    }
}

namespace
{
const float TRIM_GRAVITY = 9.80665f;

// The wings' vertical force and pitching moment (nose up positive) at body pitch `pitchDeg`,
// flying level along +y at `speed`.
void LevelFlightForces(CEngineDynamic& model, float pitchDeg, float speed, float* pLift, float* pPitchMoment)
{
    CMatrix3 orientation;
    orientation.SetEuler(0, 0.0f, pitchDeg * DEG_TO_RAD, 0.0f);
    TVec3 relWind;
    // Level flight along +y meets the air coming along -y. The pitch is carried by the orientation
    // alone, so the wind stays horizontal at every trial angle.
    relWind.Set(0.0f, -speed, 0.0f);
    const TVec3& cg = model.GetRigidBody()->m_CGOffset;
    *pLift = *pPitchMoment = 0.0f;
    // The search position is kept between calls, so each call continues behind the wing found last
    // and the loop ends when none is left.
    int pos = 0;
    while (CPart* p = model.GetPartSet()->FindPartOfType(PART_WING3, &pos))
    {
        TVec3 force, moment;
        // The moment is taken about the body's x axis as it lies in the world, which is column 0
        // of the orientation. Only wings are summed; other parts' forces do not enter the trim.
        static_cast<CPartWing3*>(p)->AirForcesAt(orientation, relWind, cg, &force, &moment);
        *pLift += force.z;
        *pPitchMoment += Vec3Dot(moment, orientation.GetColumn(0));
    }
}
}  // namespace

// Scans the pitch in quarter degree steps for the place where the moment changes sign,
// interpolates there, then scales the speed so that lift equals weight. The two results are
// written only on success, so the caller's values are untouched when it returns false.
bool FindLevelFlightTrim(CEngineDynamic& model, float* pSpeed, float* pPitchDeg)
{
    if (!model.GetPartSet() || !model.GetRigidBody())
        return false;
    const float weight = model.GetRigidBody()->m_Mass * TRIM_GRAVITY;
    // 15 m/s is only the starting guess; the first pass replaces it with the speed it finds.
    float speed = 15.0f, pitch = 0.0f;
    // Twice: the airfoils' coefficients follow the Reynolds number of the speed found.
    for (int pass = 0; pass < 2; ++pass)
    {
        bool found = false;
        float lastPitch = -6.0f, lastLift = 0.0f, lastMoment = 0.0f;
        LevelFlightForces(model, lastPitch, speed, &lastLift, &lastMoment);
        // Steps of 0.25 are exact in binary floating point, so the scan really reaches 14 degrees
        // without rounding drift.
        for (float a = -5.75f; a <= 14.0f && !found; a += 0.25f)
        {
            float lift, moment;
            LevelFlightForces(model, a, speed, &lift, &moment);
            // Only a change from nose up to nose down counts, since there a rise in pitch is
            // answered by a moment that lowers the nose. A crossing the other way is passed over,
            // and the first match ends the scan.
            if (lastMoment > 0.0f && moment <= 0.0f)
            {
                // Linear interpolation between the two angles; the divisor is positive because
                // lastMoment is above zero and moment is not. With 0.3 at 2.0 degrees and -0.1 at
                // 2.25, t is 0.75 and the pitch 2.1875.
                const float t = lastMoment / (lastMoment - moment);
                pitch = lastPitch + t * (a - lastPitch);
                const float trimLift = lastLift + t * (lift - lastLift);
                // Lift of zero or less cannot carry the weight at any speed, and would break the
                // division and square root below.
                if (trimLift <= 0.0f)
                    return false;
                // Lift grows with the square of the speed: if 15 m/s lifts 5 N and the weight is
                // 20 N, the speed doubles to 30 m/s.
                speed *= std::sqrt(weight / trimLift);
                found = true;
            }
            lastPitch = a;
            lastLift = lift;
            lastMoment = moment;
        }
        if (!found)
            return false;
    }
    *pSpeed = speed;
    *pPitchDeg = pitch;
    return true;
}

void CPartWing3::Draw3DDebug()
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody)
        return;
    const bool allMoving = m_Set.GetBool(W::ROW_ALL_MOVING_WING);
    for (int i = 0; i < m_nSegments; ++i)
    {
        const TWingSegment& seg = m_aSegments[i];
        CMatrix3 m;
        // Two of the three axes are negated, which turns the segment's frame into the one used for
        // drawing without mirroring it.
        m.SetColumn(0, -seg.chordAxisRear);
        m.SetColumn(1, seg.normalAxis);
        m.SetColumn(2, -seg.spanAxis);
        const float s = m_aLinks[i].pServo ? m_aLinks[i].pServo->GetPosition() : 0.0f;
        // An all-moving panel is drawn in one piece, as its deflection is already in the segment's
        // axes.
        const float fraction = allMoving ? 0.0f : seg.controlChordFraction;
        GR_DrawWing3D(seg.width, 3, m, seg.position, seg.chord, 0.1f, fraction, SegmentDeflection(i, s), CMatrix3(),
                      pBody->m_Position);
    }
}

void CPartWing3::PrintSummary(CStr& out)
{
    out.AppendFormat("Wing Area         %2.2f\n", static_cast<double>(m_fArea));
}

void CPartWing3::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    TVec3 lift, drag;
    // The vectors are summed before their length is taken, so opposing forces cancel: two segments
    // pulling 5 N in opposite directions print as 0, not 10.
    for (int i = 0; i < m_nSegments && 2 * i + 1 < m_nForces; ++i)
    {
        lift += m_pForces[2 * i].m_Vector;
        drag += m_pForces[2 * i + 1].m_Vector;
    }
    out.AppendFormat("Span = %.2f   SpanProjected = %.2f      Area = %.4f    Lift = %4.1f   Drag = %4.1f\n",
                     static_cast<double>(m_fSpan), static_cast<double>(m_fProjectedSpan),
                     static_cast<double>(m_fArea), static_cast<double>(Vec3Length(lift)),
                     static_cast<double>(Vec3Length(drag)));
    const float groundEffect = m_Set.GetFloat(W::ROW_GROUND_EFFECT);
    // Added to the angle of attack for the value in brackets: a stored 3 degrees with 2 here
    // prints as 3.0 (5.0).
    const float zeroLift = m_pAirfoil ? m_pAirfoil->GetZeroLiftAngle_deg() : 0.0f;
    CRigidBody* pBody = GetRigidBody();
    for (int i = 0; i < m_nSegments; ++i)
    {
        const TWingSegment& s = m_aSegments[i];
        if (groundEffect != 0.0f)
        {
            float height = 0.0f;
            if (pBody && m_pOwner)
            {
                TVec3 world;
                pBody->BodyToWorldPoint(&world, s.position);
                height = world.z - m_pOwner->m_fTerrainHeight;
            }
            // The factors start at 1 and are worked out again just for this text; the forces of
            // the last sub-step are not touched. Without a body or owner the height is taken as 0.
            float kAngle = 1.0f, kDrag = 1.0f;
            CalcGroundEffectFactors(&kAngle, &kDrag, height, s.chord, m_fSpan, groundEffect);
            out.AppendFormat("[%i] HAT=%.2f  Ground Effect fAoA = %.1f   InducedDrag = %.1f   ", i,
                             static_cast<double>(height), static_cast<double>(kAngle), static_cast<double>(kDrag));
        }
        // Angles are converted from radians to degrees and mass from kilograms to grams. AirStream
        // is the induced wind alone, not the full relative wind, in km/h: 10 m/s prints as 36.
        out.AppendFormat("[%i] AA=% 6.1f (% 6.1f)  AS=% 6.1f  Cp=% 5.3f Cp_c(% 5.3f) Cl=% 5.3f Cl_c(% 5.3f)  "
                         "Re=%8.0f  AirStream=% 3.1f km/h  Area=%.2fm2 Mass=%.1fgr Pos(%.2f, %.2f, %.2f)\n",
                         i, static_cast<double>(s.aa * RAD_TO_DEG), static_cast<double>(s.aa * RAD_TO_DEG + zeroLift),
                         static_cast<double>(s.as * RAD_TO_DEG), static_cast<double>(s.cp),
                         static_cast<double>(s.cpControl), static_cast<double>(s.cl),
                         static_cast<double>(s.clControl), static_cast<double>(s.reynolds),
                         static_cast<double>(Vec3Length(m_aLinks[i].inducedWind) * 3.6f),
                         static_cast<double>(s.area), static_cast<double>(s.mass * 1000.0f),
                         static_cast<double>(s.position.x), static_cast<double>(s.position.y),
                         static_cast<double>(s.position.z));
    }
    out.AppendFormat("Mass: %f", static_cast<double>(GetMass()));
}

// Plain means over the segments, not weighted by area, with mirrored segments counted as their
// own. Fl is therefore the average lift per segment, not the wing's total.
void CPartWing3::PrintAverages(CStr& out)
{
    float aa = 0.0f, cl = 0.0f, cp = 0.0f, re = 0.0f, fl = 0.0f;
    for (int i = 0; i < m_nSegments; ++i)
    {
        aa += m_aSegments[i].aa;
        cl += m_aSegments[i].cl;
        cp += m_aSegments[i].cp;
        re += m_aSegments[i].reynolds;
        fl += m_aSegments[i].liftMagnitude;
    }
    // Without segments the sums are zero, and dividing by 1 prints zeros instead of dividing by
    // zero.
    const float n = m_nSegments > 0 ? static_cast<float>(m_nSegments) : 1.0f;
    out.AppendFormat("AA=% 6.1f  Cl=% 5.3f  Cp=% 5.3f  Re = %8.0f  Fl = % 5.3f\n",
                     static_cast<double>(aa / n * RAD_TO_DEG), static_cast<double>(cl / n),
                     static_cast<double>(cp / n), static_cast<double>(re / n), static_cast<double>(fl / n));
}
