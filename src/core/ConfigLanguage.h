// ConfigLanguage.h - the language of the user interface and the table of texts that must
// appear in a chosen language ("LANG_COMMON.txt").
//
// The chosen language lives in an empty marker file "LANGUAGE.<d>" of the output folder (the
// second language in "LANGUAGE2.<d>"), d being the index 0..8: EN ES FR IT DE RU PT CS PL.
// Without a marker the user's locale decides ($LC_ALL, $LC_MESSAGES, $LANG). A change takes
// effect at the next start. CConfigLanguage lives from main's start to its end.
#pragma once

#include "core/Str.h"

class CTranslator;

enum
{
    LANGUAGE_COUNT = 9,
    LANGUAGE_INDEX_COMMON = 1000,
};

// "EN".."PL"; "EN" outside 0..8.
const char* LanguageCode(int index);
// "en".."pl"; "en" outside 0..8.
const char* LanguageCodeLower(int index);
// The index whose code equals the text ignoring case, or -1.
int LanguageIndexOfCode(const char* code);
// The language index of a locale's language ("fr" from "fr_FR.UTF-8" gives 2); English for
// every language the program has no texts for.
int LanguageIndexOfLocale(const char* localeLanguage);

class CConfigLanguage
{
public:
    // Both indexes undetermined; loads "LANG_COMMON.txt" into its own table.
    CConfigLanguage();
    ~CConfigLanguage();
    CConfigLanguage(const CConfigLanguage&) = delete;
    CConfigLanguage& operator=(const CConfigLanguage&) = delete;

    // Determined on the first call, then kept.
    int GetLanguage();
    int GetSecondLanguage();
    // Store the index and replace the marker file.
    void SetLanguage(int index);
    void SetSecondLanguage(int index);
    // a when it is the current language, else b when it is; then the same for the second
    // language; else 0.
    int PickLanguage(int a, int b);

    static void GetLanguageFileName(int index, CStr* pOut);
    // key + "_" + code in the common table, else key + "_EN", else the key itself.
    const char* GetTextInLanguage(int index, const char* key);
    void ShowLanguageChangedMessage();

private:
    int m_Language;        // -1 until determined
    int m_SecondLanguage;  // -1 until determined
    CTranslator* m_pCommon;  // owned
};

extern CConfigLanguage* g_pConfigLanguage;
