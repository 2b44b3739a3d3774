// The emulated GPS (sentences, conversions, home navigation, trip, status machine) and the
// radio-link model with its fail-safe.
#include "OsdTestSupport.h"

// The exchange records are packed: a unary + copies a field out before an EXPECT binds a
// reference to it, which may not be aligned.

using namespace osdtest;

namespace
{

using OsdGps = COsdFixture;

// Skips the GPS start: the next emulation step converts the position and parses its sentence.
void PastGpsStart()
{
    osd::g_Osd.emulationCalls = 1;
}

TEST_F(OsdGps, PositionTextsAndTheirConversions)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    PastGpsStart();
    const struct
    {
        double lat, lon;
        const char *latText, *lonText;
        char latH, lonH;
    } cases[] = {
        {47.5, -122.25, "4730.0000", "12215.0000", 'N', 'W'},
        {-0.5, 8.0, "0030.0000", "00800.0000", 'S', 'E'},
        {10.999999999, 0.0, "1100.0000", "00000.0000", 'N', 'E'},   // 59.99999994 minutes carry
    };
    for (const auto& c : cases)
    {
        osd::GpsEmulationStep(c.lat, c.lon);
        EXPECT_TRUE(s.latitudeText == c.latText) << c.lat << " gave " << s.latitudeText.Str();
        EXPECT_TRUE(s.longitudeText == c.lonText) << c.lon << " gave " << s.longitudeText.Str();
        EXPECT_EQ(c.latH, s.latitudeHemisphere);
        EXPECT_EQ(c.lonH, s.longitudeHemisphere);
    }
    EXPECT_EQ(17100000, osd::TextToCs('N', osd::TOsdText("4730.0000")));
    EXPECT_EQ(-44010000, osd::TextToCs('W', osd::TOsdText("12215.0000")));
    osd::TOsdText t;
    char h = 0;
    osd::CsToText('N', -17100000, &t, &h);
    EXPECT_TRUE(t == "4730.0000");
    EXPECT_EQ('S', h);
    osd::CsToText('E', 3, &t, &h);   // 0.03 arc-seconds = 0.0005 minutes: halves to even
    EXPECT_TRUE(t == "00000.0005");
}

TEST_F(OsdGps, SentenceCarriesTimeDateAndChecksumAndParsesBack)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    s.latitudeCs = 17100000, s.longitudeCs = -44010000;
    s.groundSpeedKmh = 37, s.headingDeg = 90, s.gpsFix = 'A';
    osd::BuildRmcSentence();
    EXPECT_TRUE(s.currentSentence == "$GPRMC,150000,A,4730.0000,N,12215.0000,W,020.0,90 ,151225,,,,*0B")
        << s.currentSentence.Str();
    s.groundSpeedKmh = 0, s.headingDeg = 0;
    osd::ProcessSentence();
    EXPECT_EQ(37, s.groundSpeedKmh) << "20 knots read back";
    EXPECT_EQ(90, s.headingDeg);
    EXPECT_EQ(1, s.lastSentenceType);
    EXPECT_EQ(-37, s.speedChange) << "previous minus new: the speed rose";
    EXPECT_EQ(0, s.currentSentence.n);
}

TEST_F(OsdGps, SentencesThatAreRefusedOrCutShort)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    const struct
    {
        const char* sentence;
        int heading, speed, type;
    } cases[] = {
        {"$GPRMC,150000,A,4730.0000,N,12215.0000,W,020.0,90 ,151225,,,,*0C", 5, 9, 0},   // wrong checksum
        {"$GPRMC,150000,A,4730.0000,N,12215.0000,W,020.0,360,151225,,,,", 360, 37, 1},  // no '*': passes
        {"$GPRMC,150000,A,4730.0000,N,12215.0000,W,020.0,361,151225,,,,", 0, 9, 1},     // course 361
        {"$GPRMC,150000,V,4730.0000,N,12215.0000,W,020.0,90,151225,,,,", 5, 9, 1},      // no fix
        {"$GPRMC,150000,A,4730.0000,N,12215.0000,W,,90,151225,,,,", 90, 9, 1},           // no speed
        {"$GPXXX,1,2,3", 5, 9, 0},                                                        // unknown
    };
    for (const auto& c : cases)
    {
        s.headingDeg = 5, s.groundSpeedKmh = 9, s.lastSentenceType = 0;
        s.currentSentence.Set(c.sentence);
        osd::ProcessSentence();
        EXPECT_EQ(c.heading, s.headingDeg) << c.sentence;
        EXPECT_EQ(c.speed, s.groundSpeedKmh) << c.sentence;
        EXPECT_EQ(c.type, s.lastSentenceType) << c.sentence;
        EXPECT_EQ(0, s.currentSentence.n);
    }
}

