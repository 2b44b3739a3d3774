// The model editor's 3-D view on the flown trainer, without a window: the orientation table
// against its own eye and up vectors, NEXT and PREV (also after a turn snapped to "Front Down"),
// the zoom's limits and slider, the grid steps, picking within 50 pixels, a Ctrl drag that lands
// on whole grid steps (and the dialog's page follows), the selected part grabbed anywhere inside
// its selection ring, Escape during a drag, and the mouse
// read-out where the screen mirrors the world's axes.
#include <cmath>
#include <cstring>

#include "FlyFixture.h"

#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"
#include "ui/U_EditField.h"
#include "views/V_DialogEditModel.h"
#include "views/V_GraphicEditModel.h"

namespace
{
using flytest::CFlyFixture;
using V3D = CViewGraphicEditModel;

TVec3 Cross(const TVec3& a, const TVec3& b)
{
    return TVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The fly process with the edit scene, which the main object makes; the parts put their markers
// in it.
class CEditSceneFixture : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        g_pSceneEditModel = new CScene;
        g_pSceneEditModel->CreateRoots();
    }
    void TearDown() override
    {
        CFlyFixture::TearDown();
        delete g_pSceneEditModel;
        g_pSceneEditModel = nullptr;
    }
    V3D& View() { return *static_cast<V3D*>(m_pFly->GetViewConfig().GetView(FV_GRAPHIC_EDIT_MODEL)); }
    CViewDialogEditModel& Dialog()
    {
        return *static_cast<CViewDialogEditModel*>(m_pFly->GetViewConfig().GetView(FV_DIALOG_EDIT_MODEL));
    }
    // The editor opened or closed as F12 does it.
    void ToggleEditor()
    {
        ASSERT_EQ(Command(UC_MODEL_EDITOR), UC_MODEL_EDITOR);
        View().SetRect(0, 0, 400, 300);
        Frame();
    }
    CPartSet& Parts() { return *g_pEngineDynamic->GetPartSet(); }
    int FirstOfType(int type)
    {
        for (int i = 0; i < Parts().GetCount(); ++i)
            if (Parts().GetPart(i)->GetType() == type)
                return i;
        return -1;
    }
};

class ModelEditor3DTest : public CEditSceneFixture
{
protected:
    void SetUp() override
    {
        CEditSceneFixture::SetUp();
        Enter();
        ToggleEditor();
        ASSERT_TRUE(View().IsVisible());
    }
    int Send(int command)
    {
        TKeyEvent ev;
        ev.Init(KEY_NO_KEY, KEYF_PRESS, 0.0f);
        ev.SetCommand(command, UCG_NONE);
        return View().HandleEvent(ev);
    }
    int Mouse(int key, uint32_t flags, int x, int y)
    {
        s_MouseX = x;
        s_MouseY = y;
        TKeyEvent ev;
        ev.Init(key, flags, 0.0f);
        return View().HandleEvent(ev);
    }
    // The orientation with its camera settled, the smoothed width at the zoom.
    void Look(int orientation, float zoom)
    {
        View().SetOrientationIndex(orientation);
        View().SetZoom(zoom);
        View().SettleCamera();
        Frame();
    }
    TVec3 Position(int part)
    {
        const float* p = Parts().GetPart(part)->GetPositionPtr();
        return TVec3{p[0], p[1], p[2]};
    }
};

TEST(ModelEditor3DGeometry, EveryOrientationRowAgreesWithItsEyeAndUp)
{
    for (int i = 0; i < V3D::ORIENTATIONS; ++i)
    {
        const TEditOrientation& o = V3D::DefaultOrientation(i);
        const TVec3 eye{o.eye[0], o.eye[1], o.eye[2]}, up{o.up[0], o.up[1], o.up[2]};
        // The camera looks back along the eye; the screen's right is forward x up.
        EXPECT_EQ(o.look[0], -o.eye[0]) << o.name;
        EXPECT_EQ(o.look[1], -o.eye[1]) << o.name;
        EXPECT_EQ(o.look[2], -o.eye[2]) << o.name;
        const TVec3 right = Cross(eye * -1.0f, up);
        const float* r = &right.x;
        const float* u = &up.x;
        EXPECT_FLOAT_EQ(r[o.screenX], (float)o.signX) << o.name;
        EXPECT_FLOAT_EQ(u[o.screenY], (float)o.signY) << o.name;
        // Each row is its own nearest orientation.
        EXPECT_EQ(V3D::NearestOrientation(eye * 10.0f, TVec3{o.look[0], o.look[1], o.look[2]}, up), i) << o.name;
    }
}

