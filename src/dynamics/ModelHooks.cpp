// ModelHooks.cpp - the installed game score (see ModelHooks.h).
#include "dynamics/ModelHooks.h"

IGameScore* g_pGameScore = nullptr;
