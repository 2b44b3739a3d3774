// Building the collision database from scenes read back from .osgt files: triangulation of each
// primitive mode, index checks, node naming, simplification, materials, transforms, placement.
#include <gtest/gtest.h>

#include <osg/MatrixTransform>
#include <osgSim/DOFTransform>

#include "ColSceneFixtures.h"

using namespace coltest;

namespace
{
// Null stands for both a missing root and a root without a triangle array, so callers test the
// result before reading it. The pointer leads into the object, which has to stay alive while it is
// used.
const CCol_DB_TriangleArray* RootArray(const CCol_DB_Object& object)
{
    return object.m_pRoot ? object.m_pRoot->m_pTriangles : nullptr;
}
}

TEST(ColBuild, EveryPrimitiveModeIsCutIntoTriangles)
{
    struct Case
    {
        GLenum mode;
        int vertices;
        // Expected count, with leftover vertices dropped: 7 vertices give 7 / 3 = 2 separate
        // triangles, 7 - 2 = 5 in a strip or fan, and one whole quad cut in 2. Points, lines, quad
        // strips and polygons give 0, as does a primitive with too few vertices.
        int triangles;
    } cases[] = {
        {osg::PrimitiveSet::TRIANGLES, 7, 2},      {osg::PrimitiveSet::TRIANGLE_STRIP, 7, 5},
        {osg::PrimitiveSet::TRIANGLE_FAN, 7, 5},   {osg::PrimitiveSet::QUADS, 7, 2},
        {osg::PrimitiveSet::QUADS, 8, 4},          {osg::PrimitiveSet::POINTS, 7, 0},
        {osg::PrimitiveSet::LINES, 7, 0},          {osg::PrimitiveSet::LINE_LOOP, 7, 0},
        {osg::PrimitiveSet::LINE_STRIP, 7, 0},     {osg::PrimitiveSet::QUAD_STRIP, 8, 0},
        {osg::PrimitiveSet::POLYGON, 7, 0},        {osg::PrimitiveSet::TRIANGLES, 2, 0},
        {osg::PrimitiveSet::TRIANGLE_STRIP, 2, 0}, {osg::PrimitiveSet::TRIANGLE_FAN, 2, 0},
        {osg::PrimitiveSet::QUADS, 3, 0},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group();
        // The geode is the only child of the group, so both collapse into one node and the
        // triangles hang on the root itself, where RootArray looks.
        root->addChild(MakeGeode("g", MakeGeometry(ZigZag(c.vertices), new osg::DrawArrays(c.mode, 0, c.vertices))));
        auto object = BuildObject(root.get());
        EXPECT_EQ(object->GetTriangleCount(), c.triangles) << "mode " << c.mode << ", " << c.vertices;
        const CCol_DB_TriangleArray* array = RootArray(*object);
        if (c.triangles == 0)
        {
            // A primitive that yields nothing must leave no array at all, not an empty one. The
            // continue then skips the checks that dereference it.
            EXPECT_EQ(array, nullptr);
            continue;
        }
        ASSERT_NE(array, nullptr);
        for (const CCol_DB_Triangle& t : array->m_Triangles)
        {
            // The vertices lie in a plane of constant z, so the normal is +z or -z depending on
            // winding. Only its size along z is checked for all modes.
            EXPECT_NEAR(std::fabs(t.m_Normal.z), 1.0f, 1e-6f);
            // Quads are stored under their own COL_MODE_QUADS value, while triangles, strips and
            // fans keep the GL number of their primitive mode.
            EXPECT_EQ(t.m_Mode, c.mode == osg::PrimitiveSet::QUADS ? COL_MODE_QUADS : (int)c.mode);
            // A strip alternates its vertex order; the odd triangles are flipped back, so a
            // planar strip keeps one winding.
            if (c.mode == osg::PrimitiveSet::TRIANGLE_STRIP)
            {
                EXPECT_EQ(t.m_Normal.z, array->m_Triangles[0].m_Normal.z);
            }
        }
    }
}

