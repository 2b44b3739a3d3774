// OSG_FarGround.cpp - the far ground's detail picture read the cheap way
// (OSG_SplitGroundDetail).
//
// A split geode's place in the graph is taken by a group holding two clip nodes: the near one
// keeps the original geode (its name, state and drawables untouched, so searches still find
// it), the far one a copy whose geometries share the original's vertices, colours, texture
// coordinates and triangles but read a small copy of the picture at the nearest pixel. The
// clip planes lie in eye space; the group's cull callback sets their depth for each place the
// ground is drawn at in a view (a ground shared by two scene objects is drawn at two), each
// place with planes of its own. The collision copy of a scene object is never split.
//
// The ground at the eye's feet is seen magnified: there the rasteriser reads the full-size
// picture whatever the mipmaps, and still works out per pixel which size to read. Where every
// ground pixel of the bottom rows is sure to read the full size, those rows are drawn from a
// third copy whose picture has no mipmaps, scissored to them, and the near part is scissored
// to the rows above: the same pixels for less work.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <osg/ClipNode>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Scissor>
#include <osg/TexEnv>
#include <osg/Texture2D>
#include <osg/TriangleIndexFunctor>
#include <osgUtil/CullVisitor>

#include "graphics/OSG_Utils.h"

namespace
{
// The clip planes the split uses (of the 6 OpenGL guarantees; the sky dome clips with plane 2):
// a near and a far one for each place the ground is drawn at in one view, up to two places. A
// further place is drawn whole, the near part's picture all the way out: the same pixels at
// more cost. The clip nodes carry the first pair, for what looks at the graph.
constexpr unsigned CLIP_PLANES[][2] = {{0, 1}, {3, 4}};
constexpr size_t CLIPPED_PLACES = sizeof(CLIP_PLANES) / sizeof(CLIP_PLANES[0]);
constexpr unsigned NEAR_CLIP_PLANE = CLIP_PLANES[0][0], FAR_CLIP_PLANE = CLIP_PLANES[0][1];
// Largest tiled picture treated as ground detail, pixels a side: photographs are larger.
constexpr int MAX_DETAIL_PICTURE = 256;
// The far part's picture is the detail picture shrunk this many times a side (mipmap size 2).
constexpr int SHRINK = 4;
// Largest spread of the small picture's brightness, as a fraction of its mean, that reads the
// same at the nearest pixel as filtered: grass and sand (5 to 6 %) alias into the grain they
// show anyway; crop rows (9 %) would shimmer into moire seen at a slant from the air.
constexpr double MAX_SMALL_PICTURE_SPREAD = 0.07;
// The cut lies where a texel of the detail picture facing the eye spans a pixel: 150 m for the
// Island's grass (10 m a repeat of 128 texels) in the start row's view at 720 lines. There a
// texel of the small picture spans 4 pixels at most, and ground that far out is seen at a slant
// that shrinks it further; past 4 times the cut, where it gets smaller than a pixel, the
// small picture is smooth enough (its blocks averaged) that it does not sparkle.
constexpr double TEXELS_PER_PIXEL_AT_CUT = 1.0;
// Seen from above, ground faces the eye and shows its finest detail further out: the cut lies
// at least this many times the eye's height above the lowest ground away.
constexpr double CUT_PER_EYE_HEIGHT = 3.0;
// Each split geometry is drawn in CHUNKS x CHUNKS pieces by where its triangles lie, so that
// a view culls the pieces outside it, and each part those wholly on the other side of the cut:
// whole, the Island's 25,000 triangles went through the driver's vertex stage twice a frame,
// most of them behind the eye or clipped away. More pieces would cost more in draw calls than
// they save.
constexpr int CHUNKS = 4;
// The near part reaches this fraction past the cut, so rounding in the clipping leaves no
// gap between the parts.
constexpr double NEAR_OVERLAP = 0.005;

// Ground distance per texel along each triangle edge of a geometry, m (its texture
// coordinates times the picture's size give texels).
struct TTexelSizes
{
    const osg::Vec3Array* vertices = nullptr;
    const osg::Vec2Array* coords = nullptr;
    osg::Vec2 texels;
    std::vector<double> sizes;
    void Edge(unsigned a, unsigned b)
    {
        const osg::Vec2 d = (*coords)[a] - (*coords)[b];
        const double inTexels = std::hypot(d.x() * texels.x(), d.y() * texels.y());
        if (inTexels >= 1.0)
            sizes.push_back(double(((*vertices)[a] - (*vertices)[b]).length()) / inTexels);
    }
    void operator()(unsigned a, unsigned b, unsigned c)
    {
        const size_t n = std::min(vertices->size(), coords->size());
        if (a >= n || b >= n || c >= n)
            return;
        Edge(a, b);
        Edge(b, c);
        Edge(c, a);
    }
    // The typical texel: the median edge's (steep slopes stretch a few).
    double Median()
    {
        if (sizes.empty())
            return 0.0;
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        return sizes[sizes.size() / 2];
    }
};

// The tiled detail picture a geometry is drawn with, or null when it does not qualify.
const osg::Texture2D* DetailTexture(const osg::Geometry& geometry)
{
    const osg::StateSet* state = geometry.getStateSet();
    if (!state || !geometry.getColorArray() || !geometry.getTexCoordArray(0) ||
        geometry.getTexCoordArrayList().size() > 1 || state->getTextureAttributeList().size() > 1 ||
        state->getTextureModeList().size() > 1)
        return nullptr;
    const osg::Array* colours = geometry.getColorArray();
    if (!dynamic_cast<const osg::Vec4Array*>(colours) && !dynamic_cast<const osg::Vec4ubArray*>(colours))
        return nullptr;
    if (!dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray()) ||
        !dynamic_cast<const osg::Vec2Array*>(geometry.getTexCoordArray(0)))
        return nullptr;
    const osg::Texture2D* texture =
        dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    if (!texture || !(state->getTextureMode(0, GL_TEXTURE_2D) & osg::StateAttribute::ON))
        return nullptr;
    const osg::StateAttribute* env = state->getTextureAttribute(0, osg::StateAttribute::TEXENV);
    if (env && (!dynamic_cast<const osg::TexEnv*>(env) ||
                static_cast<const osg::TexEnv*>(env)->getMode() != osg::TexEnv::MODULATE))
        return nullptr;
    if (state->getTextureAttribute(0, osg::StateAttribute::TEXGEN))
        return nullptr;
    const osg::Image* image = texture->getImage();
    if (!image || !image->data() || image->s() < 1 || image->t() < 1 || image->s() > MAX_DETAIL_PICTURE ||
        image->t() > MAX_DETAIL_PICTURE)
        return nullptr;
    if (texture->getWrap(osg::Texture::WRAP_S) != osg::Texture::REPEAT ||
        texture->getWrap(osg::Texture::WRAP_T) != osg::Texture::REPEAT)
        return nullptr;
    // Read between mipmap sizes (the costly way); a far copy's picture is not.
    switch (texture->getFilter(osg::Texture::MIN_FILTER))
    {
    case osg::Texture::LINEAR_MIPMAP_LINEAR:
    case osg::Texture::LINEAR_MIPMAP_NEAREST:
    case osg::Texture::NEAREST_MIPMAP_LINEAR:
    case osg::Texture::NEAREST_MIPMAP_NEAREST: return texture;
    default: return nullptr;
    }
}

