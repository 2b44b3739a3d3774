// UserStatsHooks.cpp - the reports to the pilot records.
#include "core/UserStatsHooks.h"

namespace
{
TUserStatsHooks s_Hooks;
}

void SetUserStatsHooks(const TUserStatsHooks& hooks) { s_Hooks = hooks; }

void ReportUserDamage(float percent)
{
    if (s_Hooks.addDamage)
        s_Hooks.addDamage(percent);
}

void ReportUserCrash()
{
    if (s_Hooks.addCrash)
        s_Hooks.addCrash();
}

void ReportUserBrokenProp()
{
    if (s_Hooks.addBrokenProp)
        s_Hooks.addBrokenProp();
}

const char* GetSelectedUserFileName()
{
    const char* name = s_Hooks.selectedUser ? s_Hooks.selectedUser() : nullptr;
    return name ? name : "";
}