TEST_F(OsdGps, BearingToHomeFromEachSide)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    // 3234 cs of latitude are 1000.04 m: the rounded distance gives asin's argument 1 (or just
    // past it, held at 1), so the north-south cases come out exact.
    const int32_t home = 17100000, homeLon = 4000000, d = 3234;
    const struct
    {
        int32_t lat, lon;
        int bearing, radial;
    } cases[] = {
        {home + d, homeLon, 180, 0},      // home due south of the aircraft
        {home - d, homeLon, 0, 180},      // due north
        {home, homeLon + d, 270, 90},     // due west
        {home, homeLon - d, 90, 270},     // due east
        {home + 4, homeLon, 180, 0},      // 1 m away: the rounded distance would give asin(1.24)
    };
    s.homeLatitudeCs = home, s.homeLongitudeCs = homeLon;
    for (const auto& c : cases)
    {
        s.latitudeCs = c.lat, s.longitudeCs = c.lon, s.headingDeg = 90;
        osd::UpdateHomeDistance();
        EXPECT_EQ(c.bearing, s.homeBearingDeg) << c.lat << "," << c.lon;
        EXPECT_EQ(c.radial, s.homeRadialDeg);
        EXPECT_EQ((c.bearing - 90 + 360) % 360, s.homeArrowDeg) << "bearing less heading";
    }
    // Beyond 99 km the simulator's own distance stands in.
    s.homeDistanceSimM = 123456;
    s.latitudeCs = home + 400000;
    osd::UpdateHomeDistance();
    EXPECT_EQ(123456, s.homeDistanceM);
}

TEST_F(OsdGps, TripCountsSegmentsBelow600Metres)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    for (int32_t dLat : {1937, 1940})   // 599 m and 600 m
    {
        SCOPED_TRACE(dLat);
        s.gpsState = 4, s.gpsFix = 'A', s.tripDivider = 5, s.tripDistanceM = 0.0f;
        s.latitudeCs = s.homeLatitudeCs = 17100000, s.longitudeCs = s.homeLongitudeCs = 4000000;
        s.previousLatitudeCs = s.latitudeCs - dLat, s.previousLongitudeCs = s.longitudeCs;
        for (auto& slot : s.slots)
            slot.flags = 0, slot.code = 0;
        osd::BuildRmcSentence();
        osd::ProcessSentence();
        if (dLat == 1937)
            EXPECT_NEAR(563.06f, s.tripDistanceM, 0.01f);
        else
        {
            EXPECT_EQ(0.0f, s.tripDistanceM);
            EXPECT_EQ(0, std::memcmp(s.slots[1].text, "\xd8GPS: Ctkms err  600", 20));
            EXPECT_EQ(18, s.slots[1].code);
        }
        EXPECT_EQ(s.latitudeCs, s.previousLatitudeCs);
    }
}

// From load to flight with a seeded generator: connecting, satellites, home, in flight.
TEST_F(OsdGps, StatusWalksToFlightAndSetsHomeWhereTheModelStands)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    m_From.dLatitude = 47.5;
    m_From.dLongitude = -122.25;
    int changed[5] = {};
    int state = s.gpsState;
    for (int run = 1; run <= 2000 && s.gpsState != 4; run++)
    {
        Run();
        if (run == 6)
        {
            EXPECT_TRUE(s.satellitesText == " 0") << "the GPS starts on the sixth Run";
            EXPECT_EQ('V', s.gpsFix);
        }
        if (s.gpsState != state)
            state = s.gpsState, changed[state] = run;
    }
    ASSERT_EQ(4, s.gpsState);
    EXPECT_EQ(0, changed[1]) << "there is no state 1";
    // 100 main Runs of connecting (from Run 100), but every 30th Run raises the no-GPS alarm
    // instead of counting.
    EXPECT_EQ(202, changed[2]);
    EXPECT_GT(changed[3], changed[2]);
    EXPECT_EQ(5, changed[3] % 50) << "on a step-6 Run";
    EXPECT_GE(changed[4] - changed[3], 5 * 50);
    EXPECT_LE(changed[4] - changed[3], 20 * 50 + 50);
    EXPECT_EQ(17100000, s.homeLatitudeCs);
    EXPECT_EQ(-44010000, s.homeLongitudeCs);
    EXPECT_EQ(0, s.homeDistanceM);
    EXPECT_GE(s.satellites, 4);
    EXPECT_LE(s.satellites, 12);
    // The home message is posted as an alarm with the position.
    bool found = false;
    for (const auto& slot : s.slots)
        found = found || std::memcmp(slot.text, "_ 4730.0000N,12215.0000W", 24) == 0;
    EXPECT_TRUE(found);
    // The same seed walks the same way.
    const int at = changed[4];
    std::memset(changed, 0, sizeof changed);
    osd::SeedRandom(12345);
    Start(CImage());
    for (int run = 1; run <= at; run++)
        Run();
    EXPECT_EQ(4, s.gpsState);
}

