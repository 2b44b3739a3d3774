// FLY_RecordReplay.cpp - the frame writer and the replay: see FLY_RecordReplay.h.
#include "fly/FLY_RecordReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_FeedbackText.h"
#include "parts/T_Radio.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Time.h"

namespace
{
constexpr float TWO_PI = 6.2831853f;
constexpr float PI = 3.14159265f;

// Part blocks are a few bytes each; the scratch leaves room for one block past the chunk limit
// so that a model whose states grow too large is caught after the part that overflows.
constexpr int PART_SCRATCH_BYTES = 2 * REC_MAX_CHUNK;

// Channels left to the user during a replay: camera pan, tilt, zoom, gimbal reset, photo and
// camera selection, the autopilot trim and the roll trainer.
bool IsUserChannel(int i)
{
    return i == RCH_PAN || i == RCH_TILT || i == RCH_AP_T || i == RCH_ROLL || i == RCH_ZOOM || i == RCH_GRST ||
           i == RCH_PHOT || i == RCH_CAMSEL;
}

void PutFloats(uint8_t* out, const float* values, int n) { std::memcpy(out, values, sizeof(float) * n); }

void GetFloats(float* values, const TRecChunk* c, int n) { std::memcpy(values, c->payload, sizeof(float) * n); }

// a into [lo, lo + 2 pi).
float Wrap(float a, float lo)
{
    a = std::fmod(a - lo, TWO_PI);
    if (a < 0)
        a += TWO_PI;
    return a + lo;
}

// Interpolates an angle the short way round: a is moved by whole turns to within pi of b.
float LerpAngle(float a, float b, float x, float lo)
{
    a = Wrap(a, lo);
    b = Wrap(b, lo);
    if (a - b > PI)
        a -= TWO_PI;
    else if (b - a > PI)
        a += TWO_PI;
    return a + x * (b - a);
}

// The body's and the controls' values of a frame are finite numbers within bounds no flight
// comes near: positions of 10,000 km, speeds of 100 km/s, angles of a few turns, sticks and
// switches 10,000 times their travel. Time likewise (the index checks that it rises).
bool FrameValuesSound(const TRecFrame& f)
{
    if (!std::isfinite(f.time) || f.time < 0.0 || f.time > 1e7)
        return false;
    const float limits[REC_BODY_FLOATS] = {1e7f, 1e7f, 1e7f, 1e5f, 1e5f, 1e5f, 1e4f, 1e4f, 1e4f, 100.0f, 100.0f, 100.0f};
    float v[REC_CONTROL_CHANNELS];
    if (f.body)
    {
        GetFloats(v, f.body, REC_BODY_FLOATS);
        for (int i = 0; i < REC_BODY_FLOATS; i++)
            if (!std::isfinite(v[i]) || std::fabs(v[i]) > limits[i])
                return false;
    }
    if (f.controls)
    {
        GetFloats(v, f.controls, REC_CONTROL_CHANNELS);
        for (int i = 0; i < REC_CONTROL_CHANNELS; i++)
            if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e4f)
                return false;
    }
    return true;
}

void ShowInvalid()
{
    LOGMSG(LOGF_WARN, "REC", "Invalid Flight Recording");
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 200, 120, 255}, "Invalid Flight Recording", 2.0f);
}

// A recording that cannot be replayed is said so on screen, not only in the log.
void ShowRefused(const char* text)
{
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 120, 120, 255}, text, 3.0f);
}
}

// ---------------------------------------------------------------- frame chunks

void TRecTime::Capture(float t)
{
    const double td = t;
    RecPutChunkHead(chunk, REC_CHUNK_TIME, REC_TIME_SIZE);
    std::memcpy(chunk + REC_CHUNK_HEAD, &td, sizeof td);
}

