// Display modes and the fall-back sequence of a mode change (see GR_DisplaySettings.h).
#include "graphics/GR_DisplaySettings.h"

#include "core/Log.h"
#include "core/Str.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Window.h"

#include <cstdio>
#include <cstring>

namespace
{
TDisplayMode* s_list = nullptr;   // MAX_MODES records while initialised
int s_count = 0;
// The mode on record, not one read back from the display: after Init it changes only through a
// saved change or RevertMode.
TDisplayMode s_current = {};
TDisplayMode s_previous = {};     // width 0: none
TDisplayMode s_startup = {};
CStr* s_deviceName = nullptr;

const char kCat[] = "CH_RES";

bool Equals(const TDisplayMode& m, int w, int h, int bits, int freq)
{
    return m.width == w && m.height == h && m.bitsPerPixel == bits && m.frequency == freq;
}

// Leaves the label alone. ListModes writes labels for list entries only, so the current, previous
// and start-up records have empty ones.
void SetValues(TDisplayMode& m, int w, int h, int bits, int freq)
{
    m.width = w;
    m.height = h;
    m.bitsPerPixel = bits;
    m.frequency = freq;
}

// Describes the failure code of the last attempt. The size and depth are used only for a code that
// has no case of its own.
void LogReason(EPlatModeChange r, int w, int h, int bits)
{
    switch (r)
    {
    case PLAT_MODE_CHANGE_RESTART:
        LOGMSG(LOGF_ASSERT, kCat, "DISP_CHANGE_RESTART: The computer must be restarted in order for the graphics mode to work");
        break;
    case PLAT_MODE_CHANGE_BADMODE:
        LOGMSG(LOGF_ASSERT, kCat, "DISP_CHANGE_BADMODE: The graphics mode is not supported");
        break;
    case PLAT_MODE_CHANGE_FAILED:
        LOGMSG(LOGF_ASSERT, kCat, "DISP_CHANGE_FAILED: The display driver failed the specified graphics mode");
        break;
    case PLAT_MODE_CHANGE_BADFLAGS:
        LOGMSG(LOGF_ASSERT, kCat, "DISP_CHANGE_BADFLAGS: An invalid set of flags was passed in");
        break;
    case PLAT_MODE_CHANGE_BADPARAM:
        LOGMSG(LOGF_ASSERT, kCat, "DISP_CHANGE_BADPARAM: An invalid parameter was passed in");
        break;
    default:
        LOGMSG(LOGF_ASSERT, kCat, "UNKNOW ERROR: Failed to change to %ldx%ldx%ld-bit color", (long)w,
               (long)h, (long)bits);
        break;
    }
}

// Saving makes the request the current mode; either way the window is toggled twice so
// that it fits the new screen.
bool Succeeded(int w, int h, int bits, int freq, bool save)
{
    if (save)
    {
        // Must come before SetValues, which overwrites the mode that RevertMode needs.
        s_previous = s_current;
        SetValues(s_current, w, h, bits, freq);
    }
    WIN_ToggleMaximize();
    WIN_ToggleMaximize();
    return true;
}
}  // namespace

// Can be called again, as the old list and device name are freed first. If the platform gives no
// current mode, the start-up and current records keep the values they had. The list and the name
// must both exist before ListModes, which otherwise returns at once.
void CDisplaySettings::Init()
{
    delete[] s_list;
    s_list = new TDisplayMode[MAX_MODES]();
    s_count = 0;
    TPlatDisplayMode m;
    if (PLAT_GetDisplayModes()->GetCurrent(m))
    {
        s_startup = TDisplayMode();
        SetValues(s_startup, m.width, m.height, m.bitsPerPixel, m.refreshHz);
        s_current = s_startup;
        LOGMSG(LOGF_INFO, "VIDEO", "EnumDisplaySettings Current (%d x %d  %dbpp %dHz)", m.width,
               m.height, m.bitsPerPixel, m.refreshHz);
    }
    delete s_deviceName;
    s_deviceName = new CStr();
    ListModes();
}

