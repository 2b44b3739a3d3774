// The floors of the source tree: platform at the bottom, core above it, the drawing layer, then
// input, sound, the model and the scenario side by side, the UI toolkit, the pilot records, the
// lessons and the plug-in host, the screens (the fly screen and its views, the arcade game, the
// terrain generator), and the application frame at the top. A file includes headers of its own
// floor and the floors below; a lower floor reaches a higher one only through hooks or
// interfaces it declares itself. Only src/platform includes the system libraries it stands in
// for (SDL, OpenAL, curl, FFmpeg, libsndfile, POSIX).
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
    {"graphics", 2},
    {"input", 3}, {"sound", 3}, {"dynamics", 3}, {"parts", 3}, {"scenario", 3},
    {"ui", 4},
    {"records", 5},
    {"lessons", 6}, {"plugin", 6},
    {"fly", 7}, {"views", 7}, {"asteroids", 7}, {"terraingen", 7},
    {"app", 8},
    {"", 9},
};

// System headers no folder but src/platform includes.
const std::regex kPlatformOnly(
    R"((SDL2?/.*|SDL.*\.h|AL/.*|curl/.*|libav\w*/.*|libsw\w*/.*|sndfile\.h|sys/.*|unistd\.h|dlfcn\.h|)"
    R"(strings\.h|fcntl\.h|pthread\.h|termios\.h|dirent\.h|spawn\.h|poll\.h|pwd\.h|link\.h|ftw\.h))");

std::string FolderName(const std::string& folder) { return folder.empty() ? "src" : folder; }

// The folder under root that holds `path` ("" for a file directly in root).
std::string FolderOf(const fs::path& root, const fs::path& path)
{
    const fs::path rel = path.lexically_relative(root);
    return std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : std::string();
}

// One line per include that climbs a floor, naming the file, the include and both floors; per
// platform-only system header outside src/platform; and per folder that has no floor.
std::vector<std::string> FloorViolations(const fs::path& root)
{
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".inc" && ext != ".inl")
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
            const std::string target = m[2];
            const std::string where = entry.path().lexically_relative(root).string() + ":" + std::to_string(n);
            if (m[1] == "<")
            {
                if (from != "platform" && std::regex_match(target, kPlatformOnly))
                    found.push_back(where + " includes <" + target + ">, a system header only platform includes");
                continue;
            }
            const size_t slash = target.find('/');
            if (slash == std::string::npos)
                continue;  // a header beside the file
            const std::string to = target.substr(0, slash);
            const auto toFloor = kFloors.find(to);
            if (toFloor == kFloors.end() || toFloor->second <= fromFloor->second)
                continue;  // not a folder of src/, or the same floor or below
            found.push_back(where + " includes \"" + target + "\": " + FolderName(from) + " (floor " +
                            std::to_string(fromFloor->second) + ") may not reach " + to + " (floor " +
                            std::to_string(toFloor->second) + ")");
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

TEST(SourceFloors, TheCheckFindsUpwardIncludesPlatformHeadersAndFoldersWithoutAFloor)
{
    testsupport::CTempDir dir;
    const fs::path root = dir.Path();
    Write(root / "core/A.cpp", "#include \"core/A.h\"\n#include \"platform/P.h\"\n  #  include \"input/K.h\"\n");
    Write(root / "dynamics/M.cpp", "#include \"parts/T.h\"\n#include \"graphics/G.h\"\n#include \"fly/F.h\"\n");
    Write(root / "graphics/S.cpp", "#include \"dynamics/C.h\"\n#include \"input/U.h\"\n#include <osg/Group>\n");
    Write(root / "records/R.cpp", "#include \"ui/P.h\"\n#include \"views/M.h\"\n#include \"lessons/T.h\"\n");
    Write(root / "lessons/L.cpp", "#include \"records/R.h\"\n#include \"plugin/X.h\"\n#include \"fly/C.h\"\n");
    Write(root / "fly/F.h", "#include \"views/V.h\"\n#include \"app/P.h\"\n#include <vector>\n");
    Write(root / "views/V.cpp", "#include <strings.h>\n#include <cstring>\n");
    Write(root / "platform/P.cpp", "#include <SDL.h>\n#include <dlfcn.h>\n#include <sys/mman.h>\n");
    Write(root / "app/H.cpp", "#include \"fly/F.h\"\n#include \"B.h\"\n");
    Write(root / "main.cpp", "#include \"app/H.h\"\n// #include <dlfcn.h>\n#include <dlfcn.h>\n");
    Write(root / "newfolder/N.cpp", "#include \"core/A.h\"\n");
    const std::vector<std::string> expected = {
        "core/A.cpp:3 includes \"input/K.h\": core (floor 1) may not reach input (floor 3)",
        "dynamics/M.cpp:3 includes \"fly/F.h\": dynamics (floor 3) may not reach fly (floor 7)",
        "graphics/S.cpp:1 includes \"dynamics/C.h\": graphics (floor 2) may not reach dynamics (floor 3)",
        "graphics/S.cpp:2 includes \"input/U.h\": graphics (floor 2) may not reach input (floor 3)",
        "records/R.cpp:2 includes \"views/M.h\": records (floor 5) may not reach views (floor 7)",
        "records/R.cpp:3 includes \"lessons/T.h\": records (floor 5) may not reach lessons (floor 6)",
        "lessons/L.cpp:3 includes \"fly/C.h\": lessons (floor 6) may not reach fly (floor 7)",
        "fly/F.h:2 includes \"app/P.h\": fly (floor 7) may not reach app (floor 8)",
        "views/V.cpp:1 includes <strings.h>, a system header only platform includes",
        "main.cpp:3 includes <dlfcn.h>, a system header only platform includes",
        (root / "newfolder/N.cpp").string() + ": folder src/newfolder has no floor",
    };
    std::vector<std::string> found = FloorViolations(root);
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}
