// FLY_OsdOverlay.h - the built-in on-screen display: the character grid of flight values that a
// first-person video link lays over the picture, a heading ribbon and, in the navigation mode,
// a small map of home, the waypoints and the model.
//
// Each fly view owns one COsdOverlay. The view gives it its OSD mode, lets it refresh its values
// in its run step and draw after the 3-D scene, and passes mouse events on (a click on the
// waypoint name selects the next waypoint). Numbers come from a NavTelemetry snapshot refreshed
// every OSD_UPDATEPERIOD seconds; units, opacity and compass style from g_pInsConfig.
//
// Modes: 0 and 1 draw nothing; 2 the text grid; 3 the text grid in a smaller area; 4 the map and
// the text grid; 5..7 belong to on-screen-display plug-ins and draw nothing here.
//
// The geometry is made of free functions so that it can be checked without drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "core/Units.h"
#include "graphics/GR_Draw2D.h"
#include "scenario/SCN_NavWaypoints.h"

struct TKeyEvent;

enum
{
    OSD_MODE_NULL = 0,
    OSD_MODE_HIDE = 1,
    OSD_MODE_TEXT = 2,
    OSD_MODE_TEXT_SETTING = 3,
    OSD_MODE_NAV = 4,
    OSD_MODE_PLUGIN_DJI = 5,
    OSD_MODE_PLUGIN_IKARUS = 6,
    OSD_MODE_PLUGIN_ZUR = 7,
};

// Glyphs of the OSD font (F_10_PixelBorder_NP) beyond the plain characters.
enum
{
    OSD_GLYPH_DEGREE = 127,
    OSD_GLYPH_CLIMB_FAST = 138,
    OSD_GLYPH_TURN_RIGHT = 140,
    OSD_GLYPH_SINK_FAST = 142,
    OSD_GLYPH_SINK = 143,
    OSD_GLYPH_TURN_LEFT = 144,   // also the level-flight mark of the climb arrow
    OSD_GLYPH_CLIMB = 145,
};

// ---------------------------------------------------------------- geometry
struct TOsdLayout
{
    TGRRect area;             // view pixels
    float cellWidth = 0.0f;   // whole pixels: one glyph advance
    float textScale = 1.0f;
    float lineHeight = 0.0f;
};
enum { OSD_COLUMNS = 29 };
// The largest 4:3 area inside a w x h view less a margin of 5 % of the smaller side (70 % of
// the view in mode 3); glyphAdvance and fontLine are the font's advance and line height.
TOsdLayout OsdLayout(int w, int h, int mode, int glyphAdvance, int fontLine);
// A value given in SI units written in its format's unit ("0", never "-0").
void OsdFormatValue(char* out, size_t size, const CUnitFormat& format, float valueSI);
// The display's four number formats in the units configured for them (speed, altitude,
// vertical speed, home distance); flags CUnitFormat::FLAG_SYMBOL writes the unit.
void OsdApplyUnitFormats(CUnitFormat* pSpeed, CUnitFormat* pAltitude, CUnitFormat* pVertical, CUnitFormat* pDistance,
                         int flags);
// "mm:ss" of whole seconds, "hh:mm:ss" from 100 minutes.
void OsdMinSecText(char* out, size_t size, float seconds);

// The first pixel row below a layout's three top text rows (ground speed, heading, altitude;
// vertical speed; the climb arrow), with a gap of 4 pixels.
int OsdTopRowsBottom(const TOsdLayout& l);

// The heading ribbon's texture window for a heading (degrees) and compass type 2 or 3.
void OsdRibbonTexCoords(float headingDeg, int compassType, float* pU0, float* pU1, float* pV0, float* pV1);

// The bearing marker: where it sits, relative to the ribbon's centre line (pixels), for the
// bearing minus heading d (degrees, any range) at a text scale; *pHeld = -1 or 1 when it is
// held at the left or right end, else 0.
float OsdBearingMarkerOffset(float bearingMinusHeading, float textScale, int* pHeld);

// The heading field of compass type 1: two turn marks, the heading, the degree glyph, two
// turn marks. out holds at least 16 characters.
void OsdHeadingText(char* out, size_t size, int heading, int turnHint);

