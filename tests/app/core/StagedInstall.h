// A copy of the staging tree in a scratch folder, made the program's base folder, with the
// user's settings, data and splash wait reset for each test.
#pragma once

#include "app/core/start/CSleevixApp.h"
#include "app/core/CStandardPaths.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace apptest {

namespace fs = std::filesystem;

class StagedInstall : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path stage(STAGE_DIR);
        fs::create_directories(Base() / "bin");
        fs::copy(stage / "skins", Base() / "skins", fs::copy_options::recursive);
        fs::copy(stage / "lang", Base() / "lang", fs::copy_options::recursive);
        fs::copy(stage / "data", Base() / "data", fs::copy_options::recursive);
        fs::copy(stage / "themes", Base() / "themes", fs::copy_options::recursive);
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, Base().string());
        wxSetEnv(slx::CSleevixApp::kSplashVariable, "0");
        ResetUserFolders();
    }

    void TearDown() override
    {
        if (m_app)
            m_app->Shutdown();
        m_app = nullptr;
        wxUnsetEnv(wxutil::CStandardPaths::kBaseFolderVariable);
        wxUnsetEnv(slx::CSleevixApp::kSplashVariable);
        ResetUserFolders();
    }

    fs::path Base() const { return fs::path(m_scratch / "install"); }
    static fs::path ConfigFile()
    {
        return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Tormelin" / "Tormelin Vantrel 2009.conf";
    }
    static fs::path UserDataDir()
    {
        return fs::path(std::getenv("XDG_DATA_HOME")) / "Tormelin Vantrel 2009";
    }

    /// Shuts the application object down and drops it, as the end of the program does; the
    /// next App() starts afresh on the same installation and settings.
    void RestartApp()
    {
        if (m_app)
            m_app->Shutdown();
        m_app = nullptr;
    }

    /// The application object, created on first use.
    slx::CSleevixApp& App()
    {
        if (!m_app)
            m_app = slx::CSleevixApp::Create();
        return *m_app;
    }

private:
    static void ResetUserFolders()
    {
        std::error_code ignored;
        fs::remove(ConfigFile(), ignored);
        fs::remove_all(UserDataDir(), ignored);
    }

    ScratchFolder m_scratch;
    tovu::P<slx::CSleevixApp> m_app;
};

} // namespace apptest
