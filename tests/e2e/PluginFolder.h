// PluginFolder.h - a program folder of the test's own for the end-to-end tests of a plug-in: a
// copy of the executable, the data folder linked and the test plug-in "TestPlug" in its Plugin
// folder, doing what its behaviour file says; started with -plugin TestPlug.
#pragma once
#include "E2eProgram.h"

#include <filesystem>
#include <fstream>
#include <iterator>

// The program folder: the executable copied (it finds its folder from its own path), the data
// folder linked, and the plug-in folder "TestPlug".
inline std::string MakeProgramFolder(const CE2eHome& home, const std::string& behaviour)
{
    namespace fs = std::filesystem;
    const std::string prog = home.Root() + "/prog";
    fs::create_directories(prog + "/Plugin/TestPlug");
    fs::copy_file(CE2eProgram::ExePath(), prog + "/Korvane-RC");
    fs::permissions(prog + "/Korvane-RC", fs::perms::owner_all);
    fs::create_directory_symlink(fs::path(KORVANE_DATA_DIR).lexically_normal().parent_path(), prog + "/Data");
    fs::copy_file(std::string(KORVANE_TEST_PLUGINS) + "standard/plugin_KorvaneRC.so",
                  prog + "/Plugin/TestPlug/plugin_KorvaneRC.so");
    const fs::path menu = fs::path(KORVANE_SOURCE_ROOT) / "tests/plugin/fixture/menu";
    for (const auto& e : fs::directory_iterator(menu))
        fs::copy_file(e.path(), prog + "/Plugin/TestPlug/" + e.path().filename().string());
    std::ofstream(prog + "/Plugin/TestPlug/behaviour.txt") << behaviour;
    // Item 1 ("Labels") is hidden: drawn with the menu, but a click on it goes nowhere.
    const std::string txtPath = prog + "/Plugin/TestPlug/plugin.txt";
    std::ifstream in(txtPath, std::ios::binary);
    std::string txt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string shown = ".MENU_ITEM_01_HIDE_MENU_ITEM 0";
    const size_t at = txt.find(shown);
    if (at != std::string::npos)
        txt.replace(at, shown.size(), ".MENU_ITEM_01_HIDE_MENU_ITEM 1");
    std::ofstream(txtPath, std::ios::binary) << txt;
    return prog + "/Korvane-RC";
}

