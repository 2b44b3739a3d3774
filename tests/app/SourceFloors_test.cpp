// The floors of the source tree: platform at the bottom, core above it, the drawing layer, then
// input, sound, the model and the scenario side by side, the UI toolkit, the pilot records, the
// lessons and the plug-in host, the screens (the fly screen and its views, the arcade game, the
// terrain generator), and the application frame at the top. A file includes headers of its own
// floor and the floors below; a lower floor reaches a higher one only through hooks or
// interfaces it declares itself. Outside src/platform a file includes, besides the tree's own
// headers, only the C++ standard library, OpenGL and OpenSceneGraph: the system libraries the
// platform layer stands in for (SDL, OpenAL, curl, FFmpeg, libsndfile, POSIX, Linux) stay in it.
//
// Every include is read, in either form, however its path is written: a quoted one is looked
// for beside the including file and then under src/, an angle-bracketed one under src/, as the
// compiler looks for them; "..", "." and doubled slashes are resolved. Every source and header
// file counts, whatever its ending.
//
// This file needs only gtest and src/platform/Plat_FS.cpp, and reads the tree as it is on disk
// when it runs, under KORVANE_SOURCE_ROOT (the environment's, when set, else the build's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/Plat_FS.h"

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

// The endings of the files the check reads.
const std::set<std::string> kSourceEndings = {".h",  ".hh",  ".hpp", ".hxx", ".h++", ".inc", ".inl", ".ipp",
                                              ".tcc", ".tpp", ".c",   ".cc",  ".cpp", ".cxx", ".c++", ".C"};

// The headers from outside the tree a file outside src/platform may include: the C++ standard
// library, OpenGL and OpenSceneGraph (by folder).
const std::set<std::string> kStandardHeaders = {
    "algorithm", "any", "array", "atomic", "bitset", "cassert", "cctype", "cerrno", "cfenv", "cfloat",
    "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt", "complex",
    "condition_variable", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib",
    "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "filesystem",
    "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd",
    "iostream", "istream", "iterator", "limits", "list", "locale", "map", "memory", "memory_resource",
    "mutex", "new", "numeric", "optional", "ostream", "queue", "random", "ratio", "regex", "scoped_allocator",
    "set", "shared_mutex", "sstream", "stack", "stdexcept", "streambuf", "string", "string_view",
    "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map",
    "unordered_set", "utility", "valarray", "variant", "vector",
    "GL/gl.h", "GL/glu.h", "GL/glext.h",
};
const std::set<std::string> kLibraryFolders = {"osg", "osgDB", "osgUtil", "osgSim", "osgText", "OpenThreads"};

bool AllowedOutsidePlatform(const std::string& header)
{
    const size_t slash = header.find('/');
    return kStandardHeaders.count(header) ||
           (slash != std::string::npos && kLibraryFolders.count(header.substr(0, slash)));
}

std::string FolderName(const std::string& folder) { return folder.empty() ? "src" : folder; }

// The folder of src/ a path relative to it lies in: "" for a file directly in src/.
std::string FolderOf(const fs::path& rel)
{
    return std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : std::string();
}

// `rel` below src/ with "." and ".." resolved; false when it climbs out of src/.
bool Inside(const fs::path& rel, fs::path* out)
{
    const fs::path n = rel.lexically_normal();
    if (n.empty() || *n.begin() == "..")
        return false;
    *out = n;
    return true;
}

// Where an include lands: `*rel` (below src/) for a file of the tree, false for a header from
// outside it. A file that exists is found as the compiler finds it: a quoted path beside the
// including file first, then under src/. One that does not exist (the check's own cases) lands
// in the folder of src/ its path names from src/, or, for a path with folders in it, from the
// including file.
bool Resolve(const fs::path& root, const fs::path& fromRel, bool quoted, const std::string& target, fs::path* rel)
{
    fs::path beside, fromSrc;
    const bool hasBeside = quoted && Inside(fromRel.parent_path() / target, &beside);
    const bool hasFromSrc = Inside(fs::path(target), &fromSrc);
    const auto exists = [&](const fs::path& c) { return PLAT_Exists((root / c).string().c_str()); };
    const auto inFloor = [](const fs::path& c) { return FolderOf(c) != "" && kFloors.count(FolderOf(c)) > 0; };
    if (hasBeside && exists(beside))
        *rel = beside;
    else if (hasFromSrc && (exists(fromSrc) || inFloor(fromSrc)))
        *rel = fromSrc;
    else if (hasBeside && target.find('/') != std::string::npos && inFloor(beside))
        *rel = beside;
    else
        return false;
    return true;
}

