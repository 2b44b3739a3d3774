// Sound output over OpenAL Soft and wave files over libsndfile, in the shape the sound layer
// expects of a sound card: one device, static buffers that each play one sound with their own
// volume (hundredths of a decibel) and playback rate (Hz), a play cursor that survives a stop,
// and duplicates that share the samples of their original.
//
// OpenAL's own 3-D processing is switched off (no distance model, no Doppler, every source
// at the listener): the program computes distance attenuation and Doppler shift itself and
// sends plain volumes and rates. OpenAL never loses a buffer's memory, so no buffer ever
// needs restoring.
//
// Results are HRESULT-style codes (PLAT_SND_*), which the sound layer logs with their texts.
// Nothing here logs. Everything runs on the frame-loop thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Result codes (the values of the Windows codes the sound layer reports) ---------------
enum : int32_t
{
    PLAT_SND_OK = 0,
    PLAT_SND_E_FAIL = int32_t(0x80004005),
    PLAT_SND_E_INVALIDARG = int32_t(0x80070057),
    PLAT_SND_E_OUTOFMEMORY = int32_t(0x8007000E),
    PLAT_SND_E_NOTINITIALIZED = int32_t(0x800401F0),  // CO_E_NOTINITIALIZED: no device open
    PLAT_SND_E_NODRIVER = int32_t(0x88780078),        // no audio device could be opened
    PLAT_SND_E_BADFORMAT = int32_t(0x88780064),       // a sample format the device cannot play
    PLAT_SND_E_BUFFERTOOSMALL = int32_t(0x887800B4),
};
// "OK", "E_FAIL", ... for the codes above; null for others.
const char* PLAT_SoundResultName(int32_t code);

// ---- Sample format (the fields of a wave file's format record) ---------------------------
struct TPlatWaveFormat
{
    uint16_t formatTag = 1;        // 1 = PCM, the only format buffers take
    uint16_t channels = 0;         // 1 or 2
    uint32_t samplesPerSec = 0;    // Hz
    uint32_t avgBytesPerSec = 0;   // samplesPerSec x blockAlign
    uint16_t blockAlign = 0;       // bytes of one frame: channels x bitsPerSample / 8
    uint16_t bitsPerSample = 0;    // 8 (unsigned samples, silence 128) or 16 (signed, silence 0)
};

// ---- Wave files --------------------------------------------------------------------------
// Reads the samples of a sound file (any format libsndfile reads: RIFF WAVE first of all).
// 8-bit PCM files are delivered as they are; everything else as 16-bit signed samples.
// Mono and stereo only.
class CPlatWaveFile
{
public:
    CPlatWaveFile() = default;
    ~CPlatWaveFile();
    CPlatWaveFile(const CPlatWaveFile&) = delete;
    CPlatWaveFile& operator=(const CPlatWaveFile&) = delete;

    // Opens the file (name matched case-insensitively) and reads its format. False with
    // Error() set when it cannot be opened, is no sound file, or has a layout buffers cannot
    // play (more than two channels, over 256 MB of samples).
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    // The format the samples are delivered in.
    const TPlatWaveFormat& Format() const { return m_Format; }
    // Bytes of sample data in Format(); 0 for a file without samples.
    uint32_t DataBytes() const { return m_DataBytes; }
    // Back to the first sample.
    bool Rewind();
    // Copies up to `bytes` bytes of samples (whole frames); the number copied, -1 on failure.
    int64_t Read(void* pDest, uint32_t bytes);
    // The last failure's text ("No such file", libsndfile's text ...).
    const std::string& Error() const { return m_Error; }
    // True when the last failed Open found no file at all (as opposed to an unusable one).
    bool WasMissing() const { return m_bMissing; }

private:
    void* m_pFile = nullptr;       // SNDFILE*, owned
    bool m_bRaw8 = false;          // 8-bit PCM read as raw bytes
    TPlatWaveFormat m_Format;
    uint32_t m_DataBytes = 0;
    std::string m_Error;
    bool m_bMissing = false;
    std::vector<int16_t> m_Scratch;
};

