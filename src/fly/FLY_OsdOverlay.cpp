// FLY_OsdOverlay.cpp - the built-in on-screen display (see FLY_OsdOverlay.h).
#include "fly/FLY_OsdOverlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>

#include "core/ConfigInsSet.h"
#include "core/ConfigSet.h"
#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "parts/T_Battery.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"

namespace
{
// Indices into g_pInsConfig->m_Unit, so the numbers are positions in that table; the gap at 1 must
// stay.
enum { ROW_GROUND_SPEED = 0, ROW_VERTICAL_SPEED = 2, ROW_ALTITUDE = 3, ROW_HOME_DISTANCE = 4 };

// Looks up the unit configured for a row by its symbol. The fallback is returned without a
// configuration and is also handed to the symbol search.
int UnitOf(int row, int fallback)
{
    if (!g_pInsConfig)
        return fallback;
    return FindUnitBySymbol(g_pInsConfig->m_Unit[row].c_str(), fallback);
}

// One width of the ribbon texture's window: 144 of the 360 degrees that span 0.4921875 of it.
constexpr float kRibbonTurn = 0.4921875f;
constexpr float kRibbonWindow = 0.196875f;
// 100.8 pixels for 144 degrees is 0.7 pixel per degree. OsdBearingMarkerOffset uses the same scale
// (50.4 pixels for 72 degrees), so the two must change together or the marker points at the wrong
// heading.
constexpr float kRibbonWidth = 100.8f;   // pixels at text scale 1
constexpr float kRibbonHeight = 32.0f;
constexpr float kBugSize = 9.5f;

// Indexed by the ITEM_ values: a new item needs its key at the same position here as in the enum.
const char* const kHelpKeys[COsdOverlay::ITEMS] = {
    "IDS_OSD_GROUND_SPEED", "IDS_OSD_HEADING",        "IDS_OSD_ALTITUDE",
    "IDS_OSD_VERTICAL_VELOCITY", "IDS_OSD_VERTICAL_VELOCITY_ARROW", "IDS_OSD_LAT_LONG",
    "IDS_OSD_WP_BEARING",   "IDS_OSD_WP_RANGE",       "IDS_OSD_WP_NAME",
    "IDS_OSD_WP_ESTIMATED_TIME", "IDS_OSD_BATT_VOLTAGE", "IDS_OSD_BATT_REMAINING_CHARGE",
    "IDS_OSD_BATT_CURRENT_INTENSITY", "IDS_OSD_FLIGHT_TIME"};

// The help texts, translated once for the whole program.
const char* HelpText(int item)
{
    static const char* s_Texts[COsdOverlay::ITEMS] = {};
    static bool s_bDone = false;
    // While g_pTranslator is null nothing is cached and the help text is empty; a later call tries
    // again.
    if (!s_bDone && g_pTranslator)
    {
        for (int i = 0; i < COsdOverlay::ITEMS; ++i)
            s_Texts[i] = g_pTranslator->GetText(kHelpKeys[i], true);
        s_bDone = true;
    }
    return s_Texts[item] ? s_Texts[item] : "";
}

TColorRGBA8 WithAlpha(TColorRGBA8 c, int alpha)
{
    // Clamped before the narrowing cast, since a value such as 300 would otherwise wrap to 44 and
    // turn nearly transparent.
    c.a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return c;
}
}  // namespace

// ---------------------------------------------------------------- texts
// The displayed value: the number in its unit through its format.
void OsdFormatValue(char* out, size_t size, const CUnitFormat& format, float valueSI)
{
    float v = ConvertToUnit(valueSI, format.m_Unit);
    std::snprintf(out, size, format.GetFormat(), double(v));
    // A small negative value that rounds to zero reads "0", not "-0".
    char* minus = std::strchr(out, '-');
    // strtod stops at the unit's text, so "-0.0 m" compares equal to zero while "-0.4 m" keeps its
    // sign. The move of strlen(minus) bytes starts one character on and so includes the
    // terminator.
    if (minus && std::strtod(minus, nullptr) == 0.0)
        std::memmove(minus, minus + 1, std::strlen(minus));
}

