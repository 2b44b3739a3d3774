// U_EditField.cpp - text and number entry fields.
#include "ui/U_EditField.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/SignalGen.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Services.h"

using namespace uikeys;

namespace
{
const int kClipboardSize = 5000;
char s_Clipboard[kClipboardSize] = "";

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsWordBreak(char c)
{
    return c == ' ' || c == ',' || c == ':' || c == ';';
}

// Characters of the font that fit in the width, from the start of the text.
int CharsInWidth(const char* text, int width)
{
    CFont* pFont = CFontList::Get(F_10_Arial_W);
    if (!pFont)
        return (int)std::strlen(text);
    return pFont->CharIndexAtWidth(text, width);
}

int TextWidth(const char* text, int count)
{
    CFont* pFont = CFontList::Get(F_10_Arial_W);
    return pFont ? pFont->GetTextWidth(text, count) : 9 * count;
}

bool IsNumberText(const std::string& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    return true;
}
}  // namespace

bool uikeys::DownOrRepeat(const TKeyEvent& ev)
{
    return (ev.flags & (KEYF_GOING_DOWN | KEYF_AUTO_REPEAT)) != 0;
}
bool uikeys::NoModifier(const TKeyEvent& ev)
{
    return (ev.flags & KEYF_MODIFIERS) == 0;
}
bool uikeys::Has(const TKeyEvent& ev, uint32_t flag)
{
    return (ev.flags & flag) != 0;
}
void uikeys::MouseInViewport(const CBControlItem& item, int* pX, int* pY)
{
    UI_GetMousePos(pX, pY);
    if (const CControlPageEx* pPage = item.GetParent())
    {
        *pX -= pPage->GetVisibleRect().x;
        *pY -= pPage->GetVisibleRect().y;
    }
}

char uikeys::TypedChar(int key)
{
    // Mouse buttons, the wheel and the double click type nothing.
    if (key >= MOUSE_LEFT && key <= 273)
        return 0;
    if (key == DOUBLE_CLICK)
        return 0;
    return GetKeyCharText(key)[0];
}

// ================================================================ CCI_EditString

const char* const CCI_EditString::kNoStored = "\t\n\r";

CCI_EditString::CCI_EditString()
{
    m_Label.font = F_10_Arial_W;
}

CCI_EditString::~CCI_EditString()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

const char* CCI_EditString::GetClipboard()
{
    return s_Clipboard;
}

void CCI_EditString::SetClipboard(const char* text)
{
    std::snprintf(s_Clipboard, sizeof s_Clipboard, "%s", text ? text : "");
}

void CCI_EditString::Init(int x, int y, int boxWidth, const char* label)
{
    SetPosition(x, y);
    m_BoxWidth = boxWidth;
    m_Label.SetText(label);
    m_Label.font = F_10_Arial_W;
    m_VisibleChars = (boxWidth - 2) / 9;
    m_Blink.Restart();
}

void CCI_EditString::InitWithSpin(int x, int y, int boxWidth, const char* label, bool spin)
{
    Init(x, y, boxWidth, label);
    m_bSpin = spin;
    if (spin)
        m_BoxWidth -= 16;
}

void CCI_EditString::SetEditText(const char* text)
{
    m_Value = text ? text : "";
    m_LastPolled = m_Value;
    m_Buffer = m_Value;
    Layout();
    if (HasStoredValue())
        IsModified();
}

bool CCI_EditString::PollChanged()
{
    const bool changed = m_Value != m_LastPolled;
    m_LastPolled = m_Value;
    return changed;
}

bool CCI_EditString::PollTextChanged()
{
    const bool changed = m_Buffer != m_LastPolledBuffer;
    m_LastPolledBuffer = m_Buffer;
    return changed;
}

bool CCI_EditString::PollEntered()
{
    const bool entered = m_bEntered;
    m_bEntered = false;
    return entered;
}

