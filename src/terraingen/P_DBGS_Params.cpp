// P_DBGS_Params.cpp - the generation parameters of page D: texture size, tiles, mesh cells,
// extents, heights, start and camera positions, the fly-in path, the per-tile texture reduction
// and the three size checks that may forbid a run.
#include "terraingen/P_DBGS.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ConfigSet.h"
#include "core/MathUtil.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
// Size check limits: (value, warning above, error above).
constexpr int TEXTURES_WARNING = 100, TEXTURES_ERROR = 400;
constexpr int MESH_WARNING = 1600, MESH_ERROR = 8100;
constexpr int MB_WARNING = 80, MB_ERROR = 200;

// Both limits are inclusive, so a value equal to one stays in the lower class: 400 textures still
// give a warning and 401 give the error.
int CheckKind(int value, int warning, int error)
{
    return value > error ? DBGS_CHECK_ERROR : (value > warning ? DBGS_CHECK_WARNING : DBGS_CHECK_CLEAR);
}
}  // namespace

// The steps build on one another: texture size gives the tile counts, those give the cells,
// extents and size estimate, and the reduction map comes last. With advanced set, texture size,
// cells and reduction come from the settings; otherwise they are derived from the photo.
void CProcDBGS::CalcGenerationParams(bool advanced)
{
    CDBGSGenerator& g = m_Gen;
    const TDBGSSettings& s = m_Set;
    g.m_bOutOfRange = false;
    g.m_Name.Assign(s.name.Get());
    static const char* const formats[CDBGSGenerator::OUTPUTS] = {"%s_ELV.tga", "%s_SCN.tga", "%s.ive",
                                                                 "%s_FCL.txt", "%s_SCN.txt", "%s_NAV.txt"};
    for (int i = 0; i < CDBGSGenerator::OUTPUTS; i++)
        g.m_Output[i].Format(formats[i], g.m_Name.Get());

    const int W = m_PhotoWidth, H = m_PhotoHeight;
    int T;
    if (advanced)
        T = std::atoi(s.textureSize.Get());
    else
    {
        // A photo of 6000 x 4000 gives 4898 / 12 = 408, which picks a texture of 512.
        const int sz = (int)std::sqrt((double)W * H) / 12;
        T = sz > 512 ? 1024 : sz > 256 ? 512 : sz > 128 ? 256 : sz > 64 ? 128 : 64;
    }
    // A tile must fit inside the photo both ways, or one of the tile counts would be zero. The
    // loop stops at 1, even for a photo of size zero.
    while (T > 1 && (T > W || T > H))
        T /= 2;
    // Text that atoi cannot read gives 0, which would divide by zero in the tile counts below.
    if (T < 1)
        T = 1;
    g.m_TextureSize = T;
    // Integer division leaves out the strip that fills no whole tile: 6000 x 4000 with 512 gives
    // 11 x 7 tiles, covering 5632 x 3584 pixels.
    g.m_TilesX = W / T;
    g.m_TilesY = H / T;
    const int uw = g.m_TilesX * T, uh = g.m_TilesY * T;

    if (advanced)
        g.m_Cells = s.cells;
    else
    {
        // Aims at about 40 cells along the longer side: 11 tiles get 40 / 11 = 3 cells each way.
        // Above 40 tiles the quotient is 0 and is raised to 1 below.
        const int across = std::max(uw, uh) / T;
        g.m_Cells = across > 0 ? 40 / across : 1;
    }
    if (g.m_Cells < 1)
        g.m_Cells = 1;

    const float Wm = m_Coord.m_ImageWidthM;
    const float aspect = H > 0 ? (float)W / (float)H : 1.0f;
    // Wm spans the longer side of the photo, so an upright photo is narrower than Wm. At 3000 x
    // 4000 pixels and 8000 m the extent is 6000 m, or 2 m per pixel.
    g.m_ImageExtent = aspect < 1 ? Wm * aspect : Wm;
    const float m = W > 0 ? g.m_ImageExtent / (float)W : 0;
    g.m_TiledWidth = (float)uw * m;
    g.m_TiledHeight = (float)uh * m;
    // The tiled width plus a tenth of one tile. For an upright photo the division by the aspect
    // below turns it into the size along the height.
    g.m_ElevSize = g.m_TilesX > 0 ? g.m_TiledWidth * (1.0f + 0.1f / (float)g.m_TilesX) : g.m_TiledWidth;
    if (aspect < 1)
        g.m_ElevSize /= aspect;
    g.m_WrapDistance = 2 * std::max(g.m_TiledWidth, g.m_TiledHeight);

    // The ground stands at minimum height + height scale x grid value: the elevation picture is
    // encoded from 0 to the grid maximum, so the range starts at the minimum height.
    const float heightScale = (float)DBGSNumber(s.heightScale);
    const float minHeight = (float)DBGSNumber(s.minHeight);
    g.m_ElevMin = minHeight;
    g.m_ElevMax = minHeight + heightScale * m_Elev.m_Max;
    g.m_SunAzimuth = (float)DBGSNumber(s.sunAzimuth);

    char text[32];
    FormatLatitude(text, m_Coord.m_Coords[0].value, ' ', ' ', ' ', true);
    g.m_OriginLat.Assign(text);
    FormatLongitude(text, m_Coord.m_Coords[1].value, ' ', ' ', ' ', true);
    g.m_OriginLon.Assign(text);

    // Centres the tiled area, so the left-over strip is split between opposite edges: (6000 -
    // 5632) / 2 = 184 pixels.
    g.m_OffsetX = (W - uw) / 2;
    g.m_OffsetY = (H - uh) / 2;

    // Three bytes per pixel in whole megabytes, then halved. The product is taken in 64 bits
    // because it can exceed an int. 77 tiles of 512 give 57, then 28.
    g.m_SizeEstimate = (int)((double)(((int64_t)g.m_TilesX * g.m_TilesY * T * T * 3) / 1048576) * 0.5);
    const int S = g.m_SizeEstimate;
    // The setting is a percentage, the target a fraction. The derived target aims at 30 MB: an
    // estimate of 60 gives 0.5, and one of 30 or less keeps full size.
    if (advanced)
        g.m_ReductionTarget = s.reduction / 100.0f;
    else
        g.m_ReductionTarget = S > 0 ? std::min(1.0f, 30.0f / (float)S) : 1.0f;
    g.m_ReducedSize = (int)(g.m_ReductionTarget * (float)S);

    for (int k = 0; k < 3; k++)
    {
        // Marker 0 holds the view offset of the preview, so the three starts are markers 1 to 3.
        const TDBGSMarker& p = m_Coord.m_Markers[1 + k];
        const float heading = (float)DBGSNumber(s.heading[k]);
        g.m_ModelPos[k][0] = p.x * Wm;
        // Marker y grows downwards while model y grows upwards, hence the sign change.
        g.m_ModelPos[k][1] = -p.y * Wm + 0.0f;   // + 0: a marker on the centre line prints 0, not -0
        g.m_ModelPos[k][2] = heading;
        const float h = heading * DEG_TO_RAD;
        // The camera stands 12 units behind the model along its heading: heading 0 puts it at y -
        // 12, heading 90 at x - 12.
        g.m_CameraPos[k][0] = g.m_ModelPos[k][0] - 12 * std::sin(h);
        g.m_CameraPos[k][1] = g.m_ModelPos[k][1] - 12 * std::cos(h);
        g.m_CameraPos[k][2] = heading;
    }

    const TDBGSMarker& p1 = m_Coord.m_Markers[1];
    // Turns the marker range -0.5 to 0.5 into grid indices. The row is flipped, so the top edge of
    // the photo (y = -0.5) reads row 255; the clamp keeps both indices inside the grid.
    const int col = std::clamp((int)((p1.x + 0.5f) * 255), 0, DBGS_GRID - 1);
    const int row = std::clamp((int)((0.5f - p1.y) * 255), 0, DBGS_GRID - 1);
    const float h0 = m_Elev.m_Grid.h[row][col] * heightScale + minHeight;

    for (auto& wp : g.m_Path)
        for (float& v : wp)
            v = 0;
    // The path heights are measured from the ground under the first start, h0, and the circuit
    // radius grows with the terrain size.
    const float d = g.m_ElevSize * 5500.0f / 9096.0f, z = h0 + 1215;
    // Four points circle the centre from the south by west, north and east, the fourth value
    // advancing by 90 between them. The last two stand above the first start and drop from 6000 to
    // 100 over its ground.
    const float path[6][6] = {{0, -d, z, -5, -20, 0},
                              {-d, 0, z, 85, -20, 0},
                              {0, d, z, 175, -20, 0},
                              {d, 0, z, 265, -20, 0},
                              {g.m_ModelPos[0][0], g.m_ModelPos[0][1], h0 + 6000, 300, -90, 0},
                              {g.m_ModelPos[0][0], g.m_ModelPos[0][1], h0 + 100, 240, -90, 0}};
    for (int w = 0; w < 6; w++)
        for (int i = 0; i < 6; i++)
            g.m_Path[w][i] = path[w][i];

    // Needs the tile counts and the target set above, and sets the achieved fraction that the next
    // line multiplies.
    CalcReductionMap();
    g.m_EstimatedMB = (int)(g.m_ReductionAchieved * (float)S);
}

