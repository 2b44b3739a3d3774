// N_Network.cpp - the update check and the upload queue, watched without waiting.
#include "records/N_Network.h"

#include <cstring>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/Translator.h"
#include "platform/Plat_Child.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Http.h"
#include "records/N_Http.h"

#include <chrono>

// Runs the update check and the uploads as child runs of the program and turns their ends into a
// status or a report. Control comes in through Poll, which looks at the check child, hands a
// description it finds to a parsing thread, and then lets PollUploads finish one upload and start
// the next. The status stays DOWNLOADING from the start of the child until the parsed version is
// collected, and that is what keeps a second check from starting meanwhile. The methods share the
// members without a lock, so the parsing thread works on its own copy of the text and hands its
// result back through the future.
CNetwork* g_pNetwork = nullptr;

namespace
{
std::string s_ChildProgram;

std::string ChildProgram() { return s_ChildProgram.empty() ? PLAT_ExePath() : s_ChildProgram; }

// Gives the part before the last slash: "/opt/app/prog" becomes "/opt/app", and a bare "prog"
// becomes an empty folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const TColorRGBA8 kFailureColour{255, 140, 120, 255};
const TColorRGBA8 kDoneColour{160, 255, 160, 255};
}  // namespace

CNetwork::CNetwork() = default;

CNetwork::~CNetwork()
{
    CloseAll();
    if (m_pUpload)
    {
        // Poll false means the upload still runs; Release lets go of it before the delete, so that
        // it can finish without this object.
        int code;
        if (!m_pUpload->Poll(&code))
        {
            LOGMSG(LOGF_INFO, "INET", "An upload is still running at the end: it finishes on its own");
            m_pUpload->Release();
        }
        delete m_pUpload;
        m_pUpload = nullptr;
    }
    // The first entry belongs to the upload that was running, so with three entries the log says
    // two were not started.
    if (m_Uploads.size() > 1)
        LOGMSG(LOGF_WARN, "INET", "%d queued uploads were not started", (int)m_Uploads.size() - 1);
    // The global is cleared only when it points to this object, so destroying another instance
    // leaves it alone.
    if (g_pNetwork == this)
        g_pNetwork = nullptr;
}

void CNetwork::SetChildProgram(const std::string& path) { s_ChildProgram = path; }

bool CNetwork::IsPlainFileName(const char* name)
{
    return !PLAT_FileNameProblem(name);
}

const char* CNetwork::StatusName(int status)
{
    switch (status)
    {
    case DOWNLOAD_NOT_ATTEMPTED: return "DOWNLOAD_NOT_ATTEMPTED";
    case DOWNLOADING: return "DOWNLOADING";
    case NEW_UPDATE_AVAILABLE: return "NEW_UPDATE_AVAILABLE";
    case NEW_UPDATE_NOT_AVAILABLE_YET: return "NEW_UPDATE_NOT_AVAILABLE_YET";
    default: return "ERROR";
    }
}

void CNetwork::DumpStatus(CStr& out) const
{
    out.Format("Network StatusInfo: %s\n\n", StatusName(m_Status));
    if (!m_Uploads.empty())
    {
        CStr line;
        line.Format("Uploads pending: %d\n", (int)m_Uploads.size());
        out.Append(line);
    }
}

// Starts the program with itself as argv[0], followed by the arguments, in the program's own
// folder. On success the child is owned by the member that args[0] selects: "-download" goes to
// m_pCheck, anything else to m_pUpload. The caller must find that member null, because it is
// overwritten without a delete. On failure both members stay as they were.
bool CNetwork::StartChild(const std::vector<std::string>& args)
{
    const std::string program = ChildProgram();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    CPlatChild* child = new CPlatChild;
    if (!child->StartDetached(argv, FolderOf(program), ""))
    {
        LOGMSG(LOGF_ERROR, "INET", "Cannot start <%s %s>", program.c_str(), args.empty() ? "" : args[0].c_str());
        delete child;
        return false;
    }
    if (args[0] == "-download")
        m_pCheck = child;
    else
        m_pUpload = child;
    return true;
}

