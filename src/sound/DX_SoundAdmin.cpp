// DX_SoundAdmin.cpp - the sound admin, the built-in sounds and the engine-sound switch
// (see DX_SoundAdmin.h).
#include "sound/DX_SoundAdmin.h"

#include <cstring>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_FS.h"
#include "sound/DX_Sound.h"

SoundAdmin* g_pSoundAdmin = nullptr;
SoundHalvex* g_pSoundHalvex = nullptr;

namespace
{
// The primary format the program asks the device for: stereo, 22050 Hz, 8 bits (the rate the
// shipped sounds are recorded at).
constexpr int kChannels = 2;
constexpr int kSamplesPerSec = 22050;
constexpr int kBits = 8;
constexpr uint32_t kPriorityLevel = 2;
constexpr float kReleaseSweepPeriod = 10.0f;  // s of application time
}  // namespace

SoundAdmin::SoundAdmin()
{
    for (int i = 0; i < MAX_SOUNDS; ++i)
    {
        m_pSounds[i] = nullptr;
        m_bUsed[i] = false;
    }
    m_ReleaseSweep.Init(CPeriodicTrigger::MODE_SECONDS, kReleaseSweepPeriod);
}

SoundAdmin::~SoundAdmin()
{
    // Slot 0 first, then the others in index order, then the device they play on.
    for (int i = 0; i < m_Capacity; ++i)
        if (m_bUsed[i])
            ReleaseSlot(i);
    if (m_bOwnsDevice && g_pDirectSoundDevice)
    {
        g_pDirectSoundDevice->ReleaseDevice();
        delete g_pDirectSoundDevice;
        g_pDirectSoundDevice = nullptr;
    }
    m_Capacity = 0;
    m_bTableReady = false;
}

bool SoundAdmin::Init()
{
    if (!g_pDirectSoundDevice)
    {
        g_pDirectSoundDevice = new CDirectSoundDevice;
        m_bOwnsDevice = true;
    }
    m_bInitialized = g_pDirectSoundDevice->Initialize(nullptr, kPriorityLevel, kChannels, kSamplesPerSec, kBits) ==
                     PLAT_SND_OK;
    m_Capacity = MAX_SOUNDS;
    m_bTableReady = true;
    int dummy = 0;
    Create(dummy, "Dummy.wav");
    // Slot 0 is the "no sound" index whatever happened: without the dummy it stays reserved
    // and empty, so that no real sound is ever handed out as index 0.
    m_bUsed[0] = m_bTableReady;
    return true;
}

CSound* SoundAdmin::Get(int index) const
{
    if (!m_bInitialized || index < 0 || index >= m_Capacity || !m_bUsed[index])
        return nullptr;
    return m_pSounds[index];
}

void SoundAdmin::Create(int& index, const char* fileName)
{
    index = 0;
    if (!m_bInitialized || !m_bTableReady || !g_pDirectSoundDevice)
        return;
    // Sound files are named by data files: they must stay inside the sound folder.
    if (!PLAT_IsContainedName(fileName))
    {
        LOGMSG(LOGF_ERROR, "SOUND", "Sound file name refused: <%s>", fileName ? fileName : "");
        return;
    }
    CStr path;
    PathJoin(&path, g_DirTable[DIR_SOUND], fileName);
    CSound* pSound = nullptr;
    HRESULT_SND hr = g_pDirectSoundDevice->Create(&pSound, path, SOUND_CREATE_FLAGS, nullptr, 1);
    if (hr < 0 || !pSound)
    {
        if (hr != PLAT_SND_E_FAIL)  // an unusable file has been logged by the reader
            LOG_DX_ERROR("Create", hr);
        return;
    }
    for (int i = 0; i < m_Capacity; ++i)
    {
        if (!m_bUsed[i])
        {
            m_pSounds[i] = pSound;
            m_bUsed[i] = true;
            pSound->SetVolume(1.0f);
            index = i;
            return;
        }
    }
    LOGMSG(LOGF_ERROR, "SOUND", "All %d sound slots are in use: <%s> not loaded", m_Capacity, fileName);
    delete pSound;
}

