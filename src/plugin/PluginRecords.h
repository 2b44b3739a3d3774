// PluginRecords.h - the records the program and a plug-in library exchange, and the three
// functions a plug-in exports to receive them.
//
// This header is the whole contract between the program and a plug-in: a plug-in includes it
// and nothing else of the program (it links nothing of ours). The records are packed, in this
// field order, little-endian, with pointers at the native width of the build (8 bytes here);
// every offset is checked below, so a change that moves a field does not compile.
//
// The program's memory holds all three records. Before every call the program zeroes the
// record, writes its own size into nStructSize and presets the fields listed with the
// TDataToKorvaneRC members. A plug-in built for a shorter record reads and writes only its
// prefix; the program treats everything beyond the size the plug-in reported as untouched.
//
// Texts a plug-in points to (its name, item texts, debug text, message) are copied right after
// the call; the debug primitives and labels are read while the same frame is drawn, so those
// arrays must stay valid until the plug-in's next Run or its unloading.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One entry of the plug-in's own menu.
struct TPluginMenuItem
{
    uint32_t nFlags;      // PLUGIN_ITEM_*; other bits ignored
    const char* szText;   // null: the plugin.txt item stays; "" is an item with an empty name
};

enum
{
    PLUGIN_ITEM_COMMAND = 0x1,
    PLUGIN_ITEM_CHECKBOX = 0x2,   // wins over COMMAND when both are set
    PLUGIN_ITEM_SEPARATOR = 0x80,
    PLUGIN_MENU_ITEMS = 16,
    PLUGIN_CHANNELS = 39,
    PLUGIN_WAYPOINTS = 5,
};

// Filled by the program and passed to KorvaneRC_Plugin_Init once.
struct TPluginInit
{
    uint32_t nStructSize;
    const char* szPluginName;                        // plug-in: display name; null keeps plugin.txt's
    TPluginMenuItem aMenuItems[PLUGIN_MENU_ITEMS];   // plug-in: its own menu
    const char* szPluginFolder;                      // program: absolute, '/', no trailing slash
    const char* szOutputFolder;                      // program: the plug-in's writable folder, same form
};

struct TPluginWaypoint
{
    float fPosX, fPosY;           // m
    float fLatitude, fLongitude;  // degrees
    const char* szDescription;
};

// The flight state, filled before every KorvaneRC_Plugin_Run; the plug-in only reads it.
// Positions in metres in the scene's axes (x east, y north, z up), angles in radians.
struct TDataFromKorvaneRC
{
    uint16_t nStructSize;
    float fIntegrationTimeStep;                 // s, this frame's simulation step
    float afChannelRaw[PLUGIN_CHANNELS];        // the radio's record-and-replay stage
    float afChannelMixed[PLUGIN_CHANNELS];      // after expo, autopilot, trim bias, mixes, curves
    uint8_t* pOsdBuffer;                        // RGBA, row 0 at the top, width x 4 bytes a row
    uint32_t nMenuItemState;                    // bit n: menu item n
    float fStartPosX, fStartPosY, fStartPosZ;
    float fStartHeading, fStartPitch, fStartRoll;
    TPluginWaypoint aWaypoints[PLUGIN_WAYPOINTS];  // 0 home, 1..4 A..D
    float fPosX, fPosY, fPosZ;                  // centre of gravity
    float fVelX, fVelY, fVelZ;                  // m/s
    float fAngVelX, fAngVelY, fAngVelZ;         // rad/s
    float fAccelX, fAccelY, fAccelZ;            // m/s^2
    double dLatitude, dLongitude;               // degrees
    float fHeightAboveTerrain;                  // m
    float fHeading, fPitch, fRoll;
    float fWindVelX, fWindVelY, fWindVelZ;      // m/s
    float afEngineRPM[4];
    float fBatteryVoltage;                      // V
    float fBatteryCurrent;                      // A
    float fBatteryConsumedCharge;               // Ah
    float fBatteryCapacity;                     // Ah
    float fFuelConsumed;                        // l
    float fFuelCapacity;                        // l
    uint16_t nScreenWidth, nScreenHeight;       // primary screen, pixels
    float afAttitudeMatrix[9];                  // row by row
    float fVelBodyX, fVelBodyY, fVelBodyZ;
    float fAngVelBodyX, fAngVelBodyY, fAngVelBodyZ;
    float fAccelBodyX, fAccelBodyY, fAccelBodyZ;
    uint32_t nOsdBufferSize;                    // bytes
    uint8_t nOnboardCamera;                     // 0, or the active onboard camera counted from 1
    const char* szFlightMode;
    uint8_t nSignalLossLevel;                   // 0..14, 7 and above: link lost
    uint8_t nRSSIPercent;
    uint8_t nBatteryCells;
    uint8_t nModelFlags;                        // bit 0: engines running or motors armed
    float fTimeSinceLastRun;                    // s of real time
    uint32_t nReserved;
    double dLatitudePerMetre, dLongitudePerMetre;
    double dOriginLatitude, dOriginLongitude;
};

