// EngineDynamic.cpp - CEngineDynamic: loading a model file, the standard parts, mass and
// centre of gravity, placement, reset and the small queries.
#include "dynamics/EngineDynamic.h"

#include <cmath>

#include "core/DirTable.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/PropertySet.h"
#include "core/Random.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/Part.h"
#include "dynamics/ModelGraphicOptions.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "dynamics/TerrainRoughness.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_SceneObject.h"
#include "graphics/SG_Scene.h"
#include "parts/T_AutoPilot.h"
#include "parts/T_Camera.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_Gravity.h"
#include "parts/T_Light.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "parts/T_Servo.h"
#include "parts/T_Wheel3.h"
#include "parts/PWM_Signals.h"
#include "platform/Plat_FS.h"

// Builds a flyable model from a file and keeps its parts, rigid body and summary state in step.
// Both Load overloads end in Build, which reads the parts, adds the standard ones, caches pointers
// to them and then derives mass and capability flags. Later changes are announced through three
// flags (lists, parts, mass) that OnFrameStart works off in that order. The cached part pointers
// belong to the part set and are valid only as long as it lives, so Build clears them whenever it
// replaces the set. Most queries answer from this cache and fall back to a neutral value when a
// part is absent.
CEngineDynamic* g_pEngineDynamic = nullptr;

namespace
{
// AddStandardParts creates the light under this name and CacheParts looks it up by the same one.
const char* const GREEN_FLASH = "L_NIGHT_GREEN_FLASH";
}  // namespace

// The part set, mass total, track and upright force and torque stay null until Build makes them;
// the joint and switch lists wait for RebuildJointLists.
CEngineDynamic::CEngineDynamic()
    : m_pRigidBody(new CRigidBody),
      m_pPartSet(nullptr),
      m_pMassTotal(nullptr),
      m_pTrack(nullptr),
      m_pUprightForce(nullptr),
      m_pUprightTorque(nullptr),
      m_pColDB(nullptr),
      m_pJoints(nullptr),
      m_pSwitches(nullptr),
      m_pGraphicOptions(new CModelGraphicOptions)
{
    ResetFields();
    for (const char*& p : m_apDamageTexts)
        p = nullptr;
}

// Deletes what the object owns; members not yet created are null, which delete accepts. The
// collision database is borrowed from the scene and the cached part pointers from the part set, so
// neither is deleted.
CEngineDynamic::~CEngineDynamic()
{
    ReleaseDamageMessage();
    delete m_pPartSet;
    m_pPartSet = nullptr;
    delete m_pRigidBody;
    m_pRigidBody = nullptr;
    delete m_pUprightForce;
    delete m_pUprightTorque;
    delete m_pMassTotal;
    delete m_pTrack;
    delete m_pJoints;
    delete m_pSwitches;
    delete m_pGraphicOptions;
}

