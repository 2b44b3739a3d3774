// FLY_CameraShips.cpp - the five camera control pages: their controls, layout, fade and
// overlays (stick markers, slider handles, the follow mode's silhouette and camera marker, the
// field-of-view readout).
#include "fly/FLY_CameraShips.h"

#include <cmath>
#include <cstdio>

#include "core/FrameClock.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_Modes.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Shadow.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_ViewPort.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_ModelInfo.h"
#include "ui/U_Services.h"

namespace
{
const char* Tr(const char* key)
{
    const char* t = g_pTranslator ? g_pTranslator->GetText(key, true) : "";
    return (t && *t) ? t : key;
}

int Sprite(const char* name) { return g_pSpriteList ? g_pSpriteList->FindQuiet(name) : -1; }

// Page sizes and their distance from the view's right edge, pixels.
struct TPageGeometry
{
    int fromRight, width, height;
};
const TPageGeometry s_Geometry[SHIP_PAGE_COUNT] = {
    {138, 128, 256},   // free (160 high in the top-down view)
    {74, 64, 160},     // zoom manual
    {74, 64, 160},     // zoom land
    {106, 96, 256},    // follow
    {106, 96, 256},    // relative
};
constexpr int FREE_TOP_DOWN_HEIGHT = 160;
// A view's caption bar and margin above its client area, px.
constexpr int kCaptionRoom_px = 20;
}   // namespace

int CameraShipPageOfMode(int mode)
{
    switch (mode)
    {
    case MODE_FREE: return SHIP_FREE;
    case ZOOM_MANUAL: return SHIP_ZOOM_MANUAL;
    case ZOOM_LAND: return SHIP_ZOOM_LAND;
    case MODE_FOLLOW: return SHIP_FOLLOW;
    case MODE_RELATIVE: return SHIP_RELATIVE;
    default: return -1;
    }
}

