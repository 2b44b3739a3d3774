// DX_SoundPowerPlant.cpp - engine sound sets (see DX_SoundPowerPlant.h).
#include "sound/DX_SoundPowerPlant.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "platform/Plat_FS.h"
#include "sound/DX_SoundAdmin.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Plot.h"

namespace
{
// Plays an engine's sound by turning rpm and throttle into volume and pitch for a few looping
// samples, with optional start and stop samples blended over them. Load reads a set, builds a
// table of loop volumes over rpm and creates the sounds silent. Start and Stop begin playback and
// set the state, while Update does the mixing and notices when a start or stop sample has ended. A
// transition therefore finishes only while Update keeps being called and the blender is not
// paused. The functions near the end keep one shared list of set names.
constexpr float kRpmPerRadps = 60.0f / (2.0f * float(M_PI));
constexpr float kMaxRpm = 1000000.0f;

// The row order is a contract with PropertiesToMembers, which reads the values by position and not
// by tag. A row moved, added or removed here needs the same change there and in PROPERTY_COUNT.
const TPropertyDescriptor s_Table[CPropertySet_SoundPowerPlant::PROPERTY_COUNT] = {
    {true, PT_TEXT, "WAV_FILE_0"},
    {true, PT_TEXT, "WAV_FILE_1"},
    {true, PT_TEXT, "WAV_FILE_2"},
    {true, PT_TEXT, "WAV_FILE_3"},
    {true, PT_FLOAT, "WAV_RPM_0", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "WAV_RPM_1", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "WAV_RPM_2", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "WAV_RPM_3", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "MAX_RPM", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "WAV_VOL_0", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "WAV_VOL_1", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "WAV_VOL_2", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "WAV_VOL_3", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "CROSS_RPM_01", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "CROSS_RPM_12", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "CROSS_RPM_23", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "CROSS_BW_01", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "CROSS_BW_12", 1.0f, 0.0f, kMaxRpm},
    {true, PT_FLOAT, "CROSS_BW_23", 1.0f, 0.0f, kMaxRpm},
    {true, PT_TEXT, "WAV_START_FILE"},
    {true, PT_TEXT, "WAV_STOP_FILE"},
    {true, PT_FLOAT, "WAV_START_VOL", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "WAV_STOP_VOL", 0.1f, 0.0f, 1.0f},
    {true, PT_FLOAT, "TIME_START_OVERLAP_IDLE", 0.1f, 0.0f, 100.0f},
    {true, PT_FLOAT, "TIME_STOPOVERLAP_IDLE", 0.1f, 0.0f, 100.0f},
    {true, PT_FLOAT, "TRACKER_VOLUME_VELOCITY", 0.1f, 0.0f, 100.0f},
    {true, PT_FLOAT, "VOLUME_AT_MIN_THROTTLE", 0.1f, 0.0f, 1.0f},
};

// Null until GetSoundPowerPlantList builds it. FreeSoundPowerPlantList sets it back to null, so
// the next request scans the folder again.
CStringListDynamic* s_pSoundSetList = nullptr;

// The admin, or a silent one when there is none (parts built without the program around
// them): every operation of an admin without a device does nothing.
SoundAdmin& Sounds()
{
    // The global pointer is tested on every call, so the admin may appear or go away during a
    // blender's life.
    static SoundAdmin s_Silent;
    return g_pSoundAdmin ? *g_pSoundAdmin : s_Silent;
}

// The user's engine-sound settings (defaults when there is no configuration).
bool EngineSoundEnabled()
{
    return g_pConfigPropertySet ? g_pConfigPropertySet->m_bSoundEngineEnable : true;
}
float EngineVolumeFactor()
{
    // The setting is a percentage: 50 becomes a factor of 0.5.
    return (g_pConfigPropertySet ? g_pConfigPropertySet->m_SoundEngineVolume : 50.0f) / 100.0f;
}
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}
}  // namespace

// ---- The property set --------------------------------------------------------------------

CPropertySet_SoundPowerPlant::CPropertySet_SoundPowerPlant()
{
    // The float members have no initialisers in the class, so this call gives them their first
    // values. Inside a constructor the virtual call resolves to this class's own version.
    SetDefaultValues();
    SetDisplayTextsOn(false);
    Init("SOUND_POWER_PLANT", s_Table, PROPERTY_COUNT);
    ClearDefaultMarks();
}