bool CCI_EditString::TextDiffersFromStored() const
{
    return !HasStoredValue() || m_Buffer != m_Stored;
}

void CCI_EditString::RestoreValue()
{
    if (m_Value == m_Stored)
        return;
    SetEditText(m_Stored.c_str());
    m_LastPolled = m_Value + "X";
}

bool CCI_EditString::IsModified()
{
    const bool modified = m_Value != m_Stored;
    if (GetHintStyle() == 2)
        SetHint(HINT_PREVIOUS, modified ? m_Stored.c_str() : nullptr);
    return modified;
}

void CCI_EditString::GetSize(int* pW, int* pH) const
{
    TGRRect r{};
    m_Label.GetRect(&r);
    const int labelW = m_Label.position == TControlLabel::ABOVE ? 0 : r.w;
    *pW = m_BoxWidth + labelW + 20 - (m_bSpin ? 0 : 16);
    *pH = 17;
}

void CCI_EditString::GetOutlineRect(TGRRect* pRect) const
{
    *pRect = TGRRect{GetAbsX() - 2, GetAbsY() - 2, m_BoxWidth + m_ExtraWidth + 4, 21};
}

void CCI_EditString::ResetInput()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_EditString::Commit()
{
    m_Value = m_Buffer;
    if (HasStoredValue())
        IsModified();
}

void CCI_EditString::SetFocus(bool focus)
{
    const bool losing = m_bFocused && !focus;
    CBControlItem::SetFocus(focus);
    if (losing)
    {
        Commit();
        m_FirstVisible = 0;
        Layout();
    }
}

void CCI_EditString::Layout()
{
    const int len = (int)m_Buffer.size();
    if (m_Cursor > len)
        m_Cursor = len;
    if (m_Cursor < 0)
        m_Cursor = 0;
    if (m_FirstVisible > m_Cursor)
        m_FirstVisible = m_Cursor;
    for (;;)
    {
        m_VisibleChars = CharsInWidth(m_Buffer.c_str() + m_FirstVisible, m_BoxWidth - 6);
        if (m_Cursor <= m_FirstVisible + m_VisibleChars || m_FirstVisible >= m_Cursor)
            break;
        m_FirstVisible++;
    }
}

char CCI_EditString::FilterChar(char c, bool shift) const
{
    if (m_bIdentifier && !IsLetterOrDigit(c))
        c = '_';
    else if (!shift && !UI_IsCapsLockOn() && c >= 'A' && c <= 'Z')
        c = (char)(c - 'A' + 'a');
    if (m_bUpperCase && c >= 'a' && c <= 'z')
        c = (char)(c - 'a' + 'A');
    return c;
}

bool CCI_EditString::Accepts(char c) const
{
    const bool refused = !m_Allowed.empty() && m_Allowed.find(c) == std::string::npos;
    if (refused)
        m_Refused = c;
    if (refused || (int)m_Buffer.size() >= m_MaxLength)
    {
        UI_PlaySound("Pip1.wav");
        return false;
    }
    return true;
}

void CCI_EditString::InsertChar(char c)
{
    m_Buffer.insert((size_t)m_Cursor, 1, c);
    m_Cursor++;
    UI_PlaySound("Pip6.wav");
    Layout();
    m_Blink.Restart();
}

