// COL_DebugView.h - what the collision debug views show, as data for the drawing layers.
//
// CCol_DB_Scene::DrawDebug (3-D pass) fills two coloured line lists in world coordinates: the
// first is drawn without depth test, the second with it (the alphas of the two passes are in
// the line colours). CCol_DB_Scene::DrawDebugText (2-D pass) fills a text drawn at (10, 30) from
// the top left in the standard debug font and colour. The 3-D layer draws the lists with
// GR_DrawLineList3D and the 2-D layer the text with GR_DrawText; nothing here calls OpenGL.
#pragma once

#include "core/DynArray.h"
#include "core/Str.h"
#include "dynamics/COL_QueryJobs.h"

struct TColDebugOutput
{
    CColorLineList linesNoDepth;   // first pass, depth test off
    CColorLineList linesDepth;     // second pass, depth test on
    CStr text;                     // at (10, 30), top-left aligned
    bool aimCamera = false;        // the main camera should look at aimPoint (flag 0x10)
    TVec3 aimPoint;
};

// Filled by DrawDebug and DrawDebugText each frame while the ColDB debug mode is not 0;
// emptied while it is 0.
extern TColDebugOutput g_ColDebugOutput;

// Fixed placement of the debug text.
enum
{
    COL_DEBUG_TEXT_X = 10,
    COL_DEBUG_TEXT_Y = 30,
};
