// sitegen - writes the flying sites "Fields" and "Desert", all procedural.
//
// Data/ (flat, as the program reads it):
//   SCN_Fields.txt, FeatureClass_Fields.txt    farmland: a patchwork of crops on flat ground,
//   Fields_Ground.osgb                          hedges along some field edges, rolling hills
//   Fields_Strip.osgb, Fields_Pad.osgb          round the horizon; a 250 x 24 m mown grass
//   Fields_Barn.osgb, Fields_Tree.osgb          strip, a rubber mat for helicopters, a red
//   Fields_Thumb.jpg                            barn and broad-leaved trees
//   SCN_Desert.txt, FeatureClass_Desert.txt    dunes round a flat clay pan with a 220 x 14 m
//   Desert_Ground.osgb, Desert_Strip.osgb       dirt strip, a packed pad, boulders and rock
//   Desert_Pad.osgb, Desert_Rock.osgb           outcrops
//   Desert_RockLarge.osgb, Desert_Thumb.jpg
//
// Both sites lie well above the height 0, which the program treats as the water surface.
// Ground meshes are 50 m grids with byte colours and one small tiled detail texture; a skirt
// carries the ground out to the far plane at the height of the grid's border. Everything is
// plain osg::Geometry, so the collision database reads the triangles that are drawn. The same
// source writes the same bytes:
//   tools/sitegen/build.sh && tools/sitegen/sitegen <repository root>
#include <functional>

#include <osg/PolygonOffset>

#include "../islandgen/SiteKit.h"

namespace
{
using namespace sitekit;

const float HALF = 1600.0f;   // m, half edge of the ground grid
const float STEP = 50.0f;     // m, grid spacing

// The ground: a grid of heights and colours, its texture repeating every 10 m, and the skirt
// that carries the border's height out to 15 km.
osg::Node* MakeGround(const char* name, const std::function<float(float, float)>& height,
                      const std::function<osg::Vec4(float, float, float, float)>& colour, osg::Image* detail,
                      float borderZ, const osg::Vec4& borderColour)
{
    const int n = (int)(2 * HALF / STEP) + 1;
    TMesh land;
    std::vector<unsigned> index((size_t)n * n);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
        {
            const float x = -HALF + i * STEP, y = -HALF + j * STEP;
            const float h = height(x, y);
            const float hx = height(x + 5, y) - height(x - 5, y), hy = height(x, y + 5) - height(x, y - 5);
            osg::Vec3 normal(-hx / 10, -hy / 10, 1);
            normal.normalize();
            index[(size_t)j * n + i] = land.Vertex({x, y, h}, normal, colour(x, y, h, 1 - normal.z()), {x / 10, y / 10});
        }
    for (int j = 0; j + 1 < n; j++)
        for (int i = 0; i + 1 < n; i++)
        {
            const unsigned a = index[(size_t)j * n + i], b = index[(size_t)j * n + i + 1];
            const unsigned c = index[(size_t)(j + 1) * n + i + 1], d = index[(size_t)(j + 1) * n + i];
            land.Tri(a, b, c);
            land.Tri(a, c, d);
        }
    osg::Group* group = new osg::Group;
    group->setName(name);
    group->addChild(land.Make("Ground", Texture(detail)));
    TMesh skirt;
    const float far = 15000.0f, z = borderZ;
    skirt.Quad({-far, -far, z}, {far, -far, z}, {far, -HALF, z}, {-far, -HALF, z}, borderColour);
    skirt.Quad({-far, HALF, z}, {far, HALF, z}, {far, far, z}, {-far, far, z}, borderColour);
    skirt.Quad({-far, -HALF, z}, {-HALF, -HALF, z}, {-HALF, HALF, z}, {-far, HALF, z}, borderColour);
    skirt.Quad({HALF, -HALF, z}, {far, -HALF, z}, {far, HALF, z}, {HALF, HALF, z}, borderColour);
    group->addChild(skirt.Make("Skirt", nullptr, 0));
    return group;
}

// Grey grain that tiles every 128 pixels; `streaks` stretches it along x (furrows, ripples).
osg::Image* DetailImage(int seed, float streaks, float contrast)
{
    const int n = 128;
    osg::Image* image = NewImage(n, n, false);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const float v = 0.78f + contrast * (Fbm(x / (8.0f * streaks), y / 8.0f, seed, 3, (int)(16 / streaks)) - 0.5f) +
                            0.5f * contrast * (Hash(x, y, seed) - 0.5f);
            Put(image, x, y, osg::Vec4(v, v, v, 1));
        }
    return image;
}

