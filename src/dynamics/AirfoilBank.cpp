// The airfoil bank: each airfoil file is parsed once per run and shared by every part naming it.
#include "dynamics/Airfoil.h"

#include "core/DirTable.h"
#include "core/Log.h"

CAirfoilBank* g_pAirfoilBank = nullptr;

CAirfoilBank::CAirfoilBank() : m_ppAirfoils(nullptr), m_nAirfoils(0), m_nCapacity(0) {}

CAirfoilBank::~CAirfoilBank()
{
    Clear();
}

void CAirfoilBank::Clear()
{
    for (int i = 0; i < m_nAirfoils; i++)
        delete m_ppAirfoils[i];
    delete[] m_ppAirfoils;
    m_ppAirfoils = nullptr;
    m_nAirfoils = 0;
    m_nCapacity = 0;
    m_Files.Reset();
    m_Names.Reset();
    m_bNamesChecked = false;
}

void CAirfoilBank::ListAirfoilFiles(const char* folder)
{
    m_Folder = folder ? folder : "";
    const char* dir = m_Folder.IsEmpty() ? g_DirTable[DIR_AIRFOIL] : m_Folder.c_str();
    m_Files.Reset();
    m_Names.Reset();
    m_bNamesChecked = false;
    // Every load opens "<name>.AFL", so only such files are listed.
    CStringListDynamic files;
    files.AddFiles(dir, "*.AFL");
    files.RemoveExtensions();
    for (int i = 0; i < files.GetCount(); i++)
        if (m_Files.Find(files.GetString(i), true) < 0)
            m_Files.Add(files.GetString(i));
}

const CStringListDynamic& CAirfoilBank::GetNameList()
{
    if (m_bNamesChecked)
        return m_Names;
    m_bNamesChecked = true;
    // Only the files that load are offered: a choice that fails later would leave a surface
    // without any lift.
    for (int i = 0; i < m_Files.GetCount(); i++)
        if (GetAirfoilAFL(m_Files.GetString(i)))
            m_Names.Add(m_Files.GetString(i));
    return m_Names;
}

CAirfoil* CAirfoilBank::FindByFileName(const char* fileName) const
{
    for (int i = 0; i < m_nAirfoils; i++)
        if (m_ppAirfoils[i]->GetFileName().CompareNoCase(fileName) == 0)
            return m_ppAirfoils[i];
    return nullptr;
}

CAirfoil* CAirfoilBank::GetAirfoil(const char* fileName)
{
    if (!fileName)
        return nullptr;
    if (CAirfoil* pFound = FindByFileName(fileName))
        return pFound;
    // A failed name is not remembered: the file may be fixed while the program runs.
    CAirfoil* pAirfoil = CAirfoil::Create(fileName, m_Folder.IsEmpty() ? nullptr : m_Folder.c_str());
    if (!pAirfoil)
    {
        LOGMSG(LOGF_ASSERT, "AIRFOIL", "Error Loading Airfoil <%s>", fileName);
        return nullptr;
    }
    if (m_nAirfoils == m_nCapacity)
    {
        const int capacity = m_nCapacity ? 2 * m_nCapacity : 16;
        CAirfoil** pGrown = new CAirfoil*[capacity];
        for (int i = 0; i < m_nAirfoils; i++)
            pGrown[i] = m_ppAirfoils[i];
        delete[] m_ppAirfoils;
        m_ppAirfoils = pGrown;
        m_nCapacity = capacity;
    }
    m_ppAirfoils[m_nAirfoils++] = pAirfoil;
    return pAirfoil;
}

CAirfoil* CAirfoilBank::GetAirfoilAFL(const char* name)
{
    if (!name)
        return nullptr;
    CStr fileName(name);
    fileName.Append(".AFL");
    return GetAirfoil(fileName.c_str());
}
