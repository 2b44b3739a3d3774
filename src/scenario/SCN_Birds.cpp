// SCN_Birds.cpp - the flock of birds: see SCN_Birds.h.
#include "scenario/SCN_Birds.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/MessageBoard.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Texture.h"
#include "input/J2_UserCommands.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"

#include <GL/gl.h>

CBirds* g_pBirds = nullptr;

namespace
{
bool s_bBirdsEnabled = false;

// The circling centre lies this far east of and above the start, m.
constexpr float CENTRE_EAST_M = 50.0f;
constexpr float CENTRE_UP_M = 50.0f;
// Its circle: mean radius, m, and the time of one turn, s.
constexpr float CENTRE_RADIUS_M = 40.0f;
constexpr float CENTRE_TURN_S = 240.0f;
// The radius wobbles by this much, m, over this period, s (not a multiple of the turn, so the
// path does not repeat soon).
constexpr float WOBBLE_AMPLITUDE_M = 10.0f;
constexpr float WOBBLE_PERIOD_S = 46.783627f;
// The birds leave the thermal this far above their own height, m.
constexpr float THERMAL_EXIT_M = 10.0f;
// They take a thermal whose axis rises within this distance of their home (the point their
// circling centre turns round), m; one further out leaves them circling over the field.
constexpr float THERMAL_REACH_M = 150.0f;
// They start within this distance of the start, in x and in y, m.
constexpr float START_SPREAD_M = 20.0f;
// The model repels birds within this distance, m; within the nearer one the bird is "hit".
constexpr float AVOID_RADIUS_M = 10.0f;
constexpr float HIT_RADIUS_M = 5.0f;
// Below this distance the push would grow without bound: none is applied, m.
constexpr float AVOID_MIN_M = 0.1f;
// A bird within reach of the model: game event of class 9.
constexpr int BIRD_EVENT = 0x91;
// Half the quad's side, m.
constexpr float HALF_SIZE_M = 0.45f;

constexpr float TWO_PI = 6.2831853f;

TVec3 Horizontal(const TVec3& v) { return {v.x, v.y, 0.0f}; }
}  // namespace

void SetBirdsEnabled(bool enabled)
{
    s_bBirdsEnabled = enabled;
    if (g_pBirds)
        g_pBirds->SetEnabled(enabled);
}

bool AreBirdsEnabled() { return g_pBirds ? g_pBirds->IsEnabled() : s_bBirdsEnabled; }

// ---------------------------------------------------------------- life

CBirds::CBirds()
{
    for (CBird& b : m_Birds)
        b.m_nTexture = g_pTextureList ? g_pTextureList->LoadTexture("Bird.tga") : -1;
    m_pWobble = new CSignalGenSine(WOBBLE_PERIOD_S, WOBBLE_AMPLITUDE_M);
    m_bEnabled = g_pConfigPropertySet ? g_pConfigPropertySet->m_bViewBirds : s_bBirdsEnabled;
}

CBirds::~CBirds()
{
    delete m_pWobble;
    for (CBird& b : m_Birds)
        if (b.m_nTexture >= 0 && g_pTextureList)
            g_pTextureList->ReleaseTexture(b.m_nTexture);
}

TVec3 CBirds::Home() const
{
    return g_pScenario ? g_pScenario->GetModelStartPosition() + TVec3{CENTRE_EAST_M, 0.0f, CENTRE_UP_M} : m_Centre;
}

bool CBirds::IsThermalInReach() const
{
    if (!g_pWind || !g_pWind->GetThermal().m_bActive)
        return false;
    const TVec3 d = Horizontal(g_pWind->GetThermal().m_Position - Home());
    return Vec3Dot(d, d) < THERMAL_REACH_M * THERMAL_REACH_M;
}

