// COL_SceneCollision.cpp - the scene's collision database made for the scene graph (see
// COL_SceneCollision.h).
#include "dynamics/COL_SceneCollision.h"

#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneCollision.h"
#include "graphics/SG_SceneObject.h"

namespace
{
// The scene's list of collision objects and the database that queries it.
class CSceneCollision : public ISceneCollision
{
public:
    // Members are built in declaration order and destroyed in reverse, so the list exists before
    // the database takes its address and outlives it.
    CSceneCollision() : m_DB(&m_List) {}

    void AddObject(ISceneCollisionObject* object, bool siteGround) override
    {
        CCol_DB_Object* o = static_cast<CCol_DB_Object*>(object);
        // The surface is set on each registration, before the object enters the list, and replaces
        // whatever it held. The object must not be null.
        o->m_nSurface = siteGround ? COL_SURFACE_GRASS : COL_SURFACE_PREPARED;
        m_List.AddObject(o);
    }
    void RemoveObject(ISceneCollisionObject* object) override
    {
        m_List.RemoveObject(static_cast<CCol_DB_Object*>(object));
    }
    bool IntersectGround(const TVec3& from, const TVec3& to, TVec3* pHit) override
    {
        // The result is reduced to hit or no hit; the hit position is the one detail passed back,
        // so the other output pointers stay null.
        return m_DB.IntersectSegment(COL_MAT_DEFAULT, from, to, pHit, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     false) > 0;
    }
    void DrawDebug() override { m_List.DrawDebug(); }
    void DrawDebugText() override { m_List.DrawDebugText(); }

    CCol_DB_Scene m_List;
    CCol_CollisionDB m_DB;   // after the list it queries
};

ISceneCollision* NewScene() { return new CSceneCollision(); }

ISceneCollisionObject* NewObject(const char* name)
{
    // The new object belongs to no list yet; it takes part in a scene's queries only after
    // AddObject, which also gives it its surface.
    CCol_DB_Object* object = new CCol_DB_Object();
    object->m_Name = name;
    return object;
}

ISceneCollisionObject* CopyObject(const char* name, const ISceneCollisionObject& source)
{
    CCol_DB_Object* object = new CCol_DB_Object();
    object->m_Name = name;
    // The source must come from this factory, because the cast is not checked at run time.
    object->CopyTreeFrom(static_cast<const CCol_DB_Object&>(source));
    return object;
}

// Every object of the factory is one of ours, so the casts above and below hold.
struct TInstaller
{
    // Runs during static initialisation through s_Installer, so no explicit setup call is needed.
    TInstaller()
    {
        TSceneCollisionFactory factory;
        factory.newScene = &NewScene;
        factory.newObject = &NewObject;
        factory.copyObject = &CopyObject;
        SetSceneCollisionFactory(factory);
    }
} s_Installer;

CSceneCollision* Of(const CScene* scene)
{
    // Casting a null pointer gives null, so a scene without collision comes out the same as a null
    // scene.
    return scene ? static_cast<CSceneCollision*>(scene->GetCollision()) : nullptr;
}
}  // namespace

CCol_CollisionDB* SceneCollisionDB(const CScene* scene)
{
    CSceneCollision* collision = Of(scene);
    // The test is needed because a member's address taken through a null pointer would not be a
    // usable null. The result points into the scene's collision object and is valid only as long
    // as that lives.
    return collision ? &collision->m_DB : nullptr;
}

CCol_DB_Scene* SceneColScene(const CScene* scene)
{
    CSceneCollision* collision = Of(scene);
    return collision ? &collision->m_List : nullptr;
}

CCol_DB_Object* SceneObjectCollision(const CSceneObject* object)
{
    return object ? static_cast<CCol_DB_Object*>(object->GetCollisionObject()) : nullptr;
}
