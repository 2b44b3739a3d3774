// J2_KeyboardAxes.cpp - the keyboard axes' records and their AXIS_KEYBOARD blocks.
#include "input/J2_KeyboardAxes.h"

#include <cmath>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Str.h"
#include <cstdio>

CKeyboardAxes* g_pKeyboardAxes = nullptr;

namespace
{
const char* const s_AxisNames[KEYBOARD_AXIS_COUNT] = {"AXIS_KEYBOARD_1", "AXIS_KEYBOARD_2", "AXIS_KEYBOARD_3",
                                                      "AXIS_KEYBOARD_4", "AXIS_KEYBOARD_5", "AXIS_KEYBOARD_6"};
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

int GetKeyboardAxisIdByName(const char* name)
{
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
        if (StrEquals(s_AxisNames[i], name))
            return AXIS_KEYBOARD_1 + i;
    return AXIS_UNKNOWN;
}

const char* GetKeyboardAxisName(int id)
{
    const int i = id - AXIS_KEYBOARD_1;
    return (i >= 0 && i < KEYBOARD_AXIS_COUNT) ? s_AxisNames[i] : "AXIS_UNKNOWN";
}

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
    char name[51];
    while (CLoader* pBlock = pLoader->GetBlock("AXIS_KEYBOARD", name, sizeof(name)))
    {
        const int id = GetKeyboardAxisIdByName(name);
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
        line.Format(".%s %s", "AXIS_KEYBOARD", GetKeyboardAxisName(axis.axisId));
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
    static const struct
    {
        float time;
        bool autoCentre;
    } s_Defaults[KEYBOARD_AXIS_COUNT] = {{1.0f, true}, {1.0f, true}, {0.3f, false},
                                         {1.0f, true}, {0.0f, false}, {0.0f, false}};
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
    {
        m_Axes[i] = TKeyboardAxis();
        m_Axes[i].Set(AXIS_KEYBOARD_1 + i, s_Defaults[i].time, s_Defaults[i].autoCentre);
    }
}
