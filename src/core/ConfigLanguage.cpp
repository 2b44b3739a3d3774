// ConfigLanguage.cpp - language indexes and codes, the marker files and the common table.
#include "core/ConfigLanguage.h"

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "platform/Plat_Env.h"

// Settles the first and second language of the user interface and fetches texts in a given
// language. Each index stays -1 until its getter is first called; the getter then takes it from
// the digit in a marker file's name or, without one, from the locale. The setters overwrite the
// kept index and replace the marker. The markers are looked up through g_DirTable, so the output
// folder must be known before the first getter call.
CConfigLanguage* g_pConfigLanguage = nullptr;

namespace
{
// The position is the language index used in marker names and locale matching. A further language
// needs an entry in both tables, a higher LANGUAGE_COUNT and a higher digit limit in ReadMarker.
const char* const s_Codes[LANGUAGE_COUNT] = {"EN", "ES", "FR", "IT", "DE", "RU", "PT", "CS", "PL"};
const char* const s_CodesLower[LANGUAGE_COUNT] = {"en", "es", "fr", "it", "de", "ru", "pt", "cs", "pl"};

// The digit after the last dot of the first file matching the pattern in the output folder,
// or -1 when there is none or it is not 0..8.
int ReadMarker(const char* pattern)
{
    CFindFile find;
    const TFindEntry* e = find.FindFirst(pattern, CFindFile::KIND_FILES, g_DirTable[DIR_OUTPUT]);
    if (!e)
        return -1;
    const char* dot = nullptr;
    for (const char* p = e->name; *p; ++p)
        if (*p == '.')
            dot = p;
    // For "LANGUAGE.4" this gives 4. A name ending in the dot has the terminator here, which is
    // outside the range and falls through to -1.
    if (dot && dot[1] >= '0' && dot[1] <= '8')
        return dot[1] - '0';
    return -1;
}

void WriteMarker(const char* baseName, int index)
{
    CStr pattern;
    pattern.Format("%s.*", baseName);
    // Old markers go first, since ReadMarker takes the first match and a leftover could win.
    // "LANGUAGE.*" does not touch "LANGUAGE2.4", because the dot must follow the base name
    // directly.
    DeleteFilesMatching(g_DirTable[DIR_OUTPUT], pattern);
    CStr name;
    name.Format("%s.%d", baseName, index);
    // Opening for writing and closing again is enough: the name carries the value and the file
    // stays empty.
    CFile* pFile = FileSystem::Open(name, g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
    FileSystem::Close(&pFile);
}

// The user's language as the locale tells it.
int LocaleLanguage()
{
    return LanguageIndexOfLocale(PLAT_LocaleLanguage().c_str());
}
}  // namespace

const char* LanguageCode(int index)
{
    return (index >= 0 && index < LANGUAGE_COUNT) ? s_Codes[index] : "EN";
}

const char* LanguageCodeLower(int index)
{
    return (index >= 0 && index < LANGUAGE_COUNT) ? s_CodesLower[index] : "en";
}

int LanguageIndexOfCode(const char* code)
{
    if (!code)
        return -1;
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        if (StrEqualsNoCase(s_Codes[i], code))
            return i;
    return -1;
}

int LanguageIndexOfLocale(const char* localeLanguage)
{
    // The whole text is compared with the two-letter codes, so the region must already be cut off:
    // "fr" gives 2, while "fr_FR" matches nothing and ends as 0.
    const int index = LanguageIndexOfCode(localeLanguage);
    return index < 0 ? 0 : index;
}

CConfigLanguage::CConfigLanguage() : m_Language(-1), m_SecondLanguage(-1), m_pCommon(new CTranslator)
{
    m_pCommon->Load(LANGUAGE_INDEX_COMMON, -1);
}

CConfigLanguage::~CConfigLanguage()
{
    delete m_pCommon;
    // Clears the global only if it refers to this object, so destroying another instance leaves it
    // alone.
    if (g_pConfigLanguage == this)
        g_pConfigLanguage = nullptr;
}

int CConfigLanguage::GetLanguage()
{
    if (m_Language < 0)
    {
        const int marker = ReadMarker("LANGUAGE.*");
        m_Language = marker >= 0 ? marker : LocaleLanguage();
    }
    return m_Language;
}

int CConfigLanguage::GetSecondLanguage()
{
    if (m_SecondLanguage < 0)
    {
        const int marker = ReadMarker("LANGUAGE2.*");
        // Italian readers are served better by Spanish than by English.
        m_SecondLanguage = marker >= 0 ? marker : (LocaleLanguage() == 3 ? 1 : 0);
    }
    // With Spanish as first language the second is English, whatever the marker says. The stored
    // index is left as it is and counts again once the first language changes.
    return GetLanguage() == 1 ? 0 : m_SecondLanguage;
}

void CConfigLanguage::SetLanguage(int index)
{
    // The index is not checked here; pass 0..8, the only values ReadMarker accepts at the next
    // start.
    m_Language = index;
    WriteMarker("LANGUAGE", index);
}

void CConfigLanguage::SetSecondLanguage(int index)
{
    m_SecondLanguage = index;
    WriteMarker("LANGUAGE2", index);
}

int CConfigLanguage::PickLanguage(int a, int b)
{
    const int current = GetLanguage();
    if (a == current)
        return a;
    if (b == current)
        return b;
    const int second = GetSecondLanguage();
    if (a == second)
        return a;
    if (b == second)
        return b;
    // The result can be neither a nor b: with German current and English second, PickLanguage(2,
    // 5) returns 0.
    return 0;
}

void CConfigLanguage::GetLanguageFileName(int index, CStr* pOut)
{
    if (index == LANGUAGE_INDEX_COMMON)
        pOut->Assign("LANG_COMMON.txt");
    else
        pOut->Format("LANG_%s.txt", LanguageCode(index));
}

// For index 4 it tries key_DE, then key_EN. An empty text counts as missing. The last resort
// returns the caller's own key pointer, which lives only as long as the caller keeps it.
const char* CConfigLanguage::GetTextInLanguage(int index, const char* key)
{
    CStr full;
    full.Format("%s_%s", key, LanguageCode(index));
    const char* text = m_pCommon->GetText(full, true);
    if (*text)
        return text;
    full.Format("%s_EN", key);
    text = m_pCommon->GetText(full, true);
    return *text ? text : key;
}

void CConfigLanguage::ShowLanguageChangedMessage()
{
    // The flight screen's message board shows it once that screen exists; the log keeps it.
    LOGMSG(LOGF_INFO, "CONFIG", "%s", GetTextInLanguage(GetLanguage(), "IDS_MSG_LANGUAGE_CHANGED"));
}
