// AST_Game.cpp - the game object: screen modes, the per-frame driver, the play field's layout
// and the HUD.
#include "asteroids/AST_Game.h"

#include <cmath>
#include <cstring>

#include "asteroids/AST_Host.h"
#include "core/Property.h"
#include "fly/FLY_Modes.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "records/USR_Hooks.h"

CAsteroidsGame* g_pAsteroids = nullptr;

namespace
{
CAsteroidsHost s_NullHost;
CAsteroidsHost* s_pHost = &s_NullHost;

// A loaded profile leaves no record pointer valid: the game forgets its record and its marks.
void OnPilotLoaded()
{
    if (g_pAsteroids)
        g_pAsteroids->OnUserLoaded();
}
}  // namespace

CAsteroidsHost& AstHost() { return *s_pHost; }
void SetAsteroidsHost(CAsteroidsHost* host) { s_pHost = host ? host : &s_NullHost; }

void AsteroidsStopSounds()
{
    for (int i = 0; i < AST_SND_COUNT; ++i)
        AstHost().StopGameSound(i);
}

CAsteroidsGame::CAsteroidsGame()
{
    g_pAsteroids = this;
    SetPilotLoadedListener(&OnPilotLoaded);
    m_World.m_pGame = this;
    m_Select.Init();
    InitVectorFont();
    m_apTexts[AST_TEXT_LIVES] = new CVectorText(0.7f, AST_ALIGN_LEFT);
    m_apTexts[AST_TEXT_SCORE] = new CVectorText(0.7f, AST_ALIGN_CENTRE);
    m_apTexts[AST_TEXT_LEVEL] = new CVectorText(0.7f, AST_ALIGN_CENTRE);
    m_apTexts[AST_TEXT_MESSAGE] = new CVectorText(0.6f, AST_ALIGN_CENTRE);
    m_apTexts[AST_TEXT_RESTART] = new CVectorText(0.3f, AST_ALIGN_CENTRE);
    m_apTexts[AST_TEXT_FLIGHT_MODE] = new CVectorText(0.7f, AST_ALIGN_LEFT);
}

CAsteroidsGame::~CAsteroidsGame()
{
    End();
    if (g_pAsteroids == this)
    {
        g_pAsteroids = nullptr;
        SetPilotLoadedListener(nullptr);
    }
}

void CAsteroidsGame::End()
{
    for (CVectorText*& t : m_apTexts)
    {
        delete t;
        t = nullptr;
    }
    FreeVectorFont();
}

void CAsteroidsGame::SetText(int which, const char* text)
{
    if (which >= 0 && which < AST_TEXTS && m_apTexts[which])
        m_apTexts[which]->SetText(text);
}

void CAsteroidsGame::ShowMessage(const char* text, float seconds)
{
    SetText(AST_TEXT_MESSAGE, text);
    m_MessageStart = AstHost().Now();
    m_fMessageDuration = seconds;
}

// ---------------------------------------------------------------- modes

void CAsteroidsGame::SetMode(int mode)
{
    CAsteroidsHost& host = AstHost();
    SetText(AST_TEXT_SCORE, "");
    SetText(AST_TEXT_LIVES, "");
    SetText(AST_TEXT_LEVEL, "");
    SetText(AST_TEXT_RESTART, "");
    ShowMessage("", FLOAT_MAX_VALUE);

    switch (m_nMode)
    {
    case AST_MODE_OFF: ActivateScreen(); break;
    case AST_MODE_MODEL_CHOICE: host.RestoreArrowCursor(); break;
    case AST_MODE_SELECT: m_Select.Leave(); break;
    case AST_MODE_GAME: m_World.Leave(); break;
    default: break;
    }
    m_nMode = mode;
    switch (mode)
    {
    case AST_MODE_OFF: RestoreFlyScreen(); break;
    case AST_MODE_MODEL_CHOICE: EnterModelChoice(); break;
    case AST_MODE_INTRO: m_Intro.Enter(); break;
    case AST_MODE_SELECT: m_Select.Enter(); break;
    case AST_MODE_GAME: m_World.StartGame(); break;
    default: break;
    }
}

void CAsteroidsGame::Toggle()
{
    if (m_nMode == AST_MODE_OFF)
        SetMode(AST_MODE_MODEL_CHOICE);
    else if (m_nMode >= AST_MODE_MODEL_CHOICE && m_nMode <= AST_MODE_GAME)
        SetMode(AST_MODE_OFF);
}

void CAsteroidsGame::ActivateScreen()
{
    FLY_SetAsteroidsActive(true);
    m_fTimeScaleFound = AstHost().GetTimeScale();
    AstHost().ReleaseGraphics();
}

bool CAsteroidsGame::ModelQualifies() { return AstHost().ModelQualifies(); }

void CAsteroidsGame::EnterModelChoice()
{
    if (ModelQualifies())
    {
        SetMode(AST_MODE_INTRO);
        return;
    }
    AstHost().ShowGameModelChoice();
    m_Intro.FadeOutMusic(5.0f);
}

void CAsteroidsGame::RunModelChoice()
{
    if (AstHost().IsModelChoiceShown())
        return;
    SetMode(ModelQualifies() ? AST_MODE_INTRO : AST_MODE_OFF);
}

