// The one-shot tools of the start-up switches (see App_Tools.h).
#include "app/App_Tools.h"

#include "app/App_Main.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/PoTools.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "platform/Plat_Http.h"
#include "records/N_Http.h"

#include <cstring>

namespace
{
// Runs a single command-line job and turns its outcome into an exit code: 2 when the arguments are
// refused, 3 when the job itself fails. A transfer passes its checks before a file name is
// resolved or a network call is made; the path check works on a normalised copy, while the
// transfer uses the name as it was given. The translation jobs share one argument check and one
// closing log line. Both runners choose their job from g_AppSwitches, so its flags must be set
// before the call.
const char kSrc[] = "src/MainHLVX";

// A relative name is taken inside the output folder; an absolute one stands as it is.
void ResolveInOutputFolder(const char* file, CStr* pOut)
{
    // Either separator counts as absolute here. This has to agree with IsTransferFileAllowed,
    // where a leading backslash has already become '/', or a name could be checked as one kind and
    // opened as the other.
    if (file[0] == '/' || file[0] == '\\')
        *pOut = file;
    else
        PathJoin(pOut, g_DirTable[DIR_OUTPUT], file);
}

// Both separators as '/', repeated separators and a trailing one dropped.
CStr NormalisePath(const char* path)
{
    CStr out;
    for (const char* p = path; *p; ++p)
    {
        char c = *p == '\\' ? '/' : *p;
        // Looks at the last character written, not the last one read, so mixed runs collapse too:
        // a backslash followed by '/' gives a single '/'.
        if (c == '/' && out.GetLength() > 0 && out.Get()[out.GetLength() - 1] == '/')
            continue;
        out.AppendChar(c);
    }
    // Stops at one character so that the root "/" does not become an empty path.
    while (out.GetLength() > 1 && out.Get()[out.GetLength() - 1] == '/')
        out.CutRight(1);
    return out;
}

// Compares whole parts, so "a/../b" is caught while "a..b/c" is not. Only '/' splits the parts, so
// the path must be normalised first.
bool HasParentPart(const CStr& path)
{
    const char* p = path.Get();
    while (*p)
    {
        const char* end = strchr(p, '/');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}
}  // namespace

bool IsTransferUrlAllowed(const char* url) { return PLAT_IsHttpsUrl(url); }

bool IsTransferFileAllowed(const char* file, const char* outputFolder, CStr* why)
{
    CStr reason;
    bool ok = false;
    if (!file || !file[0])
        reason = "no file named";
    else if (!outputFolder || !outputFolder[0])
        reason = "the output folder is not known";
    else
    {
        CStr path = NormalisePath(file), folder = NormalisePath(outputFolder);
        // The ".." test must come before the prefix comparison: with the folder "/data/out", the
        // path "/data/out/../x" begins correctly and would pass. The comparison also wants a '/'
        // right after the folder and something behind it, so "/data/out/a.txt" is accepted, but
        // "/data/out2/a.txt" and the folder itself are not.
        if (HasParentPart(path))
            reason = "the path climbs out with \"..\"";
        else if (path.Get()[0] != '/')
            ok = true;   // taken inside the output folder
        else if (strncmp(path.Get(), folder.Get(), (size_t)folder.GetLength()) == 0 &&
                 path.Get()[folder.GetLength()] == '/' && path.Get()[folder.GetLength() + 1])
            ok = true;
        else
            reason = "the file is not inside the output folder";
    }
    // Overwritten on success too, with an empty reason; a caller that needs no reason passes null.
    if (why)
        *why = reason;
    return ok;
}

int RunTransferSwitch(int argc, const char* const* argv)
{
    const bool download = g_AppSwitches.download;
    const char* category = download ? "DOWNLOAD" : "UPLOAD";
    if (argc < 4)
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, category, "Missing arguments in command %s", argv[1]);
        return 2;
    }
    if (download)
    {
        LogMsg(__LINE__, kSrc, LOGF_INFO, category, "UrlToDownload       = <%s>", argv[2]);
        LogMsg(__LINE__, kSrc, LOGF_INFO, category, "DestinationFilename = <%s>", argv[3]);
        if (!IsTransferUrlAllowed(argv[2]))
        {
            LogMsg(__LINE__, kSrc, LOGF_ERROR, category,
                   "Refused: only https:// addresses can be downloaded");
            return 2;
        }
    }
    CStr why;
    // Covers both directions: it limits where a download may write and which file an upload may
    // read.
    if (!IsTransferFileAllowed(argv[3], g_DirTable[DIR_OUTPUT], &why))
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, category, "Refused <%s>: %s", argv[3], why.c_str());
        return 2;
    }
    CStr local;
    ResolveInOutputFolder(argv[3], &local);
    if (download)
    {
        if (!HTTP_DownloadFile(argv[2], local))
        {
            LogMsg(__LINE__, kSrc, LOGF_ERROR, category, "Error during download");
            return 3;
        }
        LogMsg(__LINE__, kSrc, LOGF_INFO, category, "Download OK");
        return 0;
    }
    // The statistics server is a setting of the running program, read from its file.
    CPropertySet_Config settings;
    // The default file is read when the user's file is missing and also when it exists but fails
    // to load.
    if (!FileSystem::Exists("Config2.txt", g_DirTable[DIR_OUTPUT]) ||
        !settings.Load(g_DirTable[DIR_OUTPUT], "Config2.txt", "XX"))
        settings.Load(g_DirTable[DIR_CONFIG], "Config2_default.txt", "XX");
    LogMsg(__LINE__, kSrc, LOGF_INFO, category, "RemoteName = <%s>  LocalFile = <%s>  Server = <%s>", argv[2],
           local.c_str(), settings.m_InternetStatsServer.c_str());
    if (!HTTP_UploadFileFromDisk(settings.m_InternetStatsServer, HTTP_UPLOAD_PAGE, argv[2], local, ""))
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, category, "Error during upload");
        return 3;
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, category, "Upload OK");
    return 0;
}

