// DBGS_DemTile.h - elevation tiles for the terrain generator: SRTM height files (".hgt", a square
// grid of big-endian signed 16-bit metres, rows north to south, no header) of one degree each,
// named after their south-west corner (N45E006.hgt), and a set of them loaded from one folder
// that answers the ground height at a latitude and longitude.
//
// A query takes the median of the valid samples of the 3 x 3 neighbourhood around the point, so
// a single spike or void never shows. Voids (-32768) and negative samples are left out. A damaged
// file (empty, odd size, cut short) answers nothing past its end and is logged once.
//
// Ownership: the set owns its tiles; each tile owns its open file until the set is cleared.
#pragma once

#include <vector>

#include "core/RunningStats.h"

class CStr;
class CFile;

// The name of the 1-degree tile holding the point: 'N' for latitude >= 0 (else 'S'), the
// south-west corner's |floor(latitude)| in two digits, 'E' for longitude >= 0 (else 'W'),
// |floor(longitude)| in three digits, ".hgt". The point (0, 0) lies in N00E000.
void MakeHgtTileName(CStr* pOut, float latitude, float longitude);
// The south-west corner from a tile name: the sign letter and two digits, then the sign letter
// and three digits. Any other leading letter gives 0 for that axis.
void ParseHgtTileName(const char* name, float* pLatitude, float* pLongitude);

class CDEMTile
{
public:
    virtual ~CDEMTile() = default;
    virtual bool Open(const char* path, const char* folder) = 0;
    // 0 when answered (height in *pOut), 1 when the tile has no answer (*pOut 0).
    virtual int GetHeight(float* pOut, float latitude, float longitude) = 0;
};

class CDEMTileHGT : public CDEMTile
{
public:
    enum { VOID_SAMPLE = -32768, NEIGHBOURHOOD = 20 };

    CDEMTileHGT();
    ~CDEMTileHGT() override;
    bool Open(const char* path, const char* folder) override;
    int GetHeight(float* pOut, float latitude, float longitude) override { return GetHeightAt(pOut, latitude, longitude); }
    int GetHeightAt(float* pOut, float latitude, float longitude);
    // One sample; 1 outside the grid, past the end of a short file or without a file. A void
    // reads as VOID_SAMPLE (the height query leaves it out).
    int GetSample(float* pOut, int column, int row);
    void Close();

    int GetRows() const { return m_Rows; }
    int GetColumns() const { return m_Columns; }
    float GetSouth() const { return m_South; }
    float GetWest() const { return m_West; }

private:
    float m_South = 0, m_West = 0;           // south-west corner, whole degrees
    float m_LatExtent = 1, m_LonExtent = 1;  // degrees
    CFile* m_pFile = nullptr;                // owned while open
    int m_Rows = 0, m_Columns = 0;
    int64_t m_FileSize = 0;
    bool m_bShortReported = false;           // a read past the end was logged
    CRunningStats m_Stats;
};

class CDEMTileSet
{
public:
    CDEMTileSet() = default;
    ~CDEMTileSet() { Clear(); }
    CDEMTileSet(const CDEMTileSet&) = delete;
    CDEMTileSet& operator=(const CDEMTileSet&) = delete;

    // Every "*.hgt" of the folder, in name order (so the first of two overlapping files is
    // the same on every machine). A file that does not open stays and never answers.
    void LoadFolder(const char* folder);
    // The first tile's answer in set order; 0 when none answers.
    float GetHeight(float latitude, float longitude);
    void Clear();
    int GetCount() const { return (int)m_Tiles.size(); }

private:
    std::vector<CDEMTileHGT*> m_Tiles;   // owned
};
