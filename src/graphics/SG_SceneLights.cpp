// SG_SceneLights.cpp - the scene's two lights: light 0 is the flight view's own SceneView
// light (the sun), light 1 the scenario's start light switched in both scene parts.
#include <cmath>

#include <osg/GL>
#include <osg/Light>
#include <osg/LightSource>
#include <osgUtil/SceneView>

#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"

// Sets up, switches and reports the scene's lights. CSceneLights::Init prepares light 0 by
// borrowing the light of g_pFlightViewPort's SceneView, so that pointer must be set first; it then
// creates light 1 under both scene parts, gives it defaults and leaves it off. The setters do
// nothing while an object has no light. With g_bDebugSceneLights on, BuildDebugText collects the
// values and draws the cone through OpenGL, and DrawDebugText shows the collected text.
CViewPort* g_pFlightViewPort = nullptr;
bool g_bDebugSceneLights = false;

void CSceneLight::Init(int n, osg::Group* farPart, osg::Group* nearPart)
{
    if (n != 0)
    {
        Create(n, farPart, nearPart);
        return;
    }
    // Only a reference: the flight view sets it from the sun every frame.
    if (g_pFlightViewPort && g_pFlightViewPort->GetSceneView())
        m_pLight = g_pFlightViewPort->GetSceneView()->getLight();
    // getStateSet does not create a state set, so either pointer may stay null; Enable tests both.
    m_pStateSetFar = farPart ? farPart->getStateSet() : nullptr;
    m_pStateSetNear = nearPart ? nearPart->getStateSet() : nullptr;
}

void CSceneLight::Create(int n, osg::Group* node1, osg::Group* node2)
{
    // A second call keeps the existing light instead of adding another source, and one missing
    // part means no light at all.
    if (m_pLight || !node1 || !node2)
        return;
    m_Source = new osg::LightSource();
    m_Source->getLight()->setLightNum(n);
    // In the relative frame the position and direction pass through the matrices above the source;
    // an absolute frame would tie them to the eye.
    m_Source->setReferenceFrame(osg::LightSource::RELATIVE_RF);
    m_pLight = m_Source->getLight();
    node1->addChild(m_Source.get());
    // The same node hangs under both parts, so one setter call changes the light in both.
    node2->addChild(m_Source.get());
    m_Number = n;
    m_pStateSetFar = node1->getOrCreateStateSet();
    m_pStateSetNear = node2->getOrCreateStateSet();
}

void CSceneLight::Enable(bool on)
{
    // Switching on is recorded even without a light; switching off without one is ignored.
    if (on || m_pLight)
    {
        // Light 0 has no number of its own: it is never switched here.
        if (m_Number >= 0)
        {
            const osg::StateAttribute::GLModeValue value = on ? osg::StateAttribute::ON : osg::StateAttribute::OFF;
            if (m_pStateSetFar)
                m_pStateSetFar->setMode(GL_LIGHT0 + m_Number, value);
            if (m_pStateSetNear)
                m_pStateSetNear->setMode(GL_LIGHT0 + m_Number, value);
        }
        m_bEnabled = on;
    }
}

void CSceneLight::SetPosition(float x, float y, float z)
{
    // The fourth coordinate 1 makes the light positional; with 0 it would be directional, and
    // attenuation and spot cone would not apply.
    if (m_pLight)
        m_pLight->setPosition(osg::Vec4(x, y, z, 1));
}

void CSceneLight::SetDirection(float x, float y, float z)
{
    if (m_pLight)
        m_pLight->setDirection(osg::Vec3(x, y, z));
}

void CSceneLight::SetDefaults()
{
    if (!m_pLight)
        return;
    m_pLight->setAmbient(osg::Vec4(0, 0, 0, 1));
    m_pLight->setDiffuse(osg::Vec4(0.9f, 0.9f, 0.9f, 1));
    m_pLight->setSpecular(osg::Vec4(0.9f, 0.9f, 0.9f, 1));
    m_pLight->setConstantAttenuation(1);
    m_pLight->setLinearAttenuation(0);
    // The factor is 1 / (1 + 0.001 d^2): at distance 100 it is 1 / 11, about 0.09.
    m_pLight->setQuadraticAttenuation(0.001f);
    m_pLight->setSpotExponent(2);
    // The cut-off is the half angle in degrees, so the full cone spans 140.
    m_pLight->setSpotCutoff(70);
}

