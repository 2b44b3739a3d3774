// FLY_Modes.cpp - the lesson and asteroids modes' flags and the keys they hold.
#include "fly/FLY_Modes.h"

#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"

bool g_bLessonRunning = false;
bool g_bAsteroidsActive = false;

namespace
{
void HoldKeys(uint32_t modeFlag, bool on)
{
    g_KeysCapturedBy = on ? (g_KeysCapturedBy | modeFlag) : (g_KeysCapturedBy & ~modeFlag);
}
}  // namespace

void FLY_SetLessonRunning(bool running)
{
    g_bLessonRunning = running;
    HoldKeys(UCF_IN_LESSON, running);
}

void FLY_SetAsteroidsActive(bool active)
{
    g_bAsteroidsActive = active;
    HoldKeys(UCF_IN_ASTEROIDS, active);
}
