// OSD_Instruments.cpp - the vertical instruments (speed and altitude with their tapes and
// rulers, variometer, glide index) and the attitude instruments (artificial horizon, compass).
//
// The horizon is drawn every Run at fixed cells around the screen's centre; the others in
// their round-robin steps. The altimeter and the compass skip their redraw while their value
// is unchanged (every tenth call they redraw anyway), since drawing is pixel by pixel; the
// compass strip only once it has caught up with the heading.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "OSD_State.h"

namespace osd
{

namespace
{

// Turns values held in g_Osd into character codes at screen cells, with column 0 marking a hidden
// element. Several methods work in pairs through shared fields: DrawGroundSpeed and DrawAltimeter
// leave the change since their previous call for the rulers to step by, while UpdateClimb and
// UpdateGlide prepare the numbers that DrawVariometer and DrawGlideIndex show. The first of a pair
// therefore has to run before the second. DrawHorizon rewrites its own pitch and roll inputs, and
// DrawCompass moves a strip heading of its own towards the real one.
void DrawCodes(std::initializer_list<int> codes, int column, int row)
{
    TOsdText t;
    for (int c : codes)
        t.Code(c);
    DrawText(t, column, row);
}

// The box is six cells wide and three rows high around p.row. Cells c + 1 to c + 4 of the middle
// row are left alone because the callers write the number there.
void DrawFrame(const TOsdPlace& p, bool speed)
{
    if (p.column == 0)
        return;
    const int c = p.column, r = p.row;
    if (speed)
    {
        DrawCodes({160, 150, 150, 150, 150, 140}, c, r - 1);
        DrawCodes({152}, c, r);
        DrawCodes({141}, c + 5, r);
        DrawCodes({144, 144, 144, 144, 144, 142}, c, r + 1);
    }
    else
    {
        DrawCodes({165, 150, 150, 150, 150, 163}, c, r - 1);
        DrawCodes({166}, c, r);
        DrawCodes({157}, c + 5, r);
        DrawCodes({167, 144, 144, 144, 144, 144}, c, r + 1);
    }
}

// Writes five marks two rows apart, from p.row - 4 down to p.row + 4, falling by half of s each
// time. The middle one is the exact value and the others are rounded to tens: v = 87 with s = 20
// gives 110, 100, 87, 80 and 70.
void DrawTape(const TOsdPlace& p, int v, int s, int width, bool blankNegatives)
{
    if (p.column == 0)
        return;
    v += s;
    s = RoundEven(s / 2.0);
    for (int k = 1; k <= 5; k++)
    {
        const int y = p.row - 6 + 2 * k;
        const int mark = k == 3 ? v : 10 * RoundEven(v / 10.0);
        TOsdText t;
        if (blankNegatives && mark < 0)
            t.Blanks(4);
        else if (width == 3)
            PadLeft3(&t, mark);
        else
            PadLeft4(&t, mark);
        DrawText(t, p.column + 1, y);
        v -= s;
    }
}

// Copies 11 consecutive codes out of the 29-cell strip, treated as a ring with 1-based positions.
// From p = 25 it takes cells 25 to 29 and then 1 to 6. Position 0, which StepRuler can produce, is
// read as 1.
void DrawRulerWindow(int p)
{
    TOsdState& s = g_Osd;
    if (p > 29 || p == 0)
        p = 1;
    s.cursorText.Clear();
    for (int k = 0; k < 11; k++)
    {
        s.cursorText.Code((uint8_t)s.rulerStrip.c[p - 1]);
        if (++p > 29)
            p = 1;
    }
    if (s.cursorColumn != 0)
        DrawTextDown();
}

void StepRuler(uint8_t* pos, bool down)
{
    if (down)
    {
        // Lifting the position to 29 first keeps the subtraction from going below zero in an
        // unsigned byte; 0 and 1 both continue at 27.
        if (*pos < 2)
            *pos = 29;
        *pos = (uint8_t)(*pos - 2);
    }
    else
    {
        *pos = (uint8_t)(*pos + 2);
        if (*pos > 29)
            *pos = 0;
    }
}

}  // namespace

void DrawGroundSpeed()
{
    TOsdState& s = g_Osd;
    // Previous minus current, so a positive change means slowing down; DrawSpeedRuler relies on
    // that sign. It is stored before the column test so that the ruler still moves when the speed
    // read-out is hidden.
    s.speedChange = Wrap16(s.lastSpeed - s.groundSpeedKmh);
    s.lastSpeed = s.groundSpeedKmh;
    const TOsdPlace p = ElementPlace(EL_GROUND_SPEED);
    if (p.column == 0)
        return;
    DrawFrame(p, true);
    if (!(p.flags & 4))
        DrawTape(p, s.groundSpeedKmh, 20, 3, true);
    else
    {
        TOsdText t;
        PadLeft3(&t, s.groundSpeedKmh);
        DrawText(t, p.column + 1, p.row);
    }
}

void DrawSpeedRuler()
{
    TOsdState& s = g_Osd;
    if (s.speedChange == 0)
        return;
    CursorTo(EL_SPEED_RULER);
    StepRuler(&s.speedRulerPos, s.speedChange > 0);
    DrawRulerWindow(s.speedRulerPos);
}

void DrawAltimeter()
{
    TOsdState& s = g_Osd;
    // The change is stored before the early return below because DrawAltitudeRuler reads it even
    // when the altimeter itself is not redrawn.
    s.altitudeChange = Wrap16(s.altitudeM - s.lastAltitude);
    s.lastAltitude = s.altitudeM;
    s.shownAltitude = s.altitudeM;
    if (s.altitudeChange == 0)
    {
        if (++s.altitudeIdle < 10)
            return;
    }
    s.altitudeIdle = 0;
    const TOsdPlace p = ElementPlace(EL_ALTIMETER);
    if (p.column != 0)
    {
        DrawFrame(p, false);
        if (!(p.flags & 4))
        {
            DrawTape(p, s.shownAltitude, 40, 4, false);
            DrawText(TOsdText("Alt "), p.column + 2, p.row + 6);
        }
        TOsdText t;
        PadLeft4(&t, s.shownAltitude);
        DrawText(t, p.column + 1, p.row);
    }
    // The GPS altitude has no refresh of its own: it is drawn on the altimeter's redraws, even
    // when the altimeter element is hidden.
    CursorTo(EL_GPS_ALTITUDE);
    PadLeft4(&s.cursorText, std::atoi(s.gpsAltitudeText.Str()));
    s.cursorText.Add("m");
    DrawTextAtCursor();
}

void DrawAltitudeRuler()
{
    TOsdState& s = g_Osd;
    CursorTo(EL_ALT_RULER);
    StepRuler(&s.altitudeRulerPos, s.altitudeChange > 0);
    DrawRulerWindow(s.altitudeRulerPos);
}

void UpdateClimb()
{
    TOsdState& s = g_Osd;
    // This is ten times the height gained since the previous call, so it equals tenths of a metre
    // per second only when the calls are one second apart.
    s.climbRate10 = Wrap16(10 * (s.altitudeM - s.climbLastAltitude));
    s.climbLastAltitude = s.altitudeM;
}

void DrawVariometer()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_VARIO);
    if (p.column == 0)
        return;
    int v = s.climbRate10;
    v = v < -999 ? -999 : v > 999 ? 999 : v;
    TOsdText t;
    // The blank takes the place of a minus sign, so the digits keep their cells when the sign of
    // the climb changes.
    if (v >= 0)
        t.Code(' ');
    TOsdText num;
    FormatPattern(&num, v / 10.0, "00.0");
    t.Add(num).Code(' ');
    DrawText(t, p.column - 1, p.row);
}

