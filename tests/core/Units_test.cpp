// Units, number formats in a unit, channel names and stick modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Units.h"

namespace
{
// Installs a small English table as g_pTranslator for one test.
class CTranslatorScope
{
public:
    // Loads the table before it becomes the global one, so code reading g_pTranslator never meets
    // a half-filled table.
    explicit CTranslatorScope(const char* text)
    {
        m_pOld = g_pTranslator;
        m_Table.LoadFromText(CTranslator::LANGUAGE_EN, text);
        g_pTranslator = &m_Table;
    }
    // Puts back the pointer saved at construction. The body runs before m_Table is destroyed, so
    // g_pTranslator has stopped pointing at the table by the time it goes away; nested scopes
    // unwind in reverse order.
    ~CTranslatorScope() { g_pTranslator = m_pOld; }

private:
    CTranslator m_Table;
    CTranslator* m_pOld;
};

// One entry per line: the text key, a tab, then the English text. The literals join into one
// string, and the channel names and stick sides expected below are taken from it.
const char* const CHANNEL_TEXTS =
    "IDS_CHCONFIG_AILERON\tAileron\n"
    "IDS_CHCONFIG_ELEVATOR\tElevator\n"
    "IDS_CHCONFIG_THROTTLE\tThrottle\n"
    "IDS_CHCONFIG_RUDDER\tRudder\n"
    "IDS_CHCONFIG_ROLL\tRoll\n"
    "IDS_CHCONFIG_PITCH\tPitch\n"
    "IDS_CHCONFIG_YAW\tYaw\n"
    "IDS_LEFT_STICK\tLeft\n"
    "IDS_RIGHT_STICK\tRight\n";
}  // namespace

TEST(Units, ConvertToUnitDividesBySIFactor)
{
    // Each factor is the size of the unit in SI terms: 100 m/s divided by 1/3.6 gives 360 km/h.
    // UNIT_UNKNOWN has the factor 1, so the value passes through.
    struct
    {
        float si;
        int unit;
        float expected;
    } cases[] = {
        {100.0f, UNIT_KILOMETER_PER_HOUR, 360.0f},
        {100.0f, UNIT_KNOT, 194.384f},
        {1.0f, UNIT_FOOT, 3.28084f},
        {1.0f, UNIT_POUND, 2.20462f},
        {1.0f, UNIT_V_CC, 1000.0f},          // volumes are based on the litre
        {1.0f / 3600.0f, UNIT_F_LITRE_PER_HOUR, 1.0f},
        {5.0f, UNIT_UNKNOWN, 5.0f},
    };
    // The tolerance is relative, 0.0036 for the 360 km/h case, so a new case needs a positive
    // expected value; zero would demand an exact match.
    for (const auto& c : cases)
        EXPECT_NEAR(ConvertToUnit(c.si, c.unit), c.expected, c.expected * 1e-5f) << GetUnitName(c.unit);
}

TEST(Units, FindUnitBySymbolMatchesSymbolsExactly)
{
    // The second argument is what comes back when no symbol matches. The null case uses 7 instead
    // of -1 to show that the caller's own value is returned.
    EXPECT_EQ(FindUnitBySymbol("knot", -1), UNIT_KNOT);
    EXPECT_EQ(FindUnitBySymbol("KNOT", -1), -1);  // an internal name is no symbol
    EXPECT_EQ(FindUnitBySymbol("ft/min", -1), UNIT_FOOT_PER_MINUTE);
    EXPECT_EQ(FindUnitBySymbol("UNKNOWN", -1), UNIT_UNKNOWN);
    EXPECT_EQ(FindUnitBySymbol(nullptr, 7), 7);
}

TEST(Units, FormatWidthAndDecimalsFollowStepAndMaximum)
{
    // Flag 1 pads with zeros and flag 2 appends the unit symbol. The width counts the whole digits
    // of the maximum plus the point and the decimals: 500 with step 0.1 gives 3 + 1 + 1 = 5. Step
    // and maximum are given in SI and converted first, so 0.1524 m counts as 0.5 ft and needs one
    // decimal.
    struct
    {
        float step, maximum;
        int flags, unit;
        const char* expected;
    } cases[] = {
        {0.1f, 500.0f, 3, UNIT_METER, "%05.1fm"},
        {1.0f, 5.0f, 0, UNIT_UNKNOWN, "%1.0f"},
        {0.00001f, 5.0f, 0, UNIT_UNKNOWN, "%1.0f"},  // too small a step counts no decimals
        {1.0f, 100.0f, 0, UNIT_UNKNOWN, "%2.0f"},
        {1.0f, 999.0f, 0, UNIT_UNKNOWN, "%3.0f"},
        {0.5f, 1000.0f, 2, UNIT_KILOMETER_PER_HOUR, "%4.0fkm/h"},  // 1.8 km/h step, 3600 max
        {0.1524f, 18.288f, 1, UNIT_FOOT, "%04.1f"},  // 0.5 ft step, 60 ft max
    };
    for (const auto& c : cases)
    {
        CUnitFormat format;
        format.Set(c.step, c.maximum, c.flags);
        format.m_Unit = c.unit;
        // m_Unit is written directly after Set, so the string has to be built again to take the
        // new unit's scale and symbol.
        format.BuildFormat();
        EXPECT_STREQ(format.GetFormat(), c.expected) << c.step << " " << c.maximum;
    }
}