// ---- the radio link --------------------------------------------------------------------------

TEST_F(OsdGps, LinkFiguresByDistance)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    const struct
    {
        int32_t distance;
        int attenuation, bars, percent, quality;
        bool lost;
    } cases[] = {
        {0, 3, 3, 100, 3, false},          // band 4: base 8, step 2, first ninth
        {300, 40, 0, 100, 2, false},       // band 9 (below 512): 38 and the second ninth
        {32767, 102, 0, 100, 1, false},    // band 16, not 15
        {65536, 0, 0, 0, 4, true},         // beyond every band: 111 + 10 is past the threshold
    };
    for (const auto& c : cases)
    {
        s.homeDistanceM = c.distance, s.rollFactor = 0, s.pitchFactor = 0, s.altitudeM = 0;
        osd::UpdateLink(&m_To);
        EXPECT_EQ(c.attenuation, s.rssiAttenuation) << c.distance;
        EXPECT_EQ(c.bars, s.rssiBars) << c.distance;
        EXPECT_EQ(c.percent, s.linkPercent) << c.distance;
        EXPECT_EQ(c.quality, s.linkQuality) << c.distance;
        EXPECT_EQ(c.lost, s.linkLost) << c.distance;
    }
    // Height for the distance and attitude add to it.
    s.homeDistanceM = 300, s.altitudeM = 100, s.rollFactor = -60, s.pitchFactor = 0;
    osd::UpdateLink(&m_To);
    EXPECT_EQ(40 + 5 + 8, s.rssiAttenuation) << "60/8 rounds to 8 (even), 100/(300/16) to 5";
}

TEST_F(OsdGps, FailSafeClosesTheThrottleAndLetsGoWhenTheLinkReturns)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    // 32767 m gives 102 in level flight; each 9 of pitch factor adds 1.
    const struct
    {
        int attenuation, percent;
        bool lost;
    } cases[] = {{103, 80, false}, {104, 70, false}, {105, 60, false}, {106, 30, false}, {107, 0, true}};
    for (const auto& c : cases)
    {
        std::memset(&m_To, 0, sizeof m_To);
        s.homeDistanceM = 32767, s.rollFactor = 0, s.altitudeM = 0;
        s.pitchFactor = (int16_t)(9 * (c.attenuation - 102));
        osd::UpdateLink(&m_To);
        EXPECT_EQ(c.percent, s.linkPercent) << c.attenuation;
        EXPECT_EQ(c.lost, s.linkLost) << c.attenuation;
        for (int ch = 0; ch < 8; ch++)
        {
            EXPECT_EQ(c.lost ? 1 : 0, +m_To.abOverrideRx[ch]) << c.attenuation << " channel " << ch;
            EXPECT_EQ(c.lost && ch == 2 ? -1.0f : 0.0f, +m_To.afOverrideRx[ch]) << ch;
        }
        EXPECT_EQ(0, +m_To.abOverrideRx[8]) << "only the first eight channels";
        if (c.lost)
        {
            EXPECT_EQ(0, s.rssiAttenuation);
            EXPECT_EQ(4, s.linkQuality);
        }
    }
    // The next Run with smaller figures hands the channels back.
    std::memset(&m_To, 0, sizeof m_To);
    std::memset(m_To.abOverrideRx, 1, 8);
    s.homeDistanceM = 0, s.pitchFactor = 0;
    osd::UpdateLink(&m_To);
    for (int ch = 0; ch < 8; ch++)
        EXPECT_EQ(0, +m_To.abOverrideRx[ch]);
}

}  // namespace
