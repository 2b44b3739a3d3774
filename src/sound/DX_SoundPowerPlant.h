// DX_SoundPowerPlant.h - engine sound sets: the power system sound blender CSoundPowerPlant.
//
// A set (a ".PPS" file in the CONFIG folder, block "SOUND_POWER_PLANT") names up to four
// looping samples recorded at known speeds, cross-fades them by rpm and pitches each in
// proportion to the rotation speed; an optional start sample cross-fades into the loops and
// an optional stop sample out of them. Loudness follows the throttle through a rate-limited
// tracker. The part that owns a blender feeds it every frame:
//   Start / Stop on a change of the engine's run state, then SetRotationSpeed, SetThrottle,
//   SetSourceMotion and Update; Pause when the simulation pauses or resumes.
// The sounds live in SoundAdmin; without a device the blender still runs its states.
#pragma once
#include <cstdint>

#include "core/PropertySet.h"
#include "core/Str.h"
#include "core/TableData.h"

class CStringListDynamic;

class CPropertySet_SoundPowerPlant : public CPropertySet
{
public:
    enum { PROPERTY_COUNT = 27 };
    CPropertySet_SoundPowerPlant();
    void PropertiesToMembers() override;
    void SetDefaultValues() override;

    CStr m_WavFile[4];
    float m_WavRpm[4];
    float m_MaxRpm;
    float m_WavVol[4];
    float m_CrossRpm[3];   // 01, 12, 23
    float m_CrossBw[3];
    CStr m_WavStartFile, m_WavStopFile;
    float m_WavStartVol, m_WavStopVol;
    float m_TimeStartOverlapIdle;  // s
    float m_TimeStopOverlapIdle;   // s
    float m_TrackerVolumeVelocity; // loudness units per second
    float m_VolumeAtMinThrottle;
};

class CSoundPowerPlant
{
public:
    enum { ENGINE_STOPPED = 0, ENGINE_RUNNING = 1, ENGINE_CRASHED = 2 };
    enum { RUN_NONE = 0, RUN_STARTING = 1, RUN_RUNNING = 2, RUN_STOPPING = 3 };

    CSoundPowerPlant();
    ~CSoundPowerPlant();
    CSoundPowerPlant(const CSoundPowerPlant&) = delete;
    CSoundPowerPlant& operator=(const CSoundPowerPlant&) = delete;

    // Loads the set "<name>.PPS". False (silent, logged when the name is not empty) when the
    // file is missing, names a folder outside the data folder, has no first loop sample or a
    // loop sample without its rpm. A failed load forgets the set's name, so that the same name
    // is tried again next time.
    bool Load(const char* name);
    // Loads `name` (else `fallback`) unless it is the set loaded now; *pChanged tells which.
    bool LoadIfChanged(const char* name, const char* fallback, bool* pChanged);
    void Unload();
    void Start();
    void Stop();
    void SetRotationSpeed(float w_radps);  // |w|, at least 1
    void SetThrottle(float t) { m_Throttle = t; }
    void SetSourceMotion(const float* position, const float* velocity);
    void Pause(bool pause);
    void Update();
    void DebugText(CStr& text) const;
    // When loaded: the volume table at (400, 50), 300 high, to 20 pixels short of the current
    // viewport's right edge (the power plants' 2-D debug drawing).
    void PlotVolumeTable();

    bool IsLoaded() const { return m_bLoaded; }
    const char* GetName() const { return m_Name; }
    int GetEngineState() const { return m_EngineState; }
    int GetRunState() const { return m_RunState; }
    int GetLoopCount() const { return m_LoopCount; }
    int GetLoopSound(int i) const { return m_LoopSound[i]; }
    int GetStartSound() const { return m_StartSound; }
    int GetStopSound() const { return m_StopSound; }
    const float* GetTableVolumes() const { return m_TableVolume; }
    float GetLoudness() const { return m_Tracker.CurrentValue; }
    const CTableData* GetVolumeTable() const { return m_pTable; }

    // The part's level for this set (a rotor's SOUND_VOLUME); multiplies every sample's volume.
    float m_VolumeFactor = 1.0f;

private:
    bool m_bLoaded = false;
    CStr m_Name;
    float m_RotationSpeed = 0.0f;  // rad/s
    float m_Throttle = 0.0f;       // 0..1
    CValueTracker m_Tracker;
    int m_StartSound = 0, m_StopSound = 0;
    CPropertySet_SoundPowerPlant* m_pSet = nullptr;  // owned
    int m_LoopSound[4] = {0, 0, 0, 0};
    float m_LoopRpm[4] = {0, 0, 0, 0};
    float m_TableVolume[4] = {0, 0, 0, 0};
    int m_LoopCount = 0;
    CTableData* m_pTable = nullptr;  // owned
    bool m_bPaused = false;
    int m_EngineState = ENGINE_STOPPED;
    int m_RunState = RUN_NONE;
};

// The sound-set names for the parts' choice lists: "" (no sound) first, then the names of
// the CONFIG folder's "*.PPS" files without extension, sorted without regard to case. Built
// on the first call and kept until FreeSoundPowerPlantList.
CStringListDynamic* GetSoundPowerPlantList();
void FreeSoundPowerPlantList();