void CPropertySet_SoundPowerPlant::SetDefaultValues()
{
    // Load relies on these values meaning "not given": an empty file name ends the count of loops,
    // and an rpm of 0 on a counted loop refuses the set.
    for (int i = 0; i < 4; ++i)
    {
        m_WavFile[i].Empty();
        m_WavRpm[i] = 0.0f;
        m_WavVol[i] = 0.0f;
    }
    m_MaxRpm = 0.0f;
    for (int i = 0; i < 3; ++i)
        m_CrossRpm[i] = m_CrossBw[i] = 0.0f;
    m_WavStartFile.Empty();
    m_WavStopFile.Empty();
    m_WavStartVol = m_WavStopVol = 0.0f;
    m_TimeStartOverlapIdle = m_TimeStopOverlapIdle = 0.0f;
    m_TrackerVolumeVelocity = 0.0f;
    m_VolumeAtMinThrottle = 0.0f;
}

void CPropertySet_SoundPowerPlant::PropertiesToMembers()
{
    // Running index into s_Table: 0-3 loop files, 4-7 their rpm, 8 MAX_RPM, 9-12 volumes, 13-15
    // crossings, 16-18 bandwidths, 19-20 start and stop files, 21-22 their volumes, 23-24 overlap
    // times, 25 tracker velocity, 26 volume at minimum throttle.
    int row = 0;
    for (int i = 0; i < 4; ++i)
        m_WavFile[i].Assign(MemberText(row++, ""));
    for (int i = 0; i < 4; ++i)
        m_WavRpm[i] = MemberFloat(row++, 0.0f);
    m_MaxRpm = MemberFloat(row++, 0.0f);
    for (int i = 0; i < 4; ++i)
        m_WavVol[i] = MemberFloat(row++, 0.0f);
    for (int i = 0; i < 3; ++i)
        m_CrossRpm[i] = MemberFloat(row++, 0.0f);
    for (int i = 0; i < 3; ++i)
        m_CrossBw[i] = MemberFloat(row++, 0.0f);
    m_WavStartFile.Assign(MemberText(row++, ""));
    m_WavStopFile.Assign(MemberText(row++, ""));
    m_WavStartVol = MemberFloat(row++, 0.0f);
    m_WavStopVol = MemberFloat(row++, 0.0f);
    m_TimeStartOverlapIdle = MemberFloat(row++, 0.0f);
    m_TimeStopOverlapIdle = MemberFloat(row++, 0.0f);
    m_TrackerVolumeVelocity = MemberFloat(row++, 0.0f);
    m_VolumeAtMinThrottle = MemberFloat(row++, 0.0f);
}

// ---- The blender -------------------------------------------------------------------------

CSoundPowerPlant::CSoundPowerPlant()
{
    // A placeholder that differs from the empty name, so the first LoadIfChanged with "" still
    // goes through Load and reaches the fallback.
    m_Name.Assign("*");
}

CSoundPowerPlant::~CSoundPowerPlant()
{
    Unload();
}

void CSoundPowerPlant::Unload()
{
    // Load and the destructor both come through here, so the pointers are nulled after deletion
    // and can be deleted again without effect.
    delete m_pSet;
    m_pSet = nullptr;
    delete m_pTable;
    m_pTable = nullptr;
    for (int& s : m_LoopSound)
        Sounds().Release(s);
    Sounds().Release(m_StartSound);
    Sounds().Release(m_StopSound);
    for (int& s : m_LoopSound)
        s = 0;  // also when the admin had gone before the blender
    m_StartSound = m_StopSound = 0;
    m_LoopCount = 0;
    m_bLoaded = false;
}