void TRecBodyState::Capture(const CRigidBody& body)
{
    float h = 0, p = 0, r = 0;
    body.m_Orientation.GetEuler(0, h, p, r);
    const float b[REC_BODY_FLOATS] = {body.m_Position.x, body.m_Position.y, body.m_Position.z,
                                      body.m_Velocity.x, body.m_Velocity.y, body.m_Velocity.z,
                                      body.m_AngularVelocity.x, body.m_AngularVelocity.y,
                                      body.m_AngularVelocity.z, h, p, r};
    RecPutChunkHead(chunk, REC_CHUNK_BODY, REC_BODY_SIZE);
    PutFloats(chunk + REC_CHUNK_HEAD, b, REC_BODY_FLOATS);
}

void TRecBodyState::ApplyInterpolated(const TRecChunk& a, const TRecChunk& b, float x, CRigidBody* pBody)
{
    float fa[REC_BODY_FLOATS], fb[REC_BODY_FLOATS], v[REC_BODY_FLOATS];
    GetFloats(fa, &a, REC_BODY_FLOATS);
    GetFloats(fb, &b, REC_BODY_FLOATS);
    for (int i = 0; i < 9; i++)
        v[i] = (1 - x) * fa[i] + x * fb[i];
    v[9] = LerpAngle(fa[9], fb[9], x, 0.0f);
    v[10] = LerpAngle(fa[10], fb[10], x, -PI);
    v[11] = LerpAngle(fa[11], fb[11], x, -PI);
    TRigidBodyState state;
    state.frame.Init();
    state.frame.m_Position = {v[0], v[1], v[2]};
    state.frame.m_Orientation.SetEuler(0, v[9], v[10], v[11]);
    state.frame.MarkOrientationChanged();
    state.velocity = {v[3], v[4], v[5]};
    state.angularVelocity = {v[6], v[7], v[8]};
    pBody->CopyStateFrom(state);
}

void TRecControls::Capture(const CPartRadio* pRadio)
{
    float c[REC_CONTROL_CHANNELS] = {};
    if (pRadio)
        for (int i = 0; i < REC_CONTROL_CHANNELS; i++)
            c[i] = pRadio->GetStage(RST_RECORD_REPLAY, i);
    RecPutChunkHead(chunk, REC_CHUNK_CONTROLS, REC_CONTROLS_SIZE);
    PutFloats(chunk + REC_CHUNK_HEAD, c, REC_CONTROL_CHANNELS);
}

void TRecControls::ApplyInterpolated(const TRecChunk& a, const TRecChunk& b, float x, CPartRadio* pRadio)
{
    float ca[REC_CONTROL_CHANNELS], cb[REC_CONTROL_CHANNELS];
    GetFloats(ca, &a, REC_CONTROL_CHANNELS);
    GetFloats(cb, &b, REC_CONTROL_CHANNELS);
    for (int i = 0; i < REC_CONTROL_CHANNELS; i++)
        if (!IsUserChannel(i))
            pRadio->SetStageInput(RST_RECORD_REPLAY, i + 1, ca[i] + x * (cb[i] - ca[i]));
}

CRecordReplay::CRecordReplay() : m_LastFileName(RecLastRecovered()), m_PartScratch(PART_SCRATCH_BYTES) {}

CRecordReplay::~CRecordReplay()
{
    CloseFile();
}

// ---------------------------------------------------------------- recording

bool CRecordReplay::CreateFile()
{
    CloseFile();
    m_LastFileName.Empty();
    TPlatLocalTime now;
    PLAT_LocalTime(now);
    CStr base, name;
    RecMakeFileName(&base, now.year, now.month, now.day, now.hour, now.minute, now.second);
    base.Delete(base.GetLength() - 4, 4);
    FreeFileName(&name, g_DirTable[DIR_OUTPUT], base, ".bin");
    PLAT_SetLastError(0);
    m_pFile = FileSystem::Open(name, g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
    if (!m_pFile)
    {
        const std::string text = PLAT_WithLastErrorText("Cannot create the recording file");
        LOGMSG(LOGF_ERROR, "REC", "%s <%s>", text.c_str(), name.Get());
        if (g_pFeedbackText)
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 120, 120, 255}, text.c_str(), 3.0f);
        return false;
    }
    m_CurrentFileName = name;
    m_nWrittenBytes = m_nGoodBytes = 0;
    m_nGoodFrames = 0;
    m_fGoodTime = 0.0f;
    m_WriteError.clear();
    return true;
}

