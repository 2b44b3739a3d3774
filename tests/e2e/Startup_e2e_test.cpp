// The real program under the test runner's X server: the fly screen comes up, Esc ends the
// run with exit code 0 and the services are made and freed in their fixed order; a killed run
// is reported at the next start; the one-shot switches and a wrong working folder end with a
// failure code.
#include "E2eProgram.h"

#include <osg/Image>
#include <osgDB/ReadFile>

#include <algorithm>
#include <dirent.h>
#include <regex>
#include <sys/prctl.h>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
// Every service's log text in the fixed order the main object makes and frees them. The
// lines a build writes must follow this order; services not built yet are simply absent.
const std::vector<std::string> kInitOrder = {
    "CCommandFeedback", "PluginAdmin", "g_pConfig->Init1", "AirfoilBank", "StarCatalogue", "Time",
    "TimerApp", "MouseRectHitList", "GR::Init", "EnumTextSim", "KeyboardAxes", "CreateHalvexWindow",
    "Input", "SoundAdmin", "User", "Game", "Asteroids", "Config->Init2", "FeatureClassList",
    "LessonAdmin", "TrainingProgress", "ProcessAdmin", "DeveloperMenuAdmin", "RecAdmin", "Network"};
// The window is closed after the screens, textures and scenes that need its context.
const std::vector<std::string> kEndOrder = {
    "Online", "Config", "CCommandFeedback", "CSoundPowerPlant", "PluginLoaderDLL", "PluginAdmin",
    "Network", "User", "UserAdmin", "LessonAdmin", "TrainingProgress", "ProcessesAdmin",
    "FeatureClassList", "GR", "Scene_EditModel", "CloseHalvexWindow", "Game", "Asteroids",
    "RecAdmin", "TimeStatistic", "MouseRectList", "MouseRectHitList", "Config", "Input",
    "ControllerManager", "JoystickManager", "FunctionControlMapManager", "SoundHalvex",
    "SoundAdmin", "KeyboardAxes", "DeveloperMenuAdmin", "EndStringListAxis", "Translator",
    "ConfigLanguage", "AirfoilBank", "GlobalSignalGenerators", "EnumTextSim", "FileSystem",
    "TimerApp", "FeedbackSim"};

// Every logged text appears in `order`, later lines further down the list.
void ExpectInOrder(const std::vector<std::string>& logged, const std::vector<std::string>& order)
{
    size_t at = 0;
    for (const auto& text : logged)
    {
        auto it = std::find(order.begin() + at, order.end(), text);
        ASSERT_NE(it, order.end()) << "\"" << text << "\" out of order or unknown";
        at = (size_t)(it - order.begin()) + 1;
    }
}

