// The fly screen's pop-up command menus (see FLY_CommandMenu.h).
#include "fly/FLY_CommandMenu.h"

#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_Services.h"

namespace
{
// Hover selects only while the mouse moves; resting between these two times over no item
// closes the drop-downs (a longer rest keeps what the user left open).
const double kHoverMoveS = 0.2;
// Between 0.2 s and 0.3 s of rest neither rule applies: the hover no longer selects and the lists
// are not closed yet.
const double kRestCloseFromS = 0.3;
const double kRestCloseToS = 0.7;

// Commands queued by a menu: going down, is down, posted by the program.
const uint32_t kMenuCommandFlags = 0xa8000;

// The default mouse source. With no input object the pointer counts as having rested for 1e9
// seconds, which lies beyond both time windows, so hovering neither selects an entry nor closes a
// list.
void ReadInputMouse(TCommandMenuMouse* m)
{
    UI_GetMousePos(&m->x, &m->y);
    m->buttonHeld = UI_IsMouseButtonDown(0) || UI_IsMouseButtonDown(1);
    m->stillSeconds = g_pInput ? g_pInput->GetMouseStillSeconds() : 1e9;
}

// Update and Render both read the mouse through this pointer, so a replacement reader drives the
// whole menu. SetCommandMenuMouseReader puts the default back when given null, which keeps the
// pointer callable.
TCommandMenuMouseReader s_MouseReader = ReadInputMouse;

TCommandMenuMouse ReadMouse()
{
    TCommandMenuMouse m;
    s_MouseReader(&m);
    return m;
}

int Sprite(int id) { return g_SpriteIds[id]; }

// The caption's font: the smaller one on a bar that would not fit its window in one row.
int CaptionFont(bool highlighted, bool compact)
{
    if (compact)
        return highlighted ? F_08_Arial_W : F_08_Arial_B;
    return highlighted ? F_10_Arial_W : F_10_Arial_B;
}

// Captions are drawn bold while not highlighted: measured in the wider of the two fonts so
// that neighbours never overlap.
int TextWidth(const char* text, bool compact = false)
{
    int regular = 0, bold = 0;
    GR_MeasureText(CaptionFont(true, compact), text, &regular, nullptr);
    GR_MeasureText(CaptionFont(false, compact), text, &bold, nullptr);
    return regular > bold ? regular : bold;
}

// Wheel turns and double clicks count as mouse keys too, so they are offered to the entries
// themselves and stay out of the keyboard navigation of the selected entry.
bool IsMouseKey(int key)
{
    return key == KEY_MOUSE_LEFT || key == KEY_MOUSE_RIGHT || key == KEY_MOUSE_CENTER || key == KEY_WHEEL_FORWARD ||
           key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK;
}

bool IsLeftPress(const TKeyEvent& ev) { return ev.GetKey() == KEY_MOUSE_LEFT && ev.IsGoingDown(); }

// Looks the flag up when the command is executed. The item's own closesMenu is a copy made when
// the entry was set, so the two can differ later.
bool CommandClosesMenu(int command)
{
    const TUserCommand* c = GetUserCommand(command);
    return c && (c->flags & UCF_CLOSES_MENU);
}
}  // namespace

void SetCommandMenuMouseReader(TCommandMenuMouseReader reader) { s_MouseReader = reader ? reader : ReadInputMouse; }

// ---------------------------------------------------------------- CCommandMenuItem

CCommandMenuItem::~CCommandMenuItem()
{
    // The sub-menu is left alone: an item deletes its button but not the menu it opens, which has
    // to be destroyed elsewhere.
    UI_ReleaseMouseRect(&mouseRect);
    delete button;
}

void CCommandMenuItem::SetSubMenu(const char* text, CCommandMenu* sub, int spriteId)
{
    kind = CMI_SUBMENU;
    // The same number is the handlers' usual result for a used event and GetItemCommand's answer
    // for a missing item. FindItem skips sub-menu entries, so it does not find this one by the
    // number.
    command = 314;
    caption.Assign(text ? text : "");
    subMenu = sub;
    sprite = spriteId;
    // The stored sizes always end with the window limit, so an emptied list matches no measurement
    // and the next Layout places everything again.
    if (menu)
        menu->m_LaidOutSizes.clear();
}

void CCommandMenuItem::SetTextEntry(int kindValue, int commandId, int style)
{
    // An unknown command is tolerated: the lookup gives null, and the entry then has no sprite
    // (-1) and does not ask to close its menu.
    const TUserCommand* c = GetUserCommand(commandId);
    kind = kindValue;
    command = commandId;
    shortText = GetUserCommandShortText(commandId);
    longText = GetUserCommandLongText(commandId);
    caption.Assign(shortText);
    sprite = c && c->icon ? GR_FindSpriteQuiet(c->icon) : -1;
    separator = (style & CMS_SEPARATOR) != 0;
    closesMenu = c && (c->flags & UCF_CLOSES_MENU);
    if (kind == CMI_CHECK)
    {
        onSprite = Sprite(SPR_CHECKBOX_ON);
        offSprite = Sprite(SPR_CHECKBOX_OFF);
    }
    else if (kind == CMI_RADIO)
    {
        onSprite = Sprite(SPR_RADIO_ON);
        offSprite = Sprite(SPR_RADIO_OFF);
    }
    if (menu)
        menu->m_LaidOutSizes.clear();
}

