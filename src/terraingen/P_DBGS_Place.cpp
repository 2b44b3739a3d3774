// P_DBGS_Place.cpp - pages B1 and B2 of the generator: the photo preview with zoom and pan, the
// corner markers dragged onto points whose coordinates are typed beside them (B1) and the
// three start markers with their headings (B2). A marker dragged near the screen's edge
// scrolls the view and stays under the pointer.
#include "terraingen/P_DBGS.h"

#include <algorithm>
#include <cmath>

#include "core/FrameClock.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"

namespace
{
enum { DISPLAY_AREA = 4, KEY_PAGE_UP = 201, KEY_PAGE_DOWN = 209 };
// A marker is taken wherever it is drawn, whatever the zoom: within its 64-pixel sight (32 menu
// pixels of its point) or on the 32-pixel number badge under it (22 to 54 pixels below). With
// less, a press on the arrow's wings or on the badge missed the marker and panned the photo.
constexpr float kSightRadius_px = 32.0f;
constexpr float kBadgeHalfWidth_px = 16.0f, kBadgeTop_px = 22.0f, kBadgeBottom_px = 54.0f;

// Leaves the global draw colour white and the text flags changed, so callers set g_GRColor again
// before drawing in another colour.
void ShadowText(int font, int x, int y, const char* text, uint32_t flags)
{
    g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    g_GRTextFlags = flags | GR_TEXT_SHADOW1;
    GR_DrawText(font, x, y, text);
}
}  // namespace

// Decides whether a marker can be hit and drawn, from the current page and the coordinate method.
// Marker 0 is refused because it is the view offset.
bool CProcDBGS::IsMarkerActive(int marker) const
{
    if (marker < 1 || marker >= CDBGSCoordRecords::MARKERS)
        return false;
    // The masks need one bit in common, so a marker may belong to more than one page.
    if ((m_Coord.m_Markers[marker].pageMask & m_Coord.m_PageMask) == 0)
        return false;
    if (marker == CDBGSCoordRecords::MARKER_C2 && m_Set.geoMethod == 1)
        return false;
    if (marker >= CDBGSCoordRecords::MARKER_C1 && m_Set.geoMethod == 2)
        return false;
    return true;
}

// Also stores the pointer in photo coordinates, which UpdateDrag and OnPlacementKey read, so it
// has to run before them. The result 0 means no marker, and as an index it is the view offset,
// which makes a drag pan the photo.
int CProcDBGS::HitTestMarker()
{
    CDBGSCoordRecords& c = m_Coord;
    // The photo is 2048 menu pixels wide at scale 1, with the screen centre at 400, 300. At scale
    // 0.5 and no offset, a pointer at x = 656 is 256 / 1024 = 0.25 right of the photo's centre.
    const float unit = 2048 * c.m_Scale;
    m_CursorX = (m_MenuX - 400) / unit - c.m_Markers[0].x;
    m_CursorY = (m_MenuY - 300) / unit - c.m_Markers[0].y;
    int hit = 0;
    for (int i = 1; i < CDBGSCoordRecords::MARKERS; i++)
    {
        if (!IsMarkerActive(i))
            continue;
        // The pointer from the marker's point, in menu pixels.
        const float dx = (m_CursorX - c.m_Markers[i].x) * unit, dy = (m_CursorY - c.m_Markers[i].y) * unit;
        const bool onSight = dx * dx + dy * dy < kSightRadius_px * kSightRadius_px;
        const bool onBadge = c.m_Markers[i].sprite >= 0 && std::fabs(dx) <= kBadgeHalfWidth_px && dy >= kBadgeTop_px &&
                             dy <= kBadgeBottom_px;
        // There is no break, so among overlapping markers the highest number wins. Markers are
        // drawn in ascending order, so that is the one on top.
        if (onSight || onBadge)
            hit = i;
    }
    return hit;
}

