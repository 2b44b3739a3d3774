// OSD_Driver.cpp - the plug-in's entry points and its per-frame driver.
//
// Init builds the tables and reads the configuration; Run derives the display's values from
// the program's flight state, runs the link model (and its fail-safe), the GPS emulation and
// the flight clock, shows the start-up splash for 99 Runs and then draws the display: the
// horizon every Run and the other read-outs spread over a round robin of 50 steps, so one Run
// draws only a few cells (drawing is pixel by pixel).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "OSD_State.h"

namespace osd
{

// The one state that the whole display shares. The text, link, GPS and drawing code all read and
// write it in place, so the order of calls within a Run decides whether a value is this Run's or
// the last one's.
TOsdState g_Osd;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Storage the host reads by address; valid while the library is loaded.
char s_szName[50] = "VELTRIX27G";
char s_aszItems[5][50] = {"Change Page OSD", "RTH", "", "Op1", "Op2"};
// Paired by index with s_aszItems: Init walks both arrays in one loop of five, so an item added to
// one needs its partner in the other and a new loop bound.
const uint32_t s_anItemFlags[5] = {1, 0x81, 1, 0x81, 2};

constexpr const char* kSplashTitle = "  VELTRIX27 V:2.25";
constexpr const char* kSplashCredit = "Korvane-RC flight video OSD";   // 27 characters
constexpr const char* kSplashWeb = "korvane-rc.osd";                  // 14 characters
static_assert(sizeof "Korvane-RC flight video OSD" - 1 == 27, "credit line length");
static_assert(sizeof "korvane-rc.osd" - 1 == 14, "web line length");

long long SystemClock() { return (long long)std::time(nullptr); }
TOsdClock s_Clock = SystemClock;
}  // namespace

// A null clock puts the system clock back, so s_Clock is never null and ClockNow can call it
// unchecked.
void SetClock(TOsdClock clock) { s_Clock = clock ? clock : SystemClock; }
long long ClockNow() { return s_Clock(); }

// A zero state stays zero under the shifts and would repeat one result for ever, so a zero seed is
// swapped for a fixed non-zero constant.
void SeedRandom(uint64_t seed) { g_Osd.randomState = seed ? seed : 0x9e3779b97f4a7c15ull; }

// xorshift64*: the satellite count's small random walk needs nothing better.
int RandomInt(int lo, int hi)
{
    uint64_t& x = g_Osd.randomState;
    if (x == 0)
        x = 0x9e3779b97f4a7c15ull;
    x ^= x >> 12, x ^= x << 25, x ^= x >> 27;
    // The upper half of the 64-bit product is used, as the low bits of this generator are its
    // weakest.
    const uint64_t r = (x * 0x2545f4914f6cdd1dull) >> 32;
    // Both ends are included: for 4..12 the span is 9, so r = 20 leaves 2 and returns 6. hi must
    // not be below lo, since hi = lo - 1 would divide by zero.
    return lo + (int)(r % (uint64_t)(hi - lo + 1));
}

void ShowMessageBox(const char* text)
{
    // A library must not block the frame thread: the box becomes a line on stderr and the
    // first line of the debug text until the next load.
    std::fprintf(stderr, "VELTRIX27G: %s\n", text);
    std::snprintf(g_Osd.messageBox, sizeof g_Osd.messageBox, "%s", text);
}

void Beep() { g_Osd.beepCount++; }

// Puts the state back to its defaults but carries the random state over, so a seed set before Init
// still holds after it. Fields whose start value differs from the default are set after the wipe.
void ResetState()
{
    const uint64_t seed = g_Osd.randomState;
    g_Osd = TOsdState{};
    g_Osd.randomState = seed;
    g_Osd.inkAlpha = 255;
    g_Osd.page = 1;
}

// Each pointer may be null on its own; just the sizes asked for are written.
void ReportStructSizes(uint32_t* from, uint32_t* to, uint32_t* init)
{
    if (from)
        *from = kSizeFrom;
    if (to)
        *to = kSizeTo;
    if (init)
        *init = kSizeInit;
}

