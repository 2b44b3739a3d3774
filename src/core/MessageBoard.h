// MessageBoard.h - the message board as the layers below the fly screen post to it (the model's
// damage, engine and arming texts).
//
// The fly screen's main board implements it and is installed as g_pMessageBoard while the fly
// screen exists; with none installed the posts are dropped, as they are with no fly screen.
#pragma once

#include "core/MathUtil.h"

class IMessageBoard
{
public:
    // Posts a message, or refreshes the active one with the same text (its age is kept).
    // Returns its slot, or -1 when the board refused it.
    virtual int AddOrUpdate(float delay, const TColorRGBA8& colour, const char* text, float duration) = 0;
    // handle -1: posts (and holds) the message, storing its slot in handle. Otherwise writes
    // the text and duration into the handle's slot.
    virtual void Update(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration) = 0;
    // As Update, for a running figure (the damage of one crash as it adds up): the board shows
    // every value, the log gets one line with the last value when the message ends.
    virtual void UpdateRunning(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration)
    {
        Update(handle, delay, colour, text, duration);
    }
    // Ends the handle's message (a visible one fades out unless immediately); the handle
    // becomes -1, and -1 does nothing.
    virtual void Release(int& handle, bool immediately) = 0;

protected:
    ~IMessageBoard() = default;
};

// Null while no board is installed.
extern IMessageBoard* g_pMessageBoard;
