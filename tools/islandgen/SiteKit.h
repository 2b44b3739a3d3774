// SiteKit.h - what the site generators share (tools/islandgen, tools/sitegen): hashed value
// noise, images, indexed meshes with byte colours, joints and switches for animated models, and
// the writing of 3-D files, pictures and scenario text into the repository's Data/ folder.
// Everything is deterministic: the same source writes the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <osg/CullFace>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/Texture2D>
#include <osgDB/Options>
#include <osgDB/WriteFile>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>

namespace sitekit
{
constexpr float PI = 3.14159265f;
inline std::string g_Data;   // "<repository>/Data/"

// ---------------------------------------------------------------- noise

inline float Hash(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / float(0xffffff);
}

inline float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise 0..1 with cells of size 1; `period` > 0 makes it tile every period cells in x.
inline float Noise(float x, float y, int seed, int period = 0)
{
    const int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto h = [&](int i, int j) { return Hash(period > 0 ? ((i % period) + period) % period : i, j, seed); };
    const float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

inline float Fbm(float x, float y, int seed, int octaves, int period = 0)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++)
    {
        sum += amp * Noise(x, y, seed + i * 17, period);
        norm += amp;
        x *= 2, y *= 2, amp *= 0.5f;
        if (period)
            period *= 2;
    }
    return sum / norm;
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline osg::Vec4 Mix(const osg::Vec4& a, const osg::Vec4& b, float t) { return a + (b - a) * Clamp01(t); }

// ---------------------------------------------------------------- images and writing

inline osg::Image* NewImage(int w, int h, bool alpha)
{
    osg::Image* image = new osg::Image;
    image->allocateImage(w, h, 1, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE);
    return image;
}

void Put(osg::Image* image, int x, int y, const osg::Vec4& c)
{
    const int n = image->getPixelFormat() == GL_RGBA ? 4 : 3;
    unsigned char* p = image->data(x, y);
    for (int i = 0; i < n; i++)
        p[i] = (unsigned char)(Clamp01(c[i]) * 255.0f + 0.5f);
}

inline bool WriteNode(osg::Node* node, const char* file)
{
    const std::string path = g_Data + file;
    // The binary scene format compresses its body with zlib when asked (read back without asking).
    const bool compress = path.size() > 5 && path.compare(path.size() - 5, 5, ".osgb") == 0;
    osg::ref_ptr<osgDB::Options> options = compress ? new osgDB::Options("Compressor=zlib") : nullptr;
    const bool ok = osgDB::writeNodeFile(*node, path, options.get());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

inline bool WriteImage(osg::Image* image, const char* file)
{
    const std::string path = g_Data + file;
    const bool ok = osgDB::writeImageFile(*image, path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

inline bool WriteText(const std::string& text, const char* file)
{
    const std::string path = g_Data + file;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// ---------------------------------------------------------------- meshes

// Indexed triangles with smooth or per-face normals, colours and texture coordinates.
struct TMesh
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    osg::ref_ptr<osg::Vec2Array> t = new osg::Vec2Array;
    osg::ref_ptr<osg::DrawElementsUInt> tris = new osg::DrawElementsUInt(GL_TRIANGLES);

    unsigned Vertex(const osg::Vec3& p, const osg::Vec3& normal, const osg::Vec4& colour, const osg::Vec2& uv = {})
    {
        v->push_back(p);
        n->push_back(normal);
        c->push_back(colour);
        t->push_back(uv);
        return (unsigned)v->size() - 1;
    }
    void Tri(unsigned a, unsigned b, unsigned d) { tris->push_back(a), tris->push_back(b), tris->push_back(d); }
    // A flat quad a b d e (counter-clockwise seen from the front).
    void Quad(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& d, const osg::Vec3& e, const osg::Vec4& colour,
              const osg::Vec2& uvScale = {0, 0})
    {
        osg::Vec3 normal = (b - a) ^ (d - a);
        normal.normalize();
        const unsigned i0 = Vertex(a, normal, colour, {0, 0});
        const unsigned i1 = Vertex(b, normal, colour, {uvScale.x(), 0});
        const unsigned i2 = Vertex(d, normal, colour, {uvScale.x(), uvScale.y()});
        const unsigned i3 = Vertex(e, normal, colour, {0, uvScale.y()});
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }
    void Box(const osg::Vec3& lo, const osg::Vec3& hi, const osg::Vec4& colour)
    {
        const osg::Vec3 p[8] = {{lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), lo.z()},
                                {lo.x(), hi.y(), lo.z()}, {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()},
                                {hi.x(), hi.y(), hi.z()}, {lo.x(), hi.y(), hi.z()}};
        Quad(p[4], p[5], p[6], p[7], colour);
        Quad(p[0], p[1], p[5], p[4], colour);
        Quad(p[2], p[3], p[7], p[6], colour);
        Quad(p[1], p[2], p[6], p[5], colour);
        Quad(p[3], p[0], p[4], p[7], colour);
    }
    // A closed box about `centre` with half-edge vectors a, b, c (a right-handed set).
    void Block(const osg::Vec3& centre, const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c,
               const osg::Vec4& colour)
    {
        const osg::Vec3 p[8] = {centre - a - b - c, centre + a - b - c, centre + a + b - c, centre - a + b - c,
                                centre - a - b + c, centre + a - b + c, centre + a + b + c, centre - a + b + c};
        Quad(p[4], p[5], p[6], p[7], colour);
        Quad(p[3], p[2], p[1], p[0], colour);
        Quad(p[0], p[1], p[5], p[4], colour);
        Quad(p[2], p[3], p[7], p[6], colour);
        Quad(p[1], p[2], p[6], p[5], colour);
        Quad(p[3], p[0], p[4], p[7], colour);
    }
    // A square beam of the given thickness from p to q: four sides with rounded normals and
    // open ends, eight vertices (lattices are made of hundreds of them).
    void Beam(const osg::Vec3& p, const osg::Vec3& q, float thickness, const osg::Vec4& colour)
    {
        osg::Vec3 dir = q - p;
        dir.normalize();
        osg::Vec3 b = std::fabs(dir.z()) < 0.9f ? osg::Vec3(0, 0, 1) ^ dir : osg::Vec3(0, 1, 0) ^ dir;
        b.normalize();
        osg::Vec3 c = dir ^ b;
        c.normalize();
        const float h = thickness * 0.5f;
        const osg::Vec3 corner[4] = {b + c, c - b, -b - c, b - c};
        unsigned at[2][4];
        for (int k = 0; k < 4; k++)
        {
            osg::Vec3 normal = corner[k];
            normal.normalize();
            at[0][k] = Vertex(p + corner[k] * h, normal, colour);
            at[1][k] = Vertex(q + corner[k] * h, normal, colour);
        }
        for (int k = 0; k < 4; k++)
        {
            const int n = (k + 1) % 4;
            Tri(at[0][k], at[0][n], at[1][n]);
            Tri(at[0][k], at[1][n], at[1][k]);
        }
    }
    // A surface of revolution about the axis from `base` along `axis` (unit): radii at the
    // given distances; `colourAt` picks each ring's colour. Open ends.
    template <typename F>
    void Lathe(const osg::Vec3& base, const osg::Vec3& axis, const std::vector<osg::Vec2>& profile, int segments,
               F colourAt)
    {
        osg::Vec3 side = std::fabs(axis.z()) < 0.9f ? axis ^ osg::Vec3(0, 0, 1) : axis ^ osg::Vec3(1, 0, 0);
        side.normalize();
        const osg::Vec3 up = side ^ axis;
        std::vector<unsigned> prev;
        for (size_t k = 0; k < profile.size(); k++)
        {
            const float s = profile[k].x(), r = profile[k].y();
            // Slope of the profile tilts the normals of a cone.
            const size_t a = k == 0 ? 0 : k - 1, b = k + 1 < profile.size() ? k + 1 : k;
            const float dr = profile[b].y() - profile[a].y(), ds = profile[b].x() - profile[a].x();
            std::vector<unsigned> ring;
            for (int j = 0; j <= segments; j++)
            {
                const float p = 2 * PI * j / segments;
                const osg::Vec3 radial = side * std::cos(p) + up * std::sin(p);
                osg::Vec3 normal = radial * ds - axis * dr;
                normal.normalize();
                ring.push_back(Vertex(base + axis * s + radial * r, normal, colourAt((int)k, j),
                                      {(float)j / segments, s}));
            }
            if (!prev.empty())
                for (int j = 0; j < segments; j++)
                {
                    Tri(prev[j], prev[j + 1], ring[j + 1]);
                    Tri(prev[j], ring[j + 1], ring[j]);
                }
            prev = ring;
        }
    }

    // The geometry with a material whose colour follows the vertex colours.
    osg::Geode* Make(const char* name, osg::Texture2D* texture = nullptr, float specular = 0.05f) const
    {
        osg::Geometry* g = new osg::Geometry;
        g->setVertexArray(v.get());
        g->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
        // Byte colours: a quarter of the size in the file, the same on screen.
        osg::Vec4ubArray* colours = new osg::Vec4ubArray;
        for (const osg::Vec4& x : *c)
            colours->push_back(osg::Vec4ub((unsigned char)(Clamp01(x.r()) * 255 + 0.5f),
                                           (unsigned char)(Clamp01(x.g()) * 255 + 0.5f),
                                           (unsigned char)(Clamp01(x.b()) * 255 + 0.5f), 255));
        colours->setNormalize(true);
        g->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
        if (texture)
            g->setTexCoordArray(0, t.get());
        if (v->size() < 65536)
        {
            // Short indices: half the size in the file.
            osg::DrawElementsUShort* shortTris = new osg::DrawElementsUShort(GL_TRIANGLES);
            for (unsigned i : *tris)
                shortTris->push_back((unsigned short)i);
            g->addPrimitiveSet(shortTris);
        }
        else
            g->addPrimitiveSet(tris.get());
        osg::Material* m = new osg::Material;
        m->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
        m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(specular, specular, specular, 1));
        m->setShininess(osg::Material::FRONT_AND_BACK, 16);
        osg::StateSet* state = g->getOrCreateStateSet();
        state->setAttributeAndModes(m);
        if (texture)
            state->setTextureAttributeAndModes(0, texture);
        osg::Geode* geode = new osg::Geode;
        geode->setName(name);
        geode->addDrawable(g);
        return geode;
    }
};

inline osg::Texture2D* Texture(osg::Image* image)
{
    osg::Texture2D* texture = new osg::Texture2D(image);
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    // Nearest mip level: trilinear filtering costs a software renderer dearly over the whole ground.
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR_MIPMAP_NEAREST);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
    return texture;
}

inline std::string Vec(float x, float y, float z)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g", x, y, z);
    return buf;
}