void UpdateGlide()
{
    TOsdState& s = g_Osd;
    // A current above 0.5 means the motor is pulling, which ends the glide; the next call below
    // that starts a new one from fresh reference values.
    if (s.batteryCurrent > 0.5f)
    {
        s.gliding = false;
        return;
    }
    // The first call of a glide only records where it began. Distance and height loss are measured
    // from these two values until the current rises again.
    if (!s.gliding)
    {
        s.glideIndex10 = 0;
        s.gliding = true;
        s.glideStartTrip = RoundEven(s.tripDistanceM);
        s.glideStartAltitude = s.altitudeM;
        return;
    }
    const int d = RoundEven(s.tripDistanceM - (double)s.glideStartTrip);
    const int h = s.glideStartAltitude - s.altitudeM;
    // Level flight has no height loss to divide by and gives 0. Otherwise the ratio is rounded to
    // a whole number and then scaled: 870 m flown for 100 m lost gives 9, stored as 90. Climbing
    // above the starting altitude makes it negative.
    s.glideIndex10 = h == 0 ? 0 : Wrap16(10 * RoundEven((double)d / h));
}

void DrawGlideIndex()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_GLIDE);
    s.cursorColumn = p.column, s.cursorRow = p.row;
    if (s.groundSpeedKmh > 4 && s.gliding)
    {
        int v = s.glideIndex10;
        // A negative number is one character longer, so it starts one cell further left. The test
        // for a column above 1 keeps the shift from reaching column 0.
        if (v < 0 && s.cursorColumn > 1)
            s.cursorColumn--;
        v = v < -99 ? -99 : v > 999 ? 999 : v;
        TOsdText num;
        FormatPattern(&num, v / 10.0, "00.0");
        s.cursorText.Set(" ");
        s.cursorText.Add(num);
        if (p.flags & 1)
            s.cursorText.Add("i ");
    }
    else
        s.cursorText.Set("       ");
    if (p.column != 0)
        DrawTextAtCursor();
}

