// islandgen - writes the Island scenario and the sky every scenario shares, all procedural.
//
// Data/ (flat, as the program reads it):
//   SCN_Island.txt, FeatureClass_Island.txt      the scenario and its feature classes
//   Island_Terrain.ive    a hilly island in the sea, beach round it, a flat field at 21 m with
//                         the runway and the pilots' place, a flat patch at 1 m for a heli pad
//   Island_Runway.ive     220 x 10 m asphalt strip with markings (the runway frame)
//   Island_HeliPad.ive    a 10 m concrete pad with an "H"
//   Island_Hangar.ive     a hangar with a curved roof
//   Island_Tree.ive       a conifer (trunk and three cones)
//   Island_Spectator.ive  a standing figure, the spectators the people-safety monitor watches
//   Island_WindTurbine.osgb, Island_Tower220kV.osgb, Island_CommsTower.osgb,
//   Island_ElectCabin.osgb, Island_SolarPanel.osgb    the installations: offshore wind turbines
//                         with moving joints, 220 kV towers with switchable damage, a comms
//                         mast, its cabin and rows of solar panels
//   Windsock.ive, Wind_Post.ive, Sh-Windsock.tga    the windsock, modelled ten times its size
//   SkyDomeCH.ive, SkyDomeMIX.ive, SkyDomeSS.ive, SkyDomeCIR.ive, SkyDomeNight.ive
//   Sun1_v3.tga, Moon_000_N.tga, Moon_250_Q1.tga, Moon_500_F.tga, Moon_500.tga
//   Island_Thumb.jpg
//
// Everything is plain osg::Geometry, so the collision database reads the triangles that are
// drawn. Textures are embedded in the .ive files at small sizes; noise is a hashed value noise,
// so the output is the same on every run:
//   tools/islandgen/build.sh && tools/islandgen/islandgen <repository root>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <osg/CullFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/PolygonOffset>
#include <osg/Texture2D>
#include <osgDB/WriteFile>

#include "SiteKit.h"

namespace
{
using namespace sitekit;
// ---------------------------------------------------------------- the island's ground

// The field: flat at FIELD_Z over a rectangle, the runway along x near its northern edge, the
// pilots north of the runway looking south over it. A second, small flat patch near the east
// coast carries a heli pad.
const float FIELD_Z = 21.0f;
const float FIELD_X0 = -520, FIELD_X1 = 100, FIELD_Y0 = 180, FIELD_Y1 = 480;
const float RUNWAY_X = -200, RUNWAY_Y = 440, RUNWAY_HEADING = 90;
// Height of round 1's stars above the runway, m: the flown model's reference point rolling on
// its wheels passes within reach (2 m) of them.
const float STAR_WHEEL_HEIGHT_M = 0.5f;
const float PAD_X = 509, PAD_Y = 372, PAD_Z = 1.0f, PAD_R = 25.0f;
const float ISLAND_CX = 0, ISLAND_CY = 260, ISLAND_R = 1000;

// 0 inside the flattened field, rising to 1 some 90 m outside it.
float FieldBlend(float x, float y)
{
    const float dx = std::max({0.0f, FIELD_X0 - x, x - FIELD_X1}), dy = std::max({0.0f, FIELD_Y0 - y, y - FIELD_Y1});
    return Smooth(Clamp01(std::sqrt(dx * dx + dy * dy) / 90.0f));
}

// 0 on the pad's patch, rising to 1 some 120 m outside it: a gentle hollow, not a pit.
float PadBlend(float x, float y)
{
    const float d = std::max(0.0f, std::hypot(x - PAD_X, y - PAD_Y) - PAD_R);
    return Smooth(Clamp01(d / 120.0f));
}

// Distance from the island centre over the (wavy) coast radius: 1 at the shore.
float CoastFraction(float x, float y)
{
    const float dx = x - ISLAND_CX, dy = y - ISLAND_CY;
    const float a = std::atan2(dy, dx);
    const float r = ISLAND_R * (1 + 0.12f * std::sin(3 * a + 0.7f) + 0.07f * std::sin(5 * a + 2.1f) +
                                0.05f * (Noise(a * 3, 0.5f, 91, 19) - 0.5f));
    return std::sqrt(dx * dx + dy * dy) / r;
}

float NaturalHeight(float x, float y)
{
    const float d = CoastFraction(x, y);
    // Beach: 2 m above the sea at 0.93 down to 4 m under it past the shore.
    float h = d < 0.93f ? 2.0f + (0.93f - d) * 30.0f : Lerp(2.0f, -4.0f, Clamp01((d - 0.93f) / 0.12f));
    // Hills grow towards the north and the middle of the island.
    const float north = Clamp01((y - 100.0f) / 700.0f);
    const float inland = Clamp01((0.9f - d) / 0.5f);
    const float hills = Fbm(x / 380.0f, y / 380.0f, 7, 4);
    h += inland * (12.0f + north * 85.0f) * Smooth(Clamp01(hills * 1.6f - 0.25f));
    h += inland * 3.0f * (Fbm(x / 60.0f, y / 60.0f, 23, 2) - 0.5f);
    return h;
}

float GroundHeight(float x, float y)
{
    const float h = Lerp(FIELD_Z, NaturalHeight(x, y), FieldBlend(x, y));
    return Lerp(PAD_Z, h, PadBlend(x, y));
}

osg::Vec4 GroundColour(float x, float y, float h, float slope)
{
    const osg::Vec4 sand(0.86f, 0.80f, 0.62f, 1), wetSand(0.66f, 0.60f, 0.45f, 1);
    const osg::Vec4 grass(0.36f, 0.55f, 0.22f, 1), dryGrass(0.55f, 0.58f, 0.30f, 1);
    const osg::Vec4 forest(0.18f, 0.36f, 0.15f, 1), rock(0.50f, 0.48f, 0.44f, 1);
    const osg::Vec4 mown(0.40f, 0.62f, 0.25f, 1);
    if (h < 0.3f)
        return wetSand;
    if (h < 2.2f && FieldBlend(x, y) > 0.5f && PadBlend(x, y) > 0.5f)
        return Mix(sand, grass, (h - 1.6f) / 0.6f);
    osg::Vec4 c = Mix(grass, dryGrass, Fbm(x / 150.0f, y / 150.0f, 31, 3) * 1.6f - 0.5f);
    c = Mix(c, forest, (Fbm(x / 90.0f, y / 90.0f, 47, 3) - 0.55f) * 5.0f * Clamp01((h - 8) / 10));
    c = Mix(c, rock, (slope - 0.45f) * 4.0f + Clamp01((h - 70.0f) / 25.0f));
    c = Mix(c, mown, 1 - std::min(FieldBlend(x, y), PadBlend(x, y)));
    return c;
}

osg::Image* GrassDetail()
{
    const int n = 128;
    osg::Image* image = NewImage(n, n, false);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            // Tiles every 128 pixels: periods divide the image size.
            const float v = 0.75f + 0.35f * (Fbm(x / 8.0f, y / 8.0f, 5, 3, 16) - 0.5f) +
                            0.2f * (Hash(x, y, 3) - 0.5f);
            Put(image, x, y, osg::Vec4(v, v, v * 0.97f, 1));
        }
    return image;
}

