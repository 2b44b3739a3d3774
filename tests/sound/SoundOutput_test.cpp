// What the sound card actually plays: sounds go out through OpenAL Soft's wave-file back end,
// and the test measures the written samples. A 440 Hz loop at twice its rate sounds at 880 Hz;
// an approaching source is raised by the Doppler factor; -6 dB halves the amplitude; a
// fade-out reaches silence in its time and leaves the sound stopped.
#include "SoundTestSupport.h"
#include "sound/DX_Sound.h"

#include <functional>

using namespace soundtest;

namespace
{
// Opens the device and makes a sound of a 440 Hz loop; null (test failed) when either fails.
CSound* MakeTone(CSoundFolder& dir, CDirectSoundDevice& device)
{
    dir.Tone("a440.wav", 440.0, 0.5);
    EXPECT_EQ(device.Initialize(nullptr, 2, 2, 22050, 8), PLAT_SND_OK);
    CSound* pSound = nullptr;
    EXPECT_EQ(device.Create(&pSound, dir.File("a440.wav").c_str(), SOUND_CREATE_FLAGS, nullptr, 1), PLAT_SND_OK);
    return pSound;
}

// Plays the 440 Hz loop once with the change `setup` makes, for 0.35 s, and returns what was heard.
// With `openedAhead` the device is the one the program's start opens on a thread of its own.
TPlayed PlayTone(const std::function<void(CSound&)>& setup, bool openedAhead = false)
{
    CSoundFolder dir;   // the output file is set before any device is opened
    if (openedAhead)
        PLAT_SoundWarmUp();
    CDirectSoundDevice device;
    CSound* pSound = MakeTone(dir, device);
    if (!pSound)
        return TPlayed();
    setup(*pSound);
    EXPECT_EQ(pSound->Play(0, SOUND_PLAY_LOOPING), PLAT_SND_OK);
    ListenMixed(0.35);
    delete pSound;
    device.ReleaseDevice();
    return ReadPlayed();
}
}  // namespace

TEST(SoundOutput, PitchFollowsTheFrequencyAndTheDopplerFactor)
{
    const float listener[3] = {0, 0, 0}, still[3] = {0, 0, 0}, at3m[3] = {3, 0, 0};
    // A tenth of the speed of sound toward the listener: 1 / (1 - 0.1); away: 1 / (1 + 0.1).
    const float closing[3] = {-34.665f, 0, 0}, receding[3] = {34.665f, 0, 0};
    struct Case
    {
        const char* name;
        std::function<void(CSound&)> setup;
        double hz;
    } cases[] = {
        {"as recorded", [](CSound&) {}, 440.0},
        {"twice the base frequency", [](CSound& s) { s.SetFrequencyFactor(2.0f); }, 880.0},
        {"approaching source", [&](CSound& s) { s.SetSourceMotion(listener, still, at3m, closing); }, 440.0 / 0.9},
        {"receding source", [&](CSound& s) { s.SetSourceMotion(listener, still, at3m, receding); }, 440.0 / 1.1},
    };
    for (const Case& c : cases)
    {
        const TPlayed out = PlayTone(c.setup);
        const double t0 = out.FirstLouder(0.05);
        ASSERT_GE(t0, 0.0) << c.name << ": nothing was played";
        EXPECT_NEAR(out.Frequency(t0 + 0.03, t0 + 0.28), c.hz, c.hz * 0.003) << c.name;
    }
}

TEST(SoundOutput, VolumeInHundredthsOfADecibelScalesTheAmplitude)
{
    CSoundFolder dir;
    dir.Tone("a440.wav", 440.0, 0.5);
    CPlatWaveFile wave;
    ASSERT_TRUE(wave.Open(dir.File("a440.wav").c_str()));
    std::vector<uint8_t> samples(wave.DataBytes());
    ASSERT_EQ(wave.Read(samples.data(), uint32_t(samples.size())), int64_t(samples.size()));

    auto playedLevel = [&](int32_t hundredthsDb) {
        std::string error;
        EXPECT_TRUE(PLAT_SoundOpen(2, 22050, error)) << error;
        CPlatSoundBuffer* pBuffer = nullptr;
        EXPECT_EQ(CPlatSoundBuffer::Create(wave.Format(), uint32_t(samples.size()), &pBuffer), PLAT_SND_OK);
        void* pData = nullptr;
        uint32_t bytes = 0;
        pBuffer->Lock(&pData, &bytes);
        memcpy(pData, samples.data(), bytes);
        pBuffer->Unlock();
        pBuffer->SetVolume(hundredthsDb);
        pBuffer->Play(true);
        ListenMixed(0.3);
        delete pBuffer;
        PLAT_SoundClose();
        const TPlayed out = ReadPlayed();
        const double t0 = std::max(0.0, out.FirstLouder(0.002));
        return out.Rms(t0 + 0.05, t0 + 0.2);
    };
    const double full = playedLevel(0);
    ASSERT_GT(full, 0.3);  // the tone's own level: 0.5 / sqrt(2)
    EXPECT_NEAR(playedLevel(-600) / full, 0.501, 0.01);
    EXPECT_NEAR(playedLevel(-1200) / full, 0.251, 0.01);
    EXPECT_LT(playedLevel(-10000), 1e-4);
}

