// UserStatsHooks.h - what the configuration and the model tell the pilot records without
// knowing them: the model reports damage, crashes and broken propellers, and the configuration
// saves the selected pilot's file name as SELECTED_USER. The user admin (records/USR_UserAdmin.h)
// installs the receivers while it exists; without them the reports go nowhere and no pilot is
// selected.
#pragma once

struct TUserStatsHooks
{
    void (*addDamage)(float percent) = nullptr;
    void (*addCrash)() = nullptr;
    void (*addBrokenProp)() = nullptr;
    // The selected pilot's profile file name, "" when none.
    const char* (*selectedUser)() = nullptr;
};

// Installs the receivers (a default-made record removes them).
void SetUserStatsHooks(const TUserStatsHooks& hooks);

void ReportUserDamage(float percent);
void ReportUserCrash();
void ReportUserBrokenProp();
// "" while no pilot is selected or no user admin exists.
const char* GetSelectedUserFileName();
