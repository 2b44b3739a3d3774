// FLY_AviCapture.cpp - the window capture: see FLY_AviCapture.h.
#include "fly/FLY_AviCapture.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/Win_Ver.h"
#include "fly/FLY_FeedbackText.h"
#include "graphics/GR_Cursor.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Time.h"
#include "platform/Plat_Video.h"
#include "platform/Plat_Window.h"

#ifndef GL_BGR
// Some platforms' GL/gl.h stops at OpenGL 1.1, which lacks this token; the value is the one OpenGL
// defines for it.
#define GL_BGR 0x80E0
#endif

namespace
{
// FFmpeg's AVI muxer writes OpenDML files past 1 GB, but players still choke on very large
// ones: the video goes on in a new part file beyond this size.
constexpr int64_t PART_FILE_BYTES = 4000000000LL;

// The state of the one capture, shared by all functions below. StartAviRecording fills it,
// WriteAviFrame uses the two buffers for each picture, and StopAviRecording ends it. A non-null
// writer is what tells them that a capture runs, so it must be null again once the video is
// closed.
struct TCapture
{
    TPlatVideoWriter* writer = nullptr;   // owned; null while not capturing
    TPlatVideoSettings settings;
    CStr path;                            // the file being written, full path
    CStr folder;
    CStr codecName;                       // "MJPEG_Q75_640x480_15FPS"
    std::vector<uint8_t> read;            // capture width x height x 3
    std::vector<uint8_t> frame;           // video width x height x 3, BGR, bottom-up
    // Window pixels per video pixel in each direction. CheckAviSettings keeps it at 1 or 2, and
    // the read buffer is sized from it.
    int subpixels = 1;
    bool useBgr = true;
    bool skipNextFrame = false;
    int partCounter = 0;
    // Swap interval from before the capture. ReleaseCapture puts it back, so it must be read
    // before the capture sets its own.
    int savedSwapInterval = 0;
    std::string savedTitle;
    // Stays as it was when a later start fails; a discard empties it.
    CStr lastPath;
};
TCapture s_Capture;

// Shows a message to the pilot for four seconds; without a feedback text object the message is
// dropped.
void Tell(const char* text, const TColorRGBA8& colour)
{
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, colour, text, 4.0f);
}

// folder\base + suffix + ".avi", or with "-2", "-3"... before the extension when that exists.
void UniquePath(CStr* pOut, const char* folder, const char* base, const char* suffix)
{
    CStr name;
    // The first try has no number, and its format ignores the extra argument n. With base
    // "REC-0307140509" the names tried are "REC-0307140509.avi", then "REC-0307140509-2.avi", "-3"
    // and so on.
    for (int n = 1;; n++)
    {
        name.Format(n == 1 ? "%s%s.avi" : "%s%s-%d.avi", base, suffix, n);
        if (!FileSystem::Exists(name, folder) || n > 999)
            break;
    }
    PathJoin(pOut, folder, name);
}

// The name part of a path and the path without ".avi".
void SplitAviPath(const CStr& path, CStr* pFolder, CStr* pBase)
{
    CStr name;
    SplitPath(path, &name, pFolder);
    pBase->Assign(name);
    // Cuts the last four characters without looking at them, so this relies on paths made by
    // UniquePath, which end in ".avi".
    if (pBase->GetLength() > 4)
        pBase->Delete(pBase->GetLength() - 4, 4);
}

// Needs c.path and c.settings filled in. On failure the reason is logged and writer stays null;
// undoing the rest of the start is left to the caller.
bool OpenWriter(TCapture& c)
{
    std::string error;
    c.writer = PLAT_VideoOpen(c.path, c.settings, &error);
    if (!c.writer)
        LOGMSG(LOGF_ERROR, "AVI", "Cannot start the video <%s>: %s", c.path.Get(), error.c_str());
    return c.writer != nullptr;
}

