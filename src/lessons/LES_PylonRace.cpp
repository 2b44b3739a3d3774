// LES_PylonRace.cpp - the pylon race.
#include "lessons/LES_PylonRace.h"

#include <cfloat>
#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/Night_StarField.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Indexed by the sub-lesson number, the same number SetSubLessonParameters turns into the lap
// count, so the order here must match: 0 flies three laps, 1 flies five.
const char* const kNames[CLesson_A_PYLON::SUB_LESSONS] = {"1_3LAPS", "2_5LAPS"};
// The course relative to the start: the far pylon 150 m behind, the near pair 30 m ahead.
const float kFarX = -150.0f, kNearX = 30.0f, kNearY = 20.0f;
// Reads and writes of the record registers must share this factor; a change would misread times
// already stored in a pilot's profile.
const int kRecordScale = 100;
// These numbers are positions in the stored record, so renumbering them would mix up times saved
// earlier. The first lap has its own register because it begins with the take-off roll, while
// later laps begin at flying speed.
enum { REG_FIRST_LAP = 0, REG_OTHER_LAP = 1, REG_TOTAL = 2 };
const TColorRGBA8 kRight{0, 255, 0, 255}, kWrong{255, 0, 0, 255};
const TColorRGBA8 kWhite{255, 255, 255, 255};
const int kLapTabs[1] = {180};
const int kBestTabs[1] = {150};
// The throttle stick (-1..1) above idle: a tenth of its travel.
const float kThrottleOpened = -0.8f;

// The race's game record by its index in the pilot's profile (null without a pilot): an index,
// not a pointer, is kept across frames since the profile's table may grow and move its records.
TGameStats* Record(int index) { return g_pUserAdmin && index >= 0 ? g_pUserAdmin->GetGameStatsRecord(index) : nullptr; }
float ReadRegister(int index, int reg) { return GetGameStatsRegisterScaled(Record(index), (unsigned)reg, kRecordScale); }
}  // namespace

CLesson_A_PYLON::~CLesson_A_PYLON() = default;

const char* CLesson_A_PYLON::GetSubLessonName(int sub) { return sub >= 0 && sub < SUB_LESSONS ? kNames[sub] : "???"; }

const char* CLesson_A_PYLON::StepName(int step)
{
    switch (step)
    {
    case STEP_0_LANDED: return "STEP_0_LANDED";
    case STEP_1_FLYING: return "STEP_1_FLYING";
    case STEP_2_LANDING: return "STEP_2_LANDING";
    default: return "????????";
    }
}

void CLesson_A_PYLON::SetDefaultParameters()
{
    m_hMsg = -1;
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_iModelStartRow = 0;
    c.m_iMainCameraMode = 1;   // manual zoom
    // Without a scenario a fixed height stands in for the pilot's. The last point of the camera
    // path below lies a few metres from this position, so the flight of the camera ends close to
    // where the pilot stands.
    c.m_vPilotPos.Set(-200.0f, 455.0f, g_pScenario ? g_pScenario->GetPilotPosition().z : 22.8f);
    c.m_fMainCameraZoomManual = 0.587f;
    c.m_fPathTime = 10.0f;
    c.m_fPathTiming1 = 35.0f;
    c.m_fPathTiming2 = 35.0f;
    c.m_sStartMessage = GetSubLessonDescription();
    static const float kPath[5][6] = {
        {142.05f, 705.05f, 222.7f, -125.12f, -24.68f, 0},  {-67.7f, 521.75f, 61.98f, -120.47f, -10.51f, 0},
        {-206.19f, 728.39f, 71.97f, -169.5f, -9.93f, 0},   {-463.38f, 550.81f, 73.07f, -235.39f, -12.61f, 0},
        {-200.0f, 462.35f, 22.8f, -219.83f, -7.03f, 0},
    };
    // Each row holds the camera position in its first three numbers and the point it looks at in
    // the last three.
    for (int i = 0; i < 5; ++i)
    {
        c.m_avPathPos[i].Set(kPath[i][0], kPath[i][1], kPath[i][2]);
        c.m_avPathLookAt[i].Set(kPath[i][3], kPath[i][4], kPath[i][5]);
    }
    c.m_fWindSpeedKmh = 10.0f;
    c.m_fWindHeading = 0.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 20.0f;
    c.m_bHideSceneObjects = 1;
    c.m_bEngineRunning = 0;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_iTimeBarLayout = 1;
    c.m_fTimeLimit = 0.0f;
}

