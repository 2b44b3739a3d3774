// P_DBGS_Files.cpp - the generator's files: the session file and the elevation map of a photo
// (OUTPUT), and what a run writes into TEMP: texture tiles, the scenario, feature-class and
// navigation files. Every file is built whole in memory and written through a temporary name,
// and a failed write or close is reported to the caller.
//
// A session file is input like anything typed: its values are checked as the boxes check what
// is typed (characters, lengths, ranges, the texture size list), and every correction is logged.
#include "terraingen/P_DBGS.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "graphics/GR_Image.h"
#include "records/USR_UserAdmin.h"

namespace
{
// One line from a template padded with blanks to `width` characters before it is filled in
// (the files' fixed layout), ended by CR LF. Width 0: no padding.
void Line(std::string& out, int width, const char* format, ...) KORVANE_PRINTF(3, 4);
// The padding goes into the template, not the finished line, so the result varies in length. "
// .NAME_IDS %s" has 14 characters and gets 19 blanks; with the name "Field1" the line comes out at
// 33 - 2 + 6 = 37 characters before the line end.
void Line(std::string& out, int width, const char* format, ...)
{
    std::string padded = format;
    if ((int)padded.size() < width)
        padded.append(width - padded.size(), ' ');
    // Longer results are cut at 511 characters, but the CR LF is appended afterwards, so even a
    // cut line is properly ended.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, padded.c_str(), args);
    va_end(args);
    out += buffer;
    out += "\r\n";
}

}  // namespace

// Returns true only if every byte was accepted and the close succeeded. A file that cannot be
// opened returns false without a log line here; the scenario, waypoint and mesh writers log their
// own failures.
bool DBGSWriteFile(const char* name, const char* folder, const std::string& text)
{
    CFile* file = FileSystem::Open(name, folder, FILE_MODE_WRITE);
    if (!file)
        return false;
    const bool written = file->Write(text.data(), (int)text.size()) == (int)text.size();
    // CloseChecked is the only step whose close result is looked at, so it has to come before
    // FileSystem::Close, which takes the file away. It runs after a short write too. A file that
    // is not a CFileDisk has no such result and counts as closed.
    CFileDisk* disk = dynamic_cast<CFileDisk*>(file);
    const bool closed = disk ? disk->CloseChecked() : true;
    FileSystem::Close(&file);
    if (!written || !closed)
        LOGMSG(LOGF_ERROR, "DBGS", "Writing <%s> failed: the file is not complete", name);
    return written && closed;
}

namespace
{

const char* const NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-abcdefghijklmnopqrstuvwxyz";
const char* const LAT_CHARS = " 0123456789.,NS";
const char* const LON_CHARS = " 0123456789.,EW";

// An empty name passes, since both lengths are then 0. "Field 1" fails because of its blank, and
// so does anything over 10 characters.
bool IsScenarioName(const char* name)
{
    const size_t n = std::strlen(name);
    return n <= 10 && std::strspn(name, NAME_CHARS) == n;
}

// The session's checks; `file` names the session in the log lines.
class CSessionChecks
{
public:
    explicit CSessionChecks(const char* file) : m_File(file) {}

