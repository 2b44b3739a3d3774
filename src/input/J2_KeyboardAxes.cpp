// J2_KeyboardAxes.cpp - the keyboard axes' records and their AXIS_KEYBOARD blocks.
#include "input/J2_KeyboardAxes.h"

#include <cmath>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Str.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"

#include <cstdio>

CKeyboardAxes* g_pKeyboardAxes = nullptr;

namespace
{
// A zero time would make the speed infinite; the axis then jumps to its limit in one frame.
const float MIN_TIME_FULL_RANGE = 0.001f;

// "%f" (six decimals) built from integers, so no process locale can change the point.
void FixedDecimalsText(float value, char* buffer, int size)
{
    long long micro = std::llround(double(value) * 1e6);
    const char* sign = micro < 0 ? "-" : "";
    if (micro < 0)
        micro = -micro;
    std::snprintf(buffer, size_t(size), "%s%lld.%06lld", sign, micro / 1000000, micro % 1000000);
}
}  // namespace

void TKeyboardAxis::SetRate(float seconds)
{
    timeFullRange = seconds < MIN_TIME_FULL_RANGE ? MIN_TIME_FULL_RANGE : seconds;
    speed = std::fabs(maximum - minimum) / timeFullRange;
}

void TKeyboardAxis::Set(int id, float seconds, bool bAutoCentre)
{
    axisId = id;
    autoCentre = bAutoCentre ? 1 : 0;
    SetRate(seconds);
}

CKeyboardAxes::CKeyboardAxes() = default;

bool CKeyboardAxes::Load(CLoader* pLoader)
{
    for (TKeyboardAxis& axis : m_Axes)
        axis = TKeyboardAxis();
    Rest();
    char name[51];
    while (CLoader* pBlock = pLoader->GetBlock("AXIS_KEYBOARD", name, sizeof(name)))
    {
        const int id = GetInputAxisByName(name);
        if (id < AXIS_KEYBOARD_1 || id >= AXIS_KEYBOARD_1 + KEYBOARD_AXIS_COUNT)
            return false;
        float time;
        bool autoCentre;
        pBlock->GetFloat("TIME_FULL_RANGE", &time, 0.0f);
        pBlock->GetBool("AUTO_CENTRE", &autoCentre, true);
        TKeyboardAxis& axis = m_Axes[id - AXIS_KEYBOARD_1];
        if (axis.axisId != AXIS_UNKNOWN)
        {
            LOGMSG(LOGF_ERROR, "CONFIG", "ERR: Keyboard Axis %s duplicated\n", name);
            return false;
        }
        axis.Set(id, time, autoCentre);
    }
    return true;
}

void CKeyboardAxes::Save(CFile* pFile) const
{
    pFile->WriteLine("//---------------");
    pFile->WriteLine("// Keyboard Axes");
    pFile->WriteLine("//---------------");
    CStr line;
    char number[40];
    for (const TKeyboardAxis& axis : m_Axes)
    {
        if (axis.axisId == AXIS_UNKNOWN)
            continue;
        line.Format(".%s %s", "AXIS_KEYBOARD", GetInputAxisName(axis.axisId));
        pFile->WriteLine(line);
        pFile->WriteLine("{");
        line.Format("  .%s %i", "AUTO_CENTRE", axis.autoCentre ? 1 : 0);
        pFile->WriteLine(line);
        // Six decimals in the C numeric locale whatever the process locale is.
        FixedDecimalsText(axis.timeFullRange, number, sizeof(number));
        line.Format("  .%s %s", "TIME_FULL_RANGE", number);
        pFile->WriteLine(line);
        pFile->WriteLine("}");
        pFile->WriteLine("");
    }
}

