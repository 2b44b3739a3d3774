// J2_MouseRect.h - the clickable and hoverable rectangles of the screen.
//
// Everything that reacts to the mouse (controls, buttons, instruments, menu items, title
// bars) registers its rectangle each frame it is drawn, through a handle it keeps
// (SetMouseRect), and releases it when it is no longer drawn (ReleaseMouseRect). Once per
// frame the main object hit-tests the mouse position into the hit list; owners then ask
// MouseRectWasHit for their own rectangle and combine it with the click key events of the
// queue. The list itself shows the hover help of the top rectangle (a short help after the
// mouse rests 0.3 s, the long help while the right button is held) and sets the cursor the
// rectangle asks for. It decides nothing about clicks.
//
// Help texts are copied when registered: an owner may pass a temporary text.
#pragma once

#include "core/Str.h"

struct TKeyEvent;

// Rectangle entry of the list.
struct TMouseRect
{
    CStr shortHelp;        // hover help; may be empty
    CStr longHelp;         // shown while the right button is held over the rectangle
    CStr dynamicHelp;      // appended to the short help, e.g. a control's key text
    int dynamicMode = 0;   // 0: "  (" text ")"; 1: after an empty line; others: not shown
    int icon = -1;         // sprite shown in the hint, -1 = none
    int x = 0, y = 0, w = 0, h = 0;   // window pixels, offset by the viewport and clipped to it
    int cursor = 0;        // cursor request id while the mouse is over it, 0 = none
    unsigned frame = 0;    // the list's frame it was last registered in
};

class CMouseRectList
{
public:
    enum { CAPACITY = 500 };

    CMouseRectList();

    // Reserves the entries (all free), clears the help and cursor state.
    void Init();
    // (Re)registers a rectangle relative to the current viewport. The handle gets the entry's
    // index, or -1 when the clipped rectangle is empty or the list is full.
    void Set(int* pHandle, int x, int y, int w, int h, int icon, const char* shortHelp, const char* longHelp,
             const char* dynamicHelp, int dynamicMode, int cursor);
    // Frees the handle's entry (nothing for -1) and sets the handle to -1.
    void Release(int* pHandle);
    const TMouseRect* Get(int handle) const;
    bool IsUsed(int handle) const { return handle >= 0 && handle < CAPACITY && m_Used[handle]; }
    int GetUsedCount() const;
    // A new frame begins (the main loop, right after its hit test). A rectangle its owner did
    // not register again since the last frame began is not drawn any more (its screen was left,
    // or a view covers it): the hit test passes over it until it is registered again, so it shows
    // no help over what is drawn there now. Without calls every rectangle stays current.
    void NewFrame() { ++m_Frame; }
    // Whether the rectangle was registered in the frame that was last drawn.
    bool IsCurrent(int handle) const { return IsUsed(handle) && m_Entries[handle].frame == m_Frame; }
    // The used entries in index order: GetFirst, then GetNext until -1.
    int GetFirst();
    int GetNext();

    // The second handler of the main key chain: a right-button press over a rectangle turns
    // the long help on (it goes off when the button is up). Always 0.
    int DeliverKeyEvent(const TKeyEvent& event);
    // Once per frame after the scene and the 2-D pass: the help hint and the cursor.
    void Render();
    void RenderDebug();
    void DebugText(CStr* pText);

    // What Render showed this frame (for screens and tests): the help text, empty when none.
    const CStr& GetShownHelp() const { return m_ShownHelp; }
    bool IsLongHelpMode() const { return m_bLongHelp; }

private:
    void RenderShortHelp(int top);

    TMouseRect m_Entries[CAPACITY];
    bool m_Used[CAPACITY] = {};
    int m_IterPos = -2;
    bool m_bInitialised = false;
    int m_ShortHelpEntry = -1;   // entry whose short help is shown, -1 = none
    bool m_bLongHelp = false;
    CStr m_HelpText;
    CStr m_ShownHelp;
    int m_CursorSet = 0;         // cursor request set by the list, 0 = none
    int m_PrevTop = -1;
    unsigned m_Frame = 0;
};

class CMouseRectHitList
{
public:
    enum { SLOTS = 10, MAX_REPORTED = 9 };

    struct THit
    {
        int handle = -1;
        int dx = 0, dy = 0;   // mouse offset inside the rectangle
    };

    // Fills the hits of (x, y), window pixels, among the rectangles registered in the frame last
    // drawn. Of many overlapping rectangles the first eight by index and the top one (the last
    // hit) are reported, so the top one always is.
    void HitTest(CMouseRectList& list, int x, int y);
    // Searches the hits from the newest back; the offsets go to dx, dy when given.
    bool Find(int handle, int* pDx = nullptr, int* pDy = nullptr) const;
    // The top rectangle (the last hit), -1 when none; *pSeveral = more than one hit.
    int GetTop(bool* pSeveral = nullptr) const;
    int GetCount() const { return m_Count; }
    const THit& GetHit(int i) const { return m_Hits[i]; }
    void Clear() { m_Count = 0; }

private:
    THit m_Hits[SLOTS];
    int m_Count = 0;
};

// Made by the main object's Init before the 2-D layer; null before and after.
extern CMouseRectList* g_pMouseRectList;
extern CMouseRectHitList* g_pMouseRectHitList;

// The owners' interface (each accepts a -1 handle; without the lists nothing is registered).
void SetMouseRect(int* pHandle, int x, int y, int w, int h, int icon, const char* shortHelp, const char* longHelp,
                  const char* dynamicHelp, int dynamicMode, int cursor);
void ReleaseMouseRect(int* pHandle);
bool MouseRectWasHit(int handle);
CMouseRectHitList* GetMouseRectHitList();

// How the list draws its hint: GR_DrawHint unless another drawer is installed (tests record
// what would be shown). Null puts GR_DrawHint back.
typedef void (*TMouseRectHintDrawer)(const char* text, int icon, bool expandMark, int maxAlpha, int mouseX, int mouseY);
void SetMouseRectHintDrawer(TMouseRectHintDrawer drawer);
