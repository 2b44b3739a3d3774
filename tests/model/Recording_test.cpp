// Flight recordings: a scripted glider flight is recorded to a file in a temporary output
// folder and replayed onto the same model at x1 and x2; damaged files are refused; the header,
// the recording list and the file names.
//
// Bounds: frames are at most 0.2 s apart and the replay interpolates linearly between them. For
// the glider (about 9 m/s, turns of 40 m radius or more) the chord of 0.2 s of a circle strays
// v^2 dt^2 / (8 R) = 81 * 0.04 / 320 = 1 cm from the arc, so the replayed position stays within
// 5 cm of the flown one. The sticks are slow sines (period 10 s, amplitude 0.15): linear
// interpolation over 0.2 s is off by at most 0.15 (2 pi / 10)^2 0.04 / 8 = 0.0003.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>


#include "../common/FileSizeLimit.h"
#include "../common/TestSupport.h"
#include "ModelHarness.h"
#include "core/DirTable.h"
#include "AirfoilScope.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "platform/Plat_FS.h"

using modeltest::CModelHarness;
using testsupport::CTempDir;

namespace
{
constexpr float DT = 1.0f / 60.0f;

struct TSample
{
    float t;
    TVec3 position;
    float aileron, elevator;
};

float Aileron(float t) { return 0.15f + 0.15f * std::sin(6.2831853f * t / 10.0f); }
float Elevator(float t) { return 0.05f + 0.05f * std::sin(6.2831853f * t / 7.0f); }

class RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedOutput = g_DirTable[DIR_OUTPUT];
        m_SavedConfig = g_DirTable[DIR_CONFIG];
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        g_DirTable[DIR_CONFIG] = m_Shipped.c_str();
    }
    void TearDown() override
    {
        g_DirTable[DIR_OUTPUT] = m_SavedOutput;
        g_DirTable[DIR_CONFIG] = m_SavedConfig;
    }

    void Launch(CModelHarness& h)
    {
        ASSERT_TRUE(h.LoadData("Glider.MDL"));
        h.Place({0, 0, 300}, 0, 0, 0);
        h.Body().m_Velocity.Set(0, 9.0f, 0);
    }

    // Flies the scripted input for `seconds`, recording every frame; returns the file's name.
    std::string FlyAndRecord(CModelHarness& h, CRecordReplay& rec, float seconds, std::vector<TSample>* pFlown)
    {
        Launch(h);
        EXPECT_TRUE(rec.CreateFile());
        rec.StartClock();
        const double start = g_AppTime;
        const int frames = (int)std::lround(seconds / DT);
        for (int i = 0; i < frames; ++i)
        {
            const float t = (float)(g_AppTime - start);
            h.SetStick(RCH_AIL, Aileron(t));
            h.SetStick(RCH_ELV, Elevator(t));
            h.Frame(DT);
            EXPECT_TRUE(rec.RecordFrame(&h.Model()));
            CPartRadio* pRadio = h.Model().m_pRadio;
            if (pFlown)
                pFlown->push_back({(float)(g_AppTime - start), h.Body().m_Position,
                                   pRadio->GetStage(RST_RECORD_REPLAY, RCH_AIL),
                                   pRadio->GetStage(RST_RECORD_REPLAY, RCH_ELV)});
        }
        EXPECT_TRUE(rec.CloseFile());
        return rec.GetLastFileName();
    }

    static TSample At(const std::vector<TSample>& flown, float t)
    {
        size_t i = 1;
        while (i + 1 < flown.size() && flown[i].t < t)
            ++i;
        const TSample& a = flown[i - 1];
        const TSample& b = flown[i];
        const float x = (t - a.t) / (b.t - a.t);
        return {t, a.position + (b.position - a.position) * x, a.aileron + x * (b.aileron - a.aileron),
                a.elevator + x * (b.elevator - a.elevator)};
    }

    static void UserRec(CPropertySet_Rec& rec, const std::string& file)
    {
        rec.m_FileName = file.c_str();
        rec.m_UserRec = 1;
    }

    modeltest::CAirfoilScope m_Airfoils;
    CTempDir m_Out;
    CTempDir m_Shipped;
    const char* m_SavedOutput = nullptr;
    const char* m_SavedConfig = nullptr;
};

