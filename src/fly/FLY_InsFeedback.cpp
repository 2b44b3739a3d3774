// FLY_InsFeedback.cpp - the feedback instrument (sticks, function icons, flap and brake sliders).
#include "fly/FLY_InsFeedback.h"

#include <cstdio>
#include <cstring>

#include "core/EnumText.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "core/Units.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"

namespace
{
// Turns the model's radio and servo state into the feedback display and turns clicks on it back
// into commands. Render fills a fresh TFeedbackState through Gather and hands it to Draw, which
// paints the two stick boxes, packs the icons from ListIcons into a grid and adds the sliders. A
// handle index ties a function together: it selects the mouse rectangle in handles and the command
// in this table, so the table must keep the order of the H_ values. Draw registers the rectangles
// that HandleClick later tests, and it leaves behind the counts GetDrawnRect needs.
const int kCommands[CInsFeedback::HANDLES] = {
    -1, -1, UC_MODEL_START_STOP_ENGINES, UC_MODEL_LANDING_GEAR, UC_MODEL_BRAKES, UC_MODEL_FLAPS,
    UC_MODEL_ALT_HOLD, UC_MODEL_LOW_SPEED_MODE, UC_MODEL_COURSE_LOCK, UC_MODEL_LIGHTS,
    UC_MODEL_FPV_CAMERA_STABILISER, UC_MODEL_FPV_CAMERA_GIMBAL_CENTER, UC_MODEL_FLIGHT_MODE_0,
    UC_MODEL_FLIGHT_MODE_0 + 1, UC_MODEL_FLIGHT_MODE_0 + 2, UC_MODEL_THROTTLE_HOLD, UC_MODEL_RTH,
    UC_MODEL_PARACHUTE};

// Click order: arming, gear, brakes, alt hold, low speed, course lock, lights, flaps, stabiliser,
// gimbal, flight modes 0..3, return home, parachute.
const int kClickOrder[] = {CInsFeedback::H_ARMING,      CInsFeedback::H_GEAR,      CInsFeedback::H_BRAKES,
                           CInsFeedback::H_ALT_HOLD,    CInsFeedback::H_LOW_SPEED, CInsFeedback::H_COURSE_LOCK,
                           CInsFeedback::H_LIGHTS,      CInsFeedback::H_FLAPS,     CInsFeedback::H_STABILISER,
                           CInsFeedback::H_GIMBAL,      CInsFeedback::H_MODE0,     CInsFeedback::H_MODE1,
                           CInsFeedback::H_MODE2,       CInsFeedback::H_MODE3,     CInsFeedback::H_RTH,
                           CInsFeedback::H_PARACHUTE};

// Static storage because ListIcons returns pointers into it that must outlive the call. Index
// [m][0] is the lit name and [m][1] the unlit one; the next ListIcons call overwrites both.
char s_SpriteNames[4][2][40];  // flight-mode and course-lock sprite names built from enumerations

const char* OnOff(int on, const char* onName, const char* offName)
{
    return on ? onName : offName;
}

void Color(int r, int g, int b, float factor)
{
    InsSetColor(r, g, b, factor);
}

// A sprite that is not found draws nothing, so a missing picture is no error. A positive w selects
// the call that takes a size, otherwise no size is passed.
void SpriteAt(const char* name, int x, int y, int w = 0, int h = 0)
{
    int s = GR_FindSpriteQuiet(name);
    if (s < 0)
        return;
    if (w > 0)
        GR_DrawSpriteEx(s, static_cast<float>(x), static_cast<float>(y), w, h);
    else
        GR_DrawSprite(s, static_cast<float>(x), static_cast<float>(y));
}

// Builds the text key from both parts: "GEAR" with "S" gives IDS_INS_FDBK_GEAR_S. The suffix S is
// the short help and L the long one. Without a translator the result is an empty string, not null.
const char* Help(const char* name, const char* suffix)
{
    if (!g_pTranslator)
        return "";
    CStr key;
    key.Format("IDS_INS_FDBK_%s_%s", name, suffix);
    return g_pTranslator->GetText(key.c_str(), true);
}
}  // namespace

