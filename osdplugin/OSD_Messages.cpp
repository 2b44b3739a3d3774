// OSD_Messages.cpp - the message list, the ten user labels and the identification line.
//
// Producers post a message (at most 24 characters) into ten slots; "Mensajes" shows the live
// slots one after another, one per call, each for its number of turns; an alarm (flag bit 7)
// goes to "Alarmas" instead and beeps at every turn. A message with the same code replaces the
// slot's text and restarts its turns.
#include <cstring>

#include "OSD_State.h"

namespace osd
{

void PostMessage()
{
    TOsdState& s = g_Osd;
    uint8_t flags = s.messageFlags;
    int turns = flags & 31;
    if (turns == 0)
        turns = 10, flags |= (uint8_t)turns;
    int slot = 0;
    for (int i = 1; i <= kMessageSlots && !slot; i++)
        if (s.slots[i].code == s.messageCode)
            slot = i;
    for (int i = 1; i <= kMessageSlots && !slot; i++)
        if (s.slots[i].flags == 0)
            slot = i;
    if (!slot)
    {
        s.messageCode = 1;
        return;
    }
    TOsdMessageSlot& m = s.slots[slot];
    m.code = s.messageCode;
    std::memset(m.text, ' ', 24);
    std::memcpy(m.text, s.messageText.c, (size_t)(s.messageText.n < 24 ? s.messageText.n : 24));
    m.flags = flags;
    s.messageCode = 0;
    if (s.messageText.n > 0 && s.messageText.c[0] != ' ')
        Beep();
}

static void BlankLine(int element)
{
    TOsdState& s = g_Osd;
    if (!s.messagesShown)
        return;
    CursorTo(element);
    s.cursorText.Clear();
    s.cursorText.Blanks(24);
    DrawTextAtCursor();
}

void BlankAlarmLine() { BlankLine(EL_ALARMS); }
void BlankMessageLine() { BlankLine(EL_MESSAGES); }

void ShowNextMessage()
{
    TOsdState& s = g_Osd;
    CursorTo(EL_MESSAGES);
    int tries = 0;
    for (;;)
    {
        if (s.messageCursor >= kMessageSlots)
            s.messageCursor = 0;
        s.messageCursor++;
        TOsdMessageSlot& m = s.slots[s.messageCursor];
        int count = m.flags & 31;
        if (count != 0)
        {
            s.messagesShown = true;
            const uint8_t alarm = m.flags & 0x80;
            count--;
            if (count == 0)
            {
                // Its last turn frees the slot without drawing it.
                m.code = 0, m.flags = 0;
                std::memset(m.text, ' ', 24);
            }
            else
            {
                m.flags = (uint8_t)(count | alarm);
                if (alarm)
                {
                    CursorTo(EL_ALARMS);
                    Beep();
                }
                s.cursorText.Clear();
                for (int i = 0; i < 24; i++)
                    s.cursorText.Code((uint8_t)m.text[i]);
                if (m.code > 199)
                    s.cursorRow++;
                if (m.code > 209)
                    s.cursorRow++;
                DrawTextAtCursor();
                return;
            }
        }
        if (++tries >= kMessageSlots)
            break;
    }
    if (s.messagesShown)
    {
        BlankAlarmLine();
        BlankMessageLine();
        s.messagesShown = false;
    }
}

void DrawNextLabel()
{
    TOsdState& s = g_Osd;
    if (s.page == 0 || s.page > 4)
        return;
    if (++s.labelIndex > 10)
        s.labelIndex = 1;
    const int n = s.labelIndex;
    CursorTo(EL_TEXT1 + n - 1);
    s.cursorText.Clear();
    const char* label = s.labels[(s.page - 1) * 10 + n];
    for (int i = 0; i < 8; i++)
        s.cursorText.Code((uint8_t)label[i]);
    DrawTextAtCursor();
}

void DrawIdentification()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_IDENT);
    s.cursorColumn = p.column, s.cursorRow = p.row;
    if (p.flags & 1)
        s.cursorText.Set("       ");
    else
        s.cursorText = s.identification;
    DrawTextAtCursor();
}

}  // namespace osd
