// COL_DebugView.cpp - the collision debug views: object volumes and triangles, the recorded
// tests of the selected job and its last query group as world-space line lists, and the object
// list and statistics text. Runs only while a ColDB debug mode is shown.
#include "dynamics/COL_DebugView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"
#include "dynamics/DYN_Draw.h"

// Turns the collision scene and the recorded query data into coloured lines and text, all
// collected in this one shared object. DrawDebug refills the line lists and the camera aim,
// DrawDebugText the text; each empties its own part first and stops there when no debug mode is
// active. BuildDebugLines puts a faint copy of the picture into linesNoDepth and a stronger one
// into linesDepth, drawing from the object trees, the job's recorded tests and its query snapshot.
// The helpers below only append to the list they are given.
TColDebugOutput g_ColDebugOutput;

namespace
{
TColorRGBA8 Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    TColorRGBA8 c;
    c.SetBytes(r, g, b, a);
    return c;
}
TColorRGBA8 WithAlpha(TColorRGBA8 c, uint8_t a)
{
    // c is a copy, so the shared colour constants stay unchanged.
    c.a = a;
    return c;
}

const TColorRGBA8 SPHERE_COLOUR = Colour(0, 255, 255, 255);
const TColorRGBA8 BOX_COLOUR = Colour(255, 255, 0, 255);

void AddSphere(CColorLineList* out, const CCol_DB_BoundingSphere& s, const TColorRGBA8& c)
{
    if (s.IsEmpty())
        return;
    // The 12 vertices of an icosahedron are the cyclic permutations of (0, +-1, +-phi); its 30
    // edges join the vertices 2 apart.
    const float phi = 1.618034f;
    // The unscaled vertices lie sqrt(1 + phi * phi), about 1.902, from the centre; the scale
    // brings them onto the sphere's surface. The edges run slightly inside it.
    const float scale = s.m_Radius / std::sqrt(1.0f + phi * phi);
    TVec3 v[12];
    int n = 0;
    // Four sign pairs times three permutations give the 12 vertices.
    for (int sa = -1; sa <= 1; sa += 2)
        for (int sb = -1; sb <= 1; sb += 2)
        {
            v[n++] = {0.0f, (float)sa, sb * phi};
            v[n++] = {(float)sa, sb * phi, 0.0f};
            v[n++] = {sb * phi, 0.0f, (float)sa};
        }
    for (int i = 0; i < 12; i++)
        for (int j = i + 1; j < 12; j++)
            if (std::fabs(Vec3Length(v[i] - v[j]) - 2.0f) < 1e-3f)
                DYN_AddLine(out, s.m_Center + v[i] * scale, s.m_Center + v[j] * scale, c);
}

void AddBoxCorners(CColorLineList* out, const TVec3& lo, const TVec3& hi, const TColorRGBA8& c)
{
    // For each axis, the four edges parallel to it are drawn, 12 in all. The bits of k choose the
    // low or high side on the other two axes: axis 0 with k = 1 runs from (lo.x, hi.y, lo.z) to
    // (hi.x, hi.y, lo.z).
    for (int axis = 0; axis < 3; axis++)
    {
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (int k = 0; k < 4; k++)
        {
            TVec3 p = lo, q;
            p[a1] = (k & 1) ? hi[a1] : lo[a1];
            p[a2] = (k & 2) ? hi[a2] : lo[a2];
            q = p;
            q[axis] = hi[axis];
            DYN_AddLine(out, p, q, c);
        }
    }
}

// Box outlines sit 0.01 outside the box so they stay visible on the faces they bound.
void AddBox(CColorLineList* out, const CCol_DB_BoundingBox& b, const TColorRGBA8& c)
{
    // Emptiness has to be tested before the box is grown, as AddBoxCorners draws whatever corners
    // it gets.
    if (b.IsEmpty())
        return;
    const TVec3 grow = {0.01f, 0.01f, 0.01f};
    AddBoxCorners(out, b.m_Min - grow, b.m_Max + grow, c);
}

void AddTriangle(CColorLineList* out, const CCol_DB_Triangle& t, const TColorRGBA8& c)
{
    DYN_AddLine(out, t.m_A, t.m_B, c);
    DYN_AddLine(out, t.m_B, t.m_C, c);
    DYN_AddLine(out, t.m_C, t.m_A, c);
}

