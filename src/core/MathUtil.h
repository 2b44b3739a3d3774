// Geometry and small numerics shared by the whole simulation.
//
// Main types: TVec3 / TVec2 (plain float vectors), CMatrix3 (3x3 attitude matrix) and
// TColorRGBA8 (four colour bytes). Everything else is a free function without state: only
// values passed by pointer or reference change. Conventions fixed here once for everybody:
// - z points up; a heading of 0 looks along +y, 90 deg along +x (clockwise seen from above);
//   pitch is positive nose up. Angles are radians unless a name says degrees.
// - CMatrix3 stores nine floats column by column: element (row r, column c) is m[3c + r], and a
//   vector transforms as v' = M v. For an attitude, M maps body to world and its columns are the
//   body's right (x), forward (y) and up (z) axes in world coordinates.
// - Single precision everywhere except the latitude/longitude helpers (double).
// Nothing here allocates; all of it runs many times per physics sub-step.
#pragma once
#include <cstdint>

class CStr;

constexpr float PI_F = 3.1415927f;
constexpr float TWO_PI_F = 6.2831855f;
constexpr float HALF_PI_F = 1.5707964f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.295776f;
constexpr float FLOAT_MAX_VALUE = 3.4028235e38f;

// ---------------------------------------------------------------------------------------------
// Vectors