TEST(ColBuild, StripAndQuadVertexOrder)
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("s", MakeGeometry(ZigZag(4), new osg::DrawArrays(osg::PrimitiveSet::TRIANGLE_STRIP, 0, 4))));
    auto strip = BuildObject(root.get());
    // This reference points into the array owned by the object, so strip must outlive it. The x of
    // each ZigZag vertex equals its index, which lets the checks below read vertex order from x
    // alone.
    const auto& st = RootArray(*strip)->m_Triangles;
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[1].m_A.x, 2.0f);   // (V2, V1, V3) for the odd triangle
    EXPECT_EQ(st[1].m_B.x, 1.0f);
    EXPECT_EQ(st[1].m_C.x, 3.0f);

    osg::ref_ptr<osg::Group> root2 = new osg::Group();
    root2->addChild(MakeGeode("q", MakeGeometry(ZigZag(4), new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, 4))));
    auto quad = BuildObject(root2.get());
    const auto& qt = RootArray(*quad)->m_Triangles;
    ASSERT_EQ(qt.size(), 2u);
    // The quad is cut along the V0-V2 diagonal. Its second half runs V2, V3, V0, the same way
    // round as the quad, so both halves can face the same side.
    EXPECT_EQ(qt[1].m_A.x, 2.0f);   // (V2, V3, V0)
    EXPECT_EQ(qt[1].m_B.x, 3.0f);
    EXPECT_EQ(qt[1].m_C.x, 0.0f);
}

TEST(ColBuild, IndexedAndRangedPrimitivesReadOutsideVerticesAsTheOrigin)
{
    // No vertex sits at the origin, so a corner read back as (0, 0, 0) can only come from an index
    // outside the array.
    const std::vector<osg::Vec3> verts = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}};
    osg::ref_ptr<osg::DrawElementsUByte> bytes = new osg::DrawElementsUByte(osg::PrimitiveSet::TRIANGLES);
    bytes->push_back(0); bytes->push_back(1); bytes->push_back(2);
    osg::ref_ptr<osg::DrawElementsUShort> shorts = new osg::DrawElementsUShort(osg::PrimitiveSet::TRIANGLES);
    shorts->push_back(0); shorts->push_back(2); shorts->push_back(3);
    osg::ref_ptr<osg::DrawElementsUInt> ints = new osg::DrawElementsUInt(osg::PrimitiveSet::TRIANGLES);
    // 70000 does not fit in 16 bits, so this index also needs the 32-bit element type.
    ints->push_back(3); ints->push_back(1); ints->push_back(70000);   // beyond the array
    osg::ref_ptr<osg::DrawArrays> ranged = new osg::DrawArrays(osg::PrimitiveSet::TRIANGLES, 2, 3);   // 4 is past the end

    osg::PrimitiveSet* sets[] = {bytes.get(), shorts.get(), ints.get(), ranged.get()};
    // Corner C of each set, in the order of sets: index 2, index 3, then 70000 and 4, which both
    // lie outside the four vertices and read as the origin.
    const float expectedC[][3] = {{2, 2, 1}, {1, 2, 1}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; i++)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group();
        root->addChild(MakeGeode("e", MakeGeometry(verts, sets[i])));
        auto object = BuildObject(root.get());
        // A bad index does not drop the triangle: the count stays 1 and only the corner concerned
        // is replaced.
        ASSERT_EQ(object->GetTriangleCount(), 1) << i;
        const CCol_DB_Triangle& t = RootArray(*object)->m_Triangles[0];
        EXPECT_EQ(t.m_C.x, expectedC[i][0]) << i;
        EXPECT_EQ(t.m_C.y, expectedC[i][1]) << i;
        EXPECT_EQ(t.m_C.z, expectedC[i][2]) << i;
    }
}

