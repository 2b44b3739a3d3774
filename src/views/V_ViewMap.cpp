// The map view (see V_ViewMap.h).
#include "views/V_ViewMap.h"

#include <cmath>
#include <cstdio>

#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_StarsGame.h"
#include "fly/FLY_GameMode.h"
#include "core/Config.h"
#include "core/ConfigInsSet.h"
#include "core/Log.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "dynamics/DYN_FlightTrack.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_OsdOverlay.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "parts/T_Battery.h"
#include "plugin/PluginLoaderDLL.h"
#include "scenario/SCN_NavWaypoints.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

namespace
{
const char kSrc[] = "src/V_ViewMap";

const float kMinScale_mpp = 0.03125f;
const int kScaleBarMax_px = 80;
const int kHitRadius_px = 20;
const float kEyeHeight_m = 1000.0f;   // the map looks down from here; the far plane reaches the sea

// The order must follow the BUTTON_ enum: Init and OnResize take the sprite and the button with
// the same index.
const char* const kButtonSprites[CViewMap::BUTTONS] = {"MAP_ZOOM_PLUS", "MAP_ZOOM_MINUS", "MAP_OWNSHIP", "MAP_H",
                                                       "MAP_ERASER"};

// The map's palette.
TColorRGBA8 MapColour(int colour, int alpha)
{
    // The alpha is clamped before the cast because uint8_t would wrap: 256 would turn into 0 and
    // draw nothing.
    TColorRGBA8 c = g_StdColors[colour];
    c.a = uint8_t(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return c;
}
TColorRGBA8 TextColour(int alpha) { return MapColour(COL_WHITE, alpha); }
TColorRGBA8 FocusColour(int alpha) { return MapColour(COL_YELLOW, alpha); }
TColorRGBA8 SecondColour(int alpha) { return MapColour(COL_ORANGE, alpha); }

// ZoomScale shifts by this result, so the clamp also keeps a negative or oversized shift count
// out. Callers can therefore pass step - 1 or step + 2 unchecked.
int ClampStep(int step) { return step < 0 ? 0 : (step >= CViewMap::ZOOM_STEPS ? CViewMap::ZOOM_STEPS - 1 : step); }
}   // namespace

// ---------------------------------------------------------------- geometry

float CViewMap::ZoomScale(int step) { return kMinScale_mpp * float(1 << ClampStep(step)); }

float CViewMap::InterpolateClamped(float x, float x0, float x1, float y0, float y1)
{
    // These two returns also protect the division: when x0 equals x1, a number is caught by one of
    // them before x1 - x0 becomes the divisor.
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

void CViewMap::ScaleBar(float scale_mpp, int* pLength, CStr* pLabel)
{
    // Must stay in descending order, because choose takes the first value that fits and expects it
    // to be the longest.
    static const float kValues[] = {5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5f, 0.2f, 0.1f, 0.05f,
                                    0.02f, 0.01f, 0.005f, 0.002f, 0.001f, 0.0005f};
    const int n = int(sizeof kValues / sizeof kValues[0]);
    // The pixel length is truncated before the comparison, so 80.9 still counts as 80. If nothing
    // fits, the smallest value is used.
    auto choose = [&](float scale) {
        for (int i = 0; i < n; ++i)
            if (int(kValues[i] / scale) <= kScaleBarMax_px)
                return i;
        return n - 1;
    };
    // Kilometres are tried first and kept only when the chosen value is at least 1. Example at 0.5
    // m/px: 0.05 km would take 100 pixels, so 0.02 km is chosen. That is below 1, so the search
    // runs again in metres, where 50 gives 100 pixels and 20 gives 40: the bar is 40 pixels long
    // and reads 20m.
    int unit = UNIT_KILOMETER;
    float scale = ConvertToUnit(scale_mpp, UNIT_KILOMETER);
    int i = choose(scale);
    if (kValues[i] < 1.0f)
    {
        unit = UNIT_METER;
        scale = scale_mpp;
        i = choose(scale);
    }
    if (pLength)
        *pLength = int(kValues[i] / scale);
    if (pLabel)
        pLabel->Format("%g%s", double(kValues[i]), GetUnitName(unit));
}

void CViewMap::Layout(int width, int height, int* pMargin, int* pControlSize)
{
    // The shorter side decides, so a long narrow window gets small controls. For 800 x 600, m is
    // 600: the margin is 16 * 500 / 900, cut to 8, and the button size is 24 + 40 * 500 / 900, cut
    // to 46.
    const float m = float(width < height ? width : height);
    *pMargin = int(InterpolateClamped(m, 100.0f, 1000.0f, 0.0f, 16.0f));
    *pControlSize = int(InterpolateClamped(m, 100.0f, 1000.0f, 24.0f, 64.0f));
}

int CViewMap::MarkerHit(int mx, int my, int modelX, int modelY, int homeX, int homeY)
{
    auto dist = [](int dx, int dy) { return std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy); };
    // Home must be strictly nearer, so a tie goes to the model: at 12 pixels from both the result
    // is HOVER_MODEL. A distance of exactly 20 no longer hits either marker.
    const int dm = dist(mx - modelX, my - modelY), dh = dist(mx - homeX, my - homeY);
    if (dh < (dm < kHitRadius_px ? dm : kHitRadius_px))
        return HOVER_HOME;
    return dm < kHitRadius_px ? HOVER_MODEL : HOVER_NONE;
}

void CViewMap::TrackSpan(int numPoints, int* pFirst, int* pLines)
{
    // With 800 points the first is 300 and there are 499 lines between points; the closing line to
    // the model makes 500. With 0 or 1 points both results are 0.
    const int newest = numPoints;   // the line to the model closes the track at its newest end
    *pFirst = newest - TRACK_DRAWN > 0 ? newest - TRACK_DRAWN : 0;
    *pLines = newest - 1 - *pFirst > 0 ? newest - 1 - *pFirst : 0;
}

bool CViewMap::KeepInside(int w, int h, float margin, int* pX, int* pY)
{
    // The clamp works on coordinates relative to the view's centre, so the point is shifted there
    // and back. A point already inside returns early and keeps its exact pixels, with no round
    // trip through float.
    float x = float(*pX) - float(w / 2), y = float(*pY) - float(h / 2);
    if (!ClampPointToBoxEdge(&x, &y, float(w) - margin, float(h) - margin))
        return false;
    *pX = int(x) + w / 2;
    *pY = int(y) + h / 2;
    return true;
}

void CViewMap::WorldToScreen(const TVec3& p, int* pX, int* pY) const
{
    // Only the client size matters here, as the result is relative to the client's corner. The
    // scale falls back to the step's own when the tracker holds no positive value, which keeps the
    // divisions valid. At 0.5 m/px in a 400 pixel wide view, a point 50 m east of the centre lands
    // at x = 200 + 100 = 300. World y grows northward and screen y downward, hence the minus.
    int cx, cy, w, h;
    GetClientRect(&cx, &cy, &w, &h);
    const float scale = m_Zoom.CurrentValue > 0.0f ? m_Zoom.CurrentValue : ZoomScale(m_nZoomStep);
    *pX = int(float(w / 2) + (p.x - m_Centre.x) / scale);
    *pY = int(float(h / 2) - (p.y - m_Centre.y) / scale);
}

// ---------------------------------------------------------------- life

CViewMap::CViewMap() : m_pControls(new CControlPageEx), m_pTelemetry(new NavTelemetry)
{
    // Current and target start equal, so the map opens at its scale without a glide. SetZoomStep
    // then sets the tracking parameters and fills the scale bar.
    m_Zoom.CurrentValue = m_Zoom.TargetValue = ZoomScale(ZOOM_START);
    m_Zoom.TrackMode = TRACK_MODE_EXP;
    SetZoomStep(ZOOM_START);
    m_Centre.z = kEyeHeight_m;
    // The centre marker is only a point to follow and is never drawn, so it is not pulled to the
    // view's edge. The model and home are.
    for (int i = 0; i < MARKERS; ++i)
        m_aMarkers[i].placement = i == MARKER_CENTRE ? 0 : 1;
}

CViewMap::~CViewMap()
{
    // The page is emptied before the buttons go, so that it does not hold pointers to deleted
    // ones.
    m_pControls->Clear();
    for (CCI_Button* b : m_apButtons)
        delete b;
    delete m_pControls;
    delete m_pTelemetry;
}

void CViewMap::Init(const char* title, uint32_t flags)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewMap inh::Init");
    SetTitle(g_pTranslator && title ? g_pTranslator->GetText(title) : title, flags);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewMap ViewPort");
    CViewPort* vp = GetViewPort();
    vp->SetClearColor(TColorRGBA8{0, 0, 100, 255});
    vp->SetVeryNear(false);
    m_pControls->Init("ViewMapControls");
    // The buttons are created here and nowhere else, and Run and OnResize use them without a null
    // check, so Init has to come before either. It is meant to run once, since it overwrites
    // m_apButtons. The 32 pixel squares are provisional; OnResize gives the real places.
    for (int i = 0; i < BUTTONS; ++i)
    {
        CCI_Button* b = new CCI_Button;
        b->Init(0, 0, 32, 32, kButtonSprites[i]);
        b->SetColour(CCI_Button::TINT_DISABLED, TextColour(0x32));
        b->SetColour(CCI_Button::TINT_NORMAL, TextColour(0xB4));
        b->SetColour(CCI_Button::TINT_HOVER, TextColour(0xDC));
        b->SetColour(CCI_Button::TINT_PRESSED, TextColour(0xFF));
        m_apButtons[i] = b;
        m_pControls->AddItem(b);
    }
    m_ReadoutTimer.Restart();
}

