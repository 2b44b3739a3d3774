// Destinations, the item actions, checked copies and desktop entries.
//
// Every destination is its tag's folder joined with a checked relative path, and no existing
// component below that folder may be a symbolic link, so a planted link cannot send a write or a
// delete elsewhere. Files are written under a temporary name in their folder, flushed, checked
// and renamed: a killed run leaves each file old or new, never partial.
#include "IN_Installer.h"

#include "IN_Md5.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"

#include <algorithm>
#include <set>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
const char TEMP_PREFIX[] = ".kova-tmp-";
const size_t TEMP_SUFFIX = 6;

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && InstallerUpper(text.substr(text.size() - tail.size())) == InstallerUpper(tail);
}

// Uninstalling and '*' items never delete description files.
bool IsVdfPath(const std::string& path) { return path.size() > 4 && EndsWithNoCase(path, ".vdf"); }

// The record's key of a path: its folder with every link resolved, and its own name.
std::string RecordKey(const std::string& path)
{
    std::error_code ec;
    const fs::path p(path);
    const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    return ec ? path : (folder / p.filename()).string();
}

// True when the recorded path is still reached without a link planted since: its folder
// resolves to where it did.
bool StillRecordedPlace(const std::string& key)
{
    std::error_code ec;
    const fs::path p(key);
    const fs::path folder = fs::canonical(p.parent_path(), ec);
    return !ec && folder == p.parent_path();
}

// The folder the desktop shows: xdg-user-dir's answer when it lies in the home folder, else ~/Desktop.
std::string DesktopFolder()
{
    const std::string home = PLAT_HomeDir();
    std::string answer;
    int code = -1;
    if (PLAT_FindProgram("xdg-user-dir") && PLAT_SpawnCapture({"xdg-user-dir", "DESKTOP"}, answer, &code) &&
        code == 0)
    {
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        if (answer.size() > home.size() + 1 && answer.compare(0, home.size() + 1, home + "/") == 0 &&
            answer.find("/../") == std::string::npos)
            return answer;
    }
    return home + "/Desktop";
}

// Joins the installation folder and a description file's "\x\y" text.
std::string InInstallFolder(const std::string& installFolder, const std::string& text)
{
    const std::string rel = VdfNativeRelative(text);
    return rel.empty() ? installFolder : installFolder + "/" + rel;
}

// Creates a temporary file in `folder`, fills it, commits it to disk, checks it and renames it
// over `path`. `fill` writes the bytes and gives their digest.
template <typename TFill>
bool WriteThroughTemp(const std::string& path, bool executable, TFill fill)
{
    const std::string folder = fs::path(path).parent_path().string();
    static std::mt19937 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string temp;
    FILE* f = nullptr;
    for (int attempt = 0; attempt < 20 && !f; ++attempt)
    {
        temp = (folder.empty() ? std::string() : folder + "/") + TEMP_PREFIX;
        for (size_t i = 0; i < TEMP_SUFFIX; ++i)
            temp.push_back(letters[random() % (sizeof letters - 1)]);
        f = std::fopen(temp.c_str(), "wbx");   // never an existing name, nor a planted link
    }
    if (!f)
        return false;
    std::string digest;
    bool ok = fill(f, digest);
    ok = PLAT_FSync(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && Md5File(temp) == digest;
    std::error_code ec;
    if (ok)
    {
        const fs::perms mode = executable ? fs::perms(0755) : fs::perms(0644);
        fs::permissions(temp, mode, fs::perm_options::replace, ec);
        ok = !ec;
    }
    if (ok)
    {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

// Splits a Windows-style argument text at blanks; double quotes group blanks into a word.
std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char ch : text)
    {
        if (ch == '"')
            quoted = !quoted, any = true;
        else if (ch == ' ' && !quoted)
        {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        }
        else
            word.push_back(ch), any = true;
    }
    if (any)
        words.push_back(word);
    return words;
}

std::string EscapeString(const std::string& value)
{
    std::string out;
    for (char ch : value)
        out += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    return out;
}
}   // namespace

bool InstallerIsFile(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

bool InstallerIsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

std::string InstallerUpper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

bool InstallerReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return !in.bad();
}

bool InstallerIsTempName(const std::string& name)
{
    const size_t prefix = sizeof TEMP_PREFIX - 1;
    return name.size() == prefix + TEMP_SUFFIX && name.compare(0, prefix, TEMP_PREFIX) == 0;
}