TEST(SoundOutput, FadeOutReachesSilenceInItsTimeAndStopsTheSound)
{
    CSoundFolder dir;
    CDirectSoundDevice device;
    CSound* pSound = MakeTone(dir, device);
    ASSERT_NE(pSound, nullptr);

    // The fade's clock is the sound the device has mixed, so that the fade heard follows it
    // however the device's thread and the test's share a busy machine.
    const double started = WrittenSeconds();
    pSound->Play(0, SOUND_PLAY_LOOPING);
    ListenMixed(0.2);
    const double fade = 0.3;
    const double fadeStart = WrittenSeconds();
    pSound->FadeOut(float(fade), false);
    // Frames of about 20 ms, each advancing the fade by the sound mixed meanwhile, as the frame
    // clock's real step does.
    double last = fadeStart, longest = 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pSound->IsPlaying() && last - fadeStart < 2.0 && std::chrono::steady_clock::now() < deadline)
    {
        ListenMixed(0.02);
        const double now = WrittenSeconds();
        pSound->Update(float(now - last), 1.0f);
        longest = std::max(longest, now - last);
        last = now;
    }
    const double fadeBegan = fadeStart - started;
    const double fadeTook = last - fadeStart;
    ListenMixed(0.15);
    EXPECT_FALSE(pSound->IsPlaying());
    EXPECT_EQ(pSound->m_FadeVolume, 1.0f);  // the next Play is heard at full level
    EXPECT_EQ(pSound->m_FadeOutTime, 0.0f);
    delete pSound;
    device.ReleaseDevice();

    // Never early; late by at most a frame.
    EXPECT_GE(fadeTook, fade - 0.001);
    EXPECT_LE(fadeTook, fade + longest + 0.001);
    const TPlayed out = ReadPlayed();
    const double t0 = out.FirstLouder(0.05);
    ASSERT_GE(t0, 0.0);
    const double level = out.Rms(t0 + 0.05, t0 + 0.15);
    // Half way through, the fade volume is 0.5: 5 dB down, 0.56 of the level.
    const double mid = out.Rms(t0 + fadeBegan + fade / 2 - 0.01, t0 + fadeBegan + fade / 2 + 0.01);
    EXPECT_NEAR(mid / level, 0.56, 0.2);
    // Silent from the fade's end on (the device's mixer may trail the test's clock a little).
    EXPECT_NEAR(out.LastLouder(level * 0.05), t0 + fadeBegan + fadeTook, 0.08);
    EXPECT_LT(out.Rms(t0 + fadeBegan + fadeTook + 0.08, out.Seconds()), 1e-4);
}

// The device opened ahead mixes nothing while the program starts; the first sound played on it
// is heard as played.
TEST(SoundOutput, TheFirstSoundOnTheDeviceOpenedAheadIsHeard)
{
    const TPlayed out = PlayTone([](CSound&) {}, true);
    const double t0 = out.FirstLouder(0.05);
    ASSERT_GE(t0, 0.0) << "nothing was played";
    EXPECT_NEAR(out.Frequency(t0 + 0.03, t0 + 0.28), 440.0, 440.0 * 0.003);
}

TEST(SoundOutput, ADeviceOpenedAheadOnItsOwnThreadIsTakenByTheFirstOpen)
{
    // The program's start opens the device beside the window's creation; the first open takes
    // it, a second open makes its own, and both play.
    PLAT_SoundWarmUp();
    for (int round = 0; round < 2; ++round)
    {
        std::string error;
        ASSERT_TRUE(PLAT_SoundOpen(2, 22050, error)) << error;
        EXPECT_FALSE(PLAT_SoundDeviceName().empty());
        CPlatSoundBuffer* pBuffer = nullptr;
        const TPlatWaveFormat format = {1, 1, 22050, 44100, 2, 16};
        ASSERT_EQ(CPlatSoundBuffer::Create(format, 4410, &pBuffer), PLAT_SND_OK);
        EXPECT_EQ(pBuffer->Play(false), PLAT_SND_OK);
        delete pBuffer;
        PLAT_SoundClose();
        EXPECT_FALSE(PLAT_SoundIsOpen());
    }
}
