// Stored pictures that cannot be shown (cut short, a byte flipped, no header, beyond a limit,
// in a form designs do not show) are kept: the project opens, the element says which picture
// and why, and the picture is saved back byte for byte until the user gives the element
// another one.
#include "app/document/CGraphicImage.h"
#include "app/document/CProject.h"
#include "app/document/pictures/KeptPicture.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::RunCommand;

// Both arguments go into the XML unescaped, so they must not contain quotes or markup characters.
// The entry has to match the name of an archive entry for the picture to be found.
std::string imageElement(const char* name, const char* entry)
{
    return std::string("<image name=\"") + name
        + "\"><center x=\"50\" y=\"20\"/><size width=\"30\" height=\"20\"/>"
          "<attachment-bitmap name=\""
        + entry + "\"/></image>";
}

// Before each test this writes a project whose booklet holds four pictures, three unreadable in
// different ways and one good. Tests address them by position: 0 is cut, 1 flipped, 2 headless and
// 3 good.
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

    // Casting to a reference throws when the element is of another kind, so a wrong index into a
    // mixed design fails the test at once. The result refers into the project and must not outlive
    // it.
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
    // Has to stay declared before cut, flipped and headless, which are made from it: members are
    // initialised in the order of their declaration.
    const std::string good = [] {
        // Member initialisers run before SetUp, and encoding a PNG already needs the handlers.
        wxInitAllImageHandlers();
        return EncodePicture(testing_support::GradientPicture(64, 48).ConvertToImage(),
                             wxBITMAP_TYPE_PNG);
    }();
    // Half of the file: the header is whole, but the compressed pixels break off.
    const std::string cut = good.substr(0, good.size() / 2);
    // The chunk type takes 4 bytes, so position 20 counted from it is 16 bytes into the chunk's
    // data. An XOR with a value other than zero is certain to change the byte, whatever it was.
    const std::string flipped = [this] {
        std::string bytes = good;
        // A byte of the compressed pixels: its chunk's sum no longer holds.
        bytes[good.find("IDAT") + 20] ^= 0x5a;
        return bytes;
    }();
    // 12 bytes are the 8 byte PNG signature and the length field of the first chunk. The form can
    // still be recognised, but no width or height is there.
    const std::string headless = good.substr(0, 12);
};

