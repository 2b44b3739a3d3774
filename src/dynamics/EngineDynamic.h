// EngineDynamic.h - CEngineDynamic, the flown model: its rigid body and its part set.
//
// This is the part of the model object the parts rely on: the owner they register their
// forces with, the flags their ApplyProperties raise (parts modified, mass changed, lists
// changed), the message text ShowMessage writes to, loading a model file into the part set,
// the standard parts, and the sum of the parts' masses. Loading the model's airfoils, the
// frame step and the rest of the model's life are built on top of this.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"

class CRigidBody;
class CPartSet;
class CPart;
class CPartModelInfo;
class CPropertySet_ModelInfo;

class CEngineDynamic
{
public:
    CEngineDynamic();
    // Deletes the part set before the rigid body: the forces the parts registered live in the
    // parts.
    ~CEngineDynamic();
    CEngineDynamic(const CEngineDynamic&) = delete;
    CEngineDynamic& operator=(const CEngineDynamic&) = delete;

    // Reads the model file into a new part set, adds the missing standard parts ("Model",
    // "RADIO", "FLIGHT_MODE", "RECEIVER", "CAMERA"), initialises every part and sums the
    // masses. False (and an empty model) when the file cannot be read.
    bool Load(const char* folder, const char* fileName);
    // Writes the part set back as a model file (temporary name, then renamed).
    bool Save(const char* folder, const char* fileName);

    CRigidBody* GetRigidBody() const { return m_pRigidBody; }
    CPartSet* GetPartSet() const { return m_pPartSet; }
    const char* GetModelName() const { return m_ModelName; }

    // Appends one line to the model's message text.
    void AddMessage(const char* text);
    const char* GetMessages() const { return m_Messages; }
    void ClearMessages() { m_Messages.Empty(); }

    // Sums the mass accumulators of the parts into the rigid body (mass, centre of gravity,
    // inertia about the reference point) and clears the mass-changed flag.
    void RecomputeMassProperties();
    // The start of a frame: re-applies what the parts' flags ask for.
    void OnFrameStart();

    CRigidBody* m_pRigidBody;  // owned
    CPartSet* m_pPartSet;      // owned
    CPartModelInfo* m_pModelInfo;             // the first MODEL_INFO part, or null
    CPropertySet_ModelInfo* m_pModelInfoSet;  // its property set
    uint8_t m_bPartsModified;
    uint8_t m_bMassChanged;
    uint8_t m_bListsChanged;
    int32_t m_nEngines;     // ENGINE parts
    int32_t m_nJetEngines;  // JET_ENGINE parts
    // The ground under the model (from the terrain-height query of the frame step).
    float m_fTerrainHeight;       // world m
    TVec3 m_TerrainNormal;
    uint8_t m_bGroundIsWater;
    float m_fHeightAboveTerrain;  // m
    uint8_t m_bHasReturnToHome;   // the receiver offers return to home

private:
    void AddStandardParts();
    CStr m_Messages;
    CStr m_ModelName;
};

extern CEngineDynamic* g_pEngineDynamic;
