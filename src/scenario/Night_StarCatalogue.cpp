// Night_StarCatalogue.cpp - the star table, its record file and the conversion of the text
// star list: see Night_StarCatalogue.h.
#include "scenario/Night_StarCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/TextTable.h"
#include "core/Win_Services.h"
#include "graphics/GR_Cursor.h"

// Keeps the star table in memory and fills it from a file of fixed-size records. LoadStarCatalogue
// first lets EnsureStarCatalogue look for a text star list; if there is one, ConvertStarCatalogue
// parses it, marks unwanted and coincident stars, adds common names, writes the record file and
// deletes the list. The record file is then decoded into s_Stars and the constellation figures are
// rebuilt, as they hold indices into that table. During conversion stars are not erased but marked
// through an offset on their magnitude, and WriteStarCatalogue leaves the marked ones out.
const char* const STAR_TEXT_FILE = "Night_stars_SIMBAD_IncludingCoincident.tsv";
const char* const STAR_CATALOGUE_FILE = "Night_stars.bin";
// Optional: called after the coincidence search, which uses the window title to show its progress.
void (*g_pfnRestoreWindowTitle)() = nullptr;

namespace
{
// GetStar hands out pointers into this vector, so they and the star indices last only until the
// next load, SetStarCatalogue or FreeStarCatalogue.
std::vector<TStarRecord> s_Stars;
// Says that a load was done, not that it found stars: a missing record file also sets it, so the
// file is not tried again on every call.
bool s_bLoaded = false;

// Cells of the text list (0-based).
enum
{
    COL_NAME = 1,
    COL_COORDINATES = 3,
    COL_SPECTRAL = 10,
};
// Magnitude columns in order of preference; "~" marks a missing value.
const int s_MagnitudeColumns[4] = {5, 7, 6, 4};

// Objects of the exported list that are no stars.
const char* const s_NotStars[] = {"2MASS J22472789+5807236", "SN 2009jb", "SN 2007aa", "[BHR2005] 829-1",
                                  "[BHR2005] 829-7"};

// The exact catalogue name and the text appended to it, which brings its own leading blank: "* alf
// CMa" becomes "* alf CMa Sirius".
const char* const s_CommonNames[][2] = {
    {"* alf CMa", " Sirius"},      {"* alf Car", " Canopus"},     {"* alf Cen", " Rigel Kentaurus"},
    {"* alf Boo", " Arcturus"},    {"* alf Lyr", " Vega"},        {"* alf Aur", " Capella"},
    {"* bet Ori", " Rigel"},       {"* alf CMi", " Procyon"},     {"* alf Eri", " Achernar"},
    {"* alf Ori", " Betelgeuse"},  {"* bet Cen", " Hadar"},       {"* alf Aql", " Altair"},
    {"* alf01 Cru", " Acrux"},     {"* alf Tau", " Aldebaran"},   {"* alf Sco", " Antares"},
    {"* zet Ori", " Alnitak"},     {"* alf Vir", " Spica"},       {"* bet Gem", " Pollux"},
    {"* alf PsA", " Fomalhaut"},   {"* alf Cyg", " Deneb"},       {"* bet Cru", " Mimosa"},
    {"* alf Leo", " Regulus"},     {"* eps CMa", " Adhara"},      {"* lam Sco", " Shaula"},
    {"* alf Gem", " Castor"},      {"* gam Cru", " Gacrux"},      {"* gam Ori", " Bellatrix"},
    {"* bet Tau", " Elnath"},      {"* bet Car", " Miaplacidus"}, {"* eps Ori", " Alnilam"},
    {"* alf UMi", " Polaris"},     {"* alf UMa", " Dubhe"},
};

// Two stars closer than this in both coordinates (degrees) are one point of light.
constexpr float COINCIDENCE_DEG = 0.1f;
// Pogson's ratio as the magnitudes are combined with it.
constexpr float POGSON = 2.51200008392334f;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

enum
{
    NUMBER_NONE = 0,
    NUMBER_OK = 1,
    NUMBER_NOT_FINITE = -1,   // "nan", "inf" or beyond the float range
};

// A decimal number at *pp in the C locale, after blanks; advances past it when there is one.
int ReadNumber(const char** pp, const char* end, float* pOut)
{
    const char* p = *pp;
    while (p < end && IsBlank(*p))
        p++;
    // std::from_chars does not accept a leading plus sign, which a declination may have.
    if (p < end && *p == '+')
        p++;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return NUMBER_NOT_FINITE;
    if (r.ec != std::errc())
        return NUMBER_NONE;
    // std::from_chars also reads "nan" and "inf" as numbers. The limit lies a little below the
    // largest float, so the conversion below cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return NUMBER_NOT_FINITE;
    *pOut = (float)v;
    *pp = r.ptr;
    return NUMBER_OK;
}

// "RA DEC": the text up to the first blank is the right ascension, the rest the declination.
bool ReadCoordinates(const char* cell, float* pRa, float* pDec)
{
    const char* blank = std::strchr(cell, ' ');
    if (!blank)
        return false;
    const char* p = cell;
    // The number has to fill the whole text before the blank. "101.28 -16.71" passes; a heading
    // such as "RA DEC" fails here, which is how header rows are recognised. The outputs may be
    // partly written when the result is false.
    if (ReadNumber(&p, blank, pRa) != NUMBER_OK || p != blank)
        return false;
    const char* end = cell + std::strlen(cell);
    p = blank;
    if (ReadNumber(&p, end, pDec) != NUMBER_OK)
        return false;
    while (p < end && IsBlank(*p))
        p++;
    return p == end;
}

void CopyName(const char* text, char* out)
{
    while (IsBlank(*text))
        text++;
    size_t len = std::strlen(text);
    while (len > 0 && (IsBlank(text[len - 1]) || text[len - 1] == '\r' || text[len - 1] == '\n'))
        len--;
    // Leaves one byte for the terminator, which the zero fill supplies.
    if (len > STAR_NAME_SIZE - 1)
        len = STAR_NAME_SIZE - 1;
    std::memset(out, 0, STAR_NAME_SIZE);
    std::memcpy(out, text, len);
}

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01. GetU32
// is the exact reverse.
void PutU32(uint8_t* out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* in)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 128 or more would not
    // fit after a shift by 24.
    return (uint32_t)in[0] | ((uint32_t)in[1] << 8) | ((uint32_t)in[2] << 16) | ((uint32_t)in[3] << 24);
}
void PutFloat(uint8_t* out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
float GetFloat(const uint8_t* in)
{
    const uint32_t v = GetU32(in);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
}

// ---------------------------------------------------------------- the table

int GetStarCount() { return (int)s_Stars.size(); }

TStarRecord* GetStar(int index)
{
    return index >= 0 && index < (int)s_Stars.size() ? &s_Stars[index] : nullptr;
}

bool IsStarCatalogueLoaded() { return s_bLoaded; }

// The next LoadStarCatalogue reads the file again. Until then the constellation figures keep their
// old indices, for which GetStar returns null.
void FreeStarCatalogue()
{
    s_Stars.clear();
    s_bLoaded = false;
}

void SetStarCatalogue(const std::vector<TStarRecord>& stars)
{
    s_Stars = stars;
    s_bLoaded = true;
    BuildConstellationFigures();
}

// True only when a new record file was written. The list is deleted after a successful conversion,
// so the work is done once for each list supplied.
bool EnsureStarCatalogue()
{
    if (!FileSystem::Exists(STAR_TEXT_FILE, g_DirTable[DIR_CONFIG]))
        return false;
    return ConvertStarCatalogue(STAR_TEXT_FILE, g_DirTable[DIR_CONFIG], STAR_CATALOGUE_FILE, g_DirTable[DIR_CONFIG],
                                true);
}

void LoadStarCatalogue()
{
    // Comes before the test of s_bLoaded, so that a new text list replaces a catalogue already in
    // memory.
    if (EnsureStarCatalogue())
        s_bLoaded = false;   // a fresh file: read it
    if (s_bLoaded)
        return;
    SetCursorShape(CURSOR_WAIT, true);
    s_Stars.clear();
    int size = 0;
    char* data = ReadBinaryFile(STAR_CATALOGUE_FILE, g_DirTable[DIR_CONFIG], &size);
    if (data)
    {
        TStarReadReport report;
        DecodeStarCatalogue((const uint8_t*)data, (size_t)size, &s_Stars, &report);
        // The buffer belongs to this function; the decoded records are copies and do not refer to
        // it.
        delete[] data;
        if (report.dropped || report.namesCut || report.trailingBytes)
            LOGMSG(LOGF_WARN, "STARS",
                   "<%s>: %d damaged records dropped, %d names without end cut, %d bytes after the last record ignored",
                   STAR_CATALOGUE_FILE, report.dropped, report.namesCut, report.trailingBytes);
        LOGMSG(LOGF_INFO, "STARS", "%d stars read from <%s>", (int)s_Stars.size(), STAR_CATALOGUE_FILE);
    }
    s_bLoaded = true;
    // Also runs when no file was read: the figures are then reset to empty.
    BuildConstellationFigures();
    SetCursorShape(CURSOR_WAIT, false);
}

// ---------------------------------------------------------------- conversion

bool ConvertStarCatalogue(const char* textName, const char* textFolder, const char* binName, const char* binFolder,
                          bool bDeleteText)
{
    CTextTable table;
    const int parsed = table.Load(textName, textFolder, STAR_TEXT_COLUMNS, '\t');
    if (parsed == CTextTable::ERR_UNREADABLE)
    {
        LOGMSG(LOGF_ERROR, "STARS", "Star list <%s> cannot be read: <%s> not written", textName, binName);
        return false;
    }
    if (parsed != CTextTable::OK)
    {
        // Rows are counted from 0 in the table and from 1 in the message.
        LOGMSG(LOGF_ERROR, "STARS", "Star list <%s>: row %d has too %s cells; <%s> not written, both files kept",
               textName, table.GetErrorRow() + 1, parsed == CTextTable::ERR_TOO_MANY ? "many" : "few", binName);
        return false;
    }
    std::vector<TStarRecord> stars;
    int skipped = 0;
    StarsFromTable(table, &stars, &skipped);
    table.Free();
    if (skipped)
        LOGMSG(LOGF_WARN, "STARS", "Star list <%s>: %d rows without right ascension and declination skipped",
               textName, skipped);
    // The coincidence test compares the catalogue's own names, so the common names come last:
    // "* alf Cen Rigel Kentaurus" would no longer show "* alf Cen A" as the same star.
    RemoveNonStellarObjects(&stars);
    // Objects that are no stars have to be marked by now: marked records are passed over here, so
    // their light is not added to a neighbour.
    RemoveCoincidentStars(&stars);
    AppendCommonNames(&stars);
    // Counted before writing, so that a list without usable stars neither replaces an existing
    // record file nor gets deleted.
    int survivors = 0;
    for (const TStarRecord& s : stars)
        survivors += s.IsRemoved() ? 0 : 1;
    if (survivors == 0)
    {
        LOGMSG(LOGF_ERROR, "STARS", "Star list <%s> gave no star: <%s> not written, both files kept", textName, binName);
        return false;
    }
    if (!WriteStarCatalogue(stars, binName, binFolder))
    {
        LOGMSG(LOGF_ERROR, "STARS", "<%s> cannot be written in <%s>: star list <%s> kept", binName,
               binFolder ? binFolder : "", textName);
        return false;
    }
    LOGMSG(LOGF_INFO, "STARS", "Star list <%s> converted: %d stars in <%s>", textName, survivors, binName);
    // Only reached after a complete write: until then the text list is the only source of the new
    // data.
    if (bDeleteText)
        FileSystem::Delete(textName, textFolder);
    return true;
}

void StarsFromTable(const CTextTable& table, std::vector<TStarRecord>* pStars, int* pSkipped)
{
    pStars->clear();
    *pSkipped = 0;
    for (int row = 0; row < table.GetRowCount(); row++)
    {
        // A cell the table does not have reads as an empty text, so the code below needs no null
        // tests.
        auto cell = [&](int column) {
            const char* text = table.GetCell(row, column);
            return text ? text : "";
        };
        TStarRecord star;
        // Header rows and damaged rows have no position: they would all be stars at 0, 0.
        if (!ReadCoordinates(cell(COL_COORDINATES), &star.ra_deg, &star.dec_deg))
        {
            ++*pSkipped;
            continue;
        }
        CopyName(cell(COL_NAME), star.name);
        // Both look-ups work on the bare catalogue name, before a common name is appended. Their
        // "none" values, 89 and 127, fit into a byte.
        star.constellation = (uint8_t)ConstellationInName(star.name);
        star.designation = (uint8_t)DesignationInName(star.name);
        bool finite = true;
        // The first column without "~" decides and the rest are not read: "~" in column 5 and
        // "4.2" in column 7 give 4.2, whatever columns 6 and 4 hold.
        for (int column : s_MagnitudeColumns)
        {
            const char* p = cell(column);
            while (IsBlank(*p))
                p++;
            if (*p == '~')
                continue;
            // An empty or unreadable cell reads as 0.
            float m = 0.0f;
            // Only "nan", "inf" and numbers out of range reject the row; DecodeStarCatalogue would
            // drop such a record anyway.
            finite = ReadNumber(&p, p + std::strlen(p), &m) != NUMBER_NOT_FINITE;
            star.magnitude = m;
            break;
        }
        if (!finite)
        {
            ++*pSkipped;
            continue;
        }
        // An empty cell gives the terminator, so the class is then 0.
        char spectral = cell(COL_SPECTRAL)[0];
        if (spectral >= 'a' && spectral <= 'z')
            spectral = (char)(spectral - 'a' + 'A');
        star.spectral = spectral;
        pStars->push_back(star);
    }
}

void RemoveNonStellarObjects(std::vector<TStarRecord>* pStars)
{
    // The test of IsRemoved keeps the offset from being added twice, which would shift the
    // magnitude beyond what one offset stands for.
    for (TStarRecord& star : *pStars)
        for (const char* notStar : s_NotStars)
            if (std::strcmp(star.name, notStar) == 0 && !star.IsRemoved())
                star.magnitude += STAR_REMOVED_OFFSET;
}

void AppendCommonNames(std::vector<TStarRecord>* pStars)
{
    for (TStarRecord& star : *pStars)
        for (const auto& common : s_CommonNames)
            if (std::strcmp(star.name, common[0]) == 0)
            {
                const size_t len = std::strlen(star.name), add = std::strlen(common[1]);
                // A name that would not fit with its addition stays as it is. The extra byte
                // copied is the terminator.
                if (len + add < STAR_NAME_SIZE - 1)
                    std::memcpy(star.name + len, common[1], add + 1);
                break;
            }
}

void RemoveCoincidentStars(std::vector<TStarRecord>* pStars)
{
    std::vector<TStarRecord>& stars = *pStars;
    const int n = (int)stars.size();
    // Gives about 30 title updates: 9000 stars give a step of 300. Short lists get 1, because a
    // step of 0 would divide by zero below.
    const int step = n / 30 > 1 ? n / 30 : 1;
    for (int i = 0; i < n; i++)
    {
        if (i % step == 0)
        {
            CStr title;
            title.Format("Removing Coincident Stars %d%%", (int)(100LL * i / n));
            SetWindowTitle(title.c_str());
        }
        // Each pair is looked at once, so the time grows with the square of the list's length.
        // Nothing is erased in the loop, which keeps the indices and the two pointers below valid.
        for (int j = i + 1; j < n; j++)
        {
            if (std::fabs(stars[i].dec_deg - stars[j].dec_deg) >= COINCIDENCE_DEG ||
                std::fabs(stars[i].ra_deg - stars[j].ra_deg) >= COINCIDENCE_DEG)
                continue;
            TStarRecord* kept = &stars[i];
            TStarRecord* dropped = &stars[j];
            // The smaller magnitude is the brighter star and is kept; of two equal ones the later
            // is kept.
            if (stars[j].TrueMagnitude() <= stars[i].TrueMagnitude())
                std::swap(kept, dropped);
            // A star dropped in an earlier pair takes no further part, so its light is not counted
            // again.
            if (kept->IsRemoved() || dropped->IsRemoved())
                continue;
            // These two are the ones to keep whatever their brightness says.
            if (std::strcmp(dropped->name, "* eta Aqr") == 0 || std::strcmp(dropped->name, "* mu.01 Sco") == 0)
                std::swap(kept, dropped);
            // A name that begins the other ("* alf Cen", "* alf Cen A") is the same star counted
            // twice: its light is not added.
            const size_t shorter = std::min(std::strlen(kept->name), std::strlen(dropped->name));
            // Compares over the length of the shorter name: "* alf Cen" and "* alf Cen A" agree in
            // 9 characters, so the kept magnitude stays unchanged.
            if (std::strncmp(kept->name, dropped->name, shorter) != 0)
                CombineMagnitudes(kept, *dropped);
            // This star stays in the catalogue as a record of its own, even when its light was
            // added to the other one.
            if (std::strcmp(dropped->name, "* 28 Tau") != 0)
                dropped->magnitude += STAR_REMOVED_OFFSET;
        }
    }
    if (g_pfnRestoreWindowTitle)
        g_pfnRestoreWindowTitle();
}

void EncodeStarRecord(const TStarRecord& star, uint8_t* out)
{
    std::memset(out, 0, STAR_RECORD_SIZE);
    // Bytes 0 to 3 are FF. DecodeStarCatalogue does not read them but sets starPoint to -1 itself.
    // The other offsets have to agree with those used there.
    PutU32(out + 0, (uint32_t)-1);
    // The mask keeps STAR_FIGURE_BIT, which belongs to the figures in memory, out of the file.
    out[4] = (uint8_t)(star.constellation & STAR_CONSTELLATION_MASK);
    // Bytes after the terminator are written as zeros.
    const size_t len = strnlen(star.name, STAR_NAME_SIZE - 1);
    std::memcpy(out + 5, star.name, len);
    out[41] = star.designation;
    PutFloat(out + 42, star.dec_deg);
    PutFloat(out + 46, star.ra_deg);
    PutFloat(out + 50, star.magnitude);
    out[54] = (uint8_t)star.spectral;
}

bool WriteStarCatalogue(const std::vector<TStarRecord>& stars, const char* name, const char* folder)
{
    std::vector<uint8_t> bytes;
    for (const TStarRecord& star : stars)
    {
        if (star.IsRemoved())
            continue;
        const size_t at = bytes.size();
        bytes.resize(at + STAR_RECORD_SIZE);
        EncodeStarRecord(star, bytes.data() + at);
    }
    CStr path;
    PathJoin(&path, folder, name);
    CFileDisk disk;
    if (!disk.Open(path.c_str(), FILE_MODE_WRITE))
        return false;
    bool ok = disk.Write(bytes.data(), (int)bytes.size()) == (int)bytes.size();
    // CloseChecked stands first so that the file is closed even after a failed write; either
    // failure makes the result false.
    ok = disk.CloseChecked() && ok;
    return ok;
}

void DecodeStarCatalogue(const uint8_t* data, size_t size, std::vector<TStarRecord>* pStars,
                         TStarReadReport* pReport)
{
    pStars->clear();
    *pReport = TStarReadReport();
    // Only whole records are read; the bytes of an incomplete last one are just counted for the
    // report.
    const size_t count = size / STAR_RECORD_SIZE;
    pReport->trailingBytes = (int)(size % STAR_RECORD_SIZE);
    pStars->reserve(count);
    for (size_t i = 0; i < count; i++)
    {
        const uint8_t* in = data + i * STAR_RECORD_SIZE;
        TStarRecord star;
        star.starPoint = -1;
        star.constellation = (uint8_t)(in[4] & STAR_CONSTELLATION_MASK);
        std::memcpy(star.name, in + 5, STAR_NAME_SIZE);
        // A name that fills its field without a terminator loses its last character, so that
        // string functions stop within it.
        if (!std::memchr(star.name, 0, STAR_NAME_SIZE))
        {
            star.name[STAR_NAME_SIZE - 1] = '\0';
            pReport->namesCut++;
        }
        star.designation = in[41];
        star.dec_deg = GetFloat(in + 42);
        star.ra_deg = GetFloat(in + 46);
        star.magnitude = GetFloat(in + 50);
        star.spectral = (char)in[54];
        // CONSTELLATION_NONE itself is allowed, as many stars may belong to no constellation by
        // name. A position or magnitude that is not finite would spoil later comparisons, so the
        // record is left out and the following stars move up by one index.
        if (!std::isfinite(star.dec_deg) || !std::isfinite(star.ra_deg) || !std::isfinite(star.magnitude) ||
            star.constellation > CONSTELLATION_NONE)
        {
            pReport->dropped++;
            continue;
        }
        pStars->push_back(star);
    }
}

// ---------------------------------------------------------------- look-ups

int FindStar(int constellation, int designation)
{
    int found = -1;
    float best = 0.0f;
    for (int i = 0; i < (int)s_Stars.size(); i++)
    {
        const TStarRecord& s = s_Stars[i];
        // Goes through ConstellationIndex because SetConstellationFigure sets a mark in the same
        // byte; a marked star must still be found for the next figure element.
        if (s.ConstellationIndex() != constellation || s.designation != designation)
            continue;
        // The first match is taken whatever its magnitude, since best starts at 0 and a star of
        // magnitude 3 is not below that. Later matches have to be brighter.
        if (found < 0 || s.TrueMagnitude() < best)
        {
            found = i;
            best = s.TrueMagnitude();
        }
    }
    return found;
}

void CombineMagnitudes(TStarRecord* star, const TStarRecord& other)
{
    const float m = star->magnitude, o = other.TrueMagnitude();
    // Turns both magnitudes into amounts of light, adds them and converts back. Two stars of
    // magnitude 5.0 give about 4.24, since doubling the light takes off 2.512 * log10(2) = 0.756.
    const float combined = -POGSON * std::log10(std::pow(10.0f, m / -POGSON) + std::pow(10.0f, o / -POGSON));
    // Magnitudes far beyond any star's overflow the sum of their light: the brighter one then
    // stands for both, so that the converter never writes a record the reader has to drop.
    star->magnitude = std::isfinite(combined) ? combined : std::min(m, o);
}

void ClearStarPointIndices()
{
    // The same value that a freshly decoded record gets.
    for (TStarRecord& s : s_Stars)
        s.starPoint = -1;
}
