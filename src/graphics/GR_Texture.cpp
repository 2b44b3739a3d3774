// GR_Texture.cpp - CTexture (an osg::Texture2D over an osg::Image, applied with its own
// osg::State) and the shared, reference-counted texture list.
#include "graphics/GR_Texture.h"

#include <GL/gl.h>
#include <osg/ContextData>
#include <osg/GLObjects>
#include <osg/Image>
#include <osg/State>
#include <osg/Texture2D>
#include <osgDB/ReadFile>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Tga.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"

CTextureList* g_pTextureList = nullptr;

namespace
{
const char kFromImage[] = "FromImage";
const char kDummyFile[] = "DummyTexture.tga";

int ComponentsOf(const osg::Image* image)
{
    return (int)(image->getPixelSizeInBits() / 8);
}

// A picture whose colour channels are equal everywhere (the glyph sheets) goes to OpenGL as
// luminance and alpha: half the memory of RGBA, and it samples to the very same colours. One
// that is moreover white wherever its alpha is not 0 is marked alpha alone (GL_ALPHA8): it
// carries nothing but its alpha for a texture drawn by its alpha alone (see FinishFormat).
// One pass over the pixels tells both.
void UseLuminanceWhenGray(osg::Image* image)
{
    if ((image->getPixelFormat() != GL_RGBA && image->getPixelFormat() != GL_BGRA) ||
        image->getDataType() != GL_UNSIGNED_BYTE || image->getPacking() > 4 || !image->data())
        return;
    // A pixel at a time as one little-endian word (R or B lowest, alpha highest), without a
    // branch inside a block: a glyph sheet is millions of pixels, and most pictures are not
    // grey and end at their first block.
    const unsigned char* p = image->data();
    const size_t n = (size_t)image->s() * (size_t)image->t();
    const size_t kBlock = 4096;
    uint32_t colour = 0, notWhite = 0;
    for (size_t first = 0; first < n; first += kBlock)
    {
        const size_t end = std::min(n, first + kBlock);
        for (size_t i = first; i < end; ++i, p += 4)
        {
            uint32_t v;
            std::memcpy(&v, p, 4);
            colour |= (v ^ (v >> 8)) & 0xffffu;   // the first byte differs from the second or the third
            notWhite |= (uint32_t)((v >> 24) != 0) & (uint32_t)((v & 0xffu) != 0xffu);
        }
        if (colour)
            return;
    }
    image->setInternalTextureFormat(notWhite ? GL_LUMINANCE8_ALPHA8 : GL_ALPHA8);
}

// Settles the format of a decoded picture about to be uploaded: one marked alpha alone stays so
// only for a texture drawn by its alpha alone, others go as luminance and alpha. With `repack`
// (a picture dropped once uploaded) the bytes of an alpha-only one become its alpha too, so the
// driver copies them as they are instead of converting four bytes a texel.
void FinishFormat(osg::Image* image, bool alphaOnly, bool repack)
{
    if (image->getInternalTextureFormat() != GL_ALPHA8 || image->getPixelFormat() == GL_ALPHA || !image->data())
        return;
    if (!alphaOnly)
    {
        image->setInternalTextureFormat(GL_LUMINANCE8_ALPHA8);
        return;
    }
    if (!repack || image->isMipmap())
        return;
    const size_t n = (size_t)image->s() * (size_t)image->t();
    unsigned char* alpha = new unsigned char[n];
    const unsigned char* p = image->data();
    for (size_t i = 0; i < n; ++i, p += 4)
        alpha[i] = p[3];
    image->setImage(image->s(), image->t(), 1, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, alpha,
                    osg::Image::USE_NEW_DELETE, 1);
}

// Reads a picture file (the program's own TGA reader first), with its smaller sizes where
// they can be made and are wanted (see GR_AddMipmapChain).
osg::ref_ptr<osg::Image> DecodePicture(const std::string& osPath, bool mipmaps)
{
    std::string refusal;
    osg::ref_ptr<osg::Image> image = GR_ReadTga(osPath, mipmaps, &refusal);
    if (!refusal.empty())
    {
        LOGMSG(LOGF_WARN, "TEXTURE", "Picture <%s> refused: %s", osPath.c_str(), refusal.c_str());
        return nullptr;
    }
    if (!image.valid())
        image = osgDB::readImageFile(osPath);
    if (image.valid())
    {
        if (mipmaps)
            GR_AddMipmapChain(image.get());
        UseLuminanceWhenGray(image.get());
    }
    return image;
}

// The OS path of a program path, matched case-insensitively where it exists.
std::string OsPath(const char* programPath)
{
    std::string out;
    PLAT_ResolvePath(PLAT_NativePath(programPath).c_str(), out);
    return out;
}

// Size and components of a true-colour TGA (24 or 32 bits, plain or run-length coded) from its
// 18-byte header, without decoding it. False for every other file: those are decoded at once.
bool ReadTgaHeader(const std::string& osPath, int* pWidth, int* pHeight, int* pComponents)
{
    unsigned char h[18];
    int64_t size = 0;
    const size_t n = osPath.size();
    if (n < 4 || !StrEqualsNoCase(osPath.c_str() + n - 4, ".tga") || !GR_ReadTgaHead(osPath, h, &size))
        return false;
    // A header that claims more than the file holds sizes nothing: the file is decoded at once,
    // which refuses it.
    return GR_TgaSizeAcceptable(h, (uint64_t)size, nullptr) && GR_TgaHeaderSize(h, pWidth, pHeight, pComponents);
}
// A texture file as given, else in the textures folder, else in the output folder.
void FindTextureFile(const char* file, CStr* pPath)
{
    pPath->Assign(file);
    if (!FileSystem::Exists(file, nullptr))
    {
        PathJoin(pPath, g_DirTable[DIR_TEXTURES], file);
        if (!FileSystem::Exists(pPath->c_str(), nullptr))
            PathJoin(pPath, g_DirTable[DIR_OUTPUT], file);
    }
}

// Pictures decoded ahead of their first use by one helper thread (see GR_PrefetchPictures).
class CPicturePrefetch
{
public:
    ~CPicturePrefetch() { Finish(); }