// Fills downwards first, then moves a column to the right of the two 128-pixel boxes. Slot 5 is
// column 1, row 1, which gives (288, 32).
void CInsFeedback::SlotPosition(int n, int* pX, int* pY)
{
    *pX = 256 + 32 * (n / GRID_ROWS);
    *pY = 32 * (n % GRID_ROWS);
}

// The order of the add calls is the order on screen. An absent function takes no slot, so the
// icons after it move up, and the position in out says nothing about which function it is; the
// handle does that.
int CInsFeedback::ListIcons(const TFeedbackState& st, TFeedbackIcon* out)
{
    int n = 0;
    // Icons past MAX_ICONS are dropped so that out cannot overflow; the caller's array must hold
    // that many.
    auto add = [&](const char* sprite, const char* hint, int handle, const char* helpName, const char* text) {
        if (n < MAX_ICONS)
            out[n++] = TFeedbackIcon{sprite, hint, handle, helpName, text};
    };
    if (st.usesArming)
        add(st.armed ? "INS_ARMED" : "INS_DISARMED", "INS_ARMED", H_ARMING, nullptr, "");
    for (int m = 0; m < 4; ++m)
    {
        int style = st.modeStyle[m];
        if (style == 0)
            continue;
        // Style 9 is lit by the throttle hold switch, whatever flight mode is current. The other
        // styles compare with flightMode, so none of them is lit while it is -1.
        bool on = style == 9 ? st.throttleHold != 0 : st.flightMode == m;
        const char* base = g_pEnumFlightModeGroup ? g_pEnumFlightModeGroup->GetIconName(style) : nullptr;
        // A mode without a usable icon name is left out entirely and leaves no gap in the grid.
        if (!base || !*base || std::strcmp(base, "Dummy") == 0)
            continue;
        snprintf(s_SpriteNames[m][0], sizeof s_SpriteNames[m][0], "%s_ON", base);
        snprintf(s_SpriteNames[m][1], sizeof s_SpriteNames[m][1], "%s_OFF", base);
        // The second name is the lit sprite in either state, so the hint picture does not change
        // when the mode does.
        add(on ? s_SpriteNames[m][0] : s_SpriteNames[m][1], s_SpriteNames[m][0], H_MODE0 + m, nullptr,
            st.modeName[m]);
    }
    if (st.lowSpeed >= 0)
    {
        // Bit 0 picks on or off and bit 1 the DIS variants: a state of 3 gives
        // LOW_SPEED_MODE_DIS_ON. The mask keeps the index inside the four names.
        static const char* const kLow[4] = {"LOW_SPEED_MODE_OFF", "LOW_SPEED_MODE_ON", "LOW_SPEED_MODE_DIS_OFF",
                                            "LOW_SPEED_MODE_DIS_ON"};
        const char* s = kLow[st.lowSpeed & 3];
        add(s, s, H_LOW_SPEED, "LOW_SPEED_MODE", nullptr);
    }
    // The flag is the retract state, so a non-zero value shows the gear-up picture.
    if (st.gear >= 0)
        add(OnOff(st.gear, "INS_GEAR_UP", "INS_GEAR_DOWN"), "INS_GEAR_UP", H_GEAR, "GEAR", nullptr);
    if (st.altHold >= 0)
        add(OnOff(st.altHold, "AP_ALT_ON", "AP_ALT_OFF"), "AP_ALT_ON", H_ALT_HOLD, "ALT_HOLD", nullptr);
    if (st.courseLock >= 0)
    {
        // Style 1 uses the CARE_FREE pictures and other styles the FMG_COURSE ones, for the icon
        // and for its hint alike.
        add(st.courseLock ? (st.courseLockStyle == 1 ? "CARE_FREE_ON" : "FMG_COURSE_ON")
                          : (st.courseLockStyle == 1 ? "CARE_FREE_OFF" : "FMG_COURSE_OFF"),
            st.courseLockStyle == 1 ? "CARE_FREE_ON" : "FMG_COURSE_ON", H_COURSE_LOCK, "COURSE_LOCK", nullptr);
    }
    if (st.lights >= 0)
        add(OnOff(st.lights, "LIGHTS_ON", "LIGHTS_OFF"), "LIGHTS_ON", H_LIGHTS, "LIGHTS", nullptr);
    if (st.stabiliser >= 0)
        add(OnOff(st.stabiliser, "AP_CAM_ON", "AP_CAM_OFF"), "AP_CAM_ON", H_STABILISER, "FPV_CAMERA_STABILISER",
            nullptr);
    if (st.gimbal >= 0)
        add(OnOff(st.gimbal, "GIMBAL_CENTER_ON", "GIMBAL_CENTER_OFF"), "GIMBAL_CENTER_ON", H_GIMBAL,
            "FPV_CAMERA_GIMBAL_CENTER", nullptr);
    if (st.rth >= 0)
        add(OnOff(st.rth, "INS_RTH_ON", "INS_RTH_OFF"), "INS_RTH_ON", H_RTH, "RTH", nullptr);
    if (st.parachute >= 0)
        add(OnOff(st.parachute, "INS_PARACHUTE_ON", "INS_PARACHUTE_OFF"), "INS_PARACHUTE_ON", H_PARACHUTE,
            "PARACHUTE", nullptr);
    return n;
}

