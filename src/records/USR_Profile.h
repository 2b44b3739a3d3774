// USR_Profile.h - the pilot's profile file "<file name>.lss": its packed little-endian records
// (TUserHeader, TLessonStats, TSessionStats, TGameStats) and the reader and writer of the whole
// image. The user admin (USR_UserAdmin.h) is the only one that loads and saves a profile; the user
// list reads only headers.
//
// File layout: the 568-byte header, then chunks up to the end of the file. Every chunk starts
// with its byte size (frame included), a 16-bit id and a 16-bit item count; GAME_STATS carries
// the tag "GAME_STATS" between its id and its count. Chunks of ids the program does not know are
// carried along byte for byte and written back after the known ones.
//
// The reader never trusts a size field: a chunk below its frame, past the end of the image, or
// whose count disagrees with its size ends the walk, and the image is then reported damaged so
// that the caller can keep a copy before it writes over it. Counters saturate instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStr;

// The records below are the file's own bytes: packed, little-endian (the only byte order this
// program is built for), 32-bit values possibly unaligned.
#pragma pack(push, 1)

struct TUserHeader
{
    enum { SIZE = 568, NAME_BYTES = 64, PLUGINS = 4, PLUGIN_NAME_BYTES = 12 };

    int32_t size;                       // 568; readers take the low 16 bits
    float version;                      // 6.41 when written
    uint8_t reserved8[16];
    uint16_t passedLessons;             // lesson records with a pass, recounted at every save
    uint8_t reserved26[6];
    uint16_t sessionLength_s[10];       // the last ten program runs, newest first (low 16 bits)
    uint32_t sessionEnd[10];            // their end times; 0 marks an empty slot
    uint8_t reserved92[60];
    float editorSeconds;
    uint8_t reserved156[24];
    float lessonSeconds;                // counted flight during lessons
    float generatorSeconds;             // time in the terrain generator screen
    uint8_t scenariosGenerated;         // saturates at 255
    uint8_t reserved189;
    uint8_t osMajor;
    uint8_t osMinor;
    char servicePack[30];               // NUL-terminated
    uint8_t reserved222;
    char pluginNames[PLUGINS][PLUGIN_NAME_BYTES];   // NUL-padded, not terminated at 12
    float pluginSeconds[PLUGINS];
    uint8_t reserved287[2];
    uint8_t abnormalEnds;               // starts that found the crash marker, stops at 255
    uint8_t reserved290[6];
    float gameSeconds;                  // counted flight in game mode
    char controlMapName[42];            // the active function-control map at the last save
    uint8_t reserved342[118];           // zeroed at every save
    uint8_t txMode;                     // the active map's stick mode
    uint8_t language;                   // 0..8
    uint8_t reserved462[42];
    char name[NAME_BYTES];              // display name, NUL-padded, not terminated at 64

    // All zero, then the size field 568.
    void Clear();
    // Copies min(stored size, 568, image size) bytes of a file image and sets the size to 568.
    // Returns the stored size (its low 16 bits), 0 for an image too short to hold it.
    int CopyFrom(const uint8_t* image, size_t imageSize);
    // Header only, for the user list: false (and a cleared header) when the file cannot be read.
    bool ReadFromFile(const char* name, const char* folder);
    void GetName(CStr& out) const;
    void SetName(const char* text);
};

struct TLessonStats
{
    uint8_t lessonSlot;
    uint8_t subLesson;
    uint8_t passes;
    uint8_t failures;
    uint8_t escapes;
    uint8_t restarts;
    uint32_t time;                      // the latest result up to and including the first pass
    uint8_t modelSerial;
};

// One flight session (one model in one scenario without a break of 30 minutes); the same record
// serves in memory for the per-model records and the totals.
struct TSessionStats
{
    uint16_t modelSerial;               // 0xFFFF: the model has no model-info part
    uint8_t scenarioSerial;
    uint32_t start;                     // calendar seconds
    uint32_t end;
    uint8_t merged;                     // later sessions merged into this one (saturates)
    uint8_t reserved12[8];
    uint16_t crashes;                   // saturates
    uint16_t brokenProps;               // saturates
    float damage;                       // percent, summed
    float flight_s;                     // counted flight
    float man_s;                        // of those, in a manual flight mode
    float att_s;                        // attitude holding
    float gps_s;                        // position holding
    float vlos_s;                       // seen from the ground
    float fpv_s;                        // from an onboard camera
    float follow_s;                     // with the follow camera
    float instruments_s;                // with the full instrument panel
    float osd_s;                        // with an on-screen display
    uint8_t reserved64[36];

