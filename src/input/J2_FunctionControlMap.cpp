// J2_FunctionControlMap.cpp - function-control maps and their manager (see
// J2_FunctionControlMap.h).
#include "input/J2_FunctionControlMap.h"

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/StrList.h"
#include "core/TaggedTextWriter.h"
#include "core/Units.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_Controller.h"
#include "input/J2_Input.h"
#include "input/J2_Joystick.h"
#include "input/J2_KeyboardAxes.h"

CFunctionControlMapManager* g_pFunctionControlMapManager = nullptr;

TFunctionControlInfo g_FunctionControlTable[FN_COUNT] = {
    {0, "IDS_CHCONFIG_ROLL", "Ail", "", "", nullptr},
    {1, "IDS_CHCONFIG_PITCH", "Elv", "", "", nullptr},
    {2, "IDS_CHCONFIG_THROTTLE", "Tth", "", "", nullptr},
    {3, "IDS_CHCONFIG_YAW", "Rud", "", "", nullptr},
    {4, "IDS_CHCONFIG_FLIGHT_MODE", "FM", "", "", nullptr},
    {5, "IDS_CHCONFIG_COURSE_LOCK", "CL", "", "", nullptr},
    {6, "IDS_CHCONFIG_ALT_HOLD", "ALT", "", "", nullptr},
    {7, "IDS_CHCONFIG_RTH", "RTH", "", "", nullptr},
    {8, "IDS_CHCONFIG_THROTTLE_HOLD", "TH_H", "", "", nullptr},
    {9, "IDS_CHCONFIG_LOW_SPEED_MODE", "LoSp", "", "", nullptr},
    {10, "IDS_CHCONFIG_CAM_PAN", "CPan", "", "", nullptr},
    {11, "IDS_CHCONFIG_CAM_TILT", "CTlt", "", "", nullptr},
    {12, "IDS_CHCONFIG_CAM_ROLL", "CRol", "", "", nullptr},
    {13, "IDS_CHCONFIG_CAM_HFOV", "CZom", "", "", nullptr},
    {14, "IDS_CHCONFIG_FPV_CAMERA_STABILISER", "CStb", "", "", nullptr},
    {15, "IDS_CHCONFIG_FPV_CAMERA_GIMBAL_CENTER", "CRst", "", "", nullptr},
    {16, "IDS_CHCONFIG_CAM_SELECT", "CamN", "", "", nullptr},
    {17, "IDS_CHCONFIG_CAM_TAKE_PHOTO", "CPht", "", "", nullptr},
    {18, "IDS_CHCONFIG_ARM_MOTOR", "ArmM", "", "", nullptr},
    {19, "IDS_CHCONFIG_RETRACTS", "LndG", "", "", nullptr},
    {20, "IDS_CHCONFIG_FLAPS", "Flap", "", "", nullptr},
    {21, "IDS_CHCONFIG_BRAKES", "Brks", "", "", nullptr},
    {22, "IDS_CHCONFIG_LIGHTS", "Lght", "", "", nullptr},
    {23, "IDS_CHCONFIG_PARACHUTE", "Para", "", "", nullptr},
    {24, "IDS_CHCONFIG_RESET_MODEL_POSITION", "RST", "", "", nullptr},
    {25, "IDS_CHCONFIG_TIME_MACHINE", "Past", "", "", nullptr},
    {26, "IDS_CHCONFIG_MOUSE_EMULATION_FROM_TX", "MOUS", "", "", nullptr},
    {27, "IDS_CHCONFIG_PLUGIN_1", "PLG1", "", "", nullptr},
    {28, "IDS_CHCONFIG_PLUGIN_2", "PLG2", "", "", nullptr},
};

