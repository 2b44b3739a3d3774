// FLY_CommandMenu.h - CCommandMenu, the fly screen's own pop-up menu widget, drawn with the
// 2-D layer over the 3-D views.
//
// A menu is a row or a column of CCommandMenuItem: sub-menu entries, text entries bound to a
// user command (plain, check or radio) or 32 x 32 buttons bound to one. Choosing an item never
// calls code: it queues the item's command in the key-event queue as if its key had been
// pressed, so keys, menus and buttons pass the same permission checks and reach the same
// executor. Menus form trees; the root (no parent) owns the idle clock and the auto-hide.
//
// Types: 0 horizontal text bar (the top bar), 1 vertical drop-down list, 2 horizontal button
// bar, 3 vertical button bar. Everything runs on the frame thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "core/Str.h"

class CCI_Button;
class CCommandMenu;
struct TKeyEvent;

enum
{
    CMI_SUBMENU = 0,
    CMI_COMMAND = 1,
    CMI_CHECK = 2,
    CMI_RADIO = 3,
    CMI_BUTTON = 4,
};

// Bit 1 of the entry setters' style word: a separator follows the entry.
enum { CMS_SEPARATOR = 0x2 };

class CCommandMenuItem
{
public:
    CCommandMenuItem() = default;
    ~CCommandMenuItem();
    CCommandMenuItem(const CCommandMenuItem&) = delete;
    CCommandMenuItem& operator=(const CCommandMenuItem&) = delete;

    void SetSubMenu(const char* caption, CCommandMenu* subMenu, int sprite);
    void SetCommandEntry(int command, int style);
    void SetCheckEntry(int command, int style);
    void SetRadioEntry(int command, int style);
    // A 32 x 32 button; separator -1 takes the command's own separator flag.
    void SetCommand(int command, int ignored, int separator);
    // Entries whose caption is not a command's (the plug-in's own); -1 sprites: the kind's.
    void InitEntry(int kind, const char* caption, int sprite, int onSprite, int offSprite, int command,
                   bool separator, bool closesMenu);
    void SetSprite(int sprite);
    void SetCaption(const char* text);
    void SetHelpText(const char* text);
    void SetExtraHelp(const char* text);
    void SetEnabled(bool enabled);
    void SetChecked(bool checked);

    // The text shown on hover: the long text, and the extra help after an empty line.
    void GetHelp(CStr* pText) const;
    // Width and height the item asks for in a menu of its type (before a list evens widths).
    void GetOwnSize(int menuType, int* pW, int* pH, bool compact = false) const;

    int32_t kind = -1;
    CStr caption;
    int32_t sprite = -1;
    int32_t command = 314;
    bool separator = false;
    bool closesMenu = false;
    CCommandMenu* menu = nullptr;   // the menu holding the item
    int32_t ix = 0, iy = 0, iw = 0, ih = 0;
    const char* shortText = "";
    const char* longText = "";
    CStr extraHelp;
    bool enabled = true;
    bool highlighted = false;
    bool checked = false;
    CCommandMenu* subMenu = nullptr;   // not owned: the owner of the tree keeps its menus
    int32_t onSprite = -1, offSprite = -1;
    int32_t mouseRect = -1;
    int32_t buttonEdge = 0x8000;
    CCI_Button* button = nullptr;   // owned, kind 4 only

private:
    void SetTextEntry(int kindValue, int commandId, int style);
};

// What the menus read of the mouse each frame; tests install their own reader.
struct TCommandMenuMouse
{
    int x = 0, y = 0;
    bool buttonHeld = false;       // left or right button down
    double stillSeconds = 1e9;     // since the mouse last moved
};
typedef void (*TCommandMenuMouseReader)(TCommandMenuMouse* pMouse);
// Null puts the input hub's reader back.
void SetCommandMenuMouseReader(TCommandMenuMouseReader reader);

