// Every part kind's block read and written back byte for byte, with the reading rules of the
// kinds (clamps, per-key defaults, the editor number formats).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PartsTestSupport.h"
#include "core/StrList.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartTypes.h"
#include "parts/T_Gravity.h"
#include "parts/T_JetEngine.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_MultiRotorMix.h"
#include "parts/T_Prop.h"
#include "parts/T_Wing3.h"

using partstest::LoadText;
using partstest::SaveText;

namespace
{
// A value of the row's type that differs from its default, as the file writes it.
std::string FixtureValue(const TPartPropertyRow& row, int index)
{
    const bool isTrue = row.def && std::string(row.def) == "1";
    switch (row.desc.type)
    {
    case PT_INT: return row.desc.maximum < 3 ? "2" : "3";
    case PT_BOOL: return isTrue ? "0" : "1";
    case PT_FLOAT: return std::string(row.def) == "2.75" ? "0.625" : "2.75";
    case PT_VEC2: return "0.5 -1.25";
    case PT_VEC3: return "0.5 -1.25 2";
    case PT_VEC4: return "0.5 -1.25 2 4";
    case PT_TEXT: return "\"Text of " + std::string(row.desc.tag) + "\"";
    case PT_LIST: return "Choice_" + std::to_string(index);
    default: return "";  // the template rows stay empty
    }
}

// The property lines of a block as the writer produces them, with fixture values.
std::string FixtureLines(const TPartPropertyRow* rows, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        int type = rows[i].desc.type;
        if (type <= PT_LABEL_ALT)
            text += "\r\n";
        else
            text += "  ." + std::string(rows[i].desc.tag) + " " + FixtureValue(rows[i], i) + "\r\n";
        if (rows[i].desc.flags & PF_SPACE_AFTER)
            text += "\r\n";
    }
    return text;
}
}  // namespace

TEST(PartBlocks, EveryKindReadsItsBlockIntoItsMembersAndWritesItBackByteForByte)
{
    for (int type = 0; type < PART_TYPE_COUNT; ++type)
    {
        const std::string tag = GetPartTypeTag(type);
        SCOPED_TRACE(tag);
        CPropertySet_Part* pProto = dynamic_cast<CPropertySet_Part*>(CreatePropertySet(type));
        ASSERT_NE(pProto, nullptr);
        const TPartPropertyRow* rows = pProto->GetRows();
        const int count = pProto->GetRowCount();
        const std::string lines = FixtureLines(rows, count);

        CPartSet set;
        CLoader loader;
        LoadText(&set, &loader, "." + tag + " P_" + tag + "\r\n{\r\n" + lines + "}\r\n");
        ASSERT_EQ(set.GetCount(), 1);
        CPropertySet_Part* pSet = static_cast<CPropertySet_Part*>(set.GetPart(0)->GetPropertySet());
        EXPECT_STREQ(pSet->GetToken(), ("P_" + tag).c_str());

        // The members hold what the block said.
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(rows[i].desc.tag);
            std::string value = FixtureValue(rows[i], i);
            switch (rows[i].desc.type)
            {
            case PT_INT:
            case PT_BOOL: EXPECT_EQ(pSet->GetInt(i), std::stoi(value)); break;
            case PT_FLOAT: EXPECT_FLOAT_EQ(pSet->GetFloat(i), std::stof(value)); break;
            case PT_VEC3: EXPECT_FLOAT_EQ(pSet->GetVec3(i)[1], -1.25f); break;
            case PT_VEC2: EXPECT_FLOAT_EQ(pSet->GetVec2(i)[1], -1.25f); break;
            case PT_VEC4: EXPECT_FLOAT_EQ(pSet->GetVec4(i)[3], 4.0f); break;
            case PT_TEXT: EXPECT_EQ("\"" + std::string(pSet->GetText(i)) + "\"", value); break;
            case PT_LIST: EXPECT_EQ(std::string(pSet->GetText(i)), value); break;
            default: break;
            }
        }
        EXPECT_EQ(SaveText(&set), partstest::BlockHeader(tag, "P_" + tag) + lines + "}\r\n");
        CPropertySet* pFree = pProto;
        DeletePropertySet(pFree);
    }
}

