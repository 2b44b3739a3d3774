// The model editor's panel (see V_DialogEditModel.h).
#include "views/V_DialogEditModel.h"
#include "platform/Plat_FS.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Property.h"
#include "core/PropertySet.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_Splash.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Radio.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"
#include "ui/U_Tree.h"
#include "views/V_GraphicEditModel.h"
#include "views/V_ModelList.h"

namespace
{
// Shows a model's parts in a tree and the selected part's properties as rows of controls, and
// writes edits back to the part. Run polls the controls: PageToProperties takes changed values to
// the property set and on to the part, while BuildPage makes new controls from the properties.
// Adding or deleting a part ends in SaveAndReload, which saves the model to a temporary file and
// creates it again from there. m_nSelected, an index into the part set, ties tree and page
// together, and m_Rows owns the row controls, so both must match the current part set before
// values are written.
const char kSrc[] = "src/V_DialogEditModel";
const char kTempFile[] = "temp__.MDL";

// Without a translator the key itself is shown.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The part types of the new-part commands, in command order from UC_DLG_NEW_PART_COLLISION_POINT.
const int kNewPartTypes[] = {24, 25, 2, 15, 16, 17, 18, 19, 1, 26, 12, 13, 14, 22, 7,
                             23, 20, 21, 0, 27, 28, 3, 4, 5, 11, 6, 9, 10, 29};

// Asked for at each use and not kept, because SaveAndReload has the model created again. Null
// while there is no engine.
CPartSet* PartSet() { return g_pEngineDynamic ? g_pEngineDynamic->GetPartSet() : nullptr; }

// A type without a record counts as having no flags, so it is treated as neither hidden, single
// nor mandatory.
int TypeFlags(int typeId)
{
    const TPartTypeInfo* r = GetPartTypeRecord(typeId);
    return r ? r->editorFlags : 0;
}

// The number of edit boxes for a type; whatever is not a vector gets one.
int VecCount(int type) { return type == PT_VEC2 ? 2 : type == PT_VEC3 ? 3 : 1; }

// The page's columns: labels from the left, values from kControlX; a vector's boxes on their
// own line, a letter before each.
const int kControlX = 10 + CViewDialogEditModel::LABEL_W + 10;
// A vector's boxes start at 30, 140 and 250. Each is 80 wide, which leaves 30 pixels for the
// letter of the next.
const int kVectorX = 30;
const int kVectorStep = 110;
const int kVectorBoxW = 80;

int LabelWidth(const char* text)
{
    int w = 0;
    GR_MeasureText(F_10_Arial_W, text, &w, nullptr);
    return w;
}

// Shorter words for a label too wide for its column: units as they are written, and the long
// words of the model file's keys as a pilot abbreviates them.
std::string ShortWords(const char* label)
{
    // Entries are applied from first to last, so the longer phrases must stand before " per ":
    // "degrees per second" becomes "degrees/s" and then "deg/s". With " per " first it would end
    // as "deg/second". Matching is by substring and respects case.
    static const char* const kShort[][2] = {
        {" per sq meter", "/sq m"}, {" per second", "/s"}, {" per ", "/"}, {"maximum", "max"}, {"minimum", "min"},
        {"velocity", "vel."}, {"available", "avail."}, {"electronics", "electr."}, {"proportional", "prop."},
        {"differential", "diff."}, {"integral", "integr."}, {"deflection", "defl."}, {"symmetrical", "symm."},
        {"fraction", "frac."}, {"control", "ctrl"}, {"rotation", "rot."}, {"saturation", "satur."},
        {"turbulence", "turb."}, {"aircraft", "acft"}, {"position", "pos."}, {"coeft", "coef."},
        {"correct", "corr."}, {"target", "tgt"}, {"negative", "neg."}, {"engine", "eng."}, {"degrees", "deg"}, {"motors", "mot."}};
    std::string text = label;
    for (const auto& s : kShort)
        for (size_t at = text.find(s[0]); at != std::string::npos; at = text.find(s[0], at + std::strlen(s[1])))
            text.replace(at, std::strlen(s[0]), s[1]);
    return text;
}

// Runs of spaces, and spaces at either end, give no empty words.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();)
    {
        // With no further space find returns npos, which min turns into the end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A word too wide for the column on its own: its first letters and "...".
std::string CutWord(const std::string& word, int width)
{
    // One letter is kept at the least, so in a very narrow column the result can still be too
    // wide.
    std::string cut = word;
    while (cut.size() > 1 && LabelWidth((cut + "...").c_str()) > width)
        cut.pop_back();
    return cut + "...";
}

// The label as it fits its column: whole; else in shorter words; else on two lines broken
// between words; else the second line keeps its first words, "..." and the caption's last word
// (which tells "1" from "2", "on" from "off"). Words are never cut to a few letters: the row's
// hover help keeps all of it, but the label must read on its own.
CStr FitLabel(const CStr& text, int width)
{
    if (LabelWidth(text) <= width)
        return text;
    const std::string shorter = ShortWords(text.c_str());
    if (LabelWidth(shorter.c_str()) <= width)
        return CStr(shorter.c_str());
    // After this loop a word wider than the column has been cut, so that it can stand on a line of
    // its own.
    std::vector<std::string> words = SplitWords(shorter);
    for (std::string& w : words)
        if (LabelWidth(w.c_str()) > width)
            w = CutWord(w, width);
    const auto joined = [&](size_t from, size_t to) {
        std::string line;
        for (size_t k = from; k < to; ++k)
            line += (line.empty() ? "" : " ") + words[k];
        return line;
    };
    // The first line takes its first word unmeasured, then further words as long as the line still
    // fits.
    size_t first = 1;
    while (first < words.size() && LabelWidth(joined(0, first + 1).c_str()) <= width)
        ++first;
    std::string second = joined(first, words.size());
    if (LabelWidth(second.c_str()) > width && words.size() - first >= 2)
    {
        // Starts from "..." and the last word, then puts back words from the front while the line
        // fits. For the words a b c d the tries are "a ... d", then "a b ... d"; the last one that
        // fits stays.
        const std::string tail = " ... " + words.back();
        second = "..." + std::string(" ") + words.back();
        for (size_t n = first + 1; n < words.size() && LabelWidth((joined(first, n) + tail).c_str()) <= width; ++n)
            second = joined(first, n) + tail;
    }
    // With a single word the second line is empty and no line break is added, which is what
    // BuildPage looks for when it sets the row's height.
    return CStr((joined(0, first) + (second.empty() ? "" : "\n" + second)).c_str());
}
}  // namespace

bool CViewDialogEditModel::s_bFailNextReload = false;

// Lists the types BuildPage has a control for. Other types and hidden properties get no row, so a
// row's position on the page is not its index in the property set.
bool CViewDialogEditModel::IsEditableRow(const CProperty& p)
{
    switch (p.GetType())
    {
    case PT_INT:
    case PT_BOOL:
    case PT_FLOAT:
    case PT_FLOAT_SLIDER:
    case PT_VEC2:
    case PT_VEC3:
    case PT_LIST:
    case PT_TEXT:
    case PT_TEMPLATE_LIST:
    case PT_TEMPLATE_NAME: return !p.HasFlag(PF_HIDDEN);
    default: return false;
    }
}

std::string CViewDialogEditModel::ShorterWords(const char* caption) { return ShortWords(caption ? caption : ""); }

CStr CViewDialogEditModel::RowLabel(const CProperty& p, int width)
{
    CStr caption;
    p.GetCaption(&caption);
    return FitLabel(caption, width);
}

CViewDialogEditModel::CViewDialogEditModel()
    : m_pPartPage(new CControlPageEx), m_pTreePage(new CControlPageEx), m_pTree(new CCI_Tree),
      m_pNameBox(new CCI_EditString)
{
    SetTitle("IDS_WIN_DLG_EDIT", 0);
    m_pPartPage->Init("ViewDialogEditModel Part");
    m_pTreePage->Init("ViewDialogEditModel Tree");
    m_pTree->Init(2, 4, TREE_W - 10, 200);
    m_pNameBox->Init(60, 10, 200, Text("IDS_WIN_DLG_EDIT__NAME"));
    m_pNameBox->SetMaxLength(40);
    m_pNameBox->SetIdentifierMode(true);
    SetRect(0, 0, 640, 480);
    // Returns at once when there is no part set yet, and the page stays empty.
    ShowPartPage(0);
}

CViewDialogEditModel::~CViewDialogEditModel()
{
    // The pages let go of their controls before the controls are deleted, and the pages themselves
    // go last.
    ClearPage();
    m_pTreePage->Clear();
    ReleaseMouseRect(&m_nTreeRect);
    ReleaseMouseRect(&m_nPageRect);
    delete m_pNameBox;
    delete m_pTree;
    delete m_pTreePage;
    delete m_pPartPage;
}

void CViewDialogEditModel::OnResize()
{
    // Both pages keep at least 50 pixels in a small window, where the subtraction could give less
    // or even a negative size.
    const int h = GetHeight() - m_nPageTop - 10 > 50 ? GetHeight() - m_nPageTop - 10 : 50;
    m_pTreePage->SetRect(TGRRect{2, m_nPageTop, TREE_W, h});
    m_pPartPage->SetRect(
        TGRRect{TREE_W + 6, m_nPageTop, GetWidth() - TREE_W - 16 > 50 ? GetWidth() - TREE_W - 16 : 50, h});
    // The tree's size is set by Init, which forgets its nodes (their boxes sit on the page).
    m_pTreePage->Clear();
    m_pTree->Init(2, 4, TREE_W - 10, h - 8);
    FillTree();
    m_pTreePage->UpdateContentExtent();
    m_pPartPage->UpdateContentExtent();
}

CPart* CViewDialogEditModel::SelectedPart() const
{
    CPartSet* set = PartSet();
    // m_nSelected may be -1 after an empty part set, or lie past the end once parts are gone; both
    // give null, so callers have to test the result.
    return set && m_nSelected >= 0 && m_nSelected < set->GetCount() ? set->GetPart(m_nSelected) : nullptr;
}

void CViewDialogEditModel::Message(const char* text, bool error)
{
    LogMsg(__LINE__, kSrc, error ? LOGF_ERROR : LOGF_INFO, "MODEL_EDIT", "%s", text);
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(1.0f, error ? TColorRGBA8{255, 80, 120, 255} : g_StdColors[65], text, 5.0f);
}

// ---------------------------------------------------------------- the tree

void CViewDialogEditModel::FillTree()
{
    // The page must drop the nodes' check boxes before the tree drops the nodes that contain them.
    m_pTreePage->Clear();
    m_pTree->Clear();
    CPartSet* set = PartSet();
    if (!set)
        return;
    // Rows come in the order of the type numbers, not in that of the part set. Hidden types and
    // types without parts leave no row.
    for (int type = 0; type < 30; ++type)
    {
        const int flags = TypeFlags(type);
        if ((flags & PTF_HIDDEN) || set->CountPartsOfType(type) == 0)
            continue;
        const TPartTypeInfo* record = GetPartTypeRecord(type);
        const int icon = record ? GR_FindSpriteQuiet(record->iconName) : -1;
        int depth = 0;
        // A type that may have several parts gets a group row with key -1 and its parts one level
        // down. A single type has no group, so its one row carries the type's name before the
        // part's.
        if (!(flags & PTF_SINGLE))
        {
            const int g = m_pTree->AddNode();
            m_pTree->InitNode(g, GetPartTypeDisplayName(type), icon, 0, -1, nullptr, nullptr);
            m_pTree->Node(g).expanded = true;
            depth = 1;
        }
        for (int i = 0; i < set->GetCount(); ++i)
        {
            CPart* part = set->GetPart(i);
            if (!part || part->GetType() != type)
                continue;
            const int n = m_pTree->AddNode();
            CStr text(part->GetToken());
            if (depth == 0)
                text.Format("%s: %s", GetPartTypeDisplayName(type), part->GetToken());
            // The key is the part's index in the set. Adding or deleting a part shifts these
            // indices, so the tree has to be filled again afterwards.
            m_pTree->InitNode(n, text, icon, depth, i, nullptr, nullptr);
            static const char* const kHints[3][2] = {
                {"IDS_SIDE_CHECK__ENABLE_FORCES_S", "IDS_SIDE_CHECK__ENABLE_FORCES_L"},
                {"IDS_SIDE_CHECK__ENABLE_MASS_S", "IDS_SIDE_CHECK__ENABLE_MASS_L"},
                {"IDS_SIDE_CHECK__ENABLE_RENDER_S", "IDS_SIDE_CHECK__ENABLE_RENDER_L"}};
            for (int c = 0; c < 3; ++c)
            {
                m_pTree->EnableNodeColumn(n, c);
                // Columns 0, 1 and 2 stand for the part flags 1, 2 and 4; Run writes them back
                // with the same shift.
                m_pTree->Node(n).boxes[c].SetChecked(part->HasFlag(1 << c));
                m_pTree->Node(n).boxes[c].SetText("", Text(kHints[c][0]));
            }
        }
    }
    m_pTree->ComputeChildCounts();
    m_pTree->UpdateVisibility();
    m_pTreePage->AddItem(m_pTree);
    m_pTree->SelectByKey(m_nSelected);
    // Polling here uses up the change made by SelectByKey, which Run would otherwise take for a
    // click by the user.
    m_pTree->PollChanged();
    UpdateChangeMarks();
}

void CViewDialogEditModel::RebuildPartTree()
{
    m_nSelected = 0;
    FillTree();
    ShowPartPage(0);
}

// Removes the controls and nodes that belong to the current model. SaveAndReload calls this before
// the model is replaced; with m_Rows empty, the ShowPartPage that follows has no old values to
// write into the new parts.
void CViewDialogEditModel::ClearPartPages()
{
    ClearPage();
    m_pTreePage->Clear();
    m_pTree->Clear();
}

// ---------------------------------------------------------------- the part page

void CViewDialogEditModel::ClearPage()
{
    // The page gives up the controls before they are deleted. The name box is taken off the page
    // too, but it lives as long as the view and BuildPage adds it again.
    m_pPartPage->Clear();
    for (TRow& r : m_Rows)
    {
        delete r.label;
        // A row fills just the pointers its type needs; deleting the null ones does nothing.
        for (CCI_EditNumber* n : r.numbers)
            delete n;
        delete r.check;
        delete r.combo;
        delete r.text;
    }
    m_Rows.clear();
}

void CViewDialogEditModel::BuildPage(CPart* part)
{
    ClearPage();
    m_pNameBox->SetEditText(part->GetToken());
    // Uses up the change caused by filling the box, or Run would treat it as a rename. The combo
    // and text boxes below are polled for the same reason.
    m_pNameBox->PollChanged();
    m_pNameBox->SetEnabled(!(TypeFlags(part->GetType()) & PTF_FIXED_TOKEN));
    m_pPartPage->AddItem(m_pNameBox);
    CPropertySet* set = part->GetPropertySet();
    // The template choices: the shipped templates of the set's type, then the user's.
    if (set && set->HasTemplateList())
        set->FillTemplateList();
    int y = 40;
    for (int i = 0; set && i < set->GetCount(); ++i)
    {
        CProperty* p = set->GetProperty(i);
        if (!IsEditableRow(*p))
            continue;
        TRow r;
        // Hidden and unsupported properties are skipped, so the row has to remember its index in
        // the set.
        r.property = i;
        CStr caption;
        p->GetCaption(&caption);
        r.label = new CCI_StaticText;
        const CStr label = RowLabel(*p);
        r.label->Init(10, y + 2, label.c_str(), CCI_StaticText::TYPE_LEFT);
        // A label on two lines makes its row taller by a line; a vector's boxes go below it.
        int labelExtra = 0;
        if (std::strchr(label.c_str(), '\n'))
            GR_MeasureText(F_10_Arial_W, "Ag", nullptr, &labelExtra);
        // The whole label and the longer explanation on hover, on the label and on its boxes.
        const char* help = p->GetLongText() && *p->GetLongText() ? p->GetLongText() : caption.c_str();
        r.label->CBControlItem::SetText(caption, help);
        m_pPartPage->AddItem(r.label);
        const int x = kControlX;
        const bool readOnly = p->HasFlag(PF_READ_ONLY);
        switch (p->GetType())
        {
        case PT_BOOL:
            r.check = new CCI_CheckBox;
            r.check->Init(x, y, "", CCI_CheckBox::LABEL_RIGHT, -1, -1);
            r.check->SetChecked(p->GetBool());
            r.check->SetText("", help);
            r.check->SetEnabled(!readOnly);
            m_pPartPage->AddItem(r.check);
            break;
        case PT_LIST:
        case PT_TEMPLATE_LIST:
            r.combo = new CCI_ComboBox;
            r.combo->Init(x, y, 170, 18, p->GetList());
            r.combo->SetTranslate(p->ListHoldsKeys());
            r.combo->SetText(caption, help);
            r.combo->SelectText(p->GetText(), nullptr);
            r.combo->PollChanged();
            r.combo->SetEnabled(!readOnly);
            m_pPartPage->AddItem(r.combo);
            break;
        case PT_TEXT:
        case PT_TEMPLATE_NAME:
            r.text = new CCI_EditString;
            r.text->Init(x, y, 180, "");
            r.text->SetIdentifierMode(p->GetType() == PT_TEMPLATE_NAME);
            r.text->SetText(caption, help);
            r.text->SetEditText(p->GetText());
            r.text->PollChanged();
            m_pPartPage->AddItem(r.text);
            break;
        default:
        {
            const int n = VecCount(p->GetType());
            // Stays null for single numbers, and so also chooses between the two layouts below.
            const float* v = n == 2 ? p->GetVec2() : n == 3 ? p->GetVec3() : nullptr;
            // A vector's boxes go on the line below its label, each after its letter.
            const char* letters = p->HasFlag(PF_VEC3_HPR) ? "HPR" : p->HasFlag(PF_VEC3_RGB) ? "RGB" : "XYZ";
            if (v)
            {
                // The boxes move down past the label, and the extra line is then cleared so that
                // it is not added again at the end of the row. With a one-line label at y = 40 the
                // boxes stand at 60 and the next row at 82.
                y += 20 + labelExtra;
                labelExtra = 0;
            }
            for (int k = 0; k < n; ++k)
            {
                const char letter[2] = {letters[k], 0};
                r.numbers[k] = new CCI_EditNumber;
                if (v)
                {
                    r.numbers[k]->Init(kVectorX + k * kVectorStep, y, kVectorBoxW, letter, p->GetStep(),
                                       p->GetMinimum(), p->GetMaximum());
                    r.numbers[k]->SetLabelSide(TControlLabel::LEFT);
                }
                else
                    r.numbers[k]->Init(x, y, 80, "", p->GetStep(), p->GetMinimum(), p->GetMaximum());
                r.numbers[k]->SetText(caption, help);
                if (p->GetType() == PT_INT)
                    r.numbers[k]->SetNumberMode(CCI_EditNumber::MODE_INTEGER);
                // The edit boxes work in double, so integer and float properties are both
                // converted here; PT_INT also switches the box to whole numbers.
                const double value = v ? v[k] : p->GetType() == PT_INT ? (double)p->GetInt() : (double)p->GetFloat();
                r.numbers[k]->SetValue(value, true);
                r.numbers[k]->SetEnabled(!readOnly);
                m_pPartPage->AddItem(r.numbers[k]);
            }
            break;
        }
        }
        if (m_bGroupEditing)
        {
            // Linked when the type has other parts and all of them hold this value.
            int others = 0;
            bool equal = true;
            for (int k = 0; k < PartSet()->GetCount(); ++k)
            {
                CPart* o = PartSet()->GetPart(k);
                if (!o || o == part || o->GetType() != part->GetType() || !o->GetPropertySet())
                    continue;
                ++others;
                // The other part's property is found by the same index, which relies on parts of
                // one type having their properties in the same order. PageToProperties copies
                // linked values by index as well.
                equal = equal && p->Equals(*o->GetPropertySet()->GetProperty(i));
            }
            r.linked = others > 0 && equal;
            if (r.linked)
                r.label->SetTextColour(TColorRGBA8{120, 220, 255, 255});
        }
        // The copy in m_Rows takes over the controls; ClearPage deletes them.
        m_Rows.push_back(r);
        // A row takes 22 pixels, or 30 when the property asks for space after it, plus the second
        // line of a label that has one.
        y += (p->HasFlag(PF_SPACE_AFTER) ? 30 : 22) + labelExtra;
    }
    m_pPartPage->UpdateContentExtent();
}

// Takes over values from the boxes that report a change and leaves the other properties alone. The
// values then go from the property set to the part's members before the part applies them. Polling
// uses up the reports, so a second call without new input returns false.
bool CViewDialogEditModel::PageToProperties(CPart* part)
{
    CPropertySet* set = part->GetPropertySet();
    if (!set)
        return false;
    bool changed = false;
    std::vector<int> linkedChanged;
    for (TRow& r : m_Rows)
    {
        const bool before = changed;
        CProperty* p = set->GetProperty(r.property);
        if (r.check && r.check->PollChanged())
            p->SetBool(r.check->IsChecked()), changed = true;
        else if (r.combo && r.combo->PollChanged())
        {
            p->SetListText(r.combo->GetCurrentText());
            changed = true;
            // A template chosen: its values come into the part, and the page shows them.
            if (p->GetType() == PT_TEMPLATE_LIST)
            {
                // The name is copied because selecting a template brings new values into the very
                // set that holds the text.
                const CStr name(p->GetText());
                set->OnTemplateSelected(name);
                // The page is not rebuilt here, since BuildPage would clear m_Rows while this loop
                // is walking over it. Run does it after this method has returned.
                m_bRebuildPage = true;
            }
        }
        else if (r.text && r.text->PollChanged())
        {
            if (p->GetType() == PT_TEMPLATE_NAME)
                p->SetIdentifier(r.text->GetValue());
            else
                p->SetText(r.text->GetValue());
            changed = true;
        }
        else if (r.numbers[0])
        {
            bool moved = false;
            // PollChanged stands before the "or" so that each box is polled even when an earlier
            // one has moved. Otherwise a change in a later box would be left over for the next
            // call.
            for (CCI_EditNumber* n : r.numbers)
                moved = (n && n->PollChanged()) || moved;
            if (!moved)
                continue;
            changed = true;
            const int n = VecCount(p->GetType());
            float v[3] = {0.0f, 0.0f, 0.0f};
            // The setters take the whole vector, so the components that did not move are read from
            // their boxes too.
            for (int k = 0; k < n; ++k)
                v[k] = (float)r.numbers[k]->GetValue();
            if (p->GetType() == PT_INT)
                p->SetInt((int)v[0]);
            else if (n == 1)
                p->SetFloat(v[0]);
            else if (n == 2)
                p->SetVec2(v);
            else
                p->SetVec3(v);
        }
        if (changed != before && r.linked)
            linkedChanged.push_back(r.property);
    }
    if (changed)
    {
        set->UpdateTemplateState();
        set->PropertiesToMembers();
        part->ApplyProperties();
        // Group editing: a linked value goes to every part of the type.
        for (int k = 0; k < PartSet()->GetCount() && !linkedChanged.empty(); ++k)
        {
            CPart* o = PartSet()->GetPart(k);
            if (!o || o == part || o->GetType() != part->GetType() || !o->GetPropertySet())
                continue;
            for (int row : linkedChanged)
                o->GetPropertySet()->GetProperty(row)->CopyValueFrom(*set->GetProperty(row));
            o->GetPropertySet()->PropertiesToMembers();
            o->ApplyProperties();
        }
        // Set for a change to any property, whether or not it bears on the mass.
        if (g_pEngineDynamic)
            g_pEngineDynamic->m_bMassChanged = 1;
    }
    return changed;
}

// Makes the part at this index the selected one. An index past the end becomes the last part, as
// after deleting the last of 12: index 11 becomes 10. An empty set gives -1 and an empty page.
void CViewDialogEditModel::ShowPartPage(int index)
{
    CPartSet* set = PartSet();
    if (!set)
        return;
    // Values still waiting in the boxes go to the part being left. This must come before
    // m_nSelected changes, because the rows belong to that part.
    if (CPart* old = SelectedPart())
        PageToProperties(old);
    m_pPartPage->ClearFocus();
    int i = index < set->GetCount() ? index : set->GetCount() - 1;
    m_nSelected = i;
    CPart* part = SelectedPart();
    if (!part)
    {
        ClearPage();
        return;
    }
    BuildPage(part);
    m_pTree->SelectByKey(m_nSelected);
    m_pTree->PollChanged();
    // The graphic view shows the same selection, so it is told of the new part when it exists.
    if (g_pProcFly)
        if (CViewGraphicEditModel* graphic =
                static_cast<CViewGraphicEditModel*>(g_pProcFly->GetViewConfig().GetView(FV_GRAPHIC_EDIT_MODEL)))
            graphic->RefreshForSelection();
}

// Works in the opposite direction to PageToProperties: the part's members go into the properties,
// and new controls are made from those. Input not yet taken from the old boxes is lost. The
// updating flag is set while the properties are filled from the members.
void CViewDialogEditModel::RefreshSelectedPartPage()
{
    if (CPart* part = SelectedPart())
    {
        if (CPropertySet* set = part->GetPropertySet())
        {
            set->SetUpdating(true);
            set->MembersToProperties();
            set->SetUpdating(false);
        }
        BuildPage(part);
    }
}

// The result points into m_Rows, so it holds until the page is next built or cleared. Null when no
// part is selected or no row has the tag.
const CViewDialogEditModel::TRow* CViewDialogEditModel::FindRow(const char* tag) const
{
    CPart* part = SelectedPart();
    CPropertySet* set = part ? part->GetPropertySet() : nullptr;
    for (const TRow& r : m_Rows)
        if (set && std::strcmp(set->GetProperty(r.property)->GetTag(), tag) == 0)
            return &r;
    return nullptr;
}

bool CViewDialogEditModel::IsRowLinked(const char* tag) const
{
    const TRow* r = FindRow(tag);
    return r && r->linked;
}

// Null for a row without number boxes and for components the type does not have, such as k = 2 of
// a PT_VEC2. The page keeps ownership of the box.
CCI_EditNumber* CViewDialogEditModel::GetNumberBox(const char* tag, int k) const
{
    const TRow* r = FindRow(tag);
    return r && k >= 0 && k < 3 ? r->numbers[k] : nullptr;
}

CCI_ComboBox* CViewDialogEditModel::GetComboBox(const char* tag) const
{
    const TRow* r = FindRow(tag);
    return r ? r->combo : nullptr;
}

CCI_EditString* CViewDialogEditModel::GetTextBox(const char* tag) const
{
    const TRow* r = FindRow(tag);
    return r ? r->text : nullptr;
}

// ---------------------------------------------------------------- structure

void CViewDialogEditModel::NewPartName(int typeId, CStr* pOut)
{
    CPartSet* set = PartSet();
    // Counting starts at the number of parts of all types: with 12 parts the first try is the
    // type's tag followed by 12, then 13 and so on until a name is free.
    int n = set ? set->GetCount() : 0;
    // Parts refer to each other by name: a name left by a deleted part is not reused.
    do
        pOut->Format("%s%i", GetPartTypeTag(typeId), n++);
    while (set && set->HasPartNamed(*pOut));
}

// Adds the part to the current set, then saves and reloads so that the model is created again with
// it. A true result means the reload worked too; after a failed save the new part is still in the
// set.
bool CViewDialogEditModel::CreateNewPart(int typeId)
{
    CPartSet* set = PartSet();
    if (!set)
        return false;
    if ((TypeFlags(typeId) & PTF_SINGLE) && set->CountPartsOfType(typeId) > 0)
    {
        LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_EDIT", "No second %s part: the model has one", GetPartTypeTag(typeId));
        return false;
    }
    CStr name;
    NewPartName(typeId, &name);
    if (set->AddPart(g_pEngineDynamic, typeId, name) < 0)
        return false;
    CStr text;
    text.Format("%s: %s", Text("IDS_UC_DLG_NEW_PART_CREATED"), name.c_str());
    Message(text, false);
    return SaveAndReload();
}

bool CViewDialogEditModel::CanDeletePart() const
{
    CPart* part = SelectedPart();
    if (!part)
        return false;
    if (!(TypeFlags(part->GetType()) & PTF_MANDATORY))
        return true;
    // These two types are mandatory as a kind and not as a single part: one may go as long as
    // another remains.
    if (part->GetType() == PART_RADIO_FLIGHT_MODE)
        return g_pEngineDynamic->m_pRadio && g_pEngineDynamic->m_pRadio->GetFlightModeCount() > 1;
    if (part->GetType() == PART_CAMERA)
        return PartSet()->CountPartsOfType(PART_CAMERA) > 1;
    return false;
}

bool CViewDialogEditModel::DeleteSelectedPart()
{
    if (!CanDeletePart())
    {
        UI_PlaySound("Pip1.wav");
        return false;
    }
    // The rows must go before the part does. Otherwise their waiting values could be written to
    // whichever part takes over the index.
    ClearPage();
    // Copied for the log line, because the part is gone by then.
    const CStr name(SelectedPart()->GetToken());
    PartSet()->DeletePart(m_nSelected);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_EDIT", "Part <%s> deleted", name.c_str());
    return SaveAndReload();
}

// Returns the name the part was given, or an empty string when nothing was renamed. A name held by
// another part gets underscores until it is free, so the result can differ from the one asked for.
CStr CViewDialogEditModel::RenameSelected(const char* wanted)
{
    CPart* part = SelectedPart();
    if (!part || !wanted || !wanted[0] || std::strcmp(part->GetToken(), wanted) == 0)
        return CStr();
    CStr name(wanted);
    // The part's own name is free for it.
    while (PartSet()->HasPartNamed(name) && std::strcmp(name, part->GetToken()) != 0)
        name.Append("_");
    // The underscores can lead back to the old name: "Wing_" asked to become "Wing" while another
    // part is called that ends as "Wing_" again, and nothing is to be done.
    if (std::strcmp(name, part->GetToken()) == 0)
        return CStr();
    PartSet()->RenamePart(m_nSelected, name);
    m_pNameBox->SetEditText(name);
    m_pNameBox->PollChanged();
    // The tree rows show the part's name, so they are made again.
    FillTree();
    return name;
}

bool CViewDialogEditModel::SaveAndReload()
{
    if (!g_pEngineDynamic || !g_pProcFly)
        return false;
    // A copy, since the model that holds the name is replaced below.
    const CStr name(g_pEngineDynamic->GetModelName());
    const char* output = g_DirTable[DIR_OUTPUT];
    // Cleared so that the reason shown in the message comes from this save and not from an earlier
    // failure.
    PLAT_SetLastError(0);
    if (!output || !g_pEngineDynamic->Save(output, kTempFile, false))
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_DLG_EDIT_NOT_SAVED"), name.c_str(), PLAT_LastErrorReason().c_str());
        Message(text, true);
        // The model in memory was not replaced and still has the edit, so the tree and the page
        // are built again from it.
        FillTree();
        ShowPartPage(m_nSelected);
        return false;
    }
    // Holds back the splash during the reload; it must be released at the end on both the good and
    // the failed path.
    g_bSplashSuppressed = true;
    // Kept in a local for the end of the method. After a deletion it may lie past the last part,
    // which ShowPartPage corrects.
    const int selected = m_nSelected;
    ClearPartPages();
    bool reloaded = false;
    // Makes one reload count as failed without calling CreateModel, then resets itself, so the
    // recovery below can be run on purpose.
    if (s_bFailNextReload)
        s_bFailNextReload = false;
    else
        reloaded = g_pProcFly->CreateModel(name, kTempFile);
    if (reloaded)
        FileSystem::Delete(kTempFile, output);
    else
    {
        // Nothing is lost: the edited model stays in the output folder under a free name.
        CStr kept;
        for (int n = 1; n < 1000; ++n)
        {
            // Takes the first free name, from "-edit1" up to "-edit999" after the model's name.
            kept.Format("%s-edit%d.MDL", name.c_str(), n);
            if (!FileSystem::Exists(kept, output))
                break;
        }
        const bool moved = FileSystem::Move(kTempFile, output, kept, output);
        // Goes back to the model under its own name, without the temporary file. The edit itself
        // is then found in the kept file, which the message names.
        g_pProcFly->CreateModel(name);
        CStr text;
        text.Format(TranslatedFormat("IDS_DLG_EDIT_NOT_RELOADED"), moved ? kept.c_str() : kTempFile);
        Message(text, true);
        // A new model file may now stand in the output folder, so the list has to be read again.
        CModelList::Get().Invalidate();
    }
    // The model was created from the temporary file, so its own name is set again. The engine is
    // tested once more because the reload may have left none.
    if (g_pEngineDynamic)
        g_pEngineDynamic->SetModelName(name);
    if (g_pConfig)
        g_pConfig->SetSelectedModel(name);
    if (GetAppHooks().updateWindowTitle)
        GetAppHooks().updateWindowTitle();
    g_bSplashSuppressed = false;
    FillTree();
    ShowPartPage(selected);
    return reloaded;
}