osg::Node* MakeTerrain()
{
    const float half = 1400.0f, step = 25.0f;
    const int n = (int)(2 * half / step) + 1;
    TMesh land;
    std::vector<unsigned> index((size_t)n * n);
    auto height = [&](float x, float y) { return GroundHeight(x, y); };
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
        {
            const float x = -half + i * step, y = -half + j * step;
            const float h = height(x, y);
            const float hx = height(x + 5, y) - height(x - 5, y), hy = height(x, y + 5) - height(x, y - 5);
            osg::Vec3 normal(-hx / 10, -hy / 10, 1);
            normal.normalize();
            const float slope = 1 - normal.z();
            index[(size_t)j * n + i] = land.Vertex({x, y, h}, normal, GroundColour(x, y, h, slope * 4), {x / 10, y / 10});
        }
    for (int j = 0; j + 1 < n; j++)
        for (int i = 0; i + 1 < n; i++)
        {
            const unsigned a = index[(size_t)j * n + i], b = index[(size_t)j * n + i + 1];
            const unsigned c = index[(size_t)(j + 1) * n + i + 1], d = index[(size_t)(j + 1) * n + i];
            // Cells entirely under the sea are covered by the sea plane.
            if ((*land.v)[a].z() < -1 && (*land.v)[b].z() < -1 && (*land.v)[c].z() < -1 && (*land.v)[d].z() < -1)
                continue;
            land.Tri(a, b, c);
            land.Tri(a, c, d);
        }
    osg::Group* group = new osg::Group;
    group->setName("Island");
    group->addChild(land.Make("IslandGround", Texture(GrassDetail())));

    // The sea: a plane at height 0, wider than the far plane, left out where the land stands
    // above it (a software rasteriser would fill those pixels only for the land to hide them).
    // Over the land's square it is laid in 100 m cells, each kept where a land point in it or on
    // its edges lies at or under the sea; the land between its points is flat, so it covers the
    // cells left out. Each row's kept cells in a run make one quad.
    TMesh sea;
    const float s = 30000.0f;
    const osg::Vec4 water(0.10f, 0.30f, 0.45f, 1);
    sea.Quad({-s, -s, 0}, {s, -s, 0}, {s, -half, 0}, {-s, -half, 0}, water);
    sea.Quad({-s, half, 0}, {s, half, 0}, {s, s, 0}, {-s, s, 0}, water);
    sea.Quad({-s, -half, 0}, {-half, -half, 0}, {-half, half, 0}, {-s, half, 0}, water);
    sea.Quad({half, -half, 0}, {s, -half, 0}, {s, half, 0}, {half, half, 0}, water);
    const int per = 4, cells = (n - 1) / per;
    auto wet = [&](int ci, int cj) {
        for (int j = cj * per; j <= (cj + 1) * per; j++)
            for (int i = ci * per; i <= (ci + 1) * per; i++)
                if ((*land.v)[index[(size_t)j * n + i]].z() <= 0)
                    return true;
        return false;
    };
    for (int cj = 0; cj < cells; cj++)
        for (int ci = 0; ci < cells;)
        {
            if (!wet(ci, cj))
            {
                ci++;
                continue;
            }
            int end = ci + 1;
            while (end < cells && wet(end, cj))
                end++;
            const float x0 = -half + ci * per * step, x1 = -half + end * per * step;
            const float y0 = -half + cj * per * step, y1 = y0 + per * step;
            sea.Quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, water);
            ci = end;
        }
    group->addChild(sea.Make("Sea", nullptr, 0.6f));
    return group;
}

// ---------------------------------------------------------------- runway, pad, hangar, tree

osg::Image* AsphaltImage()
{
    // A 64 x 64 tile of asphalt repeated every 2 m (3 cm a texel): close to the ground it stays
    // grain, not a smear of a few texels stretched over metres.
    const int n = 64;
    osg::Image* image = NewImage(n, n, false);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float g = 0.30f + 0.08f * (Hash(x, y, 11) - 0.5f) + 0.06f * (Fbm(x / 8.0f, y / 8.0f, 13, 2, n / 8) - 0.5f);
            Put(image, x, y, osg::Vec4(g, g, g * 1.02f, 1));
        }
    return image;
}

osg::Node* MakeRunway()
{
    // 10 m wide, 220 m long, 3 cm above its origin.
    const float hw = 5.0f, hl = 110.0f, top = 0.03f;
    TMesh strip;
    strip.Quad({-hw, -hl, top}, {hw, -hl, top}, {hw, hl, top}, {-hw, hl, top}, osg::Vec4(1, 1, 1, 1),
               {2 * hw / 2.0f, 2 * hl / 2.0f});
    // The painted markings as their own flat quads on the strip, with sharp edges at any
    // distance: edge lines, centre-line dashes and threshold bars at both ends. Drawn in the
    // strip's plane, pulled forward in depth so that they never flicker through it.
    TMesh paint;
    const osg::Vec4 white(0.92f, 0.92f, 0.90f, 1);
    auto mark = [&](float x0, float y0, float x1, float y1) {
        paint.Quad({x0, y0, top}, {x1, y0, top}, {x1, y1, top}, {x0, y1, top}, white);
    };
    for (float side : {-1.0f, 1.0f})
        mark(side > 0 ? hw - 0.6f : -hw + 0.3f, -hl, side > 0 ? hw - 0.3f : -hw + 0.6f, hl);
    for (float y = -hl + 18.0f; y + 4.0f <= hl - 17.0f; y += 8.0f)
        mark(-0.15f, y, 0.15f, y + 4.0f);
    for (float end : {-1.0f, 1.0f})
        for (int k = 0; k < 7; k++)
        {
            const float x = -hw + 1.2f + k * 1.2f;
            const float y0 = end < 0 ? -hl + 4.0f : hl - 14.0f;
            mark(x, y0, x + 0.5f, y0 + 10.0f);
        }
    osg::Texture2D* texture = Texture(AsphaltImage());
    osg::Group* group = new osg::Group;
    group->setName("Runway");
    group->addChild(strip.Make("Runway", texture, 0.1f));
    osg::Geode* markings = paint.Make("RunwayMarkings", nullptr, 0.1f);
    markings->getOrCreateStateSet()->setAttributeAndModes(new osg::PolygonOffset(-1.0f, -4.0f));
    group->addChild(markings);
    return group;
}

osg::Node* MakeHeliPad()
{
    TMesh pad;
    const osg::Vec4 concrete(0.68f, 0.67f, 0.64f, 1), white(0.95f, 0.95f, 0.93f, 1), yellow(0.9f, 0.75f, 0.1f, 1);
    // 10 m square: it fits between the runway's edge and the pilots.
    const float k = 5.0f / 7.0f;
    pad.Box({-7 * k, -7 * k, -0.5f}, {7 * k, 7 * k, 0.05f}, concrete);
    // Yellow border and a white "H", a hair above the pad.
    const float z = 0.06f;
    auto rect = [&](float x0, float y0, float x1, float y1, const osg::Vec4& c) {
        pad.Quad({x0 * k, y0 * k, z}, {x1 * k, y0 * k, z}, {x1 * k, y1 * k, z}, {x0 * k, y1 * k, z}, c);
    };
    rect(-6.6f, -6.6f, 6.6f, -6.1f, yellow);
    rect(-6.6f, 6.1f, 6.6f, 6.6f, yellow);
    rect(-6.6f, -6.1f, -6.1f, 6.1f, yellow);
    rect(6.1f, -6.1f, 6.6f, 6.1f, yellow);
    rect(-2.5f, -3.5f, -1.5f, 3.5f, white);
    rect(1.5f, -3.5f, 2.5f, 3.5f, white);
    rect(-1.5f, -0.5f, 1.5f, 0.5f, white);
    return pad.Make("HeliPad");
}

osg::Node* MakeHangar()
{
    TMesh hangar;
    const osg::Vec4 wall(0.72f, 0.72f, 0.70f, 1), roof(0.55f, 0.15f, 0.12f, 1), door(0.35f, 0.38f, 0.42f, 1);
    // 20 m wide (x), 24 m deep (y), walls 5 m, a barrel roof rising 4 m more; the door faces +x.
    const float hw = 10, hd = 12, wallH = 5, rise = 4;
    const int arcs = 10;
    for (int k = 0; k < arcs; k++)
    {
        const float a0 = PI * k / arcs, a1 = PI * (k + 1) / arcs;
        const float x0 = -hw * std::cos(a0), z0 = wallH + rise * std::sin(a0);
        const float x1 = -hw * std::cos(a1), z1 = wallH + rise * std::sin(a1);
        hangar.Quad({x0, hd, z0}, {x0, -hd, z0}, {x1, -hd, z1}, {x1, hd, z1}, roof);
        // Gable ends under the arc.
        hangar.Quad({x0, -hd, wallH}, {x1, -hd, wallH}, {x1, -hd, z1}, {x0, -hd, z0}, wall);
        hangar.Quad({x1, hd, wallH}, {x0, hd, wallH}, {x0, hd, z0}, {x1, hd, z1}, wall);
    }
    hangar.Quad({-hw, -hd, 0}, {hw, -hd, 0}, {hw, -hd, wallH}, {-hw, -hd, wallH}, wall);
    hangar.Quad({hw, hd, 0}, {-hw, hd, 0}, {-hw, hd, wallH}, {hw, hd, wallH}, wall);
    hangar.Quad({-hw, hd, 0}, {-hw, -hd, 0}, {-hw, -hd, wallH}, {-hw, hd, wallH}, wall);
    // Door side: wall strips round a large door.
    hangar.Quad({hw, -hd, 0}, {hw, -8, 0}, {hw, -8, wallH}, {hw, -hd, wallH}, wall);
    hangar.Quad({hw, 8, 0}, {hw, hd, 0}, {hw, hd, wallH}, {hw, 8, wallH}, wall);
    hangar.Quad({hw, -8, 4.2f}, {hw, 8, 4.2f}, {hw, 8, wallH}, {hw, -8, wallH}, wall);
    hangar.Quad({hw + 0.05f, -8, 0}, {hw + 0.05f, 8, 0}, {hw + 0.05f, 8, 4.2f}, {hw + 0.05f, -8, 4.2f}, door);
    for (int k = 0; k < 8; k++)   // door panels
    {
        const float y = -8 + 2 * k;
        hangar.Quad({hw + 0.08f, y, 0.1f}, {hw + 0.08f, y + 0.08f, 0.1f}, {hw + 0.08f, y + 0.08f, 4.1f},
                    {hw + 0.08f, y, 4.1f}, osg::Vec4(0.2f, 0.22f, 0.25f, 1));
    }
    return hangar.Make("Hangar");
}