// Clears the borrowed pointers and the per-model state but leaves the owned objects alone, so it
// can run on a model already built. It also sets m_bModelLoaded to 0, which is why Build sets it
// to 1 after this call.
void CEngineDynamic::ResetFields()
{
    m_pModelInfo = nullptr;
    m_pModelInfoSet = nullptr;
    m_pGravity = nullptr;
    m_pRadio = nullptr;
    m_pReceiver = nullptr;
    m_pLightGreenFlash = nullptr;
    m_pEngine = m_pMotor = m_pJetEngine = nullptr;
    m_pFuelTank = m_pBattery = m_pSpeedController = nullptr;
    m_pRotor = m_pMultiRotorMix = m_pAltitudeAutopilot = nullptr;
    m_pParachute = nullptr;
    for (CPart*& p : m_apCameras)
        p = nullptr;
    m_nCameras = 0;
    for (CEngineCommon*& p : m_apPowerPlants)
        p = nullptr;
    m_nPowerPlants = 0;
    m_nEngines = m_nJetEngines = m_nMotors = 0;
    m_bPartsModified = 0;
    // Starts raised, so the mass is computed at the next frame start unless Build has done it by
    // then.
    m_bMassChanged = 1;
    m_bListsChanged = 0;
    m_fTerrainHeight = 0.0f;
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    m_bGroundIsWater = 0;
    m_fHeightAboveTerrain = 0.0f;
    m_fHAT_CM = 0.0f;
    m_fHAT_Grounded = 0.0f;
    m_VortexRingIn.Clear();
    m_VortexRingOut.Clear();
    m_bRecoveryActive = 0;
    m_bRecoveryInWater = 0;
    m_bCrashCounted = 0;
    m_fDamageTotal = 0.0f;
    m_fGameDamage = 0.0f;
    m_bWheelDamaged = m_bPropDamaged = 0;
    m_bFirstPropBreak = 1;
    m_bPropBroken = 0;
    m_nBrokenBlades = 0;
    m_bEngineDamaged = m_bLoadFactorPos = m_bLoadFactorNeg = 0;
    m_fAutoResetDamage = m_fTimeMachineDamage = 0.0f;
    m_nDamageMessage = -1;
    m_bUpsideDown = 0;
    m_fUpsideDownDamage = 0.0f;
    m_nContacts = 0;
    m_nPrevContacts = -1;
    m_fRunTime = 0.0f;
    m_bFuelBattFreeze = m_bFuelMinFreeze = 0;
    m_nPositionHold = 0;
    m_bHasRetractableGear = m_bGearUnderPilotControl = m_bRetractState = 0;
    m_bHasFlapServo = m_bHasBrakes = m_bHasLights = m_bLightsControllable = 0;
    m_nLightsState = -1;
    m_bHasLowSpeedMode = m_bHasReturnToHome = 0;
    m_afTrimBias[0] = m_afTrimBias[1] = m_afTrimBias[2] = 0.0f;
    m_fPayloadRatio = 0.0f;
    m_bDistanceViolated = m_bAltitudeViolated = 0;
    m_fHeightAboveStart = 0.0f;
    m_bModelLoaded = 0;
    m_bModelHidden = 0;
    m_bAnyCameraStabiliser = m_bAnyCameraGimbalCenter = 0;
}

// Looks for the file in the model folder, then in the output folder, and takes the first one that
// opens. A damaged file ends the search: the second folder is not tried after it. Returns true
// just when a model was built from a complete file with at least one part.
bool CEngineDynamic::Load(const char* name)
{
    ResetFields();
    m_DamageEventTimer.Restart();
    m_ModelName.Assign(name ? name : "");
    CStr fileName;
    fileName.Format("%s.MDL", name ? name : "");
    const char* folders[2] = {g_DirTable[DIR_MODEL], g_DirTable[DIR_OUTPUT]};
    for (const char* folder : folders)
    {
        CLoader loader;
        if (folder && loader.Init(fileName, folder))
        {
            const bool cutShort = loader.EndsInsideBlock();
            // Build counts the parts read from the file, not the standard parts it adds, so an
            // empty file gives 0 although the set is filled. Being the left operand it runs in
            // both cases, and a file that ends inside a block is refused after it.
            if (Build(&loader) == 0 || cutShort)
            {
                // Build has set this to 1; the refused model must not count as loaded.
                m_bModelLoaded = 0;
                CStr path, text;
                PathJoin(&path, folder, fileName);
                text.Format(TranslatedFormat("IDS_MSG_MODEL_DAMAGED"), m_ModelName.c_str(),
                            PLAT_NativePath(path.c_str()).c_str());
                LogMsg(__LINE__, __FILE__, LOGF_ERROR, "MODEL", "%s", text.c_str());
                ShowMessageBoxText(text, "Warning");
                return false;
            }
            break;
        }
    }
    // Reached with the flag at 0 when neither folder gave a readable file.
    if (!m_bModelLoaded)
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_MSG_MODEL_NOT_FOUND"), m_ModelName.c_str());
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "MODEL", "%s", text.c_str());
        ShowMessageBoxText(text, "Warning");
    }
    return m_bModelLoaded != 0;
}

// Unlike the overload by name it builds a model in every case, and the result tells just whether
// the file was read.
bool CEngineDynamic::Load(const char* folder, const char* fileName, const char* modelName)
{
    CLoader loader;
    bool ok = loader.Init(fileName, folder);
    if (!ok)
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "PART", "Model file <%s> not read", fileName ? fileName : "");
    // The name is known before the build: the graphic options of the object take it.
    CStr name(fileName ? fileName : "");
    // Takes off a three-letter extension: PLANE.MDL has 9 characters, the dot is at index 5 and
    // PLANE remains. Names of four characters or fewer give dot <= 0 and stay whole.
    int dot = name.GetLength() - 4;
    if (dot > 0 && name.c_str()[dot] == '.')
        name.AssignN(fileName, dot);
    m_ModelName.AssignStr(name);
    // A non-empty model name replaces the one taken from the file name.
    if (modelName && modelName[0])
        m_ModelName.Assign(modelName);
    // An unreadable file still gives a usable model of standard parts.
    Build(ok ? &loader : nullptr);
    return ok;
}

