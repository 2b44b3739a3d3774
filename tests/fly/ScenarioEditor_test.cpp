// The scenario editor without a window, on the Island as the fly screen loads it: the camera
// path's Move and Jump, stepping through a group of features, new features and deleted groups,
// and saving a shipped and a user scenario as the user's own; the editor made anew after the
// scenario was unloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FlyFixture.h"
#include "../common/TestSupport.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_ViewConfig.h"
#include "graphics/SG_SceneObject.h"
#include "input/J2_UserCommands.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_Sky.h"
#include "ui/U_EditField.h"
#include "views/V_EditScenario.h"
#include "views/V_ViewAdmin.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int UsedFeatures()
{
    int n = 0;
    for (const auto* f : g_pScenario->GetConfig().m_pFeatures)
        n += f->IsUsed() ? 1 : 0;
    return n;
}

// The first slot holding a feature of the class.
int FirstOfClass(const char* cls)
{
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        if (g_pScenario->GetConfig().m_pFeatures[i]->m_FeatureClass.Compare(cls) == 0)
            return i;
    return -1;
}

class ScenarioEditorTest : public flytest::CFlyFixture
{
protected:
    CViewEditScenario& Open()
    {
        if (!m_pFly)
            Enter();
        Command(UC_APP_EDIT_SCENARIO);
        Frames(2);
        CViewEditScenario* v = Editor();
        EXPECT_TRUE(v->IsVisible());
        return *v;
    }
    CViewEditScenario* Editor() const
    {
        return static_cast<CViewEditScenario*>(m_pFly->GetViewConfig().GetView(FV_EDIT_SCENARIO));
    }
    // A button clicked with the keyboard, then a frame.
    void Press(CCI_Button& b)
    {
        flytest::PressButton(b);
        Frame();
    }
    // The edited feature chosen as a person types it into "ID".
    void TypeId(CViewEditScenario& v, int id)
    {
        v.GetFeatureId().SetValue(id, false);
        Frame();
    }
};

TEST_F(ScenarioEditorTest, MoveAndJumpExcludeEachOtherAndJumpPutsTheCameraOnTheWaypoint)
{
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_SCENARIO);
    v.GetMove().Toggle();
    Frame();
    EXPECT_TRUE(v.GetMove().IsChecked());
    v.GetJump().Toggle();
    Frame();
    EXPECT_TRUE(v.GetJump().IsChecked());
    EXPECT_FALSE(v.GetMove().IsChecked()) << "Jump unchecks Move";
    EXPECT_EQ(g_pCameraMain->GetMode(), MODE_FREE);
    EXPECT_FALSE(g_pCameraMain->lookAtEnabled);

    // Waypoint 2 of the Island's path: (-262, 470, 26), heading 105, pitch -2.
    v.GetWaypoint().SetValue(2, false);
    Frame();
    const float want[6] = {-262, 470, 26, 105, -2, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_NEAR(v.GetPose(i).GetValue(), want[i], 1e-3) << i;
    EXPECT_NEAR(g_pCameraMain->GetEyePos().x, -262.0f, 1.0f);
    EXPECT_NEAR(g_pCameraMain->GetEyePos().y, 470.0f, 1.0f);

    v.GetMove().Toggle();
    Frame();
    EXPECT_TRUE(v.GetMove().IsChecked());
    EXPECT_FALSE(v.GetJump().IsChecked()) << "Move unchecks Jump";
    EXPECT_TRUE(v.IsVisible()) << "the path plays with the editor open";
}

TEST_F(ScenarioEditorTest, GroupFilterStepsToTheNextMemberAndStaysAtTheEnds)
{
    Enter();
    auto** f = g_pScenario->GetConfig().m_pFeatures;
    // A group of its own: the Island's stars use the first rounds.
    f[5]->m_GroupId = 40;
    f[9]->m_GroupId = 40;
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    v.GetGroupFilter().SetValue(40, true);
    Frame();
    ASSERT_EQ(v.GetFeature(), 0);
    // Typed ID, then the feature edited: onwards to the next member in the direction of the
    // change; none that way keeps the feature.
    const struct { int typed, edited; } kSteps[] = {{1, 5}, {6, 9}, {10, 9}, {8, 5}, {4, 5}};
    for (const auto& s : kSteps)
    {
        TypeId(v, s.typed);
        EXPECT_EQ(v.GetFeature(), s.edited) << "typed " << s.typed;
        EXPECT_EQ((int)v.GetFeatureId().GetValue(), s.edited) << "ID shows the feature edited";
    }
    // Without the filter every slot is reached, used or not.
    v.GetGroupFilter().SetValue(-1, true);
    TypeId(v, 299);
    EXPECT_EQ(v.GetFeature(), 299);
    EXPECT_FALSE(f[299]->IsUsed());
}