void CRecordReplay::StartClock(const char* scenarioName)
{
    m_ScenarioName = scenarioName ? scenarioName : "";
    m_StartTime = g_AppTime;
    m_RecordingTime = 0.0f;
    m_bHeaderPending = true;
    m_LinearSum = m_AngularSum = 0.0f;
    m_FrameWatch.Restart();
}

bool CRecordReplay::CloseFile()
{
    if (!m_pFile)
        return true;
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(m_pFile);
    PLAT_SetLastError(0);
    const bool ok = pDisk ? pDisk->CloseChecked() : true;
    FileSystem::Close(&m_pFile);
    m_LastFileName = ok ? m_CurrentFileName : CStr();
    if (!ok)
    {
        m_WriteError = PLAT_LastErrorReason();
        LOGMSG(LOGF_ERROR, "REC", "The recording <%s> could not be completed on disk: %s", m_CurrentFileName.Get(),
               m_WriteError.c_str());
    }
    m_CurrentFileName.Empty();
    return ok;
}

void CRecordReplay::CloseAndDelete()
{
    CloseFile();
    if (!m_LastFileName.IsEmpty())
        FileSystem::Delete(m_LastFileName, g_DirTable[DIR_OUTPUT]);
}

const char* CRecordReplay::TimeText(float seconds)
{
    const char* text = FormatMinSecShort(seconds);
    while (*text == ' ')
        ++text;
    return text;
}

void CRecordReplay::StopOnWriteError()
{
    m_WriteError = PLAT_LastErrorReason();
    const CStr file = m_CurrentFileName;
    // The frames that reached the disk before the failure are a recording that replays; the
    // part of a frame after them is cut off.
    CFileDisk* pDisk = dynamic_cast<CFileDisk*>(m_pFile);
    const bool kept = m_nGoodFrames > 0 && pDisk && pDisk->CloseKeeping(m_nGoodBytes);
    FileSystem::Close(&m_pFile);
    m_CurrentFileName.Empty();
    m_LastFileName = kept ? file : CStr();
    if (!kept)
        FileSystem::Delete(file, g_DirTable[DIR_OUTPUT]);
    m_RecordingTime = m_fGoodTime;
    CStr text;
    if (kept)
        text.Format(TranslatedFormat("IDS_REC_WRITE_FAILED_KEPT"), m_WriteError.c_str(), TimeText(m_fGoodTime));
    else
        text.Format(TranslatedFormat("IDS_REC_WRITE_FAILED"), m_WriteError.c_str());
    LOGMSG(LOGF_ERROR, "REC", "%s <%s>", text.c_str(), file.Get());
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 120, 120, 255}, text.c_str(), 8.0f);
}

bool CRecordReplay::WriteChunk(const uint8_t* data, int size)
{
    if (!m_pFile || m_pFile->Write(data, size) != size)
        return false;
    m_nWrittenBytes += size;
    return true;
}

bool CRecordReplay::WriteModelName(const char* name)
{
    const int length = (int)std::strlen(name ? name : "");
    if (length == 0 || length > REC_MAX_MODEL_NAME)
        return true;   // nothing to add to the header's 12 characters
    uint8_t chunk[REC_CHUNK_HEAD + REC_MAX_MODEL_NAME];
    RecPutChunkHead(chunk, REC_CHUNK_MODEL_NAME, (uint16_t)(REC_CHUNK_HEAD + length));
    std::memcpy(chunk + REC_CHUNK_HEAD, name, length);
    return WriteChunk(chunk, REC_CHUNK_HEAD + length);
}

