// AST_Screens.cpp - the intro flight into the sky and the game selection page.
#include "asteroids/AST_Screens.h"

#include <cmath>
#include <cstdio>

#include "asteroids/AST_Game.h"
#include "asteroids/AST_Host.h"
#include "core/Property.h"
#include "core/SignalGen.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "records/USR_Profile.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

namespace
{
// Run divides the elapsed time by this to get a progress p from 0 to 1. The thresholds there are
// fractions of it, so p = 0.5 is 2.5 s and p = 0.9 is 4.5 s.
constexpr float INTRO_S = 5.0f;             // the flight up takes five seconds
constexpr float INTRO_TOP_M = 12000.0f;     // where the camera ends
const TBlink kBlink = {0.5f, 0.6f, 0.0f};

// Falls back to the key itself when the lookup gives null or an empty text, so a missing
// translation shows up as its key and callers can append or draw the result without a null check.
const char* Tx(const char* key)
{
    const char* t = LookupDisplayText(key, true);
    return t && t[0] ? t : key;
}

// Rises from 0 to 1 in the first half of the period and falls back in the second. With a period of
// 1.2, t = 0.3 gives p = 0.25 and returns 0.5, and so does t = 0.9.
float Triangle(double t, float period)
{
    const float p = (float)std::fmod(t / period, 1.0);
    return p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
}
}  // namespace

// ---------------------------------------------------------------- intro

void CAsteroidsIntro::Enter()
{
    CAsteroidsHost& host = AstHost();
    host.LoadGameSounds();
    // Stopping all sounds has to come before StartIntroMusic, or it would cut off the music just
    // started. m_nMusic becomes 1 only if the music is enabled and really started; FadeOutMusic
    // relies on that.
    host.StopAllSounds();
    m_nMusic = 0;
    if (host.IsIntroSoundEnabled() && host.StartIntroMusic())
        m_nMusic = 1;
    m_fElapsed = 0.0f;
    m_FadeAlpha = 0;
    m_bTextVisible = 0;
    host.SetPause(false);
    host.SetMenusAutoHide(true);
    host.SetInstrumentPanelMode(1);
    host.SetViewConfig(5);
    // Taken before CameraLookDown and PrepareModelForIntro, so that the flight starts from the
    // state the pilot last saw. If no model state is available, m_ModelStart keeps its previous
    // value.
    m_CameraStart = host.GetCameraEye();
    host.CameraLookDown();
    host.SuspendPersons(true);
    host.SetModelGraphicEnhancement(false);
    TAstModelState m;
    if (host.GetModelState(&m))
        m_ModelStart = TVec3{m.x, m.y, m.z};
    host.PrepareModelForIntro();
}

void CAsteroidsIntro::Run()
{
    CAsteroidsHost& host = AstHost();
    m_fElapsed += host.RealStep();
    const float p = AstClamp(m_fElapsed / INTRO_S, 0.0f, 1.0f);
    // Straight blend from the start position to the point above the origin. From (100, 0, 2), half
    // way gives x = 50 and z = 1 + 6000 = 6001.
    const TVec3 C{(1 - p) * m_CameraStart.x, (1 - p) * m_CameraStart.y, (1 - p) * m_CameraStart.z + p * INTRO_TOP_M};
    // The model rises with the camera: 20 m below it at first, 50 m above it at the end.
    const float e = ApplyExpo(p, -0.75f);
    // u is how far the model hangs below the camera, negative when it is above. e = 0.5 gives 20 -
    // 35 = -15, so 15 m above. Values of e outside 0..1 are pinned to the two ends.
    const float u = e > 1.0f ? -50.0f : e < 0.0f ? 20.0f : 20.0f - 70.0f * e;
    // Smoothstep: slow at both ends, so the turn starts and stops without a jerk. p = 0.25 gives
    // about 0.16, p = 0.5 gives 0.5.
    const float s = p * p * (3.0f - 2.0f * p);
    const float heading = MapLinearClampedExpo(-0.2f, s, 0.5f, 0.9f, -90.0f, 0.0f);
    // The maximum keeps the model from sinking below its start height while the camera is still
    // low and C.z - 20 would lie under it.
    const TVec3 model{C.x, C.y, MaxF(m_ModelStart.z, C.z - u)};
    host.PlaceModel(&model, heading, false);
    host.SetCameraPos(C);
    // The black fade is 0 up to p = 0.5 and full from p = 0.9, linear between: p = 0.7 gives 0.5,
    // an alpha of 127.
    const float a = p < 0.5f ? 0.0f : p > 0.9f ? 1.0f : (p - 0.5f) / 0.4f;
    m_FadeAlpha = (uint8_t)(255.0f * a);
    // Starts at 4.5 s but lasts 5 s, so the music fades on beyond the end of the flight.
    // FadeOutMusic clears m_nMusic, which keeps this from firing again on the next frame.
    if (p > 0.9f && m_nMusic && host.IsIntroMusicPlaying() && !host.IsIntroMusicFading())
        FadeOutMusic(5.0f);
    if (p > 0.8f && g_pAsteroids)
        g_pAsteroids->UpdateLayout();
    // Decided here and not in Render2D, which is const and just draws the result. The text blinks
    // during the fade and is gone once the screen is fully black.
    m_bTextVisible = p > 0.5f && p <= 0.9f && BlinkIsOn(kBlink);
    if (p >= 1.0f && g_pAsteroids)
        g_pAsteroids->SetMode(AST_MODE_SELECT);
}

