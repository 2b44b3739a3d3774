// U_ControlItem.h - the base of every on-screen control of the menus, views and editor pages,
// and the integer rectangle functions the toolkit, the mouse rectangles and a few screens share.
//
// A control sits on a CControlPageEx (U_ControlPage.h), which is itself a control, so pages nest.
// Nothing in the toolkit holds a pointer to the program variable a control edits: the owner
// pushes a value in through the control's typed setter, polls the control once per frame
// (PollChanged), reads the value back through the control's accessor, and can make the
// control remember the current value (StoreValue) and later put it back (RestoreValue).
//
// Key handlers return 0 (not handled), UC_UNDEFINED (consumed without a command) or a user
// command id; controls issue commands by queueing them, never by calling their targets.
// Controls do not own each other: the owner that creates a control destroys it.
#pragma once
#include <cstdint>

#include "core/Property.h"
#include "core/Str.h"
#include "graphics/GR_Draw2D.h"   // TGRRect

struct TKeyEvent;
class CControlPageEx;

// ---------------------------------------------------------------- rectangles
// Left and top edges belong to the rectangle, right and bottom edges do not.
bool RectContains(const TGRRect& rect, int x, int y);
// The part of `rect` inside `bounds` (a negative size becomes 0).
void FitRectInside(TGRRect* pOut, const TGRRect& rect, const TGRRect& bounds);
// `rect` is relative to the viewport's corner; the result is in absolute coordinates.
// *pCut receives how much was cut at the left (x) and top (y) edges. False as soon as the
// width is not positive, else whether the height is positive.
bool ClipRectToViewport(TGRRect* pOut, TGRRect* pCut, const TGRRect& rect, const TGRRect& viewport);
// Bounding rectangle; an empty operand (zero width or height) gives the other one.
void UnionRect(TGRRect* pOut, const TGRRect& a, const TGRRect& b);
// The largest rectangle of `aspect` (width / height) inside the area less its margins, centred.
void FitRectAspectMargins(TGRRect* pOut, float aspect, int width, int height, int top, int left,
                          int right, int bottom);
void FitRectAspect(TGRRect* pOut, float aspect, int width, int height, int margin);

// ---------------------------------------------------------------- shared drawing state
// Focus frame colour: (240, 179, 55), alpha pulsing once a second from the last focus change.
void FocusPulseColour();
// Restarts the focus pulse at full opacity (every control that takes the focus does).
void RestartFocusPulse();
// The state colours of Render (each sets g_GRColor).
void ErrorColour();
void ModifiedMarkColour();
void WarningColour();
void NoteColour();
// The captions beside controls: white, or half-transparent white while the control is disabled
// (a light grey would read as enabled on the dark panels).
void LabelColour(bool enabled);
// Text inside the white boxes of edit fields, key boxes and lists (the fonts are white glyphs
// tinted by the colour, so box text is tinted dark).
void BoxTextColour();

enum EHintKind
{
    HINT_ALL = 0,       // SetHint(HINT_ALL, ...) clears every kind
    HINT_KEY = 1,       // "[" + key text + "]"
    HINT_ERROR = 2,     // "Error: " + text
    HINT_WARNING = 3,   // "Warning: " + text
    HINT_NOTE = 4,
    HINT_NOTE2 = 5,
    HINT_PREVIOUS = 6,  // previous value: <IDS_PREVIOUS_VALUE>: text
    HINT_COUNT = 7,
};

class CBControlItem : public CPropertyEditorItem
{
public:
    CBControlItem();
    // Virtual: owners and pages may delete a control through the base.
    ~CBControlItem() override;
    CBControlItem(const CBControlItem&) = delete;
    CBControlItem& operator=(const CBControlItem&) = delete;

