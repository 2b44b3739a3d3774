// The model browser without a window, on small model and output folders: its keys, arrows,
// filters and restrictions, type-ahead, the serial queries, damaged model files, and the mass
// it shows.
#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TestSupport.h"
#include "../model/AirfoilScope.h"
#include "../model/ModelHarness.h"
#include "core/DirTable.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_Slider.h"
#include "views/V_ModelList.h"
#include "views/V_SelectModel.h"

namespace
{
using testsupport::CLogCapture;
using testsupport::CTempDir;

// Builds the text of a small model file holding a single .MODEL_INFO block. The info string goes
// in twice, as the artistic name and after "About ", so a test can tell the two rows apart. An
// empty type still writes the .FLIGHT_TYPE_1 row, but with no value.
std::string ModelText(const std::string& info, int serial, const char* type = "IDS_E_FT_SPORT", int flags = 0,
                      const char* thumb = "T.png")
{
    char text[512];
    // snprintf cuts the text at 511 characters. A very long info or thumbnail name would therefore
    // lose the closing brace and give a damaged file, so keep the arguments short.
    std::snprintf(text, sizeof text,
                  ".MODEL_INFO Model\n{\n  .ARTISTIC_NAME \"%s\"\n  .DESCRIPTION_EN \"About %s\"\n"
                  "  .FLIGHT_TYPE_1 %s\n  .THUMBNAIL_IMG_FILE \"%s\"\n  .SERIAL_NUMBER %d\n"
                  "  .MODEL_FEATURE_FLAGS %d\n}\n",
                  info.c_str(), info.c_str(), type, thumb, serial, flags);
    return text;
}

// Points the program's model and output folders at two temporary ones. No view exists until
// Shown() is called, so a test can write its files first, or use the static queries with no view
// at all.
class ModelBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table holds plain pointers, and SetUp lends it the text of m_Models and m_Output.
        // The old pointers are kept so that TearDown can put them back.
        m_SavedModel = g_DirTable[DIR_MODEL];
        m_SavedOutput = g_DirTable[DIR_OUTPUT];
        g_DirTable[DIR_MODEL] = m_Models.c_str();
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        ModelListInvalidate();
    }
    void TearDown() override
    {
        // Tests that never call Shown() leave this null, which delete accepts. The view goes while
        // the table still names the temporary folders.
        delete m_pView;
        // This must happen before the fixture's members are destroyed, or the table would point at
        // freed strings.
        g_DirTable[DIR_MODEL] = m_SavedModel;
        g_DirTable[DIR_OUTPUT] = m_SavedOutput;
        ModelListInvalidate();
    }
    // n sport models "M00".."Mnn" with serials 100 + i.
    void Stock(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            char name[16];
            // The two-digit number makes name order equal number order up to 100 models, so list
            // position i holds the model with serial 100 + i.
            std::snprintf(name, sizeof name, "M%02d", i);
            m_Models.Write(std::string(name) + ".MDL", ModelText(name, 100 + i));
        }
    }
    CViewSelectModel& Shown()
    {
        // The view is made on the first call and reused later, while Show(true) runs each time.
        // Key() and Listed() use m_pView unchecked, so call Shown() before them.
        if (!m_pView)
            m_pView = new CViewSelectModel;
        m_pView->Show(true);
        return *m_pView;
    }
    int Key(int key, uint32_t extra = 0)
    {
        TKeyEvent ev;
        // The key is sent as a press at time zero; extra adds modifiers such as KEYF_SHIFT. The
        // result is HandleEvent's own, UC_UNDEFINED when the browser has used the key.
        ev.Init(key, KEYF_PRESS | extra, 0.0f);
        return m_pView->HandleEvent(ev);
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> out;
        for (int p = 0; p < m_pView->GetFilteredCount(); ++p)
            out.push_back(m_pView->GetFilteredEntry(p)->name.c_str());
        return out;
    }

    CLogCapture m_Log;
    CTempDir m_Models{"korvane_models_"};
    CTempDir m_Output{"korvane_output_"};
    const char* m_SavedModel = nullptr;
    const char* m_SavedOutput = nullptr;
    CViewSelectModel* m_pView = nullptr;
};

