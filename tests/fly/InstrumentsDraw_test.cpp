// The instrument panel drawn in a real window over a stand-in sky, with a trainer flying a
// climbing turn: every dial must read what the model does in the same frame. The pictures are
// kept as instruments_<w>x<h>.png in the test's temporary folder for a person to look at.
// The 1920 x 1080 picture gets an X server of that size of its own. Besides, each dial drawn
// alone in every unit at the widest values it shows: its read-outs keep clear of the numbers
// printed on its face and of each other.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "../common/TestWindow.h"
#include "../model/ModelHarness.h"
#include "core/Config.h"
#include "core/ConfigInsSet.h"
#include "core/Units.h"
#include "fly/FLY_InsFeedback.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "parts/T_EngineCommon.h"

namespace
{
float Wrap360(float deg)
{
    deg = std::fmod(deg, 360.0f);
    return deg < 0.0f ? deg + 360.0f : deg;
}

void ShootPanel(int w, int h)
{
    CConfig config;
    g_pConfig = &config;
    CPropertySet_InsConfig ins;
    ins.m_Unit[1].Assign("km/h");  // airspeed in km/h, the others as shipped
    g_pInsConfig = &ins;

    modeltest::CModelHarness model;
    ASSERT_TRUE(model.LoadData("Trainer40.MDL"));
    TVec3 start;
    start.Set(0.0f, 0.0f, 80.0f);
    model.Place(start, 0.0f, 0.0f, 0.0f);
    model.Body().m_Velocity.Set(0.0f, 20.0f, 0.0f);  // 20 m/s along the nose
    model.Model().StartStopEngines(true);
    model.SetStick(RCH_THR, 0.9f);
    model.SetStick(RCH_AIL, 0.1f);
    model.SetStick(RCH_ELV, 0.15f);
    model.Step(90, 1.0f / 60.0f);

    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(w, h, &cwd));
    CInstrumentPanel panel;
    panel.SetModel(&model.Model());
    panel.SetViewSize(w, h);
    panel.Init();
    GR_SetViewport2DDisplay(0);
    for (int i = 0; i < 40; ++i)  // fade fully in (the fade runs on the frame clock)
    {
        model.Wait(1.0 / 60.0);
        panel.Render(true);
    }
    model.Frame(1.0f / 60.0f);
    panel.Run();

    GR_SetViewport2DDisplay(0);
    TColorRGBA8 top, bottom;
    top.SetBytes(70, 120, 190);
    bottom.SetBytes(170, 200, 230);
    GR_FillRectGradientV(0, 0, w, h * 2 / 3, top, bottom);
    TColorRGBA8 grass;
    grass.SetBytes(70, 110, 50);
    GR_FillRectGradientV(0, h * 2 / 3, w, h - h * 2 / 3, grass, grass);
    panel.Render(true);
    EXPECT_GT(panel.GetAlpha(), 0.99f);

    CImage shot;
    ASSERT_TRUE(shot.Create(w, h, 3));
    shot.ReadScreen(0, 0);
    const std::string path = ::testing::TempDir() + "instruments_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    EXPECT_TRUE(shot.Save(path.c_str()));
    shot.Free();
    const std::vector<uint8_t> px = testsupport::ReadWindowTopDown(w, h);
    WIN_SwapBuffers();

    // The same frame's model state against what the dials show.
    CRigidBody& b = model.Body();
    auto* air = static_cast<CInsAirSpeed*>(panel.instruments[CInstrumentPanel::INS_AIRSPEED]);
    auto* alt = static_cast<CInsAltimeter*>(panel.instruments[CInstrumentPanel::INS_ALTIMETER]);
    auto* comp = static_cast<CInsCompass*>(panel.instruments[CInstrumentPanel::INS_COMPASS]);
    auto* hor = static_cast<CInsArtificialHorizon*>(panel.instruments[CInstrumentPanel::INS_HORIZON]);
    auto* climb = static_cast<CInsClimbRate*>(panel.instruments[CInstrumentPanel::INS_CLIMB_RATE]);
    auto* fuel = static_cast<CInsFuel*>(panel.instruments[CInstrumentPanel::INS_FUEL]);
    const float speed = Vec3Length(b.m_Velocity);
    EXPECT_NEAR(air->airspeed, speed * 3.6f, 0.05f);
    EXPECT_NEAR(air->needle, InsAirspeedNeedle(speed * 3.6f, UNIT_KILOMETER_PER_HOUR), 1e-3f);
    EXPECT_NEAR(alt->altitude, b.m_CGPosition.z, 0.01f);
    EXPECT_NEAR(comp->heading, b.m_Attitude.x, 1e-5f);
    EXPECT_NEAR(hor->pitch, b.m_Attitude.y, 1e-5f);
    EXPECT_NEAR(hor->roll, b.m_Attitude.z, 1e-5f);
    float shown = 0.0f;
    EXPECT_NEAR(climb->needle, InsClimbNeedle(b.m_Velocity.z, 0.0f, &shown), 0.03f);
    EXPECT_GT(fuel->fraction, 0.5f);
    std::printf("frame: speed %.1f km/h, height %.1f m, heading %.0f deg, pitch %.1f, roll %.1f, vz %.2f m/s, "
                "fuel %.0f %% -> %s\n",
                speed * 3.6f, b.m_CGPosition.z, Wrap360(b.m_Attitude.x * RAD_TO_DEG), b.m_Attitude.y * RAD_TO_DEG,
                b.m_Attitude.z * RAD_TO_DEG, b.m_Velocity.z, fuel->fraction * 100.0f, path.c_str());

