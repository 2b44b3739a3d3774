// Col_DB_Build.cpp - turning an OpenSceneGraph sub-graph into collision triangles.
//
// The walk names every node after its scene-graph node ("Geode<Fuse>"), accumulates the
// transforms (DOF transforms apply their own matrix), copies every geometry's vertices into
// the group's coordinates and cuts each primitive set into triangles by its mode. Anything it
// cannot turn into triangles (points, lines, unknown primitive sets) is logged to the
// auxiliary debug log and skipped; vertex indices outside the vertex array read as the origin.
#include <algorithm>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/Matrixd>
#include <osg/Node>
#include <osg/PrimitiveSet>
#include <osg/Transform>

#include "core/Log.h"
#include "dynamics/Col_DB_Scene.h"

namespace
{
// The collision database's debug-only lines to the auxiliary log (INFO).
const unsigned COL_LOG_DEBUG = 0x24000204;
// The same with the ASSERT tag.
const unsigned COL_LOG_DEBUG_ASSERT = 0x24010204;

void LogPathMessage(const CCol_DB_Node* node, const char* format)
{
    CStr path;
    node->GetPathText(path);
    LogMsg(__LINE__, __FILE__, COL_LOG_DEBUG, "ColDB", format, path.Get());
}
}

void CCol_DB_Node::Build(osg::Group* group)
{
    if (group)
    {
        osg::Matrixd identity;
        AddNode(group, identity);
    }
    // Arrays of primitive sets that gave no triangle (lines only, for example) count as none.
    DropEmptyArrays();
    while (CollapseChains() > 0)
    {
    }
    PruneEmpty();
    SetDepths(0);
    CountTriangles();
    ForEachArray([](CCol_DB_TriangleArray& array) {
        array.m_Triangles.shrink_to_fit();   // grown by doubling: up to half of it was room
        array.m_Built.clear();
    });
    UpdateBounds();
}

void CCol_DB_Node::AddNode(osg::Node* node, const osg::Matrixd& matrix)
{
    m_Name.Append(node->className());
    m_Name.Append("<");
    m_Name.Append(node->getName().c_str());
    m_Name.Append(">");

    osg::Matrixd local = matrix;
    if (osg::Transform* transform = node->asTransform())
        transform->computeLocalToWorldMatrix(local, nullptr);   // DOF transforms apply their own

    if (osg::Geode* geode = node->asGeode())
    {
        // A geode's children are its drawables, handled here rather than as nodes.
        AddGeode(geode, local);
        return;
    }
    if (osg::Group* group = node->asGroup())
    {
        for (unsigned i = 0; i < group->getNumChildren(); i++)
        {
            CCol_DB_Node* child = new CCol_DB_Node(this, m_Depth + 1);
            m_Children.push_back(child);
            child->AddNode(group->getChild(i), local);
        }
    }
}

void ColGetDrawableMaterial(const osg::Drawable* drawable, int* type, TColorRGBA8* colour)
{
    *type = COL_MAT_DEFAULT;
    colour->SetBytes(255, 0, 0, 255);
    const osg::StateSet* state = drawable ? drawable->getStateSet() : nullptr;
    if (!state)
        return;
    const osg::Material* material =
        dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL));
    if (!material)
        return;
    const osg::Vec4& specular = material->getSpecular(osg::Material::FRONT_AND_BACK);
    // A pure red specular marks a collision material; its emission carries the colour and,
    // in the red byte, the type.
    if (specular.r() != 1.0f || specular.g() != 0.0f || specular.b() != 0.0f)
        return;
    const osg::Vec4& emission = material->getEmission(osg::Material::FRONT_AND_BACK);
    colour->SetBytes((uint8_t)(emission.r() * 255.0f), (uint8_t)(emission.g() * 255.0f),
                     (uint8_t)(emission.b() * 255.0f), 255);
    switch (colour->r)
    {
    case 255: *type = 1; break;
    case 254: *type = 2; break;
    case 253: *type = 4; break;
    case 252: *type = 9; break;
    default: *type = 1; break;
    }
}

void CCol_DB_Node::SetMaterial(int type, const TColorRGBA8& colour)
{
    if (!m_pTriangles)
        return;
    if (!m_pTriangles->m_bMaterialSet)
    {
        m_pTriangles->m_bMaterialSet = true;
        m_pTriangles->m_MaterialType = type;
        m_pTriangles->m_MaterialColor = colour;
        return;
    }
    if (m_pTriangles->m_MaterialType != type || m_pTriangles->m_MaterialColor != colour)
    {
        CStr path;
        GetPathText(path);
        LogMsg(__LINE__, __FILE__, COL_LOG_DEBUG_ASSERT, "ColDB",
               "Material must be equal for all faces in Node %s", path.Get());
    }
}

void CCol_DB_Node::AddGeode(osg::Geode* geode, const osg::Matrixd& matrix)
{
    std::vector<TVec3> vertices;
    for (unsigned d = 0; d < geode->getNumDrawables(); d++)
    {
        osg::Drawable* drawable = geode->getDrawable(d);
        osg::Geometry* geometry = drawable ? drawable->asGeometry() : nullptr;
        const osg::Vec3Array* array =
            geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
        if (array)
        {
            vertices.resize(array->size());
            for (size_t i = 0; i < array->size(); i++)
            {
                const osg::Vec3d v = osg::Vec3d((*array)[i]) * matrix;
                vertices[i].Set((float)v.x(), (float)v.y(), (float)v.z());
            }
            for (unsigned p = 0; p < geometry->getNumPrimitiveSets(); p++)
                AddPrimitiveSet(geometry->getPrimitiveSet(p), (int)vertices.size(), vertices.data());
        }
        if (m_pTriangles)
        {
            int type;
            TColorRGBA8 colour;
            ColGetDrawableMaterial(drawable, &type, &colour);
            SetMaterial(type, colour);
        }
    }
}