TEST(ModelEditor3DGeometry, GridStepsZoomSliderAndSnapping)
{
    const struct { float width, step; const char* label; } kSteps[] = {
        {0.005f, 0.0001f, "0.1 mm"}, {0.05f, 0.001f, "1 mm"}, {0.5f, 0.01f, "1 cm"}, {0.999f, 0.01f, "1 cm"},
        {1.0f, 0.1f, "10 cm"},       {50.0f, 1.0f, "1 m"},    {100.0f, 10.0f, "10 m"},
    };
    for (const auto& c : kSteps)
    {
        const char* label = nullptr;
        EXPECT_FLOAT_EQ(V3D::GridStepFor(c.width, &label), c.step) << c.width;
        EXPECT_STREQ(label, c.label) << c.width;
    }
    for (float zoom : {0.01f, 0.02f, 0.5f, 3.0f, 100.0f})
        EXPECT_NEAR(V3D::ZoomFromSlider(V3D::SliderFromZoom(zoom)), zoom, zoom * 1e-3f) << zoom;
    EXPECT_FLOAT_EQ(V3D::ZoomFromSlider(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(V3D::ZoomFromSlider(1.0f), 100.0f);
    const struct { float value, step, snapped; } kSnaps[] = {
        {0.123f, 0.01f, 0.12f}, {0.125f, 0.01f, 0.13f}, {-0.125f, 0.01f, -0.13f}, {-0.05f, 0.1f, -0.1f}, {0.049f, 0.1f, 0.0f},
    };
    for (const auto& c : kSnaps)
        EXPECT_NEAR(V3D::SnapToStep(c.value, c.step), c.snapped, 1e-6f) << c.value;
}

TEST_F(ModelEditor3DTest, NextAndPrevCycleTheMainViewsAlsoAfterATurnSnappedToFrontDown)
{
    const struct { int from, command, to; } kCases[] = {
        {5, UC_GR_EDIT_VIEW_NEXT, 0}, {0, UC_GR_EDIT_VIEW_PREV, 5}, {2, UC_GR_EDIT_VIEW_NEXT, 3},
        {13, UC_GR_EDIT_VIEW_NEXT, 0}, {13, UC_GR_EDIT_VIEW_PREV, 12},
    };
    for (const auto& c : kCases)
    {
        View().SetOrientationIndex(c.from);
        EXPECT_EQ(Send(c.command), c.command);
        EXPECT_EQ(View().GetOrientationIndex(), c.to) << c.from;
    }
    // From "Front Up", a right-button turn of a half turn up and a half turn across ends on its
    // head: "Front Down" once the button is let go.
    Look(2, 1.0f);
    EXPECT_EQ(Mouse(KEY_MOUSE_RIGHT, KEYF_PRESS, 100, 100), UC_UNDEFINED);
    EXPECT_EQ(Mouse(KEY_MOUSE_RIGHT, KEYF_IS_DOWN, 300, 300), UC_UNDEFINED);
    Frames(90);
    EXPECT_EQ(View().GetHoveredPart(), -1) << "nothing is picked while the view turns";
    Mouse(KEY_MOUSE_RIGHT, KEYF_GOING_UP, 300, 300);
    Frame();
    EXPECT_EQ(View().GetOrientationIndex(), 13) << View().Current().name;
    EXPECT_EQ(Send(UC_GR_EDIT_VIEW_PREV), UC_GR_EDIT_VIEW_PREV);
    EXPECT_EQ(View().GetOrientationIndex(), 12);
}

TEST_F(ModelEditor3DTest, ZoomStaysWithinItsLimits)
{
    const struct { float zoom; int command; float after; } kCases[] = {
        {100.0f, UC_GR_EDIT_BACKWARDS, 100.0f}, {0.01f, UC_GR_EDIT_FORWARD, 0.01f},
        {1.0f, UC_GR_EDIT_BACKWARDS, 1.1f},     {1.1f, UC_GR_EDIT_FORWARD, 1.0f},
    };
    for (const auto& c : kCases)
    {
        View().SetZoom(c.zoom);
        Send(c.command);
        EXPECT_NEAR(View().GetZoom(), c.after, 1e-5f) << c.zoom;
    }
    // The right button with Shift: 2000 pixels up take the slider from bottom to top.
    View().SetZoom(0.01f);
    Mouse(KEY_MOUSE_RIGHT, KEYF_PRESS | KEYF_SHIFT, 200, 2500);
    Mouse(KEY_MOUSE_RIGHT, KEYF_IS_DOWN | KEYF_SHIFT, 200, -3000);
    EXPECT_FLOAT_EQ(View().GetZoom(), 100.0f);
    Mouse(KEY_MOUSE_RIGHT, KEYF_GOING_UP | KEYF_SHIFT, 200, -3000);
    // The smoothed width follows the zoom: at 0.5 m the grid steps by centimetres.
    View().SetZoom(0.5f);
    Frames(120);
    EXPECT_NEAR(View().GetViewWidth(), 0.5f, 1e-4f);
    Frame();
    EXPECT_STREQ(View().GetGridLabel(), "1 cm");
}

TEST_F(ModelEditor3DTest, AWingIsPickedWithin50PixelsAndACtrlDragPutsItOnWholeGridSteps)
{
    const int wing = FirstOfType(PART_WING3);
    ASSERT_GE(wing, 0);
    // The model-info part is selected after a load: with it every marker is hidden.
    Dialog().ShowPartPage(FirstOfType(PART_SERVO));
    Look(6, 2.0f);   // "Top Up": x to the right, y up the screen, 5 mm a pixel
    const TVec3 start = Position(wing);
    float x, y;
    ASSERT_TRUE(View().WorldToScreen(&start.x, &x, &y));
    // 60 pixels off is too far; 40 is near enough (when no other part is nearer).
    s_MouseX = (int)x + 60;
    s_MouseY = (int)y;
    Frame();
    EXPECT_NE(View().GetHoveredPart(), wing);
    EXPECT_EQ(Mouse(KEY_MOUSE_LEFT, KEYF_PRESS, (int)x, (int)y), UC_UNDEFINED);
    EXPECT_EQ(Dialog().GetSelectedPart(), wing);
    ASSERT_TRUE(View().IsDraggingPart());
    // 33 pixels right and 21 down with Ctrl: 0.165 m along x, -0.105 m along y, on 1 cm steps.
    Mouse(KEY_MOUSE_LEFT, KEYF_IS_DOWN | KEYF_CTRL, (int)x + 33, (int)y + 21);
    Mouse(KEY_MOUSE_LEFT, KEYF_GOING_UP | KEYF_CTRL, (int)x + 33, (int)y + 21);
    EXPECT_FALSE(View().IsDraggingPart());
    const TVec3 moved = Position(wing);
    const float step = View().GetGridStep();
    ASSERT_FLOAT_EQ(step, 0.1f) << "a view 2 m wide steps by 10 cm";
    for (float v : {moved.x, moved.y})
        EXPECT_NEAR(v / step, std::round(v / step), 1e-3f) << v;
    EXPECT_NEAR(moved.x, std::round((start.x + 0.165f) / step) * step, 1e-4f);
    EXPECT_NEAR(moved.y, std::round((start.y - 0.105f) / step) * step, 1e-4f);
    EXPECT_FLOAT_EQ(moved.z, start.z);
    // The dialog's page shows the new position.
    ASSERT_NE(Dialog().GetNumberBox("POSITION", 0), nullptr);
    EXPECT_NEAR(Dialog().GetNumberBox("POSITION", 0)->GetValue(), moved.x, 1e-4);
    EXPECT_NEAR(Dialog().GetNumberBox("POSITION", 1)->GetValue(), moved.y, 1e-4);
}

// Markers of parts near each other overlap: a press on the part the tree selects moves that
// part, even where a neighbour's marker lies nearer to the pointer.
TEST_F(ModelEditor3DTest, APressOnTheSelectedPartMovesItAndNotANearerNeighbour)
{
    const int wing = FirstOfType(PART_WING3), receiver = FirstOfType(PART_RECEIVER);
    ASSERT_GE(wing, 0);
    ASSERT_GE(receiver, 0);
    Look(6, 2.0f);   // "Top Up", 5 mm a pixel
    const TVec3 w = Position(wing);
    Parts().GetPart(receiver)->SetPosition(TVec3{w.x + 0.03f, w.y, w.z});
    const TVec3 r = Position(receiver);
    Dialog().ShowPartPage(wing);
    Frame();
    float x, y;
    ASSERT_TRUE(View().WorldToScreen(&r.x, &x, &y));   // right on the receiver, 6 pixels from the wing
    Mouse(KEY_MOUSE_LEFT, KEYF_PRESS, (int)x, (int)y);
    EXPECT_EQ(Dialog().GetSelectedPart(), wing);
    Mouse(KEY_MOUSE_LEFT, KEYF_IS_DOWN, (int)x + 20, (int)y);
    Mouse(KEY_MOUSE_LEFT, KEYF_GOING_UP, (int)x + 20, (int)y);
    EXPECT_NEAR(Position(wing).x, w.x + 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Position(receiver).x, r.x);
}

// The ring round the selected part is its handle: a Ctrl drag started on the wing's surface
// inside the ring, nearer the marker of a servo the wing carries than the wing's own, moves the
// wing onto the grid. A press right on the servo's marker, or outside the ring near it, picks
// the servo.
TEST_F(ModelEditor3DTest, ACtrlDragInsideTheSelectionRingMovesTheSelectedPart)
{
    const int wing = FirstOfType(PART_WING3), servo = FirstOfType(PART_SERVO);
    ASSERT_GE(wing, 0);
    ASSERT_GE(servo, 0);
    Look(6, 2.0f);   // "Top Up", 5 mm a pixel
    const TVec3 w = Position(wing);
    float wx, wy;
    ASSERT_TRUE(View().WorldToScreen(&w.x, &wx, &wy));
    const struct
    {
        float servoOffset;   // m to the right of the wing (200 pixels a metre)
        int pressOffset;     // pixels to the right of the wing's marker
        bool wingMoves;
    } cases[] = {
        {0.3f, 40, true},     // on the surface: 40 pixels from the wing, 20 from the servo
        {0.2f, 40, false},    // on the servo's marker
        {0.6f, 110, false},   // outside the ring, 10 pixels from the servo
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pressOffset);
        Parts().GetPart(wing)->SetPosition(w);
        Parts().GetPart(servo)->SetPosition(TVec3{w.x + c.servoOffset, w.y, w.z});
        const TVec3 s = Position(servo);
        Dialog().ShowPartPage(wing);
        Frame();
        ASSERT_FLOAT_EQ(View().SelectionRingRadius(), 100.0f) << "a metre is 200 pixels, the ring at most 100";
        const int x = (int)wx + c.pressOffset, y = (int)wy;
        Mouse(KEY_MOUSE_LEFT, KEYF_PRESS | KEYF_CTRL, x, y);
        EXPECT_EQ(Dialog().GetSelectedPart(), c.wingMoves ? wing : servo);
        ASSERT_TRUE(View().IsDraggingPart());
        Mouse(KEY_MOUSE_LEFT, KEYF_IS_DOWN | KEYF_CTRL, x + 33, y);
        Mouse(KEY_MOUSE_LEFT, KEYF_GOING_UP | KEYF_CTRL, x + 33, y);
        const float step = View().GetGridStep();
        const TVec3 moved = Position(c.wingMoves ? wing : servo), kept = Position(c.wingMoves ? servo : wing);
        const TVec3 from = c.wingMoves ? w : s;
        EXPECT_NEAR(moved.x, std::round((from.x + 0.165f) / step) * step, 1e-4f);
        EXPECT_FLOAT_EQ(kept.x, c.wingMoves ? s.x : w.x);
    }
}

TEST_F(ModelEditor3DTest, EscapeDuringADragPutsThePartBack)
{
    const int wing = FirstOfType(PART_WING3);
    Dialog().ShowPartPage(wing);
    Look(2, 2.0f);   // "Front Up": x mirrored across the screen, z up
    const TVec3 start = Position(wing);
    float x, y;
    ASSERT_TRUE(View().WorldToScreen(&start.x, &x, &y));
    Mouse(KEY_MOUSE_LEFT, KEYF_PRESS, (int)x, (int)y);
    ASSERT_TRUE(View().IsDraggingPart());
    // The part follows the mouse: 20 pixels right is 0.1 m along -x.
    Mouse(KEY_MOUSE_LEFT, KEYF_IS_DOWN, (int)x + 20, (int)y);
    EXPECT_NEAR(Position(wing).x, start.x - 0.1f, 1e-4f);
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    EXPECT_EQ(View().HandleEvent(esc), UC_UNDEFINED);
    EXPECT_FALSE(View().IsDraggingPart());
    EXPECT_FLOAT_EQ(Position(wing).x, start.x);
    EXPECT_FLOAT_EQ(Position(wing).z, start.z);
    // Escape without a drag is not the view's.
    EXPECT_EQ(View().HandleEvent(esc), 0);
}

TEST_F(ModelEditor3DTest, TheReadoutNamesTheWorldPointUnderTheMouseInMirroredOrientations)
{
    for (int orientation : {0, 2, 6, 13, 19})
    {
        Look(orientation, 2.0f);
        Send(UC_GR_EDIT_LEFT);   // the centre off the origin
        View().SettleCamera();
        s_MouseX = 310;
        s_MouseY = 95;
        Frame();
        float a, b;
        View().GetMouseReadout(&a, &b);
        const TEditOrientation& o = View().Current();
        float v[3] = {0, 0, 0};
        v[o.screenX] = a;
        v[o.screenY] = b;
        float x, y;
        ASSERT_TRUE(View().WorldToScreen(v, &x, &y));
        EXPECT_NEAR(x, 310.0f, 0.05f) << o.name;
        EXPECT_NEAR(y, 95.0f, 0.05f) << o.name;
    }
}

// The hidden editor holds no copy of the model (a start would read it twice); whenever it opens
// it shows the model loaded last, and a model built again while it shows (the editor's save) is
// shown at once.
class ModelEditor3DOpeningTest : public CEditSceneFixture
{
protected:
    // The editor shows the flown model: its copy from the model's own 3-D file, and its parts
    // (a radio selected in the dialog is found among them: a non-physical part).
    void ExpectShowsTheFlownModel(const char* what)
    {
        ASSERT_TRUE(View().IsVisible()) << what;
        ASSERT_NE(View().GetModelCopy(), nullptr) << what;
        const char* file = g_pEngineDynamic->m_pModelInfoSet->GetText(CPropertySet_ModelInfo::ROW_3D_MODEL_FILE);
        EXPECT_NE(std::strstr(View().GetModelCopy()->GetFileName(), file), nullptr)
            << what << ": " << View().GetModelCopy()->GetFileName() << " for " << file;
        const int radio = FirstOfType(PART_RADIO);
        ASSERT_GE(radio, 0) << what;
        Dialog().ShowPartPage(radio);
        EXPECT_TRUE(View().IsNonPhysical()) << what;
    }
};

TEST_F(ModelEditor3DOpeningTest, ItShowsTheModelLoadedLastWhenItOpens)
{
    Enter();
    EXPECT_EQ(View().GetModelCopy(), nullptr) << "hidden at start";
    ToggleEditor();
    ExpectShowsTheFlownModel("opened after the start");

    ToggleEditor();
    ASSERT_FALSE(View().IsVisible());
    ASSERT_TRUE(m_pFly->LoadModel("ParkFlyer", false, true));
    EXPECT_EQ(View().GetModelCopy(), nullptr) << "hidden while the park flyer loaded";
    ToggleEditor();
    ExpectShowsTheFlownModel("opened after another model was loaded");

    // Saved and built again while it shows.
    ASSERT_TRUE(Dialog().SaveAndReload());
    ExpectShowsTheFlownModel("after the editor's save");
}

TEST_F(ModelEditor3DTest, ARadioPartHidesTheGridAndEveryMarker)
{
    Dialog().ShowPartPage(FirstOfType(PART_RADIO));
    EXPECT_TRUE(View().IsNonPhysical());
    EXPECT_FALSE(View().IsGridEnabled());
    EXPECT_EQ(Parts().m_bHideAll, 1);
    Dialog().ShowPartPage(FirstOfType(PART_WING3));
    EXPECT_FALSE(View().IsNonPhysical());
    EXPECT_EQ(Parts().m_bHideAll, 0);
    // The model's copy stands in the edit scene while the model is loaded.
    EXPECT_NE(View().GetModelCopy(), nullptr);
}
}  // namespace