// A flat strip along y through its origin, 3 cm above it, with its own small texture.
osg::Node* MakeStrip(const char* name, float width, float length, osg::Image* image)
{
    TMesh strip;
    const float hw = width / 2, hl = length / 2, top = 0.03f;
    strip.Quad({-hw, -hl, top}, {hw, -hl, top}, {hw, hl, top}, {-hw, hl, top}, osg::Vec4(1, 1, 1, 1), {1, 1});
    // Skirts into the ground so the edge never floats on a slope.
    const osg::Vec4 edge(0.5f, 0.5f, 0.5f, 1);
    strip.Quad({-hw, -hl, -0.5f}, {-hw, hl, -0.5f}, {-hw, hl, top}, {-hw, -hl, top}, edge);
    strip.Quad({hw, hl, -0.5f}, {hw, -hl, -0.5f}, {hw, -hl, top}, {hw, hl, top}, edge);
    osg::Texture2D* texture = Texture(image);
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    return strip.Make(name, texture, 0.05f);
}

std::string ScenarioText(const TScenarioDef& def, const std::vector<TStartRow>& rows, const std::vector<TPlaced>& placed)
{
    return ScenarioBlockText(def) + StartRowsText(rows) + FeatureInstText(placed);
}

// Start rows shared by both sites: the strip (model 90 m down it, pilots beside it), the pad
// (at `pad`) and the grass beside the pilots, where a model that is thrown starts from their hand.
std::vector<TStartRow> StartRows(const osg::Vec2& pad)
{
    const float px = pad.x(), py = pad.y();
    return {
        {{{0, -90, -1000, 0}, {px, py, -1000, 0}, {14, -66, -1000, 0}}, {14, -62, -1001.7f}, {-20, -40, -1000}},
        {{{px, py, -1000, 0}, {px, py, -1000, 0}, {px, py, -1000, 0}}, {px - 10, py - 14, -1001.7f}, {-20, -40, -1000}},
        {{{18, -56, -1000, 0}, {px, py, -1000, 0}, {18, -56, -1000, 0}}, {17, -58, -1001.7f}, {-20, -40, -1000}},
    };
}

// The opening camera flight written with heights over the ground under each point (the site's
// scenario file holds world heights): its last point is the first row's pilot's eye, looking at
// the model on the strip, with the pilot's view's first zoom (21 degrees).
TScenarioDef IntroOverTheGround(TScenarioDef def, const std::vector<TStartRow>& rows, float (*height)(float, float))
{
    for (int i = 0; i < 3; i++)
        def.path[i][2] += height(def.path[i][0], def.path[i][1]);
    const TStartRow& first = rows.front();
    PilotViewWaypoint(first, height(first.cam[0], first.cam[1]) + 1.7f, height(first.model[0][0], first.model[0][1]),
                      def.path[3]);
    def.finalFov = 21;
    return def;
}

// ---------------------------------------------------------------- Fields

const float FIELDS_Z = 40.0f;
const float FARM_HALF = 1000.0f;   // m: flat farmland within this square

// Flat farmland; rolling hills rise beyond it and settle to a level border.
float FieldsHeight(float x, float y)
{
    const float d = std::max(std::fabs(x), std::fabs(y));
    const float rise = Smooth(Clamp01((d - FARM_HALF) / 250.0f)) * (1 - Smooth(Clamp01((d - HALF + 150) / 150.0f)));
    return FIELDS_Z + rise * (12.0f + 30.0f * Fbm(x / 300.0f, y / 300.0f, 201, 3));
}

// The crop of the field that holds (x, y): fields of 100 m x 150 m in a jittered grid.
osg::Vec4 CropColour(int fx, int fy)
{
    const osg::Vec4 crops[6] = {{0.42f, 0.60f, 0.22f, 1}, {0.80f, 0.70f, 0.36f, 1}, {0.46f, 0.34f, 0.22f, 1},
                                {0.90f, 0.82f, 0.20f, 1}, {0.34f, 0.52f, 0.20f, 1}, {0.62f, 0.62f, 0.30f, 1}};
    return crops[(int)(Hash(fx, fy, 211) * 5.999f)];
}