// One line per include that climbs a floor, naming the file, the include and both floors; per
// header from outside the tree that a file outside src/platform may not include; per include
// that climbs out of src/; and per folder that has no floor.
std::vector<std::string> FloorViolations(const fs::path& root)
{
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && kSourceEndings.count(entry.path().extension().string()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const fs::path fromRel = file.lexically_relative(root);
        const std::string from = FolderOf(fromRel);
        const auto fromFloor = kFloors.find(from);
        if (fromFloor == kFloors.end())
        {
            found.push_back(fromRel.string() + ": folder src/" + from + " has no floor");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
        {
            std::smatch m;
            if (line.find("include") == std::string::npos || !std::regex_search(line, m, include))
                continue;
            const bool quoted = m[1] == "\"";
            const std::string target = m[2];
            const std::string shown = quoted ? "\"" + target + "\"" : "<" + target + ">";
            const std::string where = fromRel.string() + ":" + std::to_string(n) + " includes " + shown;
            fs::path rel;
            if (!Resolve(root, fromRel, quoted, target, &rel))
            {
                if (target.rfind("../", 0) == 0 && quoted)
                    found.push_back(where + ", outside src/");
                else if (from != "platform" && !AllowedOutsidePlatform(target))
                    found.push_back(where + ", a header from outside the tree that only platform includes");
                continue;
            }
            const std::string to = FolderOf(rel);
            const auto toFloor = kFloors.find(to);
            if (toFloor == kFloors.end() || toFloor->second <= fromFloor->second)
                continue;  // a file of no floor's folder is reported as such; the same floor or below
            found.push_back(where + ": " + FolderName(from) + " (floor " + std::to_string(fromFloor->second) +
                            ") may not reach " + FolderName(to) + " (floor " + std::to_string(toFloor->second) + ")");
        }
    }
    return found;
}

// A fresh folder under the system temporary folder, removed with everything in it.
class CScratch
{
public:
    CScratch() { EXPECT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_floors_", m_Path)); }
    ~CScratch() { PLAT_RemoveTree(m_Path.c_str()); }
    fs::path Path() const { return m_Path; }

private:
    std::string m_Path;
};

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
}  // namespace

TEST(SourceFloors, NoFileIncludesAHigherFloor)
{
    // The tree the build came from, or another one named in the environment (a copy to try).
    const char* other = std::getenv("KORVANE_SOURCE_ROOT");
    const fs::path tree = other && *other ? other : KORVANE_SOURCE_ROOT;
    const std::vector<std::string> found = FloorViolations(tree / "src");
    std::string all;
    for (const std::string& f : found)
        all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(SourceFloors, TheCheckFindsEveryWayOfReachingUpOrOut)
{
    CScratch dir;
    const fs::path root = dir.Path();
    Write(root / "core/A.cpp", "#include \"core/A.h\"\n#include \"platform/P.h\"\n  #  include \"input/K.h\"\n"
                               "#include <dynamics/RigidBody.h>\n#include \"../dynamics/D.h\"\n");
    Write(root / "core/A.h", "");
    Write(root / "dynamics/M.cpp", "#include \"parts/T.h\"\n#include \"graphics/G.h\"\n#include \"fly/F.h\"\n");
    Write(root / "graphics/S.cpp", "#include \"dynamics/C.h\"\n#include \"input/U.h\"\n#include <osg/Group>\n"
                                   "#include \"core/../views/V_ViewMap.h\"\n#include \"./S.h\"\n#include <GL/gl.h>\n");
    Write(root / "graphics/S.h", "");
    Write(root / "records/R.cpp", "#include \"ui/P.h\"\n#include \"views/M.h\"\n#include \"lessons/T.h\"\n"
                                  "#include \"../fly/P_ProcFly.h\"\n#include \"../core//Str.h\"\n");
    Write(root / "lessons/L.cpp", "#include \"records/R.h\"\n#include \"plugin/X.h\"\n#include \"fly/C.h\"\n"
                                  "#include <fly/FLY_Camera.h>\n");
    Write(root / "fly/F.h", "#include \"views/V.h\"\n#include \"app/P.h\"\n#include <vector>\n");
    Write(root / "views/V.cpp", "#include <strings.h>\n#include <cstring>\n#include \"SDL.h\"\n");
    Write(root / "sound/W.hpp", "#include <sndfile.hh>\n#include \"ui/B.h\"\n");
    Write(root / "input/J.inc", "#include <linux/joystick.h>\n#include \"fly/G.h\"\n");
    Write(root / "input/N.cc", "#include <arpa/inet.h>\n#include <unistd.h>\n");
    Write(root / "scenario/T.inl", "#include \"../../tests/common/X.h\"\n");
    Write(root / "platform/P.cpp",
          "#include <SDL.h>\n#include <dlfcn.h>\n#include <sys/mman.h>\n#include \"core/Log.h\"\n");
    Write(root / "app/H.cpp", "#include \"fly/F.h\"\n#include \"B.h\"\n");
    Write(root / "app/B.h", "");
    Write(root / "main.cpp", "#include \"app/H.h\"\n// #include <dlfcn.h>\n#include <dlfcn.h>\n");
    Write(root / "newfolder/N.cpp", "#include \"core/A.h\"\n");
    Write(root / "views/notes.txt", "#include <dlfcn.h>\n");
    const std::vector<std::string> expected = {
        "core/A.cpp:3 includes \"input/K.h\": core (floor 1) may not reach input (floor 3)",
        "core/A.cpp:4 includes <dynamics/RigidBody.h>: core (floor 1) may not reach dynamics (floor 3)",
        "core/A.cpp:5 includes \"../dynamics/D.h\": core (floor 1) may not reach dynamics (floor 3)",
        "dynamics/M.cpp:3 includes \"fly/F.h\": dynamics (floor 3) may not reach fly (floor 7)",
        "graphics/S.cpp:1 includes \"dynamics/C.h\": graphics (floor 2) may not reach dynamics (floor 3)",
        "graphics/S.cpp:2 includes \"input/U.h\": graphics (floor 2) may not reach input (floor 3)",
        "graphics/S.cpp:4 includes \"core/../views/V_ViewMap.h\": graphics (floor 2) may not reach views (floor 7)",
        "records/R.cpp:2 includes \"views/M.h\": records (floor 5) may not reach views (floor 7)",
        "records/R.cpp:3 includes \"lessons/T.h\": records (floor 5) may not reach lessons (floor 6)",
        "records/R.cpp:4 includes \"../fly/P_ProcFly.h\": records (floor 5) may not reach fly (floor 7)",
        "lessons/L.cpp:3 includes \"fly/C.h\": lessons (floor 6) may not reach fly (floor 7)",
        "lessons/L.cpp:4 includes <fly/FLY_Camera.h>: lessons (floor 6) may not reach fly (floor 7)",
        "fly/F.h:2 includes \"app/P.h\": fly (floor 7) may not reach app (floor 8)",
        "views/V.cpp:1 includes <strings.h>, a header from outside the tree that only platform includes",
        "views/V.cpp:3 includes \"SDL.h\", a header from outside the tree that only platform includes",
        "sound/W.hpp:1 includes <sndfile.hh>, a header from outside the tree that only platform includes",
        "sound/W.hpp:2 includes \"ui/B.h\": sound (floor 3) may not reach ui (floor 4)",
        "input/J.inc:1 includes <linux/joystick.h>, a header from outside the tree that only platform includes",
        "input/J.inc:2 includes \"fly/G.h\": input (floor 3) may not reach fly (floor 7)",
        "input/N.cc:1 includes <arpa/inet.h>, a header from outside the tree that only platform includes",
        "input/N.cc:2 includes <unistd.h>, a header from outside the tree that only platform includes",
        "scenario/T.inl:1 includes \"../../tests/common/X.h\", outside src/",
        "platform/P.cpp:4 includes \"core/Log.h\": platform (floor 0) may not reach core (floor 1)",
        "main.cpp:3 includes <dlfcn.h>, a header from outside the tree that only platform includes",
        "newfolder/N.cpp: folder src/newfolder has no floor",
    };
    std::vector<std::string> found = FloorViolations(root);
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}
