// The profile file: the fixture round-trips byte for byte, damaged files load what they can and
// are kept aside before a save, and a save that cannot happen keeps the profile in memory.
#include "RecordsTestSupport.h"

#include <cstring>
#include <functional>
#include <vector>

#include "records/USR_Profile.h"

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string s = CTempDir::ReadFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void PutF32(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

// Offsets of the fixture's chunks (see make_fixture.py): lessons, sessions, games, kept chunk.
const size_t kLessons = 568, kSessions = kLessons + 8 + 22, kGames = kSessions + 8 + 300, kKept = kGames + 19 + 62;
}  // namespace

TEST(ProfileFile, FixtureRoundTripsByteForByte)
{
    const std::vector<uint8_t> image = ReadBytes(FixturePath("Fixture.lss"));
    ASSERT_EQ(image.size(), kKept + 40);
    TProfileData data;
    ASSERT_EQ(ReadProfileImage(image.data(), image.size(), data, nullptr), PROFILE_READ_OK);
    EXPECT_EQ(data.lessons.size(), 2u);
    EXPECT_EQ(data.sessions.size(), 3u);
    EXPECT_EQ(data.games.size(), 1u);
    ASSERT_EQ(data.keptChunks.size(), 1u);
    EXPECT_EQ(data.keptChunks[0].size(), 40u);
    CStr name;
    data.header.GetName(name);
    EXPECT_STREQ(name, "Fixture Pilot");
    std::vector<uint8_t> written;
    WriteProfileImage(data, written);
    EXPECT_EQ(written, image);
}

TEST(ProfileFile, DisplayNameOfSixtyFourBytesHasNoTerminator)
{
    TUserHeader h;
    h.Clear();
    const std::string name(64, 'N');
    h.SetName((name + "cut").c_str());
    CStr back;
    h.GetName(back);
    EXPECT_EQ(std::string(back.c_str()), name);
}

// Each damaged image loads what it can, never reads outside the image, and says whether the
// walk ended on a bad chunk (such files are copied aside before the first save over them).
TEST(ProfileFile, DamagedFilesLoadWhatTheyCan)
{
    struct TCase
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        EProfileRead result;
        size_t lessons, sessions, games, kept;
    };
    const TCase cases[] = {
        {"chunk size 0", [](auto& b) { PutI32(b, kSessions, 0); }, PROFILE_READ_DAMAGED, 2, 0, 0, 0},
        {"chunk size below its frame", [](auto& b) { PutI32(b, kGames, 12); }, PROFILE_READ_DAMAGED, 2, 3, 0, 0},
        {"chunk past the end", [](auto& b) { PutI32(b, kKept, 4000); }, PROFILE_READ_DAMAGED, 2, 3, 1, 0},
        {"count disagreeing with size", [](auto& b) { PutU16(b, kSessions + 6, 4); }, PROFILE_READ_DAMAGED, 2, 0, 0, 0},
        {"header size 500", [](auto& b) { PutI32(b, 0, 500); }, PROFILE_READ_DAMAGED, 0, 0, 0, 0},
        {"header size 0", [](auto& b) { PutI32(b, 0, 0); }, PROFILE_READ_DAMAGED, 0, 0, 0, 0},
        {"header size 65535", [](auto& b) { PutI32(b, 0, 65535); }, PROFILE_READ_DAMAGED, 0, 0, 0, 0},
        {"version 3.7", [](auto& b) { PutF32(b, 4, 3.7f); }, PROFILE_READ_OK, 0, 0, 0, 0},
        {"truncated in the sessions", [](auto& b) { b.resize(kSessions + 150); }, PROFILE_READ_DAMAGED, 2, 0, 0, 0},
        {"truncated in a frame", [](auto& b) { b.resize(kGames + 5); }, PROFILE_READ_DAMAGED, 2, 3, 0, 0},
    };
    const std::vector<uint8_t> fixture = ReadBytes(FixturePath("Fixture.lss"));
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = fixture;
        c.damage(image);
        // An exact-size copy, so that the address sanitizer sees any read past the end.
        std::vector<uint8_t> exact(image);
        exact.shrink_to_fit();
        TProfileData data;
        EXPECT_EQ(ReadProfileImage(exact.data(), exact.size(), data, nullptr), c.result);
        EXPECT_EQ(data.lessons.size(), c.lessons);
        EXPECT_EQ(data.sessions.size(), c.sessions);
        EXPECT_EQ(data.games.size(), c.games);
        EXPECT_EQ(data.keptChunks.size(), c.kept);
    }
}

TEST(ProfileFile, EveryUnknownChunkIsKept)
{
    std::vector<uint8_t> image = ReadBytes(FixturePath("Fixture.lss"));
    image.resize(kKept);
    for (int i = 0; i < 60; ++i)
    {
        const uint8_t chunk[12] = {12, 0, 0, 0, (uint8_t)(3 + i), 0, 1, 0, (uint8_t)i, 1, 2, 3};
        image.insert(image.end(), chunk, chunk + 12);
    }
    TProfileData data;
    ASSERT_EQ(ReadProfileImage(image.data(), image.size(), data, nullptr), PROFILE_READ_OK);
    ASSERT_EQ(data.keptChunks.size(), 60u);
    std::vector<uint8_t> written;
    WriteProfileImage(data, written);
    EXPECT_EQ(written, image);
}

