// FLY_DwpPanel.cpp - the warning panel (see FLY_DwpPanel.h).
#include "fly/FLY_DwpPanel.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "core/ConfigSet.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Battery.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_Gravity.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Parachute.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Receiver.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_Scenario.h"

namespace
{
const TColorRGBA8 kWhite{255, 255, 255, 255};

// The throttle counts as pushed above this stick value (-1 idle .. 1 full).
const float kThrottlePushed = -0.6f;
// The first second of a blinking lamp flashes with this blinker.
const TBlink kLampBlink = {0.2f, 0.5f, 0.0f};
const TBlink kAltitudeBlink = {0.8f, 0.5f, 0.0f};
const int kThrottleHoldMode = 9;
// After its fix the GPS read-out blinks green this long, then leaves the panel.
const float kGpsFixShown_s = 3.0f;
const float kGpsFixBlinksPerSecond = 5.0f;
const int kRotorcraftCategory = 4;

struct TLampDef
{
    int lampClass, x, y;
    const char* sprite;
    const char* caption;
    const char* help;
    int colour;   // standard colour
};

const TLampDef kLamps[CDwpPanel::COUNT] = {
    {3, 20, 60, "DWP_RADIO_RANGE_LOW", nullptr, nullptr, COL_MAGENTA},
    {4, 20, 130, "DWP_FUEL_LOW", nullptr, nullptr, COL_MAGENTA},
    {4, 88, 130, "DWP_BATT_LOW", nullptr, nullptr, COL_MAGENTA},
    {1, 20, 200, "DWP_ENGINE_FAIL", nullptr, nullptr, COL_GREY_100},
    {4, 88, 200, "DWP_PROP_BROKEN", nullptr, nullptr, COL_RED},
    {3, 156, 200, "DWP_VORTEX_RING_STATE", "IDS_DWP_VORTEX_RING_STATE", nullptr, COL_RED},
    {1, 20, 270, "DWP_TRIM", "IDS_DWP_TRIM", nullptr, COL_GREY_100},
    {2, 20, 340, "DWP_BRAKES", "IDS_DWP_BRAKES_ON", nullptr, COL_GREY_100},
    {4, 20, 410, "FMG_THROTTLE_HOLD_ON", "IDS_E_FMG_THROTTLE_HOLD", nullptr, COL_GREY_100},
    {5, 156, 60, nullptr, nullptr, nullptr, COL_GREY_100},
    {5, 360, 60, "TAKE_PHOTO", nullptr, nullptr, COL_GREY_100},
    {5, 224, 60, "PARACHUTE", nullptr, nullptr, COL_GREY_100},
    {5, 20, 550, "DWP_SAT_GPS", nullptr, nullptr, COL_GREY_100},
    {5, 88, 270, "DWP_PAYLOAD_EXTRA", "IDS_DWP_PAYLOAD_EXTRA", nullptr, COL_GREY_100},
    {5, 88, 60, "DWP_EMPTY_FRAME", "IDS_DWP_LOAD_FACTOR", nullptr, COL_MAGENTA},
    {5, 20, 480, "INS_RTH_ON", "IDS_UC_MODEL_RTH_L", nullptr, COL_GREY_100},
    {5, 156, 270, "DWP_RESTR_ALTITUDE", nullptr, nullptr, COL_GREY_100},
    {5, 224, 270, "DWP_RESTR_DISTANCE", nullptr, nullptr, COL_GREY_100},
    {5, 292, 270, "DWP_RESTR_PERSONS_DISTANCE", "IDS_SETTINGS_RESTRICTIONS_PERSONS_DIST",
     "IDS_SETTINGS_RESTRICTIONS_PERSONS__LOW_SPEED_MODE__SPEED_L", COL_GREY_100},
};

const char* Text(const char* key)
{
    if (!key)
        return "";
    return g_pTranslator ? g_pTranslator->GetText(key, true) : key;
}

void DrawLabel(int font, int x, int y, const char* text, uint32_t flags, const TColorRGBA8& colour, float scale = 1.0f)
{
    g_GRColor = colour;
    g_GRTextFlags = flags;
    GR_DrawText(font, x, y, text, scale);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

// Every lamp is a 64 x 64 icon, whatever the size of its picture.
// The right edge of the lamps that are on in the frame being drawn (a blinking lamp also in its
// dark phase, so that what keeps clear of the lamps does not move with the blink).
int s_LampsRight = 0, s_LampsBottom = 0;
// The right edge of the lamps on in each row of the panel (rows 70 pixels apart from y 60), so
// that a lamp's caption starts right of the lamps beside it (the restrictions' beside the trim).
const int kRowPitch = 70, kRows = 9;
int s_RowRight[kRows] = {};
int RowOf(int y) { return std::clamp((y - 60 + kRowPitch / 2) / kRowPitch, 0, kRows - 1); }
void Occupy(int x, int y, int w = 64, int h = 64)
{
    s_LampsRight = std::max(s_LampsRight, x + w);
    s_LampsBottom = std::max(s_LampsBottom, y + h);
    int& row = s_RowRight[RowOf(y)];
    row = std::max(row, x + w);
}

void DrawIcon(int sprite, int x, int y)
{
    Occupy(x, y);
    GR_DrawSpriteEx(sprite, (float)x, (float)y, 64, 64);
    // A lamp's picture carries its words: the other overlays keep clear of it.
    if (sprite >= 0 && g_GRColor.a > 0)
        GR_NoteArea(TGRRect{x, y, 64, 64}, "lamp");
}

TColorRGBA8 WithAlpha(TColorRGBA8 c, int a)
{
    c.a = (uint8_t)(a < 0 ? 0 : (a > 255 ? 255 : a));
    return c;
}

// A lamp's value ("120 m", "0.5 kg"), one text on a black plate clear of the words printed on
// the lamp: across the lower part of the face, which the value lamps' pictures leave bare below
// their word, or right of the lamp (`beside`) where the lamp's words fill its face; the captions
// of its row keep clear of a plate beside a lamp. A value too long for the plate widens it.
void DrawValuePlate(int x, int y, const char* text, bool beside, uint8_t alpha = 255)
{
    int tw = 0, th = 0;
    GR_MeasureText(F_12_Arial_W, text, &tw, &th);
    const int w = std::max(54, tw + 8);
    const TGRRect plate = beside ? TGRRect{x + 68, y + 22, w, 20} : TGRRect{x + 32 - w / 2, y + 37, w, 20};
    if (beside)
        Occupy(plate.x, plate.y, plate.w, plate.h);
    g_GRColor = TColorRGBA8{0, 0, 0, alpha};
    GR_FillRect(plate.x, plate.y, plate.w, plate.h);
    DrawLabel(F_12_Arial_W, plate.x + plate.w / 2, plate.y + 2, text, GR_TEXT_CENTER | GR_TEXT_TOP,
              WithAlpha(kWhite, alpha));
}
}  // namespace

TDwpLampTimes DwpLampTimes(int lampClass)
{
    switch (lampClass)
    {
    case 1: return {0.0f, 1.5f, false, true};
    case 2: return {0.0f, 1.5f, true, true};
    case 3: return {1.0f, 2.0f, false, true};
    case 4: return {1.0f, 2.0f, true, true};
    default: return {0.0f, 0.0f, false, false};
    }
}

bool DwpGpsLinkShown(float sinceFix_s, bool lampTest, int* pStdColour)
{
    if (sinceFix_s <= 0.0f)
    {
        *pStdColour = COL_RED;
        return true;
    }
    if (sinceFix_s < kGpsFixShown_s)
    {
        *pStdColour = COL_GREEN;
        return (int)(kGpsFixBlinksPerSecond * sinceFix_s) % 2 == 0;
    }
    *pStdColour = COL_MAGENTA;
    return lampTest;
}

CDwpPanel::CDwpPanel()
{
    for (int i = 0; i < COUNT; ++i)
    {
        TDwpIcon& icon = m_aIcons[i];
        const TLampDef& d = kLamps[i];
        icon.lampClass = d.lampClass;
        icon.x = d.x;
        icon.y = d.y;
        icon.sprite = d.sprite ? GR_FindSpriteQuiet(d.sprite) : -1;
        icon.caption = Text(d.caption);
        icon.help = Text(d.help);
        icon.colour = g_StdColors[d.colour];
        // Clocks start stopped: a lamp lit from the first frame still blinks and shows its
        // caption, and the photo lamp does not flash at start.
        icon.clock.Clear();
    }
}

CDwpPanel::~CDwpPanel() { ReleaseGraphics(); }

void CDwpPanel::ReleaseGraphics()
{
    for (TDwpIcon& icon : m_aIcons)
        ReleaseMouseRect(&icon.mouseRect);
}

void CDwpPanel::Update(CEngineDynamic* pModel)
{
    m_pModel = pModel;
    if (!pModel || m_bHidden)
        return;
    TDwpIcon* L = m_aIcons;

    const float rssi = pModel->GetRSSI();
    L[RADIO_RANGE].state = rssi < 0.5f && !L[RADIO_RANGE].suppressed ? 1 : 0;
    if (rssi < 0.5f)
        L[RADIO_RANGE].colour = g_StdColors[rssi < 0.25f ? COL_RED : COL_YELLOW];

    L[PROP_BROKEN].state = pModel->m_pPartSet ? pModel->m_pPartSet->CountBrokenBlades() : 0;

    bool stopped = false;
    for (int i = 0; i < pModel->m_nPowerPlants; ++i)
        stopped = stopped || pModel->m_apPowerPlants[i]->GetStatus() != ENG_READY_STARTED;
    L[ENGINE_STOPPED].state = stopped ? 1 : 0;

    const bool fuelEmpty = pModel->IsFuelEmpty(), fuelLow = pModel->IsFuelLow();
    L[FUEL_LOW].state = fuelEmpty || fuelLow ? 1 : 0;
    if (fuelEmpty || fuelLow)
        L[FUEL_LOW].colour = g_StdColors[fuelEmpty ? COL_RED : COL_YELLOW];
    const bool battEmpty = pModel->IsBatteryExhausted(), battLow = pModel->IsBatteryLow();
    L[BATT_LOW].state = battEmpty || battLow ? 1 : 0;
    if (battEmpty || battLow)
        L[BATT_LOW].colour = g_StdColors[battEmpty ? COL_RED : COL_YELLOW];

    CPartRadio* pRadio = pModel->m_pRadio;
    L[BRAKES].state = pModel->m_bHasBrakes && pRadio && pRadio->GetOut(RCH_BRKE) >= 0.1f ? 1 : 0;

    // The model is out of trim only while the model tuning's trim turns its random biases into
    // stick offsets: with the trim at 0 (every shipped model) the biases drawn at each reset move
    // nothing, and the lamp would only say so to a model standing still on its start row.
    L[TRIM].state = pModel->GetAileronBias() != 0.0f || pModel->GetElevatorBias() != 0.0f ||
                            pModel->GetRudderBias() != 0.0f
                        ? 1
                        : 0;

    // The vortex-ring detector signals entry and exit separately, which gives the lamp its
    // hysteresis.
    if (pModel->m_pModelInfoSet && pModel->m_pModelInfoSet->GetModelCategory() == kRotorcraftCategory)
    {
        if (!pModel->m_VortexRingIn.IsStopped())
            m_bVortexOn = true;
        if (!pModel->m_VortexRingOut.IsStopped())
            m_bVortexOn = false;
    }
    else
        m_bVortexOn = false;
    L[VORTEX_RING].state = m_bVortexOn ? 1 : 0;

    L[THROTTLE_HOLD].state =
        pRadio && pRadio->GetFlightModeCount() >= 2 && pModel->GetFlightModeId() == kThrottleHoldMode ? 1 : 0;
}

bool CDwpPanel::IsLampDrawn(int i, bool* pCaption)
{
    TDwpIcon& icon = m_aIcons[i];
    const TDwpLampTimes times = DwpLampTimes(icon.lampClass);
    const float t = icon.clock.IsStopped() ? 0.0f : (float)icon.clock.GetElapsed();
    if (pCaption)
        *pCaption = times.captionEver && t < times.caption_s;
    return t >= times.blink_s || BlinkIsOn(kLampBlink);
}

bool CDwpPanel::StepLamp(int i, float throttle)
{
    TDwpIcon& icon = m_aIcons[i];
    const bool on = icon.state > 0 || g_bLampTest;
    icon.retrigger = false;
    if (DwpLampTimes(icon.lampClass).retrigger)
    {
        const bool above = throttle > kThrottlePushed;
        icon.retrigger = on && above && !icon.throttleAbove;
        icon.throttleAbove = above;
    }
    if (!on)
    {
        icon.clock.Clear();
        return false;
    }
    if (icon.clock.IsStopped() || icon.retrigger)
        icon.clock.Restart();
    return true;
}

void CDwpPanel::DrawLamp(int i, float throttle)
{
    TDwpIcon& icon = m_aIcons[i];
    if (!StepLamp(i, throttle))
    {
        ReleaseMouseRect(&icon.mouseRect);
        return;
    }
    bool caption = false;
    Occupy(icon.x, icon.y);
    if (IsLampDrawn(i, &caption))
    {
        g_GRColor = icon.colour;
        DrawIcon(icon.sprite, icon.x, icon.y);
        if (icon.state > 1)
        {
            char count[8];
            snprintf(count, sizeof count, icon.state <= 20 ? "%d" : "--", icon.state);
            DrawLabel(F_10_Arial_B, icon.x + 60, icon.y + 6, count, GR_TEXT_RIGHT | GR_TEXT_TOP, TColorRGBA8{0, 0, 0, 255});
        }
        if (caption && icon.caption[0])
        {
            g_GRShadowColor = TColorRGBA8{0, 0, 0, 100};
            const int captionX = std::max(icon.x + 84, s_RowRight[RowOf(icon.y)] + 20);
            DrawLabel(F_44_ArialBold, captionX, icon.y + 32, icon.caption, GR_TEXT_LEFT | GR_TEXT_MIDDLE | GR_TEXT_SHADOW1,
                      WithAlpha(icon.colour, 200), 0.5f);
        }
    }
    SetMouseRect(&icon.mouseRect, icon.x, icon.y, 64, 64, -1, icon.help, "", "", 0, 0);
}

void CDwpPanel::DrawRestriction(int i, bool enabled, bool violated, float value)
{
    TDwpIcon& icon = m_aIcons[i];
    // While the settings edit the restrictions every restriction lamp shows its value.
    if (!g_bLampTest && !icon.preview && !(enabled && violated))
    {
        ReleaseMouseRect(&icon.mouseRect);
        return;
    }
    g_GRColor = kWhite;
    DrawIcon(icon.sprite, icon.x, icon.y);
    // The people lamp's words fill its face: its limit stands beside it.
    char text[32];
    snprintf(text, sizeof text, "%.0f m", value);
    DrawValuePlate(icon.x, icon.y, text, i == RESTR_PERSONS_DISTANCE);
    const TColorRGBA8 black{0, 0, 0, 255};
    const bool altitude = i == RESTR_ALTITUDE;
    if (altitude && !icon.preview && m_pModel && BlinkIsOn(kAltitudeBlink))
    {
        g_GRColor = black;
        GR_FillRect(icon.x + 7, icon.y + 67, 50, 20);
        snprintf(text, sizeof text, "%.0fm", m_pModel->m_fHeightAboveStart);
        DrawLabel(F_12_Arial_W, icon.x + 32, icon.y + 67, text, GR_TEXT_CENTER | GR_TEXT_TOP, g_StdColors[COL_RED]);
    }
    SetMouseRect(&icon.mouseRect, icon.x, icon.y, 64, 64, -1, icon.caption, "", "", 0, 0);
}

void CDwpPanel::DrawReturnHome(CEngineDynamic* pModel)
{
    TDwpIcon& icon = m_aIcons[RETURN_HOME];
    const bool on = pModel && pModel->m_bHasReturnToHome && pModel->m_pReceiver && pModel->m_pRadio &&
                    pModel->m_pRadio->GetOut(RCH_RTH) > 0.5f;
    if (!on && !g_bLampTest)
    {
        ReleaseMouseRect(&icon.mouseRect);
        return;
    }
    g_GRColor = icon.colour;
    DrawIcon(icon.sprite, icon.x, icon.y);
    SetMouseRect(&icon.mouseRect, icon.x, icon.y, 64, 64, -1, icon.caption, "", "", 0, 0);
    // The lamp's picture is the menu's, its word across the middle: the phase stands beside it.
    static const char* const kPhases[8] = {"Off", "Hold", "Climb", "Homing", "Hold", "Sink", "Stop", "End"};
    const int phase = pModel && pModel->m_pReceiver ? pModel->m_pReceiver->GetReturnToHomeState() : 0;
    DrawValuePlate(icon.x, icon.y, phase >= 0 && phase < 8 ? kPhases[phase] : "?", true);
}

void CDwpPanel::DrawGpsLink(CEngineDynamic* pModel)
{
    const TDwpIcon& icon = m_aIcons[GPS_LINK];
    CPartReceiver* pReceiver = pModel ? pModel->m_pReceiver : nullptr;
    if (!g_bLampTest && !(pReceiver && pReceiver->IsGpsPresent()))
        return;
    int colour = COL_RED;
    if (!DwpGpsLinkShown(pReceiver ? pReceiver->GetTimeSinceGpsFix() : 0.0f, g_bLampTest, &colour))
        return;
    g_GRColor = g_StdColors[colour];
    // At the foot of the column; in a window too short for the whole lamp (600 rows) it stands
    // higher, its count whole on screen.
    const TGRRect* vp = GR_GetViewport();
    const int y = vp && icon.y + 64 > vp->h ? std::max(0, vp->h - 64) : icon.y;
    DrawIcon(icon.sprite, icon.x, y);
    char count[16];
    snprintf(count, sizeof count, "%d sat", pReceiver ? pReceiver->GetGpsSatelliteCount() : 0);
    DrawValuePlate(icon.x, y, count, false);
}

void CDwpPanel::DrawBatteryGauge(CEngineDynamic* pModel)
{
    if (!g_bLampTest && !(pModel && pModel->IsBatteryRecharging()))
        return;
    const TDwpIcon& icon = m_aIcons[BATT_GAUGE];
    const CPartBattery* pBattery = pModel ? dynamic_cast<const CPartBattery*>(pModel->m_pBattery) : nullptr;
    const float c = pBattery ? pBattery->GetChargeNorm() : 0.5f;
    const int alpha = g_bLampTest ? 127 : (int)((1.0f - ApplyExpo(c, -0.95f)) * 254.0f + 1.0f);
    const int x = icon.x, y = icon.y;
    const TColorRGBA8 shadow{0, 0, 0, (uint8_t)(alpha / 2)};
    g_GRColor = shadow;
    GR_FillRect(x + 26, y + 2, 16, 8);
    GR_DrawFrame(x + 2, y + 10, 64, 120, 8);
    g_GRColor = WithAlpha(kWhite, alpha);
    GR_FillRect(x + 24, y, 16, 8);
    GR_DrawFrame(x, y + 8, 64, 120, 8);
    const int d = (int)(104.0f * c);
    g_GRColor = TColorRGBA8{0, 0, 0, (uint8_t)(alpha / 4 + 1)};
    GR_FillRect(x + 8, y + 16, 48, 104 - d);
    g_GRColor = g_StdColors[c < 0.33f ? COL_RED : (c < 0.66f ? COL_YELLOW : COL_GREEN)];
    GR_FillRect(x + 8, y + 120 - d, 48, d);
}

void CDwpPanel::DrawParachute(CEngineDynamic* pModel)
{
    TDwpIcon& icon = m_aIcons[PARACHUTE];
    const CParachute* pChute = pModel ? pModel->GetParachute() : nullptr;
    int phase = pChute ? pChute->GetState() : 0;
    float area = pChute ? pChute->GetDragArea() : 1.0f;
    if (g_bLampTest && phase <= CParachute::STATE_ARMED)
    {
        area = 6.0f;
        phase = CParachute::STATE_FLYING;
    }
    if (phase == CParachute::STATE_FLYING)
        icon.clock.Clear();
    else if (phase == CParachute::STATE_LANDING && icon.clock.IsStopped())
        icon.clock.Restart();
    const bool running = !icon.clock.IsStopped();
    const float t = running ? (float)icon.clock.GetElapsed() : 0.0f;
    if (!(phase >= CParachute::STATE_FLYING || (running && t < 5.0f)) || !pModel)
        return;
    g_GRColor = kWhite;
    DrawIcon(icon.sprite, icon.x, icon.y);
    char text[32];
    g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
    const uint32_t left = GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_SHADOW1;
    snprintf(text, sizeof text, "%.1f m", area);
    DrawLabel(F_12_Arial_W, icon.x + 32, icon.y + 76, text, GR_TEXT_CENTER | GR_TEXT_TOP | GR_TEXT_SHADOW1, kWhite);
    int tw = 0, th = 0;
    GR_MeasureText(F_12_Arial_W, text, &tw, &th);
    DrawLabel(F_10_Arial_W, icon.x + 32 + tw / 2, icon.y + 70, "2", left, kWhite);
    const float mass = pModel->GetRigidBody()->m_Mass;
    snprintf(text, sizeof text, "%.1f kg", mass);
    DrawLabel(F_12_Arial_W, icon.x + 68, icon.y, text, left, kWhite);
    const float speed = Vec3Length(pModel->GetRigidBody()->m_Velocity);
    snprintf(text, sizeof text, "%.1f m/s", speed);
    DrawLabel(F_12_Arial_W, icon.x + 68, icon.y + 20, text, left,
              running && t < 5.0f ? g_StdColors[COL_YELLOW] : kWhite);
    snprintf(text, sizeof text, "%.0f J", 0.5f * mass * speed * speed);
    DrawLabel(F_12_Arial_W, icon.x + 68, icon.y + 40, text, left, kWhite);
}

void CDwpPanel::DrawLoadFactor(CEngineDynamic* pModel)
{
    TDwpIcon& icon = m_aIcons[LOAD_FACTOR];
    const CPartGravity* gravity = pModel ? pModel->m_pGravity : nullptr;
    const float g = gravity ? gravity->m_fLoadFactor : 0.0f;
    const float q = gravity ? gravity->m_fLoadFactorNorm : 0.0f;
    if (std::fabs(q) > 0.5f)
    {
        // Held at the start of its fade while the load stays high.
        icon.clock.Restart();
        m_fLoadPeak_g = g > 0.0f ? std::max(m_fLoadPeak_g, g) : std::min(m_fLoadPeak_g, g);
        if (q > 0.9f)
            m_bLoadPeakRed = true;
    }
    else if (!icon.clock.IsStopped() && icon.clock.GetElapsed() > 2.0)
    {
        icon.clock.Clear();
        m_fLoadPeak_g = 0.0f;
        m_bLoadPeakRed = false;
    }
    if (icon.clock.IsStopped() && !g_bLampTest)
        return;
    const float t = (float)icon.clock.GetElapsed();
    const float alpha = t > 2.0f ? 1.0f / 255.0f : 1.0f - (t + 0.5f) / 2.5f * 254.0f / 255.0f;
    const uint8_t a = (uint8_t)(alpha * 255.0f);
    g_GRColor = g_StdColors[m_bLoadPeakRed ? COL_RED : COL_YELLOW];
    g_GRColor.a = a;
    DrawIcon(icon.sprite, icon.x, icon.y);
    char text[32];
    snprintf(text, sizeof text, "%.0fG", m_fLoadPeak_g);
    DrawValuePlate(icon.x, icon.y, text, false, a);
}

void CDwpPanel::DrawPayload(CEngineDynamic* pModel)
{
    TDwpIcon& icon = m_aIcons[PAYLOAD_EXTRA];
    const float k = pModel ? pModel->m_fPayloadRatio : 0.0f;
    const float extra = pModel ? pModel->GetRigidBody()->m_Mass * k / (k + 1.0f) : 0.0f;
    if (extra == 0.0f && !g_bLampTest)
    {
        ReleaseMouseRect(&icon.mouseRect);
        return;
    }
    g_GRColor = g_StdColors[k > 0.5f ? COL_RED : COL_YELLOW];
    DrawIcon(icon.sprite, icon.x, icon.y);
    char text[32];
    snprintf(text, sizeof text, "%.2g kg", extra);
    DrawValuePlate(icon.x, icon.y, text, false);
    SetMouseRect(&icon.mouseRect, icon.x, icon.y, 64, 64, -1, icon.caption, "", "", 0, 0);
}

void CDwpPanel::Render()
{
    s_LampsRight = s_LampsBottom = 0;
    std::fill(std::begin(s_RowRight), std::end(s_RowRight), 0);
    m_nLampsRight = m_nLampsBottom = 0;
    if (m_bHidden)
        return;
    CEngineDynamic* pModel = m_pModel;
    // Photo flash: opaque white for a quarter second, dark, then white again until 1 s.
    TDwpIcon& photo = m_aIcons[PHOTO];
    if (g_bLampTest)
        photo.clock.Restart();
    if (!photo.clock.IsStopped())
    {
        const float t = (float)photo.clock.GetElapsed();
        if (t > 1.0f)
            photo.clock.Clear();
        else if (t < 0.25f || t > 0.5f)
        {
            g_GRColor = kWhite;
            DrawIcon(photo.sprite, photo.x, photo.y);
        }
    }
    DrawParachute(pModel);
    DrawGpsLink(pModel);
    DrawLoadFactor(pModel);
    DrawPayload(pModel);
    const CPropertySet_Config* c = g_pConfigPropertySet;
    DrawRestriction(RESTR_DISTANCE, c && c->m_bRestrictionsDistanceEn, pModel && pModel->m_bDistanceViolated,
                    c ? c->m_RestrictionsDistanceVal : 0.0f);
    DrawRestriction(RESTR_ALTITUDE, c && c->m_bRestrictionsAltitudeEn, pModel && pModel->m_bAltitudeViolated,
                    c ? c->m_RestrictionsAltitudeVal : 0.0f);
    // The people-distance lamp: the one-to-one rule or the minimum distance broken.
    const CPersons* persons = g_pScenario ? g_pScenario->GetPersons() : nullptr;
    DrawRestriction(RESTR_PERSONS_DISTANCE, c && c->m_bRestrictionsPersonsDistanceEn,
                    persons && persons->GetWorstResult() >= PERSONS_RULE11_VIOLATION,
                    CPersons::GetCurrentMinimumDistance());
    DrawReturnHome(pModel);
    DrawBatteryGauge(pModel);
    const float throttle = pModel && pModel->m_pRadio ? pModel->m_pRadio->GetPilotThrottle() : -1.0f;
    for (int i = RADIO_RANGE; i <= THROTTLE_HOLD; ++i)
        DrawLamp(i, throttle);
    m_nLampsRight = s_LampsRight;
    m_nLampsBottom = s_LampsBottom;
}

int CDwpPanel::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() != KEY_MOUSE_LEFT || !(ev.flags & KEYF_GOING_DOWN))
        return 0;
    int result = 0;
    const struct
    {
        int lamp, command;
    } kClicks[] = {{TRIM, UC_MODEL_TUNE}, {FUEL_LOW, UC_MODEL_FUEL_BATT_RECHARGE}, {BATT_LOW, UC_MODEL_FUEL_BATT_RECHARGE}};
    for (const auto& click : kClicks)
        if (m_aIcons[click.lamp].mouseRect >= 0 && MouseRectWasHit(m_aIcons[click.lamp].mouseRect))
        {
            GetKeyEventQueue().PushCommand(click.command, 0xa8000);
            result = UC_UNDEFINED;
        }
    // The restriction lamps open their settings with the value in the focus.
    const struct
    {
        int lamp, command;
    } kSettings[] = {{RESTR_ALTITUDE, UC_RESTRICTIONS_MAX_ALT},
                     {RESTR_DISTANCE, UC_RESTRICTIONS_MAX_DIST},
                     {RESTR_PERSONS_DISTANCE, UC_RESTRICTIONS_UNINVOLVED_PERSONS}};
    for (const auto& click : kSettings)
        if (m_aIcons[click.lamp].mouseRect >= 0 && MouseRectWasHit(m_aIcons[click.lamp].mouseRect))
        {
            GetKeyEventQueue().PushCommand(click.command, 0xa8000);
            result = UC_UNDEFINED;
        }
    return result;
}
