/*
 * Builds small zip archives, reads them through CZipCatalogue, and checks what comes back or which
 * error spoilt bytes raise. Archives to be read come mostly from makeArchive, which uses the
 * toolkit's zip writer; writing is tested through CZipWriter with CZipResources on top.
 * OpenArchive puts a catalogue over such bytes, and the ZipCatalogueTest cases run once through
 * the zip stream and once in place. Damage is made by finding a signature or a name in a good
 * archive and changing bytes at a known distance from it, so those offsets depend on the zip, PNG
 * and JPEG layouts.
 */
#include "app/document/CContent.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/ZipContainerFile.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/XmlConversion.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::FullStream;
using testing_support::RunCommand;

using Writer = std::function<void(wxZipOutputStream&)>;

/// The bytes of an archive built by `write`.
std::string makeArchive(const Writer& write)
{
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        write(zip);
        // Closing writes the archive's directory, so it has to happen before the bytes are copied
        // out of memory below.
        EXPECT_TRUE(zip.Close());
    }
    std::string bytes(memory.GetLength(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// A catalogue over archive bytes that outlive it: reading through the toolkit's zip
/// stream, or the archive in place (`inPlace`, as container files are read).
struct OpenArchive
{
    explicit OpenArchive(const std::string& bytes, bool inPlace = false)
        : memory(bytes.data(), bytes.size()),
          zip(memory, wxConvUTF8),
          catalogue(inPlace ? CZipCatalogue::Create(bytes)
                            : CZipCatalogue::Create(zip, nullptr, wxString(), bytes.size()))
    {}

    // The order of these three matters: members are initialised as declared, zip reads from
    // memory, and the catalogue may read from zip. The memory stream doesn't copy the bytes, so a
    // temporary string must not be passed to the constructor.
    wxMemoryInputStream memory;
    wxZipInputStream zip;
    tovu::P<CZipCatalogue> catalogue;
};

// A failed ASSERT leaves only this function; the test that called it runs on.
void putRaw(wxZipOutputStream& zip, const char* name, const std::string& data)
{
    ASSERT_TRUE(zip.PutNextEntry(wxString::FromUTF8(name)));
    zip.Write(data.data(), data.size());
}

// Red rises with x and green with y, so neighbouring areas differ; at width 64 the last column has
// red 63 * 255 / 64 = 251. With alpha, only the top left pixel is transparent, which is enough for
// the picture to be stored as PNG instead of JPEG.
wxImage gradient(int width, int height, bool alpha)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, x * 255 / width, y * 255 / height, 128);
    }
    if (alpha) {
        // Creates the alpha channel with all pixels opaque; SetAlpha needs it to exist.
        image.InitAlpha();
        image.SetAlpha(0, 0, 0);
    }
    return image;
}

class ZipContainerTest : public testing::Test
{
protected:
    // The toolkit can encode and decode PNG and JPEG only once their handlers are registered.
    void SetUp() override { wxInitAllImageHandlers(); }
};

/// The same rules for both ways of reading (true: the archive in place).
class ZipCatalogueTest : public ZipContainerTest, public testing::WithParamInterface<bool>
{};

