// FLY_Instruments.cpp - the dial instruments and the vario strip of the instrument panel.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <GL/gl.h>

#include "core/ConfigInsSet.h"
#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "core/Units.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "parts/T_Battery.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_FuelTank.h"
#include "parts/T_Radio.h"
#include "parts/T_Rotor.h"
#include "parts/T_SpeedController.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"

namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr char kDeg = 127;  // the program font's degree sign
constexpr uint32_t TR = GR_TEXT_TOP | GR_TEXT_RIGHT;
constexpr uint32_t TL = GR_TEXT_TOP | GR_TEXT_LEFT;
constexpr uint32_t TC = GR_TEXT_TOP | GR_TEXT_CENTER;
constexpr uint32_t MC = GR_TEXT_MIDDLE | GR_TEXT_CENTER;
constexpr uint32_t BL = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
constexpr uint32_t BR = GR_TEXT_BOTTOM | GR_TEXT_RIGHT;

// The fallback counts only while g_pInsConfig is missing. Once a configuration exists the result
// is whatever FindUnitBySymbol makes of the row's text, and the fallback is not consulted.
int Unit(int row, int fallback)
{
    if (!g_pInsConfig)
        return fallback;
    return FindUnitBySymbol(g_pInsConfig->m_Unit[row].c_str(), UNIT_UNKNOWN);
}
// These values index m_Unit directly, so their order has to match the rows of the configuration's
// unit table. Inserting one in the middle shifts the unit of every row after it.
enum { ROW_GROUND_SPEED, ROW_AIR_SPEED, ROW_VERTICAL_SPEED, ROW_ALTITUDE, ROW_HOME_DISTANCE, ROW_FUEL, ROW_FUEL_RATE };

// Null stands for both "no model" and "a model without a body". The callers test the result and
// then either keep their last values or draw neutral ones.
CRigidBody* Body(const CBInstrument* pIns)
{
    CEngineDynamic* pModel = pIns->GetModel();
    return pModel ? pModel->GetRigidBody() : nullptr;
}

// Without a scenario this is the default-constructed vector, and altitude, home distance and vario
// height are then measured from that point.
TVec3 StartPosition()
{
    if (g_pScenario)
        return g_pScenario->GetModelStartPosition();
    return TVec3();
}

int Sprite(const char* name)
{
    return GR_FindSpriteQuiet(name);
}

// A sprite at (dx, dy) of the instrument in a colour at a factor of the fade.
void DrawAt(const CBInstrument* pIns, const char* sprite, int dx, int dy, int r, int g, int b, float factor)
{
    // A negative index means the sprite was not found. The draw is then skipped before the colour
    // is touched, so g_GRColor keeps its previous value.
    int s = Sprite(sprite);
    if (s < 0)
        return;
    InsSetColor(r, g, b, factor * pIns->GetAlpha());
    GR_DrawSprite(s, static_cast<float>(pIns->x + dx), static_cast<float>(pIns->y + dy));
}

// cx and cy are relative to the instrument's corner and get its position added; px and py belong
// to the sprite and are passed on unchanged.
void DrawRotated(const CBInstrument* pIns, const char* sprite, int cx, int cy, float angle, float px, float py, int r,
                 int g, int b, float factor)
{
    int s = Sprite(sprite);
    if (s < 0)
        return;
    InsSetColor(r, g, b, factor * pIns->GetAlpha());
    GR_DrawSpriteRotated(s, static_cast<float>(pIns->x + cx), static_cast<float>(pIns->y + cy), angle, px, py);
}

void Text(const CBInstrument* pIns, int dx, int dy, uint32_t anchor, float factor, const char* text, int font = -1,
          int r = 255, int g = 255, int b = 255)
{
    InsSetColor(r, g, b, factor * pIns->GetAlpha());
    InsText(font < 0 ? F_08_PixelShadow_NP : font, pIns->x + dx, pIns->y + dy, anchor, text);
}

float Triangle()
{
    // With no generator the value is 0, so a pegged climb needle rests at 97 degrees and the
    // vario's limit at 9.5 m/s instead of shaking.
    return g_pTriangle1s ? g_pTriangle1s->GetValue() : 0.0f;
}

bool BlinkOn()
{
    // Without the blink generator the answer is "on", so warnings and markers that should flash
    // stay lit rather than disappear.
    return g_pBlink1s50 ? BlinkIsOn(g_pBlink1s50) : true;
}
}  // namespace

