// The save-model window (see V_SaveModel.h).
#include "views/V_SaveModel.h"

#include <string>

#include "core/Config.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "platform/Plat_FS.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"
#include "views/V_ModelList.h"

namespace
{
// Saves the flown model under a chosen name and deletes saved ones. RefreshLists reads the names
// of both folders, and these lists decide whether a name is refused, needs a second confirmation
// or saves at once. Run and HandleEvent lead OK and Return to Confirm, which calls SaveNow; a
// change to the name goes through UpdateNameState, which judges it again and withdraws a pending
// overwrite. Saving and deleting both invalidate the model catalogue so that it is read again.
const char kSrc[] = "src/V_SaveModel";

const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// No dot, blank or path separator is among them, so a typed name cannot bring its own extension or
// folder.
const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-abcdefghijklmnopqrstuvwxyz";
}  // namespace

CViewSaveModel::CViewSaveModel()
    : m_pList(new CCI_ListBox), m_pName(new CCI_EditString), m_pDelete(new CCI_Button),
      m_pThumb(new CCI_StaticText), m_pOk(new CCI_Button), m_pCancel(new CCI_Button)
{
    m_bModal = 1;
    SetTitle("IDS_WIN_SAVE_MODEL", 0xC0615);
    SetName(Text("IDS_WIN_SAVE_MODEL"));
    BuildControlPage(CLIENT_W, CLIENT_H);
    CControlPageEx* page = GetClientPage();
    page->Init("ViewSaveModel");
    page->SetRect(TGRRect{0, 0, GetWidth(), GetHeight()});
    // The list box is given the address of m_UserModels, so refilling that list has to be followed
    // by UpdateLayout, as RefreshLists does.
    m_pList->Init(10, 10, 280, 105, "", &m_UserModels);
    m_pName->Init(60, 125, 180, Text("IDS_WIN_SAVE_MODEL__NAME"));
    m_pName->SetMaxLength(MAX_NAME);
    m_pName->SetAllowedChars(kNameChars);
    m_pDelete->Init(254, 119, 32, 32, "APP_BIN");
    m_pDelete->SetText("", Text("IDS_WIN_SAVE_MODEL__DELETE_S"));
    // DeleteSelected asks no question of its own, so the confirmation is left to the button's
    // two-stage mode.
    m_pDelete->SetTwoStage(true);
    m_pThumb->Init(300, 10, "", CCI_StaticText::TYPE_TEXTURE);
    m_pThumb->SetImageSize(133, 133);
    // The bottom row.
    // Cancel left of OK, as in every dialog's bottom row.
    m_pCancel->Init(CLIENT_W - 110, CLIENT_H + 2, 48, 38, "APP_CANCEL");
    m_pOk->Init(CLIENT_W - 56, CLIENT_H + 2, 48, 38, "APP_FLOPPY");
    m_pOk->SetHint(HINT_NOTE, Text("IDS_UC_APP_SAVE_MODEL_S"));
    m_pCancel->SetHint(HINT_NOTE, Text("IDS_CANCEL"));
    page->AddItem(m_pList);
    page->AddItem(m_pName);
    page->AddItem(m_pDelete);
    page->AddItem(m_pThumb);
    page->AddItem(m_pOk);
    page->AddItem(m_pCancel);
    page->UpdateContentExtent();
}

CViewSaveModel::~CViewSaveModel()
{
    // The page must drop its pointers before the controls it lists are deleted below.
    if (CControlPageEx* page = GetClientPage())
        page->Clear();
    delete m_pList;
    delete m_pName;
    delete m_pDelete;
    delete m_pThumb;
    delete m_pOk;
    delete m_pCancel;
}