TEST_F(ZipContainerTest, ArchiveListsAttachmentsInOrderAndReadsBack)
{
    ScratchFolder folder;
    const std::string path = folder / "project.zip";
    const wxBitmap opaque(gradient(40, 30, false));
    const wxBitmap transparent(gradient(20, 10, true));

    auto content = CContent::Create();
    content->title = "Best Of";
    auto item = CContentItem::Create();
    item->title = "Intro";
    item->hasTitle = true;
    item->SetThumbnail(&transparent);
    content->AddItem(item);
    content->AddItem(CContentItem::Create());
    {
        wxFFileOutputStream file(wxString::FromUTF8(path));
        CZipWriter zip(file);
        auto resources = CZipResources::Create(zip);
        CXmlDocument document;
        document.SetRoot("project");
        wxRichTextBuffer text;
        text.AddParagraph(wxString::FromUTF8("Grüße & \"Live\""));
        // The writing order fixes the names in the listing below. Texts and pictures share one
        // counter: text0, then image1 for the opaque bitmap, image2 for the thumbnail and image3
        // for the last bitmap. The item without a thumbnail uses no number.
        resources->WriteRichText(document.GetRoot(), "attachment-richtextbuffer", text);
        resources->WriteBitmap(opaque, document.GetRoot(), "attachment-bitmap");
        content->WriteXml(AppendXmlChild(document.GetRoot(), "content"), resources.get());
        // From here on the same opaque bitmap, stored as image1.jpg before, is written as PNG.
        resources->pngOnly = true;
        resources->WriteBitmap(opaque, document.GetRoot(), "attachment-bitmap");
        std::string xml;
        ASSERT_TRUE(document.Write(2, xml));
        // Has to come last: each attachment enters its name in the document when it is written, so
        // the XML is complete only after all of them.
        zip.AddEntry("project.xml", xml);
        zip.Close();
    }

    // unzip and xmllint check the archive independently of the toolkit's zip reader used further
    // down. The file is closed by then, as its stream ended with the block above.
    const std::string listing = RunCommand("unzip -Z1 '" + path + "'");
    EXPECT_EQ(listing, "text0.xml\nimage1.jpg\nimage2.png\nimage3.png\nproject.xml\n");
    RunCommand("unzip -l '" + path + "' >/dev/null");
    RunCommand("unzip -p '" + path + "' text0.xml | xmllint --noout -");
    RunCommand("unzip -tq '" + path + "' >/dev/null");

    wxFFileInputStream file(wxString::FromUTF8(path));
    wxZipInputStream zip(file, wxConvUTF8);
    auto skin = CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(folder.path())));
    auto catalogue = CZipCatalogue::Create(zip, skin.get());
    wxZipEntry* entry = catalogue->FindEntry("project.xml");
    ASSERT_NE(entry, nullptr);
    std::string xml;
    ASSERT_TRUE(catalogue->ReadEntry(*entry, xml));
    CXmlDocument document;
    testing_support::ParseXml(document, xml);
    ASSERT_TRUE(document.IsOk());
    const CXmlNode* root = document.GetRoot();
    // The root has two children of this name; the first one is found, so the name is that of the
    // JPEG and not image3.png.
    EXPECT_EQ(FindXmlChild(root, "attachment-bitmap")->GetAttribute("name"), "image1.jpg");
    auto text = catalogue->ReadRichText(root, "attachment-richtextbuffer");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), wxString::FromUTF8("Grüße & \"Live\""));
    // A text that was read takes its basic paragraph style from the skin given to the catalogue.
    EXPECT_EQ(text->GetBasicStyle().GetParagraphStyleName(),
              skin->GetNormalTextStyle().GetParagraphStyleName());

    auto picture = catalogue->ReadBitmap(root, "attachment-bitmap");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize(), wxSize(40, 30));

    auto read = CContent::Create();
    read->ReadXml(FindXmlChild(root, "content"), catalogue.get());
    ASSERT_EQ(read->GetItemCount(), 2);
    const wxBitmap* thumbnail = read->GetItem(0)->GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    const wxImage expected = transparent.ConvertToImage();
    const wxImage actual = thumbnail->ConvertToImage();
    ASSERT_EQ(actual.GetSize(), expected.GetSize());
    // PNG loses nothing, so all 20 x 10 x 3 = 600 colour bytes must match. The sizes are asserted
    // first, or the comparison could run past the end of the smaller picture.
    EXPECT_EQ(0, memcmp(actual.GetData(), expected.GetData(), 20 * 10 * 3));
    ASSERT_TRUE(actual.HasAlpha());
    EXPECT_EQ(actual.GetAlpha(0, 0), 0);
    EXPECT_FALSE(read->GetItem(1)->HasThumbnail());
}

/// Reads the bitmap named `name` from `archive` and writes it into a new archive; the bytes
/// of the new entry image0.*, after `change` has had the bitmap.
std::string rewrite(const std::string& archive, const wxString& name,
                    const std::function<void(wxBitmap&)>& change, wxString& written)
{
    OpenArchive opened(archive);
    auto& catalogue = opened.catalogue;
    auto bitmap =
        catalogue->LoadBitmap(name, name.EndsWith("png") ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG);
    EXPECT_NE(bitmap, nullptr);
    // The loaded bitmap is dropped before the copy is written, so the stored bytes must be found
    // through the copy and not through the first object.
    wxBitmap copy = *bitmap;
    bitmap.reset();
    change(copy);
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("element");
    const std::string out = testing_support::WriteArchive([&](CZipWriter& zip) {
        CZipResources::Create(zip)->WriteBitmap(copy, &node, "attachment-bitmap");
    });
    // WriteBitmap adds a child to the node and enters there the name it chose for the entry.
    written = node.GetChildren()->GetAttribute("name");
    OpenArchive openedAgain(out);
    auto& catalogueAgain = openedAgain.catalogue;
    std::string bytes;
    EXPECT_TRUE(catalogueAgain->ReadEntry(*catalogueAgain->FindEntry(written), bytes));
    return bytes;
}