void CAsteroidsGame::RestoreFlyScreen()
{
    CAsteroidsHost& host = AstHost();
    FLY_SetAsteroidsActive(false);
    host.SetInstrumentPanelMode(2);
    host.HideCloseUpAndMap();
    host.SetMainClearBlack(false);
    AsteroidsStopSounds();
    m_Intro.FadeOutMusic(1.0f);
    host.SetMenusAutoHide(false);
    host.HideScenery(false);
    host.HideModel(false);
    host.SuspendPersons(false);
    host.RestoreModel();
    host.ResetCameras();
    host.SetWindPreset(2);
    host.SetBirds(true);
    // The flight-mode gate may have frozen the simulation: the time scale goes back to what
    // the game found.
    host.SetTimeScale(m_fTimeScaleFound);
}

void CAsteroidsGame::SyncSoundPause()
{
    CAsteroidsHost& host = AstHost();
    const bool want = m_nMode == AST_MODE_SELECT ? true : host.IsPaused();
    if (want == m_bSoundsPaused)
        return;
    for (int i = 0; i < AST_SND_COUNT; ++i)
        host.PauseGameSound(i, want);
    m_bSoundsPaused = want;
}

int CAsteroidsGame::Run()
{
    CAsteroidsHost& host = AstHost();
    switch (m_nMode)
    {
    case AST_MODE_OFF: return 0;
    case AST_MODE_MODEL_CHOICE: RunModelChoice(); return 0;
    default: break;
    }
    SyncSoundPause();
    if (host.IsPaused() && !host.IsSingleStep())
        return 0;
    switch (m_nMode)
    {
    case AST_MODE_INTRO: m_Intro.Run(); break;
    case AST_MODE_SELECT: m_Select.Run(); break;
    case AST_MODE_GAME: m_World.Run(); break;
    default: break;
    }
    return 0;
}

int CAsteroidsGame::Render2D()
{
    if (m_nMode == AST_MODE_INTRO)
        m_Intro.Render2D();
    else if (m_nMode == AST_MODE_SELECT)
        m_Select.Render2D();
    return 0;
}

void CAsteroidsGame::RenderOverlay()
{
    if (m_nMode == AST_MODE_OFF)
        return;
    if (m_nMode == AST_MODE_SELECT)
    {
        UpdateLayout();
        m_Select.RenderOverlay();
    }
    else if (m_nMode == AST_MODE_GAME)
    {
        UpdateLayout();
        m_World.RenderOverlay();
    }
    DrawHud();
}

int CAsteroidsGame::DeliverKeyEvent(const TKeyEvent& ev)
{
    switch (m_nMode)
    {
    case AST_MODE_INTRO: return m_Intro.DeliverKeyEvent(ev);
    case AST_MODE_SELECT: return m_Select.DeliverKeyEvent(ev);
    case AST_MODE_GAME: return m_World.DeliverKeyEvent(ev);
    default: return 0;
    }
}

void CAsteroidsGame::DebugNext() { m_World.DebugDamageAll(); }

void CAsteroidsGame::DebugPrev()
{
    if (m_nMode == AST_MODE_GAME && m_World.Ship() && m_World.Ship()->m_nState == AST_ALIVE)
        m_World.Ship()->DestroyShip();
}

void CAsteroidsGame::OnUserLoaded()
{
    m_World.m_nRecord = -1;
    m_Select.SetButtonColours();
}

// ---------------------------------------------------------------- play field and HUD

void CAsteroidsGame::UpdateLayout()
{
    if (!AstHost().ProjectWindowCorners(&m_CornerLow, &m_CornerHigh))
        return;
    const float w = std::fabs(m_CornerHigh.x - m_CornerLow.x), h = std::fabs(m_CornerHigh.y - m_CornerLow.y);
    if (w <= 0.0f || h <= 0.0f)
        return;
    m_fFieldWidth = w;
    m_fFieldHeight = h;
    m_apTexts[AST_TEXT_LIVES]->m_Pos = TVec2{-0.45f * w, 0.425f * h};
    m_apTexts[AST_TEXT_SCORE]->m_Pos = TVec2{0.0f, 0.425f * h};
    m_apTexts[AST_TEXT_LEVEL]->m_Pos = TVec2{0.2f * w, 0.425f * h};
    m_apTexts[AST_TEXT_FLIGHT_MODE]->m_Pos = TVec2{0.4f * w, 0.425f * h};
    m_apTexts[AST_TEXT_MESSAGE]->m_Pos = TVec2{0.0f, -0.1f * h};
    m_apTexts[AST_TEXT_RESTART]->m_Pos = TVec2{0.0f, -0.475f * h};
}

TVec2 CAsteroidsGame::ScreenToField(float px, float py) const
{
    int vw = 1, vh = 1;
    AstHost().GetViewportSize(&vw, &vh);
    if (vw <= 0 || vh <= 0)
        return TVec2{};
    return TVec2{(px / (float)vw - 0.5f) * m_fFieldWidth, (0.5f - py / (float)vh) * m_fFieldHeight};
}

void CAsteroidsGame::DrawHud()
{
    CAsteroidsHost& host = AstHost();
    if (m_fMessageDuration < host.Now() - m_MessageStart)
        SetText(AST_TEXT_MESSAGE, "");
    if (host.IsPaused())
    {
        const char* t = LookupDisplayText("IDS_ASTEROIDS_PAUSE", true);
        SetText(AST_TEXT_MESSAGE, t && t[0] ? t : "PAUSE");
    }
    static const int order[] = {AST_TEXT_LIVES, AST_TEXT_SCORE, AST_TEXT_LEVEL, AST_TEXT_FLIGHT_MODE,
                                AST_TEXT_MESSAGE, AST_TEXT_RESTART};
    for (int i : order)
        if (m_apTexts[i])
            m_apTexts[i]->Draw();
}
