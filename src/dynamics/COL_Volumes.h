// COL_Volumes.h - bounding volumes and the small vector operations of the collision database.
//
// Vectors are TVec3 (core/MathUtil.h), world metres, single precision. The volumes are
// what the query tree uses to reject whole objects and sub-trees before any triangle is tested:
// CCol_DB_BoundingSphere (kind 0) and CCol_DB_BoundingBox (kind 1). Both start empty; an empty
// volume overlaps nothing.
#pragma once

#include "core/MathUtil.h"

// Abstract bounding volume: a kind number (0 sphere, 1 box) and a volume in cubic metres.
class CCOl_DB_Intersectable
{
public:
    virtual ~CCOl_DB_Intersectable() {}
    virtual int GetKind() const = 0;
    virtual float GetVolume() const = 0;
};

class CCol_DB_BoundingSphere : public CCOl_DB_Intersectable
{
public:
    TVec3 m_Center;
    float m_Radius;   // -1: empty

    CCol_DB_BoundingSphere() { SetEmpty(); }
    int GetKind() const override { return 0; }
    float GetVolume() const override { return 4.1887903f * m_Radius * m_Radius * m_Radius; }

    void SetEmpty() { m_Center.Set(0, 0, 0); m_Radius = -1.0f; }
    bool IsEmpty() const { return m_Radius < 0.0f; }
    // Grows the sphere just enough to hold p (moves the centre towards p).
    void GrowPoint(const TVec3& p);
    // Grows the sphere to hold another sphere.
    void Merge(const CCol_DB_BoundingSphere& other);
    // Spheres overlap when the centres are at most r1 + r2 apart; empty spheres overlap nothing.
    bool Overlaps(const CCol_DB_BoundingSphere& other) const;
    // True when the segment (start, unit dir, length) passes within the radius and the sphere
    // lies neither wholly before the start nor wholly beyond the end.
    bool MeetsSegment(const TVec3& start, const TVec3& dir, float length) const;
};

class CCol_DB_BoundingBox : public CCOl_DB_Intersectable
{
public:
    TVec3 m_Min;
    TVec3 m_Max;

    CCol_DB_BoundingBox() { SetEmpty(); }
    int GetKind() const override { return 1; }
    float GetVolume() const override
    {
        return (m_Max[0] - m_Min[0]) * (m_Max[1] - m_Min[1]) * (m_Max[2] - m_Min[2]);
    }

    void SetEmpty()
    {
        for (int i = 0; i < 3; i++)
        {
            m_Min[i] = 3.4028235e38f;
            m_Max[i] = -3.4028235e38f;
        }
    }
    bool IsEmpty() const { return m_Min[0] > m_Max[0]; }
    void GrowPoint(const TVec3& p)
    {
        for (int i = 0; i < 3; i++)
        {
            m_Min[i] = MinF(m_Min[i], p[i]);
            m_Max[i] = MaxF(m_Max[i], p[i]);
        }
    }
    void Merge(const CCol_DB_BoundingBox& other)
    {
        for (int i = 0; i < 3; i++)
        {
            m_Min[i] = MinF(m_Min[i], other.m_Min[i]);
            m_Max[i] = MaxF(m_Max[i], other.m_Max[i]);
        }
    }
    // Inclusive per-axis overlap: a segment lying exactly on a face still meets the box.
    bool Overlaps(const CCol_DB_BoundingBox& other) const
    {
        return MaxF(m_Min[0], other.m_Min[0]) <= MinF(m_Max[0], other.m_Max[0]) &&
               MaxF(m_Min[1], other.m_Min[1]) <= MinF(m_Max[1], other.m_Max[1]) &&
               MaxF(m_Min[2], other.m_Min[2]) <= MinF(m_Max[2], other.m_Max[2]);
    }
    // Minimum above maximum on an axis (the empty box included).
    bool IsInverted() const { return m_Min[0] > m_Max[0] || m_Min[1] > m_Max[1] || m_Min[2] > m_Max[2]; }
    void GetCenter(TVec3* out) const
    {
        for (int i = 0; i < 3; i++)
            (*out)[i] = (m_Min[i] + m_Max[i]) * 0.5f;
    }
};

// Debug texts shared by the object list and the statistics: "BB[(..)-(..)]" and "BS[(..) r]".
class CStr;
void ColAppendBoxText(CStr& out, const CCol_DB_BoundingBox& box);
void ColAppendSphereText(CStr& out, const CCol_DB_BoundingSphere& sphere);