TEST_F(ModelBrowserTest, KeysOnTwentyEntriesMoveSelectionAndFirstTile)
{
    Stock(20);
    CViewSelectModel& v = Shown();
    ASSERT_EQ(v.GetFilteredCount(), 20);
    // Each row starts from the state the row before left, so the order counts. With six tiles the
    // first tile stops at 20 - 6 = 14: the third page-down selects 15 but shows from 14, and the
    // fourth stops at the last entry, 19. DIK_LEFT from 14 to 13 leaves the first tile at 9,
    // because 13 is still among tiles 9 to 14.
    const struct { int key; int selection; int first; } kSteps[] = {
        {DIK_NEXT, 5, 5},   {DIK_NEXT, 10, 10}, {DIK_NEXT, 15, 14},  {DIK_NEXT, 19, 14},
        {DIK_RIGHT, 19, 14}, {DIK_PRIOR, 14, 9}, {DIK_LEFT, 13, 9},  {DIK_HOME, 0, 0},
        {DIK_LEFT, 0, 0},   {DIK_END, 19, 14},   {KEY_WHEEL_FORWARD, 18, 14}, {DIK_HOME, 0, 0},
        {KEY_WHEEL_BACKWARD, 1, 0}, {DIK_RIGHT, 2, 0},
    };
    for (const auto& s : kSteps)
    {
        EXPECT_EQ(Key(s.key), UC_UNDEFINED);
        EXPECT_EQ(v.GetSelection(), s.selection) << "key " << s.key;
        EXPECT_EQ(v.GetFirstTile(), s.first) << "key " << s.key;
    }
    // The page keys also act on auto-repeat.
    TKeyEvent repeat;
    // This event has no KEYF_PRESS. The table ended on selection 2, so one page of five gives 7.
    repeat.Init(DIK_NEXT, KEYF_AUTO_REPEAT | KEYF_IS_DOWN, 0.0f);
    v.HandleEvent(repeat);
    EXPECT_EQ(v.GetSelection(), 7);
}

TEST_F(ModelBrowserTest, ArrowsShowOnlyWithMoreThanSixEntriesAndNotAtTheEnds)
{
    Stock(6);
    CViewSelectModel& v = Shown();
    // Even with the last of six selected, no arrow shows, because all entries fit on the tiles.
    Key(DIK_END);
    EXPECT_FALSE(v.IsArrowShown(false));
    EXPECT_FALSE(v.IsArrowShown(true));

    m_Models.Write("M06.MDL", ModelText("M06", 106));
    // The seventh file is written while the view already exists, so a rescan is asked for before
    // the view is shown again.
    v.RequestRescan();
    v.Show(true);
    ASSERT_EQ(v.GetFilteredCount(), 7);
    EXPECT_FALSE(v.IsArrowShown(false));
    EXPECT_TRUE(v.IsArrowShown(true));
    Key(DIK_END);
    EXPECT_TRUE(v.IsArrowShown(false));
    EXPECT_FALSE(v.IsArrowShown(true));
    // From the last entry, index 6, this goes to index 5, which is neither end of the list, so
    // both arrows show.
    Key(DIK_LEFT);
    EXPECT_TRUE(v.IsArrowShown(false));
    EXPECT_TRUE(v.IsArrowShown(true));
}

TEST_F(ModelBrowserTest, AnEmptyListShowsNothingAndQueriesFindNothing)
{
    CViewSelectModel& v = Shown();
    EXPECT_EQ(v.GetFilteredCount(), 0);
    EXPECT_EQ(v.GetSelection(), -1);
    EXPECT_FALSE(v.IsOkEnabled());
    EXPECT_FALSE(v.IsArrowShown(false) || v.IsArrowShown(true));
    for (int t = 0; t < CViewSelectModel::TILES; ++t)
        EXPECT_TRUE(v.GetThumbnail(t)->IsHidden());
    // With selection -1 there is nothing to load, and the last loaded name must stay empty.
    v.LoadSelected();
    EXPECT_STREQ(v.GetLastLoaded(), "");
    // Keys the browser knows are used up even when there is nothing to select.
    EXPECT_EQ(Key(DIK_END), UC_UNDEFINED);
    EXPECT_EQ(Key(DIK_Q), UC_UNDEFINED);
    // A miss gives a null entry but printable texts, "" for the name and "?" for the info text.
    // Only the entry needs a null check.
    EXPECT_EQ(CViewSelectModel::GetModelById(1), nullptr);
    EXPECT_STREQ(CViewSelectModel::GetModelNameById(1), "");
    EXPECT_STREQ(CViewSelectModel::GetModelInfoTextById(1), "?");
}

