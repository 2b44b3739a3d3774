// FLY_InstrumentPanel.cpp - CBInstrument and CInstrumentPanel: creation, fade, layout per
// screen size, CTRL-drag placement and the key events.
#include "fly/FLY_InstrumentPanel.h"

#include <algorithm>

#include "core/Config.h"
#include "core/ConfigInsSet.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "fly/FLY_InsFeedback.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"

// Owns the nine instruments and runs their life: Init creates them, Run moves a dragged one and
// updates them all, Render fades and draws them, and DeliverKeyEvent starts and ends drags or
// passes clicks to the feedback instrument. Positions live in a configuration entry chosen by view
// size; Layout copies them to the instruments and SaveLayout writes them back. The alpha computed
// in Render is shared with the instruments through GetAlpha. Before Init instruments[0] is null,
// and the main methods test it to do nothing.
bool g_bLampTest = false;

// Limits the factor to 0..1 before scaling it to a byte, so 0.3 becomes 76. The colour parts are
// only cast, so callers must keep them within 0..255.
void InsSetColor(int r, int g, int b, float factor)
{
    float a = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
    g_GRColor.SetBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                       static_cast<uint8_t>(a * 255.0f));
}

void InsText(int font, int x, int y, uint32_t anchor, const char* text)
{
    // The anchor is a global setting of the text drawing. It is put back afterwards so that other
    // text is not anchored differently.
    uint32_t saved = g_GRTextFlags;
    g_GRTextFlags = anchor;
    GR_DrawText(font, x, y, text);
    g_GRTextFlags = saved;
}

// ---------------------------------------------------------------- CBInstrument
CBInstrument::~CBInstrument()
{
    // Covers only the rectangle this base class owns. Rectangles of a derived instrument are
    // released by its ReleaseGraphics, which the panel calls before deleting it.
    ReleaseMouseRect(&helpRect);
}

// Links the instrument to its panel and fetches its help texts once. The name doubles as the key:
// INS_FUEL gives IDS_INS_FUEL_S and IDS_INS_FUEL_L.
void CBInstrument::Attach(CInstrumentPanel* pPanel, const char* insName)
{
    panel = pPanel;
    name.Assign(insName);
    if (g_pTranslator)
    {
        CStr key;
        key.Format("IDS_%s_S", insName);
        helpShort = g_pTranslator->GetText(key.c_str(), true);
        key.Format("IDS_%s_L", insName);
        helpLong = g_pTranslator->GetText(key.c_str(), true);
    }
}

// Null when the instrument is not attached or the panel has no model, so callers must test the
// result.
CEngineDynamic* CBInstrument::GetModel() const
{
    return panel ? panel->GetModel() : nullptr;
}

// An instrument without a panel draws at full strength.
float CBInstrument::GetAlpha() const
{
    return panel ? panel->GetAlpha() : 1.0f;
}

// Besides showing the help, this rectangle is the area a CTRL-drag can grab, so it has to follow
// the instrument's position.
void CBInstrument::UpdateHelpRect()
{
    SetMouseRect(&helpRect, x, y, GetWidth(), GetHeight(), -1, helpShort, helpLong, "", 0, 0);
}

void CBInstrument::ReleaseHelpRect()
{
    ReleaseMouseRect(&helpRect);
}

