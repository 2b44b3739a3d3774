// V_GraphicEditModel.h - CViewGraphicEditModel, the 3-D half of the model editor (F12): an
// orthographic view of the flown model's parts in its own body frame, seen from 24 named
// orientations (the six faces, each turned by quarter turns). The pilot pans, zooms and turns
// the view, picks a part with the mouse (nearest marker within 50 pixels), drags it or nudges
// it with the cursor keys, and reads the model's mass and centre of gravity. Every move is
// written back into the editor dialog's page (V_DialogEditModel.h), which owns the selection.
//
// The view draws the edit scene g_pSceneEditModel (made and freed by the main object), which
// holds a copy of the model's 3-D object and the parts' markers; the model's own debug drawing
// comes on top. The copy is removed before the model is released and made again after each
// load. Frame thread only; nothing here holds a part pointer across a model load.
#pragma once

#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "core/Str.h"
#include "graphics/GR_DualPlot.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_CheckBox;
class CCI_StaticText;
class CControlPageEx;
class CPart;
class CPartSet;
class CSceneObject;
class CViewDialogEditModel;

// One of the 24 ways to look at the model. The camera stands at centre + 10 x eye, looks at
// centre + look with the up vector up; world axis screenX runs along the screen's x (to the
// right where signX is +1) and screenY up the screen (upward where signY is +1).
struct TEditOrientation
{
    float centre[3];
    float zoom;   // width of the view, m (0.01 to 100)
    const char* name;
    float eye[3];
    float look[3];
    float up[3];
    int screenX, screenY;
    int signX, signY;
};

class CViewGraphicEditModel : public CView
{
public:
    enum { ORIENTATIONS = 24, MAIN_VIEWS = 6 };
    // How near (pixels) the mouse must come to a part's screen point to hover it. On its own
    // marker (MARKER_RADIUS, about a marker's size) the part the tree selects wins; on another
    // part's marker that part; elsewhere inside the selected part's ring (SelectionRingRadius)
    // the selected part, so a wing is grabbed on its surface; outside it the nearest marker
    // within PICK_RADIUS.
    enum { PICK_RADIUS = 50, MARKER_RADIUS = 12 };

    CViewGraphicEditModel();
    ~CViewGraphicEditModel() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Run() override;
    void Render2D() override;
    void Render3D() override;
    void OnResize() override;
    void Show(bool show) override;

    // After every model load: the part set taken, the model's copy made in the edit scene,
    // every orientation reset.
    void RebuildPartList();
    // A model was loaded: rebuilt at once while the view shows, else when it is next shown (a
    // hidden editor holds no copy of the model, which a start would read a second time).
    void OnModelLoaded();
    // Before the model is released: the copy leaves the edit scene.
    void DetachMarkers();
    // The dialog changed its selection.
    void RefreshForSelection();

    // ---- the view's geometry (window-less tests use these)
    static const TEditOrientation& DefaultOrientation(int index);
    // The grid step (m) and its label for a view width (m).
    static float GridStepFor(float width, const char** label);
    static float ZoomFromSlider(float s);
    static float SliderFromZoom(float zoom);
    // The orientation whose eye (x 10), look and up lie nearest the given camera vectors.
    static int NearestOrientation(const TVec3& eye, const TVec3& look, const TVec3& up);
    // A value on the nearest whole multiple of the step, halves away from zero.
    static float SnapToStep(float value, float step);

