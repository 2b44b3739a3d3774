// EngineDynamic.cpp - CEngineDynamic: the model file into a part set, the standard parts, the
// owner flags and the sum of the parts' masses.
#include "dynamics/EngineDynamic.h"

#include "core/Loader.h"
#include "core/Log.h"
#include "core/PropertySet.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"

CEngineDynamic* g_pEngineDynamic = nullptr;

CEngineDynamic::CEngineDynamic()
    : m_pRigidBody(new CRigidBody),
      m_pPartSet(nullptr),
      m_pModelInfo(nullptr),
      m_pModelInfoSet(nullptr),
      m_bPartsModified(0),
      m_bMassChanged(1),
      m_bListsChanged(1),
      m_nEngines(0),
      m_nJetEngines(0),
      m_fTerrainHeight(0.0f),
      m_bGroundIsWater(0),
      m_fHeightAboveTerrain(0.0f),
      m_bHasReturnToHome(0)
{
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
}

CEngineDynamic::~CEngineDynamic()
{
    delete m_pPartSet;
    m_pPartSet = nullptr;
    delete m_pRigidBody;
    m_pRigidBody = nullptr;
}

bool CEngineDynamic::Load(const char* folder, const char* fileName)
{
    delete m_pPartSet;
    m_pPartSet = new CPartSet;
    m_pModelInfo = nullptr;
    m_pModelInfoSet = nullptr;
    m_pRigidBody->Clear();
    m_ModelName.Assign(fileName ? fileName : "");

    CLoader loader;
    bool ok = loader.Init(fileName, folder);
    if (ok)
        m_pPartSet->Load(&loader);
    else
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "PART", "Model file <%s> not read", fileName ? fileName : "");
    m_nEngines = m_pPartSet->CountPartsOfType(PART_ENGINE);
    m_nJetEngines = m_pPartSet->CountPartsOfType(PART_JET_ENGINE);
    m_pPartSet->InitAll(this);
    AddStandardParts();
    OnFrameStart();
    return ok;
}

void CEngineDynamic::AddStandardParts()
{
    struct TStandard
    {
        int type;
        const char* token;
    };
    static const TStandard s_Standard[] = {
        {PART_MODEL_INFO, "Model"},          {PART_RADIO, "RADIO"},   {PART_RADIO_FLIGHT_MODE, "FLIGHT_MODE"},
        {PART_RECEIVER, "RECEIVER"},         {PART_CAMERA, "CAMERA"},
    };
    for (const TStandard& s : s_Standard)
        if (m_pPartSet->CountPartsOfType(s.type) == 0)
            m_pPartSet->AddPart(this, s.type, s.token);
}

bool CEngineDynamic::Save(const char* folder, const char* fileName)
{
    if (!m_pPartSet)
        return false;
    if (m_pModelInfoSet)
        m_pModelInfoSet->UpdateSummary(*this);
    return m_pPartSet->SaveFile(folder, fileName);
}

void CEngineDynamic::AddMessage(const char* text)
{
    m_Messages.Append(text ? text : "");
    m_Messages.Append("\n");
}

void CEngineDynamic::RecomputeMassProperties()
{
    if (!m_pPartSet)
        return;
    CMassProperties total;
    m_pPartSet->SumMassProperties(&total);
    m_pRigidBody->m_Mass = total.m_Mass;
    m_pRigidBody->m_CGOffset = total.m_CG;
    m_pRigidBody->SetInertia(total);
    m_bMassChanged = 0;
}

void CEngineDynamic::OnFrameStart()
{
    if (!m_pPartSet)
        return;
    if (m_bListsChanged)
    {
        m_pPartSet->RebuildLists(nullptr);
        m_pPartSet->RebuildSignalLists();
        // The re-applied parts (the model information among them) raise the flag again.
        m_bListsChanged = 0;
    }
    if (m_bMassChanged)
        RecomputeMassProperties();
    m_bPartsModified = 0;
}