    // The three texts are only read here. Callers log before they overwrite the value, because
    // `was` may point into the very text that is about to be replaced.
    void Log(const char* key, const char* was, const char* now)
    {
        LOGMSG(LOGF_WARN, "DBGS", "Session <%s>: %s <%s> is not a value the screen accepts: <%s> used", m_File, key,
               was, now);
    }
    // A coordinate text: the box's characters (letters in upper case), at most 13.
    void Coordinate(const char* key, CStr& text, bool latitude)
    {
        // Unwanted characters are dropped one by one instead of refusing the whole text, and the
        // limit of 13 counts the kept ones. The latitude "n40.5x" becomes "N40.5". The loop stops
        // before the terminating zero, which strchr would otherwise find in either list.
        std::string kept;
        for (const char* p = text.Get(); *p && kept.size() < 13; p++)
        {
            const char c = (*p >= 'a' && *p <= 'z') ? (char)(*p - 'a' + 'A') : *p;
            if (std::strchr(latitude ? LAT_CHARS : LON_CHARS, c))
                kept += c;
        }
        // A mere change of case also counts as a correction: it is logged and stored.
        if (kept != text.Get())
        {
            Log(key, text.Get(), kept.c_str());
            text.Assign(kept.c_str());
        }
    }
    // A number box's text: a number (or nothing) within the box's range, else the default.
    void Number(const char* key, CStr& text, double lo, double hi, const char* def)
    {
        const char* s = text.Get();
        char* end = nullptr;
        // An empty text is taken as 0 and then has to pass the range like any number. It therefore
        // stays empty where the range includes 0, but with a range of 0.1 to 10 it is replaced by
        // the default.
        const double v = *s ? std::strtod(s, &end) : 0;
        // The conversion must reach the end of the text: "90x" is refused, and so is a text of
        // blanks only, where strtod converts nothing and leaves `end` at the start.
        const bool whole = !*s || (end && *end == 0);
        // isfinite is needed because strtod also reads words such as "inf" and "nan".
        if (whole && std::isfinite(v) && v >= lo && v <= hi && std::strlen(s) <= 20)
            return;
        Log(key, s, def);
        text.Assign(def);
    }
    // A number within its range (finite), else the default.
    template <class T> void Range(const char* key, T& v, T lo, T hi, T def)
    {
        if (std::isfinite((double)v) && v >= lo && v <= hi)
            return;
        // Both numbers are turned into text before `v` is overwritten, so the log shows the
        // refused value. Callers name T explicitly, as a plain 0 next to float limits would not
        // let the compiler deduce one type.
        const std::string was = std::to_string(v), now = std::to_string(def);
        Log(key, was.c_str(), now.c_str());
        v = def;
    }

private:
    // Not copied: the text given to the constructor must outlive this object. In LoadSession it
    // belongs to the local `file`, declared before the checks.
    const char* m_File;
};
}  // namespace

// ---------------------------------------------------------------- session

void CProcDBGS::GetSessionFileName(CStr* pOut) const
{
    // The name depends on nothing but m_PhotoPath, as does that of the elevation map. Saving and
    // loading therefore find the same pair of files only while the path is the same.
    CStr name;
    SplitPath(m_PhotoPath.Get(), &name, nullptr);
    pOut->Format("DBGS_%s.txt", name.Get());
}

void CProcDBGS::GetElevationMapName(CStr* pOut) const
{
    CStr name;
    SplitPath(m_PhotoPath.Get(), &name, nullptr);
    pOut->Format("DBGS_%s.tga", name.Get());
}

namespace
{
// The keys must stay in step with those LoadSession asks for; a key renamed on one side only is
// read back as its default. The same lines go into the .DBGS block of the scenario, so a change
// here alters both files.
void AppendSettingsLines(std::string& out, const TDBGSSettings& s, const CDBGSCoordRecords& c, float mapMax)
{
    auto quoted = [&](const char* key, const CStr& text) { Line(out, 0, ".%s  \"%s\"", key, text.Get()); };
    // %f keeps six decimals, so a marker at 0.1234567 comes back as 0.123457. Values written by
    // `quoted` keep the text as it stands in the settings.
    auto number = [&](const char* key, double v) { Line(out, 0, ".%s  %f", key, v); };
    quoted("SCENARIO_NAME", s.name);
    quoted("SUN_AZIMUTH", s.sunAzimuth);
    Line(out, 0, ".GEO_REFERENCE  %d", s.geoMethod);
    quoted("IMAGE_WIDTH", s.imageWidth);
    quoted("LLB_C1_LAT", s.corner[0]);
    quoted("LLB_C1_LONG", s.corner[1]);
    quoted("LLB_C2_LAT", s.corner[2]);
    quoted("LLB_C2_LONG", s.corner[3]);
    // Markers 4 and 5 are stored as C1 and C2, markers 1 to 3 as P1 to P3; marker 0 is not stored.
    // LoadSession repeats this assignment in its own table.
    const TDBGSMarker* m = c.m_Markers;
    number("C1_NORM_X", m[4].x);
    number("C1_NORM_Y", m[4].y);
    number("C2_NORM_X", m[5].x);
    number("C2_NORM_Y", m[5].y);
    number("P1_NORM_X", m[1].x);
    number("P1_NORM_Y", m[1].y);
    number("P2_NORM_X", m[2].x);
    number("P2_NORM_Y", m[2].y);
    number("P3_NORM_X", m[3].x);
    number("P3_NORM_Y", m[3].y);
    quoted("P1_HEADING", s.heading[0]);
    quoted("P2_HEADING", s.heading[1]);
    quoted("P3_HEADING", s.heading[2]);
    number("ELEV_MAP_MAX", mapMax);
    quoted("ELEV_SCALE_PERM", s.heightScale);
    quoted("ELEV_MIN", s.minHeight);
    Line(out, 0, ".ADVANCED_PARAMS  %d", s.advanced ? 1 : 0);
    quoted("TEXTURE_SIZE", s.textureSize);
    Line(out, 0, ".CELLS_PER_TEXTURE  %d", s.cells);
    number("REDUCTION_FACTOR", s.reduction);
}
}  // namespace

