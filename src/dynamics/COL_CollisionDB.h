// COL_CollisionDB.h - segment queries against the collision database.
//
// CCol_CollisionDB answers which triangles a straight segment crosses, with the nearest (first)
// and farthest (last) hit. Two forms:
// - immediate: IntersectSegment returns its results at once (height above terrain, cameras,
//   placement, picking);
// - batch: parts queue TColQuery records with AddQuery during their force preparation and the
//   part set runs them all at once with CalcIntersectionQueryList, once per sub-step.
// All segments of one run form a CCol_QueryGroup whose common volume is tested against every
// node first. The plane z = 0 always answers as ground of type 1, whatever the type mask.
// Immediate queries use a group of their own, so one may run while a batch is being collected.
// Every test is reported to the current query job (COL_QueryJobs.h).
#pragma once

#include <vector>

#include "core/MathUtil.h"
#include "dynamics/COL_Volumes.h"

class CCol_DB_Object;
class CCol_DB_Scene;
class CCol_DB_Node;
class CCol_DB_Triangle;
class CCol_DB_TriangleArray;
class CStr;

struct TColHit
{
    TVec3 point;
    TVec3 normal;          // of the hit triangle
    int type = 0;          // material type
    TColorRGBA8 colour;
    const CCol_DB_Object* object = nullptr;   // the object hit; null for the water plane
    float fraction = 0;    // of the segment length, 0..1
    float distance = 0;    // m from the start
};

// A part's queued segment query; it must stay valid until the batch has run.
struct TColQuery
{
    const char* name = nullptr;   // for the statistics text
    int typeMask = 1;
    TVec3 from;
    TVec3 to;
    int numHits = 0;
    TVec3 firstHitPoint;
    TVec3 firstHitNormal;
    TColorRGBA8 firstHitColour;
    TVec3 lastHitPoint;
    TVec3 lastHitNormal;
    int firstHitType = 0;
    int lastHitType = 0;
    // The object of the first hit (null for the water plane or without a hit): its surface
    // tells the wheels what they roll on.
    const CCol_DB_Object* firstHitObject = nullptr;

    // Every result field cleared: points and normals 0, types 0, colour opaque black.
    void ClearResults();
};

enum
{
    COL_HIT_UNSET = -1,   // before a run
    COL_HIT_NONE = -2,    // after a run without that hit
};

class CCol_Query
{
public:
    virtual ~CCol_Query() {}
    // Tests one triangle; appends a hit and returns true when the triangle is crossed.
    virtual bool TestTriangle(const CCol_DB_Triangle& tri, int type, const TColorRGBA8& colour) = 0;
};

class CCol_QuerySegment : public CCol_Query
{
public:
    CCol_QuerySegment();
    bool TestTriangle(const CCol_DB_Triangle& tri, int type, const TColorRGBA8& colour) override;
    void Set(const TVec3& from, const TVec3& to, int typeMask, const char* name);
    // First and last hit from the hit list (smallest and largest fraction, ties: earlier hit).
    void ResolveFirstLast();
    const TColHit* GetFirstHit() const { return m_FirstHit >= 0 ? &m_Hits[m_FirstHit] : nullptr; }
    const TColHit* GetLastHit() const { return m_LastHit >= 0 ? &m_Hits[m_LastHit] : nullptr; }

    int m_FirstHit = COL_HIT_UNSET;
    int m_LastHit = COL_HIT_UNSET;
    std::vector<TColHit> m_Hits;
    int m_TypeMask = 1;
    TVec3 m_Start;
    TVec3 m_End;
    TVec3 m_Dir;           // unit
    float m_Length = 0;
    const char* m_pName = nullptr;   // not owned
};

// Segment against one triangle, both faces; true with the distance t along dir (0..length).
bool ColSegmentTriangle(const TVec3& start, const TVec3& dir, float length, const TVec3& a,
                        const TVec3& b, const TVec3& c, float* t);