TEST_F(RecordingTest, ReplayFollowsTheFlownPathAtOneAndTwiceTheSpeed)
{
    CModelHarness h;
    CRecordReplay rec;
    std::vector<TSample> flown;
    const std::string file = FlyAndRecord(h, rec, 30.0f, &flown);
    ASSERT_FALSE(file.empty());
    // The glider did turn: the test would prove little on a straight line.
    float sideways = 0.0f;
    for (const TSample& s : flown)
        sideways = std::max(sideways, std::fabs(s.position.x));
    ASSERT_GT(sideways, 20.0f) << flown.back().position.x << " " << flown.back().position.y << " " << flown.back().position.z << " ail " << flown[600].aileron;
    ASSERT_GT(flown.back().position.z, 50.0f);

    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        CPropertySet_Rec set;
        UserRec(set, file);
        ASSERT_TRUE(rec.LoadFile(&set));
        EXPECT_NEAR(rec.GetReplayLength(), flown.back().t, 0.25f);
        h.Place({500, 500, 50}, 90, 0, 0);
        h.SetStick(RCH_AIL, CModelHarness::NO_STICK);
        h.SetStick(RCH_ELV, CModelHarness::NO_STICK);
        rec.ResetReplay();
        int frames = 0;
        float worst = 0.0f, worstStick = 0.0f;
        float previous = -1.0f;
        bool ended = false;
        while (!ended && frames < 4000)
        {
            h.Frame(DT);
            // The radio took last frame's replayed sticks in this frame's run.
            if (previous > 0.3f && previous < flown.back().t - 0.3f)
            {
                const TSample want = At(flown, previous);
                worstStick = std::max(worstStick, std::fabs(h.Model().m_pRadio->GetStage(RST_RECORD_REPLAY, RCH_AIL) - want.aileron));
                worstStick = std::max(worstStick, std::fabs(h.Model().m_pRadio->GetStage(RST_RECORD_REPLAY, RCH_ELV) - want.elevator));
            }
            ended = rec.ReplayStepBy(&h.Model(), DT * scale);
            ++frames;
            const float t = rec.GetReplayTime();
            if (!ended && t > flown.front().t && t < flown.back().t)
            {
                worst = std::max(worst, Vec3Length(h.Body().m_Position - At(flown, t).position));
                previous = t;
            }
        }
        EXPECT_TRUE(ended);
        EXPECT_LT(worst, 0.05f);
        EXPECT_LT(worstStick, 0.005f);
        // At x2 the same flight takes half the frames.
        EXPECT_NEAR(frames * DT * scale, flown.back().t, 0.1f);
    }
}

TEST_F(RecordingTest, FramesAreWrittenEveryFifthOfASecondOrAtOnceWhenShakenHard)
{
    CModelHarness h;
    CRecordReplay rec;
    Launch(h);
    ASSERT_TRUE(rec.CreateFile());
    rec.StartClock();
    // Header and first frame come with the first call; then steady flight for 2 s.
    for (int i = 0; i < 120; ++i)
    {
        h.Frame(DT);
        h.Body().m_Acceleration.Set(0, 0, 0);
        h.Body().m_AngularAcceleration.Set(0, 0, 0);
        rec.RecordFrame(&h.Model());
    }
    // Then a crash: 40 m/s2 each call writes on consecutive calls.
    for (int i = 0; i < 5; ++i)
    {
        h.Frame(DT);
        h.Body().m_Acceleration.Set(40, 0, 0);
        rec.RecordFrame(&h.Model());
    }
    ASSERT_TRUE(rec.CloseFile());
    CRecIndex index;
    const std::string bytes = m_Out.Read(rec.GetLastFileName());
    ASSERT_TRUE(index.Parse((const uint8_t*)bytes.data(), (int)bytes.size()));
    ASSERT_FALSE(index.m_Chunks.empty());
    EXPECT_EQ(index.m_Chunks[0].type, REC_CHUNK_HEADER);
    EXPECT_EQ(index.m_Chunks[0].size, REC_HEADER_SIZE);
    // The model's whole name follows the header (the header keeps 12 characters of it).
    EXPECT_EQ(index.m_Chunks[1].type, REC_CHUNK_MODEL_NAME);
    EXPECT_EQ(std::string((const char*)index.m_Chunks[1].payload, index.m_Chunks[1].size - REC_CHUNK_HEAD),
              h.Model().GetModelName());
    EXPECT_EQ(index.m_Chunks[2].type, REC_CHUNK_TIME);
    // 2 s at a frame each 13 frames (the first frame past 0.2 s), plus the first, plus 5.
    EXPECT_EQ(index.m_Frames.size(), 1u + 119 / 13 + 5);
    for (const TRecFrame& f : index.m_Frames)
        EXPECT_TRUE(f.body && f.controls && f.parts);
}

