// Stored pictures that cannot be decoded (cut short, a byte flipped, no header) are kept:
// the element says which picture and why, and the picture is saved back byte for byte until
// the user gives the element another one.
#include "app/document/CGraphicImage.h"
#include "app/document/CProject.h"
#include "app/document/pictures/KeptPicture.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include <string>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::RunCommand;

std::string imageElement(const char* name, const char* entry)
{
    return std::string("<image name=\"") + name
        + "\"><center x=\"50\" y=\"20\"/><size width=\"30\" height=\"20\"/>"
          "<attachment-bitmap name=\""
        + entry + "\"/></image>";
}

class UnreadablePictureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::LoadShippedFormats();
        const std::string design = imageElement("Cut", "image0.png")
            + imageElement("Flipped", "image1.png") + imageElement("Headless", "image2.png")
            + imageElement("Good", "image3.png");
        const std::string project = testing_support::BookletProjectXml(design);
        ScratchFolder::write(scratch / "sent.slxprj",
                             testing_support::WriteArchive([&](CZipWriter& zip) {
                                 zip.AddEntry("image0.png", cut);
                                 zip.AddEntry("image1.png", flipped);
                                 zip.AddEntry("image2.png", headless);
                                 zip.AddEntry("image3.png", good);
                                 zip.AddEntry("project.xml", project);
                             }));
    }

    wxFileName File(const std::string& name) const
    {
        return wxFileName(wxString::FromUTF8(scratch / name));
    }

    CGraphicImage& Image(const tovu::P<CProject>& project, int index) const
    {
        return dynamic_cast<CGraphicImage&>(*project->GetDocument(TargetType::Booklet)
                                                 ->GetItem(0)
                                                 ->GetDocument()
                                                 ->GetElement(index));
    }

    /// The stored entry of the saved project, by unzip.
    std::string Entry(const std::string& project, const std::string& entry) const
    {
        return RunCommand("unzip -p '" + scratch / project + "' '" + entry + "'");
    }

    ScratchFolder scratch;
    const std::string good = [] {
        wxInitAllImageHandlers();
        return EncodePicture(testing_support::GradientPicture(64, 48).ConvertToImage(),
                             wxBITMAP_TYPE_PNG);
    }();
    const std::string cut = good.substr(0, good.size() / 2);
    const std::string flipped = [this] {
        std::string bytes = good;
        // A byte of the compressed pixels: its chunk's sum no longer holds.
        bytes[good.find("IDAT") + 20] ^= 0x5a;
        return bytes;
    }();
    const std::string headless = good.substr(0, 12);
};

TEST_F(UnreadablePictureTest, OpensAndSaysWhichPictureAndWhy)
{
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(File("sent.slxprj"));
    const struct
    {
        int index;
        const char* entry;
    } cases[] = {
        {0, "'image0.png' in '"}, {1, "'image1.png' in '"}, {2, "'image2.png' in '"}, {3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CGraphicImage& image = Image(project, c.index);
        EXPECT_FALSE(image.IsEmpty());
        EXPECT_EQ(image.HasUnreadablePicture(), c.entry != nullptr);
        EXPECT_EQ(image.GetBitmap().IsOk(), c.entry == nullptr);
        const std::string reason = image.GetUnreadablePictureReason().utf8_string();
        if (c.entry)
            EXPECT_NE(reason.find(c.entry), std::string::npos) << reason;
        else
            EXPECT_EQ(reason, "");
    }
}

TEST_F(UnreadablePictureTest, IsSavedBackUnchangedUntilTheElementGetsAnotherPicture)
{
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(File("sent.slxprj"));
    for (int i = 0; i < 4; ++i)
        Image(project, i).GetBitmap();
    project->Save(File("saved.slxprj"));
    EXPECT_EQ(Entry("saved.slxprj", "image0.png"), cut);
    EXPECT_EQ(Entry("saved.slxprj", "image1.png"), flipped);
    EXPECT_EQ(Entry("saved.slxprj", "image2.png"), headless);
    EXPECT_EQ(Entry("saved.slxprj", "image3.png"), good);

    // A copy keeps the picture as stored; another picture replaces it.
    const auto copy = CGraphicImage::Create();
    copy->Assign(Image(project, 1));
    EXPECT_TRUE(copy->HasUnreadablePicture());
    Image(project, 0).SetPicture(KeepPicture(good, wxBITMAP_TYPE_PNG, "'new'"));
    EXPECT_FALSE(Image(project, 0).HasUnreadablePicture());
    project->Save(File("edited.slxprj"));
    EXPECT_EQ(Entry("edited.slxprj", "image0.png"), good);
    EXPECT_EQ(Entry("edited.slxprj", "image1.png"), flipped);

    const auto reopened = CProject::Create();
    reopened->Load(File("edited.slxprj"));
    EXPECT_FALSE(Image(reopened, 0).HasUnreadablePicture());
    EXPECT_TRUE(Image(reopened, 1).HasUnreadablePicture());
}

} // namespace
} // namespace slx
