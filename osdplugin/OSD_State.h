// OSD_State.h - the on-screen-display plug-in's one state record and the routines its files share.
//
// plugin_KorvaneRC draws a video-style character display (65 x 36 cells of 6 x 8 pixels) into
// the program's overlay image, emulates a GPS receiver that it feeds its own NMEA sentences and
// models the radio link, taking over eight receiver channels when the simulated link is lost.
//
// All state lives in one static TOsdState (g_Osd); nothing is allocated per call, so the texts
// are fixed buffers (TOsdText). Time is counted in calls of Run, 50 per second. Every
// real-to-integer conversion rounds halves to the even neighbour (RoundEven) unless the code
// says floor or truncation. The plug-in links nothing of the program: it shares only the
// exchange records' header.
#pragma once

#include <cstdint>

#include "plugin/PluginRecords.h"

namespace osd
{

// The record sizes this plug-in reports: its prefixes of the program's records.
constexpr uint32_t kSizeFrom = 606, kSizeTo = 466, kSizeInit = 220;

constexpr int kOverlayWidth = 390, kOverlayHeight = 288;   // the extent told to the host
constexpr int kBufferSide = 512;                           // the host's buffer: 512 x 512 RGBA
constexpr int kImageSize = 4097;                           // configuration image, bytes 0..4096
constexpr int kMessageSlots = 10;

// A text of font codes (code 0 included), at most 255 characters; no allocation.
struct TOsdText
{
    char c[256];
    int n = 0;
    TOsdText() { c[0] = 0; }
    TOsdText(const char* s) { Set(s); }
    void Clear() { n = 0, c[0] = 0; }
    TOsdText& Set(const char* s) { Clear(); return Add(s); }
    TOsdText& Add(const char* s);
    TOsdText& Add(const TOsdText& t);
    TOsdText& Code(int code);
    TOsdText& Blanks(int count);
    TOsdText& Cut(int length);            // keeps the first length characters
    TOsdText& PadRight(int width);        // blanks after the text up to width
    bool operator==(const char* s) const;
    const char* Str();                    // zero-terminated view (stops at a code 0)
};

// The element directory's indexes.
enum EOsdElement
{
    EL_POWER_TX = 0, EL_TRAMAS_GRAF, EL_TRAMAS_TEXT, EL_RSSI_GRAF, EL_RSSI_TEXT, EL_HOME_BEARING,
    EL_HEADING_TEXT, EL_COMPASS, EL_HOME_DISTANCE, EL_TRIP, EL_GPS_SATS, EL_FLIGHT_TIME,
    EL_RTH_TEXT, EL_RTH_GRAF, EL_GROUND_SPEED, EL_SPEED_RULER, EL_VARIO, EL_ALTIMETER,
    EL_ALT_RULER, EL_GPS_ALTITUDE, EL_GPS_STATS, EL_RX_VOLTAGE, EL_VOLT_BATT1, EL_AMP_BATT1,
    EL_MAH_BATT1, EL_CAP_BATT1, EL_AMPKM_BATT1, EL_AMPKM_BATT2, EL_VOLT_BATT2, EL_AMP_BATT2,
    EL_MAH_BATT2, EL_CAP_BATT2, EL_TEMPERATURE, EL_RPM, EL_IDENT, EL_HORIZON, EL_RADAR,
    EL_WAYPOINT, EL_COORDINATES, EL_ALARMS, EL_MESSAGES, EL_GLIDE, EL_STATUS, EL_ATTENUATOR,
    EL_SERVOS, EL_TEXT1, EL_TEXT10 = EL_TEXT1 + 9, EL_GRAPHIC_OBJECTS, EL_AUX_ANALOG,
    EL_RTH_AUTOPILOT, EL_ICP_RIN, EL_COUNT
};
static_assert(EL_COUNT == 59, "the directory has 59 elements");

struct TOsdElementEntry
{
    const char* name;
    int offset;
};
extern const TOsdElementEntry g_aElementDirectory[EL_COUNT];

// An element's placement for the current page: cells counted from 1, column 0 hides it.
struct TOsdPlace
{
    int column, row, flags;
};

struct TOsdMessageSlot
{
    uint8_t code;
    char text[24];
    uint8_t flags;
};

struct TOsdState
{
    // ---- driver (entry points, derived values, clock, splash, round robin)
    bool configured;
    uint8_t* overlayPixels;
    uint8_t inkRed, inkGreen, inkBlue, inkAlpha;
    uint8_t page, step;
    int32_t splashCounter, emulationDivider;
    int16_t altitudeM;
    TOsdText gpsAltitudeText;
    int16_t groundSpeedKmh;
    int16_t batteryVolts10;
    float batteryCurrent, consumedMah;
    bool hasBattery;                     // the model carries a battery (capacity above 0)
    int16_t rxVoltage10;
    uint16_t engineRps;
    int16_t internalTempC;
    TOsdText headingText;
    int16_t headingDeg;
    int32_t homeDistanceSimM;
    int16_t pitchFactor, rollFactor;
    uint8_t rssiAttenuation, linkPercent;
    int32_t linkQuality;
    uint8_t rssiBars;
    bool linkLost;
    uint8_t linkLossThreshold, rssiInDbm;
    uint8_t flightMinutes, flightSeconds;
    int32_t clockFrames, clockTenths;
    uint8_t labelCadence;
    int32_t messageClearCadence;
    TOsdText rulerStrip;

