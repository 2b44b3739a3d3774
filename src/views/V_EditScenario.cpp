// The scenario editor (see V_EditScenario.h).
#include "views/V_EditScenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Config.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_NavWaypoints.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_ScenarioArchive.h"

namespace
{
// Turns the radians GetEuler gives into the degrees the fields and property sets hold: 0.5 rad
// becomes about 28.65.
const float kRadToDeg = 57.295776f;
// The client area asked for. The width is fixed; FitToDisplay lowers the height where the window
// has less room.
const int kClientW = 500, kClientH = 900;
// The feature put "in front of the camera" stands this far along the line of sight unless the
// line meets the ground or an object first (searched up to kPickRange).
const float kFrontDistance_m = 50.0f;
const float kPickRange_m = 10000.0f;
const TColorRGBA8 kWarningColour{255, 200, 120, 255};
const char* const kPoseLabels[6] = {"X", "Y", "Z", "H", "P", "R"};

void Play(int sound)
{
    // Without a sound admin the call does nothing, so callers need no test of their own.
    if (g_pSoundAdmin)
        g_pSoundAdmin->Play(sound, false);
}

void Number(CCI_EditNumber& field, int x, int y, int width, const char* label, double lo, double hi, bool integer)
{
    field.Init(x, y, width, label, 1.0, lo, hi);
    if (integer)
        field.SetNumberMode(CCI_EditNumber::MODE_INTEGER);
}

void Button(CCI_Button& b, int x, int y, int w, int h, const char* text)
{
    b.Init(x, y, w, h, nullptr);
    b.SetTextMode(text);
}

// Gives null for an index outside the slots. The value -1 in m_nFeature ("no feature edited")
// therefore ends in null, and callers test the result instead of the index.
CPropertySet_SCN_FeatureInst* Feature(CScenario& scn, int i)
{
    return i >= 0 && i < SCN_MAX_FEATURE_INST ? scn.GetConfig().m_pFeatures[i] : nullptr;
}

// The installations hold the scene objects of their features: they are made again after the
// editor removed or replaced any feature's object.
struct TInstallationsHold
{
    // This initialiser runs before the constructor's body, so it records whether installations
    // existed before they are freed there.
    bool had = g_pSCN_INS != nullptr;
    TInstallationsHold() { SCN_INS_Free(nullptr); }
    ~TInstallationsHold()
    {
        // Installations are made again only if there were some before. This runs when the holding
        // scope ends, after the objects have been removed or replaced.
        if (had)
            SCN_INS_OnScenarioLoaded(g_pScenario);
    }
};

bool PollProperty(CPropertySet& set, const char* tag)
{
    // A tag the set does not have counts as unchanged.
    CProperty* p = set.FindProperty(tag);
    return p && p->PollControlsChanged();
}
}  // namespace

// ---------------------------------------------------------------- saving

std::string FreeEditName(const std::string& shipped)
{
    // The loop ends only at a free name. The first try has no number: for "Alps" it is
    // "Alps-edit", then "Alps-edit2", "Alps-edit3" and so on.
    for (int n = 1;; n++)
    {
        const std::string name = shipped + "-edit" + (n == 1 ? std::string() : std::to_string(n));
        if (!ScenarioExists(name.c_str()))
            return name;
    }
}

