// U_ControlPage.cpp - layout, focus walk, event dispatch, scrolling and drawing of a page.
#include "ui/U_ControlPage.h"

#include "input/J2_KeyEvent.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Font.h"
#include "ui/U_PropertyRow.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Services.h"

bool CControlPageEx::s_bDebugBoundingRects = false;

namespace
{
enum
{
    KEY_TAB = 15,
    KEY_UP = 200,
    KEY_DOWN = 208,
    ROW_PIXELS = 16,          // one ScrollRows step
    SCROLL_BAR_WIDTH = 16,
    WHEEL_STEP_PIXELS = 50,   // a wheel notch or arrow step of the page's bar
};

bool IsMouseKey(int key)
{
    return key == KEY_MOUSE_LEFT || key == KEY_MOUSE_RIGHT || key == KEY_MOUSE_CENTER ||
           key == KEY_WHEEL_FORWARD || key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK;
}

bool IsDownOrRepeat(const TKeyEvent& ev)
{
    return (ev.flags & (KEYF_GOING_DOWN | KEYF_AUTO_REPEAT)) != 0;
}
}  // namespace

CControlPageEx::CControlPageEx()
{
    m_bIsPage = true;
    // Property sets build their editor rows on pages: with a page the rows can be made.
    UI_InstallPropertyRows();
}

CControlPageEx::~CControlPageEx()
{
    delete m_pScrollBar;
}

void CControlPageEx::Init(const char* name)
{
    m_FocusIndex = -1;
    m_HintStyle = 0;
    m_OriginX = 0;
    m_OriginY = 0;
    m_Rect = TGRRect{0, 0, 88, 66};
    m_Extent = TGRRect{};
    m_Visible = TGRRect{};
    m_bScrollable = false;
    m_bRevealFocus = false;
    m_bDragScrolling = false;
    m_Items.Free();
    m_Items.SetGrowStep(10);
    m_Items.AddSlots(10);
    m_Items.ClearCount();
    delete m_pScrollBar;
    m_pScrollBar = new CScrollBarV;
    m_pName = name;
}

CBControlItem* CControlPageEx::ItemAt(int index) const
{
    if (index < 0 || index >= m_Items.GetCount())
        return nullptr;
    return static_cast<CBControlItem*>(m_Items.GetPtr(index));
}

CBControlItem* CControlPageEx::GetItem(int index) const
{
    return ItemAt(index);
}

int CControlPageEx::IndexOf(const CBControlItem* pItem) const
{
    for (int i = 0; i < m_Items.GetCount(); i++)
        if (m_Items.GetPtr(i) == pItem)
            return i;
    return -1;
}

void CControlPageEx::SetRect(const TGRRect& rect)
{
    if (rect.x == m_Rect.x && rect.y == m_Rect.y && rect.w == m_Rect.w && rect.h == m_Rect.h)
        return;
    SetPosition(rect.x, rect.y);
    m_Rect = rect;
    UpdateContentExtent();
}

int CControlPageEx::AddItem(CBControlItem* pItem)
{
    if (!pItem)
        return -1;
    const int index = m_Items.Append(pItem);
    pItem->SetParent(this);
    UpdateContentExtent();
    return index;
}

void CControlPageEx::Clear()
{
    m_FocusIndex = -1;
    m_OriginX = 0;
    m_OriginY = 0;
    if (m_bScrollable && m_pScrollBar)
        m_pScrollBar->SetPosition(0.0f, true);
    ResetInput();
    m_Items.ClearCount();
}

void CControlPageEx::UpdateContentExtent()
{
    TGRRect extent{};
    bool first = true;
    for (int i = 0; i < m_Items.GetCount(); i++)
    {
        CBControlItem* p = ItemAt(i);
        if (p->IsHidden())
            continue;
        TGRRect r;
        p->GetRect(&r);
        // The first visible item defines the extent, even when it is empty itself.
        if (first)
            extent = r;
        else
            UnionRect(&extent, extent, r);
        first = false;
    }
    m_Extent = extent;
    m_bScrollable = m_Extent.h > m_Rect.h;
    if (!m_bScrollable)
        m_OriginY = 0;
}

