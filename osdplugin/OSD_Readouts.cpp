// OSD_Readouts.cpp - the battery, power and engine read-outs and the navigation and
// flight-status read-outs, with the flight-phase tracker behind the status.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "OSD_State.h"

namespace osd
{

namespace
{
// Formats electrical, engine, navigation and status values from g_Osd and draws them at their
// elements' places, mainly through DrawAt. UpdateFlightPhase derives the phase from successive
// speeds and home distances, and DrawFlightStatus turns it into a symbol, so the update belongs
// first. DrawBatteryGroup, DrawCoordinates and DrawFlightStatus also feed the message list: they
// fill the shared message text, code and flags and then call PostMessage. Blink, animation and
// countdown states advance once per call, so their pace follows how often the methods run.
constexpr int kLowVolts10 = 105;   // 10.5 V: the voltage blinks and beeps below it

// Overwrites the shared cursor position and text, so a caller cannot rely on what they held
// before.
void DrawAt(const TOsdPlace& p, const TOsdText& t)
{
    g_Osd.cursorColumn = p.column, g_Osd.cursorRow = p.row;
    g_Osd.cursorText = t;
    DrawTextAtCursor();
}

// Methods that return on a failed check neither draw nor update their state; DrawFlightStatus
// instead uses the result to choose a symbol.
bool ValidFix() { return g_Osd.gpsFix == 'A'; }
}  // namespace

// ---- battery, power, engine --------------------------------------------------------------

void DrawBatteryGroup()
{
    TOsdState& s = g_Osd;
    TOsdText t, num;
    // A model without a battery (glow, jet) shows the group blank: no blinking, beeping or
    // low-battery message for a voltage that does not exist.
    const bool none = !s.hasBattery;
    const TOsdPlace volt = ElementPlace(EL_VOLT_BATT1);
    bool blank = none;
    if (!none && s.batteryVolts10 < kLowVolts10)
    {
        // The flag flips on every low-voltage call, so the digits alternate between shown and
        // blank while the beep sounds on both.
        s.batteryBlink = !s.batteryBlink;
        Beep();
        blank = s.batteryBlink;
    }
    if (volt.flags & 2)
        t.Code(181).Code(182).Code(' ');
    // Four blanks match the width of "00.0", which keeps the unit in its place and wipes the
    // previous digits.
    if (blank)
        t.Blanks(4);
    else
        FormatPattern(&num, s.batteryVolts10 / 10.0, "00.0"), t.Add(num);
    if (volt.flags & 1)
        t.Add(none ? " " : "V");
    DrawAt(volt, t);

    const TOsdPlace amp = ElementPlace(EL_AMP_BATT1);
    FormatPattern(&t, s.batteryCurrent, "00.0");
    if (none)
        t.Clear(), t.Blanks(4);
    if (amp.flags & 1)
        t.Add(none ? " " : "A");
    DrawAt(amp, t);

    const TOsdPlace mah = ElementPlace(EL_MAH_BATT1);
    FormatPattern(&t, RoundEven(s.consumedMah), "0000");
    if (none)
        t.Clear(), t.Blanks(4);
    if (mah.flags & 1)
        t.Add(none ? "   " : "mAh");
    DrawAt(mah, t);

    const TOsdPlace cap = ElementPlace(EL_CAP_BATT1);
    static const int kGauge[7][3] = {{19, 13, 15}, {19, 13, 21}, {19, 13, 18}, {19, 14, 18},
                                     {19, 20, 18}, {19, 17, 18}, {16, 17, 18}};
    // Each gauge step is half a volt above 9.0 V: 11.2 V gives 22 / 5 = 4.4, so level 4. At 8.7 V
    // the result rounds to -1, which must not index the table and shows "x" instead.
    int level = RoundEven((s.batteryVolts10 - 90) / 5.0);
    if (level > 6)
        level = 6;
    t.Set("x");
    if (none)
        t.Set("   ");
    else if (level >= 0)
    {
        t.Clear();
        for (int k = 0; k < 3; k++)
            t.Code(kGauge[level][k]);
    }
    DrawAt(cap, t);
    // Level 2 is reached at 10.2 V (2.4 rounds to 2), so this message starts lower than the
    // blinking does.
    if (!none && level <= 2)
    {
        s.messageText.Clear();
        s.messageText.Code(19).Code(13).Code(18).Add(" Bat").Code(' ').Code('1').Add(" low: ");
        FormatPattern(&num, s.batteryVolts10 / 10.0, "00.0");
        s.messageText.Add(num).Add("V");
        // The fixed code makes a repeated warning reuse its slot instead of filling the list.
        // Flags 4 means four turns without the alarm bit; the last turn only frees the slot, so an
        // unrenewed warning is shown three times.
        s.messageCode = 121, s.messageFlags = 4;
        PostMessage();
    }

    const TOsdPlace rx = ElementPlace(EL_RX_VOLTAGE);
    FormatPattern(&t, s.rxVoltage10 / 10.0, " 0.0");
    t.Add("V");
    DrawAt(rx, t);

    // The power at its fixed cell.
    const int watts = RoundEven(s.batteryVolts10 * (double)s.batteryCurrent / 10.0);
    // Below 10 W the read-out is blank, using four cells to cover three digits and the "W".
    if (watts > 9)
        PadLeft3(&t, watts), t.Add("W");
    else
        t.Set("    ");
    DrawText(t, 49, 34);
}

void DrawConsumptionPerKm()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_AMPKM_BATT1);
    s.cursorColumn = p.column, s.cursorRow = p.row;
    if (s.consumedMah == 0.0f)
        return;
    // Without any distance the ratio is set to -1, which the range test below rejects, so no
    // division by zero takes place.
    const double w = s.tripDistanceM > 0.0f ? s.consumedMah / s.tripDistanceM : -1.0;
    // Written as a negated range so that a value that is not a number is rejected as well.
    if (!(w >= 0.0 && w <= 10.0))
        return;
    // Charge per metre times 1000 gives mAh per kilometre: 500 mAh over 4000 m is 0.125, shown as
    // 125.
    const int n = RoundEven(1000.0 * w);
    if (n > 9999)
        s.cursorText.Set("   +");
    else
        PadLeft4(&s.cursorText, n);
    if (p.flags & 1)
        s.cursorText.Add("mAk ");
    DrawTextAtCursor();
}