void CCommandMenuItem::SetCommandEntry(int commandId, int style) { SetTextEntry(CMI_COMMAND, commandId, style); }
void CCommandMenuItem::SetCheckEntry(int commandId, int style) { SetTextEntry(CMI_CHECK, commandId, style); }
void CCommandMenuItem::SetRadioEntry(int commandId, int style) { SetTextEntry(CMI_RADIO, commandId, style); }

// Builds on SetTextEntry, which must run first because the new button takes its sprite and texts
// from the fields filled there.
void CCommandMenuItem::SetCommand(int commandId, int /*ignored*/, int sep)
{
    const TUserCommand* c = GetUserCommand(commandId);
    SetTextEntry(CMI_BUTTON, commandId, 0);
    // Replaces the separator that SetTextEntry has just cleared. With -1 the command's own flag
    // decides; 0 means none and any other value means one.
    separator = sep == -1 ? (c && (c->flags & UCF_SEPARATOR_AFTER)) : sep != 0;
    // A second call on the same item would otherwise leak the first button.
    delete button;
    button = new CCI_Button;
    button->Init(0, 0, 32, 32, nullptr);
    button->SetSprite(sprite);
    button->SetText(shortText, longText);
    // A hold button is polled by its owner; the command is only its hint.
    if (c && (c->flags & UCF_HOLD_BUTTON))
        buttonEdge = 0x20000;
    else
    {
        // Given to ordinary buttons only. A hold button must not queue its command on a click,
        // since its owner reads the held state instead.
        button->SetUserCommand(commandId);
        buttonEdge = 0x8000;
    }
}

void CCommandMenuItem::InitEntry(int kindValue, const char* text, int spriteId, int on, int off, int commandId,
                                 bool sep, bool closes)
{
    kind = kindValue;
    caption.Assign(text ? text : "");
    // Taken after the assignment, so that it refers to the new caption text; SetCaption keeps the
    // same order.
    shortText = caption.Get();
    command = commandId;
    sprite = spriteId;
    // A value of -1 picks the stock sprite: the radio one for a radio entry and the checkbox one
    // for every other kind, including those that draw no mark.
    onSprite = on != -1 ? on : kind == CMI_RADIO ? Sprite(SPR_RADIO_ON) : Sprite(SPR_CHECKBOX_ON);
    offSprite = off != -1 ? off : kind == CMI_RADIO ? Sprite(SPR_RADIO_OFF) : Sprite(SPR_CHECKBOX_OFF);
    separator = sep;
    closesMenu = closes;
    if (menu)
        menu->m_LaidOutSizes.clear();
}

void CCommandMenuItem::SetSprite(int spriteId)
{
    sprite = spriteId;
    if (button)
        button->SetSprite(spriteId);
}

void CCommandMenuItem::SetCaption(const char* text)
{
    caption.Assign(text ? text : "");
    shortText = caption.Get();
    if (button)
        button->SetText(shortText, longText);
}

void CCommandMenuItem::SetHelpText(const char* text)
{
    longText = text ? text : "";
    if (button)
        button->SetText(shortText, longText);
}

void CCommandMenuItem::SetExtraHelp(const char* text) { extraHelp.Assign(text ? text : ""); }

// A disabled entry can still be selected and highlighted. It is drawn paler, and
// CommandMenuExecute refuses to run it.
void CCommandMenuItem::SetEnabled(bool on)
{
    enabled = on;
    if (button)
        button->SetEnabled(on);
}

// The check mark is set from outside through this method. Choosing an entry only queues its
// command and leaves the mark as it was.
void CCommandMenuItem::SetChecked(bool on)
{
    checked = on;
    if (button)
        button->SetToggled(on);
}

void CCommandMenuItem::GetHelp(CStr* pText) const
{
    pText->Assign(longText ? longText : "");
    if (!extraHelp.IsEmpty())
    {
        pText->Append("\n\n");
        pText->AppendStr(extraHelp);
    }
}

// Gives the size the entry needs by itself. Layout later widens the entries of a list to the
// widest one, so the width here is a minimum for type 1.
void CCommandMenuItem::GetOwnSize(int menuType, int* pW, int* pH, bool compact) const
{
    if (kind == CMI_BUTTON && button)
    {
        *pW = button->GetWidth() + (separator ? 4 : 0);
        *pH = button->GetHeight();
        return;
    }
    // On a bar the caption gets 16 pixels of margin, 10 when compact. Elsewhere the key text and
    // 58 pixels are added: a caption of 80 with a key text of 20 needs 158. A list entry is 22
    // high, or 30 with a separator, which leaves room for the lines RenderItem draws 27 and 28
    // pixels down.
    if (menuType == 0)
        *pW = TextWidth(caption.Get(), compact) + (compact ? 10 : 16);
    else
        *pW = TextWidth(caption.Get()) + TextWidth(UI_GetCommandKeyText(command)) + 58;
    *pH = (menuType == 1 ? 16 + 6 : 16 + 2) + (separator ? 8 : 0);
}