bool CSoundPowerPlant::Load(const char* name)
{
    // The old set goes before the new name is looked at. A failed load therefore leaves the
    // blender empty and does not keep the previous sounds.
    Unload();
    m_RotationSpeed = 0.0f;
    m_Throttle = 0.0f;
    m_EngineState = ENGINE_STOPPED;
    m_RunState = RUN_NONE;
    if (!name)
        name = "";

    // Holds the reason for refusing the set; null means no objection so far. The containment test
    // comes before the path is built, so a name leading out of the folder is never opened.
    const char* refused = nullptr;
    if (name[0] && PLAT_IsContainedName(name))
    {
        CStr fileName;
        fileName.Format("%s.PPS", name);
        m_pSet = new CPropertySet_SoundPowerPlant;
        CLoader loader;
        CLoader* pBlock = loader.Init(fileName, g_DirTable[DIR_CONFIG]) ? loader.GetBlock("SOUND_POWER_PLANT") : nullptr;
        if (!pBlock)
            refused = "file or block SOUND_POWER_PLANT not found";
        else
        {
            m_pSet->LoadFromBlock(pBlock, nullptr);  // a missing tag is logged and reads as 0 or ""
            m_LoopCount = 0;
            // Counting stops at the first empty name: with WAV_FILE_0 and WAV_FILE_2 given but not
            // WAV_FILE_1, only one loop is used.
            while (m_LoopCount < 4 && !m_pSet->m_WavFile[m_LoopCount].IsEmpty())
                m_LoopCount++;
            if (m_LoopCount == 0)
                refused = "no WAV_FILE_0";
            for (int i = 0; i < m_LoopCount && !refused; ++i)
                if (m_pSet->m_WavRpm[i] <= 0.0f)
                    refused = "a loop sample without its WAV_RPM";  // no finite playback rate
        }
    }
    else if (name[0])
        refused = "name outside the data folder";

    if (!name[0] || refused)
    {
        // Only a non-empty name is logged, and on that path a reason has been set.
        if (name[0])
            LOGMSG(LOGF_ASSERT, "SOUND", "Error Loading File <%s> (%s)", name, refused);
        delete m_pSet;
        m_pSet = nullptr;
        m_LoopCount = 0;
        // Forgotten, so the next load of the same name tries again; an empty name means "no
        // sound" and matches it, so nothing is retried for it.
        m_Name.Empty();
        return false;
    }
    m_bLoaded = true;

    const CPropertySet_SoundPowerPlant& s = *m_pSet;
    const float M = s.m_MaxRpm;
    const float* V = s.m_WavVol;
    const float* C = s.m_CrossRpm;
    // Half the width of each fade: a crossing at 2000 rpm with a bandwidth of 200 fades from 1800
    // to 2200 rpm.
    const float* B = s.m_CrossBw;
    // Each sample alone at its level inside its band, a linear cross-fade of width 2 x B
    // around each crossing.
    const TTableDataEntry4D rows[] = {
        {0.0f, V[0], 0, 0, 0},
        {C[0] - B[0], V[0], 0, 0, 0},
        {C[0] + B[0], 0, V[1], 0, 0},
        {C[1] - B[1], 0, V[1], 0, 0},
        {C[1] + B[1], 0, 0, V[2], 0},
        {C[2] - B[2], 0, 0, V[2], 0},
        {C[2] + B[2], 0, 0, 0, V[3]},
    };
    // Loop count n uses the first 2n - 1 rows, then the row at MAX_RPM with the last sample.
    TTableDataEntry4D table[8];
    // Two loops give n = 3: the rows at 0, C[0] - B[0] and C[0] + B[0], then the closing row, so 4
    // entries. Four loops give 7 + 1 = 8, which exactly fills the array. One loop gives two equal
    // rows, a constant level.
    const int n = 2 * m_LoopCount - 1;
    for (int i = 0; i < n; ++i)
        table[i] = rows[i];
    // Row n - 1 has the last loop alone at its level, so the copy holds that level up to MAX_RPM,
    // where Update caps the lookup.
    table[n] = rows[n - 1];
    table[n].x = M;
    m_pTable = new CTableData;
    m_pTable->FillFrom4DEntries(table, n + 1);
    m_pTable->m_Name.Assign("Power System Sound Blender");
    for (int i = 0; i < 4; ++i)
        m_pTable->m_ColumnNames[i].Assign(s.m_WavFile[i]);

    for (int i = 0; i < m_LoopCount; ++i)
    {
        // Update divides by this value; the check above has made sure it is greater than 0.
        m_LoopRpm[i] = s.m_WavRpm[i];
        Sounds().Create(m_LoopSound[i], s.m_WavFile[i]);
        Sounds().SetVolume(m_LoopSound[i], 0.0f);
    }
    m_Tracker.TrackMode = TRACK_MODE_VELOCITY;
    // One rate serves both directions. At a velocity of 0.5, a change of loudness from 0 to 0.5
    // takes one second.
    m_Tracker.VelocityInc = m_Tracker.VelocityDec = s.m_TrackerVolumeVelocity;
    m_Tracker.CurrentValue = m_Tracker.TargetValue = 0.0f;
    m_Tracker.Stopwatch.Restart();  // the first step counts from the load
    // Without a file name the sound number stays 0, which Start and Stop take as "no such sample"
    // and skip that phase.
    if (!s.m_WavStartFile.IsEmpty())
    {
        Sounds().Create(m_StartSound, s.m_WavStartFile);
        Sounds().SetVolume(m_StartSound, 0.0f);
    }
    if (!s.m_WavStopFile.IsEmpty())
    {
        Sounds().Create(m_StopSound, s.m_WavStopFile);
        Sounds().SetVolume(m_StopSound, 0.0f);
    }
    // Stored only after success, because LoadIfChanged compares against it to decide whether the
    // wanted set is already in place.
    m_Name.Assign(name);
    return true;
}