bool InstallerWriteFile(const std::string& path, const std::string& bytes, bool executable)
{
    return WriteThroughTemp(path, executable, [&](FILE* f, std::string& digest) {
        digest = Md5Hex(bytes.data(), bytes.size());
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    });
}

// ---- Folder choice -------------------------------------------------------------------------------

std::string InstallerFolderFromPick(const std::string& picked)
{
    return InstallerIsFile(picked + "/" INSTALLER_PRODUCT) ? picked : picked + "/" INSTALLER_PRODUCT;
}

std::string InstallerFolderParent(const std::string& folder)
{
    for (size_t i = folder.size(); i-- > 1;)
        if (folder[i] == '/')
            return folder.substr(0, i);
    return folder;
}

EFolderRefusal InstallerFolderRefusal(const std::string& folder, float required, float installed)
{
    if (folder.empty() || folder[0] != '/')
        return FOLDER_NOT_ABSOLUTE;
    if (!InstallerIsFolder(InstallerFolderParent(folder)))
        return FOLDER_NO_PARENT;
    if (required == 0.0f)
        return FOLDER_ACCEPTED;
    if (!InstallerIsFile(folder + "/" INSTALLER_PRODUCT))
        return FOLDER_NO_PROGRAM;
    return required == 1.0f || installed >= required ? FOLDER_ACCEPTED : FOLDER_VERSION_TOO_OLD;
}

// ---- Desktop entries ---------------------------------------------------------------------------

std::string DesktopEntryName(const std::string& linkName)
{
    if (EndsWithNoCase(linkName, ".lnk"))
        return linkName.substr(0, linkName.size() - 4) + ".desktop";
    return linkName + ".desktop";
}

std::string DesktopExecQuote(const std::string& argument)
{
    std::string quoted = "\"";
    for (char ch : argument)
    {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            quoted += std::string("\\") + ch;
        else if (ch == '%')
            quoted += "%%";
        else
            quoted += ch;
    }
    quoted += "\"";
    // The string escapes apply on top of the quoting: a backslash is written twice again.
    return EscapeString(quoted);
}

std::string DesktopEntryText(const std::string& name, const std::string& target, const std::string& arguments,
                             const std::string& workingFolder, const std::string& iconFile)
{
    std::string exec = DesktopExecQuote(target);
    for (const std::string& word : SplitArguments(arguments))
        exec += " " + DesktopExecQuote(word);
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeString(name) + "\nExec=" + exec + "\n";
    if (!workingFolder.empty())
        text += "Path=" + EscapeString(workingFolder) + "\n";
    if (!iconFile.empty())
        text += "Icon=" + EscapeString(iconFile) + "\n";
    text += "Terminal=false\nCategories=Game;Simulation;\n";
    return text;
}

// ---- Destinations ------------------------------------------------------------------------------