bool WaitForFile(const std::string& path, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!PLAT_IsFile(path.c_str()))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(StartScreenE2e, StartsIntoTheFlyScreenAndExitsOnTheExitKey)
{
    CE2eHome home;
    home.DebugLog();   // the model's position line is a debug line
    const std::string shot = home.Root() + "/start_screen.png";
    CE2eProgram run(home, {}, {{"KORVANE_SCREENSHOT", shot}, {"KORVANE_SCREENSHOT_FRAME", "5"}});
    ASSERT_TRUE(run.WaitForWindow());
    EXPECT_TRUE(PLAT_IsFile((home.Output() + "/CrashMarker").c_str()));
    ASSERT_TRUE(WaitForFile(shot, 30));
    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();

    EXPECT_FALSE(PLAT_Exists((home.Output() + "/CrashMarker").c_str()));

    const std::string log = home.LogText();
    const auto init = LogMessages(log, "src\\Halvex", "INIT");
    const auto end = LogMessages(log, "src\\Halvex", "END");
    ExpectInOrder(init, kInitOrder);
    ExpectInOrder(end, kEndOrder);
    for (const char* made : {"AirfoilBank", "Time", "TimerApp", "GR::Init", "EnumTextSim",
                             "CreateHalvexWindow", "ProcessAdmin"})
        EXPECT_NE(std::find(init.begin(), init.end(), made), init.end()) << made;
    for (const char* freed : {"ProcessesAdmin", "GR", "Scene_EditModel", "CloseHalvexWindow",
                              "TimeStatistic", "AirfoilBank", "FileSystem", "TimerApp"})
        EXPECT_NE(std::find(end.begin(), end.end(), freed), end.end()) << freed;
    const auto mainEnd = LogMessages(log, "src\\MainHLVX", "END");
    ASSERT_FALSE(mainEnd.empty());
    EXPECT_EQ(mainEnd.front(), "Main Loop");
    EXPECT_EQ(mainEnd.back(), "Closing log file. Thank you for your attention.");
    EXPECT_FALSE(LogMessages(log, "src\\MainHLVX", "TRACE_FIRST_CYCLES").empty());

    // The picture is the fly screen: the Island's sky at the top, its grass at the bottom.
    osg::ref_ptr<osg::Image> image = osgDB::readImageFile(shot);
    ASSERT_TRUE(image.valid());
    PLAT_CopyFile(shot.c_str(), (PLAT_ExeDir() + "/e2e_start_screen.png").c_str());
    const int w = image->s(), h = image->t();
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    auto pixel = [&](int x, int yFromTop) {
        // Images read from files have their first row at the bottom.
        return image->getColor(x, h - 1 - yFromTop);
    };
    // Below the top menu bar.
    osg::Vec4 sky = pixel(w / 2, 45), ground = pixel(w / 8, h - 5);
    EXPECT_GT(sky.b(), sky.r() + 0.1f);
    EXPECT_GT(ground.g(), ground.b());
    EXPECT_NE(log.find("Model Trainer40 at"), std::string::npos);
}

// Every airfoil shipped in the data folder is offered once the program has started.
TEST(StartScreenE2e, ShippedAirfoilsAreListedAtStart)
{
    std::vector<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_DATA_DIR))
        if (entry.path().extension() == ".AFL")
            shipped.push_back(entry.path().stem().string());
    ASSERT_GE(shipped.size(), 7u);

    CE2eHome home;
    CE2eProgram run(home, {});
    ASSERT_TRUE(run.WaitForWindow());
    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();
    const auto listed = LogMessages(home.LogText(), "src\\Halvex", "AIRFOIL");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].rfind(std::to_string(shipped.size()) + " airfoils:", 0), 0u) << listed[0];
    for (const auto& name : shipped)
        EXPECT_NE((listed[0] + " ").find(" " + name + " "), std::string::npos) << name;
}

TEST(StartScreenE2e, KilledRunIsReportedAtTheNextArgumentlessStart)
{
    CE2eHome home;
    {
        CE2eProgram first(home, {});
        ASSERT_TRUE(first.WaitForWindow());
        first.Kill();
    }
    ASSERT_TRUE(PLAT_IsFile((home.Output() + "/CrashMarker").c_str()));
    const std::string killedLog = home.LogText();
    ASSERT_FALSE(killedLog.empty());

    CE2eProgram second(home, {});
    ASSERT_TRUE(second.WaitForWindow());
    ASSERT_TRUE(second.SendKey("alt+F4"));
    ASSERT_EQ(second.WaitExit(), 0);
    EXPECT_NE(second.Stderr().find("did not end normally"), std::string::npos) << second.Stderr();
    EXPECT_FALSE(LogMessages(home.LogText(), "log", "MSGBOX").empty());
    EXPECT_FALSE(PLAT_Exists((home.Output() + "/CrashMarker").c_str()));
    // The killed run's log is kept beside the new one.
    EXPECT_EQ(CE2eHome::ReadAll(home.Output() + "/log/Log_previous.txt"), killedLog);
}

// A child of this process named Korvane-RC other than `except`, or 0.
pid_t FindProgramChild(pid_t except)
{
    DIR* proc = opendir("/proc");
    pid_t found = 0;
    while (dirent* e = proc ? readdir(proc) : nullptr)
    {
        const pid_t pid = (pid_t)atoi(e->d_name);
        if (pid <= 0 || pid == except)
            continue;
        // "pid (comm) state ppid ..."
        const std::string stat = CE2eHome::ReadAll("/proc/" + std::string(e->d_name) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(Korvane-RC)") == std::string::npos)
            continue;
        int ppid = 0;
        char state = 0;
        if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid())
            found = pid;
    }
    if (proc)
        closedir(proc);
    return found;
}

