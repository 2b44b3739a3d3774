// FLY_Splash.cpp - the loading screen and the product logos (see FLY_Splash.h).
#include "fly/FLY_Splash.h"

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/Win_Window.h"
#include "scenario/SCN_Sky.h"

int g_SplashFlags = SPLASH_LOADING;
bool g_bSplashSuppressed = false;
int g_nSplashDotStep = 0;
const char* g_pSplashWebAddress = "";
void (*g_pfnSplashBeforeSwap)() = nullptr;

namespace
{
CStopwatch* g_pSplashClock = nullptr;
int g_nGuest256 = -1;   // sprite of the large guest logo, -1 none
int g_nGuest = -1;      // sprite of the small one

const char kVersion[] = "v6.41";
// The loading screen repaints at most this often: each repaint costs a buffer swap.
const double kRepaint_s = 1.0;

int LoadGuestLogo(const char* base, const char* spriteName)
{
    for (const char* ext : {".png", ".tga"})
    {
        CStr file(base);
        file.Append(ext);
        if (!FileSystem::Exists(file, g_DirTable[DIR_TEXTURES]))
            continue;
        CSprite* pSprite = new CSprite;
        pSprite->SetFromFile(TGRRect{}, file, spriteName);
        return GR_AddSprite(pSprite);
    }
    return -1;
}

void SpriteSize(int sprite, int* pW, int* pH)
{
    const CSprite* s = (sprite >= 0 && g_pSpriteList) ? g_pSpriteList->Get(sprite) : nullptr;
    *pW = s ? s->m_W : 0;
    *pH = s ? s->m_H : 0;
}

uint8_t LogoOpacity(int alpha) { return (uint8_t)((int)(254.0f * ApplyExpo(alpha / 255.0f, 0.25f)) + 1); }
}  // namespace

bool HasGuestLogo() { return g_nGuest256 >= 0 || g_nGuest >= 0; }

void PlaceSplashLogos(int h, int f, int gh, bool withOut, int* pProductY, int* pGuestY)
{
    if (gh <= 0)
    {
        *pProductY = (h - f) / 2 - 100;
        *pGuestY = 0;
        return;
    }
    const int m = withOut ? 30 : 0;
    const int free = h - (gh + f + m);
    if (free < 0)
    {
        *pProductY = 0;
        *pGuestY = m + f;
        return;
    }
    *pProductY = free * 45 / 100;
    *pGuestY = m + free * 45 / 100 + free * 10 / 100 + f;
}

void DrawSplashLogos(int alpha, int* pOut)
{
    if (alpha == 0)
        return;
    const TGRRect* vp = GR_GetViewport();
    const int product = GR_FindSpriteQuiet("LOGO_KORVANERC");
    int e = 0, f = 0, g = 0, gh = 0;
    SpriteSize(product, &e, &f);
    SpriteSize(g_nGuest256, &g, &gh);
    int productY = 0, guestY = 0;
    PlaceSplashLogos(vp->h, f, g_nGuest256 >= 0 ? gh : 0, pOut != nullptr, &productY, &guestY);
    g_GRColor.a = LogoOpacity(alpha);
    GR_DrawSprite(product, (float)((vp->w - e) / 2), (float)productY);
    if (g_nGuest256 >= 0)
        GR_DrawSprite(g_nGuest256, (float)((vp->w - g) / 2), (float)guestY);
    if (pOut)
        *pOut = productY + f + 10;
}

void DrawCornerLogos(int alpha)
{
    if (alpha == 0)
        return;
    const bool guest = HasGuestLogo();
    const bool product = guest || (g_pConfigPropertySet && g_pConfigPropertySet->m_bShowSmallLogo);
    if (!product)
        return;
    const TGRRect* vp = GR_GetViewport();
    const int logo = GR_FindSpriteQuiet("LOGO_KORVANERC_256");
    int e = 0, f = 0;
    SpriteSize(logo, &e, &f);
    const int x = vp->w - e - 10;
    g_GRColor = TColorRGBA8{255, 255, 255, LogoOpacity(alpha)};
    GR_DrawSprite(logo, (float)x, (float)(vp->h - f - 10));
    if (!guest)
        return;
    const int sprite = g_nGuest256 >= 0 ? g_nGuest256 : g_nGuest;
    int g = 0, h = 0;
    SpriteSize(sprite, &g, &h);
    if (g != e && g > 0)
        h = h * e / g;
    GR_DrawSpriteEx(sprite, (float)x, (float)(vp->h - f - h - 10), e, h);
}