void CAsteroidsIntro::Render2D() const
{
    const TGRRect vp = *GR_GetViewport();
    if (m_FadeAlpha > 0)
    {
        g_GRColor = TColorRGBA8{0, 0, 0, m_FadeAlpha};
        GR_FillRect(0, 0, vp.w, vp.h);
    }
    // Drawn after the black rectangle so that the text stays white over the fade.
    if (m_bTextVisible)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_CENTER | GR_TEXT_NEAREST;
        GR_DrawText(F_08_PixelShadow_NP, vp.w / 2, (int)(0.65f * (float)vp.h), Tx("IDS_ASTEROIDS_ENTERING_HYPERSPACE"),
                    4.0f);
        // The flags are global; put them back so that later text is not drawn centred.
        g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    }
}

// Acts on key presses, not releases. Handled keys return UC_UNDEFINED, others 0. Space or the
// mouse skips to the selection while the music may still be playing; CAsteroidsSelect::Enter fades
// it out then.
int CAsteroidsIntro::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (!ev.IsGoingDown() || !g_pAsteroids)
        return 0;
    const int key = ev.GetKey();
    if (key == DIK_ESCAPE)
    {
        g_pAsteroids->SetMode(AST_MODE_OFF);
        return UC_UNDEFINED;
    }
    if (key == DIK_SPACE || key == KEY_MOUSE_LEFT || key == KEY_MOUSE_LEFT + 1)
    {
        g_pAsteroids->SetMode(AST_MODE_SELECT);
        return UC_UNDEFINED;
    }
    return 0;
}

// Can be called repeatedly: after the first call m_nMusic is 0 and nothing more is sent to the
// host. Both Run and the selection page's Enter depend on this.
void CAsteroidsIntro::FadeOutMusic(float seconds)
{
    if (m_nMusic)
        AstHost().FadeOutIntroMusic(seconds);
    m_nMusic = 0;
}

// ---------------------------------------------------------------- selection: layout rules

TAstSelectRows AsteroidsSelectRows(const unsigned* started)
{
    TAstSelectRows r;
    const bool bomb = started[2] > 0;
    bool orientation = false, circles = false;
    for (int v = 3; v <= 6; ++v)
        orientation |= started[v] > 0;
    for (int v = 7; v <= 12; ++v)
        circles |= started[v] > 0;
    r.enabled[1] = true;
    r.enabled[2] = bomb;
    r.enabled[3] = orientation;
    r.hidden[3] = !bomb;
    r.enabled[4] = circles;
    r.hidden[4] = !orientation;
    r.rows = 2 + (bomb ? 1 : 0) + (orientation ? 1 : 0);
    return r;
}