void CommandMenuExecute(CCommandMenuItem* item)
{
    // A disabled entry does nothing here, yet HandleItemEvent still reports the click or Enter as
    // used, so it does not fall through to whatever lies behind the menu.
    if (!item || !item->enabled)
        return;
    GetKeyEventQueue().PushCommand(item->command, kMenuCommandFlags);
    // An entry of a drop-down list closes it once chosen, as every desktop menu does: a list
    // left open over the flight after a wind preset or a new part only hides the view. Elsewhere
    // (button bars) the entry and its command must both ask for it; a command whose flag was
    // cleared since the entry was made keeps the menu open.
    const bool inList = item->menu && item->menu->type == 1;
    if (item->menu && (inList || (item->closesMenu && CommandClosesMenu(item->command))))
    {
        // CollapseChain closes this list and its parents below the root; the root then closes what
        // is open in other branches. Turning off the root's highlight also hands the arrows and
        // Enter back, because HandleExpanded tests that flag.
        item->menu->CollapseChain();
        CCommandMenu* root = item->menu->GetRoot();
        root->noHighlight = true;
        root->CollapseSubMenus();
    }
}

// ---------------------------------------------------------------- CCommandMenu

CCommandMenu::CCommandMenu() { m_Items.reserve(10); }

CCommandMenu::~CCommandMenu()
{
    UI_ReleaseMouseRect(&tabMouseRect);
    for (CCommandMenuItem* item : m_Items)
        delete item;
}

// Can be called again on a filled menu: the old items are deleted first. Sub-menus they pointed to
// survive, and the emptied sizes force a full layout even at the old position.
void CCommandMenu::Init(int menuType, CCommandMenu* parentMenu)
{
    type = menuType;
    parent = parentMenu;
    for (CCommandMenuItem* item : m_Items)
        delete item;
    m_Items.clear();
    m_Items.reserve(10);
    m_LaidOutSizes.clear();
}

// The menu owns the item it returns and deletes it in Init or its destructor. The back pointer
// lets the item's setters invalidate the layout and lets its command close the right lists.
CCommandMenuItem* CCommandMenu::AddItem()
{
    CCommandMenuItem* item = new CCommandMenuItem;
    item->menu = this;
    m_Items.push_back(item);
    m_LaidOutSizes.clear();
    return item;
}

int CCommandMenu::GetItemCommand(int index) const
{
    const CCommandMenuItem* item = GetItem(index);
    return item ? item->command : 314;
}

// The idle clock and the highlight switch of a whole tree are kept in its root, so lists at any
// depth go through here to reach them.
CCommandMenu* CCommandMenu::GetRoot()
{
    CCommandMenu* m = this;
    while (m->parent)
        m = m->parent;
    return m;
}

// Searches depth first in item order and returns the first match, so a command listed twice gives
// the earlier entry. Closed sub-menus are searched as well.
CCommandMenuItem* CCommandMenu::FindItem(int command)
{
    for (CCommandMenuItem* item : m_Items)
    {
        if (item->kind != CMI_SUBMENU && item->command == command)
            return item;
        if (item->kind == CMI_SUBMENU && item->subMenu)
            if (CCommandMenuItem* found = item->subMenu->FindItem(command))
                return found;
    }
    return nullptr;
}

void CCommandMenu::LayoutBarList(CCommandMenuItem* item, int limit)
{
    // Under its entry; a list that would run off the window's right edge ends at that edge.
    // Placed from its last width, so that a list left where it is is not laid out twice a frame.
    CCommandMenu* list = item->subMenu;
    // The list starts 6 pixels under the entry, the same 6 by which Layout extends the bar's
    // height, so it meets the panel's lower edge.
    const int py = item->iy + item->ih + 6, tab = list->hasTab ? TAB_WIDTH : 0;
    // Counts as fitting when there is no limit, when the width is still unknown (0), or when the
    // list is as wide as the window and moving it would not help. For example, with a limit of
    // 800, an entry at 700 and a list of 150, the edge would be 850, so the list goes to 650.
    const auto fits = [&](int px) { return limit <= 0 || list->w <= 0 || list->w >= limit || px + tab + list->w <= limit; };
    list->Layout(fits(item->ix) ? item->ix : limit - list->w - tab, py);
    // Checks again with the width just measured, which matters on the first layout and after
    // captions change. The tab is subtracted because Layout stores x to the right of it.
    if (!fits(list->x - tab))
        list->Layout(limit - list->w - tab, py);
}

