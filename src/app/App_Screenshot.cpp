// The test screenshot (see App_Screenshot.h).
#include "app/App_Screenshot.h"

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "fly/FLY_Readings.h"
#include "graphics/GR_Font.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Joystick.h"
#include "platform/Plat_Time.h"

#include <GL/gl.h>
#include <osg/Image>
#include <osg/ref_ptr>
#include <osgDB/WriteFile>

#include <cstdio>
#include <cstdlib>
#include <string>

bool AppWriteScreenshot(const char* path)
{
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    if (w <= 0 || h <= 0 || !WIN_IsGLContextCreated())
        return false;
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(w, h, 1, GL_RGB, GL_UNSIGNED_BYTE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, image->data());
    // GL rows run bottom-up, which is the image's default origin: the PNG writer turns them.
    return osgDB::writeImageFile(*image, path);
}

namespace
{
std::string s_shotPath;
long s_shotFrame = -1;
// Frames of the main loop so far: they go on while the program is paused, when the frame
// clock's counter stands still.
unsigned s_loopFrames = 0;
// The texts of the frame being drawn, one line each (see App_Screenshot.h).
std::string s_frameTexts;

void CollectText(const TGRRect& r, const TGRRect& vp, const char* text, int length, bool area, void*)
{
    char head[96];
    std::snprintf(head, sizeof head, "%c\t%d %d %d %d\t%d %d %d %d\t", area ? 'A' : 'T', r.x, r.y, r.w, r.h, vp.x, vp.y,
                  vp.w, vp.h);
    s_frameTexts += head;
    s_frameTexts.append(text, (size_t)length);
    s_frameTexts += '\n';
}

void ReadShotSettings()
{
    if (s_shotFrame != -1)
        return;
    s_shotFrame = -2;
    if (PLAT_GetEnv("KORVANE_SCREENSHOT", s_shotPath) && !s_shotPath.empty())
    {
        s_shotFrame = strtol(PLAT_GetEnvOr("KORVANE_SCREENSHOT_FRAME", "10").c_str(), nullptr, 10);
        GR_SetTextSink(&CollectText, nullptr);
    }
}

// The request file holds "take", for the next frame, or "frame <n>", for the main loop's frame n
// (the next when n has passed). An empty file is one being written: it waits a frame.
bool IsDue(const std::string& request)
{
    std::string asked;
    if (!PLAT_IsFile(request.c_str()) || !PLAT_ReadWholeFile(request.c_str(), asked) || asked.empty())
        return false;
    unsigned frame = 0;
    return std::sscanf(asked.c_str(), "frame %u", &frame) != 1 || frame <= s_loopFrames + 1;
}

bool WriteTexts(const std::string& path)
{
    const std::string temp = path + ".part";
    FILE* f = PLAT_FOpen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = fwrite(s_frameTexts.data(), 1, s_frameTexts.size(), f) == s_frameTexts.size();
    const bool closed = fclose(f) == 0;
    return written && closed && PLAT_MoveFile(temp.c_str(), path.c_str());
}
}  // namespace

void AppScreenshotOnRequest()
{
    ReadShotSettings();
    const std::string& path = s_shotPath;
    // Taken on request (see App_Screenshot.h): the request file goes once the picture is written.
    if (!path.empty())
    {
        const std::string request = path + ".take";
        if (IsDue(request))
        {
            const std::string shot = path + ".shot.png";
            const bool ok = AppWriteScreenshot(shot.c_str());
            LogMsg(__LINE__, __FILE__, ok ? LOGF_INFO : LOGF_ERROR, "SCREENSHOT", "%s <%s>",
                   ok ? "Written" : "Cannot write", shot.c_str());
            if (ok)
                LogShownReadings();
            if (!WriteTexts(path + ".texts.txt"))
                LogMsg(__LINE__, __FILE__, LOGF_ERROR, "SCREENSHOT", "Cannot write <%s.texts.txt>", path.c_str());
            PLAT_DeleteFile(request.c_str());
        }
    }
    s_frameTexts.clear();
}

void AppScreenshotAfterRender()
{
    AppScreenshotOnRequest();
    const std::string& path = s_shotPath;
    long& frame = s_shotFrame;
    if (frame < 0 || (long)g_FrameCounter != frame)
        return;
    const bool ok = AppWriteScreenshot(path.c_str());
    LogMsg(__LINE__, __FILE__, ok ? LOGF_INFO : LOGF_ERROR, "SCREENSHOT", "%s <%s>",
           ok ? "Written" : "Cannot write", path.c_str());
    frame = -2;
}

void AppTestAttachJoystick()
{
    std::string name;
    if (!PLAT_GetEnv("KORVANE_VIRTUAL_JOYSTICK", name) || name.empty())
        return;
    const int id = PLAT_JoystickAttachVirtual(name.c_str(), 8, 8);
    if (id < 0)
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "INPUT", "The virtual joystick \"%s\" could not be plugged in", name.c_str());
    else
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "INPUT", "Virtual joystick \"%s\" plugged in", name.c_str());
}

namespace
{
// The frame the gate file lets the main loop run to; no limit while the file is missing or does
// not hold a number.
unsigned GateFrame(const std::string& path)
{
    FILE* f = PLAT_FOpen(path.c_str(), "r");
    if (!f)
        return ~0u;
    unsigned frame = 0;
    const bool ok = std::fscanf(f, "%u", &frame) == 1;
    std::fclose(f);
    return ok ? frame : ~0u;
}
}   // namespace

void AppTestFramesAfterSync()
{
    static bool s_read = false;
    static FILE* s_counter = nullptr;
    static std::string s_gate;
    static int s_rate = 0;
    static int64_t s_due = 0;
    const unsigned frames = ++s_loopFrames;
    if (!s_read)
    {
        s_read = true;
        const long fps = strtol(PLAT_GetEnvOr("KORVANE_FRAME_RATE", "0").c_str(), nullptr, 10);
        if (fps > 0 && fps <= 1000)
        {
            SetFrameSteppedRate((int)fps);
            s_rate = (int)fps;
            LogMsg(__LINE__, __FILE__, LOGF_INFO, "TIME", "Clocks count frames at %ld a second", fps);
        }
        std::string path;
        if (PLAT_GetEnv("KORVANE_FRAME_COUNTER", path) && !path.empty())
            s_counter = PLAT_FOpen(path.c_str(), "w");
        PLAT_GetEnv("KORVANE_FRAME_GATE", s_gate);
    }
    if (s_rate > 0)
    {
        // No faster than the rate in real time either: a key held for so many frames then lasts
        // about as long as it did for a person, however quick the frames. A frame that comes
        // late is not made up for.
        const int64_t tps = PLAT_TicksPerSecond(), now = PLAT_Ticks(), period = tps / s_rate;
        if (s_due == 0 || now > s_due + period)
            s_due = now;
        s_due += period;
        if (s_due > now)
            PLAT_SleepPrecise((double)(s_due - now) / (double)tps);
    }
    if (s_counter)
    {
        PLAT_FSeek(s_counter, 0, SEEK_SET);
        fprintf(s_counter, "%010u\n", frames);
        fflush(s_counter);
    }
    // The test lets the frames run a stretch at a time: what it sends meanwhile (keys, the
    // pointer) comes in at the next frame, however long it took to send.
    if (!s_gate.empty() && GateFrame(s_gate) <= frames)
    {
        while (GateFrame(s_gate) <= frames)
            PLAT_SleepPrecise(0.001);
        // The next frame is due a frame's time after the gate opened, not at once after a
        // wait that counted as a late frame.
        if (s_rate > 0)
            s_due = PLAT_Ticks();
    }
}