// Writes only what the model has; the rest keeps the defaults of TFeedbackState, which hide the
// matching icon or slider. pSt should therefore be freshly constructed, or values from an earlier
// model stay visible.
void CInsFeedback::Gather(TFeedbackState* pSt) const
{
    TFeedbackState& st = *pSt;
    // Read before the model is looked up, so the stick axis names are right even when there is no
    // model.
    if (g_pFunctionControlMapManager)
        st.txMode = g_pFunctionControlMapManager->GetTxMode();
    CEngineDynamic* pModel = GetModel();
    if (!pModel)
        return;
    CPartRadio* pRadio = pModel->m_pRadio;
    if (pRadio)
    {
        // StickModeMapChannel counts axes and channels from 1 while s and the radio stage count
        // from 0, hence the + 1 and the - 1.
        for (int k = 0; k < 4; ++k)
            st.s[k] = pRadio->GetStage(RST_RECORD_REPLAY, StickModeMapChannel(k + 1, st.txMode) - 1);
        st.flightMode = pRadio->GetCurrentFlightMode();
        int count = pRadio->GetFlightModeCount();
        // Slots beyond the model's own mode count keep style 0, which ListIcons treats as empty.
        for (int m = 0; m < 4 && m < count; ++m)
        {
            st.modeStyle[m] = pRadio->GetFlightModeId(m);
            st.modeName[m] = pRadio->GetFlightModeName(m);
        }
        st.throttleHold = pRadio->GetOut(RCH_TH_H) > 0.5f;
        int low = pRadio->GetLowSpeedModeState();
        st.lowSpeed = low < 0 ? -1 : low;
        // Maps the channel's -1..1 to the slider's 0..1, so a centred channel gives 0.5.
        if (pModel->m_bHasFlapServo)
            st.flaps = (pRadio->GetOut(RCH_FLAP) + 1.0f) * 0.5f;
        if (pModel->m_bHasBrakes)
        {
            float b = pRadio->GetOut(RCH_BRKE);
            // The lowest tenth of the channel reads as no brake and the rest is stretched to the
            // full slider: 0.55 gives 0.5 and 1.0 gives 1.0.
            st.brakes = b < 0.1f ? 0.0f : (b - 0.1f) / 0.9f;
        }
        // Both conditions are needed: retractable gear the pilot does not control gets no icon.
        if (pModel->m_bHasRetractableGear && pModel->m_bGearUnderPilotControl)
            st.gear = pModel->m_bRetractState ? 1 : 0;
        if (pModel->m_bHasLights)
            st.lights = pRadio->GetOut(RCH_LGHT) > 0.5f;
        if (pModel->m_bHasReturnToHome)
        {
            st.rth = pRadio->GetOut(RCH_RTH) > 0.5f;
            // Overrides the mode read above, so no ordinary flight mode is shown as active during
            // the return.
            if (st.rth)
                st.flightMode = -1;
        }
        // Has to come after the return-home block because it uses st.rth. That is -1 on a model
        // without the function, so only a value of 1 forces the icon to off.
        if (pModel->m_pAltitudeAutopilot)
            st.altHold = (pRadio->IsAltHoldSwitchOn() && st.rth != 1) ? 1 : 0;
        if (pModel->GetParachute())
            st.parachute = pRadio->GetOut(RCH_FTS) > 0.5f;
    }
    // Stands outside the radio block, so a model with a power plant shows its arming state even
    // without a radio. Only the armed-and-running state counts as armed.
    if (pModel->m_pModelInfo && pModel->m_nPowerPlants > 0)
    {
        st.usesArming = 1;
        st.armed = pModel->m_pModelInfo->GetArmStateCommon() == ARMST_COMMON_ARMED_RUNNING;
    }
}

