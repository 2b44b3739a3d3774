// Enumeration text lists: keys, texts, lookups, icons, and the small name functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/EnumText.h"
#include "core/StrList.h"
#include "core/Translator.h"

namespace
{
// The twenty lists built over a given language table; torn down afterwards.
class EnumTextTest : public ::testing::Test
{
protected:
    // Installs the fixture's own table as g_pTranslator before Init, so the lists are built with
    // the given text in place; each entry is a key, a tab, the text and a newline. Call it at most
    // once per test: a second call would store the address of m_Table in m_pOld, and TearDown
    // would then leave g_pTranslator pointing at a destroyed member.
    void Build(const char* languageText)
    {
        m_Table.LoadFromText(CTranslator::LANGUAGE_EN, languageText);
        m_pOld = g_pTranslator;
        g_pTranslator = &m_Table;
        EnumTextSim::Init();
    }
    // Undoes the global state in reverse: the lists go while their translator still exists, then
    // the sprite lookup is cleared so that a fake set by one test can't reach the next, and last
    // the previous translator comes back.
    void TearDown() override
    {
        EnumTextSim::End();
        SetEnumSpriteLookup(nullptr);
        g_pTranslator = m_pOld;
    }

    // A member rather than a local of Build, because g_pTranslator points at it until TearDown has
    // run.
    CTranslator m_Table;
    CTranslator* m_pOld = nullptr;
};

// Sprites exist for a few names only; each found name gets its own index.
int FakeFindSprite(const char* name)
{
    // The index is 100 plus the position, so "Dummy" gives 100, "MF_TRAINER" 101, "CARE_FREE_ON"
    // 102 and "CARE_FREE_OFF" 103. The loop bound of 4 must follow the length of this table.
    static const char* const s_Sprites[] = {"Dummy", "MF_TRAINER", "CARE_FREE_ON", "CARE_FREE_OFF"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, s_Sprites[i]) == 0)
            return 100 + i;
    return -1;
}
}  // namespace

TEST_F(EnumTextTest, LeadingValuesShowTheirKeyOthersAreTranslated)
{
    // The table holds a text for value 0 on purpose: the first check below passes only if the key
    // is shown although a translation exists.
    Build("IDS_E_FT_TRAINER_S\tTrainer\nIDS_E_FT_TRAINER_L\tA stable high-wing model\n"
          "IDS_E_FT_UNKNOWN_S\tShould not be used\n");
    EXPECT_STREQ(g_pEnumFlightType->GetShortText(0), "IDS_E_FT_UNKNOWN_S");
    EXPECT_STREQ(g_pEnumFlightType->GetLongText(1), "IDS_E_FT_UNDEFINED_L");
    EXPECT_STREQ(g_pEnumFlightType->GetShortText(2), "Trainer");
    // Value 2 is the first flight type here that is translated; the _S entry supplies its short
    // text and the _L entry its long one.
    EXPECT_STREQ(g_pEnumFlightType->GetLongText(2), "A stable high-wing model");
    EXPECT_STREQ(g_pEnumFlightType->GetShortText(3), "");  // missing translation: empty
}