namespace
{
const char* const MOUSE_MAP = "Mouse";
const char* const KEYS_MAP = "Keys";
const char* const DEFAULT_JOYSTICK_NAME = "Korvane RC";
// New map files: at most 12 letters of the base name, 199 numbered tries.
const int MAP_FILE_LETTERS = 12, MAP_FILE_COUNTER = 199;
// A switch is high above this value and low below its negative (strictly).
const float SWITCH_THRESHOLD = 0.5f;

const char* OutputFolder() { return g_DirTable[DIR_OUTPUT]; }

float MouseAxis(int n)
{
    if (!g_pInput)
        return 0.0f;
    const TMouseVec& axis = g_pInput->GetMouse().m_Axis;
    return n == 0 ? axis.x : axis.y;
}

// Without keyboard axes the functions rest at their fail-safe values (throttle at idle).
float KeyboardAxis(int n) { return g_pKeyboardAxes ? g_pKeyboardAxes->GetAxis(n).value : GetFailSafeValue(n); }

// The channels a new map gives its first functions, by the controller's channel names.
struct TInitialChannel
{
    int function;
    bool rev;
    const char* candidates[3];
};
const TInitialChannel s_InitialChannels[] = {
    {FN_ROLL, false, {"Ch1", "X", nullptr}},         {FN_PITCH, false, {"Ch2", "Y", nullptr}},
    {FN_THROTTLE, false, {"Ch3", "SL0", "Z"}},       {FN_YAW, false, {"Ch4", "RZ", "Z"}},
    {FN_CAM_TILT, false, {"Ch5", nullptr, nullptr}}, {FN_CAM_PAN, true, {"Ch6", nullptr, nullptr}},
    {FN_FLIGHT_MODE, false, {"Ch7", nullptr, nullptr}},
};
}  // namespace

float GetFailSafeValue(int function) { return function == FN_THROTTLE ? -1.0f : 0.0f; }

const char* FcapName(int fcap)
{
    static const char* const s_Names[] = {"LO", "MID", "HI", "NULL"};
    return (fcap >= FCAP_LO && fcap <= FCAP_NULL) ? s_Names[fcap] : "NULL";
}

int FcapFromName(const char* name)
{
    for (int f = FCAP_LO; f < FCAP_NULL; ++f)
        if (StrEquals(FcapName(f), name))
            return f;
    return FCAP_NULL;
}

// ------------------------------------------------------------------------ TFunctionMapEntry

void TFunctionMapEntry::Reset()
{
    EN = false;
    CONTROLLER.clear();
    CH.clear();
    REV = false;
    FCAP = FCAP_HI;
    m_pController = nullptr;
    m_Channel = -1;
}

void TFunctionMapEntry::Set(bool en, const char* controller, const char* channel, bool rev, int fcap)
{
    EN = en;
    CONTROLLER = controller ? controller : "";
    CH = channel ? channel : "";
    REV = rev;
    FCAP = fcap;
    ResolveController();
    ResolveChannel();
}

void TFunctionMapEntry::Load(CLoader* pBlock)
{
    pBlock->GetBool("EN", &EN, false);
    CStr text;
    pBlock->GetQuotedTextStr("CONTROLLER", &text, "");
    CONTROLLER = text.Get();
    pBlock->GetQuotedTextStr("CH", &text, "");
    CH = text.Get();
    pBlock->GetBool("REV", &REV, false);
    char token[16];
    pBlock->GetToken("FCAP", token, sizeof(token), "HI");
    FCAP = FcapFromName(token);
}

void TFunctionMapEntry::Save(int function, CTaggedTextWriter& writer) const
{
    writer.SetMode(CTaggedTextWriter::MODE_TABS);
    writer.BeginBlock(g_FunctionControlTable[function].shortKey);
    writer.WriteBool("EN", EN);
    writer.WriteQuoted("CONTROLLER", CONTROLLER.c_str());
    writer.WriteQuoted("CH", CH.c_str());
    writer.WriteBool("REV", REV);
    writer.WriteToken("FCAP", FcapName(FCAP));
    writer.SetMode(CTaggedTextWriter::MODE_LINES);
    writer.EndBlock();
}