void CViewMap::AttachScene()
{
    // Without a scene the viewport gets a null pointer, which detaches what was set before. The
    // dirty flag makes the next Render3D set the projection again even if scale and size are
    // unchanged.
    GetViewPort()->SetScene(g_pScene ? g_pScene->GetStaticScenery() : nullptr);
    m_bSceneAttached = g_pScene != nullptr;
    m_bProjectionDirty = true;
}

void CViewMap::Show(bool show)
{
    // Each showing starts by following the model, whatever was followed before. Hiding leaves the
    // mode alone.
    if (show)
        m_nFollowMode = FOLLOW_MODEL;
    ShowBase(show);
}

void CViewMap::ReleaseGraphics()
{
    CView::ReleaseGraphics();
    m_pControls->ResetInput();
    for (int& r : m_aReadoutRects)
        ReleaseMouseRect(&r);
}

void CViewMap::OnResize()
{
    m_bProjectionDirty = true;
    int x, y, w, h;
    GetClientRect(&x, &y, &w, &h);
    Layout(w, h, &m_nMargin, &m_nControlSize);
    m_pControls->SetRect(TGRRect{0, 0, w, h});
    // The zoom buttons meet at mid-height on the right edge. On the left, the two follow buttons
    // stack above mid-height and the eraser sits one button height below it, away from them. For
    // 800 x 600 with margin 8 and size 46, the left tops are 208, 254 and 346, and the right
    // column starts at x = 746.
    const int c = m_nMargin, s = m_nControlSize, e = h / 2;
    const int pos[BUTTONS][2] = {{w - c - s, e - s}, {w - c - s, e}, {c, e - 2 * s}, {c, e - s}, {c, e + s}};
    for (int i = 0; i < BUTTONS; ++i)
    {
        m_apButtons[i]->Init(pos[i][0], pos[i][1], s, s, kButtonSprites[i]);
    }
}

