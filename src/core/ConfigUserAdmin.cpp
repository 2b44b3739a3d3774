// ConfigUserAdmin.cpp - the pilot's session statistics.
#include "core/ConfigUserAdmin.h"

// Adds damage, crashes and broken propellers straight into one global record; each method tests
// its replaying flag first and returns with the totals unchanged while it is set.
TSessionDamageStats g_SessionDamageStats;

void CUserAdmin::AddDamage(float amount)
{
    if (!g_SessionDamageStats.replaying)
        g_SessionDamageStats.damage += amount;
}

void CUserAdmin::AddCrash()
{
    if (!g_SessionDamageStats.replaying)
        ++g_SessionDamageStats.crashes;
}

void CUserAdmin::AddBrokenProp()
{
    if (!g_SessionDamageStats.replaying)
        ++g_SessionDamageStats.brokenProps;
}