CController* TFunctionMapEntry::GetController()
{
    if (!m_pController || m_pController->CONTROLLER_NAME != CONTROLLER)
        ResolveController();
    return m_pController;
}

void TFunctionMapEntry::ResolveController()
{
    m_pController = g_pControllerManager ? g_pControllerManager->Find(CONTROLLER.c_str()) : nullptr;
}

bool TFunctionMapEntry::IsLive() const { return m_pController && m_pController->IsJoystickConnected(); }

float TFunctionMapEntry::GetValue()
{
    // A missing or unplugged controller must not freeze the model's controls where they were:
    // the function goes to its fail-safe value in the same frame.
    if (!IsLive())
        return GetFailSafeValue(m_Function);
    if (m_Channel == -1)
        m_Channel = m_pController->FindChannel(CH.c_str());
    if (m_Channel == -1)
        return GetFailSafeValue(m_Function);
    const float v = m_pController->GetValue(m_Channel);
    return REV ? -v : v;
}

int TFunctionMapEntry::GetSwitchPosition()
{
    if (!IsLive())
        return FCAP_MID;
    const float v = GetValue();
    return v > SWITCH_THRESHOLD ? FCAP_HI : (v < -SWITCH_THRESHOLD ? FCAP_LO : FCAP_MID);
}

bool TFunctionMapEntry::IsSwitchActive() { return IsLive() && GetSwitchPosition() == FCAP; }

void TFunctionMapEntry::DebugText(CStr* pText)
{
    pText->AppendFormat("%s <%s: %s> %s %s", EN ? "+EN" : "-EN", CONTROLLER.c_str(), CH.c_str(),
                        REV ? "REV[x]" : "REV[ ]", FcapName(FCAP));
    pText->AppendFormat("  Ctrl<%s> Ch(%d) Live(%d)", m_pController ? m_pController->CONTROLLER_NAME.c_str() : "NULL",
                        m_Channel, IsLive() ? 1 : 0);
    pText->AppendFormat(" Pos(%.2f)", GetValue());
}

// ---------------------------------------------------------------------- CFunctionControlMap

CFunctionControlMap::CFunctionControlMap()
{
    for (int n = 0; n < FN_COUNT; ++n)
        m_Entries[n].m_Function = n;
}

void CFunctionControlMap::ResetEntries()
{
    for (TFunctionMapEntry& e : m_Entries)
        e.Reset();
}

bool CFunctionControlMap::Load(const char* fileName)
{
    MAP_NAME.clear();
    TX_MODE = 2;
    ResetEntries();
    m_FileName = fileName ? fileName : "";
    CLoader loader;
    if (!loader.Init(fileName, OutputFolder()))
    {
        LOGMSG(LOGF_ASSERT, "CONTROL_MAP", "Failed to load file<%s> ", fileName);
        return false;
    }
    CStr text;
    loader.GetQuotedTextStr("MAP_NAME", &text, "My Map");
    MAP_NAME = text.Get();
    int mode;
    loader.GetInt("TX_MODE", &mode, 2);
    TX_MODE = mode;
    for (int n = 0; n < FN_COUNT; ++n)
    {
        TFunctionMapEntry& e = m_Entries[n];
        if (CLoader* pBlock = loader.GetBlock(g_FunctionControlTable[n].shortKey))
            e.Load(pBlock);
        // A map may name its controller once, in its first block.
        if (n > 0 && e.CONTROLLER.empty())
            e.CONTROLLER = m_Entries[n - 1].CONTROLLER;
    }
    ResolveControllers();
    LOGMSG(LOGF_INFO, "CONTROL_MAP", "ControlMap <%s> Loaded from File <%s>", MAP_NAME.c_str(), fileName);
    return true;
}