void CCol_DB_Node::AddPrimitiveSet(osg::PrimitiveSet* set, int vertexCount, const TVec3* vertices)
{
    if (!set)
        return;
    if (!m_pTriangles)
        m_pTriangles = new CCol_DB_TriangleArray(this);

    std::vector<TVec3> gathered;
    bool outside = false;
    // Reads vertex i, or the origin for an index outside the vertex array.
    auto fetch = [&](long long i) {
        if (i < 0 || i >= vertexCount)
        {
            outside = true;
            return TVec3();
        }
        return vertices[i];
    };

    switch (set->getType())
    {
    case osg::PrimitiveSet::DrawArraysPrimitiveType:
    {
        const osg::DrawArrays* arrays = static_cast<const osg::DrawArrays*>(set);
        const long long first = arrays->getFirst();
        const int count = arrays->getCount() > 0 ? arrays->getCount() : 0;
        gathered.resize(count);
        for (int i = 0; i < count; i++)
            gathered[i] = fetch(first + i);
        break;
    }
    case osg::PrimitiveSet::DrawElementsUBytePrimitiveType:
    case osg::PrimitiveSet::DrawElementsUShortPrimitiveType:
    case osg::PrimitiveSet::DrawElementsUIntPrimitiveType:
    {
        const unsigned count = set->getNumIndices();
        gathered.resize(count);
        for (unsigned i = 0; i < count; i++)
            gathered[i] = fetch((long long)set->index(i));
        break;
    }
    case osg::PrimitiveSet::DrawArrayLengthsPrimitiveType:
        LogPathMessage(this, "\nUnimplemented PrimitiveSet::DrawArrayLengthsPrimitiveType in\n\n%s\n\n\n");
        return;
    default:
        LogPathMessage(this, "\nUnimplemented PrimitiveSet::PrimitiveType in\n\n%s\n\n\n");
        return;
    }
    if (outside)
    {
        CStr path;
        GetPathText(path);
        LogMsg(__LINE__, __FILE__, COL_LOG_DEBUG, "ColDB",
               "Vertex index outside the vertex array (%d vertices) read as the origin in\n\n%s",
               vertexCount, path.Get());
    }
    AddPrimitives((int)set->getMode(), (int)gathered.size(), gathered.data());
}

void CCol_DB_Node::AddPrimitives(int mode, int n, const TVec3* v)
{
    std::vector<CCol_DB_Triangle>& tris = m_pTriangles->m_Triangles;
    // Room for the set's triangles at once (still growing by doubling): a site's terrain comes
    // in thousands of sets, and growing one triangle at a time moved every triangle again.
    const size_t expected = mode == osg::PrimitiveSet::TRIANGLES ? (size_t)(n / 3)
                            : mode == osg::PrimitiveSet::QUADS   ? (size_t)(n / 4) * 2
                            : (mode == osg::PrimitiveSet::TRIANGLE_STRIP || mode == osg::PrimitiveSet::TRIANGLE_FAN) && n > 2
                                ? (size_t)(n - 2)
                                : 0;
    if (tris.size() + expected > tris.capacity())
        tris.reserve(std::max(tris.size() + expected, tris.capacity() * 2));
    auto add = [&](const TVec3& a, const TVec3& b, const TVec3& c, int triMode) {
        tris.emplace_back();
        tris.back().Set(a, b, c, triMode);
        tris.back().Validate(this);
        m_pTriangles->m_bBoundsStale = true;
    };
    switch (mode)
    {
    case osg::PrimitiveSet::POINTS:
        LogPathMessage(this, "\nUnimplemented GL_POINTS in\n\n%s\n\n\n");
        break;
    case osg::PrimitiveSet::LINES:
        LogPathMessage(this, "\nUnimplemented GL_LINES in\n\n%s\n\n\n");
        break;
    case osg::PrimitiveSet::LINE_LOOP:
        LogPathMessage(this, "\nUnimplemented GL_LINE_LOOP in\n\n%s\n\n\n");
        break;
    case osg::PrimitiveSet::LINE_STRIP:
        LogPathMessage(this, "\nUnimplemented GL_LINE_STRIP in\n\n%s\n\n\n");
        break;
    case osg::PrimitiveSet::TRIANGLES:
        for (int k = 0; k + 2 < n; k += 3)
            add(v[k], v[k + 1], v[k + 2], COL_MODE_TRIANGLES);
        break;
    case osg::PrimitiveSet::TRIANGLE_STRIP:
        // Every other triangle is flipped so all keep the strip's winding.
        for (int k = 0; k + 2 < n; k++)
        {
            if (k % 2 == 0)
                add(v[k], v[k + 1], v[k + 2], COL_MODE_TRIANGLE_STRIP);
            else
                add(v[k + 1], v[k], v[k + 2], COL_MODE_TRIANGLE_STRIP);
        }
        break;
    case osg::PrimitiveSet::TRIANGLE_FAN:
        for (int k = 1; k + 1 < n; k++)
            add(v[0], v[k], v[k + 1], COL_MODE_TRIANGLE_FAN);
        break;
    case osg::PrimitiveSet::QUADS:
        for (int k = 0; k + 3 < n; k += 4)
        {
            add(v[k], v[k + 1], v[k + 2], COL_MODE_QUADS);
            add(v[k + 2], v[k + 3], v[k], COL_MODE_QUADS);
        }
        break;
    default:   // QUAD_STRIP, POLYGON and the adjacency modes give nothing
        break;
    }
}
