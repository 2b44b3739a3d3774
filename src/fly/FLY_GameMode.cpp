// FLY_GameMode.cpp - the game mode, its score and its HUD: see FLY_GameMode.h.
#include "fly/FLY_GameMode.h"

#include <algorithm>
#include <cmath>

#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_MouseRect.h"
#include "lessons/LES_Lesson.h"
#include "parts/T_Battery.h"
#include "parts/T_FuelTank.h"
#include "parts/T_ModelInfo.h"
#include "records/USR_Profile.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_StarsGame.h"
#include "sound/DX_SoundAdmin.h"

// Runs the stars game on top of the flight, from switching it on to the final score. Toggle
// prepares model, stars, camera and score; events then reach CGameScore::AddScore through
// g_pGameScore, and the stars game reports its round through a hook, which sets the level factor.
// Once per frame Run draws the HUD and then steps the clocks, and when StepTimeline reports the
// end it calls Toggle again to switch off. The stopwatches are the shared state: Draw reads a
// stopped one as "nothing to show", so starting or clearing a clock is how the other methods
// control the announcements.
CGameMode* g_pGameMode = nullptr;

namespace
{
// Timeline of the announcements, s.
constexpr double LEVEL_SHOW_S = 2.0;
constexpr double RECORD_SHOW_S = 4.0;
constexpr double END_SHOW_S = 6.0;
// A fresh record starts with this best, which the HUD does not show.
constexpr int32_t FRESH_RECORD_BEST = 100;
// The model rests below this squared speed, m2/s2.
constexpr float REST_SPEED2 = 0.1f;

// Without a translator the key itself is returned, so callers always have something to draw or
// format.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The arguments come in another order than AddOrUpdate's. Without a board the message is dropped.
void Post(const char* text, float delay, float duration, int stdColour)
{
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(delay, g_StdColors[stdColour], text, duration);
}

void DrawShadowedText(float x, float y, const char* text, float scale, uint32_t flags, const TColorRGBA8& colour,
                      uint8_t shadowAlpha, TGRRect* pRect = nullptr)
{
    DrawShadowed(F_44_ArialBold, static_cast<int>(x), static_cast<int>(y), text, scale, flags, colour, shadowAlpha,
                 pRect);
}

// The hover help of a HUD item over the rectangle it was drawn in.
void SetHelp(int* pHandle, const TGRRect& r, const char* helpKey)
{
    SetMouseRect(pHandle, r.x, r.y, r.w, r.h, -1, Text(helpKey), "", "", 0, 0);
}

// Clamps before the narrowing cast: an alpha of 256 would otherwise wrap round to 0 and make the
// text vanish.
TColorRGBA8 WithAlpha(int stdColour, int alpha)
{
    TColorRGBA8 c = g_StdColors[stdColour];
    c.a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return c;
}

// `user` is the CGameMode that the constructor stored in the hooks. The round goes into the score
// because ScoreEvent needs it for the level factor.
void OnStarsRoundSet(void* user, int roundCounter)
{
    CGameMode* game = static_cast<CGameMode*>(user);
    game->m_Score.m_nRound = roundCounter;
    game->RestartTimer();
}
}  // namespace

CGameMode::CGameMode()
{
    g_pGameScore = &m_Score;
    g_StarsGameHooks.roundSet = OnStarsRoundSet;
    g_StarsGameHooks.user = this;
}

// Clears only what still points at this object, so a score or hook installed by someone else in
// the meantime stays in place.
CGameMode::~CGameMode()
{
    if (g_pGameScore == &m_Score)
        g_pGameScore = nullptr;
    if (g_StarsGameHooks.user == this)
        g_StarsGameHooks = TStarsGameHooks();
}

// Only the number changes here; StepTimeline notices the drop at the next frame and starts the red
// pulse. Taking 30 from a score of 10 leaves 0.
void CGameScore::SubtractScore(float points)
{
    m_fScore -= points;
    if (m_fScore < 0.0f)
        m_fScore = 0.0f;
}

namespace
{
void PlayDing2()
{
    if (g_pSoundAdmin && g_pSoundHalvex)
        g_pSoundAdmin->Play(SoundHalvex::Ding2, false);
}
}

// The class is the event code's upper four bits: 0x01 to 0x03 are class 0, 0x81 to 0x84 class 8
// and 0x91 class 9. Events such as 0x13 or 0x23 score points without a sound.
void CGameScore::PlayEventSound(int eventClass)
{
    switch (eventClass)
    {
    case 0:
        // A running lesson hears the scoring parts' events itself and answers them its own way.
        if (CLesson* lesson = g_pProcFly ? g_pProcFly->GetLesson() : nullptr)
            lesson->OnGameEvent(0);
        else
            PlayDing2();
        break;
    case 8:
        PlayDingSound();
        break;
    case 9:
        PlayDing2();
        break;
    default:
        break;
    }
}

