// The view admin and the view layout (see V_ViewAdmin.h).
#include "views/V_ViewAdmin.h"

#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyEvent.h"
#include "scenario/SCN_Sky.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_View.h"

// Keeps views in three linked orders: the registration index, the stack in m_aStack that holds
// those indices front first, and one focus index. An event goes to the layout's borders first,
// then to the focused view, and a modal view swallows what is left. Run closes views that asked
// for it, then makes pending ones visible and runs them, and applies a border drag last. Render
// walks the stack from the back, so nearer views cover farther ones. The layout numbers its views
// by the order they were added to it, separately from the admin's indices.
int CViewAdmin::s_nRefusals = 0;

namespace
{
const char kSrc[] = "src/V_ViewAdmin";

// Relative rectangles of the layouts (x, y, width, height as fractions of the display).
const float kRects[9][4] = {
    {0, 0, 1, 1},     {0, 0, 0.5f, 1},     {0.5f, 0, 0.5f, 1},       {0, 0, 1, 0.5f},     {0, 0.5f, 1, 0.5f},
    {0.5f, 0, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f},
};

// Mouse buttons count only on the press, while the wheel keys count whatever the event's up or
// down state.
bool IsClickKey(const TKeyEvent& ev)
{
    const int k = ev.GetKey();
    return ((k == KEY_MOUSE_LEFT || k == KEY_MOUSE_RIGHT) && ev.IsGoingDown()) || k == KEY_WHEEL_FORWARD ||
           k == KEY_WHEEL_BACKWARD;
}
}  // namespace

// ---------------------------------------------------------------- layout

void CViewLayout::Reset()
{
    // Only the counts are cleared. Old view pointers stay in the array, out of reach because
    // GetView checks against m_nViews.
    m_nType = 0;
    m_nViews = 0;
    m_nHandles = 0;
    m_bDragging = false;
    m_nGrabbed = 0;
}

// The order of the calls matters: SetLayout and the handle table refer to views by this position.
void CViewLayout::AddView(CView* view)
{
    if (view && m_nViews < MAX_VIEWS)
        m_apViews[m_nViews++] = view;
}

void CViewLayout::AddHandle(int view, int edge)
{
    if (m_nHandles >= MAX_HANDLES)
        return;
    THandle& h = m_aHandles[m_nHandles++];
    // Clears the neighbours of an earlier layout, since AddNeighbour would otherwise append to the
    // old list.
    h = THandle();
    h.view = view;
    h.edge = edge;
    h.orientation = (edge == THandle::EDGE_LEFT || edge == THandle::EDGE_RIGHT) ? 0 : 1;
}

void CViewLayout::SetLayout(int type)
{
    m_nType = type;
    m_nHandles = 0;
    // The row is the layout type, the column the view's position and the value a row of kRects,
    // with -1 for no view. Type 4 is {1, 5, 7}: view 0 takes the left half, view 1 the top right
    // quarter and view 2 the bottom right quarter.
    static const int kAssign[7][3] = {{-1, -1, -1}, {0, -1, -1}, {1, 2, -1}, {3, 4, -1},
                                      {1, 5, 7},    {3, 8, 7},   {6, 5, 4}};
    // Any other type leaves the views where they are, without draggable borders.
    if (type < 1 || type > 6)
        return;
    // A layout names its views; one that was not added is left out rather than dereferenced.
    for (int i = 0; i < 3; ++i)
    {
        const int r = kAssign[type][i];
        if (r < 0)
            continue;
        if (i >= m_nViews)
        {
            LogMsg(__LINE__, kSrc, LOGF_ERROR, "VIEWS", "Layout %d needs view %d: only %d added", type, i, m_nViews);
            // Views before the missing one keep their new rectangles, but no handles are made, so
            // no border can refer to a view that is not there.
            return;
        }
        m_apViews[i]->SetRelativeRect(kRects[r][0], kRects[r][1], kRects[r][2], kRects[r][3]);
    }
    // The handles of each layout: the view and edge a handle sits on, then the view edges it
    // moves (view, edge pairs; up to three, view -1 ends the list).
    struct TLayoutHandle { int view, edge; int moves[3][2]; };
    enum { L = THandle::EDGE_LEFT, R = THandle::EDGE_RIGHT, T = THandle::EDGE_TOP, B = THandle::EDGE_BOTTOM };
    // In row 4 the first handle sits on the right edge of view 0 and moves that edge with the left
    // edges of views 1 and 2. The second sits between views 1 and 2 and moves the bottom of one
    // with the top of the other.
    static const TLayoutHandle kHandles[7][2] = {
        {{-1, 0, {}}, {-1, 0, {}}},
        {{-1, 0, {}}, {-1, 0, {}}},
        {{0, R, {{0, R}, {1, L}, {-1, 0}}}, {-1, 0, {}}},
        {{0, B, {{0, B}, {1, T}, {-1, 0}}}, {-1, 0, {}}},
        {{0, R, {{0, R}, {1, L}, {2, L}}}, {1, B, {{1, B}, {2, T}, {-1, 0}}}},
        {{0, B, {{0, B}, {1, T}, {2, T}}}, {1, R, {{2, L}, {1, R}, {-1, 0}}}},
        {{2, T, {{0, B}, {1, B}, {2, T}}}, {0, R, {{0, R}, {1, L}, {-1, 0}}}},
    };
    for (const TLayoutHandle& lh : kHandles[type])
    {
        if (lh.view < 0)
            break;
        AddHandle(lh.view, lh.edge);
        for (const auto& m : lh.moves)
        {
            if (m[0] < 0)
                break;
            // AddHandle has just appended this entry. The count restarted at 0 and a layout has at
            // most two handles, so the append cannot have been refused.
            m_aHandles[m_nHandles - 1].AddNeighbour(m[0], m[1]);
        }
    }
    PlaceHandles();
}

