// J2_KeyDefList.cpp - key texts and the KEY_DEF blocks of the configuration file.
#include "input/J2_KeyDefList.h"

#include <cstring>

#include "core/Config.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"

namespace
{
struct TPrefix
{
    const char* text;
    uint32_t bit;
};
// Written in this order; read in any order.
const TPrefix s_Prefixes[] = {{"SHIFT+", KEYDEF_SHIFT}, {"CTRL+", KEYDEF_CTRL}, {"ALT+", KEYDEF_ALT}};

const uint32_t EDGE_BITS = ~uint32_t(KEYDEF_MODIFIERS);
}  // namespace

bool ParseKeyText(const char* text, int* pKey, uint32_t* pFlags)
{
    *pKey = KEY_NONE;
    *pFlags = 0;
    if (!text)
        return false;
    const char* p = text;
    for (bool found = true; found;)
    {
        found = false;
        for (const TPrefix& prefix : s_Prefixes)
        {
            const size_t n = std::strlen(prefix.text);
            if (std::strncmp(p, prefix.text, n) == 0)
            {
                *pFlags |= prefix.bit;
                p += n;
                found = true;
            }
        }
    }
    if (*p)
    {
        for (int code = 0; code < KEY_NONE; ++code)
            if (StrEqualsNoCase(GetKeyName(code), p))
            {
                *pKey = code;
                return true;
            }
    }
    return *text == '\0';
}

void FormatKeyText(CStr* pText, int key, uint32_t flags)
{
    pText->Format("%s%s%s%s", (flags & KEYDEF_SHIFT) ? "SHIFT+" : "", (flags & KEYDEF_CTRL) ? "CTRL+" : "",
                  (flags & KEYDEF_ALT) ? "ALT+" : "", GetKeyName(key));
}

bool TKeyDef::SetKeyText(const char* text)
{
    int parsedKey;
    uint32_t modifiers;
    if (!ParseKeyText(text, &parsedKey, &modifiers))
        return false;
    key = parsedKey;
    flags = (flags & EDGE_BITS) | modifiers;
    if (key == KEY_NONE)
        keyText.Empty();  // a binding without a key has no modifiers worth showing
    else
        FormatKeyText(&keyText, key, flags);
    return true;
}

bool TKeyDef::LoadBlock(CLoader* pLoader, bool* pError)
{
    key = KEY_NONE;
    flags = 0;
    command = UC_UNDEFINED;
    group = UCG_NONE;
    keyText.Empty();
    *pError = false;

    CLoader* pBlock = pLoader->GetBlock("KEY_DEF");
    if (!pBlock)
        return false;
    char function[51];
    if (!pBlock->GetToken("FUNCTION", function, sizeof(function), ""))
        LOGMSG(LOGF_ERROR, "CONFIG", ".%s missing in KEY_DEF", "FUNCTION");
    const int id = FindUserCommandByName(function);
    char text[31];
    if (!pBlock->GetQuotedText("KEY", text, sizeof(text), ""))
        LOGMSG(LOGF_ERROR, "CONFIG", ".%s missing in KEY_DEF for function %s", "KEY", function);
    uint32_t modifiers = 0;
    if (!ParseKeyText(text, &key, &modifiers))
    {
        *pError = true;
        LOGMSG(LOGF_ERROR, "CONFIG", ".KEY \"%s\" unknown in .KEY_DEF in .FUNCTION %s", text, function);
    }
    if (id >= 0 && id < UC_COUNT && g_UserCommandTable[id].name[0])
    {
        command = id;
        group = g_UserCommandTable[id].group;
        shortText = GetUserCommandShortText(id);
        flags = modifiers | uint32_t(g_UserCommandTable[id].defaultEdgeMask);
    }
    else
    {
        *pError = true;
        LOGMSG(LOGF_ERROR, "CONFIG", ".FUNCTION %s not valid in KEY_DEF", function);
    }
    if (!*pError && key == KEY_NONE && text[0])
    {
        *pError = true;
        LOGMSG(LOGF_ERROR, "CONFIG", ".KEY \"%s\" unknown in .KEY_DEF in .FUNCTION %s", text, function);
    }
    if (!*pError && key != KEY_NONE)
        FormatKeyText(&keyText, key, flags);
    return true;
}

CKeyDefList::CKeyDefList()
{
    for (int i = 0; i < COUNT; ++i)
    {
        const TUserCommand& row = g_UserCommandTable[i];
        TKeyDef& def = m_Defs[i];
        def.command = i;
        def.group = row.group;
        def.defaultKeyText = row.defaultKeyText;
        def.shortText = row.shortText ? row.shortText : "";
        def.flags = uint32_t(row.defaultEdgeMask);
        def.key = KEY_NONE;
        def.keyText.Empty();
    }
}

CKeyDefList::~CKeyDefList() = default;

bool CKeyDefList::Load(CLoader* pLoader)
{
    TKeyDef block;
    bool error = false;
    while (block.LoadBlock(pLoader, &error))
    {
        if (error)
            continue;
        TKeyDef& def = m_Defs[block.command];
        def.key = block.key;
        def.flags = block.flags;
        def.keyText.AssignStr(block.keyText);
    }
    FillMissingDefaults();
    return true;
}

