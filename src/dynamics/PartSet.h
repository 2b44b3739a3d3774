// PartSet.h - CPartSet, all parts of one model: reading them from and writing them to the
// model definition file (.MDL), running their per-frame and per-sub-step operations in a fixed
// order, finding them by type and token, and the token lists their property pages offer.
//
// Parts are grouped by type id (in type order) and within a type in file order. A part removed
// with DeletePart leaves no empty slot: its forces are taken out of the rigid body and the
// lists are rebuilt at once, so every walk can rely on a full array.
#pragma once

#include <cstdint>

#include "core/DynArray.h"
#include "core/MathUtil.h"

class CPart;
class CPartPhysic;
class CPartWheel3;
class CPartCollisionPoint;
class CPartProp;
class CEngineDynamic;
class CLoader;
class CFile;
class CMassProperties;
class CStringList;
class CStringListDynamic;
class CViewPort;
class CSignalNameList;
class CCol_CollisionDB;
struct TColQuery;

// Indexes of the part set's token lists.
enum
{
    PSL_COLLISION_POINTS = 0,
    PSL_VOLTAGE_SOURCES,
    PSL_SERVOS,
    PSL_PROPS,
    PSL_MEC_SOURCES,
    PSL_MEC_LOADS,
    PSL_FUEL_TANKS,
    PSL_BATTERIES,
    PSL_TRANSFORMATIONS,
    PSL_LIGHTS,
    PSL_DOF_NAMES,      // filled by the model-information part
    PSL_SWITCH_NAMES,   // filled by the model-information part
    PSL_COUNT
};

// One part as the integration sub-steps walk it: its physics side is found once, when the
// lists are built, so a sub-step casts nothing.
struct TPartStepEntry
{
    CPart* pPart;           // not owned
    CPartPhysic* pPhysic;   // the same part as CPartPhysic, null when it is none
};

// Pointer slots that can also be closed.
class CPartArray : public CDynArray
{
public:
    // Moves the slots behind index down by one; nothing for a bad index.
    void RemoveAt(int index);
};

class CPartSet
{
public:
    CPartSet();
    ~CPartSet();
    CPartSet(const CPartSet&) = delete;
    CPartSet& operator=(const CPartSet&) = delete;

    // ---- Files ----
    // Reads every block of the 30 tags, type by type, each type in file order.
    int Load(CLoader* pLoader);
    // Writes every part's block in part order.
    bool Save(CFile* pFile);
    // Saves the whole model file (temporary name, then renamed over the old file).
    bool SaveFile(const char* folder, const char* fileName);

    // ---- Building ----
    bool InitAll(CEngineDynamic* pOwner);
    // Creates, initialises and names a new part, placed after the parts of its type and before
    // those of later types; its index, or -1 for a bad type id.
    int AddPart(CEngineDynamic* pOwner, int typeId, const char* token);
    // Removes the part: its forces leave the owner's rigid body, the slot is closed and the
    // lists rebuilt. False for a bad index.
    bool DeletePart(int index);
    void RenamePart(int index, const char* newToken);
    void RebuildLists(CPart* pExcept);
    void RebuildSignalLists();
    CStringList* GetSignalNames() const;
    CStringList* GetReceiverSignalNames() const;
    // Every output of every part with signals (the model's list), and those of the first
    // receiver only.
    CSignalNameList* GetSignalList() const { return m_pSignalList; }
    CSignalNameList* GetReceiverSignalList() const { return m_pReceiverSignalList; }
    CStringListDynamic* GetList(int which) const { return m_apLists[which]; }

    // ---- Finders and iterators ----
    int GetCount() const { return m_Parts.GetCount(); }
    CPart* GetPart(int index) const;
    CPart* FindPartOfType(int typeId, int* pPosition);
    CPart* FindPart(const char* token, int typeId);
    CPart* FindPartByName(const char* token);
    bool HasPartNamed(const char* token) { return FindPartByName(token) != nullptr; }
    int CountPartsOfType(int typeId);
    int IndexOf(const CPart* pPart) const;
    CPart* GetNextPart(int* pIndex);
    CPart* GetPrevPart(int* pIndex);
    CPart* GetLastPart(int* pIndex);
    // The parts' counts of properties that differ from the file's values, summed (and kept).
    int CountProperties();
    int GetPropertyCount() const { return m_nPropertyCount; }

