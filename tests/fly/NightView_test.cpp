// Night on the fly screen: the night command brings the night and then opens and closes the
// night view, the day command ends both; in the view the constellations grow in and out with
// the frames, the sky glides to a new latitude, and the controls stay readable in the window.
#include "FlyFixture.h"

#include <cstring>

#include "core/Translator.h"
#include "graphics/GR_Font.h"
#include "scenario/Night_StarField.h"
#include "scenario/SCN_Sky.h"
#include "ui/U_Slider.h"
#include "views/V_ViewNight.h"

namespace
{
using flytest::CFlyFixture;
using flytest::PressButton;

class NightView : public CFlyFixture
{
protected:
    // The view's names in English, as a pilot reads them.
    void SetUp() override
    {
        CFlyFixture::SetUp();
        m_pOldTexts = g_pTranslator;
        ASSERT_TRUE(m_Texts.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
        g_pTranslator = &m_Texts;
    }
    void TearDown() override
    {
        CFlyFixture::TearDown();
        g_pTranslator = m_pOldTexts;
    }
    CProcFly& EnterAtDay()
    {
        g_DayNight = TDayNightState();
        CProcFly& fly = Enter();
        Frame();
        return fly;
    }
    CViewNight* View() { return static_cast<CViewNight*>(m_pFly->GetViewConfig().GetView(FV_NIGHT)); }
    bool ViewShown() { return View()->IsVisible() || View()->IsShowPending(); }
    float Fade() const { return g_DayNight.constellationFade.CurrentValue; }

    CTranslator m_Texts;
    CTranslator* m_pOldTexts = nullptr;
};

TEST_F(NightView, TheNightCommandBringsNightThenOpensAndClosesTheView)
{
    EnterAtDay();
    ASSERT_EQ(g_DayNight.mode, DAYNIGHT_DAY);
    EXPECT_EQ(Command(UC_AMBIENT_TIMEOFDAY_NIGHT), UC_AMBIENT_TIMEOFDAY_NIGHT);
    EXPECT_EQ(g_DayNight.mode, DAYNIGHT_NIGHT);
    EXPECT_TRUE(ViewShown()) << "night comes with its view";
    EXPECT_GT(CountVisibleStars(), 100);
    EXPECT_TRUE(IsNightLightingOn()) << "the spot light comes on with the night";
    Frames(2);
    EXPECT_TRUE(View()->IsVisible());

    // At night the same command closes and opens the view and leaves the sky alone.
    const int builds = g_pScenario->GetStars()->GetBuildCount();
    Command(UC_AMBIENT_TIMEOFDAY_NIGHT);
    Frames(2);
    EXPECT_FALSE(ViewShown());
    Command(UC_AMBIENT_TIMEOFDAY_NIGHT);
    Frames(2);
    EXPECT_TRUE(View()->IsVisible());
    EXPECT_EQ(g_pScenario->GetStars()->GetBuildCount(), builds);

    EXPECT_EQ(Command(UC_AMBIENT_NIGHT_LIGHTING), UC_AMBIENT_NIGHT_LIGHTING);
    EXPECT_FALSE(IsNightLightingOn());
    Frame();
    EXPECT_FALSE(View()->GetSpotLightButton()->IsToggled()) << "the view's button follows the light";
    Command(UC_AMBIENT_NIGHT_LIGHTING);
    EXPECT_TRUE(IsNightLightingOn());

    Command(UC_AMBIENT_TIMEOFDAY_DAY);
    Frames(2);
    EXPECT_EQ(g_DayNight.mode, DAYNIGHT_DAY);
    EXPECT_FALSE(ViewShown());
    EXPECT_TRUE(g_pScenario->GetStars()->IsHidden());
    EXPECT_FALSE(IsNightLightingOn());
}

TEST_F(NightView, ConstellationsGrowInAndOutWithTheFramesAndTheSkyGlides)
{
    EnterAtDay();
    Command(UC_AMBIENT_TIMEOFDAY_NIGHT);
    Frames(2);
    CViewNight* view = View();
    ASSERT_TRUE(view->IsVisible());

    PressButton(*view->GetConstellationsButton());
    Frame();
    EXPECT_TRUE(view->ShowsConstellations());
    EXPECT_EQ(g_DayNight.constellationFade.TargetValue, 1.0f);
    // 2 per second: a quarter of a second is half way, half a second is all the way.
    Frames(15);
    EXPECT_NEAR(Fade(), 0.5f, 0.05f);
    Frames(30);
    EXPECT_EQ(Fade(), 1.0f);

    // The latitude moves a fifth of the remaining way each frame.
    const float start = view->GetAppliedLatitude();
    ASSERT_LT(start, 80.0f);
    view->GetLatitudeSlider()->SetValue(90.0f);
    Frame();
    const float first = start + 0.2f * (90.0f - start);
    EXPECT_NEAR(view->GetAppliedLatitude(), first, 1e-3f);
    Frame();
    EXPECT_NEAR(view->GetAppliedLatitude(), first + 0.2f * (90.0f - first), 1e-3f);
    Frames(60);
    EXPECT_EQ(view->GetAppliedLatitude(), 90.0f);
    EXPECT_EQ(m_Config.m_NightLat, 90.0f);
    // From the north pole no star of the southern sky is up.
    for (const TStarPoint& p : GetStarPoints())
        ASSERT_GT(p.direction.z, 0.0f);

    // Off again: the figures fade out, and once they are gone the sky stays as it is.
    PressButton(*view->GetConstellationsButton());
    Frame();
    EXPECT_FALSE(view->ShowsConstellations());
    Frames(40);
    EXPECT_EQ(Fade(), 0.0f);
    const int builds = g_pScenario->GetStars()->GetBuildCount();
    Frames(10);
    EXPECT_EQ(g_pScenario->GetStars()->GetBuildCount(), builds);
}

TEST_F(NightView, ControlsShowTheirValuesAndNamesInsideTheWindow)
{
    EnterAtDay();
    Command(UC_AMBIENT_TIMEOFDAY_NIGHT);
    Frames(2);
    CViewNight* view = View();
    int cx, cy, cw, ch;
    view->GetClientRect(&cx, &cy, &cw, &ch);
    const struct
    {
        CCI_Slider* slider;
        float value;
        const char* text;
    } cases[] = {
        {view->GetPollutionSlider(), 30.0f, "30%"},
        {view->GetTrafficSlider(), 100.0f, "100%"},
        {view->GetLatitudeSlider(), -45.0f, "-45" FONT_DEGREE_SIGN},
        {view->GetRotationSlider(), 260.0f, "260" FONT_DEGREE_SIGN},
    };
    for (const auto& c : cases)
        c.slider->SetValue(c.value);
    Frame();
    for (const auto& c : cases)
    {
        char text[64];
        c.slider->FormatValue(text, sizeof text);
        EXPECT_STREQ(text, c.text);
        TGRRect label{};
        c.slider->GetLabelRect(&label);
        ASSERT_GT(label.w, 0) << c.text;
        const int x = c.slider->GetX() + label.x, y = c.slider->GetY() + label.y;
        EXPECT_GE(x, 0) << c.text;
        EXPECT_GE(y, 0) << c.text;
        EXPECT_LE(x + label.w, cw) << c.text;
        EXPECT_LE(y + label.h, ch) << c.text;
    }
    // The name of the pollution slider counts the stars it leaves.
    EXPECT_NE(std::strstr(view->GetPollutionLabel(), "stars"), nullptr);
    EXPECT_EQ(m_Config.m_NightAirTrafficDensity, 1.0f);
    EXPECT_NEAR(m_Config.m_NightLightPollution, 0.3f, 1e-6f);
}
}
