// OSG_Utils.cpp - node search, switches, materials, normals, texture collection and warm-up,
// terrain shaping over the scene graph.
#include "graphics/OSG_Utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/GL>
#include <osg/Group>
#include <osg/Material>
#include <osg/Program>
#include <osg/Notify>
#include <osg/State>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osg/TexEnvCombine>
#include <osg/Transform>
#include <osg/TriangleFunctor>
#include <osg/ValueObject>
#include <osg/Version>
#include <osgDB/Registry>
#include <osgSim/MultiSwitch>

#include "core/DirTable.h"
#include "core/Log.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Texture.h"
#include "graphics/GR_Tga.h"
#include "platform/Plat_FS.h"

// Null until it is set from elsewhere, so WarmUpTextureCache tests it before each call; that
// function calls it once per texture with a fixed text.
void (*g_pfnShowSplashScreen)(const char* statusText) = nullptr;

// ---------------------------------------------------------------- library set-up

void OSG_SetNotifyLevel() { osg::setNotifyLevel(osg::FATAL); }

void OSG_LogVersion()
{
    LOGMSG(LOGF_INFO, "GRAPH", "OSG ver: %s  %s", osgGetVersion(), osgGetLibraryName());
}

// ---------------------------------------------------------------- data files

CStr OSG_FindTextureFile(const char* name, bool alsoOutput)
{
    // The name is tried as given, then in the textures folder, then in the output folder if asked
    // for; the first that is a plain file wins. A null or empty name goes straight to the dummy
    // picture.
    CStr path;
    if (name && *name)
    {
        if (OSG_ResolveDataFile(name, nullptr, &path))
            return path;
        if (OSG_ResolveDataFile(name, g_DirTable[DIR_TEXTURES], &path))
            return path;
        if (alsoOutput && OSG_ResolveDataFile(name, g_DirTable[DIR_OUTPUT], &path))
            return path;
    }
    // The failed tries may have left a path behind; this call overwrites it, since
    // OSG_ResolveDataFile clears its output first. Its result is not looked at, so the path
    // returned does not prove that a file is there.
    OSG_ResolveDataFile("DummyTexture.tga", g_DirTable[DIR_TEXTURES], &path);
    return path;
}

// True for a plain file; a folder of that name gives false even though it exists. nativePath must
// not be null: it is emptied before any check, so a refused name leaves an empty path.
bool OSG_ResolveDataFile(const char* name, const char* folder, CStr* nativePath)
{
    *nativePath = "";
    // Tested before the folder is put in front: it is the name by itself that must not climb out.
    // The folder is not tested; the callers here take it from g_DirTable or pass null.
    if (!PLAT_IsContainedName(name))
    {
        LOGMSG(LOGF_ERROR, "3D", "File name <%s> refused: it leaves the data folders", name ? name : "");
        return false;
    }
    CStr joined;
    PathJoin(&joined, folder ? folder : "", name);
    std::string resolved;
    // The path is handed back whether or not the file exists, so a caller must go by the return
    // value and not by a non-empty path.
    const bool exists = PLAT_ResolvePath(joined.Get(), resolved);
    *nativePath = resolved.c_str();
    return exists && PLAT_IsFile(resolved.c_str());
}

// ---------------------------------------------------------------- node search

OSGVisitorFindNamedNode::OSGVisitorFindNamedNode(const char* name, const char* classList, int nameLength, int wanted)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN),
      m_Name(name ? name : ""),
      m_ClassList(classList ? classList : ""),
      m_NameLength(nameLength),
      m_Wanted(wanted),
      m_bCheckClass(classList && *classList),
      m_bKeepGoing(true)
{
    // Hidden nodes (mask 0) are found too: a group hidden by name must be found to show it again.
    setNodeMaskOverride(0xFFFFFFFFu);
}

// Tests the node, then goes on to its children, so results come in depth-first order with a parent
// ahead of its children. A node with several parents is reached once by each path and can be
// listed more than once.
void OSGVisitorFindNamedNode::apply(osg::Node& node)
{
    const std::string& nodeName = node.getName();
    // The first m_NameLength characters are compared: "wheel" with length 5 finds "wheel_left" but
    // not "whee". A length of 0 or less lets any name through.
    bool match = m_NameLength <= 0 ||
                 ((int)nodeName.size() >= m_NameLength && m_Name.GetLength() >= m_NameLength &&
                  std::strncmp(nodeName.c_str(), m_Name.Get(), (size_t)m_NameLength) == 0);
    // The node's class name is searched for inside the list, not the other way round, so one
    // string can name several classes. A shorter name contained in a listed one passes too:
    // "MatrixTransform" also lets "Transform" through.
    if (match && m_bCheckClass)
        match = std::strstr(m_ClassList.Get(), node.className()) != nullptr;
    if (match)
    {
        m_Results.push_back(&node);
        // Zero wanted means collect them all. Clearing the flag stops the descent, but a parent's
        // loop already running still brings the siblings here, so m_Results can grow past
        // m_Wanted; the first m_Wanted entries stay as they were.
        if (m_Wanted != 0 && (int)m_Results.size() >= m_Wanted)
            m_bKeepGoing = false;
    }
    if (m_bKeepGoing)
        traverse(node);
}