    void Start(const std::vector<std::string>& osPaths)
    {
        Finish();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const std::string& path : osPaths)
                m_Entries.push_back({path, nullptr, QUEUED});
        }
        m_Worker = std::thread([this] { Run(); });
    }

    // True when the helper has the file queued, begun or done, and not taken yet.
    bool Holds(const std::string& osPath)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::any_of(m_Entries.begin(), m_Entries.end(),
                           [&](const TEntry& e) { return e.path == osPath && e.state != TAKEN; });
    }

    // The decoded picture of the file: waits while the helper is on it. Null when the file is
    // not queued or not begun yet (the helper then skips it: the caller decodes it itself).
    osg::ref_ptr<osg::Image> Take(const std::string& osPath)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (TEntry& e : m_Entries)
        {
            if (e.path != osPath || e.state == TAKEN)
                continue;
            if (e.state == QUEUED)
            {
                e.state = TAKEN;
                return nullptr;
            }
            m_Done.wait(lock, [&e] { return e.state == DONE; });
            e.state = TAKEN;
            osg::ref_ptr<osg::Image> image = e.image;
            e.image = nullptr;
            return image;
        }
        return nullptr;
    }

    // Waits for the helper; the pictures not taken yet stay for their first use, unless
    // `drop`: then they go (a later first use decodes its file).
    void Finish(bool drop = false)
    {
        if (m_Worker.joinable())
            m_Worker.join();
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<TEntry> kept;
        for (TEntry& e : m_Entries)
            if (e.state == DONE && !drop)
                kept.push_back(e);
        m_Entries.swap(kept);
    }

private:
    enum EState { QUEUED, DECODING, DONE, TAKEN };
    struct TEntry
    {
        std::string path;
        osg::ref_ptr<osg::Image> image;
        EState state;
    };

    void Run()
    {
        for (size_t i = 0;; ++i)
        {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                while (i < m_Entries.size() && m_Entries[i].state != QUEUED)
                    ++i;
                if (i >= m_Entries.size())
                    return;
                m_Entries[i].state = DECODING;
                path = m_Entries[i].path;
            }
            // Only sprite and glyph sheets are fetched ahead: they are drawn without mipmaps.
            osg::ref_ptr<osg::Image> image = DecodePicture(path, false);
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Entries[i].image = image;
                m_Entries[i].state = DONE;
            }
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Done;
    std::vector<TEntry> m_Entries;   // only appended to while the helper runs
    std::thread m_Worker;
};

CPicturePrefetch s_Prefetch;
}  // namespace