// Replaces the current model by the one in the loader, or by standard parts alone when it is null.
// Returns the number of parts read from the file. The order matters: standard parts have to exist
// before CacheParts, and the cache before the final mass sum and the flags of OnPartsModified.
int CEngineDynamic::Build(CLoader* pLoader)
{
    // Has to come before ResetFields, which sets the message number to -1 and would lose the
    // message to release.
    ReleaseDamageMessage();
    delete m_pPartSet;
    m_pPartSet = nullptr;
    ResetFields();
    m_bModelLoaded = 1;
    m_DamageEventTimer.Restart();
    InstallParachuteHooks();
    InstallTerrainRoughnessHooks();
    // A part's template is read into a spare set of its kind, made by this factory.
    InstallPartPropertySetFactory();

    m_pPartSet = new CPartSet;
    const int partsRead = m_pPartSet->Load(pLoader);

    // The body is set up anew after the old parts are gone and before InitAll hands this object to
    // the new ones.
    m_pRigidBody->End();
    m_pRigidBody->Init();
    m_pRigidBody->SetForceCallback(&CEngineDynamic::ForceCallback, this);

    if (!m_pMassTotal)
        m_pMassTotal = new CMassProperties;
    if (!m_pTrack)
        m_pTrack = new TTrackAC;
    m_pTrack->Restart();

    m_pPartSet->InitAll(this);
    // A first sum over the parts from the file. m_pModelInfoSet is still null here, so the centre
    // of gravity bias enters with the second call below.
    RecomputeMassProperties();
    AddStandardParts();
    CacheParts();

    // Force and torque objects outlive a rebuild; they are set and added again because the body
    // has been initialised anew.
    if (!m_pUprightForce)
        m_pUprightForce = new CForce;
    if (!m_pUprightTorque)
        m_pUprightTorque = new CTorque;
    m_pUprightForce->Set("Upright Model", 1.0f, g_StdColors[51]);
    m_pUprightTorque->Set("Upright Model", 1.0f, g_StdColors[60]);
    m_pRigidBody->AddForce(m_pUprightForce);
    m_pRigidBody->AddTorque(m_pUprightTorque);

    m_fRunTime = 0.0f;
    RandomiseTrimBias();
    m_pPartSet->RebuildSignalLists();
    // Now with the standard parts and the bias of the model information.
    RecomputeMassProperties();
    OnPartsModified();
    // Last, so that the summary is made from the final mass and flags.
    if (m_pModelInfoSet)
        m_pModelInfoSet->UpdateSummary(*this);
    return partsRead;
}

// Fills up what the file did not bring. A type that is present with at least one part is left as
// it is, so the model's own parts take precedence.
void CEngineDynamic::AddStandardParts()
{
    struct TStandard
    {
        int type;
        const char* token;
    };
    static const TStandard s_Standard[] = {
        {PART_MODEL_INFO, "Model"}, {PART_GRAVITY, "GRAVITY"},          {PART_DRAG, "DRAG"},
        {PART_RADIO, "RADIO"},      {PART_RADIO_FLIGHT_MODE, "FLIGHT_MODE"}, {PART_RECEIVER, "RECEIVER"},
    };
    for (const TStandard& s : s_Standard)
        if (m_pPartSet->CountPartsOfType(s.type) == 0)
            m_pPartSet->AddPart(this, s.type, s.token);
    // A model with lights always has the green night flash.
    if (m_pPartSet->CountPartsOfType(PART_LIGHT) > 0 && !m_pPartSet->FindPart(GREEN_FLASH, PART_LIGHT))
    {
        // AddPart returns the index of the new part, which leads to the light so that its defaults
        // can be set.
        int index = m_pPartSet->AddPart(this, PART_LIGHT, GREEN_FLASH);
        if (CPartLight* pLight = dynamic_cast<CPartLight*>(m_pPartSet->GetPart(index)))
            pLight->ResetToDefaults();
    }
    if (m_pPartSet->CountPartsOfType(PART_CAMERA) == 0)
        m_pPartSet->AddPart(this, PART_CAMERA, "CAMERA");
    // The radio collects its flight modes when applied: all standard parts exist now.
    if (CPart* pRadio = m_pPartSet->FindPartOfType(PART_RADIO, nullptr))
        pRadio->ApplyProperties();
}