    void Clear();
    // Folds `source` into this record: serials and times taken where this one has none, the
    // earlier start and the later end, counters added without wrapping, the times summed.
    void Merge(const TSessionStats& source);
};

struct TGameStatsKey
{
    enum { KIND_NULL = 0, KIND_STARS = 1, KIND_PYLON = 2, KIND_ASTEROIDS = 3 };
    int16_t kind;
    uint8_t level;
    uint8_t subLevel;
    uint8_t modelSerial;                // 0 in a searched key: any model
    uint8_t scenarioSerial;             // 0 in a searched key: any scenario

    void Set(int kind, int level, int subLevel, int modelSerial, int scenarioSerial);
};

struct TGameStats
{
    enum { REGISTERS = 10 };
    enum { RESULT_PASS = 1, RESULT_FAIL = 2, RESULT_ESC = 3, RESULT_RESTART = 4, RESULT_STARTED = 5 };

    TGameStatsKey key;
    uint32_t firstPass;                 // 0 until passed
    uint32_t lastTry;
    uint32_t started;                   // saturates at 0xFFFFFFFF
    uint8_t passes;
    uint8_t failures;
    uint8_t escapes;
    uint8_t restarts;
    int32_t registers[REGISTERS];       // the game's own scores

    // Kind, level and sub-level equal; model and scenario equal or 0 in the searched key.
    bool Matches(const TGameStatsKey& searched) const;
    void AddResult(int type);
    int32_t GetRegister(unsigned i) const { return i < REGISTERS ? registers[i] : 0; }
    void SetRegister(unsigned i, int32_t value)
    {
        if (i < REGISTERS)
            registers[i] = value;
    }
    // Stores the value when it beats the register, both compared as unsigned; true when stored.
    bool SetRegisterMax(unsigned i, int32_t value);
};

#pragma pack(pop)

static_assert(sizeof(TUserHeader) == 568, "the profile header is 568 bytes in the file");
static_assert(sizeof(TLessonStats) == 11, "a lesson record is 11 bytes in the file");
static_assert(sizeof(TSessionStats) == 100, "a session record is 100 bytes in the file");
static_assert(sizeof(TGameStatsKey) == 6, "a game key is 6 bytes in the file");
static_assert(sizeof(TGameStats) == 62, "a game record is 62 bytes in the file");

// The register i of a record scaled (x × scale rounded half away from zero); nothing for null.
void SetGameStatsRegisterScaled(TGameStats* pRecord, unsigned i, float x, int scale);
// The register read as unsigned over the scale; 0 for null.
float GetGameStatsRegisterScaled(const TGameStats* pRecord, unsigned i, int scale);

// A counter plus one, held at its largest value. By value: the counters are fields of packed
// records, which a reference may not bind to.
template <typename T>
inline T SaturatingIncremented(T counter)
{
    return counter != (T)~(T)0 ? T(counter + 1) : counter;
}

// Everything a profile file holds.
struct TProfileData
{
    enum { CHUNK_LESSON_STATS = 0, CHUNK_SESSION_STATS = 1, CHUNK_GAME_STATS = 2 };
    enum { FRAME_BYTES = 8, GAME_FRAME_BYTES = 19 };

    TUserHeader header;
    std::vector<TLessonStats> lessons;
    std::vector<TSessionStats> sessions;
    std::vector<TGameStats> games;
    std::vector<std::vector<uint8_t>> keptChunks;   // unknown chunks, frame included, in file order

    TProfileData() { header.Clear(); }
    void Clear();
};

// The outcome of reading an image.
enum EProfileRead
{
    PROFILE_READ_OK = 0,
    PROFILE_READ_DAMAGED = 1,   // the walk ended on a bad chunk, or the image is cut short
};

// Reads a whole file image into `out` (cleared first): the header, then the chunks while the
// header's version is at least 3.8. `pProblem` (may be null) receives the first bad chunk's log
// text. Reads nothing outside [image, image + size).
EProfileRead ReadProfileImage(const uint8_t* image, size_t size, TProfileData& out, CStr* pProblem);
// The file image of `data` as it stands (the caller refreshes the header and closes the
// sessions first).
void WriteProfileImage(const TProfileData& data, std::vector<uint8_t>& out);