TEST_F(RecordingTest, DamagedFilesAreRefusedWithoutTouchingTheModel)
{
    CModelHarness h;
    CRecordReplay rec;
    const std::string file = FlyAndRecord(h, rec, 2.0f, nullptr);
    const std::string good = m_Out.Read(file);
    ASSERT_GT(good.size(), 500u);

    // Offsets: header 0..106, the model's name, then the first frame: time, body, controls, parts.
    const int firstFrame = REC_HEADER_SIZE + (uint8_t)good[REC_HEADER_SIZE + 4];
    const int firstParts = firstFrame + REC_TIME_SIZE + REC_BODY_SIZE + REC_CONTROLS_SIZE;
    const int secondFrame = firstParts + (uint8_t)good[firstParts + 4] + 256 * (uint8_t)good[firstParts + 5];
    struct TCase
    {
        const char* what;
        std::string bytes;
    };
    std::vector<TCase> cases;
    auto withSize = [&](int at, int size) {
        std::string b = good;
        b[at + 4] = (char)(size & 255);
        b[at + 5] = (char)(size >> 8);
        return b;
    };
    cases.push_back({"chunk size 0 in the first frame", withSize(firstFrame, 0)});
    cases.push_back({"chunk size past the end", withSize(firstParts, 65535)});
    cases.push_back({"cut inside the second frame", good.substr(0, secondFrame + 20)});
    {
        // Part states 4 bytes longer than the model's parts read, in the first frame.
        std::string b = withSize(firstParts, (uint8_t)good[firstParts + 4] + 256 * (uint8_t)good[firstParts + 5] + 4);
        b.insert(secondFrame, 4, '\0');
        cases.push_back({"part states longer than their total", b});
    }
    {
        std::string b = withSize(firstParts, REC_CHUNK_HEAD);
        b.erase(firstParts + REC_CHUNK_HEAD, secondFrame - firstParts - REC_CHUNK_HEAD);
        cases.push_back({"part states shorter than their total", b});
    }
    cases.push_back({"header only", good.substr(0, REC_HEADER_SIZE)});
    {
        // Values that would reach the physics: not a number, and a position past any flight.
        const float nan = std::nanf(""), far = 1e30f;
        std::string b = good;
        std::memcpy(&b[firstFrame + REC_TIME_SIZE + REC_CHUNK_HEAD + 4], &nan, 4);
        cases.push_back({"not a number in the first frame's speed", b});
        b = good;
        std::memcpy(&b[firstFrame + REC_TIME_SIZE + REC_CHUNK_HEAD], &far, 4);
        cases.push_back({"a position of 1e30 m in the first frame", b});
        b = good;
        std::memcpy(&b[firstFrame + REC_TIME_SIZE + REC_BODY_SIZE + REC_CHUNK_HEAD], &nan, 4);
        cases.push_back({"not a number in the first frame's sticks", b});
    }
    cases.push_back({"garbage", std::string(3000, '\x5a')});

    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Out.Write("REC-damaged.bin", c.bytes);
        CPropertySet_Rec set;
        UserRec(set, "REC-damaged.bin");
        h.Place({7, 8, 9}, 0, 0, 0);
        h.Board().RemoveTimed();
        bool refused = !rec.LoadFile(&set);
        if (refused)
            EXPECT_GE(h.Board().Find("Recording damaged: it cannot be replayed"), 0);
        else
        {
            rec.ResetReplay();
            for (int i = 0; i < 400 && !refused; ++i)
            {
                const bool ended = rec.ReplayStepBy(&h.Model(), DT);
                refused = ended && h.Board().Find("Invalid Flight Recording") >= 0;
                if (ended)
                    break;
            }
        }
        EXPECT_TRUE(refused);
        const TVec3 p = h.Body().m_Position;
        EXPECT_EQ(p.x, 7.0f);
        EXPECT_EQ(p.y, 8.0f);
        EXPECT_EQ(p.z, 9.0f);
    }
}