void CProcDBGS::RunPlacementPage()
{
    CDBGSCoordRecords& c = m_Coord;
    CalcGeoReference();
    // Brings headings into 0 to below 360: -10 becomes 350 and 360 becomes 0. One turn is
    // corrected per frame, so 800 takes two frames to reach 80.
    for (CCI_EditNumber* box : c.m_pHeading)
    {
        const double h = box->GetValue();
        if (h < 0)
            box->SetValue(h + 360, false);
        else if (h >= 360)
            box->SetValue(h - 360, false);
    }
    // After a page change the function returns at once, so no zoom or drag of this page follows in
    // the same frame.
    if (m_pNext->PollClick(nullptr))
    {
        SetPage(NextPage(m_Page, m_Set.geoMethod));
        return;
    }
    if (m_pBack->PollClick(nullptr))
    {
        SetPage(BackPage(m_Page, m_Set.geoMethod));
        return;
    }
    if (c.m_pZoomOut->PollClick(nullptr))
        ZoomOut();
    if (c.m_pZoomIn->PollClick(nullptr))
        ZoomIn();
    // Comes after the zoom buttons so that the hit is tested at the new scale, and before
    // UpdateDrag, which picks up the hovered marker.
    c.m_Hovered = HitTestMarker();
    if (c.m_Hovered > 0)
        SetCursorShape(CURSOR_TRANSLATE, true);

    // Without an input device the button counts as released, which ends a drag in progress.
    UpdateDrag(g_pInput && g_pInput->IsMouseButtonDown(0), g_MeanRealFrameTime);
}

// Starts, ends and carries out a drag. Positions are worked out from where the drag began rather
// than added up frame by frame, so rounding does not build up.
void CProcDBGS::UpdateDrag(bool down, float dt)
{
    CDBGSCoordRecords& c = m_Coord;
    if (!c.m_bDragging && down)
    {
        // A press on a control belongs to the control: it never drags the photo.
        bool onControl = false;
        for (int i = 0; i < m_pPage->GetCount() && !onControl; i++)
        {
            CBControlItem* item = m_pPage->GetItem(i);
            TGRRect r;
            if (item && !item->IsHidden())
            {
                item->GetRect(&r);
                onControl = RectContains(r, m_MenuX, m_MenuY);
            }
        }
        // A marker lying under a control can still be taken; with no marker hovered, a control
        // blocks the drag.
        if (!onControl || c.m_Hovered > 0)
        {
            c.m_bDragging = true;
            // With nothing hovered this is 0, so the view offset is dragged and the photo pans.
            c.m_Dragged = c.m_Hovered;
            c.m_DragMouseX = m_MouseX;
            c.m_DragMouseY = m_MouseY;
            c.m_DragStartX = c.m_Markers[c.m_Dragged].x;
            c.m_DragStartY = c.m_Markers[c.m_Dragged].y;
        }
    }
    else if (c.m_bDragging && !down)
    {
        c.m_bDragging = false;
        // The idle value is -1 because 0 already means the photo.
        c.m_Dragged = -1;
    }
    if (c.m_bDragging && c.m_Dragged >= 0)
    {
        const float unit = 2048 * c.m_Scale;
        TDBGSMarker& m = c.m_Markers[c.m_Dragged];
        // Mouse pixels become photo units: at scale 0.5, a move of 512 pixels shifts the marker by
        // 0.5.
        m.x = c.m_DragStartX + (m_MouseX - c.m_DragMouseX) / unit;
        m.y = c.m_DragStartY + (m_MouseY - c.m_DragMouseY) / unit;
        if (c.m_Dragged > 0)
        {
            // Keeps a marker on the photo square; the view offset has its own clamp at the end.
            m.x = std::clamp(m.x, -0.5f, 0.5f);
            m.y = std::clamp(m.y, -0.5f, 0.5f);
            // The view scrolls only while the pointer is over the photo square.
            if (std::fabs(m_CursorX) <= 0.5f && std::fabs(m_CursorY) <= 0.5f)
            {
                // The scroll speed in pixels per second rises over the outer 40 pixels of the
                // screen: x = 20 gives -250 and x = 780 gives 250. Between the strips it is 0.
                float vx = MapRangeClampIntIn(m_MenuX, 0, 40, -500, 0);
                if (vx == 0)
                    vx = MapRangeClampIntIn(m_MenuX, 760, 800, 0, 500);
                float vy = MapRangeClampIntIn(m_MenuY, 0, 40, -500, 0);
                if (vy == 0)
                    vy = MapRangeClampIntIn(m_MenuY, 560, 600, 0, 500);
                // Once one edge scrolls, the other axis follows the pointer's distance from the
                // screen centre, so the view can move diagonally. At the left edge with y = 450,
                // vy is 250.
                if (vx != 0)
                    vy = MapRangeClampIntIn(m_MenuY, 0, 600, -500, 500);
                else if (vy != 0)
                    vx = MapRangeClampIntIn(m_MenuX, 0, 800, -500, 500);
                // Speed times frame time, in photo units: 500 pixels per second over 0.02 s at
                // scale 0.5 is 10 / 1024, about 0.01.
                const float dxn = vx * dt / unit, dyn = vy * dt / unit;
                // The view moves against the scroll and the drag origin with it by the same
                // amount. The two cancel on screen, which holds the marker under the pointer.
                c.m_Markers[0].x -= dxn;
                c.m_Markers[0].y -= dyn;
                c.m_DragStartX += dxn;
                c.m_DragStartY += dyn;
            }
        }
    }
    // Keeps the screen centre on the photo, also after OnPlacementKey has set the offset without a
    // limit.
    c.m_Markers[0].x = std::clamp(c.m_Markers[0].x, -0.5f, 0.5f);
    c.m_Markers[0].y = std::clamp(c.m_Markers[0].y, -0.5f, 0.5f);
}

