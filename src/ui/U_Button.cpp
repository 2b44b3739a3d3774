// U_Button.cpp - push buttons, check boxes and radio buttons.
#include "ui/U_Button.h"

#include "input/J2_KeyEvent.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Panels.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Services.h"

namespace
{
enum
{
    KEY_ENTER = 28,
    KEY_SPACE = 57,
    MODIFIERS = KEYF_MODIFIERS,
};

// Two-stage timing: arming and disarming take 0.4 s, the armed state lasts 1.5 s.
constexpr double kStageFade_s = 0.4;
constexpr double kArmed_s = 1.5;

bool NoModifier(const TKeyEvent& ev)
{
    return (ev.flags & MODIFIERS) == 0;
}

TColorRGBA8 Std(int i)
{
    return g_StdColors[i];
}

int SpriteW(int sprite)
{
    const CSprite* p = g_pSpriteList ? g_pSpriteList->Get(sprite) : nullptr;
    return sprite >= 0 && p ? p->m_W : 0;
}

int SpriteH(int sprite)
{
    const CSprite* p = g_pSpriteList ? g_pSpriteList->Get(sprite) : nullptr;
    return sprite >= 0 && p ? p->m_H : 0;
}
}  // namespace

// ================================================================ CCI_Button

CCI_Button::CCI_Button()
{
    m_Colours[COLOUR_TOGGLED] = Std(COL_GREY_100);
    m_Colours[COLOUR_NORMAL] = Std(COL_GREY_080);
    m_Colours[COLOUR_PRESSED] = Std(COL_GREY_095);
    m_Colours[COLOUR_DISABLED] = Std(COL_GREY_050);
    m_Colours[COLOUR_HOVER] = Std(COL_GREY_090);
    m_Colours[TINT_DISABLED] = Std(COL_WHITE_A050);
    m_Colours[TINT_NORMAL] = Std(COL_GREY_090);
    m_Colours[TINT_HOVER] = Std(COL_GREY_100);
    m_Colours[TINT_PRESSED] = Std(COL_GREY_100);
}

CCI_Button::~CCI_Button()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_Button::Init(int x, int y, int width, int height, const char* imageName)
{
    SetPosition(x, y);
    m_Width = width;
    m_Height = height;
    if (imageName)
        SetImage(imageName);
}

void CCI_Button::SetSmallImage(int sprite)
{
    m_HelpIcon = (sprite >= 0 && (m_Width < SpriteW(sprite) || m_Height < SpriteH(sprite))) ? sprite : -1;
}

void CCI_Button::SetImage(const char* name)
{
    const int sprite = g_pSpriteList ? g_pSpriteList->FindQuiet(name) : -1;
    if (sprite >= 0)
    {
        m_ImageNormal = sprite;
        m_ContentMode = CONTENT_SPRITE;
    }
    else
    {
        m_Caption = name ? name : "";
        m_ContentMode = CONTENT_CAPTION;
    }
    SetSmallImage(sprite);
}

void CCI_Button::SetSprite(int sprite)
{
    m_ImageNormal = sprite;
    SetSmallImage(sprite);
    SetHueColours(-2.0f, -1.0f);
}

void CCI_Button::SetTextMode(const char* text)
{
    m_Caption = text ? text : "";
    m_ContentMode = CONTENT_CAPTION;
}

void CCI_Button::SetImages(int normal, int overlay, int pressed, int hover, int smallImage)
{
    m_ContentMode = CONTENT_FACES;
    m_ImageNormal = normal;
    m_ImageOverlay = overlay;
    m_ImagePressed = pressed;
    m_ImageHover = hover;
    SetSmallImage(smallImage);
}