TEST_F(ZipContainerTest, UnchangedPicturesKeepTheirBytes)
{
    // Each format makes two passes: with no change the bytes and the format stay, and after
    // drawing the picture is encoded anew. The original is opaque in both, so the changed PNG
    // comes back as image0.jpg.
    for (const wxBitmapType type : {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG}) {
        const bool png = type == wxBITMAP_TYPE_PNG;
        SCOPED_TRACE(png ? "png" : "jpg");
        const char* name = png ? "image7.png" : "image7.jpg";
        const std::string original = EncodePicture(gradient(64, 48, false), type);
        const std::string archive =
            makeArchive([&](wxZipOutputStream& zip) { putRaw(zip, name, original); });

        wxString written;
        EXPECT_EQ(rewrite(
                      archive, name, [](wxBitmap&) {}, written),
                  original);
        EXPECT_EQ(written, png ? "image0.png" : "image0.jpg");

        const std::string changed = rewrite(
            archive, name,
            [](wxBitmap& bitmap) {
                // The DC ends with the lambda and so releases the bitmap before it is written; a
                // bitmap still selected into a DC must not be used elsewhere.
                wxMemoryDC dc(bitmap);
                dc.SetPen(*wxRED_PEN);
                dc.DrawLine(0, 0, 30, 30);
            },
            written);
        EXPECT_NE(changed, original);
        wxMemoryInputStream in(changed.data(), changed.size());
        const wxImage image(in, wxBITMAP_TYPE_JPEG);
        EXPECT_TRUE(image.IsOk()); // an opaque picture is stored again as JPEG
        EXPECT_EQ(written, "image0.jpg");
    }
}

/// The bytes of the picture entry that `image` writes into a new archive, and its name.
std::string writtenPicture(const CGraphicImage& image, bool pngOnly, wxString& name)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("image");
    const std::string out = testing_support::WriteArchive([&](CZipWriter& zip) {
        const tovu::P<CZipResources> resources = CZipResources::Create(zip);
        resources->pngOnly = pngOnly;
        image.WriteXml(&node, resources.get());
    });
    const CXmlNode* child = FindXmlChild(&node, "attachment-bitmap");
    // An image that wrote no attachment gives an empty name.
    name = child ? child->GetAttribute("name") : wxString();
    OpenArchive again(out);
    std::string bytes;
    // The pointer is tested before it is used, so a missing entry fails the check below and the
    // function still returns.
    wxZipEntry* entry = again.catalogue->FindEntry(name);
    EXPECT_TRUE(entry && again.catalogue->ReadEntry(*entry, bytes)) << name;
    return bytes;
}

