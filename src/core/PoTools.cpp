// PoTools.cpp - the .po exchange table: texts split into lines with their skeletons, gettext
// quoting, and reading and writing .po files and language files.
#include "core/PoTools.h"

#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Win_Services.h"

// Holds the table of translatable texts and turns it into .po text or a language file. Each text
// is kept whole, split into lines for quoting, and reduced to a skeleton of its escapes and
// placeholders, so two languages can be compared without their words. Entries are filled elsewhere
// and carry flags; BuildPoText uses the flags to choose which entries to write and which note each
// one gets. The layout it writes is the one CTranslatorPo::ReadPo parses, so a change to a comment
// prefix or to the context line has to be made on both sides.
const char* g_PoContact = "translations@korvane-rc.invalid";
const char* g_PoLanguageTeam = "Korvane RC translators";

// ---------------------------------------------------------------------------------------------
// gettext quoting

void PoEscape(const char* text, CStr* pOut)
{
    // The output is cleared before the text is read, so text must not point into pOut. A null text
    // gives an empty result.
    pOut->Empty();
    // Read as unsigned bytes: as signed chars, the UTF-8 bytes from 0x80 up would be negative,
    // pass the test for control characters below and be written as octal.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    {
        switch (*p)
        {
        case '"': pOut->Append("\\\""); break;
        case '\\': pOut->Append("\\\\"); break;
        case '\n': pOut->Append("\\n"); break;
        case '\t': pOut->Append("\\t"); break;
        case '\r': pOut->Append("\\r"); break;
        case '\a': pOut->Append("\\a"); break;
        case '\b': pOut->Append("\\b"); break;
        case '\f': pOut->Append("\\f"); break;
        case '\v': pOut->Append("\\v"); break;
        default:
            // Octal is padded to three digits because the reader takes up to three: byte 1
            // followed by the character 7 becomes \0017 and reads back as the same two characters.
            if (*p < 0x20 || *p == 0x7f)
                pOut->AppendFormat("\\%03o", unsigned(*p));
            else
                pOut->AppendChar(char(*p));
            break;
        }
    }
}