void CCI_Button::SetHueColours(float hue, float brightness)
{
    m_ContentMode = CONTENT_TINTED;
    if (hue == -2.0f && brightness == -1.0f && g_pSpriteList && g_pSpriteList->Get(m_ImageNormal))
    {
        const CSprite* p = g_pSpriteList->Get(m_ImageNormal);
        hue = p->m_Hue;
        brightness = p->m_Lightness;
    }
    if ((hue == -2.0f && brightness == -1.0f) || hue == -1.0f)
    {
        const float b = brightness == -1.0f ? 1.0f : brightness;
        const int std[4] = {COL_WHITE_A050, COL_GREY_090, COL_GREY_100, COL_GREY_100};
        for (int i = 0; i < 4; i++)
        {
            m_Colours[TINT_DISABLED + i] = Std(std[i]);
            m_Colours[TINT_DISABLED + i].Scale(b);
        }
        return;
    }
    m_Colours[TINT_DISABLED].SetHSL(hue, 0.0f, 0.3f * brightness, 1.0f);
    m_Colours[TINT_NORMAL].SetHSL(hue, 0.8f, 0.5f * brightness, 1.0f);
    m_Colours[TINT_HOVER].SetHSL(hue, 1.0f, 0.5f * brightness, 1.0f);
    m_Colours[TINT_PRESSED].SetHSL(hue, 1.0f, 0.5f * brightness, 1.0f);
}

void CCI_Button::SetHueColoursSprite(float hue, float brightness)
{
    SetHueColours(hue, brightness);
    m_ContentMode = CONTENT_SPRITE;
}

void CCI_Button::SetUserCommand(int command)
{
    m_ClickCommand = command;
    RefreshCommandState();
}

void CCI_Button::RefreshCommandState()
{
    if (m_ClickCommand != 0)
        SetEnabled(true);
}

bool CCI_Button::PollClick(uint32_t* pFlags)
{
    const bool clicked = m_bClicked;
    if (pFlags)
        *pFlags = m_ClickFlags;
    m_bClicked = false;
    m_ClickFlags = 0;
    return clicked;
}

bool CCI_Button::IsDrawnPressed() const
{
    if (m_bTwoStage && m_Stage != 2)
        return false;
    return m_PressState == PRESS_ENTER || (m_PressState == PRESS_MOUSE && UI_MouseRectWasHit(m_MouseRect));
}

bool CCI_Button::IsHeldLook() const
{
    return IsDrawnPressed();
}

void CCI_Button::PressActions()
{
    if (m_PressCommand != 0)
        UI_PushCommand(m_PressCommand, CONTROL_COMMAND_FLAGS);
    if (m_HeldKey != 0)
    {
        uint32_t flags = m_HeldKeyFlags & ~(uint32_t)HELD_KEY_ADD_MODIFIERS;
        if (m_HeldKeyFlags & HELD_KEY_ADD_MODIFIERS)
            flags |= UI_GetKeyboardFlags() & MODIFIERS;
        UI_PushKey(m_HeldKey, flags);
    }
}

void CCI_Button::ClickActions(uint32_t flags)
{
    if (m_bTwoStage)
    {
        if (m_Stage == 0)
        {
            m_Stage = 1;
            m_StageClock.Restart();
        }
        else if (m_Stage == 2)
        {
            m_bClicked = true;
            m_ClickFlags = flags;
            m_Stage = 3;
            m_StageClock.Restart();
        }
    }
    else
    {
        m_bClicked = true;
        m_ClickFlags = flags;
    }
    if (!m_bClicked)
        return;
    if (m_ClickCommand != 0)
        UI_PushCommand(m_ClickCommand, CONTROL_COMMAND_FLAGS);
    if (m_TargetProcess != NO_PROCESS)
    {
        if (!m_bFocused)
            RequestFocus();
        UI_GoToProcess(m_TargetProcess);
    }
    UI_PlaySound("ht_pb1.wav");
}

