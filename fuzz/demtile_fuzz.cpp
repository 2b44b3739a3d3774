// demtile_fuzz.cpp - libFuzzer target for the terrain generator's elevation tiles: arbitrary bytes
// as an SRTM height file, loaded through the tile set and asked for heights across and around
// its degree, and the bytes as a tile name. No answer may read outside the file or the grid.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Plat_FS.h"
#include "terraingen/DBGS_DemTile.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    float south = 0, west = 0;
    ParseHgtTileName(name.c_str(), &south, &west);

    const std::string& folder = FuzzWorkFolder("korvane_demtile_fuzz_");
    if (!PLAT_SaveFileSafely((folder + "/N45E006.hgt").c_str(), data, size))
        return 0;
    CDEMTileSet tiles;
    tiles.LoadFolder(folder.c_str());
    // Corners, edges, the middle and points just outside, so every neighbourhood clip is taken.
    for (float lat : {44.99f, 45.0f, 45.0001f, 45.5f, 45.9999f, 46.0f})
        for (float lon : {5.99f, 6.0f, 6.0001f, 6.5f, 6.9999f, 7.0f})
            if (!std::isfinite(tiles.GetHeight(lat, lon)))
                std::abort();
    return 0;
}