// Rebuilds the list in place. Filtering makes list indexes differ from the platform's: `i` counts
// source modes, s_count the entries kept, and only the latter suit GetMode and ChangeToMode.
void CDisplaySettings::ListModes()
{
    if (!s_list || !s_deviceName)
        return;
    IPlatDisplayModes* src = PLAT_GetDisplayModes();
    s_deviceName->Assign(src->DeviceName().c_str());
    LOGMSG(LOGF_INFO, kCat, "Available screen modes for %s:", s_deviceName->c_str());
    // Must be zero before the loop, since FindMode searches the first s_count entries for
    // duplicates.
    s_count = 0;
    TPlatDisplayMode m;
    for (int i = 0; src->GetMode(i, m); i++)
    {
        // Keeps modes from 640x480, 16 bits and 60 hertz upwards, each combination once:
        // 640x480x16 at 60 passes, the same at 59 does not. The count is tested first so that the
        // list cannot be overrun. Skipped modes are still logged below.
        if (s_count < MAX_MODES && m.width >= 640 && m.height >= 480 && m.bitsPerPixel >= 16 &&
            m.refreshHz >= 60 && FindMode(0, m.width, m.height, m.bitsPerPixel, m.refreshHz) < 0)
        {
            TDisplayMode& e = s_list[s_count++];
            SetValues(e, m.width, m.height, m.bitsPerPixel, m.refreshHz);
            // The widths pad short numbers so that the columns line up: 800x600 at 32 bits and 60
            // hertz gives " 800x 600", a tab, "32 bpp", a tab and " 60Hz".
            std::snprintf(e.label, sizeof(e.label), "%4.dx%4.d\t%d bpp\t%3.dHz", m.width, m.height,
                          m.bitsPerPixel, m.refreshHz);
        }
        LOGMSG(LOGF_INFO, kCat, "%ldx%ldx%ld-bit color (%ld hertz)  %s", (long)m.width,
               (long)m.height, (long)m.bitsPerPixel, (long)m.refreshHz, s_deviceName->c_str());
    }
}

// Searches the platform's modes rather than s_list, so it can set a mode that the list filtered
// out. Each fall-back runs only after the one before it has failed, and the records change only on
// success with `save`.
bool CDisplaySettings::ChangeResolution(int width, int height, int bits, int frequency, bool save)
{
    if (Equals(s_current, width, height, bits, frequency))
    {
        LOGMSG(LOGF_INFO, kCat,
               "CDisplaySettings::ChangeResolution() No need to change since requested mode is "
               "already set to %dx%dx%dbpp",
               width, height, bits);
        return true;
    }
    IPlatDisplayModes* src = PLAT_GetDisplayModes();

    // Exact pass: every listed mode with all four values as asked.
    int remembered = 0;
    TPlatDisplayMode m;
    for (int i = 0; src->GetMode(i, m); i++)
    {
        if (m.bitsPerPixel != bits || m.width != width || m.height != height || m.refreshHz != frequency)
            continue;
        LOGMSG(LOGF_INFO, kCat, "Trying %ldx%ldx%ld-bit color (%ld hertz)", (long)width,
               (long)height, (long)bits, (long)frequency);
        if (src->TryMode(m, PLAT_MODE_ALL) == PLAT_MODE_CHANGE_OK)
        {
            LOGMSG(LOGF_INFO, kCat, "Success");
            return Succeeded(width, height, bits, frequency, save);
        }
        LOGMSG(LOGF_INFO, kCat, "Failed");
        if (remembered == 0)
            remembered = i;
    }

    // The size and depth asked for at the frequency of the first mode that failed (or mode 0).
    LOGMSG(LOGF_ASSERT, kCat, "No matching mode to %dx%dx%dbpp available", width, height, bits);
    TPlatDisplayMode prepared;
    // Starts from a real platform record, so the fields not overwritten below, the frequency among
    // them, hold that mode's values.
    src->GetMode(remembered, prepared);
    prepared.width = width;
    prepared.height = height;
    prepared.bitsPerPixel = bits;
    LOGMSG(LOGF_INFO, kCat, "Trying %ldx%ldx%ld-bit color (No freq change)", (long)width,
           (long)height, (long)bits);
    // The frequency flag is left out on purpose: only width, height and depth are asked for.
    if (src->TryMode(prepared, PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT | PLAT_MODE_BPP) == PLAT_MODE_CHANGE_OK)
    {
        LOGMSG(LOGF_INFO, kCat, "Success");
        // Records the frequency asked for, although it was not among the flags; with `save`,
        // repeating the same request then counts as already set.
        return Succeeded(width, height, bits, frequency, save);
    }
    LOGMSG(LOGF_INFO, kCat, "Failed");

    // Depth first, then the size.
    LOGMSG(LOGF_INFO, kCat, "Trying %ldx%ldx%ld-bit color (Separate BPP switch)",
           (long)prepared.width, (long)prepared.height, (long)prepared.bitsPerPixel);
    EPlatModeChange r = src->TryMode(prepared, PLAT_MODE_BPP);
    // The size is tried only on top of an accepted depth, so a refused depth ends the sequence.
    if (r != PLAT_MODE_CHANGE_OK)
    {
        LOGMSG(LOGF_INFO, kCat, "Failed");
        LogReason(r, width, height, bits);
        return false;
    }
    LOGMSG(LOGF_INFO, kCat, "Trying %ldx%ldx%ld-bit color (Separate resolution switch)",
           (long)prepared.width, (long)prepared.height, (long)prepared.bitsPerPixel);
    r = src->TryMode(prepared, PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT);
    if (r == PLAT_MODE_CHANGE_OK)
    {
        LOGMSG(LOGF_INFO, kCat, "Success");
        return Succeeded(width, height, bits, frequency, save);
    }
    // The depth switch has already succeeded here; without this the display would be left with the
    // new depth and the old size.
    src->RestoreDesktop();
    LOGMSG(LOGF_INFO, kCat, "Restore initial settings");
    LogReason(r, width, height, bits);
    return false;
}

