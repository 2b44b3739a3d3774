// The pilot screens in the program window, driven as a person uses them (clicks, keys) and frame
// by frame: the user screen switches pilots and Esc brings the first one back, deletes with two
// clicks; the logbook lists the fixture's sessions, filters by month and deletes a session with
// two clicks; the certificate screen recomposes once, a second after its check box was toggled,
// and saves the PNG from its button. Each leaves a picture beside the test program
// (pilots_*.png) to be looked at.
#include "RecordsTestSupport.h"

#include <filesystem>

#include "../app/UiWindowTest.h"
#include "app/P_MenuCertificate.h"
#include "app/P_MenuSession.h"
#include "app/P_MenuUser.h"
#include "platform/Plat_FS.h"
#include "records/USR_Certificate.h"

namespace
{
// The records' surroundings for a screen test: the output folder, UTC, the English texts and
// the pilots' profiles, made before the screen is entered.
template <class Screen>
class PilotScreenTest : public uitest::CUiWindowTest<Screen>
{
protected:
    using Base = uitest::CUiWindowTest<Screen>;
    void SetUp() override
    {
        PLAT_SetEnv("TZ", "UTC0");
        m_SavedOutput = g_DirTable[DIR_OUTPUT];
        m_SavedModel = g_DirTable[DIR_MODEL];
        m_SavedTextures = g_DirTable[DIR_TEXTURES];
        m_Output = m_Dir.Path();
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        g_DirTable[DIR_MODEL] = KORVANE_DATA_DIR;
        g_DirTable[DIR_TEXTURES] = KORVANE_DATA_DIR;
        ModelListInvalidate();
        if (!g_pTranslator)
        {
            m_pTranslator = new CTranslator;
            m_pTranslator->LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR);
            g_pTranslator = m_pTranslator;
        }
        m_pAdmin.reset(new CUserAdmin);
        Prepare();
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        m_pAdmin.reset();
        delete m_pTranslator;
        g_DirTable[DIR_OUTPUT] = m_SavedOutput;
        g_DirTable[DIR_MODEL] = m_SavedModel;
        g_DirTable[DIR_TEXTURES] = m_SavedTextures;
        ModelListInvalidate();
    }
    virtual void Prepare() {}
    // A click at a window point of a 1024 x 768 screen (the fixture counts from an 800 x 600 page).
    void ClickWindow(int x, int y) { this->Click(x - Base::kOffX, y - Base::kOffY); }
    // The picture of the screen after its fade, kept beside the test program.
    void Keep(const char* name)
    {
        this->Frames(30);
        CImage shot;
        typename Base::CImageFreer freeShot{shot};
        this->Shoot(&shot);
        shot.Save((PLAT_ExeDir() + "/pilots_" + name + ".png").c_str());
    }

    testsupport::CTempDir m_Dir{"korvane_pilot_screens_"};
    std::string m_Output;
    std::unique_ptr<CUserAdmin> m_pAdmin;
    CTranslator* m_pTranslator = nullptr;
    const char* m_SavedOutput = nullptr;
    const char* m_SavedModel = nullptr;
    const char* m_SavedTextures = nullptr;
};

class UserScreen : public PilotScreenTest<CProcMenuUser>
{
    void Prepare() override
    {
        CreateUser("Zed");
        CreateUser("jo ann");   // current when the screen opens
    }
};

class LogbookScreen : public PilotScreenTest<CProcMenuSession>
{
    void Prepare() override
    {
        m_Dir.Write("Pilot.lss", CTempDir::ReadFile(FixturePath("Fixture.lss")));
        m_pAdmin->Load("Pilot");
    }
};

class CertificateScreen : public PilotScreenTest<CProcMenuCertificate>
{
    void Prepare() override
    {
        m_Dir.Write("Pilot.lss", CTempDir::ReadFile(FixturePath("Fixture.lss")));
        m_pAdmin->Load("Pilot");
    }
};
}  // namespace

TEST_F(UserScreen, SwitchesPilotsEscBringsTheFirstBackAndDeletesWithTwoClicks)
{
    ASSERT_EQ(m_screen->List().GetCount(), 2);
    EXPECT_STREQ(m_screen->List().GetSelectedText(), "jo ann");
    Keep("user_screen");
    // Clicking the other pilot's row makes Zed current at once.
    Click(400, 228);
    EXPECT_STREQ(g_pUserAdmin->GetFileName(), "Zed");
    // Esc leaves the screen, and the pilot who was current on entry comes back.
    Tap(DIK_ESCAPE);
    EXPECT_TRUE(m_screen->WasLeftByBackKey());
    m_screen->OnLeaveProcess();
    EXPECT_STREQ(g_pUserAdmin->GetFileName(), "jo_ann");

    m_screen->OnEnterProcess(PROC_FLY);
    Click(400, 228);
    // The bin at (673, 448), 32 x 32: the first click arms it, the second deletes Zed.
    Click(673 + 16, 448 + 16);
    Frames(30);
    EXPECT_TRUE(m_Dir.Has("Zed.lss"));
    Click(673 + 16, 448 + 16);
    EXPECT_FALSE(m_Dir.Has("Zed.lss"));
    EXPECT_EQ(m_screen->List().GetCount(), 1);
    EXPECT_STREQ(g_pUserAdmin->GetFileName(), "jo_ann");
    Frames(2);
    Keep("user_one_pilot");
    EXPECT_TRUE(m_screen->List().IsHidden()) << "one pilot: nothing to choose";
}