// The lap count must not exceed MAX_LAPS, because Start's record handling, RunLap and the tables
// use it with m_aLaps, which has eight slots.
void CLesson_A_PYLON::SetSubLessonParameters() { m_nLaps = m_iLevel == 1 ? 5 : 3; }

// Opens all four gates for a new lap. A gate's value doubles as its state: kGateOpen means not yet
// crossed, anything else is the sideways offset at which it was crossed.
void CLesson_A_PYLON::ResetGates()
{
    for (int g = 0; g < GATES; ++g)
    {
        m_afGate[g] = kGateOpen;
        m_aGateColour[g] = kRight;
    }
}

void CLesson_A_PYLON::Start(int level)
{
    CLesson::Start(level);
    for (TLap& lap : m_aLaps)
        lap = TLap{};
    ResetGates();
    m_iLap = 0;
    m_fTotal = 0.0f;
    m_iBestLap = -1;
    m_bFinished = m_bTotalRecord = 0;
    m_iStep = STEP_0_LANDED;
    m_swLap.Clear();
    const int serial = g_pLessonWorld->GetModelSerial();
    // An index of -1 makes Record give null, which is how a race without a pilot runs without a
    // record of its own.
    m_iRecord = -1;
    if (g_pUserAdmin && g_pUserAdmin->HasUser())
    {
        TGameStatsKey key;
        // Level and model serial are part of the key, so three-lap and five-lap races, and
        // different models, keep separate best times. A negative serial is filed under 255.
        key.Set(TGameStatsKey::KIND_PYLON, level, 0, serial >= 0 ? serial : 255, 0);
        bool added = false;
        m_iRecord = g_pUserAdmin->FindOrAddGameStats(key, &added);
    }
    // These copies are taken once and stay unchanged through the race, so the HI-SCORE table shows
    // the times to beat even after CheckRecord has stored better ones.
    m_fBestFirst = ReadRegister(m_iRecord, REG_FIRST_LAP);
    m_fBestOther = ReadRegister(m_iRecord, REG_OTHER_LAP);
    m_fBestTotal = ReadRegister(m_iRecord, REG_TOTAL);
}

