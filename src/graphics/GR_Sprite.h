// GR_Sprite.h - sprites (named rectangles of a texture) and the program-wide sprite list.
//
// Every icon, button face, panel border, cursor, logo and font glyph is a CSprite in the one
// CSpriteList g_pSpriteList, addressed by its index. The list is read from "SpriteList.txt"
// (CONFIG folder), then extended by the fonts and by code that makes sprites at run time. The
// built-in sprites are looked up by name once after loading and kept in g_SpriteIds, indexed
// by ESpriteId (SPR_<name>). Drawing sprites is done by the quad functions of the 2-D layer;
// nothing here calls OpenGL.
//
// Ownership: the list owns its sprites; each sprite holds one reference to its texture in the
// texture list and releases it when the list is destroyed.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DynArray.h"
#include "core/MathUtil.h"  // TColorRGBA8
#include "core/Str.h"
#include "graphics/GR_Draw2D.h"  // TGRRect

class CLoader;

class CSprite
{
public:
    CSprite();
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Reads the next SPRITE block of a SPRITES_IN_TEXTURE block. False when none is left or
    // the block lacks its name or its rectangle; the caller then drops this sprite.
    bool Read(CLoader* pBlock, const char* textureFile, bool defer);
    // Name (empty for null), texture and rectangle; coordinates recomputed, centre (0, 0).
    // The sprite takes over one reference to the texture from the caller.
    void Set(const TGRRect& rect, int texture, const char* name);
    // Loads the texture file (one reference); a width or height of 0 takes the texture's.
    void SetFromFile(const TGRRect& rect, const char* textureFile, const char* name);
    // Loads the texture recorded by DEFER_LOAD; nothing when none is recorded.
    void LoadDeferredTexture();
    // Colour from hue and lightness (opaque white when none is set).
    void UpdateColor();
    // u0, u1, v0, v1 from the rectangle and the texture's size.
    void UpdateCoords();
    // Texture coordinates of a quad's corners in the order bottom left, bottom right, top right,
    // top left of the picture (its rows count from the top, texture rows from the bottom).
    void QuadTexCoords(float u[4], float v[4]) const;
    bool IsDeferred() const { return m_pDeferredFile != nullptr; }

    // Renamed only through Read and Set, which the list's name index follows.
    CStr m_Name;
    int m_Texture;
    float m_CenterX, m_CenterY;  // pivot in pixels from the top-left corner
    int m_X, m_Y, m_W, m_H;      // rectangle in the texture, y from the top row
    float m_U0, m_U1, m_V0, m_V1;
    char* m_pDeferredFile;       // owned; the texture still to load, or null
    float m_Hue, m_Lightness;    // -2 and -1: none
    TColorRGBA8 m_Color;

    // Counts the names given by Read and Set, so a list's name index sees a sprite renamed in
    // place (the plug-ins reuse freed sprites under new names).
    static unsigned s_NameChanges;
};

class CSpriteList : public CDynArray
{
public:
    enum
    {
        RESERVED_SLOTS = 2700,  // enough for the file's sprites and every font's glyphs
        GROW_STEP = 100,
        MAX_NAME = 50,
        MAX_FILE_NAME = 260,
    };

    CSpriteList();
    ~CSpriteList();

    // Reads "SpriteList.txt" from the CONFIG folder (nothing when it is missing), then
    // resolves the built-in sprite ids.
    void Load();
    // Reads from a file of another name and folder (tests); folder may be null.
    void LoadFile(const char* fileName, const char* folder);
    void ReadTextureBlock(CLoader* pBlock);
    void ResolveBuiltinSprites();

    // Index of the first sprite named so (case-sensitive); -1 for none, null or "".
    int FindQuiet(const char* name) const;
    // As FindQuiet, and logs "Sprite <%s> not found" when there is none.
    int Find(const char* name) const;
    // Appends an owned sprite; its index, or -1 when no slot could be had (the sprite is
    // then deleted).
    int Add(CSprite* pSprite);
    // The sprite at index (-1: the first); null for an index without a sprite.
    CSprite* Get(int index) const;
    // The file name of the sprite's texture; "" when the slot holds no sprite.
    const char* GetTextureName(int index) const;
    void LoadDeferred(int index);
    // Releases every sprite's texture and deletes the sprites; the count stays.
    void DestroyAll();

private:
    // Brings the name index up to the slots and names of now.
    void IndexNames() const;

    // The name index, made as lookups come: each name to the first slot holding it. Slots
    // [0, m_nIndexed) are in it as they were named when CSprite::s_NameChanges was
    // m_nIndexedNames.
    mutable std::unordered_map<std::string, int> m_Index;
    mutable int m_nIndexed = 0;
    mutable unsigned m_nIndexedNames = 0;
};

// Owned by the drawing layer (created by GR_Init, deleted by GR_End); null outside.
extern CSpriteList* g_pSpriteList;

enum ESpriteId
{
#define SPRITE_ID(name) SPR_##name,
#include "graphics/GR_SpriteIds.inc"
#undef SPRITE_ID
    SPR_COUNT
};

// Sprite-list index of each built-in sprite: 0 before resolution, -1 when missing.
extern int g_SpriteIds[SPR_COUNT];
// The names looked up, indexed like g_SpriteIds.
extern const char* const g_SpriteIdNames[SPR_COUNT];

int GR_FindSprite(const char* name);
int GR_FindSpriteQuiet(const char* name);
int GR_AddSprite(CSprite* pSprite);
// Starts decoding the pictures of the sheets these sprites sit on (those not in memory yet) on
// the texture helper thread (GR_PrefetchPictures), so that a screen drawn soon after finds them
// ready. Unknown names are skipped.
void GR_PrefetchSpritePictures(const std::vector<const char*>& spriteNames);
// The sprite's own colour, writable; a shared scratch colour for an index without a sprite.
TColorRGBA8& GR_GetSpriteColor(int index);
