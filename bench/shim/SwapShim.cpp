// Preloaded (LD_PRELOAD) into a program the start-up benchmarks start, Korvane-RC or CRRCsim
// alike: it logs each buffer swap of SDL 2 (SDL_GL_SwapWindow) and SDL 1.2 (SDL_GL_SwapBuffers)
// before passing it on, one line per swap to the file named in KORVANE_SWAP_LOG:
//   <swap number from 1> <CLOCK_MONOTONIC seconds> <process processor seconds> <picture>
// The clock is the one the benchmark reads before its fork, the processor time counts every
// thread of the program from exec on (the driver's raster threads too). <picture> is a coarse
// copy of the frame about to be shown: the mean colour of each cell of a 16 x 9 grid, as hex
// RGB triples, read back from the back buffer of the size given in KORVANE_SWAP_SIZE ("WxH",
// the window's size). The benchmark finds the first frame that looks like the settled scene
// with it. Swaps after KORVANE_SWAP_PICTURES (default 600) are logged without a picture. With
// KORVANE_SWAP_SHOT="<swap number>:<path>" that swap's whole frame is also written to the path
// as a binary PPM picture, to be looked at.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
typedef void (*TReadPixels)(int, int, int, int, unsigned, unsigned, void*);
typedef void (*TGetIntegerv)(unsigned, int*);
typedef void (*TSetInt)(unsigned, int);
typedef void (*TReadBuffer)(unsigned);

const unsigned kViewport = 0x0BA2, kReadBufferState = 0x0C02, kPackAlignment = 0x0D05, kBack = 0x0405,
               kRgb = 0x1907, kUnsignedByte = 0x1401;
const int kCols = 16, kRows = 9;

FILE* s_pLog = nullptr;
bool s_bOpened = false;
long s_nSwaps = 0;
long s_nPictures = 600;
int s_nWidth = 0, s_nHeight = 0;
long s_nShotSwap = 0;
char s_ShotPath[512] = "";

double Seconds(clockid_t id)
{
    timespec t;
    clock_gettime(id, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Open()
{
    s_bOpened = true;
    const char* path = getenv("KORVANE_SWAP_LOG");
    if (!path || !*path)
        return;
    s_pLog = fopen(path, "w");
    if (const char* size = getenv("KORVANE_SWAP_SIZE"))
        sscanf(size, "%dx%d", &s_nWidth, &s_nHeight);
    if (const char* n = getenv("KORVANE_SWAP_PICTURES"))
        s_nPictures = atol(n);
    if (const char* shot = getenv("KORVANE_SWAP_SHOT"))
        sscanf(shot, "%ld:%511s", &s_nShotSwap, s_ShotPath);
}

void WritePicture()
{
    static TReadPixels readPixels = (TReadPixels)dlsym(RTLD_DEFAULT, "glReadPixels");
    static TGetIntegerv getIntegerv = (TGetIntegerv)dlsym(RTLD_DEFAULT, "glGetIntegerv");
    static TSetInt pixelStore = (TSetInt)dlsym(RTLD_DEFAULT, "glPixelStorei");
    static TReadBuffer readBuffer = (TReadBuffer)dlsym(RTLD_DEFAULT, "glReadBuffer");
    static std::vector<unsigned char> pixels;
    const int w = s_nWidth, h = s_nHeight;
    if (!readPixels || !getIntegerv || !pixelStore || !readBuffer || w < kCols || h < kRows)
        return;
    int oldBuffer = 0, oldAlignment = 4;
    getIntegerv(kReadBufferState, &oldBuffer);
    getIntegerv(kPackAlignment, &oldAlignment);
    pixels.assign(size_t(w) * size_t(h) * 3, 0);
    readBuffer(kBack);
    pixelStore(kPackAlignment, 1);
    readPixels(0, 0, w, h, kRgb, kUnsignedByte, pixels.data());
    pixelStore(kPackAlignment, oldAlignment);
    readBuffer(unsigned(oldBuffer));
    if (s_nSwaps == s_nShotSwap && s_ShotPath[0])
        if (FILE* shot = fopen(s_ShotPath, "wb"))
        {
            fprintf(shot, "P6\n%d %d\n255\n", w, h);
            for (int y = h - 1; y >= 0; --y)
                fwrite(&pixels[size_t(y) * size_t(w) * 3], 1, size_t(w) * 3, shot);
            fclose(shot);
        }
    for (int r = kRows - 1; r >= 0; --r)   // top row first
        for (int c = 0; c < kCols; ++c)
        {
            unsigned long sum[3] = {0, 0, 0};
            const int x0 = c * w / kCols, x1 = (c + 1) * w / kCols, y0 = r * h / kRows, y1 = (r + 1) * h / kRows;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += pixels[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)];
            const unsigned long n = (unsigned long)(x1 - x0) * (unsigned long)(y1 - y0);
            fprintf(s_pLog, "%02lx%02lx%02lx", sum[0] / n, sum[1] / n, sum[2] / n);
        }
}

void LogSwap()
{
    if (!s_bOpened)
        Open();
    if (!s_pLog)
        return;
    const double now = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    ++s_nSwaps;
    fprintf(s_pLog, "%ld %.6f %.6f ", s_nSwaps, now, cpu);
    if (s_nSwaps <= s_nPictures)
        WritePicture();
    fputc('\n', s_pLog);
    fflush(s_pLog);
}

template <typename T>
T Next(const char* name)
{
    return (T)dlsym(RTLD_NEXT, name);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window)
{
    static auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    LogSwap();
    if (next)
        next(window);
}

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapBuffers()
{
    static auto next = Next<void (*)()>("SDL_GL_SwapBuffers");
    LogSwap();
    if (next)
        next();
}
