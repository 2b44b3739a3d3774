// The message list, the labels and the read-outs, drawn into the overlay and read back cell by
// cell through the font.
#include "OsdTestSupport.h"

using namespace osdtest;

namespace
{

class OsdReadouts : public COsdFixture
{
protected:
    void StartWith(const CImage& image)
    {
        Start(image);
        osd::g_Osd.overlayPixels = m_Pixels.data();
    }
    void Post(const std::string& text, int code, int flags)
    {
        osd::TOsdState& s = osd::g_Osd;
        s.messageText.Clear();
        for (char c : text)
            s.messageText.Code((uint8_t)c);
        s.messageCode = (uint8_t)code, s.messageFlags = (uint8_t)flags;
        osd::PostMessage();
    }
    // How many calls of the message renderer draw the text at (column, row).
    int TimesShown(const std::string& text, int column, int row, int calls)
    {
        int shown = 0;
        for (int i = 0; i < calls; i++)
        {
            m_Pixels.assign(m_Pixels.size(), 0);
            osd::ShowNextMessage();
            shown += Cells(column, row, (int)text.size()) == text;
        }
        return shown;
    }
};

TEST_F(OsdReadouts, MessagesAreShownForTheirTurnsAndAlarmsOnTheirOwnLine)
{
    StartWith(CImage().Place(osd::EL_MESSAGES, 10, 20).Place(osd::EL_ALARMS, 10, 24));
    osd::TOsdState& s = osd::g_Osd;
    const uint32_t beeps = s.beepCount;
    Post(" quiet", 7, 3);
    EXPECT_EQ(0, s.messageCode) << "stored";
    EXPECT_EQ(beeps, s.beepCount) << "a text starting with a blank makes no sound";
    EXPECT_EQ(2, TimesShown(" quiet", 10, 20, 12));
    Post("Ten turns", 8, 0);
    EXPECT_EQ(beeps + 1, s.beepCount);
    EXPECT_EQ(9, TimesShown("Ten turns", 10, 20, 30));
    // Alarms go to their line, one or two rows lower for the high codes, and beep each turn.
    for (const auto& c : {std::pair<int, int>{5, 24}, {200, 25}, {210, 26}})
    {
        Post("Alarm", c.first, 0x80 | 3);
        const uint32_t before = s.beepCount;
        EXPECT_EQ(2, TimesShown("Alarm", 10, c.second, 2)) << c.first;
        EXPECT_EQ(before + 2, s.beepCount);
    }
    // The last turn expires the last message: that call blanks both lines once, later calls
    // draw nothing.
    m_Pixels.assign(m_Pixels.size(), 0xff);
    osd::ShowNextMessage();
    EXPECT_EQ(std::string(24, ' '), Cells(10, 20, 24));
    EXPECT_EQ(std::string(24, ' '), Cells(10, 24, 24));
    m_Pixels.assign(m_Pixels.size(), 0xff);
    osd::ShowNextMessage();
    EXPECT_EQ(0xff, Alpha(6 * 10 - 5, 8 * 20 - 7)) << "nothing drawn";
    // The same code replaces its slot; a full list refuses an eleventh code.
    for (int code = 1; code <= 10; code++)
        Post("m", code, 5);
    Post("again", 3, 5);
    EXPECT_EQ(0, s.messageCode);
    Post("eleventh", 11, 5);
    EXPECT_EQ(1, s.messageCode);
    EXPECT_EQ(0, std::memcmp(s.slots[3].text, "again", 5));
}

TEST_F(OsdReadouts, LabelsAndIdentification)
{
    CImage image;
    image.Place(osd::EL_TEXT1, 2, 30).Place(osd::EL_TEXT1 + 1, 12, 30).Place(osd::EL_IDENT, 2, 5);
    std::memcpy(&image.bytes[791], "Home    ", 8);   // label 2 stays eight zero bytes
    std::memcpy(&image.bytes[33], "PILOT", 5);
    StartWith(image);
    m_Pixels.assign(m_Pixels.size(), 0xff);
    osd::DrawNextLabel();
    EXPECT_EQ("Home    ", Cells(2, 30, 8));
    osd::DrawNextLabel();
    EXPECT_EQ(std::string(8, ' '), Cells(12, 30, 8)) << "code 0 draws empty cells";
    osd::DrawIdentification();
    EXPECT_EQ("PILOT", Cells(2, 5, 5));
}

TEST_F(OsdReadouts, BatteryGroupByVoltage)
{
    CImage image;
    image.Place(osd::EL_VOLT_BATT1, 2, 30, 1).Place(osd::EL_CAP_BATT1, 10, 30).Place(osd::EL_MESSAGES, 2, 20);
    StartWith(image);
    osd::TOsdState& s = osd::g_Osd;
    s.hasBattery = true;
    // 10.4 V: blinks, beeps every call, gauge level 3, no message.
    s.batteryVolts10 = 104;
    const uint32_t beeps = s.beepCount;
    std::string shown[2];
    for (auto& text : shown)
    {
        osd::DrawBatteryGroup();
        text = Cells(2, 30, 5);
    }
    EXPECT_TRUE((shown[0] == "    V") != (shown[1] == "    V")) << shown[0] << "|" << shown[1];
    EXPECT_TRUE(shown[0] == "10.4V" || shown[1] == "10.4V");
    EXPECT_EQ(beeps + 2, s.beepCount);
    EXPECT_EQ(Codes({19, 14, 18}), Cells(10, 30, 3));
    EXPECT_EQ(0, s.slots[1].flags) << "no message at level 3";
    // 9.9 V: level 2 and the low-battery message.
    s.batteryVolts10 = 99;
    osd::DrawBatteryGroup();
    EXPECT_EQ(Codes({19, 13, 18}), Cells(10, 30, 3));
    EXPECT_EQ(0, std::memcmp(s.slots[1].text, (Codes({19, 13, 18}) + " Bat 1 low: 09.9V").c_str(), 20));
    EXPECT_EQ(121, s.slots[1].code);
    // 8.7 V: level -1, an "x" over what was there.
    s.batteryVolts10 = 87;
    osd::DrawBatteryGroup();
    EXPECT_EQ("x" + Codes({13, 18}), Cells(10, 30, 3));
    // No battery at all (a glow model): the group is blank and quiet.
    s.slots[1] = osd::TOsdMessageSlot{};
    s.hasBattery = false, s.batteryVolts10 = 0;
    const uint32_t quiet = s.beepCount;
    osd::DrawBatteryGroup();
    osd::DrawBatteryGroup();
    EXPECT_EQ("     ", Cells(2, 30, 5));
    EXPECT_EQ("   ", Cells(10, 30, 3));
    EXPECT_EQ(quiet, s.beepCount);
    EXPECT_EQ(0, s.slots[1].flags);
}

TEST_F(OsdReadouts, EngineSpeedPowerAndTemperature)
{
    for (const auto& c : {std::pair<int, std::string>{0, "  6081"}, {3, "  2027rpm"}})
    {
        StartWith(CImage().Place(osd::EL_RPM, 2, 10, c.first).Place(osd::EL_TEMPERATURE, 2, 12));
        osd::TOsdState& s = osd::g_Osd;
        s.engineRps = 100;
        osd::DrawEngineSpeed();
        EXPECT_EQ(c.second, Cells(2, 10, (int)c.second.size())) << "flags " << c.first;
        s.internalTempC = 7;
        osd::DrawTemperature();
        EXPECT_EQ(" 07" + Codes({1}) + " ", Cells(2, 12, 5));
        s.batteryVolts10 = 30, s.batteryCurrent = 3.0f, s.hasBattery = true;   // 9 W: blank
        m_Pixels.assign(m_Pixels.size(), 0xff);
        osd::DrawBatteryGroup();
        EXPECT_EQ("    ", Cells(49, 34, 4));
        s.batteryVolts10 = 120, s.batteryCurrent = 10.0f;
        osd::DrawBatteryGroup();
        EXPECT_EQ("120W", Cells(49, 34, 4));
    }
}

TEST_F(OsdReadouts, HorizonMarkersFollowPitchAndRoll)
{
    StartWith(CImage());
    osd::TOsdState& s = osd::g_Osd;
    const struct
    {
        int pitch, roll;
        int leftCol, leftRow, leftGlyph, rightCol, rightRow, rightGlyph;
    } cases[] = {
        {0, 0, 26, 17, 148, 38, 17, 148},
        {0, 60, 26, 12, 150, 38, 22, 146},     // banked left: the horizon up on the left, down on the right
        {-90, 0, 26, 12, 144, 38, 12, 144},    // nose down: the horizon rises to its top limit
    };
    for (const auto& c : cases)
    {
        s.pitchFactor = (int16_t)c.pitch, s.rollFactor = (int16_t)c.roll;
        osd::DrawHorizon();
        EXPECT_EQ(c.leftGlyph, CellCode(c.leftCol, c.leftRow)) << c.pitch << "," << c.roll;
        EXPECT_EQ(c.rightGlyph, CellCode(c.rightCol, c.rightRow)) << c.pitch << "," << c.roll;
    }
    s.pitchFactor = 0, s.rollFactor = 0;
    osd::DrawHorizon();
    EXPECT_EQ(' ', CellCode(26, 12)) << "the last markers are erased";
    EXPECT_EQ(' ', CellCode(38, 12));
    osd::DrawAircraftMarks();
    EXPECT_EQ(216, CellCode(25, 17));
    EXPECT_EQ(213, CellCode(39, 17));
}

TEST_F(OsdReadouts, CompassHeadingTextAndItsFollowing)
{
    StartWith(CImage().Place(osd::EL_HEADING_TEXT, 2, 10).Place(osd::EL_COMPASS, 20, 5));
    osd::TOsdState& s = osd::g_Osd;
    for (const auto& c : {std::pair<int, const char*>{7, " 7 "}, {0, " 0 "}, {45, " 45"}, {270, "270"}})
    {
        s.headingDeg = (int16_t)c.first, s.lastHeading = -1;
        osd::DrawCompass();
        EXPECT_EQ(c.second, Cells(2, 10, 3));
    }
    // From 10 to 350 the strip turns down through 0, one degree per call.
    s.compassHeading = 10, s.headingDeg = 350;
    for (int i = 0; i < 10; i++)
        s.lastHeading = -1, osd::DrawCompass();
    EXPECT_EQ(0, s.compassHeading);
    s.lastHeading = -1, osd::DrawCompass();
    EXPECT_EQ(359, s.compassHeading);
    // On a steady heading the strip still catches up one degree a call: 88 calls from 0 to 272.
    s.compassHeading = 0, s.headingDeg = 272, s.lastHeading = 272;
    for (int i = 0; i < 88; i++)
        osd::DrawCompass();
    EXPECT_EQ(272, s.compassHeading);
    // Heading north: the N sits over the centre label.
    s.compassHeading = 0, s.headingDeg = 0, s.lastHeading = -1;
    s.headingText.Set(" 0 ");
    osd::DrawCompass();
    const std::string letters = Cells(20, 4, 19);
    EXPECT_NE(std::string::npos, letters.find(Codes({228 + 7, 228 + 8}))) << "N straddling two cells";
    EXPECT_EQ(Codes({152}) + " 0 " + Codes({157}), Cells(26, 5, 5));
}

TEST_F(OsdReadouts, SpeedTapeAndNavigationTexts)
{
    CImage image;
    image.Place(osd::EL_GROUND_SPEED, 3, 17).Place(osd::EL_RTH_TEXT, 2, 30).Place(osd::EL_TRIP, 2, 31);
    image.Place(osd::EL_HOME_DISTANCE, 2, 32).Place(osd::EL_FLIGHT_TIME, 2, 33);
    StartWith(image);
    osd::TOsdState& s = osd::g_Osd;
    s.groundSpeedKmh = 5;
    osd::DrawGroundSpeed();
    const char* tape[5] = {" 20", " 20", "  5", "  0", "    "};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(tape[k], Cells(4, 13 + 2 * k, (int)std::strlen(tape[k]))) << "line " << k + 1;
    s.gpsFix = 'A', s.homeArrowIndex = 9, s.homeRadialDeg = 45;
    osd::DrawHomeArrow();
    EXPECT_EQ(" 045 " + Codes({126}), Cells(2, 30, 6)) << "index 9 shows the aircraft glyph";
    s.tripDistanceM = 1234.5f;
    osd::DrawTrip();
    EXPECT_EQ(" 1234r", Cells(2, 31, 6));
    s.homeDistanceM = 87;
    osd::DrawHomeDistance();
    EXPECT_EQ("   87d ", Cells(2, 32, 7));
    s.flightMinutes = 3, s.flightSeconds = 7;
    osd::DrawFlightTime();
    EXPECT_EQ(Codes({183, 184}) + "03:07", Cells(2, 33, 7));
}

TEST_F(OsdReadouts, FlightPhaseFromSpeedDistanceAndHeight)
{
    StartWith(CImage());
    osd::TOsdState& s = osd::g_Osd;
    s.gpsFix = 'A';
    s.groundSpeedKmh = 0;
    for (int i = 0; i < 6; i++)
        osd::UpdateFlightPhase();
    EXPECT_EQ(0, s.flightPhase);
    // Away from home at 10 km/h, 150 m out and 30 m high: taking off from the third round.
    s.groundSpeedKmh = 10, s.altitudeM = 30;
    for (int i = 0; i < 3; i++)
    {
        s.homeDistanceM = 148 + i;
        osd::UpdateFlightPhase();
        EXPECT_EQ(i < 2 ? 0 : 1, s.flightPhase) << "round " << i + 1;
    }
    s.groundSpeedKmh = 20, s.homeDistanceM = 150;   // no distance trend: just moving fast
    osd::UpdateFlightPhase();
    EXPECT_EQ(10, s.flightPhase);
}

}  // namespace
