// FLY_FeedbackText.h - the fly screen's message board: short coloured texts that stay for a
// given time (or until released) and then fade.
//
// Slots are reused by text: a message whose text is already shown refreshes that slot. The
// board keeps its texts and timers only; drawing belongs to the fly screen.
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"

class CFeedbackText
{
public:
    enum { SLOTS = 16 };

    CFeedbackText();

    // Shows a message: the slot with the same text, else the first free one, else the last.
    // mode 0: the message ends by time (displayTime seconds). Returns the slot.
    int AddOrUpdate(float mode, const TColorRGBA8& colour, const char* text, float displayTime);
    // Adds the message when *pHandle is -1 (storing the slot), else replaces that slot's text
    // and time.
    void Update(int* pHandle, float mode, const TColorRGBA8& colour, const char* text, float displayTime);
    // Removes the handle's message (a timed one fades unless immediately) and sets it to -1.
    void Release(int* pHandle, bool immediately);
    // Ages the messages by dt seconds; a message whose time ran out is freed.
    void Run(float dt);

    // Queries for the screen and for tests.
    bool IsShown(int slot) const;
    const char* GetText(int slot) const;
    // The slot showing exactly this text, or -1.
    int Find(const char* text) const;
    int CountShown() const;

private:
    struct TSlot
    {
        CStr text;
        TColorRGBA8 colour;
        float mode = 0.0f;
        float timeLeft = 0.0f;  // s
        bool used = false;
        bool fading = false;
    };
    TSlot m_aSlots[SLOTS];
};

// Null while the fly screen does not exist: messages are then dropped.
extern CFeedbackText* g_pFeedbackText;
