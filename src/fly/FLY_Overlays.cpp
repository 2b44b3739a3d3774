// FLY_Overlays.cpp - the fly screen's 2-D overlays over its views: the overlay pass (pause
// text, warning panel, time scale, mouse emulation, pilot box, corner logos, debug texts) over
// the main fly view and under the windows, the top menu over everything, the instrument-panel
// pass of the main fly view (instrument panel and both message boards), the camera path's
// fade-in, the "City" site's safety warnings and the model-reset transition.
//
// Each pass reads the state its owners keep (the fly screen, the boards, the panels) and
// changes nothing but its own fades and clocks.
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"

#include <algorithm>

#include "asteroids/AST_Game.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_RecordReplay.h"
#include "fly/FLY_Splash.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_Lesson.h"
#include "dynamics/PartSet.h"
#include "fly/FLY_PilotAssists.h"
#include "parts/T_Wing3.h"
#include "scenario/Wind.h"
#include "graphics/SG_Scene.h"
#include "records/USR_UserAdmin.h"
#include "plugin/PluginLoaderDLL.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "views/V_ViewAdmin.h"
#include "views/V_ViewFly.h"

namespace
{
// 0.5 km/h, squared, in m/s: slower than this the model stands still.
const float kStillSpeedSq = 0.019290125f;
// "PAUSE" is drawn at this scale of its font, and no smaller than the second where the room
// between the on-screen display's rows is short.
const float kPauseScale = 1.5f, kPauseScaleMin = 0.6f;
// The pilot box stays up this long after entering the fly screen while the model stands.
const float kUserBoxTime_s = 30.0f;

const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

}  // namespace