// The picture shrunk by SHRINK a side, each pixel the mean of the block it replaces: the
// mipmap size the far part would be sampled at near the cut.
osg::Image* SmallPicture(const osg::Image& image)
{
    const int w = std::max(1, image.s() / SHRINK), h = std::max(1, image.t() / SHRINK);
    const int bw = image.s() / w, bh = image.t() / h;
    osg::Image* small = new osg::Image;
    small->allocateImage(w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            osg::Vec4 sum;
            for (int dy = 0; dy < bh; dy++)
                for (int dx = 0; dx < bw; dx++)
                    sum += image.getColor(x * bw + dx, y * bh + dy);
            small->setColor(sum / float(bw * bh), x, y);
        }
    return small;
}

// Standard deviation of a picture's brightness over its mean (0 for a black picture).
double BrightnessSpread(const osg::Image& image)
{
    double sum = 0.0, squares = 0.0;
    const double n = double(image.s()) * image.t();
    for (int t = 0; t < image.t(); t++)
        for (int s = 0; s < image.s(); s++)
        {
            const osg::Vec4 c = image.getColor(s, t);
            const double v = (c.r() + c.g() + c.b()) / 3.0;
            sum += v;
            squares += v * v;
        }
    const double mean = sum / n;
    return mean > 0.0 ? std::sqrt(std::max(0.0, squares / n - mean * mean)) / mean : 0.0;
}

// A geometry's own state but for its picture, read through texture instead.
osg::StateSet* StateWithPicture(const osg::Geometry& geometry, osg::Texture2D* texture)
{
    osg::StateSet* state = new osg::StateSet(*geometry.getStateSet(), osg::CopyOp::SHALLOW_COPY);
    state->setTextureAttribute(0, texture, state->getTextureAttributePair(0, osg::StateAttribute::TEXTURE)->second);
    return state;
}

// How far p lies from the box min..max along the ground (0 within it).
double DistanceAlongGround(double minX, double minY, double maxX, double maxY, double x, double y)
{
    return std::hypot(std::max({minX - x, x - maxX, 0.0}), std::max({minY - y, y - maxY, 0.0}));
}

// The state of a geometry's far copies: its own but for the picture, sampled from the small
// picture at the nearest pixel without mipmaps (a software rasteriser's cheapest texture read:
// no level of detail worked out per pixel, one pixel read instead of four). All its pieces share
// it, so they are drawn one after another with no change of texture between them.
osg::StateSet* FarState(const osg::Geometry& geometry, osg::Image* smallPicture)
{
    osg::Texture2D* small = new osg::Texture2D(smallPicture);
    small->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    small->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    small->setFilter(osg::Texture::MIN_FILTER, osg::Texture::NEAREST);
    small->setFilter(osg::Texture::MAG_FILTER, osg::Texture::NEAREST);
    small->setResizeNonPowerOfTwoHint(false);
    return StateWithPicture(geometry, small);
}

// The far copy of a piece: its arrays and triangles shared.
osg::Geometry* FarCopy(const osg::Geometry& geometry, osg::StateSet* state)
{
    osg::Geometry* copy = new osg::Geometry(geometry, osg::CopyOp::SHALLOW_COPY);
    copy->setStateSet(state);
    return copy;
}

// A piece's own bounds: its vertex array is the whole geometry's.
class CPieceBound : public osg::Drawable::ComputeBoundingBoxCallback
{
public:
    explicit CPieceBound(const osg::BoundingBox& box) : m_Box(box) {}
    osg::BoundingBox computeBound(const osg::Drawable&) const override { return m_Box; }

private:
    osg::BoundingBox m_Box;
};