int CCI_EditString::HandleKeyEvent(const TKeyEvent& ev)
{
    const bool down = ev.IsGoingDown();
    const bool downRep = DownOrRepeat(ev);
    const bool ctrl = Has(ev, KEYF_CTRL);
    switch (ev.key)
    {
    case BACKSPACE:
        if (!downRep || !NoModifier(ev))
            break;
        if (m_Cursor == 0)
            UI_PlaySound("Pip1.wav");
        else
        {
            m_Buffer.erase((size_t)m_Cursor - 1, 1);
            m_Cursor--;
            UI_PlaySound("Pip6.wav");
            Layout();
        }
        return UC_UNDEFINED;
    case ENTER:
        if (!down || !NoModifier(ev))
            break;
        m_bEntered = true;
        Commit();
        return UC_UNDEFINED;
    case KEY_X:
    case KEY_C:
    case KEY_V:
        if (!down || !ctrl)
            break;
        if (ev.key == KEY_V)
        {
            // A paste goes through the same filter as typing, character by character.
            std::string pasted;
            const std::string saved = m_Buffer;
            m_Buffer.clear();
            for (const char* p = s_Clipboard; *p; ++p)
            {
                const char c = FilterChar(*p, true);
                if (!m_Allowed.empty() && m_Allowed.find(c) == std::string::npos)
                    m_Refused = c;
                else if ((int)m_Buffer.size() < m_MaxLength)
                    m_Buffer += c;
            }
            pasted.swap(m_Buffer);
            m_Buffer = saved;
            CCI_EditString::SetEditText(pasted.c_str());
            m_Cursor = (int)m_Buffer.size();
            Layout();
            return UC_UNDEFINED;
        }
        SetClipboard(m_Buffer.c_str());
        if (ev.key == KEY_X)
            SetEditText("");
        return UC_UNDEFINED;
    case HOME:
    case END:
        m_Cursor = ev.key == HOME ? 0 : (int)m_Buffer.size();
        Layout();
        m_Blink.Restart();
        return UC_UNDEFINED;
    case DEL:
        if (!downRep || !NoModifier(ev))
            break;
        if (m_Cursor < (int)m_Buffer.size())
            m_Buffer.erase((size_t)m_Cursor, 1);
        Layout();
        return UC_UNDEFINED;
    case MOUSE_LEFT:
        if (!down || !UI_MouseRectWasHit(m_MouseRect))
            break;
        RequestFocus();
        if (!ctrl)
        {
            int mx = 0, my = 0;
            MouseInViewport(*this, &mx, &my);
            const int offset = mx - (GetAbsX() + 4);
            m_Cursor = m_FirstVisible + (offset > 0 ? CharsInWidth(m_Buffer.c_str() + m_FirstVisible, offset) : 0);
        }
        else if (m_bLinkMarkEnabled)
            SetLinked(!m_bLinked);
        Layout();
        return UC_UNDEFINED;
    case MOUSE_MIDDLE:
        if (!UI_MouseRectWasHit(m_MouseRect))
            break;
        if (HasStoredValue())
            RestoreValue();
        return UC_UNDEFINED;
    default:
        break;
    }
    const bool left = ev.key == LEFT || (ev.key == WHEEL_FWD && UI_MouseRectWasHit(m_MouseRect));
    const bool right = ev.key == RIGHT || (ev.key == WHEEL_BACK && UI_MouseRectWasHit(m_MouseRect));
    if ((left || right) && downRep && !Has(ev, KEYF_ALT | KEYF_SHIFT))
    {
        const int len = (int)m_Buffer.size();
        if (ctrl && right)
        {
            while (m_Cursor < len)
            {
                const char passed = m_Buffer[(size_t)m_Cursor++];
                if (IsWordBreak(passed))
                    break;
            }
        }
        else if (ctrl)
        {
            if (m_Cursor > 0)
                m_Cursor--;
            while (m_Cursor > 0 && !IsWordBreak(m_Buffer[(size_t)m_Cursor - 1]))
                m_Cursor--;
        }
        else if (left ? m_Cursor > 0 : m_Cursor < len)
        {
            m_Cursor += left ? -1 : 1;
            UI_PlaySound("Pip6.wav");
        }
        else
            UI_PlaySound("Pip1.wav");
        Layout();
        m_Blink.Restart();
        return UC_UNDEFINED;
    }
    if (downRep && !Has(ev, KEYF_ALT | KEYF_CTRL))
    {
        const char typed = TypedChar(ev.key);
        if (typed)
        {
            const char c = FilterChar(typed, Has(ev, KEYF_SHIFT));
            if (Accepts(c))
                InsertChar(c);
            return UC_UNDEFINED;
        }
    }
    return 0;
}

