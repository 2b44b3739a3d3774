// N_Network.h - CNetwork (one object, g_pNetwork): the update check and the uploads, each run
// by a hidden child run of the program itself (-download, -upload), so that the frame loop
// never waits for the network.
//
// The update check downloads the update description (INTERNET_AUTOUPDATE_DOWNLOAD_FILE, from
// the update server's "/downloads/") into the temporary folder. The child writes it under a
// temporary name and renames it when complete, so the file is parsed as soon as it appears. A
// child that ends without it sets the status ERROR. The description is read on a thread of its
// own, so a frame never waits for it; one larger than a description may be is not read at all.
// Uploads run one after another (each child
// writes Log_upload.txt); one that fails is reported on the message board.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "core/Str.h"

class CPlatChild;

class CNetwork
{
public:
    enum
    {
        DOWNLOAD_NOT_ATTEMPTED = 0,
        DOWNLOADING = 1,
        NEW_UPDATE_AVAILABLE = 2,
        NEW_UPDATE_NOT_AVAILABLE_YET = 3,
        DOWNLOAD_ERROR = 4,
    };
    // The running version, and the value a description must exceed to announce an update.
    static constexpr float CURRENT_VERSION = 6.41f;
    static constexpr float NEWER_THAN = 6.41001f;

    CNetwork();
    // Stops a running check; uploads still running are left to finish on their own.
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // Starts the check unless one runs. A download file name that is not a plain file name, or
    // an update server that is not https://, starts nothing: the log says why, status ERROR.
    void StartUpdateCheck();
    // Watches the children (Poll), then gives the status.
    int GetStatus();
    int PeekStatus() const { return m_Status; }
    float GetFoundVersion() const { return m_FoundVersion; }
    // One look at the children: the description parsed once it is there, a check child that
    // ended without it is an ERROR, an ended upload reported and the next one started.
    void Poll();
    // Takes the description if it is there (read into memory and deleted, then parsed on a
    // thread), and sets the status once the parse is done; false while there is no description.
    bool CheckDownloadedFile();
    // Reads the description; true with the newer version in *pFound when one is announced.
    static bool ParseUpdateDescription(const char* file, const char* folder, float* pFound);
    // The same for the description's text (no includes: it came from outside).
    static bool ParseUpdateText(const std::string& text, const char* name, float* pFound);
    // "Network StatusInfo: <status name>\n\n".
    void DumpStatus(CStr& out) const;
    static const char* StatusName(int status);
    // Ends the check child (the status goes back to DOWNLOAD_NOT_ATTEMPTED when it was running);
    // the uploads are left to finish.
    void CloseAll();

    // Queues the upload of a local file (a path as the program builds it) under the remote name.
    // False when the child cannot be started.
    bool StartUpload(const char* remoteName, const char* localFile);
    // Uploads started and not ended.
    int GetPendingUploads() const { return (int)m_Uploads.size(); }

    // The program the children run: the program itself unless a test names another. The
    // children are started in its folder.
    static void SetChildProgram(const std::string& path);

    // A plain file name: not empty, no '/', '\' or "..".
    static bool IsPlainFileName(const char* name);

private:
    struct TUpload
    {
        CStr remoteName;
        CStr localFile;
    };
    bool StartChild(const std::vector<std::string>& args);
    void PollUploads();
    void Report(const char* text, bool failure);

    int m_Status = DOWNLOAD_NOT_ATTEMPTED;
    float m_FoundVersion = 0.0f;
    CStr m_DescriptionName;                 // the file the running check downloads
    std::future<float> m_Parse;             // the description being parsed: the newer version or 0
    CPlatChild* m_pCheck = nullptr;          // the running check
    CPlatChild* m_pUpload = nullptr;         // the running upload (the queue's first)
    std::vector<TUpload> m_Uploads;
};

// Null while no network object exists.
extern CNetwork* g_pNetwork;