osg::Node* MakeTree()
{
    TMesh tree;
    const osg::Vec4 bark(0.35f, 0.25f, 0.16f, 1);
    tree.Lathe({0, 0, -0.3f}, {0, 0, 1}, {{0, 0.3f}, {3.3f, 0.22f}}, 6, [&](int, int) { return bark; });
    const float tiers[3][3] = {{2.0f, 4.2f, 3.0f}, {4.4f, 3.2f, 2.8f}, {6.6f, 2.2f, 2.6f}};
    for (int k = 0; k < 3; k++)
    {
        const float z = tiers[k][0], r = tiers[k][1], hgt = tiers[k][2];
        const osg::Vec4 dark(0.10f + 0.03f * k, 0.30f + 0.04f * k, 0.12f, 1);
        tree.Lathe({0, 0, z}, {0, 0, 1}, {{0, r}, {hgt, 0.02f}}, 8, [&](int ring, int j) {
            return ring == 0 ? dark * (0.85f + 0.15f * (j % 2)) : dark * 1.25f;
        });
        // The cone's underside, so the tree is closed seen from below.
        tree.Lathe({0, 0, z}, {0, 0, -1}, {{0, r}, {0.01f, 0.3f}}, 8, [&](int, int) { return dark * 0.6f; });
    }
    return tree.Make("Tree");
}

// A person about 1.75 m tall standing at the origin, facing -y: legs, body, arms and a head.
osg::Node* MakeSpectator()
{
    TMesh man;
    const osg::Vec4 trousers(0.16f, 0.20f, 0.35f, 1), shirt(0.85f, 0.30f, 0.15f, 1), skin(0.85f, 0.66f, 0.52f, 1);
    man.Box({-0.17f, -0.09f, 0}, {-0.03f, 0.09f, 0.85f}, trousers);
    man.Box({0.03f, -0.09f, 0}, {0.17f, 0.09f, 0.85f}, trousers);
    man.Box({-0.20f, -0.11f, 0.85f}, {0.20f, 0.11f, 1.45f}, shirt);
    man.Box({-0.28f, -0.06f, 0.80f}, {-0.20f, 0.06f, 1.43f}, shirt);
    man.Box({0.20f, -0.06f, 0.80f}, {0.28f, 0.06f, 1.43f}, shirt);
    man.Box({-0.05f, -0.05f, 1.45f}, {0.05f, 0.05f, 1.52f}, skin);
    man.Lathe({0, 0, 1.52f}, {0, 0, 1}, {{0, 0.02f}, {0.04f, 0.09f}, {0.12f, 0.11f}, {0.2f, 0.08f}, {0.23f, 0.01f}}, 8,
              [&](int, int) { return skin; });
    return man.Make("Spectator");
}

// ---------------------------------------------------------------- windsock

osg::Node* MakeWindPost()
{
    TMesh post;
    const osg::Vec4 grey(0.75f, 0.75f, 0.78f, 1);
    // Modelled at ten times: a 2.2 m mast with the ring at 2 m, on a small footing.
    post.Lathe({0, 0, -1}, {0, 0, 1}, {{0, 0.45f}, {23, 0.35f}}, 8, [&](int, int) { return grey; });
    post.Box({-1.5f, -1.5f, -0.5f}, {1.5f, 1.5f, 0.6f}, osg::Vec4(0.6f, 0.6f, 0.6f, 1));
    return post.Make("Wind_Post", nullptr, 0.3f);
}

osg::Node* MakeWindsock()
{
    TMesh sock;
    // Along +y from the ring, 1.3 m long, tapering; five stripes orange and white.
    std::vector<osg::Vec2> profile;
    for (int k = 0; k <= 10; k++)
        profile.push_back({1.3f * k, 2.0f - 0.09f * k});
    const osg::Vec4 orange(0.95f, 0.42f, 0.08f, 1), white(0.95f, 0.95f, 0.95f, 1);
    auto colour = [&](int ring, int) { return ((ring / 2) % 2 == 0) ? orange : white; };
    sock.Lathe({0, 0, 0}, {0, 1, 0}, profile, 10, colour);
    // Inside, seen through the mouth: the same surface turned inward.
    TMesh inside;
    inside.Lathe({0, 0, 0}, {0, 1, 0}, profile, 10, [&](int, int) { return orange * 0.6f; });
    for (size_t i = 0; i < inside.n->size(); i++)
        (*inside.n)[i] = -(*inside.n)[i];
    for (size_t i = 0; i + 2 < inside.tris->size(); i += 3)
        std::swap((*inside.tris)[i + 1], (*inside.tris)[i + 2]);
    osg::Group* group = new osg::Group;
    group->setName("Windsock");
    group->addChild(sock.Make("WindsockOuter"));
    group->addChild(inside.Make("WindsockInner"));
    // The ring that holds it.
    TMesh ring;
    ring.Lathe({0, -0.2f, 0}, {0, 1, 0}, {{0, 2.1f}, {0.4f, 2.1f}}, 12, [&](int, int) { return osg::Vec4(0.3f, 0.3f, 0.3f, 1); });
    group->addChild(ring.Make("WindsockRing"));
    return group;
}

osg::Image* WindsockShadow()
{
    // An elongated soft blob: the sock seen from above lies along the image's y.
    const int n = 64;
    osg::Image* image = NewImage(n, n, false);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float u = (x - 31.5f) / 10.0f, v = (y - 31.5f) / 30.0f;
            const float d = std::sqrt(u * u + v * v);
            const float g = Clamp01(1.3f - d * 1.3f);
            Put(image, x, y, osg::Vec4(g, g, g, 1));
        }
    return image;
}

// ---------------------------------------------------------------- installations

