// SCN_InvisibleWall.h - CInvisibleWall, a see-through textured surface made in code that a lesson
// shows at the edge of the airspace the model must stay in: a flat square, or a fan (a disc, or
// a cone when its centre is lifted), blended additively over the scene, its texture scrolling
// with the model. The invisible-wall lesson feature owns one and drives it every frame.
//
// The wall hangs once under the scene's far part, which every pass of the flight view draws
// exactly once (an additive surface reached through two parents would be drawn twice over).
#pragma once

#include <cstdint>

#include <osg/Array>
#include <osg/Group>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include "core/MathUtil.h"
#include "core/Str.h"

namespace osg
{
class Switch;
class MatrixTransform;
class Geometry;
}  // namespace osg
class CScene;

class CInvisibleWall
{
public:
    enum { SHAPE_SQUARE = 0, SHAPE_FAN = 1 };

    CInvisibleWall();
    ~CInvisibleWall();
    CInvisibleWall(const CInvisibleWall&) = delete;
    CInvisibleWall& operator=(const CInvisibleWall&) = delete;

    // Builds the wall in the loaded scene (nothing without one).
    void Init(const char* textureFile, int shape);
    // Placement, texture scroll (a, b: only their fractions count) and the fan's centre lift.
    void Place(const TVec3& position, const CMatrix3& rotation, float a, float b, float lift);
    // Edge length (square) or diameter (fan) in metres; the texture repeats once per metre.
    void SetTextureScale(float size);
    // Packed RGBA, red in the lowest byte.
    void SetColour(uint32_t rgba);
    void SetHidden(bool hidden);
    void RemoveFromScene();

    // Where the wall's texture came from (the fallbacks: the data folder, then the dummy).
    static CStr ResolveTexture(const char* file);
    static uint32_t Pack(const TColorRGBA8& c) { return (uint32_t)c.r | (uint32_t)c.g << 8 | (uint32_t)c.b << 16 | (uint32_t)c.a << 24; }

    // ---- fields
    osg::ref_ptr<osg::Switch> m_Switch;
    osg::MatrixTransform* m_pTransform = nullptr;
    osg::Vec4Array* m_pColours = nullptr;
    osg::Geometry* m_pGeometry = nullptr;
    osg::Vec3Array* m_pVertices = nullptr;
    osg::Vec2Array* m_pTexCoords = nullptr;
    int m_iShape = SHAPE_SQUARE;
    uint8_t m_bHidden = 1;
    uint32_t m_uColour = 0xFF000000u;   // opaque black
    float m_fSize = 1.0f;
    float m_fLift = 0.0f;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    CStr m_sTexturePath;

private:
    void BuildVertices();
    void BuildTexCoords();
    // The scene group holding the switch; forgotten by itself when a new scene replaces it.
    osg::observer_ptr<osg::Group> m_Parent;
};