void CKeyDefList::FillMissingDefaults()
{
    for (int i = 0; i < COUNT; ++i)
    {
        TKeyDef& def = m_Defs[i];
        if (!def.defaultKeyText[0] || !def.keyText.IsEmpty())
            continue;
        bool taken = false;
        for (int j = 0; j < COUNT && !taken; ++j)
            taken = m_Defs[j].keyText == def.defaultKeyText;
        if (!taken)
            def.SetKeyText(def.defaultKeyText);
    }
}

void CKeyDefList::ResetToDefaults()
{
    for (TKeyDef& def : m_Defs)
        def.SetKeyText(def.defaultKeyText);
}

void CKeyDefList::Save(CFile* pFile) const
{
    int lastGroup = UCG_NONE;
    CStr line;
    for (int i = 0; i < COUNT; ++i)
    {
        const TKeyDef& def = m_Defs[i];
        // Unassigned ids have no name to write and would not read back.
        if ((i >= 1 && i <= 5) || def.group == 17 || !g_UserCommandTable[i].name[0])
            continue;
        if (def.group != lastGroup)
        {
            const char* key = GetUserCommandGroupKey(def.group);
            CStr groupText(GetUserCommandGroupName(def.group));
            if (groupText.IsEmpty())
                groupText.Assign(key ? key : "");
            FontCharsetToUtf8(groupText);
            pFile->WriteLine("//--------------------------------------");
            line.Format("// %s", groupText.c_str());
            pFile->WriteLine(line);
            pFile->WriteLine("//--------------------------------------");
            lastGroup = def.group;
        }
        const int pad = def.keyText.GetLength() < 20 ? 20 - def.keyText.GetLength() : 0;
        line.Format(".%s { .%s \"%s\"%s   .%s %s }", "KEY_DEF", "KEY", def.keyText.c_str(), Spaces(pad), "FUNCTION",
                    g_UserCommandTable[i].name);
        pFile->WriteLine(line);
    }
}

TKeyDef* CKeyDefList::FindByCommand(int command)
{
    for (TKeyDef& def : m_Defs)
        if (def.command == command)
            return &def;
    return nullptr;
}

const char* CKeyDefList::GetKeyText(int command) const
{
    return (command >= 0 && command < COUNT) ? m_Defs[command].keyText.c_str() : "";
}

int CKeyDefList::FindCommand(const TKeyEvent& event, int* pGroup) const
{
    return FindCommand(event.key, event.flags, pGroup);
}

int CKeyDefList::FindCommand(int key, uint32_t flags, int* pGroup) const
{
    const uint32_t edges = flags & KEYF_EDGES;
    if (key != KEY_NONE && edges)
    {
        for (int i = 0; i < COUNT; ++i)
        {
            const TKeyDef& def = m_Defs[i];
            if (def.key == key && (def.flags & KEYDEF_MODIFIERS) == (flags & KEYDEF_MODIFIERS) && (def.flags & edges))
            {
                if (pGroup)
                    *pGroup = def.group;
                return i;
            }
        }
    }
    if (pGroup)
        *pGroup = UCG_NONE;
    return UC_UNDEFINED;
}

void CKeyDefList::RefreshShortTexts()
{
    for (int i = 0; i < COUNT; ++i)
        m_Defs[i].shortText = GetUserCommandShortText(i);
}

CKeyDefList* J2_GetKeyDefList(const CConfig* pConfig)
{
    return pConfig ? static_cast<CKeyDefList*>(pConfig->GetKeyDefs()) : nullptr;
}

void J2_InstallConfigKeyHooks()
{
    TConfigKeyHooks h;
    h.newKeyDefList = []() -> IConfigKeyDefs* { return new CKeyDefList; };
    h.deleteKeyDefList = [](IConfigKeyDefs* pList) { delete pList; };
    h.loadKeyDefList = [](IConfigKeyDefs* pList, CLoader* pLoader) {
        return static_cast<CKeyDefList*>(pList)->Load(pLoader);
    };
    h.resetKeyDefList = [](IConfigKeyDefs* pList) { static_cast<CKeyDefList*>(pList)->ResetToDefaults(); };
    h.saveKeyDefList = [](const IConfigKeyDefs* pList, CFile* pFile) {
        static_cast<const CKeyDefList*>(pList)->Save(pFile);
    };
    h.haveKeyboardAxes = [] { return g_pKeyboardAxes != nullptr; };
    h.loadKeyboardAxes = [](CLoader* pLoader) { return g_pKeyboardAxes && g_pKeyboardAxes->Load(pLoader); };
    h.keyboardAxesConfigured = [] { return g_pKeyboardAxes && g_pKeyboardAxes->HasConfiguredAxes(); };
    h.setDefaultKeyboardAxes = [] {
        if (g_pKeyboardAxes)
            g_pKeyboardAxes->SetDefaults();
    };
    h.saveKeyboardAxes = [](CFile* pFile) {
        if (g_pKeyboardAxes)
            g_pKeyboardAxes->Save(pFile);
    };
    SetConfigKeyHooks(h);
}
