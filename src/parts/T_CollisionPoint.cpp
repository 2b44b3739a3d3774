// T_CollisionPoint.cpp - the COLLISION_POINT block's rows and the construction of CPartCollisionPoint.
#include "parts/T_CollisionPoint.h"

#include <cfloat>
#include <cmath>

#include "core/Random.h"
#include "core/TimeStatistic.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_CollisionPoint::ROWS] = {
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "TERRAIN_COL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "OBJECT_COL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "INDICATE_UPSIDE_DOWN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "IS_DAMAGE_POINT", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SPRINGINESS", 1.0f, 0.0f, 10000.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DAMPING_LIN", 1.0f, 0.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_SPRINGINESS", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "100", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DAMPING_LIN", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "20", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DAMPING_SQ", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "20", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DYNAMIC_LIMIT_COEFT", 0.1f, 0.0f, 10.0f, PF_SPACE_AFTER, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PERIOD", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PHASE", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_CollisionPoint::Table()
{
    return s_Rows;
}

CPropertySet_CollisionPoint::CPropertySet_CollisionPoint()
{
    Build("COLLISION_POINT", s_Rows, ROWS);
}

CPartCollisionPoint::CPartCollisionPoint()
    : m_fMinHeightToDiscard(0.2f),
      m_bCollidingFrame(0),
      m_bCollidingSubStep(0),
      m_bInWater(0),
      m_bInWaterBefore(0),
      m_fImpact(0.0f),
      m_bCrashSoundArmed(false),
      m_nSeqCounter(0),
      m_bTerrainQueued(false),
      m_nCrashSoundsPlayed(0),
      m_nLastCrashSound(-1)
{
    m_nType = PART_COLLISION_POINT;
    m_nRole = 0;
    m_nEditorChecks = 5;
    m_LastObjectPos.x = FLT_MAX;
    m_LastObjectStart.x = FLT_MAX;
    m_afFrictionDisp[0] = m_afFrictionDisp[1] = 0.0f;
    m_afFrictionSpring[0] = m_afFrictionSpring[1] = 0.0f;
}

// ---- Shared helpers ----

bool ClampLength2D(float* v, float limit)
{
    const float len2 = v[0] * v[0] + v[1] * v[1];
    if (len2 <= limit * limit)
        return false;
    const float s = limit / std::sqrt(len2);
    v[0] *= s;
    v[1] *= s;
    return true;
}

void CalcWaterDragForce(TVec3* pOut, float dt, CRigidBody* pBody, const TVec3& bodyPoint)
{
    TVec3 v;
    pBody->GetPointVelocity(&v, bodyPoint);
    float a = 0.0f;
    if (dt > 0.0f)
        a = Vec3Length(pBody->m_Velocity) * pBody->m_Mass / dt / 240.0f;
    float ux = v.x, uy = v.y;
    const float len = Vec3Length(v);
    if (len > 0.0f)
    {
        ux /= len;
        uy /= len;
    }
    pOut->Set(-a * ux, -a * uy, 0.0f);
}

// ---- The part ----

namespace
{
const float GRAVITY = 9.80665f;
// The whole contact force of one point is limited, so that a deep penetration does not
// catapult the model (N).
const float MAX_CONTACT_FORCE = 500.0f;
// A terrain answer stays valid while the point moves less than 1 cm horizontally (m^2).
const float TERRAIN_REQUERY_DIST_SQ = 0.0001f;
// An object hit this close to the ground the terrain query found (m) is that ground.
const float TERRAIN_SAME_SURFACE_M = 0.02f;
// Crash sounds of one point are at least this far apart (s).
const double CRASH_SOUND_GAP = 0.4;
}  // namespace

TVec3 CPartCollisionPoint::GetBodyPoint() const
{
    const float* pos = m_Set.GetVec3(CPropertySet_CollisionPoint::ROW_POSITION);
    return {pos[0], pos[1], pos[2]};
}

