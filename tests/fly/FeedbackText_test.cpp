// The message boards under a fixed clock: which slot a message takes (held slots are never
// given away), when it shows, how it pops in, blinks, fades and expires, and how the lines
// below slide up when one goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Config.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_OsdOverlay.h"
#include "graphics/GR_Font.h"
#include "platform/Plat_Time.h"

namespace
{
const TColorRGBA8 kWhite{255, 255, 255, 255};

class FeedbackText : public ::testing::Test
{
protected:
    void SetUp() override { PLAT_SetTimeSource(&m_Time); }
    void TearDown() override { PLAT_SetTimeSource(nullptr); }

    // One frame after dt seconds on a 1000 x 900 view; returns the number of lines laid out.
    int Frame(CFeedbackText& board, double dt = 0.0)
    {
        m_Time.Advance(dt);
        m_nLines = board.Step(1000, 900, m_Lines);
        return m_nLines;
    }
    const TFeedbackLine* Line(int slot) const
    {
        for (int i = 0; i < m_nLines; ++i)
            if (m_Lines[i].slot == slot)
                return &m_Lines[i];
        return nullptr;
    }

    CPlatFakeTime m_Time;
    TFeedbackLine m_Lines[CFeedbackText::SLOTS];
    int m_nLines = 0;
};

TEST_F(FeedbackText, TheSameTextKeepsItsSlotAndAgeAnotherTakesTheFirstFreeSlot)
{
    CFeedbackText board;
    EXPECT_EQ(board.AddOrUpdate(0, kWhite, "A", 2.0f), 0);
    EXPECT_EQ(board.AddOrUpdate(0, kWhite, "B", 2.0f), 1);
    m_Time.Advance(1.5);
    EXPECT_EQ(board.AddOrUpdate(0, kWhite, "A", 2.0f), 0);
    m_Time.Advance(0.6);   // 2.1 s after A was first posted: fading, no longer shown
    EXPECT_FALSE(board.IsShown(0));
    EXPECT_EQ(board.Find("B"), 1);
    EXPECT_EQ(board.Find(nullptr), -1);
}

TEST_F(FeedbackText, AFullBoardOverwritesItsLastMessageThatNobodyHolds)
{
    CFeedbackText board;
    for (int i = 0; i < 20; ++i)
        board.AddOrUpdate(0, kWhite, std::to_string(i).c_str(), 5.0f);
    EXPECT_EQ(board.AddOrUpdate(0, kWhite, "new", 5.0f), 19);

    // A message a caller holds keeps its slot and text: the next one down gives way.
    int handle = -1;
    CFeedbackText held;
    for (int i = 0; i < 19; ++i)
        held.AddOrUpdate(0, kWhite, std::to_string(i).c_str(), 5.0f);
    held.Update(handle, 0, kWhite, "countdown 5", CFeedbackText::FOREVER);
    ASSERT_EQ(handle, 19);
    EXPECT_EQ(held.AddOrUpdate(0, kWhite, "new", 5.0f), 18);
    held.Update(handle, 0, kWhite, "countdown 4", CFeedbackText::FOREVER);
    EXPECT_STREQ(held.GetText(19), "countdown 4");
    EXPECT_STREQ(held.GetText(18), "new");
}

TEST_F(FeedbackText, ABoardFullOfHeldMessagesGrowsOrRefuses)
{
    CFeedbackText lower(1, -1, CFeedbackText::LAYOUT_RIGHT, 0.4f);
    int a = -1, b = -1;
    lower.Update(a, 0, kWhite, "armed", CFeedbackText::FOREVER);
    lower.Update(b, 0, kWhite, "hold", CFeedbackText::FOREVER);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(lower.GetCount(), 2);
    EXPECT_STREQ(lower.GetText(0), "armed");

    CFeedbackText main;
    for (int i = 0; i < 20; ++i)
        main.AddOrUpdate(0, kWhite, std::to_string(i).c_str(), CFeedbackText::FOREVER);
    EXPECT_EQ(main.AddOrUpdate(0, kWhite, "one too many", 2.0f), -1);
    EXPECT_EQ(main.Find("one too many"), -1);
    // Released, its slot is free for the next message.
    int h = 19;
    main.Release(h, true);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(main.AddOrUpdate(0, kWhite, "now", 2.0f), 19);
}

TEST_F(FeedbackText, AMessagePopsInStaysFadesAndExpiresOnTime)
{
    CFeedbackText board;
    const int s = board.AddOrUpdate(0, kWhite, "saved", 2.0f);
    struct
    {
        double at;
        int alpha;      // -1: no line
        float scale;    // board scale 0.5 times the pop-in size
    } const cases[] = {
        {0.25, 127, 0.625f},   // half-way through the 0.5 s pop-in
        {0.5, 255, 0.5f},
        {2.0, 255, 0.5f},
        {2.25, 127, 0.5f},     // half-way through the fade-out
        {2.51, -1, 0.0f},      // gone
    };
    double now = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        Frame(board, c.at - now);
        now = c.at;
        const TFeedbackLine* line = Line(s);
        if (c.alpha < 0)
        {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->alpha, c.alpha, 1);
        EXPECT_NEAR(line->scale, c.scale, 1e-3);
        EXPECT_EQ(line->y, 600);   // two thirds down the view
    }
    EXPECT_EQ(board.Find("saved"), -1);
}

