// GR_Draw3D.h - untextured 3-D debug primitives of the drawing layer: lines, points, quads,
// circles, wire markers, a hatched box, coloured point and line lists, the primitive list a
// plug-in returns, and a wing panel. Positions are world coordinates under the current 3-D
// matrices; views and parts call these inside their 3-D pass. Colours: g_GRColor and, where
// said, g_GRShadowColor.
#pragma once
#include <cstdint>
#include "core/MathUtil.h"

class CColorPointList;
class CColorLineList;

// A body's place: a list given in the body's axes is drawn at position + orientation * point.
struct TDrawPose
{
    TVec3 position;
    CMatrix3 orientation;
};

// A plug-in's debug primitive: the byte layout is fixed by the plug-in interface.
#pragma pack(push, 1)
struct TGRPrimitive3D
{
    float x, y, z;
    uint8_t r, g, b;
    uint8_t kind;   // GR_PRIM_*
};
#pragma pack(pop)
static_assert(sizeof(TGRPrimitive3D) == 16, "plug-in primitive records are 16 bytes");

enum
{
    GR_PRIM_POINT = 0,
    GR_PRIM_LINE = 1,   // to the next record's position
    GR_PRIM_STAR = 2,   // radius 1
};

// Blending off for an opaque colour, on otherwise; the colour-buffer attributes restored.
void GR_DrawLine3D(const TVec3& a, const TVec3& b);
void GR_DrawLine3DAlt(const TVec3& a, const TVec3& b);
// a in g_GRColor, b in g_GRShadowColor; blending off when either is opaque.
void GR_DrawLine3DTwoColor(const TVec3& a, const TVec3& b);
// Hidden part half transparent, visible part as GR_DrawLine3DTwoColor.
void GR_DrawLine3DXRay(const TVec3& a, const TVec3& b);
void GR_DrawPoint3D(const TVec3& p);
void GR_FillQuad3D(const TVec3& p1, const TVec3& p2, const TVec3& p3, const TVec3& p4);
void GR_DrawQuadOutline3D(const TVec3& p1, const TVec3& p2, const TVec3& p3, const TVec3& p4);
// Horizontal circle of 16 lines.
void GR_DrawCircle3D(const TVec3& centre, float r);
// n lines; n <= 0 draws nothing.
void GR_DrawCircle3DSegments(const TVec3& centre, float r, int n);
void GR_DrawOctahedronWire(const TVec3& centre, float size);
void GR_DrawIcosahedronWire(const TVec3& centre, float r);
// Type 1 octahedron, 2 icosahedron, others nothing.
void GR_DrawMarker3D(const TVec3& centre, float size, int type);
void GR_DrawBoxGrid3D(float x1, float y1, float z1, float x2, float y2, float z2, int divisions);
// Two passes (hidden parts faint, then visible). Never reads past `count` records.
void GR_DrawPrimitiveList3D(const TGRPrimitive3D* records, uint16_t count);
// Points at size 2 transformed from the body's pose, each in its own colour.
void GR_DrawPointList3D(const CColorPointList& list, const TDrawPose* pPose);
// Each line in its own colour; a pose, when given, transforms them from the body.
void GR_DrawLineList3D(const CColorLineList& list, const TDrawPose* pPose);

// Wing panel of the model's debug drawing: the section is kept for the next GR_DrawWing3D.
void GR_ComputeWingProfile(float chord, float thicknessRatio, float flapRatio);
// spanAlign: 1 root at 0, tip at +span; 2 root at -span, tip at 0; 3 centred.
void GR_DrawWing3D(float span, int spanAlign, const CMatrix3& partOrientation, const TVec3& partPosition,
                   float chord, float thicknessRatio, float flapRatio, float flapAngleRad,
                   const CMatrix3& modelOrientation, const TVec3& modelPosition);
