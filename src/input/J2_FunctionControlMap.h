// J2_FunctionControlMap.h - function-control maps: the road from the pilot's controls to the
// 29 simulator functions (roll, pitch, throttle, yaw, flight mode, camera pan ...).
//
// A map says for each function which controller (J2_Controller.h) and which of its channels
// drives it, whether the channel is reversed and at which switch position the function counts
// as on. Stored maps live one per file ("CM_<name>.txt") in the output folder; two built-in
// maps have no file: "Mouse" (roll and pitch from the mouse, throttle and yaw from keyboard
// axes) and "Keys" (all four from keyboard axes). One map is active; its name is kept in the
// configuration key SELECTED_CONTROLLER, so the next start returns to it.
//
// CFunctionControlMapManager (g_pFunctionControlMapManager) owns the stored maps and answers
// the reads the radio, the lessons, the input hub and the instruments make every frame. It
// does no work of its own per frame: the controllers' values were brought up to date earlier
// in the frame's input update. A function whose controller is missing or unplugged reads its
// fail-safe value (sticks centred, throttle at idle) at once, and its switch reads off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStr;
class CLoader;
class CTaggedTextWriter;
class CController;
class CJoystick;
class CStopwatch;

// The simulator functions, by number.
enum
{
    FN_ROLL = 0,
    FN_PITCH = 1,
    FN_THROTTLE = 2,
    FN_YAW = 3,
    FN_FLIGHT_MODE = 4,
    FN_COURSE_LOCK = 5,
    FN_ALT_HOLD = 6,
    FN_RTH = 7,
    FN_THROTTLE_HOLD = 8,
    FN_LOW_SPEED_MODE = 9,
    FN_CAM_PAN = 10,
    FN_CAM_TILT = 11,
    FN_CAM_ROLL = 12,
    FN_CAM_HFOV = 13,
    FN_FPV_CAMERA_STABILISER = 14,
    FN_FPV_CAMERA_GIMBAL_CENTER = 15,
    FN_CAM_SELECT = 16,
    FN_CAM_TAKE_PHOTO = 17,
    FN_ARM_MOTOR = 18,
    FN_RETRACTS = 19,
    FN_FLAPS = 20,
    FN_BRAKES = 21,
    FN_LIGHTS = 22,
    FN_PARACHUTE = 23,
    FN_RESET_MODEL_POSITION = 24,
    FN_TIME_MACHINE = 25,
    FN_MOUSE_EMULATION_FROM_TX = 26,
    FN_PLUGIN_1 = 27,
    FN_PLUGIN_2 = 28,
    FN_COUNT = 29
};

struct TFunctionControlInfo
{
    int id;
    const char* textKey;    // "IDS_CHCONFIG_*"
    const char* shortKey;   // the block name in map files
    const char* name;       // translated, filled at start-up
    const char* longName;   // translated "_L" text
    const void* reserved;   // always null
};
extern TFunctionControlInfo g_FunctionControlTable[FN_COUNT];

// Switch positions; FCAP_NULL is never on.
enum
{
    FCAP_LO = 0,
    FCAP_MID = 1,
    FCAP_HI = 2,
    FCAP_NULL = 3,
};

// Active map indices besides the stored maps 0 .. count-1.
enum
{
    FCMT_NULL = -3,
    FCMT_KEYS = -2,
    FCMT_MOUSE = -1,
};

struct TFunctionMapEntry
{
    bool EN = false;          // assigned: the "valid" flag of every read
    std::string CONTROLLER;   // the controller's CONTROLLER_NAME
    std::string CH;           // the controller's channel name
    bool REV = false;
    int32_t FCAP = FCAP_HI;
    CController* m_pController = nullptr;   // cached lookup, not owned
    int32_t m_Channel = -1;                 // cached channel index
    int32_t m_Function = 0;                 // which function this entry drives

    void Reset();
    void Set(bool en, const char* controller, const char* channel, bool rev, int fcap);
    void Load(CLoader* pBlock);
    void Save(int function, CTaggedTextWriter& writer) const;
    // The cached controller while its name still matches, else a fresh lookup.
    CController* GetController();
    void ResolveController();
    void ResolveChannel() { m_Channel = -1; }
    // The controller is there and its joystick plugged in: the channel is live.
    bool IsLive() const;
    // -1..1, reversal applied; the function's fail-safe value when the channel is not live.
    float GetValue();
    // FCAP_LO, FCAP_MID or FCAP_HI of the value; MID when not live.
    int GetSwitchPosition();
    // On when live and at FCAP.
    bool IsSwitchActive();
    bool IsSwitchHigh() { return GetSwitchPosition() == FCAP_HI; }
    void DebugText(CStr* pText);
};

// The value a function takes while its controller is missing: throttle at idle, all else
// centred.
float GetFailSafeValue(int function);
// "LO", "MID", "HI", "NULL"; and back (exact; anything else is NULL).
const char* FcapName(int fcap);
int FcapFromName(const char* name);

