// The read-outs beside the model: their texts, which are shown, and what a window shows of them
// (green height to the right of the model, cyan vertical speed to the left; nothing while the
// model cannot be placed on the screen). The drawing test needs an X display (xvfb-run).
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "LessonFakes.h"

#include "lessons/LES_FeatureOSD.h"

namespace
{
class CProjectingWorld : public CFakeLessonWorld
{
public:
    bool ProjectToMainView(const TVec3&, float* pX, float* pY) override
    {
        *pX = x;
        *pY = y;
        return inFront;
    }
    float x = 320.4f, y = 240.0f;
    bool inFront = true;
};

class OsdTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        osd = GetOSDFeature();
        osd->Activate();
    }
    CLessonFeature_OSD* osd = nullptr;
};

constexpr int kW = 640, kH = 480;

// Pixels in the box x0..x1, y0..y1 (top row 0) whose colour passes.
int Count(const std::vector<uint8_t>& px, int x0, int x1, int y0, int y1, bool (*match)(int, int, int))
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const uint8_t* p = &px[((size_t)y * kW + x) * 3];
            n += match(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}
bool Green(int r, int g, int b) { return g > 60 && r < g / 2 && b < g / 2; }
bool Cyan(int r, int g, int b) { return g > 60 && b > 60 && r < g / 2; }
}  // namespace

TEST_F(OsdTest, TheReadOutsTextsRoundToWholeMetresAndNeverReadMinusZero)
{
    struct TCase
    {
        int index;
        float value;
        const char* text;
    };
    const TCase cases[] = {
        {CLessonFeature_OSD::IT_ALT, 12.4f, "12m"},
        {CLessonFeature_OSD::IT_ALT, 0.3f, "0m"},
        {CLessonFeature_OSD::IT_ALT, -0.4f, "0m"},
        {CLessonFeature_OSD::IT_VEL_VERTICAL, -0.4f, "0m/s"},
        {CLessonFeature_OSD::IT_VEL_VERTICAL, -2.6f, "-3m/s"},
        {CLessonFeature_OSD::IT_VEL_VERTICAL, 1.7f, "2m/s"},
    };
    for (const TCase& c : cases)
    {
        CStr text;
        CLessonFeature_OSD::FormatItem(c.index, c.value, c.value, text);
        EXPECT_STREQ(c.text, text.Get());
    }
}

TEST_F(OsdTest, EitherReadOutShownKeepsTheFeatureDrawingUntilBothAreHidden)
{
    osd->SetShown(CLessonFeature_OSD::IT_VEL_VERTICAL, 1);
    EXPECT_TRUE(osd->anyShown);
    osd->SetShown(CLessonFeature_OSD::IT_ALT, 1);
    osd->SetShown(CLessonFeature_OSD::IT_VEL_VERTICAL, 0);
    EXPECT_TRUE(osd->anyShown);
    CStr dump;
    osd->Dump(dump);
    EXPECT_STREQ("LF-ODS   Show( IT_ALT )\n", dump.Get());
    osd->SetShown(7, 1);   // no such read-out
    osd->SetShown(CLessonFeature_OSD::IT_ALT, 0);
    EXPECT_FALSE(osd->anyShown);
    osd->SetShown(CLessonFeature_OSD::IT_ALT, 1);
    osd->Stop();
    EXPECT_FALSE(osd->anyShown);
}

TEST_F(OsdTest, TheWindowShowsTheHeightRightAndTheVerticalSpeedLeftOfTheModel)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display";
    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(kW, kH, &cwd));
    CProjectingWorld projecting;
    SetLessonWorld(&projecting);
    const auto draw = [&] {
        TGRRect all;
        all.w = kW;
        all.h = kH;
        GR_SetViewport2D(all);
        glViewport(0, 0, kW, kH);
        GR_ClearScreen(TColorRGBA8{0, 0, 0, 255}, 0);
        osd->Draw(TVec3{}, 12.0f, -3.0f);
        return testsupport::ReadWindowTopDown(kW, kH);
    };
    // The model stands at (320, 240): the height from x 400 on, the speed ending at x 240.
    osd->SetShown(CLessonFeature_OSD::IT_ALT, 1);
    osd->SetShown(CLessonFeature_OSD::IT_VEL_VERTICAL, 1);
    std::vector<uint8_t> px = draw();
    EXPECT_GT(Count(px, 400, 520, 220, 260, Green), 40);
    EXPECT_EQ(0, Count(px, 0, 399, 0, kH - 1, Green));
    EXPECT_GT(Count(px, 100, 240, 220, 260, Cyan), 40);
    EXPECT_EQ(0, Count(px, 241, kW - 1, 0, kH - 1, Cyan));

    osd->SetShown(CLessonFeature_OSD::IT_VEL_VERTICAL, 0);
    px = draw();
    EXPECT_GT(Count(px, 400, 520, 220, 260, Green), 40);
    EXPECT_EQ(0, Count(px, 0, kW - 1, 0, kH - 1, Cyan));

    // Behind the camera: nothing at all.
    projecting.inFront = false;
    px = draw();
    EXPECT_EQ(0, Count(px, 0, kW - 1, 0, kH - 1, Green));

    SetLessonWorld(&world);
    testsupport::CloseDrawingWindow(cwd);
}
