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