// ---------------------------------------------------------------- needle formulas
// One turn per 200 units, per 20 in m/s: the dial's ten numbers follow the unit.
float InsAirspeedNeedle(float airspeed, int unit)
{
    // The divisor is ten dial steps, which ties the needle to the numbers drawn round the rim. For
    // 50 km/h the step is 20, a turn is 200, and the result is a quarter turn clockwise, -1.57
    // rad; 5 m/s with step 2 gives the same angle.
    return -airspeed / (10.0f * InsAirspeedDialStep(unit)) * kTwoPi;
}

int InsAirspeedDialStep(int unit)
{
    return unit == UNIT_METER_PER_SECOND ? 2 : 20;
}

float InsAltimeterLongNeedle(float altitude)
{
    // The factor is two pi / 100: 25 units give -1.57 rad, a quarter turn clockwise. The short
    // needle's factor is a tenth of it, so 250 units bring that one to the same place.
    return -altitude * 0.06283186f;
}

float InsAltimeterShortNeedle(float altitude)
{
    return -altitude * 0.0062831854f;
}

// Rest is at 90 degrees, and a climb lowers the angle while a sink raises it. The scale has two
// slopes, 3 degrees per unit up to 20 and 1 degree per unit beyond, which meet at 60 degrees. So v
// = 5 gives 75 degrees, v = -5 gives 105, and v = 30 deflects by 70 and gives 20.
float InsClimbNeedle(float v, float tremble, float* pShown)
{
    float a = std::fabs(v);
    float d;
    if (a < 0.1f)
    {
        v = 0.0f;
        d = 0.0f;
    }
    else if (a <= 20.0f)
        d = a * 3.0f;
    else
        d = a + 40.0f;
    // The limit acts on the deflection before the sign is applied, so climb and sink peg alike. It
    // is reached from v = 57 on; the value handed out through pShown is not limited.
    float limit = 97.0f + 1.5f * tremble;
    if (d > limit)
        d = limit;
    if (pShown)
        *pShown = v;
    float sign = v >= 0.0f ? 1.0f : -1.0f;
    return (90.0f - d * sign) * DEG_TO_RAD;
}

float InsEngineNeedle(float rpm, bool jets)
{
    // 10000 rpm give half a turn, -3.14 rad; with jets it takes 100000 rpm to reach the same
    // angle.
    return -(jets ? 0.1f : 1.0f) * rpm * 0.00031415926f;
}

float InsRotorRpm(float shaftSpeedRadPerSec)
{
    return shaftSpeedRadPerSec / kTwoPi * 60.0f;
}

bool InsBecWarning(const CEngineDynamic* pModel)
{
    // The cast yields null for a missing controller as well as for a part of another type, and
    // both cases read as no warning.
    const CPartSpeedController* pEsc =
        pModel ? dynamic_cast<const CPartSpeedController*>(pModel->m_pSpeedController) : nullptr;
    return pEsc && pEsc->IsCutOff() && !pEsc->IsStickDown();
}

float InsFuelNeedle(float fraction)
{
    // Half full gives 0, the middle of the scale. Nothing is clamped here, so a fraction outside
    // 0..1 carries the needle past the end marks.
    return (60.0f - 120.0f * fraction) * DEG_TO_RAD;
}

// The scale is 20 pixels per m/s, upwards positive. Up to 5 m/s the wedge grows from the zero
// line: g = 3 gives top 60 and bottom 0, g = -3 gives 1 and -60. Beyond 5 the far edge stays put
// and the near edge follows, so the wedge shrinks towards the end of the scale: g = 7 gives 101
// and 40, g = -7 gives -40 and -100.
void InsVarioWedge(float g, int* pTop, int* pBottom)
{
    float h, l;
    if (g > 5.0f)
    {
        h = 101.0f;
        l = (g - 5.0f) * 20.0f;
    }
    else if (g > 0.0f)
    {
        h = g * 20.0f;
        l = 0.0f;
    }
    else if (g > -5.0f)
    {
        h = 1.0f;
        l = g * 20.0f;
    }
    else
    {
        h = (g + 5.0f) * 20.0f;
        l = -100.0f;
    }
    *pTop = static_cast<int>(h);
    *pBottom = static_cast<int>(l);
}

int InsVarioHeightPixels(float height)
{
    int b = static_cast<int>(height);
    return b < 0 ? 0 : (b > 203 ? 203 : b);
}