struct TTriangles
{
    std::vector<unsigned> indices;
    void operator()(unsigned a, unsigned b, unsigned c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
};

// The geometry cut into up to CHUNKS x CHUNKS pieces sharing its arrays and state, each with
// the triangles whose middles lie in its cell of the geometry's extent.
std::vector<osg::ref_ptr<osg::Geometry>> Pieces(const osg::Geometry& geometry)
{
    const osg::Vec3Array& v = *static_cast<const osg::Vec3Array*>(geometry.getVertexArray());
    osg::TriangleIndexFunctor<TTriangles> triangles;
    geometry.accept(triangles);
    const osg::BoundingBox whole = geometry.getBoundingBox();
    const float cellX = std::max(1e-3f, (whole.xMax() - whole.xMin()) / CHUNKS);
    const float cellY = std::max(1e-3f, (whole.yMax() - whole.yMin()) / CHUNKS);
    std::vector<osg::ref_ptr<osg::DrawElementsUInt>> cells(CHUNKS * CHUNKS);
    std::vector<osg::BoundingBox> boxes(CHUNKS * CHUNKS);
    const std::vector<unsigned>& idx = triangles.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
    {
        if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size())
            continue;
        const osg::Vec3 middle = (v[idx[t]] + v[idx[t + 1]] + v[idx[t + 2]]) / 3.0f;
        const int cx = std::clamp(int((middle.x() - whole.xMin()) / cellX), 0, CHUNKS - 1);
        const int cy = std::clamp(int((middle.y() - whole.yMin()) / cellY), 0, CHUNKS - 1);
        osg::ref_ptr<osg::DrawElementsUInt>& cell = cells[cy * CHUNKS + cx];
        if (!cell)
            cell = new osg::DrawElementsUInt(GL_TRIANGLES);
        for (int k = 0; k < 3; k++)
        {
            cell->push_back(idx[t + k]);
            boxes[cy * CHUNKS + cx].expandBy(v[idx[t + k]]);
        }
    }
    std::vector<osg::ref_ptr<osg::Geometry>> pieces;
    for (size_t c = 0; c < cells.size(); c++)
        if (cells[c])
        {
            osg::Geometry* piece = new osg::Geometry(geometry, osg::CopyOp::SHALLOW_COPY);
            piece->removePrimitiveSet(0, piece->getNumPrimitiveSets());
            piece->addPrimitiveSet(cells[c].get());
            piece->setComputeBoundingBoxCallback(new CPieceBound(boxes[c]));
            piece->dirtyBound();
            pieces.push_back(piece);
        }
    return pieces;
}

// ---- The strip at the eye's feet ----

// Largest texels a pixel at which a strip is drawn, by the picture's minification filter: the
// rasteriser reads the full size below sqrt 2 (nearest mipmap) or 1 (between mipmaps). The
// margin covers its approximate logarithm and the quad differences it takes for derivatives.
constexpr double STRIP_TEXELS_PER_PIXEL_NEAREST_MIPMAP = 1.2;
constexpr double STRIP_TEXELS_PER_PIXEL_LINEAR_MIPMAP = 0.85;
// Farthest the strip's ground reaches, m, and the grid cell its triangles are found by.
constexpr double STRIP_REACH = 40.0;
constexpr double STRIP_CELL = 32.0;
// Fewer rows than this are not worth the extra draw.
constexpr int STRIP_MIN_ROWS = 16;

// The largest stretch of a 2 x 2 map (its larger singular value).
double LargestStretch(double a, double b, double c, double d)
{
    const double s = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt(std::max(0.0, (s + std::sqrt(std::max(0.0, s * s - 4.0 * det * det))) / 2.0));
}

// Twice the signed area of the triangle o, p, q in the ground plane.
double Cross2(const osg::Vec2d& o, const osg::Vec2d& p, const osg::Vec2d& q)
{
    return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
}

// Area of the polygon's part inside the square of half side r round c (the polygon clipped
// against each side in turn).
double AreaInSquare(std::vector<osg::Vec2d> polygon, const osg::Vec2d& c, double r)
{
    for (int side = 0; side < 4 && !polygon.empty(); side++)
    {
        const int axis = side / 2;
        const double sign = side % 2 ? -1.0 : 1.0, limit = c[axis] - sign * r;
        const auto inside = [&](const osg::Vec2d& p) { return sign * (p[axis] - limit) >= 0.0; };
        std::vector<osg::Vec2d> out;
        for (size_t i = 0; i < polygon.size(); i++)
        {
            const osg::Vec2d& p = polygon[i];
            const osg::Vec2d& q = polygon[(i + 1) % polygon.size()];
            if (inside(p))
                out.push_back(p);
            if (inside(p) != inside(q))
                out.push_back(p + (q - p) * ((limit - p[axis]) / (q[axis] - p[axis])));
        }
        polygon.swap(out);
    }
    double area = 0.0;
    for (size_t i = 2; i < polygon.size(); i++)
        area += Cross2(polygon[0], polygon[i - 1], polygon[i]);
    return std::abs(area) / 2.0;
}

// A geode's triangles, found by where they lie, to tell how far out from an eye every ground
// pixel is sure to read its picture's full size.
class CGroundStrip : public osg::Referenced
{
public:
    // The rows of one view the strip takes, counted from the viewport's bottom.
    struct TView
    {
        int rows = 0;
        double reach = 0.0;   // m from the eye, along the ground
    };

