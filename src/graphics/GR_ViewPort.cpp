// GR_ViewPort.cpp - camera, projections, the one- and two-pass rendering and picking of a
// 3-D viewport.
#include "graphics/GR_ViewPort.h"

#include <cmath>

#include <osg/BlendFunc>
#include <osg/GL>
#include <osg/LightModel>
#include <osg/PolygonMode>
#include <osgUtil/RenderStage>
#include <osgUtil/SceneView>

#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"

namespace
{
// The traversal mask that DO_NOT_COMPUTE_NEAR_FAR and culling read; 7 = view frustum sides,
// near and far planes, without small-feature culling, so tiny distant lights and markers stay.
const osg::CullSettings::CullingMode CULL_SIDES_NEAR_FAR = osg::CullSettings::VIEW_FRUSTUM_CULLING;

// Timing is optional: without a statistics object both helpers do nothing. A start and its stop
// are matched by name, so the two strings must be identical.
void StatStart(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Start(name);
}

void StatStop(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Stop(name);
}

TGRRect ToGR(const CRect& r)
{
    TGRRect out;
    out.x = r.x;
    out.y = r.y;
    out.w = r.w;
    out.h = r.h;
    return out;
}
}

// Puts the viewport in its unset state; no SceneView exists until Init, and until then the methods
// that need one return early.
CViewPort::CViewPort() { Reset(); }

CViewPort::~CViewPort() { ReleaseSceneView(); }

void CViewPort::Reset()
{
    m_pScene = m_pFarPartScene = m_pNearPartScene = nullptr;
    m_bInitialised = false;
    m_bSceneChanged = true;
    // A negative size makes the rectangle contain no point (x cannot be both >= 0 and < -1), so
    // hit tests fail until SetRect gives a real one.
    m_Rect = CRect(0, 0, -1, -1);
    // The viewport is the SceneView's only holder: dropping the reference frees it (merely
    // forgetting the pointer would leak it on every Init).
    m_SceneView = nullptr;
    m_ProjectionMode = PROJ_NONE;
    m_bVeryNear = false;
    m_Fov = 0;
    m_FullNear = m_PartFarNear = m_PartNearNear = 0.01f;
    m_FullFar = m_PartFarFar = m_PartNearFar = 10000.0f;
    m_OrthoLeft = m_OrthoRight = m_OrthoBottom = m_OrthoTop = m_OrthoNear = m_OrthoFar = 0;
    m_PolygonMode = 2;
}