int CRecordReplay::WritePartStates(CEngineDynamic* pModel)
{
    int total = 0;
    CPartSet* pSet = pModel ? pModel->GetPartSet() : nullptr;
    int index = -1;
    uint8_t* out = m_PartScratch.data() + REC_CHUNK_HEAD;
    const int room = PART_SCRATCH_BYTES - REC_CHUNK_HEAD;
    while (CPart* pPart = pSet ? pSet->GetNextPart(&index) : nullptr)
    {
        if (total > REC_MAX_PART_STATES || room - total < REC_MAX_CHUNK / 2)
            return -1;
        total += pPart->WriteState(out + total);
    }
    return total > REC_MAX_PART_STATES ? -1 : total;
}

bool CRecordReplay::WriteFrame(CEngineDynamic* pModel)
{
    m_FrameWatch.Restart();
    m_LinearSum = m_AngularSum = 0.0f;

    TRecTime time;
    m_RecordingTime = (float)(g_AppTime - m_StartTime);
    time.Capture(m_RecordingTime);
    TRecBodyState body;
    body.Capture(*pModel->GetRigidBody());
    TRecControls controls;
    controls.Capture(pModel->m_pRadio);

    const int partBytes = WritePartStates(pModel);
    if (partBytes < 0)
    {
        // The size field cannot hold these states: stop rather than write a chunk that lies.
        LOGMSG(LOGF_ERROR, "REC", "The model's part states do not fit one recording chunk");
        return false;
    }
    RecPutChunkHead(m_PartScratch.data(), REC_CHUNK_PARTS, (uint16_t)(REC_CHUNK_HEAD + partBytes));

    return WriteChunk(time.chunk, sizeof time.chunk) && WriteChunk(body.chunk, sizeof body.chunk) &&
           WriteChunk(controls.chunk, sizeof controls.chunk) &&
           WriteChunk(m_PartScratch.data(), REC_CHUNK_HEAD + partBytes);
}

bool CRecordReplay::RecordFrame(CEngineDynamic* pModel)
{
    if (!m_pFile || !pModel || !pModel->GetRigidBody())
        return false;
    const CRigidBody* pBody = pModel->GetRigidBody();
    m_LinearSum += Vec3Length(pBody->m_Acceleration);
    m_AngularSum += Vec3Length(pBody->m_AngularAcceleration);
    if (m_bHeaderPending)
    {
        uint8_t header[REC_HEADER_SIZE] = {};
        RecPutChunkHead(header, REC_CHUNK_HEADER, REC_HEADER_SIZE);
        CPropertySet_Rec names;
        names.m_Model = pModel->GetModelName();
        names.m_Scenario = m_ScenarioName;
        names.m_Duration = 0.0f;
        RecInfo info;
        info.Clear();
        info.FromPropertySet(&names);
        std::memcpy(header + REC_CHUNK_HEAD, info.bytes, REC_INFO_BYTES);
        if (!WriteChunk(header, sizeof header) || !WriteModelName(pModel->GetModelName()))
        {
            StopOnWriteError();
            return false;
        }
        m_bHeaderPending = false;
    }
    else if (m_FrameWatch.GetElapsed() <= FRAME_INTERVAL_S && m_LinearSum <= LINEAR_SUM_LIMIT &&
             m_AngularSum <= ANGULAR_SUM_LIMIT)
        return true;
    // Each frame reaches the file at once: a run killed now keeps all but this moment, and a
    // full disk is found at the frame it stops.
    if (!WriteFrame(pModel) || !m_pFile->Flush())
    {
        StopOnWriteError();
        return false;
    }
    m_nGoodBytes = m_nWrittenBytes;
    m_nGoodFrames++;
    m_fGoodTime = m_RecordingTime;
    return true;
}

// ---------------------------------------------------------------- replay