    explicit CGroundStrip(double texelsPerPixel) : m_Limit(texelsPerPixel) {}

    // The view being culled (its strip copies read its reach).
    TView current;

    // Adds a geometry's triangles, its texture coordinates times texels giving texels.
    void Add(const osg::Geometry& geometry, const osg::Vec2& texels)
    {
        osg::TriangleIndexFunctor<TCollect> collect;
        collect.vertices = static_cast<const osg::Vec3Array*>(geometry.getVertexArray());
        collect.coords = static_cast<const osg::Vec2Array*>(geometry.getTexCoordArray(0));
        collect.texels = texels;
        collect.triangles = &m_Triangles;
        geometry.accept(collect);
    }

    // Files the triangles under the grid cells their extents overlap.
    void Index()
    {
        for (const TTriangle& t : m_Triangles)
        {
            m_Min.x() = std::min(m_Min.x(), t.min.x());
            m_Min.y() = std::min(m_Min.y(), t.min.y());
        }
        for (size_t i = 0; i < m_Triangles.size(); i++)
        {
            const TTriangle& t = m_Triangles[i];
            for (int y = Cell(t.min.y(), 1); y <= Cell(t.max.y(), 1); y++)
                for (int x = Cell(t.min.x(), 0); x <= Cell(t.max.x(), 0); x++)
                    m_Cells[{x, y}].push_back(unsigned(i));
        }
    }

    // The strip of a view: the bottom rows whose every ground pixel lies nearer the eye than
    // the reach, where a pixel cannot span the limit's texels. None for an orthographic view,
    // an eye not above the ground, or ground that does not cover all round the eye.
    TView View(const osg::Vec3d& eye, const osg::Matrixd& modelView, const osg::Matrixd& projection,
               const osg::Viewport& viewport) const
    {
        TView view;
        const double w = viewport.width(), h = viewport.height();
        if (projection(3, 3) != 0.0 || w <= 0.0 || h <= 0.0)
            return view;
        // Pixels a radian at the middle of the view, where a pixel spans the widest angle.
        const double pixelsPerRadian =
            std::min(std::abs(projection(0, 0)) * w, std::abs(projection(1, 1)) * h) / 2.0;
        // The pilot's eye stays put: the ground round it is looked at again only when it moves.
        if (eye != m_Eye || pixelsPerRadian != m_PixelsPerRadian)
        {
            m_Eye = eye;
            m_PixelsPerRadian = pixelsPerRadian;
            m_Reach = Reach(eye, pixelsPerRadian, m_Depression);
        }
        const double depression = m_Depression;
        view.reach = m_Reach;
        if (view.reach <= 0.0)
            return view;
        // Every pixel whose ray points further down than the depression meets the ground
        // within the reach: at the reach it would lie below the lowest ground there. Those
        // directions form a cone, whose trace on the screen is convex: the rows are the
        // strip when the corners of their rectangle are.
        const osg::Matrixd unproject = osg::Matrixd::inverse(projection);
        osg::Vec3d up(modelView(2, 0), modelView(2, 1), modelView(2, 2));
        if (up.normalize() <= 0.0)
            return view;
        const auto down = [&](double x, double y) {
            const osg::Vec4d p = osg::Vec4d(2.0 * x / w - 1.0, 2.0 * y / h - 1.0, -1.0, 1.0) * unproject;
            osg::Vec3d ray(p.x(), p.y(), p.z());
            return ray.normalize() > 0.0 && ray * up < -depression;
        };
        const auto fits = [&](int rows) { return down(0, rows) && down(w, rows); };
        if (!fits(0))
            return view;
        int low = 0, high = int(h);
        while (low < high)
        {
            const int mid = (low + high + 1) / 2;
            if (fits(mid))
                low = mid;
            else
                high = mid - 1;
        }
        view.rows = low >= STRIP_MIN_ROWS ? low : 0;
        return view;
    }

private:
    struct TTriangle
    {
        osg::Vec2d a, b, c;   // in the ground plane
        osg::Vec3d normal;    // unit
        double offset;        // normal * point on it
        double texelsPerMetre;
        double lowest;
        osg::Vec2d min, max;
    };

    struct TCollect
    {
        const osg::Vec3Array* vertices = nullptr;
        const osg::Vec2Array* coords = nullptr;
        osg::Vec2 texels;
        std::vector<TTriangle>* triangles = nullptr;
        void operator()(unsigned ia, unsigned ib, unsigned ic)
        {
            const size_t n = std::min(vertices->size(), coords->size());
            if (ia >= n || ib >= n || ic >= n)
                return;
            const osg::Vec3d a = (*vertices)[ia], b = (*vertices)[ib], c = (*vertices)[ic];
            osg::Vec3d e1 = b - a, e2 = c - a;
            osg::Vec3d normal = e1 ^ e2;
            if (normal.normalize() <= 0.0)
                return;   // no area, no pixels
            // The picture's stretch over the triangle: texels a metre along its plane, at most.
            osg::Vec3d x = e1, y;
            x.normalize();
            y = normal ^ x;
            const double ex1 = e1 * x, ex2 = e2 * x, ey1 = e1 * y, ey2 = e2 * y;
            const double det = ex1 * ey2 - ex2 * ey1;
            const osg::Vec2 ta = (*coords)[ia], tb = (*coords)[ib], tc = (*coords)[ic];
            const double t1s = (tb.x() - ta.x()) * texels.x(), t1t = (tb.y() - ta.y()) * texels.y();
            const double t2s = (tc.x() - ta.x()) * texels.x(), t2t = (tc.y() - ta.y()) * texels.y();
            // The map from the plane's (x, y) to texels: [t1 t2] times the inverse of [e1 e2].
            const double j00 = (t1s * ey2 - t2s * ey1) / det, j01 = (t2s * ex1 - t1s * ex2) / det;
            const double j10 = (t1t * ey2 - t2t * ey1) / det, j11 = (t2t * ex1 - t1t * ex2) / det;
            TTriangle t;
            t.a.set(a.x(), a.y());
            t.b.set(b.x(), b.y());
            t.c.set(c.x(), c.y());
            t.normal = normal;
            t.offset = normal * a;
            t.texelsPerMetre = LargestStretch(j00, j01, j10, j11);
            t.lowest = std::min({a.z(), b.z(), c.z()});
            t.min.set(std::min({a.x(), b.x(), c.x()}), std::min({a.y(), b.y(), c.y()}));
            t.max.set(std::max({a.x(), b.x(), c.x()}), std::max({a.y(), b.y(), c.y()}));
            if (std::isfinite(t.texelsPerMetre))
                triangles->push_back(t);
        }
    };

