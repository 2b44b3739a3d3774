// App_DeveloperMenu.cpp - the developer menu (see App_DeveloperMenu.h).
#include "app/App_DeveloperMenu.h"

#include <algorithm>
#include <cmath>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "dynamics/Airfoil.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"

// Builds a small tree of menu pages, routes keys through it and draws the current page with its
// font or airfoil test display. A key goes from the admin to the current page and from there to
// the selected item; the "changed" and "enter page" results travel back up, and the admin uses
// them to switch pages or reload the airfoil. The drawing code and the airfoil reload look items
// up by their name text, so renaming an item in BuildPages means changing those lookups too.
// Create must come before any use of the global pointer, and the pages own their items until
// Destroy.
CDeveloperMenuAdmin* g_pDeveloperMenuAdmin = nullptr;

namespace
{
// A name of 20 or more characters gets no padding, so its value follows without a gap.
const int DESCRIBE_NAME_WIDTH = 20;
// The font page and the item lines use the first font of the list.
const int DEFAULT_FONT = -1;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

void CDeveloperMenuItem::Describe(CStr& text) const
{
    text.Append(m_Name);
    for (int n = m_Name.GetLength(); n < DESCRIBE_NAME_WIDTH; ++n)
        text.AppendChar(' ');
    switch (m_Kind)
    {
    case KIND_SUBMENU: text.Append("ENTER SUBMENU"); break;
    case KIND_NUMBER: text.AppendFormat("%f", m_fValue); break;
    case KIND_SWITCH: text.Append(m_bSwitch ? "TRUE" : "FALSE"); break;
    default: break;
    }
}

// Returns 0 for keys it leaves to others and UC_UNDEFINED for those it consumes. A consumed key
// need not have changed anything, which is why the change is reported separately.
int CDeveloperMenuItem::DeliverKeyEvent(const TKeyEvent& ev, bool* changed)
{
    *changed = false;
    const int key = ev.GetKey();
    if (key != DIK_PRIOR && key != DIK_NEXT)
        return 0;
    // Repeats count as well as the first press, so holding the key keeps stepping a number.
    if (!ev.IsGoingDown() && !ev.IsRepeat())
        return 0;
    if (m_Kind == KIND_SUBMENU)
        return 0;
    // A switch has no direction: Page Up and Page Down both flip it, and so does each repeat.
    if (m_Kind == KIND_SWITCH)
    {
        m_bSwitch = !m_bSwitch;
        *changed = true;
        return UC_UNDEFINED;
    }
    if (m_Kind != KIND_NUMBER)
        return UC_UNDEFINED;
    // Ctrl is tested first and wins when both modifiers are down. With a step of 0.5, Ctrl gives
    // 0.05 and Shift gives 5.
    float step = m_fStep;
    if (ev.flags & KEYF_CTRL)
        step /= 10.0f;
    else if (ev.flags & KEYF_SHIFT)
        step *= 10.0f;
    const float before = m_fValue;
    // The result is clamped to the item's range, so Page Up at the maximum leaves the value as it
    // was and reports no change, which spares the caller a reload.
    m_fValue = std::min(m_fMax, std::max(m_fMin, m_fValue + (key == DIK_PRIOR ? step : -step)));
    *changed = m_fValue != before;
    return UC_UNDEFINED;
}

// ---------------------------------------------------------------------------------------------
// Pages

CDeveloperMenuPage::~CDeveloperMenuPage()
{
    for (CDeveloperMenuItem* item : m_Items)
        delete item;
}

// Copies the page's m_Index into the item, so the index must be set before items are added. The
// page keeps ownership; the returned pointer stays valid while the page lives because the vector
// holds pointers, not the items themselves.
CDeveloperMenuItem* CDeveloperMenuPage::AddNumber(const char* name, float step, float min, float max, float value)
{
    CDeveloperMenuItem* item = new CDeveloperMenuItem;
    item->m_Kind = CDeveloperMenuItem::KIND_NUMBER;
    item->m_Name = name;
    item->m_OwnerPage = m_Index;
    item->m_fStep = step;
    item->m_fMin = min;
    item->m_fMax = max;
    item->m_fValue = value;
    m_Items.push_back(item);
    return item;
}

CDeveloperMenuItem* CDeveloperMenuPage::AddSwitch(const char* name)
{
    // Reuses the number set-up with a zero range and then changes the kind. The state lives in
    // m_bSwitch, so GetItemValue gives 0 for a switch whichever way it is set.
    CDeveloperMenuItem* item = AddNumber(name, 0.0f, 0.0f, 0.0f, 0.0f);
    item->m_Kind = CDeveloperMenuItem::KIND_SWITCH;
    return item;
}

CDeveloperMenuItem* CDeveloperMenuPage::AddSubmenu(const char* name, int target)
{
    CDeveloperMenuItem* item = AddNumber(name, 0.0f, 0.0f, 0.0f, 0.0f);
    item->m_Kind = CDeveloperMenuItem::KIND_SUBMENU;
    item->m_TargetPage = target;
    return item;
}

CDeveloperMenuItem* CDeveloperMenuPage::FindItem(const char* name) const
{
    for (CDeveloperMenuItem* item : m_Items)
        if (item->m_Name == name)
            return item;
    return nullptr;
}

// A result of 0 can mean a missing item as well as a value of 0; use FindItem where the difference
// matters.
float CDeveloperMenuPage::GetItemValue(const char* name) const
{
    const CDeveloperMenuItem* item = FindItem(name);
    return item ? item->GetValue() : 0.0f;
}

int CDeveloperMenuPage::DeliverKeyEvent(const TKeyEvent& ev, bool* changed, int* enterPage)
{
    *changed = false;
    *enterPage = CDeveloperMenuItem::NO_PAGE;
    const int count = (int)m_Items.size();
    switch (ev.GetKey())
    {
    case DIK_UP:
        if (!ev.IsGoingDown())
            return 0;
        m_Selected = std::max(0, m_Selected - 1);
        return UC_UNDEFINED;
    case DIK_DOWN:
        if (!ev.IsGoingDown())
            return 0;
        // The outer max covers an empty page: count - 1 is then -1, and the selection still ends
        // at 0.
        m_Selected = std::max(0, std::min(count - 1, m_Selected + 1));
        return UC_UNDEFINED;
    default:
        break;
    }
    // Must precede the lookup below, which would index at -1 on an empty page.
    if (count == 0)
        return 0;
    CDeveloperMenuItem* item = m_Items[std::min(m_Selected, count - 1)];
    if (ev.GetKey() == DIK_RETURN)
    {
        if (!ev.IsGoingDown())
            return 0;
        // Enter on a number or switch is consumed without effect; only a submenu names a page to
        // enter.
        if (item->m_Kind == CDeveloperMenuItem::KIND_SUBMENU)
            *enterPage = item->m_TargetPage;
        return UC_UNDEFINED;
    }
    return item->DeliverKeyEvent(ev, changed);
}

// ---------------------------------------------------------------------------------------------
// Admin

void CDeveloperMenuAdmin::Create()
{
    // A second call keeps the existing admin along with its values and current page.
    if (g_pDeveloperMenuAdmin)
        return;
    g_pDeveloperMenuAdmin = new CDeveloperMenuAdmin;
    g_pDeveloperMenuAdmin->BuildPages();
}

void CDeveloperMenuAdmin::Destroy()
{
    delete g_pDeveloperMenuAdmin;
    // Clearing the pointer lets a later Create build a new admin.
    g_pDeveloperMenuAdmin = nullptr;
}

void CDeveloperMenuAdmin::BuildPages()
{
    static const char* const names[PAGE_COUNT] = {"Main", "Fonts", "Airfoil"};
    static const int parents[PAGE_COUNT] = {CDeveloperMenuItem::NO_PAGE, PAGE_MAIN, PAGE_MAIN};
    // In index order, so each child page adds its submenu item to its parent in that order.
    for (int i = 0; i < PAGE_COUNT; ++i)
    {
        // A parent's index is lower than its children's, so the parent already has its own m_Index
        // when a child adds the submenu item to it.
        CDeveloperMenuPage& page = m_Pages[i];
        page.m_Index = i;
        page.m_Parent = parents[i];
        page.m_Name = names[i];
        if (page.m_Parent != CDeveloperMenuItem::NO_PAGE)
            m_Pages[page.m_Parent].AddSubmenu(page.m_Name, i);
    }
    // The upper limit is the last font index, taken once here: three fonts give a range of 0 to 2.
    // Without a font list the range is just 0.
    const int fonts = g_pFontList ? g_pFontList->GetCount() : 1;
    CDeveloperMenuPage& f = m_Pages[PAGE_FONTS];
    f.AddNumber("Font Color", 1, 0, 83, 20);
    f.AddNumber("Background Color", 1, 0, 83, 28);
    f.AddNumber("Font Proportional", 1, 0, (float)std::max(0, fonts - 1), 0);
    CDeveloperMenuPage& a = m_Pages[PAGE_AIRFOIL];
    a.AddNumber("Airfoil #", 1, 0, 999, 0);
    a.AddSwitch("Snap to Re");
    a.AddNumber("Reynold ID", 1, 0, 30, 0);
    a.AddNumber("Reynolds #", 50000, 0, 5000000, 0);
    a.AddNumber("Angle Attack", 0.5f, -180, 180, 0);
    a.AddNumber("Reynolds", 50000, 0, 5000000, 0);
    a.AddNumber("Digit 1", 1, 0, 9, 0);
    a.AddNumber("Digit 2", 1, 0, 9, 0);
    a.AddNumber("Digit 3", 1, 0, 9, 0);
    a.AddNumber("Digit 4", 1, 0, 9, 0);
}

int CDeveloperMenuAdmin::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_F1)
    {
        // Both modifier bits must be set; Ctrl or Shift alone fails the comparison. The same chord
        // shows and hides the menu, and other F1 events are passed on even while it is shown.
        const uint32_t both = KEYF_CTRL | KEYF_SHIFT;
        if (ev.IsGoingDown() && (ev.flags & both) == both && g_bDeveloperMode)
        {
            m_bShown = !m_bShown;
            return UC_UNDEFINED;
        }
        return 0;
    }
    if (!m_bShown)
        return 0;
    CDeveloperMenuPage& page = m_Pages[m_Current];
    if (ev.GetKey() == DIK_ESCAPE)
    {
        if (!ev.IsGoingDown())
            return 0;
        // Esc on the top page is still consumed but leaves the menu open, since that page has no
        // parent.
        if (page.m_Parent != CDeveloperMenuItem::NO_PAGE)
            m_Current = page.m_Parent;
        return UC_UNDEFINED;
    }
    bool changed = false;
    int enter = CDeveloperMenuItem::NO_PAGE;
    const int result = page.DeliverKeyEvent(ev, &changed, &enter);
    // NO_PAGE is 4 and lies outside 0 to 2, so the current page stays unless a submenu was
    // entered. Each page keeps its own selection for the next visit.
    if (enter >= 0 && enter < PAGE_COUNT)
        m_Current = enter;
    // The airfoil page shows its first file as soon as it opens, not only after a change.
    if ((changed && page.m_Index == PAGE_AIRFOIL) || (enter == PAGE_AIRFOIL && !m_pAirfoil))
        ReloadAirfoil();
    return result;
}

