// The online services without a window: the update description, the update check's status
// machine over stand-in children, the transfers' proxy order over a fake exchange, the upload
// body, and the student statistics file against golden files.
#include "RecordsTestSupport.h"
#include "../common/LoopbackHttps.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/ConfigSet.h"
#include "platform/Plat_Registry.h"
#include "records/N_Http.h"
#include "records/N_Network.h"
#include "records/USR_StudentStats.h"

using testsupport::CEnvGuard;

namespace
{
// Fixture that points the temporary folder and the global settings at its own members, so a check
// or transfer reads and writes only where the test looks. m_Dir and m_Output are the same folder:
// what a child puts in the temporary folder is found through m_Dir.
class OnlineTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        m_SavedTemp = g_DirTable[DIR_TEMP];
        // The table keeps a bare pointer into m_Output, so the string must stay unchanged until
        // TearDown puts the saved pointer back.
        g_DirTable[DIR_TEMP] = m_Output.c_str();
        m_SavedConfig = g_pConfigPropertySet;
        g_pConfigPropertySet = &m_Config;
        m_Config.m_InternetUpdateServer = "https://127.0.0.1:9";
        m_Config.m_InternetAutoupdateDownloadFile = "autoupdate_info.txt";
        m_Config.m_InternetWebSite = "https://site.test";
        m_Config.m_Language = 0;
    }
    void TearDown() override
    {
        // The child program is set through a static call and outlasts the CNetwork objects, so
        // without this reset the next test would start with this one's script path.
        CNetwork::SetChildProgram("");
        g_pConfigPropertySet = m_SavedConfig;
        g_DirTable[DIR_TEMP] = m_SavedTemp;
        RecordsTest::TearDown();
    }
    // A stand-in for the program the check starts: a shell script with the given body
    // ($1 -download, $2 the address, $3 the destination).
    std::string StandIn(const std::string& body)
    {
        // The counter is raised here and read again in the next line, so path and written file
        // agree: the first call gives child1.sh in both. Each call gets a script of its own.
        const std::string path = m_Scripts / ("child" + std::to_string(++m_nScripts) + ".sh");
        m_Scripts.Write("child" + std::to_string(m_nScripts) + ".sh", "#!/bin/sh\n" + body + "\n");
        // The check starts the script as a program, which needs the execute permission that a
        // freshly written file lacks.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    // Polls as the frames do until the status leaves DOWNLOADING (at most 20 s).
    static int PollUntilSettled(CNetwork& net)
    {
        // The bound of 2000 rounds of 10 ms keeps a stuck child from hanging the test: DOWNLOADING
        // is then returned and the caller's comparison fails.
        for (int i = 0; i < 2000 && net.GetStatus() == CNetwork::DOWNLOADING; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return net.PeekStatus();
    }

    CPropertySet_Config m_Config;
    CPropertySet_Config* m_SavedConfig = nullptr;
    const char* m_SavedTemp = nullptr;
    CTempDir m_Scripts{"korvane_children_"};
    int m_nScripts = 0;
};

// The highest version wins, and only if it is newer than the running one: 6.41 with 6.5 gives 6.5,
// while 6.41 with 6.410005 gives nothing, as a difference of 0.000005 does not count. In the
// fourth text the unclosed comment swallows the entry, so its version 7 is not announced.
TEST_F(OnlineTest, UpdateDescriptionAnnouncesOnlyANewerVersion)
{
    struct
    {
        const char* text;   // null: no file
        bool found;
        float version;
    } cases[] = {
        {".UPDATE a\n{\n .UPDATE_VER 6.41\n}\n.UPDATE b\n{\n .UPDATE_VER 6.5\n}\n", true, 6.5f},
        {".UPDATE a\n{\n .UPDATE_VER 6.41\n}\n.UPDATE b\n{\n .UPDATE_VER 6.410005\n}\n", false, 0.0f},
        {"<html><body>Not found</body></html>", false, 0.0f},
        {"/* cut short\n.UPDATE a\n{\n .UPDATE_VER 7\n}\n", false, 0.0f},
        {nullptr, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Written even for the null case and then deleted, so the previous case's description
        // cannot be read in its place.
        m_Dir.Write("desc.txt", c.text ? c.text : "");
        if (!c.text)
            PLAT_DeleteFile(m_Dir.File("desc.txt").c_str());
        // The preset -1 shows that the parser writes its result on failure too: a case without a
        // newer version must come back as 0.
        float found = -1.0f;
        EXPECT_EQ(CNetwork::ParseUpdateDescription("desc.txt", m_Output.c_str(), &found), c.found)
            << (c.text ? c.text : "(none)");
        EXPECT_FLOAT_EQ(found, c.version);
    }
}

// A description of thousands of entries, none newer, is one line of the log, not one per entry.
TEST_F(OnlineTest, ALongUpdateDescriptionIsOneLogLine)
{
    std::string text;
    // The versions run from 1.0 to 1.9 by the last digit of i. The highest, 1.9, is the one the
    // single log line names as 1.90, although the call returns false because it is not newer.
    for (int i = 0; i < 9000; ++i)
        text += ".UPDATE e" + std::to_string(i) + "\n{\n .UPDATE_VER 1." + std::to_string(i % 10) + "\n}\n";
    m_Dir.Write("desc.txt", text);
    testsupport::CLogCapture log;
    float found = -1.0f;
    EXPECT_FALSE(CNetwork::ParseUpdateDescription("desc.txt", m_Output.c_str(), &found));
    CloseLog();
    const std::string logged = log.Text();
    size_t lines = 0;
    // Counts occurrences of the upper-case word, not line ends. The "Software Update" wording does
    // not match, and a line logged per entry would raise the count towards 9000.
    for (size_t at = logged.find("UPDATE"); at != std::string::npos; at = logged.find("UPDATE", at + 1))
        lines++;
    EXPECT_EQ(lines, 1u) << logged.substr(0, 2000);
    EXPECT_NE(logged.find("Software Update found=1.90"), std::string::npos) << logged.substr(0, 2000);
}

// Each case runs a whole check, from start to settled status, with a different child. The outcome
// depends on both the exit and the file: a good file with a newer version, a good file without
// one, a failing exit code, and a file of 300000 bytes against the cap of 262144.
TEST_F(OnlineTest, CheckFollowsItsChild)
{
    struct
    {
        const char* body;
        int status;
        float version;
    } cases[] = {
        // The child writes the description under another name and renames it, as the program does.
        {"printf '.UPDATE a\\n{\\n .UPDATE_VER 6.5\\n}\\n' > \"$3.part\" && mv \"$3.part\" \"$3\"",
         CNetwork::NEW_UPDATE_AVAILABLE, 6.5f},
        {"printf '.UPDATE a\\n{\\n .UPDATE_VER 6.41\\n}\\n' > \"$3.part\" && mv \"$3.part\" \"$3\"",
         CNetwork::NEW_UPDATE_NOT_AVAILABLE_YET, 0.0f},
        {"echo 'no route' >&2; exit 3", CNetwork::DOWNLOAD_ERROR, 0.0f},
        // A file past the description's cap is not read, whoever wrote it.
        {"head -c 300000 /dev/zero | tr '\\0' ' ' > \"$3.part\" && mv \"$3.part\" \"$3\"", CNetwork::DOWNLOAD_ERROR,
         0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        CNetwork::SetChildProgram(StandIn(c.body));
        // A new object per case, because the status and found version of the last check would
        // otherwise carry over.
        CNetwork net;
        EXPECT_EQ(net.GetStatus(), CNetwork::DOWNLOAD_NOT_ATTEMPTED);
        net.StartUpdateCheck();
        // Peeked rather than polled: a quick child may already have ended, and GetStatus could
        // then report its result instead of DOWNLOADING.
        EXPECT_EQ(net.PeekStatus(), CNetwork::DOWNLOADING);
        EXPECT_EQ(PollUntilSettled(net), c.status);
        EXPECT_FLOAT_EQ(net.GetFoundVersion(), c.version);
        // The description is read once and removed.
        EXPECT_FALSE(m_Dir.Has("autoupdate_info.txt"));
    }
    EXPECT_TRUE(m_Log.Has("is 300000 bytes, more than the 262144 a description may have: not read"));
}

// The real exchange against a loopback server: a reply of 1 GiB is cut at the cap, a server that
// sends 2 bytes a second (never stalled) at the time limit; neither leaves a file.
TEST_F(OnlineTest, DownloadsAreCutAtTheirSizeAndTimeLimits)
{
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    // The first number is the size in bytes, the second the rate in bytes a second, with 0 for no
    // limit. At 2 bytes a second the second file would need 50000 s, and only some 4 bytes arrive
    // within its 2 s, so the size cap cannot be what stops it.
    server.Put("downloads/huge.txt.generate", "1073741824 0");
    server.Put("downloads/trickle.txt.generate", "100000 2");
    CEnvGuard env;
    // The loopback server's certificate comes from its own authority, which the client must be
    // told to accept or the exchange ends before any limit is reached.
    env.Set("SSL_CERT_FILE", server.CaFile().c_str());
    // A proxy set in the tester's environment would add further tries, and requests for the
    // loopback server would go through it.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.Set(name, nullptr);
    struct
    {
        const char* name;
        // Ample for the huge reply, so that the size cap ends it and not the clock.
        long seconds;
        const char* logged;
    } cases[] = {
        {"huge.txt", 120, "the reply is larger than the 262144 bytes allowed: cut there"},
        {"trickle.txt", 2, "the transfer took longer than the 2 s allowed: cut there"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(HTTP_DownloadFile(server.Url(std::string("/downloads/") + c.name).c_str(),
                                       m_Dir.File(c.name).c_str(), HTTP_DESCRIPTION_MAX_BYTES, c.seconds));
        EXPECT_TRUE(m_Log.Has(c.logged)) << m_Log.Text();
        EXPECT_FALSE(m_Dir.Has(c.name));
    }
}

TEST_F(OnlineTest, CheckThatNeverEndsStaysDownloadingUntilClosed)
{
    const std::string marker = m_Scripts / "started";
    // With exec the sleep takes over the shell's process, so ending the child leaves no separate
    // sleep running for ten minutes.
    CNetwork::SetChildProgram(StandIn("echo \"$2 $3\" > " + marker + "; exec sleep 600"));
    CNetwork net;
    net.StartUpdateCheck();
    for (int i = 0; i < 2000 && !PLAT_Exists(marker.c_str()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The child was asked for the description under /downloads/ into the temporary folder.
    EXPECT_EQ(m_Scripts.Read("started"), "https://127.0.0.1:9/downloads/autoupdate_info.txt " + m_Output +
                                             "/autoupdate_info.txt\n");
    // Repeated polls must not change the state or count as a timeout while the child lives.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(net.GetStatus(), CNetwork::DOWNLOADING);
    net.StartUpdateCheck();   // a second start while one runs does nothing
    EXPECT_EQ(net.GetStatus(), CNetwork::DOWNLOADING);
    // Closing gives up the check without calling it an error: the status goes back to the one a
    // new object has.
    net.CloseAll();
    EXPECT_EQ(net.GetStatus(), CNetwork::DOWNLOAD_NOT_ATTEMPTED);
    CStr dump;
    net.DumpStatus(dump);
    EXPECT_STREQ(dump.c_str(), "Network StatusInfo: DOWNLOAD_NOT_ATTEMPTED\n\n");
}

TEST_F(OnlineTest, CheckStartsOnlyForAPlainFileNameOnAnHttpsServer)
{
    const std::string marker = m_Scripts / "started";
    CNetwork::SetChildProgram(StandIn("touch " + marker));
    struct
    {
        const char* file;
        const char* server;
    } refused[] = {
        {"", "https://u.test"},          {"../autoupdate_info.txt", "https://u.test"},
        {"a/b.txt", "https://u.test"},   {"a\\b.txt", "https://u.test"},
        {"..", "https://u.test"},        {"autoupdate_info.txt", "http://u.test"},
        {"autoupdate_info.txt", ""},
    };
    for (const auto& c : refused)
    {
        m_Config.m_InternetAutoupdateDownloadFile = c.file;
        m_Config.m_InternetUpdateServer = c.server;
        CNetwork net;
        net.StartUpdateCheck();
        EXPECT_EQ(net.GetStatus(), CNetwork::DOWNLOAD_ERROR) << c.file << " " << c.server;
    }
    // DOWNLOAD_ERROR alone could also come from a child that ran and failed. The missing marker,
    // shared by all cases, tells the two apart.
    EXPECT_FALSE(PLAT_Exists(marker.c_str()));
    EXPECT_TRUE(m_Log.Has("is not a plain file name"));
    EXPECT_TRUE(m_Log.Has("is not an https:// address"));
}

// ---------------------------------------------------------------- transfers, fake exchange

std::vector<std::string> s_Proxies;
int s_AnswerOnTry = 0;   // 1-based try that gets a reply; 0: none
long s_Status = 200;
std::string s_Reply;

// Stands in for the real exchange. The transport is a plain function, so the tests steer it and
// read it back through the s_ variables. Each call records its proxy, and the list's length is
// then the number of the try: with s_AnswerOnTry 2 the first call fails and the second replies.
// With 0 no try matches, as the length is at least 1 here.
bool FakeTransport(const TPlatHttpRequest& request, const TPlatHttpSink& sink, TPlatHttpResult& result)
{
    result = TPlatHttpResult();
    s_Proxies.push_back(request.proxy);
    if ((int)s_Proxies.size() != s_AnswerOnTry)
    {
        result.error = "Could not connect";
        return false;
    }
    // An answer is separate from success: a 404 also counts as answered and returns true, leaving
    // the verdict on the status to the caller.
    result.answered = true;
    result.status = s_Status;
    if (!s_Reply.empty())
        sink(s_Reply.data(), s_Reply.size());
    return true;
}

// Runs the transfers over FakeTransport, with proxy variables and registry under the test's
// control so that the list of tries is predictable.
class TransferTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            m_Env.Set(name, nullptr);
        // Moves the registry's storage into a temporary folder, so the ProxyServer values written
        // by the tests do not touch the user's own settings.
        m_Env.Set("XDG_CONFIG_HOME", m_Registry.c_str());
        HTTP_SetTransport(FakeTransport);
        // These variables outlive a test. Without the reset, tries recorded by an earlier one
        // would shift the count that FakeTransport compares.
        s_Proxies.clear();
        s_AnswerOnTry = 0;
        s_Status = 200;
        s_Reply = "data";
    }
    void TearDown() override
    {
        // The transport is set for the whole program, so the fake has to go before a test that
        // needs the real exchange runs.
        HTTP_SetTransport(nullptr);
        OnlineTest::TearDown();
    }
    CEnvGuard m_Env;
    CTempDir m_Registry{"korvane_registry_"};
};

// The direct way is recorded as an empty proxy. A reply stops the search: with both proxies set
// and an answer on try 2, the registry's is not asked. Without an environment proxy the registry's
// moves up to second place.
TEST_F(TransferTest, WaysAreTriedDirectThenEnvironmentThenRegistry)
{
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    struct
    {
        const char* env;        // all_proxy
        const char* registry;   // ProxyServer
        int answerOnTry;
        std::vector<std::string> tried;
        bool ok;
    } cases[] = {
        {nullptr, nullptr, 0, {""}, false},
        {nullptr, nullptr, 1, {""}, true},
        {"http://env:3128", "reg:8080", 0, {"", "http://env:3128", "reg:8080"}, false},
        {"http://env:3128", "reg:8080", 2, {"", "http://env:3128"}, true},
        {nullptr, "reg:8080", 2, {"", "reg:8080"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.env ? c.env : "-") + " " + (c.registry ? c.registry : "-"));
        m_Env.Set("all_proxy", c.env);
        // A registry value stays from case to case, so a case without one has to delete it.
        if (c.registry)
            ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, key, "ProxyServer", c.registry));
        else
            PLAT_RegDeleteValue(PLAT_REG_HKCU, key, "ProxyServer");
        s_Proxies.clear();
        s_AnswerOnTry = c.answerOnTry;
        EXPECT_EQ(HTTP_DownloadFile("https://u.test/downloads/a.txt", m_Dir.File("a.txt").c_str()), c.ok);
        EXPECT_EQ(s_Proxies, c.tried);
        // A try that failed left nothing behind; the file appears whole or not at all.
        EXPECT_EQ(m_Dir.Has("a.txt"), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(m_Dir.Read("a.txt"), "data");
        }
        PLAT_DeleteFile(m_Dir.File("a.txt").c_str());
    }
    const std::string log = m_Log.Text();
    // Searching from the end finds the lines of the last case, where the direct try fails and the
    // registry's proxy answers. The assertion on reg is needed because npos would exceed every
    // position and let the comparison pass.
    const size_t direct = log.rfind("Trying: InternetOpen(INTERNET_OPEN_TYPE_DIRECT)");
    const size_t reg = log.rfind("Trying: InternetOpen(INTERNET_OPEN_TYPE_PROXY)");
    ASSERT_NE(reg, std::string::npos);
    EXPECT_LT(direct, reg);
    // Left by the third case, the only one in which the registry's proxy is tried and fails.
    EXPECT_TRUE(log.find("Failed: InternetOpen(INTERNET_OPEN_TYPE_PRECONFIG, reg:8080)") != std::string::npos);
}

TEST_F(TransferTest, DownloadNeedsA2xxReplyAndKeepsTheOlderFileOtherwise)
{
    m_Dir.Write("a.txt", "older");
    // A redirect is as much a failure as an error status. The body is an error page each time,
    // which must not replace the older file.
    for (long status : {404L, 500L, 301L})
    {
        s_Proxies.clear();
        s_AnswerOnTry = 1;
        s_Status = status;
        s_Reply = "<html>error page</html>";
        EXPECT_FALSE(HTTP_DownloadFile("https://u.test/downloads/a.txt", m_Dir.File("a.txt").c_str())) << status;
        // A reply ends the search: the proxies are not asked after a server's answer.
        EXPECT_EQ(s_Proxies.size(), 1u);
        EXPECT_EQ(m_Dir.Read("a.txt"), "older");
    }
    EXPECT_FALSE(HTTP_DownloadFile("http://u.test/downloads/a.txt", m_Dir.File("a.txt").c_str()));
    EXPECT_TRUE(m_Log.Has("HTTP status 404"));
}

// Success needs both a good status and the reply text: the right text with status 500 fails, as
// does 200 with the wrong case. A line end after the text is optional.
TEST_F(TransferTest, UploadSendsTheFormAndSucceedsOnlyOnUploadOk)
{
    struct
    {
        const char* reply;
        long status;
        bool ok;
    } cases[] = {
        {"Upload OK\n", 200, true},
        {"Upload OK", 200, true},
        {"upload ok", 200, false},
        {"", 200, false},
        {"Upload OK\n", 500, false},
    };
    // The line break and the zero byte make this unfit for handling as a C string, so the length
    // has to be passed along.
    const uint8_t bytes[] = {'a', '\r', '\n', 0, 'b'};
    for (const auto& c : cases)
    {
        s_Proxies.clear();
        s_AnswerOnTry = 1;
        s_Status = c.status;
        s_Reply = c.reply;
        EXPECT_EQ(HTTP_UploadFile("https://s.test:8443/", HTTP_UPLOAD_PAGE, "DIR X_stats.txt", bytes, sizeof bytes), c.ok)
            << c.reply << " " << c.status;
    }
    s_AnswerOnTry = 0;
    EXPECT_FALSE(HTTP_UploadFile("https://s.test", HTTP_UPLOAD_PAGE, "a.txt", bytes, sizeof bytes));
    EXPECT_FALSE(HTTP_UploadFile("http://s.test", HTTP_UPLOAD_PAGE, "a.txt", bytes, sizeof bytes));
}

TEST(UploadBody, IsTheMultipartFormWithTheRemoteNameUnchanged)
{
    // The explicit length of 5 keeps the zero byte and the y; built from the literal alone, the
    // string would stop after 3 characters.
    const std::string file("x\r\n\0y", 5);
    std::string body;
    HTTP_BuildUploadBody("DIR PRIV_a b.txt", (const uint8_t*)file.data(), file.size(), body);
    // A multipart delimiter is the boundary with two dashes in front, and the closing one has two
    // more behind. The CR LF before the closing line belongs to the delimiter, not to the file,
    // whose bytes appear unaltered.
    const std::string expected = std::string("-----------------------------autoupdater\r\n"
                                             "Content-Disposition: form-data; name=\"userfile\"; "
                                             "filename=\"DIR PRIV_a b.txt\"\r\n"
                                             "Content-Type: application/octet-stream\r\n"
                                             "\r\n") +
                                 file + "\r\n-----------------------------autoupdater--\r\n";
    EXPECT_EQ(body, expected);
    // A long remote name fits too: the body is built to its size.
    const std::string longName(5000, 'n');
    // No data with size 0 is a valid call and still gives the form around an empty file.
    HTTP_BuildUploadBody(longName.c_str(), nullptr, 0, body);
    EXPECT_NE(body.find(longName), std::string::npos);

    struct
    {
        const char* name;
        // The name stands between quotes in a header line, so a quote or a line break in it would
        // end the field or the header early. Spaces are harmless there and stay allowed.
        bool ok;
    } names[] = {{"DIR PRIV_a b.txt", true}, {"", false}, {"a\"b", false}, {"a\r\nb", false}, {"a\\b", false}};
    for (const auto& n : names)
        EXPECT_EQ(HTTP_IsRemoteNameAllowed(n.name), n.ok) << n.name;
}
}  // namespace