bool CFunctionControlMap::Reload()
{
    if (m_FileName.empty())
        return false;
    const std::string file = m_FileName;
    return Load(file.c_str());
}

void CFunctionControlMap::BuildFileText(CTaggedTextWriter& writer) const
{
    writer.Clear();
    writer.SetMode(CTaggedTextWriter::MODE_LINES);
    writer.WriteQuoted("MAP_NAME", MAP_NAME.c_str());
    writer.WriteInt("TX_MODE", TX_MODE);
    for (int n = 0; n < FN_COUNT; ++n)
        m_Entries[n].Save(n, writer);
}

bool CFunctionControlMap::Save(bool* pUnchanged) { return SaveAs(m_FileName.c_str(), pUnchanged); }

bool CFunctionControlMap::SaveAs(const char* fileName, bool* pUnchanged)
{
    if (MAP_NAME.empty() || !fileName || !*fileName)
    {
        if (pUnchanged)
            *pUnchanged = true;
        return true;
    }
    CTaggedTextWriter writer;
    BuildFileText(writer);
    return SaveOutputFileIfChanged(writer, fileName, "CONTROL_MAP", MAP_NAME.c_str(), pUnchanged);
}

void CFunctionControlMap::DeleteFile()
{
    if (!m_FileName.empty())
        FileSystem::Delete(m_FileName.c_str(), OutputFolder());
}

void CFunctionControlMap::InitFromController(CController* pController)
{
    MAP_NAME = pController->CONTROLLER_NAME;
    m_FileName = MakeFreeFileName("CM_", pController->CONTROLLER_NAME.c_str(), MAP_FILE_LETTERS, MAP_FILE_COUNTER);
    TX_MODE = 2;
    for (TFunctionMapEntry& e : m_Entries)
    {
        e.Reset();
        e.CONTROLLER = pController->CONTROLLER_NAME;
        e.ResolveController();
    }
    const std::string names = "," + pController->AXES_NAMES + ",";
    for (const TInitialChannel& init : s_InitialChannels)
    {
        const char* channel = "";
        for (const char* candidate : init.candidates)
            if (candidate && names.find(std::string(",") + candidate + ",") != std::string::npos)
            {
                channel = candidate;
                break;
            }
        m_Entries[init.function].Set(true, pController->CONTROLLER_NAME.c_str(), channel, init.rev, FCAP_NULL);
    }
    LOGMSG(LOGF_INFO, "CONTROL_MAP", "ControlMap <%s> Init from Controller <%s> NewFile<%s>", MAP_NAME.c_str(),
           pController->CONTROLLER_NAME.c_str(), m_FileName.c_str());
}

bool CFunctionControlMap::UsesController(const char* name) const
{
    for (const TFunctionMapEntry& e : m_Entries)
        if (e.CONTROLLER == name)
            return true;
    return false;
}

void CFunctionControlMap::RemoveController(const char* name)
{
    for (TFunctionMapEntry& e : m_Entries)
        if (e.CONTROLLER == name)
        {
            e.CONTROLLER.clear();
            e.CH.clear();
            e.ResolveController();
            e.ResolveChannel();
        }
}

void CFunctionControlMap::RenameController(const char* oldName, const char* newName)
{
    for (TFunctionMapEntry& e : m_Entries)
        if (e.CONTROLLER == oldName)
        {
            e.CONTROLLER = newName;
            e.ResolveController();
        }
}

bool CFunctionControlMap::UsesJoystick(const CJoystick* pJoystick)
{
    for (TFunctionMapEntry& e : m_Entries)
    {
        const CController* c = e.GetController();
        if (c && c->GetJoystick() == pJoystick)
            return true;
    }
    return false;
}

bool CFunctionControlMap::AllJoysticksAssigned()
{
    for (TFunctionMapEntry& e : m_Entries)
    {
        const CController* c = e.GetController();
        if (c && !c->GetJoystick())
            return false;
    }
    return true;
}

