// The fly screen's test set-up (the Island, a model, no window) with the plug-in host's folders
// beside it and an admin installed as g_pPluginAdmin.
#pragma once

#include "../fly/FlyFixture.h"
#include "PluginTestSupport.h"

namespace plugintest
{
class CPluginFlyFixture : public flytest::CFlyFixture
{
protected:
    void SetUp() override
    {
        flytest::CFlyFixture::SetUp();
        m_pEnv = new CPluginHostEnv;
        g_pPluginAdmin = &m_Admin;
    }
    // In the reverse order of SetUp: the host's folders put back the fly fixture's, which the fly
    // fixture then puts back in turn (the other way round the folder table kept pointers into
    // this fixture's freed output path for the next test).
    void TearDown() override
    {
        m_Admin.UnloadPlugin();
        g_pPluginAdmin = nullptr;
        delete m_pEnv;
        m_pEnv = nullptr;
        flytest::CFlyFixture::TearDown();
    }
    CPluginHostEnv* m_pEnv = nullptr;
    CPluginAdmin m_Admin;
};
}  // namespace plugintest
