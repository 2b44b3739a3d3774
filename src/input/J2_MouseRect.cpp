// J2_MouseRect.cpp - the mouse rectangles, their hit test, hover help and cursors.
#include "input/J2_MouseRect.h"

#include "core/TimeStatistic.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Hint.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"

CMouseRectList* g_pMouseRectList = nullptr;
CMouseRectHitList* g_pMouseRectHitList = nullptr;

namespace
{
// The mouse must rest this long, and no key or click arrive, before a short help shows.
const double HELP_REST_SECONDS = 0.3;

TMouseRectHintDrawer s_HintDrawer = GR_DrawHint;
}  // namespace

CMouseRectList::CMouseRectList() { Init(); }

void CMouseRectList::Init()
{
    for (int i = 0; i < CAPACITY; ++i)
    {
        m_Used[i] = false;
        m_Entries[i].icon = -1;
    }
    m_IterPos = -2;
    m_ShortHelpEntry = -1;
    m_bLongHelp = false;
    m_HelpText.Empty();
    m_ShownHelp.Empty();
    m_CursorSet = 0;
    m_PrevTop = -1;
    m_bInitialised = true;
}

void CMouseRectList::Set(int* pHandle, int x, int y, int w, int h, int icon, const char* shortHelp,
                         const char* longHelp, const char* dynamicHelp, int dynamicMode, int cursor)
{
    Release(pHandle);
    // Relative to the current viewport, and only the part inside it can be hovered.
    const TGRRect& vp = g_GRViewport;
    int left = x + vp.x, top = y + vp.y, right = left + w, bottom = top + h;
    if (vp.w > 0 && vp.h > 0)
    {
        left = left < vp.x ? vp.x : left;
        top = top < vp.y ? vp.y : top;
        right = right > vp.x + vp.w ? vp.x + vp.w : right;
        bottom = bottom > vp.y + vp.h ? vp.y + vp.h : bottom;
    }
    if (right - left <= 0 || bottom - top <= 0)
        return;
    for (int i = 0; i < CAPACITY; ++i)
    {
        if (m_Used[i])
            continue;
        TMouseRect& e = m_Entries[i];
        e.shortHelp.Assign(shortHelp ? shortHelp : "");
        e.longHelp.Assign(longHelp ? longHelp : "");
        e.dynamicHelp.Assign(dynamicHelp ? dynamicHelp : "");
        e.dynamicMode = dynamicMode;
        e.icon = icon;
        e.x = left;
        e.y = top;
        e.w = right - left;
        e.h = bottom - top;
        e.cursor = cursor;
        e.frame = m_Frame;
        m_Used[i] = true;
        *pHandle = i;
        return;
    }
}

void CMouseRectList::Release(int* pHandle)
{
    if (*pHandle >= 0 && *pHandle < CAPACITY)
        m_Used[*pHandle] = false;
    *pHandle = -1;
}

const TMouseRect* CMouseRectList::Get(int handle) const { return IsUsed(handle) ? &m_Entries[handle] : nullptr; }

int CMouseRectList::GetUsedCount() const
{
    int n = 0;
    for (bool used : m_Used)
        n += used;
    return n;
}

int CMouseRectList::GetFirst()
{
    m_IterPos = -1;
    return GetNext();
}

int CMouseRectList::GetNext()
{
    if (m_IterPos == -2)
        return -1;
    for (int i = m_IterPos + 1; i < CAPACITY; ++i)
        if (m_Used[i])
        {
            m_IterPos = i;
            return i;
        }
    m_IterPos = -2;
    return -1;
}

int CMouseRectList::DeliverKeyEvent(const TKeyEvent& event)
{
    if (event.key == KEY_MOUSE_RIGHT && event.IsGoingDown() && g_pMouseRectHitList &&
        g_pMouseRectHitList->GetTop() != -1)
        m_bLongHelp = true;
    if (!g_pInput || !g_pInput->IsMouseButtonDown(1))
        m_bLongHelp = false;
    return 0;
}

