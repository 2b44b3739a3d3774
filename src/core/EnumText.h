// EnumText.h - enumerations whose values are stored in files as IDS_ keys (CEnumTextList,
// EnumTextSim) and a few fixed internal names of other enumerations.
//
// Each value of a list has an IDS_ key: property files store the key (list properties with
// PF_LIST_IDS), the translator turns it into a short and a long display text, and an optional
// icon names a sprite. The twenty lists are built once by EnumTextSim::Init, after the
// translator and the sprite list exist, and reached through the g_pEnum... globals. Their texts
// are fixed at creation: a language change takes effect at the next start. Property sets that
// hold a key list must not outlive the lists.
#pragma once

class CStringListDynamic;

// Looks a sprite up by name: its index, or -1 (and a log line) when missing. The graphics layer
// installs its sprite search here; until then every icon is -1.
typedef int (*TEnumSpriteLookup)(const char* name);
void SetEnumSpriteLookup(TEnumSpriteLookup lookup);

class CEnumTextList
{
public:
    // count values; the first leadingCount have no translated texts (their texts are the key
    // followed by "_S" and "_L" as they stand).
    CEnumTextList(int count, int leadingCount);
    ~CEnumTextList();
    CEnumTextList(const CEnumTextList&) = delete;
    CEnumTextList& operator=(const CEnumTextList&) = delete;

    // Stores the key table (static, count entries), builds the key list and the texts.
    void SetKeys(const char* const* keys);
    void SetInternalNames(const char* const* names);
    // Looks the icons up. On/off mode: sprites N + "_ON" and N + "_OFF", "Dummy" skipped;
    // plain mode: the sprite N for every name, "Dummy" included.
    void SetIcons(const char* const* iconNames, bool onOff);

    int GetCount() const { return m_Count; }
    // The key / internal name; the first one when the value is out of range.
    const char* GetKey(int value) const;
    const char* GetInternalName(int value) const;
    // The first value whose key equals text exactly, else defaultValue.
    int FindValue(const char* text, int defaultValue) const;
    // The keys as a choice list for list properties.
    CStringListDynamic* GetKeyList() const { return m_pKeyList; }
    const char* GetShortText(int value) const;
    const char* GetLongText(int value) const;
    // Sprite indexes, -1 for none.
    int GetIcon(int value) const;
    int GetIconOn(int value) const;
    int GetIconOff(int value) const;
    // The icon's base name ("" without icons); the first one when the value is out of range.
    const char* GetIconName(int value) const;

private:
    bool InRange(int value) const { return value >= 0 && value < m_Count; }

    int m_Count;
    int m_LeadingCount;
    const char* const* m_pKeys;           // static, not owned
    const char* const* m_pInternalNames;  // static, not owned; may be null
    const char* const* m_pIconNames;      // static, not owned; may be null
    int* m_pIcons;
    int* m_pIconsOn;
    int* m_pIconsOff;
    bool m_bOnOffIcons;
    CStringListDynamic* m_pKeyList;        // owned
    CStringListDynamic* m_pShortTextList;  // owned
    CStringListDynamic* m_pLongTextList;   // owned
};

namespace EnumTextSim
{
// Creates the twenty lists below (needs the translator).
void Init();
// Deletes them and clears their globals.
void End();
}  // namespace EnumTextSim

extern CEnumTextList* g_pEnumTrainingProgram;
extern CEnumTextList* g_pEnumPilotSkill;
extern CEnumTextList* g_pEnumSensor;
extern CEnumTextList* g_pEnumFlightType;
extern CEnumTextList* g_pEnumUndercarriageType;
extern CEnumTextList* g_pEnumPowerSystemType;
extern CEnumTextList* g_pEnumEngineType;
extern CEnumTextList* g_pEnumWingConfiguration;
extern CEnumTextList* g_pEnumSpecialFunctionType;
extern CEnumTextList* g_pEnumBatteryType;
extern CEnumTextList* g_pEnumCourseLock;
extern CEnumTextList* g_pEnumFlightModeGroup;
extern CEnumTextList* g_pEnumStartPosition;
extern CEnumTextList* g_pEnumTxControlType;
extern CEnumTextList* g_pEnumAngleOrder;
extern CEnumTextList* g_pEnumLedConfig;
extern CEnumTextList* g_pEnumGimbalStabiliserMode;
extern CEnumTextList* g_pEnumGimbalControlMode;
extern CEnumTextList* g_pEnumModelResetPosition;
extern CEnumTextList* g_pEnumOsdMode;

// Values of the start-position enumeration (g_pEnumStartPosition).
enum
{
    STP_UNDEFINED = 0,
    STP_THR_DOWN = 1,
    STP_THR_UP_RUD_LEFT = 2,
    STP_THR_DOWN_RUD_LEFT = 3,
    STP_THR_DOWN_RUD_RIGHT = 4,
    STP_THR_DOWN_AIL_LEFT = 5,
    STP_THR_DOWN_AIL_RIGHT = 6,
    STP_BOTH_DOWN_BOTH_ANY_END = 7,
    STP_THR_DOWN_RUD_LEFT_ELV_DOWN_AIL_RIGHT = 8,
    STP_CENTERED_AIL_ELEV_RUD = 9,
};

// "Ch1".."Ch12" for 0..11, "B1".."B32" for 12..43; "" outside that range.
const char* ChannelName(int index);
// "TOFM_TAKE_OFF_FROM_GROUND" / "TOFM_TAKE_OFF_BY_HAND_LAUNCH", else "".
const char* TakeOffModeName(int mode);
// The low-speed-mode state names; "???" for unknown states.
const char* LowSpeedModeName(int state);
// "NOT_CALCULATED", "NO_VIOLATION", "RULE11_VIOLATION", "DISTANCE_VIOLATION", else "???".
const char* RestrictionViolationName(int result);
// False for 1, true for every other value.
bool IsNotValue1(int value);

// The stick directions (-1 left/down, 0, 1 right/up) a start position asks for, placed on the
// sticks of transmitter mode txMode (1..4; other values give the mode-2 layout). The caller
// passes the mode of the active function-control map.
void GetStartPositionStickDirections(int startPosition, int txMode, int* pLeftHorizontal,
                                     int* pLeftVertical, int* pRightHorizontal,
                                     int* pRightVertical);
