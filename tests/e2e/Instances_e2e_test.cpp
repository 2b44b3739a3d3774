// What a start may touch: one run per output folder (a second start is refused and leaves the
// first one's files alone) and file names given on the command line, which mean what they mean
// in the folder the user started the program from.
#include "E2eProgram.h"

#include <filesystem>
#include <fstream>

namespace
{
TEST(InstancesE2e, SecondStartOnTheSameOutputFolderIsRefusedAndTouchesNothing)
{
    CE2eHome home;
    CE2eProgram first(home, {});
    ASSERT_TRUE(first.WaitForWindow());
    const std::string marker = home.Output() + "/CrashMarker";
    ASSERT_TRUE(PLAT_IsFile(marker.c_str()));
    const std::string logBefore = home.LogText();

    CE2eProgram second(home, {});
    EXPECT_NE(second.WaitExit(), 0);
    EXPECT_NE(second.Stderr().find("already running"), std::string::npos) << second.Stderr();
    // The folder is named as the system writes it.
    EXPECT_NE(second.Stderr().find(home.Output()), std::string::npos) << second.Stderr();
    EXPECT_EQ(second.Stderr().find('\\'), std::string::npos) << second.Stderr();
    // It ends while its warm-ups are under way: it waits for them and closes the sound device
    // they opened (the sound library complains of a device left open; a sanitizer build reports
    // the heap of a driver still loading at exit).
    EXPECT_EQ(second.Stderr().find("not closed"), std::string::npos) << second.Stderr();
    EXPECT_EQ(second.Stderr().find("Sanitizer"), std::string::npos) << second.Stderr();
    // The first run's log was neither deleted nor written to; its crash marker stays.
    EXPECT_EQ(home.LogText().compare(0, logBefore.size(), logBefore), 0);
    EXPECT_EQ(home.LogText().find("did not end normally"), std::string::npos);
    EXPECT_TRUE(PLAT_IsFile(marker.c_str()));

    ASSERT_TRUE(first.SendKey("alt+F4"));
    ASSERT_EQ(first.WaitExit(), 0);
    EXPECT_FALSE(PLAT_Exists(marker.c_str()));
    // Once the first has ended, the folder is free again, and no crash is reported.
    CE2eProgram third(home, {});
    ASSERT_TRUE(third.WaitForWindow());
    ASSERT_TRUE(third.SendKey("alt+F4"));
    EXPECT_EQ(third.WaitExit(), 0);
    EXPECT_EQ(third.Stderr().find("did not end normally"), std::string::npos) << third.Stderr();
}

TEST(InstancesE2e, RelativeFileNamesOfTheTranslationToolsAreTakenFromTheStartFolder)
{
    CE2eHome home;
    {
        CE2eProgram create(home, {"-POcreate", "ES"});
        ASSERT_EQ(create.WaitExit(), 0) << create.Stderr();
    }
    const std::string work = home.Root() + "/work";
    std::filesystem::create_directory(work);
    std::filesystem::copy_file(home.Output() + "/LANG_ES.po", work + "/mine.po");
    CE2eProgram convert(home, {"-POconvert_to_po", "mine.po"}, {}, CE2eProgram::ExePath(), work);
    EXPECT_EQ(convert.WaitExit(), 0) << CE2eHome::ReadAll(home.Output() + "/log/Log.txt");
    EXPECT_TRUE(PLAT_IsFile((home.Output() + "/mine_KOVA.po").c_str()));
}
}  // namespace
