// P_DBGS_Elev.cpp - page C of the generator: the elevation grid painted with raise, lower and
// smooth brushes on a top view of the photo (turned with the 3-D view), its colour view in
// 100-metre bands, and the 3-D preview of 40 x 40 cells drawn in immediate mode.
#include "terraingen/P_DBGS.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/FrameClock.h"
#include "core/Random.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"

namespace
{
// CELLS is the preview's side in quads, for the loops and the highlight in DrawTerrainPreview. The
// row and column helpers and the vertex formulas there write the same 40 as a literal, so a change
// here has to be made in them as well.
enum { DISPLAY_AREA = 4, CELLS = 40 };
// 178 / 256: half the photo's side (128 pixels) plus a margin of 50, so a brush can be centred
// outside the photo and still touch its border cells.
constexpr float NEAR_LIMIT = 0.6953125f;
// Staying short of 90 degrees keeps the eye from standing straight above its target, where the
// line of sight would be parallel to the up vector passed to gluLookAt and the view would be
// undefined.
constexpr float MAX_ELEVATION = 1.3962634f;   // 80 degrees
constexpr double TILE_CHECK_S = 10.0;
// The import's share of a frame: the page stays drawn, with its progress, while it reads.
constexpr double kImportBudget_s = 0.05;
// Handed to StepElevationImport together with the time budget, once per frame while an import
// runs.
constexpr int kImportRowsPerFrame = 32;
// The 3-D preview in the 800 x 600 menu: under the top map, between the help button on the left
// and the back button on the right.
const TGRRect kPreview{144, 320, 512, 280};
// The top map's centre: its compass letters, 134 pixels out, stay inside the menu.
const int kMapX = 400, kMapY = 146;

// Draws white text with a black shadow of the same alpha, so both fade together. It leaves the
// global colour, shadow colour and text flags changed; later drawing has to set its own.
void ShadowText(int font, int x, int y, const char* text, uint32_t flags, uint8_t alpha = 255)
{
    g_GRShadowColor = TColorRGBA8{0, 0, 0, alpha};
    g_GRColor = TColorRGBA8{255, 255, 255, alpha};
    g_GRTextFlags = flags | GR_TEXT_SHADOW1;
    GR_DrawText(font, x, y, text);
}

// The grid rows and columns a preview cell's corners sample.
int NorthRow(int k) { return (10200 - 255 * k) / 40; }
// Equals NorthRow(k + 1), so neighbouring cells sample the same grid row along their common edge
// and the surface has no cracks. Rows count from the south: k = 0 spans rows 255 to 248, and k =
// 39 spans rows 6 to 0.
int SouthRow(int k) { return (9945 - 255 * k) / 40; }
// Also called with j + 1 for a cell's east side; j = 40 gives 255, so the grid needs at least 256
// columns.
int WestColumn(int j) { return 255 * j / 40; }
}  // namespace

// Splits the height into a 100-metre band and a position within it. The position picks an entry of
// the colour ramp, and the band decides how its channels are swapped or inverted, so equal
// positions in different bands can be told apart. Heights from 500 up share the last arrangement.
void CProcDBGS::ElevationColour(float height, uint8_t rgb[3])
{
    const int h = (int)height;
    const int band = h / 100;
    // For a height of 250 the band is 2 and the remainder 50, which gives ramp entry 127. The
    // largest remainder, 99, gives 252, so the value fits the byte.
    const uint8_t f = (uint8_t)(int)((h % 100) * 2.55);
    const TColorRGBA8& c = g_GRColorRamp[f];
    const uint8_t r = c.r, g = c.g, b = c.b;
    uint8_t out[3];
    switch (band)
    {
    case 0: out[0] = r; out[1] = g; out[2] = b; break;
    case 1: out[0] = 255 - g; out[1] = b; out[2] = r; break;
    case 2: out[0] = 255 - b; out[1] = r; out[2] = g; break;
    case 3: out[0] = 255 - r; out[1] = b; out[2] = g; break;
    case 4: out[0] = g; out[1] = r; out[2] = b; break;
    default: out[0] = b; out[1] = g; out[2] = r; break;
    }
    rgb[0] = out[0];
    rgb[1] = out[1];
    rgb[2] = out[2];
}

