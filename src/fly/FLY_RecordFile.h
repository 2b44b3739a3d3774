// FLY_RecordFile.h - the flight recording file: its chunk layout, the header record RecInfo,
// one recording's property set CPropertySet_Rec and the list of recordings on disk.
//
// A recording is a flat run of chunks, little-endian, no padding: int32 type, uint16 size (the
// 6 head bytes included), then the payload. The first chunk is the header (RecInfo); then one
// group per recorded frame: time, body state, controls, part states. Writing and replaying the
// frames is CRecordReplay's (FLY_RecordReplay.h); this file knows the bytes only, so a reader of
// a damaged file can be checked on its own (the chunk walk never reads outside the buffer).
#pragma once

#include <cstdint>
#include <vector>

#include "core/PropertySet.h"
#include "core/Str.h"

// Chunk types and their fixed sizes (head included).
enum
{
    REC_CHUNK_TIME = 0,       // double: recording time of the frame, s
    REC_CHUNK_BODY = 1,       // 12 floats: position, velocity, angular velocity, heading/pitch/roll
    REC_CHUNK_CONTROLS = 2,   // 39 floats: the record-and-replay stage's channels 0..38
    REC_CHUNK_PARTS = 3,      // the parts' own state blocks, in part-set order
    REC_CHUNK_HEADER = 4,     // RecInfo
    // The flown model's whole name (its bytes, no terminator), right after the header: the header
    // keeps 12 characters of it. Readers skip chunk types they do not know, so the header and
    // every older reader stay as they were.
    REC_CHUNK_MODEL_NAME = 5,
};
constexpr int REC_MAX_MODEL_NAME = 255;
constexpr int REC_CHUNK_HEAD = 6;
constexpr int REC_TIME_SIZE = REC_CHUNK_HEAD + 8;
constexpr int REC_BODY_FLOATS = 12;
constexpr int REC_BODY_SIZE = REC_CHUNK_HEAD + REC_BODY_FLOATS * 4;
constexpr int REC_CONTROL_CHANNELS = 39;
constexpr int REC_CONTROLS_SIZE = REC_CHUNK_HEAD + REC_CONTROL_CHANNELS * 4;
constexpr int REC_INFO_BYTES = 101;
constexpr int REC_HEADER_SIZE = REC_CHUNK_HEAD + REC_INFO_BYTES;
// The size field is 16 bits: a chunk never holds more than this.
constexpr int REC_MAX_CHUNK = 65535;
constexpr int REC_MAX_PART_STATES = REC_MAX_CHUNK - REC_CHUNK_HEAD;   // 65529
// The largest recording replayed: some two days of flight (a frame of a few hundred bytes every
// fifth of a second). Larger files are refused before they are read.
constexpr int64_t REC_MAX_FILE_BYTES = 256LL << 20;

// Fills the 6 head bytes of a chunk.
void RecPutChunkHead(uint8_t* out, int32_t type, uint16_t size);

// One chunk inside a loaded file (pointers into the caller's buffer).
struct TRecChunk
{
    int32_t type;
    int size;                  // head included
    const uint8_t* payload;    // size - 6 bytes
};

// One recorded frame: its chunks, null when absent.
struct TRecFrame
{
    int timeChunk;             // index of its time chunk in the chunk list
    double time;               // s
    const TRecChunk* body;
    const TRecChunk* controls;
    const TRecChunk* parts;
};

// The chunks and frames of a whole file. Parse never reads outside [data, data + size): a chunk
// whose size is below its head or runs past the end stops the walk and marks the file damaged
// (what came before it stays usable); body, controls and part chunks before the first time chunk
// are ignored; a body or controls chunk of the wrong size is not taken.
class CRecIndex
{
public:
    // Returns false when the file is damaged (the complete frames before the damage are kept).
    bool Parse(const uint8_t* data, int size);
    void Clear();

    std::vector<TRecChunk> m_Chunks;
    std::vector<TRecFrame> m_Frames;
    bool m_bDamaged = false;
};

// The header payload, 101 bytes: NAME char[31], FILENAME char[21], MODEL char[13] (longer model
// names are cut), SCENARIO char[21], 11 zero bytes, DURATION float at 97.
class CPropertySet_Rec;

