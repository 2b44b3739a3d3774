// EngineDynamic.h - CEngineDynamic, the flown model: it owns the part set and the rigid body,
// loads a model file, completes it with its standard parts, weighs it, places it and steps it
// once per frame.
//
// One frame (Run, EngineDynamicStep.cpp): the parts' per-frame step, the rigid body's
// integration in sub-steps (each sub-step runs the part set's forces and the model-level
// forces: buoyancy and the upright recovery), the parts' post step, the height above the
// terrain, the ground clamp, damage, upside-down and ground-contact bookkeeping, and the flight
// restrictions. Damage reports from the parts are in EngineDynamicDamage.cpp.
//
// Instruments, lessons, views and the parts read the public fields directly; every step works
// without a scenario, a collision database, a message board or a configuration (a headless
// model in a test).
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

class CRigidBody;
class CPartSet;
class CPart;
class CPartModelInfo;
class CPropertySet_ModelInfo;
class CPartGravity;
class CPartRadio;
class CPartReceiver;
class CPartLight;
class CEngineCommon;
class CForce;
class CTorque;
class CMassProperties;
class CLoader;
class CParachute;
class CSignalNameList;
class CCol_CollisionDB;
class CDOFTransformList;
class CDOFTransformPair;
class CSceneObject;
class CModelGraphicOptions;
struct TTrackAC;

// Damage report kinds (ReportDamage).
enum
{
    DAMAGE_COLLISION = 0,   // collision points: a = amount, b != 0: upside-down candidate
    DAMAGE_PROP_STRIKE = 1, // propellers: a = strike severity
    DAMAGE_ROTOR = 2,       // rotors
    DAMAGE_WHEEL = 3,       // wheels: a = load, b = load limit
    DAMAGE_GENERIC = 4,
    DAMAGE_LOAD_FACTOR = 5, // the gravity part: a = the load factor's sign
};

class CEngineDynamic
{
public:
    enum { MAX_CAMERAS = 6, MAX_POWER_PLANTS = 16 };

    CEngineDynamic();
    // Releases the damage message, then deletes the part set before the rigid body: the
    // forces the parts registered live in the parts.
    ~CEngineDynamic();
    CEngineDynamic(const CEngineDynamic&) = delete;
    CEngineDynamic& operator=(const CEngineDynamic&) = delete;

    // ---- Loading and building (EngineDynamic.cpp) ----
    // "<name>.MDL" from the program's model folder, else from the output folder. False, with a
    // warning box, when neither has it, and when the file that has it was cut short (a block
    // left open) or gives no part: such a model would fly as a brick. The file is not touched.
    bool Load(const char* name);
    // The model file in a given folder (the name with its extension). False (and an empty
    // model with the standard parts) when the file cannot be read.
    // With a model name the model takes it before it is built (else the file's name).
    bool Load(const char* folder, const char* fileName, const char* modelName = nullptr);
    // Builds the model from an open reader: parts, rigid body, standard parts, masses. Returns
    // how many parts the file gave.
    int Build(CLoader* pLoader);
    // Writes the part set back as a model file (temporary name, then renamed).
    // Without updateSummary the model-info summary rows are written as they stand.
    bool Save(const char* folder, const char* fileName, bool updateSummary = true);

    CRigidBody* GetRigidBody() const { return m_pRigidBody; }
    CPartSet* GetPartSet() const { return m_pPartSet; }
    const char* GetModelName() const { return m_ModelName; }
    void SetModelName(const char* name) { m_ModelName.Assign(name ? name : ""); }
    // The model's list of every part output signal.
    CSignalNameList* GetSignalList() const;

    // Appends one line to the model's message text.
    void AddMessage(const char* text);
    const char* GetMessages() const { return m_Messages; }
    void ClearMessages() { m_Messages.Empty(); }

    // Sums the mass accumulators of the parts into the rigid body (mass, centre of gravity,
    // inertia), with the centre-of-gravity bias and the payload, and clears the mass flag.
    void RecomputeMassProperties();
    // The model-level update of every part whose properties changed.
    void OnPartsModified();
    // The start of a frame: lists, modified parts and masses, as the flags ask.
    void OnFrameStart();