TEST(ColBuild, SingleChildChainsCollapseIntoOneNamedNode)
{
    osg::ref_ptr<osg::Group> a = new osg::Group();
    a->setName("a");
    osg::ref_ptr<osg::MatrixTransform> b = new osg::MatrixTransform(osg::Matrixd::translate(0, 0, 5));
    b->setName("b");
    a->addChild(b.get());
    b->addChild(MakeGeode("c", MakeSquare(0, 0, 0)));
    auto object = BuildObject(a.get());
    ASSERT_NE(object->m_pRoot, nullptr);
    // Each merged node adds its class and its name in angle brackets, joined from the top down
    // with slashes.
    EXPECT_STREQ(object->m_pRoot->m_Name.Get(), "Group<a>/MatrixTransform<b>/Geode<c>");
    EXPECT_TRUE(object->m_pRoot->m_Children.empty());
    // The merged node takes the depth of the top of the chain, not that of the geode two levels
    // further down.
    EXPECT_EQ(object->m_pRoot->m_Depth, 0);
    EXPECT_EQ(object->GetTriangleCount(), 2);
    // The transform placed the square at z = 5, and the bounds follow.
    EXPECT_EQ(RootArray(*object)->m_Triangles[0].m_A.z, 5.0f);
    EXPECT_EQ(object->m_pRoot->m_Box.m_Min.z, 5.0f);
    // The grown sphere holds every vertex (it need not be the smallest one).
    for (const CCol_DB_Triangle& t : RootArray(*object)->m_Triangles)
        EXPECT_LE(std::sqrt(Vec3LengthSquared(t.m_A - object->m_pRoot->m_Sphere.m_Center)),
                  object->m_pRoot->m_Sphere.m_Radius + 1e-5f);
}

TEST(ColBuild, NodesWithoutTrianglesArePruned)
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->setName("r");
    root->addChild(MakeGeode("lines", MakeGeometry(ZigZag(4), new osg::DrawArrays(osg::PrimitiveSet::LINES, 0, 4))));
    root->addChild(MakeGeode("tris", MakeSquare(0, 0, 0)));
    root->addChild(new osg::Group());   // empty
    auto object = BuildObject(root.get());
    // The line geode and the empty group are gone. The root is left with one child but is not
    // merged with it, unlike a node that has a single child in the scene: the child keeps its own
    // name and depth 1.
    ASSERT_EQ(object->m_pRoot->m_Children.size(), 1u);
    EXPECT_STREQ(object->m_pRoot->m_Children[0]->m_Name.Get(), "Geode<tris>");
    EXPECT_EQ(object->m_pRoot->m_Children[0]->m_Depth, 1);
    EXPECT_EQ(object->GetTriangleCount(), 2);

    osg::ref_ptr<osg::Group> linesOnly = new osg::Group();
    linesOnly->addChild(MakeGeode("l", MakeGeometry(ZigZag(4), new osg::DrawArrays(osg::PrimitiveSet::LINE_STRIP, 0, 4))));
    // A scene without a single triangle still builds an object, and its count can be asked for.
    EXPECT_EQ(BuildObject(linesOnly.get())->GetTriangleCount(), 0);
}

TEST(ColBuild, DofTransformsApplyTheirCurrentTranslation)
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    osg::ref_ptr<osgSim::DOFTransform> dof = new osgSim::DOFTransform();
    dof->setName("gear");
    dof->setCurrentTranslate(osg::Vec3(3, 0, 0));
    dof->setCurrentScale(osg::Vec3(1, 1, 1));   // a DOF node from a file carries unit scale
    dof->addChild(MakeGeode("wheel", MakeSquare(0, 0, 0)));
    root->addChild(dof.get());
    auto object = BuildObject(root.get());
    ASSERT_EQ(object->GetTriangleCount(), 2);
    // The square reaches 1 to each side of its centre, so moving it by 3 gives x from 2 to 4.
    EXPECT_NEAR(object->m_pRoot->m_Box.m_Min.x, 2.0f, 1e-6f);
    EXPECT_NEAR(object->m_pRoot->m_Box.m_Max.x, 4.0f, 1e-6f);
    // Searched for as a part, because the single-child chain joins the group and geode names into
    // the same string.
    EXPECT_NE(std::string(object->m_pRoot->m_Name.Get()).find("DOFTransform<gear>"), std::string::npos);
}

