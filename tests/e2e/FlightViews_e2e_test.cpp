// The flight views in the real program: F6 shows the map beside the main view, north up, with
// the model and home markers and the scale bar; the wheel zooms out to 500 m. Shift+W opens the
// wind dialog, whose presets set the wind the model feels and whose cancel puts it back; the
// thermal item opens the thermal dialog. Insert records, End names the recording, the list plays
// it with its transport and deletes it with two clicks. The pictures are kept beside the test
// executable (e2e_fly_views_*.png, e2e_fly_rec_*.png).
#include "FlyRun.h"

#include <filesystem>

namespace
{
// The wind the model felt in the last position line of the log.
float LastWind(const CE2eHome& home)
{
    const std::vector<TModelLine> lines = ModelLines(home.LogText());
    return lines.empty() ? -1.0f : lines.back().wind;
}

// Pixels of a rectangle (rows from the top) light in all three channels: the map's white lines.
int WhitePixels(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            n += p[0] > 190 && p[1] > 190 && p[2] > 190;
        }
    return n;
}

// Wheel steps backwards over the map beside the main view: each doubles its scale.
bool WheelOut(CE2eProgram& run, int steps)
{
    for (int i = 0; i < steps; ++i)
        if (!run.Click(1000, 700, 5) || !run.WaitFrames(3))
            return false;
    return true;
}

// The centre of the model marker's orange pixels inside a rectangle (rows from the top);
// (-1, -1) when there are none.
std::pair<int, int> OrangeCentre(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    long sx = 0, sy = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            if (p[0] > 220 && p[1] > 90 && p[1] < 190 && p[2] < 80)
                sx += x, sy += y, ++n;
        }
    return n < 10 ? std::make_pair(-1, -1) : std::make_pair(int(sx / n), int(sy / n));
}

// A drag with the left button over the program's window, the pointer's place sent with the
// press, each step and the release.
bool Drag(CE2eProgram& run, int x0, int y0, int x1, int y1)
{
    auto at = [](int x, int y) { return std::vector<std::string>{"mousemove", "--window", "%1", std::to_string(x),
                                                                  std::to_string(y)}; };
    std::vector<std::string> down = at(x0, y0), up = at(x1, y1);
    down.insert(down.end(), {"mousedown", "1"});
    up.insert(up.end(), {"mouseup", "1"});
    if (!run.MoveTo(x0, y0) || !run.WaitFrames(3) || !run.Xdo(down) || !run.WaitFrames(3))
        return false;
    for (int k = 1; k <= 4; ++k)
        if (!run.Xdo(at(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4)) || !run.WaitFrames(3))
            return false;
    return run.Xdo(up) && run.WaitFrames(3);
}

// The length of the transport's blue progress bar in one row (rows from the top).
int BlueBar(const osg::Image& image, int x0, int x1, int y)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
    {
        const unsigned char* p = image.data(x, image.t() - 1 - y);
        n += p[2] > 200 && p[0] < 60 && p[1] < 60;
    }
    return n;
}

// Mean over the pixels of a block of how far two pictures' colours lie apart.
float MeanDifference(const osg::Image& a, const osg::Image& b, int x0, int y0, int x1, int y1)
{
    float sum = 0.0f;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++n)
            sum += (a.getColor(x, a.t() - 1 - y) - b.getColor(x, b.t() - 1 - y)).length();
    return n ? sum / (float)n : 0.0f;
}

std::vector<std::string> Recordings(const CE2eHome& home)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(home.Output()))
        if (e.path().extension() == ".bin")
            out.push_back(e.path().string());
    return out;
}
}  // namespace