// ---------------------------------------------------------------- focus

void CControlPageEx::StepForward(CControlPageEx** ppPage, int* pIndex, bool descend)
{
    CControlPageEx* p = *ppPage;
    int i = *pIndex;
    CBControlItem* pItem = p->ItemAt(i);
    if (descend && pItem && pItem->IsPage())
    {
        p = pItem->AsPage();
        i = 0;
    }
    else
    {
        i++;
    }
    // Climb out of pages whose items are used up; the root wraps to its first item.
    while (i >= p->GetCount())
    {
        CControlPageEx* pParent = p->GetParent();
        if (!pParent)
        {
            i = 0;
            break;
        }
        i = pParent->IndexOf(p) + 1;
        p = pParent;
    }
    *ppPage = p;
    *pIndex = i;
}

void CControlPageEx::StepBackward(CControlPageEx** ppPage, int* pIndex)
{
    // The position visited just before this one in the forward walk.
    CControlPageEx* pStart = *ppPage;
    const int start = *pIndex;
    CControlPageEx* p = pStart;
    int i = start;
    CControlPageEx* pPrev = pStart;
    int prev = start;
    // The walk visits every item once; the bound guards a tree that changes under it.
    for (int guard = 0; guard < 100000; guard++)
    {
        pPrev = p;
        prev = i;
        StepForward(&p, &i, true);
        if (p == pStart && i == start)
            break;
    }
    *ppPage = pPrev;
    *pIndex = prev;
}

// True when no page from the item's holder up to the root is hidden.
static bool HolderChainVisible(CControlPageEx* pPage)
{
    for (CControlPageEx* p = pPage; p; p = p->GetParent())
        if (p->IsHidden())
            return false;
    return true;
}

void CControlPageEx::MoveFocus(int direction)
{
    if (GetCount() == 0)
        return;
    const bool forward = direction >= 0;
    // The focused leaf, in walk order.
    CControlPageEx* pStart = nullptr;
    int start = 0;
    {
        CControlPageEx* p = this;
        int i = 0;
        for (int guard = 0; guard < 100000; guard++)
        {
            CBControlItem* pItem = p->ItemAt(i);
            if (pItem && pItem->HasFocus() && !pItem->IsPage())
            {
                pStart = p;
                start = i;
                break;
            }
            StepForward(&p, &i, true);
            if (p == this && i == 0)
                break;
        }
    }
    if (!pStart)
    {
        pStart = this;
        start = 0;
        for (int guard = 0; guard < 100000; guard++)
        {
            CBControlItem* pItem = pStart->ItemAt(start);
            if (!pItem || !pItem->IsPage())
                break;
            if (forward)
                StepForward(&pStart, &start, true);
            else
                StepBackward(&pStart, &start);
            if (pStart == this && start == 0)
                break;
        }
    }
    CControlPageEx* p = pStart;
    int i = start;
    for (int guard = 0; guard < 100000; guard++)
    {
        if (forward)
            StepForward(&p, &i, true);
        else
            StepBackward(&p, &i);
        CBControlItem* pItem = p->ItemAt(i);
        const bool usable = pItem && !pItem->IsPage() && pItem->CanFocus() && pItem->IsEnabled() &&
                            !pItem->IsHidden() && !pItem->IsTabSkip() && HolderChainVisible(p);
        if (usable)
        {
            p->m_bRevealFocus = true;
            pItem->RequestFocus();
            return;
        }
        if (p == pStart && i == start)
            return;
    }
}

void CControlPageEx::TakeFocusFromTree()
{
    CControlPageEx* p = this;
    int i = 0;
    for (int guard = 0; guard < 100000; guard++)
    {
        CBControlItem* pItem = p->ItemAt(i);
        if (pItem && pItem->HasFocus())
            pItem->SetFocus(false);
        StepForward(&p, &i, true);
        if (p == this && i == 0)
            break;
    }
    CBControlItem::SetFocus(false);
}

