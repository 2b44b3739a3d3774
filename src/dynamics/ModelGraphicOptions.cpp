// ModelGraphicOptions.cpp - switchable parts and colours of a model's 3-D object, kept per model.
#include "dynamics/ModelGraphicOptions.h"

#include <cstring>
#include <string>
#include <vector>

#include <osg/Group>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "graphics/GR_Font.h"
#include "graphics/OSG_Utils.h"

namespace
{
std::vector<std::string> Split(const char* text)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = text; *p; ++p)
    {
        if (*p == ':')
        {
            parts.push_back(current);
            current.clear();
        }
        else
            current += *p;
    }
    parts.push_back(current);
    return parts;
}

int TextWidth(const char* text)
{
    int w = 0, h = 0;
    if (F_10_Arial_W >= 0)
        GR_MeasureText(F_10_Arial_W, text, &w, &h);
    return w;
}
}  // namespace

CModelGraphicOptions::CModelGraphicOptions()
{
    for (CStringListDynamic*& p : m_apOptionLists)
        p = nullptr;
    m_pSet = nullptr;
    Clear();
}

CModelGraphicOptions::~CModelGraphicOptions()
{
    FreeLists();
}

void CModelGraphicOptions::FreeLists()
{
    delete m_pSet;
    m_pSet = nullptr;
    for (CStringListDynamic*& p : m_apOptionLists)
    {
        delete p;
        p = nullptr;
    }
}

void CModelGraphicOptions::Clear()
{
    m_nSwitches = 0;
    m_nColours = 0;
    for (TGrOptSwitch& s : m_aSwitches)
    {
        s.nOptions = 0;
        s.nDefault = 0;
        for (TGrOptOption& o : s.options)
            o.nNodes = 0;
    }
    for (CStringListDynamic*& p : m_apOptionLists)
        p = nullptr;
    m_pSet = nullptr;
    m_bLoaded = false;
    m_pRoot = nullptr;
}

CStr CModelGraphicOptions::RowTag(const char* prefix, const char* name)
{
    CStr tag;
    tag.Assign(prefix);
    for (const char* p = name; *p; ++p)
    {
        const char c[2] = {(*p == ' ' || *p == '&') ? '_' : *p, 0};
        tag.Append(c);
    }
    return tag;
}

int CModelGraphicOptions::FindSwitch(const char* name) const
{
    for (int i = 0; i < m_nSwitches; ++i)
        if (std::strcmp(m_aSwitches[i].name.Get(), name) == 0)
            return i;
    return -1;
}

void CModelGraphicOptions::AddSwitchNode(osg::Group* group, const char* name)
{
    LOGMSG(LOGF_INFO, "GROptSW", "Found SW <%s>", name);
    const std::vector<std::string> parts = Split(name);
    if (parts.size() != 3 && parts.size() != 4)
    {
        LOGMSG(LOGF_ASSERT, "GROptSW", "Invalid name <%s>", name);
        return;
    }
    int s = FindSwitch(parts[1].c_str());
    if (s < 0)
    {
        if (m_nSwitches >= MAX_SWITCHES)
        {
            LOGMSG(LOGF_ASSERT, "GROptSW", "Too many SW <%s>", name);
            return;
        }
        s = m_nSwitches++;
    }
    TGrOptSwitch& sw = m_aSwitches[s];
    const bool isDefault = !parts[2].empty() && parts[2][0] == '*';
    const std::string option = isDefault ? parts[2].substr(1) : parts[2];
    int o = -1;
    for (int i = 0; i < sw.nOptions; ++i)
        if (option == sw.options[i].name.Get())
            o = i;
    if (o < 0)
    {
        if (sw.nOptions >= MAX_OPTIONS)
        {
            LOGMSG(LOGF_ASSERT, "GROptSW", "Too many Options in Switch <%s>", name);
            return;
        }
        o = sw.nOptions++;
        sw.options[o].nNodes = 0;
    }
    if (isDefault)
        sw.nDefault = o;
    sw.name.Assign(parts[1].c_str());
    TGrOptOption& opt = sw.options[o];
    opt.name.Assign(option.c_str());
    if (opt.nNodes >= MAX_NODES)
    {
        LOGMSG(LOGF_ASSERT, "GROptSW", "Too many nodes in same Switch:Option <%s>", name);
        return;
    }
    opt.apNodes[opt.nNodes++] = group;
}

void CModelGraphicOptions::AddColourNode(osg::Group* group, const char* name)
{
    const std::vector<std::string> parts = Split(name);
    if (parts.size() != 3)
    {
        LOGMSG(LOGF_ASSERT, "GROptC", "Group name not valid <%s>", name);
        return;
    }
    if (m_nColours >= MAX_COLOURS)
        return;
    TGrOptColor& c = m_aColours[m_nColours++];
    c.name.Assign(parts[1].c_str());
    c.colour = TColorRGBA8{0, 0, 0, 255};
    c.colour.SetFromHex(parts[2].c_str());
    c.pGroup = group;
    c.nProperty = 0;
}

void CModelGraphicOptions::ScanNode(osg::Node* node)
{
    osg::Group* group = node ? node->asGroup() : nullptr;
    if (!group)
        return;
    const std::string& name = group->getName();
    if (name.compare(0, 3, "SW:") == 0)
        AddSwitchNode(group, name.c_str());
    else if (name.compare(0, 3, ".C:") == 0)
        AddColourNode(group, name.c_str());
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
        ScanNode(group->getChild(i));
}