TEST(ColBuild, MaterialsFromTheRedSpecularMarker)
{
    struct Case
    {
        // The emission red times 255, truncated, picks the type: 0.99 gives 252.45, so 252 and
        // type 9. A non-zero specular blue spoils the pure red specular that marks a collision
        // material.
        float emissionRed, specularBlue;
        int type;
        uint8_t red;
        // Green tells where the colour came from: 127 from the emission, 0 from the default red
        // used when there is no marker.
        uint8_t green;
    } cases[] = {
        {1.0f, 0.0f, 1, 255, 127},
        {0.9961f, 0.0f, 2, 254, 127},  // 254.006 truncates to 254
        {0.996f, 0.0f, 4, 253, 127},   // 253.98 truncates to 253
        {0.99f, 0.0f, 9, 252, 127},
        {0.5f, 0.0f, 1, 127, 127},     // another red byte: type 1 with the emission colour
        {0.99f, 0.5f, 1, 255, 0},      // specular not pure red: not a marker, default red
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<osg::Geometry> square = MakeSquare(0, 0, 0);
        SetCollisionMaterial(square.get(), c.emissionRed, c.specularBlue);
        osg::ref_ptr<osg::Group> root = new osg::Group();
        root->addChild(MakeGeode("m", square.get()));
        auto object = BuildObject(root.get());
        const CCol_DB_TriangleArray* array = RootArray(*object);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->m_MaterialType, c.type) << c.emissionRed;
        EXPECT_EQ(array->m_MaterialColor.r, c.red) << c.emissionRed;
        EXPECT_EQ(array->m_MaterialColor.g, c.green) << c.emissionRed;
        EXPECT_EQ(array->m_MaterialColor.a, 255);
    }
}

TEST(ColBuild, ASecondMaterialInOneNodeKeepsTheFirst)
{
    osg::ref_ptr<osg::Geometry> first = MakeSquare(0, 0, 0);
    osg::ref_ptr<osg::Geometry> second = MakeSquare(5, 0, 0);
    SetCollisionMaterial(first.get(), 0.99f);    // type 9
    SetCollisionMaterial(second.get(), 0.9961f); // type 2
    osg::ref_ptr<osg::Geode> geode = MakeGeode("two", first.get());
    // Drawable order matters: both squares feed the one array of this node, which has room for a
    // single material type, and the first one read sets it.
    geode->addDrawable(second.get());
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(geode.get());
    auto object = BuildObject(root.get());
    // The second square loses only its material; its two triangles are still added to the first
    // two.
    EXPECT_EQ(object->GetTriangleCount(), 4);
    EXPECT_EQ(RootArray(*object)->m_MaterialType, 9);
}

