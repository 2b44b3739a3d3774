// Tests of the sprite list: reading "SpriteList.txt" (coordinates, S copies, colours, failed
// blocks, deferred textures), lookups by name and the shipped list's built-in sprites.
#include <gtest/gtest.h>

#include "../core/LogTestUtil.h"
#include "FontTestUtil.h"

namespace
{
// Blocks that parse take indices in file order: ONE 0, TWO 1, the second ONE 2, PLAIN 3. BROKEN
// lacks .DXDY and takes no index, AFTER is skipped with it, and LATE in the next texture block
// gets 4. Tests below use these numbers directly, so adding or moving a block here shifts them.
const char* const kList = R"(.SPRITES_IN_TEXTURE
{
  .TEXTURE_FILE "Sheet.tga"
  .SPRITE ONE
  {
    .XY 64 32
    .DXDY 32 16
    .CENTER 4 5
    .HL 120 1
  }
  .SPRITE TWO
  {
    .S ONE
    .HL -1 0.5
  }
  .SPRITE ONE
  {
    .XY 0 0
    .DXDY 8 8
  }
  .SPRITE PLAIN
  {
    .XY 0 0
    .DXDY 8 8
  }
  .SPRITE BROKEN
  {
    .XY 0 0
  }
  .SPRITE AFTER
  {
    .XY 0 0
    .DXDY 8 8
  }
}
.SPRITES_IN_TEXTURE
{
  .TEXTURE_FILE "Late.tga"
  .DEFER_LOAD 1
  .SPRITE LATE
  {
    .XY 0 0
    .DXDY 32 32
  }
}
)";

// Writes the list and both sheets into the test's folder and opens the log before the body runs;
// each test then starts its own session on that folder, which loads the list.
class SpriteListLoad : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        logtest::CLogFixture::SetUp();
        // The sheet sizes matter, not the white pixels: texture coordinates are pixel positions
        // divided by 256 x 128 here, and by 64 x 64 for the deferred sheet.
        fonttest::WriteTga(m_dir / "Sheet.tga", 256, 128, std::vector<uint8_t>(256 * 128 * 4, 255));
        fonttest::WriteTga(m_dir / "Late.tga", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
        m_dir.Write("SpriteList.txt", kList);
        Open();
    }
};
}  // namespace

// ONE starts at 64,32 and measures 32 x 16 on a 256 x 128 sheet, so U runs from 64/256 = 0.25 to
// 96/256 = 0.375 and V from 32/128 = 0.25 to 48/128 = 0.375. V grows downwards from the top row.
TEST_F(SpriteListLoad, RectangleGivesTextureCoordinatesFromTheTop)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    const CSprite* one = g_pSpriteList->Get(GR_FindSprite("ONE"));
    ASSERT_NE(nullptr, one);
    EXPECT_FLOAT_EQ(0.25f, one->m_U0);
    EXPECT_FLOAT_EQ(0.375f, one->m_U1);
    EXPECT_FLOAT_EQ(0.25f, one->m_V0);
    EXPECT_FLOAT_EQ(0.375f, one->m_V1);
    // The centre stays in pixels as written in .CENTER; it is not divided by the sheet size.
    EXPECT_FLOAT_EQ(4.0f, one->m_CenterX);
    EXPECT_FLOAT_EQ(5.0f, one->m_CenterY);
    EXPECT_EQ(256, GR_GetTextureWidth(one->m_Texture));
}

// TWO has only .S and .HL, so its rectangle, centre and texture must come from the ONE read before
// it. The second ONE, 8 x 8 at 0,0, follows later in the list and must not be the source.
TEST_F(SpriteListLoad, CopyOfAnEarlierSpriteTakesItsRectangleAndCentre)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    const CSprite* one = g_pSpriteList->Get(GR_FindSprite("ONE"));
    const CSprite* two = g_pSpriteList->Get(GR_FindSprite("TWO"));
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(one->m_X, two->m_X);
    EXPECT_EQ(one->m_W, two->m_W);
    EXPECT_EQ(one->m_H, two->m_H);
    EXPECT_FLOAT_EQ(one->m_CenterY, two->m_CenterY);
    EXPECT_EQ(one->m_Texture, two->m_Texture);
}

