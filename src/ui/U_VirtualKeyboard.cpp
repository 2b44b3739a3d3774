// U_VirtualKeyboard.cpp - the on-screen keyboard.
#include "ui/U_VirtualKeyboard.h"

#include "core/Translator.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"

namespace
{
// Builds a page of caption buttons and turns a clicked one into a key event pushed to the UI's
// input. Build lays out the rows and remembers the indices of the special keys and of the extended
// range. Update polls the buttons, gives the target its focus back and pushes at most one key per
// call; it does nothing before Build has run. UpdateExtendedRows decides from the language and the
// user's click whether the switch key or the extended rows can be seen.
const int kLanguageRussian = 5;
const char kGroupBreak = '\x01';

// The two rows of special characters and the two extended rows, in the font's 8-bit codes.
const char kSpecial1[] = "\xB9\x81\x92\x97\x9C\x01\xBA\x82\xB0\xAB\x93\x98\x9D\x01\xBB\x83\x94\x99\x9E\x01"
                         "\xBC\x84\x95\x9A\x9F\x01\xB1\x85\x96\x9B\xA0\xB7\xAC";
const char kSpecial2[] = "\xA3\x01\xAE\xA4\xA2\xA1\x01\xB2\xA5\x01\xB3\xA6\x87\x86\x01\xB4\xA7\x01\xAF\xA8\x01"
                         "\xB5\xA9\x01\xB8\xAD\x01\xB6\xAA";
const char kSwitchCaption[] = "\xD3\xD0\xE0\xD0\xD6\xD6";

// Takes every second code up to 0xFE: 0xC0 gives the 32 even codes, 0xBF the 32 odd ones up to
// 0xFD.
std::string CodeRow(int first)
{
    std::string row;
    for (int c = first; c <= 0xFE; c += 2)
        row += (char)c;
    return row;
}
}  // namespace

CVirtualKeyboard::~CVirtualKeyboard()
{
    delete m_pPage;
    delete[] m_pKeys;
}

// The hue stays and the lightness falls from 0.95 to 0.9 and 0.85, so a key darkens when pointed
// at and again when pressed.
void CVirtualKeyboard::SetHue(CCI_Button& key, float hue)
{
    TColorRGBA8 c;
    c.SetHSL(hue, 1.0f, 0.95f, 1.0f);
    key.SetColour(CCI_Button::COLOUR_NORMAL, c);
    c.SetHSL(hue, 1.0f, 0.9f, 1.0f);
    key.SetColour(CCI_Button::COLOUR_HOVER, c);
    c.SetHSL(hue, 1.0f, 0.85f, 1.0f);
    key.SetColour(CCI_Button::COLOUR_PRESSED, c);
}

int CVirtualKeyboard::AddKey(int x, int y, int w, int h, const char* caption)
{
    if (m_Count >= MAX_KEYS)
        return -1;
    const int i = m_Count++;
    CCI_Button& key = m_pKeys[i];
    // The width is scaled together with its one-pixel gap: at a pitch of 20 a 27 wide key becomes
    // 28 * 20 / 28 - 1 = 19, and its neighbour starts at 20.
    key.Init(x * m_Pitch / 28, y, (w + 1) * m_Pitch / 28 - 1, h, nullptr);
    key.SetTextMode(caption);
    key.SetTabSkip(true);
    key.SetDarkCaption(true);
    m_pPage->AddItem(&key);
    return i;
}

void CVirtualKeyboard::AddRow(int y, const char* chars, float hue, std::string* pAllowed)
{
    int x = 0;
    for (const char* p = chars; *p; ++p)
    {
        if (pAllowed)
            *pAllowed += *p;
        // A break changes the colour but takes no place in the row. Starting at 180, the four
        // breaks of kSpecial1 give 240, 300, 0 and 60.
        if (*p == kGroupBreak)
        {
            hue += 60.0f;
            if (hue >= 360.0f)
                hue -= 360.0f;
            continue;
        }
        const char caption[2] = {*p, '\0'};
        const int i = AddKey(x, y, 27, 27, caption);
        if (i >= 0)
            SetHue(m_pKeys[i], hue);
        x += 28;
    }
}