bool CRecordReplay::LoadFile(const CPropertySet_Rec* pRec)
{
    m_Index.Clear();
    m_FileBuffer.clear();
    m_ReplayLength = 0.0f;
    if (!pRec)
        return false;
    const char* folder = g_DirTable[pRec->m_UserRec ? DIR_OUTPUT : DIR_CONFIG];
    const char* name = pRec->m_FileName.Get();
    if (!*name || std::strpbrk(name, "/\\:*?"))
    {
        LOGMSG(LOGF_ERROR, "REC", "Recording name <%s> refused: not a plain name", name);
        ShowRefused("Recording cannot be opened");
        return false;
    }
    CFile* pFile = FileSystem::Open(name, folder, FILE_MODE_READ);
    if (!pFile)
    {
        LOGMSG(LOGF_WARN, "REC", "Recording <%s> cannot be opened", name);
        ShowRefused("Recording cannot be opened");
        return false;
    }
    // The size first: a file larger than any flight could make is refused before anything is
    // read or sized from it (a day's flight is some 130 MB).
    const int64_t fileSize = pFile->GetSize();
    if (fileSize < 0 || fileSize > REC_MAX_FILE_BYTES)
    {
        FileSystem::Close(&pFile);
        LOGMSG(LOGF_ERROR, "REC", "Recording <%s> refused: %lld bytes, more than the %lld a recording may have", name,
               (long long)fileSize, (long long)REC_MAX_FILE_BYTES);
        ShowRefused("Recording too large to replay");
        return false;
    }
    // Read in blocks straight into the buffer the replay uses (no second copy). Zero bytes after
    // the end: a part that reads more than it wrote reads zeros, never memory outside the
    // buffer, before the size check of the replay refuses the frame.
    const int size = (int)fileSize;
    m_FileBuffer.assign((size_t)size + REC_MAX_CHUNK, 0);
    int got = 0;
    for (int n; got < size && (n = pFile->Read(m_FileBuffer.data() + got, std::min(size - got, 1 << 20))) > 0;)
        got += n;
    FileSystem::Close(&pFile);
    const bool whole = m_Index.Parse(m_FileBuffer.data(), got);
    if (!whole)
        LOGMSG(LOGF_WARN, "REC", "Recording <%s> is damaged: %d complete frames are used", name,
               (int)m_Index.m_Frames.size());
    // Frame times must rise, or the search for the frames around a time has no answer.
    for (size_t i = 1; i < m_Index.m_Frames.size(); i++)
        if (!(m_Index.m_Frames[i].time > m_Index.m_Frames[i - 1].time))
        {
            LOGMSG(LOGF_WARN, "REC", "Recording <%s>: frame times do not rise at frame %d", name, (int)i);
            m_Index.m_Frames.resize(i);
            break;
        }
    // Every number the replay hands to the model is checked first: a frame with a value that is
    // no finite number in its range ends the usable part of the recording.
    for (size_t i = 0; i < m_Index.m_Frames.size(); i++)
        if (!FrameValuesSound(m_Index.m_Frames[i]))
        {
            LOGMSG(LOGF_WARN, "REC", "Recording <%s>: frame %d holds a value out of range; %d frames are used", name,
                   (int)i, (int)i);
            m_Index.m_Frames.resize(i);
            break;
        }
    // A damaged file's last frame may be the one the damage cut (its part states lost): with no
    // frame before it, nothing is known to be whole. An undamaged file of one frame (what the
    // recovery keeps of a run killed just after it began) is shown as a still.
    if (m_Index.m_Frames.empty() || (!whole && m_Index.m_Frames.size() < 2))
    {
        LOGMSG(LOGF_WARN, "REC", "Recording <%s> cannot be replayed: %s", name,
               whole ? "it holds no whole frame" : "it is damaged in or before its second frame");
        ShowRefused("Recording damaged: it cannot be replayed");
        return false;
    }
    m_ReplayLength = (float)m_Index.m_Frames.back().time;
    if (m_Index.m_Frames.size() == 1)
    {
        m_ReplayLength = std::max(m_ReplayLength, STILL_S);
        LOGMSG(LOGF_INFO, "REC", "Recording <%s> holds one whole frame: it is shown as a still for %.1f s", name,
               m_ReplayLength);
    }
    m_ReplayName = pRec->m_Name;
    return true;
}

