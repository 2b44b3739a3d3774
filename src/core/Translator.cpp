// Translator.cpp - language tables: parsing a language file, reference kinds,
// the percent check, the format check against English, and lookups.
//
// The whole file stays in one buffer; parsing cuts it into zero-terminated keys
// and texts in place, so every entry points into that buffer and no text moves
// for the table's lifetime (callers keep the pointers GetText returns).
#include "core/Translator.h"

#include <cstring>
#include <vector>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "platform/Plat_Dialogs.h"

// Builds a table of keys and texts from a language file and answers lookups in it. Load picks the
// file and, when asked, sets up the second-language table; LoadFile reads it; LoadFromText copies
// it and runs the passes in a fixed order: strip comments, cut entries, decode escapes, strip
// quotes, convert and shorten, then check. GetText follows references from one entry to another
// and turns to the second language when a text is empty. Texts meant for printf go through
// TranslatedFormat, which has built-in English to fall back on.
CTranslator* g_pTranslator = nullptr;
// Made by Load and deleted together with the main table by its destructor.
CTranslator* g_pTranslatorFallback = nullptr;

namespace
{
// Shared by all tables and read while a text is loaded, so a change affects later loads only.
bool s_bExchangeMode = false;

// Indexed by the language number. TranslatorLanguageFileName checks against the count of nine, so
// a new code needs that bound raised too.
const char* const s_LanguageCodes[] = {"EN", "ES", "FR", "IT", "DE", "RU", "PT", "CS", "PL"};

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// A text that begins with "IDS_" is taken as the key of another entry and is not shown itself.
inline bool IsReference(const char* text) { return strncmp(text, "IDS_", 4) == 0; }

// Free texts about the translation itself, where a percent sign is just a character.
bool IsExcludedFromPercentCheck(const char* key)
{
    // 21 is the length of the prefix, so any key that continues after it matches.
    return strcmp(key, "TRANSLATOR") == 0 || strncmp(key, "TRANSLATION_TUTORIAL_", 21) == 0;
}

// The keys whose texts the program passes to printf, with the conversions of the arguments it
// passes (one conversion per argument, in order) and the built-in English text used whenever a
// table's text asks for other arguments. A text is used as a format only through
// TranslatedFormat, which takes its key from here; add the key here before formatting it.
const TTranslatedFormat s_Formats[] = {
    {"IDS_MSG_MODEL_NOT_FOUND", "%s", "Model %s not found"},
    {"IDS_MSG_MODEL_DAMAGED", "%s%s",
     "Model %s cannot be flown: its file %s is cut short or damaged. The file is left as it is."},
    {"IDS_MSG_SCENARIO_NOT_FOUND", "%s", "Site %s not found"},
    {"IDS_REC_WRITE_FAILED_KEPT", "%s%s", "Recording stopped, the file could not be written: %s. The first %s of the flight are kept."},
    {"IDS_REC_WRITE_FAILED", "%s", "Recording stopped, the file could not be written: %s. Nothing of it could be kept."},
    {"IDS_WIN_REC_END_KEPT", "%s%s", "Stopped early: %s. The first %s are kept; name them:"},
    {"IDS_MSG_3D_FILE_REFUSED", "%s%s", "The 3-D file %s is not loaded: %s. It is damaged; a placeholder stands in its place."},
    {"IDS_MSG_SITE_ENDED_LAST_RUN", "%s%s%s",
     "Korvane RC ended while it was loading the site %s last time, so the site %s is loaded instead. "
     "Choose %s in the site list to try it again."},
    {"IDS_MSG_OUTPUT_DIR_NOT_VALID", "%s",
     "The output folder %s cannot be written to. Your settings and flights cannot be saved."},
    {"IDS_MSG_OUTPUT_DIR_MOVED", "%s%s%s",
     "The output folder %s cannot be used: %s. Korvane RC keeps its settings, logs and flights in %s "
     "instead; settings kept in the other folder are not read."},
    {"IDS_MSG_CONFIG_DAMAGED", "%s%s",
     "The settings file %s could not be read. It was kept as %s and the default settings are used."},
    {"IDS_MSG_KEYS_DAMAGED", "%s%s",
     "The key settings file %s is damaged. A copy of it is kept as %s. The key settings that could be "
     "read are used, the default ones for the rest."},
    {"IDS_MSG_CONFIG_DAMAGED_LEFT", "%s",
     "The settings file %s could not be read, nor a copy of it kept: it is left as it is, and the "
     "default settings are used without being saved."},
    {"IDS_MSG_ALREADY_RUNNING", "%s",
     "Korvane RC is already running with the output folder %s. Close it first."},
    {"IDS_MSG_UPLOAD_FAILED", "%s", "Upload of %s failed: see Log_upload.txt"},
    {"IDS_MSG_UPLOAD_DONE", "%s", "%s uploaded"},
    {"IDS_AUTOUPDATE_NEW_VERSION_AVAILABLE_ASK_IF_DOWNLOAD", "%f",
     "Version %.2f is available. Open its download page? Korvane RC will close."},
    {"IDS_FDBK_PRESS_KEY_TO_RESET_MODEL", "%s%s", "Crashed! Press %s to reset the model, or %s to put it upright"},
    {"IDS_FDBK_CRASHED_RESET_BY_ITSELF", "%s", "Crashed! The model is reset by itself, or press %s"},
    {"IDS_FDBK_PRESS_KEY_TO_RESET_MODEL_IN_WATER", "%s%s",
     "The model is in the water. Press %s to reset it, or %s to put it upright"},
    {"IDS_FDBK_PRESS_KEY_TO_HAND_LAUNCH_MODEL", "%s", "Press %s to throw the model"},
    {"IDS_FDBK_AUTO_HAND_LAUNCH_IN_N_SECS", "%d", "Hand launch in %d s"},
    {"IDS_MODEL_HAS_BEEN_SAVED", "%s", "Model %s has been saved"},
    {"IDS_MODEL_NOT_SAVED", "%s%s", "Model %s could not be saved: %s"},
    {"IDS_LS_CR_REQUEST_INITIAL_THROTTLE_LOCKED", "%d", "Set the throttle stick to %d %%: it stays there for the lesson"},
    {"IDS_LS_CR_REQUEST_INITIAL_THROTTLE_FREE_AFTER_START", "%d", "Set the throttle stick to %d %% to begin"},
    {"IDS_UC_MENU_SEL_LESSON__LESSON_STATS", "%d%d", "Passed %d times, failed %d times"},
    {"IDS_LS_LP__CIRCLE_DO_N_CIRCLES", "%d", "Fly %d round circles in front of you"},
    {"IDS_LS_LP__CIRCLE_DONE", "%d", "Good circle! %d more"},
    {"IDS_LS_LP__EIGHT_DO_FIGURE_AWAY", "%d", "Fly %d figure eights, crossing the middle going away"},
    {"IDS_LS_LP__EIGHT_DO_FIGURE_COMING", "%d", "Fly %d figure eights, crossing the middle coming towards you"},
    {"IDS_LS_LP__EIGHT_DONE", "%d", "Good eight! %d more"},
    {"IDS_DLG_EDIT_NOT_SAVED", "%s%s", "Model %s could not be saved for the change (%s): nothing was changed"},
    {"IDS_DLG_EDIT_NOT_RELOADED", "%s", "The changed model could not be loaded again; it is kept as %s"},
    {"IDS_PRESS_TO_EXIT_EDIT_MODE", "%s", "Press %s to leave the model editor"},
    {"IDS_MODEL_HAS_NO_FLIGHT_MODE", "%d", "This model has no flight mode %d"},
    {"IDS_FLY_CONTROLS_SELECTED", "%s", "Controls: %s"},
    {"IDS_FLY_COMMAND_NOT_AVAILABLE", "%s", "%s: not available in this version"},
    {"IDS_FLY_WIND_PRESET_SET", "%s%d%d", "%s: wind %d m/s, gusts %d %%"},
    {"IDS_FLY_HELP_OPENED", "%s", "The help page opens in your web browser: %s"},
    {"IDS_FLY_HELP_NOT_OPENED", "%s", "The help page could not be opened: %s"},
    {"IDS_FLY_HELP_WHERE", "%s",
     "The manual is on the web at %s\n\nIt was handed to your web browser. If no browser window opens, or this "
     "computer is offline, open that address on a device with an internet connection."},
    {"IDS_FLY_HELP_WHERE_NOT_OPENED", "%s%s",
     "The manual is on the web at %s\n\nNo web browser could be started for it (%s). Open that address on a device "
     "with an internet connection."},
    {"IDS_FLY_HELP_NOT_A_WEB_ADDRESS", "%s",
     "The help address %s is not a web address, and only web addresses are opened: INTERNET_HELP_URL in the "
     "settings file names the manual's web page."},
    {"IDS_DBGS_IMPORTING_ELEVATION", "%d", "Importing the elevation tiles: %d %%"},
    {"IDS_FNMAPS_DELETE_QUESTION", "%s", "Delete the set-up \"%s\" with its channel assignments and calibration?"},
    {"IDS_DBGS_SCENARIO_NAME_CHAR_LEFT_OUT", "%s", "A scenario name takes letters, digits and -: %s was left out"},
    {"IDS_FLY_LAMP_RECORDING", "%s", "REC %s"},
    {"IDS_FLY_LAMP_REPLAY", "%s%s", "Replay %s / %s"},
    {"IDS_WIN_GR_SET_CONFIRM_MESSAGE", "%d", "Keep this mode? It reverts in %d s."},
    {"IDS_FDBK_PRESS_KEY_OR_THROTTLE_UP_TO_START_ENGINE", "%s%s",
     "Press %s, or raise the throttle with %s, to start the engine"},
    {"IDS_FDBK_PRESS_KEY_TO_START_ENGINE", "%s", "Press %s to start the engine"},
    {"IDS_FDBK_HOLD_STICKS_TO_ARM", "%f%s", "To arm, hold for %g s: %s"},
    {"IDS_FDBK_PRESS_KEY_TO_ARM", "%s", "Press %s to arm the motors"},
    {"IDS_FDBK_PRESS_KEY_TO_RELEASE_BRAKES", "%s", "The wheel brakes are set: press %s to release them"},
    {"IDS_LSS_SWITCH_WITH_KEY", "%s%s", "%s: press %s"},
    {"IDS_FDBK_DISARMED_BY_STICKS", "%s%f", "Disarmed by the sticks (%s, %g s)"},
    {"IDS_FDBK_DISARMED_THROTTLE_LOW", "%f", "Disarmed: throttle low on the ground for %g s"},
    {"IDS_FDBK_MOTOR_CUT_COUNTDOWN", "%d", "Motor cut in %d s: raise the throttle to keep the motors running"},
    {"IDS_FDBK_KEYS_FLY_NO_DEVICE", "%s", "%s is not connected: the keys fly the model"},
    {"IDS_FDBK_KEYS_STICKS", "%s%s%s%s%s%s%s%s", "Throttle %s/%s, elevator %s/%s, ailerons %s/%s, rudder %s/%s"},
    {"IDS_FDBK_KEYS_STICKS_GLIDER", "%s%s%s%s%s%s", "Elevator %s/%s, ailerons %s/%s, rudder %s/%s"},
    {"IDS_FDBK_KEYS_STICKS_HELI", "%s%s%s%s%s%s%s%s",
     "Collective %s/%s, cyclic %s/%s/%s/%s (self-levelling), tail %s/%s"},
    {"IDS_FDBK_KEYS_START_RESET", "%s%s", "Start or arm %s, reset %s"},
    {"IDS_FDBK_KEYS_THROW_RESET", "%s%s", "Throw %s, reset %s"},
    {"IDS_CONTROLS_NOT_CONNECTED", "%s", "%s (not connected)"},
    {"IDS_WIN_KEYS_THROTTLE", "%s%s", "Throttle up %s, down %s"},
    {"IDS_WIN_KEYS_COLLECTIVE", "%s%s", "Collective up %s, down %s"},
    {"IDS_WIN_KEYS_ELEVATOR", "%s%s", "Elevator %s / %s"},
    {"IDS_WIN_KEYS_AILERONS", "%s%s", "Ailerons %s / %s"},
    {"IDS_WIN_KEYS_CYCLIC", "%s%s%s%s", "Cyclic %s / %s / %s / %s"},
    {"IDS_WIN_KEYS_RUDDER", "%s%s", "Rudder %s / %s"},
    {"IDS_WIN_KEYS_TAIL", "%s%s", "Tail %s / %s"},
    {"IDS_WIN_KEYS_START", "%s", "Start the engine or arm the motors %s"},
    {"IDS_WIN_KEYS_START_ENGINE", "%s", "Start the engine %s"},
    {"IDS_WIN_KEYS_ARM_MOTORS", "%s", "Arm the motors %s"},
    {"IDS_WIN_KEYS_THROW", "%s", "Throw the model %s"},
    {"IDS_WIN_KEYS_BRAKES", "%s", "Wheel brakes on and off %s"},
    {"IDS_WIN_KEYS_GEAR", "%s", "Landing gear up and down %s"},
    {"IDS_WIN_KEYS_FLAPS", "%s", "Flaps %s"},
    {"IDS_WIN_KEYS_THROTTLE_HOLD", "%s", "Throttle hold on and off %s"},
    {"IDS_WIN_KEYS_FLIGHT_MODES", "%s", "Flight modes: %s"},
    {"IDS_WIN_KEYS_RESET", "%s", "Back to the start %s"},
    {"IDS_EXPORT_SCENARIO_SELECT_FOLDER", "%s", "Folder for the archive of %s"},
    {"IDS_MSGBOX_FILE_EXISTS_OVERWRITE__MESSAGE", "%s", "%s exists already. Replace it?"},
    {"IDS_WIN_SELECT_SCENARIO_EXPORTING", "%s", "Exporting %s"},
    {"IDS_WIN_SELECT_SCENARIO_IMPORTING", "%s", "Importing %s"},
    {"IDS_EXPORT_SCENARIO_SIZE_REPORTING", "%s", "Packing: %s MiB"},
    {"IDS_IMPORT_SCENARIO_SIZE_REPORTING", "%s", "Unpacking: %s MiB"},
    {"IDS_IMPORT_SCENARIO_SHIPPED_NAME", "%s", "%s is a site of the program: an archive cannot replace it"},
    {"IDS_IMPORT_SCENARIO_REPLACE_MESSAGE", "%s", "Your site %s exists already. Replace it with the archive's?"},
    {"IDS_DBGS_INFO_TEXTURES", "%s%d%d", "%s Textures: %d x %d"},
    {"IDS_DBGS_INFO_MESH", "%s%d%d", "%s Mesh: %d x %d cells"},
    {"IDS_DBGS_INFO_MB", "%s%d", "%s Estimated size: %d MB"},
};

// Appends the signature of the next printf conversion starting at text[i] (just
// after '%') and returns the index after it. The signature keeps what decides
// the arguments read: "*" widths and precisions, positions, the length modifier
// and the conversion's argument class.
int ReadConversion(const char* text, int i, std::vector<char>& sig)
{
    // Position "n$".
    int j = i;
    // The digits may be a position or a width, and only a following '$' decides. In "%12d" none
    // follows, so i stays put and the digits are skipped as a width below.
    while (text[j] >= '0' && text[j] <= '9')
        ++j;
    if (text[j] == '$' && j > i)
    {
        // Positions stay in the signature: "%2$s" gives "2$s;" and not "s;", so a text that
        // reorders its arguments this way does not match a plain "%s%s".
        sig.insert(sig.end(), text + i, text + j + 1);
        i = j + 1;
    }
    // The end of the text is tested first because strchr also finds the terminating zero, and the
    // loop would run past the buffer.
    while (text[i] && strchr("-+ #0'", text[i]))
        ++i;
    // Width and precision: digits do not read arguments, "*" does.
    for (int part = 0; part < 2; ++part)
    {
        // The first pass reads the width; the second reads a precision, and only if a dot is
        // there.
        if (part == 1)
        {
            if (text[i] != '.')
                break;
            ++i;
        }
        if (text[i] == '*')
        {
            // A star makes printf take one more int, so "%*d" gives "*i;" and differs from "%d"
            // with "i;".
            sig.push_back('*');
            ++i;
            while (text[i] >= '0' && text[i] <= '9')
                ++i;
            if (text[i] == '$')
                ++i;
        }
        else
        {
            while (text[i] >= '0' && text[i] <= '9')
                ++i;
        }
    }
    // Kept because "%ld" and "%d" read arguments of different types: "li;" against "i;".
    while (text[i] && strchr("hlLqjzt", text[i]))
        sig.push_back(text[i++]);
    const char c = text[i];
    if (c == 0)
    {
        // A lone percent sign at the end, as in "100%", gives "?" and so matches no proper list of
        // conversions. The index returned is that of the terminator, which ends the caller's loop.
        sig.push_back('?');  // an unfinished conversion at the end
        return i;
    }
    // Conversions that read the same kind of argument share a letter, so a translator may write
    // "%g" or "%.2f" where the table says "%f".
    if (strchr("diouxXc", c))
        sig.push_back('i');
    else if (strchr("fFeEgGaA", c))
        sig.push_back('f');
    else
        sig.push_back(c);  // s, p, n and anything unknown stand for themselves
    // Closes each conversion, so that the parts of two neighbours cannot run together and look
    // like another list.
    sig.push_back(';');
    return i + 1;
}

// Lists what printf would read for the text; a null or plain text gives an empty list. A bare
// percent sign in a sentence counts as well: in "50 % of" the space is a flag and the 'o' a
// conversion, which gives "i;".
std::vector<char> ConversionSignature(const char* text)
{
    std::vector<char> sig;
    for (int i = 0; text && text[i];)
    {
        if (text[i] != '%')
        {
            ++i;
            continue;
        }
        // A doubled percent sign prints one and reads no argument. Both are skipped, or the second
        // would start a conversion.
        if (text[i + 1] == '%')
        {
            i += 2;
            continue;
        }
        i = ReadConversion(text, i + 1, sig);
    }
    return sig;
}
}  // namespace