// An offshore wind turbine standing in the sea (z 0 is the sea surface). Heading 0 points its
// rotor along +y into the wind. Named joints the program drives: "Head" (nacelle yaw about z),
// "Rotor" (about the nacelle's axis), "B1_Pitch".."B3_Pitch" (each blade about its own length),
// "anem-dir" and "anem-vel" (the wind vane and the cup anemometer on the nacelle).
osg::Node* MakeWindTurbine()
{
    const osg::Vec4 white(0.92f, 0.93f, 0.94f, 1), yellow(0.93f, 0.74f, 0.12f, 1), grey(0.45f, 0.46f, 0.48f, 1);
    const float hubZ = 86.0f;
    TMesh base;
    // Monopile and yellow transition piece with its platform, 10 m into the water.
    base.Lathe({0, 0, -10}, {0, 0, 1}, {{0, 3.2f}, {22, 3.0f}}, 16, [&](int, int) { return yellow; });
    base.Lathe({0, 0, 16.5f}, {0, 0, 1}, {{0, 6.0f}, {0.5f, 6.0f}}, 16, [&](int, int) { return grey; });
    base.Lathe({0, 0, 17}, {0, 0, 1}, {{0, 6.0f}, {0.01f, 0.1f}}, 16, [&](int, int) { return grey; });
    // Tower, tapering, white.
    base.Lathe({0, 0, 12}, {0, 0, 1}, {{0, 2.6f}, {hubZ - 14.5f, 1.7f}}, 16, [&](int, int) { return white; });

    osg::Group* root = new osg::Group;
    root->setName("WindTurbine");
    root->addChild(base.Make("TurbineBase", nullptr, 0.3f));

    osgSim::DOFTransform* head = MakeJoint("Head", {0, 0, hubZ - 2.5f}, {0, 0, 1});
    root->addChild(head);
    TMesh nacelle;
    nacelle.Block({0, -1.5f, hubZ}, {1.9f, 0, 0}, {0, 4.8f, 0}, {0, 0, 2.1f}, white);
    nacelle.Block({0, -5.0f, hubZ + 2.3f}, {0.6f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.2f}, grey);   // mast plate
    head->addChild(nacelle.Make("Nacelle", nullptr, 0.3f));

    // The wind vane and the cups on the nacelle's roof.
    osgSim::DOFTransform* vane = MakeJoint("anem-dir", {-0.4f, -5.0f, hubZ + 2.5f}, {0, 0, 1});
    TMesh vaneMesh;
    vaneMesh.Beam({-0.4f, -5.0f, hubZ + 2.1f}, {-0.4f, -5.0f, hubZ + 3.0f}, 0.08f, grey);
    vaneMesh.Block({-0.4f, -5.5f, hubZ + 3.0f}, {0.02f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.18f}, grey);
    vane->addChild(vaneMesh.Make("Vane"));
    head->addChild(vane);
    osgSim::DOFTransform* cups = MakeJoint("anem-vel", {0.4f, -5.0f, hubZ + 2.5f}, {0, 0, 1});
    TMesh cupMesh;
    cupMesh.Beam({0.4f, -5.0f, hubZ + 2.1f}, {0.4f, -5.0f, hubZ + 3.0f}, 0.08f, grey);
    for (int k = 0; k < 3; k++)
    {
        const float a = 2 * PI * k / 3;
        const osg::Vec3 tip(0.4f + 0.35f * std::cos(a), -5.0f + 0.35f * std::sin(a), hubZ + 3.0f);
        cupMesh.Beam({0.4f, -5.0f, hubZ + 3.0f}, tip, 0.04f, grey);
        cupMesh.Block(tip, {0.07f, 0, 0}, {0, 0.07f, 0}, {0, 0, 0.07f}, white);
    }
    cups->addChild(cupMesh.Make("Cups"));
    head->addChild(cups);

    // The rotor turns about the nacelle's axis (y); blades in the x-z plane ahead of the nacelle.
    const osg::Vec3 hub(0, 3.8f, hubZ);
    osgSim::DOFTransform* rotor = MakeJoint("Rotor", hub, {0, 1, 0});
    head->addChild(rotor);
    TMesh spinner;
    spinner.Lathe(hub + osg::Vec3(0, -0.6f, 0), {0, 1, 0}, {{0, 1.9f}, {1.2f, 1.7f}, {2.4f, 1.0f}, {3.0f, 0.05f}}, 14,
                  [&](int, int) { return white; });
    rotor->addChild(spinner.Make("Spinner", nullptr, 0.3f));
    for (int k = 0; k < 3; k++)
    {
        const float a = 2 * PI * k / 3;
        const osg::Vec3 radial(std::sin(a), 0, std::cos(a));
        const osg::Vec3 chord(std::cos(a), 0, -std::sin(a));   // in the rotor disc, across the blade
        char name[16];
        std::snprintf(name, sizeof name, "B%d_Pitch", k + 1);
        osgSim::DOFTransform* pitch = MakeJoint(name, hub, radial);
        TMesh blade;
        // Tapered in four stations from the root (1.5 m) to the tip (45 m); a red tip band.
        const float stations[5][2] = {{1.5f, 1.6f}, {8, 3.6f}, {20, 2.6f}, {36, 1.5f}, {45, 0.6f}};
        for (int j = 0; j < 4; j++)
        {
            const float r0 = stations[j][0], r1 = stations[j + 1][0];
            const float c = (stations[j][1] + stations[j + 1][1]) * 0.25f;
            const osg::Vec4 colour = j == 3 ? osg::Vec4(0.85f, 0.2f, 0.15f, 1) : white;
            blade.Block(hub + radial * ((r0 + r1) * 0.5f), radial * ((r1 - r0) * 0.5f), chord * c,
                        osg::Vec3(0, 0.25f, 0) * (1.0f - 0.18f * j), colour);
        }
        pitch->addChild(blade.Make("Blade", nullptr, 0.3f));
        rotor->addChild(pitch);
    }
    return root;
}

// A 220 kV lattice tower, 40 m high, its line along +y: two cross arms (25 m and 31 m) with
// insulator strings and the conductors sagging half way to the neighbouring towers. Damage the
// program switches (MultiSwitch, child 0 sound, child 1 damaged), at these points of the
// tower's frame: "SW_IS_Tri_Ox" (the second of two: the insulator at (-6.9, 0, 31.2), oxidised),
// "yy" (the brace at (-1, 0.7, 25.1), corroded), "xx", "zz", "ww" (broken strands of the
// earthing wire on the +y face at 6.1 m and 7.2 m).
osg::Node* MakeTower220()
{
    const osg::Vec4 steel(0.60f, 0.62f, 0.63f, 1), rust(0.62f, 0.30f, 0.12f, 1), glass(0.35f, 0.55f, 0.45f, 1);
    const osg::Vec4 cable(0.25f, 0.25f, 0.27f, 1), bright(0.95f, 0.55f, 0.15f, 1);
    const float top = 40.0f;
    auto half = [&](float z) { return 1.1f - 0.55f * z / top; };
    TMesh body;
    // Four legs and the zig-zag bracing on each face.
    const float sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; k++)
        body.Beam({sx[k] * half(0), sy[k] * half(0), -0.5f}, {sx[k] * half(top), sy[k] * half(top), top}, 0.16f, steel);
    const int bays = 10;
    for (int b = 0; b < bays; b++)
    {
        const float z0 = top * b / bays, z1 = top * (b + 1) / bays;
        for (int k = 0; k < 4; k++)
        {
            const int n = (k + 1) % 4;
            const osg::Vec3 a0(sx[k] * half(z0), sy[k] * half(z0), z0), b1(sx[n] * half(z1), sy[n] * half(z1), z1);
            const osg::Vec3 a1(sx[k] * half(z1), sy[k] * half(z1), z1), b0(sx[n] * half(z0), sy[n] * half(z0), z0);
            body.Beam(b % 2 ? a0 : b0, b % 2 ? b1 : a1, 0.08f, steel);
            body.Beam(a1, b1, 0.08f, steel);
        }
    }
    // Cross arms: triangular, to the insulator points.
    const float arms[2][2] = {{25.116f, 5.0f}, {31.236f, 6.885f}};
    for (const auto& arm : arms)
        for (float side : {1.0f, -1.0f})
        {
            const float z = arm[0], w = half(z);
            const osg::Vec3 tip(side * arm[1], 0, z + 0.4f);
            body.Beam({side * w, w, z + 0.4f}, tip, 0.12f, steel);
            body.Beam({side * w, -w, z + 0.4f}, tip, 0.12f, steel);
            body.Beam({side * w, w, z - 1.4f}, tip, 0.1f, steel);
            body.Beam({side * w, -w, z - 1.4f}, tip, 0.1f, steel);
        }
    // Earth-wire peak.
    body.Beam({0.5f, 0, top}, {0, 0, top + 3}, 0.12f, steel);
    body.Beam({-0.5f, 0, top}, {0, 0, top + 3}, 0.12f, steel);

    // Conductors from each insulator's foot, sagging 5 m half way to the next towers (140 m).
    // Each is also drawn as a line along its middle: a 6 cm cable is far thinner than a pixel a
    // few hundred metres away, where its triangles alone break up into dashes, while a line
    // keeps at least one pixel. Close to, the line lies inside the cable.
    TMesh lines;
    osg::ref_ptr<osg::Vec3Array> linePoints = new osg::Vec3Array;
    auto sagging = [&](const osg::Vec3& from, float sag) {
        for (float dir : {1.0f, -1.0f})
            for (int j = 0; j < 5; j++)
            {
                const float t0 = j / 5.0f, t1 = (j + 1) / 5.0f;
                const float s0 = 2 * t0 - t0 * t0, s1 = 2 * t1 - t1 * t1;   // the catenary's half, roughly
                const osg::Vec3 p0 = from + osg::Vec3(0, dir * 140 * t0, -sag * s0);
                const osg::Vec3 p1 = from + osg::Vec3(0, dir * 140 * t1, -sag * s1);
                lines.Beam(p0, p1, 0.06f, cable);
                linePoints->push_back(p0);
                linePoints->push_back(p1);
            }
    };
    for (const auto& arm : arms)
        for (float side : {1.0f, -1.0f})
            sagging({side * arm[1], 0, arm[0] - 2.6f}, 5.0f);
    sagging({0, 0, top + 3}, 4.0f);

    osg::Group* root = new osg::Group;
    root->setName("Tower220kV");
    root->addChild(body.Make("TowerSteel", nullptr, 0.4f));
    root->addChild(lines.Make("Conductors", nullptr, 0.2f));
    {
        osg::Geometry* g = new osg::Geometry;
        g->setVertexArray(linePoints.get());
        osg::Vec4ubArray* colour = new osg::Vec4ubArray;
        colour->push_back(osg::Vec4ub(64, 64, 69, 255));
        colour->setNormalize(true);
        g->setColorArray(colour, osg::Array::BIND_OVERALL);
        g->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, (GLsizei)linePoints->size()));
        g->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        osg::Geode* geode = new osg::Geode;
        geode->setName("ConductorLines");
        geode->addDrawable(g);
        root->addChild(geode);
    }

    // A switch of a sound and a damaged look.
    auto damage = [&](const char* name, const TMesh& sound, const TMesh& damaged) {
        osgSim::MultiSwitch* sw = MakeSwitch(name, true);
        sw->addChild(sound.Make("Sound", nullptr, 0.3f));
        sw->addChild(damaged.Make("Damaged", nullptr, 0.1f));
        root->addChild(sw);
    };
    // Insulator strings under both upper arms; the one on -x is the switched one.
    auto insulator = [&](float x, float z, const osg::Vec4& colour, bool oxidised) {
        TMesh m;
        m.Beam({x, 0, z + 0.4f}, {x, 0, z - 2.6f}, 0.06f, steel);
        for (int d = 0; d < 9; d++)
            m.Lathe({x, 0, z - 0.3f - d * 0.27f}, {0, 0, 1}, {{0, 0.16f}, {0.1f, 0.05f}}, 8, [&](int, int j) {
                return oxidised && (d + j) % 3 == 0 ? bright : colour;
            });
        return m;
    };
    for (float side : {1.0f, -1.0f})
        damage("SW_IS_Tri_Ox", insulator(side * 6.885f, 31.236f, glass, false),
               insulator(side * 6.885f, 31.236f, rust, true));
    {
        TMesh sound, damaged;
        sound.Beam({-1.0f, 0.73f, 24.4f}, {-1.0f, 0.73f, 25.8f}, 0.14f, steel);
        damaged.Beam({-1.0f, 0.73f, 24.4f}, {-1.0f, 0.73f, 25.8f}, 0.18f, rust);
        damaged.Block({-1.0f, 0.83f, 25.1f}, {0.18f, 0, 0}, {0, 0.03f, 0}, {0, 0, 0.35f}, bright);
        damage("yy", sound, damaged);
    }
    // The earthing wire down the +y face; broken strands fan out of it.
    auto strands = [&](const char* name, float z, float fan) {
        TMesh sound, damaged;
        sound.Beam({0, 1.0f, z - 0.4f}, {0, 1.0f, z + 0.4f}, 0.05f, cable);
        damaged.Beam({0, 1.0f, z - 0.4f}, {0, 1.0f, z + 0.4f}, 0.05f, cable);
        for (int j = 0; j < 5; j++)
        {
            const float a = fan + j * 0.5f;
            damaged.Beam({0, 1.0f, z}, {0.45f * std::cos(a), 1.0f + 0.3f, z + 0.45f * std::sin(a)}, 0.025f, bright);
        }
        damage(name, sound, damaged);
    };
    strands("xx", 6.147f, -0.8f);
    strands("zz", 7.184f, 0.4f);
    strands("ww", 6.147f, 2.2f);
    return root;
}

