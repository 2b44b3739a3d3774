// SG_Scene.h - CScene (global g_pScene), the 3-D world of the loaded scenario, and its two
// scene lights.
//
// The scene owns the root nodes the views draw, every CSceneObject placed in it, the
// visibility of whole object kinds, the collision database over the same objects and two
// lights. The graph:
//   topRoot
//     collisionRoot    one collision switch per object; never drawn
//     renderRoot       what the main views draw
//       farPart        everything but the near part
//         staticScenery  TERRAIN, OBSTAC, TREES, RUNWAY placed with group choice 0
//       nearPart       objects placed with group choice 1 (the flown model)
// The flight view draws renderRoot, or farPart then nearPart in its two-pass mode; the map
// view draws staticScenery. Objects showing the same file share one loaded model.
//
// The collision database is the model floor's, made through the factory of SG_SceneCollision.h.
//
// Ownership: the scene owns its objects, the collision database with its collision-object list,
// the lights and the terrain-roughness object; each object owns its own collision object.
#pragma once

#include <osg/Group>
#include <osg/LightSource>
#include <osg/ref_ptr>

#include "core/DynArray.h"
#include "core/MathUtil.h"
#include "core/Str.h"

namespace osg
{
class Group;
class Light;
class LightSource;
class Node;
class StateSet;
}
class CSceneObject;
class ISceneCollision;
class CViewPort;

// A layer's data about one scene's ground, held by the scene (see g_pfnCreateSceneGroundData).
class ISceneGroundData
{
public:
    virtual ~ISceneGroundData() = default;
};

// Object kinds: the TYPE of the scenario's feature classes.
enum
{
    SCENE_KIND_NONE = -1,
    SCENE_KIND_TERRAIN = 0,
    SCENE_KIND_MODELS = 1,
    SCENE_KIND_PEOPLE = 2,
    SCENE_KIND_OBSTAC = 3,
    SCENE_KIND_TREES = 4,
    SCENE_KIND_RUNWAY = 5,
    SCENE_KIND_CODE = 6,
    SCENE_KIND_COUNT = 7,
};

// Where a new object's render switch goes.
enum
{
    SCENE_GROUP_DEFAULT = 0,   // staticScenery for scenery kinds, else farPart
    SCENE_GROUP_NEAR = 1,      // nearPart: drawn in the second pass
    SCENE_GROUP_FAR = 2,       // farPart
};

class CSceneLight
{
public:
    CSceneLight() {}

    // n = 0 refers to the flight view's SceneView light (never switched by the scene);
    // other numbers get an OpenGL light of their own in both parts.
    void Init(int n, osg::Group* farPart, osg::Group* nearPart);
    void Create(int n, osg::Group* node1, osg::Group* node2);
    void Enable(bool on);
    void SetPosition(float x, float y, float z);
    void SetDirection(float x, float y, float z);
    void SetDefaults();
    // Text of a used light (empty for light 0); also draws its cone when lines can be drawn.
    void Dump(CStr& text) const;

    osg::Light* m_pLight = nullptr;          // held by its light source or the viewport
    osg::StateSet* m_pStateSetFar = nullptr; // held by the far part
    osg::StateSet* m_pStateSetNear = nullptr;
    int m_Number = -1;
    bool m_bEnabled = false;
    osg::ref_ptr<osg::LightSource> m_Source;
};

class CSceneLights
{
public:
    // Light 0 follows the flight view's light; light 1 is the scenario's start light (off).
    void Init(osg::Group* farPart, osg::Group* nearPart);
    void BuildDebugText();
    void DrawDebugText();

    CSceneLight m_Lights[2];
    CStr m_DebugText;
};

// The flight view's viewport, whose SceneView light is scene light 0 (set by the flight view).
extern CViewPort* g_pFlightViewPort;
// The main object's scene-lights debug switch (UC_DEBUG_SCENE_LIGHTS).
extern bool g_bDebugSceneLights;

// What the scene asks of the scenario layer; null members are skipped.
struct TSceneHooks
{
    // The people-safety monitor collects its persons again after a visibility change.
    void (*collectPersons)(class CScene* scene) = nullptr;
};
extern TSceneHooks g_SceneHooks;

