// P_MenuFunctionControlMap.h - the map editor: which controller and channel drives each of the
// 29 simulator functions of the active map, reversed or not, and at which switch position a
// switch function counts as on; the map's name and the transmitter mode. Edits act on the live
// map at once (the value bars and previews follow the sticks); OK writes them, Cancel, Esc and
// anything else that leaves the screen read the map back from its file.
#pragma once
#include <memory>
#include <string>

#include "app/P_MenuEx.h"
#include "core/StrList.h"
#include "input/J2_FunctionControlMap.h"
#include "ui/U_ScrollBar.h"

class CControllerManager;
class CCI_Button;
class CCI_CheckBox;
class CCI_ComboBox;
class CCI_EditString;
class CCI_RadioButton;
class CCI_StaticText;
class CMapPreview;
struct TGRRect;

// The editor's name check.
enum
{
    MAPNAME_VALID = 0,
    MAPNAME_EMPTY = 1,
    MAPNAME_DUPLICATED = 2,   // another map's or a controller's name
};
int CheckMapName(const char* name, const CFunctionControlMapManager& maps, const CControllerManager* pControllers);

// The function groups of the editor: their functions in display order.
struct TFnEditorGroup
{
    const char* textKey;
    int count;
    int functions[8];
};
const TFnEditorGroup& GetFnEditorGroup(int group);
// A function that reads a switch position (the others read a stick or knob).
bool IsSwitchFunction(int function);

class CProcMenuFunctionControlMap_J2 : public CProcMenuEx
{
public:
    CProcMenuFunctionControlMap_J2();
    ~CProcMenuFunctionControlMap_J2() override;

    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void DiscardUnconfirmed() override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    struct TRow;
    struct TGroup;
    CCI_EditString* GetNameEdit() const { return m_pName; }
    CCI_Button* GetOkButton() const { return m_pOK; }
    CCI_Button* GetCancelButton() const { return m_pCancel; }
    CCI_Button* GetBackButton() const { return m_pBack; }
    CCI_CheckBox* GetEnableBox(int function) const;
    CCI_ComboBox* GetControllerCombo(int function) const;
    CCI_ComboBox* GetChannelCombo(int function) const;
    CCI_RadioButton* GetModeButton(int mode) const;
    bool IsNameValid() const { return m_bNameValid; }
    // The stick the transmitter picture marks: the one that drives the main-controls row under
    // the mouse in the checked mode (0 left, 1 right), -1 while the mouse is over none.
    int GetMarkedStick() const { return m_MarkedStick; }
    // The previews' joint angles now (radians): aileron, elevator, rudder.
    void GetPreviewAngles(float* pAileron, float* pElevator, float* pRudder) const;

private:
    void BuildPage();
    void LayOutForWindow();
    void LayOut();
    void Fill();
    void RefreshRow(TRow& row);
    void EnableRow(TRow& row);
    void ApplyRow(TRow& row);
    void LoadChannelList(TRow& row);
    void CheckName();
    bool IsChanged();
    void Confirm();
    void Leave(bool discard);
    void UpdateStickLabels();
    static void DrawChannelEntry(CCI_ComboBox* pCombo, int entry, int x, int y);
    static void DrawIndicator(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);
    static void DrawMainRowBand(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);
    static void DrawTransmitter(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);

    CControlPageEx* m_pLines = nullptr;   // owned
    CCI_StaticText* m_pTitle = nullptr;
    CCI_EditString* m_pName = nullptr;
    CCI_Button* m_pBack = nullptr;
    CCI_Button* m_pOK = nullptr;
    CCI_Button* m_pCancel = nullptr;
    CCI_Button* m_pCalibration = nullptr;
    CCI_StaticText* m_pModeLabel = nullptr;
    CCI_RadioButton* m_pMode[4] = {};
    CCI_StaticText* m_pStick[4] = {};
    CCI_StaticText* m_pTransmitter = nullptr;
    CRadioGroup m_ModeGroup;
    std::unique_ptr<TGroup> m_Groups[6];
    std::unique_ptr<TRow> m_Rows[FN_COUNT];
    CStringListDynamic m_ControllerNames;
    std::unique_ptr<CMapPreview> m_pPreview;
    std::string m_CheckedName;
    bool m_bNameValid = true;
    bool m_bEnteredMulti = false;
    bool m_bLeaveOwnWay = false;
    int m_MarkedStick = -1;
    int m_LineWidth = 0;   // the groups' lines, from the window's layout
};