// Order and number matter, the words between do not: "%s: wind %d m/s, gusts %d %%" equals
// "%s%d%d", as both give "s;i;i;".
bool SamePrintfConversions(const char* a, const char* b)
{
    return ConversionSignature(a) == ConversionSignature(b);
}

// Returns null for a null key or one that is not in the table. The result points to static data
// and is not to be freed.
const TTranslatedFormat* FindTranslatedFormat(const char* key)
{
    for (const TTranslatedFormat& f : s_Formats)
        if (key && strcmp(f.key, key) == 0)
            return &f;
    return nullptr;
}

// pCount must not be null; it is written without a test.
const TTranslatedFormat* TranslatedFormatTable(int* pCount)
{
    *pCount = int(sizeof(s_Formats) / sizeof(s_Formats[0]));
    return s_Formats;
}

// Never returns null. A key without an entry in the format table gives an empty string, which
// printf can take without reading arguments.
const char* TranslatedFormat(const char* key)
{
    const TTranslatedFormat* pFormat = FindTranslatedFormat(key);
    if (!pFormat)
    {
        // A key missing from the table was never checked: its text must not reach printf.
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "TRANSL", "%s is not in the table of formats", key ? key : "(null)");
        return "";
    }
    // The alert is switched off because an empty text is no loss here: the built-in English
    // follows. The same happens before any translator exists.
    const char* text = g_pTranslator ? g_pTranslator->GetText(key, true) : "";
    return text[0] ? text : pFormat->english;
}