osg::Vec4 FieldsColour(float x, float y, float h, float slope)
{
    const osg::Vec4 meadow(0.38f, 0.56f, 0.24f, 1), hill(0.33f, 0.48f, 0.22f, 1), wood(0.20f, 0.34f, 0.16f, 1);
    osg::Vec4 c = Mix(meadow, hill, (h - FIELDS_Z) / 10.0f);
    c = Mix(c, wood, (Fbm(x / 120.0f, y / 120.0f, 223, 3) - 0.55f) * 6.0f * Clamp01((h - FIELDS_Z - 5) / 10.0f));
    return Mix(c, c * 0.8f, slope * 6);
}

// The farmland: crop rectangles a hair above the ground, skipped round the strip and the
// pilots' meadow, with hedges (1.8 m) along some of their edges. Returns the crop mesh; the
// hedges go into `hedges`.
void MakeFarmland(osg::Group* group)
{
    TMesh crops, hedges;
    const osg::Vec4 hedge(0.16f, 0.30f, 0.12f, 1);
    const float fw = 100.0f, fh = 150.0f, z = FIELDS_Z + 0.04f;
    for (int fy = -6; fy < 6; fy++)
        for (int fx = -9; fx < 9; fx++)
        {
            const float x0 = fx * fw + 4, x1 = (fx + 1) * fw - 4, y0 = fy * fh + 4, y1 = (fy + 1) * fh - 4;
            // The meadow round the strip and the pilots stays grass.
            if (x1 > -90 && x0 < 90 && y1 > -250 && y0 < 250)
                continue;
            const osg::Vec4 c = CropColour(fx, fy);
            // Rows of the crop run along x or y, field by field.
            const bool alongX = Hash(fx, fy, 213) > 0.5f;
            const osg::Vec2 uv = alongX ? osg::Vec2((x1 - x0) / 40, (y1 - y0) / 6) : osg::Vec2((x1 - x0) / 6, (y1 - y0) / 40);
            crops.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, c, uv);
            if (Hash(fx, fy, 217) < 0.45f)
                hedges.Block({(x0 + x1) / 2, y0 - 4, FIELDS_Z + 0.8f}, {(x1 - x0) / 2, 0, 0}, {0, 0.7f, 0},
                             {0, 0, 1.0f}, hedge);
            if (Hash(fx, fy, 219) < 0.35f)
                hedges.Block({x0 - 4, (y0 + y1) / 2, FIELDS_Z + 0.8f}, {0.7f, 0, 0}, {0, (y1 - y0) / 2, 0},
                             {0, 0, 1.0f}, hedge);
        }
    osg::Geode* cropGeode = crops.Make("Crops", Texture(DetailImage(227, 4.0f, 0.5f)), 0.02f);
    // Drawn in front of the ground they lie on, so distant fields do not flicker into it; the
    // 4 cm they stand above it is all a model rolling onto them feels.
    cropGeode->getDrawable(0)->getOrCreateStateSet()->setAttributeAndModes(new osg::PolygonOffset(-1, -4));
    group->addChild(cropGeode);
    group->addChild(hedges.Make("Hedges", nullptr, 0.02f));
}

osg::Image* GrassStripImage()
{
    // 32 x 256 over 24 x 250 m: mowing stripes along the strip, white corner marks.
    const int w = 32, h = 256;
    osg::Image* image = NewImage(w, h, false);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            const float stripe = (x / 8) % 2 ? 1.06f : 0.94f;
            const float g = stripe * (0.9f + 0.15f * (Fbm(x / 5.0f, y / 5.0f, 229, 2) - 0.5f));
            osg::Vec4 c(0.40f * g, 0.64f * g, 0.26f * g, 1);
            if ((y < 6 || y > h - 7) && (x < 4 || x > w - 5))
                c = osg::Vec4(0.95f, 0.95f, 0.92f, 1);
            Put(image, x, y, c);
        }
    return image;
}

osg::Node* MakeMat(const char* name, float half, const osg::Vec4& colour, const osg::Vec4& mark)
{
    TMesh pad;
    pad.Box({-half, -half, -0.4f}, {half, half, 0.05f}, colour);
    const float z = 0.06f;
    // A cross in the middle.
    pad.Quad({-half * 0.6f, -0.25f, z}, {half * 0.6f, -0.25f, z}, {half * 0.6f, 0.25f, z}, {-half * 0.6f, 0.25f, z}, mark);
    pad.Quad({-0.25f, -half * 0.6f, z}, {0.25f, -half * 0.6f, z}, {0.25f, half * 0.6f, z}, {-0.25f, half * 0.6f, z}, mark);
    return pad.Make(name);
}