void DrawShadowed(int font, int x, int y, const char* text, float scale, uint32_t flags, const TColorRGBA8& colour,
                  uint8_t shadowAlpha, TGRRect* pRect)
{
    g_GRColor = colour;
    g_GRShadowColor = TColorRGBA8{0, 0, 0, shadowAlpha};
    g_GRTextFlags = flags;
    GR_DrawText(font, x, y, text, scale, pRect);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

// ---------------------------------------------------------------- the overlay pass

void CProcFly::RenderOverlays()
{
    GR_SetViewport2DDisplay(4, "Overlays");
    if (g_pAsteroids)
    {
        g_pAsteroids->Render2D();
        GR_SetViewport2DDisplay(4, "Overlays");
    }
    const TGRRect* vp = GR_GetViewport();
    const int w = vp->w, h = vp->h;

    TGRRect pause;
    float pauseScale = 1.0f;
    if (GetPauseTextRect(w, h, &pause, &pauseScale))
        DrawShadowed(F_44_ArialBold, w / 2, pause.y + pause.h, PauseText(), pauseScale,
                     GR_TEXT_CENTER | GR_TEXT_BOTTOM | GR_TEXT_SHADOW1, TColorRGBA8{255, 20, 25, 150}, 255);

    if (m_pDwpPanel)
        m_pDwpPanel->Render();

    int lampBottom = RenderRecorderLamp(w);
    if (g_TimeScale != 1.0f && g_TimeScaleLabel && g_TimeScaleLabel[0])
        DrawShadowed(F_12_Arial_W, w - 10, lampBottom + 4, g_TimeScaleLabel, 1.0f,
                     GR_TEXT_RIGHT | GR_TEXT_TOP | GR_TEXT_SHADOW1, g_StdColors[COL_YELLOW], 255);

    if (m_bShowPluginDebug && g_pPluginLoaderDLL)
    {
        CStr text("Plugin Debug Info\n");
        g_pPluginLoaderDLL->GetDebugText(&text);
        DrawShadowed(F_10_Arial_W, 10, lampBottom + 20, text, 1.0f, GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_SHADOW1,
                     g_StdColors[COL_WHITE], 255);
    }
    // The running lesson's display is drawn by Render after the views, over the dialogs too.

    if (g_pInput && (g_pInput->IsOverride(0) || g_pInput->IsOverride(1)))
        DrawShadowed(F_12_Arial_W, w / 2, h - 40, Text("IDS_FDBK_MOUSE_EMULATION_FROM_TX"), 1.0f,
                     GR_TEXT_CENTER | GR_TEXT_BOTTOM | GR_TEXT_SHADOW1, g_StdColors[COL_LIGHT_YELLOW], 255);

    UpdateUserBoxFade();
    TGRRect box;
    if (GetShownUserBox(w, h, &box))
        g_pUserAdmin->DrawUserBox(box.x, box.y, box.w, true, (int)(m_fUserBoxFade * 255.0f));

    DrawCornerLogos(128);

    GR_SetViewport2DDisplay(4, "Overlays");
    RenderDebugTexts();
}

void CProcFly::StepDebugPart(bool next)
{
    CPartSet* parts = g_pEngineDynamic ? g_pEngineDynamic->GetPartSet() : nullptr;
    const int last = parts && parts->GetCount() > 0 ? parts->GetCount() - 1 : 0;
    int& page = m_nDebugPartPage;
    int& index = m_nDebugPartIndex;
    if (next)
    {
        if (page < 3)
            page++, index = 0;
        else if (index < last)
            index++;
        else
            page = 0, index = 0;
    }
    else
    {
        if (page == 3 && index > 0)
            index--;
        else if (page > 0)
            page--;
        else
            page = 3, index = last;
    }
}

void CProcFly::RenderDebugTexts()
{
    const TColorRGBA8 white = g_StdColors[COL_WHITE];
    if (m_bShowWindDebug && g_pWind)
    {
        g_pWind->RenderTurbulenceDebug();
        CStr text;
        g_pWind->DebugText(text);
        DrawShadowed(F_08_PixelShadow_NP, 50, 600, text, 1.0f, GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_SHADOW1, white, 255);
    }
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_bShowPartInfo && model)
    {
        CStr text;
        TColorRGBA8 colour = white;
        CPartSet* parts = model->GetPartSet();
        switch (m_nDebugPartPage)
        {
        case 0: model->DebugPrint(text); break;
        case 1:
            if (m_pAssists)
                m_pAssists->DebugText(text);
            colour = g_StdColors[COL_YELLOW];
            break;
        case 2:
        {
            int pos = 0;
            while (CPart* wing = parts ? parts->FindPartOfType(PART_WING3, &pos) : nullptr)
                static_cast<CPartWing3*>(wing)->PrintAverages(text);
            colour = g_StdColors[COL_MAGENTA];
            break;
        }
        default:
            if (CPart* part = parts ? parts->GetPart(m_nDebugPartIndex) : nullptr)
                part->DebugPrint(text);
            colour = g_StdColors[COL_GREEN];
            break;
        }
        DrawShadowed(F_08_PixelShadow_NP, 40, 40, text, 1.0f, GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_SHADOW1, colour, 255);
    }
    if (g_pScenario && g_pScenario->GetScene())
        g_pScenario->GetScene()->DrawDebugText();
}

// The top menu bar (FLY_TopMenu.cpp) over everything, the windows too: it sees the keys and
// clicks before any view does.
void CProcFly::RenderMenuOverlay()
{
    GR_SetViewport2DDisplay(4, "Overlays");
    const bool modal = m_ViewConfig.GetAdmin() && m_ViewConfig.GetAdmin()->IsModalViewActive();
    if (!g_bLessonRunning && !g_bAsteroidsActive && !modal)
        RenderTopMenu();
}

