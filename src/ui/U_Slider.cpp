// U_Slider.cpp - the slider and the static label.
#include "ui/U_Slider.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FrameClock.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"

using namespace uikeys;

namespace
{
const TColorRGBA8 kLightGrey{204, 204, 204, 255};
const TColorRGBA8 kDisabledGrey{178, 178, 178, 255};
const TColorRGBA8 kWhite{255, 255, 255, 255};
const int kButton = 13, kKnob = 45;

const CSprite* SpriteOf(int sprite)
{
    return sprite >= 0 && g_pSpriteList ? g_pSpriteList->Get(sprite) : nullptr;
}
}  // namespace

// ================================================================ CCI_Slider

const float CCI_Slider::kNone = FLT_MAX;

CCI_Slider::CCI_Slider()
{
    m_Label.font = F_10_Arial_W;
    Reset();
}

CCI_Slider::~CCI_Slider()
{
    ResetInput();
}

void CCI_Slider::Reset()
{
    m_Value = m_Raw = 0.0f;
    m_DragOffset = 0;
    m_LastPolled = m_Stored = kNone;
    m_Step = 0.0f;
    m_Min = FLT_MIN;
    m_Max = FLT_MAX;
    m_pFormat = nullptr;
    for (int& h : m_Handles)
        h = -1;
    m_Width = 200;
    m_bDragging = false;
    m_KnobX = 0;
    m_pIncreaseHint = m_pDecreaseHint = nullptr;
}

void CCI_Slider::Init(int x, int y, int width, const char* label, float step, float min, float max,
                      const char* format)
{
    Reset();
    SetPosition(x, y);
    m_Width = width;
    m_Label.SetText(label);
    m_Step = step;
    m_Min = min;
    m_Max = max;
    m_pFormat = format ? format : "%2.2f";
    m_Rect = TGRRect{x, y, width, 13};
}

float CCI_Slider::Round(float v) const
{
    if (m_Step == 0.0f)
        return v;
    const float sign = v >= 0.0f ? 1.0f : -1.0f;
    return m_Step * std::trunc(v / m_Step + 0.5f * sign);
}

bool CCI_Slider::SetValue(float v)
{
    m_Value = m_LastPolled = v;
    m_Raw = Round(v);
    return HasStoredValue() ? IsModified() : false;
}

void CCI_Slider::SetValueClamped(float v)
{
    m_Value = v < m_Min ? m_Min : (v > m_Max ? m_Max : v);
    m_LastPolled = m_Value;
    m_Raw = Round(m_Value);
}

void CCI_Slider::Commit()
{
    m_Value = m_Raw < m_Min ? m_Min : (m_Raw > m_Max ? m_Max : m_Raw);
    m_Raw = Round(m_Value);
}

void CCI_Slider::Increase(float n)
{
    m_Raw = Round(m_Raw + n * m_Step);
    if (m_Raw > m_Max)
        UI_PlaySound("Pip1.wav");
    Commit();
    UI_PlaySound("Pip5.wav");
}

void CCI_Slider::Decrease(float n)
{
    m_Raw = Round(m_Raw - n * m_Step);
    if (m_Raw < m_Min)
        UI_PlaySound("Pip1.wav");
    Commit();
    UI_PlaySound("Pip4.wav");
}

float CCI_Slider::StepFactor(const TKeyEvent& ev) const
{
    if (Has(ev, KEYF_CTRL))
        return 0.1f;
    return Has(ev, KEYF_SHIFT) ? 10.0f : 1.0f;
}

void CCI_Slider::RestoreValue()
{
    if (m_Stored == m_Value)
        return;
    SetValue(m_Stored);
    m_LastPolled = m_Value - 1.0f;
}

bool CCI_Slider::IsModified()
{
    const bool modified = std::fabs(m_Stored - m_Value) > m_Step * 0.25f;
    if (GetHintStyle() == 2)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g", (double)m_Stored);
        SetHint(HINT_PREVIOUS, modified ? text : nullptr);
    }
    return modified;
}

