// Sound output over OpenAL Soft, wave files over libsndfile (see Plat_Audio.h).
#include "platform/Plat_Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <utility>

#include "platform/Plat_FS.h"

namespace
{
// Plays sounds through OpenAL and moves samples between memory and sound files. Opening the device
// makes one context current, taking over what a helper thread prepared or creating it on the spot,
// and the buffer code tests for that context before it touches OpenAL. Samples sit in a counted
// store with a caller-side copy and one OpenAL buffer; a voice adds its own source, so duplicates
// share data but not cursor, volume or rate. New samples enter by Lock, a write to the returned
// memory, then Unlock. Voices must go before the device, because their destructor skips the OpenAL
// cleanup once the context is gone.
ALCdevice* s_pDevice = nullptr;
ALCcontext* s_pContext = nullptr;
// The device and context the warm-up is making (taken by the first PLAT_SoundOpen), the device
// paused until the first sound plays.
struct TEarlyDevice
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool paused = false;
};
// Valid from the warm-up until PLAT_SoundOpen or PLAT_SoundWarmUpEnd calls get(), which empties
// it; so just one of the two comes to own the handles.
std::future<TEarlyDevice> s_Early;
// The open device is paused and resumes when the first sound plays.
bool s_bPausedUntilPlay = false;

// Files above this size are refused: the whole sound sits in one buffer, and the byte counts
// of the sound layer are 32-bit.
constexpr int64_t kMaxDataBytes = int64_t(256) << 20;
}  // namespace

// An unknown code yields null, not an empty string, so test the result before printing it.
const char* PLAT_SoundResultName(int32_t code)
{
    switch (code)
    {
    case PLAT_SND_OK: return "OK";
    case PLAT_SND_E_FAIL: return "E_FAIL";
    case PLAT_SND_E_INVALIDARG: return "E_INVALIDARG";
    case PLAT_SND_E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case PLAT_SND_E_NOTINITIALIZED: return "CO_E_NOTINITIALIZED";
    case PLAT_SND_E_NODRIVER: return "DSERR_NODRIVER";
    case PLAT_SND_E_BADFORMAT: return "DSERR_BADFORMAT";
    case PLAT_SND_E_BUFFERTOOSMALL: return "DSERR_BUFFERTOOSMALL";
    default: return nullptr;
    }
}

// ---- Wave files --------------------------------------------------------------------------

CPlatWaveFile::~CPlatWaveFile()
{
    Close();
}

// Works on a file that was never opened or is already closed, as only a non-null handle reaches
// libsndfile. The error text and the missing flag survive it; Open clears those.
void CPlatWaveFile::Close()
{
    if (m_pFile)
        sf_close(static_cast<SNDFILE*>(m_pFile));
    m_pFile = nullptr;
    m_DataBytes = 0;
    m_Format = TPlatWaveFormat();
}