// A recording a killed run left under the safe writer's temporary name: kept as
// "...-recovered.bin", cut after its last whole frame, its duration that frame's time, and
// replayed to that frame. Other temporary names are left to the caller. A run killed just after
// its first frame keeps that frame; one killed before it leaves nothing to keep. The log says
// what was found and why.
TEST_F(RecordingTest, ARecordingLeftByAKilledRunIsRecoveredUpToItsLastWholeFrame)
{
    CModelHarness h;
    CRecordReplay rec;
    const std::string file = FlyAndRecord(h, rec, 3.0f, nullptr);
    const std::string whole = m_Out.Read(file);
    CRecIndex index;
    ASSERT_TRUE(index.Parse((const uint8_t*)whole.data(), (int)whole.size()));
    ASSERT_GT(index.m_Frames.size(), 10u);
    // Killed while the eleventh frame's body was written.
    const TRecFrame& cut = index.m_Frames[10];
    const size_t killedAt = (size_t)(cut.body->payload - (const uint8_t*)whole.data()) + 20;
    const std::string temp = ".REC-260102030405.bin.tmpAb3dE9";
    m_Out.Write(temp, whole.substr(0, killedAt));
    m_Out.Write(".Config2.txt.tmpQw12Er", "half a configuration");

    EXPECT_FALSE(RecRecoverLeftover(m_Out.c_str(), ".Config2.txt.tmpQw12Er"));
    CStr kept;
    ASSERT_TRUE(RecRecoverLeftover(m_Out.c_str(), temp.c_str(), &kept));
    EXPECT_STREQ(kept.Get(), "REC-260102030405-recovered.bin");
    EXPECT_STREQ(RecLastRecovered(), "REC-260102030405-recovered.bin");
    EXPECT_FALSE(PLAT_Exists((std::string(m_Out.c_str()) + "/" + temp).c_str()));
    const std::string recovered = m_Out.Read(kept.Get());
    const size_t cutFrameStart = (size_t)(index.m_Chunks[cut.timeChunk].payload - (const uint8_t*)whole.data()) - REC_CHUNK_HEAD;
    EXPECT_EQ(recovered.size(), cutFrameStart);
    RecInfo info;
    info.Clear();
    ASSERT_TRUE(info.ReadFromFile(kept.Get()));
    EXPECT_FLOAT_EQ(info.GetDuration(), (float)index.m_Frames[9].time);

    CPropertySet_Rec set;
    UserRec(set, kept.Get());
    ASSERT_TRUE(rec.LoadFile(&set));
    EXPECT_EQ(rec.GetFrameCount(), 10);
    EXPECT_FLOAT_EQ(rec.GetReplayLength(), (float)index.m_Frames[9].time);
    rec.ResetReplay();
    int frames = 0;
    while (!rec.ReplayStepBy(&h.Model(), DT) && frames < 1000)
        ++frames;
    EXPECT_NEAR(frames * DT, index.m_Frames[9].time, 2 * DT) << "played to its last whole frame";

    struct
    {
        size_t bytes;   // of the recording, from its start
        bool kept;
        const char* logged;
    } early[] = {
        // Killed while the second frame's body was written: the first is what was flown.
        {(size_t)(index.m_Frames[1].body->payload - (const uint8_t*)whole.data()), true, "1 whole frames, 0.0 s"},
        // Killed inside the first frame: the header alone holds no flight.
        {(size_t)(index.m_Frames[0].body->payload - (const uint8_t*)whole.data()), false,
         "whole frames) removed: the header is followed by no whole frame"},
        {REC_HEADER_SIZE - 5, false, "0 whole frames) removed: its header was never written"},
    };
    testsupport::CLogCapture log;
    int second = 10;
    for (const auto& c : early)
    {
        SCOPED_TRACE(c.bytes);
        const std::string name = "REC-2601020304" + std::to_string(second++);
        const std::string leftover = "." + name + ".bin.tmpZx81Yu";
        m_Out.Write(leftover, whole.substr(0, c.bytes));
        EXPECT_TRUE(RecRecoverLeftover(m_Out.c_str(), leftover.c_str()));
        EXPECT_FALSE(PLAT_Exists((std::string(m_Out.c_str()) + "/" + leftover).c_str()));
        EXPECT_EQ(PLAT_Exists((std::string(m_Out.c_str()) + "/" + name + "-recovered.bin").c_str()), c.kept);
        EXPECT_TRUE(log.Has(c.logged)) << log.Text();
        if (c.kept)
        {
            // What was kept replays (as a still).
            UserRec(set, name + "-recovered.bin");
            ASSERT_TRUE(rec.LoadFile(&set));
            EXPECT_EQ(rec.GetFrameCount(), 1);
        }
    }
}