void DrawEngineSpeed()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_RPM);
    TOsdText t;
    // Nine blanks cover the six digit cells and the "rpm" of a running engine.
    if (s.engineRps == 0)
        t.Blanks(9);
    else
    {
        // The low five flag bits set a divisor of half their value plus one. With flags 4 the
        // divisor is 3, so an engineRps of 100 becomes 6081 and then 2027.
        const int divisor = RoundEven((p.flags & 31) / 2.0) + 1;
        const int shown = RoundEven(RoundEven(60.81 * s.engineRps) / (double)divisor);
        DecimalText(&t, shown);
        PadLeft(&t, 6);
        if (p.flags & 1)
            t.Add("rpm");
    }
    DrawAt(p, t);
}

void DrawTemperature()
{
    TOsdText t;
    FormatPattern(&t, g_Osd.internalTempC, " 00");
    t.Code(1).Code(' ');
    DrawAt(ElementPlace(EL_TEMPERATURE), t);
}

// ---- navigation and flight status --------------------------------------------------------

void UpdateFlightPhase()
{
    // Derives the phase from speed and from whether the home distance grew or shrank since the
    // last call with a valid fix. Moving away gives 1 or 2 and approaching gives 3 or 4; the outer
    // pair, 2 and 3, applies from 200 m, and the inner pair needs an altitude below 50. When no
    // case matches, the phase stays as it was.
    TOsdState& s = g_Osd;
    if (!ValidFix())
        return;
    const int dd = s.homeDistanceM - s.phaseLastDistance;
    if (s.groundSpeedKmh == 0)
    {
        // Six still calls in a row are needed before the flight counts as stopped, so a short halt
        // changes nothing. Setting the counter back to 10 keeps it from growing while the model
        // stands.
        if (++s.phaseStillCount > 5)
            s.flightPhase = 0, s.phaseStillCount = 10, s.phaseMoveCount = 0;
    }
    else
    {
        s.phaseStillCount = 0;
        if (s.phaseMoveCount < 10)
            s.phaseMoveCount++;
        // A call above 15 km/h counts twice, so from zero the threshold of 3 is met on the second
        // fast call or the third slow one. Phase 10 is provisional: the distance tests below may
        // replace it in the same call.
        if (s.groundSpeedKmh > 15)
            s.phaseMoveCount++, s.flightPhase = 10;
        if (s.phaseMoveCount >= 3)
        {
            if (dd > 0)
            {
                if (s.homeDistanceM >= 200)
                    s.flightPhase = 2;
                else if (s.altitudeM < 50)
                    s.flightPhase = 1;
            }
            else if (dd < 0)
            {
                if (s.homeDistanceM >= 200)
                    s.flightPhase = 3;
                else if (s.altitudeM < 50)
                    s.flightPhase = 4;
            }
        }
    }
    // Not reached without a fix, so the first difference after a gap spans the whole gap.
    s.phaseLastDistance = s.homeDistanceM;
}