// Stores the first part of each type for quick access, with null for a type the model lacks. The
// pointers are borrowed from the part set. Passing &pos to FindPartOfType steps through the parts
// of a type, while null asks for the first.
void CEngineDynamic::CacheParts()
{
    CPartSet& set = *m_pPartSet;
    m_pModelInfo = dynamic_cast<CPartModelInfo*>(set.FindPartOfType(PART_MODEL_INFO, nullptr));
    m_pModelInfoSet = m_pModelInfo ? &m_pModelInfo->m_Set : nullptr;
    m_pGravity = dynamic_cast<CPartGravity*>(set.FindPartOfType(PART_GRAVITY, nullptr));
    m_pRadio = dynamic_cast<CPartRadio*>(set.FindPartOfType(PART_RADIO, nullptr));
    m_pReceiver = dynamic_cast<CPartReceiver*>(set.FindPartOfType(PART_RECEIVER, nullptr));
    m_pLightGreenFlash = dynamic_cast<CPartLight*>(set.FindPart(GREEN_FLASH, PART_LIGHT));
    m_pEngine = set.FindPartOfType(PART_ENGINE, nullptr);
    m_pMotor = set.FindPartOfType(PART_MOTOR, nullptr);
    m_pJetEngine = set.FindPartOfType(PART_JET_ENGINE, nullptr);
    m_pFuelTank = set.FindPartOfType(PART_FUEL_TANK, nullptr);
    m_pBattery = set.FindPartOfType(PART_BATTERY, nullptr);
    m_pSpeedController = set.FindPartOfType(PART_SPEED_CONTROLLER, nullptr);
    m_pRotor = set.FindPartOfType(PART_ROTOR, nullptr);
    m_pMultiRotorMix = set.FindPartOfType(PART_MULTIROTOR_MIX, nullptr);
    m_pAltitudeAutopilot = nullptr;
    UpdateParachute();
    int pos = 0;
    while (CPart* p = set.FindPartOfType(PART_AUTOPILOT, &pos))
    {
        CPartAutoPilot* pAutoPilot = dynamic_cast<CPartAutoPilot*>(p);
        const char* sensor = pAutoPilot ? pAutoPilot->m_Set.GetText(CPropertySet_AutoPilot::ROW_SENSOR) : "";
        // The first autopilot working on the altitude sensor is the one kept; others are passed
        // over.
        if (sensor && CStr(sensor) == "IDS_E_SN_ALTITUDE")
        {
            m_pAltitudeAutopilot = p;
            break;
        }
    }
    m_nCameras = 0;
    pos = 0;
    // Cameras beyond MAX_CAMERAS stay in the part set but are not cached.
    while (CPart* p = set.FindPartOfType(PART_CAMERA, &pos))
        if (m_nCameras < MAX_CAMERAS)
            m_apCameras[m_nCameras++] = p;

    // These counts cover the whole set, while m_nPowerPlants stops at MAX_POWER_PLANTS.
    m_nEngines = set.CountPartsOfType(PART_ENGINE);
    m_nJetEngines = set.CountPartsOfType(PART_JET_ENGINE);
    m_nMotors = set.CountPartsOfType(PART_MOTOR);
    m_nPowerPlants = 0;
    // The order decides which plant is m_apPowerPlants[0], whose status GetEngineStatus and
    // StartStopEngines take for the whole model: with one engine and two motors it is the engine.
    static const int s_PowerTypes[3] = {PART_ENGINE, PART_JET_ENGINE, PART_MOTOR};
    for (int type : s_PowerTypes)
    {
        pos = 0;
        while (CPart* p = set.FindPartOfType(type, &pos))
            if (m_nPowerPlants < MAX_POWER_PLANTS)
                if (CEngineCommon* pEngine = dynamic_cast<CEngineCommon*>(p))
                    m_apPowerPlants[m_nPowerPlants++] = pEngine;
    }
}

// Brings the summary up to date before writing, so the file carries the values of the present
// model. Returns false when there is no part set.
bool CEngineDynamic::Save(const char* folder, const char* fileName, bool updateSummary)
{
    if (!m_pPartSet)
        return false;
    if (m_pModelInfoSet && updateSummary)
        m_pModelInfoSet->UpdateSummary(*this);
    return m_pPartSet->SaveFile(folder, fileName);
}