// Writes the scenario's settings first, then renames the live scenario if it was saved under a new
// name, and writes the navigation file last. False can therefore also mean that the settings were
// saved and only the navigation file was not; *pSavedAs is filled by then.
bool SaveScenarioAsUsers(CScenario& scn, std::string* pSavedAs, std::string* pWhy)
{
    // A copy, because the name is still needed for the log line after AdoptSavedName has given the
    // scenario another one.
    const std::string name = scn.GetName();
    const char* output = g_DirTable[DIR_OUTPUT];
    // Both preconditions are tested before anything is written. If both fail, the missing name is
    // the reason reported.
    if (!output || !*output || name.empty())
    {
        const char* why = name.empty() ? "the scenario has no name" : "there is no output folder";
        LOGMSG(LOGF_ERROR, "FILE", "Scenario not saved: %s", why);
        if (pWhy)
            *pWhy = why;
        return false;
    }
    std::string saveAs = name;
    std::string fileName;
    if (IsShippedScenario(name))
    {
        saveAs = FreeEditName(name);
        fileName = "SCN_" + saveAs + ".txt";
    }
    else
    {
        // In place: the file it was read from, in the output folder.
        const char* path = scn.GetFilePath();
        const char* slash = std::max(std::strrchr(path, '\\'), std::strrchr(path, '/'));
        fileName = slash ? slash + 1 : path;
    }
    // A failed write returns here, before the live scenario, the configuration or the window title
    // has taken the new name.
    if (!scn.GetConfig().SaveTo(output, fileName.c_str(), pWhy))
        return false;
    // Only a shipped scenario gets here. The live scenario takes the new name and path, so the
    // next save finds a user scenario and writes in place instead of making another "-edit" copy.
    if (saveAs != name)
    {
        CStr path;
        PathJoin(&path, output, fileName.c_str());
        scn.AdoptSavedName(saveAs.c_str(), path.Get());
        if (g_pConfig)
            g_pConfig->SetSelectedScenario(saveAs.c_str());
        if (GetAppHooks().updateWindowTitle)
            GetAppHooks().updateWindowTitle();
    }
    LOGMSG(LOGF_INFO, "SCN", "Scenario %s saved as %s", name.c_str(), saveAs.c_str());
    if (pSavedAs)
        *pSavedAs = saveAs;
    CNavWaypoints* nav = scn.GetNavWaypoints();
    // Cleared first, so that an error left over from an earlier call is not reported as the reason
    // for this one.
    PLAT_SetLastError(0);
    // A scenario without navigation waypoints has nothing more to write and counts as saved.
    if (nav && !nav->SaveFile(output))
    {
        const std::string why = PLAT_WithLastErrorText("its navigation file cannot be written");
        LOGMSG(LOGF_ERROR, "FILE", "Scenario <%s> saved, but %s", saveAs.c_str(), why.c_str());
        if (pWhy)
            *pWhy = why;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- view

CViewEditScenario::CViewEditScenario()
{
    SetTitle(g_pTranslator ? g_pTranslator->GetText("IDS_WIN_EDIT_SCENARIO") : "IDS_WIN_EDIT_SCENARIO",
             VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CAPTION | VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON);
    // The client page has to exist before BuildControls, which adds the tab to it.
    BuildControlPage(kClientW, kClientH);
    MoveTo(0, 24, 4);
    BuildControls();
}

CViewEditScenario::~CViewEditScenario()
{
    // The pages list controls that are members of this view or belong to the scenario's property
    // sets. The lists are emptied while the view's own controls still exist; the members are
    // destroyed after this body.
    ClearPages();
    if (GetClientPage())
        GetClientPage()->Clear();
}

void CViewEditScenario::BuildControls()
{
    m_Tab.Init(10, 10, 480, 880, "Tab");
    GetClientPage()->AddItem(&m_Tab);
    const char* const names[PAGES] = {"Tab_Scenario", "Tab_ModelPos", "Tab_CamPos", "Tab_Feature"};
    const char* const titles[PAGES] = {"Scenario", "Model Pos", "Camera Pos", "Features"};
    for (int i = 0; i < PAGES; i++)
    {
        m_Pages[i].Init(names[i]);
        m_Tab.AddPage(titles[i], &m_Pages[i]);
    }
    // The controls are made once; the pages only list them (RebuildPages).
    m_Wp.Init(40, 8, 42, "WP#", 1.0, 0, SCN_PATH_POINTS - 1);
    m_Wp.SetNumberMode(CCI_EditNumber::MODE_INTEGER);
    m_Move.Init(120, 10, "Move", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_Jump.Init(200, 10, "Jump Camera To WP", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_Fill.Init(10, 40, "Fill Edit from Camera", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    Button(m_SaveWp, 200, 36, 150, 24, "Save WP");
    // Two rows of three: X, Y, Z above H, P, R. Field 4 (P) stands at x = 30 + 1 * 140 = 170 and y
    // = 72 + 26 = 98.
    for (int i = 0; i < 6; i++)
        m_Pose[i].Init(30 + (i % 3) * 140, 72 + (i / 3) * 26, 80, kPoseLabels[i], 1.0, -1e9, 1e9);
    // The scenario's property rows begin below the second row of pose fields, which stands at 98.
    m_PropY[PAGE_SCENARIO] = 130;

    Number(m_ModelId, 40, 8, 42, "ID", 0, 2, true);
    m_ModelMove.Init(10, 40, "Move Model in front of Camera", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_ModelUpdate.Init(10, 62, "Update Editor from Model Position", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    Number(m_CamId, 40, 8, 42, "ID", 0, 2, true);
    Button(m_GetCamPos, 10, 36, 100, 24, "Get Cam Pos");

    // The range is that of the slots, so a number entered here is a valid index for Feature.
    Number(m_FeatId, 380, 8, 42, "ID", 0, SCN_MAX_FEATURE_INST - 1, true);
    Number(m_GroupFilter, 380, 34, 42, "Group Filter", -1, 10, true);
    m_GroupFilter.SetValue(-1, true);   // no filter
    m_FeatMove.Init(10, 10, "Move Feature in front of Camera", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    // Wider than the 100 pixels of the original layout: the captions fit.
    Button(m_NewFeat, 10, 34, 190, 24, "New Feat at Model Pos");
    Button(m_DeleteGroup, 210, 34, 130, 24, "Delete Group");
    m_FeatUpdate.Init(10, 68, "Update Feature from Editor", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_LookAt.Init(280, 68, "Camera look at Feature", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    // The list may still be null at this point; Show hands the box the current one each time.
    m_Class.InitWithFont(110, 94, 200, 200, g_pFeatureClassList ? g_pFeatureClassList->GetNameList() : nullptr,
                         "Feature Class");
    m_PropY[PAGE_FEATURE] = 126;
    // The values the fields start with are no edits.
    for (CCI_EditNumber* n : {&m_Wp, &m_ModelId, &m_CamId, &m_FeatId, &m_GroupFilter})
        n->SetValue(n->GetValue(), true);
    for (CCI_EditNumber& p : m_Pose)
        p.SetValue(0, true);
}

// The view is as tall as the window allows (the pages scroll what does not fit), so OK and
// cancel stay on screen at 720 lines.
void CViewEditScenario::FitToDisplay()
{
    // A window height of 0 or less gives no measure, and the full height is used. Otherwise the
    // room left by the top offset, the caption and the bottom row is kept between 200 and 900.
    const int window = WIN_GetClientHeight();
    const int room = window - 24 - CAPTION_HEIGHT - BOTTOM_ROW_HEIGHT;
    const int h = window > 0 ? std::max(200, std::min(kClientH, room)) : kClientH;
    BuildControlPage(kClientW, h);
    MoveTo(0, 24, 4);
    // The tab keeps a margin of 10 above and below: a height of 900 gives the 880 that
    // BuildControls starts with.
    m_Tab.SetArea(10, 10, 480, h - 20);
}

void CViewEditScenario::ClearPages()
{
    // Only the lists are emptied. RebuildPages can put the same controls back at any time.
    for (CControlPageEx& p : m_Pages)
        p.Clear();
}

// Fills the four pages again from the fixed controls and the live property sets. It is also where
// the edited feature changes: m_nFeature takes the number in the "ID" field, so a caller that
// wants another slot sets that field first.
void CViewEditScenario::RebuildPages()
{
    CScenario* scn = g_pScenario;
    CControlPageEx& sp = m_Pages[PAGE_SCENARIO];
    sp.Clear();
    // The casts bring different control types to their common base, so that one loop can add them
    // in order.
    for (CBControlItem* c : {(CBControlItem*)&m_Wp, (CBControlItem*)&m_Move, (CBControlItem*)&m_Jump,
                             (CBControlItem*)&m_Fill, (CBControlItem*)&m_SaveWp})
        sp.AddItem(c);
    for (CCI_EditNumber& p : m_Pose)
        sp.AddItem(&p);
    if (scn)
        scn->GetConfig().m_Scenario.BuildControlPage(&sp, 0, 10, m_PropY[PAGE_SCENARIO]);

    CControlPageEx& mp = m_Pages[PAGE_MODEL_POS];
    mp.Clear();
    for (CBControlItem* c : {(CBControlItem*)&m_ModelId, (CBControlItem*)&m_ModelMove, (CBControlItem*)&m_ModelUpdate})
        mp.AddItem(c);
    CControlPageEx& cp = m_Pages[PAGE_CAM_POS];
    cp.Clear();
    cp.AddItem(&m_CamId);
    cp.AddItem(&m_GetCamPos);
    m_nModelPosId = (int)m_ModelId.GetValue();
    m_nCamPosId = (int)m_CamId.GetValue();

    CControlPageEx& fp = m_Pages[PAGE_FEATURE];
    fp.Clear();
    for (CBControlItem* c : {(CBControlItem*)&m_FeatId, (CBControlItem*)&m_GroupFilter, (CBControlItem*)&m_FeatMove,
                             (CBControlItem*)&m_NewFeat, (CBControlItem*)&m_DeleteGroup, (CBControlItem*)&m_FeatUpdate,
                             (CBControlItem*)&m_LookAt, (CBControlItem*)&m_Class})
        fp.AddItem(c);
    if (scn)
    {
        // Entries still standing in the previous feature's controls are taken into its values
        // before another feature's rows fill the page. With m_nFeature at -1 there is nothing to
        // take.
        if (CPropertySet_SCN_FeatureInst* old = Feature(*scn, m_nFeature))
            old->ControlsToValues(nullptr);
        m_nFeature = (int)m_FeatId.GetValue();
        if (CPropertySet_SCN_FeatureInst* f = Feature(*scn, m_nFeature))
            f->BuildControlPage(&fp, 0, 10, m_PropY[PAGE_FEATURE]);
    }
    GetClientPage()->RequestFocus(&m_Tab);
}

void CViewEditScenario::Show(bool show)
{
    if (show)
    {
        FitToDisplay();
        if (g_pCameraMain)
            g_pCameraMain->scenarioEditor = true;
        // Set at each show, since the class list may have been null when the view was constructed.
        m_Class.SetList(g_pFeatureClassList ? g_pFeatureClassList->GetNameList() : nullptr);
        // Comes before the class box is set below, because m_nFeature is -1 until the first
        // rebuild has read the "ID" field.
        RebuildPages();
        if (g_pScenario)
            if (CPropertySet_SCN_FeatureInst* f = Feature(*g_pScenario, m_nFeature))
                m_Class.SelectText(f->m_FeatureClass.Get(), "DUMMY");
        ShowBase(true);
        LOGMSG(LOGF_INFO, "VIEW", "Scenario editor at (%d, %d), %d x %d, scenario %s", GetX(), GetY(), GetWidth(),
               GetHeight(), g_pScenario ? g_pScenario->GetName() : "none");
        return;
    }
    // The clean-up is done only for a view that is shown or about to be. Hiding one that is
    // already hidden leaves the camera's flag alone.
    if (IsVisible() || IsShowPending())
    {
        // A blinking feature is left shown.
        if (g_pScenario && m_nBlink > 0)
            if (CPropertySet_SCN_FeatureInst* f = Feature(*g_pScenario, m_nFeature))
                if (f->m_pSceneObject)
                    f->m_pSceneObject->SetHidden(false);
        m_nBlink = 0;
        // While hidden, the pages hold no controls of the scenario's property sets.
        ClearPages();
        if (g_pCameraMain)
            g_pCameraMain->scenarioEditor = false;
    }
    ShowBase(false);
}

int CViewEditScenario::HandleEvent(const TKeyEvent& ev)
{
    // Only the press closes the editor, and it does not reach CView. The release goes on to the
    // base class.
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

// ---------------------------------------------------------------- run

void CViewEditScenario::Run()
{
    CScenario* scn = g_pScenario;
    // The buttons are polled before the pages, and the page of the selected tab still runs in the
    // frame in which a close is requested.
    if (GetOkButton() && GetOkButton()->PollClick(nullptr))
        Save();
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
        RequestClose();
    if (!scn)
        RequestClose();   // the scenario went while the editor was open
    else if (m_Tab.GetSelected() == PAGE_SCENARIO)
        RunScenarioPage(*scn);
    else if (m_Tab.GetSelected() == PAGE_FEATURE)
        RunFeaturePage(*scn);
    // The base class runs in every case, also when the scenario is gone. The model and camera tabs
    // have no branch above, so their controls are only shown.
    CView::Run();
}

void CViewEditScenario::Save()
{
    CScenario* scn = g_pScenario;
    if (!scn)
        return;
    // The class box's choice counts even while it still has the focus.
    if (CPropertySet_SCN_FeatureInst* f = Feature(*scn, m_nFeature))
        f->ControlsToValues(nullptr);
    std::string savedAs, why;
    // The reason comes back in "why", also when only the navigation file failed.
    if (!SaveScenarioAsUsers(*scn, &savedAs, &why))
    {
        Play(SoundHalvex::Crash1);
        const std::string text = "ERROR: Scenario not saved: " + why;
        if (g_pMessageBoard)
            g_pMessageBoard->AddOrUpdate(0.0f, kWarningColour, text.c_str(), 10.0f);
        return;   // the editor stays open with the edits
    }
    CStr text;
    text.Format("Scenario saved as %s", savedAs.c_str());
    if (g_pMessageBoard)
        g_pMessageBoard->AddOrUpdate(0.0f, kWarningColour, text.Get(), 4.0f);
    // Reached only after both files were dealt with successfully.
    RequestClose();
}

void CViewEditScenario::RunScenarioPage(CScenario& scn)
{
    CPropertySet_Scenario& set = scn.GetConfig().m_Scenario;
    CCamera* cam = g_pCameraMain;
    // Repeated each frame while either box is ticked, so the camera stays in free mode with its
    // look-at off and the free mode's field of view while the path is used.
    if (cam && (m_Move.IsChecked() || m_Jump.IsChecked()))
    {
        cam->SetMode(MODE_FREE);
        cam->lookAtEnabled = false;
        cam->SetFov(cam->freeVfov);
    }
    // "Move" plays the path, "Jump" puts the camera on a point: one or the other.
    if (m_Jump.PollChanged() && m_Jump.IsChecked())
        m_Move.SetChecked(false);
    // "Jump" was handled first: if both boxes are ticked in one frame, "Move" is already off here
    // and "Jump" stays.
    if (m_Move.PollChanged() && m_Move.IsChecked())
        m_Jump.SetChecked(false);

    const int m = (int)m_Wp.GetValue();
    // The range test protects the waypoint arrays indexed below. A new number loads the stored
    // pose into the fields and, depending on the box ticked, plays the path from that point or
    // puts the camera on it.
    if (m_Wp.PollChanged() && m >= 0 && m < SCN_PATH_POINTS)
    {
        for (int i = 0; i < 3; i++)
        {
            // Set with true, so that loading a waypoint does not count as an edit of the pose,
            // which would move the camera further down.
            m_Pose[i].SetValue(set.m_WpPos[m][i], true);
            m_Pose[3 + i].SetValue(set.m_WpHpr[m][i], true);
        }
        // The property controls are read first, so that the path is used with the settings they
        // show.
        set.ControlsToValues(nullptr);
        if (cam && m_Move.IsChecked())
            cam->StartPathAt(&set.m_Path, m);
        else if (cam && m_Jump.IsChecked())
            cam->JumpToPathPoint(&set.m_Path, m);
    }
    // Stores the six fields in waypoint m and rebuilds the path from it. The members then go to
    // the properties and on to the controls, so that all agree when ControlsToValues reads the
    // controls at the end of this pass.
    if (m_SaveWp.PollClick(nullptr) && m >= 0 && m < SCN_PATH_POINTS)
    {
        for (int i = 0; i < 3; i++)
        {
            set.m_WpPos[m][i] = (float)m_Pose[i].GetValue();
            set.m_WpHpr[m][i] = (float)m_Pose[3 + i].GetValue();
        }
        set.RebuildPath();
        set.SetUpdating(true);
        set.MembersToProperties();
        set.SetUpdating(false);
        set.ValuesToControls();
    }
    bool poseChanged = false;
    // PollChanged stands first so that it is called for all six fields. The other way round, the
    // first change would skip the rest and leave their changes for a later frame.
    for (CCI_EditNumber& p : m_Pose)
        poseChanged = p.PollChanged() || poseChanged;
    // One changed field sends the whole pose. Position and angles go as the fields hold them, the
    // angles in degrees.
    if (cam && poseChanged)
        cam->SetPosHpr(TVec3{(float)m_Pose[0].GetValue(), (float)m_Pose[1].GetValue(), (float)m_Pose[2].GetValue()},
                       TVec3{(float)m_Pose[3].GetValue(), (float)m_Pose[4].GetValue(), (float)m_Pose[5].GetValue()});
    // Comes after the pose fields were polled and writes them with true, so the camera is not set
    // again from its own figures.
    if (cam && m_Fill.IsChecked())
    {
        const TVec3 eye = cam->GetEyePos();
        float h = 0, p = 0, r = 0;
        cam->GetOrientation().GetEuler(0, h, p, r);
        const double values[6] = {eye.x, eye.y, eye.z, h * kRadToDeg, p * kRadToDeg, r * kRadToDeg};
        for (int i = 0; i < 6; i++)
            m_Pose[i].SetValue(values[i], true);
    }
    // The single | calls both polls. With || a change of the first would leave the second's for
    // another frame.
    const bool sky = PollProperty(set, "SKYDOME_TYPE") | PollProperty(set, "SUN_AZIMUTH");
    const bool origin = PollProperty(set, "LATTITUDE_ORIGIN") | PollProperty(set, "LONGITUDE_ORIGIN");
    if (sky)
    {
        // The members must take the new entries first, since the dome is set from them.
        set.ControlsToValues(nullptr);
        if (CSkyDome* dome = scn.GetSkyDome())
        {
            dome->SetType(set.m_SkyDomeType);
            dome->SetSunAzimuth(set.m_SunAzimuth);
        }
        UpdateSunDirection();
    }
    if (origin)
    {
        set.ControlsToValues(nullptr);
        // The origin has to be in the members before the scenario derives its latitude and
        // longitude from it.
        scn.InitLatLong();
    }
    // The properties without a special reaction above are taken over here in each pass.
    set.ControlsToValues(nullptr);
}

void CViewEditScenario::ChangeFeature(CScenario& scn, int d)
{
    const int g = (int)m_GroupFilter.GetValue();
    // With a filter, the requested slot is only where the search starts. If slot 4 is edited and
    // the group's next member is 9, a request for 5 walks up to 9; a request for 3 walks down
    // instead.
    if (g != -1)
    {
        // On through the slots towards the change to the next member of the group.
        const int step = d >= m_nFeature ? 1 : -1;
        while (d >= 0 && d < SCN_MAX_FEATURE_INST && !(Feature(scn, d)->IsUsed() && Feature(scn, d)->m_GroupId == g))
            d += step;
        // No member lies that way: the sound plays, and the field goes back to the edited slot,
        // which ends the change at the test below.
        if (d < 0 || d >= SCN_MAX_FEATURE_INST)
        {
            Play(SoundHalvex::Crash1);
            d = m_nFeature;
        }
        m_FeatId.SetValue(d, true);
    }
    // The same slot again causes no rebuild and no new blinking.
    if (d == m_nFeature)
        return;
    // The previous object may be in the hidden half of its blinking and is shown again before the
    // blinking passes to the new one.
    if (CPropertySet_SCN_FeatureInst* old = Feature(scn, m_nFeature))
        if (old->m_pSceneObject)
            old->m_pSceneObject->SetHidden(false);
    m_nBlink = BLINK_FRAMES;
    RebuildPages();   // the edited feature becomes d
    CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature);
    if (!f)
        return;
    if (f->m_pSceneObject)
    {
        f->m_pSceneObject->SetHidden(false);
        if (g_pCameraMain && m_LookAt.IsChecked())
        {
            // The camera goes 50 m off in x and in y and 10 m up. For an object at (0, 0, 0) it
            // stands at (50, 50, 10) and looks at (0, 0, -20).
            const TVec3 at = f->m_pSceneObject->GetPosition();
            g_pCameraMain->SetPos(at + TVec3{50.0f, 50.0f, 10.0f});
            g_pCameraMain->LookAt(at - TVec3{0.0f, 0.0f, 20.0f});
        }
    }
    m_Class.SelectText(f->m_FeatureClass.Get(), "DUMMY");
    // Both ticks act on whichever feature is edited. Left on, "Move" would carry the newly chosen
    // feature in front of the camera at once.
    m_FeatMove.SetChecked(false);
    m_FeatUpdate.SetChecked(false);
}

void CViewEditScenario::LoadEditedFeature(CScenario& scn)
{
    CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature);
    if (!f || !f->IsUsed())
        return;   // an unused slot has nothing to show
    const char* cls = f->m_FeatureClass.Get();
    // The object's label is compared with the class name; a match means the right object is there
    // already.
    if (f->m_pSceneObject && std::strcmp(f->m_pSceneObject->GetLabel(), cls) == 0)
        return;
    if (m_nLoadTried == m_nFeature && m_LoadTriedClass == cls)
        return;
    m_nLoadTried = m_nFeature;
    m_LoadTriedClass = cls;
    // Loading may replace an object the installations hold, so they are freed before it and made
    // again when this function returns. The tests above keep this from happening every frame.
    TInstallationsHold hold;
    scn.LoadFeatureInstance(m_nFeature);
}

void CViewEditScenario::MoveFeatureInFrontOfCamera(CScenario& scn)
{
    CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature);
    CCamera* cam = g_pCameraMain;
    if (!f || !cam)
        return;
    const TVec3 eye = cam->GetEyePos();
    const TVec3 ahead = cam->GetOrientation().GetColumn(1);
    TVec3 target = eye + ahead * kFrontDistance_m;
    CSceneObject* object = f->m_pSceneObject;
    // Remembered because the blinking may have hidden the object already; it gets back the state
    // it had.
    const bool wasHidden = object && object->IsHidden();
    if (object)
        object->SetHidden(true);   // the line must not stop on the feature itself
    TVec3 hit;
    // Without a collision database, or without a hit within the 10 km, the target stays 50 m
    // ahead.
    if (SceneCollisionDB(g_pScene) &&
        SceneCollisionDB(g_pScene)->IntersectSegment(1, eye, eye + ahead * kPickRange_m, &hit, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, true) > 0)
        target = hit;
    if (object)
        object->SetHidden(wasHidden);
    // This runs each frame while the box is ticked. A camera at rest gives the same target, and
    // then nothing is written or placed again.
    if (target.x != f->m_Position[0] || target.y != f->m_Position[1] || target.z != f->m_Position[2])
    {
        f->m_Position[0] = target.x;
        f->m_Position[1] = target.y;
        f->m_Position[2] = target.z;
        // A position measured on the ground is absolute.
        f->m_PosZRelToGnd = 0;
        f->SetUpdating(true);
        f->MembersToProperties();
        f->SetUpdating(false);
        f->ValuesToControls();
        scn.PlaceFeatureInstance(m_nFeature);
    }
}

void CViewEditScenario::RunFeaturePage(CScenario& scn)
{
    if (m_nBlink > 0)
    {
        // Bit 2 of the counter decides. At 60 the object is hidden, from 59 to 56 shown, from 55
        // to 52 hidden, and from 3 to 1 shown, so the blinking ends with the object visible.
        if (CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature))
            if (f->m_pSceneObject)
                f->m_pSceneObject->SetHidden((m_nBlink & 4) != 0);
        m_nBlink--;
    }
    if (m_FeatId.PollChanged())
        ChangeFeature(scn, (int)m_FeatId.GetValue());
    // Fetched after ChangeFeature, which may have moved m_nFeature to another slot.
    CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature);

    if (m_Class.PollChanged())
        m_bClassPending = true;
    // A choice is taken over only once the box has lost the focus, so running through the list
    // does not load each class passed on the way.
    if (m_bClassPending && !m_Class.HasFocus())
    {
        m_bClassPending = false;
        if (f && f->m_FeatureClass.Compare(m_Class.GetCurrentText()) != 0)
        {
            f->m_FeatureClass = m_Class.GetCurrentText();
            f->SetUpdating(true);
            f->MembersToProperties();
            f->SetUpdating(false);
            f->ValuesToControls();
        }
    }
    // Called each frame, after the class was taken over, so a new class is loaded in the same
    // pass.
    LoadEditedFeature(scn);
    if (m_FeatMove.IsChecked())
        MoveFeatureInFrontOfCamera(scn);
    // While ticked, the controls are read and the object is placed again in each frame. Without
    // the tick, entries wait in the controls until the page is rebuilt or the scenario is saved.
    if (f && m_FeatUpdate.IsChecked())
    {
        f->ControlsToValues(nullptr);
        if (f->m_pSceneObject)
            scn.PlaceFeatureInstance(m_nFeature);
    }
    // The target is given anew each frame, so the camera follows a feature that is being moved.
    if (f && g_pCameraMain && m_LookAt.IsChecked() && f->m_pSceneObject)
    {
        CMatrix3 identity;
        identity.SetIdentity();
        g_pCameraMain->SetTarget(f->m_pSceneObject->GetPosition(), TVec3{}, identity, 0.0f, 10.0f);
    }
    // The buttons come last because they may change which slots are in use; f is not used after
    // them.
    if (m_NewFeat.PollClick(nullptr))
        NewFeature(scn);
    if (m_DeleteGroup.PollClick(nullptr))
        DeleteGroup(scn);
}

void CViewEditScenario::NewFeature(CScenario& scn)
{
    CScenarioConfig& cfg = scn.GetConfig();
    const int slot = cfg.FindFreeFeatureInst();
    if (slot < 0)
    {
        Play(SoundHalvex::Crash1);
        if (g_pMessageBoard)
            g_pMessageBoard->AddOrUpdate(0.0f, kWarningColour,
                                         "ERROR: Max number of Features reached. Increment Array size", 10.0f);
        return;
    }
    CPropertySet_SCN_FeatureInst* n = cfg.m_pFeatures[slot];
    const CPropertySet_SCN_FeatureInst* f = Feature(scn, m_nFeature);
    // From an empty slot the class box's choice, so that the new feature is one.
    if (f && f->IsUsed())
        n->m_FeatureClass = f->m_FeatureClass;
    else
        n->m_FeatureClass = m_Class.GetCurrentText();
    // Without an engine the angles stay 0 and the position already in the slot is kept.
    float h = 0, p = 0, r = 0;
    if (g_pEngineDynamic)
    {
        const CRigidBody* body = g_pEngineDynamic->GetRigidBody();
        for (int i = 0; i < 3; i++)
            n->m_Position[i] = (&body->m_Position.x)[i];
        body->m_Orientation.GetEuler(0, h, p, r);
    }
    // Heading and pitch are the model's, in degrees; the roll is dropped, so a banked model does
    // not leave a tilted feature.
    n->m_Orientation[0] = h * kRadToDeg;
    n->m_Orientation[1] = p * kRadToDeg;
    n->m_Orientation[2] = 0.0f;
    n->m_PosZRelToGnd = 0;
    // Without a filter (-1) the feature joins group 0, the one always shown: a scenario load
    // hides every other group until it is asked for.
    n->m_GroupId = std::max(0, (int)m_GroupFilter.GetValue());
    n->SetUpdating(true);
    n->MembersToProperties();
    n->SetUpdating(false);
    // The count is one past the highest slot in use: slot 7 raises a count of 5 to 8, while
    // filling a gap at slot 3 leaves it as it is.
    if (slot >= cfg.m_nFeaturesRead)
        cfg.m_nFeaturesRead = slot + 1;
    scn.LoadFeatureInstance(slot);
    LOGMSG(LOGF_INFO, "SCN", "New feature %d <%s> at (%.1f, %.1f, %.1f)", slot, n->m_FeatureClass.Get(),
           n->m_Position[0], n->m_Position[1], n->m_Position[2]);
    // Shown, not taken: the edited feature stays until "ID" is changed.
    m_FeatId.SetValue(slot, true);
}

void CViewEditScenario::DeleteGroup(CScenario& scn)
{
    const int g = (int)m_GroupFilter.GetValue();
    CStr text, caption;
    text.Format("Confirm delete group %i ?", g);
    caption.Format("Delete Group %i ?", g);
    const bool yes = m_AskYesNo ? m_AskYesNo(text, caption) : AskYesNoBox(text, caption, false) != 0;
    if (!yes)
        return;
    // Looked up before anything is torn down. A filter of -1 does not stand for all groups here:
    // it matches only used features whose own group number is -1.
    bool any = false;
    for (const CPropertySet_SCN_FeatureInst* f : scn.GetConfig().m_pFeatures)
        any = any || (f->IsUsed() && f->m_GroupId == g);
    if (!any)
        return;
    // Created after the early returns, so the installations are rebuilt only for a real deletion.
    // It lasts until the pages have been rebuilt.
    TInstallationsHold hold;
    // The edited feature's controls go with its page before its set is reset, and are not
    // read back into it afterwards.
    m_Pages[PAGE_FEATURE].Clear();
    // With -1, RebuildPages finds no previous feature to read controls into, then takes the edited
    // slot from the "ID" field again.
    m_nFeature = -1;
    scn.GetConfig().DeleteFeatureGroup(g);
    // Forgets the last load attempt, so that the same class in the same slot is tried again after
    // the deletion.
    m_nLoadTried = -1;
    RebuildPages();
}
