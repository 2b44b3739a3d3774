// ModelFiles_test.cpp - model files as users and others write them: a very large model loads
// whole, numbers that are not finite never reach the rigid body, and a damaged file in the
// user's folder is refused rather than flown as a brick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "ModelHarness.h"

using testsupport::CLogCapture;
using testsupport::CTempDir;
using modeltest::CModelHarness;

namespace
{
const char kBlock[] = ".MASS Block\n{\n  .MASS 2\n  .POSITION 0 0 0\n  .SIZE 0.2 0.2 0.2\n}\n";

int CountParts(CEngineDynamic& model, int typeId)
{
    int n = 0;
    for (int i = 0; i < model.GetPartSet()->GetCount(); ++i)
        n += model.GetPartSet()->GetPart(i)->GetType() == typeId ? 1 : 0;
    return n;
}
}  // namespace

// Each wing adds its parts and mass boxes to the model's lists; with lists growing by a fixed
// step, 2,000 wings took minutes (past the test's time limit).
TEST(ModelFiles, ModelOf2000WingsLoadsWhole)
{
    std::string text = kBlock;
    for (int i = 0; i < 2000; ++i)
        text += ".WING3 W" + std::to_string(i) +
                "\n{\n  .POSITION 0 " + std::to_string(i * 0.01) +
                " 0\n  .DENSITY_KG_PER_SQ_METER 1.2\n  .HALF_SPAN 0.5\n  .ROOT_CHORD 0.2\n  .TIP_CHORD 0.1\n  .NUMBER_OF_SEGMENTS 2\n}\n";
    CTempDir dir;
    dir.Write("Wings.MDL", text);
    CModelHarness h;
    ASSERT_TRUE(h.Load(dir.Path() + "/", "Wings.MDL"));
    EXPECT_EQ(CountParts(h.Model(), PART_WING3), 2000);
    EXPECT_GT(h.Body().m_Mass, 2.0f);
    EXPECT_TRUE(std::isfinite(h.Body().m_Mass));
}

// "nan" where a mass or a position belongs keeps the row's default, with a log line; the model
// then falls as a finite body.
TEST(ModelFiles, NumbersThatAreNotFiniteKeepTheirDefaults)
{
    CTempDir dir;
    dir.Write("Nan.MDL", ".MASS Block\n{\n  .MASS nan\n  .POSITION 0 inf 0\n  .SIZE 0.2 -nan 0.2\n}\n");
    CLogCapture log;
    CModelHarness h;
    ASSERT_TRUE(h.Load(dir.Path() + "/", "Nan.MDL"));
    EXPECT_GE(log.Count("is not finite"), 3);
    h.Place({0.0f, 0.0f, 10.0f}, 0.0f, 0.0f, 0.0f);
    h.Step(60, 1.0f / 60.0f);
    const CRigidBody& body = h.Body();
    for (float v : {body.m_Position.x, body.m_Position.y, body.m_Position.z, body.m_Velocity.z})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(body.m_Position.z, 10.0f);
}

// A model file in the user's folder that was cut short (its blocks never close: no wings, no
// engine), emptied or overwritten with something else is refused by name, with a message that
// names the file, and the file is left byte for byte as it was. The same file whole loads.
TEST(ModelFiles, DamagedUserModelIsRefusedWithAMessageAndLeftAsItIs)
{
    const std::string whole = CTempDir::ReadFile(std::string(KORVANE_DATA_DIR) + "Trainer40.MDL");
    const std::string cut = whole.substr(0, whole.find(".ENGINE Engine") + 80);   // inside the engine
    ASSERT_EQ(cut.find(".WING3"), std::string::npos);
    CTempDir stock, user;
    const char* savedModel = g_DirTable[DIR_MODEL];
    const char* savedOutput = g_DirTable[DIR_OUTPUT];
    g_DirTable[DIR_MODEL] = stock.c_str();
    g_DirTable[DIR_OUTPUT] = user.c_str();
    for (const std::string& text : {cut, std::string(), std::string("PK\x03\x04\x14\0\x08 not a model")})
    {
        user.Write("Mine.MDL", text);
        CLogCapture log;
        CEngineDynamic model;
        EXPECT_FALSE(model.Load("Mine")) << text.size();
        EXPECT_GE(log.Count("Model Mine cannot be flown: its file " + user.File("Mine.MDL") + " is cut short"), 1) << text.size();
        EXPECT_EQ(user.Read("Mine.MDL"), text);
    }
    user.Write("Mine.MDL", whole);
    CEngineDynamic model;
    EXPECT_TRUE(model.Load("Mine"));
    EXPECT_EQ(CountParts(model, PART_WING3), 3);
    g_DirTable[DIR_MODEL] = savedModel;
    g_DirTable[DIR_OUTPUT] = savedOutput;
}