    // ---- Placement and reset ----
    void SetPosition(const TVec3& position);
    void ResetParts();
    void Repair();
    // The parts' sounds hold while the simulation pauses or a menu covers the flight.
    void PauseSounds(bool pause);
    void ResetCrashFlags();
    // Starts or stops every power plant; nothing on a model without one (a glider).
    void StartStopEngines(bool start);
    // What the start key does for the power plants: starts engines (glow, petrol and turbine
    // engines are started), arms electric motors, or both on a model with both kinds; such a
    // model arms as an engine does (its engines come first among the power plants).
    enum TPowerStart
    {
        POWER_START_NONE,   // no power plant: a glider
        POWER_START_ENGINES,
        POWER_START_MOTORS,
        POWER_START_BOTH,
    };
    TPowerStart GetPowerStart() const;
    // The receiver's position hold, then every autopilot's and gyro's controller, reset.
    void ResetControllers();
    void RandomiseTrimBias();
    void StartUprightRecovery();
    void ReleaseDamageMessage();
    // Gear up above 0.5: every wheel gets the new retract target when the state changes (or
    // with force, at once, as a placement does).
    void SetRetract(float channelValue, bool force);
    // Once every wheel has finished retracting, the object's "RetractGear" switch is turned off;
    // true when the object has that switch.
    bool HideGearWhenRetracted();
    // The "RetractGear" switch of the model's object on (a wheel starts extending) or off.
    bool SetGearShown(bool shown);
    // The joints and switches of the model's 3-D object, rebuilt when the object is loaded
    // (null: the lists are emptied, the object went away).
    void RebuildJointLists(CSceneObject* pObject);
    // The joint of that name, or null.
    CDOFTransformPair* FindJoint(const char* name) const;
    // Cuts (true) or restores (false) the model's energy: every battery reports 0 V and the
    // fuel tank delivers nothing while cut.
    void SetPowerCut(bool cut);
    // ---- Propellers and batteries (EngineDynamicPower.cpp) ----
    // Forced vortex ring and the descent reflow payload of every propeller (lessons).
    void SetPropsFlag(bool forcedStayInVRS);
    void SetPropsValue(float reflowPayload);
    // Every propeller's wake cleared and the vortex-ring stopwatches with it (a lesson placing
    // the model anew in flight: a placement with running motors keeps the parts' state).
    void ResetPropsReflow();

    // ---- Fuel and batteries (EngineDynamicFuel.cpp) ----
    // Run time 0; the fuel tank refilled to `level` (0..1); every battery recharged with
    // (level, mode), the mode forced to 0 (at once) on a model with a fuel tank.
    void RechargeFuelAndBatteries(float level, int mode);
    // The lessons' freezes: fuel and charge held (the tank full), or held nearly empty.
    // Switching the minimum freeze off refills the tank.
    void SetFuelBattFreeze(bool on);
    void SetFuelMinFreeze(bool on);
    bool IsFuelBattFrozen() const { return m_bFuelBattFreeze != 0; }
    // The fuel tank below 15 % of its capacity / empty; false without a tank.
    bool IsFuelLow() const;
    bool IsFuelEmpty() const;
    // The plug-in's engine speeds: rpm of the first four power plants, as far as they exist.
    void SetEngineRPMs(const float* rpm, int count = 4);

    // ---- Queries ----
    // The scale of the random trim biases: a lesson's mis-trim, else the file's BIAS_TRIM.
    float TrimBiasAmount() const;
    float GetAileronBias() const;
    float GetElevatorBias() const;
    float GetRudderBias() const;
    int GetEngineStatus() const;
    bool IsAnyEngineRunning() const;
    float GetRunTime() const { return m_fRunTime; }
    // The first battery below 15 % of its charge.
    bool IsBatteryLow() const;
    // The first speed controller has cut its motor and the stick is down, or the first battery
    // is at 2 % or less.
    bool IsBatteryExhausted() const;
    bool IsBatteryRecharging() const;
    // The sprite of the low-energy warning: fuel for engine and jet models, else the battery.
    int GetLowEnergyIcon() const;
    float GetLowThrottleNearGroundFactor() const;
    bool IsMoving() const;
    // How far the collision points search for the ground: twice the model's bounding radius.
    float GetContactSearchDistance() const;
    float GetTimeInAir();
    float GetTimeOnGround();
    // A wheel or a collision point touches the ground.
    bool IsOnGround();
    bool IsAtRest();
    // The receiver's signal strength 0..1; 1 without a receiver.
    float GetRSSI() const;
    // The group of the radio's current flight mode (0 without a radio).
    int GetFlightModeId() const;
    // The graphic style of the radio's current flight mode (10 manual, 11 attitude, 12 GPS,
    // 14 3D ...): the group the lessons ask for.
    int GetFlightModeStyle() const { return GetFlightModeId(); }
    // The parachute the model flies with (its first drag part's, when enabled), or null.
    CParachute* GetParachute() const { return m_pParachute; }
    // How far the parachute has opened, 0..1; 0 without one.
    float GetParachuteDeployNorm() const;