TEST(ColBuild, PlacementMovesAndTurnsTheBuiltTriangles)
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("c", MakeSquare(1, 0, 0)));
    auto object = BuildObject(root.get());
    // Taken by value, since SetTransform rewrites the triangles, box and sphere in place and the
    // later checks need the built state.
    const CCol_DB_Triangle built = RootArray(*object)->m_Triangles[0];
    const CCol_DB_BoundingBox box = object->m_pRoot->m_Box;
    const CCol_DB_BoundingSphere sphere = object->m_pRoot->m_Sphere;

    CMatrix3 identity;
    object->SetTransform({0, 0, 0}, identity);   // the same placement changes nothing
    EXPECT_TRUE(Vec3Equal(RootArray(*object)->m_Triangles[0].m_A, built.m_A));
    // The untouched copy of the triangles is made only once a placement really differs, so static
    // objects do not pay for it twice.
    EXPECT_TRUE(RootArray(*object)->m_Built.empty()) << "ground that never moves keeps no copy";

    object->SetTransform({1, 0, 0}, identity);
    EXPECT_EQ(RootArray(*object)->m_Triangles[0].m_A.x, built.m_A.x + 1);
    EXPECT_EQ(object->m_pRoot->m_Box.m_Min.x, box.m_Min.x + 1);
    EXPECT_EQ(object->m_pRoot->m_Box.m_Max.x, box.m_Max.x + 1);
    EXPECT_NEAR(object->m_pRoot->m_Sphere.m_Center.x, sphere.m_Center.x + 1, 1e-6f);
    EXPECT_NEAR(object->m_pRoot->m_Sphere.m_Radius, sphere.m_Radius, 1e-6f);

    CMatrix3 turn;
    turn.SetRotationZ(PI_F / 2);   // (1, 0) -> (0, 1)
    // Placements are absolute, not added to the previous one. The built square spans x 0 to 2,
    // which the quarter turn maps to y 0 to 2; had the earlier shift of 1 remained, y would run
    // from 1 to 3.
    object->SetTransform({0, 0, 10}, turn);
    EXPECT_NEAR(object->m_pRoot->m_Box.m_Min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(object->m_pRoot->m_Box.m_Max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(object->m_pRoot->m_Box.m_Min.z, 10.0f, 1e-5f);

    // Back to the identity orientation: the triangles are the built ones again, moved.
    object->SetTransform({0, 0, 10}, identity);
    const CCol_DB_Triangle& t = RootArray(*object)->m_Triangles[0];
    // Exact equality holds because each placement starts from the built copy. Turning the already
    // turned triangles back would leave rounding errors.
    EXPECT_EQ(t.m_A.x, built.m_A.x);
    EXPECT_EQ(t.m_A.y, built.m_A.y);
    EXPECT_EQ(t.m_A.z, built.m_A.z + 10);
    EXPECT_EQ(t.m_C.y, built.m_C.y);
    EXPECT_EQ(t.m_Normal.x, built.m_Normal.x);
    EXPECT_EQ(t.m_Normal.y, built.m_Normal.y);
    EXPECT_EQ(t.m_Normal.z, built.m_Normal.z);
    EXPECT_EQ(t.m_Mode, built.m_Mode);
}

TEST(ColBuild, SceneListRemovesByMovingTheLastEntry)
{
    CCol_DB_Scene scene;
    CCol_DB_Object a, b, c, stranger;
    scene.AddObject(&a);
    scene.AddObject(nullptr);
    scene.AddObject(&b);
    scene.AddObject(&c);
    // Removing an object that was never added, or null, must leave the list as it is, just as
    // adding null did.
    scene.RemoveObject(&stranger);
    scene.RemoveObject(nullptr);
    ASSERT_EQ(scene.GetCount(), 3);
    scene.RemoveObject(&a);
    ASSERT_EQ(scene.GetCount(), 2);
    // The last entry, c, fills the slot of a while b stays at 1. Order is not kept, so an index
    // held across a removal may name another object.
    EXPECT_EQ(scene.GetObject(0), &c);
    EXPECT_EQ(scene.GetObject(1), &b);
}

TEST(ColBuild, InvalidTrianglesAreNamedByTheLastFailingCheck)
{
    CCol_DB_Triangle t;
    // With A equal to B one edge has no length, so the cross product and the normal are zero. Two
    // checks fail, and the later one overwrites the reason of the first.
    t.Set({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, COL_MODE_TRIANGLES);
    EXPECT_STREQ(t.GetInvalidReason(), "Normal not normalised");   // A == B, then the zero normal
    t.Set({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, COL_MODE_TRIANGLES);
    // Null means the triangle passed every check.
    EXPECT_EQ(t.GetInvalidReason(), nullptr);
    t.Set({NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, COL_MODE_TRIANGLES);
    // Only the fact that a NaN corner is rejected is fixed here, not which reason is reported.
    EXPECT_NE(t.GetInvalidReason(), nullptr);
}