// Lays a bar 10 pixels thick centred on the edge. A view at x 0 with width 400 gets a right handle
// at x 395, which Contains accepts from 395 to 404.
void CViewLayout::UpdateHandle(THandle& handle)
{
    CView* v = GetView(handle.view);
    if (!v)
        return;
    int x, y, w, h;
    v->GetRect(&x, &y, &w, &h);
    switch (handle.edge)
    {
    case THandle::EDGE_LEFT: handle.x = x - 5; handle.y = y; handle.w = 10; handle.h = h; break;
    case THandle::EDGE_RIGHT: handle.x = x + w - 5; handle.y = y; handle.w = 10; handle.h = h; break;
    case THandle::EDGE_TOP: handle.x = x; handle.y = y - 5; handle.w = w; handle.h = 10; break;
    default: handle.x = x; handle.y = y + h - 5; handle.w = w; handle.h = 10; break;
    }
}

// Handles store their own coordinates, so they must be placed again after the views' rectangles
// change.
void CViewLayout::PlaceHandles()
{
    for (int i = 0; i < m_nHandles; ++i)
        UpdateHandle(m_aHandles[i]);
}

int CViewLayout::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() != KEY_MOUSE_LEFT)
        return 0;
    int mx, my;
    ViewGetMousePos(&mx, &my);
    if (ev.IsGoingDown() && !m_bDragging)
    {
        m_nGrabbed = 0;
        // Every handle under the pointer is grabbed, so a press where two borders meet drags one
        // in x and the other in y.
        for (int i = 0; i < m_nHandles; ++i)
            if (m_aHandles[i].Contains(mx, my))
                m_aGrabbed[m_nGrabbed++] = i;
        // Returning 0 lets the press go on to the focused view.
        if (m_nGrabbed == 0)
            return 0;
        m_bDragging = true;
        m_LastX = mx;
        m_LastY = my;
        return UC_UNDEFINED;
    }
    if (m_bDragging && ev.IsGoingUp())
    {
        ApplyDrag();
        m_bDragging = false;
        m_nGrabbed = 0;
        // MoveHandle refreshes only the handle it moved, but the drag may also have changed the
        // length or place of the others.
        PlaceHandles();
        return UC_UNDEFINED;
    }
    return 0;
}

// Works in two passes: all new rectangles are computed and checked before the first one is set, so
// a refused move leaves every neighbour as it was. With d = 20, views of width 400 at x 0 and x
// 400 become width 420 at x 0 and width 380 at x 420.
bool CViewLayout::MoveHandle(THandle& handle, int dx, int dy)
{
    const int d = handle.orientation == 0 ? dx : dy;
    if (d == 0)
        return true;
    // The size matches the limit of 10 neighbours in AddNeighbour.
    struct TNew { int x, y, w, h; } rects[10];
    for (int n = 0; n < handle.neighbours; ++n)
    {
        CView* v = GetView(handle.neighbourView[n]);
        if (!v)
            return false;
        TNew& r = rects[n];
        v->GetRect(&r.x, &r.y, &r.w, &r.h);
        switch (handle.neighbourEdge[n])
        {
        case THandle::EDGE_LEFT: r.x += d; r.w -= d; break;
        case THandle::EDGE_RIGHT: r.w += d; break;
        case THandle::EDGE_TOP: r.y += d; r.h -= d; break;
        default: r.h += d; break;
        }
        if (r.w < v->m_nMinWidth || r.h < v->m_nMinHeight)
            return false;
    }
    for (int n = 0; n < handle.neighbours; ++n)
        GetView(handle.neighbourView[n])->SetRect(rects[n].x, rects[n].y, rects[n].w, rects[n].h);
    UpdateHandle(handle);
    return true;
}