int CCI_Button::HandleKeyEvent(const TKeyEvent& ev)
{
    if (ev.key == KEY_ENTER)
    {
        if (m_bTabSkip || m_bHidden || !NoModifier(ev))
            return 0;
        if (ev.IsGoingDown())
        {
            m_PressState = PRESS_ENTER;
            PressActions();
            RequestFocus();
            UI_PlaySound("ht_pb1.wav");
            return UC_UNDEFINED;
        }
        if (ev.IsGoingUp() && m_PressState == PRESS_ENTER)
        {
            m_PressState = PRESS_IDLE;
            ClickActions(ev.flags);
            RequestFocus();
            UI_PlaySound("ht_pb2.wav");
            return UC_UNDEFINED;
        }
        if ((ev.flags & KEYF_AUTO_REPEAT) && m_PressState == PRESS_ENTER)
        {
            PressActions();
            return UC_UNDEFINED;
        }
        return 0;
    }
    if (ev.key != KEY_MOUSE_LEFT)
        return 0;
    const bool over = UI_MouseRectWasHit(m_MouseRect);
    if (m_PressState == PRESS_IDLE)
    {
        if (!ev.IsGoingDown() || !over)
            return 0;
        if (!m_bEnabled)
        {
            UI_PlaySound("Pip1.wav");
            m_bRefused = true;
            return UC_UNDEFINED;
        }
        m_PressState = PRESS_MOUSE;
        RequestFocus();
        PressActions();
        UI_PlaySound("ht_pb1.wav");
        if (m_bHideCursorWhileHeld)
        {
            UI_HoldMousePos();
            UI_SetCursorRequest(CURSOR_INVISIBLE_WHILE_BUTTON_DRAG, true);
        }
        return UC_UNDEFINED;
    }
    if (m_PressState == PRESS_MOUSE)
    {
        if (ev.IsGoingUp())
        {
            m_PressState = PRESS_IDLE;
            if (m_bHideCursorWhileHeld)
            {
                UI_ReleaseMouseHold();
                UI_SetCursorRequest(CURSOR_INVISIBLE_WHILE_BUTTON_DRAG, false);
            }
            if (over)
            {
                ClickActions(ev.flags);
                UI_PlaySound("ht_pb2.wav");
                return UC_UNDEFINED;
            }
            return 0;
        }
        if ((ev.flags & KEYF_AUTO_REPEAT) && over)
        {
            PressActions();
            return UC_UNDEFINED;
        }
    }
    return 0;
}

const char* CCI_Button::CommandKeyText() const
{
    const int command = m_ClickCommand != 0 ? m_ClickCommand : m_PressCommand;
    return command != 0 ? UI_GetCommandKeyText(command) : "";
}

void CCI_Button::RegisterMouseRect()
{
    const char* keyText = CommandKeyText();
    const char* third = keyText[0] ? keyText : GetHintText();
    UI_SetMouseRect(&m_MouseRect, TGRRect{GetAbsX(), GetAbsY(), m_Width, m_Height}, m_HelpIcon, GetText(),
                    GetHelpText(), third, 0, CURSOR_NULL);
    m_bHover = UI_MouseRectWasHit(m_MouseRect) && (!m_bTwoStage || m_Stage == 2);
}

