// The floors of the source tree: platform at the bottom, core above it, then the drawing
// layers, the model, input, the scenario and sound, then the fly screen and the views, and the
// application frame at the top. A file includes headers of its own floor and the floors below;
// a lower floor reaches a higher one only through hooks it declares itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../common/TestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Each folder of src/ and its floor. "" is src/ itself (main.cpp).
const std::map<std::string, int> kFloors = {
    {"platform", 0},
    {"core", 1},
    {"graphics", 2}, {"ui", 2}, {"dynamics", 2}, {"parts", 2}, {"input", 2},
    {"scenario", 2}, {"sound", 2},
    {"fly", 3}, {"views", 3}, {"records", 3}, {"lessons", 3}, {"plugin", 3}, {"terraingen", 3}, {"asteroids", 3},
    {"app", 4},
    {"", 5},
};

// The folder under root that holds `path` ("" for a file directly in root).
std::string FolderOf(const fs::path& root, const fs::path& path)
{
    const fs::path rel = path.lexically_relative(root);
    return std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : std::string();
}

// One line per include that climbs a floor, and per folder that has no floor.
std::vector<std::string> FloorViolations(const fs::path& root)
{
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".inc")
            continue;
        const std::string from = FolderOf(root, entry.path());
        const auto fromFloor = kFloors.find(from);
        if (fromFloor == kFloors.end())
        {
            found.push_back(entry.path().string() + ": folder src/" + from + " has no floor");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
        {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string target = m[1];
            const size_t slash = target.find('/');
            if (slash == std::string::npos)
                continue;  // a header beside the file
            const auto toFloor = kFloors.find(target.substr(0, slash));
            if (toFloor == kFloors.end() || toFloor->second <= fromFloor->second)
                continue;  // not a folder of src/, or the same floor or below
            found.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(n) +
                            " includes \"" + target + "\" from a higher floor");
        }
    }
    return found;
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
}  // namespace

TEST(SourceFloors, NoFileIncludesAHigherFloor)
{
    const std::vector<std::string> found = FloorViolations(fs::path(KORVANE_SOURCE_ROOT) / "src");
    std::string all;
    for (const std::string& f : found)
        all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(SourceFloors, TheCheckFindsUpwardIncludesAndFoldersWithoutAFloor)
{
    testsupport::CTempDir dir;
    const fs::path root = dir.Path();
    Write(root / "core/A.cpp", "#include \"core/A.h\"\n#include \"platform/P.h\"\n  #  include \"input/K.h\"\n");
    Write(root / "dynamics/M.cpp", "#include \"parts/T.h\"\n#include \"graphics/G.h\"\n#include \"fly/F.h\"\n");
    Write(root / "fly/F.h", "#include \"views/V.h\"\n#include \"app/P.h\"\n#include <vector>\n");
    Write(root / "app/H.cpp", "#include \"fly/F.h\"\n#include \"B.h\"\n");
    Write(root / "main.cpp", "#include \"app/H.h\"\n");
    Write(root / "newfolder/N.cpp", "#include \"core/A.h\"\n");
    const std::vector<std::string> expected = {
        "core/A.cpp:3 includes \"input/K.h\" from a higher floor",
        "dynamics/M.cpp:3 includes \"fly/F.h\" from a higher floor",
        "fly/F.h:2 includes \"app/P.h\" from a higher floor",
        (root / "newfolder/N.cpp").string() + ": folder src/newfolder has no floor",
    };
    std::vector<std::string> found = FloorViolations(root);
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}