CSignalNameList* CEngineDynamic::GetSignalList() const
{
    return m_pPartSet ? m_pPartSet->GetSignalList() : nullptr;
}

void CEngineDynamic::AddMessage(const char* text)
{
    m_Messages.Append(text ? text : "");
    m_Messages.Append("\n");
}

// Sums the mass of all parts, adds the bias and the payload, and passes the result to the rigid
// body. It works from zero on each call, so repeated calls do not pile up bias or payload.
void CEngineDynamic::RecomputeMassProperties()
{
    m_bMassChanged = 0;
    if (!m_pPartSet)
        return;
    if (!m_pMassTotal)
        m_pMassTotal = new CMassProperties;
    CMassProperties& total = *m_pMassTotal;
    total.Reset();
    m_pPartSet->SumMassProperties(&total);
    // A setting of 1 is neutral (0.1 - 0.1 = 0); 1.5 moves the centre by +0.05 m.
    if (m_pModelInfoSet)
        // BIAS_CG 0..2 moves the centre of gravity -0.1..+0.1 m fore and aft.
        total.m_CG.y += m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_BIAS_CG) * 0.1f - 0.1f;
    // Runs after the bias so that the cube sits at the shifted centre.
    if (m_fPayloadRatio != 0.0f && total.m_Mass > 0.0f)
    {
        // A small dense cube at the centre of gravity: mass and a little inertia, no CG shift.
        float payload = m_fPayloadRatio * total.m_Mass;
        TBodyFrame frame;
        frame.Init();
        frame.m_Position = total.m_CG;
        TVec3 a, b;
        a.Set(-0.02f, -0.02f, -0.02f);
        b.Set(0.02f, 0.02f, 0.02f);
        // The cube has edges of 0.04 m and so a volume of 0.000064 m3; dividing by it gives the
        // density. A ratio of 0.5 on a 2 kg model asks for 1 kg, a density of 15625 kg/m3.
        total.AddBoxMass(payload / 0.000064f, a, b, frame, &g_StdColors[56]);
    }
    m_pRigidBody->SetInertia(total);
    m_pRigidBody->m_Mass = total.m_Mass;
    m_pRigidBody->m_CGOffset = total.m_CG;
}

// Finds the parts marked as modified and derives again the model flags that depend on their type.
// For servos, wheels, lights and cameras the flag is cleared and gathered over the whole type,
// because another part may still justify it: with two flap servos, changing one to another use
// leaves m_bHasFlapServo at 1.
void CEngineDynamic::OnPartsModified()
{
    m_bPartsModified = 0;
    if (!m_pPartSet)
        return;
    for (int i = 0; i < m_pPartSet->GetCount(); ++i)
    {
        CPart* p = m_pPartSet->GetPart(i);
        if (!p->m_nModified)
            continue;
        // Taking the mark off here makes one change count once.
        p->m_nModified = 0;
        switch (p->GetType())
        {
        case PART_RECEIVER:
            if (m_pReceiver)
            {
                const CPropertySet_Receiver& s = m_pReceiver->m_Set;
                // GPS hold (and with it return to home) needs both stick signals named.
                m_bHasReturnToHome = (s.GetText(CPropertySet_Receiver::ROW_GPS_CH_STICK_X)[0] != 0 &&
                                      s.GetText(CPropertySet_Receiver::ROW_GPS_CH_STICK_Y)[0] != 0)
                                         ? 1
                                         : 0;
                m_bHasLowSpeedMode = s.GetBool(CPropertySet_Receiver::ROW_LOW_SPEED_MODE_AVAILABLE) ? 1 : 0;
                // Both automatic altitudes at 0 mean no automatic gear, which leaves the gear to
                // the pilot.
                m_bGearUnderPilotControl = (s.GetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_LOWER_ALT) == 0.0f &&
                                            s.GetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_RAISE_ALT) == 0.0f)
                                               ? 1
                                               : 0;
            }
            break;
        case PART_SERVO:
        {
            m_bHasFlapServo = 0;
            int pos = 0;
            while (CPart* s = m_pPartSet->FindPartOfType(PART_SERVO, &pos))
                if (CPartServo* pServo = dynamic_cast<CPartServo*>(s))
                    m_bHasFlapServo |= pServo->IsFlap() ? 1 : 0;
            break;
        }
        case PART_WHEEL3:
        {
            m_bHasBrakes = 0;
            m_bHasRetractableGear = 0;
            int pos = 0;
            while (CPart* w = m_pPartSet->FindPartOfType(PART_WHEEL3, &pos))
                if (CPartWheel3* pWheel = dynamic_cast<CPartWheel3*>(w))
                {
                    m_bHasBrakes |= pWheel->m_Set.GetBool(CPropertySet_Wheel3::ROW_HAS_BRAKES) ? 1 : 0;
                    // The gear key and its menu entry follow the wheels that can retract.
                    m_bHasRetractableGear |= pWheel->HasRetract() ? 1 : 0;
                }
            break;
        }
        case PART_LIGHT:
        {
            m_bHasLights = 0;
            m_bLightsControllable = 0;
            int pos = 0;
            while (CPart* l = m_pPartSet->FindPartOfType(PART_LIGHT, &pos))
                if (CPartLight* pLight = dynamic_cast<CPartLight*>(l))
                {
                    m_bHasLights = 1;
                    m_bLightsControllable |= pLight->m_Set.GetBool(CPropertySet_Light::ROW_CONTROLLABLE) ? 1 : 0;
                }
            break;
        }
        case PART_DRAG:
            UpdateParachute();
            break;
        case PART_CAMERA:
            // Goes through the cached cameras, so it relies on CacheParts having run.
            m_bAnyCameraStabiliser = m_bAnyCameraGimbalCenter = 0;
            for (int c = 0; c < m_nCameras; ++c)
                if (CPartCamera* pCamera = dynamic_cast<CPartCamera*>(m_apCameras[c]))
                {
                    m_bAnyCameraStabiliser |= pCamera->m_bHasAnyStabiliser ? 1 : 0;
                    m_bAnyCameraGimbalCenter |= pCamera->m_bHasGimbalCenter ? 1 : 0;
                }
            break;
        default:
            break;
        }
    }
}

