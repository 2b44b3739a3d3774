// Display modes of the primary display: the mode found at start, the mode set now, the mode
// before the last saved change, and the list of usable modes the settings screens offer.
// Changes go through a fixed sequence of fall-backs; the start-up mode is put back at the end.
//
// One program-wide state (one display) behind static functions: there is no object to make.
// The modes come from the platform's replaceable source (PLAT_GetDisplayModes).
#pragma once

class CStr;

struct TDisplayMode
{
    char label[100];           // "%4.dx%4.d\t%d bpp\t%3.dHz", for the settings list
    int width, height;         // pixels
    int bitsPerPixel;
    int frequency;             // hertz
};

class CDisplaySettings
{
public:
    enum { MAX_MODES = 600 };

    // Allocates the list, reads the start-up mode and lists the modes.
    static void Init();
    static void ListModes();
    // Switches the display; true on success or when the mode is set already. `save` makes it
    // the current mode and remembers the one before for RevertMode.
    static bool ChangeResolution(int width, int height, int bits, int frequency, bool save);
    static void GetCurrentResolution(int& width, int& height, int& bits, int& frequency);
    // First list entry equal to the current mode; 0 when none is.
    static int GetCurrentModeIndex();
    // First entry at or after `start` matching every value (-1 matches anything); -1 when none.
    static int FindMode(int start, int width, int height, int bits, int frequency);
    static bool ChangeToMode(int index);
    static void RevertMode();
    static bool RestoreInitialResolution();
    // Frees the list and the device name.
    static void End();

    static int GetModeCount();
    // Null when out of range.
    static const TDisplayMode* GetMode(int index);
    static const TDisplayMode& GetStartupMode();
    static const TDisplayMode& GetPreviousMode();
    static const char* GetDeviceName();
};
