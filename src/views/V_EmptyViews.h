// V_EmptyViews.h - the fly screen's views whose own contents come with later subsystems (the
// model and scenario editors and browsers, settings,
// model tune views; the message view is V_ViewInfo.h). Each exists under its name and
// holds its place in the view admin; an empty view is never shown, and the fly screen refuses
// the commands that would open one with a log line.
#pragma once

#include "views/V_View.h"
#include "views/V_EditScenario.h"
#include "views/V_GraphicSettingsConfirm.h"
#include "views/V_SelectScenario.h"
#include "views/V_ViewSCN_INS.h"
#include "views/V_ViewMap.h"
#include "views/V_ViewNight.h"
#include "views/V_ViewPlugin.h"
#include "views/V_ViewRecording.h"
#include "views/V_ViewSettings.h"
#include "views/V_ViewWeather.h"

class CViewEmpty : public CView
{
public:
    void Init(const char* title, uint32_t flags) { SetTitle(title, flags); }
    // True for a view that has no contents yet.
    virtual bool IsEmpty() const { return true; }
    void Show(bool show) override { ShowBase(show && !IsEmpty()); }
};

#define KORVANE_EMPTY_VIEW(name) \
    class name : public CViewEmpty \
    { \
    };

#undef KORVANE_EMPTY_VIEW
