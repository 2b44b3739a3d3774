// Helpers for the platform tests: a temporary folder whose reads and writes go through the
// platform layer (so they follow its case-insensitive names and safe saves), and a guard that
// puts environment variables back.
#pragma once
#include "../common/TestSupport.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

#include <gtest/gtest.h>
#include <string>

class CTempDir : public testsupport::CTempDir
{
public:
    CTempDir() : testsupport::CTempDir("korvane_plat_") {}
    void Write(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(PLAT_SaveFileSafely((*this / name).c_str(), text.data(), text.size()));
    }
    std::string Read(const std::string& name) const
    {
        std::string text;
        EXPECT_TRUE(PLAT_ReadWholeFile((*this / name).c_str(), text)) << name;
        return text;
    }
};

using testsupport::CEnvGuard;
