// USR_Profile.cpp - the profile file's records, reader and writer.
#include "records/USR_Profile.h"

#include <cmath>
#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

namespace
{
// Item sizes of the known chunks.
const int kLessonBytes = (int)sizeof(TLessonStats);
// Records go to and from the file as raw memory, so the layout of these structs is the file
// format. A larger struct would make the count check in ReadItems refuse every non-empty chunk
// already written.
const int kSessionBytes = (int)sizeof(TSessionStats);
const int kGameBytes = (int)sizeof(TGameStats);
// Profiles older than this version hold only their header (the single-precision 3.8 widened).
const double kFirstChunkedVersion = (double)3.8f;
// Ten letters and the closing zero, 11 bytes in the file. They follow the size (4) and the id (2),
// which puts the count of the game chunk at offset 17.
const char kGameTag[11] = "GAME_STATS";

// Copied byte by byte because a field can lie at any address in the image, where a direct 32-bit
// read might be misaligned. The byte order is the machine's own.
int32_t ReadI32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
int16_t ReadI16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// With n = 0 nothing is added, so the null data pointer of an empty list is harmless.
void Put(std::vector<uint8_t>& out, const void* bytes, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), p, p + n);
}
// Callers name T explicitly, because it sets how many bytes the field takes in the file.
template <typename T>
void PutValue(std::vector<uint8_t>& out, T value)
{
    Put(out, &value, sizeof value);
}

// Reads `count` records of type T following a frame; false when the count field and the size
// disagree. The chunk lies wholly inside the image (checked by the walk).
template <typename T>
bool ReadItems(const uint8_t* chunk, int32_t chunkSize, int frameBytes, int countOffset, std::vector<T>& out)
{
    // The caller has checked that chunkSize is at least frameBytes, so the subtraction cannot go
    // negative. The division drops a remainder: a tail shorter than one item does not fail the
    // chunk.
    const uint32_t count = (uint32_t)(chunkSize - frameBytes) / (uint32_t)sizeof(T);
    if (count != ReadU16(chunk + countOffset))
        return false;
    out.assign(count, T());
    // Skipped for an empty list, whose data pointer may be null.
    if (count)
        std::memcpy(out.data(), chunk + frameBytes, count * sizeof(T));
    return true;
}
}  // namespace

// ---- TUserHeader ----

void TUserHeader::Clear()
{
    std::memset(this, 0, sizeof *this);
    size = SIZE;
}

// Copies the smallest of the stored size, this struct and the image. A shorter header leaves the
// newer fields zero, and the extra bytes of a longer one are ignored. The return value is the size
// the file claims, not the number of bytes copied, because the caller needs it to find the first
// chunk.
int TUserHeader::CopyFrom(const uint8_t* image, size_t imageSize)
{
    Clear();
    if (!image || imageSize < 2)
        return 0;
    const int stored = ReadU16(image);
    size_t n = (size_t)stored < sizeof *this ? (size_t)stored : sizeof *this;
    if (n > imageSize)
        n = imageSize;
    std::memcpy(this, image, n);
    // The copy has just put the file's size here; it is set back because WriteProfileImage always
    // writes the full struct.
    size = SIZE;
    return stored;
}

// Reads only the header, without the chunks. True means that the file could be opened: an empty or
// unreadable one still gives true, with a cleared header.
bool TUserHeader::ReadFromFile(const char* name, const char* folder)
{
    Clear();
    CFile* f = FileSystem::Open(name, folder, FILE_MODE_READ);
    if (!f)
        return false;
    uint8_t image[SIZE];
    const int n = f->Read(image, SIZE);
    FileSystem::Close(&f);
    CopyFrom(image, n > 0 ? (size_t)n : 0);
    return true;
}

void TUserHeader::GetName(CStr& out) const
{
    // A name that fills all NAME_BYTES has no closing zero, so the length has to be bounded.
    out.AssignN(name, (int)strnlen(name, NAME_BYTES));
}

void TUserHeader::SetName(const char* text)
{
    // Zeroed first so that nothing of a longer old name remains behind a shorter one. Longer texts
    // are cut at NAME_BYTES, and null leaves the name empty.
    std::memset(name, 0, NAME_BYTES);
    if (text)
        std::memcpy(name, text, strnlen(text, NAME_BYTES));
}

// ---- TSessionStats ----

void TSessionStats::Clear() { std::memset(this, 0, sizeof *this); }

