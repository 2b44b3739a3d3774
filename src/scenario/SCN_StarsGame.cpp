// SCN_StarsGame.cpp - the star-collecting game: see SCN_StarsGame.h.
#include "scenario/SCN_StarsGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_Scenario.h"

// Runs a collecting game over the scenario's grouped star features. Setting a round shows one
// feature group and gathers its stars; each frame's Update then compares the model's position with
// those still shown, scores and hides the ones in reach, and sets up the next round when the count
// reaches the total. A star's hidden flag is the record that it was collected. The on-screen guide
// reads the target position and target clock that Update and the round set-up leave behind, so a
// new target must come with a restarted clock to fade in.
TStarsGameHooks g_StarsGameHooks;

namespace
{
constexpr size_t STARS_CAPACITY = 200;
// The guide fades in over this time after the target changes, s.
constexpr double GUIDE_FADE_S = 2.0;
// Guide geometry, pixels: top edge and height of the bar, the arrow's rest point and the
// radii of the ellipse it swings along.
constexpr int GUIDE_TOP = 16;
constexpr int GUIDE_HEIGHT = 32;
// Free rows kept between the guide and a menu drawn over the top of the screen.
constexpr int GUIDE_GAP = 4;
constexpr float ARROW_REST_Y = 30.0f;
// The rest point is the top of the ellipse: 130 - 100 = 30. Change centre, vertical radius and
// rest point together, or the moving arrow will no longer meet the resting one when the star is
// dead ahead.
constexpr float ARROW_CENTRE_Y = 130.0f;
constexpr float ARROW_RADIUS_X = 200.0f;
constexpr float ARROW_RADIUS_Y = 100.0f;

const CRigidBody* ModelBody() { return g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr; }

// Null for an empty slot, a slot without a scene object, or a hidden star, so callers need one
// test to leave out collected stars.
CSceneObject* ShownObject(const CPropertySet_SCN_FeatureInst* inst)
{
    CSceneObject* object = inst ? inst->m_pSceneObject : nullptr;
    return object && !object->IsHidden() ? object : nullptr;
}
}  // namespace

// Compares the first five characters only, with case; a null label is no star. A label such as
// STAR-X passes here yet has no entry in GetStarEvent.
bool IsStarLabel(const char* label) { return label && std::strncmp(label, "STAR-", 5) == 0; }

int CStarsGame::GetStarEvent(const char* label)
{
    // Matched over the whole label, unlike IsStarLabel. A star whose label is not in the table is
    // still collected, with event 0.
    static const struct
    {
        const char* label;
        int event;
    } s_Events[] = {{"STAR-Y", 0x81}, {"STAR-B", 0x82}, {"STAR-S", 0x83}, {"STAR-G", 0x84}};
    for (const auto& e : s_Events)
        if (label && std::strcmp(label, e.label) == 0)
            return e.event;
    return 0;
}

// Room for a usual round up front; a round with more stars still works, as the vector grows.
CStarsGame::CStarsGame() { m_Stars.reserve(STARS_CAPACITY); }

void CStarsGame::HideAllGroups()
{
    if (g_pScenario)
        g_pScenario->ShowFeatureGroup(0);
}

void CStarsGame::Start()
{
    m_nActiveGroup = 1;
    // Goes to SetupGroup directly and not through SetRound, so the pass counter is set to 1 before
    // the hook hears of it, and a first round without stars simply stays empty.
    SetupGroup();
    m_TargetClock.Restart();
    m_nRound = 1;
    if (g_StarsGameHooks.roundSet)
        g_StarsGameHooks.roundSet(g_StarsGameHooks.user, m_nRound);
}

void CStarsGame::SetRound(int n)
{
    if (n < 0)
        n = 0;
    if (n > MAX_GROUP)
        n = MAX_GROUP;
    m_nActiveGroup = n;
    SetupGroup();
    // Rounds 0 and 1 are left out of the wrap: 0 is the state with no game, and wrapping from an
    // empty round 1 to itself would recurse without end. With stars in groups 1 to 3, SetRound(4)
    // finds none and lands in round 1 with the counter one higher.
    if (m_nTotal == 0 && n != 0 && n != 1)
    {
        // Past the last round: the next pass starts, at a higher level.
        SetRound(1);
        ++m_nRound;
    }
    if (g_StarsGameHooks.roundSet)
        g_StarsGameHooks.roundSet(g_StarsGameHooks.user, m_nRound);
}