// ---- attitude ----------------------------------------------------------------------------

void DrawAircraftMarks()
{
    DrawCodes({216}, 25, 17);
    DrawCodes({213}, 39, 17);
}

void DrawHorizon()
{
    TOsdState& s = g_Osd;
    // The labels need the incoming pitch and roll, so they are prepared before both fields are
    // overwritten below.
    const int t = RoundEven(s.pitchFactor / 6.0);
    s.inkAlpha = 40;
    TOsdText label;
    FormatPattern(&label, s.rollFactor, "00");
    label.Code(1);
    if (label.n < 4)
        PadLeft(&label, label.n + 1);
    DrawText(label, 21, 17);
    FormatPattern(&label, t, "00");
    label.Code(1).Code(' ');
    DrawText(label, 40, 17);
    // The ink setting is shared with other drawing, so it goes back to full once the two faint
    // labels are done.
    s.inkAlpha = 255;
    int r = RoundEven(s.rollFactor / 1.5);
    // Roll is stored back divided by 1.5 and pitch is stored back limited to -90..90. A second
    // call without new input would scale roll again, and UpdateLink, which reads both fields, gets
    // different figures before and after this method.
    s.rollFactor = Wrap16(r);
    // The previous marks are erased at their remembered cells before the new ones are drawn, since
    // a new mark may land on the same cell. Column 0 means nothing has been drawn yet.
    for (int* cell : {s.horizonLeftCell, s.horizonRightCell})
        if (cell[0] != 0)
        {
            DrawCodes({32}, cell[0], cell[1]);
            DrawCodes({32}, cell[0], cell[1] - 1);
        }
    r = r < -90 ? -90 : r > 90 ? 90 : r;
    int pitch = s.pitchFactor < -90 ? -90 : s.pitchFactor > 90 ? 90 : s.pitchFactor;
    s.pitchFactor = (int16_t)pitch;
    const double p = pitch / 8.0;
    // Splits pitch into whole rows and a remainder in eighths of a row. A pitch of 21 is 2.625
    // rows, giving pi = 3 and pf = -3.
    const int pi = RoundEven(p), pf = RoundEven(8.0 * (p - pi));
    int m = r, e = 0;
    // Beyond 38 the marks stop moving vertically and move towards each other instead. A roll of 70
    // gives e = 4 and columns 30 and 34; at 90 both reach column 32. Since m is +38 for either
    // direction, a roll below -38 swaps the two columns rather than the signs.
    if (std::abs(r) > 38)
    {
        m = 38;
        e = r > 38 ? RoundEven(std::abs(r - 38) / 8.0) : RoundEven(std::abs(r + 38) / 8.0);
    }
    const double q = m / 8.0;
    const int qi = RoundEven(q), qf = RoundEven(8.0 * (q - qi));
    int left[3] = {r < -38 ? 38 - e : e + 26, 17 - qi + pi, 148 - qf + pf};
    int right[3] = {r < -38 ? e + 26 : 38 - e, 17 + qi + pi, 148 + qf + pf};
    for (int* mk : {left, right})
    {
        // Codes 144 to 151 are the eight heights within one cell, a larger code being lower. A sum
        // outside that range carries into the neighbouring row: 142 becomes 150 one row up, which
        // is the same height.
        if (mk[2] < 144)
            mk[2] += 8, mk[1] -= 1;
        else if (mk[2] > 151)
            mk[2] -= 8, mk[1] += 1;
        // The limits are applied after the carry, which can itself push a mark past row 12 or 22.
        // The code is set to the extreme height so the mark rests at the edge.
        if (mk[1] < 12)
            mk[1] = 12, mk[2] = 144;
        else if (mk[1] > 22)
            mk[1] = 22, mk[2] = 151;
        DrawCodes({mk[2]}, mk[0], mk[1]);
    }
    s.horizonLeftCell[0] = left[0], s.horizonLeftCell[1] = left[1];
    s.horizonRightCell[0] = right[0], s.horizonRightCell[1] = right[1];
}