TEST(FlightViewsE2e, F6ShowsTheMapAndShiftWAndTheThermalItemSetTheAir)
{
    CE2eHome home;
    home.DebugLog();   // the model's position lines carry the wind it feels
    CFlyRun fly(home, home.Root() + "/views", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> before = fly.Picture("views_before");
    ASSERT_TRUE(before.valid());
    fly.Xdo({"key", "F6"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> map = fly.Picture("views_map");
    ASSERT_TRUE(map.valid());
    // At 1280 x 1024 the map takes the lower right of the main view (client x 746..1128,
    // y 465..771, risen above the stick display): its site differs from the scene that was there, pixel by pixel (both are
    // mostly grass on average).
    EXPECT_GT(MeanDifference(*map, *before, 773, 493, 1093, 733), 0.05f);

    // Four wheel steps backwards over the map: from 20 m to 500 m.
    ASSERT_TRUE(WheelOut(run, 4));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    osg::ref_ptr<osg::Image> far = fly.Picture("views_map_500m");
    ASSERT_TRUE(far.valid());
    // The map follows the model: its marker stands at the map's centre (937, 618). Dragged
    // away with the left button, the map stays where it was put; the follow button brings the
    // model back to the centre.
    // Between the buttons at the map's sides (a focused button's frame is orange too).
    const int mx0 = 813, my0 = 473, mx1 = 1063, my1 = 768;
    const auto centred = OrangeCentre(*far, mx0, my0, mx1, my1);
    EXPECT_NEAR(centred.first, 937, 12);
    EXPECT_NEAR(centred.second, 618, 12);
    ASSERT_TRUE(Drag(run, 873, 563, 973, 623));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> panned = fly.Picture("views_map_panned");
    ASSERT_TRUE(panned.valid());
    const auto moved = OrangeCentre(*panned, mx0, my0, mx1, my1);
    EXPECT_GT(moved.first - centred.first, 60) << "the marker moved with the map";
    EXPECT_GT(moved.second - centred.second, 30);
    ASSERT_TRUE(run.Click(765, 569));   // the follow-the-model button, the uppermost at the left
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    osg::ref_ptr<osg::Image> followed = fly.Picture("views_map_followed");
    ASSERT_TRUE(followed.valid());
    const auto back = OrangeCentre(*followed, mx0, my0, mx1, my1);
    EXPECT_NEAR(back.first, 937, 12);
    EXPECT_NEAR(back.second, 618, 12);

    // Shift+W: the wind dialog at (200, 100) with the site's mild wind of 1 m/s.
    const int strongX = 348, buttonsY = 251, cancelX = 226, okX = 473, okY = 292;
    fly.Xdo({"key", "shift+w"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.5)));
    EXPECT_TRUE(fly.Picture("views_wind").valid());
    const float mild = LastWind(home);
    EXPECT_GT(mild, 0.3f);
    EXPECT_LT(mild, 2.0f);
    // The strong preset lights and the model feels 5 m/s; cancel puts the mild wind back.
    ASSERT_TRUE(run.Click(strongX, buttonsY));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.5)));
    EXPECT_TRUE(fly.Picture("views_wind_strong").valid());
    EXPECT_GT(LastWind(home), 3.0f);
    ASSERT_TRUE(run.Click(cancelX, okY));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.5)));
    EXPECT_TRUE(fly.Picture("views_wind_cancelled").valid());
    EXPECT_LT(LastWind(home), 2.0f);
    // Strong again, and OK keeps it.
    fly.Xdo({"key", "shift+w"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(run.Click(strongX, buttonsY));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("views_wind_strong_again").valid());
    ASSERT_TRUE(run.Click(okX, okY));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.5)));
    EXPECT_GT(LastWind(home), 3.0f);

    // The thermal item of the Ambient menu.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(636, 12, 2));
    ASSERT_TRUE(run.Hover(640, 13, 3));
    EXPECT_TRUE(fly.Picture("views_menu_ambient").valid());
    ASSERT_TRUE(run.Click(670, 214));   // "Thermals", below the wind presets
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    EXPECT_TRUE(fly.Picture("views_thermal").valid());
    ASSERT_TRUE(run.Click(218, 373));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    EXPECT_TRUE(fly.Picture("views_thermal_off").valid());
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