// ---------------------------------------------------------------- airspeed
void CInsAirSpeed::Update()
{
    // The unit is read before the body is checked, so the rim numbers and the label follow the
    // configuration even while no model is flown.
    unit = Unit(ROW_AIR_SPEED, UNIT_KILOMETER_PER_HOUR);
    CRigidBody* pBody = Body(this);
    if (!pBody)
        return;
    TVec3 air = g_pWind ? g_pWind->GetLastWind() : TVec3();
    // Only the length is used, so the direction of the subtraction does not matter: flying at 10
    // m/s into a 3 m/s headwind gives 13. Without wind data the air counts as still. The ground
    // speed below leaves out the vertical part, which the airspeed includes.
    TVec3 rel = air - pBody->m_Velocity;
    airspeed = ConvertToUnit(Vec3Length(rel), unit);
    needle = InsAirspeedNeedle(airspeed, unit);
    const TVec3& v = pBody->m_Velocity;
    groundSpeed = ConvertToUnit(std::sqrt(v.x * v.x + v.y * v.y), unit);
}

void CInsAirSpeed::Render()
{
    char text[32];
    DrawAt(this, "INS_AIRSPEED", 0, 0, 255, 255, 255, 0.3f);
    // The numbers round the rim, every 36 degrees clockwise from the top, in the narrow font:
    // three digits of the fixed-width one do not fit between their neighbours 26 pixels apart.
    const int step = InsAirspeedDialStep(unit);
    for (int i = 0; i < 10; ++i)
    {
        const float a = kTwoPi * float(i) / 10.0f;
        snprintf(text, sizeof text, "%d", i * step);
        // Angle 0 is the top of the dial, and screen y grows downwards, hence the minus before the
        // cosine. For i = 5 the text lands at (64, 104) and reads 100, or 10 in m/s.
        Text(this, 64 + int(std::lround(std::sin(a) * 41.0f)), 63 - int(std::lround(std::cos(a) * 41.0f)), MC, 0.8f,
             text, F_08_Arial_W);
    }
    // A full turn is only 20 in m/s, so that unit gets a decimal.
    snprintf(text, sizeof text, unit == UNIT_METER_PER_SECOND ? "%.1f" : "%4.0f", airspeed);
    Text(this, 119, 9, TR, 0.8f, text);
    // Between the pivot and the 10, narrow enough for "ft/min" between the 140 and the 80.
    Text(this, 64, 75, TC, 0.4f, GetUnitName(unit), F_08_Arial_W);
    snprintf(text, sizeof text, "%4.0f", groundSpeed);
    Text(this, 120, 110, TR, 0.8f, text);
    DrawRotated(this, "INS_ALT_ARROW_L", 64, 63, needle, 12, 59, 255, 255, 100, 1.0f);
}

// ---------------------------------------------------------------- altimeter
void CInsAltimeter::Update()
{
    unit = Unit(ROW_ALTITUDE, UNIT_METER);
    CRigidBody* pBody = Body(this);
    if (!pBody)
        return;
    // Height above the start position, not above the ground under the model; it turns negative
    // when the model sinks below its start.
    altitude = ConvertToUnit(pBody->m_CGPosition.z - StartPosition().z, unit);
    longNeedle = InsAltimeterLongNeedle(altitude);
    shortNeedle = InsAltimeterShortNeedle(altitude);
}

void CInsAltimeter::Render()
{
    char text[32];
    DrawAt(this, "INS_ALTIMETER", 0, 0, 255, 255, 255, 0.3f);
    snprintf(text, sizeof text, "%3.0f", altitude);
    Text(this, 119, 9, TR, 0.8f, text);
    Text(this, 64, 87, TC, 0.4f, GetUnitName(unit));
    // The short needle is drawn first so that the long one lies over it where they cross.
    DrawRotated(this, "INS_ALT_ARROW_S", 64, 64, shortNeedle, 12, 35, 255, 0, 0, 1.0f);
    DrawRotated(this, "INS_ALT_ARROW_L", 64, 64, longNeedle, 12, 59, 255, 255, 100, 1.0f);
}

// ---------------------------------------------------------------- climb rate
CInsClimbRate::CInsClimbRate()
{
    ball.TrackMode = TRACK_MODE_EXP;
    ball.Exp = 0.1f;
    ball.Exp_EndIfDiffSmaller = 0.01f;
    // 0.5 is the middle of the ball's travel. Value and target start equal, so the ball does not
    // slide in from one end when first drawn.
    ball.CurrentValue = ball.TargetValue = 0.5f;
}