TEST_F(UnreadablePictureTest, OpensAndSaysWhichPictureAndWhy)
{
    // Silences wxWidgets' log messages until the end of the test, as decoding damaged pictures may
    // report errors.
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(File("sent.slxprj"));
    // A null entry marks the good picture. The expected text stops at the quote after "in", so
    // what follows it is not pinned.
    const struct
    {
        int index;
        const char* entry;
    } cases[] = {
        {0, "'image0.png' in '"}, {1, "'image1.png' in '"}, {2, "'image2.png' in '"}, {3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CGraphicImage& image = Image(project, c.index);
        // An element with an unreadable picture still counts as having one, which keeps it apart
        // from an element that was never given any.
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
    // Asks for every bitmap first, so that a failed attempt to decode has taken place before the
    // save and must not make it drop or rewrite the stored bytes.
    for (int i = 0; i < 4; ++i)
        Image(project, i).GetBitmap();
    project->Save(File("saved.slxprj"));
    EXPECT_EQ(Entry("saved.slxprj", "image0.png"), cut);
    EXPECT_EQ(Entry("saved.slxprj", "image1.png"), flipped);
    EXPECT_EQ(Entry("saved.slxprj", "image2.png"), headless);
    // The good picture also has to come back as its own bytes; encoding it again could change them
    // even if the pixels stayed the same.
    EXPECT_EQ(Entry("saved.slxprj", "image3.png"), good);

    // A copy keeps the picture as stored; another picture replaces it.
    const auto copy = CGraphicImage::Create();
    copy->Assign(Image(project, 1));
    EXPECT_TRUE(copy->HasUnreadablePicture());
    // Elements 0 and 3 now hold the same bytes. Entry image0.png, which held the cut picture in
    // the first save, has to hold the good one in the next.
    Image(project, 0).SetPicture(KeptPicture::Decoded(good, wxBITMAP_TYPE_PNG, "'new'"));
    EXPECT_FALSE(Image(project, 0).HasUnreadablePicture());
    project->Save(File("edited.slxprj"));
    EXPECT_EQ(Entry("edited.slxprj", "image0.png"), good);
    // Replacing one picture must leave the other unreadable ones as they were stored.
    EXPECT_EQ(Entry("edited.slxprj", "image1.png"), flipped);

    // Opens the edited file afresh, so the result comes from what was stored and not from the
    // state of the first project.
    const auto reopened = CProject::Create();
    reopened->Load(File("edited.slxprj"));
    EXPECT_FALSE(Image(reopened, 0).HasUnreadablePicture());
    EXPECT_TRUE(Image(reopened, 1).HasUnreadablePicture());
}

TEST(UnreadablePictureKinds, PicturesNotShownAreKeptAndNamedAndTheRestOpens)
{
    testing_support::LoadShippedFormats();
    wxInitAllImageHandlers();
    const wxImage picture = testing_support::GradientPicture(64, 48).ConvertToImage();
    const std::string jpeg = EncodePicture(picture, wxBITMAP_TYPE_JPEG);
    // In a PNG the signature, chunk length and chunk type take 16 bytes, followed by width and
    // height as 4 big-endian bytes each; 0x4e20 is 20000. The length 8 is given because the text
    // contains zero bytes. The header's checksum is not updated, so the size has to be judged
    // before the checksum for the reason to be "too large".
    std::string huge = EncodePicture(picture, wxBITMAP_TYPE_PNG);
    // Its header says 20000 x 20000.
    huge.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));
    // The reasons fall into groups: damaged data, a JPEG refused for its scans, excessive size,
    // and forms outside PNG, JPEG and BMP. The last group holds a GIF and a TIFF as well as bytes
    // of no form at all. The JPEG at the end shows that the others do not keep a good picture from
    // being shown.
    const struct
    {
        const char* entry;
        std::string bytes;
        const char* reason; // null: shown
    } cases[] = {
        {"image0.jpg", jpeg.substr(0, jpeg.size() * 7 / 10), "damaged"},
        {"image1.jpg", testing_support::EmptyScansJpeg(64, 48, 3, 101, true), "scans"},
        {"image2.png", huge, "too large"},
        {"image3.gif", testing_support::UncompressedGif(16, 8), "PNG, JPEG and BMP"},
        {"image4.tif", EncodePicture(picture, wxBITMAP_TYPE_TIFF), "PNG, JPEG and BMP"},
        {"image5", std::string("no form at all"), "PNG, JPEG and BMP"},
        {"image6.jpg", jpeg, nullptr},
    };
    // The entry name also serves as the element's name. Elements are added in the order of the
    // cases, so the index of a case is the index of its element.
    std::string design;
    for (const auto& c : cases)
        design += imageElement(c.entry, c.entry);
    ScratchFolder scratch;
    ScratchFolder::write(
        scratch / "sent.slxprj", testing_support::WriteArchive([&](CZipWriter& zip) {
            for (const auto& c : cases)
                zip.AddEntry(c.entry, c.bytes);
            zip.AddEntry("project.xml", testing_support::BookletProjectXml(design));
        }));
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(scratch / "sent.slxprj")));
    const auto image = [](const tovu::P<CProject>& of, int index) -> CGraphicImage& {
        return dynamic_cast<CGraphicImage&>(
            *of->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument()->GetElement(index));
    };
    // The bound has to follow the number of cases above: a smaller one would skip cases, a larger
    // one would read past the array.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].entry);
        EXPECT_EQ(image(project, i).HasUnreadablePicture(), cases[i].reason != nullptr);
        if (cases[i].reason) {
            const wxString reason = image(project, i).GetUnreadablePictureReason();
            EXPECT_NE(reason.Find(cases[i].reason), wxNOT_FOUND) << reason;
            // Besides the cause, the reason has to name the entry in quotes, so that a user can
            // tell which of several pictures is meant.
            EXPECT_NE(reason.Find(wxString("'") + cases[i].entry + "' in '"), wxNOT_FOUND)
                << reason;
        }
    }
    // Saved back as they came, each under its form's extension or its own.
    project->Save(wxFileName(wxString::FromUTF8(scratch / "saved.slxprj")));
    const std::string listed =
        testing_support::RunCommand("unzip -Z1 '" + scratch / "saved.slxprj" + "'");
    // Saving may give entries other names, so each picture is searched for by its bytes among all
    // entries of the archive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string& bytes = c.bytes;
        bool found = false;
        std::istringstream names(listed);
        for (std::string name; std::getline(names, name);) {
            if (testing_support::RunCommand("unzip -p '" + scratch / "saved.slxprj" + "' '" + name
                                            + "'")
                == bytes)
                found = true;
        }
        EXPECT_TRUE(found);
    }
    // The GIF and the TIFF keep an extension that fits their form although designs do not show
    // them.
    EXPECT_NE(listed.find(".gif"), std::string::npos) << listed;
    EXPECT_NE(listed.find(".tif"), std::string::npos) << listed;
}

