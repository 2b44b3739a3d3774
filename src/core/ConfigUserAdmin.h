// ConfigUserAdmin.h - the part of the user administration the configuration and the model
// need: the name of the current pilot profile, stored as SELECTED_USER when the settings are
// saved, and the pilot's session statistics (damage, crashes, broken propellers).
//
// The pilot records subsystem owns the real CUserAdmin; this minimal class keeps its name and
// global so CConfig::Save and the model do not change when that subsystem takes its place.
#pragma once

#include <cstdint>

#include "core/Str.h"

// Session statistics of the current pilot. Nothing is counted during a replay.
struct TSessionDamageStats
{
    float damage = 0.0f;       // percent summed over the session
    int32_t crashes = 0;
    int32_t brokenProps = 0;
    uint8_t replaying = 0;     // set by the replay: the counters then count nothing
};
extern TSessionDamageStats g_SessionDamageStats;

class CUserAdmin
{
public:
    // "" when no user is selected.
    const char* GetCurrentUserName() const { return m_CurrentUserName; }
    void SetCurrentUserName(const char* name) { m_CurrentUserName.Assign(name ? name : ""); }

    // Add to g_SessionDamageStats. The session is counted whether or not a user administration
    // object exists yet, so these need none.
    static void AddDamage(float amount);
    static void AddCrash();
    static void AddBrokenProp();

private:
    CStr m_CurrentUserName;
};

// Null while no user administration exists (SELECTED_USER is then saved empty).
extern CUserAdmin* g_pUserAdmin;
