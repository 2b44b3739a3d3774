// The program's entry flow (see App_Main.h): start-up in its fixed order, the one-shot tools,
// the frame loop and the shut-down in its fixed, logged order.
#include "app/App_Main.h"

#include "app/App_Screenshot.h"
#include "app/App_Tools.h"
#include "app/Halvex.h"
#include "app/P_ProcessesAdmin.h"
#include "core/Config.h"
#include "core/ConfigLanguage.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "fly/FLY_AviCapture.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_Splash.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "core/Units.h"
#include "core/Win_Services.h"
#include "core/Win_Ver.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/GR_Texture.h"
#include "graphics/OSG_Utils.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Audio.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Window.h"
#include "views/V_ViewFly.h"

#include <cstdlib>
#include <string>
#include <vector>

TAppSwitches g_AppSwitches;
CStr g_AppExePath;
CStr g_AppExeFileName;
CStr g_StartScenario;
CStr g_PluginFolder;
bool g_bCrashDetected = false;
int g_nAppExitState = 0;
int g_nAppExitCode = 0;
int g_bRestartRequested = 0;
bool g_bTraceFirstCycles = true;

namespace
{
// The log's source field of the entry flow, as the program has always written it.
const char kSrc[] = "src/MainHLVX";
const char kCaption[] = "Korvane RC";
const char kCrashMarker[] = "CrashMarker";

bool g_crashMarkerCreated = false;
CStopwatch g_frameWatch;
CStopwatch g_renderWatch;

// The start-up benchmarks time a real start from exec on. Given a descriptor number in
// KORVANE_FIRST_FRAME_FD, the first swap writes one byte to it and the run ends after that
// frame. Given one in KORVANE_FIRST_FLYING_FRAME_FD, the swap of the first frame that shows the
// site with the model in the main view (outside the intro flight) writes the number of swaps so
// far as text to it (a tool counting swaps from outside finds the same frame) and the run ends
// after it; with a path in KORVANE_FIRST_FLYING_FRAME_SHOT that frame is also written there as
// a picture. The swaps are counted where they are made (PLAT_WindowSwapCount), the loading
// screen's included.

int ReportFd(const char* name)
{
    std::string fdText;
    if (!PLAT_GetEnv(name, fdText) || fdText.empty())
        return -1;
    const int fd = atoi(fdText.c_str());
    return fd > 2 ? fd : -1;
}

void ReportFirstSwap()
{
    static bool s_reported = false;
    if (s_reported)
        return;
    s_reported = true;
    const int fd = ReportFd("KORVANE_FIRST_FRAME_FD");
    if (fd < 0)
        return;
    PLAT_FdWrite(fd, "1", 1);
    PLAT_FdClose(fd);
    RequestAppExit(0);
}

// Before the swap: true when this frame is the first flying one (its picture is taken then).
bool IsFirstFlyingFrame()
{
    static bool s_seen = false;
    if (s_seen || CViewFly::FlyingFramesDrawn() == 0)
        return false;
    s_seen = true;
    std::string shot;
    if (PLAT_GetEnv("KORVANE_FIRST_FLYING_FRAME_SHOT", shot) && !shot.empty())
        AppWriteScreenshot(shot.c_str());
    return true;
}

void ReportFirstFlyingSwap()
{
    const int fd = ReportFd("KORVANE_FIRST_FLYING_FRAME_FD");
    if (fd < 0)
        return;
    const std::string count = std::to_string(PLAT_WindowSwapCount()) + "\n";
    PLAT_FdWrite(fd, count.data(), count.size());
    PLAT_FdClose(fd);
    RequestAppExit(0);
}

void Log(int line, const char* category, const char* text)
{
    LogMsg(line, kSrc, LOGF_INFO, category, "%s", text);
}
#define MAIN_LOG(category, text) Log(__LINE__, category, text)

void FreeTempStrings()
{
    delete g_pTempStr;
    delete g_pTempStr2;
    delete g_pTempStr3;
    g_pTempStr = g_pTempStr2 = g_pTempStr3 = nullptr;
}

// The window's and the sound's warm-ups may still be loading libraries when a start ends
// early: the process waits for them rather than ending under them.
void EndWarmUps()
{
    PLAT_WindowWarmUpEnd();
    PLAT_SoundWarmUpEnd();
}

// The end of a start that stopped before the simulator existed (a tool or a failure).
int EndEarly(int exitCode)
{
    delete g_pTranslator;
    delete g_pConfigLanguage;
    if (LogIsOpen())
        CloseLog();
    UnlockOutputFolder();
    FreeDirTable();
    FreeTempStrings();
    EndWarmUps();
    return exitCode;
}

const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

void LogStartInfo(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i)
        MAIN_LOG("PARAMS", argv[i] ? argv[i] : "");
    static const struct
    {
        int slot;
        const char* format;
    } dirs[] = {
        {DIR_EXE, "EXE       %s"},     {DIR_OUTPUT, "OUTPUT    %s"}, {DIR_TEMP, "TEMP      %s"},
        {DIR_LOG, "LOG       %s"},     {DIR_AIRFOIL, "AIRFOIL   %s"}, {DIR_MODEL, "MODEL     %s"},
        {DIR_TEXTURES, "TEXTURES  %s"}, {DIR_3D, "3D        %s"},     {DIR_CONFIG, "CONFIG    %s"},
        {DIR_SOUND, "SOUND     %s"},
    };
    for (const auto& d : dirs)
    {
        CStr line;
        line.Format(d.format, g_DirTable[d.slot]);
        MAIN_LOG("DIR", line);
    }
    CStr line;
    line.Format("ExeFile   %s", g_AppExeFileName.c_str());
    MAIN_LOG("DIR", line);
    line.Format("KeyboardLayout %s", PLAT_KeyboardLayout().c_str());
    MAIN_LOG("SYS", line);
    LogWindowsVersion();
}

