// The model tuning window (see V_ModelTune.h).
#include "views/V_ModelTune.h"

#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"

namespace
{
// Lets the user change five tuning values of the flown model and see the effect while the window
// is open. The model's property set holds the real values and the sliders mirror them: Run writes
// moved sliders to the set, then reads the set back into the sliders that are not being dragged.
// ValueOfSlider and SliderOfValue convert between percent and model value and must stay exact
// inverses. Show loads the sliders and stores their values, which Cancel later restores and
// applies.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

struct TRow
{
    int modelRow;           // CPropertySet_ModelInfo row
    float min, step;        // the slider's range ends at 100
    const char* key;        // IDS_WIN_MODEL_TUNE__<key>_S / _L / __INC / __DEC
    const char* icon;
};
// The order must follow the ROW_ values of the header, since the conversions and colours pick rows
// by that index. Trim starts at 0 where the others start at -100, and the centre of gravity moves
// in steps of 1 instead of 10.
const TRow kRows[CViewModelTune::ROWS] = {
    {CPropertySet_ModelInfo::ROW_BIAS_ENGINE_POWER, -100.0f, 10.0f, "ENGINE_POWER", "ENGINE"},
    {CPropertySet_ModelInfo::ROW_BIAS_WING_CONTROL, -100.0f, 10.0f, "WING_CONTROL", "WING3"},
    {CPropertySet_ModelInfo::ROW_BIAS_SERVO_SPEED, -100.0f, 10.0f, "SERVO_SPEED", "SERVO"},
    {CPropertySet_ModelInfo::ROW_BIAS_CG, -100.0f, 1.0f, "CG", "CG"},
    {CPropertySet_ModelInfo::ROW_BIAS_TRIM, 0.0f, 10.0f, "TRIM", "TUNE_TRIM"},
};

// Unpacks alpha, red, green and blue from the highest byte down: 0xffff6432 gives red 255, green
// 100, blue 50, alpha 255.
TColorRGBA8 Word(uint32_t c)
{
    return TColorRGBA8{(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c, (uint8_t)(c >> 24)};
}

CPropertySet_ModelInfo* InfoSet() { return g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfoSet : nullptr; }

// Writing to the property set is not enough: ApplyProperties hands the values on to the model, and
// the mass flag is raised with it. Both tuning paths end here.
void ApplyToModel()
{
    if (!g_pEngineDynamic)
        return;
    g_pEngineDynamic->m_bMassChanged = 1;
    if (g_pEngineDynamic->m_pModelInfo)
        g_pEngineDynamic->m_pModelInfo->ApplyProperties();
}
}  // namespace

CViewModelTune::CViewModelTune() : m_pOk(new CCI_Button), m_pCancel(new CCI_Button), m_pReset(new CCI_Button)
{
    SetTitle("IDS_WIN_MODEL_TUNE", 0x140645);
    SetName(Text("IDS_WIN_MODEL_TUNE"));
    BuildControlPage(270, 180);
    MoveTo(4, 88, 4);
    SetBackdrop(GR_FindSpriteQuiet("B_MODEL_TUNE"), 40, 10, 160, 160, TColorRGBA8{255, 255, 255, 80});
    CControlPageEx* page = GetClientPage();
    page->Init("ViewModelTune");
    page->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
    // Static, so the texts outlive the constructor. They are looked up again whenever a window is
    // built. Row "CG" gets the keys "IDS_WIN_MODEL_TUNE__CG_S", "_L", "__INC" and "__DEC" in that
    // order.
    static CStr s_Texts[ROWS][4];
    for (int i = 0; i < ROWS; ++i)
    {
        static const char* const kSuffix[4] = {"_S", "_L", "__INC", "__DEC"};
        for (int k = 0; k < 4; ++k)
        {
            CStr key;
            key.Format("IDS_WIN_MODEL_TUNE__%s%s", kRows[i].key, kSuffix[k]);
            s_Texts[i][k].Assign(Text(key));
        }
        m_apSlider[i] = new CCI_Slider;
        // The row's name is its icon's tooltip and the slider's hint: the window is narrow.
        m_apSlider[i]->Init(50, 20 + 32 * i, 200, "", kRows[i].step, kRows[i].min, 100.0f, "%0.0f%%");
        m_apSlider[i]->SetText(s_Texts[i][0], s_Texts[i][1]);
        m_apSlider[i]->SetHints(s_Texts[i][2], s_Texts[i][3]);
        m_apSlider[i]->SetValue(0.0f);
        m_apTile[i] = new CCI_StaticText;
        // Rows are 32 apart, the height of a tile, so the tiles touch: the last one starts at 10 +
        // 32 * 4 = 138 and ends at 170, inside the client height of 180.
        m_apTile[i]->Init(10, 10 + 32 * i, "TUNE_BACKGROUND", CCI_StaticText::TYPE_SPRITE);
        m_apTile[i]->SetImageSize(32, 32);
        m_apIcon[i] = new CCI_StaticText;
        m_apIcon[i]->Init(10, 10 + 32 * i, kRows[i].icon, CCI_StaticText::TYPE_SPRITE);
        m_apIcon[i]->SetImageSize(32, 32);
        m_apIcon[i]->CBControlItem::SetText(s_Texts[i][0], s_Texts[i][1]);
        m_aColour[i] = TColorRGBA8{255, 255, 255, 0};
    }
    for (CCI_Slider* s : m_apSlider)
        page->AddItem(s);
    for (int i = 0; i < ROWS; ++i)
    {
        // Tile and icon share the same square; the tile goes in first so that it lies under the
        // icon.
        page->AddItem(m_apTile[i]);
        page->AddItem(m_apIcon[i]);
    }
    // The bottom row: the defaults, cancel (the values of the moment the window opened, as
    // Escape) and OK.
    m_pOk->Init(270 - 74, 180 + 4, 64, 34, "APP_OK");
    m_pOk->SetText(nullptr, Text("IDS_OK"));
    m_pOk->SetHint(HINT_NOTE, Text("IDS_OK"));
    m_pCancel->Init(270 - 74 - 54, 180 + 4, 48, 34, "APP_CANCEL");
    m_pCancel->SetText(nullptr, Text("IDS_CANCEL"));
    m_pCancel->SetHint(HINT_NOTE, Text("IDS_CANCEL"));
    m_pReset->Init(10, 180 + 4, 126, 34, "");
    m_pReset->SetTextMode(Text("IDS_WIN_MODEL_TUNE__DEFAULT"));
    page->AddItem(m_pOk);
    page->AddItem(m_pCancel);
    page->AddItem(m_pReset);
    page->UpdateContentExtent();
}

CViewModelTune::~CViewModelTune()
{
    // The page holds pointers to the controls but this window deletes them, so the page has to let
    // go of them first.
    if (CControlPageEx* page = GetClientPage())
        page->Clear();
    for (int i = 0; i < ROWS; ++i)
    {
        delete m_apSlider[i];
        delete m_apTile[i];
        delete m_apIcon[i];
    }
    delete m_pOk;
    delete m_pCancel;
    delete m_pReset;
}

// Trim is a share from 0 to 1. The other rows are factors around 1: -100 % gives 0, 0 % gives 1,
// 25 % gives 1.25 and 100 % gives 2.
float CViewModelTune::ValueOfSlider(int row, float percent)
{
    return row == ROW_TRIM ? percent / 100.0f : 1.0f + percent / 100.0f;
}

float CViewModelTune::SliderOfValue(int row, float value)
{
    return row == ROW_TRIM ? value * 100.0f : (value - 1.0f) * 100.0f;
}

TColorRGBA8 CViewModelTune::TileColour(int row, float percent)
{
    TColorRGBA8 out;
    // Both trim colours are the same blue and differ only in alpha, so the tile fades in from
    // invisible as trim grows.
    if (row == ROW_TRIM)
    {
        LerpColorRGBA(&out, ApplyExpo(percent / 100.0f, 0.75f), Word(0x000032ff), Word(0xff0032ff));
        return out;
    }
    const TColorRGBA8 warm = Word(0xffff6432), cold = Word(0xff0032ff), middle = Word(0x00ffffff);
    // The centre of gravity row has its colours the other way round: cold at the low end, warm at
    // the high end.
    const TColorRGBA8& low = row == ROW_CG ? cold : warm;
    const TColorRGBA8& high = row == ROW_CG ? warm : cold;
    // Maps -1..1 to 0..1, with the transparent middle colour at 0.5. Each half is then stretched
    // to a full blend: t = 0.25 lies halfway between low and middle, t = 0.75 halfway between
    // middle and high.
    const float t = (ApplyExpo(percent / 100.0f, 0.8f) + 1.0f) / 2.0f;
    if (t <= 0.5f)
        LerpColorRGBA(&out, 2.0f * t, low, middle);
    else
        LerpColorRGBA(&out, 2.0f * (t - 0.5f), middle, high);
    return out;
}

void CViewModelTune::ApplyTuning()
{
    CPropertySet_ModelInfo* set = InfoSet();
    if (!set)
        return;
    // Writes all five rows even when one slider moved, so the other sliders must already show the
    // model's values; Show and the read-back in Run see to that.
    for (int i = 0; i < ROWS; ++i)
        set->SetFloat(kRows[i].modelRow, ValueOfSlider(i, m_apSlider[i]->GetValue()));
    ApplyToModel();
}

void CViewModelTune::ResetTuning()
{
    CPropertySet_ModelInfo* set = InfoSet();
    if (!set)
        return;
    // Slider position 0 stands for the default in each row, 1 for the factors and 0 for trim. The
    // sliders are not moved here; the next Run reads the new values back.
    for (int i = 0; i < ROWS; ++i)
        set->SetFloat(kRows[i].modelRow, ValueOfSlider(i, 0.0f));
    ApplyToModel();
}

int CViewModelTune::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        // Handled before the base class sees the key, because closing alone would leave the
        // changed values on the model.
        Cancel();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewModelTune::Cancel()
{
    // Brings back what StoreValue kept in Show. The sliders must be restored before ApplyTuning,
    // which takes its values from them.
    for (CCI_Slider* s : m_apSlider)
        s->RestoreValue();
    ApplyTuning();
    RequestClose();
}

void CViewModelTune::Run()
{
    CPropertySet_ModelInfo* set = InfoSet();
    for (int i = 0; i < ROWS; ++i)
    {
        // The poll has to come before the read-back below, which would otherwise overwrite the
        // user's change with the model's old value.
        if (m_apSlider[i]->PollChanged())
            ApplyTuning();
        m_aColour[i] = TileColour(i, m_apSlider[i]->GetValue());
        m_apTile[i]->SetTextColour(m_aColour[i]);
        // A slider being dragged is left alone so that it does not fight the mouse. The tile was
        // coloured above, so a value changed elsewhere reaches the slider now and the tile at the
        // next Run.
        if (set && !m_apSlider[i]->IsDragging())
            m_apSlider[i]->SetValue(SliderOfValue(i, set->GetFloat(kRows[i].modelRow)));
    }
    if (m_pReset->PollClick(nullptr))
        ResetTuning();
    if (m_pOk->PollClick(nullptr))
        RequestClose();
    if (m_pCancel->PollClick(nullptr))
        Cancel();
    CView::Run();
}

void CViewModelTune::Show(bool show)
{
    if (show)
    {
        CPropertySet_ModelInfo* set = InfoSet();
        for (int i = 0; i < ROWS; ++i)
        {
            if (set)
                m_apSlider[i]->SetValue(SliderOfValue(i, set->GetFloat(kRows[i].modelRow)));
            // The result is dropped on purpose: it uses up any change that setting the slider
            // reported, so the first Run does not take it for the user's.
            m_apSlider[i]->PollChanged();
        }
        if (!m_apSlider[0]->HasFocus())
            GetClientPage()->RequestFocus(m_apSlider[0]);
        // Must follow the loading of the sliders: the values stored here are the ones Cancel goes
        // back to.
        GetClientPage()->StoreValue();
        GetClientPage()->SetStyle(1);
    }
    ShowBase(show);
}