void CModelGraphicOptions::Init(osg::Group* root, const char* modelName, const char* fileName)
{
    LOGMSG(LOGF_INFO, "GROPT", "Init started");
    FreeLists();
    Clear();
    if (fileName && fileName[0])
        m_FileName.Assign(fileName);
    else
        m_FileName.Format("GrOpt_%s.txt", modelName ? modelName : "");
    m_pRoot = root;
    ScanNode(root);

    m_pSet = new CPropertySet_GrOpt;
    m_pSet->SetDisplayTextsOn(false);
    m_pSet->Reset("MODEL_GRAPHIC_OPTIONS");
    int width = 150;
    for (int i = 0; i < m_nSwitches; ++i)
    {
        m_apOptionLists[i] = new CStringListDynamic;
        for (int o = 0; o < m_aSwitches[i].nOptions; ++o)
        {
            m_apOptionLists[i]->Add(m_aSwitches[i].options[o].name.Get());
            const int w = TextWidth(m_aSwitches[i].options[o].name.Get());
            width = w > width ? w : width;
        }
    }
    for (int i = 0; i < m_nColours; ++i)
    {
        const int w = TextWidth(m_aColours[i].name.Get());
        width = w > width ? w : width;
    }
    for (int i = 0; i < m_nSwitches; ++i)
    {
        const CStr tag = RowTag("SW_", m_aSwitches[i].name.Get());
        const uint32_t flags = i == m_nSwitches - 1 ? uint32_t(PF_SPACE_AFTER) : 0u;
        m_aSwitches[i].nProperty = m_pSet->AddProperty(true, PT_LIST, tag.Get(), flags, 0.0f, 0.0f, 0.0f, "", width);
        m_pSet->GetProperty(m_aSwitches[i].nProperty)->SetList(m_apOptionLists[i]);
    }
    for (int i = 0; i < m_nColours; ++i)
    {
        const CStr tag = RowTag("C_", m_aColours[i].name.Get());
        const uint32_t flags = PF_VEC3_RGB | (i == m_nColours - 1 ? uint32_t(PF_SPACE_AFTER) : 0u);
        m_aColours[i].nProperty = m_pSet->AddProperty(true, PT_VEC3, tag.Get(), flags, 0.1f, 0.0f, 1.0f, "", width);
    }
    LOGMSG(LOGF_INFO, "GROPT", "Init done");
}

const char* CModelGraphicOptions::GetRowDisplayText(int row) const
{
    for (int i = 0; i < m_nSwitches; ++i)
        if (m_aSwitches[i].nProperty == row)
            return m_aSwitches[i].name.Get();
    for (int i = 0; i < m_nColours; ++i)
        if (m_aColours[i].nProperty == row)
            return m_aColours[i].name.Get();
    return "";
}

bool CModelGraphicOptions::Load()
{
    if (!m_pSet)
        return false;
    // The rows start from the defaults: a file may name only some of them.
    StoreToProperties();
    if (m_pSet->Load(g_DirTable[DIR_OUTPUT], m_FileName.Get(), ""))
    {
        m_bLoaded = true;
        return true;
    }
    StoreToProperties();
    return false;
}

bool CModelGraphicOptions::Save()
{
    if (!m_pSet)
        return false;
    return m_pSet->SaveToFile(g_DirTable[DIR_OUTPUT], m_FileName.Get());
}

void CModelGraphicOptions::StoreToProperties()
{
    if (!m_pSet)
        return;
    for (int i = 0; i < m_nSwitches; ++i)
    {
        const TGrOptSwitch& sw = m_aSwitches[i];
        m_pSet->GetProperty(sw.nProperty)->SetListText(sw.nOptions > 0 ? sw.options[sw.nDefault].name.Get() : "");
    }
    for (int i = 0; i < m_nColours; ++i)
    {
        const TColorRGBA8& c = m_aColours[i].colour;
        const float rgb[3] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
        m_pSet->GetProperty(m_aColours[i].nProperty)->SetVec3(rgb);
    }
}

void CModelGraphicOptions::Apply()
{
    if (!m_pSet)
        return;
    LOGMSG(LOGF_INFO, "GROPT", "Apply begin");
    for (int i = 0; i < m_nSwitches; ++i)
    {
        const TGrOptSwitch& sw = m_aSwitches[i];
        const char* chosen = m_pSet->GetProperty(sw.nProperty)->GetText();
        for (int o = 0; o < sw.nOptions; ++o)
        {
            const bool shown = chosen && std::strcmp(sw.options[o].name.Get(), chosen) == 0;
            for (int n = 0; n < sw.options[o].nNodes; ++n)
                OSG_SetNodeHidden(sw.options[o].apNodes[n], !shown);
        }
    }
    for (int i = 0; i < m_nColours; ++i)
    {
        const float* rgb = m_pSet->GetProperty(m_aColours[i].nProperty)->GetVec3();
        TColorRGBA8 c;
        c.Set(rgb[0], rgb[1], rgb[2], 1.0f);
        OSG_SetAllGeodesMaterial(m_aColours[i].pGroup, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.9f, 0.7f, 0.3f, 0.2f);
    }
    LOGMSG(LOGF_INFO, "GROPT", "Apply done");
}
