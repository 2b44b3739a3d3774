// T_Mass.cpp - the MASS block's rows and the construction of CPartMass.
#include "parts/T_Mass.h"

#include <cfloat>

#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Mass::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "SIZE", 0.01f, 0.01f, 100.0f, 0, nullptr, -1}, "0.01 0.01 0.01", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Mass::Table()
{
    return s_Rows;
}

CPropertySet_Mass::CPropertySet_Mass()
{
    Build("MASS", s_Rows, ROWS);
}


CPartMass::CPartMass()
{
    m_nType = PART_MASS;
    m_nRole = PART_ROLE_NONE;
    m_nEditorChecks = PARTF_MASS | PARTF_RENDER;
}

int CPartMass::ApplyProperties()
{
    const float* pos = m_Set.GetVec3(CPropertySet_Mass::ROW_POSITION);
    const float* size = m_Set.GetVec3(CPropertySet_Mass::ROW_SIZE);
    float mass = m_Set.GetFloat(CPropertySet_Mass::ROW_MASS);
    TVec3 position;
    position.Set(pos[0], pos[1], pos[2]);
    if (m_pMarker)
        m_pMarker->SetPositionRotation(position, CMatrix3(), false);

    m_pMassProperties->Reset();
    // A hand-edited file may hold a size of 0 or less: the density would be undefined, so such
    // a block adds no mass instead of an infinite or negative one.
    float volume = size[0] * size[1] * size[2];
    if (mass > 0.0f && size[0] > 0.0f && size[1] > 0.0f && size[2] > 0.0f)
    {
        TBodyFrame frame;
        frame.Init();
        frame.m_Position = position;
        TVec3 half;
        half.Set(0.5f * size[0], 0.5f * size[1], 0.5f * size[2]);
        TVec3 lower;
        lower.Set(-half.x, -half.y, -half.z);
        TColorRGBA8 red;
        red.SetBytes(255, 0, 0);
        m_pMassProperties->AddBoxMass(mass / volume, lower, half, frame, &red);
    }
    InvalidateMass();
    return CPartPhysic::ApplyProperties();
}

void CPartMass::Draw3DDebug()
{
    // The box outline is drawn by the 3-D debug layer once it exists.
}