// A red timber barn, 12 x 20 m, walls 5 m, a gable roof to 9 m; big doors on the -y end.
osg::Node* MakeBarn()
{
    TMesh barn;
    const osg::Vec4 red(0.58f, 0.14f, 0.10f, 1), roof(0.30f, 0.30f, 0.32f, 1), white(0.92f, 0.9f, 0.86f, 1);
    const float hw = 6, hd = 10, wall = 5, ridge = 9;
    barn.Quad({-hw, -hd, 0}, {hw, -hd, 0}, {hw, -hd, wall}, {-hw, -hd, wall}, red);
    barn.Quad({hw, hd, 0}, {-hw, hd, 0}, {-hw, hd, wall}, {hw, hd, wall}, red);
    barn.Quad({hw, -hd, 0}, {hw, hd, 0}, {hw, hd, wall}, {hw, -hd, wall}, red);
    barn.Quad({-hw, hd, 0}, {-hw, -hd, 0}, {-hw, -hd, wall}, {-hw, hd, wall}, red);
    barn.Quad({-hw, -hd, -0.5f}, {hw, -hd, -0.5f}, {hw, -hd, 0}, {-hw, -hd, 0}, red);
    // Gables.
    barn.Quad({-hw, -hd, wall}, {hw, -hd, wall}, {0, -hd, ridge}, {0, -hd, ridge}, red);
    barn.Quad({hw, hd, wall}, {-hw, hd, wall}, {0, hd, ridge}, {0, hd, ridge}, red);
    // Roof with eaves.
    barn.Quad({hw + 0.4f, -hd - 0.4f, wall - 0.3f}, {hw + 0.4f, hd + 0.4f, wall - 0.3f}, {0, hd + 0.4f, ridge},
              {0, -hd - 0.4f, ridge}, roof);
    barn.Quad({-hw - 0.4f, hd + 0.4f, wall - 0.3f}, {-hw - 0.4f, -hd - 0.4f, wall - 0.3f}, {0, -hd - 0.4f, ridge},
              {0, hd + 0.4f, ridge}, roof);
    // Doors with a white frame and cross.
    const float y = -hd - 0.05f;
    barn.Quad({-3.2f, y, 0}, {3.2f, y, 0}, {3.2f, y, 4.2f}, {-3.2f, y, 4.2f}, white);
    barn.Quad({-3.0f, y - 0.02f, 0.1f}, {3.0f, y - 0.02f, 0.1f}, {3.0f, y - 0.02f, 4.0f}, {-3.0f, y - 0.02f, 4.0f},
              red * 0.8f);
    barn.Beam({-3.0f, y - 0.05f, 0.2f}, {3.0f, y - 0.05f, 3.9f}, 0.2f, white);
    barn.Beam({3.0f, y - 0.05f, 0.2f}, {-3.0f, y - 0.05f, 3.9f}, 0.2f, white);
    return barn.Make("Barn", nullptr, 0.05f);
}

// A broad-leaved tree, 11 m: trunk and a rounded crown of three lumps.
osg::Node* MakeLeafTree()
{
    TMesh tree;
    const osg::Vec4 bark(0.33f, 0.25f, 0.18f, 1);
    tree.Lathe({0, 0, -0.3f}, {0, 0, 1}, {{0, 0.35f}, {5.0f, 0.25f}}, 6, [&](int, int) { return bark; });
    const float lumps[3][4] = {{0, 0, 7.0f, 3.6f}, {1.6f, 0.8f, 8.6f, 2.6f}, {-1.4f, -0.9f, 8.2f, 2.7f}};
    for (int k = 0; k < 3; k++)
    {
        const float* l = lumps[k];
        std::vector<osg::Vec2> profile;
        for (int i = 0; i <= 5; i++)
        {
            const float a = PI * i / 5;
            profile.push_back({-l[3] * std::cos(a), l[3] * std::sin(a) + 0.01f});
        }
        const osg::Vec4 leaf(0.20f + 0.04f * k, 0.40f + 0.03f * k, 0.14f, 1);
        tree.Lathe({l[0], l[1], l[2]}, {0, 0, 1}, profile, 8,
                   [&](int ring, int j) { return leaf * (0.75f + 0.08f * ring + 0.06f * (j % 2)); });
    }
    return tree.Make("LeafTree");
}

