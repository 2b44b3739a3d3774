// Col_DB_Scene.h - the collision database's geometry: triangles, nodes, objects and the scene list.
//
// Every collidable scene object hands its OpenSceneGraph sub-graph to a CCol_DB_Object, which
// walks it once (BuildFromGroup) into a tree of CCol_DB_Node, each with an optional
// CCol_DB_TriangleArray of world-space triangles sharing one material. The tree is simplified
// (single-child chains collapsed, empty leaves pruned) and bounded by spheres and boxes so that
// the queries (COL_CollisionDB.h) reject whole sub-trees at once. CCol_DB_Scene is the list of
// the scene's collision objects; it does not own them (each scene object owns its own).
//
// Ownership: an object owns its root node; a node owns its children and its triangle array.
// Nothing here runs per frame except SetTransform when an object moves.
#pragma once

#include <vector>

#include "core/MathUtil.h"
#include "core/Str.h"
#include "dynamics/COL_Volumes.h"
#include "graphics/SG_SceneCollision.h"

namespace osg
{
class Node;
class Group;
class Geode;
class PrimitiveSet;
class Drawable;
class Matrixd;
}

class CCol_DB_Node;
class CCol_DB_Object;
class CColorLineList;
struct TColDBDebugMode;

// Material types are bit masks that queries select with their type mask.
enum
{
    COL_MAT_DEFAULT = 1,    // ordinary ground and obstacles; the plane z = 0 answers as this
};

// What a wheel rolls on where it hits an object: a prepared surface (a runway, the top of an
// object) rolls as the model's wheels are made for; the site's ground rolls and brakes as grass
// or rough ground.
enum
{
    COL_SURFACE_PREPARED = 0,
    COL_SURFACE_GRASS = 1,
};

// Primitive modes a triangle can come from (the scene graph's GL modes).
enum
{
    COL_MODE_NONE = -1,
    COL_MODE_TRIANGLES = 4,
    COL_MODE_TRIANGLE_STRIP = 5,
    COL_MODE_TRIANGLE_FAN = 6,
    COL_MODE_QUADS = 7,
};

class CCol_DB_Triangle
{
public:
    TVec3 m_A, m_B, m_C;
    TVec3 m_Normal;              // unit normal of (B - A) x (C - A); unnormalised when degenerate
    CCol_DB_BoundingBox m_Box;
    int m_Mode = COL_MODE_NONE;

    // Copies the vertices and recomputes the normal and the box (no validation).
    void Set(const TVec3& a, const TVec3& b, const TVec3& c, int mode);
    // Recomputes only the box (after a pure move the normal is unchanged).
    void UpdateBox();
    // The reason the triangle is invalid, or null when it is sound. Logged with the node path.
    const char* GetInvalidReason() const;
    void Validate(const CCol_DB_Node* node) const;
};

// A node's triangles. Large arrays carry a private bounding-volume hierarchy over their
// triangles so a thin query touches a few dozen triangle boxes instead of all of them; the
// triangles themselves keep their order (hits come out in the same order as a plain scan).
class CCol_DB_TriangleArray
{
public:
    explicit CCol_DB_TriangleArray(CCol_DB_Node* owner);

    std::vector<CCol_DB_Triangle> m_Triangles;   // placed (world) triangles
    CCol_DB_BoundingSphere m_Sphere;
    CCol_DB_BoundingBox m_Box;
    bool m_bBoundsStale = true;
    bool m_bMaterialSet = false;
    int m_MaterialType = COL_MAT_DEFAULT;
    TColorRGBA8 m_MaterialColor;                 // opaque black until set
    CCol_DB_Node* m_pOwner;

    int GetCount() const { return (int)m_Triangles.size(); }
    bool HasHierarchy() const { return !m_Bvh.empty(); }
    // Recomputes the sphere and box from every vertex in order and refits the hierarchy.
    void UpdateBounds();
    // Appends the indices of the triangles whose boxes may overlap the box, in ascending
    // order. Arrays without a hierarchy return every index.
    void GatherCandidates(const CCol_DB_BoundingBox& box, std::vector<int>& out) const;

    // Placement keeps the triangles as built so that a new orientation is applied to them and
    // not to an already rotated copy: their corners and mode only (the normal and box follow
    // from them), and only once the object leaves the place it was built in. Until then the
    // placed triangles are the built ones, and most of a site's ground never moves.
    struct TBuilt
    {
        TVec3 m_A, m_B, m_C;
        int m_Mode;
    };
    std::vector<TBuilt> m_Built;
    // Keeps the placed triangles as the built ones (see m_Built), when not kept yet.
    void KeepBuilt();

private:
    struct TBvhNode
    {
        TVec3 min, max;
        int first;   // leaf: first index into m_BvhIndex; inner: index of the left child
        int count;   // leaf: number of triangles; inner: 0 (right child = left + 1)
    };
    enum { BVH_MIN_TRIANGLES = 32, BVH_LEAF_SIZE = 8 };
    void BuildBvh();
    // `centres`: the triangles' box centres, by triangle index.
    void BuildBvhNode(int slot, int first, int count, const std::vector<TVec3>& centres);
    void RefitBvh();
    std::vector<TBvhNode> m_Bvh;
    std::vector<int> m_BvhIndex;
    int m_BvhTriangleCount = -1;   // triangle count the hierarchy was built for
};

