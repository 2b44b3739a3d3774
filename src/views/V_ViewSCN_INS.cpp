// The installations view (see V_ViewSCN_INS.h).
#include "views/V_ViewSCN_INS.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"
#include "scenario/SCN_Installations.h"

namespace
{
// Without a translator the key itself is returned, so a control built early shows its key instead
// of a null text.
const char* T(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// "1 Up", "2 Up", "3 Up", "1 Dw", "2 Dw", "3 Dw": the rotor's stop angle with that blade up or down.
const char* const kStopNames[CViewSCN_INS::STOP_BUTTONS] = {"1 Up", "2 Up", "3 Up", "1 Dw", "2 Dw", "3 Dw"};
// Paired with kStopNames by index. The blades stand 120 degrees apart and blade b is drawn at the
// rotor angle plus 120 * b, so "2 Up" is 240 (240 + 120 = 360) and "2 Dw" is half a turn away at
// 60.
const float kStopAngles[CViewSCN_INS::STOP_BUTTONS] = {0, 240, 120, 180, 60, 300};
// The index is the damage kind, the first index of m_Damage. Init appends the name to
// "IDS_WIN_SCN_INS_" to get the row's text key, so the spelling must match the translation keys.
const char* const kKindNames[CViewSCN_INS::KINDS] = {"DMG_TL_CORROSION_1", "DMG_TL_CORROSION_2",
                                                     "DMG_TL_BROKEN_STRANDS_1", "DMG_TL_BROKEN_STRANDS_2",
                                                     "DMG_TL_BROKEN_STRANDS_3"};
const char* const kDeclutterKeys[4] = {"IDS_WIN_SCN_INS_SHOW_WIND_TURBINES", "IDS_WIN_SCN_INS_SHOW_TOWER_ELECTR",
                                       "IDS_WIN_SCN_INS_SHOW_TOWER_COMMS", "IDS_WIN_SCN_INS_SHOW_SOLAR"};
// Upper ends of the four count sliders, in the order of kDeclutterKeys. ValuesToControls and
// WriteBack list the set's counts in this same order, so the arrays must be changed together.
const float kDeclutterMax[4] = {4, 4, 1, 192};
// The angle sliders' format: the value and the font's degree sign.
const char* const kDegrees = "%0.0f" FONT_DEGREE_SIGN;
const float kDegToRad = 0.017453292f;

// Places a label on the page. The page gets the address of a member of the view, which is why the
// destructor empties the pages.
void Caption(CControlPageEx& page, CCI_StaticText& label, int x, int y, const char* key)
{
    label.Init(x, y, T(key), CCI_StaticText::TYPE_LEFT);
    page.AddItem(&label);
}

// Builds a slider from lo to hi without a label of its own; a null hintKey leaves it without a
// hint.
void Slider(CControlPageEx& page, CCI_Slider& s, int x, int y, int width, float step, float lo, float hi,
            const char* format, const char* hintKey)
{
    s.Init(x, y, width, "", step, lo, hi, format);
    if (hintKey)
        s.SetText(nullptr, T(hintKey));
    page.AddItem(&s);
}
}  // namespace

CViewSCN_INS::CViewSCN_INS() = default;

CViewSCN_INS::~CViewSCN_INS()
{
    // The controls are declared after m_Pages and so are destroyed before them. Emptying the pages
    // first keeps them from holding addresses of controls that are gone.
    for (CControlPageEx& p : m_Pages)
        p.Clear();
    // m_Tab dies with this class's members, before the base destructor runs, so it has to leave
    // the client page here. The page is null when Init was never called.
    if (GetClientPage())
        GetClientPage()->Clear();
}

// Both arguments are ignored: title and flags are fixed here. It has to run before the view is
// shown, because Show asks the client page for the focus.
void CViewSCN_INS::Init(const char* /*title*/, uint32_t /*flags*/)
{
    SetTitle(T("IDS_WIN_SCN_INS"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CAPTION | VIEWF_OK_BUTTON |
                                        VIEWF_CANCEL_BUTTON);
    // Creates the client page that the tab is added to below, so it must come first.
    BuildControlPage(510, 377);
    MoveTo(4, 56, 4);
    m_Tab.Init(10, 10, 490, 357, "Tab Init");
    GetClientPage()->AddItem(&m_Tab);
    const char* const names[3] = {"SCN_INS WindTurbine", "SCN_INS TrasmissionLine", "SCN_INS Declutter"};
    const char* const titles[3] = {"IDS_WIN_SCN_INS_TAB_WIND_TURBINE", "IDS_WIN_SCN_INS_TAB_TRANSMISSION_LINE",
                                   "IDS_WIN_SCN_INS_TAB_DECLUTTER"};
    // The tab index equals the PAGE_ constant only because the pages are added in that order;
    // PlaceCamera switches on it.
    for (int i = 0; i < 3; i++)
    {
        m_Pages[i].Init(names[i]);
        m_Tab.AddPage(T(titles[i]), &m_Pages[i]);
    }

    // Wind turbine: the stop buttons, four angle sliders and the turbine's picture.
    CControlPageEx& wt = m_Pages[PAGE_TURBINE];
    Caption(wt, m_StopCaption, 10, 8, "IDS_SCN_INS_ROTOR_STOP_POSITION_S");
    for (int i = 0; i < STOP_BUTTONS; i++)
    {
        // Three columns, two rows: the "Up" stops above, the "Dw" stops below. Button 4 ("2 Dw")
        // lands at x = 10 + 1 * 70 = 80, y = 30 + 1 * 38 = 68.
        m_Stop[i].Init(10 + (i % 3) * 70, 30 + (i / 3) * 38, 64, 32, nullptr);
        m_Stop[i].SetTextMode(kStopNames[i]);
        wt.AddItem(&m_Stop[i]);
    }
    Slider(wt, m_Rotor, 10, 112, 204, 10, 0, 360, kDegrees, "IDS_SCN_INS_ROTOR_STOP_POSITION_L");
    Caption(wt, m_PitchCaption, 10, 140, "IDS_SCN_INS_BLADE_PITCH_S");
    Slider(wt, m_Pitch, 10, 162, 204, 10, 0, 90, kDegrees, "IDS_SCN_INS_BLADE_PITCH_L");
    Caption(wt, m_YawCaption, 10, 190, "IDS_SCN_INS_TURBINE_YAW_S");
    Slider(wt, m_Yaw, 10, 212, 204, 10, -180, 180, kDegrees, "IDS_SCN_INS_TURBINE_YAW_L");
    Caption(wt, m_WindCaption, 10, 240, "IDS_SCN_INS_WIND_DIRECTION_S");
    Slider(wt, m_WindDir, 10, 262, 204, 10, -180, 180, kDegrees, "IDS_SCN_INS_WIND_DIRECTION_L");
    // The three pictures share one 256 x 256 rectangle and lie on top of each other. Only the
    // rotor is turned, and the cone is the one asked for mouse wheel notches, both in
    // RunTurbinePage.
    m_Tower.Init(224, 10, "WIND_TURBINE_TOWER", CCI_StaticText::TYPE_SPRITE);
    m_RotorImage.Init(224, 10, "WIND_TURBINE_ROTOR", CCI_StaticText::TYPE_SPRITE);
    m_Cone.Init(224, 10, "WIND_TURBINE_CONE", CCI_StaticText::TYPE_SPRITE);
    for (CCI_StaticText* image : {&m_Tower, &m_RotorImage, &m_Cone})
    {
        image->SetImageSize(256, 256);
        wt.AddItem(image);
    }
    for (int b = 0; b < 3; b++)
    {
        const char text[2] = {char('1' + b), 0};
        // The position is provisional; RunTurbinePage moves the number next to its blade on each
        // run.
        m_BladeNumber[b].Init(0, 0, text, CCI_StaticText::TYPE_CENTRE);
        wt.AddItem(&m_BladeNumber[b]);
    }

    // Transmission lines: a row per damage kind, a box per line; the last box names the row.
    CControlPageEx& tl = m_Pages[PAGE_LINE];
    for (int k = 0; k < KINDS; k++)
        for (int l = 0; l < LINES; l++)
        {
            CStr key("IDS_WIN_SCN_INS_");
            key.Append(kKindNames[k]);
            m_Damage[k][l].Init(10 + 16 * l, 10 + 26 * k, l == LINES - 1 ? T(key.c_str()) : "",
                                CCI_CheckBox::LABEL_RIGHT, -1, -1);
            tl.AddItem(&m_Damage[k][l]);
        }

    // Declutter: show all, and how many of each kind.
    CControlPageEx& dc = m_Pages[PAGE_DECLUTTER];
    m_ShowAll.Init(10, 8, 160, 24, nullptr);
    m_ShowAll.SetTextMode(T("IDS_WIN_SCN_INS_SHOW_ALL"));
    dc.AddItem(&m_ShowAll);
    for (int i = 0; i < 4; i++)
    {
        Caption(dc, m_DeclutterCaption[i], 10, 44 + 52 * i, kDeclutterKeys[i]);
        Slider(dc, m_Declutter[i], 10, 66 + 52 * i, 200, 1, 0, kDeclutterMax[i], "%0.0f", kDeclutterKeys[i]);
    }
}

// ---------------------------------------------------------------- values

void CViewSCN_INS::ValuesToControls()
{
    // Without a set the controls keep what they show.
    const CPropertySet_SCN_INS* s = g_pSCN_INS;
    if (!s)
        return;
    m_Rotor.SetValue(s->m_fRotorPosition);
    m_Pitch.SetValue(s->m_fBladePitch);
    m_Yaw.SetValue(s->m_fYaw);
    m_WindDir.SetValue(s->m_fWindRelDir);
    const int counts[4] = {s->m_nShowWindTurbines, s->m_nShowTowerElectr, s->m_nShowTowerComms, s->m_nShowSolar};
    // The set may hold more than a slider's range, for instance a large number meaning all. The
    // slider then shows its maximum, and the original number survives only in m_Saved.
    for (int i = 0; i < 4; i++)
        m_Declutter[i].SetValueClamped((float)counts[i]);
    for (int k = 0; k < KINDS; k++)
        for (int l = 0; l < LINES; l++)
            m_Damage[k][l].SetChecked(s->m_Damage[l][k] != 0);
    // Nothing shown is a change.
    for (CCI_Slider* sl : {&m_Rotor, &m_Pitch, &m_Yaw, &m_WindDir, &m_Declutter[0], &m_Declutter[1],
                           &m_Declutter[2], &m_Declutter[3]})
        sl->PollChanged();
}

// Writes the whole set from the controls of all three pages, whichever was edited. The controls
// must therefore have been filled by ValuesToControls first, or stale values from the other pages
// would overwrite the set.
void CViewSCN_INS::WriteBack()
{
    CPropertySet_SCN_INS* s = g_pSCN_INS;
    if (!s)
        return;
    s->m_fRotorPosition = m_Rotor.GetValue();
    s->m_fBladePitch = m_Pitch.GetValue();
    s->m_fYaw = m_Yaw.GetValue();
    s->m_fWindRelDir = m_WindDir.GetValue();
    s->m_nShowWindTurbines = (int)m_Declutter[0].GetValue();
    s->m_nShowTowerElectr = (int)m_Declutter[1].GetValue();
    s->m_nShowTowerComms = (int)m_Declutter[2].GetValue();
    s->m_nShowSolar = (int)m_Declutter[3].GetValue();
    for (int k = 0; k < KINDS; k++)
        for (int l = 0; l < LINES; l++)
            s->m_Damage[l][k] = m_Damage[k][l].IsChecked() ? 1 : 0;
    // The fields are plain data until this call, so it comes after the last of them is stored.
    s->Apply();
}

// ---------------------------------------------------------------- show

void CViewSCN_INS::Show(bool show)
{
    if (show)
    {
        // Fills the controls before the tab remembers its values, so that the remembered state is
        // the set's.
        ValuesToControls();
        m_Tab.StoreValue();
        // Copied from the set and not from the sliders, because a slider may have clamped a count.
        if (const CPropertySet_SCN_INS* s = g_pSCN_INS)
        {
            m_Saved.rotor = s->m_fRotorPosition;
            m_Saved.pitch = s->m_fBladePitch;
            m_Saved.yaw = s->m_fYaw;
            m_Saved.wind = s->m_fWindRelDir;
            const int counts[4] = {s->m_nShowWindTurbines, s->m_nShowTowerElectr, s->m_nShowTowerComms,
                                   s->m_nShowSolar};
            std::copy(counts, counts + 4, m_Saved.counts);
            // One flat copy of 4 * 5 = 20 values; it relies on both arrays having the [line][kind]
            // layout.
            std::copy(&s->m_Damage[0][0], &s->m_Damage[0][0] + LINES * KINDS, &m_Saved.damage[0][0]);
        }
        if (GetOkButton())
            GetClientPage()->RequestFocus(GetOkButton());
        // -1 means there was no camera, and hiding then restores nothing. The mode has to be taken
        // now, since the first Run switches the camera to MODE_FREE.
        m_nSavedCameraMode = g_pCameraMain ? g_pCameraMain->GetMode() : -1;
        if (g_pSCN_INS)
            g_pSCN_INS->SetTurbinesState(true);
        ShowBase(true);
        LOGMSG(LOGF_INFO, "VIEW", "Installations view at (%d, %d), %d x %d", GetX(), GetY(), GetWidth(), GetHeight());
        return;
    }
    // Hiding a view that is not open must not touch the turbines or the camera mode.
    if (IsVisible() || IsShowPending())
    {
        if (g_pSCN_INS)
            g_pSCN_INS->SetTurbinesState(false);
        if (g_pCameraMain && m_nSavedCameraMode >= 0)
        {
            // Undoes what HoldCamera sets on each run, then returns to the mode in use before the
            // view opened.
            g_pCameraMain->scenarioEditor = false;
            g_pCameraMain->SetMode((unsigned)m_nSavedCameraMode);
            g_pCameraMain->ResetMode();
        }
        // Forgets the mode, so another hide before the next show cannot set it again.
        m_nSavedCameraMode = -1;
    }
    ShowBase(false);
}

void CViewSCN_INS::Render2D()
{
    // The turbine's sheet is loaded when the view is first drawn.
    if (!m_bSpritesLoaded && g_pSpriteList)
    {
        for (const char* name : {"WIND_TURBINE_TOWER", "WIND_TURBINE_ROTOR", "WIND_TURBINE_CONE"})
            g_pSpriteList->LoadDeferred(GR_FindSpriteQuiet(name));
        // Set only once the sprite list exists; until then each draw tries again.
        m_bSpritesLoaded = true;
    }
    CView::Render2D();
}

// ---------------------------------------------------------------- run

void CViewSCN_INS::Run()
{
    if (GetOkButton() && GetOkButton()->PollClick(nullptr))
    {
        if (g_pSCN_INS)
            g_pSCN_INS->Save();
        RequestClose();
    }
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
    {
        if (CPropertySet_SCN_INS* s = g_pSCN_INS)
        {
            s->m_fRotorPosition = m_Saved.rotor;
            s->m_fBladePitch = m_Saved.pitch;
            s->m_fYaw = m_Saved.yaw;
            s->m_nShowWindTurbines = m_Saved.counts[0];
            s->m_nShowTowerElectr = m_Saved.counts[1];
            s->m_nShowTowerComms = m_Saved.counts[2];
            s->m_nShowSolar = m_Saved.counts[3];
            std::copy(&m_Saved.damage[0][0], &m_Saved.damage[0][0] + LINES * KINDS, &s->m_Damage[0][0]);
            s->Apply();
            // The wind has its own setter and is left out of the fields above; it is called only
            // if the direction really changed.
            if (s->m_fWindRelDir != m_Saved.wind)
                s->SetWindRelDir(m_Saved.wind);
        }
        m_Tab.RestoreValue();
        // Also consumes the sliders' changes. Run goes on to the page methods below, and a change
        // left pending would make them write clamped counts over the restored ones.
        ValuesToControls();
        RequestClose();
    }
    if (g_pSCN_INS)
    {
        // The pages run whether selected or not. RunLinePage must precede PlaceCamera, which uses
        // its line and kind, and HoldCamera needs the position PlaceCamera has chosen.
        RunTurbinePage();
        RunDeclutterPage();
        RunLinePage();
        PlaceCamera();
        HoldCamera();
    }
    else
        RequestClose();   // the site with the installations has gone
    CView::Run();
}

void CViewSCN_INS::RunTurbinePage()
{
    // True when the wheel or a stop button chose an angle. That forces a write below, independent
    // of what the slider reports.
    bool candidate = false;
    float angle = m_Rotor.GetValue();
    if (const int wheel = m_Cone.PollWheel())
    {
        // Two notches at 350 give 370, which WheelAngle passes through WrapDeg360Value to stay
        // within one turn.
        angle = WheelAngle(m_Rotor.GetValue(), wheel);
        candidate = true;
    }
    for (int i = 0; i < STOP_BUTTONS; i++)
        if (m_Stop[i].PollClick(nullptr))
        {
            // Tested after the wheel, so a click wins when both come in the same run.
            angle = kStopAngles[i];
            candidate = true;
        }
    if (candidate)
        m_Rotor.SetValue(angle);
    // Follows the slider's value, so a button also lights when the angle was reached by slider or
    // wheel: 240 lights "2 Up", 250 lights none.
    for (int i = 0; i < STOP_BUTTONS; i++)
        m_Stop[i].SetToggled((int)m_Rotor.GetValue() == (int)kStopAngles[i]);
    // Polled into separate variables, because a short-circuited || would leave a later slider's
    // change pending.
    const bool rotor = m_Rotor.PollChanged(), pitch = m_Pitch.PollChanged(), yaw = m_Yaw.PollChanged();
    if (candidate || rotor || pitch || yaw)
        WriteBack();
    // Wind alone goes through its setter and needs no WriteBack.
    if (m_WindDir.PollChanged())
        g_pSCN_INS->SetWindRelDir(m_WindDir.GetValue());
    const float a = m_Rotor.GetValue();
    m_RotorImage.SetRotation(-a);
    for (int b = 0; b < 3; b++)
    {
        // Screen y grows downwards, hence the minus before the cosine. The extra 10 degrees puts
        // the number beside the blade: at angle 0 blade 1 has its number at (369, 31), just right
        // of the top.
        const float r = (a + 10.0f + 120.0f * b) * kDegToRad;
        m_BladeNumber[b].SetPosition((int)(352 + 100 * std::sin(r)), (int)(130 - 100 * std::cos(r)));
    }
}

void CViewSCN_INS::RunDeclutterPage()
{
    bool changed = false;
    for (CCI_Slider& s : m_Declutter)
        changed = s.PollChanged() || changed;
    if (m_ShowAll.PollClick(nullptr))
    {
        for (CCI_Slider& s : m_Declutter)
        {
            // 999 is above all four ranges, so each slider ends at its own maximum: 4, 4, 1 and
            // 192. The poll then takes that change, leaving the single write below.
            s.SetValueClamped(999.0f);
            s.PollChanged();
        }
        changed = true;
    }
    if (changed)
        WriteBack();
}

void CViewSCN_INS::RunLinePage()
{
    m_nLine = m_nKind = 0;
    bool changed = false;
    for (int k = 0; k < KINDS; k++)
        for (int l = 0; l < LINES; l++)
        {
            if (m_Damage[k][l].HasFocus())
                m_nLine = l, m_nKind = k;
            changed = m_Damage[k][l].PollChanged() || changed;
        }
    if (changed)
        WriteBack();
}

// Needs a set; Run checks it. A case that finds no turbine or line leaves the previous position
// and target in place.
void CViewSCN_INS::PlaceCamera()
{
    const CPropertySet_SCN_INS* s = g_pSCN_INS;
    switch (m_Tab.GetSelected())
    {
    case PAGE_TURBINE:
        if (s->GetTurbineCount() > 0)
        {
            const CWindTurbine* t = s->GetTurbine(0);
            // The camera stands 120 away from the first turbine, 45 degrees round from its
            // heading. With heading 45 the angle is 90, which puts it at x + 120 and y + 0,
            // looking from 170 above the base to 80 above it.
            const float h = (t->m_fHeading + 45.0f) * kDegToRad;
            m_CamPos[0] = t->m_Position[0] + 120.0f * std::sin(h);
            m_CamPos[1] = t->m_Position[1] + 120.0f * std::cos(h);
            m_CamPos[2] = t->m_Position[2] + 170.0f;
            m_CamTarget[0] = t->m_Position[0];
            m_CamTarget[1] = t->m_Position[1];
            m_CamTarget[2] = t->m_Position[2] + 80.0f;
        }
        break;
    case PAGE_LINE:
        if (m_nLine < s->GetLineCount())
        {
            // Each damage spot brings its own viewpoint and the point to look at.
            const TDamageSpot& spot = s->GetLine(m_nLine)->m_Spots[m_nKind];
            for (int i = 0; i < 3; i++)
            {
                m_CamPos[i] = spot.view[i];
                m_CamTarget[i] = spot.spot[i];
            }
        }
        break;
    default:
    {
        // The declutter page gets one fixed view, independent of the counts.
        const float pos[3] = {-1809.0f, 551.0f, 397.0f}, target[3] = {120.6f, -16.3f, 0.0f};
        for (int i = 0; i < 3; i++)
        {
            m_CamPos[i] = pos[i];
            m_CamTarget[i] = target[i];
        }
        break;
    }
    }
}

// Repeated on each run, so a camera mode or position set elsewhere while the view is open is
// overridden. Show(false) ends the hold.
void CViewSCN_INS::HoldCamera()
{
    CCamera* cam = g_pCameraMain;
    if (!cam)
        return;
    const TVec3 pos{m_CamPos[0], m_CamPos[1], m_CamPos[2]}, target{m_CamTarget[0], m_CamTarget[1], m_CamTarget[2]};
    cam->SetMode(MODE_FREE);
    // The position comes before LookAt, since the viewing direction depends on where the camera
    // stands.
    cam->SetPos(pos);
    cam->LookAt(target);
    CMatrix3 identity;
    identity.SetIdentity();
    cam->SetTarget(target, TVec3{}, identity, 0.0f, 1.0f);
    cam->lookAtEnabled = true;
    cam->scenarioEditor = true;
}