// What the plug-in wants applied, written during KorvaneRC_Plugin_Run. The comments give the
// program's preset, which means "no change".
struct TDataToKorvaneRC
{
    uint16_t nStructSize;
    const char* szDebugInfo;                    // null
    uint8_t abOverrideTx[PLUGIN_CHANNELS];      // 0; non-zero replaces the transmitter's channel
    float afOverrideTx[PLUGIN_CHANNELS];
    uint8_t abOverrideRx[PLUGIN_CHANNELS];      // 0; non-zero replaces the receiver's channel
    float afOverrideRx[PLUGIN_CHANNELS];
    float fNewPosX, fNewPosY, fNewPosZ;
    float fNewVelX, fNewVelY, fNewVelZ;
    float fNewAngVelX, fNewAngVelY, fNewAngVelZ;
    float fNewHeading, fNewPitch, fNewRoll;     // rad
    uint32_t nOverrideMask;                     // 0; PLUGIN_OVR_*
    uint32_t nMenuItemState;                    // 0
    uint8_t bOsdShow;                           // 0
    uint8_t bOsdChanged;                        // 0
    uint16_t nOsdWidth, nOsdHeight;             // 0; the used part, from the left and the top
    float fOsdReserved;
    float fNewWindX, fNewWindY, fNewWindZ;
    float afNewEngineRPM[4];
    float fNewBatteryVoltage;
    float fNewBatteryCurrent;
    float fNewBatteryCharge;                    // Ah remaining
    float fNewFuelConsumed;                     // l
    uint8_t nCrashInhibit;                      // 0 no change, 1 on, other values off
    int16_t nWindowWidth, nWindowHeight;        // -1
    int16_t nWindowPosX, nWindowPosY;           // -1
    uint8_t bPause;                             // 0
    int16_t nSleepWhenNotActive;                // -2; -1 no sleep, below -1 no change
    float fFixedFrameTime;                      // -1; 0 measured time, negative no change
    const void* pDebugPrimitives;               // null; TPluginDebugPrimitive[]
    uint16_t nDebugPrimitives;
    const char* szMessage;                      // null
    uint8_t nMessageSeconds;
    uint8_t nMessageColour;                     // bits 4-5 red, 2-3 green, 0-1 blue
    const void* pDebugLabels;                   // null; TPluginDebugLabel[]
    uint16_t nDebugLabels;
};

enum
{
    PLUGIN_OVR_POSITION = 0x1,
    PLUGIN_OVR_VELOCITY = 0x2,
    PLUGIN_OVR_ANGULAR_VELOCITY = 0x4,
    PLUGIN_OVR_ATTITUDE = 0x8,
    PLUGIN_OVR_WIND = 0x10,
    PLUGIN_OVR_ENGINE_RPM = 0x20,
    PLUGIN_OVR_BATTERY_VOLTAGE = 0x40,
    PLUGIN_OVR_BATTERY_CURRENT = 0x80,
    PLUGIN_OVR_BATTERY_CHARGE = 0x100,
    PLUGIN_OVR_FUEL = 0x200,
};

// A point, a line to the next entry's point, or a wire marker, drawn in the 3-D views.
struct TPluginDebugPrimitive
{
    float x, y, z;
    uint8_t r, g, b;
    uint8_t kind;   // 0 point, 1 line to the next entry, 2 wire marker
};