void TranslatorLanguageFileName(int language, CStr* pOut)
{
    if (language == CTranslator::LANGUAGE_COMMON)
    {
        pOut->Assign("LANG_COMMON.txt");
        return;
    }
    // A number outside the list gives the English file; 1 gives LANG_ES.txt.
    const char* code = (language >= 0 && language < 9) ? s_LanguageCodes[language] : "EN";
    pOut->Format("LANG_%s.txt", code);
}

// Works in place: each replacement is shorter than what it replaces, so the write position never
// passes the read position. An unknown escape such as "\q" keeps both characters, and so does a
// backslash at the very end.
void DecodeEscapes(char* text)
{
    if (!text)
        return;
    char* w = text;
    for (const char* r = text; *r;)
    {
        // A raw carriage return is dropped, while one written as an escape is decoded below and
        // stays.
        if (*r == '\r')
        {
            ++r;
            continue;
        }
        if (*r == '\\')
        {
            const char next = r[1];
            const char decoded = next == '\\' ? '\\'
                                 : next == 'n' ? '\n'
                                 : next == 'r' ? '\r'
                                 : next == 't' ? '\t'
                                 : next == '/' ? '/'
                                               : 0;
            if (decoded)
            {
                *w++ = decoded;
                r += 2;
                continue;
            }
        }
        else if (*r == '"' && r[1] == '"')
        {
            *w++ = '"';
            r += 2;
            continue;
        }
        *w++ = *r++;
    }
    *w = 0;
}