void CControlPageEx::RecomputeFocusIndices()
{
    m_FocusIndex = -1;
    for (int i = 0; i < GetCount(); i++)
    {
        CBControlItem* pItem = ItemAt(i);
        if (pItem->HasFocus())
            m_FocusIndex = i;
        if (pItem->IsPage())
            pItem->AsPage()->RecomputeFocusIndices();
    }
}

void CControlPageEx::ApplyFocusRequests()
{
    if (GetCount() == 0)
        return;
    CControlPageEx* p = this;
    int i = 0;
    for (int guard = 0; guard < 100000; guard++)
    {
        CBControlItem* pItem = p->ItemAt(i);
        if (pItem && pItem->IsFocusRequested())
        {
            if (!pItem->HasFocus())
            {
                TakeFocusFromTree();
                pItem->SetFocus(true);
                RecomputeFocusIndices();
            }
            return;
        }
        StepForward(&p, &i, true);
        if (p == this && i == 0)
            return;
    }
}

void CControlPageEx::RequestFocus(CBControlItem* pItem)
{
    if (pItem)
        pItem->RequestFocus();
}

void CControlPageEx::RequestFocusIndex(int index)
{
    RequestFocus(ItemAt(index));
}

void CControlPageEx::ClearFocus()
{
    CBControlItem* pItem = ItemAt(m_FocusIndex);
    if (pItem)
        pItem->SetFocus(false);
    m_FocusIndex = -1;
}

void CControlPageEx::SetStyle(int style)
{
    m_HintStyle = style;
    for (int i = 0; i < GetCount(); i++)
        if (ItemAt(i)->IsPage())
            ItemAt(i)->AsPage()->SetStyle(style);
}

// ---------------------------------------------------------------- scrolling

void CControlPageEx::SetScrollPosition(float position, bool animate)
{
    if (m_bScrollable)
        m_pScrollBar->SetPosition(position, animate);
}

float CControlPageEx::GetScrollPosition() const
{
    return m_bScrollable ? m_pScrollBar->GetTarget() : 0.0f;
}

void CControlPageEx::ScrollRows(int n)
{
    if (m_bScrollable && m_Rect.h > 0)
        m_pScrollBar->SetPosition(m_pScrollBar->GetTarget() + (float)(n * ROW_PIXELS) / (float)m_Rect.h, true);
}

void CControlPageEx::RestoreScrollOrigin(int originY)
{
    const int range = m_Extent.y + m_Extent.h - m_Rect.h;
    if (range <= 0)
    {
        // A page that does not scroll keeps its origin at the top.
        m_pScrollBar->SetPosition(0.0f, false);
        m_OriginY = 0;
        return;
    }
    m_pScrollBar->SetPosition((0.5f - (float)originY) / (float)range, false);
}

// ---------------------------------------------------------------- events