void CCI_EditString::RenderString()
{
    const int x = GetAbsX(), y = GetAbsY();
    if (m_bFocused)
    {
        FocusPulseColour();
        GR_FillRect(x - 2, y - 2, m_BoxWidth + m_ExtraWidth + 4, 21);
    }
    FaceColour();
    GR_FillRect(x, y, m_BoxWidth, 17);
    if (HasHint(HINT_WARNING) || HasHint(HINT_ERROR))
    {
        if (HasHint(HINT_ERROR))
            ErrorColour();
        else
            WarningColour();
        GR_FillRect(x - 2, y - 2, m_BoxWidth + 4, 2);
        GR_FillRect(x - 2, y + 17, m_BoxWidth + 4, 2);
        GR_FillRect(x - 2, y, 2, 17);
        GR_FillRect(x + m_BoxWidth, y, 2, 17);
    }
    if (HasHint(HINT_NOTE) || HasHint(HINT_NOTE2))
    {
        NoteColour();
        GR_FillRect(x, y, 2, 17);
    }
    else if (ShouldDrawModifiedMark())
    {
        ModifiedMarkColour();
        GR_FillRect(x, y, 2, 17);
    }
    UI_SetMouseRect(&m_MouseRect, TGRRect{x, y, m_BoxWidth, 17}, -1, GetText(), GetHelpText(), GetHintText(), 0,
                    m_bEnabled ? CURSOR_IBEAM : CURSOR_NULL);
    const std::string visible = m_Buffer.substr((size_t)m_FirstVisible, (size_t)m_VisibleChars);
    BoxTextColour();
    g_GRTextFlags = 9;
    GR_DrawText(F_10_Arial_B, x + 4, y - 1, visible.c_str(), 1.0f);
    if (m_bFocused && (!BlinkIsOn(g_pBlink1s50) || m_Blink.GetElapsed() < 0.5))
    {
        const int before = m_Cursor - m_FirstVisible;
        int cx = x + 4 + TextWidth(visible.c_str(), before);
        CFont* pFont = CFontList::Get(F_10_Arial_W);
        if (pFont && before > 0 && m_Cursor < (int)m_Buffer.size())
            cx += pFont->GetInterChar();
        g_GRColor = TColorRGBA8{0, 0, 0, 255};
        GR_FillRect(cx, y + 1, 1, 15);
    }
    LabelColour(m_bEnabled);
    m_Label.Draw(x, y - 1, m_BoxWidth + (m_bSpin ? 16 : 0));
}

void CCI_EditString::Render()
{
    RenderString();
}

// ================================================================ CCI_EditNumber

const double CCI_EditNumber::kNoNumber = FLT_MAX;

CCI_EditNumber::CCI_EditNumber() : m_LastPolledNumber(kNoNumber), m_StoredNumber(kNoNumber) {}

CCI_EditNumber::~CCI_EditNumber()
{
    delete m_pUp;
    delete m_pDown;
}

void CCI_EditNumber::Init(int x, int y, int boxWidth, const char* label, double step, double min, double max)
{
    m_Number = 0.0;
    m_Typed = 0.0;
    m_LastPolledNumber = kNoNumber;
    m_StoredNumber = kNoNumber;
    InitWithSpin(x, y, boxWidth, label, true);
    m_Step = step;
    m_Min = min;
    m_Max = max;
    m_ExtraWidth = 16;
    delete m_pUp;
    delete m_pDown;
    m_pUp = new CCI_Button;
    m_pDown = new CCI_Button;
    m_pUp->Init(GetAbsX() + m_BoxWidth, GetAbsY(), 16, 9, "ARROW_UP");
    m_pDown->Init(GetAbsX() + m_BoxWidth, GetAbsY() + 9, 16, 9, "ARROW_DOWN");
    const uint32_t held = KEYF_IS_DOWN | KEYF_AUTO_REPEAT | HELD_KEY_ADD_MODIFIERS;
    m_pUp->SetHeldKey(UP, held);
    m_pDown->SetHeldKey(DOWN, held);
}