TEST_F(ModelBrowserTest, FiltersAndRestrictionsChooseKindsAndHidingLiftsThem)
{
    m_Models.Write("Heli.MDL", ModelText("Heli", 1, "IDS_E_FT_HELI"));
    m_Models.Write("Plane.MDL", ModelText("Plane", 2, "IDS_E_FT_TRAINER"));
    // The two multirotors differ only in their feature flags, which lets the restriction below
    // separate them.
    m_Models.Write("QuadA.MDL", ModelText("QuadA", 3, "IDS_E_FT_MULTIROTOR", 0x4));
    m_Models.Write("QuadB.MDL", ModelText("QuadB", 4, "IDS_E_FT_MULTIROTOR", 0x2));
    m_Models.Write("Odd.MDL", ModelText("Odd", 5, "IDS_E_FT_UNKNOWN"));
    m_Models.Write("None.MDL", ModelText("None", 6, ""));
    CViewSelectModel& v = Shown();
    // A model of unknown kind is never listed.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Heli", "Plane", "QuadA", "QuadB"}));

    // A filter box makes its kind the only one.
    v.GetFilterBox(CViewSelectModel::FILTER_HELI)->Toggle();
    v.Run();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Heli"}));
    // The mask was -1, every kind, and ticking the box narrows it to the one bit.
    EXPECT_EQ(v.GetFilterMask(), CViewSelectModel::KIND_HELI);
    EXPECT_TRUE(v.GetFilterBox(CViewSelectModel::FILTER_HELI)->IsChecked());
    EXPECT_FALSE(v.GetFilterBox(CViewSelectModel::FILTER_FIXED_WING)->IsChecked());

    // Hide first, then set the restrictions: hiding resets both the mask and the required flags,
    // so values set before it would be lost.
    v.Show(false);
    v.ClearFilterButtons();
    v.SetFilterMask(4);
    // SetCategory sets the required feature flags, not the kind; the kind comes from
    // SetFilterMask. QuadA has flags 0x4 and passes, QuadB has 0x2 and fails.
    v.SetCategory(4);
    v.Show(true);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"QuadA"}));
    // Under a restriction the box shows the imposed kind but cannot be changed by the user.
    EXPECT_FALSE(v.GetFilterBox(CViewSelectModel::FILTER_MULTIROTOR)->IsEnabled());
    EXPECT_TRUE(v.GetFilterBox(CViewSelectModel::FILTER_MULTIROTOR)->IsChecked());
    EXPECT_FALSE(v.GetFilterBox(CViewSelectModel::FILTER_HELI)->IsChecked());

    v.Show(false);
    EXPECT_EQ(v.GetFilterMask(), -1);
    EXPECT_EQ(v.GetRequiredFlags(), 0);
    EXPECT_TRUE(v.GetFilterBox(CViewSelectModel::FILTER_MULTIROTOR)->IsEnabled());
    v.Show(true);
    EXPECT_EQ(v.GetFilteredCount(), 4);
}