TEST(Units, NewFormatIsPaddedWithSymbolInUnknownUnit)
{
    CUnitFormat format;
    EXPECT_EQ(format.m_Flags, 3);
    EXPECT_EQ(format.m_Unit, UNIT_UNKNOWN);
    // Set alone is enough while the unit is unchanged. Step 0.5 gives one decimal and maximum 50
    // two whole digits, hence a zero-padded width of 4.
    format.Set(0.5f, 50.0f, 3);
    char text[64];
    // 7.25 is exact in binary and so a true tie; the expected 7.2 relies on printf rounding ties
    // to the even digit.
    std::snprintf(text, sizeof(text), format.GetFormat(), 7.25);
    EXPECT_STREQ(text, "07.2UNKNOWN");
}

TEST(Units, SymbolListsOfferTheInstrumentUnits)
{
    // The lists are globals that exist only between this call and FreeUnitNameLists, which sets
    // the speed list's pointer back to null. The positions checked here are the order in which the
    // symbols are offered.
    CreateUnitNameLists();
    ASSERT_NE(g_pUnitListSpeed, nullptr);
    EXPECT_EQ(g_pUnitListSpeed->GetCount(), 4);
    EXPECT_EQ(g_pUnitListSpeed->Find("knot", false), 2);
    EXPECT_EQ(g_pUnitListLength->GetCount(), 6);
    EXPECT_STREQ(g_pUnitListLength->GetString(5), "yd");
    EXPECT_STREQ(g_pUnitListVolume->GetString(1), "cc");
    EXPECT_STREQ(g_pUnitListFuelFlow->GetString(1), "oz/h");
    FreeUnitNameLists();
    EXPECT_EQ(g_pUnitListSpeed, nullptr);
}

TEST(StickModes, MapChannelToModeTwoPosition)
{
    // Mode 2 keeps channel 1 in place, mode 1 exchanges 2 and 3, mode 3 sends 1 to 4 and 2 to 3,
    // and mode 4 sends 4 to 1 but keeps 3.
    struct
    {
        int channel, mode, expected;
    } cases[] = {
        {3, 1, 2}, {2, 1, 3}, {1, 2, 1}, {1, 3, 4}, {2, 3, 3}, {4, 4, 1}, {3, 4, 3},
        {5, 1, 5},  // channels above 4 stay
        {3, 0, 3},  // unknown modes leave the channel
        {3, 5, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StickModeMapChannel(c.channel, c.mode), c.expected) << c.channel << " mode " << c.mode;
}

TEST(StickModes, ChannelNameStylesAndStickLayouts)
{
    // Must stand before CreateChannelNames, which needs the translated texts, and it outlives
    // FreeChannelNames at the end.
    CTranslatorScope texts(CHANNEL_TEXTS);
    CreateChannelNames();
    // Style 3 is the starting style and joins both names with a slash. The throttle has only one
    // name, so it appears without a slash.
    EXPECT_EQ(GetChannelNameStyle(), 3);
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_AILERON), "Roll/Aileron");
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_THROTTLE), "Throttle");
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_RUDDER), "Yaw/Rudder");

    SetChannelNameStyle(1);
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_ELEVATOR), "Pitch");
    SetChannelNameStyle(0);
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_ELEVATOR), "Elevator");
    SetChannelNameStyle(7);  // unknown style: names stay, style is stored
    EXPECT_EQ(GetChannelNameStyle(), 7);
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_ELEVATOR), "Elevator");

    const char *lh, *lv, *rh, *rv;
    // Outputs are left horizontal, left vertical, right horizontal and right vertical. The
    // uninitialised pointers must be written even for a mode outside 1 to 4: mode 0 gives an empty
    // string, which EXPECT_STREQ tells apart from null.
    GetStickModeAxisNames(1, &lh, &lv, &rh, &rv);
    EXPECT_STREQ(lh, "Rudder");
    EXPECT_STREQ(lv, "Elevator");
    EXPECT_STREQ(rh, "Aileron");
    EXPECT_STREQ(rv, "Throttle");
    GetStickModeAxisNames(4, &lh, &lv, &rh, &rv);
    EXPECT_STREQ(lv, "Throttle");
    EXPECT_STREQ(rh, "Rudder");
    GetStickModeAxisNames(0, &lh, &lv, &rh, &rv);
    EXPECT_STREQ(lh, "");

    const char *ail, *elv, *thr, *rud;
    // The same layouts asked the other way round: for each control, the stick that carries it.
    // Mode 9 again gives empty strings.
    GetStickModeSideNames(3, &ail, &elv, &thr, &rud);
    EXPECT_STREQ(ail, "Left");
    EXPECT_STREQ(elv, "Left");
    EXPECT_STREQ(thr, "Right");
    EXPECT_STREQ(rud, "Right");
    GetStickModeSideNames(2, &ail, &elv, &thr, &rud);
    EXPECT_STREQ(elv, "Right");
    EXPECT_STREQ(thr, "Left");
    GetStickModeSideNames(9, &ail, &elv, &thr, &rud);
    EXPECT_STREQ(rud, "");
    FreeChannelNames();
    // After the names are freed a lookup still returns a valid empty string.
    EXPECT_STREQ(GetPrimaryChannelName(CHANNEL_AILERON), "");
}

TEST(PhysicalConstants, ResetRestoresStandardValues)
{
    // Both globals are moved off their standard values first; otherwise the checks would pass even
    // if the reset did nothing. The reset also leaves standard values for later tests in the same
    // process.
    g_AirDensity = 0.5f;
    g_GravityVector[2] = 0.0f;
    ResetPhysicalConstants();
    EXPECT_FLOAT_EQ(GetAirDensity(), 1.225f);
    EXPECT_FLOAT_EQ(g_Gravity, 9.80665f);
    // Gravity points along negative z, so this component is g_Gravity with its sign reversed.
    EXPECT_FLOAT_EQ(g_GravityVector[2], -9.80665f);
    EXPECT_FLOAT_EQ(g_GravityVector[0], 0.0f);
}