// Lists the directory again on each call, so added or removed files shift the numbering. With no
// files or no bank the airfoil viewed before is kept, and its section is still rebuilt from the
// digits.
void CDeveloperMenuAdmin::ReloadAirfoil()
{
    CDeveloperMenuPage& page = m_Pages[PAGE_AIRFOIL];
    // Sorted without regard to case, so "Airfoil #" names the same file on every machine.
    CStringListDynamic files;
    files.AddFiles(g_DirTable[DIR_AIRFOIL], "*.AFL");
    files.Sort(1);
    if (files.GetCount() > 0 && g_pAirfoilBank)
    {
        CDeveloperMenuItem* number = page.FindItem("Airfoil #");
        int n = (int)page.GetItemValue("Airfoil #");
        // The clamped number is written back so that the menu line and the next key step start
        // from it: with 40 files, 999 becomes 39.
        if (n >= files.GetCount())
        {
            n = files.GetCount() - 1;
            if (number)
                number->m_fValue = (float)n;
        }
        CAirfoil* airfoil = g_pAirfoilBank->GetAirfoil(files.GetString(std::max(0, n)));
        if (airfoil && airfoil != m_pAirfoil)
            LOGMSG(LOGF_INFO, "DEV", "Airfoil viewer: #%d <%s>", n, airfoil->GetFileName().c_str());
        m_pAirfoil = airfoil;
    }
    if (m_pAirfoil)
    {
        // Four letters, four digits and the terminating zero fill the nine bytes. Digits 2, 4, 1,
        // 2 give "NACA2412"; the clamp keeps each one a single character.
        char name[9] = "NACA";
        static const char* const digits[4] = {"Digit 1", "Digit 2", "Digit 3", "Digit 4"};
        for (int i = 0; i < 4; ++i)
            name[4 + i] = (char)('0' + std::min(9, std::max(0, (int)page.GetItemValue(digits[i]))));
        name[8] = 0;
        m_pAirfoil->BuildNACA4(name);
    }
}

