// FLY_Modes.h - the modes that take the fly screen over: a lesson running and the asteroids game
// shown. Each holds the keys while it lasts, so that only its own commands get through.
#pragma once

// True while a lesson runs.
extern bool g_bLessonRunning;
// True while the asteroids game is shown.
extern bool g_bAsteroidsActive;

// Set the mode's flag and let the keys pass only to the mode's commands while it is on
// (UCF_IN_LESSON, UCF_IN_ASTEROIDS).
void FLY_SetLessonRunning(bool running);
void FLY_SetAsteroidsActive(bool active);
