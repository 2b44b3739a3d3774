// GR_Sprite.cpp - CSprite, CSpriteList and the built-in sprite ids: reading "SpriteList.txt",
// lookups by name, deferred textures. Nothing here draws.
#include "graphics/GR_Sprite.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/DirTable.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Texture.h"

// Sprites are named rectangles in textures, read block by block from a text file into one global
// list and then referred to by index. Loading reads each texture block, creates sprites until one
// fails to read, and finally looks up the built-in names to fill the id table. A sprite can put
// off loading its texture, holding a placeholder id and the file name until asked. The list owns
// its sprites and gives back their texture references. Name lookups go through an index that is
// brought up to date on demand.
CSpriteList* g_pSpriteList = nullptr;

int g_SpriteIds[SPR_COUNT];

// The preprocessor turns each entry of the include into its text, so entry i here is the name
// whose index ResolveBuiltinSprites stores in g_SpriteIds[i].
const char* const g_SpriteIdNames[SPR_COUNT] = {
#define SPRITE_ID(name) #name,
#include "graphics/GR_SpriteIds.inc"
#undef SPRITE_ID
};

namespace
{
// Stands in m_Texture while a load is deferred. Read stores it without calling GR_LoadTexture, so
// it stands for no reference of the sprite's own.
const int kDummyTexture = 1;

char* DupText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = std::strlen(text);
    char* p = new char[n + 1];
    std::memcpy(p, text, n + 1);
    return p;
}
}  // namespace

// ---------------------------------------------------------------------------------- CSprite

unsigned CSprite::s_NameChanges = 0;

CSprite::CSprite()
    : m_Texture(0), m_CenterX(-1.0f), m_CenterY(-1.0f), m_X(0), m_Y(0), m_W(0), m_H(0), m_U0(-999.999f),
      m_U1(-999.999f), m_V0(-999.999f), m_V1(-999.999f), m_pDeferredFile(nullptr), m_Hue(-2.0f), m_Lightness(-1.0f)
{
    m_Color.SetBytes(0, 0, 0, 255);
}

// Frees only the pending file name. The texture reference is given back by the list before it
// deletes the sprite.
CSprite::~CSprite()
{
    delete[] m_pDeferredFile;
}

// Turns the pixel rectangle into fractions of the texture: x 64 and width 32 in a texture 256 wide
// give 0.25 and 0.375. It must run again whenever the texture or the rectangle changes.
void CSprite::UpdateCoords()
{
    const double w = GR_GetTextureWidth(m_Texture);
    const double h = GR_GetTextureHeight(m_Texture);
    if (w <= 0.0 || h <= 0.0)
    {
        // An empty texture slot: keep the coordinates finite rather than dividing by zero.
        m_U0 = m_U1 = m_V0 = m_V1 = 0.0f;
        return;
    }
    m_U0 = float(m_X / w);
    m_U1 = float((m_X + m_W) / w);
    m_V0 = float(m_Y / h);
    m_V1 = float((m_Y + m_H) / h);
}

// Corners run lower left, lower right, upper right, upper left, the order in which
// CSmoke::SortAndDraw emits them. The rows are flipped: m_V0 0.25 and m_V1 0.5 give 0.5 for the
// lower corners and 0.75 for the upper ones.
void CSprite::QuadTexCoords(float u[4], float v[4]) const
{
    u[0] = u[3] = m_U0;
    u[1] = u[2] = m_U1;
    v[0] = v[1] = 1.0f - m_V1;
    v[2] = v[3] = 1.0f - m_V0;
}

void CSprite::Set(const TGRRect& rect, int texture, const char* name)
{
    m_Name.Assign(name != nullptr ? name : "");
    ++s_NameChanges;
    m_Texture = texture;
    m_X = rect.x;
    m_Y = rect.y;
    m_W = rect.w;
    m_H = rect.h;
    UpdateCoords();
    m_CenterX = 0.0f;
    m_CenterY = 0.0f;
}