void GR_PrefetchPictures(const std::vector<std::string>& files)
{
    std::vector<std::string> paths;
    for (const std::string& file : files)
    {
        CStr path(300);
        FindTextureFile(file.c_str(), &path);
        int width = 0, height = 0, components = 0;
        const std::string osPath = OsPath(path.c_str());
        bool queued = false;
        for (const std::string& p : paths)
            queued |= p == osPath;
        if (!queued && FileSystem::Exists(path.c_str(), nullptr) && ReadTgaHeader(osPath, &width, &height, &components))
            paths.push_back(osPath);
    }
    if (!paths.empty())
        s_Prefetch.Start(paths);
}

void GR_FinishPrefetch()
{
    s_Prefetch.Finish();
}

void GR_DropPrefetchedPictures()
{
    s_Prefetch.Finish(true);
}

// ---------------------------------------------------------------- CTexture

CTexture::CTexture() = default;

CTexture::~CTexture()
{
    Free();
}

bool CTexture::Load(const char* file, bool mipmaps)
{
    if (!file || !*file)
        return false;
    CStr path(300);
    FindTextureFile(file, &path);
    // A missing file is reported once, by the caller (the list's "Texture file not found");
    // only a file that exists but cannot be read gets lines of its own.
    if (!FileSystem::Exists(path.c_str(), nullptr))
        return false;
    LOGMSG(LOGF_INFO, "GRAPH", "%s", path.c_str());

    // A true-colour TGA is decoded when first drawn or read (most of the sprite sheets are not
    // drawn by the first screen); its header gives the size the layout needs now.
    const std::string osPath = OsPath(path.c_str());
    int width = 0, height = 0, components = 0;
    osg::ref_ptr<osg::Image> image;
    if (!ReadTgaHeader(osPath, &width, &height, &components))
    {
        image = osgDB::readImageFile(osPath);
        if (!image.valid() || !image->data())
        {
            LOGMSG(LOGF_ASSERT, "TEXTURE", "Error loading Texture <%s>", path.c_str());
            return false;
        }
        width = image->s();
        height = image->t();
        components = ComponentsOf(image.get());
    }
    Free();
    m_Path = osPath;
    m_Width = width;
    m_Height = height;
    m_Components = components;
    LOGMSG(LOGF_INFO, "TEXTURE", "Loaded %dx%dx%d<%s>", m_Width, m_Height, m_Components, path.c_str());

    m_pTexture = new osg::Texture2D;
    m_pTexture->ref();
    m_bMipmaps = mipmaps;
    if (!mipmaps)   // the library would make the smaller sizes itself for a mipmap filter
        m_pTexture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
    if (image.valid())
    {
        m_pImage = image.get();
        m_pImage->ref();   // ours; the ref_ptr drops its own at the end of the scope
        m_pTexture->setImage(m_pImage);
    }
    m_pState = new osg::State;
    m_pState->ref();
    m_pName = StrDup(file);
    m_bFromImage = false;
    m_bLoaded = true;
    return true;
}

bool CTexture::LoadOrDummy(const char* file)
{
    if (Load(file))
        return true;
    Free();
    m_Width = 512;
    m_Height = 512;
    m_Components = 3;
    m_pName = StrDup(file);
    m_bLoaded = true;
    LOGMSG(LOGF_ASSERT, "TEXT", "Dummy Texture not found");
    return true;
}

bool CTexture::LoadFromImage(const CImage& image)
{
    if (!image.HasImage())
    {
        LOGMSG(LOGF_ASSERT, "TEXTURE", "Error loading Texture <%s>", kFromImage);
        return false;
    }
    Free();
    m_pImage = image.GetOsgImage();
    m_pImage->ref();
    m_Width = image.GetWidth();
    m_Height = image.GetHeight();
    m_Components = image.GetComponents();
    m_pTexture = new osg::Texture2D;
    m_pTexture->ref();
    m_pTexture->setImage(m_pImage);
    m_pState = new osg::State;
    m_pState->ref();
    m_pName = StrDup(kFromImage);
    m_bFromImage = true;
    m_bLoaded = true;
    LOGMSG(LOGF_INFO, "TEXTURE", "Loaded %dx%dx%d<%s>", m_Width, m_Height, m_Components, m_pName);
    return true;
}

