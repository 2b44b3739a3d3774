// OSG_Utils.h - the program's small layer over the scene graph (OpenSceneGraph).
//
// Everything outside this file finds nodes, switches them, reads and writes their materials,
// renormalises normals, collects textures and shapes terrain through these functions instead
// of walking the graph itself. Visitors live on the caller's stack; nothing here owns nodes.
// Searches are full depth-first traversals: callers search once after loading and keep the
// pointers they get.
#pragma once

#include <set>
#include <vector>

#include <osg/NodeVisitor>
#include <osg/ref_ptr>

#include "core/DynArray.h"
#include "core/MathUtil.h"
#include "core/Str.h"

namespace osg
{
class Node;
class Group;
class Geode;
class Switch;
class Material;
class StateSet;
class Texture;
}
namespace osgSim
{
class MultiSwitch;
}

// ---- Library set-up (program entry) ----
// Only fatal and always-shown messages of the library reach the console.
void OSG_SetNotifyLevel();
// "OSG ver: <version>  <library name>" (INFO, "GRAPH").
void OSG_LogVersion();

// ---- Data files ----
// The native path of `name` inside `folder` (null: the program folder), matched without regard
// to case. A name that climbs out of the folder (absolute, drive letter, "..") is refused and
// logged: false with an empty path. Otherwise the path is set and the result says whether the
// file exists.
bool OSG_ResolveDataFile(const char* name, const char* folder, CStr* nativePath);
// A texture file: as given, else in the data folder, else (when asked) in the output folder,
// else "DummyTexture.tga" of the data folder.
CStr OSG_FindTextureFile(const char* name, bool alsoOutput);

// ---- Node search ----
// Collects nodes whose names begin with a prefix (and whose class name occurs in a class
// list), depth-first, the start node first; stops descending once `wanted` matches are found.
class OSGVisitorFindNamedNode : public osg::NodeVisitor
{
public:
    // classList: class names that qualify, in one text ("Geode", "MultiSwitch Group"); empty
    // accepts every class. nameLength: leading characters compared (0 matches every node).
    // wanted: stop after this many matches, 0 = all.
    OSGVisitorFindNamedNode(const char* name, const char* classList, int nameLength, int wanted);

    void apply(osg::Node& node) override;
    std::vector<osg::Node*> GetResults() const { return m_Results; }

    CStr m_Name;
    CStr m_ClassList;
    int m_NameLength;
    int m_Wanted;
    bool m_bCheckClass;
    bool m_bKeepGoing;
    std::vector<osg::Node*> m_Results;   // not owned
};

// The index-th (1 = first) node at or below start whose name begins with `name` (the first
// maxLength characters of it when maxLength is not -1) and whose class occurs in classList
// (empty or null: any class). Null when there are fewer matches or index < 1.
osg::Node* OSG_FindNamedNodeEx(osg::Node* start, const char* name, const char* classList, int maxLength, int index);
osg::Node* OSG_FindNamedNode(osg::Node* start, const char* name, const char* classList, int index);
// Every node at or below start of a class in classList, in depth-first order.
std::vector<osg::Node*> OSG_FindAllOfClass(osg::Node* start, const char* classList);

// ---- Node switches ----
// Node mask 0 hides (from drawing and from every search that honours masks), all ones shows.
void OSG_SetNodeHidden(osg::Node* node, bool hide);
// Child `index` gets mask all ones, every other child 0 (-1 hides all).
void OSG_SelectGroupChild(osg::Group* group, int index);
// All children of switch set 0 on or off.
void OSG_SetMultiSwitchAll(osgSim::MultiSwitch* multiSwitch, bool on);