    // ---- configuration (image, labels, identification)
    uint8_t image[kImageSize];
    char labels[41][8];
    TOsdText identification;
    char pluginFolder[1024], outputFolder[1024];

    // ---- font: columns 1..6 by code
    uint8_t font[7][256];

    // ---- drawing: the shared text cursor
    int cursorColumn, cursorRow;
    TOsdText cursorText;

    // ---- messages and labels
    TOsdMessageSlot slots[kMessageSlots + 1];   // 1..10
    TOsdText messageText;
    uint8_t messageCode, messageFlags;
    int messageCursor;
    bool messagesShown;
    int labelIndex;

    // ---- GPS emulation
    uint8_t gpsState, gpsAlarm, gpsTimer;
    int16_t connectWait;
    uint8_t lastSentenceType;
    char gpsFix;
    uint8_t satellites;
    TOsdText satellitesText;
    uint8_t hdop;
    int32_t satelliteTimer;
    uint8_t emulationCalls;
    TOsdText currentSentence;
    char lastSentence[96];     // the emulation's last sentence as sent, for the debug text
    uint8_t fieldStart[21], fieldLength[21];
    TOsdText latitudeText, longitudeText;
    char latitudeHemisphere, longitudeHemisphere;
    int32_t latitudeCs, longitudeCs, homeLatitudeCs, homeLongitudeCs;
    int32_t storedHomeLatitudeCs, storedHomeLongitudeCs, previousLatitudeCs, previousLongitudeCs;
    float metresPerCsLatitude;
    int32_t earthCircumferenceKm;
    float metresPerCsLongitude;
    int32_t homeDistanceM;
    float tripDistanceM;
    int32_t tripDivider;
    int16_t homeBearingDeg, homeRadialDeg, homeArrowDeg, homeArrowIndex;
    int16_t previousSpeedKmh, speedChange;
    float gpsAltitude;
    uint64_t randomState;

    // ---- speed and altitude instruments
    int16_t lastSpeed, lastAltitude, altitudeChange;
    uint8_t altitudeIdle;
    int16_t shownAltitude;
    uint8_t speedRulerPos, altitudeRulerPos;
    int16_t climbRate10, climbLastAltitude;
    bool gliding;
    int16_t glideIndex10;
    int32_t glideStartTrip;
    int16_t glideStartAltitude;

    // ---- horizon and compass
    int horizonLeftCell[2], horizonRightCell[2];
    int16_t lastHeading;
    uint8_t headingIdle;
    int compassHeading;

    // ---- battery
    bool batteryBlink;

