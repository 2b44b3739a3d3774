// lessongen - writes the 3-D marks the airplane lessons place in the scene, into Data/.
//
// "Star.ive"   a flat five-pointed gold star, 1 m across, in the x-y plane about its centre; the
//              taxi lesson stands it up (pitch 90) facing along the trail and scales it to 0.8.
// "Ring_L.ive" a ring of 2.5 m inner radius in the x-z plane (the model flies through it along
//              y), drawn only ("RenderOnly"), and across its opening a disc that is never drawn
//              ("ColOnly") whose collision material is a scoring object of class 0, event 1: the
//              collision database reports the model flying through it to the game score.
// "Post.ive"   a pylon 12 m high: a red and white banded post on a small base. It collides.
// "B_TuneBackground.tga" the pylon race's see-through wall: a 128 x 128 grid of soft lines, white,
//              whose alpha carries the pattern (the wall tints it with its own colours).
//
// Collision materials: a pure red specular marks one; the emission's red byte gives the type
// (254: scoring) and its green byte the event code. The bytes are written as n + 0.5 over 255 so
// that the reader's truncation of value x 255 gives n exactly.
// Deterministic output: run after changing this file.
//   tools/lessongen/build.sh && tools/lessongen/lessongen <repository root>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <osg/Geode>
#include <osg/Image>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osgDB/WriteFile>

namespace
{
const float PI = 3.14159265f;

// Triangles with per-vertex normals gathered into one geometry with one material.
struct TMesh
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array, n = new osg::Vec3Array;

    void TriN(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& na, const osg::Vec3& nb,
              const osg::Vec3& nc)
    {
        v->push_back(a), v->push_back(b), v->push_back(c);
        n->push_back(na), n->push_back(nb), n->push_back(nc);
    }
    void Tri(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
    {
        osg::Vec3 nn = (b - a) ^ (c - a);
        nn.normalize();
        TriN(a, b, c, nn, nn, nn);
    }
    void Quad(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    osg::Geode* Make(const char* name, osg::Material* m) const
    {
        osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
        g->setVertexArray(v.get());
        g->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
        g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, (int)v->size()));
        g->getOrCreateStateSet()->setAttributeAndModes(m);
        osg::Geode* geode = new osg::Geode;
        geode->setName(name);
        geode->addDrawable(g.get());
        return geode;
    }
};

osg::Material* Paint(const osg::Vec4& diffuse, const osg::Vec4& emission = osg::Vec4(0, 0, 0, 1))
{
    osg::Material* m = new osg::Material;
    m->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    m->setAmbient(osg::Material::FRONT_AND_BACK, diffuse * 0.6f);
    m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0.2f, 0.2f, 0.2f, 1));
    m->setEmission(osg::Material::FRONT_AND_BACK, emission);
    return m;
}

// A collision material: type byte and event code as the collision database reads them.
osg::Material* CollisionMaterial(int typeByte, int code)
{
    osg::Material* m = new osg::Material;
    m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 0, 0, 1));
    m->setEmission(osg::Material::FRONT_AND_BACK,
                   osg::Vec4((typeByte + 0.5f) / 255.0f, (code + 0.5f) / 255.0f, 0.5f / 255.0f, 1));
    return m;
}

osg::Node* MakeStar()
{
    // Five points of 0.5 m and inner corners of 0.2 m, 6 cm thick, faces to +z and -z.
    TMesh m;
    const float ro = 0.5f, ri = 0.2f, t = 0.03f;
    osg::Vec3 rim[10];
    for (int i = 0; i < 10; ++i)
    {
        const float a = PI / 2 + i * PI / 5, r = (i % 2) ? ri : ro;
        rim[i].set(r * std::cos(a), r * std::sin(a), 0);
    }
    const osg::Vec3 up(0, 0, t), down(0, 0, -t);
    for (int i = 0; i < 10; ++i)
    {
        const osg::Vec3& a = rim[i];
        const osg::Vec3& b = rim[(i + 1) % 10];
        m.Tri(up, a + up, b + up);
        m.Tri(down, b + down, a + down);
        m.Quad(a + down, b + down, b + up, a + up);
    }
    osg::Group* g = new osg::Group;
    g->setName("Star");
    g->addChild(m.Make("Star", Paint(osg::Vec4(1.0f, 0.8f, 0.1f, 1), osg::Vec4(0.6f, 0.45f, 0.0f, 1))));
    return g;
}