// ---------------------------------------------------------------- CInstrumentPanel
namespace
{
// Indexed by the INS_ values. Each string also forms the help text keys and labels the area noted
// when the instrument is drawn.
const char* const kNames[CInstrumentPanel::INS_COUNT] = {
    "INS_RADIO", "INS_AIRSPEED", "INS_ALTIMETER", "INS_CLIMB_RATE", "INS_COMPASS",
    "INS_ENGINE", "INS_HORIZON", "INS_FUEL", "INS_VARIO"};

// The entry's pair of instruments 1..7 (airspeed, altimeter, climb, compass, engine, horizon, fuel).
int32_t* EntryPair(TInstrumentPos* pEntry, int index)
{
    // Returns a pointer into the entry itself, so writing through it changes the stored layout.
    // The feedback instrument and the vario give null; callers loop only from INS_AIRSPEED to
    // INS_FUEL and do not test for it.
    switch (index)
    {
    case CInstrumentPanel::INS_AIRSPEED: return pEntry->airspeedPos;
    case CInstrumentPanel::INS_ALTIMETER: return pEntry->altPos;
    case CInstrumentPanel::INS_CLIMB_RATE: return pEntry->climbPos;
    case CInstrumentPanel::INS_COMPASS: return pEntry->compPos;
    case CInstrumentPanel::INS_ENGINE: return pEntry->engPos;
    case CInstrumentPanel::INS_HORIZON: return pEntry->horPos;
    case CInstrumentPanel::INS_FUEL: return pEntry->fuelPos;
    default: return nullptr;
    }
}

void SetPair(int32_t* p, int x, int y)
{
    p[0] = x;
    p[1] = y;
}
}  // namespace

CInstrumentPanel::CInstrumentPanel()
{
    // Both velocities are equal, so the panel fades out as fast as it fades in.
    fade.TrackMode = TRACK_MODE_VELOCITY;
    fade.VelocityInc = 2.0f;
    fade.VelocityDec = 2.0f;
}

CInstrumentPanel::~CInstrumentPanel()
{
    DeleteInstruments();
}

// May be called again: the previous instruments are deleted first.
void CInstrumentPanel::Init()
{
    DeleteInstruments();
    instruments[INS_RADIO] = new CInsFeedback;
    instruments[INS_AIRSPEED] = new CInsAirSpeed;
    instruments[INS_ALTIMETER] = new CInsAltimeter;
    instruments[INS_CLIMB_RATE] = new CInsClimbRate;
    instruments[INS_COMPASS] = new CInsCompass;
    instruments[INS_ENGINE] = new CInsEngine;
    instruments[INS_HORIZON] = new CInsArtificialHorizon;
    instruments[INS_FUEL] = new CInsFuel;
    instruments[INS_VARIO] = new CInsVario;
    for (int i = 0; i < INS_COUNT; ++i)
    {
        // Attach goes first so that an instrument's own Init can already reach the panel.
        instruments[i]->Attach(this, kNames[i]);
        instruments[i]->Init();
        // Layout then replaces this flag for the instruments up to INS_FUEL. It does not touch the
        // vario's, which therefore stays hidden until it is switched on.
        instruments[i]->hidden = 1;
    }
    Layout();
    LOGMSG(LOGF_INFO, "INS", "InsPanel Init done");
}

// A size that is zero or negative stands for the whole screen, width and height each on its own.
void CInstrumentPanel::GetViewSize(int* pW, int* pH) const
{
    *pW = viewW > 0 ? viewW : GR_GetScreenWidth();
    *pH = viewH > 0 ? viewH : GR_GetScreenHeight();
}

void CInstrumentPanel::FitToView(int w, int h)
{
    // A view that covers the whole window is stored as 0 by 0, which turns off the limits in
    // FitsView and lets the size follow the screen.
    if (w >= GR_GetScreenWidth() && h >= GR_GetScreenHeight())
        w = h = 0;
    // Repeated calls with the same size stop here. Running Layout again would put a dragged
    // instrument back at its stored place.
    if (w == viewW && h == viewH)
        return;
    viewW = w;
    viewH = h;
    Layout();
}

// A mouseSource, when set, takes the place of the input object. With neither, the position reads
// as (0, 0).
void CInstrumentPanel::ReadMouse(int* pX, int* pY) const
{
    *pX = *pY = 0;
    if (mouseSource)
        mouseSource(pX, pY);
    else if (g_pInput)
        g_pInput->GetMousePos(*pX, *pY);
}

void CInstrumentPanel::Run()
{
    if (!instruments[0])
        return;
    if (dragIndex >= 0)
    {
        int mx, my;
        ReadMouse(&mx, &my);
        // Adds the mouse's movement to the starting position, so the instrument does not jump to
        // the pointer when grabbed. Clearing the low three bits snaps to 8 pixels: a start of 100
        // moved by 13 gives 113, then 112.
        instruments[dragIndex]->x = (dragStartX + mx - dragMouseX) & ~7;
        instruments[dragIndex]->y = (dragStartY + my - dragMouseY) & ~7;
    }
    for (CBInstrument* p : instruments)
        p->Update();
}