int RunTranslationSwitch(int argc, const char* const* argv)
{
    const TAppSwitches& sw = g_AppSwitches;
    const char* tool = argv[1];
    bool countOk;
    const char* countError;
    // The counts include the program name and the switch, so 3 means one argument and 4 means two.
    // The last branch tests no flag: whatever is not one of the first three is treated as a merge.
    if (sw.poCreate)
    {
        countOk = argc >= 3;
        countError = "Wrong number of arguments in command -POcreate";
    }
    else if (sw.poConvertToTxt)
    {
        countOk = argc == 3;
        countError = "Wrong number of arguments in command -POconvert_to_txt";
    }
    else if (sw.poConvertToPo)
    {
        countOk = argc == 3;
        countError = "Wrong number of arguments in command -POconvert_to_po";
    }
    else
    {
        countOk = argc == 4;
        countError = "Missing arguments in command -POmerge";
    }
    if (!countOk)
    {
        LogMsg(__LINE__, kSrc, LOGF_ASSERT, "TRANSLATE", "%s", countError);
        return 2;
    }
    // File names are the user's: relative ones mean what they meant where the program was
    // started (it works in its own folder). -POcreate takes a language code, not a file.
    CStr first, second;
    ResolveFromStartFolder(argv[2], &first);
    // Stays empty for the other tools; only the merge reads it, and its count check has already
    // ensured that argv[3] exists.
    if (argc >= 4)
        ResolveFromStartFolder(argv[3], &second);
    // Each tool logs its own failures.
    bool ok;
    if (sw.poCreate)
        ok = TranslatorPoCreate(argv[2]);
    else if (sw.poConvertToTxt)
        ok = TranslatorPoConvertToTxt(first);
    else if (sw.poConvertToPo)
        ok = TranslatorPoConvertToPo(first);
    else
        ok = TranslatorPoMerge(first, second);
    LogMsg(__LINE__, kSrc, ok ? LOGF_INFO : LOGF_ERROR, "TRANSLATE", "%s %s", tool,
           ok ? "done" : "failed");
    return ok ? 0 : 3;
}

const char* AppText(const char* key, const char* fallback)
{
    if (g_pTranslator)
    {
        // Quietly: the English fallback below stands in for a missing key.
        const char* text = g_pTranslator->GetText(key, true);
        // An empty translation is treated like a missing one, so a message never comes out blank
        // while its fallback has text.
        if (text && text[0])
            return text;
    }
    return fallback;
}
