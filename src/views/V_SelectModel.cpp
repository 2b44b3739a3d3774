// The model browser (see V_SelectModel.h).
#include "views/V_SelectModel.h"

#include <cctype>
#include <cstring>

#include "core/EnumText.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_KeyCodes.h"
#include "records/USR_UserAdmin.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"

namespace
{
// Shows the model catalogue as a row of thumbnail tiles with the selected model's texts and
// feature icons, and loads the model the pilot picks. The kind mask and the required flags reduce
// the catalogue to m_Filtered, a list of catalogue indices; m_nSelection and m_nFirstTile are
// positions in that list, not in the catalogue. Keys, arrows and clicks change those positions and
// then call UpdateListDisplay, which clamps them and refills the tiles. Run polls the controls and
// rebuilds the list when the catalogue or a restriction changed, while Render2D draws from the
// state left behind.
const char kSrc[] = "src/V_SelectModel";

const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

CModelList& Catalogue() { return CModelList::Get(); }

// The flight-mode feature bits in icon order, with their values in the flight-mode groups.
const struct { int bit; int value; } kFeatureIcons[] = {
    {0x1, 14},   {0x2, 10},   {0x20, 15},  {0x10, 13},  {0x8, 11}, {0x4, 12},
    {0x100, 1},  {0x200, 2},  {0x400, 3},  {0x800, 4},  {0x40, 9},
};

// Unpacks a colour written as 0xAARRGGBB into the red, green, blue, alpha order of TColorRGBA8:
// 0xfa783c00 becomes red 120, green 60, blue 0, alpha 250.
TColorRGBA8 Argb(uint32_t c)
{
    return TColorRGBA8{(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c, (uint8_t)(c >> 24)};
}
}  // namespace

// The two tests differ: one shared kind bit between a and c is enough, but b must hold every bit
// of d. With b = 0x6 and d = 0x3 the result is false, since only 0x2 is common. d = 0 asks for
// nothing and passes any b, while c = 0 rejects everything.
bool FilterMatches(int a, int b, int c, int d) { return (a & c) != 0 && (b & d) == d; }

CViewSelectModel::CViewSelectModel()
    : m_pOk(new CCI_Button), m_pCancel(new CCI_Button), m_pPrev(new CCI_Button), m_pNext(new CCI_Button),
      m_pTitle(new CCI_StaticText), m_pDescription(new CCI_StaticText)
{
    // -1 marks a tooltip slot without a handle; GetTooltipCount relies on it, so the slots need it
    // before anything else looks at them.
    for (int& h : m_aTooltip)
        h = -1;
    m_bModal = 1;
    SetTitle("IDS_WIN_LOAD_MODEL", 0xC0415);
    SetName(Text("IDS_WIN_LOAD_MODEL"));
    BuildControlPage(CLIENT_W, CLIENT_H);
    SetClientSize(CLIENT_W, CLIENT_H);
    GetClientPage()->Init("ViewSelectModel");
    GetClientPage()->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
    CControlPageEx* page = GetClientPage();

    // Cancel left of OK, as in every dialog's bottom row.
    m_pCancel->Init(CLIENT_W - 158, 30, 64, 64, "APP_CANCEL");
    m_pOk->Init(CLIENT_W - 84, 30, 64, 64, "APP_OK");
    m_pPrev->Init(2, TILE_Y + 40, 48, 48, "APP_LEFT_SEL");
    m_pNext->Init(TILE_X + TILES * TILE_STEP - 6, TILE_Y + 40, 48, 48, "APP_RIGHT_SEL");
    // (placed again for the window's width each time the view is shown: LayOutFor)
    for (CCI_Button* b : {m_pOk, m_pCancel, m_pPrev, m_pNext})
        b->SetHueColours(-2.0f, -1.0f);
    // The order fixed wing, helicopter, multirotor is shared by these sprites, the help texts
    // below and kMasks in Run, and the FILTER_ indices used in SetFilterMask have to agree with
    // it. A change to one must be made in all of them.
    static const char* const kFilterSprites[3][2] = {{"FILTER_FIXEDWING_ON", "FILTER_FIXEDWING_OFF"},
                                                     {"FILTER_HELI_ON", "FILTER_HELI_OFF"},
                                                     {"FILTER_MULTIROTOR_ON", "FILTER_MULTIROTOR_OFF"}};
    static const char* const kFilterHelp[3] = {"IDS_MODEL_FILTER_FIXED_WING", "IDS_MODEL_FILTER_HELI",
                                               "IDS_MODEL_FILTER_MULTIROTOR"};
    for (int i = 0; i < 3; ++i)
    {
        m_apFilter[i] = new CCI_CheckBox;
        m_apFilter[i]->InitSprites(TILE_X + i * 72, 40, kFilterSprites[i][0], kFilterSprites[i][1]);
        m_apFilter[i]->SetText("", Text(kFilterHelp[i]));
        m_apFilter[i]->SetChecked(true);
    }
    m_pTitle->Init(TILE_X, 362, "", CCI_StaticText::TYPE_LEFT);
    m_pTitle->SetFont(F_22_Arial);
    m_pDescription->Init(TILE_X, 398, "", CCI_StaticText::TYPE_LEFT);
    m_pDescription->SetWrapWidth(CLIENT_W - 104);

    page->AddItem(m_pOk);
    page->AddItem(m_pCancel);
    page->AddItem(m_pPrev);
    page->AddItem(m_pNext);
    for (CCI_CheckBox* f : m_apFilter)
        page->AddItem(f);
    // All TILES tiles are created here, however many the window can show. LayOutFor only changes
    // m_nTiles, and UpdateListDisplay keeps the tiles past that number hidden, so no tile is made
    // or moved later.
    for (int t = 0; t < TILES; ++t)
    {
        const int x = TILE_X + t * TILE_STEP;
        m_apThumb[t] = new CCI_StaticText;
        m_apThumb[t]->Init(x, TILE_Y, "", CCI_StaticText::TYPE_TEXTURE);
        m_apThumb[t]->SetImageSize(THUMB, THUMB);
        m_apName[t] = new CCI_StaticText;
        m_apName[t]->Init(x + THUMB / 2, TILE_Y + 5, "", CCI_StaticText::TYPE_CENTRE);
        m_apName[t]->SetDropShadow(true);
        m_apTime[t] = new CCI_StaticText;
        m_apTime[t]->Init(x + THUMB / 2, TILE_Y + THUMB - 4 - 14, "", CCI_StaticText::TYPE_CENTRE);
        m_apTime[t]->SetDropShadow(true);
        page->AddItem(m_apThumb[t]);
        page->AddItem(m_apName[t]);
        page->AddItem(m_apTime[t]);
    }
    page->AddItem(m_pTitle);
    page->AddItem(m_pDescription);
    page->UpdateContentExtent();
    page->RequestFocus(m_pOk);
}

CViewSelectModel::~CViewSelectModel()
{
    for (int& h : m_aTooltip)
        ReleaseMouseRect(&h);
    // The view owns its controls, and the page only lists them. The page is emptied first so that
    // it does not keep pointers to controls deleted below.
    if (CControlPageEx* page = GetClientPage())
        page->Clear();
    delete m_pOk;
    delete m_pCancel;
    delete m_pPrev;
    delete m_pNext;
    for (CCI_CheckBox* f : m_apFilter)
        delete f;
    for (int t = 0; t < TILES; ++t)
    {
        delete m_apThumb[t];
        delete m_apName[t];
        delete m_apTime[t];
    }
    delete m_pTitle;
    delete m_pDescription;
}

// ---------------------------------------------------------------- queries

const TModelListEntry* CViewSelectModel::GetModelById(int serial) { return Catalogue().FindById(serial); }

// An unknown serial gives an empty string, never null. Otherwise the pointer leads into the
// catalogue entry, so a caller that keeps the name beyond a catalogue refresh should copy it.
const char* CViewSelectModel::GetModelNameById(int serial)
{
    const TModelListEntry* e = GetModelById(serial);
    return e ? e->name.c_str() : "";
}

const char* CViewSelectModel::GetModelInfoTextById(int serial)
{
    const TModelListEntry* e = GetModelById(serial);
    return e ? e->infoName.c_str() : "?";
}

// Brings the list up to date for either of two reasons: the catalogue's generation number moved
// on, or a setter left m_bRefilter set. When neither holds the tiles are left alone, which keeps
// the call cheap enough for every Run.
void CViewSelectModel::RefreshIfNeeded()
{
    Catalogue().RefreshIfNeeded();
    if (m_nGeneration != Catalogue().GetGeneration())
    {
        m_nGeneration = Catalogue().GetGeneration();
        m_bRefilter = true;
    }
    if (m_bRefilter)
    {
        m_bRefilter = false;
        RebuildFilteredList();
        UpdateListDisplay();
    }
}

// Leaves the filtered list as it is. The tiles follow once RefreshIfNeeded finds that the
// catalogue has a new generation.
void CViewSelectModel::RequestRescan() { Catalogue().Invalidate(); }

// ---------------------------------------------------------------- restrictions

void CViewSelectModel::SetFilterMask(int mask)
{
    if (mask == m_nMask)
        return;
    m_nMask = mask;
    m_bRefilter = true;
    m_apFilter[FILTER_HELI]->SetChecked((mask & KIND_HELI) != 0);
    m_apFilter[FILTER_FIXED_WING]->SetChecked((mask & KIND_FIXED_WING) != 0);
    m_apFilter[FILTER_MULTIROTOR]->SetChecked((mask & KIND_MULTIROTOR) != 0);
}

// All bits given here must be present in a model's feature flags, and 0 lifts the restriction. It
// takes effect at the next RefreshIfNeeded and lasts until the view is hidden.
void CViewSelectModel::SetCategory(int requiredFlags)
{
    m_nRequired = requiredFlags;
    m_bRefilter = true;
}

// Disables the boxes without changing the mask or their check marks, which keeps the pilot from
// leaving a kind the caller has set. Hiding the view enables them again.
void CViewSelectModel::ClearFilterButtons()
{
    for (CCI_CheckBox* f : m_apFilter)
        f->SetEnabled(false);
}

// ---------------------------------------------------------------- the list

void CViewSelectModel::RebuildFilteredList()
{
    m_Filtered.clear();
    CModelList& list = Catalogue();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const TModelListEntry& e = list.GetEntry(i);
        if (FilterMatches(e.category, e.featureFlags, m_nMask, m_nRequired))
            m_Filtered.push_back(i);
    }
}

