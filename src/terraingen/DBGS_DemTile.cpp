// DBGS_DemTile.cpp - SRTM height tiles and the set that answers heights from them.
#include "terraingen/DBGS_DemTile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"

// Maps coordinates to tile names and back, and answers ground heights straight from the tile
// files. LoadFolder opens the tiles; a tile takes its position from its file name and its grid
// size from the file length. GetHeight on the set asks the tiles in order until one answers, and
// that tile reads the samples around the point from its open file at each query. Names use the
// floor, not truncation, so latitude -0.5 belongs to S01.
void MakeHgtTileName(CStr* pOut, float latitude, float longitude)
{
    const int lat = (int)std::floor(latitude);
    const int lon = (int)std::floor(longitude);
    pOut->Format("%c%02d%c%03d.hgt", latitude >= 0 ? 'N' : 'S', std::abs(lat), longitude >= 0 ? 'E' : 'W',
                 std::abs(lon));
}

namespace
{
// The letter at text[0] as a sign, followed by `digits` digits; 0 without a sign letter.
float ParseSignedDegrees(const char* text, char plus, char minus, int digits)
{
    const char c = text[0];
    int sign = 0;
    if (c == plus || c == plus + ('a' - 'A'))
        sign = 1;
    else if (c == minus || c == minus + ('a' - 'A'))
        sign = -1;
    if (sign == 0)
        return 0;
    int value = 0;
    // Stops at the first character that is no digit, so a damaged number keeps the digits before
    // it.
    for (int i = 1; i <= digits && text[i] >= '0' && text[i] <= '9'; i++)
        value = value * 10 + (text[i] - '0');
    return (float)(sign * value);
}
}  // namespace

void ParseHgtTileName(const char* name, float* pLatitude, float* pLongitude)
{
    *pLatitude = 0;
    *pLongitude = 0;
    // Seven characters cover both letters and their 2 + 3 digits, so the parsing below stays
    // inside the string.
    if (!name || std::strlen(name) < 7)
        return;
    *pLatitude = ParseSignedDegrees(name, 'N', 'S', 2);
    *pLongitude = ParseSignedDegrees(name + 3, 'E', 'W', 3);
}

CDEMTileHGT::CDEMTileHGT() { m_Stats.SetSize(NEIGHBOURHOOD); }

CDEMTileHGT::~CDEMTileHGT() { Close(); }

void CDEMTileHGT::Close()
{
    FileSystem::Close(&m_pFile);
    m_Rows = m_Columns = 0;
}

bool CDEMTileHGT::Open(const char* path, const char* folder)
{
    // Lets a tile be opened again: the previous file is closed and its grid size cleared first.
    Close();
    CStr name, dir;
    SplitPath(path, &name, &dir);
    ParseHgtTileName(name.Get(), &m_South, &m_West);
    m_LatExtent = m_LonExtent = 1.0f;
    m_bShortReported = false;
    m_pFile = FileSystem::Open(path, folder && *folder ? folder : nullptr, FILE_MODE_READ);
    if (!m_pFile)
        return false;
    m_FileSize = m_pFile->GetSize();
    // Two bytes per sample on a square grid: 2884802 bytes give 1201 x 1201. Any other length is
    // rounded down to the largest square that fits, and the file is still used after the warning.
    m_Rows = m_Columns = (int)std::sqrt((double)m_FileSize * 0.5);
    const int64_t expected = (int64_t)m_Rows * m_Columns * 2;
    if (m_Rows < 2 || expected != m_FileSize)
        LOGMSG(LOGF_WARN, "DBGS", "Elevation file <%s> is damaged: %lld bytes is no square grid of 16-bit samples",
               path, (long long)m_FileSize);
    if (m_Rows < 2)
        m_Rows = m_Columns = 0;   // one sample spans no degree: nothing to answer with
    return true;
}

int CDEMTileHGT::GetSample(float* pOut, int column, int row)
{
    *pOut = 0;
    if (!m_pFile || column < 0 || column >= m_Columns || row < 0 || row >= m_Rows)
        return 1;
    // Rows lie one after another: in a grid 1201 wide, row 1, column 2 starts at byte 2 * (1201 +
    // 2) = 2406.
    const int64_t offset = 2 * ((int64_t)row * m_Columns + column);
    unsigned char bytes[2];
    if (offset + 2 > m_FileSize || m_pFile->Seek(offset, FILE_SEEK_START) != 0 || m_pFile->Read(bytes, 2) != 2)
    {
        // Reported once per Open, since each query reads up to nine samples and would flood the
        // log.
        if (!m_bShortReported)
            LOGMSG(LOGF_WARN, "DBGS", "Elevation file of %02.0f %03.0f ends before sample %d, %d: no height there",
                   m_South, m_West, column, row);
        m_bShortReported = true;
        return 1;
    }
    *pOut = (float)(int16_t)((bytes[0] << 8) | bytes[1]);
    return 0;
}

int CDEMTileHGT::GetHeightAt(float* pOut, float latitude, float longitude)
{
    *pOut = 0;
    if (m_Rows < 2)
        return 1;
    // The grid has one interval fewer than samples. With 1201 columns, half a degree east of the
    // corner is column 600; row 0 is the northern edge, so 0.75 degrees north of the corner is row
    // 300. Points well outside give indices that GetSample refuses, which lets the set go on to
    // the next tile.
    const int column = (int)((longitude - m_West) / m_LonExtent * (float)(m_Columns - 1));
    const int row = (int)((1.0f - (latitude - m_South) / m_LatExtent) * (float)(m_Rows - 1));
    m_Stats.Clear();
    int pushed = 0;
    for (int r = row - 1; r <= row + 1; r++)
        for (int c = column - 1; c <= column + 1; c++)
        {
            float v;
            // Voids are holes in the survey, not pits: they take no part in the median.
            if (GetSample(&v, c, r) == 0 && v >= 0)
            {
                m_Stats.Push(v);
                pushed++;
            }
        }
    // Reached when the whole neighbourhood is void, negative, unreadable or off the grid.
    if (pushed == 0)
        return 1;
    *pOut = m_Stats.GetMedian();
    return 0;
}

void CDEMTileSet::LoadFolder(const char* folder)
{
    Clear();
    std::vector<std::string> paths;
    CFindFile find;
    for (const TFindEntry* e = find.FindFirst("*.hgt", CFindFile::KIND_FILES, folder); e; e = find.FindNext())
        paths.push_back(e->path);
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
    {
        CDEMTileHGT* tile = new CDEMTileHGT();
        tile->Open(path.c_str(), "");
        m_Tiles.push_back(tile);
    }
}

float CDEMTileSet::GetHeight(float latitude, float longitude)
{
    for (CDEMTileHGT* tile : m_Tiles)
    {
        float h;
        if (tile->GetHeight(&h, latitude, longitude) == 0)
            return h;
    }
    // Ground at exactly 0 returns the same value, so a caller cannot tell it from a point without
    // a tile.
    return 0;
}

void CDEMTileSet::Clear()
{
    for (CDEMTileHGT* tile : m_Tiles)
        delete tile;
    m_Tiles.clear();
}