// "mm:ss" of whole seconds; "hh:mm:ss" from 100 minutes.
void OsdMinSecText(char* out, size_t size, float seconds)
{
    // Written as a negated comparison so that NaN, which fails every comparison, becomes 0 along
    // with the negative times.
    if (!(seconds >= 0.0f))
        seconds = 0.0f;
    std::snprintf(out, size, "%s", seconds < 6000.0f ? FormatMinSecShort(seconds) : FormatHMS(seconds));
}

// ---------------------------------------------------------------- geometry
TOsdLayout OsdLayout(int w, int h, int mode, int glyphAdvance, int fontLine)
{
    TOsdLayout l;
    if (mode == OSD_MODE_TEXT_SETTING)
    {
        // The view size itself is reduced, so everything below is measured from the view's top
        // left corner and the smaller area lies towards it, not in the middle of the view.
        w = static_cast<int>(w * 0.7f);
        h = static_cast<int>(h * 0.7f);
    }
    // For 800 x 600 the margin is 30, leaving 740 x 540. Full width would need a height of 555, so
    // the height limits: the area becomes 720 x 540 at (40, 30).
    const float margin = 0.05f * float(w < h ? w : h);
    const float aw = float(w) - 2.0f * margin, ah = float(h) - 2.0f * margin;
    float rw = aw, rh = aw * 3.0f / 4.0f;
    if (rh > ah)
    {
        rh = ah;
        rw = ah * 4.0f / 3.0f;
    }
    l.area.w = static_cast<int>(rw);
    l.area.h = static_cast<int>(rh);
    l.area.x = static_cast<int>((float(w) - rw) * 0.5f);
    l.area.y = static_cast<int>((float(h) - rh) * 0.5f);
    // Rounded down to whole pixels so that the columns fall on the pixel grid: 720 / 29 gives 24,
    // and the 24 pixels left over stay unused at the right. With a glyph advance of 12 the text
    // scale is then 2.
    l.cellWidth = std::floor(float(l.area.w) / float(OSD_COLUMNS));
    l.textScale = glyphAdvance > 0 ? l.cellWidth / float(glyphAdvance) : 1.0f;
    l.lineHeight = float(fontLine) * l.textScale;
    return l;
}

int OsdTopRowsBottom(const TOsdLayout& l)
{
    // The first 4 is the inset at which DrawText starts its top row, the second the gap below.
    // Rows 20.5 pixels high give 4 + 62 + 4 = 70 pixels below the area's top.
    return l.area.y + 4 + static_cast<int>(std::ceil(3.0f * l.lineHeight)) + 4;
}

void OsdRibbonTexCoords(float headingDeg, int compassType, float* pU0, float* pU1, float* pV0, float* pV1)
{
    // The heading belongs in the middle of the window, so the left edge lies half a window (72
    // degrees, 0.2 turn) before it. Heading 0 gives -0.0984, moved one turn on to 0.39375. Windows
    // that start late in the turn read on to about 0.689, so the texture has to continue past one
    // full turn.
    float u0 = (headingDeg / 360.0f - 0.2f) * kRibbonTurn;
    if (u0 < 0.0f)
        u0 += kRibbonTurn;
    *pU0 = u0;
    *pU1 = u0 + kRibbonWindow;
    *pV0 = compassType == 3 ? 0.75f : 1.0f;
    *pV1 = compassType == 3 ? 0.5f : 0.75f;
}

float OsdBearingMarkerOffset(float d, float textScale, int* pHeld)
{
    // Brings any difference to the shorter way round: 350 becomes -10, which is 7 pixels left of
    // the centre at scale 1.
    d = WrapDeg360Value(d + 180.0f) - 180.0f;
    float x = d / 72.0f * 50.4f * textScale;
    // The marker stops at the ribbon's ends (its left edge 8 scaled pixels past the left end,
    // 9 short of the right end).
    const float half = kRibbonWidth * 0.5f * textScale;
    // At scale 1 the limits are -53.65 and 46.15 pixels. They are not symmetrical, so the marker
    // is held from about 77 degrees on the left but already from about 66 on the right.
    const float lo = -half - 8.0f * textScale + kBugSize * 0.5f * textScale;
    const float hi = half - 9.0f * textScale + kBugSize * 0.5f * textScale;
    int held = 0;
    if (x < lo)
        x = lo, held = -1;
    else if (x > hi)
        x = hi, held = 1;
    if (pHeld)
        *pHeld = held;
    return x;
}

