// LES_LessonWorld.cpp - the silent world and the message colours.
#include "lessons/LES_LessonWorld.h"

namespace
{
// Keeps g_pLessonWorld pointing at a world that does nothing until SetLessonWorld installs
// another, and maps message kinds to colours.
CLessonWorld s_Silent;
}

CLessonWorld* g_pLessonWorld = &s_Silent;

void SetLessonWorld(CLessonWorld* pWorld) { g_pLessonWorld = pWorld ? pWorld : &s_Silent; }

TColorRGBA8 LessonMessageColour(int kind)
{
    switch (kind)
    {
    case LMSG_INSTRUCTION: return TColorRGBA8{115, 217, 255, 255};
    case LMSG_NOTICE: return TColorRGBA8{128, 255, 255, 255};
    case LMSG_HINT: return TColorRGBA8{0, 175, 240, 255};
    case LMSG_SUCCESS: return TColorRGBA8{0, 255, 200, 255};
    case LMSG_PEOPLE: return TColorRGBA8{255, 128, 50, 255};
    // Serves LMSG_FAILURE and also an unknown kind.
    default: return TColorRGBA8{255, 80, 120, 255};
    }
}
