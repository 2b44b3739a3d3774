// The model editor's panel on the flown trainer, without a window: new parts' names (also after
// a deletion), the single-instance refusal, which parts may go, the rename rules, the temp__.MDL
// round trip when it works, when the save fails and when the reload fails, the tree's change
// marks, and a camera template saved, chosen again and deleted.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FlyFixture.h"
#include "../model/EnglishEnums.h"

#include "dynamics/Part.h"
#include "graphics/GR_Font.h"
#include "platform/Plat_KeyCodes.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "core/Property.h"
#include "core/PropertySet.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Tree.h"
#include "views/V_DialogEditModel.h"

namespace
{
using flytest::CFlyFixture;
namespace fs = std::filesystem;

class ModelEditorTest : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        Enter();
        ASSERT_EQ(Command(UC_MODEL_EDITOR), UC_MODEL_EDITOR);
        Frame();
    }
    CViewDialogEditModel& Editor()
    {
        return *static_cast<CViewDialogEditModel*>(m_pFly->GetViewConfig().GetView(FV_DIALOG_EDIT_MODEL));
    }
    CPartSet& Parts() { return *g_pEngineDynamic->GetPartSet(); }
    int IndexOf(const char* name)
    {
        for (int i = 0; i < Parts().GetCount(); ++i)
            if (std::strcmp(Parts().GetPart(i)->GetToken(), name) == 0)
                return i;
        return -1;
    }
    int FirstOfType(int type)
    {
        for (int i = 0; i < Parts().GetCount(); ++i)
            if (Parts().GetPart(i)->GetType() == type)
                return i;
        return -1;
    }
    bool TempFileLeft() const { return fs::exists(m_Dir / "temp__.MDL"); }
    int Send(int command)
    {
        TKeyEvent ev;
        ev.Init(KEY_NO_KEY, KEYF_PRESS, 0.0f);
        ev.SetCommand(command, UCG_NONE);
        return Editor().HandleEvent(ev);
    }
    // The tree's mark of a part's node, or of the group node above it (group = true).
    bool Marked(int part, bool group = false)
    {
        CCI_Tree* tree = Editor().GetTree();
        for (int n = 0; n < tree->GetNodeCount(); ++n)
            if (tree->Node(n).key == part)
            {
                while (group && n > 0 && tree->Node(n).key >= 0)
                    --n;
                return tree->Node(n).marked;
            }
        ADD_FAILURE() << "no node for part " << part;
        return false;
    }
};

TEST_F(ModelEditorTest, ANewPartIsNamedFromThePartCountAndNeverRepeatsANameAfterADeletion)
{
    CViewDialogEditModel& e = Editor();
    EXPECT_TRUE(m_pFly->GetViewConfig().IsShown(FV_DIALOG_EDIT_MODEL));
    const int count = Parts().GetCount();
    CStr name;
    CViewDialogEditModel::NewPartName(PART_MASS, &name);
    EXPECT_EQ(std::string(name), "MASS" + std::to_string(count));

    ASSERT_TRUE(e.CreateNewPart(PART_MASS));
    EXPECT_EQ(Parts().GetCount(), count + 1);
    const int mass = IndexOf(name);
    ASSERT_GE(mass, 0);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
    EXPECT_FALSE(TempFileLeft());

    // Another part goes: the count falls back, but the name it would give is taken.
    e.ShowPartPage(FirstOfType(PART_WHEEL3));
    ASSERT_TRUE(e.DeleteSelectedPart());
    EXPECT_EQ(Parts().GetCount(), count);
    ASSERT_TRUE(e.CreateNewPart(PART_MASS));
    EXPECT_GE(IndexOf(name), 0);
    EXPECT_GE(IndexOf(("MASS" + std::to_string(count + 1)).c_str()), 0);
    EXPECT_FALSE(TempFileLeft());
}

TEST_F(ModelEditorTest, SingleInstancePartsAreNotAddedTwiceAndRequiredPartsStay)
{
    CViewDialogEditModel& e = Editor();
    const int count = Parts().GetCount();
    for (int type : {PART_MODEL_INFO, PART_GRAVITY, PART_RADIO})
        EXPECT_FALSE(e.CreateNewPart(type)) << type;
    EXPECT_EQ(Parts().GetCount(), count);

    const struct { int type; bool deletable; } kCases[] = {
        {PART_MODEL_INFO, false}, {PART_GRAVITY, false}, {PART_RADIO, false}, {PART_WING3, true}, {PART_SERVO, true},
    };
    for (const auto& c : kCases)
    {
        const int i = FirstOfType(c.type);
        ASSERT_GE(i, 0) << c.type;
        e.ShowPartPage(i);
        EXPECT_EQ(e.CanDeletePart(), c.deletable) << c.type;
    }
    // A camera may go only while another stays.
    const int cameras = Parts().CountPartsOfType(PART_CAMERA);
    if (cameras > 0)
    {
        e.ShowPartPage(FirstOfType(PART_CAMERA));
        EXPECT_EQ(e.CanDeletePart(), cameras > 1);
    }
    e.ShowPartPage(FirstOfType(PART_MODEL_INFO));
    EXPECT_FALSE(e.DeleteSelectedPart());
    EXPECT_EQ(Parts().GetCount(), count);
}

