// FuzzFolder.h - a folder of the fuzz target's own under the system temp folder, made on first
// use, for readers that take a file: the input is written there, never anywhere else.
#pragma once

#include <string>

#include "platform/Plat_FS.h"

inline const std::string& FuzzWorkFolder(const char* prefix)
{
    static std::string folder;
    if (folder.empty() && !PLAT_MakeTempDir(nullptr, prefix, folder))
        folder = "/tmp";
    return folder;
}