// Update is empty for this instrument: needle, verticalSpeed and flightPathDeg are worked out here
// and hold the state of the last Render.
void CInsClimbRate::Render()
{
    DrawAt(this, "INS_CLIMBRATE", 0, 0, 255, 255, 255, 0.3f);
    CRigidBody* pBody = Body(this);
    unit = Unit(ROW_VERTICAL_SPEED, UNIT_METER_PER_SECOND);
    float v = pBody ? ConvertToUnit(pBody->m_Velocity.z, unit) : 0.0f;
    const char* label = GetUnitName(unit);
    const char* format = "% 4.1f";
    if (unit == UNIT_FOOT_PER_MINUTE)
    {
        // Scaling comes before InsClimbNeedle because the needle's slopes and dead band apply to
        // the scaled value: 1500 ft/min becomes 15 and deflects the needle by 45 degrees. Label
        // and format change along with it.
        v /= 100.0f;
        label = "100xft/m";
        format = "% 2.1f";
    }
    needle = InsClimbNeedle(v, Triangle(), &verticalSpeed);
    char value[32];
    snprintf(value, sizeof value, format, verticalSpeed);
    flightPathDeg = pBody ? pBody->m_FlightPathAngle * RAD_TO_DEG : 0.0f;

    float angle = pBody ? pBody->m_BallAngle : 0.0f;
    const float ten = 0.17453292f;
    // Maps -10..+10 degrees to 0..1 and holds the ends beyond that; 5 degrees give 0.75, level
    // gives 0.5.
    ball.TargetValue = angle > ten ? 1.0f : (angle < -ten ? 0.0f : (angle + ten) / (2.0f * ten));
    ball.Step(0.0f);
    float fade = GetAlpha();
    InsSetColor(0, 0, 0, 0.8f * fade);
    GR_FillRect(x + 83, y + 105, 40, 6);
    InsSetColor(127, 127, 127, 0.8f * fade);
    GR_FillRect(x + 99, y + 106, 8, 4);
    InsSetColor(255, 255, 255, 0.8f * fade);
    // The offset runs from 1 to 35 after the cap on the line below, so the 4-pixel ball keeps one
    // pixel of the 40-pixel trough free at both ends. Centred, 0.5 gives 18, the middle of the
    // grey mark.
    int bx = static_cast<int>(ball.CurrentValue * 35.0f) + 1;
    GR_FillRect(x + 83 + (bx < 35 ? bx : 35), y + 106, 4, 4);

    // The right half is the read-outs' (the needle sweeps the left one): the value a little
    // above its unit, the flight-path angle clear of the pivot, the load factor over the ball.
    char text[32];
    Text(this, 121, 26, TR, 0.8f, value);
    Text(this, 120, 42, TR, 0.4f, label);
    snprintf(text, sizeof text, "%4.1f%c", flightPathDeg, kDeg);
    Text(this, 124, 63, TR, 0.8f, text);
    snprintf(text, sizeof text, "%4.1f G", pBody ? pBody->m_GLoad : 1.0f);
    Text(this, 123, 88, TR, 0.8f, text);
    DrawRotated(this, "INS_ALT_ARROW_L", 64, 63, needle, 12, 59, 255, 255, 100, 1.0f);
}

// ---------------------------------------------------------------- compass
void CInsCompass::Update()
{
    CRigidBody* pBody = Body(this);
    if (!pBody)
        return;
    heading = pBody->m_Attitude.x;
    // Radians per second converted to turns per minute.
    turnRate = pBody->m_AngularVelocity.z / kTwoPi * 60.0f;
}