void CSprite::SetFromFile(const TGRRect& rect, const char* textureFile, const char* name)
{
    const int texture = GR_LoadTexture(textureFile);
    TGRRect r = rect;
    // A zero width or height stands for the texture's own, each replaced separately, so the
    // texture has to be loaded first.
    if (r.w == 0)
        r.w = GR_GetTextureWidth(texture);
    if (r.h == 0)
        r.h = GR_GetTextureHeight(texture);
    Set(r, texture, name);
}

// Does nothing when no file name is pending, so repeated calls load once. The coordinates are
// worked out again because Read had only the placeholder's size to divide by.
void CSprite::LoadDeferredTexture()
{
    if (m_pDeferredFile == nullptr)
        return;
    m_Texture = GR_LoadTexture(m_pDeferredFile);
    delete[] m_pDeferredFile;
    m_pDeferredFile = nullptr;
    UpdateCoords();
}

// Hue -2 or lightness -1 means no tint, hence white; hue -1 means a grey of the given lightness,
// capped at 1.
void CSprite::UpdateColor()
{
    if (m_Hue == -2.0f || m_Lightness == -1.0f)
    {
        m_Color.SetBytes(255, 255, 255, 255);
        return;
    }
    if (m_Hue == -1.0f)
    {
        const float level = m_Lightness < 1.0f ? m_Lightness : 1.0f;
        m_Color.Set(level, level, level, 1.0f);
        return;
    }
    // Lightness is halved for the HSL conversion: 1 becomes 0.5, the full pure colour, and 2
    // becomes 1, which is white.
    m_Color = ColorHSLToRGBA(m_Hue, 1.0f, m_Lightness * 0.5f, 1.0f);
}

// Returns false both when the block has no further SPRITE and when a sprite lacks its rectangle;
// by then the second kind may already hold a texture reference, which the caller must give back.
bool CSprite::Read(CLoader* pBlock, const char* textureFile, bool defer)
{
    char name[CSpriteList::MAX_NAME + 1] = "";
    CLoader* pSprite = pBlock->GetBlock("SPRITE", name, sizeof(name));
    if (pSprite == nullptr)
        return false;
    m_Name.Assign(name);
    ++s_NameChanges;

    const CSprite* pFrom = nullptr;
    char fromName[CSpriteList::MAX_NAME + 1] = "";
    // This sprite joins the list only after Read succeeds, so S can find only sprites already
    // added. An unknown name gives -1, which Get turns into sprite 0.
    if (pSprite->GetToken("S", fromName, sizeof(fromName), "") && fromName[0] != 0 && g_pSpriteList != nullptr)
        pFrom = g_pSpriteList->Get(g_pSpriteList->Find(fromName));

    if (defer)
    {
        delete[] m_pDeferredFile;
        m_pDeferredFile = DupText(textureFile);
        m_Texture = kDummyTexture;
    }
    else
    {
        m_Texture = GR_LoadTexture(textureFile);
    }

    bool bRectOk = true;
    // Only the rectangle and centre are copied; texture, name and HL colour stay this sprite's
    // own.
    if (pFrom != nullptr)
    {
        m_X = pFrom->m_X;
        m_Y = pFrom->m_Y;
        m_W = pFrom->m_W;
        m_H = pFrom->m_H;
        m_CenterX = pFrom->m_CenterX;
        m_CenterY = pFrom->m_CenterY;
    }
    else
    {
        int xy[2] = {0, 0};
        int dxdy[2] = {0, 0};
        if (!pSprite->GetIntPair("XY", xy, nullptr) || !pSprite->GetIntPair("DXDY", dxdy, nullptr))
            bRectOk = false;
        m_X = xy[0];
        m_Y = xy[1];
        m_W = dxdy[0];
        m_H = dxdy[1];
        float center[2] = {0.0f, 0.0f};
        pSprite->GetVec2("CENTER", center, nullptr);
        m_CenterX = center[0];
        m_CenterY = center[1];
    }
    float hl[2] = {-2.0f, -1.0f};
    const float hlDefault[2] = {-2.0f, -1.0f};
    pSprite->GetVec2("HL", hl, hlDefault);
    m_Hue = hl[0];
    m_Lightness = hl[1];
    UpdateColor();
    if (!bRectOk)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "Sprite <%s> in <%s> has no XY or DXDY", name,
               textureFile != nullptr ? textureFile : "");
        return false;
    }
    UpdateCoords();
    return true;
}

