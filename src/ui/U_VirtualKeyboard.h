// U_VirtualKeyboard.h - CVirtualKeyboard, an on-screen keyboard of clickable keys for entering
// text with the mouse alone. It owns a page ("CP_VirtualKeyboard") of caption buttons that the
// screen adds to its own page, and turns the key clicked each frame into an ordinary key event
// queued in the input, so the focused edit field receives it exactly as if it were typed. The
// keys never take the keyboard focus: the target takes it back.
#pragma once
#include <cstdint>
#include <string>

#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

class CVirtualKeyboard
{
public:
    enum { MAX_KEYS = 300 };

    CVirtualKeyboard() = default;
    ~CVirtualKeyboard();
    CVirtualKeyboard(const CVirtualKeyboard&) = delete;
    CVirtualKeyboard& operator=(const CVirtualKeyboard&) = delete;

    // *pAllowed receives every character of the character rows, for the target's allowed set.
    // Keys stand `pitch` pixels apart in a row (a narrow window takes them closer together);
    // the rows 28 apart.
    void Build(int x, int y, std::string* pAllowed, int pitch = 28);
    void SetTarget(CBControlItem* pTarget) { m_pTarget = pTarget; }
    CControlPageEx* GetPage() { return m_pPage; }
    // Once per frame: the clicked key becomes a queued key event.
    void Update();
    // Hides the extended rows again.
    void Reset();
    void UpdateExtendedRows();
    bool ExtendedRowsShown() const { return m_bExtendedShown; }
    int GetKeyCount() const { return m_Count; }
    CCI_Button& Key(int i) { return m_pKeys[i]; }
    // The index of the key with this caption, -1 when none.
    int FindKey(const char* caption) const;

private:
    // x and w as laid out at a pitch of 28, narrowed to the keyboard's pitch.
    int AddKey(int x, int y, int w, int h, const char* caption);
    // A row of keys 27 high, one a pitch; the byte 01 advances the hue by 60 degrees.
    void AddRow(int y, const char* chars, float hue, std::string* pAllowed);
    void SetHue(CCI_Button& key, float hue);

    CBControlItem* m_pTarget = nullptr;   // not owned
    CControlPageEx* m_pPage = nullptr;    // owned
    CCI_Button* m_pKeys = nullptr;        // owned, MAX_KEYS
    int32_t m_Count = 0;
    int32_t m_OriginX = 0, m_OriginY = 0;
    int32_t m_Pitch = 28;
    bool m_bExtendedShown = false;
    bool m_bUserExtended = false;
    int32_t m_FirstExtended = -1, m_LastExtended = -1;
    int32_t m_KeyLeft = -1, m_KeyRight = -1, m_KeyDel = -1, m_KeySwitch = -1;
};
