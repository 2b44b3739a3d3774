// PartSet.cpp - CPartSet: loading and saving the model definition file, the walks over all
// parts, finders, token lists and the mass sum.
#include "dynamics/PartSet.h"

#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/PropertySet.h"
#include "core/StrList.h"
#include "core/TimeStatistic.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Battery.h"
#include "parts/T_Prop.h"
#include "parts/T_Drag.h"
#include "parts/T_PartRoleSound.h"
#include "parts/PWM_Signals.h"

void CPartArray::RemoveAt(int index)
{
    if (index < 0 || index >= m_Count)
        return;
    void** slots = static_cast<void**>(m_pElements);
    for (int i = index; i + 1 < m_Count; ++i)
        slots[i] = slots[i + 1];
    --m_Count;
}

namespace
{
// Takes a part's forces and torques out of the rigid body's tables, keeping the order of the
// others.
void UnregisterForces(CPartPhysic* pPart, CRigidBody* pBody)
{
    if (!pPart || !pBody)
        return;
    uint32_t n = 0;
    for (uint32_t i = 0; i < pBody->m_ForceCount; ++i)
    {
        CForce* f = pBody->m_apForces[i];
        if (f < pPart->m_pForces || f >= pPart->m_pForces + pPart->m_nForces)
            pBody->m_apForces[n++] = f;
    }
    pBody->m_ForceCount = n;
    n = 0;
    for (uint32_t i = 0; i < pBody->m_TorqueCount; ++i)
    {
        CTorque* t = pBody->m_apTorques[i];
        if (t < pPart->m_pTorques || t >= pPart->m_pTorques + pPart->m_nTorques)
            pBody->m_apTorques[n++] = t;
    }
    pBody->m_TorqueCount = n;
}
}  // namespace

CPartSet::CPartSet()
    : m_bDrawAll(0),
      m_bHideAll(0),
      m_bReapplyAfterModelInfo(1),
      m_bReapplyAfterPropeller(1),
      m_pSignalNames(new CStringListDynamic),
      m_pReceiverSignalNames(new CStringListDynamic),
      m_pSignalList(new CSignalNameList),
      m_pReceiverSignalList(new CSignalNameList),
      m_pStepList(nullptr),
      m_nStepCapacity(0),
      m_nPropertyCount(0)
{
    m_Parts.SetGrowStep(50);
    for (CStringListDynamic*& pList : m_apLists)
        pList = new CStringListDynamic;
    m_pSignalNames->Add("");
    m_pReceiverSignalNames->Add("");
}

CPartSet::~CPartSet()
{
    // The model-information part goes last: other parts may still refer to the 3-D object.
    // The model-information parts are noted before anything is freed: a freed part's type
    // must not be read again.
    const int count = GetCount();
    CPart** ppLast = new CPart*[count > 0 ? count : 1];
    int nLast = 0;
    for (int i = 0; i < count; ++i)
    {
        CPart* p = GetPart(i);
        if (!p)
            continue;
        if (p->GetType() == PART_MODEL_INFO)
            ppLast[nLast++] = p;
        else
            delete p;
    }
    for (int i = 0; i < nLast; ++i)
        delete ppLast[i];
    delete[] ppLast;
    for (CStringListDynamic* pList : m_apLists)
        delete pList;
    delete m_pSignalNames;
    delete m_pReceiverSignalNames;
    delete m_pSignalList;
    delete m_pReceiverSignalList;
    delete[] m_pStepList;
    delete[] m_pProbes;
}

CPart* CPartSet::GetPart(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return static_cast<CPart*>(m_Parts.GetPtr(index));
}

// ---- Files ----

int CPartSet::Load(CLoader* pLoader)
{
    if (!pLoader)
        return 0;
    const int before = GetCount();
    char token[1000];
    for (int type = 0; type < PART_TYPE_COUNT; ++type)
    {
        const char* tag = GetPartTypeTag(type);
        token[0] = '\0';
        while (CLoader* pBlock = pLoader->GetBlock(tag, token, sizeof(token)))
        {
            CPart* pPart = CreatePart(type);
            m_Parts.Append(pPart);
            pPart->GetPropertySet()->LoadFromBlock(pBlock, token);
            LogMsg(__LINE__, __FILE__, LOGF_INFO, "PART", "Loaded Part .%s %s", tag, token);
            token[0] = '\0';
        }
    }
    FillTypedArrays();
    RebuildSignalLists();
    return GetCount() - before;
}

