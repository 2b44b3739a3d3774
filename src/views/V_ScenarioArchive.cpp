// Scenario files, archive listings and the archiver job (see V_ScenarioArchive.h).
#include "views/V_ScenarioArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Time.h"
#include "scenario/SCN_Config.h"
#include "scenario/SCN_FeatureClass.h"

namespace
{
const char* const kArchiver = "7z";
// Each archiver run writes its own log in the log folder. The list log is also data: AfterListing
// parses it to learn the members, so it must not be shared with another run.
const char* const kExportLog = "Log_7z_scenario_export.txt";
const char* const kListLog = "Log_7z_scenario_list.txt";
const char* const kImportLog = "Log_7z_scenario_import.txt";
// Scenario archives carry no password: with this one an encrypted archive fails at once
// instead of asking on the terminal.
const char* const kNoPassword = "-pKorvane-RC";

bool EndsWithNoCase(const std::string& s, const char* tail)
{
    // The length test has to come first: with a name shorter than the tail, the pointer below
    // would start before the string.
    const size_t n = std::strlen(tail);
    return s.size() >= n && StrEqualsNoCase(s.c_str() + s.size() - n, tail);
}

// A folder of the directory set as a native path without its trailing separator.
std::string Folder(int slot)
{
    // An unset slot goes in as an empty string, not as a null pointer. The loop stops at one
    // character so that the root "/" is not trimmed away to nothing.
    std::string f = PLAT_NativePath(g_DirTable[slot] ? g_DirTable[slot] : "");
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    return f;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // With no folder the name stands alone; a leading "/" would turn it into a path at the root.
    return folder.empty() ? name : folder + "/" + name;
}

bool IsFile(const std::string& folder, const std::string& name)
{
    return PLAT_IsFile(Join(folder, name).c_str());
}

std::string ReadWhole(const std::string& path)
{
    // Binary mode keeps "\r\n" as it is, which lets RewriteTaggedValues give a file back with its
    // own line ends. A file that cannot be opened reads as "", the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// What the archiver said went wrong, from its log: the text of its "Open ERROR:" and "ERROR:"
// lines and the lines of its "ERRORS:" and "WARNINGS:" lists, each once, without the lines
// that only name the archive; "" when it said nothing of the kind.
std::string ArchiverReason(const std::string& log, const std::string& archive)
{
    std::vector<std::string> said;
    // Trims one message, drops it if it is only the archive's path or file name (alone or as "x :
    // x"), and keeps the first of equal ones. For the archive "/out/South.7z" the line "South.7z"
    // is dropped, while "Data Error" is kept.
    auto add = [&](std::string line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        const size_t slash = archive.rfind('/');
        const std::string file = slash == std::string::npos ? archive : archive.substr(slash + 1);
        if (line.empty() || line == archive || line == file || line == file + " : " + file || line == archive + " : " + archive)
            return;
        if (std::find(said.begin(), said.end(), line) == said.end())
            said.push_back(line);
    };
    std::istringstream in(log);
    std::string line;
    // True between an "ERRORS:" or "WARNINGS:" heading and the next blank line. Inside such a list
    // each line is a message, whatever it starts with.
    bool list = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "ERRORS:" || line == "WARNINGS:")
            list = true;
        else if (line.empty())
            list = false;
        else if (list)
            add(line);
        else if (line.rfind("Open ERROR: ", 0) == 0)
            add(line.substr(12));
        else if (line.rfind("ERROR: ", 0) == 0)
            add(line.substr(7));
    }
    // Joins the messages in the order they were met: "a" and "b" become "a; b".
    std::string out;
    for (const std::string& s : said)
        out += (out.empty() ? "" : "; ") + s;
    return out;
}
}  // namespace

// ---------------------------------------------------------------- names

namespace
{
bool HasScenarioFile(const std::string& n, int slot)
{
    // An unset or empty folder slot holds no scenario. Without this test the bare file name would
    // be looked up with no folder in front of it.
    if (n.empty() || !g_DirTable[slot] || !*g_DirTable[slot])
        return false;
    const std::string folder = Folder(slot);
    return IsFile(folder, "SCN_" + n + ".txt") || IsFile(folder, n + "_SCN.txt");
}
}  // namespace

// A scenario counts as shipped when its text file, in either spelling, lies in the config folder.
bool IsShippedScenario(const std::string& n) { return HasScenarioFile(n, DIR_CONFIG); }

// The config folder wins: a name found both there and in the output folder is not a user scenario.
bool IsUserScenario(const std::string& n) { return !IsShippedScenario(n) && HasScenarioFile(n, DIR_OUTPUT); }

bool CUserScenarioCheck::IsUser(const std::string& n)
{
    // Looking at the disk costs up to four file tests, so the answer is kept for one second per
    // name. Checked at 10.0, a call at 10.4 returns the kept answer and one at 11.0 looks again.
    // Only the last name is remembered, so calls that alternate between two names look each time.
    const double now = (double)PLAT_Ticks() / (double)PLAT_TicksPerSecond();
    // A clock that went back (a test's or a restarted one) looks again too.
    if (!m_bChecked || n != m_Name || now - m_fCheckedAt >= 1.0 || now < m_fCheckedAt)
    {
        m_Name = n;
        m_fCheckedAt = now;
        m_bChecked = true;
        m_bUser = IsUserScenario(n);
    }
    return m_bUser;
}

