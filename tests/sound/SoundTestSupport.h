// Helpers of the sound tests: OpenAL Soft's wave-file back end as the sound card (what was
// played lands in a WAVE file that the test reads back and measures), tone fixtures written as
// wave files, a data folder of the test's own, and the measures: loudness and frequency.
#pragma once
#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "platform/Plat_Audio.h"
#include "platform/Plat_Env.h"
#include "sound/DX_SoundAdmin.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace soundtest
{
// OpenAL Soft reads its configuration once per process, at the first device open: every test
// of this program plays into the same output file, which each open of the device starts anew.
// Mono 16-bit output at 44100 Hz, no limiter and no dither, so levels read back as played.
inline const std::string& PlayedFile()
{
    static testsupport::CTempDir s_dir("korvane_sound_");
    static const std::string s_out = [] {
        const std::string out = s_dir.File("played.wav");
        s_dir.Write("alsoft.conf", "[general]\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                                   "output-limiter = false\ndither = false\n[wave]\nfile = " + out + "\n");
        PLAT_SetEnv("ALSOFT_DRIVERS", "wave");
        PLAT_SetEnv("ALSOFT_CONF", s_dir.File("alsoft.conf").c_str());
        return out;
    }();
    return s_out;
}

// The samples the device wrote, as floats in -1..1.
struct TPlayed
{
    std::vector<float> x;
    int rate = 0;

    size_t At(double t) const { return std::min(x.size(), size_t(std::max(0.0, t) * rate)); }
    // Root mean square over [t0, t1) s.
    double Rms(double t0, double t1) const
    {
        const size_t a = At(t0), b = At(t1);
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(x[i]) * x[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    // Frequency of a tone over [t0, t1) s, from its rising zero crossings (interpolated).
    double Frequency(double t0, double t1) const
    {
        const size_t a = At(t0), b = At(t1);
        double first = -1, last = -1;
        int n = 0;
        for (size_t i = a + 1; i < b; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
                if (first < 0)
                    first = t;
                last = t;
                ++n;
            }
        }
        return n > 1 ? (n - 1) * rate / (last - first) : 0.0;
    }
    // The first time (s) from which the signal's level in 10 ms windows exceeds `level`; -1 when never.
    double FirstLouder(double level) const
    {
        for (double t = 0; t + 0.01 <= Seconds(); t += 0.005)
            if (Rms(t, t + 0.01) > level)
                return t;
        return -1;
    }
    // The last time (s) at which a 10 ms window exceeds `level`; -1 when never.
    double LastLouder(double level) const
    {
        for (double t = Seconds() - 0.01; t >= 0; t -= 0.005)
            if (Rms(t, t + 0.01) > level)
                return t + 0.01;
        return -1;
    }
    double Seconds() const { return rate ? double(x.size()) / rate : 0.0; }
};

inline TPlayed ReadPlayed()
{
    TPlayed p;
    CPlatWaveFile f;
    EXPECT_TRUE(f.Open(PlayedFile().c_str())) << f.Error();
    if (!f.IsOpen())
        return p;
    EXPECT_EQ(f.Format().bitsPerSample, 16);
    EXPECT_EQ(f.Format().channels, 1);
    std::vector<int16_t> s(f.DataBytes() / 2);
    f.Read(s.data(), uint32_t(s.size() * 2));
    p.rate = int(f.Format().samplesPerSec);
    p.x.reserve(s.size());
    for (int16_t v : s)
        p.x.push_back(v / 32768.0f);
    return p;
}

// Writes a mono sine tone; a whole number of cycles in `seconds` makes it loop cleanly.
inline void WriteTone(const std::string& path, double hz, double seconds, double amplitude = 0.5,
                      int rate = 22050)
{
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    ASSERT_TRUE(PLAT_WriteWaveFile16(path.c_str(), 1, rate, s.data(), s.size()));
}

// Lets the device play for `seconds` of real time: the wave back end writes in real time.
inline void Listen(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Seconds of sound the device has written to the played file so far (mono 16-bit at 44100 Hz;
// the file is written in blocks of a few hundredths of a second).
inline double WrittenSeconds()
{
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(PlayedFile(), ec);
    return ec ? 0.0 : double(bytes) / (2.0 * 44100.0);
}

// Lets the open device mix `seconds` of sound (at most 30 s of real time). The wave back end
// mixes in real time, but on a busy machine its thread can be held back for a while and then
// catches up with what is set at that moment: waited for by what it wrote, the sound played
// is the one the test set up, however late the mixing.
inline void ListenMixed(double seconds)
{
    const double until = WrittenSeconds() + seconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (WrittenSeconds() < until && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A folder of the test's own as the SOUND and CONFIG folders, with the old ones put back.
class CSoundFolder : public testsupport::CTempDir
{
public:
    CSoundFolder() : testsupport::CTempDir("korvane_sounds_"), m_slash(Path() + "/")
    {
        PlayedFile();
        for (int slot : {DIR_SOUND, DIR_CONFIG})
        {
            m_saved[slot] = g_DirTable[slot];
            g_DirTable[slot] = m_slash.c_str();
        }
    }
    ~CSoundFolder()
    {
        for (int slot : {DIR_SOUND, DIR_CONFIG})
            g_DirTable[slot] = m_saved[slot];
    }
    void Tone(const std::string& name, double hz, double seconds, double amplitude = 0.5)
    {
        WriteTone(File(name), hz, seconds, amplitude);
    }

private:
    std::string m_slash;
    const char* m_saved[DIR_COUNT] = {};
};
// A started admin, installed as the program's for its life; make it after the folders it reads.
class CProgramSoundAdmin : public SoundAdmin
{
public:
    CProgramSoundAdmin()
    {
        Init();
        g_pSoundAdmin = this;
    }
    ~CProgramSoundAdmin() { g_pSoundAdmin = nullptr; }
};
}  // namespace soundtest
