// P_MenuKeyAxis.cpp - the keyboard-axes screen.
#include "app/P_MenuKeyAxis.h"

#include <cstdio>

#include "core/Config.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "input/J2_KeyDefList.h"
#include "ui/GR_Gauges.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_KeyDefBox.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Slider.h"

namespace
{
// Shows one block of controls per keyboard axis and copies their contents into the live key
// definitions and axes on each Run, so an edit can be tried out at once. On entry LoadControls
// fills the controls from the live data and the page then stores their values as the state to
// return to. Cancel restores those values and applies them like any other edit, which undoes what
// earlier frames wrote. The configuration is written when the screen is left, unless Cancel has
// cleared the flag that asks for it.
const char* const kSrc = "src\\P_MenuKeyAxis";

// Without a translator the key itself serves as the caption.
const char* Tr(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }
}  // namespace

CProcMenuKeyAxis::CProcMenuKeyAxis() = default;

// The page goes first because it refers to the controls deleted after it. Before Init has run the
// pointers are still null, which delete accepts.
CProcMenuKeyAxis::~CProcMenuKeyAxis()
{
    DeletePage();
    delete m_pTitle;
    delete m_pOK;
    delete m_pCancel;
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; i++)
    {
        delete m_pLabel[i];
        delete m_pInc[i];
        delete m_pDec[i];
        delete m_pTime[i];
        delete m_pCentre[i];
    }
}

void CProcMenuKeyAxis::SetSources(CKeyDefList* pDefs, CKeyboardAxes* pAxes)
{
    m_pDefs = pDefs;
    m_pAxes = pAxes;
}

// Looked up on each call rather than cached. The result is tested for null by LoadControls and
// ApplyControls.
CKeyDefList* CProcMenuKeyAxis::Defs() const
{
    if (m_pDefs)
        return m_pDefs;
    return J2_GetKeyDefList(g_pConfig);
}

CKeyboardAxes* CProcMenuKeyAxis::Axes() const { return m_pAxes ? m_pAxes : g_pKeyboardAxes; }

void CProcMenuKeyAxis::Init()
{
    InitMenu(800, 600);
    m_BackProcess = PROC_FLY;
    BuildPage();
}

void CProcMenuKeyAxis::BuildPage()
{
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(400, 15, "Key-Axes", CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(m_pTitle);
    m_pOK = new CCI_Button;
    m_pOK->Init(675, 470, 75, 32, nullptr);
    m_pOK->SetTextMode(Tr("IDS_OK"));
    AddItem(m_pOK);
    m_pCancel = new CCI_Button;
    m_pCancel->Init(675, 518, 75, 32, nullptr);
    m_pCancel->SetTextMode(Tr("IDS_CANCEL"));
    AddItem(m_pCancel);
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; i++)
    {
        // Blocks are 72 pixels apart: axis 0 starts at 120, axis 1 at 192. Render places the
        // gauges with the same pitch, 20 pixels below the block's top, so a change here has to be
        // made there too.
        const int y = 120 + 72 * i;
        char label[128];
        // Axes are counted from 1 on the screen and from 0 in the arrays.
        std::snprintf(label, sizeof label, "%s %i", Tr("IDS_UC_MENU_KEY_AXIS_S"), i + 1);
        m_pLabel[i] = new CCI_StaticText;
        m_pLabel[i]->Init(80, y, label, CCI_StaticText::TYPE_LEFT);
        AddItem(m_pLabel[i]);
        m_pInc[i] = new CCI_KeyDefBox;
        m_pInc[i]->Init(220, y, 180, "Key Increment (Up/Right)", CCI_KeyDefBox::LABEL_RIGHT);
        AddItem(m_pInc[i]);
        m_pDec[i] = new CCI_KeyDefBox;
        m_pDec[i]->Init(220, y + 18, 180, "Key Decrement (Down/Left)", CCI_KeyDefBox::LABEL_RIGHT);
        AddItem(m_pDec[i]);
        m_pTime[i] = new CCI_EditNumber;
        m_pTime[i]->Init(220, y + 36, 180, "Seconds to full range", 0.1, 0.0, 100.0);
        m_pTime[i]->SetLabelSide(TControlLabel::RIGHT);
        AddItem(m_pTime[i]);
        m_pCentre[i] = new CCI_CheckBox;
        m_pCentre[i]->Init(80, y + 42, "Auto-Centre", CCI_CheckBox::LABEL_RIGHT, -1, -1);
        AddItem(m_pCentre[i]);
    }
}

