// The emulated receiver's sentences read by a real NMEA reader: gpsd, through gpsfake, fed the
// sentences of a scripted flight over the Desert (west longitude): standing until home is set,
// a climbing take-off to the north, a circle of 300 m across at 50 m, and the way back.
#include "../common/Missing.h"
#include "OsdTestSupport.h"

#include <cmath>
#include <map>

#include "platform/Plat_Process.h"

using namespace osdtest;

namespace
{

// The host's conversion of scene metres to degrees (the scenario's, with the Desert's origin
// N 36 30 0.00, W 116 50 0.00).
constexpr double kEarthRadius = 6367449.0, kLatOrigin = 36.5, kLonOrigin = -(116.0 + 50.0 / 60.0);
const double kDegNorth = std::atan2(1.0, kEarthRadius) * 180.0 / M_PI;
const double kDegEast = std::atan2(1.0, std::cos(kLatOrigin * M_PI / 180.0) * kEarthRadius) * 180.0 / M_PI;

long long g_RunCount = 0;
long long FlightClock() { return 1765810800LL + g_RunCount / 50; }

struct TFix
{
    std::string sentence, latText, lonText;
    double x, y;
    int headingDeg;
    double knots;
};

double JsonNumber(const std::string& line, const char* key)
{
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = line.find(k);
    return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + k.size(), nullptr);
}

// Minutes of a receiver text: "3630.1234" with 2 (3) digits of degrees.
double TextMinutes(const std::string& text, int degreeDigits)
{
    return std::stod(text.substr(0, degreeDigits)) * 60.0 + std::stod(text.substr(degreeDigits));
}

using OsdGpsd = COsdFixture;