void OsdHeadingText(char* out, size_t size, int heading, int turnHint)
{
    const char L = char(OSD_GLYPH_TURN_LEFT), R = char(OSD_GLYPH_TURN_RIGHT);
    // The inner mark appears for a hint of one or two steps and the outer one for two only, so the
    // marks grow away from the number. Unused marks are spaces: any heading of up to three digits
    // takes 8 characters and does not shift as the hint changes.
    const char b0 = turnHint == -2 ? L : ' ';
    const char b1 = turnHint <= -1 ? L : ' ';
    const char a0 = turnHint >= 1 ? R : ' ';
    const char a1 = turnHint == 2 ? R : ' ';
    std::snprintf(out, size, "%c%c%3.1d%c%c%c", b0, b1, heading, char(OSD_GLYPH_DEGREE), a0, a1);
}

bool OsdValueVisible(float valueMetres, bool restrictionOn, float limitMetres, bool blinkOn)
{
    // A limit of 0 means no limit. A value exactly at the limit already blinks.
    if (!restrictionOn || limitMetres == 0.0f || valueMetres < limitMetres)
        return true;
    return blinkOn;
}

int OsdRingStep(float homeDistanceMetres, bool nauticalMiles)
{
    const float unit = nauticalMiles ? 1852.0f : 1000.0f;
    // Keeps the distance below 2.5 ring steps, so a model at that distance lies inside the third
    // ring. At 6 km the step is 3 and the rings stand for 3, 6 and 9 km; at home it is 1.
    return static_cast<int>(homeDistanceMetres / (2.5f * unit)) + 1;
}

void OsdMapOffset(float east, float north, float mapScale, int ringStep, bool nauticalMiles, int* pDx, int* pDy,
                  bool* pDimmed)
{
    const float unit = nauticalMiles ? 1852.0f : 1000.0f;
    // Pixels per metre, with 40 x mapScale pixels for each ring step. At map scale 2 and step 3, a
    // point 6 km away lands 160 pixels out, on the second ring. A step below 1 counts as 1 to
    // avoid dividing by zero.
    const float p = mapScale * 40.0f / unit / float(ringStep > 0 ? ringStep : 1);
    // North is negated because pixel rows count downwards.
    float dx = std::trunc(p * east), dy = std::trunc(-p * north);
    const float r = std::sqrt(dx * dx + dy * dy);
    *pDimmed = false;
    // 120 is the radius of the third ring. Points farther out are set at 130, just outside it, in
    // their true direction: 5 km east at scale 1 and step 1 would be 200 pixels and is drawn at
    // 130.
    if (r > 120.0f * mapScale)
    {
        dx = std::trunc(dx * 130.0f * mapScale / r);
        dy = std::trunc(dy * 130.0f * mapScale / r);
        *pDimmed = true;
    }
    *pDx = static_cast<int>(dx);
    *pDy = static_cast<int>(dy);
}

// ---------------------------------------------------------------- the overlay
COsdOverlay::COsdOverlay() : telemetry(new NavTelemetry), font(F_10_PixelBorder_NP)
{
    colour = g_StdColors[COL_DARK_GREEN];
    // -1 stands for no mouse rectangle yet; HandleEvent tests for it before asking for a hit.
    for (int& r : rects)
        r = -1;
    for (TColorRGBA8& c : waypointColour)
        c = g_StdColors[COL_YELLOW];
    bearingMarkerTracker.TrackMode = TRACK_MODE_VELOCITY;
    updateTimer.Reset(true);
    ApplySettings();
}

COsdOverlay::~COsdOverlay()
{
    ReleaseGraphics();
    delete telemetry;
    // Ids 0 and 1 do not count as a loaded ribbon, the same test DrawRibbon makes before drawing.
    if (ribbonTexture > 1)
        GR_ReleaseTexture(ribbonTexture);
}

