// The sound admin's slot table: index 0 is the "no sound" slot whatever happens, every index
// is checked, released and swept slots are reused, 200 sounds never overflow the table, and
// the release sweep deletes a faded sound only at its first run after the fade ended. The
// built-in sounds all load from the shipped data folder; the game's scored events ring theirs.
#include "SoundTestSupport.h"
#include "fly/FLY_GameMode.h"
#include "sound/DX_Sound.h"
#include "sound/DX_SoundAdmin.h"

using namespace soundtest;

namespace
{
// A started admin over a sound folder holding "Dummy.wav" (unless told not to) and "a.wav".
class SoundAdminTest : public ::testing::Test
{
protected:
    void Start(bool withDummy = true)
    {
        if (withDummy)
            m_Dir.Tone("Dummy.wav", 100.0, 0.02, 0.0);
        m_Dir.Tone("a.wav", 440.0, 0.1);
        m_SavedAppTime = g_AppTime;
        m_SavedFrameTime = g_RealFrameTime;
        g_AppTime = 1000.0;
        m_Admin.Init();
        ASSERT_TRUE(m_Admin.IsInitialized());
    }
    void TearDown() override
    {
        g_AppTime = m_SavedAppTime;
        g_RealFrameTime = m_SavedFrameTime;
    }

    CSoundFolder m_Dir;
    SoundAdmin m_Admin;
    double m_SavedAppTime = 0;
    float m_SavedFrameTime = 0;
};
}  // namespace

TEST_F(SoundAdminTest, SlotZeroIsTheNoSoundSlotEvenWithoutTheDummyFile)
{
    testsupport::CLogCapture log;
    Start(false);
    int a = -1;
    m_Admin.Create(a, "a.wav");
    EXPECT_GT(a, 0);
    EXPECT_EQ(m_Admin.GetSound(0), nullptr);
    EXPECT_TRUE(log.Has("File not found"));
    // Index 0 is harmless to every operation, and releasing it deletes nothing.
    int none = 0;
    m_Admin.Play(0, true);
    m_Admin.FadeOutAndRelease(none, 1.0f);
    m_Admin.Release(none);
    EXPECT_EQ(none, 0);
    EXPECT_FALSE(m_Admin.IsPlaying(0));
    EXPECT_STREQ(m_Admin.GetSoundName(0), "");
    EXPECT_EQ(m_Admin.GetUsedCount(), 1);
}

TEST_F(SoundAdminTest, IndicesOutOfRangeOrNotInUseDoNothing)
{
    Start();
    int a = 0;
    m_Admin.Create(a, "a.wav");
    ASSERT_GT(a, 0);
    int stale = a;
    m_Admin.Release(a);
    EXPECT_EQ(a, 0);
    for (int index : {-2, -1, stale, int(SoundAdmin::MAX_SOUNDS), 100000})
    {
        m_Admin.Play(index, false);
        m_Admin.SetVolume(index, 0.5f);
        m_Admin.FadeOut(index, 1.0f);
        EXPECT_FALSE(m_Admin.IsPlaying(index)) << index;
        EXPECT_EQ(m_Admin.GetDuration(index), 0.0f) << index;
        int copy = index;
        m_Admin.Release(copy);
        EXPECT_EQ(copy, 0) << index;
    }
    EXPECT_EQ(m_Admin.GetUsedCount(), 1);  // the dummy alone
}

TEST_F(SoundAdminTest, NamesOutsideTheSoundFolderAreRefused)
{
    testsupport::CLogCapture log;
    Start();
    m_Dir.Tone("inner.wav", 440.0, 0.1);
    for (const char* name : {"../a.wav", "/etc/passwd", "sub/../../a.wav", ""})
    {
        int index = -1;
        m_Admin.Create(index, name);
        EXPECT_EQ(index, 0) << name;
    }
    EXPECT_EQ(log.Count("Sound file name refused"), 4);
}

TEST_F(SoundAdminTest, TwoHundredSlotsNeverOverflowAndFreedSlotsAreReused)
{
    testsupport::CLogCapture log;
    Start();
    std::vector<int> indices;
    for (int i = 1; i < SoundAdmin::MAX_SOUNDS; ++i)
    {
        int index = 0;
        m_Admin.Create(index, "a.wav");
        ASSERT_EQ(index, i);  // slots are handed out in ascending order
        indices.push_back(index);
    }
    int extra = -1;
    m_Admin.Create(extra, "a.wav");
    EXPECT_EQ(extra, 0);  // the 201st sound alive at once gets "no sound"
    EXPECT_TRUE(log.Has("All 200 sound slots are in use"));

    const int freed = indices[56];
    m_Admin.Release(indices[56]);
    int again = 0;
    m_Admin.Create(again, "a.wav");
    EXPECT_EQ(again, freed);
    for (int& index : indices)
        m_Admin.Release(index);
    EXPECT_EQ(m_Admin.GetUsedCount(), 2);  // the dummy and `again`
}