// ---------------------------------------------------------------- joints and switches

// A DOF transform turning about `axis` through `pivot`: the program sets its pitch angle, which
// turns about the joint's own x axis.
inline osgSim::DOFTransform* MakeJoint(const std::string& name, const osg::Vec3& pivot, const osg::Vec3& axis)
{
    osg::Vec3 x = axis;
    x.normalize();
    osg::Vec3 y = std::fabs(x.z()) < 0.9f ? osg::Vec3(0, 0, 1) ^ x : osg::Vec3(0, 1, 0) ^ x;
    y.normalize();
    const osg::Vec3 z = x ^ y;
    // Rows are the joint's axes in the parent's frame (OpenSceneGraph multiplies row vectors).
    const osg::Matrix frame(x.x(), x.y(), x.z(), 0, y.x(), y.y(), y.z(), 0, z.x(), z.y(), z.z(), 0, pivot.x(),
                            pivot.y(), pivot.z(), 1);
    osgSim::DOFTransform* dof = new osgSim::DOFTransform;
    dof->setName(name);
    dof->setInversePutMatrix(frame);
    dof->setPutMatrix(osg::Matrix::inverse(frame));
    // A fresh DOF transform has a zero scale, which would squash its children to the pivot.
    dof->setCurrentScale(osg::Vec3(1, 1, 1));
    dof->setMinScale(osg::Vec3(1, 1, 1));
    dof->setMaxScale(osg::Vec3(1, 1, 1));
    dof->setMinHPR(osg::Vec3(-PI, -PI, -PI));
    dof->setMaxHPR(osg::Vec3(PI, PI, PI));
    dof->setAnimationOn(false);
    return dof;
}