// ---------------------------------------------------------------- templates and marks

CPropertySet* CViewDialogEditModel::SelectedSet() const
{
    CPart* part = SelectedPart();
    return part ? part->GetPropertySet() : nullptr;
}

bool CViewDialogEditModel::HasTemplate() const
{
    const CPropertySet* set = SelectedSet();
    return set && set->HasTemplateList();
}

// DeleteTemplate demands the same condition, so this tells beforehand whether there is a template
// it would delete.
bool CViewDialogEditModel::SelectedPartFlag() const
{
    const CPropertySet* set = SelectedSet();
    return set && set->IsUserTemplateSelected();
}

bool CViewDialogEditModel::SaveTemplate()
{
    CPropertySet* set = SelectedSet();
    if (!set || !set->HasTemplateList())
        return false;
    // A value still being typed counts.
    m_pPartPage->ClearFocus();
    // Run polls the boxes and brings their values into the properties before the template is saved
    // from them.
    Run();
    const bool saved = set->SaveAsTemplate();
    LogMsg(__LINE__, kSrc, saved ? LOGF_INFO : LOGF_WARN, "MODEL_EDIT", "Template of <%s> %s",
           SelectedPart()->GetToken(), saved ? "saved" : "not saved (no name)");
    // BuildPage fills the template list anew, which brings the saved template into the choices.
    BuildPage(SelectedPart());
    return saved;
}