// A code missing from the table gives 0 points, but ScoreEvent still plays its class's sound and
// restarts the repeat window.
int CGameScore::GetEventPoints(int event)
{
    static const int s_Points[][2] = {
        {0x01, 2},  {0x02, 5},  {0x03, 10}, {0x11, 2},  {0x12, 10}, {0x13, 50}, {0x21, 1},
        {0x22, 5},  {0x23, 30}, {0x81, 10}, {0x82, 30}, {0x83, 60}, {0x84, 100}, {0x91, 20},
    };
    for (const auto& row : s_Points)
        if (row[0] == event)
            return row[1];
    return 0;
}

// Round 0 has factor 0, so events that arrive while no round is set leave the score unchanged. The
// factor reaches 50 at round 7 and stays there; the clamp keeps the index inside the 13 entries.
int CGameScore::GetLevelFactor(int round)
{
    static const int s_Factors[13] = {0, 1, 2, 5, 10, 20, 40, 50, 50, 50, 50, 50, 50};
    if (round < 0)
        round = 0;
    if (round > 12)
        round = 12;
    return s_Factors[round];
}

void CGameScore::AddScore(int code)
{
    const int event = code & 0xff;
    const double window = (event >> 4) == 9 ? 3.0 : 0.2;
    // An ignored repeat does not restart the clock, so an event reported without pause scores
    // again each time the window since its last scoring has passed. Only the latest event is
    // remembered: A, B, A in quick succession scores three times.
    if (event != m_nLastEvent || m_EventClock.GetElapsed() > window)
        ScoreEvent(event);
    // The register is updated before the clock is tested, so the best keeps following the score
    // after "RECORD" has started. Only Start resets this clock, which limits the announcement to
    // one per game.
    if (TGameStats* record = GetStatsRecord())
        if (record->SetRegisterMax(0, static_cast<int32_t>(m_fScore)) && m_RecordClock.IsStopped())
            m_RecordClock.Restart();
}

void CGameScore::ScoreEvent(int event)
{
    m_nLastEvent = event;
    PlayEventSound(event >> 4);
    // Event 0x13 in round 2 gives 50 * 2 = 100 points, or 200 when inverted.
    int points = GetEventPoints(event) * GetLevelFactor(m_nRound);
    if (g_pEngineDynamic && g_pEngineDynamic->GetRigidBody())
    {
        // Works on a copy, so wrapping the angle leaves the body's attitude alone. Without the
        // wrap, a model that had rolled full turns could count as inverted while upright.
        float roll = g_pEngineDynamic->GetRigidBody()->m_Attitude.z;
        WrapAnglePi(roll);
        if (std::fabs(roll) > 1.5707964f)
            points *= 2;
    }
    m_fScore += static_cast<float>(points);
    m_EventClock.Restart();
}


float CGameScore::GetEnergyLevel()
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model)
        return 0.0f;
    float energy = 0.0f;
    // A charge of 5 % or less already counts as empty; 0.525 maps to 0.5. A missing battery makes
    // the cast yield null and leaves the energy at 0.
    if (const CPartBattery* battery = dynamic_cast<const CPartBattery*>(model->m_pBattery))
        energy = MapLinearClamped(battery->GetChargeNorm(), 0.05f, 1.0f, 0.0f, 1.0f);
    // A tank overrides the battery's value. One with capacity 0 counts as full, which also avoids
    // the division by zero.
    if (const CPartFuelTank* tank = dynamic_cast<const CPartFuelTank*>(model->m_pFuelTank))
        energy = tank->GetCapacity() == 0.0f ? 1.0f : tank->GetLevel() / tank->GetCapacity();
    return energy;
}

// m_LevelClock is left alone on purpose: Toggle starts the stars game first, and clearing the
// clock here would wipe out a level announcement begun by that round.
void CGameScore::Start()
{
    m_fScore = 0.0f;
    m_fShownScore = 0.0f;
    m_PopupClock.Init();
    m_RecordClock.Init();
    m_EndClock.Init();
    // Forgets the last game's record first, so that without a pilot GetStatsRecord returns null
    // instead of the old entry.
    m_nStatsIndex = -1;
    if (!g_pUserAdmin)
        return;
    // 255 stands for "no model" and also replaces a negative serial, so the key always gets a
    // non-negative number.
    int modelSerial = g_pEngineDynamic ? CProcFly::LoadedModelSerial() : 255;
    if (modelSerial < 0)
        modelSerial = 255;
    TGameStatsKey key;
    key.Set(TGameStatsKey::KIND_STARS, 0, 0, modelSerial, g_pScenario ? g_pScenario->GetScenarioNumber() : 0);
    bool added = false;
    m_nStatsIndex = g_pUserAdmin->FindOrAddGameStats(key, &added);
    if (TGameStats* record = GetStatsRecord())
    {
        if (added)
            record->SetRegister(0, FRESH_RECORD_BEST);
        record->AddResult(TGameStats::RESULT_STARTED);
    }
}

