// U_Button.h - the three click controls: CCI_Button (push button with caption or sprite, held
// with auto-repeat, optionally two-stage), CCI_CheckBox and CCI_RadioButton (one of a
// CRadioGroup). A click raises a flag that the owner polls; a button can also queue a user
// command, a key event or a process switch by itself.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "ui/U_ControlItem.h"

class CRadioGroup;

enum
{
    HELD_KEY_ADD_MODIFIERS = 0x200000,   // held-key flag: add the keyboard's modifiers when queued
    CONTROL_COMMAND_FLAGS = 0xa8000,     // flags of commands queued by controls
};

class CCI_Button : public CBControlItem
{
public:
    enum EContent { CONTENT_FACES = 0, CONTENT_SPRITE = 1, CONTENT_TINTED = 2, CONTENT_CAPTION = 3, CONTENT_NONE = 4 };
    enum EPress { PRESS_IDLE = 0, PRESS_ENTER = 1, PRESS_MOUSE = 2 };
    enum EColour
    {
        COLOUR_TOGGLED, COLOUR_NORMAL, COLOUR_PRESSED, COLOUR_DISABLED, COLOUR_HOVER,
        TINT_DISABLED, TINT_NORMAL, TINT_HOVER, TINT_PRESSED, COLOUR_COUNT
    };
    enum { NO_PROCESS = 18 };

    CCI_Button();
    ~CCI_Button() override;

