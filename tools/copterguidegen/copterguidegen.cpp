// copterguidegen - writes the 3-D guides of the copter lessons and their ground shadows into
// Data/:
//   "ArrowRYG_L.ive", "ArrowRYG_R.ive"  the throttle lesson's height arrows: a three-sided
//       arrow (red, yellow, green sides) whose tip is the object's origin and which points
//       along +y; its red side faces +x, where the lesson turns it toward the pilot, and the
//       lesson rolls it a third of a turn per third of the hold time, so the side the pilot sees
//       goes red, yellow, green. The right one is the left one mirrored across x.
//   "ArrowRYG-Sh.tga"                    their shadow.
//   "RingPosition.ive"                   the hover lesson's ring: a flat torus of radius 1 m
//       (the lesson scales it to the ring radius), blended, its colour set by the lesson.
//   "ArrowHeading.ive"                   a flat arrow from the origin along +y (1 m long), blended.
//   "ArrowRotateL.ive"                   a curved arrow about the origin, turning left, blended.
//   "ArrowRotateL-Sh.tga", "ArrowRotateR-Sh.tga"  the curved arrow's shadow, both ways round.
//
// Everything is plain osg::Geometry with one material per node, so that the lessons can colour
// and fade the guides through the material. Deterministic output: run after changing this file.
//   tools/copterguidegen/build.sh && tools/copterguidegen/copterguidegen <repository root>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Image>
#include <osg/Material>
#include <osgDB/WriteFile>

namespace
{
const float PI = 3.14159265f;

// Flat-shaded triangles, each with its own colour, in one Geometry.
struct TMesh
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;

    void Tri(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& d, const osg::Vec4& colour)
    {
        osg::Vec3 normal = (b - a) ^ (d - a);
        normal.normalize();
        for (const osg::Vec3* p : {&a, &b, &d})
        {
            v->push_back(*p);
            n->push_back(normal);
            c->push_back(colour);
        }
    }
    void Quad(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& d, const osg::Vec3& e, const osg::Vec4& colour)
    {
        Tri(a, b, d, colour);
        Tri(a, d, e, colour);
    }
    // Mirrored across x (the winding turned so the faces still face out).
    void MirrorX()
    {
        for (size_t i = 0; i < v->size(); i += 3)
        {
            for (size_t k = i; k < i + 3; ++k)
            {
                (*v)[k].x() = -(*v)[k].x();
                (*n)[k].x() = -(*n)[k].x();
            }
            std::swap((*v)[i + 1], (*v)[i + 2]);
        }
    }

    // A node with one material. Solid guides keep their vertex colours (the material follows
    // them); blended ones take the first colour into the material, whose colours and alpha the
    // lessons then set, and are drawn in the transparent bin.
    osg::Node* Make(const char* name, bool blended) const
    {
        osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
        g->setVertexArray(v.get());
        g->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
        g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, (int)v->size()));
        osg::ref_ptr<osg::Material> m = new osg::Material;
        if (blended)
        {
            const osg::Vec4 colour = c->empty() ? osg::Vec4(1, 1, 1, 1) : (*c)[0];
            m->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
            m->setAmbient(osg::Material::FRONT_AND_BACK, colour * 0.4f);
        }
        else
        {
            g->setColorArray(c.get(), osg::Array::BIND_PER_VERTEX);
            m->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
        }
        m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0.3f, 0.3f, 0.3f, 1));
        m->setShininess(osg::Material::FRONT_AND_BACK, 20.0f);
        osg::Geode* geode = new osg::Geode;
        geode->setName(name);
        geode->addDrawable(g.get());
        osg::StateSet* ss = g->getOrCreateStateSet();   // the lessons find the material on the drawable
        ss->setAttributeAndModes(m.get());
        if (blended)
        {
            ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
            ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        }
        return geode;
    }
};

osg::Vec4 Rgb(float r, float g, float b) { return osg::Vec4(r, g, b, 1); }