bool CFunctionControlMap::AllJoysticksConnected()
{
    for (TFunctionMapEntry& e : m_Entries)
    {
        const CController* c = e.GetController();
        if (c && !c->IsJoystickConnected())
            return false;
    }
    return true;
}

bool CFunctionControlMap::UsesMultipleControllers()
{
    const CController* first = nullptr;
    for (TFunctionMapEntry& e : m_Entries)
    {
        const CController* c = e.GetController();
        if (!c)
            continue;
        if (!first)
            first = c;
        else if (c != first)
            return true;
    }
    return false;
}

std::string CFunctionControlMap::GetFirstJoystickName() const
{
    const CController* c = g_pControllerManager ? g_pControllerManager->Find(GetFirstControllerName()) : nullptr;
    return c ? c->JOYSTICK_NAME : std::string();
}

std::string CFunctionControlMap::GetControllerNames() const
{
    std::string list = ", ";
    for (const TFunctionMapEntry& e : m_Entries)
        if (!e.CONTROLLER.empty() && list.find(", " + e.CONTROLLER + ", ") == std::string::npos)
            list += e.CONTROLLER + ", ";
    return list.size() > 4 ? list.substr(2, list.size() - 4) : std::string();
}

void CFunctionControlMap::ResolveControllers()
{
    for (TFunctionMapEntry& e : m_Entries)
    {
        e.ResolveController();
        e.ResolveChannel();
    }
}

void CFunctionControlMap::DebugText(CStr* pText)
{
    pText->AppendFormat("File<%s> MAP_NAME<%s> TX_MODE<%d> Multi<%d>", m_FileName.c_str(), MAP_NAME.c_str(), TX_MODE,
                        UsesMultipleControllers() ? 1 : 0);
    pText->AppendFormat(" AllRequiredJoysticks_Assigned<%d>", AllJoysticksAssigned() ? 1 : 0);
    pText->AppendFormat(" AllRequiredJoysticks_Connected<%d>\n", AllJoysticksConnected() ? 1 : 0);
    for (int n = 0; n < FN_COUNT; ++n)
        if (m_Entries[n].EN)
        {
            pText->AppendFormat("%4s ", g_FunctionControlTable[n].shortKey);
            m_Entries[n].DebugText(pText);
            pText->Append("\n");
        }
}

// --------------------------------------------------------------- CFunctionControlMapManager

CFunctionControlMapManager::CFunctionControlMapManager() : m_pMapChange(new CStopwatch)
{
    m_Maps.reserve(5);
    m_pMapChange->Restart();
}

CFunctionControlMapManager::~CFunctionControlMapManager()
{
    for (CFunctionControlMap* m : m_Maps)
        delete m;
    delete m_pMapChange;
}

int CFunctionControlMapManager::AppendMap(CFunctionControlMap* pMap)
{
    m_Maps.push_back(pMap);
    return GetMapCount() - 1;
}

bool CFunctionControlMapManager::HasLiveDevice(const CFunctionControlMap& map)
{
    // The device counts as present whatever functions it drives: a box of switches plugged in
    // with its map chosen is the pilot's choice, not a missing transmitter.
    for (const TFunctionMapEntry& e : map.m_Entries)
        if (e.EN && e.IsLive())
            return true;
    return false;
}

int CFunctionControlMapManager::GetReadIndex()
{
    const CFunctionControlMap* m = GetActiveMap();
    const bool standIn = m && !HasLiveDevice(*m);
    if (standIn != m_bStandingIn)
    {
        m_bStandingIn = standIn;
        if (standIn && g_pKeyboardAxes)
            g_pKeyboardAxes->Rest();
        LOGMSG(LOGF_INFO, "CONTROL_MAP", standIn ? "No device for map <%s>: the keys fly" : "Map <%s> flies",
               GetActiveMapName());
    }
    return standIn ? FCMT_KEYS : m_Active;
}