int CPartCollisionPoint::ApplyProperties()
{
    m_bActive = true;
    const TVec3 p = GetBodyPoint();
    if (m_pMarker)
        m_pMarker->SetPositionRotation(p, CMatrix3(), false);
    m_fMinHeightToDiscard = Vec3Length(p) + 0.2f;
    m_CrashSoundTimer.Restart();
    return CPartPhysic::ApplyProperties();
}

bool CPartCollisionPoint::IsInContact() const
{
    return m_pForces && m_pForces[FORCE_TERRAIN].m_Vector.z != 0.0f;
}

void CPartCollisionPoint::Run()
{
    m_bCollidingFrame = 0;
    m_bCollidingSubStep = 0;
    m_bInWater = 0;
    m_bInWaterBefore = 0;
}

void CPartCollisionPoint::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    (void)newPosition;
    (void)oldMinusNew;
    Run();
    m_fImpact = 0.0f;
    // A moved model must not sweep through the world between its old and new place, nor keep
    // the ground of its old place.
    m_LastObjectPos.x = FLT_MAX;
    m_bTerrainQueued = false;
    m_TerrainQuery.numHits = 0;
    m_ObjectQuery.numHits = 0;
    m_afFrictionDisp[0] = m_afFrictionDisp[1] = 0.0f;
}

bool CPartCollisionPoint::IsDue() const
{
    return g_bDisableCollisionSequencing ||
           m_nSeqCounter == m_Set.GetInt(CPropertySet_CollisionPoint::ROW_COL_SEQ_PHASE);
}

void CPartCollisionPoint::PreForces(float dt)
{
    (void)dt;
    ++m_nSeqCounter;
    if (m_nSeqCounter >= m_Set.GetInt(CPropertySet_CollisionPoint::ROW_COL_SEQ_PERIOD))
        m_nSeqCounter = 0;
    CCol_CollisionDB* pDB = m_pOwner ? m_pOwner->m_pColDB : nullptr;
    CRigidBody* pBody = GetRigidBody();
    if (!IsDue() || !pDB || !pBody)
        return;
    TVec3 p;
    pBody->BodyToWorldPoint(&p, GetBodyPoint());
    if (m_Set.GetBool(CPropertySet_CollisionPoint::ROW_TERRAIN_COL))
        QueryTerrain(pDB, p);
    if (m_Set.GetBool(CPropertySet_CollisionPoint::ROW_OBJECT_COL))
        QueryObjects(pDB, p);
}

void CPartCollisionPoint::QueryTerrain(CCol_CollisionDB* pDB, const TVec3& p)
{
    CTimeStatAccumScope section("PartCollisionPoint_Terrain");
    const float a = m_pOwner->GetContactSearchDistance();
    const float c = GetRigidBody()->GetTimeSinceReset() >= 2.0 ? a * 0.125f : a;
    // The ground under a point that moved less than 1 cm is where it was. A query that found
    // nothing is renewed, or a point dropped from above the segment would never find the
    // ground below it.
    const float dx = p.x - m_TerrainQuery.from.x;
    const float dy = p.y - m_TerrainQuery.from.y;
    if (m_bTerrainQueued && m_TerrainQuery.numHits > 0 && dx * dx + dy * dy <= TERRAIN_REQUERY_DIST_SQ)
        return;
    m_TerrainQuery.name = "PartCollisionPoint_Terrain";
    m_TerrainQuery.typeMask = 1;
    m_TerrainQuery.from.Set(p.x, p.y, p.z + c);
    m_TerrainQuery.to.Set(p.x, p.y, p.z - a * 0.5f);
    m_bTerrainQueued = true;
    pDB->AddQuery(&m_TerrainQuery);
}

void CPartCollisionPoint::QueryObjects(CCol_CollisionDB* pDB, const TVec3& p)
{
    CTimeStatAccumScope section("PartCollisionPoint_Collision");
    if (m_LastObjectPos.x == FLT_MAX)
        m_LastObjectPos = p - TVec3{0.0f, 0.0f, 0.01f};
    const TVec3 from = m_LastObjectPos;
    m_LastObjectStart = from;
    m_LastObjectPos = p;
    TVec3 start = from, end = p;
    const TVec3 d = p - from;
    const float len2 = Vec3LengthSquared(d);
    if (len2 < 0.01f)
    {
        if (len2 >= 0.001f)
        {
            TVec3 u = d;
            Vec3Normalize(&u);
            start = start - u * 0.005f;
            end = end + u * 0.005f;
        }
        else
            end = p + TVec3{0.0f, 0.0f, 0.01f};
    }
    m_ObjectQuery.name = "PartCollisionPoint_Collision";
    m_ObjectQuery.typeMask |= 1 | 2 | 4;
    m_ObjectQuery.from = start;
    m_ObjectQuery.to = end;
    pDB->AddQuery(&m_ObjectQuery);
}

