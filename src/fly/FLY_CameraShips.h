// FLY_CameraShips.h - the camera's control pages ("camera ships"): one small toolkit page per
// mode except the automatic zoom, at the right edge of the owning fly view, with a title, a
// reset button, drag pads, a slider and preset buttons.
//
// The pages only report: which control is held, which was clicked. The camera's controllers
// (FLY_CameraModes.cpp) read them and set the pressed highlights. Owned by CCamera.
#pragma once

#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"

class CCamera;
struct TKeyEvent;

enum ECameraShipPage
{
    SHIP_FREE = 0,
    SHIP_ZOOM_MANUAL,
    SHIP_ZOOM_LAND,
    SHIP_FOLLOW,
    SHIP_RELATIVE,
    SHIP_PAGE_COUNT,
};

enum ECameraShipControl
{
    SC_FREE_RESET = 0, SC_FREE_PAD_TR, SC_FREE_PAD_RT, SC_FREE_ALT, SC_FREE_LOOK,
    SC_FPZM_RESET, SC_FPZM_SLIDER, SC_FPZM_P1, SC_FPZM_P2, SC_FPZM_P3,
    SC_ZL_RESET, SC_ZL_SLIDER, SC_ZL_P1, SC_ZL_P2, SC_ZL_P3,
    SC_FOLLOW_RESET, SC_FOLLOW_PAD, SC_FOLLOW_SLIDER,
    SC_FOLLOW_P1, SC_FOLLOW_P2, SC_FOLLOW_P3, SC_FOLLOW_P4, SC_FOLLOW_P5, SC_FOLLOW_P6,
    SC_REL_RESET, SC_REL_PAD, SC_REL_P1, SC_REL_P2, SC_REL_P3, SC_REL_ZOOM,
    SC_CONTROL_COUNT,
};

// The page of a mode, -1 for the automatic zoom.
int CameraShipPageOfMode(int mode);

class CCameraShips
{
public:
    explicit CCameraShips(CCamera* pCamera);
    ~CCameraShips();
    CCameraShips(const CCameraShips&) = delete;
    CCameraShips& operator=(const CCameraShips&) = delete;

    // The page of the mode takes its frame (the toolkit's Update).
    void RunPage(int mode);
    bool IsHeld(int control) const;
    bool PollClick(int control);
    void SetDrawnPressed(int control, bool pressed);
    void SetHidden(int control, bool hidden);
    // A mouse event for the current mode's page: 0 not used, else the page's result.
    int DeliverEvent(int mode, const TKeyEvent& ev);
    // Places the pages at the right edge of the view rectangle (x, y, w, h).
    // Pages at the right edge, centred on the view's height; with bottom above 0 a page ends
    // above that row (view pixels), but starts no higher than the view's top.
    void Layout(const int viewRect[4], bool topDown, int bottom = 0);
    // Alpha byte of every page (0..255).
    void SetAlpha(int alpha);
    // The mode's page and its overlays at the camera's page alpha.
    void Render(int mode);
    // Drops the cached graphics and the mouse rectangle.
    void ReleaseGraphics();
    // The pointer is over the mode's page this frame.
    bool IsPointerOverPage(int mode) const;
    // The rectangle of the mode's page while it shows; false when none does.
    bool GetShownRect(int mode, TGRRect* pRect) const;
    // The page fits in its view's height (see FLY_CameraShips.cpp).
    bool Fits(int page) const;
    CControlPageEx& GetPage(int page) { return m_Pages[page]; }
    CCI_Button* GetControl(int control) { return m_apControls[control]; }

private:
    void BuildPage(int page, const char* name, const char* commandKey);
    void AddButton(int page, int control, const char* key, int x, int y, int w, int h);
    void RenderOverlays(int mode);

    CCamera* m_pCamera;                            // not owned: the owner
    CControlPageEx m_Pages[SHIP_PAGE_COUNT];
    CCI_StaticText m_Titles[SHIP_PAGE_COUNT];
    CCI_Button* m_apControls[SC_CONTROL_COUNT];    // owned
    bool m_abPressed[SC_CONTROL_COUNT];            // the controller's highlight
    int m_Alpha = 89;
};
