// U_Tree.cpp - the tab control and the tree.
#include "ui/U_Tree.h"

#include <algorithm>

#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_Panels.h"
#include "ui/U_Services.h"

using namespace uikeys;

namespace
{
// Rows of tab heads overlap a little, as stacked index cards do.
const int kHeadRowStep = 26;
}  // namespace

// ================================================================ CCI_Tab

CCI_Tab::~CCI_Tab()
{
    for (TEntry& e : m_Pages)
        UI_ReleaseMouseRect(&e.handle);
}

void CCI_Tab::Init(int x, int y, int width, int height, const char* name)
{
    m_TabX = x;
    m_TabY = y;
    m_Width = width;
    m_Height = height;
    m_pName = name;
    SetPosition(x, y);
    SetTabSkip(true);
}

int CCI_Tab::AddPage(const char* title, CControlPageEx* pPage)
{
    int index = -1;
    if (m_Count < MAX_PAGES)
    {
        index = m_Count++;
        m_Pages[index].title = title ? title : "";
        m_Pages[index].pPage = pPage;
        if (pPage)
            pPage->SetParent(GetParent());
    }
    LayoutTabs();
    // A new row of heads takes room from every page's body.
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage)
            m_Pages[i].pPage->SetRect(BodyRect());
    if (pPage && index < 0)
        pPage->SetRect(BodyRect());
    return index;
}

void CCI_Tab::SetArea(int x, int y, int width, int height)
{
    m_TabX = x;
    m_TabY = y;
    m_Width = width;
    m_Height = height;
    SetPosition(x, y);
    LayoutTabs();
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage)
            m_Pages[i].pPage->SetRect(BodyRect());
}

TGRRect CCI_Tab::BodyRect() const
{
    const int extra = (m_HeadRows - 1) * kHeadRowStep;
    return TGRRect{m_TabX + 4, m_TabY + 34 + extra, m_Width - 8, m_Height - 38 - extra};
}

void CCI_Tab::GetHeadRect(int index, TGRRect* pRect) const
{
    const TEntry& e = m_Pages[std::clamp(index, 0, MAX_PAGES - 1)];
    *pRect = TGRRect{e.headX, GetAbsY() + e.headRow * kHeadRowStep, e.headW + 3, 30};
}

void CCI_Tab::LayoutTabs()
{
    // Heads that do not fit the control's width go on to a further row, so none is cut off.
    const int left = GetAbsX();
    int x = left;
    int row = 0;
    for (int i = 0; i < m_Count; i++)
    {
        int w = 0, h = 0;
        GR_MeasureText(F_10_Arial_W, m_Pages[i].title.c_str(), &w, &h);
        if (x > left && x + w + 12 + 3 > left + m_Width)
        {
            x = left;
            row++;
        }
        m_Pages[i].headX = x;
        m_Pages[i].headW = w + 12;
        m_Pages[i].headRow = row;
        x += w + 12;
    }
    m_HeadRows = row + 1;
}

CControlPageEx* CCI_Tab::SelectedPage() const
{
    return (m_Selected >= 0 && m_Selected < m_Count) ? m_Pages[m_Selected].pPage : nullptr;
}

void CCI_Tab::Select(int index)
{
    if (index < 0 || index >= m_Count)
        return;
    m_Selected = index;
    ResetInput();
}

bool CCI_Tab::PollPageChanged(int* pPrevious)
{
    if (pPrevious)
        *pPrevious = m_LastPolled;
    const bool changed = m_LastPolled != m_Selected;
    m_LastPolled = m_Selected;
    return changed;
}

void CCI_Tab::Update()
{
    if (CControlPageEx* p = SelectedPage())
    {
        p->Update();
        // The root page's walk does not reach the pages behind the tab: a control there that
        // asked for the focus (a click in an edit field) gets it here.
        p->ApplyFocusRequests();
    }
}