int CControlPageEx::HandleKeyEvent(const TKeyEvent& ev)
{
    if (GetCount() == 0)
        return 0;
    int result = 0;
    const int key = ev.key;
    CBControlItem* pFocused = ItemAt(m_FocusIndex);
    if (pFocused && pFocused->IsEnabled())
        result = pFocused->HandleKeyEvent(ev);
    if (result == 0 && IsMouseKey(key))
    {
        for (int i = GetCount() - 1; i >= 0 && result == 0; i--)
        {
            CBControlItem* pItem = ItemAt(i);
            if (pItem == pFocused || pItem->IsHidden() || !pItem->IsEnabled())
                continue;
            result = pItem->HandleKeyEvent(ev);
        }
    }
    if (result == 0 && IsDownOrRepeat(ev))
    {
        const uint32_t mods = ev.flags & (KEYF_ALT | KEYF_CTRL | KEYF_SHIFT);
        if (key == KEY_TAB && (mods & (KEYF_ALT | KEYF_CTRL)) == 0)
        {
            CControlPageEx* pRoot = GetRootPage();
            if (!pRoot)
                pRoot = this;
            const bool back = (mods & KEYF_SHIFT) != 0;
            pRoot->MoveFocus(back ? -1 : +1);
            UI_PlaySound(back ? "Pip4.wav" : "Pip5.wav");
            result = UC_UNDEFINED;
        }
        else if ((key == KEY_UP || key == KEY_DOWN) && (mods & KEYF_CTRL))
        {
            ScrollRows(key == KEY_UP ? -1 : +1);
            result = UC_UNDEFINED;
        }
    }
    if (result == 0 && m_bScrollable)
    {
        if (IsMouseKey(key))
            result = m_pScrollBar->HandleEvent(ev);
        int mx = 0, my = 0;
        UI_GetMousePos(&mx, &my);
        const bool inside = RectContains(m_Visible, mx, my);
        if (result == 0 && IsDownOrRepeat(ev) && inside)
        {
            if (key == KEY_WHEEL_FORWARD)
            {
                m_pScrollBar->StepUp();
                result = UC_UNDEFINED;
            }
            else if (key == KEY_WHEEL_BACKWARD)
            {
                m_pScrollBar->StepDown();
                result = UC_UNDEFINED;
            }
        }
        if (result == 0 && key == KEY_MOUSE_LEFT && ev.IsGoingDown() && inside && !m_bDragScrolling)
        {
            m_bDragScrolling = true;
            m_DragX = mx;
            m_DragY = my;
            UI_SetCursorRequest(CURSOR_SIZE_NS_FOR_SCROLL_V, true);
        }
    }
    if (result == 0 && key == KEY_MOUSE_LEFT && ev.IsGoingDown())
    {
        CBControlItem* pItem = ItemAt(m_FocusIndex);
        if (pItem)
            pItem->SetFocus(false);
    }
    return result;
}

// ---------------------------------------------------------------- per frame

void CControlPageEx::Update()
{
    if (GetCount() == 0)
        return;
    for (int i = 0; i < GetCount(); i++)
        ItemAt(i)->Update();
    if (m_bScrollable)
    {
        CScrollBarV& bar = *m_pScrollBar;
        bar.EndDragIfReleased();
        const int range = m_Extent.y + m_Extent.h - m_Rect.h;
        const int scrollRange = m_Extent.h - m_Rect.h;   // > 0 while scrollable
        m_OriginY = -(int)((float)range * bar.GetShown());
        bar.SetGeometry(m_Rect.x + m_Rect.w - SCROLL_BAR_WIDTH, m_Rect.y, m_Rect.h, m_Extent.h);
        float pageStep = (float)(m_Rect.h - 14) / (float)(scrollRange + 14);
        pageStep = pageStep < 0.0f ? 0.0f : (pageStep > 1.0f ? 1.0f : pageStep);
        bar.SetSteps(bar.GetPixelScale() * WHEEL_STEP_PIXELS, pageStep);
        if (m_bRevealFocus)
        {
            m_bRevealFocus = false;
            CBControlItem* pFocused = ItemAt(m_FocusIndex);
            if (pFocused)
            {
                TGRRect r;
                pFocused->GetFocusRect(&r);
                const int d = -(m_OriginY + r.y);
                const int e = r.y + m_OriginY + r.h - m_Rect.h;
                if (d > 0)
                {
                    bar.SetPosition(bar.GetTarget() - (float)(d / 4 + 2) / (float)scrollRange, true);
                    m_bRevealFocus = true;
                }
                else if (e > 0)
                {
                    bar.SetPosition(bar.GetTarget() + (float)(e / 4 + 2) / (float)scrollRange, true);
                    m_bRevealFocus = true;
                }
            }
        }
        if (m_bDragScrolling)
        {
            if (!UI_IsMouseButtonDown(0))
            {
                m_bDragScrolling = false;
                UI_SetCursorRequest(CURSOR_SIZE_NS_FOR_SCROLL_V, false);
            }
            else
            {
                int mx = 0, my = 0;
                UI_GetMousePos(&mx, &my);
                bar.Scroll(m_DragY - my);
                m_DragX = mx;
                m_DragY = my;
            }
        }
        // Elastic ends: content dragged past an end springs back, halving the overshoot per frame.
        const float target = bar.GetTarget();
        if (target < 0.0f)
            bar.SetPosition(target * 0.5f, true);
        else if (target > 1.0f)
            bar.SetPosition((target + 1.0f) * 0.5f, true);
    }
    if (!GetParent())
        ApplyFocusRequests();
}