TEST_F(LogbookScreen, ListsFiltersByMonthAndDeletesASessionWithTwoClicks)
{
    ASSERT_EQ(m_screen->SessionList().GetCount(), 3);
    Keep("logbook_screen");
    // March of this year (the bottom row, 2026 by the test's clock) holds the sessions.
    CCI_Button& march = m_screen->MonthButton(0, 2);
    EXPECT_TRUE(march.IsEnabled());
    EXPECT_FALSE(m_screen->MonthButton(0, 3).IsEnabled()) << "April holds no session";
    ClickWindow(138 + 15, 744 + 9);
    ClickWindow(138 + 15, 744 + 9);
    EXPECT_STREQ(m_screen->FilterText(), "2026/3 - 2026/3");
    EXPECT_EQ(m_screen->SessionList().GetCount(), 3);
    int y0, m0, y1, m1;
    m_screen->GetRange(&y0, &m0, &y1, &m1);
    EXPECT_EQ(y0 * 100 + m0, 202603);
    EXPECT_EQ(y1 * 100 + m1, 202603);
    // The newest session is selected; the bin takes two clicks.
    m_screen->SessionList().SetSelection(0);
    ClickWindow(972 + 16, 694 + 16);
    Frames(30);
    EXPECT_EQ(g_pUserAdmin->m_Profile.sessions.size(), 3u);
    ClickWindow(972 + 16, 694 + 16);
    ASSERT_EQ(g_pUserAdmin->m_Profile.sessions.size(), 2u);
    EXPECT_EQ(g_pUserAdmin->m_Profile.sessions[1].modelSerial, 5) << "the quadcopter's session went";
    EXPECT_EQ(m_screen->SessionList().GetCount(), 2);
    Keep("logbook_filtered");
}

TEST_F(CertificateScreen, RecomposesOnceASecondAfterTheToggleAndSaves)
{
    ASSERT_NE(m_screen->GetCertificate(), nullptr);
    EXPECT_EQ(m_screen->GetComposeCount(), 1);
    EXPECT_TRUE(m_screen->GetCertificate()->HasBanner());
    Keep("certificate_screen");
    CCI_CheckBox& box = m_screen->Information();
    const bool before = box.IsChecked();
    for (int i = 0; i < 3; ++i)
        ClickWindow(box.GetX() + 6, box.GetY() + 6);
    EXPECT_NE(box.IsChecked(), before);
    EXPECT_TRUE(m_screen->IsRecomposePending());
    EXPECT_EQ(m_screen->GetComposeCount(), 1);
    Frames(70);   // a little over a second
    EXPECT_FALSE(m_screen->IsRecomposePending());
    EXPECT_EQ(m_screen->GetComposeCount(), 2) << "three toggles, one composition";
    CCI_Button& save = m_screen->SaveButton();
    ClickWindow(save.GetX() + 32, save.GetY() + 32);
    Frames(2);
    EXPECT_TRUE(m_Dir.Has("Certificate_Pilot_20260102.png"));
    // The save is confirmed with the file's place, written as the system writes paths.
    const std::string saved = m_screen->GetSavedText();
    EXPECT_NE(saved.find("Certificate_Pilot_20260102.png"), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\\'), std::string::npos) << saved;
    Keep("certificate_saved");
}

// Composing the certificate takes seconds: the screen is there at once and says that it is
// being prepared, and the certificate follows on the next frame.
TEST_F(CertificateScreen, SaysItIsBeingPreparedFromTheFirstFrame)
{
    m_screen->OnLeaveProcess();
    m_screen->OnEnterProcess(PROC_USER);
    EXPECT_TRUE(m_screen->IsPreparing());
    const int composed = m_screen->GetComposeCount();
    Frame();
    EXPECT_TRUE(m_screen->IsPreparing()) << "the first frame shows the note";
    EXPECT_EQ(m_screen->GetComposeCount(), composed);
    CImage shot;
    Base::CImageFreer freeShot{shot};
    this->Shoot(&shot);
    shot.Save((PLAT_ExeDir() + "/pilots_certificate_preparing.png").c_str());
    Frame();
    EXPECT_FALSE(m_screen->IsPreparing());
    EXPECT_EQ(m_screen->GetComposeCount(), composed + 1);
    EXPECT_NE(m_screen->GetCertificate(), nullptr);
}
