// V_SaveModel.h - CViewSaveModel, the modal window that saves the model being flown, with its
// edits and tuning, as a model file in the user's output folder under a typed name, and deletes
// the user's model files. It lists the user's models; a name that is empty or a stock model's
// (in any letter case) is refused, and overwriting a user model takes a second OK or Return.
// After a save or a deletion the model browser reads its list again.
//
// Stock model files are never written: the fly screen saves into the output folder only, through
// a temporary name. Frame thread only.
#pragma once

#include "core/StrList.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_EditString;
class CCI_ListBox;
class CCI_StaticText;

class CViewSaveModel : public CView
{
public:
    enum { CLIENT_W = 443, CLIENT_H = 159, MAX_NAME = 12 };

    CViewSaveModel();
    ~CViewSaveModel() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // The user-model and stock-model lists read again.
    void RefreshLists();
    // Whether a name may be saved: not empty, not a stock model's name (any case).
    bool IsValidName(const char* name) const;
    // Whether a name is a user model's (any case): saving it overwrites that file.
    bool IsUserModel(const char* name) const;
    // Saves under the name box's text (invalid names do nothing); false when nothing was saved.
    bool SaveNow();
    // Deletes the selected user model (nothing without a selection).
    bool DeleteSelected();

    bool IsNameInvalid() const { return m_bNameInvalid; }
    // True while the next OK or Return overwrites a user model.
    bool IsOverwriteArmed() const { return m_bOverwriteArmed; }
    CCI_EditString* GetNameBox() const { return m_pName; }
    CCI_ListBox* GetListBox() const { return m_pList; }
    CCI_Button* GetOkButton() const { return m_pOk; }
    CCI_Button* GetDeleteButton() const { return m_pDelete; }
    const CStringListDynamic& GetUserModels() const { return m_UserModels; }

private:
    void UpdateNameState();
    // A first OK or Return on a user model's name arms; the second (or a fresh name) saves.
    void Confirm();

    CCI_ListBox* m_pList;
    CCI_EditString* m_pName;
    CCI_Button* m_pDelete;
    CCI_StaticText* m_pThumb;
    CCI_Button* m_pOk;
    CCI_Button* m_pCancel;
    CStringListDynamic m_UserModels;
    CStringListDynamic m_StockModels;
    bool m_bNameInvalid = true;
    bool m_bOverwriteArmed = false;
};