TEST(StartScreenE2e, RestartCommandStartsTheProgramAgainAfterTheShutDown)
{
    // The restarted program's parent ends: this process adopts it, so the test can end it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    CE2eHome home;
    {
        CE2eProgram first(home, {});   // writes the key definitions
        ASSERT_TRUE(first.WaitForWindow());
        ASSERT_TRUE(first.SendKey("alt+F4"));
        ASSERT_EQ(first.WaitExit(), 0);
    }
    const std::string configPath = home.Output() + "/Config_v0600.txt";
    const std::string config = CE2eHome::ReadAll(configPath);
    const std::regex unbound("(\\.KEY\\s+)\"\"(\\s+\\.FUNCTION UC_APP_RESTART_APPLICATION\\b)");
    const std::string bound = std::regex_replace(config, unbound, "$1\"CTRL+F11\"$2");
    ASSERT_NE(bound, config);
    {
        std::ofstream out(configPath, std::ios::binary | std::ios::trunc);
        out << bound;
    }

    CE2eProgram second(home, {});
    ASSERT_TRUE(second.WaitForWindow());
    ASSERT_TRUE(second.SendKey("ctrl+F11"));
    ASSERT_EQ(second.WaitExit(), 0);

    pid_t restarted = 0;
    for (int i = 0; i < 1500 && !restarted; ++i)
    {
        restarted = FindProgramChild(second.Pid());
        if (!restarted)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(restarted, 0) << "no restarted program";
    CE2eProgram third(restarted, home);
    ASSERT_TRUE(third.WaitForWindow());
    ASSERT_TRUE(third.SendKey("alt+F4"));
    EXPECT_EQ(third.WaitExit(), 0);
    // The new run started with no arguments after a complete shut-down (no crash reported).
    const std::string log = home.LogText();
    EXPECT_EQ(LogMessages(log, "src\\MainHLVX", "PARAMS").size(), 1u);
    EXPECT_TRUE(LogMessages(log, "log", "MSGBOX").empty()) << log;
    EXPECT_FALSE(PLAT_Exists((home.Output() + "/CrashMarker").c_str()));
}

TEST(StartScreenE2e, OneShotSwitchesEndWithoutAWindowAndFailWhenTheyCannotRun)
{
    struct
    {
        std::vector<std::string> args;
        bool succeeds;
        const char* logged;   // in Log.txt, Log_download.txt or Log_upload.txt
        const char* logFile;
    } cases[] = {
        {{"-download", "file:///etc/passwd", "x.txt"}, false, "only https://", "Log_download.txt"},
        {{"-download", "https://example.org/a", "/etc/passwd"}, false, "not inside the output folder", "Log_download.txt"},
        // Nothing listens on port 1: the connection is refused at once.
        {{"-download", "https://127.0.0.1:1/a", "temp/a.zip"}, false, "Error during download", "Log_download.txt"},
        {{"-upload", "stats.txt"}, false, "Missing arguments", "Log_upload.txt"},
        {{"-POcreate"}, false, "Wrong number of arguments in command -POcreate", "Log.txt"},
        {{"-POmerge", "a.po"}, false, "Missing arguments in command -POmerge", "Log.txt"},
        // The confirmation answers its default (yes) without a person.
        {{"-R"}, true, "Reset Config", "Log.txt"},
    };
    for (const auto& c : cases)
    {
        CE2eHome home;
        CE2eProgram run(home, c.args);
        const int code = run.WaitExit();
        EXPECT_EQ(code == 0, c.succeeds) << c.args[0] << " exit code " << code;
        const std::string log = CE2eHome::ReadAll(home.Output() + "/log/" + c.logFile);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.args[0] << "\n" << log;
        EXPECT_EQ(log.find("CreateHalvexWindow"), std::string::npos) << c.args[0];
        // A start with arguments never leaves a crash marker behind.
        EXPECT_FALSE(PLAT_Exists((home.Output() + "/CrashMarker").c_str()));
    }
}

TEST(StartScreenE2e, WrongWorkingFolderEndsWithAFailureCode)
{
    CE2eHome home;
    // Under another name the program does not find itself in its folder.
    const std::string copy = home.Root() + "/renamed_program";
    ASSERT_TRUE(PLAT_CopyFile(CE2eProgram::ExePath().c_str(), copy.c_str()));
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    CE2eProgram run(home, {}, {}, copy);
    EXPECT_EQ(run.WaitExit(), 1);
    EXPECT_NE(run.Stderr().find("Wrong working directory"), std::string::npos) << run.Stderr();
}
}  // namespace

