// Translator.h - CTranslator, the table of user-visible texts of one language,
// read from a language file "LANG_<CODE>.txt" (or "LANG_COMMON.txt", language
// 1000) of the configuration folder, and looked up by "IDS_" keys.
//
// Language file: one entry per line, the key, blanks or tabs, the text to the
// line end. A key ending in "%%" marks a printf format, "%" a literal percent
// sign; both marks are removed. Texts know the escapes \\ \n \r \t \/ and "" and
// may be wrapped in double quotes; a text that is itself an "IDS_" key refers to
// that key's text. "//" and "/* */" comments are removed first.
//
// Program-wide: g_pTranslator (the current language; it owns the fallback table
// g_pTranslatorFallback of the second language). Texts are in the font
// character set and stay valid while the table exists; GetText never returns null.
// Texts the program formats are listed with the conversions of the arguments it
// passes (TranslatedFormat); every table checks them when it loads, and a text
// asking for other arguments is replaced by the built-in English one, so no
// language file can make printf read arguments the caller did not pass.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/Str.h"

class CTranslator
{
public:
    enum
    {
        MAX_ENTRIES = 6000,
        LANGUAGE_EN = 0,
        LANGUAGE_ES = 1,
        LANGUAGE_COMMON = 1000,
        KIND_NONE = -1,      // no percent sign allowed
        KIND_LITERAL = 0,    // key marked "%": a literal percent sign, not a format
        KIND_FORMAT = 1,     // key marked "%%": the text is a printf format
        KIND_UNUSED = 999,
        MAX_REFERENCE_DEPTH = 4,
        // Longer texts are cut at load: no screen shows more, and the frame draws a text whole
        // (the longest shipped is under 400 characters).
        MAX_TEXT_CHARS = 2000,
    };

    struct TEntry
    {
        const char* key;
        const char* text;
        int32_t percentKind;
    };

    CTranslator();
    ~CTranslator();

    // Loads the table of `language` from the configuration folder; for a language
    // other than 1000 a second language (not -1, not the same) gets its own table
    // as g_pTranslatorFallback when none exists yet.
    void Load(int language, int secondLanguage);
    // Loads from an explicit file (the same rules as Load, no fallback table).
    bool LoadFile(int language, const char* fileName, const char* folder);
    // Parses a language text already in memory (UTF-8, as in the file).
    void LoadFromText(int language, const char* text);

    // The index of key's entry (the first one when a file lists a key twice), -1 when none.
    int FindKey(const char* key) const;
    // The text of key ("" when none, never null). bNoAlert = false marks the text
    // as compulsory: a missing one is reported. pEmpty is set when this table had
    // no text (also when the fallback supplied one); pDepth receives the number of
    // references followed.
    const char* GetText(const char* key, bool bNoAlert = false, bool bUnused = true,
                        bool* pEmpty = nullptr, int* pDepth = nullptr);
    void StripQuotes();
    void CutLongTexts();

    int GetLanguage() const { return m_Language; }
    const char* GetFileName() const { return m_FileName.c_str(); }
    int GetCount() const { return m_Count; }
    const TEntry& GetEntry(int index) const { return m_pEntries[index]; }

    // Texts stay in UTF-8 for the exchange tools (set before Load; stays on).
    static void SetExchangeMode(bool bOn);
    static bool IsExchangeMode();

private:
    CTranslator(const CTranslator&) = delete;
    CTranslator& operator=(const CTranslator&) = delete;

    void Clear();
    void ParseEntries();
    void ResolveReferenceKinds();
    void CheckPercentSigns();
    void CheckFormats();
    // The text of key without the fallback, following references.
    const char* LookUp(const char* key, int* pDepth) const;

    int32_t m_Language;
    CStr m_FileName;
    char* m_pText;      // owned; every key and text points into it
    TEntry* m_pEntries; // MAX_ENTRIES slots
    int32_t m_Count;
    // Key -> index of its first entry; keys point into m_pText, so it is rebuilt with the table.
    std::unordered_map<std::string_view, int32_t> m_Index;
};

extern CTranslator* g_pTranslator;
extern CTranslator* g_pTranslatorFallback;

// Decodes \\ \n \r \t \/ and "" in place and drops carriage-return bytes.
void DecodeEscapes(char* text);
// The inverse for writing a language file: line feed, carriage return and tab
// become \n \r \t, and every "//" becomes \/\/.
void EncodeEscapes(const char* text, CStr* pOut);

// The language file name of a language number ("LANG_COMMON.txt" for 1000).
void TranslatorLanguageFileName(int language, CStr* pOut);
// True when both texts hold the same printf conversions in the same order.
bool SamePrintfConversions(const char* a, const char* b);

// A key whose text the program uses as a printf format.
struct TTranslatedFormat
{
    const char* key;
    const char* conversions;   // one conversion per argument passed, e.g. "%s%d"
    const char* english;       // the built-in text: used when no table has a fitting one
};
// The entry of key, or null when the program never formats its text.
const TTranslatedFormat* FindTranslatedFormat(const char* key);
const TTranslatedFormat* TranslatedFormatTable(int* pCount);
// The format text of a listed key in the current language (checked when its table loaded),
// else the built-in English text. A key that is not listed logs and gives "": only listed
// keys are checked, so only they may be formatted.
const char* TranslatedFormat(const char* key);