TEST_F(SpriteListLoad, HueAndLightnessGiveTheSpriteColour)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    struct TCase
    {
        const char* name;
        TColorRGBA8 expect;
    };
    TCase cases[3];
    cases[0] = {"ONE", {}};
    // Hue 120 at lightness 1 is full green.
    cases[0].expect.SetBytes(0, 255, 0, 255);
    cases[1] = {"TWO", {}};
    // Hue -1 means no hue, a grey of the given lightness: 0.5 * 255 = 127.5, cut down to 127.
    cases[1].expect.SetBytes(127, 127, 127, 255);
    cases[2] = {"PLAIN", {}};
    // A sprite without .HL stays white.
    cases[2].expect.SetBytes(255, 255, 255, 255);
    for (const TCase& c : cases)
    {
        const TColorRGBA8 got = GR_GetSpriteColor(GR_FindSprite(c.name));
        EXPECT_EQ(c.expect, got) << c.name << " " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST_F(SpriteListLoad, BlockWithoutSizeEndsItsTextureBlockAndDuplicatesFindTheFirst)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    EXPECT_EQ(0, GR_FindSprite("ONE"));
    // PLAIN is 3 and not 2 because the duplicate ONE still takes an index, though a lookup by name
    // stops at the first.
    EXPECT_EQ(3, GR_FindSprite("PLAIN"));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("BROKEN"));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("AFTER"));
    EXPECT_EQ(4, GR_FindSprite("LATE"));  // the next texture block is read
    const std::string log = NewText();
    EXPECT_NE(std::string::npos, log.find("Sprite <BROKEN> in <Sheet.tga> has no XY or DXDY"));
}

TEST_F(SpriteListLoad, LookupsFollowAddedRenamedAndReloadedSprites)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    ASSERT_EQ(3, GR_FindSpriteQuiet("PLAIN"));   // the lookups have seen the list as loaded

    CSprite* added = new CSprite;
    added->Set(TGRRect{0, 0, 8, 8}, 0, "ADDED");
    // The new sprite is handed over to the list; the test does not delete it.
    const int addedAt = GR_AddSprite(added);
    ASSERT_GE(addedAt, 0);
    EXPECT_EQ(addedAt, GR_FindSpriteQuiet("ADDED"));

    // Renamed in place, as the plug-ins reuse a freed sprite: the old name goes, the new one
    // is found there, and a name shared with a later sprite passes to that one.
    g_pSpriteList->Get(3)->Set(TGRRect{0, 0, 8, 8}, 0, "RENAMED");
    g_pSpriteList->Get(0)->Set(TGRRect{0, 0, 8, 8}, 0, "FIRST");
    EXPECT_EQ(-1, GR_FindSpriteQuiet("PLAIN"));
    EXPECT_EQ(3, GR_FindSpriteQuiet("RENAMED"));
    // Index 0 carried this name until the rename above, so the lookup now falls to the duplicate
    // block at index 2.
    EXPECT_EQ(2, GR_FindSpriteQuiet("ONE"));
    EXPECT_EQ(0, GR_FindSpriteQuiet("FIRST"));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("first")) << "names keep their case";

    // Reloaded from a list that names other sprites in another order.
    m_dir.Write("Other.txt", ".SPRITES_IN_TEXTURE\n{\n  .TEXTURE_FILE \"Sheet.tga\"\n"
                             "  .SPRITE PLAIN\n  {\n    .XY 0 0\n    .DXDY 8 8\n  }\n"
                             "  .SPRITE ONE\n  {\n    .XY 0 0\n    .DXDY 8 8\n  }\n}\n");
    // Loading replaces the whole list: indices start again at 0, and both the added and the
    // renamed sprite are gone.
    g_pSpriteList->LoadFile("Other.txt", nullptr);
    EXPECT_EQ(0, GR_FindSpriteQuiet("PLAIN"));
    EXPECT_EQ(1, GR_FindSpriteQuiet("ONE"));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("ADDED"));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("RENAMED"));
}