void CKeyboardAxes::SetDefaults()
{
    // The sticks spring back and cross their range in 1 s. The throttle stays where it is left
    // and crosses its range in 2 s held, a tap moving it by KEY_TAP_STEP: slow enough to set a
    // hover throttle or a helicopter's collective, quick enough to open up for a take-off.
    // Axes 5 and 6 have no keys and jump between their ends.
    static const struct
    {
        float time;
        bool autoCentre;
    } s_Defaults[KEYBOARD_AXIS_COUNT] = {{1.0f, true}, {1.0f, true}, {2.0f, false},
                                         {1.0f, true}, {0.0f, false}, {0.0f, false}};
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
    {
        m_Axes[i] = TKeyboardAxis();
        m_Axes[i].Set(AXIS_KEYBOARD_1 + i, s_Defaults[i].time, s_Defaults[i].autoCentre);
    }
    Rest();
}

void CKeyboardAxes::Rest()
{
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
    {
        TKeyboardAxis& axis = m_Axes[i];
        axis.value = i == 2 ? axis.minimum : axis.centre;
        axis.movingUp = axis.movingDown = 0;
        axis.heldFor = 0.0f;
    }
}

int CKeyboardAxes::DeliverKeyEvent(const TKeyEvent& event)
{
    const int command = event.command;
    if (command < UC_KEYAXIS_1_INC || command > UC_KEYAXIS_6_DEC)
        return 0;
    TKeyboardAxis& axis = m_Axes[(command - UC_KEYAXIS_1_INC) / 2];
    const bool up = (command - UC_KEYAXIS_1_INC) % 2 == 0;
    uint8_t& moving = up ? axis.movingUp : axis.movingDown;
    if (event.flags & (KEYF_IS_DOWN | KEYF_AUTO_REPEAT))
    {
        // A new press of a key that is not already held: one step at once, so that a tap
        // counts even when it goes down and up within one frame.
        if (!moving && !(event.flags & KEYF_AUTO_REPEAT) && !axis.autoCentre)
        {
            axis.value = up ? std::fmin(axis.value + KEY_TAP_STEP, axis.maximum)
                            : std::fmax(axis.value - KEY_TAP_STEP, axis.minimum);
            axis.heldFor = 0.0f;
        }
        moving = 1;
    }
    if (event.flags & KEYF_GOING_UP)
        moving = 0;
    return 0;
}

void CKeyboardAxes::Update(float dt)
{
    for (TKeyboardAxis& axis : m_Axes)
    {
        float step = axis.speed * dt;
        const bool one = axis.movingUp != axis.movingDown;
        if (one && !axis.autoCentre)
        {
            // After its tap step a held key waits KEY_HOLD_DELAY before the axis runs; the step
            // and the wait count toward the hold, so that a key held for the axis's full-range
            // time takes it from one end to the other.
            const float before = axis.heldFor;
            axis.heldFor += dt;
            const float range = axis.maximum - axis.minimum;
            const float run = axis.timeFullRange - KEY_HOLD_DELAY;
            const float speed = run > 0.0f && range > KEY_TAP_STEP ? (range - KEY_TAP_STEP) / run : axis.speed;
            step = speed * std::fmax(0.0f, axis.heldFor - std::fmax(before, KEY_HOLD_DELAY));
        }
        if (axis.movingUp && !axis.movingDown)
            axis.value = std::fmin(axis.value + step, axis.maximum);
        else if (axis.movingDown && !axis.movingUp)
            axis.value = std::fmax(axis.value - step, axis.minimum);
        else if (axis.autoCentre || (axis.movingUp && axis.movingDown))
        {
            // Toward the centre without passing it.
            if (axis.value > axis.centre)
                axis.value = std::fmax(axis.value - step, axis.centre);
            else if (axis.value < axis.centre)
                axis.value = std::fmin(axis.value + step, axis.centre);
        }
    }
}

bool CKeyboardAxes::HasConfiguredAxes() const
{
    for (const TKeyboardAxis& axis : m_Axes)
        if (axis.axisId != AXIS_UNKNOWN)
            return true;
    return false;
}