// A colour of its own for each triangle array, so neighbouring arrays differ.
TColorRGBA8 ArrayColour(const CCol_DB_TriangleArray* array, uint8_t alpha)
{
    // The colour is hashed from the array's address, so it stays the same from frame to frame
    // while the array lives. The low four bits are dropped because they hardly differ between
    // allocated blocks.
    uint32_t h = (uint32_t)((uintptr_t)array >> 4);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The mask 0xBF leaves at most 191, so each channel lies between 64 and 255: it cannot
    // overflow a byte and is never close to black.
    return Colour((uint8_t)(64 + (h & 0xBF)), (uint8_t)(64 + ((h >> 8) & 0xBF)), (uint8_t)(64 + ((h >> 16) & 0xBF)), alpha);
}

// Draws a node and then its whole subtree with the same settings. The triangles argument can hold
// back the triangles even though their flag is set; BuildDebugLines uses this for one of its two
// passes.
void AddNodeVolumes(CColorLineList* out, const CCol_DB_Node* node, uint32_t flags, uint8_t alpha, bool triangles)
{
    if (flags & COLDBG_NODE_SPHERES)
        AddSphere(out, node->m_Sphere, WithAlpha(SPHERE_COLOUR, alpha));
    if (flags & COLDBG_NODE_BOXES)
        AddBox(out, node->m_Box, WithAlpha(BOX_COLOUR, alpha));
    if (const CCol_DB_TriangleArray* array = node->m_pTriangles)
    {
        if (flags & COLDBG_ARRAY_SPHERES)
            AddSphere(out, array->m_Sphere, WithAlpha(SPHERE_COLOUR, alpha));
        if (flags & COLDBG_ARRAY_BOXES)
            AddBox(out, array->m_Box, WithAlpha(BOX_COLOUR, alpha));
        if ((flags & COLDBG_TRIANGLES) && triangles)
        {
            const TColorRGBA8 c = ArrayColour(array, alpha);
            for (const CCol_DB_Triangle& t : array->m_Triangles)
                AddTriangle(out, t, c);
        }
    }
    for (const CCol_DB_Node* child : node->m_Children)
        AddNodeVolumes(out, child, flags, alpha, triangles);
}

// What a recorded test pointed at, found again among the live objects: a recorded pointer is
// drawn only while it still belongs to the scene.
struct TLiveIndex
{
    std::unordered_map<const void*, const CCol_DB_Node*> nodes;
    std::unordered_map<const void*, const CCol_DB_TriangleArray*> arrays;
    std::vector<const CCol_DB_TriangleArray*> triangleOwners;

    void AddNode(const CCol_DB_Node* node)
    {
        // Address and value are the same pointer; the map gives back the typed pointer for a
        // recorded void pointer without trusting that the recorded object still exists.
        nodes[node] = node;
        if (node->m_pTriangles)
        {
            arrays[node->m_pTriangles] = node->m_pTriangles;
            // An array without triangles has no address range to search, so it is left out.
            if (!node->m_pTriangles->m_Triangles.empty())
                triangleOwners.push_back(node->m_pTriangles);
        }
        for (const CCol_DB_Node* child : node->m_Children)
            AddNode(child);
    }
    const CCol_DB_Triangle* FindTriangle(const void* p) const
    {
        // Triangles are stored by value inside their arrays, so a recorded address is looked up by
        // range instead of through a map entry for every triangle. It belongs to an array when it
        // lies from data() up to, but not including, its end.
        for (const CCol_DB_TriangleArray* a : triangleOwners)
        {
            const CCol_DB_Triangle* begin = a->m_Triangles.data();
            const CCol_DB_Triangle* end = begin + a->m_Triangles.size();
            if (p >= (const void*)begin && p < (const void*)end)
                return begin + ((const CCol_DB_Triangle*)p - begin);
        }
        return nullptr;
    }
};