TEST(StoredPictureSave, EveryPictureReadIsSavedBackAsItsBytesWhetherShownOrNot)
{
    testing_support::LoadShippedFormats();
    wxInitAllImageHandlers();
    const wxImage picture = testing_support::GradientPicture(64, 48).ConvertToImage();
    const std::string jpeg = EncodePicture(picture, wxBITMAP_TYPE_JPEG);
    const std::string png = EncodePicture(picture, wxBITMAP_TYPE_PNG);
    const std::string bmp = EncodePicture(picture, wxBITMAP_TYPE_BMP);
    const struct
    {
        const char* entry;
        std::string bytes;
        // The value expected from HasUnreadablePicture. It is true for the GIF and the TIFF as
        // well, whose bytes are whole but whose form is not shown.
        bool damaged;
    } cases[] = {
        {"image0.jpg", jpeg.substr(0, jpeg.size() * 7 / 10), true},
        {"image1.png", png.substr(0, png.size() / 2), true},
        // Its header whole, a third of its pixels.
        {"image2.bmp", bmp.substr(0, bmp.size() / 3), true},
        {"image3.gif", testing_support::UncompressedGif(16, 8), true},
        {"image4.tif", EncodePicture(picture, wxBITMAP_TYPE_TIFF), true},
        // A good BMP is no more encoded anew than a good JPEG.
        {"image5.bmp", bmp, false},
        {"image6.jpg", jpeg, false},
    };
    std::string design;
    for (const auto& c : cases)
        design += imageElement(c.entry, c.entry);
    ScratchFolder scratch;
    const auto path = [&scratch](const std::string& name) { return scratch / name; };
    ScratchFolder::write(path("sent.slxprj"), testing_support::WriteArchive([&](CZipWriter& zip) {
                             for (const auto& c : cases)
                                 zip.AddEntry(c.entry, c.bytes);
                             zip.AddEntry("project.xml",
                                          testing_support::BookletProjectXml(design));
                         }));
    const auto image = [](const tovu::P<CProject>& of, int index) -> CGraphicImage& {
        return dynamic_cast<CGraphicImage&>(
            *of->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument()->GetElement(index));
    };
    const auto file = [&](const std::string& name) {
        return wxFileName(wxString::FromUTF8(path(name)));
    };
    const wxLogNull quiet;
    // The first round saves without asking about any picture. The second asks about each one
    // first, so it shows that looking at the pictures does not change what is saved.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "saved after showing" : "saved straight after opening");
        const auto project = CProject::Create();
        project->Load(file("sent.slxprj"));
        // Does nothing in the first round, because the condition is false from the start when
        // shown is false.
        for (int i = 0; shown && i < std::ssize(cases); ++i)
            EXPECT_EQ(image(project, i).HasUnreadablePicture(), cases[i].damaged);
        // The second round overwrites the file of the first, which has been checked by then.
        project->Save(file("saved.slxprj"));

        // Each element names an entry holding the bytes it was read with; unzip finds every
        // one of them stored.
        const auto reopened = CProject::Create();
        reopened->Load(file("saved.slxprj"));
        const std::string listed = RunCommand("unzip -Z1 '" + path("saved.slxprj") + "'");
        // Collects the contents of every entry, project.xml included. The extra one does no harm,
        // since the pictures are only searched for in it.
        std::vector<std::string> stored;
        std::istringstream names(listed);
        for (std::string name; std::getline(names, name);)
            stored.push_back(RunCommand("unzip -p '" + path("saved.slxprj") + "' '" + name + "'"));
        for (int i = 0; i < std::ssize(cases); ++i) {
            SCOPED_TRACE(cases[i].entry);
            const auto kept = image(reopened, i).GetPicture();
            // Both pointers are checked before the bytes are read, and a failure ends the test
            // instead of going through a null pointer.
            ASSERT_TRUE(kept && kept->GetBytes());
            // Checks the link from the element to its entry. The search below would also succeed
            // if two elements had swapped their pictures, but this comparison would not.
            EXPECT_EQ(*kept->GetBytes(), cases[i].bytes);
            EXPECT_NE(std::find(stored.begin(), stored.end(), cases[i].bytes), stored.end());
        }
    }
}

} // namespace
} // namespace slx