// Acts on a press or its repeats without modifiers. The zoom keys return 314; the left button
// returns 0 even when it moves the focus.
int CProcDBGS::OnPlacementKey(const TKeyEvent& ev)
{
    if (!(ev.IsGoingDown() || ev.IsRepeat()) || (ev.flags & KEYF_MODIFIERS) != 0)
        return 0;
    switch (ev.key)
    {
    case KEY_PAGE_UP:
    case KEY_WHEEL_FORWARD:
    {
        // The photo point under the pointer is kept from before the zoom. Its negative as view
        // offset brings it to the screen centre: 0.25 needs an offset of -0.25.
        const float cx = m_CursorX, cy = m_CursorY;
        ZoomIn();
        m_Coord.m_Markers[0].x = -cx;
        m_Coord.m_Markers[0].y = -cy;
        // The pointer follows to the centre, so it stays on the same photo point and further wheel
        // steps zoom there.
        if (g_pInput)
            g_pInput->SetMousePos(GR_GetScreenWidth() / 2, GR_GetScreenHeight() / 2);
        return 314;
    }
    case KEY_PAGE_DOWN:
    case KEY_WHEEL_BACKWARD: ZoomOut(); return 314;
    case KEY_MOUSE_LEFT:
        if (m_Coord.m_Hovered == 0)
            m_pPage->RequestFocus(m_pBack);
        return 0;
    default: return 0;
    }
}

// Here x is the middle of the text and y its top. The text is measured first so that the box
// leaves 8 pixels at the sides and 4 above and below.
void CProcDBGS::DrawLabel(int x, int y, const char* text)
{
    int w = 0, h = 0;
    GR_MeasureText(F_12_Arial_W, text, &w, &h);
    g_GRColor = TColorRGBA8{51, 51, 51, 50};
    GR_FillRect(x - w / 2 - 8, y - 4, w + 16, h + 8);
    ShadowText(F_12_Arial_W, x, y, text, GR_TEXT_TOP | GR_TEXT_CENTER);
}

// Places the marker's edit boxes as well as drawing it, so the boxes follow zoom, pan and drag. ox
// and oy are the top left corner of the photo on screen.
void CProcDBGS::DrawMarker(int marker, int ox, int oy)
{
    const CDBGSCoordRecords& c = m_Coord;
    const TDBGSMarker& m = c.m_Markers[marker];
    const int size = (int)(2048 * c.m_Scale);
    // Shifts the centred range to start at 0: x = -0.5 falls on the left edge and 0.5 on the
    // right.
    const int sx = ox + (int)((m.x + 0.5f) * size), sy = oy + (int)((m.y + 0.5f) * size);
    int lat = -1, lon = -1;
    // lat stays -1 for a marker without coordinate records, and lon is used only when lat is set.
    GetMarkerRecords(marker, &lat, &lon);
    if (lat >= 0)
    {
        if (c.m_Coords[lat].pControl)
            c.m_Coords[lat].pControl->SetPosition(sx + 30, sy - 50);
        if (c.m_Coords[lon].pControl)
            c.m_Coords[lon].pControl->SetPosition(sx + 30, sy - 30);
    }
    CCI_EditNumber* heading = marker >= 1 && marker <= 3 ? c.m_pHeading[marker - 1] : nullptr;
    if (heading)
        heading->SetPosition(sx + 30, sy - 10);
    // Comes after the boxes are placed, so they keep up with the marker even while it is inactive.
    if (!IsMarkerActive(marker))
        return;
    // During a drag the highlight stays on the dragged marker, even if the pointer passes over
    // another one.
    const bool hot = (c.m_Hovered == marker && !c.m_bDragging) || c.m_Dragged == marker;
    g_GRColor = hot ? TColorRGBA8{255, 100, 100, 255} : TColorRGBA8{255, 255, 100, 255};
    // Degrees become a negated angle in radians: a heading of 90 gives about -1.57. Markers
    // without a heading box stay upright.
    const float angle = heading ? -(float)(heading->GetValue() * M_PI / 180) : 0.0f;
    if (m.mainSprite >= 0)
        GR_DrawSpriteEx(m.mainSprite, (float)sx, (float)sy, 64, 64, angle, 32, 32);
    if (m.sprite >= 0)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        // The badge covers 16 pixels either side and 22 to 54 below the point, the same area
        // HitTestMarker tests; change both together.
        GR_DrawSpriteEx(m.sprite, sx - 16.0f, sy + 22.0f, 32, 32);
    }
    if (heading && lat >= 0)
    {
        ShadowText(F_10_Arial_W, sx, sy - 42, c.m_Coords[lat].text.Get(), GR_TEXT_BOTTOM | GR_TEXT_CENTER);
        ShadowText(F_10_Arial_W, sx, sy - 28, c.m_Coords[lon].text.Get(), GR_TEXT_BOTTOM | GR_TEXT_CENTER);
    }
}