// Null for a position outside the list, which includes the -1 of an empty selection. The second
// check covers a catalogue that has become shorter since the list was built, when a stored index
// could point past its end.
const TModelListEntry* CViewSelectModel::GetFilteredEntry(int position) const
{
    if (position < 0 || position >= (int)m_Filtered.size())
        return nullptr;
    const int index = m_Filtered[position];
    return index < Catalogue().GetCount() ? &Catalogue().GetEntry(index) : nullptr;
}

bool CViewSelectModel::IsArrowShown(bool right) const { return !(right ? m_pNext : m_pPrev)->IsHidden(); }

bool CViewSelectModel::IsOkEnabled() const { return m_pOk->IsEnabled(); }

int CViewSelectModel::GetTooltipCount() const
{
    int n = 0;
    for (int h : m_aTooltip)
        n += h != -1;
    return n;
}

// Accepts any values in m_nSelection and m_nFirstTile and makes them valid, so callers may add to
// them freely. Everything is hidden first and then only what has an entry is shown again, so a
// short list leaves no tile of the previous one behind.
void CViewSelectModel::UpdateListDisplay()
{
    ReleaseGraphics();
    for (int t = 0; t < TILES; ++t)
    {
        m_apThumb[t]->SetHidden(true);
        m_apName[t]->SetHidden(true);
        m_apTime[t]->SetHidden(true);
    }
    m_pTitle->SetHidden(true);
    m_pDescription->SetHidden(true);
    const int count = (int)m_Filtered.size();
    // With nothing to show, both positions become -1, which is what Render2D tests before it draws
    // icons or the selection frame. OK is disabled, and that also stops a double click from
    // loading.
    if (count == 0)
    {
        m_nSelection = -1;
        m_nFirstTile = -1;
        m_pOk->SetEnabled(false);
        m_pPrev->SetHidden(true);
        m_pNext->SetHidden(true);
        return;
    }
    m_nSelection = m_nSelection < 0 ? 0 : (m_nSelection > count - 1 ? count - 1 : m_nSelection);
    const int tiles = m_nTiles;
    if (count < tiles)
        m_nFirstTile = 0;
    // Scrolls no further than needed to keep the selection visible. With 20 entries and 6 tiles,
    // selecting position 6 while tile 0 shows position 0 moves the first tile to 1. End sets both
    // to 9999: the selection becomes 19, the first tile is cut to 19 here and then to 14 by the
    // last limit, so positions 14 to 19 show.
    if (m_nFirstTile < m_nSelection - (tiles - 1))
        m_nFirstTile = m_nSelection - (tiles - 1);
    if (m_nFirstTile > m_nSelection)
        m_nFirstTile = m_nSelection;
    // The first tile may not pass count - tiles, or the row would end in empty tiles. This limit
    // cannot push the selection out of view, because the last entry then lies in the last tile.
    const int lastFirst = count - tiles > 0 ? count - tiles : 0;
    m_nFirstTile = m_nFirstTile < 0 ? 0 : (m_nFirstTile > lastFirst ? lastFirst : m_nFirstTile);
    m_pOk->SetEnabled(true);
    for (int t = 0; t < tiles && t < count; ++t)
    {
        const TModelListEntry* e = GetFilteredEntry(m_nFirstTile + t);
        if (!e)
            continue;
        m_apThumb[t]->SetHidden(false);
        m_apThumb[t]->SetTexture(e->icon);
        m_apName[t]->SetHidden(false);
        m_apName[t]->SetText(e->name);
        m_apName[t]->SetTextColour(g_StdColors[e->fromOutput ? 53 : 36]);
        m_apTime[t]->SetHidden(false);
        // The total is in seconds and the cast drops the remainder: 150 s shows "2 min", and
        // anything under a minute leaves the text empty.
        const int minutes = g_pUserAdmin ? (int)(g_pUserAdmin->GetModelFlightTimeTotal(e->serial) / 60.0f) : 0;
        CStr time;
        if (minutes != 0)
            time.Format("%d min", minutes);
        m_apTime[t]->SetText(time);
    }
    const TModelListEntry* sel = GetSelectedEntry();
    m_pTitle->SetHidden(false);
    m_pTitle->SetText(sel ? sel->infoName.c_str() : "");
    m_pDescription->SetHidden(false);
    m_pDescription->SetText(sel ? sel->description.c_str() : "");
    // The arrows move the selection, not the row, so each one goes away when the selection reaches
    // its end of the list. Both are hidden when all entries fit in the tiles.
    m_pPrev->SetHidden(count <= tiles || m_nSelection == 0);
    m_pNext->SetHidden(count <= tiles || m_nSelection == count - 1);
}