// A 30 m triangular lattice mast, red and white, with panel antennas and a dish.
osg::Node* MakeCommsTower()
{
    const osg::Vec4 red(0.80f, 0.15f, 0.12f, 1), white(0.92f, 0.92f, 0.92f, 1), grey(0.55f, 0.56f, 0.58f, 1);
    const float top = 30.0f, r = 0.9f;
    TMesh m;
    osg::Vec3 corner[3];
    for (int k = 0; k < 3; k++)
        corner[k] = osg::Vec3(r * std::sin(2 * PI * k / 3), r * std::cos(2 * PI * k / 3), 0);
    const int bays = 12;
    for (int b = 0; b < bays; b++)
    {
        const float z0 = top * b / bays, z1 = top * (b + 1) / bays;
        const osg::Vec4 band = (b / 2) % 2 ? white : red;
        for (int k = 0; k < 3; k++)
        {
            const osg::Vec3 a = corner[k], c = corner[(k + 1) % 3];
            m.Beam(a + osg::Vec3(0, 0, z0), a + osg::Vec3(0, 0, z1), 0.12f, band);
            m.Beam(a + osg::Vec3(0, 0, z0), c + osg::Vec3(0, 0, z1), 0.05f, band);
            m.Beam(a + osg::Vec3(0, 0, z1), c + osg::Vec3(0, 0, z1), 0.05f, band);
        }
    }
    m.Box({-1.2f, -1.2f, -0.5f}, {1.2f, 1.2f, 0.2f}, grey);
    for (int k = 0; k < 3; k++)
    {
        const osg::Vec3 out = corner[k] * (1.0f / r);
        m.Block(corner[k] * 1.3f + osg::Vec3(0, 0, 27.5f), out * 0.08f, osg::Vec3(-out.y(), out.x(), 0) * 0.2f,
                {0, 0, 1.1f}, white);
    }
    m.Lathe({0, -1.3f, 22}, {0, -1, 0}, {{0, 0.05f}, {0.3f, 0.6f}, {0.45f, 0.75f}}, 14, [&](int, int) { return white; });
    m.Beam({0, 0, top}, {0, 0, top + 4}, 0.06f, grey);
    return m.Make("CommsTower", nullptr, 0.3f);
}

// A concrete electrical cabin, 3 x 2.4 m, with a steel door and a yellow warning sign.
osg::Node* MakeElectCabin()
{
    TMesh m;
    const osg::Vec4 wall(0.78f, 0.76f, 0.70f, 1), roof(0.42f, 0.42f, 0.44f, 1), door(0.30f, 0.42f, 0.36f, 1);
    m.Box({-1.5f, -1.2f, -0.3f}, {1.5f, 1.2f, 2.5f}, wall);
    m.Box({-1.65f, -1.35f, 2.5f}, {1.65f, 1.35f, 2.7f}, roof);
    m.Quad({-0.5f, -1.21f, 0}, {0.5f, -1.21f, 0}, {0.5f, -1.21f, 2.0f}, {-0.5f, -1.21f, 2.0f}, door);
    m.Quad({-0.2f, -1.22f, 1.4f}, {0.2f, -1.22f, 1.4f}, {0, -1.22f, 1.75f}, {0, -1.22f, 1.75f},
           osg::Vec4(0.95f, 0.8f, 0.1f, 1));
    return m.Make("ElectCabin", nullptr, 0.1f);
}

// A row of four solar panels, 8 m long, tilted 30 degrees towards -y (the south), on posts.
osg::Node* MakeSolarPanel()
{
    TMesh m;
    const osg::Vec4 cell(0.08f, 0.12f, 0.30f, 1), frame(0.70f, 0.72f, 0.74f, 1);
    const float tilt = 30 * PI / 180, depth = 2.0f;
    const osg::Vec3 down(0, -std::cos(tilt), -std::sin(tilt));   // down the slope
    const osg::Vec3 centre(0, 0, 1.3f);
    for (int k = 0; k < 4; k++)
    {
        const float x0 = -4 + 2 * k + 0.04f, x1 = -4 + 2 * (k + 1) - 0.04f;
        const osg::Vec3 lo = centre + down * (depth * 0.5f), hi = centre - down * (depth * 0.5f);
        m.Quad({x0, lo.y(), lo.z()}, {x1, lo.y(), lo.z()}, {x1, hi.y(), hi.z()}, {x0, hi.y(), hi.z()}, cell);
        // Its back, so the row is closed seen from the north.
        m.Quad({x0, hi.y(), hi.z() - 0.03f}, {x1, hi.y(), hi.z() - 0.03f}, {x1, lo.y(), lo.z() - 0.03f},
               {x0, lo.y(), lo.z() - 0.03f}, frame);
    }
    for (float x : {-3.5f, 0.0f, 3.5f})
    {
        m.Beam({x, -0.6f, -0.3f}, {x, -0.6f, centre.z() - 0.35f}, 0.08f, frame);
        m.Beam({x, 0.6f, -0.3f}, {x, 0.6f, centre.z() + 0.35f}, 0.08f, frame);
    }
    return m.Make("SolarPanel", nullptr, 0.5f);
}

// ---------------------------------------------------------------- sky

// Sky picture of one dome: u round the horizon (local heading 0..360 from +y towards +x),
// v from 10 degrees below the horizon (0) to the zenith (1).
struct TSkyStyle
{
    osg::Vec4 zenith, horizon, below;
    float sunHeading;     // local heading of the sun glow, degrees
    float sunElevation;   // degrees; < -90: no glow
    osg::Vec4 glow;
    float glowSize;       // degrees
    int clouds;           // 0 none, 1 cumulus, 2 cirrus (the stars are the star field's)
};

const float DOME_BELOW = -10.0f;