void CInsCompass::Render()
{
    char text[32];
    DrawAt(this, "INS_COMPASS", 0, 0, 255, 255, 255, 0.3f);
    // fmod keeps the sign of its argument, so a negative heading needs one more turn added: -90
    // becomes 270.
    float deg = std::fmod(heading * RAD_TO_DEG, 360.0f);
    if (deg < 0.0f)
        deg += 360.0f;
    snprintf(text, sizeof text, "%3.0f%c", deg, kDeg);
    Text(this, 125, 9, TR, 0.8f, text);
    // A turn slower than the last digit reads 0.0, not -0.0 (whose sign also ran off the face).
    snprintf(text, sizeof text, "%3.1f", std::fabs(turnRate) < 0.05f ? 0.0f : turnRate);
    Text(this, 32, 9, TR, 0.8f, text);

    CEngineDynamic* pModel = GetModel();
    snprintf(text, sizeof text, "%.0f%%", (pModel ? pModel->GetRSSI() : 1.0f) * 100.0f);
    Text(this, 6, 80, TL, 0.8f, text);
    // The label after the value, however wide the value is ("100%" is).
    int valueW = 0;
    // The measurement has to use the font that Text picks by default, or the label's distance from
    // the value would be wrong. The minimum of 36 keeps the label still while the value is short.
    GR_MeasureText(F_08_PixelShadow_NP, text, &valueW, nullptr);
    Text(this, std::max(36, 6 + valueW + 2), 80, TL, 0.4f, "RSSI");

    CRigidBody* pBody = Body(this);
    TVec3 start = StartPosition();
    float dx = pBody ? pBody->m_Position.x - start.x : 0.0f;
    float dy = pBody ? pBody->m_Position.y - start.y : 0.0f;
    float dist = std::sqrt(dx * dx + dy * dy);
    int unit = Unit(ROW_HOME_DISTANCE, UNIT_METER);
    snprintf(text, sizeof text, unit == UNIT_KILOMETER || unit == UNIT_NAUTICAL_MILE ? "%.2f" : "%.0f",
             ConvertToUnit(dist, unit));
    Text(this, 32, 109, TR, 0.8f, text);
    Text(this, 32, 95, TR, 0.4f, GetUnitName(unit));
    // The bearing leads from the model back to the start, clockwise from the +y axis, hence both
    // minus signs. A model 100 m out along +x gets -90, shown as 270.
    float bearing = std::atan2(-dx, -dy) * RAD_TO_DEG;
    if (bearing < 0.0f)
        bearing += 360.0f;
    snprintf(text, sizeof text, "%3.0f%c", bearing, kDeg);
    Text(this, 125, 109, TR, 0.8f, text);

    if (pModel && pModel->m_pRadio && pModel->m_pRadio->GetOut(RCH_CARE) > 0.5f)
        DrawRotated(this, "INS_ALT_GROUND", 64, 64, -pModel->m_pRadio->GetCourseLockHeading(), 8, 60, 255, 0, 0, 1.0f);
    DrawRotated(this, "INS_COMP_ARROW", 64, 64, -heading, 20, 52, 255, 255, 100, 1.0f);
    if (g_pWind)
    {
        bool windy = false, cross = false;
        g_pWind->CheckCrosswind(&windy, &cross);
        // Wind without crosswind shows a steady windsock, crosswind a blinking one, and calm air
        // none.
        if (windy && (!cross || BlinkOn()))
            DrawRotated(this, "INS_COMP_WINDSOCK", 64, 64, -g_pWind->GetLastAzimuth() * DEG_TO_RAD, 12, 50, 255, 255,
                        255, 1.0f);
    }
    bool show = true;
    if (dist > 500.0f)
    {
        // The home marker moves one pixel per 10 m. Past 500 m the offset is shortened to that
        // length, keeping its direction, so the marker stays 50 pixels out and blinks: 1000 m
        // along +x is drawn like 500 m. Distance and bearing texts are already drawn and keep the
        // true values.
        dx *= 500.0f / dist;
        dy *= 500.0f / dist;
        show = BlinkOn();
    }
    if (show)
        DrawAt(this, "INS_COMP_HOME", 56 - static_cast<int>(dx * 0.1f), 56 + static_cast<int>(dy * 0.1f), 0, 255, 0,
               1.0f);
}

// ---------------------------------------------------------------- engine
int InsEngineRpmTextTop(int i, int n)
{
    static const int kTop[4][4] = {{36}, {36, 68}, {36, 68, 80}, {36, 45, 68, 78}};
    // Both indices are clamped to the filled part of the table, so the zeros that pad the shorter
    // rows are never returned. For n = 3, an i of 5 gives the last row, 80.
    n = n < 1 ? 1 : (n > 4 ? 4 : n);
    return kTop[n - 1][i < 0 ? 0 : (i >= n ? n - 1 : i)];
}

bool InsEngineRpmNarrow(int n)
{
    return n >= 3;
}