// Returns the index-th match, counted from 1 and including the start node itself. maxLength cuts
// the name before comparing: "gear_left" with 4 looks for names starting with "gear", and -1 uses
// the whole name.
osg::Node* OSG_FindNamedNodeEx(osg::Node* start, const char* name, const char* classList, int maxLength, int index)
{
    // An index of 0 must be stopped here: the visitor would read it as "collect all", and the
    // lookup below would reach before the first result.
    if (!start || index < 1)
        return nullptr;
    int length = name ? (int)std::strlen(name) : 0;
    if (maxLength != -1 && length > maxLength)
        length = maxLength;
    OSGVisitorFindNamedNode finder(name, classList, length, index);
    start->accept(finder);
    return (int)finder.m_Results.size() >= index ? finder.m_Results[index - 1] : nullptr;
}

osg::Node* OSG_FindNamedNode(osg::Node* start, const char* name, const char* classList, int index)
{
    return OSG_FindNamedNodeEx(start, name, classList, -1, index);
}

// Length 0 switches the name test off and 0 wanted lets the search run to the end. The pointers
// hold no reference, so they last as long as the graph keeps the nodes. A null start gives an
// empty list.
std::vector<osg::Node*> OSG_FindAllOfClass(osg::Node* start, const char* classList)
{
    OSGVisitorFindNamedNode finder("", classList, 0, 0);
    if (start)
        start->accept(finder);
    return finder.m_Results;
}

// ---------------------------------------------------------------- node switches

void OSG_SetNodeHidden(osg::Node* node, bool hide)
{
    if (node)
        node->setNodeMask(hide ? 0u : 0xFFFFFFFFu);
}

// Works through the children's node masks, so the group need not be a switch. An index that
// matches no child, such as -1, hides them all.
void OSG_SelectGroupChild(osg::Group* group, int index)
{
    if (!group)
        return;
    for (unsigned i = 0; i < group->getNumChildren(); i++)
        group->getChild(i)->setNodeMask((int)i == index ? 0xFFFFFFFFu : 0u);
}

// Acts on switch set 0; the values of other sets, and which set is active, stay as they are.
void OSG_SetMultiSwitchAll(osgSim::MultiSwitch* multiSwitch, bool on)
{
    if (!multiSwitch)
        return;
    if (on)
        multiSwitch->setAllChildrenOn(0);
    else
        multiSwitch->setAllChildrenOff(0);
}

// ---------------------------------------------------------------- materials

