// The tuning and save-model windows on the flown trainer, without a window: the sliders'
// mapping to the model's tuning values, Escape and the defaults, the name rules of the save
// window, overwriting by click and by Return, deleting, and the browser seeing the change.
#include <fstream>
#include <sstream>

#include "FlyFixture.h"

#include "parts/T_ModelInfo.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"
#include "dynamics/ModelGraphicOptions.h"
#include "core/Property.h"
#include "views/V_ModelGraphicOptions.h"
#include "views/V_ModelList.h"
#include "views/V_ModelTune.h"
#include "views/V_SaveModel.h"
#include "views/V_ViewWeather.h"

namespace
{
using flytest::CFlyFixture;
typedef CPropertySet_ModelInfo M;

const int kTuneRows[5] = {M::ROW_BIAS_ENGINE_POWER, M::ROW_BIAS_WING_CONTROL, M::ROW_BIAS_SERVO_SPEED, M::ROW_BIAS_CG,
                          M::ROW_BIAS_TRIM};

class ModelViewsTest : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        ModelListInvalidate();
        Enter();
    }
    void TearDown() override
    {
        CFlyFixture::TearDown();
        ModelListInvalidate();
    }
    CViewModelTune& Tune() { return *static_cast<CViewModelTune*>(m_pFly->GetViewConfig().GetView(FV_MODEL_TUNE)); }
    CViewSaveModel& Save() { return *static_cast<CViewSaveModel*>(m_pFly->GetViewConfig().GetView(FV_SAVE_MODEL)); }
    float Bias(int row) const { return g_pEngineDynamic->m_pModelInfoSet->GetFloat(row); }
    TKeyEvent Key(int key, uint32_t extra = 0)
    {
        TKeyEvent ev;
        ev.Init(key, KEYF_PRESS | extra, 0.0f);
        return ev;
    }
    std::string OutputFile(const char* name) const
    {
        std::ifstream in(m_Dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The slider moved by the pilot (its arrow keys step it), to a multiple of its step.
    static void Move(CCI_Slider* s, int row, float percent)
    {
        const float step = row == CViewModelTune::ROW_CG ? 1.0f : row < 0 ? 0.05f : 10.0f;
        const float n = (percent - s->GetValue()) / step;
        if (n >= 0.0f)
            s->Increase(n);
        else
            s->Decrease(-n);
        s->Commit();
    }
    // Opens the save window as Ctrl+S does and runs a frame.
    CViewSaveModel& OpenSave()
    {
        EXPECT_EQ(Command(UC_APP_SAVE_MODEL), UC_APP_SAVE_MODEL);
        Frame();
        return Save();
    }
    void TypeName(CViewSaveModel& v, const char* text)
    {
        v.GetNameBox()->SetEditText(text);
        Frame();
    }
};

TEST_F(ModelViewsTest, TuningSlidersWriteTheModelsValuesAndEveryChangeWritesAllFive)
{
    ASSERT_EQ(Command(UC_MODEL_TUNE), UC_MODEL_TUNE);
    Frame();
    CViewModelTune& v = Tune();
    ASSERT_TRUE(v.IsVisible());
    const struct { int row; float percent; float value; } kCases[] = {
        {CViewModelTune::ROW_ENGINE_POWER, 50.0f, 1.5f}, {CViewModelTune::ROW_ENGINE_POWER, -100.0f, 0.0f},
        {CViewModelTune::ROW_WING_CONTROL, 20.0f, 1.2f}, {CViewModelTune::ROW_SERVO_SPEED, -30.0f, 0.7f},
        {CViewModelTune::ROW_CG, 7.0f, 1.07f},           {CViewModelTune::ROW_TRIM, 30.0f, 0.3f},
    };
    for (const auto& c : kCases)
    {
        Move(v.GetSlider(c.row), c.row, c.percent);
        Frame();
        EXPECT_NEAR(Bias(kTuneRows[c.row]), c.value, 1e-5f) << c.row;
        EXPECT_NEAR(CViewModelTune::SliderOfValue(c.row, c.value), c.percent, 1e-3f);
    }
    // A value the model holds is what the slider shows.
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_CG, 0.9f);
    Frame();
    EXPECT_NEAR(v.GetSlider(CViewModelTune::ROW_CG)->GetValue(), -10.0f, 1e-3f);
}