TEST_F(ScenarioEditorTest, NewFeatureStandsAtTheModelAndIsShownAfterSaveAndReload)
{
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    const int tree = FirstOfClass("Island_Tree");
    ASSERT_GE(tree, 0);
    TypeId(v, tree);
    ASSERT_EQ(v.GetFeature(), tree);
    EXPECT_EQ(v.GetBlink(), CViewEditScenario::BLINK_FRAMES) << "the chosen feature blinks";
    const int used = UsedFeatures();
    const int slot = g_pScenario->GetConfig().FindFreeFeatureInst();
    const TVec3 model = Body().m_Position;
    Press(v.GetNewFeature());
    EXPECT_EQ(UsedFeatures(), used + 1);
    const CPropertySet_SCN_FeatureInst* n = g_pScenario->GetConfig().m_pFeatures[slot];
    EXPECT_STREQ(n->m_FeatureClass.Get(), "Island_Tree");
    // Where the model stands (it settles on its wheels by millimetres meanwhile).
    EXPECT_NEAR(n->m_Position[0], model.x, 0.05);
    EXPECT_NEAR(n->m_Position[1], model.y, 0.05);
    EXPECT_EQ(n->m_GroupId, 0) << "no filter: the group always shown";
    ASSERT_TRUE(n->m_pSceneObject) << "the new feature is in the scene at once";
    EXPECT_EQ((int)v.GetFeatureId().GetValue(), slot);
    EXPECT_EQ(v.GetFeature(), tree) << "shown, not taken";

    Press(*v.GetOkButton());
    Frames(2);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_STREQ(g_pScenario->GetName(), "Island-edit");
    m_pFly->LoadScenarioByName("Island-edit");
    ASSERT_TRUE(g_pScenario);
    const CPropertySet_SCN_FeatureInst* back = g_pScenario->GetConfig().m_pFeatures[slot];
    EXPECT_STREQ(back->m_FeatureClass.Get(), "Island_Tree");
    ASSERT_TRUE(back->m_pSceneObject);
    EXPECT_FALSE(back->m_pSceneObject->IsHidden());
    EXPECT_TRUE(g_pSCN_INS) << "the Island's copy keeps its installations";
}

TEST_F(ScenarioEditorTest, NewFeatureWithAllSlotsUsedChangesNothing)
{
    Enter();
    auto& cfg = g_pScenario->GetConfig();
    for (auto* f : cfg.m_pFeatures)
        if (!f->IsUsed())
            f->m_FeatureClass = "Island_Tree";
    CStr before;
    cfg.BuildText(&before);
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    Press(v.GetNewFeature());
    CStr after;
    cfg.BuildText(&after);
    EXPECT_STREQ(after.Get(), before.Get());
}

TEST_F(ScenarioEditorTest, DeleteGroupRemovesItsMembersAndAnEmptyGroupNothing)
{
    Enter();
    auto** f = g_pScenario->GetConfig().m_pFeatures;
    const int tree = FirstOfClass("Island_Tree");
    f[tree]->m_GroupId = 4;
    f[tree + 1]->m_GroupId = 4;
    CViewEditScenario& v = Open();
    int asked = 0;
    v.m_AskYesNo = [&](const char* text, const char* caption) {
        EXPECT_STREQ(text, asked == 0 ? "Confirm delete group 7 ?" : "Confirm delete group 4 ?");
        EXPECT_STREQ(caption, asked == 0 ? "Delete Group 7 ?" : "Delete Group 4 ?");
        asked++;
        return true;
    };
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    const int used = UsedFeatures();
    v.GetGroupFilter().SetValue(7, true);
    Press(v.GetDeleteGroup());
    EXPECT_EQ(UsedFeatures(), used) << "group 7 has no member";
    v.GetGroupFilter().SetValue(4, true);
    Press(v.GetDeleteGroup());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(UsedFeatures(), used - 2);
    EXPECT_FALSE(f[tree]->IsUsed());
    EXPECT_FALSE(f[tree]->m_pSceneObject);
    EXPECT_TRUE(g_pSCN_INS) << "the installations are made again over the remaining objects";
    Frames(3);
}