bool CInstrumentPanel::FitsView(const CBInstrument* p) const
{
    // In a view smaller than the window (beside the close-up view, in the model editor) the
    // dials keep to its lower two thirds, where the board leaves them room: one that does not
    // fit there is left out rather than drawn over the board or cut off.
    if (viewW <= 0 || viewH <= 0)
        return true;
    // In a view 600 pixels high the top edge must be at 200 or below and the bottom edge at 600 or
    // above.
    return p->x >= 0 && p->x + p->GetWidth() <= viewW && p->y >= viewH / 3 && p->y + p->GetHeight() <= viewH;
}

// The help rectangle is set again with each drawing, so it keeps up with a drag.
void CInstrumentPanel::RenderInstrument(CBInstrument* p)
{
    // A dial's face carries its printed numbers: the other overlays keep clear of it.
    GR_NoteArea(TGRRect{p->x, p->y, p->GetWidth(), p->GetHeight()}, p->name.c_str());
    p->Render();
    p->UpdateHelpRect();
}

// Has to keep being called with show false while the panel fades out, since the fade advances
// here.
void CInstrumentPanel::Render(bool show)
{
    if (!instruments[0])
        return;
    fade.TargetValue = show ? 1.0f : 0.0f;
    bool reached = false;
    fade.Step(-1.0f, &reached);
    // Once the fade-out is complete the mouse rectangles go too, so an invisible panel cannot show
    // help or take clicks.
    if (reached && !show)
        ReleaseGraphics();
    alpha = fade.CurrentValue;
    // Below 5 of 255 the panel counts as invisible and nothing is drawn. GetDrawnRects uses the
    // same limit.
    if (alpha < 5.0f / 255.0f)
        return;
    // Mode 0 draws the feedback instrument alone, other modes go on through the dials up to the
    // fuel gauge.
    int last = mode == 0 ? 0 : INS_FUEL;
    for (int i = 0; i <= last; ++i)
    {
        CBInstrument* p = instruments[i];
        if ((p->hidden && mode == 1) || !FitsView(p))
            p->ReleaseHelpRect();
        else
            RenderInstrument(p);
    }
    // The vario is drawn apart from the loop because the mode does not matter for it; its hidden
    // flag decides.
    CBInstrument* pVario = instruments[INS_VARIO];
    if (pVario->hidden)
        pVario->ReleaseHelpRect();
    else
        RenderInstrument(pVario);
}

// Reports the state of the last Render through alpha and stops at max entries. The rectangles come
// from GetDrawnRect, so the feedback instrument's sliders and icons are included, which its plain
// width leaves out.
int CInstrumentPanel::GetDrawnRects(TGRRect* pRects, int max) const
{
    if (!instruments[0] || alpha < 5.0f / 255.0f)
        return 0;
    // As Render draws them: the feedback instrument always, the dials in the full mode unless
    // hidden, the vario unless hidden.
    int n = 0;
    for (int i = 0; i < INS_COUNT && n < max; ++i)
    {
        const CBInstrument* p = instruments[i];
        const bool drawn = p && (i == INS_RADIO || (!p->hidden && (i == INS_VARIO || mode != 0))) && FitsView(p);
        if (drawn)
            pRects[n++] = p->GetDrawnRect();
    }
    return n;
}

// The smallest y is the highest edge on screen. With nothing drawn the result is -1.
int CInstrumentPanel::GetDrawnTop() const
{
    TGRRect rects[INS_COUNT];
    const int n = GetDrawnRects(rects, INS_COUNT);
    if (n == 0)
        return -1;
    int top = rects[0].y;
    for (int i = 1; i < n; ++i)
        top = std::min(top, rects[i].y);
    return top;
}

// The feedback instrument has a separate stored position for each of the two modes, so it alone is
// placed again; the dials stay put.
void CInstrumentPanel::SetMode(int newMode)
{
    mode = newMode;
    if (instruments[0])
        PlaceFeedbackInstrument(CurrentEntry(nullptr));
}

