#include "BenchLaunch.h"

#include "app/App_Main.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool BenchHasDisplay()
{
    std::string display;
    return PLAT_GetEnv("DISPLAY", display) && !display.empty();
}

TBenchChild BenchSpawn(const std::string& exe, const std::vector<std::string>& args,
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

    TBenchChild child;
    child.started = std::chrono::steady_clock::now();
    child.pid = fork();
    if (child.pid == 0)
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
    return child;
}

double BenchReap(pid_t pid, double* pCpu)
{
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    if (pCpu)
        *pCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return double(usage.ru_maxrss) / 1024.0;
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