    int Cell(double v, int axis) const { return int(std::floor((v - m_Min[axis]) / STRIP_CELL)); }

    // How far out, along the ground, every pixel of the ground round the eye is sure to span
    // less than the limit's texels, and the depression below the horizontal beyond which
    // every ray meets that ground; 0 when nowhere.
    //
    // A pixel spans r / f radians' worth of a plane r away; seen at a slant it stretches to
    // r^2 / (f d), d the eye's distance from the plane. So a triangle whose plane lies d
    // away and whose picture has s texels a metre reads full size within sqrt(limit f d / s).
    double Reach(const osg::Vec3d& eye, double pixelsPerRadian, double& depression) const
    {
        struct TNear
        {
            double distance, reach;
            const TTriangle* triangle;
        };
        const osg::Vec2d at(eye.x(), eye.y());
        std::vector<unsigned> candidates;
        for (int y = Cell(at.y() - STRIP_REACH, 1); y <= Cell(at.y() + STRIP_REACH, 1); y++)
            for (int x = Cell(at.x() - STRIP_REACH, 0); x <= Cell(at.x() + STRIP_REACH, 0); x++)
            {
                const auto cell = m_Cells.find({x, y});
                if (cell != m_Cells.end())
                    candidates.insert(candidates.end(), cell->second.begin(), cell->second.end());
            }
        std::sort(candidates.begin(), candidates.end());   // a triangle across cells is filed in each
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::vector<TNear> found;
        for (unsigned i : candidates)
        {
            const TTriangle& t = m_Triangles[i];
            // Along the ground to its extent: no further than to the triangle itself.
            const double distance = DistanceAlongGround(t.min.x(), t.min.y(), t.max.x(), t.max.y(), at.x(), at.y());
            const double plane = std::abs(t.normal * eye - t.offset);
            const double reach =
                t.texelsPerMetre > 0.0 ? std::sqrt(m_Limit * pixelsPerRadian * plane / t.texelsPerMetre) : HUGE_VAL;
            found.push_back({distance, reach, &t});
        }
        std::sort(found.begin(), found.end(), [](const TNear& p, const TNear& q) { return p.distance < q.distance; });
        // The largest reach that every triangle it touches allows.
        double reach = STRIP_REACH;
        for (const TNear& n : found)
        {
            if (n.distance >= reach)
                break;
            if (n.reach < reach)
                reach = std::max(n.reach, n.distance);
        }
        // The ground must cover the square round the reach once over, with the eye above it.
        double area = 0.0, lowest = HUGE_VAL, under = -HUGE_VAL;
        for (const TNear& n : found)
        {
            const TTriangle& t = *n.triangle;
            if (t.max.x() > at.x() - reach && t.min.x() < at.x() + reach && t.max.y() > at.y() - reach &&
                t.min.y() < at.y() + reach)
                area += AreaInSquare({t.a, t.b, t.c}, at, reach);
            if (n.distance >= reach)
                continue;
            lowest = std::min(lowest, t.lowest);
            const double ab = Cross2(t.a, t.b, at), bc = Cross2(t.b, t.c, at), ca = Cross2(t.c, t.a, at);
            if ((ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0))
                if (std::abs(t.normal.z()) > 1e-9)
                    under = std::max(under, (t.offset - t.normal.x() * at.x() - t.normal.y() * at.y()) / t.normal.z());
        }
        const double square = 4.0 * reach * reach;
        if (reach < 1.0 || area < square * (1.0 - 1e-6) || area > square * (1.0 + 1e-3) || !(eye.z() > under))
            return 0.0;
        depression = (eye.z() - lowest) / reach;
        return reach;
    }

