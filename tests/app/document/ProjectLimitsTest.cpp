// What one project file may unpack and decode in all: entries named by several elements, or
// sharing their bytes, are read once; a small file that unpacks or decodes to far more than
// its size is refused by name; and a save never writes what the reader would refuse.
#include "app/document/CProject.h"
#include "app/document/CReadBudget.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"
#include "app/document/GraphicType.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/CWXError.h"
#include "app/core/XmlTree.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sstream.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::LoadShippedFormats;
using testing_support::RunCommand;
using Entries = std::vector<std::pair<wxString, std::string>>;

// Least significant byte first, as ZIP stores its numbers: the loop starts at the highest byte and
// shifts, so 34 12 reads as 0x1234. `size` is at most 4, the width of the result.
uint32_t little(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    // Bytes are widened through unsigned char so that 0x80 and above do not sign-extend into the
    // higher bits; `at` throws when the field runs past the end.
    return value;
}

// The counterpart of little(): overwrites `size` bytes in place, lowest first, and never lengthens
// the string. Bits of `value` above those bytes are dropped, so a two-byte field holds at most
// 65535.
void putLittle(std::string& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i, value >>= 8)
        bytes.at(at + static_cast<size_t>(i)) = static_cast<char>(value & 0xff);
}

/// The archive of the entries, in order.
std::string archive(const Entries& entries)
{
    return testing_support::WriteArchive([&](CZipWriter& zip) {
        for (const auto& [name, bytes] : entries)
            zip.AddEntry(name, bytes);
    });
}

/// The archive with more directory records named `aliases`, each a copy of the record of
/// `name`: they all share its local header and bytes.
std::string withAliases(const std::string& bytes, const std::string& name,
                        const std::vector<std::string>& aliases)
{
    // The end record closes the archive, so the search runs from the back; an equal byte run
    // inside packed data lies before it and is not found first.
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    // Offset 16 of the end record holds where the central directory starts.
    const size_t directoryAt = little(bytes, end + 16, 4);
    std::string record;
    // Walks the directory record by record. Each has 46 fixed bytes, then a name, an extra field
    // and a comment whose lengths stand at 28, 30 and 32: with the name "text0.xml" and nothing
    // else, the step is 55 bytes. The walk relies on the directory reaching right up to the end
    // record.
    for (size_t at = directoryAt; at < end;) {
        const size_t nameLength = little(bytes, at + 28, 2);
        const size_t length =
            46 + nameLength + little(bytes, at + 30, 2) + little(bytes, at + 32, 2);
        // Compares the whole name, so "text0.xml" does not match a longer name that starts with
        // it. Only the fixed part is kept, since each alias brings its own name.
        if (bytes.compare(at + 46, nameLength, name) == 0)
            record = bytes.substr(at, 46);
        at += length;
    }
    // A non-fatal check, because the fatal ASSERT macros return without a value and do not compile
    // in a function that returns a string.
    EXPECT_FALSE(record.empty());
    std::string added;
    for (const std::string& alias : aliases) {
        std::string copy = record + alias;
        // The name length must match the alias, and the other two lengths become 0 because no
        // extra field or comment was copied. The remaining fields stay, among them the offset of
        // the local header, which is what makes the alias share the bytes.
        putLittle(copy, 28, static_cast<uint32_t>(alias.size()), 2);
        putLittle(copy, 30, 0, 2);
        putLittle(copy, 32, 0, 2);
        added += copy;
    }
    // The new records go between the directory and the end record. Nothing before them moves, so
    // the directory's start and every local header offset stay valid; only the counts and the
    // directory size need updating.
    std::string out = bytes.substr(0, end) + added + bytes.substr(end);
    const size_t newEnd = end + added.size();
    // The end record holds the number of entries twice, for this disk at 8 and in all at 10, and
    // both must agree. Three entries with ten aliases give 13, and a second call with ten more
    // gives 23.
    const auto count = static_cast<uint32_t>(little(out, newEnd + 10, 2) + aliases.size());
    putLittle(out, newEnd + 8, count, 2);
    putLittle(out, newEnd + 10, count, 2);
    putLittle(out, newEnd + 12, static_cast<uint32_t>(little(out, newEnd + 12, 4) + added.size()),
              4);
    return out;
}