void AddJobTests(CColorLineList* out, const CCol_DB_Scene& scene, const TColDBDebugMode& mode, uint8_t alpha)
{
    const CCol_QueryJobStats* job = g_apColQueryJobs[mode.job];
    if (!job)
        return;
    // Seven bands of the mouse's horizontal position over 1920 pixels choose what is drawn.
    int band = g_ColDBDebugInput.mouseXPixels * 7 / 1920;
    // Position 960 gives band 3, the box tests of triangle arrays. Position 1920 would give 7 and
    // negative ones go below 0, so both ends are clamped to stay inside the table.
    band = band < 0 ? 0 : (band > 6 ? 6 : band);
    static const int bandKind[7] = {COL_TEST_QG_BS_N_BS, COL_TEST_QG_BB_N_BB, COL_TEST_QG_BS_TA_BS,
                                    COL_TEST_QG_BB_TA_BB, COL_TEST_S_T, COL_TEST_S_N_BS, COL_TEST_QG_BB_T_BB};
    const int kind = bandKind[band];

    // The index is rebuilt on each call because objects may have come or gone since the tests were
    // recorded.
    TLiveIndex live;
    for (int i = 0; i < scene.GetCount(); i++)
        if (scene.GetObject(i)->m_pRoot)
            live.AddNode(scene.GetObject(i)->m_pRoot);

    // Duplicates merge: an object counts as passed when any of its tests passed.
    std::unordered_map<const void*, bool> merged;
    for (const TColTestEntry& e : job->m_Tests[kind])
        merged[e.object] = merged[e.object] || e.passed;
    for (const auto& entry : merged)
    {
        // Failed tests are drawn at half strength: 127 instead of 255, or 32 instead of 64.
        const uint8_t a = entry.second ? alpha : (uint8_t)(alpha / 2);
        switch (kind)
        {
        case COL_TEST_QG_BS_N_BS:
        case COL_TEST_S_N_BS:
            // count() comes first because operator[] would insert a null pointer for an unknown
            // address, which would then be dereferenced. Entries that are no longer found are left
            // undrawn.
            if (live.nodes.count(entry.first))
                AddSphere(out, live.nodes[entry.first]->m_Sphere, WithAlpha(SPHERE_COLOUR, a));
            break;
        case COL_TEST_QG_BB_N_BB:
            if (live.nodes.count(entry.first))
                AddBox(out, live.nodes[entry.first]->m_Box, WithAlpha(BOX_COLOUR, a));
            break;
        case COL_TEST_QG_BS_TA_BS:
            if (live.arrays.count(entry.first))
                AddSphere(out, live.arrays[entry.first]->m_Sphere, WithAlpha(SPHERE_COLOUR, a));
            break;
        case COL_TEST_QG_BB_TA_BB:
            if (live.arrays.count(entry.first))
                AddBox(out, live.arrays[entry.first]->m_Box, WithAlpha(BOX_COLOUR, a));
            break;
        case COL_TEST_QG_BB_T_BB:
            if (const CCol_DB_Triangle* t = live.FindTriangle(entry.first))
                AddBox(out, t->m_Box, WithAlpha(BOX_COLOUR, a));
            break;
        case COL_TEST_S_T:
            if (const CCol_DB_Triangle* t = live.FindTriangle(entry.first))
                AddTriangle(out, *t, Colour(255, 127, 0, a));
            break;
        }
    }
}

void AddMarker(CColorLineList* out, const TVec3& centre, float size, const TColorRGBA8& c)
{
    // size is the full edge length of the marker cube, so half of it goes to each side of the
    // centre.
    const TVec3 half = {size * 0.5f, size * 0.5f, size * 0.5f};
    AddBoxCorners(out, centre - half, centre + half, c);
}