void WriteFields(bool& ok)
{
    osg::ref_ptr<osg::Node> ground = MakeGround("Fields", FieldsHeight, FieldsColour, DetailImage(231, 1.0f, 0.35f),
                                                FieldsHeight(HALF, HALF), osg::Vec4(0.33f, 0.47f, 0.24f, 1));
    MakeFarmland(ground->asGroup());
    ok &= WriteNode(ground.get(), "Fields_Ground.osgb");
    osg::ref_ptr<osg::Node> keep = MakeStrip("GrassStrip", 24, 250, GrassStripImage());
    ok &= WriteNode(keep.get(), "Fields_Strip.osgb");
    keep = MakeMat("Mat", 3.0f, osg::Vec4(0.18f, 0.18f, 0.19f, 1), osg::Vec4(0.9f, 0.9f, 0.9f, 1));
    ok &= WriteNode(keep.get(), "Fields_Pad.osgb");
    keep = MakeBarn();
    ok &= WriteNode(keep.get(), "Fields_Barn.osgb");
    keep = MakeLeafTree();
    ok &= WriteNode(keep.get(), "Fields_Tree.osgb");

    ok &= WriteText(FeatureClassText("Feature classes of Fields (written by tools/sitegen).",
                                     {
                                         {"Fields_Ground", "Fields_Ground.osgb", "TERRAIN", false, false},
                                         {"Fields_Strip", "Fields_Strip.osgb", "RUNWAY", false, false},
                                         {"Fields_Pad", "Fields_Pad.osgb", "TERRAIN", false, false},
                                         {"Fields_Barn", "Fields_Barn.osgb", "MODELS", false, false},
                                         {"Fields_Tree", "Fields_Tree.osgb", "TREES", false, false},
                                     }),
                    "FeatureClass_Fields.txt");

    std::vector<TPlaced> placed = {
        {"Fields_Ground", 0, 0, 0, 0, 0},
        {"Fields_Strip", 0, 0, 0, 0, 1},
        {"Fields_Pad", 36, -40, 0, 0, 1},
        {"Fields_Barn", -70, 150, 0, 15, 1},
    };
    // A line of trees behind the pilots and along the farm track, clumps out in the fields.
    for (int k = 0; k < 9; k++)
        placed.push_back({"Fields_Tree", 60.0f + 3 * (k % 2), -200.0f + 28 * k, 0, 37.0f * k, 1});
    for (int k = 0, planted = 0; k < 2000 && planted < 40; k++)
    {
        const float x = -950 + 1900 * Hash(k, 1, 233), y = -900 + 1800 * Hash(k, 2, 233);
        if (std::fabs(x) < 140 && std::fabs(y) < 300)
            continue;
        if (Fbm(x / 150.0f, y / 150.0f, 237, 2) < 0.56f)
            continue;
        placed.push_back({"Fields_Tree", std::round(x), std::round(y), 0, std::round(360 * Hash(k, 3, 233)), 1});
        ++planted;
    }
    ok &= WriteText(ScenarioText(IntroOverTheGround({101, "FIELDS", "Fields_Thumb.jpg", "N 48 8 30.00", "E 11 34 10.00", 90,
                                                     FIELDS_Z, 160, 5000,
                                                     {{-260, -600, 90, 20, -8, 0},
                                                      {-90, -260, 40, 15, -6, 0},
                                                      {25, -130, 12, -10, -3, 0},
                                                      {}}},
                                                    StartRows({36, -40}), FieldsHeight),
                                 StartRows({36, -40}), placed),
                    "SCN_Fields.txt");

    osg::ref_ptr<osg::Image> thumb = NewImage(160, 90, false);
    for (int y = 0; y < 90; y++)
        for (int x = 0; x < 160; x++)
        {
            const float wx = (x - 80) * 12.0f, wy = (y - 45) * 12.0f;
            osg::Vec4 c = CropColour((int)std::floor(wx / 100), (int)std::floor(wy / 150));
            if (std::fabs(wx) < 90 && std::fabs(wy) < 250)
                c = osg::Vec4(0.38f, 0.56f, 0.24f, 1);
            if (std::fabs(wx) < 12 && std::fabs(wy) < 125)
                c = osg::Vec4(0.46f, 0.70f, 0.30f, 1);
            Put(thumb.get(), x, y, c);
        }
    ok &= WriteImage(thumb.get(), "Fields_Thumb.jpg");
}