void CCommandMenu::Layout(int px, int py)
{
    // Own sizes first: they decide whether anything changed since the last layout.
    // A bar too wide for its window in one row takes the smaller captions; one still too wide
    // wraps its entries into rows at the window's right edge, so that every group stays
    // reachable in a narrow window. The width takes part in the check for a changed layout.
    const int limit = type == 0 ? GR_GetScreenWidth() : 0;
    const int tab = hasTab ? TAB_WIDTH : 0;
    std::vector<int32_t> sizes;
    int widest = 0;
    // Fills sizes with a width and height pair per item, finds the widest entry, and returns where
    // a single row would end.
    const auto measure = [&](bool small) {
        sizes.clear();
        widest = 0;
        int row = px + tab;
        for (CCommandMenuItem* item : m_Items)
        {
            int iw = 0, ih = 0;
            item->GetOwnSize(type, &iw, &ih, small);
            widest = iw > widest ? iw : widest;
            row += iw;
            sizes.push_back(iw);
            sizes.push_back(ih);
        }
        return row;
    };
    // Starts from the normal font on each call, so a bar that went compact returns to the larger
    // captions once the window is wide enough.
    compact = false;
    if (limit > 0 && measure(false) > limit)
    {
        compact = true;
        measure(true);
    }
    else if (limit <= 0)
        measure(false);
    // With the limit stored last, a resized window counts as a change even when no caption did. It
    // also makes an empty menu's list one long, which the size test below uses to send such a menu
    // through the full path.
    sizes.push_back(limit);
    if (px + tab == x && py == y && sizes == m_LaidOutSizes && sizes.size() > 1)
    {
        // Still in place; the sub-menus check their own captions.
        for (CCommandMenuItem* item : m_Items)
            if (item->kind == CMI_SUBMENU && item->subMenu)
            {
                // The position of a sub-menu follows from its parent's type: under the entry for a
                // bar, beside its right edge otherwise.
                const bool fromBar = type == 0;
                if (fromBar)
                    LayoutBarList(item, limit);
                else
                    item->subMenu->Layout(item->ix + item->iw, item->iy);
            }
        return;
    }
    m_LaidOutSizes = sizes;

    x = px + tab;
    y = py;
    w = 0;
    h = 0;
    int cx = x, cy = y;
    if (type == 0 || type == 1)
        cy += 1;
    int right = x, bottom = y;
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        CCommandMenuItem* item = m_Items[i];
        // Wraps only when the row already holds something, so an entry wider than the window stays
        // where it is instead of leaving an empty row. With a limit of 800, an entry of 120 at 700
        // would end at 820 and moves to the next row.
        if (type == 0 && limit > 0 && cx > x && cx + sizes[2 * i] > limit)
        {
            cx = x;
            // The lowest edge so far, so a new row clears the tallest entry above it.
            cy = bottom;
        }
        item->ix = cx;
        item->iy = cy;
        item->iw = type == 1 ? widest : sizes[2 * i];
        item->ih = sizes[2 * i + 1];
        if (item->button)
            item->button->SetPosition(cx, cy);
        // Comes after the item's own rectangle is set, since the sub-menu is placed from those
        // values.
        if (item->kind == CMI_SUBMENU && item->subMenu)
        {
            if (type == 0)
                LayoutBarList(item, limit);
            else
                item->subMenu->Layout(item->ix + item->iw, item->iy);
        }
        const int itemRight = cx + (type == 1 ? widest : item->iw);
        right = itemRight > right ? itemRight : right;
        bottom = cy + item->ih > bottom ? cy + item->ih : bottom;
        // Types 0 and 2 run to the right; the others stack downwards.
        if (type == 0 || type == 2)
            cx += item->iw;
        else
            cy += item->ih;
    }
    w = right - x;
    h = bottom - y;
    if (type == 0 || type == 1)
        h += 6;
    if (hasTab)
    {
        // The tab fills the strip that was reserved by starting the items at px plus the tab's
        // width.
        tabX = x - TAB_WIDTH;
        tabW = TAB_WIDTH;
        if (type == 0)
            tabY = y - 1, tabH = 25;
        else if (type == 1)
            tabY = y, tabH = 10;
        else
            tabY = y, tabH = 32;
    }
}

// Drops the rectangles of this menu alone; sub-menus are not touched. Render registers them again
// for whatever it draws.
void CCommandMenu::ReleaseRects()
{
    UI_ReleaseMouseRect(&tabMouseRect);
    for (CCommandMenuItem* item : m_Items)
        UI_ReleaseMouseRect(&item->mouseRect);
}

void CCommandMenu::SetCollapsed(bool c)
{
    collapsed = c;
    if (c)
    {
        if (hasTab && slides)
        {
            // Render shifts the menu by the screen width minus this offset, so starting at the
            // full width means the slide begins in place. Zero means no slide is running.
            slideOffset = GR_GetScreenWidth();
            slideStep = 0;
        }
    }
    else
    {
        if (hasTab && slides)
            slideOffset = 0;
        // Without a fresh clock, a bar opened after a long pause would be folded again by
        // RunIdleCollapse at the next Render.
        if (!parent && autoHide)
            RestartIdleClock();
        // Opening a list opens its closed parents up to the root, so an open list is not left
        // hanging from a hidden one.
        if (parent && parent->collapsed)
            parent->SetCollapsed(false);
    }
    ReleaseRects();
}

// Moves the selection and opens the chosen entry's sub-menu. An index out of range changes nothing
// except the idle clock, which counts the attempt as use.
void CCommandMenu::SelectItem(int index)
{
    RestartIdleClock();
    if (index < 0 || index >= GetItemCount())
        return;
    selected = (uint32_t)index;
    // Has to come before the new sub-menu is opened, or it would be closed again at once.
    CollapseSubMenus();
    for (int i = 0; i < GetItemCount(); ++i)
        m_Items[i]->highlighted = i == index;
    CCommandMenuItem* item = m_Items[index];
    if (item->kind == CMI_SUBMENU && item->subMenu)
        item->subMenu->SetCollapsed(false);
}

void CCommandMenu::SelectNext(int step)
{
    const int n = GetItemCount();
    if (n == 0)
        return;
    // Adding the count keeps the remainder positive when stepping back: in a menu of 5, step -1
    // from entry 0 gives 4. On a bar this also opens the neighbour's list, through SelectItem.
    SelectItem(((int)selected + step + n) % n);
}

void CCommandMenu::CollapseSubMenus()
{
    for (CCommandMenuItem* item : m_Items)
        if (item->kind == CMI_SUBMENU && item->subMenu)
        {
            // Closes the deeper lists first. The collapsed test matters because closing a menu
            // twice would restart its slide-out.
            item->subMenu->CollapseSubMenus();
            if (!item->subMenu->collapsed)
                item->subMenu->SetCollapsed(true);
        }
}