void CPartCollisionPoint::CalcForces(float dt)
{
    m_bInWaterBefore = m_bInWater;
    m_bCollidingSubStep = 0;
    m_bInWater = 0;
    CForce& terrain = m_pForces[FORCE_TERRAIN];
    CForce& object = m_pForces[FORCE_OBJECT];
    const TVec3 point = GetBodyPoint();
    terrain.m_Vector.Set(0.0f, 0.0f, 0.0f);
    object.m_Vector.Set(0.0f, 0.0f, 0.0f);
    terrain.m_Point = point;
    object.m_Point = point;
    if (g_bModelCrashInhibit || !GetRigidBody() || !m_pOwner)
        return;

    if (IsDue())
    {
        if (m_Set.GetBool(CPropertySet_CollisionPoint::ROW_TERRAIN_COL))
            ContactTerrain(dt);
        const TVec3& t = terrain.m_Vector;
        if (m_Set.GetBool(CPropertySet_CollisionPoint::ROW_OBJECT_COL) && t.x == 0.0f && t.y == 0.0f && t.z == 0.0f)
            ContactObjects(dt);
    }

    const TVec3 sum = terrain.m_Vector + object.m_Vector;
    const float len = Vec3Length(sum);
    if (len > MAX_CONTACT_FORCE)
    {
        const float s = MAX_CONTACT_FORCE / len;
        terrain.m_Vector *= s;
        object.m_Vector *= s;
    }

    if (m_bInWater)
    {
        object.m_Vector.Set(0.0f, 0.0f, 0.0f);
        CalcWaterDragForce(&terrain.m_Vector, dt, GetRigidBody(), point);
    }
}

void CPartCollisionPoint::SetImpact(const TVec3& force)
{
    const float mass = GetRigidBody()->m_Mass;
    m_fImpact = mass > 0.0f ? Vec3Length(force) / GRAVITY / mass : 0.0f;
}