// The crash marker of an argument-less start: found means the previous run did not end.
void CheckAndCreateCrashMarker()
{
    const char* out = g_DirTable[DIR_OUTPUT];
    if (FileSystem::Exists(kCrashMarker, out))
    {
        g_bCrashDetected = true;
        ShowMessageBoxText(AppText("IDS_PROGRAM_CRASHED_CHECK_VIDEO_DRIVER",
                                   "The program did not end normally last time. If this "
                                   "happens again, please install the latest driver of your "
                                   "graphics card."),
                           kCaption);
    }
    CFile* f = FileSystem::Open(kCrashMarker, out, FILE_MODE_WRITE);
    g_crashMarkerCreated = f != nullptr;
    FileSystem::Close(&f);
}
}  // namespace

// ---------------------------------------------------------------- switches and requests

void ReportOutputFolderMoved()
{
    std::string wanted, why;
    if (!GetOutputFolderPassedOver(&wanted, &why))
        return;
    const std::string taken = PLAT_NativePath(g_DirTable[DIR_OUTPUT]);
    LogMsg(__LINE__, kSrc, LOGF_WARN, "INIT", "The output folder <%s> cannot be used: %s. The output folder <%s> is used instead",
           wanted.c_str(), why.c_str(), taken.c_str());
    CStr text;
    text.Format(TranslatedFormat("IDS_MSG_OUTPUT_DIR_MOVED"), wanted.c_str(), why.c_str(), taken.c_str());
    ShowMessageBoxText(text, kCaption);
}

TAppSwitches ParseAppSwitches(int argc, const char* const* argv)
{
    TAppSwitches s;
    if (argc < 2 || !argv || !argv[1])
        return s;
    const char* a = argv[1];
    s.reset = StrEqualsNoCase(a, "-r");
    s.startScenario = StrEqualsNoCase(a, "-s");
    s.download = StrEqualsNoCase(a, "-download");
    s.upload = StrEqualsNoCase(a, "-upload");
    s.dbgs = StrEqualsNoCase(a, "-DBGS");
    s.certificateDebug = StrEqualsNoCase(a, "-certificate_debug");
    s.poCreate = StrEqualsNoCase(a, "-POcreate");
    s.poConvertToTxt = StrEqualsNoCase(a, "-POconvert_to_txt");
    s.poConvertToPo = StrEqualsNoCase(a, "-POconvert_to_po");
    s.poMerge = StrEqualsNoCase(a, "-POmerge");
    s.plugin = StrEqualsNoCase(a, "-plugin");
    return s;
}

void RequestAppExit(int restart)
{
    g_nAppExitState = 1;
    if (restart != 2)
        g_bRestartRequested = restart;
}

void RequestAppExitWithCode(int code)
{
    g_nAppExitCode = code;
    RequestAppExit(0);
}

void ProcessExitRequest()
{
    if (g_nAppExitState == 1)
        g_nAppExitState = 2;
}

void TraceFirstCycles(const char* step)
{
    if (g_bTraceFirstCycles)
        LogMsg(__LINE__, kSrc, LOGF_INFO, "TRACE_FIRST_CYCLES", "%s", step);
}

// ---------------------------------------------------------------- start-up

