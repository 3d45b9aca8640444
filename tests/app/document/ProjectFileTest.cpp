// The project file: what outside tools see in a saved project, the round trip through the
// program, the reading rules, failed loads and saves, and the remembered settings.
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CProject.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/pictures/PictureDoor.h"

#include "app/core/CWXError.h"
#include "app/core/XmlConversion.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::FilledProject;
using testing_support::LoadShippedFormats;
using testing_support::RunCommand;

namespace fs = std::filesystem;

// unzip -Z1 prints one bare name per line in the order of the archive's directory, so the tests
// can compare the order of entries as well as their names. The path stands in single quotes for
// the shell and must hold none itself.
std::vector<std::string> EntryNames(const std::string& archive)
{
    std::istringstream lines(RunCommand("unzip -Z1 '" + archive + "'"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

// unzip -p writes the unpacked bytes alone, without names or headings, so two entries can be
// compared byte for byte. It reads the name as a pattern; the names used here have no wildcard
// characters.
std::string Entry(const std::string& archive, const std::string& name)
{
    return RunCommand("unzip -p '" + archive + "' '" + name + "'");
}

/// Writes an archive of the entries, in order; the entry `stored` is stored uncompressed.
void WriteArchive(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& stored = std::string())
{
    // Declared before the zip stream, which writes into it, and therefore destroyed after it.
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file, -1, wxConvUTF8);
    for (const auto& [name, bytes] : entries) {
        // PutNextEntry takes ownership of the entry, so nothing here deletes it.
        auto* entry = new wxZipEntry(wxString::FromUTF8(name));
        if (name == stored)
            entry->SetMethod(wxZIP_METHOD_STORE);
        // A fatal assertion leaves this function only; the calling test goes on unless it checks
        // for the failure itself.
        ASSERT_TRUE(zip.PutNextEntry(entry));
        zip.Write(bytes.data(), bytes.size());
    }
    // Close writes the archive's directory. Without it there would be local entries and no
    // directory to find them by.
    ASSERT_TRUE(zip.Close());
}

// Gives the element children in document order, one level deep. Text and comment nodes are passed
// over, so the layout of the XML does not affect a comparison.
std::vector<wxString> ChildNames(const wxXmlNode* node)
{
    std::vector<wxString> names;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(child->GetName());
    }
    return names;
}

// Gives each test its own scratch folder and a loaded set of formats. Saved files are looked at
// through outside tools and SavedRoot, loaded ones through the project's own getters.
class ProjectFileTest : public testing::Test
{
protected:
    // The formats are reached through CFormatsManager::GetInstance(), which some tests extend with
    // formats of their own, so the shipped set is loaded before each test.
    void SetUp() override { LoadShippedFormats(); }

    // The name may contain folders, as in "missing/new.slxprj". It has to be UTF-8; the test with
    // other bytes in its name builds its wxFileName by hand.
    wxFileName File(const std::string& name) const
    {
        return wxFileName(wxString::FromUTF8(scratch / name));
    }

    /// The root of the "project.xml" of a saved file.
    wxXmlNode* SavedRoot(const std::string& name)
    {
        // Unpacked with unzip and parsed apart from CProject, so a mistake shared by the program's
        // writer and reader cannot hide here.
        const std::string text = Entry(scratch / name, CProject::kXmlEntry);
        // The stream reads straight from the string's memory without a copy, so the string has to
        // live until Load is done.
        wxMemoryInputStream in(text.data(), text.size());
        // An EXPECT, since a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(m_document.Load(in, "UTF-8"));
        return m_document.GetRoot();
    }

    ScratchFolder scratch;

private:
    // Owns the tree behind the pointer from SavedRoot. A second call loads over it, so nodes from
    // an earlier call must no longer be used.
    wxXmlDocument m_document;
};

// Saves a filled project, inspects the file with outside tools, loads it into a second project and
// saves that again. Equal XML and equal entry names in both files show that the round trip lost
// nothing that the XML records.
TEST_F(ProjectFileTest, SavedProjectPassesOutsideToolsAndLoadsBackToTheSameFile)
{
    // The 12 comes back below as the number of content items after loading.
    const auto project = FilledProject(12, 48);
    const std::string first = scratch / "first.slxprj";
    project->Save(File("first.slxprj"));
    EXPECT_EQ(project->GetFileName(), wxString::FromUTF8(first));

    // unzip -t unpacks the entries and checks their checksums; xmllint parses the XML. The output
    // of both is dropped here, so a failure has to show through RunCommand itself.
    RunCommand("unzip -tq '" + first + "'");
    RunCommand("unzip -p '" + first + "' project.xml | xmllint --noout -");
    const std::vector<std::string> names = EntryNames(first);
    // Fatal, because front() and back() need a filled list; with at least two names they are also
    // different entries.
    ASSERT_GT(names.size(), 1u);
    // The attachments come first and the XML that refers to them comes last.
    EXPECT_EQ(names.back(), "project.xml");
    EXPECT_EQ(names.front(), "image0.jpg");

    // rfind with start 0 can match at position 0 only, so it tests for a prefix: the result is 0
    // or npos. The declaration and the line break after it are thereby fixed too.
    EXPECT_EQ(Entry(first, "project.xml")
                  .rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project", 0),
              0u);
    const wxXmlNode* root = SavedRoot("first.slxprj");
    EXPECT_EQ(root->GetName(), "project");
    EXPECT_EQ(root->GetAttribute("creator"), "Tormelin Vantrel 2009");
    EXPECT_EQ(root->GetAttribute("print-cutmarks"), "true");
    EXPECT_EQ(root->GetAttribute("print-coloured"), "true");
    EXPECT_EQ(root->GetAttribute("version"), "1");
    EXPECT_EQ(ChildNames(root),
              (std::vector<wxString>{"content", "formats", "dvd-case", "booklet", "slim-case",
                                     "jewel-case", "blu-ray-case", "disc"}));

    const auto loaded = CProject::Create();
    // Taken before the load and compared after it: Load has to fill the existing content and
    // documents, not replace them, so that pointers held elsewhere stay good.
    const tovu::P<CContent> content = loaded->GetContent();
    const tovu::P<CDocument> jewelCase = loaded->GetDocument(TargetType::JewelCase);
    // Set first, so that the false after the load shows that Load itself cleared the flag.
    loaded->SetModified(true);
    loaded->Load(File("first.slxprj"));
    EXPECT_EQ(loaded->GetContent(), content);
    EXPECT_EQ(loaded->GetDocument(TargetType::JewelCase), jewelCase);
    EXPECT_EQ(jewelCase->GetItemCount(), 2);
    EXPECT_EQ(content->GetItemCount(), 12);
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_EQ(loaded->GetFileName(), wxString::FromUTF8(first));

    // Written from the loaded data. The XML is compared as text, so a changed order of attributes
    // or elements would also fail.
    loaded->Save(File("second.slxprj"));
    EXPECT_EQ(Entry(scratch / "second.slxprj", "project.xml"), Entry(first, "project.xml"));
    EXPECT_EQ(EntryNames(scratch / "second.slxprj"), names);
}

TEST_F(ProjectFileTest, OnlyEnabledDocumentsAreWrittenEachFormatOnce)
{
    // One sheet with items for two targets, so that two documents can share a single format. Sheet
    // 0 is there from Create on.
    auto both = CDocumentFormat::Create();
    both->id = "test.dvd-and-disc";
    auto sheet = both->GetSheet(0);
    sheet->AddItem(CSheetItemFormat::NewInstance(ItemType::DVDCase));
    sheet->AddItem(CSheetItemFormat::NewInstance(ItemType::Disc));
    CFormatsManager::GetInstance()->AddFormat(both);

    // Three documents get the format but two are enabled. The booklet must therefore be missing
    // from the XML, and the shared format must appear once, not once per document.
    const auto project = CProject::Create();
    for (const int target : {TargetType::DVDCase, TargetType::Disc, TargetType::Booklet})
        project->GetDocument(target)->SetFormat(both);
    project->GetDocument(TargetType::DVDCase)->enabled = true;
    project->GetDocument(TargetType::Disc)->enabled = true;
    project->Save(File("shared.slxprj"));

    const wxXmlNode* root = SavedRoot("shared.slxprj");
    EXPECT_EQ(ChildNames(root), (std::vector<wxString>{"content", "formats", "dvd-case", "disc"}));
    const wxXmlNode* formats = FindXmlChild(root, "formats");
    ASSERT_EQ(ChildNames(formats), std::vector<wxString>{"format"});
    EXPECT_EQ(formats->GetChildren()->GetAttribute("id"), "test.dvd-and-disc");
    // The sheet holds a DVD case as well, yet the disc document writes an item of its own kind
    // alone.
    EXPECT_EQ(ChildNames(FindXmlChild(root, "disc")), std::vector<wxString>{"disc"});
}

TEST_F(ProjectFileTest, ReadingRules)
{
    // Another root name, targets in any case, no print-coloured, no content; a format the
    // database knows (its own definition wins), one it lacks, and one without id.
    const std::string xml =
        "<?xml version='1.0' encoding='utf-8'?>"
        "<sleeve print-cutmarks='TRUE'>"
        " <formats>"
        "  <format id='A4.DVD-CASE' name='changed'/>"
        "  <any id='from.file' name='Mine'><sheet><item type='disc' width='50' height='50'/>"
        "  </sheet></any>"
        "  <format name='no id'/>"
        " </formats>"
        " <DVD-CASE format='a4.dvd-case'><dvd-case/></DVD-CASE>"
        " <disc format='from.file'><disc/><disc/></disc>"
        " <unknown-target format='a4.dvd-case'/>"
        "</sleeve>";
    WriteArchive(scratch / "rules.slxprj", {{"project.xml", xml}});
    CFormatsManager* database = CFormatsManager::GetInstance();
    const int formatsBefore = database->GetFormatCount();

    // The title and the enabled booklet are leftovers that the file does not mention. After the
    // load the title has to be empty and the booklet disabled, so a load starts from a cleared
    // state and does not merge.
    const auto project = CProject::Create();
    project->GetContent()->title = "old";
    project->GetDocument(TargetType::Booklet)->enabled = true;
    // Catches the log messages of the load. SetActiveTarget hands back the former target, which is
    // kept to be put back afterwards.
    wxLogBuffer* log = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(log);
    project->Load(File("rules.slxprj"));
    // Copied out before the next line deletes the buffer: putting the former target back returns
    // the log buffer, and that is what gets deleted.
    const wxString logged = log->GetBuffer();
    delete wxLog::SetActiveTarget(previous);

    // The file says 'TRUE' in capitals, so the value is read without regard to case.
    EXPECT_TRUE(project->printCutmarks);
    EXPECT_FALSE(project->printColoured);
    EXPECT_EQ(project->GetContent()->title, "");
    // Walks through the whole range of targets: the two named in the file are enabled and the rest
    // are not, and the element with an unknown target name enables nothing.
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        SCOPED_TRACE(target);
        const bool read = target == TargetType::DVDCase || target == TargetType::Disc;
        EXPECT_EQ(project->GetDocument(target)->enabled, read);
    }
    const auto dvd = project->GetDocument(TargetType::DVDCase);
    // Compared by address. The file writes the id in capitals, and the document still has to end
    // up with the database's own object, whose name is not "changed".
    EXPECT_EQ(dvd->GetFormat().get(), database->FindFormat("a4.dvd-case"));
    EXPECT_NE(dvd->GetFormat()->name, "changed");
    ASSERT_EQ(dvd->GetItemCount(), 1);

    const auto disc = project->GetDocument(TargetType::Disc);
    // The format's sheet holds one disc item, but the file lists two discs; the number in the file
    // decides.
    EXPECT_EQ(disc->GetItemCount(), 2);
    // Its element is called "any", not "format", and is read all the same. It joins the database
    // marked as temporary.
    const CDocumentFormat* fromFile = database->FindFormat("from.file");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->isTemporary);
    EXPECT_EQ(fromFile->name, "Mine");
    EXPECT_EQ(disc->GetFormat().get(), fromFile);
    // Three format elements raise the count by one: the first is known already, the second is new,
    // and the third has no id and is skipped with a log message.
    EXPECT_EQ(database->GetFormatCount(), formatsBefore + 1);
    EXPECT_NE(logged.Find("without id"), wxNOT_FOUND) << logged;
}

