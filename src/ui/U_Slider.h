// U_Slider.h - CCI_Slider, a horizontal slider over a float range with a step, and
// CCI_StaticText, the label of the toolkit (text, title, sprite, texture, filled rectangle or
// owner-drawn) that can report clicks, double clicks and wheel turns to its owner.
//
// CTRL gives a tenth of a step and SHIFT ten steps on the slider's keys; clicks on the track
// move ten steps.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"
#include "ui/U_ControlItem.h"
#include "ui/U_ScrollBar.h"

class CCI_Slider : public CBControlItem
{
public:
    enum { H_KNOB = 0, H_TRACK_RIGHT, H_TRACK_LEFT, H_PLUS, H_MINUS, H_ALL, H_COUNT };
    static const float kNone;   // the largest float: no stored value

    CCI_Slider();
    ~CCI_Slider() override;
    void Reset();
    // Does not set the value. A null format is "%2.2f".
    void Init(int x, int y, int width, const char* label, float step, float min, float max,
              const char* format);
    void SetLabelSide(int side) { m_Label.position = side; }
    void SetLabel(const char* label) { m_Label.SetText(label); }
    // Not clamped; returns IsModified when a stored value exists.
    bool SetValue(float v);
    void SetValueClamped(float v);
    float GetValue() const { return m_Value; }
    float GetRawValue() const { return m_Raw; }
    void Commit();
    void Increase(float n);
    void Decrease(float n);
    float StepFactor(const TKeyEvent& ev) const;
    float Round(float v) const;
    void SetHints(const char* increase, const char* decrease)
    {
        m_pIncreaseHint = increase;
        m_pDecreaseHint = decrease;
    }
    bool IsDragging() const { return m_bDragging; }
    int GetKnobX() const { return m_KnobX; }
    // The value as drawn beside the knob, in the slider's format.
    void FormatValue(char* out, size_t size) const;
    // Where the name is drawn, as offsets from the slider (empty without a name).
    void GetLabelRect(TGRRect* pRect) const { m_Label.GetRect(pRect); }

    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return true; }
    void StoreValue() override { m_Stored = m_Value; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != kNone; }
    void SetStoredFloat(float v) override { m_Stored = v; }
    bool IsChanged() override { return m_Value != m_LastPolled; }
    bool PollChanged() override;
    void GetSize(int* pW, int* pH) const override;
    const char* GetTypeCode() const override { return "SL"; }

private:
    int KnobXFor(float v) const;

    float m_Value, m_LastPolled, m_Raw, m_Stored;
    float m_Step, m_Min, m_Max;
    const char* m_pFormat;
    int32_t m_Handles[H_COUNT];
    TGRRect m_Rect{};
    int32_t m_Width;
    TControlLabel m_Label;
    int32_t m_DragOffset;
    bool m_bDragging;
    int32_t m_KnobX;
    const char* m_pIncreaseHint;   // not owned
    const char* m_pDecreaseHint;   // not owned
};

class CCI_StaticText;
// Draws an owner-drawn label in place of its content.
typedef void (*TStaticTextDrawFn)(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);

class CCI_StaticText : public CBControlItem
{
public:
    enum
    {
        TYPE_LEFT = 0, TYPE_CENTRE, TYPE_RIGHT, TYPE_TITLE_CENTRE, TYPE_TITLE_LEFT, TYPE_SPRITE,
        TYPE_TEXTURE, TYPE_RECT, TYPE_CALLBACK,
    };
    enum { NOT_ARMED = -9999 };

    CCI_StaticText();
    ~CCI_StaticText() override;
    void Reset();
    void Init(int x, int y, const char* text, int type);
    void SetText(const char* text);
    const char* GetLabelText() const { return m_Text.Get(); }
    void SetWrapWidth(int w);
    void RewrapText();
    void SetTexture(const char* file);
    void SetTextColour(const TColorRGBA8& c) { m_TextColour = c; }
    const TColorRGBA8& GetTextColour() const { return m_TextColour; }
    void SetHoverColour(const TColorRGBA8& c, bool fade)
    {
        m_HoverColour = c;
        m_bHoverHighlight = true;
        m_bHoverFade = fade;
    }
    void SetBorder(const TColorRGBA8& c)
    {
        m_BorderColour = c;
        m_bBorder = true;
    }
    void SetImageSize(int w, int h)
    {
        m_ImageW = w;
        m_ImageH = h;
    }
    void SetImageHeight(int h);
    void SetFont(int font) { m_Font = font; }
    void SetScale(float s) { m_Scale = s; }
    void SetTextFlags(int flags) { m_TextFlags = flags; }
    void SetCursorId(int id) { m_CursorId = id; }
    void SetDropShadow(bool on) { m_bDropShadow = on; }
    void SetRotation(float angle) { m_Angle = angle; }
    void SetCallback(TStaticTextDrawFn fn, int32_t user)
    {
        m_pCallback = fn;
        m_CallbackUser = user;
    }
    bool PollClick(int* pX, int* pY);
    bool PollDoubleClick(int* pX, int* pY);
    // The pointer was over the label when the frame's hits were taken.
    bool IsMouseOver() const;
    int PollWheel();

    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return false; }
    void StoreValue() override {}
    void RestoreValue() override {}
    bool IsModified() override { return false; }
    bool HasStoredValue() const override { return true; }
    bool IsChanged() override { return m_ClickState == 1 || (m_WheelCount != NOT_ARMED && m_WheelCount != 0); }
    bool PollChanged() override { return false; }
    void GetSize(int* pW, int* pH) const override;
    void GetRect(TGRRect* pRect) const override;
    void DebugDump(CStr* pText, int indent) override;
    const char* GetTypeCode() const override { return "ST"; }

private:
    bool IsTextType() const { return m_Type <= TYPE_TITLE_LEFT; }
    int ContentFont() const;

    CStr m_Text;
    int m_Sprite;
    float m_Angle;
    int m_Texture;
    CStr m_TextureName;
    int32_t m_ImageW, m_ImageH;
    int32_t m_WrapWidth;
    TColorRGBA8 m_TextColour;
    int32_t m_CursorId;
    TColorRGBA8 m_HoverColour;
    bool m_bHoverHighlight, m_bHoverFade;
    TColorRGBA8 m_BorderColour;
    bool m_bBorder;
    float m_HoverFade;
    float m_Scale;
    int32_t m_TextFlags;
    int m_Font;
    int32_t m_Type;
    int32_t m_ClickState, m_DoubleClickState;
    int32_t m_ClickX, m_ClickY;
    int32_t m_WheelCount;
    int32_t m_MouseRect;
    bool m_bDropShadow;
    TStaticTextDrawFn m_pCallback;
    int32_t m_CallbackUser;
};