// Looks up the layout for the current view size and fills a newly created one with defaults, so
// callers never get a blank new entry. The pointer leads to the stored data, and is null without a
// configuration.
TInstrumentPos* CInstrumentPanel::CurrentEntry(bool* pCreated)
{
    if (pCreated)
        *pCreated = false;
    if (!g_pConfig)
        return nullptr;
    int w, h;
    GetViewSize(&w, &h);
    bool created = false;
    TInstrumentPos* pEntry = g_pConfig->GetInstrumentPositions(w, h, &created);
    if (pEntry && created)
        FillDefaultLayout(pEntry, w, h);
    if (pCreated)
        *pCreated = created;
    return pEntry;
}

void CInstrumentPanel::Layout()
{
    if (!instruments[0])
        return;
    TInstrumentPos* pEntry = CurrentEntry(nullptr);
    if (pEntry)
    {
        // A position of (0, 0) marks an entry that was never filled. The defaults are then written
        // over the whole entry, dials included, before anything is read from it.
        if (pEntry->radioPosEtal[0] == 0 && pEntry->radioPosEtal[1] == 0)
            DefaultLayout();
        PlaceFeedbackInstrument(pEntry);
        for (int i = INS_AIRSPEED; i <= INS_FUEL; ++i)
        {
            const int32_t* p = EntryPair(pEntry, i);
            instruments[i]->x = p[0];
            instruments[i]->y = p[1];
        }
    }
    // The vario has a fixed place that is not part of the entry.
    instruments[INS_VARIO]->x = VARIO_X;
    instruments[INS_VARIO]->y = VARIO_Y;
    // Runs after the positions are set, because it moves the instruments as a group.
    ClampToView();
    // Without an instrument configuration these instruments all count as visible.
    for (int i = 0; i <= INS_FUEL; ++i)
        instruments[i]->hidden = (g_pInsConfig && !g_pInsConfig->m_bView[i]) ? 1 : 0;
}

// In mode 0 these values are used as the position itself, not added to the stored one. Passing (0,
// 0) returns to the stored position.
void CInstrumentPanel::SetLayoutOffset(int ox, int oy)
{
    feedbackOffsetX = ox;
    feedbackOffsetY = oy;
    Layout();
}

// Gives the stored position, without any layout offset and without the shift from ClampToView. The
// outputs are left untouched when it returns false.
bool CInstrumentPanel::GetFeedbackOnlyPos(int* pX, int* pY)
{
    const TInstrumentPos* pEntry = instruments[0] ? CurrentEntry(nullptr) : nullptr;
    if (!pEntry)
        return false;
    *pX = pEntry->radioPosOnly[0];
    *pY = pEntry->radioPosOnly[1];
    return true;
}