TEST_F(ZipContainerTest, DesignPicturesAreDecodedWhenFirstUsedAndWrittenBackAsRead)
{
    const std::string jpeg = EncodePicture(gradient(64, 48, false), wxBITMAP_TYPE_JPEG);
    const std::string png = EncodePicture(gradient(20, 10, true), wxBITMAP_TYPE_PNG);
    // The frame header (64 x 48) reads, but the scan is cut off: the picture cannot decode.
    const std::string noScan = jpeg.substr(0, jpeg.find("\xff\xda"));
    const std::string archive = makeArchive([&](wxZipOutputStream& zip) {
        putRaw(zip, "a.jpg", jpeg);
        putRaw(zip, "b.png", png);
        putRaw(zip, "c.jpg", noScan);
    });
    OpenArchive opened(archive, true);
    // The XML is gone when this returns, so the image must by then hold whatever it needs for
    // decoding later.
    const auto read = [&](const char* entry) {
        CXmlDocument nodeXml;
        CXmlNode& node = *nodeXml.SetRoot("image");
        SetXmlString(AppendXmlChild(&node, "attachment-bitmap"), "name", entry);
        const tovu::P<CGraphicImage> image = CGraphicImage::Create();
        image->ReadXml(&node, opened.catalogue.get());
        return image;
    };
    // Kept as stored, though it shows nothing.
    const tovu::P<CGraphicImage> damaged = read("c.jpg");
    // A picture that cannot be decoded still counts as present; if it counted as empty, saving
    // would lose it.
    EXPECT_FALSE(damaged->IsEmpty());
    EXPECT_TRUE(damaged->HasUnreadablePicture());
    wxString damagedName;
    EXPECT_EQ(writtenPicture(*damaged, false, damagedName), noScan);

    const struct
    {
        const char* entry;
        const std::string& bytes;
        wxSize size;
    } cases[] = {{"a.jpg", jpeg, wxSize(64, 48)}, {"b.png", png, wxSize(20, 10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const tovu::P<CGraphicImage> image = read(c.entry);
        EXPECT_FALSE(image->IsEmpty());
        // Copied before the first decode, so the copy too must carry the undecoded bytes and
        // decode them by itself, which its size shows below.
        const tovu::P<CGraphicImage> copy = CGraphicImage::Create();
        copy->Assign(*image);
        wxString name;
        // Not decoded yet, and after it was: the bytes as read.
        EXPECT_EQ(writtenPicture(*image, false, name), c.bytes);
        EXPECT_EQ(image->GetBitmap().GetSize(), c.size);
        EXPECT_EQ(writtenPicture(*image, false, name), c.bytes);
        EXPECT_EQ(copy->GetBitmap().GetSize(), c.size);
        // Where pictures encoded anew are PNG (the clipboard), a JPEG keeps its bytes too.
        EXPECT_EQ(writtenPicture(*read(c.entry), true, name), c.bytes);
        // The number starts at 0 for each new archive and the ending follows the stored format:
        // a.jpg is written as image0.jpg, also when pngOnly is set.
        EXPECT_EQ(name, wxString("image0.") + wxString(c.entry).AfterLast('.'));
    }
}

// The check at load runs the decoders without keeping pixels; it must refuse exactly what
// the full decode refuses, for every way a stored picture can be spoilt.
TEST_F(ZipContainerTest, PictureCheckAgreesWithTheDecoder)
{
    const struct
    {
        const char* label;
        std::string bytes;
        int type;
    } pictures[] = {
        {"baseline jpeg", EncodePicture(gradient(64, 48, false), wxBITMAP_TYPE_JPEG),
         wxBITMAP_TYPE_JPEG},
        {"progressive jpeg", ScratchFolder::read(std::string(TEST_DATA_DIR) + "/progressive.jpg"),
         wxBITMAP_TYPE_JPEG},
        {"png with alpha", EncodePicture(gradient(20, 10, true), wxBITMAP_TYPE_PNG),
         wxBITMAP_TYPE_PNG},
        {"interlaced png", ScratchFolder::read(std::string(TEST_DATA_DIR) + "/interlaced.png"),
         wxBITMAP_TYPE_PNG},
    };
    for (const auto& picture : pictures) {
        const std::string& whole = picture.bytes;
        const size_t size = whole.size();
        std::vector<std::pair<std::string, std::string>> variants = {
            {"whole", whole},
            {"trailing bytes", whole + std::string(100, 'x')},
        };
        // The cuts reach from the middle of the data to the very end. A PNG ends in a chunk of 12
        // bytes, so size - 12 takes away just that one; a JPEG ends in a marker of 2 bytes, which
        // size - 2 takes away.
        for (const size_t cut : {size / 4, size / 2, size * 3 / 4, size - 12, size - 2})
            variants.emplace_back("cut at " + std::to_string(cut), whole.substr(0, cut));
        for (const size_t at : {size / 3, size / 2, size * 2 / 3, size - 20}) {
            std::string flipped = whole;
            // XOR with a value other than zero changes the byte whatever it was, so no variant
            // equals the whole picture by chance.
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
            variants.emplace_back("byte changed at " + std::to_string(at), flipped);
        }
        for (const auto& [variant, bytes] : variants) {
            SCOPED_TRACE(std::string(picture.label) + ", " + variant);
            // Both start as false, so an error raised counts as a refusal just like a picture that
            // is not OK. The two functions may refuse in different ways; only the verdict is
            // compared.
            bool decodes = false;
            bool checks = false;
            try {
                decodes = DecodePicture(bytes, picture.type, "'p'").IsOk();
            } catch (const wxutil::CWXError&) {
            }
            try {
                checks = PictureDecodes(bytes, picture.type, "'p'");
            } catch (const wxutil::CWXError&) {
            }
            EXPECT_EQ(checks, decodes);
            // Without this the test would also pass if both refused everything.
            if (variant == "whole") {
                EXPECT_TRUE(checks);
            }
        }
    }
}

TEST_F(ZipContainerTest, UnreadableRichTextIsLoggedAndGivesABuffer)
{
    const std::string archive = makeArchive(
        [](wxZipOutputStream& zip) { putRaw(zip, "text0.xml", "<richtext><paragraph>"); });
    OpenArchive opened(archive);
    ScratchFolder folder;
    auto skin = CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(folder.path())));
    // The catalogue inside OpenArchive has no skin, so a second one with a skin is put over the
    // same stream.
    auto catalogue = CZipCatalogue::Create(opened.zip, skin.get());
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("text");
    SetXmlString(AppendXmlChild(&node, "attachment-richtextbuffer"), "name", "text0.xml");

    wxLogBuffer* log = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(log);
    auto buffer = catalogue->ReadRichText(&node, "attachment-richtextbuffer");
    const wxString logged = log->GetBuffer();
    // SetActiveTarget returns the target it replaces, here log, which is deleted. The text was
    // copied out before, and the old target is back before the first ASSERT, which could otherwise
    // leave the test with the buffer still active.
    delete wxLog::SetActiveTarget(previous);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetText(), "");
    EXPECT_NE(logged.Find("text0.xml"), wxNOT_FOUND) << logged;
    // Null means that the element has no such attachment; one that cannot be read gives an empty
    // buffer, as above.
    EXPECT_EQ(catalogue->ReadRichText(&node, "other"), nullptr);
}