TEST_F(FeedbackText, ADelayedMessageTakesNoLineUntilItsDelayRunsOut)
{
    CFeedbackText board;
    const int first = board.AddOrUpdate(0.5f, kWhite, "later", 3.0f);
    const int second = board.AddOrUpdate(0, kWhite, "now", 3.0f);
    Frame(board, 0.25);
    ASSERT_NE(Line(second), nullptr);
    EXPECT_EQ(Line(first), nullptr);
    EXPECT_EQ(Line(second)->y, 600);
    Frame(board, 0.3);   // its delay ran out: it starts now, with a fresh pop-in
    EXPECT_EQ(Line(first), nullptr);
    Frame(board, 0.25);
    ASSERT_NE(Line(first), nullptr);
    EXPECT_NEAR(Line(first)->alpha, 127, 1);
    EXPECT_TRUE(board.IsShown(first));
}

TEST_F(FeedbackText, ABlinkingMessageKeepsItsLineWhileDark)
{
    CFeedbackText board;
    const int blink = board.AddOrUpdate(-2.0f, kWhite, "attention", 5.0f);
    const int below = board.AddOrUpdate(0, kWhite, "below", 5.0f);
    Frame(board);   // a blinking message starts on the next frame, at once at full size
    Frame(board, 0.1);
    ASSERT_NE(Line(blink), nullptr);
    EXPECT_EQ(Line(blink)->alpha, 255);   // at once, full size
    EXPECT_FLOAT_EQ(Line(blink)->scale, 0.5f);
    const int y = Line(below)->y;
    for (double t : {0.3, 0.7})   // the two dark phases
    {
        Frame(board, t - (t == 0.3 ? 0.1 : 0.3));
        EXPECT_EQ(Line(blink), nullptr) << t;
        ASSERT_NE(Line(below), nullptr);
        EXPECT_EQ(Line(below)->y, y);
    }
    Frame(board, 0.2);   // 0.9 s: on for good
    EXPECT_NE(Line(blink), nullptr);
}