// A value bound by a restriction blinks when the restriction is switched on, has a limit and
// the value (metres) is not below it: false while it is in its off phase.
bool OsdValueVisible(float valueMetres, bool restrictionOn, float limitMetres, bool blinkOn);

// The map's rings: ring step in distance units (km or NM) for the distance to home.
int OsdRingStep(float homeDistanceMetres, bool nauticalMiles);
// A point's offset (dx, dy) from the map centre in pixels for its scene offset from home
// (metres); beyond 120 x mapScale it is pulled in to 130 x mapScale and *pDimmed is set.
void OsdMapOffset(float east, float north, float mapScale, int ringStep, bool nauticalMiles, int* pDx, int* pDy,
                  bool* pDimmed);

// ---------------------------------------------------------------- the overlay
class COsdOverlay
{
public:
    enum
    {
        ITEM_GROUND_SPEED, ITEM_HEADING, ITEM_ALTITUDE, ITEM_VERTICAL_SPEED, ITEM_VS_ARROW, ITEM_LAT_LONG,
        ITEM_WP_BEARING, ITEM_WP_RANGE, ITEM_WP_NAME, ITEM_WP_ETA, ITEM_BATT_VOLTAGE, ITEM_BATT_CHARGE,
        ITEM_BATT_CURRENT, ITEM_FLIGHT_TIME, ITEMS
    };
    enum { POINTS = 5 };

    COsdOverlay();
    ~COsdOverlay();
    COsdOverlay(const COsdOverlay&) = delete;
    COsdOverlay& operator=(const COsdOverlay&) = delete;

    // Units and number formats from g_pInsConfig.
    void ApplySettings();
    void UpdateSettings() { ApplySettings(); }
    // Once a frame in the modes that draw: flight time, battery, the map's geometry, and on the
    // update period the telemetry and the colour.
    void UpdateValues();
    // Draws the OSD of that mode into the current viewport (nothing without a model).
    void Render(int mode);
    void Layout(int mode);
    // A left-button press on the waypoint name selects the next waypoint; always 0.
    int HandleEvent(const TKeyEvent& ev);
    void ReleaseGraphics();

    // The texts of the last drawn frame, for the screenshots' checks ("" when not drawn).
    const char* GetShownText(int item) const { return (item >= 0 && item < ITEMS) ? shown[item] : ""; }
    // Forces the next UpdateValues to refresh the telemetry (tests, a mode change).
    void RefreshNow() { refreshNow = true; }

    NavTelemetry* telemetry;  // owned
    int font;
    TOsdLayout layout;
    int topRowsBottom = 0;   // OsdTopRowsBottom of the last frame drawn; 0 when nothing was drawn
    // The first pixel row of the bottom rows of the last frame drawn, less a gap of 4 pixels; 0
    // when nothing was drawn.
    int bottomRowsTop = 0;
    bool mapDrawn = false;   // the last frame drew the navigation map
    TColorRGBA8 colour;
    float flightTime = 0.0f;
    CStopwatch updateTimer;
    CUnitFormat speedFormat, altitudeFormat, verticalFormat, distanceFormat;
    int rects[ITEMS];
    int ribbonTexture = 0;
    CValueTracker bearingMarkerTracker;
    int ownshipPos[2] = {0, 0};
    int waypointPos[POINTS][2] = {};
    TColorRGBA8 waypointColour[POINTS];
    bool waypointShown[POINTS] = {};
    int mapSize = 0, mapLeft = 0, mapTop = 0;
    float mapScale = 1.0f;
    int ringStep = 1;
    int ringLabelY = 0;
    int ringLabelX[3] = {0, 0, 0};
    float battVoltage = 0.0f, battAmpHours = 0.0f, battCurrent = 0.0f;
    bool hasBattery = false;
    int compassType = 1;
    bool showUnits = true, showLatLong = true;
    float transparency = 0.7f, updatePeriod = 1.0f;

private:
    void DrawText();
    void DrawRibbon();
    void DrawMap();
    void Item(int item, float x, float y, bool right, const char* text);
    bool RestrictionBlinkOn() const;
    char shown[ITEMS][40] = {};
    bool refreshNow = true;
    bool hasTelemetry = false;
};