bool CViewPort::Init()
{
    // Drops any earlier SceneView and forgets the scene nodes, rectangle, field of view and
    // planes, so the caller must set all of these after Init, not before it.
    Reset();
    m_bInitialised = true;
    LOGMSG(LOGF_INFO, "INIT", "ViewPort SceneView");
    m_SceneView = new osgUtil::SceneView(nullptr);
    LOGMSG(LOGF_INFO, "INIT", "ViewPort SceneView defaults");
    // 30 = SKY_LIGHT | COMPILE_GLOBJECTS_AT_INIT | APPLY_GLOBAL_DEFAULTS | CLEAR_GLOBAL_STATESET.
    m_SceneView->setDefaults(osgUtil::SceneView::SKY_LIGHT | osgUtil::SceneView::COMPILE_GLOBJECTS_AT_INIT |
                             osgUtil::SceneView::APPLY_GLOBAL_DEFAULTS |
                             osgUtil::SceneView::CLEAR_GLOBAL_STATESET);
    LOGMSG(LOGF_INFO, "INIT", "ViewPort SceneView clear");
    m_SceneView->getCamera()->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Goes through the SceneView's camera, so it has to come after the SceneView is created.
    SetClearColor(g_StdColors[56]);
    // No ambient light besides the lights' own ambient terms.
    osg::StateSet* global = m_SceneView->getGlobalStateSet();
    // The defaults may already have put a light model in the global state set. It is changed in
    // place, and one is added only when none is found.
    osg::LightModel* model =
        dynamic_cast<osg::LightModel*>(global->getAttribute(osg::StateAttribute::LIGHTMODEL));
    if (!model)
    {
        model = new osg::LightModel();
        global->setAttributeAndModes(model, osg::StateAttribute::ON);
    }
    model->setAmbientIntensity(osg::Vec4(0, 0, 0, 1));
    // Blending as the 2-D layer leaves it, which the scene has always been drawn with: a
    // drawable without a blending mode of its own keeps its translucent vertex colours. Opaque
    // drawables switch it off for themselves (MarkOpaqueDrawables).
    global->setMode(GL_BLEND, osg::StateAttribute::ON);
    global->setAttribute(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    return true;
}

// Afterwards the setters still store their values but no longer reach a camera, Render does
// nothing, and the projection queries return false.
void CViewPort::ReleaseSceneView() { m_SceneView = nullptr; }

// Only the raw pointer is kept here, so the node must outlive its use by this viewport or be
// replaced first. The SceneView is given it at the next single-pass Render.
void CViewPort::SetScene(osg::Node* node)
{
    m_pScene = node;
    m_bSceneChanged = true;
}

void CViewPort::SetFarPartScene(osg::Node* node)
{
    m_pFarPartScene = node;
    m_bSceneChanged = true;
}

void CViewPort::SetClearMask(unsigned mask)
{
    if (m_SceneView)
        m_SceneView->getCamera()->setClearMask(mask);
}

unsigned CViewPort::GetClearMask() const { return m_SceneView ? m_SceneView->getCamera()->getClearMask() : 0; }

// Channels go from 0..255 to the 0..1 that OpenGL expects: 255 becomes 1.0 and 51 becomes 0.2.
void CViewPort::SetClearColor(const TColorRGBA8& c)
{
    if (m_SceneView)
        m_SceneView->getCamera()->setClearColor(osg::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
}

// Sets a camera without rotation, so it looks along minus z with y up. With the eye at (10, 20,
// 500), the world point (10, 20, 0) lands at (0, 0, -500) in camera space, 500 units straight
// ahead.
void CViewPort::SetEyePosition(const TVec3& eye)
{
    m_Eye = eye;
    if (m_SceneView)
        m_SceneView->setViewMatrix(osg::Matrixd::translate(-eye.x, -eye.y, -eye.z));
}

void CViewPort::SetLookAt(const TVec3& eye, const TVec3& centre, const TVec3& up)
{
    // The eye is kept beside the view matrix because WorldToWindowFront measures directions from
    // it; whatever moves the camera must update both.
    m_Eye = eye;
    if (m_SceneView)
        m_SceneView->setViewMatrixAsLookAt(osg::Vec3d(eye.x, eye.y, eye.z), osg::Vec3d(centre.x, centre.y, centre.z),
                                           osg::Vec3d(up.x, up.y, up.z));
}

void CViewPort::SetCameraFromAttitude(const TVec3& eye, const CMatrix3& attitude)
{
    const TVec3 forward = attitude.GetColumn(1);
    // The centre lies one column length ahead of the eye. Only its direction matters to the view,
    // not its distance.
    SetLookAt(eye, eye + forward, attitude.GetColumn(2));
}

// Only records the mode and planes; the matrix is built at the next pass 1 of Render or by a
// direct ApplyPerspective. SetOrtho, in contrast, takes effect at once.
void CViewPort::SetPerspective(float nearPlane, float farPlane)
{
    m_ProjectionMode = PROJ_PERSPECTIVE;
    m_FullNear = nearPlane;
    m_FullFar = farPlane;
}

// The first pair serves pass 1 (far part), the second pass 2 (near part). They are used only while
// very-near is on and a near part scene is set.
void CViewPort::SetVeryNearPlanes(float farNear, float farFar, float nearNear, float nearFar)
{
    m_PartFarNear = farNear;
    m_PartFarFar = farFar;
    m_PartNearNear = nearNear;
    m_PartNearFar = nearFar;
}

void CViewPort::SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    m_OrthoLeft = left;
    m_OrthoRight = right;
    m_OrthoBottom = bottom;
    m_OrthoTop = top;
    m_OrthoNear = nearPlane;
    m_OrthoFar = farPlane;
    // Also switches the projection mode, so later single-pass renders stay orthographic until
    // SetPerspective is called.
    ApplyOrtho();
}

void CViewPort::SetPolygonMode(int mode)
{
    m_PolygonMode = mode;
    if (!m_SceneView)
        return;
    osg::PolygonMode::Mode m = mode == 0 ? osg::PolygonMode::POINT : mode == 1 ? osg::PolygonMode::LINE
                                                                                : osg::PolygonMode::FILL;
    // A state set holds one polygon mode, so the new attribute replaces the one from an earlier
    // call. Being global state, it applies to drawables that set no mode of their own.
    m_SceneView->getGlobalStateSet()->setAttribute(new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, m));
}