namespace
{
osg::Vec4 ToVec4(const TColorRGBA8& c) { return osg::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// Looks at the drawable's own state set; a material inherited from a geode or group above is not
// found and gives null.
osg::Material* DrawableMaterial(osg::Drawable* drawable)
{
    if (!drawable || !drawable->getStateSet())
        return nullptr;
    return dynamic_cast<osg::Material*>(drawable->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
}

// The first drawable stands for the whole geode. Null for a null node, a node that is no geode, an
// empty geode or a drawable without a material of its own.
osg::Material* GeodeMaterial0(osg::Node* node)
{
    osg::Geode* geode = node ? node->asGeode() : nullptr;
    if (!geode || geode->getNumDrawables() == 0)
        return nullptr;
    return DrawableMaterial(geode->getDrawable(0));
}
}

// Sets the alpha of the material's ambient, diffuse, specular and emission colours together and
// leaves their red, green and blue alone.
void OSG_SetMaterialAlpha(osg::Material* material, float alpha)
{
    if (material)
        material->setAlpha(osg::Material::FRONT_AND_BACK, alpha);
}

void OSG_SetMaterialAmbient(osg::Material* material, const TColorRGBA8& colour)
{
    if (material)
        material->setAmbient(osg::Material::FRONT_AND_BACK, ToVec4(colour));
}

// ToVec4 puts the diffuse alpha back to 1, which undoes an earlier OSG_SetMaterialAlpha for this
// term: set the colour first and the alpha after it.
void OSG_SetMaterialDiffuse(osg::Material* material, const TColorRGBA8& colour)
{
    if (material)
        material->setDiffuse(osg::Material::FRONT_AND_BACK, ToVec4(colour));
}

void OSG_SetMaterialSpecular(osg::Material* material, const TColorRGBA8& colour)
{
    if (material)
        material->setSpecular(osg::Material::FRONT_AND_BACK, ToVec4(colour));
}

void OSG_SetMaterialEmission(osg::Material* material, const TColorRGBA8& colour)
{
    if (material)
        material->setEmission(osg::Material::FRONT_AND_BACK, ToVec4(colour));
}

// The search ends at the first geode found. If that one's first drawable has no material the
// answer is null, even when a later geode has one.
osg::Material* OSG_GetFirstGeodeMaterial(osg::Node* node)
{
    return GeodeMaterial0(OSG_FindNamedNodeEx(node, "", "Geode", -1, 1));
}

// Reaches the material of each geode's first drawable, whereas OSG_SetAllGeodesMaterial goes
// through all the drawables. A material shared with objects outside the group changes there as
// well.
void OSG_SetAllGeodesEmission(osg::Node* group, float r, float g, float b, float a)
{
    for (osg::Node* node : OSG_FindAllOfClass(group, "Geode"))
        if (osg::Material* material = GeodeMaterial0(node))
            material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(r, g, b, a));
}

void OSG_SetAllGeodesMaterial(osg::Node* group, float r, float g, float b, float ambientFactor,
                              float diffuseFactor, float specularFactor, float emissionFactor)
{
    // The factor scales the colour but not the alpha: r 0.8 with factor 0.5 gives 0.4, alpha 1. A
    // fade set earlier is therefore lost on each term written below.
    const auto term = [&](float f) { return osg::Vec4(r * f, g * f, b * f, 1.0f); };
    for (osg::Node* node : OSG_FindAllOfClass(group, "Geode"))
    {
        osg::Geode* geode = node->asGeode();
        for (unsigned i = 0; i < geode->getNumDrawables(); i++)
        {
            osg::Drawable* drawable = geode->getDrawable(i);
            osg::Material* material = DrawableMaterial(drawable);
            if (!material)
                continue;
            const osg::Material::Face both = osg::Material::FRONT_AND_BACK;
            // A factor of -1 leaves that term as it is; 0 is a real value and turns the term
            // black.
            if (ambientFactor != -1)
                material->setAmbient(both, term(ambientFactor));
            if (diffuseFactor != -1)
                material->setDiffuse(both, term(diffuseFactor));
            if (specularFactor != -1)
                material->setSpecular(both, term(specularFactor));
            if (emissionFactor != -1)
                material->setEmission(both, term(emissionFactor));
            drawable->dirtyDisplayList();
        }
    }
}

CNodeMaterials::CNodeMaterials() {}

CNodeMaterials::~CNodeMaterials() { m_Materials.Free(); }

// Can be called again for another node: the old set is emptied first. m_Materials and m_BaseAlpha
// are filled in step, so one index names the same material in both, which SetAlphaFraction relies
// on. A null node leaves the set empty.
void CNodeMaterials::Init(osg::Node* node)
{
    m_pNode = node;
    m_Materials.Free();
    m_Materials.SetGrowStep(10);
    m_BaseAlpha.clear();
    for (osg::Node* geode : OSG_FindAllOfClass(node, "Geode"))
        if (osg::Material* material = GeodeMaterial0(geode))
        {
            m_Materials.Append(material);
            // The alpha the object was made with is kept on the material: collected again
            // after a fade has changed it, the set still knows the original.
            float base = 1.0f;
            if (!material->getUserValue("BaseAlpha", base))
            {
                // On the first collection the front diffuse alpha is taken as the original, so
                // Init has to run before the first fade. With 0.6 stored and a fade down to 0.3, a
                // second Init still reads 0.6.
                base = material->getDiffuse(osg::Material::FRONT).a();
                material->setUserValue("BaseAlpha", base);
            }
            m_BaseAlpha.push_back(base);
        }
}

void CNodeMaterials::SetHidden(bool hide)
{
    if (m_pNode)
        m_pNode->setNodeMask(hide ? 0u : 0xFFFFFFFFu);
}

// Gives the materials one and the same alpha, whatever they were made with; a pane of 0.4 set to 1
// turns opaque. SetAlphaFraction keeps such differences.
void CNodeMaterials::SetAlpha(float alpha)
{
    for (int i = 0; i < m_Materials.GetCount(); i++)
        OSG_SetMaterialAlpha(GetMaterial(i), alpha);
}

// Works from the stored alpha and not from the current one, so repeated calls do not pile up: base
// 0.6 with fraction 0.5 gives 0.3 each time, and fraction 1 restores 0.6.
void CNodeMaterials::SetAlphaFraction(float fraction)
{
    for (int i = 0; i < m_Materials.GetCount() && i < (int)m_BaseAlpha.size(); i++)
        OSG_SetMaterialAlpha(GetMaterial(i), fraction * m_BaseAlpha[(size_t)i]);
}

// ---------------------------------------------------------------- normals

CVisitorNormaliseNormals::CVisitorNormaliseNormals(float x, float y, float z, osg::NodeVisitor::TraversalMode mode)
    : osg::NodeVisitor(mode), m_fx(x), m_fy(y == NORMALISE_SAME ? x : y), m_fz(z == NORMALISE_SAME ? x : z)
{
    setNodeMaskOverride(0xFFFFFFFFu);   // hidden parts of a scaled model are scaled too
}

// Brings each normal to length 1 and then multiplies it by the three factors: (0, 0, 3) with
// factors of 2 ends as (0, 0, 2). With equal factors a second pass changes nothing; with unequal
// ones it starts from the scaled normals and bends them further.
void CVisitorNormaliseNormals::apply(osg::Geode& geode)
{
    for (unsigned i = 0; i < geode.getNumDrawables(); i++)
    {
        osg::Geometry* geometry = geode.getDrawable(i)->asGeometry();
        osg::Vec3Array* normals = geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getNormalArray()) : nullptr;
        if (!normals)
            continue;
        for (osg::Vec3& n : *normals)
        {
            const float length = n.length();
            // A zero normal stays zero; dividing it by its length would fill it with NaN.
            if (length != 0)
                n /= length;
            n.set(n.x() * m_fx, n.y() * m_fy, n.z() * m_fz);
        }
        normals->dirty();
        geometry->dirtyDisplayList();
        geometry->dirtyBound();
    }
    traverse(geode);
}

