// SG_Scene.cpp - the scene's graph, its object list with model sharing, kind visibility and
// the collision database over its objects.
#include "graphics/SG_Scene.h"

#include <cstring>

#include "core/ConfigSet.h"
#include "core/Log.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_SceneCollision.h"
#include "graphics/SG_SceneObject.h"

// Builds the osg graph of a scenario and keeps the list of objects hung in it, so that drawing,
// visibility and collision work from one set. Init makes the roots, the collision database and the
// lights, and has to run before an object is placed. The create methods share or load a model,
// append the object to the list and hand it to Attach, which picks its group and registers its
// collision; AddSceneObject takes a ready-made object and leaves that registration out. A removed
// object leaves a null slot, which the loops here skip.
CScene* g_pScene = nullptr;
CScene* g_pSceneEditModel = nullptr;
TSceneHooks g_SceneHooks;
ISceneGroundData* (*g_pfnCreateSceneGroundData)(CScene* scene) = nullptr;
void (*g_pfnDeleteSceneGroundData)(ISceneGroundData* data) = nullptr;

namespace
{
// Before the default bin, where the ground is drawn.
constexpr int OPAQUE_SCENERY_RENDER_BIN = -1;
// Constant-initialised: the model floor's installer runs before main.
TSceneCollisionFactory s_CollisionFactory;
}  // namespace

// The factory is copied, and CreateRoots reads it when a scene is built, so a scene that already
// exists keeps the database it has.
void SetSceneCollisionFactory(const TSceneCollisionFactory& factory) { s_CollisionFactory = factory; }
const TSceneCollisionFactory& GetSceneCollisionFactory() { return s_CollisionFactory; }

CScene::CScene()
{
    // The array has no initialiser in the class, and UpdateVisibility reads flags that
    // ApplyGraphicsOptions does not set, such as those of TERRAIN and RUNWAY.
    for (bool& hidden : m_bHidden)
        hidden = false;
}

// Takes the scene down in order of dependency: the ground data while the objects still exist, then
// the lights, then the objects, and the collision database only after their entries have been
// taken out of it. The raw group pointers are not reset when m_TopRoot lets go of the graph.
CScene::~CScene()
{
    if (m_pGroundData && g_pfnDeleteSceneGroundData)
        g_pfnDeleteSceneGroundData(m_pGroundData);   // releases its textures first
    m_pGroundData = nullptr;
    delete m_pLights;
    m_pLights = nullptr;
    for (int i = 0; i < m_Objects.GetCount(); i++)
    {
        CSceneObject* object = GetObject(i);
        if (!object)
            continue;
        // The database holds a plain pointer to a collision object that the scene object owns, so
        // the entry has to go before the delete or it would dangle.
        if (m_pCollision && object->GetCollisionObject())
            m_pCollision->RemoveObject(object->GetCollisionObject());
        delete object;
        m_Objects.SetPtr(i, nullptr);
    }
    delete m_pCollision;
    m_pCollision = nullptr;
    m_TopRoot = nullptr;
    m_Objects.Free();
}

// The lights come last because they are given the far and near parts, which exist only after
// CreateRoots.
void CScene::Init()
{
    CreateRoots();
    m_pLights->Init(m_pFarPart, m_pNearPart);
}

// Meant to run once per scene, as it overwrites the owning pointers without releasing what they
// held. The ground data is made when m_pCollision is set but the root groups are still null, so
// its factory function cannot use the graph yet.
void CScene::CreateRoots()
{
    const TSceneCollisionFactory& collision = GetSceneCollisionFactory();
    m_pCollision = collision.newScene ? collision.newScene() : nullptr;
    if (g_pfnCreateSceneGroundData)
        m_pGroundData = g_pfnCreateSceneGroundData(this);
    m_pLights = new CSceneLights();
    m_Objects.Free();
    m_Objects.SetGrowStep(100);
    // One block of 100 slots up front: scenarios place tens of objects, rarely more.
    if (m_Objects.AddSlots(100) >= 0)
        m_Objects.ClearCount();

    // Only m_TopRoot holds a reference itself; the other groups are raw pointers kept alive by the
    // parent they are added to. Taking one out of its parent could therefore delete it and leave
    // its member dangling.
    m_TopRoot = new osg::Group();
    m_pCollisionRoot = new osg::Group();
    m_pRenderRoot = new osg::Group();
    m_pFarPart = new osg::Group();
    m_pStaticScenery = new osg::Group();
    m_pNearPart = new osg::Group();
    m_TopRoot->addChild(m_pCollisionRoot);
    m_TopRoot->addChild(m_pRenderRoot);
    m_pRenderRoot->addChild(m_pFarPart);
    m_pRenderRoot->addChild(m_pNearPart);
    m_pFarPart->addChild(m_pStaticScenery);
    // The collision copies are never drawn, and searches that honour masks skip them too.
    m_pCollisionRoot->setNodeMask(0);
}