// OK never writes the program's data folder: a shipped scenario becomes the user's
// "<name>-edit" (the first free name), which is then the loaded one and is saved in place.
TEST_F(ScenarioEditorTest, SavingAShippedScenarioMakesTheUsersCopyAndSavesItInPlace)
{
    const fs::path data(KORVANE_DATA_DIR);
    const std::string islandBefore = ReadAll(data / "SCN_Island.txt");
    Enter();
    // An earlier copy holds the first name.
    std::ofstream(m_Dir / "SCN_Island-edit.txt") << ".SCENARIO\n{\n  .SN 1\n}\n";
    EXPECT_EQ(FreeEditName("Island"), "Island-edit2");

    CViewEditScenario& v = Open();
    Press(*v.GetOkButton());
    Frames(2);
    EXPECT_STREQ(g_pScenario->GetName(), "Island-edit2");
    EXPECT_TRUE(fs::exists(m_Dir / "SCN_Island-edit2.txt"));
    EXPECT_TRUE(fs::exists(m_Dir / "Island-edit2_NAV.txt"));
    EXPECT_EQ(ReadAll(data / "SCN_Island.txt"), islandBefore);
    EXPECT_FALSE(fs::exists(data / "SCN_Island-edit2.txt"));

    // Again: in place, no third copy.
    Open();
    Press(*Editor()->GetOkButton());
    Frames(2);
    EXPECT_FALSE(fs::exists(m_Dir / "SCN_Island-edit3.txt"));
    EXPECT_STREQ(g_pScenario->GetName(), "Island-edit2");
    m_pFly->LoadScenarioByName("Island-edit2");
    EXPECT_STREQ(g_pScenario->GetName(), "Island-edit2");
}

