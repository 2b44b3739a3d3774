// T_ModelInfo.h - the model-information part (MODEL_INFO blocks): CPartModelInfo and its
// property set CPropertySet_ModelInfo.
//
// The part describes the model as a whole: the 3-D object that draws it and its placement,
// the ground shadow, start attitude, hand-launch data, arming settings, the physics step, the
// damage scale, the tuning biases other parts read, catalogue data, and a read-only summary
// computed from the other parts. It also keeps the arm states of the arming state machine.
#pragma once

#include "core/MathUtil.h"
#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CEngineDynamic;
class CScene;
class CSceneObject;
class CShadow;

class CPropertySet_ModelInfo : public CPropertySet_Part
{
public:
    enum
    {
        ROW_ARTISTIC_NAME = 0,
        ROW_DESCRIPTION_EN,
        ROW_LABEL_MODEL_FEATURES,
        ROW_PILOT_SKILL,
        ROW_FLIGHT_TYPE_1,
        ROW_FLIGHT_TYPE_2,
        ROW_WING_CONFIGURATION_1,
        ROW_WING_CONFIGURATION_2,
        ROW_UNDERCARRIAGE_TYPE,
        ROW_TRAINING_PROGRAM_TYPE_1,
        ROW_FULL_SCALE_AIRCRAFT_WING_SPAN,
        ROW_LABEL_GRAPHICS,
        ROW_THUMBNAIL_IMG_FILE,
        ROW_3D_MODEL_FILE,
        ROW_3D_MODEL_SCALE,
        ROW_3D_MODEL_BOUNDING_RADIUS,
        ROW_3D_MODEL_OFFSET_POS,
        ROW_3D_MODEL_OFFSET_HPR,
        ROW_RESET_POS_POS,
        ROW_RESET_POS_HPR,
        ROW_SHADOW_TEXTURE_FILE,
        ROW_SHADOW_SCALE,
        ROW_SHADOW_OFFSET,
        ROW_LABEL_HAND_LAUNCH,
        ROW_HAND_LAUNCH_VELOCITY,
        ROW_HAND_LAUNCH_PITCH_DEG,
        ROW_HAND_LAUNCH_VELOCITY_PITCH_DEG,
        ROW_LABEL_ARM,
        ROW_ARM_DISARM_SHOW_SWITCH,
        ROW_LABEL_STICK_COMMANDS,
        ROW_STICK_POS_LABEL_ARM,
        ROW_STICK_POS_MOTORS_ON,
        ROW_STICK_POS_MOTORS_ON_TIME,
        ROW_STICK_POS_MOTORS_ON__WAIT_FSTICKS_CENTER,
        ROW_STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT,
        ROW_STICK_POS_LABEL_DISARM,
        ROW_STICK_POS_MOTORS_OFF,
        ROW_STICK_POS_MOTORS_OFF_TIME,
        ROW_STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT,
        ROW_STICK_POS_THR_DWN_NO_DESCENT_MOTOR_OFF_TIME,
        ROW_LABEL_SOUNDS,
        ROW_SOUND_INIT_ELECTRONICS_FILE,
        ROW_SOUND_INIT_ELECTRONICS_VOLUME,
        ROW_LABEL_PHYSICS,
        ROW_MAX_INTEGRATION_STEP,
        ROW_LABEL_DAMAGE,
        ROW_DAMAGE_100,
        ROW_LABEL_TUNE,
        ROW_BIAS_WING_CONTROL,
        ROW_BIAS_ENGINE_POWER,
        ROW_BIAS_SERVO_SPEED,
        ROW_BIAS_CG,
        ROW_BIAS_TRIM,
        ROW_LABEL_OTHER,
        ROW_SERIAL_NUMBER,
        ROW_PAYLOAD_ATTACH_Z,
        ROW_LABEL_READ_ONLY,
        ROW_HAS_RETRACT_LANDING_GEAR,
        ROW_HAS_FLAPS,
        ROW_HAS_BRAKES,
        ROW_HAS_AIRBRAKES,
        ROW_MODEL_WEIGHT,
        ROW_WING_SPAN,
        ROW_WING_AREA,
        ROW_PROPELLER_DIAMETER,
        ROW_PROPELLER_PITCH,
        ROW_NUM_SERVOS,
        ROW_NUM_POWER_SYSTEMS,
        ROW_POWER_SYSTEM_TYPE,
        ROW_BATTERY_TYPE,
        ROW_BATTERY_VOLTAGE,
        ROW_BATTERY_CAPACITY,
        ROW_MODEL_FEATURE_FLAGS,
        ROWS  // 73
    };

