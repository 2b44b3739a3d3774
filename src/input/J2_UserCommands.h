// J2_UserCommands.h - the user command table: every action a key, menu or button can issue,
// with its fixed id, UC_ name, command group, default key and default key-event edges.
//
// The table is static program data; InitUserCommandTable fills in the translated texts once
// the translator exists. Only the checked bit of a row's flags and the short texts of the
// plug-in menu items change at run time. Everything that issues a command goes through the
// key-event queue (J2_KeyEvent.h), which checks the flags below.
#pragma once

#include <cstdint>

enum
{
    UC_COUNT = 314,      // rows 0..313
    UC_UNDEFINED = 314,  // not a row: "consumed, no command" / "no command matches"
    UCG_NONE = 19,       // group of UC_NULL and of unassigned rows
    UCG_COUNT = 17,      // groups 0..16 have texts
};

// Flag bits of a row.
enum : uint32_t
{
    UCF_NO_KEY = 0x1,
    UCF_SEPARATOR_AFTER = 0x2,
    UCF_IN_LESSON = 0x4,
    UCF_NO_FEEDBACK = 0x8,
    UCF_CHECKED = 0x10,
    UCF_CLOSES_MENU = 0x40,
    UCF_HOLD_BUTTON = 0x80,
    UCF_PLUGIN_DEVELOPER = 0x100,
    UCF_DEVELOPER = 0x200,
    UCF_NOT_IN_GAME = 0x400,
    UCF_IN_ASTEROIDS = 0x2000,
};

// The ids; the numbering is binding (configuration files and plug-ins store it).
enum EUserCommand
{
#include "input/J2_UserCommandIds.inc"
};

struct TUserCommand
{
    int32_t group;               // 0..16; 19 for UC_NULL and unassigned rows
    int32_t id;                  // equals the row index
    const char* defaultKeyText;  // "" = no default key
    int32_t defaultEdgeMask;     // 0x8000 going down, 0x18000 down and up, 0x20000 held ...
    const char* icon;            // sprite name or null
    uint32_t flags;              // UCF_*
    const char* name;            // "UC_..." ("" for unassigned rows)
    const char* shortText = "";  // caption; the translator's memory (a replaced one: the caller's)
    const char* longText = "";   // description shown as the long hover help
};

extern TUserCommand g_UserCommandTable[UC_COUNT];

// Looks up every assigned row's texts ("IDS_" + name + "_S" compulsory, "_L" optional) with
// the current translator. Call once the translator exists; again after a language change.
void InitUserCommandTable();
// The row of an id; null outside 0..313, so an id read from a file cannot reach past the table.
const TUserCommand* GetUserCommand(int id);
// The texts of an id ("" outside the table).
const char* GetUserCommandShortText(int id);
const char* GetUserCommandLongText(int id);
// Replaces a row's caption (the plug-in host names its menu items so, the top menu its start
// entry). The table keeps its own copy: the caller's text may go (a plug-in unloaded, a
// translation table replaced). Null restores "".
void SetUserCommandShortText(int id, const char* text);
// Sets or clears UCF_CHECKED.
void SetUserCommandChecked(int id, bool on);
// The translated group text of groups 0..16 ("" otherwise); translated once, on first use.
const char* GetUserCommandGroupName(int group);

// The id of a UC_ name (exact comparison), UC_UNDEFINED for "UC_UNDEFINED", -1 when unknown.
int FindUserCommandByName(const char* name);
// The UC_ name of an id ("UC_UNDEFINED" for 314, "" outside 0..314).
const char* GetUserCommandName(int id);
// "IDS_UCG_<GROUP>_S" for groups 0..16, null otherwise.
const char* GetUserCommandGroupKey(int group);