struct RecInfo
{
    enum
    {
        NAME_OFFSET = 0, NAME_SIZE = 31,
        FILENAME_OFFSET = 31, FILENAME_SIZE = 21,
        MODEL_OFFSET = 52, MODEL_SIZE = 13,
        SCENARIO_OFFSET = 65, SCENARIO_SIZE = 21,
        DURATION_OFFSET = 97,
    };
    uint8_t bytes[REC_INFO_BYTES];

    void Clear();
    // Reads the header chunk of the file (the user's output folder first, then the program's
    // CONFIG folder). False when the file cannot be opened or does not start with a header.
    // pFullModel (optional) receives the model's whole name when the file has it, else "".
    bool ReadFromFile(const char* fileName, CStr* pFullModel = nullptr);
    // Rewrites the header of a file in the user's output folder that already has one.
    bool WriteToFile(const char* fileName);
    void ToPropertySet(CPropertySet_Rec* pSet);
    void FromPropertySet(const CPropertySet_Rec* pSet);
    // Names the recording fileName (in the output folder) by writing a filled header into it.
    static bool StoreName(const char* name, const char* fileName, const char* modelName,
                          const char* scenarioName, float duration_s);

    float GetDuration() const;
    void SetDuration(float seconds);

private:
    void ForceTerminators();
};

// One recording's information (section REC).
class CPropertySet_Rec : public CPropertySet
{
public:
    CPropertySet_Rec();
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;

    CStr m_Name;
    CStr m_FileName;
    CStr m_Model;
    CStr m_Scenario;
    float m_Duration;    // s
    uint8_t m_UserRec;   // 1: in the user's output folder, 0: shipped in the CONFIG folder
};

// The recordings on disk: "REC-*.bin" of the user's output folder, then of the program's
// CONFIG folder.
class CRecordingList
{
public:
    CRecordingList();
    ~CRecordingList();
    CRecordingList(const CRecordingList&) = delete;
    CRecordingList& operator=(const CRecordingList&) = delete;

    void Refresh();
    void Clear();
    // The first entry whose NAME equals name exactly, and its index; null and -1 otherwise.
    CPropertySet_Rec* FindByName(const char* name, int* pIndex);
    // Deletes a user recording's file and lists again; a shipped one is never deleted.
    bool Delete(int n);

    int m_Count = 0;
    CPropertySet_Rec** m_ppEntries = nullptr;   // owned, m_Count entries
};

// Created by the main object (null before).
extern CRecordingList* g_pRecordingList;

// The model a recording names, as a model file's name. Recordings keep the whole name in a chunk
// of its own; one without it has only the header's 12 characters, where a longer name was cut:
// a 12-character name that is no model of its own then stands for the model whose name starts
// with it, the flown model when it fits (a replay of what was just flown), else the first such
// model file in name order (the model folder before the output folder). False when no model
// fits.
bool RecFindModel(const char* headerModel, const char* currentModel, CStr* pOut);

// The entry's model becomes the file's whole model name where that goes on from the header's.
void RecTakeFullModel(CPropertySet_Rec* pEntry, const CStr& fullModel);

// The first of "<base><ext>", "<base>-2<ext>", "<base>-3<ext>"... that is no file of the folder:
// recordings and screenshots never replace a file (two in one second, a clock set back).
void FreeFileName(CStr* pOut, const char* folder, const char* base, const char* ext);

// "REC-yymmddhhmmss.bin" of a local time.
void RecMakeFileName(CStr* pOut, int year, int month, int day, int hour, int minute, int second);

// A recording a killed run left under its temporary name `tempName` in `folder` (the output
// folder): cut after its last whole frame, its header's duration set to that frame's time, and
// kept as "REC-<time>-recovered.bin". Returns false when the name is no recording's temporary
// name (the caller then deletes it as any leftover). A recording with no whole frame is deleted;
// the log says what was found and why the file was kept or removed.
// The file is read chunk head by chunk head, never whole. pKept (optional) receives the new name.
bool RecRecoverLeftover(const char* folder, const char* tempName, CStr* pKept = nullptr);
// The name the last recovery kept ("" when none): the fly screen's "replay the last recording"
// plays it until a new recording is made.
const char* RecLastRecovered();