bool CCI_Slider::PollChanged()
{
    const bool changed = IsChanged();
    m_LastPolled = m_Value;
    return changed;
}

void CCI_Slider::GetSize(int* pW, int* pH) const
{
    int w = 0, h = 0;
    if (m_Label.text)
        GR_MeasureText(F_10_Arial_W, m_Label.text, &w, &h);
    *pW = m_Width + w + 4;
    *pH = 13;
}

void CCI_Slider::ResetInput()
{
    for (int& h : m_Handles)
        UI_ReleaseMouseRect(&h);
}

int CCI_Slider::KnobXFor(float v) const
{
    const float range = m_Max - m_Min;
    const float f = range > 0.0f ? (v - m_Min) / range : 0.0f;
    return GetAbsX() + kButton + (int)std::trunc(f * (float)(m_Width - 71));
}

int CCI_Slider::HandleKeyEvent(const TKeyEvent& ev)
{
    const bool down = ev.IsGoingDown();
    const bool downRep = DownOrRepeat(ev);
    const bool alt = Has(ev, KEYF_ALT);
    const float f = StepFactor(ev);
    const bool overAll = UI_MouseRectWasHit(m_Handles[H_ALL]);
    switch (ev.key)
    {
    case ENTER:
        if (down && !Has(ev, KEYF_ALT | KEYF_CTRL))
        {
            Commit();
            return UC_UNDEFINED;
        }
        return 0;
    case UP:
    case DOWN:
        if (!downRep || alt)
            return 0;
        if (ev.key == UP)
            Increase(f);
        else
            Decrease(f);
        return UC_UNDEFINED;
    case WHEEL_FWD:
    case WHEEL_BACK:
        if (!overAll || !m_bFocused || !downRep || alt)
            return 0;
        if (ev.key == WHEEL_FWD)
            Increase(f);
        else
            Decrease(f);
        return UC_UNDEFINED;
    case MOUSE_MIDDLE:
        if (!overAll || !down)
            return 0;
        if (HasStoredValue())
            RestoreValue();
        return UC_UNDEFINED;
    case MOUSE_LEFT:
        break;
    default:
        return 0;
    }
    if (ev.IsGoingUp() && m_bDragging)
    {
        m_bDragging = false;
        Commit();
        return 0;
    }
    if (!(down || (ev.IsRepeat() && m_bFocused)))
        return 0;
    int result = 0;
    if (down && UI_MouseRectWasHit(m_Handles[H_KNOB]))
    {
        int mx = 0, my = 0;
        UI_GetMousePos(&mx, &my);
        m_bDragging = true;
        m_DragOffset = mx - m_KnobX;
        result = UC_UNDEFINED;
    }
    else if (!m_bDragging)
    {
        if (UI_MouseRectWasHit(m_Handles[H_PLUS]))
            Increase(f), result = UC_UNDEFINED;
        else if (UI_MouseRectWasHit(m_Handles[H_MINUS]))
            Decrease(f), result = UC_UNDEFINED;
        else if (UI_MouseRectWasHit(m_Handles[H_TRACK_RIGHT]))
            Increase(10.0f * f), result = UC_UNDEFINED;
        else if (UI_MouseRectWasHit(m_Handles[H_TRACK_LEFT]))
            Decrease(10.0f * f), result = UC_UNDEFINED;
    }
    if (result && !m_bFocused)
        RequestFocus();
    return result;
}

void CCI_Slider::FormatValue(char* out, size_t size) const
{
    std::snprintf(out, size, m_pFormat ? m_pFormat : "%2.2f", (double)m_Raw);
}