// Writes the settings as they are in m_Set, without fetching the controls first, and leaves the
// file open for the caller. A null file or a short write gives false.
bool CProcDBGS::WriteSettingsLines(CFile* pFile)
{
    if (!pFile)
        return false;
    std::string text;
    AppendSettingsLines(text, m_Set, m_Coord, m_Elev.m_Max);
    return pFile->Write(text.data(), (int)text.size()) == (int)text.size();
}

bool CProcDBGS::SaveSession()
{
    // Without a photo there is nothing to save, which counts as success.
    if (m_PhotoWidth == 0)
        return true;
    // Has to come before the text is built, or the file would hold the settings from before the
    // last edits on the screen.
    SettingsFromControls();
    const bool map = SaveElevationMap();
    CStr name;
    GetSessionFileName(&name);
    std::string text;
    AppendSettingsLines(text, m_Set, m_Coord, m_Elev.m_Max);
    // The write stands left of && so that the session file is still written when the map failed;
    // the result is true only if both succeeded.
    return DBGSWriteFile(name.Get(), g_DirTable[DIR_OUTPUT], text) && map;
}

// Starts from reset settings, then reads each value with a default and checks it at once. The
// controls are filled only after all corrections, and the elevation map comes last because
// decoding it needs the maximum read here.
void CProcDBGS::LoadSession()
{
    ResetSettings();
    CStr file;
    GetSessionFileName(&file);
    CLoader loader;
    if (!FileSystem::Exists(file.Get(), g_DirTable[DIR_OUTPUT]) || !loader.Init(file.Get(), g_DirTable[DIR_OUTPUT]))
    {
        // A new photo starts flat: the previous photo's relief must not be saved as this one's.
        for (auto& row : m_Elev.m_Grid.h)
            for (float& v : row)
                v = 0;
        m_Elev.m_Min = 0;
        m_Elev.m_Max = 1.0f;
        SettingsToControls();
        return;
    }
    TDBGSSettings& s = m_Set;
    CSessionChecks check(file.Get());
    loader.GetQuotedTextStr("SCENARIO_NAME", &s.name, "");
    if (!IsScenarioName(s.name.Get()))
    {
        check.Log("SCENARIO_NAME", s.name.Get(), "");
        s.name.Assign("");
    }
    loader.GetQuotedTextStr("SUN_AZIMUTH", &s.sunAzimuth, "");
    check.Number("SUN_AZIMUTH", s.sunAzimuth, -360, 720, "90");
    loader.GetInt("GEO_REFERENCE", &s.geoMethod, 0);
    check.Range<int>("GEO_REFERENCE", s.geoMethod, -1, 2, 0);
    loader.GetQuotedTextStr("IMAGE_WIDTH", &s.imageWidth, "");
    check.Number("IMAGE_WIDTH", s.imageWidth, 0, 100000, "");
    static const char* const cornerKeys[4] = {"LLB_C1_LAT", "LLB_C1_LONG", "LLB_C2_LAT", "LLB_C2_LONG"};
    for (int i = 0; i < 4; i++)
    {
        loader.GetQuotedTextStr(cornerKeys[i], &s.corner[i], "");
        // Even indexes are latitudes and odd ones longitudes, in the order of cornerKeys, and this
        // picks the permitted letters.
        check.Coordinate(cornerKeys[i], s.corner[i], (i % 2) == 0);
    }
    static const struct { const char* x; const char* y; int marker; } markers[5] = {
        {"C1_NORM_X", "C1_NORM_Y", 4}, {"C2_NORM_X", "C2_NORM_Y", 5}, {"P1_NORM_X", "P1_NORM_Y", 1},
        {"P2_NORM_X", "P2_NORM_Y", 2}, {"P3_NORM_X", "P3_NORM_Y", 3}};
    for (const auto& k : markers)
    {
        TDBGSMarker& m = m_Coord.m_Markers[k.marker];
        loader.GetFloat(k.x, &m.x, 0);
        loader.GetFloat(k.y, &m.y, 0);
        // Each axis is checked by itself: a marker at x 0.7, y 0.2 becomes x 0, y 0.2.
        check.Range<float>(k.x, m.x, -0.5f, 0.5f, 0);
        check.Range<float>(k.y, m.y, -0.5f, 0.5f, 0);
    }
    static const char* const headingKeys[3] = {"P1_HEADING", "P2_HEADING", "P3_HEADING"};
    for (int k = 0; k < 3; k++)
    {
        loader.GetQuotedTextStr(headingKeys[k], &s.heading[k], "");
        check.Number(headingKeys[k], s.heading[k], -360, 720, "0");
    }
    // Must be read before LoadElevationMap, which passes it to the decoder. It has to be the
    // maximum the picture was encoded with, or the heights come out at another scale.
    loader.GetFloat("ELEV_MAP_MAX", &m_Elev.m_Max, 0);
    check.Range<float>("ELEV_MAP_MAX", m_Elev.m_Max, 0, 1e6f, 0);
    loader.GetQuotedTextStr("ELEV_SCALE_PERM", &s.heightScale, "1.0");
    check.Number("ELEV_SCALE_PERM", s.heightScale, 0.1, 10, "1.0");
    loader.GetQuotedTextStr("ELEV_MIN", &s.minHeight, "");
    check.Number("ELEV_MIN", s.minHeight, 0, 5000, "0");
    int advanced = 0;
    loader.GetInt("ADVANCED_PARAMS", &advanced, 0);
    s.advanced = advanced != 0;
    loader.GetQuotedTextStr("TEXTURE_SIZE", &s.textureSize, "256");
    bool listed = false;
    // The size is compared as text, not as a number, so "0256" is not accepted in place of "256".
    for (const char* size : g_DBGSTextureSizes)
        listed = listed || s.textureSize.Compare(size) == 0;
    if (!listed)
    {
        check.Log("TEXTURE_SIZE", s.textureSize.Get(), "256");
        s.textureSize.Assign("256");
    }
    loader.GetInt("CELLS_PER_TEXTURE", &s.cells, 4);
    // 0 is what a session saved before page D was ever shown holds: defaults then.
    if (s.cells != 0)
        check.Range<int>("CELLS_PER_TEXTURE", s.cells, 1, 64, 4);
    loader.GetFloat("REDUCTION_FACTOR", &s.reduction, 100);
    if (s.reduction != 0)
        check.Range<float>("REDUCTION_FACTOR", s.reduction, 1, 100, 100);
    SettingsToControls();
    LoadElevationMap();
}

