// CMatrix3 and the free matrix functions (see MathUtil.h for the storage convention).
#include <cmath>

#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/Str.h"

// Column-convention product dst = A B (element (r, c) is m[3c + r]); dst may alias a or b.
static void MulColumn(CMatrix3* dst, const CMatrix3& A, const CMatrix3& B)
{
    float out[9];
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++)
            out[3 * c + r] = A.m[r] * B.m[3 * c] + A.m[3 + r] * B.m[3 * c + 1] + A.m[6 + r] * B.m[3 * c + 2];
    for (int i = 0; i < 9; i++)
        dst->m[i] = out[i];
}

void CMatrix3::SetIdentity()
{
    m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f;
    m[3] = 0.0f; m[4] = 1.0f; m[5] = 0.0f;
    m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
}

// An angle of exactly 0 gives cos 1, sin 0 without calling the trigonometric functions, so
// unrotated axes stay exact.
static void CosSin(float t, float* c, float* s)
{
    if (t == 0.0f)
    {
        *c = 1.0f;
        *s = 0.0f;
        return;
    }
    *c = std::cos(t);
    *s = std::sin(t);
}

void CMatrix3::SetRotationX(float t)
{
    float c, s;
    CosSin(t, &c, &s);
    m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f;
    m[3] = 0.0f; m[4] = c;    m[5] = s;
    m[6] = 0.0f; m[7] = -s;   m[8] = c;
}

void CMatrix3::SetRotationY(float t)
{
    float c, s;
    CosSin(t, &c, &s);
    m[0] = c;    m[1] = 0.0f; m[2] = -s;
    m[3] = 0.0f; m[4] = 1.0f; m[5] = 0.0f;
    m[6] = s;    m[7] = 0.0f; m[8] = c;
}

void CMatrix3::SetRotationZ(float t)
{
    float c, s;
    CosSin(t, &c, &s);
    m[0] = c;    m[1] = s;    m[2] = 0.0f;
    m[3] = -s;   m[4] = c;    m[5] = 0.0f;
    m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
}

void CMatrix3::SetAxisAngle(const TVec3& n, float t)
{
    if (std::fabs(t) <= 1e-8f)
    {
        SetIdentity();
        return;
    }
    const float c = std::cos(t), s = std::sin(t), k = 1.0f - c;
    m[0] = c + n.x * n.x * k;
    m[1] = n.x * n.y * k + n.z * s;
    m[2] = n.x * n.z * k - n.y * s;
    m[3] = n.x * n.y * k - n.z * s;
    m[4] = c + n.y * n.y * k;
    m[5] = n.y * n.z * k + n.x * s;
    m[6] = n.x * n.z * k + n.y * s;
    m[7] = n.y * n.z * k - n.x * s;
    m[8] = c + n.z * n.z * k;
}

void CMatrix3::SetAxisAngleNormalised(const TVec3& axis, float t)
{
    if (std::fabs(t) <= 1e-8f)
    {
        SetIdentity();
        return;
    }
    TVec3 n = axis;
    Vec3Normalize(&n);
    SetAxisAngle(n, t);
}

void CMatrix3::SetRotationVector(const TVec3& r)
{
    const float len = Vec3Length(r);
    if (len <= 1e-8f)
    {
        SetIdentity();
        return;
    }
    SetAxisAngle(r * (1.0f / len), len);
}

void CMatrix3::SetEuler(int order, float a, float b, float c)
{
    if (order < 0 || order > 5)
        return;
    CMatrix3 H, P, R;  // heading about -z, pitch about x, bank about -y
    H.SetRotationZ(-a);
    P.SetRotationX(b);
    R.SetRotationY(-c);
    const CMatrix3* f[3];
    switch (order)
    {
    case 0: f[0] = &H; f[1] = &P; f[2] = &R; break;
    case 1: f[0] = &H; f[1] = &R; f[2] = &P; break;
    case 2: f[0] = &P; f[1] = &H; f[2] = &R; break;
    case 3: f[0] = &P; f[1] = &R; f[2] = &H; break;
    case 4: f[0] = &R; f[1] = &H; f[2] = &P; break;
    default: f[0] = &R; f[1] = &P; f[2] = &H; break;
    }
    CMatrix3 t;
    MulColumn(&t, *f[0], *f[1]);
    MulColumn(this, t, *f[2]);
}

void CMatrix3::GetEuler(int order, float& a, float& b, float& c) const
{
    switch (order)
    {
    case 0:
        a = -std::atan2(-m[3], m[4]);
        b = AsinClamped(m[5]);
        c = -std::atan2(-m[2], m[8]);
        break;
    case 1:
        a = -std::atan2(m[1], m[0]);
        b = std::atan2(m[5], m[8]);
        c = -AsinClamped(-m[2]);
        break;
    case 2:
        a = -AsinClamped(-m[3]);
        b = std::atan2(m[5], m[4]);
        c = -std::atan2(m[6], m[0]);
        break;
    case 3:
        a = -std::atan2(-m[3], m[0]);
        b = std::atan2(-m[7], m[8]);
        c = -AsinClamped(m[6]);
        break;
    case 4:
        a = -AsinClamped(m[1]);
        b = std::atan2(-m[7], m[4]);
        c = -std::atan2(-m[2], m[0]);
        break;
    case 5:
        a = -std::atan2(m[1], m[4]);
        b = AsinClamped(-m[7]);
        c = -std::atan2(m[6], m[8]);
        break;
    default:
        break;
    }
}

void CMatrix3::SetFromDirection(const TVec3& v)
{
    SetEuler(0, std::atan2(v.x, v.y), std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)), 0.0f);
}