int CCI_Tab::HandleKeyEvent(const TKeyEvent& ev)
{
    if (ev.IsGoingDown() && (ev.key == MOUSE_LEFT || ev.key == WHEEL_FWD || ev.key == WHEEL_BACK))
    {
        for (int i = 0; i < m_Count; i++)
        {
            if (!UI_MouseRectWasHit(m_Pages[i].handle))
                continue;
            if (ev.key == MOUSE_LEFT)
                Select(i);
            else if (ev.key == WHEEL_FWD)
                Select(m_Selected > 0 ? m_Selected - 1 : m_Count - 1);
            else
                Select(m_Selected < m_Count - 1 ? m_Selected + 1 : 0);
            return UC_UNDEFINED;
        }
    }
    CControlPageEx* p = SelectedPage();
    // Tab walks the fields of the page shown. The window's own walk does not reach behind the
    // tab, so a field left with Tab would keep the focus and never take what was typed in it.
    if (p && ev.key == TAB && DownOrRepeat(ev) && !Has(ev, KEYF_ALT | KEYF_CTRL))
    {
        const bool back = Has(ev, KEYF_SHIFT);
        const int before = p->GetFocusIndex();
        p->MoveFocus(back ? -1 : +1);
        p->ApplyFocusRequests();
        // Past the page's last field the focus goes on to the window's buttons: the field
        // gives it up (and takes its text) all the same.
        if (before >= 0 && p->GetFocusIndex() == before)
            p->ClearFocus();
        UI_PlaySound(back ? "Pip4.wav" : "Pip5.wav");
        if (!m_bFocused)
            RequestFocus();
        return UC_UNDEFINED;
    }
    const int result = p ? p->HandleKeyEvent(ev) : 0;
    if (result != 0 && !m_bFocused)
        RequestFocus();
    return result;
}

void CCI_Tab::Render()
{
    const int y = GetAbsY();
    TPanelRequest body;
    body.style = 0;
    body.x = m_TabX;
    const int extra = (m_HeadRows - 1) * kHeadRowStep;
    body.y = m_TabY + 27 + extra;
    body.w = m_Width + 2;
    body.h = m_Height - 24 - extra;
    body.dropShadow = true;
    // A head of an upper row reaches down to the body, behind the rows below it; only its own
    // 30 pixels take clicks.
    for (int i = 0; i < m_Count; i++)
        if (i != m_Selected)
        {
            const int headY = y + m_Pages[i].headRow * kHeadRowStep;
            DrawTabPanel(m_Pages[i].headX, headY, m_Pages[i].headW + 3,
                         30 + (m_HeadRows - 1 - m_Pages[i].headRow) * kHeadRowStep, false,
                         m_Pages[i].headX == GetAbsX(), nullptr);
            UI_SetMouseRect(&m_Pages[i].handle, TGRRect{m_Pages[i].headX, headY, m_Pages[i].headW + 3, 30}, -1, "", "",
                            "", 0, CURSOR_NULL);
        }
    DrawPanel(body);
    if (m_Selected < m_Count)
        DrawTabPanel(m_Pages[m_Selected].headX, y + m_Pages[m_Selected].headRow * kHeadRowStep,
                     m_Pages[m_Selected].headW + 3, 30, true, m_Pages[m_Selected].headX == GetAbsX(),
                     &m_Pages[m_Selected].handle);
    g_GRTextFlags = 265;
    g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
    for (int i = 0; i < m_Count; i++)
    {
        const bool selected = i == m_Selected;
        g_GRColor = selected ? TColorRGBA8{255, 255, 255, 255} : TColorRGBA8{204, 204, 204, 255};
        GR_DrawText(F_10_Arial_W, m_Pages[i].headX + 7, y + m_Pages[i].headRow * kHeadRowStep + (selected ? 4 : 6),
                    m_Pages[i].title.c_str(), 1.0f);
    }
    if (CControlPageEx* p = SelectedPage())
        p->Render();
}

void CCI_Tab::ResetInput()
{
    for (int i = 0; i < m_Count; i++)
    {
        if (m_Pages[i].pPage)
            m_Pages[i].pPage->ResetInput();
        UI_ReleaseMouseRect(&m_Pages[i].handle);
    }
}