void CCommandMenu::CollapseChain()
{
    // Stops before the root, so the bar itself stays open; called on a root it does nothing.
    for (CCommandMenu* m = this; m && m->parent; m = m->parent)
        if (!m->collapsed)
        {
            m->CollapseSubMenus();
            m->SetCollapsed(true);
        }
}

double CCommandMenu::GetIdleSeconds() { return GetRoot()->idleClock.GetElapsed(); }

void CCommandMenu::RestartIdleClock() { GetRoot()->idleClock.Restart(); }

// Tests the rectangles registered by an earlier Render and reports whether the pointer is over an
// entry, even when it rests and nothing gets selected. While a button is held, hovering is ignored
// so that a drag across the menu does not change it.
bool CCommandMenu::HoverSelect(const TCommandMenuMouse& mouse)
{
    bool seen = false;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CCommandMenuItem* item = m_Items[i];
        if (item->mouseRect < 0 || !UI_MouseRectWasHit(item->mouseRect) || mouse.buttonHeld)
            continue;
        seen = true;
        RestartIdleClock();
        if (mouse.stillSeconds < kHoverMoveS)
        {
            GetRoot()->noHighlight = false;
            // Selects again only if something would change. Calling SelectItem on every mouse move
            // would close and reopen the entry's list each time, together with any list opened
            // from it.
            if ((int)selected != i || (item->kind == CMI_SUBMENU && item->subMenu && item->subMenu->collapsed) ||
                !item->highlighted)
                SelectItem(i);
        }
    }
    return seen;
}

void CCommandMenu::Update()
{
    const TCommandMenuMouse mouse = ReadMouse();
    if (collapsed)
    {
        const bool onTab = tabMouseRect >= 0 && UI_MouseRectWasHit(tabMouseRect);
        // The tab's place, also while its rectangle is not registered (the slide-out).
        const bool overTab = hasTab && mouse.x >= tabX && mouse.x < tabX + tabW && mouse.y >= tabY &&
                             mouse.y < tabY + tabH;
        // Closing the menu by its tab leaves the pointer on that tab. This flag holds off the
        // automatic opening until the pointer has left both the tab and the top row.
        if (shutUnderPointer && !overTab && mouse.y != 0)
            shutUnderPointer = false;
        // A folded menu opens when the pointer touches its tab or the top pixel row, provided the
        // tree has been idle longer than the limit.
        if ((onTab || mouse.y == 0) && !shutUnderPointer && GetIdleSeconds() > IDLE_COLLAPSE_S)
            SetCollapsed(false);
        return;
    }
    // Every open menu of the tree looks for the mouse.
    std::vector<CCommandMenu*> open{this};
    bool seen = false;
    // The list grows during the walk, hence the index instead of iterators. Hover is handled
    // before the children are collected, so a list it has just opened is examined in the same
    // pass.
    for (size_t k = 0; k < open.size(); ++k)
    {
        seen |= open[k]->HoverSelect(mouse);
        for (CCommandMenuItem* item : open[k]->m_Items)
            if (item->kind == CMI_SUBMENU && item->subMenu && !item->subMenu->collapsed)
                open.push_back(item->subMenu);
    }
    hoverSeen = hoverSeen || seen;
    if (!parent && mouse.stillSeconds > kRestCloseFromS && mouse.stillSeconds < kRestCloseToS && !hoverSeen)
    {
        CollapseSubMenus();
        noHighlight = true;
    }
    hoverSeen = false;
}

// ---------------------------------------------------------------- drawing

void CCommandMenu::RenderTab()
{
    g_GRColor = g_StdColors[COL_GREY_080];
    GR_FillRect(tabX, tabY, 14, tabH);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawSprite(Sprite(collapsed ? SPR_ARROW_RIGHT : SPR_ARROW_LEFT), (float)(tabX + 2),
                  (float)(tabY + tabH / 2 - 4));
    // Registered while drawing and tested later by Update and HandleTabClick, so clicks follow the
    // tab as last drawn.
    UI_SetMouseRect(&tabMouseRect, TGRRect{tabX, tabY, tabW, tabH}, -1, "", "", "", 0, -1);
}