void AddSnapshot(CColorLineList* out, const CCol_QueryGroup& group, uint32_t flags, uint8_t alpha)
{
    const TColorRGBA8 segColours[3] = {Colour(0, 255, 0, alpha), Colour(255, 0, 255, alpha), Colour(0, 100, 255, alpha)};
    for (int i = 0; i < group.GetCount(); i++)
    {
        const CCol_QuerySegment& seg = group.GetSegment(i);
        const TColHit* first = seg.GetFirstHit();
        const TColHit* last = seg.GetLastHit();
        if (flags & COLDBG_SNAPSHOT_SEGMENTS)
        {
            // Green leads from the start to the first hit, magenta from there to the last, and
            // blue on to the end. With a single hit magenta covers the rest, and without hits the
            // whole segment is green.
            if (first && last)
            {
                DYN_AddLine(out, seg.m_Start, first->point, segColours[0]);
                DYN_AddLine(out, first->point, last->point, segColours[1]);
                DYN_AddLine(out, last->point, seg.m_End, segColours[2]);
            }
            else if (first)
            {
                DYN_AddLine(out, seg.m_Start, first->point, segColours[0]);
                DYN_AddLine(out, first->point, seg.m_End, segColours[1]);
            }
            else
                DYN_AddLine(out, seg.m_Start, seg.m_End, segColours[0]);
        }
        for (size_t h = 0; h < seg.m_Hits.size(); h++)
        {
            const TColHit& hit = seg.m_Hits[h];
            if (flags & COLDBG_HIT_MARKERS)
            {
                // The first hit is red, the last yellow, the others orange. Negative indices match
                // no h. When ties make one hit both first and last, red wins because it is tested
                // first.
                const TColorRGBA8 c = (int)h == seg.m_FirstHit ? Colour(255, 0, 0, alpha)
                                      : (int)h == seg.m_LastHit ? Colour(255, 255, 0, alpha)
                                                                : Colour(255, 127, 0, alpha);
                AddMarker(out, hit.point, 0.2f, c);
            }
            // The normal is drawn 0.5 units long, starting at the hit point.
            if (flags & COLDBG_HIT_NORMALS)
                DYN_AddLine(out, hit.point, hit.point + hit.normal * 0.5f, Colour(255, 255, 255, alpha));
        }
    }
    if (flags & COLDBG_SNAPSHOT_BOX)
        AddBox(out, group.m_Box, WithAlpha(BOX_COLOUR, alpha));
    if (flags & COLDBG_SNAPSHOT_SPHERE)
        AddSphere(out, group.m_Sphere, WithAlpha(SPHERE_COLOUR, alpha));
}

void AppendNodeText(CStr& out, const CCol_DB_Node* node)
{
    // One tab per level of depth shows the tree's nesting, since parents are written before their
    // children.
    for (int i = 0; i < node->m_Depth; i++)
        out.Append("\t");
    out.Append("NODE ");
    out.Append(node->m_Name.Get());
    out.Append(" ");
    ColAppendBoxText(out, node->m_Box);
    out.Append(" ");
    ColAppendSphereText(out, node->m_Sphere);
    out.Append(" ");
    if (const CCol_DB_TriangleArray* array = node->m_pTriangles)
    {
        ColAppendBoxText(out, array->m_Box);
        ColAppendSphereText(out, array->m_Sphere);
        const TColorRGBA8& c = array->m_MaterialColor;
        out.AppendFormat("Mat[%d, %02X%02X%02X%02X] ", array->m_MaterialType, c.r, c.g, c.b, c.a);
        out.AppendFormat("Tris[%d] ", array->GetCount());
        // Every triangle of the array is written out, so the text grows with the mesh; the limits
        // on the object range are what keep it in check.
        for (int i = 0; i < array->GetCount(); i++)
        {
            const CCol_DB_Triangle& t = array->m_Triangles[i];
            out.AppendFormat("[%d]", i);
            out.AppendFormat("T[A(%.1f,%.1f,%.1f) B(%.1f,%.1f,%.1f) C(%.1f,%.1f,%.1f)]", t.m_A.x, t.m_A.y,
                             t.m_A.z, t.m_B.x, t.m_B.y, t.m_B.z, t.m_C.x, t.m_C.y, t.m_C.z);
            out.Append(" ");
        }
    }
    else
        out.Append("NoTris");
    out.Append("\n");
    for (const CCol_DB_Node* child : node->m_Children)
        AppendNodeText(out, child);
}
}

void CCol_DB_Scene::AppendObjectListText(CStr& out, int first, int last) const
{
    out.Append("Col_DB_Scene\n");
    // The range is inclusive and clamped to the scene. In an empty scene last becomes -1, and a
    // first beyond the end stays above last; in both cases no object is listed.
    if (first < 0)
        first = 0;
    if (last > GetCount() - 1)
        last = GetCount() - 1;
    for (int i = first; i <= last; i++)
    {
        const CCol_DB_Object* object = m_Objects[i];
        out.AppendFormat("[%d] ", i);
        out.AppendFormat("Obj  \"%s\" %s ", object->m_Name.Get(), object->m_bHidden ? "Hidden" : "");
        out.AppendFormat("T(%.1f,%.1f,%.1f) ", object->m_Position.x, object->m_Position.y, object->m_Position.z);
        object->m_Orientation.DebugText(out);
        out.Append("\n");
        if (object->m_pRoot)
            AppendNodeText(out, object->m_pRoot);
    }
}

