// The scene-graph utilities: node search by name prefix and class, group-child selection,
// normal renormalisation, material collection, texture collection and ground culling.
#include <algorithm>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/TexEnv>
#include <osg/Texture2D>
#include <osgDB/ReadFile>
#include <osgSim/MultiSwitch>
#include <gtest/gtest.h>

#include "graphics/OSG_Utils.h"
#include "SceneTestUtil.h"
#include "../common/TestSupport.h"

using scenetest::MakeDetailGround;
using scenetest::MakeGroup;
using scenetest::MakeTriangleGeode;

namespace
{
// root "Wing" (Group)
//   "WingLeft" (Group) -> "WingTip" (Geode)
//   "Wheel" (Geode)
//   "WingRight" (Geode)
osg::ref_ptr<osg::Group> MakeTree()
{
    osg::ref_ptr<osg::Group> root = MakeGroup("Wing");
    osg::Group* left = MakeGroup("WingLeft");
    left->addChild(MakeTriangleGeode("WingTip"));
    root->addChild(left);
    root->addChild(MakeTriangleGeode("Wheel"));
    root->addChild(MakeTriangleGeode("WingRight"));
    return root;
}
}

TEST(SceneGraphSearch, FindsTheNthMatchDepthFirstWithTheStartNodeCounting)
{
    osg::ref_ptr<osg::Group> root = MakeTree();
    struct
    {
        const char* name;
        const char* classes;
        int maxLength;
        int index;
        const char* expected;   // null: no node
    } cases[] = {
        {"Wing", "", -1, 1, "Wing"},              // the start node itself matches
        {"Wing", "", -1, 2, "WingLeft"},
        {"Wing", "", -1, 3, "WingTip"},
        {"Wing", "", -1, 5, nullptr},              // only four nodes begin with "Wing"
        {"Wing", "Geode", -1, 1, "WingTip"},        // Groups of a matching name are skipped
        {"Wing", "Geode", -1, 2, "WingRight"},
        {"WheelXYZ", "", 2, 1, "Wheel"},            // only the first two letters count
        {"Wing", "", -1, 0, nullptr},              // index below 1
        {"Nothing", "", -1, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        osg::Node* node = OSG_FindNamedNodeEx(root.get(), c.name, c.classes, c.maxLength, c.index);
        if (!c.expected)
            EXPECT_EQ(node, nullptr) << c.name << " " << c.index;
        else
        {
            ASSERT_NE(node, nullptr) << c.name << " " << c.index;
            EXPECT_EQ(node->getName(), c.expected) << c.name << " " << c.index;
        }
    }
}

TEST(SceneGraphSearch, MultiSwitchClassListFindsMultiSwitchNodes)
{
    osg::ref_ptr<osg::Group> root = MakeGroup("root");
    osg::Group* plain = MakeGroup("RetractGearGroup");
    osgSim::MultiSwitch* ms = new osgSim::MultiSwitch;
    ms->setName("RetractGear");
    root->addChild(plain);
    root->addChild(ms);
    EXPECT_EQ(OSG_FindNamedNode(root.get(), "RetractGear", "MultiSwitch", 1), ms);
    EXPECT_EQ(OSG_FindNamedNode(root.get(), "RetractGear", "", 1), plain);
}

TEST(SceneGraphSwitches, SelectGroupChildLeavesOnlyThatChildVisible)
{
    osg::ref_ptr<osg::Group> group = MakeGroup("g");
    for (int i = 0; i < 4; i++)
        group->addChild(MakeGroup("c"));
    OSG_SelectGroupChild(group.get(), 2);
    for (unsigned i = 0; i < 4; i++)
        EXPECT_EQ(group->getChild(i)->getNodeMask(), i == 2 ? 0xFFFFFFFFu : 0u) << i;
    OSG_SelectGroupChild(group.get(), -1);
    for (unsigned i = 0; i < 4; i++)
        EXPECT_EQ(group->getChild(i)->getNodeMask(), 0u) << i;
}

TEST(SceneGraphNormals, NormalsBecomeUnitThenScaledPerAxis)
{
    struct
    {
        float fx, fy, fz;
        osg::Vec3 in, out;
    } cases[] = {
        {2, NORMALISE_SAME, NORMALISE_SAME, {0, 0, 5}, {0, 0, 2}},
        {1, 1, 0.5f, {3, 0, 4}, {0.6f, 0, 0.4f}},
        {3, NORMALISE_SAME, NORMALISE_SAME, {0, 0, 0}, {0, 0, 0}},   // zero stays zero
    };
    for (const auto& c : cases)
    {
        osg::ref_ptr<osg::Geode> geode = MakeTriangleGeode("n");
        osg::Geometry* g = geode->getDrawable(0)->asGeometry();
        osg::Vec3Array* normals = new osg::Vec3Array;
        normals->push_back(c.in);
        g->setNormalArray(normals, osg::Array::BIND_OVERALL);
        CVisitorNormaliseNormals visitor(c.fx, c.fy, c.fz);
        geode->accept(visitor);
        const osg::Vec3 got = (*normals)[0];
        EXPECT_NEAR(got.x(), c.out.x(), 1e-5f);
        EXPECT_NEAR(got.y(), c.out.y(), 1e-5f);
        EXPECT_NEAR(got.z(), c.out.z(), 1e-5f);
    }
}

TEST(SceneGraphMaterials, NodeMaterialsCollectDrawableZeroOfEveryGeodeAndSetAlpha)
{
    osg::ref_ptr<osg::Group> root = MakeTree();
    osg::ref_ptr<osg::Material> m1 = new osg::Material, m2 = new osg::Material;
    // WingTip and WingRight get materials; Wheel has none and is skipped.
    osg::Geode* tip = OSG_FindNamedNode(root.get(), "WingTip", "Geode", 1)->asGeode();
    osg::Geode* right = OSG_FindNamedNode(root.get(), "WingRight", "Geode", 1)->asGeode();
    tip->getDrawable(0)->getOrCreateStateSet()->setAttribute(m1.get());
    right->getDrawable(0)->getOrCreateStateSet()->setAttribute(m2.get());

    EXPECT_EQ(OSG_GetFirstGeodeMaterial(root.get()), m1.get());
    CNodeMaterials materials;
    materials.Init(root.get());
    ASSERT_EQ(materials.GetCount(), 2);
    materials.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(m1->getDiffuse(osg::Material::FRONT).a(), 0.25f);
    EXPECT_FLOAT_EQ(m2->getDiffuse(osg::Material::BACK).a(), 0.25f);
    materials.SetHidden(true);
    EXPECT_EQ(root->getNodeMask(), 0u);

    OSG_SetAllGeodesMaterial(root.get(), 1.0f, 0.5f, 0.0f, 0.9f, -1, 0.3f, 0.2f);
    EXPECT_EQ(m2->getAmbient(osg::Material::FRONT), osg::Vec4(0.9f, 0.45f, 0, 1));
    EXPECT_EQ(m2->getDiffuse(osg::Material::FRONT).r(), 0.8f) << "a factor of -1 leaves the term alone";
    EXPECT_EQ(m2->getEmission(osg::Material::BACK), osg::Vec4(0.2f, 0.1f, 0, 1));
}

TEST(SceneGraphTextures, ATextureUsedByManyNodesIsCollectedOnce)
{
    osg::ref_ptr<osg::Group> root = MakeTree();
    osg::ref_ptr<osg::Texture2D> shared = new osg::Texture2D, other = new osg::Texture2D;
    root->getOrCreateStateSet()->setTextureAttribute(0, shared.get());
    OSG_FindNamedNode(root.get(), "WingTip", "Geode", 1)->getOrCreateStateSet()->setTextureAttribute(0, shared.get());
    OSG_FindNamedNode(root.get(), "Wheel", "Geode", 1)
        ->asGeode()->getDrawable(0)->getOrCreateStateSet()->setTextureAttribute(1, other.get());
    TexturesVisitor textures;
    root->accept(textures);
    ASSERT_EQ(textures.m_Textures.size(), 2u);
    EXPECT_EQ(textures.m_Textures[0].get(), shared.get());
    EXPECT_EQ(textures.m_Textures[1].get(), other.get());
}

namespace
{
// A 2 x 2 quad of two triangles on the ground, wound counter-clockwise seen from above
// (facing up) or clockwise (facing down), with an optional wall standing on its edge.
osg::ref_ptr<osg::Geometry> MakeGroundQuad(bool facingUp, bool withDownFacingLid = false)
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    const osg::Vec3 a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 0);
    for (const osg::Vec3& p : facingUp ? std::vector<osg::Vec3>{a, b, c, a, c, d} : std::vector<osg::Vec3>{a, c, b, a, d, c})
        v->push_back(p);
    if (withDownFacingLid)
        for (const osg::Vec3& p : {a, c, b})
            v->push_back(p + osg::Vec3(0, 0, 1));
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(v.get());
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, (int)v->size()));
    return g;
}