// Writes a 16-bit PCM RIFF WAVE file (tests and tools). False when it cannot be written.
bool PLAT_WriteWaveFile16(const char* path, int channels, int samplesPerSec, const int16_t* samples,
                          size_t frames);

// ---- The device --------------------------------------------------------------------------
// Opens the default output device and makes its context current. `channels` and
// `samplesPerSec` are the program's wish for the mixing format; OpenAL mixes in floating point
// at the device's own rate, so they only serve as a hint. False with `error` set when no device
// opens (a machine without sound, or ALSOFT_DRIVERS naming none that works).
bool PLAT_SoundOpen(int channels, int samplesPerSec, std::string& error);
// Starts opening the default output device and its mixing context on a helper thread, so that
// the next PLAT_SoundOpen finds them made (a start opens the sound device anyway: this only does
// it beside the window's creation). Once; nothing changes when it fails (PLAT_SoundOpen then
// tries itself and reports).
void PLAT_SoundWarmUp();
// Waits for the warm-up and closes what it opened when no PLAT_SoundOpen took it (a start that
// ends before its sound starts); nothing otherwise.
void PLAT_SoundWarmUpEnd();
// Closes the context and the device. Every buffer must have been destroyed before.
void PLAT_SoundClose();
bool PLAT_SoundIsOpen();
// The name of the open device ("" when none).
std::string PLAT_SoundDeviceName();

// ---- Buffers -----------------------------------------------------------------------------
struct TPlatSampleStore;

// One playing voice over a block of samples. Made by Create (its own samples) or Duplicate
// (the original's samples). Destroy every buffer before PLAT_SoundClose.
class CPlatSoundBuffer
{
public:
    ~CPlatSoundBuffer();
    CPlatSoundBuffer(const CPlatSoundBuffer&) = delete;
    CPlatSoundBuffer& operator=(const CPlatSoundBuffer&) = delete;

    // A buffer of `bytes` bytes (a whole number of frames) of the format, filled with silence.
    static int32_t Create(const TPlatWaveFormat& format, uint32_t bytes, CPlatSoundBuffer** ppOut);
    // A second voice on the same samples, with its own volume, rate and cursor.
    int32_t Duplicate(CPlatSoundBuffer** ppOut);

    // The sample memory, to be written between Lock and Unlock; Unlock hands it to the device
    // (stopping every voice that plays it).
    int32_t Lock(void** ppData, uint32_t* pBytes);
    int32_t Unlock();

    // Starts playing from the cursor (a buffer stopped in the middle resumes there; one that
    // ended starts over).
    int32_t Play(bool loop);
    // Stops and keeps the cursor.
    int32_t Stop();
    bool IsPlaying() const;
    // The play cursor in bytes from the start of the samples.
    int32_t GetCurrentPosition(uint32_t* pBytes) const;
    int32_t SetCurrentPosition(uint32_t bytes);
    // Hundredths of a decibel, -10000 (silence) .. 0 (as recorded).
    int32_t SetVolume(int32_t hundredthsDb);
    // Playback rate in Hz; the samples' own rate plays them at their pitch.
    int32_t SetFrequency(uint32_t hz);
    uint32_t GetFrequency() const { return m_Frequency; }
    // OpenAL keeps a buffer's samples for its whole life: never lost.
    bool IsLost() const { return false; }
    const TPlatWaveFormat& Format() const;
    uint32_t Bytes() const;

    // The gain a volume in hundredths of a decibel stands for (0 at -10000 and below).
    static float VolumeToGain(int32_t hundredthsDb);

private:
    CPlatSoundBuffer() = default;
    TPlatSampleStore* m_pStore = nullptr;  // shared with duplicates, counted
    unsigned m_Source = 0;                 // the OpenAL source, owned
    uint32_t m_Frequency = 0;
    int64_t m_PendingFrame = -1;           // cursor set while not playing or paused
    bool m_bLoop = false;
};