TEST_F(ProjectFileTest, ItemsAlwaysGetAFormat)
{
    // An id nobody knows, and an item kind the format lacks.
    const std::string xml = "<project><dvd-case format='nowhere.1'><dvd-case/></dvd-case>"
                            "<booklet format='a4.dvd-case'><booklet/></booklet></project>";
    WriteArchive(scratch / "formats.slxprj", {{"project.xml", xml}});
    const auto project = CProject::Create();
    project->Load(File("formats.slxprj"));

    const auto unknown = project->GetDocument(TargetType::DVDCase);
    // The unknown id is kept in a temporary format, so it is not lost when the project is saved
    // again.
    EXPECT_EQ(unknown->GetFormat()->id, "nowhere.1");
    EXPECT_TRUE(unknown->GetFormat()->isTemporary);
    const auto lacking = project->GetDocument(TargetType::Booklet);
    for (const auto& document : {unknown, lacking}) {
        ASSERT_EQ(document->GetItemCount(), 1);
        ASSERT_TRUE(document->GetItem(0)->GetFormat());
    }
    // The booklet was given a DVD case format. Its item gets a format of the booklet type and not
    // the DVD case item that the format has to offer.
    EXPECT_EQ(lacking->GetItem(0)->GetFormat()->GetType(), ItemType::Booklet);
}