    // ---- the table of operations pages dispatch through
    virtual void SetParent(CControlPageEx* pPage) { m_pParent = pPage; }
    virtual void Update() {}
    virtual int HandleKeyEvent(const TKeyEvent& /*ev*/) { return 0; }
    virtual void Render() = 0;
    // Releases the mouse rectangles the control registered while rendering.
    virtual void ResetInput() = 0;
    virtual void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool IsEnabled() const { return m_bEnabled; }
    // Hiding releases the control's input state once.
    virtual void SetHidden(bool hidden);
    virtual bool IsHidden() const { return m_bHidden; }
    virtual void SetFocus(bool focus);
    virtual bool HasFocus() const { return m_bFocused; }
    virtual void SetTabSkip(bool skip) { m_bTabSkip = skip; }
    virtual bool IsTabSkip() const { return m_bTabSkip; }
    virtual void EnableLinkMark() { m_bLinkMarkEnabled = true; }
    // Only after EnableLinkMark.
    virtual void SetLinked(bool linked);
    virtual bool IsLinked() const { return m_bLinked; }
    virtual bool CanFocus() const = 0;
    virtual bool QueryFocusable() const { return CanFocus(); }
    virtual bool IsFocusRequested() const { return m_bFocusRequested; }
    virtual void StoreValue() = 0;
    virtual void RestoreValue() = 0;
    virtual bool IsModified() = 0;
    virtual bool HasStoredValue() const = 0;
    virtual void SetStored1(int32_t) {}
    virtual void SetStored2(int32_t) {}
    virtual void SetStored3(int32_t) {}
    virtual void SetStoredText(const char* /*text*/) {}
    virtual void SetStoredFloat(float /*value*/) {}
    virtual void SetStoredInt(int /*value*/) {}
    virtual bool IsChanged() { return false; }
    virtual bool PollChanged() { return false; }
    virtual void GetSize(int* pW, int* pH) const = 0;
    virtual void GetRect(TGRRect* pRect) const;
    virtual void GetFocusRect(TGRRect* pRect) const { GetRect(pRect); }
    virtual void GetOutlineRect(TGRRect* pRect) const { GetRect(pRect); }
    virtual void RefreshCommandState() {}
    virtual void DebugDump(CStr* pText, int indent);

    // ---- plain operations
    void SetPosition(int x, int y) { m_X = x; m_Y = y; }
    void SetX(int x) { m_X = x; }
    void SetY(int y) { m_Y = y; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    // Creates the two texts on first use and sets both (null counts as "").
    void SetText(const char* text, const char* helpText);
    // Null before the first SetText.
    const char* GetText() const { return m_pText ? m_pText->Get() : nullptr; }
    const char* GetHelpText() const { return m_pHelpText ? m_pHelpText->Get() : nullptr; }
    // Where the control draws: its position plus the parent's content origin.
    int GetAbsX() const;
    int GetAbsY() const;
    // Kind 0 clears every kind; a null text deletes that kind; "" keeps it present but empty.
    void SetHint(int kind, const char* text);
    void ClearHints();
    bool HasHint(int kind) const { return kind > 0 && kind < HINT_COUNT && m_pHints[kind] != nullptr; }
    // The combined hint, else for a linked control the group-edit text, else "".
    const char* GetHintText() const;
    void RequestFocus();
    // Every page above recomputes its content extent.
    void UpdateParentExtents();
    // The topmost page of the parent chain; null when that is not a page.
    CControlPageEx* GetRootPage();
    bool IsPage() const { return m_bIsPage; }
    CControlPageEx* AsPage();
    CControlPageEx* GetParent() const { return m_pParent; }
    // Draws the modified mark when the page's hint style asks for it and the value differs
    // from a stored one (also sets or clears the previous-value hint for style 2).
    bool ShouldDrawModifiedMark();
    // The page's hint style (0 without a page).
    int GetHintStyle() const;
    // The face colour: linked / plain, enabled / disabled.
    void FaceColour() const;

    // The two-letter type code of DebugDump; the concrete classes answer theirs.
    virtual const char* GetTypeCode() const { return "??"; }

protected:
    void RebuildCombinedHint();

    int32_t m_X = 0;
    int32_t m_Y = 0;
    CControlPageEx* m_pParent = nullptr;   // not owned
    bool m_bFocused = false;
    bool m_bTabSkip = false;
    bool m_bEnabled = true;
    bool m_bFocusRequested = false;
    bool m_bHidden = false;
    bool m_bLinked = false;
    bool m_bLinkMarkEnabled = false;
    bool m_bIsPage = false;                // set by CControlPageEx
    CStr* m_pText = nullptr;               // owned
    CStr* m_pHelpText = nullptr;           // owned
    CStr* m_pHints[HINT_COUNT] = {};       // owned; 0 the combined text
};