void CCI_Button::DrawMode(bool heldLook)
{
    const int x = GetAbsX(), y = GetAbsY(), w = m_Width, h = m_Height;
    const bool drawnPressed = heldLook || m_bToggled;
    switch (m_ContentMode)
    {
    case CONTENT_CAPTION:
    case CONTENT_SPRITE:
    {
        if (m_bMarker && drawnPressed)
        {
            g_GRColor = Std(COL_GREEN);
            GR_FillRect(x, y - 2, w, 2);
        }
        if (m_bFocused && !m_bTabSkip && !heldLook)
        {
            FocusPulseColour();
            GR_FillRect(x - 2, y - 2, w + 4, h + 4);
        }
        int face;
        if (m_ContentMode == CONTENT_CAPTION)
            face = m_bToggled ? COLOUR_TOGGLED
                              : drawnPressed ? COLOUR_PRESSED
                                             : !m_bEnabled ? COLOUR_DISABLED : m_bHover ? COLOUR_HOVER : COLOUR_NORMAL;
        else
            face = !m_bEnabled ? COLOUR_DISABLED : drawnPressed ? COLOUR_PRESSED : m_bHover ? COLOUR_HOVER : COLOUR_NORMAL;
        g_GRColor = m_Colours[face];
        GR_FillRect(x, y, w, h);
        if (m_ContentMode == CONTENT_CAPTION)
        {
            if (HasHint(HINT_ERROR))
            {
                ErrorColour();
                GR_DrawRect(x, y, w, h);
            }
            // A lit face (toggled or held down) is near white: its caption is drawn dark.
            const bool litFace = face == COLOUR_TOGGLED || face == COLOUR_PRESSED;
            if (!m_bEnabled)
                g_GRColor = Std(COL_WHITE_A030);
            else if (m_bDarkCaption || litFace)
                BoxTextColour();
            else
                g_GRColor = Std(COL_GREY_100);
            const int press = heldLook ? 1 : 0;
            // A caption longer than the button is drawn smaller rather than past its edges.
            const int room = (m_CaptionPlace == CAPTION_UPWARDS ? h : w) - 6;
            const int width = CFontList::Get(F_10_Arial_B)->GetTextWidth(m_Caption.Get());
            const float scale = width > room && room > 0 ? (float)room / (float)width : 1.0f;
            if (m_CaptionPlace == CAPTION_TOP)
            {
                g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_TOP;
                GR_DrawText(F_10_Arial_B, x + w / 2, y + 2 + press, m_Caption.Get(), scale);
            }
            else
            {
                g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_MIDDLE;
                if (m_CaptionPlace == CAPTION_UPWARDS)
                    GR_DrawTextUpwards(F_10_Arial_B, x + w / 2 + press, y + h / 2, m_Caption.Get(), scale);
                else
                    GR_DrawText(F_10_Arial_B, x + w / 2, y + h / 2 - 1 + press, m_Caption.Get(), scale);
            }
        }
        else if (m_ImageNormal >= 0)
        {
            const int off = drawnPressed ? 1 : 0;
            g_GRColor = drawnPressed ? m_Colours[TINT_PRESSED]
                                     : !m_bEnabled ? m_Colours[TINT_DISABLED]
                                                   : m_bHover ? m_Colours[TINT_HOVER] : m_Colours[TINT_NORMAL];
            GR_DrawSpriteEx(m_ImageNormal, (float)(x + off), (float)(y + off), w, h);
        }
        break;
    }
    case CONTENT_TINTED:
    {
        if (m_ImageNormal >= 0)
        {
            g_GRColor = TColorRGBA8{0, 0, 0, 255};
            GR_DrawSpriteEx(m_ImageNormal, (float)(x + 2), (float)(y + 2), w, h);
        }
        if (m_bFocused && !m_bTabSkip && !heldLook)
        {
            FocusPulseColour();
            GR_DrawRect(x - 1, y - 1, w + 2, h + 2);
        }
        if (heldLook || (m_bHover && m_bEnabled))
        {
            TColorRGBA8 c = Std(COL_WHITE);
            c.a = 20;
            g_GRColor = c;
            GR_FillRect(x, y, w, h);
            if (m_bHover)
                GR_DrawRect(x, y, w, h);
        }
        if (m_ImageNormal >= 0)
        {
            const int off = drawnPressed ? 1 : 0;
            g_GRColor = drawnPressed ? m_Colours[TINT_PRESSED]
                                     : !m_bEnabled ? m_Colours[TINT_DISABLED]
                                                   : m_bHover ? m_Colours[TINT_HOVER] : m_Colours[TINT_NORMAL];
            GR_DrawSpriteEx(m_ImageNormal, (float)(x + off), (float)(y + off), w, h);
        }
        break;
    }
    case CONTENT_FACES:
    {
        const char* keyText = CommandKeyText();
        SetHint(HINT_KEY, keyText[0] ? keyText : nullptr);
        TButtonFaceRequest rq;
        rq.x = x;
        rq.y = y;
        rq.w = w;
        rq.h = h;
        rq.background = false;
        rq.alpha = 255;
        rq.hover = m_bHover;
        rq.pressed = drawnPressed;
        rq.enabled = m_bEnabled;
        rq.focused = m_bFocused && !m_bTabSkip;
        rq.pressedSprite = m_ImagePressed;
        rq.overlaySprite = m_ImageOverlay;
        rq.normalSprite = m_ImageNormal;
        rq.hoverSprite = m_ImageHover;
        rq.hintIcon = m_HelpIcon;
        rq.pMouseRect = &m_MouseRect;
        rq.text = GetText();
        rq.helpText = GetHelpText();
        rq.hintText = GetHintText();
        DrawButtonFace(rq);
        break;
    }
    default:
        break;
    }
}