int AppStartUp(int argc, const char* const* argv)
{
    g_nAppExitState = 0;
    g_nAppExitCode = 0;
    g_bRestartRequested = 0;
    g_bTraceFirstCycles = true;
    g_bCrashDetected = false;
    g_crashMarkerCreated = false;
    g_StartScenario.Empty();
    g_PluginFolder.Empty();

    g_AppExePath = (argc > 0 && argv && argv[0]) ? argv[0] : "";
    g_AppExeFileName = FileNamePart(g_AppExePath);
    g_AppSwitches = ParseAppSwitches(argc, argv);
    const TAppSwitches& sw = g_AppSwitches;
    // A start that will open the window has the slow parts of the window and of the sound device
    // begun at once.
    if (!sw.download && !sw.upload && !sw.reset && !sw.poCreate && !sw.poConvertToTxt && !sw.poConvertToPo &&
        !sw.poMerge)
    {
        PLAT_WindowWarmUp();
        PLAT_SoundWarmUp();
    }

    g_pTempStr2 = new CStr;
    g_pTempStr3 = new CStr;
    g_pTempStr = new CStr(3000);

    InitDirTable();
    if (!IsWorkingDirectoryValid())
    {
        // No log exists yet: the boxes are all the user gets.
        ShowMessageBox("Wrong working directory. Program will now exit.", kCaption);
        ShowMessageBox(g_DirTable[DIR_EXE], kCaption);
        return EndEarly(1);
    }
    // One run per output folder: a second one would delete the first one's log, share its
    // crash marker and write the same settings. Transfers are started by a running program and
    // write only their own log.
    if (!sw.download && !sw.upload && LockOutputFolder() == 0)
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_MSG_ALREADY_RUNNING"),
                    PLAT_NativePath(g_DirTable[DIR_OUTPUT]).c_str());
        ShowMessageBox(text, kCaption);   // no log: the log is the running program's
        return EndEarly(1);
    }

    CStr logPath;
    PathJoin(&logPath, g_DirTable[DIR_LOG],
             sw.download ? "Log_download.txt" : sw.upload ? "Log_upload.txt" : "Log.txt");
    if (!sw.download && !sw.upload)
    {
        // The last run's log stays readable beside the new one (a crash is reported by this run).
        CStr previous;
        PathJoin(&previous, g_DirTable[DIR_LOG], "Log_previous.txt");
        if (PLAT_IsFile(PLAT_NativePath(logPath).c_str()))
            PLAT_MoveFile(PLAT_NativePath(logPath).c_str(), PLAT_NativePath(previous).c_str());
    }
    if (!OpenLog(logPath))
        return EndEarly(1);   // OpenLog has shown "Cannot open file ..."
    LogVersion();
    LogStartInfo(argc, argv);
    // A recording a killed run left is kept, cut after its last whole frame.
    SetLeftoverKeeper([](const char* folder, const char* name) { return RecRecoverLeftover(folder, name); });
    RemoveLeftoverTempFiles();

    if (sw.download || sw.upload)
        return EndEarly(RunTransferSwitch(argc, argv));

    if (sw.plugin && argc >= 3)
        g_PluginFolder = argv[2];
    OSG_LogVersion();
    MAIN_LOG("INIT", "Translator Start");
    g_pConfigLanguage = new CConfigLanguage;
    const int secondLanguage = g_pConfigLanguage->GetSecondLanguage();
    g_pTranslator = new CTranslator;
    g_pTranslator->Load(g_pConfigLanguage->GetLanguage(), secondLanguage);
    MAIN_LOG("INIT", "Translator Done");

    if (argc == 1)
        CheckAndCreateCrashMarker();

    if (sw.poCreate || sw.poConvertToTxt || sw.poConvertToPo || sw.poMerge)
        return EndEarly(RunTranslationSwitch(argc, argv));

    ReportOutputFolderMoved();
    if (!IsDirWritable(g_DirTable[DIR_OUTPUT]))
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_MSG_OUTPUT_DIR_NOT_VALID"), g_DirTable[DIR_OUTPUT]);
        ShowMessageBoxText(text, kCaption);
    }
    MAIN_LOG("INIT", "Folder Writable");

    if (sw.reset)
    {
        if (AskYesNo(AppText("IDS_MSG_RESTORE_CONFIRMATION_REQUEST",
                             "Restore the default configuration? Your settings will be lost."),
                     kCaption) == 1)
        {
            RestoreDefaultConfig();
            ShowMessageBoxText(AppText("IDS_MSG_RESTORE_HAS_BEEN_PERFORMED",
                                       "The default configuration has been restored."),
                               kCaption);
        }
        MAIN_LOG("INSTALL", "Reset Config");
        return EndEarly(0);
    }
    if (sw.startScenario && argc >= 3)
        g_StartScenario = argv[2];

    WriteInstallInfo();
    MAIN_LOG("INIT", "Registry");
    CreateUnitNameLists();
    MAIN_LOG("INIT", "Units");
    CDisplaySettings::Init();
    MAIN_LOG("INIT", "CDisplaySettings::Init");
    OSG_SetNotifyLevel();

    g_pHalvex = new CHalvex;
    if (!g_pHalvex->Init())
    {
        // The shut-down below frees what Init made; the run counts as failed.
        AppShutDown();
        return 1;
    }
    MAIN_LOG("INIT", "g_pHalvex->Init");
    return -1;
}