TEST_P(ZipCatalogueTest, LookupRules)
{
    const std::string jpeg = EncodePicture(gradient(8, 8, false), wxBITMAP_TYPE_JPEG);
    const std::string png = EncodePicture(gradient(3, 3, false), wxBITMAP_TYPE_PNG);
    const std::string archive = makeArchive([&](wxZipOutputStream& zip) {
        // The two entries of one name differ in width, 8 and 3, so the width tells which one was
        // taken.
        putRaw(zip, "same.png", jpeg);
        putRaw(zip, "same.png", png);
        putRaw(zip, "IMAGE1.JPG", jpeg);
        putRaw(zip, "image2.jpeg", jpeg);
        putRaw(zip, "image3.gif", jpeg);
        putRaw(zip, "image4", jpeg);
        putRaw(zip, "bild-ä.png", png);
        putRaw(zip, "folder/inner.png", png);
    });
    OpenArchive opened(archive, GetParam());
    auto& catalogue = opened.catalogue;

    auto bitmapOf = [&](const char* name) {
        CXmlDocument nodeXml;
        CXmlNode& node = *nodeXml.SetRoot("element");
        CXmlNode* child = node.AppendChild("attachment-bitmap");
        // With null the attribute is left out, which is a different case from an empty name; both
        // must give no bitmap.
        if (name)
            child->SetAttribute("name", wxString::FromUTF8(name));
        return catalogue->ReadBitmap(&node, "attachment-bitmap");
    };
    auto same = bitmapOf("same.png");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetWidth(), 3); // the later entry of the name
    EXPECT_NE(bitmapOf("IMAGE1.JPG"), nullptr);
    EXPECT_NE(bitmapOf("bild-ä.png"), nullptr);
    // The first differs from its entry in case only. The next three exist and hold a good JPEG,
    // but their names don't end in a way that is accepted for pictures. The last two match no
    // entry.
    for (const char* name :
         {"image1.jpg", "image2.jpeg", "image3.gif", "image4", "", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bitmapOf(name), nullptr);
    }
    EXPECT_EQ(bitmapOf(nullptr), nullptr);
    // Compares pointers: both spellings must lead to the same entry object, not just to equal
    // data.
    EXPECT_EQ(catalogue->FindEntry("./same.png"), catalogue->FindEntry("same.png"));
    for (const char* name : {"folder/inner.png", "/folder/inner.png", "./folder/inner.png"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(bitmapOf(name), nullptr);
    }
    // Asserts that the entry is there, so the next comparison cannot pass as null against null.
    EXPECT_NE(catalogue->FindEntry("folder/inner.png"), nullptr);
    EXPECT_EQ(catalogue->FindEntry("folder/inner.png/"), catalogue->FindEntry("folder/inner.png"));
    // The data must be of the type asked for: a JPEG read as PNG gives null and raises nothing.
    EXPECT_EQ(catalogue->LoadBitmap("IMAGE1.JPG", wxBITMAP_TYPE_PNG), nullptr);
}

// Turns a raised CWXError into its message, so that tests can search it. Other exceptions pass
// through and fail the test, and "no error" contains none of the words that are searched for.
template <class Call>
std::string errorOf(Call call)
{
    try {
        call();
    } catch (const wxutil::CWXError& error) {
        return error.GetMessage().utf8_string();
    }
    return "no error";
}