std::string ScenarioDisplayName(const char* fileName)
{
    // Gives "North" for both "SCN_North.txt" and "North_SCN.txt", and "" for a name of neither
    // form or a null pointer. The size must exceed 8, the length of "SCN_" plus ".txt" or of
    // "_SCN.txt", so that at least one character is left for the name. The prefix form accepts
    // other extensions too; callers who need ".txt" test for it themselves.
    const std::string f = fileName ? fileName : "";
    std::string n;
    if (f.size() > 8 && StrEqualsNoCase(f.substr(0, 4).c_str(), "SCN_"))
        n = f.substr(4, f.rfind('.') - 4);
    else if (f.size() > 8 && EndsWithNoCase(f, "_SCN.txt"))
        n = f.substr(0, f.size() - 8);
    return n;
}

std::vector<TScenarioFile> ScenarioFileTable(const std::string& n)
{
    // The row order is relied on elsewhere by number: 4 and 5 are the two spellings of the
    // scenario file, 7 and 8 those of the feature classes. MoveIntoPlace and RenameInside also
    // pair row i of one scenario's table with row i of another's, so a new row must not shift
    // these without changing CheckArchiveMembers and RenameInside.
    return {{n + ".ive", true},
            {n + "_ELV.bmp", false},
            {n + "_ELV.tga", false},
            {n + "_SCN.tga", true},
            {"SCN_" + n + ".txt", false},
            {n + "_SCN.txt", false},
            {n + "_NAV.txt", false},
            {"FeatureClass_" + n + ".txt", false},
            {n + "_FCL.txt", false}};
}

namespace
{
// A file named by a data file, looked for in the folders in turn; "" when in none.
std::string FindIn(const std::string& name, std::initializer_list<int> slots)
{
    // The name comes out of a data file, so one that PLAT_IsContainedName turns down is treated as
    // not found.
    if (name.empty() || !PLAT_IsContainedName(name.c_str()))
        return "";
    // The order of the slots is the priority: the first folder that has the file ends the search.
    // The path that comes back is the one PLAT_ResolvePath filled in, not the joined one.
    for (int slot : slots)
    {
        if (!g_DirTable[slot] || !*g_DirTable[slot])
            continue;
        std::string path;
        if (PLAT_ResolvePath(Join(Folder(slot), name).c_str(), path) && PLAT_IsFile(path.c_str()))
            return path;
    }
    return "";
}

// The site's ground for a gathered export: of the used features whose class is a terrain, the
// one with the largest 3-D file (a site's ground covers it; pads and strips are small).
void FindGround(const CScenarioConfig& config, TScenarioExport& plan)
{
    // Uses the program's loaded class list when there is one, else loads one just for this call.
    // The private list goes away on return, which is why the plan takes copies of the values
    // rather than a pointer to the class.
    std::unique_ptr<CFeatureClassList> own;
    const CFeatureClassList* classes = g_pFeatureClassList;
    if (!classes)
    {
        own.reset(new CFeatureClassList);
        own->Load();
        classes = own.get();
    }
    // Starting at -1 means a class whose 3-D file is not found (size -1 too) can never win. If no
    // terrain has a file, the plan's ground stays empty and PlanScenarioExport reports the ".ive"
    // as missing. Of equal sizes the first feature's class is kept.
    int64_t largest = -1;
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
    {
        const CPropertySet_SCN_FeatureInst* f = config.m_pFeatures[i];
        if (!f || !f->IsUsed())
            continue;
        // A feature whose class is unknown is passed over, not treated as an error.
        const CPropertySet_FeatureClass* cls = classes->Find(f->m_FeatureClass.Get(), false);
        if (!cls || cls->m_TypeNumber != CPropertySet_FeatureClass::TypeNumber("TERRAIN"))
            continue;
        const std::string file = FindIn(cls->m_3DFile.Get(), {DIR_OUTPUT, DIR_3D});
        const int64_t size = file.empty() ? -1 : PLAT_FileSize(file.c_str());
        if (size > largest)
        {
            largest = size;
            plan.groundClass = cls->GetName();
            plan.groundFile = file;
            plan.groundScale = cls->m_Scale;
            plan.groundNoCollision = cls->m_bNoCollision;
        }
    }
}

// The gathered ground's class: the scenario's name made a token (no '.', no blank).
std::string GroundClassName(const std::string& n)
{
    // The class name is written without quotes in the staged class file, where a blank would end
    // it. "North Field.2" gives "North_Field_2_Ground".
    std::string name = n + "_Ground";
    for (char& c : name)
        if (c == '.' || c == ' ')
            c = '_';
    return name;
}
}  // namespace

// True when the output folder has the scenario's text file but neither a 3-D file nor a feature
// class file of its own. Such a site borrows its ground from classes defined elsewhere, so
// exporting it means gathering the pieces first.
bool IsEditorSavedScenario(const std::string& n)
{
    const std::string folder = Folder(DIR_OUTPUT);
    return !n.empty() && (IsFile(folder, "SCN_" + n + ".txt") || IsFile(folder, n + "_SCN.txt")) &&
           !IsFile(folder, n + ".ive") && !IsFile(folder, "FeatureClass_" + n + ".txt") && !IsFile(folder, n + "_FCL.txt");
}