// ---------------------------------------------------------------- textures

TexturesVisitor::TexturesVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
{
    setNodeMaskOverride(0xFFFFFFFFu);   // textures of hidden objects are warmed up too
}

void TexturesVisitor::apply(osg::Node& node)
{
    if (node.getStateSet())
        CollectStateSet(node.getStateSet());
    traverse(node);
}

void TexturesVisitor::apply(osg::Geode& geode)
{
    if (geode.getStateSet())
        CollectStateSet(geode.getStateSet());
    for (unsigned i = 0; i < geode.getNumDrawables(); i++)
        if (geode.getDrawable(i)->getStateSet())
            CollectStateSet(geode.getDrawable(i)->getStateSet());
    // The drawables are nodes as well and come round again through the plain node's apply; m_Seen
    // drops the repeats.
    traverse(geode);
}

// Keeps each texture once, in the order of first meeting, however many state sets share it.
// AdjustTexturesBrightness depends on that: a texture listed twice would get the offset twice. A
// null state set is accepted, since callers pass a node's state set unchecked.
void TexturesVisitor::CollectStateSet(osg::StateSet* stateSet)
{
    if (!stateSet)
        return;
    for (unsigned unit = 0; unit < stateSet->getTextureAttributeList().size(); unit++)
    {
        osg::Texture* texture =
            dynamic_cast<osg::Texture*>(stateSet->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
        if (texture && m_Seen.insert(texture).second)
            m_Textures.push_back(texture);
    }
}

// The pixels are changed in place, so offsets of successive calls add up. Textures that are not
// 2D, or that no longer hold their image, are passed over.
void AdjustTexturesBrightness(const TexturesVisitor& textures, int offset)
{
    for (const osg::ref_ptr<osg::Texture>& texture : textures.m_Textures)
    {
        osg::Texture2D* texture2D = dynamic_cast<osg::Texture2D*>(texture.get());
        if (!texture2D || !texture2D->getImage())
            continue;
        CImage image;
        image.Attach(texture2D->getImage());
        image.AddBrightness(offset);
        osg::Image* picture = texture2D->getImage();
        // The smaller sizes follow the picture.
        if (picture->isMipmap() && picture->getDataType() == GL_UNSIGNED_BYTE)
            GR_FillMipmaps(picture->data(), picture->s(), picture->t(), (int)(picture->getPixelSizeInBits() / 8),
                           picture->getMipmapLevels());
        // The two calls below make the next draw load the changed pixels; without them the card
        // would go on showing the old picture.
        picture->dirty();
        texture2D->dirtyTextureObject();
    }
}

void AdjustSceneTexturesBrightness(osg::Node* node, int offset)
{
    if (!node)
        return;
    TexturesVisitor textures;
    // The start node's own state set first (accept would do it too; kept explicit for groups
    // whose state set holds the terrain texture).
    textures.CollectStateSet(node->getStateSet());
    node->accept(textures);
    AdjustTexturesBrightness(textures, offset);
}

// The counterpart of AdjustSceneTexturesBrightness for surfaces coloured by their vertices. Red,
// green and blue are clamped, alpha is left alone: with offset 30, 240 becomes 255 and 100 becomes
// 130. A geometry with textures in its own state set is skipped; a texture inherited from above is
// not noticed here.
void AdjustScenePaintedBrightness(osg::Node* node, int offset)
{
    if (!node || offset == 0)
        return;
    for (osg::Node* found : OSG_FindAllOfClass(node, "Geode"))
    {
        osg::Geode* geode = found->asGeode();
        for (unsigned i = 0; i < geode->getNumDrawables(); i++)
        {
            osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
            const osg::StateSet* state = geometry ? geometry->getStateSet() : nullptr;
            // Colours kept in another format than four bytes give null here and stay unchanged.
            osg::Vec4ubArray* colours = geometry ? dynamic_cast<osg::Vec4ubArray*>(geometry->getColorArray()) : nullptr;
            if (!colours || (state && !state->getTextureAttributeList().empty()))
                continue;
            for (osg::Vec4ub& c : *colours)
                for (int k = 0; k < 3; k++)
                    c[k] = (unsigned char)std::min(255, std::max(0, c[k] + offset));
            colours->dirty();
            geometry->dirtyGLObjects();
        }
    }
}

void AddSceneTextureMipmaps(osg::Node* node)
{
    if (!node)
        return;
    TexturesVisitor textures;
    node->accept(textures);
    for (const osg::ref_ptr<osg::Texture>& texture : textures.m_Textures)
        if (osg::Texture2D* texture2D = dynamic_cast<osg::Texture2D*>(texture.get()))
            GR_AddMipmapChain(texture2D->getImage());
}

// ---------------------------------------------------------------- opaque drawables

namespace
{
// Whether every texel of a picture has full alpha: pictures without an alpha channel, and
// 8-bit pictures whose alpha bytes are all 255.
bool PictureOpaque(const osg::Image* image)
{
    // A picture that cannot be read cannot be shown to be opaque, so the answer is no; in this
    // function and its callers doubt means that blending stays.
    if (!image || !image->data())
        return false;
    int stride = 0, offset = 0;
    switch (image->getPixelFormat())
    {
    case GL_RGB:
    case GL_BGR:
    case GL_LUMINANCE:
    case GL_RED:
        return true;
    case GL_RGBA:
    case GL_BGRA:
        // The stride is the bytes in a texel and the offset is where its alpha lies: in the fourth
        // texel of an RGBA row the byte read is 3 * 4 + 3 = 15.
        stride = 4;
        offset = 3;
        break;
    case GL_LUMINANCE_ALPHA:
        stride = 2;
        offset = 1;
        break;
    default:
        // Formats not listed, compressed ones among them, are not decoded and count as
        // see-through.
        return false;
    }
    if (image->getDataType() != GL_UNSIGNED_BYTE)
        return false;
    for (int r = 0; r < image->r(); r++)
        for (int t = 0; t < image->t(); t++)
        {
            // The pointer is asked for anew on each row because rows can be padded to an
            // alignment. The full-size level is the one read, not the smaller mipmaps.
            const unsigned char* row = image->data(0, t, r);
            for (int s = 0; s < image->s(); s++)
                if (row[s * stride + offset] != 255)
                    return false;
        }
    return true;
}

bool ColoursOpaque(const osg::Array* colours)
{
    if (!colours)
        return false;   // the colour would be whatever the drawable before left
    // Three-component colours carry no alpha, and OpenGL fills in 1 for it.
    if (dynamic_cast<const osg::Vec3Array*>(colours) || dynamic_cast<const osg::Vec3ubArray*>(colours))
        return true;
    if (const osg::Vec4Array* c = dynamic_cast<const osg::Vec4Array*>(colours))
    {
        for (const osg::Vec4& v : *c)
            if (v.a() < 1.0f)
                return false;
        return true;
    }
    if (const osg::Vec4ubArray* c = dynamic_cast<const osg::Vec4ubArray*>(colours))
    {
        for (const osg::Vec4ub& v : *c)
            if (v.a() != 255)
                return false;
        return true;
    }
    return false;
}

// Turns blending off for geometries whose alpha can be shown to be 1 throughout. It works in two
// steps: the walk judges and counts, then Apply changes the state sets. The split is needed
// because a state set can be shared, and whether all its holders are opaque is known after the
// walk and not before.
class COpaqueDrawablesVisitor : public osg::NodeVisitor
{
public:
    COpaqueDrawablesVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
    {
        setNodeMaskOverride(0xFFFFFFFFu);
    }

    void apply(osg::Geometry& geometry) override
    {
        const bool opaque = Opaque(geometry);
        osg::StateSet* own = geometry.getStateSet();
        if (!own)
        {
            // Without a state set of its own there is nothing shared to count: an opaque geometry
            // is noted and gets a new state set in Apply.
            if (opaque)
                m_Bare.push_back(&geometry);
            return;
        }
        TUse& use = m_Uses[own];
        use.users++;
        use.opaque += opaque ? 1 : 0;
    }

    // Call it after the walk. Returns the number of drawables switched. A state set met on three
    // geometries of which two are opaque has users 3 and opaque 2 and is left alone, since
    // switching it would draw the third one solid.
    int Apply()
    {
        int n = 0;
        for (osg::Geometry* g : m_Bare)
        {
            g->getOrCreateStateSet()->setMode(GL_BLEND, osg::StateAttribute::OFF);
            n++;
        }
        // A state set is switched only when all its holders are opaque, and none outside this
        // sub-graph holds it.
        for (auto& u : m_Uses)
            if (u.second.opaque == u.second.users && u.first->getNumParents() == u.second.users)
            {
                u.first->setMode(GL_BLEND, osg::StateAttribute::OFF);
                n += u.second.users;
            }
        return n;
    }

private:
    struct TUse
    {
        unsigned users = 0, opaque = 0;
    };

    // Follows the state from the node the walk began at down to the geometry, letting a lower
    // material or texture replace a higher one as OpenSceneGraph does by default. State set above
    // the starting node is not seen. Whatever this simple reading cannot settle gives false.
    bool Opaque(osg::Geometry& geometry)
    {
        const osg::Material* material = nullptr;
        std::map<unsigned, const osg::Texture*> textures;
        const osg::NodePath& path = getNodePath();
        for (const osg::Node* node : path)
        {
            const osg::StateSet* set = node->getStateSet();
            if (!set)
                continue;
            // Blending already set on the way is somebody's choice and is respected. A shader can
            // compute its own alpha, and a blend function can mix colours even where alpha is 1,
            // so neither can be judged from materials and pictures.
            if (set->getMode(GL_BLEND) != osg::StateAttribute::INHERIT || set->getAttribute(osg::StateAttribute::PROGRAM) ||
                set->getAttribute(osg::StateAttribute::BLENDFUNC))
                return false;
            // An override would win over the state sets further down and break the rule that the
            // lowest one counts; the same holds for the modes below.
            for (const auto& a : set->getAttributeList())
                if (a.second.second & osg::StateAttribute::OVERRIDE)
                    return false;
            for (const auto& m : set->getModeList())
                if (m.second & osg::StateAttribute::OVERRIDE)
                    return false;
            if (const osg::Material* m =
                    dynamic_cast<const osg::Material*>(set->getAttribute(osg::StateAttribute::MATERIAL)))
                material = m;
            for (unsigned unit = 0; unit < set->getTextureAttributeList().size(); unit++)
            {
                // A combiner can build the alpha from other sources than the picture's own.
                if (dynamic_cast<const osg::TexEnvCombine*>(set->getTextureAttribute(unit, osg::StateAttribute::TEXENV)))
                    return false;
                const osg::StateAttribute* a = set->getTextureAttribute(unit, osg::StateAttribute::TEXTURE);
                if (!a)
                    continue;
                const osg::Texture* t = dynamic_cast<const osg::Texture2D*>(a);
                if (!t)
                    return false;
                // Keyed by unit, so a texture lower down takes the place of the one inherited on
                // that unit, and the replaced picture is not examined.
                textures[unit] = t;
            }
        }
        // Lit, the alpha is the material's diffuse alpha, or the vertex colour's where the
        // material follows it; unlit, the vertex colour's. Both are asked.
        if (material && (material->getDiffuse(osg::Material::FRONT).a() < 1.0f ||
                         material->getDiffuse(osg::Material::BACK).a() < 1.0f))
            return false;
        if (!ColoursOpaque(geometry.getColorArray()))
            return false;
        // All units have to pass. A texture that has let go of its image after the upload fails,
        // as PictureOpaque refuses a null image.
        for (const auto& t : textures)
            if (!PictureOpaqueCached(t.second->getImage(0)))
                return false;
        return true;
    }

    // Scanning goes texel by texel, so the verdict is kept for pictures that many geometries
    // share. It is keyed by address: the images must stay alive and unchanged while the visitor is
    // in use.
    bool PictureOpaqueCached(const osg::Image* image)
    {
        auto it = m_Pictures.find(image);
        if (it != m_Pictures.end())
            return it->second;
        const bool opaque = PictureOpaque(image);
        m_Pictures[image] = opaque;
        return opaque;
    }

    std::vector<osg::Geometry*> m_Bare;
    std::map<osg::StateSet*, TUse> m_Uses;
    std::map<const osg::Image*, bool> m_Pictures;
};
}  // namespace

// Returns how many drawables were switched. A second run does not count them again: their state
// sets now name GL_BLEND, which Opaque takes as a choice already made.
int MarkOpaqueDrawables(osg::Node* node)
{
    if (!node)
        return 0;
    COpaqueDrawablesVisitor visitor;
    node->accept(visitor);
    return visitor.Apply();
}

namespace
{
// Whether every drawable below a node is a geometry drawn with blending off, in the bin of the
// node's parent (no state set on the way choosing a bin or the translucent bin).
class COpaqueOnlyVisitor : public osg::NodeVisitor
{
public:
    COpaqueOnlyVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
    {
        setNodeMaskOverride(0xFFFFFFFFu);
    }

    // Once something has failed, m_bOpaque is not set back to true, so the rest of the graph need
    // not be walked.
    void apply(osg::Node& node) override
    {
        if (!m_bOpaque)
            return;
        if (!node.asGeode() && !node.asGroup())
            m_bOpaque = false;   // light points, particles and other drawing nodes
        traverse(node);
    }

    void apply(osg::Drawable& drawable) override
    {
        const osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry)
        {
            m_bOpaque = false;
            return;
        }
        // Starts as "nobody has said"; the loop then works out the mode in force at the geometry,
        // from the starting node downwards.
        osg::StateAttribute::GLModeValue blend = osg::StateAttribute::INHERIT;
        std::vector<const osg::StateSet*> sets;
        for (const osg::Node* node : getNodePath())
            sets.push_back(node->getStateSet());
        sets.push_back(geometry->getStateSet());
        for (const osg::StateSet* set : sets)
        {
            if (!set)
                continue;
            // One state set naming a bin or the translucent hint is enough to refuse, even if
            // another further down would cancel it.
            if (set->getRenderBinMode() != osg::StateSet::INHERIT_RENDERBIN_DETAILS ||
                set->getRenderingHint() == osg::StateSet::TRANSPARENT_BIN)
                m_bOpaque = false;
            // A lower setting replaces a higher one unless the higher one overrides: OFF with
            // OVERRIDE on the group and ON at the geometry remains OFF.
            const osg::StateAttribute::GLModeValue mode = set->getMode(GL_BLEND);
            if (mode != osg::StateAttribute::INHERIT && !(blend & osg::StateAttribute::OVERRIDE))
                blend = mode;
        }
        // If no state set mentions blending, the mode depends on what lies above the starting
        // node, so the geometry is not taken as opaque.
        if ((blend & osg::StateAttribute::ON) || blend == osg::StateAttribute::INHERIT)
            m_bOpaque = false;
    }

    bool m_bOpaque = true;
};
}  // namespace