void CCI_Slider::Render()
{
    const int X = GetAbsX(), Y = GetAbsY();
    m_Rect = TGRRect{X, Y, m_Width, 13};
    if (m_bDragging)
    {
        int mx = 0, my = 0;
        UI_GetMousePos(&mx, &my);
        const int offset = mx - m_DragOffset - X - kButton;
        float fraction = m_Width > 71 ? (float)offset / (float)(m_Width - 71) : 0.0f;
        fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
        m_Raw = Round(m_Min + (m_Max - m_Min) * fraction);
        Commit();
    }
    m_KnobX = KnobXFor(m_Raw);
    const char* incHelp = m_pIncreaseHint ? m_pIncreaseHint : GetText();
    const char* decHelp = m_pDecreaseHint ? m_pDecreaseHint : GetText();
    const struct
    {
        int x, handle, sprite;
        const char* help;
    } buttons[2] = {{X + m_Width - kButton, H_PLUS, g_SpriteIds[SPR_ARROW_UP], incHelp},
                    {X, H_MINUS, g_SpriteIds[SPR_ARROW_DOWN], decHelp}};
    for (const auto& b : buttons)
    {
        g_GRColor = kLightGrey;
        GR_FillRect(b.x, Y, kButton, kButton);
        g_GRColor = kWhite;
        if (b.sprite >= 0)
            GR_DrawSpriteEx(b.sprite, (float)b.x, (float)Y, kButton, kButton);
        UI_SetMouseRect(&m_Handles[b.handle], TGRRect{b.x, Y, kButton, kButton}, -1, b.help, GetHelpText(), "", 0,
                        CURSOR_NULL);
    }
    g_GRColor = kLightGrey;
    GR_DrawLine(X + kButton, Y + 6, m_KnobX, Y + 6);
    GR_DrawLine(m_KnobX + kKnob, Y + 6, X + m_Width - kButton, Y + 6);
    UI_SetMouseRect(&m_Handles[H_TRACK_LEFT], TGRRect{X + kButton, Y, m_KnobX - X - kButton, 13}, -1, decHelp,
                    GetHelpText(), "", 0, CURSOR_NULL);
    UI_SetMouseRect(&m_Handles[H_TRACK_RIGHT],
                    TGRRect{m_KnobX + kKnob, Y, X + m_Width - kButton - m_KnobX - kKnob, 13}, -1, incHelp,
                    GetHelpText(), "", 0, CURSOR_NULL);
    int w = 0, h = 0;
    GetSize(&w, &h);
    UI_SetMouseRect(&m_Handles[H_ALL], TGRRect{X, Y, w, h}, -1, "", "", "", 0, CURSOR_NULL);
    if (m_bFocused)
    {
        FocusPulseColour();
        GR_FillRect(m_KnobX - 2, Y - 2, 49, 17);
    }
    const TColorRGBA8 knob = m_bEnabled ? kWhite : kDisabledGrey;
    const int style = GetHintStyle();
    const bool showPrevious =
        HasHint(HINT_PREVIOUS) || ((style == 1 || style == 2) && HasStoredValue() && IsModified());
    if (showPrevious)
    {
        g_GRColor = knob;
        g_GRColor.a = 30;
        GR_FillRect(KnobXFor(Round(m_Stored)), Y, kKnob, 13);
    }
    g_GRColor = knob;
    GR_FillRect(m_KnobX, Y, kKnob, 13);
    if (showPrevious)
    {
        g_GRColor = TColorRGBA8{255, 0, 127, 255};
        GR_FillRect(m_KnobX, Y, 2, 13);
    }
    UI_SetMouseRect(&m_Handles[H_KNOB], TGRRect{m_KnobX, Y, kKnob, 13}, -1, GetText(), GetHelpText(), "", 0,
                    m_bEnabled ? CURSOR_SIZE_WE : CURSOR_NULL);
    char text[64];
    FormatValue(text, sizeof text);
    BoxTextColour();
    g_GRTextFlags = 20;
    GR_DrawText(F_08_Arial_B, m_KnobX + 22, Y + 11, text, 1.0f);
    if (m_Label.text && m_Label.text[0])
    {
        g_GRColor = m_bEnabled ? kWhite : kDisabledGrey;
        const int font = m_Label.font;
        const_cast<TControlLabel&>(m_Label).font = F_10_Arial_W;
        m_Label.Draw(X, Y, m_Width);
        const_cast<TControlLabel&>(m_Label).font = font;
    }
}

