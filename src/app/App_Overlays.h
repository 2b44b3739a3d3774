// What the main object draws with the 2-D layer on top of every screen (frame-rate text,
// low-frame-rate warning, debug texts, the collision and force debug lines), and the drawers
// it lends to the services that cannot include the drawing layer themselves (start screen,
// debug views, time statistics, dialog notice, enumeration icons).
#pragma once

class CStr;
struct TColorRGBA8;

// After GR_Init: installs every drawer above and the frame's 3-D debug line list.
void AppInstallDrawers();
// Before GR_End: takes them all back (nothing may draw with a deleted font list).
void AppRemoveDrawers();

// The frame-rate text: "FPS %3.1f" and one line per special state of the frame limiter and
// the swap interval. waitMethod is LIMIT_FPS_WAIT_METHOD (1 CPU, 2 sleep); swapApplied: the
// last swap-interval request took effect.
void AppFormatFrameRateText(CStr* out, float fps, bool timeHog, bool timeDelay, int waitMethod,
                            bool swapApplied, int swapInterval);
// Draws it right-aligned at the top right of the current viewport (when DISPLAY_FPS is set).
void AppDrawFrameRateText(bool timeHog, bool timeDelay);
// The warning shown after a run of slow frames, with the graphics adapter's strings.
void AppDrawLowFrameRateWarning();
// A debug text at (x, y) of the current viewport in the small debug font, top-left aligned;
// returns the drawn height in pixels.
int AppDrawDebugText(const char* text, int x, int y, const TColorRGBA8& colour);

// The 3-D debug lines of this frame under the current 3-D matrices: the force and torque
// lines of the dynamics, then the collision debug lines (first without, then with depth
// test). The dynamics' list is emptied for the next frame.
void AppRenderDebugLines3D();
// The collision debug text at its fixed place.
void AppDrawCollisionDebugText();