// Draws the box, the stick marker, an optional second marker from sh and sv, and the values as
// percentages. The value -1000 for sh or sv means that axis has no second value.
void DrawStickBox(int bx, int by, float alpha, float h, float v, float sh, float sv, bool throttle,
                  const char* hName, const char* vName, bool shadow)
{
    (void)shadow;
    Color(255, 255, 255, 0.3f * alpha);
    SpriteAt("INS_XY", bx, by);
    // An empty vertical name suppresses both labels, the horizontal one included.
    if (vName && *vName)
    {
        InsText(F_08_Arial_W, bx + 64, by + 16, GR_TEXT_TOP | GR_TEXT_CENTER, vName);
        InsText(F_08_Arial_W, bx + 118, by + 61, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, hName ? hName : "");
    }
    Color(255, 255, 100, alpha);
    // Screen y grows downwards, so v is subtracted to make a pushed-up stick move up. Full
    // deflection shifts the marker by 51 pixels: h = 1 puts it at bx + 99 and h = -1 at bx - 3.
    SpriteAt("INS_STICK", bx + 48 + static_cast<int>(51.2f * h), by + 48 - static_cast<int>(51.2f * v));
    if (sh != -1000.0f || sv != -1000.0f)
    {
        // When only one axis has a second value, the other is taken from the stick itself, so the
        // second marker differs only along the axis that is being controlled.
        float dh = sh != -1000.0f ? sh : h, dv = sv != -1000.0f ? sv : v;
        Color(255, 100, 100, 0.5f * alpha);
        SpriteAt("INS_STICK", bx + 48 + static_cast<int>(51.2f * dh), by + 48 - static_cast<int>(51.2f * dv));
    }
    char text[32];
    Color(255, 255, 100, 0.6f * alpha);
    snprintf(text, sizeof text, "%3.0f", h * 100.0f);
    InsText(F_08_PixelShadow_NP, bx + 40, by + 120, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, text);
    // Throttle reads 0 to 100 instead of -100 to 100: v = -1 gives 0, v = 0 gives 50.
    snprintf(text, sizeof text, "%3.0f", throttle ? (v + 1.0f) * 50.0f : v * 100.0f);
    InsText(F_08_PixelShadow_NP, bx + 104, by + 120, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, text);
    Color(255, 100, 100, 0.6f * alpha);
    // Each second value is printed 16 pixels above its stick value, and only for an axis that has
    // one.
    if (sh != -1000.0f)
    {
        snprintf(text, sizeof text, "%3.0f", sh * 100.0f);
        InsText(F_08_PixelShadow_NP, bx + 40, by + 104, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, text);
    }
    if (sv != -1000.0f)
    {
        snprintf(text, sizeof text, "%3.0f", sv * 100.0f);
        InsText(F_08_PixelShadow_NP, bx + 104, by + 104, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, text);
    }
}

