// J2_CommandFeedback.cpp - the command echo (see J2_CommandFeedback.h).
#include "input/J2_CommandFeedback.h"

#include "core/Str.h"
#include "input/J2_UserCommands.h"

namespace
{
const TColorRGBA8 COLOUR_ON = {170, 199, 170, 255};
const TColorRGBA8 COLOUR_OFF = {204, 151, 151, 255};
const float ECHO_SECONDS = 2.0f;

int s_Command = 0;
CStr s_State;
CStr s_Caption;
CStr s_Last;
TColorRGBA8 s_Colour = COLOUR_ON;
TCommandFeedbackSink s_Sink = nullptr;
}  // namespace

void CommandFeedbackInit()
{
    s_Command = 0;
    s_State.Empty();
    s_Caption.Empty();
    s_Last.Empty();
    s_Colour = COLOUR_ON;
}

void CommandFeedbackFree() { CommandFeedbackFreeText(); }

void CommandFeedbackSetCommand(int command) { s_Command = command; }

void CommandFeedbackSetText(const char* text) { s_State.Assign(text ? text : ""); }

void CommandFeedbackSetCaption(const char* text) { s_Caption.Assign(text ? text : ""); }

void CommandFeedbackAppendState(int kind)
{
    if (kind == 0)
        s_State.Append("OFF");
    else if (kind == 1)
        s_State.Append("ON");
    s_Colour = kind == 1 ? COLOUR_ON : COLOUR_OFF;
}

void CommandFeedbackShow()
{
    const TUserCommand* row = GetUserCommand(s_Command);
    if (row && s_Command != UC_NULL && !(row->flags & UCF_NO_FEEDBACK))
    {
        CStr text(s_Caption.IsEmpty() ? GetUserCommandShortText(s_Command) : s_Caption.c_str());
        if (s_Caption.IsEmpty() && !s_State.IsEmpty())
        {
            text.Append(" ");
            text.Append(s_State);
        }
        if (!text.IsEmpty())
        {
            s_Last.Assign(text);
            if (s_Sink)
                s_Sink(text.c_str(), s_Colour, ECHO_SECONDS);
        }
    }
    s_Command = 0;
    s_State.Empty();
    s_Caption.Empty();
    s_Colour = COLOUR_ON;
}

void CommandFeedbackFreeText()
{
    s_State.Empty();
    s_Caption.Empty();
    s_Last.Empty();
}

void SetCommandFeedbackSink(TCommandFeedbackSink sink) { s_Sink = sink; }

const char* GetLastCommandFeedback() { return s_Last.c_str(); }