// Changes the SceneView's own light, so nothing happens before Init. With w = 0 the position is a
// direction towards a light at infinity; otherwise it is a point in space.
void CViewPort::SetLight(const TColorRGBA8& ambient, const TColorRGBA8& diffuse, const TColorRGBA8& specular,
                         const TVec3& position, float w, const TVec3& direction, float spotExponent,
                         float spotCutoff, float constantAttenuation, float linearAttenuation,
                         float quadraticAttenuation)
{
    osg::Light* light = m_SceneView ? m_SceneView->getLight() : nullptr;
    if (!light)
        return;
    const auto v4 = [](const TColorRGBA8& c) { return osg::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
    light->setAmbient(v4(ambient));
    light->setDiffuse(v4(diffuse));
    light->setSpecular(v4(specular));
    light->setPosition(osg::Vec4(position.x, position.y, position.z, w));
    light->setDirection(osg::Vec3(direction.x, direction.y, direction.z));
    light->setSpotExponent(spotExponent);
    light->setSpotCutoff(spotCutoff);
    light->setConstantAttenuation(constantAttenuation);
    light->setLinearAttenuation(linearAttenuation);
    light->setQuadraticAttenuation(quadraticAttenuation);
}

void CViewPort::SetDirectionalLight(const TColorRGBA8& ambient, const TColorRGBA8& diffuse,
                                    const TColorRGBA8& specular, const TVec3& direction)
{
    TVec3 down;
    down.Set(0, 0, -1);
    // The given direction is the way the light travels, while OpenGL wants the way towards the
    // light, hence the minus: light falling along (0, 0, -1) gets position (0, 0, 1, 0). A cutoff
    // of 180 means no spot cone, so `down` has no effect, and the attenuation 1, 0, 0 leaves the
    // strength constant.
    SetLight(ambient, diffuse, specular, -direction, 0, down, 0, 180, 1, 0, 0);
}

// ---------------------------------------------------------------- projection

float CViewPort::LodScaleForFov(float fovDeg)
{
    // The scale follows the sine of half the field of view, in two straight pieces that meet at
    // 1.0 for s = 0.28 and are clamped to 0.01 and 1.5 at the ends. The library multiplies LOD
    // distances by it, so a narrow, zoomed-in view gets finer models. For 60 degrees s is 0.5,
    // giving 1 + 0.22 * 0.5 / 0.25 = 1.44.
    const float s = std::sin(fovDeg * 0.5f * 0.017453292f);
    if (s <= 0.009f)
        return 0.01f;
    if (s >= 0.53f)
        return 1.5f;
    if (s < 0.28f)
        return 0.01f + (s - 0.009f) * (1.0f - 0.01f) / (0.28f - 0.009f);
    return 1.0f + (s - 0.28f) * (1.5f - 1.0f) / (0.53f - 0.28f);
}

void CViewPort::ApplyPerspective(float nearPlane, float farPlane)
{
    if (!m_SceneView)
        return;
    m_SceneView->setLODScale(LodScaleForFov(m_Fov));
    // Otherwise the cull traversal would fit the planes to the scene and override the ones passed
    // in, which the two-pass technique depends on.
    m_SceneView->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    m_SceneView->setCullingMode(CULL_SIDES_NEAR_FAR);
    // A rectangle of zero height gets a square aspect instead of a division by zero.
    const double aspect = m_Rect.h != 0 ? (double)m_Rect.w / (double)m_Rect.h : 1.0;
    m_SceneView->setProjectionMatrixAsPerspective(m_Fov, aspect, nearPlane, farPlane);
    // The matrix is also loaded into OpenGL directly, for immediate-mode drawing. This needs the
    // context current and leaves GL_PROJECTION as the matrix mode.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m_SceneView->getProjectionMatrix().ptr());
}

void CViewPort::ApplyPassProjection(int pass)
{
    // The same condition as in Render decides the technique. Without a near part scene the full
    // planes apply whatever the pass; in the two-pass technique a pass other than 1 or 2 leaves
    // the projection alone.
    if (!m_bVeryNear || !m_pNearPartScene)
        ApplyPerspective(m_FullNear, m_FullFar);
    else if (pass == 1)
        ApplyPerspective(m_PartFarNear, m_PartFarFar);
    else if (pass == 2)
        ApplyPerspective(m_PartNearNear, m_PartNearFar);
}

void CViewPort::ApplyOrtho()
{
    m_ProjectionMode = PROJ_ORTHO;
    if (!m_SceneView)
        return;
    m_SceneView->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    // Culls against the four sides only, so objects beyond the near or far plane still reach
    // OpenGL, which clips them there.
    m_SceneView->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_SIDES_CULLING);
    m_SceneView->setProjectionMatrixAsOrtho(m_OrthoLeft, m_OrthoRight, m_OrthoBottom, m_OrthoTop, m_OrthoNear,
                                            m_OrthoFar);
}