// Writes a text so that it fits on one line of a language file. A null text gives an empty result.
void EncodeEscapes(const char* text, CStr* pOut)
{
    pOut->Empty();
    for (const char* p = text; p && *p; ++p)
    {
        switch (*p)
        {
        case '\n': pOut->Append("\\n"); break;
        case '\r': pOut->Append("\\r"); break;
        case '\t': pOut->Append("\\t"); break;
        case '/':
            // "a//b" is written as "a\/\/b", so no double slash stands in the file where it could
            // pass for a comment; DecodeEscapes turns each pair back. A single slash stays as it
            // is.
            if (p[1] == '/')
            {
                pOut->Append("\\/\\/");
                ++p;
            }
            else
                pOut->AppendChar('/');
            break;
        default: pOut->AppendChar(*p); break;
        }
    }
}

void CTranslator::SetExchangeMode(bool bOn)
{
    s_bExchangeMode = bOn;
}

bool CTranslator::IsExchangeMode()
{
    return s_bExchangeMode;
}

// m_pText has to be null before Clear runs, because Clear deletes it. The entry array is allocated
// once at full size and reused by every load.
CTranslator::CTranslator() : m_Language(-1), m_pText(nullptr), m_pEntries(new TEntry[MAX_ENTRIES]), m_Count(0)
{
    Clear();
}

