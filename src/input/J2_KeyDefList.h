// J2_KeyDefList.h - the key definitions: one binding (key, modifier keys, key-event edges)
// per user command, read from and written to the KEY_DEF blocks of the configuration file,
// plus the key texts ("SHIFT+CTRL+W", "Space") in which bindings are stored.
//
// The configuration object owns the one CKeyDefList (CConfig::Init2 creates it). Definition i
// always belongs to command i; the keyboard axes use definitions 242 + 2i and 243 + 2i.
#pragma once

#include <cstdint>

#include "core/Config.h"
#include "core/Str.h"

class CLoader;
class CFile;
struct TKeyEvent;

enum
{
    KEY_CODE_COUNT = 404,  // key codes 0..403
    KEY_NONE = 403,        // no key
};

// Modifier bits of a flag word (the edge bits above them come from the command).
enum : uint32_t
{
    KEYDEF_ALT = 0x1000,
    KEYDEF_CTRL = 0x2000,
    KEYDEF_SHIFT = 0x4000,
    KEYDEF_MODIFIERS = 0x7000,
};

struct TKeyDef
{
    int32_t key = KEY_NONE;
    uint32_t flags = 0;                // modifier bits + the command's edge mask
    const char* defaultKeyText = "";   // the command's default key text (static)
    int32_t command = 314;
    int32_t group = 19;
    const char* shortText = "";        // the command's caption (owned by the translator)
    CStr keyText;                      // rebuilt from key and modifiers after every change

    // Parses the text into key and modifiers, keeps the edge bits, rebuilds the key text.
    // False (nothing changed) when the text does not parse.
    bool SetKeyText(const char* text);
    // Reads the next KEY_DEF block of the reader into this definition. Returns false when no
    // further block exists; *pError is set when the block was read but is not valid.
    bool LoadBlock(CLoader* pLoader, bool* pError);
};

class CKeyDefList : public IConfigKeyDefs
{
public:
    enum { COUNT = 314 };

    CKeyDefList();
    ~CKeyDefList();
    CKeyDefList(const CKeyDefList&) = delete;
    CKeyDefList& operator=(const CKeyDefList&) = delete;

    // Reads every KEY_DEF block at the reader's level into the slot of its command, then
    // fills in missing defaults. Always true: bad blocks are logged and skipped.
    bool Load(CLoader* pLoader);
    // Writes all definitions grouped by command group (ids 1..5 skipped).
    void Save(CFile* pFile) const;
    // Every definition takes its command's default key text.
    void ResetToDefaults();

    TKeyDef* FindByCommand(int command);
    TKeyDef& Get(int i) { return m_Defs[i]; }
    const TKeyDef& Get(int i) const { return m_Defs[i]; }
    TKeyDef* GetKeyAxisIncKeyDef(int axis) { return &m_Defs[242 + 2 * axis]; }
    TKeyDef* GetKeyAxisDecKeyDef(int axis) { return &m_Defs[243 + 2 * axis]; }
    // The key text bound to a command ("" when none or out of range).
    const char* GetKeyText(int command) const;
    // The command bound to the event's key and exact modifiers whose edge mask shares an edge
    // bit with the event (the lowest id wins); UC_UNDEFINED and group 19 when none.
    int FindCommand(const TKeyEvent& event, int* pGroup) const;
    int FindCommand(int key, uint32_t flags, int* pGroup) const;
    // Takes the commands' translated captions (after InitUserCommandTable).
    void RefreshShortTexts();

private:
    void FillMissingDefaults();

    TKeyDef m_Defs[COUNT];
};

// Key text -> key code and modifier bits. Prefixes "SHIFT+", "CTRL+", "ALT+" (case-sensitive,
// any order); the key name case-insensitively, lowest code winning. "" gives KEY_NONE and
// succeeds; a text whose name matches nothing fails.
bool ParseKeyText(const char* text, int* pKey, uint32_t* pFlags);
// "SHIFT+" "CTRL+" "ALT+" (in that order, as set) and the key name.
void FormatKeyText(CStr* pText, int key, uint32_t flags);
// The name of a key code ("" for 403 and outside the range).
const char* GetKeyName(int key);
// What a key types into a text field ("" for keys that type nothing, "*" above 403).
const char* GetKeyCharText(int code);
// The lowest key code whose character text begins with c; 0 when none.
int KeyCharToCode(char c);

// Installs the calls through which the configuration (CConfig, below the input layer) makes,
// reads, resets and writes the key definitions and the keyboard axes. Before CConfig::Init2.
void J2_InstallConfigKeyHooks();
// The key definitions a configuration holds; null for none (or no configuration).
CKeyDefList* J2_GetKeyDefList(const CConfig* pConfig);