// A node with nothing to draw below it gives true, a null node false. Since blending must be
// switched off explicitly, geometries treated by MarkOpaqueDrawables can pass where untouched ones
// do not.
bool OSG_DrawnOpaqueOnly(osg::Node* node)
{
    if (!node)
        return false;
    COpaqueOnlyVisitor visitor;
    node->accept(visitor);
    return visitor.m_bOpaque;
}

// Loads the textures ahead of their first use. It issues OpenGL calls directly, so a context must
// be current on the calling thread. Returns the number of textures applied, including those
// without an image, which are not drawn.
int WarmUpTextureCache(const TexturesVisitor& textures)
{
    // A state of its own for context 0: the texture objects are kept per context number, so a view
    // drawing with the same number finds them already made.
    osg::ref_ptr<osg::State> state = new osg::State();
    state->setContextID(0);
    // The texture upload asks the driver's limits: the state needs the context's extensions.
    state->initializeExtensionProcs();
    const TColorRGBA8& white = g_StdColors[43];
    int count = 0;
    for (const osg::ref_ptr<osg::Texture>& texture : textures.m_Textures)
    {
        if (g_pfnShowSplashScreen)
            g_pfnShowSplashScreen("Texture Cache");
        texture->apply(*state);
        count++;
        const osg::Image* image = nullptr;
        if (osg::Texture2D* t2 = dynamic_cast<osg::Texture2D*>(texture.get()))
            image = t2->getImage();
        else if (osg::Texture3D* t3 = dynamic_cast<osg::Texture3D*>(texture.get()))
            image = t3->getImage();
        if (!image)
            continue;
        // Drawing the texture at every mip size makes the driver finish the upload of each level.
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glColor4ub(white.r, white.g, white.b, white.a);
        // The side is halved down to 8 texels: a width of 256 gives quads of 256, 128, 64, 32, 16
        // and 8, and a width below 8 draws none. The height is not looked at; the quads are
        // square.
        for (int a = image->s(); a > 7; a /= 2)
        {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2i(0, 0);
            glTexCoord2f(1, 0);
            glVertex2i(a, 0);
            glTexCoord2f(1, 1);
            glVertex2i(a, a);
            glTexCoord2f(0, 1);
            glVertex2i(0, a);
            glEnd();
        }
    }
    state->reset();
    return count;
}

