// V_SelectModel.h - CViewSelectModel, the model browser: a modal window of six model tiles
// (thumbnail, name, flight time), the selected model's feature icons, name and description,
// arrows, three model-kind filters, OK and Cancel. OK, Return or a double click loads the
// selected model in the fly screen.
//
// The browser shows the catalogue of V_ModelList.h through a filtered list of positions: a
// model is listed when its kind is in the kind mask and its feature flags hold every required
// flag (a model of unknown kind is never listed). The lesson menu, the game and the start
// options panel restrict the browser before they show it; hiding it lifts the restrictions.
// The serial-number queries work without the window, on the same catalogue.
//
// Frame thread only.
#pragma once

#include <vector>

#include "views/V_ModelList.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_CheckBox;
class CCI_StaticText;

// True when a and c share a bit and b holds every bit of d.
bool FilterMatches(int a, int b, int c, int d);

class CViewSelectModel : public CView
{
public:
    enum
    {
        TILES = 6,
        TOOLTIPS = 20,
        CLIENT_W = 912,
        CLIENT_H = 519,
        TILE_X = 52,
        TILE_STEP = 136,
        TILE_Y = 142,
        THUMB = 128,
        ICON_ROW_Y = 278,
        KIND_HELI = 0x1,
        KIND_FIXED_WING = 0x2,
        KIND_MULTIROTOR = 0x4,
    };
    enum { FILTER_FIXED_WING = 0, FILTER_HELI = 1, FILTER_MULTIROTOR = 2 };

    CViewSelectModel();
    ~CViewSelectModel() override;

    // ---- the catalogue queries (the filter plays no part)
    static const TModelListEntry* GetModelById(int serial);
    static const char* GetModelNameById(int serial);
    static const char* GetModelInfoTextById(int serial);

    // Rescans and refilters as flagged.
    void RefreshIfNeeded();
    // After a model file was written or deleted.
    void RequestRescan();

    // ---- restrictions, lifted when the view hides
    void SetFilterMask(int mask);
    void SetCategory(int requiredFlags);
    void ClearFilterButtons();
    int GetFilterMask() const { return m_nMask; }
    int GetRequiredFlags() const { return m_nRequired; }

    // ---- the view
    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // Loads the selected model in the fly screen and closes; nothing with an empty list.
    void LoadSelected();
    void RebuildFilteredList();
    void UpdateListDisplay();
    // Steps to the next entry whose name starts with `c` (back with `backward`); true on a match.
    bool HandleTypeAhead(char c, bool backward);

    // ---- state, for the fly screen and tests
    int GetSelection() const { return m_nSelection; }
    int GetFirstTile() const { return m_nFirstTile; }
    int GetFilteredCount() const { return (int)m_Filtered.size(); }
    // The entry at a position of the filtered list, or null.
    const TModelListEntry* GetFilteredEntry(int position) const;
    const TModelListEntry* GetSelectedEntry() const { return GetFilteredEntry(m_nSelection); }
    bool IsArrowShown(bool right) const;
    bool IsOkEnabled() const;
    CCI_CheckBox* GetFilterBox(int which) const { return m_apFilter[which]; }
    CCI_StaticText* GetThumbnail(int tile) const { return m_apThumb[tile]; }
    CCI_StaticText* GetNameLabel(int tile) const { return m_apName[tile]; }
    CCI_StaticText* GetTimeLabel(int tile) const { return m_apTime[tile]; }
    CCI_StaticText* GetDescriptionLabel() const { return m_pDescription; }
    // The name the last LoadSelected asked for ("" before).
    const char* GetLastLoaded() const { return m_LastLoaded.c_str(); }
    // Feature icons drawn in the last frame and how many of them hold a tooltip.
    int GetIconCount() const { return m_nIconsDrawn; }
    // Tiles shown side by side: six, fewer in a window narrower than their view.
    int GetTileCount() const { return m_nTiles; }
    static int TilesFor(int windowWidth);
    static int ClientWidthFor(int tiles);
    int GetTooltipCount() const;

private:
    void DrawFeatureIcons();
    // One icon in the left group, with its tooltip while handles last.
    void DrawIcon(int* pX, int sprite, const char* value, const char* shortText, const char* longText, int tipIcon);
    void DrawIconAt(int x, int sprite, float scale, const char* value, int valueX, const char* shortText,
                    const char* longText, int tipIcon);
    void SelectPosition(int position);
    // Tiles, buttons and the description placed for a window of that width.
    void LayOutFor(int windowWidth);

    CCI_Button* m_pOk;
    CCI_Button* m_pCancel;
    CCI_Button* m_pPrev;
    CCI_Button* m_pNext;
    CCI_CheckBox* m_apFilter[3];
    CCI_StaticText* m_apThumb[TILES];
    CCI_StaticText* m_apName[TILES];
    CCI_StaticText* m_apTime[TILES];
    CCI_StaticText* m_pTitle;
    CCI_StaticText* m_pDescription;

    int m_nGeneration = -1;   // the catalogue scan the filtered list was built from
    bool m_bRefilter = true;
    std::vector<int> m_Filtered;   // entry indices
    int m_nMask = -1;
    int m_nRequired = 0;
    int m_nSelection = 0;
    int m_nFirstTile = 0;
    int m_aTooltip[TOOLTIPS];
    int m_nIconsDrawn = 0;
    int m_nTooltipsUsed = 0;
    int m_nTiles = TILES;
    int m_nIconShift = 0;   // added to the icons' places: the right group follows the view's width
    CStr m_LastLoaded;
};