float CFunctionControlMapManager::GetFunctionValue(int function, bool* pValid)
{
    bool valid = false;
    float value = 0.0f;
    if (function >= 0 && function < FN_COUNT)
    {
        const int index = GetReadIndex();
        if (CFunctionControlMap* m = GetMap(index))
        {
            TFunctionMapEntry& e = m->m_Entries[function];
            valid = e.EN;
            value = e.GetValue();
        }
        else if (index == FCMT_KEYS)
        {
            valid = function < 4;
            value = valid ? KeyboardAxis(function) : 0.0f;
        }
        else if (index == FCMT_MOUSE || index == FCMT_NULL)
        {
            valid = function < 4;
            value = !valid ? 0.0f : (function < 2 ? MouseAxis(function) : KeyboardAxis(function));
        }
    }
    if (pValid)
        *pValid = valid;
    return value;
}

bool CFunctionControlMapManager::GetFunctionSwitch(int function, bool* pValid)
{
    CFunctionControlMap* m = GetMap(GetReadIndex());
    const bool known = m && function >= 0 && function < FN_COUNT;
    if (pValid)
        *pValid = known && m->m_Entries[function].EN;
    return known && m->m_Entries[function].IsSwitchActive();
}

int CFunctionControlMapManager::GetTxMode()
{
    const CFunctionControlMap* m = GetMap(GetReadIndex());
    return m ? m->TX_MODE : 2;
}

const char* CFunctionControlMapManager::GetActiveMapName() const { return GetMapName(m_Active); }

float CFunctionControlMapManager::GetActiveMapEntryValue(int function)
{
    CFunctionControlMap* m = GetActiveMap();
    return (m && function >= 0 && function < FN_COUNT) ? m->m_Entries[function].GetValue() : 0.0f;
}

bool CFunctionControlMapManager::AreActiveJoysticksAssigned()
{
    CFunctionControlMap* m = GetActiveMap();
    return !m || m->AllJoysticksAssigned();
}

bool CFunctionControlMapManager::IsJoystickInActiveMap(const CJoystick* pJoystick)
{
    CFunctionControlMap* m = GetActiveMap();
    return m && pJoystick && m->UsesJoystick(pJoystick);
}

void CFunctionControlMapManager::SetActive(int index)
{
    if (index != m_Active)
    {
        m_pMapChange->Restart();
        // A keyboard or mouse map chosen starts from the keyboard axes at rest: nothing
        // jumps and no engine starts by itself.
        if ((index == FCMT_KEYS || index == FCMT_MOUSE) && g_pKeyboardAxes)
            g_pKeyboardAxes->Rest();
    }
    m_Active = index;
    if (g_pConfigPropertySet)
        g_pConfigPropertySet->m_SelectedController = GetMapName(index);
}

void CFunctionControlMapManager::SelectMap(const char* name)
{
    int index = FindMap(name);
    // An unknown name falls back to the first stored map, or to the mouse when there is none.
    if (index == FCMT_NULL)
        index = m_Maps.empty() ? FCMT_MOUSE : 0;
    SetActive(index);
}

void CFunctionControlMapManager::Init()
{
    InitFunctionGroupTexts();
    InitFunctionControlTexts();
    CreateChannelNames();
    LoadAll();
    SetActive(ChooseStartupMap());
    LOGMSG(LOGF_INFO, "CONTROL_MAP", "Active map <%s>", GetActiveMapName());
}

void CFunctionControlMapManager::LoadAll()
{
    CStringListDynamic files;
    files.AddFiles(OutputFolder(), "CM_*.txt");
    for (int i = 0; i < files.GetCount(); ++i)
    {
        const char* name = files.GetString(i);
        if (FindMapByFile(name) != FCMT_NULL)
            continue;
        CFunctionControlMap* m = new CFunctionControlMap;
        // An unreadable file is left where it is, and out of the list.
        if (m->Load(name))
            AppendMap(m);
        else
            delete m;
    }
}