bool ShowSplashScreen(const char* /*status*/)
{
    if (!g_pSplashClock)
    {
        g_pSplashClock = new CStopwatch;
        g_nGuest256 = LoadGuestLogo("LogoGuest256", "LOGO_GUEST_256");
        g_nGuest = LoadGuestLogo("LogoGuest", "LOGO_GUEST");
    }
    if (!g_pSplashClock->IsStopped() && g_pSplashClock->GetElapsed() <= kRepaint_s)
        return false;
    if (g_bSplashSuppressed || !WIN_IsGLContextCreated())
        return false;
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    GR_SetViewport2D(TGRRect{0, 0, w, h}, "Splash");
    const bool day = g_DayNight.bDay;
    if (g_SplashFlags & SPLASH_CLOUDS)
    {
        // The cloud picture is clouds on a clear ground: a sky behind them, not the last frame.
        g_GRColor = day ? TColorRGBA8{96, 150, 215, 255} : TColorRGBA8{10, 16, 40, 255};
        GR_FillRect(0, 0, w, h);
        g_GRColor = day ? TColorRGBA8{255, 255, 255, 255} : g_StdColors[COL_GREY_030];
        GR_DrawSpriteEx(GR_FindSpriteQuiet("CLOUDS_256"), 0.0f, 0.0f, w, h);
    }
    else if (g_SplashFlags & SPLASH_GRADIENT)
        GR_FillRectGradientV(0, 0, w, h, TColorRGBA8{120, 160, 220, 255}, TColorRGBA8{20, 40, 90, 255});
    const TColorRGBA8 white{255, 255, 255, 255};
    g_GRShadowColor = g_StdColors[COL_DARK_BLUE];
    if ((g_SplashFlags & SPLASH_WEB) && g_pSplashWebAddress && g_pSplashWebAddress[0])
    {
        g_GRColor = white;
        g_GRTextFlags = GR_TEXT_RIGHT | GR_TEXT_BOTTOM | GR_TEXT_SHADOW1;
        GR_DrawText(F_44_ArialBold, w - 10, h - 10, g_pSplashWebAddress, 0.5f);
    }
    g_GRColor = white;
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_BOTTOM | GR_TEXT_SHADOW1;
    // The 22-pixel font, not the large one halved: at start the loading screen is the first
    // thing drawn, and the large font's sheet is four times the size to upload.
    GR_DrawText(F_22_Arial, 10, h - 10, kVersion, 1.0f);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    int y = h / 2;
    if (g_SplashFlags & SPLASH_CLOUDS)
    {
        g_GRColor = day ? white : g_StdColors[COL_GREY_040];
        DrawSplashLogos(255, &y);
    }
    if (g_SplashFlags & SPLASH_DOTS)
    {
        ++g_nSplashDotStep;
        for (int i = 0; i < 3; ++i)
        {
            const int x = (w - 57) / 2 + 20 * i;
            g_GRColor = TColorRGBA8{0, 0, 0, 50};
            GR_FillRect(x + 1, y + 1, 10, 10);
            g_GRColor = g_StdColors[i == g_nSplashDotStep % 3 ? COL_RED : COL_DARK_BLUE];
            GR_FillRect(x, y, 10, 10);
        }
    }
    g_pSplashClock->Restart();
    if (g_pfnSplashBeforeSwap)
        g_pfnSplashBeforeSwap();
    WIN_SwapBuffers();
    return true;
}

void FreeSplashScreen()
{
    delete g_pSplashClock;
    g_pSplashClock = nullptr;
}