TEST_F(ModelEditorTest, ARenameTakesAFreeNameAndTheOwnNameIsNotTaken)
{
    CViewDialogEditModel& e = Editor();
    std::vector<int> wings;
    for (int i = 0; i < Parts().GetCount(); ++i)
        if (Parts().GetPart(i)->GetType() == PART_WING3)
            wings.push_back(i);
    ASSERT_GE(wings.size(), 2u) << "the trainer has a wing and a tailplane";
    const int a = wings[0], b = wings[1];
    const std::string own = Parts().GetPart(a)->GetToken(), other = Parts().GetPart(b)->GetToken();
    e.ShowPartPage(a);
    EXPECT_STREQ(e.RenameSelected(own.c_str()), "");   // its own name: nothing to do
    EXPECT_EQ(Parts().GetPart(a)->GetToken(), own);
    EXPECT_EQ(std::string(e.RenameSelected(other.c_str()).c_str()), other + "_");
    // The other part to the name just taken: "_" again.
    e.ShowPartPage(b);
    EXPECT_EQ(std::string(e.RenameSelected((other + "_").c_str()).c_str()), other + "__");

    // Through the name box: the rename applies when the box commits its text.
    e.ShowPartPage(a);
    const std::string before = Parts().GetPart(a)->GetToken();
    CCI_EditString* box = e.GetNameBox();
    box->SetFocus(true);
    for (int key : {DIK_END, DIK_X})
    {
        TKeyEvent ev;
        ev.Init(key, KEYF_PRESS, 0.0f);
        box->HandleKeyEvent(ev);
    }
    Frame();
    EXPECT_EQ(Parts().GetPart(a)->GetToken(), before);   // not while typing
    box->SetFocus(false);
    Frame();
    EXPECT_EQ(Parts().GetPart(a)->GetToken(), before + "x");
}

TEST_F(ModelEditorTest, GroupEditingLinksEqualValuesOfAPartTypeAndChangesThemTogether)
{
    CViewDialogEditModel& e = Editor();
    std::vector<int> wheels;
    for (int i = 0; i < Parts().GetCount(); ++i)
        if (Parts().GetPart(i)->GetType() == PART_WHEEL3)
            wheels.push_back(i);
    ASSERT_EQ(wheels.size(), 3u);
    TKeyEvent toggle;
    toggle.Init(KEY_NO_KEY, KEYF_PRESS, 0.0f);
    toggle.SetCommand(UC_DLG_GROUP_EDITING, UCG_NONE);
    EXPECT_EQ(e.HandleEvent(toggle), UC_DLG_GROUP_EDITING);
    ASSERT_TRUE(e.IsGroupEditing());
    e.ShowPartPage(wheels[1]);
    // The wheels stand in different places: their positions are not linked.
    EXPECT_FALSE(e.IsRowLinked("POSITION"));
    // A value all three share is linked, and a change on one wheel reaches the others.
    CPropertySet* set = Parts().GetPart(wheels[1])->GetPropertySet();
    std::string shared;
    for (int i = 0; i < set->GetCount() && shared.empty(); ++i)
        if (e.GetNumberBox(set->GetProperty(i)->GetTag(), 0) && e.IsRowLinked(set->GetProperty(i)->GetTag()) &&
            set->GetProperty(i)->GetType() == PT_FLOAT)
            shared = set->GetProperty(i)->GetTag();
    ASSERT_FALSE(shared.empty());
    CCI_EditNumber* box = e.GetNumberBox(shared.c_str(), 0);
    const double value = box->GetValue() + 0.125;
    box->SetValue(value, false);
    Frame();
    for (int w : wheels)
        EXPECT_FLOAT_EQ(Parts().GetPart(w)->GetPropertySet()->GetProperty(set->FindIndex(shared.c_str()))->GetFloat(),
                        (float)value)
            << w;
    // Off again: a change stays on the selected wheel.
    e.HandleEvent(toggle);
    EXPECT_FALSE(e.IsRowLinked(shared.c_str()));
}

