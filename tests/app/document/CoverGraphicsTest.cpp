// Starting a project from a cover-graphics file made with Debian's zip: which targets and
// formats it gets, how the pictures cover their items, and the files it refuses.
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CProject.h"
#include "app/document/CoverGraphics.h"

#include "app/core/CWXError.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdio>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::RunCommand;

// One file to pack into the archive. The name is used as the entry name, and it alone tells which
// item the picture is meant for.
struct CoverEntry
{
    std::string name;
    /// Pixels; 0 x 0 stores a text instead of a picture.
    int width = 0;
    int height = 0;
    // The encoding is independent of the name's extension, so a case can store PNG data under a
    // .jpg name.
    wxBitmapType type = wxBITMAP_TYPE_JPEG;
};

// Builds real archives for the tests. GoogleTest creates a new fixture object for each test, so
// every test gets its own scratch member.
class CoverGraphicsTest : public testing::Test
{
protected:
    // NewFromCovers picks its formats from the shared format database, so the shipped formats must
    // be loaded before a project is started.
    void SetUp() override { testing_support::LoadShippedFormats(); }

    /// "covers.slxcovers" made by zip from the entries.
    wxFileName Covers(const std::vector<CoverEntry>& entries)
    {
        std::string names;
        for (const CoverEntry& entry : entries) {
            const std::string data = entry.width == 0
                ? std::string("no picture")
                : EncodePicture(
                    testing_support::GradientPicture(entry.width, entry.height).ConvertToImage(),
                    entry.type);
            ScratchFolder::write(scratch / entry.name, data);
            names += " '" + entry.name + "'";
        }
        // Changing into the folder first makes zip store bare names such as "disc.jpg" without a
        // path. If the archive already exists, zip adds to it, so a test that calls this
        // repeatedly has to delete the file in between.
        RunCommand("cd '" + scratch.path() + "' && zip -q covers.slxcovers" + names);
        return wxFileName(wxString::FromUTF8(scratch / "covers.slxcovers"));
    }

    /// The enabled targets as digits.
    static std::string Enabled(const CProject& project)
    {
        std::string enabled;
        for (int target = 0; target < CProject::kTargetCount; ++target) {
            // One character per target works while targets stay below ten. "15" reads as targets 1
            // and 5, not fifteen.
            if (project.GetDocument(target)->enabled)
                enabled += char('0' + target);
        }
        return enabled;
    }

    ScratchFolder scratch;
};

/// Every element of the item's design: one cover picture filling the design.
void ExpectCoverPicture(const CItem& item, const wxSize& pixels)
{
    const auto design = item.GetDocument();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next item.
    ASSERT_EQ(design->GetCount(), 1);
    const auto image = dynamic_cast<CGraphicImage*>(design->GetElement(0).get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitmap().GetSize(), pixels);
    for (const char* tag : {"background", "from-covers", "auto-rescale"})
        EXPECT_TRUE(image->HasTag(tag)) << tag;
    EXPECT_EQ(image->GetName(), "covers");
    const ttm::CRect box = design->GetBounds();
    const auto format = item.GetFormat();
    // The design keeps the size of the item format even though the picture may reach beyond it, so
    // overhang must not enlarge the bounds.
    EXPECT_TRUE(box.equals(ttm::CRect(0, 0, format->width, format->height), 1e-9));
    // The expected place comes from CoverPictureRect itself; its numbers are checked separately by
    // the last test here.
    EXPECT_TRUE(image->GetBounds().equals(CoverPictureRect(box, pixels), 1e-6));
}

struct CoversCase
{
    const char* name;
    std::vector<CoverEntry> entries;
    /// Enabled targets as digits.
    const char* enabled;
    /// Per enabled target, the item kinds and folds that get a picture.
    std::vector<std::pair<int, bool>> pictured;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CoversCase. It makes parameters print as their name, not as raw bytes.
void PrintTo(const CoversCase& c, std::ostream* os)
{
    *os << c.name;
}

class CoverFiles : public CoverGraphicsTest, public testing::WithParamInterface<CoversCase>
{};

TEST_P(CoverFiles, EnableExactlyTheTargetsOfTheirPictures)
{
    const auto project = CProject::Create();
    // The enabled DVD case has to be switched off again, as no entry list here holds a usable
    // picture for it, while the title has to survive.
    project->Clear();
    // Remembered settings that the pictures overrule.
    project->GetDocument(TargetType::DVDCase)->enabled = true;
    project->GetContent()->title = "kept";
    project->NewFromCovers(Covers(GetParam().entries));

    EXPECT_EQ(Enabled(*project), GetParam().enabled);
    EXPECT_EQ(project->GetContent()->title, "kept");
    // The new project must not take the archive as its own file, so its file name stays empty.
    EXPECT_EQ(project->GetFileName(), "");
    const wxSize pixels(120, 80);
    int pictures = 0;
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const auto document = project->GetDocument(target);
        if (!document->enabled)
            continue;
        EXPECT_FALSE(document->GetFormat()->isTemporary);
        for (int index = 0; index < document->GetItemCount(); ++index) {
            const auto item = document->GetItem(index);
            SCOPED_TRACE(ItemTypeToXml(item->GetFormat()->GetType()));
            bool expected = false;
            // An item is expected to have a picture only if it is the one FindItem returns for a
            // listed kind and fold; the other items must stay empty.
            for (const auto& [type, folded] : GetParam().pictured)
                expected |= item == document->FindItem(type, folded);
            if (expected) {
                ExpectCoverPicture(*item, pixels);
                ++pictures;
            } else {
                EXPECT_EQ(item->GetDocument()->GetCount(), 0);
            }
        }
    }
    // Catches a listed kind that no enabled document contains, which the loop above would pass
    // over without a failure.
    EXPECT_EQ(pictures, static_cast<int>(GetParam().pictured.size()));
}