void CCommandMenu::RenderItem(CCommandMenuItem* item, bool isHighlighted)
{
    const int ix = item->ix, iy = item->iy;
    if (item->kind == CMI_BUTTON && item->button)
    {
        item->button->Render();
        return;
    }
    const bool inList = type == 1;
    // List text starts 24 pixels in, past the 16-pixel icon that is drawn at 4 and ends at 20.
    const int tx = inList ? ix + 24 : ix + 4;
    const int tw = inList ? w - 28 : item->iw - 4;
    const uint8_t alpha = item->enabled ? 255 : 130;
    if (!item->caption.IsEmpty())
    {
        if (isHighlighted)
        {
            g_GRColor = TColorRGBA8{0, 0, 80, 255};
            GR_FillRect(tx - 2, iy + 3, tw + 1, 18);
        }
        // Dark text on the grey panel, white on the dark highlight.
        const int font = CaptionFont(isHighlighted, compact && !inList);
        g_GRColor = isHighlighted ? TColorRGBA8{255, 255, 255, alpha} : TColorRGBA8{20, 20, 30, alpha};
        g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
        GR_DrawText(font, tx, iy + 3, item->caption.Get());
        // A sub-menu entry shows no key, since its number stands for no command of its own.
        const char* keyText = item->kind == CMI_SUBMENU ? "" : UI_GetCommandKeyText(item->command);
        if (inList && keyText && *keyText)
        {
            g_GRTextFlags = GR_TEXT_RIGHT | GR_TEXT_TOP;
            GR_DrawText(font, ix + w - 14, iy + 3, keyText);
            g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
        }
    }
    const uint8_t spriteAlpha = item->enabled ? 255 : 50;
    if (item->kind == CMI_COMMAND && item->sprite >= 0)
    {
        g_GRColor = GR_GetSpriteColor(item->sprite);
        g_GRColor.a = spriteAlpha;
        GR_DrawSpriteEx(item->sprite, (float)(ix + 4), (float)(iy + 3), 16, 16);
    }
    else if (item->kind == CMI_RADIO && inList)
    {
        // A ring beside every choice and a dot in the chosen one. The sheet's radio sprites
        // are dark discs made for dark panels: on the light list the chosen one's white dot
        // read as an empty ring and the others as filled.
        const int cx = ix + 13, cy = iy + 11;
        g_GRColor = TColorRGBA8{40, 45, 60, spriteAlpha};
        // Two circles one pixel apart make the ring thicker than a single line.
        GR_DrawCircle(cx, cy, 6);
        GR_DrawCircle(cx, cy, 5);
        if (item->checked)
        {
            // The gradient's second colour is shared drawing state: it is set equal to the first
            // for an even dot and put back afterwards.
            const TColorRGBA8 shadow = g_GRShadowColor;
            g_GRColor = g_GRShadowColor = TColorRGBA8{0, 0, 80, 255};
            GR_Begin2DUntextured();
            GR_FillCircleGradient(cx, cy, 3);
            g_GRShadowColor = shadow;
        }
    }
    else if (item->kind == CMI_CHECK || item->kind == CMI_RADIO)
    {
        const int s = item->checked ? item->onSprite : item->offSprite;
        if (s >= 0)
        {
            g_GRColor = TColorRGBA8{255, 255, 255, spriteAlpha};
            GR_DrawSprite(s, (float)(ix + 6), (float)(iy + 6));
        }
    }
    else if (item->kind == CMI_SUBMENU && inList)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        GR_DrawSpriteEx(Sprite(SPR_ARROW_DOWN), (float)(ix + w - 20), (float)(iy + 3), 16, 16);
    }
    if (item->separator && inList)
    {
        g_GRColor = g_StdColors[COL_GREY_040];
        GR_DrawLine(ix + 4, iy + 27, ix + w - 4, iy + 27);
        g_GRColor = TColorRGBA8{20, 20, 30, 255};
        GR_DrawLine(ix + 4, iy + 28, ix + w - 4, iy + 28);
    }
}

void CCommandMenu::RunIdleCollapse()
{
    // Applies to a root with automatic hiding. A stopped clock is started on the first frame, and
    // a menu without a tab is not folded, as it would leave no tab to click.
    if (parent || !autoHide)
        return;
    if (idleClock.IsStopped())
        idleClock.Restart();
    if (!collapsed && hasTab && idleClock.GetElapsed() > IDLE_COLLAPSE_S)
    {
        CollapseSubMenus();
        SetCollapsed(true);
    }
}

void CCommandMenu::Render()
{
    // Runs first so that a fold decided here starts its slide in this same frame.
    RunIdleCollapse();
    if (hasTab && slideOffset == 0)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        GR_DrawDropShadow(tabX, tabY, 14, tabH, false);
    }
    bool pushed = false;
    if (slideOffset != 0)
    {
        // The slide-out: the menu moves left by (width - offset), faster every frame.
        const int shift = GR_GetScreenWidth() - slideOffset;
        GR_PushViewport();
        TGRRect r = *GR_GetViewport();
        r.x -= shift;
        GR_SetViewport2D(r, "CommandMenu slide");
        pushed = true;
        slideStep += 1;
        slideOffset -= slideStep;
        if (slideOffset < 0)
            slideOffset = 0;
        // Entries in motion must not react to the pointer, so their rectangles are dropped during
        // the slide and not registered again below.
        for (CCommandMenuItem* item : m_Items)
            UI_ReleaseMouseRect(&item->mouseRect);
        UI_ReleaseMouseRect(&tabMouseRect);
    }
    // Kept apart from the offset, which may just have reached 0 although this frame is still drawn
    // shifted.
    const bool sliding = pushed;
    if (collapsed && !sliding)
    {
        if (hasTab)
            RenderTab();
        return;
    }
    if ((type == 0 || type == 1) && !m_Items.empty())
    {
        const int a = type == 0 ? 6 : 0;
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        GR_DrawDropShadow(x, y - a, w, h + a, true);
        g_GRColor = g_StdColors[COL_GREY_080];
        GR_FillRect(x, y - a, w, h + a);
        GR_NoteArea(TGRRect{x, y - a, w, h + a}, parent ? "menu list" : "menu bar");
    }
    // A second hover pass makes the highlight drawn now match the pointer. It is skipped while
    // this menu's highlight is off; Update's pass can turn that back on.
    if (!noHighlight && !sliding)
        HoverSelect(ReadMouse());
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CCommandMenuItem* item = m_Items[i];
        // Both switches must allow the highlight: the root's for the whole tree and this menu's
        // own. The result is stored in the item, where HoverSelect reads it.
        const bool lit = i == (int)selected && !GetRoot()->noHighlight && !noHighlight;
        item->highlighted = lit;
        RenderItem(item, lit);
        if (!sliding)
        {
            CStr help;
            item->GetHelp(&help);
            // On a bar the hit area starts 1 pixel above the entry and ends 4 below it, narrowing
            // the gap to the drop-down. In a list it spans the full width, so the blank part of a
            // row reacts too.
            if (type == 0)
                UI_SetMouseRect(&item->mouseRect, TGRRect{item->ix, item->iy - 1, item->iw, item->ih + 5},
                                item->sprite, help.Get(), "", "", 0, -1);
            else
                UI_SetMouseRect(&item->mouseRect, TGRRect{item->ix, item->iy + 1, type == 1 ? w : item->iw, item->ih},
                                item->sprite, help.Get(), "", "", 0, -1);
        }
    }
    // Undone before the tab and the sub-menus are drawn, which use unshifted coordinates.
    if (pushed)
        GR_PopViewport();
    if (hasTab && !sliding)
        RenderTab();
    // Open sub-menus draw over their parent.
    if (!sliding)
        for (CCommandMenuItem* item : m_Items)
            if (item->kind == CMI_SUBMENU && item->subMenu && (!item->subMenu->collapsed || item->subMenu->slideOffset))
                item->subMenu->Render();
}