bool CInstaller::TagFolder(const std::string& tag, std::string& folder) const
{
    if (tag == "STARTMENU" || tag == "PROGRAMS" || tag == "PROGRAMS_U" || tag == "PROGRAMS_C")
        folder = PLAT_XdgDataHome() + "/applications";
    else if (tag == "STARTUP")
        folder = PLAT_XdgConfigHome() + "/autostart";
    else if (tag == "DESKTOPDIRECTORY" || tag == "DESKTOPDIRECTORY_U" || tag == "DESKTOPDIRECTORY_C")
        folder = DesktopFolder();
    else if (tag == "APPDATA")
        folder = PLAT_XdgDataHome();
    else if (tag == "PROGRAM_FILES")
    {
        folder = PLAT_HomeDir() + "/.local/opt";
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    else if (tag == "INSTALL_DIR")
        folder = installFolder;
    else if (tag == "OUTPUT_DIR")
        folder = outputFolder;
    else
        return false;
    return !folder.empty();
}

// Joins `rel` (a description file's path) to `folder`; false, with the reason, when an existing
// component below the folder, or the result itself, is a symbolic link.
static bool JoinWithoutLinks(const std::string& folder, const std::string& relative, std::string& full,
                             std::string& why)
{
    const std::string rel = VdfNativeRelative(relative);
    full = folder;
    std::error_code ec;
    size_t start = 0;
    while (start < rel.size())
    {
        size_t end = rel.find('/', start);
        if (end == std::string::npos)
            end = rel.size();
        if (end > start)
        {
            full += "/" + rel.substr(start, end - start);
            if (fs::is_symlink(fs::symlink_status(full, ec)))
            {
                why = "ERROR: <" + full + "> is a symbolic link";
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool CInstaller::ResolveDest(const std::string& tag, const std::string& relative, std::string& full)
{
    std::string folder;
    if (!TagFolder(tag, folder))
    {
        refusal = "ERROR: Destination not valid <" + tag + ">";
        return false;
    }
    return JoinWithoutLinks(folder, relative, full, refusal);
}

bool CInstaller::CheckDestinations()
{
    for (const TVdfItem& item : items)
    {
        std::string full;
        const char type = item.type[0];
        if (!ResolveDest(item.destination, type == 'S' ? DesktopEntryName(item.path) : item.path, full))
            return false;
        // A source is found the same way below the source folder.
        if (type == 'F' && item.flag[0] == '!' && !JoinWithoutLinks(sourceFolder, item.path, full, refusal))
            return false;
    }
    return true;
}

void CInstaller::RemoveLeftovers()
{
    std::vector<std::string> folders;
    std::error_code ec;
    if (InstallerIsFolder(installFolder))
    {
        folders.push_back(installFolder);
        for (fs::recursive_directory_iterator it(installFolder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                folders.push_back(it->path().string());
    }
    for (const TVdfItem& item : items)
    {
        std::string folder;
        if (!item.type.empty() && item.type[0] == 'S' && TagFolder(item.destination, folder) && InstallerIsFolder(folder))
            folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (InstallerIsTempName(it->path().filename().string()) && InstallerIsFile(it->path().string()))
                fs::remove(it->path(), ec);
}

// ---- Items ---------------------------------------------------------------------------------------

bool CInstaller::InstallItem(int index)
{
    const TVdfItem& item = items[static_cast<size_t>(index)];
    if (item.language != chosenLanguage && item.language != LANG_ALL)
        return true;
    const char type = item.type[0], flag = item.flag[0];
    std::string dest;
    const std::string link = type == 'S' ? DesktopEntryName(item.path) : item.path;
    if (!ResolveDest(item.destination, link, dest))
    {
        AddError(refusal);
        return false;
    }
    std::error_code ec;
    if (type == 'D')
    {
        if (flag == '!')
        {
            if (InstallerIsFolder(dest))
                return true;
            if (fs::create_directory(dest, ec))
            {
                RecordFolder(dest);
                return true;
            }
            AddError("ERROR: CREATE DIR FAILED <" + dest + ">");
            return false;
        }
        if (flag == '*' && InstallerIsFolder(dest) && fs::is_empty(dest, ec))
        {
            record.erase(RecordKey(dest));
            fs::remove(dest, ec);
        }
        return true;
    }
    if (type == 'F')
    {
        if (flag == '=')
        {
            if (Md5File(dest) != InstallerUpper(item.checksum))
                warnings.push_back("WARNING: WRONG CHECKSUM IN EXISTING FILE <" + dest + ">");
            return true;
        }
        if (flag == '*')
        {
            if (!IsVdfPath(dest) && InstallerIsFile(dest))
            {
                record.erase(RecordKey(dest));
                fs::remove(dest, ec);
            }
            return true;
        }
        std::string source;
        if (!JoinWithoutLinks(sourceFolder, item.path, source, refusal))
        {
            AddError(refusal);
            return false;
        }
        // The description file's own item carries 32 zeros: it cannot hold its own digest.
        const bool selfItem = item.checksum == std::string(32, '0');
        bool ok = InstallerIsFile(source);
        if (ok)
        {
            const bool executable = (fs::status(source, ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
            ok = WriteThroughTemp(dest, executable, [&](FILE* out, std::string& digest) {
                FILE* in = std::fopen(source.c_str(), "rb");
                if (!in)
                    return false;
                CMd5 md5;
                char buffer[65536];
                size_t n;
                bool written = true;
                while (written && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
                {
                    md5.Update(buffer, n);
                    written = std::fwrite(buffer, 1, n, out) == n;
                }
                written = written && !std::ferror(in);
                std::fclose(in);
                digest = md5.FinalHex();
                return written && (selfItem || digest == InstallerUpper(item.checksum));
            });
        }
        if (!ok)
            AddError("ERROR in copy file (" + source + ", " + dest + ")");
        else
            record[RecordKey(dest)] = TInstalledEntry{'F', selfItem ? Md5File(dest) : InstallerUpper(item.checksum)};
        return ok;
    }
    // A shortcut: a desktop entry in the tag's folder (made when missing, as a new user's
    // applications folder often is).
    fs::create_directories(fs::path(dest).parent_path(), ec);
    std::string name = item.path;
    if (EndsWithNoCase(name, ".lnk"))
        name.resize(name.size() - 4);
    const std::string text =
        DesktopEntryText(name, InInstallFolder(installFolder, item.target), item.arguments,
                         item.workingFolder.empty() ? std::string() : InInstallFolder(installFolder, item.workingFolder),
                         item.iconFile.empty() ? std::string() : InInstallFolder(installFolder, item.iconFile));
    if (InstallerWriteFile(dest, text, false))
    {
        record[RecordKey(dest)] = TInstalledEntry{'F', Md5Hex(text.data(), text.size())};
        return true;
    }
    AddError("ERROR: CREATE SHORTCUT FAILED <" + dest + ">");
    return false;
}

// ---- The installation's record ---------------------------------------------------------------------
//
// One line per entry: the kind ('F' or 'D'), a tab, the digest ('-' for a folder), a tab, the path.
// Paths from description files hold no control characters; a line that does not parse is left out.

void CInstaller::RecordFolder(const std::string& path) { record[RecordKey(path)] = TInstalledEntry{'D', ""}; }

bool CInstaller::LoadRecord()
{
    std::string text;
    if (!InstallerIsFile(installFolder + "/" INSTALLER_RECORD) || !InstallerReadFile(installFolder + "/" INSTALLER_RECORD, text))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t first = line.find('\t'), second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || first != 1 || (line[0] != 'F' && line[0] != 'D'))
            continue;
        const std::string digest = line.substr(2, second - 2), path = line.substr(second + 1);
        if (path.empty() || path[0] != '/' || (line[0] == 'F' && !VdfChecksumOk(digest)))
            continue;
        record[path] = TInstalledEntry{line[0], line[0] == 'F' ? InstallerUpper(digest) : std::string()};
    }
    return true;
}

bool CInstaller::SaveRecord()
{
    std::string text;
    for (const auto& kv : record)
        text += std::string(1, kv.second.kind) + "\t" + (kv.second.kind == 'F' ? kv.second.digest : "-") + "\t" +
                kv.first + "\n";
    return InstallerWriteFile(installFolder + "/" INSTALLER_RECORD, text, false);
}

void CInstaller::UninstallRecorded(std::vector<std::string>& kept)
{
    std::error_code ec;
    std::vector<std::string> folders;
    // Folders of the installation that were there before it (the install folder chosen as it
    // stood, a folder it only filled): they stay, and what is left in them is listed too.
    std::set<std::string> existedBefore;
    const auto inInstallFolder = [this](const std::string& path) {
        return path == installFolder || path.compare(0, installFolder.size() + 1, installFolder + "/") == 0;
    };
    for (const auto& kv : record)
    {
        const std::string& path = kv.first;
        if (kv.second.kind == 'D')
        {
            folders.push_back(path);
            continue;
        }
        const std::string parent = fs::path(path).parent_path().string();
        if (inInstallFolder(parent) && record.find(parent) == record.end())
            existedBefore.insert(parent);
        if (!InstallerIsFile(path))
            continue;   // already gone, or replaced by a link or a folder: not ours to touch
        if (StillRecordedPlace(path) && Md5File(path) == kv.second.digest)
            fs::remove(path, ec);
        else
            kept.push_back("KEPT, CHANGED SINCE INSTALLED <" + path + ">");
    }
    const std::string own = installFolder + "/" INSTALLER_RECORD;
    if (InstallerIsFile(own))
        fs::remove(own, ec);
    // What a folder holds that the installation did not put there.
    const auto listLeftOvers = [&](const std::string& folder) {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string path = it->path().string();
            const auto found = record.find(path);
            const bool listed = found != record.end() && (found->second.kind == 'D' || InstallerIsFile(path));
            if (!listed)
                kept.push_back("KEPT, NOT INSTALLED <" + path + ">");
        }
    };
    // Deepest first, so that a folder emptied of its subfolders goes too.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& folder : folders)
    {
        if (!InstallerIsFolder(folder) || !StillRecordedPlace(folder))
            continue;
        if (fs::is_empty(folder, ec))
        {
            fs::remove(folder, ec);
            continue;
        }
        listLeftOvers(folder);
    }
    for (const std::string& folder : existedBefore)
        if (InstallerIsFolder(folder) && StillRecordedPlace(folder))
            listLeftOvers(folder);
    record.clear();
}
