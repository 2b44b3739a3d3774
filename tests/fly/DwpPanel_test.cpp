// The warning panel's lamps from a model's state: which lamp lights, in which colour, and how
// long it blinks and shows its caption, re-triggered by the throttle.
#include <gtest/gtest.h>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "../model/ModelHarness.h"
#include "core/ConfigSet.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Colors.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Receiver.h"

namespace
{
using modeltest::CModelHarness;

bool SameColour(const TColorRGBA8& a, int standard)
{
    const TColorRGBA8& b = g_StdColors[standard];
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The lamps' clocks on a fake time the test advances, the program's clock among them.
class CLampClocks
{
public:
    CLampClocks()
    {
        PLAT_SetTimeSource(&time);
        m_App.Restart();
        g_pTimerApp = &m_App;
    }
    ~CLampClocks()
    {
        g_pTimerApp = m_pSaved;
        PLAT_SetTimeSource(nullptr);
    }
    CPlatFakeTime time;

private:
    CStopwatch m_App;
    CStopwatch* m_pSaved = g_pTimerApp;
};

TEST(DwpPanel, BatteryFuelAndRadioLampsLightInTheirColours)
{
    struct
    {
        const char* model;
        int lamp;
        float level;   // charge or fuel 0..1; for the radio lamp the signal strength
        bool on;
        int colour;
    } const cases[] = {
        {"ParkFlyer.MDL", CDwpPanel::BATT_LOW, 0.5f, false, 0},
        {"ParkFlyer.MDL", CDwpPanel::BATT_LOW, 0.10f, true, COL_YELLOW},
        {"ParkFlyer.MDL", CDwpPanel::BATT_LOW, 0.01f, true, COL_RED},
        {"Trainer40.MDL", CDwpPanel::FUEL_LOW, 0.5f, false, 0},
        {"Trainer40.MDL", CDwpPanel::FUEL_LOW, 0.10f, true, COL_YELLOW},
        {"Trainer40.MDL", CDwpPanel::FUEL_LOW, 0.0f, true, COL_RED},
        {"ParkFlyer.MDL", CDwpPanel::RADIO_RANGE, 0.9f, false, 0},
        {"ParkFlyer.MDL", CDwpPanel::RADIO_RANGE, 0.3f, true, COL_YELLOW},
        {"ParkFlyer.MDL", CDwpPanel::RADIO_RANGE, 0.2f, true, COL_RED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " lamp " + std::to_string(c.lamp) + " at " + std::to_string(c.level));
        CModelHarness h;
        ASSERT_TRUE(h.LoadData(c.model));
        CEngineDynamic& m = h.Model();
        if (c.lamp == CDwpPanel::RADIO_RANGE)
        {
            ASSERT_NE(m.m_pReceiver, nullptr);
            m.m_pReceiver->m_fRSSI = c.level;
        }
        else
            m.RechargeFuelAndBatteries(c.level, 0);
        CDwpPanel panel;
        panel.Update(&m);
        EXPECT_EQ(panel.GetIcon(c.lamp).state > 0, c.on);
        if (c.on)
        {
            EXPECT_TRUE(SameColour(panel.GetIcon(c.lamp).colour, c.colour));
        }
    }
}

TEST(DwpPanel, LessonsSuppressTheRadioLampTrimAndStoppedEngineLight)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
    CEngineDynamic& m = h.Model();
    ASSERT_NE(m.m_pReceiver, nullptr);
    m.m_pReceiver->m_fRSSI = 0.2f;
    CDwpPanel panel;
    panel.SetSuppressRadioWarning(true);
    panel.Update(&m);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::RADIO_RANGE).state, 0);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::TRIM).state, 0);
    // A bias drawn at a reset is out of trim only once the model's trim setting scales it.
    m.m_afTrimBias[1] = 0.1f;
    m.StartStopEngines(false);
    panel.Update(&m);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::TRIM).state, 0);
    m.m_pModelInfoSet->SetFloat(CPropertySet_ModelInfo::ROW_BIAS_TRIM, 2.0f);
    panel.Update(&m);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::TRIM).state, 1);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::ENGINE_STOPPED).state, 1);
    // A hidden panel updates nothing: the lamps keep their states.
    m.m_afTrimBias[1] = 0.0f;
    panel.m_bHidden = true;
    panel.Update(&m);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::TRIM).state, 1);
    panel.m_bHidden = false;
    panel.Update(&m);
    EXPECT_EQ(panel.GetIcon(CDwpPanel::TRIM).state, 0);
}