bool CPartSet::Save(CFile* pFile)
{
    bool ok = pFile != nullptr;
    for (int i = 0; ok && i < GetCount(); ++i)
        ok = GetPart(i)->GetPropertySet()->Save(pFile);
    return ok;
}

bool CPartSet::SaveFile(const char* folder, const char* fileName)
{
    // Written to a temporary name and renamed over the old file on a successful close.
    CFile* pFile = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!pFile)
        return false;
    bool ok = Save(pFile);
    if (CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile))
        ok = pDisk->CloseChecked() && ok;
    FileSystem::Close(&pFile);
    if (!ok)
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "PART", "Model file <%s> not saved", fileName);
    return ok;
}

// ---- Building ----

bool CPartSet::InitAll(CEngineDynamic* pOwner)
{
    m_pOwner = pOwner;
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        p->Init(pOwner);
        p->GetPropertySet()->SetPropertyLists(this);
        p->GetPropertySet()->FillTemplateList();
    }
    return true;
}

int CPartSet::AddPart(CEngineDynamic* pOwner, int typeId, const char* token)
{
    CPart* pPart = CreatePart(typeId);
    if (!pPart)
        return -1;
    if (pOwner)
        m_pOwner = pOwner;
    int index = m_Parts.Append(pPart);
    if (index < 0)
    {
        delete pPart;
        return -1;
    }
    // In type order, as a loaded file's parts are: an added radio and receiver run ahead of
    // the servos that read them, so the servos see this frame's channels.
    while (index > 0 && GetPart(index - 1)->GetType() > typeId)
    {
        m_Parts.SetPtr(index, m_Parts.GetPtr(index - 1));
        --index;
    }
    m_Parts.SetPtr(index, pPart);
    pPart->Init(pOwner);
    pPart->GetPropertySet()->SetPropertyLists(this);
    pPart->GetPropertySet()->FillTemplateList();
    pPart->SetToken(token);
    FillTypedArrays();
    return index;
}

bool CPartSet::DeletePart(int index)
{
    CPart* pPart = GetPart(index);
    if (!pPart)
        return false;
    CEngineDynamic* pOwner = pPart->GetOwner();
    UnregisterForces(dynamic_cast<CPartPhysic*>(pPart), pPart->GetRigidBody());
    m_Parts.RemoveAt(index);
    if (pOwner)
    {
        if (pOwner->m_pModelInfo == static_cast<void*>(pPart))
        {
            pOwner->m_pModelInfo = nullptr;
            pOwner->m_pModelInfoSet = nullptr;
        }
        // The model reads its parachute every frame; it goes with its drag part.
        if (CPartDrag* pDrag = dynamic_cast<CPartDrag*>(pPart))
            if (pOwner->m_pParachute == pDrag->GetParachute())
                pOwner->m_pParachute = nullptr;
        pOwner->m_bMassChanged = 1;
    }
    delete pPart;
    RebuildLists(nullptr);
    RebuildSignalLists();
    return true;
}

void CPartSet::RenamePart(int index, const char* newToken)
{
    CPart* pPart = GetPart(index);
    if (!pPart || !newToken)
        return;
    CStr oldToken(pPart->GetToken());
    pPart->SetToken(newToken);
    for (int i = 0; i < PSL_DOF_NAMES; ++i)
        m_apLists[i]->ReplaceString(oldToken, newToken);
    CStr oldPrefix(oldToken), newPrefix(newToken);
    oldPrefix.Append(":");
    newPrefix.Append(":");
    m_pSignalNames->ReplacePrefix(oldPrefix, newPrefix);
    m_pReceiverSignalNames->ReplacePrefix(oldPrefix, newPrefix);
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->GetPropertySet()->RenameTokenReferences(oldToken, newToken);
}