TEST_F(FeedbackText, ReleaseRemoveAndRemoveTimed)
{
    CFeedbackText board;
    int h = board.AddOrUpdate(0, kWhite, "armed", CFeedbackText::FOREVER);
    m_Time.Advance(1.0);
    board.Release(h, false);   // visible: fades out over half a second
    EXPECT_EQ(h, -1);
    Frame(board, 0.25);
    ASSERT_NE(Line(0), nullptr);
    EXPECT_NEAR(Line(0)->alpha, 127, 1);
    Frame(board, 0.3);
    EXPECT_EQ(board.Find("armed"), -1);

    int none = -1;
    board.Release(none, true);   // nothing
    h = board.AddOrUpdate(0, kWhite, "gone at once", 3.0f);
    board.Release(h, true);
    EXPECT_EQ(board.Find("gone at once"), -1);

    board.AddOrUpdate(2.0f, kWhite, "waiting", 3.0f);
    board.Remove("waiting");   // not started yet: dropped at once
    EXPECT_EQ(board.Find("waiting"), -1);

    board.AddOrUpdate(0, kWhite, "timed", 3.0f);
    board.AddOrUpdate(0, kWhite, "forever", CFeedbackText::FOREVER);
    board.AddOrUpdate(0, kWhite, "zero", 0.0f);
    board.RemoveTimed();
    EXPECT_EQ(board.Find("timed"), -1);
    EXPECT_EQ(board.Find("forever"), -1);
    EXPECT_GE(board.Find("zero"), 0);
}

TEST_F(FeedbackText, LinesBelowSlideUpASixteenthOfTheWayPerFrame)
{
    CFeedbackText board;
    int top = board.AddOrUpdate(0, kWhite, "top", 10.0f);
    const int below = board.AddOrUpdate(0, kWhite, "below", 10.0f);
    Frame(board, 1.0);
    const int y0 = Line(top)->y, y1 = Line(below)->y;
    ASSERT_GT(y1, y0);
    board.Release(top, true);
    int y = y1, frames = 0;
    while (y != y0 && frames < 500)
    {
        Frame(board, 1.0 / 60.0);
        const int ny = Line(below)->y;
        int d = (y0 - y) / 16;
        if (d == 0)
            d = -1;
        ASSERT_EQ(ny, y + d) << "frame " << frames;
        y = ny;
        ++frames;
    }
    EXPECT_EQ(y, y0);
}

// The command echo on the right board and the OSD's top rows (speeds, altitude, the climb arrow)
// share the upper right of the view: with the OSD's rows as its limit, the echo's line starts below
// them on views of every shape (on square and upright ones the OSD reaches below a third of the
// height), and where there is room it keeps its usual place.
TEST_F(FeedbackText, TheCommandEchoStaysBelowTheOsdsTopRows)
{
    const struct
    {
        int w, h;
        bool room;   // the OSD's rows end above the echo's usual line, a third of the way down
    } views[] = {{1920, 1080, true}, {1280, 720, true}, {1280, 1024, true}, {1024, 1024, false}, {800, 1000, false}};
    for (const auto& v : views)
    {
        CFeedbackText lower(1, -1, CFeedbackText::LAYOUT_RIGHT, 0.4f);
        lower.AddOrUpdate(0, kWhite, "Next on-screen display Text", 2.0f);
        const TOsdLayout osd = OsdLayout(v.w, v.h, OSD_MODE_TEXT, 12, 20);   // the OSD font's cell
        lower.m_nTopLimit = OsdTopRowsBottom(osd);
        m_Time.Advance(0.1);
        ASSERT_EQ(lower.Step(v.w, v.h, m_Lines), 1);
        EXPECT_GT(m_Lines[0].y, osd.area.y + 4 + 3.0f * osd.lineHeight) << v.w << " x " << v.h;
        if (v.room)
        {
            EXPECT_EQ(m_Lines[0].y, v.h / 3 - 20) << v.w << " x " << v.h;
        }
    }
}