TEST_F(SoundAdminTest, SweepEveryTenSecondsReleasesFadedSoundsAndTheirSlotsAreReused)
{
    Start();
    g_RealFrameTime = 0.04f;
    int faded = 0, kept = 0;
    m_Admin.Create(faded, "a.wav");
    m_Admin.Create(kept, "a.wav");
    const int slot = faded;
    m_Admin.Play(faded, true);
    m_Admin.FadeOutAndRelease(faded, 0.1f);
    EXPECT_EQ(faded, 0);  // the caller lets go at once
    m_Admin.FadeOut(kept, 0.1f);

    m_Admin.Update();  // the first sweep runs now: the fade has not ended
    m_Admin.Update();
    m_Admin.Update();  // 0.12 s: both fades are over
    ASSERT_NE(m_Admin.GetSound(slot), nullptr);
    EXPECT_TRUE(m_Admin.GetSound(slot)->m_bReleaseDue);
    EXPECT_FALSE(m_Admin.IsPlaying(slot));

    g_AppTime += 9.9;
    m_Admin.Update();
    EXPECT_NE(m_Admin.GetSound(slot), nullptr) << "swept before its ten seconds";
    g_AppTime += 0.2;
    m_Admin.Update();
    EXPECT_EQ(m_Admin.GetSound(slot), nullptr);
    // A plain fade-out keeps its sound, stopped and back at full fade volume.
    ASSERT_NE(m_Admin.GetSound(kept), nullptr);
    EXPECT_EQ(m_Admin.GetSound(kept)->m_FadeVolume, 1.0f);

    int next = 0;
    m_Admin.Create(next, "a.wav");
    EXPECT_EQ(next, slot);
}

TEST_F(SoundAdminTest, FadeOutWithTheSameDurationDoesNotRestart)
{
    Start();
    g_RealFrameTime = 0.04f;
    int a = 0;
    m_Admin.Create(a, "a.wav");
    m_Admin.Play(a, true);
    m_Admin.FadeOut(a, 0.1f);
    m_Admin.Update();
    EXPECT_NEAR(m_Admin.GetSound(a)->m_FadeVolume, 0.6f, 1e-5f);
    m_Admin.FadeOut(a, 0.1f);
    m_Admin.Update();
    EXPECT_NEAR(m_Admin.GetSound(a)->m_FadeVolume, 0.2f, 1e-5f);
    m_Admin.FadeOut(a, 0.2f);  // a new duration starts again from full volume
    EXPECT_EQ(m_Admin.GetSound(a)->m_FadeVolume, 1.0f);
    EXPECT_TRUE(m_Admin.IsFadingOut(a));
}

TEST(SoundAdminShipped, BuiltInAndGameSoundsLoadFromTheDataFolder)
{
    PlayedFile();
    const char* saved = g_DirTable[DIR_SOUND];
    g_DirTable[DIR_SOUND] = KORVANE_DATA_DIR;
    testsupport::CLogCapture log;
    g_pSoundAdmin = new SoundAdmin;
    g_pSoundAdmin->Init();
    ASSERT_NE(g_pSoundAdmin->GetSound(0), nullptr) << "Dummy.wav";
    g_pSoundHalvex = new SoundHalvex;
    SoundHalvex::LoadGameSounds();
    const int all[] = {SoundHalvex::Switch1,     SoundHalvex::Switch2,     SoundHalvex::Button1,
                       SoundHalvex::Button2,     SoundHalvex::Pip1,        SoundHalvex::Pip4,
                       SoundHalvex::Pip5,        SoundHalvex::Pip6,        SoundHalvex::Crash1,
                       SoundHalvex::Crash2,      SoundHalvex::Crash3,      SoundHalvex::CrashRotor1,
                       SoundHalvex::CrashRotor2, SoundHalvex::Touch1,      SoundHalvex::Camera,
                       SoundHalvex::Ding1[0],    SoundHalvex::Ding1[1],    SoundHalvex::Ding1[2],
                       SoundHalvex::Ding1[3],    SoundHalvex::Ding2,       SoundHalvex::Touch2,
                       SoundHalvex::Pip1b,       SoundHalvex::AstAlien1,   SoundHalvex::AstAlien2,
                       SoundHalvex::AstExplosion1, SoundHalvex::AstExplosion2, SoundHalvex::AstExplosion3,
                       SoundHalvex::AstGame1,    SoundHalvex::AstGame2};
    for (int index : all)
        EXPECT_GT(index, 0);
    EXPECT_EQ(g_pSoundAdmin->GetUsedCount(), 1 + 22 + 7);
    EXPECT_NEAR(g_pSoundAdmin->GetSound(SoundHalvex::Ding2)->m_MaxVolume, 0.05f, 1e-6f);

    // Quick dings overlap: instances 2, 3 and 1 in turn.
    PlayDingSound();
    PlayDingSound();
    EXPECT_TRUE(g_pSoundAdmin->IsPlaying(SoundHalvex::Ding1[1]));
    EXPECT_TRUE(g_pSoundAdmin->IsPlaying(SoundHalvex::Ding1[2]));
    EXPECT_FALSE(g_pSoundAdmin->IsPlaying(SoundHalvex::Ding1[0]));

    // The game's scored events: a star (class 8) takes the next ding, a bird (class 9) and a
    // scoring part outside a lesson (class 0) ring "Ding2.wav", the other classes are silent.
    const int ding2 = SoundHalvex::Ding2;
    const struct { int eventClass, sound; } events[] = {{8, SoundHalvex::Ding1[0]}, {9, ding2}, {0, ding2}, {3, 0}, {10, 0}};
    for (const auto& e : events)
    {
        g_pSoundAdmin->StopAll();
        CGameScore::PlayEventSound(e.eventClass);
        EXPECT_EQ(g_pSoundAdmin->IsPlaying(ding2), e.sound == ding2) << "class " << e.eventClass;
        EXPECT_EQ(g_pSoundAdmin->IsPlaying(SoundHalvex::Ding1[0]), e.sound == SoundHalvex::Ding1[0]) << "class " << e.eventClass;
    }

    delete g_pSoundHalvex;
    g_pSoundHalvex = nullptr;
    EXPECT_EQ(SoundHalvex::Crash1, 0);
    EXPECT_EQ(SoundHalvex::AstGame2, 0);
    EXPECT_EQ(g_pSoundAdmin->GetUsedCount(), 1);
    delete g_pSoundAdmin;
    g_pSoundAdmin = nullptr;
    g_DirTable[DIR_SOUND] = saved;
    EXPECT_FALSE(log.Has("ERROR"));
}