void CViewSaveModel::RefreshLists()
{
    // Kept in a string of its own, because Clear empties the list the selected text came from.
    const CStr selected(m_pList->GetSelectedText() ? m_pList->GetSelectedText() : "");
    m_UserModels.Clear();
    if (g_DirTable[DIR_OUTPUT])
        m_UserModels.AddFiles(g_DirTable[DIR_OUTPUT], "*.MDL");
    m_UserModels.RemoveExtensions();
    m_UserModels.Sort(1);
    // Row 0 is the fallback for when the earlier selection is no longer in the list, as after its
    // deletion.
    m_pList->SetSelection(0);
    m_pList->SelectText(selected);
    m_pList->UpdateLayout();
    m_StockModels.Clear();
    if (g_DirTable[DIR_MODEL])
        m_StockModels.AddFiles(g_DirTable[DIR_MODEL], "*.MDL");
    // Extensions come off both lists because names are compared without them. This list is only
    // searched, never shown, so it is not sorted.
    m_StockModels.RemoveExtensions();
}

// Null and empty names fail before the list is searched. The 10 passed on equals what the longer
// of the two file names adds: 6 characters for "GrOpt_" and 4 for ".txt".
bool CViewSaveModel::IsValidName(const char* name) const
{
    // The name becomes "<name>.MDL" and "GrOpt_<name>.txt".
    return name && name[0] && m_StockModels.Find(name, true) < 0 && !PLAT_FileNameProblem(name, 10);
}

bool CViewSaveModel::IsUserModel(const char* name) const { return name && name[0] && m_UserModels.Find(name, true) >= 0; }

void CViewSaveModel::UpdateNameState()
{
    m_bNameInvalid = !IsValidName(m_pName->GetEditBuffer());
    // A confirmation holds for one name only: without this, a first OK on "Cub" would let a
    // changed name overwrite another model at the next OK.
    m_bOverwriteArmed = false;
    m_pOk->SetEnabled(!m_bNameInvalid);
}

bool CViewSaveModel::SaveNow()
{
    const CStr name(m_pName->GetEditBuffer());
    // Checked again here because SaveNow can be called without Confirm, and the name state may be
    // older than the text. An existing user model is not asked about; that step belongs to
    // Confirm.
    if (!IsValidName(name))
        return false;
    // Only raises the rescan flag, and does so whether or not the save succeeds.
    CModelList::Get().Invalidate();
    bool saved = false;
    if (g_pProcFly)
        saved = g_pProcFly->SaveModel(name);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL", "Save model <%s>: %s", name.c_str(), saved ? "saved" : "not saved");
    // The window closes after a failed save too; the log line and the return value tell the
    // outcome.
    RequestClose();
    return saved;
}

void CViewSaveModel::Confirm()
{
    if (m_bNameInvalid)
        return;
    // With a user model "Cub", the first OK on "cub" only arms and returns, and the second passes
    // this test and saves. A name that is not in the list saves at the first OK.
    if (IsUserModel(m_pName->GetEditBuffer()) && !m_bOverwriteArmed)
    {
        m_bOverwriteArmed = true;
        return;
    }
    m_bOverwriteArmed = false;
    SaveNow();
}

bool CViewSaveModel::DeleteSelected()
{
    const char* selected = m_pList->GetSelectedText();
    if (!selected || !selected[0] || m_UserModels.GetCount() == 0)
        return false;
    CStr file;
    file.Format("%s.MDL", selected);
    // The output folder is named explicitly, so a stock file of the same name in the model folder
    // is not touched.
    const bool deleted = FileSystem::Delete(file, g_DirTable[DIR_OUTPUT]);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL", "Delete model <%s>: %s", file.c_str(), deleted ? "deleted" : "failed");
    // The selected text must not be used from here on, since its list is refilled. The name state
    // comes last, so that it is judged by the new lists and an overwrite armed for the deleted
    // model is dropped.
    RefreshLists();
    CModelList::Get().Invalidate();
    UpdateNameState();
    return deleted;
}