bool Culled(const osg::Geometry* g)
{
    return g->getStateSet() && (g->getStateSet()->getMode(GL_CULL_FACE) & osg::StateAttribute::ON);
}
}  // namespace

// Ground seen from above loses its back faces; anything whose back could face the eye
// keeps them.
TEST(SceneGraphGround, OnlyGeometriesThatAllFaceUpAreDrawnFrontFacesOnly)
{
    const struct
    {
        const char* what;
        bool facingUp, lid;
        osg::Matrixd above;   // the transform between the node and the geometry
        bool culled;
    } cases[] = {
        {"ground facing up", true, false, osg::Matrixd(), true},
        {"ground wound facing down", false, false, osg::Matrixd(), false},
        {"ground with a lid facing down", true, true, osg::Matrixd(), false},
        {"ground turned over by its transform", true, false, osg::Matrixd::rotate(osg::PI, osg::X_AXIS), false},
        {"ground wound down, turned up by its transform", false, false, osg::Matrixd::rotate(osg::PI, osg::X_AXIS), true},
        {"ground turned and moved, still facing up", true, false,
         osg::Matrixd::rotate(1.0, osg::Z_AXIS) * osg::Matrixd::translate(100, 50, 10), true},
    };
    for (const auto& c : cases)
    {
        osg::ref_ptr<osg::Geometry> ground = MakeGroundQuad(c.facingUp, c.lid);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(ground.get());
        osg::ref_ptr<osg::MatrixTransform> placed = new osg::MatrixTransform(c.above);
        placed->addChild(geode.get());
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(placed.get());
        EXPECT_EQ(OSG_CullBackFacesOfGround(root.get()), c.culled ? 1 : 0) << c.what;
        EXPECT_EQ(Culled(ground.get()), c.culled) << c.what;
    }
    EXPECT_EQ(OSG_CullBackFacesOfGround(nullptr), 0);
}