void CRecordReplay::ResetReplay()
{
    m_ReplayTime = 0.0f;
    m_FrameHint = 0;
}

bool CRecordReplay::FindFrame(float t, int hint, int* pA, int* pB) const
{
    const int n = (int)m_Index.m_Frames.size();
    if (n < 2)
        return false;
    int a = hint < 0 ? 0 : (hint > n - 2 ? n - 2 : hint);
    const auto time = [&](int i) { return (float)m_Index.m_Frames[i].time; };
    while (a >= 0 && a + 1 < n)
    {
        if (time(a) <= t && t < time(a + 1))
        {
            *pA = a;
            *pB = a + 1;
            return true;
        }
        a += t < time(a) ? -1 : 1;
    }
    return false;
}

bool CRecordReplay::ReadPartStates(CEngineDynamic* pModel, const TRecFrame& A, const TRecFrame& B, float x,
                                   int partBytes)
{
    // Frame b without part states of its own holds frame a's.
    const uint8_t* pa = A.parts->payload;
    const uint8_t* pb = B.parts ? B.parts->payload : pa;
    int offset = 0;
    int index = -1;
    CPartSet* pSet = pModel->GetPartSet();
    while (CPart* pPart = pSet ? pSet->GetNextPart(&index) : nullptr)
        offset += pPart->ReadState(pa + offset, pb + offset, x);
    return offset == partBytes;
}

bool CRecordReplay::FrameFits(const TRecFrame& f, int partBytes) const
{
    if (!f.body || !f.controls)
        return false;
    return !f.parts || f.parts->size == REC_CHUNK_HEAD + partBytes;
}

bool CRecordReplay::ReplayStep(CEngineDynamic* pModel)
{
    // A filmed replay moves exactly one video frame per frame (the smoothed step would carry the
    // frame times of before the capture into its first frames).
    return ReplayStepBy(pModel, g_FixedFrameTime != 0.0 ? g_ScaledFrameTime : GetFrameTime());
}

bool CRecordReplay::ReplayStepBy(CEngineDynamic* pModel, float dt)
{
    if (!pModel || !pModel->GetRigidBody())
        return true;
    m_ReplayTime += dt;
    int a = 0, b = 0;
    // One frame is shown as it is until the still's time is over.
    const bool still = m_Index.m_Frames.size() == 1;
    if (!still && !FindFrame(m_ReplayTime, m_FrameHint, &a, &b))
        return !m_Index.m_Frames.empty() && m_ReplayTime >= (float)m_Index.m_Frames.back().time;
    const TRecFrame& A = m_Index.m_Frames[a];
    const TRecFrame& B = m_Index.m_Frames[b];

    // Everything is checked before anything is applied: the part states must be exactly the
    // size this model's parts read (a recording of another model, or a damaged one, is refused).
    const int partBytes = WritePartStates(pModel);
    if (partBytes < 0 || !FrameFits(A, partBytes) || !FrameFits(B, partBytes))
    {
        ShowInvalid();
        m_FrameHint++;
        return true;
    }
    const float x = still ? 0.0f : (m_ReplayTime - (float)A.time) / (float)(B.time - A.time);

    TRecBodyState::ApplyInterpolated(*A.body, *B.body, x, pModel->GetRigidBody());
    if (pModel->m_pRadio)
        TRecControls::ApplyInterpolated(*A.controls, *B.controls, x, pModel->m_pRadio);
    if (A.parts && !ReadPartStates(pModel, A, B, x, partBytes))
    {
        // A part read a different amount than it writes: stop before it goes further astray.
        ShowInvalid();
        m_FrameHint++;
        return true;
    }
    // The next search starts at this frame: a replay step usually stays in it or moves one on.
    m_FrameHint = a;
    return still && m_ReplayTime >= m_ReplayLength;
}