void CCI_Tab::StoreValue()
{
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage)
            m_Pages[i].pPage->StoreValue();
}

void CCI_Tab::RestoreValue()
{
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage)
            m_Pages[i].pPage->RestoreValue();
}

bool CCI_Tab::IsModified()
{
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage && m_Pages[i].pPage->IsModified())
            return true;
    return false;
}

bool CCI_Tab::HasStoredValue() const
{
    for (int i = 0; i < m_Count; i++)
        if (m_Pages[i].pPage && !m_Pages[i].pPage->HasStoredValue())
            return false;
    return true;
}

void CCI_Tab::GetSize(int* pW, int* pH) const
{
    if (m_Count == 0)
    {
        *pW = *pH = 0;
        return;
    }
    *pW = m_Pages[m_Count - 1].headX + m_Pages[m_Count - 1].headW - m_Pages[0].headX;
    *pH = 30;
}

// ================================================================ CCI_Tree

CCI_Tree::~CCI_Tree()
{
    ResetInput();
}

void CCI_Tree::Init(int x, int y, int width, int height)
{
    SetPosition(x, y);
    m_Width = width;
    m_Height = height;
    m_Nodes.clear();
    m_Nodes.reserve(20);
}

int CCI_Tree::AddNodes(int n)
{
    if (n <= 0)
        return -1;
    const int first = GetNodeCount();
    for (int i = 0; i < n; i++)
        m_Nodes.emplace_back(new TTreeNode);
    return first;
}

void CCI_Tree::InitNode(int i, const char* text, int icon, int depth, int key, const int* offSprites,
                        const int* onSprites)
{
    TTreeNode& n = Node(i);
    n.text = text ? text : "";
    n.icon = icon;
    n.depth = depth;
    n.key = key;
    n.handle = -1;
    n.childCount = 0;
    n.expanded = false;
    n.visible = true;
    for (int c = 0; c < 3; c++)
    {
        const bool sprites = offSprites && onSprites;
        n.boxes[c].Init(0, 0, "", CCI_CheckBox::LABEL_RIGHT, sprites ? onSprites[c] : -1,
                        sprites ? offSprites[c] : -1);
        n.boxes[c].SetChecked(true);
        n.boxes[c].SetHidden(true);
    }
}

void CCI_Tree::EnableNodeColumn(int i, int column)
{
    if (column < 0 || column > 2)
        return;
    Node(i).columnEnabled[column] = true;
    Node(i).boxes[column].SetHidden(false);
}

void CCI_Tree::SetParent(CControlPageEx* pPage)
{
    CBControlItem::SetParent(pPage);
    if (pPage)
        for (auto& n : m_Nodes)
            for (CCI_CheckBox& b : n->boxes)
                pPage->AddItem(&b);
    ComputeChildCounts();
}

void CCI_Tree::ComputeChildCounts()
{
    const int count = GetNodeCount();
    for (int i = 0; i < count; i++)
    {
        int children = 0;
        for (int j = i + 1; j < count && Node(j).depth == Node(i).depth + 1; j++)
            children++;
        Node(i).childCount = children;
    }
}

void CCI_Tree::UpdateVisibility()
{
    const int count = GetNodeCount();
    for (auto& n : m_Nodes)
    {
        n->visible = true;
        for (int c = 0; c < 3; c++)
            n->boxes[c].SetHidden(!n->columnEnabled[c]);
    }
    for (int i = 0; i < count; i++)
    {
        if (Node(i).expanded)
            continue;
        for (int j = i + 1; j <= i + Node(i).childCount && j < count; j++)
        {
            Node(j).visible = false;
            for (CCI_CheckBox& b : Node(j).boxes)
                b.SetHidden(true);
        }
    }
    UpdateParentExtents();
}

void CCI_Tree::Reveal()
{
    if (m_pParent)
        m_pParent->RequestRevealFocus();
}

int CCI_Tree::FindParent(int i) const
{
    if (i <= 0 || i >= GetNodeCount() || m_Nodes[(size_t)i]->depth == 0)
        return -1;
    const int want = m_Nodes[(size_t)i]->depth - 1;
    for (int j = i - 1; j >= 0; j--)
        if (m_Nodes[(size_t)j]->depth == want)
            return j;
    return -1;
}