    // The horizon's middle shows sky or ground as the nose points.
    const CBInstrument* hi = hor;
    const uint8_t* c = &px[((size_t)(hi->y + 63) * w + hi->x + 63) * 3];
    if (b.m_Attitude.y > 0.05f)
    {
        EXPECT_GT(c[2], c[0]) << "nose up but no sky in the horizon's middle; picture: " << path;
    }
    // Every dial drawn: its face is darker than the sky behind it.
    for (int i = CInstrumentPanel::INS_AIRSPEED; i <= CInstrumentPanel::INS_FUEL; ++i)
    {
        const CBInstrument* p = panel.instruments[i];
        ASSERT_GE(p->y, 0);
        ASSERT_LT(p->y + 127, h);
        const uint8_t* q = &px[((size_t)(p->y + 100) * w + p->x + 30) * 3];
        EXPECT_LT(q[0] + q[1] + q[2], 400) << "instrument " << i << " not drawn; picture: " << path;
    }
    panel.DeleteInstruments();
    testsupport::CloseDrawingWindow(cwd);
    g_pInsConfig = nullptr;
    g_pConfig = nullptr;
}

TEST(InstrumentsDraw, PanelReadsTheFlyingModelAt1024x768)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    ShootPanel(1024, 768);
}

// ---------------------------------------------------------------- room inside the dials

// The bounding box of lit pixels, inclusive.
struct TInk
{
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    std::string what;
    bool Empty() const { return x1 < x0; }
    void Add(int x, int y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // No blank pixel between the two: they touch or overlap.
    bool Touches(const TInk& o) const { return x0 <= o.x1 + 1 && o.x0 <= x1 + 1 && y0 <= o.y1 + 1 && o.y0 <= y1 + 1; }
    std::string Name() const
    {
        return what + " (" + std::to_string(x0) + ".." + std::to_string(x1) + ", " + std::to_string(y0) + ".." +
               std::to_string(y1) + ")";
    }
};

const int kRoomW = 160, kRoomH = 160, kDialX = 16, kDialY = 16;

void CollectText(const TGRRect& r, const TGRRect&, const char* text, int length, bool area, void* user)
{
    if (!area)
        static_cast<std::vector<std::pair<TGRRect, std::string>>*>(user)->push_back({r, std::string(text, length)});
}

int Sum(const std::vector<uint8_t>& px, int x, int y)
{
    const uint8_t* p = &px[((size_t)y * kRoomW + x) * 3];
    return p[0] + p[1] + p[2];
}

std::vector<uint8_t> Clear()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GR_SetViewport2DDisplay(0);
    return {};
}