// A text anchored to a scene point.
struct TPluginDebugLabel
{
    const char* szText;
    uint8_t nAlign;   // 0..8: top-left ... bottom-right
    uint8_t nFont;    // 0..6
    float x, y, z;
    uint8_t r, g, b;
};

#pragma pack(pop)

// The exports, looked up by these names.
extern "C" {
typedef void (*TPluginReportStructSizes)(uint32_t* pSizeFrom, uint32_t* pSizeTo, uint32_t* pSizeInit);
typedef void (*TPluginInitFn)(TPluginInit* pInit);
typedef void (*TPluginRunFn)(const TDataFromKorvaneRC* pFrom, TDataToKorvaneRC* pTo);
}
#define KORVANE_PLUGIN_SIZES_EXPORT "KorvaneRC_Plugin_ReportStructSizes"
#define KORVANE_PLUGIN_INIT_EXPORT "KorvaneRC_Plugin_Init"
#define KORVANE_PLUGIN_RUN_EXPORT "KorvaneRC_Plugin_Run"

// ---- The layout, field by field ----------------------------------------------------------
#define KORVANE_AT(T, field, offset) static_assert(offsetof(T, field) == (offset), #T "::" #field " moved")
static_assert(sizeof(void*) == 8, "the records are laid out for 8-byte pointers");

KORVANE_AT(TPluginMenuItem, nFlags, 0);
KORVANE_AT(TPluginMenuItem, szText, 4);
static_assert(sizeof(TPluginMenuItem) == 12, "TPluginMenuItem size");

KORVANE_AT(TPluginInit, nStructSize, 0);
KORVANE_AT(TPluginInit, szPluginName, 4);
KORVANE_AT(TPluginInit, aMenuItems, 12);
KORVANE_AT(TPluginInit, szPluginFolder, 204);
KORVANE_AT(TPluginInit, szOutputFolder, 212);
static_assert(sizeof(TPluginInit) == 220, "TPluginInit size");

KORVANE_AT(TPluginWaypoint, fPosX, 0);
KORVANE_AT(TPluginWaypoint, fPosY, 4);
KORVANE_AT(TPluginWaypoint, fLatitude, 8);
KORVANE_AT(TPluginWaypoint, fLongitude, 12);
KORVANE_AT(TPluginWaypoint, szDescription, 16);
static_assert(sizeof(TPluginWaypoint) == 24, "TPluginWaypoint size");

