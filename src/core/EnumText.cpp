// EnumText.cpp - the enumeration text lists (CEnumTextList), the twenty lists of EnumTextSim and
// the fixed internal names of a few other enumerations.
#include "core/EnumText.h"

#include <cstring>
#include <cstddef>

#include "core/Property.h"
#include "core/Str.h"
#include "core/StrList.h"

namespace
{
// Null until SetEnumSpriteLookup is called; while it is null every sprite search ends in -1, the
// same value that stands for "no icon".
TEnumSpriteLookup s_pfnFindSprite = nullptr;

// The one way this code reaches the sprites, so the null test is made here and SetIcons needs none
// of its own.
int FindSprite(const char* name)
{
    return s_pfnFindSprite ? s_pfnFindSprite(name) : -1;
}

// Placeholder in the icon tables for a value without an icon. Only the on/off branch of SetIcons
// tests for it; in a plain list the name goes through the sprite lookup like any other.
const char* const DUMMY_ICON = "Dummy";
}  // namespace

// Must run before the lists are built: SetIcons stores the indexes it finds at that moment, so a
// lookup set later changes nothing in lists that already exist.
void SetEnumSpriteLookup(TEnumSpriteLookup lookup)
{
    s_pfnFindSprite = lookup;
}

// A negative count is taken as 0, and the icon arrays then still get one element each. Their sizes
// are computed from m_Count, and members are initialised in the order of their declaration, so the
// class must declare m_Count ahead of the three array pointers.
CEnumTextList::CEnumTextList(int count, int leadingCount)
    : m_Count(count > 0 ? count : 0),
      m_LeadingCount(leadingCount),
      m_pKeys(nullptr),
      m_pInternalNames(nullptr),
      m_pIconNames(nullptr),
      m_pIcons(new int[m_Count > 0 ? m_Count : 1]),
      m_pIconsOn(new int[m_Count > 0 ? m_Count : 1]),
      m_pIconsOff(new int[m_Count > 0 ? m_Count : 1]),
      m_bOnOffIcons(false),
      m_pKeyList(new CStringListDynamic),
      m_pShortTextList(new CStringListDynamic),
      m_pLongTextList(new CStringListDynamic)
{
    // -1 means no icon. A list that never gets SetIcons keeps these values, so its icon getters
    // answer -1 for every value.
    for (int i = 0; i < m_Count; ++i)
        m_pIcons[i] = m_pIconsOn[i] = m_pIconsOff[i] = -1;
}

// Frees only what the constructor allocated. The key, internal name and icon name tables belong to
// the caller and are merely pointed to.
CEnumTextList::~CEnumTextList()
{
    delete[] m_pIcons;
    delete[] m_pIconsOn;
    delete[] m_pIconsOff;
    delete m_pKeyList;
    delete m_pShortTextList;
    delete m_pLongTextList;
}

// Builds the short and the long texts from the keys. The table itself is kept by pointer for
// GetKey and FindValue, so it must outlive the list and hold at least m_Count non-null entries.
// The display texts are looked up here once; a change in what LookupDisplayText returns shows only
// after the keys are set again.
void CEnumTextList::SetKeys(const char* const* keys)
{
    m_pKeys = keys;
    // Emptied first so that a second call replaces the texts instead of adding to them. The
    // getters use the enumeration value as the index, so entry i must belong to value i.
    m_pKeyList->Clear();
    m_pShortTextList->Clear();
    m_pLongTextList->Clear();
    CStr key(128);
    for (int i = 0; i < m_Count; ++i)
    {
        int index = m_pKeyList->AddEmpty(1);
        m_pKeyList->SetString(index, keys[i]);

        // Leading values (unknown, undefined) are never shown translated.
        key.Format("%s_S", keys[i]);
        // With key "IDS_E_PS_BEGINNER" (value 1, one leading value) the text looked up is
        // "IDS_E_PS_BEGINNER_S"; value 0 is leading and keeps the literal "IDS_E_PS_UNKNOWN_S".
        index = m_pShortTextList->AddEmpty(1);
        m_pShortTextList->SetString(index, i < m_LeadingCount ? key.c_str() : LookupDisplayText(key, false));
        key.Format("%s_L", keys[i]);
        // The same rule with the suffix "_L"; the second argument of the lookup is true for the
        // long form and false for the short one.
        index = m_pLongTextList->AddEmpty(1);
        m_pLongTextList->SetString(index, i < m_LeadingCount ? key.c_str() : LookupDisplayText(key, true));
    }
}