// Only looks and decides; nothing is written here. StartExport refuses the plan when anything is
// listed as missing, and StageScenarioExport carries out a gathered one.
void PlanScenarioExport(const std::string& n, TScenarioExport& plan)
{
    plan = TScenarioExport();
    const std::string folder = Folder(DIR_OUTPUT);
    // Picks the first spelling if that file exists, otherwise the second without testing it. The
    // caller still has to check that the chosen file is there.
    auto either = [&](const std::string& first, const std::string& second) {
        return IsFile(folder, first) ? first : second;
    };
    const std::string ive = n + ".ive", tga = n + "_SCN.tga";
    const std::string fcl = either("FeatureClass_" + n + ".txt", n + "_FCL.txt");
    plan.scenarioFile = either("SCN_" + n + ".txt", n + "_SCN.txt");
    const bool hasScenario = IsFile(folder, plan.scenarioFile);
    plan.gathered = IsEditorSavedScenario(n);
    if (plan.gathered)
    {
        // The scenario is loaded because only its text says which classes and which picture the
        // site uses.
        CScenarioConfig config;
        config.Load(g_DirTable[DIR_OUTPUT], plan.scenarioFile.c_str());
        FindGround(config, plan);
        // A picture already under the scenario's own name is preferred. The plan's thumbnailFile
        // then stays empty, and staging copies the picture like any other member.
        if (!IsFile(folder, tga))
            plan.thumbnailFile =
                FindIn(config.m_Scenario.m_ThumbnailImgFile.Get(), {DIR_OUTPUT, DIR_TEXTURES, DIR_CONFIG});
    }
    // A required name goes into the members even when it is absent, and then into the missing list
    // as well. StartExport quotes the first missing one, so the order of the calls below decides
    // which name the user sees.
    auto need = [&](const std::string& name, bool there) {
        plan.members.push_back(name);
        if (!there)
            plan.missing.push_back(name);
    };
    // In a gathered export the ".ive" does not exist yet: finding a ground to copy under that name
    // is enough.
    need(ive, plan.gathered ? !plan.groundFile.empty() : IsFile(folder, ive));
    // The elevation map goes along only when there is one: naming a missing member makes the
    // archiver end with a warning.
    for (const char* elv : {"_ELV.bmp", "_ELV.tga"})
        if (IsFile(folder, n + elv))
        {
            plan.members.push_back(n + elv);
            // At most one elevation map is packed; the ".bmp" is taken when both exist.
            break;
        }
    need(tga, IsFile(folder, tga) || !plan.thumbnailFile.empty());
    need(plan.scenarioFile, hasScenario);
    // A gathered export has no class file by definition. It counts as present because
    // StageScenarioExport writes "_FCL.txt" itself.
    need(plan.gathered ? n + "_FCL.txt" : fcl, plan.gathered || IsFile(folder, fcl));
    if (IsFile(folder, n + "_NAV.txt"))
        plan.members.push_back(n + "_NAV.txt");
}

// Walks the text line by line and offers the callback each line whose first non-blank character is
// '.', as tag (without the dot) and value (without its quotes). A line the callback returns false
// for is copied byte for byte; otherwise only the value is exchanged. Indent, gap, quotes,
// trailing blanks and line end survive.
std::string RewriteTaggedValues(const std::string& text,
                                const std::function<bool(const std::string& tag, std::string& value)>& change)
{
    std::string out;
    out.reserve(text.size() + 256);
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        // The line end stays part of the line, so a last line without one does not gain one.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, end - pos);
        pos = end;
        size_t eol = line.size();
        while (eol > 0 && (line[eol - 1] == '\n' || line[eol - 1] == '\r'))
            eol--;
        const size_t dot = line.find_first_not_of(" \t");
        // Blank lines and lines such as comments or braces pass through unchanged.
        if (dot == std::string::npos || dot >= eol || line[dot] != '.')
        {
            out += line;
            continue;
        }
        // Positions are capped at eol because a tag without a value yields npos or the line end.
        // Traced for two blanks, then .FEATURE_CLASS "North_Ground": dot is 2, tagEnd 16,
        // valueStart 17, valueEnd 31, and the callback sees FEATURE_CLASS and North_Ground.
        const size_t tagEnd = std::min(line.find_first_of(" \t", dot), eol);
        const size_t valueStart = std::min(line.find_first_not_of(" \t", tagEnd), eol);
        size_t valueEnd = eol;
        while (valueEnd > valueStart && (line[valueEnd - 1] == ' ' || line[valueEnd - 1] == '\t'))
            valueEnd--;
        std::string value = line.substr(valueStart, valueEnd - valueStart);
        // Two characters at least, so that a lone quote is not taken for both the opening and the
        // closing one.
        const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (quoted)
            value = value.substr(1, value.size() - 2);
        if (!change(line.substr(dot + 1, tagEnd - dot - 1), value))
        {
            out += line;
            continue;
        }
        out += line.substr(0, valueStart) + (quoted ? "\"" + value + "\"" : value) + line.substr(valueEnd);
    }
    return out;
}

