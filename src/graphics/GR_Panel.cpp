// GR_Panel.cpp - sprite quads and their states, whole textures as quads, textured 3-D quads
// and billboards, and the nine-slice skins of buttons, boxes, shadows and panels.
#include "graphics/GR_Panel.h"

#include <GL/gl.h>
#include <cmath>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"

namespace
{
const CSprite* SpriteAt(int sprite)
{
    return g_pSpriteList ? g_pSpriteList->Get(sprite) : nullptr;
}

int Spr(ESpriteId id)
{
    return g_SpriteIds[id];
}

void SetFilters(GLint minFilter, GLint magFilter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void BeginTextured2D(GLenum srcBlend, GLenum dstBlend, GLint minFilter, GLint magFilter)
{
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(srcBlend, dstBlend);
    g_GRPictureBlendLeft = false;
    SetFilters(minFilter, magFilter);
}

void BeginTextureBound3D(GLint minFilter, GLint magFilter)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetFilters(minFilter, magFilter);
}

void Color()
{
    glColor4ub(g_GRColor.r, g_GRColor.g, g_GRColor.b, g_GRColor.a);
}

// The nine-slice of a button face: corners at own size, 2-pixel edges, the centre sprite.
void ButtonSlices(int x, int y, int w, int h, const ESpriteId piece[8], ESpriteId centre)
{
    // piece order: TL, TR, BL, BR, TC, BC, CL, CR
    GR_DrawSprite(Spr(piece[0]), (float)x, (float)y);
    GR_DrawSprite(Spr(piece[1]), (float)(x + w - 2), (float)y);
    GR_DrawSprite(Spr(piece[2]), (float)x, (float)(y + h - 2));
    GR_DrawSprite(Spr(piece[3]), (float)(x + w - 2), (float)(y + h - 2));
    GR_DrawSpriteEx(Spr(piece[4]), (float)(x + 2), (float)y, w - 4, 2);
    GR_DrawSpriteEx(Spr(piece[5]), (float)(x + 2), (float)(y + h - 2), w - 4, 2);
    GR_DrawSpriteEx(Spr(piece[6]), (float)x, (float)(y + 2), 2, h - 4);
    GR_DrawSpriteEx(Spr(piece[7]), (float)(x + w - 2), (float)(y + 2), 2, h - 4);
    GR_DrawSpriteEx(Spr(centre), (float)(x + 2), (float)(y + 2), w - 4, h - 4);
}

const ESpriteId kButtonOn[8] = {SPR_BT_ON_TL, SPR_BT_ON_TR, SPR_BT_ON_BL, SPR_BT_ON_BR,
                                SPR_BT_ON_TC, SPR_BT_ON_BC, SPR_BT_ON_CL, SPR_BT_ON_CR};
const ESpriteId kButtonOff[8] = {SPR_BT_OFF_TL, SPR_BT_OFF_TR, SPR_BT_OFF_BL, SPR_BT_OFF_BR,
                                 SPR_BT_OFF_TC, SPR_BT_OFF_BC, SPR_BT_OFF_CL, SPR_BT_OFF_CR};
}  // namespace

// ---------------------------------------------------------------- states