bool Write(osg::Node* node, const std::string& path)
{
    osg::ref_ptr<osg::Node> keep = node;
    if (!osgDB::writeNodeFile(*node, path))
    {
        std::fprintf(stderr, "copterguidegen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// The height arrow: a triangular prism shaft and a pyramid head along -y from the tip at the
// origin; side k of the triangle faces up at roll 120 k degrees.
osg::Node* MakeArrowRYG(bool right)
{
    // The right arrow is mirrored and rolled the other way: its red and green sides change places.
    const osg::Vec4 red = Rgb(0.95f, 0.1f, 0.1f), yellow = Rgb(0.95f, 0.85f, 0.1f), green = Rgb(0.1f, 0.85f, 0.15f);
    const osg::Vec4 side[3] = {right ? green : red, yellow, right ? red : green};
    const float headLen = 0.45f, shaftLen = 0.75f, headR = 0.28f, shaftR = 0.12f;
    // Corner j of the cross-section at angle 60 + 120 j degrees in the x-z plane: side k (between
    // corners k + 2 and k) then faces 120 k degrees round from +x, the side the lessons turn
    // toward the pilot at roll 0.
    auto corner = [](int j, float r, float y) {
        const float a = (60.0f + 120.0f * j) * PI / 180.0f;
        return osg::Vec3(r * std::cos(a), y, r * std::sin(a));
    };
    TMesh m;
    const osg::Vec3 tip(0, 0, 0);
    const float yHead = -headLen, yEnd = -headLen - shaftLen;
    for (int k = 0; k < 3; ++k)
    {
        const int j0 = (k + 2) % 3, j1 = k;   // side k spans corners k + 2 and k
        // Head: a face from the tip back to the head's base edge.
        m.Tri(tip, corner(j1, headR, yHead), corner(j0, headR, yHead), side[k]);
        // Shaft side.
        m.Quad(corner(j0, shaftR, yHead), corner(j1, shaftR, yHead), corner(j1, shaftR, yEnd), corner(j0, shaftR, yEnd),
               side[k]);
        // The back of the head between the shaft and the head's rim.
        m.Quad(corner(j0, headR, yHead), corner(j1, headR, yHead), corner(j1, shaftR, yHead), corner(j0, shaftR, yHead),
               side[k] * 0.6f + osg::Vec4(0, 0, 0, 0.4f));
    }
    m.Tri(corner(0, shaftR, yEnd), corner(1, shaftR, yEnd), corner(2, shaftR, yEnd), Rgb(0.3f, 0.3f, 0.3f));
    if (right)
        m.MirrorX();
    return m.Make(right ? "ArrowRYG_R" : "ArrowRYG_L", false);
}

// The hover ring: a torus about the z axis, radius 1 m, tube radius 0.06 m, white (the lesson
// colours it through the material).
osg::Node* MakeRing()
{
    TMesh m;
    const int around = 48, tube = 6;
    const float R = 1.0f, r = 0.06f;
    auto at = [&](int i, int j) {
        const float a = 2 * PI * i / around, b = 2 * PI * j / tube;
        return osg::Vec3((R + r * std::cos(b)) * std::cos(a), (R + r * std::cos(b)) * std::sin(a), r * std::sin(b));
    };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            m.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), Rgb(1, 1, 1));
    return m.Make("RingPosition", true);
}

// A flat arrow outline filled, from (0, 0) to (0, length) in the xy plane, with some thickness.
void FlatArrow(TMesh& m, const std::function<osg::Vec3(float, float)>& map, float length, const osg::Vec4& colour)
{
    const float w = 0.08f, headW = 0.22f, headLen = 0.35f, t = 0.02f;
    const float yBase = length - headLen;
    const float outline[7][2] = {{-w, 0}, {w, 0}, {w, yBase}, {headW, yBase}, {0, length}, {-headW, yBase}, {-w, yBase}};
    for (float z : {t, -t})
    {
        auto p = [&](int i) {
            osg::Vec3 q = map(outline[i][0], outline[i][1]);
            q.z() += z;
            return q;
        };
        if (z > 0)
        {
            m.Quad(p(0), p(1), p(2), p(6), colour);
            m.Tri(p(3), p(4), p(5), colour);
        }
        else
        {
            m.Quad(p(0), p(6), p(2), p(1), colour);
            m.Tri(p(3), p(5), p(4), colour);
        }
    }
    for (int i = 0; i < 7; ++i)
    {
        osg::Vec3 a = map(outline[i][0], outline[i][1]), b = map(outline[(i + 1) % 7][0], outline[(i + 1) % 7][1]);
        m.Quad(a + osg::Vec3(0, 0, -t), b + osg::Vec3(0, 0, -t), b + osg::Vec3(0, 0, t), a + osg::Vec3(0, 0, t),
               colour * 0.8f + osg::Vec4(0, 0, 0, 0.2f));
    }
}

osg::Node* MakeHeadingArrow()
{
    TMesh m;
    FlatArrow(m, [](float x, float y) { return osg::Vec3(x, y, 0); }, 1.0f, Rgb(0.2f, 0.9f, 0.3f));
    return m.Make("ArrowHeading", true);
}

// The turn arrow: the flat arrow bent along a circle of radius 0.6 m about the origin's -x side,
// so it runs along +y at the origin and curves to the left.
osg::Vec3 BendLeft(float x, float y)
{
    const float R = 0.6f;
    const float a = y / R;   // arc length y turns by this angle
    const float r = R - x;   // left of the arrow is nearer the centre
    return osg::Vec3(-R + r * std::cos(a), r * std::sin(a), 0);
}

osg::Node* MakeTurnArrow()
{
    TMesh m;
    // The shaft in short pieces, each bent onto the circle.
    const int steps = 12;
    const float w = 0.08f, t = 0.02f, yBase = 0.9f - 0.35f;
    const osg::Vec4 colour = Rgb(0.2f, 0.6f, 1.0f);
    for (int i = 0; i < steps; ++i)
    {
        const float y0 = yBase * i / steps, y1 = yBase * (i + 1) / steps;
        for (float z : {t, -t})
        {
            osg::Vec3 a = BendLeft(-w, y0), b = BendLeft(w, y0), d = BendLeft(w, y1), e = BendLeft(-w, y1);
            for (osg::Vec3* p : {&a, &b, &d, &e})
                p->z() = z;
            if (z > 0)
                m.Quad(a, b, d, e, colour);
            else
                m.Quad(a, e, d, b, colour);
        }
        for (float x : {-w, w})
        {
            osg::Vec3 a = BendLeft(x, y0), b = BendLeft(x, y1);
            m.Quad(a + osg::Vec3(0, 0, -t), b + osg::Vec3(0, 0, -t), b + osg::Vec3(0, 0, t), a + osg::Vec3(0, 0, t),
                   colour * 0.8f + osg::Vec4(0, 0, 0, 0.2f));
        }
    }
    // The head, bent as well.
    const float head[3][2] = {{0.22f, yBase}, {0, 0.9f}, {-0.22f, yBase}};
    for (float z : {t, -t})
    {
        osg::Vec3 p[3];
        for (int i = 0; i < 3; ++i)
        {
            p[i] = BendLeft(head[i][0], head[i][1]);
            p[i].z() = z;
        }
        if (z > 0)
            m.Tri(p[0], p[1], p[2], colour);
        else
            m.Tri(p[0], p[2], p[1], colour);
    }
    return m.Make("ArrowRotateL", true);
}

// A shadow image: white where the shape is (the shadow darkens by the image's brightness),
// softened at its edge. inside(u, v) takes u, v in -1..1 (v forward) and gives the distance
// into the shape (negative outside) in the same units.
osg::Image* MakeShadow(const std::function<float(float, float)>& inside)
{
    const int s = 64;
    osg::Image* image = new osg::Image;
    image->allocateImage(s, s, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++)
        {
            const float u = 2.0f * (x + 0.5f) / s - 1.0f, v = 2.0f * (y + 0.5f) / s - 1.0f;
            const float d = inside(u, v);
            const float k = d > 0.04f ? 1.0f : (d < 0.0f ? 0.0f : d / 0.04f);
            unsigned char* p = image->data(x, y);
            p[0] = p[1] = p[2] = (unsigned char)(k * 220 + 0.5f);
        }
    return image;
}

// Distance into a straight arrow along +v: shaft half-width 0.18 from v -0.9 to 0.1, head from
// v 0.1 (half-width 0.5) to the tip at 0.9.
float InsideArrow(float u, float v)
{
    const float shaft = std::fmin(0.18f - std::fabs(u), std::fmin(v + 0.9f, 0.1f - v + 0.05f));
    float head = -1.0f;
    if (v >= 0.1f && v <= 0.9f)
        head = std::fmin(0.5f * (0.9f - v) / 0.8f - std::fabs(u), v - 0.1f + 0.05f);
    return std::fmax(shaft, head);
}

// Distance into a curved arrow about (-0.5, -0.3): a quarter ring ending in a head, turning
// left (mirrored for a right turn).
float InsideTurn(float u, float v, bool right)
{
    if (right)
        u = -u;
    const float cx = 0.6f, cy = -0.5f;   // the centre lies to the right of the shape's middle
    const float dx = u - cx, dy = v - cy;
    const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    // The ring from angle 100 to 200 degrees, radius 0.9 +- 0.15; the head beyond 200.
    const float deg = a * 180.0f / PI < 0 ? a * 180.0f / PI + 360.0f : a * 180.0f / PI;
    const float band = 0.15f - std::fabs(r - 0.9f);
    if (deg >= 100.0f && deg <= 200.0f)
        return std::fmin(band, std::fmin(deg - 100.0f, 200.0f - deg + 5.0f) * 0.01f);
    if (deg > 200.0f && deg <= 240.0f)
    {
        const float half = 0.35f * (240.0f - deg) / 40.0f;
        return std::fmin(half - std::fabs(r - 0.9f), 0.05f);
    }
    return -1.0f;
}

bool WriteImage(osg::Image* image, const std::string& path)
{
    osg::ref_ptr<osg::Image> keep = image;
    if (!osgDB::writeImageFile(*image, path))
    {
        std::fprintf(stderr, "copterguidegen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: copterguidegen <repository root>\n");
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/Data/";
    bool ok = true;
    ok &= Write(MakeArrowRYG(false), data + "ArrowRYG_L.ive");
    ok &= Write(MakeArrowRYG(true), data + "ArrowRYG_R.ive");
    ok &= Write(MakeRing(), data + "RingPosition.ive");
    ok &= Write(MakeHeadingArrow(), data + "ArrowHeading.ive");
    ok &= Write(MakeTurnArrow(), data + "ArrowRotateL.ive");
    ok &= WriteImage(MakeShadow(InsideArrow), data + "ArrowRYG-Sh.tga");
    ok &= WriteImage(MakeShadow([](float u, float v) { return InsideTurn(u, v, false); }), data + "ArrowRotateL-Sh.tga");
    ok &= WriteImage(MakeShadow([](float u, float v) { return InsideTurn(u, v, true); }), data + "ArrowRotateR-Sh.tga");
    return ok ? 0 : 1;
}