// Fills a folder with every member of a gathered plan, each under its final name. The members made
// here come first, and the loop at the end copies what is still absent. The source files in the
// output folder are only read. On failure the folder is left half filled for the caller to remove.
bool StageScenarioExport(const std::string& n, const TScenarioExport& plan, const std::string& folder,
                         std::string* pWhy)
{
    auto fail = [&](const std::string& why) {
        if (pWhy)
            *pWhy = why;
        return false;
    };
    const std::string out = Folder(DIR_OUTPUT);
    auto write = [&](const std::string& name, const std::string& text) {
        return PLAT_SaveFileSafely(Join(folder, name).c_str(), text.data(), text.size());
    };
    const std::string ground = GroundClassName(n);
    // The scenario file points at the ground and picture packed under its own names.
    const std::string scenario = RewriteTaggedValues(ReadWhole(Join(out, plan.scenarioFile)),
                                                     [&](const std::string& tag, std::string& value) {
        // The picture is always packed as "<name>_SCN.tga", and the ground's class gets a new
        // name, defined in the class file below. Features of other classes keep theirs.
        if (tag == "THUMBNAIL_IMG_FILE")
            value = n + "_SCN.tga";
        else if (tag == "FEATURE_CLASS" && value == plan.groundClass)
            value = ground;
        else
            return false;
        return true;
    });
    // An empty text means the scenario file could not be read or held nothing, and neither may be
    // packed.
    if (scenario.empty() || !write(plan.scenarioFile, scenario))
        return fail(PLAT_WithLastErrorText("the scenario file could not be written to <" + folder + ">"));
    if (!PLAT_CopyFile(plan.groundFile.c_str(), Join(folder, n + ".ive").c_str()))
        return fail(PLAT_WithLastErrorText("the ground <" + plan.groundFile + "> could not be copied"));
    if (!plan.thumbnailFile.empty())
    {
        CImage picture;
        const bool made = picture.Load(plan.thumbnailFile.c_str(), false) &&
                          picture.SaveTGA(Join(folder, n + "_SCN.tga").c_str());
        // Freed before the result is looked at, so the failing path releases the picture too.
        picture.Free();
        if (!made)
            return fail("the picture <" + plan.thumbnailFile + "> could not be made a TGA");
    }
    char scale[32];
    // "%g" drops needless zeros and keeps six significant digits: 1.0 is written as "1" and 0.5 as
    // "0.5".
    std::snprintf(scale, sizeof scale, "%g", (double)plan.groundScale);
    // The gathered scenario's only class: it repeats the scale and collision flag of the class it
    // came from but names the copied 3-D file. The class name must equal the one put into the
    // scenario text above, or the ground would not be found.
    const std::string classes = "// The ground of " + n + ", from " + plan.groundClass + ".\r\n.FEATURE_CLASS " + ground +
                                "\r\n{\r\n  .3DFILE \"" + n + ".ive\"\r\n  .TYPE TERRAIN\r\n  .SCALE " + scale +
                                "\r\n  .NO_COLLISION " + (plan.groundNoCollision ? "1" : "0") + "\r\n}\r\n";
    if (!write(n + "_FCL.txt", classes))
        return fail(PLAT_WithLastErrorText("the feature classes could not be written to <" + folder + ">"));
    // What is still absent here exists in the output folder: the elevation map, the "_NAV.txt", or
    // a picture that already had the right name. The test keeps the files made above from being
    // overwritten.
    for (const std::string& m : plan.members)
        if (!PLAT_IsFile(Join(folder, m).c_str()) &&
            !PLAT_CopyFile(Join(out, m).c_str(), Join(folder, m).c_str()))
            return fail(PLAT_WithLastErrorText("<" + m + "> could not be copied"));
    return true;
}

// ---------------------------------------------------------------- listing

bool ParseArchiveListing(const std::string& text, std::vector<TArchiveMember>& out)
{
    // Reads the "key = value" lines of the archiver's technical listing. Each "Path" opens a new
    // member, and the keys after it fill that one in. Returns false when the separator line never
    // came, which is not the same as an archive without members: that gives true and an empty
    // list.
    out.clear();
    std::istringstream in(text);
    std::string line;
    bool started = false;
    TArchiveMember* cur = nullptr;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!started)
        {
            // The lines above the separator describe the archive itself and have a "Path" of their
            // own, which must not become a member.
            started = line == "----------";
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos)
        {
            // "Path =" with an empty value has no blank after the sign.
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, " =") == 0 && line.rfind("Path", 0) == 0)
            {
                // The member with an empty path is kept, not skipped. CheckArchiveMembers then
                // refuses it, as no table row has an empty name, and the keys that follow do not
                // land on the member before it.
                out.emplace_back();
                cur = &out.back();
            }
            continue;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
        if (key == "Path")
        {
            out.emplace_back();
            // The pointer is taken anew after each append, since growing the vector may move its
            // elements.
            cur = &out.back();
            cur->path = value;
        }
        else if (!cur)
            continue;
        else if (key == "Size")
            cur->size = value.empty() ? -1 : std::strtoll(value.c_str(), nullptr, 10);
        else if (key == "Attributes")
            cur->attributes = value;
        else if (key == "Folder")
            cur->folder = value == "+";
        else if (key == "Encrypted")
            cur->encrypted = value == "+";
    }
    return started;
}

