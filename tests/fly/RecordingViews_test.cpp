// The recording views: the list's rows and its selection by row, the two-click delete, the
// replay transport's speed buttons, the progress view's blink, and the idle replay of recorded
// flights with a damaged recording in the list.
#include "FlyFixture.h"

#include <algorithm>
#include <fstream>

#include "core/FrameClock.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "input/J2_UserCommands.h"
#include "ui/U_ListBox.h"
#include "views/V_EmptyViews.h"

namespace
{
using flytest::CFlyFixture;
using flytest::PressButton;

TEST(RecListRows, TheDateColumnComesFromTheRecordingsFileName)
{
    struct Case
    {
        const char* file;
        uint8_t user;
        const char* date;
    } const cases[] = {
        {"REC-240105093015.bin", 1, "2024/01/05 09:30"},
        {"REC-260102030405.bin", 0, "2026/01/02 03:04"},   // shipped: its own date too
        {"REC-short.bin", 1, "                "},
        {"REC-2401O5093015.bin", 1, "                "},   // a letter among the digits
    };
    for (const Case& c : cases)
    {
        CPropertySet_Rec rec;
        rec.m_FileName = c.file;
        rec.m_UserRec = c.user;
        char date[17];
        RecListDateText(rec, date);
        EXPECT_STREQ(date, c.date) << c.file << " " << int(c.user);
    }
    CPropertySet_Rec rec;
    rec.m_FileName = "REC-240105093015.bin";
    rec.m_UserRec = 1;
    rec.m_Duration = 125.0f;
    rec.m_Scenario = "Island";
    rec.m_Model = "Trainer40";
    rec.m_Name = "Circuit";
    CStr row;
    RecListRowText(rec, &row);
    EXPECT_STREQ(row.Get(), "2024/01/05 09:30\t02m:05s\tIsland\tTrainer40\tCircuit");
}

class RecordingViewsTest : public CFlyFixture
{
protected:
    // A recording of the trainer: 1.5 s recorded from the keys.
    std::string Record(CProcFly& fly, const char* name)
    {
        EXPECT_EQ(Command(UC_RECORDING_START), UC_RECORDING_START);
        Frames(90);
        EXPECT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
        const std::string file = fly.GetRecorder()->GetLastFileName();
        RecInfo::StoreName(name, file.c_str(), g_pEngineDynamic->GetModelName(), "Island", 1.5f);
        Frames(2);
        fly.GetViewConfig().GetView(FV_REC_END)->RequestClose();
        Frames(3);
        return file;
    }
    CViewRecList& List(CProcFly& fly) { return *static_cast<CViewRecList*>(fly.GetViewConfig().GetView(FV_REC_LIST)); }
};

TEST_F(RecordingViewsTest, IdenticalRowsPlayAndDeleteTheirOwnFiles)
{
    CProcFly& fly = Enter();
    const std::string first = Record(fly, "Same");
    // A second file with the same header: both rows read the same but for the date column,
    // so it gets the first one's name with another second.
    std::string second = first;
    second[second.size() - 5] = second[second.size() - 5] == '9' ? '8' : char(second[second.size() - 5] + 1);
    flytest::fs::copy_file(m_Dir / first, m_Dir / second);

    ASSERT_EQ(Command(UC_RECORDING_PLAY), UC_RECORDING_PLAY);
    Frames(2);
    CViewRecList& list = List(fly);
    ASSERT_TRUE(list.IsVisible());
    list.SelectRecording("REC-no-such-file.bin");
    EXPECT_EQ(list.GetSelectedRecording(), -1) << "an unknown name selects nothing";
    Frames(1);
    EXPECT_FALSE(list.GetOkButton()->IsEnabled());

    list.SelectRecording(second.c_str());
    const int selected = list.GetSelectedRecording();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(g_pRecordingList->m_ppEntries[selected]->m_FileName.Get(), second);
    Frames(1);
    EXPECT_TRUE(list.GetOkButton()->IsEnabled());
    EXPECT_TRUE(list.GetDeleteButton()->IsEnabled());

    // The delete button asks twice (its second stage comes with its drawing, which these
    // window-less frames do not do: the second click is given as the button's own).
    PressButton(*list.GetDeleteButton());
    Frames(30);
    EXPECT_TRUE(flytest::fs::exists(m_Dir / second)) << "one click deletes nothing";
    list.GetDeleteButton()->SetTwoStage(false);
    PressButton(*list.GetDeleteButton());
    Frames(1);
    EXPECT_FALSE(flytest::fs::exists(m_Dir / second));
    EXPECT_TRUE(flytest::fs::exists(m_Dir / first)) << "the identical row's file stays";
}

TEST_F(RecordingViewsTest, TheTransportLimitsTheSpeedAndItsHidingReturnsToNormalSpeed)
{
    CProcFly& fly = Enter();
    Record(fly, "Speed");
    ASSERT_TRUE(fly.PlayRecording(0));
    Frames(2);
    CViewPlayProgress& play = *static_cast<CViewPlayProgress*>(fly.GetViewConfig().GetView(FV_PLAY_PROGRESS));
    ASSERT_TRUE(play.IsVisible());
    struct Case
    {
        float scale;
        bool faster, slower;
    } const cases[] = {{8.0f, false, true}, {0.25f, true, false}, {1.0f, true, true}};
    for (const Case& c : cases)
    {
        g_TimeScale = c.scale;
        Frames(1);
        EXPECT_EQ(play.GetFasterButton()->IsEnabled(), c.faster) << c.scale;
        EXPECT_EQ(play.GetSlowerButton()->IsEnabled(), c.slower) << c.scale;
    }
    // Faster queues the time-scale command as its key does.
    PressButton(*play.GetFasterButton());
    Frames(2);
    EXPECT_FLOAT_EQ(g_TimeScale, 2.0f);
    // Pause switches the button to play.
    PressButton(*play.GetPauseButton());
    Frames(2);
    EXPECT_EQ(fly.GetRecorderMode(), 4);
    EXPECT_TRUE(play.IsShownPaused());
    // Stop: the transport goes, the speed is normal again and the list comes back.
    PressButton(*play.GetStopButton());
    Frames(3);
    EXPECT_FALSE(play.IsVisible());
    EXPECT_FLOAT_EQ(g_TimeScale, 1.0f);
    EXPECT_EQ(fly.GetRecorderMode(), 0);
    EXPECT_TRUE(List(fly).IsVisible());
}

TEST_F(RecordingViewsTest, TheCircleBlinksOnceASecondUntilTheTimeStopsAt100Minutes)
{
    Enter();
    CViewRecProgress& v = *static_cast<CViewRecProgress*>(m_pFly->GetViewConfig().GetView(FV_REC_PROGRESS));
    struct Step
    {
        float t;
        bool toggles;
    } const steps[] = {{5.0f, true}, {5.5f, false}, {6.0f, true}, {5999.0f, true}, {6000.0f, true}, {6001.0f, false},
                       {7000.0f, false}};
    for (const Step& s : steps)
    {
        const bool before = v.IsBlinkOn();
        v.UpdateBlink(s.t);
        EXPECT_EQ(v.IsBlinkOn() != before, s.toggles) << s.t;
    }
}

TEST_F(RecordingViewsTest, TheIdleReplaySkipsADamagedRecordingAndWaitsForInputWhenNonePlays)
{
    CProcFly& fly = Enter();
    m_Config.m_bAutoplayWhenInactiveEnable = true;
    m_Config.m_AutoplayWhenInactiveSeconds = 5.0f;
    // Only a damaged recording of the user's; the shipped folder is an empty one here.
    const std::string shipped = (m_Dir / "shipped").string();
    flytest::fs::create_directories(shipped);
    g_DirTable[DIR_CONFIG] = shipped.c_str();
    std::ofstream(m_Dir / "REC-240105093015.bin") << "not a recording";
    g_pRecordingList->Refresh();
    ASSERT_EQ(g_pRecordingList->m_Count, 1);

    fly.UpdateIdleDemo(4.0f, true, 100.0);
    EXPECT_EQ(fly.GetRecorderMode(), 0);
    fly.UpdateIdleDemo(2.0f, true, 100.0);   // 6 s without input: it tries, and nothing plays
    EXPECT_FALSE(fly.IsDemoReplay());
    EXPECT_EQ(fly.GetRecorderMode(), 0);
    const int loads = fly.GetDemoAttempts();
    EXPECT_EQ(loads, 1);
    for (int i = 0; i < 30; ++i)
        fly.UpdateIdleDemo(1.0f, true, 101.0 + i);
    EXPECT_EQ(fly.GetDemoAttempts(), loads) << "no new attempt every frame";

    // Input lifts the wait; 6 s later a good recording of the user's plays, the damaged one
    // skipped.
    g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
    const std::string good = Record(fly, "Good");
    g_DirTable[DIR_CONFIG] = shipped.c_str();
    g_pRecordingList->Refresh();
    ASSERT_EQ(g_pRecordingList->m_Count, 2);
    fly.UpdateIdleDemo(1.0f, true, 0.5);
    for (int i = 0; i < 8 && !fly.IsDemoReplay(); ++i)
        fly.UpdateIdleDemo(1.0f, true, 1.0 + i);
    EXPECT_TRUE(fly.IsDemoReplay());
    EXPECT_EQ(fly.GetRecorderMode(), 3);
    EXPECT_EQ(g_pRecordingList->m_ppEntries[fly.GetDemoIndex()]->m_FileName.Get(), good);
    g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
}

// A fresh install lists the shipped circuit of the trainer over the Island; an idle program plays
// it on the shipped trainer from its take-off run to its roll-out, and then again. A trainer whose
// parts no longer fit the recording would end the replay at once.
TEST_F(RecordingViewsTest, AnIdleProgramReplaysTheShippedCircuitOnTheShippedTrainer)
{
    CProcFly& fly = Enter();
    m_Config.m_bAutoplayWhenInactiveEnable = true;
    m_Config.m_AutoplayWhenInactiveSeconds = 5.0f;
    g_pRecordingList->Refresh();
    ASSERT_EQ(g_pRecordingList->m_Count, 1);
    const CPropertySet_Rec& demo = *g_pRecordingList->m_ppEntries[0];
    EXPECT_EQ(demo.m_UserRec, 0);
    EXPECT_STREQ(demo.m_Name.Get(), "Circuit");
    EXPECT_STREQ(demo.m_Model.Get(), "Trainer40");
    EXPECT_STREQ(demo.m_Scenario.Get(), "Island");
    ASSERT_GT(demo.m_Duration, 60.0f);

    fly.UpdateIdleDemo(4.0f, true, 100.0);
    EXPECT_FALSE(fly.IsDemoReplay());
    fly.UpdateIdleDemo(2.0f, true, 100.0);
    ASSERT_TRUE(fly.IsDemoReplay());
    ASSERT_EQ(fly.GetRecorderMode(), 3);

    // Frame by frame to its end: off the runway, round the circuit west of it, back onto it.
    float west = 0.0f, high = 0.0f, last = 0.0f;
    bool looped = false;
    for (int i = 0; i < int(demo.m_Duration + 5.0f) * 60 && !looped; ++i)
    {
        Frame();
        ASSERT_EQ(fly.GetRecorderMode(), 3) << "the replay stopped at " << last << " s";
        const float t = fly.GetRecorder()->GetReplayTime();
        looped = t < last - 10.0f;
        if (!looped)
        {
            last = t;
            west = std::min(west, Body().m_Position.x);
            high = std::max(high, g_pEngineDynamic->m_fHeightAboveTerrain);
        }
    }
    EXPECT_TRUE(looped) << "a demo that ends starts the next one, here itself";
    EXPECT_GT(last, demo.m_Duration - 1.0f);
    EXPECT_LT(west, -150.0f);
    EXPECT_GT(high, 40.0f);
    EXPECT_TRUE(g_pScenario->IsOnRunway(Body().m_Position)) << "it starts again from the runway";
    EXPECT_EQ(g_pEngineDynamic->m_fDamageTotal, 0.0f);
}
}   // namespace