void CPartSet::FillTypedArrays()
{
    m_Wheels.Free();
    m_CollisionPoints.Free();
    m_Propellers.Free();
    m_WindSources.Free();
    m_PhysicParts.Free();
    if (m_nStepCapacity < GetCount())
    {
        delete[] m_pStepList;
        m_nStepCapacity = GetCount() + 16;
        m_pStepList = new TPartStepEntry[m_nStepCapacity];
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        CPartPhysic* pPhysic = dynamic_cast<CPartPhysic*>(p);
        m_pStepList[i].pPart = p;
        m_pStepList[i].pPhysic = pPhysic;
        if (pPhysic)
            m_PhysicParts.Append(pPhysic);
        switch (p->GetType())
        {
        case PART_WHEEL3: m_Wheels.Append(p); break;
        case PART_COLLISION_POINT: m_CollisionPoints.Append(p); break;
        case PART_PROP: m_Propellers.Append(p); break;
        default: break;
        }
        // Only propellers and rotors have an induced wind; every wing segment asks for it each
        // sub-step, so the others are left out here rather than cast and asked there.
        if ((p->GetType() == PART_PROP || p->GetType() == PART_ROTOR) && pPhysic)
            m_WindSources.Append(pPhysic);
    }
}

void CPartSet::RebuildLists(CPart* pExcept)
{
    for (int i = 0; i < PSL_DOF_NAMES; ++i)
    {
        m_apLists[i]->Clear();
        if (i != PSL_MEC_LOADS)
            m_apLists[i]->Add("");
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        const char* token = p->GetToken();
        int list = -1;
        switch (p->GetType())
        {
        case PART_COLLISION_POINT: list = PSL_COLLISION_POINTS; break;
        case PART_SERVO: list = PSL_SERVOS; break;
        case PART_FUEL_TANK: list = PSL_FUEL_TANKS; break;
        case PART_BATTERY: list = PSL_BATTERIES; break;
        case PART_TRANSFORMATION: list = PSL_TRANSFORMATIONS; break;
        case PART_LIGHT: list = PSL_LIGHTS; break;
        default: break;
        }
        if (list >= 0)
            m_apLists[list]->Add(token);
        if (p->GetRole() == PART_ROLE_VOLTAGE_SOURCE)
            m_apLists[PSL_VOLTAGE_SOURCES]->Add(token);
        int type = p->GetType();
        if (type == PART_PROP)
            m_apLists[PSL_PROPS]->Add(token);
        if (type == PART_ENGINE || type == PART_MOTOR || type == PART_CLUTCH || type == PART_GEARBOX)
            m_apLists[PSL_MEC_SOURCES]->Add(token);
        if (type == PART_CLUTCH || type == PART_GEARBOX || type == PART_ROTOR || type == PART_PROP)
            m_apLists[PSL_MEC_LOADS]->Add(token);
    }
    FillTypedArrays();
    for (int i = 0; i < GetCount(); ++i)
        if (GetPart(i) != pExcept)
            GetPart(i)->ApplyProperties();
}

void CPartSet::RebuildSignalLists()
{
    // The choice lists of the property pages are copies of the signal lists' names; the
    // receiver's list stays empty without a receiver.
    m_pSignalList->Build(this, nullptr);
    CPart* pReceiver = FindPartOfType(PART_RECEIVER, nullptr);
    if (pReceiver)
        m_pReceiverSignalList->Build(this, pReceiver);
    else
        m_pReceiverSignalList->Clear();
    m_pSignalNames->Clear();
    m_pReceiverSignalNames->Clear();
    m_pSignalNames->Add("");
    m_pReceiverSignalNames->Add("");
    for (uint32_t i = 0; i < m_pSignalList->GetCount(); ++i)
        m_pSignalNames->Add(m_pSignalList->GetEntry(i).name);
    if (pReceiver)
        for (uint32_t i = 0; i < m_pReceiverSignalList->GetCount(); ++i)
            m_pReceiverSignalNames->Add(m_pReceiverSignalList->GetEntry(i).name);
}

CStringList* CPartSet::GetSignalNames() const
{
    return m_pSignalNames;
}

CStringList* CPartSet::GetReceiverSignalNames() const
{
    return m_pReceiverSignalNames;
}

// ---- Finders and iterators ----

CPart* CPartSet::FindPartOfType(int typeId, int* pPosition)
{
    for (int i = pPosition ? *pPosition : 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        if (p->GetType() == typeId)
        {
            if (pPosition)
                *pPosition = i + 1;
            return p;
        }
    }
    return nullptr;
}

CPart* CPartSet::FindPart(const char* token, int typeId)
{
    if (!token)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        if (p->GetType() == typeId && StrEqualsNoCase(p->GetToken(), token))
            return p;
    }
    return nullptr;
}