enum
{
    NIDS_BB_ONLY = 0,      // node tests by boxes
    NIDS_BS_ONLY = 1,      // node tests by spheres
    NIDS_BS_THEN_BB = 2,   // a name only: never selected
};
const char* ColNodeTestModeName(int mode);   // "NIDS_BB_ONLY" ... or "???"

class CCol_QueryGroup
{
public:
    CCol_QueryGroup();
    void Reset();
    // Appends a segment; returns its index.
    int AddSegment(const TVec3& from, const TVec3& to, int typeMask, const char* name);
    int GetCount() const { return m_Count; }
    CCol_QuerySegment& GetSegment(int i) { return m_Segments[i]; }
    const CCol_QuerySegment& GetSegment(int i) const { return m_Segments[i]; }
    // Runs every segment over the scene's visible objects and the ground plane.
    void Run(const CCol_DB_Scene* scene);
    // Copy for the debug snapshots (segments, hits, bounds and flags).
    void CopyFrom(const CCol_QueryGroup& other);
    // "QueryGroup (%d Seg) ..." and, with segments, one line per segment with its hits.
    void AppendDebugText(CStr& out, bool withSegments) const;

    CCol_DB_BoundingBox m_Box;
    CCol_DB_BoundingSphere m_Sphere;
    int m_NodeTestMode = NIDS_BS_ONLY;
    float m_Ratio = 0;
    bool m_bSegmentStrategy = false;
    bool m_bReturnOneHit = false;
    const CCol_DB_Object* m_pTesting = nullptr;   // the object whose triangles are tested

private:
    bool TestNode(const CCol_DB_Node* node);
    bool TestArray(const CCol_DB_TriangleArray& array);
    void AddGroundHits();

    std::vector<CCol_QuerySegment> m_Segments;   // the first m_Count are in use; the rest keep
    int m_Count = 0;                             // their storage for the next run
    std::vector<int> m_Candidates;               // scratch for triangle candidates
};

class CCol_CollisionDB
{
public:
    enum { MAX_QUERIES = 200 };

    // The scene's list of collision objects (not owned).
    explicit CCol_CollisionDB(CCol_DB_Scene* scene);
    ~CCol_CollisionDB();
    CCol_CollisionDB(const CCol_CollisionDB&) = delete;
    CCol_CollisionDB& operator=(const CCol_CollisionDB&) = delete;

    // Immediate query; every output may be null. Returns the number of hits. Outputs without a
    // hit are cleared (0, opaque black, type 0). Only the first hit's colour and the last hit's
    // type are reported.
    int IntersectSegment(int typeMask, const TVec3& from, const TVec3& to, TVec3* firstPoint,
                         TVec3* firstNormal, TColorRGBA8* firstColour, TVec3* lastPoint,
                         TVec3* lastNormal, int* lastType, bool returnOneHit);
    // The cameras' sun occlusion: the segment in stages from the start, the first stage with
    // hits ends the query.
    int IntersectSegmentInStages(int typeMask, const TVec3& from, const TVec3& to, TVec3* firstPoint,
                                 TVec3* firstNormal, TColorRGBA8* firstColour, TVec3* lastPoint,
                                 TVec3* lastNormal, int* lastType, bool returnOneHit);
    // Queues a record for the next batch. Past 200 records the segment still runs but the
    // record gets no results (logged).
    void AddQuery(TColQuery* query);
    // Runs the batch and writes the results into the queued records.
    void CalcIntersectionQueryList();
    int GetQueuedCount() const { return m_QueryCount; }
    CCol_DB_Scene* GetScene() const { return m_pScene; }

private:
    void RunAndSnapshot(CCol_QueryGroup* group);

    TColQuery* m_apQueries[MAX_QUERIES];
    int m_QueryCount = 0;
    CCol_QueryGroup* m_pBatchGroup;       // owned
    CCol_QueryGroup* m_pImmediateGroup;   // owned
    CCol_DB_Scene* m_pScene;
};