namespace
{
osg::Texture2D* GroundTexture(osg::Geode* geode)
{
    return dynamic_cast<osg::Texture2D*>(
        geode->getDrawable(0)->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
}
}  // namespace

// A ground's tiled detail picture is read from a small copy far out: the geode is drawn twice,
// the original kept whole near the eye, a copy sharing its arrays beyond; photographs and
// anything drawn another way are left alone.
TEST(SceneGraphGround, TiledDetailGroundIsSplitIntoItselfNearAndACheapCopyFar)
{
    osg::ref_ptr<osg::Group> root = MakeGroup("Site");
    osg::ref_ptr<osg::Geode> ground = MakeDetailGround(1000.0f, 64);
    root->addChild(ground.get());
    ASSERT_EQ(OSG_SplitGroundDetail(root.get()), 1);

    ASSERT_EQ(root->getNumChildren(), 1u);
    osg::Group* split = root->getChild(0)->asGroup();
    ASSERT_TRUE(split && split->getCullCallback());
    EXPECT_EQ(split->getName(), "Near and far Ground");
    EXPECT_EQ(OSG_FindNamedNode(root.get(), "Ground", "", 1), ground.get()) << "the original is found as before";
    EXPECT_EQ(OSG_FindNamedNode(root.get(), "Ground", "", 2), nullptr);
    // The original, the far copy and the full-size strip at the eye's feet.
    std::vector<osg::Node*> geodes = OSG_FindAllOfClass(root.get(), "Geode");
    ASSERT_EQ(geodes.size(), 3u);
    osg::Geode* far = nullptr;
    osg::Geode* strip = nullptr;
    for (osg::Node* geode : geodes)
        if (geode->getName() == "Far copy of Ground")
            far = geode->asGeode();
        else if (geode->getName() == "Full-size strip of Ground")
            strip = geode->asGeode();
    ASSERT_TRUE(far && strip);
    const osg::Geometry* near = ground->getDrawable(0)->asGeometry();
    const osg::Geometry* copy = far->getDrawable(0)->asGeometry();
    EXPECT_EQ(copy->getVertexArray(), near->getVertexArray());
    EXPECT_EQ(copy->getTexCoordArray(0), near->getTexCoordArray(0));
    EXPECT_EQ(copy->getPrimitiveSet(0), near->getPrimitiveSet(0));
    // Drawn in 4 x 4 pieces that a view culls apart: 500 m squares of the 2 km ground.
    ASSERT_EQ(ground->getNumDrawables(), 16u);
    ASSERT_EQ(far->getNumDrawables(), 16u);
    unsigned triangles = 0;
    for (unsigned i = 0; i < ground->getNumDrawables(); i++)
    {
        const osg::Geometry* piece = ground->getDrawable(i)->asGeometry();
        triangles += piece->getPrimitiveSet(0)->getNumIndices() / 3;
        EXPECT_NEAR(piece->getBoundingBox().xMax() - piece->getBoundingBox().xMin(), 500.0f, 1.0f) << i;
        EXPECT_NEAR(piece->getBoundingBox().yMax() - piece->getBoundingBox().yMin(), 500.0f, 1.0f) << i;
        EXPECT_EQ(far->getDrawable(i)->getBoundingBox().center(), piece->getBoundingBox().center()) << i;
    }
    EXPECT_EQ(triangles, 2u * 20 * 20) << "every triangle in one piece";
    EXPECT_EQ(GroundTexture(ground.get())->getFilter(osg::Texture::MIN_FILTER), osg::Texture::LINEAR_MIPMAP_NEAREST);

    // The small picture: 4 times smaller a side, each pixel its block's mean, read at the
    // nearest pixel without mipmaps.
    const osg::Texture2D* small = GroundTexture(far);
    ASSERT_TRUE(small && small->getImage());
    EXPECT_EQ(small->getImage()->s(), 16);
    EXPECT_EQ(small->getImage()->t(), 16);
    EXPECT_NEAR(small->getImage()->getColor(3, 5).r(), 0.5f, 0.01f);
    EXPECT_EQ(small->getFilter(osg::Texture::MIN_FILTER), osg::Texture::NEAREST);
    EXPECT_EQ(small->getWrap(osg::Texture::WRAP_S), osg::Texture::REPEAT);

    // The strip: the same pieces reading the same picture, bilinear without mipmaps.
    ASSERT_EQ(strip->getNumDrawables(), 16u);
    EXPECT_EQ(strip->getDrawable(0)->asGeometry()->getPrimitiveSet(0), ground->getDrawable(0)->asGeometry()->getPrimitiveSet(0));
    const osg::Texture2D* full = GroundTexture(strip);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getImage(), GroundTexture(ground.get())->getImage());
    EXPECT_EQ(full->getFilter(osg::Texture::MIN_FILTER), osg::Texture::LINEAR);
    EXPECT_EQ(full->getFilter(osg::Texture::MAG_FILTER), osg::Texture::LINEAR);