// Fills c.frame with the picture in the frame buffer, in the byte order the writer takes.
// glReadPixels delivers the lowest row first, which already matches the bottom-up frame, so no
// path has to flip rows.
void ReadFrame(TCapture& c)
{
    const int vw = c.settings.width, vh = c.settings.height;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows of 3-byte pixels are packed, whatever the width
    if (c.subpixels == 1 && c.useBgr)
    {
        glReadPixels(0, 0, vw, vh, GL_BGR, GL_UNSIGNED_BYTE, c.frame.data());
        return;
    }
    if (c.subpixels == 1)
    {
        glReadPixels(0, 0, vw, vh, GL_RGB, GL_UNSIGNED_BYTE, c.read.data());
        // Without the BGR format the picture arrives as RGB, and red and blue change places here.
        for (size_t i = 0; i < c.frame.size(); i += 3)
        {
            c.frame[i] = c.read[i + 2];
            c.frame[i + 1] = c.read[i + 1];
            c.frame[i + 2] = c.read[i];
        }
        return;
    }
    if (c.subpixels != 2)
        return;   // other values read nothing: the video keeps its previous picture
    const int cw = vw * 2;
    glReadPixels(0, 0, cw, vh * 2, GL_RGB, GL_UNSIGNED_BYTE, c.read.data());
    for (int i = 0; i < vh; i++)
        for (int j = 0; j < vw; j++)
        {
            // a is the lower left pixel of the 2 x 2 block and b the one a row above it. For a
            // video 640 wide (cw = 1280), i = 1 and j = 2 give a at byte (2 * 1280 + 4) * 3 = 7692
            // and b 3840 bytes further on.
            const uint8_t* a = &c.read[((size_t)(2 * i) * cw + 2 * j) * 3];
            const uint8_t* b = a + (size_t)cw * 3;
            uint8_t* out = &c.frame[((size_t)i * vw + j) * 3];
            // Four bytes add up to 1020 at most, so the sum is formed as int and fits a byte again
            // after the shift. The average rounds down: 10, 11, 11, 11 gives 43 >> 2 = 10. Index 2
            // - k turns RGB into BGR.
            for (int k = 0; k < 3; k++)
                out[2 - k] = (uint8_t)((a[k] + a[k + 3] + b[k] + b[k + 3]) >> 2);
        }
}

// Closes the video and undoes the clock and swap settings of a capture, but keeps path, settings
// and title, which the callers still need for the next part, the rename or the delete. pWriteOk
// receives the result of closing.
void ReleaseCapture(TCapture& c, bool* pWriteOk)
{
    *pWriteOk = PLAT_VideoClose(c.writer);
    c.writer = nullptr;
    c.read.clear();
    // clear() alone would keep the memory reserved; these buffers can take many megabytes.
    c.read.shrink_to_fit();
    c.frame.clear();
    c.frame.shrink_to_fit();
    SetAviRecordingState(false, 0);
    GR_SetSwapInterval(c.savedSwapInterval);
}
}

const char* AviCodecName(const char* codec, int quality, char* buffer, int size)
{
    struct TName
    {
        const char* codec;
        const char* name;
        bool quality;
    };
    // The last column says whether the quality belongs in the name; the two codecs without it are
    // lossless. Quality is divided as an integer, so libx264 at 8250 gives "H264_Q82".
    static const TName names[] = {
        {"rawvideo", "FullFramesUncompressed", false}, {"mjpeg", "MJPEG", true},  {"mpeg4", "MPEG4", true},
        {"libxvid", "XVID", true},                     {"libx264", "H264", true}, {"ffv1", "FFV1", false},
    };
    for (const TName& n : names)
        if (std::strcmp(codec, n.codec) == 0)
        {
            if (n.quality)
                std::snprintf(buffer, size, "%s_Q%d", n.name, quality / 100);
            else
                std::snprintf(buffer, size, "%s", n.name);
            return buffer;
        }
    // Any other encoder: its own name, kept to the characters a file name takes everywhere.
    int k = 0;
    // Stops one short of size to leave room for the final zero, so size must be at least 1. Lower
    // case is raised and other signs become underscores: "libvpx-vp9" gives "LIBVPX_VP9".
    for (const char* p = codec; *p && k < size - 1; p++)
        buffer[k++] = (*p >= 'a' && *p <= 'z') ? (char)(*p - 32) : ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ? *p : '_');
    buffer[k] = 0;
    return buffer;
}

const char* GetAviFileName() { return s_Capture.writer ? s_Capture.path.Get() : s_Capture.lastPath.Get(); }