void CMouseRectList::Render()
{
    const int top = g_pMouseRectHitList ? g_pMouseRectHitList->GetTop() : -1;
    const TMouseRect* pTop = Get(top);
    int mx = 0, my = 0;
    if (g_pInput)
        g_pInput->GetMousePos(mx, my);
    bool longShown = false;
    m_ShownHelp.Empty();
    if (m_bLongHelp)
    {
        if (pTop && !pTop->longHelp.IsEmpty())
        {
            m_ShownHelp.Assign(pTop->longHelp);
            s_HintDrawer(m_ShownHelp.c_str(), pTop->icon, false, 255, mx - g_GRViewport.x, my - g_GRViewport.y);
            longShown = true;
        }
    }
    else
        RenderShortHelp(top);
    SetCursorShape(CURSOR_INVISIBLE_WHILE_SHOW_HELP, longShown);

    const int cursor = pTop ? pTop->cursor : 0;
    if (top != m_PrevTop || cursor != m_CursorSet)
    {
        if (m_CursorSet != 0)
            SetCursorShape(m_CursorSet, false);
        m_CursorSet = 0;
        if (cursor != 0)
        {
            SetCursorShape(cursor, true);
            m_CursorSet = cursor;
        }
    }
    m_PrevTop = top;
}

void CMouseRectList::RenderShortHelp(int top)
{
    TimeStat_Start("Mouse Help");
    const TMouseRect* pTop = Get(top);
    SetCursorShape(CURSOR_LONG_HELP, pTop && !pTop->longHelp.IsEmpty());
    const bool rested = g_pInput && g_pInput->GetMouseStillSeconds() > HELP_REST_SECONDS &&
                        GetKeyEventQueue().GetSecondsSinceLastEvent() > HELP_REST_SECONDS;
    const bool mayShow = m_ShortHelpEntry != -1 || rested;
    m_ShortHelpEntry = -1;
    if (mayShow && pTop && !IsCursorHidden())
    {
        m_HelpText.Assign(pTop->shortHelp);
        // A control without a caption (a picture button) shows its note alone.
        if (m_HelpText.IsEmpty() && (pTop->dynamicMode == 0 || pTop->dynamicMode == 1))
            m_HelpText.Assign(pTop->dynamicHelp);
        else if (!pTop->dynamicHelp.IsEmpty())
        {
            if (pTop->dynamicMode == 0)
                m_HelpText.AppendFormat("  (%s)", pTop->dynamicHelp.c_str());
            else if (pTop->dynamicMode == 1)
                m_HelpText.AppendFormat("\n\n%s", pTop->dynamicHelp.c_str());
        }
        if (!m_HelpText.IsEmpty())
        {
            int mx = 0, my = 0;
            g_pInput->GetMousePos(mx, my);
            m_ShownHelp.Assign(m_HelpText);
            s_HintDrawer(m_HelpText.c_str(), pTop->icon, !pTop->longHelp.IsEmpty(), 255, mx - g_GRViewport.x,
                        my - g_GRViewport.y);
            m_ShortHelpEntry = top;
        }
    }
    TimeStat_Stop("Mouse Help");
}

void CMouseRectList::RenderDebug()
{
    CStr label;
    for (int i = 0; i < CAPACITY; ++i)
    {
        if (!m_Used[i])
            continue;
        const TMouseRect& e = m_Entries[i];
        const int palette = !e.shortHelp.IsEmpty() ? (!e.longHelp.IsEmpty() ? 40 : 52) : 37;
        g_GRColor = g_StdColors[palette];
        g_GRColor.a = 52;
        GR_FillRect(e.x - g_GRViewport.x, e.y - g_GRViewport.y, e.w, e.h);
        label.Format("%i", i);
        g_GRColor = g_StdColors[36];
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_B, e.x - g_GRViewport.x + 14, e.y - g_GRViewport.y + 12, label.c_str(), 1.0f);
    }
}

