// Cursor requests by priority, the developer test page's lock, and the swap interval asked of
// the driver once.
#include "core/Str.h"
#include "graphics/GR_Cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks which cursor is shown for a set of requests, then how often a swap interval is really
// asked of the driver. The cursor code reports each change to RecordCursor, which appends it here,
// so a test can compare the whole sequence as well as the request mask and the displayed cursor.
// The swap interval tests put a fake driver made of static functions in place of the real one and
// count its Set calls. Both parts act on state that outlives a test, so each fixture prepares it
// in SetUp and detaches its hook in TearDown.
std::vector<int> g_shown;
void RecordCursor(int id, void*) { g_shown.push_back(id); }

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCursorSink(RecordCursor);
        CursorDebugPage(0, 0, 0);   // no test page left locked by another test
        ResetCursorRequests();
        // Cleared last, because the reset above can itself report the arrow.
        g_shown.clear();
    }
    void TearDown() override { SetCursorSink(nullptr); }
    // The middle of the test page's tile of a cursor.
    static void TileCentre(int id, int& x, int& y)
    {
        // Tiles start 81 pixels apart from x = 250, and 35 leads to the middle of one: id 1 gives
        // 250 + 81 + 35 = 366. The height 375 lies midway between the rows 300 and 449 that still
        // hit a tile.
        x = 250 + 81 * id + 35;
        y = 375;
    }
};

TEST_F(CursorTest, InvisibleRequestHidesAndClearingItBringsTheShapeBack)
{
    SetCursorShape(CURSOR_HAND, true);
    SetCursorShape(CURSOR_INVISIBLE, true);
    EXPECT_TRUE(IsCursorHidden());
    SetCursorShape(CURSOR_INVISIBLE, false);
    EXPECT_FALSE(IsCursorHidden());
    // Three reports for three changes: the invisible cursor outranks the hand, whose request stays
    // pending and shows again once the other is cleared.
    EXPECT_EQ((std::vector<int>{CURSOR_HAND, CURSOR_INVISIBLE, CURSOR_HAND}), g_shown);
    SetCursorShape(CURSOR_HAND, false);
    EXPECT_EQ(CURSOR_DEFAULT, GetDisplayedCursor());
}

TEST_F(CursorTest, LowestRequestedIdWinsWhateverTheOrder)
{
    SetCursorShape(CURSOR_IBEAM, true);
    SetCursorShape(CURSOR_WAIT, true);
    SetCursorShape(CURSOR_SIZE_WE, true);   // higher id: the wait cursor stays
    EXPECT_EQ(CURSOR_WAIT, GetDisplayedCursor());
    // The third request reports nothing, since the winner did not change.
    EXPECT_EQ((std::vector<int>{CURSOR_IBEAM, CURSOR_WAIT}), g_shown);
}

TEST_F(CursorTest, ClearingAnUnsetRequestTouchesNothing)
{
    SetCursorShape(CURSOR_EXPAND, false);
    SetCursorShape(CURSOR_DEFAULT, true);   // already requested
    EXPECT_TRUE(g_shown.empty());
    // The mask has one bit per cursor id. The arrow's bit is set from the reset on, so there is
    // always a cursor to fall back to.
    EXPECT_EQ(1u << CURSOR_DEFAULT, GetCursorRequestMask());
}

TEST_F(CursorTest, TestPageForcesTheTileUnderTheMouseAndLocksOthersOut)
{
    SetCursorShape(CURSOR_IBEAM, true);
    int x, y;
    TileCentre(CURSOR_HAND, x, y);
    CursorDebugPage(2, x, y);
    EXPECT_EQ(CURSOR_HAND, GetDisplayedCursor());
    // Taken after the page has forced its cursor, so equality below proves that the wait request
    // was dropped, not merely outranked.
    const unsigned locked = GetCursorRequestMask();
    SetCursorShape(CURSOR_WAIT, true);   // ignored while the page forces a cursor
    EXPECT_EQ(locked, GetCursorRequestMask());

    // Leaving the page releases the forced cursor: the program's own request shows again.
    CursorDebugPage(0, 0, 0);
    EXPECT_EQ(CURSOR_IBEAM, GetDisplayedCursor());
    EXPECT_TRUE(GetCursorRequestMask() & (1u << CURSOR_DEFAULT));
    EXPECT_FALSE(GetCursorRequestMask() & (1u << CURSOR_HAND));
}