void CCI_Button::UpdateTwoStage()
{
    switch (m_Stage)
    {
    case 1:
        m_StageProgress = (float)(m_StageClock.GetElapsed() / kStageFade_s);
        if (m_StageProgress < 0.0f || m_StageProgress > 1.0f)
        {
            m_StageProgress = m_StageProgress < 0.0f ? 0.0f : 1.0f;
            m_StageClock.Restart();
            m_Stage = 2;
        }
        break;
    case 2:
        if (m_StageClock.GetElapsed() > kArmed_s)
        {
            m_Stage = 3;
            m_StageClock.Restart();
        }
        break;
    case 3:
        m_StageProgress = (float)(1.0 - m_StageClock.GetElapsed() / kStageFade_s);
        if (m_StageProgress < 0.0f || m_StageProgress > 1.0f)
        {
            m_StageProgress = m_StageProgress < 0.0f ? 0.0f : 1.0f;
            m_StageClock.Pause();
            m_Stage = 0;
        }
        break;
    default:
        break;
    }
    if (m_Stage == 0)
        return;
    // The armed flare: a trapezoid widening from the button while the button arms.
    int x = GetAbsX(), y = GetAbsY(), w = m_Width, h = m_Height;
    if (m_ContentMode == CONTENT_CAPTION)
    {
        w += 10;
        h += 10;
        x -= 5;
        y -= 5;
    }
    const float p = m_StageProgress;
    const float f = p / 0.75f;
    const float g = (p - 0.75f) * 4.0f;
    TColorRGBA8 c = Std(COL_WHITE);
    int bottomW, height;
    if (p < 0.75f)
    {
        bottomW = w + (int)(40.0f * f);
        height = (int)((float)h * (1.0f - f));
        c.a = (uint8_t)(int)(10.0f + 50.0f * f);
    }
    else
    {
        bottomW = (w + 40) - (int)(10.0f * g);
        height = (int)(-0.25f * (float)h * g);
        c.a = (uint8_t)(int)(60.0f - 20.0f * g);
    }
    g_GRColor = c;
    GR_FillTrapezoid(x + w / 2, y, w, bottomW, height);
}

void CCI_Button::Render()
{
    if (m_ContentMode == CONTENT_NONE)
        return;
    if (m_ContentMode != CONTENT_FACES)
        RegisterMouseRect();
    else
        m_bHover = UI_MouseRectWasHit(m_MouseRect) && (!m_bTwoStage || m_Stage == 2);
    DrawMode(IsHeldLook());
    if (m_bTwoStage)
        UpdateTwoStage();
}

void CCI_Button::RenderWithState(bool asHeld)
{
    if (m_ContentMode == CONTENT_TINTED || m_ContentMode == CONTENT_NONE)
        return;
    if (m_ContentMode != CONTENT_FACES)
        RegisterMouseRect();
    DrawMode(asHeld);
}

void CCI_Button::ResetInput()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_Button::GetSize(int* pW, int* pH) const
{
    *pW = m_Width;
    *pH = m_Height;
}

void CCI_Button::GetOutlineRect(TGRRect* pRect) const
{
    *pRect = TGRRect{GetAbsX() - 2, GetAbsY() - 2, m_Width + 4, m_Height + 4};
}

void CCI_Button::DebugDump(CStr* pText, int indent)
{
    CBControlItem::DebugDump(pText, indent);
    pText->Append(" ");
    pText->Append(m_Caption.Get());
}

// ================================================================ CCI_CheckBox

CCI_CheckBox::CCI_CheckBox() : m_LabelFont(F_10_Arial_W) {}