CCameraShips::CCameraShips(CCamera* pCamera) : m_pCamera(pCamera)
{
    for (int i = 0; i < SC_CONTROL_COUNT; ++i)
    {
        m_apControls[i] = nullptr;
        m_abPressed[i] = false;
    }
    BuildPage(SHIP_FREE, "CameraShip Free", "IDS_UC_CAMERA_MODE_FREE");
    AddButton(SHIP_FREE, SC_FREE_RESET, "IDS_CAM_FREE_RST_S", 0, 32, 128, 32);
    AddButton(SHIP_FREE, SC_FREE_PAD_TR, "IDS_CAM_FREE_PAD_TR_S", 0, 64, 96, 96);
    AddButton(SHIP_FREE, SC_FREE_PAD_RT, "IDS_CAM_FREE_PAD_RT_S", 0, 160, 96, 96);
    AddButton(SHIP_FREE, SC_FREE_ALT, "IDS_CAM_FREE_ALT_S", 96, 64, 32, 96);
    AddButton(SHIP_FREE, SC_FREE_LOOK, "IDS_CAM_FREE_LOOK_S", 96, 160, 32, 96);
    // The altitude slider sets a rate that springs back: its handle rests in the middle, where an
    // upright caption would lie under it. Its short caption reads across at the top.
    m_apControls[SC_FREE_ALT]->SetCaptionPlace(CCI_Button::CAPTION_TOP);

    BuildPage(SHIP_ZOOM_MANUAL, "CameraShip ZoomManual", "IDS_UC_CAMERA_ZOOM_MANUAL");
    AddButton(SHIP_ZOOM_MANUAL, SC_FPZM_RESET, "IDS_CAM_FPZM_RST_S", 0, 32, 64, 32);
    AddButton(SHIP_ZOOM_MANUAL, SC_FPZM_SLIDER, "IDS_CAM_FPZM_SL_S", 0, 64, 32, 96);
    AddButton(SHIP_ZOOM_MANUAL, SC_FPZM_P1, "IDS_CAM_FPZM_P1_S", 32, 64, 32, 32);
    AddButton(SHIP_ZOOM_MANUAL, SC_FPZM_P2, "IDS_CAM_FPZM_P2_S", 32, 96, 32, 32);
    AddButton(SHIP_ZOOM_MANUAL, SC_FPZM_P3, "IDS_CAM_FPZM_P3_S", 32, 128, 32, 32);

    BuildPage(SHIP_ZOOM_LAND, "CameraShip ZoomLand", "IDS_UC_CAMERA_ZOOM_LAND");
    AddButton(SHIP_ZOOM_LAND, SC_ZL_RESET, "IDS_CAM_ZL_RST_S", 0, 32, 64, 32);
    AddButton(SHIP_ZOOM_LAND, SC_ZL_SLIDER, "IDS_CAM_ZL_SL_S", 0, 64, 32, 96);
    AddButton(SHIP_ZOOM_LAND, SC_ZL_P1, "IDS_CAM_ZL_P1_S", 32, 64, 32, 32);
    AddButton(SHIP_ZOOM_LAND, SC_ZL_P2, "IDS_CAM_ZL_P2_S", 32, 96, 32, 32);
    AddButton(SHIP_ZOOM_LAND, SC_ZL_P3, "IDS_CAM_ZL_P3_S", 32, 128, 32, 32);

    BuildPage(SHIP_FOLLOW, "CameraShip Follow", "IDS_UC_CAMERA_MODE_FOLLOW");
    AddButton(SHIP_FOLLOW, SC_FOLLOW_RESET, "IDS_CAM_FOLLOW_RST_S", 0, 32, 96, 32);
    AddButton(SHIP_FOLLOW, SC_FOLLOW_PAD, "IDS_CAM_FOLLOW_PAD_S", 0, 64, 96, 96);
    AddButton(SHIP_FOLLOW, SC_FOLLOW_SLIDER, "IDS_CAM_FOLLOW_SL_RANGE_S", 0, 160, 32, 96);
    static const char* s_FollowKeys[6] = {"IDS_CAM_FOLLOW_P1_S", "IDS_CAM_FOLLOW_P2_S", "IDS_CAM_FOLLOW_P3_S",
                                          "IDS_CAM_FOLLOW_P4_S", "IDS_CAM_FOLLOW_P5_S", "IDS_CAM_FOLLOW_P6_S"};
    for (int i = 0; i < 6; ++i)
        AddButton(SHIP_FOLLOW, SC_FOLLOW_P1 + i, s_FollowKeys[i], i < 3 ? 32 : 64, 160 + 32 * (i % 3), 32, 32);

    BuildPage(SHIP_RELATIVE, "CameraShip Relative", "IDS_UC_CAMERA_MODE_RELATIVE");
    AddButton(SHIP_RELATIVE, SC_REL_RESET, "IDS_CAM_RELATIVE_RST_S", 0, 32, 96, 32);
    AddButton(SHIP_RELATIVE, SC_REL_PAD, "IDS_CAM_RELATIVE_PAD_S", 0, 64, 96, 96);
    AddButton(SHIP_RELATIVE, SC_REL_P1, "IDS_CAM_RELATIVE_P1_S", 32, 160, 32, 32);
    AddButton(SHIP_RELATIVE, SC_REL_P2, "IDS_CAM_RELATIVE_P2_S", 32, 192, 32, 32);
    AddButton(SHIP_RELATIVE, SC_REL_P3, "IDS_CAM_RELATIVE_P3_S", 32, 224, 32, 32);
    AddButton(SHIP_RELATIVE, SC_REL_ZOOM, "IDS_CAM_RELATIVE_SL_ZOOM_S", 64, 160, 32, 96);
    SetAlpha((int)(pCamera->pageAlpha.CurrentValue * 255.0f));
}

CCameraShips::~CCameraShips()
{
    ReleaseGraphics();
    for (CControlPageEx& page : m_Pages)
        page.Clear();
    for (CCI_Button*& b : m_apControls)
    {
        delete b;
        b = nullptr;
    }
}