std::string CheckAviSettings(TAviSettingsCheck& s)
{
    std::string changed;
    // Notes a value just when clamping changed it, with a comma between entries. Width -640 and
    // rate 500 give "AVI_DX -640 -> 16, AVI_FPS 500 -> 120".
    auto clamp = [&changed](const char* key, int& value, int low, int high) {
        const int was = value;
        value = value < low ? low : value > high ? high : value;
        if (value != was)
            changed += (changed.empty() ? "" : ", ") + std::string(key) + " " + std::to_string(was) + " -> " +
                       std::to_string(value);
    };
    clamp("AVI_DX", s.width, 16, 4096);
    clamp("AVI_DY", s.height, 16, 4096);
    clamp("AVI_FPS", s.fps, 1, 120);
    clamp("AVI_SUBPIXELS", s.subpixels, 1, 2);
    clamp("AVI_QUALITY", s.quality, 0, 10000);
    return changed;
}

// Settles the settings first, then the window, the file name, the buffers and last the writer,
// since each step uses the results of those before. The return value is 0 on failure too, so it
// does not tell whether a capture runs.
int StartAviRecording()
{
    TCapture& c = s_Capture;
    if (c.writer)
        return 0;
    const CPropertySet_Config* cfg = g_pConfigPropertySet;
    // Checked before the window is resized or a buffer sized from them.
    TAviSettingsCheck check{cfg ? cfg->m_AviDX : 640, cfg ? cfg->m_AviDY : 480,
                            cfg && cfg->m_AviFps > 0 ? cfg->m_AviFps : 15, cfg ? cfg->m_AviSubpixels : 1,
                            cfg ? cfg->m_AviQuality : 7500};
    const std::string corrected = CheckAviSettings(check);
    if (!corrected.empty())
    {
        LOGMSG(LOGF_WARN, "AVI", "Video settings out of range, corrected: %s", corrected.c_str());
        Tell(("Video settings corrected: " + corrected).c_str(), TColorRGBA8{255, 200, 80, 255});
    }
    c.settings.width = check.width;
    c.settings.height = check.height;
    c.settings.fps = check.fps;
    c.settings.codec = cfg && !cfg->m_AviCodec.IsEmpty() ? cfg->m_AviCodec.Get() : "mjpeg";
    c.settings.quality = check.quality;
    c.subpixels = check.subpixels;
    c.useBgr = cfg ? cfg->m_AviUseGlBgrExt != 0 : true;
    const int s = c.subpixels;
    const int captureW = s * c.settings.width, captureH = s * c.settings.height;
    c.skipNextFrame = true;
    c.partCounter = 0;

    c.savedSwapInterval = GR_GetSwapInterval();
    GR_SetSwapInterval(1);
    // ReadFrame takes a fixed size from the lower left corner of the window, so the client area
    // has to match the capture size exactly, twice the video size with two subpixels.
    if (captureW != WIN_GetClientWidth() || captureH != WIN_GetClientHeight())
        WIN_SetWindowSize_Client(captureW, captureH, true);

    TPlatLocalTime now;
    PLAT_LocalTime(now);
    CStr base;
    // Month, day, hour, minute and second: 7 March, 14:05:09 gives "REC-0307140509". There is no
    // year in it; UniquePath separates equal stamps.
    base.Format("REC-%2.2d%2.2d%2.2d%2.2d%2.2d", now.month, now.day, now.hour, now.minute, now.second);
    c.folder = cfg && !cfg->m_AviOutputDir.IsEmpty() ? cfg->m_AviOutputDir.Get() : g_DirTable[DIR_OUTPUT];
    UniquePath(&c.path, c.folder, base, "");
    SetAviRecordingState(true, c.settings.fps);

    c.savedTitle = PLAT_WindowGetTitle();
    CStr name, folder;
    SplitPath(c.path, &name, &folder);
    CStr title;
    title.Format("%s - Recording AVI (%d x %d) @ %d FPS  <%s>", GetVersionLine(), c.settings.width,
                 c.settings.height, c.settings.fps, name.Get());
    PLAT_WindowSetTitle(title);

    char codecName[64];
    // Worked out now and kept, because StopAviRecording puts it into the final file name.
    c.codecName.Format("%s_%dx%d_%dFPS", AviCodecName(c.settings.codec.c_str(), c.settings.quality, codecName, sizeof codecName),
                       c.settings.width, c.settings.height, c.settings.fps);
    // At 640 x 480 with two subpixels, read takes 1280 * 960 * 3 = 3686400 bytes and frame 921600.
    // Both must be in place before the first ReadFrame, which writes into them without a size
    // check.
    c.read.assign((size_t)captureW * captureH * 3, 0);
    c.frame.assign((size_t)c.settings.width * c.settings.height * 3, 0);
    if (!OpenWriter(c))
    {
        // A failed start takes back what was already changed: clock, swap interval and buffers,
        // then the file that may have been begun and the window title.
        bool ignored;
        ReleaseCapture(c, &ignored);
        FileSystem::Delete(c.path, nullptr);
        PLAT_WindowSetTitle(c.savedTitle.c_str());
        Tell("The video could not be started (see the log)", TColorRGBA8{255, 120, 120, 255});
        c.path.Empty();
        return 0;
    }
    LOGMSG(LOGF_INFO, "AVI", "Recording video <%s> %s from frame %u", c.path.Get(), c.codecName.Get(),
           (unsigned)g_FrameCounter);
    return 0;
}