// Besides appending text this issues OpenGL calls, so it needs a current context.
void CSceneLight::Dump(CStr& text) const
{
    if (m_Number == -1 || !m_pLight)
        return;
    const osg::Vec4& p = m_pLight->getPosition();
    const osg::Vec3& d = m_pLight->getDirection();
    const osg::Vec4 &a = m_pLight->getAmbient(), &df = m_pLight->getDiffuse(), &s = m_pLight->getSpecular();
    text.AppendFormat("  Enable      %d\n", m_bEnabled ? 1 : 0);
    text.Append("\n");
    text.AppendFormat("  Position    (%6.2f, %6.2f, %6.2f)\n", p.x(), p.y(), p.z());
    text.AppendFormat("  Direction   (%6.2f, %6.2f, %6.2f)\n", d.x(), d.y(), d.z());
    text.Append("\n");
    text.AppendFormat("  Ambient     (%6.2f, %6.2f, %6.2f)\n", a.x(), a.y(), a.z());
    text.AppendFormat("  Diffuse     (%6.2f, %6.2f, %6.2f)\n", df.x(), df.y(), df.z());
    text.AppendFormat("  Specular    (%6.2f, %6.2f, %6.2f)\n", s.x(), s.y(), s.z());
    text.AppendFormat("  SpotCutoff  %f\n", m_pLight->getSpotCutoff());

    // The cone: 16 lines of 100 m along the direction tilted by the cut-off, turned about it.
    TVec3 dir, pos;
    dir.Set(d.x(), d.y(), d.z());
    pos.Set(p.x(), p.y(), p.z());
    if (Vec3Normalize(&dir) == 0)
        return;
    // A direction close to the z axis gives a nearly zero cross product with it, so the x axis is
    // used there.
    TVec3 side = std::fabs(dir.z) < 0.9f ? Vec3Cross(dir, TVec3{0, 0, 1}) : Vec3Cross(dir, TVec3{1, 0, 0});
    Vec3Normalize(&side);
    const TVec3 up = Vec3Cross(side, dir);
    const float cutoff = m_pLight->getSpotCutoff() * DEG_TO_RAD;
    const TColorRGBA8& white = g_StdColors[43];
    GR_EndTexturing2D();
    glColor4ub(white.r, white.g, white.b, white.a);
    glBegin(GL_LINES);
    for (int i = 0; i < 16; i++)
    {
        // The step is a sixteenth of a full turn, 22.5 degrees; i = 4 gives 90 degrees, where
        // radial equals up.
        const float turn = i * 0.39269908f;
        const TVec3 radial = side * std::cos(turn) + up * std::sin(turn);
        // With a cut-off of 70 degrees the end lies 34.2 m along the direction and 94.0 m out from
        // the axis.
        const TVec3 end = pos + (dir * std::cos(cutoff) + radial * std::sin(cutoff)) * 100.0f;
        glVertex3f(pos.x, pos.y, pos.z);
        glVertex3f(end.x, end.y, end.z);
    }
    glEnd();
}

void CSceneLights::Init(osg::Group* farPart, osg::Group* nearPart)
{
    m_Lights[0].Init(0, farPart, nearPart);
    m_Lights[1].Init(1, farPart, nearPart);
    // The defaults must follow Init, which creates the light they are written to.
    m_Lights[1].SetDefaults();
    m_Lights[1].Enable(false);
}

void CSceneLights::BuildDebugText()
{
    if (!g_bDebugSceneLights)
        return;
    m_DebugText = "";
    for (int i = 0; i < 2; i++)
    {
        m_DebugText.AppendFormat("SceneLight[%d]\n", i);
        m_Lights[i].Dump(m_DebugText);
        m_DebugText.Append("\n");
    }
}

void CSceneLights::DrawDebugText()
{
    if (!g_bDebugSceneLights)
        return;
    g_GRColor = g_StdColors[59];
    g_GRTextFlags = 9;
    GR_DrawText(F_08_PixelShadow_NP, 50, 50, m_DebugText.Get());
}
