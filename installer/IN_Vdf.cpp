// The description file's parser and the checks that keep a hostile file from changing anything.
#include "IN_Installer.h"

#include "platform/Plat_Registry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{
// A tab is not a separator, so it stays inside the token it touches.
bool IsSeparator(char ch) { return ch == ' ' || ch == '\r' || ch == '\n'; }

// Reads tokens as the format defines them: a run up to the next blank, CR or LF, or a quoted
// run up to the next quote, CR or LF (what is glued after the closing quote is dropped).
class CTokenReader
{
public:
    explicit CTokenReader(const std::string& text) : m_text(text) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return m_text[m_pos]; }

    // Returns an empty string at the end of the text, so the missing fields of a cut entry arrive
    // empty and are left to the parser's checks. Given "My File"xx next, it returns My File and
    // stops at next. Before the end it moves forward by at least one character, which keeps the
    // parser's loop finite.
    std::string Next()
    {
        std::string token;
        if (!AtEnd() && m_text[m_pos] == '"')
        {
            // A line end also closes the run, so a forgotten quote spoils its own line and does
            // not swallow the rest of the file.
            ++m_pos;
            while (!AtEnd() && m_text[m_pos] != '"' && m_text[m_pos] != '\r' && m_text[m_pos] != '\n')
                token.push_back(m_text[m_pos++]);
            // Begins on the closing quote itself, which is dropped together with whatever is glued
            // to it.
            while (!AtEnd() && !IsSeparator(m_text[m_pos]))
                ++m_pos;
        }
        else
        {
            while (!AtEnd() && !IsSeparator(m_text[m_pos]))
                token.push_back(m_text[m_pos++]);
        }
        if (!AtEnd())
            ++m_pos;   // the separator that ended the token
        // Line ends count like blanks here, so an entry may span lines, and several separators in
        // a row make no empty field. An empty field has to be written as "" to hold its place.
        while (!AtEnd() && IsSeparator(m_text[m_pos]))
            ++m_pos;
        return token;
    }

    // A comment runs to the line feed; then line ends (not blanks) are skipped, so the next
    // line must start in its first column.
    void SkipComment()
    {
        while (!AtEnd() && m_text[m_pos] != '\n')
            ++m_pos;
        // If the next line began with a blank, Next would return an empty flag and the real flag
        // would be taken for the type, so the entry would be refused.
        while (!AtEnd() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
    }

private:
    // A reference and not a copy: the text must outlive the reader.
    const std::string& m_text;
    size_t m_pos = 0;
};

bool HasControl(const std::string& text)
{
    // The bytes are taken as unsigned because those of accented UTF-8 letters may be negative as
    // plain char and would then pass for control characters.
    for (unsigned char ch : text)
        if (ch < 0x20 || ch == 0x7f)
            return true;
    return false;
}

std::string Cut(const std::string& text) { return text.size() > VDF_MAX_TEXT ? text.substr(0, VDF_MAX_TEXT) : text; }

// The index is the number of items accepted so far, so the first item is reported as 0. Language,
// name and version entries do not count.
std::string EntryName(int index, const TVdfItem& item)
{
    char head[64];
    std::snprintf(head, sizeof head, "Install Item %d", index);
    return std::string(head) + " (" + item.flag + " " + item.type + " " + item.path + " " + item.destination + ")";
}
}   // namespace

// The comparison is exact and case-sensitive, so an empty or lower-case destination is unknown and
// makes the parser refuse the file.
bool VdfKnownTag(const std::string& tag)
{
    static const char* const tags[] = {"STARTMENU",          "PROGRAMS",           "PROGRAMS_U", "PROGRAMS_C",
                                       "STARTUP",            "DESKTOPDIRECTORY",   "DESKTOPDIRECTORY_U",
                                       "DESKTOPDIRECTORY_C", "APPDATA",            "PROGRAM_FILES",
                                       "INSTALL_DIR",        "OUTPUT_DIR"};
    for (const char* t : tags)
        if (tag == t)
            return true;
    return false;
}

// Turns \bin\a.dll into bin/a.dll. All leading separators go, so the result is not absolute, and a
// path made only of separators becomes empty. Parts named ".." stay as they are; VdfRelativePathOk
// is what rejects them.
std::string VdfNativeRelative(const std::string& path)
{
    std::string native = path;
    for (char& ch : native)
        if (ch == '\\')
            ch = '/';
    size_t start = 0;
    while (start < native.size() && native[start] == '/')
        ++start;
    return native.substr(start);
}

// Accepts bin\a.dll and \bin\a.dll, and refuses /bin, \\bin and C:\bin. A lone backslash counts as
// empty, and mayBeEmpty decides whether that is allowed.
bool VdfRelativePathOk(const std::string& path, bool mayBeEmpty)
{
    if (HasControl(path))
        return false;
    // The format's own joiner is one leading '\'; a '/' there, or any second separator, makes
    // the path absolute.
    std::string rest = path.size() && path[0] == '\\' ? path.substr(1) : path;
    for (char& ch : rest)
        if (ch == '\\')
            ch = '/';
    if (rest.empty())
        return mayBeEmpty;
    if (rest[0] == '/' || (rest.size() >= 2 && rest[1] == ':'))
        return false;
    // Compares whole parts, so "..a" passes while "a/../b" is refused although it would end inside
    // the folder.
    std::stringstream parts(rest);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return false;
    return true;
}

