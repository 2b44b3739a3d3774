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
}
