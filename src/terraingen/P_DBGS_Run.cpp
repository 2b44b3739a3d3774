// P_DBGS_Run.cpp - the generation run of page D: a machine of 23 steps, one per frame (the tile
// step in slices of a quarter second, the converter step over as many frames as the converter
// runs, stopped at a limit), that writes everything into OUTPUT\temp, runs the converter there,
// moves the six finished files into OUTPUT, selects the new scenario and asks for the program's
// restart four seconds later.
//
// Nothing in OUTPUT changes before the move but the photo's session and elevation map; a run
// first clears its output names from TEMP, so nothing an earlier run left is taken as this
// run's result. The converter is started with an argument vector in TEMP as its working folder;
// the program's own working folder never changes.
#include "terraingen/P_DBGS.h"

#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_Child.h"
#include "platform/Plat_FS.h"
#include "records/USR_UserAdmin.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
constexpr double TILE_SLICE_S = 0.25;        // tile writing returns to the frame loop this often
constexpr double RESTART_DELAY_S = 4.0;      // the success message shows this long
const char* const TILE_PATTERN = "????.tga";
constexpr double CONVERTER_WAIT_S = 0.1;     // each frame of the converter step waits this long for its end
// Its limit: it stores 20 megapixels of texture in 1.5 s on a busy machine, so these leave a wide
// margin for a slow one while a converter that hangs is still stopped.
constexpr double CONVERTER_BASE_S = 300;     // starting, reading the mesh and writing
constexpr double CONVERTER_PER_MEGAPIXEL_S = 2;
}  // namespace

double DBGSConverterLimit(const CDBGSGenerator& g)
{
    const double pixels = (double)g.m_TilesX * g.m_TilesY * g.m_TextureSize * g.m_TextureSize;
    return CONVERTER_BASE_S + CONVERTER_PER_MEGAPIXEL_S * pixels / 1048576.0;
}

void CProcDBGS::LogStep(const char* text)
{
    LOGMSG(LOGF_INFO, "DBGS", "<%2.0i> %s", m_Gen.m_Step, text);
    m_Gen.m_Status.Assign(text);
}

void CProcDBGS::FailStep(const char* text)
{
    LOGMSG(LOGF_ASSERT, "DBGS", "<%2.0i> %s", m_Gen.m_Step, text);
    const char* failed = DBGSText("IDS_DBGS_GENERATION_FAILED");
    LOGMSG(LOGF_ASSERT, "DBGS", "<%2.0i> %s", m_Gen.m_Step, failed);
    m_Gen.m_Status.Assign(failed);
    m_Gen.m_Step = 0;
}

bool CProcDBGS::PreparePhoto()
{
    FreePhoto();
    if (!LoadPhoto())
        return false;
    // The thumbnail: the photo's longer side fills 256 pixels, centred on the preview colour.
    const int m = std::max(m_PhotoWidth, m_PhotoHeight);
    const int w = std::max(1, m_PhotoWidth * 256 / m), h = std::max(1, m_PhotoHeight * 256 / m);
    CImage reduced, thumb;
    bool ok = m_pPhoto->GetComponents() == 3 && reduced.Create(w, h, 3) && thumb.Create(256, 256, 3);
    if (ok)
    {
        reduced.ResampleFrom(*m_pPhoto);
        TColorRGBA8 background;
        background.SetBytes(60, 20, 20);
        thumb.FillRGB(background);
        thumb.Blit(reduced, w, h, 0, 0, (256 - w) / 2, (256 - h) / 2);
        CStr path;
        PathJoin(&path, g_DirTable[DIR_TEMP], "thumb_temp.tga");
        ok = thumb.Save(path.Get());
    }
    reduced.Free();
    thumb.Free();
    FreePhoto();
    return ok;
}

void CProcDBGS::RunGeneratePage()
{
    CDBGSGenerator& g = m_Gen;
    CreateWorkImages();
    SettingsFromControls();
    if (g.m_pDefaults && g.m_pDefaults->PollClick(nullptr))
        ResetAdvancedToDefaults();
    if (m_Set.cells == 0)
        ResetAdvancedToDefaults();
    if (g.m_pAdvanced)
    {
        bool changed = g.m_pAdvanced->PollChanged() || g.m_pReduction->PollChanged() || g.m_pCells->PollChanged() ||
                       g.m_pTextureSize->PollChanged();
        if (changed)
        {
            SettingsFromControls();
            CalcGenerationParams(m_Set.advanced);
        }
    }
    UpdateGeneratePageButtons();
    if (g.m_pStart && g.m_pStart->PollClick(nullptr))
        PressStart();
    RunGenerationStep();
}