// Kept by pointer, not read here: the table must stay alive as long as the list and have an entry
// for each of its values.
void CEnumTextList::SetInternalNames(const char* const* names)
{
    m_pInternalNames = names;
}

// Turns icon names into sprite indexes. A plain list fills only m_pIcons, an on/off list only
// m_pIconsOn and m_pIconsOff, so the caller has to use the getter that fits the list. A null table
// leaves the indexes as they are, which in a new list is -1.
void CEnumTextList::SetIcons(const char* const* iconNames, bool onOff)
{
    m_pIconNames = iconNames;
    m_bOnOffIcons = onOff;
    if (!iconNames)
        return;
    CStr name(64);
    for (int i = 0; i < m_Count; ++i)
    {
        // All three are reset for each value, so a second call with the other kind of icons leaves
        // no index of the first kind behind, and a null name ends as "no icon".
        m_pIcons[i] = m_pIconsOn[i] = m_pIconsOff[i] = -1;
        if (!iconNames[i])
            continue;
        if (!onOff)
        {
            m_pIcons[i] = FindSprite(iconNames[i]);
            continue;
        }
        // Skipped before the suffixes are added, since otherwise sprites called "Dummy_ON" and
        // "Dummy_OFF" would be searched for. A real name such as "CARE_FREE" becomes
        // "CARE_FREE_ON" and "CARE_FREE_OFF".
        if (std::strcmp(iconNames[i], DUMMY_ICON) == 0)
            continue;
        name.Format("%s_ON", iconNames[i]);
        m_pIconsOn[i] = FindSprite(name);
        name.Format("%s_OFF", iconNames[i]);
        m_pIconsOff[i] = FindSprite(name);
    }
}

// A value outside the list gives the key of value 0, not an empty text; "" is returned only when
// the list has no keys or no values.
const char* CEnumTextList::GetKey(int value) const
{
    if (!m_pKeys || m_Count == 0)
        return "";
    return m_pKeys[InRange(value) ? value : 0];
}

// Falls back to value 0 like GetKey, and gives "" for a list without internal names. Key and
// internal name of one value need not match: in the training programs value 4 has the key
// "IDS_E_TRP_M_EXAM_AESA" but the name "TRPRG_M_VLOS_PILOT".
const char* CEnumTextList::GetInternalName(int value) const
{
    if (!m_pInternalNames || m_Count == 0)
        return "";
    return m_pInternalNames[InRange(value) ? value : 0];
}

const char* CEnumTextList::GetIconName(int value) const
{
    if (!m_pIconNames || m_Count == 0)
        return "";
    // An entry of the table may be null (SetIcons accepts that as well), so it is turned into ""
    // for callers that use the result as a string.
    const char* name = m_pIconNames[InRange(value) ? value : 0];
    return name ? name : "";
}

// The reverse of GetKey: an exact, case-sensitive comparison with the keys, not with internal
// names or display texts. The first match wins, and the caller's default comes back for a null
// text, a list without keys or an unknown key.
int CEnumTextList::FindValue(const char* text, int defaultValue) const
{
    if (!m_pKeys || !text)
        return defaultValue;
    for (int i = 0; i < m_Count; ++i)
        if (std::strcmp(m_pKeys[i], text) == 0)
            return i;
    return defaultValue;
}

// Unlike GetKey there is no fallback to value 0 here: the value goes to the string list unchanged,
// and so it does in GetLongText.
const char* CEnumTextList::GetShortText(int value) const
{
    return m_pShortTextList->GetString(value);
}

const char* CEnumTextList::GetLongText(int value) const
{
    return m_pLongTextList->GetString(value);
}

// Out of range gives -1 rather than the icon of value 0. It is -1 for every value of an on/off
// list too, whose indexes come from GetIconOn and GetIconOff.
int CEnumTextList::GetIcon(int value) const
{
    return InRange(value) ? m_pIcons[value] : -1;
}