int CFunctionControlMapManager::ChooseStartupMap()
{
    // Every joystick read now, so the maps see which are there.
    if (g_pJoystickManager)
        g_pJoystickManager->UpdateAllJoysticks();
    int choice = FindMap(g_pConfigPropertySet ? g_pConfigPropertySet->m_SelectedController.Get() : "");
    for (int i = 0; choice == FCMT_NULL && i < GetMapCount(); ++i)
        if (m_Maps[i]->GetFirstJoystickName() == DEFAULT_JOYSTICK_NAME)
            choice = i;
    if (choice == FCMT_NULL && !m_Maps.empty())
        choice = 0;
    if (choice == FCMT_NULL)
        choice = FCMT_MOUSE;
    if (g_pJoystickManager)
        g_pJoystickManager->RestoreUsedMode();
    return choice;
}

int CFunctionControlMapManager::FindMap(const char* name) const
{
    if (!name)
        return FCMT_NULL;
    if (StrEquals(name, MOUSE_MAP))
        return FCMT_MOUSE;
    if (StrEquals(name, KEYS_MAP))
        return FCMT_KEYS;
    for (int i = GetMapCount() - 1; i >= 0; --i)
        if (m_Maps[i]->MAP_NAME == name)
            return i;
    return FCMT_NULL;
}

int CFunctionControlMapManager::FindMapByFile(const char* fileName) const
{
    for (int i = GetMapCount() - 1; i >= 0; --i)
        if (m_Maps[i]->m_FileName == fileName)
            return i;
    return FCMT_NULL;
}

const char* CFunctionControlMapManager::GetMapName(int index) const
{
    if (index == FCMT_MOUSE)
        return MOUSE_MAP;
    if (index == FCMT_KEYS)
        return KEYS_MAP;
    const CFunctionControlMap* m = GetMap(index);
    return m ? m->MAP_NAME.c_str() : "";
}

bool CFunctionControlMapManager::UsesMultipleControllers(int index)
{
    CFunctionControlMap* m = GetMap(index);
    return m && m->UsesMultipleControllers();
}

bool CFunctionControlMapManager::AllJoysticksConnected(int index)
{
    CFunctionControlMap* m = GetMap(index);
    return !m || m->AllJoysticksConnected();
}

bool CFunctionControlMapManager::ActiveUsesMultipleControllers() { return UsesMultipleControllers(m_Active); }

bool CFunctionControlMapManager::CanDeleteMap(int index)
{
    CFunctionControlMap* m = GetMap(index);
    if (!m)
        return false;
    if (m->UsesMultipleControllers())
        return true;
    for (CFunctionControlMap* other : m_Maps)
        if (other != m && other->UsesMultipleControllers() && other->UsesController(m->GetFirstControllerName()))
            return false;
    return true;
}

void CFunctionControlMapManager::DeleteMap(int index)
{
    CFunctionControlMap* m = GetMap(index);
    if (!m)
        return;
    const bool wasActive = index == m_Active;
    const std::string activeName = GetActiveMapName();
    if (!m->UsesMultipleControllers() && g_pControllerManager)
    {
        // Its controller goes with it, unless another map still uses that controller.
        const std::string controller = m->GetFirstControllerName();
        bool usedElsewhere = false;
        for (const CFunctionControlMap* other : m_Maps)
            usedElsewhere |= other != m && other->UsesController(controller.c_str());
        const int c = g_pControllerManager->FindIndex(controller.c_str());
        if (c >= 0 && !usedElsewhere)
            g_pControllerManager->DeleteController(c);
    }
    m->DeleteFile();
    delete m;
    m_Maps[index] = m_Maps.back();
    m_Maps.pop_back();
    if (wasActive)
        SetActive(m_Maps.empty() ? FCMT_MOUSE : std::min(index, GetMapCount() - 1));
    else
        SelectMap(activeName.c_str());
}