// Uses the projection and view the SceneView holds now, so after a two-pass frame the planes are
// those of the near part. Leaves GL_MODELVIEW as the matrix mode.
void CViewPort::ApplyGLMatrices()
{
    GR_SetViewport(ToGR(m_Rect), "ViewPort");
    if (!m_SceneView)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m_SceneView->getProjectionMatrix().ptr());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m_SceneView->getViewMatrix().ptr());
}

// ---------------------------------------------------------------- drawing

namespace
{
// A bin keeps its drawables either grouped by state or as a sorted list, and can hold nested bins,
// so both lists and then the children are searched, stopping at the first find.
bool HasLeaves(const osgUtil::RenderBin* bin)
{
    if (!bin->getStateGraphList().empty() || !bin->getRenderLeafList().empty())
        return true;
    for (const auto& child : bin->getRenderBinList())
        if (child.second.valid() && HasLeaves(child.second.get()))
            return true;
    return false;
}
}  // namespace

// Runs update, cull and draw on the scene data and projection set beforehand. It does not test the
// SceneView; Render has done so before calling it.
void CViewPort::Traverse()
{
    StatStart("update");
    m_SceneView->update();
    StatStop("update");
    StatStart("cull");
    m_SceneView->cull();
    StatStop("cull");
    // The library leaves its own state behind; the 2-D layer and immediate-mode drawing that
    // follow must find theirs.
    // The library tracks the texturing it set itself; a textured 2-D draw before may have left
    // it on.
    GR_EndTexturing2D();
    glPushAttrib(0xFFFFF);
    // The library believes blending is as it last set it; the 2-D layer has switched it since.
    // Told the truth, it switches it on and off per drawable as their state sets ask.
    glDisable(GL_BLEND);
    if (osg::State* state = m_SceneView->getState())
        state->haveAppliedMode(GL_BLEND, osg::StateAttribute::OFF);
    StatStart("draw");
    m_SceneView->draw();
    StatStop("draw");
    // Pairs with the push above, giving the 2-D layer back its blending and other attributes as
    // they were before the draw.
    glPopAttrib();
    // Culling has filled the render stage, so leaves there mean something survived it. Each
    // traversal overwrites the answer: after a two-pass frame it speaks for the near part alone.
    m_bDrewScene = m_SceneView->getRenderStage() && HasLeaves(m_SceneView->getRenderStage());
}

