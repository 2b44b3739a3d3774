// OSG_HiddenScenery.cpp - scenery the ground hides is left out of a view
// (OSG_CullSceneryBehindGround).
//
// Every draw costs the software rasteriser's main thread some 20 µs whatever it shows: a tree
// behind a hill costs as much as one in plain view. The ground is kept as a grid of the lowest
// height any of its triangles reaches in each cell; a line of sight that passes below a cell's
// lowest height meets the ground. An object is left out when the lines of sight to nine points
// over the top of its bounds all do.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Switch>
#include <osg/TriangleFunctor>
#include <osg/observer_ptr>
#include <osgUtil/CullVisitor>

#include "graphics/OSG_Utils.h"

namespace
{
// Cells a side of the height grid over the ground's extent, and their smallest size, m.
constexpr int GRID_CELLS = 512;
constexpr float MIN_CELL = 8.0f;
// Triangles wider than this, m, do not size the grid.
constexpr float MAX_SIZED_TRIANGLE = 2000.0f;
// A line of sight must pass this far below a cell's lowest height to count as blocked, m.
constexpr float BLOCK_MARGIN = 0.5f;

const float NO_GROUND = -std::numeric_limits<float>::infinity();

// The lowest height of the ground in each cell (NO_GROUND where it has none).
class CGroundHeights : public osg::Referenced
{
public:
    float Lowest(float x, float y) const
    {
        const int i = int(std::floor((x - m_X0) / m_Cell)), j = int(std::floor((y - m_Y0) / m_Cell));
        if (i < 0 || j < 0 || i >= m_Nx || j >= m_Ny)
            return NO_GROUND;
        return m_Lowest[size_t(j) * m_Nx + i];
    }
    float Cell() const { return m_Cell; }
    float Area() const { return m_Nx * m_Ny * m_Cell * m_Cell; }

    // Sized for the box; false for an empty one.
    bool Size(const osg::BoundingBox& box)
    {
        if (!box.valid())
            return false;
        m_X0 = box.xMin();
        m_Y0 = box.yMin();
        m_Cell = std::max(MIN_CELL, std::max(box.xMax() - box.xMin(), box.yMax() - box.yMin()) / GRID_CELLS);
        m_Nx = std::max(1, int(std::ceil((box.xMax() - box.xMin()) / m_Cell)));
        m_Ny = std::max(1, int(std::ceil((box.yMax() - box.yMin()) / m_Cell)));
        m_Lowest.assign(size_t(m_Nx) * m_Ny, NO_GROUND);
        m_Touched.assign(m_Lowest.size(), false);
        return true;
    }

    // Every cell the triangle's footprint box touches is at least as low as its lowest corner.
    void Add(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
    {
        const float low = std::min({a.z(), b.z(), c.z()});
        const float x0 = std::min({a.x(), b.x(), c.x()}), x1 = std::max({a.x(), b.x(), c.x()});
        const float y0 = std::min({a.y(), b.y(), c.y()}), y1 = std::max({a.y(), b.y(), c.y()});
        if (x1 < m_X0 || y1 < m_Y0 || x0 >= m_X0 + m_Nx * m_Cell || y0 >= m_Y0 + m_Ny * m_Cell)
            return;
        const int i0 = Column(x0), i1 = Column(x1), j0 = Row(y0), j1 = Row(y1);
        for (int j = j0; j <= j1; j++)
            for (int i = i0; i <= i1; i++)
            {
                const size_t k = size_t(j) * m_Nx + i;
                m_Lowest[k] = m_Touched[k] ? std::min(m_Lowest[k], low) : low;
                m_Touched[k] = true;
            }
    }

private:
    int Column(float x) const { return std::clamp(int(std::floor((x - m_X0) / m_Cell)), 0, m_Nx - 1); }
    int Row(float y) const { return std::clamp(int(std::floor((y - m_Y0) / m_Cell)), 0, m_Ny - 1); }

    float m_X0 = 0.0f, m_Y0 = 0.0f, m_Cell = 1.0f;
    int m_Nx = 0, m_Ny = 0;
    std::vector<float> m_Lowest;
    std::vector<bool> m_Touched;
};

// The ground's triangles in the scenery's coordinates: first their extent, then into the grid.
// A few huge triangles (a sea reaching the horizon) would make the cells too coarse to show a
// hill: the extent is that of the triangles smaller than MAX_SIZED_TRIANGLE, the rest count
// where they cross it.
struct TTriangleSink
{
    CGroundHeights* heights = nullptr;   // null: the extent is being found
    osg::BoundingBox* box = nullptr;
    const osg::Matrix* toScenery = nullptr;
    void operator()(const osg::Vec3& a0, const osg::Vec3& b0, const osg::Vec3& c0)
    {
        const osg::Vec3 a = a0 * *toScenery, b = b0 * *toScenery, c = c0 * *toScenery;
        if (heights)
        {
            heights->Add(a, b, c);
            return;
        }
        osg::BoundingBox t;
        t.expandBy(a);
        t.expandBy(b);
        t.expandBy(c);
        if (t.xMax() - t.xMin() < MAX_SIZED_TRIANGLE && t.yMax() - t.yMin() < MAX_SIZED_TRIANGLE)
            box->expandBy(t);
    }
};

class CGroundTriangles : public osg::NodeVisitor
{
public:
    explicit CGroundTriangles(CGroundHeights* heights) : NodeVisitor(TRAVERSE_ALL_CHILDREN), m_Heights(heights)
    {
        setNodeMaskOverride(~0u);
    }
    void apply(osg::Geode& geode) override
    {
        // The path starts at the ground's switch, which hangs straight under the scenery.
        const osg::Matrix toScenery = osg::computeLocalToWorld(getNodePath());
        osg::TriangleFunctor<TTriangleSink> sink;
        sink.heights = m_Heights;
        sink.box = &m_Box;
        sink.toScenery = &toScenery;
        for (unsigned i = 0; i < geode.getNumDrawables(); i++)
            if (geode.getDrawable(i)->asGeometry())
                geode.getDrawable(i)->accept(sink);
    }
    const osg::BoundingBox& Box() const { return m_Box; }

private:
    CGroundHeights* m_Heights;
    osg::BoundingBox m_Box;
};

// Whether the ground lies across the line of sight from the eye to the point.
bool Blocked(const CGroundHeights& heights, const osg::Vec3& eye, const osg::Vec3& to)
{
    const osg::Vec3 d = to - eye;
    const float across = std::hypot(d.x(), d.y());
    const int steps = int(across / heights.Cell());
    for (int k = 1; k < steps; k++)
    {
        const osg::Vec3 at = eye + d * (float(k) / float(steps));
        if (at.z() < heights.Lowest(at.x(), at.y()) - BLOCK_MARGIN)
            return true;
    }
    return false;
}

bool Hidden(const CGroundHeights& heights, const osg::Vec3& eye, const osg::BoundingSphere& bound)
{
    if (!bound.valid() || (bound.center() - eye).length() <= bound.radius())
        return false;
    const float r = bound.radius(), top = bound.center().z() + r;
    // The top's middle first: the likeliest to be seen.
    static const int order[9][2] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& o : order)
        if (!Blocked(heights, eye, osg::Vec3(bound.center().x() + o[0] * r, bound.center().y() + o[1] * r, top)))
            return false;
    return true;
}

class CHiddenSceneryCull : public osg::NodeCallback
{
public:
    CHiddenSceneryCull(osg::Switch* ground, CGroundHeights* heights) : m_Ground(ground), m_Heights(heights) {}

