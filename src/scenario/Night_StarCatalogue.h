// Night_StarCatalogue.h - the star catalogue of the night sky: one program-wide table of star
// records, read from the compact file "Night_stars.bin" in the data folder, and the one-time
// conversion of an exported star list (a 12-column TAB-separated text,
// "Night_stars_SIMBAD_IncludingCoincident.tsv") into that file: parse, drop a few non-stellar
// objects, append common names to the brightest stars, merge stars that coincide on the sky,
// write the survivors.
//
// The conversion never destroys data: the record file is written under a temporary name and
// renamed only when the table parsed and gave at least one star, and the text is deleted only
// after that. The record file is read field by field (its records pack floats at odd offsets)
// and checked: names are ended within their field, records with numbers that are not finite or
// a constellation index above 89 are dropped, each with one log line.
//
// Main thread only. The star field and the constellation figures read the table in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenario/Night_Constellations.h"

class CTextTable;

enum
{
    STAR_RECORD_SIZE = 55,        // bytes of one record in the file
    STAR_NAME_SIZE = 36,          // name field, NUL included
    STAR_TEXT_COLUMNS = 12,
    STAR_FIGURE_BIT = 0x80,       // in the constellation byte: the star belongs to a figure
    STAR_CONSTELLATION_MASK = 0x7f,
};
// A magnitude at or above this marks a removed star; its true magnitude is 1000 less.
constexpr float STAR_REMOVED_MAGNITUDE = 900.0f;
constexpr float STAR_REMOVED_OFFSET = 1000.0f;

extern const char* const STAR_TEXT_FILE;
extern const char* const STAR_CATALOGUE_FILE;

// One star. In the file: int32 star point, uint8 constellation, char[36] name, uint8
// designation, float32 declination, right ascension, magnitude, char spectral class; 55 bytes,
// little-endian, no padding.
struct TStarRecord
{
    int32_t starPoint = -1;                   // index of its point in the star field, -1 when none
    uint8_t constellation = CONSTELLATION_NONE;   // bits 0-6 the index, bit 7 a figure star
    char name[STAR_NAME_SIZE] = {};
    uint8_t designation = DESIGNATION_NONE;
    float dec_deg = 0.0f;
    float ra_deg = 0.0f;
    float magnitude = 0.0f;                   // visual; +1000 marks a removed star
    char spectral = 0;                        // class letter (upper case), 0 when unknown

    bool IsRemoved() const { return magnitude >= STAR_REMOVED_MAGNITUDE; }
    float TrueMagnitude() const { return IsRemoved() ? magnitude - STAR_REMOVED_OFFSET : magnitude; }
    int ConstellationIndex() const { return constellation & STAR_CONSTELLATION_MASK; }
    bool IsFigureStar() const { return (constellation & STAR_FIGURE_BIT) != 0; }
};

// ---- The program-wide table
int GetStarCount();
// Null outside the table.
TStarRecord* GetStar(int index);
bool IsStarCatalogueLoaded();
// Empties the table; the next LoadStarCatalogue reads the file again.
void FreeStarCatalogue();
// Replaces the table (tests and tools), then builds the figures as a load does.
void SetStarCatalogue(const std::vector<TStarRecord>& stars);

// At start-up: converts the text list in the data folder when one is there. True when it was
// converted (and deleted); false when there is none or the conversion failed (then both files
// stay as they were, with a log line).
bool EnsureStarCatalogue();
// Converts a text list that has appeared, then, unless the table is loaded, reads the record
// file (a missing file gives an empty table) and builds the constellation figures.
void LoadStarCatalogue();

// The whole conversion of one text list into one record file. The record file is replaced
// only when the table parsed and gave at least one star; the text file is then deleted when
// bDeleteText. False (with a log line) when nothing was written.
bool ConvertStarCatalogue(const char* textName, const char* textFolder, const char* binName, const char* binFolder,
                          bool bDeleteText);

// ---- The steps (exposed for the tests and the content generator)
// One record per row of a parsed 12-column table. Rows whose coordinate cell does not hold two
// numbers, or whose magnitude is not finite, are skipped and counted in *pSkipped.
void StarsFromTable(const CTextTable& table, std::vector<TStarRecord>* pStars, int* pSkipped);
// Marks the known non-stellar objects of the exported list removed.
void RemoveNonStellarObjects(std::vector<TStarRecord>* pStars);
// Appends common names to the brightest stars (exact name match, and only while the result
// stays under 35 characters).
void AppendCommonNames(std::vector<TStarRecord>* pStars);
// Merges stars closer than 0.1 degree in both coordinates: the fainter is removed and, when
// the names show two different stars, the brighter takes their combined magnitude.
void RemoveCoincidentStars(std::vector<TStarRecord>* pStars);
// Writes every star that is not removed, through a temporary file renamed over the old one.
bool WriteStarCatalogue(const std::vector<TStarRecord>& stars, const char* name, const char* folder);
// The 55 bytes of one record.
void EncodeStarRecord(const TStarRecord& star, uint8_t* out);

// What the record reader found wrong, for its log line.
struct TStarReadReport
{
    int dropped = 0;         // not finite, or constellation index above 89
    int namesCut = 0;        // a name without its terminator, ended at the field's last byte
    int trailingBytes = 0;   // a remainder shorter than one record, ignored
};
// Decodes a record file's bytes (any length) into stars; the figure bits read as clear.
void DecodeStarCatalogue(const uint8_t* data, size_t size, std::vector<TStarRecord>* pStars,
                         TStarReadReport* pReport);

// The brightest star (removed ones too) of the constellation with the designation; the first
// of equal magnitudes; -1 when none.
int FindStar(int constellation, int designation);
// The star takes the brightness of itself and the other together.
void CombineMagnitudes(TStarRecord* star, const TStarRecord& other);
void ClearStarPointIndices();

// Restores the main window's title after the conversion's progress; installed by the program.
extern void (*g_pfnRestoreWindowTitle)();
