// GR_Texture.h - textures drawn outside the scene graph (sprites, glyph sheets, panels,
// billboards, overlays, mask pictures) and the one program-wide list that shares them.
//
// Callers hold a texture by a small integer index: 0 is never a texture, 1 is the dummy
// texture ("DummyTexture.tga", never released), 2 and up are shared by file name (compared
// without case) with a reference count. A missing file yields index 1 and log lines, never a
// failure. Every successful LoadTexture / AddFromImage is matched by one ReleaseTexture.
//
// Each texture is an osg::Texture2D over an osg::Image with its own osg::State, so the 2-D
// layer can bind it with plain OpenGL. The picture is uploaded on first Apply: textures
// loaded before the GL context exists upload when first drawn. A true-colour TGA is decoded
// only then (its size comes from its header), and a file's decoded picture is dropped once
// uploaded; reading pixels back decodes the file again. The context must stay current
// until every texture has been released (GR_End before the window goes).
#pragma once

#include <string>
#include <vector>
#include <string>

#include "core/DynArray.h"
#include "core/MathUtil.h"

class CStr;
class CImage;

namespace osg
{
class Image;
class Texture2D;
class State;
}

class CTexture
{
public:
    CTexture();
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Finds the file (as given, else in the TEXTURES folder, else in the OUTPUT folder), reads
    // it by extension and wraps it. False, with an error line, when nothing could be read.
    // Without `mipmaps` only the full size reaches OpenGL (sprite and glyph sheets, drawn at
    // or near their size): a third less memory, and any filter the drawing sets samples it.
    bool Load(const char* file, bool mipmaps = true);
    // A texture loaded without mipmaps gets them (uploaded again when it was already).
    void WantMipmaps();
    // Load; on failure an empty 512 x 512 placeholder named `file` (binds nothing, reads
    // black). Never fails.
    bool LoadOrDummy(const char* file);
    // Wraps the image's picture (one reference) under the name "FromImage". False when the
    // image holds no picture.
    bool LoadFromImage(const CImage& image);
    void Free();

    // Binds the texture for the following OpenGL drawing, uploading it first when new or
    // dirty. Nothing without a texture object or without a current GL context.
    void Apply();
    void Dirty();
    // R, G, B = (R + G + B) / 3 for every pixel, then Dirty.
    void ToGray();
    // The texture is only ever drawn blended by its alpha (source alpha, one minus source alpha)
    // under the drawing colour, as the glyph sheets are: a picture that is white wherever it is
    // not fully transparent then reaches OpenGL as alpha alone, a quarter of RGBA's memory and
    // half of luminance-alpha's. Nearest sampling gives the same pixels; linear sampling at a
    // glyph's edge no longer mixes in the black of the transparent texels, so scaled text
    // keeps its colour to the edge instead of growing a dark fringe.
    void SetDrawnByAlphaOnly();