namespace
{
TEST(StartScreenE2e, WindowThatCannotBeMadeIsReportedAndTheRunFails)
{
    // No display at all, a display that cannot be opened, and the X driver asked for by name
    // with no display: SDL's offscreen driver is never taken in their place.
    // The last as a person starts it (boxes on): the box cannot be shown, so the reason goes to
    // standard error, not only to the log.
    const struct
    {
        const char* display;
        const char* driver;
        const char* reason;
        bool boxes = false;
    } cases[] = {
        {nullptr, nullptr, "DISPLAY is not set"},
        {":987", nullptr, "DISPLAY is \":987\""},
        {"", "x11", "SDL video: "},
        {":987", nullptr, "DISPLAY is \":987\"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + (c.boxes ? " with boxes" : ""));
        CE2eHome home;
        CE2eProgram run(home, {},
                        {{"DISPLAY", c.display ? c.display : CE2eProgram::kUnset},
                         {"WAYLAND_DISPLAY", CE2eProgram::kUnset},
                         {"SDL_VIDEODRIVER", c.driver ? c.driver : CE2eProgram::kUnset},
                         {"KORVANE_DIALOGS", c.boxes ? CE2eProgram::kUnset : "none"}});
        EXPECT_EQ(run.WaitExit(), 1);
        const std::string err = run.Stderr();
        EXPECT_NE(err.find("could not be created"), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        const std::string log = home.LogText();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_FALSE(LogMessages(log, "src\\Halvex", "END").empty());
        EXPECT_EQ(LogMessages(log, "src\\MainHLVX", "END").back(),
                  "Closing log file. Thank you for your attention.");
        EXPECT_FALSE(PLAT_Exists((home.Output() + "/CrashMarker").c_str()));
        // The output folder is free for the next start.
        int handle = -1;
        EXPECT_EQ(PLAT_TryLockFile((home.Output() + "/.korvane_rc.lock").c_str(), &handle), 1);
        PLAT_UnlockFile(handle);
    }
}
}  // namespace

// The user's site selected at the start has a 3-D file with a few bytes changed, of the kind that
// made the scene reader abort every start: the program starts, says which file it did not load,
// flies with a placeholder for the scenery and ends normally.
TEST(StartScreenE2e, ADamagedSelectedSiteCostsAMessageNotTheStart)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_SCENARIO", "\"Pond\""}});
    const std::string pond = std::string(KORVANE_TEST_DATA) + "scenario/Pond/";
    for (const char* f : {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt", "Pond_NAV.txt"})
        std::filesystem::copy_file(pond + f, home.Output() + "/" + f);
    std::string ive = CE2eHome::ReadAll(pond + "Pond.ive");
    for (const auto& flip : {std::pair<size_t, int>{154, 67}, {650, 218}, {103, 224}})
        ive.at(flip.first) = (char)(ive.at(flip.first) ^ flip.second);
    std::ofstream(home.Output() + "/Pond.ive", std::ios::binary | std::ios::trunc) << ive;

    CE2eProgram run(home, {});
    ASSERT_TRUE(run.WaitForWindow()) << run.Stderr();
    ASSERT_TRUE(run.WaitFrames(10)) << run.Stderr();
    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();
    EXPECT_NE(run.Stderr().find("The 3-D file " + home.Output() + "/Pond.ive is not loaded"), std::string::npos)
        << run.Stderr();
    EXPECT_NE(home.LogText().find("Name Pond"), std::string::npos);
}