void CPartCollisionPoint::ContactTerrain(float dt)
{
    CRigidBody* pBody = GetRigidBody();
    const TVec3 bodyPoint = GetBodyPoint();
    TVec3 p;
    pBody->BodyToWorldPoint(&p, bodyPoint);
    float h = p.z;
    TVec3 n{0.0f, 0.0f, 1.0f};
    if (p.z <= 0.001f)
    {
        m_bInWater = 1;
        g_bModelInWater = 1;
    }
    if (!(m_pOwner->m_fHeightAboveTerrain < m_fMinHeightToDiscard))
        return;

    float g = 0.0f;
    if (m_TerrainQuery.numHits > 0)
    {
        g = m_TerrainQuery.firstHitPoint.z;
        n = m_TerrainQuery.firstHitNormal;
        h = p.z - g;
    }
    if (h < 0.0f && IsAtWaterLevel(g))
    {
        // The ground at this point is the water plane.
        m_bInWater = 1;
        g_bModelInWater = 1;
    }

    // A crashed model's damage points keep holding it but count no more damage: letting them
    // sink would bury the wreck, and once the crash is cleared the buried points would throw
    // it out of the ground.
    const bool damagePoint = m_Set.GetBool(CPropertySet_CollisionPoint::ROW_IS_DAMAGE_POINT) && !m_pOwner->m_bCrashCounted;
    if (h >= 0.0f || m_bInWater)
    {
        m_bCrashSoundArmed = true;
        m_afFrictionDisp[0] = m_afFrictionDisp[1] = 0.0f;
        m_afFrictionSpring[0] = m_afFrictionSpring[1] = 0.0f;
        return;
    }

    m_bCollidingFrame = 1;
    m_bCollidingSubStep = 1;
    TVec3 v;
    pBody->GetPointVelocity(&v, bodyPoint);

    // Spring; by default stiff enough that a third of the weight sinks the point by 2 cm.
    float k = m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_SPRINGINESS);
    if (k == 0.0f)
        k = (pBody->m_Mass / 3.0f * 9.8f) / 0.02f;
    const float s = -h * k;
    const TVec3 spring = n * s;

    // One-way damping: only while the point moves up out of the ground, so that it never pulls
    // the model down.
    float damping = 0.0f;
    if (v.z > 0.0f)
    {
        float c = m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_DAMPING_LIN);
        if (c == 0.0f)
            c = 2.15f;
        damping = -c * s * v.z;
        ClampInPlace(&damping, -s, 0.0f);
    }

    // Friction: a spring that holds the point where it touched (sticking) and a sliding drag;
    // both limited by a fraction of the vertical spring force.
    m_afFrictionDisp[0] += dt * v.x;
    m_afFrictionDisp[1] += dt * v.y;
    const float vh = std::sqrt(v.x * v.x + v.y * v.y);
    float sliding[2] = {0.0f, 0.0f};
    if (vh > 0.0f)
    {
        const float f = -vh * m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_FRICTION_DAMPING_LIN) -
                        m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_FRICTION_DAMPING_SQ) * vh * vh;
        sliding[0] = f * v.x / vh;
        sliding[1] = f * v.y / vh;
    }
    const float fk = m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_FRICTION_SPRINGINESS);
    m_afFrictionSpring[0] = -fk * m_afFrictionDisp[0];
    m_afFrictionSpring[1] = -fk * m_afFrictionDisp[1];
    const float limit = m_Set.GetFloat(CPropertySet_CollisionPoint::ROW_FRICTION_DYNAMIC_LIMIT_COEFT) * std::fabs(spring.z);
    if (ClampLength2D(m_afFrictionSpring, limit))
    {
        // The point slides: it sticks again where it comes to rest.
        m_afFrictionDisp[0] = m_afFrictionDisp[1] = 0.0f;
    }
    ClampLength2D(sliding, limit);

    TVec3& force = m_pForces[FORCE_TERRAIN].m_Vector;
    force.Set(spring.x + m_afFrictionSpring[0] + sliding[0], spring.y + m_afFrictionSpring[1] + sliding[1],
              spring.z + damping);
    SetImpact(force);

    if (damagePoint)
    {
        PlayCrashSound();
        if (m_Set.GetBool(CPropertySet_CollisionPoint::ROW_INDICATE_UPSIDE_DOWN))
            m_pOwner->ReportDamage(DAMAGE_COLLISION, m_fImpact, 1.0f, nullptr);
    }
}

