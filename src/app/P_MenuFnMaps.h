// P_MenuFnMaps.h - the controller list: one line per function-control map (transmitters of the
// program's own kind first, then maps over several controllers, then the rest), then the
// built-in Mouse and Keys. Each joystick line shows the live channel graph of its controller.
// A click chooses the map, a double click chooses it and goes back to flying; the line's
// buttons open the calibration wizard, the map editor or delete the map, and a line under
// the transmitters adds a new one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/P_MenuEx.h"
#include "ui/U_ScrollBar.h"

class CController;
class CControllerManager;
class CFunctionControlMap;
class CFunctionControlMapManager;
class CCI_Button;
class CCI_RadioButton;
class CCI_StaticText;
struct TGRRect;

// The kinds of list lines.
enum
{
    FNROW_DEFAULT_KIND = 1,   // a map over one transmitter of the program's own kind
    FNROW_MULTI = 2,          // a map over several controllers
    FNROW_ADD = 3,            // the line that adds a transmitter
    FNROW_OTHER = 4,          // a map over one other joystick
    FNROW_MOUSE = 5,
    FNROW_KEYS = 6,
};

struct TFnMapRowPlan
{
    int kind;
    int map;   // stored map index; FCMT_MOUSE, FCMT_KEYS; -3 for the add line
};

// The lines of the list in their order (empty when no map is stored).
std::vector<TFnMapRowPlan> PlanFnMapRows(CFunctionControlMapManager& maps, const CControllerManager* pControllers);
// The controller a single-controller map drives, found through the controllers its entries
// name (the map's own name may differ from its controller's); null when none is there.
CController* FindMapController(const CFunctionControlMap* pMap, const CControllerManager* pControllers);
// The controller screens see every joystick (all are marked used) and pick up a device plugged
// in with the given reconnect policy (an EReconnectPolicy).
void SetJoysticksForSetUpScreen(int reconnectPolicy);
// The transmitter picture of a joystick's line, chosen by the map's name: a maker's picture
// where the name names the maker or the transmitter, else a transmitter naming no maker.
const char* TransmitterPictureFor(const char* mapName);

class CProcMenuFnMaps_J2 : public CProcMenuEx
{
public:
    CProcMenuFnMaps_J2();
    ~CProcMenuFnMaps_J2() override;

    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    struct TRow;
    int GetRowCount() const { return (int)m_Rows.size(); }
    const TRow& GetRow(int i) const { return *m_Rows[i]; }
    // The row's label (clicks), buttons and radio, for tests.
    CCI_StaticText* GetRowLabel(int i) const;
    CCI_Button* GetRowButton(int i, int which) const;   // 0 Calibration, 1 Configuration, 2 Delete, 3 Add
    int GetRowKind(int i) const;
    int GetRowMap(int i) const;
    const char* GetRowName(int i) const;
    CControlPageEx* GetLines() const { return m_pLines; }

    // Asks before a map is deleted (tests answer for the user).
    std::function<bool(const char* text, const char* caption)> m_AskYesNo;

private:
    void LayOutForWindow();
    void BuildList();
    void ClearList();
    void LayOutRow(TRow& row, int line, int h);
    void UpdateRowLook(TRow& row);
    bool AskDelete(const TRow& row);
    static void DrawRowGraph(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);

    std::vector<std::unique_ptr<TRow>> m_Rows;
    CControlPageEx* m_pLines = nullptr;   // owned
    CCI_StaticText* m_pTitle = nullptr;
    CCI_Button* m_pBack = nullptr;
    CRadioGroup m_Group;
    int m_LastUpdateCounter = -1;
    // The lines' width and the x of their Calibration button, from the window's layout.
    int m_LineWidth = 950;
    int m_CalX = 688;
    bool m_bRebuild = false;
};