void CCommandMenu::ReleaseGraphics()
{
    ReleaseRects();
    for (CCommandMenuItem* item : m_Items)
    {
        if (item->button)
            item->button->ResetInput();
        if (item->kind == CMI_SUBMENU && item->subMenu)
            item->subMenu->ReleaseGraphics();
    }
}

// ---------------------------------------------------------------- events

void CCommandMenu::CloseOtherSubMenus(CCommandMenu* keep)
{
    // Walks the whole tree from the root, closed lists included, so an open list in another branch
    // is found wherever it hangs.
    std::vector<CCommandMenu*> all{GetRoot()};
    for (size_t k = 0; k < all.size(); ++k)
        for (CCommandMenuItem* item : all[k]->m_Items)
            if (item->kind == CMI_SUBMENU && item->subMenu)
            {
                all.push_back(item->subMenu);
                // Ancestors of the one being opened stay open.
                bool ancestor = false;
                // The walk up starts at the menu being opened, so that one counts as its own
                // ancestor and is kept as well.
                for (CCommandMenu* m = keep; m; m = m->parent)
                    ancestor |= m == item->subMenu;
                if (!ancestor && !item->subMenu->collapsed)
                    item->subMenu->SetCollapsed(true);
            }
}

void CCommandMenu::Execute(CCommandMenuItem* item) { CommandMenuExecute(item); }

// Returns 0 when the event is not used; a result other than 0 ends the search in the callers.
int CCommandMenu::HandleItemEvent(CCommandMenuItem* item, const TKeyEvent& ev)
{
    if (!item)
        return 0;
    const int key = ev.GetKey();
    if (IsMouseKey(key))
    {
        if (item->kind == CMI_BUTTON && item->button)
            return item->button->HandleKeyEvent(ev);
        if (!IsLeftPress(ev) || item->mouseRect < 0 || !UI_MouseRectWasHit(item->mouseRect))
            return 0;
        if (item->kind == CMI_SUBMENU)
        {
            if (!item->subMenu)
                return 314;
            if (item->subMenu->collapsed)
            {
                // Other branches are closed before this one opens, so two drop-downs do not stand
                // open side by side.
                CloseOtherSubMenus(item->subMenu);
                for (int i = 0; i < GetItemCount(); ++i)
                    if (m_Items[i] == item)
                        selected = (uint32_t)i;
                item->subMenu->SetCollapsed(false);
                GetRoot()->noHighlight = false;
            }
            else
                item->subMenu->SetCollapsed(true);
            return 314;
        }
        Execute(item);
        return 314;
    }
    // Auto-repeat is refused, so holding Enter queues the command once. Sub-menu and button
    // entries fall through to the 0 below.
    if (key == DIK_RETURN && ev.IsGoingDown() && !ev.IsRepeat())
    {
        if (item->kind == CMI_COMMAND)
        {
            Execute(item);
            return 314;
        }
        if (item->kind == CMI_CHECK || item->kind == CMI_RADIO)
        {
            Execute(item);
            return item->command;
        }
    }
    return 0;
}