void CCI_EditNumber::SetValue(double v, bool alsoPolled)
{
    m_Number = v;
    if (alsoPolled)
        m_LastPolledNumber = v;
    FormatValue(v);
}

void CCI_EditNumber::SetEditText(const char* text)
{
    CCI_EditString::SetEditText(text);
    ClampValue();
}

void CCI_EditNumber::FormatValue(double v)
{
    char text[100];
    std::snprintf(text, sizeof text, "%.5f", v);
    int len = (int)std::strlen(text);
    while (len > 1 && text[len - 1] == '0')
        text[--len] = '\0';
    if (len > 1 && text[len - 1] == '.')
        text[--len] = '\0';
    CCI_EditString::SetEditText(text);
    m_Typed = v;
}

void CCI_EditNumber::ClampValue()
{
    m_Typed = std::atof(m_Buffer.c_str());
    m_Number = m_Typed < m_Min ? m_Min : (m_Typed > m_Max ? m_Max : m_Typed);
    FormatValue(m_Number);
}

float CCI_EditNumber::StepFactor(const TKeyEvent& ev) const
{
    if (Has(ev, KEYF_CTRL) && m_Mode == MODE_DECIMAL)
        return 0.1f;
    return Has(ev, KEYF_SHIFT) ? 10.0f : 1.0f;
}

double CCI_EditNumber::StepOf(double n) const
{
    const double v = m_Typed + n * m_Step;
    return m_Mode == MODE_INTEGER ? std::trunc(v) : v;
}

void CCI_EditNumber::Increase(double n)
{
    m_Typed = std::atof(m_Buffer.c_str());
    const double v = StepOf(n);
    FormatValue(v);
    if (v > m_Max)
        UI_PlaySound("Pip1.wav");
    UI_PlaySound("Pip5.wav");
    ClampValue();
}

void CCI_EditNumber::Decrease(double n)
{
    m_Typed = std::atof(m_Buffer.c_str());
    const double v = StepOf(-n);
    if (m_Typed < m_Min)
        UI_PlaySound("Pip1.wav");
    UI_PlaySound("Pip4.wav");
    FormatValue(v < m_Min ? m_Min : (v > m_Max ? m_Max : v));
    ClampValue();
}

bool CCI_EditNumber::PollChanged()
{
    const bool changed = m_Number != m_LastPolledNumber;
    m_LastPolledNumber = m_Number;
    return changed;
}

void CCI_EditNumber::RestoreValue()
{
    if (m_StoredNumber == m_Number)
        return;
    m_Number = m_StoredNumber;
    FormatValue(m_StoredNumber);
    m_LastPolledNumber = m_Number - 1.0;
}

bool CCI_EditNumber::IsModified()
{
    const bool modified = m_Number != m_StoredNumber;
    if (GetHintStyle() == 2)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g", m_StoredNumber);
        SetHint(HINT_PREVIOUS, modified ? text : nullptr);
    }
    return modified;
}

void CCI_EditNumber::SetEnabled(bool enabled)
{
    CCI_EditString::SetEnabled(enabled);
    if (m_pUp)
        m_pUp->SetEnabled(enabled);
    if (m_pDown)
        m_pDown->SetEnabled(enabled);
}

void CCI_EditNumber::ResetInput()
{
    if (m_pUp)
        m_pUp->ResetInput();
    if (m_pDown)
        m_pDown->ResetInput();
    CCI_EditString::ResetInput();
}