int WarmUpSceneTextures(osg::Node* group)
{
    if (!group)
        return 0;
    TexturesVisitor textures;
    group->accept(textures);
    return WarmUpTextureCache(textures);
}

// ---------------------------------------------------------------- terrain shaping

bool ApplyElevationTexture(osg::Node* group, float minHeight, float maxHeight, const char* textureFile,
                           float cellSize)
{
    // Bends the terrain by the red channel of a picture that repeats every cellSize units. Returns
    // false, with the vertices untouched, when there is no texture list or the picture cannot be
    // had.
    if (!g_pTextureList)
        return false;
    const int index = g_pTextureList->LoadTexture(textureFile);
    const CTexture* texture = g_pTextureList->Get(index);
    // Index 1 counts as a failed load here, as does an index for which the list has no texture.
    // The index is released on this path too, so that each load is paired with a release.
    if (index == 1 || !texture)
    {
        LOGMSG(LOGF_ASSERT, "VDB", "Elevation Texture File not found <%s>", textureFile ? textureFile : "");
        g_pTextureList->ReleaseTexture(index);
        return false;
    }
    if (cellSize == 0)
        cellSize = 1;   // a zero cell would make every coordinate infinite
    for (osg::Node* node : OSG_FindAllOfClass(group, "Geode"))
    {
        osg::Geode* geode = node->asGeode();
        for (unsigned i = 0; i < geode->getNumDrawables(); i++)
        {
            osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
            osg::Vec3Array* vertices = geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
            if (!vertices)
                continue;
            for (osg::Vec3& v : *vertices)
            {
                // Picture coordinates come from the vertex's own x and y, without the transforms
                // above the geode. With cellSize 100, x = 175 gives 1.75 - 0.5 = 1.25 before
                // wrapping to one period.
                float u = v.x() / cellSize - 0.5f;
                float w = v.y() / cellSize - 0.5f;
                WrapToPeriod(u, 1.0f);
                WrapToPeriod(w, 1.0f);
                TColorRGBA8 sample;
                texture->SampleBilinear(&sample, u, w, 0);
                // Red 0 gives minHeight and 255 gives maxHeight: with heights from 100 to 600, red
                // 51 gives 100 + 0.2 * 500 = 200. The old z is not used and x and y do not change,
                // so a second run yields the same heights.
                v.z() = minHeight + (sample.r / 255.0f) * (maxHeight - minHeight);
            }
            // Marked dirty although it normally runs before the first draw: a stale bound
            // would let the view cull raised terrain.
            vertices->dirty();
            geometry->dirtyDisplayList();
            geometry->dirtyBound();
        }
    }
    g_pTextureList->ReleaseTexture(index);
    return true;
}

