// Config.cpp - CConfig's life: reading the settings at start (Init1, Init2), the accessors the
// other subsystems call, and writing every configuration file at the end (Save).
#include "core/Config.h"

#include "core/ConfigInsSet.h"
#include "core/ConfigSet.h"
#include "core/UserStatsHooks.h"
#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "core/WindowHooks.h"
#include "platform/Plat_FS.h"

CConfig* g_pConfig = nullptr;
int g_SleepWhenNotActive = 1;

namespace
{
const char* const CONFIG2_FILE = "Config2.txt";
const char* const CONFIG2_DEFAULT_FILE = "Config2_default.txt";
const char* const INSTRUMENTS_FILE = "Instruments.txt";
const char* const CONFIG_FILE_OLD = "Config.txt";
const char* const CONFIG_FILE = "Config_v0600.txt";
const char* const RULE = "//-------------------------------------------------------------------";

TConfigKeyHooks s_KeyHooks;

bool HaveKeyboardAxes() { return s_KeyHooks.haveKeyboardAxes && s_KeyHooks.haveKeyboardAxes(); }

void SetDefaultKeyboardAxes()
{
    if (HaveKeyboardAxes() && s_KeyHooks.setDefaultKeyboardAxes)
        s_KeyHooks.setDefaultKeyboardAxes();
}
}  // namespace

void SetConfigKeyHooks(const TConfigKeyHooks& hooks) { s_KeyHooks = hooks; }
const TConfigKeyHooks& GetConfigKeyHooks() { return s_KeyHooks; }

CConfig::CConfig() : m_pConfigSet(nullptr), m_pInsConfig(nullptr), m_pKeyDefList(nullptr), m_Unwritable(0) {}

CConfig::~CConfig()
{
    FreeKeyDefList();
    if (g_pConfigPropertySet == m_pConfigSet)
        g_pConfigPropertySet = nullptr;
    delete m_pConfigSet;
    if (g_pInsConfig == m_pInsConfig)
        g_pInsConfig = nullptr;
    delete m_pInsConfig;
    m_InstrumentPos.Free();
    if (g_pConfig == this)
        g_pConfig = nullptr;
}

void CConfig::Init1()
{
    m_pConfigSet = new CPropertySet_Config;
    g_pConfigPropertySet = m_pConfigSet;

    bool readConfig2 = false;
    if (FileSystem::Exists(CONFIG2_FILE, g_DirTable[DIR_OUTPUT]))
    {
        readConfig2 = m_pConfigSet->Load(g_DirTable[DIR_OUTPUT], CONFIG2_FILE, "XX") && m_pConfigSet->FoundAnyValue();
        if (!readConfig2)
            KeepDamagedFile(CONFIG2_FILE, KEEP_CONFIG2);
    }
    if (!readConfig2 && !m_pConfigSet->Load(g_DirTable[DIR_CONFIG], CONFIG2_DEFAULT_FILE, "XX"))
    {
        // Neither file: the members already hold the table's defaults; the properties were
        // given them by the failed Load. Copying back applies the fallbacks once more.
        m_pConfigSet->PropertiesToMembers();
        LOGMSG(LOGF_WARN, "CONFIG", "Neither %s nor %s could be read: defaults apply", CONFIG2_FILE,
               CONFIG2_DEFAULT_FILE);
    }
    if (!readConfig2 && !(m_Unwritable & KEEP_CONFIG2))
    {
        m_pConfigSet->PushMembers();
        m_pConfigSet->SaveToFile(g_DirTable[DIR_OUTPUT], CONFIG2_FILE);
    }

    m_pInsConfig = new CPropertySet_InsConfig;
    g_pInsConfig = m_pInsConfig;
    if (!(m_pInsConfig->Load(g_DirTable[DIR_OUTPUT], INSTRUMENTS_FILE, "INS") && m_pInsConfig->FoundAnyValue()) &&
        FileSystem::Exists(INSTRUMENTS_FILE, g_DirTable[DIR_OUTPUT]))
        KeepDamagedFile(INSTRUMENTS_FILE, KEEP_INSTRUMENTS);
    m_pInsConfig->EnsureValid();

    m_InstrumentPos.Free();
    m_InstrumentPos.SetGrowStep(5);
    m_InstrumentPos.Reserve(5);

    ApplySleepWhenNotActive();
    g_WindowSettings.colorBits = m_pConfigSet->m_PfdPreferedColorDepth;
    g_WindowSettings.depthBits = m_pConfigSet->m_PfdPreferedDepthBuffer;
}