CCI_CheckBox::~CCI_CheckBox()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_CheckBox::Init(int x, int y, const char* label, int labelSide, int checkedSprite, int uncheckedSprite)
{
    SetPosition(x, y);
    m_Mode = MODE_BOX;
    m_BoxChecked = checkedSprite == -1 ? g_SpriteIds[SPR_CHECKBOX_ON] : checkedSprite;
    m_BoxUnchecked = uncheckedSprite == -1 ? g_SpriteIds[SPR_CHECKBOX_OFF] : uncheckedSprite;
    m_BoxFocus = g_SpriteIds[SPR_CHECKBOX_FOCUS];
    m_BoxX = m_BoxY = 0;
    m_BoxW = SpriteW(m_BoxChecked);
    m_BoxH = SpriteH(m_BoxChecked);
    m_Label = label ? label : "";
    m_LabelSide = labelSide;
    m_LabelFont = F_10_Arial_W;
}

void CCI_CheckBox::InitSprites(int x, int y, const char* checkedName, const char* uncheckedName)
{
    SetPosition(x, y);
    m_Mode = MODE_BOX;
    m_BoxChecked = g_pSpriteList ? g_pSpriteList->Find(checkedName) : -1;
    m_BoxUnchecked = g_pSpriteList ? g_pSpriteList->Find(uncheckedName) : -1;
    m_BoxFocus = -1;
    m_BoxW = SpriteW(m_BoxChecked);
    m_BoxH = SpriteH(m_BoxChecked);
}

void CCI_CheckBox::InitSized(int x, int y, int width, int height, bool background, int checkedFace,
                             int uncheckedFace)
{
    SetPosition(x, y);
    m_Mode = MODE_FACE;
    m_FaceW = width;
    m_FaceH = height;
    m_bFaceBackground = background;
    m_FaceChecked = checkedFace;
    m_FaceUnchecked = uncheckedFace == -1 ? checkedFace : uncheckedFace;
}

void CCI_CheckBox::Toggle()
{
    m_bChecked = !m_bChecked;
    UI_PlaySound(m_bChecked ? "ht_sw1.wav" : "ht_sw2.wav");
    if (m_ToggleCommand != 0)
        UI_PushCommand(m_ToggleCommand, CONTROL_COMMAND_FLAGS);
}

void CCI_CheckBox::RestoreValue()
{
    if (m_Stored == -1)
        return;
    const bool stored = m_Stored != 0;
    if (m_bChecked != stored)
    {
        m_bChecked = stored;
        m_bLastPolled = !stored;
    }
}

bool CCI_CheckBox::IsModified()
{
    return (m_Stored != 0) != m_bChecked;
}

bool CCI_CheckBox::PollChanged()
{
    if (m_bChecked == m_bLastPolled)
        return false;
    m_bLastPolled = m_bChecked;
    return true;
}

bool CCI_CheckBox::IsOverControl() const
{
    return UI_MouseRectWasHit(m_MouseRect);
}

int CCI_CheckBox::HandleKeyEvent(const TKeyEvent& ev)
{
    if (ev.key == KEY_ENTER || ev.key == KEY_SPACE)
    {
        if (m_bFocused && !m_bTabSkip && !m_bHidden && ev.IsGoingDown() && NoModifier(ev))
        {
            Toggle();
            return UC_UNDEFINED;
        }
        return 0;
    }
    if (ev.key == KEY_MOUSE_LEFT)
    {
        if (ev.IsGoingDown() && m_bEnabled && IsOverControl())
        {
            m_bMouseHeld = true;
            RequestFocus();
            UI_PlaySound("ht_pb1.wav");
            return UC_UNDEFINED;
        }
        if (ev.IsGoingUp() && m_bMouseHeld)
        {
            m_bMouseHeld = false;
            if (!m_bTabSkip && !m_bHidden && IsOverControl())
            {
                if ((ev.flags & KEYF_CTRL) == 0)
                    Toggle();
                else if (m_bLinkMarkEnabled)
                    SetLinked(!m_bLinked);
            }
            return UC_UNDEFINED;
        }
        return 0;
    }
    if (ev.key == KEY_MOUSE_CENTER && ev.IsGoingDown() && IsOverControl())
    {
        if (HasStoredValue())
            RestoreValue();
        return UC_UNDEFINED;
    }
    return 0;
}