void CViewPort::Render(const CRect* tempRect, int pass)
{
    if (!m_SceneView)
        return;
    // The temporary rectangle goes into the member because the viewport and the aspect ratio are
    // taken from there. Past this point the function must not return early, or the stored
    // rectangle would be lost.
    const CRect saved = m_Rect;
    if (tempRect)
        m_Rect = *tempRect;

    // The viewport is set in pass 1 only and pass 2 draws into it, so both passes of a frame need
    // the same rectangle.
    if (pass == 1)
    {
        GR_SetViewport(ToGR(m_Rect), "ViewPort");
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(m_SceneView->getViewMatrix().ptr());
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(m_SceneView->getProjectionMatrix().ptr());
        // The rectangle counts down from the top, OpenGL up from the bottom: on a screen 768 high,
        // y = 100 with h = 200 gives a lower edge of 768 - 100 - 200 = 468.
        m_SceneView->setViewport(m_Rect.x, GR_GetScreenHeight() - m_Rect.y - m_Rect.h, m_Rect.w, m_Rect.h);
    }

    if (m_bVeryNear && m_pNearPartScene)
    {
        if (pass == 1)
        {
            // This timing runs across both calls and is stopped at the end of pass 2, so pass 1
            // must be followed by pass 2 in the same frame.
            StatStart("Render3D VeryNear Technique");
            m_SceneView->setSceneData(m_pFarPartScene);
            m_bSceneChanged = false;
            ApplyPassProjection(1);
            Traverse();
        }
        else if (pass == 2)
        {
            const unsigned mask = GetClearMask();
            // Clearing depth alone keeps the far part's colours while letting the near part draw
            // over them everywhere, since depths from the two sets of planes cannot be compared.
            // The caller's mask is put back for the next pass 1.
            SetClearMask(GL_DEPTH_BUFFER_BIT);
            m_SceneView->setSceneData(m_pNearPartScene);
            m_bSceneChanged = false;
            ApplyPassProjection(2);
            Traverse();
            SetClearMask(mask);
            StatStop("Render3D VeryNear Technique");
        }
    }
    else if (pass == 1)
    {
        StatStart("Render3D Root");
        if (m_pScene)
        {
            m_SceneView->setSceneData(m_pScene);
            m_bSceneChanged = false;
        }
        // The projection is applied even without a scene, so that picking and immediate-mode
        // drawing can use it. With PROJ_NONE the SceneView keeps the one it has.
        if (m_ProjectionMode == PROJ_PERSPECTIVE)
            ApplyPerspective(m_FullNear, m_FullFar);
        else if (m_ProjectionMode == PROJ_ORTHO)
            ApplyOrtho();
        if (m_pScene)
            Traverse();
        StatStop("Render3D Root");
    }
    m_Rect = saved;
}

// ---------------------------------------------------------------- picking and projection

bool CViewPort::WorldToWindow(const TVec3& point, float* x, float* y) const
{
    if (!m_SceneView)
        return false;
    osg::Vec3 window;
    // Uses the SceneView's current view, projection and viewport, so the result belongs to the
    // last Render. A point behind the camera can also project to a window position;
    // WorldToWindowFront rules that out.
    const bool ok = m_SceneView->projectObjectIntoWindow(osg::Vec3(point.x, point.y, point.z), window);
    *x = window.x();
    *y = (float)GR_GetScreenHeight() - window.y();
    return ok;
}

bool CViewPort::WorldToWindowFront(const TVec3& point, float* x, float* y) const
{
    if (!m_SceneView)
        return false;
    const osg::Matrixd& view = m_SceneView->getViewMatrix();
    // The camera looks along minus the third column of the view rotation (row-vector storage:
    // elements (0,2), (1,2), (2,2)).
    TVec3 look;
    look.Set((float)-view(0, 2), (float)-view(1, 2), (float)-view(2, 2));
    const TVec3 toPoint = point - m_Eye;
    // Accepts only points less than 90 degrees off the viewing direction. Written as a negated
    // "less than", it also rejects an angle that is not a number.
    if (!(AngleBetweenVectors(look, toPoint) < 1.5707964f))
        return false;
    // The true returned next means the point is ahead of the camera; it may still lie outside the
    // rectangle, which WorldToViewport checks.
    WorldToWindow(point, x, y);
    return true;
}