// Escape reaches the window through the fly screen's key chain, where the top menu takes
// Escape for itself unless the focused window closes with it; the cancel button does the same.
TEST_F(ModelViewsTest, EscapeOrCancelRestoresTheValuesAtShowAndResetGivesTheDefaults)
{
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_CG, 1.05f);
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_TRIM, 0.2f);
    CViewModelTune& v = Tune();
    // The picture buttons of the bottom row say on hover what they do, here and in a window
    // whose row the view base makes.
    CViewWeatherThermal thermal;
    for (CCI_Button* b : {v.GetOkButton(), v.GetCancelButton(), thermal.CView::GetOkButton(),
                          thermal.CView::GetCancelButton(), thermal.CView::GetResetButton()})
    {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->HasHint(HINT_NOTE));
    }
    for (const char* way : {"Escape", "cancel"})
    {
        Command(UC_MODEL_TUNE);
        Frame();
        ASSERT_TRUE(v.IsVisible()) << way;
        Move(v.GetSlider(CViewModelTune::ROW_ENGINE_POWER), CViewModelTune::ROW_ENGINE_POWER, 40.0f);
        Move(v.GetSlider(CViewModelTune::ROW_SERVO_SPEED), CViewModelTune::ROW_SERVO_SPEED, -20.0f);
        Move(v.GetSlider(CViewModelTune::ROW_CG), CViewModelTune::ROW_CG, -30.0f);
        Frame();
        EXPECT_NEAR(Bias(M::ROW_BIAS_CG), 0.7f, 1e-5f);
        if (way[0] == 'E')
        {
            EXPECT_EQ(m_pFly->DeliverKeyEvent(Key(DIK_ESCAPE)), UC_UNDEFINED);
        }
        else
            flytest::PressButton(*v.GetCancelButton());
        Frame();
        const float atShow[5] = {1.0f, 1.0f, 1.0f, 1.05f, 0.2f};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Bias(kTuneRows[i]), atShow[i], 1e-5f) << way << " " << i;
        Frame();
        EXPECT_FALSE(v.IsVisible()) << way;
    }

    Command(UC_MODEL_TUNE);
    Frame();
    v.ResetTuning();
    const float defaults[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Bias(kTuneRows[i]), defaults[i], 1e-6f) << i;
}

TEST(ModelTuneTiles, ATileIsClearAtZeroAndFullyColouredAtTheEnds)
{
    for (int row = 0; row < CViewModelTune::ROWS; ++row)
    {
        EXPECT_EQ(CViewModelTune::TileColour(row, 0.0f).a, 0) << row;
        EXPECT_EQ(CViewModelTune::TileColour(row, 100.0f).a, 255) << row;
        if (row != CViewModelTune::ROW_TRIM)
        {
            EXPECT_EQ(CViewModelTune::TileColour(row, -100.0f).a, 255) << row;
        }
    }
    // Engine power warm when low, blue when high; the centre of gravity the other way round.
    EXPECT_GT(CViewModelTune::TileColour(0, -100.0f).r, 200);
    EXPECT_GT(CViewModelTune::TileColour(0, 100.0f).b, 200);
    EXPECT_GT(CViewModelTune::TileColour(CViewModelTune::ROW_CG, 100.0f).r, 200);
}