// ================================================================ CCI_StaticText

CCI_StaticText::CCI_StaticText()
{
    Reset();
}

CCI_StaticText::~CCI_StaticText()
{
    UI_ReleaseMouseRect(&m_MouseRect);
    if (m_Texture > 1)
        GR_ReleaseTexture(m_Texture);
}

void CCI_StaticText::Reset()
{
    m_Sprite = -1;
    m_Angle = 0.0f;
    m_Texture = 0;
    m_ImageW = m_ImageH = -1;
    m_WrapWidth = -1;
    m_TextColour = TColorRGBA8{255, 255, 255, 255};
    m_CursorId = 0;
    m_HoverColour = TColorRGBA8{255, 0, 0, 255};
    m_bHoverHighlight = false;
    m_bHoverFade = true;
    m_BorderColour = TColorRGBA8{255, 0, 0, 255};
    m_bBorder = false;
    m_HoverFade = 0.0f;
    m_Scale = 1.0f;
    m_TextFlags = 9;
    m_Font = F_10_Arial_W;
    m_Type = TYPE_LEFT;
    m_ClickState = m_DoubleClickState = NOT_ARMED;
    m_ClickX = m_ClickY = 0;
    m_WheelCount = NOT_ARMED;
    m_MouseRect = -1;
    m_bDropShadow = false;
    m_pCallback = nullptr;
    m_CallbackUser = 0;
}

void CCI_StaticText::Init(int x, int y, const char* text, int type)
{
    SetPosition(x, y);
    m_Type = type;
    static const int kFlags[5] = {9, 17, 33, 529, 521};
    if (type >= TYPE_LEFT && type <= TYPE_TITLE_LEFT)
    {
        SetText(text);
        m_TextFlags = kFlags[type];
    }
    else if (type == TYPE_SPRITE)
    {
        m_Text = text ? text : "";
        m_Sprite = g_pSpriteList && text ? g_pSpriteList->FindQuiet(text) : -1;
    }
    else if (type == TYPE_TEXTURE)
    {
        m_TextureName = text ? text : "";
        m_Text = m_TextureName;
        m_Texture = text && text[0] ? GR_LoadTexture(text) : 1;
    }
}

int CCI_StaticText::ContentFont() const
{
    return (m_Type == TYPE_TITLE_CENTRE || m_Type == TYPE_TITLE_LEFT) ? F_44_ArialBold : m_Font;
}

void CCI_StaticText::SetText(const char* text)
{
    if (m_WrapWidth != -1)
        m_Text.AssignWordWrapped(text ? text : "", m_WrapWidth, m_Font, 1.0f);
    else
        m_Text = text ? text : "";
}

void CCI_StaticText::SetWrapWidth(int w)
{
    m_WrapWidth = w;
    if (w != -1)
        RewrapText();
}

void CCI_StaticText::RewrapText()
{
    const CStr text(m_Text.Get());
    SetText(text.Get());
}

void CCI_StaticText::SetTexture(const char* file)
{
    const char* name = file ? file : "";
    if (m_TextureName.Compare(name) == 0)
        return;
    const int texture = GR_LoadTexture(name);
    if (m_Texture > 1)
        GR_ReleaseTexture(m_Texture);
    m_Texture = texture;
    m_TextureName = name;
}

void CCI_StaticText::SetImageHeight(int h)
{
    const CSprite* p = SpriteOf(m_Sprite);
    m_ImageH = h;
    m_ImageW = p && p->m_H > 0 ? p->m_W * h / p->m_H : h;
}

namespace
{
bool PollState(int32_t* pState, int32_t x, int32_t y, int* pX, int* pY)
{
    if (*pState == CCI_StaticText::NOT_ARMED)
        *pState = 0;
    const bool happened = *pState == 1;
    if (happened)
    {
        if (pX)
            *pX = x;
        if (pY)
            *pY = y;
    }
    *pState = 0;
    return happened;
}
}  // namespace

