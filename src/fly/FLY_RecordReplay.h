// FLY_RecordReplay.h - recording the flown model into a recording file and playing one back.
//
// The fly process owns one CRecordReplay. While recording it calls RecordFrame after every model
// step: frames go out about every 0.2 s of real time, closer together while the model is shaken
// hard. While replaying it calls ReplayStep every frame: the model is still simulated, then its
// rigid body, the recorded sticks and switches and every part's own state are overwritten,
// interpolated between the two recorded frames around the replay time.
//
// A loaded file is checked before anything of it is applied: a frame whose body, controls or part
// states do not fit the model ends the replay with "Invalid Flight Recording" and touches nothing.
#pragma once
#include <string>

#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "fly/FLY_RecordFile.h"

class CEngineDynamic;
class CFile;
class CPartRadio;
class CRigidBody;

// The fixed chunks of a frame. Capture fills a chunk from the flown model; ApplyInterpolated puts
// the model at x (0..1) between two frames' chunks.
struct TRecTime
{
    uint8_t chunk[REC_TIME_SIZE];
    // t: seconds since the recording's start (the chunk holds it as a double).
    void Capture(float t);
};

struct TRecBodyState
{
    uint8_t chunk[REC_BODY_SIZE];
    // Reference position, velocity, angular velocity, then heading, pitch and roll.
    void Capture(const CRigidBody& body);
    // Every value linearly between a and b, the three angles the short way round.
    static void ApplyInterpolated(const TRecChunk& a, const TRecChunk& b, float x, CRigidBody* pBody);
};

struct TRecControls
{
    uint8_t chunk[REC_CONTROLS_SIZE];
    // Channels 0..38 of the radio's record-and-replay stage (all 0 without a radio).
    void Capture(const CPartRadio* pRadio);
    // The stage's inputs between a and b, but for the channels left to the user during a replay.
    static void ApplyInterpolated(const TRecChunk& a, const TRecChunk& b, float x, CPartRadio* pRadio);
};

class CRecordReplay
{
public:
    CRecordReplay();
    ~CRecordReplay();
    CRecordReplay(const CRecordReplay&) = delete;
    CRecordReplay& operator=(const CRecordReplay&) = delete;

    // ---- Recording ----
    // A new "REC-<local time>.bin" in the user's output folder, never over an existing file.
    // False (with a log line) when it cannot be created.
    bool CreateFile();
    // Recording time counts from here; the next RecordFrame writes the header and a frame. The
    // header names the model and the site from the start, so that a recording a crash cut short
    // is still played with them.
    void StartClock(const char* scenarioName = "");
    float GetTime() const { return m_RecordingTime; }
    // Closes the file (the name becomes the last file name). False when the file could not be
    // completed on disk (the last file name is then empty and GetWriteError says why).
    bool CloseFile();
    void CloseAndDelete();
    bool IsRecording() const { return m_pFile != nullptr; }
    // After every model step while recording. False when a write failed: the recording has then
    // been stopped, the frames written before the failure kept as the recording (the last file
    // name; empty when there were none) and the board says so.
    bool RecordFrame(CEngineDynamic* pModel);
    // Why writing the recording failed, in the system's words ("No space left on device");
    // empty while nothing failed since CreateFile.
    const std::string& GetWriteError() const { return m_WriteError; }
    // A recording time as messages give it ("0:04").
    static const char* TimeText(float seconds);

    // ---- Replay ----
    // Reads and indexes a recording; true when it has at least one whole frame (two when it is
    // damaged). An undamaged recording of one frame (a run killed just after it began) replays
    // as a still for STILL_S.
    bool LoadFile(const CPropertySet_Rec* pRec);
    void ResetReplay();
    // Advances by the smoothed, time-scaled frame step and applies the replay; true when it has
    // ended (past the last frame, or data that does not fit the model).
    bool ReplayStep(CEngineDynamic* pModel);
    // The same with an explicit step (tests, video capture).
    bool ReplayStepBy(CEngineDynamic* pModel, float dt);
    // The frames around t: a <= t < b, searched from the hint. False when t lies outside.
    bool FindFrame(float t, int hint, int* pA, int* pB) const;

    float GetReplayTime() const { return m_ReplayTime; }
    float GetReplayLength() const { return m_ReplayLength; }
    const char* GetReplayName() const { return m_ReplayName; }
    const char* GetLastFileName() const { return m_LastFileName; }
    const char* GetCurrentFileName() const { return m_CurrentFileName; }
    int GetFrameCount() const { return (int)m_Index.m_Frames.size(); }

    // Steady flight writes a frame every this many seconds of real time...
    static constexpr float FRAME_INTERVAL_S = 0.2f;
    // ...and sooner once the summed accelerations pass these (m/s2 and rad/s2 per call).
    static constexpr float LINEAR_SUM_LIMIT = 30.0f;
    static constexpr float ANGULAR_SUM_LIMIT = 30.0f;
    // How long the replay of a one-frame recording shows its frame.
    static constexpr float STILL_S = 3.0f;

private:
    bool WriteChunk(const uint8_t* data, int size);
    bool WriteModelName(const char* name);
    bool WriteFrame(CEngineDynamic* pModel);
    // The model's part states, each part's block in part-set order, into the scratch after a
    // chunk head: their bytes, or -1 when they would not fit one chunk.
    int WritePartStates(CEngineDynamic* pModel);
    // Every part reads its state between frames a and b (a holds part states); false when the
    // parts read other than partBytes, what they write.
    bool ReadPartStates(CEngineDynamic* pModel, const TRecFrame& A, const TRecFrame& B, float x, int partBytes);
    bool FrameFits(const TRecFrame& f, int partBytes) const;
    void StopOnWriteError();

    CFile* m_pFile = nullptr;        // owned while recording
    int64_t m_nWrittenBytes = 0;     // handed to the file so far
    int64_t m_nGoodBytes = 0;        // of them, whole frames that reached the disk
    int m_nGoodFrames = 0;
    float m_fGoodTime = 0.0f;        // s, of the last frame that reached the disk
    std::string m_WriteError;
    CStr m_CurrentFileName;
    CStr m_LastFileName;
    double m_StartTime = 0.0;        // application time at the start
    float m_RecordingTime = 0.0f;    // s, of the last written frame
    bool m_bHeaderPending = false;
    CStr m_ScenarioName;
    float m_LinearSum = 0.0f;
    float m_AngularSum = 0.0f;
    CStopwatch m_FrameWatch;         // real time since the last written frame

    CStr m_ReplayName;
    std::vector<uint8_t> m_FileBuffer;
    CRecIndex m_Index;
    float m_ReplayLength = 0.0f;
    float m_ReplayTime = 0.0f;
    int m_FrameHint = 0;

    std::vector<uint8_t> m_PartScratch;   // one frame's part states while writing or checking
};