    double m_Limit;
    std::vector<TTriangle> m_Triangles;
    std::map<std::pair<int, int>, std::vector<unsigned>> m_Cells;
    osg::Vec2d m_Min{HUGE_VAL, HUGE_VAL};
    // The last eye looked round from, and what was found there.
    mutable osg::Vec3d m_Eye{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    mutable double m_PixelsPerRadian = 0.0, m_Reach = 0.0, m_Depression = 0.0;
};

// The texels a pixel may span in a strip drawn for this picture; 0 when it cannot have one
// (read at the nearest pixel, anisotropically or with its sizes shifted, the full-size read is
// not the same).
double StripTexelsPerPixel(const osg::StateSet& state, const osg::Texture2D& texture)
{
    if (texture.getFilter(osg::Texture::MAG_FILTER) != osg::Texture::LINEAR || texture.getMaxAnisotropy() > 1.0f ||
        texture.getLODBias() != 0.0f || texture.getMinLOD() > 0.0f ||
        state.getTextureAttribute(0, osg::StateAttribute::TEXENVFILTER))
        return 0.0;
    switch (texture.getFilter(osg::Texture::MIN_FILTER))
    {
    case osg::Texture::LINEAR_MIPMAP_NEAREST: return STRIP_TEXELS_PER_PIXEL_NEAREST_MIPMAP;
    case osg::Texture::LINEAR_MIPMAP_LINEAR: return STRIP_TEXELS_PER_PIXEL_LINEAR_MIPMAP;
    default: return 0.0;
    }
}

// The state of a geometry's strip copies: its own but for the picture, read at full size
// without mipmaps.
osg::StateSet* StripState(const osg::Geometry& geometry, const osg::Texture2D& texture)
{
    osg::Texture2D* full = new osg::Texture2D(texture, osg::CopyOp::SHALLOW_COPY);
    full->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
    return StateWithPicture(geometry, full);
}

// Leaves out a strip copy lying wholly beyond the strip's reach along the ground.
class CStripPieceCull : public osg::DrawableCullCallback
{
public:
    explicit CStripPieceCull(const CGroundStrip* strip) : m_Strip(strip) {}
    bool cull(osg::NodeVisitor* nv, osg::Drawable* drawable, osg::RenderInfo*) const override
    {
        const osg::BoundingBox& box = drawable->getBoundingBox();
        const osg::Vec3 eye = nv->getEyePoint();
        return DistanceAlongGround(box.xMin(), box.yMin(), box.xMax(), box.yMax(), eye.x(), eye.y()) >=
               m_Strip->current.reach;
    }

private:
    osg::ref_ptr<const CGroundStrip> m_Strip;
};

// What one place the ground is drawn at in a view keeps until the view is drawn: the scissors
// of its strip (the near part above it, the strip below) and its clip planes with the states
// that switch them on. Null planes: the place is drawn whole.
struct TPlace
{
    osg::ref_ptr<osg::StateSet> above, below;
    osg::ref_ptr<osg::Scissor> aboveRect, belowRect;
    osg::ref_ptr<osg::ClipPlane> nearPlane, farPlane;
    osg::ref_ptr<osg::StateSet> nearClip, farClip;
};

// Most places one ground is culled at in one frame of one camera (a ground shared by two
// scene objects is culled once for each, each with its own cut and strip).
constexpr size_t STRIP_PLACES = 8;

// The cut of the view being culled: its depth in the eye's space, m.
struct TCut : osg::Referenced
{
    double depth = HUGE_VAL;
};

// Leaves out a piece lying wholly on the other side of the cut from its part.
class CPieceCutCull : public osg::DrawableCullCallback
{
public:
    CPieceCutCull(TCut* cut, bool nearPart) : m_Cut(cut), m_bNear(nearPart) {}
    bool cull(osg::NodeVisitor* nv, osg::Drawable* drawable, osg::RenderInfo*) const override
    {
        osgUtil::CullVisitor* cv = dynamic_cast<osgUtil::CullVisitor*>(nv);
        if (!cv || !cv->getModelViewMatrix())
            return false;
        const osg::Matrix& mv = *cv->getModelViewMatrix();
        const osg::BoundingBox& box = drawable->getBoundingBox();
        double nearest = 1e30, furthest = -1e30;
        for (unsigned i = 0; i < 8; i++)
        {
            const double depth = -(box.corner(i) * mv).z();
            nearest = std::min(nearest, depth);
            furthest = std::max(furthest, depth);
        }
        return m_bNear ? nearest > m_Cut->depth * (1.0 + NEAR_OVERLAP) : furthest < m_Cut->depth;
    }

private:
    osg::ref_ptr<TCut> m_Cut;
    bool m_bNear;
};

// Sets the cut before each view is drawn and skips a part wholly on the other side of it.
class CFarGroundCull : public osg::NodeCallback
{
public:
    CFarGroundCull(osg::ClipNode* nearPart, osg::ClipNode* farPart, double texelSize, double lowestZ, TCut* cut,
                   CGroundStrip* strip, osg::Geode* stripPart)
        : m_Near(nearPart), m_Far(farPart), m_TexelSize(texelSize), m_LowestZ(lowestZ), m_Cut(cut), m_Strip(strip),
          m_StripPart(stripPart)
    {
    }

