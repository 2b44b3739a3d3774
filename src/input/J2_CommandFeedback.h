// J2_CommandFeedback.h - the on-screen echo of the last command: its caption, and for the
// commands that toggle something "ON" or "OFF", on the lower message board for 2 s.
//
// The key chain stores each handled event's result (CommandFeedbackSetCommand) and then
// shows it (CommandFeedbackShow). A handler that toggles something calls
// CommandFeedbackAppendState before it returns. Commands with UCF_NO_FEEDBACK stay silent.
#pragma once

#include "core/MathUtil.h"

void CommandFeedbackInit();
void CommandFeedbackFree();
void CommandFeedbackSetCommand(int command);
// Replaces the state text.
void CommandFeedbackSetText(const char* text);
// Replaces the whole echo (caption and state) with a text of its own.
void CommandFeedbackSetCaption(const char* text);
// 0 appends "OFF" in the OFF colour, 1 "ON" in the ON colour, 2 only selects the OFF colour.
void CommandFeedbackAppendState(int kind);
// Shows the echo (when there is one) and clears the stored command and state.
void CommandFeedbackShow();
void CommandFeedbackFreeText();

// Where the echo goes: the fly screen's lower message board. Null drops it.
typedef void (*TCommandFeedbackSink)(const char* text, const TColorRGBA8& colour, float seconds);
void SetCommandFeedbackSink(TCommandFeedbackSink sink);
// The last echo shown ("" before any).
const char* GetLastCommandFeedback();