// Thirty-two digits are the 16 bytes of an MD5 digest. Upper and lower case both pass, so whoever
// compares digests must allow for either.
bool VdfChecksumOk(const std::string& checksum)
{
    if (checksum.size() != 32)
        return false;
    // The cast is needed because isxdigit is undefined for negative values other than EOF.
    for (char ch : checksum)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

// Further texts are dropped once the limit is reached, so the list is no measure of success;
// RunInstallChain tracks failure in its own flag.
void CInstaller::AddError(const std::string& text)
{
    if (errors.size() < VDF_MAX_ITEMS)
        errors.push_back(text);
}

EVdfParse CInstaller::ParseVdf(const std::string& path)
{
    // The "output" value is optional, and without it the folder is left empty.
    if (!PLAT_RegRead(PLAT_REG_HKCU, INSTALLER_REG_KEY, "output", outputFolder))
        outputFolder.clear();
    std::string bytes;
    if (!InstallerReadFile(path, bytes))
    {
        AddError("ERROR File <" + path + "> not found");
        // Items of an earlier parse are dropped, so a file that could not be read leaves nothing
        // to install.
        items.clear();
        return VDF_UNREADABLE;
    }
    return ParseVdfText(bytes);
}

// Reads entries in a single pass and stops at the first bad one. Only the items and the refusal
// are reset; language, name, versions and notices carry over if the same object parses a second
// text.
EVdfParse CInstaller::ParseVdfText(const std::string& text)
{
    items.clear();
    refusal.clear();
    CTokenReader reader(text);
    while (!reader.AtEnd())
    {
        // A dot opens a comment only where an entry would begin; within an entry it is an ordinary
        // character.
        if (reader.Peek() == '.')
        {
            reader.SkipComment();
            continue;
        }
        TVdfItem item;
        // Each entry starts with a flag and a type, including the L, N, R and V entries, whose
        // flag is read but not judged.
        item.flag = reader.Next();
        item.type = reader.Next();
        // Only the first character of either word decides, so a type written as "File" works like
        // "F".
        const char type = item.type.empty() ? '\0' : item.type[0];
        const char flag = item.flag.empty() ? '\0' : item.flag[0];
        const int index = static_cast<int>(items.size());
        if (type == 'D' || type == 'F' || type == 'S')
        {
            // The item takes the language of the latest L entry before it, so the order of entries
            // in the file matters.
            item.language = currentLanguage;
            item.path = reader.Next();
            item.destination = reader.Next();
            // A file flagged '*' carries no checksum. Reading one regardless would swallow the
            // next entry's flag and shift all that follows.
            if (type == 'F' && flag != '*')
                item.checksum = reader.Next();
            if (type == 'S')
            {
                item.target = reader.Next();
                item.arguments = reader.Next();
                item.workingFolder = reader.Next();
                item.iconFile = reader.Next();
                item.iconIndex = reader.Next();
            }
            // Judged whole here, before anything is carried out.
            const bool flagOk = type == 'S' ? flag == '!' : (flag == '!' || flag == '=' || flag == '*');
            // The first failed test gives the reason. A D entry may have an empty path, meaning
            // the destination itself, but an F entry may not. An S entry needs a target, while its
            // working folder and icon may be empty.
            std::string problem;
            if (!flagOk)
                problem = "unknown flag";
            else if (!VdfKnownTag(item.destination))
                problem = "ERROR: Destination not valid";
            else if (type == 'F' && flag != '*' && !VdfChecksumOk(item.checksum))
                problem = "checksum is not 32 hexadecimal digits";
            else if (type == 'S' && (item.path.empty() || HasControl(item.path) ||
                                     item.path.find_first_of("/\\") != std::string::npos || item.path == "." ||
                                     item.path == ".."))
                problem = "link name is not a plain file name";
            else if (type == 'S' && (!VdfRelativePathOk(item.target, false) ||
                                     !VdfRelativePathOk(item.workingFolder, true) ||
                                     !VdfRelativePathOk(item.iconFile, true) || HasControl(item.arguments)))
                problem = "target, working folder or icon leaves the installation folder";
            else if (type != 'S' && !VdfRelativePathOk(item.path, type == 'D'))
                problem = "path leaves its destination";
            else if (index >= VDF_MAX_ITEMS)
                problem = "more than 1000 items";
            // Items accepted before the bad one stay in the list, so a caller must not act on them
            // after VDF_REFUSED.
            if (!problem.empty())
            {
                refusal = "Error parsing VDF file " + EntryName(index, item) + ": " + problem;
                return VDF_REFUSED;
            }
            items.push_back(item);
        }
        else if (type == 'L')
        {
            // The word must match exactly; "es" in lower case is not recognised and gives a
            // notice, not a refusal.
            const std::string word = reader.Next();
            if (word == "ALL")
                currentLanguage = LANG_ALL;
            else if (word == "ES")
                currentLanguage = LANG_ES;
            else if (word == "EN")
                currentLanguage = LANG_EN;
            else
            {
                // Shown by the caller; the items that follow are English.
                notices.push_back(word);
                currentLanguage = LANG_EN;
            }
        }
        else if (type == 'N')
            displayName = Cut(reader.Next());
        else if (type == 'R')
            requiredVersion = std::strtof(reader.Next().c_str(), nullptr);
        else if (type == 'V')
        {
            // Both forms are kept: the number is used for comparisons and titles, while the text
            // is what the installation writes to the registry.
            versionText = Cut(reader.Next());
            vdfVersion = std::strtof(versionText.c_str(), nullptr);
        }
        else
        {
            // Also reached when the text ends right after a flag, since the type is then empty.
            refusal = "Error parsing VDF file " + EntryName(index, item) + ": unknown entry type";
            return VDF_REFUSED;
        }
    }
    // A text that is empty or holds only comments also ends here, with no items.
    return VDF_OK;
}