void CMouseRectList::DebugText(CStr* pText)
{
    int mx = 0, my = 0;
    if (g_pInput)
        g_pInput->GetMousePos(mx, my);
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    pText->AppendFormat("MousePos Cli [%i,%i] %dx%d\n", mx, my, w, h);
    pText->AppendFormat("MousePos Scr [%i,%i] (%i,%i) %dx%d\n", WIN_ClientToScreenX(mx), WIN_ClientToScreenY(my),
                        WIN_ClientToScreenX(0), WIN_ClientToScreenY(0), w, h);
    pText->AppendFormat("MousePos     [%i,%i]  800x600\n", mx - (w - 800) / 2, my - (h - 600) / 2);
    pText->AppendFormat("MousePos     [%i,%i] 1024x768\n", mx - (w - 1024) / 2, my - (h - 768) / 2);
    pText->AppendFormat("MouseRects[%i]\n", GetUsedCount());
    pText->Append("\nHits:\n");
    if (!g_pMouseRectHitList)
        return;
    for (int i = 0; i < g_pMouseRectHitList->GetCount(); ++i)
    {
        const TMouseRect* e = Get(g_pMouseRectHitList->GetHit(i).handle);
        if (!e)
            continue;
        pText->AppendFormat("ID<%i>\nShortHelp<%s>\nLongHelp<%s>\nDynamicHelp<%s>\nCursor<%i>\n",
                            g_pMouseRectHitList->GetHit(i).handle, e->shortHelp.IsEmpty() ? "NULL" : e->shortHelp.c_str(),
                            e->longHelp.c_str(), e->dynamicHelp.c_str(), e->cursor);
    }
}

void CMouseRectHitList::HitTest(CMouseRectList& list, int x, int y)
{
    m_Count = 0;
    for (int i = list.GetFirst(); i != -1; i = list.GetNext())
    {
        const TMouseRect* e = list.Get(i);
        if (!list.IsCurrent(i) || x < e->x || x >= e->x + e->w || y < e->y || y >= e->y + e->h)
            continue;
        // Past the reported count the newest hit takes the last reported place: the top
        // rectangle, the one drawn last, is always among the hits.
        const int slot = m_Count < MAX_REPORTED ? m_Count++ : MAX_REPORTED - 1;
        m_Hits[slot].handle = i;
        m_Hits[slot].dx = x - e->x;
        m_Hits[slot].dy = y - e->y;
    }
    for (int i = m_Count; i < SLOTS; ++i)
        m_Hits[i].handle = -1;
}

bool CMouseRectHitList::Find(int handle, int* pDx, int* pDy) const
{
    if (handle < 0)
        return false;
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Hits[i].handle == handle)
        {
            if (pDx && pDy)
            {
                *pDx = m_Hits[i].dx;
                *pDy = m_Hits[i].dy;
            }
            return true;
        }
    return false;
}

int CMouseRectHitList::GetTop(bool* pSeveral) const
{
    if (pSeveral)
        *pSeveral = m_Count > 1;
    return m_Count > 0 ? m_Hits[m_Count - 1].handle : -1;
}

void SetMouseRect(int* pHandle, int x, int y, int w, int h, int icon, const char* shortHelp, const char* longHelp,
                  const char* dynamicHelp, int dynamicMode, int cursor)
{
    if (g_pMouseRectList)
        g_pMouseRectList->Set(pHandle, x, y, w, h, icon, shortHelp, longHelp, dynamicHelp, dynamicMode, cursor);
    else
        *pHandle = -1;
}

void ReleaseMouseRect(int* pHandle)
{
    if (g_pMouseRectList)
        g_pMouseRectList->Release(pHandle);
    else
        *pHandle = -1;
}

bool MouseRectWasHit(int handle) { return g_pMouseRectHitList && g_pMouseRectHitList->Find(handle); }

CMouseRectHitList* GetMouseRectHitList() { return g_pMouseRectHitList; }

void SetMouseRectHintDrawer(TMouseRectHintDrawer drawer) { s_HintDrawer = drawer ? drawer : GR_DrawHint; }