TEST_F(SpriteListLoad, LookupsLogOnlyWhenNotQuiet)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    // Discards what start-up logged, so that the empty text expected below covers just the quiet
    // lookups.
    NewText();
    EXPECT_EQ(-1, GR_FindSpriteQuiet(""));
    EXPECT_EQ(-1, GR_FindSpriteQuiet(nullptr));
    EXPECT_EQ(-1, GR_FindSpriteQuiet("NOPE"));
    EXPECT_EQ("", NewText());
    EXPECT_EQ(-1, GR_FindSprite("NOPE"));
    EXPECT_NE(std::string::npos, NewText().find("Sprite <NOPE> not found"));
    // The built-in sprites are missing from this file.
    EXPECT_EQ(-1, g_SpriteIds[SPR_Dummy]);
    // An index past the end gives an empty name, whereas -1 gives the first block's sheet.
    EXPECT_STREQ("", g_pSpriteList->GetTextureName(99));
    EXPECT_STREQ("Sheet.tga", g_pSpriteList->GetTextureName(-1));
}

TEST_F(SpriteListLoad, DeferredTextureIsReferencedOnlyWhenLoaded)
{
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    const int late = GR_FindSprite("LATE");
    const CSprite* sprite = g_pSpriteList->Get(late);
    // Texture 1 is the dummy, which stands in until the sheet is loaded; the 0 from FindByName
    // means that the list holds no such texture yet.
    EXPECT_EQ(1, sprite->m_Texture);
    EXPECT_EQ(0, g_pTextureList->FindByName("Late.tga"));

    g_pSpriteList->LoadDeferred(late);
    const int tex = g_pTextureList->FindByName("Late.tga");
    ASSERT_GT(tex, 1);
    // The pointer was fetched before the load, so this also shows that the sprite is updated in
    // place.
    EXPECT_EQ(tex, sprite->m_Texture);
    EXPECT_EQ(1, g_pTextureList->Get(tex)->GetRefCount());
    // The coordinates must follow the real sheet: 32 of 64 pixels is 0.5.
    EXPECT_FLOAT_EQ(0.5f, sprite->m_U1);
    g_pSpriteList->LoadDeferred(late);  // a second call changes nothing
    EXPECT_EQ(1, g_pTextureList->Get(tex)->GetRefCount());
}

// The inner braces end the session, and with it the texture list, before the log is read. A
// texture still referenced at that point would be reported as "not Destroyed correctly". The
// deferred sheet is loaded first so that its reference is covered too.
TEST_F(SpriteListLoad, ShutdownReleasesEveryTextureReference)
{
    {
        fonttest::CGRSession session(m_dir.Path());
        FONTTEST_REQUIRE_SESSION(session);
        g_pSpriteList->LoadDeferred(GR_FindSprite("LATE"));
        NewText();
    }
    EXPECT_EQ(std::string::npos, NewText().find("not Destroyed correctly"));
}

TEST(SpriteListShipped, EveryBuiltInSpriteIsFound)
{
    fonttest::CGRSession session(KORVANE_DATA_DIR);
    FONTTEST_REQUIRE_SESSION(session);
    for (int i = 0; i < SPR_COUNT; ++i)
    {
        // Must be an ASSERT: a sprite that was not found has id -1, which the lines below would
        // pass on to Get and then dereference. The id and name arrays run in parallel, so the
        // failing entry is reported by name.
        ASSERT_GE(g_SpriteIds[i], 0) << g_SpriteIdNames[i];
        const CSprite* s = g_pSpriteList->Get(g_SpriteIds[i]);
        EXPECT_STREQ(g_SpriteIdNames[i], s->m_Name.Get());
        EXPECT_GT(s->m_W, 0) << g_SpriteIdNames[i];
        // Deferred pictures show the dummy until a screen asks for them; the rest are loaded.
        if (!s->IsDeferred())
        {
            EXPECT_GT(s->m_Texture, 1) << g_SpriteIdNames[i];
        }
    }
    // The skin pieces have the sizes the panel code lays out with.
    const CSprite* corner = g_pSpriteList->Get(g_SpriteIds[SPR_BT_ON_TL]);
    EXPECT_EQ(2, corner->m_W);
    EXPECT_EQ(2, corner->m_H);
    EXPECT_EQ(16, g_pSpriteList->Get(g_SpriteIds[SPR_RECT_TOP_LEFT])->m_W);
    EXPECT_EQ(10, g_pSpriteList->Get(g_SpriteIds[SPR_BOXS_BLK_BR])->m_W);
    EXPECT_EQ(32, g_pSpriteList->Get(g_SpriteIds[SPR_BT32x32_ON])->m_W);
}
