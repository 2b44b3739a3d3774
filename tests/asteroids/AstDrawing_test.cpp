// The game's vector drawing: text placement, small capitals, the outline limit and the play
// field's corners.
#include <gtest/gtest.h>

#include <algorithm>

#include "AstFakeHost.h"

namespace
{
float MinX(const CFakeAstHost& h)
{
    float m = 1e9f;
    for (const auto& l : h.lines)
        m = std::min({m, l.first.x, l.second.x});
    return m;
}
float MaxY(const CFakeAstHost& h)
{
    float m = -1e9f;
    for (const auto& l : h.lines)
        m = std::max({m, l.first.y, l.second.y});
    return m;
}
}  // namespace

TEST(AstText, CentredTextStartsHalfItsWidthLeft)
{
    AstRig rig;
    // Three cells of 0.7 and two gaps of 0.3, times the size 0.7, halved.
    DrawVectorText(AST_ALIGN_CENTRE, TVec2{2.0f, 1.0f}, 0.7f, "L12");
    ASSERT_FALSE(rig.host.lines.empty());
    EXPECT_NEAR(MinX(rig.host), 2.0f - 0.945f, 1e-5f);
    for (const auto& l : rig.host.lines)
        EXPECT_EQ(l.first.z, AST_PLANE_HEIGHT);
}

TEST(AstText, LowerCaseIsSmallCapitals)
{
    AstRig rig;
    DrawVectorText(AST_ALIGN_LEFT, TVec2{0, 0}, 1.0f, "E");
    const float capital = MaxY(rig.host);
    const size_t segments = rig.host.lines.size();
    rig.host.lines.clear();
    DrawVectorText(AST_ALIGN_LEFT, TVec2{0, 0}, 1.0f, "e");
    EXPECT_EQ(rig.host.lines.size(), segments);
    EXPECT_NEAR(MaxY(rig.host), 0.8f * capital, 1e-5f);
    EXPECT_NEAR(MinX(rig.host), 0.2f, 1e-5f);   // moved into the cell
}

TEST(AstText, LinesAndUnknownCharacters)
{
    AstRig rig;
    DrawVectorText(AST_ALIGN_LEFT, TVec2{0, 0}, 1.0f, "1\n1");
    ASSERT_EQ(rig.host.lines.size(), 2u);
    EXPECT_FLOAT_EQ(rig.host.lines[1].first.x, rig.host.lines[0].first.x);   // back to the start
    EXPECT_NEAR(rig.host.lines[0].first.y - rig.host.lines[1].first.y, 1.0f, 1e-5f);
    rig.host.lines.clear();
    DrawVectorText(AST_ALIGN_LEFT, TVec2{0, 0}, 1.0f, "#$ ");
    EXPECT_TRUE(rig.host.lines.empty());
    EXPECT_EQ(VectorTextLongestLine("AB\nCDE\n"), 3);
}

TEST(AstShapes, AlphaZeroDrawsNothingAndDotsArePoints)
{
    AstRig rig;
    CVectorShape s;
    s.SetShape(3);
    s.Draw(TVec2{0, 0}, 0.3f, 0, 1.0f);
    EXPECT_TRUE(rig.host.lines.empty());
    EXPECT_EQ(rig.host.points, 0);
    s.SetShape(15);   // the hit flash: sixteen dots
    s.Draw(TVec2{0, 0}, 0.0f, 255, 1.0f);
    EXPECT_EQ(rig.host.points, 16);
    EXPECT_TRUE(rig.host.lines.empty());
}

TEST(AstShapes, EveryOutlineFitsItsThirtySegments)
{
    int expected[18] = {0, 5, 1, 12, 12, 12, 12, 0, 10, 1, 2, 1, 19, 14, 7, 16, 4, 7};
    for (int shape = 0; shape <= 18; ++shape)
    {
        CVectorShape s;
        s.SetShape(shape);
        EXPECT_LE(s.GetCount(), CVectorShape::MAX_SEGMENTS) << shape;
        EXPECT_EQ(s.GetCount(), shape < 18 ? expected[shape] : 0) << shape;
    }
    for (int c = 0; c < 256; ++c)
    {
        CVectorShape g;
        if (g.SetGlyph((unsigned char)c, 0.7f, 0.8f))
        {
            EXPECT_GT(g.GetCount(), 0) << c;
        }
        EXPECT_LE(g.GetCount(), CVectorShape::MAX_SEGMENTS);
    }
}

TEST(AstShapes, PositiveAnglesTurnClockwise)
{
    const TVec2 p = AstRotate(TVec2{0.0f, 1.0f}, HALF_PI_F);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);   // the nose at +y turns to +x
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
}

TEST(AstField, ScreenCornersMapToFieldCorners)
{
    AstRig rig;
    EXPECT_FLOAT_EQ(rig.game->W(), 36.0f);
    EXPECT_FLOAT_EQ(rig.game->H(), 20.0f);
    const TVec2 tl = rig.game->ScreenToField(0, 0), br = rig.game->ScreenToField(1280, 720);
    EXPECT_FLOAT_EQ(tl.x, -18.0f);
    EXPECT_FLOAT_EQ(tl.y, 10.0f);
    EXPECT_FLOAT_EQ(br.x, 18.0f);
    EXPECT_FLOAT_EQ(br.y, -10.0f);
    EXPECT_FLOAT_EQ(rig.game->m_apTexts[AST_TEXT_RESTART]->m_Pos.y, -0.475f * 20.0f);
}
