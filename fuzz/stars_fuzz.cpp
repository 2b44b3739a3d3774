// stars_fuzz.cpp - libFuzzer target for the star catalogue: arbitrary bytes are parsed as the
// 12-column text star list and converted as the program converts it, and read as a record file
// whose stars then build the constellation figures. Neither may read outside the bytes or the
// table, and every record the reader keeps must survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/TextTable.h"
#include "scenario/Night_StarCatalogue.h"

namespace
{
// Encoded and decoded again, a star must come back field for field (the figure bit excepted).
void CheckRoundTrip(const std::vector<TStarRecord>& stars)
{
    std::vector<uint8_t> bytes(stars.size() * STAR_RECORD_SIZE);
    for (size_t i = 0; i < stars.size(); i++)
        EncodeStarRecord(stars[i], bytes.data() + i * STAR_RECORD_SIZE);
    std::vector<TStarRecord> again;
    TStarReadReport report;
    DecodeStarCatalogue(bytes.data(), bytes.size(), &again, &report);
    if (again.size() != stars.size() || report.namesCut || report.trailingBytes)
        std::abort();
    for (size_t i = 0; i < stars.size(); i++)
    {
        const TStarRecord &a = stars[i], &b = again[i];
        if (std::strcmp(a.name, b.name) != 0 || a.ConstellationIndex() != b.ConstellationIndex() ||
            a.designation != b.designation || std::memcmp(&a.dec_deg, &b.dec_deg, sizeof(float)) != 0 ||
            std::memcmp(&a.ra_deg, &b.ra_deg, sizeof(float)) != 0 ||
            std::memcmp(&a.magnitude, &b.magnitude, sizeof(float)) != 0 || a.spectral != b.spectral)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text list, as the conversion reads it.
    {
        CTextTable table;
        std::vector<char> text(data, data + size);   // an exact copy, so that a read past it is caught
        if (table.Parse(text.data(), (int)text.size(), STAR_TEXT_COLUMNS, '\t') == CTextTable::OK)
        {
            std::vector<TStarRecord> stars;
            int skipped = 0;
            StarsFromTable(table, &stars, &skipped);
            if (skipped < 0 || (int)stars.size() + skipped > table.GetRowCount())
                std::abort();
            RemoveNonStellarObjects(&stars);
            RemoveCoincidentStars(&stars);
            AppendCommonNames(&stars);
            for (const TStarRecord& s : stars)
                if (!std::memchr(s.name, 0, STAR_NAME_SIZE))
                    std::abort();
            CheckRoundTrip(stars);
        }
    }
    // The record file, as the program loads it.
    {
        std::vector<uint8_t> bytes(data, data + size);
        std::vector<TStarRecord> stars;
        TStarReadReport report;
        DecodeStarCatalogue(bytes.data(), bytes.size(), &stars, &report);
        if (stars.size() + (size_t)report.dropped != size / STAR_RECORD_SIZE)
            std::abort();
        for (const TStarRecord& s : stars)
            if (!std::memchr(s.name, 0, STAR_NAME_SIZE) || s.ConstellationIndex() > CONSTELLATION_NONE)
                std::abort();
        CheckRoundTrip(stars);
        SetStarCatalogue(stars);   // the figures look their stars up by name and designation
        FreeStarCatalogue();
    }
    return 0;
}