// The numbers and words printed on a face: its bright pixels inside the ring of ticks, in
// groups of pixels at most two apart (the digits of one number).
std::vector<TInk> FaceLabels(const char* face)
{
    Clear();
    InsSetColor(255, 255, 255, 1.0f);
    const int sprite = GR_FindSpriteQuiet(face);
    if (sprite >= 0)
        GR_DrawSprite(sprite, float(kDialX), float(kDialY));
    const std::vector<uint8_t> px = testsupport::ReadWindowTopDown(kRoomW, kRoomH);
    std::vector<int> group(px.size() / 3, -1);
    std::vector<TInk> out;
    const auto lit = [&](int x, int y) {
        const float dx = float(x - kDialX - 64), dy = float(y - kDialY - 64);
        return dx * dx + dy * dy < 47.0f * 47.0f && Sum(px, x, y) > 300;
    };
    for (int y = 0; y < kRoomH; ++y)
        for (int x = 0; x < kRoomW; ++x)
        {
            if (!lit(x, y) || group[y * kRoomW + x] >= 0)
                continue;
            TInk ink;
            ink.what = std::string("the face's label");
            std::vector<std::pair<int, int>> todo = {{x, y}};
            group[y * kRoomW + x] = (int)out.size();
            while (!todo.empty())
            {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ink.Add(cx - kDialX, cy - kDialY);
                for (int ny = std::max(0, cy - 2); ny <= std::min(kRoomH - 1, cy + 2); ++ny)
                    for (int nx = std::max(0, cx - 2); nx <= std::min(kRoomW - 1, cx + 2); ++nx)
                        if (group[ny * kRoomW + nx] < 0 && lit(nx, ny))
                        {
                            group[ny * kRoomW + nx] = (int)out.size();
                            todo.push_back({nx, ny});
                        }
            }
            out.push_back(ink);
        }
    return out;
}

// The read-outs a dial writes: drawn once with its texts and once without, the pixels that
// differ are the texts' ink. Each glyph (a group of touching pixels) belongs to the text whose
// field holds its middle, the nearest one where fields overlap.
std::vector<TInk> ReadOuts(CBInstrument* ins)
{
    std::vector<std::pair<TGRRect, std::string>> texts;
    Clear();
    GR_SetTextSink(&CollectText, &texts);
    ins->Update();
    ins->Render();
    GR_SetTextSink(nullptr, nullptr);
    const std::vector<uint8_t> with = testsupport::ReadWindowTopDown(kRoomW, kRoomH);
    Clear();
    g_GRMeasureOnly = true;
    ins->Render();
    g_GRMeasureOnly = false;
    const std::vector<uint8_t> without = testsupport::ReadWindowTopDown(kRoomW, kRoomH);
    const auto ink = [&](int x, int y) { return std::abs(Sum(with, x, y) - Sum(without, x, y)) > 60; };
    std::vector<TInk> out(texts.size());
    for (size_t t = 0; t < texts.size(); ++t)
        out[t].what = "\"" + texts[t].second + "\"";
    std::vector<bool> seen((size_t)kRoomW * kRoomH, false);
    for (int y = 0; y < kRoomH; ++y)
        for (int x = 0; x < kRoomW; ++x)
        {
            if (seen[y * kRoomW + x] || !ink(x, y))
                continue;
            TInk glyph;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[y * kRoomW + x] = true;
            while (!todo.empty())
            {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                glyph.Add(cx, cy);
                for (int ny = std::max(0, cy - 1); ny <= std::min(kRoomH - 1, cy + 1); ++ny)
                    for (int nx = std::max(0, cx - 1); nx <= std::min(kRoomW - 1, cx + 1); ++nx)
                        if (!seen[ny * kRoomW + nx] && ink(nx, ny))
                        {
                            seen[ny * kRoomW + nx] = true;
                            todo.push_back({nx, ny});
                        }
            }
            const float mx = 0.5f * float(glyph.x0 + glyph.x1), my = 0.5f * float(glyph.y0 + glyph.y1);
            int best = -1;
            float bestD = 1e9f;
            for (size_t t = 0; t < texts.size(); ++t)
            {
                const TGRRect& r = texts[t].first;
                if (mx < float(r.x) || mx >= float(r.x + r.w) || my < float(r.y) || my >= float(r.y + r.h))
                    continue;
                const float dx = mx - (float(r.x) + 0.5f * float(r.w)), dy = my - (float(r.y) + 0.5f * float(r.h));
                if (dx * dx + dy * dy < bestD)
                    bestD = dx * dx + dy * dy, best = (int)t;
            }
            if (best >= 0)
            {
                out[best].Add(glyph.x0 - kDialX, glyph.y0 - kDialY);
                out[best].Add(glyph.x1 - kDialX, glyph.y1 - kDialY);
            }
        }
    out.erase(std::remove_if(out.begin(), out.end(), [](const TInk& i) { return i.Empty(); }), out.end());
    return out;
}

struct TUnits
{
    const char *speed, *distance;
};