TEST_P(ZipCatalogueTest, DamageAndOversizeAreErrors)
{
    // The directory of a damaged archive: FindEntry raises.
    std::string damaged = makeArchive([](wxZipOutputStream& zip) { putRaw(zip, "a.xml", "<a/>"); });
    // The record that ends a zip file has 22 bytes when there is no comment. Cutting 10 leaves its
    // start in place but makes it incomplete.
    const std::string truncated = damaged.substr(0, damaged.size() - 10);
    for (const std::string& bytes : {truncated, std::string("no zip at all")}) {
        // Building the catalogue stands outside errorOf, so it must not raise on such bytes; the
        // first lookup does.
        OpenArchive opened(bytes, GetParam());
        auto& catalogue = opened.catalogue;
        EXPECT_NE(errorOf([&] { catalogue->FindEntry("a.xml"); }).find("damaged"),
                  std::string::npos);
    }

    // A data error inside an entry: ReadEntry raises.
    const std::string text(5000, 'x');
    std::string broken = makeArchive([&](wxZipOutputStream& zip) { putRaw(zip, "a.xml", text); });
    // The name is first found in the entry's local header. Its five letters and four bytes more
    // lead past the name to a byte near the start of the entry's data.
    const size_t inside = broken.find("a.xml") + 5 + 4;
    broken[inside] = static_cast<char>(broken[inside] ^ 0x55);
    {
        OpenArchive opened(broken, GetParam());
        auto& catalogue = opened.catalogue;
        std::string bytes;
        wxZipEntry* entry = catalogue->FindEntry("a.xml");
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(errorOf([&] { catalogue->ReadEntry(*entry, bytes); }), "no error");
    }

    // An entry above the cap: ReadEntry raises. A picture may be larger; what it unpacks to
    // counts against what the whole archive may unpack to.
    const std::string large = makeArchive([](wxZipOutputStream& zip) {
        // One byte over the cap. Zeros pack to very little, so the archive stays small although it
        // unpacks to a lot. The two messages looked for below differ, which shows that the picture
        // is refused by another limit than the XML.
        putRaw(zip, "big.xml", std::string(CZipCatalogue::kMaxEntrySize + 1, '\0'));
        putRaw(zip, "big.png", std::string(CZipCatalogue::kMaxEntrySize + 1, '\0'));
    });
    {
        OpenArchive opened(large, GetParam());
        auto& catalogue = opened.catalogue;
        std::string bytes;
        wxZipEntry* entry = catalogue->FindEntry("big.xml");
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(errorOf([&] { catalogue->ReadEntry(*entry, bytes); }).find("larger than 64 MiB"),
                  std::string::npos);
        EXPECT_NE(errorOf([&] {
                      catalogue->LoadBitmap("big.png", wxBITMAP_TYPE_PNG);
                  }).find("is refused: unpacked"),
                  std::string::npos);
    }

    // Pictures announcing more than the limits: LoadBitmap raises before decoding, also when
    // a stray byte stands before the JPEG frame header (the decoder skips it).
    std::string png = EncodePicture(gradient(2, 2, false), wxBITMAP_TYPE_PNG);
    // Width and height start at byte 16 of a PNG, after 8 bytes of signature, 4 of length and 4 of
    // chunk type, with the high byte first: 0x2ee0 is 12000 and 0x2711 is 10001. The header's
    // checksum is not renewed, but the size must be refused before that matters.
    png.replace(16, 8, std::string("\x00\x00\x2e\xe0\x00\x00\x27\x11", 8)); // 12000 x 10001
    std::string jpeg = EncodePicture(gradient(2, 2, false), wxBITMAP_TYPE_JPEG);
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    // After the frame marker come 2 bytes of marker, 2 of length and 1 of precision, so height and
    // width stand at + 5 with 2 bytes each; 0x4e20 is 20000.
    jpeg.replace(frame + 5, 4, std::string("\x4e\x20\x4e\x20", 4)); // 20000 x 20000
    std::string stray = jpeg;
    stray.insert(frame, 1, '\0');
    const std::string pictures = makeArchive([&](wxZipOutputStream& zip) {
        putRaw(zip, "huge.png", png);
        putRaw(zip, "huge.jpg", jpeg);
        putRaw(zip, "stray.jpg", stray);
    });
    OpenArchive opened(pictures, GetParam());
    auto& catalogue = opened.catalogue;
    for (const auto& [name, type] : {std::pair{"huge.png", wxBITMAP_TYPE_PNG},
                                     {"huge.jpg", wxBITMAP_TYPE_JPEG},
                                     {"stray.jpg", wxBITMAP_TYPE_JPEG}}) {
        SCOPED_TRACE(name);
        // LoadBitmap must raise here and not return null, and the message must name the picture as
        // well as the reason.
        const std::string error = errorOf([&] { catalogue->LoadBitmap(name, type); });
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

// Each TEST_P runs twice, and the suffix in the test's name tells how the archive was read. Such
// suffixes may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reading, ZipCatalogueTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "InPlace" : "ThroughStream";
                         });