int CEnumTextList::GetIconOn(int value) const
{
    return InRange(value) ? m_pIconsOn[value] : -1;
}

int CEnumTextList::GetIconOff(int value) const
{
    return InRange(value) ? m_pIconsOff[value] : -1;
}

// ---- The twenty lists ----

CEnumTextList* g_pEnumTrainingProgram = nullptr;
// As with the other lists here, null before EnumTextSim::Init and after EnumTextSim::End. Init
// creates new objects, so a pointer copied from one of these variables must not be kept across a
// second Init.
CEnumTextList* g_pEnumPilotSkill = nullptr;
CEnumTextList* g_pEnumSensor = nullptr;
CEnumTextList* g_pEnumFlightType = nullptr;
CEnumTextList* g_pEnumUndercarriageType = nullptr;
CEnumTextList* g_pEnumPowerSystemType = nullptr;
CEnumTextList* g_pEnumEngineType = nullptr;
CEnumTextList* g_pEnumWingConfiguration = nullptr;
CEnumTextList* g_pEnumSpecialFunctionType = nullptr;
CEnumTextList* g_pEnumBatteryType = nullptr;
CEnumTextList* g_pEnumCourseLock = nullptr;
CEnumTextList* g_pEnumFlightModeGroup = nullptr;
CEnumTextList* g_pEnumStartPosition = nullptr;
CEnumTextList* g_pEnumTxControlType = nullptr;
CEnumTextList* g_pEnumAngleOrder = nullptr;
CEnumTextList* g_pEnumLedConfig = nullptr;
CEnumTextList* g_pEnumGimbalStabiliserMode = nullptr;
CEnumTextList* g_pEnumGimbalControlMode = nullptr;
CEnumTextList* g_pEnumModelResetPosition = nullptr;
CEnumTextList* g_pEnumOsdMode = nullptr;