// ---------------------------------------------------------------- Desert

const float DESERT_Z = 300.0f;
const float PAN_RADIUS = 320.0f;   // m: the flat clay pan round the strip

// Transverse dunes across the wind (from the west), their crests bent by noise, rising from
// the pan; a level plain at the border.
float DesertHeight(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float out = Smooth(Clamp01((r - PAN_RADIUS) / 200.0f)) *
                      (1 - Smooth(Clamp01((std::max(std::fabs(x), std::fabs(y)) - HALF + 150) / 150.0f)));
    const float warp = 120.0f * (Fbm(x / 500.0f, y / 500.0f, 301, 2) - 0.5f);
    const float phase = (x + warp) / 260.0f;
    const float f = phase - std::floor(phase);
    // Gentle windward slope, steep lee face.
    const float dune = f < 0.8f ? f / 0.8f : (1 - f) / 0.2f;
    const float size = 10.0f + 18.0f * Fbm(x / 400.0f, y / 400.0f, 307, 2);
    return DESERT_Z + out * (size * Smooth(dune) + 6.0f * Fbm(x / 150.0f, y / 150.0f, 311, 2));
}

osg::Vec4 DesertColour(float x, float y, float h, float slope)
{
    const osg::Vec4 sand(0.86f, 0.70f, 0.48f, 1), ridge(0.93f, 0.80f, 0.58f, 1), clay(0.80f, 0.74f, 0.62f, 1);
    osg::Vec4 c = Mix(sand, ridge, (h - DESERT_Z - 12) / 15.0f);
    c = Mix(c, c * 0.82f, slope * 5);
    const float r = std::sqrt(x * x + y * y);
    return Mix(clay, c, (r - PAN_RADIUS + 60) / 140.0f);
}

osg::Image* DirtStripImage()
{
    // 32 x 256 over 14 x 220 m: packed dirt, two darker wheel tracks, stones at the edges.
    const int w = 32, h = 256;
    osg::Image* image = NewImage(w, h, false);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            float g = 0.92f + 0.18f * (Fbm(x / 4.0f, y / 4.0f, 313, 3) - 0.5f) + 0.08f * (Hash(x, y, 317) - 0.5f);
            if (std::abs(x - 11) < 2 || std::abs(x - 20) < 2)
                g *= 0.86f;
            osg::Vec4 c(0.66f * g, 0.52f * g, 0.36f * g, 1);
            if ((x < 2 || x > w - 3) && (y / 8) % 2 == 0)
                c = osg::Vec4(0.90f, 0.88f, 0.84f, 1);   // whitewashed edge stones
            Put(image, x, y, c);
        }
    return image;
}