TEST_F(ScenarioEditorTest, AUserScenarioIsSavedUnderItsOwnFileName)
{
    const std::string pond = std::string(KORVANE_TEST_DATA) + "scenario/Pond/";
    for (const char* f : {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt", "Pond_NAV.txt"})
        fs::copy_file(pond + f, m_Dir / f);
    fs::rename(m_Dir / "SCN_Pond.txt", m_Dir / "Pond_SCN.txt");
    Enter();
    m_pFly->LoadScenarioByName("Pond");
    ASSERT_STREQ(g_pScenario->GetName(), "Pond");
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    Press(v.GetNewFeature());
    Press(*v.GetOkButton());
    EXPECT_STREQ(g_pScenario->GetName(), "Pond");
    EXPECT_FALSE(fs::exists(m_Dir / "SCN_Pond.txt"));
    EXPECT_FALSE(fs::exists(m_Dir / "Pond-edit_SCN.txt"));
    const std::string text = ReadAll(m_Dir / "Pond_SCN.txt");
    size_t blocks = 0;
    for (size_t at = text.find(".FEATURE_INST"); at != std::string::npos; at = text.find(".FEATURE_INST", at + 1))
        blocks++;
    EXPECT_EQ((int)blocks, UsedFeatures()) << "the new feature is in the file";
}

// A folder the file cannot be written in (below a plain file: CI runs as root): the board and
// the log give the system's reason, the editor stays open, and OK saves once the folder is back.
TEST_F(ScenarioEditorTest, ASaveThatFailsSaysTheSystemsReasonAndKeepsTheEditorOpen)
{
    testsupport::CLogCapture log;
    CViewEditScenario& v = Open();
    std::ofstream(m_Dir / "plain") << "not a folder";
    const std::string below = (m_Dir / "plain" / "out").string();
    const char* output = g_DirTable[DIR_OUTPUT];
    g_DirTable[DIR_OUTPUT] = below.c_str();
    Press(*v.GetOkButton());
    g_DirTable[DIR_OUTPUT] = output;
    Frames(2);
    EXPECT_TRUE(v.IsVisible());
    EXPECT_STREQ(g_pScenario->GetName(), "Island");
    EXPECT_TRUE(log.Has("ERROR: Scenario not saved: the file cannot be created: Not a directory")) << log.Text();
    EXPECT_TRUE(log.Has("Scenario not saved <SCN_Island-edit.txt>: the file cannot be created: Not a directory"));

    Press(*v.GetOkButton());
    Frames(2);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_TRUE(fs::exists(m_Dir / "SCN_Island-edit.txt"));
}

// Cancel keeps the edits in the loaded scenario and writes nothing; an unload makes the
// next opening build a new editor in the old one's place of the view admin.
TEST_F(ScenarioEditorTest, CancelWritesNothingAndAnUnloadMakesANewEditor)
{
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    const int used = UsedFeatures();
    Press(v.GetNewFeature());
    Press(*v.GetCancelButton());
    Frames(2);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_EQ(UsedFeatures(), used + 1) << "the edit stays until the scenario is loaded again";
    EXPECT_TRUE(fs::is_empty(m_Dir) || !fs::exists(m_Dir / "SCN_Island-edit.txt"));

    CFlyViewConfig& vc = m_pFly->GetViewConfig();
    const int index = vc.GetAdmin()->IndexOf(&v);
    Open();
    EXPECT_EQ(Editor(), &v) << "the same editor while the scenario stays";
    m_pFly->LoadScenarioByName("Fields");
    EXPECT_FALSE(v.IsVisible()) << "the unload closes the editor";
    CViewEditScenario& fresh = Open();
    EXPECT_EQ(vc.GetAdmin()->IndexOf(&fresh), index);
    EXPECT_EQ(fresh.GetFeature(), 0);
    Frames(3);
}

// A class that cannot be loaded is asked for once, not at every frame.
TEST_F(ScenarioEditorTest, AFeatureOfAnUnknownClassIsLoadedOncePerChange)
{
    CViewEditScenario& v = Open();
    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    const int tree = FirstOfClass("Island_Tree");
    TypeId(v, tree);
    testsupport::CLogCapture log;
    g_pScenario->GetConfig().m_pFeatures[tree]->m_FeatureClass = "NO_SUCH_CLASS";
    Frames(20);
    EXPECT_EQ(log.Count("NO_SUCH_CLASS"), 1) << log.Text();
}
}  // namespace

// The Scenario page lists the scenario's own settings and the Features page the edited
// feature's: an edited sky type turns the sky, an edited position with "Update Feature from
// Editor" moves the feature in the scene.
TEST_F(ScenarioEditorTest, ThePagesShowTheScenariosAndTheFeaturesPropertiesAndEditsTakeEffect)
{
    CViewEditScenario& v = Open();
    CScenario& scn = *g_pScenario;
    CPropertySet_Scenario& set = scn.GetConfig().m_Scenario;
    v.GetTab().Select(CViewEditScenario::PAGE_SCENARIO);
    CProperty* sky = set.FindProperty("SKYDOME_TYPE");
    ASSERT_TRUE(sky && sky->GetControl()) << "the scenario's settings have their rows";
    EXPECT_GE(v.GetPage(CViewEditScenario::PAGE_SCENARIO).IndexOf(dynamic_cast<CBControlItem*>(sky->GetControl())), 0);
    auto* skyBox = dynamic_cast<CCI_EditNumber*>(sky->GetControl());
    ASSERT_TRUE(skyBox);
    EXPECT_EQ((int)skyBox->GetValue(), set.m_SkyDomeType);
    const int other = set.m_SkyDomeType == 2 ? 3 : 2;
    skyBox->SetValue(other, false);
    Frame();
    EXPECT_EQ(set.m_SkyDomeType, other);
    ASSERT_TRUE(scn.GetSkyDome());
    EXPECT_EQ(scn.GetSkyDome()->GetType(), other) << "the sky changes at once";

    v.GetTab().Select(CViewEditScenario::PAGE_FEATURE);
    const int tree = FirstOfClass("Island_Tree");
    ASSERT_GE(tree, 0);
    TypeId(v, tree);
    CPropertySet_SCN_FeatureInst* f = scn.GetConfig().m_pFeatures[tree];
    CProperty* pos = f->FindProperty("POSITION");
    ASSERT_TRUE(pos && pos->GetControl()) << "the edited feature's properties have their rows";
    EXPECT_GE(v.GetPage(CViewEditScenario::PAGE_FEATURE).IndexOf(dynamic_cast<CBControlItem*>(pos->GetControl())), 0);
    auto* x = dynamic_cast<CCI_EditNumber*>(pos->GetControl());
    ASSERT_TRUE(x && f->m_pSceneObject);
    EXPECT_FLOAT_EQ((float)x->GetValue(), f->m_Position[0]);
    const float moved = f->m_Position[0] + 25.0f;
    v.GetUpdateFeature().Toggle();
    x->SetValue(moved, false);
    Frames(2);
    EXPECT_FLOAT_EQ(f->m_Position[0], moved);
    EXPECT_NEAR(f->m_pSceneObject->GetPosition().x, moved, 0.01f);
}