void CProcDBGS::PressStart()
{
    CDBGSGenerator& g = m_Gen;
    if (g.m_Step != 0)
    {
        FileSystem::Delete(TILE_PATTERN, g_DirTable[DIR_TEMP]);
        m_Converter.Stop();
        g.m_Step = 0;
        g.m_TilesDone = 0;
        LOGMSG(LOGF_INFO, "DBGS", "Generation cancelled");
        return;
    }
    if (!g.m_bStartEnabled && !IsStartAllowed())
        return;
    g.m_Step = 1;
}

int CProcDBGS::RunConverter()
{
    CStr path;
    if (!m_ConverterPath.IsEmpty())
        path.Assign(m_ConverterPath.Get());
    else
        PathJoin(&path, g_DirTable[DIR_DBGS], "meshpack");
    const std::string program = PLAT_NativePath(path.Get());
    if (!m_Converter.Running())
    {
        CStr log;
        PathJoin(&log, g_DirTable[DIR_OUTPUT], "log.txt");
        const std::vector<std::string> argv = {program, std::string(m_Gen.m_Name.Get()) + ".osg", "ive", "DXT5"};
        if (!m_Converter.StartDetached(argv, g_DirTable[DIR_TEMP], log.Get(), true))
        {
            LOGMSG(LOGF_ERROR_SYSERR, "DBGS", "Cannot start the converter <%s>", program.c_str());
            return -1;
        }
        m_ConverterLimit = DBGSConverterLimit(m_Gen);
        m_ConverterClock.Restart();
    }
    int code = -1;
    if (!m_Converter.WaitFor(CONVERTER_WAIT_S, &code))
    {
        if (m_ConverterClock.GetElapsed() < m_ConverterLimit)
            return 0;
        m_Converter.Stop();
        LOGMSG(LOGF_ERROR, "DBGS", "The converter <%s> ran for more than %.0f s and was stopped", program.c_str(),
               m_ConverterLimit);
        return -2;
    }
    LOGMSG(LOGF_INFO, "DBGS", "Converter <%s> ended with code %d", program.c_str(), code);
    return code == 0 && FileSystem::Exists(m_Gen.m_Output[CDBGSGenerator::OUT_IVE].Get(), g_DirTable[DIR_TEMP]) ? 1 : -1;
}

