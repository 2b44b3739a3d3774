// PropertyTestSet.h - a small property set of every value type, built the way the model
// editor's sets are built, for the property and property-set tests.
#pragma once

#include <string>

#include "core/PropertySet.h"
#include "core/Str.h"

// Builds a property set from a fixed table of rows and mirrors the value rows in plain members, so
// tests can check both sides. The row enumerators index the table, and two overrides carry values
// across: PropertiesToMembers reads the rows after a load or an edit, MembersToProperties writes
// them. The constructor sets defaults, runs Init, sets the defaults again and then makes the first
// transfer to the rows. DefaultTestSetText holds the saved form of such a default set, so it has
// to change together with the table and the defaults.
class CPropertySet_Test : public CPropertySet
{
public:
    // Row indexes in the order of the entries in Table(). ROWS stands last, so it equals the
    // number of rows. A new row needs its enumerator and its entry at the same position, or
    // GetProperty returns another tag's property.
    enum
    {
        I_HEAD,
        I_COUNT,
        I_ENABLED,
        I_MASS,
        I_GAIN,
        I_POS,
        I_COLOR,
        I_SIZE,
        I_RANGE,
        I_SOURCE,
        I_NAME,
        I_TITLE,
        I_TEMPLATE,
        I_TEMPLATE_NAME,
        ROWS
    };

    static const TPropertyDescriptor* Table()
    {
        // The leading flag marks tags whose absence a load reports: TITLE has true and is logged
        // when missing, MASS has false and is not.
        static const TPropertyDescriptor s_Table[ROWS] = {
            {false, PT_HEADING, "HEAD"},
            {true, PT_INT, "COUNT", 1, 0, 10, PF_TEMPLATE},
            {true, PT_BOOL, "ENABLED", 1, 0, 1, PF_SPACE_AFTER},
            {false, PT_FLOAT, "MASS", 0.1f, 0, 100, PF_TEMPLATE},
            {true, PT_FLOAT_SLIDER, "GAIN", 0.01f, 0, 1, 0, "%.2f"},
            {true, PT_VEC3, "POS"},
            {true, PT_VEC4, "COLOR", 0.1f, 0, 1, PF_TEMPLATE},
            {true, PT_VEC2, "SIZE"},
            {true, PT_INT_PAIR, "RANGE"},
            {false, PT_LIST, "SOURCE"},
            {true, PT_IDENTIFIER, "NAME"},
            {true, PT_TEXT, "TITLE"},
            {false, PT_TEMPLATE_LIST, "TEMPLATE"},
            {false, PT_TEMPLATE_NAME, "TEMPLATE_NAME"},
        };
        return s_Table;
    }

    CPropertySet_Test()
    {
        SetDisplayTextsOn(false);
        SetDefaultValues();
        Init("TEST", Table(), ROWS);
        // Repeated after Init, so the members hold the test defaults when they are copied to the
        // rows below, whatever Init left in them.
        SetDefaultValues();
        ClearDefaultMarks();
        // Holds back change handling during the transfer. Otherwise the first setter that changes
        // a row would run PropertiesToMembers and overwrite the members not yet transferred with
        // old row values.
        SetUpdating(true);
        MembersToProperties();
        SetUpdating(false);
    }

    void SetDefaultValues() override
    {
        m_Count = 3;
        m_Enabled = true;
        m_Mass = 2.5f;
        m_Gain = 0.5f;
        m_Pos[0] = 1.0f, m_Pos[1] = 2.5f, m_Pos[2] = -3.0f;
        m_Color[0] = 0.1f, m_Color[1] = 0.2f, m_Color[2] = 0.3f, m_Color[3] = 1.0f;
        m_Size[0] = 4.0f, m_Size[1] = 5.0f;
        m_Range[0] = -1, m_Range[1] = 7;
        m_Source = "ENGINE";
        m_Name = "Wing1";
        m_Title = "Main wing";
    }

    // MASS and SOURCE have per-key defaults that differ from a zero or empty value.
    void PropertiesToMembers() override
    {
        ++m_ToMembersCalls;
        m_Count = GetProperty(I_COUNT)->GetInt();
        m_Enabled = GetProperty(I_ENABLED)->GetBool();
        // The fallback repeats the value from SetDefaultValues, so a file without MASS gives 2.5
        // again.
        m_Mass = MemberFloat(I_MASS, 2.5f);
        m_Gain = GetProperty(I_GAIN)->GetFloat();
        // The count has to match the length of the member array and the vector type of the row.
        MemberVec(I_POS, m_Pos, 3, GetProperty(I_POS)->GetVec3());
        MemberVec(I_COLOR, m_Color, 4, GetProperty(I_COLOR)->GetVec4());
        MemberVec(I_SIZE, m_Size, 2, GetProperty(I_SIZE)->GetVec2());
        MemberIntPair(I_RANGE, m_Range, GetProperty(I_RANGE)->GetIntPair());
        m_Source = MemberText(I_SOURCE, "ENGINE");
        m_Name = GetProperty(I_NAME)->GetText();
        m_Title = GetProperty(I_TITLE)->GetText();
    }

    void MembersToProperties() override
    {
        GetProperty(I_COUNT)->SetInt(m_Count);
        GetProperty(I_ENABLED)->SetBool(m_Enabled);
        GetProperty(I_MASS)->SetFloat(m_Mass);
        GetProperty(I_GAIN)->SetFloat(m_Gain);
        GetProperty(I_POS)->SetVec3(m_Pos);
        GetProperty(I_COLOR)->SetVec4(m_Color);
        GetProperty(I_SIZE)->SetVec2(m_Size);
        GetProperty(I_RANGE)->SetIntPair(m_Range);
        // Setters ignore rows of another type, so each call here must fit the type in the table.
        GetProperty(I_SOURCE)->SetListText(m_Source.c_str());
        GetProperty(I_NAME)->SetIdentifier(m_Name.c_str());
        GetProperty(I_TITLE)->SetText(m_Title.c_str());
    }

    int m_Count;
    bool m_Enabled;
    float m_Mass;
    float m_Gain;
    float m_Pos[3];
    float m_Color[4];
    float m_Size[2];
    int m_Range[2];
    std::string m_Source;
    std::string m_Name;
    std::string m_Title;
    int m_ToMembersCalls = 0;
};

// The file a default CPropertySet_Test writes with Save (token "W1").
inline const char* DefaultTestSetText()
{
    return "\r\n"
           "//------------------------------------------------------------------------------\r\n"
           "//------------------------------------------------------------------------------\r\n"
           ".TEST W1\r\n"
           "{\r\n"
           "\r\n"
           "  .COUNT 3\r\n"
           "  .ENABLED 1\r\n"
           "\r\n"
           "  .MASS 2.5\r\n"
           "  .GAIN 0.5\r\n"
           "  .POS 1 2.5 -3\r\n"
           "  .COLOR 0.1 0.2 0.3 1\r\n"
           "  .SIZE 4 5\r\n"
           "  .RANGE -1 7\r\n"
           "  .SOURCE ENGINE\r\n"
           "  .NAME Wing1\r\n"
           "  .TITLE \"Main wing\"\r\n"
           "  .TEMPLATE \r\n"
           "  .TEMPLATE_NAME \r\n"
           "}\r\n";
}