// ---------------------------------------------------------------- elevation map

bool CProcDBGS::SaveElevationMap()
{
    // The map has a picture of its own: the elevation image is the page's colour view.
    CImage map;
    map.Create(DBGS_GRID, DBGS_GRID, 3);
    // A flat grid (maximum 0) is saved too, as zeros: a generated scenario needs its map.
    EncodeElevationMap(m_Elev.m_Grid, m_Elev.m_Max, map);
    CStr name, path;
    GetElevationMapName(&name);
    PathJoin(&path, g_DirTable[DIR_OUTPUT], name.Get());
    const bool ok = map.Save(path.Get());
    map.Free();
    return ok;
}

void CProcDBGS::LoadElevationMap()
{
    // Clearing first means that a missing or unreadable picture leaves a flat grid, not the
    // heights of the photo loaded before.
    for (auto& row : m_Elev.m_Grid.h)
        for (float& v : row)
            v = 0;
    CStr name, path;
    GetElevationMapName(&name);
    if (!FileSystem::Exists(name.Get(), g_DirTable[DIR_OUTPUT]))
        return;
    PathJoin(&path, g_DirTable[DIR_OUTPUT], name.Get());
    CImage image;
    if (image.Load(path.Get(), false))
        DecodeElevationMap(image, m_Elev.m_Max, m_Elev.m_Grid);
    image.Free();
}