void CPartCollisionPoint::ContactObjects(float dt)
{
    CRigidBody* pBody = GetRigidBody();
    bool hit = m_ObjectQuery.numHits > 0;
    // The ground under the point is the terrain contact's to handle, not an object in the way: a
    // point its spring let sink a little finds the surface in its sweep as it rises out again,
    // and braking it there pinned every model to the ground it took off from (a quarter of the
    // model's momentum per sub-step against the climb).
    if (hit && m_Set.GetBool(CPropertySet_CollisionPoint::ROW_TERRAIN_COL) && m_TerrainQuery.numHits > 0 &&
        std::fabs(m_ObjectQuery.firstHitPoint.z - m_TerrainQuery.firstHitPoint.z) < TERRAIN_SAME_SURFACE_M)
        hit = false;
    if (hit)
    {
        if (m_ObjectQuery.firstHitType & 2)
        {
            // A scoring object: the game counts it, the model flies on.
            if (g_pGameScore)
                g_pGameScore->AddScore(m_ObjectQuery.firstHitColour.g);
            m_bCollidingSubStep = 0;
        }
        else
        {
            m_bCollidingFrame = 1;
            m_bCollidingSubStep = 1;
            // The next segment starts where this one did, outside the object: a point that
            // has entered it keeps finding its face and keeps braking until it stops, instead
            // of sweeping on inside where no face is crossed.
            m_LastObjectPos = m_LastObjectStart;
        }
    }
    const bool damagePoint = m_Set.GetBool(CPropertySet_CollisionPoint::ROW_IS_DAMAGE_POINT) && !m_pOwner->m_bCrashCounted;
    if (!m_bCollidingSubStep || m_bInWater || m_bInWaterBefore)
        return;
    if (dt <= 0.0f)
        return;

    const TVec3 bodyPoint = GetBodyPoint();
    TVec3 v;
    pBody->GetPointVelocity(&v, bodyPoint);
    // A quarter of the model's momentum per sub-step.
    const float f = Vec3Length(pBody->m_Velocity) * pBody->m_Mass / dt * 0.25f;
    float a = 0.0f;
    if (hit && f != 0.0f)
    {
        a = AngleBetweenVectors(m_ObjectQuery.firstHitNormal, pBody->m_Velocity);
        // Faces are two-sided and their stored normal may point either way: the angle is
        // taken to the face's normal line, so a head-on hit brakes fully and a grazing one not.
        if (a > HALF_PI_F)
            a = PI_F - a;
    }
    float k = 1.0f - a / HALF_PI_F;
    ClampInPlace(&k, 0.0f, 1.0f);
    const float speed = Vec3Length(v);
    TVec3& force = m_pForces[FORCE_OBJECT].m_Vector;
    if (speed > 0.0f)
        force = v * (-f * k / speed);
    SetImpact(force);
    if (damagePoint)
    {
        PlayCrashSound();
        if (m_fImpact != 0.0f)
            m_pOwner->ReportDamage(DAMAGE_COLLISION, m_fImpact, 0.0f, nullptr);
    }
}

int CPartCollisionPoint::PickCrashSound()
{
    // Each of the three equally often (RandomInt(0, 2) would give the last one only for the
    // generator's largest value).
    return RandomValue() % 3;
}

void CPartCollisionPoint::PlayCrashSound()
{
    if (!m_bCrashSoundArmed || m_CrashSoundTimer.GetElapsed() <= CRASH_SOUND_GAP)
        return;
    m_bCrashSoundArmed = false;
    m_CrashSoundTimer.Restart();
    m_nLastCrashSound = PickCrashSound();
    ++m_nCrashSoundsPlayed;
    if (!g_pSoundAdmin)
        return;
    const int sounds[3] = {SoundHalvex::Crash1, SoundHalvex::Crash2, SoundHalvex::Crash3};
    const int sound = sounds[m_nLastCrashSound];
    float volume = m_fImpact;
    ClampInPlace(&volume, 0.0f, 1.0f);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    g_pSoundAdmin->SetVolume(sound, volume);
    g_pSoundAdmin->SetSourceMotion(sound, GetRigidBody()->m_Position.Ptr(), zero);
    g_pSoundAdmin->Play(sound, false);
}

void CPartCollisionPoint::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    out.AppendFormat("MinHeightToDiscardCollision  % f\n", static_cast<double>(m_fMinHeightToDiscard));
    out.AppendFormat("CollidingNow(Frame)          %d\n", m_bCollidingFrame);
    out.AppendFormat("InWater  %d", m_bInWater);
    const TColQuery* q[2] = {&m_TerrainQuery, &m_ObjectQuery};
    const char* label[2] = {"Terrain", "Collision"};
    for (int i = 0; i < 2; ++i)
    {
        const TVec3& f = q[i]->firstHitPoint;
        const TVec3& l = q[i]->lastHitPoint;
        out.AppendFormat("%s NumHits       %d\n", label[i], q[i]->numHits);
        out.AppendFormat("%s HitIP_First  (%f, %f, %f)\n", label[i], static_cast<double>(f.x),
                         static_cast<double>(f.y), static_cast<double>(f.z));
        out.AppendFormat("%s HitIP_Last   (%f, %f, %f)\n", label[i], static_cast<double>(l.x),
                         static_cast<double>(l.y), static_cast<double>(l.z));
    }
}