void PoUnescape(const char* text, CStr* pOut)
{
    pOut->Empty();
    for (const char* p = text; p && *p; ++p)
    {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (*p != '\\' || !p[1])
        {
            pOut->AppendChar(*p);
            continue;
        }
        const char c = *++p;
        switch (c)
        {
        case 'n': pOut->AppendChar('\n'); break;
        case 't': pOut->AppendChar('\t'); break;
        case 'r': pOut->AppendChar('\r'); break;
        case 'a': pOut->AppendChar('\a'); break;
        case 'b': pOut->AppendChar('\b'); break;
        case 'f': pOut->AppendChar('\f'); break;
        case 'v': pOut->AppendChar('\v'); break;
        case 'x':
        {
            // At most two hex digits are taken, so \x41B gives A and then B. With no digit after
            // it, \x stays as two characters.
            int value = 0, digits = 0;
            while (digits < 2 &&
                   ((p[1] >= '0' && p[1] <= '9') || (p[1] >= 'a' && p[1] <= 'f') || (p[1] >= 'A' && p[1] <= 'F')))
            {
                value = value * 16 + HexDigitValue(*++p);
                ++digits;
            }
            if (digits)
                pOut->AppendChar(char(value));
            else
                pOut->Append("\\x");
            break;
        }
        default:
            if (c >= '0' && c <= '7')
            {
                // One to three octal digits: \101 runs 1, 8, 65 and gives A.
                int value = c - '0';
                for (int digits = 1; digits < 3 && p[1] >= '0' && p[1] <= '7'; ++digits)
                    value = value * 8 + (*++p - '0');
                pOut->AppendChar(char(value));
            }
            else
                pOut->AppendChar(c);  // \" \\ and anything unknown: the character itself
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TPoText and TPoEntry

TPoText::TPoText()
{
    // SplitLines and Reset delete whatever these pointers hold, so they must be null before the
    // first call.
    for (CStr*& line : lines)
        line = nullptr;
}

TPoText::~TPoText()
{
    for (CStr*& line : lines)
        delete line;
}

void TPoText::Reset()
{
    label.Empty();
    text.Empty();
    skeleton.Empty();
    for (CStr*& line : lines)
    {
        delete line;
        line = nullptr;
    }
}

// The old skeleton stays in place, because it depends on a percent kind this method is not given.
// Callers follow up with BuildSkeleton before they compare or write it.
void TPoText::CopyFrom(const TPoText& other)
{
    label.AssignStr(other.label);
    text.AssignStr(other.text);
    SplitLines();
}

// Must run after each change of text, or GetLine returns the old lines. "a\nb" gives "a\n" and
// "b"; "a\n" gives "a\n" and an empty second line. Text beyond the fortieth line is held in text
// only.
void TPoText::SplitLines()
{
    for (CStr*& line : lines)
    {
        delete line;
        line = nullptr;
    }
    // Each line keeps its line feed, so a line written quoted and escaped ends in "\n" and
    // the lines joined give the text back exactly.
    const char* p = text;
    for (int i = 0; i < MAX_LINES; ++i)
    {
        const char* end = std::strchr(p, '\n');
        const int n = end ? int(end - p) + 1 : int(std::strlen(p));
        lines[i] = new CStr;
        lines[i]->AssignN(p, n);
        if (!end)
            break;
        p = end + 1;
    }
}

// Reduces the text to what a translation has to repeat in the same order. With percentKind 1,
// "Speed %5.1f" and a line feed give %5.1f\n, the line feed spelt as two characters. A real tab or
// line feed and its two-character spelling give the same skeleton, so the two forms compare as
// equal.
void TPoText::BuildSkeleton(int percentKind)
{
    skeleton.Empty();
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\t')
            skeleton.Append("\\t");
        else if (*p == '\n')
            skeleton.Append("\\n");
        else if (*p == '\\' && (p[1] == 'n' || p[1] == 't' || p[1] == '\\'))
        {
            skeleton.AppendChar('\\');
            skeleton.AppendChar(p[1]);
            ++p;
        }
        else if (*p == '%' && percentKind == 1)
        {
            const char* q = p + 1;
            // The test of *q has to come first: strchr also finds the terminating zero, which
            // would then pass for a conversion letter.
            while (*q && !std::strchr("cdeEfgGosuxXpn", *q))
                ++q;
            // The length includes the conversion letter when one was found, else it runs to the
            // end of the text: for %d it is 2. The step below is one less because the loop adds
            // one itself.
            const int n = *q ? int(q - p) + 1 : int(q - p);
            skeleton.AppendN(p, n);
            p += n - 1;
        }
    }
}

// Counts to the last non-empty line, so the empty line that SplitLines makes after a final line
// feed is not written. An empty text gives 0.
int TPoText::GetLineCount() const
{
    int count = 0;
    for (int i = 0; i < MAX_LINES; ++i)
        if (lines[i] && !lines[i]->IsEmpty())
            count = i + 1;
    return count;
}

// A line that was never set reads as empty, which lets an entry without a translation be written
// as an empty msgstr.
const char* TPoText::GetLine(int i) const
{
    return (i >= 0 && i < MAX_LINES && lines[i]) ? lines[i]->c_str() : "";
}

void TPoText::Set(const char* labelText, const char* utf8Text, int percentKind)
{
    label.Assign(labelText ? labelText : "");
    text.Assign(utf8Text ? utf8Text : "");
    SplitLines();
    BuildSkeleton(percentKind);
}

TPoEntry::TPoEntry() : percentKind(999), flags(0) {}

void TPoEntry::Reset()
{
    key.Empty();
    hint.Empty();
    reference.Reset();
    spanish.Reset();
    translation.Reset();
    percentKind = 999;
    flags = 0;
}

// ---------------------------------------------------------------------------------------------
// CTranslatorPo: table, .po writer and language-file writer

CTranslatorPo::CTranslatorPo() : m_pEntries(new TPoEntry[MAX_ENTRIES]), m_Count(0) {}

CTranslatorPo::~CTranslatorPo()
{
    delete[] m_pEntries;
}

// Compares the keys one by one from the start; with duplicate keys the first entry is found.
int CTranslatorPo::FindKey(const char* key) const
{
    for (int i = 0; i < m_Count; ++i)
        if (m_pEntries[i].key == key)
            return i;
    return -1;
}

// Rows that hold no text of their own are left out whatever the mask says. For the others, one
// flag in common with the mask is enough: a mask of PO_CHANGED also drops an entry that is both
// changed and wrongly formatted. A mask of 0 keeps them all.
bool CTranslatorPo::IsExcluded(const TPoEntry& e, int exclusions) const
{
    if (e.reference.text.IsEmpty() || std::strncmp(e.reference.text, "IDS_", 4) == 0 || e.key == "TRANSLATOR" ||
        std::strncmp(e.key, "IDS_MSG_LANGUAGE_CHANGED_", 25) == 0)
        return true;
    const int flagBits = e.flags & (PO_NEW | PO_CHANGED | PO_WRONG_FORMAT | PO_EMPTY);
    if (flagBits & exclusions)
        return true;
    return flagBits == 0 && (exclusions & PO_EXCLUDE_UNFLAGGED);
}

namespace
{
// A whole file's text is built line by line (half a megabyte for a full table): it grows in
// large steps, not by each line's length, which would copy the text once per line.
constexpr int kFileTextStep = 1 << 18;

void AddLine(CStr* pOut, const char* a, const char* b = "")
{
    pOut->Append(a);
    pOut->Append(b);
    pOut->Append("\r\n");
}

void AddQuoted(CStr* pOut, const char* prefix, const char* text)
{
    // Escaping turns a line feed into \n inside the quotes, so each call adds exactly one line to
    // the file.
    CStr escaped;
    PoEscape(text, &escaped);
    pOut->Append(prefix);
    pOut->AppendChar('"');
    pOut->AppendStr(escaped);
    pOut->Append("\"\r\n");
}

// msgid / msgstr: the first line after the keyword, the others quoted on lines of their own.
void AddLines(CStr* pOut, const char* keyword, const TPoText& t)
{
    const int count = t.GetLineCount();
    // Written even when the count is 0, since the keyword needs a string after it, if only an
    // empty one.
    AddQuoted(pOut, keyword, t.GetLine(0));
    for (int i = 1; i < count; ++i)
        AddQuoted(pOut, "", t.GetLine(i));
}
}  // namespace

void CTranslatorPo::BuildPoText(int exclusions, const char* languageCode, CStr* pOut) const
{
    pOut->Empty();
    CStr field;
    AddLine(pOut, "# Korvane RC");
    AddLine(pOut, "# Contact: ", g_PoContact);
    AddLine(pOut, "msgid \"\"");
    AddLine(pOut, "msgstr \"\"");
    // The record with the empty msgid is gettext's header, and these fields follow as continuation
    // lines of its msgstr. This array and the one below are matched by index and must stay the
    // same length.
    const char* header[] = {"Project-Id-Version: Korvane RC",
                            "Report-Msgid-Bugs-To: ",
                            "POT-Creation-Date: 2010-01-01 00:00+0000",
                            "PO-Revision-Date: 2010-01-01 00:00+0000",
                            "Last-Translator: ",
                            "Language-Team: ",
                            "Language: ",
                            "MIME-Version: 1.0",
                            "Content-Type: text/plain; charset=UTF-8",
                            "Content-Transfer-Encoding: 8bit",
                            "Plural-Forms: nplurals=2; plural=(n != 1);",
                            "X-Generator: Korvane RC"};
    const char* values[] = {"", g_PoContact, "", "", g_PoContact, g_PoLanguageTeam, languageCode, "", "", "", "", ""};
    for (int i = 0; i < int(sizeof(header) / sizeof(header[0])); ++i)
    {
        field.Format("%s%s\n", header[i], values[i]);
        AddQuoted(pOut, "", field);
    }
    AddLine(pOut, "");

    CStr escaped;
    for (int i = 0; i < m_Count; ++i)
    {
        const TPoEntry& e = m_pEntries[i];
        if (IsExcluded(e, exclusions))
            continue;
        AddLine(pOut, "#. ", e.key);
        AddLine(pOut, "#. ");
        if (!(e.flags & PO_WRONG_FORMAT))
            AddLine(pOut, "#. ", e.reference.skeleton);
        // At most one note is written, and the first match in this order wins: an entry both
        // changed and wrongly formatted gets the note about the changed original.
        if (e.flags & PO_NEW)
            AddLine(pOut, "#. TO DO: NEW STRING TO BE TRANSLATED");
        else if (e.flags & PO_EMPTY)
            AddLine(pOut, "#. TO DO: TRANSLATE EMPTY TRANSLATION");
        else if (e.flags & PO_CHANGED)
            AddLine(pOut, "#. TO DO: ORIGINAL TEXT HAS CHANGED SINCE LAST TRANSLATION. PLEASE CHECK.");
        else if (e.flags & PO_WRONG_FORMAT)
        {
            AddLine(pOut, "#. TO DO: FIX WRONG FORMAT");
            field.Format("#.       <%s>   Expected", e.reference.skeleton.c_str());
            AddLine(pOut, field);
            field.Format("#.       <%s>   Found", e.translation.skeleton.c_str());
            AddLine(pOut, field);
        }
        AddLine(pOut, "#. ");
        if (!e.hint.IsEmpty())
        {
            PoEscape(e.hint, &escaped);
            AddLine(pOut, "#. TRANSLATION HINT: ", escaped);
            AddLine(pOut, "#. ");
        }
        if (!e.spanish.text.IsEmpty())
        {
            const int count = e.spanish.GetLineCount();
            if (count <= 1)
            {
                PoEscape(e.spanish.GetLine(0), &escaped);
                AddLine(pOut, "#. ES: ", escaped);
            }
            else
            {
                AddLine(pOut, "#. ES:");
                for (int k = 0; k < count; ++k)
                {
                    CStr line(e.spanish.GetLine(k));
                    // The line feed is cut because the break between the comment lines stands for
                    // it; ReadPo puts it back when it joins them.
                    if (line.GetLength() > 0 && line.c_str()[line.GetLength() - 1] == '\n')
                        line.CutRight(1);
                    // A blank line would come out as a bare "#. ", which ReadPo takes as the end
                    // of the Spanish block, so it is skipped.
                    if (line.IsEmpty())
                        continue;
                    PoEscape(line, &escaped);
                    AddLine(pOut, "#. ", escaped);
                }
            }
            AddLine(pOut, "#. ");
        }
        // gettext tells entries apart by context and msgid together, so the key here keeps two
        // entries with the same English text separate. ReadPo gets the key back from this field by
        // cutting it at a blank.
        field.Format("%s >>>> %s", e.key.c_str(), e.hint.c_str());
        AddQuoted(pOut, "msgctxt ", field);
        AddLines(pOut, "msgid ", e.reference);
        AddLines(pOut, "msgstr ", e.translation);
        AddLine(pOut, "");
    }
}

bool CTranslatorPo::WritePo(int exclusions, const char* fileName, const char* folder, const char* languageCode) const
{
    CStr text(kFileTextStep, kFileTextStep);
    BuildPoText(exclusions, languageCode, &text);
    CFile* pFile = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!pFile)
        return false;
    pFile->Write(text.c_str(), text.GetLength());
    // For a disk file the result is that of CloseChecked; any other kind of file counts as written
    // once it could be opened.
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile);
    const bool ok = pDisk ? pDisk->CloseChecked() : true;
    FileSystem::Close(&pFile);
    return ok;
}