// Returns the first slot showing the file, or -1. The comparison is exact, so the same file under
// another spelling or path counts as a different model.
int CScene::FindSharedSource(const char* file) const
{
    for (int i = 0; i < m_Objects.GetCount(); i++)
    {
        const CSceneObject* object = GetObject(i);
        if (object && std::strcmp(object->GetFileName(), file ? file : "") == 0)
            return i;
    }
    return -1;
}

// Call it after Load or ShareModel, since it reads the object's kind, switches and collision
// object. With SCENE_GROUP_DEFAULT a TREES object goes to m_pStaticScenery and a PEOPLE object to
// m_pFarPart; a tree with SCENE_GROUP_FAR misses the static scenery and with it the early render
// bin.
void CScene::Attach(CSceneObject* object, int groupChoice, bool registerCollision)
{
    osg::Group* group = m_pFarPart;
    if (groupChoice == SCENE_GROUP_NEAR)
        group = m_pNearPart;
    else if (groupChoice == SCENE_GROUP_DEFAULT)
    {
        const int kind = object->GetKind();
        if (kind == SCENE_KIND_TERRAIN || kind == SCENE_KIND_OBSTAC || kind == SCENE_KIND_TREES ||
            kind == SCENE_KIND_RUNWAY)
            group = m_pStaticScenery;
    }
    else if (groupChoice != SCENE_GROUP_FAR)
        LOGMSG(LOGF_ASSERT, "3D", "Scene group choice %d unknown: object <%s> drawn in the far part", groupChoice,
               object->GetFileName());
    if (object->GetRenderSwitch())
    {
        group->addChild(object->GetRenderSwitch());
        // Opaque scenery lying on the ground is drawn before it: the depth test then turns the
        // ground's pixels under a runway, a tree or a building away before they are textured,
        // which a software rasteriser would otherwise shade and then paint over.
        if (group == m_pStaticScenery && object->GetKind() != SCENE_KIND_TERRAIN &&
            OSG_DrawnOpaqueOnly(object->GetRenderSwitch()))
            object->GetRenderSwitch()->getOrCreateStateSet()->setRenderBinDetails(OPAQUE_SCENERY_RENDER_BIN,
                                                                                 "RenderBin");
    }
    if (object->GetCollisionSwitch())
        m_pCollisionRoot->addChild(object->GetCollisionSwitch());
    // The site's ground is grass (or rough ground); runways and objects are prepared.
    if (registerCollision && m_pCollision && object->GetCollisionObject())
        m_pCollision->AddObject(object->GetCollisionObject(), object->GetKind() == SCENE_KIND_TERRAIN);
}

// Both kind and collisionMode reach only Load: when an earlier object shows the same file, its
// model is shared and the two arguments go unused. With freshLoad the search is skipped and the
// object loads its own model.
CSceneObject* CScene::CreateSceneObject(int groupChoice, const char* file, int kind, int collisionMode, bool freshLoad,
                                        bool deepCopy)
{
    CSceneObject* object = new CSceneObject();
    const int source = freshLoad ? -1 : FindSharedSource(file);
    if (source >= 0)
        object->ShareModel(GetObject(source), deepCopy);
    else
        object->Load(file, "ABC", kind, collisionMode);
    m_Objects.Append(object);
    Attach(object, groupChoice, true);
    return object;
}

CSceneObject* CScene::CreateSceneObjectFromFeature(const TSceneFeature& feature, const TSceneElevation& elevation)
{
    CSceneObject* object = new CSceneObject();
    const int source = FindSharedSource(feature.file);
    if (source >= 0)
        object->ShareModel(GetObject(source), feature.deepCopy);
    else
        object->Load(feature.file, feature.name, feature.kind, feature.noCollision ? 0 : 1);
    m_Objects.Append(object);
    if (object->GetKind() == SCENE_KIND_TERRAIN && elevation.file && *elevation.file)
        object->ApplyElevationTexture(elevation.minHeight, elevation.maxHeight, elevation.file, elevation.cellSize);
    // The calls inside these log lines do the actual work and return the count that is logged, so
    // they are more than messages. A ground that shares its model is not worked over here.
    if (object->GetKind() == SCENE_KIND_TERRAIN && source < 0)
    {
        LOGMSG(LOGF_INFO, "3D", "<%s>: %d ground geometries drawn front faces only", feature.file,
               OSG_CullBackFacesOfGround(object->GetRenderSwitch()));
        LOGMSG(LOGF_INFO, "3D", "<%s>: %d ground geodes read their detail picture the cheap way far out", feature.file,
               OSG_SplitGroundDetail(object->GetRenderSwitch()));
    }
    Attach(object, SCENE_GROUP_DEFAULT, true);
    // This has to follow Attach, because the ground's switch must already hang in the static
    // scenery, and have no other parent.
    if (object->GetKind() == SCENE_KIND_TERRAIN && object->GetRenderSwitch() &&
        object->GetRenderSwitch()->getNumParents() == 1 && object->GetRenderSwitch()->getParent(0) == m_pStaticScenery &&
        OSG_CullSceneryBehindGround(m_pStaticScenery, object->GetRenderSwitch()))
        LOGMSG(LOGF_INFO, "3D", "<%s>: scenery behind it is left out of each view", feature.file);
    return object;
}