void CNetwork::StartUpdateCheck()
{
    // DOWNLOADING also covers the time the description is being parsed, so m_pCheck and m_Parse
    // are not replaced under a running check.
    if (m_Status == DOWNLOADING)
        return;
    const CStr name = g_pConfigPropertySet ? g_pConfigPropertySet->m_InternetAutoupdateDownloadFile : CStr("");
    const CStr server = g_pConfigPropertySet ? g_pConfigPropertySet->m_InternetUpdateServer : CStr("");
    // The name goes both into the address and into a path in the temporary folder that is deleted
    // below, so a name with a separator would reach another place.
    if (!IsPlainFileName(name))
    {
        LOGMSG(LOGF_ERROR, "UPDATE", "No update check: INTERNET_AUTOUPDATE_DOWNLOAD_FILE <%s> is not a plain file name",
               name.c_str());
        m_Status = DOWNLOAD_ERROR;
        return;
    }
    if (!PLAT_IsHttpsUrl(server))
    {
        LOGMSG(LOGF_ERROR, "UPDATE", "No update check: INTERNET_UPDATE_SERVER <%s> is not an https:// address",
               server.c_str());
        m_Status = DOWNLOAD_ERROR;
        return;
    }
    const std::string url = HTTP_JoinAddress(server, (std::string("/downloads/") + name.c_str()).c_str());
    CStr destination;
    PathJoin(&destination, g_DirTable[DIR_TEMP], name);
    // A description left by an earlier run must not pass for this check's answer.
    FileSystem::Delete(name, g_DirTable[DIR_TEMP]);
    // CheckDownloadedFile looks for this name, so it is kept for as long as the check runs.
    m_DescriptionName = name;
    m_FoundVersion = 0.0f;
    if (!StartChild({"-download", url, PLAT_NativePath(destination)}))
    {
        m_Status = DOWNLOAD_ERROR;
        return;
    }
    LOGMSG(LOGF_INFO, "UPDATE", "Update check started: <%s>", url.c_str());
    m_Status = DOWNLOADING;
}

int CNetwork::GetStatus()
{
    Poll();
    return m_Status;
}

void CNetwork::Poll()
{
    // Once the parse has begun the check child is already gone, so only the future is left to ask.
    if (m_Parse.valid())
        CheckDownloadedFile();
    else if (m_Status == DOWNLOADING && m_pCheck)
    {
        // Whether it ended is asked before the file is looked for: a child that renamed its
        // file and ended in between is then still seen with its file.
        int code = 0;
        const bool ended = m_pCheck->Poll(&code);
        // The file counts for more than the exit code: a child that ended with its description in
        // place is no error, whatever its code.
        if (!CheckDownloadedFile() && ended)
        {
            LOGMSG(LOGF_ERROR, "UPDATE", "The update check ended (exit code %d) without a description: see Log_download.txt",
                   code);
            m_Status = DOWNLOAD_ERROR;
        }
        // The child is dropped as soon as it ended or its file was taken; otherwise it is kept for
        // the next Poll.
        if (ended || m_Status != DOWNLOADING || m_Parse.valid())
        {
            if (!ended)
                m_pCheck->Wait(nullptr);   // it has renamed its file: it ends at once
            delete m_pCheck;
            m_pCheck = nullptr;
        }
    }
    PollUploads();
}