// A file of 2 GiB (sparse: it takes no room on the disk) is refused from its size, with a
// message, before anything is read from it.
TEST_F(RecordingTest, ARecordingLargerThanAnyFlightIsRefusedBeforeItIsRead)
{
    CModelHarness h;
    const std::string path = std::string(m_Out.c_str()) + "/REC-huge.bin";
    FILE* f = PLAT_FOpen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(PLAT_FTruncate(f, 2LL << 30));
    fclose(f);
    CRecordReplay rec;
    CPropertySet_Rec set;
    UserRec(set, "REC-huge.bin");
    h.Board().RemoveTimed();
    EXPECT_FALSE(rec.LoadFile(&set));
    EXPECT_GE(h.Board().Find("Recording too large to replay"), 0);
}

// A recording that is gone, or whose name is no plain file name, is refused with a message on
// the screen, not only in the log.
TEST_F(RecordingTest, ARecordingThatCannotBeOpenedIsSaidOnTheScreen)
{
    CModelHarness h;
    CRecordReplay rec;
    for (const char* name : {"REC-gone.bin", "../REC-elsewhere.bin"})
    {
        SCOPED_TRACE(name);
        CPropertySet_Rec set;
        UserRec(set, name);
        h.Board().RemoveTimed();
        EXPECT_FALSE(rec.LoadFile(&set));
        EXPECT_GE(h.Board().Find("Recording cannot be opened"), 0);
    }
}

// A recording that cannot be created says the system's reason on the screen: here its folder
// lies under a plain file (the tests run as root, who may write anywhere).
TEST_F(RecordingTest, ARecordingThatCannotBeCreatedSaysWhy)
{
    CModelHarness h;
    m_Out.Write("plain", "a file, not a folder");
    const std::string folder = std::string(m_Out.c_str()) + "/plain/out";
    g_DirTable[DIR_OUTPUT] = folder.c_str();
    CRecordReplay rec;
    h.Board().RemoveTimed();
    EXPECT_FALSE(rec.CreateFile());
    EXPECT_GE(h.Board().Find("Cannot create the recording file: Not a directory"), 0);
    g_DirTable[DIR_OUTPUT] = m_Out.c_str();
}