TEST(FlightViewsE2e, InsertRecordsEndNamesItAndTheListPlaysAndDeletesIt)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/rec", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // Insert: the progress view counts the seconds, its circle blinking once a second.
    fly.Xdo({"key", "Insert"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    EXPECT_TRUE(fly.Picture("rec_progress").valid());
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    EXPECT_TRUE(fly.Picture("rec_progress_blink").valid());
    ASSERT_TRUE(run.WaitFrames(fly.Frames(3.0)));   // six seconds to replay
    // End: the end view asks for the name; Enter keeps it and lists it, selected, above the
    // shipped circuit.
    fly.Xdo({"key", "End"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("rec_end").valid());
    fly.Xdo({"type", "Circuit"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    fly.Xdo({"key", "Return"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("rec_list").valid());
    {
        // The columns' titles read inside the list's view, and each row's fields keep apart: the
        // bold date of a row not selected stood against its duration.
        const std::vector<TDrawn> drawn = fly.Drawn();
        for (const char* title : {"Date", "Duration", "Name"})
        {
            const TDrawn* d = FindDrawn(drawn, title);
            ASSERT_NE(d, nullptr) << title;
            EXPECT_TRUE(d->y >= d->vy && d->y + d->h <= d->vy + d->vh) << title << " hidden at the view's top";
        }
        int rows = 0;
        for (const TDrawn& date : drawn)
            if (!date.area && date.text.size() == 16 && date.text.compare(0, 2, "20") == 0)
            {
                ++rows;
                for (const TDrawn& next : drawn)
                    if (!next.area && next.y == date.y && next.x > date.x)
                    {
                        EXPECT_GE(next.x - (date.x + date.w), 8) << date.text << " against " << next.text;
                    }
            }
        EXPECT_EQ(rows, 2) << "the new recording and the shipped circuit";
    }
    std::vector<std::string> files = Recordings(home);
    ASSERT_EQ(files.size(), 1u);
    const std::string header = CE2eHome::ReadAll(files[0]).substr(6, 31);
    EXPECT_STREQ(header.c_str(), "Circuit");

    // Enter in the list plays it with the transport; faster doubles the speed; stop returns to
    // the list.
    fly.Xdo({"key", "Return"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("rec_play").valid());
    ASSERT_TRUE(run.Click(1095, 243));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    EXPECT_TRUE(fly.Picture("rec_play_x2").valid());
    ASSERT_TRUE(run.Click(1095, 243));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    EXPECT_TRUE(fly.Picture("rec_play_x4").valid());
    // Pause: the replay's place stands still.
    ASSERT_TRUE(run.Click(1131, 243));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> paused = fly.Picture("rec_play_paused");
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> pausedLater = fly.Picture("rec_play_paused_later");
    ASSERT_TRUE(paused.valid() && pausedLater.valid());
    // The blue progress bar of the transport (its row, rows from the top) is as long as before.
    EXPECT_EQ(BlueBar(*paused, 935, 1250, 204), BlueBar(*pausedLater, 935, 1250, 204));
    EXPECT_GT(BlueBar(*paused, 935, 1250, 204), 0);
    ASSERT_TRUE(run.Click(1167, 243));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("rec_list_after_play").valid());
    // The bin under the list: the first click arms it, the second deletes the file. The bin
    // takes 0.4 s of the program's clock to arm and stays armed 1.5 s, so each further click
    // is pressed 0.6 s of frames after the one before (and the click's own rest and xdotool's
    // start, which a busy machine makes longer); one that still fell while the bin faded out
    // only arms it again, and the next one deletes.
    ASSERT_TRUE(run.Click(276, 578));
    unsigned pressed = run.Frames();
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    EXPECT_EQ(Recordings(home).size(), 1u) << "one click only arms the bin";
    for (int attempt = 0; attempt < 4 && !Recordings(home).empty(); attempt++)
    {
        ASSERT_TRUE(run.WaitForFrame(pressed + fly.Frames(0.6)));
        ASSERT_TRUE(run.Click(276, 578));
        pressed = run.Frames();
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    }
    EXPECT_TRUE(Recordings(home).empty());
    EXPECT_TRUE(fly.Picture("rec_list_deleted").valid());
    // Alt+F4 ends the program although the modal list keeps every key to itself.
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// Alt+F4 ends the program while the name dialog of a recording is open; the recording stays.
TEST(FlightViewsE2e, AltF4EndsTheProgramWhileTheNameDialogIsOpen)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/recexit", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Xdo({"key", "Insert"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    fly.Xdo({"key", "End"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
    EXPECT_EQ(Recordings(home).size(), 1u) << "the recording is kept";
}

// With the idle replay on at 5 s, a program left alone replays the shipped circuit, and a key
// ends the replay.
TEST(FlightViewsE2e, AnIdleProgramReplaysTheShippedCircuitUntilAKeyIsPressed)
{
    CE2eHome home;
    home.WriteConfig({{"AUTOPLAY_RECORDED_FLIGHTS_WHEN_INACTIVE_ENABLE", "1"},
                      {"AUTOPLAY_RECORDED_FLIGHTS_WHEN_INACTIVE_SECONDS", "5"}});
    CFlyRun fly(home, home.Root() + "/demo", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(run.WaitFrames(fly.Frames(3.0)));
    EXPECT_EQ(home.LogText().find("Replay of <"), std::string::npos) << "not before 5 s without input";
    ASSERT_TRUE(run.WaitFrames(fly.Frames(4.0)));
    EXPECT_NE(home.LogText().find("Replay of <REC-260102030405.bin> started"), std::string::npos);
    // Ten seconds in, the trainer has left the runway.
    ASSERT_TRUE(run.WaitFrames(fly.Frames(10.0)));
    EXPECT_TRUE(fly.Picture("demo_replay").valid());
    EXPECT_EQ(home.LogText().find("Replay stopped"), std::string::npos);
    fly.Xdo({"key", "a"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    EXPECT_NE(home.LogText().find("Replay stopped"), std::string::npos);
    EXPECT_TRUE(fly.Picture("demo_stopped").valid());
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// The shipped circuit played from the list at four times its speed: F6 and three wheel steps
// show its track over the Island, fading toward its older end; the eraser empties it.
TEST(FlightViewsE2e, TheMapDrawsTheReplayedCircuitsTrackAndTheEraserEmptiesIt)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/track", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Xdo({"key", "Home"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    fly.Xdo({"key", "Down"});   // the shipped circuit is the only row: it stays selected
    fly.Xdo({"key", "Return"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    for (int i = 0; i < 2; ++i)   // x 2, x 4
        ASSERT_TRUE(run.Click(1095, 243));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(16.0)));   // past a minute of the circuit
    fly.Xdo({"key", "F6"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(WheelOut(run, 3));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.5)));
    osg::ref_ptr<osg::Image> track = fly.Picture("views_map_track");
    ASSERT_TRUE(track.valid());
    // The eraser, the lowest of the buttons at the map's left edge.
    ASSERT_TRUE(run.Click(765, 668));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> erased = fly.Picture("views_map_erased");
    ASSERT_TRUE(erased.valid());
    // Between the read-outs and the buttons: the white track is gone.
    const int before = WhitePixels(*track, 788, 498, 1083, 728), after = WhitePixels(*erased, 788, 498, 1083, 728);
    EXPECT_GT(before - after, 40) << before << " white pixels before the eraser, " << after << " after";
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