std::string CheckArchiveMembers(const std::vector<TArchiveMember>& members, const std::string& n,
                                const TArchiveLimits& limits)
{
    // Decides from the listing alone, before anything is unpacked. Returns "" when the archive may
    // be extracted, else the first reason against it. Each member must match a row of the
    // scenario's file table, no row may be used twice, and at least one row must be the scenario's
    // text.
    if (members.empty())
        return "the archive holds no files";
    const std::vector<TScenarioFile> table = ScenarioFileTable(n);
    std::vector<bool> seen(table.size(), false);
    int64_t total = 0;
    bool scenarioText = false;
    for (const TArchiveMember& m : members)
    {
        const std::string& p = m.path;
        if (p.find('/') != std::string::npos || p.find('\\') != std::string::npos)
            return "member <" + p + "> has a folder";
        size_t index = table.size();
        // Case is ignored, so "scn_north.txt" and "SCN_North.txt" take the same row and count as
        // the same file twice.
        for (size_t i = 0; i < table.size(); i++)
            if (StrEqualsNoCase(table[i].name.c_str(), p.c_str()))
                index = i;
        if (index == table.size())
            return "member <" + p + "> is not a file of scenario " + n;
        if (seen[index])
            return "member <" + p + "> is in the archive twice";
        // Since a row is used once, the list cannot grow past the table. Together with the limit
        // per member this also bounds the sum in total.
        seen[index] = true;
        // "A -rw-r--r--": Windows flags, then the Unix mode when there is one.
        const size_t blank = m.attributes.find(' ');
        const std::string winFlags = m.attributes.substr(0, blank);
        const std::string mode = blank == std::string::npos ? "" : m.attributes.substr(blank + 1);
        // The mode's first character is '-' for a regular file, while a folder has 'd' and a
        // symbolic link 'l'. For "A -rw-r--r--" the flags are "A" and the mode starts with '-', so
        // it passes.
        if (m.folder || winFlags.find('D') != std::string::npos || (!mode.empty() && mode[0] != '-'))
            return "member <" + p + "> is not a plain file";
        if (m.encrypted)
            return "member <" + p + "> is encrypted";
        if (m.size < 0 || m.size > limits.perMember)
            return "member <" + p + "> is too large";
        total += m.size;
        if (index == 4 || index == 5)
            scenarioText = true;
    }
    if (total > limits.total)
        return "the archive's files are too large together";
    // A negative free space means it is not known, and the test is left out.
    if (limits.freeSpace >= 0 && total > limits.freeSpace)
        return "not enough free space for the archive's files";
    if (!scenarioText)
        return "the archive holds no scenario file of " + n;
    return "";
}

std::string ArchiveScenarioName(const std::vector<TArchiveMember>& members)
{
    std::string name;
    for (const TArchiveMember& m : members)
    {
        // The ".txt" ending is tested here because ScenarioDisplayName would also read a name out
        // of "SCN_North.bmp".
        const bool text = (m.path.size() > 8 && StrEqualsNoCase(m.path.substr(0, 4).c_str(), "SCN_") &&
                           EndsWithNoCase(m.path, ".txt")) ||
                          EndsWithNoCase(m.path, "_SCN.txt");
        const std::string n = text ? ScenarioDisplayName(m.path.c_str()) : "";
        if (n.empty())
            continue;
        // Both spellings of one scenario agree on the name and pass; the comparison heeds case.
        if (!name.empty() && name != n)
            return "";   // two scenarios: neither is the archive's
        name = n;
    }
    return name;
}

// ---------------------------------------------------------------- the job

bool CScenarioArchiveJob::ArchiverAvailable()
{
    return PLAT_FindProgram(kArchiver);
}

bool CScenarioArchiveJob::Fail(const std::string& why)
{
    // Ends the job and returns false, so that a caller can write "return Fail(...)". It removes no
    // files: temporary ones are cleared by the caller beforehand.
    m_Error = why;
    m_State = FAILED;
    LOGMSG(LOGF_ERROR, "SCN", "Scenario archive %s: %s", m_Name.c_str(), why.c_str());
    return false;
}

bool CScenarioArchiveJob::Spawn(const std::vector<std::string>& argv, const std::string& workDir,
                                const char* logName)
{
    // Kept in the job because Poll and AfterListing read this log once the archiver has ended.
    m_LogPath = Join(Folder(DIR_LOG), logName);
    if (!m_Child.StartDetached(argv, workDir, m_LogPath))
        return Fail(std::string("the archiver ") + kArchiver + " could not be started (" +
                    PLAT_ErrorName(PLAT_GetLastError()) + ")");
    return true;
}