// The final lambda turns each case name into part of the test name, so names must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, CoverFiles,
    testing::Values(
        CoversCase{"FoldedBookletAndDisc",
                   {{"booklet,folded.jpg", 120, 80}, {"disc.jpg", 120, 80}},
                   "15",
                   {{ItemType::Booklet, true}, {ItemType::Disc, false}}},
        CoversCase{"JewelCaseFrontAndBack",
                   {{"jewel-case-front.jpg", 120, 80}, {"jewel-case-back.jpg", 120, 80}},
                   "3",
                   {{ItemType::JewelCaseFront, false}, {ItemType::JewelCaseBack, false}}},
        // No shipped format offers an unfolded booklet: that picture is left out.
        CoversCase{"UnfoldedBookletHasNoFormat",
                   {{"booklet.jpg", 120, 80}, {"disc.jpg", 120, 80}},
                   "5",
                   {{ItemType::Disc, false}}},
        // Names are case-sensitive, content must decode as JPEG, other entries are ignored.
        CoversCase{"OnlyJpegEntriesOfTheListedNames",
                   {{"blu-ray-case.jpg", 120, 80},
                    {"Disc.jpg", 120, 80},
                    {"dvd-case.jpg", 120, 80, wxBITMAP_TYPE_PNG},
                    {"slim-case.jpg"},
                    {"readme.txt"}},
                   "4",
                   {{ItemType::BluRayCase, false}}}),
    [](const testing::TestParamInfo<CoversCase>& info) { return std::string(info.param.name); });

TEST_F(CoverGraphicsTest, RememberedFormatStaysWhenItOffersTheItems)
{
    const CFormatsManager* database = CFormatsManager::GetInstance();
    const tovu::P<CDocumentFormat> label(database->FindFormat("avery.l7676"));
    const tovu::P<CDocumentFormat> dvd(database->FindFormat("a4.dvd-case"));
    ASSERT_TRUE(label && dvd);
    // The label sheet is remembered for both targets but offers only the disc. The disc target
    // therefore keeps it, while the DVD case target has to change to a default format that has the
    // item.
    const wxFileName covers = Covers({{"disc.jpg", 120, 80}, {"dvd-case.jpg", 120, 80}});

    const auto project = CProject::Create();
    project->GetDocument(TargetType::Disc)->SetFormat(label);
    project->GetDocument(TargetType::DVDCase)->SetFormat(label);
    project->NewFromCovers(covers);
    EXPECT_EQ(project->GetDocument(TargetType::Disc)->GetFormat(), label);
    const auto chosen = project->GetDocument(TargetType::DVDCase)->GetFormat();
    EXPECT_NE(chosen, label);
    EXPECT_TRUE(chosen->isDefault);
    EXPECT_TRUE(chosen->FindItemFormat(ItemType::DVDCase, false));
}

TEST_F(CoverGraphicsTest, FilesWithoutAPlaceablePictureAreRefusedAndChangeNothing)
{
    const std::vector<std::pair<const char*, std::vector<CoverEntry>>> cases = {
        {"no listed entry", {{"cover.jpg", 120, 80}, {"readme.txt"}}},
        {"no decodable picture", {{"disc.jpg"}}},
        {"no format offers the item", {{"disc,folded.jpg", 120, 80}}},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        const auto project = CProject::Create();
        // Enabling the booklet beforehand shows that a refused file leaves the project alone: the
        // enabled targets must still read "1".
        project->GetDocument(TargetType::Booklet)->enabled = true;
        EXPECT_THROW(project->NewFromCovers(Covers(entries)), wxutil::CWXError);
        EXPECT_EQ(Enabled(*project), "1");
        // Otherwise zip would add to the previous archive, and the folded disc case would still
        // contain the undecodable disc.jpg of the case before.
        std::remove((scratch / "covers.slxcovers").c_str());
    }
    ScratchFolder::write(scratch / "text.slxcovers", "no zip archive");
    const auto project = CProject::Create();
    EXPECT_THROW(project->NewFromCovers(wxFileName(wxString::FromUTF8(scratch / "text.slxcovers"))),
                 wxutil::CWXError);
    EXPECT_THROW(
        project->NewFromCovers(wxFileName(wxString::FromUTF8(scratch / "missing.slxcovers"))),
        wxutil::CWXError);
}

TEST(CoverPictureRect, CoversTheAreaCentredKeepingTheAspectRatio)
{
    struct Case
    {
        const char* name;
        wxSize pixels;
        ttm::CRect expected;
    };
    // The larger of the two scales wins. For 400 x 100 pixels these are 100/400 and 50/100, so 0.5
    // gives 200 x 50 and x = 10 - (200 - 100) / 2 = -40. For 100 x 100 the scale is 1, and the
    // spare 50 mm of height are split evenly, giving y = 20 - 25 = -5.
    const ttm::CRect area(10, 20, 100, 50);
    const Case cases[] = {
        // Twice as wide as the area: the height fits, 50 mm overhang on either side.
        {"wide", wxSize(400, 100), ttm::CRect(-40, 20, 200, 50)},
        {"tall", wxSize(100, 100), ttm::CRect(10, -5, 100, 100)},
        {"same shape", wxSize(20, 10), ttm::CRect(10, 20, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CoverPictureRect(area, c.pixels).equals(c.expected, 1e-9));
    }
}

} // namespace
} // namespace slx