TEST_F(EnumTextTest, KeysValuesAndInternalNames)
{
    Build("");
    // FindValue takes the bare key, without the _S or _L ending, and compares case. The second
    // argument is what comes back when nothing matches, hence -1 and 9 below.
    EXPECT_EQ(g_pEnumBatteryType->FindValue("IDS_E_BAT_NIMH", -1), 2);
    EXPECT_EQ(g_pEnumBatteryType->FindValue("IDS_E_BAT_NIMH_S", -1), -1);
    EXPECT_EQ(g_pEnumBatteryType->FindValue("ids_e_bat_nimh", 9), 9);
    EXPECT_STREQ(g_pEnumBatteryType->GetKey(1), "IDS_E_BAT_NICD");
    EXPECT_STREQ(g_pEnumBatteryType->GetKey(3), "IDS_E_BAT_LIPO");  // out of range: the first
    EXPECT_STREQ(g_pEnumBatteryType->GetKey(-1), "IDS_E_BAT_LIPO");

    // Training programmes store internal names whose order differs from the keys'.
    EXPECT_STREQ(g_pEnumTrainingProgram->GetKey(4), "IDS_E_TRP_M_EXAM_AESA");
    EXPECT_STREQ(g_pEnumTrainingProgram->GetInternalName(4), "TRPRG_M_VLOS_PILOT");
    // An index past the end still yields a usable name, not null.
    EXPECT_STREQ(g_pEnumTrainingProgram->GetInternalName(99), "TRPRG_NONE");

    // Engine types reuse four power-system keys.
    ASSERT_EQ(g_pEnumEngineType->GetCount(), 4);
    EXPECT_STREQ(g_pEnumEngineType->GetKey(1), "IDS_E_PWS_ENGINE_2STROKE");
    EXPECT_STREQ(g_pEnumEngineType->GetKey(3), "IDS_E_PWS_ENGINE_GAS");

    CStringListDynamic* pKeys = g_pEnumOsdMode->GetKeyList();
    ASSERT_EQ(pKeys->GetCount(), 8);
    EXPECT_STREQ(pKeys->GetString(7), "IDS_OSDM_PLUGIN_ZUR");
    EXPECT_EQ(g_pEnumFlightModeGroup->GetCount(), 16);
    // The double underscore is part of the key.
    EXPECT_EQ(g_pEnumStartPosition->FindValue("IDS_E_STP__CENTERED_AIL_ELEV_RUD", -1), 9);
}

TEST_F(EnumTextTest, IconsPlainAndOnOff)
{
    // Set before Build so that the lookup is already in place when Init creates the lists.
    SetEnumSpriteLookup(FakeFindSprite);
    Build("");
    // Plain mode looks every name up, "Dummy" included.
    EXPECT_EQ(g_pEnumFlightType->GetIcon(0), 100);
    EXPECT_EQ(g_pEnumFlightType->GetIcon(2), 101);
    EXPECT_EQ(g_pEnumFlightType->GetIcon(3), -1);  // no such sprite
    // On/off mode: "Dummy" is skipped, others get N_ON and N_OFF.
    EXPECT_EQ(g_pEnumCourseLock->GetIconOn(0), -1);
    // The list's name gets "_ON" and "_OFF" appended before the lookup, which gives 102 and 103.
    // The plain icon of such a list stays -1.
    EXPECT_EQ(g_pEnumCourseLock->GetIconOn(1), 102);
    EXPECT_EQ(g_pEnumCourseLock->GetIconOff(1), 103);
    EXPECT_EQ(g_pEnumCourseLock->GetIcon(1), -1);
}

TEST_F(EnumTextTest, EndClearsTheGlobals)
{
    Build("");
    // TearDown calls End again after this, so End has to accept lists that are already gone.
    EnumTextSim::End();
    EXPECT_EQ(g_pEnumFlightType, nullptr);
    EXPECT_EQ(g_pEnumOsdMode, nullptr);
}

