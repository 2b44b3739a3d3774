// CMatrix3: storage and product conventions, Euler orders, inverses and frame builders.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MathUtil.h"

namespace
{
void ExpectVecNear(const TVec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectOrthonormal(const CMatrix3& m)
{
    CMatrix3 t, p;
    Matrix3Transpose(&t, m);
    Matrix3Multiply(&p, m, t);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(p.m[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-5f) << "element " << i;
    // Right-handed: x cross y = z.
    const TVec3 z = Vec3Cross(m.GetColumn(0), m.GetColumn(1));
    ExpectVecNear(z, m.m[6], m.m[7], m.m[8]);
}
}  // namespace

TEST(MathUtilMatrix, StoresColumnsAndTransformsColumnVectors)
{
    CMatrix3 m;
    m.SetRotationZ(HALF_PI_F);
    // Column 0 is where x goes: +y; it sits in memory elements 0..2.
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.At(1, 0), 1.0f, 1e-6f);
    ExpectVecNear(m.Transform({1, 0, 0}), 0, 1, 0);
    ExpectVecNear(m.TransformTransposed({0, 1, 0}), 1, 0, 0);

    CMatrix3 rx;
    rx.SetRotationX(0.3f);
    ExpectVecNear(rx.GetColumn(1), 0, std::cos(0.3f), std::sin(0.3f));
}

TEST(MathUtilMatrix, MultiplyAppliesFirstArgumentFirst)
{
    CMatrix3 a, b, dst;
    a.SetRotationZ(HALF_PI_F);  // x -> y
    b.SetRotationX(HALF_PI_F);  // y -> z
    Matrix3Multiply(&dst, a, b);
    ExpectVecNear(dst.Transform({1, 0, 0}), 0, 0, 1);
    // The same as b applied to a's result.
    const TVec3 v{0.2f, -0.7f, 1.3f};
    const TVec3 chained = b.Transform(a.Transform(v));
    ExpectVecNear(dst.Transform(v), chained.x, chained.y, chained.z);
    // Memory rule: dst[3r + c] = sum a[3r + k] b[3k + c].
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(dst.m[3 * r + c],
                        a.m[3 * r] * b.m[c] + a.m[3 * r + 1] * b.m[3 + c] + a.m[3 * r + 2] * b.m[6 + c], 1e-6f);
    // Aliasing the destination gives the same product.
    CMatrix3 alias = a;
    Matrix3Product(&alias, alias, b);
    for (int i = 0; i < 9; i++)
        EXPECT_FLOAT_EQ(alias.m[i], dst.m[i]);
}

TEST(MathUtilMatrix, HeadingTurnsForwardClockwiseSeenFromAbove)
{
    for (float a : {0.0f, 0.4f, HALF_PI_F, -2.0f})
    {
        CMatrix3 m;
        m.SetEuler(0, a, 0.0f, 0.0f);
        ExpectVecNear(m.Transform({0, 1, 0}), std::sin(a), std::cos(a), 0);
    }
    // Order 0 forward column with pitch: (sin a cos b, cos a cos b, sin b).
    CMatrix3 m;
    m.SetEuler(0, 0.7f, 0.3f, 0.0f);
    ExpectVecNear(m.GetColumn(1), std::sin(0.7f) * std::cos(0.3f), std::cos(0.7f) * std::cos(0.3f),
                  std::sin(0.3f));
    // Bank turns about -y: a quarter turn stands the right axis straight up.
    m.SetEuler(0, 0.0f, 0.0f, HALF_PI_F);
    ExpectVecNear(m.GetColumn(0), 0, 0, 1);
    ExpectVecNear(m.GetColumn(2), -1, 0, 0);
}

TEST(MathUtilMatrix, SetFromDirectionPointsForwardColumnAlongVector)
{
    CMatrix3 m;
    m.SetFromDirection({1, 0, 0});
    ExpectVecNear(m.GetColumn(1), 1, 0, 0);
    m.SetFromDirection({0, 3, 4});
    ExpectVecNear(m.GetColumn(1), 0, 0.6f, 0.8f);
    EXPECT_NEAR(m.m[2], 0.0f, 1e-6f);  // no roll: the right axis stays horizontal
}

TEST(MathUtilMatrix, EulerRoundTripsForAllOrders)
{
    // (outer, middle, outer) triples: the middle rotation's angle stays within (-pi/2, pi/2),
    // the other two within (-pi, pi).
    const float triples[][3] = {{0.3f, 0.2f, -0.4f}, {-2.9f, 1.4f, 2.5f}, {2.0f, -1.2f, 0.0f},
                                {0.0f, 0.0f, 3.0f},  {-0.01f, -1.5f, -3.1f}};
    // Which of a (0), b (1), c (2) is the middle factor of each order.
    const int middle[6] = {1, 2, 0, 2, 0, 1};
    for (int order = 0; order < 6; order++)
        for (const auto& tr : triples)
        {
            float in[3];
            in[middle[order]] = tr[1];
            in[(middle[order] + 1) % 3] = tr[0];
            in[(middle[order] + 2) % 3] = tr[2];
            CMatrix3 m;
            m.SetEuler(order, in[0], in[1], in[2]);
            ExpectOrthonormal(m);
            float a = 99, b = 99, c = 99;
            m.GetEuler(order, a, b, c);
            EXPECT_NEAR(a, in[0], 2e-4f) << "order " << order;
            EXPECT_NEAR(b, in[1], 2e-4f) << "order " << order;
            EXPECT_NEAR(c, in[2], 2e-4f) << "order " << order;
        }
}

TEST(MathUtilMatrix, EulerOrdersComposeDifferently)
{
    // Order 3 is Rx(b) Ry(-c) Rz(-a): build it by hand with products.
    CMatrix3 h, p, r, t, expect, m;
    h.SetRotationZ(-0.5f);
    p.SetRotationX(0.4f);
    r.SetRotationY(-0.3f);
    Matrix3Multiply(&t, r, p);       // p r
    Matrix3Multiply(&expect, h, t);  // p r h
    m.SetEuler(3, 0.5f, 0.4f, 0.3f);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(m.m[i], expect.m[i], 1e-6f);

    CMatrix3 unchanged = m;
    unchanged.SetEuler(6, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(unchanged.m[i], m.m[i]);
}

TEST(MathUtilMatrix, AxisAngleMatchesElementaryRotations)
{
    CMatrix3 aa, rz;
    aa.SetAxisAngle({0, 0, 1}, 0.8f);
    rz.SetRotationZ(0.8f);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(aa.m[i], rz.m[i], 1e-6f);
    aa.SetAxisAngleNormalised({0, 0, 5}, 0.8f);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(aa.m[i], rz.m[i], 1e-6f);
    aa.SetRotationVector({0, 0.8f, 0});
    CMatrix3 ry;
    ry.SetRotationY(0.8f);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(aa.m[i], ry.m[i], 1e-6f);
    // Tiny angles give the identity exactly.
    aa.SetRotationVector({1e-9f, 0, 0});
    EXPECT_EQ(aa.m[0], 1.0f);
    EXPECT_EQ(aa.m[1], 0.0f);
}

TEST(MathUtilMatrix, InvertGeneralAndSingular)
{
    CMatrix3 m, inv, p;
    const float v[9] = {2, 0.5f, 1, -1, 3, 0.2f, 0.3f, 0.1f, 4};
    for (int i = 0; i < 9; i++)
        m.m[i] = v[i];
    ASSERT_TRUE(Matrix3Invert(&inv, m));
    Matrix3Multiply(&p, m, inv);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(p.m[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-5f);

    CMatrix3 tiny;  // determinant 1e-14
    tiny.m[0] = 1e-14f;
    inv.m[0] = 7.0f;
    EXPECT_FALSE(Matrix3Invert(&inv, tiny));
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(inv.m[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

TEST(MathUtilMatrix, InvertRotationIsTranspose)
{
    CMatrix3 m, inv, t;
    m.SetEuler(0, 1.1f, -0.4f, 0.9f);
    ASSERT_TRUE(Matrix3InvertRotation(&inv, m));
    Matrix3Transpose(&t, m);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(inv.m[i], t.m[i], 1e-5f);
}

TEST(MathUtilMatrix, FromTwoAxesBuildsRightHandedFrame)
{
    CMatrix3 m;
    EXPECT_TRUE(m.SetFromTwoAxes({0, 2, 0}, {0.3f, 0, 1}));
    ExpectOrthonormal(m);
    ExpectVecNear(m.GetColumn(1), 0, 1, 0);
    EXPECT_GT(m.m[8], 0.9f);  // up stays near z

    // A second axis parallel to the first is retried with its components rotated; one that
    // stays parallel (or is zero) still gives a proper rotation, reported by false.
    struct Case { TVec3 y, z; bool ok; };
    const Case cases[] = {{{0, 1, 0}, {0, 3, 0}, true}, {{0, 1, 0}, {0, 0, 0}, false},
                          {{2, 2, 2}, {1, 1, 1}, false}, {{0, 0, -1}, {0, 0, 5}, true}};
    for (const Case& c : cases)
    {
        const TVec3 y = c.y, z = c.z;
        CMatrix3 f;
        EXPECT_EQ(f.SetFromTwoAxes(y, z), c.ok);
        ExpectOrthonormal(f);
        TVec3 ny = y;
        Vec3Normalize(&ny);
        ExpectVecNear(f.GetColumn(1), ny.x, ny.y, ny.z);
    }

    // A zero forward axis only stores the columns as given.
    CMatrix3 z0;
    EXPECT_FALSE(z0.SetFromTwoAxes({0, 0, 0}, {0, 0, 2}));
    ExpectVecNear(z0.GetColumn(0), 1, 0, 0);
    ExpectVecNear(z0.GetColumn(2), 0, 0, 2);
}

TEST(MathUtilMatrix, ForwardRollAndOrthonormalise)
{
    CMatrix3 m;
    m.SetFromForwardRoll({0, 0, 1}, 0.0f);
    ExpectOrthonormal(m);
    ExpectVecNear(m.GetColumn(0), 1, 0, 0);

    CMatrix3 r;
    r.SetEuler(0, 0.5f, 0.2f, 0.1f);
    const TVec3 fwd = r.GetColumn(1);
    r.m[0] += 0.01f;
    r.m[4] += 0.02f;
    r.m[7] -= 0.015f;
    TVec3 fwdSkew = r.GetColumn(1);
    Vec3Normalize(&fwdSkew);
    r.Orthonormalise();
    ExpectOrthonormal(r);
    ExpectVecNear(r.GetColumn(1), fwdSkew.x, fwdSkew.y, fwdSkew.z);
    EXPECT_NEAR(Vec3Dot(r.GetColumn(1), fwd), 1.0f, 1e-3f);
}
