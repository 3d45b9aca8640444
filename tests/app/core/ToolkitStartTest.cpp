// The toolkit's image handlers: each registered once, whatever a caller registered before.
#include "app/core/ToolkitStart.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>

namespace slx {
namespace {

/// Counts the toolkit's complaints of an image handler added twice.
class DuplicateHandlerLog : public wxLog
{
public:
    int complaints = 0;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
    {
        if (message.Contains("duplicate image handler"))
            ++complaints;
    }
};

TEST(ToolkitStartTest, ImageHandlersAreAddedOnceWhateverWasThereBefore)
{
    DuplicateHandlerLog log;
    wxLog* const previous = wxLog::SetActiveTarget(&log);
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    // The check sees the complaint itself.
    wxImage::AddHandler(new wxBMPHandler);
    const int seen = log.complaints;
    // A tool or a test may have added one handler of its own before.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    AddImageHandlers();
    AddImageHandlers();
    wxLog::SetLogLevel(level);
    wxLog::SetActiveTarget(previous);

    EXPECT_EQ(seen, 1);
    EXPECT_EQ(log.complaints, seen);
    for (const wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                                    wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_XPM}) {
        SCOPED_TRACE(type);
        EXPECT_NE(wxImage::FindHandler(type), nullptr);
    }
}

} // namespace
} // namespace slx
