// The model graphic options window (see V_ModelGraphicOptions.h).
#include "views/V_ModelGraphicOptions.h"

#include "core/Log.h"
#include "core/Property.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/ModelGraphicOptions.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
// Builds a page of combo boxes and colour sliders from the loaded model's graphic options and
// applies edits while the window is open. SyncPage makes the rows and must run before the controls
// are used, so the event, frame, draw and show methods all start with it. Run then handles the
// buttons and carries changed controls through ControlsToValues into the property set, which Apply
// puts on the model. m_pBuiltFor ties the rows to one options object and is compared with the
// current one before applying or saving. The page's stored values are what Cancel goes back to.
const char kSrc[] = "src/V_ModelGraphicOptions";

const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

CModelGraphicOptions* Options() { return g_pEngineDynamic ? g_pEngineDynamic->m_pGraphicOptions : nullptr; }

const char* const kChannels[3] = {"R", "G", "B"};
}  // namespace

CViewModelGraphicOptions::CViewModelGraphicOptions()
    : m_pOk(new CCI_Button), m_pCancel(new CCI_Button), m_pReset(new CCI_Button)
{
    SetTitle("IDS_WIN_MODEL_GRAPHIC_OPTIONS", 0x1C0645);
    SetName(Text("IDS_WIN_MODEL_GRAPHIC_OPTIONS"));
    // A provisional size; SyncPage sets the real one once the number of rows is known.
    BuildControlPage(50, 50);
    GetClientPage()->Init("ViewModelGraphicOptions");
    GetClientPage()->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
    MoveTo(20, 60, 4);
    m_pOk->Init(0, 0, 48, 34, "APP_OK");
    m_pCancel->Init(0, 0, 48, 34, "APP_CANCEL");
    m_pReset->Init(0, 0, 100, 34, "");
    m_pReset->SetTextMode(Text("IDS_WIN_MODEL_GRAPHIC_OPTIONS__RESET"));
}

CViewModelGraphicOptions::~CViewModelGraphicOptions()
{
    FreeRows();
    delete m_pOk;
    delete m_pCancel;
    delete m_pReset;
}

// Deletes the row controls and empties both lists. The OK, Cancel and Reset buttons leave the page
// too but stay alive, and SyncPage adds them again.
void CViewModelGraphicOptions::FreeRows()
{
    // The page is emptied before the deletes, so it is not left with pointers to freed controls.
    if (CControlPageEx* page = GetClientPage())
        page->Clear();
    for (TSwitchRow& r : m_Switches)
    {
        delete r.label;
        delete r.box;
        delete r.options;
    }
    for (TColourRow& r : m_Colours)
    {
        delete r.label;
        for (CCI_Slider* s : r.rgb)
            delete s;
    }
    m_Switches.clear();
    m_Colours.clear();
}