    CPropertySet_ModelInfo();
    static const TPartPropertyRow* Table();
    // After the plain copy: the seven list indexes and the editor state of the arming rows.
    void PropertiesToMembers() override;
    // 0 none, 1 helicopter, 2 fixed wing, 4 multirotor (from the flight-type-1 index).
    int GetModelCategory() const;
    // Fills the read-only summary rows from the model's parts.
    void UpdateSummary(CEngineDynamic& model);

    // Indexes of the list texts in their enumerations; -1 when not in the list (or no list).
    int m_nPilotSkill;
    int m_nFlightType1;
    int m_nFlightType2;
    int m_nUndercarriageType;
    int m_nPowerSystemType;
    int m_nWingConfiguration1;
    int m_nWingConfiguration2;
};


// Model categories.
enum
{
    MODEL_CATEGORY_NONE = 0,
    MODEL_CATEGORY_HELI = 1,
    MODEL_CATEGORY_FIXED_WING = 2,
    MODEL_CATEGORY_MULTIROTOR = 4,
};

// Common arm state of a model: what the speed controllers, motors, instruments and lessons read.
enum
{
    ARMST_COMMON_NULL = 0,  // the active machine's state is outside its range
    ARMST_COMMON_ARMED_RUNNING = 256,
    ARMST_COMMON_DISARMED_STOPPED = 512,
};

// States of the engine machine (models whose first power plant must be started).
enum
{
    ARMST_ENG_NULL = 0,
    ARMST_ENG_RUNNING = 1,
    ARMST_ENG_STOPPED = 2,
    ARMST_ENG_STOPPED_THROTTLE_DOWN = 3,
    ARMST_ENG_STOPPED_UPSIDE_DOWN = 4,
    ARMST_ENG_STOPPED_TURNING_UPRIGHT = 5,
    ARMST_ENG_STOPPED_IN_WATER = 6,
    ARMST_ENG_STOPPED_ESCAPING_FROM_WATER = 7,
    ARMST_ENG_COUNT = 8
};

// States of the motor machine (electric models).
enum
{
    ARMST_MOTOR_NULL = 0,
    ARMST_MOTOR_DISARMED_AFTER_RESET = 1,
    ARMST_MOTOR_DISARMED_UPSIDE_DOWN = 2,
    ARMST_MOTOR_DISARMED_TURNING_UPRIGHT = 3,
    ARMST_MOTOR_DISARMED_IN_WATER = 4,
    ARMST_MOTOR_DISARMED_ESCAPING_FROM_WATER = 5,
    ARMST_MOTOR_DISARMED_RTH_ON = 6,
    ARMST_MOTOR_DISARMED_PARACHUTE_ON = 7,
    ARMST_MOTOR_DISARMED = 8,
    ARMST_MOTOR_ARMED_STICKS_ARMING = 9,
    ARMST_MOTOR_ARMED = 10,
    ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED = 11,
    ARMST_MOTOR_COUNT = 12
};

// What the arming instrument shows.
enum
{
    SSCII_HIDE = 0,
    SSCII_SHOW_ARM_COLOR_HINT = 1,
    SSCII_SHOW_ARM_COLOR_IN_PROGRESS = 2,
};

// Names of the values above, "???" for others (the hint names are padded to 32 characters).
const char* ArmStateCommonName(int state);
const char* ArmStateEngineName(int state);
const char* ArmStateMotorName(int state);
const char* ArmHintName(int hint);
// Whether the sticks (AIL, ELV, THR, RUD of the radio's RECORD_REPLAY stage) stand in the
// position of a g_pEnumStartPosition code; code 0 and unknown codes never do.
bool AreSticksInPosition(int code, const float* sticks);
// The translated message text of a key; the key itself where no language table has it.
const char* ArmMessageText(const char* key);


