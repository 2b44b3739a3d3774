// TerrainRoughness.h - CTerrainRoughness, the small-scale relief the wheels feel.
//
// The collision triangles are flat; the ground under a rolling wheel is not. At any ground
// position the roughness gives a bump height and a surface normal from a grey-scale bump
// picture that repeats every metre, chosen by where the position lies (on the runway or off
// it, and by scenario). The scene makes one with its collision database and frees it with the
// scene; the wheels sample it for every contact while ENABLE_TERRAIN_ROUGHNESS is on. A
// developer debug view shows the samples of the frame and the relief around the model.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "graphics/SG_Scene.h"

class CImage;

class CTerrainRoughness : public ISceneGroundData
{
public:
    enum { IMAGE_ALBERO_PIEDRITAS = 0, IMAGE_ROUGH = 1, IMAGE_ASPHALT = 2, IMAGE_COUNT = 3 };
    enum { MAX_SAMPLES = 10 };

    struct TSample
    {
        float x, y, height;
        TVec3 normal;
    };

    // Loads the three bump pictures (a picture that cannot be read stays null) and registers
    // the debug view.
    CTerrainRoughness();
    ~CTerrainRoughness();
    CTerrainRoughness(const CTerrainRoughness&) = delete;
    CTerrainRoughness& operator=(const CTerrainRoughness&) = delete;
    void ReleaseTextures();

    // The relief at a ground position: height (m) and unit normal. Without its picture: 0 and
    // straight up.
    void Sample(float x, float y, float* pHeight, TVec3* pNormal);

    // The picture and amplitude (m) for a position and a scenario identifier.
    static int ChooseImage(float x, float y, int scenarioId, bool onRunway, float* pAmplitude);
    // The bump height of grey value g (0..255) for an amplitude a: -a at 0, 0 at 127, +a at 255.
    static float HeightOfGrey(float g, float amplitude);
    // The height with a given picture, repeating every metre.
    float HeightAt(const CImage* pImage, float amplitude, float x, float y) const;

    // Tests put their own pictures in (owned from then on; null clears).
    void SetImage(int which, CImage* pImage);
    const CImage* GetImage(int which) const { return m_apImages[which]; }
    int GetSampleCount() const { return m_nSamples; }
    const TSample& GetSample(int i) const { return m_aSamples[i]; }
    // Whether the debug view keeps samples (its page is not 0); tests may force it.
    bool m_bRecordSamples = false;

    float m_fNegativeAmplitude;
    float m_fPositiveAmplitude;

private:
    CImage* m_apImages[IMAGE_COUNT];   // owned
    TSample m_aSamples[MAX_SAMPLES];
    int m_nSamples;
    uint32_t m_nSampleFrame;
};

// The scene's roughness (null without a scene).
CTerrainRoughness* GetTerrainRoughness();
// Lets every new scene make its roughness; hooks already set stay.
void InstallTerrainRoughnessHooks();