// Computes a full set of positions from the view size alone and writes them to the entry; the
// instruments do not move until Layout reads it.
void CInstrumentPanel::FillDefaultLayout(TInstrumentPos* pEntry, int w, int h)
{
    int margin;
    if (h > 700)
        margin = 64;
    else if (h < 500)
        margin = 4;
    else
        margin = static_cast<int>(4.0f + (h - 500) / 200.0f * 60.0f);
    SetPair(pEntry->radioPosOnly, (w - 256) / 2, h - margin - 160);
    // The centre and the row are rounded down to multiples of 8, the same grid dragging uses: a
    // width of 1366 gives 683, then 680.
    int c = (w / 2) & 0xfff8;
    int r = (h - 168) & 0xfff8;
    // ENG, FUEL, AIRSPEED, HOR, CLIMB, ALT, COMP: x offsets from c, and a raised row for some.
    int ox[7], oy[7] = {0, 0, 0, 0, 0, 0, 0};
    // The half width picks the arrangement. From 472 there is one row in steps of 136, from 448
    // one in steps of 128; narrower views raise one or two dials to a second row. A width of 800
    // gives c = 400, so the compass goes above the altimeter.
    if (c >= 472)
    {
        const int a[7] = {-472, -336, -200, -64, 72, 208, 344};
        for (int i = 0; i < 7; ++i) ox[i] = a[i];
    }
    else if (c >= 448)
    {
        const int a[7] = {-448, -320, -192, -64, 64, 192, 320};
        for (int i = 0; i < 7; ++i) ox[i] = a[i];
    }
    else if (c >= 384)
    {
        const int a[7] = {-384, -256, -128, 0, 128, 256, 256};
        for (int i = 0; i < 7; ++i) ox[i] = a[i];
        oy[6] = -128;
    }
    else if (c >= 320)
    {
        const int a[7] = {-320, -192, -64, 64, 192, 192, 64};
        for (int i = 0; i < 7; ++i) ox[i] = a[i];
        oy[5] = oy[6] = -128;
    }
    else
    {
        // A view narrower than five dials (beside the close-up view in a small window): the
        // stick display with its lamps alone at the foot, the horizon, the airspeed and the
        // altimeter above it (room between for the stick display's name), then the climb rate,
        // the engine and the fuel, then the compass.
        const int a[7] = {-64, 64, -64, -192, -192, 64, -64};
        const int b[7] = {-272, -272, -144, -144, -272, -144, -400};
        for (int i = 0; i < 7; ++i) ox[i] = a[i], oy[i] = b[i];
    }
    // Must list the dials in the order of ox and oy, which differs from the INS_ order.
    int32_t* pairs[7] = {pEntry->engPos, pEntry->fuelPos, pEntry->airspeedPos, pEntry->horPos,
                         pEntry->climbPos, pEntry->altPos, pEntry->compPos};
    // Has to run before the stick display is placed, since its last case starts from the engine
    // dial's new x.
    for (int i = 0; i < 7; ++i)
        SetPair(pairs[i], c + ox[i], r + oy[i]);
    // The stick display above the row, clear of the dials raised above it.
    if (c < 320)
        SetPair(pEntry->radioPosEtal, c - 144, r);
    else if (h >= 600 && c >= 384)
        SetPair(pEntry->radioPosEtal, c - 128, r - 136);
    else if (c >= 472)
        SetPair(pEntry->radioPosEtal, c - 472, r - 136);
    else
        SetPair(pEntry->radioPosEtal, pEntry->engPos[0], r - 128);
}

// Overwrites the stored entry for the current view size, and with it any positions the user had
// dragged to.
void CInstrumentPanel::DefaultLayout()
{
    TInstrumentPos* pEntry = CurrentEntry(nullptr);
    if (!pEntry)
        return;
    int w, h;
    GetViewSize(&w, &h);
    FillDefaultLayout(pEntry, w, h);
}

// Reads the pair that belongs to the current mode. With any other mode than 0 or 1 the instrument
// stays where it is.
void CInstrumentPanel::PlaceFeedbackInstrument(const TInstrumentPos* pEntry)
{
    if (!pEntry || !instruments[0])
        return;
    CBInstrument* p = instruments[INS_RADIO];
    if (mode == 1)
    {
        p->x = pEntry->radioPosEtal[0];
        p->y = pEntry->radioPosEtal[1];
    }
    else if (mode == 0)
    {
        // One non-zero value is enough to replace both stored coordinates, so (0, 40) places it at
        // x = 0.
        if (feedbackOffsetX != 0 || feedbackOffsetY != 0)
        {
            p->x = feedbackOffsetX;
            p->y = feedbackOffsetY;
        }
        else
        {
            p->x = pEntry->radioPosOnly[0];
            p->y = pEntry->radioPosOnly[1];
        }
    }
}

// Moves the group up when its lowest member would leave the view. Only top edges are compared, and
// hidden instruments count as well.
void CInstrumentPanel::ClampToView()
{
    int w, h;
    GetViewSize(&w, &h);
    int m = -99999;
    for (int i = 0; i <= INS_FUEL; ++i)
        if (instruments[i]->y > m)
            m = instruments[i]->y;
    // Shifting them all by the same amount keeps the arrangement intact. With h = 600 and the
    // lowest at 640 they move up by 44, which leaves that one's top edge at 596.
    if (m > h - 4)
        for (int i = 0; i <= INS_FUEL; ++i)
            instruments[i]->y -= m - (h - 4);
}