// The recorder's lamp at the top right: a red record mark and the recorded time while recording,
// a green play mark and the time of the replay while one runs. It sits in the menu bar's row
// when the bar leaves room beside it, else under the bar, and under the close-up window while
// that covers the place. Returns the lamp's bottom edge (the top margin when none shows).
int CProcFly::RenderRecorderLamp(int w)
{
    const CCommandMenu* bar = GetTopMenuBar();
    const bool barShown = TopMenuBarBottom() > 0;
    int top = barShown ? TopMenuBarBottom() + 4 : 30;
    if (!m_pRecorder || (m_nRecorderMode != 1 && m_nRecorderMode != 3))
        return top;
    const bool recording = m_nRecorderMode == 1;
    CStr text;
    if (recording)
        text.Format(TranslatedFormat("IDS_FLY_LAMP_RECORDING"), FormatMinSecShort(m_pRecorder->GetTime()));
    else
    {
        CStr length(FormatMinSecShort(m_pRecorder->GetReplayLength()));
        text.Format(TranslatedFormat("IDS_FLY_LAMP_REPLAY"), FormatMinSecShort(m_pRecorder->GetReplayTime()),
                    length.c_str());
    }
    const int size = 20;
    int textW = 0, textH = 0;
    GR_MeasureText(F_12_Arial_W, text.c_str(), &textW, &textH);
    const int boxW = textW + size + 18, boxH = size + 6;
    const int boxX = w - 10 - boxW;
    if (barShown && bar->x + bar->w + 10 <= boxX)
        top = bar->y + (bar->h - boxH) / 2;
    else if (const CViewFly* closeUp = m_ViewConfig.GetCloseUpView())
    {
        int vx, vy, vw, vh;
        closeUp->GetRect(&vx, &vy, &vw, &vh);
        if (closeUp->IsVisible() && vx < w - 10 && vx + vw > boxX && vy < top + boxH)
            top = vy + vh + 4;
    }
    if (top < 0)
        top = 0;
    const TColorRGBA8 colour = recording ? TColorRGBA8{255, 70, 60, 255} : TColorRGBA8{110, 230, 110, 255};
    g_GRColor = TColorRGBA8{0, 0, 0, 150};
    GR_FillRect(boxX, top, boxW, boxH);
    const int sprite = GR_FindSpriteQuiet(recording ? "APP_CIRCLE_UC_REC" : "APP_RIGHT_P_PLAY");
    if (sprite >= 0)
    {
        g_GRColor = colour;
        GR_DrawSpriteEx(sprite, (float)(boxX + 6), (float)(top + 3), size, size);
    }
    DrawShadowed(F_12_Arial_W, w - 16, top + boxH / 2, text.c_str(), 1.0f,
                 GR_TEXT_RIGHT | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1, colour, 255);
    return top + boxH;
}

bool CProcFly::PlaceUserBox(int w, int h, TGRRect* pBox) const
{
    (void)w;
    // In the way: the instruments drawn and the column of lamps on at the left.
    TGRRect obstacles[CInstrumentPanel::INS_COUNT + 1];
    int n = m_pInsPanel && g_pEngineDynamic ? m_pInsPanel->GetDrawnRects(obstacles, CInstrumentPanel::INS_COUNT) : 0;
    if (m_pDwpPanel && m_pDwpPanel->GetLampsRight() > 0)
        obstacles[n++] = TGRRect{0, 0, m_pDwpPanel->GetLampsRight(), m_pDwpPanel->GetLampsBottom()};
    const int top = TopMenuBarBottom() + 4;
    // At the bottom left; narrowed to keep left of what is in its rows, else lifted above it.
    TGRRect box{20, h - 197, 300, CUserAdmin::USER_BOX_HEIGHT};
    for (int tries = 0; tries <= 2 * n; ++tries)
    {
        const TGRRect* hit = nullptr;
        for (int i = 0; i < n && !hit; ++i)
        {
            if (GR_RectsOverlap(obstacles[i], box))
                hit = &obstacles[i];
        }
        if (!hit)
        {
            *pBox = box;
            return box.y >= top;
        }
        if (hit->x - 8 - 4 >= CUserAdmin::USER_BOX_NARROWEST)
        {
            box.x = 4;
            box.w = std::min(box.w, hit->x - 8 - 4);
        }
        else
            box.y = hit->y - box.h - 8;
        if (box.y < top)
            return false;
    }
    return false;
}

const char* CProcFly::PauseText() const { return m_bPluginPause ? "Plugin Pause" : Text("IDS_PAUSE"); }

