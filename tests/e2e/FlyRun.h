// FlyRun.h - the real program flown from the keyboard for the end-to-end tests of the fly
// screen: the user's settings written before the start, keys held and tapped through xdotool,
// pictures of the next frame taken on request, and the model's way read from its log lines.
#pragma once
#include "E2eProgram.h"

#include <osg/Image>
#include <osgDB/ReadFile>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

struct TModelLine
{
    std::string model;
    float x, y, z, height, speed, wind;
};

// "Model <name> at (x, y, z) h m above ground, v m/s, wind w m/s" lines of the fly screen's log.
inline std::vector<TModelLine> ModelLines(const std::string& log)
{
    std::vector<TModelLine> out;
    const std::regex line("Model (\\S+) at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\) ([-0-9.]+) m above ground, ([-0-9.]+) "
                          "m/s, wind ([-0-9.]+) m/s");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        out.push_back({(*it)[1], std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4]),
                       std::stof((*it)[5]), std::stof((*it)[6]), std::stof((*it)[7])});
    return out;
}

// The numbers after the given words of a log message, in order ("airspeed" -> 78.2, ...).
inline std::map<std::string, float> Numbers(const std::string& message)
{
    std::map<std::string, float> out;
    const std::regex pair("([A-Za-z]+) (-?[0-9]+(?:\\.[0-9]+)?)");
    for (std::sregex_iterator it(message.begin(), message.end(), pair), end; it != end; ++it)
        if (!out.count((*it)[1]))
            out[(*it)[1]] = std::stof((*it)[2]);
    return out;
}

// The READINGS messages logged after the n-th written screenshot.
inline std::vector<std::string> ReadingsOfShot(const std::string& log, int n)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    int shot = -1;
    while (std::getline(in, line))
    {
        if (line.find("SCREENSHOT") != std::string::npos && line.find("Written") != std::string::npos)
            ++shot;
        else if (shot == n && line.find("READINGS") != std::string::npos)
            out.push_back(line.substr(line.rfind('\t') + 1));
    }
    return out;
}

// The model's state the program logs after each picture ("READINGS" lines).
struct TReading
{
    float airspeed, height, vz, heading, pitch, roll, rpm, rotor;
};

inline std::vector<TReading> Readings(const std::string& log)
{
    std::vector<TReading> out;
    const std::regex line(
        "READINGS.*Model airspeed ([-0-9.]+) m/s, height ([-0-9.]+) m, vz ([-0-9.]+) m/s, heading ([-0-9.]+), "
        "pitch ([-0-9.]+), roll ([-0-9.]+), rpm ([-0-9.]+), rotor ([-0-9.]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        float v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = std::stof((*it)[i + 1]);
        out.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    return out;
}

// The first of the lines that starts with `start`, null when none.
inline const std::string* Find(const std::vector<std::string>& lines, const char* start)
{
    for (const std::string& l : lines)
        if (l.compare(0, std::strlen(start), start) == 0)
            return &l;
    return nullptr;
}

// The user's settings: the shipped defaults with some keys changed.
inline void WriteConfig(const CE2eHome& home, const std::vector<std::pair<std::string, std::string>>& keys)
{
    home.WriteConfig(keys);
}

inline float Horizontal(const TModelLine& a, const TModelLine& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The mean brightness of a picture's region (0..255), rows counted from the top.
inline float MeanBrightness(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    int n = 0;
    for (int y = y0; y < y1 && y < image.t(); ++y)
        for (int x = x0; x < x1 && x < image.s(); ++x, ++n)
        {
            // Rows of osg images run from the bottom.
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return n ? (float)(sum / n) : 0.0f;
}

// The mean colour of a rectangle (rows counted from the top), every second pixel.
inline osg::Vec4 MeanColour(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    osg::Vec4 sum;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++n)
            sum += image.getColor(x, image.t() - 1 - y);
    return n ? sum / (float)n : sum;
}

// A field of text or an area the program drew in a picture's frame (the "<shot>.texts.txt"
// line written with each picture on request).
struct TDrawn
{
    bool area = false;
    int x = 0, y = 0, w = 0, h = 0;      // window pixels from the top left
    int vx = 0, vy = 0, vw = 0, vh = 0;  // the viewport it was drawn in
    std::string text;
};

inline std::vector<TDrawn> ReadDrawn(const std::string& path)
{
    std::vector<TDrawn> out;
    std::istringstream in(CE2eHome::ReadAll(path));
    std::string line;
    while (std::getline(in, line))
    {
        TDrawn d;
        char kind = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%c\t%d %d %d %d\t%d %d %d %d\t%n", &kind, &d.x, &d.y, &d.w, &d.h, &d.vx, &d.vy,
                        &d.vw, &d.vh, &used) < 9)
            continue;
        d.area = kind == 'A';
        d.text = line.substr((size_t)used);
        out.push_back(d);
    }
    return out;
}

// The first text drawn that reads exactly `text`, null when none.
inline const TDrawn* FindDrawn(const std::vector<TDrawn>& drawn, const std::string& text)
{
    for (const TDrawn& d : drawn)
        if (!d.area && d.text == text)
            return &d;
    return nullptr;
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds((int)(seconds * 1000))); }

