// Blinks, oscillators, periodic triggers and the shared set (see SignalGen.h).
#include "core/SignalGen.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/Log.h"

namespace {

// Turns the passing of time into on/off states, oscillator values and periodic events, each worked
// out when it is asked for, with no update call. Blinks keep no state and share the application
// timer, so equal patterns stay in step. Sines derive their value from the total time on their own
// clock, whereas triangles store a position and advance it on each read. Triggers remember when
// they are next due. The tables near the end create and free the shared instances, whose pointers
// are null outside that span.
const float DEG_TO_RAD = 0.017453292f;
const float TWO_PI = 6.2831853f;

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Called from the constructors, so a bad period is reported once per generator and not on every
// read.
void WarnPeriod(const char* kind, float period)
{
    LOGMSG(LOGF_WARN, "TIME", "%s with period %g s: it holds still", kind, period);
}

} // namespace

bool BlinkIsOn(const TBlink& blink)
{
    const double t = (g_pTimerApp ? g_pTimerApp->GetElapsed() : 0.0) + blink.phase;
    // Without a period there is nothing to blink: show it steadily unless it is never on.
    if (!(blink.period > 0.0f))
        return blink.duty > 0.0f;
    // Removes the whole periods to leave the time within the current one. With period 2 and duty
    // 0.1 the on part is 0.2 s: t = 4.1 leaves 0.1 and is on, t = 5.1 leaves 1.1 and is off.
    const double k = std::trunc(t / blink.period);
    const double r = t - k * blink.period;
    return (double)(blink.duty * blink.period) > r;
}

CSignalGenSine::CSignalGenSine(float period_s, float amplitude, float phase_deg, float offset)
    : m_Period(period_s), m_Amplitude(amplitude), m_Phase(phase_deg * DEG_TO_RAD), m_Offset(offset)
{
    if (!(m_Period > 0.0f))
        WarnPeriod("Sine generator", m_Period);
    m_Clock.Restart();
}

// Reading does not disturb the oscillator, so one instance can serve several readers, unlike the
// triangle. With period 2 and phase 90 degrees it starts at offset + amplitude and crosses the
// offset 0.5 s later.
float CSignalGenSine::GetValue()
{
    if (!(m_Period > 0.0f))
        return m_Offset + m_Amplitude * std::sin(m_Phase);
    const float t = (float)m_Clock.GetElapsed();
    const float angle = TWO_PI * t / m_Period + m_Phase;
    return m_Offset + m_Amplitude * std::sin(angle);
}

CSignalGenTriangle::CSignalGenTriangle(float period_s, float duty, float amplitude)
    : m_Position(0.0f), m_Period(period_s), m_Amplitude(amplitude), m_Duty(Clamp01(duty))
{
    // A falling sawtooth (duty 0) never rises, so the rising ramp never divides by its duty.
    m_bRising = m_Duty > 0.0f;
    if (!(m_Period > 0.0f))
        WarnPeriod("Triangle generator", m_Period);
    m_Clock.Restart();
}

float CSignalGenTriangle::GetValue()
{
    // A clock that went back (its time source replaced after the generator started) gives no
    // step: a negative one would push a falling ramp above its top, where it never wraps again.
    float dt = (float)m_Clock.GetElapsed();
    if (dt < 0.0f)
        dt = 0.0f;
    if (m_Period > 0.0f) {
        if (m_bRising) {
            // The climb from 0 to 1 takes period x duty seconds: with period 2 and duty 0.5, a
            // step of 0.1 s adds 0.1.
            m_Position += dt / m_Period / m_Duty;
            if (m_Position > 1.0f) {
                // The overshoot is dropped: a long pause ends the ramp at its end point.
                if (m_Duty < 1.0f) {
                    // A triangle stops at the top and turns round, while a rising sawtooth (duty
                    // 1) jumps back to 0 and keeps rising.
                    m_Position = 1.0f;
                    m_bRising = false;
                } else {
                    m_Position = 0.0f;
                }
            }
        } else {
            // The divisor cannot be 0 here: m_bRising is false only when the duty is below 1, both
            // from the constructor and from the turn above.
            m_Position -= dt / m_Period / (1.0f - m_Duty);
            if (m_Position < 0.0f) {
                if (m_Duty > 0.0f) {
                    m_Position = 0.0f;
                    m_bRising = true;
                } else {
                    // A falling sawtooth starts at position 0, so its first step drops below 0 and
                    // puts it at the top.
                    m_Position = 1.0f;
                }
            }
        }
    }
    // The next read must measure only the time since this one; otherwise the same time would be
    // added twice.
    m_Clock.Restart();
    return m_Amplitude * m_Position;
}

