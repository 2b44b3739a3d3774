// The 3-D model editor view (see V_GraphicEditModel.h).
#include "views/V_GraphicEditModel.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_PilotAssists.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_DualPlot.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "input/J2_CommandFeedback.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_AutoPilot.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Receiver.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"
#include "views/V_DialogEditModel.h"

namespace
{
// The source name handed to LogMsg together with the line number.
const char kSrc[] = "src/V_GraphicEditModel";
// The selected part's read-out panels and curves stand this far below its summary text and end
// this far above the view's bottom, clear of the toolbar's rows; they keep at least the least
// height (then over the text) where the view is too small.
const int kReadoutGap = 8;
const int kReadoutBottom = 80;
const int kReadoutLeastHeight = 40;

// The 24 orientations: eye, look, up, screen-x axis, screen-y axis and their signs.
const TEditOrientation kOrientations[CViewGraphicEditModel::ORIENTATIONS] = {
    {{0, 0, 0}, 1, "Top Left", {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, 1, 0, -1, 1},
    {{0, 0, 0}, 1, "Left Left", {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 2, -1, 1},
    {{0, 0, 0}, 1, "Front Up", {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, 0, 2, -1, 1},
    {{0, 0, 0}, 1, "Bottom Right", {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, 1, 0, 1, 1},
    {{0, 0, 0}, 1, "Right Right", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 1, 2, 1, 1},
    {{0, 0, 0}, 1, "Back Up", {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, 0, 2, 1, 1},
    {{0, 0, 0}, 1, "Top Up", {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 0, 1, 1, 1},
    {{0, 0, 0}, 1, "Top Right", {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, 1, 0, 1, -1},
    {{0, 0, 0}, 1, "Top Down", {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, 0, 1, -1, -1},
    {{0, 0, 0}, 1, "Left Up", {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 1, 1},
    {{0, 0, 0}, 1, "Left Right", {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, 1, 2, 1, -1},
    {{0, 0, 0}, 1, "Left Down", {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, 2, 1, -1, -1},
    {{0, 0, 0}, 1, "Front Right", {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, 2, 0, 1, 1},
    {{0, 0, 0}, 1, "Front Down", {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, 0, 2, 1, -1},
    {{0, 0, 0}, 1, "Front Left", {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, 2, 0, -1, -1},
    {{0, 0, 0}, 1, "Bottom Up", {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, 0, 1, -1, 1},
    {{0, 0, 0}, 1, "Bottom Left", {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, 1, 0, -1, -1},
    {{0, 0, 0}, 1, "Bottom Down", {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, 0, 1, 1, -1},
    {{0, 0, 0}, 1, "Right Up", {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 2, 1, -1, 1},
    {{0, 0, 0}, 1, "Right Left", {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, 1, 2, -1, -1},
    {{0, 0, 0}, 1, "Right Down", {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, 2, 1, 1, -1},
    {{0, 0, 0}, 1, "Back Right", {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, 2, 0, 1, -1},
    {{0, 0, 0}, 1, "Back Down", {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, 0, 2, -1, -1},
    {{0, 0, 0}, 1, "Back Left", {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, 2, 0, -1, 1},
};

// The zoom's range: a view from 1 cm to 100 m wide.
const float kMinZoom = 0.01f;
const float kMaxZoom = 100.0f;
// The camera stands this far out along the eye direction; the far plane lies beyond the model.
const float kEyeDistance = 10.0f;
// Pixels of right-button travel for a half turn of the view either way.
const int kRotateRange = 200;
// The toolbar's buttons, left to right in its third row.
const struct
{
    // The sprite shown on the button and the command it sends; BuildToolbar places the entries by
    // their index.
    const char* sprite;
    int command;
} kButtons[9] = {
    {"B_VIEW_PREV", UC_GR_EDIT_VIEW_PREV}, {"B_VIEW_NEXT", UC_GR_EDIT_VIEW_NEXT},
    {"APP_RESET", UC_GR_EDIT_RESET_VIEW},  {"B_ARR_LEFT", UC_GR_EDIT_LEFT},
    {"B_ARR_RIGHT", UC_GR_EDIT_RIGHT},     {"B_ARR_UP", UC_GR_EDIT_UP},
    {"B_ARR_DOWN", UC_GR_EDIT_DOWN},       {"B_ARR_BACKWARD", UC_GR_EDIT_FORWARD},
    {"B_ARR_FORWARD", UC_GR_EDIT_BACKWARDS},
};

// Reads three floats in a row, so the pointer must not be null.
TVec3 V(const float* f) { return TVec3{f[0], f[1], f[2]}; }

// A NaN fails both comparisons and comes back as it is.
float Clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

int Sprite(const char* name) { return GR_FindSpriteQuiet(name); }

CCI_CheckBox* MakeBox(int x, int y, const char* on, const char* off, int command)
{
    // The caller owns the box; the view's destructor deletes those kept in m_Tools. The caption is
    // left empty and the command's short text goes in as the second string.
    CCI_CheckBox* box = new CCI_CheckBox;
    box->InitSized(x, y, 24, 24, true, Sprite(on), Sprite(off));
    box->SetToggleCommand(command);
    box->SetText("", GetUserCommandShortText(command));
    return box;
}

// The three axes' rotation matrices, by axis index.
CMatrix3 RotationAbout(int axis, float angle)
{
    CMatrix3 m;
    // The angle is in radians. An axis other than 0 or 1 is taken as z.
    if (axis == 0)
        m.SetRotationX(angle);
    else if (axis == 1)
        m.SetRotationY(angle);
    else
        m.SetRotationZ(angle);
    return m;
}
}  // namespace

// ---------------------------------------------------------------- geometry

const TEditOrientation& CViewGraphicEditModel::DefaultOrientation(int index)
{
    // An index out of range gives the first orientation, so the reference is always valid.
    return kOrientations[index >= 0 && index < ORIENTATIONS ? index : 0];
}

// Picks a step that puts roughly 10 to 100 grid lines across the view: 0.5 m wide gives 1 cm, or
// 50 steps. The limits are exclusive, so exactly 1.0 m already takes 10 cm.
float CViewGraphicEditModel::GridStepFor(float w, const char** label)
{
    // Sorted by rising width, as the first entry that fits is used. From 100 m on, the 10 m step
    // after the loop applies.
    static const struct { float below, step; const char* label; } kSteps[] = {
        {0.01f, 0.0001f, "0.1 mm"}, {0.1f, 0.001f, "1 mm"}, {1.0f, 0.01f, "1 cm"},
        {10.0f, 0.1f, "10 cm"},     {100.0f, 1.0f, "1 m"},
    };
    for (const auto& s : kSteps)
        if (w < s.below)
        {
            // The label is optional; the text is a constant that stays valid.
            if (label)
                *label = s.label;
            return s.step;
        }
    if (label)
        *label = "10 m";
    return 10.0f;
}

// The fourth power gives the narrow views most of the slider's travel: 0 is 1 cm, 0.5 is 0.0625 *
// 99.99 + 0.01 = about 6.26 m, and 1 is 100 m.
float CViewGraphicEditModel::ZoomFromSlider(float s)
{
    s = Clampf(s, 0.0f, 1.0f);
    return s * s * s * s * (kMaxZoom - kMinZoom) + kMinZoom;
}

float CViewGraphicEditModel::SliderFromZoom(float zoom)
{
    // The inverse of ZoomFromSlider: the share of the range, then its fourth root. A zoom of 6.26
    // m gives back about 0.5.
    const float q = (zoom - kMinZoom) / (kMaxZoom - kMinZoom);
    // Below this the fourth root is lost in rounding; the slider then stands at its bottom.
    if (!(q > 1e-8f))
        return 0.01f;
    return std::pow(q, 0.25f);
}

// Finds the orientation whose eye, look and up lie closest to the given camera. UpdateCamera uses
// it when a turn by the right button ends.
int CViewGraphicEditModel::NearestOrientation(const TVec3& eye, const TVec3& look, const TVec3& up)
{
    int best = 0;
    float bestSum = 1e30f;
    for (int i = 0; i < ORIENTATIONS; ++i)
    {
        const TEditOrientation& o = kOrientations[i];
        // The eye is brought back to unit length so that it weighs as much as look and up. The
        // same view sums to 0; the view from the opposite side with the same up gives 2 + 2 + 0 =
        // 4.
        const float sum = Vec3Length(eye - V(o.eye) * kEyeDistance) / kEyeDistance + Vec3Length(look - V(o.look)) +
                          Vec3Length(up - V(o.up));
        // A strict comparison: between equal sums the lower index stays.
        if (sum < bestSum)
        {
            bestSum = sum;
            best = i;
        }
    }
    return best;
}

// With a step of 0.01 the value 0.237 becomes 0.24. A step that is zero, negative or NaN leaves
// the value alone, which also avoids the division.
float CViewGraphicEditModel::SnapToStep(float value, float step)
{
    if (!(step > 0.0f))
        return value;
    // std::round rounds halves away from zero.
    return (float)(std::round((double)value / step) * step);
}

// ---------------------------------------------------------------- life

CViewGraphicEditModel::CViewGraphicEditModel() : m_pToolbar(new CControlPageEx), m_Blink(1.0f, 0.5f, 1.0f)
{
    SetTitle("IDS_WIN_GR_EDIT", VIEWF_3D);
    for (CDualPlot& plot : m_Readouts)
        plot.Create();
    // The view works on its own copies, since panning and zooming change the centre and zoom of
    // each orientation separately. The constant table keeps the directions.
    for (int i = 0; i < ORIENTATIONS; ++i)
        m_Orient[i] = kOrientations[i];
    ResetAllOrientations();
    const TEditOrientation& o = m_Orient[0];
    // The smoothed camera starts right on the first orientation, so there is no glide from an
    // undefined position.
    m_CamEye = V(o.eye) * kEyeDistance;
    m_CamLook = V(o.look);
    m_CamUp = V(o.up);
    CViewPort* vp = GetViewPort();
    // The edit scene may not exist yet; RebuildPartList sets it again.
    vp->SetScene(g_pSceneEditModel ? g_pSceneEditModel->GetRenderRoot() : nullptr);
    vp->SetClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TColorRGBA8 clear;
    clear.SetBytes(0, 0, 0x64);
    vp->SetClearColor(clear);
    m_pToolbar->Init("ViewGraphicEditModel");
    BuildToolbar();
    SetRect(0, 0, 640, 480);
}

CViewGraphicEditModel::~CViewGraphicEditModel()
{
    // The edit scene belongs to the main object, which frees it after the views.
    DetachMarkers();
    // The page lets go of its items before they are deleted one by one below; the page itself is
    // deleted last.
    m_pToolbar->Clear();
    delete m_Tools.typeLabel;
    delete m_Tools.groundButton;
    for (CCI_CheckBox* b : {m_Tools.grid, m_Tools.artistic, m_Tools.showParts, m_Tools.hideParts, m_Tools.mass,
                            m_Tools.autoAileron, m_Tools.autoElevator})
        delete b;
    for (CCI_Button* b : m_Tools.buttons)
        delete b;
    delete m_pToolbar;
}

void CViewGraphicEditModel::BuildToolbar()
{
    // Lays out the rows relative to the toolbar's top: the type label at -24, the ground button at
    // 0, the tick boxes at 24 and the nine command buttons at 48. The label and the ground button
    // show only for the model info part (UpdateToolbar).
    m_Tools.typeLabel = new CCI_StaticText;
    m_Tools.typeLabel->Init(0, -24, GetPartTypeDisplayName(PART_MODEL_INFO), CCI_StaticText::TYPE_LEFT);
    m_Tools.groundButton = new CCI_Button;
    m_Tools.groundButton->Init(0, 0, 24, 24, "B_VIEW_BOTTOM");
    m_Tools.groundButton->SetUserCommand(UC_GR_EDIT_MODELINFO_SET_GROUND_POSITION);
    m_Tools.grid = MakeBox(0, 24, "B_GRID", "B_GRID", UC_GR_EDIT_SHOW_GRID);
    m_Tools.artistic = MakeBox(28, 24, "B_GR_ARTISTIC", "B_GR_ARTISTIC", UC_GR_EDIT_VIEW_MODEL_ARTISTIC);
    // This box and the next have 0 as their command: Run polls them and applies their state
    // itself. Their texts are therefore set separately, from the commands of the same meaning.
    m_Tools.showParts = MakeBox(52, 24, "B_OVR_SHOW_PARTS", "B_OVR_SHOW_PARTS", 0);
    m_Tools.showParts->SetText("", GetUserCommandShortText(UC_GR_EDIT_OVERRIDE_SHOW_PARTS));
    m_Tools.hideParts = MakeBox(76, 24, "B_OVR_HIDE_PARTS", "B_OVR_HIDE_PARTS", 0);
    m_Tools.hideParts->SetText("", GetUserCommandShortText(UC_GR_EDIT_OVERRIDE_HIDE_PARTS));
    m_Tools.mass = MakeBox(100, 24, "B_MASS", "B_MASS", UC_GR_EDIT_MASS_DISTRIB);
    m_Tools.autoAileron = MakeBox(128, 24, "FMG_ATT_ON", "FMG_ATT_OFF", UC_MODEL_AUTOPILOT_AILERON);
    m_Tools.autoElevator = MakeBox(152, 24, "AP_ALT_ON", "AP_ALT_OFF", UC_MODEL_AUTOPILOT_ELEVATOR);
    m_pToolbar->AddItem(m_Tools.typeLabel);
    m_pToolbar->AddItem(m_Tools.groundButton);
    for (CCI_CheckBox* b : {m_Tools.grid, m_Tools.artistic, m_Tools.showParts, m_Tools.hideParts, m_Tools.mass,
                            m_Tools.autoAileron, m_Tools.autoElevator})
        m_pToolbar->AddItem(b);
    for (int i = 0; i < 9; ++i)
    {
        m_Tools.buttons[i] = new CCI_Button;
        // Each button is 24 wide, so the nine run from x = 0 to 216 without a gap.
        m_Tools.buttons[i]->Init(i * 24, 48, 24, 24, kButtons[i].sprite);
        m_Tools.buttons[i]->SetUserCommand(kButtons[i].command);
        m_pToolbar->AddItem(m_Tools.buttons[i]);
    }
}

void CViewGraphicEditModel::OnResize()
{
    // Three rows of 24 fit above the view's lower edge: in a view 480 high the toolbar starts at
    // 408.
    m_pToolbar->SetRect(TGRRect{0, GetHeight() - 72, 400, 150});
    m_pToolbar->UpdateContentExtent();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "VIEWS", "3-D editor at (%d, %d) %d x %d", GetX(), GetY(), GetWidth(), GetHeight());
}

void CViewGraphicEditModel::ReleaseGraphics()
{
    m_pToolbar->ResetInput();
    CView::ReleaseGraphics();
}

void CViewGraphicEditModel::Show(bool show)
{
    // A model loaded while the view was hidden is picked up now, before the view appears.
    if (show && m_bRebuildWhenShown)
        RebuildPartList();
    ShowBase(show);
    // One pass at once, so that the toolbar and the markers are up to date without waiting for the
    // next frame.
    if (show)
        Run();
}

// ---------------------------------------------------------------- the model

CViewDialogEditModel* CViewGraphicEditModel::Dialog() const
{
    // Looked up on each call and null while there is no fly process, so callers test it. The cast
    // relies on this slot holding a CViewDialogEditModel.
    return g_pProcFly ? static_cast<CViewDialogEditModel*>(g_pProcFly->GetViewConfig().GetView(FV_DIALOG_EDIT_MODEL))
                      : nullptr;
}

CPart* CViewGraphicEditModel::SelectedPart() const
{
    // The selection belongs to the dialog; this view only translates its index into a part of the
    // current set.
    const CViewDialogEditModel* d = Dialog();
    if (!d || !m_pParts || !g_pEngineDynamic)
        return nullptr;
    const int i = d->GetSelectedPart();
    // The index is checked against the present set, which may have fewer parts than the one it was
    // chosen from.
    return i >= 0 && i < m_pParts->GetCount() ? m_pParts->GetPart(i) : nullptr;
}

float CViewGraphicEditModel::ModelRadius() const
{
    // The fallback equals the least radius ResetOrientation works with.
    if (!g_pEngineDynamic || !g_pEngineDynamic->m_pModelInfoSet)
        return 0.2f;
    return g_pEngineDynamic->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
}

void CViewGraphicEditModel::OnModelLoaded()
{
    // A hidden view does not build its model copy yet. It only lets go of the old model and leaves
    // the rest to the next Show.
    if (IsVisible() || IsShowPending())
        RebuildPartList();
    else
    {
        DetachMarkers();
        m_bRebuildWhenShown = true;
    }
}

void CViewGraphicEditModel::RebuildPartList()
{
    m_bRebuildWhenShown = false;
    m_pParts = g_pEngineDynamic ? g_pEngineDynamic->GetPartSet() : nullptr;
    // A hovered index or a drag belongs to the previous set of parts and must not carry over to
    // the new one.
    m_nHovered = -1;
    m_bDraggingPart = false;
    m_bRightDrag = false;
    DetachMarkers();
    // Set after DetachMarkers, which clears the pointer.
    m_pParts = g_pEngineDynamic ? g_pEngineDynamic->GetPartSet() : nullptr;
    if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfoSet && g_pSceneEditModel)
    {
        const char* file = g_pEngineDynamic->m_pModelInfoSet->GetText(CPropertySet_ModelInfo::ROW_3D_MODEL_FILE);
        // The edit scene gets its own object made from the model's file, so the view can place and
        // scale it apart from the one that flies.
        m_pModelCopy = g_pSceneEditModel->CreateSceneObject(SCENE_GROUP_DEFAULT, file, SCENE_KIND_CODE, 0, false, false);
        PlaceModelCopy();
    }
    GetViewPort()->SetScene(g_pSceneEditModel ? g_pSceneEditModel->GetRenderRoot() : nullptr);
    // The order matters: the reset takes the zoom from the new model's radius, SettleCamera reads
    // that zoom, and the selection comes last.
    ResetAllOrientations();
    SettleCamera();
    RefreshForSelection();
}

void CViewGraphicEditModel::DetachMarkers()
{
    // The object is removed through the scene that made it; the pointer is cleared in any case.
    if (m_pModelCopy && g_pSceneEditModel)
        g_pSceneEditModel->RemoveSceneObject(m_pModelCopy);
    m_pModelCopy = nullptr;
    // The part set goes with the model.
    m_pParts = nullptr;
    m_nHovered = -1;
    m_bDraggingPart = false;
}

void CViewGraphicEditModel::PlaceModelCopy()
{
    // Run calls this each frame, so a change of the offset or scale in the model's properties
    // shows in the view at once.
    if (!m_pModelCopy || !g_pEngineDynamic || !g_pEngineDynamic->m_pModelInfoSet)
        return;
    CPropertySet_ModelInfo* set = g_pEngineDynamic->m_pModelInfoSet;
    const float* offset = set->GetVec3(CPropertySet_ModelInfo::ROW_3D_MODEL_OFFSET_POS);
    const float scale = set->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_SCALE);
    // The scale is set only when it differs, as this is reached in every frame.
    if (scale != m_pModelCopy->GetScale())
        m_pModelCopy->SetScale(scale, false, true);
    m_pModelCopy->SetPositionRotation(V(offset), CMatrix3(), false);
    m_pModelCopy->SetHidden(false);
}

void CViewGraphicEditModel::RefreshForSelection()
{
    // To be called whenever another part is selected or the part set is new: it restarts the
    // read-outs and works out what the view may show for this part.
    CPart* part = SelectedPart();
    if (part)
        LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_EDIT", "Selected <%s>", part->GetToken());
    // The read-outs plot one part's signals: another part starts them afresh.
    for (CDualPlot& plot : m_Readouts)
        plot.Reset();
    m_bReadoutsLogged = false;
    // True only for a selected part that is not a CPartPhysic. No selection counts as physical, so
    // the grid and the part boxes stay usable.
    m_bNonPhysical = part && !dynamic_cast<CPartPhysic*>(part);
    if (m_Tools.grid)
        m_Tools.grid->SetEnabled(!m_bNonPhysical);
    // Has to follow the line that sets m_bNonPhysical, since the overrides depend on it.
    ApplyPartOverrides();
}

void CViewGraphicEditModel::ApplyPartOverrides()
{
    if (!m_pParts)
        return;
    // Turns the view's flags into the two switches of the part set. A non-physical selection
    // always gives draw 0 and hide 1. Otherwise "show" wins: with both overrides on, draw is 1 and
    // hide is put back to 0 below.
    m_pParts->m_bDrawAll = (m_bShowOverride && !m_bNonPhysical) ? 1 : 0;
    m_pParts->m_bHideAll = (m_bHideOverride || m_bNonPhysical) ? 1 : 0;
    if (m_pParts->m_bDrawAll)
        m_pParts->m_bHideAll = 0;
}

bool CViewGraphicEditModel::IsGridEnabled() const { return !m_bNonPhysical; }

// ---------------------------------------------------------------- orientations

void CViewGraphicEditModel::ResetOrientation(int index)
{
    // The index is used unchecked; callers pass one from 0 to ORIENTATIONS - 1.
    TEditOrientation& o = m_Orient[index];
    o.centre[0] = o.centre[1] = o.centre[2] = 0.0f;
    const float r = ModelRadius();
    // The view becomes twice the model's radius wide: a radius of 0.75 m gives 1.5 m. Below 0.2 m
    // the width stays at 0.4 m.
    o.zoom = Clampf(2.0f * (r > 0.2f ? r : 0.2f), kMinZoom, kMaxZoom);
}

void CViewGraphicEditModel::ResetAllOrientations()
{
    for (int i = 0; i < ORIENTATIONS; ++i)
        ResetOrientation(i);
}

void CViewGraphicEditModel::SetOrientationIndex(int index)
{
    // An invalid index is ignored. A valid one only sets the goal; UpdateCamera then glides there.
    if (index >= 0 && index < ORIENTATIONS)
        m_nCurrent = index;
}

// Changes the current orientation's goal only. Run lets the width actually shown follow it over
// several frames.
void CViewGraphicEditModel::SetZoom(float zoom) { m_Orient[m_nCurrent].zoom = Clampf(zoom, kMinZoom, kMaxZoom); }

// Puts the camera and the width straight on the current orientation, without the glide that Run
// and UpdateCamera apply. Used after a new model.
void CViewGraphicEditModel::SettleCamera()
{
    const TEditOrientation& o = Current();
    m_fViewWidth = o.zoom;
    m_CamEye = V(o.eye) * kEyeDistance;
    m_CamLook = V(o.look);
    m_CamUp = V(o.up);
    m_CamCentre = V(o.centre);
    int w, h;
    GetViewportSize(&w, &h);
    // Without a size the old scale is kept, which avoids a division by zero. At 640 x 480 and a
    // width of 1.5 m a pixel is about 2.3 mm and the height 1.125 m.
    if (w > 0 && h > 0)
    {
        m_fPixelSize = m_fViewWidth / (float)w;
        m_fViewHeight = m_fViewWidth * (float)h / (float)w;
    }
}

void CViewGraphicEditModel::GetViewportSize(int* w, int* h) const
{
    const CRect& r = GetViewPort()->GetRect();
    *w = r.w;
    *h = r.h;
}

bool CViewGraphicEditModel::WorldToScreen(const float* v, float* x, float* y) const
{
    int w, h;
    GetViewportSize(&w, &h);
    // False leaves *x and *y unset, so callers must test the result before using them.
    if (w <= 0 || h <= 0 || !(m_fPixelSize > 0.0f))
        return false;
    // Uses the orientation's own centre, not the gliding camera's. With 640 pixels across, 0.0025
    // m each and a sign of +1, a point 0.1 m past the centre lands at 320 + 40 = 360. The vertical
    // term is subtracted because pixels count downward.
    const TEditOrientation& o = Current();
    *x = 0.5f * (float)w + (float)o.signX * (v[o.screenX] - o.centre[o.screenX]) / m_fPixelSize;
    *y = 0.5f * (float)h - (float)o.signY * (v[o.screenY] - o.centre[o.screenY]) / m_fPixelSize;
    return true;
}

// Stores the pointer's place in metres, growing rightward and upward from the orientation's
// centre. The axis signs are not applied here: GetMouseReadout and DragPart do that themselves.
void CViewGraphicEditModel::UpdateMouseWorld()
{
    int mx, my, w, h;
    GetViewPort()->GetMouseInViewport(&mx, &my);
    GetViewportSize(&w, &h);
    const TEditOrientation& o = Current();
    // A pointer in the middle of the view gives exactly the centre.
    m_MouseWorld[0] = o.centre[o.screenX] + ((float)mx - 0.5f * (float)w) * m_fPixelSize;
    m_MouseWorld[1] = o.centre[o.screenY] + (0.5f * (float)h - (float)my) * m_fPixelSize;
}

// For a centre of 0.2, a sign of -1 and a stored value of 0.3 the result is 0.2 - 0.1 = 0.1.
void CViewGraphicEditModel::GetMouseReadout(float* a, float* b) const
{
    // u, v grow rightward and upward on the screen; about the centre they are the world's
    // coordinates only where the sign is +1, so the sign mirrors them back.
    const TEditOrientation& o = Current();
    *a = o.centre[o.screenX] + (float)o.signX * (m_MouseWorld[0] - o.centre[o.screenX]);
    *b = o.centre[o.screenY] + (float)o.signY * (m_MouseWorld[1] - o.centre[o.screenY]);
}

// One metre in pixels, kept between 10 and 100: at 0.02 m per pixel the ring is 50 pixels, at
// 0.0025 m it stops at 100.
float CViewGraphicEditModel::SelectionRingRadius() const { return Clampf(1.0f / m_fPixelSize, 10.0f, 100.0f); }

int CViewGraphicEditModel::PickPart()
{
    // With the parts hidden there is nothing to pick; -1 means no part throughout.
    if (!m_pParts || m_Tools.hideParts->IsChecked())
        return -1;
    int mx, my;
    GetViewPort()->GetMouseInViewport(&mx, &my);
    // Distances are compared as squares, which saves the root; the marker and ring limits are
    // squared too.
    const float radius = (float)(PICK_RADIUS * PICK_RADIUS);
    // The squared distance of a part's marker from the pointer; -1 for a part without one.
    const auto distance = [&](int i) {
        CPart* p = m_pParts->GetPart(i);
        // A part that is not drawn cannot be picked unless "show parts" is ticked.
        if (!p || !(p->HasFlag(PARTF_RENDER) || m_Tools.showParts->IsChecked()))
            return -1.0f;
        const float* pos = p->GetPositionPtr();
        float x, y;
        if (!pos || !WorldToScreen(pos, &x, &y))
            return -1.0f;
        return (x - (float)mx) * (x - (float)mx) + (y - (float)my) * (y - (float)my);
    };
    // The part the tree selects wins on its own marker: markers of parts near each other (the
    // wing and the receiver at the centre of gravity) overlap, and a press on the chosen part
    // must not move its neighbour. A press right on another marker picks that part. Elsewhere
    // inside the ring drawn round the selected part it wins again: a large part (a wing) is
    // grabbed on its surface, where the markers of the parts it carries (servos) often lie
    // nearer the pointer than its own.
    const CViewDialogEditModel* pDialog = Dialog();
    const int selected = pDialog ? pDialog->GetSelectedPart() : -1;
    // Stays at -1 when the selected part is out of range or has no marker that can be picked; both
    // tests for the selected part then fail.
    const float selectedD = selected >= 0 && selected < m_pParts->GetCount() ? distance(selected) : -1.0f;
    const float marker = (float)(MARKER_RADIUS * MARKER_RADIUS);
    if (selectedD >= 0.0f && selectedD <= marker)
        return selected;
    int best = -1;
    float bestD = radius;
    for (int i = 0; i < m_pParts->GetCount(); ++i)
    {
        const float d = distance(i);
        if (d < 0.0f)
            continue;
        // The second condition lets in a first part lying exactly on the limit. After that only a
        // nearer one replaces it, so equal distances keep the lower index.
        if (d < bestD || (best < 0 && d <= bestD))
        {
            bestD = d;
            best = i;
        }
    }
    if (best >= 0 && bestD <= marker)
        return best;
    const float ring = SelectionRingRadius();
    if (selectedD >= 0.0f && selectedD <= ring * ring)
        return selected;
    // What is left is the nearest part within PICK_RADIUS, though not on its marker, or -1.
    return best;
}

// ---------------------------------------------------------------- per frame

void CViewGraphicEditModel::UpdateCamera()
{
    CViewPort* vp = GetViewPort();
    // The box is symmetric about the line of sight. The near plane is at the eye, 10 m out, and
    // the far plane at 100 m, so the model lies between them.
    vp->SetOrtho(-0.5f * m_fViewWidth, 0.5f * m_fViewWidth, -0.5f * m_fViewHeight, 0.5f * m_fViewHeight, 0.0f, 100.0f);
    const TEditOrientation& o = Current();
    TVec3 eye = V(o.eye) * kEyeDistance, look = V(o.look), up = V(o.up);
    // While the right button turns the view, the target pose is the current orientation rotated by
    // the pointer's travel; m_nCurrent itself stays until the snap.
    if (m_Rotation[0] != 0 || m_Rotation[1] != 0)
    {
        // Past the range the press point follows, so moving back acts at once.
        for (int k = 0; k < 2; ++k)
        {
            if (m_Rotation[k] > kRotateRange)
            {
                // With the press at 100 and the pointer at 330, the travel of 230 is cut to 200
                // and the press point moves to 130. Going back to 320 then gives 190 at once.
                m_RightStart[k] += m_Rotation[k] - kRotateRange;
                m_Rotation[k] = kRotateRange;
            }
            else if (m_Rotation[k] < -kRotateRange)
            {
                m_RightStart[k] += m_Rotation[k] + kRotateRange;
                m_Rotation[k] = -kRotateRange;
            }
        }
        const float mh = Clampf((float)m_Rotation[0] / (float)kRotateRange, -1.0f, 1.0f);
        const float mv = Clampf((float)m_Rotation[1] / (float)kRotateRange, -1.0f, 1.0f);
        const float larger = std::fabs(mh) > std::fabs(mv) ? std::fabs(mh) : std::fabs(mv);
        // The grid fades with the larger of the two turns: half the range leaves 0.5, the full
        // range nothing. It lies in the face-on plane and is of little use in a slanted view.
        m_fFadeTarget = 1.0f - (larger < 1.0f ? larger : 1.0f);
        const float horizontal = ApplyExpo(mh, -0.5f) * PI_F;
        const float vertical = ApplyExpo(mv, -0.5f) * PI_F;
        // With signs of 1 and -1, r is -1: the first turn then goes by +vertical and the second by
        // -horizontal. With equal signs both angles take that common sign.
        const float r = o.signX == o.signY ? 1.0f : -1.0f;
        const CMatrix3 first = RotationAbout(o.screenX, (float)o.signY * r * vertical);
        const CMatrix3 second = RotationAbout(o.screenY, (float)o.signX * r * horizontal);
        // The vertical turn comes first, then the horizontal one. All three vectors get the same
        // pair, so the camera turns as a rigid whole.
        eye = second.Transform(first.Transform(eye));
        look = second.Transform(first.Transform(look));
        up = second.Transform(first.Transform(up));
    }
    // Set when the right button is released. The rotation is cleared here, so the test further
    // down takes the new orientation as the target.
    if (m_bSnapRequest)
    {
        m_Rotation[0] = m_Rotation[1] = 0;
        m_bSnapRequest = false;
        m_fFadeTarget = 1.0f;
        // Chosen from the smoothed camera of the last frame, that is from what is on the screen,
        // and not from the angle the pointer asked for.
        m_nCurrent = NearestOrientation(m_CamEye, m_CamLook, m_CamUp);
    }
    const TEditOrientation& target = Current();
    // Read again from the current orientation, because the snap may have changed it since eye,
    // look and up were first set.
    if (!(m_Rotation[0] != 0 || m_Rotation[1] != 0))
    {
        eye = V(target.eye) * kEyeDistance;
        look = V(target.look);
        up = V(target.up);
    }
    // Each frame covers a fifth of the remaining way; after ten frames about 11 % is left. This
    // gives the glide between views, during turns and after a snap. The step is per frame, not per
    // second.
    m_CamEye = m_CamEye * 0.8f + eye * 0.2f;
    m_CamLook = m_CamLook * 0.8f + look * 0.2f;
    m_CamUp = m_CamUp * 0.8f + up * 0.2f;
    m_CamCentre = m_CamCentre * 0.8f + V(target.centre) * 0.2f;
    // Eye and look are relative to the centre, so panning moves both and leaves the direction
    // unchanged.
    vp->SetLookAt(m_CamCentre + m_CamEye, m_CamCentre + m_CamLook, m_CamUp);
    vp->SetDirectionalLight(g_StdColors[4], g_StdColors[4], g_StdColors[36], TVec3{0.5f, -1.0f, 0.5f});
}

void CViewGraphicEditModel::UpdateToolbar()
{
    CPart* part = SelectedPart();
    // The label and the ground button make sense only for the model info part and are hidden for
    // others.
    const bool modelInfo = part && part->GetType() == PART_MODEL_INFO;
    m_Tools.typeLabel->SetHidden(!modelInfo);
    m_Tools.groundButton->SetHidden(!modelInfo);
    const CPilotAssists* assists = g_pProcFly ? g_pProcFly->GetPilotAssists() : nullptr;
    // The boxes repeat the pilot assists' state and keep none of their own, so a change made
    // elsewhere shows too. Without assists they are unticked.
    m_Tools.autoAileron->SetChecked(assists && assists->m_bAileron);
    m_Tools.autoElevator->SetChecked(assists && assists->m_bAltitude);
}

// One frame: takes the toolbar's clicks, lets the width and camera glide, finds the part under the
// pointer, then places the model copy and the markers. The order matters, as each step uses the
// scale or orientation the one before has set.
void CViewGraphicEditModel::Run()
{
    // Without a shown view, an engine or parts only the toolbar is updated, and nothing below may
    // touch m_pParts.
    if (!(IsVisible() || IsShowPending()) || !g_pEngineDynamic || !m_pParts)
    {
        m_pToolbar->Update();
        return;
    }
    // The clicks are polled before the boxes are set from the state further down, which would
    // otherwise overwrite them.
    if (m_Tools.showParts->PollChanged())
    {
        m_bShowOverride = m_Tools.showParts->IsChecked();
        ApplyPartOverrides();
    }
    if (m_Tools.hideParts->PollChanged())
    {
        // "Show" has to go off here, because it wins over "hide" in ApplyPartOverrides and the
        // click would have no effect.
        m_bShowOverride = false;
        m_bHideOverride = m_Tools.hideParts->IsChecked();
        ApplyPartOverrides();
    }
    // All boxes are set from the real state in each frame, so a change by a key command shows as
    // well. The first is inverted, as the flag says that the grid is hidden.
    m_Tools.grid->SetChecked(!m_bGridHidden);
    m_Tools.artistic->SetChecked(m_bArtistic);
    // Read from the part set, not from the view's flags, so the boxes show what is in force.
    m_Tools.showParts->SetChecked(m_pParts->m_bDrawAll != 0);
    m_Tools.hideParts->SetChecked(m_pParts->m_bHideAll != 0);
    m_Tools.showParts->SetEnabled(!m_bNonPhysical);
    m_Tools.hideParts->SetEnabled(!m_bNonPhysical);

    // The shown width covers a fifth of the way to the zoom per frame: from 1.0 towards 2.0 it
    // goes to 1.2, then 1.36. The grid step follows the width shown, not the goal.
    m_fViewWidth = 0.2f * Current().zoom + 0.8f * m_fViewWidth;
    m_fGridStep = GridStepFor(m_fViewWidth, &m_GridLabel);
    if (IsVisible())
    {
        int w, h;
        GetViewportSize(&w, &h);
        if (w > 0 && h > 0)
        {
            // Worked out anew each frame, since the width glides and the view may have been
            // resized.
            m_fPixelSize = m_fViewWidth / (float)w;
            m_fViewHeight = m_fViewWidth * (float)h / (float)w;
        }
        // First the camera, which may snap to another orientation, then the pointer's place and
        // the pick, which both depend on the orientation.
        UpdateCamera();
        UpdateMouseWorld();
        // Nothing is picked during a turn: WorldToScreen reckons with the face-on view, which is
        // not what the screen shows then.
        const bool rotating = m_bRightDrag && (m_Rotation[0] != 0 || m_Rotation[1] != 0);
        m_nHovered = rotating ? -1 : PickPart();
    }
    PlaceModelCopy();
    // Every marker stands where its part is, also while a page or a drag moves it.
    for (int i = 0; i < m_pParts->GetCount(); ++i)
        if (CPart* p = m_pParts->GetPart(i))
            if (p->m_pMarker && p->GetPositionPtr())
                p->PlaceMarker(p->GetPositionPtr());
    if (m_pModelCopy)
        GetViewPort()->SetPolygonMode(m_bArtistic ? 2 : 1);
    UpdateToolbar();
    m_pToolbar->Update();
}

// ---------------------------------------------------------------- input

int CViewGraphicEditModel::HandleCommand(int command)
{
    // A reference into the view's own copies, so panning and zooming are kept for this orientation
    // while others are visited. Handled commands are returned, others give 0.
    TEditOrientation& o = m_Orient[m_nCurrent];
    switch (command)
    {
    case UC_GR_EDIT_MASS_DISTRIB:
        m_bMassShown = !m_bMassShown;
        CommandFeedbackAppendState(m_bMassShown ? 1 : 0);
        return command;
    case UC_GR_EDIT_SHOW_GRID:
        m_bGridHidden = !m_bGridHidden;
        // The flag means hidden, so the feedback is inverted to report whether the grid is shown.
        CommandFeedbackAppendState(m_bGridHidden ? 0 : 1);
        return command;
    case UC_GR_EDIT_VIEW_MODEL_ARTISTIC:
        m_bArtistic = !m_bArtistic;
        CommandFeedbackAppendState(m_bArtistic ? 1 : 0);
        return command;
    case UC_GR_EDIT_OVERRIDE_SHOW_PARTS:
        m_bShowOverride = true;
        ApplyPartOverrides();
        return command;
    case UC_GR_EDIT_OVERRIDE_HIDE_PARTS:
        m_pParts->m_bDrawAll = 0;
        m_pParts->m_bHideAll = 1;
        return command;
    case UC_GR_EDIT_VIEW_NEXT:
        // Steps round the first MAIN_VIEWS orientations. From one beyond them, which a turn by the
        // mouse can reach, "next" goes back to the first.
        m_nCurrent = m_nCurrent + 1 >= MAIN_VIEWS ? 0 : m_nCurrent + 1;
        return command;
    case UC_GR_EDIT_VIEW_PREV:
        m_nCurrent = m_nCurrent - 1 < 0 ? MAIN_VIEWS - 1 : m_nCurrent - 1;
        return command;
    // Only the current orientation is reset; the others keep their centre and zoom.
    case UC_GR_EDIT_RESET_VIEW: ResetOrientation(m_nCurrent); return command;
    case UC_GR_EDIT_LEFT:
    case UC_GR_EDIT_RIGHT:
        // Moves the centre by 4 % of the view's width, 0.06 m at 1.5 m. "Left" moves the centre to
        // the right on the screen, so the model goes left; the sign turns the screen direction
        // into the axis direction.
        o.centre[o.screenX] += (command == UC_GR_EDIT_LEFT ? 1.0f : -1.0f) * o.zoom * 0.04f * (float)o.signX;
        return command;
    case UC_GR_EDIT_UP:
    case UC_GR_EDIT_DOWN:
        // "Up" lowers the centre on the screen, so the model rises.
        o.centre[o.screenY] += (command == UC_GR_EDIT_UP ? -1.0f : 1.0f) * o.zoom * 0.04f * (float)o.signY;
        return command;
    // A tenth narrower: 1.1 m becomes 1.0 m. SetZoom keeps the limits, so repeating the command
    // stops at 1 cm.
    case UC_GR_EDIT_FORWARD: SetZoom(o.zoom / 1.1f); return command;
    case UC_GR_EDIT_BACKWARDS: SetZoom(o.zoom * 1.1f); return command;
    case UC_GR_EDIT_MODELINFO_SET_GROUND_POSITION:
        if (g_pEngineDynamic->m_pModelInfo)
        {
            // The dialog's page is refreshed afterwards, because the capture changes values it may
            // be showing.
            g_pEngineDynamic->m_pModelInfo->CaptureStartAttitude();
            if (CViewDialogEditModel* d = Dialog())
                d->RefreshSelectedPartPage();
        }
        return command;
    default: return 0;
    }
}

void CViewGraphicEditModel::MovePart(int dx, int dy, float factor)
{
    CPart* part = SelectedPart();
    // Some parts have no position; the arrow keys then do nothing.
    const float* pos = part ? part->GetPositionPtr() : nullptr;
    if (!pos)
        return;
    const TEditOrientation& o = Current();
    // The part gives its own step; the factor is 0.1 with ctrl, 10 with shift and 1 without
    // either.
    const float step = part->GetPositionStep() * factor;
    float p[3] = {pos[0], pos[1], pos[2]};
    // dx and dy are screen directions. With a sign of -1, one press to the right lowers the
    // coordinate by a step.
    p[o.screenX] += (float)dx * step * (float)o.signX;
    p[o.screenY] += (float)dy * step * (float)o.signY;
    part->SetPosition(V(p));
    // The dialog shows the position too and would keep the old figures without this.
    if (CViewDialogEditModel* d = Dialog())
        d->RefreshSelectedPartPage();
}

void CViewGraphicEditModel::DragPart(bool shift, bool ctrl)
{
    CPart* part = SelectedPart();
    if (!part || !part->GetPositionPtr())
        return;
    // The pointer may have moved since the last Run, so its place is worked out anew.
    UpdateMouseWorld();
    const TEditOrientation& o = Current();
    // The whole travel since the press is added to the position at the press, not the last small
    // move to the present one. Rounding does not add up, and snapping does not hold the part back.
    float du = (float)o.signX * (m_MouseWorld[0] - m_DragMouseStart[0]);
    float dv = (float)o.signY * (m_MouseWorld[1] - m_DragMouseStart[1]);
    if (shift)
    {
        // Shift keeps the part on one axis, that of the larger travel so far; equal travel goes to
        // the horizontal. The axis may change during the drag.
        if (std::fabs(du) >= std::fabs(dv))
            dv = 0.0f;
        else
            du = 0.0f;
    }
    float p[3] = {m_DragPartStart[0], m_DragPartStart[1], m_DragPartStart[2]};
    p[o.screenX] += du;
    p[o.screenY] += dv;
    // The resulting position is snapped, not the travel: from 0.013, a move of 0.02 at a step of 1
    // cm ends at 0.03. The axis along the line of sight is never changed.
    if (ctrl)
    {
        p[o.screenX] = SnapToStep(p[o.screenX], m_fGridStep);
        p[o.screenY] = SnapToStep(p[o.screenY], m_fGridStep);
    }
    part->SetPosition(V(p));
    if (CViewDialogEditModel* d = Dialog())
        d->RefreshSelectedPartPage();
}

void CViewGraphicEditModel::CancelPartDrag()
{
    // Puts the part back where it was at the press. The dialog is refreshed last, so that it shows
    // the restored position.
    if (CPart* part = SelectedPart())
        if (part->GetPositionPtr())
            part->SetPosition(V(m_DragPartStart));
    m_bDraggingPart = false;
    SetCursorShape(CURSOR_TRANSLATE, false);
    if (CViewDialogEditModel* d = Dialog())
        d->RefreshSelectedPartPage();
}

void CViewGraphicEditModel::EndRightDrag()
{
    m_bRightDrag = false;
    // Both shapes are switched off, since shift or ctrl may have changed during the drag and
    // either may have been set.
    SetCursorShape(CURSOR_SIZE_NS, false);
    SetCursorShape(CURSOR_TRANSLATE, false);
    // The rotation is left standing for UpdateCamera, which clears it when it picks the nearest
    // orientation.
    m_bSnapRequest = true;
}

int CViewGraphicEditModel::HandleMouseAndKeys(const TKeyEvent& ev)
{
    // 0 means that the event was not used here, and HandleEvent passes it on to CView.
    const int key = ev.GetKey();
    const bool down = ev.IsGoingDown();
    const bool shift = (ev.flags & KEYF_SHIFT) != 0, ctrl = (ev.flags & KEYF_CTRL) != 0;
    switch (key)
    {
    case DIK_LEFT:
    case DIK_RIGHT:
    case DIK_UP:
    case DIK_DOWN:
    {
        // Key repeats move the part on; a release is not used.
        if (!(down || ev.IsRepeat()))
            return 0;
        // Ctrl is tested first, so with both keys held the fine step applies.
        const float factor = ctrl ? 0.1f : shift ? 10.0f : 1.0f;
        MovePart(key == DIK_LEFT ? -1 : key == DIK_RIGHT ? 1 : 0, key == DIK_UP ? 1 : key == DIK_DOWN ? -1 : 0, factor);
        return UC_UNDEFINED;
    }
    case DIK_ESCAPE:
        // Escape is taken only while a part is dragged; otherwise it goes on to others.
        if (!m_bDraggingPart || !down)
            return 0;
        CancelPartDrag();
        return UC_UNDEFINED;
    case DIK_PRIOR:
    case DIK_NEXT:
        if (!down)
            return 0;
        // Sent as a command, so paging takes the same way as the toolbar's buttons.
        UI_PushCommand(key == DIK_PRIOR ? UC_GR_EDIT_VIEW_NEXT : UC_GR_EDIT_VIEW_PREV, CONTROL_COMMAND_FLAGS);
        return UC_UNDEFINED;
    case KEY_WHEEL_FORWARD:
    case KEY_WHEEL_BACKWARD:
        if (!down)
            return 0;
        // Turning forward widens the view by a tenth, turning backward narrows it.
        SetZoom(key == KEY_WHEEL_FORWARD ? Current().zoom * 1.1f : Current().zoom / 1.1f);
        UI_PlaySound("Pip5.wav");
        return UC_UNDEFINED;
    case KEY_MOUSE_LEFT:
        if (down)
        {
            // The place and the pick are renewed at the press, as those of the last Run may be a
            // frame old.
            UpdateMouseWorld();
            m_nHovered = PickPart();
            // A press beside all the parts is not used here.
            if (m_nHovered < 0)
                return 0;
            // The dialog makes the picked part the selected one. SelectedPart below reads it back
            // from there, so this has to come first.
            if (CViewDialogEditModel* d = Dialog())
                d->ShowPartPage(m_nHovered);
            CPart* part = SelectedPart();
            const float* pos = part ? part->GetPositionPtr() : nullptr;
            if (!pos)
                return UC_UNDEFINED;
            m_bDraggingPart = true;
            SetCursorShape(CURSOR_TRANSLATE, true);
            // The pointer's and the part's places at the press are the base for all of DragPart
            // and for the cancel.
            m_DragMouseStart[0] = m_MouseWorld[0];
            m_DragMouseStart[1] = m_MouseWorld[1];
            for (int k = 0; k < 3; ++k)
                m_DragPartStart[k] = pos[k];
            return UC_UNDEFINED;
        }
        // Movement and release count only if the press began a drag here, not if it went to the
        // toolbar or was cancelled.
        if (!m_bDraggingPart)
            return 0;
        if (ev.IsGoingUp())
        {
            // The release moves nothing more: the part stays where the last DragPart put it.
            m_bDraggingPart = false;
            SetCursorShape(CURSOR_TRANSLATE, false);
            if (CPart* part = SelectedPart())
                if (const float* pos = part->GetPositionPtr())
                    LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_EDIT", "Part <%s> moved to (%g, %g, %g)", part->GetToken(),
                           (double)pos[0], (double)pos[1], (double)pos[2]);
            if (CViewDialogEditModel* d = Dialog())
                d->RefreshSelectedPartPage();
        }
        else if (ev.IsDown() || ev.IsRepeat())
            DragPart(shift, ctrl);
        return UC_UNDEFINED;
    case KEY_MOUSE_RIGHT:
    {
        int mx, my;
        GetViewPort()->GetMouseInViewport(&mx, &my);
        if (down)
        {
            // All the starting values are stored at the press, because shift and ctrl decide at
            // each movement whether the drag zooms, pans or turns.
            m_bRightDrag = true;
            m_RightStart[0] = mx;
            m_RightStart[1] = my;
            for (int k = 0; k < 3; ++k)
                m_RightStartCentre[k] = Current().centre[k];
            // Kept on the slider's scale, on which the drag is linear.
            m_fRightStartSlider = SliderFromZoom(Current().zoom);
            return UC_UNDEFINED;
        }
        if (!m_bRightDrag)
            return 0;
        if (ev.IsGoingUp())
        {
            EndRightDrag();
            return UC_UNDEFINED;
        }
        TEditOrientation& o = m_Orient[m_nCurrent];
        if (shift)
        {
            SetCursorShape(CURSOR_SIZE_NS, true);
            // 2000 pixels cover the whole slider. Moving 200 up raises it by 0.1: from 0.35 to
            // 0.45 the view widens from about 1.5 m to 4.1 m.
            SetZoom(ZoomFromSlider(Clampf(m_fRightStartSlider + (float)(m_RightStart[1] - my) / 2000.0f, 0.0f, 1.0f)));
        }
        else if (ctrl)
        {
            SetCursorShape(CURSOR_TRANSLATE, true);
            // The centre goes against the pointer, so the model follows it: 100 pixels to the
            // right at 0.0025 m and a sign of +1 take 0.25 m off. The vertical line has a plus
            // because pixels count downward.
            o.centre[o.screenX] = m_RightStartCentre[o.screenX] - (float)o.signX * (float)(mx - m_RightStart[0]) * m_fPixelSize;
            o.centre[o.screenY] = m_RightStartCentre[o.screenY] + (float)o.signY * (float)(my - m_RightStart[1]) * m_fPixelSize;
        }
        else
        {
            SetCursorShape(CURSOR_TRANSLATE, true);
            // Only the travel in pixels is stored. UpdateCamera limits it and turns it into
            // angles.
            m_Rotation[0] = mx - m_RightStart[0];
            m_Rotation[1] = my - m_RightStart[1];
        }
        return UC_UNDEFINED;
    }
    default: return 0;
    }
}

int CViewGraphicEditModel::HandleEvent(const TKeyEvent& ev)
{
    // The handlers below use the engine and the part set without further tests, so events are let
    // go while either is missing.
    if (!g_pEngineDynamic || !m_pParts)
        return 0;
    const int key = ev.GetKey();
    // The toolbar gets the mouse first, so a click on one of its buttons does not also pick a part
    // behind it.
    if (key == KEY_MOUSE_LEFT || key == KEY_MOUSE_RIGHT || key == KEY_MOUSE_CENTER || key == KEY_WHEEL_FORWARD ||
        key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK)
        if (int r = m_pToolbar->HandleKeyEvent(ev))
            return r;
    // The test relies on the editor's commands lying together between these two values. They act
    // on the press only; other events with such a command are not passed on.
    if (ev.command >= UC_GR_EDIT_MASS_DISTRIB && ev.command <= UC_GR_EDIT_MODELINFO_SET_GROUND_POSITION)
    {
        if (!ev.IsGoingDown())
            return 0;
        return HandleCommand(ev.command);
    }
    if (int r = HandleMouseAndKeys(ev))
        return r;
    return CView::HandleEvent(ev);
}

// ---------------------------------------------------------------- drawing

void CViewGraphicEditModel::DrawGrid()
{
    const TEditOrientation& o = Current();
    m_fGridStep = GridStepFor(m_fViewWidth, &m_GridLabel);
    // At most 127, so the lines stay half transparent. During a turn the fade brings this down,
    // and at 0 nothing is drawn.
    const int alpha = (int)(127.0f * m_fFade);
    if (alpha <= 0)
        return;
    // The grid lies in the plane seen face-on: the body's x-y plane from the top and the bottom,
    // turned a quarter about x from the front and the back, about z from the sides.
    static const int kTop[] = {0, 3, 6, 7, 8, 15, 16, 17};
    // Both lists hold positions in kOrientations and have to follow if that table is reordered.
    // What is in neither is a front or back view.
    static const int kSide[] = {1, 4, 9, 10, 11, 18, 19, 20};
    int a = 0, b = 1;   // the plane's two world axes
    bool face = false;
    for (int i : kTop)
        face = face || i == m_nCurrent;
    if (!face)
    {
        bool side = false;
        for (int i : kSide)
            side = side || i == m_nCurrent;
        // The side views show the y-z plane, the front and back views the x-z plane.
        if (side)
            a = 1, b = 2;
        else
            a = 0, b = 2;
    }
    // The grid is centred on the origin, not on the view, so it has to reach past the largest
    // offset of the centre. With 0.5 m of offset, a 1.5 m view and a step of 0.1 m it runs 20
    // steps, or 2 m, each way.
    float extent = 0.0f;
    for (float c : o.centre)
        extent = std::fabs(c) > extent ? std::fabs(c) : extent;
    extent += o.zoom;
    const int n = (int)(extent / m_fGridStep);
    // Never more lines than a screen can show apart (a step far below the pixel size).
    if (n <= 0 || n > 2000)
        return;
    const float half = (float)n * m_fGridStep;
    // Saves the states changed below, which glPopAttrib restores for the drawing that follows.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    // Without the depth test the lines also show across the model, which has been drawn before.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_LINES);
    for (int i = -n; i <= n; ++i)
    {
        // The lines through the origin, every fifth line and the others have a colour each.
        const TColorRGBA8& c = i == 0 ? g_StdColors[37] : (i % 5 == 0 ? g_StdColors[6] : g_StdColors[0]);
        glColor4ub(c.r, c.g, c.b, (unsigned char)alpha);
        const float t = (float)i * m_fGridStep;
        float p[3] = {0, 0, 0}, q[3] = {0, 0, 0};
        // Each pass draws two lines at the offset t, one along each axis of the plane. The third
        // coordinate stays 0.
        p[a] = t, p[b] = -half, q[a] = t, q[b] = half;
        glVertex3f(p[0], p[1], p[2]);
        glVertex3f(q[0], q[1], q[2]);
        p[a] = -half, p[b] = t, q[a] = half, q[b] = t;
        glVertex3f(p[0], p[1], p[2]);
        glVertex3f(q[0], q[1], q[2]);
    }
    glEnd();
    glPopAttrib();
}

void CViewGraphicEditModel::Render3D()
{
    if (!IsVisible() || !g_pEngineDynamic || !m_pParts)
        return;
    CViewPort* vp = GetViewPort();
    // The scene comes first, then the matrices are applied again, so that the grid and the parts'
    // drawings use the same camera.
    vp->Render(nullptr, 1);
    vp->ApplyGLMatrices();
    // The grid's strength follows its target by a fifth per frame, so it fades in and out softly.
    m_fFade = 0.8f * m_fFade + 0.2f * m_fFadeTarget;
    if (!m_bGridHidden && !m_bNonPhysical)
        DrawGrid();
    g_pEngineDynamic->DrawPartsDebug3D();
    if (m_bMassShown)
        g_pEngineDynamic->DrawInertiaInBodyFrame();
}

void CViewGraphicEditModel::Render2D()
{
    if (!IsVisible() || !g_pEngineDynamic || !m_pParts)
        return;
    SetViewport2DView("ViewGraphicEditModel");
    int w, h;
    GetViewportSize(&w, &h);
    // The text flags are global: they are saved here and put back before the read-outs, for
    // whoever draws next.
    const uint32_t flags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
    const TEditOrientation& o = Current();
    int y = 30;
    if (!m_bNonPhysical)
    {
        if (!m_bGridHidden)
        {
            g_GRColor = g_StdColors[53];
            GR_DrawText(F_10_Arial_W, 20, 30, m_GridLabel);
        }
        g_GRColor = g_StdColors[36];
        GR_DrawText(F_10_Arial_W, 20, 46, o.name);
        // The axis indicator: each screen axis points by its sign.
        static const char* const kAxisNames[3] = {"X", "Y", "Z"};
        static const uint32_t kAxisColours[3] = {0xff0000ffu, 0xff00ff00u, 0xffffff00u};
        // The origin of the small axis cross, near the lower right corner.
        const int ox = w - 30, oy = h - 10;
        for (int k = 0; k < 2; ++k)
        {
            const int axis = k == 0 ? o.screenX : o.screenY;
            const int sign = k == 0 ? o.signX : o.signY;
            const uint32_t c = kAxisColours[axis];
            // The lowest byte is red: x comes out red, y green and z cyan.
            g_GRColor.SetBytes(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, (c >> 24) & 0xff);
            // The vertical arm is negated because pixels count downward: a positive sign points
            // up.
            const int dx = k == 0 ? 15 * sign : 0, dy = k == 0 ? 0 : -15 * sign;
            GR_DrawLine(ox, oy, ox + dx, oy + dy);
            const uint32_t tf = g_GRTextFlags;
            g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_CENTER;
            // Puts the letter beyond the arm's end: 15 * 22 / 15 = 22 pixels from the origin.
            GR_DrawText(F_08_Arial_W, ox + dx * 22 / 15, oy + dy * 22 / 15, kAxisNames[axis]);
            g_GRTextFlags = tf;
        }
        float a, b;
        GetMouseReadout(&a, &b);
        m_ReadoutText.Format("%3.3f %3.3f", (double)a, (double)b);
        g_GRColor = g_StdColors[36];
        GR_DrawText(F_10_Arial_W, 20, 62, m_ReadoutText);
        // The next free line below the three at 30, 46 and 62. For a non-physical part these are
        // left out and y stays at 30.
        y = 78;
    }
    CRigidBody* body = g_pEngineDynamic->GetRigidBody();
    CPart* part = SelectedPart();
    CStr line;
    // The right end and the top of the read-outs' first line: the line on leaving the editor
    // keeps clear of it.
    int firstRight = 0;
    const int firstTop = y;
    if (body)
    {
        line.Format("Mass %3.6fkg CG(%3.6g, %3.6g, %3.6g)", (double)body->m_Mass, (double)body->m_CGOffset.x,
                    (double)body->m_CGOffset.y, (double)body->m_CGOffset.z);
        g_GRColor = g_StdColors[47];
        TGRRect extent;
        if (GR_DrawText(F_10_Arial_W, 20, y, line, 1.0f, &extent))
            firstRight = extent.x + extent.w;
        y += 16;
    }
    // Parts without a mass get no line, and the text below moves up.
    if (part && part->GetMass() != 0.0f)
    {
        line.Format("%s: %3.3fkg", part->GetToken(), (double)part->GetMass());
        GR_DrawText(F_10_Arial_W, 20, y, line);
        y += 16;
    }
    if (part)
    {
        line.Empty();
        part->PrintSummary(line);
        // Long lines break at a blank, so that they stay inside the view.
        CStr wrapped;
        // 40 less than the view's width leaves 20 on either side.
        wrapped.AssignWordWrapped(line, w - 40, F_10_Arial_W, 1.0f);
        TGRRect extent;
        // The number of wrapped lines is not known beforehand, so the next y comes from the extent
        // actually drawn.
        if (!wrapped.IsEmpty() && GR_DrawText(F_10_Arial_W, 20, y, wrapped, 1.0f, &extent))
            y = extent.y + extent.h;
    }
    // How to leave.
    line.Format(TranslatedFormat("IDS_PRESS_TO_EXIT_EDIT_MODE"), UI_GetCommandKeyText(UC_MODEL_EDITOR));
    int leaveW = 0;
    GR_MeasureText(F_10_Arial_W, line, &leaveW, nullptr);
    // In a narrow view it goes below the read-outs rather than over their first line, and the
    // part's plots below it.
    const bool below = firstTop < 24 + 16 && firstRight + 10 > w - 10 - leaveW;
    // The line covers 24 to 40, so it can meet only a first line at 30, as a non-physical part
    // has. With the grid's texts above, that line starts at 78 and this one stays at 24.
    const int leaveY = below ? y + 8 : 24;
    g_GRTextFlags = 0x121;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawText(F_10_Arial_W, w - 10, leaveY, line);
    if (below)
        y = leaveY + 16;
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;

    if (!m_bNonPhysical && body)
    {
        // The centre of gravity is marked by a diagonal cross, one stroke white and the other
        // black, so that it stands out on light and dark ground.
        const float cg[3] = {body->m_CGOffset.x, body->m_CGOffset.y, body->m_CGOffset.z};
        float x, yy;
        if (WorldToScreen(cg, &x, &yy))
        {
            const int cx = (int)x, cy = (int)yy;
            g_GRColor = TColorRGBA8{255, 255, 255, 128};
            GR_DrawLine(cx, cy, cx + 10, cy + 10);
            GR_DrawLine(cx, cy, cx - 10, cy - 10);
            g_GRColor = TColorRGBA8{0, 0, 0, 128};
            GR_DrawLine(cx, cy, cx + 10, cy - 10);
            GR_DrawLine(cx, cy, cx - 10, cy + 10);
        }
    }
    // The selected part's circle in red, the hovered one's in green, both blinking.
    const int k = 127 + (int)(m_Blink.GetValue() * 255.0f) / 2;
    // The selected part comes from the dialog, the hovered one from the last Run.
    const int selected = Dialog() ? Dialog()->GetSelectedPart() : -1;
    for (int pass = 0; pass < 2; ++pass)
    {
        const int index = pass == 0 ? selected : m_nHovered;
        CPart* p = index >= 0 && index < m_pParts->GetCount() ? m_pParts->GetPart(index) : nullptr;
        const float* pos = p ? p->GetPositionPtr() : nullptr;
        float x, yy;
        // Skips a part that does not exist, has no position or cannot be projected; the other
        // circle is still drawn.
        if (!pos || !WorldToScreen(pos, &x, &yy))
            continue;
        // The same radius as in PickPart, so the circle shows where a press grabs the selected
        // part. A part both selected and hovered gets both circles, the green one on top.
        const float radius = SelectionRingRadius();
        if (pass == 0)
            g_GRColor = TColorRGBA8{(uint8_t)k, 100, 100, 255};
        else
            g_GRColor = TColorRGBA8{0, (uint8_t)k, 0, 255};
        GR_DrawCircle((int)x, (int)yy, (int)radius);
        if (pass == 1)
        {
            line.Format("%s\n%s", GetPartTypeDisplayName(p->GetType()), p->GetToken());
            g_GRColor.SetBytes(0x00, 0xa0, 0x00, 0xff);
            g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_CENTER;
            GR_DrawText(F_10_Arial_W, (int)x, (int)yy - 60, line);
            g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
        }
    }
    // The read-outs start below all the text, and the toolbar is drawn last, over everything else.
    g_GRTextFlags = flags;
    DrawPartReadouts(part, y + kReadoutGap, w, h);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    m_pToolbar->Render();
}

void CViewGraphicEditModel::DrawPartReadouts(CPart* part, int top, int w, int h)
{
    if (!part)
        return;
    // Below the text, above the toolbar; on a small view the panels keep some height.
    const int bottom = h - kReadoutBottom;
    // At a height of 480 the panels end at 400, and a top of 150 stays. At 100 the end is at 20
    // and the top is held at 0.
    top = std::max(0, std::min(top, bottom - kReadoutLeastHeight));
    switch (part->GetType())
    {
    case PART_RADIO_FLIGHT_MODE:
    {
        // The active curves side by side, each on a dark panel a sixth of the view wide with
        // its description above the square.
        const TRadioCurve* curves = static_cast<CPartRadioFlightMode*>(part)->m_Set.m_aCurves;
        const int margin = 6, caption = 14;
        // In a view 640 wide a panel is 106 pixels, if the height allows; it never goes below the
        // least height.
        const int panel = std::max(kReadoutLeastHeight, std::min(w / 6, bottom - top - caption));
        int x = 20;
        for (int i = 0; i < CPropertySet_RadioFlightMode::CURVES; ++i)
        {
            // An inactive curve takes no room: x moves on only after a curve has been drawn.
            if (!curves[i].active)
                continue;
            g_GRColor = TColorRGBA8{0, 0, 0, 160};
            GR_FillRect(x, top, panel, panel + caption);
            g_GRColor = g_StdColors[53];
            curves[i].Draw(x + margin, top + margin + caption, panel - 2 * margin);
            x += panel + margin;
        }
        break;
    }
    case PART_AUTOPILOT:
    {
        // The target against the sensed value that follows it, across the view.
        const CPartAutoPilot* ap = static_cast<const CPartAutoPilot*>(part);
        m_Readouts[0].Update(TGRRect{20, top, w - 40, bottom - top}, ap->m_fTarget, ap->m_fSensed);
        break;
    }
    case PART_RECEIVER:
    {
        // The position hold's two axes (roll, pitch) side by side: target speed against the
        // model's speed.
        const CPartReceiver* rx = static_cast<const CPartReceiver*>(part);
        // At a width of 640 each plot is 290 wide: the first starts at 20, the second at 330 and
        // ends at 620.
        const int pw = std::min(300, (w - 60) / 2), ph = std::min(150, bottom - top);
        for (int k = 0; k < 2; ++k)
            m_Readouts[k].Update(TGRRect{20 + k * (pw + 20), top, pw, ph}, rx->m_aHold[k].GetTarget(),
                                 rx->m_aHold[k].GetSensed());
        break;
    }
    // Other parts have no read-outs and leave before the log line.
    default: return;
    }
    // RefreshForSelection clears the flag, so the line comes again for the next part selected.
    if (!m_bReadoutsLogged)
    {
        // Where the first read-out stands in the view, once per selection.
        m_bReadoutsLogged = true;
        LogMsg(__LINE__, kSrc, LOGF_INFO, "MODEL_EDIT", "Read-outs of <%s> from (20, %d)", part->GetToken(), top);
    }
}