// Fetch the record anew for each use, as the callers here do, and do not keep the pointer.
TGameStats* CGameScore::GetStatsRecord() const
{
    return g_pUserAdmin && m_nStatsIndex >= 0 ? g_pUserAdmin->GetGameStatsRecord(m_nStatsIndex) : nullptr;
}

void CGameScore::ReleaseGraphics()
{
    // Released, not only forgotten: a registered rectangle would go on showing its help over
    // the flight after the game.
    for (int& rect : m_aRects)
        ReleaseMouseRect(&rect);
}

bool CGameScore::StepTimeline(bool hasModel, float energy, float speed2)
{
    // A gain opens a pop-up only when none is running: from 40 to 90 it reads "+50". A loss takes
    // over at once, with an empty text, so that only the score itself pulses.
    if (m_PopupClock.IsStopped() && m_fScore > m_fShownScore)
    {
        m_PopupText.Format("+%0.0f", m_fScore - m_fShownScore);
        m_bGain = true;
        m_PopupClock.Restart();
    }
    else if (m_fScore < m_fShownScore)
    {
        m_PopupText.Empty();
        m_bGain = false;
        m_PopupClock.Restart();
    }
    // Stopping the clock after its second is what lets the next gain open a new pop-up.
    if (!m_PopupClock.IsStopped() && m_PopupClock.GetElapsed() >= 1.0)
        m_PopupClock.Init();
    m_fShownScore = m_fScore;
    if (!m_LevelClock.IsStopped() && m_LevelClock.GetElapsed() >= LEVEL_SHOW_S)
        m_LevelClock.Init();

    // Without a model both energy and speed arrive as 0 and would look like a finished game, hence
    // hasModel. Once the clock runs, moving again does not call the end off.
    if (hasModel && energy <= 0.0f && speed2 < REST_SPEED2 && m_EndClock.IsStopped())
        m_EndClock.Restart();
    if (m_EndClock.IsStopped() || m_EndClock.GetElapsed() <= END_SHOW_S)
        return false;
    CStr text;
    CStr line;
    // A game that beat the pilot's best says so in its final line.
    const bool newBest = !m_RecordClock.IsStopped();
    // The translated text serves as the format string, so it may hold one integer placeholder and
    // no other.
    line.Format(Text(newBest ? "IDS_SCORE_FINAL_SCORE_NEW_RECORD" : "IDS_SCORE_FINAL_SCORE"), static_cast<int>(m_fScore));
    text.Format("\n%s\n", line.Get());
    Post(text.Get(), 1.0f, 8.0f, COL_PALE_YELLOW);
    m_EndClock.Init();
    return true;
}