// Rebuilds the page when the options object or its row counts differ from what was built;
// otherwise it returns at once, which makes it cheap to call several times a frame. With no
// options the existing rows stay as they are.
void CViewModelGraphicOptions::SyncPage()
{
    CModelGraphicOptions* options = Options();
    // Rows found later (the 3-D object comes after the model's parts) rebuild the page too.
    if (!options || (options == m_pBuiltFor && options->GetSwitchCount() == (int)m_Switches.size() &&
                     options->GetColourCount() == (int)m_Colours.size()))
        return;
    // Set before the rows are filled, because ValuesToControls reads the options through this
    // pointer.
    m_pBuiltFor = options;
    FreeRows();
    CControlPageEx* page = GetClientPage();
    int y = 10;
    for (int i = 0; i < options->GetSwitchCount(); ++i, y += ROW_HEIGHT)
    {
        const TGrOptSwitch& sw = options->GetSwitch(i);
        TSwitchRow r;
        r.label = new CCI_StaticText;
        r.label->Init(10, y + 2, sw.name, CCI_StaticText::TYPE_LEFT);
        // The row owns this list and the box is handed a pointer to it, so it has to live as long
        // as the box; FreeRows deletes the box first, then the list.
        r.options = new CStringListDynamic;
        for (int o = 0; o < sw.nOptions; ++o)
            r.options->Add(sw.options[o].name);
        r.box = new CCI_ComboBox;
        r.box->Init(10 + LABEL_W, y, 3 * SLIDER_W / 2, 20, r.options);
        page->AddItem(r.label);
        page->AddItem(r.box);
        m_Switches.push_back(r);
    }
    for (int i = 0; i < options->GetColourCount(); ++i, y += ROW_HEIGHT)
    {
        TColourRow r;
        r.label = new CCI_StaticText;
        r.label->Init(10, y + 2, options->GetColour(i).name, CCI_StaticText::TYPE_LEFT);
        page->AddItem(r.label);
        for (int c = 0; c < 3; ++c)
        {
            r.rgb[c] = new CCI_Slider;
            r.rgb[c]->Init(10 + LABEL_W + c * (SLIDER_W + 6), y, SLIDER_W, "", 0.05f, 0.0f, 1.0f, "%0.2f");
            r.rgb[c]->CBControlItem::SetText(kChannels[c], options->GetColour(i).name);
            page->AddItem(r.rgb[c]);
        }
        m_Colours.push_back(r);
    }
    // Left margin 10, the label column, three sliders with 6 after each, then 4 more: 10 pixels
    // stay free right of the last slider.
    const int w = 10 + LABEL_W + 3 * (SLIDER_W + 6) + 4;
    y += 6;
    m_pReset->SetPosition(10, y);
    // Cancel left of OK, as in every dialog's bottom row.
    m_pCancel->SetPosition(w - 112, y);
    // OK is 48 wide, so it ends 10 pixels from the right edge; Cancel ends at w - 64, 6 pixels
    // before it.
    m_pOk->SetPosition(w - 58, y);
    page->AddItem(m_pReset);
    page->AddItem(m_pOk);
    page->AddItem(m_pCancel);
    SetClientSize(w, y + 42);
    // Set after SetClientSize, since the page takes its size from the window's new width and
    // height.
    page->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
    page->UpdateContentExtent();
    // Loaded before the controls are filled, so they show the values that result from it.
    options->Load();
    ValuesToControls();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "GROPT", "Page built for <%s>: %d switches, %d colours",
           g_pEngineDynamic->GetModelName(), options->GetSwitchCount(), options->GetColourCount());
}

// Copies the properties into the controls and stores the page, which makes these values the ones
// Cancel returns to. The row index matches the option index because SyncPage adds the rows in that
// order.
void CViewModelGraphicOptions::ValuesToControls()
{
    const CModelGraphicOptions* options = m_pBuiltFor;
    if (!options || !options->GetPropertySet())
        return;
    CPropertySet* set = options->GetPropertySet();
    for (int i = 0; i < (int)m_Switches.size(); ++i)
    {
        m_Switches[i].box->SelectText(set->GetProperty(options->GetSwitch(i).nProperty)->GetText(), nullptr);
        // Polling here uses up the change made by SelectText; otherwise the next ControlsToValues
        // would take it for the pilot's choice.
        m_Switches[i].box->PollChanged();
    }
    for (int i = 0; i < (int)m_Colours.size(); ++i)
    {
        const float* rgb = set->GetProperty(options->GetColour(i).nProperty)->GetVec3();
        for (int c = 0; c < 3; ++c)
            m_Colours[i].rgb[c]->SetValue(rgb[c]);
    }
    GetClientPage()->StoreValue();
}

// Writes the changed controls into the property set and returns true if there were any. The model
// itself is not touched: the caller has to call Apply.
bool CViewModelGraphicOptions::ControlsToValues()
{
    const CModelGraphicOptions* options = m_pBuiltFor;
    if (!options || !options->GetPropertySet())
        return false;
    CPropertySet* set = options->GetPropertySet();
    bool changed = false;
    for (int i = 0; i < (int)m_Switches.size(); ++i)
        if (m_Switches[i].box->PollChanged())
        {
            set->GetProperty(options->GetSwitch(i).nProperty)->SetListText(m_Switches[i].box->GetCurrentText());
            changed = true;
        }
    for (int i = 0; i < (int)m_Colours.size(); ++i)
    {
        bool moved = false;
        // PollChanged stands left of the || so that every slider is polled; the other way round,
        // one moved slider would leave the later ones' changes pending until the next call.
        for (CCI_Slider* s : m_Colours[i].rgb)
            moved = s->PollChanged() || moved;
        if (!moved)
            continue;
        // A colour is one three-part property, so moving a single slider writes all three
        // channels.
        const float rgb[3] = {m_Colours[i].rgb[0]->GetValue(), m_Colours[i].rgb[1]->GetValue(),
                              m_Colours[i].rgb[2]->GetValue()};
        set->GetProperty(options->GetColour(i).nProperty)->SetVec3(rgb);
        changed = true;
    }
    return changed;
}