osg::Node* MakeRing()
{
    // A torus about the y axis: centre-line radius 2.7 m, tube radius 0.2 m.
    const float R = 2.7f, r = 0.2f, disc = 2.5f;
    const int major = 48, minor = 10;
    TMesh tube;
    auto point = [&](int i, int j, osg::Vec3* normal) {
        const float a = 2 * PI * i / major, b = 2 * PI * j / minor;
        const osg::Vec3 radial(std::cos(a), 0, std::sin(a));
        *normal = radial * std::cos(b) + osg::Vec3(0, 1, 0) * std::sin(b);
        return radial * R + *normal * r;
    };
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j)
        {
            osg::Vec3 n00, n10, n11, n01;
            const osg::Vec3 p00 = point(i, j, &n00), p10 = point(i + 1, j, &n10), p11 = point(i + 1, j + 1, &n11),
                            p01 = point(i, j + 1, &n01);
            tube.TriN(p00, p01, p11, n00, n01, n11);
            tube.TriN(p00, p11, p10, n00, n11, n10);
        }
    TMesh face;
    for (int i = 0; i < major; ++i)
    {
        const float a0 = 2 * PI * i / major, a1 = 2 * PI * (i + 1) / major;
        face.Tri(osg::Vec3(), osg::Vec3(disc * std::cos(a1), 0, disc * std::sin(a1)),
                 osg::Vec3(disc * std::cos(a0), 0, disc * std::sin(a0)));
    }
    osg::Group* g = new osg::Group;
    g->setName("Ring");
    g->addChild(tube.Make("RenderOnly_Ring", Paint(osg::Vec4(1.0f, 0.35f, 0.05f, 1), osg::Vec4(0.35f, 0.1f, 0, 1))));
    g->addChild(face.Make("ColOnly_Pass", CollisionMaterial(254, 1)));
    return g;
}

osg::Node* MakePost()
{
    // A 12-sided post of 0.4 m radius, in six bands of 2 m, on a 1.6 m square base 0.3 m high.
    const int sides = 12, bands = 6;
    const float r = 0.4f, band = 2.0f, base = 0.8f, baseH = 0.3f;
    TMesh red, white;
    for (int k = 0; k < bands; ++k)
    {
        TMesh& m = (k % 2) ? white : red;
        const float z0 = baseH + k * band, z1 = z0 + band;
        for (int i = 0; i < sides; ++i)
        {
            const float a0 = 2 * PI * i / sides, a1 = 2 * PI * (i + 1) / sides;
            const osg::Vec3 n0(std::cos(a0), std::sin(a0), 0), n1(std::cos(a1), std::sin(a1), 0);
            m.TriN(n0 * r + osg::Vec3(0, 0, z0), n1 * r + osg::Vec3(0, 0, z0), n1 * r + osg::Vec3(0, 0, z1), n0, n1, n1);
            m.TriN(n0 * r + osg::Vec3(0, 0, z0), n1 * r + osg::Vec3(0, 0, z1), n0 * r + osg::Vec3(0, 0, z1), n0, n1, n0);
            if (k == bands - 1)
                m.Tri(osg::Vec3(0, 0, z1), n0 * r + osg::Vec3(0, 0, z1), n1 * r + osg::Vec3(0, 0, z1));
        }
    }
    const osg::Vec3 p[8] = {{-base, -base, 0}, {base, -base, 0}, {base, base, 0}, {-base, base, 0},
                            {-base, -base, baseH}, {base, -base, baseH}, {base, base, baseH}, {-base, base, baseH}};
    TMesh foot;
    foot.Quad(p[4], p[5], p[6], p[7]);
    foot.Quad(p[0], p[1], p[5], p[4]);
    foot.Quad(p[1], p[2], p[6], p[5]);
    foot.Quad(p[2], p[3], p[7], p[6]);
    foot.Quad(p[3], p[0], p[4], p[7]);
    osg::Group* g = new osg::Group;
    g->setName("Post");
    g->addChild(red.Make("PostRed", Paint(osg::Vec4(0.9f, 0.1f, 0.1f, 1), osg::Vec4(0.25f, 0.02f, 0.02f, 1))));
    g->addChild(white.Make("PostWhite", Paint(osg::Vec4(0.95f, 0.95f, 0.95f, 1), osg::Vec4(0.25f, 0.25f, 0.25f, 1))));
    g->addChild(foot.Make("PostBase", Paint(osg::Vec4(0.4f, 0.4f, 0.4f, 1))));
    return g;
}

osg::Image* MakeWallGrid()
{
    // Lines every 16 pixels, 3 pixels wide with soft edges; a faint fill between them.
    const int n = 128;
    osg::Image* img = new osg::Image;
    img->allocateImage(n, n, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            auto line = [](int v) {
                const int d = std::abs(((v + 8) % 16) - 8);   // distance to the nearest line
                return d <= 1 ? 1.0f : (d == 2 ? 0.5f : 0.0f);
            };
            const float a = std::fmax(line(x), line(y));
            unsigned char* p = img->data(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(24 + 231 * a);
        }
    return img;
}

bool Write(osg::Node* node, const std::string& path)
{
    osg::ref_ptr<osg::Node> keep = node;
    if (!osgDB::writeNodeFile(*node, path))
    {
        std::fprintf(stderr, "lessongen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const std::string data = root + "/Data/";
    bool ok = Write(MakeStar(), data + "Star.ive");
    ok = Write(MakeRing(), data + "Ring_L.ive") && ok;
    ok = Write(MakePost(), data + "Post.ive") && ok;
    osg::ref_ptr<osg::Image> grid = MakeWallGrid();
    const std::string gridPath = data + "B_TuneBackground.tga";
    if (osgDB::writeImageFile(*grid, gridPath))
        std::printf("%s\n", gridPath.c_str());
    else
        ok = false, std::fprintf(stderr, "lessongen: cannot write %s\n", gridPath.c_str());
    return ok ? 0 : 1;
}