KORVANE_AT(TDataFromKorvaneRC, nStructSize, 0);
KORVANE_AT(TDataFromKorvaneRC, fIntegrationTimeStep, 2);
KORVANE_AT(TDataFromKorvaneRC, afChannelRaw, 6);
KORVANE_AT(TDataFromKorvaneRC, afChannelMixed, 162);
KORVANE_AT(TDataFromKorvaneRC, pOsdBuffer, 318);
KORVANE_AT(TDataFromKorvaneRC, nMenuItemState, 326);
KORVANE_AT(TDataFromKorvaneRC, fStartPosX, 330);
KORVANE_AT(TDataFromKorvaneRC, fStartPosY, 334);
KORVANE_AT(TDataFromKorvaneRC, fStartPosZ, 338);
KORVANE_AT(TDataFromKorvaneRC, fStartHeading, 342);
KORVANE_AT(TDataFromKorvaneRC, fStartPitch, 346);
KORVANE_AT(TDataFromKorvaneRC, fStartRoll, 350);
KORVANE_AT(TDataFromKorvaneRC, aWaypoints, 354);
KORVANE_AT(TDataFromKorvaneRC, fPosX, 474);
KORVANE_AT(TDataFromKorvaneRC, fPosY, 478);
KORVANE_AT(TDataFromKorvaneRC, fPosZ, 482);
KORVANE_AT(TDataFromKorvaneRC, fVelX, 486);
KORVANE_AT(TDataFromKorvaneRC, fVelY, 490);
KORVANE_AT(TDataFromKorvaneRC, fVelZ, 494);
KORVANE_AT(TDataFromKorvaneRC, fAngVelX, 498);
KORVANE_AT(TDataFromKorvaneRC, fAngVelY, 502);
KORVANE_AT(TDataFromKorvaneRC, fAngVelZ, 506);
KORVANE_AT(TDataFromKorvaneRC, fAccelX, 510);
KORVANE_AT(TDataFromKorvaneRC, fAccelY, 514);
KORVANE_AT(TDataFromKorvaneRC, fAccelZ, 518);
KORVANE_AT(TDataFromKorvaneRC, dLatitude, 522);
KORVANE_AT(TDataFromKorvaneRC, dLongitude, 530);
KORVANE_AT(TDataFromKorvaneRC, fHeightAboveTerrain, 538);
KORVANE_AT(TDataFromKorvaneRC, fHeading, 542);
KORVANE_AT(TDataFromKorvaneRC, fPitch, 546);
KORVANE_AT(TDataFromKorvaneRC, fRoll, 550);
KORVANE_AT(TDataFromKorvaneRC, fWindVelX, 554);
KORVANE_AT(TDataFromKorvaneRC, fWindVelY, 558);
KORVANE_AT(TDataFromKorvaneRC, fWindVelZ, 562);
KORVANE_AT(TDataFromKorvaneRC, afEngineRPM, 566);
KORVANE_AT(TDataFromKorvaneRC, fBatteryVoltage, 582);
KORVANE_AT(TDataFromKorvaneRC, fBatteryCurrent, 586);
KORVANE_AT(TDataFromKorvaneRC, fBatteryConsumedCharge, 590);
KORVANE_AT(TDataFromKorvaneRC, fBatteryCapacity, 594);
KORVANE_AT(TDataFromKorvaneRC, fFuelConsumed, 598);
KORVANE_AT(TDataFromKorvaneRC, fFuelCapacity, 602);
KORVANE_AT(TDataFromKorvaneRC, nScreenWidth, 606);
KORVANE_AT(TDataFromKorvaneRC, nScreenHeight, 608);
KORVANE_AT(TDataFromKorvaneRC, afAttitudeMatrix, 610);
KORVANE_AT(TDataFromKorvaneRC, fVelBodyX, 646);
KORVANE_AT(TDataFromKorvaneRC, fVelBodyY, 650);
KORVANE_AT(TDataFromKorvaneRC, fVelBodyZ, 654);
KORVANE_AT(TDataFromKorvaneRC, fAngVelBodyX, 658);
KORVANE_AT(TDataFromKorvaneRC, fAngVelBodyY, 662);
KORVANE_AT(TDataFromKorvaneRC, fAngVelBodyZ, 666);
KORVANE_AT(TDataFromKorvaneRC, fAccelBodyX, 670);
KORVANE_AT(TDataFromKorvaneRC, fAccelBodyY, 674);
KORVANE_AT(TDataFromKorvaneRC, fAccelBodyZ, 678);
KORVANE_AT(TDataFromKorvaneRC, nOsdBufferSize, 682);
KORVANE_AT(TDataFromKorvaneRC, nOnboardCamera, 686);
KORVANE_AT(TDataFromKorvaneRC, szFlightMode, 687);
KORVANE_AT(TDataFromKorvaneRC, nSignalLossLevel, 695);
KORVANE_AT(TDataFromKorvaneRC, nRSSIPercent, 696);
KORVANE_AT(TDataFromKorvaneRC, nBatteryCells, 697);
KORVANE_AT(TDataFromKorvaneRC, nModelFlags, 698);
KORVANE_AT(TDataFromKorvaneRC, fTimeSinceLastRun, 699);
KORVANE_AT(TDataFromKorvaneRC, nReserved, 703);
KORVANE_AT(TDataFromKorvaneRC, dLatitudePerMetre, 707);
KORVANE_AT(TDataFromKorvaneRC, dLongitudePerMetre, 715);
KORVANE_AT(TDataFromKorvaneRC, dOriginLatitude, 723);
KORVANE_AT(TDataFromKorvaneRC, dOriginLongitude, 731);
static_assert(sizeof(TDataFromKorvaneRC) == 739, "TDataFromKorvaneRC size");