bool CViewPort::WorldToViewport(const TVec3& point, float* x, float* y) const
{
    // The order matters: x and y are read only after the first call has succeeded and filled them.
    return WorldToWindowFront(point, x, y) && m_Rect.Contains(*x, *y);
}

bool CViewPort::WindowToWorld(float x, float y, float height, TVec3* out) const
{
    if (!m_SceneView)
        return false;
    osg::Vec3 nearPoint, farPoint;
    const float glY = (float)GR_GetScreenHeight() - y;
    // Gives the ends of the pixel's line of sight on the near and far planes; the coordinates are
    // cut to whole pixels first.
    if (!m_SceneView->projectWindowXYIntoObject((int)x, (int)glY, nearPoint, farPoint))
        return false;
    // Heights of both ends relative to the wanted level. The same sign means the ray stays on one
    // side and never crosses it within the planes.
    const float z0 = nearPoint.z() - height, z1 = farPoint.z() - height;
    if ((z0 > 0 && z1 > 0) || (z0 < 0 && z1 < 0))
        return false;
    float t = 0.5f;
    // The crossing is found by linear interpolation: ends at 100 above and 300 below give t = 100
    // / 400 = 0.25 of the way from near to far. A ray lying practically in the level has no single
    // crossing, so its midpoint is taken and the division by almost zero avoided.
    if (std::fabs(nearPoint.z() - farPoint.z()) >= 1e-6f)
        t = z0 / (z0 - z1);
    out->x = nearPoint.x() + t * (farPoint.x() - nearPoint.x());
    out->y = nearPoint.y() + t * (farPoint.y() - nearPoint.y());
    out->z = height;
    return true;
}

// The result is relative to the rectangle's top-left corner and is not clamped: left of or above
// it the values are negative.
void CViewPort::GetMouseInViewport(int* x, int* y) const
{
    int mx = 0, my = 0;
    GetInputMousePos(mx, my);
    *x = mx - m_Rect.x;
    *y = my - m_Rect.y;
}

// The position is written even when the mouse is outside. The right and lower edges are exclusive,
// so a width of 200 accepts 0 to 199.
void CViewPort::GetMouseInside(int out[2], bool* inside) const
{
    GetMouseInViewport(&out[0], &out[1]);
    *inside = out[0] >= 0 && out[0] < m_Rect.w && out[1] >= 0 && out[1] < m_Rect.h;
}

void CViewPort::Dump(CStr& text) const
{
    text.AppendFormat("Rect [x %i, y %i, w %i, h %i]\n", m_Rect.x, m_Rect.y, m_Rect.w, m_Rect.h);
    text.Append("\n");
    text.AppendFormat("VFOV [%f]\n", m_Fov);
    text.Append("\n");
    // The star marks the planes chosen by the very-near flag alone; Render also requires a near
    // part scene before it uses the part planes.
    const char* full = m_bVeryNear ? " " : "*";
    const char* part = m_bVeryNear ? "*" : " ";
    text.AppendFormat("%sPersp Near/Far Full     [%f][%f]\n", full, m_FullNear, m_FullFar);
    text.AppendFormat("%sPersp Near/Far PartFar  [%f][%f]\n", part, m_PartFarNear, m_PartFarFar);
    text.AppendFormat("%sPersp Near/Far PartNear [%f][%f]\n", part, m_PartNearNear, m_PartNearFar);
    text.Append("\n");
    text.AppendFormat("Ortho Near [%f]\n", m_OrthoNear);
    text.AppendFormat("Ortho Far [%f]\n", m_OrthoFar);
    text.AppendFormat("Ortho meters [Left %f, Right %f, Top %f, Bottom %f]\n", m_OrthoLeft, m_OrthoRight, m_OrthoTop,
                      m_OrthoBottom);
}