TEST(PartBlocks, EveryKindGivesEachKeyMissingFromItsBlockItsDefault)
{
    for (int type = 0; type < PART_TYPE_COUNT; ++type)
    {
        const std::string tag = GetPartTypeTag(type);
        SCOPED_TRACE(tag);
        CPartSet set;
        CLoader loader;
        LoadText(&set, &loader, "." + tag + " P\r\n{\r\n}\r\n");
        ASSERT_EQ(set.GetCount(), 1);
        CPropertySet_Part* pSet = static_cast<CPropertySet_Part*>(set.GetPart(0)->GetPropertySet());
        const TPartPropertyRow* rows = pSet->GetRows();
        for (int i = 0; i < pSet->GetRowCount(); ++i)
        {
            SCOPED_TRACE(rows[i].desc.tag);
            CPropertyValue def;
            PartParseDefault(rows[i].desc.type, rows[i].keyDefault ? rows[i].keyDefault : rows[i].def, &def);
            const CProperty* pProp = pSet->GetProperty(i);
            switch (rows[i].desc.type)
            {
            case PT_INT:
            case PT_BOOL:
                EXPECT_EQ(pSet->GetInt(i), def.intValue);
                EXPECT_EQ(pProp->GetInt(), def.intValue);
                break;
            case PT_FLOAT:
            case PT_FLOAT_SLIDER:
                EXPECT_EQ(pSet->GetFloat(i), def.floatValue);
                EXPECT_EQ(pProp->GetFloat(), def.floatValue);
                break;
            case PT_VEC2:
            case PT_VEC3:
            case PT_VEC4:
            {
                const int type = rows[i].desc.type;
                const int n = type == PT_VEC2 ? 2 : (type == PT_VEC3 ? 3 : 4);
                const float* want = n == 2 ? def.vec2 : (n == 3 ? def.vec3 : def.vec4);
                const float* member = n == 2 ? pSet->GetVec2(i) : (n == 3 ? pSet->GetVec3(i) : pSet->GetVec4(i));
                const float* prop = n == 2 ? pProp->GetVec2() : (n == 3 ? pProp->GetVec3() : pProp->GetVec4());
                for (int k = 0; k < n; ++k)
                {
                    EXPECT_EQ(member[k], want[k]) << k;
                    EXPECT_EQ(prop[k], want[k]) << k;
                }
                break;
            }
            case PT_TEXT:
                EXPECT_STREQ(pSet->GetText(i), def.freeText.c_str());
                EXPECT_STREQ(pProp->GetText(), def.freeText.c_str());
                break;
            case PT_LIST:
            case PT_IDENTIFIER:
            case PT_TEMPLATE_LIST:
            case PT_TEMPLATE_NAME:
                EXPECT_STREQ(pSet->GetText(i), def.text.c_str());
                EXPECT_STREQ(pProp->GetText(), def.text.c_str());
                break;
            default: break;
            }
        }
    }
}

TEST(PartBlocks, WingWithoutAirfoilKeyTakesTheDefaultAirfoil)
{
    CPartSet set;
    CLoader loader;
    LoadText(&set, &loader, ".WING3 W\r\n{\r\n  .HALF_SPAN 1.5\r\n}\r\n");
    CPropertySet_Wing& wing = static_cast<CPartWing3*>(set.GetPart(0))->m_Set;
    EXPECT_STREQ(wing.GetText(CPropertySet_Wing::ROW_AIRFOIL), "NACA0012A");
    EXPECT_NE(SaveText(&set).find("  .AIRFOIL NACA0012A\r\n"), std::string::npos);
}

TEST(PartBlocks, WingSegmentCountIsKeptWithinOneToFour)
{
    struct TCase
    {
        const char* value;
        int segments;
    };
    for (TCase c : {TCase{"0", 1}, TCase{"-3", 1}, TCase{"3", 3}, TCase{"7", 4}})
    {
        CPartSet set;
        CLoader loader;
        LoadText(&set, &loader, std::string(".WING3 W\r\n{\r\n  .NUMBER_OF_SEGMENTS ") + c.value + "\r\n}\r\n");
        CPropertySet_Wing& wing = static_cast<CPartWing3*>(set.GetPart(0))->m_Set;
        EXPECT_EQ(wing.GetInt(CPropertySet_Wing::ROW_NUMBER_OF_SEGMENTS), c.segments) << c.value;
        // The file keeps what it said.
        EXPECT_EQ(wing.GetProperty(CPropertySet_Wing::ROW_NUMBER_OF_SEGMENTS)->GetInt(), std::stoi(c.value));
    }
}

