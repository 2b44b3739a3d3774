// LoaderTestSupport.h - small fixtures shared by the tagged-text and translator
// tests: a temporary folder, files written into it, and a log opened there so a
// test can read back the lines the code under test wrote.
#pragma once

#include "../common/TestSupport.h"

namespace loadertest
{
using testsupport::CLogCapture;
using testsupport::CTempDir;
}  // namespace loadertest