// The order matters: ResetState wipes g_Osd, so the GPS constants, the font and the ruler strip
// have to be filled in after it. The configuration is read last, when the defaults are set and the
// plug-in folder has been copied. A null init skips the exchange with the host but still does the
// rest.
void Init(TPluginInit* init)
{
    TOsdState& s = g_Osd;
    ResetState();
    GpsInitConstants();
    InitFont();
    static const int kRuler[15] = {168, 171, 174, 169, 172, 175, 170, 176, 174, 177, 172, 178, 170, 173, 174};
    for (int k = 0; k < 2; k++)
        for (int code : kRuler)
            s.rulerStrip.Code(code);
    // The 15 codes twice plus the first two again make 32, so a window of up to 18 codes can start
    // at any of the first 15 positions without wrapping round.
    s.rulerStrip.Code(168).Code(171);
    s.groundSpeedKmh = 0, s.rssiInDbm = 1, s.rssiBars = 0, s.rssiAttenuation = 50, s.page = 1;
    s.internalTempC = 20, s.gpsFix = 'A', s.linkLossThreshold = 104;
    s.gpsAltitudeText.Blanks(8), s.headingText.Blanks(3);
    // Message slots count from 1 here, up to and including kMessageSlots; each starts as 24
    // blanks.
    for (int n = 1; n <= kMessageSlots; n++)
        std::memset(s.slots[n].text, ' ', 24);
    if (init)
    {
        init->szPluginName = s_szName;
        for (int i = 0; i < 5; i++)
            init->aMenuItems[i].nFlags = s_anItemFlags[i], init->aMenuItems[i].szText = s_aszItems[i];
        // The folders are copied and cut to the buffer size, so the host's strings need not
        // outlive this call. The name and menu texts go the other way, as pointers.
        if (init->szPluginFolder)
            std::snprintf(s.pluginFolder, sizeof s.pluginFolder, "%s", init->szPluginFolder);
        if (init->szOutputFolder)
            std::snprintf(s.outputFolder, sizeof s.outputFolder, "%s", init->szOutputFolder);
    }
    s.inkRed = s.inkGreen = s.inkBlue = 255;
    LoadConfiguration(s.pluginFolder);
}