namespace
{
// Takes three colours: b for the bar, z for the handle at zero and f for the handle at full value.
void DrawSlider(const char* label, int x, int y, float alpha, float value, int br, int bg, int bb, int fr, int fg,
                int fb, int zr, int zg, int zb)
{
    Color(br, bg, bb, 0.3f * alpha);
    SpriteAt("INS_SLIDER_BAR", x, y);
    Color(255, 255, 255, 0.3f * alpha);
    InsText(F_08_PixelShadow_NP, x + 4, y - 2, GR_TEXT_BOTTOM | GR_TEXT_LEFT, label);
    // Limits only the colour blend, keeping the channels between the two end colours. For the
    // brakes, going from green to red, 0.5 gives (127, 127, 0).
    float t = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    Color(static_cast<int>(zr + (fr - zr) * t), static_cast<int>(zg + (fg - zg) * t),
          static_cast<int>(zb + (fb - zb) * t), alpha);
    // The handle travels 92 pixels upwards: 0 puts it at y + 102, 0.5 at y + 56 and 1 at y + 10.
    SpriteAt("INS_SLIDER_HANDLE", x, y + 102 - static_cast<int>(value * 92.0f));
}
}  // namespace

void CInsFeedback::Render()
{
    TFeedbackState st;
    Gather(&st);
    Draw(st);
}

// Works from st alone for what it shows, so a state filled in by hand can be drawn without a
// model. It also refreshes the mouse rectangles, which must match what was just painted.
void CInsFeedback::Draw(const TFeedbackState& st)
{
    float fade = GetAlpha();
    const char *lh = "", *lv = "", *rh = "", *rv = "";
    GetStickModeAxisNames(st.txMode, &lh, &lv, &rh, &rv);
    // In modes 2 and 4 the throttle is the left stick's vertical axis. The left box gets this flag
    // and the right box its opposite, so exactly one of them shows the 0 to 100 scale.
    bool throttleLeft = st.txMode == 2 || st.txMode == 4;
    DrawStickBox(x, y, fade, st.s[3], st.s[2], -1000.0f, -1000.0f, throttleLeft, lh, lv, true);
    SetMouseRect(&handles[H_STICK_LEFT], x, y, 128, 128, -1, Help("STICK_LEFT", "S"), Help("STICK_LEFT", "L"), "", 0,
                 0);
    // Only the right box receives the autopilot's values, as the second marker.
    DrawStickBox(x + 128, y, fade, st.s[0], st.s[1], st.ap[0], st.ap[1], !throttleLeft, rh, rv, false);
    SetMouseRect(&handles[H_STICK_RIGHT], x + 128, y, 128, 128, -1, Help("STICK_RIGHT", "S"),
                 Help("STICK_RIGHT", "L"), "", 0, 0);
    if (g_pFunctionControlMapManager)
    {
        // Named after what flies: the keys while they stand in for an absent transmitter.
        const char* map = g_pFunctionControlMapManager->GetFlyingMapName();
        // Kept for GetDrawnRect, which adds room for the name only when it was really drawn.
        drawnLabel = map && *map && fade > 0.0f;
        if (drawnLabel)
        {
            Color(255, 255, 255, fade * 0.5f);
            InsText(F_08_Arial_W, x + 128, y - 2, GR_TEXT_BOTTOM | GR_TEXT_CENTER, map);
        }
    }
    if (st.collective != -1000.0f)
    {
        char text[32];
        snprintf(text, sizeof text, "%2.1f%c", st.collective, 127);
        Color(255, 255, 100, 0.6f * fade);
        InsText(F_08_PixelShadow_NP, x + 111, y + 108, GR_TEXT_BOTTOM | GR_TEXT_RIGHT, text);
    }

    TFeedbackIcon icons[MAX_ICONS];
    int n = ListIcons(st, icons);
    drawnIcons = n;
    drawnSliders = (st.flaps != -2000.0f ? 1 : 0) + (st.brakes != -2000.0f ? 1 : 0);
    // Marks the handles that got a rectangle in this frame, so the loop at the end can release the
    // others.
    bool used[HANDLES] = {};
    for (int i = 0; i < n; ++i)
    {
        int sx, sy;
        SlotPosition(i, &sx, &sy);
        Color(255, 255, 255, 0.6f * fade);
        // The lamps beside the boxes (armed, the flight modes): the windows keep clear of them.
        GR_NoteArea(TGRRect{x + sx, y + sy, 32, 32}, "stick lamp");
        SpriteAt(icons[i].sprite, x + sx, y + sy, 32, 32);
        const char* shortHelp = icons[i].helpName ? Help(icons[i].helpName, "S") : icons[i].shortText;
        const char* longHelp = icons[i].helpName ? Help(icons[i].helpName, "L") : "";
        // The place comes from the list position but the handle from the function. When the grid
        // closes up, the rectangle moves along with its icon and a click still issues the right
        // command.
        SetMouseRect(&handles[icons[i].handle], x + sx, y + sy, 32, 32, GR_FindSpriteQuiet(icons[i].hint), shortHelp,
                     longHelp, "", 0, 0);
        used[icons[i].handle] = true;
    }
    // Sliders are stacked leftwards in steps of 16 pixels. The brakes sit directly beside the box
    // when there are no flaps, otherwise one step further out.
    int sliderX = x - 16;
    if (st.flaps != -2000.0f)
    {
        DrawSlider("F", sliderX, y, fade, st.flaps, 255, 255, 255, 0, 255, 0, 255, 255, 100);
        SetMouseRect(&handles[H_FLAPS], sliderX, y, 16, 128, -1, Help("FLAPS", "S"), Help("FLAPS", "L"), "", 0, 0);
        used[H_FLAPS] = true;
        sliderX -= 16;
    }
    if (st.brakes != -2000.0f)
    {
        DrawSlider("B", sliderX, y, fade, st.brakes, 255, 255, 255, 255, 0, 0, 0, 255, 0);
        SetMouseRect(&handles[H_BRAKES], sliderX, y, 16, 128, -1, Help("BRAKES", "S"), Help("BRAKES", "L"), "", 0,
                     0);
        used[H_BRAKES] = true;
    }
    // Without this, a function that disappeared would leave an invisible rectangle that still
    // takes clicks. The loop starts at H_ARMING because both stick boxes are registered in each
    // Draw.
    for (int h = H_ARMING; h < HANDLES; ++h)
        if (!used[h])
            ReleaseMouseRect(&handles[h]);
}