// Where the ground shadow lies this frame (the shadow object draws it there).
struct TShadowPlacement
{
    TVec3 position;   // world m
    TVec3 normal;     // terrain normal under the model
    float heading;    // rad
    float pitch;      // rad
    float roll;       // rad
    float size;       // m
    float offset[2];  // along the shadow's own x and y, m
    float intensity;
};

class CPartModelInfo : public CPart
{
public:
    CPartModelInfo();
    ~CPartModelInfo() override;

    void Run() override;
    void Render(CViewPort* pViewPort) override;
    void OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew) override;
    void Reset() override;
    int ApplyProperties() override;
    CPropertySet* GetPropertySet() override { return &m_Set; }
    int WriteState(uint8_t* pOut) override;
    int ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction) override;
    void SaveSnapshot(void* pSnapshot) override;
    void RestoreSnapshot(const void* pSnapshot) override;
    void PrintSummary(CStr& out) override;
    void DebugPrint(CStr& out) override;

    int GetArmStateCommon() const;
    // 0.5 m v^2 of the throw.
    float GetHandLaunchEnergy() const;
    void CaptureStartAttitude();
    void SetEnhanceAlpha(float level);
    void ShowTankEmpty();
    void ShowTankMedium();
    void ShowTankFull();
    // Places the 3-D object at the rigid body's position and orientation.
    void PlaceObject();
    // Computes where the shadow lies (also done by Render).
    void PlaceShadow();
    // Whether the model burns fuel (engine or jet-engine parts).
    bool HasFuelEngines() const;

    // ---- Arming (T_ModelInfoArming.cpp, the motor states in T_ModelInfoArmingMotor.cpp) ----
    // One step of the arming state machine, once per frame.
    void StepArming();
    // 0 arms (repairs the model and starts the power plants), 1 disarms; others nothing.
    void ArmDisarm(int a);
    // The starter key: flips the radio's arm function.
    void ToggleArmByUserCommand();
    void ArmByLesson();
    // The arming hold timers start again from zero (a game or lesson takes the model over).
    void ReleaseArmTimers() { m_afArmTimers[0] = m_afArmTimers[1] = m_afArmTimers[2] = 0.0f; }
    void DisarmByLesson();
    void DisarmByLessonCleanUp();
    // Return to home has engaged: the motors stay disarmed until it is switched off.
    void SetDisarmedByRTH();
    // The parachute has opened: the power plants stop and the motors stay disarmed.
    void SetDisarmedByParachute();
    void SetDisarmedByReset();
    // Time machine: the engines run again when e is running; stopped states come back stopped.
    void RestoreArmStates(int e, int m);
    void RestoreArmStatesFromReplay(int e, int m);
    // Releases every message of the part at once.
    void ReleaseArmMessages();
    void BuildArmHintText();
    void ArmDebugText(CStr& out);
    // Bring the radio's arm function to "on" / "off" (flip its key input when it differs).
    void SyncArmFuncAsArmed();
    void SyncArmFuncAsDisarmed();
    // Appends "<place> <reason>" to the transition trace.
    void AddArmTrace(int place, const char* reason);

    // Stick timers of the motor machine.
    void UpdateStickTimers();
    bool IsArmStickTimeReached() const;
    bool IsDisarmStickTimeReached() const;
    bool IsThrottleDownTimerRunning() const { return m_afArmTimers[ARM_TIMER_THR_DOWN] != 0.0f; }
    bool IsThrottleDownTimeReached() const;
    bool AreSticksInDisarmPosition() const;
    const char* GetArmHintText() const { return m_ArmHintText; }
    const char* GetArmHistory() const { return m_ArmHistory; }

    enum { ARM_TIMER_ARM = 0, ARM_TIMER_DISARM = 1, ARM_TIMER_THR_DOWN = 2 };
    // Message-board handles of the arming messages.
    enum
    {
        AMSG_ENGINE_STOPPED = 0,
        AMSG_THROTTLE_BACK,
        AMSG_PUSH_THROTTLE,
        AMSG_DISARMED,
        AMSG_MOVE_STICKS,
        AMSG_CENTER_STICKS,
        AMSG_COUNTDOWN,
        AMSG_RTH,
        AMSG_PARACHUTE,
        AMSG_COUNT = 12  // three more belong to the part's other messages
    };

    CSceneObject* GetSceneObject() const { return m_pSceneObject; }
    const TShadowPlacement& GetShadowPlacement() const { return m_Shadow; }

    CPropertySet_ModelInfo m_Set;
    // Made by the loaded scenario's scene (which owns it) when there is one, else owned here
    // so a model without a scene still finds its named nodes.
    CSceneObject* m_pSceneObject;
    CScene* m_pObjectScene;        // the scene holding the object and the shadow; null: none
    CStr m_ShadowTexture;          // the shadow texture in use
    bool m_bHasShadow;
    CShadow* m_pShadow;            // owned; draws only when made in a scene
    TShadowPlacement m_Shadow;
    CMatrix3 m_OffsetRotation;
    void* m_pEnhanceSwitch;    // osgSim::MultiSwitch below the object, or null
    int m_nEnhanceState;       // -1 unknown, 0 off, 1 on
    void* m_pEnhanceMaterial;  // osg::Material below it, or null
    void* m_apTankNodes[3];    // "Tank-Empty", "Tank-Med", "Tank-Full" MultiSwitch nodes
    bool m_bGraphicsOptionsPending;
    int m_nStartupSound;  // sound index, 0 none

    // Arming state (its logic is the arming state machine's).
    int m_nArmStateMotor;
    int m_nArmStateEngine;
    float m_fHeadingAtArming;
    uint8_t m_bLesson_Disables_DisarmStop;
    uint8_t m_bLesson_Disables_ArmStart;
    // A lesson's random mis-trim: when not 0 it replaces the file's BIAS_TRIM as the scale of
    // the random trim biases (run time only, never written).
    float m_fLessonMisTrim;
    int m_eShowStickCommandInInstrument;
    int m_eBoolChange_ArmFunc;
    int ArmMotor_ControllerSwitch_OFF_Counter;
    float m_afArmTimers[3];
    int m_nStickPosMotorsOn;
    int m_nStickPosMotorsOff;
    CStr m_StickCommandText;
    CStr m_ArmTrace;  // reasons of the arming transitions, "; " between them
    CStr m_ArmHistory;   // the last 10 transitions
    CStr m_ArmHintText;
    CStr m_DisarmReason;  // why the model disarmed itself; empty when the pilot did it
    int32_t m_anArmMessages[AMSG_COUNT];  // -1: not shown
    bool m_bBadArmStateLogged;            // a state outside the tables was logged

