// Pictures of the lesson features in the fly screen, drawn in a test window during the copter
// hover lesson with the quadcopter on the Island and kept in the test's temporary folder for a
// person to look at: the height, heading and turning arrows with the read-outs beside the model,
// and the cyclists riding across the view in front of it. Each must change the picture where
// it stands.
#include <cstdlib>
#include <vector>

#include "CopterLessonFlight.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Radio.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonFeatures.h"

using namespace coptertest;

namespace
{
// Pixels of the two pictures that differ clearly.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
    return n;
}
bool Any(const TColorRGBA8&) { return true; }

class LessonFeatureShots : public CopterLessonPictures
{
protected:
    std::vector<uint8_t> Picture(const char* name)
    {
        Shoot(name, Any);
        m_pFly->Render();
        std::vector<uint8_t> px = testsupport::ReadWindowTopDown(kW, kH);
        WIN_SwapBuffers();
        return px;
    }
};
}  // namespace

TEST_F(LessonFeatureShots, TheArrowsAndReadOutsBesideTheModelAndTheCyclistsCrossingInFrontOfIt)
{
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
    CLesson* l = g_pLessonAdmin->GetLesson(7);
    Sticks(0, 0, 0, 0);
    m_pFly->StartLesson(l, 2, 0);
    for (int i = 0; i < 60 * 3 && l->GetState() < CLesson::IN_PROGRESS; ++i)
        Frame();
    ASSERT_EQ(CLesson::IN_PROGRESS, l->GetState());
    Frames(30);
    const std::vector<uint8_t> plain = Picture("features_none");

    // Too low, the nose 90 degrees off, both read-outs on.
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    arrows->Activate();
    const CRigidBody& m = Model();
    arrows->minZFail = m.m_CGPosition.z + 3.0f;
    arrows->minZSuccess = m.m_CGPosition.z + 5.0f;
    arrows->SetHeading(m.m_Attitude.x * RAD_TO_DEG + 90.0f);
    CLessonFeature_OSD* osd = GetOSDFeature();
    osd->Activate();
    osd->SetShown(CLessonFeature_OSD::IT_ALT, 1);
    osd->SetShown(CLessonFeature_OSD::IT_VEL_VERTICAL, 1);
    Frames(45);   // the arrows fade in over half a second
    EXPECT_EQ(LF_RESULT_FAIL, arrows->evalMinZ);
    EXPECT_EQ(LF_RESULT_FAIL, arrows->evalHeading);
    EXPECT_FALSE(arrows->arrows[CLessonFeature_DirectionArrows::SLOT_HEADING].object->IsHidden());
    EXPECT_FALSE(arrows->arrows[CLessonFeature_DirectionArrows::SLOT_TURN_R_1].object->IsHidden());
    const std::vector<uint8_t> guided = Picture("features_arrows_readouts");
    EXPECT_GT(Changed(plain, guided), 1500);
    arrows->Stop();
    arrows->m_bActive = 0;
    osd->Stop();
    osd->m_bActive = 0;

    // Four cyclists across the picture through the model's spot, a few seconds into their ride.
    CLessonFeature_IntrusionGnd* bikes = GetIntrusionGndFeature();
    bikes->Start(4);
    const TVec3 spot{m.m_CGPosition.x, m.m_CGPosition.y - 3.0f, g_pEngineDynamic->m_fTerrainHeight};
    bikes->LaunchAcrossView(spot);
    ASSERT_EQ(4, bikes->ActiveBikes());
    Frames(60 * 4);
    const std::vector<uint8_t> cyclists = Picture("features_cyclists");
    EXPECT_GT(Changed(plain, cyclists), 1500);
    bikes->Stop();
    bikes->m_bActive = 0;
    m_pFly->EndLesson();
}