/// A small JPEG whose frame header announces 20000 x 20000 pixels behind one stray byte,
/// which the decoder skips.
std::string HugeJpegHeader()
{
    // Starts from a real 8 x 8 picture, so everything apart from the announced size is a proper
    // JPEG.
    std::string jpeg = testing_support::EncodePicture(
        testing_support::GradientPicture(8, 8).ConvertToImage(), wxBITMAP_TYPE_JPEG);
    // FF C0 opens the baseline frame header. After the two marker bytes come two of length and one
    // of precision, so the height starts at +5 and the width at +7.
    const size_t frame = jpeg.find("\xff\xc0");
    // Height and width are two bytes each, high byte first: 4E 20 is 0x4E20 = 20000.
    jpeg.replace(frame + 5, 4, std::string("\x4e\x20\x4e\x20", 4));
    // Has to follow the replacement: inserted earlier, the byte would shift the size fields by one
    // and frame + 5 would miss them.
    jpeg.insert(frame, 1, '\0');
    return jpeg;
}

/// The signature and image header of a PNG of `width` x `height` pixels, nothing more.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // The length is given because the literal contains zero bytes: 8 of signature, 4 of chunk
    // length (13) and 4 of "IHDR" make 16.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const uint32_t value : {width, height}) {
        // High byte first, as PNG wants it: 30001 = 0x7531 is written as 00 00 75 31.
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>(value >> shift);
    }
    // Eight bits per channel, true colour, then zero for compression, filter and interlace, and
    // four zero bytes in the place of the checksum: nine in all.
    return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// One way to spoil a project file. The writer is a plain function pointer, so the lambdas in the
// table cannot capture anything and get what they need as arguments.
struct BrokenFile
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    /// Writes the file at the path; nothing for a missing file.
    void (*write)(const std::string& path, const std::string& goodProject);
};

// googletest finds this by argument lookup and prints the name; without it the parameter would
// appear as raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* os)
{
    *os << c.name;
}

class ProjectLoadFailure : public ProjectFileTest, public testing::WithParamInterface<BrokenFile>
{};