void CCameraShips::BuildPage(int page, const char* name, const char* commandKey)
{
    CControlPageEx& p = m_Pages[page];
    p.Init(name);
    CStr shortKey, longKey;
    shortKey.Assign(commandKey);
    shortKey.Append("_S");
    longKey.Assign(commandKey);
    longKey.Append("_L");
    // The shipped sprite sheet has only labelled stand-in tiles for the camera pages, which
    // show their sprite names: translated captions read better until real pictures exist.
    const int width = s_Geometry[page].width;
    const char* title = Tr(shortKey.Get());
    CCI_StaticText& t = m_Titles[page];
    t.Init(width / 2, 10, title, CCI_StaticText::TYPE_CENTRE);
    // A title wider than its page goes on two lines of the small font in the band above the
    // buttons (the page clips what leaves it).
    int tw = 0, th = 0;
    GR_MeasureText(F_10_Arial_W, title, &tw, &th);
    if (tw > width - 4)
    {
        t.SetFont(F_08_Arial_W);
        t.SetWrapWidth(width - 4);
        t.SetPosition(width / 2, 1);
    }
    t.CBControlItem::SetText(title, Tr(longKey.Get()));
    p.AddItem(&t);
}

void CCameraShips::AddButton(int page, int control, const char* key, int x, int y, int w, int h)
{
    CCI_Button* b = new CCI_Button();
    b->Init(x, y, w, h, Tr(key));
    // The pads show a stick marker or the model's silhouette in their middle: the caption goes
    // to the top. The upright sliders and the look button are too narrow for a caption across.
    if (w >= 96 && h >= 96)
        b->SetCaptionPlace(CCI_Button::CAPTION_TOP);
    else if (w <= 32 && h > w)
        b->SetCaptionPlace(CCI_Button::CAPTION_UPWARDS);
    m_apControls[control] = b;
    m_Pages[page].AddItem(b);
}

void CCameraShips::RunPage(int mode)
{
    const int page = CameraShipPageOfMode(mode);
    if (page < 0)
        return;
    m_Pages[page].Update();
    for (int i = 0; i < SC_CONTROL_COUNT; ++i)
        if (m_apControls[i])
            m_apControls[i]->SetToggled(m_abPressed[i]);
}

bool CCameraShips::IsHeld(int control) const
{
    const CCI_Button* b = m_apControls[control];
    return b && !b->IsHidden() && b->GetPressState() == CCI_Button::PRESS_MOUSE;
}

bool CCameraShips::PollClick(int control)
{
    CCI_Button* b = m_apControls[control];
    return b && b->PollClick(nullptr);
}

void CCameraShips::SetDrawnPressed(int control, bool pressed) { m_abPressed[control] = pressed; }

void CCameraShips::SetHidden(int control, bool hidden)
{
    if (m_apControls[control])
        m_apControls[control]->SetHidden(hidden);
}

int CCameraShips::DeliverEvent(int mode, const TKeyEvent& ev)
{
    const int page = CameraShipPageOfMode(mode);
    if (page < 0 || !m_pCamera->pagesShown || g_bAsteroidsActive)
        return 0;
    return m_Pages[page].HandleKeyEvent(ev);
}

void CCameraShips::Layout(const int viewRect[4], bool topDown, int bottom)
{
    const int width = viewRect[2], height = viewRect[3];
    for (int i = 0; i < SHIP_PAGE_COUNT; ++i)
    {
        const TPageGeometry& g = s_Geometry[i];
        const int h = (i == SHIP_FREE && topDown) ? FREE_TOP_DOWN_HEIGHT : g.height;
        int y = (height - h) / 2;
        if (bottom > 0 && y + h > bottom)
            y = bottom - h;
        if (y < 0)
            y = 0;
        m_Pages[i].SetRect(TGRRect{width - g.fromRight, y, g.width, h});
    }
}