TEST(DwpPanel, ALampBlinksAndShowsItsCaptionByItsClassAndTheThrottleRetriggersIt)
{
    CLampClocks clocks;
    CPlatFakeTime& time = clocks.time;
    {
        CDwpPanel panel;
        const int lamp = CDwpPanel::BRAKES;   // class 2: no blink, caption 1.5 s, throttle re-trigger
        panel.Icon(lamp).state = 1;
        const float idle = -1.0f, pushed = 0.0f;
        ASSERT_TRUE(panel.StepLamp(lamp, idle));
        bool caption = false;
        EXPECT_TRUE(panel.IsLampDrawn(lamp, &caption));
        EXPECT_TRUE(caption);
        time.Advance(1.6);
        panel.StepLamp(lamp, idle);
        EXPECT_TRUE(panel.IsLampDrawn(lamp, &caption));
        EXPECT_FALSE(caption);
        panel.StepLamp(lamp, pushed);   // the throttle rises above -0.6: the caption again
        EXPECT_TRUE(panel.GetIcon(lamp).retrigger);
        panel.IsLampDrawn(lamp, &caption);
        EXPECT_TRUE(caption);
        time.Advance(0.5);
        panel.StepLamp(lamp, pushed);   // held up: no new re-trigger
        EXPECT_FALSE(panel.GetIcon(lamp).retrigger);

        // Class 3 (radio range) blinks with a 0.2 s blinker for its first second.
        const int blink = CDwpPanel::RADIO_RANGE;
        panel.Icon(blink).state = 1;
        panel.StepLamp(blink, idle);
        int dark = 0;
        for (int i = 0; i < 20; ++i)
        {
            dark += panel.IsLampDrawn(blink, nullptr) ? 0 : 1;
            time.Advance(0.05);
        }
        EXPECT_EQ(dark, 10);   // half of the first second
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_TRUE(panel.IsLampDrawn(blink, &caption));
            time.Advance(0.05);
        }
        EXPECT_TRUE(caption);   // captions last 2 s in this class
        time.Advance(0.6);
        panel.IsLampDrawn(blink, &caption);
        EXPECT_FALSE(caption);
        // Off: the clock stops, the next warning starts its episode again.
        panel.Icon(blink).state = 0;
        EXPECT_FALSE(panel.StepLamp(blink, idle));
        EXPECT_TRUE(panel.GetIcon(blink).clock.IsStopped());
    }
}
TEST(DwpPanel, TheGpsReadOutIsRedWhileSearchingBlinksGreenAfterTheFixThenLeaves)
{
    const struct
    {
        float sinceFix_s;
        bool lampTest, shown;
        int colour;
    } cases[] = {
        {0.0f, false, true, COL_RED},        // no fix yet
        {0.1f, false, true, COL_GREEN},      // trunc(5 t) = 0: lit
        {0.3f, false, false, COL_GREEN},     // 1: dark
        {2.9f, false, true, COL_GREEN},      // 14: lit
        {3.0f, false, false, COL_MAGENTA},   // fixed for 3 s: gone
        {50.0f, true, true, COL_MAGENTA},    // the lamp test shows it
    };
    for (const auto& c : cases)
    {
        int colour = -1;
        EXPECT_EQ(DwpGpsLinkShown(c.sinceFix_s, c.lampTest, &colour), c.shown) << c.sinceFix_s;
        EXPECT_EQ(colour, c.colour) << c.sinceFix_s;
    }
    // Only the quadcopter carries GPS among the shipped models.
    for (const char* model : {"Quad450.MDL", "ParkFlyer.MDL"})
    {
        CModelHarness h;
        ASSERT_TRUE(h.LoadData(model));
        ASSERT_NE(h.Model().m_pReceiver, nullptr);
        EXPECT_EQ(h.Model().m_pReceiver->IsGpsPresent(), std::string(model) == "Quad450.MDL") << model;
    }
}
// Every lamp lit (the lamp test): a lamp's caption starts right of the lamps on in its row, so
// "Out of trim" does not lie over the flight restrictions' lamps beside the trim lamp.
void CollectDrawn(const TGRRect& r, const TGRRect&, const char* text, int length, bool area, void* user)
{
    static_cast<std::vector<std::pair<TGRRect, std::string>>*>(user)->push_back({r, area ? "" : std::string(text, length)});
}

