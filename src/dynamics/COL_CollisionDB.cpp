// COL_CollisionDB.cpp - running query groups over the collision objects and the ground plane,
// the immediate and staged queries, and the batch of the part set.
#include "dynamics/COL_CollisionDB.h"

#include <cmath>

#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/Col_DB_Scene.h"

// ---------------------------------------------------------------------------------------------
// Results

void TColQuery::ClearResults()
{
    // Only the result fields are reset. The inputs (name, typeMask, from, to) stay as they are, so
    // a record can be queued again unchanged.
    numHits = 0;
    firstHitPoint.Set(0, 0, 0);
    firstHitNormal.Set(0, 0, 0);
    ColorInitOpaqueBlack(&firstHitColour);
    lastHitPoint.Set(0, 0, 0);
    lastHitNormal.Set(0, 0, 0);
    firstHitType = 0;
    lastHitType = 0;
    firstHitObject = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Segments

CCol_QuerySegment::CCol_QuerySegment() { m_Hits.reserve(10); }

void CCol_QuerySegment::Set(const TVec3& from, const TVec3& to, int typeMask, const char* name)
{
    // Until ResolveFirstLast has run both indices are negative, and GetFirstHit and GetLastHit
    // return null for a negative index.
    m_FirstHit = COL_HIT_UNSET;
    m_LastHit = COL_HIT_UNSET;
    // clear() keeps the vector's capacity, so a segment slot that is used again can append hits
    // without a new allocation.
    m_Hits.clear();
    m_TypeMask = typeMask;
    m_Start = from;
    m_End = to;
    m_Dir = to - from;
    // Vec3Normalize scales m_Dir to unit length and returns the old length, so distances along
    // m_Dir are in world units and m_Start + m_Dir * m_Length is the end point.
    m_Length = Vec3Normalize(&m_Dir);
    m_pName = name;
}

bool ColSegmentTriangle(const TVec3& s, const TVec3& d, float length, const TVec3& a,
                        const TVec3& b, const TVec3& c, float* tOut)
{
    // Two equal corners give a zero edge, whose plane below would have no direction, so such a
    // triangle cannot be hit.
    if (Vec3Equal(a, b) || Vec3Equal(b, c) || Vec3Equal(a, c))
        return false;

    // For each edge, the plane through the edge along the segment direction: the line of the
    // segment crosses the triangle when its start lies on the opposite vertex's side of all three.
    const TVec3 mAB = Vec3Cross(b - a, d);
    const TVec3 mBC = Vec3Cross(c - b, d);
    const TVec3 mCA = Vec3Cross(a - c, d);
    // s.. is the side value of the segment start and o.. that of the opposite corner, for the same
    // edge plane. In exact arithmetic the three o values are equal. Their common sign tells from
    // which face the segment comes, which is why both faces can be hit.
    const float sAB = Vec3Dot(s - a, mAB), oAB = Vec3Dot(c - a, mAB);
    const float sBC = Vec3Dot(s - b, mBC), oBC = Vec3Dot(a - b, mBC);
    const float sCA = Vec3Dot(s - c, mCA), oCA = Vec3Dot(b - c, mCA);
    // The start must lie between the edge plane (0) and the parallel plane through the opposite
    // corner (limit), for either sign of limit. Both bounds are included, so a crossing exactly on
    // an edge counts, and two triangles sharing that edge may both report it.
    auto within = [](float v, float limit) {
        return limit >= 0.0f ? (v >= 0.0f && v <= limit) : (v <= 0.0f && v >= limit);
    };
    if (!within(sAB, oAB) || !within(sBC, oBC) || !within(sCA, oCA))
        return false;

    // Barycentric weights of the crossing point.
    float w[3];
    // Each weight belongs to the corner opposite its edge. With A(0,0,0), B(1,0,0), C(0,1,0),
    // start (0.25,0.25,1) and direction (0,0,-1), num is 0.5, 0.25, 0.25 and den is 1, 1, 1. The
    // point becomes (0.25,0.25,0) and t is 1.
    const float num[3] = {sBC, sCA, sAB};   // weights of A, B, C
    const float den[3] = {oBC, oCA, oAB};
    for (int i = 0; i < 3; i++)
    {
        // A zero numerator is handled first, so 0/0 yields weight 0 instead of NaN.
        if (num[i] == 0.0f)
            w[i] = 0.0f;
        else if (den[i] == 0.0f)
            return false;
        else
            w[i] = num[i] / den[i];
    }
    const float sum = w[0] + w[1] + w[2];
    // The weights should add up to 1; dividing by the sum removes rounding error that would move
    // the point off the triangle. A sum of 0 arises when the segment runs parallel to the
    // triangle's plane and all weights are 0, which counts as no hit.
    if (sum != 1.0f)
    {
        if (sum == 0.0f)
            return false;
        for (float& wi : w)
            wi /= sum;
    }
    const TVec3 p = a * w[0] + b * w[1] + c * w[2];
    // A NaN must be caught here, because the range test on t below is false for NaN and would let
    // the hit through.
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
        return false;
    // The edge tests treat the segment as an endless line; only this projection onto d limits the
    // crossing to the part between start and end.
    const float t = Vec3Dot(p - s, d);
    if (t < 0.0f || t > length)
        return false;
    *tOut = t;
    return true;
}

bool CCol_QuerySegment::TestTriangle(const CCol_DB_Triangle& tri, int type, const TColorRGBA8& colour)
{
    float t;
    if (!ColSegmentTriangle(m_Start, m_Dir, m_Length, tri.m_A, tri.m_B, tri.m_C, &t))
        return false;
    m_Hits.emplace_back();
    TColHit& hit = m_Hits.back();
    // The guard avoids a division by zero for a segment whose start and end coincide.
    hit.fraction = m_Length > 0.0f ? t / m_Length : 0.0f;
    hit.distance = t;
    hit.point = m_Start + m_Dir * t;
    hit.normal = tri.m_Normal;
    hit.type = type;
    hit.colour = colour;
    return true;
}

void CCol_QuerySegment::ResolveFirstLast()
{
    const int n = (int)m_Hits.size();
    if (n == 0)
    {
        // NONE in place of UNSET tells a finished run without hits from a segment that has not
        // been run.
        m_FirstHit = m_LastHit = COL_HIT_NONE;
        return;
    }
    if (n == 1)
    {
        // A single hit is reported as the first hit only, so GetLastHit returns null and callers
        // must not expect the same hit in both places.
        m_FirstHit = 0;
        m_LastHit = COL_HIT_NONE;
        return;
    }
    // Hits are stored in the order they were found, not by distance, so the whole list is
    // searched. Strict comparisons keep the earlier hit on a tie: fractions 0.7, 0.2, 0.7 give
    // first 1 and last 0. If all are equal, both indices are 0.
    int first = 0, last = 0;
    for (int i = 1; i < n; i++)
    {
        if (m_Hits[i].fraction < m_Hits[first].fraction)
            first = i;
        if (m_Hits[i].fraction > m_Hits[last].fraction)
            last = i;
    }
    m_FirstHit = first;
    m_LastHit = last;
}

// ---------------------------------------------------------------------------------------------
// Query groups

const char* ColNodeTestModeName(int mode)
{
    switch (mode)
    {
    case NIDS_BB_ONLY: return "NIDS_BB_ONLY";
    case NIDS_BS_ONLY: return "NIDS_BS_ONLY";
    case NIDS_BS_THEN_BB: return "NIDS_BS_THEN_BB";
    default: return "???";
    }
}

CCol_QueryGroup::CCol_QueryGroup()
{
    m_Segments.reserve(20);
    Reset();
}

void CCol_QueryGroup::Reset()
{
    // Only the count is set back. The segment objects and their hit storage remain in m_Segments
    // and are overwritten by later AddSegment calls.
    m_Count = 0;
    m_Box.SetEmpty();
    m_Sphere.SetEmpty();
    m_Ratio = 0.0f;
    m_NodeTestMode = NIDS_BS_ONLY;
    m_bSegmentStrategy = false;
    m_bReturnOneHit = false;
}

int CCol_QueryGroup::AddSegment(const TVec3& from, const TVec3& to, int typeMask, const char* name)
{
    // A new slot is made only when all existing ones are in use. This can move the vector's
    // storage, so references from GetSegment must not be held across AddSegment.
    if (m_Count == (int)m_Segments.size())
        m_Segments.emplace_back();
    m_Segments[m_Count].Set(from, to, typeMask, name);
    return m_Count++;
}

void CCol_QueryGroup::CopyFrom(const CCol_QueryGroup& other)
{
    // Only the segments in use are copied, with their hits and resolved indices. Names and hit
    // objects are copied as bare pointers, so the copy does not keep their targets alive.
    m_Segments.assign(other.m_Segments.begin(), other.m_Segments.begin() + other.m_Count);
    m_Count = other.m_Count;
    m_Box = other.m_Box;
    m_Sphere = other.m_Sphere;
    m_NodeTestMode = other.m_NodeTestMode;
    m_Ratio = other.m_Ratio;
    m_bSegmentStrategy = other.m_bSegmentStrategy;
    m_bReturnOneHit = other.m_bReturnOneHit;
}

void CCol_QueryGroup::Run(const CCol_DB_Scene* scene)
{
    // The bounds are rebuilt from the end points on every run, so AddSegment need not maintain
    // them.
    m_Box.SetEmpty();
    m_Sphere.SetEmpty();
    for (int i = 0; i < m_Count; i++)
    {
        m_Box.GrowPoint(m_Segments[i].m_Start);
        m_Sphere.GrowPoint(m_Segments[i].m_Start);
        m_Box.GrowPoint(m_Segments[i].m_End);
        m_Sphere.GrowPoint(m_Segments[i].m_End);
    }
    // Whichever volume of the group is tighter decides how nodes are tested.
    m_Ratio = m_Box.GetVolume() / m_Sphere.GetVolume();
    // Nodes are tested against one of the two volumes only. A box of volume 30 and a sphere of 40
    // give 0.75 and select boxes. A NaN ratio fails the comparison and selects boxes too.
    m_NodeTestMode = m_Ratio >= 1.0f ? NIDS_BS_ONLY : NIDS_BB_ONLY;
    // The common volume of one long segment encloses much space the segment never comes near, so
    // above 50 units each passing node is also tested against the segment itself.
    m_bSegmentStrategy = m_Count == 1 && m_Segments[0].m_Length > 50.0f;

    // Without a scene the ground plane alone can still answer.
    if (scene)
    {
        for (int i = 0; i < scene->GetCount(); i++)
        {
            const CCol_DB_Object* object = scene->GetObject(i);
            if (object && !object->m_bHidden && object->m_pRoot)
            {
                // TestArray stamps this pointer on every triangle hit, so it has to be set before
                // the walk through the object's nodes starts.
                m_pTesting = object;
                TestNode(object->m_pRoot);
            }
        m_pTesting = nullptr;
        }
    }
    // Ground hits are appended after the object hits, so on equal fractions the object wins the
    // first hit. They must be in the list before ResolveFirstLast picks the indices.
    AddGroundHits();
    for (int i = 0; i < m_Count; i++)
        m_Segments[i].ResolveFirstLast();
}

void CCol_QueryGroup::AddGroundHits()
{
    // When the common box does not reach across z = 0, no segment can, and the loop is skipped.
    if (!(m_Box.m_Min.z < 0.0f && m_Box.m_Max.z >= 0.0f))
        return;
    for (int i = 0; i < m_Count; i++)
    {
        CCol_QuerySegment& seg = m_Segments[i];
        // A point at exactly z = 0 counts as above. A segment from z = 2 down to 0 therefore gets
        // no ground hit, while one from 0 to -1 does.
        const bool startBelow = seg.m_Start.z < 0.0f;
        const bool endBelow = seg.m_End.z < 0.0f;
        if (startBelow == endBelow)
            continue;
        const float dz = seg.m_Start.z - seg.m_End.z;
        // From z = 3 to z = -1, dz is 4 and f is 0.75; going up from -1 to 3, dz is -4 and f is
        // 0.25. For an almost level segment the division would be unstable, so the middle is
        // taken.
        const float f = std::fabs(dz) < 1e-6f ? 0.5f : seg.m_Start.z / dz;
        const float dist = f * seg.m_Length;
        seg.m_Hits.emplace_back();
        TColHit& hit = seg.m_Hits.back();
        hit.fraction = f;
        hit.distance = dist;
        // z is written as 0 instead of being computed, so rounding cannot lift the point off the
        // plane. The hit's object stays null, which marks it as ground.
        hit.point.Set(seg.m_Start.x + dist * seg.m_Dir.x, seg.m_Start.y + dist * seg.m_Dir.y, 0.0f);
        hit.normal.Set(0, 0, 1);
        hit.type = COL_MAT_DEFAULT;
        hit.colour.SetBytes(0, 0, 0, 0);
    }
}

// Walks the subtree depth first and returns whether any triangle in it was hit. A rejected node
// takes its children with it, so a node's volumes must enclose everything below it.
bool CCol_QueryGroup::TestNode(const CCol_DB_Node* node)
{
    bool passed;
    if (m_NodeTestMode == NIDS_BB_ONLY)
    {
        passed = m_Box.Overlaps(node->m_Box);
        ColRecordTest(COL_TEST_QG_BB_N_BB, node, passed);
    }
    else if (m_NodeTestMode == NIDS_BS_ONLY)
    {
        passed = m_Sphere.Overlaps(node->m_Sphere);
        ColRecordTest(COL_TEST_QG_BS_N_BS, node, passed);
    }
    else
        passed = false;

    if (passed && m_bSegmentStrategy)
    {
        passed = false;
        for (int i = 0; i < m_Count && !passed; i++)
        {
            const CCol_QuerySegment& seg = m_Segments[i];
            passed = node->m_Sphere.MeetsSegment(seg.m_Start, seg.m_Dir, seg.m_Length);
            // Recorded against the node: segments live only until the group's next run.
            ColRecordTest(COL_TEST_S_N_BS, node, passed);
        }
    }
    if (!passed)
        return false;

    bool anyHit = false;
    if (node->m_pTriangles)
        anyHit = TestArray(*node->m_pTriangles);
    // With m_bReturnOneHit the remaining children are skipped after a hit. An array already being
    // tested is finished, and Run still visits the other objects, so more than one hit may come
    // back.
    for (const CCol_DB_Node* child : node->m_Children)
    {
        if (anyHit && m_bReturnOneHit)
            break;
        if (TestNode(child))
            anyHit = true;
    }
    return anyHit;
}

bool CCol_QueryGroup::TestArray(const CCol_DB_TriangleArray& array)
{
    // Unlike nodes, an array must pass both the sphere and the box test before its triangles are
    // looked at.
    bool passed = m_Sphere.Overlaps(array.m_Sphere);
    ColRecordTest(COL_TEST_QG_BS_TA_BS, &array, passed);
    if (!passed)
        return false;
    passed = m_Box.Overlaps(array.m_Box);
    ColRecordTest(COL_TEST_QG_BB_TA_BB, &array, passed);
    if (!passed)
        return false;

    bool anyHit = false;
    auto testTriangle = [&](const CCol_DB_Triangle& tri) {
        // The group's box is checked once per triangle, which saves the exact test for every
        // segment when the triangle is out of reach.
        const bool boxPassed = m_Box.Overlaps(tri.m_Box);
        ColRecordTest(COL_TEST_QG_BB_T_BB, &tri, boxPassed);
        if (!boxPassed)
            return;
        for (int s = 0; s < m_Count; s++)
        {
            CCol_QuerySegment& seg = m_Segments[s];
            // Mask and material type are compared bit by bit: mask 3 accepts type 2, mask 1 does
            // not.
            if (!(seg.m_TypeMask & array.m_MaterialType))
                continue;
            const bool hit = seg.TestTriangle(tri, array.m_MaterialType, array.m_MaterialColor);
            // TestTriangle has just appended this hit, so back() is the right one; it has no
            // access to the object itself.
            if (hit)
                seg.m_Hits.back().object = m_pTesting;
            ColRecordTest(COL_TEST_S_T, &tri, hit);
            anyHit |= hit;
        }
    };
    if (array.HasHierarchy())
    {
        // m_Candidates is shared by all arrays of the group. That works because TestNode goes on
        // to child nodes only after TestArray has returned.
        array.GatherCandidates(m_Box, m_Candidates);
        for (int i : m_Candidates)
            testTriangle(array.m_Triangles[i]);
    }
    else
    {
        for (const CCol_DB_Triangle& tri : array.m_Triangles)
            testTriangle(tri);
    }
    return anyHit;
}

void CCol_QueryGroup::AppendDebugText(CStr& out, bool withSegments) const
{
    out.AppendFormat("QueryGroup (%d Seg) (First: %s Ratio: %.2f) %s%s", m_Count,
                     ColNodeTestModeName(m_NodeTestMode), m_Ratio,
                     m_bSegmentStrategy ? "Strategy-SegNodeBS " : "",
                     m_bReturnOneHit ? "Option-RetOneHit" : "");
    ColAppendBoxText(out, m_Box);
    out.Append(" ");
    ColAppendSphereText(out, m_Sphere);
    out.Append(" \n");
    if (!withSegments)
        return;
    for (int i = 0; i < m_Count; i++)
    {
        const CCol_QuerySegment& seg = m_Segments[i];
        out.AppendFormat("Seg %s [(%.1f,%.1f,%.1f)-(%.1f,%.1f,%.1f), %.1f] ", seg.m_pName ? seg.m_pName : "?",
                         seg.m_Start.x, seg.m_Start.y, seg.m_Start.z, seg.m_End.x, seg.m_End.y, seg.m_End.z,
                         seg.m_Length);
        for (int h = 0; h < (int)seg.m_Hits.size(); h++)
        {
            const TColHit& hit = seg.m_Hits[h];
            if (h > 0)
                out.Append(", ");
            // "<<<" marks the first hit and ">>>" the last; a lone hit carries only "<<<".
            if (h == seg.m_FirstHit)
                out.Append("<<<");
            if (h == seg.m_LastHit)
                out.Append(">>>");
            out.AppendFormat("H[I(%.1f,%.1f,%.1f) N(%.1f,%.1f,%.1f) L(%.2f) F%d %02X%02X%02X%02X] ",
                             hit.point.x, hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z,
                             hit.fraction, hit.type, hit.colour.r, hit.colour.g, hit.colour.b, hit.colour.a);
        }
        out.Append("\n");
    }
}

// ---------------------------------------------------------------------------------------------
// The database

CCol_CollisionDB::CCol_CollisionDB(CCol_DB_Scene* scene)
    : m_pBatchGroup(new CCol_QueryGroup()), m_pImmediateGroup(new CCol_QueryGroup()), m_pScene(scene)
{
    for (TColQuery*& q : m_apQueries)
        q = nullptr;
}

CCol_CollisionDB::~CCol_CollisionDB()
{
    delete m_pBatchGroup;
    delete m_pImmediateGroup;
}

void CCol_CollisionDB::RunAndSnapshot(CCol_QueryGroup* group)
{
    group->Run(m_pScene);
    // The copy is taken straight after the run because both callers reset the group once they have
    // read the results. Jobs without a snapshot slot are passed over.
    if (g_ColDBDebugMode != 0 && g_ColCurrentJob >= 0 && g_ColCurrentJob < COL_JOB_COUNT &&
        g_apColQuerySnapshots[g_ColCurrentJob])
        g_apColQuerySnapshots[g_ColCurrentJob]->CopyFrom(*group);
}

int CCol_CollisionDB::IntersectSegment(int typeMask, const TVec3& from, const TVec3& to,
                                       TVec3* firstPoint, TVec3* firstNormal, TColorRGBA8* firstColour,
                                       TVec3* lastPoint, TVec3* lastNormal, int* lastType,
                                       bool returnOneHit)
{
    CCol_QueryGroup* group = m_pImmediateGroup;
    // Reset also clears m_bReturnOneHit, so the option has to be set after it.
    group->Reset();
    group->m_bReturnOneHit = returnOneHit;
    group->AddSegment(from, to, typeMask, nullptr);
    RunAndSnapshot(group);

    const CCol_QuerySegment& seg = group->GetSegment(0);
    const TColHit* first = seg.GetFirstHit();
    const TColHit* last = seg.GetLastHit();
    // Results are copied out by value, since first and last point into the group's hit list, which
    // the next immediate query overwrites. With a single hit the last outputs are cleared, not set
    // to that hit.
    if (firstPoint)
        *firstPoint = first ? first->point : TVec3();
    if (firstNormal)
        *firstNormal = first ? first->normal : TVec3();
    if (firstColour)
    {
        if (first)
            *firstColour = first->colour;
        else
            ColorInitOpaqueBlack(firstColour);
    }
    if (lastPoint)
        *lastPoint = last ? last->point : TVec3();
    if (lastNormal)
        *lastNormal = last ? last->normal : TVec3();
    if (lastType)
        *lastType = last ? last->type : 0;
    const int hits = (int)seg.m_Hits.size();
    group->Reset();
    return hits;
}

int CCol_CollisionDB::IntersectSegmentInStages(int typeMask, const TVec3& from, const TVec3& to,
                                               TVec3* firstPoint, TVec3* firstNormal,
                                               TColorRGBA8* firstColour, TVec3* lastPoint,
                                               TVec3* lastNormal, int* lastType, bool returnOneHit)
{
    // Near occluders are the likely ones, so the segment is tried from the start outwards; the
    // stages cover the whole segment.
    static const struct
    {
        float from, to;
        const char* section;
    } stages[] = {
        {0.0f, 0.1f, "Camera SunOcclusion 0.0f - 0.1f"},
        {0.1f, 0.2f, "Camera SunOcclusion 0.1f - 0.2f"},
        {0.2f, 0.4f, "Camera SunOcclusion 0.2f - 0.4f"},
        {0.4f, 0.6f, "Camera SunOcclusion 0.4f - 0.6f"},
        {0.6f, 1.0f, "Camera SunOcclusion 0.6f - 1.0f"},
    };
    int hits = 0;
    for (const auto& stage : stages)
    {
        // Every stage is a full query of its own, so first and last refer to that stage alone. For
        // a 100 m segment with an occluder at 15 m, 0-10 m finds nothing, 10-20 m hits and the
        // rest is not run.
        TVec3 a, b;
        Vec3Lerp(&a, from, to, stage.from);
        Vec3Lerp(&b, from, to, stage.to);
        TimeStat_Start(stage.section);
        hits = IntersectSegment(typeMask, a, b, firstPoint, firstNormal, firstColour, lastPoint,
                                lastNormal, lastType, returnOneHit);
        TimeStat_Stop(stage.section);
        // Leaving here keeps this stage's outputs. If no stage hits, the outputs hold the cleared
        // values of the last one. The timer is stopped before the return so that each start has
        // its stop.
        if (hits > 0)
            return hits;
    }
    return hits;
}

void CCol_CollisionDB::AddQuery(TColQuery* query)
{
    if (!query)
        return;
    // The end points and mask are copied now, so changes to the record between this call and the
    // batch have no effect on the query.
    m_pBatchGroup->AddSegment(query->from, query->to, query->typeMask, query->name);
    if (m_QueryCount >= MAX_QUERIES)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "COL", "Reached maximum number of intersections in collision");
        return;
    }
    // The record's index equals its segment's index in the batch group. CalcIntersectionQueryList
    // relies on this pairing.
    m_apQueries[m_QueryCount++] = query;
}