// Does the work that was put off by the change flags. Lists come first, since parts applied again
// there may need their flags derived, and mass comes last so that it reflects the earlier steps
// within the same frame.
void CEngineDynamic::OnFrameStart()
{
    if (!m_pPartSet)
        return;
    if (SceneCollisionDB(g_pScene))
        m_pColDB = SceneCollisionDB(g_pScene);
    if (m_bListsChanged)
    {
        m_pPartSet->RebuildLists(nullptr);
        m_pPartSet->RebuildSignalLists();
        // The re-applied parts (the model information among them) raise the flag again.
        m_bListsChanged = 0;
    }
    if (m_bPartsModified)
        OnPartsModified();
    if (m_bMassChanged)
        RecomputeMassProperties();
}

// ---- Placement and reset ----

void CEngineDynamic::SetPosition(const TVec3& position)
{
    // Taken before the position is overwritten. Moving from x = 10 to x = 4 gives +6, the old
    // place as seen from the new one.
    TVec3 oldMinusNew = m_pRigidBody->m_Position - position;
    if (m_pPartSet)
        m_pPartSet->OnModelMoved(position, oldMinusNew);
    m_pRigidBody->m_Position = position;
    // Has to follow the new position, from which the world position of the centre of gravity is
    // derived.
    m_pRigidBody->UpdateCGWorldPosition();
    m_bCrashRecorded = 0;
    // An emptied track keeps the ribbon from joining the old place to the new one.
    if (m_pTrack)
        m_pTrack->Restart();
}

void CEngineDynamic::ResetParts()
{
    if (m_pPartSet)
        m_pPartSet->ResetAll();
    m_ContactTimer.Restart();
}

// Clears the damage tallies and crash marks of the model; the parts themselves are mended by
// RepairAll, which Repair calls next.
void CEngineDynamic::ResetCrashFlags()
{
    m_bCrashCounted = 0;
    m_fDamageTotal = 0.0f;
    m_fAutoResetDamage = 0.0f;
    m_fTimeMachineDamage = 0.0f;
    m_fUpsideDownDamage = 0.0f;
    m_bUpsideDown = 0;
    m_bWheelDamaged = m_bPropDamaged = m_bEngineDamaged = 0;
    m_bLoadFactorPos = m_bLoadFactorNeg = 0;
    m_bFirstPropBreak = 1;
}

void CEngineDynamic::Repair()
{
    ResetCrashFlags();
    if (m_pPartSet)
        m_pPartSet->RepairAll();
    // A repaired model's old damage no longer stands on the board.
    ReleaseDamageMessage();
}