KORVANE_AT(TDataToKorvaneRC, nStructSize, 0);
KORVANE_AT(TDataToKorvaneRC, szDebugInfo, 2);
KORVANE_AT(TDataToKorvaneRC, abOverrideTx, 10);
KORVANE_AT(TDataToKorvaneRC, afOverrideTx, 49);
KORVANE_AT(TDataToKorvaneRC, abOverrideRx, 205);
KORVANE_AT(TDataToKorvaneRC, afOverrideRx, 244);
KORVANE_AT(TDataToKorvaneRC, fNewPosX, 400);
KORVANE_AT(TDataToKorvaneRC, fNewPosY, 404);
KORVANE_AT(TDataToKorvaneRC, fNewPosZ, 408);
KORVANE_AT(TDataToKorvaneRC, fNewVelX, 412);
KORVANE_AT(TDataToKorvaneRC, fNewVelY, 416);
KORVANE_AT(TDataToKorvaneRC, fNewVelZ, 420);
KORVANE_AT(TDataToKorvaneRC, fNewAngVelX, 424);
KORVANE_AT(TDataToKorvaneRC, fNewAngVelY, 428);
KORVANE_AT(TDataToKorvaneRC, fNewAngVelZ, 432);
KORVANE_AT(TDataToKorvaneRC, fNewHeading, 436);
KORVANE_AT(TDataToKorvaneRC, fNewPitch, 440);
KORVANE_AT(TDataToKorvaneRC, fNewRoll, 444);
KORVANE_AT(TDataToKorvaneRC, nOverrideMask, 448);
KORVANE_AT(TDataToKorvaneRC, nMenuItemState, 452);
KORVANE_AT(TDataToKorvaneRC, bOsdShow, 456);
KORVANE_AT(TDataToKorvaneRC, bOsdChanged, 457);
KORVANE_AT(TDataToKorvaneRC, nOsdWidth, 458);
KORVANE_AT(TDataToKorvaneRC, nOsdHeight, 460);
KORVANE_AT(TDataToKorvaneRC, fOsdReserved, 462);
KORVANE_AT(TDataToKorvaneRC, fNewWindX, 466);
KORVANE_AT(TDataToKorvaneRC, fNewWindY, 470);
KORVANE_AT(TDataToKorvaneRC, fNewWindZ, 474);
KORVANE_AT(TDataToKorvaneRC, afNewEngineRPM, 478);
KORVANE_AT(TDataToKorvaneRC, fNewBatteryVoltage, 494);
KORVANE_AT(TDataToKorvaneRC, fNewBatteryCurrent, 498);
KORVANE_AT(TDataToKorvaneRC, fNewBatteryCharge, 502);
KORVANE_AT(TDataToKorvaneRC, fNewFuelConsumed, 506);
KORVANE_AT(TDataToKorvaneRC, nCrashInhibit, 510);
KORVANE_AT(TDataToKorvaneRC, nWindowWidth, 511);
KORVANE_AT(TDataToKorvaneRC, nWindowHeight, 513);
KORVANE_AT(TDataToKorvaneRC, nWindowPosX, 515);
KORVANE_AT(TDataToKorvaneRC, nWindowPosY, 517);
KORVANE_AT(TDataToKorvaneRC, bPause, 519);
KORVANE_AT(TDataToKorvaneRC, nSleepWhenNotActive, 520);
KORVANE_AT(TDataToKorvaneRC, fFixedFrameTime, 522);
KORVANE_AT(TDataToKorvaneRC, pDebugPrimitives, 526);
KORVANE_AT(TDataToKorvaneRC, nDebugPrimitives, 534);
KORVANE_AT(TDataToKorvaneRC, szMessage, 536);
KORVANE_AT(TDataToKorvaneRC, nMessageSeconds, 544);
KORVANE_AT(TDataToKorvaneRC, nMessageColour, 545);
KORVANE_AT(TDataToKorvaneRC, pDebugLabels, 546);
KORVANE_AT(TDataToKorvaneRC, nDebugLabels, 554);
static_assert(sizeof(TDataToKorvaneRC) == 556, "TDataToKorvaneRC size");

static_assert(sizeof(TPluginDebugPrimitive) == 16, "TPluginDebugPrimitive size");
KORVANE_AT(TPluginDebugLabel, szText, 0);
KORVANE_AT(TPluginDebugLabel, nAlign, 8);
KORVANE_AT(TPluginDebugLabel, nFont, 9);
KORVANE_AT(TPluginDebugLabel, x, 10);
KORVANE_AT(TPluginDebugLabel, r, 22);
static_assert(sizeof(TPluginDebugLabel) == 25, "TPluginDebugLabel size");
#undef KORVANE_AT
