// COL_Volumes.cpp - growing, merging and testing the collision database's bounding volumes.
#include "dynamics/COL_Volumes.h"

#include <cmath>

#include "core/Str.h"

// Builds bounding spheres from points and other spheres, and tests them against spheres and
// segments so that queries can reject geometry cheaply. A sphere starts empty with a negative
// radius, and the first point or non-empty sphere added replaces that state. Later additions shift
// the centre and enlarge the radius only as far as needed, so the result depends on the order of
// adding. The text functions only print the volumes.
void CCol_DB_BoundingSphere::GrowPoint(const TVec3& p)
{
    if (IsEmpty())
    {
        m_Center = p;
        m_Radius = 0.0f;
        return;
    }
    const TVec3 d = p - m_Center;
    const float dist = std::sqrt(Vec3LengthSquared(d));
    if (dist > m_Radius)
    {
        const float newRadius = (m_Radius + dist) * 0.5f;
        // Centre 0, radius 1 and a point at distance 3 give radius 2 and a shift of 1, so the far
        // side stays at -1. The distance exceeds a non-negative radius here, so the division is by
        // a positive number.
        m_Center += d * ((dist - m_Radius) * 0.5f / dist);
        m_Radius = newRadius;
    }
}

void CCol_DB_BoundingSphere::Merge(const CCol_DB_BoundingSphere& other)
{
    if (other.IsEmpty())
        return;
    if (IsEmpty())
    {
        m_Center = other.m_Center;
        m_Radius = other.m_Radius;
        return;
    }
    const TVec3 d = other.m_Center - m_Center;
    const float dist = std::sqrt(Vec3LengthSquared(d));
    if (m_Radius >= dist + other.m_Radius)
        return;
    if (other.m_Radius >= dist + m_Radius)
    {
        m_Center = other.m_Center;
        m_Radius = other.m_Radius;
        return;
    }
    // Two spheres of radius 1 with centres 4 apart give radius 3 and a shift of 2, spanning both
    // exactly.
    const float newRadius = (dist + m_Radius + other.m_Radius) * 0.5f;
    // dist > 0 here: equal centres fall into one of the containment cases above.
    m_Center += d * ((newRadius - m_Radius) / dist);
    m_Radius = newRadius;
}

bool CCol_DB_BoundingSphere::Overlaps(const CCol_DB_BoundingSphere& other) const
{
    // Needed because two empty radii of -1 would square to a positive reach of 4.
    if (IsEmpty() || other.IsEmpty())
        return false;
    const float r = m_Radius + other.m_Radius;
    return Vec3LengthSquared(m_Center - other.m_Center) <= r * r;
}

bool CCol_DB_BoundingSphere::MeetsSegment(const TVec3& start, const TVec3& dir, float length) const
{
    if (IsEmpty())
        return false;
    const TVec3 toCentre = m_Center - start;
    const float along = Vec3Dot(toCentre, dir);
    // Wholly before the start or wholly beyond the end.
    if (along < -m_Radius || along > length + m_Radius)
        return false;
    // Pythagoras gives the squared distance from the centre to the segment's line, which holds
    // only while dir has unit length.
    const float distSq = Vec3LengthSquared(toCentre) - along * along;
    return distSq <= m_Radius * m_Radius;
}

void ColAppendBoxText(CStr& out, const CCol_DB_BoundingBox& box)
{
    out.AppendFormat("BB[(%.1f,%.1f,%.1f)-(%.1f,%.1f,%.1f)]", box.m_Min.x, box.m_Min.y, box.m_Min.z,
                     box.m_Max.x, box.m_Max.y, box.m_Max.z);
}

void ColAppendSphereText(CStr& out, const CCol_DB_BoundingSphere& sphere)
{
    out.AppendFormat("BS[(%.1f,%.1f,%.1f) %.1f]", sphere.m_Center.x, sphere.m_Center.y,
                     sphere.m_Center.z, sphere.m_Radius);
}
