// The online services against an HTTPS server on 127.0.0.1 with a CA of the test's own, handed
// to the program through SSL_CERT_FILE: the -download and -upload children, the update check at
// start with its screen, and the logbook's upload, online and offline. A stand-in for xdg-open
// placed first in PATH records the pages the program opens. Pictures: e2e_fly_online_*.png.
#include "../common/Missing.h"
#include "FlyRun.h"

#include "../common/LoopbackHttps.h"
#include "../common/PrivateX.h"

#include <filesystem>

namespace
{

// A file within the description's cap (256 KiB) comes whole, byte for byte.
TEST(OnlineE2e, DownloadChildFetchesAFileOnlyOnSuccess)
{
    // One server serves the three cases, while each case runs the child in a home of its own, so a
    // file or log left by one case can't decide the next.
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    std::string bytes;
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is 1792 + 1, which is 1 in its low eight bits. A block lost, doubled or swapped on the way
    // would therefore show.
    for (int i = 0; i < 200000; ++i)
        bytes.push_back((char)(i * 7 + i / 251));
    server.Put("downloads/pack.bin", bytes);
    // A ".status" entry beside a name sets the HTTP status of the answer for it; missing.bin has
    // no entry at all and gives the 404.
    server.Put("downloads/broken.bin.status", "500");
    struct
    {
        const char* name;
        bool ok;
        const char* logged;
    } cases[] = {
        {"pack.bin", true, "Download OK"},
        {"missing.bin", false, "HTTP status 404"},
        {"broken.bin", false, "HTTP status 500"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CE2eHome home;
        CE2eProgram run(home, {"-download", server.Url("/downloads/") + c.name, "temp/got.bin"},
                        {{"SSL_CERT_FILE", server.CaFile()}});
        const int code = run.WaitExit();
        // Compared as booleans: success has to be exactly 0, while a failure may end with any
        // other code.
        EXPECT_EQ(code == 0, c.ok) << code;
        const std::string got = home.Output() + "/temp/got.bin";
        EXPECT_EQ(PLAT_Exists(got.c_str()), c.ok);
        if (c.ok)
        {
            // EXPECT_TRUE on the comparison keeps a mismatch from printing 200000 bytes twice, as
            // EXPECT_EQ would.
            EXPECT_TRUE(CE2eHome::ReadAll(got) == bytes);
        }
        const std::string log = CE2eHome::ReadAll(home.Output() + "/log/Log_download.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_NE(server.Get("requests.log").find("GET /downloads/pack.bin 127.0.0.1:"), std::string::npos);
}

// The child is handed the CA file just as in the successful download, so the refusal has to come
// from checking the server's certificate and not from a CA that is absent.
TEST(OnlineE2e, DownloadChildRefusesAServerTheCaDidNotSign)
{
    CLoopbackHttps server(false);
    ASSERT_TRUE(server.Start());
    server.Put("downloads/a.txt", "secret");
    CE2eHome home;
    CE2eProgram run(home, {"-download", server.Url("/downloads/a.txt"), "temp/a.txt"},
                    {{"SSL_CERT_FILE", server.CaFile()}});
    EXPECT_NE(run.WaitExit(), 0);
    // Nothing may be left under the target name, or a reader that only looks for the file would
    // take it for a finished download.
    EXPECT_FALSE(PLAT_Exists((home.Output() + "/temp/a.txt").c_str()));
    const std::string log = CE2eHome::ReadAll(home.Output() + "/log/Log_download.txt");
    EXPECT_NE(log.find("certificate"), std::string::npos) << log;
}

TEST(OnlineE2e, UploadChildPostsTheFormAndSucceedsOnlyOnUploadOk)
{
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    // The name holds the two UTF-8 bytes of an accented e and the lines end in CR LF, so any text
    // conversion on the way would change the body and fail the comparison.
    const std::string file = "[INI]\r\nSTUDENT_NAME=\"Jos\xc3\xa9\"\r\n";
    const std::string remote = "DIR_PRIV_PILOTARIUM_SN_S-1 stats.txt";
    // The exact multipart body. Each delimiter is "--" and the boundary, and the last one also
    // ends in "--". The CR LF after the file's bytes belongs to the closing delimiter, not to the
    // file. The space in the remote name stays as it is.
    const std::string golden = "-----------------------------autoupdater\r\n"
                               "Content-Disposition: form-data; name=\"userfile\"; "
                               "filename=\"DIR_PRIV_PILOTARIUM_SN_S-1 stats.txt\"\r\n"
                               "Content-Type: application/octet-stream\r\n"
                               "\r\n" +
                               file + "\r\n-----------------------------autoupdater--\r\n";
    struct
    {
        const char* reply;   // null: the connection is closed without a reply
        // Only the exact "Upload OK" counts: the same words in lower case, an empty reply and a
        // dropped connection are all failures.
        bool ok;
    } cases[] = {{"Upload OK\n", true}, {"upload ok", false}, {"", false}, {nullptr, false}};
    // The server outlives the cases and numbers the bodies it receives from 1, so the third case
    // is checked against uploads/3.body. The closed connection counts too: its body is expected as
    // number 4.
    int posts = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply ? c.reply : "(closed)");
        if (c.reply)
        {
            // The close marker stays on the server until it is removed, so a case with a reply
            // clears it first; the table can then be reordered freely.
            server.Remove("upload_close");
            server.Put("upload_reply", c.reply);
        }
        else
            server.Put("upload_close", "");
        CE2eHome home;
        // Unlike -download, -upload gets no URL on its command line: the server comes from this
        // setting, and the program adds /stats/poststats.php itself.
        home.WriteConfig({{"INTERNET_STATS_SERVER", "\"" + server.Url() + "\""}});
        PLAT_MakeDirs((home.Output() + "/temp").c_str());
        // An ofstream creates no directories, hence the step before. The unnamed stream is closed
        // at the end of this statement, so the file is complete before the child starts.
        std::ofstream(home.Output() + "/temp/stats.txt", std::ios::binary) << file;
        CE2eProgram run(home, {"-upload", remote, "temp/stats.txt"}, {{"SSL_CERT_FILE", server.CaFile()}});
        const int code = run.WaitExit();
        EXPECT_EQ(code == 0, c.ok) << code;
        ++posts;
        EXPECT_TRUE(server.Get("uploads/" + std::to_string(posts) + ".body") == golden);
        const std::string log = CE2eHome::ReadAll(home.Output() + "/log/Log_upload.txt");
        EXPECT_NE(log.find(c.ok ? "Upload OK" : "Error during upload"), std::string::npos) << log;
    }
    EXPECT_NE(server.Get("requests.log").find("POST /stats/poststats.php 127.0.0.1:"), std::string::npos);
}

// A home whose program reaches only the test's server, with a stand-in for xdg-open.
struct TOnlineHome
{
    explicit TOnlineHome(const CLoopbackHttps& server, const std::string& autoupdate)
    {
        // The web site has an address different from the server's, so a recorded page shows which
        // setting its URL was built from.
        home.WriteConfig({{"INTERNET_AUTOUPDATE_ENABLE", autoupdate},
                          {"INTERNET_UPDATE_SERVER", "\"" + server.Url() + "\""},
                          {"INTERNET_STATS_SERVER", "\"" + server.Url() + "\""},
                          {"INTERNET_WEB_SITE", "\"https://127.0.0.1:9/site\""},
                          {"INTERNET_STUDENT_ID", "\"S-1\""}});
        PLAT_MakeDirs((home.Root() + "/bin").c_str());
        const std::string standIn = home.Root() + "/bin/xdg-open";
        // Each call appends one line with its arguments, so comparing the whole record also shows
        // how many pages were opened.
        std::ofstream(standIn) << "#!/bin/sh\necho \"$@\" >> " << Opened() << "\n";
        std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);
        env = {{"SSL_CERT_FILE", server.CaFile()}, {"PATH", home.Root() + "/bin:" + PLAT_GetEnvOr("PATH", "/usr/bin:/bin")}};
    }
    std::string Opened() const { return home.Root() + "/opened.txt"; }
    std::string DownloadLog() const { return CE2eHome::ReadAll(home.Output() + "/log/Log_download.txt"); }

    CE2eHome home;
    std::vector<std::pair<std::string, std::string>> env;
};

// Lets frames pass until the log holds the text (at most `frames`).
bool WaitForLog(CFlyRun& fly, const CE2eHome& home, const std::string& text, unsigned frames)
{
    // Reads the log every five frames; at 30 frames a second a limit of 900 is about 30 seconds.
    // It gives up early when frames stop coming, and the read after the loop catches text written
    // during the last five.
    for (unsigned n = 0; n < frames; n += 5)
    {
        if (home.LogText().find(text) != std::string::npos)
            return true;
        if (!fly.Program().WaitFrames(5))
            return false;
    }
    return home.LogText().find(text) != std::string::npos;
}

// The versions compare as decimal numbers: 6.5 is above 6.41, although 5 is below 41. The newer
// block stands second, so taking the first one found would fail the test.
const char kAnnouncement[] = ".UPDATE older\n{\n  .UPDATE_VER 6.41\n}\n.UPDATE newer\n{\n  .UPDATE_VER 6.5\n}\n";

TEST(OnlineE2e, NewerVersionFoundAtStartIsOfferedAndOkOpensTheDownloadPage)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    server.Put("downloads/autoupdate_info.txt", kAnnouncement);
    TOnlineHome online(server, "1");
    CFlyRun fly(online.home, online.home.Root() + "/offer", 30, online.env);
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(WaitForLog(fly, online.home, "OnEnterProcess CProcAutoUpdate", 900)) << online.DownloadLog();
    fly.Fly(0.5);   // the page's fade-in
    osg::ref_ptr<osg::Image> offer = fly.Picture("online_update_offered");
    ASSERT_TRUE(offer.valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    EXPECT_NE(FindDrawn(drawn, "Version 6.50 is available. Open its download page? Korvane RC will close."), nullptr);
    // OK, at the right of the 800 x 600 menu centred in the window.
    CE2eProgram& run = fly.Program();
    // The menu's corner is at ((1280 - 800) / 2, (720 - 600) / 2) = (240, 60). The button starts
    // at (662, 485) in it, and 24 more reaches inside, which gives (926, 569).
    ASSERT_TRUE(run.Click(240 + 662 + 24, 60 + 485 + 24));
    // OK makes the program close by itself, so the test waits for the end instead of asking for it
    // with Exit().
    EXPECT_EQ(run.WaitExit(), 0) << run.Stderr();
    EXPECT_EQ(CE2eHome::ReadAll(online.Opened()), "https://127.0.0.1:9/site/rt/autoupdate.php?ver=641\n");
    const std::string log = online.home.LogText();
    EXPECT_NE(log.find("Software Update found=6.50"), std::string::npos);
    EXPECT_NE(online.DownloadLog().find("Download OK"), std::string::npos);
}

// A server answering the check with 1 GiB: the child cuts the reply at the description's cap,
// the check ends in ERROR, and the program draws its frames and answers Alt+F4 throughout.
TEST(OnlineE2e, AHugeDescriptionIsCutAtItsCapWhileFramesKeepComing)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    // 1073741824 bytes are 4096 times the cap of 262144.
    server.Put("downloads/autoupdate_info.txt.generate", "1073741824 0");
    TOnlineHome online(server, "1");
    CFlyRun fly(online.home, online.home.Root() + "/huge", 30, online.env);
    ASSERT_TRUE(fly.Start());
    // This wait is also the check that frames keep coming: it fails as soon as WaitFrames does,
    // not only when the text never appears.
    ASSERT_TRUE(WaitForLog(fly, online.home, "without a description", 900)) << online.DownloadLog();
    EXPECT_NE(online.DownloadLog().find("the reply is larger than the 262144 bytes allowed: cut there"),
              std::string::npos)
        << online.DownloadLog();
    // The cut reply must not stay behind as a description, since its beginning could be read as a
    // whole one.
    EXPECT_FALSE(PLAT_Exists((online.home.Output() + "/temp/autoupdate_info.txt").c_str()));
    EXPECT_EQ(online.home.LogText().find("OnEnterProcess CProcAutoUpdate"), std::string::npos);
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
}

