// V_ModelList.h - the catalogue of installed models: one entry per model name, read from the
// MODEL_INFO block of its model file, in the order of the names sorted without regard to case.
// The model browser shows it; the pilot records, the lessons and the save-model view ask it
// for a model by its serial number.
//
// A name is read from the folder the model loads from: the model folder before the output
// folder, as the model loader searches. A user file with a stock model's name is left out with
// a log line (it could never be flown under that name). A file without a readable MODEL_INFO
// block is left out with a log line; a thumbnail name that climbs out of the data folders is
// dropped with a log line, so the tile shows no picture.
//
// The list is read on first use and again after Invalidate (a model was saved or deleted).
// Frame thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/Str.h"

class CPropertySet_ModelInfo;

struct TModelListEntry
{
    TModelListEntry();
    ~TModelListEntry();
    TModelListEntry(TModelListEntry&&) noexcept;
    TModelListEntry& operator=(TModelListEntry&&) noexcept;

    std::unique_ptr<CPropertySet_ModelInfo> info;   // the whole MODEL_INFO block
    CStr name;          // the file name without ".MDL", as the fly screen loads it
    CStr description;   // DESCRIPTION_EN in the font's character set
    uint8_t fromOutput = 0;   // 1 read from the output folder, 0 from the model folder
    // Read from the info for the callers that need only these.
    int serial = -1;          // SERIAL_NUMBER (-1 when the file gives none)
    CStr infoName;            // ARTISTIC_NAME
    CStr icon;                // THUMBNAIL_IMG_FILE ("" when refused)
    int category = 0;         // 0 none, 1 helicopter, 2 fixed wing, 4 multirotor
    int featureFlags = 0;     // MODEL_FEATURE_FLAGS
    CStr fileName;            // the model file's name as found in its folder

    // The model's mass as the editor computes it from its parts, worked out from the file on
    // first use (a model build) and kept with the entry; 0 when the file cannot be built.
    float MassKg() const;

private:
    mutable float m_fMassKg = -1.0f;   // -1: not worked out yet
};

class CModelList
{
public:
    // The program's one catalogue.
    static CModelList& Get();

    // Rescans when flagged; true when it scanned.
    bool RefreshIfNeeded();
    // Reads the list again at the next query (after a model file was saved or deleted).
    void Invalidate() { m_bRescan = true; }
    // The scan itself: the model folder, then the output folder.
    void Scan();

    int GetCount() const { return (int)m_Entries.size(); }
    // Counts the scans: an index kept from an older scan is stale.
    int GetGeneration() const { return m_nGeneration; }
    const TModelListEntry& GetEntry(int i) const { return m_Entries[i]; }
    // The entry of a serial: the model folder's entry when a saved copy keeps the stock
    // model's serial, else the first in list order; null when none.
    const TModelListEntry* FindById(int serial);
    // The entry of a model name (without regard to case), or null.
    const TModelListEntry* FindByName(const char* name);
    // Whether the name is a stock model's (in the model folder, without regard to case).
    bool IsStockName(const char* name);

    // Reads one model file into an entry; false (with a log line) when it has no readable
    // MODEL_INFO block.
    static bool ReadEntry(const char* folder, const char* fileName, TModelListEntry& out);

private:
    std::vector<TModelListEntry> m_Entries;
    bool m_bRescan = true;
    int m_nGeneration = 0;
};

// Reads the list again at the next query (after a model was saved, and in tests).
void ModelListInvalidate();