void ResetFlightStatistics()
{
    TOsdState& s = g_Osd;
    // With the charge at zero, DrawConsumptionPerKm returns early and does not use the zeroed
    // distance.
    s.flightMinutes = 0, s.flightSeconds = 0, s.consumedMah = 0.0f, s.tripDistanceM = 0.0f;
}

void DrawFlightTime()
{
    TOsdState& s = g_Osd;
    TOsdPlace p = ElementPlace(EL_FLIGHT_TIME);
    TOsdText t, num;
    t.Code(183).Code(184);
    FormatPattern(&num, s.flightMinutes, "00");
    t.Add(num).Add(":");
    FormatPattern(&num, s.flightSeconds, "00");
    t.Add(num);
    // A third minutes digit is taken up on the left so that the colon and seconds stay put. A
    // column of 1 or 0 is left alone, as 0 marks a hidden element.
    if (s.flightMinutes > 99 && p.column > 1)
        p.column--;
    DrawAt(p, t);
}

void DrawHomeDistance()
{
    TOsdText t;
    DecimalText(&t, g_Osd.homeDistanceM);
    PadLeft(&t, 5);
    t.Add("d ");
    DrawAt(ElementPlace(EL_HOME_DISTANCE), t);
}

void DrawTrip()
{
    if (!ValidFix())
        return;
    TOsdText t;
    // The limit keeps the number within its five cells; beyond it a dot in the last cell stands
    // for the distance.
    if (g_Osd.tripDistanceM < 99000.0f)
        FormatPattern(&t, RoundEven(g_Osd.tripDistanceM), "000");
    else
        t.Set("    .");
    PadLeft(&t, 5);
    t.Add("r");
    DrawAt(ElementPlace(EL_TRIP), t);
}

void DrawHomeBearing()
{
    if (!ValidFix())
        return;
    TOsdText t;
    PadLeft3(&t, g_Osd.homeBearingDeg);
    t.Code(1);
    DrawAt(ElementPlace(EL_HOME_BEARING), t);
}

void DrawHomeArrow()
{
    TOsdState& s = g_Osd;
    if (!ValidFix())
        return;
    const TOsdPlace graf = ElementPlace(EL_RTH_GRAF);
    if (graf.column > 0)
    {
        // The 90 degree offset and the subtractions below put 0 straight ahead: homeArrowDeg 0
        // places the marker five rows above the aircraft, and 90 places it five cells to the
        // right.
        const double a = (90 + s.homeArrowDeg) * 3.14159265358979323846 / 180.0;
        const int dy = RoundEven(5.0 * std::sin(a)), dx = RoundEven(5.0 * std::cos(a));
        // The old marker is wiped before the new one and the aircraft symbol are drawn, as the
        // cells can overlap.
        if (s.homeMarkerCell[0] > 0)
            DrawText(TOsdText("   "), s.homeMarkerCell[0], s.homeMarkerCell[1]);
        // The extra -1 centres the marker, which is three cells wide with its symbol in the
        // middle.
        const int mc = graf.column - dx - 1, mr = graf.row - dy;
        if (s.homeDistanceM > 20)
        {
            TOsdText m;
            m.Code(' ').Code(124).Code(' ');
            DrawText(m, mc, mr);
        }
        // The cell is remembered even within 20 m, where no marker is drawn; the next wipe then
        // clears cells that are already blank.
        s.homeMarkerCell[0] = mc, s.homeMarkerCell[1] = mr;
        TOsdText plane;
        plane.Code(126);
        DrawText(plane, graf.column, graf.row);
    }
    // Indexes 1 to 8 select eight consecutive codes starting at 126; other values fall back to the
    // first.
    int g = s.homeArrowIndex - 1;
    if (g > 7 || g < 0)
        g = 0;
    TOsdText t, num;
    FormatPattern(&num, s.homeRadialDeg, "000");
    t.Code(' ').Add(num).Code(' ').Code(126 + g);
    DrawAt(ElementPlace(EL_RTH_TEXT), t);
}