// Uses the counts of the last Draw, so it describes what is on screen and not the model's present
// state.
TGRRect CInsFeedback::GetDrawnRect() const
{
    // The map's name sits on the boxes' top edge, a line of the small font high.
    const int label = drawnLabel ? CFontList::Get(F_08_Arial_W)->GetLineHeight() + 2 : 0;
    // Rounds up to whole columns: 5 icons need 2, no icons need 0.
    const int columns = (drawnIcons + GRID_ROWS - 1) / GRID_ROWS;
    // With x = 100, two sliders and 5 icons the rectangle starts at 68 and is 32 + 256 + 64 = 352
    // wide.
    return TGRRect{x - 16 * drawnSliders, y - label, 16 * drawnSliders + 256 + 32 * columns, 128 + label};
}

void CInsFeedback::ReleaseGraphics()
{
    for (int& h : handles)
        ReleaseMouseRect(&h);
}

// The panel passes other keys here too, so anything but a left button press is turned away first.
int CInsFeedback::HandleClick(const TKeyEvent& event)
{
    if (event.key != KEY_MOUSE_LEFT || !(event.flags & KEYF_GOING_DOWN))
        return 0;
    bool any = false;
    // Goes through all the clickable handles without stopping at the first hit. The stick boxes
    // are not in the list, as they have no command.
    for (int h : kClickOrder)
    {
        if (handles[h] >= 0 && MouseRectWasHit(handles[h]))
        {
            // The command is queued as a key press and not carried out here. Without an input
            // object the click still counts as used.
            if (g_pInput)
                g_pInput->GetKeyEventQueue().PushCommand(kCommands[h], KEYF_GOING_DOWN | KEYF_IS_DOWN);
            any = true;
        }
    }
    return any ? UC_UNDEFINED : 0;
}