void CCameraShips::SetAlpha(int alpha)
{
    m_Alpha = alpha;
    // The faces fade with the page; the captions stay readable on top of them.
    static const int s_Faces[][2] = {
        {CCI_Button::COLOUR_TOGGLED, COL_GREY_100}, {CCI_Button::COLOUR_NORMAL, COL_GREY_080},
        {CCI_Button::COLOUR_PRESSED, COL_GREY_095}, {CCI_Button::COLOUR_DISABLED, COL_GREY_050},
        {CCI_Button::COLOUR_HOVER, COL_GREY_090},
    };
    for (CCI_Button* b : m_apControls)
    {
        if (!b)
            continue;
        for (const auto& f : s_Faces)
        {
            TColorRGBA8 c = g_StdColors[f[1]];
            c.a = (uint8_t)(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
            b->SetColour(f[0], c);
        }
    }
}

bool CCameraShips::IsPointerOverPage(int /*mode*/) const { return UI_MouseRectWasHit(m_pCamera->pageMouseRect); }

// A page taller than its view (the close-up window at its small size) would hang out of it over
// the main view: it is not shown there.
bool CCameraShips::Fits(int page) const
{
    return m_Pages[page].GetPageRect().h <= m_pCamera->viewRect[3] - kCaptionRoom_px;
}

bool CCameraShips::GetShownRect(int mode, TGRRect* pRect) const
{
    const int page = CameraShipPageOfMode(mode);
    if (page < 0 || m_Alpha <= 0 || !m_pCamera->pagesShown || !Fits(page))
        return false;
    *pRect = m_Pages[page].GetPageRect();
    return true;
}

void CCameraShips::ReleaseGraphics()
{
    UI_ReleaseMouseRect(&m_pCamera->pageMouseRect);
    // The page's own controls go too: a page no longer drawn (its view closed, the pages
    // hidden) must not keep catching clicks where it stood.
    for (CControlPageEx& page : m_Pages)
        page.ResetInput();
}

void CCameraShips::Render(int mode)
{
    const int page = CameraShipPageOfMode(mode);
    if (page < 0 || m_Alpha <= 0 || !Fits(page))
        return;
    CControlPageEx& p = m_Pages[page];
    UI_SetMouseRect(&m_pCamera->pageMouseRect, p.GetPageRect(), -1, nullptr, nullptr, nullptr, 0, 0);
    GR_NoteArea(p.GetPageRect(), "camera page");
    p.Render();
    RenderOverlays(mode);
}

void CCameraShips::RenderOverlays(int mode)
{
    const CCamera& c = *m_pCamera;
    const int page = CameraShipPageOfMode(mode);
    const TGRRect& r = m_Pages[page].GetPageRect();
    const int handle = Sprite("FOLLOW_SL_RANGE_HANDLE");
    const TColorRGBA8 saved = g_GRColor;
    g_GRColor = g_StdColors[COL_WHITE];
    g_GRColor.a = (uint8_t)m_Alpha;
    char text[32];
    switch (mode)
    {
    case MODE_FREE:
    {
        const int stick = Sprite("INS_STICK");
        if (stick >= 0)
        {
            GR_DrawSprite(stick, (float)r.x + 32 + 28 * c.freeStrafe, (float)r.y + 96 - 28 * c.freeForward);
            if (m_apControls[SC_FREE_PAD_RT] && !m_apControls[SC_FREE_PAD_RT]->IsHidden())
                GR_DrawSprite(stick, (float)r.x + 32 + 28 * c.freeTurn, (float)r.y + 192 - 28 * c.freePitch);
        }
        if (handle >= 0)
            GR_DrawSprite(handle, (float)r.x + 96, (float)r.y + 108 - 36 * c.freeAltitude);
        break;
    }
    case ZOOM_MANUAL:
        if (handle >= 0)
            GR_DrawSprite(handle, (float)r.x, (float)r.y + std::round(72.0f + 72.0f * c.zoomManualNorm));
        if (c.pagesOpaque || c.pagesHovered)
        {
            // The horizontal field of view, as photographers read a lens.
            const float hfov = 2.0f * std::atan(std::tan(0.5f * c.vfov * DEG_TO_RAD) * c.aspect) * RAD_TO_DEG;
            std::snprintf(text, sizeof text, hfov < 10.0f ? "%.1f" : "%.0f", hfov);
            g_GRColor.a = (uint8_t)(m_Alpha * 3 / 4);
            g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_MIDDLE;
            GR_DrawText(GR_LabelFont(0), r.x + 16, r.y + 68, text, 1.0f);
        }
        break;
    case ZOOM_LAND:
        if (handle >= 0)
            GR_DrawSprite(handle, (float)r.x, (float)r.y + std::round(72.0f + 72.0f * c.zoomLandNorm));
        break;
    case MODE_FOLLOW:
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo && g_pEngineDynamic->m_pModelInfo->m_pShadow)
            g_pEngineDynamic->m_pModelInfo->m_pShadow->DrawScreen(r.x + 10, r.y + 80, 64, 64,
                                                                   -c.followHeading - 180.0f);
        const int cam = Sprite("FOLLOW_CAM");
        if (const CSprite* s = cam >= 0 ? g_pSpriteList->Get(cam) : nullptr)
        {
            const TColorRGBA8 keep = g_GRColor;
            g_GRColor = g_StdColors[52];
            g_GRColor.a = (uint8_t)m_Alpha;
            // Turned about its middle (the sprite's pivot is in pixels, its angle in radians).
            const float a = (c.followElevation - 90.0f) * DEG_TO_RAD;
            GR_DrawSpriteRotated(cam, (float)r.x + 76 - 10 * std::sin(a),
                                 (float)r.y + 144 - 64 * (c.followElevation + 90.0f) / 180.0f, a, 0.5f * s->m_W,
                                 0.5f * s->m_H);
            g_GRColor = keep;
        }
        if (handle >= 0)
            GR_DrawSprite(handle, (float)r.x, (float)r.y + std::round(168.0f + 72.0f * (1.0f - c.followDistanceNorm)));
        break;
    }
    case MODE_RELATIVE:
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo && g_pEngineDynamic->m_pModelInfo->m_pShadow)
            g_pEngineDynamic->m_pModelInfo->m_pShadow->DrawScreen(r.x + 10, r.y + 80, 64, 64,
                                                                   180.0f - c.gimbalPan * RAD_TO_DEG);
        // The onboard camera's horizontal field of view; 127 is the font's degree sign.
        const float hfov = 2.0f * std::atan(std::tan(0.5f * c.vfov * DEG_TO_RAD) * c.aspect) * RAD_TO_DEG;
        std::snprintf(text, sizeof text, hfov < 10.0f ? "%.1f" : "%.0f\x7f", hfov);
        g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_MIDDLE;
        GR_DrawText(GR_LabelFont(0), r.x + 80, r.y + 164, text, 1.0f);
        break;
    }
    default:
        break;
    }
    g_GRColor = saved;
}