// The registry gives up the reader plugins it has loaded; reading a file of such a type later
// means loading its plugin again.
void OSG_CloseReaderLibraries()
{
    osgDB::Registry::instance()->closeAllLibraries();
}

// ---------------------------------------------------------------- terrain drawing

namespace
{
// Sums the vertical parts of the triangles' normals (twice their areas projected on the
// ground), split by the way they face, in the frame given by `toFrame`.
struct TUpDownArea
{
    osg::Matrixd toFrame;
    double up = 0.0, down = 0.0;
    void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, bool = false)
    {
        const osg::Vec3d pa = osg::Vec3d(a) * toFrame, pb = osg::Vec3d(b) * toFrame, pc = osg::Vec3d(c) * toFrame;
        // Positive when the corners run counter-clockwise seen from above: (0,0), (10,0), (0,10)
        // give 100, and the reverse order gives -100. An upright wall gives 0 and weighs on
        // neither side.
        const double z = ((pb - pa) ^ (pc - pa)).z();
        (z >= 0.0 ? up : down) += std::fabs(z);
    }
};

// Switches back-face culling on for geometries that face upwards, measured in the frame above the
// starting node. Unlike the other visitors here it does not override node masks, so parts hidden
// with mask 0 are passed over and stay as they were.
class CGroundCullVisitor : public osg::NodeVisitor
{
public:
    CGroundCullVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Transform& transform) override
    {
        // Put back after the children, so that a sibling starts from the parent's frame and not
        // from this transform's.
        const osg::Matrixd saved = m_ToFrame;
        osg::Matrixd local;
        transform.computeLocalToWorldMatrix(local, this);
        // Children's points go through their own transform first, then the ones above.
        m_ToFrame = local * saved;
        traverse(transform);
        m_ToFrame = saved;
    }
    void apply(osg::Geometry& geometry) override
    {
        // A fresh sum for each geometry: whether to cull is decided for each on its own, and one
        // with bad winding does not hold back the rest.
        osg::TriangleFunctor<TUpDownArea> area;
        area.toFrame = m_ToFrame;
        geometry.accept(area);
        // Down-facing area up to 1 % of the upward one is left to rounding and slivers.
        if (area.up <= 0.0 || area.down > 0.01 * area.up)
            return;
        // With an upward area of 5000 the limit is 50: a downward area of 40 is culled, 60 is left
        // two-sided. From below, ground treated this way is not drawn, which is why
        // CHiddenSceneryCull hides nothing once the eye is under it.
        geometry.getOrCreateStateSet()->setMode(GL_CULL_FACE, osg::StateAttribute::ON);
        ++m_Culled;
    }
    int m_Culled = 0;

private:
    osg::Matrixd m_ToFrame;
};
}  // namespace

// Returns how many geometries were switched, 0 for a null node. One reached by several paths is
// counted for each.
int OSG_CullBackFacesOfGround(osg::Node* node)
{
    if (!node)
        return 0;
    CGroundCullVisitor visitor;
    node->accept(visitor);
    return visitor.m_Culled;
}