void SoundAdmin::ReleaseSlot(int slot)
{
    CSound* pSound = m_pSounds[slot];
    if (pSound && pSound->IsPlaying())
    {
        HRESULT_SND hr = pSound->Stop();
        if (hr < 0)
            LOG_DX_ERROR("Stop", hr);
    }
    delete pSound;
    m_pSounds[slot] = nullptr;
    m_bUsed[slot] = false;
}

void SoundAdmin::Release(int& index)
{
    if (index == 0 || !m_bInitialized)
        return;
    if (index > 0 && index < m_Capacity && m_bUsed[index])
        ReleaseSlot(index);
    index = 0;
}

void SoundAdmin::CreateIfChanged(int& index, const char* fileName)
{
    if (!fileName)
        fileName = "";
    if (index != 0 && strcmp(FileNameOfPath(GetSoundName(index)), fileName) == 0)
        return;
    Release(index);
    if (fileName[0])
        Create(index, fileName);
}

void SoundAdmin::Play(int index, bool loop)
{
    if (CSound* p = Get(index))
    {
        HRESULT_SND hr = p->Play(0, loop ? uint32_t(SOUND_PLAY_LOOPING) : 0u);
        if (hr < 0)
            LOG_DX_ERROR("Play", hr);
    }
}

void SoundAdmin::PlayIfIdle(int index, bool loop)
{
    if (CSound* p = Get(index))
        if (!p->IsPlaying())
            Play(index, loop);
}

bool SoundAdmin::IsPlaying(int index) const
{
    const CSound* p = Get(index);
    return p && p->IsPlaying();
}

void SoundAdmin::Stop(int index)
{
    if (CSound* p = Get(index))
    {
        HRESULT_SND hr = p->Stop();
        if (hr < 0)
            LOG_DX_ERROR("Stop", hr);
    }
}

void SoundAdmin::Reset(int index)
{
    if (CSound* p = Get(index))
    {
        HRESULT_SND hr = p->Reset();
        if (hr < 0)
            LOG_DX_ERROR("Reset", hr);
    }
}

void SoundAdmin::StopAll()
{
    for (int i = 0; i < m_Capacity; ++i)
        Stop(i);
}

void SoundAdmin::Pause(int index, bool pause)
{
    if (CSound* p = Get(index))
        p->Pause(pause);
}

void SoundAdmin::FadeOut(int index, float seconds)
{
    if (CSound* p = Get(index))
        p->FadeOut(seconds, false);
}

void SoundAdmin::FadeOutAndRelease(int& index, float seconds)
{
    if (!m_bInitialized)
        return;
    // Slot 0 is never released: its fade would only silence the "no sound" slot.
    if (index != 0)
        if (CSound* p = Get(index))
            p->FadeOut(seconds, true);
    index = 0;
}

bool SoundAdmin::IsFadingOut(int index) const
{
    const CSound* p = Get(index);
    return p && p->m_FadeOutTime != 0.0f;
}

void SoundAdmin::SetVolume(int index, float volume)
{
    if (CSound* p = Get(index))
        p->SetVolume(volume);
}

void SoundAdmin::SetMaxVolume(int index, float volume)
{
    if (CSound* p = Get(index))
        p->SetMaxVolume(volume);
}

void SoundAdmin::SetFrequency(int index, int hz)
{
    if (CSound* p = Get(index))
        p->SetFrequency(hz > 0 ? uint32_t(hz) : 0u);
}

void SoundAdmin::SetFrequencyFactor(int index, float factor)
{
    if (CSound* p = Get(index))
        p->SetFrequencyFactor(factor);
}

void SoundAdmin::SetListener(const float* position, const float* velocity)
{
    for (int i = 0; i < 3; ++i)
    {
        m_ListenerPos[i] = position[i];
        m_ListenerVel[i] = velocity[i];
    }
}

void SoundAdmin::SetSourceMotion(int index, const float* position, const float* velocity)
{
    if (CSound* p = Get(index))
        p->SetSourceMotion(m_ListenerPos, m_ListenerVel, position, velocity);
}