void OsdApplyUnitFormats(CUnitFormat* pSpeed, CUnitFormat* pAltitude, CUnitFormat* pVertical, CUnitFormat* pDistance,
                         int flags)
{
    struct
    {
        CUnitFormat* format;
        float step, maximum;
        int row, fallback;
    } const kFormats[4] = {
        {pSpeed, 1.0f, 45.0f, ROW_GROUND_SPEED, UNIT_KILOMETER_PER_HOUR},
        {pAltitude, 1.0f, 9990.0f, ROW_ALTITUDE, UNIT_METER},
        {pVertical, 1.0f, 20.0f, ROW_VERTICAL_SPEED, UNIT_METER_PER_SECOND},
        {pDistance, 10.0f, 9990.0f, ROW_HOME_DISTANCE, UNIT_METER},
    };
    for (const auto& f : kFormats)
    {
        const int unit = UnitOf(f.row, f.fallback);
        // A format that already matches is left as it is, so repeated calls cost little. The step
        // is not compared, so a change to the step alone would not reach a format already set.
        if (f.format->m_Unit == unit && f.format->m_Flags == flags && f.format->m_Maximum == f.maximum)
            continue;
        f.format->Set(f.step, f.maximum, flags);
        f.format->m_Unit = unit;
        // Built last, when step, maximum, flags and unit are all in place.
        f.format->BuildFormat();
    }
}

void COsdOverlay::ApplySettings()
{
    showUnits = g_pInsConfig ? g_pInsConfig->m_bOsdShowUnits : true;
    OsdApplyUnitFormats(&speedFormat, &altitudeFormat, &verticalFormat, &distanceFormat,
                        showUnits ? CUnitFormat::FLAG_SYMBOL : 0);
    // Without a configuration these four keep the values they had, at first the defaults of the
    // class.
    if (g_pInsConfig)
    {
        transparency = g_pInsConfig->m_OsdTransparency;
        updatePeriod = g_pInsConfig->m_OsdUpdatePeriod;
        compassType = g_pInsConfig->m_OsdCompassType;
        showLatLong = g_pInsConfig->m_bOsdShowLatLong;
    }
    font = F_10_PixelBorder_NP;
    // Opacity reaches the colour only in the periodic part of UpdateValues, so without this a new
    // setting would wait for the rest of the update period.
    refreshNow = true;
}

void COsdOverlay::Layout(int mode)
{
    const TGRRect* vp = GR_GetViewport();
    const int w = vp ? vp->w : GR_GetScreenWidth(), h = vp ? vp->h : GR_GetScreenHeight();
    // The advance of '0' stands for every glyph: the columns assume a font whose characters are
    // equally wide.
    const CFont* pFont = CFontList::Get(font);
    layout = OsdLayout(w, h, mode, pFont->GetAdvance('0'), pFont->GetLineHeight());
}