class CCommandMenu
{
public:
    enum { TAB_WIDTH = 16 };
    // An expanded root with a tab collapses after this many seconds without interaction while
    // it auto-hides; a collapsed one re-opens on the top pixel row only after the same time.
    static constexpr double IDLE_COLLAPSE_S = 5.0;

    CCommandMenu();
    ~CCommandMenu();
    CCommandMenu(const CCommandMenu&) = delete;
    CCommandMenu& operator=(const CCommandMenu&) = delete;

    void Init(int type, CCommandMenu* parent);
    CCommandMenuItem* AddItem();
    int GetItemCount() const { return (int)m_Items.size(); }
    CCommandMenuItem* GetItem(int i) const { return (i >= 0 && i < GetItemCount()) ? m_Items[i] : nullptr; }
    int GetItemCommand(int index) const;
    CCommandMenu* GetRoot();
    // The first item with this command (depth first through sub-menus), null when none.
    CCommandMenuItem* FindItem(int command);

    // Places the menu and its sub-menus. A menu at the same point with the same captions and
    // sizes stays as it is; a changed caption or key text lays it out again in place.
    void Layout(int px, int py);
    void SetCollapsed(bool collapsed);
    void SelectItem(int index);
    void SelectNext(int step);
    void CollapseChain();
    void CollapseSubMenus();
    void Update();
    // The auto-hide of a root, first step of its Render: collapses an expanded root with a tab
    // after IDLE_COLLAPSE_S without interaction.
    void RunIdleCollapse();
    void Render();
    // 0 not consumed, 314 consumed, or a command id (Enter on a check or radio entry).
    int HandleEvent(const TKeyEvent& ev);
    // One of the menu's drop-down lists is open.
    bool HasOpenList() const;
    void ReleaseGraphics();
    // Idle seconds on the root's clock (the menus' interaction time).
    double GetIdleSeconds();
    void RestartIdleClock();

    // Fields in this order.
    int32_t type = -1;
    CCommandMenu* parent = nullptr;
    int32_t x = -1, y = -1, w = -1, h = -1;
    uint32_t selected = 0;
    bool collapsed = true;
    bool noHighlight = false;
    bool escapeCloses = true;
    int32_t slideOffset = 0, slideStep = 0;
    bool hasTab = false;
    bool slides = true;
    int32_t tabMouseRect = -1;
    int32_t tabX = 0, tabY = 0, tabW = 0, tabH = 0;
    std::vector<CCommandMenuItem*> m_Items;   // owned
    CStopwatch idleClock;
    bool autoHide = false;
    bool escapeToggles = false;
    bool hoverSeen = true;
    // The bar's captions in the smaller font: in one row at their usual size they would not fit
    // the window.
    bool compact = false;
    // A click on the tab closed the menu while the pointer rests there: resting on the tab does
    // not open it again until the pointer has left it.
    bool shutUnderPointer = false;

private:
    bool HoverSelect(const TCommandMenuMouse& mouse);
    int HandleItemEvent(CCommandMenuItem* item, const TKeyEvent& ev);
    int HandleOwnKeys(const TKeyEvent& ev);
    int HandleEscape(const TKeyEvent& ev);
    int HandleTabClick(const TKeyEvent& ev);
    int HandleExpanded(const TKeyEvent& ev);
    void Execute(CCommandMenuItem* item);
    void CloseOtherSubMenus(CCommandMenu* keep);
    void ReleaseRects();
    void RenderItem(CCommandMenuItem* item, bool isHighlighted);
    void RenderTab();
    void LayoutBarList(CCommandMenuItem* item, int limit);

public:
    // The (w, h) of every item as the last layout set them, to see a change of size; the item
    // setters clear it so the next layout runs in full.
    std::vector<int32_t> m_LaidOutSizes;
};

// Executes `item` as a click does: queues its command when enabled and closes the tree when the
// entry sits in a drop-down list, or elsewhere when the entry and its command both close menus
// (for the owner's tests and keyboard paths).
void CommandMenuExecute(CCommandMenuItem* item);