void CCI_CheckBox::Render()
{
    if (m_bHidden || m_Mode == MODE_NONE)
        return;
    const int x = GetAbsX(), y = GetAbsY();
    if (m_BoxFocus >= 0 && m_bFocused && !m_bTabSkip)
    {
        FocusPulseColour();
        GR_DrawSprite(m_BoxFocus, (float)(x - 1), (float)(y - 1));
    }
    const char* keyText = m_ToggleCommand != 0 ? UI_GetCommandKeyText(m_ToggleCommand) : "";
    if (m_Mode == MODE_FACE)
    {
        TButtonFaceRequest rq;
        rq.x = x;
        rq.y = y;
        rq.w = m_FaceW;
        rq.h = m_FaceH;
        rq.background = m_bFaceBackground;
        rq.alpha = 255;
        rq.pressed = m_bChecked;
        rq.enabled = m_bEnabled;
        rq.focused = m_bFocused;
        rq.pressedSprite = rq.overlaySprite = rq.hoverSprite = m_FaceChecked;
        rq.normalSprite = m_FaceUnchecked;
        rq.pMouseRect = &m_MouseRect;
        rq.text = GetText();
        rq.helpText = GetHelpText();
        rq.hintText = keyText;
        DrawButtonFace(rq);
        return;
    }
    if (m_bEnabled)
        FaceColour();
    else
        LabelColour(false);
    const int box = m_bChecked ? m_BoxChecked : m_BoxUnchecked;
    if (box >= 0)
        GR_DrawSprite(box, (float)(x + m_BoxX), (float)(y + m_BoxY));
    if (HasHint(HINT_ERROR))
    {
        ErrorColour();
        GR_DrawRect(x - 1, y - 1, 15, 15);
    }
    else if (HasHint(HINT_WARNING))
    {
        WarningColour();
        GR_DrawRect(x - 1, y - 1, 15, 15);
    }
    if (HasHint(HINT_NOTE) || HasHint(HINT_NOTE2))
    {
        NoteColour();
        GR_FillRect(x, y, 2, 12);
    }
    if (ShouldDrawModifiedMark())
    {
        ModifiedMarkColour();
        GR_FillRect(x, y + 1, 2, 11);
    }
    TGRRect rect{x + m_BoxX, y + m_BoxY, m_BoxW, m_BoxH};
    if (!m_Label.IsEmpty())
    {
        LabelColour(m_bEnabled);
        if (m_bOwnLabelColour)
            g_GRColor = m_LabelColour;
        TGRRect labelRect{};
        switch (m_LabelSide)
        {
        case LABEL_LEFT:
            g_GRTextFlags = 33;
            GR_DrawText(m_LabelFont, x - 6, y - 2, m_Label.Get(), 1.0f, &labelRect);
            break;
        case LABEL_ABOVE:
            g_GRTextFlags = 12;
            GR_DrawText(m_LabelFont, x, y - 8, m_Label.Get(), 1.0f, &labelRect);
            break;
        default:
            g_GRTextFlags = 9;
            GR_DrawText(m_LabelFont, x + 18, y - 2, m_Label.Get(), 1.0f, &labelRect);
            break;
        }
        UnionRect(&rect, rect, labelRect);
    }
    UI_SetMouseRect(&m_MouseRect, rect, -1, GetText(), GetHelpText(), keyText[0] ? keyText : GetHintText(), 0,
                    CURSOR_NULL);
}

void CCI_CheckBox::ResetInput()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_CheckBox::GetSize(int* pW, int* pH) const
{
    *pW = CFontList::Get(m_LabelFont)->GetTextWidth(m_Label.Get()) + 18;
    *pH = 12;
}

// ================================================================ CCI_RadioButton

CCI_RadioButton::CCI_RadioButton() : m_LabelFont(F_10_Arial_W) {}

