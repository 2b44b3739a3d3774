// The fly screen with its recorder, time machine and pilot assists: a flight recorded and
// replayed through the commands, a crash undone by the time machine's reset.
#include "FlyFixture.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

#include "fly/FLY_RecordReplay.h"
#include "fly/FLY_TimeMachine.h"
#include "fly/FLY_RecordFile.h"
#include "ui/U_EditField.h"
#include "views/V_EmptyViews.h"

namespace
{
using flytest::CFlyFixture;

class FlyRecorder : public CFlyFixture
{
};

// The trainer lifted 100 m and let go glides and sinks: moving flight for the recorder and the
// time machine without an engine run-up.
void Launch(CFlyFixture& f, CProcFly& fly)
{
    (void)fly;
    g_pEngineDynamic->GetRigidBody()->m_Position.z += 100.0f;
    g_pEngineDynamic->SetPosition(g_pEngineDynamic->GetRigidBody()->m_Position);
    g_pEngineDynamic->GetRigidBody()->m_Velocity.Set(0.0f, 15.0f, 0.0f);
    (void)f;
}

TEST_F(FlyRecorder, AFlightRecordedThroughTheCommandsReplaysAndEnds)
{
    CProcFly& fly = Enter();
    Launch(*this, fly);
    ASSERT_EQ(Command(UC_RECORDING_START), UC_RECORDING_START);
    std::vector<TVec3> flown;
    for (int i = 0; i < 180; ++i)
    {
        Frame();
        flown.push_back(Body().m_Position);
    }
    ASSERT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
    const std::string file = fly.GetRecorder()->GetLastFileName();
    ASSERT_TRUE(flytest::fs::exists(m_Dir / file));
    // The end view asks for a name; OK lists the recordings with the new one selected.
    EXPECT_EQ(fly.GetRecorderMode(), 2);
    CViewRecEnd& end = *static_cast<CViewRecEnd*>(fly.GetViewConfig().GetView(FV_REC_END));
    Frames(2);
    ASSERT_TRUE(end.IsVisible());
    end.GetNameEdit()->SetEditText("Circuit");
    flytest::PressButton(*end.GetOkButton());
    Frames(3);
    EXPECT_FALSE(end.IsVisible());
    EXPECT_EQ(fly.GetRecorderMode(), 0);
    CViewRecList& list = *static_cast<CViewRecList*>(fly.GetViewConfig().GetView(FV_REC_LIST));
    ASSERT_TRUE(list.IsVisible());
    const int selected = list.GetSelectedRecording();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(g_pRecordingList->m_ppEntries[selected]->m_FileName.Get(), file);
    EXPECT_EQ(g_pRecordingList->m_ppEntries[selected]->m_Name.Get(), std::string("Circuit"));

    // The pilot flies elsewhere; Enter in the list, which took the focus from the closing end
    // view, puts the trainer back on the recorded path.
    Body().m_Position.Set(300.0f, 300.0f, 80.0f);
    g_pEngineDynamic->SetPosition(Body().m_Position);
    TKeyEvent enter;
    enter.Init(DIK_RETURN, KEYF_PRESS, 0.0f);
    fly.DeliverKeyEvent(enter);
    Frames(1);
    EXPECT_EQ(fly.GetRecorderMode(), 3);
    EXPECT_STREQ(fly.GetReplayName(), "Circuit");
    Frames(59);
    EXPECT_TRUE(fly.GetViewConfig().GetView(FV_PLAY_PROGRESS)->IsVisible());
    // One second into the replay the trainer is where it was one second into the flight.
    EXPECT_LT(Vec3Length(Body().m_Position - flown[59]), 1.0f);
    Frames(200);
    EXPECT_EQ(fly.GetRecorderMode(), 0);   // the replay ended by itself
    EXPECT_FALSE(fly.GetViewConfig().GetView(FV_PLAY_PROGRESS)->IsVisible());
}

// The disk as a file-size limit of this process: files cannot grow past `bytes` (the limit's
// signal ignored, so a write past it fails as on a full disk). Lifted when it goes.
class CFullDisk
{
public:
    explicit CFullDisk(rlim_t bytes)
    {
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Old);
        const rlimit limit{bytes, m_Old.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~CFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
};

// The size of the recording's file while it is written (its temporary name).
int64_t RecordingBytes(const flytest::fs::path& dir)
{
    for (const auto& e : flytest::fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".REC-", 0) == 0)
            return (int64_t)e.file_size();
    return -1;
}

// The disk fills a second into a recording: the board and the progress view say so at once, the
// time stands still, and at the stop the end window says what happened and keeps the second
// written before, which replays.
TEST_F(FlyRecorder, ARecordingOnAFullDiskKeepsWhatWasWrittenAndSaysSo)
{
    CProcFly& fly = Enter();
    Launch(*this, fly);
    ASSERT_EQ(Command(UC_RECORDING_START), UC_RECORDING_START);
    Frames(90);
    CRecordReplay& rec = *fly.GetRecorder();
    const float before = rec.GetTime();
    ASSERT_GT(before, 1.0f);
    const int64_t written = RecordingBytes(m_Dir);
    ASSERT_GT(written, 0);
    {
        // Room for part of a frame more.
        CFullDisk full((rlim_t)written + 100);
        Frames(60);
    }
    EXPECT_EQ(rec.GetWriteError(), "File too large");
    EXPECT_FALSE(rec.IsRecording());
    EXPECT_EQ(fly.GetRecorderMode(), 1);
    EXPECT_TRUE(fly.GetViewConfig().GetView(FV_REC_PROGRESS)->IsVisible());
    const float kept = rec.GetTime();
    EXPECT_GE(kept, before);
    EXPECT_LT(kept, before + 0.5f);
    Frames(30);   // room again: nothing more is written to the stopped recording
    EXPECT_EQ(rec.GetTime(), kept);

    ASSERT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
    const std::string file = rec.GetLastFileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(fly.GetRecorderMode(), 2);
    CViewRecEnd& end = *static_cast<CViewRecEnd*>(fly.GetViewConfig().GetView(FV_REC_END));
    Frames(2);
    ASSERT_TRUE(end.IsVisible());
    const std::string said = std::string("Stopped early: File too large. The first ") + CRecordReplay::TimeText(kept) +
                             " are kept";
    std::string shown = end.GetMessageText();
    std::replace(shown.begin(), shown.end(), '\n', ' ');   // wrapped to the window
    EXPECT_EQ(shown.rfind(said, 0), 0u) << shown;

    CRecordReplay replay;
    CPropertySet_Rec entry;
    entry.m_FileName = file.c_str();
    entry.m_UserRec = true;
    ASSERT_TRUE(replay.LoadFile(&entry));
    EXPECT_GE(replay.GetFrameCount(), 5);
    EXPECT_NEAR(replay.GetReplayLength(), kept, 0.01f);
}

// A disk full from the start keeps nothing: no file, no window asking for a name.
TEST_F(FlyRecorder, ARecordingThatCouldWriteNothingLeavesNoFileAndAsksForNoName)
{
    CProcFly& fly = Enter();
    Launch(*this, fly);
    {
        CFullDisk full(0);
        ASSERT_EQ(Command(UC_RECORDING_START), UC_RECORDING_START);
        Frames(10);
    }
    CRecordReplay& rec = *fly.GetRecorder();
    EXPECT_EQ(rec.GetWriteError(), "File too large");
    ASSERT_EQ(Command(UC_RECORDING_STOP), UC_RECORDING_STOP);
    Frames(2);
    EXPECT_EQ(fly.GetRecorderMode(), 0);
    EXPECT_FALSE(fly.GetViewConfig().GetView(FV_REC_END)->IsVisible());
    EXPECT_FALSE(fly.GetViewConfig().GetView(FV_REC_PROGRESS)->IsVisible());
    for (const auto& e : flytest::fs::directory_iterator(m_Dir))
        EXPECT_EQ(e.path().filename().string().find("REC-"), std::string::npos) << e.path();
}

TEST_F(FlyRecorder, TheTimeMachineResetUndoesACrash)
{
    CProcFly& fly = Enter();
    Launch(*this, fly);
    Frames(5 * 60);
    const float before = Body().m_Position.z;
    ASSERT_GE(fly.GetTimeMachine()->GetRewindIndex(), 0);
    // Straight into the ground, and the reset asked for as it lies there: the time machine
    // goes back to the glide before the dive. The dive is held until the ground (a trainer let
    // go in it pulls out by itself a few metres up and climbs away).
    for (int i = 0; i < 4 * 60 && g_pEngineDynamic->m_fHeightAboveTerrain > 0.5f; ++i)
    {
        Body().m_Velocity.Set(0.0f, 10.0f, -30.0f);
        Frame();
    }
    Frames(30);
    const float crashed = Body().m_Position.z;
    ASSERT_LT(crashed, before - 20.0f);
    ASSERT_EQ(Command(UC_MODEL_RESET_POSITION_TIME_MACHINE), UC_MODEL_RESET_POSITION_TIME_MACHINE);
    EXPECT_TRUE(fly.IsResetRunning());
    for (int i = 0; i < 3 * 60 && fly.IsResetRunning(); ++i)
        Frame();
    EXPECT_FALSE(fly.IsResetRunning());
    // Back in the air where it flew before the crash, not at the start row.
    EXPECT_GT(Body().m_Position.z, crashed + 10.0f);
}

TEST_F(FlyRecorder, AnAutomaticResetSoonAfterARewindIsTheSameCrash)
{
    CProcFly& fly = Enter();
    CTimeMachine& tm = *fly.GetTimeMachine();
    EXPECT_TRUE(tm.RewindAllowed(100.0, true)) << "no rewind yet";
    Launch(*this, fly);
    Frames(5 * 60);
    ASSERT_TRUE(tm.Rewind(g_pEngineDynamic, nullptr));
    const double at = tm.GetLastRewindTime();
    const struct
    {
        double sinceRewind;
        bool automatic, allowed;
    } cases[] = {
        {1.0, true, false}, {5.0, true, false}, {7.9, true, false}, {8.0, true, true},
        {30.0, true, true}, {1.0, false, true}, {5.0, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tm.RewindAllowed(at + c.sinceRewind, c.automatic), c.allowed)
            << c.sinceRewind << " s, automatic " << c.automatic;
    tm.Reset();
    EXPECT_TRUE(tm.RewindAllowed(at + 1.0, true)) << "a new start forgets the rewind";
}

// With the automatic time machine a model that cannot avoid its crash is rewound once; the same
// crash a few seconds later puts it back on its start row.
TEST_F(FlyRecorder, TheAutomaticTimeMachineRewindsOnceThenResetsToTheStart)
{
    m_Config.m_AutoResetMode = AUTO_RESET_TIME_MACHINE_AUTO;
    CProcFly& fly = Enter();
    const TVec3 start = g_pScenario->GetModelStartPosition();
    Launch(*this, fly);
    Frames(5 * 60);
    auto dive = [&]() {
        // Straight into the ground, far from the start.
        for (int i = 0; i < 6 * 60 && !fly.IsResetRunning(); ++i)
        {
            Body().m_Velocity.Set(0.0f, 10.0f, -30.0f);
            Frame();
        }
        EXPECT_TRUE(fly.IsResetRunning()) << "the crash starts the automatic reset";
        for (int i = 0; i < 5 * 60 && fly.IsResetRunning(); ++i)
            Frame();
    };
    dive();
    Frames(2);
    EXPECT_GT(g_pEngineDynamic->m_fHeightAboveTerrain, 20.0f) << "the first crash is undone in the air";
    dive();
    Frames(2);
    TVec3 d = Body().m_Position - start;
    d.z = 0.0f;
    EXPECT_LT(Vec3Length(d), 2.0f) << "the same crash again: back on the start row";
    EXPECT_LT(g_pEngineDynamic->m_fHeightAboveTerrain, 1.0f);
}
}  // namespace