// Centres the block on y = 330. Each row takes 104 pixels, less the 20 pixel gap after the last,
// so the numbers must agree with ROW_STEP and BUTTON_H. Two rows: 330 - 188 / 2 = 236; four rows:
// 330 - 396 / 2 = 132.
int AsteroidsSelectY0(int rows) { return 330 - (rows * 104 - 20) / 2; }

bool AsteroidsButtonPlace(int variant, int* row, int* x)
{
    // Indexed by variant, entry 0 being filler. The columns are 133 pixels apart, a button width
    // plus 20, and each row is centred on x = 400. The outputs are left untouched when the
    // function returns false.
    static const int kRow[17] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4};
    static const int kX[17] = {0, 277, 410, 144, 277, 410, 543, 11, 144, 277, 410, 543, 676, 144, 277, 410, 543};
    if (variant < 1 || variant > 16)
        return false;
    *row = kRow[variant];
    *x = kX[variant];
    return true;
}

// ---------------------------------------------------------------- selection page

CAsteroidsSelect::CAsteroidsSelect() {}

CAsteroidsSelect::~CAsteroidsSelect()
{
    // The page does not own its items.
    if (m_pPage)
        m_pPage->Clear();
    for (CCI_Button* b : m_apButtons)
        delete b;
    delete m_pPage;
}

void CAsteroidsSelect::Init()
{
    // A second call does nothing, so the buttons and their tints outlive leaving and re-entering
    // the page.
    if (m_pPage)
        return;
    m_pPage = new CControlPageEx;
    m_pPage->Init("AstSelLesson");
    m_pPage->SetRect(TGRRect{0, 0, 800, 600});
    // The order must match the icon enum in DrawIcons, which indexes m_aIcons: entry 1, shape 12,
    // is what I_BOMB draws.
    static const int kIconShapes[8] = {1, 12, 14, 3, 4, 5, 9, 8};
    for (int i = 0; i < 8; ++i)
        m_aIcons[i].SetShape(kIconShapes[i]);
    // Slot 0 stays null so that a button's index is its variant number. Position and label come
    // later, from LayoutButtons.
    for (int v = 1; v < BUTTONS; ++v)
    {
        CCI_Button* b = new CCI_Button;
        b->Init(0, 0, BUTTON_W, BUTTON_H, "");
        m_pPage->AddItem(b);
        m_apButtons[v] = b;
    }
    SetButtonColours();
}

// Greys get brighter from disabled to pressed. Calling this again would also wipe the green tint
// that Run gives to played variants.
void CAsteroidsSelect::SetButtonColours()
{
    const uint8_t greys[4] = {25, 51, 102, 153};
    static const int states[4] = {CCI_Button::COLOUR_DISABLED, CCI_Button::COLOUR_NORMAL, CCI_Button::COLOUR_HOVER,
                                  CCI_Button::COLOUR_PRESSED};
    for (int v = 1; v < BUTTONS; ++v)
        if (CCI_Button* b = m_apButtons[v])
        {
            for (int i = 0; i < 4; ++i)
                b->SetColour(states[i], TColorRGBA8{greys[i], greys[i], greys[i], 150});
            b->SetColour(CCI_Button::COLOUR_TOGGLED, TColorRGBA8{255, 0, 0, 255});
        }
}

// Must run before LayoutButtons, which needs m_Rows.rows for the vertical position and the enabled
// state for the labels.
void CAsteroidsSelect::UpdateAvailability()
{
    unsigned started[AST_VARIANTS] = {};
    for (int v = 0; v < AST_VARIANTS; ++v)
        started[v] = AsteroidsGetStartedCount(v);
    m_Rows = AsteroidsSelectRows(started);
    for (int v = 1; v < BUTTONS; ++v)
    {
        int row = 0, x = 0;
        if (!AsteroidsButtonPlace(v, &row, &x) || !m_apButtons[v])
            continue;
        m_apButtons[v]->SetEnabled(m_Rows.enabled[row]);
        // The row count is checked as well as the hidden flag. If variant 3 was started but 2
        // never was, hidden[4] is false while rows is 3, and row 4 still stays hidden.
        m_apButtons[v]->SetHidden(m_Rows.hidden[row] || row > m_Rows.rows);
    }
}