// One feature class of a scenario, as far as the scene needs it.
struct TSceneFeature
{
    const char* file = "";         // 3DFILE
    const char* name = "";         // the class's name (label)
    int kind = SCENE_KIND_NONE;    // TYPE
    bool noCollision = false;      // NO_COLLISION
    bool deepCopy = false;         // DEEP_COPY
};
// The scenario's terrain elevation settings.
struct TSceneElevation
{
    const char* file = "";         // ELEVATION_FILE; empty: none
    float minHeight = 0;           // ELEVATION_MIN
    float maxHeight = 0;           // ELEVATION_MAX
    float cellSize = 1;            // ELEVATION_SIZE
};

class CScene
{
public:
    CScene();
    virtual ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void Init();
    void CreateRoots();
    CSceneObject* CreateSceneObject(int groupChoice, const char* file, int kind, int collisionMode, bool freshLoad,
                                    bool deepCopy);
    CSceneObject* CreateSceneObjectFromFeature(const TSceneFeature& feature, const TSceneElevation& elevation);
    void AddSceneObject(CSceneObject* object, int groupChoice);
    void RemoveSceneObject(CSceneObject*& object);
    void UpdateVisibility();
    void ApplyGraphicsOptions();
    void ApplyTexturesVisitor();
    void DrawDebug3D();
    void DrawDebugText();
    // One line per object; with a cap, the text holds only the lines that fit in maxChars
    // characters (a scene of thousands of trees would fill the screen many times over).
    void Dump(CStr& text, int maxChars = -1) const;

    // The terrain height below (x, y), searched from `fromZ` down to `toZ`; false without a hit.
    bool GetTerrainHeight(float x, float y, float* height, float fromZ = 10000.0f, float toZ = -10000.0f) const;

    int GetObjectCount() const { return m_Objects.GetCount(); }
    // Null for an emptied slot.
    CSceneObject* GetObject(int i) const { return static_cast<CSceneObject*>(m_Objects.GetPtr(i)); }
    osg::Group* GetTopRoot() const { return m_TopRoot.get(); }
    osg::Group* GetCollisionRoot() const { return m_pCollisionRoot; }
    osg::Group* GetRenderRoot() const { return m_pRenderRoot; }
    osg::Group* GetFarPart() const { return m_pFarPart; }
    osg::Group* GetStaticScenery() const { return m_pStaticScenery; }
    osg::Group* GetNearPart() const { return m_pNearPart; }
    // Null while no collision factory is installed.
    ISceneCollision* GetCollision() const { return m_pCollision; }
    CSceneLights* GetLights() const { return m_pLights; }
    ISceneGroundData* GetGroundData() const { return m_pGroundData; }

    bool m_bHidden[SCENE_KIND_COUNT];   // kinds hidden by UpdateVisibility

private:
    int FindSharedSource(const char* file) const;
    void Attach(CSceneObject* object, int groupChoice, bool registerCollision);

    CDynArray m_Objects;                     // CSceneObject pointers, owned; slots may be null
    osg::ref_ptr<osg::Group> m_TopRoot;      // owns the whole graph
    osg::Group* m_pCollisionRoot = nullptr;
    osg::Group* m_pRenderRoot = nullptr;
    osg::Group* m_pFarPart = nullptr;
    osg::Group* m_pStaticScenery = nullptr;
    osg::Group* m_pNearPart = nullptr;
    ISceneCollision* m_pCollision = nullptr;   // owned (not its objects)
    CSceneLights* m_pLights = nullptr;            // owned
    ISceneGroundData* m_pGroundData = nullptr;   // owned; made by g_pfnCreateSceneGroundData
};

// The loaded scenario's scene (null while none is loaded) and the model editor's scene.
extern CScene* g_pScene;
extern CScene* g_pSceneEditModel;

// What the model's layer keeps about each scene's ground (the roughness under the wheels): it
// plugs in the factory and releaser here, the scene makes it when it is built and releases it
// before its objects go (null: the scene has none).
extern ISceneGroundData* (*g_pfnCreateSceneGroundData)(CScene* scene);
extern void (*g_pfnDeleteSceneGroundData)(ISceneGroundData* data);
