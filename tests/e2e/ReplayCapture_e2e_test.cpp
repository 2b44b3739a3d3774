// The screenshot key and a replay filmed in the real program under the test runner's X server: the glider is thrown and
// about two seconds of its flight recorded from the keyboard, then the replay is played with the
// video capture running; the end of the replay ends the video. ffprobe reads the file as a
// viewer's player would: the configured codec, size and rate, and one frame per video frame of
// the replay (the replay runs on the video's clock, one 1/AVI_FPS step per rendered frame).
#include "../common/Missing.h"
#include "E2eProgram.h"
#include "../common/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace
{
void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds((int)(seconds * 1000))); }

using testsupport::Shell;

void WriteConfig(const CE2eHome& home, const std::vector<std::pair<std::string, std::string>>& keys)
{
    PLAT_MakeDirs(home.Output().c_str());
    std::string config = CE2eHome::ReadAll(std::string(KORVANE_DATA_DIR) + "Config2_default.txt");
    // A pilot is selected, so that the program opens on the runway and not on the name screen.
    config = std::regex_replace(config, std::regex("(\\.SELECTED_USER\\s+)[^\\n]*"), "$01\"Pilot\"");
    for (const auto& kv : keys)
        // "$01": a value that starts with a digit must not extend the group's number.
        config = std::regex_replace(config, std::regex("(\\." + kv.first + "\\s+)[^\\n]*"), "$01" + kv.second);
    std::ofstream(home.Output() + "/Config2.txt", std::ios::binary) << config;
}

// The recording time of the last frame of a recording file (chunks: int32 type, uint16 size).
double RecordingLength(const std::string& path)
{
    const std::string data = CE2eHome::ReadAll(path);
    double last = -1.0;
    for (size_t at = 0; at + 6 <= data.size();)
    {
        int32_t type;
        uint16_t size;
        std::memcpy(&type, data.data() + at, 4);
        std::memcpy(&size, data.data() + at + 4, 2);
        if (size < 6 || at + size > data.size())
            break;
        if (type == 0 && size == 14)
            std::memcpy(&last, data.data() + at + 6, 8);
        at += size;
    }
    return last;
}

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    {
        const std::string name = e.path().filename().string();
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            out.push_back(e.path().string());
    }
    return out;
}

TEST(ReplayCaptureE2e, ScreenshotsAndAReplayFilmedAtTheConfiguredRateSizeAndCodec)
{
    if (Shell("command -v ffprobe").empty())
        KORVANE_MISSING() << "ffprobe is not installed (Debian package ffmpeg)";
    const int fps = 15;
    CE2eHome home;
    WriteConfig(home, {{"SELECTED_MODEL", "\"Glider\""},
                       {"SELECTED_CONTROLLER", "\"Keys\""},
                       {"AVI_DX", "320"},
                       {"AVI_DY", "240"},
                       {"AVI_FPS", std::to_string(fps)},
                       {"AVI_CODEC", "\"mjpeg\""},
                       {"AVI_QUALITY", "8000"},
                       // The capture key is a developer's (the recordings view is the pilot's way).
                       {"I_AM_DEVELOPER_OF_PLUGIN", "1"}});
    // Every clock counts frames, 30 a second: the recording's length is the frames waited.
    CE2eProgram run(home, {}, {{"KORVANE_FRAME_RATE", "30"}});
    ASSERT_TRUE(run.WaitForWindow()) << run.Stderr();
    ASSERT_TRUE(run.WaitForFrame(10));   // the site and the model are loaded before the first
    auto xdo = [&](std::vector<std::string> args) { return run.Xdo(std::move(args)); };
    // Two screenshots in the same breath (far enough apart to fall into two frames even on a slow
    // machine): two pictures, neither over the other.
    ASSERT_TRUE(xdo({"key", "c"}));
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(xdo({"key", "c"}));
    ASSERT_TRUE(run.WaitFrames(15));
    const std::vector<std::string> shots = FilesEndingIn(home.Output() + "/snapshot", ".jpg");
    EXPECT_EQ(shots.size(), 2u);
    for (const std::string& shot : shots)
    {
        EXPECT_EQ(std::filesystem::path(shot).filename().string().rfind("img-", 0), 0u) << shot;
        const std::string jpeg = CE2eHome::ReadAll(shot);
        EXPECT_TRUE(jpeg.size() > 1000 && (uint8_t)jpeg[0] == 0xFF && (uint8_t)jpeg[1] == 0xD8) << shot;
    }
    if (!shots.empty())
        PLAT_CopyFile(shots[0].c_str(), (PLAT_ExeDir() + "/e2e_screenshot_key.jpg").c_str());

    // Thrown, then about two seconds of the glide recorded.
    ASSERT_TRUE(xdo({"key", "ctrl+space"}));
    ASSERT_TRUE(run.WaitFrames(15));
    ASSERT_TRUE(xdo({"key", "Insert"}));
    ASSERT_TRUE(run.WaitFrames(63));
    ASSERT_TRUE(xdo({"key", "End"}));
    ASSERT_TRUE(run.WaitFrames(15));
    // The end view: Enter keeps the recording and lists it, selected.
    ASSERT_TRUE(xdo({"key", "Return"}));
    ASSERT_TRUE(run.WaitFrames(15));
    const std::vector<std::string> recordings = FilesEndingIn(home.Output(), ".bin");
    ASSERT_EQ(recordings.size(), 1u);
    const double length = RecordingLength(recordings[0]);
    ASSERT_GT(length, 1.5);
    ASSERT_LT(length, 3.5);
    // The list closed, the capture started, then the replay from the list; the replay's end
    // ends the video.
    ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(xdo({"key", "ctrl+alt+z"}));
    ASSERT_TRUE(xdo({"key", "Home"}));
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(xdo({"key", "Return"}));
    std::vector<std::string> videos;
    for (int i = 0; i < 300 && videos.empty(); ++i)
    {
        Sleep(0.1);
        videos = FilesEndingIn(home.Output(), ".avi");
        // The file has its final name once it is closed.
        if (!videos.empty() && videos[0].find("_MJPEG_") == std::string::npos)
            videos.clear();
    }
    ASSERT_EQ(videos.size(), 1u) << home.LogText();
    EXPECT_NE(videos[0].find("_MJPEG_Q80_320x240_15FPS.avi"), std::string::npos) << videos[0];
    run.SendKey("alt+F4");
    EXPECT_EQ(run.WaitExit(), 0) << run.Stderr();

    const std::string probe = Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                    "stream=codec_name,width,height,nb_read_frames,r_frame_rate -of default=nw=1 '" +
                                    videos[0] + "'");
    EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=320"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=240"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=15/1"), std::string::npos) << probe;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(probe, m, std::regex("nb_read_frames=(\\d+)"))) << probe;
    const int frames = std::stoi(m[1]);

    // The program's own account, by its frame counter: the capture from frame A, the replay from
    // frame P to frame B, and the frames the video got.
    const std::string log = home.LogText();
    auto number = [&](const char* pattern) {
        std::smatch n;
        return std::regex_search(log, n, std::regex(pattern)) ? std::stol(n[1]) : -1L;
    };
    const long a = number("Recording video <[^>]*> \\S+ from frame (\\d+)");
    const long p = number("Replay of <[^>]*> started at frame (\\d+)");
    const long b = number("Replay ended at frame (\\d+)");
    const long written = number("Video <[^>]*> written: (\\d+) frames");
    ASSERT_TRUE(a > 0 && p >= a && b > p && written > 0) << a << " " << p << " " << b << " " << written;
    EXPECT_EQ(frames, written);
    // The replay ran one 1/AVI_FPS step a frame: it lasted its length times the rate (a frame
    // either way where the length is a whole number of steps)...
    EXPECT_NEAR((double)(b - p), length * fps, 1.5);
    // ...and the video holds every frame from its start to the replay's end (the first frame
    // after the start is skipped: it was drawn before the window took the video's size).
    EXPECT_NEAR(frames, b - a - 1, 1.0);
    RecordProperty("gap_frames", std::to_string(p - a));
    RecordProperty("replay_seconds", std::to_string(length));
    RecordProperty("video_frames", frames);
}
}  // namespace