void CInsEngine::Render()
{
    DrawAt(this, "INS_ENGINE", 0, 0, 255, 255, 255, 0.3f);
    CEngineDynamic* pModel = GetModel();
    if (!pModel)
        return;
    // A single jet switches the whole dial to the coarse scale, for the needles of piston engines
    // and electric motors on board too.
    bool jets = pModel->m_nJetEngines > 0;
    // The jets' dial reads in hundreds: its "00" under the pivot, clear of the 8 and the 10.
    if (jets)
        Text(this, 64, 87, TC, 0.3f, "00");
    int n = pModel->m_nPowerPlants;
    char text[32];
    // Down the middle of the face, where the numbers round the rim leave room.
    for (int i = 0; i < n && i < 4; ++i)
    {
        snprintf(text, sizeof text, "%.0f", pModel->m_apPowerPlants[i]->GetRPM());
        Text(this, 64, InsEngineRpmTextTop(i, n), TC, 0.8f, text, InsEngineRpmNarrow(n) ? F_08_Arial_W : -1);
    }
    // The same factor as in InsEngineNeedle, repeated for the rotor so that its needle shares the
    // dial's scale; the two must change together.
    const float k = jets ? 0.1f : 1.0f;
    if (pModel->m_pRotor)
        Text(this, 50, 87, TL, 0.3f, "x10", -1, 100, 30, 190);
    // Engines first, then motors, then jets: yellow, red, blue needles.
    for (int i = 0; i < n; ++i)
    {
        int r = 255, g = 255, b = 0;
        // The colour depends on the position in m_apPowerPlants alone, so that array has to keep
        // the order engines, motors, jets. With one engine and two motors, index 0 is yellow, 1
        // and 2 are red, and 3 onwards blue.
        if (i >= pModel->m_nEngines + pModel->m_nMotors)
            r = 0, g = 0, b = 255;
        else if (i >= pModel->m_nEngines)
            g = 0;
        DrawRotated(this, "INS_ALT_ARROW_L", 64, 63, InsEngineNeedle(pModel->m_apPowerPlants[i]->GetRPM(), jets), 12,
                    59, r, g, b, 1.0f);
    }
    // The main rotor on the short needle at ten times its speed.
    if (const CPartRotor* pRotor = dynamic_cast<const CPartRotor*>(pModel->m_pRotor))
    {
        // rotorRpm holds the true speed; the factor ten goes only into the angle. A rotor at 1500
        // rpm without jets stands at 15000 on the dial, three quarters of a turn.
        rotorRpm = InsRotorRpm(pRotor->m_fShaftSpeed_radps);
        DrawRotated(this, "INS_ALT_ARROW_S", 64, 63, -k * rotorRpm * 10.0f * 0.00031415926f, 12, 35, 100, 30, 190,
                    1.0f);
    }
}

// ---------------------------------------------------------------- artificial horizon
CInsArtificialHorizon::~CInsArtificialHorizon()
{
    if (texture > 1)
        GR_ReleaseTexture(texture);
}

void CInsArtificialHorizon::Update()
{
    CRigidBody* pBody = Body(this);
    if (!pBody)
        return;
    roll = pBody->m_Attitude.z;
    pitch = pBody->m_Attitude.y;
}

void CInsArtificialHorizon::Render()
{
    // Loading waits for the first Render, since creating a texture needs a current GL context. 0
    // means "not loaded yet", so a load that returns 0 is tried again on the next Render.
    if (texture == 0)
        texture = GR_LoadTexture("INS_HorizonBar.tga");
    float fade = GetAlpha();
    float e = ApplyExpo(-pitch * RAD_TO_DEG / 90.0f, 0.15f);
    // Pitch shifts the centre of the sampled window along the texture's s axis. At e = 1 the
    // centre is 0.060546875, exactly the half-width used for the vertices below, so the window
    // just touches the texture's edge.
    float c = 0.5f - 0.439453125f * e;
    GR_BindTexture(texture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, fade);
    // The disc is drawn with raw GL vertices, whose y grows upwards here, while instrument
    // positions count from the top. The viewport height is needed to flip them.
    int vh = GR_GetViewport() ? GR_GetViewport()->h : GR_GetScreenHeight();
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < 24; ++i)
    {
        float t = kTwoPi * i / 24.0f;
        // Roll is added only to the texture angle. The vertices stay where they are, so the
        // outline stands still while the picture turns inside it.
        float a = roll + t;
        glTexCoord2f(c + 0.060546875f * std::sin(a), 0.5f + 0.5f * std::cos(a));
        glVertex2f(x - 1 + 64 + 62.0f * std::cos(t), vh - y + 1 - 64 + 62.0f * std::sin(t));
    }
    glEnd();
    // Texturing is the only state put back; blending stays on and the depth test off when the
    // function returns.
    glDisable(GL_TEXTURE_2D);

    DrawAt(this, "INS_HORIZON", 0, 0, 255, 255, 255, 0.3f);
    DrawAt(this, "INS_HORIZON_ROLL", 0, 90, 255, 255, 255, 1.0f);
    DrawRotated(this, "INS_HOR_ROLL_TRI", 64, 63, -roll, 6, -50, 255, 255, 255, 1.0f);
    DrawAt(this, "INS_HOR_OWNSHIP", 51, 60, 255, 255, 255, 1.0f);
    char text[32];
    snprintf(text, sizeof text, "% 3.1f%c", pitch * RAD_TO_DEG, kDeg);
    Text(this, 124, 6, TR, 1.0f, text);
    snprintf(text, sizeof text, "% 3.1f%c", roll * RAD_TO_DEG, kDeg);
    Text(this, 124, 124, BR, 1.0f, text);
}

