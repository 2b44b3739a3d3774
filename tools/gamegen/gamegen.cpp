// gamegen - writes the content of the stars game and the birds, all procedural.
//
// Data/ (flat, as the program reads it):
//   GameStar_Y.osgb, GameStar_B.osgb, GameStar_S.osgb, GameStar_G.osgb
//                         flat five-pointed stars about 1 m across in yellow, blue, silver and
//                         gold, standing upright in the x-z plane (face along y), unlit so that
//                         they glow alike by day and in shade
//   FeatureClass_Game.txt the feature classes "STAR-Y", "STAR-B", "STAR-S", "STAR-G" (kind CODE,
//                         so the scene's visibility options never hide them; no collision, so
//                         the model flies through them)
//   Bird.tga              a bird seen from above, head towards the top of the picture, with alpha
//
// A scenario places the stars by GROUP_ID, one group per round.
//   tools/gamegen/build.sh && tools/gamegen/gamegen <repository root>
#include <cmath>
#include <cstdio>
#include <string>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osgDB/WriteFile>

#include "../islandgen/SiteKit.h"

using namespace sitekit;

namespace
{
// Outer and inner radius of the star, m; its thickness, m.
constexpr float STAR_OUTER_M = 0.55f;
constexpr float STAR_INNER_M = 0.23f;
constexpr float STAR_HALF_THICKNESS_M = 0.03f;

osg::Node* MakeStar(const osg::Vec4& colour, const char* name)
{
    TMesh star;
    // Ten rim points in the x-z plane, point up; a front and a back face and the rim's sides.
    osg::Vec3 rim[10];
    for (int k = 0; k < 10; k++)
    {
        const float a = PI / 2 + k * PI / 5;
        const float r = (k % 2) ? STAR_INNER_M : STAR_OUTER_M;
        rim[k] = osg::Vec3(r * std::cos(a), 0, r * std::sin(a));
    }
    const osg::Vec3 front(0, -STAR_HALF_THICKNESS_M, 0), back(0, STAR_HALF_THICKNESS_M, 0);
    const osg::Vec4 bright = colour * 1.15f, edge = colour * 0.7f;
    const unsigned cf = star.Vertex(front, {0, -1, 0}, bright), cb = star.Vertex(back, {0, 1, 0}, bright);
    for (int k = 0; k < 10; k++)
    {
        const osg::Vec3& a = rim[k];
        const osg::Vec3& b = rim[(k + 1) % 10];
        // Faces: the rim a little thinner than the centre, so the star looks bevelled.
        const unsigned fa = star.Vertex(a + front * 0.3f, {0, -1, 0}, colour);
        const unsigned fb = star.Vertex(b + front * 0.3f, {0, -1, 0}, colour);
        star.Tri(cf, fb, fa);
        const unsigned ba = star.Vertex(a + back * 0.3f, {0, 1, 0}, colour);
        const unsigned bb = star.Vertex(b + back * 0.3f, {0, 1, 0}, colour);
        star.Tri(cb, ba, bb);
        star.Quad(a + front * 0.3f, b + front * 0.3f, b + back * 0.3f, a + back * 0.3f, edge);
    }
    osg::Geode* geode = star.Make(name);
    osg::StateSet* state = geode->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    state->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    return geode;
}

// Inside an ellipse centred at (cx, cy) with radii (rx, ry), turned by angle a (rad): 1 inside,
// fading to 0 over one pixel at the edge.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry, float a)
{
    const float dx = x - cx, dy = y - cy;
    const float u = (dx * std::cos(a) + dy * std::sin(a)) / rx;
    const float v = (-dx * std::sin(a) + dy * std::cos(a)) / ry;
    const float r = std::sqrt(u * u + v * v);
    const float px = 1.0f / std::fmin(rx, ry);
    return Clamp01((1.0f - r) / px + 0.5f);
}

// 64 x 64: image rows count up the picture (row 63 at the top), so the head (top) lies at high
// rows, which is forward when the texture's v runs along the bird's flight.
osg::Image* MakeBird()
{
    const int n = 64;
    osg::Image* image = NewImage(n, n, true);
    const osg::Vec4 body(0.20f, 0.17f, 0.14f, 1), wing(0.30f, 0.26f, 0.22f, 1), tip(0.10f, 0.09f, 0.08f, 1);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            float a = 0;
            osg::Vec4 c = body;
            // Body from tail to head along the middle, head a small disc at the top.
            const float b = std::fmax(Ellipse(px, py, 32, 34, 4.5f, 17, 0), Ellipse(px, py, 32, 52, 4, 4, 0));
            // Tail: a fan below the body.
            const float t = Ellipse(px, py, 32, 15, 6.5f, 6, 0) * (py < 20 ? 1.0f : 0.0f);
            // Wings swept back a little; darker tips.
            const float wl = Ellipse(px, py, 17, 38, 16, 5, -0.18f), wr = Ellipse(px, py, 47, 38, 16, 5, 0.18f);
            const float w = std::fmax(wl, wr);
            if (w > 0)
            {
                const float out = std::fabs(px - 32) / 30.0f;
                c = Mix(wing, tip, (out - 0.6f) * 3.0f);
                a = w;
            }
            if (b > 0 || t > 0)
            {
                c = body;
                a = std::fmax(a, std::fmax(b, t));
            }
            c.a() = a;
            Put(image, x, y, a > 0 ? c : osg::Vec4(0, 0, 0, 0));
        }
    return image;
}

std::string FeatureClasses()
{
    return FeatureClassText("Feature classes of the stars game (written by tools/gamegen).",
                            {
                                {"STAR-Y", "GameStar_Y.osgb", "CODE", true, false},
                                {"STAR-B", "GameStar_B.osgb", "CODE", true, false},
                                {"STAR-S", "GameStar_S.osgb", "CODE", true, false},
                                {"STAR-G", "GameStar_G.osgb", "CODE", true, false},
                            });
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: gamegen <repository root>\n");
        return 2;
    }
    g_Data = std::string(argv[1]) + "/Data/";
    bool ok = true;
    auto node = [&](osg::Node* n, const char* file) {
        osg::ref_ptr<osg::Node> keep = n;
        ok &= WriteNode(n, file);
    };
    node(MakeStar({1.0f, 0.85f, 0.10f, 1}, "StarYellow"), "GameStar_Y.osgb");
    node(MakeStar({0.20f, 0.45f, 1.0f, 1}, "StarBlue"), "GameStar_B.osgb");
    node(MakeStar({0.78f, 0.80f, 0.84f, 1}, "StarSilver"), "GameStar_S.osgb");
    node(MakeStar({0.95f, 0.65f, 0.12f, 1}, "StarGold"), "GameStar_G.osgb");
    osg::ref_ptr<osg::Image> bird = MakeBird();
    ok &= WriteImage(bird.get(), "Bird.tga");
    ok &= WriteText(FeatureClasses(), "FeatureClass_Game.txt");
    return ok ? 0 : 1;
}
