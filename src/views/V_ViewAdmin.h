// V_ViewAdmin.h - CViewAdmin, the view manager of the fly screen, and CViewLayout, which puts
// up to three views side by side or stacked with draggable borders between them.
//
// The admin holds up to 28 views in registration order (it does not own them), their stacking
// order (front first) and the keyboard focus; it routes events to the focused view, closes
// views that asked to be closed, runs and draws the visible ones once per frame and darkens the
// screen behind a focused modal view. Which view sits at which index is the owner's business.
#pragma once

#include <cstdint>
#include <functional>

class CView;
struct TKeyEvent;

struct THandle
{
    enum { EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 3, EDGE_BOTTOM = 4 };
    int x = 0, y = 0, w = 0, h = 0;
    int view = 0, edge = 0;
    int neighbourView[10] = {};
    int neighbourEdge[10] = {};
    int neighbours = 0;
    int orientation = 0;   // 0 vertical bar (moves in x), 1 horizontal bar (moves in y)

    void AddNeighbour(int v, int e)
    {
        if (neighbours < 10)
        {
            neighbourView[neighbours] = v;
            neighbourEdge[neighbours] = e;
            ++neighbours;
        }
    }
    bool Contains(int mx, int my) const { return mx >= x && mx < x + w && my >= y && my < y + h; }
};

class CViewLayout
{
public:
    enum { MAX_VIEWS = 10, MAX_HANDLES = 10 };

    void Reset();
    // A null view is ignored; at most 10.
    void AddView(CView* view);
    void SetLayout(int type);
    int GetLayout() const { return m_nType; }
    int GetViewCount() const { return m_nViews; }
    CView* GetView(int i) const { return (i >= 0 && i < m_nViews) ? m_apViews[i] : nullptr; }
    int GetHandleCount() const { return m_nHandles; }
    const THandle& GetHandle(int i) const { return m_aHandles[i]; }
    // Left-button events: a press on a handle starts dragging (UC_UNDEFINED), the release ends it.
    int HandleEvent(const TKeyEvent& ev);
    void Run();
    void PlaceHandles();
    bool IsDragging() const { return m_bDragging; }

private:
    void AddHandle(int view, int edge);
    void UpdateHandle(THandle& handle);
    // Moves one handle by (dx, dy); false when a neighbour would fall below its minimum.
    bool MoveHandle(THandle& handle, int dx, int dy);
    void ApplyDrag();

    int m_nType = 0;
    CView* m_apViews[MAX_VIEWS] = {};
    int m_nViews = 0;
    THandle m_aHandles[MAX_HANDLES];
    int m_nHandles = 0;
    bool m_bDragging = false;
    int m_LastX = 0, m_LastY = 0;
    int m_aGrabbed[MAX_HANDLES] = {};
    int m_nGrabbed = 0;
};

class CViewAdmin
{
public:
    enum { MAX_VIEWS = 28 };

    CViewAdmin();
    ~CViewAdmin();

    // Appends the view; false (with a log line) when the 28 slots are full or the view is null.
    bool AddView(CView* view);
    void ReplaceView(CView* oldView, CView* newView);
    int IndexOf(const CView* view) const;
    CView* GetView(int index) const { return (index >= 0 && index < m_nCount) ? m_apViews[index] : nullptr; }
    int GetCount() const { return m_nCount; }
    int ViewUnderMouse() const;
    void SetFocusIndex(int index);
    void SetFocusView(CView* view) { SetFocusIndex(IndexOf(view)); }
    int GetFocusIndex() const { return m_nFocus; }
    CView* GetFocusView() const { return GetView(m_nFocus); }
    void ShowViewByIndex(int index, bool show);
    void ShowView(CView* view, bool show);
    void BringToFront(int index);
    void SendToBack(int index);
    // The stacking order, front first.
    int GetStackIndex(int position) const { return m_aStack[position]; }
    bool IsModalViewActive() const;
    bool IsFocused(const CView* view) const;
    void CentreViews(int area);
    void ReleaseGraphics();
    int HandleEvent(const TKeyEvent& ev);
    void Run();
    // Draws the visible views from the back of the stack to the front. `between`, when given,
    // draws right after the view `under` (shown or not; after all views when it is none of
    // them): what the owner draws there lies over that view and under every view in front of
    // it, as a screen's own overlays lie under its dialogs.
    void Render(const CView* under = nullptr, const std::function<void()>& between = {});
    CViewLayout& GetLayout() { return m_Layout; }
    float GetDimming() const { return m_fDimming; }

    // Plays the refusal sound; tests count it.
    static int s_nRefusals;

private:
    void MoveFocusFromHidden();
    void Dim(CView* view);
    void Refuse(CView* focused);

    CView* m_apViews[MAX_VIEWS] = {};
    int m_nCount = 0;
    int m_aStack[MAX_VIEWS];
    int m_nFocus = -1;
    CViewLayout m_Layout;
    float m_fDimming = 0.0f;
    bool m_bDimmedThisFrame = false;
};
