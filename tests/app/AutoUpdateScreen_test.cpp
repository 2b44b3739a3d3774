// The update-check screen in the real window under Xvfb over a network object whose check runs
// a stand-in child: a failed check is shown at once and OK asks again; entered while a check
// runs, only Cancel shows, and Cancel ends the check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "../common/TestSupport.h"
#include "app/P_MenuAutoUpdate.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Translator.h"
#include "graphics/GR_Font.h"
#include "records/N_Network.h"
#include "UiWindowTest.h"

namespace
{
class AutoUpdateScreen : public uitest::CUiWindowTest<CProcAutoUpdate>
{
protected:
    void SetUp() override
    {
        m_SavedTemp = g_DirTable[DIR_TEMP];
        g_DirTable[DIR_TEMP] = m_Dir.c_str();
        m_SavedConfig = g_pConfigPropertySet;
        g_pConfigPropertySet = &m_Config;
        m_Config.m_InternetUpdateServer = "https://127.0.0.1:9";
        m_Config.m_InternetAutoupdateDownloadFile = "autoupdate_info.txt";
        m_pNetwork = new CNetwork;
        g_pNetwork = m_pNetwork;
        uitest::CUiWindowTest<CProcAutoUpdate>::SetUp();
    }
    void TearDown() override
    {
        uitest::CUiWindowTest<CProcAutoUpdate>::TearDown();
        delete m_pNetwork;   // clears g_pNetwork
        CNetwork::SetChildProgram("");
        g_pConfigPropertySet = m_SavedConfig;
        g_DirTable[DIR_TEMP] = m_SavedTemp;
    }
    // The check's child: a script that notes each start in "starts", then runs `body`.
    void Child(const std::string& body)
    {
        const std::string path = m_Dir / "child.sh";
        m_Dir.Write("child.sh", "#!/bin/sh\necho started >> " + (m_Dir / "starts") + "\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        CNetwork::SetChildProgram(path);
    }
    int Starts() const
    {
        const std::string text = m_Dir.Read("starts");
        return (int)std::count(text.begin(), text.end(), '\n');
    }
    // The buttons are 48 x 48.
    void ClickButton(CCI_Button& b) { Click(b.GetX() + 24, b.GetY() + 24); }
    // Frames until the screen shows the failure (real time passes for the child: at most 20 s).
    bool FramesUntilErrorShown()
    {
        for (int i = 0; i < 2000 && !m_screen->IsErrorShown(); ++i)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_screen->IsErrorShown();
    }
    const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

    testsupport::CTempDir m_Dir{"korvane_update_"};
    CPropertySet_Config m_Config;
    CPropertySet_Config* m_SavedConfig = nullptr;
    const char* m_SavedTemp = nullptr;
    CNetwork* m_pNetwork = nullptr;
};

TEST_F(AutoUpdateScreen, FailedCheckIsShownAtOnceAndOkAsksAgain)
{
    Child("exit 3");
    m_screen->OnEnterProcess(PROC_FLY);
    Frames(2);
    EXPECT_EQ(m_screen->GetState(), CProcAutoUpdate::STATE_ASK);
    ClickButton(m_screen->OkButton());
    EXPECT_EQ(m_screen->GetState(), CProcAutoUpdate::STATE_RETRIEVING);
    ASSERT_TRUE(FramesUntilErrorShown());
    // Far sooner than the 30 s of a server that does not answer (the screen's clock is the test's).
    const std::string message = m_screen->GetMessage();
    EXPECT_EQ(message.rfind(Text("IDS_AUTOUPDATE_ERROR_RETRIEVING_SERVER_INFO"), 0), 0u) << message;
    // It says where the download log lies, as the system writes the path.
    EXPECT_NE(message.find("/Log_download.txt"), std::string::npos) << message;
    EXPECT_EQ(message.find('\\'), std::string::npos) << message;
    EXPECT_EQ(m_pNetwork->PeekStatus(), CNetwork::DOWNLOAD_ERROR);
    EXPECT_FALSE(m_screen->OkButton().IsHidden());
    EXPECT_EQ(Starts(), 1);
    ClickButton(m_screen->OkButton());
    ASSERT_TRUE(FramesUntilErrorShown());
    EXPECT_EQ(Starts(), 2);
    // Entered again after the failure, the screen asks, and OK starts a third check.
    m_screen->OnEnterProcess(PROC_FLY);
    Frames(2);
    EXPECT_EQ(m_screen->GetState(), CProcAutoUpdate::STATE_ASK);
    ClickButton(m_screen->OkButton());
    ASSERT_TRUE(FramesUntilErrorShown());
    EXPECT_EQ(Starts(), 3);
}

void CollectDrawn(const TGRRect& r, const TGRRect&, const char* text, int length, bool area, void* user)
{
    if (!area)
        static_cast<std::vector<std::pair<TGRRect, std::string>>*>(user)->push_back({r, std::string(text, length)});
}

// The failure's English text with the log's path of a user's home is broken into lines that
// stay inside the message's panel (50..750 of the page) and above the buttons (485).
TEST_F(AutoUpdateScreen, TheFailureTextStaysInsideItsPanel)
{
    CTranslator english;
    ASSERT_TRUE(english.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    CTranslator* const savedTranslator = g_pTranslator;
    g_pTranslator = &english;
    const char* savedLog = g_DirTable[DIR_LOG];
    g_DirTable[DIR_LOG] = "/home/ann/.local/share/Korvane_RC/log";
    Child("exit 3");
    m_screen->OnEnterProcess(PROC_FLY);
    Frames(2);
    ClickButton(m_screen->OkButton());
    ASSERT_TRUE(FramesUntilErrorShown());
    std::vector<std::pair<TGRRect, std::string>> drawn;
    GR_SetTextSink(&CollectDrawn, &drawn);
    Frame();
    GR_SetTextSink(nullptr, nullptr);
    g_DirTable[DIR_LOG] = savedLog;
    g_pTranslator = savedTranslator;
    std::string shown;
    for (const auto& [r, text] : drawn)
    {
        if (r.y < kOffY + 380)
            continue;   // the title
        shown += text;
        EXPECT_GE(r.x, kOffX + 50) << text;
        EXPECT_LE(r.x + r.w, kOffX + 750) << text;
        EXPECT_LE(r.y + r.h, kOffY + 485) << text;
    }
    EXPECT_NE(shown.find("could not be reached"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Log_download.txt"), std::string::npos) << shown;
}

TEST_F(AutoUpdateScreen, EnteredWhileACheckRunsOffersOnlyCancelWhichEndsTheCheck)
{
    Child("exec sleep 600");
    m_pNetwork->StartUpdateCheck();
    m_screen->OnEnterProcess(PROC_FLY);
    Frames(5);
    EXPECT_EQ(m_screen->GetState(), CProcAutoUpdate::STATE_RETRIEVING);
    EXPECT_TRUE(m_screen->OkButton().IsHidden());
    EXPECT_FALSE(m_screen->CancelButton().IsHidden());
    EXPECT_EQ(m_screen->CancelButton().GetX(), 376);
    EXPECT_STREQ(m_screen->GetMessage(), Text("IDS_AUTOUPDATE_RETRIEVING_SERVER_INFO"));
    ClickButton(m_screen->CancelButton());
    EXPECT_EQ(m_pNetwork->PeekStatus(), CNetwork::DOWNLOAD_NOT_ATTEMPTED);
}
}  // namespace