void CEngineDynamic::PauseSounds(bool pause)
{
    if (m_pPartSet)
        m_pPartSet->PauseSounds(pause);
}

// The first cached power plant speaks for the model: if it is already in the wanted state nothing
// happens, otherwise the command goes to all plants. A status between the two lets both commands
// through. A non-zero plant count also implies that the part set exists.
void CEngineDynamic::StartStopEngines(bool start)
{
    if (m_nPowerPlants == 0)
        return;
    int status = m_apPowerPlants[0]->GetStatus();
    if ((start && status == ENG_READY_STARTED) || (!start && status == ENG_NOT_STARTED))
        return;
    // Engines, then motors, then jet engines; every part of the kind, cached or not.
    static const int s_Order[3] = {PART_ENGINE, PART_MOTOR, PART_JET_ENGINE};
    for (int type : s_Order)
    {
        int pos = 0;
        while (CPart* p = m_pPartSet->FindPartOfType(type, &pos))
            if (CEngineCommon* pEngine = dynamic_cast<CEngineCommon*>(p))
            {
                if (start)
                    pEngine->Start();
                else
                    pEngine->Stop();
            }
    }
}

// Tells which kinds of power plant are on board, judged by RequiresStart and not by part type.
CEngineDynamic::TPowerStart CEngineDynamic::GetPowerStart() const
{
    bool engines = false, motors = false;
    // The conditional picks one of the two variables and the assignment sets it.
    for (int i = 0; i < m_nPowerPlants; ++i)
        (m_apPowerPlants[i]->RequiresStart() ? engines : motors) = true;
    if (engines)
        return motors ? POWER_START_BOTH : POWER_START_ENGINES;
    return motors ? POWER_START_MOTORS : POWER_START_NONE;
}

// Clears the position hold of the receiver and resets the autopilots and gyros, leaving the other
// parts as they are.
void CEngineDynamic::ResetControllers()
{
    if (m_pReceiver)
        m_pReceiver->ResetPositionHold();
    if (!m_pPartSet)
        return;
    static const int s_Types[2] = {PART_AUTOPILOT, PART_GYRO};
    for (int type : s_Types)
    {
        int pos = 0;
        while (CPart* p = m_pPartSet->FindPartOfType(type, &pos))
            p->Reset();
    }
}

float CEngineDynamic::GetRSSI() const
{
    // Without a receiver the full value 1 is reported.
    return m_pReceiver ? m_pReceiver->GetRSSI() : 1.0f;
}

int CEngineDynamic::GetFlightModeId() const
{
    return m_pRadio ? m_pRadio->GetFlightModeId(m_pRadio->GetCurrentFlightMode()) : 0;
}

// Draws one factor per control axis in -0.25..0.25. They stay fixed until the next draw and take
// effect through the bias getters, which multiply them by TrimBiasAmount.
void CEngineDynamic::RandomiseTrimBias()
{
    for (float& bias : m_afTrimBias)
    {
        float x = 2.0f * static_cast<float>(RandomValue()) / static_cast<float>(RANDOM_MAX) - 1.0f;
        // sign(x) |x|^0.2: most factors lie near the ends of the range.
        bias = ApplyExpo(x, 0.8f) * 0.25f;
    }
}

void CEngineDynamic::StartUprightRecovery()
{
    m_RecoveryTimer.Restart();
    m_bRecoveryActive = 1;
    // The water state is kept as it was at the start of the recovery.
    m_bRecoveryInWater = g_bModelInWater;
}

// A number of 0 or more stands for a message on the board. Setting it to -1 makes a second call
// harmless.
void CEngineDynamic::ReleaseDamageMessage()
{
    if (m_nDamageMessage >= 0 && g_pMessageBoard)
        g_pMessageBoard->Release(m_nDamageMessage, false);
    m_nDamageMessage = -1;
}

void CEngineDynamic::SetRetract(float channelValue, bool force)
{
    // Exactly 0.5 still counts as extended.
    uint8_t retract = channelValue > 0.5f ? 1 : 0;
    // The wheels are told about changes alone, so a steady channel value costs one comparison;
    // force passes the state on regardless.
    if (retract == m_bRetractState && !force)
        return;
    m_bRetractState = retract;
    if (!m_pPartSet)
        return;
    const CDynArray& wheels = m_pPartSet->GetWheels();
    for (int i = 0; i < wheels.GetCount(); ++i)
        static_cast<CPartWheel3*>(wheels.GetPtr(i))->SetRetracted(retract != 0, force);
}