// Gives tiles a reduction factor of 1, 2, 4 or 8 by distance from the nearest start marker, then
// tightens the rings until the mean fraction meets the target.
void CProcDBGS::CalcReductionMap()
{
    CDBGSGenerator& g = m_Gen;
    const int tx = g.m_TilesX, ty = g.m_TilesY;
    // Refused before the map is written, since its indices would run past the array. The flag
    // blocks the start and also fails step 2 of a run.
    if (tx >= CDBGSGenerator::MAX_TILES || ty >= CDBGSGenerator::MAX_TILES)
    {
        g.m_bOutOfRange = true;
        return;
    }
    // 11 x 7 tiles give about 6.5. At k = 10 the innermost ring then reaches about 8.1, beyond any
    // tile, so the first pass leaves all tiles at full size.
    const float half = std::sqrt((float)(tx * tx + ty * ty)) / 2;
    float k = 10;
    for (;;)
    {
        for (int i = 0; i < ty; i++)
            for (int j = 0; j < tx; j++)
            {
                const float u = (j + 0.5f) / (float)tx - 0.5f, v = (i + 0.5f) / (float)ty - 0.5f;
                float dmin = 1e30f;
                for (int m = 1; m <= 3; m++)
                {
                    const float dx = u - m_Coord.m_Markers[m].x, dy = v - m_Coord.m_Markers[m].y;
                    dmin = std::min(dmin, std::sqrt(dx * dx + dy * dy));
                }
                g.m_ReductionMap[i][j] = dmin < k * half / 8 ? 1 : dmin < k * half / 4 ? 2 : dmin < k * half / 2 ? 4 : 8;
            }
        g.m_ReductionAchieved = GetMeanTextureFraction();
        if (g.m_ReductionTarget >= g.m_ReductionAchieved)
            break;
        // The rings shrink in small steps, so the search ends near the largest full-detail area
        // that fits. It also ends at the floor of k: a target below 1/8 cannot be met, as 8 is the
        // strongest reduction.
        k -= 0.01f;
        if (k <= 0.01f)
            break;
    }
    g.m_ReductionAchieved = GetMeanTextureFraction();
}