// ---------------------------------------------------------------- zoom

void CViewMap::SetZoomStep(int step)
{
    m_nZoomStep = ClampStep(step);
    const float target = ZoomScale(m_nZoomStep);
    m_Zoom.TargetValue = target;
    m_Zoom.TrackMode = TRACK_MODE_EXP;
    // The end threshold and the increment are 1% of the target, so the glide behaves alike at
    // every step: 0.005 m/px at step 4, 0.08 at step 8.
    m_Zoom.Exp = 0.1f;
    m_Zoom.Exp_EndIfDiffSmaller = 0.01f * target;
    m_Zoom.Increment = 0.01f * target;
    // The bar is computed for the target scale, not the gliding one, so its length and label
    // change once per step instead of flickering on the way.
    ScaleBar(target, &m_nScaleBarLength, &m_ScaleLabel);
}

void CViewMap::ZoomJump()
{
    // From step 4 the displayed scale jumps to 2 m/px and glides back to 0.5. The clamp shortens
    // the jump near the far end, and at step 8 there is none.
    m_Zoom.CurrentValue = m_Zoom.TargetValue = ZoomScale(m_nZoomStep + 2);
    SetZoomStep(m_nZoomStep);
}

// ---------------------------------------------------------------- events

void CViewMap::GetMouseInView(int* pX, int* pY, bool* pInside) const
{
    int mx, my, x, y, w, h;
    ViewGetMousePos(&mx, &my);
    GetClientRect(&x, &y, &w, &h);
    *pX = mx - x;
    *pY = my - y;
    if (pInside)
        *pInside = *pX >= 0 && *pY >= 0 && *pX < w && *pY < h;
}

