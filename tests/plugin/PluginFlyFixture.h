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
    void TearDown() override
    {
        m_Admin.UnloadPlugin();
        g_pPluginAdmin = nullptr;
        flytest::CFlyFixture::TearDown();
        delete m_pEnv;
    }
    CPluginHostEnv* m_pEnv = nullptr;
    CPluginAdmin m_Admin;
};
}  // namespace plugintest
