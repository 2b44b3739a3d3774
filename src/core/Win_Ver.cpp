// Version texts for the start-up log: the operating system's, the program's, and the credits.
//
// The OS lines keep the shape they have on Windows so that logs from both compare line by line;
// on Linux the numbers are the kernel release's and the "registry" description comes from the
// OS release information when the registry store does not hold one.
#include "core/Win_Ver.h"

#include <string>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/Win_Registry.h"
#include "platform/Plat_Env.h"

namespace
{
// Gathers the operating system's version from the platform layer and the registry store, writes it
// to the start-up log, and supplies the program's version line and two fixed credits tables.
// LogWindowsVersion writes two lines from platform data, then calls LogWindowsVersionRegistry for
// the third, where a value missing from the registry is filled from the same platform data.
// Nothing is kept between calls apart from the static text buffer in GetWindowsVersionRtl.
const char* const VERSION_KEY = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// A registry text, or the fallback when the value is missing.
void ReadTextOr(const char* name, const std::string& fallback, CStr* pOut)
{
    // The fallback is used only when the read fails, so a read that succeeds with an empty text
    // keeps the empty text.
    if (!RegistryReadString(REG_ROOT_LOCAL_MACHINE, VERSION_KEY, name, pOut))
        pOut->Assign(fallback.c_str());
}

int ReadNumberOr(const char* name, int fallback)
{
    int value = 0;
    // Success is judged by the return value and not by the number, so a stored 0 is kept and does
    // not turn into the fallback.
    return RegistryReadDword(REG_ROOT_LOCAL_MACHINE, VERSION_KEY, name, &value) ? value : fallback;
}

const char* const s_CreditsEnglish[] = {
    "*1Korvane RC",
    "Flight simulator for radio-controlled model aircraft",
    "",
    "*1Programming",
    "*2Flight dynamics and model parts",
    "*2Graphics, scenery and terrain generator",
    "*2Input devices and controller calibration",
    "*2Sound and engine sound sets",
    "*2Lessons, exams and training programmes",
    "*2Plug-in interface and on-screen display",
    "",
    "*1Models",
    "*2Glow trainer",
    "*2Electric park flyer",
    "*2Glider",
    "*2Collective-pitch helicopter",
    "*2Quadcopter",
    "*2Jet",
    "",
    "*1Scenery",
    "*2Flying field, runway, sky and trees",
    "*2Scenario installations",
    "",
    "*1Airfoils",
    "*2Tables computed from public airfoil coordinates",
    "*2Extended to all angles by a flat-plate model",
    "",
    "*1Sounds",
    "*2Synthesised engine, motor and event sounds",
    "",
    "*1Translations",
    "*2English",
    "*2Spanish",
    "*2French",
    "*2Italian",
    "*2German",
    "*2Russian",
    "*2Portuguese",
    "*2Czech",
    "*2Polish",
    "",
    "*1Testing",
    "*2The pilots who flew the early versions",
    "*2Flight instructors who checked the lessons",
    "",
    "*1Libraries",
    "*2OpenSceneGraph",
    "*2SDL2, OpenAL Soft, libsndfile",
    "*2libcurl, FFmpeg",
    "",
    "*1Thanks",
    "Thank you for flying Korvane RC.",
    "Fly safely!",
};

// Same sections in the same order as the English table. Accented letters are single hex-escaped
// bytes, so the text is not UTF-8. A hex escape takes in every hex digit that follows it, so a
// literal is split where the next letter is a to f: "\x81" "ficos" would otherwise read as the
// escape \x81f.
const char* const s_CreditsSpanish[] = {
    "*1Korvane RC",
    "Simulador de vuelo para aeromodelos radiocontrolados",
    "",
    "*1Programaci\x84n",
    "*2Din\x81mica de vuelo y piezas del modelo",
    "*2Gr\x81" "ficos, escenarios y generador de terreno",
    "*2Dispositivos de entrada y calibraci\x84n de mandos",
    "*2Sonido y juegos de sonido de motores",
    "*2Lecciones, ex\x81menes y programas de entrenamiento",
    "*2Interfaz de plug-ins e indicaciones en pantalla",
    "",
    "*1Modelos",
    "*2Entrenador de combusti\x84n",
    "*2Park flyer el\x82" "ctrico",
    "*2Planeador",
    "*2Helic\x84ptero de paso colectivo",
    "*2Cuadric\x84ptero",
    "*2Reactor",
    "",
    "*1Escenarios",
    "*2Campo de vuelo, pista, cielo y \x81rboles",
    "*2Instalaciones del escenario",
    "",
    "*1Perfiles",
    "*2Tablas calculadas con coordenadas p\x85" "blicas",
    "*2Extendidas a todos los \x81ngulos con un modelo de placa plana",
    "",
    "*1Sonidos",
    "*2Sonidos sintetizados de motores y eventos",
    "",
    "*1Traducciones",
    "*2Ingl\x82s",
    "*2Espa\x86ol",
    "*2Franc\x82s",
    "*2Italiano",
    "*2Alem\x81n",
    "*2Ruso",
    "*2Portugu\x82s",
    "*2Checo",
    "*2Polaco",
    "",
    "*1Pruebas",
    "*2Los pilotos que volaron las primeras versiones",
    "*2Los instructores que revisaron las lecciones",
    "",
    "*1Bibliotecas",
    "*2OpenSceneGraph",
    "*2SDL2, OpenAL Soft, libsndfile",
    "*2libcurl, FFmpeg",
    "",
    "*1Agradecimientos",
    "Gracias por volar con Korvane RC.",
    "\x89Vuela con seguridad!",
};

// The getters below return the literal 53, so a table that grows or shrinks must change there too.
// The check also catches a forgotten comma, which would silently join two lines into one.
static_assert(sizeof(s_CreditsEnglish) / sizeof(s_CreditsEnglish[0]) == 53, "the credits display expects 53 lines");
static_assert(sizeof(s_CreditsSpanish) / sizeof(s_CreditsSpanish[0]) == 53, "the credits display expects 53 lines");
}  // namespace