// Deleting the main table takes the second-language table with it and resets both globals.
// Pointers that GetText returned from either table are invalid afterwards.
CTranslator::~CTranslator()
{
    if (this == g_pTranslator)
    {
        delete g_pTranslatorFallback;
        g_pTranslatorFallback = nullptr;
        g_pTranslator = nullptr;
    }
    if (this == g_pTranslatorFallback)
        g_pTranslatorFallback = nullptr;
    delete[] m_pText;
    delete[] m_pEntries;
}

// Frees the buffer, so all texts handed out from it become invalid. Only the buffer is freed and
// not the single texts, as some entries point to static strings.
void CTranslator::Clear()
{
    delete[] m_pText;
    m_pText = nullptr;
    for (int i = 0; i < MAX_ENTRIES; ++i)
        m_pEntries[i] = TEntry{nullptr, nullptr, KIND_UNUSED};
    m_Count = 0;
    m_Index.clear();
}

// Call it on the main table with a second language, or with -1 for none. The common table gets no
// second language, and a second-language table that exists already is kept.
void CTranslator::Load(int language, int secondLanguage)
{
    m_Language = language;
    m_Count = 0;
    m_Index.clear();
    if (language != LANGUAGE_COMMON && !g_pTranslatorFallback && secondLanguage != -1 && secondLanguage != language)
    {
        // The global is set before the nested load, which passes -1 and therefore makes no further
        // table.
        g_pTranslatorFallback = new CTranslator();
        g_pTranslatorFallback->Load(secondLanguage, -1);
    }
    CStr fileName;
    TranslatorLanguageFileName(language, &fileName);
    LoadFile(language, fileName.c_str(), g_DirTable[DIR_CONFIG]);
}

