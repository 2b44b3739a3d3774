// Message boxes and dialogs without a person at the screen (KORVANE_DIALOGS=none): every box
// answers its default at once and the log gets the box's text on one line.
#include "LogTestUtil.h"
#include "core/Win_Services.h"

#include <gtest/gtest.h>

namespace
{
class WinServicesTest : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        CLogFixture::SetUp();
        m_env.Set("KORVANE_DIALOGS", "none");
    }
    logtest::CEnvGuard m_env;
};

TEST_F(WinServicesTest, YesNoBoxAnswersItsDefault)
{
    EXPECT_EQ(1, AskYesNoBox("Reset the configuration?", "Korvane RC"));
    EXPECT_EQ(0, AskYesNoBox("Reset the configuration?", "Korvane RC", false));
    EXPECT_EQ(1, AskYesNo("Weiter?", "Frage"));
}

TEST_F(WinServicesTest, MessageBoxLogsItsTextOnOneLineWithoutAWindow)
{
    Open();
    ShowMessageBox("First line\r\nSecond line", "Caption");
    std::string log = NewText();
    EXPECT_NE(std::string::npos, log.find("First line\t\tSecond line")) << log;
    EXPECT_EQ(std::string::npos, log.find("First line\r\n"));
}

TEST_F(WinServicesTest, DialogsWithoutAPersonCountAsCancelled)
{
    const char* file = OpenFileDialog("Open model", "Models\0*.mdl\0\0");
    ASSERT_NE(nullptr, file);
    EXPECT_STREQ("", file);
    EXPECT_EQ(nullptr, BrowseFolderDialog("Choose a folder"));
    EXPECT_EQ(nullptr, BrowseFolderDialogText("Choose a folder"));
}
}  // namespace