// At every window size from 800 x 600 up, with the board full, the centred board's lines do not
// reach into the instrument panel, whose top the main view gives it as its bottom limit; in the
// feedback-only mode (the sticks alone) and with every dial.
TEST_F(FeedbackText, TheBoardEndsAboveTheInstrumentPanelAtEveryWindowSize)
{
    const int sizes[][2] = {{800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1366, 768}, {1920, 1080}};
    for (const auto& size : sizes)
    {
        const int w = size[0], h = size[1];
        TInstrumentPos pos{};
        CInstrumentPanel::FillDefaultLayout(&pos, w, h);
        const int dials[][2] = {{pos.airspeedPos[0], pos.airspeedPos[1]}, {pos.altPos[0], pos.altPos[1]},
                                {pos.horPos[0], pos.horPos[1]},           {pos.climbPos[0], pos.climbPos[1]},
                                {pos.compPos[0], pos.compPos[1]},         {pos.engPos[0], pos.engPos[1]},
                                {pos.fuelPos[0], pos.fuelPos[1]},         {pos.radioPosEtal[0], pos.radioPosEtal[1]}};
        int fullTop = pos.radioPosEtal[1];
        for (const auto& d : dials)
            fullTop = std::min(fullTop, d[1]);
        for (int panelTop : {pos.radioPosOnly[1], fullTop})
        {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", panel top " << panelTop);
            CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
            for (const char* text : {"Engine is stopped", "Push the throttle to start the engine", "Damage: 40%",
                                     "Wheel damaged", "Crashed! Press Space to reset the model"})
                board.AddOrUpdate(0, kWhite, text, 10.0f);
            board.m_nBottomLimit = panelTop - 4;
            m_Time.Advance(0.1);
            const int n = board.Step(w, h, m_Lines);
            ASSERT_EQ(n, 5);
            int tw = 0, th = 0;
            GR_MeasureText(-1, "Wheel damaged", &tw, &th);
            ASSERT_GT(th, 0);
            const int lineH = int(0.5f * th) + int(0.125f * th);
            for (int i = 1; i < n; ++i)
                EXPECT_GE(m_Lines[i].y, m_Lines[i - 1].y + int(0.5f * th)) << "lines " << i - 1 << " and " << i;
            EXPECT_LE(m_Lines[n - 1].y + lineH, panelTop) << "the last line reaches into the panel";
            EXPECT_GE(m_Lines[0].y, 0);
        }
    }
}