bool CTranslator::LoadFile(int language, const char* fileName, const char* folder)
{
    // Stored first, because the messages logged while parsing name the file.
    m_FileName.Assign(fileName);
    // A missing file is logged by the file layer; the table then stays empty and
    // every lookup falls back to the second language.
    int size = 0;
    char* pRaw = ReadTextFile(fileName, folder, &size);
    // Also run when nothing was read, so the texts of an earlier load do not stay in the table.
    LoadFromText(language, pRaw ? pRaw : "");
    delete[] pRaw;

    // False for an empty file as well as for a missing one.
    return size > 0;
}

// Replaces the whole table. The text is copied after Clear, so it must not point into this table's
// own buffer. Null counts as an empty text.
void CTranslator::LoadFromText(int language, const char* text)
{
    Clear();
    m_Language = language;
    const size_t length = text ? strlen(text) : 0;
    m_pText = new char[length + 1];
    if (length)
        memcpy(m_pText, text, length);
    m_pText[length] = 0;

    // A block comment left open at the end spoils the whole file: no entry is read.
    if (!StripComments(m_pText))
        return;
    // Entries are cut before escapes are decoded: a decoded "\n" in a text would otherwise end its
    // line here and turn the rest into a new entry.
    ParseEntries();
    for (int i = 0; i < m_Count; ++i)
        DecodeEscapes(const_cast<char*>(m_pEntries[i].text));
    // Runs on decoded texts, where doubled quotes are single already: "a ""b""" in the file
    // becomes "a "b"" and then a "b".
    StripQuotes();
    // In exchange mode the texts keep their UTF-8 bytes and their full length, so they can be
    // written out again unchanged by the font.
    if (!s_bExchangeMode)
    {
        for (int i = 0; i < m_Count; ++i)
            Utf8ToFontCharset(const_cast<char*>(m_pEntries[i].text));
        CutLongTexts();
    }
    // Must come before the percent check, which reads the kinds set here.
    ResolveReferenceKinds();
    CheckPercentSigns();
    // The exchange tools copy texts between files as they stand; a table the program shows
    // texts from gets its formats checked.
    if (!s_bExchangeMode)
        CheckFormats();
}

