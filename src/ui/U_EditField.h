// U_EditField.h - the one-line text entry of the toolkit (CCI_EditString) and the number field
// built on it (CCI_EditNumber: limits, a step, two spin buttons, wheel and Page keys).
//
// Typing changes only the edit buffer; the value the owner reads is committed by Enter, by
// losing the focus or, for numbers, by every step. The owner pushes a value in with
// SetEditText / SetValue (no change is reported for it) and polls PollChanged once per frame.
//
// Typed and pasted text pass the same filter: the maximum length, the allowed characters, the
// identifier mode (anything but letters and digits becomes '_') and the upper-case mode. The
// clipboard of Ctrl+X, Ctrl+C and Ctrl+V is the toolkit's own, shared by every field.
#pragma once
#include <cstdint>
#include <string>

#include "core/Stopwatch.h"
#include "ui/U_ControlItem.h"
#include "ui/U_ScrollBar.h"

class CCI_Button;

class CCI_EditString : public CBControlItem
{
public:
    CCI_EditString();
    ~CCI_EditString() override;

    void Init(int x, int y, int boxWidth, const char* label);
    void InitWithSpin(int x, int y, int boxWidth, const char* label, bool spin);
    void SetLabel(const char* label) { m_Label.SetText(label); }
    void SetLabelSide(int side) { m_Label.position = side; }
    const char* GetLabel() const { return m_Label.text ? m_Label.text : ""; }
    // Value, last polled value and buffer all become the text; no change is reported for it.
    virtual void SetEditText(const char* text);
    const char* GetValue() const { return m_Value.c_str(); }
    const char* GetEditBuffer() const { return m_Buffer.c_str(); }
    int GetCursor() const { return m_Cursor; }
    int GetFirstVisible() const { return m_FirstVisible; }
    bool PollTextChanged();
    bool PollEntered();
    bool TextDiffersFromStored() const;

    void SetMaxLength(int n) { m_MaxLength = n; }
    void SetIdentifierMode(bool on) { m_bIdentifier = on; }
    void SetUpperCaseMode(bool on) { m_bUpperCase = on; }
    // Null or "" allows every character.
    void SetAllowedChars(const char* chars) { m_Allowed = chars ? chars : ""; }
    // The last character typed or pasted that the allowed set kept out, reported once (0 when
    // none since the last poll): the field's owner says so where a sound alone is missed.
    char PollRefusedChar()
    {
        const char c = m_Refused;
        m_Refused = 0;
        return c;
    }

    // The toolkit's clipboard (5000 bytes at most).
    static const char* GetClipboard();
    static void SetClipboard(const char* text);

    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    void SetFocus(bool focus) override;
    bool CanFocus() const override { return true; }
    void StoreValue() override { m_Stored = m_Value; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != kNoStored; }
    void SetStoredText(const char* text) override { m_Stored = text ? text : ""; }
    bool IsChanged() override { return m_Value != m_LastPolled; }
    bool PollChanged() override;
    void GetSize(int* pW, int* pH) const override;
    void GetOutlineRect(TGRRect* pRect) const override;
    const char* GetTypeCode() const override { return "ES"; }

protected:
    static const char* const kNoStored;
    // The character a key event types after the field's modes; 0 when it is refused.
    char FilterChar(char c, bool shift) const;
    // Whether the character may join the buffer (allowed set and length); plays the refusal.
    bool Accepts(char c) const;
    void InsertChar(char c);
    void Commit();
    void Layout();
    void RenderString();

    std::string m_Value, m_LastPolled, m_Buffer, m_LastPolledBuffer;
    std::string m_Stored = kNoStored;
    int32_t m_MaxLength = 99999;
    bool m_bIdentifier = false;
    std::string m_Allowed;
    mutable char m_Refused = 0;
    int32_t m_VisibleChars = 0;
    bool m_bSpin = false;
    int32_t m_ExtraWidth = 0;
    bool m_bEntered = false;
    CStopwatch m_Blink;
    int32_t m_BoxWidth = 0;
    TControlLabel m_Label;
    bool m_bUpperCase = false;
    int32_t m_Cursor = 0;
    int32_t m_FirstVisible = 0;
    int32_t m_MouseRect = -1;
};

class CCI_EditNumber : public CCI_EditString
{
public:
    enum { MODE_DECIMAL = 0, MODE_INTEGER = 1 };

    CCI_EditNumber();
    ~CCI_EditNumber() override;

    void Init(int x, int y, int boxWidth, const char* label, double step, double min, double max);
    // With alsoPolled no change is reported for it.
    void SetValue(double v, bool alsoPolled);
    double GetValue() const { return m_Number; }
    void SetMin(float v) { m_Min = v; }
    void SetMax(float v) { m_Max = v; }
    void SetNumberMode(int mode) { m_Mode = mode; }
    void SetEditText(const char* text) override;
    // "%.5f" without trailing zeros and point; becomes the edit text.
    void FormatValue(double v);
    void ClampValue();
    float StepFactor(const TKeyEvent& ev) const;
    void Increase(double n);
    void Decrease(double n);

    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    void SetFocus(bool focus) override;
    void SetEnabled(bool enabled) override;
    void StoreValue() override { m_StoredNumber = m_Number; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_StoredNumber != kNoNumber; }
    void SetStoredFloat(float v) override { m_StoredNumber = v; }
    bool IsChanged() override { return m_Number != m_LastPolledNumber; }
    bool PollChanged() override;
    const char* GetTypeCode() const override { return "EN"; }

    static const double kNoNumber;

private:
    double StepOf(double n) const;

    double m_Number = 0.0;
    double m_LastPolledNumber;
    double m_Typed = 0.0;
    double m_StoredNumber;
    double m_Step = 1.0, m_Min = 0.0, m_Max = 0.0;
    CCI_Button* m_pUp = nullptr;     // owned, on no page
    CCI_Button* m_pDown = nullptr;   // owned, on no page
    int32_t m_Mode = MODE_DECIMAL;
};

// Key codes and tests the text controls share.
namespace uikeys
{
enum
{
    ESCAPE = 1, BACKSPACE = 14, TAB = 15, ENTER = 28, LCTRL = 29, LSHIFT = 42, KEY_X = 45, KEY_C = 46,
    KEY_V = 47, RSHIFT = 54, LALT = 56, CAPSLOCK = 58, RCTRL = 157, RALT = 184, HOME = 199, UP = 200,
    PGUP = 201, LEFT = 203, RIGHT = 205, END = 207, DOWN = 208, PGDN = 209, DEL = 211, MOUSE_LEFT = 256,
    MOUSE_RIGHT = 257, MOUSE_MIDDLE = 258, WHEEL_FWD = 272, WHEEL_BACK = 273, DOUBLE_CLICK = 402,
};
bool DownOrRepeat(const TKeyEvent& ev);
bool NoModifier(const TKeyEvent& ev);
bool Has(const TKeyEvent& ev, uint32_t flag);
// The character the key types ("" none): what the type-ahead and the fields look at.
char TypedChar(int key);
// The mouse in the coordinates the item draws in (its page's viewport).
void MouseInViewport(const CBControlItem& item, int* pX, int* pY);
}  // namespace uikeys