TEST_F(RecordingTest, HeadingInterpolatesTheShortWayRound)
{
    CModelHarness h;
    CRecordReplay rec;
    const std::string file = FlyAndRecord(h, rec, 0.5f, nullptr);
    std::string bytes = m_Out.Read(file);
    CRecIndex index;
    ASSERT_TRUE(index.Parse((const uint8_t*)bytes.data(), (int)bytes.size()));
    ASSERT_GE(index.m_Frames.size(), 2u);
    // Heading 359 degrees in the first frame, 1 degree in the second.
    const float h0 = 359.0f / 57.29578f, h1 = 1.0f / 57.29578f;
    const size_t at0 = index.m_Frames[0].body->payload - (const uint8_t*)bytes.data() + 9 * 4;
    const size_t at1 = index.m_Frames[1].body->payload - (const uint8_t*)bytes.data() + 9 * 4;
    std::memcpy(&bytes[at0], &h0, 4);
    std::memcpy(&bytes[at1], &h1, 4);
    m_Out.Write(file, bytes);
    CPropertySet_Rec set;
        UserRec(set, file);
    ASSERT_TRUE(rec.LoadFile(&set));
    rec.ResetReplay();
    const float mid = 0.5f * (float)(index.m_Frames[0].time + index.m_Frames[1].time);
    ASSERT_FALSE(rec.ReplayStepBy(&h.Model(), mid));
    h.Body().UpdateEulerAngles();
    float heading = h.Body().m_Attitude.x * 57.29578f;
    if (heading > 180.0f)
        heading -= 360.0f;
    EXPECT_NEAR(heading, 0.0f, 0.2f);
}