TEST(FilterMatches, KindMustShareABitAndEveryRequiredFlagMustBeSet)
{
    // Category 0 shares no bit even with mask -1, so it never matches. Flags 0x6 with 0x4 required
    // pass, since extra flags do no harm, while 0x2 lacks the required bit and fails.
    const struct { int category, flags, mask, required; bool match; } kCases[] = {
        {1, 0, -1, 0, true}, {0, 0, -1, 0, false}, {2, 0, 1, 0, false}, {4, 0x6, 4, 0x4, true},
        {4, 0x2, 4, 0x4, false}, {4, 0x6, 4, 0x6, true}, {2, 0, 3, 0, true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FilterMatches(c.category, c.flags, c.mask, c.required), c.match)
            << c.category << " " << c.flags << " " << c.mask << " " << c.required;
}

TEST_F(ModelBrowserTest, TypeAheadStepsThroughNamesOfThatLetterInAnyCaseAndWraps)
{
    for (const char* n : {"alpha", "Bravo", "Tango", "tiger", "Trainer", "Zulu", "3D"})
        m_Models.Write(std::string(n) + ".MDL", ModelText(n, 1));
    CViewSelectModel& v = Shown();
    // All seven files carry serial 1, and a shared serial does not remove an entry from the list.
    ASSERT_EQ(v.GetFilteredCount(), 7);
    // The steps build on each other. Three presses of T reach "Trainer" and the fourth wraps to
    // "Tango"; Shift steps backwards, so from "Tango" it wraps to "Trainer". A letter without a
    // match, such as X, leaves the selection where it was.
    const struct { int key; uint32_t flags; const char* selected; } kSteps[] = {
        {DIK_T, 0, "Tango"}, {DIK_T, 0, "tiger"}, {DIK_T, 0, "Trainer"}, {DIK_T, 0, "Tango"},
        {DIK_T, KEYF_SHIFT, "Trainer"}, {DIK_A, 0, "alpha"}, {DIK_3, 0, "3D"}, {DIK_X, 0, "3D"},
        {DIK_F1, 0, "3D"},
    };
    for (const auto& s : kSteps)
    {
        Key(s.key, s.flags);
        EXPECT_STREQ(v.GetSelectedEntry()->name.c_str(), s.selected) << "key " << s.key;
    }
    // A function key is not a letter: it goes on to the rest of the program.
    EXPECT_NE(Key(DIK_F1), UC_UNDEFINED);
    // Return loads the selection.
    Key(DIK_B);
    EXPECT_EQ(Key(DIK_RETURN), UC_UNDEFINED);
    EXPECT_STREQ(v.GetLastLoaded(), "Bravo");
    EXPECT_TRUE(v.IsCloseRequested());
}

TEST_F(ModelBrowserTest, QueriesFindModelsBySerialAndPreferTheStockModel)
{
    m_Models.Write("ParkFlyer.MDL", ModelText("Park Flyer", 1));
    m_Models.Write("Jet.MDL", ModelText("Jet", 3));
    // A saved copy that keeps the stock serial, and one that takes a stock name.
    m_Output.Write("MyPark.MDL", ModelText("Park Flyer", 1));
    // The file name equals Jet.MDL but for case, so this copy is dropped and its serial 9 finds
    // nothing below.
    m_Output.Write("jet.MDL", ModelText("Fake jet", 9));
    m_Output.Write("Mine.MDL", ModelText("Mine", 11));
    // The queries work before any view is made. Two files carry serial 1, and the one from the
    // model folder wins.
    const TModelListEntry* park = CViewSelectModel::GetModelById(1);
    ASSERT_NE(park, nullptr);
    EXPECT_STREQ(park->name.c_str(), "ParkFlyer");
    EXPECT_EQ(park->fromOutput, 0);
    EXPECT_STREQ(CViewSelectModel::GetModelNameById(11), "Mine");
    // The info text is the .ARTISTIC_NAME row, while the name query gives the file name without
    // its extension.
    EXPECT_STREQ(CViewSelectModel::GetModelInfoTextById(3), "Jet");
    EXPECT_EQ(CViewSelectModel::GetModelById(9), nullptr);
    EXPECT_TRUE(m_Log.Has("User model <jet.MDL> left out"));

    CViewSelectModel& v = Shown();
    // MyPark stays listed although its serial is taken: only a clashing file name drops a saved
    // model. Both folders are merged in name order.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Jet", "Mine", "MyPark", "ParkFlyer"}));
    EXPECT_EQ(v.GetFilteredEntry(1)->fromOutput, 1);
    EXPECT_TRUE(m_Log.Has("Model Headers Loaded in"));
}

TEST_F(ModelBrowserTest, DamagedModelFilesAreLeftOutOrShownWithoutAPicture)
{
    m_Models.Write("Good.MDL", ModelText("Good", 1));
    m_Models.Write("NoInfo.MDL", ".RADIO Radio\n{\n  .X 1\n}\n");
    const std::string full = ModelText("Cut", 2);
    // Half the text ends before the closing brace.
    m_Models.Write("Truncated.MDL", full.substr(0, full.size() / 2));
    std::string noise;
    // The bytes are the same on every run. The multiplier is odd, so each 256 steps pass through
    // all byte values, zero included.
    for (int i = 0; i < 600; ++i)
        noise += (char)((i * 7919 + 13) % 256);
    m_Models.Write("Noise.MDL", noise);
    // Only the picture is refused here: the model itself is listed, with an empty icon.
    m_Models.Write("Climb.MDL", ModelText("Climb", 4, "IDS_E_FT_SPORT", 0, "../../etc/passwd"));
    CViewSelectModel& v = Shown();
    std::vector<std::string> names = Listed();
    EXPECT_EQ(names.front(), "Climb");
    EXPECT_NE(std::find(names.begin(), names.end(), "Good"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "NoInfo"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Noise"), names.end());
    EXPECT_STREQ(v.GetFilteredEntry(0)->icon.c_str(), "");
    EXPECT_TRUE(m_Log.Has("<NoInfo.MDL> left out"));
    EXPECT_TRUE(m_Log.Has("<Noise.MDL> left out"));
    EXPECT_TRUE(m_Log.Has("thumbnail <../../etc/passwd> refused"));
    // A file cut short keeps what it held, the rest takes defaults, and the log says so.
    EXPECT_TRUE(m_Log.Has("<Truncated.MDL> ends inside a block"));
}

TEST_F(ModelBrowserTest, ShowFillsTheTilesAndTheSelectedModelsDescription)
{
    Stock(3);
    // Zed sorts after M00 to M02 and so lands on tile 3, leaving tile 4 without an entry.
    m_Output.Write("Zed.MDL", ModelText("Zed", 50));
    CViewSelectModel& v = Shown();
    EXPECT_EQ(v.GetSelection(), 0);
    EXPECT_STREQ(v.GetNameLabel(3)->GetLabelText(), "Zed");
    EXPECT_FALSE(v.GetNameLabel(3)->IsHidden());
    EXPECT_TRUE(v.GetNameLabel(4)->IsHidden());
    EXPECT_STREQ(v.GetDescriptionLabel()->GetLabelText(), "About M00");
    EXPECT_STREQ(v.GetTimeLabel(0)->GetLabelText(), "");
}
// The browser shows the mass the editor computes from the model's parts (and a saved copy
// records), not the summary a file carries from before its parts changed.
TEST_F(ModelBrowserTest, MassIsTheModelsComputedMassNotTheFilesSummary)
{
    modeltest::CAirfoilScope airfoils;
    const std::string shipped = CTempDir::ReadFile(std::string(KORVANE_DATA_DIR) + "Trainer40.MDL");
    m_Models.Write("Trainer40.MDL", shipped);
    // The editor's figure: the model built from the file, as the editor and the fly screen load it.
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.Load(m_Models.Path() + "/", "Trainer40.MDL"));
    const float built = h.Body().m_Mass;
    // Above 0.5 kg, a summary of 30 percent is at least 0.35 kg off, far beyond the 0.001
    // tolerance below, so the two figures cannot be confused.
    ASSERT_GT(built, 0.5f);
    // A summary well off the parts' mass, as a file edited by hand or tuned since its last save has.
    char stale[64];
    std::snprintf(stale, sizeof stale, "%.2f", built * 0.3f);
    // The group is written $01 because digits follow it: $1 before "0.75" would be read as group
    // 10.
    const std::string edited = std::regex_replace(shipped, std::regex("(\\.MODEL_WEIGHT[ \t]+)[^\r\n]*"),
                                                  std::string("$01") + stale);
    // If the pattern matched nothing, the file would keep its own summary and the test would prove
    // nothing.
    ASSERT_NE(edited, shipped);
    m_Models.Write("Trainer40.MDL", edited);
    // The file has changed under the same name, so the list must be dropped for its header to be
    // read again.
    ModelListInvalidate();

    Shown();
    const TModelListEntry* e = CModelList::Get().FindByName("Trainer40");
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->MassKg(), built, 0.001f);
    // Working it out leaves the flown model the program's model.
    EXPECT_EQ(g_pEngineDynamic, &h.Model());
    EXPECT_NEAR(h.Body().m_Mass, built, 0.001f);
}
}  // namespace