void DrawGpsStatus()
{
    TOsdState& s = g_Osd;
    TOsdText sats;
    // Blanks are dropped and a single digit is padded again, so the count takes two cells however
    // the source text was spaced.
    for (int i = 0; i < s.satellitesText.n; i++)
        if (s.satellitesText.c[i] != ' ')
            sats.Code((uint8_t)s.satellitesText.c[i]);
    if (sats.n < 2)
        PadLeft(&sats, sats.n + 1);
    TOsdText t;
    switch (s.gpsState)
    {
    case 2:
        // The offset swings 0, 2, 4, 2, 0 and selects one of three code pairs starting at 134, 136
        // and 138.
        if (!s.gpsAnimationBack)
        {
            s.gpsAnimation = (uint8_t)(s.gpsAnimation + 2);
            if (s.gpsAnimation >= 4)
                s.gpsAnimationBack = true;
        }
        else
        {
            s.gpsAnimation = (uint8_t)(s.gpsAnimation - 2);
            // State 3 uses the same counter and can leave it at 1. Subtracting 2 then wraps the
            // byte to 255, and the test above 4 brings it back to 0.
            if (s.gpsAnimation == 0 || s.gpsAnimation > 4)
                s.gpsAnimation = 0, s.gpsAnimationBack = false;
        }
        t.Code(134 + s.gpsAnimation).Code(135 + s.gpsAnimation).Add(sats);
        break;
    case 3:
        s.gpsAnimation = (uint8_t)((s.gpsAnimation + 1) & 1);
        t.Code(' ').Code(s.gpsAnimation == 1 ? 95 : ' ').Add(sats);
        break;
    case 4:
        if (s.satellites > 3)
            t.Code(134).Code(135).Add(sats);
        else
        {
            t.Code(136).Code(137).Blanks(2);
            Beep();
        }
        break;
    default: t.Blanks(2).Code(11).Code(12); break;
    }
    const TOsdPlace p = ElementPlace(EL_GPS_SATS);
    DrawAt(p, t);
    if (!(p.flags & 4) && p.column != 0)
    {
        PadLeft3(&t, s.hdop);
        DrawText(t, p.column + 1, p.row + 1);
    }
}

void DrawCoordinates()
{
    TOsdState& s = g_Osd;
    if (s.gpsAlarm == 1 || s.gpsAlarm == 2)
    {
        s.messageText.Clear();
        // Flags 133 is the alarm bit plus 5 turns, and 135 below is the same bit plus 7.
        if (s.gpsAlarm == 1)
            s.messageText.Code(216).Add(" Warning: No GPS."), s.messageFlags = 133;
        else
            s.messageText.Code(11).Code(12).Add(" Warning: No Sat GPS."), s.messageFlags = 135;
        // Code 0 makes PostMessage take the first slot whose code is 0, which can be a free slot
        // or one still holding an earlier alarm.
        s.messageCode = 0;
        PostMessage();
    }
    const TOsdPlace p = ElementPlace(EL_COORDINATES);
    TOsdText t;
    bool show = false;
    if (s.homeDistanceM >= 250)
    {
        // With flag 4 the coordinates appear only when the model is low for its distance, each
        // limit passed allowing 50 more. At 5000 m two limits are passed, so they show below 150.
        // Without the flag, h = 1 shows them at any altitude from 250 m out.
        int h = s.altitudeM;
        if (p.flags & 4)
        {
            for (int limit : {2000, 4000, 8000, 12000, 15000, 20000, 25000})
                if (s.homeDistanceM > limit)
                    h -= 50;
        }
        else
            h = 1;
        show = h < 50;
    }
    if (show)
    {
        t.Code(134).Code(135).Add(s.latitudeText).Code((uint8_t)s.latitudeHemisphere).Code(' ');
        t.Add(s.longitudeText).Code((uint8_t)s.longitudeHemisphere).Code(' ');
        // Once the coordinates are no longer wanted, the next three calls draw blanks over them;
        // after that the text stays empty and nothing is drawn.
        s.coordinatesCountdown = 3;
    }
    else if (s.coordinatesCountdown > 0)
    {
        t.Blanks(25);
        s.coordinatesCountdown--;
    }
    if (t.n > 0)
        DrawAt(p, t);
}

void DrawFlightStatus()
{
    TOsdState& s = g_Osd;
    TOsdText t;
    int post = 0;
    switch (s.flightPhase)
    {
    case 0:
        if (s.homeDistanceM >= 100)
            t.Code(11).Code(12);
        else if (ValidFix())
            t.Code(95).Code(' ');
        else
            t.Code(' ');
        break;
    case 1: t.Code(193).Code(' '), post = 1; break;
    case 2: t.Code(194).Code(' '); break;
    case 3: t.Code(195).Code(' '); break;
    case 4: t.Code(196).Code(' '), post = 4; break;
    case 10: t.Code(132); break;
    default: t.Set("?"); break;
    }
    DrawAt(ElementPlace(EL_STATUS), t);
    // Phases 1 and 4 post on every call while they last. Both use code 133, so the message is
    // renewed in its slot and a landing replaces a take-off that is still listed.
    if (post)
    {
        s.messageText.Clear();
        s.messageText.Code(126).Add(post == 1 ? " Take Off" : " Landing");
        s.messageCode = 133, s.messageFlags = 3;
        PostMessage();
    }
}

}  // namespace osd