    void Init(int x, int y, int width, int height, const char* imageName);
    void SetImage(const char* name);
    void SetSprite(int sprite);
    void SetTextMode(const char* text);
    void SetSmallImage(int sprite);
    void SetImages(int normal, int overlay, int pressed, int hover, int smallImage);
    void SetHueColours(float hue, float brightness);
    void SetHueColoursSprite(float hue, float brightness);
    void SetUserCommand(int command);
    void SetPressCommand(int command) { m_PressCommand = command; }
    void SetTargetProcess(int slot) { m_TargetProcess = slot; }
    void SetHeldKey(int key, uint32_t flags)
    {
        m_HeldKey = key;
        m_HeldKeyFlags = flags;
    }
    void SetTwoStage(bool twoStage) { m_bTwoStage = twoStage; }
    // True once after a press on the button while it was disabled (the refusal sound played),
    // so that the screen can say why it is closed.
    bool PollRefused()
    {
        const bool refused = m_bRefused;
        m_bRefused = false;
        return refused;
    }
    void SetToggled(bool toggled) { m_bToggled = toggled; }
    bool IsToggled() const { return m_bToggled; }
    void SetMarker(bool marker) { m_bMarker = marker; }
    // A dark caption for light faces (the fonts are white glyphs tinted by the colour).
    void SetDarkCaption(bool dark) { m_bDarkCaption = dark; }
    // Where a caption sits: in the middle, along the top edge (a pad whose middle shows a
    // picture) or turned to read upwards (an upright control too narrow for it).
    enum ECaptionPlace { CAPTION_MIDDLE = 0, CAPTION_TOP = 1, CAPTION_UPWARDS = 2 };
    void SetCaptionPlace(int place) { m_CaptionPlace = place; }
    void SetHideCursorWhileHeld(bool hide) { m_bHideCursorWhileHeld = hide; }
    void SetColour(int index, const TColorRGBA8& c) { m_Colours[index] = c; }
    // Returns and clears the click; *pFlags receives the flag word of the event that made it.
    bool PollClick(uint32_t* pFlags);
    bool IsDrawnPressed() const;
    void RenderWithState(bool asHeld);
    int GetContentMode() const { return m_ContentMode; }
    int GetPressState() const { return m_PressState; }
    int GetStage() const { return m_Stage; }
    const char* GetCaption() const { return m_Caption.Get(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    void Render() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void ResetInput() override;
    void GetSize(int* pW, int* pH) const override;
    void GetOutlineRect(TGRRect* pRect) const override;
    void RefreshCommandState() override;
    void DebugDump(CStr* pText, int indent) override;
    void StoreValue() override {}
    void RestoreValue() override {}
    bool IsModified() override { return false; }
    bool HasStoredValue() const override { return true; }
    bool CanFocus() const override { return true; }
    bool IsChanged() override { return m_bClicked; }
    bool PollChanged() override { return PollClick(nullptr); }
    const char* GetTypeCode() const override { return "BT"; }

private:
    void PressActions();
    void ClickActions(uint32_t flags);
    bool IsHeldLook() const;
    const char* CommandKeyText() const;
    void RegisterMouseRect();
    void DrawMode(bool heldLook);
    void UpdateTwoStage();

    int32_t m_PressState = PRESS_IDLE;
    int32_t m_ContentMode = CONTENT_NONE;
    int32_t m_Width = 0, m_Height = 0;
    CStr m_Caption;
    int32_t m_MouseRect = -1;
    bool m_bClicked = false;
    bool m_bRefused = false;
    uint32_t m_ClickFlags = 0;
    bool m_bTwoStage = false;
    int32_t m_Stage = 0;
    CStopwatch m_StageClock;
    float m_StageProgress = 0.0f;
    bool m_bHover = false;
    int m_ImageNormal = -1, m_ImagePressed = -1, m_ImageOverlay = -1, m_ImageHover = -1, m_HelpIcon = -1;
    int32_t m_ClickCommand = 0;
    int32_t m_PressCommand = 0;
    int32_t m_TargetProcess = NO_PROCESS;
    int32_t m_HeldKey = 0;
    uint32_t m_HeldKeyFlags = 0;
    bool m_bHideCursorWhileHeld = false;
    bool m_bToggled = false;
    bool m_bMarker = false;
    bool m_bDarkCaption = false;
    int32_t m_CaptionPlace = CAPTION_MIDDLE;
    TColorRGBA8 m_Colours[COLOUR_COUNT];
};

class CCI_CheckBox : public CBControlItem
{
public:
    enum { MODE_NONE = -1, MODE_BOX = 0, MODE_FACE = 1 };
    enum { LABEL_LEFT = 0, LABEL_RIGHT = 1, LABEL_ABOVE = 2 };

    CCI_CheckBox();
    ~CCI_CheckBox() override;

    void Init(int x, int y, const char* label, int labelSide, int checkedSprite, int uncheckedSprite);
    void InitSprites(int x, int y, const char* checkedName, const char* uncheckedName);
    void InitSized(int x, int y, int width, int height, bool background, int checkedFace, int uncheckedFace);
    void SetToggleCommand(int command) { m_ToggleCommand = command; }
    // An owner setting the value directly: no change is reported for it.
    void SetChecked(bool checked)
    {
        m_bChecked = checked;
        m_bLastPolled = checked;
    }
    bool IsChecked() const { return m_bChecked; }
    void Toggle();
    // The label in this colour instead of the toolkit's (a box on a light background).
    void SetLabelColour(const TColorRGBA8& colour)
    {
        m_LabelColour = colour;
        m_bOwnLabelColour = true;
    }

    void Render() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void ResetInput() override;
    void GetSize(int* pW, int* pH) const override;
    void StoreValue() override { m_Stored = m_bChecked ? 1 : 0; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != -1; }
    void SetStoredInt(int value) override { m_Stored = value; }
    bool IsChanged() override { return m_bChecked != m_bLastPolled; }
    bool PollChanged() override;
    bool CanFocus() const override { return true; }
    const char* GetTypeCode() const override { return "CK"; }

    bool m_bChecked = false;
    bool m_bLastPolled = false;

private:
    bool IsOverControl() const;

    int32_t m_Mode = MODE_NONE;
    int32_t m_FaceW = 10, m_FaceH = 10;
    bool m_bFaceBackground = true;
    int m_FaceChecked = -1, m_FaceUnchecked = -1;
    int m_LabelFont;
    int m_BoxChecked = -1, m_BoxUnchecked = -1, m_BoxFocus = -1;
    int32_t m_BoxX = 0, m_BoxY = 0, m_BoxW = 0, m_BoxH = 0;
    int32_t m_Stored = -1;
    bool m_bMouseHeld = false;
    CStr m_Label;
    int32_t m_LabelSide = -1;
    int32_t m_MouseRect = -1;
    int32_t m_ToggleCommand = 0;
    TColorRGBA8 m_LabelColour{255, 255, 255, 255};
    bool m_bOwnLabelColour = false;
};

class CCI_RadioButton : public CBControlItem
{
public:
    enum { LABEL_LEFT = 0, LABEL_RIGHT = 1 };

    CCI_RadioButton();
    ~CCI_RadioButton() override;

    void Init(int x, int y, CRadioGroup* pGroup, const char* label, int labelSide);
    // Checks this button alone in its group (and plays the switch sound, also when already checked).
    void Select();
    void SetValue(int value) { m_Value = value; }
    int GetValue() const { return m_Value; }
    void SetExtraHitRect(const TGRRect& rect) { m_ExtraHit = rect; }

    void Render() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void ResetInput() override;
    void GetSize(int* pW, int* pH) const override;
    void StoreValue() override { m_Stored = m_bChecked ? 1 : 0; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != -1; }
    bool CanFocus() const override { return true; }
    void DebugDump(CStr* pText, int indent) override;
    const char* GetTypeCode() const override { return "RB"; }

    bool m_bChecked = false;
    int32_t m_Stored = -1;
    int32_t m_Value = (int32_t)0x80000000;

private:
    TGRRect m_ExtraHit{};
    CStr m_Label;
    int m_LabelFont;
    int32_t m_MouseRect = -1;
    int32_t m_LabelSide = LABEL_RIGHT;
    CRadioGroup* m_pGroup = nullptr;   // not owned
    bool m_bInitialised = false;
};