void CConfig::Init2()
{
    CoreWindow::SetSwapInterval(m_pConfigSet->m_SwapInterval);
    LOGMSG(LOGF_INFO, "INIT", "Config->Init2 ApplyProperties");

    FreeKeyDefList();
    if (s_KeyHooks.newKeyDefList)
        m_pKeyDefList = s_KeyHooks.newKeyDefList();
    else
        LOGMSG(LOGF_WARN, "CONFIG", "No key definitions: the input layer installed none");

    const char* fileName = GetConfigFileName();
    CLoader loader;
    const bool exists = FileSystem::Exists(fileName, g_DirTable[DIR_OUTPUT]);
    const bool opened = exists && loader.Init(fileName, g_DirTable[DIR_OUTPUT]);
    LOGMSG(LOGF_INFO, "INIT", "Loader_ConfigFile.Init");
    bool keyDefsRead = false;
    bool keptAside = false;
    // A file cut short inside a block lost the definitions after the cut: what it still holds
    // is read and written back at the end, the file as it was kept aside first.
    if (opened && fileName == CONFIG_FILE && loader.EndsInsideBlock())
    {
        KeepDamagedFile(CONFIG_FILE, KEEP_KEYDEFS);
        keptAside = true;
    }
    if (opened)
    {
        // Missing or damaged axis blocks would leave a user without a transmitter unable to
        // fly: the default axes stand in and are written back with the file, a damaged file
        // of the user's kept aside first.
        if (HaveKeyboardAxes())
        {
            const bool axesRead = s_KeyHooks.loadKeyboardAxes && s_KeyHooks.loadKeyboardAxes(&loader);
            if (!axesRead && fileName == CONFIG_FILE && !keptAside)
            {
                KeepDamagedFile(CONFIG_FILE, KEEP_KEYDEFS);
                keptAside = true;
            }
            if (!axesRead || !(s_KeyHooks.keyboardAxesConfigured && s_KeyHooks.keyboardAxesConfigured()))
            {
                LOGMSG(LOGF_WARN, "CONFIG", "Keyboard axes missing or damaged in %s: default keyboard axes", fileName);
                SetDefaultKeyboardAxes();
            }
        }
        LOGMSG(LOGF_INFO, "INIT", "LoadKeyboardAxes");
        keyDefsRead = LoadKeyDefList(&loader);
        LOGMSG(LOGF_INFO, "INIT", "LoadKeyDefList");
        if (keyDefsRead)
        {
            InstrumentPos_LoadConfig(&loader);
            LOGMSG(LOGF_INFO, "INIT", "InstrumentPos_LoadConfig");
        }
    }
    if (!opened || !keyDefsRead)
    {
        // The key definitions are written under this name at the end: a damaged file of the
        // user's goes aside first. (The older "Config.txt" is only ever read.)
        if (exists && fileName == CONFIG_FILE && !keptAside)
            KeepDamagedFile(CONFIG_FILE, KEEP_KEYDEFS);
        LOGMSG(LOGF_INFO, "CONFIG", "Config file not found. Generating default Config file");
        SetDefaultKeyboardAxes();
        SetDefaultKeyDefs();
    }
    if (m_pConfigSet->m_bIAmDeveloperOfPlugin)
    {
        g_bPluginDeveloperMode = true;
        LOGMSG(LOGF_INFO, "INIT", "Plugin developer mode enabled");
    }
    // The reader reports the tags nobody read when it goes out of scope.
}

bool CConfig::Save()
{
    if (!m_pConfigSet)
        return false;
    // Without a window no interval was ever set (-1): the configured one stays.
    const int interval = CoreWindow::GetSwapInterval();
    if (interval >= 0)
        m_pConfigSet->m_SwapInterval = interval;
    m_pConfigSet->m_SelectedUser.Assign(GetSelectedUserFileName());
    m_pConfigSet->PushMembers();
    if (!(m_Unwritable & KEEP_CONFIG2))
        m_pConfigSet->SaveToFile(g_DirTable[DIR_OUTPUT], CONFIG2_FILE);

    // Before Init2 the key definitions were never read: writing now would replace the user's
    // with none (a start-up that failed between the two steps still saves on the way out).
    bool configSaved = true;
    if (m_Unwritable & KEEP_KEYDEFS)
        configSaved = false;
    else if (m_pKeyDefList)
        configSaved = SaveConfigFile();
    else
        LOGMSG(LOGF_INFO, "CONFIG", "%s not written: the key definitions were not loaded", CONFIG_FILE);

    if (m_pInsConfig && !(m_Unwritable & KEEP_INSTRUMENTS))
    {
        m_pInsConfig->SetUpdating(true);
        m_pInsConfig->MembersToProperties();
        m_pInsConfig->SetUpdating(false);
        m_pInsConfig->SaveToFile(g_DirTable[DIR_OUTPUT], INSTRUMENTS_FILE);
    }
    return configSaved;
}

