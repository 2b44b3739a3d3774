// PoTools.h - the translation exchange tools: turning the program's language files into
// gettext ".po" files for translators and translated ".po" files back into language files.
//
// Started by `main` with -POcreate, -POconvert_to_txt, -POconvert_to_po and -POmerge; each
// tool runs once and the program ends. English and Spanish are the reference languages.
// Every file a tool writes goes to the output folder. The .po writer escapes quotes,
// backslashes and control characters as gettext does, and the reader decodes them, so a text
// comes back byte for byte. A .po file that cannot be read fails the tool, which then writes
// nothing.
#pragma once

#include <cstdint>

#include "core/Str.h"

struct TPoText
{
    enum { MAX_LINES = 40 };

    CStr label;                 // the key (or the text itself, from a language table)
    CStr text;                  // UTF-8
    CStr* lines[MAX_LINES];     // owned; the text split at its line feeds, "\n" kept as two chars
    CStr skeleton;              // escapes and placeholders in order

    TPoText();
    ~TPoText();
    TPoText(const TPoText&) = delete;
    TPoText& operator=(const TPoText&) = delete;
    void CopyFrom(const TPoText& other);  // label, text, lines (not the skeleton)
    void Reset();

    void SplitLines();
    // percentKind 1: printf placeholders count too.
    void BuildSkeleton(int percentKind);
    int GetLineCount() const;     // up to the last non-empty line
    const char* GetLine(int i) const;
    void Set(const char* labelText, const char* utf8Text, int percentKind);
};

enum
{
    PO_NEW = 1,            // the translation file has no entry for the key
    PO_CHANGED = 2,        // the English text changed since the translation was made
    PO_WRONG_FORMAT = 4,   // the placeholders differ
    PO_EMPTY = 8,          // empty translation
    PO_EXCLUDE_UNFLAGGED = 0x10000,  // WritePo: leave out entries without any of the four
};

struct TPoEntry
{
    CStr key;
    int32_t percentKind;  // -1 none, 0 literal percent, 1 printf format, 999 unknown
    CStr hint;
    TPoText reference;    // English (msgid)
    TPoText spanish;      // shown as the "ES" comment
    TPoText translation;  // msgstr
    int32_t flags;        // PO_*

    TPoEntry();
    void Reset();
};

class CTranslatorPo
{
public:
    enum { MAX_ENTRIES = 6000 };

    CTranslatorPo();
    ~CTranslatorPo();
    CTranslatorPo(const CTranslatorPo&) = delete;
    CTranslatorPo& operator=(const CTranslatorPo&) = delete;

    int FindKey(const char* key) const;
    // English and Spanish texts of every key of the English language file.
    bool LoadReference();
    void LoadTranslation(int language);
    // Replaces the table by the records of a .po file; false (table empty) when unreadable.
    bool ReadPo(const char* fileName, const char* folder);
    // Takes the translation and the Spanish text of every key the other table holds.
    void MergeFrom(const CTranslatorPo& other);
    bool WritePo(int exclusions, const char* fileName, const char* folder, const char* languageCode) const;
    bool WriteLangTxt(const char* fileName, const char* folder) const;

    // The .po text WritePo would write (for tests and WritePo itself).
    void BuildPoText(int exclusions, const char* languageCode, CStr* pOut) const;

    int GetCount() const { return m_Count; }
    TPoEntry& GetEntry(int i) { return m_pEntries[i]; }
    const TPoEntry& GetEntry(int i) const { return m_pEntries[i]; }
    // Keys a ReadPo found that the program no longer has (each followed by a tab).
    const char* GetUnusedKeys() const { return m_UnusedKeys; }

private:
    bool IsExcluded(const TPoEntry& e, int exclusions) const;

    TPoEntry* m_pEntries;  // MAX_ENTRIES, owned
    int32_t m_Count;
    CStr m_UnusedKeys;
};

// ---- .po quoting ----
// gettext's escapes: \" \\ \n \t \r \a \b \f \v, other control bytes as octal \ooo.
void PoEscape(const char* text, CStr* pOut);
// The inverse (also \ooo and \xhh).
void PoUnescape(const char* text, CStr* pOut);

// ---- The tools; each returns whether it wrote its files ----
bool TranslatorPoCreate(const char* languageCode);
bool TranslatorPoConvertToTxt(const char* poFile);
bool TranslatorPoConvertToPo(const char* poFile);
bool TranslatorPoMerge(const char* poFile1, const char* poFile2);

// The contact of the .po header (Report-Msgid-Bugs-To, Last-Translator) and its Language-Team.
extern const char* g_PoContact;
extern const char* g_PoLanguageTeam;