TEST_F(ZipContainerTest, InPlaceReadingChecksEveryEntryAgainstItsDirectory)
{
    const std::string text(3000, 'x');
    const std::string good = makeArchive([&](wxZipOutputStream& zip) {
        ASSERT_TRUE(zip.PutNextEntry("stored.xml"));
        // Level 0 stores the bytes as they are and 6 packs them. The first damage below needs the
        // stored form, because it looks for the letters themselves.
        zip.SetLevel(0);
        zip.Write(text.data(), text.size());
        ASSERT_TRUE(zip.PutNextEntry("packed.xml"));
        zip.SetLevel(6);
        zip.Write(text.data(), text.size());
    });
    // This signature starts a directory record. The first one found belongs to stored.xml, as the
    // directory keeps the order of the entries.
    const size_t directory = good.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* entry;
    };
    // Each case leaves the directory readable and spoils what it points to. The changed letter
    // keeps the size, so only the checksum can show it. The lost header is the last one before the
    // directory, which is that of packed.xml.
    const Case cases[] = {
        {"a stored byte changed", [](std::string& b) { b[b.find("xxx")] = 'y'; }, "stored.xml"},
        {"local header lost",
         [](std::string& b) { b[b.rfind("PK\x03\x04", b.find("PK\x01\x02"))] = 'Q'; },
         "packed.xml"},
        {"offset past the end",
         [directory](std::string& b) {
             // Starting 4 bytes on skips the first record's signature and finds the one of
             // packed.xml. Byte 42 of a record holds the offset of the local header, low byte
             // first; the new value 0x7ffffff0 lies far beyond the archive.
             const size_t second = b.find("PK\x01\x02", directory + 4);
             b.replace(second + 42, 4, "\xf0\xff\xff\x7f");
         },
         "packed.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        OpenArchive opened(bytes, true);
        std::string read;
        wxZipEntry* entry = opened.catalogue->FindEntry(c.entry);
        // The entry must be found in spite of the damage, which shows only when it is read.
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(errorOf([&] { opened.catalogue->ReadEntry(*entry, read); }).find("damaged"),
                  std::string::npos);
    }
    // The undamaged archive must read in full, or the refusals above would prove nothing.
    OpenArchive opened(good, true);
    for (const char* name : {"stored.xml", "packed.xml"}) {
        std::string read;
        ASSERT_TRUE(opened.catalogue->ReadEntry(*opened.catalogue->FindEntry(name), read));
        EXPECT_EQ(read, text);
    }
}

TEST_F(ZipContainerTest, LargeStoredEntriesOfAFileReadApartAndOnlyByThemselves)
{
    // Large stored entries are read into buffers of their own: the first before a small
    // deflated one, the second ending in the file's last 64 KiB, which are read first.
    std::string first(200000, 'a');
    // Every seventh byte follows its position, so data read a few bytes too early or too late
    // would not compare equal.
    for (size_t i = 0; i < first.size(); i += 7)
        first[i] = static_cast<char>(i);
    const std::string second(100000, 'b');
    const std::string text(3000, 'x');
    // A local header inside the first entry's data, which another record names.
    const std::string fake = std::string("PK\x03\x04", 4) + std::string(26, '\0');
    first.replace(1000, fake.size(), fake);
    const std::string good = makeArchive([&](wxZipOutputStream& zip) {
        zip.SetLevel(0);
        putRaw(zip, "first.bin", first);
        zip.SetLevel(6);
        putRaw(zip, "small.xml", text);
        zip.SetLevel(0);
        putRaw(zip, "second.bin", second);
    });
    // Finds where the data starts by its first 64 bytes, so the length of the local header before
    // it need not be known.
    const size_t firstData = good.find(first.substr(0, 64));
    ASSERT_NE(firstData, std::string::npos);
    std::string hostile = good;
    // The second directory record belongs to the second entry. The assertion checks that by the
    // name, which stands 46 bytes into the record, before the offset is overwritten.
    const size_t record = hostile.find("PK\x01\x02", hostile.find("PK\x01\x02") + 4);
    ASSERT_EQ(hostile.compare(record + 46, 9, "small.xml"), 0);
    const uint32_t inside = static_cast<uint32_t>(firstData + 1000);
    // Writes the offset low byte first into byte 42 of the record, so that small.xml now claims
    // the header planted 1000 bytes into the data of first.bin.
    for (int i = 0; i < 4; ++i)
        hostile[record + 42 + i] = static_cast<char>(inside >> (8 * i));

    ScratchFolder folder;
    // The cast gives both pointers one type, which the list needs. The loop later compares
    // addresses to tell the two archives apart.
    for (const std::string* bytes : {&good, static_cast<const std::string*>(&hostile)}) {
        const std::string path = folder / "archive.zip";
        ScratchFolder::write(path, *bytes);
        CZipContainerReader reader{wxFileName(wxString::FromUTF8(path))};
        CZipCatalogue& catalogue = reader.GetCatalogue();
        const std::pair<const char*, const std::string*> stored[] = {{"first.bin", &first},
                                                                     {"second.bin", &second}};
        // The large entries must read right in both archives: a bad record of another entry must
        // not affect them.
        for (const auto& [name, expected] : stored) {
            std::string read;
            ASSERT_TRUE(catalogue.ReadEntry(*catalogue.FindEntry(name), read));
            EXPECT_EQ(read, *expected) << name;
        }
        std::string read;
        if (bytes == &good) {
            ASSERT_TRUE(catalogue.ReadEntry(*catalogue.FindEntry("small.xml"), read));
            EXPECT_EQ(read, text);
        } else {
            // Its header lies in bytes read apart: refused, never read from the archive's
            // memory, which does not hold them.
            EXPECT_NE(errorOf([&] {
                          catalogue.ReadEntry(*catalogue.FindEntry("small.xml"), read);
                      }).find("damaged"),
                      std::string::npos);
        }
    }
}

