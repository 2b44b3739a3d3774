// V_View.h - CView, the base of every window that floats inside the fly screen: the 3-D fly
// views, the map and the dialog views.
//
// A view is a rectangle in window pixels (top-left origin) with an optional caption bar of 26
// pixels, a client area below it holding a control page, an optional row of bottom buttons
// and a viewport for 3-D content. Views never run by themselves: the view admin
// (V_ViewAdmin.h) delivers their events, runs and draws the visible ones once per frame, and
// a view shown in a frame becomes visible at the admin's next run. Everything runs on the
// frame-loop thread.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

class CControlPageEx;
class CCI_Button;
class CCaptionBar;
class CViewPort;
struct TKeyEvent;

// The view's flag word.
enum : uint32_t
{
    VIEWF_CAPTION = 0x1,          // caption bar of 26 pixels; the client area starts below it
    VIEWF_CAPTION_DRAWN = 0x2,    // caption drawn (also without 0x1), right end "up"
    VIEWF_PANEL = 0x4,            // framed panel with drop shadow behind the client area
    VIEWF_RESIZABLE = 0x8,        // 16 x 16 grip at the bottom-right corner
    VIEWF_CENTRED = 0x10,         // centred on every Show (true) and by CentreViews
    VIEWF_SHADOW_ONLY = 0x20,
    VIEWF_CHANGE_MARK = 0x40,     // "*" in the caption while a control reports a change
    VIEWF_3D = 0x100,             // the base Render3D renders the viewport
    VIEWF_DRAG_CLIENT = 0x200,
    VIEWF_DRAG_CAPTION = 0x400,
    VIEWF_CLOSE_BUTTON = 0x10000,
    VIEWF_MAXIMIZE_BUTTON = 0x20000,
    VIEWF_OK_BUTTON = 0x40000,
    VIEWF_CANCEL_BUTTON = 0x80000,
    VIEWF_RESET_BUTTON = 0x100000,
    VIEWF_BACK_BUTTON = 0x200000,
    VIEWF_CIRCLE_BUTTON = 0x400000,
};

class CView
{
public:
    enum { CAPTION_HEIGHT = 26, BOTTOM_ROW_HEIGHT = 42, TITLE_BUTTON_SIZE = 16 };

    CView();
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    // ---- the operations the admin dispatches through
    // 0 not handled, a user-command id, or UC_UNDEFINED (consumed).
    virtual int HandleEvent(const TKeyEvent& ev);
    virtual int HandleMouse(const TKeyEvent& ev);
    virtual void ReleaseGraphics();
    virtual void Run();
    virtual void PreRender2D() {}
    virtual void Render2D();
    virtual void Render3D();
    // After every change of the rectangle.
    virtual void OnResize() {}
    virtual void Show(bool show) { ShowBase(show); }
    // True for a window that Escape closes (and cancels) while it has the focus: the fly
    // screen's top menu then leaves Escape to it.
    virtual bool ClosesOnEscape() const { return false; }

