// Scenario files, archive listings and the archiver job (see V_ScenarioArchive.h).
#include "views/V_ScenarioArchive.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Time.h"

namespace
{
const char* const kArchiver = "7z";
const char* const kExportLog = "Log_7z_scenario_export.txt";
const char* const kListLog = "Log_7z_scenario_list.txt";
const char* const kImportLog = "Log_7z_scenario_import.txt";
// Scenario archives carry no password: with this one an encrypted archive fails at once
// instead of asking on the terminal.
const char* const kNoPassword = "-pKorvane-RC";

bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && StrEqualsNoCase(s.c_str() + s.size() - n, tail);
}

// A folder of the directory set as a native path without its trailing separator.
std::string Folder(int slot)
{
    std::string f = PLAT_NativePath(g_DirTable[slot] ? g_DirTable[slot] : "");
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    return f;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

bool IsFile(const std::string& folder, const std::string& name)
{
    return PLAT_IsFile(Join(folder, name).c_str());
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// ---------------------------------------------------------------- names

namespace
{
bool HasScenarioFile(const std::string& n, int slot)
{
    if (n.empty() || !g_DirTable[slot] || !*g_DirTable[slot])
        return false;
    const std::string folder = Folder(slot);
    return IsFile(folder, "SCN_" + n + ".txt") || IsFile(folder, n + "_SCN.txt");
}
}  // namespace

bool IsShippedScenario(const std::string& n) { return HasScenarioFile(n, DIR_CONFIG); }

bool IsUserScenario(const std::string& n) { return !IsShippedScenario(n) && HasScenarioFile(n, DIR_OUTPUT); }

bool CUserScenarioCheck::IsUser(const std::string& n)
{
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

void ScenarioExportMembers(const std::string& n, const char* folderPath, std::vector<std::string>& members,
                           std::vector<std::string>& missing)
{
    const std::string folder = PLAT_NativePath(folderPath ? folderPath : "");
    members.clear();
    missing.clear();
    auto need = [&](const std::string& name) {
        members.push_back(name);
        if (!IsFile(folder, name))
            missing.push_back(name);
    };
    auto either = [&](const std::string& first, const std::string& second) {
        return IsFile(folder, first) ? first : second;
    };
    need(n + ".ive");
    // The elevation map goes along only when there is one: naming a missing member makes the
    // archiver end with a warning.
    for (const char* elv : {"_ELV.bmp", "_ELV.tga"})
        if (IsFile(folder, n + elv))
        {
            members.push_back(n + elv);
            break;
        }
    need(n + "_SCN.tga");
    need(either("SCN_" + n + ".txt", n + "_SCN.txt"));
    need(either("FeatureClass_" + n + ".txt", n + "_FCL.txt"));
    if (IsFile(folder, n + "_NAV.txt"))
        members.push_back(n + "_NAV.txt");
}

// ---------------------------------------------------------------- listing

bool ParseArchiveListing(const std::string& text, std::vector<TArchiveMember>& out)
{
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
            started = line == "----------";
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos)
        {
            // "Path =" with an empty value has no blank after the sign.
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, " =") == 0 && line.rfind("Path", 0) == 0)
            {
                out.emplace_back();
                cur = &out.back();
            }
            continue;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
        if (key == "Path")
        {
            out.emplace_back();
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
        for (size_t i = 0; i < table.size(); i++)
            if (StrEqualsNoCase(table[i].name.c_str(), p.c_str()))
                index = i;
        if (index == table.size())
            return "member <" + p + "> is not a file of scenario " + n;
        if (seen[index])
            return "member <" + p + "> is in the archive twice";
        seen[index] = true;
        // "A -rw-r--r--": Windows flags, then the Unix mode when there is one.
        const size_t blank = m.attributes.find(' ');
        const std::string winFlags = m.attributes.substr(0, blank);
        const std::string mode = blank == std::string::npos ? "" : m.attributes.substr(blank + 1);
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
    if (limits.freeSpace >= 0 && total > limits.freeSpace)
        return "not enough free space for the archive's files";
    if (!scenarioText)
        return "the archive holds no scenario file of " + n;
    return "";
}

// ---------------------------------------------------------------- the job

bool CScenarioArchiveJob::ArchiverAvailable()
{
    return PLAT_FindProgram(kArchiver);
}

bool CScenarioArchiveJob::Fail(const std::string& why)
{
    m_Error = why;
    m_State = FAILED;
    LOGMSG(LOGF_ERROR, "SCN", "Scenario archive %s: %s", m_Name.c_str(), why.c_str());
    return false;
}

bool CScenarioArchiveJob::Spawn(const std::vector<std::string>& argv, const std::string& workDir,
                                const char* logName)
{
    m_LogPath = Join(Folder(DIR_LOG), logName);
    if (!m_Child.StartDetached(argv, workDir, m_LogPath))
        return Fail(std::string("the archiver ") + kArchiver + " could not be started (" +
                    PLAT_ErrorName(PLAT_GetLastError()) + ")");
    return true;
}

bool CScenarioArchiveJob::StartExport(const std::string& n, const std::string& archivePath)
{
    Stop();
    m_Name = n;
    m_Error.clear();
    m_Archive = PLAT_NativePath(archivePath.c_str());
    std::vector<std::string> members, missing;
    ScenarioExportMembers(n, g_DirTable[DIR_OUTPUT], members, missing);
    if (!missing.empty())
        return Fail("missing files, first " + missing[0]);
    m_TempArchive = m_Archive + ".part";
    PLAT_DeleteFile(m_TempArchive.c_str());
    if (PLAT_Exists(m_TempArchive.c_str()))
        return Fail("cannot remove the old temporary archive " + m_TempArchive);
    std::vector<std::string> argv = {kArchiver, "a", "-t7z", "-bd", "-y", "--", m_TempArchive};
    argv.insert(argv.end(), members.begin(), members.end());
    if (!Spawn(argv, Folder(DIR_OUTPUT), kExportLog))
        return false;
    LOGMSG(LOGF_INFO, "SCN", "Exporting scenario %s to <%s>", n.c_str(), m_Archive.c_str());
    m_State = PACKING;
    return true;
}

bool CScenarioArchiveJob::StartImport(const std::string& archivePath, bool replace)
{
    Stop();
    m_Error.clear();
    m_Archive = PLAT_NativePath(archivePath.c_str());
    m_TempArchive.clear();
    m_bReplace = replace;
    const size_t slash = m_Archive.rfind('/');
    const std::string file = slash == std::string::npos ? m_Archive : m_Archive.substr(slash + 1);
    const size_t dot = file.rfind('.');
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
        if (!m_Child.Running())
            Fail("the archiver's end was lost");
        return m_State;
    }
    if (code != 0)
    {
        if (m_State == PACKING)
            PLAT_DeleteFile(m_TempArchive.c_str());
        RemoveTempDir();
        Fail("the archiver ended with code " + std::to_string(code) + ", see " + m_LogPath);
        return m_State;
    }
    switch (m_State)
    {
    case PACKING:
        if (!PLAT_MoveFile(m_TempArchive.c_str(), m_Archive.c_str()))
        {
            PLAT_DeleteFile(m_TempArchive.c_str());
            Fail("the archive could not be renamed to <" + m_Archive + ">");
            break;
        }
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
    const std::string why = CheckArchiveMembers(m_Members, m_Name, limits);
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
    for (const TArchiveMember& m : m_Members)
    {
        const std::string path = Join(m_TempDir, m.path);
        if (PLAT_PlainFileSize(path.c_str()) != m.size)
        {
            RemoveTempDir();
            Fail("refused: the extracted <" + m.path + "> is not the file listed");
            return;
        }
        if (StrEqualsNoCase(m.path.c_str(), (m_Name + ".ive").c_str()))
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
        Fail("the 3-D file " + m_Name + ".ive could not be checked: " + m_Check.Problem());
        return;
    }
    m_State = CHECKING;
}

void CScenarioArchiveJob::AfterCheck()
{
    if (!m_Check.Passed())
    {
        RemoveTempDir();
        Fail("refused: the 3-D file " + m_Name + ".ive is damaged: " + m_Check.Problem());
        return;
    }
    MoveIntoPlace();
}

void CScenarioArchiveJob::MoveIntoPlace()
{
    const std::vector<TScenarioFile> table = ScenarioFileTable(m_Name);
    std::vector<std::pair<std::string, std::string>> moves;   // extracted path, final name
    for (const TArchiveMember& m : m_Members)
        for (const TScenarioFile& f : table)
            if (StrEqualsNoCase(f.name.c_str(), m.path.c_str()))
                moves.push_back({Join(m_TempDir, m.path), f.name});
    const std::string out = Folder(DIR_OUTPUT);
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

void CScenarioArchiveJob::RemoveTempDir()
{
    if (!m_TempDir.empty())
        PLAT_RemoveTree(m_TempDir.c_str());
    m_TempDir.clear();
}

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
    if (m_State == PACKING || (m_State == DONE && !m_TempArchive.empty()))
        return PLAT_FileSize((m_State == PACKING ? m_TempArchive : m_Archive).c_str());
    if (m_State == EXTRACTING)
        return PLAT_FileSize(Join(m_TempDir, m_Name + ".ive").c_str());
    return -1;
}
