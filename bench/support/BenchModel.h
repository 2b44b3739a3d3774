// BenchModel.h - a model stepped by the model benchmarks as the program steps it in flight.
#pragma once

#include <string>
#include <vector>

#include "BenchLaunch.h"
#include "dynamics/EngineDynamic.h"

// One frame as the fly screen runs it: the frame clock advanced by a fixed 1/60 s (frame
// counter, simulation step and its mean), then the model's step. Every part that counts its
// work per frame (the drive train's load-sum guard, the radio's one-shot inputs) sees a new
// frame, as in flight.
void BenchModelFrame(CEngineDynamic& model);

// A shipped model under power in the air: loaded from Data/ with the program's airfoils, armed,
// its throttle held full, and put back at its start (still, refuelled) every two seconds so that
// it stays airborne and running. The power plant is spooled up untimed by SpoolUp.
class CBenchPoweredModel
{
public:
    CBenchPoweredModel();
    ~CBenchPoweredModel();
    CBenchPoweredModel(const CBenchPoweredModel&) = delete;
    CBenchPoweredModel& operator=(const CBenchPoweredModel&) = delete;

    // False when the model cannot be loaded.
    bool Load(const char* file);
    // The held inputs, then BenchModelFrame; every 120th frame the model is put back.
    void Frame();
    // `frames` frames, untimed.
    void SpoolUp(int frames);

    struct TShaft
    {
        std::string name;  // the part's token
        float rpm;
    };
    // Every power plant's shaft speed, then every rotor's, in part order.
    std::vector<TShaft> Shafts();
    // The most drive-train load sums (CMecLoadList::CalcLoads calls) seen in one frame.
    int MostLoadSumsPerFrame() const { return m_nMostLoadSums; }
    int Frames() const { return m_nFrames; }
    CEngineDynamic& Model() { return m_Model; }

private:
    CBenchDataFolders m_Folders;  // the model finds its object and textures as in flight
    CEngineDynamic m_Model;
    int m_nFrames = 0;
    int m_nMostLoadSums = 0;
};