// Places everything relative to the model's start position. RunLap measures its dx and dy from the
// same point and uses the same three distances, so the posts and the gate tests stay in step when
// a constant changes.
void CLesson_A_PYLON::SetupScene()
{
    CLesson::SetupScene();
    m_vStart = g_pScenario ? g_pScenario->GetModelStartPosition() : TVec3{};
    m_avPylon[0] = m_vStart + TVec3{kFarX, 0, 0};
    m_avPylon[1] = m_vStart + TVec3{kNearX, -kNearY, 0};
    m_avPylon[2] = m_vStart + TVec3{kNearX, kNearY, 0};
    m_Posts.Create("Post.ive", 1, 1.0f);
    for (int i = 0; i < 3; ++i)
        m_Posts.Place(i, m_avPylon[i], TVec3{}, true);
    if (CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature())
    {
        wall->Start("B_TuneBackground.tga");
        wall->colourCrossed = TColorRGBA8{0, 255, 0, 50};
        wall->colourNear = TColorRGBA8{255, 0, 0, 50};
        // The wall bounds the race along x (150 m behind the start to 30 m ahead) and in height.
        wall->SetBox(m_vStart, TVec3{-150, -5000, -100}, TVec3{30, 5000, 120}, TVec3{20, 5, 10}, TVec3{20, 1, 10},
                     TVec3{50, 50, 50}, TVec3{50, 50, 50});
    }
    if (CLessonFeature_Pattern* course = GetPatternFeature())
    {
        // The closed course 10 m outside each pylon, 8 m up, handed over turned half round and
        // turned back by the figure's orientation.
        const float course2D[5][2] = {{40, 30}, {-160, 10}, {-160, -10}, {40, -30}, {40, 30}};
        // Five points of three numbers; the last repeats the first to close the course. The corner
        // (40, 30) is written as (-40, -30, 8), and the half turn set below brings it back to (40,
        // 30).
        float v[15];
        for (int i = 0; i < 5; ++i)
        {
            v[3 * i] = -course2D[i][0];
            v[3 * i + 1] = -course2D[i][1];
            v[3 * i + 2] = 8.0f;
        }
        course->smoothingPasses = 1;
        course->pointSpacing = 5.0f;
        course->SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, CLessonFeature_Pattern::DRAW_MARKERS, v, 15);
        course->SetPosition(m_vStart);
        course->markerSize = 1.0f;
        // The stage equals the number of gates crossed in the lap: 0 here, then gate + 1 from
        // CrossGate.
        course->SetStage(0);
        course->showMap = true;
        course->mapScale = 1.8f;
        course->mapRight = 200.0f;
        course->mapTop = 50.0f;
        course->mapStyle = 2;
        CMatrix3 half;
        half.SetRotationZ(3.14159265f);
        course->SetOrientation(half);
        course->SetHidden(false, 0.0f);
    }
}

void CLesson_A_PYLON::Stop()
{
    CLesson::Stop();
    m_Posts.HideAll();
    g_pLessonWorld->ReleaseMessage(m_hMsg);
}

// Storing and announcing are separate results. With no stored time (0) the new time is saved but
// false is returned; with 40.00 stored, 38.50 is saved and returns true, while 40.00 or slower
// changes nothing and returns false.
bool CLesson_A_PYLON::CheckRecord(int reg, float time_s)
{
    // The stored value is read afresh: a faster lap earlier in this race counts.
    const float best = ReadRegister(m_iRecord, reg);
    if (best != 0.0f && best <= time_s)
        return false;
    SetGameStatsRegisterScaled(Record(m_iRecord), (unsigned)reg, time_s, kRecordScale);
    return best != 0.0f;
}

// Closes a gate by writing the offset over kGateOpen, whether or not the side was right, so a
// wrong entry marks the lap but never holds up the race. Position and colour are kept for the
// markers in Render3D.
void CLesson_A_PYLON::CrossGate(int gate, float dy, const TVec3& pos, bool correct)
{
    if (CLessonFeature_Pattern* course = GetPatternFeature())
        course->SetStage(gate + 1);
    m_afGate[gate] = dy;
    m_avGatePos[gate] = pos;
    m_aGateColour[gate] = correct ? kRight : kWrong;
    if (correct)
        return;
    // The mark stays for the whole lap, whatever the later gates bring. The bound protects
    // m_aLaps.
    if (m_iLap < MAX_LAPS)
        m_aLaps[m_iLap].wrongEntry = 1;
    g_pLessonWorld->ShowMessage(LessonText("IDS_TURN_LEFT"), LMSG_FAILURE, 3.0f);
    g_pLessonWorld->PlaySound(LSND_TOUCH);
}

