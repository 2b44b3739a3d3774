// GR_Panel.h - sprites and textures drawn as quads: the sprite quad with optional rotation
// about a pivot and its variants, a whole texture as a quad, textured 3-D quads and
// camera-facing billboards, and the skinned UI elements (button faces, black box, drop
// shadow, rectangle panel), each a nine-slice of corner, edge and centre sprites.
//
// Everything is drawn in g_GRColor, which tints the texels. Sprite indices are those of the
// sprite list; the skins use the built-in sprite ids. Layer coordinates as in GR_Draw2D.h.
#pragma once
#include "core/MathUtil.h"

// The angle that means "no rotation" (the largest float).
constexpr float GR_NO_ROTATION = 3.4028235e38f;

// ---------------------------------------------------------------- sprite states
// Texturing on, depth test off, blending source alpha / one minus source alpha, filters
// linear-mipmap-nearest / linear (the texture must be bound first: filters are per texture).
void GR_BeginSprites();
// The same with additive blending (one, one).
void GR_BeginSpritesAdditive();
// Alpha blending with nearest filters.
void GR_BeginSpritesNearest();
// 3-D: binds the sprite's texture, texturing and depth test on, alpha blending,
// linear-mipmap-nearest / linear.
void GR_BeginSprite3D(int sprite);
// The same for a texture of the texture list.
void GR_BeginTexture3D(int texture);
// 3-D: as above with depth writes off and linear / linear filters.
void GR_BeginTexture3DNoDepthWrite(int sprite);
void GR_EndTextured();
void GR_EndTexture3DNoDepthWrite();

// ---------------------------------------------------------------- sprite quads
// The sprite's rectangle as a w x h quad. With angle GR_NO_ROTATION (x, y) is the top-left
// corner; otherwise (x, y) is where the pivot (px, py, pixels from the quad's top-left) lands
// and the quad turns about it counter-clockwise on screen by the angle in radians.
void GR_DrawSpriteEx(int sprite, float x, float y, int w, int h, float angle = GR_NO_ROTATION,
                     float px = 0.0f, float py = 0.0f);
void GR_DrawSprite(int sprite, float x, float y);
void GR_DrawSpriteRotated(int sprite, float x, float y, float angle, float px, float py);
// Scaled about the sprite's CENTER point.
void GR_DrawSpriteScaled(int sprite, int x, int y, float scale);
void GR_DrawSpriteNearest(int sprite, int x, int y, int w, int h, float angle = GR_NO_ROTATION,
                          float px = 0.0f, float py = 0.0f);
void GR_DrawSpriteNearestScaled(int sprite, float x, float y, float scale, float angle = GR_NO_ROTATION,
                                float px = 0.0f, float py = 0.0f);
void GR_DrawSpriteAdditive(int sprite, int x, int y);

// ---------------------------------------------------------------- whole texture
// w or h of -1 take the texture's own size. Nearest filters, alpha blending.
void GR_DrawTexture(int texture, int x, int y, int w, int h);

// ---------------------------------------------------------------- 3-D textured quads
// Up and right axes of a quad at `position` facing `viewer`.
void GR_BillboardAxes(const TVec3& position, const TVec3& viewer, TVec3* pUp, TVec3* pRight);
// One quad centre +- up +- right, texture coordinates 0..1, in g_GRColor. The caller binds.
void GR_DrawQuad3DTextured(const TVec3& centre, const TVec3& halfUp, const TVec3& halfRight);
void GR_DrawBillboardQuad(const TVec3& position, float width, float height, const TVec3& viewer);
// Binds the sprite's whole texture, additive blending.
void GR_DrawBillboardSprite(int sprite, const TVec3& position, float width, float height,
                            const TVec3& viewer);

// ---------------------------------------------------------------- skinned UI elements
// Nine-slice of the BT_ON_* pieces with the white centre, in the caller's colour.
void GR_DrawButtonLit(int x, int y, int w, int h);
// BT32x32_ON / BT32x32_OFF at own size, opaque white.
void GR_DrawButton32(int x, int y, bool highlighted);
// Opaque white; 32 x 32 draws GR_DrawButton32, other sizes the BT_ON_* / BT_OFF_* nine-slice
// with the grey centre.
void GR_DrawButton(int x, int y, int w, int h, bool highlighted);
// Shadow along the right and bottom edges (8 pixels), in the caller's colour.
void GR_DrawDropShadow(int x, int y, int w, int h, bool corner);
// Black box with its shadow; boxes under 11 x 11 draw only the shadow.
void GR_DrawBlackBox(int x, int y, int w, int h);
// Panel with 16-pixel borders on the sides given: GR_PANEL_* bits.
enum
{
    GR_PANEL_TOP = 1,
    GR_PANEL_BOTTOM = 2,
    GR_PANEL_LEFT = 4,
    GR_PANEL_RIGHT = 8,
    GR_PANEL_ALL = 15,
};
void GR_DrawRectPanel(int x, int y, int w, int h, int sides);