CPart* CPartSet::FindPartByName(const char* token)
{
    if (!token)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (StrEqualsNoCase(GetPart(i)->GetToken(), token))
            return GetPart(i);
    return nullptr;
}

int CPartSet::CountPartsOfType(int typeId)
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetPart(i)->GetType() == typeId)
            ++n;
    return n;
}

int CPartSet::IndexOf(const CPart* pPart) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetPart(i) == pPart)
            return i;
    return -1;
}

CPart* CPartSet::GetNextPart(int* pIndex)
{
    if (*pIndex + 1 >= GetCount())
        return nullptr;
    ++*pIndex;
    return GetPart(*pIndex);
}

CPart* CPartSet::GetPrevPart(int* pIndex)
{
    if (*pIndex - 1 < 0)
        return nullptr;
    --*pIndex;
    return GetPart(*pIndex);
}

CPart* CPartSet::GetLastPart(int* pIndex)
{
    *pIndex = GetCount() - 1;
    return GetPart(*pIndex);
}

int CPartSet::CountProperties()
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        n += GetPart(i)->GetPropertySet()->GetModifiedCount();
    m_nPropertyCount = n;
    return n;
}

// ---- Operations over all parts ----

void CPartSet::RunAll()
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->Run();
}

void CPartSet::PhysicsStep(float dt)
{
    // A part's section is named by its token, which is only fetched while the statistics
    // record: with them off a sub-step spends nothing on timing.
    const bool timed = TimeStat_IsOn();
    for (int i = 0; i < m_PhysicParts.GetCount(); ++i)
    {
        CPartPhysic* p = static_cast<CPartPhysic*>(m_PhysicParts.GetPtr(i));
        if (p->HasFlag(PARTF_FORCES))
        {
            CTimeStatAccumScope section(timed ? p->GetToken() : nullptr);
            p->PreForces(dt);
        }
    }
    // One batch answers every query the parts queued (and the debug probes).
    if (CCol_CollisionDB* pDB = m_pOwner ? m_pOwner->m_pColDB : nullptr)
    {
        if (g_ColDBDebugMode != 0 && (ColPeekDebugMode().flags & COLDBG_PROBES))
            QueueProbes(pDB);
        ColBeginJob(COL_JOB_MODEL_PARTSET);
        pDB->CalcIntersectionQueryList();
        if (g_ColCurrentJob != COL_JOB_NONE)
            ColEndJob();
    }
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        const TPartStepEntry& e = m_pStepList[i];
        CTimeStatAccumScope section(timed ? e.pPart->GetToken() : nullptr);
        if (e.pPhysic)
        {
            if (e.pPart->HasFlag(PARTF_FORCES))
                e.pPhysic->CalcForces(dt);
            else
                e.pPhysic->ClearForces();
        }
        e.pPart->Update(dt);
    }
}

void CPartSet::QueueProbes(CCol_CollisionDB* pDB)
{
    CRigidBody* pBody = m_pOwner ? m_pOwner->GetRigidBody() : nullptr;
    if (!pBody)
        return;
    if (!m_pProbes)
        m_pProbes = new TColQuery[PROBE_RECORDS];
    const TVec3 c0 = pBody->m_Orientation.GetColumn(0);
    const TVec3 c1 = pBody->m_Orientation.GetColumn(1);
    const TVec3 c2 = pBody->m_Orientation.GetColumn(2);
    const TVec3& p = pBody->m_CGPosition;
    // 49 segments of 5 m fanned around the body's forward axis.
    int n = 0;
    for (int i = -3; i <= 3; ++i)
        for (int k = -3; k <= 3; ++k)
        {
            const TVec3 d = c0 * (0.1f * i) + c1 + c2 * (0.2f * k);
            const float len = Vec3Length(d);
            TColQuery& q = m_pProbes[n++];
            q.name = "PROBE";
            q.typeMask = 1;
            q.from = p + d;
            q.to = len > 0.0f ? q.from + d * (5.0f / len) : q.from + d * 5.0f;
            pDB->AddQuery(&q);
        }
}

