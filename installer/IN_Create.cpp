// Create mode: the description file of an update from a previous program tree to a new one, and
// the update folder with the new and changed files.
//
// Everything is planned first (both trees walked, names checked, the file's text composed), so a
// refused run writes nothing. The update folder is emptied only when create mode made it (its
// marker file) or it is empty; the description file is written under a temporary name.
#include "IN_Installer.h"

#include "IN_Md5.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
const char UPDATE_MARKER[] = ".kova-update";
const std::string DOTS(70, '.');
const std::string ZERO_SUM(32, '0');

std::string Native(const std::string& root, const std::string& rel)
{
    std::string path = root;
    for (char ch : rel)
        path += ch == '\\' ? '/' : ch;
    return path;
}

bool SameBytes(const std::string& a, const std::string& b)
{
    std::string x, y;
    return InstallerReadFile(a, x) && InstallerReadFile(b, y) && x == y;
}

// `inner` equals `outer` or lies below it (both made absolute and normal first).
bool Within(const fs::path& inner, const fs::path& outer)
{
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

fs::path Normal(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    return ec ? fs::absolute(path).lexically_normal() : p;
}

class CPlanner
{
public:
    CPlanner(const std::string& previous, const std::string& next) : m_prev(previous), m_new(next) {}

    std::string text;                        // the generated part of the description file
    std::vector<std::string> folders;        // relative folders to make in the update folder
    std::vector<std::string> copies;         // relative files to copy into it
    std::string problem;

    // Files and folders of one folder of a tree, in byte order of their names; dot-folders are
    // left out, symbolic links skipped with a warning line.
    bool List(const std::string& root, const std::string& rel, std::vector<std::string>& files,
              std::vector<std::string>& subfolders)
    {
        std::error_code ec;
        const std::string folder = Native(root, rel);
        if (!InstallerIsFolder(folder))
            return true;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string name = it->path().filename().string();
            if (name.find_first_of("\"\r\n") != std::string::npos)
            {
                problem = "Name not allowed in a description file <" + it->path().string() + ">";
                return false;
            }
            const fs::file_type type = it->symlink_status(ec).type();
            if (type == fs::file_type::symlink)
                std::printf("WARNING: symbolic link skipped <%s>\n", it->path().string().c_str());
            else if (type == fs::file_type::directory)
            {
                if (name[0] != '.')
                    subfolders.push_back(name);
            }
            else if (type == fs::file_type::regular)
                files.push_back(name);
        }
        if (ec)
        {
            problem = "Cannot read folder <" + folder + ">";
            return false;
        }
        std::sort(files.begin(), files.end());
        std::sort(subfolders.begin(), subfolders.end());
        return true;
    }

    static std::string Quoted(const std::string& rel)
    {
        return rel.find(' ') != std::string::npos ? "\"" + rel + "\"" : rel;
    }

    bool Obsolete(const std::string& rel)
    {
        std::vector<std::string> files, subfolders;
        if (!List(m_prev, rel, files, subfolders))
            return false;
        for (const std::string& name : files)
            if (!InstallerIsFile(Native(m_new, rel + "\\" + name)))
                text += "* F  \"" + rel + "\\" + name + "\" INSTALL_DIR\n";
        for (const std::string& name : subfolders)
            if (!Obsolete(rel + "\\" + name))
                return false;
        // After its files and subfolders, so an update removes it once empty.
        if (!rel.empty() && !InstallerIsFolder(Native(m_new, rel)))
            text += "* D  \"" + rel + "\" INSTALL_DIR\n";
        return true;
    }

    bool New(const std::string& rel)
    {
        std::vector<std::string> files, subfolders;
        if (!List(m_new, rel, files, subfolders))
            return false;
        for (const std::string& name : files)
        {
            const std::string path = rel + "\\" + name;
            const std::string source = Native(m_new, path), previous = Native(m_prev, path);
            const bool same = InstallerIsFile(previous) && SameBytes(source, previous);
            if (!same)
                copies.push_back(path);
            const std::string sum = Md5File(source);
            if (sum.empty())
            {
                problem = "Cannot read <" + source + ">";
                return false;
            }
            text += std::string(same ? "= F " : "! F ") + Quoted(path) + " INSTALL_DIR " + sum + "\n";
        }
        for (const std::string& name : subfolders)
        {
            const std::string path = rel + "\\" + name;
            text += std::string(InstallerIsFolder(Native(m_prev, path)) ? "= D " : "! D ") + Quoted(path) + " INSTALL_DIR\n";
            folders.push_back(path);
            if (!New(path))
                return false;
        }
        return true;
    }

private:
    std::string m_prev, m_new;
};
}   // namespace