    const TEditOrientation& Current() const { return m_Orient[m_nCurrent]; }
    int GetOrientationIndex() const { return m_nCurrent; }
    void SetOrientationIndex(int index);
    float GetZoom() const { return m_Orient[m_nCurrent].zoom; }
    void SetZoom(float zoom);
    float GetViewWidth() const { return m_fViewWidth; }
    float GetPixelSize() const { return m_fPixelSize; }
    float GetGridStep() const { return m_fGridStep; }
    const char* GetGridLabel() const { return m_GridLabel; }
    bool IsGridShown() const { return !m_bGridHidden; }
    bool IsGridEnabled() const;
    bool IsArtistic() const { return m_bArtistic; }
    bool IsMassShown() const { return m_bMassShown; }
    bool IsNonPhysical() const { return m_bNonPhysical; }
    bool IsDraggingPart() const { return m_bDraggingPart; }
    int GetHoveredPart() const { return m_nHovered; }
    // The radius (pixels) of the ring drawn round the selected part: a metre at the view's scale,
    // 10 to 100 pixels.
    float SelectionRingRadius() const;
    // The mouse's world position as the read-out shows it: along the screen's axes, with
    // their signs, so it names the world coordinates under the mouse in every orientation.
    void GetMouseReadout(float* a, float* b) const;
    // Window pixels of a body point in the current orientation (the viewport's top-left is
    // the view's); false without a viewport size.
    bool WorldToScreen(const float* v, float* x, float* y) const;
    const char* GetReadoutText() const { return m_ReadoutText; }
    CSceneObject* GetModelCopy() const { return m_pModelCopy; }
    // The smoothed width is set to the zoom at once (a test or a fresh model need no glide).
    void SettleCamera();

private:
    struct TToolbar
    {
        CCI_StaticText* typeLabel = nullptr;
        CCI_Button* groundButton = nullptr;
        CCI_CheckBox* grid = nullptr;
        CCI_CheckBox* artistic = nullptr;
        CCI_CheckBox* showParts = nullptr;
        CCI_CheckBox* hideParts = nullptr;
        CCI_CheckBox* mass = nullptr;
        CCI_CheckBox* autoAileron = nullptr;
        CCI_CheckBox* autoElevator = nullptr;
        CCI_Button* buttons[9] = {};
    };
    void BuildToolbar();
    void UpdateToolbar();
    CViewDialogEditModel* Dialog() const;
    CPart* SelectedPart() const;
    int HandleCommand(int command);
    int HandleMouseAndKeys(const TKeyEvent& ev);
    void ResetOrientation(int index);
    void ResetAllOrientations();
    void ApplyPartOverrides();
    void UpdateCamera();
    void UpdateMouseWorld();
    int PickPart();
    void MovePart(int dx, int dy, float factor);
    void DragPart(bool shift, bool ctrl);
    void CancelPartDrag();
    void EndRightDrag();
    void DrawGrid();
    // What the selected part shows of itself below `top` (its summary's end): a flight mode's
    // curves, an autopilot's or a receiver's read-outs.
    void DrawPartReadouts(CPart* part, int top, int w, int h);
    void PlaceModelCopy();
    void GetViewportSize(int* w, int* h) const;
    float ModelRadius() const;

    CControlPageEx* m_pToolbar;   // owned, with every control of m_Tools
    TToolbar m_Tools;
    CSceneObject* m_pModelCopy = nullptr;   // held by the edit scene
    CPartSet* m_pParts = nullptr;           // the loaded model's, taken at RebuildPartList
    bool m_bRebuildWhenShown = false;       // a model was loaded while the view was hidden
    int m_nCurrent = 0;
    TEditOrientation m_Orient[ORIENTATIONS];
    bool m_bArtistic = false;
    bool m_bNonPhysical = false;
    bool m_bShowOverride = false;
    bool m_bHideOverride = false;
    bool m_bMassShown = false;
    bool m_bGridHidden = false;
    float m_fGridStep = 0.01f;
    const char* m_GridLabel = "1 cm";
    float m_fPixelSize = 1.0f;
    float m_fViewWidth = 1.0f;
    float m_fViewHeight = 1.0f;
    float m_MouseWorld[2] = {0.0f, 0.0f};
    // The part drag: the mouse world position and the part's position at its start.
    float m_DragMouseStart[2] = {0.0f, 0.0f};
    float m_DragPartStart[3] = {0.0f, 0.0f, 0.0f};
    bool m_bDraggingPart = false;
    // The right-button drag: rotate, pan (Ctrl) or zoom (Shift).
    bool m_bRightDrag = false;
    int m_RightStart[2] = {0, 0};
    float m_RightStartCentre[3] = {0.0f, 0.0f, 0.0f};
    float m_fRightStartSlider = 0.0f;
    int m_Rotation[2] = {0, 0};
    float m_fFadeTarget = 1.0f;
    float m_fFade = 1.0f;
    bool m_bSnapRequest = false;
    TVec3 m_CamEye, m_CamLook, m_CamUp, m_CamCentre;
    CSignalGenTriangle m_Blink;
    int m_nHovered = -1;
    CStr m_ReadoutText;
    // The selected part's signals over time: an autopilot's target and sensed value in the
    // first, a receiver's position hold per axis in both.
    CDualPlot m_Readouts[2];
    bool m_bReadoutsLogged = false;
};