// Has to run after each change to the grid: it refreshes the minimum and maximum, repaints the
// colour view and renews the preview normals. Painting, reset and import all end here.
void CProcDBGS::UpdateElevationTexture()
{
    GridMinMax(m_Elev.m_Grid, &m_Elev.m_Min, &m_Elev.m_Max);
    // The map file is scaled by the maximum: heights below 0 are never painted (the brushes
    // stop at 0), so the grid's own maximum is the scale.
    if (m_Elev.m_Max < 0)
        m_Elev.m_Max = 0;
    CImage* image = m_Elev.m_pImage;
    // The loop below writes three bytes per cell with no row padding, so an image of another size
    // or format is left alone. The minimum, maximum and normals are still updated in that case.
    if (image && image->GetWidth() == DBGS_GRID && image->GetHeight() == DBGS_GRID && image->GetComponents() == 3)
    {
        uint8_t* px = image->GetData();
        for (int row = 0; row < DBGS_GRID; row++)
            for (int col = 0; col < DBGS_GRID; col++, px += 3)
                ElevationColour(m_Elev.m_Grid.h[row][col], px);
        if (m_Elev.m_Texture > 0 && g_pTextureList)
            if (CTexture* t = g_pTextureList->Get(m_Elev.m_Texture))
                t->Dirty();
    }
    CalcNormals();
}

// Fills the four corner normals of each preview cell with random unit vectors; the heights play no
// part. The z share is scaled ten times larger than x and y, so the vectors tend to point upwards,
// and each call gives a new set.
void CProcDBGS::CalcNormals()
{
    for (auto& row : m_Elev.m_Normals)
        for (auto& cell : row)
            for (TVec3& n : cell)
            {
                n.z = RandomValue() * 1.0f / 32767;
                n.y = RandomValue() * 0.1f / 32767;
                n.x = RandomValue() * 0.1f / 32767;
                const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                // Three zero draws would give a zero length; the vector then stays zero instead of
                // being divided by it.
                if (len != 0)
                {
                    n.x /= len;
                    n.y /= len;
                    n.z /= len;
                }
            }
}

// Looks up the sprite for the current brush size on first use and keeps its index per size. A slot
// still below 0 is looked up again on the next call. A size outside 0 to 2 leaves the current
// sprite as it is.
void CProcDBGS::SelectBrushSprite()
{
    CDBGSElevationState& e = m_Elev;
    static const char* const names[3] = {"DBGS_BRUSH_SMALL", "DBGS_BRUSH_MEDIUM", "DBGS_BRUSH_LARGE"};
    if (e.m_BrushSize >= 0 && e.m_BrushSize < 3)
    {
        if (e.m_BrushSprites[e.m_BrushSize] < 0)
            e.m_BrushSprites[e.m_BrushSize] = GR_FindSpriteQuiet(names[e.m_BrushSize]);
        e.m_BrushSprite = e.m_BrushSprites[e.m_BrushSize];
    }
}

// Applies one frame of the current brush at a grid cell and then rebuilds the whole colour view.
// The caller allows a margin round the photo, so column and row can lie outside the grid, from
// about -50 to 305.
void CProcDBGS::PaintAt(int column, int row, float dt)
{
    CDBGSElevationState& e = m_Elev;
    static const int radius[3] = {10, 15, 25};
    const int R = e.m_BrushSize >= 0 && e.m_BrushSize < 3 ? radius[e.m_BrushSize] : 100;
    // Integer division: the radii 10 and 15 give 0, 25 gives 1, and the fallback of 100 gives 5.
    const int inner = R / 20;
    // Scaling by the frame time makes the stroke's strength independent of the frame rate. A flow
    // of 100 gives 50 per second, so a frame of 0.02 s passes an amount of 1.
    const float amount = e.m_pFlow->GetValue() / 100 * 50 * dt;
    if (e.m_BrushMode == 0)
        BrushPaint(e.m_Grid, column, row, amount, R, inner);
    else if (e.m_BrushMode == 1)
        BrushPaint(e.m_Grid, column, row, -amount, R, inner);
    else
        BrushAverage(e.m_Grid, column, row, amount / 100, R, inner);
    UpdateElevationTexture();
}