// ---------------------------------------------------------------- the frame loop

bool AppRunFrame()
{
    if (g_nAppExitState == 1)
        ProcessExitRequest();
    if (g_nAppExitState == 2)
        return false;

    g_frameWatch.Restart();
    TraceFirstCycles("Timer");
    if (g_pTimeStatistic)
        g_pTimeStatistic->NewFrame();
    TimeStat_Start("Total");
    TimeStat_Start("DispatchMessage");
    TraceFirstCycles("ClearInput");
    g_bTraceFirstCycles = g_FrameCounter < 5;

    WIN_PumpMessages();
    TimeStat_Stop("DispatchMessage");
    TraceFirstCycles("DispatchMessage");
    if (WIN_IsResized())
    {
        WIN_ClearResized();
        if (g_pProcessesAdmin)
            g_pProcessesAdmin->ReshapeAll();
    }
    TraceFirstCycles("Dispatch2");

    TimeStat_Start("Run");
    g_pHalvex->Run();
    TraceFirstCycles("Run");
    TimeStat_Stop("Run");

    if (WIN_IsNotMinimized())
    {
        g_renderWatch.Restart();
        TimeStat_Start("Render");
        g_pHalvex->Render();
        TraceFirstCycles("Render");
        TimeStat_Stop("Render");
        AppScreenshotAfterRender();
        const bool firstFlying = IsFirstFlyingFrame();
        WIN_SwapBuffers();
        ReportFirstSwap();
        if (firstFlying)
        {
            // Loading is over: the pictures it decoded (ahead, or to measure glyphs) that are
            // not drawn go back.
            GR_DropPrefetchedPictures();
            if (g_pTextureList)
            {
                g_pTextureList->DropUndrawnPictures();
                // The loading screen's pictures: read again should a loading screen show.
                g_pTextureList->UnloadUndrawnThisFrame();
            }
            OSG_CloseReaderLibraries();
            ReportFirstFlyingSwap();
        }
        if (g_pTextureList)
            g_pTextureList->EndFrame();
        TraceFirstCycles("Swap");
        g_renderWatch.Pause();
        g_RenderTime = (float)g_renderWatch.GetElapsed();
    }

    int width, height, bits, frequency;
    CDisplaySettings::GetCurrentResolution(width, height, bits, frequency);
    LimitFrameRate(g_frameWatch, frequency);

    TimeStat_Start("Sync");
    g_pHalvex->Sync();
    TraceFirstCycles("Sync");
    TimeStat_Stop("Sync");
    TraceFirstCycles("Sync2");
    WriteAviFrame();
    AppTestFramesAfterSync();
    TraceFirstCycles("FPS2");

    if (!WIN_IsAppActive() && g_SleepWhenNotActive >= 0)
    {
        TimeStat_Start("Sleep when Windows Not Active");
        WIN_SleepPrecise(g_SleepWhenNotActive);
        TimeStat_Stop("Sleep when Windows Not Active");
    }
    TraceFirstCycles("Wait");
    TimeStat_Stop("Total");
    return true;
}

// ---------------------------------------------------------------- shut-down

int AppShutDown()
{
    MAIN_LOG("END", "Main Loop");
    StopAviRecording(false);
    MAIN_LOG("END", "AVI");
    delete g_pHalvex;
    g_pHalvex = nullptr;
    MAIN_LOG("END", "End Halvex");
    if (g_crashMarkerCreated)
    {
        FileSystem::Delete(kCrashMarker, g_DirTable[DIR_OUTPUT]);
        g_crashMarkerCreated = false;
    }
    ClearTempDir();
    MAIN_LOG("END", "TempFiles");
    FreeDirTable();
    MAIN_LOG("END", "Directories");
    FreeUnitNameLists();
    MAIN_LOG("END", "Units");
    FreeSplashScreen();
    MAIN_LOG("END", "Progress");
    CDisplaySettings::End();
    MAIN_LOG("END", "DisplaySettings");
    CDisplaySettings::RestoreInitialResolution();
    FreeTempStrings();
    MAIN_LOG("END", "StringAux");
    MAIN_LOG("END", "Closing log file. Thank you for your attention.");
    CloseLog();
    // Before a restart starts the next run, which takes the lock itself.
    UnlockOutputFolder();
    EndWarmUps();

    if (g_bRestartRequested == 1)
    {
        // The program's own file, started afresh with no arguments: no shell, no command line.
        const std::string self = PLAT_ExePath();
        if (self.empty() || !PLAT_Spawn({self}, false))
            return 1;
    }
    return g_nAppExitCode;
}

int AppMain(int argc, const char* const* argv)
{
    const int started = AppStartUp(argc, argv);
    if (started >= 0)
        return started;
    while (AppRunFrame())
    {
    }
    return AppShutDown();
}
