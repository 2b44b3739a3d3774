// The fly screen's time-scale message and its screenshots (see P_ProcFly.h).
#include "fly/P_ProcFly.h"

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_RecordFile.h"
#include "graphics/GR_Image.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Time.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const char kSrc[] = "src/FLY_DisplaySettings";
}

// The stored text is the key to the message on screen, so the old message must be found and
// released before the text is rebuilt.
void CProcFly::ShowTimeScale()
{
    if (!g_pFeedbackText)
        return;
    // The new scale replaces the message of the last one.
    int previous = m_TimeScaleText.IsEmpty() ? -1 : g_pFeedbackText->Find(m_TimeScaleText);
    if (previous >= 0)
        g_pFeedbackText->Release(previous, true);
    m_TimeScaleText.Assign(g_pTranslator ? g_pTranslator->GetText("IDS_TIME_SCALE", true) : "");
    // Covers both a missing translator and an empty translation, so the label never stands without
    // a word before it.
    if (m_TimeScaleText.IsEmpty())
        m_TimeScaleText.Assign("Time");
    m_TimeScaleText.Append(g_TimeScaleLabel);
    g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 255, 255, 255}, m_TimeScaleText, 2.0f);
}

void CProcFly::RequestScreenshot()
{
    if (g_pSoundAdmin)
        g_pSoundAdmin->Play(SoundHalvex::Camera, false);
    // Setting the count rather than adding to it merges requests made before the next
    // SaveScreenshot into one picture.
    m_nScreenshotCountdown = 1;
}

void CProcFly::SaveScreenshot()
{
    if (m_nScreenshotCountdown <= 0)
        return;
    // A count of 1 drops to 0 and the picture is taken in this same call; 2 would let one call
    // pass first. The request is used up here, so a failure further down is not retried.
    if (--m_nScreenshotCountdown > 0)
        return;
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    if (w <= 0 || h <= 0)
        return;
    if (!m_pScreenshot)
        m_pScreenshot = new CImage;
    // The image is kept between screenshots and rebuilt only when the window size has changed.
    if (m_pScreenshot->GetWidth() != w || m_pScreenshot->GetHeight() != h)
    {
        m_pScreenshot->Free();
        if (!m_pScreenshot->Create(w, h, 3))
            return;
    }
    m_pScreenshot->ReadScreen(0, 0);

    const char* folder = g_DirTable[DIR_SNAPSHOT];
    TPlatLocalTime now;
    PLAT_LocalTime(now);
    CStr base, name, path;
    // Year 2024, month 3, day 5 at 14:07:09 gives "img-240305140709".
    base.Format("img-%2.2d%2.2d%2.2d%2.2d%2.2d%2.2d", (now.year - 2000) % 100, now.month, now.day, now.hour,
                now.minute, now.second);
    // Two screenshots in one second keep both pictures.
    FreeFileName(&name, folder, base, ".jpg");
    // Save writes it whole under a temporary name, then gives it its own.
    PathJoin(&path, folder, name);
    // Cleared so that the failure text below cannot report an error left by an earlier call.
    PLAT_SetLastError(0);
    if (!m_pScreenshot->Save(path))
    {
        const std::string text = PLAT_WithLastErrorText("The screenshot could not be saved");
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "SNAPSHOT", "%s <%s>", text.c_str(), path.Get());
        if (g_pFeedbackText)
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 120, 120, 255}, text.c_str(), 3.0f);
        return;
    }
    // Holds the name without its folder, and after a failed save still the previous one.
    m_LastScreenshot = name;
    LogMsg(__LINE__, kSrc, LOGF_INFO, "SNAPSHOT", "Screenshot <%s> saved", path.Get());
    if (m_pDwpPanel)
        m_pDwpPanel->StartPhotoFlash();
}