// The mean of 1 / factor over the tiles: factors 1, 2, 4 and 8 on four tiles give 1.875 / 4, about
// 0.47.
float CProcDBGS::GetMeanTextureFraction() const
{
    const CDBGSGenerator& g = m_Gen;
    if (g.m_TilesX == 0 || g.m_TilesY == 0)
        return 0;
    float sum = 0;
    // The MAX_TILES bounds keep the reads inside the map even when the tile counts are out of
    // range.
    for (int i = 0; i < g.m_TilesY && i < CDBGSGenerator::MAX_TILES; i++)
        for (int j = 0; j < g.m_TilesX && j < CDBGSGenerator::MAX_TILES; j++)
            sum += 1.0f / (float)std::max(1, g.m_ReductionMap[i][j]);
    return sum / (float)(g.m_TilesX * g.m_TilesY);
}

// Derives the three advanced values from the photo, stores them in the settings and then shows
// them in the controls. The generate page also calls it when the cell setting is 0.
void CProcDBGS::ResetAdvancedToDefaults()
{
    CalcGenerationParams(false);
    m_Set.reduction = m_Gen.m_ReductionTarget * 100;
    m_Set.cells = m_Gen.m_Cells;
    m_Set.textureSize.Format("%d", m_Gen.m_TextureSize);
    // The settings are filled even without controls; this one pointer stands for all three.
    if (m_Gen.m_pReduction)
    {
        m_Gen.m_pReduction->SetValue(m_Set.reduction);
        m_Gen.m_pCells->SetValue(m_Set.cells, true);
        m_Gen.m_pCells->SetStoredFloat((float)m_Set.cells);
        m_Gen.m_pTextureSize->SelectText(m_Set.textureSize.Get(), "256");
    }
}

