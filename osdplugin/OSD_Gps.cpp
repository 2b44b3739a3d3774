// OSD_Gps.cpp - the emulated GPS receiver, its NMEA sentences and the home navigation.
//
// There is no receiver: every sixth Run the plug-in writes the $GPRMC sentence a receiver
// would send for the simulator's latitude, longitude, ground speed and heading, with its
// checksum, and feeds it to its own parser, whose results drive the GPS read-outs. A status
// machine walks through connecting, searching satellites, searching home and in flight.
//
// Positions are integers in hundredths of an arc-second ("cs"): a degree is 360000, a minute
// 6000; north and east are positive.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "OSD_State.h"

namespace osd
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kCsPerDegree = 360000, kCsPerMinute = 6000;

// A number in a message: one blank in front when it is not negative.
void AddMessageNumber(TOsdText* t, long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0 ? "%ld" : " %ld", v);
    t->Add(buf);
}

// PostMessage takes no arguments, so text, code and flags have to be in the state before it is
// called.
void Post(const TOsdText& text, int code, int flags)
{
    TOsdState& s = g_Osd;
    s.messageText = text;
    s.messageCode = (uint8_t)code;
    s.messageFlags = (uint8_t)flags;
    PostMessage();
}

// Reads a number from a slice of the text, clipped to the text's end and to 63 characters. strtod
// stops at the first character that does not fit and gives 0 for an empty slice, so missing digits
// count as 0.
double TextValue(const TOsdText& t, int from, int length)
{
    char buf[64];
    int n = 0;
    for (int i = from; i < from + length && i < t.n && n < 63; i++)
        buf[n++] = t.c[i];
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

// Degrees to the receiver's text: two (three) digits of degrees, two of minutes, a point and
// four decimals of minutes, rounded; 60 minutes carry into the degrees.
void DegreesToText(double degrees, bool longitude, TOsdText* text, char* hemisphere)
{
    if (!std::isfinite(degrees))
        degrees = 0.0;
    *hemisphere = longitude ? (degrees < 0 ? 'W' : 'E') : (degrees < 0 ? 'S' : 'N');
    const double a = std::fabs(degrees);
    long d = (long)a;
    // Minutes are held as ten-thousandths: 47.508333 degrees leaves 305000, printed as 4730.5000.
    long m = RoundEven((a - (double)d) * 60.0 * 10000.0);
    // Rounding can reach a full 60 minutes: 47.9999999 gives 600000 and must become 4800.0000, not
    // 4760.0000.
    if (m >= 600000)
        d += 1, m -= 600000;
    char buf[32];
    // The zero padding matters, because TextToCs finds degrees, minutes and decimals by position.
    std::snprintf(buf, sizeof buf, longitude ? "%03ld%02ld.%04ld" : "%02ld%02ld.%04ld", d, m / 10000, m % 10000);
    text->Set(buf);
}

// The distance to a reference point; north is the aircraft's offset north of it, in metres.
int32_t DistanceTo(int32_t refLat, int32_t refLon, double* north)
{
    TOsdState& s = g_Osd;
    const double dLat = (double)s.latitudeCs - refLat, dLon = (double)s.longitudeCs - refLon;
    // The latitude halfway between the two points, in degrees, which sets the length of a degree
    // of longitude for both.
    const double mid = (RoundEven(dLat / 2) + (double)refLat) / kCsPerDegree;
    // Kilometres to metres and degrees to cs together come to 129600, hence 360 twice. This gives
    // about 0.309 m at the equator and half that at 60 degrees. The result stays in the state, so
    // each call replaces it.
    s.metresPerCsLongitude = (float)(s.earthCircumferenceKm * std::cos(mid * kPi / 180.0) / 360.0 / 360.0);
    const double n = s.metresPerCsLatitude * dLat, e = s.metresPerCsLongitude * dLon;
    if (north)
        *north = n;
    // Treats the ground as flat, which is close enough over the short distances flown here.
    return RoundEven(std::sqrt(n * n + e * e));
}

void UpdateHomeBearing(double north)
{
    TOsdState& s = g_Osd;
    // asin knows only north and south, so the sign supplies the side: -1 when home lies to the
    // east of the aircraft, 1 otherwise.
    const int sLon = s.homeLongitudeCs > s.longitudeCs ? -1 : 1;
    // At home the rounded distance is 0; 1 stands in to avoid a division by zero.
    const double d = s.homeDistanceM == 0 ? 1.0 : (double)s.homeDistanceM;
    // The distance is rounded (and may be the simulator's own): keep asin's argument in range.
    double ratio = north / d;
    ratio = ratio > 1.0 ? 1.0 : ratio < -1.0 ? -1.0 : ratio;
    int b = RoundEven(std::asin(ratio) * 180.0 / kPi) + 90;
    // With the aircraft due east of home, north is 0, b is 90 and turns to -90, then 270: home
    // lies west. Due south of home the ratio is -1 and the bearing 0.
    b = -(sLon * b);
    if (b < 0)
        b += 360;
    s.homeBearingDeg = (int16_t)b;
    // The opposite direction, from home to the aircraft: bearing 270 gives radial 90.
    s.homeRadialDeg = (int16_t)(b - 180 < 0 ? b + 180 : b - 180);
    // Relative to the nose: bearing 270 on heading 90 gives 180, straight behind.
    int arrow = b - s.headingDeg;
    while (arrow < 0)
        arrow += 360;
    arrow %= 360;
    s.homeArrowDeg = (int16_t)arrow;
    // Eighths of a circle counted from 1, so 180 gives 5. From just above 337.5 degrees the index
    // is 9, which points the same way as 1.
    s.homeArrowIndex = (int16_t)(RoundEven(arrow / 45.0) + 1);
}

// Adds to the distance flown on every sixth call. UpdateHomeDistance must have run first, as the
// home distance is used as a lower bound.
void UpdateTrip()
{
    TOsdState& s = g_Osd;
    if (++s.tripDivider < 6)
        return;
    s.tripDivider = 0;
    const int32_t segment = DistanceTo(s.previousLatitudeCs, s.previousLongitudeCs, nullptr);
    // The reference point moves on even if the segment is rejected below, so one jump in position
    // costs one segment and not all later ones.
    s.previousLatitudeCs = s.latitudeCs, s.previousLongitudeCs = s.longitudeCs;
    if (segment < 600)
    {
        // Segments count at 94 percent: 100 m adds 94. The trip is then raised to the home
        // distance if it fell short of it.
        s.tripDistanceM += 0.94f * (float)segment;
        if (s.homeDistanceM > RoundEven(s.tripDistanceM))
            s.tripDistanceM = (float)s.homeDistanceM;
    }
    else
    {
        TOsdText t;
        t.Code(216).Add("GPS: Ctkms err ");
        AddMessageNumber(&t, segment);
        Post(t, 18, 3);
    }
}

// Runs on the first emulation step only. The fix starts as 'V', which holds the status machine
// back until SatelliteStep sets 'A'.
void GpsStart()
{
    TOsdState& s = g_Osd;
    s.satellitesText.Set(" 0");
    s.previousSpeedKmh = 0, s.groundSpeedKmh = 1, s.speedChange = 1, s.homeDistanceM = 0;
    s.lastSentenceType = 0, s.gpsFix = 'V', s.gpsState = 0;
    s.cursorColumn = 20, s.cursorRow = 10;
    s.cursorText.Set("Wait to GPS & Home Ok");
    // The hint is drawn faintly; the alpha must go back to 255 or whatever is drawn next in this
    // Run would be faint too.
    s.inkAlpha = 50;
    DrawTextAtCursor();
    s.inkAlpha = 255;
}

// Lets the satellite count wander: on every eleventh call it moves one step towards a random
// target and then loses some for pitch and roll. The limits at the end apply on every call.
void SatelliteStep()
{
    TOsdState& s = g_Osd;
    int sats = s.satellites;
    if (++s.satelliteTimer > 10)
    {
        s.satelliteTimer = 0;
        const int target = RandomInt(4, 12);
        sats += sats < target ? 1 : sats > target ? -1 : 0;
        if (s.pitchFactor < 0)
            sats -= 1;
        // Full roll has a factor of 60 and takes two thirds of a satellite, so 8 becomes 7. A
        // pitch factor of 180, or 30 degrees up, takes two.
        sats = RoundEven(sats - std::abs((int)s.rollFactor) / 90.0);
        if (s.pitchFactor > 0)
            sats = RoundEven(sats - s.pitchFactor / 90.0);
        if (sats < 2)
            s.hdop = 15;
        else if (sats == 3)
            s.hdop = 5;
        else if (sats == 4)
            s.hdop = 3;
        else if (sats > 4)
            s.hdop = 1;
    }
    // The count is kept within 4..12, and one that had to be raised to 4 reports an hdop of 9.
    if (sats < 4)
        sats = 4, s.hdop = 9;
    if (sats > 12)
        sats = 12;
    s.satellites = (uint8_t)sats;
    DecimalText(&s.satellitesText, sats);
    // The 'A' set here is what moves GpsStatusStep from searching satellites to searching home.
    s.gpsFix = sats < 3 ? 'V' : 'A';
}

// Makes the current position the home, read from the texts GpsEmulationStep last wrote. The stored
// copy is for RestoreHome, and the previous point is set too so that the first trip segment starts
// from here.
void SetHome()
{
    TOsdState& s = g_Osd;
    s.latitudeCs = TextToCs(s.latitudeHemisphere, s.latitudeText);
    s.longitudeCs = TextToCs(s.longitudeHemisphere, s.longitudeText);
    s.homeLatitudeCs = s.previousLatitudeCs = s.storedHomeLatitudeCs = s.latitudeCs;
    s.homeLongitudeCs = s.previousLongitudeCs = s.storedHomeLongitudeCs = s.longitudeCs;
    s.homeDistanceM = 0;
    s.tripDistanceM = 0;
}

// Places home, the previous point and the current position on the stored home and rebuilds both
// texts to match. The current position holds until the next emulation step writes a new one.
void RestoreHome()
{
    TOsdState& s = g_Osd;
    s.homeLatitudeCs = s.latitudeCs = s.previousLatitudeCs = s.storedHomeLatitudeCs;
    s.homeLongitudeCs = s.longitudeCs = s.previousLongitudeCs = s.storedHomeLongitudeCs;
    CsToText('N', s.latitudeCs, &s.latitudeText, &s.latitudeHemisphere);
    CsToText('E', s.longitudeCs, &s.longitudeText, &s.longitudeHemisphere);
    s.metresPerCsLongitude =
        (float)(s.earthCircumferenceKm * std::cos((double)s.homeLatitudeCs / kCsPerDegree * kPi / 180.0) / 360.0 / 360.0);
    TOsdText t;
    t.Code(95).Add("eHome ");
    Post(t, 4, 17);
}

// Takes fix, course, position and speed from fields 2 to 8. Each check returns early, so a later
// value keeps its old content when an earlier field fails. The course is tested before the
// position, so an empty or out-of-range course also drops position and speed.
void HandleRmc(const TOsdText& body)
{
    TOsdState& s = g_Osd;
    auto field = [&](int i, TOsdText* out) {
        out->Clear();
        for (int k = 0; k < s.fieldLength[i]; k++)
            out->Code((uint8_t)body.c[s.fieldStart[i] + k]);
    };
    TOsdText f;
    field(2, &f);
    s.gpsFix = f.n > 0 ? f.c[0] : 'V';
    if (s.gpsFix != 'A')
        return;
    field(8, &f);
    if (f.n == 0)
        return;
    s.headingDeg = 0;
    const int course = RoundEven(TextValue(f, 0, f.n));
    if (course >= 361)
        return;
    s.headingDeg = (int16_t)course;
    field(3, &s.latitudeText);
    // Brought to the exact width of the text form, 9 characters for 4730.5000 and 10 for
    // longitude, since TextToCs reads by position.
    s.latitudeText.PadRight(9).Cut(9);
    field(4, &f);
    s.latitudeHemisphere = f.n ? f.c[0] : ' ';
    field(5, &s.longitudeText);
    s.longitudeText.PadRight(10).Cut(10);
    field(6, &f);
    s.longitudeHemisphere = f.n ? f.c[0] : ' ';
    field(7, &f);
    if (f.n == 0)
        return;
    const double knots = TextValue(f, 0, f.n);
    // 185 times knots gives hundredths of a km/h: 20 knots gives 3700 and then 37.
    s.groundSpeedKmh = Wrap16(RoundEven(RoundEven(185.0 * knots) / 100.0));
    // The change as the speed ruler reads it: positive when the speed fell.
    s.speedChange = Wrap16(s.previousSpeedKmh - s.groundSpeedKmh);
    s.previousSpeedKmh = s.groundSpeedKmh;
    // Home is set only on entering state 4, so distance, bearing and trip would have no reference
    // before that. Home distance goes first because UpdateTrip reads it.
    if (s.gpsState == 4)
    {
        s.latitudeCs = TextToCs(s.latitudeHemisphere, s.latitudeText);
        s.longitudeCs = TextToCs(s.longitudeHemisphere, s.longitudeText);
        UpdateHomeDistance();
        UpdateTrip();
    }
}

void HandleGga(const TOsdText& body)
{
    TOsdState& s = g_Osd;
    // This sentence's own quality field is not looked at; the fix from the last RMC sentence or
    // from SatelliteStep decides.
    if (s.gpsFix != 'A')
        return;
    s.gpsAltitudeText.Set("   0");
    // A field that is empty or too long is skipped. The altitude text then stays at the 0 set
    // above, while satellites and hdop keep their old values.
    if (s.fieldLength[9] >= 1 && s.fieldLength[9] <= 7)
    {
        s.gpsAltitude = (float)TextValue(body, s.fieldStart[9], s.fieldLength[9]);
        PadLeft4(&s.gpsAltitudeText, RoundEven(s.gpsAltitude));
    }
    if (s.fieldLength[7] >= 1 && s.fieldLength[7] <= 3)
    {
        s.satellites = (uint8_t)RoundEven(TextValue(body, s.fieldStart[7], s.fieldLength[7]));
        FormatPattern(&s.satellitesText, s.satellites, "00");
    }
    if (s.fieldLength[8] >= 1 && s.fieldLength[8] <= 5)
        s.hdop = (uint8_t)RoundEven(TextValue(body, s.fieldStart[8], s.fieldLength[8]));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// Must follow ResetState, which would wipe both values; without them every GPS distance would be
// wrong.
void GpsInitConstants()
{
    g_Osd.metresPerCsLatitude = 0.309228395f;   // 40 076 000 m / 129 600 000 cs
    g_Osd.earthCircumferenceKm = 40076;
}

// The letter passed in picks the axis and the sign picks the final letter. A value of 0 or more
// keeps the letter given, so callers pass N or E. outHemisphere may be null.
void CsToText(char hemisphere, int32_t value, TOsdText* text, char* outHemisphere)
{
    const bool longitude = hemisphere == 'E' || hemisphere == 'W';
    char h = hemisphere;
    if (value < 0)
        h = longitude ? 'W' : 'S';
    const long a = value < 0 ? -(long)value : (long)value;
    const long d = a / kCsPerDegree;
    const long m = (a - kCsPerDegree * d) / kCsPerMinute;
    // One cs is 1/6000 of a minute, hence the division by 0.6: 17103000 leaves 47 degrees, 30
    // minutes and 3000 cs, giving 4730.5000. The largest remainder, 5999, gives 9998, so no carry
    // is needed.
    const long f = RoundEven((double)(a - kCsPerDegree * d - kCsPerMinute * m) / 0.6);
    char buf[32];
    std::snprintf(buf, sizeof buf, longitude ? "%03ld%02ld.%04ld" : "%02ld%02ld.%04ld", d, m, f);
    text->Set(buf);
    if (outHemisphere)
        *outHemisphere = h;
}

// The reverse of CsToText: 4730.5000 N gives 16920000 + 180000 + 3000 = 17103000. The decimals
// start at n + 3, past the point, and south and west come out negative. A letter other than N or S
// means three digits of degrees.
int32_t TextToCs(char hemisphere, const TOsdText& text)
{
    const int n = (hemisphere == 'N' || hemisphere == 'S') ? 2 : 3;
    const long v = (long)TextValue(text, 0, n) * kCsPerDegree + (long)TextValue(text, n, 2) * kCsPerMinute +
                   RoundEven(TextValue(text, n + 3, 4) * 0.6);
    return (int32_t)(hemisphere == 'N' || hemisphere == 'E' ? v : -v);
}

void UpdateHomeDistance()
{
    TOsdState& s = g_Osd;
    double north = 0.0;
    const int32_t d = DistanceTo(s.homeLatitudeCs, s.homeLongitudeCs, &north);
    // Above 99 km the simulator's own distance is used instead; the bearing is still worked out
    // from the GPS offset.
    s.homeDistanceM = d > 99000 ? s.homeDistanceSimM : d;
    UpdateHomeBearing(north);
}

// Fills currentSentence from the state, in the field order HandleRmc expects, ready for
// ProcessSentence. If the time cannot be converted, utc stays zeroed.
void BuildRmcSentence()
{
    TOsdState& s = g_Osd;
    TOsdText& t = s.currentSentence;
    const std::time_t now = (std::time_t)ClockNow();
    std::tm utc{};
    if (const std::tm* g = std::gmtime(&now))
        utc = *g;
    char buf[64];
    std::snprintf(buf, sizeof buf, "$GPRMC,%02d%02d%02d,%c,", utc.tm_hour, utc.tm_min, utc.tm_sec, s.gpsFix);
    t.Set(buf);
    TOsdText pos;
    char h = 0;
    CsToText('N', s.latitudeCs, &pos, &h);
    t.Add(pos).Code(',').Code(h).Code(',');
    CsToText('E', s.longitudeCs, &pos, &h);
    t.Add(pos).Code(',').Code(h).Code(',');
    // The factor 10 over 18.5 is a division by 1.85, so this is whole knots: 37 km/h gives 20. The
    // rounding means the speed read back can differ slightly from the one sent.
    FormatPattern(&pos, RoundEven(10.0 * s.groundSpeedKmh / 18.5), "000.0");
    t.Add(pos).Code(',');
    DecimalText(&pos, s.headingDeg);
    pos.PadRight(3);
    t.Add(pos).Code(',');
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    t.Add(buf).Add(",,,,*");
    int sum = 0;
    // The checksum covers what lies between the dollar sign and the star, so the loop skips the
    // first character and the star just added.
    for (int i = 1; i < t.n - 1; i++)
        sum ^= (uint8_t)t.c[i];
    std::snprintf(buf, sizeof buf, "%02X", sum);
    t.Add(buf);
}

// Checks, splits and dispatches currentSentence, then clears it. A bad checksum also clears it, so
// no sentence is handled twice.
void ProcessSentence()
{
    TOsdState& s = g_Osd;
    TOsdText& t = s.currentSentence;
    if (t.n == 0)
        return;
    if (t.c[0] == '$')
    {
        int star = -1;
        for (int i = 0; i < t.n && star < 0; i++)
            if (t.c[i] == '*')
                star = i;
        // Both start at 0, so a sentence without a star passes unchecked. Bad or missing digits
        // after a star make expected -1, which no sum can equal.
        int sum = 0, expected = 0;
        if (star >= 0)
        {
            for (int i = 1; i < star; i++)
                sum ^= (uint8_t)t.c[i];
            const int hi = star + 1 < t.n ? HexDigit(t.c[star + 1]) : -1;
            const int lo = star + 2 < t.n ? HexDigit(t.c[star + 2]) : -1;
            expected = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
        }
        if (sum != expected)
        {
            t.Clear();
            return;
        }
    }
    TOsdText header = t;
    header.Cut(6);
    // The body after the header and its comma, split at commas into fields 1..20.
    TOsdText body;
    // At most 200 characters are taken, so the offsets and lengths of the fields fit in a byte.
    for (int i = 7; i < t.n && i < 207; i++)
        body.Code((uint8_t)t.c[i]);
    // Cleared for each sentence, so fields a shorter one lacks read as empty instead of keeping
    // old offsets.
    std::memset(s.fieldStart, 0, sizeof s.fieldStart);
    std::memset(s.fieldLength, 0, sizeof s.fieldLength);
    int pos = 0;
    for (int i = 1; i <= 20; i++)
    {
        int end = pos;
        while (end < body.n && body.c[end] != ',')
            end++;
        s.fieldStart[i] = (uint8_t)pos;
        s.fieldLength[i] = (uint8_t)(end - pos);
        if (end >= body.n)
            break;
        pos = end + 1;
    }
    s.cursorColumn = 0, s.cursorRow = 0;
    // RMC and GGA are parsed; the other two only leave their type. A type above 0 is what lets
    // GpsStatusStep leave the connecting state.
    if (header == "$GPRMC")
        s.lastSentenceType = 1, HandleRmc(body);
    else if (header == "$GPGGA")
        s.lastSentenceType = 3, HandleGga(body);
    else if (header == "$GPGSV")
        s.lastSentenceType = 2;
    else if (header == "$GPVTG")
        s.lastSentenceType = 4;
    t.Clear();
}

void GpsEmulationStep(double latitude, double longitude)
{
    TOsdState& s = g_Osd;
    if (s.emulationCalls == 0)
    {
        GpsStart();
        s.emulationCalls = 1;
        return;
    }
    // Stops at 255 instead of wrapping to 0, which would run GpsStart again in the middle of a
    // flight.
    if (s.emulationCalls < 255)
        s.emulationCalls++;
    // The count first passes 20 on call 21, some 126 Runs after the start, so the first sentences
    // carry the fix 'V'.
    if (s.emulationCalls > 20)
        SatelliteStep();
    DegreesToText(latitude, false, &s.latitudeText, &s.latitudeHemisphere);
    // The position goes through the text form and back, so it has the resolution of the receiver's
    // text, about 0.3 m.
    s.latitudeCs = TextToCs(s.latitudeHemisphere, s.latitudeText);
    DegreesToText(longitude, true, &s.longitudeText, &s.longitudeHemisphere);
    s.longitudeCs = TextToCs(s.longitudeHemisphere, s.longitudeText);
    BuildRmcSentence();
    // Copied for the debug text now, because ProcessSentence empties currentSentence.
    std::snprintf(s.lastSentence, sizeof s.lastSentence, "%s", s.currentSentence.Str());
    ProcessSentence();
}

// Moves the receiver from 0 to 2, 3 and 4. State 0 counts on every Run, while 2 and 3 act only on
// step 6, once per round of 50. State 4 has no case, so nothing here leaves it.
void GpsStatusStep()
{
    TOsdState& s = g_Osd;
    TOsdText t;
    switch (s.gpsState)
    {
    case 0:
        s.gpsAlarm = 0;
        if (++s.gpsTimer > 29)
        {
            // Restarting at 1 makes the next count 2, so the alarm repeats but the connect message
            // is not posted again.
            s.gpsAlarm = 1, s.gpsTimer = 1;
            return;
        }
        if (s.gpsTimer == 1)
        {
            t.Code(136).Code(137).Add(" GPS Connect...");
            AddMessageNumber(&t, s.lastSentenceType);
            t.Add(",");
            AddMessageNumber(&t, s.gpsState);
            Post(t, 16, 40);
        }
        // Needs 100 counted Runs as well as a first sentence; a Run that raises the alarm returns
        // earlier and is not counted.
        if (++s.connectWait >= 100 && s.lastSentenceType > 0)
            s.gpsState = 2, s.gpsTimer = 0;
        return;
    case 2:
        if (s.step != 6)
            return;
        s.gpsAlarm = 0;
        // A hundred rounds without a fix, about 5000 Runs, raise alarm 2 and a beep.
        if (++s.gpsTimer > 100)
        {
            s.gpsAlarm = 2, s.gpsTimer = 2;
            Beep();
            return;
        }
        if (s.gpsTimer == 1)
        {
            t.Code(136).Code(137).Add(" Search Sats...");
            Post(t, 16, 40);
        }
        if (s.gpsFix == 'A')
            s.gpsState = 3, s.gpsTimer = 0;
        return;
    case 3:
    {
        if (s.step != 6)
            return;
        // A fix lost while waiting sends the search back to satellites, and the wait for home
        // starts anew.
        if (s.gpsFix != 'A')
        {
            s.gpsState = 2, s.gpsTimer = 0;
            return;
        }
        const int sats = std::atoi(s.satellitesText.Str());
        // More satellites shorten the wait, counted in rounds: 9 need 5 rounds or about 250 Runs,
        // 6 need 10 and 4 need 20.
        const int wait = sats >= 8 ? 5 : sats >= 5 ? 10 : 20;
        s.gpsTimer++;
        if (s.gpsTimer <= wait)
        {
            if (s.gpsTimer == 1)
            {
                t.Code(95).Add(" GPS Search Home...");
                Post(t, 16, wait);
            }
            return;
        }
        s.gpsTimer = 2;
        int flags = 0;
        if (s.flightPhase > 0)
        {
            // Already flying (the library was loaded in flight): go back to the home of this load.
            RestoreHome();
            // The trip and flight figures belong to the old position, so they are reset along with
            // the restored home.
            ResetFlightStatistics();
            t.Code(95).Add(" EHome GPS + Parm");
            flags = 10;
            s.cursorColumn = 20, s.cursorRow = 10;
            s.cursorText.Set("Please, init to home...  ");
            s.inkAlpha = 50;
            DrawTextAtCursor();
            s.inkAlpha = 255;
            Beep();
        }
        else
        {
            SetHome();
            t.Code(95).Code(' ').Add(s.latitudeText).Code((uint8_t)s.latitudeHemisphere).Code(',');
            t.Add(s.longitudeText).Code((uint8_t)s.longitudeHemisphere);
            flags = 135;
            s.cursorColumn = 20, s.cursorRow = 10;
            s.cursorText.Clear();
            // 21 blanks are the exact length of the hint GpsStart drew at this place, so they wipe
            // it.
            s.cursorText.Blanks(21);
            DrawTextAtCursor();
        }
        Post(t, 16, flags);
        Beep();
        s.gpsState = 4, s.gpsTimer = 0;
        return;
    }
    default: return;
    }
}

}  // namespace osd