void CBirds::Reset()
{
    m_fWobbleTime = 0.0f;
    m_fCirclingTime = 0.0f;
    if (g_pScenario)
        m_Centre = Home();
    // Round the start, where the pilot looks; a site's origin may lie far from its field.
    const TVec3 start = g_pScenario ? g_pScenario->GetModelStartPosition() : TVec3{};
    m_Random.Seed(0);
    for (int i = 0; i < BIRD_COUNT; i++)
    {
        CBird& b = m_Birds[i];
        const int r1 = m_Random.Next(), r2 = m_Random.Next(), r3 = m_Random.Next(), r4 = m_Random.Next();
        b.m_fMass = 0.25f;
        const float spread = 2.0f * START_SPREAD_M / RANDOM_MAX;
        b.m_Position = {start.x + r2 * spread - START_SPREAD_M, start.y + r1 * spread - START_SPREAD_M, m_Centre.z - i};
        b.m_Velocity = {r4 * 4.0f / RANDOM_MAX - 2.0f, r3 * 4.0f / RANDOM_MAX - 2.0f, 0.0f};
    }
}

// ---------------------------------------------------------------- steps

void CBirds::Update(float dt)
{
    if (!m_bEnabled || !g_pScenario)
        return;
    m_fCirclingTime += dt;
    m_fWobbleTime += dt;
    const float R = CENTRE_RADIUS_M + WOBBLE_AMPLITUDE_M * std::sin(TWO_PI * m_fWobbleTime / WOBBLE_PERIOD_S);
    const float A = TWO_PI * m_fCirclingTime / CENTRE_TURN_S;
    m_Centre = Home() + TVec3{R * std::cos(A), R * std::sin(A), 0.0f};
    for (int i = 0; i < BIRD_COUNT; i++)
        StepBird(i, dt);
}

TVec3 CBirds::CentreForce(const CBird& b) const
{
    const TVec3 d{m_Centre.x - b.m_Position.x, m_Centre.y - b.m_Position.y, 0.0f};
    const float L = std::sqrt(Vec3Dot(d, d));
    if (L == 0.0f)
        return {};
    return d * (0.001f * std::max(L, 0.1f) / L);
}

TVec3 CBirds::ThermalForce(int i, const CBird& b) const
{
    if (!g_pWind)
        return {};
    const CThermal& t = g_pWind->GetThermal();
    const TVec3 d{t.m_Position.x - b.m_Position.x, t.m_Position.y - b.m_Position.y, 0.0f};
    const float len = std::sqrt(Vec3Dot(d, d));
    const float q = t.m_fRadius > 0.0f ? len / t.m_fRadius : 1.0f;
    TVec3 tangent{d.y, -d.x, 0.0f}, radial = d;
    if (len > 0.0f)
    {
        tangent *= 1.0f / len;
        radial *= 1.0f / len;
    }
    // Birds 2, 3, 6 and 7 circle the other way round.
    const float s = (i & 2) ? 0.1f : -0.1f;
    const float k = (0.1f + 0.03f * i) * q;
    const float lift = q < 0.0f ? 0.01f : (q <= 0.8f ? 0.01f * (1.0f - q / 0.8f) : 0.0f);
    return tangent * s + radial * k + TVec3{0.0f, 0.0f, lift};
}

TVec3 CBirds::SeparationForce(int i) const
{
    TVec3 sum;
    const TVec3& p = m_Birds[i].m_Position;
    for (int j = 0; j < BIRD_COUNT; j++)
    {
        if (j == i)
            continue;
        const TVec3 e = m_Birds[j].m_Position - p;
        const float rRaw = std::sqrt(Vec3Dot(e, e));
        const TVec3 u = rRaw > 0.0f ? e * (1.0f / rRaw) : e;
        const float r = std::max(rRaw, 0.1f);
        // Apart below 1000 m, together above.
        sum += Horizontal(u) * (0.001f / (r * r) - 1.0f / (r * r * r));
    }
    return sum;
}

TVec3 CBirds::AvoidanceForce(const CBird& b)
{
    const CRigidBody* body = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr;
    if (!body)
        return {};
    const TVec3 e = body->m_Position - b.m_Position;
    const float r = std::sqrt(Vec3Dot(e, e));
    if (r >= AVOID_RADIUS_M)
        return {};
    TVec3 force;
    if (r > AVOID_MIN_M)
        force = e * (-100.0f / (r * r * r * r));
    if (r < HIT_RADIUS_M)
    {
        if (!m_pMessage)
            m_pMessage = g_pTranslator ? g_pTranslator->GetText("IDS_FDBK_BIRD") : "IDS_FDBK_BIRD";
        if (g_pMessageBoard)
            g_pMessageBoard->AddOrUpdate(0.0f, TColorRGBA8{0, 255, 100, 255}, m_pMessage, 0.5f);
        if (g_pGameScore)
            g_pGameScore->AddScore(BIRD_EVENT);
    }
    return force;
}

