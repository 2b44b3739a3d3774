// One mass for a model everywhere: a user's copy of the trainer whose file still records a mass
// from before its parts changed is flown; the model editor (F12) shows the mass its parts give,
// and the model browser (Ctrl+O) shows that same figure, not the file's. The editor's part page
// is in the picture too: its labels read as words. Pictures: e2e_fly_mass_*.png.
#include "FlyRun.h"

#include <cmath>
#include <regex>

namespace
{
TEST(ModelMassE2e, TheBrowserShowsTheMassTheEditorComputes)
{
    CE2eHome home;
    const std::string shipped = CE2eHome::ReadAll(std::string(KORVANE_DATA_DIR) + "Trainer40.MDL");
    const std::string stale =
        std::regex_replace(shipped, std::regex("(\\.MODEL_WEIGHT[ \\t]+)[^\\r\\n]*"), std::string("$01") + "0.50");
    ASSERT_NE(stale, shipped);
    std::ofstream(home.Output() + "/Stale40.MDL", std::ios::binary) << stale;
    home.WriteConfig({{"SELECTED_MODEL", "\"Stale40\""}});
    CFlyRun fly(home, home.Root() + "/mass", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());

    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("mass_editor").valid());
    float editorMass = -1.0f;
    for (const TDrawn& d : fly.Drawn())
        if (!d.area && std::sscanf(d.text.c_str(), "Mass %fkg", &editorMass) == 1)
            break;
    ASSERT_GT(editorMass, 0.0f) << "the editor's mass line";
    EXPECT_GT(std::fabs(editorMass - 0.5f), 0.1f) << "the test needs a file whose record differs from its parts";
    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));

    ASSERT_TRUE(run.SendKey("ctrl+o"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("mass_browser").valid());
    const std::regex figure("([0-9]+\\.[0-9]{2})kg");
    std::vector<float> shown;
    for (const TDrawn& d : fly.Drawn())
    {
        std::smatch m;
        if (!d.area && std::regex_match(d.text, m, figure))
            shown.push_back(std::stof(m[1]));
    }
    ASSERT_EQ(shown.size(), 1u) << "the selected model's mass";
    EXPECT_NEAR(shown[0], editorMass, 0.0051f);
    ASSERT_TRUE(run.SendKey("Escape"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
}  // namespace