// A MultiSwitch with switch set 0 (without one it draws none of its children).
inline osgSim::MultiSwitch* MakeSwitch(const std::string& name, bool childrenOn)
{
    osgSim::MultiSwitch* s = new osgSim::MultiSwitch;
    s->setName(name);
    s->setNewChildDefaultValue(childrenOn);
    s->setValueList(0, osgSim::MultiSwitch::ValueList());
    return s;
}

// ---------------------------------------------------------------- scenario text

struct TClassDef
{
    const char *name, *file, *type;
    bool noCollision;
    bool deepCopy;   // each instance its own nodes (animated or switched parts)
};

inline std::string FeatureClassText(const char* comment, const std::vector<TClassDef>& classes)
{
    std::string s = std::string("// ") + comment + "\r\n";
    for (const auto& c : classes)
    {
        s += std::string(".FEATURE_CLASS ") + c.name + "\r\n{\r\n";
        s += std::string("  .3DFILE \"") + c.file + "\"\r\n";
        s += std::string("  .TYPE ") + c.type + "\r\n";
        s += "  .SCALE 1\r\n";
        if (c.deepCopy)
            s += "  .DEEP_COPY 1\r\n";
        s += std::string("  .NO_COLLISION ") + (c.noCollision ? "1" : "0") + "\r\n}\r\n\r\n";
    }
    return s;
}