    void operator()(osg::Node* node, osg::NodeVisitor* nv) override
    {
        osgUtil::CullVisitor* cv = dynamic_cast<osgUtil::CullVisitor*>(nv);
        if (!cv || !cv->getProjectionMatrix() || !cv->getModelViewMatrix())
        {
            traverse(node, nv);
            return;
        }
        const osg::Matrix& projection = *cv->getProjectionMatrix();
        const double lines = cv->getViewport() ? cv->getViewport()->height() : 0.0;
        // Perspective only (an orthographic view has no depth at which texels shrink), and no
        // more places than there are planes for: the near part whole.
        const bool perspective = projection(3, 3) == 0.0 && projection(1, 1) > 0.0 && lines > 0.0;
        bool clipped = false;
        const TPlace* place =
            perspective ? &Place(cv->getCurrentCamera(), cv->getTraversalNumber(), &clipped) : nullptr;
        if (!clipped)
        {
            m_Cut->depth = HUGE_VAL;
            m_Near->traverse(*nv);
            return;
        }
        const double pixel_rad = 2.0 / (projection(1, 1) * lines);
        const double height = std::max(0.0, double(cv->getEyeLocal().z()) - m_LowestZ);
        const double cut = std::max(m_TexelSize * TEXELS_PER_PIXEL_AT_CUT / pixel_rad, CUT_PER_EYE_HEIGHT * height);
        // Eye space looks down -z: the near part keeps z >= -cut, the far part z <= -cut. The
        // planes are read when the view is drawn, after all its places are culled.
        m_Cut->depth = cut;
        place->nearPlane->setClipPlane(0.0, 0.0, 1.0, cut * (1.0 + NEAR_OVERLAP));
        place->farPlane->setClipPlane(0.0, 0.0, -1.0, -cut);
        const osg::BoundingSphere& bound = node->getBound();
        const double depth = -(bound.center() * *cv->getModelViewMatrix()).z();
        if (depth - bound.radius() <= cut * (1.0 + NEAR_OVERLAP))
            NearAndStrip(*cv, *place);
        if (depth + bound.radius() >= cut)
            Clipped(*cv, *place->farPlane, place->farClip.get(), *m_Far);
    }

private:
    // A part drawn with a place's clip plane on: the plane is positioned in eye space.
    static void Clipped(osgUtil::CullVisitor& cv, osg::ClipPlane& plane, osg::StateSet* on, osg::Group& part)
    {
        cv.addPositionedAttribute(nullptr, &plane);
        cv.pushStateSet(on);
        part.traverse(cv);
        cv.popStateSet();
    }

    // The near part, and below it the strip where the view has one.
    void NearAndStrip(osgUtil::CullVisitor& cv, const TPlace& place)
    {
        const osg::Viewport* viewport = cv.getViewport();
        if (m_Strip && viewport)
            m_Strip->current = m_Strip->View(cv.getEyeLocal(), *cv.getModelViewMatrix(), *cv.getProjectionMatrix(), *viewport);
        if (!m_Strip || !viewport || m_Strip->current.rows <= 0)
        {
            Clipped(cv, *place.nearPlane, place.nearClip.get(), *m_Near);
            return;
        }
        const int rows = m_Strip->current.rows, x = int(viewport->x()), y = int(viewport->y());
        const int w = int(viewport->width()), h = int(viewport->height());
        place.aboveRect->setScissor(x, y + rows, w, h - rows);
        place.belowRect->setScissor(x, y, w, rows);
        cv.pushStateSet(place.above.get());
        Clipped(cv, *place.nearPlane, place.nearClip.get(), *m_Near);
        cv.popStateSet();
        cv.pushStateSet(place.below.get());
        m_StripPart->accept(cv);
        cv.popStateSet();
    }

    // The place the ground is culled at now: each view of a camera its own (views are culled
    // before any is drawn), and within one frame each place the ground is culled at its own;
    // `clipped` tells whether it has clip planes of its own.
    const TPlace& Place(const osg::Camera* camera, unsigned frame, bool* clipped)
    {
        if (m_Places.size() > 16 && !m_Places.count(camera))
            m_Places.clear();   // cameras come and go: keep those in use
        TCameraPlaces& view = m_Places[camera];
        if (view.frame != frame)
        {
            view.frame = frame;
            view.used = 0;
        }
        if (view.places.size() < STRIP_PLACES)
            view.places.resize(STRIP_PLACES);
        const size_t index = view.used++;
        TPlace& p = view.places[index % STRIP_PLACES];
        if (!p.above)
            for (auto part : {std::make_pair(&p.above, &p.aboveRect), std::make_pair(&p.below, &p.belowRect)})
            {
                *part.second = new osg::Scissor;
                *part.first = new osg::StateSet;
                (*part.first)->setAttributeAndModes(part.second->get(), osg::StateAttribute::ON);
            }
        *clipped = index < CLIPPED_PLACES;
        if (*clipped && !p.nearPlane)
            for (auto part : {std::make_pair(&p.nearPlane, &p.nearClip), std::make_pair(&p.farPlane, &p.farClip)})
            {
                const unsigned number = CLIP_PLANES[index][part.first == &p.nearPlane ? 0 : 1];
                *part.first = new osg::ClipPlane(number);
                *part.second = new osg::StateSet;
                (*part.second)->setMode(GL_CLIP_PLANE0 + number, osg::StateAttribute::ON);
            }
        return p;
    }