bool CConfig::SaveConfigFile()
{
    // Written to a temporary name and renamed on close: a crash leaves the old file whole.
    PLAT_SetLastError(0);
    CFile* pFile = FileSystem::Open(CONFIG_FILE, g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
    if (!pFile)
        return false;
    pFile->WriteLine(RULE);
    pFile->WriteLine("// Configuration File");
    pFile->WriteLine(RULE);
    pFile->WriteLine("");
    pFile->WriteLine("");
    if (HaveKeyboardAxes() && s_KeyHooks.saveKeyboardAxes)
        s_KeyHooks.saveKeyboardAxes(pFile);
    WriteKeyDefs(pFile);
    WriteInstrumentPositions(pFile);
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile);
    const bool ok = pDisk ? pDisk->CloseChecked() : true;
    FileSystem::Close(&pFile);
    if (!ok)
        LOGMSG(LOGF_ERROR, "CONFIG", "%s", PLAT_WithLastErrorText(std::string("Cannot write ") + CONFIG_FILE).c_str());
    return ok;
}

void CConfig::KeepDamagedFile(const char* name, unsigned fileBit)
{
    CStr kept, text;
    if (!FileSystem::KeepDamaged(name, g_DirTable[DIR_OUTPUT], &kept))
    {
        // It could not be moved: then it is not written over either, for the whole run.
        m_Unwritable |= fileBit;
        LOGMSG(LOGF_ERROR, "CONFIG", "%s cannot be read nor kept aside; it is left as it is and not written",
               name);
        text.Format(TranslatedFormat("IDS_MSG_CONFIG_DAMAGED_LEFT"), name);
    }
    // The key definitions are read as far as they go; the other files are replaced whole.
    else if (fileBit == KEEP_KEYDEFS)
        text.Format(TranslatedFormat("IDS_MSG_KEYS_DAMAGED"), name, kept.c_str());
    else
        text.Format(TranslatedFormat("IDS_MSG_CONFIG_DAMAGED"), name, kept.c_str());
    LOGMSG(LOGF_ERROR, "CONFIG", "%s", text.c_str());
    ShowMessageBoxText(text, "Korvane RC");
}

const char* CConfig::GetConfigFileName()
{
    if (FileSystem::Exists(CONFIG_FILE, g_DirTable[DIR_OUTPUT]))
        return CONFIG_FILE;
    return CONFIG_FILE_OLD;
}

// ---- Accessors ----

const char* CConfig::GetSelectedModel() const
{
    return m_pConfigSet ? m_pConfigSet->m_SelectedModel.c_str() : "";
}

const char* CConfig::GetSelectedScenario() const
{
    return m_pConfigSet ? m_pConfigSet->m_SelectedScenario.c_str() : "";
}

void CConfig::SetSelectedModel(const char* name)
{
    m_pConfigSet->m_SelectedModel.Assign(name ? name : "");
    m_pConfigSet->PushMembers();
}

void CConfig::SetSelectedScenario(const char* name)
{
    m_pConfigSet->m_SelectedScenario.Assign(name ? name : "");
    m_pConfigSet->PushMembers();
}

void CConfig::SetVideoMode(int width, int height, int bitsPerPixel, int frequency)
{
    m_pConfigSet->m_VideoWidth = width;
    m_pConfigSet->m_VideoHeight = height;
    m_pConfigSet->m_VideoBpp = bitsPerPixel;
    m_pConfigSet->m_VideoFreq = frequency;
    m_pConfigSet->PushMembers();
}

int CConfig::GetMouseRangePixels() const
{
    return m_pConfigSet ? m_pConfigSet->m_MouseRangePixels : 0;
}

void CConfig::FreeKeyDefList()
{
    if (m_pKeyDefList && s_KeyHooks.deleteKeyDefList)
        s_KeyHooks.deleteKeyDefList(m_pKeyDefList);
    m_pKeyDefList = nullptr;
}

void CConfig::ApplySleepWhenNotActive() const
{
    if (m_pConfigSet)
        g_SleepWhenNotActive = m_pConfigSet->m_SleepWhenNotActiveWindow;
}

void CConfig::ApplyWindowSizeAndPosition(int mode, int reserved)
{
    (void)reserved;
    if (!CoreWindow::IsCreated())
        return;
    CoreWindow::Restore();
    if (mode == 1)
        CoreWindow::Maximize();
}