// ---------------------------------------------------------------- fuel or battery
void CInsFuel::Render()
{
    CEngineDynamic* pModel = GetModel();
    const char* title = "";
    char t1[32] = "", t2[32] = "", t3[32] = "", t4[32] = "";
    fraction = 0.0f;
    CPartFuelTank* pTank = pModel ? static_cast<CPartFuelTank*>(pModel->m_pFuelTank) : nullptr;
    CPartBattery* pBatt = pModel ? static_cast<CPartBattery*>(pModel->m_pBattery) : nullptr;
    DrawAt(this, "INS_FUEL", 0, 0, 255, 255, 255, 0.3f);
    // A tank takes precedence: with both on board the battery is not shown. With neither, the
    // title and texts stay empty and the needle points to empty.
    if (pTank)
    {
        title = "FUEL";
        float cap = pTank->GetCapacity();
        float litres = pTank->GetLevel();
        // A tank without capacity reads as full, which also avoids the division by zero.
        fraction = cap > 0.0f ? litres / cap : 1.0f;
        int unit = Unit(ROW_FUEL, UNIT_V_LITRE);
        if (unit == UNIT_V_CC)
            snprintf(t1, sizeof t1, "%.0fcc", ConvertToUnit(litres, unit));
        else if (unit == UNIT_V_OUNCE_US)
            snprintf(t1, sizeof t1, "%.2foz", ConvertToUnit(litres, unit));
        else if (litres < 1.0f)
            snprintf(t1, sizeof t1, "%.0fml", litres * 1000.0f);
        else
            snprintf(t1, sizeof t1, "%.2fl", litres);
        // The rate is taken per second and turned into litres per hour. The remaining time goes
        // back to seconds: 0.3 l at 1.2 l/h gives 900 s. With no flow it shows zero instead of
        // dividing by it.
        float rateLph = pTank->GetRate() * 3600.0f;
        int rateUnit = Unit(ROW_FUEL_RATE, UNIT_F_LITRE_PER_HOUR);
        if (rateUnit == UNIT_F_OUNCE_PER_HOUR)
            snprintf(t2, sizeof t2, "%.0foz/h", ConvertToUnit(rateLph, rateUnit));
        else
            snprintf(t2, sizeof t2, "%.1fl/h", rateLph);
        snprintf(t3, sizeof t3, "%s", FormatMinSecShort(rateLph > 0.0f ? litres / rateLph * 3600.0f : 0.0f));
    }
    else if (pBatt)
    {
        title = "BATT";
        fraction = pBatt->GetChargeNorm() > 0.0f ? pBatt->GetChargeNorm() : 0.0f;
        float volts = pBatt->GetInstantVoltage();
        snprintf(t1, sizeof t1, "%4.2fAh", fraction * pBatt->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY));
        snprintf(t2, sizeof t2, "%.1fA", pBatt->GetCurrent());
        // The short form, as for the tank: the long one runs into the charge beside it.
        snprintf(t3, sizeof t3, "%s", FormatMinSecShort(pBatt->GetRemainingSeconds()));
        snprintf(t4, sizeof t4, "%.1fV", volts);
        char watts[32];
        snprintf(watts, sizeof watts, "%.0fW", volts * pBatt->GetCurrent());
        Text(this, 113, 61, TR, 0.8f, watts);
    }
    Text(this, 64, 44, TC, 0.3f, title);
    becWarning = InsBecWarning(pModel);
    // The lamp test lights the text but leaves becWarning alone, so that field still tells the
    // real condition.
    if ((g_bLampTest || becWarning) && BlinkOn())
        Text(this, 17, 57, TL, 1.0f, "BEC", -1, 255, 0, 0);
    Text(this, 59, 81, TR, 0.8f, t1);
    Text(this, 59, 101, TR, 0.8f, t2);
    Text(this, 113, 81, TR, 0.8f, t3);
    Text(this, 113, 101, TR, 0.8f, t4);
    DrawRotated(this, "INS_FUEL_ARROW_RED", 64, 64, InsFuelNeedle(fraction), 8, 44, 255, 0, 0, 1.0f);
}

