// The model definition files shipped in Data/: each loads, round-trips byte for byte, and
// between them they use every part kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PartsTestSupport.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Servo.h"
#include "parts/T_Wing3.h"

namespace
{
const char* const s_Models[] = {"Trainer40.MDL", "ParkFlyer.MDL", "Glider.MDL", "Heli50.MDL", "Quad450.MDL", "SportJet.MDL"};
}

TEST(ShippedModels, EachLoadsAndIsWrittenBackByteForByte)
{
    for (const char* name : s_Models)
    {
        SCOPED_TRACE(name);
        const std::string original = partstest::CTempDir::ReadFile(std::string(KORVANE_DATA_DIR) + name);
        ASSERT_FALSE(original.empty());
        CPartSet set;
        CLoader loader;
        ASSERT_TRUE(loader.Init(name, KORVANE_DATA_DIR));
        set.Load(&loader);
        EXPECT_EQ(partstest::SaveText(&set), original);
    }
}

// The model browser and the training programmes read the stored feature flags without loading
// the model: each file must store what its flight modes, receiver and parachute give.
TEST(ShippedModels, EachStoresTheFeatureFlagsItsPartsGive)
{
    for (const char* name : s_Models)
    {
        SCOPED_TRACE(name);
        CPartSet plain;
        CLoader loader;
        ASSERT_TRUE(loader.Init(name, KORVANE_DATA_DIR));
        plain.Load(&loader);
        int first = 0;
        auto* stored = static_cast<CPartModelInfo*>(plain.FindPartOfType(PART_MODEL_INFO, &first));
        ASSERT_NE(stored, nullptr);
        CEngineDynamic model;
        ASSERT_TRUE(model.Load(KORVANE_DATA_DIR, name));
        EXPECT_EQ(stored->m_Set.GetInt(CPropertySet_ModelInfo::ROW_MODEL_FEATURE_FLAGS),
                  model.m_pModelInfoSet->GetInt(CPropertySet_ModelInfo::ROW_MODEL_FEATURE_FLAGS));
    }
}

TEST(ShippedModels, EachIsACompleteModelWithMass)
{
    std::set<int> kinds;
    for (const char* name : s_Models)
    {
        SCOPED_TRACE(name);
        CEngineDynamic model;
        ASSERT_TRUE(model.Load(KORVANE_DATA_DIR, name));
        CPartSet* pSet = model.GetPartSet();
        // Nothing needed adding: the files carry their standard parts.
        CPartSet plain;
        CLoader loader;
        ASSERT_TRUE(loader.Init(name, KORVANE_DATA_DIR));
        plain.Load(&loader);
        EXPECT_EQ(pSet->GetCount(), plain.GetCount());
        ASSERT_NE(model.m_pModelInfo, nullptr);
        EXPECT_GT(model.GetRigidBody()->m_Mass, 0.2f);
        EXPECT_NE(model.m_pModelInfoSet->GetModelCategory(), 0);
        for (int i = 0; i < pSet->GetCount(); ++i)
            kinds.insert(pSet->GetPart(i)->GetType());
    }
    EXPECT_EQ(kinds.size(), (size_t)PART_TYPE_COUNT);
}

TEST(ShippedModels, MirroredHalvesOfEveryWingHaveTheirControls)
{
    for (const char* name : s_Models)
    {
        SCOPED_TRACE(name);
        CEngineDynamic model;
        ASSERT_TRUE(model.Load(KORVANE_DATA_DIR, name));
        CPartSet* pSet = model.GetPartSet();
        for (int p = 0; p < pSet->GetCount(); ++p)
        {
            CPartWing3* pWing = dynamic_cast<CPartWing3*>(pSet->GetPart(p));
            if (!pWing || !pWing->m_Set.GetBool(CPropertySet_Wing::ROW_SYMMETRICAL) ||
                pWing->m_Set.GetBool(CPropertySet_Wing::ROW_ALL_MOVING_WING))
                continue;  // an all-moving panel turns both halves with its first servo
            SCOPED_TRACE(pWing->GetToken());
            const int halves = pWing->GetSegmentCount() / 2;
            for (int i = 0; i < halves; ++i)
            {
                const TWingSegmentLink& main = pWing->GetSegmentLink(i);
                const TWingSegmentLink& mirror = pWing->GetSegmentLink(halves + i);
                if (!main.pServo)
                    continue;
                ASSERT_NE(mirror.pServo, nullptr) << "segment " << i;
                // Ailerons move the halves opposite, flaps and elevators together.
                const bool aileron = std::string(main.pServo->GetToken()).rfind("Ail", 0) == 0;
                EXPECT_EQ(mirror.reversed != main.reversed, aileron) << "segment " << i;
            }
        }
    }
}