bool CNetwork::CheckDownloadedFile()
{
    if (m_Parse.valid())
    {
        // A wait of zero seconds only asks whether the thread is done. True is returned while it
        // still works, and the status stays DOWNLOADING.
        if (m_Parse.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return true;
        // get() leaves the future invalid, so the result is taken once and the next Poll does not
        // come here again.
        const float found = m_Parse.get();
        m_FoundVersion = found;
        m_Status = found > 0.0f ? NEW_UPDATE_AVAILABLE : NEW_UPDATE_NOT_AVAILABLE_YET;
        return true;
    }
    if (m_DescriptionName.IsEmpty() || !FileSystem::Exists(m_DescriptionName, g_DirTable[DIR_TEMP]))
        return false;
    CStr path;
    PathJoin(&path, g_DirTable[DIR_TEMP], m_DescriptionName);
    // The size is asked before reading, so an oversized file is never brought into memory.
    const int64_t size = FileSystem::GetFileSize64(path);
    std::string text;
    if (size > HTTP_DESCRIPTION_MAX_BYTES)
        LOGMSG(LOGF_ERROR, "UPDATE", "The update description <%s> is %lld bytes, more than the %lld a description may have: not read",
               path.c_str(), (long long)size, HTTP_DESCRIPTION_MAX_BYTES);
    else if (!PLAT_ReadWholeFile(PLAT_NativePath(path).c_str(), text))
        LOGMSG(LOGF_ERROR, "UPDATE", "The update description <%s> cannot be read", path.c_str());
    // The file is deleted whether it was read or not; left in place, it would be taken again at
    // the next look.
    FileSystem::Delete(m_DescriptionName, g_DirTable[DIR_TEMP]);
    m_FoundVersion = 0.0f;
    // No text from a file that has a size means the read failed. A file of zero bytes is not an
    // error: it goes to the parser like any other text.
    if (size > HTTP_DESCRIPTION_MAX_BYTES || (text.empty() && size > 0))
    {
        m_Status = DOWNLOAD_ERROR;
        return true;
    }
    const std::string name = path.c_str();
    // The text and the name are captured by value because the thread outlives this call. A result
    // of 0 stands for "nothing newer", which the status line above relies on.
    m_Parse = std::async(std::launch::async, [text = std::move(text), name]() {
        float found = 0.0f;
        return ParseUpdateText(text, name.c_str(), &found) ? found : 0.0f;
    });
    return true;
}

bool CNetwork::ParseUpdateDescription(const char* file, const char* folder, float* pFound)
{
    *pFound = 0.0f;
    CStr path;
    PathJoin(&path, folder ? folder : "", file);
    std::string text;
    if (!PLAT_ReadWholeFile(PLAT_NativePath(path).c_str(), text))
    {
        LOGMSG(LOGF_INFO, "UPDATE", "No new update available");
        return false;
    }
    return ParseUpdateText(text, path.c_str(), pFound);
}

// Reads the UPDATE blocks in order and stops at the first version above NEWER_THAN, not at the
// highest: 6.40, 6.50, 6.60 gives 6.50. A text with a zero byte is refused as a whole, since the
// loader takes a C string and would see only the part before it.
bool CNetwork::ParseUpdateText(const std::string& text, const char* name, float* pFound)
{
    *pFound = 0.0f;
    CLoader loader;
    // No path: a downloaded text includes no file of this machine.
    if (text.find('\0') != std::string::npos || !loader.InitFromText(text.c_str(), nullptr))
    {
        LOGMSG(LOGF_INFO, "UPDATE", "No new update available in <%s>", name);
        return false;
    }
    // One line for the description however many entries it holds: the newer version when there
    // is one, otherwise the highest read (a long description once wrote a line per entry).
    bool found = false;
    bool any = false;
    float shown = 0.0f;
    while (CLoader* block = loader.GetBlock("UPDATE"))
    {
        // A block without UPDATE_VER counts as version 0, which is never newer.
        float version = 0.0f;
        block->GetFloat("UPDATE_VER", &version, 0.0f);
        if (!any || version > shown)
            shown = version;
        any = true;
        // A description that says 6.41 is read as about 6.4099998 and stays below the limit of
        // 6.41001; 6.42 passes.
        if ((double)version > (double)NEWER_THAN)
        {
            *pFound = version;
            shown = version;
            found = true;
            break;
        }
    }
    if (any)
        LOGMSG(LOGF_INFO, "UPDATE", "Software Update found=%.2f  Current Ver=%.2f  %s%s", shown, CURRENT_VERSION, "6.41",
               found ? "" : "  No new update available");
    else
        LOGMSG(LOGF_INFO, "UPDATE", "No new update available");
    return found;
}

void CNetwork::CloseAll()
{
    // The parse has to end before its future is dropped. No check child exists at this stage, so
    // the status is put back here and not at the end of the method.
    if (m_Parse.valid())
    {
        m_Parse.wait();   // a description of bounded size: a short wait
        m_Parse = std::future<float>();
        if (m_Status == DOWNLOADING)
            m_Status = DOWNLOAD_NOT_ATTEMPTED;
    }
    if (!m_pCheck)
        return;
    m_pCheck->Stop();
    delete m_pCheck;
    m_pCheck = nullptr;
    if (m_Status == DOWNLOADING)
    {
        LOGMSG(LOGF_INFO, "UPDATE", "Update check stopped");
        m_Status = DOWNLOAD_NOT_ATTEMPTED;
    }
}

bool CNetwork::StartUpload(const char* remoteName, const char* localFile)
{
    // The entry is added first, so a size of 1 means that the queue was empty and this upload can
    // start at once. With more entries it waits for PollUploads, and a failed start is then
    // reported there, not by the return value.
    m_Uploads.push_back({CStr(remoteName), CStr(localFile)});
    if (m_Uploads.size() == 1 && !StartChild({"-upload", remoteName, PLAT_NativePath(localFile)}))
    {
        // Only the entry just added is in the queue here, so clearing it loses no other upload.
        m_Uploads.clear();
        return false;
    }
    LOGMSG(LOGF_INFO, "INET", "Upload of <%s> as <%s> %s", localFile, remoteName,
           m_Uploads.size() == 1 ? "started" : "queued");
    return true;
}

void CNetwork::PollUploads()
{
    while (m_pUpload)
    {
        int code = 0;
        if (!m_pUpload->Poll(&code))
            return;
        delete m_pUpload;
        m_pUpload = nullptr;
        // Copied, because the erase on the next line destroys the entry while its names are still
        // needed for the report.
        const TUpload done = m_Uploads.front();
        m_Uploads.erase(m_Uploads.begin());
        CStr text;
        if (code == 0)
        {
            LOGMSG(LOGF_INFO, "INET", "Upload of <%s> done", done.remoteName.c_str());
            text.Format(TranslatedFormat("IDS_MSG_UPLOAD_DONE"), FileNameOfPath(done.localFile));
            Report(text, false);
        }
        else
        {
            LOGMSG(LOGF_ERROR, "INET", "Upload of <%s> failed (exit code %d): see Log_upload.txt",
                   done.remoteName.c_str(), code);
            text.Format(TranslatedFormat("IDS_MSG_UPLOAD_FAILED"), FileNameOfPath(done.localFile));
            Report(text, true);
        }
        // Goes on until a child has started or the queue is empty, so an upload that cannot start
        // is reported and dropped without blocking those behind it. The front entry thus stays the
        // one m_pUpload works on. The outer loop then looks at the new child at once.
        while (!m_Uploads.empty() && !m_pUpload)
        {
            const TUpload& next = m_Uploads.front();
            if (!StartChild({"-upload", next.remoteName.c_str(), PLAT_NativePath(next.localFile)}))
            {
                text.Format(TranslatedFormat("IDS_MSG_UPLOAD_FAILED"), FileNameOfPath(next.localFile));
                Report(text, true);
                m_Uploads.erase(m_Uploads.begin());
            }
        }
    }
}

// Without a message board the text goes to the log, a failure as a warning.
void CNetwork::Report(const char* text, bool failure)
{
    if (g_pMessageBoard)
        g_pMessageBoard->AddOrUpdate(0.0f, failure ? kFailureColour : kDoneColour, text, 8.0f);
    else
        LOGMSG(failure ? LOGF_WARN : LOGF_INFO, "INET", "%s", text);
}