void CFunctionControlMapManager::RenameMap(const char* oldName, const char* newName)
{
    if (!oldName || !newName || !*oldName || !*newName || StrEquals(oldName, newName))
        return;
    if (CFunctionControlMap* m = GetMap(FindMap(oldName)))
        m->MAP_NAME = newName;
}

void CFunctionControlMapManager::RenameControllerInMaps(const char* oldName, const char* newName)
{
    for (CFunctionControlMap* m : m_Maps)
        m->RenameController(oldName, newName);
}

int CFunctionControlMapManager::AddMapForController(CController* pController)
{
    CFunctionControlMap* m = new CFunctionControlMap;
    m->InitFromController(pController);
    const int index = AppendMap(m);
    m->Save();
    return index;
}

int CFunctionControlMapManager::AddMultiCopyOfActive()
{
    CFunctionControlMap* active = GetActiveMap();
    if (!active)
        return FCMT_NULL;
    const std::string file = MakeFreeFileName("CM_", "Multi", MAP_FILE_LETTERS, MAP_FILE_COUNTER);
    active->MAP_NAME = MakeUniqueMapName(("Multi " + active->MAP_NAME).c_str());
    active->SaveAs(file.c_str());
    CFunctionControlMap* copy = new CFunctionControlMap;
    copy->Load(file.c_str());
    return AppendMap(copy);
}

void CFunctionControlMapManager::RemoveUnusedControllers()
{
    if (!g_pControllerManager)
        return;
    for (int c = g_pControllerManager->GetCount() - 1; c >= 0; --c)
    {
        const char* name = g_pControllerManager->Get(c)->CONTROLLER_NAME.c_str();
        bool used = false;
        for (const CFunctionControlMap* m : m_Maps)
            used |= m->UsesController(name);
        if (!used)
            g_pControllerManager->DeleteController(c);
    }
}

void CFunctionControlMapManager::ResolveAllControllers()
{
    for (CFunctionControlMap* m : m_Maps)
        m->ResolveControllers();
}

std::string CFunctionControlMapManager::MakeUniqueMapName(const char* base) const
{
    std::string candidate = base ? base : "";
    for (int n = 1;; ++n)
    {
        bool taken = candidate == MOUSE_MAP || candidate == KEYS_MAP;
        for (const CFunctionControlMap* m : m_Maps)
            taken |= m->MAP_NAME == candidate;
        if (!taken)
            return candidate;
        candidate = std::string(base ? base : "") + std::to_string(n);
    }
}

int CFunctionControlMapManager::SaveAll()
{
    int rewritten = 0;
    for (CFunctionControlMap* m : m_Maps)
    {
        bool unchanged = true;
        if (m->Save(&unchanged) && !unchanged)
            ++rewritten;
    }
    return rewritten;
}

double CFunctionControlMapManager::GetSecondsSinceMapChange() const { return m_pMapChange->GetElapsed(); }

void CFunctionControlMapManager::DebugText(CStr* pText)
{
    static const char* const s_Types[] = {"FCMT_NULL", "FCMT_KEYS", "FCMT_MOUSE"};
    pText->AppendFormat("FUNCTION_CONTROL_MAP_MANAGER   Active=%d Type=%s\n", m_Active,
                        m_Active >= 0 ? "FCMT_JOYSTICK" : s_Types[m_Active + 3]);
    if (CFunctionControlMap* m = GetActiveMap())
    {
        pText->AppendFormat("ACTIVE FunctionMap[%d] <%s>\n", m_Active, m->MAP_NAME.c_str());
        m->DebugText(pText);
        pText->Append("\n");
    }
    for (int i = 0; i < GetMapCount(); ++i)
        if (i != m_Active)
        {
            pText->AppendFormat("FunctionMap[%d]\n", i);
            m_Maps[i]->DebugText(pText);
            pText->Append("\n");
        }
}
