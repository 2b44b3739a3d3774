// GR_ViewPort.h - CViewPort, one view into the 3-D scene over an osgUtil::SceneView.
//
// A viewport is a rectangle of the program window (top-left origin, window pixels), a camera
// and the scene nodes it draws. It draws in one pass, or - when the camera is very close to
// the flown model - in two: the far part of the scene with far-reaching planes, then, after
// clearing only the depth buffer, the near part with a tiny near plane, so neither loses depth
// precision. The caller decides per frame which technique and planes to use. The library's
// automatic near/far is off and its LOD scale follows the field of view.
//
// The scene nodes are not owned; the SceneView keeps a reference to the last one it drew.
// Everything runs on the thread that owns the OpenGL context.
#pragma once

#include <osg/ref_ptr>

#include "core/MathUtil.h"

namespace osg
{
class Node;
}
namespace osgUtil
{
class SceneView;
}
class CStr;

// A window rectangle: x, y of the top-left corner, width, height (pixels).
class CRect
{
public:
    int x = 0, y = 0, w = 0, h = 0;

    CRect() {}
    CRect(int ax, int ay, int aw, int ah) : x(ax), y(ay), w(aw), h(ah) {}
    bool Contains(float px, float py) const { return x <= px && px < x + w && y <= py && py < y + h; }
};

class CViewPort
{
public:
    enum
    {
        PROJ_NONE = 0,
        PROJ_PERSPECTIVE = 1,
        PROJ_ORTHO = 2,
    };

    CViewPort();
    ~CViewPort();
    CViewPort(const CViewPort&) = delete;
    CViewPort& operator=(const CViewPort&) = delete;

    // ---- Set-up and camera ----
    void Reset();
    // Creates the SceneView (needs the OpenGL context current only when drawing). True.
    bool Init();
    void ReleaseSceneView();
    void SetRect(const CRect& rect) { m_Rect = rect; }
    const CRect& GetRect() const { return m_Rect; }
    void SetScene(osg::Node* node);
    void SetFarPartScene(osg::Node* node);
    void SetNearPartScene(osg::Node* node) { m_pNearPartScene = node; }
    void SetClearMask(unsigned mask);
    unsigned GetClearMask() const;
    void SetClearColor(const TColorRGBA8& colour);
    void SetEyePosition(const TVec3& eye);
    void SetLookAt(const TVec3& eye, const TVec3& centre, const TVec3& up);
    // centre = eye + attitude column 1 (forward), up = attitude column 2.
    void SetCameraFromAttitude(const TVec3& eye, const CMatrix3& attitude);
    void SetFOV(float degrees) { m_Fov = degrees; }
    float GetFOV() const { return m_Fov; }
    void SetPerspective(float nearPlane, float farPlane);
    void SetVeryNearPlanes(float farNear, float farFar, float nearNear, float nearFar);
    void SetVeryNear(bool on) { m_bVeryNear = on; }
    bool GetVeryNear() const { return m_bVeryNear; }
    void SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // 0 points, 1 lines, other: filled.
    void SetPolygonMode(int mode);
    int GetPolygonMode() const { return m_PolygonMode; }
    void SetLight(const TColorRGBA8& ambient, const TColorRGBA8& diffuse, const TColorRGBA8& specular,
                  const TVec3& position, float w, const TVec3& direction, float spotExponent, float spotCutoff,
                  float constantAttenuation, float linearAttenuation, float quadraticAttenuation);
    void SetDirectionalLight(const TColorRGBA8& ambient, const TColorRGBA8& diffuse, const TColorRGBA8& specular,
                             const TVec3& direction);

    // ---- Projection ----
    void ApplyPerspective(float nearPlane, float farPlane);
    void ApplyPassProjection(int pass);
    void ApplyOrtho();
    // For immediate-mode drawing in this viewport's 3-D coordinates.
    void ApplyGLMatrices();
    // The LOD scale the perspective projection gives for a vertical field of view (degrees).
    static float LodScaleForFov(float fovDeg);

    // ---- Drawing ----
    // pass 1 draws the single pass or the far part; pass 2 the near part (very-near only).
    // A rectangle given here replaces the stored one for this call only.
    void Render(const CRect* tempRect, int pass);
    // True when the last traversal drew anything of its scene (false before the first one, and
    // when everything was culled or there was no scene).
    bool DrewScene() const { return m_bDrewScene; }

    // ---- Picking and projection ----
    bool WorldToWindow(const TVec3& point, float* x, float* y) const;
    bool WorldToWindowFront(const TVec3& point, float* x, float* y) const;
    bool WorldToViewport(const TVec3& point, float* x, float* y) const;
    // The window point's ray crossing the level z = height; out unchanged and false otherwise.
    bool WindowToWorld(float x, float y, float height, TVec3* out) const;
    void GetMouseInViewport(int* x, int* y) const;
    void GetMouseInViewport2(int out[2]) const { GetMouseInViewport(&out[0], &out[1]); }
    void GetMouseInside(int out[2], bool* inside) const;
    void Dump(CStr& text) const;

    osgUtil::SceneView* GetSceneView() const { return m_SceneView.get(); }
    const TVec3& GetEye() const { return m_Eye; }
    bool IsInitialised() const { return m_bInitialised; }

private:
    void Traverse();

    osg::Node* m_pScene = nullptr;           // not owned
    osg::Node* m_pFarPartScene = nullptr;    // not owned
    osg::Node* m_pNearPartScene = nullptr;   // not owned
    bool m_bInitialised = false;
    bool m_bSceneChanged = true;
    bool m_bDrewScene = false;
    CRect m_Rect;
    osg::ref_ptr<osgUtil::SceneView> m_SceneView;
    TVec3 m_Eye;
    int m_ProjectionMode = PROJ_NONE;
    bool m_bVeryNear = false;
    float m_Fov = 0;
    float m_FullNear = 0.01f, m_FullFar = 10000;
    float m_PartFarNear = 0.01f, m_PartFarFar = 10000;
    float m_PartNearNear = 0.01f, m_PartNearFar = 10000;
    float m_OrthoLeft = 0, m_OrthoRight = 0, m_OrthoBottom = 0, m_OrthoTop = 0, m_OrthoNear = 0, m_OrthoFar = 0;
    int m_PolygonMode = 2;
};