    // ---- set-up
    // Replaces the whole flag word and the title; places the title buttons.
    void SetTitle(const char* title, uint32_t flags);
    void SetName(const char* text);
    void SetFlag(uint32_t bits, bool on);
    bool HasFlag(uint32_t bits) const { return (m_Flags & bits) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    const char* GetTitle() const { return m_Title.Get(); }
    void EnableMaximizeButton(bool show, bool resetSprite);
    // The client page, the bottom buttons of the flags at y = height, and the view's size.
    void BuildControlPage(int width, int height);
    // The bottom row (OK, cancel or back, reset) at y in a client `width` wide; made once.
    void AddBottomButtons(int y, int width);
    void PlaceBottomButtons(int y, int width);
    // A picture drawn tinted behind the controls, at (x, y) of the client area so that it lies
    // on the panel and not over the caption.
    void SetBackdrop(int sprite, int x, int y, int w, int h, const TColorRGBA8& colour);
    void StartTitleFlash();

    // ---- placement (all end in SetRect)
    void SetRect(int x, int y, int w, int h);
    void GetRect(int* x, int* y, int* w, int* h) const;
    int GetX() const;
    int GetY() const;
    int GetWidth() const;
    int GetHeight() const;
    void MoveTo(int x, int y, int area);
    void SetClientSize(int width, int height);
    // Fractions of the display area for the client rectangle: the caption sits above it.
    void SetRelativeRect(float fx, float fy, float fw, float fh);
    void StoreRelativeRect(float fx, float fy, float fw, float fh);
    void ApplyRelativeRect();
    void PlaceOnScreen(int placement, int area);
    void SetMaximized(bool maximize);
    bool IsMaximized() const { return m_nNormal == 0; }
    void ClearSavedRect() { m_SavedW = m_SavedH = 0; }

    // ---- state the admin and the owner read and write
    bool IsVisible() const { return m_bVisible != 0; }
    bool IsShowPending() const { return m_bShowPending != 0; }
    bool IsModal() const { return m_bModal != 0; }
    bool IsFocused() const { return m_bFocused != 0; }
    void SetFocusedMark(bool focused) { m_bFocused = focused ? 1 : 0; }
    int GetState() const { return m_nNormal; }
    bool IsCloseRequested() const { return m_bCloseRequested != 0; }
    void RequestClose() { m_bCloseRequested = 1; }
    void ClearCloseRequest() { m_bCloseRequested = 0; }
    // Returns and clears the maximise click.
    bool PollMaximizeClick();
    // The admin makes a pending view visible at its run.
    void MakeVisible();
    bool IsInside(int x, int y) const;
    bool IsDragging() const { return m_nDrag != 0 || m_bResizing; }

    CViewPort* GetViewPort() const { return m_pViewPort; }
    CControlPageEx* GetClientPage() const { return m_pClientPage; }
    // Null until BuildControlPage made the bottom row (and for a flag that is not set).
    CCI_Button* GetOkButton() const { return m_pOkButton; }
    CCI_Button* GetCancelButton() const { return m_pCancelButton; }
    CCI_Button* GetResetButton() const { return m_pResetButton; }
    CCI_Button* GetCircleButton() const { return m_pCircleButton; }
    void GetClientRect(int* x, int* y, int* w, int* h) const;
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int m_nMinWidth = 300;
    int m_nMinHeight = 200;

protected:
    // The base show body every Show override calls.
    void ShowBase(bool show);
    // The 2-D drawing viewport on the client rectangle, or on the whole view.
    void SetViewport2DClient(const char* label);
    void SetViewport2DView(const char* label);

    uint8_t m_bModal = 0;
    uint8_t m_bRefreshRequested = 0;
    float m_fAlpha = 1.0f;

private:
    int HandleResizeGrip(const TKeyEvent& ev);
    void PlaceTitleButtons();
    void UpdateClientRect();

    CControlPageEx* m_pClientPage = nullptr;   // owned
    CViewPort* m_pViewPort = nullptr;          // owned
    CControlPageEx* m_pTitlePage = nullptr;    // owned
    CCI_Button* m_pCloseButton = nullptr;      // owned
    CCI_Button* m_pMaximizeButton = nullptr;   // owned
    CCI_Button* m_pCircleButton = nullptr;     // owned
    CCaptionBar* m_pCaptionBar = nullptr;      // owned
    CCI_Button* m_pOkButton = nullptr;         // owned
    CCI_Button* m_pCancelButton = nullptr;     // owned
    CCI_Button* m_pResetButton = nullptr;      // owned
    int m_ClientX = 0, m_ClientY = 0, m_ClientW = 0, m_ClientH = 0;
    uint8_t m_bVisible = 0;
    uint8_t m_bShowPending = 0;
    int m_nNormal = 1;
    int m_SavedX = 0, m_SavedY = 0, m_SavedW = 0, m_SavedH = 0;
    float m_afRelative[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    uint8_t m_bFocused = 0;
    int m_nCaptionHeight = 0;
    uint8_t m_bCloseRequested = 0;
    uint8_t m_bMaximizeClicked = 0;
    uint32_t m_Flags = 0xffffffffu;
    CStr m_Title;
    int m_nBackdropSprite = -1;
    int m_BackdropX = 0, m_BackdropY = 0, m_BackdropW = 100, m_BackdropH = 100;
    TColorRGBA8 m_BackdropColour = {255, 255, 255, 255};
    uint8_t m_bDebugText = 0;
    int m_nDrag = 0;
    int m_nCaptionMouseRect = -1;
    int m_nPanelMouseRect = -1;
    int m_DragMouseX = 0, m_DragMouseY = 0, m_DragViewX = 0, m_DragViewY = 0;
    bool m_bResizing = false;
    int m_ResizeMouseX = 0, m_ResizeMouseY = 0, m_ResizeW = 0, m_ResizeH = 0;
    CStopwatch m_FlashWatch;
    bool m_bFlashing = false;
};

// The mouse position in window pixels (0, 0 without an input hub).
void ViewGetMousePos(int* x, int* y);