bool CProcFly::GetPauseTextRect(int w, int h, TGRRect* pRect, float* pScale) const
{
    if (!(m_bFrozen || m_bPluginPause) || !m_bPauseOverlay || g_bAsteroidsActive)
        return false;
    // At the window's foot, or above the instrument panel and the pilot box where they are in
    // its way: it was drawn over the dials.
    int bottom = h - 40, top = 0;
    const int panelTop = m_pInsPanel && g_pEngineDynamic ? m_pInsPanel->GetDrawnTop() : -1;
    if (panelTop > 0)
        bottom = std::min(bottom, panelTop - 4);
    // Between the on-screen display's top and bottom rows, which run across the view: it was
    // drawn over the bottom ones. Drawn smaller where the room between them is short.
    if (const CViewFly* view = GetMainView(); view && view->IsVisible() && view->GetOsdBottomRowsTop() > 0)
    {
        bottom = std::min(bottom, view->GetOsdBottomRowsTop());
        top = view->GetOsdTopRowsBottom();
    }
    const uint32_t flags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_CENTER | GR_TEXT_BOTTOM;
    float scale = kPauseScale;
    const auto measure = [&](int y) {
        GR_MeasureTextRect(F_44_ArialBold, w / 2, y, PauseText(), scale, pRect);
        if (pRect->y < top && pRect->h > 0)
        {
            scale = std::max(kPauseScale * (float)(y - top) / (float)pRect->h, kPauseScaleMin);
            GR_MeasureTextRect(F_44_ArialBold, w / 2, y, PauseText(), scale, pRect);
        }
    };
    measure(bottom);
    TGRRect box;
    if (GetShownUserBox(w, h, &box) && box.x < pRect->x + pRect->w && pRect->x < box.x + box.w &&
        box.y < pRect->y + pRect->h)
        measure(std::min(bottom, box.y - 4));
    g_GRTextFlags = flags;
    if (pScale)
        *pScale = scale;
    return true;
}

bool CProcFly::GetShownUserBox(int w, int h, TGRRect* pBox) const
{
    return g_pUserAdmin && g_pUserAdmin->HasUser() && m_fUserBoxFade > 0.0f && PlaceUserBox(w, h, pBox);
}

void CProcFly::RestartUserBoxTimer() { m_UserBoxClock.Restart(); }

void CProcFly::UpdateUserBoxFade()
{
    if (g_pEngineDynamic)
    {
        const TVec3& v = g_pEngineDynamic->GetRigidBody()->m_Velocity;
        if (v.x * v.x + v.y * v.y > kStillSpeedSq)
            m_UserBoxClock.Pause();
    }
    const float dt = 2.0f * g_RealFrameTime;
    if (!m_UserBoxClock.IsStopped() && m_UserBoxClock.GetElapsed() < kUserBoxTime_s)
        m_fUserBoxFade = m_fUserBoxFade + dt > 1.0f ? 1.0f : m_fUserBoxFade + dt;
    else
        m_fUserBoxFade = m_fUserBoxFade - dt < 0.0f ? 0.0f : m_fUserBoxFade - dt;
}

// ---------------------------------------------------------------- the main fly view's 2-D pass

