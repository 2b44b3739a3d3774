// COL_SceneCollision.h - the collision database behind the scene graph's collision interface
// (SG_SceneCollision.h). Its factory is installed before main, so every scene made has a
// database and every collidable scene object a collision object; these accessors give the
// model and the screens above it the typed database of a scene.
#pragma once

class CScene;
class CSceneObject;
class CCol_CollisionDB;
class CCol_DB_Scene;
class CCol_DB_Object;

// Null for a null scene or one made without collision.
CCol_CollisionDB* SceneCollisionDB(const CScene* scene);
CCol_DB_Scene* SceneColScene(const CScene* scene);
// Null for a null object or one without collision.
CCol_DB_Object* SceneObjectCollision(const CSceneObject* object);