TEST_F(ZipContainerTest, EntriesAfterADamagedOneReadRight)
{
    // One decoder unpacks every entry of an archive in memory: whatever a damaged entry left
    // in it must not reach the next. Texts of some variety, so that they are packed with
    // codes of their own, as a project's are.
    auto textOf = [](size_t size) {
        // Numbers and runs of letters change from one paragraph to the next: the text starts with
        // number 0 and no letter, then 856 and "a", then 703 and "aa". It is cut to the exact
        // size, often inside a tag, which does no harm as it is never parsed.
        std::string text;
        for (size_t i = 0; text.size() < size; ++i)
            text += "<p n=\"" + std::to_string(i * 7919 % 1009) + "\">" + std::string(i % 7, 'a')
                + "</p>";
        return text.substr(0, size);
    };
    const std::string small = textOf(210);
    const std::string large = textOf(200000);
    const std::string good = makeArchive([&](wxZipOutputStream& zip) {
        putRaw(zip, "bad.xml", textOf(3000));
        putRaw(zip, "small.xml", small);
        putRaw(zip, "large.xml", large);
    });
    const size_t directory = good.find("PK\x01\x02"); // bad.xml's
    ASSERT_NE(directory, std::string::npos);
    // Gives a function that adds change to a 32-bit field of bad.xml's directory record, stored
    // low byte first. In the cases below field 24 is the unpacked size, where -1 turns 3000 into
    // 2999, and field 20 the packed size. A negative change works because unsigned addition wraps
    // around.
    auto addTo = [directory](size_t field, int change) {
        return [directory, field, change](std::string& b) {
            uint32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = value << 8 | static_cast<unsigned char>(b[directory + field + i]);
            value += static_cast<uint32_t>(change);
            for (int i = 0; i < 4; ++i)
                b[directory + field + i] = static_cast<char>(value >> (8 * i));
        };
    };
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"a packed byte changed",
         [](std::string& b) {
             // bad.xml's data follows the first local header, its name and its extra field.
             const size_t data =
                 30 + static_cast<unsigned char>(b[26]) + static_cast<unsigned char>(b[28]);
             // Twenty bytes into the packed data, so the decoder has already begun to unpack when
             // it meets the change.
             b[data + 20] = static_cast<char>(b[data + 20] ^ 0x5a);
         }},
        {"unpacks to more than announced", addTo(24, -1)},
        {"unpacks to less than announced", addTo(24, 1)},
        {"ends past its packed bytes", addTo(20, -40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        OpenArchive opened(bytes, true);
        auto& catalogue = *opened.catalogue;
        // The damaged entry is read twice, and after it once a small and once a large entry; the
        // small one also follows the large one. That way state left behind by either kind of
        // reading would show.
        for (const char* name : {"bad.xml", "small.xml", "bad.xml", "large.xml", "small.xml"}) {
            SCOPED_TRACE(name);
            std::string read;
            wxZipEntry* entry = catalogue.FindEntry(name);
            ASSERT_NE(entry, nullptr);
            // Compares as std::string, because two const char pointers would compare by address.
            if (name == std::string("bad.xml")) {
                EXPECT_NE(errorOf([&] { catalogue.ReadEntry(*entry, read); }).find("damaged"),
                          std::string::npos);
                continue;
            }
            ASSERT_TRUE(catalogue.ReadEntry(*entry, read));
            EXPECT_EQ(read, name == std::string("small.xml") ? small : large);
        }
    }
}

TEST_F(ZipContainerTest, WriteErrorsAreRaised)
{
    // The picture needs more than the 100 bytes given to the stream. The error has to come out of
    // WriteBitmap itself, as nothing else is called inside errorOf.
    FullStream full(100);
    CZipWriter zip(full);
    auto resources = CZipResources::Create(zip);
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("element");
    EXPECT_NE(errorOf([&] {
                  resources->WriteBitmap(wxBitmap(gradient(64, 64, false)), &node, "bitmap");
              }),
              "no error");
}

} // namespace
} // namespace slx
