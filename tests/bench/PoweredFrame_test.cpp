// The powered model benchmarks time a working drive train: run for 10,000 of their frames, every
// shipped power plant and rotor still turns at flying speed, and the load-sum guard never trips.
#include "../../bench/support/BenchModel.h"

#include <gtest/gtest.h>

#include "parts/T_PartRoleMecLoad.h"

TEST(PoweredFrame, TenThousandFramesKeepEveryDriveTrainTurning)
{
    struct TCase
    {
        const char* file;
        int shafts;      // power plants and rotors
        float minRpm;    // every one of them at the end
    } cases[] = {
        {"Trainer40.MDL", 1, 8000.0f},
        {"ParkFlyer.MDL", 1, 5000.0f},
        {"Heli50.MDL", 3, 1000.0f},  // engine, main and tail rotor
        {"Quad450.MDL", 4, 3000.0f},
        {"SportJet.MDL", 1, 30000.0f},
    };
    for (const TCase& c : cases)
    {
        CBenchPoweredModel model;
        ASSERT_TRUE(model.Load(c.file)) << c.file;
        model.SpoolUp(10000);
        const std::vector<CBenchPoweredModel::TShaft> shafts = model.Shafts();
        ASSERT_EQ(static_cast<int>(shafts.size()), c.shafts) << c.file;
        for (const CBenchPoweredModel::TShaft& shaft : shafts)
            EXPECT_GT(shaft.rpm, c.minRpm) << c.file << " " << shaft.name;
        EXPECT_LE(model.MostLoadSumsPerFrame(), CMecLoadList::MAX_CALLS_PER_FRAME) << c.file;
    }
}