namespace
{
// In all these tables the position is the enumeration value, and the length of the key table sets
// the size of the list. Inserting a row in the middle renumbers all values after it.
const char* const s_TrainingProgramKeys[] = {
    "IDS_E_TRP_NONE", "IDS_E_TRP_A_BASIC", "IDS_E_TRP_A_PYLON", "IDS_E_TRP_M_BASIC", "IDS_E_TRP_M_EXAM_AESA",
    "IDS_E_TRP_M_EXAM_AESA_W", "IDS_E_TRP_M_VLOS_PILOT", "IDS_E_TRP_M_EXAM_HU", "IDS_E_TRP_H_BASIC"};
// Note: the internal names do not follow the key order at indexes 4 to 6; files store them.
const char* const s_TrainingProgramNames[] = {
    "TRPRG_NONE", "TRPRG_AIRPLANE", "TRPRG_A_PYLON", "TRPRG_M_BASIC", "TRPRG_M_VLOS_PILOT",
    "TRPRG_M_EXAM_AESA", "TRPRG_M_EXAM_AESA_W", "TRPRG_M_EXAM_HU", "TRPRG_H_BASIC"};

const char* const s_PilotSkillKeys[] = {"IDS_E_PS_UNKNOWN", "IDS_E_PS_BEGINNER", "IDS_E_PS_INTERMEDIATE",
                                        "IDS_E_PS_ADVANCED"};
// Runs parallel to the keys. MakeList is given only the number of keys, so an icon table with
// fewer entries would be read past its end.
const char* const s_PilotSkillIcons[] = {"Dummy", "MF_BEGINNER", "MF_INTERMEDIATE", "MF_ADVANCED"};

const char* const s_SensorKeys[] = {"IDS_E_SN_ROLL_ANGLE", "IDS_E_SN_PITCH_ANGLE", "IDS_E_SN_YAW_ANGLE",
                                    "IDS_E_SN_X",          "IDS_E_SN_Y",           "IDS_E_SN_ALTITUDE",
                                    "IDS_E_SN_ACCEL_X",    "IDS_E_SN_ACCEL_Y",     "IDS_E_SN_ACCEL_Z",
                                    "IDS_E_SN_RPM"};

// The first two values are leading ones for this list: they show their suffixed keys, and
// translation begins with the trainer at value 2.
const char* const s_FlightTypeKeys[] = {"IDS_E_FT_UNKNOWN",    "IDS_E_FT_UNDEFINED",     "IDS_E_FT_TRAINER",
                                        "IDS_E_FT_SPORT",      "IDS_E_FT_3D",            "IDS_E_FT_GLIDER",
                                        "IDS_E_FT_DELTA_WING", "IDS_E_FT_MULTIROTOR",    "IDS_E_FT_MULTIROTOR_3D",
                                        "IDS_E_FT_HELI"};
const char* const s_FlightTypeIcons[] = {"Dummy",      "Dummy",         "MF_TRAINER",    "MF_SPORT",
                                         "MF_3D",      "MF_GLIDER",     "MF_DELTA_WING", "MF_MULTIROTOR",
                                         "MF_MULTIROTOR_3D", "MF_HELI"};

const char* const s_UndercarriageKeys[] = {"IDS_E_UCT_UNKNOWN",    "IDS_E_UCT_NO_WHEELS",
                                           "IDS_E_UCT_TRICYCLE",   "IDS_E_UCT_TAIL_SKID",
                                           "IDS_E_UCT_TAIL_WHEEL", "IDS_E_UCT_CENTRAL_WHEEL"};
const char* const s_UndercarriageIcons[] = {"Dummy",       "MF_NO_WHEELS",  "MF_TRICYCLE",
                                            "MF_TAIL_SKID", "MF_TAIL_WHEEL", "MF_CENTRAL_WHEEL"};

// EnumTextSim::Init takes the engine type keys from rows 0, 2, 3 and 4 of this table, so moving a
// row here changes that list too.
const char* const s_PowerSystemKeys[] = {"IDS_E_PWS_UNKNOWN",        "IDS_E_PWS_FREE_FLIGHT",
                                         "IDS_E_PWS_ENGINE_2STROKE", "IDS_E_PWS_ENGINE_4STROKE",
                                         "IDS_E_PWS_ENGINE_GAS",     "IDS_E_PWS_JET",
                                         "IDS_E_PWS_MOTOR"};
const char* const s_PowerSystemIcons[] = {"Dummy",          "MF_FREE_FLIGHT", "MF_ENGINE_2STROKE",
                                          "MF_ENGINE_4STROKE", "MF_ENGINE_GAS", "MF_JET",
                                          "MF_MOTOR"};

// Filled from the power-system keys (values 0, 2, 3, 4) before the list is built.
const char* s_EngineTypeKeys[4] = {nullptr, nullptr, nullptr, nullptr};

const char* const s_WingConfigKeys[] = {"IDS_E_WC_UNKNOWN",  "IDS_E_WC_UNDEFINED", "IDS_E_WC_HIGH_WING",
                                        "IDS_E_WC_LOW_WING", "IDS_E_WC_MED_WING",  "IDS_E_WC_BIPLANE",
                                        "IDS_E_WC_TRIPLANE", "IDS_E_WC_CANARD",    "IDS_E_WC_3CH"};
const char* const s_WingConfigIcons[] = {"Dummy",      "Dummy",       "MF_HIGH_WING", "MF_LOW_WING", "MF_MED_WING",
                                         "MF_BIPLANE", "MF_TRIPLANE", "MF_CANARD",    "MF_3CH"};

const char* const s_SpecialFunctionKeys[] = {"IDS_E_SFT_UNKNOWN",  "IDS_E_SFT_UNDEFINED", "IDS_E_SFT_FLAPS",
                                             "IDS_E_SFT_RETRACTS", "IDS_E_SFT_BRAKES",    "IDS_E_SFT_ALT_HOLD",
                                             "IDS_E_SFT_FPV_CAMERA_STABILISER"};
const char* const s_SpecialFunctionIcons[] = {"Dummy",     "Dummy", "MF_FLAPS", "MF_RETRACTS",
                                              "MF_BRAKES", "Dummy", "Dummy"};

const char* const s_BatteryKeys[] = {"IDS_E_BAT_LIPO", "IDS_E_BAT_NICD", "IDS_E_BAT_NIMH"};

const char* const s_CourseLockKeys[] = {"IDS_E_CLGS_UNDEFINED", "IDS_E_CLGS_MK_CARE_FREE",
                                        "IDS_E_CLGS_DJI_COURSE_LOCK"};
// Base names only: this list is built with on/off icons, so SetIcons adds "_ON" and "_OFF" to
// every name but "Dummy".
const char* const s_CourseLockIcons[] = {"Dummy", "CARE_FREE", "FMG_COURSE"};

const char* const s_FlightModeGroupKeys[] = {
    "IDS_E_FMG_UNDEFINED",     "IDS_E_FMG_IDLE_UP_0",     "IDS_E_FMG_IDLE_UP_1",     "IDS_E_FMG_IDLE_UP_2",
    "IDS_E_FMG_IDLE_UP_3",     "IDS_E_FMG_FLIGHT_MODE_0", "IDS_E_FMG_FLIGHT_MODE_1", "IDS_E_FMG_FLIGHT_MODE_2",
    "IDS_E_FMG_FLIGHT_MODE_3", "IDS_E_FMG_THROTTLE_HOLD", "IDS_E_FMG_MAN",           "IDS_E_FMG_ATT",
    "IDS_E_FMG_GPS",           "IDS_E_FMG_ALT",           "IDS_E_FMG_3D",            "IDS_E_FMG_ANG"};
// Base names for on/off icons. Entry 13 is "AP_ALT", without the "FMG_" of its neighbours, so the
// names cannot be derived from the keys.
const char* const s_FlightModeGroupIcons[] = {
    "Dummy",             "FMG_IDLE_UP_0",     "FMG_IDLE_UP_1",     "FMG_IDLE_UP_2",
    "FMG_IDLE_UP_3",     "FMG_FLIGHT_MODE_0", "FMG_FLIGHT_MODE_1", "FMG_FLIGHT_MODE_2",
    "FMG_FLIGHT_MODE_3", "FMG_THROTTLE_HOLD", "FMG_MAN",           "FMG_ATT",
    "FMG_GPS",           "AP_ALT",            "FMG_3D",            "FMG_ANG"};

// The same index selects the row of stick directions in GetStartPositionStickDirections, so both
// tables must keep their order and their ten entries together.
const char* const s_StartPositionKeys[] = {"IDS_E_STP_UNDEFINED",
                                           "IDS_E_STP__THR_DOWN",
                                           "IDS_E_STP__THR_UP__RUD_LEFT",
                                           "IDS_E_STP__THR_DOWN__RUD_LEFT",
                                           "IDS_E_STP__THR_DOWN__RUD_RIGHT",
                                           "IDS_E_STP__THR_DOWN__AIL_LEFT",
                                           "IDS_E_STP__THR_DOWN__AIL_RIGHT",
                                           "IDS_E_STP__BOTH_DOWN__BOTH_ANY_END",
                                           "IDS_E_STP__THR_DOWN_RUD_LEFT__ELV_DOWN_AIL_RIGHT",
                                           "IDS_E_STP__CENTERED_AIL_ELEV_RUD"};

const char* const s_TxControlKeys[] = {"IDS_E_TXCT_NULL",     "IDS_E_TXCT_POT_C",     "IDS_E_TXCT_POT_NC",
                                       "IDS_E_TXCT_SLIDER_C", "IDS_E_TXCT_SLIDER_NC", "IDS_E_TXCT_SPRINGED",
                                       "IDS_E_TXCT_SWITCH_2", "IDS_E_TXCT_SWITCH_3"};

const char* const s_AngleOrderKeys[] = {"IDS_E_ANGORD_HPR", "IDS_E_ANGORD_HRP", "IDS_E_ANGORD_PHR",
                                        "IDS_E_ANGORD_PRH", "IDS_E_ANGORD_RHP", "IDS_E_ANGORD_RPH"};

const char* const s_LedConfigKeys[] = {"IDS_E_LEDCFG__SELECTED_COLOR",     "IDS_E_LEDCFG__DJI_PHANTOM2_FRONT",
                                       "IDS_E_LEDCFG__DJI_PHANTOM2_REAR",  "IDS_E_LEDCFG__DJI_NAZA_FRONT",
                                       "IDS_E_LEDCFG__DJI_NAZA_REAR",      "IDS_E_LEDCFG__DJI_BATTERY_LEVEL",
                                       "IDS_E_LEDCFG__DJI_INSPIRE_STATUS"};

const char* const s_GimbalStabiliserKeys[] = {"IDS_E_GSM_SWITCHABLE", "IDS_E_GSM_ALWAYS_OFF", "IDS_E_GSM_ALWAYS_ON"};

const char* const s_GimbalControlKeys[] = {"IDS_E_GCM_RATE", "IDS_E_GCM_POSITION"};

const char* const s_ModelResetKeys[] = {"IDS_UC_MODEL_RESET_POSITION_MANUAL", "IDS_UC_MODEL_RESET_POSITION_AUTO",
                                        "IDS_UC_MODEL_RESET_POSITION_UPRIGHT_AUTO",
                                        "IDS_UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO"};

const char* const s_OsdModeKeys[] = {"IDS_OSDM_NULL",
                                     "IDS_OSDM_HIDE",
                                     "IDS_OSDM_STANDARD_TEXT",
                                     "IDS_OSDM_STANDARD_TEXT_SETTING",
                                     "IDS_OSDM_STANDARD_NAV",
                                     "IDS_OSDM_PLUGIN_DJI",
                                     "IDS_OSDM_PLUGIN_IKARUS",
                                     "IDS_OSDM_PLUGIN_ZUR"};

// Takes the array by reference, so the length is part of the type and a mere pointer does not
// compile. For s_EngineTypeKeys it gives 4 even while the entries are still null.
template <class T, size_t N>
constexpr int CountOf(T (&)[N])
{
    return static_cast<int>(N);
}

// The one count applies to the keys, the icons and the internal names alike. The list is allocated
// with new and belongs to the caller; those made in Init are deleted by End.
CEnumTextList* MakeList(const char* const* keys, int count, int leadingCount, const char* const* icons, bool onOff,
                        const char* const* internalNames = nullptr)
{
    CEnumTextList* pList = new CEnumTextList(count, leadingCount);
    pList->SetKeys(keys);
    if (internalNames)
        pList->SetInternalNames(internalNames);
    // Lists without icons of their own look nothing up and show none.
    if (icons)
        pList->SetIcons(icons, onOff);
    return pList;
}

// Holds the addresses of the variables, not their contents, so that End can both delete each list
// and set its variable to null. A new list must be entered here as well, or End would miss it and
// another Init would leak it.
CEnumTextList** const s_AllLists[] = {
    &g_pEnumTrainingProgram,  &g_pEnumPilotSkill,          &g_pEnumSensor,
    &g_pEnumFlightType,       &g_pEnumUndercarriageType,   &g_pEnumPowerSystemType,
    &g_pEnumEngineType,       &g_pEnumWingConfiguration,   &g_pEnumSpecialFunctionType,
    &g_pEnumBatteryType,      &g_pEnumCourseLock,          &g_pEnumFlightModeGroup,
    &g_pEnumStartPosition,    &g_pEnumTxControlType,       &g_pEnumAngleOrder,
    &g_pEnumLedConfig,        &g_pEnumGimbalStabiliserMode, &g_pEnumGimbalControlMode,
    &g_pEnumModelResetPosition, &g_pEnumOsdMode};
}  // namespace