// The logbook's upload button: (598, 703) + 32 in the 1024 x 768 menu, centred in the window;
// in the 720 rows of this window the page is 48 rows shorter and its buttons 48 rows higher.
bool ClickUpload(CFlyRun& fly)
{
    // Works out to (128 + 630, 687) = (758, 687).
    return fly.Program().Click((1280 - 1024) / 2 + 598 + 32, 703 - 48 + 32);
}

TEST(OnlineE2e, LogbookUploadSendsStatisticsAndProfileAndOpensTheTrainingPage)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    // The check at start is switched off, so the page recorded below comes from the upload alone.
    TOnlineHome online(server, "0");
    CFlyRun fly(online.home, online.home.Root() + "/upload", 30, online.env);
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(OpenLogbook(fly, "online_logbook"));
    ASSERT_TRUE(fly.Picture("online_logbook").valid());
    ASSERT_TRUE(ClickUpload(fly));
    const std::string stats = "uploads/DIR_PRIV_PILOTARIUM_SN_S-1_stats.txt";
    const std::string profile = "uploads/DIR_PRIV_PILOTARIUM_SN_S-1_Pilot.lss";
    // Only the profile's line is waited for, yet both copies are read right after it: this relies
    // on the statistics being sent first.
    ASSERT_TRUE(WaitForLog(fly, online.home, "Upload of <DIR_PRIV_PILOTARIUM_SN_S-1_Pilot.lss> done", 1800))
        << online.home.LogText();
    // The server's copies are the files the program wrote.
    EXPECT_TRUE(server.Get(stats) == CE2eHome::ReadAll(online.home.Output() + "/temp/stats.txt"));
    EXPECT_TRUE(server.Get(profile) == CE2eHome::ReadAll(online.home.Output() + "/Pilot.lss"));
    EXPECT_NE(server.Get(stats).find("STUDENT_NAME=\"Pilot\"\r\n"), std::string::npos);
    const std::string opened = CE2eHome::ReadAll(online.Opened());
    // rfind with position 0 tests for a prefix; the value after forcerefresh= is left open.
    EXPECT_EQ(opened.rfind("https://127.0.0.1:9/site/rt/pilotarium_online.php?l=e&sn=S-1&forcerefresh=", 0), 0u)
        << opened;
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
}