// Squeezed between the lamps and the camera page, the centred lines are broken at blanks to
// keep as far from the middle on both sides; crowded above the panel, they are drawn smaller,
// down to 0.6 of their size, below which the lines that do not fit wait; lines pushed down by
// a new line never lie over each other.
TEST_F(FeedbackText, LongLinesBreakBetweenTheLampsAndTheCameraPageAndShrinkWhenCrowded)
{
    const char* const keys = "Throttle Q/A, elevator Up/Down, ailerons Left/Right, rudder Z/X";
    int keysW = 0, lineH = 0;
    GR_MeasureText(-1, keys, &keysW, &lineH);
    const int K = keysW / 2;   // the key line's width at the board's scale
    ASSERT_GT(K, 100);
    const int wide = 2 * K + 400;
    const struct
    {
        int w, left, right, top, bottom;
        bool broken;   // the key line is broken
        float scale;   // the scale the lines are drawn at
    } cases[] = {
        {wide, 0, 0, 0, 0, false, 0.5f},                          // room enough
        {K, 0, 0, 0, 0, true, 0.5f},                              // it would run off both edges
        {wide, 0, wide / 2 + K / 3, 0, 0, true, 0.5f},            // the camera page on the right
        {wide, wide / 2 - K / 3, 0, 0, 0, true, 0.5f},            // the lamps on the left
        {wide, 0, 0, 40, 40 + 2 * lineH, false, 0.4f},            // crowded: smaller
        {K + 40, 0, 0, 40, 40 + lineH, false, 0.3f},              // as small as it may get
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << " wide, edges " << c.left << ", " << c.right << ", limits "
                                        << c.top << ".." << c.bottom);
        CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
        for (const char* text : {"Engine is stopped", "The keys fly the model", keys, "Start or arm 5, reset Space",
                                 "Press 5, or raise the throttle with Q, to start the engine"})
            board.AddOrUpdate(0, kWhite, text, 10.0f);
        board.m_nLeftEdge = c.left;
        board.m_nRightEdge = c.right;
        board.m_nTopLimit = c.top;
        board.m_nBottomLimit = c.bottom;
        m_Time.Advance(1.0);   // popped in
        const int n = board.Step(c.w, 1000, m_Lines);
        // As small as it may get, the lines that do not fit wait for room.
        ASSERT_EQ(n == 5, c.scale > 0.3f) << n;
        const int half = std::min(c.w / 2 - (c.left ? c.left : 20), (c.right ? c.right : c.w - 20) - c.w / 2);
        int previousBottom = -1;
        for (int i = 0; i < n; ++i)
        {
            // Crowded, the scale is the part of the room the lines take, rounded to whole pixels.
            EXPECT_NEAR(m_Lines[i].scale, c.scale, c.scale == 0.4f ? 0.06f : 0.001f) << m_Lines[i].text;
            int tw = 0, th = 0;
            GR_MeasureText(-1, m_Lines[i].text, &tw, &th);
            EXPECT_LE(tw * m_Lines[i].scale, std::max(2 * half, 100)) << m_Lines[i].text;
            EXPECT_GE(m_Lines[i].y, previousBottom) << m_Lines[i].text;
            previousBottom = m_Lines[i].y + int(m_Lines[i].scale * th);
            if (c.bottom > 0)
            {
                EXPECT_LE(previousBottom, c.bottom) << m_Lines[i].text;
            }
        }
        if (n == 5)
        {
            EXPECT_EQ(std::string(m_Lines[2].text).find('\n') != std::string::npos, c.broken) << m_Lines[2].text;
        }
    }
    // Popping in, the lines grow from half as large again only as far as the board is wide.
    {
        CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
        board.AddOrUpdate(0, kWhite, keys, 10.0f);
        board.AddOrUpdate(0, kWhite, "Engine", 10.0f);
        const int w = K + 40;   // the board K wide: the key line fits it at its final size
        board.Step(w, 1000, m_Lines);   // the messages start
        for (int k = 0; k < 4; ++k)
        {
            m_Time.Advance(0.1);   // 0.1 to 0.4 s into the half-second pop-in
            const int n = board.Step(w, 1000, m_Lines);
            ASSERT_EQ(n, 2);
            for (int i = 0; i < n; ++i)
            {
                int tw = 0, th = 0;
                GR_MeasureText(-1, m_Lines[i].text, &tw, &th);
                EXPECT_LE(tw * m_Lines[i].scale, K + 1) << m_Lines[i].text << " after " << (k + 1) * 0.1 << " s";
            }
        }
        EXPECT_GT(m_Lines[1].scale, 0.5f) << "a short line still pops in";
    }
    // A line posted above the others pushes them down at once instead of sliding over them.
    CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
    board.AddOrUpdate(0, kWhite, "first", 10.0f);
    board.AddOrUpdate(0, kWhite, "second", 10.0f);
    Frame(board, 1.0);
    board.Remove("first");
    Frame(board, 1.0);   // "first" gone; "second" slides up, a pixel a frame at the end
    board.AddOrUpdate(0, kWhite, "third", 10.0f);   // takes slot 0, above "second"
    Frame(board, 0.6);
    ASSERT_EQ(m_nLines, 2);
    int tw = 0, th = 0;
    GR_MeasureText(-1, "third", &tw, &th);
    EXPECT_GE(Line(1)->y, Line(0)->y + int(0.5f * th));
}