void CProcDBGS::RunElevationPage()
{
    CDBGSElevationState& e = m_Elev;
    // Button order to brush mode: the first button smooths (2), the second lowers (1) and the
    // third raises (0).
    static const int modes[3] = {2, 1, 0};
    for (int i = 0; i < 3; i++)
        if (e.m_pBrush[i]->PollClick(nullptr))
        {
            e.m_BrushMode = modes[i];
            // A mode picked by button is permanent; without this, the next frame without Ctrl or
            // Shift would set it back to raise.
            e.m_bTempMode = false;
        }
    for (int i = 0; i < 3; i++)
        if (e.m_pBrush[3 + i]->PollClick(nullptr))
            e.m_BrushSize = i;
    SelectBrushSprite();
    if (e.m_pReset->PollClick(nullptr))
    {
        for (auto& row : e.m_Grid.h)
            for (float& v : row)
                v = 0;
        UpdateElevationTexture();
    }
    // The import reads the tiles over several frames while the map says how far it is; the
    // brushes wait for it.
    if (e.m_pImport->PollClick(nullptr) && e.m_ImportRow < 0)
    {
        SetCursorShape(CURSOR_WAIT, true);
        // The geo-reference is computed afresh before the import starts, and the first rows are
        // read on the next frame.
        CalcGeoReference();
        StartElevationImport();
        return;
    }
    if (e.m_ImportRow >= 0)
    {
        // A true result ends the import and takes the wait cursor away. The return below skips the
        // tile check, the keys, the pointer and the painting while rows are still coming in.
        if (StepElevationImport(kImportBudget_s, kImportRowsPerFrame))
            SetCursorShape(CURSOR_WAIT, false);
        UpdateElevationTexture();
        return;
    }
    if (g_AppTime >= e.m_NextTileCheck)
    {
        e.m_NextTileCheck = g_AppTime + TILE_CHECK_S;
        UpdateRequiredTiles();
    }
    UpdateBrushModeFromKeys(g_pInput ? g_pInput->GetKeyboardFlags() : 0);
    // Must come before UpdatePreviewDrag, which relies on the cursor position and the near,
    // on-terrain and in-view flags set here.
    UpdatePointerOnMap();
    UpdatePreviewDrag(g_pInput && g_pInput->IsMouseButtonDown(0), g_pInput && g_pInput->IsMouseButtonDown(1),
                      g_RealFrameTime);
}

// Ctrl lowers and Shift smooths while held, and Ctrl wins if both are down. On release the mode
// becomes raise, whatever was chosen before the key; a mode chosen by button with no key held is
// not touched.
void CProcDBGS::UpdateBrushModeFromKeys(uint32_t keys)
{
    CDBGSElevationState& e = m_Elev;
    if (keys & KEYF_CTRL)
    {
        e.m_BrushMode = 1;
        e.m_bTempMode = true;
    }
    else if (keys & KEYF_SHIFT)
    {
        e.m_BrushMode = 2;
        e.m_bTempMode = true;
    }
    else if (e.m_bTempMode)
    {
        e.m_BrushMode = 0;
        e.m_bTempMode = false;
    }
}

