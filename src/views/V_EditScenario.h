// V_EditScenario.h - CViewEditScenario, the scenario editor: the loaded scenario's own settings
// and its ten camera-path waypoints, and its placed features (at most 300), edited in place
// while the pilot moves around with the free camera.
//
// Every edit acts on the live g_pScenario, so the scene changes at once. OK saves the scenario
// and its navigation file as the user's own: a user scenario in place, a shipped one as the
// user scenario "<name>-edit" (the first free of -edit, -edit2, ...), which then is the loaded
// one; the program's data folder is never written. Cancel only closes (the edits stay in the
// loaded scenario until it is loaded again).
//
// The view holds no copy of the scenario: its pages list controls the scenario's property sets
// own, so the fly screen makes a new editor after a scenario has been unloaded.
#pragma once

#include <functional>
#include <string>

#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Tree.h"
#include "views/V_View.h"

class CScenario;

class CViewEditScenario : public CView
{
public:
    enum { PAGE_SCENARIO = 0, PAGE_MODEL_POS, PAGE_CAM_POS, PAGE_FEATURE, PAGES };
    // After a change of feature its object blinks for this many frames, 4 hidden and 4 shown.
    enum { BLINK_FRAMES = 60 };

    CViewEditScenario();
    ~CViewEditScenario() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    // The feature instance being edited (-1 before the first show).
    int GetFeature() const { return m_nFeature; }
    int GetBlink() const { return m_nBlink; }

    CCI_Tab& GetTab() { return m_Tab; }
    CControlPageEx& GetPage(int i) { return m_Pages[i]; }
    CCI_EditNumber& GetWaypoint() { return m_Wp; }
    CCI_CheckBox& GetMove() { return m_Move; }
    CCI_CheckBox& GetJump() { return m_Jump; }
    CCI_CheckBox& GetFill() { return m_Fill; }
    CCI_Button& GetSaveWp() { return m_SaveWp; }
    CCI_EditNumber& GetPose(int i) { return m_Pose[i]; }
    CCI_EditNumber& GetFeatureId() { return m_FeatId; }
    CCI_EditNumber& GetGroupFilter() { return m_GroupFilter; }
    CCI_CheckBox& GetMoveFeature() { return m_FeatMove; }
    CCI_Button& GetNewFeature() { return m_NewFeat; }
    CCI_Button& GetDeleteGroup() { return m_DeleteGroup; }
    CCI_CheckBox& GetUpdateFeature() { return m_FeatUpdate; }
    CCI_CheckBox& GetLookAtFeature() { return m_LookAt; }
    CCI_ComboBox& GetClassBox() { return m_Class; }

    // The yes/no question of "Delete Group" (text, caption); tests answer it. Without it the
    // message box asks, "no" being the default.
    std::function<bool(const char*, const char*)> m_AskYesNo;

private:
    void BuildControls();
    void FitToDisplay();
    void RebuildPages();
    void ClearPages();
    void RunScenarioPage(CScenario& scn);
    void RunFeaturePage(CScenario& scn);
    void ChangeFeature(CScenario& scn, int requested);
    void NewFeature(CScenario& scn);
    void DeleteGroup(CScenario& scn);
    // Loads the edited feature's object when it has none or one of another class, once for each
    // class it is given (a class that cannot be loaded is not tried again every frame).
    void LoadEditedFeature(CScenario& scn);
    void MoveFeatureInFrontOfCamera(CScenario& scn);
    void Save();

    CCI_Tab m_Tab;
    CControlPageEx m_Pages[PAGES];
    // Scenario page
    CCI_EditNumber m_Wp;
    CCI_CheckBox m_Move, m_Jump, m_Fill;
    CCI_Button m_SaveWp;
    CCI_EditNumber m_Pose[6];   // X, Y, Z (m), H, P, R (degrees)
    // Model Pos and Camera Pos pages: shown, without behaviour of their own
    CCI_EditNumber m_ModelId;
    CCI_CheckBox m_ModelMove, m_ModelUpdate;
    CCI_EditNumber m_CamId;
    CCI_Button m_GetCamPos;
    // Features page
    CCI_EditNumber m_FeatId, m_GroupFilter;
    CCI_CheckBox m_FeatMove;
    CCI_Button m_NewFeat, m_DeleteGroup;
    CCI_CheckBox m_FeatUpdate, m_LookAt;
    CCI_ComboBox m_Class;

    int m_nFeature = -1;
    int m_nModelPosId = -1, m_nCamPosId = -1;
    int m_nBlink = 0;
    bool m_bClassPending = false;
    // The slot and class whose object was last asked for.
    int m_nLoadTried = -1;
    std::string m_LoadTriedClass;
    // Where the property rows of each page start.
    int m_PropY[PAGES] = {0, 0, 0, 0};
};

// The name a shipped scenario is saved under as the user's own: "<name>-edit", else the first
// of "<name>-edit2", "-edit3", ... that names no scenario in either folder.
std::string FreeEditName(const std::string& shipped);
// Saves the loaded scenario and its navigation file as the user's own (see above); the name
// it was saved under goes to *pSavedAs. False, with a log line, when a file cannot be written;
// *pWhy (when given) then says why, with the system's reason.
bool SaveScenarioAsUsers(CScenario& scn, std::string* pSavedAs, std::string* pWhy = nullptr);