// ------------------------------------------------------------------------------ CSpriteList

CSpriteList::CSpriteList()
{
    SetGrowStep(GROW_STEP);
}

CSpriteList::~CSpriteList()
{
    DestroyAll();
    Free();
}

void CSpriteList::Load()
{
    LoadFile("SpriteList.txt", g_DirTable[DIR_CONFIG]);
}

// Replaces the whole list. Sprites are destroyed before Free because DestroyAll reaches them
// through the slots.
void CSpriteList::LoadFile(const char* fileName, const char* folder)
{
    DestroyAll();
    Free();
    SetGrowStep(GROW_STEP);
    ReserveRaw(RESERVED_SLOTS, int(sizeof(void*)));
    CLoader loader;
    if (loader.Init(fileName, folder))
    {
        while (CLoader* pBlock = loader.GetBlock("SPRITES_IN_TEXTURE"))
            ReadTextureBlock(pBlock);
    }
    else
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "Sprite list <%s> not found", fileName);
    }
    // Runs even when the file was not found, so that ids from an earlier list become -1 instead of
    // staying behind.
    ResolveBuiltinSprites();
}

void CSpriteList::ReadTextureBlock(CLoader* pBlock)
{
    char textureFile[MAX_FILE_NAME + 1] = "";
    pBlock->GetQuotedText("TEXTURE_FILE", textureFile, sizeof(textureFile), "");
    bool bDefer = false;
    pBlock->GetBool("DEFER_LOAD", &bDefer, false);
    for (;;)
    {
        CSprite* pSprite = new CSprite();
        // At the normal end of a block the new sprite is a spare that still has texture 0 from its
        // constructor.
        if (!pSprite->Read(pBlock, textureFile, bDefer))
        {
            // The failed sprite may hold a texture reference already: give it back.
            if (!pSprite->IsDeferred())
                GR_ReleaseTexture(pSprite->m_Texture);
            delete pSprite;
            return;
        }
        Add(pSprite);
    }
}

void CSpriteList::ResolveBuiltinSprites()
{
    for (int i = 0; i < SPR_COUNT; ++i)
        g_SpriteIds[i] = Find(g_SpriteIdNames[i]);
}

// s_NameChanges counts renames of all sprites, listed or not, so a rename anywhere forces a
// rebuild. With 3 names indexed and a fourth slot appended without a rename, only slot 3 is
// visited.
void CSpriteList::IndexNames() const
{
    // A rename or a shrunk list can move any name: start over. New slots are only added.
    if (m_nIndexedNames != CSprite::s_NameChanges || m_nIndexed > m_Count)
    {
        m_Index.clear();
        m_nIndexed = 0;
        m_nIndexedNames = CSprite::s_NameChanges;
    }
    for (; m_nIndexed < m_Count; ++m_nIndexed)
    {
        const CSprite* pSprite = static_cast<const CSprite*>(GetPtr(m_nIndexed));
        if (pSprite != nullptr && !pSprite->m_Name.IsEmpty())
            m_Index.emplace(pSprite->m_Name.Get(), m_nIndexed);   // keeps the first of a name
    }
}

int CSpriteList::FindQuiet(const char* name) const
{
    if (name == nullptr || name[0] == 0)
        return -1;
    IndexNames();
    const auto it = m_Index.find(name);
    return it != m_Index.end() ? it->second : -1;
}

int CSpriteList::Find(const char* name) const
{
    const int index = FindQuiet(name);
    if (index < 0)
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "GRAPH", "Sprite <%s> not found", name != nullptr ? name : "");
    return index;
}

// Takes ownership of the sprite even on failure: after -1 it is already deleted and the caller
// must not touch it.
int CSpriteList::Add(CSprite* pSprite)
{
    const int index = Append(pSprite);
    if (index < 0)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "No room for sprite <%s>", pSprite->m_Name.Get());
        GR_ReleaseTexture(pSprite->m_Texture);
        delete pSprite;
    }
    return index;
}