void CViewLayout::ApplyDrag()
{
    int mx, my;
    ViewGetMousePos(&mx, &my);
    const int dx = mx - m_LastX, dy = my - m_LastY;
    bool blockedX = false, blockedY = false;
    for (int i = 0; i < m_nGrabbed; ++i)
    {
        THandle& h = m_aHandles[m_aGrabbed[i]];
        if (!blockedX && h.orientation == 0 && !MoveHandle(h, dx, 0))
            blockedX = true;
        if (!blockedY && h.orientation == 1 && !MoveHandle(h, 0, dy))
            blockedY = true;
    }
    // The reference point advances only on an axis that was not blocked. If x is refused while
    // m_LastX is 300, it stays 300, and a pointer coming back to 290 gives dx = -10, so the border
    // keeps its place relative to the pointer.
    if (!blockedX)
        m_LastX += dx;
    if (!blockedY)
        m_LastY += dy;
}

// Polls the mouse on each run, so a drag needs no movement events.
void CViewLayout::Run()
{
    if (m_bDragging)
        ApplyDrag();
}

// ---------------------------------------------------------------- admin

CViewAdmin::CViewAdmin()
{
    // The first m_nCount entries must stay a permutation of 0 to m_nCount - 1. Starting from the
    // identity, AddView only has to raise the count, and a new view lands at the back.
    for (int i = 0; i < MAX_VIEWS; ++i)
        m_aStack[i] = i;
}

CViewAdmin::~CViewAdmin() = default;

bool CViewAdmin::AddView(CView* view)
{
    if (!view)
        return false;
    if (m_nCount >= MAX_VIEWS)
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "VIEWS", "View <%s> refused: all %d view slots are used",
               view->GetTitle(), (int)MAX_VIEWS);
        return false;
    }
    m_apViews[m_nCount++] = view;
    return true;
}

// The new view takes over the old one's index, and with it the stack position and focus index. If
// the old view is not registered, the new one is appended.
void CViewAdmin::ReplaceView(CView* oldView, CView* newView)
{
    const int i = IndexOf(oldView);
    if (i < 0)
    {
        AddView(newView);
        return;
    }
    m_apViews[i] = newView;
}

int CViewAdmin::IndexOf(const CView* view) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (view && m_apViews[i] == view)
            return i;
    return -1;
}

// The stack is searched from the front, so the topmost visible view wins. The result is a
// registration index, not a stack position.
int CViewAdmin::ViewUnderMouse() const
{
    int mx, my;
    ViewGetMousePos(&mx, &my);
    for (int p = 0; p < m_nCount; ++p)
    {
        CView* v = m_apViews[m_aStack[p]];
        if (v && v->IsVisible() && v->IsInside(mx, my))
            return m_aStack[p];
    }
    return -1;
}

void CViewAdmin::SetFocusIndex(int index)
{
    if (CView* f = GetFocusView())
    {
        // A modal view keeps the focus, unless it is closing: then the view it opened on its
        // way out (the recordings list after the recording's name) takes it.
        if (f->IsVisible() && f->IsModal() && !f->IsCloseRequested())
            return;
        f->SetFocusedMark(false);
    }
    // m_nFocus changes only here, after the old view has lost its mark. An index out of range,
    // such as the -1 IndexOf gives for an unknown view, clears the focus.
    m_nFocus = (index >= 0 && index < m_nCount) ? index : -1;
    if (m_nFocus < 0)
        return;
    CView* v = m_apViews[m_nFocus];
    v->SetFocusedMark(true);
    // A maximized view takes the focus without being raised, so it does not cover the smaller
    // views in front of it.
    if (!v->IsMaximized())
        BringToFront(m_nFocus);
}