void CCI_EditNumber::SetFocus(bool focus)
{
    const bool losing = m_bFocused && !focus;
    CCI_EditString::SetFocus(focus);
    if (losing)
    {
        ClampValue();
        m_Cursor = 0;
        m_FirstVisible = 0;
    }
}

int CCI_EditNumber::HandleKeyEvent(const TKeyEvent& ev)
{
    const std::string savedText = m_Buffer;
    const int savedCursor = m_Cursor, savedFirst = m_FirstVisible;
    const bool down = ev.IsGoingDown();
    const bool downRep = DownOrRepeat(ev);
    const bool alt = Has(ev, KEYF_ALT);
    const bool over = UI_MouseRectWasHit(m_MouseRect);
    int result = -1;
    if (ev.key == ENTER && down && !Has(ev, KEYF_ALT | KEYF_CTRL))
    {
        ClampValue();
        result = UC_UNDEFINED;
    }
    else if ((ev.key == PGUP || ev.key == PGDN) && downRep && !alt)
    {
        if (ev.key == PGUP)
            Increase(StepFactor(ev) * 10.0);
        else
            Decrease(StepFactor(ev) * 10.0);
        result = UC_UNDEFINED;
    }
    else if (ev.key == MOUSE_MIDDLE && over)
    {
        if (HasStoredValue() && m_StoredNumber >= m_Min && m_StoredNumber <= m_Max)
            RestoreValue();
        result = UC_UNDEFINED;
    }
    else if ((ev.key == UP || (ev.key == WHEEL_FWD && over && m_bFocused)) && downRep && !alt)
    {
        Increase(StepFactor(ev));
        result = UC_UNDEFINED;
    }
    else if ((ev.key == DOWN || (ev.key == WHEEL_BACK && over && m_bFocused)) && downRep && !alt)
    {
        Decrease(StepFactor(ev));
        result = UC_UNDEFINED;
    }
    else if (ev.key == MOUSE_RIGHT)
        result = 0;
    else if (downRep && !Has(ev, KEYF_ALT | KEYF_CTRL) && TypedChar(ev.key))
    {
        const char c = TypedChar(ev.key);
        const bool digit = c >= '0' && c <= '9';
        const bool ok = (m_Mode == MODE_DECIMAL && (digit || c == '+' || c == '-' || c == '.')) ||
                        (m_Mode == MODE_INTEGER && (digit || c == '+' || c == '-'));
        result = 0;
        if (ok && Accepts(c))
        {
            InsertChar(c);
            result = UC_UNDEFINED;
        }
    }
    if (result < 0)
    {
        const bool mouse = ev.key == MOUSE_LEFT || ev.key == MOUSE_RIGHT || ev.key == MOUSE_MIDDLE ||
                           ev.key == WHEEL_FWD || ev.key == WHEEL_BACK || ev.key == DOUBLE_CLICK;
        result = 0;
        if (mouse && m_pDown && m_pUp)
        {
            result = m_pDown->HandleKeyEvent(ev);
            if (!result)
                result = m_pUp->HandleKeyEvent(ev);
            if (result && !m_bFocused)
                RequestFocus();
        }
        if (!result)
            result = CCI_EditString::HandleKeyEvent(ev);
    }
    if (!IsNumberText(m_Buffer))
    {
        CCI_EditString::SetEditText(savedText.c_str());
        m_Cursor = savedCursor;
        m_FirstVisible = savedFirst;
    }
    m_Typed = std::atof(m_Buffer.c_str());
    return result;
}

void CCI_EditNumber::Render()
{
    const int x = GetAbsX(), y = GetAbsY();
    if (m_pUp && m_pDown)
    {
        m_pUp->SetPosition(x + m_BoxWidth, y);
        m_pDown->SetPosition(x + m_BoxWidth, y + 8);
    }
    RenderString();
    if (m_pUp && m_pDown)
    {
        m_pUp->Render();
        m_pDown->Render();
    }
}