namespace
{
// A recording cut short by a killed run: the next start keeps it as "...-recovered.bin", cut
// after its last whole frame, and the replay key plays it to its end.
TEST(ReplayCaptureE2e, ARecordingOfAKilledRunIsRecoveredAtTheNextStartAndReplays)
{
    CE2eHome home;
    WriteConfig(home, {{"SELECTED_MODEL", "\"Glider\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    {
        CE2eProgram run(home, {}, {{"KORVANE_FRAME_RATE", "30"}});
        ASSERT_TRUE(run.WaitForWindow()) << run.Stderr();
        ASSERT_TRUE(run.WaitForFrame(10));
        ASSERT_TRUE(run.Xdo({"key", "ctrl+space"}));
        ASSERT_TRUE(run.WaitFrames(15));
        ASSERT_TRUE(run.Xdo({"key", "Insert"}));
        ASSERT_TRUE(run.WaitFrames(60));   // two seconds of the glide
        run.Kill();
    }
    const std::vector<std::string> left = FilesEndingIn(home.Output(), "");
    bool temporary = false;
    for (const std::string& f : left)
        temporary |= f.find("/.REC-") != std::string::npos;
    ASSERT_TRUE(temporary) << "the killed run left its recording under the temporary name";

    CE2eProgram run(home, {}, {{"KORVANE_FRAME_RATE", "30"}});
    ASSERT_TRUE(run.WaitForWindow()) << run.Stderr();
    ASSERT_TRUE(run.WaitForFrame(10));
    const std::vector<std::string> recovered = FilesEndingIn(home.Output(), "-recovered.bin");
    ASSERT_EQ(recovered.size(), 1u) << home.LogText();
    const double length = RecordingLength(recovered[0]);
    EXPECT_GT(length, 1.0);
    EXPECT_LT(length, 2.5);
    ASSERT_TRUE(run.Xdo({"key", "Home"}));   // the list: the recovered recording is the user's only one
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(run.Xdo({"key", "Return"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (home.LogText().find("Replay ended at frame") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && run.IsRunning())
        Sleep(0.05);
    run.SendKey("alt+F4");
    EXPECT_EQ(run.WaitExit(), 0) << run.Stderr();

    const std::string log = home.LogText();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("recovered as <[^>]*-recovered\\.bin>: (\\d+) whole frames"))) << log;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Replay of <[^>]*-recovered\\.bin> started at frame (\\d+) \\(([0-9.]+) s"))) << log;
    const long start = std::stol(m[1]);
    EXPECT_NEAR(std::stod(m[2]), length, 0.01);
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Replay ended at frame (\\d+)"))) << log;
    // Played to its last frame, one thirtieth of a second a frame.
    EXPECT_NEAR((double)(std::stol(m[1]) - start), length * 30, 2.0);
}
}  // namespace