void CViewAdmin::MoveFocusFromHidden()
{
    CView* f = GetFocusView();
    // A view waiting to be shown keeps the focus, because ShowViewByIndex hands it over before Run
    // makes the view visible.
    if (!f || f->IsVisible() || f->IsShowPending())
        return;
    int next = -1;
    // Picks the lowest registration index, not the front of the stack. With no visible view, next
    // stays -1 and the focus is cleared.
    for (int i = 0; i < m_nCount && next < 0; ++i)
        if (m_apViews[i]->IsVisible())
            next = i;
    SetFocusIndex(next);
}

void CViewAdmin::ShowViewByIndex(int index, bool show)
{
    CView* v = GetView(index);
    if (!v)
        return;
    v->Show(show);
    if (show)
    {
        SetFocusIndex(index);
        return;
    }
    // A request left standing would make Run close the view again as soon as it is next shown.
    v->ClearCloseRequest();
    MoveFocusFromHidden();
}

void CViewAdmin::ShowView(CView* view, bool show)
{
    const int i = IndexOf(view);
    if (i >= 0)
        ShowViewByIndex(i, show);
}

// Shifts the entries in front of the view back by one: bringing 1 forward in {2, 0, 1} gives {1,
// 2, 0}.
void CViewAdmin::BringToFront(int index)
{
    int at = -1;
    for (int p = 0; p < m_nCount; ++p)
        if (m_aStack[p] == index)
            at = p;
    if (at < 0)
        return;
    for (int p = at; p > 0; --p)
        m_aStack[p] = m_aStack[p - 1];
    m_aStack[0] = index;
}

// The mirror of BringToFront: sending 2 back in {2, 0, 1} gives {0, 1, 2}.
void CViewAdmin::SendToBack(int index)
{
    if (index < 0)
        return;
    int at = -1;
    for (int p = 0; p < m_nCount; ++p)
        if (m_aStack[p] == index)
            at = p;
    if (at < 0)
        return;
    for (int p = at; p < m_nCount - 1; ++p)
        m_aStack[p] = m_aStack[p + 1];
    m_aStack[m_nCount - 1] = index;
}

bool CViewAdmin::IsModalViewActive() const
{
    CView* f = GetFocusView();
    return f && f->IsVisible() && f->IsModal();
}

bool CViewAdmin::IsFocused(const CView* view) const
{
    return m_nFocus >= 0 && view && m_apViews[m_nFocus] == view;
}

void CViewAdmin::CentreViews(int area)
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_apViews[i]->HasFlag(VIEWF_CENTRED))
            m_apViews[i]->PlaceOnScreen(0, area);
}

void CViewAdmin::ReleaseGraphics()
{
    for (int i = 0; i < m_nCount; ++i)
        m_apViews[i]->ReleaseGraphics();
}

void CViewAdmin::Refuse(CView* focused)
{
    ++s_nRefusals;
    if (g_pSoundAdmin && g_pSoundHalvex)
        g_pSoundAdmin->Play(SoundHalvex::Pip1, false);
    if (focused)
        focused->StartTitleFlash();
}

int CViewAdmin::HandleEvent(const TKeyEvent& ev)
{
    bool clickOnView = false;
    CView* focused = GetFocusView();
    if (IsClickKey(ev))
    {
        const int under = ViewUnderMouse();
        if (under >= 0)
        {
            clickOnView = true;
            CView* v = m_apViews[under];
            if (under != m_nFocus && v->IsVisible())
            {
                // A modal view blocks the change of focus. A button press elsewhere is then
                // refused with sound and flash, while the wheel passes without either.
                if (!focused || !focused->IsModal())
                    SetFocusIndex(under);
                else if (ev.GetKey() == KEY_MOUSE_LEFT || ev.GetKey() == KEY_MOUSE_RIGHT)
                    Refuse(focused);
            }
        }
    }
    // The click may have moved the focus, so it is read again and the same click reaches the newly
    // focused view.
    focused = GetFocusView();
    int result = m_Layout.HandleEvent(ev);
    if (!result && focused && focused->IsVisible())
        result = focused->HandleEvent(ev);
    // Whatever a visible modal view did not handle is reported as used, so it goes no further.
    if (!result && focused && focused->IsVisible() && focused->IsModal())
    {
        int mx, my;
        ViewGetMousePos(&mx, &my);
        if (IsClickKey(ev) && !focused->IsInside(mx, my))
            focused->StartTitleFlash();
        result = UC_UNDEFINED;
    }
    // Ctrl+Tab walks the focus through the visible views.
    if (ev.GetKey() == 15 && (ev.flags & KEYF_CTRL) && (ev.IsGoingDown() || ev.IsRepeat()) && focused &&
        !focused->IsModal())
    {
        // Starts after the focused view and wraps round: with 5 views and focus 3 it tries 4, 0,
        // 1, 2. The focused check above guarantees that m_nFocus is not -1 here.
        for (int step = 1; step < m_nCount; ++step)
        {
            const int i = (m_nFocus + step) % m_nCount;
            if (m_apViews[i]->IsVisible())
            {
                SetFocusIndex(i);
                break;
            }
        }
    }
    // A click on a view that nothing handled is refused here, unless view 0 has the focus: then 0
    // is returned and the caller can still use the click.
    if (clickOnView && !result && focused && m_nFocus != 0)
    {
        Refuse(nullptr);
        result = UC_UNDEFINED;
    }
    return result;
}