// Hides the gear of the 3-D model once the last wheel is fully retracted. A single wheel still on
// its way returns false; a model without wheels goes straight to hiding.
bool CEngineDynamic::HideGearWhenRetracted()
{
    if (!m_pPartSet)
        return false;
    const CDynArray& wheels = m_pPartSet->GetWheels();
    for (int i = 0; i < wheels.GetCount(); ++i)
        if (!static_cast<CPartWheel3*>(wheels.GetPtr(i))->IsFullyRetracted())
            return false;
    return SetGearShown(false);
}

// Returns false when there is no model information or scene object, or when the switch call
// reports failure.
bool CEngineDynamic::SetGearShown(bool shown)
{
    CSceneObject* pObject = m_pModelInfo ? m_pModelInfo->GetSceneObject() : nullptr;
    return pObject && pObject->SetMultiSwitch("RetractGear", shown);
}

void CEngineDynamic::RebuildJointLists(CSceneObject* pObject)
{
    if (!m_pJoints)
        m_pJoints = new CDOFTransformList;
    if (!m_pSwitches)
        m_pSwitches = new CDOFTransformList;
    // Emptied before the null test, so calling with null drops the entries built from the former
    // object.
    m_pJoints->DeleteAllAndClear();
    m_pSwitches->DeleteAllAndClear();
    if (!pObject)
        return;
    m_pJoints->Build(pObject);
    m_pSwitches->BuildMultiSwitchList(pObject);
}

CDOFTransformPair* CEngineDynamic::FindJoint(const char* name) const
{
    if (!m_pJoints || !name || !name[0])
        return nullptr;
    return m_pJoints->Find(name);
}

// ---- Queries ----

float CEngineDynamic::GetContactSearchDistance() const
{
    // Stands in for the bounding radius without model information, giving a search distance of 2
    // m.
    float radius = 1.0f;
    if (m_pModelInfoSet)
        radius = m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
    return 2.0f * radius;
}

// A non-zero mistrim from a lesson takes the place of the model's own setting; 0 means that the
// lesson sets none. With an amount of 0.4 and a factor of 0.25 the bias getters return 0.1.
float CEngineDynamic::TrimBiasAmount() const
{
    if (m_pModelInfo && m_pModelInfo->m_fLessonMisTrim != 0.0f)
        return m_pModelInfo->m_fLessonMisTrim;
    return m_pModelInfoSet ? m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_BIAS_TRIM) : 0.0f;
}

float CEngineDynamic::GetAileronBias() const { return m_afTrimBias[0] * TrimBiasAmount(); }

float CEngineDynamic::GetElevatorBias() const { return m_afTrimBias[1] * TrimBiasAmount(); }

float CEngineDynamic::GetRudderBias() const { return m_afTrimBias[2] * TrimBiasAmount(); }

int CEngineDynamic::GetEngineStatus() const
{
    return m_nPowerPlants > 0 ? m_apPowerPlants[0]->GetStatus() : 0;
}

bool CEngineDynamic::IsAnyEngineRunning() const
{
    // Looks at the first engine, motor and jet engine; further plants of the same kind are not
    // asked. A null entry fails the cast and is skipped.
    const CPart* first[3] = {m_pEngine, m_pMotor, m_pJetEngine};
    for (const CPart* p : first)
        if (const CEngineCommon* e = dynamic_cast<const CEngineCommon*>(p))
            if (e->GetStatus() == ENG_READY_STARTED)
                return true;
    return false;
}

float CEngineDynamic::GetLowThrottleNearGroundFactor() const
{
    if (!m_pRadio)
        return 0.0f;
    // The sign is turned so that throttle -1 gives 1, while 0 and above give 0.
    float a = MapLinearClamped(-m_pRadio->GetPilotThrottle(), 0.0f, 1.0f, 0.0f, 1.0f);
    if (m_fHAT_Grounded < 0.1f)
        return a;
    if (m_fHAT_Grounded > 1.0f)
        return 0.0f;
    return a * (1.0f - (m_fHAT_Grounded - 0.1f) / 0.9f);
}

bool CEngineDynamic::IsMoving() const
{
    // 0.5 km/h
    return Vec3Length(m_pRigidBody->m_Velocity) > 0.5f / 3.6f;
}