/// A rich text of one paragraph: `letters` times "a", then the pictures (hexadecimal PNG
/// data) given.
std::string richText(size_t letters, const std::vector<std::string>& pictures = {})
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
                       "<paragraphlayout><paragraph><text>"
        + std::string(letters, 'a') + "</text>";
    // Each byte becomes two digits, high half first, so 0x89 is written "89". The unsigned loop
    // variable keeps bytes from 0x80 up from indexing before the digit table.
    for (const std::string& picture : pictures) {
        text += "<image imagetype=\"15\"><data>";
        for (const unsigned char c : picture) {
            static const char digits[] = "0123456789ABCDEF";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        text += "</data></image>";
    }
    return text + "</paragraph></paragraphlayout></richtext>\n";
}

/// A text element naming the entry, or an image element.
std::string textElement(const std::string& entry)
{
    // The entry name goes into the XML as it stands, so it must not hold quotes, ampersands or
    // angle brackets.
    return "<text><center x=\"50\" y=\"50\"/><size width=\"80\" height=\"20\"/>"
           "<attachment-richtextbuffer name=\""
        + entry + "\"/></text>";
}

std::string imageElement(const std::string& entry)
{
    return "<image><center x=\"50\" y=\"50\"/><size width=\"80\" height=\"60\"/>"
           "<attachment-bitmap name=\""
        + entry + "\"/></image>";
}

/// A project whose booklet design holds the elements.
std::string project(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><content title=\"T\"/><formats/>"
           "<booklet><item><graphic-document>"
        + elements + "</graphic-document></item></booklet></project>";
}

/// The signature and image header of a PNG of `width` x `height` pixels, nothing more: its
/// header is read, it never decodes.
std::string pngHeader(uint32_t width, uint32_t height)
{
    // The explicit lengths are needed because the literals contain zero bytes, at which a plain
    // string constructor would stop. Signature, chunk length and chunk name make 16 bytes; with 8
    // for the dimensions and 9 for the rest, each header is 33 bytes whatever size it declares.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const uint32_t value : {width, height}) {
        // PNG stores its numbers highest byte first, unlike the ZIP fields above: 10000 becomes 00
        // 00 27 10.
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>(value >> shift);
    }
    return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// Passes the index, from 0, so that a caller can name a different entry in each element; callers
// that ignore it get `count` equal elements.
std::string repeatedElements(const std::function<std::string(int)>& element, int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += element(i);
    return elements;
}

/// A table of `rows` x `columns` cells that stores none of them.
std::string declaringTable(int rows, int columns)
{
    // The grid is declared by its rows and columns alone, so the text grows with their sum and the
    // cells with their product: 250 rows and 400 columns are 650 short elements that declare 100
    // 000 cells.
    return "<table><rows>" + repeatedElements([](int) { return "<row height=\"4\"/>"; }, rows)
        + "</rows><cols>" + repeatedElements([](int) { return "<col width=\"1\"/>"; }, columns)
        + "</cols></table>";
}

/// A rich text of `count` empty paragraphs.
std::string emptyParagraphs(int count)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
           "<paragraphlayout>"
        + repeatedElements([](int) { return "<paragraph/>"; }, count)
        + "</paragraphlayout></richtext>\n";
}