TEST(OnlineE2e, OfflineTheCheckEndsInErrorAndAFailedUploadIsOnTheBoard)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CLoopbackHttps server;
    ASSERT_TRUE(server.Start());
    // The home takes its server address while the server still runs; stopping it afterwards leaves
    // the settings pointing at a port where nobody answers.
    TOnlineHome online(server, "1");
    server.Stop();   // its port now refuses every connection
    CFlyRun fly(online.home, online.home.Root() + "/offline", 30, online.env);
    ASSERT_TRUE(fly.Start());
    // The check has to be over before the logbook opens, so that its result can't arrive in the
    // middle of the upload steps.
    ASSERT_TRUE(WaitForLog(fly, online.home, "without a description", 900)) << online.home.LogText();
    EXPECT_NE(online.DownloadLog().find("Error during download"), std::string::npos) << online.DownloadLog();
    EXPECT_NE(online.DownloadLog().find("Failed to connect to 127.0.0.1"), std::string::npos) << online.DownloadLog();
    ASSERT_TRUE(OpenLogbook(fly, "online_offline_logbook"));
    ASSERT_TRUE(ClickUpload(fly));
    ASSERT_TRUE(WaitForLog(fly, online.home, "Upload of <DIR_PRIV_PILOTARIUM_SN_S-1_Pilot.lss> failed", 1800))
        << online.home.LogText();
    ASSERT_TRUE(fly.Program().SendKey("Escape"));   // back to the fly screen and its board
    ASSERT_TRUE(fly.Program().WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("online_offline_board").valid());
    bool onBoard = false;
    // Drawn() gives the texts of the last picture's frame, so the picture has to come first. Only
    // the end of the message is matched, whichever upload it names.
    for (const TDrawn& d : fly.Drawn())
        onBoard |= d.text.find("failed: see Log_upload.txt") != std::string::npos;
    EXPECT_TRUE(onBoard) << "the failed upload is on the message board";
    // Nothing was offered.
    EXPECT_EQ(online.home.LogText().find("OnEnterProcess CProcAutoUpdate"), std::string::npos);
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
}
}  // namespace