TEST_F(CursorTest, TestPageTilesEdges)
{
    // Tile 0 starts at 250 and tile 1 at 331; rows 300 to 449 count and 450 does not. Index 19 is
    // the last, so x = 250 + 81 * 20 = 1870 gives -1.
    EXPECT_EQ(0, CursorTestTileAt(250, 300));
    EXPECT_EQ(-1, CursorTestTileAt(250 + 71, 300));   // the gap between tiles
    EXPECT_EQ(1, CursorTestTileAt(331, 449));
    EXPECT_EQ(-1, CursorTestTileAt(331, 450));
    EXPECT_EQ(19, CursorTestTileAt(250 + 81 * 19, 300));
    EXPECT_EQ(-1, CursorTestTileAt(250 + 81 * 20, 300));
}

TEST_F(CursorTest, ResetShowsTheArrowEvenWhileLocked)
{
    int x, y;
    TileCentre(CURSOR_WAIT, x, y);
    CursorDebugPage(2, x, y);
    g_shown.clear();
    // The lock holds off SetCursorShape but not this call, which drops the forced cursor too.
    ResetCursorRequests();
    EXPECT_EQ((std::vector<int>{CURSOR_DEFAULT}), g_shown);
    EXPECT_EQ(1u << CURSOR_DEFAULT, GetCursorRequestMask());
}

TEST_F(CursorTest, DebugTextMarksShownAndRequestedCursors)
{
    SetCursorShape(CURSOR_HAND, true);
    CStr text;
    CursorDebugText(text);
    std::string s = text.c_str();
    EXPECT_EQ(0u, s.find("CURSOR\n"));
    // Two columns of four characters precede a name: ">>> " for the cursor shown, "+++ " for a
    // requested one. The hand has both, the arrow only the second, and the wait cursor eight
    // spaces.
    EXPECT_NE(std::string::npos, s.find(">>> +++ CURSOR_HAND"));
    EXPECT_NE(std::string::npos, s.find("    +++ CURSOR_DEFAULT"));
    EXPECT_NE(std::string::npos, s.find("        CURSOR_WAIT"));
    EXPECT_EQ("\n\n", s.substr(s.size() - 2));
}

// ---- swap interval ----
struct TFakeDriver
{
    static bool supported;
    static int sets;
    static int accepted;   // what the driver reports back after a set; -1: what was asked
    static int last;
    static bool IsSupported() { return supported; }
    // With accepted = 0, a Set(2) leaves last at 0, and Get then reports an interval other than
    // the one asked for.
    static void Set(int i)
    {
        sets++;
        last = accepted < 0 ? i : accepted;
    }
    static int Get() { return last; }
};
bool TFakeDriver::supported = true;
int TFakeDriver::sets = 0;
int TFakeDriver::accepted = -1;
int TFakeDriver::last = 0;
const TSwapIntervalDriver kFake = {TFakeDriver::IsSupported, TFakeDriver::Set, TFakeDriver::Get};

class SwapIntervalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TFakeDriver::supported = true;
        TFakeDriver::sets = 0;
        TFakeDriver::accepted = -1;
        GR_SetSwapIntervalDriver(&kFake);
    }
    void TearDown() override { GR_SetSwapIntervalDriver(nullptr); }
};

TEST_F(SwapIntervalTest, SetOnceAndNotAgainWhileUnchanged)
{
    // -1 means that no interval has been asked for yet; 0 is a real interval, as the end of this
    // test shows.
    EXPECT_EQ(-1, GR_GetSwapInterval());
    GR_SetSwapInterval(1);
    GR_SetSwapInterval(1);
    GR_SetSwapInterval(-1);   // leaves it as it is
    EXPECT_EQ(1, TFakeDriver::sets);
    EXPECT_EQ(1, GR_GetSwapInterval());
    EXPECT_TRUE(GR_IsSwapIntervalApplied());
    GR_SetSwapInterval(0);
    EXPECT_EQ(2, TFakeDriver::sets);
    EXPECT_EQ(0, GR_GetSwapInterval());
}

TEST_F(SwapIntervalTest, RefusedIntervalIsReportedAndNotAskedAgain)
{
    TFakeDriver::accepted = 0;
    GR_SetSwapInterval(2);
    EXPECT_FALSE(GR_IsSwapIntervalApplied());
    // The getter gives the interval asked for, not the driver's 0. Remembering the 2 is what keeps
    // the repeated call from reaching the driver again.
    EXPECT_EQ(2, GR_GetSwapInterval());
    GR_SetSwapInterval(2);
    EXPECT_EQ(1, TFakeDriver::sets);
}

TEST_F(SwapIntervalTest, WithoutDriverSupportNothingIsRequested)
{
    TFakeDriver::supported = false;
    GR_SetSwapInterval(1);
    EXPECT_FALSE(GR_IsSwapIntervalSupported());
    // Without support the request is not even remembered.
    EXPECT_EQ(-1, GR_GetSwapInterval());
    EXPECT_EQ(0, TFakeDriver::sets);
}
}  // namespace