void CStarsGame::SetupGroup()
{
    if (!g_pScenario)
        return;
    g_pScenario->ShowFeatureGroup(m_nActiveGroup);
    m_Stars.clear();
    const CScenarioConfig& config = g_pScenario->GetConfig();
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
    {
        // Each slot pointer is used without a null test, so the configuration must hold an object
        // in every slot; IsUsed tells the free ones.
        CPropertySet_SCN_FeatureInst* inst = config.m_pFeatures[i];
        if (inst->IsUsed() && inst->m_GroupId == m_nActiveGroup && inst->m_pSceneObject &&
            IsStarLabel(inst->m_pSceneObject->GetLabel()))
            m_Stars.push_back(inst);
    }
    m_nTotal = static_cast<int>(m_Stars.size());
    m_nCollected = 0;
    // The first star in slot order is the target to begin with, not the nearest. An empty round
    // leaves the old target untouched.
    if (m_nTotal > 0)
    {
        m_TargetPosition = m_Stars[0]->m_pSceneObject->GetPosition();
        m_nTargetIndex = 0;
    }
}

void CStarsGame::Update()
{
    const CRigidBody* body = ModelBody();
    if (!body)
        return;
    const TVec3 M = body->m_Position;
    for (size_t i = 0; i < m_Stars.size(); i++)
    {
        CSceneObject* star = ShownObject(m_Stars[i]);
        if (!star)
            continue;
        const TVec3 d = star->GetPosition() - M;
        // Squared distances are compared with squared limits, which spares a root for each star.
        const float d2 = Vec3Dot(d, d);
        // Without the signal generator 0.5 stands in, which gives the scale 1.0.
        if (d2 < PULSE_DISTANCE_M * PULSE_DISTANCE_M)
            star->SetScale(0.9f + 0.2f * (g_pTriangle1s ? g_pTriangle1s->GetValue() : 0.5f), false, false);
        if (d2 >= COLLECT_DISTANCE_M * COLLECT_DISTANCE_M)
            continue;
        if (g_pGameScore)
            g_pGameScore->AddScore(GetStarEvent(star->GetLabel()));
        // Hiding is what keeps the star from being counted again next frame, as ShownObject then
        // skips it.
        star->SetHidden(true);
        ++m_nCollected;
        if (m_nCollected >= m_nTotal)
        {
            // SetRound refills the array being walked: the old indices mean nothing now, and a
            // star of the next round is only collected from the next frame on.
            SetRound(m_nActiveGroup + 1);
            FindNearestStar();
            m_TargetClock.Restart();
            return;
        }
        // Collecting some other star leaves the guide where it points; only the loss of its own
        // target makes it choose again and fade in anew.
        if (static_cast<int>(i) == m_nTargetIndex)
        {
            FindNearestStar();
            m_TargetClock.Restart();
        }
    }
}

void CStarsGame::FindNearestStar()
{
    const CRigidBody* body = ModelBody();
    if (!body)
        return;
    int best = -1;
    float bestD2 = 0.0f;
    for (size_t i = 0; i < m_Stars.size(); i++)
    {
        const CSceneObject* star = ShownObject(m_Stars[i]);
        if (!star)
            continue;
        const TVec3 d = star->GetPosition() - body->m_Position;
        const float d2 = Vec3Dot(d, d);
        // The first shown star is taken whatever its distance; at equal distances the lower index
        // stays.
        if (best < 0 || d2 < bestD2)
        {
            best = static_cast<int>(i);
            bestD2 = d2;
        }
    }
    // With no star shown the previous target is kept.
    if (best < 0)
        return;
    m_nTargetIndex = best;
    m_TargetPosition = m_Stars[best]->m_pSceneObject->GetPosition();
}