bool CViewDialogEditModel::DeleteTemplate()
{
    CPropertySet* set = SelectedSet();
    if (!set || !set->IsUserTemplateSelected())
        return false;
    const bool deleted = set->DeleteTemplate();
    set->UpdateTemplateState();
    BuildPage(SelectedPart());
    return deleted;
}

void CViewDialogEditModel::UpdateChangeMarks()
{
    CPartSet* set = PartSet();
    if (!set)
        return;
    // From the last node up: a group is marked when a part below it is.
    bool below = false;
    for (int n = m_pTree->GetNodeCount() - 1; n >= 0; --n)
    {
        TTreeNode& node = m_pTree->Node(n);
        if (node.key >= 0)
        {
            // The key is checked against the count because the part set may have become shorter
            // since the tree was filled.
            CPart* part = node.key < set->GetCount() ? set->GetPart(node.key) : nullptr;
            node.marked = part && part->GetPropertySet() && part->GetPropertySet()->GetModifiedCount() > 0;
            below = below || node.marked;
        }
        else
        {
            node.marked = below;
            below = false;
        }
    }
}

// ---------------------------------------------------------------- the view

int CViewDialogEditModel::HandleEvent(const TKeyEvent& ev)
{
    const int key = ev.GetKey();
    if (key == KEY_MOUSE_LEFT || key == KEY_MOUSE_LEFT + 1 || key == KEY_MOUSE_LEFT + 2 || key == KEY_WHEEL_FORWARD ||
        key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK)
    {
        // The side is chosen by mouse events alone and then kept, so later key presses go to the
        // page that was last clicked. A click outside both rectangles switches both sides off.
        m_bTreeSide = MouseRectWasHit(m_nTreeRect);
        m_bPageSide = !m_bTreeSide && MouseRectWasHit(m_nPageRect);
    }
    if (m_bPageSide)
        if (int r = m_pPartPage->HandleKeyEvent(ev))
            return r;
    if (m_bTreeSide)
        if (int r = m_pTreePage->HandleKeyEvent(ev))
            return r;
    if (int r = CView::HandleEvent(ev))
        return r;
    // Commands act on the press; the release that follows must not create or delete a second part.
    if (!ev.IsGoingDown())
        return 0;
    const int command = ev.command;
    if (command >= UC_DLG_NEW_PART_COLLISION_POINT && command <= UC_DLG_NEW_PART_LIGHT)
    {
        // The command's distance from the first one is the index into the table, so the first
        // command makes a part of type 24. The range of commands and the table must keep the same
        // order and length.
        CreateNewPart(kNewPartTypes[command - UC_DLG_NEW_PART_COLLISION_POINT]);
        return command;
    }
    switch (command)
    {
    case UC_DLG_DELETE_PART: return DeleteSelectedPart() ? command : 0;
    case UC_DLG_GROUP_EDITING:
        m_bGroupEditing = !m_bGroupEditing;
        // Links are worked out while the page is built, so switching group editing needs a new
        // page.
        ShowPartPage(m_nSelected);
        return command;
    case UC_DLG_TEMPLATE_SAVE: return SaveTemplate() ? command : 0;
    case UC_DLG_TEMPLATE_DELETE: return DeleteTemplate() ? command : 0;
    default: return 0;
    }
}