// Turns the menu pointer into photo coordinates, where the photo covers -0.5 to 0.5 on both axes
// with y growing southwards. The rotation undoes the map's azimuth, so painting lands under the
// pointer at any angle.
void CProcDBGS::UpdatePointerOnMap()
{
    CDBGSElevationState& e = m_Elev;
    const float u = (m_MenuX - kMapX) / 256.0f, v = (m_MenuY - kMapY) / 256.0f;
    // With an azimuth of 90 degrees, a pointer 64 pixels right of the centre (u = 0.25, v = 0)
    // becomes x = 0, y = 0.25: a point in the southern half, matching the S drawn on the right.
    const float a = -(e.m_AzimuthBase + e.m_AzimuthDelta) * (float)M_PI / 180;
    m_CursorX = std::cos(a) * u + std::sin(a) * v;
    m_CursorY = std::cos(a) * v - std::sin(a) * u;
    e.m_bNearTerrain = std::fabs(m_CursorX) < NEAR_LIMIT && std::fabs(m_CursorY) < NEAR_LIMIT;
    e.m_bOnTerrain = std::fabs(m_CursorX) < 0.5f && std::fabs(m_CursorY) < 0.5f;
    e.m_bInView = m_MenuX >= kPreview.x && m_MenuX < kPreview.x + kPreview.w && m_MenuY >= kPreview.y &&
                  m_MenuY < kPreview.y + kPreview.h;
    if (e.m_bInView)
        SetCursorShape(CURSOR_TRANSLATE, true);
}

// Drags keep a base and a delta: the delta follows the mouse from the point where the button went
// down, and release folds it into the base. Left paints on the map or turns the view in the
// preview; right in the preview changes the field of view.
void CProcDBGS::UpdatePreviewDrag(bool left, bool right, float dt)
{
    CDBGSElevationState& e = m_Elev;
    if (right && e.m_bInView)
    {
        // Only the first frame of the drag stores the anchor; storing it each frame would keep the
        // delta near zero.
        if (!e.m_bZooming)
        {
            e.m_DragX = m_MouseX;
            e.m_DragY = m_MouseY;
            e.m_bZooming = true;
        }
        e.m_FovDelta = -(float)(m_MouseY - e.m_DragY);
    }
    else if (!right && e.m_FovDelta != 0)
    {
        e.m_bZooming = false;
        // The limit is applied at release: a base of 60 with a delta of 30 becomes 80. During the
        // drag DrawTerrainPreview clamps the sum itself.
        e.m_FovBase = std::clamp(e.m_FovBase + e.m_FovDelta, 30.0f, 80.0f);
        e.m_FovDelta = 0;
    }
    else if (!right)
        e.m_bZooming = false;
    if (left)
    {
        // The rotation test keeps a drag begun in the preview from painting when the pointer
        // crosses onto the map. Where the map's margin reaches into the preview, painting comes
        // first.
        if (e.m_bNearTerrain && !e.m_bRotating)
        {
            // Hides the introductory labels in DrawElevationPage.
            e.m_bPainted = true;
            // Grid rows count from the south while the cursor's y grows southwards, hence the
            // subtraction: y = -0.25 gives row 192.
            PaintAt((int)((m_CursorX + 0.5f) * 256), (int)((0.5f - m_CursorY) * 256), dt);
        }
        else if (e.m_bInView)
        {
            if (!e.m_bRotating)
            {
                e.m_DragX = m_MouseX;
                e.m_DragY = m_MouseY;
                e.m_bRotating = true;
            }
            // Half a degree per pixel sideways, so 100 pixels turn the view by 50 degrees; the
            // tilt below takes one degree per pixel.
            e.m_AzimuthDelta = (m_MouseX - e.m_DragX) * 0.5f;
            e.m_ElevationDelta = (float)(m_MouseY - e.m_DragY);
        }
    }
    else
    {
        if (e.m_AzimuthDelta != 0 || e.m_ElevationDelta != 0)
        {
            e.m_AzimuthBase += e.m_AzimuthDelta;
            e.m_ElevationBase = std::clamp(e.m_ElevationBase + e.m_ElevationDelta, 0.0f, 80.0f);
            e.m_AzimuthDelta = e.m_ElevationDelta = 0;
        }
        e.m_bRotating = false;
    }
    // Outside the photo the last height is kept, and the label by the pointer goes on showing it
    // within the margin.
    if (e.m_bOnTerrain)
    {
        const int row = std::clamp((int)((0.5f - m_CursorY) * 256), 0, DBGS_GRID - 1);
        const int col = std::clamp((int)((m_CursorX + 0.5f) * 256), 0, DBGS_GRID - 1);
        e.m_HeightUnder = e.m_Grid.h[row][col];
    }
}