TEST_F(ModelViewsTest, SaveNamesAreRefusedWhenEmptyOrAStockModelsAndTypingKeepsTheRules)
{
    CViewSaveModel& v = OpenSave();
    // Opened on the stock trainer: its own name is refused at once.
    EXPECT_STREQ(v.GetNameBox()->GetEditBuffer(), "Trainer40");
    EXPECT_TRUE(v.IsNameInvalid());
    EXPECT_FALSE(v.GetOkButton()->IsEnabled());
    EXPECT_TRUE(v.GetOkButton()->HasHint(HINT_NOTE)) << "the picture button says on hover what it does";
    const struct { const char* name; bool valid; } kNames[] = {
        {"", false}, {"TRAINER40", false}, {"parkflyer", false}, {"MyPark", true}, {"Trainer40-2", true},
    };
    for (const auto& n : kNames)
    {
        TypeName(v, n.name);
        EXPECT_EQ(!v.IsNameInvalid(), n.valid) << n.name;
        EXPECT_EQ(v.GetOkButton()->IsEnabled(), n.valid) << n.name;
    }
    // Typed keys: letters, digits and "-" go in, up to 12 characters; a blank or "." does not.
    CCI_EditString* box = v.GetNameBox();
    box->SetEditText("Abcdefghijk");
    box->SetFocus(true);
    box->HandleKeyEvent(Key(DIK_END));
    for (int key : {DIK_SPACE, DIK_PERIOD})
        box->HandleKeyEvent(Key(key));
    EXPECT_STREQ(box->GetEditBuffer(), "Abcdefghijk");
    box->HandleKeyEvent(Key(DIK_MINUS));
    box->HandleKeyEvent(Key(DIK_Z));
    EXPECT_STREQ(box->GetEditBuffer(), "Abcdefghijk-");
    // Return on an invalid name saves nothing.
    TypeName(v, "trainer40");
    EXPECT_EQ(v.HandleEvent(Key(DIK_RETURN)), UC_UNDEFINED);
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "trainer40.MDL"));
    EXPECT_FALSE(v.IsCloseRequested());
}

TEST_F(ModelViewsTest, SavingWritesTheOutputFolderAndOverwritingTakesASecondClickOrReturn)
{
    const auto dataBefore = std::filesystem::last_write_time(std::string(KORVANE_DATA_DIR) + "/Trainer40.MDL");
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_CG, 1.07f);
    CViewSaveModel& v = OpenSave();
    TypeName(v, "MyTrainer");
    EXPECT_FALSE(v.IsOverwriteArmed());
    EXPECT_EQ(v.HandleEvent(Key(DIK_RETURN)), UC_UNDEFINED);
    ASSERT_TRUE(std::filesystem::exists(m_Dir / "MyTrainer.MDL"));
    EXPECT_NE(OutputFile("MyTrainer.MDL").find("BIAS_CG 1.07"), std::string::npos);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "MyTrainer");
    // The browser lists it from the output folder at once.
    const TModelListEntry* listed = CModelList::Get().FindByName("MyTrainer");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->fromOutput, 1);
    Frame();

    // Again under the same name in another case, by Return: the first Return only arms.
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_CG, 1.02f);
    OpenSave();
    TypeName(v, "MYTRAINER");
    v.HandleEvent(Key(DIK_RETURN));
    EXPECT_TRUE(v.IsOverwriteArmed());
    EXPECT_NE(OutputFile("MyTrainer.MDL").find("BIAS_CG 1.07"), std::string::npos);
    v.HandleEvent(Key(DIK_RETURN));
    EXPECT_TRUE(v.IsCloseRequested());
    Frame();

    // Typing after the first Return disarms: the next Return arms again.
    g_pEngineDynamic->m_pModelInfoSet->SetFloat(M::ROW_BIAS_CG, 1.03f);
    OpenSave();
    ASSERT_STREQ(v.GetNameBox()->GetEditBuffer(), "MYTRAINER");
    v.HandleEvent(Key(DIK_RETURN));
    EXPECT_TRUE(v.IsOverwriteArmed());
    TypeName(v, "MYTRAINER2");
    EXPECT_FALSE(v.IsOverwriteArmed());
    TypeName(v, "MyTrainer");
    v.HandleEvent(Key(DIK_RETURN));
    EXPECT_FALSE(v.IsCloseRequested());
    v.HandleEvent(Key(DIK_RETURN));
    Frame();
    EXPECT_NE(OutputFile("MyTrainer.MDL").find("BIAS_CG 1.03"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(std::string(KORVANE_DATA_DIR) + "/Trainer40.MDL"), dataBefore);
}

TEST_F(ModelViewsTest, DeleteNeedsASelectionAndTheBrowserForgetsTheModel)
{
    CViewSaveModel& v = OpenSave();
    EXPECT_FALSE(v.DeleteSelected());   // no user models: nothing selected
    TypeName(v, "Gone");
    v.HandleEvent(Key(DIK_RETURN));
    Frame();
    ASSERT_TRUE(std::filesystem::exists(m_Dir / "Gone.MDL"));
    ASSERT_NE(CModelList::Get().FindByName("Gone"), nullptr);
    OpenSave();
    ASSERT_STREQ(v.GetListBox()->GetSelectedText(), "Gone");
    EXPECT_TRUE(v.DeleteSelected());
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "Gone.MDL"));
    EXPECT_EQ(v.GetUserModels().GetCount(), 0);
    EXPECT_EQ(CModelList::Get().FindByName("Gone"), nullptr);
}
}  // namespace