void CBirds::StepBird(int i, float dt)
{
    CBird& b = m_Birds[i];
    const float ownHeight = m_Centre.z - i;
    const bool thermalNear = IsThermalInReach();
    TBirdForces& f = b.m_Forces;
    if (b.m_nMode != CBird::MODE_FLOCK && b.m_nMode != CBird::MODE_THERMAL_IN && b.m_nMode != CBird::MODE_THERMAL_OUT)
        return;
    if (b.m_nMode == CBird::MODE_THERMAL_IN)
        f.thermal = ThermalForce(i, b);
    else
    {
        f.thermal = TVec3{};
        f.centre = CentreForce(b);
    }
    f.separation = SeparationForce(i);
    f.avoidance = AvoidanceForce(b);
    f.drag = b.m_Velocity * (-0.03f * std::sqrt(Vec3Dot(b.m_Velocity, b.m_Velocity)));
    f.height = {0.0f, 0.0f, std::min(std::max((ownHeight - b.m_Position.z) * 0.001f, -0.05f), 0.05f)};
    TVec3 sum = f.separation + f.avoidance + f.drag + f.height;
    sum += b.m_nMode == CBird::MODE_THERMAL_IN ? f.thermal : f.centre;
    Integrate(i, sum, dt);
    switch (b.m_nMode)
    {
    case CBird::MODE_FLOCK:
        if (thermalNear)
            b.m_nMode = CBird::MODE_THERMAL_IN;
        break;
    case CBird::MODE_THERMAL_IN:
        if (ownHeight + THERMAL_EXIT_M < b.m_Position.z)
            b.m_nMode = CBird::MODE_THERMAL_OUT;
        if (!thermalNear)
            b.m_nMode = CBird::MODE_FLOCK;
        break;
    case CBird::MODE_THERMAL_OUT:
        if (ownHeight + 1.0f > b.m_Position.z && thermalNear)
            b.m_nMode = CBird::MODE_THERMAL_IN;
        break;
    }
}

void CBirds::Integrate(int i, const TVec3& force, float dt)
{
    CBird& b = m_Birds[i];
    b.m_Velocity += force * (dt / b.m_fMass);
    const float vmin = MinSpeed(i), vmax = MaxSpeed(i);
    // The horizontal speed is held within the bird's limits; the climb rate is free.
    TVec3 h = Horizontal(b.m_Velocity);
    Vec3ClampLengthRange(&h, vmin, vmax);
    b.m_Velocity = {h.x, h.y, b.m_Velocity.z};
    TVec3 move = b.m_Velocity;
    Vec3ClampLengthRange(&move, vmin, vmax);
    b.m_Position += move * dt;
}

// ---------------------------------------------------------------- drawing

void CBirds::Render(float dt)
{
    if (!m_bEnabled)
        return;
    // One draw for each run of birds on one texture (the whole flock shares one), with the
    // state set once: the software rasteriser pays for each draw and each switch of texturing.
    // The quads keep their order, so the blended picture is the same.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    int drawing = -1;
    for (CBird& b : m_Birds)
    {
        TVec3 c[4];
        b.Place(dt, c);
        if (!g_pTextureList || b.m_nTexture < 0)
            continue;
        if (b.m_nTexture != drawing)
        {
            if (drawing >= 0)
                glEnd();
            drawing = b.m_nTexture;
            g_pTextureList->BindTexture(drawing);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_QUADS);
        }
        for (int k = 0; k < 4; k++)
        {
            glTexCoord2f(uv[k][0], uv[k][1]);
            glVertex3f(c[k].x, c[k].y, c[k].z);
        }
    }
    if (drawing >= 0)
    {
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
}