void COsdOverlay::UpdateValues()
{
    CEngineDynamic* pModel = g_pEngineDynamic;
    flightTime = pModel ? pModel->GetRunTime() : 0.0f;
    // The cast gives null for a missing battery and for any other kind of part; the battery rows
    // are then left out.
    const CPartBattery* pBatt = pModel ? dynamic_cast<const CPartBattery*>(pModel->m_pBattery) : nullptr;
    hasBattery = pBatt != nullptr;
    if (pBatt)
    {
        battVoltage = pBatt->GetInstantVoltage();
        battCurrent = pBatt->GetCurrent();
        // The charge drawn so far, not what is left: a capacity of 2.2 with a charge of 0.75 gives
        // 0.55.
        battAmpHours = pBatt->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY) * (1.0f - pBatt->GetChargeNorm());
    }
    else
        battVoltage = battCurrent = battAmpHours = 0.0f;

    // The numbers and the colour refresh on the update period only.
    if (refreshNow || updateTimer.GetElapsed() >= double(updatePeriod))
    {
        refreshNow = false;
        updateTimer.Reset(true);
        hasTelemetry = telemetry->Update();
        const bool night = g_DayNight.mode == DAYNIGHT_NIGHT;
        // Despite its name, transparency works as opacity: 0.7 gives an alpha of 178, and 0 makes
        // the display invisible.
        colour = WithAlpha(g_StdColors[night ? COL_GREY_070 : COL_WHITE], int(transparency * 255.0f));
    }

    // The map.
    const bool nm = UnitOf(ROW_HOME_DISTANCE, UNIT_METER) == UNIT_NAUTICAL_MILE;
    // Uses the layout of the last Layout call, which Render makes, so a changed view size or mode
    // reaches the map at the UpdateValues after it.
    mapSize = static_cast<int>(0.8f * float(layout.area.h));
    // Map measures are given for a map 256 units wide. An area 540 high gives a map of 432 pixels
    // and a scale of 1.6875.
    mapScale = float(mapSize) / 256.0f;
    const int cx = layout.area.x + layout.area.w / 2, cy = layout.area.y + layout.area.h / 2;
    mapLeft = cx - mapSize / 2;
    mapTop = cy - mapSize / 2;
    // Has to come before the OsdMapOffset calls, so that the model, the waypoints and the ring
    // labels share one scale.
    ringStep = OsdRingStep(telemetry->homeDistance, nm);
    ringLabelY = cy;
    for (int i = 0; i < 3; ++i)
        ringLabelX[i] = cx + static_cast<int>(40.0f * float(i + 1) * mapScale) + 5;
    const CNavWaypoints* pNav = g_pScenario ? g_pScenario->GetNavWaypoints() : nullptr;
    const TVec3 home = g_pScenario ? g_pScenario->GetModelStartPosition() : TVec3();
    bool dimmed = false;
    int dx = 0, dy = 0;
    OsdMapOffset(telemetry->pos[0] - home.x, telemetry->pos[1] - home.y, mapScale, ringStep, nm, &dx, &dy, &dimmed);
    ownshipPos[0] = cx + dx;
    ownshipPos[1] = cy + dy;
    for (int i = 0; i < POINTS; ++i)
    {
        waypointShown[i] = pNav && pNav->IsWaypointUsed(i);
        // A hidden waypoint keeps its old position and colour; readers must check waypointShown
        // first.
        if (!waypointShown[i])
            continue;
        const TVec3& p = pNav->position[i];
        OsdMapOffset(p.x - home.x, p.y - home.y, mapScale, ringStep, nm, &dx, &dy, &dimmed);
        waypointColour[i] = g_StdColors[COL_YELLOW];
        // Waypoints held outside the rings are drawn at about half opacity: an alpha of 178
        // becomes 94.
        waypointColour[i].a = dimmed ? uint8_t(colour.a / 2 + 5) : colour.a;
        // Replaces the dimmed colour too, so the selected waypoint stays at full opacity even when
        // it is held outside the rings.
        if (i == pNav->current)
            waypointColour[i] = WithAlpha(g_StdColors[COL_LIGHT_GREEN], colour.a);
        waypointPos[i][0] = cx + dx;
        waypointPos[i][1] = cy + dy;
    }
}

bool COsdOverlay::RestrictionBlinkOn() const
{
    // Without the blink generator the phase counts as on, so restricted values stay readable
    // instead of vanishing.
    return g_pBlink800ms50 ? BlinkIsOn(g_pBlink800ms50) : true;
}

void COsdOverlay::Item(int item, float x, float y, bool right, const char* text)
{
    // The copy for GetShownText is cut at 39 characters; the text drawn below is not.
    std::snprintf(shown[item], sizeof shown[item], "%s", text);
    g_GRTextFlags = GR_TEXT_TOP | (right ? GR_TEXT_RIGHT : GR_TEXT_LEFT) | GR_TEXT_NEAREST;
    TGRRect r;
    GR_DrawTextLine(font, std::floor(x), std::floor(y), text, layout.textScale, &r);
    // The rectangle follows the text as drawn, so the help text and, for the waypoint name, the
    // click area move with it.
    SetMouseRect(&rects[item], r.x, r.y, r.w, r.h, -1, HelpText(item), "", "", 0, 0);
}