TEST_F(ModelEditorTest, AFailedSaveChangesNothingAndSaysSo)
{
    CViewDialogEditModel& e = Editor();
    const int count = Parts().GetCount();
    // The output folder replaced by a file: nothing can be written there.
    const std::string blocked = (m_Dir / "not_a_folder").string();
    { std::ofstream(blocked) << "x"; }
    g_DirTable[DIR_OUTPUT] = blocked.c_str();
    EXPECT_FALSE(e.CreateNewPart(PART_MASS));
    g_DirTable[DIR_OUTPUT] = m_Out.c_str();
    // The model is the one being flown, with its new part, under its own name.
    ASSERT_NE(g_pEngineDynamic, nullptr);
    EXPECT_EQ(Parts().GetCount(), count + 1);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
    EXPECT_FALSE(TempFileLeft());
}

TEST_F(ModelEditorTest, AFailedReloadKeepsTheEditedFileUnderAFreeNameAndLoadsTheModelAgain)
{
    CViewDialogEditModel& e = Editor();
    { std::ofstream(m_Dir / "Trainer40-edit1.MDL") << "an older one"; }
    CViewDialogEditModel::FailNextReloadForTest();
    EXPECT_FALSE(e.CreateNewPart(PART_MASS));
    EXPECT_FALSE(TempFileLeft());
    ASSERT_TRUE(fs::exists(m_Dir / "Trainer40-edit2.MDL"));
    std::ifstream kept(m_Dir / "Trainer40-edit2.MDL");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    CStr name;
    EXPECT_NE(text.find(".MASS"), std::string::npos);
    ASSERT_NE(g_pEngineDynamic, nullptr);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
}
TEST_F(ModelEditorTest, TheTreeMarksAChangedPartAndItsGroupUntilTheModelIsBuiltAgain)
{
    CViewDialogEditModel& e = Editor();
    const int wing = IndexOf("Stab"), servo = FirstOfType(PART_SERVO);
    ASSERT_GE(wing, 0);
    EXPECT_FALSE(Marked(wing));
    EXPECT_FALSE(Marked(wing, true));
    e.ShowPartPage(wing);
    CCI_EditNumber* box = e.GetNumberBox("EFFICIENCY", 0);
    ASSERT_NE(box, nullptr);
    box->SetValue(box->GetValue() - 0.1, false);
    Frame();
    EXPECT_TRUE(Marked(wing));
    EXPECT_TRUE(Marked(wing, true));
    EXPECT_FALSE(Marked(servo));
    EXPECT_FALSE(Marked(servo, true));
    // Back to the file's value: no mark.
    box->SetValue(box->GetValue() + 0.1, false);
    Frame();
    EXPECT_FALSE(Marked(wing));
    EXPECT_FALSE(Marked(wing, true));
}

