// TextFile.cpp - the include preprocessor (see TextFile.h).
#include "core/TextFile.h"

#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"

namespace
{
const int kWordSize = 20;    // the first word of a line: "#include" and a little more
const int kNameSize = 260;   // the quoted file name

// The folder of path, up to and including its last separator; false when it has none.
bool FolderOfPath(const char* path, CStr* pFolder)
{
    const char* back = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    const char* last = (back && slash) ? (back > slash ? back : slash) : (back ? back : slash);
    if (last == nullptr)
        return false;
    pFolder->SetSubString(path, 0, int(last - path) + 1);
    return true;
}

// Data files must not reach outside their folder: no absolute names, no "..".
bool IsSafeIncludeName(const char* name)
{
    if (name[0] == 0 || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':') != nullptr)
        return false;
    for (const char* p = name; *p; )
    {
        const int n = int(std::strcspn(p, "\\/"));
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return false;
        p += n;
        if (*p)
            ++p;
    }
    return true;
}

bool EndsWithLineEnd(const char* text)
{
    const size_t n = std::strlen(text);
    return n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r');
}
}  // namespace

bool PreprocessIncludes(CStr& text, const char* path, const char* defaultFolder)
{
    if (path == nullptr)
        path = "";
    bool firstLineOnly = false;
    const bool closed = StripComments(text.GetBuffer());
    text.RecalcLength();
    if (!closed)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "Unexpected End of File found in comment in file <%s>",
               path);
        firstLineOnly = true;
    }

    CStr folder;
    const char* includeFolder = FolderOfPath(path, &folder) ? folder.Get() : defaultFolder;

    int includes = 0;
    int position = 0;
    char word[kWordSize];
    char name[kNameSize];
    while (text.Get()[position] != 0)
    {
        const char* t = text.Get();
        const int lineStart = position;
        int nextLine = lineStart;
        const bool hasNextLine = StrSkipLine(t, &nextLine);
        bool lineEnded = false;
        StrReadWord(t, &position, word, kWordSize, nullptr, &lineEnded);

        if (!lineEnded && std::strcmp(word, "#include") == 0)
        {
            bool nameEndedLine = false;
            StrReadWord(t, &position, name, kNameSize, nullptr, &nameEndedLine);
            int afterName = position;
            // The word reader takes one byte of a line end; the include line's end is a CR LF
            // (or LF CR) pair as a whole.
            if (nameEndedLine)
            {
                const char ended = t[afterName - 1];
                const char next = t[afterName];
                if ((next == '\n' || next == '\r') && next != ended)
                    ++afterName;
            }
            // Drop the quotes around the name.
            const int nameLength = int(std::strlen(name));
            CStr fileName;
            if (nameLength >= 2)
                fileName.SetSubString(name, 1, nameLength - 1);

            if (!IsSafeIncludeName(fileName.Get()) || !FileSystem::Exists(fileName.Get(), includeFolder))
            {
                LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "%s: file to include <%s> not found\n", path,
                       fileName.Get());
            }
            else
            {
                int size = 0;
                char* pIncluded = ReadTextFile(fileName.Get(), includeFolder, &size);
                const bool includedClosed = StripComments(pIncluded);
                if (!includedClosed)
                    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER",
                           "Unexpected End of File found in comment in file <%s>\n", path);

                CStr rebuilt(50000, 10000);
                rebuilt.AppendN(t, lineStart);
                rebuilt.Append(pIncluded);
                // The include line's own line end goes with it, unless the included text has
                // none of its own: its last line must not run into the next line.
                if (nameEndedLine && pIncluded[0] != 0 && !EndsWithLineEnd(pIncluded))
                    rebuilt.AppendChar('\n');
                rebuilt.Append(t + afterName);
                delete[] pIncluded;
                text.Swap(rebuilt);
                ++includes;

                if (includes >= INCLUDE_MAX_COUNT)
                {
                    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER",
                           "Recursive includes detected or too many includes in file <%s>\n", path);
                    return false;
                }
                if (text.GetLength() > INCLUDE_MAX_TEXT)
                {
                    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER",
                           "Recursive includes detected or file too long in file <%s>\n", path);
                    return false;
                }
                if (!includedClosed)
                    return true;
                // Included texts may include others: scan on from the start of the included
                // text. The lines before it were scanned already, so a missing include there is
                // reported once, not again after every expansion.
                position = lineStart;
                continue;
            }
        }

        if (firstLineOnly || !hasNextLine)
            break;
        position = nextLine;
    }
    return true;
}