// The return value is false both when nothing had to change and when loading failed; *pChanged
// separates the two. If a named set is missing and the fallback loads, m_Name holds the fallback,
// so the next call with the missing name tries it again.
bool CSoundPowerPlant::LoadIfChanged(const char* name, const char* fallback, bool* pChanged)
{
    // No set named, and the fallback is what plays: nothing to change (loading it again would
    // count as a new set and stop the engine every time its properties are applied).
    const bool fallbackInPlace = name && !name[0] && fallback && fallback[0] && m_bLoaded &&
                                 strcmp(fallback, m_Name) == 0;
    if ((name && strcmp(name, m_Name) == 0) || fallbackInPlace)
    {
        if (pChanged)
            *pChanged = false;
        return false;
    }
    // Set before loading and kept even if both names fail, since the previous set is unloaded in
    // any case.
    if (pChanged)
        *pChanged = true;
    bool ok = Load(name);
    // A null fallback is fine here: Load treats it as the empty name and returns false.
    if (!ok)
        ok = Load(fallback);
    return ok;
}

void CSoundPowerPlant::Start()
{
    if (!m_bLoaded)
        return;
    // A restart during shutdown fades the stop sample out, because Update no longer sets its
    // volume once the state leaves RUN_STOPPING.
    if (m_EngineState == ENGINE_RUNNING && m_RunState == RUN_STOPPING)
        Sounds().FadeOut(m_StopSound, 1.0f);
    m_EngineState = ENGINE_RUNNING;
    // Without a start sample the state stays RUN_NONE while the engine runs, and Update then gives
    // the loops their full share at once.
    m_RunState = RUN_NONE;
    if (m_StartSound)
    {
        m_RunState = RUN_STARTING;
        Sounds().Play(m_StartSound, false);
    }
    m_RotationSpeed = 0.0f;
    // All loops start together and silent, including those outside their rpm band. Update only
    // changes their volumes, so a cross-fade never has to start a sample.
    for (int i = 0; i < m_LoopCount; ++i)
    {
        Sounds().SetVolume(m_LoopSound[i], 0.0f);
        Sounds().Play(m_LoopSound[i], true);
    }
}

void CSoundPowerPlant::Stop()
{
    if (!m_bLoaded)
        return;
    // Lifts a pause first: Update returns early while paused, so the shutdown could not run to its
    // end otherwise.
    Pause(false);
    // With no stop sample to wait for, the engine is silenced and marked stopped right away.
    if (!m_StopSound)
    {
        m_EngineState = ENGINE_STOPPED;
        for (int i = 0; i < m_LoopCount; ++i)
        {
            Sounds().Stop(m_LoopSound[i]);
            Sounds().Reset(m_LoopSound[i]);
        }
        Sounds().Stop(m_StartSound);
        Sounds().Reset(m_StartSound);
        return;
    }
    // A repeated Stop does not restart the stop sample. The engine state stays ENGINE_RUNNING and
    // the loops keep playing until Update sees that sample end.
    if (m_EngineState == ENGINE_RUNNING && m_RunState != RUN_STOPPING)
    {
        if (Sounds().IsPlaying(m_StartSound))
            Sounds().FadeOut(m_StartSound, 0.5f);
        Sounds().Play(m_StopSound, false);
        m_RunState = RUN_STOPPING;
    }
}