void CTexture::Free()
{
    if (m_pTexture)
    {
        // The GL texture goes now while its context is current. Without a context the GL
        // objects died with it: their names must not be deleted later in a new context.
        // Only a texture that was applied has GL objects.
        const unsigned contextID = m_pState->getContextID();
        if (m_bStateReady && osg::getContextData(contextID))
        {
            m_pTexture->releaseGLObjects(m_pState);
            if (PLAT_GLContextExists())
                osg::flushAllDeletedGLObjects(contextID);
            else
                osg::discardAllGLObjects(contextID);
        }
        // Image-made textures release their texture object and state too: nothing else holds
        // them, and keeping them would leak.
        m_pTexture->unref();
        m_pTexture = nullptr;
    }
    if (m_pState)
    {
        m_pState->unref();
        m_pState = nullptr;
    }
    if (m_pImage)
    {
        m_pImage->unref();
        m_pImage = nullptr;
    }
    delete[] m_pName;
    m_pName = nullptr;
    m_bLoaded = false;
    m_bFromImage = false;
    m_bStateReady = false;
    m_bUploaded = false;
    m_bKeepPicture = false;
    m_bMipmaps = true;
    m_bAlphaOnly = false;
    m_Path.clear();
}

bool CTexture::EnsurePicture() const
{
    if (m_pImage)
        return m_pImage->data() != nullptr;
    if (m_Path.empty() || !m_pTexture)
        return false;
    osg::ref_ptr<osg::Image> image = s_Prefetch.Take(m_Path);
    if (image.valid() && m_bMipmaps)
        GR_AddMipmapChain(image.get());
    if (!image.valid())
        image = DecodePicture(m_Path, m_bMipmaps);
    if (!image.valid() || !image->data() || image->s() != m_Width || image->t() != m_Height)
    {
        LOGMSG(LOGF_ASSERT, "TEXTURE", "Error loading Texture <%s>", m_Path.c_str());
        m_Path.clear();   // reported once; the texture then draws nothing
        return false;
    }
    m_pImage = image.get();
    m_pImage->ref();
    m_Components = ComponentsOf(m_pImage);
    m_pTexture->setImage(m_pImage);
    return true;
}

void CTexture::DropPicture()
{
    // Pictures of files only: they can be read again; image-made ones belong to their image.
    if (!m_pImage || m_bKeepPicture || m_bFromImage || m_Path.empty())
        return;
    m_pTexture->setImage(nullptr);
    m_pImage->unref();
    m_pImage = nullptr;
}

bool CTexture::Unload()
{
    if (!m_bUploaded || !m_bStateReady || m_bKeepPicture || m_bFromImage || m_Path.empty() ||
        !PLAT_GLContextExists())
        return false;
    const unsigned contextID = m_pState->getContextID();
    if (!osg::getContextData(contextID))
        return false;
    DropPicture();
    m_pTexture->releaseGLObjects(m_pState);
    osg::flushAllDeletedGLObjects(contextID);
    m_bUploaded = false;
    return true;
}

namespace
{
unsigned s_nListFrame = 1;   // the 2-D textures' frame count (CTextureList::EndFrame)
}

void CTexture::Apply()
{
    if (!m_pTexture || !PLAT_GLContextExists())
        return;
    m_LastFrame = s_nListFrame;
    if (!m_bStateReady)
    {
        m_pState->initializeExtensionProcs();
        m_bStateReady = true;
    }
    // Uploaded as alpha alone, a glyph sheet needs no more than its alpha: read so, it is the
    // same texture at a quarter of its picture's bytes (reading pixels decodes it whole).
    if (!m_bUploaded && !m_pImage && m_bAlphaOnly && !m_bMipmaps && !m_bKeepPicture && !m_bFromImage &&
        !m_Path.empty() && !s_Prefetch.Holds(m_Path))
    {
        osg::ref_ptr<osg::Image> alpha = GR_ReadTgaAlpha(m_Path);
        if (alpha.valid() && alpha->s() == m_Width && alpha->t() == m_Height)
        {
            m_pImage = alpha.get();
            m_pImage->ref();
            m_pTexture->setImage(m_pImage);
        }
    }
    if (!m_bUploaded && !EnsurePicture())
        return;
    if (m_bUploaded)
        m_pTexture->apply(*m_pState);
    else
    {
        FinishFormat(m_pImage, m_bAlphaOnly, !m_bKeepPicture && !m_bFromImage && !m_Path.empty());
        m_pTexture->apply(*m_pState);
    }
    // Without its smaller sizes the texture stays complete whatever minifying filter the 2-D
    // layer sets on it later: only the full size is ever sampled.
    if (!m_bUploaded)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_bMipmaps ? 1000 : 0);
    m_bUploaded = true;
    // The GL texture holds the picture now: the decoded copy is not kept for the whole run.
    DropPicture();
}

