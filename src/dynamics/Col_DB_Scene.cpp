// Col_DB_Scene.cpp - collision triangles, the node tree's simplification and bounds, placing an
// object, and the scene's list of collision objects.
#include "dynamics/Col_DB_Scene.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace
{
const unsigned COL_LOG_DEBUG = 0x24000204;   // debug-only INFO to the auxiliary log

// Compares element by element without a tolerance, so a matrix that is off by one rounding step
// counts as not identity and takes the general path in SetTransform.
bool IsIdentity(const CMatrix3& m)
{
    static const CMatrix3 identity;
    for (int i = 0; i < 9; i++)
        if (m.m[i] != identity.m[i])
            return false;
    return true;
}

// The comparison is exact, so the smallest change of orientation counts as a rotation. A NaN
// element differs even from itself and makes the matrices unequal.
bool MatrixEquals(const CMatrix3& a, const CMatrix3& b)
{
    for (int i = 0; i < 9; i++)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// Triangles

void CCol_DB_Triangle::Set(const TVec3& a, const TVec3& b, const TVec3& c, int mode)
{
    m_A = a;
    m_B = b;
    m_C = c;
    m_Mode = mode;
    // The corner order fixes the side the normal points to: A (0,0,0), B (1,0,0), C (0,1,0) gives
    // (0,0,1), and swapping B and C gives (0,0,-1).
    m_Normal = Vec3Cross(b - a, c - a);
    Vec3Normalize(&m_Normal);   // a zero normal (degenerate triangle) stays as it is
    UpdateBox();
}

void CCol_DB_Triangle::UpdateBox()
{
    // The box must be emptied before it grows, or a moved triangle would keep the extent of its
    // old place as well.
    m_Box.SetEmpty();
    m_Box.GrowPoint(m_A);
    m_Box.GrowPoint(m_B);
    m_Box.GrowPoint(m_C);
}

// The checks don't stop at the first failure, so a later one replaces an earlier reason. When A
// and B coincide exactly the normal is zero too, and the text returned is then "Normal not
// normalised" or the box reason, not "A == B".
const char* CCol_DB_Triangle::GetInvalidReason() const
{
    // The last failing check is the one reported.
    const char* reason = nullptr;
    if (!Vec3IsValid(m_A))
        reason = "A Invalid";
    if (!Vec3IsValid(m_B))
        reason = "B Invalid";
    if (!Vec3IsValid(m_C))
        reason = "C Invalid";
    if (Vec3Equal(m_A, m_B))
        reason = "A == B   Check concurrent vertices";
    if (Vec3Equal(m_B, m_C))
        reason = "B == C   Check concurrent vertices";
    if (Vec3Equal(m_A, m_C))
        reason = "A == C   Check concurrent vertices";
    // Written as a negated "less than" so that a NaN length fails as well; a plain ">=" would be
    // false for NaN and let it through.
    if (!(std::fabs(Vec3Length(m_Normal) - 1.0f) < 0.0001f))
        reason = "Normal not normalised";
    if (m_Box.IsInverted())
        reason = "Invalid BoundingBox_T";
    return reason;
}

// Only reports: an invalid triangle stays in its array and keeps its index. The node may be null,
// in which case the path in the message is left blank.
void CCol_DB_Triangle::Validate(const CCol_DB_Node* node) const
{
    const char* reason = GetInvalidReason();
    if (!reason)
        return;
    CStr path;
    if (node)
        node->GetPathText(path);
    LogMsg(__LINE__, __FILE__, COL_LOG_DEBUG, "ColDB::Triangle",
           "\nInvalid Triangle\n%s\n\n%s\nA (%f, %f, %f)\nB (%f, %f, %f)\nC (%f, %f, %f)\n\n\n", reason,
           path.Get(), m_A.x, m_A.y, m_A.z, m_B.x, m_B.y, m_B.z, m_C.x, m_C.y, m_C.z);
}

// ---------------------------------------------------------------------------------------------
// Triangle arrays

CCol_DB_TriangleArray::CCol_DB_TriangleArray(CCol_DB_Node* owner) : m_pOwner(owner)
{
    m_Triangles.reserve(6);
    ColorInitOpaqueBlack(&m_MaterialColor);
}

// Must run before the placed corners are first overwritten, since it copies them as the built
// ones. Later calls find m_Built filled and return, so a moved position can't replace the built
// one. Entry i of m_Built belongs to triangle i, which SetTransform relies on.
void CCol_DB_TriangleArray::KeepBuilt()
{
    if (!m_Built.empty() || m_Triangles.empty())
        return;
    m_Built.reserve(m_Triangles.size());
    for (const CCol_DB_Triangle& t : m_Triangles)
        m_Built.push_back({t.m_A, t.m_B, t.m_C, t.m_Mode});
}

void CCol_DB_TriangleArray::UpdateBounds()
{
    m_Sphere.SetEmpty();
    m_Box.SetEmpty();
    for (const CCol_DB_Triangle& t : m_Triangles)
    {
        m_Sphere.GrowPoint(t.m_A);
        m_Sphere.GrowPoint(t.m_B);
        m_Sphere.GrowPoint(t.m_C);
        m_Box.GrowPoint(t.m_A);
        m_Box.GrowPoint(t.m_B);
        m_Box.GrowPoint(t.m_C);
    }
    // The hierarchy refers to triangles by index, so with an unchanged count the old split still
    // covers each of them and only its boxes need refitting. After a large deformation the boxes
    // are still correct, just less tight. The stored count starts at -1, so the first call takes
    // the build branch, even for an empty array.
    if (GetCount() != m_BvhTriangleCount)
        BuildBvh();
    else
        RefitBvh();
    m_bBoundsStale = false;
}

void CCol_DB_TriangleArray::BuildBvh()
{
    m_Bvh.clear();
    m_BvhIndex.clear();
    m_BvhTriangleCount = GetCount();
    // Small arrays keep an empty hierarchy, which GatherCandidates takes as the sign to return
    // every index. The count is recorded above before this return, so the next update doesn't try
    // to build again.
    if (GetCount() < BVH_MIN_TRIANGLES)
        return;
    m_BvhIndex.resize(GetCount());
    for (int i = 0; i < GetCount(); i++)
        m_BvhIndex[i] = i;
    // An estimate, not a limit. 100 triangles reserve 27 nodes, but splitting 100, 50, 25, 12 or
    // 13, then 6 or 7 gives 16 leaves and 31 nodes. The vector may therefore reallocate during the
    // build, which is why BuildBvhNode addresses nodes by slot and holds no reference across a
    // push_back.
    m_Bvh.reserve(2 * GetCount() / BVH_LEAF_SIZE + 2);
    m_Bvh.push_back(TBvhNode());
    // Each level of the split compares every centre a few times: computed once here.
    std::vector<TVec3> centres(GetCount());
    for (int i = 0; i < GetCount(); i++)
        centres[i] = (m_Triangles[i].m_Box.m_Min + m_Triangles[i].m_Box.m_Max) * 0.5f;
    BuildBvhNode(0, 0, GetCount(), centres);
    RefitBvh();
}

// Splits [first, first + count) of the index list at the median of the triangle centres along
// the widest axis; the two children of a node are allocated next to each other.
void CCol_DB_TriangleArray::BuildBvhNode(int slot, int first, int count, const std::vector<TVec3>& centres)
{
    if (count <= BVH_LEAF_SIZE)
    {
        m_Bvh[slot].first = first;
        m_Bvh[slot].count = count;
        return;
    }
    CCol_DB_BoundingBox spread;
    for (int i = first; i < first + count; i++)
        spread.GrowPoint(centres[m_BvhIndex[i]]);
    // The strict comparison keeps the lower axis on a tie. Spreads of 10, 40 and 3 choose axis 1.
    int axis = 0;
    for (int a = 1; a < 3; a++)
        if (spread.m_Max[a] - spread.m_Min[a] > spread.m_Max[axis] - spread.m_Min[axis])
            axis = a;
    // Splitting by count and not by position makes both halves non-empty even when all centres
    // coincide, so the recursion ends. 25 triangles split into 12 and 13.
    const int half = count / 2;
    std::nth_element(m_BvhIndex.begin() + first, m_BvhIndex.begin() + first + half,
                     m_BvhIndex.begin() + first + count,
                     [&](int p, int q) { return centres[p][axis] < centres[q][axis]; });
    const int left = (int)m_Bvh.size();
    // Both children are allocated before either is filled. The right child is found only as left +
    // 1, and recursing in between would put the left sub-tree's nodes there.
    m_Bvh.push_back(TBvhNode());
    m_Bvh.push_back(TBvhNode());
    m_Bvh[slot].first = left;
    m_Bvh[slot].count = 0;
    BuildBvhNode(left, first, half, centres);
    BuildBvhNode(left + 1, first + half, count - half, centres);
}

void CCol_DB_TriangleArray::RefitBvh()
{
    // Children always sit after their parent, so a backward pass refits bottom-up.
    for (int n = (int)m_Bvh.size() - 1; n >= 0; n--)
    {
        TBvhNode& node = m_Bvh[n];
        CCol_DB_BoundingBox box;
        // A positive count marks a leaf, whose box comes from the triangles' own boxes; those must
        // be current before a refit, as Set and UpdateBox leave them.
        if (node.count > 0)
        {
            for (int i = node.first; i < node.first + node.count; i++)
                box.Merge(m_Triangles[m_BvhIndex[i]].m_Box);
        }
        else if (node.first > n)
        {
            const TBvhNode& l = m_Bvh[node.first];
            const TBvhNode& r = m_Bvh[node.first + 1];
            for (int a = 0; a < 3; a++)
            {
                box.m_Min[a] = MinF(l.min[a], r.min[a]);
                box.m_Max[a] = MaxF(l.max[a], r.max[a]);
            }
        }
        node.min = box.m_Min;
        node.max = box.m_Max;
    }
}

// Whatever out held before is discarded. Leaves are accepted as a whole, so a returned triangle
// may still miss the box and the caller has to test it. The hierarchy is read as it stands, so
// UpdateBounds must have run since the triangles last moved.
void CCol_DB_TriangleArray::GatherCandidates(const CCol_DB_BoundingBox& box, std::vector<int>& out) const
{
    out.clear();
    if (m_Bvh.empty())
    {
        for (int i = 0; i < GetCount(); i++)
            out.push_back(i);
        return;
    }
    // Each inner node popped adds two entries, so the stack grows by one per level. Halving the
    // count at each level keeps the depth below 32 for any int count, well within 64 entries.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const TBvhNode& node = m_Bvh[stack[--top]];
        // Boxes are apart on an axis when the larger minimum exceeds the smaller maximum. Touching
        // boxes pass: 0 to 5 against 5 to 9 compares 5 > 5, which is false. An inverted box fails
        // this test against any node and so yields no candidates.
        if (MaxF(node.min.x, box.m_Min.x) > MinF(node.max.x, box.m_Max.x) ||
            MaxF(node.min.y, box.m_Min.y) > MinF(node.max.y, box.m_Max.y) ||
            MaxF(node.min.z, box.m_Min.z) > MinF(node.max.z, box.m_Max.z))
            continue;
        if (node.count > 0)
        {
            for (int i = node.first; i < node.first + node.count; i++)
                out.push_back(m_BvhIndex[i]);
        }
        else if (top + 2 <= 64)
        {
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
        }
    }
    // Triangles are tested in array order, as a plain scan would, so equal hits resolve alike.
    std::sort(out.begin(), out.end());
}

// ---------------------------------------------------------------------------------------------
// Nodes

CCol_DB_Node::CCol_DB_Node(CCol_DB_Node* parent, int depth) : m_Depth(depth), m_pParent(parent)
{
    m_Children.reserve(5);
}

// Deletes the whole sub-tree. Code that moves an array or children to another node must first
// detach them here, as CollapseChains does.
CCol_DB_Node::~CCol_DB_Node()
{
    delete m_pTriangles;
    for (CCol_DB_Node* child : m_Children)
        delete child;
}

// The copy shares no nodes or arrays with the source. m_pObject is not copied, so whoever clones a
// root has to set it, as CopyTreeFrom does.
CCol_DB_Node* CCol_DB_Node::Clone(CCol_DB_Node* parent) const
{
    CCol_DB_Node* copy = new CCol_DB_Node(parent, m_Depth);
    copy->m_Name = m_Name;
    copy->m_Box = m_Box;
    copy->m_Sphere = m_Sphere;
    copy->m_TriangleCount = m_TriangleCount;
    copy->m_bBoundsStale = m_bBoundsStale;
    if (m_pTriangles)
    {
        copy->m_pTriangles = new CCol_DB_TriangleArray(*m_pTriangles);
        // The array's copy still points to the source's node; without this, messages about the
        // copy's triangles would name the source object's path.
        copy->m_pTriangles->m_pOwner = copy;
    }
    copy->m_Children.reserve(m_Children.size());
    for (const CCol_DB_Node* child : m_Children)
        copy->m_Children.push_back(child->Clone(copy));
    return copy;
}

// Only the root carries the object pointer, so this climbs the parents; the result is null for a
// tree not attached to an object.
const CCol_DB_Object* CCol_DB_Node::GetObject() const
{
    const CCol_DB_Node* node = this;
    while (node->m_pParent)
        node = node->m_pParent;
    return node->m_pObject;
}

// Appends to out without clearing it. For a Geode<b> below a Group<a> the text is the object's
// name, Group<a> and Geode<b> on separate lines; called on the root it is just the object's name
// and a line break.
void CCol_DB_Node::GetPathText(CStr& out) const
{
    const CCol_DB_Object* object = GetObject();
    out.Append(object ? object->m_Name.Get() : "");
    out.Append("\n");
    // Collect the chain from this node up to (not including) the root, then print top-down.
    std::vector<const CCol_DB_Node*> chain;
    for (const CCol_DB_Node* node = this; node && node->m_pParent; node = node->m_pParent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        out.Append((*it)->m_Name.Get());
        if (!(*it)->m_Children.empty())
            out.Append("\n");
    }
}

void CCol_DB_Node::DropEmptyArrays()
{
    if (m_pTriangles && m_pTriangles->GetCount() == 0)
    {
        delete m_pTriangles;
        m_pTriangles = nullptr;
    }
    for (CCol_DB_Node* child : m_Children)
        child->DropEmptyArrays();
}

// One pass may leave chains behind, so Build repeats it until it returns 0. For A-B-C-D without
// triangles above D, the first pass gives A/B over C/D and returns 2, the second joins these and
// returns 1, the third returns 0.
int CCol_DB_Node::CollapseChains()
{
    int collapsed = 0;
    if (!m_pTriangles && m_Children.size() == 1)
    {
        CCol_DB_Node* child = m_Children[0];
        m_Name.Append("/");
        m_Name.Append(child->m_Name.Get());
        m_pTriangles = child->m_pTriangles;
        // The array and the grandchildren now belong to this node; they are detached from the
        // child because its destructor would delete them.
        child->m_pTriangles = nullptr;
        if (m_pTriangles)
            m_pTriangles->m_pOwner = this;
        m_Children = std::move(child->m_Children);
        child->m_Children.clear();
        for (CCol_DB_Node* grandChild : m_Children)
            grandChild->m_pParent = this;
        delete child;
        collapsed++;
    }
    for (CCol_DB_Node* child : m_Children)
        collapsed += child->CollapseChains();
    return collapsed;
}

void CCol_DB_Node::PruneEmpty()
{
    size_t i = 0;
    while (i < m_Children.size())
    {
        CCol_DB_Node* child = m_Children[i];
        // Children are pruned first, so a group whose whole content was empty has become an empty
        // leaf by the time it is tested. The node the call starts on is kept even when nothing
        // remains below it.
        child->PruneEmpty();
        if (!child->m_pTriangles && child->m_Children.empty())
        {
            delete child;
            // Swapping with the last entry avoids shifting the list but changes the order of the
            // children. If the deleted child was the last one, the assignment is harmless because
            // the entry is popped at once.
            m_Children[i] = m_Children.back();   // the moved child is examined next
            m_Children.pop_back();
        }
        else
            i++;
    }
}

// Collapsing lifts nodes without touching their depth, so depths are renumbered once the tree has
// its final shape.
void CCol_DB_Node::SetDepths(int depth)
{
    m_Depth = depth;
    for (CCol_DB_Node* child : m_Children)
        child->SetDepths(depth + 1);
}

int CCol_DB_Node::CountTriangles()
{
    m_TriangleCount = m_pTriangles ? m_pTriangles->GetCount() : 0;
    for (CCol_DB_Node* child : m_Children)
        m_TriangleCount += child->CountTriangles();
    return m_TriangleCount;
}

// Works bottom-up: the array and each child refresh their own bounds before being merged here. A
// sub-tree without triangles ends up with empty bounds.
void CCol_DB_Node::UpdateBounds()
{
    m_Sphere.SetEmpty();
    m_Box.SetEmpty();
    if (m_pTriangles)
    {
        m_pTriangles->UpdateBounds();
        m_Sphere.Merge(m_pTriangles->m_Sphere);
        m_Box.Merge(m_pTriangles->m_Box);
    }
    for (CCol_DB_Node* child : m_Children)
    {
        child->UpdateBounds();
        m_Sphere.Merge(child->m_Sphere);
        m_Box.Merge(child->m_Box);
    }
    m_bBoundsStale = false;
}

// Shifts the corners and each triangle's box only. The bounds of arrays and nodes and the
// hierarchy boxes stay at the old place until UpdateBounds runs, so call that before querying.
void CCol_DB_Node::Translate(const TVec3& offset)
{
    ForEachArray([&](CCol_DB_TriangleArray& array) {
        for (CCol_DB_Triangle& t : array.m_Triangles)
        {
            t.m_A += offset;
            t.m_B += offset;
            t.m_C += offset;
            t.UpdateBox();
        }
        array.m_bBoundsStale = true;
    });
    m_bBoundsStale = true;
}

// Corners are taken relative to the centre, transformed and moved back, so the centre stays fixed.
// With centre (1,1,0) and a quarter turn taking +x to +y, (2,1,0) becomes (1,2,0). As with
// Translate, UpdateBounds must follow.
void CCol_DB_Node::Rotate(const CMatrix3& matrix, const TVec3& centre)
{
    ForEachArray([&](CCol_DB_TriangleArray& array) {
        for (CCol_DB_Triangle& t : array.m_Triangles)
            t.Set(centre + matrix.Transform(t.m_A - centre), centre + matrix.Transform(t.m_B - centre),
                  centre + matrix.Transform(t.m_C - centre), t.m_Mode);
        array.m_bBoundsStale = true;
    });
    m_bBoundsStale = true;
}

// ---------------------------------------------------------------------------------------------
// Objects

CCol_DB_Object::CCol_DB_Object() {}

CCol_DB_Object::~CCol_DB_Object() { delete m_pRoot; }

void CCol_DB_Object::BuildFromGroup(osg::Group* group)
{
    // Pointers into the previous tree become invalid here, including those to its nodes and
    // triangle arrays.
    delete m_pRoot;
    m_pRoot = new CCol_DB_Node(nullptr, 0);
    // Set before Build because triangles are validated during the walk and the messages take the
    // object's name through the root.
    m_pRoot->m_pObject = this;
    m_pRoot->Build(group);
    // The new triangles are in the group's own coordinates, so the placement must be reset to
    // match; an object that was placed before needs SetTransform again.
    m_Position.Set(0, 0, 0);
    m_Orientation.SetIdentity();
}

// The source must be another object, since this one's tree is deleted before the source's is read.
void CCol_DB_Object::CopyTreeFrom(const CCol_DB_Object& source)
{
    delete m_pRoot;
    m_pRoot = source.m_pRoot ? source.m_pRoot->Clone(nullptr) : nullptr;
    if (m_pRoot)
        m_pRoot->m_pObject = this;
    // The placement has to come with the triangles: SetTransform compares against it to decide
    // whether anything changed and whether the present normals can be kept.
    m_Position = source.m_Position;
    m_Orientation = source.m_Orientation;
}

void CCol_DB_Object::SetTransform(const TVec3& position, const CMatrix3& orientation)
{
    const bool rotated = !MatrixEquals(orientation, m_Orientation);
    const bool moved = Vec3NotEqual(position, m_Position);
    // Without a tree the placement is merely stored, and a later BuildFromGroup resets it.
    if (!m_pRoot || (!rotated && !moved))
    {
        m_Position = position;
        m_Orientation = orientation;
        return;
    }
    // The triangles are always recomputed from the built ones, so any sequence of placements
    // (including a return to the identity orientation) gives the triangles as built,
    // transformed by the orientation and moved by the position, without accumulating error.
    const bool identity = IsIdentity(orientation);
    m_pRoot->ForEachArray([&](CCol_DB_TriangleArray& array) {
        // On the object's first real move the triangles still stand as built, so this is the
        // moment to save them.
        array.KeepBuilt();
        for (size_t i = 0; i < array.m_Built.size(); i++)
        {
            const CCol_DB_TriangleArray::TBuilt& b = array.m_Built[i];
            CCol_DB_Triangle& t = array.m_Triangles[i];
            if (identity)
            {
                // The built normal, computed as the build computed it.
                t.Set(b.m_A, b.m_B, b.m_C, b.m_Mode);
                t.m_A = b.m_A + position;
                t.m_B = b.m_B + position;
                t.m_C = b.m_C + position;
                t.UpdateBox();
            }
            else if (rotated)
                t.Set(orientation.Transform(b.m_A) + position, orientation.Transform(b.m_B) + position,
                      orientation.Transform(b.m_C) + position, b.m_Mode);
            else
            {
                // A pure move keeps the normals.
                t.m_A = orientation.Transform(b.m_A) + position;
                t.m_B = orientation.Transform(b.m_B) + position;
                t.m_C = orientation.Transform(b.m_C) + position;
                t.UpdateBox();
            }
            // Checked on each placement because a triangle that was sound as built can become
            // degenerate, for example under a scale that flattens it.
            t.Validate(array.m_pOwner);
        }
        array.m_bBoundsStale = true;
    });
    // The nodes' bounds and the hierarchies must follow the triangles at once, since queries use
    // them to reject whole sub-trees.
    m_pRoot->UpdateBounds();
    m_Position = position;
    m_Orientation = orientation;
}

// ---------------------------------------------------------------------------------------------
// Scene list

CCol_DB_Scene::CCol_DB_Scene()
{
    LogMsg(__LINE__, __FILE__, COL_LOG_DEBUG, "ColDB", "New CCol_DB_Scene\n");
    m_Objects.reserve(50);
}

CCol_DB_Scene::~CCol_DB_Scene() {}

// Null is ignored, but duplicates aren't checked: an object added twice is listed twice. The list
// holds plain pointers, so an object must be removed before it is destroyed.
void CCol_DB_Scene::AddObject(CCol_DB_Object* object)
{
    if (object)
        m_Objects.push_back(object);
}

// Removes the first match only, and does nothing for an object that isn't listed. The former last
// object takes over the freed index, so indices used with GetObject don't stay valid across a
// removal.
void CCol_DB_Scene::RemoveObject(CCol_DB_Object* object)
{
    if (!object)
        return;
    for (size_t i = 0; i < m_Objects.size(); i++)
    {
        if (m_Objects[i] == object)
        {
            m_Objects[i] = m_Objects.back();
            m_Objects.pop_back();
            return;
        }
    }
}