// ---- Materials (front and back faces; byte colours / 255) ----
void OSG_SetMaterialAlpha(osg::Material* material, float alpha);
// The colour's red, green and blue with alpha 1 (the colour's own alpha is ignored).
void OSG_SetMaterialAmbient(osg::Material* material, const TColorRGBA8& colour);
void OSG_SetMaterialDiffuse(osg::Material* material, const TColorRGBA8& colour);
void OSG_SetMaterialSpecular(osg::Material* material, const TColorRGBA8& colour);
void OSG_SetMaterialEmission(osg::Material* material, const TColorRGBA8& colour);
// The material of drawable 0 of the first Geode at or below node; null when any step is missing.
osg::Material* OSG_GetFirstGeodeMaterial(osg::Node* node);
inline osg::Material* OSG_GetMaterial(osg::Node* node) { return OSG_GetFirstGeodeMaterial(node); }
// Emission of drawable 0's material of every Geode at or below group.
void OSG_SetAllGeodesEmission(osg::Node* group, float r, float g, float b, float a);
// Every material of every drawable below group: each term whose factor is not -1 becomes
// (r, g, b) x factor with alpha 1.
void OSG_SetAllGeodesMaterial(osg::Node* group, float r, float g, float b, float ambientFactor,
                              float diffuseFactor, float specularFactor, float emissionFactor);

// The materials below one node, collected once after its model is loaded (owned by a part).
class CNodeMaterials
{
public:
    CNodeMaterials();
    ~CNodeMaterials();
    CNodeMaterials(const CNodeMaterials&) = delete;
    CNodeMaterials& operator=(const CNodeMaterials&) = delete;

    // Stores the node and collects drawable 0's material of every Geode at or below it.
    void Init(osg::Node* node);
    void SetHidden(bool hide);
    void SetAlpha(float alpha);
    // Alpha = fraction x the alpha each material had when collected (a see-through disc stays
    // as see-through as its object made it).
    void SetAlphaFraction(float fraction);
    int GetCount() const { return m_Materials.GetCount(); }
    osg::Material* GetMaterial(int i) const { return static_cast<osg::Material*>(m_Materials.GetPtr(i)); }

    osg::Node* m_pNode = nullptr;   // not owned
    CDynArray m_Materials;          // osg::Material pointers, not owned
    std::vector<float> m_BaseAlpha; // each material's alpha when collected
};

// ---- Normals ----
// A y or z factor of NORMALISE_SAME takes the x factor.
constexpr float NORMALISE_SAME = 99999.9f;

// Every normal of every Geometry below the visited node becomes unit length (zero normals
// stay zero) and is then scaled per axis by the factors. Shared geometry changes for all users.
class CVisitorNormaliseNormals : public osg::NodeVisitor
{
public:
    CVisitorNormaliseNormals(float x, float y = NORMALISE_SAME, float z = NORMALISE_SAME,
                             osg::NodeVisitor::TraversalMode mode = osg::NodeVisitor::TRAVERSE_ALL_CHILDREN);
    void apply(osg::Geode& geode) override;

    float m_fx, m_fy, m_fz;
};

// ---- Textures of a sub-graph ----
class TexturesVisitor : public osg::NodeVisitor
{
public:
    TexturesVisitor();
    void apply(osg::Node& node) override;
    void apply(osg::Geode& geode) override;
    void CollectStateSet(osg::StateSet* stateSet);

    // Each texture once, in the order first met.
    std::vector<osg::ref_ptr<osg::Texture>> m_Textures;
    std::set<osg::Texture*> m_Seen;
};

// Adds `offset` to the brightness of every 2-D texture image at or below node and marks them
// for re-upload.
void AdjustSceneTexturesBrightness(osg::Node* node, int offset);
void AdjustTexturesBrightness(const TexturesVisitor& textures, int offset);
// The same for the byte vertex colours of every untextured geometry at or below node (a sky
// painted at its vertices); clamped as a picture's are.
void AdjustScenePaintedBrightness(osg::Node* node, int offset);

// Gives every 2-D texture picture at or below node its smaller sizes (GR_AddMipmapChain), so
// that their uploads need no mipmap making by the driver.
void AddSceneTextureMipmaps(osg::Node* node);