TEST_F(OsdGpsd, ReceiverReadsTheSentencesOfAFlight)
{
    std::string gpsfake;
    if (!PLAT_FindProgram("gpsfake", &gpsfake))
        KORVANE_MISSING() << "gpsfake is not installed (Debian packages gpsd and gpsd-clients)";
    Start(CImage());
    osd::SetClock(FlightClock);
    const osd::TOsdState& s = osd::g_Osd;
    const double speed = 15.0, radius = 150.0, leg = 200.0;
    std::vector<TFix> fixes;
    long long lastSecond = -1;
    double flown = -1.0;   // metres along the path once home is set
    for (g_RunCount = 0; g_RunCount < 60 * 50 * 3; g_RunCount++)
    {
        double x = 0, y = 0, z = 0, vx = 0, vy = 0;
        if (s.gpsState == 4)
            flown = flown < 0 ? 0.0 : flown + speed / 50.0;
        const double circle = 2 * M_PI * radius;
        if (flown < 0)
            ;
        else if (flown < leg)   // take-off to the north, climbing to 50 m
            y = flown, z = 50.0 * flown / leg, vy = speed;
        else if (flown < leg + circle)   // a left-hand circle round (-150, 200)
        {
            const double a = (flown - leg) / radius;
            x = -radius + radius * std::cos(a), y = leg + radius * std::sin(a), z = 50.0;
            vx = -speed * std::sin(a), vy = speed * std::cos(a);
        }
        else if (flown < 2 * leg + circle)   // back south to home
            y = leg - (flown - leg - circle), z = 50.0 * y / leg, vy = -speed;
        else
            break;
        m_From.fPosX = (float)x, m_From.fPosY = (float)y, m_From.fPosZ = (float)z;
        m_From.fVelX = (float)vx, m_From.fVelY = (float)vy;
        const double heading = (vx == 0 && vy == 0) ? 0.0 : std::atan2(vx, vy);
        m_From.fHeading = (float)(heading < 0 ? heading + 2 * M_PI : heading);
        m_From.dLatitude = m_From.fPosY * kDegNorth + kLatOrigin;
        m_From.dLongitude = m_From.fPosX * kDegEast + kLonOrigin;
        const std::string before = s.lastSentence;
        // The sentence is written before Run takes the new heading: it carries the last one.
        const int sentHeading = s.headingDeg;
        Run();
        const long long second = FlightClock();
        if (s.lastSentence != before && second != lastSecond && s.gpsFix == 'A' && s.gpsState == 4)
        {
            lastSecond = second;
            TFix f;
            f.sentence = s.lastSentence;
            f.latText = std::string(s.latitudeText.c, 9);
            f.lonText = std::string(s.longitudeText.c, 10);
            f.x = m_From.fPosX, f.y = m_From.fPosY;
            f.headingDeg = sentHeading;
            f.knots = std::stod(f.sentence.substr(f.sentence.find(",W,") + 3));
            fixes.push_back(f);
        }
    }
    ASSERT_GT(flown, 2 * leg + 2 * M_PI * radius) << "the flight reached home again";
    ASSERT_GT(fixes.size(), 60u);
    // One more with a wrong checksum, a second later than the last.
    std::string bad = fixes.back().sentence;
    const size_t comma = bad.find(',');
    const long long t = FlightClock() + 1;
    char hhmmss[16];
    std::snprintf(hhmmss, sizeof hhmmss, "%02lld%02lld%02lld", t / 3600 % 24, t / 60 % 60, t % 60);
    bad.replace(comma + 1, 6, hhmmss);
    int sum = 0;
    for (size_t i = 1; i < bad.size() - 3; i++)
        sum ^= (uint8_t)bad[i];
    char wrong[8];
    std::snprintf(wrong, sizeof wrong, "%02X", sum ^ 0x5a);
    bad.replace(bad.size() - 2, 2, wrong);
    const fs::path log = m_Folder / "flight.nmea";
    {
        std::ofstream f(log, std::ios::binary);
        for (const TFix& fix : fixes)
            f << fix.sentence << "\r\n";
        f << bad << "\r\n";
    }
    std::string out;
    int code = -1;
    ASSERT_TRUE(PLAT_SpawnCapture({gpsfake, "-1", "-p", "-q", "-c", "0.02", log.string()}, out, &code));
    std::map<std::string, std::string> reports;   // by time
    for (size_t at = 0; (at = out.find("{\"class\":\"TPV\"", at)) != std::string::npos; at++)
    {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        const size_t tm = line.find("\"time\":\"");
        if (tm != std::string::npos)
            reports[line.substr(tm + 8, 19)] = line;
    }
    int checked = 0;
    for (const TFix& fix : fixes)
    {
        const std::string hms = fix.sentence.substr(7, 6);
        const std::string key = "2025-12-15T" + hms.substr(0, 2) + ":" + hms.substr(2, 2) + ":" + hms.substr(4, 2);
        const auto r = reports.find(key);
        if (r == reports.end())
        {
            ADD_FAILURE() << "no report for " << fix.sentence;
            continue;
        }
        SCOPED_TRACE(fix.sentence);
        const double lat = JsonNumber(r->second, "lat"), lon = JsonNumber(r->second, "lon");
        EXPECT_NEAR(TextMinutes(fix.latText, 2), lat * 60.0, 1e-4);
        EXPECT_NEAR(TextMinutes(fix.lonText, 3), -lon * 60.0, 1e-4);
        EXPECT_NEAR(fix.y, (lat - kLatOrigin) / kDegNorth, 1.0);
        EXPECT_NEAR(fix.x, (lon - kLonOrigin) / kDegEast, 1.0);
        EXPECT_NEAR(fix.knots * 1852.0 / 3600.0, JsonNumber(r->second, "speed"), 0.001);
        EXPECT_EQ(fix.headingDeg, (int)JsonNumber(r->second, "track"));
        checked++;
    }
    EXPECT_EQ((int)fixes.size(), checked);
    EXPECT_EQ(fixes.size(), reports.size()) << "the sentence with the wrong checksum gave no report";

}

}  // namespace