namespace
{

// Turns the simulator's floats into the integers and texts the read-outs use. It has to run before
// the link model and the drawing, which work from the shared state. Battery current, charge and
// heading are replaced by 0 when they are not finite.
void DeriveValues(const TDataFromKorvaneRC& d)
{
    TOsdState& s = g_Osd;
    // Height is relative to the start position, not to sea level.
    s.altitudeM = Wrap16(RoundEven((double)d.fPosZ - d.fStartPosZ));
    // The GPS altitude reads 50 above the relative one: 120 m shows as 170, brought to a fixed
    // width of 8.
    DecimalText(&s.gpsAltitudeText, s.altitudeM + 50);
    s.gpsAltitudeText.PadRight(8).Cut(8);
    // Horizontal speed only, from m/s to km/h: 3 and 4 m/s give 5 m/s, so 18. On every sixth Run
    // the parser then replaces it with the speed read back from the sentence.
    s.groundSpeedKmh = Wrap16(RoundEven(3.6 * std::sqrt((double)d.fVelX * d.fVelX + (double)d.fVelY * d.fVelY)));
    // Held in tenths of a volt: 11.84 V becomes 118.
    s.batteryVolts10 = Wrap16(RoundEven(10.0 * d.fBatteryVoltage));
    s.batteryCurrent = std::isfinite(d.fBatteryCurrent) ? d.fBatteryCurrent : 0.0f;
    s.consumedMah = std::isfinite(d.fBatteryConsumedCharge) ? 1000.0f * d.fBatteryConsumedCharge : 0.0f;
    s.hasBattery = d.fBatteryCapacity > 0.0f;
    s.rxVoltage10 = 50;
    if (s.batteryVolts10 < 10)
        s.rxVoltage10 = 48;
    else if (s.batteryVolts10 < 11)
        s.rxVoltage10 = 49;
    if (s.batteryVolts10 > 12)
        s.rxVoltage10 = 51;
    const float rpm = d.afEngineRPM[0];
    // Written as a negated comparison so that NaN also ends up as 0. 6000 rpm gives 100
    // revolutions per second.
    s.engineRps = !(rpm > 0.0f) ? 0 : (uint16_t)RoundEven(rpm / 60.0);
    if (++s.emulationDivider > 5)
    {
        s.emulationDivider = 0;
        // Runs before the compass heading is derived below, so the sentence carries the previous
        // Run's heading. The course the parser stores in headingDeg serves the home arrow and is
        // then overwritten here.
        GpsEmulationStep(d.dLatitude, d.dLongitude);
    }
    // The compass heading, 0 north, 90 east, floored into 0..359.
    double deg = std::isfinite(d.fHeading) ? std::floor(d.fHeading * 180.0 / kPi) : 0.0;
    // fmod keeps the sign, hence the correction after it: -10 becomes 350. Flooring comes first,
    // so -0.5 turns into -1 and then 359.
    deg = std::fmod(deg, 360.0);
    if (deg < 0)
        deg += 360.0;
    s.headingDeg = (int16_t)deg;
    DecimalText(&s.headingText, s.headingDeg);
    // A single digit gets a blank behind it before it is padded on the left, so 7 sits in the
    // middle of the three cells.
    if (s.headingText.n == 1)
        s.headingText.Code(' '), PadLeft(&s.headingText, 3);
    else
        PadLeft(&s.headingText, 3);
    // The simulator's own distance to waypoint 0, from whole metres: 30 and 40 give 50.
    // UpdateHomeDistance falls back on it when the GPS distance is implausibly large.
    const int dx = RoundEven((double)d.fPosX - d.aWaypoints[0].fPosX);
    const int dy = RoundEven((double)d.fPosY - d.aWaypoints[0].fPosY);
    s.homeDistanceSimM = RoundEven(std::sqrt((double)dx * dx + (double)dy * dy));
    // Sines scaled to integers: 30 degrees of pitch gives 180 and 30 degrees of roll gives 30.
    // SatelliteStep lowers the satellite count with both.
    s.pitchFactor = Wrap16(RoundEven(360.0 * std::sin((double)d.fPitch)));
    s.rollFactor = Wrap16(RoundEven(60.0 * std::sin((double)d.fRoll)));
}

void Append(char* buf, size_t size, size_t* used, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Adds formatted text at *used and moves it on. Once the buffer is full further calls do nothing,
// so BuildDebugText can chain them without checking.
void Append(char* buf, size_t size, size_t* used, const char* format, ...)
{
    if (*used >= size - 1)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf + *used, size - *used, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what fitted. With 8 bytes left and 20 wanted,
    // *used moves by 7 and stays on the terminator; an error leaves it alone.
    if (n > 0)
        *used += (size_t)n < size - *used ? (size_t)n : size - *used - 1;
}

// The names follow the states GpsStatusStep sets, which are 0, 2, 3 and 4; there is no state 1.
const char* GpsStateName(int state)
{
    switch (state)
    {
    case 0: return "connecting";
    case 2: return "searching satellites";
    case 3: return "searching home";
    case 4: return "in flight";
    default: return "?";
    }
}

void BuildDebugText(const TDataFromKorvaneRC& d)
{
    TOsdState& s = g_Osd;
    char* b = s.debugText;
    const size_t n = sizeof s.debugText;
    size_t u = 0;
    b[0] = 0;
    if (s.messageBox[0])
        Append(b, n, &u, "%s\n", s.messageBox);
    Append(b, n, &u, "-------------------------VELTRIX27G. PLUGIN KORVANE RC ------------------------------\n");
    Append(b, n, &u, "Plugin Folder = %s\n", s.pluginFolder);
    Append(b, n, &u, "Output Folder = %s\n", s.outputFolder);
    Append(b, n, &u, "nStructSize = %d\n", (int)d.nStructSize);
    Append(b, n, &u, "fIntegrationTimeStep = %f\n", d.fIntegrationTimeStep);
    Append(b, n, &u, "fPosX,Y,Z    = (% 8.2f, % 8.2f, % 8.2f)\n", d.fPosX, d.fPosY, d.fPosZ);
    Append(b, n, &u, "fVelX,Y,Z    = (% 8.2f, % 8.2f, % 8.2f)\n", d.fVelX, d.fVelY, d.fVelZ);
    Append(b, n, &u, "fAngVelX,Y,Z = (% 8.5f, % 8.5f, % 8.5f)\n", d.fAngVelX, d.fAngVelY, d.fAngVelZ);
    Append(b, n, &u, "fAccelX,Y,Z  = (% 8.5f, % 8.5f, % 8.5f)\n", d.fAccelX, d.fAccelY, d.fAccelZ);
    Append(b, n, &u, "Fuel Consumed = % 2.3f l    Tank Capacity = % 2.3f l\n", d.fFuelConsumed, d.fFuelCapacity);
    Append(b, n, &u, "Run = %u  Step = %d  Phase = %d\n", s.runCount, (int)s.step, (int)s.flightPhase);
    // The tenths are made positive before the remainder is taken, so -12 prints as -1.2 and not
    // with a second minus sign.
    Append(b, n, &u, "Speed = %d km/h  Altitude = %d m  Heading = %d  Home = %d m  Battery = %d.%d V\n",
           (int)s.groundSpeedKmh, (int)s.altitudeM, (int)s.headingDeg, (int)s.homeDistanceM,
           s.batteryVolts10 / 10, (s.batteryVolts10 < 0 ? -s.batteryVolts10 : s.batteryVolts10) % 10);
    // A fix of zero is printed as a blank, because a null character would end the text at that
    // point for its reader.
    Append(b, n, &u, "GPS = %s  Fix = %c  Sats = %d  Link = %d %%  Fail-safe = %s  Beeps = %u\n",
           GpsStateName(s.gpsState), s.gpsFix ? s.gpsFix : ' ', (int)s.satellites, (int)s.linkPercent,
           s.linkLost ? "on" : "off", s.beepCount);
    Append(b, n, &u, "Horizon = (%d, %d) (%d, %d)  Compass = %d\n", s.horizonLeftCell[0], s.horizonLeftCell[1],
           s.horizonRightCell[0], s.horizonRightCell[1], s.compassHeading);
    Append(b, n, &u, "NMEA = %s\n", s.lastSentence);
    Append(b, n, &u, "----------------------------------------------------------------------------------------\n");
}

// Time is counted in Runs, not read from a clock: 5 Runs make a tenth and 50 a second, so it
// matches real time at 50 Runs per second. After 59:59 it starts again at 0:00.
void AdvanceClock()
{
    TOsdState& s = g_Osd;
    if (++s.clockFrames < 5)
        return;
    s.clockFrames = 0;
    if (++s.clockTenths < 10)
        return;
    s.clockTenths = 0;
    if (++s.flightSeconds < 60)
        return;
    s.flightSeconds = 0;
    if (++s.flightMinutes >= 60)
        s.flightMinutes = 0;
}

// Returns true while the splash owns the display.
bool Splash()
{
    TOsdState& s = g_Osd;
    if (s.splashCounter >= 1000)
        return false;
    ++s.splashCounter;
    // The jump to 1000 marks the splash as finished for good. Run 100 already returns false and so
    // draws the normal display.
    if (s.splashCounter >= 100)
    {
        s.splashCounter = 1000;
        return false;
    }
    // Runs 1 to 98 draw the lines and Run 99 writes as many blanks over each, so no splash text is
    // left under the display.
    const bool erase = s.splashCounter == 99;
    const char* lines[3] = {kSplashTitle, kSplashCredit, kSplashWeb};
    const int rows[3] = {12, 25, 30};
    for (int i = 0; i < 3; i++)
    {
        s.cursorColumn = 30, s.cursorRow = rows[i];
        if (erase)
            s.cursorText.Clear(), s.cursorText.Blanks((int)std::strlen(lines[i]));
        else
            s.cursorText.Set(lines[i]);
        DrawTextAtCursor();
    }
    return true;
}

// The compass has a place on every even step, so it is refreshed every second Run, while slower
// read-outs come up once or a few times per round. Steps 23, 29, 41 and 45 have no case and add
// nothing to the horizon.
void RunStep(int step)
{
    TOsdState& s = g_Osd;
    switch (step)
    {
    case 1:
        // Step 1 comes once per round, so the message line is blanked at every fifth pass, about
        // 250 Runs apart.
        if (++s.messageClearCadence >= 5)
        {
            s.messageClearCadence = 0;
            BlankMessageLine();
        }
        DrawLinkIndicators(), DrawIdentification(), BlankAlarmLine(), DrawAircraftMarks();
        break;
    case 2: DrawCompass(), DrawGpsStatus(), DrawHomeBearing(); break;
    case 3: DrawVariometer(), DrawGlideIndex(); break;
    case 4: DrawCompass(), DrawAltimeter(); break;
    case 5: DrawAltitudeRuler(); break;
    case 6: DrawCompass(), DrawGroundSpeed(), DrawSpeedRuler(); break;
    case 7: DrawBatteryGroup(); break;
    case 8: DrawCompass(), DrawHomeArrow(), DrawCompass(); break;
    case 9: DrawTemperature(), DrawFlightTime(); break;
    case 10: DrawCompass(), DrawAttenuator(); break;
    case 11: DrawHomeDistance(), DrawTrip(), DrawEngineSpeed(); break;
    case 12: DrawCompass(); break;
    case 13: DrawAltimeter(), DrawAltitudeRuler(); break;
    case 14: DrawCompass(); break;
    case 15: ShowNextMessage(); break;
    case 16: DrawCompass(), DrawGroundSpeed(), DrawSpeedRuler(); break;
    case 17: DrawHomeArrow(); break;
    // The second battery's consumption element is not drawn: one call covers "Amp/Km Batt 1".
    case 18: DrawCompass(), DrawGpsStatus(), DrawConsumptionPerKm(); break;
    case 19: DrawHomeBearing(); break;
    case 20: DrawCompass(); break;
    case 21: DrawVariometer(), DrawHomeBearing(); break;
    case 22: DrawCompass(), DrawHomeDistance(); break;
    case 24: DrawCompass(), DrawCoordinates(), DrawAltimeter(); break;
    case 25: DrawAltitudeRuler(); break;
    case 26: DrawCompass(), DrawLinkIndicators(); break;
    case 27: DrawGroundSpeed(), DrawSpeedRuler(); break;
    case 28: DrawCompass(), DrawHomeArrow(); break;
    case 30: DrawCompass(); break;
    case 31: DrawBatteryGroup(); break;
    case 32: DrawCompass(), DrawHomeDistance(); break;
    case 33: DrawFlightTime(), DrawFlightStatus(); break;
    case 34: DrawCompass(); break;
    case 35: DrawAttenuator(); break;
    case 36: DrawCompass(), DrawGroundSpeed(); break;
    case 37: DrawAltimeter(), DrawHomeArrow(), DrawEngineSpeed(), DrawSpeedRuler(); break;
    case 38:
        DrawCompass();
        // While the receiver is still connecting, the GPS status gets one more refresh per round.
        if (s.gpsState == 0)
            DrawGpsStatus();
        break;
    case 39: DrawAltitudeRuler(), DrawVariometer(); break;
    case 40: DrawCompass(); break;
    case 42: DrawCompass(), DrawHomeDistance(); break;
    case 43: DrawTrip(); break;
    case 44: DrawCompass(); break;
    case 46: DrawCompass(); break;
    case 47: DrawGroundSpeed(), DrawEngineSpeed(), DrawAltimeter(); break;
    case 48: DrawCompass(); break;
    case 49: DrawHomeArrow(), DrawSpeedRuler(); break;
    case 50: DrawCompass(); break;
    default: break;
    }
}

void MainPhase(TDataToKorvaneRC* to)
{
    TOsdState& s = g_Osd;
    // Advanced before use, so the code below sees 1..50. GpsStatusStep tests for step 6 and
    // therefore has to follow the increment.
    s.step++;
    GpsStatusStep();
    // Slow values change once per round: the temperature moves by at most one degree and is held
    // within 15..79.
    if (s.step == 1)
    {
        if (s.engineRps > 11200)
            s.internalTempC++;
        else if (s.engineRps < 6500)
            s.internalTempC--;
        if (s.internalTempC < 15)
            s.internalTempC = 15;
        if (s.internalTempC > 79)
            s.internalTempC = 79;
        UpdateGlide();
        UpdateClimb();
    }
    else if (s.step == 2)
        UpdateFlightPhase();
    s.page = 1;
    // The count restarts at 1 and not 0, so after the first label the next ones follow every fifth
    // Run.
    if (++s.labelCadence > 5)
    {
        s.labelCadence = 1;
        DrawNextLabel();
    }
    DrawHorizon();
    RunStep(s.step);
    if (s.step >= 50)
        s.step = 0;
    to->bOsdChanged = 1;
}

}  // namespace

// The overlay size and show flag are filled in even when there is no input or no configuration
// yet; everything after that needs both. A null to ends the call at once.
void Run(const TDataFromKorvaneRC* from, TDataToKorvaneRC* to)
{
    TOsdState& s = g_Osd;
    if (!to)
        return;
    to->nOsdWidth = kOverlayWidth;
    to->nOsdHeight = kOverlayHeight;
    to->bOsdShow = 1;
    to->fOsdReserved = 1.0f;
    // Taken afresh on each Run and cleared when there is no input, so a buffer from an earlier
    // call is never kept.
    s.overlayPixels = from ? from->pOsdBuffer : nullptr;
    s.inkAlpha = 255;
    if (!s.configured || !from)
        return;
    s.runCount++;
    DeriveValues(*from);
    UpdateLink(to);
    // Comes before the splash test, so the flight clock also runs while the splash is shown.
    AdvanceClock();
    if (Splash())
        to->bOsdChanged = 1;
    else
        MainPhase(to);
    // Built last, so that it holds the read-outs as this Run left them.
    BuildDebugText(*from);
    // Points into g_Osd, not to a copy: the next Run that gets this far rewrites the text.
    to->szDebugInfo = s.debugText;
}

}  // namespace osd