// Walks one lap through its gates in fixed order, handling at most one per frame, since each open
// gate returns whether or not it was crossed. The right way round is out to the far pylon on the
// positive y side, back on the negative side, round the near pair and out again on the positive
// side, turning left throughout.
void CLesson_A_PYLON::RunLap(const TVec3& pos, float dx, float dy)
{
    CLessonWorld& w = *g_pLessonWorld;
    if (m_afGate[0] == kGateOpen)
    {
        // The first gate closes once the model is beyond the far pylon, over 150 m out. An offset
        // of 12 is right; -12 means it went out on the wrong side.
        if (dx < kFarX)
            CrossGate(0, dy, pos, dy >= 0.0f);
        return;
    }
    // Both ends are included, while the gates beyond the pylons use strict comparisons, so a model
    // exactly level with a pylon counts as between them.
    const bool between = dx >= kFarX && dx <= kNearX;
    if (m_afGate[1] == kGateOpen)
    {
        if (between)
            CrossGate(1, dy, pos, dy <= 0.0f);
        return;
    }
    if (m_afGate[2] == kGateOpen)
    {
        // The model must pass outside the near pylon at -20, not just on the correct half: an
        // offset of -25 is right, -15 is wrong.
        if (dx > kNearX)
            CrossGate(2, dy, pos, dy <= -kNearY);
        return;
    }
    if (m_afGate[3] == kGateOpen)
    {
        if (between)
            CrossGate(3, dy, pos, dy >= kNearY);
        return;
    }
    // With all four gates crossed, the lap ends when the model passes the start position heading
    // for the far pylon, 30 m after the near pair. The lap bound guards the array access below.
    if (dx >= 0.0f || m_iLap >= MAX_LAPS)
        return;
    // A lap is complete.
    if (CLessonFeature_Pattern* course = GetPatternFeature())
        course->SetHidden(true, 2.0f);
    TLap& lap = m_aLaps[m_iLap];
    lap.time_s = (float)m_swLap.GetElapsed();
    // The wrong-entry test must come first: CheckRecord stores the time as a side effect, and the
    // short circuit keeps a marked lap out of the register. It also needs m_iLap before it is
    // incremented, since 0 selects the first-lap register.
    if (!lap.wrongEntry && CheckRecord(m_iLap == 0 ? REG_FIRST_LAP : REG_OTHER_LAP, lap.time_s))
    {
        lap.isRecord = 1;
        w.ShowMessage(LessonText("IDS_NEW_RECORD"), LMSG_FAILURE, 3.0f);
        w.PlaySound(LSND_DING);
    }
    // Restarted at the same crossing that ended the lap, so the next lap is timed from here and
    // the lap times add up to the whole race.
    m_swLap.Restart();
    ++m_iLap;
    w.PlaySound(LSND_DING);
    // The fastest of all the race's laps; laps not flown count as 0 s, so the mark shows only
    // once every lap is flown.
    m_iBestLap = 0;
    // The strict comparison leaves the mark with the earlier lap on a tie. Times of 41.2, 39.8 and
    // 40.5 give index 1.
    for (int i = 1; i < m_nLaps; ++i)
        if (m_aLaps[i].time_s < m_aLaps[m_iBestLap].time_s)
            m_iBestLap = i;
    m_bFinished = m_iLap >= m_nLaps;
    CStr text;
    text.Format("%s %d/%d", LessonText("IDS_LAP"), m_iLap, m_nLaps);
    w.ShowMessage(text, LMSG_SUCCESS, 3.0f);
    // The reference still points to the lap just flown, although m_iLap has moved on.
    text.Format("%.2fs", lap.time_s);
    w.ShowMessage(text, LMSG_SUCCESS, 3.0f);
    if (m_bFinished)
    {
        m_fTotal = 0.0f;
        for (int i = 0; i < m_nLaps; ++i)
            m_fTotal += m_aLaps[i].time_s;
        // Read before CheckRecord, which may overwrite the register. Unlike CheckRecord's result,
        // m_bTotalRecord is also set for the pilot's first total ever.
        const float previous = ReadRegister(m_iRecord, REG_TOTAL);
        m_bTotalRecord = previous == 0.0f || previous > m_fTotal;
        if (CheckRecord(REG_TOTAL, m_fTotal))
            w.ShowMessage(LessonText("IDS_NEW_RECORD"), LMSG_FAILURE, 3.0f);
        text.Format("%s %.2fs", LessonText("IDS_TOTAL_TIME"), m_fTotal);
        w.ShowMessage(text, LMSG_SUCCESS, 9.0f);
    }
    // Opens the gates for the next lap, which also removes this lap's crossing markers from the
    // view.
    ResetGates();
}

