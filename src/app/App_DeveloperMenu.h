// App_DeveloperMenu.h - the developer menu: a small keyboard-driven overlay of three pages
// ("Main", "Fonts", "Airfoil") with number and switch items that drive two test pages, the
// font test page and the airfoil viewer (tables of any shipped airfoil at any Reynolds number
// and angle, and NACA 4-digit sections from four digits).
//
// The main object makes it after the process admin and the selected user, hands it every key
// event first and draws it in its debug overlays. It opens only in developer mode, with
// Ctrl+Shift+F1; while shown it takes Up, Down, Esc, Enter, Page Up and Page Down. Nothing
// outside this file reads the item values.
#pragma once
#include <vector>

#include "core/Str.h"

struct TKeyEvent;
class CAirfoil;

class CDeveloperMenuItem
{
public:
    enum { KIND_NONE = -1, KIND_SUBMENU = 0, KIND_NUMBER = 1, KIND_SWITCH = 2 };
    enum { NO_PAGE = 4 };

    float GetValue() const { return m_fValue; }
    bool GetSwitch() const { return m_bSwitch; }
    // Appends the item's line: the name padded to 20 characters, then "ENTER SUBMENU", the
    // value ("%f") or "TRUE"/"FALSE".
    void Describe(CStr& text) const;
    // Page Up / Page Down edit the value (Ctrl a tenth of the step, Shift ten steps); *changed
    // tells whether the value or switch changed.
    int DeliverKeyEvent(const TKeyEvent& ev, bool* changed);

    int m_Kind = KIND_NONE;
    CStr m_Name;
    int m_OwnerPage = NO_PAGE;
    int m_TargetPage = NO_PAGE;   // submenus
    bool m_bSwitch = false;
    float m_fValue = 0.0f;
    float m_fStep = 0.0f, m_fMin = 0.0f, m_fMax = 0.0f;
};

class CDeveloperMenuPage
{
public:
    CDeveloperMenuPage() = default;
    ~CDeveloperMenuPage();
    CDeveloperMenuPage(const CDeveloperMenuPage&) = delete;
    CDeveloperMenuPage& operator=(const CDeveloperMenuPage&) = delete;

    CDeveloperMenuItem* AddNumber(const char* name, float step, float min, float max, float value);
    CDeveloperMenuItem* AddSwitch(const char* name);
    CDeveloperMenuItem* AddSubmenu(const char* name, int target);
    // The first item of exactly that name, or null.
    CDeveloperMenuItem* FindItem(const char* name) const;
    // That item's number value, 0 when there is none.
    float GetItemValue(const char* name) const;
    // Up and Down select; other keys go to the selected item. *changed as the item's.
    int DeliverKeyEvent(const TKeyEvent& ev, bool* changed, int* enterPage);

    int m_Index = 0;
    int m_Parent = CDeveloperMenuItem::NO_PAGE;
    CStr m_Name;
    std::vector<CDeveloperMenuItem*> m_Items;   // owned
    int m_Selected = 0;
};

class CDeveloperMenuAdmin
{
public:
    enum { PAGE_MAIN = 0, PAGE_FONTS = 1, PAGE_AIRFOIL = 2, PAGE_COUNT = 3 };

    // Makes the admin (g_pDeveloperMenuAdmin) with its pages; Destroy deletes it.
    static void Create();
    static void Destroy();

    // First link of the key chain: 0 (not handled) or UC_UNDEFINED (consumed).
    int DeliverKeyEvent(const TKeyEvent& ev);
    // From the debug overlays each frame: nothing while hidden. `top` is the first free row
    // below the program's menu bar (0 without one).
    void Render(int top = 0);

    bool IsShown() const { return m_bShown; }
    int GetCurrentPage() const { return m_Current; }
    CDeveloperMenuPage& GetPage(int i) { return m_Pages[i]; }
    CAirfoil* GetViewedAirfoil() const { return m_pAirfoil; }
    // "Main/Fonts": the names from the top page down.
    void GetPath(CStr& path) const;

private:
    void BuildPages();
    // After a change on the "Airfoil" page: the airfoil file "Airfoil #" (clamped to the files
    // there are) and its NACA section from the four digits.
    void ReloadAirfoil();
    void RenderAirfoilPage(int top);

    CAirfoil* m_pAirfoil = nullptr;   // the bank's; not owned
    CDeveloperMenuPage m_Pages[PAGE_COUNT];
    int m_Current = PAGE_MAIN;
    bool m_bShown = false;
};

// Null before the main object's "DeveloperMenuAdmin" step and after its end.
extern CDeveloperMenuAdmin* g_pDeveloperMenuAdmin;
