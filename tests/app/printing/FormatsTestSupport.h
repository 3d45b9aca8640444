// The formats database of the formats dialog and target page tests: the fixture's program
// formats (write-protected) and a copy of its user formats in the test's home folder.
#pragma once

#include "app/document/CFormatsManager.h"
#include "app/editor/view/CViewXmlHandler.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <string>

namespace formatstest {

/// The process-wide database over FORMATS_FIXTURE_DIR's "shipped" and a copy of its "user"
/// folder; the resource handler of the preview canvas.
class FormatsDatabase : public testing::Environment
{
public:
    void SetUp() override
    {
        wxXmlResource::Get()->AddHandler(new slx::CViewXmlHandler());
        const std::filesystem::path fixtures(FORMATS_FIXTURE_DIR);
        testsupport::WriteFile(UserFile(), testsupport::ReadFile(fixtures / "user/formats.xml"));
        slx::CFormatsManager::GetInstance()->Load(
            wxFileName::DirName((fixtures / "shipped").string()),
            wxFileName::DirName(UserFile().parent_path().string()));
        ASSERT_EQ(slx::CFormatsManager::GetInstance()->GetFormatCount(), 6);
    }

    static std::filesystem::path UserFile()
    {
        return std::filesystem::path(wxGetHomeDir().utf8_string()) / "userdata/formats.xml";
    }
    static std::string UserFileText() { return testsupport::ReadFile(UserFile()); }
};

/// The database's format of that id; fails the test without one.
inline slx::CDocumentFormat* Format(const char* id)
{
    slx::CDocumentFormat* format = slx::CFormatsManager::GetInstance()->FindFormat(id);
    EXPECT_NE(format, nullptr) << id;
    return format;
}

} // namespace formatstest