CCI_RadioButton::~CCI_RadioButton()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_RadioButton::Init(int x, int y, CRadioGroup* pGroup, const char* label, int labelSide)
{
    SetPosition(x, y);
    m_pGroup = pGroup;
    if (pGroup)
        pGroup->Add(this);
    m_Label = label ? label : "";
    m_LabelSide = labelSide;
    m_LabelFont = F_10_Arial_W;
    m_bInitialised = true;
}

void CCI_RadioButton::Select()
{
    if (m_pGroup)
        m_pGroup->UncheckAll();
    m_bChecked = true;
    UI_PlaySound("ht_sw1.wav");
}

void CCI_RadioButton::RestoreValue()
{
    if (!m_pGroup)
        return;
    for (int i = 0; i < m_pGroup->GetCount(); i++)
    {
        CCI_RadioButton* p = m_pGroup->Get(i);
        if (p->m_Stored != -1 && p->m_Stored != 0)
        {
            m_pGroup->CheckIndex(i);
            return;
        }
    }
}

bool CCI_RadioButton::IsModified()
{
    return m_Stored != (m_bChecked ? 1 : 0);
}

int CCI_RadioButton::HandleKeyEvent(const TKeyEvent& ev)
{
    if ((ev.key == KEY_ENTER || ev.key == KEY_SPACE) && ev.IsGoingDown() && NoModifier(ev))
    {
        // Keys reach only the focused button (the page offers keys to its focused item).
        Select();
        return UC_UNDEFINED;
    }
    const bool over = UI_MouseRectWasHit(m_MouseRect);
    if (ev.key == KEY_MOUSE_LEFT && ev.IsGoingDown() && over)
    {
        RequestFocus();
        Select();
        return UC_UNDEFINED;
    }
    if (ev.key == KEY_MOUSE_CENTER && ev.IsGoingDown() && over)
    {
        if (HasStoredValue())
            RestoreValue();
        return UC_UNDEFINED;
    }
    return 0;
}

void CCI_RadioButton::Render()
{
    if (!m_bInitialised || m_bHidden)
        return;
    const int x = GetAbsX(), y = GetAbsY();
    if (m_bFocused && g_SpriteIds[SPR_RADIO_FOCUS] >= 0)
    {
        FocusPulseColour();
        GR_DrawSprite(g_SpriteIds[SPR_RADIO_FOCUS], (float)(x - 2), (float)(y - 2));
    }
    if (ShouldDrawModifiedMark())
    {
        ModifiedMarkColour();
        GR_FillRect(x, y + 13, 12, 2);
    }
    g_GRColor = Std(m_bEnabled ? COL_GREY_090 : COL_WHITE_A050);
    const int sprite = g_SpriteIds[m_bChecked ? SPR_RADIO_ON : SPR_RADIO_OFF];
    if (sprite >= 0)
        GR_DrawSprite(sprite, (float)x, (float)y);
    TGRRect rect{x, y, 12, 12};
    if (!m_Label.IsEmpty())
    {
        TGRRect labelRect{};
        if (m_LabelSide == LABEL_LEFT)
        {
            g_GRTextFlags = 33;
            GR_DrawText(m_LabelFont, x - 10, y - 2, m_Label.Get(), 1.0f, &labelRect);
        }
        else
        {
            g_GRTextFlags = 9;
            GR_DrawText(m_LabelFont, x + 16, y - 2, m_Label.Get(), 1.0f, &labelRect);
        }
        UnionRect(&rect, rect, labelRect);
    }
    if (m_ExtraHit.w > 0 && m_ExtraHit.h > 0)
        UnionRect(&rect, rect, m_ExtraHit);
    UI_SetMouseRect(&m_MouseRect, rect, -1, GetText(), GetHelpText(), GetHintText(), 0, CURSOR_NULL);
}

void CCI_RadioButton::ResetInput()
{
    UI_ReleaseMouseRect(&m_MouseRect);
}

void CCI_RadioButton::GetSize(int* pW, int* pH) const
{
    *pW = 9 * m_Label.GetLength() + 16;
    *pH = 6;
}

void CCI_RadioButton::DebugDump(CStr* pText, int indent)
{
    CBControlItem::DebugDump(pText, indent);
    pText->Append(" ");
    pText->Append(m_Label.Get());
}