// Switches blending off for each drawable at or below node whose every pixel comes out fully
// opaque: no blending of its own in its state, no shader, textures whose pictures have no alpha
// below 255, material and vertex colours with alpha 1. Such a drawable looks the same blended
// or not, but a software rasteriser reads and mixes the pixels behind it when blending is on.
// A state set shared with a drawable that may be translucent is left as it is. Returns the
// number of drawables switched.
int MarkOpaqueDrawables(osg::Node* node);

// Whether everything below node is drawn opaque and in its parent's bin: geometries only, with
// blending switched off for them (as MarkOpaqueDrawables leaves it), no bin chosen on the way.
bool OSG_DrawnOpaqueOnly(osg::Node* node);

// Uploads every texture below group to the graphics driver (and draws each mip size once) so
// the first flown frame does not stall. Needs the OpenGL context. Returns the number of
// textures warmed up.
int WarmUpSceneTextures(osg::Node* group);
int WarmUpTextureCache(const TexturesVisitor& textures);
// Shown while the warm-up runs ("Texture Cache"); set by the flight screen, null = nothing.
extern void (*g_pfnShowSplashScreen)(const char* statusText);

// Unloads the file-format plug-ins the library loaded (readers of .ive, .osgb and pictures,
// with the libraries they pulled in): their code stays resident otherwise, for files that
// are read again only when a site or a model changes. The library loads them again for the
// next file of their kind.
void OSG_CloseReaderLibraries();

// ---- Terrain drawing ----
// Turns on back-face culling for each geometry below node whose triangles all face up (in
// node's frame, transforms below it applied; at most 1 % of the upward area may face down):
// ground seen from above never shows its back faces, and a software rasteriser would
// otherwise fill the far slopes of every hill only for the depth test to hide them again.
// Geometries with faces turned down, or none, are left as they are. Returns the number of
// geometries culled.
int OSG_CullBackFacesOfGround(osg::Node* node);

// Reads the detail picture of each tiled-textured ground below node the cheap way where it
// lies far out (OSG_FarGround.cpp). Filtered between mipmap sizes, the picture costs a
// software rasteriser most of a ground pixel's time; at the start row the hills far out are
// a tenth of the frame. Each such geode is drawn twice, cut at an eye depth chosen every frame
// from the view's pixel size and the picture's texel: nearer as it is, beyond from a copy of
// the picture shrunk 4 times a side, read at the nearest pixel without mipmaps. A geode
// qualifies when all its drawables are geometries with colours and texture coordinates,
// textured on unit 0 only (and modulated) by a picture of at most 256 x 256 pixels repeating
// both ways; photographs spread over a terrain, and everything else, stay as they are.
// Where the picture is read bilinear from its mipmaps, the bottom rows of a view whose ground
// all lies close enough to read the full-size picture anyway are drawn from a third copy
// without mipmaps, scissored to them: the same pixels without the per-pixel size choice.
// Returns the number of geodes split.
int OSG_SplitGroundDetail(osg::Node* node);

// Leaves the children of scenery that the ground hides out of each view (OSG_HiddenScenery.cpp):
// a software rasteriser pays for every draw whether it shows or not, and at the start row the
// hills hide trees up to a kilometre away. ground is the ground's switch, a child of scenery;
// while it is shown, a child is not drawn when every line of sight from the eye to nine points
// over the top of its bounds passes under the lowest height of the ground somewhere on the way.
// Orthographic views and an eye under the ground draw everything. Returns false (nothing set)
// for ground without geometry.
bool OSG_CullSceneryBehindGround(osg::Group* scenery, osg::Switch* ground);

// ---- Terrain shaping ----
// Sets z of every vertex below group from the red channel of an elevation picture tiled every
// cellSize metres: z = minHeight + red / 255 x (maxHeight - minHeight). A missing picture
// leaves the terrain flat (logged). Returns false then.
bool ApplyElevationTexture(osg::Node* group, float minHeight, float maxHeight, const char* textureFile,
                           float cellSize);
