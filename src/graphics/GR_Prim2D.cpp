// GR_Prim2D.cpp - the untextured 2-D primitives: lines, rectangles, frames, quads,
// gradients, points, circles and the gradient disc. Each one carries its own state so that
// any primitive can follow any other.
#include <GL/gl.h>
#include <cmath>

#include "graphics/GR_Draw2D.h"

namespace
{
// The common preamble: texturing and depth test off, alpha blending on.
void Begin2D()
{
    GR_EndTexturing2D();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Opaque fills are written without blending, which a software rasteriser pays for at every
// pixel and which would give the same colours; blending is on again after them.
bool BeginFill(const TColorRGBA8& a, const TColorRGBA8& b)
{
    Begin2D();
    const bool opaque = a.a == 255 && b.a == 255;
    if (opaque)
        glDisable(GL_BLEND);
    return opaque;
}

void EndFill(bool opaque)
{
    if (opaque)
        glEnable(GL_BLEND);
}

void Color(const TColorRGBA8& c)
{
    glColor4ub(c.r, c.g, c.b, c.a);
}

int H()
{
    return g_GRViewport.h;
}

// Circle rim offsets: angles stepped in single precision from 2 pi / 32.
void RimOffset(int k, int r, int* dx, int* dy)
{
    const float a = (float)k * (6.2831855f / 32.0f);
    *dx = (int)(std::cos(a) * (float)r + 0.5f);
    *dy = (int)(std::sin(a) * (float)r + 0.5f);
}
}  // namespace

void GR_DrawLine(int x1, int y1, int x2, int y2)
{
    Begin2D();
    Color(g_GRColor);
    glBegin(GL_LINES);
    glVertex2i(x1, H() - y1);
    glVertex2i(x2, H() - y2);
    glEnd();
}

void GR_DrawPixel(int x, int y)
{
    GR_DrawLine(x, y, x + 1, y + 1);
}

void GR_FillRect(int x, int y, int w, int h)
{
    const bool opaque = BeginFill(g_GRColor, g_GRColor);
    Color(g_GRColor);
    const int top = H() - y;
    glBegin(GL_QUADS);
    glVertex2i(x, top);
    glVertex2i(x + w, top);
    glVertex2i(x + w, top - h);
    glVertex2i(x, top - h);
    glEnd();
    EndFill(opaque);
}

void GR_DrawFrame(int x, int y, int w, int h, int t)
{
    GR_FillRect(x, y, w, t);
    GR_FillRect(x, y + h - t, w, t);
    GR_FillRect(x, y + t, t, h - 2 * t);
    GR_FillRect(x + w - t, y + t, t, h - 2 * t);
}

void GR_DrawRect(int x, int y, int w, int h)
{
    GR_FillRect(x, y, w, 1);
    GR_FillRect(x, y + h - 1, w, 1);
    GR_FillRect(x, y + 1, 1, h - 2);
    GR_FillRect(x + w - 1, y + 1, 1, h - 2);
}

void GR_DrawRectOutline(const TGRRect& rect)
{
    GR_DrawRect(rect.x, rect.y, rect.w, rect.h);
}

void GR_DrawPlus(int x, int y, int n)
{
    GR_FillRect(x - n + 1, y, 2 * n - 1, 1);
    GR_FillRect(x, y - n + 1, 1, 2 * n - 1);
}

void GR_FillQuad2DRaw(const float x[4], const float y[4])
{
    Begin2D();
    Color(g_GRColor);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
        glVertex2f(x[i], y[i]);
    glEnd();
}

void GR_FillQuad2D(const float x[4], const float y[4])
{
    float fy[4];
    for (int i = 0; i < 4; i++)
        fy[i] = (float)H() - y[i];
    GR_FillQuad2DRaw(x, fy);
}

void GR_FillTrapezoid(int cx, int topY, int topW, int bottomW, int h)
{
    Begin2D();
    Color(g_GRColor);
    const int top = H() - topY;
    glBegin(GL_QUADS);
    glVertex2i(cx - topW / 2, top);
    glVertex2i(cx + topW / 2, top);
    glVertex2i(cx + bottomW / 2, top - h);
    glVertex2i(cx - bottomW / 2, top - h);
    glEnd();
}

void GR_FillSlantLeft(int rightX, int topY, int topW, int bottomW, int h)
{
    Begin2D();
    Color(g_GRColor);
    const int top = H() - topY;
    glBegin(GL_QUADS);
    glVertex2i(rightX - topW, top);
    glVertex2i(rightX, top);
    glVertex2i(rightX, top - h);
    glVertex2i(rightX - bottomW, top - h);
    glEnd();
}

void GR_FillRectGradientV(int x, int y, int w, int h, const TColorRGBA8& top, const TColorRGBA8& bottom)
{
    const bool opaque = BeginFill(top, bottom);
    const int t = H() - y;
    glBegin(GL_QUADS);
    Color(top);
    glVertex2i(x, t);
    glVertex2i(x + w, t);
    Color(bottom);
    glVertex2i(x + w, t - h);
    glVertex2i(x, t - h);
    glEnd();
    EndFill(opaque);
}

void GR_FillRectGradientH(int x, int y, int w, int h, const TColorRGBA8& left, const TColorRGBA8& right)
{
    const bool opaque = BeginFill(left, right);
    const int t = H() - y;
    glBegin(GL_QUADS);
    Color(left);
    glVertex2i(x, t);
    glVertex2i(x, t - h);
    Color(right);
    glVertex2i(x + w, t - h);
    glVertex2i(x + w, t);
    glEnd();
    EndFill(opaque);
}

void GR_Begin2DUntextured()
{
    glPointSize(1.0f);
    Begin2D();
}

void GR_DrawPoint(int x, int y)
{
    Color(g_GRColor);
    glBegin(GL_POINTS);
    glVertex2i(x, H() - y - 1);
    glEnd();
}

void GR_DrawCircle(int x, int y, int r)
{
    Begin2D();
    Color(g_GRColor);
    int px = x + r, py = y;
    for (int k = 1; k <= 32; k++)
    {
        int dx, dy;
        RimOffset(k, r, &dx, &dy);
        const int nx = x + dx, ny = y + dy;
        glBegin(GL_LINES);
        glVertex2i(px, H() - py);
        glVertex2i(nx, H() - ny);
        glEnd();
        px = nx;
        py = ny;
    }
}

void GR_FillCircleGradient(int x, int y, int r)
{
    const int cy = H() - y;
    int dx0, dy0;
    RimOffset(0, r, &dx0, &dy0);
    for (int k = 1; k <= 32; k++)
    {
        int dx1, dy1;
        RimOffset(k, r, &dx1, &dy1);
        glBegin(GL_TRIANGLES);
        Color(g_GRColor);
        glVertex2i(x, cy);
        Color(g_GRShadowColor);
        glVertex2i(x + dx0, cy + dy0);
        glVertex2i(x + dx1, cy + dy1);
        glEnd();
        dx0 = dx1;
        dy0 = dy1;
    }
}