TEST_F(ModelEditorTest, ACameraTemplateIsSavedInTheOutputFolderChosenAgainAndDeleted)
{
    CViewDialogEditModel& e = Editor();
    const int camera = FirstOfType(PART_CAMERA);
    ASSERT_GE(camera, 0);
    e.ShowPartPage(FirstOfType(PART_WING3));
    EXPECT_FALSE(e.HasTemplate());
    EXPECT_EQ(Send(UC_DLG_TEMPLATE_SAVE), 0);
    e.ShowPartPage(camera);
    ASSERT_TRUE(e.HasTemplate());
    EXPECT_FALSE(e.SelectedPartFlag());
    // Without a name nothing is saved.
    EXPECT_EQ(Send(UC_DLG_TEMPLATE_SAVE), 0);
    // A name typed, a value changed, then saved: the value still in the box counts.
    CCI_EditString* name = e.GetTextBox("TEMPLATE_NAME");
    ASSERT_NE(name, nullptr);
    name->SetFocus(true);
    for (int key : {DIK_M, DIK_I, DIK_N, DIK_E})
    {
        TKeyEvent ev;
        ev.Init(key, KEYF_PRESS, 0.0f);
        name->HandleKeyEvent(ev);
    }
    name->SetFocus(false);
    const std::string typed = name->GetValue();
    CCI_EditNumber* exp = e.GetNumberBox("INC_MODE_EXP", 0);
    ASSERT_NE(exp, nullptr);
    exp->SetValue(70.0, false);
    EXPECT_EQ(Send(UC_DLG_TEMPLATE_SAVE), UC_DLG_TEMPLATE_SAVE);
    const fs::path file = m_Dir / ("T_CAMERA_" + typed + ".tpl");
    ASSERT_TRUE(fs::exists(file)) << file;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("INC_MODE_EXP 70"), std::string::npos) << text;
    EXPECT_TRUE(e.SelectedPartFlag());

    // Another value, then the template chosen again: its value comes back.
    e.GetNumberBox("INC_MODE_EXP", 0)->SetValue(20.0, false);
    Frame();
    CCI_ComboBox* list = e.GetComboBox("TEMPLATE_COMBO");
    ASSERT_NE(list, nullptr);
    list->SetSelection(0);
    list->SelectNext();
    ASSERT_EQ(std::string(list->GetCurrentText()), typed);
    Frame();
    EXPECT_FLOAT_EQ(Parts().GetPart(camera)->GetPropertySet()->GetProperty(
                        Parts().GetPart(camera)->GetPropertySet()->FindIndex("INC_MODE_EXP"))->GetFloat(),
                    70.0f);

    EXPECT_EQ(Send(UC_DLG_TEMPLATE_DELETE), UC_DLG_TEMPLATE_DELETE);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(e.SelectedPartFlag());
    EXPECT_EQ(Send(UC_DLG_TEMPLATE_DELETE), 0);
}
TEST_F(ModelEditorTest, AChoiceOfKeysShowsTheKeysTexts)
{
    modeltest::CEnglishEnums english;
    ASSERT_TRUE(english.Load());
    // The lists as a model loaded after the start has them (the enumerations exist by then).
    const int info = FirstOfType(PART_MODEL_INFO);
    ASSERT_GE(info, 0);
    Parts().GetPart(info)->GetPropertySet()->SetPropertyLists(&Parts());
    CViewDialogEditModel& e = Editor();
    e.ShowPartPage(info);
    CCI_ComboBox* skill = e.GetComboBox("PILOT_SKILL");
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(skill->SelectText("IDS_E_PS_BEGINNER", nullptr));
    EXPECT_STREQ(skill->GetCurrentText(), "IDS_E_PS_BEGINNER") << "the value stays the key the file holds";
    EXPECT_STREQ(skill->GetCurrentShownText(), "Beginner");
}
}  // namespace
namespace
{
// Every part type's page: a label too wide for its column is written in shorter words or on two
// lines, each line within the column and made of whole words of its caption (never cut to
// riddles such as "S. p. mo. on wa."), and no two rows of a page then read alike (the wing's two
// densities were both "Density kg per sq me..."). The test's font is the built-in stand-in,
// narrower than the shipped one, so the column is also tried narrower.
TEST_F(ModelEditorTest, NoTwoRowsOfAPageAreLabelledAlike)
{
    const auto wordsOf = [](const std::string& text) {
        std::set<std::string> words;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.insert(w);
        return words;
    };
    for (int type = 0; type < PART_TYPE_COUNT; ++type)
    {
        CPropertySet* set = CreatePropertySet(type);
        ASSERT_NE(set, nullptr) << type;
        for (int width : {(int)CViewDialogEditModel::LABEL_W, 150, 130})
        {
            std::map<std::string, std::string> tagOf;
            for (int i = 0; i < set->GetCount(); ++i)
            {
                const CProperty* p = set->GetProperty(i);
                if (!CViewDialogEditModel::IsEditableRow(*p))
                    continue;
                const std::string label = CViewDialogEditModel::RowLabel(*p, width).c_str();
                CStr caption;
                p->GetCaption(&caption);
                std::set<std::string> known = wordsOf(caption.c_str());
                for (const std::string& w : wordsOf(CViewDialogEditModel::ShorterWords(caption)))
                    known.insert(w);
                std::istringstream lines(label);
                int count = 0;
                for (std::string line; std::getline(lines, line); ++count)
                {
                    int w = 0;
                    GR_MeasureText(F_10_Arial_W, line.c_str(), &w, nullptr);
                    EXPECT_LE(w, width) << GetPartTypeTag(type) << " " << p->GetTag() << ": \"" << line << "\"";
                }
                EXPECT_LE(count, 2) << label;
                for (const std::string& w : wordsOf(label))
                    EXPECT_TRUE(w == "..." || known.count(w))
                        << GetPartTypeTag(type) << " " << p->GetTag() << " at " << width << " pixels: \"" << w
                        << "\" in \"" << label << "\" is no word of \"" << caption.c_str() << "\"";
                const auto [at, added] = tagOf.emplace(label, p->GetTag());
                EXPECT_TRUE(added) << GetPartTypeTag(type) << " at " << width << " pixels: " << p->GetTag()
                                   << " and " << at->second << " both read \"" << label << "\"";
            }
        }
        DeletePropertySet(set);
    }
}
}  // namespace
