// SCN_Persons.cpp - the people-safety monitor: see SCN_Persons.h.
#include "scenario/SCN_Persons.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/EnumText.h"
#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Radio.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Alpha of the aids in the dark half of their blink.
constexpr uint8_t AIDS_ALPHA_DIM = 50;
// Height of the line's end above a person's feet, m.
constexpr float PERSON_MARK_HEIGHT_M = 2.0f;
// The one-to-one triangle hangs this far below the model, m.
constexpr float TRIANGLE_DROP_M = 2.0f;
// A distance label stands at most this far from the model along the line to the person, m.
constexpr float LABEL_OFFSET_M = 1.2f;

bool AidsOn()
{
    const CPropertySet_Config* c = g_pConfigPropertySet;
    return c && c->m_bRestrictionsPersonsDistanceEn && c->m_bPersonsGraphicAids;
}

int ModelLowSpeedState()
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model || !model->m_pRadio)
        return LOW_SPEED_MODE_NOT_AVAILABLE;
    return model->m_pRadio->GetLowSpeedModeState();
}

void SetColour(int stdColour, uint8_t alpha)
{
    g_GRColor = g_StdColors[stdColour];
    g_GRColor.a = alpha;
}

void PersonsText(int, CStr* pText)
{
    if (g_pScenario && g_pScenario->GetPersons())
        g_pScenario->GetPersons()->DebugText(*pText);
}
}  // namespace

CPersons::CPersons()
{
    m_pCheckTimer = new CPeriodicTrigger();
    m_pCheckTimer->Init(CPeriodicTrigger::MODE_SECONDS, 0);
    m_pCheckTimer->SetPeriodSeconds(CHECK_PERIOD_S);

    TDebugView view;
    view.title = "Persons";
    view.command = UC_DEBUG_PERSONS;
    view.pageCount = 2;
    view.textColour = 0xffffff00u;   // yellow
    view.font = F_Debug2;
    view.textFn = PersonsText;
    RegisterDebugView(DEBUG_VIEW_PERSONS, view);
}

CPersons::~CPersons() { delete m_pCheckTimer; }

float CPersons::GetMinimumDistance(bool lowSpeed)
{
    const CPropertySet_Config* c = g_pConfigPropertySet;
    if (!c)
        return 0.0f;
    return lowSpeed ? c->m_PersonsLowSpeedModeMinDist : c->m_PersonsNonLowSpeedModeMinDist;
}

float CPersons::GetCurrentMinimumDistance() { return GetMinimumDistance(ModelLowSpeedState() == LOW_SPEED_MODE_ON); }

void CPersons::CollectFromScene(const CScene* scene)
{
    m_pCheckTimer->Restart();
    m_nCount = 0;
    if (!scene)
        return;
    for (int i = 0; i < scene->GetObjectCount() && m_nCount < MAX_PERSONS; i++)
    {
        const CSceneObject* object = scene->GetObject(i);
        if (!object || object->IsHidden() || object->GetKind() != SCENE_KIND_PEOPLE)
            continue;
        TPerson& p = m_Persons[m_nCount++];
        p = TPerson();
        p.position = object->GetPosition();
    }
}

void CPersons::Update()
{
    const int state = ModelLowSpeedState();
    const CPropertySet_Config* c = g_pConfigPropertySet;
    if (!c || !c->m_bRestrictionsPersonsDistanceEn || state == LOW_SPEED_MODE_NOT_APPLICABLE || m_bDisabledByGame ||
        !g_pEngineDynamic || !g_pEngineDynamic->GetRigidBody())
    {
        m_nWorst = PERSONS_NOT_CALCULATED;
        return;
    }
    if (m_pCheckTimer->IsDue())
        Evaluate(g_pEngineDynamic->GetRigidBody()->m_CGPosition, state == LOW_SPEED_MODE_ON);
}

void CPersons::Evaluate(const TVec3& model, bool lowSpeed)
{
    const CPropertySet_Config* c = g_pConfigPropertySet;
    const float a = GetMinimumDistance(lowSpeed);
    const float b = c ? c->m_PersonsCloseProximityDist : 0.0f;
    m_nWorst = PERSONS_NO_VIOLATION;
    for (int i = 0; i < m_nCount; i++)
    {
        TPerson& p = m_Persons[i];
        const TVec3 d = model - p.position;
        const float h2 = d.x * d.x + d.y * d.y;
        p.horizDist2 = h2;
        if (h2 >= b * b)
            p.result = PERSONS_NO_VIOLATION;
        else if (h2 < a * a)
            p.result = PERSONS_DISTANCE_VIOLATION;
        // Higher above the person than away from him. Compared as d.z > h rather than
        // d.z^2 / h^2 > 1: the squares flag a model far below a person on a hill, and the
        // quotient is 0 / 0 for a model straight above with a minimum distance of 0.
        else if (d.z > std::sqrt(h2))
            p.result = PERSONS_RULE11_VIOLATION;
        else
            p.result = PERSONS_NO_VIOLATION;
        m_nWorst = std::max(m_nWorst, p.result);
    }
}