int CViewMap::HandleEvent(const TKeyEvent& ev)
{
    // The buttons come first and the window itself second, so a click they consume never starts a
    // pan or a zoom drag.
    if (int r = m_pControls->HandleKeyEvent(ev))
        return r;
    if (int r = CView::HandleEvent(ev))
        return r;
    if (ev.command == UC_MAP_OSD)
        return ev.command;
    // Modifiers only block a press or a wheel turn. Releases are not tested for them, so a drag
    // still ends when a modifier key went down in the meantime.
    const bool plain = (ev.flags & KEYF_MODIFIERS) == 0;
    int mx, my;
    GetMouseInView(&mx, &my, nullptr);
    switch (ev.GetKey())
    {
    case KEY_MOUSE_LEFT:
        if (ev.IsGoingDown() && plain)
        {
            // The HOVER_ values double as FOLLOW_ values: 1 is the model, 2 is home, and 4 maps
            // outside to stopped. Changing one enum means changing the other.
            if (m_nHover != HOVER_NONE)
                m_nFollowMode = m_nHover;
            else if (!m_bPanning)
            {
                m_bPanning = true;
                m_nFollowMode = FOLLOW_FREE;
                SetCursorShape(CURSOR_TRANSLATE, true);
                m_PanStartX = mx;
                m_PanStartY = my;
                m_PanStartCentre = m_Centre;
                // The centre marker is what FOLLOW_FREE steers to. Setting it at once keeps the
                // map in place even if the button is released before the next Run; otherwise it
                // would drift to where an earlier pan ended.
                m_aMarkers[MARKER_CENTRE].world = m_Centre;
            }
            return UC_UNDEFINED;
        }
        if (ev.IsGoingUp() && m_bPanning)
        {
            m_bPanning = false;
            SetCursorShape(CURSOR_TRANSLATE, false);
            return UC_UNDEFINED;
        }
        break;
    case KEY_MOUSE_RIGHT:
        if (ev.IsGoingDown() && plain)
        {
            if (!m_bZoomDragging)
            {
                // The step at the press is kept because Run derives the new step from the whole
                // drag distance, not from increments.
                m_bZoomDragging = true;
                SetCursorShape(CURSOR_SIZE_NS, true);
                m_ZoomDragStartY = my;
                m_nZoomDragStep = m_nZoomStep;
            }
            return UC_UNDEFINED;
        }
        if (ev.IsGoingUp() && m_bZoomDragging)
        {
            m_bZoomDragging = false;
            SetCursorShape(CURSOR_SIZE_NS, false);
            return UC_UNDEFINED;
        }
        break;
    case KEY_WHEEL_FORWARD:
    case KEY_WHEEL_BACKWARD:
        if ((ev.IsGoingDown() || ev.IsRepeat()) && plain)
        {
            SetZoomStep(m_nZoomStep + (ev.GetKey() == KEY_WHEEL_FORWARD ? -1 : 1));
            return UC_UNDEFINED;
        }
        break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------- run

void CViewMap::Run()
{
    // A hidden map runs only the base class: zoom glide, following, markers and read-outs all
    // pause until it is shown.
    if (!IsVisible())
    {
        CView::Run();
        return;
    }
    // The page must be updated before its buttons are polled for clicks below. After that the
    // order is scale, pan target, markers, centre, hover, each step using the results of those
    // before it.
    m_pControls->Update();
    if (m_apButtons[BUTTON_ZOOM_PLUS]->PollClick(nullptr))
        SetZoomStep(m_nZoomStep - 1);
    if (m_apButtons[BUTTON_ZOOM_MINUS]->PollClick(nullptr))
        SetZoomStep(m_nZoomStep + 1);
    if (m_apButtons[BUTTON_OWNSHIP]->PollClick(nullptr))
    {
        m_nFollowMode = FOLLOW_MODEL;
        ZoomJump();
    }
    if (m_apButtons[BUTTON_HOME]->PollClick(nullptr))
    {
        m_nFollowMode = FOLLOW_HOME;
        ZoomJump();
    }
    if (m_apButtons[BUTTON_ERASER]->PollClick(nullptr) && g_pEngineDynamic && g_pEngineDynamic->m_pTrack)
        g_pEngineDynamic->m_pTrack->Restart();
    m_apButtons[BUTTON_ZOOM_MINUS]->SetEnabled(m_nZoomStep < ZOOM_STEPS - 1);
    m_apButtons[BUTTON_ZOOM_PLUS]->SetEnabled(m_nZoomStep > 0);

    // One fixed step per Run, so the speed of the glide depends on how often Run is called, not on
    // elapsed time.
    m_Zoom.Step(1.0f);
    const float scale = m_Zoom.CurrentValue;

    int mx, my;
    bool inside = false;
    GetMouseInView(&mx, &my, &inside);
    if (m_bPanning)
    {
        // The map follows the mouse like a dragged sheet.
        m_aMarkers[MARKER_CENTRE].world = m_PanStartCentre + TVec3{float(m_PanStartX - mx) * scale,
                                                                   float(my - m_PanStartY) * scale, 0.0f};
    }
    // Every full 20 pixels is one step, down zooms out. The division truncates toward zero, so up
    // to 19 pixels either way change nothing. From step 4, a drag of 45 pixels down gives step 6.
    if (m_bZoomDragging)
        SetZoomStep(m_nZoomDragStep + (my - m_ZoomDragStartY) / 20);

    UpdateMarkers();
    if (m_nFollowMode != FOLLOW_STOPPED)
    {
        // The follow modes for the model and home are also their marker indices; only these and
        // the free mode may reach this line.
        const TVec3& target = m_aMarkers[m_nFollowMode == FOLLOW_FREE ? MARKER_CENTRE : m_nFollowMode].world;
        // Half the remaining distance is covered per Run: a centre 80 m away is 40, 20, then 10 m
        // off. The height is not followed, so the model's altitude never moves the eye.
        m_Centre.x += 0.5f * (target.x - m_Centre.x);
        m_Centre.y += 0.5f * (target.y - m_Centre.y);
        m_Centre.z = kEyeHeight_m;
        // The first update supplied the target's world position. The centre has moved since, so
        // the screen positions are projected again; the hit test and the drawing would otherwise
        // lag behind the scenery.
        UpdateMarkers();
    }
    // While panning, the hover state is frozen, so a marker passing under the mouse does not light
    // up.
    if (!m_bPanning)
    {
        m_nHover = inside ? MarkerHit(mx, my, m_aMarkers[MARKER_MODEL].screenX, m_aMarkers[MARKER_MODEL].screenY,
                                      m_aMarkers[MARKER_HOME].screenX, m_aMarkers[MARKER_HOME].screenY)
                          : HOVER_OUTSIDE;
        // Without a model its marker still has coordinates but is not drawn, so it must not be
        // clickable.
        if (!g_pEngineDynamic && m_nHover == HOVER_MODEL)
            m_nHover = HOVER_NONE;
    }
    UpdateReadouts();
    CView::Run();
}

void CViewMap::UpdateMarkers()
{
    // When the scenario or the body is missing, the marker keeps its last world position.
    if (g_pScenario)
        m_aMarkers[MARKER_HOME].world = g_pScenario->GetModelStartPosition();
    if (g_pEngineDynamic && g_pEngineDynamic->GetRigidBody())
        m_aMarkers[MARKER_MODEL].world = g_pEngineDynamic->GetRigidBody()->m_Position;
    int x, y, w, h;
    GetClientRect(&x, &y, &w, &h);
    for (TMarker& m : m_aMarkers)
    {
        // The projected position stays unclamped for lines and the hit test; the inside position,
        // which may be moved to the edge, is where the sprites are drawn.
        WorldToScreen(m.world, &m.screenX, &m.screenY);
        m.insideX = m.screenX;
        m.insideY = m.screenY;
        m.outside = 0;
        if (m.placement == 1)
            m.outside = KeepInside(w, h, m.edgeMargin, &m.insideX, &m.insideY) ? 1 : 0;
    }
}

void CViewMap::UpdateReadouts()
{
    CEngineDynamic* model = g_pEngineDynamic;
    if (!model)
        return;
    const float period = g_pInsConfig ? g_pInsConfig->m_OsdUpdatePeriod : 1.0f;
    // m_bReadoutNow lets the first refresh through without waiting for the period, which is 1
    // second if there is no configuration.
    if (!m_bReadoutNow && m_ReadoutTimer.GetElapsed() < double(period))
        return;
    m_bReadoutNow = false;
    m_ReadoutTimer.Restart();
    // The call takes the formats as 0, 3, 1, 2, while the array, the prefixes and the values below
    // run GS, VS, D, H. Reordering one of them alone would put a unit on the wrong figure.
    OsdApplyUnitFormats(&m_aFormats[0], &m_aFormats[3], &m_aFormats[1], &m_aFormats[2], CUnitFormat::FLAG_SYMBOL);
    const bool has = m_pTelemetry->Update();
    static const char* const kPrefix[4] = {"GS ", "VS ", "D ", "H "};
    const float values[4] = {m_pTelemetry->groundSpeed, m_pTelemetry->verticalSpeed, m_pTelemetry->homeDistance,
                             m_pTelemetry->altitude};
    for (int i = 0; i < 4; ++i)
    {
        char text[40] = "";
        // With no telemetry the text stays empty and the read-out shows its bare prefix.
        if (has)
            OsdFormatValue(text, sizeof text, m_aFormats[i], values[i]);
        m_aReadout[i].Format("%s%s", kPrefix[i], text);
    }
    // The cast gives null both for a missing battery and for a part of another type; either way
    // the battery read-out is left out.
    const CPartBattery* batt = dynamic_cast<const CPartBattery*>(model->m_pBattery);
    m_bHasBattery = batt != nullptr;
    if (batt)
        m_Battery.Format("%.0f%%", double(batt->GetChargeNorm() * 100.0f));
    m_FlightTime.Assign(FormatMinSecShort(model->GetRunTime()));
    m_Rssi.Format("RSSI\n%.0f%%", double(model->GetRSSI() * 100.0f));
    const CPartReceiver* rx = dynamic_cast<const CPartReceiver*>(model->m_pReceiver);
    // An active return to home takes precedence over the mode selected on the radio.
    if (rx && rx->GetReturnToHomeState() != CPartReceiver::RTH_OFF)
        m_FlightMode.Assign("RTH");
    else
        m_FlightMode.Assign(model->m_pRadio ? model->m_pRadio->GetFlightModeName(model->m_pRadio->GetCurrentFlightMode())
                                            : "");
}

// ---------------------------------------------------------------- drawing

void CViewMap::Render3D()
{
    if (!IsVisible())
        return;
    CViewPort* vp = GetViewPort();
    const bool night = g_DayNight.mode == DAYNIGHT_NIGHT;
    const TVec3& s = g_DayNight.sunDirection;
    const uint8_t d = night ? 64 : 255, sp = night ? 128 : 255;
    vp->SetDirectionalLight(TColorRGBA8{128, 128, 128, 255}, TColorRGBA8{d, d, d, 255}, TColorRGBA8{sp, sp, sp, 255},
                            TVec3{s.y, -s.x, -s.z});
    // The view direction is straight down, so the up vector cannot be z. Taking +y puts north at
    // the top, as WorldToScreen assumes.
    vp->SetLookAt(m_Centre, m_Centre - TVec3{0.0f, 0.0f, 1.0f}, TVec3{0.0f, 1.0f, 0.0f});
    int x, y, w, h;
    GetClientRect(&x, &y, &w, &h);
    const float scale = m_Zoom.CurrentValue;
    if (m_bProjectionDirty || scale != m_fProjectedScale || w != m_nProjectedW || h != m_nProjectedH)
    {
        m_bProjectionDirty = false;
        m_fProjectedScale = scale;
        m_nProjectedW = w;
        m_nProjectedH = h;
        // Half the client size times the scale is the same mapping as in WorldToScreen, so 2D
        // markers sit on the 3D scenery; change both together. From the eye at 1000 m, the planes
        // at 10 and 1100 cover heights from 990 m down to -100 m.
        vp->SetOrtho(-0.5f * float(w) * scale, 0.5f * float(w) * scale, -0.5f * float(h) * scale,
                     0.5f * float(h) * scale, 10.0f, 1100.0f);
    }
    vp->Render(nullptr, 1);
    if (PluginDrawsInMap())
    {
        vp->ApplyGLMatrices();
        g_pPluginLoaderDLL->DrawDebugLines();
    }
}

bool CViewMap::PluginDrawsInMap() const
{
    // Display mode 3 keeps the map free of the plug-in's drawings.
    return g_pPluginLoaderDLL && !(g_pProcFly && g_pProcFly->GetOsdMode() == 3);
}

void CViewMap::DrawTrack()
{
    const TTrackAC* t = g_pEngineDynamic ? g_pEngineDynamic->m_pTrack : nullptr;
    if (!t || t->numPoints <= 0)
        return;
    int first = 0, lines = 0;
    TrackSpan(t->numPoints, &first, &lines);
    int px, py;
    WorldToScreen(t->points[first].position, &px, &py);
    for (int i = first + 1; i < t->numPoints; ++i)
    {
        int qx, qy;
        WorldToScreen(t->points[i].position, &qx, &qy);
        // The oldest end fades in by 4 per line: the first has alpha 4, the 63rd has 252, and from
        // the 64th on it is 255. A track of 10 points thus stays faint, with at most 36.
        const int a = 4 * (i - first);
        g_GRColor = TextColour(a > 255 ? 255 : a);
        GR_DrawLine(px, py, qx, qy);
        px = qx;
        py = qy;
    }
    g_GRColor = TextColour(255);
    // Joins the last recorded point to the model's present position, so no gap shows between
    // recordings.
    GR_DrawLine(px, py, m_aMarkers[MARKER_MODEL].screenX, m_aMarkers[MARKER_MODEL].screenY);
}

void CViewMap::DrawMarkers()
{
    const TMarker& model = m_aMarkers[MARKER_MODEL];
    const TMarker& home = m_aMarkers[MARKER_HOME];
    const float scale = m_Zoom.CurrentValue;
    // The thermal's three rings.
    if (g_pWind && g_pWind->GetThermal().m_bActive && g_pWind->GetThermal().m_bMarkerShown)
    {
        const CThermal& th = g_pWind->GetThermal();
        int tx, ty;
        WorldToScreen(th.m_Position, &tx, &ty);
        const float radii[3] = {th.m_fRadius, th.m_fRadius1, th.m_fRadius2};
        const int colours[3] = {COL_LIGHT_GREEN, COL_LIGHT_RED, COL_LIGHT_BLUE};
        for (int i = 0; i < 3; ++i)
        {
            g_GRColor = MapColour(colours[i], 0x64);
            // The radii are in metres, so they are divided by the scale: 50 m at 0.5 m/px is 100
            // pixels.
            GR_DrawCircle(tx, ty, int(radii[i] / scale));
        }
    }
    // The game's stars not yet collected; the one the guide points at in its own colour.
    if (IsGameModeActive() && g_pScenario && g_pScenario->GetStarsGame())
    {
        const CStarsGame& stars = *g_pScenario->GetStarsGame();
        const int sprite = g_SpriteIds[SPR_GAME_STAR_16];
        for (size_t i = 0; i < stars.GetStars().size(); ++i)
        {
            const CSceneObject* star = stars.GetStars()[i]->m_pSceneObject;
            if (!star || star->IsHidden())
                continue;
            int sx, sy;
            WorldToScreen(star->GetPosition(), &sx, &sy);
            g_GRColor = g_StdColors[(int)i == stars.GetTargetIndex() ? COL_RED : COL_YELLOW];
            GR_DrawSpriteEx(sprite, float(sx - 8), float(sy - 8), 16, 16);
        }
    }
    if (g_pEngineDynamic)
    {
        g_GRColor = TextColour(0x32);
        // The unclamped positions keep the line's true direction even when a marker sprite is held
        // at the edge.
        GR_DrawLine(model.screenX, model.screenY, home.screenX, home.screenY);
    }
    const bool blinkOn = BlinkIsOn(g_pBlink500ms50);
    // A marker held at the edge blinks to show that its real place is outside the view; one inside
    // is steady.
    if (!home.outside || blinkOn)
    {
        g_GRColor = m_nHover == HOVER_HOME ? FocusColour(255) : TextColour(0xC8);
        // The offsets of 16 and 32 put the middle of the sprite's bottom edge on the point, like a
        // pin.
        GR_DrawSpriteEx(GR_FindSpriteQuiet("MAP_MARK_GLOBE_H"), float(home.insideX - 16), float(home.insideY - 32), 32,
                        32);
    }
    if (!g_pEngineDynamic)
        return;
    const CRigidBody* body = g_pEngineDynamic->GetRigidBody();
    const float heading = body->m_Attitude.x;
    if (!model.outside || blinkOn)
    {
        // The camera's sprite is drawn first so that the model's lies on top of it.
        if (g_pEngineDynamic->HasActiveOnboardCamera())
        {
            g_GRColor = TextColour(0x80);
            GR_DrawSpriteRotated(GR_FindSpriteQuiet("MAP_CMAERA_FOV"), float(model.insideX), float(model.insideY),
                                 -heading, 16.0f, 32.0f);
        }
        g_GRColor = m_nHover == HOVER_MODEL ? FocusColour(255) : SecondColour(255);
        GR_DrawSpriteRotated(GR_FindSpriteQuiet("MAP_OWNSHIP"), float(model.insideX), float(model.insideY), -heading,
                             15.0f, 19.0f);
    }
    const float vx = body->m_Velocity.x, vy = body->m_Velocity.y;
    const float v = std::sqrt(vx * vx + vy * vy);
    // The threshold hides the vector of a model at rest and keeps the division by v away from
    // zero.
    if (v > 0.1f)
    {
        // The line starts 18 pixels from the model, clear of its sprite, and grows by 4 pixels per
        // m/s: at 10 m/s it runs from 18 to 58. The y part is negated because screen y points
        // down.
        const float ux = vx / v, uy = -vy / v;
        g_GRColor = FocusColour(0xC8);
        GR_DrawLine(model.screenX + int(18.0f * ux), model.screenY + int(18.0f * uy),
                    model.screenX + int((18.0f + 4.0f * v) * ux), model.screenY + int((18.0f + 4.0f * v) * uy));
    }
}

void CViewMap::DrawReadouts()
{
    if (!g_pEngineDynamic)
        return;
    int cx, cy, w, h;
    GetClientRect(&cx, &cy, &w, &h);
    const bool large = (w < h ? w : h) > 400;
    const int font = large ? F_12_Arial_W : F_10_Arial_W;
    const int line = large ? 16 : 12;
    const int c = m_nMargin;
    const bool blinkOn = BlinkIsOn(g_pBlink500ms50);
    auto draw = [&](int x, int y, uint32_t flags, const CStr& text, int* pRect, const char* hint) {
        g_GRTextFlags = flags | GR_TEXT_SHADOW1;
        g_GRColor = TextColour(220);
        g_GRShadowColor = MapColour(COL_BLACK, 100);
        TGRRect r{};
        GR_DrawText(font, x, y, text.Get(), 1.0f, &r);
        if (pRect)
        {
            const TGRRect* vp = GR_GetViewport();
            // The text rectangle is relative to the current viewport, so the viewport's origin is
            // added for the mouse rectangle. The hint is read only here, which is why calls
            // without a rectangle can pass null for it.
            SetMouseRect(pRect, r.x + (vp ? vp->x : 0), r.y + (vp ? vp->y : 0), r.w, r.h, -1,
                         g_pTranslator ? g_pTranslator->GetText(hint) : hint, "", "", 0, 0);
        }
    };
    const uint32_t topLeft = GR_TEXT_TOP | GR_TEXT_LEFT, bottomLeft = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
    const int bx = int(0.4f * float(w));
    if (m_bHasBattery)
        draw(bx, c, topLeft, m_Battery, nullptr, nullptr);
    draw(bx + 50, c, topLeft, m_FlightTime, &m_aReadoutRects[0], "IDS_OSD_FLIGHT_TIME");
    draw(w - c - 60, c, topLeft, m_Rssi, nullptr, nullptr);
    draw(w / 2, h - 3 * line - c, GR_TEXT_BOTTOM | GR_TEXT_CENTER, m_FlightMode, nullptr, nullptr);
    draw(w / 2 - 70, h - line - c, bottomLeft, m_aReadout[0], &m_aReadoutRects[1], "IDS_OSD_GROUND_SPEED");
    draw(w / 2 - 70, h - c, bottomLeft, m_aReadout[1], &m_aReadoutRects[2], "IDS_OSD_VERTICAL_VELOCITY");
    // While the distance limit is violated the read-out blinks; the altitude below does the same.
    if (!g_pEngineDynamic->m_bDistanceViolated || blinkOn)
        draw(w / 2 + 40, h - line - c, bottomLeft, m_aReadout[2], &m_aReadoutRects[3], "IDS_OSD_HOME_DISTANCE");
    if (!g_pEngineDynamic->m_bAltitudeViolated || blinkOn)
        draw(w / 2 + 40, h - c, bottomLeft, m_aReadout[3], &m_aReadoutRects[4], "IDS_OSD_ALTITUDE");
    // The text flags are global, so the default alignment is put back for whatever draws next.
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
}

void CViewMap::DrawScaleBar()
{
    int cx, cy, w, h;
    GetClientRect(&cx, &cy, &w, &h);
    const int x = m_nMargin, y = h - m_nMargin, len = m_nScaleBarLength;
    g_GRColor = TextColour(0xB4);
    GR_DrawLine(x, y, x + len, y);
    GR_DrawLine(x, y, x, y - 5);
    GR_DrawLine(x + len, y, x + len, y - 5);
    g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_RIGHT;
    GR_DrawText(F_10_Arial_W, x + len, y - 2, m_ScaleLabel.Get());
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
}

void CViewMap::Render2D()
{
    if (!IsVisible())
        return;
    // The margin is -1 until the first layout, so a view drawn before any resize event lays itself
    // out here.
    if (m_nMargin < 0)
        OnResize();
    SetViewport2DClient("ViewMap");
    if (g_pEngineDynamic)
        DrawTrack();
    // Later calls paint over earlier ones: markers cover the track, and the buttons stay on top of
    // the map's own drawing.
    DrawMarkers();
    DrawReadouts();
    DrawScaleBar();
    m_pControls->Render();
    if (PluginDrawsInMap())
        g_pPluginLoaderDLL->DrawLabels(GetViewPort());
    // The window's whole rectangle, caption included: what lies under it is hidden.
    if (!IsMaximized())
    {
        // The area is noted in the whole view's viewport, then the client one is restored for the
        // base class's drawing.
        SetViewport2DView("ViewMap area");
        GR_NoteArea(TGRRect{0, 0, GR_GetViewport()->w, GR_GetViewport()->h}, "map view");
        SetViewport2DClient("ViewMap");
    }
    CView::Render2D();
}