class CCol_DB_Node
{
public:
    CCol_DB_Node(CCol_DB_Node* parent, int depth);
    ~CCol_DB_Node();

    CStr m_Name;
    int m_Depth;
    CCol_DB_TriangleArray* m_pTriangles = nullptr;   // owned; null without triangles
    std::vector<CCol_DB_Node*> m_Children;            // owned
    CCol_DB_BoundingBox m_Box;
    CCol_DB_BoundingSphere m_Sphere;
    int m_TriangleCount = 0;                          // of the whole sub-tree
    CCol_DB_Node* m_pParent;
    CCol_DB_Object* m_pObject = nullptr;              // set on the root only
    bool m_bBoundsStale = true;

    // Walks the group into this (root) node, simplifies the tree and computes the bounds.
    void Build(osg::Group* group);
    // A copy of this sub-tree under `parent`: names, triangles (placed and as built), bounds
    // and hierarchies as they are.
    CCol_DB_Node* Clone(CCol_DB_Node* parent) const;
    // Moves every triangle (and bounds) by the offset.
    void Translate(const TVec3& offset);
    // Rotates the triangles about the centre.
    void Rotate(const CMatrix3& matrix, const TVec3& centre);
    void UpdateBounds();
    int CollapseChains();
    // Deletes triangle arrays that received no triangle (the node then has none).
    void DropEmptyArrays();
    void PruneEmpty();
    void SetDepths(int depth);
    int CountTriangles();
    // Text for log lines: the object's name, then the node names from below the root down.
    void GetPathText(CStr& out) const;
    const CCol_DB_Object* GetObject() const;

    // The scene-graph walk (Col_DB_Build.cpp).
    void AddNode(osg::Node* node, const osg::Matrixd& matrix);
    void AddGeode(osg::Geode* geode, const osg::Matrixd& matrix);
    void AddPrimitiveSet(osg::PrimitiveSet* set, int vertexCount, const TVec3* vertices);
    void AddPrimitives(int mode, int count, const TVec3* vertices);
    void SetMaterial(int type, const TColorRGBA8& colour);

    // Applies fn to every triangle array of the sub-tree.
    template <class F> void ForEachArray(F fn)
    {
        if (m_pTriangles)
            fn(*m_pTriangles);
        for (CCol_DB_Node* child : m_Children)
            child->ForEachArray(fn);
    }
};

// The material of a drawable: default type 1 in opaque red, or, for a front-and-back specular
// of exactly (1, 0, 0), the emission colour with the type chosen by its red byte.
void ColGetDrawableMaterial(const osg::Drawable* drawable, int* type, TColorRGBA8* colour);

class CCol_DB_Object : public ISceneCollisionObject
{
public:
    CCol_DB_Object();
    ~CCol_DB_Object() override;

    CStr m_Name;                  // the scene object's file name
    bool m_bHidden = false;       // hidden objects are skipped by the queries
    int m_nSurface = COL_SURFACE_PREPARED;
    TVec3 m_Position;
    CMatrix3 m_Orientation;       // scale times rotation of the scene object
    CCol_DB_Node* m_pRoot = nullptr;   // owned

    // Replaces the tree with the group's geometry in the group's own coordinates.
    void BuildFromGroup(osg::Group* group) override;
    // Replaces the tree with a copy of another object's, placed where that one is: what
    // BuildFromGroup gives for the same sub-graph, without walking it again (objects sharing a
    // model). The name and the hidden flag stay.
    void CopyTreeFrom(const CCol_DB_Object& source);
    // Places the triangles: as built, transformed by orientation, then moved by position.
    void SetTransform(const TVec3& position, const CMatrix3& orientation) override;
    void SetHidden(bool hidden) override { m_bHidden = hidden; }
    int GetTriangleCount() const override { return m_pRoot ? m_pRoot->m_TriangleCount : 0; }
};

class CCol_DB_Scene
{
public:
    CCol_DB_Scene();
    ~CCol_DB_Scene();

    void AddObject(CCol_DB_Object* object);
    // Moves the last entry into the freed place (order not kept).
    void RemoveObject(CCol_DB_Object* object);
    int GetCount() const { return (int)m_Objects.size(); }
    CCol_DB_Object* GetObject(int i) const { return m_Objects[i]; }

    // Debug views (COL_DebugView.cpp). DrawDebug and DrawDebugText fill g_ColDebugOutput for
    // the current debug mode; the Build forms take the mode and their outputs explicitly.
    void DrawDebug();
    void DrawDebugText();
    void BuildDebugLines(const TColDBDebugMode& mode, CColorLineList* noDepth, CColorLineList* depth) const;
    void BuildDebugText(const TColDBDebugMode& mode, CStr& out) const;
    // The object list text: objects first..last (clamped to the list).
    void AppendObjectListText(CStr& out, int first, int last) const;

private:
    std::vector<CCol_DB_Object*> m_Objects;   // not owned
};