namespace
{
const char* SwitchText(int i)
{
    const CModelGraphicOptions* o = g_pEngineDynamic->m_pGraphicOptions;
    return o->GetPropertySet()->GetProperty(o->GetSwitch(i).nProperty)->GetText();
}
// The pilot picks the box's other entry with the arrow keys.
void PickOther(CCI_ComboBox* box)
{
    TKeyEvent ev;
    ev.Init(box->GetSelection() == 0 ? DIK_DOWN : DIK_UP, KEYF_PRESS, 0.0f);
    box->HandleKeyEvent(ev);
}
float ColourRed(int i)
{
    const CModelGraphicOptions* o = g_pEngineDynamic->m_pGraphicOptions;
    return o->GetPropertySet()->GetProperty(o->GetColour(i).nProperty)->GetVec3()[0];
}

TEST_F(ModelViewsTest, GraphicOptionsPreviewAtOnceCancelRestoresAndOkWritesTheUsersFile)
{
    ASSERT_EQ(Command(UC_MODEL_GRAPHIC_OPTIONS), UC_MODEL_GRAPHIC_OPTIONS);
    Frame();
    CViewModelGraphicOptions& v =
        *static_cast<CViewModelGraphicOptions*>(m_pFly->GetViewConfig().GetView(FV_MODEL_GRAPHIC_OPTIONS));
    ASSERT_TRUE(v.IsVisible());
    ASSERT_GE(v.GetSwitchControlCount(), 1);
    ASSERT_GE(v.GetColourControlCount(), 1);
    const std::string canopy = SwitchText(0);
    const float red = ColourRed(0);

    // The first choice has the keyboard: the arrow keys change it.
    const bool first = v.GetSwitchControl(0)->GetSelection() == 0;
    m_pFly->DeliverKeyEvent(Key(first ? DIK_DOWN : DIK_UP));
    Frame();
    const bool byKey = SwitchText(0) != canopy;
    m_pFly->DeliverKeyEvent(Key(first ? DIK_UP : DIK_DOWN));
    Frame();
    EXPECT_TRUE(byKey) << v.GetSwitchControl(0)->GetSelection() << " " << v.GetSwitchControl(0)->HasFocus();
    EXPECT_EQ(SwitchText(0), canopy);

    // A change shows at once; Cancel puts back what was shown.
    CCI_ComboBox* box = v.GetSwitchControl(0);
    PickOther(box);
    Move(v.GetColourSlider(0, 0), -1, red > 0.5f ? 0.0f : 1.0f);
    Frame();
    EXPECT_NE(SwitchText(0), canopy);
    EXPECT_NE(ColourRed(0), red);
    v.ClickCancel();
    EXPECT_EQ(SwitchText(0), canopy);
    EXPECT_FLOAT_EQ(ColourRed(0), red);
    Frame();
    EXPECT_FALSE(v.IsVisible());

    // OK keeps the choice in the user's file; nothing goes to the data folder.
    Command(UC_MODEL_GRAPHIC_OPTIONS);
    Frame();
    PickOther(box);
    Frame();
    const std::string chosen = SwitchText(0);
    v.ClickOk();
    const std::string file = OutputFile("GrOpt_Trainer40.txt");
    EXPECT_NE(file.find(chosen), std::string::npos) << file;
    EXPECT_FALSE(std::filesystem::exists(std::string(KORVANE_DATA_DIR) + "/GrOpt_Trainer40.txt"));

    // Another model loaded while the window is open gets its own page in the same frame.
    Frame();
    Command(UC_MODEL_GRAPHIC_OPTIONS);
    Frame();
    ASSERT_TRUE(m_pFly->LoadModelByName("ParkFlyer"));
    Frame();
    EXPECT_EQ(v.GetBuiltFor(), g_pEngineDynamic->m_pGraphicOptions);
    // Reset gives the model's own look.
    box = v.GetSwitchControl(0);
    const std::string own = SwitchText(0);
    PickOther(box);
    Frame();
    v.ClickReset();
    EXPECT_EQ(SwitchText(0), own);
}
}  // namespace