void CDeveloperMenuAdmin::GetPath(CStr& path) const
{
    int chain[PAGE_COUNT + 1];
    int n = 0;
    // Walks from the current page up to the root and stops at NO_PAGE, which is not below
    // PAGE_COUNT. The test on n keeps the walk inside the array even if the parents formed a loop.
    for (int i = m_Current; i >= 0 && i < PAGE_COUNT && n <= PAGE_COUNT; i = m_Pages[i].m_Parent)
        chain[n++] = i;
    path.Empty();
    // Writes the chain backwards. For the airfoil page it holds 2, 0, giving "Main/" and then
    // "Airfoil"; n is already lowered inside the loop, so the last name gets no slash.
    while (n-- > 0)
    {
        path.Append(m_Pages[chain[n]].m_Name);
        if (n > 0)
            path.AppendChar('/');
    }
}

void CDeveloperMenuAdmin::Render(int top)
{
    if (!m_bShown)
        return;
    // The text flags are shared with other drawing code, so they are put back at the end.
    const uint32_t savedFlags = g_GRTextFlags;
    for (int i = 0; i < 256; ++i)
    {
        g_GRColor = g_GRColorRamp[i];
        g_GRColor.a = 255;
        GR_DrawLine(500 + i, top, 500 + i, top + 18);
    }
    // The test page is drawn before the path and items because the airfoil page fills the whole
    // area below top and would otherwise cover them.
    const CDeveloperMenuPage& page = m_Pages[m_Current];
    if (m_Current == PAGE_FONTS && g_pFontList)
    {
        auto colour = [&](const char* name) {
            const int i = (int)page.GetItemValue(name);
            // The index is clamped to the colour table, whatever range the item allows.
            return g_StdColors[std::min((int)COL_STD_COUNT - 1, std::max(0, i))];
        };
        g_pFontList->DrawTestPage(colour("Font Color"), colour("Background Color"),
                                  (int)page.GetItemValue("Font Proportional"));
    }
    else if (m_Current == PAGE_AIRFOIL)
        RenderAirfoilPage(top);

    CStr line;
    GetPath(line);
    g_GRTextFlags = 9;
    g_GRColor = g_StdColors[COL_WHITE];
    GR_DrawText(DEFAULT_FONT, 10, top + 10, line);
    for (int i = 0; i < (int)page.m_Items.size(); ++i)
    {
        const CDeveloperMenuItem* item = page.m_Items[i];
        line.Empty();
        item->Describe(line);
        const int y = top + 30 + 20 * i;
        if (i == page.m_Selected)
        {
            // The highlight reaches 3 pixels beyond the measured text on each side and is drawn
            // first, so that the text lies on top of it.
            int w = 0, h = 0;
            GR_MeasureText(DEFAULT_FONT, line, &w, &h);
            g_GRColor = g_StdColors[COL_LIGHT_BLUE];
            g_GRColor.a = 128;
            GR_FillRect(10 - 3, y - 3, w + 6, h + 6);
        }
        g_GRColor = g_StdColors[item->m_Kind == CDeveloperMenuItem::KIND_NUMBER   ? COL_GREEN
                                : item->m_Kind == CDeveloperMenuItem::KIND_SWITCH ? COL_BLUE
                                                                                  : COL_WHITE];
        g_GRTextFlags = 9;
        GR_DrawText(DEFAULT_FONT, 10, y, line);
    }
    g_GRTextFlags = savedFlags;
}

