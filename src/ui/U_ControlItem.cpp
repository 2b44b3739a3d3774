// U_ControlItem.cpp - control item base, rectangle functions and the controls' state colours.
#include "ui/U_ControlItem.h"

#include <cmath>

#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "ui/U_ControlPage.h"

// ---------------------------------------------------------------- rectangles

bool RectContains(const TGRRect& rect, int x, int y)
{
    // The right and bottom edges are excluded, so x 10 with w 5 covers 10 to 14 and rectangles
    // that touch never both contain a point. A zero or negative size contains nothing.
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// One axis of FitRectInside.
static void FitAxis(int start, int size, int boundStart, int boundSize, int* pStart, int* pSize)
{
    // A start before the bounds loses the overhang from its size, then the end is cut. With bounds
    // 0 to 10, start -5 and size 20 become 0 and 15, then 0 and 10. A range wholly outside ends up
    // with a negative size, which the last line turns into 0.
    if (start < boundStart)
    {
        size -= boundStart - start;
        start = boundStart;
    }
    if (start + size > boundStart + boundSize)
        size = boundStart + boundSize - start;
    *pStart = start;
    *pSize = size < 0 ? 0 : size;
}

void FitRectInside(TGRRect* pOut, const TGRRect& rect, const TGRRect& bounds)
{
    // Both axes are worked out in a local, so pOut may point to the same rectangle as rect or
    // bounds.
    TGRRect r;
    FitAxis(rect.x, rect.w, bounds.x, bounds.w, &r.x, &r.w);
    FitAxis(rect.y, rect.h, bounds.y, bounds.h, &r.y, &r.h);
    *pOut = r;
}

// One axis of ClipRectToViewport: start relative to the viewport, result absolute.
static void ClipAxis(int start, int size, int vpStart, int vpSize, int* pStart, int* pSize, int* pCut)
{
    *pCut = 0;
    // With a viewport at 100 of size 10, start -5 and size 20 give a cut of 5, then start 100 and
    // size 10. Unlike FitAxis, the size is not raised to 0, so a range outside the viewport can
    // come out negative and the caller must test for it.
    if (start < 0)
    {
        *pCut = -start;
        size += start;
        start = 0;
    }
    if (start + size > vpSize)
        size = vpSize - start;
    *pStart = vpStart + start;
    *pSize = size;
}

bool ClipRectToViewport(TGRRect* pOut, TGRRect* pCut, const TGRRect& rect, const TGRRect& viewport)
{
    TGRRect r, cut;
    ClipAxis(rect.x, rect.w, viewport.x, viewport.w, &r.x, &r.w, &cut.x);
    if (r.w <= 0)
    {
        *pOut = r;
        if (pCut)
            *pCut = cut;
        return false;
    }
    ClipAxis(rect.y, rect.h, viewport.y, viewport.h, &r.y, &r.h, &cut.y);
    *pOut = r;
    if (pCut)
        *pCut = cut;
    return r.h > 0;
}

void UnionRect(TGRRect* pOut, const TGRRect& a, const TGRRect& b)
{
    // An empty operand must not take part in the minimum and maximum: an all-zero rectangle would
    // otherwise stretch the result to the origin. This lets a caller start from an empty rectangle
    // and add others one by one. If both are empty, b is returned.
    if (a.w == 0 || a.h == 0)
    {
        *pOut = b;
        return;
    }
    if (b.w == 0 || b.h == 0)
    {
        *pOut = a;
        return;
    }
    const int x0 = a.x < b.x ? a.x : b.x;
    const int y0 = a.y < b.y ? a.y : b.y;
    // The far edges are compared, not the sizes: 10,10 sized 5x5 joined with 20,12 sized 10x10
    // spans x 10 to 30 and y 10 to 22, giving 20x12.
    const int x1 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    const int y1 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    *pOut = TGRRect{x0, y0, x1 - x0, y1 - y0};
}

void FitRectAspectMargins(TGRRect* pOut, float aspect, int width, int height, int top, int left,
                          int right, int bottom)
{
    const int W = width - left - right;
    const int H = height - top - bottom;
    int w, h;
    // W / H compared without dividing by a zero height.
    if (H > 0 && aspect > (float)W / (float)H)
    {
        // The wanted shape is wider than the area, so the width limits it: aspect 2 in a 100x100
        // area gives 100x50, placed 25 below the top margin. With aspect 0.5 the last branch takes
        // the full height instead and gives 50x100.
        w = W;
        h = aspect > 0.0f ? (int)((float)W / aspect) : 0;
    }
    else if (H <= 0)
    {
        // With no height left, the area's own size is passed on unchanged, zero or negative, and
        // the aspect is ignored.
        w = W;
        h = H;
    }
    else
    {
        h = H;
        w = (int)((float)H * aspect);
    }
    pOut->x = left + (W - w) / 2;
    pOut->y = top + (H - h) / 2;
    pOut->w = w;
    pOut->h = h;
}

void FitRectAspect(TGRRect* pOut, float aspect, int width, int height, int margin)
{
    FitRectAspectMargins(pOut, aspect, width, height, margin, margin, margin, margin);
}

// ---------------------------------------------------------------- state colours

// The focus pulse restarts at every focus change; read in seconds from that restart.
static CStopwatch s_FocusPulse;

void RestartFocusPulse()
{
    s_FocusPulse.Restart();
}

void FocusPulseColour()
{
    // A clock that is stopped with nothing accumulated has not run yet, so the first use starts it
    // even if no control has taken the focus.
    if (s_FocusPulse.IsStopped() && s_FocusPulse.m_Accumulated == 0.0)
        s_FocusPulse.Restart();
    const double t = s_FocusPulse.GetElapsed();
    // The quarter-turn offset makes the sine start at its peak: at 0 s f is 1 and alpha 255, at
    // 0.5 s f is 0 and alpha 1. The frame is therefore brightest right after a focus change and
    // never reaches alpha 0.
    const double f = (std::sin(2.0 * M_PI * t + M_PI / 2.0) + 1.0) * 0.5;
    g_GRColor.SetBytes(240, 179, 55, (uint8_t)(int)(1.0 + 254.0 * f));
}

// The error frame blinks: on for a fifth of every second.
static const TBlink s_ErrorBlink = {1.0f, 0.2f, 0.0f};

void LabelColour(bool enabled)
{
    g_GRColor = g_StdColors[enabled ? COL_GREY_100 : COL_WHITE_A050];
}

void BoxTextColour()
{
    g_GRColor = TColorRGBA8{20, 20, 30, 255};
}

void ErrorColour()
{
    g_GRColor = g_StdColors[COL_RED];
    // Between blinks the frame is dimmed to alpha 50, not removed, so the error stays visible.
    g_GRColor.a = BlinkIsOn(s_ErrorBlink) ? 255 : 50;
}

void ModifiedMarkColour()
{
    g_GRColor = g_StdColors[COL_ROSE];
}

void WarningColour()
{
    g_GRColor = g_StdColors[COL_LIGHT_MAGENTA];
}

void NoteColour()
{
    g_GRColor = g_StdColors[COL_BLUE];
}

// ---------------------------------------------------------------- CBControlItem

CBControlItem::CBControlItem() = default;

CBControlItem::~CBControlItem()
{
    for (CStr*& p : m_pHints)
    {
        delete p;
        p = nullptr;
    }
    delete m_pText;
    delete m_pHelpText;
}

void CBControlItem::SetHidden(bool hidden)
{
    // Only the change from visible to hidden resets the input; hiding an already hidden control
    // does not. The flag is set before ResetInput runs, so an override sees the new state.
    const bool becameHidden = hidden && !m_bHidden;
    m_bHidden = hidden;
    if (becameHidden)
        ResetInput();
}

void CBControlItem::SetFocus(bool focus)
{
    m_bFocused = focus;
    // Gaining or losing the focus both settle a pending RequestFocus. The same state is then
    // passed to the parent page.
    m_bFocusRequested = false;
    if (m_pParent)
        m_pParent->SetFocus(focus);
    if (focus)
        RestartFocusPulse();
}

void CBControlItem::SetLinked(bool linked)
{
    // Without EnableLinkMark the call is ignored in both directions and the old state stays.
    if (m_bLinkMarkEnabled)
        m_bLinked = linked;
}

void CBControlItem::GetRect(TGRRect* pRect) const
{
    int w = 0, h = 0;
    GetSize(&w, &h);
    *pRect = TGRRect{m_X, m_Y, w, h};
}

void CBControlItem::DebugDump(CStr* pText, int /*indent*/)
{
    pText->Append(m_bFocused ? ">" : " ");
    pText->Append(GetTypeCode());
    pText->Append(" ");
    if (m_bFocusRequested)
        pText->Append("[FR]");
    // Both alternatives have equal width, here and on the next line, so these columns line up
    // between controls.
    pText->Append(m_bEnabled ? "    " : "!En ");
    pText->Append(m_bHidden ? "Hide " : "     ");
}

void CBControlItem::SetText(const char* text, const char* helpText)
{
    if (!m_pText)
        m_pText = new CStr;
    if (!m_pHelpText)
        m_pHelpText = new CStr;
    *m_pText = text ? text : "";
    *m_pHelpText = helpText ? helpText : "";
}

int CBControlItem::GetAbsX() const
{
    return m_pParent ? m_X + m_pParent->GetContentOriginX() : m_X;
}

int CBControlItem::GetAbsY() const
{
    return m_pParent ? m_Y + m_pParent->GetContentOriginY() : m_Y;
}

void CBControlItem::SetHint(int kind, const char* text)
{
    if (kind == HINT_ALL)
    {
        // The text is ignored for this kind. ClearHints leaves the combined text in slot 0 alone;
        // the rebuild at the end empties it.
        ClearHints();
    }
    else if (kind > 0 && kind < HINT_COUNT)
    {
        CStr*& p = m_pHints[kind];
        if (!text)
        {
            delete p;
            p = nullptr;
        }
        else
        {
            if (!p)
                p = new CStr;
            // The prefix is stored with the text, so the combined hint can simply join the kinds.
            // A kind outside 1 to 6 changes no hint.
            switch (kind)
            {
            case HINT_KEY:
                p->Format("[%s]", text);
                break;
            case HINT_ERROR:
                p->Format("Error: %s", text);
                break;
            case HINT_WARNING:
                p->Format("Warning: %s", text);
                break;
            case HINT_PREVIOUS:
            {
                const char* label = g_pTranslator ? g_pTranslator->GetText("IDS_PREVIOUS_VALUE", true) : "";
                p->Format("%s: %s", label, text);
                break;
            }
            default:
                *p = text;
                break;
            }
        }
    }
    RebuildCombinedHint();
}

void CBControlItem::ClearHints()
{
    static const int kOrder[] = {HINT_KEY, HINT_ERROR, HINT_WARNING, HINT_NOTE2, HINT_NOTE, HINT_PREVIOUS};
    for (int k : kOrder)
    {
        delete m_pHints[k];
        m_pHints[k] = nullptr;
    }
}

void CBControlItem::RebuildCombinedHint()
{
    if (!m_pHints[0])
        m_pHints[0] = new CStr;
    CStr& all = *m_pHints[0];
    all = "";
    // The kinds appear in enum order whatever the order of the SetHint calls: key "F1" and error
    // "x" give the line "[F1]" followed by "Error: x". A kind set to "" adds no blank line.
    for (int k = 1; k < HINT_COUNT; k++)
    {
        if (m_pHints[k] && !m_pHints[k]->IsEmpty())
        {
            all.Append(m_pHints[k]->Get());
            all.Append("\n");
        }
    }
    // Each part brought its own line break, so the last one is removed.
    if (!all.IsEmpty())
        all.Delete(all.GetLength() - 1, 1);
}

const char* CBControlItem::GetHintText() const
{
    if (m_pHints[0] && !m_pHints[0]->IsEmpty())
        return m_pHints[0]->Get();
    if (m_bLinked)
    {
        // Looked up once: the text is the same for every linked control.
        static CStr s_GroupEdit;
        static bool s_Looked = false;
        // While there is no translator the lookup is not marked as done, so a later call tries
        // again.
        if (!s_Looked && g_pTranslator)
        {
            s_GroupEdit = g_pTranslator->GetText("IDS_MODEL_EDIT_CTRL_MOUSE_FOR_GROUP_EDIT", true);
            s_Looked = true;
        }
        return s_GroupEdit.Get();
    }
    return "";
}

void CBControlItem::RequestFocus()
{
    if (!m_bFocused)
        m_bFocusRequested = true;
    // The request is only a flag here; the topmost page carries it out. Without a page at the top,
    // the flag stays set until SetFocus clears it.
    CControlPageEx* pRoot = GetRootPage();
    if (pRoot)
        pRoot->ApplyFocusRequests();
}

void CBControlItem::UpdateParentExtents()
{
    // The innermost page goes first, so each outer page recomputes after the page inside it.
    for (CControlPageEx* p = m_pParent; p; p = p->GetParent())
        p->UpdateContentExtent();
}

CControlPageEx* CBControlItem::GetRootPage()
{
    CBControlItem* pTop = this;
    while (pTop->m_pParent)
        pTop = pTop->m_pParent;
    return pTop->AsPage();
}

CControlPageEx* CBControlItem::AsPage()
{
    // The cast is unchecked and relies on m_bIsPage, which must be true only for objects that
    // really are a CControlPageEx.
    return m_bIsPage ? static_cast<CControlPageEx*>(this) : nullptr;
}

int CBControlItem::GetHintStyle() const
{
    return m_pParent ? m_pParent->GetStyle() : 0;
}

bool CBControlItem::ShouldDrawModifiedMark()
{
    const int style = GetHintStyle();
    // Style 0 normally draws no mark, but a previous-value hint on the control still allows it.
    if (style == 0 && !m_pHints[HINT_PREVIOUS])
        return false;
    // The stored value is checked first, so IsModified is not asked to compare against a value
    // that was never stored.
    return HasStoredValue() && IsModified();
}

void CBControlItem::FaceColour() const
{
    // Being linked takes precedence over the plain greys, and disabled linked controls keep a
    // darker yellow so the link still shows.
    if (m_bLinked)
        g_GRColor = m_bEnabled ? TColorRGBA8{255, 255, 192, 255} : TColorRGBA8{200, 200, 130, 255};
    else
        g_GRColor = g_StdColors[m_bEnabled ? COL_GREY_100 : COL_GREY_070];
}