void CAsteroidsSelect::LayoutButtons()
{
    // Up to three parts per variant, joined with spaces; nulls are skipped. Parts starting with
    // 'I' are text keys, others such as "POI" are shown literally.
    static const char* const kLabels[17][3] = {
        {nullptr, nullptr, nullptr},
        {"IDS_ASTEROIDS_CLASSIC", nullptr, nullptr},
        {"IDS_ASTEROIDS_BOMB", nullptr, nullptr},
        {"IDS_LSS_NOSE_OUT", nullptr, nullptr},
        {"IDS_LSS_NOSE_LEFT", nullptr, nullptr},
        {"IDS_LSS_NOSE_RIGHT", nullptr, nullptr},
        {"IDS_LSS_NOSE_IN", nullptr, nullptr},
        {"IDS_CIRCLE", "IDS_LSS_NOSE_OUT", "IDS_LSS_CLOCKWISE"},
        {"IDS_CIRCLE", "IDS_LSS_NOSE_OUT", "IDS_LSS_COUNTERCLOCKWISE"},
        {"IDS_CIRCLE", "IDS_LSS_NOSE_FWD", "IDS_LSS_CLOCKWISE"},
        {"IDS_CIRCLE", "IDS_LSS_NOSE_FWD", "IDS_LSS_COUNTERCLOCKWISE"},
        {"IDS_CIRCLE", "POI", "IDS_LSS_CLOCKWISE"},
        {"IDS_CIRCLE", "POI", "IDS_LSS_COUNTERCLOCKWISE"},
        {"IDS_SUBLESSON_PATTERN_EIGHT_AWAY_L", "IDS_LSS_NOSE_OUT", nullptr},
        {"IDS_SUBLESSON_PATTERN_EIGHT_COMING_L", "IDS_LSS_NOSE_OUT", nullptr},
        {"IDS_SUBLESSON_PATTERN_EIGHT_AWAY_L", "IDS_LSS_NOSE_FWD", nullptr},
        {"IDS_SUBLESSON_PATTERN_EIGHT_COMING_L", "IDS_LSS_NOSE_FWD", nullptr},
    };
    const int y0 = AsteroidsSelectY0(m_Rows.rows);
    for (int v = 1; v < BUTTONS; ++v)
    {
        CCI_Button* b = m_apButtons[v];
        int row = 0, x = 0;
        if (!b || !AsteroidsButtonPlace(v, &row, &x))
            continue;
        // Rows count from 1. With two rows the tops are 236 and 340.
        const int y = y0 + (row - 1) * ROW_STEP;
        b->SetPosition(x, y);
        // Centres are in 800x600 page coordinates. Hover test, icons, records and progress lines
        // all build on them, adding the page's offset on the screen themselves.
        m_aCentreX[v] = x + BUTTON_W / 2;
        m_aCentreY[v] = y + BUTTON_H / 2;
        CStr label;
        // A locked button gets an empty label, which also clears one left from before.
        if (b->IsEnabled())
            for (const char* part : kLabels[v])
                if (part)
                {
                    if (!label.IsEmpty())
                        label.Append(" ");
                    label.Append(part[0] == 'I' ? Tx(part) : part);
                }
        b->SetTextMode(label.c_str());
    }
}

void CAsteroidsSelect::Enter()
{
    CAsteroidsHost& host = AstHost();
    host.SetInstrumentPanelMode(1);
    host.HideScenery(true);
    host.HideModel(true);
    if (g_pAsteroids)
        g_pAsteroids->m_Intro.FadeOutMusic(5.0f);
    // Has an effect only when the intro was skipped before its own fade began; otherwise the music
    // flag is already 0.
    host.SetMainClearBlack(true);
    host.SetBirds(false);
    host.SetPause(false);
    if (g_pAsteroids)
        g_pAsteroids->m_World.FixCamera();
    UpdateAvailability();
    LayoutButtons();
    // Starts the one second fade from black in Render2D.
    m_FadeWatch.Restart();
    // A pilot who never played goes straight into the classic game.
    if (AsteroidsLookupStats(1) < 0 && g_pAsteroids)
    {
        g_pAsteroids->m_World.LoadVariant(1);
        g_pAsteroids->SetMode(AST_MODE_GAME);
    }
}

