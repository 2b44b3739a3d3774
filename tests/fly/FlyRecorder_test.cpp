// The fly screen with its recorder, time machine and pilot assists: a flight recorded and
// replayed through the commands, a crash undone by the time machine's reset.
#include "FlyFixture.h"

#include <cmath>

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

TEST_F(FlyRecorder, TheTimeMachineResetUndoesACrash)
{
    CProcFly& fly = Enter();
    Launch(*this, fly);
    Frames(5 * 60);
    const float before = Body().m_Position.z;
    ASSERT_GE(fly.GetTimeMachine()->GetRewindIndex(), 0);
    // Straight into the ground, and the reset asked for as it lies there: the time machine
    // goes back to the glide before the dive.
    Body().m_Velocity.Set(0.0f, 10.0f, -30.0f);
    for (int i = 0; i < 4 * 60 && g_pEngineDynamic->m_fHeightAboveTerrain > 0.5f; ++i)
        Frame();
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