int CreateVdf(const std::string& vdfPath, const std::string& extraPath, const std::string& previousTree,
              const std::string& newTree, const std::string& updateFolder, std::string& message)
{
    // ---- Checks before anything is written
    const fs::path update = Normal(updateFolder), prev = Normal(previousTree), next = Normal(newTree);
    if (Within(update, prev) || Within(update, next) || Within(prev, update) || Within(next, update))
    {
        message = "The update folder <" + updateFolder + "> must lie outside both trees";
        return 2;
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(updateFolder, ec)))
    {
        if (!InstallerIsFolder(updateFolder) ||
            (!fs::is_empty(updateFolder, ec) && !InstallerIsFile(updateFolder + "/" + UPDATE_MARKER)))
        {
            message = "The update folder <" + updateFolder +
                      "> is not empty and was not made by create mode: it is not emptied";
            return 2;
        }
    }
    const std::string vdfName = fs::path(vdfPath).filename().string();
    if (vdfName.empty() || vdfName.find_first_of("\" \r\n") != std::string::npos)
    {
        message = "Cannot open output Version Description File <" + vdfPath + ">";
        return 2;
    }

    // ---- The plan
    CPlanner plan(previousTree, newTree);
    std::string text = DOTS + "\n. Version Description File\n. New  " + newTree + "\n. Prev " + previousTree +
                       "\n" + DOTS + "\n! F \\" + vdfName + " INSTALL_DIR " + ZERO_SUM + "\n" + DOTS +
                       "\n. OBSOLETE FILES\n" + DOTS + "\n";
    if (!plan.Obsolete(""))
    {
        message = plan.problem;
        return 2;
    }
    text += plan.text + DOTS + "\n. NEW FILES\n" + DOTS + "\n";
    plan.text.clear();
    if (!plan.New(""))
    {
        message = plan.problem;
        return 2;
    }
    text += plan.text;
    std::string tail;
    int code = 0;
    if (InstallerReadFile(extraPath, tail))
        text += tail;
    else
    {
        text += DOTS + "\n. ERROR Missing file <" + extraPath + ">\n" + DOTS + "\n";
        message = "ERROR Missing file <" + extraPath + ">";
        code = 1;
    }

    // ---- The update folder, rebuilt from nothing
    if (InstallerIsFolder(updateFolder))
        for (fs::directory_iterator it(updateFolder, ec), end; !ec && it != end; it.increment(ec))
            fs::remove_all(it->path(), ec);
    fs::create_directories(updateFolder, ec);
    if (!InstallerWriteFile(updateFolder + "/" + UPDATE_MARKER, "made by InstallerKOVA create mode\n", false))
    {
        message = "Cannot CreateDirectory in Update dir. <" + updateFolder + ">";
        return 1;
    }
    for (const std::string& rel : plan.folders)
        if (!fs::create_directory(Native(updateFolder, rel), ec))
        {
            message = "Cannot CreateDirectory in Update dir. (Dir must not exist previously) <" +
                      Native(updateFolder, rel) + ">";
            return 1;
        }
    for (const std::string& rel : plan.copies)
        if (!fs::copy_file(Native(newTree, rel), Native(updateFolder, rel), ec))
        {
            message = "Cannot Copy File to Update dir. (File must not exist previously) <" +
                      Native(updateFolder, rel) + ">";
            return 1;
        }
    if (!InstallerWriteFile(vdfPath, text, false))
    {
        message = "Cannot open output Version Description File <" + vdfPath + ">";
        return 1;
    }
    return code;
}