// A damaged profile is reported when it is loaded, the message naming the copy kept of the file
// as it was; saving then writes what could be read, and a later damage keeps its own copy.
TEST_F(RecordsTest, DamagedProfileIsReportedAndCopiedAsideWhenLoaded)
{
    std::vector<uint8_t> image = ReadBytes(FixturePath("Fixture.lss"));
    PutU16(image, kGames + 17, 9);   // the game chunk's count disagrees with its size
    const std::string damaged(image.begin(), image.end());
    m_Dir.Write("Pilot.lss", damaged);
    CUserAdmin admin;
    admin.Load("Pilot");
    EXPECT_EQ(admin.m_Profile.sessions.size(), 3u);
    EXPECT_TRUE(admin.m_Profile.games.empty());
    EXPECT_EQ(m_Dir.Read("Pilot-damaged.bak"), damaged);
    EXPECT_TRUE(m_Log.Has("GAME_STATS Chunk size"));
    EXPECT_TRUE(m_Log.Has("The pilot profile Pilot.lss is damaged. What could be read of it is used, and a copy "
                          "of the damaged file is kept as Pilot-damaged.bak."));
    ASSERT_TRUE(admin.Save());
    EXPECT_EQ(m_Dir.Read("Pilot-damaged.bak"), damaged);
    EXPECT_NE(m_Dir.Read("Pilot.lss"), damaged);
    // Damaged again (emptied): the first copy stays, the second gets a name of its own.
    m_Dir.Write("Pilot.lss", "");
    admin.Load("Pilot");
    EXPECT_TRUE(m_Log.Has("file empty"));
    EXPECT_EQ(m_Dir.Read("Pilot-damaged.bak"), damaged);
    EXPECT_TRUE(m_Dir.Has("Pilot-damaged-2.bak"));
    EXPECT_TRUE(m_Log.Has("kept as Pilot-damaged-2.bak."));
}

TEST_F(RecordsTest, LoadAndSaveKeepReservedBytesAndUnknownChunks)
{
    InstallProfile("Fixture.lss", "Pilot.lss");
    {
        CUserAdmin admin;
        admin.Load("Pilot");
        EXPECT_STREQ(admin.GetDisplayName(), "Fixture Pilot");
        ASSERT_TRUE(admin.Save());
    }
    TProfileData data;
    const std::vector<uint8_t> image = ReadBytes(m_Dir.File("Pilot.lss"));
    ASSERT_EQ(ReadProfileImage(image.data(), image.size(), data, nullptr), PROFILE_READ_OK);
    EXPECT_EQ(data.header.reserved8[0], 0x5A);
    EXPECT_FLOAT_EQ(data.header.version, 6.41f);
    ASSERT_EQ(data.keptChunks.size(), 1u);
    const std::vector<uint8_t> fixture = ReadBytes(FixturePath("Fixture.lss"));
    EXPECT_EQ(data.keptChunks[0], std::vector<uint8_t>(fixture.begin() + kKept, fixture.end()));
    EXPECT_EQ(data.sessions.size(), 3u);
}

TEST_F(RecordsTest, OldVersionKeepsItsHeaderAndIsWrittenWithAllChunks)
{
    std::vector<uint8_t> image = ReadBytes(FixturePath("Fixture.lss"));
    PutF32(image, 4, 3.7f);
    m_Dir.Write("Old.lss", std::string(image.begin(), image.end()));
    CUserAdmin admin;
    admin.Load("Old");
    EXPECT_STREQ(admin.GetDisplayName(), "Fixture Pilot");
    EXPECT_TRUE(admin.m_Profile.sessions.empty());
    ASSERT_TRUE(admin.Save());
    TProfileData data;
    const std::vector<uint8_t> saved = ReadBytes(m_Dir.File("Old.lss"));
    ASSERT_EQ(ReadProfileImage(saved.data(), saved.size(), data, nullptr), PROFILE_READ_OK);
    EXPECT_FLOAT_EQ(data.header.version, 6.41f);
    EXPECT_EQ(saved.size(), 568u + 8 + 8 + 19);
}

TEST_F(RecordsTest, SaveThatCannotHappenKeepsTheProfileAndSaysSoOnce)
{
    CUserAdmin admin;
    admin.Load("Blocked");
    admin.AddLessonResult(1, 2, 3, CUserAdmin::LESSON_PASS);
    // A folder where the file goes.
    ASSERT_TRUE(std::filesystem::create_directory(m_Dir.File("Blocked.lss")));
    EXPECT_FALSE(admin.Save());
    EXPECT_FALSE(admin.Save());
    EXPECT_EQ(admin.m_Profile.lessons.size(), 1u);
    // Two log lines of the failed saves and one of the message box, each with the system's reason.
    EXPECT_EQ(m_Log.Count("Blocked.lss>: Is a directory."), 3) << m_Log.Text();
    std::filesystem::remove(m_Dir.File("Blocked.lss"));
    EXPECT_TRUE(admin.Save());
}