// A lumpy rock about `size` across: a sphere pushed in and out by noise, flattened, its foot
// sunk into the sand.
osg::Node* MakeRock(const char* name, float size, int seed)
{
    TMesh rock;
    const int rings = 7, segs = 12;
    std::vector<unsigned> prev;
    for (int k = 0; k <= rings; k++)
    {
        const float lat = PI * k / rings - PI / 2;
        std::vector<unsigned> ring;
        for (int j = 0; j <= segs; j++)
        {
            const float lon = 2 * PI * (j % segs) / segs;
            osg::Vec3 d(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
            const float bump = 0.75f + 0.5f * Noise(d.x() * 2 + 5, d.y() * 2 + d.z() * 3 + 5, seed);
            const osg::Vec3 p(d.x() * size * 0.5f * bump, d.y() * size * 0.45f * bump,
                              (d.z() * 0.5f + 0.3f) * size * 0.55f * bump);
            const float tone = 0.85f + 0.3f * Noise(d.x() * 4 + 9, d.z() * 4 + 9, seed + 1);
            ring.push_back(rock.Vertex(p, d, osg::Vec4(0.58f * tone, 0.42f * tone, 0.32f * tone, 1)));
        }
        if (!prev.empty())
            for (int j = 0; j < segs; j++)
            {
                rock.Tri(prev[j], prev[j + 1], ring[j + 1]);
                rock.Tri(prev[j], ring[j + 1], ring[j]);
            }
        prev = ring;
    }
    return rock.Make(name, nullptr, 0.05f);
}

void WriteDesert(bool& ok)
{
    osg::ref_ptr<osg::Node> keep = MakeGround("Desert", DesertHeight, DesertColour, DetailImage(331, 3.0f, 0.3f),
                                              DesertHeight(HALF, HALF), osg::Vec4(0.84f, 0.70f, 0.50f, 1));
    ok &= WriteNode(keep.get(), "Desert_Ground.osgb");
    keep = MakeStrip("DirtStrip", 14, 220, DirtStripImage());
    ok &= WriteNode(keep.get(), "Desert_Strip.osgb");
    keep = MakeMat("Pad", 4.0f, osg::Vec4(0.62f, 0.56f, 0.46f, 1), osg::Vec4(0.92f, 0.90f, 0.86f, 1));
    ok &= WriteNode(keep.get(), "Desert_Pad.osgb");
    keep = MakeRock("Rock", 2.5f, 337);
    ok &= WriteNode(keep.get(), "Desert_Rock.osgb");
    keep = MakeRock("Outcrop", 14.0f, 347);
    ok &= WriteNode(keep.get(), "Desert_RockLarge.osgb");

    ok &= WriteText(FeatureClassText("Feature classes of Desert (written by tools/sitegen).",
                                     {
                                         {"Desert_Ground", "Desert_Ground.osgb", "TERRAIN", false, false},
                                         {"Desert_Strip", "Desert_Strip.osgb", "RUNWAY", false, false},
                                         {"Desert_Pad", "Desert_Pad.osgb", "TERRAIN", false, false},
                                         {"Desert_Rock", "Desert_Rock.osgb", "OBSTAC", false, false},
                                         {"Desert_RockLarge", "Desert_RockLarge.osgb", "OBSTAC", false, false},
                                     }),
                    "FeatureClass_Desert.txt");

    std::vector<TPlaced> placed = {
        {"Desert_Ground", 0, 0, 0, 0, 0},
        {"Desert_Strip", 0, 0, 0, 0, 1},
        {"Desert_Pad", 36, -40, 0, 0, 1},
    };
    // Boulders strewn over the pan's rim, outcrops out among the dunes; clear of the strip.
    for (int k = 0, placedRocks = 0; k < 2000 && placedRocks < 45; k++)
    {
        const float a = 2 * PI * Hash(k, 1, 353), r = 120 + 900 * Hash(k, 2, 353);
        const float x = r * std::sin(a), y = r * std::cos(a);
        if (std::fabs(x) < 60 && std::fabs(y) < 200)
            continue;
        placed.push_back({r < 400 ? "Desert_Rock" : "Desert_RockLarge", std::round(x), std::round(y), -0.3f,
                          std::round(360 * Hash(k, 3, 353)), 1});
        ++placedRocks;
    }
    ok &= WriteText(ScenarioText(IntroOverTheGround({102, "DESERT", "Desert_Thumb.jpg", "N 36 30 0.00", "W 116 50 0.00", 360,
                                                     DESERT_Z, 140, 5000,
                                                     {{300, -700, 120, -25, -8, 0},
                                                      {110, -280, 50, -20, -6, 0},
                                                      {20, -130, 12, -5, -3, 0},
                                                      {}}},
                                                    StartRows({36, -40}), DesertHeight),
                                 StartRows({36, -40}), placed),
                    "SCN_Desert.txt");

    osg::ref_ptr<osg::Image> thumb = NewImage(160, 90, false);
    for (int y = 0; y < 90; y++)
        for (int x = 0; x < 160; x++)
        {
            const float wx = (x - 80) * 12.0f, wy = (y - 45) * 12.0f;
            const float h = DesertHeight(wx, wy);
            const float hx = DesertHeight(wx + 5, wy) - DesertHeight(wx - 5, wy);
            osg::Vec4 c = DesertColour(wx, wy, h, 0) * (1 - Clamp01(hx * 0.3f) * 0.3f);
            if (std::fabs(wx) < 10 && std::fabs(wy) < 110)
                c = osg::Vec4(0.60f, 0.47f, 0.33f, 1);
            c.w() = 1;
            Put(thumb.get(), x, y, c);
        }
    ok &= WriteImage(thumb.get(), "Desert_Thumb.jpg");
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: sitegen <repository root>\n");
        return 2;
    }
    g_Data = std::string(argv[1]) + "/Data/";
    bool ok = true;
    WriteFields(ok);
    WriteDesert(ok);
    return ok ? 0 : 1;
}