void CPeriodicTrigger::Init(int mode, double period)
{
    m_Mode = mode;
    // Due values of 0 are already reached, which makes a fresh trigger fire at its first check.
    m_DueFrame = 0;
    m_PeriodFrames = 0;
    m_DueTime = 0.0;
    m_PeriodSeconds = 0.0;
    if (mode == MODE_FRAMES)
        m_PeriodFrames = (int)period;
    else if (mode == MODE_SECONDS)
        m_PeriodSeconds = period;
}

// The new period counts only from the next firing. With frame 100 due, setting 10 at frame 50
// still fires at 100, then at 110.
void CPeriodicTrigger::SetPeriodFrames(int frames)
{
    m_Mode = MODE_FRAMES;
    m_PeriodFrames = frames;
}

void CPeriodicTrigger::SetPeriodSeconds(float seconds)
{
    m_Mode = MODE_SECONDS;
    m_PeriodSeconds = seconds;
}

bool CPeriodicTrigger::IsDue()
{
    if (m_Mode == MODE_FRAMES) {
        if (g_FrameCounter >= m_DueFrame) {
            // Counted from the current frame, not from the missed due frame: a period of 10 due at
            // 100 but checked at 125 fires once and is next due at 135. A period of 0 fires at
            // every check.
            m_DueFrame = g_FrameCounter + (uint32_t)m_PeriodFrames;
            return true;
        }
    } else if (m_Mode == MODE_SECONDS) {
        if (g_AppTime >= m_DueTime) {
            m_DueTime = g_AppTime + m_PeriodSeconds;
            return true;
        }
    }
    return false;
}

// Both due values are set, so the restart holds whichever mode is active.
void CPeriodicTrigger::Restart()
{
    m_DueFrame = g_FrameCounter;
    m_DueTime = g_AppTime;
}

// ---- The shared set ----

TBlink* g_pBlink2s10 = nullptr;
TBlink* g_pBlink2s50 = nullptr;
TBlink* g_pBlink1s50 = nullptr;
TBlink* g_pBlink1s20 = nullptr;
TBlink* g_pBlink1s80 = nullptr;
TBlink* g_pBlink200ms50 = nullptr;
TBlink* g_pBlink500ms50 = nullptr;
TBlink* g_pBlink800ms50 = nullptr;
// BlinkIsOn accepts a null blink pointer and returns false, but oscillators are called through
// these pointers directly, so the set must exist before they are read.
CSignalGenTriangle* g_pTriangle1s = nullptr;
CSignalGenTriangle* g_pTriangle200ms = nullptr;
CSignalGenTriangle* g_pTriangle3s = nullptr;
CSignalGenTriangle* g_pSawUp300ms = nullptr;
CSignalGenTriangle* g_pSawUp1s = nullptr;
CSignalGenTriangle* g_pSawDown500ms = nullptr;
CSignalGenTriangle* g_pSawDown1s = nullptr;
CSignalGenTriangle* g_pSawDown2s = nullptr;
CSignalGenTriangle* g_pSawUp2s = nullptr;
CSignalGenTriangle* g_pSawDown5s = nullptr;
CSignalGenTriangle* g_pSawUp5s = nullptr;
CSignalGenTriangle* g_pSawUp10s = nullptr;
CSignalGenSine* g_pSine1s = nullptr;
CSignalGenSine* g_pSine2s = nullptr;
CSignalGenSine* g_pSine2sPhase90 = nullptr;
CSignalGenSine* g_pSine3s = nullptr;
CSignalGenSine* g_pSine4s = nullptr;
CSignalGenSine* g_pSine5s = nullptr;
CSignalGenSine* g_pSine6s = nullptr;
CSignalGenSine* g_pSine10s = nullptr;
CSignalGenSine* g_pSine40s = nullptr;
CSignalGenSine* g_pSine1500ms = nullptr;
CSignalGenSine* g_pSine2500ms = nullptr;
CSignalGenSine* g_pSine3500ms = nullptr;
CSignalGenSine* g_pSine4500ms = nullptr;
CSignalGenSine* g_pSine5500ms = nullptr;

