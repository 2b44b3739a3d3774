// GroundWorld.h - a small world for flying models against: a flat or tilted square of ground
// above the water plane and box obstacles, in a collision database the model queries.
//
// Use:
//     modeltest::CGroundWorld world(10.0f);          // ground at z = 10 m
//     world.AddBox({-5, 20, 10}, {5, 25, 30});       // an obstacle (object material)
//     world.Attach(harness.Model());                 // the model's contacts and height query
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>

#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"
#include "dynamics/EngineDynamic.h"

namespace modeltest
{

class CGroundWorld
{
public:
    // A square of ground 1 km across at height z (m), tilted by slopeDeg so that it rises
    // towards +y.
    explicit CGroundWorld(float z, float slopeDeg = 0.0f)
    {
        const float h = 500.0f;
        const float t = std::tan(slopeDeg * 0.017453292f);
        AddGeometry({{-h, -h, z - h * t}, {h, -h, z - h * t}, {h, h, z + h * t}, {-h, h, z + h * t}}, 255);
    }
    ~CGroundWorld()
    {
        if (m_pModel && m_pModel->m_pColDB == &m_DB)
            m_pModel->m_pColDB = nullptr;
    }

    // A box between two corners, of the object material (type 4).
    void AddBox(const osg::Vec3& a, const osg::Vec3& b)
    {
        const osg::Vec3 c[8] = {{a.x(), a.y(), a.z()}, {b.x(), a.y(), a.z()}, {b.x(), b.y(), a.z()},
                                {a.x(), b.y(), a.z()}, {a.x(), a.y(), b.z()}, {b.x(), a.y(), b.z()},
                                {b.x(), b.y(), b.z()}, {a.x(), b.y(), b.z()}};
        static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        std::vector<osg::Vec3> v;
        for (const auto& f : faces)
            for (int i : f)
                v.push_back(c[i]);
        AddGeometry(v, 253);
    }

    // What the ground square is to a wheel (COL_SURFACE_...; prepared unless set).
    void SetGroundSurface(int surface) { m_Objects.front()->m_nSurface = surface; }

    void Attach(CEngineDynamic& model)
    {
        m_pModel = &model;
        model.m_pColDB = &m_DB;
    }

    // Quads of a collision material: the emission's red byte gives the type (255 ground,
    // 254 scoring, 253 object), its green byte the colour's green (a scoring event).
    void AddQuads(const std::vector<osg::Vec3>& quads, int typeByte, int greenByte)
    {
        AddGeometry(quads, typeByte, greenByte);
    }

private:
    void AddGeometry(const std::vector<osg::Vec3>& quads, int typeByte, int greenByte = 128)
    {
        osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
        g->setVertexArray(new osg::Vec3Array(quads.begin(), quads.end()));
        g->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, (int)quads.size()));
        osg::Material* m = new osg::Material;
        m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 0, 0, 1));
        m->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(typeByte / 255.0f, (greenByte + 0.5f) / 255.0f, 0.25f, 1));
        g->getOrCreateStateSet()->setAttribute(m);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(g.get());
        osg::ref_ptr<osg::Group> group = new osg::Group;
        group->addChild(geode.get());
        m_Objects.push_back(std::make_unique<CCol_DB_Object>());
        m_Objects.back()->BuildFromGroup(group.get());
        m_Scene.AddObject(m_Objects.back().get());
    }

    CCol_DB_Scene m_Scene;
    CCol_CollisionDB m_DB{&m_Scene};
    std::vector<std::unique_ptr<CCol_DB_Object>> m_Objects;
    CEngineDynamic* m_pModel = nullptr;
};
}  // namespace modeltest