void CViewSelectModel::SelectPosition(int position)
{
    m_nSelection = position;
    UpdateListDisplay();
}

// Shared by OK, Return and a double click. Without a selected entry it does nothing and the view
// stays open; otherwise the name is copied to m_LastLoaded first, and the load and the log line
// use that copy rather than the catalogue entry.
void CViewSelectModel::LoadSelected()
{
    const TModelListEntry* e = GetSelectedEntry();
    if (!e)
        return;
    m_LastLoaded = e->name;
    if (g_pProcFly)
        g_pProcFly->LoadModelByName(m_LastLoaded);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL", "Loaded <%s>", m_LastLoaded.c_str());
    RequestClose();
}

// Looks for the next entry whose name starts with the character, ignoring case. The search begins
// beside the selection and wraps round, so repeated presses step through all the matches. The
// selected entry itself is tried last: if it is the only match it is selected again and the result
// is still true.
bool CViewSelectModel::HandleTypeAhead(char c, bool backward)
{
    const int count = (int)m_Filtered.size();
    if (count == 0)
        return false;
    const int want = std::toupper((unsigned char)c);
    int pos = m_nSelection < 0 ? 0 : m_nSelection;
    for (int step = 0; step < count; ++step)
    {
        // Adding count - 1 steps back without a negative remainder: from 0 in a list of 5 it gives
        // 4.
        pos = backward ? (pos + count - 1) % count : (pos + 1) % count;
        const TModelListEntry* e = GetFilteredEntry(pos);
        if (e && std::toupper((unsigned char)e->name.c_str()[0]) == want)
        {
            SelectPosition(pos);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the view

int CViewSelectModel::HandleEvent(const TKeyEvent& ev)
{
    const int key = ev.GetKey();
    // Escape and Return are handled before the page sees them, so they close and load whichever
    // control has the focus.
    if (key == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    if (key == DIK_RETURN && ev.IsGoingDown())
    {
        LoadSelected();
        return UC_UNDEFINED;
    }
    // The page comes before the list keys, so a control that uses a key keeps it; the selection
    // moves only when the page returns 0.
    if (CControlPageEx* page = GetClientPage())
        if (int r = page->HandleKeyEvent(ev))
            return r;
    if (ev.flags & (KEYF_GOING_DOWN | KEYF_AUTO_REPEAT))
    {
        int first = m_nFirstTile, sel = m_nSelection;
        bool nav = true;
        // The new positions may lie outside the list, as UpdateListDisplay clamps them. Unlike
        // type-ahead these keys stop at the ends: Left at position 0 gives -1, which is cut back
        // to 0. The paging keys move the first tile together with the selection, so the selected
        // model keeps its place in the row until an end is reached.
        switch (key)
        {
        case DIK_HOME: first = sel = 0; break;
        case DIK_PRIOR: first -= 5, sel -= 5; break;
        case DIK_LEFT:
        case KEY_WHEEL_FORWARD: sel -= 1; break;
        case DIK_RIGHT:
        case KEY_WHEEL_BACKWARD: sel += 1; break;
        case DIK_END: first = sel = 9999; break;
        case DIK_NEXT: first += 5, sel += 5; break;
        default: nav = false; break;
        }
        // The key counts as used even when the list is empty, so it does not go on to the base
        // view.
        if (nav)
        {
            if (!m_Filtered.empty())
            {
                m_nFirstTile = first;
                m_nSelection = sel;
                UpdateListDisplay();
            }
            return UC_UNDEFINED;
        }
        // Type-ahead: letter and digit keys only, whatever their case.
        const char* name = key < 256 ? GetKeyName(key) : "";
        // Only names of exactly one character qualify, which keeps out named keys. Shift searches
        // backward, and Ctrl or Alt leaves the key to the base view.
        if (name && name[0] && !name[1] && std::isalnum((unsigned char)name[0]) && !(ev.flags & (KEYF_CTRL | KEYF_ALT)))
        {
            HandleTypeAhead(name[0], (ev.flags & KEYF_SHIFT) != 0);
            return UC_UNDEFINED;
        }
    }
    return CView::HandleEvent(ev);
}

// Also called by UpdateListDisplay on each change of selection, so it must not drop anything the
// view needs to go on. The tooltips it releases are set again by the next Render2D.
void CViewSelectModel::ReleaseGraphics()
{
    if (CControlPageEx* page = GetClientPage())
        page->ResetInput();
    for (int& h : m_aTooltip)
        ReleaseMouseRect(&h);
    CView::ReleaseGraphics();
}

void CViewSelectModel::Run()
{
    // The refresh comes before the polling, so a click is applied to the current list.
    RefreshIfNeeded();
    if (m_pOk->PollClick(nullptr))
        LoadSelected();
    if (m_pCancel->PollClick(nullptr))
        RequestClose();
    if (m_pPrev->PollClick(nullptr))
        SelectPosition(m_nSelection - 1);
    if (m_pNext->PollClick(nullptr))
        SelectPosition(m_nSelection + 1);
    static const int kMasks[3] = {KIND_FIXED_WING, KIND_HELI, KIND_MULTIROTOR};
    int chosen = -1;
    for (int i = 0; i < 3; ++i)
        if (m_apFilter[i]->PollChanged())
            chosen = i;
    // The boxes act as radio buttons, and if several changed at once the last one counts. Clicking
    // the chosen box again would clear it, but the loop checks it again; SetFilterMask could not
    // do that, since it returns early when the mask is unchanged.
    if (chosen >= 0)
    {
        for (int i = 0; i < 3; ++i)
            m_apFilter[i]->SetChecked(i == chosen);
        SetFilterMask(kMasks[chosen]);
        // The list is rebuilt right here, so the request SetFilterMask left is cancelled;
        // otherwise the next Run would do the same work again.
        m_bRefilter = false;
        RebuildFilteredList();
        UpdateListDisplay();
    }
    for (int t = 0; t < TILES; ++t)
    {
        // Selecting a visible tile does not scroll the row, so m_nFirstTile + t still names the
        // same model if the double click is handled right after the click.
        if (m_apThumb[t]->PollClick(nullptr, nullptr))
            SelectPosition(m_nFirstTile + t);
        if (m_apThumb[t]->PollDoubleClick(nullptr, nullptr) && m_pOk->IsEnabled())
        {
            SelectPosition(m_nFirstTile + t);
            LoadSelected();
        }
    }
    CView::Run();
}

// The full width less one TILE_STEP for each tile left out. The sum is shared by the layout, the
// gradient bars and the shift of the right icon group, which keeps them in line.
int CViewSelectModel::ClientWidthFor(int tiles) { return CLIENT_W - (TILES - tiles) * TILE_STEP; }

// Takes tiles away until the view fits, but keeps at least one even if that is still too wide. A
// width of 0 or less counts as unknown and gives all the tiles.
int CViewSelectModel::TilesFor(int windowWidth)
{
    int tiles = TILES;
    while (tiles > 1 && windowWidth > 0 && ClientWidthFor(tiles) > windowWidth)
        --tiles;
    return tiles;
}

void CViewSelectModel::LayOutFor(int windowWidth)
{
    m_nTiles = TilesFor(windowWidth);
    const int w = ClientWidthFor(m_nTiles);
    m_pCancel->SetPosition(w - 158, 30);
    m_pOk->SetPosition(w - 84, 30);
    m_pNext->SetPosition(TILE_X + m_nTiles * TILE_STEP - 6, TILE_Y + 40);
    m_pDescription->SetWrapWidth(w - 104);
    PlaceBottomButtons(CLIENT_H, w);
    SetClientSize(w, CLIENT_H);
    // Read after SetClientSize, so that the page covers the view's new size and not the previous
    // one.
    GetClientPage()->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
}

void CViewSelectModel::Show(bool show)
{
    // A window narrower than the six tiles shows fewer, so that the caption, OK and Cancel
    // stay whole (an 800 pixel window holds five).
    if (show)
        LayOutFor(WIN_GetClientWidth());
    ShowBase(show);
    if (show)
    {
        SetCursorShape(CURSOR_WAIT, true);
        RefreshIfNeeded();
        // Done even if RefreshIfNeeded has just rebuilt the list. With the list fresh, each
        // position below has an entry, which the name comparison depends on as it does not test
        // for null.
        RebuildFilteredList();
        m_nFirstTile = m_nSelection = 0;
        // Starts on the model now being flown when the filter lets it through, and on the first
        // entry otherwise. UpdateListDisplay then scrolls the row to it.
        if (g_pEngineDynamic)
            for (int p = 0; p < (int)m_Filtered.size(); ++p)
                if (std::strcmp(GetFilteredEntry(p)->name.c_str(), g_pEngineDynamic->GetModelName()) == 0)
                {
                    m_nSelection = p;
                    break;
                }
        UpdateListDisplay();
        LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_SEL", "Browser shown: %d of %d models, kinds 0x%x",
               GetFilteredCount(), Catalogue().GetCount(), m_nMask & 0x7);
        LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_SEL", "Model browser at (%d, %d), %d x %d, %d tiles", GetX(), GetY(),
               GetWidth(), GetHeight(), m_nTiles);
        SetCursorShape(CURSOR_WAIT, false);
        GetClientPage()->RequestFocus(m_pOk);
        return;
    }
    // Restrictions last for one showing only: hiding lifts the mask and the required flags and
    // enables the boxes. A caller therefore has to set them again before each Show(true).
    // m_bRefilter is set separately because SetFilterMask returns early when the mask was already
    // -1.
    SetFilterMask(-1);
    m_bRefilter = true;
    m_nRequired = 0;
    for (CCI_CheckBox* f : m_apFilter)
        f->SetEnabled(true);
    ReleaseGraphics();
}

// ---------------------------------------------------------------- drawing

void CViewSelectModel::DrawIconAt(int x, int sprite, float scale, const char* value, int valueX,
                                  const char* shortText, const char* longText, int tipIcon)
{
    const int y = GetCaptionHeight() + ICON_ROW_Y;
    x += m_nIconShift;
    valueX += m_nIconShift;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    if (sprite >= 0)
    {
        const int size = (int)(64 * scale);
        const TGRRect icon{x, y + (64 - size) / 2, size, size};
        GR_NoteArea(icon, "feature icon");
        GR_DrawSpriteEx(sprite, (float)icon.x, (float)icon.y, size, size);
    }
    // The value on one line under its icon, clear of the picture.
    if (value && value[0])
    {
        g_GRColor = Argb(0xffd2d2d2);
        // The text flags are global, so they are put back for whatever is drawn next.
        const uint32_t flags = g_GRTextFlags;
        g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER | GR_TEXT_SHADOW1;
        GR_DrawText(F_12_Arial_W, valueX, y + 65, value);
        g_GRTextFlags = flags;
    }
    ++m_nIconsDrawn;
    // Icons beyond the last handle are drawn without a tooltip.
    if (m_nTooltipsUsed < TOOLTIPS)
    {
        SetMouseRect(&m_aTooltip[m_nTooltipsUsed], GetX() + x, GetY() + y, 64, 64, tipIcon, shortText ? shortText : "",
                     longText ? longText : "", "", 0, -1);
        ++m_nTooltipsUsed;
    }
}

// The row variant: each icon drawn moves the caller's x on by 64, and one that is skipped leaves
// no gap. The value is centred under the cell, 32 pixels in.
void CViewSelectModel::DrawIcon(int* pX, int sprite, const char* value, const char* shortText, const char* longText,
                                int tipIcon)
{
    // A value without a picture takes no place in the row.
    if (sprite < 0)
        return;
    DrawIconAt(*pX, sprite, 1.0f, value, *pX + 32, shortText, longText, tipIcon);
    *pX += 64;
}

void CViewSelectModel::DrawFeatureIcons()
{
    const TModelListEntry* e = GetSelectedEntry();
    m_nIconsDrawn = 0;
    m_nTooltipsUsed = 0;
    // The left row starts at a fixed x whatever the width, so it is drawn without a shift; only
    // the right group gets one further down.
    m_nIconShift = 0;
    if (!e || !e->info)
        return;
    const CPropertySet_ModelInfo& info = *e->info;
    typedef CPropertySet_ModelInfo M;
    int x = 52;
    // `lowest` is the smallest enum value that earns an icon. Text the list does not know gives -1
    // and is left out with the values below the limit; a missing list draws nothing.
    auto enumIcon = [&](CEnumTextList* list, int row, int lowest) {
        if (!list)
            return;
        const int v = list->FindValue(info.GetText(row), -1);
        if (v >= lowest)
            DrawIcon(&x, list->GetIcon(v), "", list->GetShortText(v), list->GetLongText(v), -1);
    };
    enumIcon(g_pEnumFlightType, M::ROW_FLIGHT_TYPE_1, 2);
    enumIcon(g_pEnumWingConfiguration, M::ROW_WING_CONFIGURATION_1, 2);
    enumIcon(g_pEnumWingConfiguration, M::ROW_WING_CONFIGURATION_2, 2);
    if (g_pEnumPowerSystemType)
    {
        const int v = g_pEnumPowerSystemType->FindValue(info.GetText(M::ROW_POWER_SYSTEM_TYPE), -1);
        if (v > 0)
        {
            CStr count;
            // The number appears only for more than one power system: two give "x2", one gives no
            // text.
            if (info.GetInt(M::ROW_NUM_POWER_SYSTEMS) > 1)
                count.Format("x%d", info.GetInt(M::ROW_NUM_POWER_SYSTEMS));
            DrawIcon(&x, g_pEnumPowerSystemType->GetIcon(v), count, g_pEnumPowerSystemType->GetShortText(v),
                     g_pEnumPowerSystemType->GetLongText(v), -1);
        }
    }
    if (info.GetFloat(M::ROW_BATTERY_VOLTAGE) != 0.0f)
    {
        CStr text;
        text.Format("%.1fV %.1fAh", info.GetFloat(M::ROW_BATTERY_VOLTAGE), info.GetFloat(M::ROW_BATTERY_CAPACITY));
        const int v = g_pEnumBatteryType ? g_pEnumBatteryType->FindValue(info.GetText(M::ROW_BATTERY_TYPE), -1) : -1;
        DrawIcon(&x, GR_FindSpriteQuiet("MF_BATTERY"), text, v >= 0 ? g_pEnumBatteryType->GetShortText(v) : "", "", -1);
    }
    const int flags = info.GetInt(M::ROW_MODEL_FEATURE_FLAGS);
    if (g_pEnumFlightModeGroup)
        for (const auto& f : kFeatureIcons)
            if (flags & f.bit)
            {
                const int icon = g_pEnumFlightModeGroup->GetIcon(f.value);
                DrawIcon(&x, icon, "", g_pEnumFlightModeGroup->GetShortText(f.value),
                         g_pEnumFlightModeGroup->GetLongText(f.value), icon);
            }
    if (flags & 0x20000000)
        DrawIcon(&x, GR_FindSpriteQuiet("INS_PARACHUTE_OFF"), "", Text("IDS_UC_MODEL_PARACHUTE_S"),
                 Text("IDS_UC_MODEL_PARACHUTE_L"), -1);
    if (flags & 0x10000000)
        DrawIcon(&x, GR_FindSpriteQuiet("INS_RTH_OFF"), "", Text("IDS_UC_MODEL_RTH_S"), Text("IDS_UC_MODEL_RTH_L"), -1);
    enumIcon(g_pEnumUndercarriageType, M::ROW_UNDERCARRIAGE_TYPE, 1);
    if (g_pEnumSpecialFunctionType)
    {
        const struct { int row; int value; } kSpecial[] = {
            {M::ROW_HAS_RETRACT_LANDING_GEAR, 3}, {M::ROW_HAS_BRAKES, 4}, {M::ROW_HAS_FLAPS, 2}};
        for (const auto& s : kSpecial)
            if (info.GetInt(s.row))
                DrawIcon(&x, g_pEnumSpecialFunctionType->GetIcon(s.value), "",
                         g_pEnumSpecialFunctionType->GetShortText(s.value),
                         g_pEnumSpecialFunctionType->GetLongText(s.value), -1);
    }

    // The right group at fixed places from the view's right edge.
    m_nIconShift = ClientWidthFor(m_nTiles) - CLIENT_W;
    if (g_pEnumPilotSkill)
    {
        const int v = g_pEnumPilotSkill->FindValue(info.GetText(M::ROW_PILOT_SKILL), -1);
        if (v > 0)
            DrawIconAt(744, g_pEnumPilotSkill->GetIcon(v), 1.0f, "", 0, g_pEnumPilotSkill->GetShortText(v),
                       g_pEnumPilotSkill->GetLongText(v), -1);
    }
    CStr mass;
    // The mass the editor shows and a saved copy records, not the file's summary, which may
    // predate a change to its parts.
    mass.Format("%2.2fkg", e->MassKg());
    // At scale 0.75 the picture is 48 pixels wide, so its value is centred at 688 + 24 = 712 and
    // not at the middle of a 64 pixel cell.
    DrawIconAt(688, GR_FindSpriteQuiet("MASS"), 0.75f, mass, 712, Text("IDS_MODEL_FEATURE_MASS_S"),
               Text("IDS_MODEL_FEATURE_MASS_L"), -1);
    const float span = info.GetFloat(M::ROW_WING_SPAN);
    if (span != 0.0f)
    {
        CStr value;
        const char* sprite = nullptr;
        const char* tip = nullptr;
        // The category decides both what the span means and its unit: 0.7 shows as "70cm" for
        // categories 1 and 4, while 1.5 shows as "1.5m" for category 2. Any other category has no
        // sprite and draws nothing.
        switch (e->category)
        {
        case 1: sprite = "MF_HELI_ROTOR_DIAM", tip = "IDS_MODEL_FEATURE_ROTOR_DIAMETER_S";
            value.Format("%.0fcm", span * 100.0f);
            break;
        case 2: sprite = "MF_WING_SPAN", tip = "IDS_MODEL_FEATURE_WING_SPAN_S";
            value.Format("%2.1fm", span);
            break;
        case 4: sprite = "MF_ROTOR_DIST", tip = "IDS_MODEL_FEATURE_ROTOR_DISTANCE_S";
            value.Format("%.0fcm", span * 100.0f);
            break;
        default: break;
        }
        if (sprite)
            DrawIconAt(616, GR_FindSpriteQuiet(sprite), 1.0f, value, 648, Text(tip), "", -1);
    }
    const float fullSpan = info.GetFloat(M::ROW_FULL_SCALE_AIRCRAFT_WING_SPAN);
    if (fullSpan != 0.0f)
    {
        const int at = span != 0.0f ? 552 : 616;
        CStr value;
        value.Format("%2.0f%%", span / fullSpan * 100.0f);
        DrawIconAt(at, GR_FindSpriteQuiet("MODEL_SCALE"), 1.0f, value, at + 32, Text("IDS_MODEL_FEATURE_SCALE_S"),
                   Text("IDS_MODEL_FEATURE_SCALE_L"), -1);
    }
}

// Draws in two coordinate systems: the bars and icons relative to the whole view, where the
// caption height must be added, then the page and the selection frame relative to the client area.
// The bars come first so that the tiles and texts lie on top of them.
void CViewSelectModel::Render2D()
{
    CView::Render2D();
    SetViewport2DView("ViewSelectModel");
    const int cap = GetCaptionHeight();
    const int w = ClientWidthFor(m_nTiles);
    GR_FillRectGradientV(3, cap + TILE_Y + THUMB - 40, w - 6, 80, Argb(0xfa783c00), Argb(0x00522900));
    GR_FillRectGradientV(3, cap + 350, w - 6, 85, Argb(0xff623100), Argb(0x00030100));
    m_nIconsDrawn = m_nTooltipsUsed = 0;
    if (m_nSelection >= 0)
        DrawFeatureIcons();
    // Releases the slots this frame did not use, so that a model with fewer icons does not keep
    // tooltips of the one before. With no selection the count is 0 and all of them go.
    for (int i = m_nTooltipsUsed; i < TOOLTIPS; ++i)
        ReleaseMouseRect(&m_aTooltip[i]);
    SetViewport2DClient("ViewSelectModel client");
    GetClientPage()->Render();
    if (m_nSelection >= 0)
    {
        const int x = TILE_X + (m_nSelection - m_nFirstTile) * TILE_STEP;
        g_GRColor = g_StdColors[53];
        // Three nested outlines make a frame 3 pixels thick just outside the thumbnail; each step
        // moves the corner out by 1 and adds 2 to the size.
        for (int k = 1; k <= 3; ++k)
            GR_DrawRectOutline(TGRRect{x - k, TILE_Y - k, THUMB + 2 * k, THUMB + 2 * k});
    }
}