bool CCI_StaticText::IsMouseOver() const { return UI_MouseRectWasHit(m_MouseRect); }

bool CCI_StaticText::PollClick(int* pX, int* pY)
{
    return PollState(&m_ClickState, m_ClickX, m_ClickY, pX, pY);
}

bool CCI_StaticText::PollDoubleClick(int* pX, int* pY)
{
    return PollState(&m_DoubleClickState, m_ClickX, m_ClickY, pX, pY);
}

int CCI_StaticText::PollWheel()
{
    if (m_WheelCount == NOT_ARMED)
        m_WheelCount = 0;
    const int n = m_WheelCount;
    m_WheelCount = 0;
    return n;
}

int CCI_StaticText::HandleKeyEvent(const TKeyEvent& ev)
{
    if (!ev.IsGoingDown() || !UI_MouseRectWasHit(m_MouseRect))
        return 0;
    if (m_Type == TYPE_SPRITE && m_WheelCount != NOT_ARMED && (ev.key == WHEEL_FWD || ev.key == WHEEL_BACK))
    {
        m_WheelCount += ev.key == WHEEL_FWD ? 1 : -1;
        return UC_UNDEFINED;
    }
    int32_t* pState = ev.key == MOUSE_LEFT ? &m_ClickState : (ev.key == DOUBLE_CLICK ? &m_DoubleClickState : nullptr);
    if (!pState || *pState == NOT_ARMED)
        return 0;
    *pState = 1;
    TGRRect r{};
    GetRect(&r);
    int mx = 0, my = 0;
    MouseInViewport(*this, &mx, &my);
    m_ClickX = mx - GetAbsX();
    m_ClickY = my - GetAbsY();
    return UC_UNDEFINED;
}

void CCI_StaticText::GetSize(int* pW, int* pH) const
{
    GR_MeasureText(ContentFont(), m_Text.Get(), pW, pH);
}

void CCI_StaticText::GetRect(TGRRect* pRect) const
{
    if (!IsTextType())
    {
        *pRect = TGRRect{m_X, m_Y, m_ImageW, m_ImageH};
        return;
    }
    const int flags = g_GRTextFlags;
    g_GRTextFlags = m_TextFlags;
    GR_MeasureTextRect(ContentFont(), m_X, m_Y, m_Text.Get(), m_Scale, pRect);
    g_GRTextFlags = flags;
    pRect->x = m_X;
    pRect->y = m_Y;
}

void CCI_StaticText::ResetInput()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_StaticText::DebugDump(CStr* pText, int indent)
{
    CBControlItem::DebugDump(pText, indent);
    pText->Append(" ");
    switch (m_Type)
    {
    case TYPE_SPRITE:
        pText->AppendFormat("Sprite:%s", m_Text.Get());
        return;
    case TYPE_TEXTURE:
        pText->AppendFormat("Texture:%s", m_Text.Get());
        return;
    case TYPE_RECT:
        pText->Append("RECT");
        return;
    case TYPE_CALLBACK:
        pText->Append("CALLBACK");
        return;
    default:
        break;
    }
    std::string s = m_Text.Get();
    for (char& c : s)
        if (c == '\t' || c == '\n')
            c = ' ';
    const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
    if (s.size() > 20)
        s = s.substr(0, 17) + "...";
    pText->Append(s.c_str());
}

