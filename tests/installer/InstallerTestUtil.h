// Helpers of the installer's tests: a fresh home with its XDG folders, trees of files written
// from a table, and the built InstallerKOVA run as a child in a chosen folder.
#pragma once
#include "../common/TestSupport.h"

#include "platform/Plat_Child.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Registry.h"

#include <cstring>
#include <filesystem>
#include <map>

namespace installertest
{
namespace fs = std::filesystem;

// A home folder of its own for one test: HOME and the XDG folders point into it, and the
// registry read by the test is the one the installer writes there.
class CFreshHome
{
public:
    CFreshHome()
    {
        home = root / "home";
        fs::create_directories(home);
        env.Set("HOME", home.c_str());
        env.Set("XDG_DATA_HOME", (home + "/.local/share").c_str());
        env.Set("XDG_CONFIG_HOME", (home + "/.config").c_str());
        PLAT_RegSetFilePath((home + "/.config/Korvane_RC/registry.txt").c_str());
    }
    ~CFreshHome() { PLAT_RegSetFilePath(nullptr); }

    std::string Installed() const { return home + "/.local/opt/Korvane-RC"; }
    std::string Registry(const char* name) const
    {
        std::string value;
        PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", name, value);
        return value;
    }

    testsupport::CTempDir root;
    testsupport::CEnvGuard env;
    std::string home;
};

// Writes files (relative path -> bytes); a path ending in '/' makes a folder.
inline void WriteTree(const std::string& folder, const std::map<std::string, std::string>& files)
{
    fs::create_directories(folder);
    for (const auto& kv : files)
    {
        const std::string path = folder + "/" + kv.first;
        if (!kv.first.empty() && kv.first.back() == '/')
        {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << kv.second;
    }
}

// Every regular file below a folder with its bytes, skipping the names `skip` says.
template <typename TSkip>
std::map<std::string, std::string> ReadTree(const std::string& folder, TSkip skip)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (skip(rel))
        {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files[rel] = testsupport::CTempDir::ReadFile(it->path().string());
        else if (it->is_directory())
            files[rel + "/"] = "";
    }
    return files;
}

inline std::string InstallerPath() { return PLAT_ExeDir() + "/InstallerKOVA"; }

struct TRun
{
    int code = -1;
    std::string out;   // standard output and error
};

// Runs the installer in `folder` with `args`, feeding `input` to it.
inline TRun RunInstaller(const std::string& folder, const std::vector<std::string>& args, const std::string& input = "")
{
    testsupport::CEnvGuard cwd;
    PLAT_SetCwd(folder.c_str());
    std::vector<std::string> argv{InstallerPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    TRun run;
    CPlatChild child;
    EXPECT_TRUE(child.Start(argv, true, true, true)) << "InstallerKOVA could not be started";
    child.Write(input);
    child.CloseInput();
    for (std::string line; child.ReadLine(line);)
        run.out += line + "\n";
    child.Wait(&run.code);
    return run;
}
}   // namespace installertest
