// ConfigUserAdmin.h - the part of the user administration the configuration needs: the name of
// the current pilot profile, stored as SELECTED_USER when the settings are saved.
//
// The pilot records subsystem owns the real CUserAdmin; this minimal class keeps its name and
// global so CConfig::Save does not change when that subsystem takes its place.
#pragma once

#include "core/Str.h"

class CUserAdmin
{
public:
    // "" when no user is selected.
    const char* GetCurrentUserName() const { return m_CurrentUserName; }
    void SetCurrentUserName(const char* name) { m_CurrentUserName.Assign(name ? name : ""); }

private:
    CStr m_CurrentUserName;
};

// Null while no user administration exists (SELECTED_USER is then saved empty).
extern CUserAdmin* g_pUserAdmin;