    osg::ref_ptr<osg::ClipNode> m_Near, m_Far;
    double m_TexelSize, m_LowestZ;
    osg::ref_ptr<TCut> m_Cut;
    osg::ref_ptr<CGroundStrip> m_Strip;
    osg::ref_ptr<osg::Geode> m_StripPart;
    struct TCameraPlaces
    {
        unsigned frame = ~0u;
        size_t used = 0;
        std::vector<TPlace> places;
    };
    std::map<const osg::Camera*, TCameraPlaces> m_Places;
};

osg::ClipNode* EyeClip(unsigned number, const char* name)
{
    osg::ClipNode* clip = new osg::ClipNode;
    clip->setName(name);
    clip->setReferenceFrame(osg::ClipNode::ABSOLUTE_RF);   // planes in eye space
    clip->addClipPlane(new osg::ClipPlane(number, 0.0, 0.0, 0.0, 1.0));
    return clip;
}

// Splits one geode whose drawables all qualify; false (and nothing changed) otherwise.
bool Split(osg::Geode* geode)
{
    if (!geode || geode->getNumDrawables() == 0 || geode->getNumParents() == 0)
        return false;
    for (const osg::Group* parent : geode->getParents())
        if (dynamic_cast<const osg::ClipNode*>(parent))
            return false;   // clipped already (split before, or by its model)
    if (const osg::StateSet* own = geode->getStateSet())
        if (!own->getTextureAttributeList().empty() || !own->getTextureModeList().empty())
            return false;
    osg::ref_ptr<TCut> cut = new TCut;
    osg::ref_ptr<osg::Geode> farGeode = new osg::Geode;
    farGeode->setName("Far copy of " + geode->getName());
    farGeode->setStateSet(geode->getStateSet());
    std::vector<osg::ref_ptr<osg::Geometry>> nearPieces;
    // Each piece's strip copy, and what the strip needs of its geometry.
    std::vector<std::pair<osg::ref_ptr<osg::Geometry>, osg::ref_ptr<osg::StateSet>>> stripPieces;
    std::vector<std::pair<osg::ref_ptr<const osg::Geometry>, osg::Vec2>> stripGround;
    double stripLimit = HUGE_VAL;
    double texelSize = 0.0;
    for (unsigned i = 0; i < geode->getNumDrawables(); i++)
    {
        const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
        const osg::Texture2D* texture = geometry ? DetailTexture(*geometry) : nullptr;
        if (!texture)
            return false;
        osg::TriangleIndexFunctor<TTexelSizes> texels;
        texels.vertices = static_cast<const osg::Vec3Array*>(geometry->getVertexArray());
        texels.coords = static_cast<const osg::Vec2Array*>(geometry->getTexCoordArray(0));
        texels.texels.set((float)texture->getImage()->s(), (float)texture->getImage()->t());
        geometry->accept(texels);
        const double size = texels.Median();
        if (size <= 0.0)
            return false;
        texelSize = std::max(texelSize, size);
        osg::ref_ptr<osg::Image> small = SmallPicture(*texture->getImage());
        if (BrightnessSpread(*small) > MAX_SMALL_PICTURE_SPREAD)
            return false;
        osg::ref_ptr<osg::StateSet> farState = FarState(*geometry, small.get());
        stripLimit = std::min(stripLimit, StripTexelsPerPixel(*geometry->getStateSet(), *texture));
        osg::ref_ptr<osg::StateSet> stripState = stripLimit > 0.0 ? StripState(*geometry, *texture) : nullptr;
        stripGround.emplace_back(geometry, texels.texels);
        for (const osg::ref_ptr<osg::Geometry>& piece : Pieces(*geometry))
        {
            osg::Geometry* far = FarCopy(*piece, farState.get());
            far->setCullCallback(new CPieceCutCull(cut.get(), false));
            farGeode->addDrawable(far);
            piece->setCullCallback(new CPieceCutCull(cut.get(), true));
            nearPieces.push_back(piece);
            stripPieces.emplace_back(piece, stripState);
        }
    }
    // The strip: a copy of the near pieces reading the full-size pictures, where all can.
    osg::ref_ptr<CGroundStrip> strip;
    osg::ref_ptr<osg::Geode> stripGeode;
    if (stripLimit > 0.0 && stripLimit < HUGE_VAL)
    {
        strip = new CGroundStrip(stripLimit);
        for (const auto& ground : stripGround)
            strip->Add(*ground.first, ground.second);
        strip->Index();
        stripGeode = new osg::Geode;
        stripGeode->setName("Full-size strip of " + geode->getName());
        stripGeode->setStateSet(geode->getStateSet());
        for (const auto& piece : stripPieces)
        {
            osg::Geometry* copy = FarCopy(*piece.first, piece.second.get());
            copy->setCullCallback(new CStripPieceCull(strip.get()));
            stripGeode->addDrawable(copy);
        }
    }
    // The geode keeps its name and state; its drawables become the pieces (the collision
    // copy keeps the whole geometries).
    geode->removeDrawables(0, geode->getNumDrawables());
    for (const osg::ref_ptr<osg::Geometry>& piece : nearPieces)
        geode->addDrawable(piece.get());
    osg::ref_ptr<osg::ClipNode> nearPart = EyeClip(NEAR_CLIP_PLANE, "Near ground");
    osg::ref_ptr<osg::ClipNode> farPart = EyeClip(FAR_CLIP_PLANE, "Far ground");
    nearPart->addChild(geode);
    farPart->addChild(farGeode.get());
    osg::ref_ptr<osg::Group> split = new osg::Group;
    // Names that do not begin with the geode's: searches by its name (a prefix) find it alone.
    split->setName("Near and far " + geode->getName());
    split->addChild(nearPart.get());
    split->addChild(farPart.get());
    if (stripGeode)
        split->addChild(stripGeode.get());
    split->setCullCallback(new CFarGroundCull(nearPart.get(), farPart.get(), texelSize, geode->getBoundingBox().zMin(),
                                              cut.get(), strip.get(), stripGeode.get()));
    const osg::Node::ParentList parents = geode->getParents();
    for (osg::Group* parent : parents)
        if (parent != nearPart.get())
            parent->replaceChild(geode, split.get());
    return true;
}
}  // namespace

int OSG_SplitGroundDetail(osg::Node* node)
{
    if (!node)
        return 0;
    int n = 0;
    for (osg::Node* found : OSG_FindAllOfClass(node, "Geode"))
        n += Split(found->asGeode()) ? 1 : 0;
    return n;
}