void CAsteroidsSelect::Leave()
{
    m_FadeWatch.Clear();
    if (m_pPage)
        m_pPage->ResetInput();
}

// The page is updated before the clicks are polled. One click at most is acted on: after the mode
// change the function returns and the remaining buttons are not polled.
void CAsteroidsSelect::Run()
{
    if (m_pPage)
        m_pPage->Update();
    for (int v = 1; v < BUTTONS; ++v)
    {
        uint32_t flags = 0;
        if (!m_apButtons[v] || !m_apButtons[v]->PollClick(&flags) || !g_pAsteroids)
            continue;
        // The variants played in this run keep a green tint.
        const float lightness[3] = {0.4f, 0.5f, 0.6f};
        static const int states[3] = {CCI_Button::COLOUR_NORMAL, CCI_Button::COLOUR_HOVER, CCI_Button::COLOUR_PRESSED};
        for (int i = 0; i < 3; ++i)
        {
            TColorRGBA8 c;
            c.SetHSL(120.0f, 0.1f, lightness[i], 150.0f / 255.0f);
            // Sets the same alpha as the greys exactly, whatever the float conversion in SetHSL
            // rounds to.
            c.a = 150;
            m_apButtons[v]->SetColour(states[i], c);
        }
        // The variant is loaded before the switch to game mode, in the same order as in Enter.
        g_pAsteroids->m_World.LoadVariant(v);
        g_pAsteroids->SetMode(AST_MODE_GAME);
        return;
    }
}

int CAsteroidsSelect::DeliverKeyEvent(const TKeyEvent& ev)
{
    // The page sees each event first, even Escape. Pause and position reset then return
    // UC_UNDEFINED whatever the page answered.
    const int r = m_pPage ? m_pPage->HandleKeyEvent(ev) : 0;
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        if (g_pAsteroids)
            g_pAsteroids->SetMode(AST_MODE_OFF);
        return UC_UNDEFINED;
    }
    if (ev.command == UC_APP_PAUSE || ev.command == UC_MODEL_RESET_POSITION)
        return UC_UNDEFINED;
    return r;
}

void CAsteroidsSelect::Render2D()
{
    if (!m_pPage)
        return;
    GR_SetViewport2DCentered(4, 800, 600, "AstSelLesson");
    m_pPage->Render();
    // The page needs the centred 800x600 viewport, but the fade has to cover the whole display.
    // From here on coordinates are display pixels, so page.x and page.y are added to the centres.
    GR_SetViewport2DDisplay(4, "AstSel");
    const TGRRect page = GR_CenteredRect(*GR_GetViewport(), 800, 600);
    g_GRColor = TColorRGBA8{255, 255, 255, 50};
    for (int v = 1; v < BUTTONS; ++v)
    {
        CCI_Button* b = m_apButtons[v];
        // A hovered button gets no line because DrawRecords writes its text at the same height.
        if (!b || b->IsHidden() || IsHovered(v))
            continue;
        const TGameStats* g = AstHost().GetGameStats(AsteroidsLookupStats(v));
        if (!g || g->GetRegister(1) <= 0)
            continue;
        // How far the pilot got in this variant.
        const float f = InterpolatePiecewise4((float)g->GetRegister(1), 0, 5, 10, 20, 0, 0.5f, 0.75f, 1.0f);
        const int cx = page.x + m_aCentreX[v], cy = page.y + m_aCentreY[v];
        GR_DrawLine(cx - 52, cy + 38, (int)((float)(cx - 60) + 113.0f * f), cy + 38);
    }
    const float t = m_FadeWatch.IsStopped() ? 1.0f : (float)m_FadeWatch.GetElapsed();
    if (t < 1.0f)
    {
        // The square root makes the black clear quickly at first: alpha is 255 at t = 0, 128 at
        // 0.25 s and close to 1 just before the end. Drawn last so that it covers buttons and
        // lines.
        g_GRColor = TColorRGBA8{0, 0, 0, (uint8_t)(1 + (int)(254.0f * (1.0f - std::sqrt(t))))};
        GR_FillRect(0, 0, GR_GetViewport()->w, GR_GetViewport()->h);
    }
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
}