void CCI_Tree::Expand(int i)
{
    if (i < 0 || i >= GetNodeCount())
        return;
    Node(i).expanded = true;
    UpdateVisibility();
    Reveal();
}

void CCI_Tree::Collapse(int i)
{
    if (i < 0 || i >= GetNodeCount())
        return;
    if (HasChildren(i))
    {
        Node(i).expanded = false;
        m_Selected = i;
    }
    else
    {
        const int parent = FindParent(i);
        if (parent >= 0)
        {
            Node(parent).expanded = false;
            m_Selected = parent;
        }
    }
    UpdateVisibility();
    Reveal();
}

void CCI_Tree::SelectFirst()
{
    if (GetNodeCount() == 0)
        return;
    m_Selected = 0;
    if (HasChildren(0))
        Expand(0);
    Reveal();
}

void CCI_Tree::SelectLast()
{
    if (GetNodeCount() == 0)
        return;
    m_Selected = GetNodeCount() - 1;
    if (HasChildren(m_Selected))
        Expand(m_Selected);
    Reveal();
}

void CCI_Tree::SelectNext()
{
    const int count = GetNodeCount();
    for (int j = m_Selected + 1; j < count; j++)
    {
        if (Node(j).visible)
        {
            m_Selected = j;
            break;
        }
    }
    // Going down enters a group and rests on its first row.
    while (HasChildren(m_Selected) && m_Selected + 1 < count)
    {
        m_Selected++;
        Expand(FindParent(m_Selected));
    }
    Reveal();
}

void CCI_Tree::SelectPrev()
{
    for (int j = m_Selected - 1; j >= 0; j--)
    {
        if (Node(j).visible)
        {
            m_Selected = j;
            break;
        }
    }
    // Going up from a group's first row rests on the last row of the group above.
    while (HasChildren(m_Selected) && m_Selected > 1)
    {
        m_Selected--;
        Expand(FindParent(m_Selected));
    }
    Reveal();
}

bool CCI_Tree::SelectByKey(int key)
{
    for (int i = 0; i < GetNodeCount(); i++)
    {
        if (Node(i).key != key)
            continue;
        m_Selected = i;
        const int parent = FindParent(i);
        if (parent >= 0)
            Expand(parent);
        Reveal();
        return true;
    }
    m_Selected = -1;
    return false;
}

void CCI_Tree::Clear()
{
    ResetInput();
    m_Nodes.clear();
    m_Selected = 0;
}

bool CCI_Tree::PollChanged()
{
    if (m_Selected != m_LastPolled)
    {
        m_LastPolled = m_Selected;
        return true;
    }
    for (auto& n : m_Nodes)
        for (int c = 0; c < 3; c++)
            if (n->columnEnabled[c] && n->boxes[c].PollChanged())
                return true;
    return false;
}

void CCI_Tree::GetSize(int* pW, int* pH) const
{
    int visible = 0;
    for (const auto& n : m_Nodes)
        visible += n->visible ? 1 : 0;
    *pW = 200;
    *pH = 18 * visible;
}

void CCI_Tree::GetFocusRect(TGRRect* pRect) const
{
    *pRect = m_Highlight;
    if (m_pParent)
        pRect->y -= m_pParent->GetContentOriginY();
}

void CCI_Tree::ResetInput()
{
    for (auto& n : m_Nodes)
    {
        UI_ReleaseMouseRect(&n->handle);
        for (CCI_CheckBox& b : n->boxes)
            b.ResetInput();
    }
}

