// U_KeyDefBox.h - CCI_KeyDefBox: the box in which the user assigns a key to a command or an
// axis. While focused it captures the next key with its modifiers as a key text such as
// "SHIFT+CTRL+W"; navigation keys (Tab, Escape, the arrows) and the mouse are left alone.
#pragma once
#include <string>

#include "ui/U_ControlItem.h"

class CCI_KeyDefBox : public CBControlItem
{
public:
    enum { LABEL_LEFT = 0, LABEL_RIGHT = 1 };

    CCI_KeyDefBox() = default;
    ~CCI_KeyDefBox() override;

    void Init(int x, int y, int boxWidth, const char* label, int labelSide);
    void SetKeyText(const char* text);
    const char* GetKeyText() const { return m_KeyText.c_str(); }
    // Marks a box whose key another command uses too (a frame in the warning colour).
    void SetDuplicate(bool duplicate) { m_bDuplicate = duplicate; }
    bool IsDuplicate() const { return m_bDuplicate; }

    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return m_bEnabled && !m_bHidden; }
    bool QueryFocusable() const override { return false; }
    void StoreValue() override { m_Stored = m_KeyText; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != "\t\n\r"; }
    void SetStoredText(const char* text) override { m_Stored = text ? text : ""; }
    void GetSize(int* pW, int* pH) const override;
    const char* GetTypeCode() const override { return "KD"; }

private:
    std::string m_KeyText;
    std::string m_Stored = "\t\n\r";
    int32_t m_BoxWidth = 0;
    int32_t m_LabelSide = LABEL_LEFT;
    std::string m_Label;
    int32_t m_VisibleChars = 0;
    int32_t m_BoxRect = -1;
    int32_t m_LabelRect = -1;
    bool m_bDuplicate = false;
};
