// lessongen - writes the 3-D marks the airplane lessons place in the scene, into Data/.
//
// "Star.ive"   a flat five-pointed gold star, 1 m across, in the x-y plane about its centre; the
//              taxi lesson stands it up (pitch 90) facing along the trail and scales it to 0.8.
// "Ring_L.ive" a ring of 2.5 m inner radius in the x-z plane (the model flies through it along
//              y), drawn only ("RenderOnly"), and across its opening a disc that is never drawn
//              ("ColOnly") whose collision material is a scoring object of class 0, event 1: the
//              collision database reports the model flying through it to the game score.
// "Post.ive"   a pylon 12 m high: a red and white banded post on a small base. It collides.
// "Post_3m.ive" the same kind of post 3 m high and slim (the copter exams' figure-eight posts).
// "Parcel.ive" a cardboard parcel of 40 x 30 x 25 cm with a tape cross, standing on its base at
//              the origin (the load the multirotor lessons carry and drop).
// "Bicycle1.ive" a cyclist on a bicycle, 1.75 m long from wheel to wheel and about 1.8 m high,
//              riding along +y with the wheels on the ground at the origin: the ground intruders
//              turn it to their heading. Drawn only; it does not collide.
// "B_TuneBackground.tga" the pylon race's see-through wall: a 128 x 128 grid of soft lines, white,
//              whose alpha carries the pattern (the wall tints it with its own colours).
// "InvisibleWall.tga" the same grid for the walls of the multirotor exams and the VLOS lessons.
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
    // A round tube of radius r from a to b, open at its ends.
    void Tube(const osg::Vec3& a, const osg::Vec3& b, float r, int sides = 8)
    {
        osg::Vec3 axis = b - a;
        axis.normalize();
        osg::Vec3 u = axis ^ (std::fabs(axis.z()) < 0.9f ? osg::Vec3(0, 0, 1) : osg::Vec3(1, 0, 0));
        u.normalize();
        const osg::Vec3 w = axis ^ u;
        for (int i = 0; i < sides; ++i)
        {
            const float a0 = 2 * PI * i / sides, a1 = 2 * PI * (i + 1) / sides;
            const osg::Vec3 n0 = u * std::cos(a0) + w * std::sin(a0), n1 = u * std::cos(a1) + w * std::sin(a1);
            TriN(a + n0 * r, b + n0 * r, b + n1 * r, n0, n0, n1);
            TriN(a + n0 * r, b + n1 * r, a + n1 * r, n0, n1, n1);
        }
    }
    // An axis-aligned box between two corners, faces outwards.
    void Box(const osg::Vec3& lo, const osg::Vec3& hi)
    {
        const osg::Vec3 p[8] = {{lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), lo.z()},
                                {lo.x(), hi.y(), lo.z()}, {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()},
                                {hi.x(), hi.y(), hi.z()}, {lo.x(), hi.y(), hi.z()}};
        Quad(p[4], p[5], p[6], p[7]);
        Quad(p[3], p[2], p[1], p[0]);
        Quad(p[0], p[1], p[5], p[4]);
        Quad(p[1], p[2], p[6], p[5]);
        Quad(p[2], p[3], p[7], p[6]);
        Quad(p[3], p[0], p[4], p[7]);
    }
    void Sphere(const osg::Vec3& c, float r, int slices = 12, int stacks = 8)
    {
        auto at = [&](int i, int j) {
            const float a = 2 * PI * i / slices, b = PI * j / stacks - PI / 2;
            return osg::Vec3(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b));
        };
        for (int i = 0; i < slices; ++i)
            for (int j = 0; j < stacks; ++j)
            {
                const osg::Vec3 n00 = at(i, j), n10 = at(i + 1, j), n11 = at(i + 1, j + 1), n01 = at(i, j + 1);
                TriN(c + n00 * r, c + n10 * r, c + n11 * r, n00, n10, n11);
                TriN(c + n00 * r, c + n11 * r, c + n01 * r, n00, n11, n01);
            }
    }
    // A wheel in the y-z plane about its hub: a tyre torus and four spokes.
    void Wheel(const osg::Vec3& hub, float R, float r)
    {
        const int major = 24, minor = 6;
        auto point = [&](int i, int j, osg::Vec3* normal) {
            const float a = 2 * PI * i / major, b = 2 * PI * j / minor;
            const osg::Vec3 radial(0, std::cos(a), std::sin(a));
            *normal = radial * std::cos(b) + osg::Vec3(1, 0, 0) * std::sin(b);
            return hub + radial * R + *normal * r;
        };
        for (int i = 0; i < major; ++i)
            for (int j = 0; j < minor; ++j)
            {
                osg::Vec3 n00, n10, n11, n01;
                const osg::Vec3 p00 = point(i, j, &n00), p10 = point(i + 1, j, &n10),
                                p11 = point(i + 1, j + 1, &n11), p01 = point(i, j + 1, &n01);
                TriN(p00, p01, p11, n00, n01, n11);
                TriN(p00, p11, p10, n00, n11, n10);
            }
        for (int k = 0; k < 4; ++k)
        {
            const float a = PI * k / 4;
            const osg::Vec3 d(0, std::cos(a) * R, std::sin(a) * R);
            Tube(hub - d, hub + d, 0.006f, 4);
        }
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

// A 12-sided post of radius r in six red and white bands of the given height on a square base
// (half width `base`, height baseH).
osg::Node* MakePost(float r, float band, float base, float baseH)
{
    const int sides = 12, bands = 6;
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

osg::Node* MakeParcel()
{
    // 40 x 30 x 25 cm of cardboard; a strip of tape 5 cm wide over the top and down the sides
    // both ways, standing 2 mm proud so that it never flickers into the box.
    const float hx = 0.2f, hy = 0.15f, h = 0.25f, tape = 0.025f, proud = 0.002f;
    TMesh box, strips;
    box.Box(osg::Vec3(-hx, -hy, 0), osg::Vec3(hx, hy, h));
    strips.Box(osg::Vec3(-tape, -hy - proud, 0.05f), osg::Vec3(tape, hy + proud, h + proud));
    strips.Box(osg::Vec3(-hx - proud, -tape, 0.05f), osg::Vec3(hx + proud, tape, h + proud));
    osg::Group* g = new osg::Group;
    g->setName("Parcel");
    g->addChild(box.Make("ParcelBox", Paint(osg::Vec4(0.72f, 0.52f, 0.3f, 1), osg::Vec4(0.08f, 0.05f, 0.02f, 1))));
    g->addChild(strips.Make("ParcelTape", Paint(osg::Vec4(0.85f, 0.8f, 0.6f, 1), osg::Vec4(0.1f, 0.1f, 0.08f, 1))));
    return g;
}

osg::Node* MakeBicycle()
{
    // The bicycle: 0.34 m wheels 1.05 m apart (hubs at y = -0.52 and +0.53), a diamond frame,
    // handlebar and saddle. The rider: legs to the pedals, a torso leaning forward, arms to the
    // bars, a head with a helmet. Bright colours, so that the pilot sees them across the field.
    const float R = 0.34f;
    const osg::Vec3 rear(0, -0.52f, R), front(0, 0.53f, R);
    const osg::Vec3 crank(0, -0.05f, 0.3f), seat(0, -0.2f, 0.92f), head(0, 0.42f, 0.95f), bars(0, 0.38f, 1.05f);
    TMesh wheels, frame, shirt, trousers, skin, helmet;
    wheels.Wheel(rear, R, 0.022f);
    wheels.Wheel(front, R, 0.022f);
    frame.Tube(rear, crank, 0.014f);
    frame.Tube(crank, seat, 0.016f);
    frame.Tube(rear, seat + osg::Vec3(0, 0.02f, -0.08f), 0.012f);
    frame.Tube(seat + osg::Vec3(0, 0.02f, -0.08f), head, 0.016f);
    frame.Tube(crank, head + osg::Vec3(0, -0.02f, -0.12f), 0.018f);
    frame.Tube(head + osg::Vec3(0, 0, 0.1f), front, 0.014f);
    frame.Tube(bars + osg::Vec3(-0.25f, 0, 0), bars + osg::Vec3(0.25f, 0, 0), 0.012f);
    frame.Tube(head + osg::Vec3(0, 0, 0.08f), bars, 0.012f);
    frame.Box(seat + osg::Vec3(-0.07f, -0.12f, 0), seat + osg::Vec3(0.07f, 0.08f, 0.05f));
    frame.Tube(crank + osg::Vec3(-0.09f, 0, 0), crank + osg::Vec3(0.09f, 0, 0), 0.01f);
    // Rider: hips over the saddle, pedals at the crank's ends, one leg forward, one down.
    const osg::Vec3 hipL(-0.1f, -0.17f, 1.0f), hipR(0.1f, -0.17f, 1.0f);
    const osg::Vec3 pedalL(-0.12f, 0.1f, 0.35f), pedalR(0.12f, -0.2f, 0.2f);
    const osg::Vec3 kneeL(-0.12f, 0.12f, 0.72f), kneeR(0.12f, 0.02f, 0.55f);
    trousers.Tube(hipL, kneeL, 0.065f);
    trousers.Tube(kneeL, pedalL, 0.05f);
    trousers.Tube(hipR, kneeR, 0.065f);
    trousers.Tube(kneeR, pedalR, 0.05f);
    trousers.Box(osg::Vec3(-0.17f, -0.27f, 0.95f), osg::Vec3(0.17f, -0.07f, 1.08f));
    // Torso as a box leaning 35 degrees forward: four corners at the hips, four at the shoulders.
    const osg::Vec3 shoulders(0, 0.12f, 1.5f);
    shirt.Tube(osg::Vec3(0, -0.17f, 1.05f), shoulders, 0.17f, 10);
    shirt.Sphere(shoulders, 0.17f, 10, 6);
    shirt.Tube(shoulders + osg::Vec3(-0.18f, 0, 0), bars + osg::Vec3(-0.22f, 0, 0.02f), 0.045f);
    shirt.Tube(shoulders + osg::Vec3(0.18f, 0, 0), bars + osg::Vec3(0.22f, 0, 0.02f), 0.045f);
    skin.Sphere(osg::Vec3(0, 0.22f, 1.7f), 0.11f);
    skin.Sphere(bars + osg::Vec3(-0.22f, 0, 0.02f), 0.04f, 6, 4);
    skin.Sphere(bars + osg::Vec3(0.22f, 0, 0.02f), 0.04f, 6, 4);
    helmet.Sphere(osg::Vec3(0, 0.2f, 1.75f), 0.13f, 12, 8);
    osg::Group* g = new osg::Group;
    g->setName("Bicycle1");
    g->addChild(wheels.Make("RenderOnly_Wheels", Paint(osg::Vec4(0.08f, 0.08f, 0.08f, 1))));
    g->addChild(frame.Make("RenderOnly_Frame", Paint(osg::Vec4(0.1f, 0.35f, 0.85f, 1), osg::Vec4(0.02f, 0.06f, 0.15f, 1))));
    g->addChild(shirt.Make("RenderOnly_Shirt", Paint(osg::Vec4(1.0f, 0.55f, 0.05f, 1), osg::Vec4(0.3f, 0.15f, 0.0f, 1))));
    g->addChild(trousers.Make("RenderOnly_Trousers", Paint(osg::Vec4(0.15f, 0.15f, 0.25f, 1))));
    g->addChild(skin.Make("RenderOnly_Skin", Paint(osg::Vec4(0.9f, 0.7f, 0.55f, 1))));
    g->addChild(helmet.Make("RenderOnly_Helmet", Paint(osg::Vec4(0.95f, 0.1f, 0.1f, 1), osg::Vec4(0.25f, 0.02f, 0.02f, 1))));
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
    // 0.4 m radius in bands of 2 m on a 1.6 m base 0.3 m high: 12.3 m.
    ok = Write(MakePost(0.4f, 2.0f, 0.8f, 0.3f), data + "Post.ive") && ok;
    // 6 cm radius in bands of 49 cm on a 40 cm base 6 cm high: 3 m.
    ok = Write(MakePost(0.06f, 0.49f, 0.2f, 0.06f), data + "Post_3m.ive") && ok;
    ok = Write(MakeParcel(), data + "Parcel.ive") && ok;
    ok = Write(MakeBicycle(), data + "Bicycle1.ive") && ok;
    osg::ref_ptr<osg::Image> grid = MakeWallGrid();
    for (const char* name : {"B_TuneBackground.tga", "InvisibleWall.tga"})
    {
        const std::string gridPath = data + name;
        if (osgDB::writeImageFile(*grid, gridPath))
            std::printf("%s\n", gridPath.c_str());
        else
            ok = false, std::fprintf(stderr, "lessongen: cannot write %s\n", gridPath.c_str());
    }
    return ok ? 0 : 1;
}