// names("t", 3) gives t0, t1, t2: the same numbering as the index of repeatedElements, so element
// i can name alias i.
std::vector<std::string> names(const char* stem, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

class ProjectLimitsTest : public testing::Test
{
protected:
    // Runs before each test, but the formats are read only the first time, as LoadShippedFormats
    // keeps its result in a static.
    void SetUp() override { LoadShippedFormats(); }

    wxFileName File(const std::string& name) const
    {
        return wxFileName(wxString::FromUTF8(scratch / name));
    }

    // The design of the booklet's first item, which is also where the <booklet><item> of project()
    // puts its elements.
    tovu::P<CGraphicDocument> Booklet(const tovu::P<CProject>& project) const
    {
        return project->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument();
    }

    /// A project with a booklet on the first format that has one.
    static tovu::P<CProject> BookletProject() { return testing_support::BookletProject(); }

    // googletest makes a new fixture object for each test, so tests that use the same file names,
    // such as shared.slxprj or edge.slxprj, do not see each other's files.
    ScratchFolder scratch;
};

TEST_F(ProjectLimitsTest, ElementsNamingOneEntryOrEntriesSharingBytesShareThem)
{
    // Ten pictures named by one entry, ten more by entries that share its bytes; the same
    // for texts.
    const std::string picture = EncodePicture(
        testing_support::GradientPicture(300, 200).ConvertToImage(), wxBITMAP_TYPE_PNG);
    const std::vector<std::string> pictureAliases = names("alias.png.", 10);
    const std::vector<std::string> textAliases = names("alias.xml.", 10);
    // The order of the groups is what the loop below relies on: elements 0 to 9 name image1.png,
    // 10 to 19 its aliases, 20 to 29 text0.xml and 30 to 39 its aliases.
    std::string elements = repeatedElements([](int) { return imageElement("image1.png"); }, 10)
        + repeatedElements([&](int i) { return imageElement(pictureAliases[i] + ".png"); }, 10)
        + repeatedElements([](int) { return textElement("text0.xml"); }, 10)
        + repeatedElements([&](int i) { return textElement(textAliases[i]); }, 10);
    // Must be the names the elements use, so the same suffix is added here: "alias.png.0" becomes
    // "alias.png.0.png".
    std::vector<std::string> pngNames;
    for (const std::string& alias : pictureAliases)
        pngNames.push_back(alias + ".png");
    std::string bytes = archive(
        {{"text0.xml", richText(12)}, {"image1.png", picture}, {"project.xml", project(elements)}});
    // The inner call adds the picture aliases, the outer one searches its result anew for the end
    // record and adds those of the text: 3 entries become 23 directory records.
    bytes = withAliases(withAliases(bytes, "image1.png", pngNames), "text0.xml", textAliases);
    ScratchFolder::write(scratch / "shared.slxprj", bytes);

    const auto loaded = CProject::Create();
    loaded->Load(File("shared.slxprj"));
    const auto design = Booklet(loaded);
    ASSERT_EQ(design->GetCount(), 40);
    const auto* first = dynamic_cast<CGraphicImage*>(design->GetElement(0).get());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetBitmap().GetSize(), wxSize(300, 200));
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const tovu::P<CGraphicElement> element = design->GetElement(i);
        if (i < 20) {
            // One kept picture, and with it the pixels it is shown with.
            const auto* image = dynamic_cast<CGraphicImage*>(element.get());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetPicture(), first->GetPicture());
        } else {
            const auto* text = dynamic_cast<CGraphicText*>(element.get());
            ASSERT_NE(text, nullptr);
            ASSERT_NE(text->GetRichTextBuffer(), nullptr);
            EXPECT_EQ(text->GetRichTextBuffer()->GetText(), std::string(12, 'a'));
        }
    }
}

// Counted once per element, the picture would come to 1200 million pixels and neither the load nor
// the save would pass.
TEST_F(ProjectLimitsTest, PictureSharedByManyElementsIsStoredOnceAndSavesBack)
{
    // Ten elements naming one picture of 120 million pixels: counted once when read, and so
    // when written.
    const std::string picture = pngHeader(12000, 10000);
    ScratchFolder::write(
        scratch / "shared.slxprj",
        archive({{"image0.png", picture},
                 {"project.xml",
                  project(repeatedElements([](int) { return imageElement("image0.png"); }, 10))}}));
    // Lists the entry names, then the checksums of the two unpacked entries. Comparing this text
    // compares contents and order and leaves out archive details such as time stamps.
    const auto entries = [&](const std::string& file) {
        const std::string path = scratch / file;
        return RunCommand("unzip -Z1 '" + path + "'; unzip -p '" + path
                          + "' image0.png | sha256sum; unzip -p '" + path
                          + "' project.xml | sha256sum");
    };
    auto loaded = CProject::Create();
    loaded->Load(File("shared.slxprj"));
    loaded->Save(File("saved.slxprj"));
    // A new project, so the second save can only draw on what the first one wrote.
    loaded = CProject::Create();
    loaded->Load(File("saved.slxprj"));
    EXPECT_EQ(Booklet(loaded)->GetCount(), 10);
    loaded->Save(File("again.slxprj"));
    const std::string saved = entries("saved.slxprj");
    // Cuts the output after its second line break, which leaves the two names. A picture stored
    // more than once would show up here as a further entry.
    EXPECT_EQ(saved.substr(0, saved.find('\n', saved.find('\n') + 1) + 1),
              "image0.png\nproject.xml\n");
    // The header cannot be decoded, so equal bytes mean that the save passed on the stored picture
    // as it was read instead of encoding it again.
    EXPECT_EQ(RunCommand("unzip -p '" + scratch / "saved.slxprj" + "' image0.png"), picture);
    EXPECT_EQ(entries("again.slxprj"), saved);
}