void COsdOverlay::Render(int mode)
{
    // Cleared before the early return so that a frame without a display reports no occupied rows
    // and no map.
    topRowsBottom = bottomRowsTop = 0;
    mapDrawn = false;
    if (!g_pEngineDynamic || mode < OSD_MODE_TEXT || mode > OSD_MODE_NAV)
        return;
    TimeStat_Start("OSD");
    Layout(mode);
    topRowsBottom = OsdTopRowsBottom(layout);
    // As DrawText places them: up to four rows over the waypoint's row.
    const float L = layout.lineHeight, bottom = float(layout.area.y + 4 + layout.area.h) - L;
    // Mirrors the rows of DrawText: the battery takes the rows up to four above the waypoint's
    // row, latitude and longitude alone take one. Moving a row there needs the same change here.
    bottomRowsTop = int(std::floor(bottom - (hasBattery ? 4.0f : (showLatLong ? 1.0f : 0.0f)) * L)) - 4;
    const uint32_t savedFlags = g_GRTextFlags;
    const TColorRGBA8 savedColour = g_GRColor;
    // Items skipped in this frame must read as empty, not show the text of an earlier one.
    for (auto& s : shown)
        s[0] = 0;
    mapDrawn = mode == OSD_MODE_NAV;
    // Drawn first, so that the text lies over the map.
    if (mapDrawn)
        DrawMap();
    DrawText();
    g_GRTextFlags = savedFlags;
    g_GRColor = savedColour;
    TimeStat_Stop("OSD");
}

void COsdOverlay::DrawText()
{
    // Columns are multiples of c and rows multiples of L. Column 29 is the right edge of the grid,
    // so the fields placed there are right-aligned.
    const float c = layout.cellWidth, L = layout.lineHeight;
    const float x0 = float(layout.area.x + 4), y0 = float(layout.area.y + 4);
    const float bottom = y0 + float(layout.area.h) - L;
    const NavTelemetry& t = *telemetry;
    char text[64];
    g_GRColor = colour;
    const CPropertySet_Config* cfg = g_pConfigPropertySet;
    const bool blink = RestrictionBlinkOn();

    OsdFormatValue(text, sizeof text, speedFormat, t.groundSpeed);
    Item(ITEM_GROUND_SPEED, x0, y0, false, text);
    // During the off phase the item is not drawn at all, so its shown text stays empty for that
    // frame.
    if (OsdValueVisible(t.altitude, cfg && cfg->m_bRestrictionsAltitudeEn, cfg ? cfg->m_RestrictionsAltitudeVal : 0.0f,
                        blink))
    {
        OsdFormatValue(text, sizeof text, altitudeFormat, t.altitude);
        Item(ITEM_ALTITUDE, x0 + 29.0f * c, y0, true, text);
    }
    if (compassType == 1)
    {
        OsdHeadingText(text, sizeof text, t.heading, t.turnHint);
        Item(ITEM_HEADING, x0 + 11.0f * c, y0, false, text);
    }
    else
        DrawRibbon();
    OsdFormatValue(text, sizeof text, verticalFormat, t.verticalSpeed);
    Item(ITEM_VERTICAL_SPEED, x0 + 29.0f * c, y0 + L, true, text);
    text[0] = char(t.vsGlyph);
    text[1] = 0;
    Item(ITEM_VS_ARROW, x0 + 25.0f * c, y0 + 2.0f * L, true, text);

    if (showLatLong)
    {
        char lat[24], lon[24];
        const char deg = char(OSD_GLYPH_DEGREE);
        FormatLatitude(lat, t.latitude, deg, '\'', '"', false);
        FormatLongitude(lon, t.longitude, deg, '\'', '"', false);
        // Two halves of at most 23 characters and two spaces make 48, within the 64 of text.
        std::snprintf(text, sizeof text, "%s  %s", lat, lon);
        Item(ITEM_LAT_LONG, x0, bottom - L, false, text);
    }
    // These rows keep their places whether or not latitude and longitude are shown. Without a
    // battery their mouse rectangles are given back, so no help stays over empty cells.
    if (hasBattery)
    {
        std::snprintf(text, sizeof text, "%4.1fV", double(battVoltage));
        Item(ITEM_BATT_VOLTAGE, x0, bottom - 4.0f * L, false, text);
        std::snprintf(text, sizeof text, "%4.1fA", double(battCurrent));
        Item(ITEM_BATT_CURRENT, x0, bottom - 3.0f * L, false, text);
        std::snprintf(text, sizeof text, "%4.2fAh", double(battAmpHours));
        Item(ITEM_BATT_CHARGE, x0, bottom - 2.0f * L, false, text);
    }
    else
        for (int i : {ITEM_BATT_VOLTAGE, ITEM_BATT_CURRENT, ITEM_BATT_CHARGE})
            ReleaseMouseRect(&rects[i]);

    const CNavWaypoints* pNav = g_pScenario ? g_pScenario->GetNavWaypoints() : nullptr;
    // Index 0 is home, which is also assumed without a scenario.
    const int current = pNav ? pNav->current : 0;
    Item(ITEM_WP_NAME, x0, bottom, false, pNav ? pNav->GetWaypointName() : "HOME");
    std::snprintf(text, sizeof text, "%3.1d%c", static_cast<int>(t.wpBearing), char(OSD_GLYPH_DEGREE));
    Item(ITEM_WP_BEARING, x0 + 5.0f * c, bottom, false, text);
    // Only the way home is bound by the distance restriction.
    if (current != 0 || OsdValueVisible(t.homeDistance, cfg && cfg->m_bRestrictionsDistanceEn,
                                        cfg ? cfg->m_RestrictionsDistanceVal : 0.0f, blink))
    {
        OsdFormatValue(text, sizeof text, distanceFormat, t.wpDistance);
        Item(ITEM_WP_RANGE, x0 + 10.0f * c, bottom, false, text);
    }
    OsdMinSecText(text, sizeof text, t.wpEta);
    Item(ITEM_WP_ETA, x0 + 17.0f * c, bottom, false, text);
    OsdMinSecText(text, sizeof text, flightTime);
    Item(ITEM_FLIGHT_TIME, x0 + 29.0f * c, bottom, true, text);
}