// Above the instrument panel, a new line that needs room shows on its first frame: the lines
// above it move up at once to make room rather than sliding up while it waits unseen.
TEST_F(FeedbackText, ANewLineShowsAtOnceAndPushesTheLinesAboveItUpOutOfItsWay)
{
    int tw = 0, th = 0;
    GR_MeasureText(-1, "gear", &tw, &th);
    const int step = int(0.5f * th) + int(0.125f * th);
    CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
    board.m_nTopLimit = 40;
    board.m_nBottomLimit = 600 + 2 * step + step / 2;   // two lines fit where the board starts
    board.AddOrUpdate(0, kWhite, "throw", 20.0f);
    board.AddOrUpdate(0, kWhite, "gear", 20.0f);
    Frame(board, 1.0);
    ASSERT_EQ(m_nLines, 2);
    EXPECT_EQ(m_Lines[0].y, 600);
    const int brakes = board.AddOrUpdate(0, kWhite, "brakes", 20.0f);
    Frame(board, 1.0 / 30.0);
    ASSERT_EQ(m_nLines, 3) << "the new line waits while the others slide";
    ASSERT_NE(Line(brakes), nullptr);
    EXPECT_GT(Line(brakes)->alpha, 0);
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(m_Lines[i].y, m_Lines[i - 1].y + step) << "lines " << i - 1 << " and " << i;
    EXPECT_LE(m_Lines[2].y + (step * 4) / 5, board.m_nBottomLimit);
    // When the first line goes, the others slide back down into their old places, never over
    // each other nor over the limit.
    board.Remove("throw");
    for (int frame = 0; frame < 120; ++frame)
    {
        Frame(board, 1.0 / 30.0);
        for (int i = 1; i < m_nLines; ++i)
            ASSERT_GE(m_Lines[i].y, m_Lines[i - 1].y + step) << "frame " << frame;
        ASSERT_LE(m_Lines[m_nLines - 1].y + (step * 4) / 5, board.m_nBottomLimit) << "frame " << frame;
    }
    ASSERT_EQ(m_nLines, 2);
    EXPECT_EQ(m_Lines[0].y, 600);
}

// Crowded beyond its smallest size, the board shows its newest line: the line shown longest
// waits, unseen, and comes back when the new one goes. (A plug-in's answer to a menu click
// never showed while the start's prompts filled the room between its help and the model.)
TEST_F(FeedbackText, ACrowdedBoardShowsItsNewestLineAndTheOldestWaits)
{
    int tw = 0, th = 0;
    GR_MeasureText(-1, "gear", &tw, &th);
    const int step = int(0.3f * th) + int(0.075f * th);   // at the smallest scale
    CFeedbackText board(20, -1, CFeedbackText::LAYOUT_CENTRED, 0.5f);
    board.m_nTopLimit = 100;
    board.m_nBottomLimit = 100 + 2 * step + (step * 4) / 5;   // three lines at the smallest scale
    for (const char* text : {"keys", "engine", "start"})
    {
        board.AddOrUpdate(0, kWhite, text, CFeedbackText::FOREVER);
        Frame(board, 1.0);
    }
    const int answer = board.AddOrUpdate(0, kWhite, "Item 2 clicked", 5.0f);
    ASSERT_EQ(answer, 3);
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(board, 1.0 / 30.0);
        ASSERT_EQ(m_nLines, 3) << "frame " << frame;
        ASSERT_NE(Line(answer), nullptr) << "frame " << frame;
        EXPECT_EQ(Line(0), nullptr) << "the line shown longest gives way";
        EXPECT_LE(m_Lines[2].y + (step * 4) / 5, board.m_nBottomLimit) << "frame " << frame;
    }
    Frame(board, 6.0);   // the answer has gone
    ASSERT_EQ(m_nLines, 3);
    EXPECT_NE(Line(0), nullptr);
    EXPECT_EQ(Line(answer), nullptr);
}

TEST_F(FeedbackText, AHiddenBoardStillExpiresItsMessages)
{
    CFeedbackText board;
    board.AddOrUpdate(0, kWhite, "quiet", 1.0f);
    board.m_bHidden = true;
    Frame(board, 1.6);
    EXPECT_EQ(board.Find("quiet"), -1);
}
}  // namespace