bool CAsteroidsSelect::IsHovered(int v) const
{
    int w = 0, h = 0, mx = 0, my = 0;
    AstHost().GetViewportSize(&w, &h);
    if (!AstHost().GetMousePos(&mx, &my))
        return false;
    // Works in display pixels with the page centred. Subtracting the same halved size that
    // LayoutButtons added gives back the exact left and top edges. The right and bottom edges are
    // exclusive.
    const int left = (w - 800) / 2 + m_aCentreX[v] - BUTTON_W / 2, top = (h - 600) / 2 + m_aCentreY[v] - BUTTON_H / 2;
    return mx >= left && mx < left + BUTTON_W && my >= top && my < top + BUTTON_H;
}

void CAsteroidsSelect::DrawTitle()
{
    int w = 0, h = 0;
    AstHost().GetViewportSize(&w, &h);
    const auto atScreen = [&](float px, float py, float sizePx, const char* text) {
        // Converts a pixel height to field units, so text keeps its pixel size at any resolution.
        // The guard avoids a division by zero when the viewport has no height.
        const float size = g_pAsteroids->H() * sizePx / (float)(h > 0 ? h : 1);
        DrawVectorText(AST_ALIGN_CENTRE, g_pAsteroids->ScreenToField(px, py), size, text);
    };
    atScreen((float)w / 2, (float)h / 2 - 220, 70, Tx("IDS_ASTEROIDS"));
    if (BlinkIsOn(kBlink))
        atScreen((float)w / 2, (float)h / 2 + 290, 30, Tx("IDS_ASTEROIDS_SELECT_GAME"));
}

// shape is an index from the enum in DrawIcons, not a number for SetShape. The scale shrinks as
// the viewport grows: size 1 becomes 0.5 at a height of 1080.
void CAsteroidsSelect::DrawIcon(int shape, float px, float py, float angle_deg, float size)
{
    int w = 0, h = 0;
    AstHost().GetViewportSize(&w, &h);
    m_aIcons[shape].Draw(g_pAsteroids->ScreenToField(px, py), angle_deg * DEG_TO_RAD, 255,
                         size * 540.0f / (float)(h > 0 ? h : 1));
}

