// J2_KeyboardAxes.h - the six keyboard axes: pairs of user commands that move a value between
// -1 and 1, read from and written to the AXIS_KEYBOARD blocks of the configuration file.
//
// This file holds the axes' records and their file form; following the key events and
// advancing the values each frame belong to the input hub.
#pragma once

#include <cstdint>

class CLoader;
class CFile;

enum
{
    KEYBOARD_AXIS_COUNT = 6,
    AXIS_KEYBOARD_1 = 3,  // input axis ids 3..8 are AXIS_KEYBOARD_1..6
    AXIS_UNKNOWN = 9,     // not configured
};

struct TKeyboardAxis
{
    float value = 0.0f;
    int32_t axisId = AXIS_UNKNOWN;
    float minimum = -1.0f;
    float maximum = 1.0f;
    float centre = 0.0f;
    float speed = 0.0f;           // units per second
    float timeFullRange = 0.0f;   // seconds from minimum to maximum, at least 0.001 once set
    uint8_t autoCentre = 1;
    uint8_t movingUp = 0;
    uint8_t movingDown = 0;

    // Time (at least 0.001 s) and the speed that follows from it.
    void SetRate(float seconds);
    void Set(int id, float seconds, bool bAutoCentre);
};

class CKeyboardAxes
{
public:
    CKeyboardAxes();

    // Reads the AXIS_KEYBOARD blocks at the reader's level: true when it read them all, false
    // when it stopped at a block naming no keyboard axis or a duplicate (later blocks ignored).
    bool Load(CLoader* pLoader);
    // The "Keyboard Axes" comment header and one block per configured axis.
    void Save(CFile* pFile) const;
    void SetDefaults();

    TKeyboardAxis& GetAxis(int n) { return m_Axes[n]; }
    const TKeyboardAxis& GetAxis(int n) const { return m_Axes[n]; }

private:
    TKeyboardAxis m_Axes[KEYBOARD_AXIS_COUNT];
};

// "AXIS_KEYBOARD_1".."AXIS_KEYBOARD_6" for ids 3..8; other names give AXIS_UNKNOWN. Only the
// keyboard-axis names are known here; the input hub's full axis table replaces this lookup.
int GetKeyboardAxisIdByName(const char* name);
const char* GetKeyboardAxisName(int id);

// The program's keyboard axes; created before CConfig::Init2 runs.
extern CKeyboardAxes* g_pKeyboardAxes;