    // ---- Frame step (EngineDynamicStep.cpp) ----
    void Run();
    static void ForceCallback(void* context, float dt);
    void CalcModelForces(float dt);
    void ComputeTerrainElevation();

    // ---- Damage (EngineDynamicDamage.cpp) ----
    void ReportDamage(int kind, float a, float b, const char* text);
    void AddDamage(float amount, bool isPercent, bool upsideDownCandidate, bool skipSpeedTest);
    void UpdateDamage();
    void UpdateUpsideDown();
    void CountGroundContacts();
    void CheckRestrictions();

    void DebugPrint(CStr& out);

    // ---- Drawing (EngineDynamicDraw.cpp) ----
    // Hides or shows the model's 3-D object (and its effects) and remembers it.
    void SetModelHidden(bool hidden);
    bool IsModelHidden() const { return m_bModelHidden != 0; }
    // Every registered force and torque, then the velocity from the reference point.
    void DrawForces();
    // The mass points of the weighed model: one dot per integration cell of every mass box,
    // in its part's colour, where the model is now.
    void DrawInertia();
    // The model editor's drawing, in the model's own frame (the reference point at the origin,
    // unturned): every shown part's debug geometry (the part set's show-all and hide-all
    // flags apply), and the mass points.
    void DrawPartsDebug3D();
    void DrawInertiaInBodyFrame();
    // Some cached camera has a stabiliser and it is switched on.
    bool HasActiveOnboardCamera() const;

    // ---- Owned objects ----
    CRigidBody* m_pRigidBody;  // owned
    CPartSet* m_pPartSet;      // owned
    CMassProperties* m_pMassTotal;  // owned
    TTrackAC* m_pTrack;        // owned
    CForce* m_pUprightForce;   // owned, registered after every part's forces
    CTorque* m_pUprightTorque; // owned
    // The scene's collision database for the height query and the parts' contact queries (not
    // owned); taken from the scene at every frame while one exists; null: water at z 0.
    CCol_CollisionDB* m_pColDB;
    CDOFTransformList* m_pJoints;    // owned: the 3-D object's DOF transforms
    CDOFTransformList* m_pSwitches;  // owned: its MultiSwitch nodes
    CModelGraphicOptions* m_pGraphicOptions;  // owned: the object's switchable parts and colours

    // ---- Cached parts (not owned) ----
    CPartModelInfo* m_pModelInfo;             // the first MODEL_INFO part, or null
    CPropertySet_ModelInfo* m_pModelInfoSet;  // its property set
    CPartGravity* m_pGravity;
    CPartRadio* m_pRadio;
    CPartReceiver* m_pReceiver;
    CPartLight* m_pLightGreenFlash;
    CPart* m_pEngine;
    CPart* m_pMotor;
    CPart* m_pJetEngine;
    CPart* m_pFuelTank;
    CPart* m_pBattery;
    CPart* m_pSpeedController;
    CPart* m_pRotor;
    CPart* m_pMultiRotorMix;
    CPart* m_pAltitudeAutopilot;
    CParachute* m_pParachute;  // owned by the first drag part; null unless it enables it
    CPart* m_apCameras[MAX_CAMERAS];
    int32_t m_nCameras;
    CEngineCommon* m_apPowerPlants[MAX_POWER_PLANTS];
    int32_t m_nPowerPlants;
    int32_t m_nEngines;     // ENGINE parts
    int32_t m_nJetEngines;  // JET_ENGINE parts
    int32_t m_nMotors;      // MOTOR parts

    // ---- Requests for the next frame ----
    uint8_t m_bPartsModified;
    uint8_t m_bMassChanged;
    uint8_t m_bListsChanged;