void COsdOverlay::DrawRibbon()
{
    const float s = layout.textScale;
    const float cx = float(layout.area.x) + float(layout.area.w) * 0.5f;
    // The ribbon starts 12 scaled pixels above the area and is 32 high, so its lower edge meets
    // markY, 20 below the area's top, where the stick and the markers are placed.
    const float top = float(layout.area.y) - 12.0f * s;
    const float w = kRibbonWidth * s, h = kRibbonHeight * s;
    const float heading = float(telemetry->heading);
    float u0, u1, v0, v1;
    OsdRibbonTexCoords(heading, compassType, &u0, &u1, &v0, &v1);
    // The ribbon has no text, so a substitute with the heading is stored for GetShownText.
    std::snprintf(shown[ITEM_HEADING], sizeof shown[ITEM_HEADING], "ribbon %d", telemetry->heading);
    // Loaded on first use, when the window's context exists.
    if (ribbonTexture == 0)
        ribbonTexture = GR_LoadTexture("HeadingRibbon.tga");
    if (ribbonTexture > 1)
    {
        const TGRRect* vp = GR_GetViewport();
        // The layout counts rows from the top while these vertices count from the bottom, hence vh
        // - y below.
        const float vh = float(vp ? vp->h : GR_GetScreenHeight());
        GR_BindTexture(ribbonTexture);
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4ub(colour.r, colour.g, colour.b, colour.a);
        const float x0 = std::floor(cx - w * 0.5f), x1 = x0 + std::floor(w);
        const float y0 = std::floor(top), y1 = y0 + std::floor(h);
        glBegin(GL_QUADS);
        glTexCoord2f(u0, v0);
        glVertex2f(x0, vh - y0);
        glTexCoord2f(u1, v0);
        glVertex2f(x1, vh - y0);
        glTexCoord2f(u1, v1);
        glVertex2f(x1, vh - y1);
        glTexCoord2f(u0, v1);
        glVertex2f(x0, vh - y1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        GR_NoteArea(TGRRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)}, "heading ribbon");
    }
    g_GRColor = colour;
    GR_BeginSpritesNearest();
    const int stick = GR_FindSpriteQuiet("OSD_HEADING_STICK");
    const float markY = float(layout.area.y) + 20.0f * s;
    if (stick >= 0)
        GR_DrawSpriteNearestScaled(stick, cx - 10.0f * s, markY, s);
    // The bearing marker glides to the waypoint's bearing and stops, turned outwards, at the ends.
    int held = 0;
    const float target = OsdBearingMarkerOffset(telemetry->wpBearing - heading, s, &held);
    // The speed grows with the text scale, so the glide looks the same at every size.
    bearingMarkerTracker.VelocityInc = bearingMarkerTracker.VelocityDec = 300.0f * s;
    bearingMarkerTracker.TargetValue = target;
    bearingMarkerTracker.Step(-1.0f);  // by its own clock
    const int bug = GR_FindSpriteQuiet("OSD_STEERING_BUG");
    if (bug >= 0)
    {
        const float size = kBugSize * s;
        const float bx = cx + bearingMarkerTracker.CurrentValue, by = markY + 10.0f * s + size * 0.5f;
        // The marker turns sideways only once it has come within half a pixel of the end; while
        // still gliding there it stays upright.
        const bool atEnd = held != 0 && std::fabs(bearingMarkerTracker.CurrentValue - target) < 0.5f;
        const float angle = atEnd ? (held < 0 ? 1.5707963f : -1.5707963f) : 0.0f;
        GR_DrawSpriteNearest(bug, static_cast<int>(bx), static_cast<int>(by), static_cast<int>(size),
                             static_cast<int>(size), angle, size * 0.5f, size * 0.5f);
    }
    const int track = GR_FindSpriteQuiet("OSD_TRACK_MARKER");
    // Same place as the stick but drawn after the bearing marker, so it stays on top of it.
    if (track >= 0)
        GR_DrawSpriteNearestScaled(track, cx - 10.0f * s, markY, s);
    GR_EndTextured();
}

