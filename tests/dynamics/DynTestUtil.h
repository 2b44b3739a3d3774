// Helpers for the dynamics tests: a temporary folder, a log opened in it whose lines a test can
// read back, and a round trip of a scene graph through a real .osgt file.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <osg/Group>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include "core/Log.h"

namespace dyntest
{
namespace fs = std::filesystem;

class CTestDir
{
public:
    CTestDir()
    {
        std::random_device rd;
        for (int i = 0; i < 100; ++i)
        {
            fs::path p = fs::temp_directory_path() / ("korvane_dyn_" + std::to_string(rd()));
            if (fs::create_directory(p))
            {
                m_path = p.string();
                return;
            }
        }
        ADD_FAILURE() << "no temporary folder";
    }
    ~CTestDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Opens the program's log in a temporary folder for the life of the object.
class CLogCapture
{
public:
    CLogCapture() { m_ok = OpenLog((m_dir / "Log.txt").c_str()); }
    ~CLogCapture() { CloseLog(); }
    std::string Text() const
    {
        std::ifstream in(m_dir / "Log.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Opened() const { return m_ok; }

private:
    CTestDir m_dir;
    bool m_ok = false;
};

// Writes the node to a .osgt file and reads it back, so the database sees what a 3-D file gives.
inline osg::ref_ptr<osg::Group> RoundTrip(osg::Node* node, const char* name = "scene.osgt")
{
    CTestDir dir;
    const std::string path = dir / name;
    EXPECT_TRUE(osgDB::writeNodeFile(*node, path)) << path;
    osg::ref_ptr<osg::Node> back = osgDB::readRefNodeFile(path);
    EXPECT_TRUE(back.valid()) << path;
    if (!back.valid())
        return new osg::Group();
    osg::ref_ptr<osg::Group> group = back->asGroup();
    if (!group.valid())
    {
        group = new osg::Group();
        group->addChild(back.get());
    }
    return group;
}
}