void CViewDialogEditModel::Run()
{
    // The pages start below the top menu's bar, which takes a second row of entries in a narrow
    // window (at 1280 wide in the editor): under it the tree's first entry could not be reached.
    const CCommandMenu* bar = g_pProcFly ? g_pProcFly->GetTopMenuBar() : nullptr;
    // The bar's position is turned into the view's own coordinates. A bar at y = 0 with a height
    // of 60, over a view at 0, puts the pages at 61, unless PAGE_TOP is larger.
    const int top = bar && bar->h > 0 ? std::max((int)PAGE_TOP, bar->y + bar->h + 1 - GetY()) : (int)PAGE_TOP;
    if (top != m_nPageTop)
    {
        // Done when the value changes and not in each call, because OnResize fills the whole tree
        // again.
        m_nPageTop = top;
        OnResize();
    }
    if (IsVisible() && PartSet())
    {
        if (m_pNameBox->PollChanged())
            RenameSelected(m_pNameBox->GetValue());
        if (m_pTree->PollChanged())
        {
            CPartSet* set = PartSet();
            // The poll does not tell which row or box has changed, so the flags of all parts in
            // the tree are written back.
            for (int n = 0; n < m_pTree->GetNodeCount(); ++n)
            {
                TTreeNode& node = m_pTree->Node(n);
                CPart* part = node.key >= 0 && node.key < set->GetCount() ? set->GetPart(node.key) : nullptr;
                if (!part)
                    continue;
                for (int c = 0; c < 3; ++c)
                    part->SetFlag(1 << c, node.boxes[c].IsChecked());
            }
            g_pEngineDynamic->m_bMassChanged = 1;
            const int sel = m_pTree->GetSelected();
            // Selecting a group row, whose key is -1, leaves the page of the last part in place.
            if (sel >= 0 && sel < m_pTree->GetNodeCount() && m_pTree->Node(sel).key >= 0)
                ShowPartPage(m_pTree->Node(sel).key);
        }
        // Comes after the tree was handled, so the rows already belong to the newly selected part.
        if (CPart* part = SelectedPart())
            PageToProperties(part);
        if (m_bRebuildPage)
        {
            // Reset before building, so that one chosen template leads to one rebuild.
            m_bRebuildPage = false;
            if (CPart* part = SelectedPart())
                BuildPage(part);
        }
        // The marks follow the part set's count of changed values; recounted only when it moves.
        const int total = PartSet()->CountProperties();
        if (total != m_nLastChangeTotal)
        {
            m_nLastChangeTotal = total;
            UpdateChangeMarks();
        }
    }
    // The pages are updated after the polls above, so a change that arises here is picked up by
    // the next call. They are updated even without a part set.
    m_pPartPage->Update();
    m_pTreePage->Update();
}