class CFunctionControlMap
{
public:
    CFunctionControlMap();

    // False when the file cannot be read (the map is then left reset).
    bool Load(const char* fileName);
    bool Reload();
    // Writes its own file when the text changed and MAP_NAME is not empty.
    bool Save(bool* pUnchanged = nullptr);
    bool SaveAs(const char* fileName, bool* pUnchanged = nullptr);
    void BuildFileText(CTaggedTextWriter& writer) const;
    void DeleteFile();
    void InitFromController(CController* pController);
    bool UsesController(const char* name) const;
    void RemoveController(const char* name);
    void RenameController(const char* oldName, const char* newName);
    bool UsesJoystick(const CJoystick* pJoystick);
    bool AllJoysticksAssigned();
    bool AllJoysticksConnected();
    bool UsesMultipleControllers();
    const char* GetFirstControllerName() const { return m_Entries[0].CONTROLLER.c_str(); }
    std::string GetFirstJoystickName() const;
    std::string GetControllerNames() const;
    void ResolveControllers();
    void DebugText(CStr* pText);
    void ResetEntries();

    std::string MAP_NAME;
    int32_t TX_MODE = 2;
    TFunctionMapEntry m_Entries[FN_COUNT];
    std::string m_FileName;
};

class CFunctionControlMapManager
{
public:
    CFunctionControlMapManager();
    ~CFunctionControlMapManager();
    CFunctionControlMapManager(const CFunctionControlMapManager&) = delete;
    CFunctionControlMapManager& operator=(const CFunctionControlMapManager&) = delete;

    // ---- every frame
    // The functions are read from the active map, except while the active stored map's sticks
    // have no device (its transmitter is not plugged in): the built-in "Keys" map stands in
    // until the device comes, so a pilot can always fly. Entering the stand-in puts the
    // keyboard axes at rest (throttle at its bottom).
    int GetReadIndex();
    bool IsKeysStandingIn() { return GetReadIndex() == FCMT_KEYS && m_Active >= 0; }
    // The keyboard moves the throttle: the functions are read from "Keys" or "Mouse".
    bool IsThrottleOnKeys() { return GetReadIndex() == FCMT_KEYS || GetReadIndex() == FCMT_MOUSE; }
    float GetFunctionValue(int function, bool* pValid);
    bool GetFunctionSwitch(int function, bool* pValid);
    int GetTxMode();
    const char* GetActiveMapName() const;
    // The name of the map the functions are read from: "Keys" while the keys stand in.
    const char* GetFlyingMapName() { return GetMapName(GetReadIndex()); }
    float GetActiveMapEntryValue(int function);
    bool AreActiveJoysticksAssigned();
    bool IsJoystickInActiveMap(const CJoystick* pJoystick);
    void SelectMap(const char* name);

    // ---- management
    // Start-up, after the controller manager's Init: texts, the map files, the start-up map.
    void Init();
    void LoadAll();
    int ChooseStartupMap();
    void SetActive(int index);
    int FindMap(const char* name) const;
    int FindMapByFile(const char* fileName) const;
    const char* GetMapName(int index) const;
    bool UsesMultipleControllers(int index);
    bool AllJoysticksConnected(int index);
    bool ActiveUsesMultipleControllers();
    bool CanDeleteMap(int index);
    void DeleteMap(int index);
    void RenameMap(const char* oldName, const char* newName);
    void RenameControllerInMaps(const char* oldName, const char* newName);
    // A new map for a controller, saved at once; its index.
    int AddMapForController(CController* pController);
    int AddMultiCopyOfActive();
    void RemoveUnusedControllers();
    void ResolveAllControllers();
    std::string MakeUniqueMapName(const char* base) const;
    // The number of files rewritten.
    int SaveAll();
    void DebugText(CStr* pText);

    int GetMapCount() const { return (int)m_Maps.size(); }
    CFunctionControlMap* GetMap(int i) const { return (i >= 0 && i < GetMapCount()) ? m_Maps[i] : nullptr; }
    int GetActiveIndex() const { return m_Active; }
    CFunctionControlMap* GetActiveMap() const { return GetMap(m_Active); }
    // Seconds since the active map last changed.
    double GetSecondsSinceMapChange() const;
    // Takes ownership; the new index.
    int AppendMap(CFunctionControlMap* pMap);
    // Some function of the stored map reads a plugged-in device.
    static bool HasLiveDevice(const CFunctionControlMap& map);

private:
    std::vector<CFunctionControlMap*> m_Maps;   // owned
    int m_Active = 0;
    bool m_bStandingIn = false;                 // "Keys" stands in for the active map
    CStopwatch* m_pMapChange;                   // owned
};

// Null until the main object makes it: every function then reads 0 and not valid.
extern CFunctionControlMapManager* g_pFunctionControlMapManager;