// ---------------------------------------------------------------------------------------------
// The camera's page operations

void CCamera::LayoutShipPages()
{
    if (m_pViewPort)
    {
        const CRect& r = m_pViewPort->GetRect();
        viewRect[0] = r.x;
        viewRect[1] = r.y;
        viewRect[2] = r.w;
        viewRect[3] = r.h;
    }
    aspect = viewRect[3] > 0 ? (float)viewRect[2] / (float)viewRect[3] : 1.0f;
    if (m_pShips)
        m_pShips->Layout(viewRect, lookDownNorthUp, pageBottom);
}

void CCamera::UpdatePageFade()
{
    // The page stays faint until the pointer comes near it, and goes when the user hides it or
    // while the asteroids game holds the camera (its controls would do nothing there).
    constexpr float ALPHA_IDLE = 0.35f, ALPHA_HOVER = 0.95f;
    pagesHovered = m_pShips && m_pShips->IsPointerOverPage(mode);
    pageAlpha.TargetValue = pagesHovered ? ALPHA_HOVER : ALPHA_IDLE;
    if (!pagesShown || g_bAsteroidsActive)
    {
        pageAlpha.TargetValue = 0.0f;
        ReleaseGraphics();
    }
    const float before = pageAlpha.CurrentValue;
    pageAlpha.Step(g_RealFrameTime);
    if (pageAlpha.CurrentValue != before)
    {
        pagesOpaque = pageAlpha.CurrentValue > ALPHA_IDLE;
        if (m_pShips)
            m_pShips->SetAlpha((int)(pageAlpha.CurrentValue * 255.0f));
    }
}

void CCamera::Render2D()
{
    if (m_pShips && pageAlpha.CurrentValue > 0.0f)
        m_pShips->Render(mode);
}

bool CCamera::GetShownPageRect(TGRRect* pRect) const
{
    return m_pShips && pageAlpha.CurrentValue > 0.0f && m_pShips->GetShownRect(mode, pRect);
}

void CCamera::ReleaseGraphics()
{
    if (m_pShips)
        m_pShips->ReleaseGraphics();
}