private:
    void LoadObject();
    // Gives the object back to its scene (or deletes it when it has none); with the shadow
    // too, also the shadow, and the part then belongs to no scene.
    void ReleaseObject(bool withShadow);
    // The graphic side of ApplyProperties: object, scale, offset, base rotation and shadow.
    void ApplyGraphics();
    void FindNamedNodes();
    // Stops the power plants and sets the stopped or disarmed states.
    void StopByCommand();
    void StepEngineArming(bool rising, bool falling);
    void StepMotorArming(bool rising, bool falling);
    // A state outside its table is logged once and taken as NULL.
    int CheckArmState(int state, int count, const char* machine);
    void ShowArmMessage(int which);
    // A prompt's text for the controller that flies: the bound keys while the keyboard moves
    // the throttle, the stick positions for a transmitter; the reason of a self-disarm.
    void BuildArmMessageText(int which, CStr* pText) const;
    void ReleaseArmMessage(int which, bool immediately = false);
    void SetCountdown(const char* text);
    void LogArmTransition(const char* oldName, const char* newName);
    // The radio's RECORD_REPLAY sticks; null without a radio.
    const float* GetSticks() const;
    bool IsThrottleDown() const;
    bool AreSticksCentredExceptThrottle() const;
    // On the ground for less than 1 s (no upright recovery running), or faster than 0.5 km/h.
    bool IsInFlight();
    bool IsDisarmBlockedInFlight();
};