bool CScenarioArchiveJob::StartExport(const std::string& n, const std::string& archivePath)
{
    // A job still running is ended and its leftovers removed before its paths are overwritten, as
    // Stop needs the old ones.
    Stop();
    m_Name = n;
    m_Error.clear();
    m_Archive = PLAT_NativePath(archivePath.c_str());
    TScenarioExport plan;
    PlanScenarioExport(n, plan);
    if (!plan.missing.empty())
        return Fail("missing files, first " + plan.missing[0]);
    std::string workDir = Folder(DIR_OUTPUT);
    if (plan.gathered)
    {
        // The site's own files and those made from what it uses, together in one folder.
        const std::string temp = Folder(DIR_TEMP);
        PLAT_MakeDirs(temp.c_str());
        if (!PLAT_MakeTempDir(temp.c_str(), "scenario_export_", m_TempDir))
        {
            m_TempDir.clear();
            return Fail("no temporary folder in <" + temp + ">");
        }
        std::string why;
        if (!StageScenarioExport(n, plan, m_TempDir, &why))
        {
            RemoveTempDir();
            return Fail(why);
        }
        workDir = m_TempDir;
        LOGMSG(LOGF_INFO, "SCN", "Scenario %s takes its ground from <%s> and its picture from <%s>", n.c_str(),
               plan.groundFile.c_str(), plan.thumbnailFile.empty() ? (n + "_SCN.tga").c_str() : plan.thumbnailFile.c_str());
    }
    // The archiver writes to "<archive>.part", and Poll gives it the final name only after
    // success. The type is passed as "-t7z", so the odd ending does not matter.
    m_TempArchive = m_Archive + ".part";
    PLAT_DeleteFile(m_TempArchive.c_str());
    // The "a" command adds to an archive that already exists, so members of an old ".part" would
    // end up in the new export. It must be gone, not merely asked to go.
    if (PLAT_Exists(m_TempArchive.c_str()))
    {
        RemoveTempDir();
        return Fail("cannot remove the old temporary archive " + m_TempArchive);
    }
    // "--" ends the options, so a name that starts with '-' is still taken as a name.
    std::vector<std::string> argv = {kArchiver, "a", "-t7z", "-bd", "-y", "--", m_TempArchive};
    argv.insert(argv.end(), plan.members.begin(), plan.members.end());
    if (!Spawn(argv, workDir, kExportLog))
    {
        RemoveTempDir();
        return false;
    }
    LOGMSG(LOGF_INFO, "SCN", "Exporting scenario %s to <%s>", n.c_str(), m_Archive.c_str());
    m_State = PACKING;
    return true;
}

bool CScenarioArchiveJob::StartImport(const std::string& archivePath, bool replace)
{
    Stop();
    m_Error.clear();
    m_Archive = PLAT_NativePath(archivePath.c_str());
    // An empty temporary archive also marks the job as an import: GetProgressBytes uses it to tell
    // a finished import from a finished export.
    m_TempArchive.clear();
    m_bReplace = replace;
    const size_t slash = m_Archive.rfind('/');
    const std::string file = slash == std::string::npos ? m_Archive : m_Archive.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // Only the last ending is cut off: "North.Field.7z" imports as "North.Field".
    m_Name = dot == std::string::npos ? file : file.substr(0, dot);
    // The name becomes the scenario's file names ("SCN_<name>_ELV.tga" the longest).
    if (!FileSystem::IsNewFileNameAllowed(m_Name.c_str(), "Scenario archive", 12))
        return Fail("the archive's name is not a scenario name: " + std::string(PLAT_FileNameProblem(m_Name.c_str(), 12)));
    if (!PLAT_IsFile(m_Archive.c_str()))
        return Fail("the archive <" + m_Archive + "> is not a file");
    if (!Spawn({kArchiver, "l", "-slt", "-t7z", kNoPassword, "--", m_Archive}, "", kListLog))
        return false;
    m_State = LISTING;
    return true;
}

// Drives the job and never waits for the child: to be called again and again until the state is no
// longer busy. An export goes PACKING, DONE. An import goes LISTING, EXTRACTING, then CHECKING if
// it has a 3-D file, and DONE. Any step can end in FAILED instead.
CScenarioArchiveJob::EState CScenarioArchiveJob::Poll()
{
    if (!IsBusy())
        return m_State;
    if (m_State == CHECKING)
    {
        if (m_Check.Poll())
            AfterCheck();
        return m_State;
    }
    int code = -1;
    if (!m_Child.Poll(&code))
    {
        // No exit code and no running child either: without this the job would stay busy for good.
        if (!m_Child.Running())
        {
            RemoveTempDir();
            Fail("the archiver's end was lost");
        }
        return m_State;
    }
    // Any code but 0 fails the job, a mere warning (code 1) included. That is why the export plan
    // must not name members that do not exist.
    if (code != 0)
    {
        if (m_State == PACKING)
            PLAT_DeleteFile(m_TempArchive.c_str());
        RemoveTempDir();
        // The archiver's own words; its exit code and log only where it gave none.
        const std::string reason = ArchiverReason(ReadWhole(m_LogPath), m_Archive);
        LOGMSG(LOGF_INFO, "SCN", "The archiver ended with code %d, see <%s>", code, m_LogPath.c_str());
        // The message is built before Fail is entered, so m_State still tells which step failed.
        Fail(std::string(m_State == PACKING ? "the archive could not be written: "
                                            : "the archive could not be read: ") +
             (reason.empty() ? "the archiver ended with code " + std::to_string(code) + ", see " + m_LogPath : reason));
        return m_State;
    }
    switch (m_State)
    {
    case PACKING:
        if (!PLAT_MoveFile(m_TempArchive.c_str(), m_Archive.c_str()))
        {
            PLAT_DeleteFile(m_TempArchive.c_str());
            RemoveTempDir();
            Fail("the archive could not be renamed to <" + m_Archive + ">");
            break;
        }
        RemoveTempDir();
        LOGMSG(LOGF_INFO, "SCN", "Exported scenario %s to <%s>", m_Name.c_str(), m_Archive.c_str());
        m_State = DONE;
        break;
    case LISTING: AfterListing(); break;
    case EXTRACTING: AfterExtraction(); break;
    default: break;
    }
    return m_State;
}

