// The installer and the installed program together, as a user updates: the full release 6.41
// installed, an update to 6.50 that ships data only (the 6.41 program stays), the installed
// program started once, then the update to 6.60, which needs 6.50. The program records its
// folders at every start but leaves the higher version the installer recorded, so the last
// update is taken.
#include "E2eProgram.h"
#include "../installer/InstallerTestUtil.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;
using installertest::RunInstaller;
using installertest::TRun;
using installertest::WriteTree;

// The registry as the program and the installer share it, slashes made the OS's.
std::string Registry(const char* name)
{
    std::string value;
    PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", name, value);
    for (char& c : value)
        if (c == '\\')
            c = '/';
    return value;
}

TEST(InstallerE2e, AnUpdateNeedingTheDataOnlyUpdateIsTakenAfterTheProgramRan)
{
    CE2eHome home;
    const std::string root = home.Root();
    testsupport::CEnvGuard env;
    env.Set("HOME", (root + "/home").c_str());
    env.Set("XDG_DATA_HOME", (root + "/data").c_str());
    env.Set("XDG_CONFIG_HOME", (root + "/config").c_str());
    env.Set("KORVANE_DIALOGS", "none");
    fs::create_directories(root + "/home");
    PLAT_RegSetFilePath((root + "/config/Korvane_RC/registry.txt").c_str());
    struct TResetRegistry
    {
        ~TResetRegistry() { PLAT_RegSetFilePath(nullptr); }
    } resetRegistry;

    // Three releases of one program: 6.50 and 6.60 change only the content beside it.
    const std::string trees[] = {root + "/empty", root + "/r641", root + "/r650", root + "/r660"};
    fs::create_directories(trees[0]);
    for (int i = 1; i < 4; ++i)
    {
        fs::create_directories(trees[i]);
        // The built program, linked where it can be: it is large, and the trees only read it.
        std::error_code ec;
        fs::create_hard_link(CE2eProgram::ExePath(), trees[i] + "/Korvane-RC", ec);
        if (ec)
            fs::copy_file(CE2eProgram::ExePath(), trees[i] + "/Korvane-RC");
    }
    WriteTree(trees[1], {{"Content/readme.txt", "6.41"}});
    WriteTree(trees[2], {{"Content/readme.txt", "6.50"}, {"Content/extra.txt", "new in 6.50"}});
    WriteTree(trees[3], {{"Content/readme.txt", "6.60"}, {"Content/extra.txt", "new in 6.50"}});
    const char* const tails[] = {"! V 6.41\n! N \"Korvane RC 6.41\"\n", "! V 6.50\n! R 6.41\n! N \"Korvane RC 6.50\"\n",
                                 "! V 6.60\n! R 6.50\n! N \"Korvane RC 6.60\"\n"};
    std::string releases[3];
    for (int i = 0; i < 3; ++i)
    {
        releases[i] = root + "/release" + std::to_string(i);
        std::ofstream(root + "/tail.txt", std::ios::binary) << tails[i];
        TRun made = RunInstaller(root, {"c", releases[i] + "/Korvane.vdf", root + "/tail.txt", trees[i], trees[i + 1],
                                        releases[i]});
        ASSERT_EQ(made.code, 0) << made.out;
    }
    ASSERT_FALSE(fs::exists(releases[1] + "/Korvane-RC")) << "the 6.50 update ships data only";

    // 6.41 installed into the proposed folder, then 6.50 over it.
    TRun full = RunInstaller(releases[0], {});
    ASSERT_EQ(full.code, 0) << full.out;
    const std::string installed = root + "/home/.local/opt/Korvane-RC";
    ASSERT_TRUE(fs::exists(installed + "/Korvane-RC")) << full.out;
    TRun update = RunInstaller(releases[1], {});
    ASSERT_EQ(update.code, 0) << update.out;
    EXPECT_EQ(Registry("version"), "6.50");
    EXPECT_EQ(testsupport::CTempDir::ReadFile(installed + "/Content/extra.txt"), "new in 6.50");

    // The installed 6.41 program started once, as the user would: the shipped data stands in
    // for the release's own.
    std::string data = KORVANE_DATA_DIR;
    data.pop_back();
    fs::create_directory_symlink(data, installed + "/Data");
    {
        CE2eProgram run(home, {}, {}, installed + "/Korvane-RC");
        ASSERT_TRUE(run.WaitForWindow()) << run.Stderr();
        ASSERT_TRUE(run.WaitFrames(3));
        ASSERT_TRUE(run.SendKey("alt+F4"));
        ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();
    }
    EXPECT_NE(home.LogText().find("Korvane RC v6.41"), std::string::npos) << "the installed program ran";
    EXPECT_EQ(Registry("version"), "6.50") << "the program must not lower the installed version";
    EXPECT_EQ(Registry("path"), installed);
    EXPECT_EQ(Registry("output"), home.Output());

    // 6.60 needs 6.50: taken.
    TRun last = RunInstaller(releases[2], {});
    EXPECT_EQ(last.code, 0) << last.out;
    EXPECT_NE(last.out.find("Actualización de Korvane RC de v6.50 a v6.60"), std::string::npos) << last.out;
    EXPECT_EQ(last.out.find("Se requiere"), std::string::npos) << last.out;
    EXPECT_EQ(Registry("version"), "6.60");
    EXPECT_EQ(testsupport::CTempDir::ReadFile(installed + "/Content/readme.txt"), "6.60");
}
}  // namespace