void GetWindowsVersionRtl(int* pMajor, int* pMinor, int* pBuild, const char** ppServicePack)
{
    // Static because the caller gets a pointer to it, while v and its strings end with this call.
    // The next call overwrites the text, so copy it if it must last.
    static char s_ServicePack[128];
    TPlatOSVersion v;
    PLAT_GetOSVersion(v);
    StrCopySafe(s_ServicePack, sizeof(s_ServicePack), v.version.c_str());
    if (pMajor) *pMajor = v.major;
    if (pMinor) *pMinor = v.minor;
    if (pBuild) *pBuild = v.patch;
    if (ppServicePack) *ppServicePack = s_ServicePack;
}

void LogWindowsVersion()
{
    TPlatOSVersion v;
    PLAT_GetOSVersion(v);
    // The joined text is a temporary that lives until the end of this whole statement, so its
    // c_str() stays valid during the call but could not be stored for later.
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "WinVer", "GetVersionEx()  Operating System Version: %d.%d.%d %s", v.major,
           v.minor, v.patch, (v.sysname + " " + v.release).c_str());
    int major = 0, minor = 0, build = 0;
    const char* servicePack = "";
    GetWindowsVersionRtl(&major, &minor, &build, &servicePack);
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "WinVer", "RtlGetVersion() Operating System Version: %d.%d.%d %s", major,
           minor, build, servicePack);
    LogWindowsVersionRegistry();
}

void LogWindowsVersionRegistry()
{
    TPlatOSVersion v;
    PLAT_GetOSVersion(v);
    CStr product, displayVersion, build, composition, edition;
    // Each value falls back by itself, so one line can mix registry and platform values.
    ReadTextOr("ProductName", v.prettyName, &product);
    ReadTextOr("DisplayVersion", v.distroVersion, &displayVersion);
    // The build is kept as text because its fallback is the whole release string. With 10, 0,
    // "19045" and 3803 in the registry the line reads OS Build 10.0.19045.3803.
    ReadTextOr("CurrentBuild", v.release, &build);
    ReadTextOr("CompositionEditionID", v.machine, &composition);
    ReadTextOr("EditionID", v.sysname, &edition);
    int major = ReadNumberOr("CurrentMajorVersionNumber", v.major);
    int minor = ReadNumberOr("CurrentMinorVersionNumber", v.minor);
    int ubr = ReadNumberOr("UBR", v.patch);
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "WinVer",
           "Registry CurrentVersion  <%s> Version <%s> (OS Build %d.%d.%s.%d)  CompositionEditionID<%s> EditionID<%s>",
           product.Get(), displayVersion.Get(), major, minor, build.Get(), ubr, composition.Get(), edition.Get());
}

const char* GetVersionLine()
{
    // The pieces are joined at compile time, so KORVANE_VERSION_TEXT must be a string literal. The
    // result is static and must not be freed.
    return "Korvane RC v" KORVANE_VERSION_TEXT " Build 42310";
}

void LogVersion()
{
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "INIT", "%s", GetVersionLine());
}

const char* const* GetCreditsSpanish(int* pCount)
{
    // A null pCount is allowed for callers that rely on the fixed count. The table is static and
    // stays owned here.
    if (pCount)
        *pCount = 53;
    return s_CreditsSpanish;
}

const char* const* GetCreditsEnglish(int* pCount)
{
    if (pCount)
        *pCount = 53;
    return s_CreditsEnglish;
}
