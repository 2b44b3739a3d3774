// OSG_FarGround.cpp - the far ground's detail picture read the cheap way
// (OSG_SplitGroundDetail).
//
// A split geode's place in the graph is taken by a group holding two clip nodes: the near one
// keeps the original geode (its name, state and drawables untouched, so searches still find
// it), the far one a copy whose geometries share the original's vertices, colours, texture
// coordinates and triangles but read a small copy of the picture at the nearest pixel. The
// clip planes lie in eye space; the group's cull callback sets their depth before each view
// is drawn. The collision copy of a scene object is never split.
#include <algorithm>
#include <cmath>
#include <vector>

#include <osg/ClipNode>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/TexEnv>
#include <osg/Texture2D>
#include <osg/TriangleIndexFunctor>
#include <osgUtil/CullVisitor>

#include "graphics/OSG_Utils.h"

namespace
{
// The two clip planes the split uses (of the 6 OpenGL guarantees); nothing else clips.
constexpr unsigned NEAR_CLIP_PLANE = 0, FAR_CLIP_PLANE = 1;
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
    osg::StateSet* state = new osg::StateSet(*geometry.getStateSet(), osg::CopyOp::SHALLOW_COPY);
    state->setTextureAttribute(0, small, state->getTextureAttributePair(0, osg::StateAttribute::TEXTURE)->second);
    return state;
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
    CFarGroundCull(osg::ClipNode* nearPart, osg::ClipNode* farPart, double texelSize, double lowestZ, TCut* cut)
        : m_Near(nearPart), m_Far(farPart), m_TexelSize(texelSize), m_LowestZ(lowestZ), m_Cut(cut)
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
        osg::ClipPlane* nearPlane = m_Near->getClipPlane(0);
        const osg::Matrix& projection = *cv->getProjectionMatrix();
        const double lines = cv->getViewport() ? cv->getViewport()->height() : 0.0;
        // Perspective only (an orthographic view has no depth at which texels shrink).
        if (projection(3, 3) != 0.0 || projection(1, 1) <= 0.0 || lines <= 0.0)
        {
            nearPlane->setClipPlane(0.0, 0.0, 0.0, 1.0);   // keeps everything
            m_Cut->depth = HUGE_VAL;
            m_Near->accept(*nv);
            return;
        }
        const double pixel_rad = 2.0 / (projection(1, 1) * lines);
        const double height = std::max(0.0, double(cv->getEyeLocal().z()) - m_LowestZ);
        const double cut = std::max(m_TexelSize * TEXELS_PER_PIXEL_AT_CUT / pixel_rad, CUT_PER_EYE_HEIGHT * height);
        // Eye space looks down -z: the near part keeps z >= -cut, the far part z <= -cut.
        m_Cut->depth = cut;
        nearPlane->setClipPlane(0.0, 0.0, 1.0, cut * (1.0 + NEAR_OVERLAP));
        m_Far->getClipPlane(0)->setClipPlane(0.0, 0.0, -1.0, -cut);
        const osg::BoundingSphere& bound = node->getBound();
        const double depth = -(bound.center() * *cv->getModelViewMatrix()).z();
        if (depth - bound.radius() <= cut * (1.0 + NEAR_OVERLAP))
            m_Near->accept(*nv);
        if (depth + bound.radius() >= cut)
            m_Far->accept(*nv);
    }

private:
    osg::ref_ptr<osg::ClipNode> m_Near, m_Far;
    double m_TexelSize, m_LowestZ;
    osg::ref_ptr<TCut> m_Cut;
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
        for (const osg::ref_ptr<osg::Geometry>& piece : Pieces(*geometry))
        {
            osg::Geometry* far = FarCopy(*piece, farState.get());
            far->setCullCallback(new CPieceCutCull(cut.get(), false));
            farGeode->addDrawable(far);
            piece->setCullCallback(new CPieceCutCull(cut.get(), true));
            nearPieces.push_back(piece);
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
    split->setCullCallback(new CFarGroundCull(nearPart.get(), farPart.get(), texelSize, geode->getBoundingBox().zMin(), cut.get()));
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