// ---------------------------------------------------------------- scenario files

bool CProcDBGS::WriteScenarioFiles()
{
    // Takes its values from m_Gen, m_Set, m_Coord and m_Elev, which must be final by now. Both
    // texts are complete before the first write; the scenario goes first, and if it fails the
    // feature-class file is not attempted.
    const CDBGSGenerator& g = m_Gen;
    const char* n = g.m_Name.Get();
    std::string scn;
    Line(scn, 33, ".SCENARIO");
    Line(scn, 33, "{");
    Line(scn, 33, "  .NAME_IDS %s", n);
    Line(scn, 33, "  .DESCRIPTION_IDS");
    Line(scn, 31, "  .THUMBNAIL_IMG_FILE \"%s\"", g.m_Output[CDBGSGenerator::OUT_SCN_TGA].Get());
    Line(scn, 31, "  .LATTITUDE_ORIGIN \"%s\"", g.m_OriginLat.Get());
    Line(scn, 31, "  .LONGITUDE_ORIGIN \"%s\"", g.m_OriginLon.Get());
    Line(scn, 33, "  .ELEVATION_MIN  %f", g.m_ElevMin);
    Line(scn, 33, "  .ELEVATION_MAX  %f", g.m_ElevMax);
    Line(scn, 33, "  .ELEVATION_SIZE %f", g.m_ElevSize);
    Line(scn, 31, "  .ELEVATION_FILE \"%s\"", g.m_Output[CDBGSGenerator::OUT_ELV].Get());
    Line(scn, 33, "  .WINDSOCK_POS 0.0 0.0 1.036100");
    Line(scn, 33, "  .SUN_AZIMUTH %f", g.m_SunAzimuth);
    Line(scn, 33, "  .SKYDOME_TYPE 0");
    Line(scn, 33, "  .WRAP_DISTANCE  %f", g.m_WrapDistance);
    Line(scn, 33, "  .FAR_PLANE 20000.0");
    Line(scn, 31, "  .INTRO_SOUND \"%s\"", "Intro-MC.wav");
    Line(scn, 33, "  .PATH3D_TIME 80.0");
    Line(scn, 33, "  .PATH3D_INITIAL_FOV 35.0");
    Line(scn, 33, "  .PATH3D_FINAL_FOV 21.0");
    for (int w = 0; w < 10; w++)
    {
        const float* p = g.m_Path[w];
        char pos[64], hpr[64];
        // The template is made in two steps: %%f survives this call as %f and is filled by Line.
        // For w = 3 the first one becomes "  .PATH3D_WP3_POS %f %f %f", which Line then pads to
        // 33.
        std::snprintf(pos, sizeof pos, "  .PATH3D_WP%d_POS %%f %%f %%f", w);
        std::snprintf(hpr, sizeof hpr, "  .PATH3D_WP%d_HPR %%f %%f %%f", w);
        Line(scn, 33, pos, p[0], p[1], p[2]);
        Line(scn, 33, hpr, p[3], p[4], p[5]);
    }
    Line(scn, 33, "}");
    scn += "\r\n";
    Line(scn, 33, ".DBGS");
    Line(scn, 33, "{");
    // Without a user administration the entry is written with an empty name, not left out.
    Line(scn, 33, "  .USER %s", g_pUserAdmin ? g_pUserAdmin->GetFileName() : "");
    AppendSettingsLines(scn, m_Set, m_Coord, m_Elev.m_Max);
    Line(scn, 33, "}");
    scn += "\r\n";
    // Single precision, as the reader keeps it: the camera stands 2.8 m over the ground.
    const float cameraHeight = -1002.8f;
    for (int k = 0; k < 3; k++)
    {
        Line(scn, 33, ".CAMERA_PREDEF_POS");
        Line(scn, 33, "{");
        // The float constant is printed as -1002.799988, against -1000.000000 for the models
        // below. A smaller z is therefore higher here.
        Line(scn, 33, "  .POS %f %f %f", g.m_CameraPos[k][0], g.m_CameraPos[k][1], cameraHeight);
        Line(scn, 33, "  .HPR %f %f %f", g.m_CameraPos[k][2], 0.0, 0.0);
        Line(scn, 33, "}");
        scn += "\r\n";
    }
    for (int k = 0; k < 3; k++)
    {
        Line(scn, 33, ".MODEL_PREDEF_POS");
        Line(scn, 33, "{");
        Line(scn, 33, "  .POS %f %f %f", g.m_ModelPos[k][0], g.m_ModelPos[k][1], -1000.0);
        Line(scn, 33, "  .HPR %f %f %f", g.m_ModelPos[k][2], 0.0, 0.0);
        Line(scn, 33, "}");
        scn += "\r\n";
    }
    Line(scn, 33, ".FEATURE_INST");
    Line(scn, 33, "{");
    // This name must equal the .FEATURE_CLASS written into the other file below, as it is what
    // ties the instance to its class: for "Field1" both read __TERRAIN_Field1.
    Line(scn, 33, "  .FEATURE_CLASS   __TERRAIN_%s", n);
    Line(scn, 33, "  .POSITION        0 0 1");
    Line(scn, 33, "  .ORIENTATION     0 0 0");
    Line(scn, 33, "  .POSZ_REL_TO_GND 0");
    Line(scn, 33, "  .GROUP_ID        0");
    Line(scn, 33, "}");

    std::string fcl;
    Line(fcl, 35, "  .FEATURE_CLASS __TERRAIN_%s", n);
    Line(fcl, 35, "  {");
    Line(fcl, 33, "    .3DFILE \"%s\"", g.m_Output[CDBGSGenerator::OUT_IVE].Get());
    Line(fcl, 35, "    .TYPE  TERRAIN");
    Line(fcl, 35, "    .SCALE  1");
    Line(fcl, 0, "  }");

    const char* temp = g_DirTable[DIR_TEMP];
    if (!DBGSWriteFile(g.m_Output[CDBGSGenerator::OUT_SCN].Get(), temp, scn))
    {
        LOGMSG(LOGF_ASSERT, "DBGS", "Cannot create file <%s>", g.m_Output[CDBGSGenerator::OUT_SCN].Get());
        return false;
    }
    if (!DBGSWriteFile(g.m_Output[CDBGSGenerator::OUT_FCL].Get(), temp, fcl))
    {
        LOGMSG(LOGF_ASSERT, "DBGS", "Cannot create file <%s>", g.m_Output[CDBGSGenerator::OUT_FCL].Get());
        return false;
    }
    return true;
}

