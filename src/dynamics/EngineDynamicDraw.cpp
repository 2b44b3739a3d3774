// EngineDynamicDraw.cpp - the model object's own drawing: hiding its object, the force arrows,
// the mass points, and the onboard camera query the views make.
#include "dynamics/EngineDynamic.h"

#include "core/TimeStatistic.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/SG_SceneObject.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_Camera.h"
#include "parts/T_ModelInfo.h"

void CEngineDynamic::SetModelHidden(bool hidden)
{
    m_bModelHidden = hidden ? 1 : 0;
    if (CSceneObject* pObject = m_pModelInfo ? m_pModelInfo->GetSceneObject() : nullptr)
        pObject->SetHidden(hidden);
}

namespace
{
// The model editor draws in the model's own frame. The parts draw where the body stands, so
// for the editor's drawing the body stands at the origin, unturned, and goes back after.
class CBodyAtOrigin
{
public:
    explicit CBodyAtOrigin(CRigidBody* pBody) : m_pBody(pBody)
    {
        if (!m_pBody)
            return;
        m_Position = m_pBody->m_Position;
        m_Orientation = m_pBody->m_Orientation;
        m_Inverse = m_pBody->m_InverseOrientation;
        m_bStale = m_pBody->m_bInverseStale;
        m_pBody->m_Position = TVec3();
        m_pBody->m_Orientation = CMatrix3();
        m_pBody->m_InverseOrientation = CMatrix3();
        m_pBody->m_bInverseStale = 0;
    }
    ~CBodyAtOrigin()
    {
        if (!m_pBody)
            return;
        m_pBody->m_Position = m_Position;
        m_pBody->m_Orientation = m_Orientation;
        m_pBody->m_InverseOrientation = m_Inverse;
        m_pBody->m_bInverseStale = m_bStale;
    }
    CBodyAtOrigin(const CBodyAtOrigin&) = delete;
    CBodyAtOrigin& operator=(const CBodyAtOrigin&) = delete;

private:
    CRigidBody* m_pBody;
    TVec3 m_Position;
    CMatrix3 m_Orientation, m_Inverse;
    uint8_t m_bStale = 0;
};
}  // namespace

void CEngineDynamic::DrawPartsDebug3D()
{
    if (!m_pPartSet)
        return;
    CBodyAtOrigin atOrigin(m_pRigidBody);
    m_pPartSet->Draw3DDebugAll();
}

void CEngineDynamic::DrawInertiaInBodyFrame()
{
    CBodyAtOrigin atOrigin(m_pRigidBody);
    DrawInertia();
}

void CEngineDynamic::DrawForces()
{
    if (!m_pRigidBody)
        return;
    const CRigidBody& body = *m_pRigidBody;
    for (uint32_t i = 0; i < body.m_ForceCount; ++i)
        if (body.m_apForces[i])
            body.m_apForces[i]->Draw(body);
    for (uint32_t i = 0; i < body.m_TorqueCount; ++i)
        if (body.m_apTorques[i])
            body.m_apTorques[i]->Draw(body);
    g_GRColor = g_StdColors[53];
    GR_DrawLine3D(body.m_Position, body.m_Position + body.m_Velocity);
}

void CEngineDynamic::DrawInertia()
{
    if (!m_pMassTotal || !m_pMassTotal->m_pPoints || !m_pRigidBody)
        return;
    TimeStat_Start("Model Inertia");
    const TDrawPose pose{m_pRigidBody->m_Position, m_pRigidBody->m_Orientation};
    GR_DrawPointList3D(*m_pMassTotal->m_pPoints, &pose);
    TimeStat_Stop("Model Inertia");
}

bool CEngineDynamic::HasActiveOnboardCamera() const
{
    for (int i = 0; i < m_nCameras; ++i)
        if (const CPartCamera* pCamera = dynamic_cast<const CPartCamera*>(m_apCameras[i]))
            if (pCamera->m_bHasAnyStabiliser && pCamera->m_bStabiliserSwitch)
                return true;
    return false;
}