// Builds all lists anew and may be called again, for instance to take over changed texts. Texts
// and sprite indexes are fetched during this call, so the text lookup and the sprite lookup must
// be ready before it.
void EnumTextSim::Init()
{
    End();
    // These must be set before MakeList reads them below. The numbering differs from the power
    // systems: engine type 1 is power system 2 (two-stroke), 2 is 3 (four-stroke) and 3 is 4
    // (gas).
    s_EngineTypeKeys[0] = s_PowerSystemKeys[0];
    s_EngineTypeKeys[1] = s_PowerSystemKeys[2];
    s_EngineTypeKeys[2] = s_PowerSystemKeys[3];
    s_EngineTypeKeys[3] = s_PowerSystemKeys[4];

    // The third argument is the number of leading values that stay untranslated. This is the only
    // list that is given internal names.
    g_pEnumTrainingProgram = MakeList(s_TrainingProgramKeys, CountOf(s_TrainingProgramKeys), 1, nullptr, false, s_TrainingProgramNames);
    g_pEnumPilotSkill = MakeList(s_PilotSkillKeys, CountOf(s_PilotSkillKeys), 1, s_PilotSkillIcons, false);
    g_pEnumSensor = MakeList(s_SensorKeys, CountOf(s_SensorKeys), 0, nullptr, false);
    g_pEnumFlightType = MakeList(s_FlightTypeKeys, CountOf(s_FlightTypeKeys), 2, s_FlightTypeIcons, false);
    g_pEnumUndercarriageType = MakeList(s_UndercarriageKeys, CountOf(s_UndercarriageKeys), 1, s_UndercarriageIcons, false);
    g_pEnumPowerSystemType = MakeList(s_PowerSystemKeys, CountOf(s_PowerSystemKeys), 1, s_PowerSystemIcons, false);
    g_pEnumEngineType = MakeList(s_EngineTypeKeys, CountOf(s_EngineTypeKeys), 1, nullptr, false);
    g_pEnumWingConfiguration = MakeList(s_WingConfigKeys, CountOf(s_WingConfigKeys), 2, s_WingConfigIcons, false);
    g_pEnumSpecialFunctionType = MakeList(s_SpecialFunctionKeys, CountOf(s_SpecialFunctionKeys), 2, s_SpecialFunctionIcons, false);
    g_pEnumBatteryType = MakeList(s_BatteryKeys, CountOf(s_BatteryKeys), 0, nullptr, false);
    // This list and the flight mode groups are the two with on/off icons. Neither has leading
    // values, so even their "undefined" entry at 0 goes through the text lookup.
    g_pEnumCourseLock = MakeList(s_CourseLockKeys, CountOf(s_CourseLockKeys), 0, s_CourseLockIcons, true);
    g_pEnumFlightModeGroup = MakeList(s_FlightModeGroupKeys, CountOf(s_FlightModeGroupKeys), 0, s_FlightModeGroupIcons, true);
    g_pEnumStartPosition = MakeList(s_StartPositionKeys, CountOf(s_StartPositionKeys), 0, nullptr, false);
    g_pEnumTxControlType = MakeList(s_TxControlKeys, CountOf(s_TxControlKeys), 0, nullptr, false);
    g_pEnumAngleOrder = MakeList(s_AngleOrderKeys, CountOf(s_AngleOrderKeys), 0, nullptr, false);
    g_pEnumLedConfig = MakeList(s_LedConfigKeys, CountOf(s_LedConfigKeys), 0, nullptr, false);
    g_pEnumGimbalStabiliserMode = MakeList(s_GimbalStabiliserKeys, CountOf(s_GimbalStabiliserKeys), 0, nullptr, false);
    g_pEnumGimbalControlMode = MakeList(s_GimbalControlKeys, CountOf(s_GimbalControlKeys), 0, nullptr, false);
    g_pEnumModelResetPosition = MakeList(s_ModelResetKeys, CountOf(s_ModelResetKeys), 0, nullptr, false);
    g_pEnumOsdMode = MakeList(s_OsdModeKeys, CountOf(s_OsdModeKeys), 0, nullptr, false);
}