// Adds source to this record. Serials already set are kept, times are summed, and the span grows
// to the earliest start and the latest end.
void TSessionStats::Merge(const TSessionStats& source)
{
    if (modelSerial == 0)
        modelSerial = source.modelSerial;
    if (scenarioSerial == 0)
        scenarioSerial = source.scenarioSerial;
    // Zero means unset on either side: 0 with 500 gives 500, 300 with 0 stays 300, and 300 with
    // 200 gives 200.
    if (start == 0 || (source.start != 0 && source.start < start))
        start = source.start;
    if (source.end > end)
        end = source.end;
    // Counts calls, not sessions: a source that is itself merged still adds one.
    merged = SaturatingIncremented(merged);
    // The sum is formed as an int, so it can be compared before it is narrowed: 65000 + 1000 =
    // 66000 is stored as 65535 instead of wrapping to 464.
    crashes = (uint16_t)(crashes + source.crashes < 0xFFFF ? crashes + source.crashes : 0xFFFF);
    brokenProps = (uint16_t)(brokenProps + source.brokenProps < 0xFFFF ? brokenProps + source.brokenProps : 0xFFFF);
    damage += source.damage;
    flight_s += source.flight_s;
    man_s += source.man_s;
    att_s += source.att_s;
    gps_s += source.gps_s;
    vlos_s += source.vlos_s;
    fpv_s += source.fpv_s;
    follow_s += source.follow_s;
    instruments_s += source.instruments_s;
    osd_s += source.osd_s;
}

// ---- game records ----

void TGameStatsKey::Set(int k, int lvl, int sub, int model, int scenario)
{
    // The level, sublevel and serials must lie within 0 to 255, since the casts keep only the low
    // byte.
    kind = (int16_t)k;
    level = (uint8_t)lvl;
    subLevel = (uint8_t)sub;
    modelSerial = (uint8_t)model;
    scenarioSerial = (uint8_t)scenario;
}

// A serial of 0 in s accepts any record, but not the other way round: a search for model 7 does
// not find a record stored with model 0.
bool TGameStats::Matches(const TGameStatsKey& s) const
{
    return key.kind == s.kind && key.level == s.level && key.subLevel == s.subLevel &&
           (s.modelSerial == 0 || s.modelSerial == key.modelSerial) &&
           (s.scenarioSerial == 0 || s.scenarioSerial == key.scenarioSerial);
}

void TGameStats::AddResult(int type)
{
    const uint32_t now = (uint32_t)GetTimeNow();
    // Set for every result type, a mere start included.
    lastTry = now;
    switch (type)
    {
    case RESULT_PASS:
        // Tested before the count goes up, so only the first pass sets the date.
        if (passes == 0)
            firstPass = now;
        passes = SaturatingIncremented(passes);
        break;
    case RESULT_FAIL: failures = SaturatingIncremented(failures); break;
    case RESULT_ESC: escapes = SaturatingIncremented(escapes); break;
    case RESULT_RESTART: restarts = SaturatingIncremented(restarts); break;
    case RESULT_STARTED: started = SaturatingIncremented(started); break;
    default: break;
    }
}

bool TGameStats::SetRegisterMax(unsigned i, int32_t value)
{
    // The index is tested first, so registers is not read out of range. Values compare as
    // unsigned: a stored -1 is the largest possible and cannot be raised. An equal value returns
    // false.
    if (i >= REGISTERS || (uint32_t)value <= (uint32_t)registers[i])
        return false;
    registers[i] = value;
    return true;
}

void SetGameStatsRegisterScaled(TGameStats* pRecord, unsigned i, float x, int scale)
{
    // Stored as a rounded whole number: 1.25 at scale 100 becomes 125, and reading it back with
    // the same scale gives 1.25.
    if (pRecord)
        pRecord->SetRegister(i, (int32_t)std::lround((double)x * scale));
}

float GetGameStatsRegisterScaled(const TGameStats* pRecord, unsigned i, int scale)
{
    // A missing record reads as 0, and so does scale 0, which would otherwise divide by zero.
    if (!pRecord || scale == 0)
        return 0.0f;
    return (float)((uint32_t)pRecord->GetRegister(i)) / (float)scale;
}

// ---- the whole image ----

void TProfileData::Clear()
{
    header.Clear();
    lessons.clear();
    sessions.clear();
    games.clear();
    keptChunks.clear();
}