    EXPECT_EQ(OSG_SplitGroundDetail(root.get()), 0) << "a far copy reads no detail picture to split again";
    EXPECT_EQ(OSG_SplitGroundDetail(nullptr), 0);
}

TEST(SceneGraphGround, PhotographsAndOtherTexturingAreNotSplit)
{
    const struct
    {
        const char* what;
        void (*change)(osg::Geode*);
    } cases[] = {
        {"a photograph (512 x 512)", [](osg::Geode* g) {
             osg::ref_ptr<osg::Geode> photo = MakeDetailGround(100, 512);
             g->getDrawable(0)->asGeometry()->getStateSet()->setTextureAttribute(0, new osg::Texture2D(GroundTexture(photo.get())->getImage()));
         }},
        {"a picture read without mipmaps", [](osg::Geode* g) { GroundTexture(g)->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR); }},
        {"stripes that a small copy keeps (they would shimmer read at the nearest pixel)", [](osg::Geode* g) {
             osg::Image* image = GroundTexture(g)->getImage();
             for (int y = 0; y < image->t(); y++)
                 for (int x = 0; x < image->s(); x++)
                     for (int c = 0; c < 3; c++)
                         image->data(x, y)[c] = (x / 8) % 2 ? 200 : 100;
         }},
        {"a picture clamped at its edges", [](osg::Geode* g) { GroundTexture(g)->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE); }},
        {"no colours", [](osg::Geode* g) { g->getDrawable(0)->asGeometry()->setColorArray(nullptr); }},
        {"a second texture unit", [](osg::Geode* g) { g->getDrawable(0)->getStateSet()->setTextureAttributeAndModes(1, new osg::Texture2D); }},
        {"the picture replacing the colours", [](osg::Geode* g) { g->getDrawable(0)->getStateSet()->setTextureAttribute(0, new osg::TexEnv(osg::TexEnv::REPLACE)); }},
        {"a drawable that does not qualify beside it", [](osg::Geode* g) {
             osg::ref_ptr<osg::Geode> other = MakeTriangleGeode("x");
             g->addDrawable(other->getDrawable(0));
         }},
    };
    for (const auto& c : cases)
    {
        osg::ref_ptr<osg::Group> root = MakeGroup("Site");
        osg::ref_ptr<osg::Geode> ground = MakeDetailGround(1000.0f, 64);
        root->addChild(ground.get());
        c.change(ground.get());
        EXPECT_EQ(OSG_SplitGroundDetail(root.get()), 0) << c.what;
        EXPECT_EQ(root->getChild(0), ground.get()) << c.what;
    }
}