// Every text and lamp area of a frame with every lamp lit, the restrictions at their first
// start's limits; false without a display.
bool DrawnInLampTest(std::vector<std::pair<TGRRect, std::string>>* pDrawn)
{
    std::string cwd;
    if (!testsupport::HaveDisplay() || !testsupport::OpenDrawingWindow(1024, 768, &cwd))
        return false;
    CPropertySet_Config config;
    CPropertySet_Config* const savedConfig = g_pConfigPropertySet;
    g_pConfigPropertySet = &config;
    g_bLampTest = true;
    std::vector<std::pair<TGRRect, std::string>>& drawn = *pDrawn;
    {
        CLampClocks clocks;
        CDwpPanel panel;
        panel.Render();
        clocks.time.Advance(0.05);
        GR_SetTextSink(&CollectDrawn, &drawn);
        panel.Render();
        GR_SetTextSink(nullptr, nullptr);
    }
    g_bLampTest = false;
    g_pConfigPropertySet = savedConfig;
    testsupport::CloseDrawingWindow(cwd);
    return true;
}

TEST(DwpPanel, ACaptionKeepsRightOfTheLampsInItsRow)
{
    std::vector<std::pair<TGRRect, std::string>> drawn;
    if (!DrawnInLampTest(&drawn))
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    // The captions are the large texts beside the lamps (the values and counts are small or on
    // their lamp).
    const auto onLamp = [&](const TGRRect& r) {
        for (const auto& lamp : drawn)
        {
            const TGRRect& l = lamp.first;
            if (lamp.second.empty() && r.x >= l.x && r.y >= l.y && r.x + r.w <= l.x + l.w && r.y + r.h <= l.y + l.h)
                return true;
        }
        return false;
    };
    int captions = 0;
    for (const auto& text : drawn)
    {
        if (text.second.empty() || text.first.h < 30 || onLamp(text.first))
            continue;
        ++captions;
        for (const auto& lamp : drawn)
        {
            const TGRRect &a = text.first, &b = lamp.first;
            if (lamp.second.empty())
            {
                EXPECT_FALSE(GR_RectsOverlap(a, b))
                    << "\"" << text.second << "\" at " << a.x << ", " << a.y << " over the lamp at " << b.x << ", " << b.y;
            }
        }
    }
    EXPECT_GT(captions, 0);
}

// Each lamp's value is one text ("500 m", "0 kg"), over no other text and clear of the words
// printed on the lamps: on the lower half of its own lamp's face, which the picture leaves bare
// below its word, or off every lamp where the lamp's words fill its face.
TEST(DwpPanel, TheLampValuesLieOffTheLampsWords)
{
    std::vector<std::pair<TGRRect, std::string>> drawn;
    if (!DrawnInLampTest(&drawn))
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    const struct
    {
        const char* text;
        bool onFace;   // on the lower half of its lamp's face, else off every lamp
    } cases[] = {
        {"500 m", true},   // the distance limit
        {"120 m", true},   // the altitude limit
        {"30 m", false},   // the people lamp's distance
        {"0 kg", true},    // the extra payload
        {"0G", true},      // the load factor's peak
        {"0 sat", true},   // the GPS satellites
        {"Off", false},    // the return-home phase
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int found = 0;
        for (const auto& value : drawn)
        {
            if (value.second != c.text)
                continue;
            ++found;
            const TGRRect& v = value.first;
            for (const auto& other : drawn)
            {
                if (&other == &value)
                    continue;
                const TGRRect& o = other.first;
                const bool lowerFace = c.onFace && other.second.empty() && v.x >= o.x && v.x + v.w <= o.x + o.w &&
                                       v.y >= o.y + o.h / 2 && v.y + v.h <= o.y + o.h;
                EXPECT_TRUE(lowerFace || !GR_RectsOverlap(v, o))
                    << "at " << v.x << ", " << v.y << " over \"" << other.second << "\" at " << o.x << ", " << o.y;
            }
        }
        EXPECT_EQ(found, 1);
    }
}
}  // namespace