EProfileRead ReadProfileImage(const uint8_t* image, size_t size, TProfileData& out, CStr* pProblem)
{
    // Cleared before the first return, so an empty image is a valid empty profile. If a later
    // chunk is bad, the chunks read before it stay in out.
    out.Clear();
    if (pProblem)
        pProblem->Empty();
    if (!image || size == 0)
        return PROFILE_READ_OK;
    const int stored = out.header.CopyFrom(image, size);
    // A header cut short loses its tail: keep the file as it is before anything is written.
    // So does a header that claims to be too short to hold its own size and version.
    EProfileRead result = (size_t)stored > size || stored < 8 ? PROFILE_READ_DAMAGED : PROFILE_READ_OK;
    if (!((double)out.header.version >= kFirstChunkedVersion))   // NaN too
        return result;
    // Chunks start where the file's own header ends, which can differ from the size of
    // TUserHeader. If the header claims more than the file holds, the loop does not run and the
    // damaged result is returned.
    size_t pos = (size_t)stored;
    while (pos < size)
    {
        const uint8_t* chunk = image + pos;
        const size_t left = size - pos;
        const char* bad = nullptr;
        int16_t id = -1;
        int32_t chunkSize = 0;
        // The eight bytes of size, id and count must be present before any of them is read.
        if (left < (size_t)TProfileData::FRAME_BYTES)
            bad = "Load error: chunk frame cut short <%s>";
        else
        {
            chunkSize = ReadI32(chunk);
            id = ReadI16(chunk + 4);
            const int frame = id == TProfileData::CHUNK_GAME_STATS ? TProfileData::GAME_FRAME_BYTES
                                                                     : TProfileData::FRAME_BYTES;
            // A size below the frame, zero or negative included, would break the count in
            // ReadItems and could keep the walk from moving on.
            if (chunkSize < frame)
                bad = "Load error: chunk size below its frame <%s>";
            else if ((size_t)chunkSize > left)
                bad = "Load error: chunk reaches past the end of the file <%s>";
            else if (id == TProfileData::CHUNK_LESSON_STATS)
            {
                // The count stands at offset 6, after the size (4) and the id (2). Should a chunk
                // id occur twice, the later list replaces the earlier one.
                if (!ReadItems(chunk, chunkSize, TProfileData::FRAME_BYTES, 6, out.lessons))
                    bad = "Load error: LESSON_STATS_38 Chunk size <%s>";
            }
            else if (id == TProfileData::CHUNK_SESSION_STATS)
            {
                if (!ReadItems(chunk, chunkSize, TProfileData::FRAME_BYTES, 6, out.sessions))
                    bad = "Load error: SESSION_STATS bad Chunk size <%s>";
            }
            else if (id == TProfileData::CHUNK_GAME_STATS)
            {
                if (!ReadItems(chunk, chunkSize, TProfileData::GAME_FRAME_BYTES, 17, out.games))
                    bad = "Load error: GAME_STATS Chunk size <%s>";
            }
            else
                out.keptChunks.emplace_back(chunk, chunk + chunkSize);
        }
        if (bad)
        {
            // The text still contains its <%s>; nothing is filled in here.
            if (pProblem)
                pProblem->Assign(bad);
            return PROFILE_READ_DAMAGED;
        }
        pos += (size_t)chunkSize;
    }
    return result;
}

void WriteProfileImage(const TProfileData& data, std::vector<uint8_t>& out)
{
    // All three known chunks are written even when their lists are empty, as a bare frame with
    // count 0.
    out.clear();
    Put(out, &data.header, sizeof data.header);

    // The size includes the frame, as the reader expects: 4 + 2 + 2 = 8 bytes plus the items.
    PutValue<int32_t>(out, (int32_t)(TProfileData::FRAME_BYTES + kLessonBytes * data.lessons.size()));
    PutValue<int16_t>(out, TProfileData::CHUNK_LESSON_STATS);
    PutValue<uint16_t>(out, (uint16_t)data.lessons.size());
    Put(out, data.lessons.data(), data.lessons.size() * sizeof(TLessonStats));

    PutValue<int32_t>(out, (int32_t)(TProfileData::FRAME_BYTES + kSessionBytes * data.sessions.size()));
    PutValue<int16_t>(out, TProfileData::CHUNK_SESSION_STATS);
    PutValue<uint16_t>(out, (uint16_t)data.sessions.size());
    Put(out, data.sessions.data(), data.sessions.size() * sizeof(TSessionStats));

    // The tag makes this frame longer: 4 + 2 + 11 + 2 = 19 bytes before the first item.
    PutValue<int32_t>(out, (int32_t)(TProfileData::GAME_FRAME_BYTES + kGameBytes * data.games.size()));
    PutValue<int16_t>(out, TProfileData::CHUNK_GAME_STATS);
    Put(out, kGameTag, sizeof kGameTag);
    PutValue<uint16_t>(out, (uint16_t)data.games.size());
    Put(out, data.games.data(), data.games.size() * sizeof(TGameStats));

    // Chunks with an id the reader does not know were kept whole, frame included, so they go back
    // unchanged, but behind the known ones wherever they stood before.
    for (const std::vector<uint8_t>& chunk : data.keptChunks)
        Put(out, chunk.data(), chunk.size());
}