// Every value shown translated must have its short text in the shipped English file.
TEST_F(EnumTextTest, EnglishFileHasEveryShortText)
{
    // Build isn't used because the text comes from a file, so the old translator is saved by hand.
    // It must be saved before the assertion: if loading fails the test returns at once, and
    // TearDown would otherwise set g_pTranslator to null.
    m_pOld = g_pTranslator;
    ASSERT_TRUE(m_Table.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    g_pTranslator = &m_Table;
    EnumTextSim::Init();
    // The lists are named by hand, so a newly added list is checked only once it is entered here.
    CEnumTextList* lists[] = {
        g_pEnumTrainingProgram, g_pEnumPilotSkill,      g_pEnumSensor,          g_pEnumFlightType,
        g_pEnumUndercarriageType, g_pEnumPowerSystemType, g_pEnumEngineType,    g_pEnumWingConfiguration,
        g_pEnumSpecialFunctionType, g_pEnumBatteryType, g_pEnumCourseLock,      g_pEnumFlightModeGroup,
        g_pEnumStartPosition,   g_pEnumTxControlType,   g_pEnumAngleOrder,      g_pEnumLedConfig,
        g_pEnumGimbalStabiliserMode, g_pEnumGimbalControlMode, g_pEnumModelResetPosition, g_pEnumOsdMode};
    for (CEnumTextList* pList : lists)
    {
        ASSERT_NE(pList, nullptr);
        // Starting at 0 is fine for lists whose leading values show their key, since a key is
        // never empty; a translated value without an entry gives "" and fails with its key in the
        // message.
        for (int v = 0; v < pList->GetCount(); ++v)
            EXPECT_STRNE(pList->GetShortText(v), "") << pList->GetKey(v);
    }
}

TEST(EnumNames, FixedInternalNames)
{
    // Indices 0 to 11 are Ch1 to Ch12 and 12 to 43 are B1 to B32, so 43 gives 43 - 12 + 1 = 32.
    // From 44 on the name is empty.
    EXPECT_STREQ(ChannelName(0), "Ch1");
    EXPECT_STREQ(ChannelName(11), "Ch12");
    EXPECT_STREQ(ChannelName(12), "B1");
    EXPECT_STREQ(ChannelName(43), "B32");
    EXPECT_STREQ(ChannelName(44), "");
    EXPECT_STREQ(TakeOffModeName(1), "TOFM_TAKE_OFF_BY_HAND_LAUNCH");
    EXPECT_STREQ(TakeOffModeName(2), "");
    EXPECT_STREQ(LowSpeedModeName(3), "LOW_SPEED_MODE_DISABLED_IN_CURRENT_FLIGHT_MODE__ON ");
    EXPECT_STREQ(LowSpeedModeName(-2), "LOW_SPEED_MODE_NOT_APPLICABLE");
    EXPECT_STREQ(LowSpeedModeName(4), "???");
    EXPECT_STREQ(RestrictionViolationName(2), "RULE11_VIOLATION");
    EXPECT_STREQ(RestrictionViolationName(-1), "???");
    EXPECT_FALSE(IsNotValue1(1));
    EXPECT_TRUE(IsNotValue1(0));
}

TEST(EnumNames, StartPositionStickDirectionsPerTransmitterMode)
{
    // Rows are expected results per position and mode. Mode 1 exchanges lv and rv against mode 2,
    // so (-1, 1, 0, 0) becomes (-1, 0, 0, 1); mode 4 exchanges lh and rh.
    struct
    {
        int position, mode;
        int lh, lv, rh, rv;
    } cases[] = {
        {STP_THR_UP_RUD_LEFT, 2, -1, 1, 0, 0},
        {STP_THR_UP_RUD_LEFT, 1, -1, 0, 0, 1},  // verticals swapped
        {STP_BOTH_DOWN_BOTH_ANY_END, 3, -1, -1, 1, -1},
        {STP_THR_DOWN_RUD_RIGHT, 4, 0, -1, 1, 0},  // horizontals swapped
        {STP_THR_DOWN_RUD_LEFT_ELV_DOWN_AIL_RIGHT, 2, -1, -1, 1, -1},
        {STP_THR_DOWN_AIL_LEFT, 7, 0, -1, -1, 0},  // unknown mode: mode-2 layout
        {STP_UNDEFINED, 1, 0, 0, 0, 0},
        {10, 2, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // 9 is no possible direction, so an output the function forgets to write fails even where
        // 0 is expected.
        int lh = 9, lv = 9, rh = 9, rv = 9;
        GetStartPositionStickDirections(c.position, c.mode, &lh, &lv, &rh, &rv);
        EXPECT_EQ(lh, c.lh) << c.position << " mode " << c.mode;
        EXPECT_EQ(lv, c.lv) << c.position << " mode " << c.mode;
        EXPECT_EQ(rh, c.rh) << c.position << " mode " << c.mode;
        EXPECT_EQ(rv, c.rv) << c.position << " mode " << c.mode;
    }
}