void CScene::AddSceneObject(CSceneObject* object, int groupChoice)
{
    if (!object)
        return;
    m_Objects.Append(object);
    Attach(object, groupChoice, false);
}

// The slot is emptied, not closed up, so the indices of the other objects stay valid and
// GetObjectCount does not fall. The caller's pointer is cleared only when the object was found;
// one that is not in the list is neither deleted nor changed.
void CScene::RemoveSceneObject(CSceneObject*& object)
{
    if (!object)
        return;
    for (int i = 0; i < m_Objects.GetCount(); i++)
    {
        if (GetObject(i) != object)
            continue;
        if (m_pCollision && object->GetCollisionObject())
            m_pCollision->RemoveObject(object->GetCollisionObject());
        delete object;
        m_Objects.SetPtr(i, nullptr);
        object = nullptr;
        return;
    }
}

void CScene::UpdateVisibility()
{
    for (int i = 0; i < m_Objects.GetCount(); i++)
    {
        CSceneObject* object = GetObject(i);
        if (!object)
            continue;
        const int kind = object->GetKind();
        // Besides choosing kinds, this keeps the index into m_bHidden valid, as NONE is -1. CODE
        // has a flag too, but its objects are passed over.
        if (kind < SCENE_KIND_TERRAIN || kind > SCENE_KIND_RUNWAY)
            continue;
        // The flown model is placed in the near part with kind OBSTAC; hiding obstacles must
        // never hide the aircraft the pilot is flying.
        osg::Switch* renderSwitch = object->GetRenderSwitch();
        if (renderSwitch && renderSwitch->getNumParents() > 0 && renderSwitch->getParent(0) == m_pNearPart)
            continue;
        object->SetHidden(m_bHidden[kind]);
    }
    if (g_SceneHooks.collectPersons)
        g_SceneHooks.collectPersons(this);
}

void CScene::ApplyGraphicsOptions()
{
    // TERRAIN, RUNWAY and CODE have no option here, so their flags stay as they are. Without a
    // property set the current flags are simply applied again.
    if (g_pConfigPropertySet)
    {
        m_bHidden[SCENE_KIND_PEOPLE] = !g_pConfigPropertySet->m_bViewScenePeople;
        m_bHidden[SCENE_KIND_MODELS] = !g_pConfigPropertySet->m_bViewSceneModels;
        m_bHidden[SCENE_KIND_TREES] = !g_pConfigPropertySet->m_bViewSceneTrees;
        m_bHidden[SCENE_KIND_OBSTAC] = !g_pConfigPropertySet->m_bViewSceneObstacles;
    }
    UpdateVisibility();
}

void CScene::ApplyTexturesVisitor() { WarmUpSceneTextures(m_pRenderRoot); }

void CScene::DrawDebug3D()
{
    if (m_pCollision)
        m_pCollision->DrawDebug();
    if (m_pLights)
        m_pLights->BuildDebugText();
}

void CScene::DrawDebugText()
{
    if (m_pCollision)
        m_pCollision->DrawDebugText();
    if (m_pLights)
        m_pLights->DrawDebugText();
}

void CScene::Dump(CStr& text, int maxChars) const
{
    text = "SceneObjects in Scene\n";
    CStr line;
    for (int i = 0; i < m_Objects.GetCount(); i++)
    {
        const CSceneObject* object = GetObject(i);
        if (!object)
            continue;
        object->Dump(line);
        // The heading counts towards the cap but is itself never cut. With maxChars 100 and lines
        // of 40 characters, the 22 of the heading grow to 62, and the next line would make 102, so
        // the loop stops there. A negative cap means no limit.
        if (maxChars >= 0 && text.GetLength() + line.GetLength() > maxChars)
            break;
        text.AppendStr(line);
    }
}

// Follows a vertical segment from fromZ to toZ and takes the z of the first ground hit. The height
// is written only on a hit, so a value the caller put there survives a false return.
bool CScene::GetTerrainHeight(float x, float y, float* height, float fromZ, float toZ) const
{
    if (!m_pCollision)
        return false;
    TVec3 from, to, hit;
    from.Set(x, y, fromZ);
    to.Set(x, y, toZ);
    if (!m_pCollision->IntersectGround(from, to, &hit))
        return false;
    *height = hit.z;
    return true;
}
