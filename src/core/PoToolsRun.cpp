// PoToolsRun.cpp - filling the exchange table from the language files and from .po files, and
// the four command-line tools built on it.
#include <cstring>
#include <memory>

#include "core/ConfigLanguage.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/PoTools.h"
#include "core/Translator.h"
#include "core/Win_Services.h"

namespace
{
// Fills the exchange table from language files or from a .po file, and runs the four tools that
// convert, check and merge translations. Each tool opens a scope that switches the translator to
// exchange mode, loads one or more tables, combines them by key, and writes the result to the
// output folder. The percent kind of a key comes from the global program texts, so the scope has
// to exist before a table is read or merged. A .po file that can't be read ends the tool before it
// writes anything.
const int MAX_PO_LINES = 240000;

// The percent kind of a key in the program's texts (g_pTranslator), 999 when it has none.
int KeyPercentKind(const char* key)
{
    // Without the global table each key would look unknown, and ReadPo would list them all as
    // unused; CPoToolScope sees to it that a table is there.
    if (!g_pTranslator)
        return 999;
    const int i = g_pTranslator->FindKey(key);
    return i < 0 ? 999 : g_pTranslator->GetEntry(i).percentKind;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsLanguageChangedKey(const char* key)
{
    return StartsWith(key, "IDS_MSG_LANGUAGE_CHANGED_");
}

// For the duration of a tool: texts stay UTF-8, and the program's English texts answer the
// percent-kind questions when main has not loaded a language yet.
class CPoToolScope
{
public:
    CPoToolScope() : m_bWasExchange(CTranslator::IsExchangeMode()), m_pOwnTable(nullptr)
    {
        // Exchange mode goes on before the load below, so that the table created here is read in
        // that mode too.
        CTranslator::SetExchangeMode(true);
        if (!g_pTranslator)
        {
            m_pOwnTable = new CTranslator;
            m_pOwnTable->Load(CTranslator::LANGUAGE_EN, -1);
            g_pTranslator = m_pOwnTable;
        }
    }
    ~CPoToolScope()
    {
        if (m_pOwnTable)
        {
            // The global pointer is cleared only while it still points to the table about to be
            // deleted; a table set by someone else in the meantime stays.
            if (g_pTranslator == m_pOwnTable)
                g_pTranslator = nullptr;
            delete m_pOwnTable;
        }
        CTranslator::SetExchangeMode(m_bWasExchange);
    }

private:
    bool m_bWasExchange;
    CTranslator* m_pOwnTable;
};

// The given file name without folder and extension: the base of the tool's output names.
void OutputBaseName(const char* poFile, CStr* pOut)
{
    CStr name, folder;
    SplitPath(poFile, &name, &folder);
    pOut->AssignStr(name);
    pOut->RemoveExtension();
}

// The value between the first and the last double quote of a line, still escaped.
void QuotedPart(const char* line, CStr* pOut)
{
    pOut->Empty();
    const char* first = std::strchr(line, '"');
    // Searching from the end keeps escaped quotes inside the value: msgid "a \"b\"" gives a \"b\".
    // A line with a single quote mark gives an empty value.
    const char* last = std::strrchr(line, '"');
    if (first && last > first)
        pOut->AssignN(first + 1, int(last - first - 1));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Filling the table

bool CTranslatorPo::LoadReference()
{
    // The mode is saved and put back, so this also works for a caller that has no scope open.
    const bool wasExchange = CTranslator::IsExchangeMode();
    CTranslator::SetExchangeMode(true);
    std::unique_ptr<CTranslator> pEnglish(new CTranslator);
    std::unique_ptr<CTranslator> pSpanish(new CTranslator);
    pEnglish->Load(CTranslator::LANGUAGE_EN, -1);
    pSpanish->Load(CTranslator::LANGUAGE_ES, -1);
    CTranslator::SetExchangeMode(wasExchange);

    for (int i = 0; i < MAX_ENTRIES; ++i)
        m_pEntries[i].Reset();
    m_Count = pEnglish->GetCount() < MAX_ENTRIES ? pEnglish->GetCount() : MAX_ENTRIES;
    CStr hint;
    CStr lastClipboardKey;
    for (int i = 0; i < m_Count; ++i)
    {
        const CTranslator::TEntry& en = pEnglish->GetEntry(i);
        TPoEntry& e = m_pEntries[i];
        e.key.Assign(en.key);
        e.percentKind = en.percentKind;
        // The text of a TRANSLATOR row becomes the hint of that row and of those after it, until
        // the next TRANSLATOR row. Rows before the first one get an empty hint.
        if (e.key == "TRANSLATOR")
            hint.Assign(en.text);
        e.hint.AssignStr(hint);
        e.reference.Set(en.key, en.text, e.percentKind);
        bool empty = true;
        int depth = 0;
        const char* spanish = pSpanish->GetText(en.key, true, true, &empty, &depth);
        // When the lookup reports the text as empty, the string it returned is not used, so the
        // table shows the Spanish as missing.
        e.spanish.Set(en.key, empty ? "" : spanish, e.percentKind);
        if (en.text[0] && e.key != "TRANSLATOR" && empty && depth == 0)
            lastClipboardKey.Assign(en.key);
    }
    // Runs after the whole first pass, so a key whose skeletons differ replaces any key noted
    // there for the clipboard.
    for (int i = 0; i < m_Count; ++i)
    {
        TPoEntry& e = m_pEntries[i];
        if (StartsWith(e.reference.text, "IDS_") || e.key == "TRANSLATOR" || IsLanguageChangedKey(e.key))
            continue;
        if (e.reference.skeleton != e.spanish.skeleton)
        {
            e.flags |= PO_WRONG_FORMAT;
            lastClipboardKey.AssignStr(e.key);
        }
        else
            e.flags &= ~PO_WRONG_FORMAT;
    }
    // Each key put on the clipboard replaces the one before: only the last one stays.
    if (!lastClipboardKey.IsEmpty())
        CopyTextToClipboard(lastClipboardKey);
    return m_Count > 0;
}

// Needs LoadReference first: it looks up the keys already in the table and adds none. Entry flags
// are left as they are.
void CTranslatorPo::LoadTranslation(int language)
{
    const bool wasExchange = CTranslator::IsExchangeMode();
    CTranslator::SetExchangeMode(true);
    std::unique_ptr<CTranslator> pTable(new CTranslator);
    pTable->Load(language, -1);
    CTranslator::SetExchangeMode(wasExchange);
    for (int i = 0; i < m_Count; ++i)
    {
        TPoEntry& e = m_pEntries[i];
        bool empty = true;
        const char* text = pTable->GetText(e.key, true, true, &empty);
        e.translation.Set(empty ? "" : text, empty ? "" : text, KeyPercentKind(e.key));
    }
}

bool CTranslatorPo::ReadPo(const char* fileName, const char* folder)
{
    // The table is emptied before the file is tried, so a failed read leaves no old rows behind.
    for (int i = 0; i < MAX_ENTRIES; ++i)
        m_pEntries[i].Reset();
    m_Count = 0;
    m_UnusedKeys.Empty();

    int size = 0;
    char* pRaw = FileSystem::Exists(fileName, folder) ? ReadBinaryFile(fileName, folder, &size) : nullptr;
    if (!pRaw)
    {
        LOGMSG(LOGF_ASSERT, "PO", "Failed loading PO file <%s>", fileName ? fileName : "");
        return false;
    }
    CStr text;
    text.AssignN(pRaw, size);
    delete[] pRaw;

    // The parts of the record being read, still escaped.
    CStr hint, spanish, context, msgid, msgstr, quoted;
    // Names the part that a following line starting with a quote belongs to. The parts stay
    // escaped until finishRecord, since a text can be spread over several quoted lines.
    enum { NONE, CONTEXT, MSGID, MSGSTR, SPANISH_LINES } field = NONE;
    bool haveMsgstr = false;
    bool haveSpanish = false;

    auto finishRecord = [&]() {
        CStr key, translation, reference, spanishText, hintText;
        PoUnescape(context, &key);
        PoUnescape(msgstr, &translation);
        const char* ids = std::strstr(key, "IDS_");
        // The header record has no key in its context and is dropped here. So is a record with an
        // empty msgstr; TranslatorPoConvertToTxt then doesn't find its key and flags it as new.
        // Records beyond MAX_ENTRIES are ignored.
        if (ids && !translation.IsEmpty() && !StartsWith(translation, "Project-Id-Version") && m_Count < MAX_ENTRIES)
        {
            CStr k(ids);
            const int blank = k.FindNthChar(' ', 1);
            if (blank >= 0)
                k.Truncate(blank);
            PoUnescape(msgid, &reference);
            PoUnescape(spanish, &spanishText);
            PoUnescape(hint, &hintText);
            const int kind = KeyPercentKind(k);
            // A key the program doesn't know is noted for the message at the end, but its record
            // still goes into the table.
            if (kind == 999)
            {
                m_UnusedKeys.AppendStr(k);
                m_UnusedKeys.AppendChar('\t');
            }
            TPoEntry& e = m_pEntries[m_Count++];
            e.key.AssignStr(k);
            e.percentKind = kind;
            e.hint.AssignStr(hintText);
            e.spanish.Set(k, spanishText, kind);
            e.reference.Set(k, reference, kind);
            e.translation.Set(k, translation, kind);
        }
        // Cleared for dropped records as well, or their hint and Spanish text would carry over to
        // the next record.
        hint.Empty();
        spanish.Empty();
        context.Empty();
        msgid.Empty();
        msgstr.Empty();
        haveMsgstr = false;
        haveSpanish = false;
    };

    int lineCount = 0;
    const char* p = text;
    CStr line;
    // Reading stops without an error after MAX_PO_LINES lines; what was read up to there is kept.
    while (*p && lineCount < MAX_PO_LINES)
    {
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r')
            ++end;
        line.AssignN(p, int(end - p));
        // CR LF, LF CR, LF and CR each end one line.
        if (*end && (end[1] == '\n' || end[1] == '\r') && end[1] != end[0])
            end += 2;
        else if (*end)
            ++end;
        p = end;
        ++lineCount;

        // Has to be checked before the general parsing, because in this block a comment line is
        // Spanish text. A bare "#. " ends the block and is used up; a line of another kind ends it
        // and is parsed below.
        if (field == SPANISH_LINES)
        {
            if (line == "#. " || line == "#.")
            {
                field = NONE;
                continue;
            }
            if (StartsWith(line, "#. "))
            {
                // Adds the two characters of the escape, not a line feed, as the part is still
                // escaped: the lines Uno and Dos become Uno\nDos, which finishRecord decodes.
                if (haveSpanish)
                    spanish.Append("\\n");
                spanish.Append(line.c_str() + 3);
                haveSpanish = true;
                continue;
            }
            field = NONE;
        }
        if (line.c_str()[0] == '"')
        {
            // The part stays open, so more quoted lines can follow. Quoted lines outside a part
            // are ignored.
            QuotedPart(line, &quoted);
            CStr* pTarget = field == CONTEXT ? &context : field == MSGID ? &msgid : field == MSGSTR ? &msgstr : nullptr;
            if (pTarget)
                pTarget->AppendStr(quoted);
            continue;
        }
        // The first unquoted line after a msgstr ends the record. This must come before the line
        // is parsed: the next record starts with its comments, and finishRecord would wipe a hint
        // or Spanish text just read from them.
        if (haveMsgstr)
            finishRecord();
        field = NONE;
        if (StartsWith(line, "#. TRANSLATION HINT: "))
            hint.Assign(line.c_str() + 21);
        else if (StartsWith(line, "#. ES: "))
            spanish.Assign(line.c_str() + 7);
        else if (line == "#. ES:")
        {
            spanish.Empty();
            haveSpanish = false;
            field = SPANISH_LINES;
        }
        else if (StartsWith(line, "msgctxt "))
        {
            QuotedPart(line, &context);
            field = CONTEXT;
        }
        else if (StartsWith(line, "msgid "))
        {
            QuotedPart(line, &msgid);
            field = MSGID;
        }
        else if (StartsWith(line, "msgstr "))
        {
            QuotedPart(line, &msgstr);
            field = MSGSTR;
            haveMsgstr = true;
        }
    }
    // The last record may have no line after it to end it.
    if (haveMsgstr)
        finishRecord();

    if (!m_UnusedKeys.IsEmpty())
        ShowMessageBox(m_UnusedKeys, "IDS's Not used anymore");
    // True means the file could be read, even if no record was kept.
    return true;
}

// Keys only in the other table are ignored, and rows it lacks keep their texts. The Spanish text
// is replaced even by an empty one. The skeletons are rebuilt because CopyFrom leaves the old
// ones.
void CTranslatorPo::MergeFrom(const CTranslatorPo& other)
{
    for (int i = 0; i < m_Count; ++i)
    {
        TPoEntry& e = m_pEntries[i];
        const int j = other.FindKey(e.key);
        if (j < 0)
            continue;
        const int kind = KeyPercentKind(e.key);
        e.translation.CopyFrom(other.m_pEntries[j].translation);
        e.translation.BuildSkeleton(kind);
        e.spanish.CopyFrom(other.m_pEntries[j].spanish);
        e.spanish.BuildSkeleton(kind);
    }
}

// ---------------------------------------------------------------------------------------------
// The tools. Their files go to the output folder, never to the program folder.

bool TranslatorPoCreate(const char* languageCode)
{
    const int language = LanguageIndexOfCode(languageCode);
    if (language < 0)
    {
        LOGMSG(LOGF_ASSERT, "PO", "Unknown Language <%s>", languageCode ? languageCode : "");
        return false;
    }
    // Declared before the tables, so it is destroyed after them, and each return puts the mode
    // back.
    CPoToolScope scope;
    std::unique_ptr<CTranslatorPo> pTable(new CTranslatorPo);
    pTable->LoadReference();
    pTable->LoadTranslation(language);
    CStr fileName;
    fileName.Format("LANG_%s.po", LanguageCode(language));
    return pTable->WritePo(0, fileName, g_DirTable[DIR_OUTPUT], LanguageCodeLower(language));
}

bool TranslatorPoConvertToTxt(const char* poFile)
{
    CPoToolScope scope;
    std::unique_ptr<CTranslatorPo> pRef(new CTranslatorPo);
    std::unique_ptr<CTranslatorPo> pFile(new CTranslatorPo);
    pRef->LoadReference();
    if (!pFile->ReadPo(poFile, nullptr))
        return false;
    // The result is built in the reference table, so the output has the program's current keys in
    // their order, and keys found only in the .po file are dropped.
    for (int i = 0; i < pRef->GetCount(); ++i)
    {
        TPoEntry& e = pRef->GetEntry(i);
        const int j = pFile->FindKey(e.key);
        if (j < 0)
        {
            if (e.key != "TRANSLATOR" && !IsLanguageChangedKey(e.key))
                e.flags |= PO_NEW;
            continue;
        }
        const TPoEntry& f = pFile->GetEntry(j);
        e.translation.CopyFrom(f.translation);
        e.translation.BuildSkeleton(KeyPercentKind(e.key));
        e.hint.AssignStr(f.hint);
        if (e.translation.text.IsEmpty())
            e.flags |= PO_EMPTY;
        else if (e.translation.skeleton != e.reference.skeleton)
            e.flags |= PO_WRONG_FORMAT;
        // Tested apart from the checks above, so an entry can be both changed and wrongly
        // formatted. The msgid in the file is the English text the translator worked from.
        if (e.reference.text != f.reference.text)
            e.flags |= PO_CHANGED;
    }
    CStr base, name;
    OutputBaseName(poFile, &base);
    bool ok = true;
    name.Format("%s_ERRORS.po", base.c_str());
    // The mask is PO_EXCLUDE_UNFLAGGED + 8 + 2 + 1, which leaves entries flagged PO_WRONG_FORMAT
    // and nothing else. The call stands before "&& ok" so that each file is tried even after an
    // earlier one failed.
    ok = pRef->WritePo(0x1000B, name, g_DirTable[DIR_OUTPUT], "en") && ok;
    name.Format("%s_WARNINGS.po", base.c_str());
    // Without the 2 for PO_CHANGED in the mask, changed entries are written too, including those
    // that are also wrongly formatted.
    ok = pRef->WritePo(0x10009, name, g_DirTable[DIR_OUTPUT], "en") && ok;
    name.Format("%s.txt", base.c_str());
    ok = pRef->WriteLangTxt(name, g_DirTable[DIR_OUTPUT]) && ok;
    return ok;
}

bool TranslatorPoConvertToPo(const char* poFile)
{
    CPoToolScope scope;
    std::unique_ptr<CTranslatorPo> pTable(new CTranslatorPo);
    pTable->LoadReference();
    // ReadPo replaces the rows loaded above, so the output holds only the file's own records.
    // Their flags are 0, so no TO DO notes are written.
    if (!pTable->ReadPo(poFile, nullptr))
        return false;
    CStr base, name;
    OutputBaseName(poFile, &base);
    name.Format("%s_KOVA.po", base.c_str());
    return pTable->WritePo(0, name, g_DirTable[DIR_OUTPUT], "en");
}

bool TranslatorPoMerge(const char* poFile1, const char* poFile2)
{
    CPoToolScope scope;
    std::unique_ptr<CTranslatorPo> pRef(new CTranslatorPo);
    std::unique_ptr<CTranslatorPo> pFirst(new CTranslatorPo);
    std::unique_ptr<CTranslatorPo> pSecond(new CTranslatorPo);
    pRef->LoadReference();
    if (!pFirst->ReadPo(poFile1, nullptr) || !pSecond->ReadPo(poFile2, nullptr))
        return false;
    // The order decides conflicts: where both files translate a key, the second one wins. ReadPo
    // drops records with an empty msgstr, so an untranslated entry in the second file doesn't wipe
    // the first file's text.
    pRef->MergeFrom(*pFirst);
    pRef->MergeFrom(*pSecond);
    CStr base, name;
    OutputBaseName(poFile1, &base);
    name.Format("%s_MERGE.po", base.c_str());
    return pRef->WritePo(0, name, g_DirTable[DIR_OUTPUT], "en");
}