void CDisplaySettings::GetCurrentResolution(int& width, int& height, int& bits, int& frequency)
{
    width = s_current.width;
    height = s_current.height;
    bits = s_current.bitsPerPixel;
    frequency = s_current.frequency;
}

// 0 is also the answer for an empty list, where GetMode(0) is null, so check the pointer before
// using it.
int CDisplaySettings::GetCurrentModeIndex()
{
    int i = FindMode(0, s_current.width, s_current.height, s_current.bitsPerPixel, s_current.frequency);
    return i < 0 ? 0 : i;
}

// Pass the last hit plus one as `start` to walk through all matches: if the search for 1024x768
// with -1 for depth and frequency returns 5, go on from 6. Before Init and after End the answer is
// -1.
int CDisplaySettings::FindMode(int start, int width, int height, int bits, int frequency)
{
    if (!s_list || start < 0)
        return -1;
    for (int i = start; i < s_count; i++)
    {
        const TDisplayMode& m = s_list[i];
        if ((width == -1 || m.width == width) && (height == -1 || m.height == height) &&
            (bits == -1 || m.bitsPerPixel == bits) && (frequency == -1 || m.frequency == frequency))
            return i;
    }
    return -1;
}

// Takes an index into the filtered list. The change is saved, so RevertMode can undo it.
bool CDisplaySettings::ChangeToMode(int index)
{
    const TDisplayMode* m = GetMode(index);
    if (!m)
        return false;
    return ChangeResolution(m->width, m->height, m->bitsPerPixel, m->frequency, true);
}

void CDisplaySettings::RevertMode()
{
    if (s_previous.width != 0)
    {
        // Goes back one saved step. After start-up mode A and saved changes to B and then C,
        // s_previous is B: the first call returns to B, the next one to A. Not saving keeps
        // ChangeResolution from making C the previous mode.
        TDisplayMode prev = s_previous;
        ChangeResolution(prev.width, prev.height, prev.bitsPerPixel, prev.frequency, false);
        s_current = prev;
        // Marks the step as used, so the next call takes the start-up branch.
        s_previous.width = 0;
    }
    else
        ChangeResolution(s_startup.width, s_startup.height, s_startup.bitsPerPixel,
                         s_startup.frequency, true);
}

// Goes straight to the start-up mode, whatever s_previous holds.
bool CDisplaySettings::RestoreInitialResolution()
{
    return ChangeResolution(s_startup.width, s_startup.height, s_startup.bitsPerPixel,
                            s_startup.frequency, true);
}

// Leaves the display as it is and keeps the mode records, so the start-up mode can still be
// restored afterwards. The null pointers make a second call harmless and turn ListModes, FindMode
// and GetMode into no-ops.
void CDisplaySettings::End()
{
    delete[] s_list;
    s_list = nullptr;
    s_count = 0;
    delete s_deviceName;
    s_deviceName = nullptr;
}

int CDisplaySettings::GetModeCount() { return s_count; }

// The pointer leads into the list itself: ListModes rewrites the entry in place, and Init and End
// free it.
const TDisplayMode* CDisplaySettings::GetMode(int index)
{
    return s_list && index >= 0 && index < s_count ? &s_list[index] : nullptr;
}

const TDisplayMode& CDisplaySettings::GetStartupMode() { return s_startup; }
// A reference to the live record, which the next saved change overwrites; width 0 means there is
// nothing to revert to.
const TDisplayMode& CDisplaySettings::GetPreviousMode() { return s_previous; }
const char* CDisplaySettings::GetDeviceName() { return s_deviceName ? s_deviceName->c_str() : ""; }