int CViewSaveModel::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    // Return with a modifier key held does not confirm; it goes on to the base class.
    if (ev.GetKey() == DIK_RETURN && ev.IsGoingDown() && !(ev.flags & KEYF_MODIFIERS))
    {
        Confirm();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewSaveModel::Run()
{
    // The OK button's click: a first one on a user model's name arms, the second saves.
    if (m_pOk->PollClick(nullptr))
        Confirm();
    if (m_pName->PollTextChanged())
        UpdateNameState();
    if (m_pList->PollChanged())
    {
        const char* selected = m_pList->GetSelectedText();
        m_pName->SetEditText(selected ? selected : "");
        // Uses up the change just made by SetEditText, so that the next Run does not take it for
        // typing. The state is therefore updated directly below.
        m_pName->PollTextChanged();
        UpdateNameState();
        m_pDelete->SetHint(HINT_NOTE, selected ? selected : "");
    }
    m_pOk->SetEnabled(!m_bNameInvalid);
    // The button stays pressed while an overwrite is armed, which shows that the next click will
    // replace a file.
    m_pOk->SetToggled(m_bOverwriteArmed);
    if (m_pCancel->PollClick(nullptr))
        RequestClose();
    if (m_pDelete->PollClick(nullptr))
        DeleteSelected();
    CView::Run();
}

void CViewSaveModel::Render2D()
{
    CView::Render2D();
    // At most one of the two flags is set: Confirm arms only a valid name, and UpdateNameState
    // disarms whenever it judges a name again.
    if (!m_bNameInvalid && !m_bOverwriteArmed)
        return;
    // In the bottom row, left of OK: in light colours on the dark panel, clear of every button.
    SetViewport2DView("ViewSaveModel message");
    g_GRColor = m_bNameInvalid ? TColorRGBA8{255, 190, 60, 255} : TColorRGBA8{230, 230, 230, 255};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
    // Broken after its first clause so that it stays left of the buttons.
    std::string text = Text(m_bNameInvalid ? "IDS_MODEL_NAME_OT_VALID" : "IDS_MODEL_OVERWRITE_CONFIRM");
    const size_t clause = text.find_first_of(":;");
    // Needs at least two characters after the mark. "Exists: press again" has its blank replaced
    // by the line break, while "Exists;press again" gets the break inserted and loses nothing.
    if (clause != std::string::npos && clause + 2 < text.size())
        text.replace(clause + 1, text[clause + 1] == ' ' ? 1 : 0, "\n");
    GR_DrawText(F_10_Arial_W, 10, GetCaptionHeight() + CLIENT_H + 6, text.c_str());
}

void CViewSaveModel::Show(bool show)
{
    ShowBase(show);
    if (!show)
        return;
    // Read before the name is judged, because IsValidName searches the stock list filled here.
    RefreshLists();
    const char* name = nullptr;
    if (g_pEngineDynamic)
    {
        if (g_pEngineDynamic->m_pModelInfoSet)
            m_pThumb->SetTexture(g_pEngineDynamic->m_pModelInfoSet->GetText(CPropertySet_ModelInfo::ROW_THUMBNAIL_IMG_FILE));
        // The flown model's name is offered first, and the configured one only without a model. If
        // it is a stock name, the window opens with OK disabled until another name is entered.
        name = g_pEngineDynamic->GetModelName();
    }
    else if (g_pConfig)
        name = g_pConfig->GetSelectedModel();
    m_pName->SetEditText(name ? name : "");
    m_pName->PollTextChanged();
    if (!m_pList->SelectText(name ? name : ""))
        m_pList->SetSelection(0);
    m_pList->UpdateLayout();
    // Uses up the selection change made above. Otherwise the first Run would copy the selected
    // row, possibly just the fallback row 0, over the name offered.
    m_pList->PollChanged();
    // Called directly because the text change was used up above, so Run would not notice the new
    // name.
    UpdateNameState();
    if (!m_pName->HasFocus())
        GetClientPage()->RequestFocus(m_pName);
}