// The readers go after loading and come back for the next file; what they read stays whole.
TEST(SceneGraphReaders, ClosedReadersLeaveWhatTheyReadWholeAndLoadAgainForTheNextFile)
{
    const std::string data = KORVANE_DATA_DIR;
    // .osgb goes through the serializer plug-ins, .ive through its own reader.
    osg::ref_ptr<osg::Node> panel = osgDB::readNodeFile(data + "Island_SolarPanel.osgb");
    osg::ref_ptr<osg::Node> pad = osgDB::readNodeFile(data + "Island_HeliPad.ive");
    ASSERT_TRUE(panel.valid() && pad.valid());
    TexturesVisitor before;
    pad->accept(before);

    ASSERT_TRUE(testsupport::MappedInThisProcess("osgdb_"));
    OSG_CloseReaderLibraries();
    EXPECT_FALSE(testsupport::MappedInThisProcess("osgdb_"));
    osg::ref_ptr<osg::Node> copy = static_cast<osg::Node*>(panel->clone(osg::CopyOp::DEEP_COPY_ALL));
    EXPECT_TRUE(copy.valid());
    EXPECT_GT(panel->getBound().radius(), 0.0f);
    TexturesVisitor after;
    pad->accept(after);
    EXPECT_EQ(after.m_Textures.size(), before.m_Textures.size());

    osg::ref_ptr<osg::Node> again = osgDB::readNodeFile(data + "Island_ElectCabin.osgb");
    osg::ref_ptr<osg::Node> hangar = osgDB::readNodeFile(data + "Island_Hangar.ive");
    EXPECT_TRUE(again.valid()) << "the .osgb reader comes back";
    EXPECT_TRUE(hangar.valid()) << "the .ive reader comes back";
    OSG_CloseReaderLibraries();
}

namespace
{
osg::Geometry* Colour(osg::Geode* geode, float alpha)
{
    osg::Geometry* g = geode->getDrawable(0)->asGeometry();
    osg::Vec4Array* c = new osg::Vec4Array;
    c->push_back(osg::Vec4(0.5f, 0.6f, 0.7f, alpha));
    g->setColorArray(c, osg::Array::BIND_OVERALL);
    return g;
}

osg::Texture2D* Picture(GLenum format, unsigned char lowestAlpha)
{
    osg::Image* image = new osg::Image;
    const int bytes = format == GL_RGBA ? 4 : 3;
    image->allocateImage(4, 4, 1, format, GL_UNSIGNED_BYTE);
    std::fill(image->data(), image->data() + 16 * bytes, (unsigned char)255);
    image->data()[9 * bytes + bytes - 1] = lowestAlpha;   // one texel in the middle
    return new osg::Texture2D(image);
}

// Whether blending is switched off on the drawable's own state set.
bool BlendOff(const osg::Geometry* g)
{
    return g->getStateSet() && g->getStateSet()->getMode(GL_BLEND) == osg::StateAttribute::OFF;
}
}  // namespace