// The model's state at the widest values the dials show: 250 km/h, sinking at 19.9 m/s on a
// dive of 86 degrees at -2.5 g, 1234 m up and 1.5 km from home, turning at 19 turns a minute,
// each power plant at 18000 rpm.
void Wide(modeltest::CModelHarness& model)
{
    CRigidBody& b = model.Body();
    b.m_Velocity.Set(0.0f, 69.4f, -19.9f);
    b.m_CGPosition.Set(1500.0f, 0.0f, 1234.0f);
    b.m_Position = b.m_CGPosition;
    b.m_FlightPathAngle = -1.5f;
    b.m_GLoad = -2.5f;
    b.m_AngularVelocity.Set(0.0f, 0.0f, -2.0f);
    b.m_Attitude.Set(6.26f, -1.5f, -3.0f);
    CEngineDynamic& m = model.Model();
    for (int i = 0; i < m.m_nPowerPlants; ++i)
        m.m_apPowerPlants[i]->SetRPM(18000.0f);
}

TEST(InstrumentsDraw, EveryReadOutKeepsClearOfTheFacesNumbersAndOfTheOthersInEveryUnit)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    CConfig config;
    g_pConfig = &config;
    CPropertySet_InsConfig insConfig;
    g_pInsConfig = &insConfig;
    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(kRoomW, kRoomH, &cwd));
    const TUnits units[] = {{"m/s", "m"}, {"km/h", "km"}, {"knot", "NM"}, {"ft/min", "ft"}};
    // The trainer's glow engine and fuel tank, the quadcopter's four motors and battery, the
    // helicopter's rotor, the jet's turbines.
    for (const char* file : {"Trainer40.MDL", "Quad450.MDL", "Heli50.MDL", "SportJet.MDL"})
    {
        modeltest::CModelHarness model;
        ASSERT_TRUE(model.LoadData(file));
        CInstrumentPanel panel;
        panel.SetModel(&model.Model());
        panel.SetViewSize(1024, 768);
        panel.Init();
        for (int i = 0; i < 40; ++i)   // fully faded in
        {
            model.Wait(1.0 / 60.0);
            panel.Render(true);
        }
        for (const TUnits& u : units)
            for (bool wide : {false, true})
            {
                for (int row = 0; row < 3; ++row)
                    insConfig.m_Unit[row].Assign(u.speed);
                insConfig.m_Unit[3].Assign(u.distance);
                insConfig.m_Unit[4].Assign(u.distance);
                TVec3 start;
                model.Place(start, 0.0f, 0.0f, 0.0f);
                if (wide)
                    Wide(model);
                for (int i = CInstrumentPanel::INS_AIRSPEED; i <= CInstrumentPanel::INS_FUEL; ++i)
                {
                    CBInstrument* ins = panel.instruments[i];
                    ins->x = kDialX, ins->y = kDialY;
                    const std::string face = ins->name.c_str() == std::string("INS_CLIMB_RATE") ? "INS_CLIMBRATE"
                                                                                                 : ins->name.c_str();
                    SCOPED_TRACE(std::string(file) + ", " + ins->name.c_str() + " in " + u.speed + " and " +
                                 u.distance + (wide ? ", wide values" : ", at rest"));
                    std::vector<TInk> labels = FaceLabels(face.c_str());
                    // The needles' pivot, a disc of radius 4.8 about (64, 63).
                    if (i != CInstrumentPanel::INS_HORIZON && i != CInstrumentPanel::INS_COMPASS)
                    {
                        TInk pivot;
                        pivot.what = "the needles' pivot";
                        pivot.Add(59, 58);
                        pivot.Add(68, 68);
                        labels.push_back(pivot);
                    }
                    const std::vector<TInk> outs = ReadOuts(ins);
                    for (size_t a = 0; a < outs.size(); ++a)
                    {
                        for (const TInk& l : labels)
                            EXPECT_FALSE(outs[a].Touches(l)) << outs[a].Name() << " touches " << l.Name();
                        for (size_t b = a + 1; b < outs.size(); ++b)
                            EXPECT_FALSE(outs[a].Touches(outs[b])) << outs[a].Name() << " touches " << outs[b].Name();
                    }
                }
            }
        panel.DeleteInstruments();
    }
    testsupport::CloseDrawingWindow(cwd);
    g_pInsConfig = nullptr;
    g_pConfig = nullptr;
}

TEST(InstrumentsDraw, PanelReadsTheFlyingModelAt1920x1080)
{
    CPrivateX x;
    if (!x.Start(1920, 1080))
        KORVANE_MISSING() << "no Xvfb of 1920 x 1080";
    ShootPanel(1920, 1080);
}
}  // namespace