void CGameScore::Draw(int W, int H, int collected, int total, int activeGroup)
{
    // The score's pulse and colour while a change shows.
    float pulse = 1.0f;
    TColorRGBA8 scoreColour = g_StdColors[COL_WHITE];
    if (!m_PopupClock.IsStopped())
    {
        // e falls from 1 to 0 over the pop-up's second. The clamp is needed because Run draws
        // before StepTimeline stops the clock, so the age can be past 1 s here.
        float e = 1.0f - static_cast<float>(m_PopupClock.GetElapsed());
        e = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
        // A gain starts at 1.75 times the size (0.5 * 1.5 + 1), a loss at 0.75; the factor e damps
        // the swing so that both end at exactly 1.
        pulse = (std::sin(6.2831853f * e) * 0.5f + 0.5f) * (m_bGain ? 1.5f : -0.5f) * e + 1.0f;
        LerpColorRGBA(&scoreColour, e, g_StdColors[COL_WHITE], g_StdColors[m_bGain ? COL_YELLOW : COL_RED]);
        if (!m_PopupText.IsEmpty())
        {
            const int a = static_cast<int>(255.0f * e);
            // The text drifts right and up while it fades: on a view 1000 pixels wide, from x 550
            // to 570.
            DrawShadowedText(0.57f * W + e * (0.55f * W - 0.57f * W), 0.39f * H + e * (0.42f * H - 0.39f * H),
                             m_PopupText.Get(), 1.0f, GR_TEXT_CENTER | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1,
                             WithAlpha(COL_WHITE, a), static_cast<uint8_t>(a));
        }
    }
    CStr text;
    TGRRect r;
    if (g_pEngineDynamic)
    {
        // Adding 0.5 rounds to the nearest percent, as the cast alone would cut 99.6 down to 99.
        text.Format("%d%%", static_cast<int>(GetEnergyLevel() * 100.0f + 0.5f));
        DrawShadowedText(W - 200.0f, 20.0f, text.Get(), 0.5f, GR_TEXT_RIGHT | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1,
                         WithAlpha(COL_GREEN, 150), 150, &r);
        SetHelp(&m_aRects[RECT_ENERGY], r, "IDS_SCORE_FUEL_LEFT");
    }
    else
        ReleaseMouseRect(&m_aRects[RECT_ENERGY]);
    const TGameStats* record = GetStatsRecord();
    const int32_t best = record ? record->GetRegister(0) : 0;
    // With no record at all a best of 0 is drawn; only an existing record still at its starting
    // value is hidden.
    if (!(record && best == FRESH_RECORD_BEST))
    {
        text.Format("%d", best);
        DrawShadowedText(W - 160.0f, 52.0f, text.Get(), 0.5f, GR_TEXT_CENTER | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1,
                         WithAlpha(COL_LIGHT_BLUE, 150), 150, &r);
        SetHelp(&m_aRects[RECT_BEST], r, "IDS_SCORE_RECORD");
    }
    else
        ReleaseMouseRect(&m_aRects[RECT_BEST]);
    text.Format("%d", static_cast<int>(m_fScore));
    DrawShadowedText(W - 160.0f, 20.0f, text.Get(), 0.5f * pulse, GR_TEXT_CENTER | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1,
                     scoreColour, 150, &r);
    SetHelp(&m_aRects[RECT_SCORE], r, "IDS_SCORE_HELP");
    const int star = g_SpriteIds[SPR_SCORE_STAR];
    if (star >= 0)
    {
        g_GRColor = g_StdColors[COL_WHITE];
        GR_DrawSpriteEx(star, W - 120.0f, 8.0f, 32, 32);
    }
    text.Format("%d/%d", collected, total);
    DrawShadowedText(W - 84.0f, 6.0f, text.Get(), 0.5f, GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_SHADOW1,
                     g_StdColors[COL_LIGHT_YELLOW], 150, &r);
    // The star and its count share one help.
    const int starsRight = r.x + r.w, starsBottom = std::max(r.y + r.h, 8 + 32);
    // The right and bottom edges were taken from the count's own rectangle before r is overwritten
    // here. With a count 50 wide at W - 84, the right edge is W - 34 and the joint width 86.
    r.x = W - 120;
    r.y = std::min(r.y, 8);
    r.w = starsRight - r.x;
    r.h = starsBottom - r.y;
    SetHelp(&m_aRects[RECT_STARS], r, "IDS_SCORE_STAR_HELP");

    if (!m_LevelClock.IsStopped())
    {
        // a falls from 1 to 0 and drives both size and opacity, so the text shrinks as it fades.
        // The test below skips the frame in which the time is up but StepTimeline has not yet
        // stopped the clock.
        const float a = 1.0f - static_cast<float>(m_LevelClock.GetElapsed() / LEVEL_SHOW_S);
        if (a > 0.0f)
        {
            const int colours[] = {COL_LIGHT_BLUE, COL_LIGHT_MAGENTA, COL_LIGHT_RED};
            // The colour follows the round, with dark grey outside rounds 1 to 3, while the number
            // shown is the active group.
            TColorRGBA8 c = m_nRound >= 1 && m_nRound <= 3 ? g_StdColors[colours[m_nRound - 1]] : TColorRGBA8{38, 38, 38, 255};
            c.a = static_cast<uint8_t>(static_cast<int>(255.0f * a));
            text.Format("%s %d", Text("IDS_SCORE_LEVEL"), activeGroup);
            DrawShadowedText(W / 2.0f, H / 2.0f, text.Get(), 5.0f * a, GR_TEXT_CENTER | GR_TEXT_MIDDLE | GR_TEXT_SHADOW2,
                             c, c.a);
        }
    }
    // Needs its own time limit because this clock is not stopped after the announcement:
    // StepTimeline reads a running one as "new best" for the final line.
    if (!m_RecordClock.IsStopped() && m_RecordClock.GetElapsed() <= RECORD_SHOW_S)
    {
        const float a = 1.0f - static_cast<float>(m_RecordClock.GetElapsed() / RECORD_SHOW_S);
        if (a > 0.0f)
            DrawShadowedText(W / 2.0f, H / 2.0f, "RECORD", 5.0f * a, GR_TEXT_CENTER | GR_TEXT_MIDDLE,
                             WithAlpha(COL_LIGHT_RED, static_cast<int>(180.0f * a) + 1), 0);
    }
    if (!m_EndClock.IsStopped() && m_EndClock.GetElapsed() <= END_SHOW_S)
    {
        const float a = 1.0f - static_cast<float>(m_EndClock.GetElapsed() / END_SHOW_S);
        // The opacity goes from 250 down to 100, so the text stays readable while it shrinks.
        DrawShadowedText(W / 2.0f, H / 2.0f, Text("IDS_SCORE_END_OF_GAME"), 3.0f * a, GR_TEXT_CENTER | GR_TEXT_MIDDLE,
                         WithAlpha(COL_RED, static_cast<int>(150.0f * a + 100.0f)), 0);
    }
}

