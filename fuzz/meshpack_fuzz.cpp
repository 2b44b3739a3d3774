// meshpack_fuzz.cpp - libFuzzer target for meshpack's input: arbitrary bytes as a text scene, the
// form the terrain generator hands it (".osg"), the newer text form (".osgt", for bytes that begin
// "#Ascii") or a Wavefront file (".obj", for bytes that begin "v " or "#obj"), converted by the
// real converter into a binary scene. A cut or damaged scene must be refused with exit code 1,
// never crash the converter or leave a file under the output name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>

#include "platform/Plat_FS.h"

#include "FuzzFolder.h"

// The converter's own main, under another name.
#define main MeshpackMain
#include "../meshpack/MP_Main.cpp"
#undef main

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("DISPLAY");   // no off-screen context: the texture pass runs without one
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = FuzzWorkFolder("korvane_meshpack_fuzz_");
    const auto startsWith = [&](const char* head) {
        const size_t n = std::strlen(head);
        return size >= n && std::memcmp(data, head, n) == 0;
    };
    const char* form = startsWith("#Ascii") ? "osgt" : startsWith("v ") || startsWith("#obj") ? "obj" : "osg";
    const std::string input = folder + "/scene." + form, output = folder + "/scene.osgb";
    std::error_code ec;
    std::filesystem::remove(output, ec);
    if (!PLAT_SaveFileSafely(input.c_str(), data, size))
        return 0;
    std::string args[] = {"meshpack", input, "osgb"};
    char* argv[] = {&args[0][0], &args[1][0], &args[2][0], nullptr};
    const int code = MeshpackMain(3, argv);
    if (code != 0 && std::filesystem::exists(output, ec))
        std::abort();
    if (code == 0 && !std::filesystem::is_regular_file(output, ec))
        std::abort();
    return 0;
}