void COsdOverlay::DrawMap()
{
    const int circles = GR_FindSpriteQuiet("OSD_CIRCLES");
    if (circles >= 0)
    {
        g_GRColor = WithAlpha(colour, colour.a / 2 + 5);
        GR_DrawSpriteNearest(circles, mapLeft, mapTop, mapSize, mapSize);
    }
    g_GRColor = colour;
    g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_LEFT | GR_TEXT_NEAREST;
    const float labelScale = layout.textScale * 0.75f;
    char text[16];
    for (int i = 0; i < 3; ++i)
    {
        // The distance in km or NM without a unit: a step of 3 labels the rings 3, 6 and 9.
        std::snprintf(text, sizeof text, "%d", ringStep * (i + 1));
        GR_DrawTextLine(font, float(ringLabelX[i]), float(ringLabelY), text, labelScale);
    }
    g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_CENTER | GR_TEXT_NEAREST;
    // Index 0, home, gets a blank, so no letter appears at the centre of the map.
    static const char* const kLetters[POINTS] = {" ", "A", "B", "C", "D"};
    for (int i = 0; i < POINTS; ++i)
        if (waypointShown[i])
        {
            g_GRColor = waypointColour[i];
            GR_DrawTextLine(font, float(waypointPos[i][0]), float(waypointPos[i][1]), kLetters[i], layout.textScale);
        }
    const int ownship = GR_FindSpriteQuiet("OSD_OWNSHIP");
    if (ownship >= 0)
    {
        g_GRColor = colour;
        GR_BeginSpritesNearest();
        const int w = static_cast<int>(5.5f * mapScale), h = static_cast<int>(8.0f * mapScale);
        GR_DrawSpriteNearest(ownship, ownshipPos[0], ownshipPos[1], w, h,
                             -float(telemetry->heading) * DEG_TO_RAD, w * 0.5f, h * 0.5f);
        GR_EndTextured();
    }
}

int COsdOverlay::HandleEvent(const TKeyEvent& ev)
{
    if (ev.key == KEY_MOUSE_LEFT && ev.IsGoingDown() && rects[ITEM_WP_NAME] >= 0 &&
        MouseRectWasHit(rects[ITEM_WP_NAME]))
    {
        NavNextWaypoint();
        // The name is read from the scenario on every draw but bearing, range and time come from
        // the telemetry; without a refresh they would still belong to the previous waypoint.
        refreshNow = true;
    }
    return 0;
}

void COsdOverlay::ReleaseGraphics()
{
    // Gives back the mouse rectangles only; the ribbon texture is kept until the destructor.
    for (int& r : rects)
        ReleaseMouseRect(&r);
}