// The mouse wheel steps through the brush sizes and stops at either end. A wheel step returns 314;
// other keys and releases return 0.
int CProcDBGS::OnElevationKey(const TKeyEvent& ev)
{
    if (!ev.IsGoingDown())
        return 0;
    CDBGSElevationState& e = m_Elev;
    if (ev.key == KEY_WHEEL_FORWARD)
    {
        e.m_BrushSize = std::clamp(e.m_BrushSize + 1, 0, 2);
        UI_PlaySound("Pip5.wav");
    }
    else if (ev.key == KEY_WHEEL_BACKWARD)
    {
        e.m_BrushSize = std::clamp(e.m_BrushSize - 1, 0, 2);
        UI_PlaySound("Pip4.wav");
    }
    else
        return 0;
    SelectBrushSprite();
    return 314;
}

// Draws the grid as 40 x 40 textured quads, then a faint coloured mesh and a vertical line at the
// pointer. The terrain spans -50 to 50 in x and y, with north at +y. GL attributes and both
// matrices are saved and restored, but the viewport set through GR_SetViewport is left for the
// caller to replace.
void CProcDBGS::DrawTerrainPreview()
{
    CDBGSElevationState& e = m_Elev;
    const float W = m_Coord.m_ImageWidthM;
    // Without a width the heights have no scale: the terrain is drawn flat.
    const float factor = W > 0 ? (float)(DBGSNumber(m_Set.heightScale) * e.m_pViewScale->GetValue() / W) : 0.0f;
    // The added half turn puts the eye south of the terrain at azimuth 0, so north lies at the far
    // side, as it lies at the top of the map.
    float yaw = (e.m_AzimuthBase + e.m_AzimuthDelta) * (float)M_PI / 180 + (float)M_PI;
    float el = (e.m_ElevationBase + e.m_ElevationDelta) * (float)M_PI / 180;
    if (e.m_pEnhance->IsChecked())
    {
        // Static, so the generators live on between frames; the first factor, 0.0349, is about 2
        // degrees in radians, the second is 1 degree.
        static CSignalGenSine sway35(3.5f, 1.0f), sway3(3.0f, 1.0f);
        yaw += 0.0349f * sway35.GetValue();
        el += (float)M_PI / 180 * sway3.GetValue();
    }
    el = std::clamp(el, 0.0f, MAX_ELEVATION);
    const float fov = std::clamp(e.m_FovBase + e.m_FovDelta, 30.0f, 80.0f);

    const TGRRect menu = GR_CenteredRect(TGRRect{0, 0, GR_GetScreenWidth(), GR_GetScreenHeight()}, 800, 600);
    const TGRRect view{menu.x + kPreview.x, menu.y + kPreview.y, kPreview.w, kPreview.h};
    GR_SetViewport(view, "DBGS preview");
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts from the bottom of the window, the menu from the top. The scissor is needed
    // because glClear ignores the viewport and would wipe the whole screen.
    glScissor(view.x, GR_GetScreenHeight() - view.y - view.h, view.w, view.h);
    // The fly screen's own backdrop colour: the grey terrain stands out on it.
    glClearColor(29 / 255.0f, 50 / 255.0f, 59 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(fov, (double)view.w / view.h, 0.1, 10000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The target sinks as the eye rises: z is 15 at eye level, 0 at 40 degrees and -15 at 80.
    gluLookAt(100 * std::sin(yaw) * std::cos(el), 100 * std::cos(yaw) * std::cos(el), 100 * std::sin(el), 0, 0,
              15 - 30 * el / MAX_ELEVATION, 0, 0, 1);

    const bool near = e.m_bNearTerrain;
    // Half a cell (1 / 80) for the medium brush, whose band is two cells wide: the band then
    // centres on the cell edge nearest the pointer. With x = 0.01 the column is 20, and cells 19
    // and 20 light up.
    const float add = e.m_BrushSize == 1 ? 0.0125f : 0.0f;
    const int cx = (int)((m_CursorX + 0.5f + add) * CELLS), cy = (int)((m_CursorY + 0.5f + add) * CELLS);
    // True for cells in the row or column band through the pointer; the band is one, two or three
    // cells wide by brush size.
    auto inCross = [&](int k, int j) {
        if (!near)
            return false;
        switch (e.m_BrushSize)
        {
        case 0: return j == cx || k == cy;
        case 1: return (j >= cx - 1 && j <= cx) || (k >= cy - 1 && k <= cy);
        default: return (j >= cx - 1 && j <= cx + 1) || (k >= cy - 1 && k <= cy + 1);
        }
    };
    const float ref = e.m_ReferenceHeight;
    // Heights are taken relative to the reference height and scaled to the terrain's 100-unit
    // width. With a width of 10000 m and both scales at 1, a point 500 m above the reference
    // stands 5 units high.
    auto z = [&](int row, int col) { return 100 * (e.m_Grid.h[row][col] - ref) * factor; };

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (m_Coord.m_PreviewTexture > 0 && g_pTextureList)
    {
        glEnable(GL_TEXTURE_2D);
        g_pTextureList->BindTexture(m_Coord.m_PreviewTexture);
        // A linear minifying filter samples the base image alone, so the photo needs no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBegin(GL_QUADS);
    for (int k = 0; k < CELLS; k++)
        for (int j = 0; j < CELLS; j++)
        {
            const int n = NorthRow(k), s = SouthRow(k), w = WestColumn(j), east = WestColumn(j + 1);
            const float x0 = 100 * (j / 40.0f - 0.5f), x1 = 100 * ((j + 1) / 40.0f - 0.5f);
            const float y0 = 100 * (0.5f - k / 40.0f), y1 = 100 * (0.5f - (k + 1) / 40.0f);
            // Cells in the cross show the photo at full brightness, the others at 60 percent.
            const float grey = inCross(k, j) ? 1.0f : 0.6f;
            glColor3f(grey, grey, grey);
            const TVec3* nm = e.m_Normals[k][j];
            glNormal3f(nm[0].x, nm[0].y, nm[0].z);
            glTexCoord2f(j / 40.0f, 1 - k / 40.0f);
            glVertex3f(x0, y0, z(n, w));
            glNormal3f(nm[1].x, nm[1].y, nm[1].z);
            glTexCoord2f((j + 1) / 40.0f, 1 - k / 40.0f);
            glVertex3f(x1, y0, z(n, east));
            glNormal3f(nm[2].x, nm[2].y, nm[2].z);
            glTexCoord2f((j + 1) / 40.0f, 1 - (k + 1) / 40.0f);
            glVertex3f(x1, y1, z(s, east));
            glNormal3f(nm[3].x, nm[3].y, nm[3].z);
            glTexCoord2f(j / 40.0f, 1 - (k + 1) / 40.0f);
            glVertex3f(x0, y1, z(s, w));
        }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto rampColour = [&](int row, int col) {
        // A z of 20 picks entry 51. The cast to a byte wraps, so points below the reference height
        // take colours from the upper end of the ramp.
        const TColorRGBA8& c = g_GRColorRamp[(uint8_t)(int)(255 * z(row, col) / 100)];
        glColor4ub(c.r, c.g, c.b, 50);
    };
    glBegin(GL_LINES);
    float sum = 0;
    for (int k = 0; k < CELLS; k++)
        for (int j = 0; j < CELLS; j++)
        {
            const int n = NorthRow(k), s = SouthRow(k), w = WestColumn(j), east = WestColumn(j + 1);
            const float x0 = 100 * (j / 40.0f - 0.5f), x1 = 100 * ((j + 1) / 40.0f - 0.5f);
            const float y0 = 100 * (0.5f - k / 40.0f), y1 = 100 * (0.5f - (k + 1) / 40.0f);
            rampColour(n, w);
            // Lifted by 0.1 so that the mesh does not fight with the quads for the same depth.
            glVertex3f(x0, y0, z(n, w) + 0.1f);
            rampColour(n, east);
            glVertex3f(x1, y0, z(n, east) + 0.1f);
            // Each cell draws its north and east edges only, since the other two belong to its
            // neighbours; the outer south and west borders get no line.
            glVertex3f(x1, y0, z(n, east) + 0.1f);
            rampColour(s, east);
            glVertex3f(x1, y1, z(s, east) + 0.1f);
            sum += e.m_Grid.h[s][w];
        }
    glEnd();
    // The mean of the 1600 south-west corner samples becomes the reference for the next frame,
    // which keeps the terrain centred vertically. This frame was drawn with the previous value.
    e.m_ReferenceHeight = sum / (CELLS * CELLS);
    if (near)
    {
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_LINES);
        glVertex3f(100 * m_CursorX, -100 * m_CursorY, -1000);
        glVertex3f(100 * m_CursorX, -100 * m_CursorY, 1000);
        glEnd();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// Draws the page from the state left by RunElevationPage: preview first, then the turned photo
// with the colour view over it, the brush, the warnings, the tile list and the labels.
void CProcDBGS::DrawElevationPage()
{
    CDBGSElevationState& e = m_Elev;
    GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    g_GRColor = TColorRGBA8{0, 0, 50, 255};
    GR_DrawRect(kPreview.x, kPreview.y, kPreview.w, kPreview.h);
    DrawTerrainPreview();
    // Set again because DrawTerrainPreview switched to a viewport of its own.
    GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    GR_NoteArea(kPreview, "DBGS preview");

    const float azimuth = (e.m_AzimuthBase + e.m_AzimuthDelta) * (float)M_PI / 180;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    if (m_PhotoSprite >= 0)
        GR_DrawSpriteEx(m_PhotoSprite, kMapX, kMapY, 256, 256, azimuth, 128, 128);
    // An opacity of 50 gives 127; at 0 the colour view is skipped altogether.
    const uint8_t alpha = (uint8_t)(int)(e.m_pOpacity->GetValue() / 100 * 255);
    if (e.m_Sprite >= 0 && alpha != 0)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, alpha};
        GR_DrawSpriteEx(e.m_Sprite, kMapX, kMapY, 256, 256, azimuth, 128, 128);
    }
    // The letters sit 6 pixels outside the unturned photo's edge and circle with it; at 90 degrees
    // W is at the bottom and S on the right.
    const int c = (int)(134 * std::cos(azimuth)), s = (int)(134 * std::sin(azimuth));
    // The turned photo's corners, or the compass letters round it.
    const int half = std::max((int)(128 * (std::fabs(std::cos(azimuth)) + std::fabs(std::sin(azimuth)))), 134 + 8);
    GR_NoteArea(TGRRect{kMapX - half, kMapY - half, 2 * half, 2 * half}, "DBGS map");
    const uint32_t centred = GR_TEXT_MIDDLE | GR_TEXT_CENTER;
    auto letter = [&](int x, int y, const char* t, uint8_t a) {
        g_GRTextFlags = centred;
        g_GRColor = TColorRGBA8{255, 255, 255, a};
        GR_DrawText(F_10_Arial_W, x, y, t);
    };
    letter(kMapX - c, kMapY + s, "W", 150);
    letter(kMapX + c, kMapY - s, "E", 150);
    letter(kMapX + s, kMapY + c, "S", 150);
    letter(kMapX - s, kMapY - c, "N", 255);

    if (e.m_bNearTerrain)
    {
        if (e.m_BrushSprite >= 0)
        {
            // The brush shows the flow through its alpha, from 50 at flow 0 to 255 at 100, so it
            // stays visible at the lowest setting.
            g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)(int)(50 + 205 * e.m_pFlow->GetValue() / 100)};
            GR_DrawSpriteEx(e.m_BrushSprite, (float)m_MenuX, (float)m_MenuY, 64, 64, (float)(g_AppTime * 0.5), 32, 32);
        }
        char height[32];
        // The grid holds heights above the configured minimum, which is added back for the
        // reading.
        std::snprintf(height, sizeof height, "%.1fm", DBGSNumber(m_Set.minHeight) + e.m_HeightUnder);
        ShadowText(F_08_Arial_W, m_MenuX + 10, m_MenuY - 10, height, GR_TEXT_BOTTOM | GR_TEXT_LEFT);
    }
    if (e.m_pViewScale->GetValue() != 1)
    {
        const char* warning = DBGSText("IDS_DBGS_SCALE_VIEW_MUST_BE_1");
        m_pNext->SetHint(4, warning);
        g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_RIGHT;
        g_GRColor = TColorRGBA8{255, 255, 0, 255};
        GR_DrawText(F_08_Arial_W, 790, 300, warning);   // under the right column, above the preview
    }
    else
        m_pNext->SetHint(4, nullptr);
    static const int modeButton[3] = {2, 1, 0};   // raise, lower, average -> button index
    CCI_Button* current = e.m_BrushMode >= 0 && e.m_BrushMode < 3 ? e.m_pBrush[modeButton[e.m_BrushMode]] : nullptr;
    if (current)
    {
        g_GRColor = TColorRGBA8{255, 255, 0, 255};
        // A yellow square that reaches 6 pixels beyond a 32-pixel button on each side marks the
        // current mode.
        GR_FillRect(current->GetAbsX() - 6, current->GetAbsY() - 6, 44, 44);
    }
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawText(F_10_Arial_W, 20, 214, DBGSText("IDS_DBGS_IMPORT_DEM_REQUIRED_FILES"));
    for (int i = 0; i < 4; i++)
    {
        const TDBGSRequiredTile& t = e.m_Tiles[i];
        // An empty name leaves its line blank; the other tiles keep their places.
        if (t.name.IsEmpty())
            continue;
        g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
        g_GRColor = t.exists ? TColorRGBA8{100, 255, 100, 255} : TColorRGBA8{255, 100, 100, 255};
        GR_DrawText(F_10_Arial_W, 20, 234 + 20 * i, t.name.Get());
    }
    if (e.m_ImportRow >= 0)
    {
        char progress[160];
        std::snprintf(progress, sizeof progress, TranslatedFormat("IDS_DBGS_IMPORTING_ELEVATION"),
                      e.m_ImportRow * 100 / DBGS_GRID);
        DrawLabel(kMapX, kMapY - 8, progress);
    }
    else if (!e.m_bPainted)
    {
        DrawLabel(400, 340, DBGSText("IDS_DBGS_TERRAIN_ELEVATION"));
        // Hint texts are shown only until the first brush stroke and give way to the progress
        // label during an import.
        DrawLabel(400, 460, DBGSText("IDS_DBGS_SEE_RESULT_HERE"));
        // On the photo in two lines where one would run past it into the compass letters.
        std::string hint = DBGSText("IDS_DBGS_DRAW_HERE_WITH_MOUSE");
        int w = 0;
        GR_MeasureText(F_12_Arial_W, hint.c_str(), &w, nullptr);
        // Takes the first blank at or after the middle, so the upper line is at least half the
        // text. If there is none, the hint stays on one line.
        const size_t blank = hint.find(' ', hint.size() / 2);
        if (w > 240 && blank != std::string::npos)
            hint[blank] = '\n';
        DrawLabel(kMapX, kMapY - 18, hint.c_str());
    }
}