void CPartSet::PostRunAll()
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->PostRun();
    if (m_bReapplyAfterModelInfo)
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            int t = GetPart(i)->GetType();
            if (t == PART_SERVO || t == PART_ENGINE || t == PART_MOTOR || t == PART_WING3)
                GetPart(i)->ApplyProperties();
        }
        m_bReapplyAfterModelInfo = 0;
    }
    if (m_bReapplyAfterPropeller)
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            int t = GetPart(i)->GetType();
            if (t == PART_ENGINE || t == PART_MOTOR || t == PART_JET_ENGINE || t == PART_CLUTCH || t == PART_GEARBOX)
                GetPart(i)->ApplyProperties();
        }
        m_bReapplyAfterPropeller = 0;
    }
}

void CPartSet::RenderAll(CViewPort* pViewPort)
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->Render(pViewPort);
}

void CPartSet::UpdateEffectsAll(int pass, const TVec3& eye, bool onModel)
{
    m_EffectsEye = eye;
    m_bEffectsOnModel = onModel ? 1 : 0;
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->UpdateEffects(pass);
}

void CPartSet::Draw3DDebugAll()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        bool drawn = (p->HasFlag(PARTF_RENDER) || m_bDrawAll) && !m_bHideAll;
        if (drawn)
            p->Draw3DDebug();
        if (p->m_pMarker)
            p->m_pMarker->SetHidden(!drawn);
    }
}

void CPartSet::Draw3DSelected(int displayLevel, int selectedIndex)
{
    if (displayLevel == 3 && selectedIndex != -1)
    {
        if (CPart* p = GetPart(selectedIndex))
            p->Draw3DSelected();
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->Draw3DSelected();
}

void CPartSet::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->OnModelMoved(newPosition, oldMinusNew);
}

void CPartSet::ResetAll()
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->Reset();
}

void CPartSet::RepairAll()
{
    for (int i = 0; i < GetCount(); ++i)
        GetPart(i)->Repair();
}

void CPartSet::PauseSounds(bool pause)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CPartRole_Sound* pSound = dynamic_cast<CPartRole_Sound*>(GetPart(i)))
            pSound->Pause(pause);
}

void CPartSet::SetPowerCut(bool cut)
{
    int pos = 0;
    while (CPart* p = FindPartOfType(PART_BATTERY, &pos))
        if (CPartBattery* pBattery = dynamic_cast<CPartBattery*>(p))
            pBattery->SetPowerCut(cut);
}

void CPartSet::RechargeAll(float level, int mode)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CPart* p = GetPart(i);
        if (p->GetType() == PART_BATTERY)
        {
            if (CPartBattery* pBattery = dynamic_cast<CPartBattery*>(p))
                pBattery->Recharge(level, mode);
        }
        else if (p->GetType() == PART_SPEED_CONTROLLER)
            p->Reset();
    }
}

int CPartSet::CountBrokenBlades() const
{
    int n = 0;
    for (int i = 0; i < m_Propellers.GetCount(); ++i)
        if (static_cast<CPartProp*>(m_Propellers.GetPtr(i))->AreBladesBroken())
            ++n;
    return n;
}

bool CPartSet::IsRepairNeeded()
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetPart(i)->IsDamaged())
            return true;
    return false;
}

bool CPartSet::CalcInducedWindAt(const TVec3& worldPoint, TVec3* pOut)
{
    *pOut = TVec3();
    bool any = false;
    for (int i = 0; i < m_WindSources.GetCount(); ++i)
    {
        CPartPhysic* p = static_cast<CPartPhysic*>(m_WindSources.GetPtr(i));
        TVec3 v;
        if (p->HasFlag(PARTF_FORCES) && p->GetInducedWind(worldPoint, &v))
        {
            *pOut += v;
            any = true;
        }
    }
    return any;
}

void CPartSet::SumMassProperties(CMassProperties* pTotal)
{
    pTotal->Reset();
    for (int i = 0; i < m_PhysicParts.GetCount(); ++i)
    {
        CPartPhysic* p = static_cast<CPartPhysic*>(m_PhysicParts.GetPtr(i));
        if (p->HasFlag(PARTF_MASS))
            pTotal->Add(p->m_pMassProperties);
    }
    // A model without mass would not integrate: it weighs 1 kg instead.
    if (pTotal->m_Mass <= 0.001f)
    {
        TBodyFrame frame;
        frame.Init();
        TVec3 a, b;
        a.Set(-0.5f, -0.5f, -0.5f);
        b.Set(0.5f, 0.5f, 0.5f);
        pTotal->AddBoxMass(1.0f, a, b, frame, nullptr);
    }
}