void CDeveloperMenuAdmin::RenderAirfoilPage(int top)
{
    const TGRRect* vp = GR_GetViewport();
    g_GRColor.SetBytes(50, 30, 80, 228);
    GR_FillRect(0, top, vp->w, vp->h - top);
    if (!m_pAirfoil)
        return;
    const CDeveloperMenuPage& page = m_Pages[PAGE_AIRFOIL];
    TGRRect rect;
    rect.x = 20;
    // Below the page's ten lines, so that the plot's legend does not run into them.
    rect.y = top + 240;
    rect.w = vp->w - 40;
    // Top cancels out, so the plot ends 20 pixels above the bottom edge: with a height of 768 and
    // top 20 it starts at 260, is 488 high and ends at 748.
    rect.h = vp->h - 260 - top;
    const float angle = page.GetItemValue("Angle Attack");
    const CDeveloperMenuItem* snap = page.FindItem("Snap to Re");
    // The switch chooses between a table picked by its number and one built for the entered
    // Reynolds number; both use the same angle and rectangle.
    if (snap && snap->GetSwitch())
        m_pAirfoil->ShowTable((int)page.GetItemValue("Reynold ID"), angle, &rect);
    else
        m_pAirfoil->BuildTableAtReynolds(page.GetItemValue("Reynolds #"), angle, &rect);
    m_pAirfoil->DrawProfile();
}
