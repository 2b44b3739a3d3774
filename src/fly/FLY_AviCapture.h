// FLY_AviCapture.h - films the program's own window into an AVI file.
//
// While a capture runs, the main loop hands every rendered frame to WriteAviFrame, which reads it
// back from the OpenGL frame buffer and appends it to the video; the frame clock then advances by
// exactly one video frame per rendered frame (the capture state in core/FrameClockHooks), so the
// video plays at real speed however slowly the frames are made. The file is written as
// "REC-mmddhhmmss.avi" and renamed at the end to carry its codec, size and rate; a video whose
// writing failed is named "..._INCOMPLETE.avi" and the pilot is told. No file is ever replaced.
//
// Settings (configuration): AVI_DX, AVI_DY, AVI_FPS, AVI_SUBPIXELS (2: rendered at twice the
// size, each 2 x 2 block averaged), AVI_USE_GL_BGR_EXT, AVI_OUTPUT_DIR, AVI_CODEC, AVI_QUALITY.
#pragma once
#include <string>

// Starts a capture; nothing when one runs already. Returns 0.
int StartAviRecording();
// Reads the frame just rendered and appends it (not the first frame after the start).
void WriteAviFrame();
// Ends the capture: discard deletes the file, otherwise it gets its final name.
void StopAviRecording(bool discard);
// Program path of the file being written, or of the last one kept ("" when none).
const char* GetAviFileName();
// The codec's name as it goes into the file name, e.g. "MJPEG_Q75" for mjpeg at quality 7500.
const char* AviCodecName(const char* codec, int quality, char* buffer, int size);

// The capture settings as read from the configuration, checked before anything is sized:
// width and height 16..4096, AVI_SUBPIXELS 1 or 2, 1..120 frames a second, quality 0..10000.
struct TAviSettingsCheck
{
    int width, height, fps, subpixels, quality;
};
// Puts every value into its range; returns the names and old values of those it changed
// ("AVI_DX -640 -> 16, ..."), "" when all were good.
std::string CheckAviSettings(TAviSettingsCheck& s);