int CCI_Tree::HandleKeyEvent(const TKeyEvent& ev)
{
    if (!DownOrRepeat(ev) || Has(ev, KEYF_ALT | KEYF_CTRL | KEYF_SHIFT))
        return 0;
    switch (ev.key)
    {
    case HOME:
        SelectFirst();
        return UC_UNDEFINED;
    case END:
        SelectLast();
        return UC_UNDEFINED;
    case UP:
    case WHEEL_FWD:
        SelectPrev();
        return UC_UNDEFINED;
    case DOWN:
    case WHEEL_BACK:
        SelectNext();
        return UC_UNDEFINED;
    case LEFT:
        Collapse(m_Selected);
        return UC_UNDEFINED;
    case RIGHT:
        Expand(m_Selected);
        SelectNext();
        return UC_UNDEFINED;
    case MOUSE_LEFT:
        if (!ev.IsGoingDown())
            return 0;
        for (int i = 0; i < GetNodeCount(); i++)
        {
            if (!Node(i).visible || !UI_MouseRectWasHit(Node(i).handle))
                continue;
            m_Selected = i;
            if (Node(i).depth == 0)
            {
                if (Node(i).expanded)
                    Collapse(i);
                else
                    Expand(i);
                if (!m_bFocused)
                    RequestFocus();
            }
            return UC_UNDEFINED;
        }
        return 0;
    default:
        return 0;
    }
}

void CCI_Tree::Render()
{
    ResetInput();
    const int X = GetAbsX(), Y = GetAbsY();
    const int count = GetNodeCount();
    g_GRColor = TColorRGBA8{102, 102, 102, 255};
    int r = 0;
    for (int i = 0; i < count; i++)
    {
        if (!Node(i).visible)
            continue;
        const int rowY = Y + 4 + 18 * r;
        for (int k = 0; k <= Node(i).depth; k++)
        {
            const int lx = X + 56 + 20 * k;
            GR_DrawLine(lx, rowY - 18, lx, rowY);
            if (k == Node(i).depth)
                GR_DrawLine(lx, rowY, lx + 20, rowY);
        }
        r++;
    }
    CFont* pFont = CFontList::Get(F_10_Arial_W);
    r = 0;
    for (int i = 0; i < count; i++)
    {
        TTreeNode& n = Node(i);
        if (!n.visible)
            continue;
        const int T = Y - 5 + 18 * r;
        for (int c = 0; c < 3; c++)
        {
            n.boxes[c].SetPosition(m_X + 16 * c, m_Y - 3 + 18 * r);
            if (!n.boxes[c].IsHidden())
                n.boxes[c].Render();
        }
        if (n.childCount > 0)
        {
            const int sprite = g_SpriteIds[n.expanded ? SPR_COLLAPSE : SPR_EXPAND];
            g_GRColor = TColorRGBA8{255, 255, 255, 255};
            for (int k = 0; k <= n.depth && sprite >= 0; k++)
                GR_DrawSprite(sprite, (float)(X + 52 + 20 * k), (float)(T + 4));
        }
        if (n.icon >= 0)
        {
            g_GRColor = TColorRGBA8{255, 255, 255, 255};
            GR_DrawSpriteEx(n.icon, (float)(X + 68 + 20 * n.depth), (float)(T + 2), 16, 16);
        }
        const int tx = X + 88 + 20 * n.depth;
        if (i == m_Selected)
        {
            int w = 0, h = 0;
            GR_MeasureText(F_10_Arial_W, n.text.c_str(), &w, &h);
            m_Highlight = TGRRect{tx - 3, T, w + 6, h + 4};
            g_GRColor = TColorRGBA8{50, 50, 150, 255};
            GR_FillRect(m_Highlight.x, m_Highlight.y, m_Highlight.w, m_Highlight.h);
        }
        if (n.marked)
        {
            g_GRColor = TColorRGBA8{255, 0, 0, 255};
            GR_FillRect(tx - 3, T, 2, (pFont ? pFont->GetLineHeight() : 18) + 4);
        }
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        g_GRTextFlags = 9;
        TGRRect tr{};
        GR_DrawText(F_10_Arial_W, tx, T + 1, n.text.c_str(), 1.0f, &tr);
        UI_SetMouseRect(&n.handle, TGRRect{tr.x - 43, tr.y - 2, tr.w + 46, tr.h + 4}, -1, "", "", "", 0,
                        CURSOR_NULL);
        r++;
    }
}