// Each line holds a key, then blanks, then the text up to the line end: "IDS_A  Hello" gives IDS_A
// and Hello. Empty lines are skipped, and blanks at the end of a text belong to it.
void CTranslator::ParseEntries()
{
    // Writable although it stays empty, because DecodeEscapes writes a terminator into every text
    // it is given.
    static char s_Empty[1] = {0};
    char* t = m_pText;
    int p = 0;
    for (;;)
    {
        while (IsBlank(t[p]) || IsLineEnd(t[p]))
            ++p;
        if (t[p] == 0)
            break;
        if (m_Count >= MAX_ENTRIES)
        {
            LogMsg(__LINE__, __FILE__, LOGF_WARN, "TRANSL", "More than %d entries in <%s>; the rest is ignored",
                   MAX_ENTRIES, m_FileName.c_str());
            break;
        }
        char* key = t + p;
        while (t[p] && !IsBlank(t[p]) && !IsLineEnd(t[p]))
            ++p;
        char* text = s_Empty;
        if (IsBlank(t[p]))
        {
            // This zero ends the key, so p has to move on before the blanks are skipped.
            t[p++] = 0;
            while (IsBlank(t[p]))
                ++p;
            text = t + p;
            while (t[p] && !IsLineEnd(t[p]))
                ++p;
        }
        // A key alone on its line gets the empty text (the next line is an entry of its own).
        if (t[p])
            t[p++] = 0;

        int kind = KIND_NONE;
        // The doubled sign is looked for first, since a key with two also contains one. "IDS_X%%"
        // is a format, "IDS_X%" a text with a literal percent sign.
        if (strstr(key, "%%"))
            kind = KIND_FORMAT;
        else if (strchr(key, '%'))
            kind = KIND_LITERAL;
        if (kind != KIND_NONE)
        {
            // The signs only mark the kind and are squeezed out of the key in place. This has to
            // be done before the key enters the index, as callers ask for "IDS_X".
            char* w = key;
            for (char* r = key; *r; ++r)
            {
                if (*r != '%')
                    *w++ = *r;
            }
            *w = 0;
        }
        m_Index.emplace(std::string_view(key), m_Count);   // a repeated key keeps its first entry
        // A repeated key still takes up an entry, although lookups do not reach it.
        m_pEntries[m_Count++] = TEntry{key, text, kind};
    }
}

// Removes the outer quotes only where they were needed: "Stop, please" loses them, while a quoted
// text without a comma or inner quote is shown with them.
void CTranslator::StripQuotes()
{
    for (int i = 0; i < m_Count; ++i)
    {
        char* text = const_cast<char*>(m_pEntries[i].text);
        const size_t n = strlen(text);
        if (n < 2 || text[0] != '"' || text[n - 1] != '"')
            continue;
        // Quotes protect commas and quotes inside the text; other quoted texts keep them.
        bool special = false;
        for (size_t k = 1; k + 1 < n; ++k)
            special = special || text[k] == ',' || text[k] == '"';
        if (!special)
            continue;
        text[n - 1] = 0;
        // The text starts one character later in the same buffer; nothing is moved.
        m_pEntries[i].text = text + 1;
    }
}

void CTranslator::CutLongTexts()
{
    // In the font's character set each character is a byte: the cut never splits one.
    int cut = 0;
    for (int i = 0; i < m_Count; ++i)
    {
        char* text = const_cast<char*>(m_pEntries[i].text);
        // Counting stops one character past the limit, which is enough to decide. A text of
        // exactly the limit stays whole.
        if (strnlen(text, MAX_TEXT_CHARS + 1) > MAX_TEXT_CHARS)
        {
            text[MAX_TEXT_CHARS] = 0;
            cut++;
        }
    }
    if (cut)
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "TRANSL", "%d texts of <%s> are longer than %d characters: cut there", cut,
               m_FileName.c_str(), (int)MAX_TEXT_CHARS);
}

// Gives -1 for a null or unknown key; callers test for it before using it as an index.
int CTranslator::FindKey(const char* key) const
{
    if (!key)
        return -1;
    const auto found = m_Index.find(std::string_view(key));
    return found == m_Index.end() ? -1 : found->second;
}

