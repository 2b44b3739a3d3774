// Minimal stand-ins for what the time services read of the application frame, the input hub and
// the flight screen, until those subsystems exist: the video-capture state with its frame rate,
// the measured render time, the mouse position (a hook the input hub fills) and whether the
// simulation is paused.
//
// Each keeps the name the owning subsystem gives it, so the owner replaces this file's piece
// with the real one and the callers in Stopwatch/FrameClock/TimeStatistic do not change.
#pragma once

// ---- Video capture (flight screen) ----
// The capture (fly/FLY_AviCapture) sets this state when it starts and stops; the time services
// below it read it here. True while a video recording is open; every stopwatch read asks it.
bool IsAviRecording();
// Frames per second of the capture: the rate it was started with while one runs, else the
// configured AVI_FPS (25 before the configuration exists).
int GetAviFps();
// Called by the capture when it starts (recording = true) and stops: sets the state above and
// g_FixedFrameTime = 1/fps while recording (0 afterwards).
void SetAviRecordingState(bool recording, int fps);

// ---- Frame-stepped time ----
// With a rate above 0 every clock of the program counts frames instead of real time, each frame
// 1/rate s, as during a capture: what a run does then depends on the frames drawn, not on how
// busy the machine is (the end-to-end tests' setting KORVANE_FRAME_RATE). 0 ends it. A running
// capture's rate takes precedence while it lasts.
void SetFrameSteppedRate(int fps);
int GetFrameSteppedRate();
// The rate the clocks count frames at now: the capture's while one runs with a rate, else the
// frame-stepped rate; 0 when they keep real time.
int GetVideoTimeFps();

// ---- Application frame ----
// Seconds the last visible frame spent in Render up to the buffer swap (the main loop stores it).
extern float g_RenderTime;

// ---- Input hub ----
// The mouse position in window pixels from the top left, as the input hub keeps it. False
// (and 0, 0) while no hub has installed its reader: the time services and the drawing layers
// sit below the hub and read it only through this hook.
bool GetInputMousePos(int& x, int& y);
typedef void (*TInputMousePosReader)(int& x, int& y);
void SetInputMousePosReader(TInputMousePosReader reader);

// ---- Simulation pause ----
// True while the simulation stands still (the screen that runs it holds it: a user pause, a
// modal view, a lesson pause, the hold of a reset): the simulation step is 0 and what moves
// with the simulation waits. Nothing is paused until a screen says so.
extern bool g_bSimulationPaused;