// Drives the race through its three steps: waiting on the ground, flying laps, landing. The base's
// PostModel runs last, so it sees any state set here in the same frame.
void CLesson_A_PYLON::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_iState == IN_PROGRESS && model)
    {
        // The lap clock stops once the base has reported damage.
        if (m_bDamageReported)
            m_swLap.Pause();
        const TVec3& pos = model->GetRigidBody()->m_Position;
        // The first lap starts when the pilot opens the throttle and the model rolls: settling on
        // its wheels after the reset, or creeping at idle, does not start the clock.
        if (m_iStep == STEP_0_LANDED && model->IsMoving() && GetFunctionValue(3) > kThrottleOpened)
        {
            m_iStep = STEP_1_FLYING;
            w.ReleaseMessage(m_hMsg);
            m_swLap.Restart();
            if (CLessonFeature_Pattern* course = GetPatternFeature())
                course->SetStage(0);
        }
        else if (m_iStep == STEP_1_FLYING)
        {
            RunLap(pos, pos.x - m_vStart.x, pos.y - m_vStart.y);
            if (m_bFinished)
            {
                // From this step on RunLap is no longer called, so laps and times stay frozen
                // while the pilot lands.
                m_iStep = STEP_2_LANDING;
                w.HoldMessage(m_hMsg, LessonText("IDS_LS_LD__LAND_NOW"), LMSG_HINT);
                if (CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature())
                    wall->hideWall = true;
                m_Posts.HideAll();
            }
        }
        else if (m_iStep == STEP_2_LANDING && !model->IsMoving())
        {
            SetState(FINISHED);
            w.ReleaseMessage(m_hMsg);
        }
    }
    CLesson::PostModel();
}

// One line per lap: number, tab, "!" for a wrong entry, then the time. The lap being flown shows
// running time to a tenth, a flown lap hundredths, and a lap not flown a dash. A finished second
// lap with a wrong entry might read " 2", tab, "!41.37".
void CLesson_A_PYLON::LapTableText(CStr& out)
{
    out.Empty();
    for (int i = 0; i < m_nLaps && i < MAX_LAPS; ++i)
    {
        const TLap& lap = m_aLaps[i];
        out.AppendFormat(" %d\t%s", i + 1, lap.wrongEntry ? "!" : "");
        if (i == m_iLap && !m_bFinished)
            out.AppendFormat("%.1f", m_swLap.GetElapsed());
        else if (lap.time_s == 0.0f)
            out.Append("-");
        else
            out.AppendFormat("%.2f", lap.time_s);
        if (m_bFinished && i == m_iBestLap)
            out.Append(" <");
        if (lap.isRecord)
            out.AppendFormat(" %s", LessonText("IDS_NEW_RECORD"));
        out.Append("\n");
    }
    if (m_bFinished)
    {
        out.AppendFormat("%s\t%.2f", LessonText("IDS_TOTAL"), m_fTotal);
        // The second test holds back the remark when no total was stored at Start, since
        // m_bTotalRecord is set then as well.
        if (m_bTotalRecord && m_fBestTotal != 0.0f)
            out.AppendFormat(" %s", LessonText("IDS_NEW_RECORD"));
    }
}