void CProcFly::RenderInstrumentPanel()
{
    TimeStat_Start("Instrument Panel");
    // Laid out for the main view as drawn: the whole window, or its half beside the close-up.
    if (m_pInsPanel && GR_GetViewport())
        m_pInsPanel->FitToView(GR_GetViewport()->w, GR_GetViewport()->h);
    if (m_pInsPanel && g_pEngineDynamic)
        m_pInsPanel->Render(m_nInstrumentPanelMode == 2 || m_nInstrumentPanelMode == 3);
    TimeStat_Stop("Instrument Panel");
    if (g_pGameMode)
        g_pGameMode->Run();
    if (m_nSnapshotMode > 2)
        return;
    const bool mainShown = g_pFeedbackText && !IsResetRunning();
    KeepBoardsClearOfLesson();
    if (g_pFeedbackTextLower)
    {
        // A command's echo goes above the centred board's lines: above where they go, and
        // above where they were drawn in the last frame while they slide. Where they go does not
        // depend on the echo, so the two do not push each other to and fro from frame to frame.
        const TGRRect* view = GR_GetViewport();
        int mainTop = mainShown && view ? g_pFeedbackText->PlannedTop(view->w, view->h) : 0;
        const int drawnTop = mainShown ? g_pFeedbackText->GetDrawnTop() : 0;
        if (drawnTop > 0)
            mainTop = mainTop > 0 ? std::min(mainTop, drawnTop) : drawnTop;
        g_pFeedbackTextLower->m_nBottomLimit = mainTop > 0 ? mainTop - 4 : 0;
        g_pFeedbackTextLower->Render();
        // No room above them: the centred lines start under the echo.
        const int echoBottom = g_pFeedbackTextLower->GetDrawnBottom();
        if (mainShown && echoBottom > 0 && mainTop > 0 && echoBottom > mainTop - 4)
            g_pFeedbackText->m_nTopLimit = std::max(g_pFeedbackText->m_nTopLimit, echoBottom + 4);
    }
    if (mainShown)
        g_pFeedbackText->Render();
}

void CProcFly::KeepBoardsClearOfLesson()
{
    // The lesson's report lies over the flight: the boards' lines ("Crashed!", the damage)
    // would show through it. Hidden, they still age and expire.
    const bool report = m_pLesson && m_pLesson->IsReportShown();
    for (CFeedbackText* board : {g_pFeedbackText, g_pFeedbackTextLower})
        if (board)
            board->m_bHidden = report;
}

bool CProcFly::GetLessonBoardRoom(int* pTop, int* pBottom, int* pLeft) const
{
    if (!m_pLesson || m_pLesson->IsReportShown() || m_nSnapshotMode >= 3)
        return false;
    const CLesson::TBoardRoom& room = m_pLesson->GetBoardRoom();
    *pTop = room.top;
    *pBottom = room.bottom;
    *pLeft = room.left;
    return true;
}

// ---------------------------------------------------------------- camera path and the "City" site

float CProcFly::CameraPathFadeAlpha(float pathTime_s)
{
    const float b = pathTime_s > 5.0f ? 0.0f : (pathTime_s < 0.0f ? 1.0f : 1.0f - pathTime_s / 5.0f);
    return 255.0f * ApplyExpo(b, -0.75f);
}

void CProcFly::RenderCameraPathFade()
{
    if (!g_pCameraMain)
        return;
    const int a = (int)CameraPathFadeAlpha(g_pCameraMain->pathTime);
    if (a == 0)
        return;
    const TGRRect* vp = GR_GetViewport();
    g_GRColor = TColorRGBA8{0, 0, 0, (uint8_t)a};
    GR_FillRect(0, 0, vp->w, vp->h);
}

void CProcFly::RenderCitySafetyWarning()
{
    if (!g_pCameraMain || !g_pCameraMain->IsPathPlaying() || !g_pScenario || strcmp(g_pScenario->GetName(), "City") != 0)
        return;
    const float t = m_fCityWarningTime;
    const float E = TABLE7_END_MARKER;
    const float factor[3] = {
        InterpolateTable7(t, 0, 0, 0.09f, 0.95f, 0.1f, 1, 0.3f, 1, 0.4f, 0, E, 0, E + 1, 0),
        InterpolateTable7(t, 0.3f, 0, 0.39f, 0.95f, 0.4f, 1, 0.6f, 1, 0.7f, 0, E, 0, E + 1, 0),
        InterpolateTable7(t, 0.6f, 0, 0.69f, 0.95f, 0.7f, 1, 0.9f, 1, 1.0f, 0, E, 0, E + 1, 0),
    };
    const TGRRect* vp = GR_GetViewport();
    const float s = (vp->w - 800) / 1120.0f * 0.2f + 0.3f;
    static const char* const kKeys[3] = {"IDS_SCN_CITY_SAFETY_WARNING_A1", "IDS_SCN_CITY_SAFETY_WARNING_A2",
                                         "IDS_SCN_CITY_SAFETY_WARNING_A3"};
    const TColorRGBA8 colours[3] = {{50, 50, 255, 255}, {20, 90, 255, 255}, {200, 60, 65, 255}};
    const float lift[3] = {0.0f, 100.0f, 280.0f};
    for (int i = 0; i < 3; ++i)
    {
        const int alpha = (int)(255.0f * (t >= 0.0f && t <= 1.0f ? factor[i] : 0.0f));
        if (alpha <= 0)
            continue;
        TColorRGBA8 c = colours[i];
        c.a = (uint8_t)alpha;
        DrawShadowed(F_44_ArialBold, vp->w / 2, (int)(vp->h - 50 - lift[i] * s), Text(kKeys[i]),
                     s * (alpha / 255.0f * 0.2f + 1.0f), GR_TEXT_CENTER | GR_TEXT_BOTTOM | GR_TEXT_SHADOW2, c,
                     (uint8_t)alpha);
    }
    m_fCityWarningTime += g_ScaledFrameTime / 30.0f;
}

