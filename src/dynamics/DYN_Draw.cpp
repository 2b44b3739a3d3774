// DYN_Draw.cpp - the debug line sink of the flight dynamics (see DYN_Draw.h).
#include "dynamics/DYN_Draw.h"

#include "core/DynArray.h"

CColorLineList* g_pDynDebugLines3D = nullptr;

void DYN_AddLine(CColorLineList* list, const TVec3& from, const TVec3& to, const TColorRGBA8& colour)
{
    if (list)
        list->Add(from.Ptr(), to.Ptr(), colour);
}

void DYN_DrawLine3D(const TVec3& from, const TVec3& to, const TColorRGBA8& colour)
{
    DYN_AddLine(g_pDynDebugLines3D, from, to, colour);
}