void CPersons::DrawGraphicAids(const CViewPort* viewport)
{
    if (!AidsOn() || m_nWorst == PERSONS_NOT_CALCULATED || !g_pEngineDynamic || !g_pEngineDynamic->GetRigidBody())
    {
        m_bBlink = false;
        return;
    }
    m_bBlink = BlinkIsOn(g_pBlink500ms50);
    const uint8_t alpha = m_bBlink ? AIDS_ALPHA_DIM : 255;
    const TVec3 M = g_pEngineDynamic->GetRigidBody()->m_Position;
    const float m = GetCurrentMinimumDistance();
    for (int i = 0; i < m_nCount; i++)
    {
        TPerson& person = m_Persons[i];
        const TVec3& P = person.position;
        const float dx = P.x - M.x, dy = P.y - M.y;
        const float h = std::sqrt(dx * dx + dy * dy);
        if (person.result == PERSONS_DISTANCE_VIOLATION)
        {
            const int colour = h < m ? COL_RED : COL_GREEN;
            SetColour(colour, alpha);
            const TVec3 W{P.x, P.y, M.z};
            GR_DrawLine3D(W, M);
            GR_DrawLine3D(W, P + TVec3{0.0f, 0.0f, PERSON_MARK_HEIGHT_M});
            TVec3 toW = W - M;
            const float len = std::sqrt(Vec3Dot(toW, toW));
            if (len > 0.0f)
                toW *= 1.0f / len;
            const TVec3 at = M + std::min(std::max(h, 0.0f), LABEL_OFFSET_M) * toW;
            float x = 0.0f, y = 0.0f;
            if (viewport && viewport->WorldToViewport(at, &x, &y))
            {
                person.labelColour = g_GRColor;
                person.labelX = static_cast<int>(x);
                person.labelY = static_cast<int>(y);
                person.label.Format(h < 5.0f ? "%.1fm" : "%.0fm", h);
            }
            else
                person.label.Empty();
        }
        else if (person.result == PERSONS_RULE11_VIOLATION)
        {
            // The one-to-one triangle below the model: its slanted side is the 1:1 line from
            // the model; the part of the horizontal leg past it shows how far the rule is broken.
            TVec3 u{dx, dy, 0.0f};
            if (h > 0.0f)
                u *= 1.0f / h;
            const TVec3 E = M - TVec3{0.0f, 0.0f, TRIANGLE_DROP_M};
            const float dz = M.z - P.z;
            float k = dz > 0.0f ? 2.0f * h / dz : 2.0f;
            const bool limited = k >= 2.0f;
            if (limited)
                k = 2.0f;
            SetColour(COL_ORANGE, alpha);
            GR_DrawLine3D(M, P);
            SetColour(limited ? COL_GREEN : COL_RED, alpha);
            GR_DrawLine3D(M, E + 2.0f * u);
            SetColour(COL_RED, alpha);
            GR_DrawLine3D(E + 2.0f * u, E + k * u);
            SetColour(COL_GREEN, alpha);
            GR_DrawLine3D(E + k * u, E);
            GR_DrawLine3D(M, E);
            const TVec3 corner = M - TVec3{0.0f, 0.0f, 1.5f};
            GR_DrawLine3D(corner, corner + 0.5f * u);
            GR_DrawLine3D(corner + 0.5f * u, E + 0.5f * u);
        }
    }
}

void CPersons::DrawLabels() const
{
    if (!AidsOn() || m_nWorst == PERSONS_NOT_CALCULATED)
        return;
    const uint32_t flags = g_GRTextFlags;
    const TColorRGBA8 colour = g_GRColor;
    g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_CENTER;
    for (int i = 0; i < m_nCount; i++)
    {
        const TPerson& p = m_Persons[i];
        if (p.result != PERSONS_DISTANCE_VIOLATION || p.label.IsEmpty())
            continue;
        g_GRColor = p.labelColour;
        GR_DrawTextLine(F_12_Arial_W, static_cast<float>(p.labelX), static_cast<float>(p.labelY), p.label.Get(),
                        1.0f);
    }
    g_GRTextFlags = flags;
    g_GRColor = colour;
}

void CPersons::DebugText(CStr& text) const
{
    text.Format("Persons %s\nLowSpeedMode:  %s\nWorst Offense: %s\n",
                m_bDisabledByGame ? " [DISABLED_BY_GAME]" : " [ENABLED]", LowSpeedModeName(ModelLowSpeedState()),
                RestrictionViolationName(m_nWorst));
    for (int i = 0; i < m_nCount; i++)
    {
        const TPerson& p = m_Persons[i];
        text.AppendFormat("[%2d] [%.1f, %.1f, %.1f] dist(%.1f) Offense(%s)\n", i, p.position.x, p.position.y,
                          p.position.z, std::sqrt(p.horizDist2), RestrictionViolationName(p.result));
    }
}

void CollectPersonsOfScene(CScene* scene)
{
    if (g_pScenario && g_pScenario->GetPersons() && g_pScenario->GetScene() == scene)
        g_pScenario->GetPersons()->CollectFromScene(scene);
}