void CCI_StaticText::Render()
{
    const int x = GetAbsX(), y = GetAbsY();
    TColorRGBA8 colour = m_TextColour;
    bool hovered = false;
    if (m_bHoverHighlight)
    {
        hovered = UI_MouseRectWasHit(m_MouseRect);
        if (m_bHoverFade)
        {
            m_HoverFade += (hovered ? 4.0f : -2.0f) * g_MeanRealFrameTime;
            m_HoverFade = m_HoverFade < 0.0f ? 0.0f : (m_HoverFade > 1.0f ? 1.0f : m_HoverFade);
            LerpColorRGBA(&colour, m_HoverFade, m_TextColour, m_HoverColour);
        }
        else if (hovered)
            colour = m_HoverColour;
    }
    switch (m_Type)
    {
    case TYPE_LEFT:
    case TYPE_CENTRE:
    case TYPE_RIGHT:
    {
        g_GRColor = m_bEnabled ? colour : kDisabledGrey;
        g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
        g_GRTextFlags = m_TextFlags;
        TGRRect r{};
        GR_DrawText(m_Font, x, y, m_Text.Get(), m_Scale, &r);
        UI_SetMouseRect(&m_MouseRect, r, -1, GetText(), GetHelpText(), GetHintText(), 1, m_CursorId);
        break;
    }
    case TYPE_TITLE_CENTRE:
    case TYPE_TITLE_LEFT:
        g_GRColor = m_TextColour;
        g_GRShadowColor = TColorRGBA8{0, 0, 0, m_TextColour.a};
        g_GRTextFlags = m_TextFlags;
        GR_DrawText(F_44_ArialBold, x, y, m_Text.Get(), m_Scale);
        break;
    case TYPE_SPRITE:
    {
        const CSprite* p = SpriteOf(m_Sprite);
        const int w = m_ImageW == -1 && p ? p->m_W : m_ImageW;
        const int h = m_ImageH == -1 && p ? p->m_H : m_ImageH;
        if (colour.a != 0 && p)
        {
            g_GRColor = colour;
            if (m_Angle != 0.0f)
                GR_DrawSpriteRotated(m_Sprite, (float)x + p->m_CenterX, (float)y + p->m_CenterY, m_Angle,
                                     p->m_CenterX, p->m_CenterY);
            else
                GR_DrawSpriteEx(m_Sprite, (float)x, (float)y, w, h);
            UI_SetMouseRect(&m_MouseRect, TGRRect{x, y, w, h}, -1, GetText(), GetHelpText(), "", 0, m_CursorId);
        }
        else
            UI_ReleaseMouseRect(&m_MouseRect);
        if (m_bDropShadow)
            GR_DrawDropShadow(x, y, w, h, false);
        break;
    }
    case TYPE_TEXTURE:
    {
        const bool sized = m_ImageW != -1 && m_ImageH != -1;
        const int w = sized ? m_ImageW : 100, h = sized ? m_ImageH : 100;
        if (sized && m_bDropShadow)
            GR_DrawDropShadow(x, y, w, h, false);
        g_GRColor = colour;
        GR_DrawTexture(m_Texture, x, y, w, h);
        UI_SetMouseRect(&m_MouseRect, TGRRect{x, y, w, h}, -1, GetText(), GetHelpText(), "", 0, m_CursorId);
        break;
    }
    case TYPE_RECT:
        g_GRColor = (m_bHoverHighlight && hovered) ? m_HoverColour : colour;
        GR_FillRect(x, y, m_ImageW, m_ImageH);
        if (m_bBorder)
        {
            g_GRColor = m_BorderColour;
            GR_FillRect(x, y, m_ImageW, 1);
            GR_FillRect(x, y + m_ImageH - 1, m_ImageW, 1);
            GR_FillRect(x, y, 1, m_ImageH);
            GR_FillRect(x + m_ImageW - 1, y, 1, m_ImageH);
        }
        UI_SetMouseRect(&m_MouseRect, TGRRect{x, y, m_ImageW, m_ImageH}, -1, GetText(), GetHelpText(), "", 0,
                        m_CursorId);
        break;
    default:
        if (m_pCallback)
            m_pCallback(this, TGRRect{x, y, m_ImageW, m_ImageH}, m_CallbackUser, hovered);
        UI_SetMouseRect(&m_MouseRect, TGRRect{x, y, m_ImageW, m_ImageH}, -1, GetText(), GetHelpText(), "", 0,
                        m_CursorId);
        break;
    }
}
