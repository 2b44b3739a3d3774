// config_fuzz.cpp - libFuzzer target for the settings files. The first byte picks the reader:
// even, the settings ("Config2.txt": every setting's tag, range and fallback), which are then
// written and read back; odd, the key file's blocks (the key definitions and the keyboard
// axes), which are written out and read back too. Neither reader may crash or read outside its
// text, and what a save wrote must read back to the same file when saved again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ConfigSet.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyboardAxes.h"
#include "platform/Plat_FS.h"

#include "FuzzFolder.h"

namespace
{
const std::string& WorkFolder() { return FuzzWorkFolder("korvane_config_fuzz_"); }

std::string ReadBack(const char* name)
{
    std::string text;
    PLAT_ReadWholeFile((WorkFolder() + "/" + name).c_str(), text);
    return text;
}

void SaveKeys(const CKeyDefList& list, const CKeyboardAxes& axes, const char* name)
{
    CFile* pFile = FileSystem::Open(name, WorkFolder().c_str(), FILE_MODE_WRITE);
    if (!pFile)
        std::abort();
    axes.Save(pFile);
    list.Save(pFile);
    FileSystem::Close(&pFile);
}

void FuzzSettings(const std::string& text)
{
    CLoader loader;
    if (!loader.InitFromText(text.c_str(), nullptr))
        return;
    CPropertySet_Config first;
    first.LoadFromBlock(&loader, "XX");
    first.PushMembers();
    if (!first.SaveToFile(WorkFolder().c_str(), "Config2.txt"))
        std::abort();
    CPropertySet_Config second;
    if (!second.Load(WorkFolder().c_str(), "Config2.txt", "XX"))
        std::abort();
    second.PushMembers();
    if (!second.SaveToFile(WorkFolder().c_str(), "Config2_again.txt"))
        std::abort();
    if (ReadBack("Config2.txt") != ReadBack("Config2_again.txt"))
    {
        std::fprintf(stderr, "config_fuzz: the settings changed on their second save\n");
        std::abort();
    }
}

void FuzzKeys(const std::string& text)
{
    CLoader loader;
    if (!loader.InitFromText(text.c_str(), nullptr))
        return;
    CKeyboardAxes axes;
    axes.Load(&loader);
    CKeyDefList list;
    list.Load(&loader);
    SaveKeys(list, axes, "Keys.txt");

    CLoader again;
    if (!again.Init("Keys.txt", WorkFolder().c_str()))
        std::abort();
    CKeyboardAxes axes2;
    axes2.Load(&again);
    CKeyDefList list2;
    list2.Load(&again);
    SaveKeys(list2, axes2, "Keys_again.txt");
    if (ReadBack("Keys.txt") != ReadBack("Keys_again.txt"))
    {
        std::fprintf(stderr, "config_fuzz: the key definitions changed on their second save\n");
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        FuzzSettings(text);
    else
        FuzzKeys(text);
    return 0;
}
