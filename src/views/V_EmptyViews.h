// V_EmptyViews.h - the empty view that holds the fly screen's reserved slot in the view admin,
// and the headers of the fly screen's other views in one place. An empty view is never shown,
// and the fly screen refuses a command that would open one with a log line.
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
    // True for a view that has no contents of its own.
    virtual bool IsEmpty() const { return true; }
    void Show(bool show) override { ShowBase(show && !IsEmpty()); }
};
