// What a file may always hold in pictures, decided where the user acts: a change that would
// take the file past it is refused with the limit named, nothing changed; a design built up
// to it saves and reads back.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CWXError.h"
#include "app/document/CProject.h"
#include "app/document/CPictureTally.h"
#include "app/document/CReadBudget.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/core/Enumerations.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CItem.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeItem.h"
#include "app/editor/operations/COperationAssignElement.h"
#include "app/editor/operations/COperationChangeTheme.h"
#include "app/editor/operations/COperationClearElement.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationImageChangeBitmap.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationNewElement.h"
#include "app/editor/operations/COperationSetRichTextBuffer.h"
#include "app/editor/operations/COperationStack.h"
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
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

constexpr uint64_t kCeiling = CReadBudget::kBasePixels;

/// A tally of `pixels` pixels and no stored bytes: the rest of a file made of bitmaps.
CPictureTally PixelsOnly(uint64_t pixels)
{
    CPictureTally tally;
    tally.AddPixels(pixels);
    return tally;
}

/// The pictures of `design`.
CPictureTally TallyOf(const CGraphicContainer& design)
{
    CPictureTally tally;
    design.TallyPictures(tally);
    return tally;
}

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
        model->SetPicturesBeside([room] { return PixelsOnly(kCeiling - room); });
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
            EXPECT_NE(message.find(" million a file may hold"), std::string::npos) << message;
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
    // Its pictures deleted come back with an undo, up to what it held when it was read, and
    // go again with a redo; no picture is added.
    const tovu::P<COperationDeleteElement> remove = COperationDeleteElement::Create(document);
    remove->AddElement(dot);
    ASSERT_TRUE(model->ApplyOperation(remove));
    ExpectRefused([&] { Insert(Picture(50, 10, 5, 5, 1, 1)); });
    model->Undo();
    EXPECT_EQ(model->GetUndoOperation(), move);
    EXPECT_TRUE(model->Redo());
    model->Undo();
    // A design in no file has no such limit.
    model->SetPicturesBeside({});
    EXPECT_TRUE(Insert(Picture(50, 10, 5, 5, 1, 1)));
}

template <class Element>
tovu::P<CGraphicElement> AddTo(CGraphicDocument& design, const tovu::P<Element>& element)
{
    design.AddElement(element);
    return element;
}

/// Counts its runs: the model's check must not run a change to weigh it.
class CountedInsert : public COperation
{
public:
    CountedInsert(const tovu::P<CGraphicDocument>& document,
                  const tovu::P<CGraphicElement>& element)
        : COperation(document, "Counted")
    {
        AddElement(element);
    }
    bool Do() override
    {
        ++runs;
        m_document->AddElement(m_elements.front());
        return true;
    }
    void Undo() override
    {
        ++runs;
        m_document->RemoveElement(m_elements.front().get());
    }
    PictureChange GetPictureChange() const override { return {PicturesOf(m_elements), {}}; }
    int runs = 0;
};