// The SCENARIO block: number, name (texts IDS_SCN_<name> and IDS_SCN_<name>_DESC), thumbnail,
// geographic origin, highest ground, the runway's height at the origin (heading 0), the sun's
// azimuth, the wrap distance, the opening camera flight (4 points: x, y, z, h, p, r) and the
// vertical field of view (degrees) the flight narrows to by its end.
struct TScenarioDef
{
    int sn;
    const char* name;
    const char* thumbnail;
    const char *latitude, *longitude;
    float elevationMax, runwayZ, sunAzimuth, wrapDistance;
    float path[4][6];
    float finalFov = 30;
    float runwayX = 0, runwayY = 0, runwayHeading = 0;
};

inline std::string ScenarioBlockText(const TScenarioDef& d)
{
    std::string s;
    char line[256];
    s += ".SCENARIO\r\n{\r\n";
    std::snprintf(line, sizeof line, "  .SN %d\r\n  .NAME_IDS IDS_SCN_%s\r\n  .DESCRIPTION_IDS IDS_SCN_%s_DESC\r\n", d.sn,
                  d.name, d.name);
    s += line;
    s += std::string("  .THUMBNAIL_IMG_FILE \"") + d.thumbnail + "\"\r\n";
    s += std::string("  .LATTITUDE_ORIGIN \"") + d.latitude + "\"\r\n  .LONGITUDE_ORIGIN \"" + d.longitude + "\"\r\n";
    std::snprintf(line, sizeof line, "  .ELEVATION_MIN 0\r\n  .ELEVATION_MAX %g\r\n", d.elevationMax);
    s += line;
    s += "  .ELEVATION_SIZE 0\r\n  .ELEVATION_FILE \"\"\r\n";
    s += "  .RUNWAY_POSITION " + Vec(d.runwayX, d.runwayY, d.runwayZ) + "\r\n  .RUNWAY_ORIENTATION " +
         Vec(d.runwayHeading, 0, 0) + "\r\n";
    std::snprintf(line, sizeof line, "  .THERMAL_AVAILABLE 1\r\n  .SUN_AZIMUTH %g\r\n  .SKYDOME_TYPE 0\r\n", d.sunAzimuth);
    s += line;
    std::snprintf(line, sizeof line, "  .WRAP_DISTANCE %g\r\n  .FAR_PLANE 15000\r\n", d.wrapDistance);
    s += line;
    s += "  .INTRO_SOUND \"\"\r\n  .INTRO_SOUND_VOLUME 1\r\n";
    s += "  .GAME_PREDEF_POS 0\r\n  .PATH3D_TIME 8\r\n  .PATH3D_INITIAL_FOV 40\r\n";
    std::snprintf(line, sizeof line, "  .PATH3D_FINAL_FOV %g\r\n", d.finalFov);
    s += line;
    for (int i = 0; i < 10; i++)
    {
        const float* w = d.path[i < 4 ? i : 0];
        char tag[48];
        std::snprintf(tag, sizeof tag, "  .PATH3D_WP%d_POS ", i);
        s += tag + (i < 4 ? Vec(w[0], w[1], w[2]) : Vec(0, 0, 0)) + "\r\n";
        std::snprintf(tag, sizeof tag, "  .PATH3D_WP%d_HPR ", i);
        s += tag + (i < 4 ? Vec(w[3], w[4], w[5]) : Vec(0, 0, 0)) + "\r\n";
        std::snprintf(tag, sizeof tag, "  .PATH3D_%d%c \"\"\r\n", i, i < 9 ? '1' + i : 'A');
        s += tag;
    }
    s += "}\r\n\r\n";
    return s;
}