void CProcDBGS::RunGenerationStep()
{
    CDBGSGenerator& g = m_Gen;
    const char* temp = g_DirTable[DIR_TEMP];
    const char* output = g_DirTable[DIR_OUTPUT];
    switch (g.m_Step)
    {
    case 0:
        return;
    case 1:
        LogStep("CalcPrevGenerateScenario");
        SaveSession();
        g.m_bSuccess = false;
        break;
    case 2:
        CalcGenerationParams(m_Set.advanced);
        LogReductionMap();
        if (g.m_bOutOfRange)
            return FailStep("PARAMETERS OUT OF RANGE");
        if (g.m_Name.IsEmpty())
        {
            LOGMSG(LOGF_ERROR, "DBGS", "The scenario has no name");
            return FailStep("PARAMETERS OUT OF RANGE");
        }
        // What an earlier run left under this run's names must never pass for its result.
        for (const CStr& out : g.m_Output)
            if (FileSystem::Exists(out.Get(), temp))
                FileSystem::Delete(out.Get(), temp);
        break;
    case 3:
        LogStep("Copy <bin\\DBGS\\Detail.tg_> to <TEMP\\Detail.tga>");
        break;
    case 4:
        if (!FileSystem::Copy("Detail.tg_", g_DirTable[DIR_DBGS], "Detail.tga", temp))
            return FailStep("ERROR COPYING DETAIL TEXTURE");
        break;
    case 5:
        LogStep("Generating Tiles");
        g.m_TilesTotal = g.m_TilesX * g.m_TilesY;
        g.m_NextColumn = g.m_NextRow = 0;
        break;
    case 6:
        FreePhoto();
        if (!LoadPhoto())
            return FailStep("ERROR LOADING IMAGE");
        break;
    case 7:
    {
        CStopwatch slice;
        slice.Restart();
        for (;;)
        {
            if (!WriteTextureTile(g.m_NextColumn, g.m_NextRow))
            {
                FailStep("ERROR CREATING TILES");
                g.m_TilesDone = 0;
                FreePhoto();
                return;
            }
            g.m_TilesDone++;
            if (++g.m_NextColumn >= g.m_TilesX)
            {
                g.m_NextColumn = 0;
                if (++g.m_NextRow >= g.m_TilesY)
                {
                    g.m_Step = 8;
                    FreePhoto();
                    return;
                }
            }
            if (slice.GetElapsed() >= TILE_SLICE_S)
                return;
        }
    }
    case 8:
        LogStep("Generating Mesh");
        g.m_TilesDone = 0;
        break;
    case 9:
        if (!WriteTerrainMesh(g.m_Cells))
            return FailStep("ERROR IN MESH GENERATION");
        break;
    case 10:
        LogStep("Generating 3D Graphics");
        break;
    case 11:
    {
        const int converted = RunConverter();
        if (converted == 0)
            return;   // it runs on: the next frame waits for it again
        if (converted < 0)
        {
            FailStep("ERROR CONVERTING THE MESH");
            if (converted == -2)
                g.m_Status.Assign(DBGSText("IDS_DBGS_CONVERTER_STOPPED"));
            return;
        }
        break;
    }
    case 12:
        LogStep("Generating Scenario Config Files");
        break;
    case 13:
    {
        const bool scn = WriteScenarioFiles();
        const bool nav = WriteWaypointFile();
        if (!scn || !nav)
            return FailStep("ERROR WHILE GENERATING SCN AND NAV CONFIG FILES");
        break;
    }
    case 14:
        LogStep("Generating Scenario Thumbnail");
        break;
    case 15:
        if (!FileSystem::Copy("thumb_temp.tga", temp, g.m_Output[CDBGSGenerator::OUT_SCN_TGA].Get(), temp))
            return FailStep("ERROR COPYING THUMBNAIL");
        break;
    case 16:
        LogStep("Generating Elevation Map");
        break;
    case 17:
    {
        CStr map;
        GetElevationMapName(&map);
        if (!FileSystem::Copy(map.Get(), output, g.m_Output[CDBGSGenerator::OUT_ELV].Get(), temp))
            return FailStep("ERROR COPYING ELEVATION MAP");
        break;
    }
    case 18:
        LogStep("Deleting temporal files");
        break;
    case 19:
        FileSystem::Delete(TILE_PATTERN, temp);
        break;
    case 20:
        LogStep("Moving Files");
        break;
    case 21:
    {
        bool all = true;
        for (int i : {CDBGSGenerator::OUT_IVE, CDBGSGenerator::OUT_SCN_TGA, CDBGSGenerator::OUT_ELV,
                      CDBGSGenerator::OUT_SCN, CDBGSGenerator::OUT_FCL, CDBGSGenerator::OUT_NAV})
            all = all && FileSystem::Exists(g.m_Output[i].Get(), temp);
        bool moved = all;
        if (all)
            for (const CStr& out : g.m_Output)
                moved = FileSystem::Move(out.Get(), temp, out.Get(), output) && moved;
        g.m_bSuccess = moved;
        break;
    }
    case 22:
        if (g.m_bSuccess)
        {
            LogStep(DBGSText("IDS_DBGS_GENERATED_OK"));
            if (g_pConfigPropertySet)
            {
                g_pConfigPropertySet->m_SelectedScenario.Assign(g.m_Name.Get());
                g_pConfigPropertySet->PushMembers();
                if (g_pConfig)
                    g_pConfig->Save();
            }
            if (g_pUserAdmin && g_pUserAdmin->HasUser())
            {
                uint8_t& count = g_pUserAdmin->m_Profile.header.scenariosGenerated;
                if (count < 255)
                    count++;
                g_pUserAdmin->Save();
            }
            else
                LOGMSG(LOGF_INFO, "DBGS", "No pilot profile: the generated scenario is not counted");
            g.m_SuccessTimer.Restart();
        }
        else
            LogStep(DBGSText("IDS_DBGS_GENERATION_FAILED"));
        break;
    case 23:
        if (!g.m_bSuccess)
        {
            g.m_Step = 0;
            return;
        }
        if (g.m_SuccessTimer.GetElapsed() > RESTART_DELAY_S)
        {
            g.m_Step = 0;
            LOGMSG(LOGF_INFO, "DBGS", "Restarting with the scenario <%s>", g.m_Name.Get());
            if (g_DBGSHooks.requestRestart)
                g_DBGSHooks.requestRestart();
        }
        return;
    default:
        g.m_Step = 0;
        return;
    }
    if (g.m_Step != 0)
        g.m_Step++;
}