osg::Image* SkyImage(const TSkyStyle& s)
{
    const int w = 256, h = 64;
    osg::Image* image = NewImage(w, h, false);
    const float sh = s.sunHeading * PI / 180, se = s.sunElevation * PI / 180;
    const osg::Vec3 sun(std::sin(sh) * std::cos(se), std::cos(sh) * std::cos(se), std::sin(se));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            const float head = 2 * PI * (x + 0.5f) / w;
            const float elev = (DOME_BELOW + (90 - DOME_BELOW) * (y + 0.5f) / h) * PI / 180;
            const osg::Vec3 d(std::sin(head) * std::cos(elev), std::cos(head) * std::cos(elev), std::sin(elev));
            osg::Vec4 c;
            if (elev < 0)
                c = Mix(s.horizon, s.below, -elev / (10 * PI / 180));
            else
                c = Mix(s.horizon, s.zenith, std::pow(elev / (PI / 2), 0.55f));
            if (s.sunElevation > -90)
            {
                const float angle = std::acos(std::max(-1.0f, std::min(1.0f, d * sun))) * 180 / PI;
                c += s.glow * (std::exp(-angle / s.glowSize) * 0.9f);
                if (elev >= 0)
                    c += s.glow * (0.25f * std::exp(-angle / (s.glowSize * 5)) * (1 - elev / (PI / 2)));
            }
            const float u = (float)x / w * 16, v = elev * 180 / PI / 6;
            if (s.clouds == 1 && elev > 0.02f)
            {
                // Heaped clouds, thicker low in the sky, grey undersides.
                const float f = Fbm(u, v * 1.6f, 61, 5, 16);
                const float cover = Smooth(Clamp01((f - 0.52f) * 5.0f)) * Clamp01(1.2f - elev);
                const osg::Vec4 cloud = Mix(osg::Vec4(0.62f, 0.64f, 0.68f, 1), osg::Vec4(0.97f, 0.97f, 0.97f, 1),
                                            (f - 0.5f) * 4.0f);
                c = Mix(c, cloud, cover);
            }
            else if (s.clouds == 2 && elev > 0.03f)
            {
                // Streaks stretched along the heading.
                const float f = Fbm(u * 0.5f, v * 5.0f, 71, 5, 8);
                const float cover = Clamp01((f - 0.5f) * 3.0f) * 0.7f * Clamp01(elev * 4);
                c = Mix(c, osg::Vec4(0.96f, 0.96f, 0.98f, 1), cover);
            }
            c.w() = 1;
            Put(image, x, y, c);
        }
    return image;
}

// The sky picture read as the renderer reads it when magnified: bilinear between pixel
// centres, repeating round the horizon, clamped at the bottom and the zenith. 0..255 a channel.
osg::Vec3 SkyAt(const osg::Image& image, float u, float t)
{
    const int w = image.s(), h = image.t();
    const float x = u * w - 0.5f, y = std::min(std::max(t * h - 0.5f, 0.0f), h - 1.0f);
    const int x0 = (int)std::floor(x), y0 = std::min((int)y, h - 2);
    const float fx = x - x0, fy = y - y0;
    const auto texel = [&](int px, int py) {
        const unsigned char* p = image.data(((px % w) + w) % w, py);
        return osg::Vec3(p[0], p[1], p[2]);
    };
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

// Rounded to bytes, as a vertex colour is stored.
osg::Vec3 SkyVertexColour(const osg::Image& image, float u, float t)
{
    const osg::Vec3 c = SkyAt(image, u, t);
    return osg::Vec3(std::round(c.x()), std::round(c.y()), std::round(c.z()));
}

// Headings (u) and elevations (t) of a dome coloured at its vertices. Its rows and columns
// run through the picture's pixel centres, where the picture's colour bends: about 32 x 8
// cells, halved where colours blended across a cell's two triangles stray more than
// SKY_TOLERANCE from the picture (the glow round the sun, the steep blue just above the
// horizon), down to a pixel. A row or column runs the whole way round, so no vertex lies on
// another triangle's edge.
const float SKY_TOLERANCE = 2.0f;

float SkyCellError(const osg::Image& image, float u0, float u1, float t0, float t1)
{
    // The two triangles of a cell, as MakeDome joins them: (u0 t0, u0 t1, u1 t1) and (u0 t0, u1 t1, u1 t0).
    const osg::Vec2 a(u0, t0), b(u0, t1), c(u1, t1), d(u1, t0);
    const osg::Vec2 tris[2][3] = {{a, b, c}, {a, c, d}};
    float worst = 0;
    const int n = 8;
    for (const auto& tri : tris)
    {
        const osg::Vec3 ca = SkyVertexColour(image, tri[0].x(), tri[0].y());
        const osg::Vec3 cb = SkyVertexColour(image, tri[1].x(), tri[1].y());
        const osg::Vec3 cc = SkyVertexColour(image, tri[2].x(), tri[2].y());
        for (int i = 0; i <= n; i++)
            for (int j = 0; i + j <= n; j++)
            {
                const float wa = (float)i / n, wb = (float)j / n, wc = 1 - wa - wb;
                const osg::Vec2 at = tri[0] * wa + tri[1] * wb + tri[2] * wc;
                const osg::Vec3 e = ca * wa + cb * wb + cc * wc - SkyAt(image, at.x(), at.y());
                worst = std::max(worst, std::max(std::fabs(e.x()), std::max(std::fabs(e.y()), std::fabs(e.z()))));
            }
    }
    return worst;
}

// A cell of `xs` halves at the pixel centre nearest its middle; false when no centre lies inside.
bool HalvingCentre(float a, float b, float* centre)
{
    *centre = std::floor((a + b) * 0.5f - 0.5f) + 0.5f;
    if (*centre <= a)
        *centre += 1;
    return *centre < b;
}

void SkyVertexGrid(const osg::Image& image, std::vector<float>& us, std::vector<float>& ts)
{
    // In pixels: 0 and the width are the same heading; rows clamp below the first centre and
    // above the last.
    const float w = (float)image.s(), h = (float)image.t();
    std::vector<float> px{0}, py{0};
    for (int i = 0; i < image.s(); i += 8)
        px.push_back(i + 0.5f);
    px.push_back(w - 0.5f);
    px.push_back(w);
    for (int i = 0; i < image.t(); i += 8)
        py.push_back(i + 0.5f);
    py.push_back(h - 0.5f);
    py.push_back(h);
    for (;;)
    {
        std::vector<bool> splitX(px.size() - 1), splitY(py.size() - 1);
        bool any = false;
        for (size_t j = 0; j + 1 < px.size(); j++)
            for (size_t k = 0; k + 1 < py.size(); k++)
            {
                const float x0 = px[j], x1 = px[j + 1], y0 = py[k], y1 = py[k + 1];
                const float e = SkyCellError(image, x0 / w, x1 / w, y0 / h, y1 / h);
                if (e <= SKY_TOLERANCE)
                    continue;
                // Halved the way that helps: round the horizon, up the sky, or both.
                float xm, ym;
                const bool canX = HalvingCentre(x0, x1, &xm), canY = HalvingCentre(y0, y1, &ym);
                const float ex = canX ? std::max(SkyCellError(image, x0 / w, xm / w, y0 / h, y1 / h),
                                                 SkyCellError(image, xm / w, x1 / w, y0 / h, y1 / h))
                                      : e;
                const float ey = canY ? std::max(SkyCellError(image, x0 / w, x1 / w, y0 / h, ym / h),
                                                 SkyCellError(image, x0 / w, x1 / w, ym / h, y1 / h))
                                      : e;
                bool byX = canX && ex < e * 0.9f, byY = canY && ey < e * 0.9f;
                if (byX && byY && std::min(ex, ey) <= SKY_TOLERANCE)
                    (ex <= ey ? byY : byX) = false;
                if (!byX && !byY)
                    byX = canX, byY = canY;
                splitX[j] = splitX[j] || byX;
                splitY[k] = splitY[k] || byY;
                any = any || byX || byY;
            }
        if (!any)
            break;
        const auto halve = [](std::vector<float>& xs, const std::vector<bool>& split) {
            std::vector<float> out;
            for (size_t i = 0; i + 1 < xs.size(); i++)
            {
                out.push_back(xs[i]);
                float centre;
                if (split[i] && HalvingCentre(xs[i], xs[i + 1], &centre))
                    out.push_back(centre);
            }
            out.push_back(xs.back());
            xs = out;
        };
        halve(px, splitX);
        halve(py, splitY);
    }
    us.clear();
    ts.clear();
    for (float x : px)
        us.push_back(x / w);
    for (float y : py)
        ts.push_back(y / h);
}

// `painted`: the sky's colours lie at the dome's vertices instead of in a picture, which the
// software renderer would otherwise read for every sky pixel, magnified some 50 times. For
// skies without clouds, whose colours change smoothly, and which the program neither tints
// nor brightens (the night sky keeps its picture).
osg::Node* MakeDome(const TSkyStyle& style, const char* name, bool painted)
{
    // Radius 5000 for a far plane of 5500 (the program scales it to the real far plane);
    // seen from inside: faces point inward.
    const float R = 5000.0f;
    osg::ref_ptr<osg::Image> picture = SkyImage(style);
    std::vector<float> us, ts;
    if (painted)
        SkyVertexGrid(*picture, us, ts);
    else
    {
        for (int j = 0; j <= 32; j++)
            us.push_back(j / 32.0f);
        for (int k = 0; k <= 10; k++)
            ts.push_back(k / 10.0f);
    }
    TMesh dome;
    std::vector<unsigned> prev;
    for (float t : ts)
    {
        const float elev = (DOME_BELOW + (90 - DOME_BELOW) * t) * PI / 180;
        std::vector<unsigned> ring;
        for (float u : us)
        {
            const float head = 2 * PI * u;
            const osg::Vec3 d(std::sin(head) * std::cos(elev), std::cos(head) * std::cos(elev), std::sin(elev));
            const osg::Vec4 colour =
                painted ? osg::Vec4(SkyVertexColour(*picture, u, t) / 255.0f, 1) : osg::Vec4(1, 1, 1, 1);
            ring.push_back(dome.Vertex(d * R, -d, colour, {u, t}));
        }
        if (!prev.empty())
            for (size_t j = 0; j + 1 < us.size(); j++)
            {
                dome.Tri(prev[j], ring[j], ring[j + 1]);
                dome.Tri(prev[j], ring[j + 1], prev[j + 1]);
            }
        prev = ring;
    }
    osg::Texture2D* texture = nullptr;
    if (!painted)
    {
        texture = Texture(picture.get());
        texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    }
    osg::Geode* geode = dome.Make(name, texture, 0);
    osg::Geometry* g = geode->getDrawable(0)->asGeometry();
    osg::StateSet* state = g->getOrCreateStateSet();
    if (painted)
    {
        // Unlit: the vertex colours are the sky's.
        state->removeAttribute(osg::StateAttribute::MATERIAL);
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        std::printf("%s: %zu x %zu vertices\n", name, us.size(), ts.size());
    }
    else
    {
        // Its own light: emission only, so the program can tint it by night through the emission.
        osg::Material* m = new osg::Material;
        m->setColorMode(osg::Material::OFF);
        m->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(0, 0, 0, 1));
        m->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0, 0, 0, 1));
        m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0, 0, 0, 1));
        m->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 1, 1, 1));
        state->setAttributeAndModes(m);
    }
    // Behind everything: drawn first.
    state->setRenderBinDetails(-1, "RenderBin");
    state->setMode(GL_FOG, osg::StateAttribute::OFF);
    return geode;
}