// ---------------------------------------------------------------- model-reset transition

bool CProcFly::GetResetTransition(int* pAlpha, float* pProgress_s)
{
    const float dA = m_afPhaseDuration[0], dB = m_afPhaseDuration[1], dC = m_afPhaseDuration[2];
    float a = 0.0f, p = 0.0f;
    if (!m_ResetPhase[0].IsStopped())
    {
        const float t = (float)m_ResetPhase[0].GetElapsed();
        a = 255.0f * ApplyExpo(dA > 0.0f ? (t / dA < 1.0f ? t / dA : 1.0f) : 1.0f, 0.25f);
        p = t;
    }
    else if (!m_ResetPhase[1].IsStopped())
    {
        a = 255.0f;
        p = dA + (float)m_ResetPhase[1].GetElapsed();
    }
    else if (!m_ResetPhase[2].IsStopped())
    {
        const float c = (float)m_ResetPhase[2].GetElapsed();
        a = 255.0f * ApplyExpo(1.0f - (dC > 0.0f ? (c / dC < 1.0f ? c / dC : 1.0f) : 1.0f), -0.5f);
        p = dA + dB + c;
    }
    *pAlpha = (int)a;
    *pProgress_s = p;
    return *pAlpha > 0;
}

void CProcFly::RenderResetTransition()
{
    int a = 0;
    float p = 0.0f;
    if (!GetResetTransition(&a, &p))
        return;
    const float total = m_afPhaseDuration[0] + m_afPhaseDuration[1] + m_afPhaseDuration[2];
    const int l = total > 0.0f ? (int)(p / total * 200.0f) : 0;
    TColorRGBA8 c{0, 0, 0, 255};
    switch (m_nTransitionTint)
    {
    case 0: c = TColorRGBA8{192, 192, 192, (uint8_t)a}; break;
    case 1: c = TColorRGBA8{255, 192, 192, (uint8_t)a}; break;
    case 2: c = TColorRGBA8{50, 50, 50, (uint8_t)a}; break;
    default: break;
    }
    if (!g_DayNight.bDay)
    {
        c = g_StdColors[COL_GREY_040];
        c.a = (uint8_t)a;
    }
    const TGRRect* vp = GR_GetViewport();
    const int sprite = GR_FindSpriteQuiet(m_pTransitionSprite);
    g_GRColor = c;
    GR_DrawSpriteEx(sprite, (float)-l, 0.0f, vp->w + 200, vp->h);
    g_GRColor.a = (uint8_t)(a / 2 + 1);
    GR_DrawSpriteEx(sprite, (float)(l - 200), (float)vp->h, vp->w + 200, -vp->h);
    if (HasGuestLogo() && m_nResetKind != RESET_KIND_TIME_MACHINE && m_ViewConfig.GetViewConfig() == VIEWCONFIG_FLY)
    {
        g_GRColor = g_DayNight.bDay ? TColorRGBA8{255, 255, 255, 255} : g_StdColors[COL_GREY_040];
        DrawSplashLogos(a, nullptr);
    }
}