// One start row: RWY, PAD, PDS model positions with headings, the pilot's eye and the
// windsock. Heights of -1000 lie on the ground, -1001.7 is an eye 1.7 m above it.
struct TStartRow
{
    float model[3][4];   // x, y, z, heading
    float cam[3];
    float sock[3];
};

// The intro path's last waypoint: the pilot's eye of a start row (at world height `eyeZ`),
// looking at the row's runway start (its ground at world height `groundZ`), so that the camera
// flight hands over to the pilot's view without a jump. Angles in whole tenths of a degree.
inline void PilotViewWaypoint(const TStartRow& row, float eyeZ, float groundZ, float out[6])
{
    const float dx = row.model[0][0] - row.cam[0], dy = row.model[0][1] - row.cam[1];
    const float dz = groundZ + 0.2f - eyeZ;  // the model's middle, a little over its ground
    const float deg = 57.29578f;
    out[0] = row.cam[0];
    out[1] = row.cam[1];
    out[2] = std::round(eyeZ * 100.0f) / 100.0f;
    out[3] = std::round(std::atan2(dx, dy) * deg * 10.0f) / 10.0f;  // heading from +y towards +x
    out[4] = std::round(std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * deg * 10.0f) / 10.0f;
    out[5] = 0.0f;
}

inline std::string StartRowsText(const std::vector<TStartRow>& rows)
{
    std::string s;
    const char* variant[3] = {"RWY", "PAD", "PDS"};
    for (const auto& r : rows)
    {
        s += ".MODEL_INITIAL_POS\r\n{\r\n";
        for (int v = 0; v < 3; v++)
            s += std::string("  .") + variant[v] + "_MODEL_POS " + Vec(r.model[v][0], r.model[v][1], r.model[v][2]) +
                 "\r\n";
        for (int v = 0; v < 3; v++)
            s += std::string("  .") + variant[v] + "_CAM_POS " + Vec(r.cam[0], r.cam[1], r.cam[2]) + "\r\n";
        for (int v = 0; v < 3; v++)
        {
            char line[64];
            std::snprintf(line, sizeof line, "  .%s_MODEL_H %g\r\n", variant[v], r.model[v][3]);
            s += line;
        }
        for (int v = 0; v < 3; v++)
            s += std::string("  .") + variant[v] + "_WINDSOCK_POS " + Vec(r.sock[0], r.sock[1], r.sock[2]) + "\r\n";
        s += "}\r\n\r\n";
    }
    return s;
}

struct TPlaced
{
    std::string cls;
    float x, y, z, heading;
    int relToGround;
    int group = 0;   // GROUP_ID: 0 always shown, n the stars game's round n
};

inline std::string FeatureInstText(const std::vector<TPlaced>& placed)
{
    std::string s;
    for (const TPlaced& p : placed)
    {
        char line[160];
        s += ".FEATURE_INST\r\n{\r\n";
        s += "  .FEATURE_CLASS " + p.cls + "\r\n";
        s += "  .POSITION " + Vec(p.x, p.y, p.z) + "\r\n";
        std::snprintf(line, sizeof line, "  .ORIENTATION %g 0 0\r\n  .POSZ_REL_TO_GND %d\r\n  .GROUP_ID %d\r\n",
                      p.heading, p.relToGround, p.group);
        s += line;
        s += "}\r\n\r\n";
    }
    return s;
}
}
