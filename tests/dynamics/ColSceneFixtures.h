// Small scene graphs for the collision tests: geometries with chosen primitive sets, flat
// squares with materials, and a database around a list of objects.
#pragma once
#include <memory>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>

#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"
#include "DynTestUtil.h"

namespace coltest
{
// A geometry over the given vertices with one primitive set.
inline osg::Geometry* MakeGeometry(const std::vector<osg::Vec3>& vertices, osg::PrimitiveSet* set)
{
    osg::Geometry* geometry = new osg::Geometry();
    osg::Vec3Array* array = new osg::Vec3Array(vertices.begin(), vertices.end());
    geometry->setVertexArray(array);
    geometry->addPrimitiveSet(set);
    return geometry;
}

// n vertices zig-zagging along x in the plane z: (i, i % 2, z).
inline std::vector<osg::Vec3> ZigZag(int n, float z = 0.0f)
{
    std::vector<osg::Vec3> v;
    for (int i = 0; i < n; i++)
        v.push_back(osg::Vec3((float)i, (float)(i % 2), z));
    return v;
}

// A horizontal square of half-size h centred at (cx, cy, z), as two triangles.
inline osg::Geometry* MakeSquare(float cx, float cy, float z, float h = 1.0f)
{
    std::vector<osg::Vec3> v = {{cx - h, cy - h, z}, {cx + h, cy - h, z}, {cx + h, cy + h, z}, {cx - h, cy + h, z}};
    return MakeGeometry(v, new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, 4));
}

// Marks a drawable with a collision material: pure red specular and the emission colour.
inline void SetCollisionMaterial(osg::Drawable* drawable, float emissionRed, float specularBlue = 0.0f)
{
    osg::Material* material = new osg::Material();
    material->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 0, specularBlue, 1));
    material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(emissionRed, 0.5f, 0.25f, 1));
    drawable->getOrCreateStateSet()->setAttribute(material);
}

inline osg::Geode* MakeGeode(const char* name, osg::Drawable* drawable)
{
    osg::Geode* geode = new osg::Geode();
    geode->setName(name);
    geode->addDrawable(drawable);
    return geode;
}

// Builds a collision object from the scene after a round trip through a .osgt file.
inline std::unique_ptr<CCol_DB_Object> BuildObject(osg::Node* scene, const char* name = "Test.osgt")
{
    osg::ref_ptr<osg::Group> loaded = dyntest::RoundTrip(scene, name);
    auto object = std::make_unique<CCol_DB_Object>();
    object->m_Name = name;
    object->BuildFromGroup(loaded.get());
    return object;
}

// A scene list and database over objects the fixture owns.
struct TColWorld
{
    CCol_DB_Scene scene;
    CCol_CollisionDB db{&scene};
    std::vector<std::unique_ptr<CCol_DB_Object>> objects;

    CCol_DB_Object* Add(osg::Node* node, const char* name = "Test.osgt")
    {
        objects.push_back(BuildObject(node, name));
        scene.AddObject(objects.back().get());
        return objects.back().get();
    }
    int Query(const TVec3& from, const TVec3& to, int mask = 1, TVec3* first = nullptr,
              TVec3* last = nullptr, bool oneHit = false)
    {
        return db.IntersectSegment(mask, from, to, first, nullptr, nullptr, last, nullptr, nullptr, oneHit);
    }
};
}