TEST(SceneGraphOpaque, OnlyDrawablesWhosePixelsAllComeOutOpaqueDrawWithoutBlending)
{
    struct TCase
    {
        const char* what;
        float colourAlpha;     // < 0: no colour array
        GLenum picture;        // 0: no texture
        unsigned char texelAlpha;
        float materialAlpha;   // < 0: no material
        bool ownBlend;         // the drawable asks for blending itself
        bool off;
    } cases[] = {
        {"opaque colours, RGB picture", 1, GL_RGB, 0, -1, false, true},
        {"RGBA picture, every alpha 255", 1, GL_RGBA, 255, -1, false, true},
        {"RGBA picture with one translucent texel", 1, GL_RGBA, 200, -1, false, false},
        {"translucent vertex colour", 0.5f, 0, 0, -1, false, false},
        {"translucent material", 1, 0, 0, 0.5f, false, false},
        {"opaque material", 1, 0, 0, 1, false, true},
        {"no colours: the colour left by the drawable before", -1, 0, 0, -1, false, false},
        {"asks for blending itself", 1, 0, 0, -1, true, false},
    };
    for (const TCase& c : cases)
    {
        osg::ref_ptr<osg::Group> root = MakeGroup("root");
        osg::Geode* geode = MakeTriangleGeode("thing");
        root->addChild(geode);
        osg::Geometry* g = geode->getDrawable(0)->asGeometry();
        if (c.colourAlpha >= 0)
            Colour(geode, c.colourAlpha);
        // Texture and material on the parent: what a drawable inherits counts.
        if (c.picture)
            root->getOrCreateStateSet()->setTextureAttributeAndModes(0, Picture(c.picture, c.texelAlpha));
        if (c.materialAlpha >= 0)
        {
            osg::Material* m = new osg::Material;
            m->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.8f, 0.8f, 0.8f, c.materialAlpha));
            root->getOrCreateStateSet()->setAttribute(m);
        }
        if (c.ownBlend)
            g->getOrCreateStateSet()->setMode(GL_BLEND, osg::StateAttribute::ON);
        MarkOpaqueDrawables(root.get());
        EXPECT_EQ(BlendOff(g), c.off) << c.what;
        if (c.ownBlend)
        {
            EXPECT_EQ(g->getStateSet()->getMode(GL_BLEND), (unsigned)osg::StateAttribute::ON) << c.what;
        }
    }
}

TEST(SceneGraphOpaque, AStateSetSharedWithATranslucentDrawableKeepsBlending)
{
    osg::ref_ptr<osg::Group> root = MakeGroup("root");
    osg::Geode* a = MakeTriangleGeode("opaque");
    osg::Geode* b = MakeTriangleGeode("translucent");
    root->addChild(a);
    root->addChild(b);
    osg::Geometry* ga = Colour(a, 1);
    osg::Geometry* gb = Colour(b, 0.4f);
    osg::ref_ptr<osg::StateSet> shared = new osg::StateSet;
    ga->setStateSet(shared.get());
    gb->setStateSet(shared.get());
    MarkOpaqueDrawables(root.get());
    EXPECT_EQ(shared->getMode(GL_BLEND), (unsigned)osg::StateAttribute::INHERIT);

    // Two opaque holders: switched once for both.
    Colour(b, 1);
    MarkOpaqueDrawables(root.get());
    EXPECT_TRUE(BlendOff(ga));
    EXPECT_TRUE(BlendOff(gb));
}

TEST(SceneGraphOpaque, OnlyWhollyOpaqueSceneryCountsAsDrawnOpaqueOnly)
{
    struct TCase
    {
        const char* what;
        bool blendOff;        // MarkOpaqueDrawables found the geometry opaque
        bool translucentBin;  // a state set on the way asks for the translucent bin
        bool ownBin;          // a state set on the way chooses a bin
        bool lightPoints;     // a drawing node beside the geometry
        bool opaque;
    } cases[] = {
        {"opaque geometry", true, false, false, false, true},
        {"blending left on", false, false, false, false, false},
        {"in the translucent bin", true, true, false, false, false},
        {"in a bin of its own", true, false, true, false, false},
        {"with a node that draws itself", true, false, false, true, false},
    };
    for (const TCase& c : cases)
    {
        osg::ref_ptr<osg::Group> root = MakeGroup("root");
        osg::Group* inner = MakeGroup("inner");
        root->addChild(inner);
        osg::Geode* geode = MakeTriangleGeode("thing");
        inner->addChild(geode);
        Colour(geode, 1);
        if (c.blendOff)
            MarkOpaqueDrawables(root.get());
        if (c.translucentBin)
            inner->getOrCreateStateSet()->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        if (c.ownBin)
            inner->getOrCreateStateSet()->setRenderBinDetails(3, "RenderBin");
        if (c.lightPoints)
            inner->addChild(new osg::Node);
        EXPECT_EQ(OSG_DrawnOpaqueOnly(root.get()), c.opaque) << c.what;
    }
    EXPECT_FALSE(OSG_DrawnOpaqueOnly(nullptr));
}