    // ---- The ground under the model ----
    float m_fTerrainHeight;       // world m
    TVec3 m_TerrainNormal;
    uint8_t m_bGroundIsWater;     // surface flag: bit 3 of the ground's material type
    float m_fHeightAboveTerrain;  // HAT: reference point above the terrain, m
    float m_fHAT_CM;              // HAT plus the centre-of-gravity offset's z
    float m_fHAT_Grounded;        // HAT minus the standing height (RESET_POS_POS z)
    CStopwatch m_VortexRingIn;
    CStopwatch m_VortexRingOut;

    // ---- Recovery and damage ----
    uint8_t m_bRecoveryActive;
    uint8_t m_bRecoveryInWater;
    CStopwatch m_RecoveryTimer;
    uint8_t m_bCrashCounted;
    // A crash went to the pilot's records since the model last flew or was put somewhere: a
    // wreck that lies on, or is dragged along, the ground counts no further crash.
    uint8_t m_bCrashRecorded = 0;
    float m_fDamageTotal;         // percent when DAMAGE_100 is set
    float m_fGameDamage;          // at most 100
    uint8_t m_bWheelDamaged;
    uint8_t m_bPropDamaged;
    uint8_t m_bFirstPropBreak;
    uint8_t m_bPropBroken;
    int32_t m_nBrokenBlades;
    uint8_t m_bEngineDamaged;
    uint8_t m_bLoadFactorPos;
    uint8_t m_bLoadFactorNeg;
    float m_fAutoResetDamage;
    float m_fTimeMachineDamage;
    int32_t m_nDamageMessage;     // message board handle, -1 none
    CStopwatch m_DamageTimer;      // restarted by every damage that counts
    CStopwatch m_DamageEventTimer; // restarted by every report but the load factor
    uint8_t m_bUpsideDown;
    CStopwatch m_UpsideDownTimer;
    float m_fUpsideDownDamage;

    // ---- Ground contact ----
    int32_t m_nContacts;
    int32_t m_nPrevContacts;
    CStopwatch m_ContactTimer;

    // ---- Other state ----
    float m_fRunTime;             // s while armed and running
    uint8_t m_bFuelBattFreeze;    // lessons: fuel and charge held
    uint8_t m_bFuelMinFreeze;     // lessons: fuel held nearly empty
    int32_t m_nPositionHold;      // 1: held 2.5 m above the start position
    uint8_t m_bHasRetractableGear;
    uint8_t m_bGearUnderPilotControl;
    uint8_t m_bRetractState;
    uint8_t m_bHasFlapServo;
    uint8_t m_bHasBrakes;
    uint8_t m_bHasLights;
    uint8_t m_bLightsControllable;
    int32_t m_nLightsState;       // -1: the first frame applies the switch
    uint8_t m_bHasLowSpeedMode;
    uint8_t m_bHasReturnToHome;   // the receiver offers return to home
    float m_afTrimBias[3];        // aileron, elevator, rudder: -0.25..0.25
    float m_fPayloadRatio;        // payload mass / empty mass
    uint8_t m_bDistanceViolated;
    uint8_t m_bAltitudeViolated;
    float m_fHeightAboveStart;    // m
    uint8_t m_bModelLoaded;
    uint8_t m_bModelHidden;           // SetModelHidden
    uint8_t m_bAnyCameraStabiliser;   // or-ed over the cached cameras when one is applied
    uint8_t m_bAnyCameraGimbalCenter;

private:
    // Adds a counted damage to the totals, the statistics and the game score.
    void AddToDamageTotals(float d);
    void ResetFields();
    void AddStandardParts();
    void CacheParts();
    // Takes the first drag part's parachute when that part enables it.
    void UpdateParachute();
    // The fuel tank's mode from the two freezes, and the batteries' freezes.
    void ApplyFuelFreezes();
    CStr m_Messages;
    CStr m_ModelName;
    // Message texts of the damage display, looked up once.
    const char* m_apDamageTexts[6];
};

extern CEngineDynamic* g_pEngineDynamic;

// MapLinearClamped on an integer: y1 when x > x1 (tested first), y0 when x < x0, linear between.
float MapRangeClamped(int x, float x0, float x1, float y0, float y1);

// Points the parachute's empty hooks (power cut, disarming) at the model object; hooks already
// set stay. Every model build calls it.
void InstallParachuteHooks();