void CTexture::WantMipmaps()
{
    if (m_bMipmaps || !m_pTexture)
        return;
    m_bMipmaps = true;
    m_pTexture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR_MIPMAP_LINEAR);
    if (m_pImage)
        GR_AddMipmapChain(m_pImage);
    if (m_bUploaded)
        Dirty();   // uploaded with one level: again with all of them when next bound
}

void CTexture::Dirty()
{
    // A new upload needs the picture again.
    EnsurePicture();
    m_bUploaded = false;
    if (m_pTexture)
        m_pTexture->dirtyTextureObject();
    if (m_pImage)
        m_pImage->dirty();
}

void CTexture::SetDrawnByAlphaOnly()
{
    if (m_bAlphaOnly)
        return;
    m_bAlphaOnly = true;
    if (m_bUploaded)
        Dirty();   // uploaded with its colour: again as alpha when next bound
}

void CTexture::ToGray()
{
    // The changed picture cannot be read again from the file: it stays.
    if (!EnsurePicture())
        return;
    m_bKeepPicture = true;
    const int comp = m_Components;
    if (comp < 3)
        return;
    // Every size of the picture: its smaller ones too, when it has them.
    const size_t n = m_pImage->getTotalSizeInBytesIncludingMipmaps() / (size_t)comp;
    unsigned char* p = m_pImage->data();
    for (size_t i = 0; i < n; i++, p += comp)
    {
        const unsigned char v = (unsigned char)((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = v;
    }
    Dirty();
}

void CTexture::GetPixel(TColorRGBA8* out, int x, int y) const
{
    out->SetBytes(0, 0, 0, 255);
    if (!EnsurePicture() || !m_pImage->data() || x < 0 || y < 0 || x >= m_Width || y >= m_Height || m_Components < 3)
        return;
    const unsigned char* p = m_pImage->data() + ((size_t)(m_Height - 1 - y) * m_Width + x) * m_Components;
    out->SetBytes(p[0], p[1], p[2], m_Components == 4 ? p[3] : 255);
}

void CTexture::SampleBilinear(TColorRGBA8* out, float u, float v, int wrapMode) const
{
    if (!EnsurePicture() || !m_pImage->data() || m_Components < 3)
    {
        out->SetBytes(0, 0, 0, 255);
        return;
    }
    CImage::SampleBilinearRaw(out, m_pImage->data(), m_Width, m_Height, m_Components, u, v, wrapMode);
}

void CTexture::Dump(CStr* pText) const
{
    const char* name = m_pName ? m_pName : "";
    const int len = (int)std::strlen(name);
    pText->AppendFormat(" %s%s %3.i*%3.i NumComponents %i Refs<%i>", name, Spaces(len < 35 ? 35 - len : 0),
                        m_Width, m_Height, m_Components, m_Refs);
}

// ---------------------------------------------------------------- CTextureList

CTextureList::CTextureList() = default;

CTextureList::~CTextureList()
{
    DestroyAll();
    m_Slots.Free();
}

CTexture* CTextureList::Get(int index) const
{
    if (index < 0 || index >= m_Slots.GetCount())
        return nullptr;
    return static_cast<CTexture*>(m_Slots.GetPtr(index));
}

void CTextureList::Init()
{
    for (int i = 0; i < m_Slots.GetCount(); i++)
        delete Get(i);
    m_Slots.Free();
    m_Slots.SetGrowStep(5);
    m_FreeCount = 0;
    m_Slots.Append(nullptr);
    CTexture* dummy = new CTexture;
    dummy->LoadOrDummy(kDummyFile);
    m_Slots.Append(dummy);
}

int CTextureList::FindByName(const char* file) const
{
    if (!file)
        return 0;
    for (int i = 1; i < m_Slots.GetCount(); i++)
    {
        const CTexture* t = Get(i);
        if (t && t->GetName() && StrCompareNoCase(t->GetName(), file) == 0)
            return i;
    }
    return 0;
}

int CTextureList::GetFreeSlot()
{
    if (m_FreeCount == 0)
        return m_Slots.AddSlots(1);
    for (int i = 1; i < m_Slots.GetCount(); i++)
    {
        if (!Get(i))
        {
            m_FreeCount--;
            return i;
        }
    }
    // The count said there was a gap but there is none: trust the array, not the count.
    m_FreeCount = 0;
    return m_Slots.AddSlots(1);
}

int CTextureList::LoadTexture(const char* file, bool mipmaps)
{
    const int found = FindByName(file);
    if (found > 0)
    {
        Get(found)->AddRef();
        if (mipmaps)
            Get(found)->WantMipmaps();
        return found;
    }
    CTexture* t = new CTexture;
    if (t->Load(file, mipmaps))
    {
        const int index = GetFreeSlot();
        if (index >= 0)
        {
            m_Slots.SetPtr(index, t);
            t->AddRef();
            return index;
        }
    }
    delete t;
    LOGMSG(LOGF_ASSERT, "GRAPH", "Texture file not found <%s>", file ? file : "");
    return 1;
}

int CTextureList::AddFromImage(const CImage& image)
{
    CTexture* t = new CTexture;
    if (!t->LoadFromImage(image))
    {
        delete t;
        return 0;
    }
    const int index = GetFreeSlot();
    if (index < 0)
    {
        delete t;
        return 0;
    }
    m_Slots.SetPtr(index, t);
    t->AddRef();
    return index;
}

void CTextureList::ReleaseTexture(int index)
{
    if (index <= 1)
        return;
    CTexture* t = Get(index);
    if (!t)
        return;
    t->Release();
    if (t->GetRefCount() == 0)
    {
        delete t;
        m_Slots.SetPtr(index, nullptr);
        m_FreeCount++;
    }
}

void CTextureList::BindTexture(int index)
{
    CTexture* t = Get(index == 0 ? 1 : index);
    if (t)
        t->Apply();
}

int CTextureList::GetWidth(int index) const
{
    const CTexture* t = Get(index);
    return t ? t->GetWidth() : 0;
}

int CTextureList::GetHeight(int index) const
{
    const CTexture* t = Get(index);
    return t ? t->GetHeight() : 0;
}

const char* CTextureList::GetName(int index) const
{
    const CTexture* t = Get(index);
    return t ? t->GetName() : nullptr;
}

void CTextureList::Dump(CStr* pText) const
{
    pText->Append("Textures");
    for (int i = 1; i < m_Slots.GetCount(); i++)
    {
        pText->AppendFormat("\n%2.i", i);
        if (const CTexture* t = Get(i))
            t->Dump(pText);
    }
}

void CTextureList::DropUndrawnPictures()
{
    for (int i = 1; i < m_Slots.GetCount(); i++)
        if (CTexture* t = Get(i))
            if (!t->IsUploaded())
                t->DropPicture();
}

void CTextureList::EndFrame()
{
    ++s_nListFrame;
}

int CTextureList::UnloadUndrawnThisFrame()
{
    int n = 0;
    for (int i = 1; i < m_Slots.GetCount(); i++)
        if (CTexture* t = Get(i))
            if (t->LastDrawnFrame() != s_nListFrame && t->Unload())
            {
                LOGMSG(LOGF_INFO, "TEXTURE", "Unloaded %dx%d<%s>", t->GetWidth(), t->GetHeight(), t->GetName());
                ++n;
            }
    return n;
}

void CTextureList::DestroyAll()
{
    if (m_Slots.GetCount() > 1)
    {
        delete Get(1);
        m_Slots.SetPtr(1, nullptr);
    }
    for (int i = 2; i < m_Slots.GetCount(); i++)
    {
        CTexture* t = Get(i);
        if (!t)
            continue;
        if (!t->GetName() || std::strcmp(t->GetName(), kFromImage) != 0)
            LOGMSG(LOGF_ASSERT, "GRAPH", "Texture <%s> not Destroyed correctly", t->GetName() ? t->GetName() : "");
        // Deleted here too, so that no GL object outlives the context.
        delete t;
        m_Slots.SetPtr(i, nullptr);
    }
    m_FreeCount = m_Slots.GetCount() > 1 ? m_Slots.GetCount() - 1 : 0;
}