void CProcMenuKeyAxis::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuKeyAxis");
    CProcMenuEx::OnEnterProcess(previous);
    m_bSaveOnLeave = true;
    // The controls have to be filled before StoreValue, since the stored values are what Cancel
    // brings back.
    LoadControls();
    GetPage()->StoreValue();
}

void CProcMenuKeyAxis::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    // OK and Esc keep what the screen applied; the configuration holds it from now on.
    if (m_bSaveOnLeave && !m_pDefs && !m_pAxes && g_pConfig && !g_pConfig->Save())
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "KEYS", "The keyboard axes could not be saved");
    // The flag is set again by the next entry, so one visit asks for one save at most.
    m_bSaveOnLeave = false;
}

void CProcMenuKeyAxis::LoadControls()
{
    CKeyDefList* defs = Defs();
    CKeyboardAxes* axes = Axes();
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; i++)
    {
        // With no definitions the key boxes are emptied; with no axes the time and centre controls
        // keep what they hold.
        m_pInc[i]->SetKeyText(defs ? defs->GetKeyAxisIncKeyDef(i)->keyText.Get() : "");
        m_pDec[i]->SetKeyText(defs ? defs->GetKeyAxisDecKeyDef(i)->keyText.Get() : "");
        if (axes)
        {
            m_pTime[i]->SetValue(axes->GetAxis(i).timeFullRange, true);
            m_pCentre[i]->SetChecked(axes->GetAxis(i).autoCentre != 0);
        }
    }
}

void CProcMenuKeyAxis::ApplyControls()
{
    CKeyDefList* defs = Defs();
    CKeyboardAxes* axes = Axes();
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; i++)
    {
        if (defs)
        {
            defs->GetKeyAxisIncKeyDef(i)->SetKeyText(m_pInc[i]->GetKeyText());
            defs->GetKeyAxisDecKeyDef(i)->SetKeyText(m_pDec[i]->GetKeyText());
        }
        if (axes)
        {
            // A reference to the live axis, so the writes below take effect without a further
            // step.
            TKeyboardAxis& a = axes->GetAxis(i);
            // Only a changed time is set: the stored one keeps its precision otherwise.
            if ((float)m_pTime[i]->GetValue() != a.timeFullRange)
                a.SetRate((float)m_pTime[i]->GetValue());
            a.autoCentre = m_pCentre[i]->IsChecked() ? 1 : 0;
        }
    }
}

void CProcMenuKeyAxis::Run()
{
    ApplyControls();
    if (m_pOK->PollClick(nullptr))
    {
        ApplyControls();
        GoToProcess(m_BackProcess);
    }
    else if (m_pCancel->PollClick(nullptr))
    {
        // Run has already written the edits to the live data, so restoring the controls alone
        // would not undo them; the second ApplyControls does.
        GetPage()->RestoreValue();
        ApplyControls();
        // Cleared before the change of screen, so OnLeaveProcess finds it false whenever it runs.
        m_bSaveOnLeave = false;
        GoToProcess(m_BackProcess);
    }
    CProcMenuEx::Run();
}

void CProcMenuKeyAxis::Render()
{
    DrawBackground(255);
    RenderPage();
    // The gauges are drawn over the finished page and read the live axis value on a scale from -1
    // to 1.
    if (CKeyboardAxes* axes = Axes())
        for (int i = 0; i < KEYBOARD_AXIS_COUNT; i++)
            GR_DrawBalanceGauge(80, 140 + 72 * i, 80, axes->GetAxis(i).value, -1.0f, 1.0f);
    RenderFadeIn(FADE_QUICK);
}