void CCol_DB_Scene::BuildDebugLines(const TColDBDebugMode& mode, CColorLineList* noDepth,
                                    CColorLineList* depth) const
{
    const uint32_t flags = mode.flags;
    if (flags & (COLDBG_ALL_OBJECTS | COLDBG_SELECTED_OBJECT))
    {
        for (int i = 0; i < GetCount(); i++)
        {
            const CCol_DB_Object* object = m_Objects[i];
            // Hidden objects and those without a node tree are left out here, just as
            // CCol_QueryGroup::Run passes them over.
            if (!object->m_pRoot || object->m_bHidden)
                continue;
            // COLDBG_ALL_OBJECTS takes precedence: the selected object's index matters only when
            // that flag is absent.
            if (!(flags & COLDBG_ALL_OBJECTS) && i != mode.selectedObject)
                continue;
            // The same volumes go into both lists, at alpha 32 in noDepth and 192 in depth.
            AddNodeVolumes(noDepth, object->m_pRoot, flags, 32, true);
            // All objects at once: the triangles only in the first pass, to keep the view light.
            AddNodeVolumes(depth, object->m_pRoot, flags, 192, !(flags & COLDBG_ALL_OBJECTS));
        }
    }
    if (flags & COLDBG_JOB_TESTS)
    {
        AddJobTests(noDepth, *this, mode, 64);
        AddJobTests(depth, *this, mode, 255);
    }
    // The job number is checked before it indexes the snapshots, and a job without a snapshot adds
    // nothing. The flags then decide inside AddSnapshot which parts are drawn.
    if (mode.job >= 0 && mode.job < COL_JOB_COUNT && g_apColQuerySnapshots[mode.job])
    {
        AddSnapshot(noDepth, *g_apColQuerySnapshots[mode.job], flags, 64);
        AddSnapshot(depth, *g_apColQuerySnapshots[mode.job], flags, 255);
    }
}

void CCol_DB_Scene::BuildDebugText(const TColDBDebugMode& mode, CStr& out) const
{
    if (mode.flags == 0)
        return;
    out.AppendFormat("Col_DB Debug View %s", mode.name ? mode.name : "");
    out.Append(" - (Select submode with ALT+Mouse.X at top of screen)\n");
    // Limits the list to the first 20 objects, indices 0 to 19.
    if (mode.flags & COLDBG_LIST_OBJECTS)
        AppendObjectListText(out, 0, 19);
    // Passing the index as both ends lists exactly one object, or none when it lies beyond the
    // scene's last one.
    if (mode.flags & COLDBG_LIST_SELECTED)
        AppendObjectListText(out, mode.selectedObject, mode.selectedObject);
    ColAppendStatsText(out, mode);
}

void CCol_DB_Scene::DrawDebug()
{
    // The output is emptied before the mode is checked, so switching the debug view off also
    // removes the lines of the previous call.
    g_ColDebugOutput.linesNoDepth.Clear();
    g_ColDebugOutput.linesDepth.Clear();
    g_ColDebugOutput.aimCamera = false;
    if (g_ColDBDebugMode == 0)
        return;
    const TColDBDebugMode& mode = GetColDBDebugMode(GetCount());
    BuildDebugLines(mode, &g_ColDebugOutput.linesNoDepth, &g_ColDebugOutput.linesDepth);
    // The count is compared before the object is accessed, and a root is needed because its box
    // supplies the target. aimPoint is written only together with aimCamera = true; while the flag
    // is false it may hold an old position.
    if ((mode.flags & COLDBG_AIM_CAMERA) && mode.selectedObject < GetCount() &&
        m_Objects[mode.selectedObject]->m_pRoot)
    {
        g_ColDebugOutput.aimCamera = true;
        m_Objects[mode.selectedObject]->m_pRoot->m_Box.GetCenter(&g_ColDebugOutput.aimPoint);
    }
}

void CCol_DB_Scene::DrawDebugText()
{
    // Emptied before the mode check for the same reason as the lines in DrawDebug: no old text
    // remains once the view is off.
    g_ColDebugOutput.text.Empty();
    if (g_ColDBDebugMode == 0)
        return;
    BuildDebugText(GetColDBDebugMode(GetCount()), g_ColDebugOutput.text);
}