osg::Image* SunImage()
{
    const int n = 64;
    osg::Image* image = NewImage(n, n, true);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float d = std::sqrt((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f)) / 32.0f;
            const float core = Clamp01((0.22f - d) * 30.0f);
            const float glow = std::exp(-d * 6.0f) * (1 - Clamp01((d - 0.9f) * 10));
            const float a = Clamp01(core + glow);
            Put(image, x, y, osg::Vec4(1.0f, 0.97f, 0.85f + 0.15f * core, a));
        }
    return image;
}

// The moon's disc lit from the right: `lit` 0 new, 0.5 first quarter, 1 full.
osg::Image* MoonImage(float lit, float brightness)
{
    const int n = 64;
    osg::Image* image = NewImage(n, n, true);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float u = (x - 31.5f) / 30.0f, v = (y - 31.5f) / 30.0f;
            const float r2 = u * u + v * v;
            if (r2 > 1)
            {
                Put(image, x, y, osg::Vec4(0, 0, 0, 0));
                continue;
            }
            // The terminator: points whose x beyond the ellipse of half-width |1 - 2 lit| are lit.
            const float halfWidth = std::sqrt(1 - v * v);
            const float term = (1 - 2 * lit) * halfWidth;
            float light = lit >= 1 ? 1.0f : (u > term ? 1.0f : 0.0f);
            if (lit <= 0)
                light = 0;
            const float maria = 0.82f + 0.18f * Fbm(u * 3 + 5, v * 3 + 5, 101, 3);
            const float g = (0.06f + 0.94f * light) * maria * brightness;
            Put(image, x, y, osg::Vec4(g, g, g * 0.96f, Clamp01((1 - std::sqrt(r2)) * 20)));
        }
    return image;
}

// ---------------------------------------------------------------- scenario files

std::string FeatureClasses()
{
    return FeatureClassText("Feature classes of the Island (written by tools/islandgen).",
                            {
                                {"Island_Terrain", "Island_Terrain.ive", "TERRAIN", false, false},
                                {"Island_Runway", "Island_Runway.ive", "RUNWAY", false, false},
                                {"Island_HeliPad", "Island_HeliPad.ive", "TERRAIN", false, false},
                                {"Island_Hangar", "Island_Hangar.ive", "MODELS", false, false},
                                {"Island_Tree", "Island_Tree.ive", "TREES", false, false},
                                {"Island_Spectator", "Island_Spectator.ive", "PEOPLE", false, false},
                                // The installations: turbines and towers are worked by the program,
                                // so every instance has nodes of its own.
                                {"WIND_TURBINE_OFFSHORE", "Island_WindTurbine.osgb", "CODE", false, true},
                                {"TOWER220KV", "Island_Tower220kV.osgb", "CODE", false, true},
                                {"TOWER_COMMS_A", "Island_CommsTower.osgb", "MODELS", false, false},
                                {"ELECT_CABIN", "Island_ElectCabin.osgb", "MODELS", false, false},
                                {"SOLAR_PANEL", "Island_SolarPanel.osgb", "MODELS", false, false},
                            });
}