int CCommandMenu::HandleOwnKeys(const TKeyEvent& ev)
{
    // Unlike Enter, auto-repeat is accepted here, so a held arrow key keeps moving through the
    // entries.
    if (!(ev.flags & (KEYF_GOING_DOWN | KEYF_AUTO_REPEAT)))
        return 0;
    const int key = ev.GetKey();
    CCommandMenuItem* item = GetItem((int)selected);
    CCommandMenu* root = GetRoot();
    if (type == 0)
    {
        if (key == DIK_UP || key == DIK_DOWN)
        {
            if (!item || item->kind != CMI_SUBMENU || !item->subMenu)
                return 0;
            item->subMenu->SetCollapsed(false);
            noHighlight = false;
            return 314;
        }
        if (key == DIK_LEFT || key == DIK_RIGHT)
        {
            noHighlight = false;
            SelectNext(key == DIK_LEFT ? -1 : 1);
            return 314;
        }
        return 0;
    }
    // The other types have no arrow navigation; their keys go on to the Escape handling.
    if (type != 1)
        return 0;
    switch (key)
    {
    case DIK_UP:
    case DIK_DOWN:
        SelectNext(key == DIK_UP ? -1 : 1);
        root->noHighlight = false;
        return 314;
    case DIK_LEFT:
        // A list opened from another list folds back into it. One hanging directly from the bar
        // closes and moves the bar to the previous entry, whose list then opens.
        if (parent && parent->parent)
        {
            CollapseSubMenus();
            SetCollapsed(true);
        }
        else
        {
            CollapseChain();
            root->SelectNext(-1);
        }
        return 314;
    case DIK_RIGHT:
        // Goes one level deeper if the entry has a sub-menu; otherwise it closes the lists and
        // moves the bar to the next entry.
        if (item && item->kind == CMI_SUBMENU && item->subMenu)
            item->subMenu->SetCollapsed(false);
        else
        {
            CollapseChain();
            root->SelectNext(1);
        }
        return 314;
    default: return 0;
    }
}

int CCommandMenu::HandleEscape(const TKeyEvent& ev)
{
    if (!escapeCloses || ev.GetKey() != DIK_ESCAPE || !ev.IsGoingDown() || ev.IsRepeat())
        return 0;
    // One press closes one level, because HandleExpanded offers the event to the deepest open list
    // first.
    if (parent)
    {
        CollapseSubMenus();
        SetCollapsed(true);
        return 314;
    }
    if (!escapeToggles)
        return 0;
    // Repeated presses on a root cycle through three states: folded, open with highlight, open
    // without highlight, and folded again.
    if (collapsed)
    {
        SetCollapsed(false);
        noHighlight = false;
    }
    else if (!noHighlight)
    {
        noHighlight = true;
        CollapseSubMenus();
    }
    else
        SetCollapsed(true);
    return 314;
}

int CCommandMenu::HandleTabClick(const TKeyEvent& ev)
{
    if (!hasTab || !IsLeftPress(ev) || tabMouseRect < 0 || !UI_MouseRectWasHit(tabMouseRect))
        return 0;
    // Read before the state changes, since the later steps depend on what the menu was.
    const bool expand = collapsed;
    if (!expand)
        CollapseSubMenus();
    SetCollapsed(!expand);
    shutUnderPointer = !expand;
    if (expand)
        noHighlight = false;
    return 314;
}

int CCommandMenu::HandleExpanded(const TKeyEvent& ev)
{
    // The deepest open list first: it is the one the user is in.
    for (CCommandMenuItem* item : m_Items)
        if (item->kind == CMI_SUBMENU && item->subMenu && !item->subMenu->collapsed)
            if (int r = item->subMenu->HandleEvent(ev))
                return r;
    if (IsMouseKey(ev.GetKey()))
    {
        // The mouse acts on the item under it, whichever is selected.
        for (CCommandMenuItem* item : m_Items)
            if (int r = HandleItemEvent(item, ev))
                return r;
    }
    else if (!GetRoot()->noHighlight)
    {
        // Keys navigate only while the menu shows its highlight: a bar left open while
        // flying must not take the arrows and Enter from the pilot (Escape brings it back).
        if (int r = HandleItemEvent(GetItem((int)selected), ev))
            return r;
        if (int r = HandleOwnKeys(ev))
            return r;
    }
    // Tried even with the highlight off, because Escape is the key that moves the bar on from that
    // state.
    if (int r = HandleEscape(ev))
        return r;
    return HandleTabClick(ev);
}

// The entry point for a tree's events, normally called on the root, which passes them down to open
// lists. A non-zero result means the event was used and should go no further.
int CCommandMenu::HandleEvent(const TKeyEvent& ev)
{
    int r = 0;
    if (collapsed)
    {
        if (IsMouseKey(ev.GetKey()))
        {
            // The tab is asked before the entries, so a click on it opens the menu before an entry
            // can take the event.
            r = HandleTabClick(ev);
            if (!r)
                for (CCommandMenuItem* item : m_Items)
                    if ((r = HandleItemEvent(item, ev)) != 0)
                    {
                        noHighlight = false;
                        break;
                    }
        }
        else if (!parent)
            r = HandleEscape(ev);
    }
    else
        r = HandleExpanded(ev);
    // A press beside an open drop-down closes it and goes no further, as in every desktop
    // menu: the click that dismisses the list must not also pick a part or turn the camera.
    if (!r && !parent && HasOpenList() && (ev.GetKey() == KEY_MOUSE_LEFT || ev.GetKey() == KEY_MOUSE_RIGHT) &&
        ev.IsGoingDown())
    {
        CollapseSubMenus();
        noHighlight = true;
        r = 314;
    }
    // Any used event counts as activity and postpones the automatic fold of the whole tree.
    if (r)
        RestartIdleClock();
    return r;
}

// Looking at the direct sub-menus is enough: SetCollapsed opens a list's parents with it, and
// CollapseSubMenus closes the deeper lists before the outer ones.
bool CCommandMenu::HasOpenList() const
{
    for (const CCommandMenuItem* item : m_Items)
        if (item->kind == CMI_SUBMENU && item->subMenu && !item->subMenu->collapsed)
            return true;
    return false;
}