// Saves only while the page still belongs to the current model's options. The window closes
// whether or not the file was written; a failure goes to the log as an error.
void CViewModelGraphicOptions::ClickOk()
{
    if (g_pEngineDynamic && m_pBuiltFor == Options())
    {
        const bool saved = Options()->Save();
        LogMsg(__LINE__, kSrc, saved ? LOGF_INFO : LOGF_ERROR, "GROPT", "<%s> %s", Options()->GetFileName(),
               saved ? "written" : "not written");
    }
    RequestClose();
}

void CViewModelGraphicOptions::ClickCancel()
{
    // The order matters: the controls take back their stored values, ControlsToValues carries
    // those into the properties, and Apply then shows them on the model.
    GetClientPage()->RestoreValue();
    ControlsToValues();
    if (CModelGraphicOptions* options = Options())
        if (options == m_pBuiltFor)
            options->Apply();
    RequestClose();
}

// Puts the model's own look into the properties, the model and the controls. Nothing is written to
// the file until OK, and Cancel can still go back because the page is not stored again here.
void CViewModelGraphicOptions::ClickReset()
{
    CModelGraphicOptions* options = Options();
    if (!options || options != m_pBuiltFor)
        return;
    options->StoreToProperties();
    options->Apply();
    // The controls show the model's own look; the stored values stay those at show.
    for (int i = 0; i < (int)m_Switches.size(); ++i)
    {
        m_Switches[i].box->SelectText(options->GetPropertySet()->GetProperty(options->GetSwitch(i).nProperty)->GetText(),
                                      nullptr);
        // The property already holds this choice, so the change is used up here and not written a
        // second time by Run.
        m_Switches[i].box->PollChanged();
    }
    for (int i = 0; i < (int)m_Colours.size(); ++i)
    {
        const float* rgb = options->GetPropertySet()->GetProperty(options->GetColour(i).nProperty)->GetVec3();
        for (int c = 0; c < 3; ++c)
            m_Colours[i].rgb[c]->SetValue(rgb[c]);
    }
}

int CViewModelGraphicOptions::HandleEvent(const TKeyEvent& ev)
{
    // Done before the event is passed on, so it reaches the current model's controls and not rows
    // about to be replaced.
    SyncPage();
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewModelGraphicOptions::Run()
{
    SyncPage();
    if (m_pOk->PollClick(nullptr))
        ClickOk();
    if (m_pCancel->PollClick(nullptr))
        ClickCancel();
    if (m_pReset->PollClick(nullptr))
        ClickReset();
    // ControlsToValues stands first in the condition so that it runs every frame; Apply follows
    // only when something changed and the page belongs to the current options.
    if (ControlsToValues() && Options() == m_pBuiltFor && Options())
        Options()->Apply();
    CView::Run();
}

void CViewModelGraphicOptions::Render2D()
{
    SyncPage();
    CView::Render2D();
}

void CViewModelGraphicOptions::Show(bool show)
{
    if (show)
    {
        // The rows must exist before the values are stored. Storing at each show makes Cancel
        // return to the state at this opening, not to that of an earlier one.
        SyncPage();
        GetClientPage()->StoreValue();
        GetClientPage()->SetStyle(1);
    }
    ShowBase(show);
    // After the base body, which clears the page's focus: the first choice takes the keys.
    if (show && !m_Switches.empty())
        GetClientPage()->RequestFocus(m_Switches[0].box);
}