CSprite* CSpriteList::Get(int index) const
{
    // The -1 of a failed Find selects the first sprite, so a missing name still yields a picture.
    // Callers that must tell a miss apart have to test the index before calling Get.
    if (index == -1)
        index = 0;
    if (index < 0 || index >= m_Count)
        return nullptr;
    return static_cast<CSprite*>(GetPtr(index));
}

const char* CSpriteList::GetTextureName(int index) const
{
    const CSprite* pSprite = Get(index);
    if (pSprite == nullptr)
        return "";
    const char* name = g_pTextureList != nullptr ? g_pTextureList->GetName(pSprite->m_Texture) : nullptr;
    return name != nullptr ? name : "";
}

void CSpriteList::LoadDeferred(int index)
{
    CSprite* pSprite = Get(index);
    if (pSprite != nullptr)
        pSprite->LoadDeferredTexture();
}

void CSpriteList::DestroyAll()
{
    for (int i = 0; i < m_Count; ++i)
    {
        CSprite* pSprite = static_cast<CSprite*>(GetPtr(i));
        if (pSprite == nullptr)
            continue;
        if (!pSprite->IsDeferred())
            GR_ReleaseTexture(pSprite->m_Texture);
        delete pSprite;
        // Emptied slots are skipped by a later pass, such as the destructor's, and by IndexNames;
        // m_Count is not changed here.
        SetPtr(i, nullptr);
    }
    m_Index.clear();
    m_nIndexed = 0;
}

// ------------------------------------------------------------------------------- free API

int GR_FindSprite(const char* name)
{
    return g_pSpriteList != nullptr ? g_pSpriteList->Find(name) : -1;
}

int GR_FindSpriteQuiet(const char* name)
{
    return g_pSpriteList != nullptr ? g_pSpriteList->FindQuiet(name) : -1;
}

// Gathers the files of textures that have neither an image in memory nor an upload, and hands them
// over in one call. Unknown names are passed over without a log entry, and sprites sharing a
// texture add its file more than once.
void GR_PrefetchSpritePictures(const std::vector<const char*>& spriteNames)
{
    std::vector<std::string> files;
    for (const char* name : spriteNames)
    {
        const int index = GR_FindSpriteQuiet(name);
        // Without the index test, Get would answer a miss with sprite 0 and its picture would be
        // fetched.
        const CSprite* pSprite = index >= 0 ? g_pSpriteList->Get(index) : nullptr;
        const CTexture* pTexture =
            pSprite && !pSprite->IsDeferred() && g_pTextureList ? g_pTextureList->Get(pSprite->m_Texture) : nullptr;
        if (pTexture && pTexture->GetName() && !pTexture->GetImage() && !pTexture->IsUploaded())
            files.push_back(pTexture->GetName());
    }
    GR_PrefetchPictures(files);
}

int GR_AddSprite(CSprite* pSprite)
{
    if (g_pSpriteList == nullptr)
    {
        delete pSprite;
        return -1;
    }
    return g_pSpriteList->Add(pSprite);
}

void GR_CreateSpriteList()
{
    delete g_pSpriteList;
    g_pSpriteList = new CSpriteList();
    // The global must be set before loading, since Read resolves S references through
    // g_pSpriteList.
    g_pSpriteList->Load();
}

void GR_DeleteSpriteList()
{
    delete g_pSpriteList;
    g_pSpriteList = nullptr;
}

// The reference allows changing a sprite's colour in place and lasts only as long as that sprite.
TColorRGBA8& GR_GetSpriteColor(int index)
{
    static TColorRGBA8 s_Scratch;
    CSprite* pSprite = g_pSpriteList != nullptr ? g_pSpriteList->Get(index) : nullptr;
    if (pSprite == nullptr)
    {
        // Set to white on every miss, because a caller may have written to the shared scratch
        // colour since the last one.
        s_Scratch.SetBytes(255, 255, 255, 255);
        return s_Scratch;
    }
    return pSprite->m_Color;
}