struct TVec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    float* Ptr() { return &x; }
    const float* Ptr() const { return &x; }
    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }

    TVec3& operator+=(const TVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    TVec3& operator-=(const TVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

inline TVec3 operator+(const TVec3& a, const TVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec3 operator-(const TVec3& a, const TVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVec3 operator-(const TVec3& a) { return {-a.x, -a.y, -a.z}; }
inline TVec3 operator*(const TVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline TVec3 operator*(float s, const TVec3& a) { return {a.x * s, a.y * s, a.z * s}; }

struct TVec2
{
    float x = 0.0f, y = 0.0f;

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    void Set(float ax, float ay) { x = ax; y = ay; }
};

inline float Vec3Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVec3 Vec3Cross(const TVec3& a, const TVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3LengthSquared(const TVec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline bool Vec3Equal(const TVec3& a, const TVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool Vec3NotEqual(const TVec3& a, const TVec3& b) { return !Vec3Equal(a, b); }
// out = a (1 - t) + b t per component.
void Vec3Lerp(TVec3* out, const TVec3& a, const TVec3& b, float t);
inline float MaxF(float a, float b) { return a > b ? a : b; }
inline float MinF(float a, float b) { return a < b ? a : b; }

float Vec3Length(const TVec3& v);
// Returns the former length; a zero vector stays unchanged (and 0 is returned).
float Vec3Normalize(TVec3* v);
// atan2(z, horizontal length).
float Vec3ElevationAngle(const TVec3& v);
// 0 when either vector has length 0.
float AngleBetweenVectors(const TVec3& a, const TVec3& b);
// u must be a unit vector; v is used as it is when its length is 0.
float AngleToDirection(const TVec3& u, const TVec3& v);
// False when any component is NaN (infinities pass).
bool Vec3IsValid(const TVec3& v);
// Largest |component|, or FLOAT_MAX_VALUE when any component is not finite.
float Vec3MaxAbs(const TVec3& v);
// Scales into [min, max]; a (near) zero vector below min becomes (min, 0, 0).
void Vec3ClampLengthRange(TVec3* v, float min, float max);
// Scaled down to the maximum length when longer; unchanged otherwise.
void Vec3ClampLength(TVec3* v, float max);
void Vec2ClampLengthRange(TVec2* v, float min, float max);
// A stick position bent by the expo curve along its own direction (length limited to 1).
void Vec2ApplyExpo(TVec2* v, float expo);
// A random unit direction from the program's generator.
void Vec2RandomUnit(TVec2* v);
float Vec2DistanceSq(const TVec2& a, const TVec2& b);
// Where the segment crosses the plane z = h; false when both ends are on the same side
// (z - h >= 0 counts as above).
bool SegmentCrossHeight(const TVec3& start, const TVec3& end, float h, TVec3* out);
// p + t d = q + s e; true (with t) when 0 <= t < 1 and 0 <= s < 1.
bool SegmentIntersect2D(const TVec2& p, const TVec2& d, const TVec2& q, const TVec2& e, float* t);
// Moves a point outside the centred width x height box onto its edge along the line from the
// centre; false (point unchanged) when it is inside, edges included.
bool ClampPointToBoxEdge(float* x, float* y, float width, float height);

// ---------------------------------------------------------------------------------------------
// Matrices

class CMatrix3
{
public:
    float m[9];

    CMatrix3() { SetIdentity(); }

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    // Element (row r, column c).
    float& At(int r, int c) { return m[3 * c + r]; }
    float At(int r, int c) const { return m[3 * c + r]; }

    void SetIdentity();
    TVec3 GetColumn(int c) const { return {m[3 * c], m[3 * c + 1], m[3 * c + 2]}; }
    void SetColumn(int c, const TVec3& v) { m[3 * c] = v.x; m[3 * c + 1] = v.y; m[3 * c + 2] = v.z; }
    // M v.
    TVec3 Transform(const TVec3& v) const
    {
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z,
                m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }
    // Transpose(M) v: the inverse transform for a pure rotation.
    TVec3 TransformTransposed(const TVec3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z,
                m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }

    // Right-handed rotations about x, y, z by t radians.
    void SetRotationX(float t);
    void SetRotationY(float t);
    void SetRotationZ(float t);
    // n must be a unit vector; identity when |t| <= 1e-8.
    void SetAxisAngle(const TVec3& n, float t);
    // Normalises a copy of the axis first; identity when |t| <= 1e-8.
    void SetAxisAngleNormalised(const TVec3& axis, float t);
    // Rotation by |r| about r; identity when |r| <= 1e-8.
    void SetRotationVector(const TVec3& r);

    // a heading (about -z), b pitch (about x), c bank (about -y); order 0..5 picks the product:
    // 0 Rz(-a)Rx(b)Ry(-c), 1 Rz(-a)Ry(-c)Rx(b), 2 Rx(b)Rz(-a)Ry(-c), 3 Rx(b)Ry(-c)Rz(-a),
    // 4 Ry(-c)Rz(-a)Rx(b), 5 Ry(-c)Rx(b)Rz(-a). Order 0 is the rigid body's attitude
    // convention. Any other order leaves the matrix unchanged.
    void SetEuler(int order, float a, float b, float c);
    // The angles of the same order (middle angle in [-pi/2, pi/2]). An unknown order leaves
    // the outputs unchanged.
    void GetEuler(int order, float& a, float& b, float& c) const;

    // Forward column along v, no roll.
    void SetFromDirection(const TVec3& v);
    // Forward (column 1) along y, up (column 2) as close to z as an orthonormal frame allows.
    // A zero y leaves the rest of the matrix as it was; a zero z or one parallel to y is
    // replaced by a perpendicular of y (logged). Returns false in those fallback cases.
    bool SetFromTwoAxes(const TVec3& y, const TVec3& z);
    // Up column = f as passed, right column from the roll angle t, forward = f x right.
    void SetFromForwardRoll(const TVec3& f, float t);
    // Re-orthogonalises keeping column 1's direction.
    void Orthonormalise();
    // Appends "M(m0,m1,m2)(m3,m4,m5)(m6,m7,m8)" with one decimal.
    void DebugText(CStr& out) const;
};

// dst[3r + c] = sum_k a[3r + k] b[3k + c] over memory indices: in the column convention
// dst = B A, the transform that applies a first and then b. dst may alias a or b.
void Matrix3Multiply(CMatrix3* dst, const CMatrix3& a, const CMatrix3& b);
// Same result as Matrix3Multiply (the form that starts from identity).
void Matrix3Product(CMatrix3* dst, const CMatrix3& a, const CMatrix3& b);
// General inverse; identity and false when |det| < 2.220446e-13. dst may alias src.
bool Matrix3Invert(CMatrix3* dst, const CMatrix3& src);
// Inverse of a rotation: columns 0 and 1 from the general inverse, column 2 = col0 x col1.
bool Matrix3InvertRotation(CMatrix3* dst, const CMatrix3& src);
void Matrix3Transpose(CMatrix3* dst, const CMatrix3& src);
inline void Mat3SetIdentity(CMatrix3* dst) { dst->SetIdentity(); }
// dst = M v (dst may alias v).
inline void Mat3TransformVec3(TVec3* dst, const CMatrix3& mat, const TVec3& v) { *dst = mat.Transform(v); }

// ---------------------------------------------------------------------------------------------
// Angles

// Into [0, P); a result that rounds to P becomes P - 1e-6. Returns the new value.
float WrapToPeriod(float& v, float period);
float WrapAngle2Pi(float& v);            // [0, 2 pi)
float WrapAnglePi(float& v);             // [-pi, pi)
float WrapDeg360(float& deg);            // [0, 360)
float WrapDeg360Value(float deg);
float WrapDeg180(float& deg);            // [-180, 180)
float WrapDeg180Value(float deg);
// Moves angle by whole turns until it lies within pi of the reference.
void UnwrapNear(float& angle, float reference);
// angle + factor * (shortest signed difference to target), wrapped into [-pi, pi).
float ApproachAngle(float factor, float angle, float target);
// acos / asin with the argument clamped to [-1, 1]; NaN counts as -1.
float AcosClamped(float x);
float AsinClamped(float x);
// 1 for x >= 0, else -1 (also for NaN).
float SignOf(float x);

// ---------------------------------------------------------------------------------------------
// Maps and clamps (x0 != x1 is the caller's business)

float MapLinear(float x, float x0, float x1, float y0, float y1);
// x > x1 -> y1, else x < x0 -> y0, else linear (the upper bound is tested first).
float MapLinearClamped(float x, float x0, float x1, float y0, float y1);
float MapLinearClampedExpo(float expo, float x, float x0, float x1, float y0, float y1);
float MapRangeClampInt(float x, float x0, float x1, int y0, int y1);
float MapRangeClampIntIn(int x, int x0, int x1, int y0, int y1);
// The radio's exponential curve: sign(x) |x|^p, p = 1 - expo (expo >= 0) or 1 / (1 + expo).
float ApplyExpo(float x, float expo);
// True when the value had to be moved into [min, max].
bool ClampInPlace(float* v, float min, float max);
bool ClampIntInPlace(int* v, int min, int max);

// ---------------------------------------------------------------------------------------------
// Piecewise-linear tables given as arguments (x ascending)

float InterpolatePiecewise4(float x, float x0, float x1, float x2, float x3,
                            float y0, float y1, float y2, float y3);
// Two segments meeting at x1, not clamped.
float InterpolateThreePoints(float x, float x0, float x1, float x2, float y0, float y1, float y2);
// An x >= 10000000 ends the table (the previous y holds beyond); callers with fewer points
// pass x = 10000000 + k, y = 0 for each unused point k.
constexpr float TABLE7_END_MARKER = 10000000.0f;
float InterpolateTable7(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4, float x5, float y5,
                        float x6, float y6);
float InterpolateTable9(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4, float x5, float y5,
                        float x6, float y6, float x7, float y7, float x8, float y8);
float InterpolateTable12(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4, float x5, float y5,
                         float x6, float y6, float x7, float y7, float x8, float y8,
                         float x9, float y9, float x10, float y10, float x11, float y11);
float InterpolateTable13(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4, float x5, float y5,
                         float x6, float y6, float x7, float y7, float x8, float y8,
                         float x9, float y9, float x10, float y10, float x11, float y11,
                         float x12, float y12);
// The same rule over an array of n (x, y) pairs (xy holds 2n floats); y0 below, y(n-1) above.
float InterpolatePairs(float x, const float* xy, int n);

// ---------------------------------------------------------------------------------------------
// Counters and boolean edges

// counter += 1; true (and counter = 0) once it reaches n: true once every n calls.
bool CountWrap(int* counter, int n);
// True on the first call and then every reload calls.
bool CountdownTick(int* counter, int reload);

enum : unsigned
{
    BOOL_STAYS_LO = 0,
    BOOL_STAYS_HI = 1,
    BOOL_FALLING = 16,
    BOOL_RISING = 17,
};
const char* BoolEdgeName(unsigned kind);       // "BOOL_RISING" ..., "???" for others
const char* BoolEdgeShortName(unsigned kind);  // "RI" ..., "???" for others

// ---------------------------------------------------------------------------------------------
// Latitude and longitude (signed decimal degrees, north and east positive)

// "N 47 30 15,5" -> 47.504305...; 0 for a malformed text.
double ParseLatLon(const char* text);
// As ParseLatLon, but tells a malformed text (false, 0) from a real 0 degrees (true). A value
// that is not finite or lies beyond 360 degrees counts as malformed.
bool ParseLatLonChecked(const char* text, double* pDegrees);
// sign is +1 for degrees > 0, else -1.
void SplitDegMinSec(double degrees, int* sign, int* deg, int* min, float* sec);
// out holds at least 16 characters; letters is a pair such as "NS"; "?" when out of range.
void FormatDegMinSec(char* out, double degrees, const char* letters, char degMark, char minMark,
                     char secMark, bool space);
void FormatLatitude(char* out, double degrees, char degMark, char minMark, char secMark, bool space);
void FormatLongitude(char* out, double degrees, char degMark, char minMark, char secMark, bool space);
void DegreesPerMeter(double latitudeDeg, double* latDegPerMeter, double* lonDegPerMeter);

// ---------------------------------------------------------------------------------------------
// Colours

struct TColorRGBA8
{
    uint8_t r = 0, g = 0, b = 0, a = 255;

    // alpha = low byte of trunc(t * 255).
    void SetAlpha(float t);
    // Four floats 0..1 to bytes (truncated); an alpha that truncates to 0 while it is not 0
    // becomes 1, so a faint colour never vanishes completely.
    void Set(float fr, float fg, float fb, float fa);
    void SetBytes(uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca = 255) { r = cr; g = cg; b = cb; a = ca; }
    // "RRGGBB" (alpha 255) or "RRGGBBAA"; a text of 5 characters or fewer changes nothing.
    void SetFromHex(const char* text);
    // Factor below 1 darkens towards black, above 1 lightens towards white; alpha kept.
    void Scale(float factor);
    // "RRGGBB" in one static buffer that the next call overwrites.
    const char* ToHex() const;
    // Hue, saturation and lightness (ColorHSLToRGBA). Except SetHSL, they leave the colour opaque.
    void SetHSL(float hueDeg, float saturation, float lightness, float alpha);
    void RotateHue(float degrees);
    void AddSaturation(float delta);
    void AddLightness(float delta);
};
inline bool operator==(const TColorRGBA8& p, const TColorRGBA8& q)
{
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}
inline bool operator!=(const TColorRGBA8& p, const TColorRGBA8& q) { return !(p == q); }

void ColorInitOpaqueBlack(TColorRGBA8* c);
// Hue in degrees (not wrapped: 360 and above use the last sextant, negatives the first),
// saturation, lightness and alpha 0..1.
TColorRGBA8 ColorHSLToRGBA(float hueDeg, float saturation, float lightness, float alpha);
// Hue in [0, 360), saturation and lightness 0..1; a grey has hue and saturation 0.
void ColorRGBToHSL(const TColorRGBA8& color, float* pHueDeg, float* pSaturation, float* pLightness);
// Each byte = low byte of trunc(c0 (1 - t) + t c1).
void LerpColorRGBA(TColorRGBA8* out, float t, const TColorRGBA8& c0, const TColorRGBA8& c1);

// ---------------------------------------------------------------------------------------------
// Random integers from the program's generator (core/Random.h)

// a + r (b - a) / 32767 in integer arithmetic, r in 0..32767: b only for the largest r.
int RandomInt(int a, int b);
