// What a file may always hold in pictures, decided where the user acts: a change that would
// take the file past it is refused with the limit named, nothing changed; a design built up
// to it saves and reads back.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CWXError.h"
#include "app/document/CProject.h"
#include "app/document/CReadBudget.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/editor/operations/COperationImageChangeBitmap.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationNewElement.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

constexpr uint64_t kCeiling = CReadBudget::kBasePixels;

std::vector<std::string> NamesListed(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class PictureLimitTest : public testing::Test, public DesignFixture
{
protected:
    /// The rest of the file holds all but `room` pixels of what a file may hold.
    void LeaveRoom(uint64_t room)
    {
        model->SetPixelsBeside([room] { return kCeiling - room; });
    }
    bool Insert(const tovu::P<CGraphicElement>& element)
    {
        const tovu::P<COperationNewElement> operation =
            COperationNewElement::Create(document, "Insert");
        operation->AddElement(element);
        return model->ApplyOperation(operation);
    }
    /// Expects `change` to be refused with the limit named and nothing changed or fired.
    void ExpectRefused(const std::function<void()>& change)
    {
        const int count = document->GetCount();
        const wxString undo = UndoName();
        const int modified = modifiedCount;
        try {
            change();
            ADD_FAILURE() << "not refused";
        } catch (const wxutil::CWXError& error) {
            const std::string message = error.GetMessage().utf8_string();
            EXPECT_NE(message.find("more than the 150.0 million a file may hold"),
                      std::string::npos)
                << message;
        }
        EXPECT_EQ(document->GetCount(), count);
        EXPECT_EQ(UndoName(), undo);
        EXPECT_EQ(modifiedCount, modified);
    }
};

TEST_F(PictureLimitTest, AChangeThatWouldTakeTheFilePastThePixelsItMayHoldIsRefused)
{
    LeaveRoom(100 * 100 + 1);
    // A picture that fills the room but for a pixel, then that pixel: taken.
    ASSERT_TRUE(Insert(Picture(10, 10, 20, 20, 100, 100)));
    const tovu::P<CGraphicElement> dot = Picture(40, 10, 5, 5, 1, 1);
    ASSERT_TRUE(Insert(dot));
    // One more pixel: refused, as an insertion and as a larger picture for one already there.
    ExpectRefused([&] { Insert(Picture(50, 10, 5, 5, 1, 1)); });
    const tovu::P<COperationImageChangeBitmap> larger =
        COperationImageChangeBitmap::Create(document);
    larger->SetOldBitmap(dynamic_cast<CGraphicImage&>(*dot).GetBitmap());
    larger->SetNewBitmap(wxBitmap(wxImage(2, 1)));
    larger->AddElement(dot);
    ExpectRefused([&] { model->ApplyOperation(larger); });
    EXPECT_EQ(dynamic_cast<CGraphicImage&>(*dot).GetBitmap().GetSize(), wxSize(1, 1));

    // A file already past it (read with the room its size gives) still takes every change
    // that adds no pixels.
    LeaveRoom(0);
    const tovu::P<COperationMove> move = COperationMove::Create(document, "Move");
    move->dx = 5;
    move->AddElement(dot);
    EXPECT_TRUE(model->ApplyOperation(move));
    // A design in no file has no such limit.
    model->SetPixelsBeside({});
    EXPECT_TRUE(Insert(Picture(50, 10, 5, 5, 1, 1)));
}

TEST_F(PictureLimitTest, APastedPictureThatWouldTakeTheFilePastItIsRefused)
{
    const ScratchFolder scratch;
    const std::string png = scratch / "pasted.png";
    ASSERT_TRUE(wxImage(40, 20).SaveFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t image/png -i " + png));
    for (int attempt = 0; attempt < 100 && !CClipboard::Get()->HasBitmap(); ++attempt)
        wxMilliSleep(20);
    CClipboardCommands clipboard{*model, user};
    LeaveRoom(40 * 20 - 1);
    ExpectRefused([&] { clipboard.Paste(); });
    LeaveRoom(40 * 20);
    clipboard.Paste();
    EXPECT_EQ(document->GetCount(), 1);
}

TEST_F(PictureLimitTest, ADesignAtThePixelsAFileMayHoldSavesAndReadsBackAlike)
{
    LoadShippedFormats();
    const ScratchFolder scratch;
    // Two flat pictures of 150 million pixels in all, in a file of a few kilobytes.
    const std::string image = "<image><center x=\"50\" y=\"50\"/><size width=\"80\" height=\"60\"/>"
                              "<attachment-bitmap name=\"%s\"/></image>";
    std::string elements;
    for (const char* name : {"image1.png", "image2.png"})
        elements += wxString::Format(wxString(image), name).utf8_string();
    const std::string pictures[] = {FlatPng(12000, 10000), FlatPng(6000, 5000)};
    ScratchFolder::write(scratch / "ceiling.slxprj", WriteArchive([&](CZipWriter& zip) {
                             zip.AddEntry("image1.png", pictures[0]);
                             zip.AddEntry("image2.png", pictures[1]);
                             zip.AddEntry(
                                 "project.xml",
                                 "<project><content/><formats/><booklet><item><graphic-document>"
                                     + elements + "</graphic-document></item></booklet></project>");
                         }));
    const auto project = CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(scratch / "ceiling.slxprj")));
    ASSERT_EQ(project->GetPicturePixels(), kCeiling);

    // In the editor, the design takes no further pixel.
    const tovu::P<CGraphicDocument> design =
        project->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument();
    document = design;
    model->SetDocument(design.get());
    model->SetPixelsBeside([&] { return project->GetPicturePixels(design.get()); });
    ExpectRefused([&] { Insert(Picture(50, 10, 5, 5, 1, 1)); });

    // Saved and read again, it holds the same pictures, byte for byte.
    project->Save(wxFileName(wxString::FromUTF8(scratch / "saved.slxprj")));
    const auto reopened = CProject::Create();
    reopened->Load(wxFileName(wxString::FromUTF8(scratch / "saved.slxprj")));
    EXPECT_EQ(reopened->GetPicturePixels(), kCeiling);
    const std::string saved = "'" + scratch / "saved.slxprj" + "'";
    std::vector<std::string> stored;
    for (const std::string& name : NamesListed(RunCommand("unzip -Z1 " + saved))) {
        if (name.ends_with(".png"))
            stored.push_back(RunCommand("unzip -p " + saved + " " + name));
    }
    EXPECT_EQ(stored, std::vector<std::string>(std::begin(pictures), std::end(pictures)));
}

} // namespace
} // namespace slx