void CInstrumentPanel::SaveLayout()
{
    TInstrumentPos* pEntry = CurrentEntry(nullptr);
    if (!pEntry || !instruments[0])
        return;
    CBInstrument* p = instruments[INS_RADIO];
    // In mode 0 an active layout offset is not saved, otherwise it would replace the position the
    // user chose.
    if (mode == 1)
        SetPair(pEntry->radioPosEtal, p->x, p->y);
    else if (mode == 0 && feedbackOffsetX == 0 && feedbackOffsetY == 0)
        SetPair(pEntry->radioPosOnly, p->x, p->y);
    for (int i = INS_AIRSPEED; i <= INS_FUEL; ++i)
        SetPair(EntryPair(pEntry, i), instruments[i]->x, instruments[i]->y);
}

// An index out of range or an instrument not yet created counts as hidden.
uint8_t CInstrumentPanel::IsInstrumentHidden(int n) const
{
    return (n >= 0 && n < INS_COUNT && instruments[n]) ? instruments[n]->hidden : 1;
}

void CInstrumentPanel::SetInstrumentHidden(int n, uint8_t hide)
{
    if (n < 0 || n >= INS_COUNT || !instruments[n])
        return;
    instruments[n]->hidden = hide;
    SaveLayout();
}

// Acts only on a real change, so setting the same state again does not write the layout.
void CInstrumentPanel::SetInstrumentVisible(int n, bool visible)
{
    if (IsInstrumentVisible(n) != visible)
        SetInstrumentHidden(n, visible ? 0 : 1);
}

int CInstrumentPanel::DeliverKeyEvent(const TKeyEvent& event)
{
    if (!instruments[0])
        return 0;
    // HandleClick turns other keys down with 0, so they remain free for others.
    if (event.key != KEY_MOUSE_LEFT)
        return static_cast<CInsFeedback*>(instruments[INS_RADIO])->HandleClick(event);
    int result = 0;
    if ((event.flags & KEYF_GOING_DOWN) && (event.flags & KEYF_CTRL))
    {
        for (int i = 0; i < INS_COUNT; ++i)
        {
            // The first hit in index order wins when instruments overlap. An instrument without a
            // help rectangle cannot be grabbed.
            if (instruments[i]->helpRect >= 0 && MouseRectWasHit(instruments[i]->helpRect))
            {
                dragIndex = i;
                // The mouse and the instrument's position are recorded together, as Run works out
                // the movement from the pair.
                ReadMouse(&dragMouseX, &dragMouseY);
                dragStartX = instruments[i]->x;
                dragStartY = instruments[i]->y;
                result = UC_UNDEFINED;
                break;
            }
        }
    }
    // The release ends the drag even if CTRL was let go earlier. Only now is the new position
    // saved, not during the movement.
    if (dragIndex != -1 && (event.flags & KEYF_GOING_UP))
    {
        dragIndex = -1;
        SaveLayout();
        return UC_UNDEFINED;
    }
    // A press that grabbed an instrument ends here, so a CTRL-drag starting on an icon does not
    // also issue its command.
    if (result)
        return result;
    return static_cast<CInsFeedback*>(instruments[INS_RADIO])->HandleClick(event);
}

// Releases the rectangles but keeps the instruments, so the next Render can register them again.
void CInstrumentPanel::ReleaseGraphics()
{
    for (CBInstrument* p : instruments)
        if (p)
        {
            p->ReleaseHelpRect();
            p->ReleaseGraphics();
        }
}

void CInstrumentPanel::DeleteInstruments()
{
    // Must come before the deletion, while each instrument can still release the rectangles of its
    // own.
    if (instruments[0])
        ReleaseGraphics();
    for (CBInstrument*& p : instruments)
    {
        delete p;
        // Null pointers make the tests of instruments[0] read as not initialised.
        p = nullptr;
    }
    // Ends a running drag, otherwise Run would move the newly created instrument after the next
    // Init.
    dragIndex = -1;
}