void CCol_CollisionDB::CalcIntersectionQueryList()
{
    TimeStat_Start("CalcIntersectionQueryList");
    RunAndSnapshot(m_pBatchGroup);
    for (int i = 0; i < m_QueryCount && i < m_pBatchGroup->GetCount(); i++)
    {
        TColQuery* q = m_apQueries[i];
        const CCol_QuerySegment& seg = m_pBatchGroup->GetSegment(i);
        // Clearing first means a record without hits shows zeros instead of the results of an
        // earlier batch.
        q->ClearResults();
        q->numHits = (int)seg.m_Hits.size();
        if (const TColHit* first = seg.GetFirstHit())
        {
            q->firstHitPoint = first->point;
            q->firstHitNormal = first->normal;
            q->firstHitColour = first->colour;
            q->firstHitType = first->type;
            q->firstHitObject = first->object;
        }
        if (const TColHit* last = seg.GetLastHit())
        {
            q->lastHitPoint = last->point;
            q->lastHitNormal = last->normal;
            q->lastHitType = last->type;
        }
    }
    TimeStat_Stop("CalcIntersectionQueryList");
    // Group and record count are emptied together, otherwise the indices of the next batch would
    // no longer match. From here on the records are no longer referenced.
    m_pBatchGroup->Reset();
    m_QueryCount = 0;
}
