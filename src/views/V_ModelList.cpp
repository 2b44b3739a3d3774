// V_ModelList.cpp - the model list by serial number.
#include "views/V_ModelList.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/StrList.h"
#include "views/V_EmptyViews.h"

namespace
{
std::vector<TModelListEntry> s_List;
bool s_bRead = false;

// The text after `key` up to the line end, quotes removed; empty when the key is missing.
void ValueOf(const char* text, const char* key, CStr& out)
{
    out.Empty();
    const char* at = std::strstr(text, key);
    while (at && at[std::strlen(key)] != ' ' && at[std::strlen(key)] != '\t')
        at = std::strstr(at + 1, key);
    if (!at)
        return;
    at += std::strlen(key);
    while (*at == ' ' || *at == '\t')
        ++at;
    const char* end = at;
    while (*end && *end != '\r' && *end != '\n')
        ++end;
    while (end > at && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (end - at >= 2 && *at == '"' && end[-1] == '"')
        ++at, --end;
    out.AssignN(at, (int)(end - at));
}

int CategoryOfFlightType(const char* key)
{
    static const struct { const char* key; int category; } kTypes[] = {
        {"IDS_E_FT_TRAINER", 2},    {"IDS_E_FT_SPORT", 2},      {"IDS_E_FT_3D", 2},
        {"IDS_E_FT_GLIDER", 2},     {"IDS_E_FT_DELTA_WING", 2}, {"IDS_E_FT_MULTIROTOR", 4},
        {"IDS_E_FT_MULTIROTOR_3D", 4}, {"IDS_E_FT_HELI", 1},
    };
    for (const auto& t : kTypes)
        if (std::strcmp(key, t.key) == 0)
            return t.category;
    return 0;
}

void ReadFolder(const char* folder)
{
    if (!folder || !*folder)
        return;
    CStringListDynamic files;
    files.AddFiles(folder, "*.MDL");
    for (int i = 0; i < files.GetCount(); ++i)
    {
        int size = 0;
        char* text = ReadTextFile(files.GetString(i), folder, &size);
        CStr name(files.GetString(i));
        name.RemoveExtension();
        TModelListEntry e;
        if (text && ModelListParseHeader(text, name, e) && !ModelListFindBySerial(e.serial))
            s_List.push_back(e);
        delete[] text;
    }
}

void ReadList()
{
    if (s_bRead)
        return;
    s_bRead = true;
    s_List.clear();
    ReadFolder(g_DirTable[DIR_MODEL]);
    ReadFolder(g_DirTable[DIR_OUTPUT]);
}
}  // namespace

bool ModelListParseHeader(const char* text, const char* name, TModelListEntry& out)
{
    CStr value;
    ValueOf(text, ".SERIAL_NUMBER", value);
    if (value.IsEmpty())
        return false;
    out.serial = std::atoi(value);
    out.name.Assign(name ? name : "");
    ValueOf(text, ".ARTISTIC_NAME", out.infoName);
    ValueOf(text, ".THUMBNAIL_IMG_FILE", out.icon);
    ValueOf(text, ".FLIGHT_TYPE_1", value);
    out.category = CategoryOfFlightType(value);
    return true;
}

const TModelListEntry* ModelListFindBySerial(int serial)
{
    ReadList();
    for (const TModelListEntry& e : s_List)
        if (e.serial == serial)
            return &e;
    return nullptr;
}

void ModelListInvalidate() { s_bRead = false; }

const TModelListEntry* CViewSelectModel::GetModelById(int serial) { return ModelListFindBySerial(serial); }

const char* CViewSelectModel::GetModelNameById(int serial)
{
    const TModelListEntry* e = ModelListFindBySerial(serial);
    return e ? e->name.c_str() : "";
}

const char* CViewSelectModel::GetModelInfoTextById(int serial)
{
    const TModelListEntry* e = ModelListFindBySerial(serial);
    return e ? e->infoName.c_str() : "";
}
