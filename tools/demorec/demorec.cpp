// demorec - flies the trainer over the Island headless and records the flight through the fly
// screen's own recorder: the demonstration recording a fresh install lists, and an idle program
// replays when the pilot asked for it.
//
// The fly screen runs as in the program, without a window, on a replaceable clock at 60 frames a
// second, the random generator seeded, so the same source writes the same bytes. The sticks come
// from a small autopilot that holds a bank and a pitch toward the heading and height of each leg:
// the starter, the take-off run, the climb out, a left-hand circuit clear of the hills north and
// west of the runway, the approach, the flare and the roll-out. The recording starts with the
// starter and stops on the runway; the end view names it "Circuit". It replaces every REC-*.bin of
// Data/, under the name the recorder gave it:
//   cmake -B build -DKORVANE_TOOLS=ON && cmake --build build --target demorec
//   build/tools/demorec/demorec <repository root>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "fly/P_ProcFly.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Radio.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "views/V_EmptyViews.h"
#include "views/V_ViewRecording.h"

namespace fs = std::filesystem;

namespace
{
const float kDt = 1.0f / 60.0f;
const float kPi = 3.14159265f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// a - b in -pi..pi.
float AngleDiff(float a, float b)
{
    float d = std::fmod(a - b, 2.0f * kPi);
    if (d > kPi)
        d -= 2.0f * kPi;
    if (d < -kPi)
        d += 2.0f * kPi;
    return d;
}

class CDemoFlight
{
public:
    CDemoFlight(const fs::path& data, const fs::path& out) : m_Data(data.string() + "/"), m_Out(out.string())
    {
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_CONFIG, DIR_MODEL, DIR_AIRFOIL, DIR_SOUND})
            g_DirTable[slot] = m_Data.c_str();
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        PLAT_SetTimeSource(&m_Time);
        RandomSeed(4711);
        g_pConfigPropertySet = &m_Config;
        m_Config.m_bSkipScenarioIntro = true;
        m_Config.m_SelectedModel = "Trainer40";
        g_pKeyboardAxes = &m_Axes;
        g_pFeatureClassList = &m_Classes;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(m_Data.c_str());
        g_TimeScale = 1.0f;
        g_pRecordingList = &m_Recordings;
    }
    ~CDemoFlight()
    {
        delete m_pFly;
        g_pRecordingList = nullptr;
        g_pFeatureClassList = nullptr;
        g_pAirfoilBank = nullptr;
        g_pKeyboardAxes = nullptr;
        g_pConfigPropertySet = nullptr;
        PLAT_SetTimeSource(nullptr);
    }

    bool Enter()
    {
        m_pFly = new CProcFly;
        m_pFly->Init();
        m_pFly->OnEnterProcess(PROC_NONE);
        return g_pEngineDynamic && g_pEngineDynamic->m_pRadio;
    }

    void Frame()
    {
        m_Time.Advance(kDt);
        g_FrameCounter += 1;
        g_AppTime += kDt;
        g_RawFrameTime = g_ScaledFrameTime = g_RealFrameTime = kDt;
        g_MeanScaledFrameTime = g_MeanRealFrameTime = kDt;
        g_SimStep = kDt;
        CPartRadio* radio = g_pEngineDynamic->m_pRadio;
        const float sticks[4] = {m_Ail, m_Elv, m_Thr, m_Rud};
        for (int c = 0; c < 4; ++c)
        {
            radio->SetChannelOverride(c, sticks[c]);
            radio->SetStageInput(RST_KEY, c + 1, sticks[c]);
        }
        TKeyEvent ev;
        while (GetKeyEventQueue().Pop(&ev))
            m_pFly->DeliverKeyEvent(ev);
        m_pFly->Run();
        m_Clock += kDt;
    }

    int Command(int command)
    {
        TKeyEvent ev;
        ev.Init(KEY_NO_KEY, KEYF_PRESS, 0.0f);
        ev.SetCommand(command, UCG_NONE);
        return m_pFly->DeliverKeyEvent(ev);
    }

    const CRigidBody& Body() const { return *g_pEngineDynamic->GetRigidBody(); }

    // Holds a bank toward the heading and a pitch toward the height above the site's zero (rad, m).
    void Steer(float heading, float height, float maxBank = 0.5f, float maxDive = 0.15f)
    {
        const CRigidBody& b = Body();
        const float headingError = AngleDiff(heading, b.m_Attitude.x);
        // Headings grow to the right; a positive roll is a bank to the left, and right aileron
        // (positive) rolls right.
        const float roll = -Clamp(1.5f * headingError, -maxBank, maxBank);
        m_Ail = Clamp(2.0f * (b.m_Attitude.z - roll), -1.0f, 1.0f);
        const float climb = Clamp(0.02f * (height - b.m_Position.z), -maxDive, 0.25f);
        m_Elv = Clamp(2.5f * (climb - b.m_Attitude.y) + 0.4f * std::fabs(b.m_Attitude.z), -1.0f, 1.0f);
        m_Rud = 0.0f;
    }
    float Height() const { return g_pEngineDynamic->m_fHeightAboveTerrain; }

    void Report(const char* phase)
    {
        const CRigidBody& b = Body();
        std::printf("%6.1f s %-8s pos %7.1f %7.1f %5.1f h %5.1f  v %5.1f  hdg %6.1f pitch %5.1f roll %6.1f  sticks %5.2f %5.2f %5.2f\n",
                    double(m_Clock), phase, double(b.m_Position.x), double(b.m_Position.y), double(b.m_Position.z), double(Height()),
                    double(Vec3Length(b.m_Velocity)), double(b.m_Attitude.x * 57.3f), double(b.m_Attitude.y * 57.3f),
                    double(b.m_Attitude.z * 57.3f), double(m_Ail), double(m_Elv), double(m_Thr));
    }

    CProcFly* m_pFly = nullptr;
    float m_Ail = 0.0f, m_Elv = 0.0f, m_Thr = -1.0f, m_Rud = 0.0f;
    float m_Clock = 0.0f;