void CLesson_A_PYLON::Render2D()
{
    CLesson::Render2D();
    if (g_pLessonWorld->IsCameraPathPlaying() || m_iState < IN_PROGRESS || m_iState == REPORTING)
        return;
    CStr text;
    int W = 0, H = 0;
    g_pLessonWorld->GetDisplaySize(&W, &H);
    // The message boards keep clear of each table; the tables start under the lesson's texts
    // (its description, while it shows before the race begins), else under its title band.
    const int top = std::max(100, GetBoardRoom().top);
    TGRRect drawn{};
    g_GRColor = kWhite;
    g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT | GR_TEXT_SHADOW1;   // a black copy one pixel off
    // Tab stops are global drawing state, so the previous ones are put back at the end; an early
    // return added after this point would have to restore them too.
    const TGRTabStops saved = g_GRTabStops;
    g_GRTabStops = TGRTabStops{kLapTabs, 1};
    // Hidden after the last lap, when m_iLap + 1 would exceed the lap count and read 4/3.
    if (!m_bFinished)
    {
        text.Format("%s %d/%d\n", LessonText("IDS_LAP"), m_iLap + 1, m_nLaps);
        NoteOwnText(*GR_DrawText(F_44_ArialBold, 20, top, text, 1.0f, &drawn), W, H);
    }
    // The lap table once the description has gone: before the race it holds no time yet.
    if (top == 100)
    {
        LapTableText(text);
        NoteOwnText(*GR_DrawText(F_44_ArialBold, 50, top + 100, text, 0.6666f, &drawn), W, H);
    }
    g_GRColor = TColorRGBA8{0, 255, 255, 255};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
    g_GRTabStops = TGRTabStops{kBestTabs, 1};
    // The middle row covers every lap after the first, labelled 2-3 or 2-5 by the race's length.
    text.Format("HI-SCORE\n  %s 1\t%.2f\n  %s 2-%d\t%.2f\n  %s\t%.2f\n", LessonText("IDS_LAP"), m_fBestFirst,
                LessonText("IDS_LAP"), m_nLaps, m_fBestOther, LessonText("IDS_TOTAL"), m_fBestTotal);
    // Below the lesson's title band (90 pixels), clear of the lap counter on the left.
    NoteOwnText(*GR_DrawText(F_22_Arial, W / 3, top, text, 0.6f, &drawn), W, H);
    g_GRTabStops = saved;
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

void CLesson_A_PYLON::Render3D()
{
    CLesson::Render3D();
    if (m_iState < IN_PROGRESS || m_iState == REPORTING)
        return;
    TVec3 eye;
    if (!m_bFinished && g_pLessonWorld->GetMainCameraEye(&eye))
    {
        // With x before y the angle counts from the y axis towards x, as a compass does: a pylon
        // straight along negative x from the eye gives -90 degrees.
        const float bearing = std::atan2(m_avPylon[0].x - eye.x, m_avPylon[0].y - eye.y) * RAD_TO_DEG;
        DrawCelestialGrid(0.1f, eye, 90.0f, bearing);
    }
    // Shows where this lap's gates were crossed, green for the right side and red for the wrong
    // one.
    for (int g = 0; g < GATES; ++g)
        if (m_afGate[g] != kGateOpen)
        {
            g_GRColor = m_aGateColour[g];
            GR_DrawMarker3D(m_avGatePos[g], 1.0f, 1);
        }
    if (!m_bFinished)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 100};
        for (int i = 0; i < 3; ++i)
        {
            TVec3 a = m_avPylon[i], b = m_avPylon[(i + 1) % 3];
            // The lines are drawn at one fixed height, whatever the height of the pylons' own
            // positions.
            a.z = b.z = 21.01f;
            GR_DrawLine3D(a, b);
        }
    }
}

void CLesson_A_PYLON::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.AppendFormat("Step %s\nLap Counter %d\n", StepName(m_iStep), m_iLap);
    for (int i = 0; i < m_nLaps && i < MAX_LAPS; ++i)
        out.AppendFormat("  #%d WrongEntry Point %d  IsRecord %d  %.2f\n", i, m_aLaps[i].wrongEntry, m_aLaps[i].isRecord,
                         m_aLaps[i].time_s);
    // The four values are gates 0 to 3 in order; -999.0 means the gate has not been crossed in
    // this lap.
    out.AppendFormat("P1_CrossOut_Y   = %.1f\nP1_CrossIn_Y    = %.1f\nP23_CrossOut_Y  = %.1f\nP23_CrossIn_Y   = %.1f\n\n",
                     m_afGate[0], m_afGate[1], m_afGate[2], m_afGate[3]);
}