void CBird::Place(float dt, TVec3 corners[4])
{
    const float speed = std::sqrt(Vec3Dot(m_Velocity, m_Velocity));
    const TVec3 v = speed > 0.0f ? m_Velocity * (1.0f / speed) : m_Velocity;
    const float H = std::atan2(v.x, v.y) * RAD_TO_DEG;
    float turn = 0.0f;
    if (dt > 0.0f)
    {
        float dh = H - m_fHeading;
        while (dh >= 180.0f)
            dh -= 360.0f;
        while (dh < -180.0f)
            dh += 360.0f;
        turn = dh / dt;
    }
    // Banked into the turn: 50 degrees at 60 degrees per second and more, level when straight.
    m_fBank = turn > 60.0f ? -50.0f : (turn < -60.0f ? 50.0f : 50.0f - (turn + 60.0f) / 120.0f * 100.0f);
    m_fHeading = H;
    CMatrix3 M;
    M.SetEuler(0, H * DEG_TO_RAD, 0.0f, m_fBank * DEG_TO_RAD);
    const TVec3 W = M.GetColumn(0) * HALF_SIZE_M, V = M.GetColumn(1) * HALF_SIZE_M;
    corners[0] = m_Position + V - W;
    corners[1] = m_Position + V + W;
    corners[2] = m_Position - V + W;
    corners[3] = m_Position - V - W;
}

// ---------------------------------------------------------------- debug view

void CBirds::DebugText(CStr& text)
{
    static const char* const s_Modes[] = {"FLOCK_C", "THM_IN ", "THM_OUT"};
    text.Empty();
    for (const CBird& b : m_Birds)
    {
        text.AppendFormat("Vel %.1f   FRepl.z %.1f   Pos.Z %.1f\n", std::sqrt(Vec3Dot(b.m_Velocity, b.m_Velocity)),
                          b.m_Forces.avoidance.z, b.m_Position.z);
        text.AppendFormat("Mode %s  ", b.m_nMode >= 0 && b.m_nMode <= 2 ? s_Modes[b.m_nMode] : "???");
    }
    text.AppendFormat("SignalSin_CirclingCenterDistort  %.1f", m_pWobble->GetValue());
}

void CBirds::DrawDebugMap(const TMapProjection& map) const
{
    const float s = map.scale;
    if (s <= 0.0f || !map.toScreen)
        return;
    auto circle = [&](const TVec3& at, const TColorRGBA8& colour) {
        int x = 0, y = 0;
        map.toScreen(map.context, at, &x, &y);
        g_GRColor = colour;
        GR_DrawCircle(x, y, static_cast<int>(3.0f / s));
    };
    auto line = [&](const TVec3& from, const TVec3& v, float k, const TColorRGBA8& colour) {
        int x = 0, y = 0;
        map.toScreen(map.context, from, &x, &y);
        g_GRColor = colour;
        GR_DrawLine(x, y, x + static_cast<int>(v.x * k / s), y - static_cast<int>(v.y * k / s));
    };
    circle(m_Centre, g_StdColors[COL_RED]);
    for (const CBird& b : m_Birds)
    {
        const int mode[] = {COL_MAGENTA, COL_GREEN, COL_YELLOW};
        circle(b.m_Position, g_StdColors[b.m_nMode >= 0 && b.m_nMode <= 2 ? mode[b.m_nMode] : COL_MAGENTA]);
        line(b.m_Position, b.m_Velocity, 5.0f, g_StdColors[COL_LIGHT_YELLOW]);
        line(b.m_Position, b.m_Forces.drag, 50.0f, g_StdColors[COL_RED]);
        line(b.m_Position, b.m_Forces.separation, 50.0f, g_StdColors[COL_BLUE]);
        line(b.m_Position, b.m_Forces.centre, 50.0f, g_StdColors[COL_GREEN]);
        line(b.m_Position, b.m_Forces.avoidance, 50.0f, g_StdColors[COL_WHITE]);
    }
}

void CBirds::DrawDebug3D() const
{
    g_GRColor = g_StdColors[COL_RED];
    GR_DrawMarker3D(m_Centre, 1.0f, 0);
    for (const CBird& b : m_Birds)
    {
        g_GRColor = g_StdColors[COL_MAGENTA];
        GR_DrawMarker3D(b.m_Position, 1.0f, 0);
        g_GRColor = g_StdColors[COL_LIGHT_YELLOW];
        GR_DrawLine3D(b.m_Position, b.m_Position + b.m_Velocity);
    }
}
