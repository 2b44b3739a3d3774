// V_GraphicSettingsConfirm.h - CViewGraphicSettingsConfirm, the small modal window the fly
// screen shows after the settings tried a new display mode: a ten-second count-down, OK keeps
// the mode and stores it in the configuration, cancel, Escape or the end of the count-down go
// back to the mode before. A mode that leaves the screen unusable so reverts by itself.
#pragma once

#include "core/Stopwatch.h"
#include "views/V_View.h"

class CViewGraphicSettingsConfirm : public CView
{
public:
    // The count-down shows 10 .. 0; the mode reverts once this many seconds have passed.
    static constexpr double REVERT_AFTER_S = 11.0;

    void Init(const char* title, uint32_t flags);
    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // OK: the mode in use is stored in the configuration (VIDEO_WIDTH .. VIDEO_FREQ).
    void Keep();
    // The seconds the message shows: max(0, whole seconds left of ten).
    int GetRemainingSeconds() const;

private:
    void Revert();

    mutable CStopwatch m_Clock;   // reading it is not a change
};