// An entry that refers to another takes over that entry's percent kind, as the text shown will be
// the other's. It looks up to two steps ahead; a missing or empty target leaves the kind as it
// was.
void CTranslator::ResolveReferenceKinds()
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (!IsReference(m_pEntries[i].text))
            continue;
        const int j = FindKey(m_pEntries[i].text);
        if (j < 0 || m_pEntries[j].text[0] == 0)
            continue;
        m_pEntries[i].percentKind = m_pEntries[j].percentKind;
        if (!IsReference(m_pEntries[j].text))
            continue;
        const int k = FindKey(m_pEntries[j].text);
        if (k >= 0 && m_pEntries[k].text[0] != 0)
            m_pEntries[i].percentKind = m_pEntries[k].percentKind;
    }
}

// Only reports and changes no entry. "IDS_X 50% done" is logged, whereas with the key written as
// "IDS_X%" the sign counts as intended.
void CTranslator::CheckPercentSigns()
{
    CStr message;
    for (int i = 0; i < m_Count; ++i)
    {
        const TEntry& e = m_pEntries[i];
        if (IsExcludedFromPercentCheck(e.key) || e.percentKind != KIND_NONE || !strchr(e.text, '%'))
            continue;
        message.Format("Missing %% in IDS: %s %s", e.key, e.text);
        // Passed as an argument and not as the format, because the message itself contains percent
        // signs.
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "TRANSL", "%s", message.c_str());
    }
}

// Makes sure that a text used as a format reads just what the program passes. With "Model %d not
// found" for IDS_MSG_MODEL_NOT_FOUND the lists are "i;" and "s;", so the built-in English replaces
// it.
void CTranslator::CheckFormats()
{
    for (int i = 0; i < m_Count; ++i)
    {
        TEntry& e = m_pEntries[i];
        const TTranslatedFormat* pFormat = FindTranslatedFormat(e.key);
        if (!pFormat)
            continue;
        // The text a lookup would return, after references: that is what reaches printf. An
        // empty one is never used as a format (the lookup falls back).
        const char* text = LookUp(e.key, nullptr);
        if (!text[0] || SamePrintfConversions(text, pFormat->conversions))
            continue;
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "TRANSL",
               "Format of %s in <%s> does not take the arguments the program passes (%s); the built-in "
               "English text is used",
               e.key, m_FileName.c_str(), pFormat->conversions);
        // Only this entry changes. If it was a reference, it now holds the English text itself,
        // and the entry it pointed to keeps its own.
        e.text = pFormat->english;   // static: nothing to free
        e.percentKind = KIND_FORMAT;
    }
}

// Searches this table alone and never returns null. If IDS_A holds "IDS_B" and IDS_B holds
// "Hello", the result is Hello with a depth of 1.
const char* CTranslator::LookUp(const char* key, int* pDepth) const
{
    int depth = 0;
    int index = FindKey(key);
    const char* text = index >= 0 ? m_pEntries[index].text : "";
    while (IsReference(text))
    {
        // The limit ends references that run in a circle, which then give an empty text like a
        // reference to an unknown key.
        if (depth == MAX_REFERENCE_DEPTH)
        {
            text = "";
            break;
        }
        ++depth;
        index = FindKey(text);
        text = index >= 0 ? m_pEntries[index].text : "";
    }
    if (pDepth)
        *pDepth = depth;
    return text;
}

// The returned pointer stays valid until its table is loaded again or deleted. pEmpty and pDepth
// describe this table alone, so pEmpty can be true although the second language supplied a text.
const char* CTranslator::GetText(const char* key, bool bNoAlert, bool bUnused, bool* pEmpty, int* pDepth)
{
    const char* text = LookUp(key, pDepth);
    const bool empty = text[0] == 0;
    // Pasting the missing key into the language file is a developer's aid: only in
    // debug mode, never in a user's normal run.
    if (empty && !bNoAlert && (m_Language == LANGUAGE_EN || m_Language == LANGUAGE_ES) && key && LogIsDebug())
        PLAT_SetClipboardText(key);
    if (pEmpty)
        *pEmpty = empty;
    // Only the main table passes the question on. In the nested call this is the second-language
    // table, so the search ends there.
    if (empty && this == g_pTranslator && g_pTranslatorFallback && g_pTranslatorFallback != this)
        text = g_pTranslatorFallback->GetText(key, bNoAlert, bUnused, nullptr, nullptr);
    return text;
}