bool CMatrix3::SetFromTwoAxes(const TVec3& y, const TVec3& z)
{
    SetColumn(1, y);
    SetColumn(2, z);
    TVec3 fwd = y;
    if (Vec3Normalize(&fwd) == 0.0f)
        return false;
    SetColumn(1, fwd);
    // A z along y has no usable cross product; rotating its components gives another try.
    TVec3 up = z;
    for (int attempt = 0; attempt < 3; attempt++)
    {
        TVec3 right = Vec3Cross(fwd, up);
        if (Vec3Normalize(&right) != 0.0f)
        {
            SetColumn(0, right);
            SetColumn(2, Vec3Cross(right, fwd));
            return true;
        }
        up = {up.y, up.z, up.x};
    }
    // z is zero or parallel to y in every rotation: any up perpendicular to y keeps the matrix
    // a proper rotation, so take the world axis least aligned with y.
    static bool s_bLogged = false;
    if (!s_bLogged)
    {
        s_bLogged = true;
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "MATH",
               "SetFromTwoAxes: second axis (%g, %g, %g) is zero or parallel to (%g, %g, %g); "
               "using a perpendicular axis", (double)z.x, (double)z.y, (double)z.z,
               (double)y.x, (double)y.y, (double)y.z);
    }
    const float ax = std::fabs(fwd.x), ay = std::fabs(fwd.y), az = std::fabs(fwd.z);
    TVec3 axis{0.0f, 0.0f, 1.0f};
    if (ax <= ay && ax <= az)
        axis = {1.0f, 0.0f, 0.0f};
    else if (ay <= az)
        axis = {0.0f, 1.0f, 0.0f};
    TVec3 right = Vec3Cross(fwd, axis);
    Vec3Normalize(&right);
    SetColumn(0, right);
    SetColumn(2, Vec3Cross(right, fwd));
    return false;
}

void CMatrix3::SetFromForwardRoll(const TVec3& f, float t)
{
    SetColumn(2, f);
    TVec3 right = Vec3Cross(TVec3{std::sin(t), std::cos(t), 0.0f}, f);
    if (Vec3Normalize(&right) != 0.0f)
        SetColumn(0, right);
    SetColumn(1, Vec3Cross(f, GetColumn(0)));
}

void CMatrix3::Orthonormalise()
{
    TVec3 c0 = GetColumn(0), c1 = GetColumn(1);
    Vec3Normalize(&c0);
    Vec3Normalize(&c1);
    // c0 x c1 is only as long as the sine of the angle between them; normalising it keeps the
    // result orthonormal when the columns have drifted apart, not just nearly so.
    TVec3 c2 = Vec3Cross(c0, c1);
    Vec3Normalize(&c2);
    SetColumn(0, Vec3Cross(c1, c2));
    SetColumn(1, c1);
    SetColumn(2, c2);
}

void CMatrix3::DebugText(CStr& out) const
{
    out.AppendFormat("M(%.1f,%.1f,%.1f)(%.1f,%.1f,%.1f)(%.1f,%.1f,%.1f)", (double)m[0], (double)m[1],
                     (double)m[2], (double)m[3], (double)m[4], (double)m[5], (double)m[6],
                     (double)m[7], (double)m[8]);
}

void Matrix3Multiply(CMatrix3* dst, const CMatrix3& a, const CMatrix3& b)
{
    MulColumn(dst, b, a);
}

void Matrix3Product(CMatrix3* dst, const CMatrix3& a, const CMatrix3& b)
{
    MulColumn(dst, b, a);
}

// The inverse does not care whether the nine floats are read by rows or by columns
// (inverse and transpose commute), so the usual row formula works on memory order.
static bool InvertMemory(const float* s, float* out)
{
    const float c0 = s[4] * s[8] - s[5] * s[7];
    const float c1 = s[5] * s[6] - s[3] * s[8];
    const float c2 = s[3] * s[7] - s[4] * s[6];
    const float det = s[0] * c0 + s[1] * c1 + s[2] * c2;
    if (!(std::fabs(det) >= 2.220446e-13f))
        return false;
    const float k = 1.0f / det;
    out[0] = c0 * k;
    out[1] = (s[2] * s[7] - s[1] * s[8]) * k;
    out[2] = (s[1] * s[5] - s[2] * s[4]) * k;
    out[3] = c1 * k;
    out[4] = (s[0] * s[8] - s[2] * s[6]) * k;
    out[5] = (s[2] * s[3] - s[0] * s[5]) * k;
    out[6] = c2 * k;
    out[7] = (s[1] * s[6] - s[0] * s[7]) * k;
    out[8] = (s[0] * s[4] - s[1] * s[3]) * k;
    return true;
}

bool Matrix3Invert(CMatrix3* dst, const CMatrix3& src)
{
    float out[9];
    if (!InvertMemory(src.m, out))
    {
        dst->SetIdentity();
        return false;
    }
    for (int i = 0; i < 9; i++)
        dst->m[i] = out[i];
    return true;
}

bool Matrix3InvertRotation(CMatrix3* dst, const CMatrix3& src)
{
    float out[9];
    if (!InvertMemory(src.m, out))
    {
        dst->SetIdentity();
        return false;
    }
    for (int i = 0; i < 6; i++)
        dst->m[i] = out[i];
    dst->SetColumn(2, Vec3Cross(dst->GetColumn(0), dst->GetColumn(1)));
    return true;
}

void Matrix3Transpose(CMatrix3* dst, const CMatrix3& src)
{
    const CMatrix3 s = src;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            dst->m[3 * c + r] = s.m[3 * r + c];
}
