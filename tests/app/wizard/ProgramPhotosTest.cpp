// A design of a phone's photographs in the real program: a dozen hold as many pixels as a
// file of no bytes may hold, yet their bytes make room for more, so the user pastes a
// thirteenth and more, goes back and forth through them, and saves a file that reads back.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/ToolkitStart.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CProject.h"
#include "app/document/CReadBudget.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <memory>
#include <string>

namespace {

using namespace programtest;

constexpr int kInFile = 12;
constexpr int kPasted = 3;
class ProgramPhotos : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        slx::AddImageHandlers();
        WriteDvdCaseProject(file,
                            [](slx::CGraphicDocument& design) { AddPhonePhotos(design, kInFile); });
        // One photograph more passes what a file of no bytes may hold.
        ASSERT_GT((kInFile + 1) * kPhotoPixels, slx::CReadBudget::kBasePixels);
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        design = WalkToDesignPage("photos");
        ASSERT_TRUE(design.IsOk());
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "photos.slxprj";
    wxImage design;
};

TEST_F(ProgramPhotos, AThirteenthPhotographAndMoreArePastedAndTheFileReadsBack)
{
    // Each photograph put on the clipboard as another program offers a JPEG, and pasted
    // with the keys as a user does: it shows, and no refusal does.
    wxImage shown = design;
    // A paste or an insert works under a status window, and the program takes no keys while
    // it shows: its result is what shows once it went.
    const auto idle = [this] { return StatusWindows(window).empty(); };
    for (int number = kInFile; number < kInFile + kPasted; ++number) {
        SCOPED_TRACE(number);
        const std::string photo = folder / ("photo" + std::to_string(number) + ".jpg");
        ScratchFolder::write(photo, PhonePhoto(number));
        ASSERT_EQ(
            0, testsupport::Shell("xclip -selection clipboard -t image/jpeg -i '" + photo + "'"));
        Press("ctrl+v");
        shown = ShotAfterChange(window, "photos-pasted-" + std::to_string(number), shown, idle);
        ASSERT_TRUE(shown.IsOk());
        ASSERT_FALSE(IsShown("Information"));
        ASSERT_FALSE(IsShown("Error"));
    }
    // Back through the last paste and forth again, as the file held them.
    const wxImage undone = ShotAfterKeys(window, "ctrl+z", "photos-undone", shown);
    ASSERT_TRUE(undone.IsOk());
    const wxImage redone = ShotAfterKeys(window, "ctrl+y", "photos-redone", undone);
    ASSERT_TRUE(redone.IsOk());
    EXPECT_FALSE(IsShown("Information"));

    // One more from its file through Insert > Image (Ctrl+I), its path typed into the file
    // dialog: scaled down to 3000 pixels, it shows, and no refusal does.
    const std::string inserted = folder / "inserted.jpg";
    ScratchFolder::write(inserted, PhonePhoto(kInFile + kPasted));
    ASSERT_NO_FATAL_FAILURE(InsertPictureFile(inserted));
    ASSERT_TRUE(ShotAfterChange(window, "photos-inserted", redone, idle).IsOk());
    EXPECT_FALSE(IsShown("Information"));
    EXPECT_FALSE(IsShown("Error"));

    // Saved, the file holds every photograph as its bytes, the inserted one as the bytes it
    // was encoded in when scaled, and reads back.
    ASSERT_TRUE(SaveByKeys(file));
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    const slx::CPictureTally pictures = project->TallyPictures();
    EXPECT_EQ(pictures.GetPixels(), (kInFile + kPasted) * kPhotoPixels + 3000 * 2250);
    EXPECT_GE(pictures.GetStoredBytes(), (kInFile + kPasted) * kPhotoBytes);
    EXPECT_EQ(GtkWarnings(), "");
}

} // namespace