std::string ScenarioFile()
{
    std::string s;
    // Start rows: runway, heli pad, hand launch. Heights -1000 lie on the ground. The pilots
    // stand 1.8 m over the field, north of the runway. Row 0 takes off west from the pilots'
    // left, row 1 east from their right, row 2 east from the runway's west end with the pilot
    // behind the model.
    const float eye = FIELD_Z + 1.8f;
    const float pilotX = -199.2f, pilotY = 462.35f;
    // The windsock at the runway's east end, in sight of the pilots and out of their way.
    const float sock[3] = {-80, 452, -1000};
    const std::vector<TStartRow> rows = {
        {{{-150, RUNWAY_Y, -1000, 270}, {-200, 450, -1000, 180}, {-196, 458, -1000, 180}},
         {pilotX, pilotY, eye}, {sock[0], sock[1], sock[2]}},
        {{{-250, RUNWAY_Y, -1000, 90}, {-200, 450, -1000, 180}, {-202, 458, -1000, 180}},
         {pilotX, pilotY, eye}, {sock[0], sock[1], sock[2]}},
        {{{-290, RUNWAY_Y, -1000, 90}, {-200, 450, -1000, 180}, {-306, RUNWAY_Y, -1000, 90}},
         {-310, RUNWAY_Y, eye}, {sock[0], sock[1], sock[2]}},
    };
    // The opening camera flight: in from the sea in the south-west, over the field's western
    // half, round behind the pilots; it ends at the eye of the first row's pilot, looking at the
    // model on the runway with the pilot's view's first zoom (21 degrees), so that the pilot's
    // view takes over without a jump.
    TScenarioDef def{1, "ISLAND", "Island_Thumb.jpg", "N 39 52 11.20", "E 4 15 32.60", 100, FIELD_Z, 200, 5000,
                     {{-600, -700, 130, 16.7f, -6, 0},
                      {-420, 150, 60, 30, -6.6f, 0},
                      {-262, 470, 26, 105, -2, 0},
                      {}},
                     21, RUNWAY_X, RUNWAY_Y, RUNWAY_HEADING};
    const TStartRow& first = rows.front();
    PilotViewWaypoint(first, first.cam[2], GroundHeight(first.model[0][0], first.model[0][1]), def.path[3]);
    s += ScenarioBlockText(def);
    s += StartRowsText(rows);

    std::vector<TPlaced> placed = {
        {"Island_Terrain", 0, 0, 0, 0, 0},
        {"Island_Runway", RUNWAY_X, RUNWAY_Y, 0, RUNWAY_HEADING, 1},
        {"Island_HeliPad", -200, 450, 0, 0, 1},
        {"Island_HeliPad", PAD_X, PAD_Y, 0, 0, 1},
        // East of the pilots, its door towards them.
        {"Island_Hangar", -40, 470, 0, 180, 1},
    };
    // Trees in clumps on the island, clear of the field, the pad, the beach and the steepest rocks.
    int planted = 0;
    for (int k = 0; k < 4000 && planted < 70; k++)
    {
        const float x = -1100 + 2200 * Hash(k, 1, 77), y = -700 + 1900 * Hash(k, 2, 77);
        const float h = GroundHeight(x, y);
        if (FieldBlend(x, y) < 1 || PadBlend(x, y) < 1 || h < 4 || h > 60 ||
            Fbm(x / 90.0f, y / 90.0f, 47, 3) < 0.5f)
            continue;
        placed.push_back({"Island_Tree", std::round(x), std::round(y), 0, std::round(360 * Hash(k, 3, 77)), 1});
        ++planted;
    }
    // A row along the field's southern edge, seen by the pilots across the runway.
    for (int k = 0; k < 8; k++)
        placed.push_back({"Island_Tree", -400.0f + 35 * k, 200.0f + 6 * (k % 2), 0, 40.0f * k, 1});
    // The installations. Five turbines in a row off the south coast, facing west; the first
    // four are worked, the fifth stands still. The program turns the wind into the worked
    // turbines on the first start row, so they face the wind a model on that row takes off
    // into: down the runway from the west, not across it.
    for (int k = 0; k < 5; k++)
        placed.push_back({"WIND_TURBINE_OFFSHORE", -700.0f + 350 * k, -1300, 0, 270, 0});
    // A transmission line over the northern hills towards the east-north-east, 280 m spans.
    const float lineHeading = 75 * PI / 180;
    for (int k = 0; k < 4; k++)
        placed.push_back({"TOWER220KV", std::round(-560 + 280 * k * std::sin(lineHeading)),
                          std::round(520 + 280 * k * std::cos(lineHeading)), 0, 75, 1});
    // The comms tower and its cabin at the field's western end, solar rows at its eastern end.
    placed.push_back({"TOWER_COMMS_A", -480, 300, 0, 0, 1});
    placed.push_back({"ELECT_CABIN", -470, 293, 0, 90, 1});
    for (int row = 0; row < 3; row++)
        for (int k = 0; k < 3; k++)
            placed.push_back({"SOLAR_PANEL", 40.0f + 9 * k, 250.0f - 5 * row, 0, 0, 1});
    // Spectators south of the runway, across it from the pilots, at least 50 m from every
    // start row's model position (the nearest, the heli pad's, is 70 m away).
    const float spectators[][2] = {{-206, 380}, {-201, 379}, {-197, 381}, {-192, 379.5f}};
    for (int k = 0; k < 4; k++)
        placed.push_back({"Island_Spectator", spectators[k][0], spectators[k][1], 0, 10.0f - 7 * k, 1});
    // The stars game. Round 1 on the runway's centre line at the height of a model's wheels,
    // west of row 0, which takes off west: a take-off run collects them. The stars face along
    // the runway.
    for (int k = 0; k < 3; k++)
        placed.push_back({"STAR-Y", -162.0f - 8 * k, RUNWAY_Y, STAR_WHEEL_HEIGHT_M, RUNWAY_HEADING, 1, 1});
    // Round 2 round the field at circuit height, round 3 higher and further out.
    const struct
    {
        const char* cls;
        float x, y, z, heading;
        int group;
    } air[] = {
        {"STAR-B", -330, 450, 25, 0, 2},   {"STAR-B", -260, 530, 30, 90, 2}, {"STAR-S", -140, 540, 35, 90, 2},
        {"STAR-B", -60, 450, 30, 0, 2},    {"STAR-S", -180, 360, 25, 90, 2},
        {"STAR-S", -420, 440, 50, 0, 3},   {"STAR-G", -260, 600, 60, 90, 3}, {"STAR-S", -40, 580, 55, 90, 3},
        {"STAR-G", 20, 420, 60, 0, 3},     {"STAR-S", -300, 300, 45, 90, 3},
    };
    for (const auto& a : air)
        placed.push_back({a.cls, a.x, a.y, a.z, a.heading, 1, a.group});
    s += FeatureInstText(placed);
    return s;
}

osg::Image* Thumbnail()
{
    const int w = 160, h = 90;
    osg::Image* image = NewImage(w, h, false);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            const float wx = (x - w / 2) * 18.0f, wy = (y - h / 2) * 18.0f + 250;
            const float g = GroundHeight(wx, wy);
            osg::Vec4 c = g < 0 ? osg::Vec4(0.10f, 0.30f, 0.45f, 1) : GroundColour(wx, wy, g, 0);
            if (std::fabs(wx - RUNWAY_X) < 110 && std::fabs(wy - RUNWAY_Y) < 9)
                c = osg::Vec4(0.3f, 0.3f, 0.3f, 1);
            Put(image, x, y, c);
        }
    return image;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: islandgen <repository root>\n");
        return 2;
    }
    g_Data = std::string(argv[1]) + "/Data/";
    bool ok = true;
    osg::ref_ptr<osg::Node> keep;
    auto node = [&](osg::Node* n, const char* file) {
        keep = n;
        ok &= WriteNode(n, file);
    };
    auto image = [&](osg::Image* i, const char* file) {
        osg::ref_ptr<osg::Image> hold = i;
        ok &= WriteImage(i, file);
    };
    node(MakeTerrain(), "Island_Terrain.ive");
    node(MakeRunway(), "Island_Runway.ive");
    node(MakeHeliPad(), "Island_HeliPad.ive");
    node(MakeHangar(), "Island_Hangar.ive");
    node(MakeTree(), "Island_Tree.ive");
    node(MakeSpectator(), "Island_Spectator.ive");
    node(MakeWindTurbine(), "Island_WindTurbine.osgb");
    node(MakeTower220(), "Island_Tower220kV.osgb");
    node(MakeCommsTower(), "Island_CommsTower.osgb");
    node(MakeElectCabin(), "Island_ElectCabin.osgb");
    node(MakeSolarPanel(), "Island_SolarPanel.osgb");
    node(MakeWindPost(), "Wind_Post.ive");
    node(MakeWindsock(), "Windsock.ive");
    image(WindsockShadow(), "Sh-Windsock.tga");

    // Each dome's sun glow stands where the program puts the sun: at local heading -offset.
    const osg::Vec4 none(0, 0, 0, 1);
    const TSkyStyle clear{{0.16f, 0.36f, 0.78f, 1}, {0.70f, 0.82f, 0.94f, 1}, {0.55f, 0.62f, 0.70f, 1},
                          195, 27, {1.0f, 0.95f, 0.8f, 1}, 6, 0};
    const TSkyStyle mixed{{0.22f, 0.42f, 0.75f, 1}, {0.72f, 0.80f, 0.88f, 1}, {0.55f, 0.60f, 0.66f, 1},
                          0, 40, {1.0f, 0.95f, 0.85f, 1}, 6, 1};
    const TSkyStyle sunset{{0.12f, 0.16f, 0.40f, 1}, {0.98f, 0.58f, 0.30f, 1}, {0.40f, 0.25f, 0.22f, 1},
                           5, 9, {1.0f, 0.62f, 0.25f, 1}, 12, 0};
    const TSkyStyle cirrus{{0.14f, 0.34f, 0.74f, 1}, {0.68f, 0.80f, 0.93f, 1}, {0.55f, 0.62f, 0.70f, 1},
                           90, 30, {1.0f, 0.95f, 0.8f, 1}, 6, 2};
    const TSkyStyle night{{0.03f, 0.04f, 0.10f, 1}, {0.10f, 0.12f, 0.22f, 1}, {0.05f, 0.06f, 0.10f, 1},
                          0, -100, none, 1, 0};
    node(MakeDome(clear, "SkyDomeCH", true), "SkyDomeCH.ive");
    node(MakeDome(mixed, "SkyDomeMIX", false), "SkyDomeMIX.ive");
    node(MakeDome(sunset, "SkyDomeSS", true), "SkyDomeSS.ive");
    node(MakeDome(cirrus, "SkyDomeCIR", false), "SkyDomeCIR.ive");
    node(MakeDome(night, "SkyDomeNight", false), "SkyDomeNight.ive");

    image(SunImage(), "Sun1_v3.tga");
    image(MoonImage(0.0f, 1.0f), "Moon_000_N.tga");
    image(MoonImage(0.5f, 1.0f), "Moon_250_Q1.tga");
    image(MoonImage(1.0f, 1.0f), "Moon_500_F.tga");
    image(MoonImage(0.8f, 0.9f), "Moon_500.tga");
    image(Thumbnail(), "Island_Thumb.jpg");

    ok &= WriteText(FeatureClasses(), "FeatureClass_Island.txt");
    ok &= WriteText(ScenarioFile(), "SCN_Island.txt");
    return ok ? 0 : 1;
}