TEST_F(PictureLimitTest, FiguresOfARefusalReadApartAtTheEdge)
{
    const struct
    {
        uint64_t past;
        const char* figures;
    } cases[] = {
        {1, "150.000001 million pixels, more than the 150.000000 million"},
        {12'346, "150.01 million pixels, more than the 150.00 million"},
        {2'960'000, "153.0 million pixels, more than the 150.0 million"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figures);
        // A picture of 1000 x 100 pixels would take the file `past` pixels past the limit.
        model->SetPicturesBeside([&c] { return PixelsOnly(kCeiling + c.past - 100'000); });
        std::string message;
        try {
            Insert(Picture(10, 10, 5, 5, 1000, 100));
        } catch (const wxutil::CWXError& error) {
            message = error.GetMessage().utf8_string();
        }
        EXPECT_EQ(message,
                  std::string("This change is refused: the pictures of the file would "
                              "hold ")
                      + c.figures + " a file may hold.");
    }
}

TEST_F(PictureLimitTest, AChangeIsWeighedWithoutRunningItAndItsUndoAndRedoToo)
{
    // A change is run once, by the history, whether it is taken or refused.
    LeaveRoom(2 * 100 * 100);
    const tovu::P<CountedInsert> first =
        tovu::adopt(new CountedInsert(document, Picture(10, 10, 20, 20, 100, 100)));
    ASSERT_TRUE(model->ApplyOperation(first));
    EXPECT_EQ(first->runs, 1);
    const tovu::P<CountedInsert> second =
        tovu::adopt(new CountedInsert(document, Picture(40, 10, 20, 20, 100, 101)));
    ExpectRefused([&] { model->ApplyOperation(second); });
    EXPECT_EQ(second->runs, 0);

    // A picture deleted here while another design took the room it left: its undo would
    // take the file past the limit and is refused alike, and so is the redo of an insertion.
    const tovu::P<COperationDeleteElement> remove = COperationDeleteElement::Create(document);
    remove->AddElement(document->GetElement(0));
    ASSERT_TRUE(model->ApplyOperation(remove));
    LeaveRoom(100 * 100 - 1);
    ExpectRefused([&] { model->Undo(); });
    EXPECT_EQ(model->GetUndoOperation(), remove);
    LeaveRoom(100 * 100);
    model->Undo();
    model->Undo();
    EXPECT_EQ(first->runs, 2);
    LeaveRoom(100 * 100 - 1);
    const int modified = modifiedCount;
    EXPECT_THROW(model->Redo(), wxutil::CWXError);
    EXPECT_EQ(modifiedCount, modified);
    EXPECT_EQ(model->GetRedoOperation(), first);
    EXPECT_EQ(first->runs, 2);
}

TEST_F(PictureLimitTest, EveryChangeOfAPictureTellsWhatItAddsBeforeAndAfterItRan)
{
    LoadShippedFormats();
    const auto picture = [](int width, int height) {
        return Picture(10, 10, 20, 20, width, height);
    };
    const auto textWith = [](const wxSize& size) {
        const tovu::P<CGraphicText> text = TextElement("words", 10, 60);
        if (size != wxDefaultSize) {
            wxRichTextBuffer buffer;
            buffer.AddParagraph("words");
            buffer.AddImage(wxImage(size.x, size.y));
            text->SetRichTextBuffer(buffer);
        }
        return text;
    };
    const tovu::P<CItem> item = CItem::Create();
    item->SetItemFormat(CSheetItemFormat::NewInstance(ItemType::Booklet));
    const tovu::P<CTheme> theme = CTheme::Create();
    theme->FindItem(*item->GetFormat())->GetDocument()->AddElement(picture(70, 30));

    struct Case
    {
        const char* name;
        int64_t added;
        /// Fills the design and makes the change.
        std::function<tovu::P<COperation>(CGraphicDocument& design)> make;
    };
    const std::vector<Case> cases = {
        {"insertion", 30 * 20,
         [&](CGraphicDocument& design) {
             design.AddElement(picture(10, 10));
             const auto operation =
                 COperationNewElement::Create(tovu::P<CGraphicDocument>(&design));
             operation->AddElement(picture(30, 20));
             return tovu::P<COperation>(operation);
         }},
        {"deletion", -30 * 20,
         [&](CGraphicDocument& design) {
             const tovu::P<CGraphicElement> gone = picture(30, 20);
             design.AddElement(gone);
             design.AddElement(testing_support::Box(0, 0, 5, 5));
             const auto operation =
                 COperationDeleteElement::Create(tovu::P<CGraphicDocument>(&design));
             operation->AddElement(gone);
             operation->AddElement(design.GetElement(1));
             return tovu::P<COperation>(operation);
         }},
        {"clearing", -(30 * 20 + 4 * 4),
         [&](CGraphicDocument& design) {
             const auto operation = COperationClearElement::Create(nullptr, "Clear");
             operation->AddElement(AddTo(design, picture(30, 20)));
             operation->AddElement(AddTo(design, textWith(wxSize(4, 4))));
             return tovu::P<COperation>(operation);
         }},
        {"larger picture for two", 2 * (20 * 30 - 10 * 10),
         [&](CGraphicDocument& design) {
             const auto operation = COperationImageChangeBitmap::Create(nullptr);
             operation->SetOldBitmap(wxBitmap(wxImage(10, 10)));
             operation->SetNewBitmap(wxBitmap(wxImage(20, 30)));
             operation->AddElement(AddTo(design, picture(10, 10)));
             operation->AddElement(AddTo(design, picture(10, 10)));
             return tovu::P<COperation>(operation);
         }},
        {"text replaced", 50 * 40 - 8 * 8,
         [&](CGraphicDocument& design) {
             const auto operation = COperationSetRichTextBuffer::Create(nullptr);
             auto buffer = std::make_unique<wxRichTextBuffer>();
             buffer->AddImage(wxImage(50, 40));
             operation->SetNewBuffer(std::move(buffer));
             operation->AddElement(AddTo(design, textWith(wxSize(8, 8))));
             return tovu::P<COperation>(operation);
         }},
        {"properties of another", 2 * 6 * 6 - 3 * 3,
         [&](CGraphicDocument& design) {
             const auto operation =
                 COperationAssignElement::Create(nullptr, textWith(wxSize(6, 6)));
             operation->AddElement(AddTo(design, textWith(wxSize(3, 3))));
             operation->AddElement(AddTo(design, textWith(wxDefaultSize)));
             return tovu::P<COperation>(operation);
         }},
        {"background replaced", 40 * 40 - 30 * 20,
         [&](CGraphicDocument& design) {
             const tovu::P<CGraphicDocument> owner(&design);
             const auto remove = COperationDeleteElement::Create(owner);
             remove->AddElement(AddTo(design, picture(30, 20)));
             const auto insert = COperationNewElement::Create(owner);
             insert->AddElement(picture(40, 40));
             const auto stack = COperationStack::Create(owner, "Background");
             stack->Add(remove, false);
             stack->Add(insert, false);
             return tovu::P<COperation>(stack);
         }},
        {"theme", 70 * 30 - 12 * 12,
         [&](CGraphicDocument& design) {
             design.AddElement(picture(9, 9));
             const tovu::P<CGraphicElement> old = AddTo(design, picture(12, 12));
             old->SetTag("theme", true);
             const tovu::P<COperationChangeTheme> operation = tovu::adopt(
                 new COperationChangeTheme(tovu::P<CGraphicDocument>(&design), "Theme"));
             operation->theme = theme;
             operation->item = item;
             operation->content = CContent::Create();
             return tovu::P<COperation>(operation);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CGraphicDocument& design = *item->GetDocument();
        design.RemoveAll();
        const tovu::P<COperation> operation = test.make(design);
        const auto pixels = [&] { return static_cast<int64_t>(TallyOf(design).GetPixels()); };
        // The design as the change says it leaves it, from the design as it is now.
        const auto told = [&](bool undone) {
            CPictureTally after = TallyOf(design);
            const PictureChange change =
                undone ? operation->GetPictureChange().Reversed() : operation->GetPictureChange();
            after.Add(change.added);
            after.Remove(change.removed);
            return static_cast<int64_t>(after.GetPixels());
        };
        const int64_t before = pixels();
        EXPECT_EQ(told(false) - before, test.added);
        ASSERT_TRUE(operation->Do());
        EXPECT_EQ(pixels() - before, test.added);
        EXPECT_EQ(told(true), before);
        operation->Undo();
        EXPECT_EQ(pixels(), before);
        EXPECT_EQ(told(false) - before, test.added);
        ASSERT_TRUE(operation->Do());
        EXPECT_EQ(pixels() - before, test.added);
    }
}

TEST_F(PictureLimitTest, AProjectCountsEveryTargetTickedOrNotAndTheDesignsSetAside)
{
    LoadShippedFormats();
    CFormatsManager* formats = CFormatsManager::GetInstance();
    const auto project = CProject::Create();
    const tovu::P<CDocument> jewel = project->GetDocument(TargetType::JewelCase);
    jewel->enabled = true;
    jewel->SetFormat(tovu::P<CDocumentFormat>(formats->FindFormat("a4.jewel-case")));
    ASSERT_EQ(jewel->GetItemCount(), 2);
    jewel->GetItem(0)->GetDocument()->AddElement(Picture(10, 10, 20, 20, 100, 100));
    jewel->GetItem(1)->GetDocument()->AddElement(Picture(10, 10, 20, 20, 50, 50));
    const tovu::P<CDocument> dvd = project->GetDocument(TargetType::DVDCase);
    dvd->enabled = true;
    const tovu::P<CDocumentFormat> dvdFormat(
        formats->FindFormatWithItems({ItemType::DVDCase}, {false}));
    ASSERT_TRUE(dvdFormat);
    dvd->SetFormat(dvdFormat);
    const tovu::P<CGraphicDocument> design = dvd->GetItem(0)->GetDocument();
    design->AddElement(Picture(10, 10, 20, 20, 10, 10));
    const uint64_t jewelPixels = 100 * 100 + 50 * 50;

    // The jewel case unticked, then its designs set aside by a format without their items:
    // they come back with a tick or a format, so they count all the same.
    jewel->enabled = false;
    EXPECT_EQ(project->TallyPictures().GetPixels(), jewelPixels + 10 * 10);
    jewel->SetFormat(dvdFormat);
    ASSERT_EQ(jewel->GetItemCount(), 0);
    EXPECT_EQ(project->TallyPictures(design.get()).GetPixels(), jewelPixels);

    // In the editor of the DVD case, as its page counts (with the rest of a file at the
    // limit but for the jewel case's pictures and a few pixels): a picture that the jewel
    // case leaves no room for is refused.
    document = design;
    model->SetDocument(design.get());
    model->SetPicturesBeside([&] {
        CPictureTally beside = project->TallyPictures(design.get());
        beside.AddPixels(kCeiling - jewelPixels - 10 * 10 - 20);
        return beside;
    });
    EXPECT_TRUE(Insert(Picture(40, 10, 5, 5, 4, 5)));
    ExpectRefused([&] { Insert(Picture(50, 10, 5, 5, 1, 1)); });
}

TEST_F(PictureLimitTest, APastedPictureThatWouldTakeTheFilePastItIsRefused)
{
    const ScratchFolder scratch;
    const std::string png = scratch / "pasted.png";
    ASSERT_TRUE(wxImage(2000, 1000).SaveFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(0, testsupport::Shell("xclip -selection clipboard -t image/png -i " + png));
    for (int attempt = 0; attempt < 100 && !CClipboard::Get()->HasBitmap(); ++attempt)
        wxMilliSleep(20);
    CClipboardCommands clipboard{*model, user};
    // It comes with its bytes, which make room for 32 pixels each.
    const uint64_t room = 2000 * 1000 - 32 * ScratchFolder::read(png).size();
    LeaveRoom(room - 1);
    ExpectRefused([&] { clipboard.Paste(); });
    LeaveRoom(room);
    clipboard.Paste();
    EXPECT_EQ(document->GetCount(), 1);
}

TEST_F(PictureLimitTest, ADesignAtThePixelsAFileMayHoldSavesAndReadsBackAlike)
{
    LoadShippedFormats();
    const ScratchFolder scratch;
    // Two flat pictures of 150 million pixels in all, in a file of a few hundred kilobytes.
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
    const CPictureTally read = project->TallyPictures();
    ASSERT_EQ(read.GetPixels(), kCeiling);
    ASSERT_EQ(read.GetStoredBytes(), pictures[0].size() + pictures[1].size());
    ASSERT_EQ(read.GetPixelLimit(), kCeiling + 32 * read.GetStoredBytes());

    // In the editor, the design takes the pixels their stored bytes make room for (in
    // pictures kept without bytes), and not one more.
    const tovu::P<CGraphicDocument> design =
        project->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument();
    document = design;
    model->SetDocument(design.get());
    model->SetPicturesBeside([&] { return project->TallyPictures(design.get()); });
    const uint64_t room = read.GetPixelLimit() - read.GetPixels();
    ASSERT_TRUE(Insert(Picture(50, 10, 5, 5, 1000, static_cast<int>(room / 1000))));
    if (room % 1000 != 0) {
        ASSERT_TRUE(Insert(Picture(50, 20, 5, 5, static_cast<int>(room % 1000), 1)));
    }
    EXPECT_EQ(project->TallyPictures().GetExcess(), 0);
    ExpectRefused([&] { Insert(Picture(50, 30, 5, 5, 1, 1)); });

    // Saved and read again, it holds the same pictures, byte for byte.
    project->Save(wxFileName(wxString::FromUTF8(scratch / "saved.slxprj")));
    const auto reopened = CProject::Create();
    reopened->Load(wxFileName(wxString::FromUTF8(scratch / "saved.slxprj")));
    EXPECT_EQ(reopened->TallyPictures().GetPixels(), read.GetPixelLimit());
    const std::string saved = "'" + scratch / "saved.slxprj" + "'";
    std::vector<std::string> stored;
    for (const std::string& name : NamesListed(RunCommand("unzip -Z1 " + saved))) {
        if (name.ends_with(".png"))
            stored.push_back(RunCommand("unzip -p " + saved + " " + name));
    }
    EXPECT_EQ(stored, std::vector<std::string>(std::begin(pictures), std::end(pictures)));
}

/// A stand-in for a phone's photograph of 4000 x 3000 pixels: a JPEG whose header says so,
/// padded with comments to `bytes` bytes, the `number`th of its kind. Only its header is read.
std::string PhonePhoto(size_t bytes, int number)
{
    wxInitAllImageHandlers();
    std::string jpeg = EncodePicture(wxImage(8, 8), wxBITMAP_TYPE_JPEG);
    const size_t frame = jpeg.find("\xff\xc0");
    EXPECT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, std::string("\x0b\xb8\x0f\xa0", 4));
    // Comments of the most a segment holds, each its marker and length first.
    std::string comments;
    while (jpeg.size() + comments.size() < bytes) {
        comments.append("\xff\xfe\xff\xff", 4);
        comments.append(65533, static_cast<char>(number));
    }
    return jpeg.insert(2, comments);
}

/// An element showing the picture stored as `entry` holding `bytes`.
tovu::P<CGraphicImage> Stored(const std::string& bytes, const wxString& entry)
{
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    image->SetSize(40, 30);
    image->SetPicture(
        KeptPicture::Stored(std::make_shared<const std::string>(bytes), entry, entry));
    return image;
}

TEST_F(PictureLimitTest, PhotosMakeRoomWithTheirBytesAndFlatPicturesStayBounded)
{
    // Twenty photographs of 12 million pixels, 1 MB each: each is taken, though twelve hold
    // more pixels than a file of no bytes may hold.
    model->SetPicturesBeside([] { return CPictureTally(); });
    constexpr size_t kPhotoBytes = 1'000'000;
    for (int photo = 0; photo < 20; ++photo) {
        SCOPED_TRACE(photo);
        ASSERT_TRUE(Insert(Stored(PhonePhoto(kPhotoBytes, photo), "photo.jpg")));
    }
    const CPictureTally photos = TallyOf(*document);
    EXPECT_EQ(photos.GetPixels(), 20 * uint64_t(12'000'000));
    EXPECT_GE(photos.GetStoredBytes(), 20 * kPhotoBytes);
    // The same bytes shown again (the same file inserted twice, a copy pasted) are stored
    // once: they add nothing.
    ASSERT_TRUE(Insert(Stored(PhonePhoto(kPhotoBytes, 0), "again.jpg")));
    EXPECT_EQ(TallyOf(*document).GetPixels(), photos.GetPixels());
    EXPECT_EQ(TallyOf(*document).GetStoredBytes(), photos.GetStoredBytes());

    // Flat pictures of 150 million pixels in a few hundred kilobytes fill a design of their
    // own but for the little room their bytes make; a picture of 30 million pixels more is
    // refused, with what the file would hold.
    document = CGraphicDocument::Create();
    model->SetDocument(document.get());
    model->SetPicturesBeside([] { return CPictureTally(); });
    ASSERT_TRUE(Insert(Stored(FlatPng(12000, 10000), "flat1.png")));
    ASSERT_TRUE(Insert(Stored(FlatPng(6000, 5000), "flat2.png")));
    const CPictureTally flat = TallyOf(*document);
    const std::string more = FlatPng(5000, 6000);
    std::string message;
    ExpectRefused([&] {
        try {
            Insert(Stored(more, "flat3.png"));
        } catch (const wxutil::CWXError& error) {
            message = error.GetMessage().utf8_string();
            throw;
        }
    });
    EXPECT_NE(message.find("would hold 180.0 million pixels"), std::string::npos) << message;
    const wxString stored = CReadBudget::FormatSize(flat.GetStoredBytes() + more.size());
    EXPECT_NE(message.find(stored.utf8_string() + " of pictures stored"), std::string::npos)
        << message;
}

} // namespace
} // namespace slx