namespace {

// One table drives creation and freeing, in creation order.
struct TBlinkDef { TBlink** global; float period, duty; };
// The rows hold the address of the global pointer, which lets the loops below assign and clear it.
struct TTriangleDef { CSignalGenTriangle** global; float period, duty; };
struct TSineDef { CSignalGenSine** global; float period, phase_deg; };

// A shared instance needs a row here as well as its global; without the row its pointer stays
// null.
const TBlinkDef s_Blinks[] = {
    {&g_pBlink2s10, 2.0f, 0.1f},     {&g_pBlink2s50, 2.0f, 0.5f},     {&g_pBlink1s50, 1.0f, 0.5f},
    {&g_pBlink1s20, 1.0f, 0.2f},     {&g_pBlink1s80, 1.0f, 0.8f},     {&g_pBlink200ms50, 0.2f, 0.5f},
    {&g_pBlink500ms50, 0.5f, 0.5f},  {&g_pBlink800ms50, 0.8f, 0.5f},
};
// The last column picks the shape: 0.5 is a triangle, 1 a rising sawtooth, 0 a falling one.
const TTriangleDef s_Triangles[] = {
    {&g_pTriangle1s, 1.0f, 0.5f},    {&g_pTriangle200ms, 0.2f, 0.5f}, {&g_pTriangle3s, 3.0f, 0.5f},
    {&g_pSawUp300ms, 0.3f, 1.0f},    {&g_pSawUp1s, 1.0f, 1.0f},       {&g_pSawDown500ms, 0.5f, 0.0f},
    {&g_pSawDown1s, 1.0f, 0.0f},     {&g_pSawDown2s, 2.0f, 0.0f},     {&g_pSawUp2s, 2.0f, 1.0f},
    {&g_pSawDown5s, 5.0f, 0.0f},     {&g_pSawUp5s, 5.0f, 1.0f},       {&g_pSawUp10s, 10.0f, 1.0f},
};
const TSineDef s_Sines[] = {
    {&g_pSine1s, 1.0f, 0.0f},        {&g_pSine2s, 2.0f, 0.0f},        {&g_pSine2sPhase90, 2.0f, 90.0f},
    {&g_pSine3s, 3.0f, 0.0f},        {&g_pSine4s, 4.0f, 0.0f},        {&g_pSine5s, 5.0f, 0.0f},
    {&g_pSine6s, 6.0f, 0.0f},        {&g_pSine10s, 10.0f, 0.0f},      {&g_pSine40s, 40.0f, 0.0f},
    {&g_pSine1500ms, 1.5f, 0.0f},    {&g_pSine2500ms, 2.5f, 0.0f},    {&g_pSine3500ms, 3.5f, 0.0f},
    {&g_pSine4500ms, 4.5f, 0.0f},    {&g_pSine5500ms, 5.5f, 0.0f},
};

} // namespace

void CreateGlobalSignalGenerators()
{
    // On the first call all pointers are null and the deletes do nothing; later calls release the
    // old set before the pointers are overwritten.
    FreeGlobalSignalGenerators();
    for (const TBlinkDef& d : s_Blinks)
        *d.global = new TBlink{d.period, d.duty, 0.0f};
    for (const TTriangleDef& d : s_Triangles)
        *d.global = new CSignalGenTriangle(d.period, d.duty);
    // The amplitude is spelled out only to reach the phase parameter behind it.
    for (const TSineDef& d : s_Sines)
        *d.global = new CSignalGenSine(d.period, 1.0f, d.phase_deg);
}

// Clearing each global after its delete makes repeated calls harmless, but copies of the pointers
// held elsewhere are left dangling.
void FreeGlobalSignalGenerators()
{
    for (const TBlinkDef& d : s_Blinks) {
        delete *d.global;
        *d.global = nullptr;
    }
    for (const TTriangleDef& d : s_Triangles) {
        delete *d.global;
        *d.global = nullptr;
    }
    for (const TSineDef& d : s_Sines) {
        delete *d.global;
        *d.global = nullptr;
    }
}
