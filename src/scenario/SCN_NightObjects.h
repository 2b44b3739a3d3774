// SCN_NightObjects.h - the scenario's companions that the day/night switch and the scenario's
// run drive, gathered for their callers: the star field, the night air traffic, the
// people-safety monitor, the stars game and the birds' switch (each in its own file).
#pragma once

#include "scenario/Night_AirTraffic.h"
#include "scenario/Night_StarField.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_StarsGame.h"
#include "scenario/SCN_Birds.h"