void WriteAviFrame()
{
    TCapture& c = s_Capture;
    if (!c.writer)
        return;
    if (c.skipNextFrame)
    {
        // The frame rendered before the start was drawn at the old window size.
        c.skipNextFrame = false;
        return;
    }
    ReadFrame(c);
    // The size is tested before the picture is added, so a part ends with the first picture that
    // finds it over the limit, and that picture opens the next part.
    if (FileSystem::GetFileSize64(c.path) > PART_FILE_BYTES)
    {
        c.partCounter++;
        bool ok;
        ReleaseCapture(c, &ok);
        // ReleaseCapture has just switched the video clock off and put the old swap interval back;
        // the capture goes on, so both are set again.
        SetAviRecordingState(true, c.settings.fps);
        GR_SetSwapInterval(1);
        CStr folder, base;
        SplitAviPath(c.path, &folder, &base);
        // The base is the name of the part just closed, so the numbers add up: "REC-x.avi",
        // "REC-x_1.avi", "REC-x_1_2.avi". Closed parts keep these names, because the rename at the
        // end touches the current file alone.
        base.AppendFormat("_%d", c.partCounter);
        UniquePath(&c.path, folder, base, "");
        c.read.assign((size_t)c.subpixels * c.settings.width * c.subpixels * c.settings.height * 3, 0);
        c.frame.assign((size_t)c.settings.width * c.settings.height * 3, 0);
        if (!OpenWriter(c))
        {
            StopAviRecording(true);
            return;
        }
        // The release also emptied the frame buffer that held this picture, so it is read again
        // into the new one.
        ReadFrame(c);
    }
    PLAT_VideoAddFrameBGR(c.writer, c.frame.data());
}

void StopAviRecording(bool discard)
{
    TCapture& c = s_Capture;
    if (!c.writer)
        return;
    // Has to be asked before ReleaseCapture closes the writer.
    const int frames = PLAT_VideoFrameCount(c.writer);
    bool ok = false;
    ReleaseCapture(c, &ok);
    if (discard)
    {
        // Deletes the current part; parts closed earlier stay on disk.
        FileSystem::Delete(c.path, nullptr);
        c.lastPath.Empty();
    }
    else
    {
        CStr folder, base, finalPath;
        SplitAviPath(c.path, &folder, &base);
        // "REC-0307140509" becomes "REC-0307140509_MJPEG_Q75_640x480_15FPS".
        base.AppendFormat("_%s", c.codecName.Get());
        // A video that could not be written whole says so in its name, and the pilot is told.
        UniquePath(&finalPath, folder, base, ok ? "" : "_INCOMPLETE");
        // If the rename fails the video is still there under its recording name, and lastPath
        // points to that.
        if (FileSystem::Move(c.path, nullptr, finalPath, nullptr))
            c.lastPath = finalPath;
        else
            c.lastPath = c.path;
        if (ok)
            LOGMSG(LOGF_INFO, "AVI", "Video <%s> written: %d frames", c.lastPath.Get(), frames);
        else
        {
            LOGMSG(LOGF_ERROR, "AVI", "Video <%s> is incomplete: writing failed after %d frames", c.lastPath.Get(), frames);
            Tell("The video is incomplete: writing it failed", TColorRGBA8{255, 120, 120, 255});
        }
    }
    c.path.Empty();
    PLAT_WindowSetTitle(c.savedTitle.c_str());
}
