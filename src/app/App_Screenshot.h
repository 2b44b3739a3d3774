// A picture of the screen for the end-to-end tests: with KORVANE_SCREENSHOT=<file.png> in the
// environment, the frame numbered KORVANE_SCREENSHOT_FRAME (default 10) is read back after
// Render, before the swap, and written as a PNG. Besides, whenever the file "<file>.take"
// appears, the next frame is written to "<file>.shot.png" and the request file is deleted, so
// a test takes pictures when it needs them; a request that reads "frame <n>" waits for the main
// loop's frame n (see KORVANE_FRAME_COUNTER), so a picture comes at a known frame however late
// the test gets to look. With each picture on request, the texts drawn in
// that frame go to "<file>.texts.txt", a line for each field of text:
// "T<TAB>x y w h<TAB>viewport x y w h<TAB>text", window pixels from the top-left, and a line
// "A<TAB>..." for each area an overlay noted (GR_NoteArea), so a test can see which overlay
// writes where. Nothing happens without the variable.
#pragma once

void AppScreenshotAfterRender();
// Only the picture on request (the loading screen, which swaps its own buffers).
void AppScreenshotOnRequest();
// Frame-stepped runs for the end-to-end tests, called after every frame of the main loop:
// with KORVANE_FRAME_RATE=<fps> in the environment every clock of the program counts frames
// (1/fps s each) from the first frame on, so a run does the same whatever the machine's load
// (and the frames come no faster than fps a second in real time);
// with KORVANE_FRAME_COUNTER=<file> the number of main-loop frames run so far (they go on
// while the program is paused) is written to that file
// after each frame ("%010u\n", overwritten in place), so a test waits for frames, not seconds;
// with KORVANE_FRAME_GATE=<file> the main loop stops after the frame numbered in that file until
// the number grows (no stop while the file is missing), so a test runs the frames a stretch at
// a time and nothing it does in between depends on how quickly it does it.
void AppTestFramesAfterSync();
// With KORVANE_VIRTUAL_JOYSTICK=<name> in the environment a virtual joystick of that name,
// eight axes at their middle and eight buttons, is plugged in for the whole run, so that the
// end-to-end tests see a transmitter. Call before the joystick manager first looks.
void AppTestAttachJoystick();
// Reads the window's back buffer (w x h pixels) and writes it to `path` as PNG.
bool AppWriteScreenshot(const char* path);
