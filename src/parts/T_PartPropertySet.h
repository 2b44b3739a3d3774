// T_PartPropertySet.h - the table-driven base of every part's property set.
//
// A part kind's block is described by one static table of TPartPropertyRow: the descriptor of
// the property (tag, type, editor step and limits, flags), its default as text, an optional
// per-key default put in once when a file lacks the key, and where its choices come from.
// CPropertySet_Part keeps one member value per row, so the kinds share reading, writing,
// defaults and choice lists; a kind reaches its values by row index (GetFloat(ROW_MASS)).
#pragma once

#include "core/PropertySet.h"

class CStringList;
class CPartSet;

// Where a PT_LIST row's choices come from.
enum
{
    PLS_NONE = 0,
    PLS_SIGNALS,            // the model's signal names
    PLS_RX_SIGNALS,         // the first receiver's signal names
    PLS_SERVOS,             // part set token lists ...
    PLS_MEC_SOURCES,
    PLS_MEC_LOADS,
    PLS_COLLISION_POINTS,
    PLS_TRANSFORMATIONS,
    PLS_FUEL_TANKS,
    PLS_VOLTAGE_SOURCES,
    PLS_PROPS,
    PLS_BATTERIES,
    PLS_LIGHTS,
    PLS_DOF_NAMES,          // node names of the model's 3-D object
    PLS_SWITCH_NAMES,
    PLS_AIRFOILS,           // the airfoil bank's names (attached when the bank exists)
    PLS_SOUND_SETS,         // the engine sound sets (attached when they exist)
    PLS_ENUM,               // an enumeration list: listArg is a CEnumTextList**
    PLS_FIXED,              // a fixed list: listArg is a CStringList*
};

struct TPartPropertyRow
{
    TPropertyDescriptor desc;
    const char* def;         // SetDefaultValues: "1.5", "0 0 0", "NACA0012A", "" ...
    const char* keyDefault;  // put in once when the tag was missing from the block (else def); or null
    int listSource;          // PLS_*
    const void* listArg;     // PLS_ENUM / PLS_FIXED only
};

class CPropertySet_Part : public CPropertySet
{
public:
    CPropertySet_Part();
    ~CPropertySet_Part() override;

    void SetPropertyLists(void* pPartSet) override;
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;

    const TPartPropertyRow* GetRows() const { return m_pRows; }
    int GetRowCount() const { return m_nRows; }

    // Member values by row index (the property's own type).
    int GetInt(int row) const { return m_pMembers[row].intValue; }
    bool GetBool(int row) const { return m_pMembers[row].intValue != 0; }
    float GetFloat(int row) const { return m_pMembers[row].floatValue; }
    const float* GetVec3(int row) const { return m_pMembers[row].vec3; }
    const float* GetVec2(int row) const { return m_pMembers[row].vec2; }
    const float* GetVec4(int row) const { return m_pMembers[row].vec4; }
    // Text of list, identifier and free-text rows.
    const char* GetText(int row) const;
    // Sets a member and pushes it into its property (the change then runs as an edit would).
    void SetFloat(int row, float value);
    void SetInt(int row, int value);
    void SetVec3(int row, const float* value);
    void SetText(int row, const char* text);

protected:
    // The constructor of a kind: members to defaults, properties from the table, defaults
    // again, marks cleared, members pushed under the updating guard (whose end copies the
    // properties back once, putting in the per-key defaults).
    void Build(const char* setType, const TPartPropertyRow* rows, int rowCount);
    // One row's property into its member; a key missing from the last block read first takes
    // the row's per-key default, or else its own default.
    void CopyRowToMember(int row);

    const TPartPropertyRow* m_pRows;  // static table
    int m_nRows;
    CPropertyValue* m_pMembers;  // owned, one per row
};

// Parses a default text into a value of the given property type.
void PartParseDefault(int type, const char* text, CPropertyValue* pOut);