// The tree and the part page are pages of the view's own, outside its client page: their
// controls and the two side rectangles go with the view, or they would keep catching clicks
// on the left of the screen after the editor closed.
void CViewDialogEditModel::ReleaseGraphics()
{
    CView::ReleaseGraphics();
    m_pPartPage->ResetInput();
    m_pTreePage->ResetInput();
    ReleaseMouseRect(&m_nTreeRect);
    ReleaseMouseRect(&m_nPageRect);
}

void CViewDialogEditModel::Render2D()
{
    SetViewport2DView("ViewDialogEditModel");
    // The border lies in the gap between the pages: the tree's page ends at TREE_W + 2 and the
    // part page starts at TREE_W + 6.
    const int split = TREE_W + 4;
    GR_FillRectGradientV(0, 0, split, GetHeight(), TColorRGBA8{0, 0, 0, 255}, TColorRGBA8{0x20, 0x18, 0, 255});
    GR_FillRectGradientV(split, 0, GetWidth() - split, GetHeight(), TColorRGBA8{0x20, 0x18, 0, 255},
                         TColorRGBA8{0, 0, 0, 255});
    // Relative to the view's viewport, set just above.
    SetMouseRect(&m_nTreeRect, 0, 0, split, GetHeight(), -1, "", "", "", 0, -1);
    // HandleEvent uses these two rectangles to tell which page a click belongs to. They are set on
    // each drawing and so follow the view's size.
    SetMouseRect(&m_nPageRect, split, 0, GetWidth() - split, GetHeight(), -1, "", "", "", 0, -1);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    m_pPartPage->Render();
    m_pTreePage->Render();
}