namespace
{

// Writes one compass letter into the row at one of six fine positions. Phase 1 uses the plain
// letter and phase 2 a single code, while phases 3 to 6 spread it over two cells with consecutive
// codes. With base 228, phase 3 gives 229 and 230 and phase 6 gives 235 and 236, so each letter
// takes nine codes from its base.
void PlaceCardinal(TOsdText* row, char letter, int position, int base, int phase)
{
    const int p = (int8_t)(uint8_t)position;   // an 8-bit position: negatives count as above 19
    if (p > 19 || p < 1)
        return;
    auto put = [&](int at, int code) {
        if (at >= 1 && at <= row->n)
            row->c[at - 1] = (char)(uint8_t)code;
    };
    if (phase == 1)
    {
        if (p - 1 >= 1)
            put(p - 1, letter);
        return;
    }
    // From phase 2 on, position 1 would put the letter's first cell off the row, so nothing is
    // drawn rather than a right half alone.
    if (p <= 1)
        return;
    if (phase == 2)
    {
        put(p - 1, base);
        return;
    }
    const int first = base + 1 + 2 * (phase - 3);
    put(p - 1, first);
    if (p < 19)
        put(p, first + 1);
}

}  // namespace

void DrawCompass()
{
    TOsdState& s = g_Osd;
    // The redraw is skipped only while the strip already shows the heading: a strip still
    // following it (one degree a call) would otherwise move one degree every tenth call, and on
    // a steady heading its letters would stay tens of degrees off the number in its centre for
    // half a minute.
    if (s.headingDeg == s.lastHeading && s.compassHeading == s.headingDeg)
    {
        if (++s.headingIdle < 10)
            return;
        s.headingIdle = 0;
    }
    s.lastHeading = s.headingDeg;
    const TOsdPlace text = ElementPlace(EL_HEADING_TEXT);
    if (text.column > 0)
    {
        TOsdText t;
        DecimalText(&t, s.headingDeg);
        if (s.headingDeg == 0)
            t.Set(" 0 ");
        else if (t.n == 2)
            PadLeft(&t, 3);
        else if (t.n == 1)
            t.Code(' '), PadLeft(&t, 3);
        DrawText(t, text.column, text.row);
    }
    const TOsdPlace strip = ElementPlace(EL_COMPASS);
    // While the strip is hidden, compassHeading stays where it is and catches up degree by degree
    // once it is shown.
    if (strip.column == 0)
        return;
    const int c = strip.column, y = strip.row;
    int d = s.headingDeg - s.compassHeading;
    if (d != 0)
    {
        // Takes the shorter way round. From 10 to 350 the difference is 340, so the sign is
        // flipped and the strip steps down through 0 to 359.
        if (std::abs(d) > 180)
            d = -d;
        s.compassHeading += d > 0 ? 1 : -1;
        if (s.compassHeading >= 360)
            s.compassHeading = 0;
        if (s.compassHeading < 0)
            s.compassHeading = 359;
    }
    int v = 359 - s.compassHeading;
    int f = 0;
    if (v > 0)
    {
        // The tick pattern repeats every 22.5 degrees, which is two cells, in 12 steps of 1.875
        // degrees; f is the step within that repeat.
        const double x = v / 1.875 / 12.0;
        f = RoundEven(12.0 * (x - std::floor(x)));
    }
    f += 1;
    // The fraction can round up to a full 12, making f 13: v = 337 gives 11.73, then 12, then 13.
    // Capping it holds the last step until the next repeat starts.
    f = f < 1 ? 1 : f > 12 ? 12 : f;
    int first, second, fine;
    if (f <= 6)
        first = 198 + f, second = 204 + f, fine = f;
    else
        fine = f - 6, first = 204 + fine, second = 198 + fine;
    TOsdText ticks;
    ticks.Blanks(20);
    for (int k = 1; k <= 18; k++)
        ticks.c[k - 1] = (char)(uint8_t)(k % 2 ? first : second);
    // Indexes 6 to 10 are overwritten with the heading window, so this has to follow the tick
    // loop. The five codes drawn at c + 6 one row down lie directly beneath it.
    ticks.c[6] = (char)152;
    for (int k = 0; k < 3; k++)
        ticks.c[7 + k] = s.headingText.n > k ? s.headingText.c[k] : ' ';
    if (s.headingDeg == 0)
        ticks.c[7] = ' ', ticks.c[8] = '0', ticks.c[9] = ' ';
    ticks.c[10] = (char)157;
    DrawText(ticks, c, y);
    DrawCodes({144, 144, 144, 144, 144}, c + 6, y + 1);

    v = 359 - s.compassHeading;
    // At these values the fine phase has already restarted at 1 while v / 11.25 is still just
    // under a whole number. For 348 the quotient is 30.93, and adding one degree makes n 31, so
    // the letters change cell together with the phase.
    static const int kBump[16] = {348, 326, 303, 281, 258, 236, 213, 191, 168, 146, 123, 101, 78, 56, 33, 11};
    for (int b : kBump)
        if (v == b)
        {
            v++;
            break;
        }
    const int n = v == 0 ? 0 : (int)std::floor(v / 11.25);
    // The ring has 32 positions with the letters eight apart. Each quarter places the three
    // letters that can fall in the row: strip heading 0 gives n = 31 and k = 3, with N at position
    // 9.
    const int k = n == 0 ? 0 : n / 8;
    TOsdText letters;
    letters.Blanks(19);
    switch (k)
    {
    case 3:
        PlaceCardinal(&letters, 'W', n - 30, 219, fine), PlaceCardinal(&letters, 'N', n - 22, 228, fine);
        PlaceCardinal(&letters, 'E', n - 14, 237, fine);
        break;
    case 2:
        PlaceCardinal(&letters, 'N', n - 22, 228, fine), PlaceCardinal(&letters, 'E', n - 14, 237, fine);
        PlaceCardinal(&letters, 'S', n - 6, 246, fine);
        break;
    case 1:
        PlaceCardinal(&letters, 'E', n - 14, 237, fine), PlaceCardinal(&letters, 'S', n - 6, 246, fine);
        PlaceCardinal(&letters, 'W', n + 2, 219, fine);
        break;
    default:
        PlaceCardinal(&letters, 'S', n - 6, 246, fine), PlaceCardinal(&letters, 'W', n + 2, 219, fine);
        PlaceCardinal(&letters, 'N', n + 10, 228, fine);
        break;
    }
    DrawText(letters, c, y - 1);
}

}  // namespace osd
