// DYN_Draw.h - where the flight dynamics' debug drawing goes.
//
// The dynamics never call OpenGL. Force and torque arrows and the collision debug views are
// collected as coloured 3-D line lists in world coordinates; the 3-D layer draws them with
// GR_DrawLineList3D once per frame and clears them. While no list is installed (tests, no
// display) drawing calls cost a null test.
#pragma once

#include "core/MathUtil.h"

class CColorLineList;

// The list collected for the 3-D layer this frame (not owned; null: nothing is collected).
extern CColorLineList* g_pDynDebugLines3D;

// Appends one world-space line in the colour to g_pDynDebugLines3D.
void DYN_DrawLine3D(const TVec3& from, const TVec3& to, const TColorRGBA8& colour);
// Appends a line to a given list.
void DYN_AddLine(CColorLineList* list, const TVec3& from, const TVec3& to, const TColorRGBA8& colour);