bool CProcDBGS::WriteWaypointFile()
{
    const TDBGSCoordRecord* c = m_Coord.m_Coords;
    std::string text;
    char lat[32], lon[32];
    // Waypoint D is the photo centre, listed but not in use.
    static const struct { char letter; int record; int used; } points[4] = {{'A', 4, 1}, {'B', 6, 1}, {'C', 8, 1}, {'D', 0, 0}};
    for (const auto& p : points)
    {
        // Each point takes two neighbouring records, latitude first: A uses 4 and 5, B 6 and 7, C
        // 8 and 9, D 0 and 1. The records must have been calculated before this runs.
        FormatLatitude(lat, c[p.record].value, ' ', ' ', ' ', true);
        FormatLongitude(lon, c[p.record + 1].value, ' ', ' ', ' ', true);
        Line(text, 0, ".WAYPOINT_%c_USED %d", p.letter, p.used);
        Line(text, 0, ".WAYPOINT_%c_LAT  \"%s\"", p.letter, lat);
        Line(text, 0, ".WAYPOINT_%c_LONG \"%s\"", p.letter, lon);
    }
    const char* name = m_Gen.m_Output[CDBGSGenerator::OUT_NAV].Get();
    if (!DBGSWriteFile(name, g_DirTable[DIR_TEMP], text))
    {
        LOGMSG(LOGF_ASSERT, "DBGS", "Cannot create file <%s>", name);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- texture tiles

void CProcDBGS::CreateWorkImages()
{
    // Slot i holds a square image of 32 << i pixels, so slot 3 is 256 x 256. Existing images are
    // kept, which makes it cheap to call this for every tile.
    for (int i = 0; i < CDBGSGenerator::WORK_IMAGES; i++)
        if (!m_Gen.m_pWork[i])
        {
            m_Gen.m_pWork[i] = new CImage();
            m_Gen.m_pWork[i]->Create(32 << i, 32 << i, 3);
        }
}

bool CProcDBGS::WriteTextureTile(int column, int row)
{
    CDBGSGenerator& g = m_Gen;
    CStr name, path;
    // Row first, then column, although the parameters come the other way round: column 11 of row 3
    // is 0311.tga. WriteTerrainMesh builds the same name to find the tile.
    name.Format("%2.2d%2.2d.tga", row, column);
    PathJoin(&path, g_DirTable[DIR_TEMP], name.Get());
    // A factor below 1 counts as 1, which also keeps the division below from meeting a zero. With
    // T = 256 and a factor of 4 the saved tile is 64 x 64.
    const int f = std::max(1, g.m_ReductionMap[row][column]);
    const int T = g.m_TextureSize;
    const int s = std::max(1, T / f);
    CreateWorkImages();
    // A size without a work image of its own (16, or a reduction below 32) gets one made for it.
    CImage own[2];
    // Returns the shared image of that size, or else creates `spare`. Two spares are needed
    // because the block and its reduction may both lack a shared image, and the block must stay
    // intact while it is resampled.
    auto work = [&](int size, CImage& spare) -> CImage* {
        for (int i = 0; i < CDBGSGenerator::WORK_IMAGES; i++)
            if ((32 << i) == size)
                return g.m_pWork[i];
        spare.Create(size, size, 3);
        return &spare;
    };
    bool ok = false;
    if (m_pPhoto && m_pPhoto->GetComponents() == 3)
    {
        CImage* block = work(T, own[0]);
        // Rows are counted from the far end of the photo's y axis: with 4 tiles of 256 pixels, row
        // 0 is cut at y = 768 plus the offset and row 3 at the offset itself. The mesh puts row 0
        // at the north edge to match.
        block->Blit(*m_pPhoto, T, T, column * T + g.m_OffsetX, (g.m_TilesY - 1 - row) * T + g.m_OffsetY, 0, 0);
        if (f == 1)
            ok = block->Save(path.Get());
        else
        {
            CImage* reduced = work(s, own[1]);
            reduced->ResampleFrom(*block);
            ok = reduced->Save(path.Get());
        }
    }
    // Only the spares are released; the shared images stay in m_Gen for the next tile.
    for (CImage& o : own)
        o.Free();
    if (ok)
        LOGMSG(LOGF_INFO, "DBGS", "Texture created <%s>", path.Get());
    else
        LOGMSG(LOGF_ASSERT, "DBGS", "Failed to create Texture <%s>", path.Get());
    return ok;
}

void CProcDBGS::LogReductionMap()
{
    LOGMSG(LOGF_INFO, "DBGS", "Reduction Factor Map");
    for (int i = 0; i < m_Gen.m_TilesY && i < CDBGSGenerator::MAX_TILES; i++)
    {
        std::string line;
        // The factors are joined without separators, so 1, 1, 2, 4 appears as "1124" and a factor
        // of 10 or more takes two places.
        for (int j = 0; j < m_Gen.m_TilesX && j < CDBGSGenerator::MAX_TILES; j++)
            line += std::to_string(m_Gen.m_ReductionMap[i][j]);
        LOGMSG(LOGF_INFO, "DBGS", "%s", line.c_str());
    }
}
