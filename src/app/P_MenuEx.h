// P_MenuEx.h - the menu-screen base lives with the screens' toolkit (ui/P_MenuEx.h), so that
// screens below the application frame (the terrain generator) are menus too.
#pragma once
#include "ui/P_MenuEx.h"
