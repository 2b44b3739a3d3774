// USR_Certificate.h - CCertificate: the selected pilot's certificate, an image of 3508 x 2480
// pixels (A4 landscape at 300 dpi) with a patterned background, a border of the aircraft the
// pilot flew most, the certificate texts with the pilot's name and the month, a signature block,
// the completed training programmes and the flight hours by aircraft type. Without a completed
// programme the page is crossed out and carries a banner.
//
// Composing draws with a random generator of its own, seeded the same every time, so a pilot's
// certificate comes out the same picture on every composition; the program's shared generator
// is not touched. The image is made in memory; the screen shows a texture of it.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"

class CImage;

// The certificate's own linear congruential generator: state × 214013 + 2531011 (32 bits),
// result (state >> 16) & 0x7FFF.
class CCertificateRandom
{
public:
    explicit CCertificateRandom(uint32_t seed = 12345) : m_State(seed) {}
    int Next()
    {
        m_State = m_State * 214013u + 2531011u;
        return (int)((m_State >> 16) & 0x7FFF);
    }

private:
    uint32_t m_State;
};

class CCertificate
{
public:
    enum { WIDTH = 3508, HEIGHT = 2480, SEED = 12345 };
    enum : uint32_t
    {
        EL_BACKGROUND = 0x001, EL_PATTERN = 0x002, EL_LOGO = 0x004, EL_GUEST_LOGO = 0x008, EL_TEXTS = 0x010,
        EL_SIGNATURE = 0x020, EL_STATISTICS = 0x040, EL_BORDER = 0x080, EL_TILE_TEXTS = 0x100, EL_BANNER = 0x400,
    };

    CCertificate();
    ~CCertificate();
    CCertificate(const CCertificate&) = delete;
    CCertificate& operator=(const CCertificate&) = delete;

    // Composes the image and, with a window, replaces the screen's texture.
    void Compose(bool suppressBanner, bool noGuestLogo);
    // "Certificate_<user>_<YYYYMMDD><suffix>.png" in the output folder, written by temporary
    // name and rename; false (and an empty file name) when it cannot be written.
    bool SavePng(const char* suffix);
    float GetAspect() const { return (float)WIDTH / (float)HEIGHT; }
    // A white drop shadow around the rectangle, then the certificate stretched over it.
    void DrawPanel(const TColorRGBA8& colour, int x, int y, int w, int h);

    const CImage* GetImage() const { return m_pImage; }
    bool HasBanner() const { return m_bBanner; }
    const char* GetFileName() const { return m_FileName; }
    uint32_t GetElementMask() const { return m_Mask; }

private:
    int Rand() { return m_Random.Next(); }
    void DrawTextPattern();
    void DrawBorder();
    void DrawLogoFile();
    void DrawTexts();
    void FreeImage();
    void DrawSignatureBlock(bool bannerDue);
    void DrawStatistics();
    void DrawBanner();

    CImage* m_pImage = nullptr;   // owned
    int m_Texture = 0;            // the screen's texture of the image, 0 when none
    CStr m_DateText;
    CStr m_TrainingLines;
    CStr m_FileName;
    uint32_t m_Mask = 0;
    bool m_bBanner = false;
    CCertificateRandom m_Random;
};