void CProcDBGS::DrawPlacementPage()
{
    GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    const CDBGSCoordRecords& c = m_Coord;
    const float s = c.m_Scale;
    // The inverse of the pointer conversion in HitTestMarker, so the two must agree or markers are
    // hit beside their picture. At scale 0.5 with no offset, ox is -512 + 400 = -112.
    const int ox = (int)((c.m_Markers[0].x * 2048 - 1024) * s) + 400;
    const int oy = (int)((c.m_Markers[0].y * 2048 - 1024) * s) + 300;
    const int size = (int)(2048 * s);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    if (c.m_PreviewTexture > 0)
        GR_DrawTexture(c.m_PreviewTexture, ox, oy, size, size);
    // The dragged marker is left out here and drawn last, which keeps it above the others.
    for (int i = 1; i < CDBGSCoordRecords::MARKERS; i++)
        if (i != c.m_Dragged)
            DrawMarker(i, ox, oy);
    if (c.m_Dragged >= 1)
        DrawMarker(c.m_Dragged, ox, oy);

    // Points at the first visible coordinate box whose value is still 0, searching from record 4.
    // Both stay 0 when no such box is found.
    m_AttentionX = m_AttentionY = 0;
    for (int r = 4; r < CDBGSCoordRecords::RECORDS; r++)
    {
        CCI_EditString* box = c.m_Coords[r].pControl;
        if (box && !box->IsHidden() && c.m_Coords[r].value == 0)
        {
            m_AttentionX = box->GetAbsX() + (r % 2 == 0 ? 105 : 100);
            m_AttentionY = box->GetAbsY() - 8;
            break;
        }
    }
    g_GRColor = TColorRGBA8{51, 51, 51, 50};
    GR_FillRect(320, 534, 160, 60);
    // The two coordinates need a valid georeference; the image width below is shown either way.
    if (c.m_bGeoValid)
    {
        ShadowText(F_10_PixelBorder_NP, 338, 540, c.m_Coords[2].text.Get(), GR_TEXT_TOP | GR_TEXT_LEFT);
        ShadowText(F_10_PixelBorder_NP, 338, 556, c.m_Coords[3].text.Get(), GR_TEXT_TOP | GR_TEXT_LEFT);
    }
    char width[32];
    std::snprintf(width, sizeof width, "%.0fm", c.m_ImageWidthM);
    ShadowText(F_10_PixelBorder_NP, 338, 572, width, GR_TEXT_TOP | GR_TEXT_LEFT);
    // Page B2 has its own text whatever the method. On B1 a method other than 0 or 1 leaves the
    // label empty, and no box is drawn.
    const char* label = "";
    if (m_Page == PAGE_B2)
        label = DBGSText("IDS_DBGS_SSTB_PLACE_PP");
    else if (m_Set.geoMethod == 0)
        label = DBGSText("IDS_DBGS_SSTB_PLACE_COORDS__TWO_COORDS");
    else if (m_Set.geoMethod == 1)
        label = DBGSText("IDS_DBGS_SSTB_PLACE_COORDS__ONE_COORD_AND_WIDTH");
    if (*label)
        DrawLabel(400, 10, label);
}