void CScenarioArchiveJob::AfterListing()
{
    if (!ParseArchiveListing(ReadWhole(m_LogPath), m_Members))
    {
        Fail("the archive could not be listed, see " + m_LogPath);
        return;
    }
    TArchiveLimits limits = m_Limits;
    limits.freeSpace = PLAT_FreeSpace(Folder(DIR_OUTPUT).c_str());
    // An archive its user renamed carries the files of the name it was made under: it is
    // imported under the archive's name, its files renamed and the names inside them changed.
    m_Inner = m_Name;
    // For "South.7z" holding "SCN_North.txt", the check against South fails, the text file gives
    // North, and the check against North passes: m_Inner becomes North while m_Name stays South.
    // If the second check fails as well, the user sees the reason from the first.
    std::string why = CheckArchiveMembers(m_Members, m_Name, limits);
    const std::string inner = ArchiveScenarioName(m_Members);
    if (!why.empty() && !inner.empty() && !StrEqualsNoCase(inner.c_str(), m_Name.c_str()) &&
        CheckArchiveMembers(m_Members, inner, limits).empty())
    {
        m_Inner = inner;
        why.clear();
        LOGMSG(LOGF_INFO, "SCN", "The archive holds scenario %s: imported as %s", inner.c_str(), m_Name.c_str());
    }
    if (!why.empty())
    {
        Fail("refused: " + why);
        return;
    }
    std::string temp = Folder(DIR_TEMP);
    PLAT_MakeDirs(temp.c_str());
    if (!PLAT_MakeTempDir(temp.c_str(), "scenario_import_", m_TempDir))
    {
        m_TempDir.clear();
        Fail("no temporary folder in <" + temp + ">");
        return;
    }
    // "e" unpacks without folders, which fits the rule that no member has one. The folder follows
    // "-o" without a blank, as the archiver requires.
    if (Spawn({kArchiver, "e", "-t7z", "-y", kNoPassword, "-o" + m_TempDir, "--", m_Archive}, "", kImportLog))
        m_State = EXTRACTING;
    else
        RemoveTempDir();
}

void CScenarioArchiveJob::AfterExtraction()
{
    // Only the files listed, each a plain file of its listed size, and nothing else.
    std::vector<TPlatDirEntry> entries;
    PLAT_ListDir(m_TempDir.c_str(), "*", entries);
    size_t files = 0;
    for (const TPlatDirEntry& e : entries)
        if (e.name != "." && e.name != "..")
            files++;
    std::string scene;   // the extracted 3-D file, when the archive has one
    // The listing was only the archive's claim; here the files on disk are held against it.
    // Members have distinct names, so if each is present and the counts agree, there can be no
    // further entry in the folder.
    for (const TArchiveMember& m : m_Members)
    {
        const std::string path = Join(m_TempDir, m.path);
        if (PLAT_PlainFileSize(path.c_str()) != m.size)
        {
            RemoveTempDir();
            Fail("refused: the extracted <" + m.path + "> is not the file listed");
            return;
        }
        if (StrEqualsNoCase(m.path.c_str(), (m_Inner + ".ive").c_str()))
            scene = path;
    }
    if (files != m_Members.size())
    {
        RemoveTempDir();
        Fail("refused: the archive unpacked files it did not list");
        return;
    }
    if (scene.empty())
    {
        MoveIntoPlace();
        return;
    }
    // The 3-D file is read once by a child before it becomes the user's site: a damaged one is
    // refused here rather than found by the next load.
    if (!m_Check.Start(scene))
    {
        RemoveTempDir();
        Fail("the 3-D file " + m_Inner + ".ive could not be checked: " + m_Check.Problem());
        return;
    }
    m_State = CHECKING;
}

void CScenarioArchiveJob::AfterCheck()
{
    if (!m_Check.Passed())
    {
        RemoveTempDir();
        Fail("refused: the 3-D file " + m_Inner + ".ive is damaged: " + m_Check.Problem());
        return;
    }
    MoveIntoPlace();
}