// Safe before the first Init and when called twice: deleting null does nothing, and each variable
// is null again afterwards, so no list is deleted a second time.
void EnumTextSim::End()
{
    for (CEnumTextList** ppList : s_AllLists)
    {
        delete *ppList;
        *ppList = nullptr;
    }
}

// ---- Internal names of other enumerations ----

const char* ChannelName(int index)
{
    // Twelve "Ch" names followed by 32 "B" names: index 11 is "Ch12", index 12 is "B1" and index
    // 43 is "B32".
    static const char* const s_Names[44] = {
        "Ch1", "Ch2",  "Ch3",  "Ch4",  "Ch5",  "Ch6",  "Ch7",  "Ch8",  "Ch9",  "Ch10", "Ch11",
        "Ch12", "B1",  "B2",   "B3",   "B4",   "B5",   "B6",   "B7",   "B8",   "B9",   "B10",
        "B11", "B12",  "B13",  "B14",  "B15",  "B16",  "B17",  "B18",  "B19",  "B20",  "B21",
        "B22", "B23",  "B24",  "B25",  "B26",  "B27",  "B28",  "B29",  "B30",  "B31",  "B32"};
    return (index >= 0 && index < 44) ? s_Names[index] : "";
}

const char* TakeOffModeName(int mode)
{
    switch (mode)
    {
    case 0: return "TOFM_TAKE_OFF_FROM_GROUND";
    case 1: return "TOFM_TAKE_OFF_BY_HAND_LAUNCH";
    default: return "";
    }
}

