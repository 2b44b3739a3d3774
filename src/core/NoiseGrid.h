// A small tileable noise generator: a 2-D grid of float cells with C channels per cell,
// filled from the program's random generator, blurred with a wrap-around neighbourhood filter,
// rescaled to 0..1 and sampled bilinearly with wrap-around, so a signal read along a
// coordinate that repeats every 1.0 is smooth and seamless (drag and propeller wobble, wind
// turbulence).
#pragma once
#include <cstdint>

class CNoiseGrid
{
public:
    enum { MAX_CHANNELS = 10 };

    CNoiseGrid() = default;
    ~CNoiseGrid() { Free(); }
    CNoiseGrid(const CNoiseGrid&) = delete;
    CNoiseGrid& operator=(const CNoiseGrid&) = delete;

    // nx, ny >= 2 and 1..MAX_CHANNELS channels; other sizes are refused (logged), leaving the
    // grid empty. The cells are not cleared: fill them next.
    bool Alloc(int nx, int ny, int channels);
    void Free();
    // Every value = random / 32767 (0..1).
    void FillRandom();
    void AddRandom();
    void Scale(float f);
    // One simultaneous blur pass of one channel: weights a (centre), b (the 8 neighbours),
    // c (the 12 cells of the next ring without its corners), normalised by their sum.
    void Smooth(int channel, float a, float b, float c);
    // Maps the channel onto 0..1; a constant channel becomes 0 everywhere.
    void NormaliseChannel(int channel);
    // Bilinear sample of every channel at the fractional parts of u and v; the returned array
    // holds one value per channel and stays valid until the next Sample.
    const float* Sample(float u, float v);

    int GetSizeX() const { return m_nX; }
    int GetSizeY() const { return m_nY; }
    int GetChannels() const { return m_nChannels; }
    bool IsAllocated() const { return m_pCells != nullptr; }
    float& Cell(int x, int y, int channel) { return m_pCells[channel + x * m_nChannels + y * m_nRowStride]; }
    float Cell(int x, int y, int channel) const { return m_pCells[channel + x * m_nChannels + y * m_nRowStride]; }

private:
    int Wrap(int i, int n) const { return i < 0 ? i + n : (i >= n ? i - n : i); }

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nChannels = 0;
    int32_t m_nPlaneSize = 0;
    int32_t m_nRowStride = 0;
    float m_Sample[MAX_CHANNELS] = {};
    float* m_pCells = nullptr;  // owned
};