    // ---- Operations over all parts ----
    void RunAll();
    // One sub-step: every part's force preparation (parts queue their collision queries), one
    // batch of the owner's collision database, then every part's forces and update.
    void PhysicsStep(float dt);
    // The collision debug view's probes: 49 segments of 5 m fanned around the body's forward
    // axis, queued with the parts' queries.
    void QueueProbes(CCol_CollisionDB* pDB);
    void PostRunAll();
    void RenderAll(CViewPort* pViewPort);
    // The parts' effects for one camera pass, seen from `eye`; `onModel`: the camera rides on
    // the model (follow and onboard views), so the effects may thin out.
    void UpdateEffectsAll(int pass, const TVec3& eye, bool onModel);
    void Draw3DDebugAll();
    void Draw3DSelected(int displayLevel, int selectedIndex);
    void OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew);
    void ResetAll();
    void RepairAll();
    // Sets the power-cut flag of every battery (they report 0 V while it is set).
    void SetPowerCut(bool cut);
    // Recharges every battery (CPartBattery::Recharge) and resets every speed controller, which
    // re-arms a motor its battery eliminator had cut.
    void RechargeAll(float level, int mode);
    // Propellers with broken blades.
    int CountBrokenBlades() const;
    // Pauses (true) or resumes (false) the sounds of every part that owns sounds.
    void PauseSounds(bool pause);
    bool IsRepairNeeded();
    bool CalcInducedWindAt(const TVec3& worldPoint, TVec3* pOut);
    void SumMassProperties(CMassProperties* pTotal);

    // Walks for typed lists (not owned).
    const CDynArray& GetWheels() const { return m_Wheels; }
    const CDynArray& GetCollisionPoints() const { return m_CollisionPoints; }
    const CDynArray& GetPropellers() const { return m_Propellers; }
    // The parts whose kind blows wind onto the others (CPartPhysic*: propellers and rotors).
    const CDynArray& GetWindSources() const { return m_WindSources; }
    // Every part that derives from CPartPhysic (forces, torques, mass), in part order.
    const CDynArray& GetPhysicParts() const { return m_PhysicParts; }

    uint8_t m_bDrawAll;
    TVec3 m_EffectsEye;          // the camera of the effects pass being drawn
    uint8_t m_bEffectsOnModel = 0;
    uint8_t m_bHideAll;
    uint8_t m_bReapplyAfterModelInfo;
    uint8_t m_bReapplyAfterPropeller;

private:
    // Rebuilds every role list from the parts; called whenever a part is added, removed or
    // the lists are rebuilt, so the walks of a frame never cast or look up by name.
    void FillTypedArrays();
    CPartArray m_Parts;           // CPart*, owned
    CDynArray m_Wheels;           // CPartWheel3*
    CDynArray m_CollisionPoints;  // CPartCollisionPoint*
    CDynArray m_Propellers;       // CPartProp*
    CDynArray m_WindSources;      // CPartPhysic*, asked for induced wind at every wing segment
    CDynArray m_PhysicParts;      // CPartPhysic*: pre-forces and the mass sum
    CStringListDynamic* m_apLists[PSL_COUNT];
    CStringListDynamic* m_pSignalNames;
    CStringListDynamic* m_pReceiverSignalNames;
    CSignalNameList* m_pSignalList;          // owned
    CSignalNameList* m_pReceiverSignalList;  // owned
    TPartStepEntry* m_pStepList;             // owned, one entry per part in part order
    int32_t m_nStepCapacity;
    int32_t m_nPropertyCount;
    enum { PROBE_RECORDS = 100 };
    TColQuery* m_pProbes = nullptr;     // owned, made on first use
    CEngineDynamic* m_pOwner = nullptr; // the model the parts belong to (not owned)
};