// The program on its fly screen. With `frameRate` above 0 every clock of the program counts
// frames (KORVANE_FRAME_RATE): Fly(s) and HoldFor(key, s) then last s seconds of the flight
// whatever the machine's load, which is how a test whose outcome rests on timing is written.
class CFlyRun
{
public:
    // `env`: further variables of the program's environment; `args` and `exe`: the command line
    // and the program (another program folder's copy).
    CFlyRun(CE2eHome& home, const std::string& shotBase, int frameRate = 0,
            std::vector<std::pair<std::string, std::string>> env = {}, std::vector<std::string> args = {},
            std::string exe = CE2eProgram::ExePath())
        : m_home(home), m_shot(shotBase), m_rate(frameRate),
          m_run(home, std::move(args), WithShots(env, shotBase, frameRate), std::move(exe))
    {
    }
    // The window is up and the main loop ran its first frames (the site and the model are
    // loaded before the first).
    bool Start()
    {
        if (!m_run.WaitForWindow())
            return false;
        return m_run.WaitForFrame(10);
    }
    bool Xdo(std::vector<std::string> args) { return m_run.Xdo(std::move(args)); }
    // Holds a key for `seconds` of the flight (frames when the clocks count frames).
    void Hold(const char* key, double seconds)
    {
        if (m_rate > 0)
        {
            m_run.HoldFrames(key, Frames(seconds));
            return;
        }
        Xdo({"keydown", key});
        Sleep(seconds);
        Xdo({"keyup", key});
    }
    // Lets `seconds` of the flight pass (frames when the clocks count frames).
    bool Fly(double seconds)
    {
        if (m_rate > 0)
            return m_run.WaitFrames(Frames(seconds));
        Sleep(seconds);
        return true;
    }
    unsigned Frames(double seconds) const { return (unsigned)std::lround(seconds * (m_rate > 0 ? m_rate : 60)); }
    // A picture of the next frame, kept as e2e_fly_<name>.png beside the test program (what it
    // drew as e2e_fly_<name>.texts.txt).
    osg::ref_ptr<osg::Image> Picture(const std::string& name) { return Take(name, "take"); }
    // A picture of the main loop's frame `frame` (see CE2eProgram::Frames), or of the next
    // frame when that one has passed: asked for ahead, it comes at that frame however late this
    // process gets to run on a busy machine.
    osg::ref_ptr<osg::Image> PictureAt(const std::string& name, unsigned frame)
    {
        return Take(name, "frame " + std::to_string(frame));
    }
    // What the program drew in the last picture's frame: every field of text and noted area.
    std::vector<TDrawn> Drawn() const { return ReadDrawn(m_shot + ".texts.txt"); }
    unsigned Frame() { return m_run.Frames(); }
    int Exit()
    {
        m_run.SendKey("alt+F4");
        return m_run.WaitExit();
    }
    CE2eProgram& Program() { return m_run; }

private:
    static std::vector<std::pair<std::string, std::string>> WithShots(
        std::vector<std::pair<std::string, std::string>> env, const std::string& shotBase, int frameRate)
    {
        env.insert(env.begin(), {{"KORVANE_SCREENSHOT", shotBase},
                                 {"KORVANE_SCREENSHOT_FRAME", "-1"},
                                 {"KORVANE_FRAME_RATE", std::to_string(frameRate)}});
        return env;
    }
    osg::ref_ptr<osg::Image> Take(const std::string& name, const std::string& asked)
    {
        const std::string request = m_shot + ".take", shot = m_shot + ".shot.png";
        PLAT_DeleteFile(shot.c_str());
        { std::ofstream(request + ".part") << asked; }
        PLAT_MoveFile((request + ".part").c_str(), request.c_str());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A gated program is let run a frame at a time until it took the picture.
        while (PLAT_IsFile(request.c_str()) && m_run.IsRunning() && std::chrono::steady_clock::now() < deadline)
            if (!m_run.Gated())
                Sleep(0.01);
            else if (!m_run.WaitFrames(1))
                break;
        if (!PLAT_IsFile(shot.c_str()))
            return nullptr;
        PLAT_CopyFile(shot.c_str(), (PLAT_ExeDir() + "/e2e_fly_" + name + ".png").c_str());
        PLAT_CopyFile((m_shot + ".texts.txt").c_str(), (PLAT_ExeDir() + "/e2e_fly_" + name + ".texts.txt").c_str());
        return osgDB::readImageFile(shot);
    }

    CE2eHome& m_home;
    std::string m_shot;
    int m_rate;
    CE2eProgram m_run;
};

// The control-keys window of the keyboard or mouse map closed with its close button, as a pilot
// does who wants it off the flight before the first key (which also closes it): the button is
// the caption's first, just left of the title. True when the window is gone or was not there.
inline bool CloseControlKeysWindow(CFlyRun& fly, const std::string& shot)
{
    if (!fly.Picture(shot).valid())
        return false;
    const std::vector<TDrawn> drawn = fly.Drawn();
    const TDrawn* title = FindDrawn(drawn, "Flying with the keyboard");
    if (!title)
        title = FindDrawn(drawn, "Flying with the mouse");
    if (!title)
        return true;
    const int x = title->x - 11, y = title->y + title->h / 2;
    if (!fly.Program().Click(x, y) || !fly.Program().WaitFrames(3) || !fly.Picture(shot + "_closed").valid())
        return false;
    const std::vector<TDrawn> after = fly.Drawn();
    return !FindDrawn(after, title->text);
}

// The pilot's logbook through the top menu: Training, then its "Session" entry.
inline bool OpenLogbook(CFlyRun& fly, const std::string& shot)
{
    CE2eProgram& run = fly.Program();
    if (!run.Hover(400, 400, fly.Frames(1.0)) || !run.Hover(158, 12, 2) || !run.Hover(162, 13, 3))
        return false;
    if (!fly.Picture(shot + "_menu").valid())
        return false;
    const std::vector<TDrawn> drawn = fly.Drawn();   // the entry points into it
    const TDrawn* entry = FindDrawn(drawn, "Session");
    EXPECT_NE(entry, nullptr) << "the Training menu's Session entry";
    if (!entry || !run.Click(entry->x + entry->w / 2, entry->y + entry->h / 2))
        return false;
    return run.WaitFrames(fly.Frames(1.0));
}