void CSoundPowerPlant::SetRotationSpeed(float w_radps)
{
    // The direction of rotation makes no difference to the sound. The floor of 1 rad/s, about 9.5
    // rpm, keeps the pitch factor in Update above 0.
    const float w = std::fabs(w_radps);
    m_RotationSpeed = w < 1.0f ? 1.0f : w;
}

void CSoundPowerPlant::SetSourceMotion(const float* position, const float* velocity)
{
    if (!m_bLoaded)
        return;
    for (int i = 0; i < m_LoopCount; ++i)
        Sounds().SetSourceMotion(m_LoopSound[i], position, velocity);
    Sounds().SetSourceMotion(m_StartSound, position, velocity);
    Sounds().SetSourceMotion(m_StopSound, position, velocity);
}

void CSoundPowerPlant::Pause(bool pause)
{
    if (!m_bLoaded)
        return;
    // The flag also holds back Update, so volumes, tracker and state stay as they are until the
    // pause is lifted.
    m_bPaused = pause;
    Sounds().Pause(m_StartSound, pause);
    Sounds().Pause(m_StopSound, pause);
    for (int i = 0; i < m_LoopCount; ++i)
        Sounds().Pause(m_LoopSound[i], pause);
}

void CSoundPowerPlant::Update()
{
    if (!m_bLoaded || m_bPaused)
        return;
    const CPropertySet_SoundPowerPlant& s = *m_pSet;
    // One rad/s is about 9.55 rpm, so 100 rad/s gives about 955. The cap below applies to the
    // volume lookup only.
    float rpm = m_RotationSpeed * kRpmPerRadps;
    if (rpm > s.m_MaxRpm)
        rpm = s.m_MaxRpm;
    m_pTable->Interpolate(rpm, m_TableVolume, 4);

    const float engineVolume = EngineVolumeFactor();
    // Runs linearly from the minimum-throttle volume at throttle 0 to 1 at full throttle: with a
    // minimum of 0.4 and half throttle, 0.4 + 0.5 * 0.6 = 0.7.
    const float f = s.m_VolumeAtMinThrottle + m_Throttle * (1.0f - s.m_VolumeAtMinThrottle);
    m_Tracker.TargetValue = f * engineVolume;
    m_Tracker.Step(-1.0f);
    const float loudness = m_Tracker.CurrentValue;
    // Tested after the lookup and the tracker step, so the table volumes and the loudness keep
    // following speed and throttle while the engine is stopped.
    if (m_EngineState != ENGINE_RUNNING)
        return;

    // The share of the start or stop sample in the mix. The loops get 1 minus this, so 0 leaves
    // them at their full level.
    float startWeight = 0.0f;
    if (m_RunState == RUN_STARTING)
    {
        // For a sample of d = 3 s and an overlap of T = 1 s, position 2.5 gives 1 - (2.5 - 2) / 1
        // = 0.5: start sample and loops share the mix equally.
        const float p = Sounds().GetPlayPosition(m_StartSound);
        const float d = Sounds().GetDuration(m_StartSound);
        const float T = s.m_TimeStartOverlapIdle;
        // Full until the last T seconds of the start sample, then down to 0 at its end
        // (no overlap time: full to the end).
        startWeight = T > 0.0f ? Clamp01(1.0f - (p - (d - T)) / T) : 1.0f;
        if (!Sounds().IsPlaying(m_StartSound))
        {
            // Ended: its cursor is back at the start, which must not read as "just begun".
            m_RunState = RUN_RUNNING;
            startWeight = 0.0f;
        }
        Sounds().SetVolume(m_StartSound, s.m_WavStartVol * startWeight * engineVolume * m_VolumeFactor);
    }
    else if (m_RunState == RUN_STOPPING)
    {
        const float p = Sounds().GetPlayPosition(m_StopSound);
        const float T = s.m_TimeStopOverlapIdle;
        // Rises over the first T seconds: with T = 2 and position 0.5 the stop sample has 0.25 and
        // the loops 0.75. Without an overlap time the loops fall silent at once.
        startWeight = T > 0.0f ? Clamp01(p / T) : 1.0f;
        Sounds().SetVolume(m_StopSound, s.m_WavStopVol * startWeight * engineVolume * m_VolumeFactor);
        if (!Sounds().IsPlaying(m_StopSound))
        {
            // The shutdown begun by Stop is completed here, once the stop sample has ended; only
            // now does GetEngineState report a stopped engine.
            m_EngineState = ENGINE_STOPPED;
            m_RunState = RUN_NONE;
            for (int i = 0; i < m_LoopCount; ++i)
            {
                Sounds().Stop(m_LoopSound[i]);
                Sounds().Reset(m_LoopSound[i]);
            }
            for (int sample : {m_StartSound, m_StopSound})
            {
                Sounds().Stop(sample);
                Sounds().Reset(sample);
            }
        }
    }

    // The user's switch acts on the loops through their volume alone, so they keep running and the
    // states advance as usual.
    const float loopLevel = EngineSoundEnabled() ? loudness : 0.0f;
    for (int i = 0; i < m_LoopCount; ++i)
    {
        const float volume = m_TableVolume[i] * loopLevel * engineVolume * (1.0f - startWeight) * m_VolumeFactor;
        Sounds().SetVolume(m_LoopSound[i], volume);
        // A sample recorded at WAV_RPM_i plays at its own pitch when the engine turns at that
        // speed; the rotation speed here is not capped at MAX_RPM.
        Sounds().SetFrequencyFactor(m_LoopSound[i], m_RotationSpeed * kRpmPerRadps / m_LoopRpm[i]);
    }
}