float SoundAdmin::GetPlayPosition(int index) const
{
    const CSound* p = Get(index);
    return p ? p->GetPlayPosition() : 0.0f;
}

float SoundAdmin::GetDuration(int index) const
{
    const CSound* p = Get(index);
    return p ? p->GetDuration() : 0.0f;
}

const char* SoundAdmin::GetSoundName(int index) const
{
    const CSound* p = Get(index);
    return p ? p->GetName() : "";
}

void SoundAdmin::Update()
{
    if (!m_bInitialized)
        return;
    for (int i = 0; i < m_Capacity; ++i)
        if (m_bUsed[i] && m_pSounds[i])
            m_pSounds[i]->Update(g_RealFrameTime, m_GlobalVolume);
    if (m_ReleaseSweep.IsDue())
    {
        for (int i = 1; i < m_Capacity; ++i)
            if (m_bUsed[i] && m_pSounds[i] && m_pSounds[i]->m_bReleaseDue)
                ReleaseSlot(i);
    }
}

int SoundAdmin::GetUsedCount() const
{
    int n = 0;
    for (int i = 0; i < m_Capacity; ++i)
        n += (m_bUsed[i] && m_pSounds[i]) ? 1 : 0;
    return n;
}

void SoundAdmin::DebugText(CStr& text)
{
    text.Append("Sound\n");
    if (!m_bInitialized)
    {
        text.Append(" Sound Not Initialized\n");
        return;
    }
    text.AppendFormat("Global Volume = %f\n", m_GlobalVolume);
    for (int i = 0; i < m_Capacity; ++i)
    {
        if (!m_bUsed[i] || !m_pSounds[i])
            continue;
        text.AppendFormat("%2.2i ", i);
        m_pSounds[i]->DebugText(text);
        text.Append("\n");
    }
}

// ---- Built-in sounds ---------------------------------------------------------------------

int SoundHalvex::Switch1 = 0, SoundHalvex::Switch2 = 0, SoundHalvex::Button1 = 0, SoundHalvex::Button2 = 0;
int SoundHalvex::Pip1 = 0, SoundHalvex::Pip4 = 0, SoundHalvex::Pip5 = 0, SoundHalvex::Pip6 = 0;
int SoundHalvex::Crash1 = 0, SoundHalvex::Crash2 = 0, SoundHalvex::Crash3 = 0;
int SoundHalvex::CrashRotor1 = 0, SoundHalvex::CrashRotor2 = 0;
int SoundHalvex::Touch1 = 0, SoundHalvex::Camera = 0;
int SoundHalvex::Ding1[4] = {0, 0, 0, 0};
int SoundHalvex::Ding2 = 0, SoundHalvex::Touch2 = 0, SoundHalvex::Pip1b = 0;
int SoundHalvex::AstAlien1 = 0, SoundHalvex::AstAlien2 = 0;
int SoundHalvex::AstExplosion1 = 0, SoundHalvex::AstExplosion2 = 0, SoundHalvex::AstExplosion3 = 0;
int SoundHalvex::AstGame1 = 0, SoundHalvex::AstGame2 = 0;