    // ---- navigation and flight status
    uint8_t flightPhase, phaseStillCount, phaseMoveCount;
    int32_t phaseLastDistance;
    int homeMarkerCell[2];
    uint8_t gpsAnimation;
    bool gpsAnimationBack;
    uint8_t coordinatesCountdown;

    // ---- Linux forms of the Windows services
    char messageBox[256];      // the last message box's text, shown in the debug text
    uint32_t beepCount;        // the default beep is silent here and counted
    uint32_t runCount;         // configured Runs since Init, for the debug text
    char debugText[4096];
};

extern TOsdState g_Osd;

// ---- the driver (OSD_Driver.cpp)
void ReportStructSizes(uint32_t* from, uint32_t* to, uint32_t* init);
void Init(TPluginInit* init);
void Run(const TDataFromKorvaneRC* from, TDataToKorvaneRC* to);
void ResetState();   // the state of a freshly loaded library
// The local/UTC clock of the sentences; tests pin it. Returns seconds since 1970 (UTC).
typedef long long (*TOsdClock)();
void SetClock(TOsdClock clock);
long long ClockNow();
void SeedRandom(uint64_t seed);
int RandomInt(int lo, int hi);   // uniform in lo..hi

// ---- Windows services in their Linux form
void ShowMessageBox(const char* text);
void Beep();

// ---- numbers (OSD_Draw.cpp)
int RoundEven(double v);
int16_t Wrap16(int v);
void DecimalText(TOsdText* out, long v);            // digits, '-' in front of a negative
void FormatPattern(TOsdText* out, double v, const char* pattern);
void PadLeft(TOsdText* out, int width);
void PadLeft3(TOsdText* out, int n);
void PadLeft4(TOsdText* out, int n);

// ---- configuration (OSD_Config.cpp)
void LoadConfiguration(const char* folder);
TOsdPlace ElementPlace(int element);

// ---- font (OSD_Font.cpp)
void InitFont();

// ---- drawing (OSD_Draw.cpp)
void PutPixel(int x, int y, uint8_t alpha);
void DrawGlyph(int code, int x, int row);
void DrawText(const TOsdText& text, int column, int row);
void DrawTextAtCursor();
void DrawTextDown();
void CursorTo(int element);   // column and row of the element; returns with cursorText untouched

// ---- messages, labels, identification (OSD_Messages.cpp)
void PostMessage();
void ShowNextMessage();
void BlankAlarmLine();
void BlankMessageLine();
void DrawNextLabel();
void DrawIdentification();

// ---- GPS (OSD_Gps.cpp)
void GpsInitConstants();
void GpsEmulationStep(double latitude, double longitude);
void GpsStatusStep();
void ProcessSentence();
void BuildRmcSentence();
void CsToText(char hemisphere, int32_t value, TOsdText* text, char* outHemisphere);
int32_t TextToCs(char hemisphere, const TOsdText& text);
void UpdateHomeDistance();

// ---- radio link (OSD_Link.cpp)
void UpdateLink(TDataToKorvaneRC* to);
void DrawLinkIndicators();
void DrawAttenuator();
void DrawLinkBar(int level, bool styleA);

// ---- instruments (OSD_Instruments.cpp)
void DrawGroundSpeed();
void DrawSpeedRuler();
void DrawAltimeter();
void DrawAltitudeRuler();
void DrawVariometer();
void DrawGlideIndex();
void UpdateClimb();
void UpdateGlide();
void DrawAircraftMarks();
void DrawHorizon();
void DrawCompass();

// ---- battery, engine, navigation (OSD_Readouts.cpp)
void DrawBatteryGroup();
void DrawConsumptionPerKm();
void DrawEngineSpeed();
void DrawTemperature();
void UpdateFlightPhase();
void ResetFlightStatistics();
void DrawFlightTime();
void DrawHomeDistance();
void DrawTrip();
void DrawHomeBearing();
void DrawHomeArrow();
void DrawGpsStatus();
void DrawCoordinates();
void DrawFlightStatus();

}  // namespace osd
