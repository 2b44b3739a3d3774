// FLY_FeedbackText.cpp - message board slots and their timers.
#include "fly/FLY_FeedbackText.h"

#include <cstring>

CFeedbackText* g_pFeedbackText = nullptr;

namespace
{
// How long a released timed message takes to fade out.
const float FADE_TIME = 1.0f;
}  // namespace

CFeedbackText::CFeedbackText() {}

int CFeedbackText::AddOrUpdate(float mode, const TColorRGBA8& colour, const char* text, float displayTime)
{
    if (!text)
        text = "";
    int slot = Find(text);
    if (slot < 0)
    {
        for (int i = 0; i < SLOTS && slot < 0; ++i)
            if (!m_aSlots[i].used)
                slot = i;
    }
    if (slot < 0)
        slot = SLOTS - 1;
    TSlot& s = m_aSlots[slot];
    s.text.Assign(text);
    s.colour = colour;
    s.mode = mode;
    s.timeLeft = displayTime;
    s.used = true;
    s.fading = false;
    return slot;
}

void CFeedbackText::Update(int* pHandle, float mode, const TColorRGBA8& colour, const char* text, float displayTime)
{
    if (!pHandle)
        return;
    if (*pHandle < 0 || *pHandle >= SLOTS)
    {
        *pHandle = AddOrUpdate(mode, colour, text, displayTime);
        return;
    }
    TSlot& s = m_aSlots[*pHandle];
    s.text.Assign(text ? text : "");
    s.colour = colour;
    s.mode = mode;
    s.timeLeft = displayTime;
    s.used = true;
    s.fading = false;
}

void CFeedbackText::Release(int* pHandle, bool immediately)
{
    if (!pHandle)
        return;
    if (*pHandle >= 0 && *pHandle < SLOTS)
    {
        TSlot& s = m_aSlots[*pHandle];
        if (immediately || s.mode != 0.0f)
        {
            s.used = false;
            s.text.Empty();
        }
        else
        {
            s.fading = true;
            s.timeLeft = FADE_TIME;
        }
    }
    *pHandle = -1;
}

void CFeedbackText::Run(float dt)
{
    for (TSlot& s : m_aSlots)
    {
        if (!s.used || (s.mode != 0.0f && !s.fading))
            continue;
        s.timeLeft -= dt;
        if (s.timeLeft <= 0.0f)
        {
            s.used = false;
            s.fading = false;
            s.text.Empty();
        }
    }
}

bool CFeedbackText::IsShown(int slot) const
{
    return slot >= 0 && slot < SLOTS && m_aSlots[slot].used && !m_aSlots[slot].fading;
}

const char* CFeedbackText::GetText(int slot) const
{
    return (slot >= 0 && slot < SLOTS) ? m_aSlots[slot].text.c_str() : "";
}

int CFeedbackText::Find(const char* text) const
{
    for (int i = 0; i < SLOTS; ++i)
        if (m_aSlots[i].used && strcmp(m_aSlots[i].text, text ? text : "") == 0)
            return i;
    return -1;
}

int CFeedbackText::CountShown() const
{
    int n = 0;
    for (int i = 0; i < SLOTS; ++i)
        n += IsShown(i) ? 1 : 0;
    return n;
}