// ---------------------------------------------------------------- the game mode

void CGameMode::Toggle()
{
    CStarsGame* stars = g_pScenario ? g_pScenario->GetStarsGame() : nullptr;
    if (!m_bActive)
    {
        // Checked before anything is changed, so a refusal leaves the flight as it was. It also
        // guards the use of `stars` below.
        if (!g_pScenario || !g_pScenario->HasStarsGame())
        {
            Post(Text("IDS_GAME_NOT_DEFINED_FOR_THIS_SCENARIO"), 0.0f, 2.0f, COL_PEACH);
            return;
        }
        m_bActive = true;
        if (g_pEngineDynamic)
        {
            // The game ends on spent energy, so it begins with a recharge and with both freezes
            // off.
            g_pEngineDynamic->RechargeFuelAndBatteries(1.0f, 1);
            g_pEngineDynamic->SetFuelBattFreeze(false);
            g_pEngineDynamic->SetFuelMinFreeze(false);
        }
        g_pScenario->SelectModelPredefPos(g_pScenario->GetCurrentRow());
        stars->Start();
        if (g_pProcFly)
        {
            g_pProcFly->MoveCamerasToPilot();
            g_pProcFly->ResetModel();
            g_pProcFly->ResetModelDynamics();
        }
        if (g_pCameraMain)
        {
            g_pCameraMain->SetMode(MODE_FOLLOW);
            g_pCameraMain->ResetMode();
        }
        // Comes after stars->Start, whose round may already have started the level announcement.
        m_Score.Start();
        return;
    }
    // Reached by the user's switch, by Stop and from Run at the end of a game alike. The flag
    // drops first, so IsGameModeActive is already false during the clean-up.
    m_bActive = false;
    if (g_pEngineDynamic)
        g_pEngineDynamic->RechargeFuelAndBatteries(1.0f, 0);
    if (g_pProcFly)
    {
        g_pProcFly->MoveCamerasToPilot();
        g_pProcFly->ResetModel();
    }
    if (stars)
        stars->SetRound(0);
    if (g_pCameraMain)
    {
        g_pCameraMain->SetMode(ZOOM_MANUAL);
        g_pCameraMain->ResetMode();
    }
    // Run draws no more from here on, so nothing else would take the help rectangles away.
    m_Score.ReleaseGraphics();
}

void CGameMode::Run()
{
    if (!m_bActive)
        return;
    const TGRRect* view = GR_GetViewport();
    const int W = view ? view->w : 0, H = view ? view->h : 0;
    const CStarsGame* stars = g_pScenario ? g_pScenario->GetStarsGame() : nullptr;
    const CRigidBody* body = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr;
    // Squared speed spares the root; the rest limit of 0.1 corresponds to about 0.32 m/s.
    const float speed2 = body ? Vec3Dot(body->m_Velocity, body->m_Velocity) : 0.0f;
    m_Score.Draw(W, H, stars ? stars->GetCollected() : 0, stars ? stars->GetTotal() : 0,
                 stars ? stars->GetActiveGroup() : 0);
    if (g_pScenario && g_pScenario->GetStarsGame())
        g_pScenario->GetStarsGame()->DrawGuide(W, g_pProcFly ? g_pProcFly->TopMenuBarBottom() : 0);
    // Must stay after Draw: Toggle releases the help rectangles, and drawing afterwards would
    // register them again with the game already off.
    if (m_Score.StepTimeline(body != nullptr, CGameScore::GetEnergyLevel(), speed2))
        Toggle();
}