void CStarsGame::DrawGuide(int W, int topMargin)
{
    const CRigidBody* body = ModelBody();
    if (!body)
        return;
    const double t = m_TargetClock.GetElapsed();
    if (t < 0.0)
        return;
    // Opacity rises linearly: 0.5 s after a new target f is 0.25. Below about 0.02 s nothing is
    // drawn at all.
    const float f = t > GUIDE_FADE_S ? 1.0f : static_cast<float>(t / GUIDE_FADE_S);
    if (f <= 0.01f)
        return;
    const TVec3 M = body->m_Position;
    const float dx = m_TargetPosition.x - M.x, dy = m_TargetPosition.y - M.y, dz = m_TargetPosition.z - M.z;
    const float d = std::sqrt(dx * dx + dy * dy);
    const int w = static_cast<int>(MapRangeClampInt(d, 0.0f, 100.0f, 30, 300));
    // k is the height of the upper part of the bar. A star level with the model gives 16, the
    // middle; one 5 m higher gives 24, so the seam moves down as the star lies higher.
    const int k = static_cast<int>(MapRangeClampInt(dz, -10.0f, 10.0f, 0, GUIDE_HEIGHT));
    TColorRGBA8 red = g_StdColors[COL_RED], blue = g_StdColors[COL_BLUE];
    red.a = static_cast<uint8_t>(static_cast<int>(150.0f * f));
    blue.a = static_cast<uint8_t>(static_cast<int>(50.0f * f));
    const int x = (W - w) / 2;
    // Bar and arrow move down together, so the arrow keeps its place under the bar.
    const int top = std::max(GUIDE_TOP, topMargin + GUIDE_GAP);
    // A menu of 40 rows gives top 44 and shift 28; with no menu top stays 16 and shift 0.
    const float shift = static_cast<float>(top - GUIDE_TOP);
    GR_FillRectGradientV(x, top, w, k, blue, red);
    GR_FillRectGradientV(x, top + k, w, GUIDE_HEIGHT - k, red, blue);
    GR_NoteArea(TGRRect{x, top, w, GUIDE_HEIGHT}, "guide bar");

    const int sprite = g_SpriteIds[SPR_B_ARR_UP];
    const CSprite* spr = (sprite >= 0 && g_pSpriteList) ? g_pSpriteList->Get(sprite) : nullptr;
    if (!spr)
        return;
    const float px = spr->m_W * 0.5f, py = spr->m_H * 0.5f;
    // The drawing colour is global, so it is put back at the end; the early returns all come
    // before this point.
    const TColorRGBA8 saved = g_GRColor;
    g_GRColor = g_StdColors[COL_GREY_040];
    g_GRColor.a = static_cast<uint8_t>(static_cast<int>(100.0f * f));
    // The faint upright arrow marks straight ahead, for comparison with the moving one.
    GR_DrawSpriteRotated(sprite, W * 0.5f, ARROW_REST_Y + shift, 0.0f, px, py);
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float ux = len > 0.0f ? dx / len : 0.0f, uy = len > 0.0f ? dy / len : 0.0f;
    // Heading minus the star's bearing, both clockwise from north: positive when the star is to
    // the left. Wrapping keeps the arrow on the shorter side.
    float b = body->m_Attitude.x - std::atan2(ux, uy);
    WrapAnglePi(b);
    // The arrow travels a quarter of the angle it turns, so even a star behind stays within 45
    // degrees of the ellipse's top. For a star 90 degrees to the left, phi is -67.5 degrees and
    // the arrow sits about 77 pixels left and 8 below its rest point.
    const float phi = b / 4.0f - 1.5707963f;
    g_GRColor = g_StdColors[COL_WHITE];
    g_GRColor.a = static_cast<uint8_t>(static_cast<int>(200.0f * f));
    const float ax = W * 0.5f - ARROW_RADIUS_X * std::cos(phi), ay = ARROW_CENTRE_Y + shift + ARROW_RADIUS_Y * std::sin(phi);
    GR_DrawSpriteRotated(sprite, ax, ay, b, px, py);
    GR_NoteArea(TGRRect{static_cast<int>(ax - px), static_cast<int>(ay - py), static_cast<int>(2.0f * px),
                        static_cast<int>(2.0f * py)},
                "guide arrow");
    g_GRColor = saved;
}

void CStarsGame::DebugText(CStr& text) const
{
    text.Format("STARS:\n ActiveGroupID   %d\n Round           %d\n StarsCollected  %d/%d\n", m_nActiveGroup, m_nRound,
                m_nCollected, m_nTotal);
}
