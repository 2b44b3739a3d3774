// Config.h - CConfig (global g_pConfig), the owner of the program's settings: the CONFIG set
// ("Config2.txt"), the instrument settings ("Instruments.txt"), and in "Config_v0600.txt" the
// keyboard axes, the key definitions and the instrument positions per screen size.
//
// Init1 runs early (no window, no input devices): it reads the settings, writing
// "Config2.txt" at once on a first start. Init2 runs after the window and the keyboard axes
// exist and reads "Config_v0600.txt" (or the older "Config.txt"). Save writes every file
// through a temporary name that is renamed over the old file, so a crash while the program
// ends loses no setting. All files lie in the output folder except "Config2_default.txt",
// which ships in the program's data folder.
#pragma once

#include <cstdint>

#include "core/DynArray.h"
#include "core/Str.h"

class CLoader;
class CFile;
class CPropertySet_Config;
class CPropertySet_InsConfig;

// The key definitions as the configuration holds them: the input layer's list derives from this
// and the configuration reads, resets, writes and deletes it through the hooks below.
class IConfigKeyDefs
{
public:
    virtual ~IConfigKeyDefs() = default;
};

// The blocks of "Config_v0600.txt" that belong to the input layer above the configuration: the
// keyboard axes (g_pKeyboardAxes) and the key definitions (IConfigKeyDefs). The input layer
// installs these calls at start-up (J2_InstallConfigKeyHooks), before Init2; without them the
// file keeps neither and the configuration holds no key-definition list.
struct TConfigKeyHooks
{
    // A list with every definition at its command's default; deleted through deleteKeyDefList.
    IConfigKeyDefs* (*newKeyDefList)() = nullptr;
    void (*deleteKeyDefList)(IConfigKeyDefs* pList) = nullptr;
    // Reads the KEY_DEF blocks at the file's top level; false when they could not be read.
    bool (*loadKeyDefList)(IConfigKeyDefs* pList, CLoader* pLoader) = nullptr;
    void (*resetKeyDefList)(IConfigKeyDefs* pList) = nullptr;
    void (*saveKeyDefList)(const IConfigKeyDefs* pList, CFile* pFile) = nullptr;
    // The keyboard axes; each call does nothing (false) while they do not exist.
    bool (*haveKeyboardAxes)() = nullptr;
    bool (*loadKeyboardAxes)(CLoader* pLoader) = nullptr;   // false: missing or damaged blocks
    bool (*keyboardAxesConfigured)() = nullptr;             // at least one axis has its keys
    void (*setDefaultKeyboardAxes)() = nullptr;
    void (*saveKeyboardAxes)(CFile* pFile) = nullptr;
};
void SetConfigKeyHooks(const TConfigKeyHooks& hooks);
const TConfigKeyHooks& GetConfigKeyHooks();

// One screen size's arrangement of the on-screen instruments; each pair is x, y (or w, h).
struct TInstrumentPos
{
    int32_t videoRes[2];      // key of the entry
    int32_t airspeedPos[2];
    int32_t altPos[2];
    int32_t horPos[2];
    int32_t climbPos[2];
    int32_t compPos[2];
    int32_t engPos[2];
    int32_t fuelPos[2];
    int32_t radioPosEtal[2];  // the radio display beside the other instruments
    int32_t radioPosOnly[2];  // the radio display alone
    bool temporary;           // made for a resizable window: never written
};

// The growable array of entries (room for 5, growing by 5). An entry pointer stays valid
// until the next entry is added.
class CInstrumentPosArray : public CDynArray
{
public:
    TInstrumentPos* Add();  // a zeroed new entry, or null
    TInstrumentPos& operator[](int i) { return static_cast<TInstrumentPos*>(GetData())[i]; }
    const TInstrumentPos& operator[](int i) const { return static_cast<const TInstrumentPos*>(GetData())[i]; }
    void Reserve(int capacity) { ReserveRaw(capacity, sizeof(TInstrumentPos)); }
};

class CConfig
{
public:
    CConfig();
    ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    void Init1();
    void Init2();
    // Writes all configuration files; false when "Config_v0600.txt" could not be written.
    bool Save();

    const char* GetSelectedModel() const;
    const char* GetSelectedScenario() const;
    void SetSelectedModel(const char* name);
    void SetSelectedScenario(const char* name);
    void SetVideoMode(int width, int height, int bitsPerPixel, int frequency);
    int GetMouseRangePixels() const;
    void ApplySleepWhenNotActive() const;
    // Mode 1: single window (restore, then maximise). Called after every modal dialog.
    void ApplyWindowSizeAndPosition(int mode, int reserved);

    // "Config_v0600.txt" when it exists in the output folder, else "Config.txt".
    static const char* GetConfigFileName();

    // ---- Key definitions and instrument positions in "Config_v0600.txt" ----
    bool LoadKeyDefList(CLoader* pLoader);
    void SetDefaultKeyDefs();
    void WriteKeyDefs(CFile* pFile) const;
    void InstrumentPos_LoadConfig(CLoader* pLoader);
    static void ReadInstrumentPosEntry(TInstrumentPos* pEntry, CLoader* pBlock);
    void WriteInstrumentPositions(CFile* pFile) const;
    // The entry of a screen size; a missing one is appended (temporary for a framed window)
    // and *pCreated set so that the instrument panel lays it out.
    TInstrumentPos* GetInstrumentPositions(int width, int height, bool* pCreated);

    CPropertySet_Config* GetConfigSet() const { return m_pConfigSet; }
    CPropertySet_InsConfig* GetInsConfig() const { return m_pInsConfig; }
    IConfigKeyDefs* GetKeyDefs() const { return m_pKeyDefList; }
    int GetInstrumentPosCount() const { return m_InstrumentPos.GetCount(); }
    TInstrumentPos& GetInstrumentPos(int i) { return m_InstrumentPos[i]; }

private:
    // Files a start found damaged and could not move aside: never written in this run.
    enum
    {
        KEEP_CONFIG2 = 0x1,
        KEEP_KEYDEFS = 0x2,
        KEEP_INSTRUMENTS = 0x4,
    };
    // The header, keyboard axes, key definitions and instrument positions.
    bool SaveConfigFile();
    // A file of the user's that exists but cannot be read goes aside whole (its new name is
    // logged and shown in a message box) before defaults are written under its name.
    void KeepDamagedFile(const char* name, unsigned fileBit);
    // Deletes the key-definition list (through the input layer's call) and clears it.
    void FreeKeyDefList();

    CPropertySet_Config* m_pConfigSet;     // owned
    CPropertySet_InsConfig* m_pInsConfig;  // owned
    CInstrumentPosArray m_InstrumentPos;
    IConfigKeyDefs* m_pKeyDefList;            // owned, created by Init2 (TConfigKeyHooks)
    unsigned m_Unwritable;                 // KEEP_* bits
};

extern CConfig* g_pConfig;

// The frame loop's "sleep while the window is inactive" setting, written by the configuration
// (SLEEP_WHEN_NOT_ACTIVE_WINDOW) and read by the loop every frame.
extern int g_SleepWhenNotActive;