private:
    std::string m_Data, m_Out;
    CPlatFakeTime m_Time;
    CPropertySet_Config m_Config;
    CKeyboardAxes m_Axes;
    CFeatureClassList m_Classes;
    CAirfoilBank m_Bank;
    CRecordingList m_Recordings;
};
}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demorec <repository root>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path data = root / "Data";
    const fs::path out = fs::temp_directory_path() / "korvane_demorec";
    fs::remove_all(out);
    fs::create_directories(out);

    CDemoFlight f(data, out);
    if (!f.Enter())
    {
        std::fprintf(stderr, "demorec: the fly screen did not load the trainer\n");
        return 1;
    }
    for (int i = 0; i < 60; ++i)
        f.Frame();
    f.Report("placed");
    if (f.Command(UC_RECORDING_START) != UC_RECORDING_START)
    {
        std::fprintf(stderr, "demorec: the recorder did not start\n");
        return 1;
    }
    f.Command(UC_MODEL_START_STOP_ENGINES);
    for (int i = 0; i < 120; ++i)
        f.Frame();
    f.Report("started");
    const float runway = f.Body().m_Attitude.x;
    const float level = f.Body().m_Position.z;
    // The circuit's frame: along the take-off direction and to its right, from the runway's
    // middle (the start row's line).
    const TVec3 origin = g_pScenario->GetRunwayPosition();
    const float alongX = std::sin(runway), alongY = std::cos(runway);
    const float rightX = alongY, rightY = -alongX;
    auto world = [&](float side, float along, float* x, float* y) {
        *x = origin.x + side * rightX + along * alongX;
        *y = origin.y + side * rightY + along * alongY;
    };
    // The take-off run: the throttle up over a second, the rudder on the runway's heading, up
    // elevator once the trainer has its flying speed.
    for (int i = 0; f.Height() < 10.0f && i < 60 * 40; ++i)
    {
        f.m_Thr = Clamp(-1.0f + float(i) / 30.0f, -1.0f, 1.0f);
        f.m_Rud = Clamp(-3.0f * AngleDiff(runway, f.Body().m_Attitude.x), -1.0f, 1.0f);
        f.m_Elv = Vec3Length(f.Body().m_Velocity) > 14.0f ? 0.3f : 0.0f;
        f.Frame();
        if (i % 60 == 0)
            f.Report("rolling");
    }
    f.m_Rud = 0.0f;
    // The circuit: points in the circuit's frame (x to the right of the take-off direction, y
    // along it, height above the runway), each passed within 30 m; the height goes evenly from
    // the leg's start to its point. Left-hand: away from the pilots.
    struct TLeg
    {
        float x, y, z, throttle;
        const char* name;
    } const legs[] = {
        {-5, 200, 60, 1.0f, "upwind"},      {-180, 290, 80, 0.3f, "cross"},  {-200, -220, 80, 0.2f, "downwind"},
        {-40, -400, 55, -0.6f, "base"},     {0, -330, 40, -1.0f, "turn"},   {0, -120, 3.0f, -1.0f, "final"},
    };
    for (const TLeg& leg : legs)
    {
        const TVec3 start = f.Body().m_Position;
        float legX = 0.0f, legY = 0.0f;
        world(leg.x, leg.y, &legX, &legY);
        const float length = std::hypot(legX - start.x, legY - start.y);
        for (int i = 0; i < 60 * 60; ++i)
        {
            const TVec3 p = f.Body().m_Position;
            const float dx = legX - p.x, dy = legY - p.y, d = std::hypot(dx, dy);
            if (d < 30.0f)
                break;
            const float done = Clamp(1.0f - d / length, 0.0f, 1.0f);
            f.m_Thr = leg.throttle;
            const float from = start.z - level;
            f.Steer(std::atan2(dx, dy), level + from + (leg.z - from) * done);
            f.Frame();
            if (i % 60 == 0)
                f.Report(leg.name);
        }
    }
    // The flare: held off just above the runway on its line until the wheels take the weight,
    // then rolled out for a second.
    int rolled = 0;
    for (int i = 0; i < 60 * 30 && rolled < 60; ++i)
    {
        const TVec3 p = f.Body().m_Position;
        f.m_Thr = -1.0f;
        // Aimed a little upwind of the centre line: the cross wind drifts the roll-out downwind.
        const float side = (p.x - origin.x) * rightX + (p.y - origin.y) * rightY + 3.0f;
        f.Steer(runway - Clamp(0.02f * side, -0.3f, 0.3f), level + 0.3f, 0.15f, 0.04f);
        if (f.Height() < 4.0f)
            f.m_Elv = Clamp(4.0f * (0.05f - f.Body().m_Attitude.y), -1.0f, 1.0f);   // nose up a little
        // On the wheels the rudder keeps the line against the cross wind's weathervaning.
        if (f.Height() < 0.5f)
        {
            f.m_Rud = Clamp(-1.5f * AngleDiff(runway - Clamp(0.05f * side, -0.2f, 0.2f), f.Body().m_Attitude.x),
                            -1.0f, 1.0f);
            f.m_Ail = Clamp(2.0f * f.Body().m_Attitude.z, -1.0f, 1.0f);   // wings level
        }
        if (f.Height() < 0.5f && Vec3Length(f.Body().m_Velocity) < 10.0f)
        {
            f.m_Ail = f.m_Elv = 0.0f;
            ++rolled;
        }
        f.Frame();
        if (i % 30 == 0)
            f.Report("landing");
    }
    f.Report("landed");
    if (g_pEngineDynamic->m_fDamageTotal > 0.0f)
    {
        std::fprintf(stderr, "demorec: the trainer was damaged (%.3f): not written\n",
                     double(g_pEngineDynamic->m_fDamageTotal));
        return 1;
    }

    // Stop, then name it in the end view as a pilot does.
    CRecordReplay* recorder = f.m_pFly->GetRecorder();
    if (f.Command(UC_RECORDING_STOP) != UC_RECORDING_STOP || f.m_pFly->GetRecorderMode() != 2)
    {
        std::fprintf(stderr, "demorec: the recorder did not stop\n");
        return 1;
    }
    const std::string file = recorder->GetLastFileName();
    f.Frame();
    f.Frame();
    CViewRecEnd& end = *static_cast<CViewRecEnd*>(f.m_pFly->GetViewConfig().GetView(FV_REC_END));
    end.GetNameEdit()->SetEditText("Circuit");
    TKeyEvent ev;
    ev.Init(DIK_RETURN, KEYF_PRESS, 0.0f);
    end.GetOkButton()->HandleKeyEvent(ev);
    ev.Init(DIK_RETURN, KEYF_GOING_UP, 0.0f);
    end.GetOkButton()->HandleKeyEvent(ev);
    for (int i = 0; i < 3; ++i)
        f.Frame();
    RecInfo info;
    info.Clear();
    CPropertySet_Rec named;
    if (!info.ReadFromFile(file.c_str()) || (info.ToPropertySet(&named), named.m_Name.IsEmpty()))
    {
        std::fprintf(stderr, "demorec: %s was not named\n", file.c_str());
        return 1;
    }

    // Shipped as the only demonstration recording.
    for (const auto& e : fs::directory_iterator(data))
    {
        const std::string name = e.path().filename().string();
        if (name.rfind("REC-", 0) == 0 && e.path().extension() == ".bin")
            fs::remove(e.path());
    }
    fs::copy_file(out / file, data / file, fs::copy_options::overwrite_existing);
    std::printf("demorec: %s \"%s\", %s on %s, %.1f s, %ju bytes\n", (data / file).string().c_str(),
                named.m_Name.Get(), named.m_Model.Get(), named.m_Scenario.Get(), double(named.m_Duration),
                uintmax_t(fs::file_size(data / file)));
    fs::remove_all(out);
    return 0;
}