void CControlPageEx::Render()
{
    if (GetCount() == 0)
        return;
    GR_PushViewport();
    const TGRRect saved = *GR_GetViewport();
    TGRRect clip, cut;
    if (!ClipRectToViewport(&clip, &cut, m_Rect, saved))
    {
        // Wholly outside the viewport: nothing of the page is visible.
        clip.w = clip.w < 0 ? 0 : clip.w;
        clip.h = clip.h < 0 ? 0 : clip.h;
    }
    m_Visible = clip;
    if (clip.w > 0 && clip.h > 0)
    {
        GR_SetViewport2D(clip, GetName());
        CBControlItem* pFocused = ItemAt(m_FocusIndex);
        for (int i = 0; i < GetCount(); i++)
        {
            CBControlItem* pItem = ItemAt(i);
            if (pItem != pFocused && !pItem->IsHidden())
                pItem->Render();
        }
        // The focused item last, on top (an open drop-down covers what lies below it).
        if (pFocused && !pFocused->IsHidden())
            pFocused->Render();
    }
    GR_PopViewport();
    if (m_bScrollable)
        m_pScrollBar->Render();
    if (s_bDebugBoundingRects)
    {
        TColorRGBA8 red = g_StdColors[COL_RED];
        red.a = 50;
        for (int i = 0; i < GetCount(); i++)
        {
            TGRRect r;
            ItemAt(i)->GetRect(&r);
            g_GRColor = red;
            GR_FillRect(r.x + m_OriginX + m_Rect.x, r.y + m_OriginY + m_Rect.y, r.w, r.h);
        }
        CStr text;
        text.Format("FocusID %d", m_FocusIndex);
        g_GRColor = g_StdColors[COL_YELLOW];
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_W, GetAbsX(), GetAbsY(), text.Get(), 1.0f);
    }
}

void CControlPageEx::ResetInput()
{
    if (m_pScrollBar)
        m_pScrollBar->ReleaseRects();
    for (int i = 0; i < GetCount(); i++)
        ItemAt(i)->ResetInput();
}

void CControlPageEx::GetSize(int* pW, int* pH) const
{
    *pW = m_Rect.w;
    *pH = m_Rect.h;
}

void CControlPageEx::StoreValue()
{
    for (int i = 0; i < GetCount(); i++)
        ItemAt(i)->StoreValue();
}

void CControlPageEx::RestoreValue()
{
    for (int i = 0; i < GetCount(); i++)
        ItemAt(i)->RestoreValue();
}

bool CControlPageEx::IsModified()
{
    for (int i = 0; i < GetCount(); i++)
        if (ItemAt(i)->IsModified())
            return true;
    return false;
}

bool CControlPageEx::HasStoredValue() const
{
    for (int i = 0; i < GetCount(); i++)
        if (!ItemAt(i)->HasStoredValue())
            return false;
    return true;
}

bool CControlPageEx::IsChanged()
{
    for (int i = 0; i < GetCount(); i++)
        if (ItemAt(i)->IsChanged())
            return true;
    return false;
}

bool CControlPageEx::PollChanged()
{
    for (int i = 0; i < GetCount(); i++)
        if (ItemAt(i)->PollChanged())
            return true;
    return false;
}

void CControlPageEx::RefreshCommandState()
{
    for (int i = 0; i < GetCount(); i++)
        ItemAt(i)->RefreshCommandState();
}

void CControlPageEx::DebugDump(CStr* pText, int indent)
{
    CBControlItem::DebugDump(pText, indent);
    for (int k = 0; k < 2 * indent; k++)
        pText->Append(" ");
    pText->Append(GetName());
    pText->Append(" \n");
    for (int i = 0; i < GetCount(); i++)
    {
        for (int k = 0; k < 2 * indent; k++)
            pText->Append(" ");
        pText->AppendFormat("%2d ", i);
        ItemAt(i)->DebugDump(pText, indent + 1);
        pText->Append("\n");
    }
}
