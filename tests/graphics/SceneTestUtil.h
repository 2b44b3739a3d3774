// Shared fixtures of the scene tests: a temporary data folder holding the dummy model and the
// small test scene (terrain, box obstacle, model with DOF transforms and MultiSwitch nodes),
// pointed to by the 3D, TEXTURES and OUTPUT slots of the directory set; a counter of 3-D file
// reads; small graph builders.
#pragma once

#include <filesystem>
#include <string>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Image>
#include <osg/Texture2D>
#include <osgDB/Registry>
#include <gtest/gtest.h>

#include "core/DirTable.h"
#include "platform/Plat_Env.h"
#include "../common/TestSupport.h"

namespace scenetest
{
inline bool HaveDisplay()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

// Counts the 3-D files the library reads (images do not count).
class CReadCounter : public osgDB::Registry::ReadFileCallback
{
public:
    osgDB::ReaderWriter::ReadResult readNode(const std::string& file, const osgDB::Options* options) override
    {
        reads++;
        return osgDB::Registry::ReadFileCallback::readNode(file, options);
    }
    int reads = 0;
};

class CSceneDataFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_Dir = testsupport::NewTestTempDir("korvane_scene_");
        fs::copy_file(fs::path(KORVANE_DATA_DIR) / "Dummy.ive", m_Dir / "Dummy.ive");
        for (const auto& entry : fs::directory_iterator(fs::path(KORVANE_TEST_DATA) / "scene"))
            fs::copy_file(entry.path(), m_Dir / entry.path().filename());
        m_Folder = m_Dir.string() + "/";
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_OUTPUT})
        {
            m_Saved[slot] = g_DirTable[slot];
            g_DirTable[slot] = m_Folder.c_str();
        }
        m_Counter = new CReadCounter();
        osgDB::Registry::instance()->setReadFileCallback(m_Counter.get());
    }
    void TearDown() override
    {
        osgDB::Registry::instance()->setReadFileCallback(nullptr);
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_OUTPUT})
            g_DirTable[slot] = m_Saved[slot];
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    int Reads() const { return m_Counter->reads; }

    std::filesystem::path m_Dir;
    std::string m_Folder;
    const char* m_Saved[DIR_COUNT] = {};
    osg::ref_ptr<CReadCounter> m_Counter;
};

// A Geode named so with one triangle (optionally with normals).
inline osg::Geode* MakeTriangleGeode(const char* name, float z = 0)
{
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    v->push_back(osg::Vec3(0, 0, z));
    v->push_back(osg::Vec3(1, 0, z));
    v->push_back(osg::Vec3(0, 1, z));
    g->setVertexArray(v);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    osg::Geode* geode = new osg::Geode;
    geode->setName(name);
    geode->addDrawable(g);
    return geode;
}

inline osg::Group* MakeGroup(const char* name)
{
    osg::Group* g = new osg::Group;
    g->setName(name);
    return g;
}
// Flat ground at z = 0 named "Ground", `half` m each way from the origin in 100 m cells, white
// vertex colours, its detail picture (size x size, a checkerboard of single black and white
// pixels: mean grey) repeating every 10 m.
inline osg::Geode* MakeDetailGround(float half = 2000.0f, int size = 64)
{
    osg::Image* image = new osg::Image;
    image->allocateImage(size, size, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            for (int c = 0; c < 3; c++)
                image->data(x, y)[c] = ((x + y) % 2) ? 255 : 0;
    osg::Texture2D* texture = new osg::Texture2D(image);
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR_MIPMAP_NEAREST);
    osg::Vec3Array* v = new osg::Vec3Array;
    osg::Vec2Array* t = new osg::Vec2Array;
    const int n = (int)(2 * half / 100.0f);
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
        {
            const osg::Vec3 p(-half + 100.0f * i, -half + 100.0f * j, 0);
            v->push_back(p);
            t->push_back(osg::Vec2(p.x() / 10, p.y() / 10));
        }
    osg::DrawElementsUInt* tris = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
        {
            const unsigned a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            for (unsigned k : {a, b, c, a, c, d})
                tris->push_back(k);
        }
    osg::Geometry* g = new osg::Geometry;
    g->setVertexArray(v);
    g->setTexCoordArray(0, t);
    osg::Vec4Array* colours = new osg::Vec4Array;
    colours->resize(v->size(), osg::Vec4(1, 1, 1, 1));
    g->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
    g->addPrimitiveSet(tris);
    osg::StateSet* state = g->getOrCreateStateSet();
    state->setTextureAttributeAndModes(0, texture);
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    osg::Geode* geode = new osg::Geode;
    geode->setName("Ground");
    geode->addDrawable(g);
    return geode;
}
}
