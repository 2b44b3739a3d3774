// App_UserStats.h - what the application frame tells the pilot records each frame: the fly
// screen's and the model's state as one TUserFrameState (records/USR_UserAdmin.h), and the
// user admin's answer to the process admin's "is there a pilot" question.
#pragma once

struct TUserFrameState;

// Fills the frame's state from the current process, the fly screen and the flown model.
void ReadUserFrameState(TUserFrameState& out);
// Installs the reader above and the process admin's pilot check (or removes both).
void InstallUserStatsReaders(bool install);