void CSoundPowerPlant::DebugText(CStr& text) const
{
    // Indexed by the ENGINE_ and RUN_ values, so the order must match those enums. The range tests
    // below keep any other value from reading past the arrays.
    static const char* const s_Engine[] = {"S-ENG_STOPPED", "S-ENG_RUNNING", "S-ENG_CRASHED"};
    static const char* const s_Run[] = {"S-ENGRUN_NULL    ", "S-ENGRUN_STARTING", "S-ENGRUN_RUNNING ",
                                        "S-ENGRUN_STOPPING"};
    text.Append(m_EngineState >= 0 && m_EngineState < 3 ? s_Engine[m_EngineState] : "???????????");
    text.Append("  ");
    text.Append(m_RunState >= 0 && m_RunState < 4 ? s_Run[m_RunState] : "???????????????");
    text.Append("\n");
    text.AppendFormat("Vol: %3.2f %3.2f %3.2f %3.2f", m_TableVolume[0], m_TableVolume[1], m_TableVolume[2],
                      m_TableVolume[3]);
}

// ---- The list of sets --------------------------------------------------------------------

CStringListDynamic* GetSoundPowerPlantList()
{
    if (!s_pSoundSetList)
    {
        CStringListDynamic names;
        names.AddFiles(g_DirTable[DIR_CONFIG], "*.PPS");
        names.RemoveExtensions();
        names.Sort(1);
        s_pSoundSetList = new CStringListDynamic;
        // The empty entry goes in after the sorting, directly into the final list, so it stays
        // first.
        s_pSoundSetList->AddEmpty(1);
        for (int i = 0; i < names.GetCount(); ++i)
            s_pSoundSetList->SetString(s_pSoundSetList->AddEmpty(1), names.GetString(i));
    }
    // The list stays owned here: callers must not delete it, and the pointer dies with
    // FreeSoundPowerPlantList.
    return s_pSoundSetList;
}

void FreeSoundPowerPlantList()
{
    delete s_pSoundSetList;
    s_pSoundSetList = nullptr;
}

void CSoundPowerPlant::PlotVolumeTable()
{
    if (!m_bLoaded || !m_pTable)
        return;
    TGRRect rect;
    rect.x = 400;
    rect.y = 50;
    // 420 is the left edge of 400 plus a margin of 20: a viewport 1024 wide gives a plot 604 wide.
    rect.w = GR_GetViewport()->w - 420;
    rect.h = 300;
    GR_PlotTable(*m_pTable, rect);
}
