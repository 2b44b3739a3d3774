// Helpers for the dynamics tests: a temporary folder, a log opened in it whose lines a test can
// read back, and a round trip of a scene graph through a real .osgt file.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <osg/Group>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include "../common/TestSupport.h"

namespace dyntest
{
using CTestDir = testsupport::CTempDir;
using testsupport::CLogCapture;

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