// Reads results of CalcGenerationParams, so that must have run after the last change of a setting.
// The order is texture count, mesh cells, megabytes.
void CProcDBGS::EvaluateSizeChecks(int kinds[3]) const
{
    const CDBGSGenerator& g = m_Gen;
    const int tiles = g.m_TilesX * g.m_TilesY;
    // A 1024 texture has no smaller size to fall back on: its count is never held against it.
    kinds[0] = g.m_TextureSize == 1024 ? DBGS_CHECK_CLEAR : CheckKind(tiles, TEXTURES_WARNING, TEXTURES_ERROR);
    // Cells count per tile side, hence the square: 5 cells on 77 tiles make 1925, a warning.
    kinds[1] = CheckKind(g.m_Cells * g.m_Cells * tiles, MESH_WARNING, MESH_ERROR);
    kinds[2] = CheckKind(g.m_EstimatedMB, MB_WARNING, MB_ERROR);
}

// Warnings do not stop a run, errors do. Expert mode overrides the checks here, but step 2 still
// fails on parameters out of range.
bool CProcDBGS::IsStartAllowed() const
{
    int kinds[3];
    EvaluateSizeChecks(kinds);
    const bool allClear = kinds[0] != DBGS_CHECK_ERROR && kinds[1] != DBGS_CHECK_ERROR && kinds[2] != DBGS_CHECK_ERROR;
    const bool expert = g_pConfigPropertySet && g_pConfigPropertySet->m_bExpertDbgs;
    return (allClear && !m_Gen.m_bOutOfRange) || expert;
}

void CProcDBGS::UpdateGeneratePageButtons()
{
    CDBGSGenerator& g = m_Gen;
    // The start button doubles as the cancel button, so it has to stay enabled during a run
    // whatever the checks say.
    const bool running = g.m_Step != 0;
    // The checks of the parameters in use decide every frame, whether the advanced panel shows
    // them or not.
    g.m_bStartEnabled = running || IsStartAllowed();
    // The flag above is set even without controls, because PressStart reads it.
    if (!g.m_pStart)
        return;
    g.m_pStart->SetTextMode(DBGSText(running ? "IDS_DBGS_CANCEL_S" : "IDS_DBGS_START_S"));
    g.m_pStart->SetEnabled(g.m_bStartEnabled);
    // During a run the settings are hidden and the page cannot be left, so cancelling goes through
    // the start button.
    g.m_pAdvanced->SetHidden(running);
    if (m_pCancel)
        m_pCancel->SetEnabled(!running);
    if (m_pBack)
        m_pBack->SetEnabled(!running);
    const bool hideAdvanced = running || !g.m_pAdvanced->IsChecked();
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{g.m_pTextureSize, g.m_pCells, g.m_pReduction, g.m_pDefaults})
        item->SetHidden(hideAdvanced);
    g.m_pAdvanced->SetPosition(g.m_pAdvanced->IsChecked() ? 50 : 340, g.m_pAdvanced->IsChecked() ? 210 : 340);
}