    void operator()(osg::Node* node, osg::NodeVisitor* nv) override
    {
        osgUtil::CullVisitor* cv = dynamic_cast<osgUtil::CullVisitor*>(nv);
        osg::ref_ptr<osg::Switch> ground;
        osg::Group* scenery = node->asGroup();
        // Hidden ground hides nothing; an orthographic view has no eye to hide from.
        if (!cv || !scenery || !m_Ground.lock(ground) || !Shown(*ground, *scenery) || !cv->getProjectionMatrix() ||
            (*cv->getProjectionMatrix())(3, 3) != 0.0)
        {
            traverse(node, nv);
            return;
        }
        const osg::Vec3 eye = cv->getEyeLocal();
        if (eye.z() < m_Heights->Lowest(eye.x(), eye.y()))
        {
            traverse(node, nv);   // under the ground, which is drawn front faces only
            return;
        }
        // The eye often stays put from frame to frame (the pilot's own eye): what was found for
        // it holds for an object whose bounds have not moved.
        if (eye != m_Eye || m_Known.size() != scenery->getNumChildren())
        {
            m_Eye = eye;
            m_Known.assign(scenery->getNumChildren(), TKnown());
        }
        for (unsigned i = 0; i < scenery->getNumChildren(); i++)
        {
            osg::Node* child = scenery->getChild(i);
            if (child != ground.get() && !cv->isCulled(*child) && IsHidden(m_Known[i], *child, eye))
                continue;
            child->accept(*nv);
        }
    }

    // The ground it keeps, while that is still in the scenery.
    const CGroundHeights* Heights(const osg::Group& scenery) const
    {
        osg::ref_ptr<osg::Switch> ground;
        return m_Ground.lock(ground) && ground->getNumParents() == 1 && ground->getParent(0) == &scenery
                   ? m_Heights.get()
                   : nullptr;
    }

private:
    // Whether bounds were hidden from the eye the results are kept for.
    struct TKnown
    {
        bool found = false;
        osg::BoundingSphere bound;
        bool hidden = false;
    };

    bool IsHidden(TKnown& known, const osg::Node& child, const osg::Vec3& eye) const
    {
        const osg::BoundingSphere& bound = child.getBound();
        if (!known.found || known.bound.center() != bound.center() || known.bound.radius() != bound.radius())
        {
            known.found = true;
            known.bound = bound;
            known.hidden = Hidden(*m_Heights, eye, bound);
        }
        return known.hidden;
    }

    static bool Shown(const osg::Switch& ground, const osg::Group& scenery)
    {
        return ground.getNodeMask() != 0 && ground.getNumChildren() > 0 && ground.getValue(0) &&
               ground.getNumParents() == 1 && ground.getParent(0) == &scenery;
    }

    osg::observer_ptr<osg::Switch> m_Ground;
    osg::ref_ptr<CGroundHeights> m_Heights;
    osg::Vec3 m_Eye;
    std::vector<TKnown> m_Known;
};
}  // namespace

bool OSG_CullSceneryBehindGround(osg::Group* scenery, osg::Switch* ground)
{
    if (!scenery || !ground)
        return false;
    CGroundTriangles box(nullptr);
    ground->accept(box);
    osg::ref_ptr<CGroundHeights> heights = new CGroundHeights;
    if (!heights->Size(box.Box()))
        return false;
    // A site's ground is its widest: a pad or a strip laid as ground of its own does not take
    // its place.
    if (const CHiddenSceneryCull* kept = dynamic_cast<const CHiddenSceneryCull*>(scenery->getCullCallback()))
        if (const CGroundHeights* keptHeights = kept->Heights(*scenery))
            if (keptHeights->Area() >= heights->Area())
                return false;
    CGroundTriangles triangles(heights.get());
    ground->accept(triangles);
    scenery->setCullCallback(new CHiddenSceneryCull(ground, heights.get()));
    return true;
}