void CScenarioArchiveJob::MoveIntoPlace()
{
    // Both tables have the same rows, so the row a member matches under the inner name gives its
    // final name: "North_FCL.txt" goes to "South_FCL.txt". Taking the name from the table also
    // settles its upper and lower case.
    const std::vector<TScenarioFile> table = ScenarioFileTable(m_Name), inner = ScenarioFileTable(m_Inner);
    std::vector<std::pair<std::string, std::string>> moves;   // extracted path, final name
    for (const TArchiveMember& m : m_Members)
        for (size_t i = 0; i < inner.size(); i++)
            if (StrEqualsNoCase(inner[i].name.c_str(), m.path.c_str()))
                moves.push_back({Join(m_TempDir, m.path), table[i].name});
    // The texts are rewritten while still in the temporary folder and before any old file is
    // deleted, so a failure here leaves an installed scenario as it was.
    if (m_Inner != m_Name && !RenameInside(moves))
    {
        RemoveTempDir();
        Fail(PLAT_WithLastErrorText("the renamed scenario's files could not be written"));
        return;
    }
    const std::string out = Folder(DIR_OUTPUT);
    // Every file of the old scenario goes, not just those about to be replaced. Otherwise an old
    // "SCN_South.txt" could remain beside a new "South_SCN.txt", or an old elevation map beside a
    // site that has none.
    if (m_bReplace)
        for (const TScenarioFile& f : table)
            if (IsFile(out, f.name))
                PLAT_DeleteFile(Join(out, f.name).c_str());
    for (const auto& mv : moves)
        if (!PLAT_MoveFile(mv.first.c_str(), Join(out, mv.second).c_str()))
        {
            RemoveTempDir();
            Fail("could not move <" + mv.second + "> into the output folder");
            return;
        }
    RemoveTempDir();
    LOGMSG(LOGF_INFO, "SCN", "Imported scenario %s from <%s>", m_Name.c_str(), m_Archive.c_str());
    m_State = DONE;
}

bool CScenarioArchiveJob::RenameInside(const std::vector<std::pair<std::string, std::string>>& moves)
{
    const std::vector<TScenarioFile> table = ScenarioFileTable(m_Name), inner = ScenarioFileTable(m_Inner);
    auto isKind = [](const std::string& name, const std::vector<TScenarioFile>& t, std::initializer_list<size_t> rows) {
        for (size_t r : rows)
            if (StrEqualsNoCase(t[r].name.c_str(), name.c_str()))
                return true;
        return false;
    };
    // Names of the inner scenario's files become the new ones; its classes are renamed so that
    // they do not meet the classes of a site of the old name (the first class of a name wins).
    std::vector<std::pair<std::string, std::string>> classes;
    auto rename = [&](const std::string& tag, std::string& value) {
        for (size_t i = 0; i < inner.size(); i++)
            if (StrEqualsNoCase(value.c_str(), inner[i].name.c_str()))
            {
                value = table[i].name;
                return true;
            }
        for (const auto& c : classes)
            if (tag == "FEATURE_CLASS" && value == c.first)
            {
                value = c.second;
                return true;
            }
        return false;
    };
    // The feature classes first: the scenario file names the classes they define.
    for (int pass = 0; pass < 2; pass++)
        for (const auto& mv : moves)
        {
            // Pass 0 takes the feature class files (rows 7 and 8), pass 1 the scenario files (rows
            // 4 and 5). Other members, the "_NAV.txt" among them, are moved with their contents
            // unchanged.
            if (!isKind(mv.second, table, pass == 0 ? std::initializer_list<size_t>{7, 8} : std::initializer_list<size_t>{4, 5}))
                continue;
            const std::string text = RewriteTaggedValues(ReadWhole(mv.first), [&](const std::string& tag, std::string& value) {
                const size_t at = value.find(m_Inner);
                // Only the first place where the old name occurs is replaced, with case heeded:
                // "North_Ground" becomes "South_Ground". A class without the old name in it keeps
                // its name and gets no pair, so the scenario file goes on naming it as before.
                if (pass == 0 && tag == "FEATURE_CLASS" && at != std::string::npos)
                {
                    const std::string renamed = value.substr(0, at) + m_Name + value.substr(at + m_Inner.size());
                    classes.push_back({value, renamed});
                    value = renamed;
                    return true;
                }
                return rename(tag, value);
            });
            if (!PLAT_SaveFileSafely(mv.first.c_str(), text.data(), text.size()))
                return false;
        }
    return true;
}

void CScenarioArchiveJob::RemoveTempDir()
{
    // An empty path means there is no folder, and the tree removal must not be called with it.
    // Clearing the path afterwards makes a second call harmless, so each way out can call this
    // without asking.
    if (!m_TempDir.empty())
        PLAT_RemoveTree(m_TempDir.c_str());
    m_TempDir.clear();
}

// Brings the job back to IDLE from any state. The children are stopped before the files are
// removed, since a running archiver could still be writing to them. The partial archive is deleted
// only in PACKING, the one state in which it is this job's unfinished work.
void CScenarioArchiveJob::Stop()
{
    m_Check.Stop();
    if (m_Child.Running())
    {
        m_Child.Stop();
        LOGMSG(LOGF_INFO, "SCN", "Scenario archive %s: the archiver was stopped", m_Name.c_str());
    }
    if (m_State == PACKING)
        PLAT_DeleteFile(m_TempArchive.c_str());
    RemoveTempDir();
    m_State = IDLE;
}

int64_t CScenarioArchiveJob::GetProgressBytes() const
{
    // While packing, the size of the growing ".part" is the progress. Once an export is done that
    // file has been renamed, so the finished archive is measured instead.
    if (m_State == PACKING || (m_State == DONE && !m_TempArchive.empty()))
        return PLAT_FileSize((m_State == PACKING ? m_TempArchive : m_Archive).c_str());
    if (m_State == EXTRACTING)
        return PLAT_FileSize(Join(m_TempDir, m_Name + ".ive").c_str());
    return -1;
}