TEST(PartBlocks, PerKeyDefaultsFillMissingKeysAndFreshSets)
{
    CPartGravity gravity;  // the set's own defaults are 0: the per-key defaults replace them
    EXPECT_FLOAT_EQ(gravity.m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_POS), 9.0f);
    EXPECT_FLOAT_EQ(gravity.m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_NEG), -4.0f);

    CPartSet set;
    CLoader loader;
    LoadText(&set, &loader,
             ".PROP P\r\n{\r\n  .WINDMILLING_SCALE 3\r\n}\r\n.PROP Q\r\n{\r\n  .DIAMETER 9\r\n}\r\n"
             ".JET_ENGINE J\r\n{\r\n}\r\n.MODEL_INFO M\r\n{\r\n}\r\n");
    int pos = 0;
    CPartProp* p = static_cast<CPartProp*>(set.FindPartOfType(PART_PROP, &pos));
    CPartProp* q = static_cast<CPartProp*>(set.FindPartOfType(PART_PROP, &pos));
    EXPECT_FLOAT_EQ(p->m_Set.GetFloat(CPropertySet_Prop::ROW_WINDMILLING_SCALE), 3.0f);
    EXPECT_FLOAT_EQ(q->m_Set.GetFloat(CPropertySet_Prop::ROW_WINDMILLING_SCALE), 1.0f);
    pos = 0;
    CPartJetEngine* j = static_cast<CPartJetEngine*>(set.FindPartOfType(PART_JET_ENGINE, &pos));
    EXPECT_FLOAT_EQ(j->m_Set.GetFloat(CPropertySet_JetEngine::ROW_START_TIME), 4.0f);
    pos = 0;
    CPartModelInfo* m = static_cast<CPartModelInfo*>(set.FindPartOfType(PART_MODEL_INFO, &pos));
    EXPECT_FLOAT_EQ(m->m_Set.GetFloat(CPropertySet_ModelInfo::ROW_PAYLOAD_ATTACH_Z), -0.2f);
    EXPECT_TRUE(m->m_Set.GetBool(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_OFF_ALLOW_IN_FLIGHT));

    // An edit after loading survives the next copy.
    q->m_Set.GetProperty(CPropertySet_Prop::ROW_WINDMILLING_SCALE)->SetFloat(2.0f);
    q->m_Set.PropertiesToMembers();
    EXPECT_FLOAT_EQ(q->m_Set.GetFloat(CPropertySet_Prop::ROW_WINDMILLING_SCALE), 2.0f);
}

TEST(PartBlocks, DamageAndBiasRowsShowWholeNumbersInTheEditor)
{
    CPropertySet_ModelInfo set;
    for (int row : {CPropertySet_ModelInfo::ROW_DAMAGE_100, CPropertySet_ModelInfo::ROW_BIAS_WING_CONTROL,
                    CPropertySet_ModelInfo::ROW_BIAS_ENGINE_POWER, CPropertySet_ModelInfo::ROW_BIAS_SERVO_SPEED,
                    CPropertySet_ModelInfo::ROW_BIAS_CG, CPropertySet_ModelInfo::ROW_BIAS_TRIM})
        EXPECT_STREQ(set.GetProperty(row)->GetExtraText(), "%.0f");
    EXPECT_STREQ(set.GetProperty(CPropertySet_ModelInfo::ROW_PAYLOAD_ATTACH_Z)->GetExtraText(), "%.1f");
    EXPECT_EQ(set.GetProperty(CPropertySet_ModelInfo::ROW_ARTISTIC_NAME)->GetExtraText(), nullptr);
}

TEST(PartBlocks, ChoiceListsComeFromThePartSet)
{
    CEngineDynamic model;
    CPartSet set;
    CLoader loader;
    LoadText(&set, &loader,
             ".SERVO S1\r\n{\r\n}\r\n.SERVO S2\r\n{\r\n}\r\n.MOTOR M\r\n{\r\n}\r\n.PROP P\r\n{\r\n}\r\n"
             ".BATTERY B\r\n{\r\n}\r\n");
    set.InitAll(&model);
    set.RebuildLists(nullptr);
    int pos = 0;
    CPartProp* p = static_cast<CPartProp*>(set.FindPartOfType(PART_PROP, &pos));
    CStringList* pServos = p->m_Set.GetProperty(CPropertySet_Prop::ROW_VAR_PITCH_SERVO)->GetList();
    ASSERT_NE(pServos, nullptr);
    ASSERT_EQ(pServos->GetCount(), 3);
    EXPECT_STREQ(pServos->GetString(0), "");
    EXPECT_STREQ(pServos->GetString(2), "S2");
    CStringList* pSources = p->m_Set.GetProperty(CPropertySet_Prop::ROW_TOKEN_MEC_SOURCE)->GetList();
    ASSERT_EQ(pSources->GetCount(), 2);
    EXPECT_STREQ(pSources->GetString(1), "M");
    EXPECT_EQ(set.GetList(PSL_MEC_LOADS)->GetCount(), 1);  // no empty first entry
    EXPECT_STREQ(set.GetList(PSL_VOLTAGE_SOURCES)->GetString(1), "B");
}