// Writes a row for each entry of the table, flagged or not, even when its translation is empty.
bool CTranslatorPo::WriteLangTxt(const char* fileName, const char* folder) const
{
    CStr out(kFileTextStep, kFileTextStep), doubled, encoded;
    for (int i = 0; i < m_Count; ++i)
    {
        const TPoEntry& e = m_pEntries[i];
        // The TRANSLATOR row takes its text from the hint, and a reference that starts with IDS_
        // is copied unchanged, since neither is a text to translate.
        const char* text = e.key == "TRANSLATOR"                              ? e.hint.c_str()
                           : std::strncmp(e.reference.text, "IDS_", 4) == 0 ? e.reference.text.c_str()
                                                                             : e.translation.text.c_str();
        // Backslashes doubled first, so a text holding "\n" as two characters stays so.
        doubled.Assign(text);
        doubled.ReplaceAll("\\", "\\\\");
        EncodeEscapes(doubled, &encoded);
        // A row is the key, a mark for the percent kind, a tab and the text: key IDS_X of kind 1
        // starts with IDS_X%% and the tab. Kinds -1 and 999 get no mark.
        out.AppendStr(e.key);
        out.Append(e.percentKind == 0 ? "%" : e.percentKind == 1 ? "%%" : "");
        out.AppendChar('\t');
        out.AppendStr(encoded);
        out.Append("\r\n");
    }
    CFile* pFile = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!pFile)
        return false;
    pFile->Write(out.c_str(), out.GetLength());
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile);
    const bool ok = pDisk ? pDisk->CloseChecked() : true;
    FileSystem::Close(&pFile);
    return ok;
}