void CViewAdmin::Run()
{
    // Closing is a pass of its own, so the focus has settled before any view runs and a closed
    // view does not run again in this frame. The view must be hidden before MoveFocusFromHidden,
    // which tests its visibility.
    for (int i = 0; i < m_nCount; ++i)
    {
        CView* v = m_apViews[i];
        if (v->IsVisible() && v->IsCloseRequested())
        {
            v->ClearCloseRequest();
            v->Show(false);
            MoveFocusFromHidden();
        }
    }
    for (int i = 0; i < m_nCount; ++i)
    {
        CView* v = m_apViews[i];
        // A view shown now runs before it is first drawn: drawn without running, the fly view
        // showed its first frame from a camera not yet set (an empty sky colour).
        if (v->IsShowPending())
            v->MakeVisible();
        if (v->IsVisible())
        {
            TimeStat_Start(v->GetTitle());
            v->Run();
            TimeStat_Stop(v->GetTitle());
        }
    }
    m_Layout.Run();
}

// Given a view, darkens what has been drawn so far just before that view is drawn. Given null,
// after all views, it fades the darkness out if no modal view raised it in this frame.
void CViewAdmin::Dim(CView* view)
{
    const float dt = g_RealFrameTime;
    if (view)
    {
        if (!view->IsModal() || g_DayNight.mode == DAYNIGHT_NIGHT)
            return;
        // Zero stands for no dimming at all, so the start value keeps it active even when the
        // frame time is 0.
        if (m_fDimming == 0.0f)
            m_fDimming = 0.01f;
        m_fDimming += 4.0f * dt;
        m_bDimmedThisFrame = true;
    }
    else
    {
        if (m_fDimming == 0.0f || m_bDimmedThisFrame)
            return;
        // Fades out twice as fast as it darkens: a frame time of 0.016 takes off 0.128 here and
        // adds 0.064 above.
        m_fDimming -= 8.0f * dt;
    }
    m_fDimming = m_fDimming < 0.0f ? 0.0f : (m_fDimming > 1.0f ? 1.0f : m_fDimming);
    GR_SetViewport2DDisplay(4, "ViewAdmin dim");
    // The alpha runs from 1 to 80 of 255, so the screen behind stays readable; a level of 0.5
    // gives 40.
    const TColorRGBA8 black = {0, 0, 0, (uint8_t)(1 + 79 * m_fDimming)};
    GR_FillRectGradientV(0, 0, WIN_GetClientWidth(), WIN_GetClientHeight(), black, black);
}

void CViewAdmin::Render(const CView* under, const std::function<void()>& between)
{
    m_bDimmedThisFrame = false;
    // An empty function counts as already called, so neither place below invokes it.
    bool betweenDone = !between;
    for (int p = m_nCount - 1; p >= 0; --p)
    {
        CView* v = m_apViews[m_aStack[p]];
        TimeStat_Start("Render: ");
        if (v->IsVisible())
        {
            Dim(v);
            TimeStat_Start("PreRender2D");
            v->PreRender2D();
            TimeStat_Stop("PreRender2D");
            TimeStat_Start("Render3D");
            v->Render3D();
            TimeStat_Stop("Render3D");
            TimeStat_Start("Render2D");
            v->Render2D();
            TimeStat_Stop("Render2D");
        }
        TimeStat_Stop("Render: ");
        // Tested outside the visibility check, so a hidden view still marks the place in the
        // stack.
        if (!betweenDone && v == under)
        {
            between();
            betweenDone = true;
        }
    }
    // The fading layer comes before the late call of between, so what is drawn there is not
    // darkened by it.
    Dim(nullptr);
    if (!betweenDone)
        between();
}