namespace
{
struct TBuiltInSound
{
    int* pIndex;
    const char* file;
    float maxVolume;
};

const TBuiltInSound s_BuiltIn[] = {
    {&SoundHalvex::Switch1, "ht_sw1.wav", 0.1f},       {&SoundHalvex::Switch2, "ht_sw2.wav", 0.1f},
    {&SoundHalvex::Button1, "ht_pb1.wav", 0.3f},       {&SoundHalvex::Button2, "ht_pb2.wav", 0.3f},
    {&SoundHalvex::Pip1, "Pip1.wav", 0.3f},            {&SoundHalvex::Pip4, "Pip4.wav", 0.3f},
    {&SoundHalvex::Pip5, "Pip5.wav", 0.3f},            {&SoundHalvex::Pip6, "Pip6.wav", 0.3f},
    {&SoundHalvex::Crash1, "Crash1.wav", 0.3f},        {&SoundHalvex::Crash2, "Crash2.wav", 0.3f},
    {&SoundHalvex::Crash3, "Crash3.wav", 0.3f},        {&SoundHalvex::CrashRotor1, "crash_rotor1.wav", 1.0f},
    {&SoundHalvex::CrashRotor2, "crash_rotor2.wav", 1.0f}, {&SoundHalvex::Touch1, "Touch1.wav", 0.3f},
    {&SoundHalvex::Camera, "camera.wav", 1.0f},        {&SoundHalvex::Ding1[0], "Ding1.wav", 0.05f},
    {&SoundHalvex::Ding1[1], "Ding1.wav", 0.05f},      {&SoundHalvex::Ding1[2], "Ding1.wav", 0.05f},
    {&SoundHalvex::Ding1[3], "Ding1.wav", 0.05f},      {&SoundHalvex::Ding2, "Ding2.wav", 0.05f},
    {&SoundHalvex::Touch2, "Touch1.wav", 0.3f},        {&SoundHalvex::Pip1b, "Pip1.wav", 0.3f},
};

const TBuiltInSound s_GameSounds[] = {
    {&SoundHalvex::AstAlien1, "AST_Alien1.wav", 0.015f},
    {&SoundHalvex::AstAlien2, "AST_Alien2.wav", 0.01f},
    {&SoundHalvex::AstExplosion1, "AST_Explosion1.wav", 0.05f},
    {&SoundHalvex::AstExplosion2, "AST_Explosion2.wav", 0.05f},
    {&SoundHalvex::AstExplosion3, "AST_Explosion3.wav", 0.05f},
    {&SoundHalvex::AstGame1, "AST_Game1.wav", 0.07f},
    {&SoundHalvex::AstGame2, "AST_Game2.wav", 0.07f},
};

template <size_t N>
void CreateSounds(const TBuiltInSound (&list)[N])
{
    if (!g_pSoundAdmin)
        return;
    for (const TBuiltInSound& s : list)
    {
        g_pSoundAdmin->Create(*s.pIndex, s.file);
        g_pSoundAdmin->SetMaxVolume(*s.pIndex, s.maxVolume);
    }
}

template <size_t N>
void ReleaseSounds(const TBuiltInSound (&list)[N])
{
    for (const TBuiltInSound& s : list)
    {
        if (g_pSoundAdmin)
            g_pSoundAdmin->Release(*s.pIndex);
        *s.pIndex = 0;
    }
}
}  // namespace

void SoundHalvex::Load()
{
    CreateSounds(s_BuiltIn);
}

void SoundHalvex::Free()
{
    ReleaseSounds(s_BuiltIn);
    FreeGameSounds();
}

void SoundHalvex::LoadGameSounds()
{
    if (AstAlien1 != 0)
        return;
    CreateSounds(s_GameSounds);
}

void SoundHalvex::FreeGameSounds()
{
    ReleaseSounds(s_GameSounds);
}

void PlayRefusalSound()
{
    if (g_pSoundAdmin && g_pSoundHalvex)
        g_pSoundAdmin->Play(SoundHalvex::Pip1, false);
}

void PlayConfirmationSound()
{
    if (g_pSoundAdmin && g_pSoundHalvex)
        g_pSoundAdmin->Play(SoundHalvex::Ding2, false);
}

void PlayDingSound()
{
    // Instances 1..3 in turn, starting with the second, so that quick repeats overlap.
    static int s_Counter = 0;
    s_Counter = (s_Counter + 1) % 3;
    if (g_pSoundAdmin)
        g_pSoundAdmin->Play(SoundHalvex::Ding1[s_Counter], false);
}

int OnSoundEngineEnableCommand(int command)
{
    if (command != UC_SOUND_ENGINE_ENABLE)
        return 0;
    if (g_pConfigPropertySet)
        g_pConfigPropertySet->m_bSoundEngineEnable = !g_pConfigPropertySet->m_bSoundEngineEnable;
    return UC_SOUND_ENGINE_ENABLE;
}