void CAsteroidsSelect::DrawIcons()
{
    enum { I_SHIP, I_BOMB, I_QUESTION, I_ROCK_BIG, I_ROCK_MEDIUM, I_ROCK_SMALL, I_SHOT, I_ALIEN };
    int w = 0, h = 0;
    AstHost().GetViewportSize(&w, &h);
    const int ox = (w - 800) / 2, oy = (h - 600) / 2;
    const double t = AstHost().AppTime();
    const float bob = Triangle(t, 1.2f);
    // Runs from 0 to 1 every four seconds and drives the pulse and the circling ships.
    const float phase = (float)std::fmod(t / 4.0, 1.0);
    for (int v = 1; v < BUTTONS; ++v)
    {
        CCI_Button* b = m_apButtons[v];
        if (!b || !b->IsEnabled() || b->IsHidden())
            continue;
        const float cx = (float)(ox + m_aCentreX[v]), cy = (float)(oy + m_aCentreY[v]) - 8.0f;
        if (v == 1)
        {
            DrawIcon(I_SHIP, cx + 10, cy + 20, -30, 1.0f);
            DrawIcon(I_ROCK_BIG, cx - 20, cy - 20, 0, 0.5f);
            DrawIcon(I_ALIEN, cx + 30, cy - 12, 0, 0.5f);
        }
        else if (v == 2)
            DrawIcon(I_BOMB, cx, cy, 0, 1.4f + 0.08f * std::sin(2.0f * (float)M_PI * phase * 4.0f));
        else if (v <= 6)
        {
            static const float kNose[7] = {0, 0, 0, 0, -90, 90, 180};
            const float a = kNose[v] * DEG_TO_RAD;
            // Screen y grows downwards: the nose at heading a points along (sin a, -cos a).
            const float nx = std::sin(a), ny = -std::cos(a);
            // The ship sits 20 pixels behind the centre and the shot moves ahead of it. For
            // variant 4 the nose is at -90, so nx = -1: ship on the right, shot going left.
            DrawIcon(I_SHIP, cx - 20 * nx, cy - 20 * ny, kNose[v], 1.0f);
            // Hides the shot around its turning point, at 36 pixels and beyond.
            if (bob < 0.9f)
                DrawIcon(I_SHOT, cx + 40 * bob * nx, cy + 40 * bob * ny, kNose[v], 1.0f);
        }
        else if (v <= 12)
        {
            const bool clockwise = v == 7 || v == 9 || v == 11;
            const float th = 2.0f * (float)M_PI * phase * (clockwise ? 1.0f : -1.0f);
            const float r = 84.0f * 0.35f;
            // th = 0 is the top of the circle and a growing th moves the ship clockwise. At 90
            // degrees it is right of the rock with an outward nose of 90; variant 9 adds 90, which
            // points it down along its path.
            const float px = cx + r * std::sin(th), py = cy - r * std::cos(th);
            float nose = th * RAD_TO_DEG;   // outward
            if (v == 9 || v == 10)
                nose += clockwise ? 90.0f : -90.0f;   // along the path
            else if (v == 11 || v == 12)
                nose += 180.0f;   // towards the centre
            DrawIcon(I_ROCK_SMALL, cx, cy, 0, 0.35f);
            DrawIcon(I_SHIP, px, py, nose, 0.75f);
        }
        else
        {
            // Two circles side by side, the second run the other way round.
            const float r = 84.0f * 0.3f;
            const bool second = phase >= 0.5f;
            const float th = 4.0f * (float)M_PI * phase * (second ? -1.0f : 1.0f);
            // The offset equals the radius, 84 * 0.3 = 25.2, so the circles touch at cx. Each half
            // of the phase covers a full turn starting and ending there, and the ship changes
            // circles without a jump.
            const float ccx = cx + (second ? 25.2f : -25.2f);
            const float px = ccx + (second ? -r : r) * std::cos(th), py = cy - r * std::sin(th);
            float nose = (second ? -th : th) * RAD_TO_DEG + (second ? 90.0f : -90.0f);
            if (v == 15 || v == 16)
                nose += second ? 90.0f : -90.0f;
            DrawIcon(I_SHIP, px, py, nose, 0.75f);
        }
    }
}

void CAsteroidsSelect::DrawRecords()
{
    int w = 0, h = 0;
    AstHost().GetViewportSize(&w, &h);
    const int ox = (w - 800) / 2, oy = (h - 600) / 2;
    for (int v = 1; v < BUTTONS; ++v)
    {
        CCI_Button* b = m_apButtons[v];
        if (!b || b->IsHidden() || !IsHovered(v))
            continue;
        const TGameStats* g = AstHost().GetGameStats(AsteroidsLookupStats(v));
        if (!g)
            continue;
        char text[64];
        char score[16];
        std::snprintf(score, sizeof score, "%d", (int)g->GetRegister(0));
        // Pads the score to 11 columns so that the L lines up between buttons. The longest int has
        // 11 characters, which fits the score buffer.
        std::snprintf(text, sizeof text, "%-11sL%d", score, (int)g->GetRegister(1));
        const TVec2 p = g_pAsteroids->ScreenToField((float)(ox + m_aCentreX[v] - 54), (float)(oy + m_aCentreY[v] + 38));
        DrawVectorText(AST_ALIGN_LEFT, p, 0.15f * 1080.0f / (float)(h > 0 ? h : 1), text);
    }
}

void CAsteroidsSelect::RenderOverlay()
{
    // The drawing helpers use g_pAsteroids without a check of their own, so this test has to stay
    // ahead of them.
    if (!g_pAsteroids)
        return;
    DrawTitle();
    DrawIcons();
    DrawRecords();
}