void GR_BeginSprites()
{
    BeginTextured2D(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void GR_BeginSpritesAdditive()
{
    BeginTextured2D(GL_ONE, GL_ONE, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void GR_BeginSpritesNearest()
{
    BeginTextured2D(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_NEAREST, GL_NEAREST);
}

// A sprite's texture, depth-tested and alpha-blended, for quads in the scene.
static void BeginTextured3D(int sprite, GLint minFilter, GLint magFilter)
{
    if (const CSprite* s = SpriteAt(sprite))
        GR_BindTexture(s->m_Texture);
    BeginTextureBound3D(minFilter, magFilter);
}

void GR_BeginSprite3D(int sprite)
{
    BeginTextured3D(sprite, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void GR_BeginTexture3D(int texture)
{
    GR_BindTexture(texture);
    BeginTextureBound3D(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void GR_BeginTexture3DNoDepthWrite(int sprite)
{
    BeginTextured3D(sprite, GL_LINEAR, GL_LINEAR);
    glDepthMask(GL_FALSE);
}

void GR_EndTextured()
{
    glDisable(GL_TEXTURE_2D);
}

void GR_EndTexture3DNoDepthWrite()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------- sprite quads

void GR_DrawSpriteEx(int sprite, float x, float y, int w, int h, float angle, float px, float py)
{
    const CSprite* s = SpriteAt(sprite);
    if (!s)
        return;
    if (!g_GRSpriteTextureBound)
        GR_BindTexture(s->m_Texture);
    if (!g_GRSpriteStateSet)
        GR_BeginSprites();
    const float H = (float)g_GRViewport.h;
    float vx[4], vy[4];
    if (angle == GR_NO_ROTATION)
    {
        const float top = H - y;
        vx[0] = x;              vy[0] = top;
        vx[1] = x + (float)w;   vy[1] = top;
        vx[2] = x + (float)w;   vy[2] = top - (float)h;
        vx[3] = x;              vy[3] = top - (float)h;
    }
    else
    {
        const float c = std::cos(angle), sn = std::sin(angle);
        const float t = H - y;
        const float ox[4] = {-px, (float)w - px, (float)w - px, -px};
        const float oy[4] = {py, py, py - (float)h, py - (float)h};
        for (int i = 0; i < 4; i++)
        {
            vx[i] = x + c * ox[i] - sn * oy[i];
            vy[i] = t + sn * ox[i] + c * oy[i];
        }
    }
    const float tu[4] = {s->m_U0, s->m_U1, s->m_U1, s->m_U0};
    const float tv[4] = {1.0f - s->m_V0, 1.0f - s->m_V0, 1.0f - s->m_V1, 1.0f - s->m_V1};
    Color();
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
    {
        glTexCoord2f(tu[i], tv[i]);
        glVertex2f(vx[i], vy[i]);
    }
    glEnd();
}

void GR_DrawSprite(int sprite, float x, float y)
{
    const CSprite* s = SpriteAt(sprite);
    if (s)
        GR_DrawSpriteEx(sprite, x, y, s->m_W, s->m_H);
}

void GR_DrawSpriteRotated(int sprite, float x, float y, float angle, float px, float py)
{
    const CSprite* s = SpriteAt(sprite);
    if (s)
        GR_DrawSpriteEx(sprite, x, y, s->m_W, s->m_H, angle, px, py);
}

void GR_DrawSpriteScaled(int sprite, int x, int y, float scale)
{
    const CSprite* s = SpriteAt(sprite);
    if (!s)
        return;
    GR_DrawSpriteEx(sprite, (float)x + (1.0f - scale) * s->m_CenterX, (float)y + (1.0f - scale) * s->m_CenterY,
                    (int)(scale * (float)s->m_W), (int)(scale * (float)s->m_H));
}

// Draws one sprite inside its own states: begin sets them, the texture is bound once, and the
// flags tell GR_DrawSpriteEx not to set them again.
static void DrawSpriteAlone(const CSprite& s, void (*begin)(), int sprite, float x, float y, int w, int h,
                            float angle, float px, float py)
{
    g_GRSpriteStateSet = true;
    g_GRSpriteTextureBound = true;
    GR_BindTexture(s.m_Texture);
    begin();
    GR_DrawSpriteEx(sprite, x, y, w, h, angle, px, py);
    g_GRSpriteStateSet = false;
    g_GRSpriteTextureBound = false;
}

void GR_DrawSpriteNearest(int sprite, int x, int y, int w, int h, float angle, float px, float py)
{
    if (const CSprite* s = SpriteAt(sprite))
        DrawSpriteAlone(*s, GR_BeginSpritesNearest, sprite, (float)x, (float)y, w, h, angle, px, py);
}

void GR_DrawSpriteNearestScaled(int sprite, float x, float y, float scale, float angle, float px, float py)
{
    const CSprite* s = SpriteAt(sprite);
    if (s)
        GR_DrawSpriteNearest(sprite, (int)x, (int)y, (int)(scale * (float)s->m_W), (int)(scale * (float)s->m_H),
                             angle, px, py);
}

void GR_DrawSpriteAdditive(int sprite, int x, int y)
{
    if (const CSprite* s = SpriteAt(sprite))
        DrawSpriteAlone(*s, GR_BeginSpritesAdditive, sprite, (float)x, (float)y, s->m_W, s->m_H, GR_NO_ROTATION,
                        0.0f, 0.0f);
}

// ---------------------------------------------------------------- whole texture

void GR_DrawTexture(int texture, int x, int y, int w, int h)
{
    if (w == -1)
        w = GR_GetTextureWidth(texture);
    if (h == -1)
        h = GR_GetTextureHeight(texture);
    GR_BindTexture(texture);
    BeginTextured2D(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_NEAREST, GL_NEAREST);
    const int top = g_GRViewport.h - y;
    Color();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1); glVertex2i(x, top);
    glTexCoord2f(1, 1); glVertex2i(x + w, top);
    glTexCoord2f(1, 0); glVertex2i(x + w, top - h);
    glTexCoord2f(0, 0); glVertex2i(x, top - h);
    glEnd();
}

// ---------------------------------------------------------------- 3-D textured quads

void GR_BillboardAxes(const TVec3& position, const TVec3& viewer, TVec3* pUp, TVec3* pRight)
{
    TVec3 d = viewer - position;
    Vec3Normalize(&d);
    TVec3 right;
    if (std::fabs(d.z) < 0.7f)
    {
        right = TVec3{-d.y, d.x, 0.0f};
    }
    else
    {
        // Seen from nearly straight above or below: the horizontal direction to the viewer
        // gives a right axis that does not spin with small viewer moves.
        const float sigma = d.z > 0.0f ? 1.0f : -1.0f;
        TVec3 g{sigma * d.x, sigma * d.y, 0.0f};
        Vec3Normalize(&g);
        right = Vec3Cross(d, g);
    }
    Vec3Normalize(&right);
    *pRight = right;
    *pUp = Vec3Cross(d, right);
}

void GR_DrawQuad3DTextured(const TVec3& centre, const TVec3& halfUp, const TVec3& halfRight)
{
    const TVec3 p[4] = {centre + halfUp - halfRight, centre + halfUp + halfRight, centre - halfUp + halfRight,
                        centre - halfUp - halfRight};
    const float tc[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Color();
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
    {
        glTexCoord2f(tc[i][0], tc[i][1]);
        glVertex3f(p[i].x, p[i].y, p[i].z);
    }
    glEnd();
}

void GR_DrawBillboardQuad(const TVec3& position, float width, float height, const TVec3& viewer)
{
    TVec3 up, right;
    GR_BillboardAxes(position, viewer, &up, &right);
    up *= height / 2.0f;
    right *= width / 2.0f;
    GR_DrawQuad3DTextured(position, up, right);
}

void GR_DrawBillboardSprite(int sprite, const TVec3& position, float width, float height, const TVec3& viewer)
{
    const CSprite* s = SpriteAt(sprite);
    if (!s)
        return;
    GR_BindTexture(s->m_Texture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    GR_DrawBillboardQuad(position, width, height, viewer);
    glDisable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------- skins

void GR_DrawButtonLit(int x, int y, int w, int h)
{
    ButtonSlices(x, y, w, h, kButtonOn, SPR_BT_CC_WHITE);
}

void GR_DrawButton32(int x, int y, bool highlighted)
{
    g_GRColor = g_StdColors[COL_WHITE];
    GR_DrawSprite(Spr(highlighted ? SPR_BT32x32_ON : SPR_BT32x32_OFF), (float)x, (float)y);
}

void GR_DrawButton(int x, int y, int w, int h, bool highlighted)
{
    g_GRColor = g_StdColors[COL_WHITE];
    if (w == 32 && h == 32)
    {
        GR_DrawButton32(x, y, highlighted);
        return;
    }
    ButtonSlices(x, y, w, h, highlighted ? kButtonOn : kButtonOff, SPR_BT_CC_GRAY);
}

void GR_DrawDropShadow(int x, int y, int w, int h, bool corner)
{
    GR_DrawSprite(Spr(SPR_SHADOW_TR), (float)(x + w), (float)y);
    GR_DrawSpriteEx(Spr(SPR_SHADOW_CR), (float)(x + w), (float)(y + 8), 8, h - 8);
    GR_DrawSprite(Spr(SPR_SHADOW_BL), (float)x, (float)(y + h));
    GR_DrawSpriteEx(Spr(SPR_SHADOW_BC), (float)(x + 8), (float)(y + h), w - 8, 8);
    GR_DrawSprite(Spr(SPR_SHADOW_BR), (float)(x + w), (float)(y + h));
    if (corner)
        GR_DrawSpriteEx(Spr(SPR_SHADOW_CC), (float)(x + w - 3), (float)(y + h - 3), 3, 3);
}

void GR_DrawBlackBox(int x, int y, int w, int h)
{
    if (w < 11 || h < 11)
    {
        GR_DrawDropShadow(x, y, w, h, false);
        return;
    }
    GR_DrawSprite(Spr(SPR_BOXS_BLK_TL), (float)x, (float)y);
    GR_DrawSpriteEx(Spr(SPR_BOXS_BLK_TC), (float)(x + 8), (float)y, w - 10, 8);
    GR_DrawSprite(Spr(SPR_BOXS_BLK_TR), (float)(x + w - 2), (float)y);
    GR_DrawSpriteEx(Spr(SPR_BOXS_BLK_CL), (float)x, (float)(y + 8), 8, h - 10);
    GR_DrawSpriteEx(Spr(SPR_BT_CC_WHITE), (float)(x + 8), (float)(y + 8), w - 10, h - 10);
    GR_DrawSpriteEx(Spr(SPR_BOXS_BLK_CR), (float)(x + w - 2), (float)(y + 8), 10, h - 10);
    GR_DrawSprite(Spr(SPR_BOXS_BLK_BL), (float)x, (float)(y + h - 2));
    GR_DrawSpriteEx(Spr(SPR_BOXS_BLK_BC), (float)(x + 8), (float)(y + h - 2), w - 10, 10);
    GR_DrawSprite(Spr(SPR_BOXS_BLK_BR), (float)(x + w - 2), (float)(y + h - 2));
}

void GR_DrawRectPanel(int x, int y, int w, int h, int sides)
{
    const bool top = sides & GR_PANEL_TOP, bottom = sides & GR_PANEL_BOTTOM;
    const bool left = sides & GR_PANEL_LEFT, right = sides & GR_PANEL_RIGHT;
    // A side without a border lets the centre reach the given edge.
    if (!top)
    {
        y -= 16;
        h += 16;
    }
    if (!bottom)
        h += 16;
    if (!left)
    {
        x -= 16;
        w += 16;
    }
    if (!right)
        w += 16;
    if (w >= 33 && h >= 33)
        GR_DrawSpriteEx(Spr(SPR_RECT_CENTER), (float)(x + 16), (float)(y + 16), w - 32, h - 32);
    if (top)
        GR_DrawSpriteEx(Spr(SPR_RECT_TOP), (float)(x + 16), (float)y, w - 32, 16);
    if (bottom)
        GR_DrawSpriteEx(Spr(SPR_RECT_BOTTOM), (float)(x + 16), (float)(y + h - 16), w - 32, 16);
    if (left)
        GR_DrawSpriteEx(Spr(SPR_RECT_LEFT), (float)x, (float)(y + 16), 16, h - 32);
    if (right)
        GR_DrawSpriteEx(Spr(SPR_RECT_RIGHT), (float)(x + w - 16), (float)(y + 16), 16, h - 32);
    if (top && left)
        GR_DrawSprite(Spr(SPR_RECT_TOP_LEFT), (float)x, (float)y);
    if (top && right)
        GR_DrawSprite(Spr(SPR_RECT_TOP_RIGHT), (float)(x + w - 16), (float)y);
    if (bottom && left)
        GR_DrawSprite(Spr(SPR_RECT_BOTTOM_LEFT), (float)x, (float)(y + h - 16));
    if (bottom && right)
        GR_DrawSprite(Spr(SPR_RECT_BOTTOM_RIGHT), (float)(x + w - 16), (float)(y + h - 16));
}