void CVirtualKeyboard::Build(int x, int y, std::string* pAllowed, int pitch)
{
    m_Pitch = pitch;
    // The page goes first, while the buttons that were added to it still exist.
    delete m_pPage;
    delete[] m_pKeys;
    m_pPage = new CControlPageEx;
    m_pPage->Init("CP_VirtualKeyboard");
    m_pPage->SetRect(TGRRect{x, y, 1024, 768});
    m_OriginX = x;
    m_OriginY = y;
    m_pKeys = new CCI_Button[MAX_KEYS];
    m_Count = 0;
    std::string allowed;

    const int space = AddKey(0, 0, 55, 27, " ");
    SetHue(m_pKeys[space], 120.0f);
    allowed += ' ';
    int kx = 56;
    for (const char* p = "0123456789-."; *p; ++p, kx += 28)
    {
        const char caption[2] = {*p, '\0'};
        SetHue(m_pKeys[AddKey(kx, 0, 27, 27, caption)], 120.0f);
        allowed += *p;
    }
    m_KeyLeft = AddKey(406, 0, 55, 27, "<");
    m_KeyRight = AddKey(462, 0, 55, 27, ">");
    m_KeyDel = AddKey(518, 0, 55, 27, "Del");
    for (int i : {m_KeyLeft, m_KeyRight, m_KeyDel})
        SetHue(m_pKeys[i], 180.0f);
    AddRow(28, "abcdefghijklmnopqrstuvwxyz", 120.0f, &allowed);
    AddRow(56, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 120.0f, &allowed);
    AddRow(84, kSpecial1, 180.0f, &allowed);
    AddRow(112, kSpecial2, 0.0f, &allowed);
    m_KeySwitch = AddKey(0, 140, 60, 28, kSwitchCaption);
    SetHue(m_pKeys[m_KeySwitch], 120.0f);
    // The extended keys have to be added in one run, because they are shown and hidden as an index
    // range. Their first row starts at the same place as the switch key, so one of the two is
    // hidden at a time.
    m_FirstExtended = m_Count;
    AddRow(140, CodeRow(0xC0).c_str(), 300.0f, &allowed);
    AddRow(168, CodeRow(0xBF).c_str(), 300.0f, &allowed);
    m_LastExtended = m_Count - 1;
    if (pAllowed)
        *pAllowed = allowed;
    // The 1024 by 768 rectangle was provisional; the page now shrinks to what the keys take up.
    m_pPage->UpdateContentExtent();
    const TGRRect& e = m_pPage->GetContentExtent();
    m_pPage->SetRect(TGRRect{x, y, e.w, e.h});
    UpdateExtendedRows();
}

int CVirtualKeyboard::FindKey(const char* caption) const
{
    for (int i = 0; i < m_Count; i++)
        if (std::string(m_pKeys[i].GetCaption()) == caption)
            return i;
    return -1;
}

// Forgets the user's choice, but with Russian as the language the rows come straight back.
void CVirtualKeyboard::Reset()
{
    m_bExtendedShown = false;
    m_bUserExtended = false;
    UpdateExtendedRows();
}

void CVirtualKeyboard::UpdateExtendedRows()
{
    const bool russian = (g_pTranslator && g_pTranslator->GetLanguage() == kLanguageRussian) ||
                         (g_pTranslatorFallback && g_pTranslatorFallback->GetLanguage() == kLanguageRussian);
    m_bExtendedShown = russian || m_bUserExtended;
    // Before Build there are no keys to hide; the flag alone is kept.
    if (!m_pKeys)
        return;
    m_pKeys[m_KeySwitch].SetHidden(m_bExtendedShown);
    for (int i = m_FirstExtended; i <= m_LastExtended; i++)
        m_pKeys[i].SetHidden(!m_bExtendedShown);
}

void CVirtualKeyboard::Update()
{
    if (!m_pPage)
        return;
    if (m_pPage->HasFocus() && m_pTarget && !m_pTarget->HasFocus())
        m_pTarget->RequestFocus();
    if (m_pKeys[m_KeySwitch].PollClick(nullptr))
    {
        m_bUserExtended = true;
        UpdateExtendedRows();
    }
    int key = 0;
    uint32_t flags = KEYF_GOING_DOWN | KEYF_IS_DOWN;
    if (m_pKeys[m_KeyLeft].PollClick(nullptr))
        key = uikeys::LEFT;
    else if (m_pKeys[m_KeyRight].PollClick(nullptr))
        key = uikeys::RIGHT;
    else if (m_pKeys[m_KeyDel].PollClick(nullptr))
        key = uikeys::BACKSPACE;
    else
    {
        for (int i = 0; i < m_Count; i++)
        {
            // The switch key was polled above, and its caption must not be typed as a character.
            if (i == m_KeySwitch || !m_pKeys[i].PollClick(nullptr))
                continue;
            const char c = m_pKeys[i].GetCaption()[0];
            // Both cases of a letter share the code of the capital: 'a' sends it plain, 'A' sends
            // it with the shift flag.
            const char upper = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
            key = KeyCharToCode(upper);
            if (c >= 'A' && c <= 'Z')
                flags |= KEYF_SHIFT;
            break;
        }
    }
    if (key == 0)
        return;
    // The target needs the focus before the event is queued, or the key could go to another
    // control.
    if (m_pTarget && !m_pTarget->HasFocus())
        m_pTarget->RequestFocus();
    UI_PushKey(key, flags);
}
