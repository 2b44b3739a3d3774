// V_ModelList.cpp - the catalogue of installed models (see V_ModelList.h).
#include "views/V_ModelList.h"

#include <cstring>

#include "core/DirTable.h"
#include "core/EnumText.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/StrList.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_FS.h"
#include "records/USR_Hooks.h"

namespace
{
// Builds the list of model files that the rest of the program searches by serial or name. Scan
// gathers the "*.MDL" names of both folders, drops names already found, sorts them and has
// ReadEntry turn each file into an entry. FindById, FindByName and IsStockName first go through
// RefreshIfNeeded, so a pending Invalidate costs a scan at the next query, not at the call. A scan
// empties the entry vector, so entry pointers and indices from before it must not be used
// afterwards.
const char kSrc[] = "src/V_ModelList";

// Without the enumeration lists (window-less tools and tests) the flight type's key decides.
int CategoryOfFlightTypeKey(const char* key)
{
    // The numbers are the category codes of TModelListEntry: "IDS_E_FT_HELI" gives 1,
    // "IDS_E_FT_MULTIROTOR" 4, and a key that is not in the table falls through to 0.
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

// Cuts at the last dot only, so "Cub.V2.MDL" becomes "Cub.V2". A name whose only dot is its first
// character stays whole instead of becoming empty.
CStr NameOf(const char* fileName)
{
    CStr name(fileName);
    const char* dot = std::strrchr(fileName, '.');
    if (dot && dot != fileName)
        name.AssignN(fileName, (int)(dot - fileName));
    return name;
}

// Goes through FindById, so a records query can itself set off a scan. The texts come from the
// entry's own strings, which the next scan destroys; on false the caller's struct is left
// untouched.
bool FindForRecords(int serial, TCatalogueModel* pModel)
{
    const TModelListEntry* e = CModelList::Get().FindById(serial);
    if (!e)
        return false;
    pModel->category = e->category;
    pModel->name = e->name.c_str();
    pModel->infoName = e->infoName.c_str();
    pModel->icon = e->icon.c_str();
    return true;
}

// The pilot records read the catalogue through their own hook, installed before main.
struct TRecordsCatalogue
{
    TRecordsCatalogue() { SetModelCatalogue(&FindForRecords); }
} s_RecordsCatalogue;
}  // namespace

// These four are defined here and not in the header because the unique_ptr member needs the
// complete CPropertySet_ModelInfo to destroy it, and the header only declares that class.
TModelListEntry::TModelListEntry() = default;
TModelListEntry::~TModelListEntry() = default;
TModelListEntry::TModelListEntry(TModelListEntry&&) noexcept = default;
TModelListEntry& TModelListEntry::operator=(TModelListEntry&&) noexcept = default;

float TModelListEntry::MassKg() const
{
    // A failed build stores 0, which also passes this test, so a file that cannot be built is
    // tried once per entry and not at every call. A new scan makes new entries and forgets the
    // figure.
    if (m_fMassKg >= 0.0f)
        return m_fMassKg;
    // The model is built apart from the flown one, as a load builds it: the editor shows this
    // figure and a save records it. Parts reach their model through the global while they are
    // built, so it names the spare model for the build only.
    CEngineDynamic* const pFlown = g_pEngineDynamic;
    bool ok = false;
    {
        // The inner block ends the spare model's life before the global is put back, so its
        // destructor still runs with g_pEngineDynamic naming it and not the flown model.
        CEngineDynamic spare;
        g_pEngineDynamic = &spare;
        ok = spare.Load(g_DirTable[fromOutput ? DIR_OUTPUT : DIR_MODEL], fileName);
        m_fMassKg = ok ? spare.GetRigidBody()->m_Mass : 0.0f;
    }
    g_pEngineDynamic = pFlown;
    if (!ok)
        LogMsg(__LINE__, kSrc, LOGF_WARN, "MODEL_SEL", "Model <%s>: its mass cannot be worked out", name.c_str());
    return m_fMassKg;
}

CModelList& CModelList::Get()
{
    // Built at the first call, so the list exists whichever static object or caller asks for it
    // first.
    static CModelList s_List;
    return s_List;
}

void ModelListInvalidate() { CModelList::Get().Invalidate(); }

// Both failures return before anything is written to the entry. fromOutput is not set here: the
// caller knows which folder it passed.
bool CModelList::ReadEntry(const char* folder, const char* fileName, TModelListEntry& out)
{
    CLoader loader;
    if (!loader.Init(fileName, folder))
    {
        LogMsg(__LINE__, kSrc, LOGF_WARN, "MODEL_SEL", "Model file <%s> left out: it cannot be read", fileName);
        return false;
    }
    CLoader* block = loader.GetBlock("MODEL_INFO");
    if (!block)
    {
        LogMsg(__LINE__, kSrc, LOGF_WARN, "MODEL_SEL", "Model file <%s> left out: no MODEL_INFO block", fileName);
        return false;
    }
    out.info.reset(new CPropertySet_ModelInfo);
    CPropertySet_ModelInfo& info = *out.info;
    info.LoadFromBlock(block, "MODEL_INFO");
    info.PropertiesToMembers();
    out.name = NameOf(fileName);
    out.fileName.Assign(fileName);
    out.description.Assign(info.GetText(CPropertySet_ModelInfo::ROW_DESCRIPTION_EN));
    if (out.description.GetBuffer())
        Utf8ToFontCharset(out.description.GetBuffer());
    out.serial = info.GetInt(CPropertySet_ModelInfo::ROW_SERIAL_NUMBER);
    out.infoName.Assign(info.GetText(CPropertySet_ModelInfo::ROW_ARTISTIC_NAME));
    out.featureFlags = info.GetInt(CPropertySet_ModelInfo::ROW_MODEL_FEATURE_FLAGS);
    // GetModelCategory is used only when the flight type enumeration is loaded; otherwise the text
    // key of the first flight type is looked up in the table above.
    out.category = g_pEnumFlightType ? info.GetModelCategory()
                                     : CategoryOfFlightTypeKey(info.GetText(CPropertySet_ModelInfo::ROW_FLIGHT_TYPE_1));
    const char* icon = info.GetText(CPropertySet_ModelInfo::ROW_THUMBNAIL_IMG_FILE);
    if (icon[0] && !PLAT_IsContainedName(icon))
    {
        LogMsg(__LINE__, kSrc, LOGF_WARN, "MODEL_SEL", "Model <%s>: thumbnail <%s> refused, it leaves the data folders",
               out.name.c_str(), icon);
        icon = "";
    }
    out.icon.Assign(icon);
    return true;
}

void CModelList::Scan()
{
    CStopwatch watch;
    watch.Restart();
    m_Entries.clear();
    ++m_nGeneration;
    // Each name is stored with its folder's index as data, 0 for the model folder and 1 for the
    // output folder. The second loop needs that index to open the file in the right place.
    CStringListDynamic files;
    // Model folder first: a name found there is the one the loader flies.
    const char* folders[2] = {g_DirTable[DIR_MODEL], g_DirTable[DIR_OUTPUT]};
    for (int f = 0; f < 2; ++f)
    {
        if (!folders[f] || !folders[f][0])
            continue;
        CStringListDynamic names;
        names.AddFiles(folders[f], "*.MDL");
        for (int i = 0; i < names.GetCount(); ++i)
        {
            const char* n = names.GetString(i);
            // The search ignores case, so "cub.mdl" in the output folder is skipped when the model
            // folder has "Cub.MDL".
            if (files.Find(n, true) >= 0)
            {
                if (f == 1)
                    LogMsg(__LINE__, kSrc, LOGF_WARN, "MODEL_SEL",
                           "User model <%s> left out: a stock model has its name and is loaded in its place", n);
                continue;
            }
            files.Add(n, f);
        }
    }
    files.Sort(1);
    // An upper bound: files that ReadEntry refuses add no entry.
    m_Entries.reserve(files.GetCount());
    for (int i = 0; i < files.GetCount(); ++i)
    {
        const int f = files.GetData(i);
        TModelListEntry e;
        if (!ReadEntry(folders[f], files.GetString(i), e))
            continue;
        e.fromOutput = f == 1 ? 1 : 0;
        m_Entries.push_back(std::move(e));
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_SEL", "UpdateList_Model()  Model Headers Loaded in %.2fs",
           watch.GetElapsed());
}

bool CModelList::RefreshIfNeeded()
{
    if (!m_bRescan)
        return false;
    // Scan does not touch the flag, so it has to be cleared here, or each query would read all the
    // files again.
    m_bRescan = false;
    Scan();
    return true;
}

const TModelListEntry* CModelList::FindById(int serial)
{
    RefreshIfNeeded();
    const TModelListEntry* found = nullptr;
    for (const TModelListEntry& e : m_Entries)
        if (e.serial == serial)
        {
            // A model folder entry ends the search at once, while an output entry is only
            // remembered. With a saved copy "Cub2" and a stock "Extra" sharing serial 7, "Cub2"
            // comes first in the list, yet "Extra" is returned.
            if (!e.fromOutput)
                return &e;
            if (!found)
                found = &e;
        }
    return found;
}

const TModelListEntry* CModelList::FindByName(const char* name)
{
    RefreshIfNeeded();
    for (const TModelListEntry& e : m_Entries)
        if (StrEqualsNoCase(e.name, name ? name : ""))
            return &e;
    return nullptr;
}

bool CModelList::IsStockName(const char* name)
{
    const TModelListEntry* e = FindByName(name);
    // A stock file that ReadEntry refused has no entry, and Scan has also dropped a user file of
    // that name. The name is still taken, so the check on disk below answers for it.
    if (e)
        return !e->fromOutput;
    CStr file;
    file.Format("%s.MDL", name ? name : "");
    return g_DirTable[DIR_MODEL] && FileSystem::Exists(file, g_DirTable[DIR_MODEL]);
}