// ---------------------------------------------------------------- vario
void CInsVario::Reset()
{
    // The old samples stay in the array; count alone says how many are valid.
    count = 0;
    timer = 0.0f;
}

void CInsVario::AdvanceHistory(float dt, float height)
{
    timer += dt;
    if (timer <= 1.0f)
        return;
    // The timer restarts from zero instead of keeping the remainder, so one call adds at most one
    // sample, however long dt was.
    timer = 0.0f;
    if (count == HISTORY)
    {
        // Moving everything down by one drops the oldest sample and keeps the array in time order,
        // which lets Render plot it by plain index.
        for (int i = 1; i < HISTORY; ++i)
            history[i - 1] = history[i];
        --count;
    }
    // Stored as a pixel row from the top of the strip, ready to draw: 0 m gives 203, 50 m gives
    // 153.
    history[count++] = 203 - InsVarioHeightPixels(height);
}

void CInsVario::Render()
{
    float fade = GetAlpha();
    DrawAt(this, "VARIO_SCALE", 69, 0, 200, 200, 166, 0.2f);
    CRigidBody* pBody = Body(this);
    float g = pBody ? pBody->m_Velocity.z : 0.0f;
    float limit = 9.5f + 0.5f * Triangle();
    // The limit swings between 9.5 and 10, so a pegged wedge trembles. The printed value is the
    // clamped one too and does not go beyond 10.
    g = g > limit ? limit : (g < -limit ? -limit : g);
    int h, l;
    InsVarioWedge(g, &h, &l);
    InsSetColor(0, 0, 0, 0.8f * fade);
    // Row 102 is the zero line. For g = 3 the wedge starts at row 42 and is 60 pixels high.
    GR_FillSlantLeft(x + 136, y + 102 - h, 7 + std::abs(h) / 2, 7 + std::abs(l) / 2, h - l);
    char text[32];
    snprintf(text, sizeof text, "% .1f", g);
    Text(this, 79, 109, BL, 0.8f, text, F_12_Arial_B, 0, 0, 0);
    Text(this, 85, 121, TL, 0.8f, "m/s", F_08_Arial_B, 0, 0, 0);
    if (g_pWind && g_pWind->GetThermal().m_bActive && g_pWind->GetThermal().m_bMarkerShown)
    {
        snprintf(text, sizeof text, "% .1f", g_pWind->GetThermal().m_fLastVerticalSpeed);
        Text(this, 98, 0, TL, 0.4f, text, F_12_Arial_W, 255, 0, 0);
    }

    float height = pBody ? pBody->m_CGPosition.z - StartPosition().z : 0.0f;
    // History time advances by one simulation step per Render call, so it stands still while the
    // strip is not drawn and would run fast if it were drawn twice in a step.
    AdvanceHistory(g_SimStep, height);
    int b = InsVarioHeightPixels(height);
    InsSetColor(200, 200, 166, 0.2f * fade);
    GR_FillRect(x, y, 69, 203);
    InsSetColor(0, 0, 0, 0.4f * fade);
    GR_DrawLine(x, y + 203 - b, x + 69, y + 203 - b);
    Text(this, 0, 0, TL, 0.3f, "200 m", F_08_Arial_W);
    Text(this, 0, 189, TL, 0.3f, "0 m", F_08_Arial_W);
    InsSetColor(0, 0, 0, 0.8f * fade);
    GR_Begin2DUntextured();
    for (int i = 0; i < count; ++i)
        GR_DrawPoint(x + 69 - count + i, y + history[i]);
}