// m_pFile is set last, after the checks, so a failed Open leaves the object closed, with no data
// bytes and a default format.
bool CPlatWaveFile::Open(const char* path)
{
    Close();
    m_Error.clear();
    m_bMissing = false;
    std::string native;
    // A null path, one that does not resolve and one that is not a file all count as missing.
    if (!path || !PLAT_ResolvePath(path, native) || !PLAT_IsFile(native.c_str()))
    {
        m_bMissing = true;
        m_Error = "No such file";
        return false;
    }
    SF_INFO info;
    // libsndfile expects a zeroed format field when it opens an ordinary file for reading.
    memset(&info, 0, sizeof(info));
    SNDFILE* pFile = sf_open(native.c_str(), SFM_READ, &info);
    if (!pFile)
    {
        // With no handle to ask, the null argument fetches the error of the open that just failed.
        m_Error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
    {
        m_Error = "Unsupported channel count or sample rate";
        sf_close(pFile);
        return false;
    }
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // Only unsigned 8-bit samples take the raw path; signed 8-bit ones are converted to 16 bits
    // like the rest.
    m_bRaw8 = (subtype == SF_FORMAT_PCM_U8);
    TPlatWaveFormat& f = m_Format;
    f.formatTag = 1;
    f.channels = uint16_t(info.channels);
    f.samplesPerSec = uint32_t(info.samplerate);
    f.bitsPerSample = m_bRaw8 ? 8 : 16;
    // 16-bit stereo at 44100 Hz gives 2 x 16 / 8 = 4 bytes a frame and 176400 bytes a second.
    f.blockAlign = uint16_t(f.channels * f.bitsPerSample / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    // Measured in the delivered format, not the file's own, and in 64 bits so that the limit is
    // tested before the value is narrowed. At 4 bytes a frame the limit of 268435456 bytes admits
    // 67108864 frames.
    const int64_t bytes = int64_t(info.frames) * f.blockAlign;
    if (bytes > kMaxDataBytes || bytes < 0)
    {
        m_Error = "Sound file too long";
        sf_close(pFile);
        // The format was already filled in here, unlike at the earlier exits, so it has to be
        // reset.
        m_Format = TPlatWaveFormat();
        return false;
    }
    m_DataBytes = uint32_t(bytes);
    m_pFile = pFile;
    return true;
}

bool CPlatWaveFile::Rewind()
{
    if (!m_pFile)
        return false;
    return sf_seek(static_cast<SNDFILE*>(m_pFile), 0, SEEK_SET) == 0;
}

// The request is rounded down to whole frames: with 4-byte frames, 10 bytes ask for 2 frames and
// yield at most 8 bytes. Zero means the end of the samples or a request smaller than one frame.
int64_t CPlatWaveFile::Read(void* pDest, uint32_t bytes)
{
    if (!m_pFile || !pDest)
        return -1;
    SNDFILE* pFile = static_cast<SNDFILE*>(m_pFile);
    const uint32_t frames = bytes / m_Format.blockAlign;
    if (frames == 0)
        return 0;
    if (m_bRaw8)
    {
        // An 8-bit WAVE file holds unsigned bytes, exactly what an 8-bit buffer plays.
        sf_count_t n = sf_read_raw(pFile, pDest, sf_count_t(frames) * m_Format.blockAlign);
        // The raw read counts bytes, so its result needs no scaling.
        return n < 0 ? -1 : n;
    }
    // Converts whatever the file stores to 16-bit samples and counts frames, hence the
    // multiplication on return.
    sf_count_t n = sf_readf_short(pFile, static_cast<short*>(pDest), frames);
    return n < 0 ? -1 : n * m_Format.blockAlign;
}

// Expects interleaved samples, so the array must hold frames x channels values.
bool PLAT_WriteWaveFile16(const char* path, int channels, int samplesPerSec, const int16_t* samples,
                          size_t frames)
{
    SF_INFO info;
    memset(&info, 0, sizeof(info));
    info.channels = channels;
    info.samplerate = samplesPerSec;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* pFile = sf_open(PLAT_NativePath(path).c_str(), SFM_WRITE, &info);
    if (!pFile)
        return false;
    bool ok = sf_writef_short(pFile, samples, sf_count_t(frames)) == sf_count_t(frames);
    // The close comes first in the expression so that it also runs after a short write; a failure
    // of either makes the result false.
    return sf_close(pFile) == 0 && ok;
}

// ---- The device --------------------------------------------------------------------------

namespace
{
// The program uses no effects: without auxiliary sends each source's mixing state is smaller.
ALCcontext* CreateMixingContext(ALCdevice* device)
{
    // One key and value pair, then the zero that ends the list.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    return alcCreateContext(device, attributes);
}

// OpenAL Soft's pause of a whole device (ALC_SOFT_pause_device): a paused device runs no mixing
// thread. False when the device cannot be paused.
bool SetDevicePaused(ALCdevice* device, bool paused)
{
    using TPauseFn = void(ALC_APIENTRY*)(ALCdevice*);
    // A null device is answered with false, which lets the warm-up pass on the result of a failed
    // open untested.
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device"))
        return false;
    const auto fn = reinterpret_cast<TPauseFn>(
        alcGetProcAddress(device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (!fn)
        return false;
    fn(device);
    return alcGetError(device) == ALC_NO_ERROR;
}
}  // namespace

bool PLAT_SoundOpen(int channels, int samplesPerSec, std::string& error)
{
    (void)channels;
    (void)samplesPerSec;
    // A second open replaces the first; without this the old handles would be overwritten and
    // leak.
    PLAT_SoundClose();
    if (s_Early.valid())
    {
        // Blocks until the helper thread is done. The future is empty afterwards, so a later open
        // creates its own device.
        const TEarlyDevice early = s_Early.get();
        s_pDevice = early.device;
        s_pContext = early.context;
        s_bPausedUntilPlay = early.paused;
    }
    // Also the second attempt when the warm-up came back without a device.
    if (!s_pDevice)
        s_pDevice = alcOpenDevice(nullptr);
    if (!s_pDevice)
    {
        error = "no audio output device could be opened";
        return false;
    }
    // The warm-up can deliver a device whose context failed, so the two are tested separately.
    if (!s_pContext)
        s_pContext = CreateMixingContext(s_pDevice);
    if (!s_pContext || !alcMakeContextCurrent(s_pContext))
    {
        error = "the audio device refused a mixing context";
        PLAT_SoundClose();
        return false;
    }
    // The program computes distance attenuation and Doppler shift itself.
    alDistanceModel(AL_NONE);
    // These settings belong to the current context, so they have to follow alcMakeContextCurrent
    // and be made again for each new one.
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, 1.0f);
    return true;
}

// The helper fills only its own TEarlyDevice and hands it over through the future, so the static
// handles need no lock. It leaves the context not current; PLAT_SoundOpen does that on its own
// thread.
void PLAT_SoundWarmUp()
{
    static bool s_started = false;
    if (s_started || s_pDevice)
        return;
    // Never reset, so a process gets one warm-up at most, even after a failure or a close.
    s_started = true;
    // The async policy forces a thread; a deferred task would not run until get().
    s_Early = std::async(std::launch::async, [] {
        TEarlyDevice early;
        early.device = alcOpenDevice(nullptr);
        // Nothing plays while the program starts: until its first sound the device mixes no
        // silence on a thread of its own (a twentieth of the start's processor time).
        early.paused = SetDevicePaused(early.device, true);
        early.context = early.device ? CreateMixingContext(early.device) : nullptr;
        return early;
    });
}

// Once PLAT_SoundOpen has taken the result the future is invalid, so this cannot close a device in
// use.
void PLAT_SoundWarmUpEnd()
{
    if (!s_Early.valid())
        return;
    const TEarlyDevice early = s_Early.get();
    if (early.context)
        alcDestroyContext(early.context);
    if (early.device)
        alcCloseDevice(early.device);
}

// The order matters: the context must stop being current before it is destroyed, and be destroyed
// before its device is closed. Each handle is tested alone because PLAT_SoundOpen also calls this
// with a device but no context.
void PLAT_SoundClose()
{
    if (s_pContext)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s_pContext);
    }
    if (s_pDevice)
        alcCloseDevice(s_pDevice);
    s_pContext = nullptr;
    s_pDevice = nullptr;
    s_bPausedUntilPlay = false;
}

bool PLAT_SoundIsOpen()
{
    return s_pContext != nullptr;
}

std::string PLAT_SoundDeviceName()
{
    if (!s_pDevice)
        return std::string();
    const ALCchar* name = alcGetString(s_pDevice, ALC_DEVICE_SPECIFIER);
    // Building a std::string from a null pointer is undefined, hence the test.
    return name ? name : "";
}

// ---- Buffers -----------------------------------------------------------------------------

// The samples of a buffer and its duplicates: the caller's copy (for Lock) and the OpenAL
// buffer made from it at Unlock.
struct TPlatSampleStore
{
    // Starts at one for the voice Create makes; Duplicate adds one and each destructor takes one
    // away.
    int refs = 1;
    TPlatWaveFormat format;
    std::vector<uint8_t> bytes;
    ALuint buffer = 0;
    std::vector<ALuint> sources;  // every voice that plays these samples
};

namespace
{
// Zero means unplayable, for example 24-bit samples or three channels; Create turns it into
// PLAT_SND_E_BADFORMAT.
ALenum AlFormat(const TPlatWaveFormat& f)
{
    if (f.formatTag != 1)
        return 0;
    if (f.bitsPerSample == 8)
        return f.channels == 1 ? AL_FORMAT_MONO8 : f.channels == 2 ? AL_FORMAT_STEREO8 : 0;
    if (f.bitsPerSample == 16)
        return f.channels == 1 ? AL_FORMAT_MONO16 : f.channels == 2 ? AL_FORMAT_STEREO16 : 0;
    return 0;
}

// A voice that stays at the listener: volume and rate are all that change.
bool MakeSource(ALuint buffer, ALuint* pSource)
{
    // OpenAL holds an error until it is read, so a stale one would be blamed on alGenSources.
    alGetError();
    alGenSources(1, pSource);
    if (alGetError() != AL_NO_ERROR)
        return false;
    // Relative to the listener at distance zero, the voice stays put wherever the listener is.
    alSourcei(*pSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(*pSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(*pSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(*pSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(*pSource, AL_BUFFER, ALint(buffer));
    return true;
}

// The voice must have let go of the OpenAL buffer before this, since OpenAL refuses to delete one
// that a source still holds.
void ReleaseStore(TPlatSampleStore* pStore)
{
    if (--pStore->refs > 0)
        return;
    if (pStore->buffer && PLAT_SoundIsOpen())
        alDeleteBuffers(1, &pStore->buffer);
    delete pStore;
}
}  // namespace

int32_t CPlatSoundBuffer::Create(const TPlatWaveFormat& format, uint32_t bytes, CPlatSoundBuffer** ppOut)
{
    if (!ppOut)
        return PLAT_SND_E_INVALIDARG;
    *ppOut = nullptr;
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    const ALenum alFormat = AlFormat(format);
    if (!alFormat || format.samplesPerSec == 0)
        return PLAT_SND_E_BADFORMAT;
    // With 4-byte frames, sizes 0 and 10 are refused and 12 passes.
    if (bytes < format.blockAlign || bytes % format.blockAlign != 0)
        return PLAT_SND_E_BUFFERTOOSMALL;

    TPlatSampleStore* pStore = new TPlatSampleStore;
    pStore->format = format;
    // Uploaded below as well, so a voice played before any Unlock is silent.
    pStore->bytes.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
    alGetError();
    alGenBuffers(1, &pStore->buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        // No name was generated, so ReleaseStore must find zero and skip the deletion.
        pStore->buffer = 0;
        ReleaseStore(pStore);
        return PLAT_SND_E_OUTOFMEMORY;
    }
    alBufferData(pStore->buffer, alFormat, pStore->bytes.data(), ALsizei(bytes), ALsizei(format.samplesPerSec));
    if (alGetError() != AL_NO_ERROR)
    {
        // Here the OpenAL buffer does exist, and ReleaseStore deletes it along with the samples.
        ReleaseStore(pStore);
        return PLAT_SND_E_OUTOFMEMORY;
    }
    CPlatSoundBuffer* pBuffer = new CPlatSoundBuffer;
    pBuffer->m_pStore = pStore;
    pBuffer->m_Frequency = format.samplesPerSec;
    if (!MakeSource(pStore->buffer, &pBuffer->m_Source))
    {
        delete pBuffer;  // releases the store
        return PLAT_SND_E_OUTOFMEMORY;
    }
    // Unlock walks this list to detach voices, so a source missing from it would make the upload
    // fail.
    pStore->sources.push_back(pBuffer->m_Source);
    *ppOut = pBuffer;
    return PLAT_SND_OK;
}

int32_t CPlatSoundBuffer::Duplicate(CPlatSoundBuffer** ppOut)
{
    if (!ppOut)
        return PLAT_SND_E_INVALIDARG;
    *ppOut = nullptr;
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    CPlatSoundBuffer* pBuffer = new CPlatSoundBuffer;
    pBuffer->m_pStore = m_pStore;
    // Counted before MakeSource can fail: the delete below then drops this reference and not the
    // original's.
    m_pStore->refs++;
    pBuffer->m_Frequency = m_pStore->format.samplesPerSec;
    if (!MakeSource(m_pStore->buffer, &pBuffer->m_Source))
    {
        delete pBuffer;
        return PLAT_SND_E_OUTOFMEMORY;
    }
    m_pStore->sources.push_back(pBuffer->m_Source);
    *ppOut = pBuffer;
    return PLAT_SND_OK;
}

CPlatSoundBuffer::~CPlatSoundBuffer()
{
    if (m_Source && PLAT_SoundIsOpen())
    {
        // Stopped, detached and deleted before the store is released, as the last release deletes
        // the OpenAL buffer.
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
    }
    if (m_pStore)
    {
        auto& s = m_pStore->sources;
        // Keeps a later Unlock by a surviving duplicate from touching a deleted source. A voice
        // whose source was never made has no entry, and nothing is erased.
        s.erase(std::remove(s.begin(), s.end(), m_Source), s.end());
        ReleaseStore(m_pStore);
    }
}

const TPlatWaveFormat& CPlatSoundBuffer::Format() const
{
    return m_pStore->format;
}

uint32_t CPlatSoundBuffer::Bytes() const
{
    return uint32_t(m_pStore->bytes.size());
}

// The memory is shared by all duplicates and is not resized after Create. OpenAL plays its own
// copy, so changes stay unheard until Unlock.
int32_t CPlatSoundBuffer::Lock(void** ppData, uint32_t* pBytes)
{
    if (!ppData || !pBytes)
        return PLAT_SND_E_INVALIDARG;
    *ppData = m_pStore->bytes.data();
    *pBytes = uint32_t(m_pStore->bytes.size());
    return PLAT_SND_OK;
}

int32_t CPlatSoundBuffer::Unlock()
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    // OpenAL refuses new data for a buffer that a source holds: every voice lets go of it
    // for the upload and takes it back afterwards, stopped at its start.
    for (ALuint source : m_pStore->sources)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    // Drops errors from the detaching, so that the result below speaks of the upload alone.
    alGetError();
    const TPlatWaveFormat& f = m_pStore->format;
    alBufferData(m_pStore->buffer, AlFormat(f), m_pStore->bytes.data(), ALsizei(m_pStore->bytes.size()),
                 ALsizei(f.samplesPerSec));
    const bool ok = alGetError() == AL_NO_ERROR;
    // Done even when the upload failed, or the voices would be left without a buffer. None is
    // restarted: the caller has to call Play again.
    for (ALuint source : m_pStore->sources)
        alSourcei(source, AL_BUFFER, ALint(m_pStore->buffer));
    return ok ? PLAT_SND_OK : PLAT_SND_E_FAIL;
}

int32_t CPlatSoundBuffer::Play(bool loop)
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    m_bLoop = loop;
    alGetError();
    // Set before the state test, so Play on a sounding voice changes its looping without
    // restarting it.
    alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return PLAT_SND_OK;
    if (s_bPausedUntilPlay)
    {
        // Cleared whatever the resume returns, so only the first play after opening tries it.
        s_bPausedUntilPlay = false;
        SetDevicePaused(s_pDevice, false);
    }
    alSourcePlay(m_Source);
    // A cursor set while the voice stood (stopped or never started) applies from here.
    if (m_PendingFrame > 0 && state != AL_PAUSED)
        alSourcei(m_Source, AL_SAMPLE_OFFSET, ALint(m_PendingFrame));
    // The wish is used up; once the sound has ended, the next Play begins at the first frame.
    m_PendingFrame = -1;
    return alGetError() == AL_NO_ERROR ? PLAT_SND_OK : PLAT_SND_E_FAIL;
}

// A voice that already ended is left stopped, so its next Play starts over instead of resuming.
int32_t CPlatSoundBuffer::Stop()
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // Pausing keeps the cursor where it is, as a stopped sound card buffer does.
    if (state == AL_PLAYING)
        alSourcePause(m_Source);
    return PLAT_SND_OK;
}

bool CPlatSoundBuffer::IsPlaying() const
{
    if (!PLAT_SoundIsOpen())
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Frames become bytes through blockAlign: frame 1000 of 16-bit stereo reads as 4000. The output is
// zeroed before the device test, so it is defined when no device is open.
int32_t CPlatSoundBuffer::GetCurrentPosition(uint32_t* pBytes) const
{
    if (!pBytes)
        return PLAT_SND_E_INVALIDARG;
    *pBytes = 0;
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    int64_t frame = 0;
    if (state == AL_PLAYING || state == AL_PAUSED)
    {
        ALint offset = 0;
        alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
        frame = offset;
    }
    else if (m_PendingFrame > 0)
        frame = m_PendingFrame;
    *pBytes = uint32_t(frame * m_pStore->format.blockAlign);
    return PLAT_SND_OK;
}

int32_t CPlatSoundBuffer::SetCurrentPosition(uint32_t bytes)
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    const uint32_t total = uint32_t(m_pStore->bytes.size());
    // Clamped to the last byte, then rounded down to a frame: with 4000 bytes and 4-byte frames,
    // 5000 becomes 3999 and frame 999, and 1001 becomes frame 250.
    const int64_t frame = std::min(bytes, total ? total - 1 : 0) / m_pStore->format.blockAlign;
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED)
    {
        alSourcei(m_Source, AL_SAMPLE_OFFSET, ALint(frame));
        // The cursor moved at once, so an older wish must not apply at a later play.
        m_PendingFrame = -1;
    }
    else
    {
        // A stopped voice starts over at its next play: rewind it and keep the wish.
        alSourceRewind(m_Source);
        m_PendingFrame = frame;
    }
    return PLAT_SND_OK;
}

float CPlatSoundBuffer::VolumeToGain(int32_t hundredthsDb)
{
    // The formula would still give 0.00001 here; the cut makes it true silence.
    if (hundredthsDb <= -10000)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    // Twenty decibels are a factor of ten in amplitude, and the unit is a hundredth, hence 2000:
    // -2000 gives 0.1 and -600 about 0.5.
    return std::pow(10.0f, float(hundredthsDb) / 2000.0f);
}

int32_t CPlatSoundBuffer::SetVolume(int32_t hundredthsDb)
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    alSourcef(m_Source, AL_GAIN, VolumeToGain(hundredthsDb));
    return PLAT_SND_OK;
}

int32_t CPlatSoundBuffer::SetFrequency(uint32_t hz)
{
    if (!PLAT_SoundIsOpen())
        return PLAT_SND_E_NOTINITIALIZED;
    if (hz == 0)
        return PLAT_SND_E_INVALIDARG;
    m_Frequency = hz;
    // Pitch is a ratio: 22050 Hz samples at 44100 give 2.0, twice as fast and an octave up. Create
    // refuses a zero sample rate, so the divisor is not zero.
    alSourcef(m_Source, AL_PITCH, float(hz) / float(m_pStore->format.samplesPerSec));
    return PLAT_SND_OK;
}