// A recording of one frame (what a run killed just after the start keeps) replays as a still:
// the model stands where that frame put it until the still's time is over.
TEST_F(RecordingTest, OneFrameReplaysAsAStill)
{
    CModelHarness h;
    CRecordReplay rec;
    Launch(h);
    ASSERT_TRUE(rec.CreateFile());
    rec.StartClock();
    h.Frame(DT);
    rec.RecordFrame(&h.Model());
    const TVec3 flown = h.Body().m_Position;
    ASSERT_TRUE(rec.CloseFile());
    CPropertySet_Rec set;
    UserRec(set, rec.GetLastFileName());
    ASSERT_TRUE(rec.LoadFile(&set));
    EXPECT_EQ(rec.GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(rec.GetReplayLength(), CRecordReplay::STILL_S);
    h.Place({7, 8, 9}, 0, 0, 0);
    rec.ResetReplay();
    int frames = 0;
    bool ended = false;
    for (; frames < 1000 && !ended; ++frames)
    {
        ended = rec.ReplayStepBy(&h.Model(), DT);
        EXPECT_NEAR(h.Body().m_Position.z, flown.z, 1e-3f) << frames;
    }
    EXPECT_NEAR(frames * DT, CRecordReplay::STILL_S, 2 * DT);
    EXPECT_NEAR(h.Body().m_Position.y, flown.y, 1e-3f);
}

TEST_F(RecordingTest, HeaderNamesTheRecordingAndTheListFindsIt)
{
    CModelHarness h;
    CRecordReplay rec;
    const std::string named = FlyAndRecord(h, rec, 0.5f, nullptr);
    // A second recording started in the same second gets a name of its own.
    const std::string unnamed = FlyAndRecord(h, rec, 0.5f, nullptr);
    ASSERT_NE(named, unnamed);
    EXPECT_TRUE(RecInfo::StoreName("First loop", named.c_str(), "AVeryLongModelName", "Island", 0.5f));
    m_Shipped.Write("REC-240101000000.bin", m_Out.Read(named));
    // Naming needs a header in a file of the output folder.
    EXPECT_FALSE(RecInfo::StoreName("x", "REC-240101000000.bin", "m", "s", 1.0f));
    m_Out.Write("REC-nothing.bin", "not a recording");
    EXPECT_FALSE(RecInfo::StoreName("x", "REC-nothing.bin", "m", "s", 1.0f));
    EXPECT_FALSE(RecInfo::StoreName("x", "../REC-x.bin", "m", "s", 1.0f));

    CRecordingList list;
    ASSERT_EQ(list.m_Count, 4);
    int index = -1;
    CPropertySet_Rec* pFirst = list.FindByName("First loop", &index);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_LT(index, 3);   // the user's files come first
    EXPECT_STREQ(pFirst->m_Model.Get(), "AVeryLongMod");   // cut to the header's 12 characters
    EXPECT_STREQ(pFirst->m_Scenario.Get(), "Island");
    EXPECT_FLOAT_EQ(pFirst->m_Duration, 0.5f);
    EXPECT_EQ(pFirst->m_UserRec, 1);
    // The shipped copy comes after the user's files and is found second.
    EXPECT_EQ(list.m_ppEntries[3]->m_UserRec, 0);
    EXPECT_STREQ(list.m_ppEntries[3]->m_Name.Get(), "First loop");
    EXPECT_STREQ(list.m_ppEntries[3]->m_FileName.Get(), "REC-240101000000.bin");
    EXPECT_EQ(list.FindByName(nullptr, &index), nullptr);
    EXPECT_EQ(index, -1);
    for (int i = 0; i < list.m_Count; ++i)
    {
        const CPropertySet_Rec* e = list.m_ppEntries[i];
        if (e->m_FileName.Compare(unnamed.c_str()) == 0 || e->m_FileName.Compare("REC-nothing.bin") == 0)
        {
            EXPECT_STREQ(e->m_Name.Get(), "");   // listed under its file name, unnamed
        }
    }
    // A shipped recording is never deleted through the list; a user's is.
    EXPECT_FALSE(list.Delete(3));
    EXPECT_TRUE(m_Shipped.Has("REC-240101000000.bin"));
    list.FindByName("First loop", &index);
    EXPECT_TRUE(list.Delete(index));
    EXPECT_FALSE(m_Out.Has(named));
    EXPECT_EQ(list.m_Count, 3);
}

TEST_F(RecordingTest, NamingThatFailsPartWayKeepsTheRecordingWhole)
{
    // A header and 40 KB of frames; naming rewrites the header.
    std::string file(REC_HEADER_SIZE, '\0');
    RecPutChunkHead(reinterpret_cast<uint8_t*>(&file[0]), REC_CHUNK_HEADER, REC_HEADER_SIZE);
    for (int i = 0; i < 40000; ++i)
        file += char('a' + i % 26);
    m_Out.Write("REC-260101120000.bin", file);

    // A file-size limit below the recording's size fails the write part way, as a full disk would.
    bool named = true;
    {
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        named = RecInfo::StoreName("Lost", "REC-260101120000.bin", "Glider", "Island", 2.0f);
    }
    EXPECT_FALSE(named);
    EXPECT_TRUE(m_Out.Read("REC-260101120000.bin") == file) << "the recording was changed";

    // Without the limit the name goes into the header and the frames stay as they were.
    ASSERT_TRUE(RecInfo::StoreName("Kept", "REC-260101120000.bin", "Glider", "Island", 2.0f));
    const std::string renamed = m_Out.Read("REC-260101120000.bin");
    ASSERT_EQ(renamed.size(), file.size());
    EXPECT_TRUE(renamed.compare(REC_HEADER_SIZE, std::string::npos, file, REC_HEADER_SIZE) == 0) << "the frames changed";
    RecInfo info;
    ASSERT_TRUE(info.ReadFromFile("REC-260101120000.bin"));
    CPropertySet_Rec set;
    info.ToPropertySet(&set);
    EXPECT_STREQ(set.m_Name.Get(), "Kept");
}

TEST(RecordingFileName, IsTwoDigitsEachOfTheLocalTime)
{
    CStr name;
    RecMakeFileName(&name, 2024, 3, 5, 7, 8, 9);
    EXPECT_STREQ(name.Get(), "REC-240305070809.bin");
}
}  // namespace