// Loads a spoiled file into a project that already has a file name, a set flag and designs, then
// checks that an error came and that the project and the formats database are as before.
TEST_P(ProjectLoadFailure, IsAnErrorAndChangesNothing)
{
    // A good project whose paper format the database lacks, to be broken by the case.
    auto format = CDocumentFormat::Create();
    // Never added to the database, so it is known from the file alone. If a load fails after
    // reading the formats, this one must not stay behind.
    format->id = "only.in.file";
    format->GetSheet(0)->AddItem(CSheetItemFormat::NewInstance(ItemType::Booklet));
    CFormatsManager* database = CFormatsManager::GetInstance();
    {
        const auto source = CProject::Create();
        source->GetDocument(TargetType::Booklet)->enabled = true;
        source->GetDocument(TargetType::Booklet)->SetFormat(format);
        auto design = source->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument();
        auto text = CGraphicText::Create();
        // A phrase that can be searched for in the raw archive; the case with the damaged
        // attachment changes its first letter.
        text->SetRichTextBuffer(*testing_support::PlainText("Unmistakable text"));
        design->AddElement(text);
        auto picture = CGraphicImage::Create();
        picture->SetBitmap(testing_support::GradientPicture(8, 6));
        design->AddElement(picture);
        source->Save(File("good.slxprj"));
    }
    const std::string path = scratch / "broken.slxprj";
    GetParam().write(path, scratch / "good.slxprj");

    const auto project = testing_support::FilledProject(1, 8);
    // Saving gives the project a file name of its own and setting the flag makes it true, so a
    // failed load that touched either of them would be noticed.
    project->Save(File("current.slxprj"));
    project->SetModified(true);
    const auto dvd = project->GetDocument(TargetType::DVDCase);
    // Held as a pointer, so the check below also catches an item that was replaced by an equal
    // one.
    const auto item = dvd->GetItem(0);
    // Counted after the project is built, so formats added by that do not blur the comparison.
    const int formats = database->GetFormatCount();

    try {
        project->Load(wxFileName(wxString::FromUTF8(path)));
        ADD_FAILURE() << "no error";
    } catch (const wxutil::CWXError& error) {
        // The message names the file the user opened.
        EXPECT_NE(error.GetMessage().Find("broken.slxprj"), wxNOT_FOUND) << error.GetMessage();
    }
    EXPECT_EQ(project->GetFileName(), wxString::FromUTF8(scratch / "current.slxprj"));
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(project->GetContent()->title, wxString::FromUTF8("Grüße aus Köln"));
    EXPECT_TRUE(dvd->enabled);
    ASSERT_EQ(dvd->GetItemCount(), 1);
    EXPECT_EQ(dvd->GetItem(0), item);
    EXPECT_EQ(item->GetDocument()->GetCount(), 3);
    EXPECT_EQ(database->GetFormatCount(), formats);
    EXPECT_EQ(database->FindFormat("only.in.file"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProjectLoadFailure,
    testing::Values(
        BrokenFile{"Missing", [](const std::string&, const std::string&) {}},
        BrokenFile{"NoArchive",
                   [](const std::string& path, const std::string&) {
                       ScratchFolder::write(path, "project.xml is not here\n");
                   }},
        BrokenFile{"NoProjectXml",
                   [](const std::string& path, const std::string&) {
                       // A sound archive that lacks the one entry a project needs.
                       WriteArchive(path, {{"theme.xml", "<theme/>"}});
                   }},
        BrokenFile{"ProjectXmlIsNoXml",
                   [](const std::string& path, const std::string&) {
                       // The archive is in order but </project> arrives while <content> is still
                       // open, so the failure comes from the XML parser.
                       WriteArchive(path, {{"project.xml", "<project><content></project>"}});
                   }},
        BrokenFile{"DamagedAttachment",
                   [](const std::string& path, const std::string& good) {
                       // The text is stored as it is; one changed letter fails its checksum.
                       WriteArchive(path,
                                    {{"text0.xml", Entry(good, "text0.xml")},
                                     {"project.xml", Entry(good, "project.xml")}},
                                    "text0.xml");
                       // Changed in place to the same length, so the offsets in the archive stay
                       // right. 'u' for 'U' also leaves the XML well formed, and the checksum
                       // alone can tell.
                       std::string bytes = ScratchFolder::read(path);
                       const size_t at = bytes.find("Unmistakable");
                       // Would fail if the entry had been deflated, as the phrase is then not
                       // readable in the file.
                       ASSERT_NE(at, std::string::npos);
                       bytes[at] = 'u';
                       ScratchFolder::write(path, bytes);
                   }},
        BrokenFile{"ProjectXmlFailingItsChecksum",
                   [](const std::string& path, const std::string& good) {
                       // Deflated, as saved; its directory record names another checksum.
                       WriteArchive(path, {{"project.xml", Entry(good, "project.xml")}});
                       std::string bytes = ScratchFolder::read(path);
                       // The signature of a directory record, whose checksum field starts at byte
                       // 16. Flipping one bit there is certain to give another value.
                       const size_t record = bytes.find("PK\x01\x02");
                       ASSERT_NE(record, std::string::npos);
                       bytes[record + 16] = static_cast<char>(bytes[record + 16] ^ 1);
                       ScratchFolder::write(path, bytes);
                   }},
        BrokenFile{"ProjectXmlWithDamagedDeflateData",
                   [](const std::string& path, const std::string& good) {
                       WriteArchive(path, {{"project.xml", Entry(good, "project.xml")}});
                       std::string bytes = ScratchFolder::read(path);
                       // The data's first bytes, after the local header, the name and
                       // the extra field.
                       const auto little16 = [&bytes](size_t at) {
                           // Through unsigned char first: where char is signed, a byte from 0x80
                           // up would otherwise turn into a huge size_t.
                           return size_t(static_cast<unsigned char>(bytes[at]))
                               | size_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
                       };
                       // The local header has 30 fixed bytes, with the name length at 26 and the
                       // extra field length at 28. "project.xml" has 11 letters, so without an
                       // extra field the data would begin at 41.
                       const size_t data = 30 + little16(26) + little16(28);
                       for (size_t at = data; at < data + 8; ++at)
                           bytes[at] = static_cast<char>(~bytes[at]);
                       ScratchFolder::write(path, bytes);
                   }},
        BrokenFile{"TextNested30000Deep",
                   [](const std::string& path, const std::string& good) {
                       // The tags stay open, so a reader meets the depth long before the end of
                       // the text. One that calls itself for each level could run out of stack.
                       std::string text = "<richtext>";
                       for (int i = 0; i < 30000; ++i)
                           text += "<p>";
                       WriteArchive(
                           path,
                           {{"text0.xml", text}, {"project.xml", Entry(good, "project.xml")}});
                   }},
        BrokenFile{"TextUnpackingToMoreThanAnEntryMayHold",
                   [](const std::string& path, const std::string& good) {
                       // About 64 KiB packed.
                       WriteArchive(
                           path,
                           {{"text0.xml", std::string(CZipCatalogue::kMaxEntrySize + 1, ' ')},
                            {"project.xml", Entry(good, "project.xml")}});
                   }},
        BrokenFile{"Fifo",
                   [](const std::string& path, const std::string&) {
                       // Opening a pipe for reading waits until somebody opens it for writing,
                       // which nobody does here. The load has to notice the kind of file first, or
                       // the test would hang.
                       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                   }}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// Tells two messages apart: one for files that are something else, one for archives that are
// broken. The whole message is compared, so a new wording has to be changed here too.
TEST_F(ProjectFileTest, AFileOfAnotherKindIsCalledNoProjectAndADamagedOneDamaged)
{
    FilledProject(1, 8)->Save(File("good.slxprj"));
    const std::string good = ScratchFolder::read(scratch / "good.slxprj");
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> write;
        const char* message;
    } cases[] = {
        {"song.mp3",
         [](const std::string& path) {
             // The start of an ID3 tag: ten bytes of header and a frame name. The length 14 is
             // given because the literal contains zero bytes.
             ScratchFolder::write(path, std::string("ID3\x03\0\0\0\0\0\x0aTIT2", 14));
         },
         "is not a Vantrel 2009 project."},
        {"empty.slxprj", [](const std::string& path) { ScratchFolder::write(path, ""); },
         "is not a Vantrel 2009 project."},
        {"theme.slxprj",
         [](const std::string& path) {
             WriteArchive(path, {{"theme.xml", "<theme/>"}});
         },
         "is not a Vantrel 2009 project."},
        {"cut.slxprj",
         [&good](const std::string& path) {
             // The first half still begins like an archive, but the directory at the end is gone,
             // so the file counts as damaged and not as another kind.
             ScratchFolder::write(path, good.substr(0, good.size() / 2));
         },
         "is no zip archive or is damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch / c.name;
        c.write(path);
        try {
            CProject::Create()->Load(wxFileName(wxString::FromUTF8(path)));
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(),
                      "The file '" + wxString::FromUTF8(path) + "' " + c.message);
        }
    }
}

TEST_F(ProjectFileTest, ProjectXmlDeclaredLatin1IsReadAsLatin1)
{
    // FC, DF and F6 are ü, ß and ö in Latin-1 and do not form valid UTF-8 here. The literal is
    // split after DF because the letter e would be taken as a further hex digit.
    WriteArchive(scratch / "latin1.slxprj",
                 {{"project.xml",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<project><content title=\"Gr\xfc\xdf"
                   "e aus K\xf6ln\"/></project>"}});
    const auto project = CProject::Create();
    project->Load(File("latin1.slxprj"));
    EXPECT_EQ(project->GetContent()->title, wxString::FromUTF8("Grüße aus Köln"));
}

// The title is UTF-8 under an encoding name that no converter knows, so the declaration has to be
// passed over. The line feeds after the root are white space that XML allows there and lengthen
// the entry without changing its content.
TEST_F(ProjectFileTest, ProjectXmlDeclaringAnUnknownEncodingIsReadAsUtf8)
{
    // Deflated: the entry is unpacked again for the second reading.
    WriteArchive(scratch / "unknown.slxprj",
                 {{"project.xml",
                   "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>\n"
                   "<project><content title=\"Grüße aus Köln\"/></project>"
                       + std::string(4096, '\n')}});
    const auto project = CProject::Create();
    project->Load(File("unknown.slxprj"));
    EXPECT_EQ(project->GetContent()->title, wxString::FromUTF8("Grüße aus Köln"));
}

// The entry exists in both files but cannot be unpacked. The error has to say so and name the
// file, not claim that project.xml is absent.
TEST_F(ProjectFileTest, ProjectXmlThatIsEncryptedOrOfAnotherMethodIsNotCalledMissing)
{
    const std::string xml = "<project><content title=\"T\"/></project>";
    const std::string path = scratch / "other.slxprj";
    const struct
    {
        const char* name;
        std::function<void()> write;
        const char* said;
    } cases[] = {
        {"compressed with bzip2",
         [&] {
             // Python writes the archive because wxWidgets packs with store or deflate only. Path
             // and XML go in as arguments, so they need no quoting inside the script; the shell
             // needs them to be free of single quotes.
             RunCommand("python3 -c 'import sys, zipfile\n"
                        "zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_BZIP2)"
                        ".writestr(\"project.xml\", sys.argv[2])' '"
                        + path + "' '" + xml + "'");
         },
         "encrypted or compressed"},
        {"encrypted",
         [&] {
             WriteArchive(path, {{"project.xml", xml}}, "project.xml");
             // The flag of an encrypted entry, in its local header and its directory record.
             std::string bytes = ScratchFolder::read(path);
             // The flags sit at byte 6 of the local header and at byte 8 of the directory record,
             // and bit 0 means encrypted. Both are set so that the two agree; the data itself
             // stays plain.
             bytes[bytes.find("PK\x03\x04") + 6] |= 1;
             bytes[bytes.find("PK\x01\x02") + 8] |= 1;
             ScratchFolder::write(path, bytes);
         },
         "encrypted or compressed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        try {
            CProject::Create()->Load(File("other.slxprj"));
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            const std::string message = error.GetMessage().utf8_string();
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_NE(message.find(path), std::string::npos) << message;
        }
    }
}

// Tries a folder that does not exist, a target that is itself a folder, and a write that breaks
// off. After each of them the file name, the modified flag or the old file has to be as it was
// before.
TEST_F(ProjectFileTest, FailedSaveReportsAndKeepsFileNameFlagAndOldFile)
{
    const auto project = FilledProject(2, 16);
    project->Save(File("kept.slxprj"));
    // The bytes of the last good save, compared again after the write that breaks off.
    const std::string kept = ScratchFolder::read(scratch / "kept.slxprj");
    project->SetModified(true);

    fs::create_directory(scratch / "folder.slxprj");
    for (const std::string target : {"missing/new.slxprj", "folder.slxprj"}) {
        SCOPED_TRACE(target);
        try {
            project->Save(File(target));
            ADD_FAILURE() << "no error";
        } catch (const tovu::CException& error) {
            // The message names the file that could not be saved.
            EXPECT_TRUE(error.getDescription().find(target.c_str()).isValid()) << error.what();
        }
        EXPECT_EQ(project->GetFileName(), wxString::FromUTF8(scratch / "kept.slxprj"));
        EXPECT_TRUE(project->IsModified());
    }

    // A file size limit stops the write half way: in a child, which keeps the limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Past 4096 bytes a write fails with an error, since the signal that would end the process
        // is ignored. The saved project has to be larger than that, or the save would succeed and
        // the child would end with 1.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves through _exit on both paths below, so it does not run the fixture's
        // cleanup, which belongs to the parent, or carry on with the test.
        try {
            project->Save(File("kept.slxprj"));
        } catch (const tovu::CException&) {
            ::_exit(project->GetFileName() == wxString::FromUTF8(scratch / "kept.slxprj") ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the exit code is read, because a child ended by a signal has none.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success, 2: the name changed";
    // The old file survives byte for byte, so a save must not cut or overwrite its target before
    // the new data is complete.
    EXPECT_EQ(ScratchFolder::read(scratch / "kept.slxprj"), kept);
    // An exact list: no half-written temporary file is left, and the folder "missing" was not
    // created.
    EXPECT_EQ(ScratchFolder::names(scratch.path()),
              (std::vector<std::string>{"folder.slxprj", "kept.slxprj"}));
}

// 7 x 3340 x 3 = 70140 entries. The classic zip directory counts entries in 16 bits, up to 65535,
// so a file like this needs the Zip64 records.
TEST_F(ProjectFileTest, ProjectOfMoreThan65535EntriesPassesUnzipAndReopensTheSame)
{
    // Seven tables of 3340 rows by three columns: one entry per cell.
    FilledProject(3340, 8)->Save(File("large.slxprj"));
    const std::string large = scratch / "large.slxprj";
    RunCommand("unzip -tq '" + large + "' >/dev/null");
    const std::vector<std::string> names = EntryNames(large);
    // Makes sure the project really passes the 16-bit count, should the filling of projects
    // change.
    EXPECT_GT(names.size(), 65535u);

    const auto reopened = CProject::Create();
    reopened->Load(File("large.slxprj"));
    reopened->Save(File("again.slxprj"));
    EXPECT_EQ(EntryNames(scratch / "again.slxprj"), names);
    EXPECT_EQ(Entry(scratch / "again.slxprj", CProject::kXmlEntry),
              Entry(large, CProject::kXmlEntry));
    const std::string& picture = names.front();
    // Confirms that the first entry is a picture, so the comparison below is of picture bytes and
    // not of a text.
    ASSERT_EQ(picture.rfind("image", 0), 0u) << picture;
    // Equal bytes mean that this picture went through load and save without a visible loss from
    // encoding it anew.
    EXPECT_EQ(Entry(scratch / "again.slxprj", picture), Entry(large, picture));
}

// 12000 x 9000 = 108,000,000 pixels is large but has to be accepted; the test after this one
// refuses 12000 x 10001.
TEST_F(ProjectFileTest, PhotographOf12000x9000PixelsEntersADesignSavesAndReopens)
{
    const std::string photo = scratch / "photo.jpg";
    {
        // Three bytes per pixel make 324,000,000 bytes. The block around it frees them before the
        // photograph is read back.
        wxImage image(12000, 9000);
        image.SetRGB(wxRect(0, 0, 6000, 9000), 30, 90, 200);
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(photo), wxBITMAP_TYPE_JPEG));
    }
    auto project = CProject::Create();
    project->GetDocument(TargetType::Booklet)->enabled = true;
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    tovu::P<CDocumentFormat> format;
    // Stops at the first format that has a booklet, so the test does not depend on the id of a
    // shipped format.
    for (int i = 0; i < formats->GetFormatCount() && !format; ++i) {
        if (formats->GetFormat(i)->HasTargetType(TargetType::Booklet))
            format = formats->GetFormat(i);
    }
    ASSERT_TRUE(format);
    project->GetDocument(TargetType::Booklet)->SetFormat(format);
    {
        auto picture = CGraphicImage::Create();
        picture->SetBitmap(wxBitmap(LoadPictureFile(wxString::FromUTF8(photo))));
        project->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument()->AddElement(picture);
    }
    project->Save(File("photo.slxprj"));
    // Replaces the old project before loading, so the picture checked below comes from the file.
    project = CProject::Create();
    project->Load(File("photo.slxprj"));
    const auto design = project->GetDocument(TargetType::Booklet)->GetItem(0)->GetDocument();
    ASSERT_EQ(design->GetCount(), 1);
    const auto* image = dynamic_cast<CGraphicImage*>(design->GetElement(0).get());
    ASSERT_NE(image, nullptr);
    // The full size, so the picture was not scaled down on its way in or out.
    EXPECT_EQ(image->GetBitmap().GetSize(), wxSize(12000, 9000));
}

TEST_F(ProjectFileTest, PictureFilesBeyondTheLimitsOrInOtherFormsAreRefusedByName)
{
    // The first PNG has one long side but just 300,010 pixels; the second has shorter sides but
    // 120,012,000 pixels. Between them they reach a limit on the side and one on the area. The
    // JPEG announces 400,000,000 pixels.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wide.png", PngHeader(30001, 10)},
        {"many.png", PngHeader(12000, 10001)},
        {"huge.jpg", HugeJpegHeader()},
        {"picture.tga", std::string(18, '\0') + "TRUEVISION-XFILE"},
        {"fifo.png", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch / c.name;
        // Empty bytes mark the pipe case. As no one writes to it, an ordinary open for reading
        // would block.
        if (c.bytes.empty())
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            ScratchFolder::write(path, c.bytes);
        try {
            LoadPictureFile(wxString::FromUTF8(path));
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            EXPECT_NE(error.GetMessage().Find(wxString::FromUTF8(path)), wxNOT_FOUND)
                << error.GetMessage();
        }
    }
}

TEST_F(ProjectFileTest, NameThatIsNoUTF8IsRefusedAndNoOtherFileIsWritten)
{
    FilledProject(1, 8)->Save(File("good.slxprj"));
    // FF and FE cannot occur in UTF-8, though a file name may contain them here.
    const std::string bad = scratch / "bad-\xff\xfe-name.slxprj";
    fs::copy_file(scratch / "good.slxprj", bad);
    // Built from the raw bytes and not with File(), because FromUTF8 gives an empty string for
    // input that is not valid UTF-8.
    const wxFileName file(wxString(bad.c_str(), *wxConvFileName));
    ASSERT_TRUE(file.FileExists()) << "the toolkit's own conversion keeps the bytes";

    const auto project = CProject::Create();
    // Loading and saving are refused alike, with a message that speaks of UTF-8.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "load");
        try {
            if (save)
                project->Save(file);
            else
                project->Load(file);
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            EXPECT_NE(error.GetMessage().Find("UTF-8"), wxNOT_FOUND) << error.GetMessage();
        }
    }
    // The exact list shows that the refused save did not write to a changed spelling of the name.
    EXPECT_EQ(ScratchFolder::names(scratch.path()),
              (std::vector<std::string>{"bad-\xff\xfe-name.slxprj", "good.slxprj"}));
    EXPECT_EQ(ScratchFolder::read(bad), ScratchFolder::read(scratch / "good.slxprj"));
}

// A stored configuration and the state a new project must have after reading it.
struct SettingsCase
{
    const char* name;
    // Text in the form of wxFileConfig: the print options at the top, then a group [targetN] for a
    // target.
    const char* stored;
    bool cutmarks;
    bool coloured;
    /// Enabled targets as digits; then the format id of the booklet target.
    const char* enabled;
    const char* bookletFormat;
    // True in the two cases with target groups, even where the group names just a format and
    // enables nothing.
    bool targetsChanged;
};

void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProjectSettings : public ProjectFileTest, public testing::WithParamInterface<SettingsCase>
{};

// Reads the settings from a string and not from the user's configuration, into a project that was
// cleared first.
TEST_P(ProjectSettings, NewProjectStartsFromThem)
{
    wxStringInputStream in(GetParam().stored);
    wxFileConfig config(in);
    const auto project = CProject::Create();
    project->Clear();
    project->LoadSettings(config);
    EXPECT_EQ(project->printCutmarks, GetParam().cutmarks);
    EXPECT_EQ(project->printColoured, GetParam().coloured);
    std::string enabled;
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        // One digit per enabled target in rising order, whatever the order of the groups. In the
        // case "Targets", 1 and 5 have design=1 and 2 has design=0, which gives "15".
        if (project->GetDocument(target)->enabled)
            enabled += char('0' + target);
    }
    EXPECT_EQ(enabled, GetParam().enabled);
    EXPECT_EQ(project->GetDocument(TargetType::Booklet)->GetFormat()->id, GetParam().bookletFormat);
    EXPECT_EQ(project->targetsChanged, GetParam().targetsChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ProjectSettings,
    testing::Values(
        SettingsCase{"None", "", false, false, "", "", false},
        SettingsCase{"Options", "print-cutmarks=1\nprint-coloured=0\n", true, false, "", "", false},
        SettingsCase{"Targets",
                     "print-coloured=1\n[target1]\ndesign=1\nformat=a4.booklet\n"
                     "[target5]\ndesign=1\n[target2]\ndesign=0\n",
                     false, true, "15", "a4.booklet", true},
        // A format the database lacks gives a default format without id.
        SettingsCase{"UnknownFormat", "[target1]\nformat=gone.1\n", false, false, "", "", true}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Writes the settings of one project and reads them into another. Flags, formats and the number of
// items have to match; the designs are not part of the comparison.
TEST_F(ProjectFileTest, SavedSettingsLoadIntoTheNextProject)
{
    const auto project = FilledProject(1, 8);
    // The filled project has the slim case enabled and coloured printing on. Turning both off
    // sends a mix of true and false through the settings.
    project->GetDocument(TargetType::SlimCase)->enabled = false;
    project->printColoured = false;
    // The configuration starts empty and has no file behind it, so the saved settings stay in
    // memory.
    wxStringInputStream empty(wxString{});
    wxFileConfig config(empty);
    project->SaveSettings(config);

    const auto next = CProject::Create();
    next->Clear();
    next->LoadSettings(config);
    EXPECT_TRUE(next->printCutmarks);
    EXPECT_FALSE(next->printColoured);
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        SCOPED_TRACE(target);
        const auto expected = project->GetDocument(target);
        EXPECT_EQ(next->GetDocument(target)->enabled, expected->enabled);
        // Both projects have to refer to the same format of the database, found again by its
        // stored id.
        EXPECT_EQ(next->GetDocument(target)->GetFormat(), expected->GetFormat());
        EXPECT_EQ(next->GetDocument(target)->GetItemCount(), expected->GetItemCount());
    }
}

/// Counts the project's modified notifications.
class ModifiedCounter : public wxEvtHandler
{
public:
    explicit ModifiedCounter(CProject& project)
    {
        project.GetModifiedHub()->AddHandler(&ModifiedCounter::OnModified, this);
    }
    // A running total that is never reset, so the expected numbers in a list of steps add up.
    int fired = 0;

private:
    void OnModified(CNotifyEvent&) { ++fired; }
};

// Needs neither files nor formats, so it uses no fixture. The project is modified while some
// design is edited or a page change is unsaved, and it notifies when that answer changes, not at
// each call.
TEST(ProjectModifiedTest, FollowsPageChangesAndDesignsAndTellsWhenItChanges)
{
    const tovu::P<CProject> project = CProject::Create();
    ModifiedCounter counter(*project);
    const tovu::P<CGraphicDocument> frontDesign = CGraphicDocument::Create();
    const tovu::P<CGraphicDocument> backDesign = CGraphicDocument::Create();
    // The designs are not part of the project; their addresses serve to tell one from the other.
    const CGraphicDocument& front = *frontDesign;
    const CGraphicDocument& back = *backDesign;
    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool modified;
        int fired;
    };
    // Each step builds on the state left by the one before, so the order matters. With both
    // designs edited, undoing the front keeps the project modified at count 1; undoing the back as
    // well clears it and makes 2.
    const Step steps[] = {
        {"front edited", [&] { project->SetDesignModified(&front, true); }, true, 1},
        {"back edited", [&] { project->SetDesignModified(&back, true); }, true, 1},
        {"front undone", [&] { project->SetDesignModified(&front, false); }, true, 1},
        {"back undone", [&] { project->SetDesignModified(&back, false); }, false, 2},
        {"page change", [&] { project->SetModified(true); }, true, 3},
        {"front edited and undone",
         [&] {
             // The page change from the step before is still unsaved, so undoing the design
             // neither clears the flag nor notifies: the count stays at 3.
             project->SetDesignModified(&front, true);
             project->SetDesignModified(&front, false);
         },
         true, 3},
        {"saved", [&] { project->SetModified(false); }, false, 4},
        {"front edited, then gone",
         [&] {
             project->SetDesignModified(&front, true);
             // Forgetting an edited design makes its change lasting. The report of an undo that
             // follows has no effect, and the project stays modified until it is saved or cleared.
             project->ForgetDesign(&front);
             project->SetDesignModified(&front, false);
         },
         true, 5},
        {"cleared", [&] { project->Clear(); }, false, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(step.modified, project->IsModified());
        EXPECT_EQ(step.fired, counter.fired);
    }
}

} // namespace
} // namespace slx
