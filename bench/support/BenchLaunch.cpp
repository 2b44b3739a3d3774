#include "BenchLaunch.h"

#include "app/App_Main.h"
#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Cursor.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

CBenchChild::CBenchChild(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, int closeFd, const std::string& cwd)
{
    // Everything the child needs is built before the fork.
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e)
        envText.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argText = args;
    argText.insert(argText.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : argText)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    m_Started = std::chrono::steady_clock::now();
    m_Pid = fork();
    if (m_Pid == 0)
    {
        if (closeFd >= 0)
            close(closeFd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
        {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (m_Pid < 0)
        m_bReaped = true;
}

CBenchChild::~CBenchChild()
{
    End();
}

double CBenchChild::SecondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
}

void CBenchChild::Reap(int options)
{
    if (m_bReaped)
        return;
    int status = 0;
    struct rusage usage = {};
    pid_t got;
    do
        got = wait4(m_Pid, &status, options, &usage);
    while (got < 0 && errno == EINTR);
    if (got < 0)   // not ours to wait for any more: nothing is left running
    {
        m_bReaped = true;
        return;
    }
    if (got != m_Pid)
        return;
    m_bReaped = true;
    m_bExitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m_Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    m_PeakMiB = double(usage.ru_maxrss) / 1024.0;
}

bool CBenchChild::Running()
{
    Reap(WNOHANG);
    return !m_bReaped;
}

double CBenchChild::End(double* pCpu)
{
    if (!m_bReaped)
    {
        Reap(WNOHANG);
        if (!m_bReaped)
            kill(m_Pid, SIGKILL);
        Reap(0);
    }
    if (pCpu)
        *pCpu = m_Cpu;
    return m_PeakMiB;
}

namespace
{
// A field of /proc/<pid>/status in MiB ("VmRSS:", "VmHWM:"), 0 when unknown.
double StatusMiB(pid_t pid, const char* field)
{
    std::string status;
    if (!PLAT_ReadWholeFile(("/proc/" + std::to_string(pid) + "/status").c_str(), status))
        return 0.0;
    const size_t at = status.find(field);
    return at == std::string::npos ? 0.0 : std::atof(status.c_str() + at + strlen(field)) / 1024.0;
}

// True once a visible window of the process exists (xdotool asks the X server).
bool WindowShown(pid_t pid)
{
    int code = -1;
    return PLAT_Spawn({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, true, &code) &&
           code == 0;
}
}  // namespace

double CBenchChild::ResidentMiB() const
{
    return m_bReaped ? 0.0 : StatusMiB(m_Pid, "VmRSS:");
}

double CBenchChild::PeakResidentMiB() const
{
    return m_bReaped ? m_PeakMiB : StatusMiB(m_Pid, "VmHWM:");
}

EBenchWindow BenchWaitForWindow(CBenchChild& child, double limitSeconds, double* pSeconds)
{
    for (;;)
    {
        const bool shown = WindowShown(child.Pid());
        *pSeconds = child.SecondsSinceStart();
        if (shown)
            return EBenchWindow::SHOWN;
        if (!child.Running())
            return EBenchWindow::ENDED;
        if (*pSeconds >= limitSeconds)
            return EBenchWindow::TIMED_OUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const char* BenchWindowFailure(EBenchWindow outcome)
{
    switch (outcome)
    {
    case EBenchWindow::SHOWN:
        return "";
    case EBenchWindow::ENDED:
        return "the program ended before it showed a window";
    case EBenchWindow::TIMED_OUT:
        break;
    }
    return "no window came up in time (the program was ended)";
}

std::string BenchFreshHome(const char* prefix)
{
    std::string home;
    if (!PLAT_MakeTempDir(nullptr, prefix, home))
        return "";
    PLAT_MakeDir((home + "/data").c_str());
    PLAT_MakeDir((home + "/config").c_str());
    return home;
}

std::vector<std::string> BenchUserEnv(const std::string& home)
{
    return {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config", "HOME=" + home,
            "KORVANE_DIALOGS=none", "ALSOFT_DRIVERS=null"};
}

bool BenchWriteSettings(const std::string& home, bool skipIntro)
{
    static const std::string kOff = ".SKIP_SCENARIO_INTRO 0";
    static const std::string kNoPilot = ".SELECTED_USER \"\"";
    std::string settings;
    if (!PLAT_ReadWholeFile((PLAT_ExeDir() + "/Data/Config2_default.txt").c_str(), settings))
        return false;
    const size_t at = settings.find(kOff);
    const size_t pilot = settings.find(kNoPilot);
    if (at == std::string::npos || pilot == std::string::npos)
        return false;
    if (skipIntro)
        settings[at + kOff.size() - 1] = '1';
    // A pilot is selected: without one the program opens on the name screen.
    settings.replace(pilot, kNoPilot.size(), ".SELECTED_USER \"Pilot\"");
    const std::string folder = home + "/data/Korvane_RC";
    PLAT_MakeDir(folder.c_str());
    return PLAT_SaveFileSafely((folder + "/Config2.txt").c_str(), settings.data(), settings.size());
}

bool BenchSkipIntro(const std::string& home) { return BenchWriteSettings(home, true); }

bool BenchScreenSize(int* pWidth, int* pHeight)
{
    std::string out;
    int code = -1;
    if (!BenchHasDisplay() || !PLAT_SpawnCapture({"xdotool", "getdisplaygeometry"}, out, &code) || code != 0)
        return false;
    return sscanf(out.c_str(), "%d %d", pWidth, pHeight) == 2 && *pWidth > 0 && *pHeight > 0;
}

bool BenchCrrcsimSettings(const std::string& home)
{
    int w = 0, h = 0;
    if (!BenchScreenSize(&w, &h))
        return false;
    // Without a colour depth of 0 (the screen's) it fails to open any window under Xvfb and
    // falls back to 640 x 480.
    const std::string xml = "<?xml version=\"1.0\" ?>\n<crrcsimConfig version=\"2\">\n"
                            "  <video color_depth=\"0\">\n    <resolution>\n      <window x=\"" +
                            std::to_string(w) + "\" y=\"" + std::to_string(h) +
                            "\"/>\n    </resolution>\n  </video>\n</crrcsimConfig>\n";
    const std::string folder = home + "/.crrcsim";
    PLAT_MakeDir(folder.c_str());
    return PLAT_SaveFileSafely((folder + "/crrcsim.xml").c_str(), xml.data(), xml.size());
}

bool BenchHasDisplay()
{
    std::string display;
    return PLAT_GetEnv("DISPLAY", display) && !display.empty();
}

double BenchPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, (size_t)(p * (double)(values.size() - 1) + 0.5));
    return values[i];
}

void BenchEndProgram()
{
    RequestAppExit(0);
    while (AppRunFrame())
    {
    }
    AppShutDown();
}

void BenchKeepInFlight(bool force)
{
    if (!g_pEngineDynamic || !g_pProcFly)
        return;
    CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    if (!force && g_pEngineDynamic->m_fHeightAboveTerrain > 40.0f)
        return;
    TVec3 p = body.m_Position;
    p.z += 150.0f - g_pEngineDynamic->m_fHeightAboveTerrain;
    g_pProcFly->MoveModelTo(p);
    body.m_Velocity = body.m_Orientation.GetColumn(1) * 20.0f;
}

std::string BenchStartInFlight(const char* homePrefix)
{
    static const char* const argv[] = {"Korvane-RC", nullptr};
    const std::string home = BenchFreshHome(homePrefix);
    if (home.empty() || !BenchWriteSettings(home, false))   // a pilot, so that the fly screen opens
        return "";
    PLAT_SetEnv("XDG_DATA_HOME", (home + "/data").c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", (home + "/config").c_str());
    PLAT_SetEnv("KORVANE_DIALOGS", "none");
    PLAT_SetEnv("ALSOFT_DRIVERS", "null");
    if (!PLAT_SetCwd(PLAT_ExeDir().c_str()) || AppStartUp(1, argv) != -1 || !g_pProcFly)
    {
        PLAT_RemoveTree(home.c_str());
        return "";
    }
    g_LimitFpsWaitMethod = 0;
    GR_SetSwapInterval(0);
    if (g_pCameraMain)   // the site's intro flight is not the flying being measured
        g_pCameraMain->StopPath();
    for (int i = 0; i < 30; ++i)   // loaded, past the first frames' trace lines
        AppRunFrame();
    BenchKeepInFlight(true);
    for (int i = 0; i < 30; ++i)
        AppRunFrame();
    return home;
}

CBenchDataFolders::CBenchDataFolders()
{
    for (int slot = 0; slot < DIR_COUNT; ++slot)
        m_Saved[slot] = g_DirTable[slot];
    g_DirTable[DIR_EXE] = KORVANE_SOURCE_ROOT;
    for (int slot : {DIR_AIRFOIL, DIR_MODEL, DIR_TEXTURES, DIR_3D, DIR_CONFIG, DIR_SOUND})
        g_DirTable[slot] = KORVANE_SOURCE_ROOT "Data/";
}

CBenchDataFolders::~CBenchDataFolders()
{
    for (int slot = 0; slot < DIR_COUNT; ++slot)
        g_DirTable[slot] = m_Saved[slot];
}

std::vector<TBenchSwap> BenchReadSwapLog(const std::string& path)
{
    std::vector<TBenchSwap> swaps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        TBenchSwap s;
        std::string picture;
        if (!(fields >> s.number >> s.seconds >> s.cpu))
            break;   // the last line may be cut off by the kill
        fields >> picture;
        if (picture.size() == 16 * 9 * 6)
            for (size_t i = 0; i < picture.size(); i += 2)
                s.picture.push_back((int)strtol(picture.substr(i, 2).c_str(), nullptr, 16));
        swaps.push_back(std::move(s));
    }
    return swaps;
}

std::vector<std::string> BenchSwapLogEnv(const std::string& log)
{
    return {"LD_PRELOAD=" + PLAT_ExeDir() + "/libkorvane_swapshim.so", "KORVANE_SWAP_LOG=" + log};
}

bool BenchSampleMainThread(pid_t pid, TBenchThreadSample* pOut)
{
    const std::string id = std::to_string(pid);
    std::string stat;
    const double at = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!PLAT_ReadWholeFile(("/proc/" + id + "/task/" + id + "/stat").c_str(), stat))
        return false;
    // The fields after the name (which may hold spaces and parentheses) from the state on: the
    // minor faults are the 8th of them, user and system time the 12th and 13th.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> f;
    for (std::string w; fields >> w && f.size() < 13;)
        f.push_back(w);
    if (f.size() < 13)
        return false;
    const double tick = double(sysconf(_SC_CLK_TCK));
    pOut->at = at;
    pOut->minorFaults = atol(f[7].c_str());
    pOut->cpu = (atof(f[11].c_str()) + atof(f[12].c_str())) / tick;
    return true;
}

TBenchStand BenchStandFigures(const TBenchThreadSample& from, const TBenchThreadSample& to,
                              const std::vector<TBenchSwap>& swaps)
{
    TBenchStand out;
    std::vector<double> frames;
    const TBenchSwap* last = nullptr;
    for (const TBenchSwap& s : swaps)
    {
        if (s.seconds < from.at || s.seconds > to.at)
            continue;
        if (last)
            frames.push_back((s.seconds - last->seconds) * 1000.0);
        last = &s;
        ++out.frames;
    }
    if (out.frames == 0)
        return out;
    out.cpuMsPerFrame = (to.cpu - from.cpu) * 1000.0 / double(out.frames);
    out.faultsPerFrame = double(to.minorFaults - from.minorFaults) / double(out.frames);
    out.medianMs = BenchPercentile(frames, 0.5);
    return out;
}