    void AddRef() { m_Refs++; }
    void Release()
    {
        if (m_Refs > 0)
            m_Refs--;
    }
    int GetRefCount() const { return m_Refs; }
    const char* GetName() const { return m_pName; }
    // The OS path of the file it was loaded from ("" for an image-made or unreadable one).
    const std::string& GetFilePath() const { return m_Path; }
    bool IsLoaded() const { return m_bLoaded; }
    // True once the picture has reached OpenGL.
    bool IsUploaded() const { return m_bUploaded; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetComponents() const { return m_Components; }
    // The decoded picture, or null while it is not in memory (see EnsurePicture).
    osg::Image* GetImage() const { return m_pImage; }

    // RGBA of pixel (x, y), y from the top; alpha 255 for RGB; opaque black outside the
    // picture or without one.
    void GetPixel(TColorRGBA8* out, int x, int y) const;
    // CImage::SampleBilinear on the picture (wrapMode 0 repeat, 1 clamp, 2 edge centres).
    void SampleBilinear(TColorRGBA8* out, float u, float v, int wrapMode) const;
    // Appends " <name padded to 35> <w>*<h> NumComponents <c> Refs<<n>>".
    void Dump(CStr* pText) const;
    // Drops the decoded picture of a file (it is read again when needed); a picture the
    // program changed and an image-made one stay.
    void DropPicture();
    // Lets go of the GL copy of a file's picture (the driver's memory): the next Apply reads
    // the file and uploads it again. A picture the program changed and an image-made one
    // stay. True when the GL copy went.
    bool Unload();
    // The number of the list's frame in which the texture was last applied (see
    // CTextureList::EndFrame).
    unsigned LastDrawnFrame() const { return m_LastFrame; }

private:
    // A file's picture is decoded when first needed (drawn or read) and dropped once uploaded;
    // reading pixels afterwards decodes the file again. A picture the program changed (ToGray)
    // and an image-made one stay. False when there is no picture to be had.
    bool EnsurePicture() const;

    bool m_bLoaded = false;
    int m_Refs = 0;
    osg::State* m_pState = nullptr;        // one reference held
    osg::Texture2D* m_pTexture = nullptr;  // one reference held
    mutable osg::Image* m_pImage = nullptr;  // one reference held; null while not decoded
    mutable std::string m_Path;            // the file's OS path (empty: image-made, or unreadable)
    char* m_pName = nullptr;               // owned (new[]): the name as requested
    int m_Width = 0, m_Height = 0;
    mutable int m_Components = 0;
    bool m_bFromImage = false;
    bool m_bStateReady = false;            // the state's GL extension entry points are set up
    bool m_bUploaded = false;              // the GL texture object holds the picture
    bool m_bKeepPicture = false;
    bool m_bMipmaps = true;
    bool m_bAlphaOnly = false;             // see SetDrawnByAlphaOnly
    unsigned m_LastFrame = 0;
};

class CTextureList
{
public:
    CTextureList();
    ~CTextureList();
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    // Empties the list; slot 0 stays empty, slot 1 = "DummyTexture.tga" (or its placeholder).
    void Init();
    // Index of the shared texture (a reference added), or 1 when the file cannot be loaded.
    // `mipmaps` as CTexture::Load; a texture shared by a caller that wants them has them.
    int LoadTexture(const char* file, bool mipmaps = true);
    // A new, unshared texture of the image's picture (refs 1), or 0 when it has none.
    int AddFromImage(const CImage& image);
    // Drops one reference; deletes the texture at 0. Ignores 0, 1, negative, out-of-range and
    // empty indices.
    void ReleaseTexture(int index);
    // Index 0 binds the dummy; an empty or out-of-range slot binds nothing.
    void BindTexture(int index);
    // First filled slot from 1 on with that name (without case); 0 when none.
    int FindByName(const char* file) const;
    int GetWidth(int index) const;
    int GetHeight(int index) const;
    const char* GetName(int index) const;
    // The entry, or null for an empty or out-of-range slot.
    CTexture* Get(int index) const;
    // Lowest empty slot from 1 on, or a new one at the end; -1 when none can be had.
    int GetFreeSlot();
    int GetCount() const { return m_Slots.GetCount(); }
    int GetFreeCount() const { return m_FreeCount; }
    void Dump(CStr* pText) const;
    // Drops the decoded pictures of the textures not drawn yet (read for their size or their
    // glyphs' widths): they are read again if ever drawn.
    void DropUndrawnPictures();
    // Counts frames for UnloadUndrawnThisFrame; called once a frame is swapped.
    void EndFrame();
    // Lets go of the GL copies of the file textures uploaded but not drawn since the last
    // EndFrame (a loading screen's pictures, once the first frame in flight is drawn): they are
    // read again when next drawn. Returns how many went.
    int UnloadUndrawnThisFrame();
    // Deletes the dummy; reports "Texture <%s> not Destroyed correctly" for every file
    // texture still held, and deletes it too so nothing outlives the GL context.
    void DestroyAll();

private:
    CDynArray m_Slots;         // CTexture* per slot, owned
    int m_FreeCount = 0;       // emptied slots from index 1 on, available for reuse
};

// Created and initialised by GR_Init, deleted by GR_End.
extern CTextureList* g_pTextureList;

// Starts decoding the pictures of these texture files (names as CTexture::Load takes them) on
// a helper thread, in this order, so that their first use finds them ready or half done: the
// fonts are measured one after another at start. A file already queued, missing or not a
// true-colour TGA is skipped. GR_FinishPrefetch waits for the helper (call it when the batch's
// first users are done); the pictures not used yet stay for their first use.
void GR_PrefetchPictures(const std::vector<std::string>& files);
void GR_FinishPrefetch();
// Waits for the helper and drops the pictures fetched ahead that no screen has used yet (the
// first flying frame is drawn: what it did not need may never be drawn).
void GR_DropPrefetchedPictures();