TEST_F(ProjectLimitsTest, SmallFilesThatUnpackOrDecodeToFarMoreThanTheirSizeAreRefused)
{
    const std::string megabyte = richText(size_t(1) << 20);
    const std::string tenThousandSquare = pngHeader(10000, 10000);
    // Each case stays small on disk while its total is large: forty texts of 1 MiB make 40 MiB,
    // thirty tables of 250 x 400 cells make 3 million cells, and forty times 2 000 paragraphs make
    // 80 000. The pictures declare 100 million pixels or more in 33 bytes.
    const struct
    {
        const char* name;
        std::string bytes;
        // A phrase that only has to occur in the message; it tells which limit refused the file,
        // so a case stopped by another limit fails.
        const char* said;
    } cases[] = {
        {"forty elements naming one text of 1 MiB",
         archive({{"text0.xml", megabyte},
                  {"project.xml",
                   project(repeatedElements([](int) { return textElement("text0.xml"); }, 40))}}),
         "unpacked"},
        {"forty entries sharing the bytes of one text of 1 MiB",
         withAliases(
             archive({{"text0.xml", megabyte},
                      {"project.xml",
                       project(repeatedElements(
                           [](int i) { return textElement("t" + std::to_string(i)); }, 40))}}),
             "text0.xml", names("t", 40)),
         "unpacked"},
        {"one text of 20 MiB",
         archive({{"text0.xml", richText(size_t(20) << 20)},
                  {"project.xml", project(textElement("text0.xml"))}}),
         "unpacked"},
        {"two pictures of 100 million pixels",
         archive(
             {{"image1.png", tenThousandSquare},
              {"image2.png", pngHeader(10000, 10001)},
              {"project.xml", project(imageElement("image1.png") + imageElement("image2.png"))}}),
         "million pixels"},
        {"a text with two pictures of 100 million pixels",
         archive({{"text0.xml", richText(3, {tenThousandSquare, tenThousandSquare})},
                  {"project.xml", project(textElement("text0.xml"))}}),
         "million pixels"},
        {"thirty tables declaring 100 000 cells each",
         archive({{"project.xml",
                   project(repeatedElements([](int) { return declaringTable(250, 400); }, 30))}}),
         "table cells"},
        {"200 000 empty line elements",
         archive(
             {{"project.xml", project(repeatedElements([](int) { return "<line/>"; }, 200'000))}}),
         "table cells"},
        {"a text of 100 000 empty paragraphs",
         archive({{"text0.xml", emptyParagraphs(100'000)},
                  {"project.xml", project(textElement("text0.xml"))}}),
         "table cells"},
        // Each element makes a text of its own from the one entry.
        {"forty elements naming one text of 2 000 empty paragraphs",
         archive({{"text0.xml", emptyParagraphs(2'000)},
                  {"project.xml",
                   project(repeatedElements([](int) { return textElement("text0.xml"); }, 40))}}),
         "table cells"},
        // 64 million pixels, whose decoder keeps 366 MiB of coefficients.
        {"a progressive photograph",
         archive({{"image1.jpg", testing_support::EmptyScansJpeg(8000, 8000, 3, 2)},
                  {"project.xml", project(imageElement("image1.jpg"))}}),
         "memory of more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder::write(scratch / "bomb.slxprj", c.bytes);
        // A new project for each case, so that what is checked after the failure cannot stem from
        // an earlier one.
        const auto loaded = BookletProject();
        try {
            loaded->Load(File("bomb.slxprj"));
            // Reached only when the load succeeds. An exception of an unrelated type is not caught
            // below and makes googletest fail the test.
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            const std::string message = error.GetMessage().utf8_string();
            // The file and the limit it passed.
            EXPECT_NE(message.find(scratch / "bomb.slxprj"), std::string::npos) << message;
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_NE(message.find("the most a file of"), std::string::npos) << message;
        }
        // A refused load must leave the project as it was before: without a file name and with an
        // empty design.
        EXPECT_EQ(loaded->GetFileName(), wxString());
        EXPECT_EQ(Booklet(loaded)->GetCount(), 0);
    }

    // Ten elements naming one picture of 100 million pixels count it once.
    ScratchFolder::write(
        scratch / "shared.slxprj",
        archive({{"image1.png", tenThousandSquare},
                 {"project.xml",
                  project(repeatedElements([](int) { return imageElement("image1.png"); }, 10))}}));
    // The check is that nothing is thrown. Counted per element, these would be 1000 million
    // pixels.
    CProject::Create()->Load(File("shared.slxprj"));
}

TEST_F(ProjectLimitsTest, AFileHoldingThePixelsItsSizeAllowsOpensAndOnePixelMoreIsRefused)
{
    // A megabyte of noise beside three picture headers whose sizes add up to `pixels`; the
    // entries are stored, so the file's size does not change with the sizes.
    std::mt19937 noise(94);
    std::string padding(size_t(1) << 20, '\0');
    for (char& byte : padding)
        byte = static_cast<char>(noise());
    // Splits `pixels` exactly over three pictures. The first takes 12000 x 10000, the second whole
    // rows of 10000, the third the remainder as a single column. `pixels` must be at least 120 020
    // 000, or the second picture would have no rows.
    const auto file = [&](uint64_t pixels) {
        const uint64_t rest = pixels - 120'000'000;
        // One row fewer than would fit, so the last picture is never empty: a rest of 45 678 gives
        // 3 rows and leaves 15 678, where the remainder alone could be 0.
        const auto rows = static_cast<uint32_t>(rest / 10000 - 1);
        const auto last = static_cast<uint32_t>(rest - uint64_t(rows) * 10000);
        return testing_support::WriteArchive([&](CZipWriter& zip) {
            zip.AddEntry("padding.bin", padding, CZipWriter::Packing::Store);
            zip.AddEntry("image1.png", pngHeader(12000, 10000), CZipWriter::Packing::Store);
            zip.AddEntry("image2.png", pngHeader(10000, rows), CZipWriter::Packing::Store);
            zip.AddEntry("image3.png", pngHeader(1, last), CZipWriter::Packing::Store);
            zip.AddEntry("project.xml",
                         project(imageElement("image1.png") + imageElement("image2.png")
                                 + imageElement("image3.png")));
        });
    };
    // The limit depends on the file's size and the file is built from the limit. Any pixel count
    // yields the same size, so one trial file settles it.
    const uint64_t size = file(CReadBudget::kBasePixels).size();
    const uint64_t most = CReadBudget::PixelLimit(size);
    ASSERT_EQ(most, CReadBudget::kBasePixels + 32 * size);
    // Confirms that assumption; if the size changed with the pixel count, `most` would not be the
    // limit of the file written below.
    ASSERT_EQ(file(most).size(), size);

    ScratchFolder::write(scratch / "edge.slxprj", file(most));
    const auto edge = BookletProject();
    edge->Load(File("edge.slxprj"));
    // Shows that all three pictures were counted in full, so the load did not pass because one was
    // skipped.
    EXPECT_EQ(edge->TallyPictures().GetPixels(), most);

    // The same size and hence the same limit as the file above, with a single pixel more.
    ScratchFolder::write(scratch / "past.slxprj", file(most + 1));
    try {
        BookletProject()->Load(File("past.slxprj"));
        ADD_FAILURE() << "no error";
    } catch (const wxutil::CWXError& error) {
        const std::string message = error.GetMessage().utf8_string();
        EXPECT_NE(message.find("million pixels"), std::string::npos) << message;
    }
}

TEST_F(ProjectLimitsTest, AFileDeclaringAsManyPartsAsItsSizeAllowsOpensAndOneMoreIsRefused)
{
    // A table of 99 900 cells, none stored, and as many line elements as the file's size
    // leaves: every element of the document and every cell the grid declares counts.
    const auto bytes = [](int lines) {
        return archive({{"project.xml",
                         project(declaringTable(300, 333)
                                 + repeatedElements([](int) { return "<line/>"; }, lines))}});
    };
    // project, content, formats, booklet, item, graphic-document; table, rows, cols.
    const uint64_t fixed = 6 + 3 + 300 + 333 + 300 * 333;
    // How many lines the limit of a file with `lines` lines would leave room for. The wanted
    // number is the one that gives itself back.
    const auto fitting = [&](int lines) {
        return static_cast<int>(CReadBudget::PartLimit(bytes(lines).size()) - fixed);
    };
    // Adding lines changes the packed size and so the limit, so the number is approached by
    // repeating the step until it no longer changes. The assertion after the loop catches a search
    // that has not settled in ten rounds.
    int lines = 0;
    for (int round = 0; round < 10 && fitting(lines) != lines; ++round)
        lines = fitting(lines);
    ASSERT_EQ(fitting(lines), lines);
    ScratchFolder::write(scratch / "edge.slxprj", bytes(lines));
    const auto loaded = CProject::Create();
    loaded->Load(File("edge.slxprj"));
    // The table and the lines.
    ASSERT_EQ(Booklet(loaded)->GetCount(), 1 + lines);

    // The limit is taken from this file's own size, since one more line can change it; the message
    // must name that exact number.
    const std::string past = bytes(lines + 1);
    ScratchFolder::write(scratch / "past.slxprj", past);
    try {
        CProject::Create()->Load(File("past.slxprj"));
        ADD_FAILURE() << "no error";
    } catch (const CBudgetError& error) {
        const std::string message = error.GetMessage().utf8_string();
        EXPECT_NE(message.find(std::to_string(CReadBudget::PartLimit(past.size()))),
                  std::string::npos)
            << message;
    }
}

/// A picture of random pixels and alpha: PNG cannot shrink it.
wxBitmap noise(int width, int height)
{
    wxImage image(width, height);
    // The image has no alpha channel until this call, and GetAlpha would return null.
    image.InitAlpha();
    std::mt19937 random(11);
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t i = 0; i < pixels * 3; ++i)
        rgb[i] = static_cast<unsigned char>(random());
    // Setting the lowest bit keeps alpha between 1 and 255, so no pixel is fully transparent and
    // the colour of each one stays meaningful for the comparison after reopening.
    for (size_t i = 0; i < pixels; ++i)
        alpha[i] = static_cast<unsigned char>(random() | 1);
    return wxBitmap(image);
}

TEST_F(ProjectLimitsTest, PictureWithTransparencyLargerThanATextEntrySavesAndReopens)
{
    // 4200 x 4200 pixels with transparency, well below the picture limits: its PNG takes more
    // than the 64 MiB a text may.
    const wxBitmap picture = noise(4200, 4200);
    const auto source = BookletProject();
    const auto image = CGraphicImage::Create();
    image->SetBitmap(picture);
    Booklet(source)->AddElement(image);
    source->Save(File("transparent.slxprj"));
    RunCommand("unzip -tq '" + scratch / "transparent.slxprj" + "' >/dev/null");

    const auto reopened = CProject::Create();
    reopened->Load(File("transparent.slxprj"));
    ASSERT_EQ(Booklet(reopened)->GetCount(), 1);
    const auto* read = dynamic_cast<CGraphicImage*>(Booklet(reopened)->GetElement(0).get());
    ASSERT_NE(read, nullptr);
    // The expected pixels come from the bitmap and not from the image it was made of, so whatever
    // the conversion to a bitmap changes affects both sides alike.
    const wxImage before = picture.ConvertToImage();
    const wxImage after = read->GetBitmap().ConvertToImage();
    ASSERT_EQ(after.GetSize(), before.GetSize());
    // Fatal, because GetAlpha returns null for an image without alpha and the comparison below
    // reads from that pointer.
    ASSERT_TRUE(after.HasAlpha());
    const size_t pixels = size_t(before.GetWidth()) * size_t(before.GetHeight());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.GetData()), pixels * 3),
              std::string(reinterpret_cast<const char*>(before.GetData()), pixels * 3));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.GetAlpha()), pixels),
              std::string(reinterpret_cast<const char*>(before.GetAlpha()), pixels));
}

TEST_F(ProjectLimitsTest, SaveThatTheReaderWouldRefuseSaysWhatIsTooLargeAndKeepsTheOldFile)
{
    BookletProject()->Save(File("kept.slxprj"));
    // Read before the failing save, which targets the same path.
    const std::string kept = ScratchFolder::read(scratch / "kept.slxprj");

    // Two pictures of 100 million pixels in a text, of which only the headers are stored:
    // built past what the editor lets a file hold.
    const auto pictures = BookletProject();
    wxRichTextBuffer holding;
    holding.AddParagraph("x");
    auto* paragraph = wxDynamicCast(holding.GetChild(0), wxRichTextParagraph);
    ASSERT_NE(paragraph, nullptr);
    for (int i = 0; i < 2; ++i) {
        const std::string png = pngHeader(10000, 10000);
        wxString hex;
        // Two digits for every byte, including those below 16: 33 bytes give 66 digits. ReadHex
        // below takes the number of digits, not of bytes.
        for (const unsigned char c : png)
            hex += wxString::Format("%02X", c);
        wxRichTextImageBlock block;
        wxStringInputStream in(hex);
        ASSERT_TRUE(block.ReadHex(in, static_cast<int>(hex.length()), wxBITMAP_TYPE_PNG));
        // The paragraph owns the appended image and deletes it, so there is no matching delete
        // here.
        paragraph->AppendChild(new wxRichTextImage(block, paragraph));
    }
    const auto pictureText = CGraphicText::Create();
    pictureText->SetRichTextBuffer(holding);
    Booklet(pictures)->AddElement(pictureText);
    try {
        pictures->Save(File("kept.slxprj"));
        ADD_FAILURE() << "no error";
    } catch (const wxutil::CWXError& error) {
        const std::string message = error.GetMessage().utf8_string();
        EXPECT_NE(message.find(scratch / "kept.slxprj"), std::string::npos) << message;
        EXPECT_NE(message.find("million pixels"), std::string::npos) << message;
    }
    // The refused save must neither replace nor shorten the existing file, and the folder listing
    // that follows shows that it leaves no partial file beside it.
    EXPECT_EQ(ScratchFolder::read(scratch / "kept.slxprj"), kept);
    EXPECT_EQ(ScratchFolder::names(scratch.path()), std::vector<std::string>{"kept.slxprj"});
}

/// The paragraphs of the text of the first element of `design`, made from its buffer.
int Paragraphs(const tovu::P<CGraphicDocument>& design)
{
    const auto* text = dynamic_cast<const CGraphicText*>(design->GetElement(0).get());
    // -1 for an element that is not a text matches no expected count, so the test fails with a
    // number instead of reading through a null pointer.
    return text ? static_cast<int>(text->GetRichTextBuffer()->GetChildCount()) : -1;
}

TEST_F(ProjectLimitsTest, WhatPacksTighterThanAFileIsAdmittedToIsSavedUncompressedAndReadsBack)
{
    // Ten MiB of one letter pack into a few KiB, far less than a file holding them needs.
    const auto letters = BookletProject();
    const auto text = CGraphicText::Create();
    const wxString tenMiB(size_t(10) << 20, 'a');
    text->SetRichTextBuffer(*testing_support::PlainText(tenMiB));
    Booklet(letters)->AddElement(text);
    // Two tables at their cell limit: far more cells than so small a file may declare.
    const auto tables = BookletProject();
    for (int i = 0; i < 2; ++i) {
        const auto table = CGraphicTable::Create();
        // Columns first, then rows: 400 x 250 is 100 000 cells in each table.
        table->InitCells(400, 250);
        Booklet(tables)->AddElement(table);
    }
    // A text of 40 000 empty paragraphs as read, then shown: its buffer is written larger
    // than the stored text it was read from.
    ScratchFolder::write(scratch / "read.slxprj",
                         archive({{"text0.xml", emptyParagraphs(40'000)},
                                  {"project.xml", project(textElement("text0.xml"))}}));
    const auto shown = BookletProject();
    shown->Load(File("read.slxprj"));
    // More than a check: asking for the buffer is what makes the text count as shown. Without this
    // line the save would not start from a built buffer.
    ASSERT_EQ(Paragraphs(Booklet(shown)), 40'000);

    const struct
    {
        const char* name;
        tovu::P<CProject> project;
        // Returns void so that the checks can use ASSERT macros. These leave only the check, and
        // the loop goes on with the next case.
        std::function<void(const tovu::P<CGraphicDocument>&)> check;
    } cases[] = {
        {"ten MiB of one letter", letters,
         [&](const tovu::P<CGraphicDocument>& design) {
             const auto* read = dynamic_cast<const CGraphicText*>(design->GetElement(0).get());
             ASSERT_NE(read, nullptr);
             EXPECT_EQ(read->GetRichTextBuffer()->GetText(), tenMiB);
         }},
        {"two tables of 100 000 cells", tables,
         [](const tovu::P<CGraphicDocument>& design) {
             ASSERT_EQ(design->GetCount(), 2);
             for (int i = 0; i < 2; ++i) {
                 const auto* read = dynamic_cast<const CGraphicTable*>(design->GetElement(i).get());
                 ASSERT_NE(read, nullptr);
                 EXPECT_EQ(read->GetRowCount() * read->GetColumnCount(), 100'000);
             }
         }},
        {"a text of 40 000 paragraphs, shown", shown,
         [](const tovu::P<CGraphicDocument>& design) { EXPECT_EQ(Paragraphs(design), 40'000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the file of the one before, then reads it into a new project. The
        // load is the real test: it applies the limits for the size of the file just written.
        c.project->Save(File("saved.slxprj"));
        RunCommand("unzip -tq '" + scratch / "saved.slxprj" + "' >/dev/null");
        const auto reopened = CProject::Create();
        reopened->Load(File("saved.slxprj"));
        c.check(Booklet(reopened));
    }
}

// Needs neither the paper formats nor a folder, so it stands outside the fixture: the archive is
// written to a string in memory.
TEST(ZipResourcesLimits, EntriesAboveWhatTheReaderTakesAreRefusedNamingTheirElement)
{
    // The stream writes into `bytes`, the writer into the stream and the resources into the
    // writer. Declared in this order, they are destroyed in reverse, so none outlives what it
    // writes to.
    std::string bytes;
    CStringOutputStream out(bytes);
    CZipWriter zip(out);
    const tovu::P<CZipResources> resources = CZipResources::Create(zip);
    CXmlDocument document;
    CXmlNode* element = document.SetRoot("text");
    element->SetAttribute("name", "Track list");
    // Exactly the largest size allowed, which must still be accepted; the second call adds a
    // single byte.
    const std::string largest(CZipCatalogue::kMaxEntrySize, 'x');
    resources->WriteRichTextXml(element, "attachment-richtextbuffer", largest);
    EXPECT_EQ(resources->GetBytes(), largest.size());
    try {
        resources->WriteRichTextXml(element, "attachment-richtextbuffer", largest + "x");
        ADD_FAILURE() << "no error";
    } catch (const wxutil::CWXError& error) {
        const std::string message = error.GetMessage().utf8_string();
        // The name comes from the attribute set on the element above, so the user can tell which
        // text is too large.
        EXPECT_NE(message.find("\"Track list\""), std::string::npos) << message;
        EXPECT_NE(message.find("64.0 MiB"), std::string::npos) << message;
    }
    // A refused entry must not be added to the total.
    EXPECT_EQ(resources->GetBytes(), largest.size());
}

} // namespace
} // namespace slx