const char* LowSpeedModeName(int state)
{
    switch (state)
    {
    case 0: return "LOW_SPEED_MODE_OFF";
    case 1: return "LOW_SPEED_MODE_ON";
    case 2: return "LOW_SPEED_MODE_DISABLED_IN_CURRENT_FLIGHT_MODE__OFF";
    case 3: return "LOW_SPEED_MODE_DISABLED_IN_CURRENT_FLIGHT_MODE__ON ";  // the blank is stored
    case -2: return "LOW_SPEED_MODE_NOT_APPLICABLE";
    case -1: return "LOW_SPEED_MODE_NOT_AVAILABLE";
    default: return "???";
    }
}

const char* RestrictionViolationName(int result)
{
    switch (result)
    {
    case 0: return "NOT_CALCULATED";
    case 1: return "NO_VIOLATION";
    case 2: return "RULE11_VIOLATION";
    case 3: return "DISTANCE_VIOLATION";
    default: return "???";
    }
}

// True for 0 and negative values as well; only 1 gives false.
bool IsNotValue1(int value)
{
    return value != 1;
}

// Tells where each stick has to be held for a start position, given the transmitter mode. The row
// is read as rudder, throttle, aileron and elevator and then spread over the sticks. Position 4
// (throttle down, rudder right) is the row 1, -1, 0, 0: in mode 2 the left stick gets 1 across and
// -1 up/down; in mode 1 the left keeps 1 across and the right gets -1 vertically; in mode 3 both
// land on the right stick.
void GetStartPositionStickDirections(int startPosition, int txMode, int* pLeftHorizontal, int* pLeftVertical,
                                     int* pRightHorizontal, int* pRightVertical)
{
    // Rudder, throttle, aileron, elevator: -1 left or down, 1 right or up.
    static const int s_Directions[10][4] = {
        {0, 0, 0, 0},     {0, -1, 0, 0},   {-1, 1, 0, 0},    {-1, -1, 0, 0},  {1, -1, 0, 0},
        {0, -1, -1, 0},   {0, -1, 1, 0},   {1, -1, -1, -1},  {-1, -1, 1, -1}, {0, -1, 0, 0},
    };
    // A start position outside 0 to 9 keeps these zeros, the same result as the undefined position
    // 0.
    int r = 0, t = 0, a = 0, e = 0;
    if (startPosition >= 0 && startPosition <= 9)
    {
        r = s_Directions[startPosition][0];
        t = s_Directions[startPosition][1];
        a = s_Directions[startPosition][2];
        e = s_Directions[startPosition][3];
    }
    // Mode 2 layout: rudder and throttle on the left stick, aileron and elevator on the right.
    int lh = r, lv = t, rh = a, rv = e;
    // Modes 1 and 3 have the throttle on the right stick and the elevator on the left, so the
    // vertical axes change places.
    if (txMode == 1 || txMode == 3)
    {
        int swap = lv;
        lv = rv;
        rv = swap;
    }
    // Modes 3 and 4 have the rudder on the right and the aileron on the left. Mode 3 meets both
    // conditions and so swaps both axes; mode 2 and any unknown mode meet neither and keep the
    // layout above.
    if (txMode == 3 || txMode == 4)
    {
        int swap = lh;
        lh = rh;
        rh = swap;
    }
    // Each output is optional: a null pointer skips that axis and the others are still written.
    if (pLeftHorizontal)
        *pLeftHorizontal = lh;
    if (pLeftVertical)
        *pLeftVertical = lv;
    if (pRightHorizontal)
        *pRightHorizontal = rh;
    if (pRightVertical)
        *pRightVertical = rv;
}
