// Checks the program's own "formats.xml" against the toolkit's paper sizes and the label
// makers' layouts.
#include "app/document/CFormatsManager.h"
#include "tests/app/core/ModelTextSupport.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "app/core/CLanguageFile.h"
#include "app/core/Enumerations.h"
#include "tests/app/document/GLabelsTemplates.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/sstream.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace slx {
namespace {

using testing_support::GLabelsLabel;
using testing_support::GLabelsMillimetres;
using testing_support::GLabelsReference;
using testing_support::GLabelsTemplates;
using testing_support::ReadGLabelsReferences;

// The macro must be defined by the build as a string literal. The path serves three uses: its
// folder is handed to the manager, it is spliced into a shell command, and it is opened directly
// as a stream.
const std::string kShippedFile = SHIPPED_FORMATS_FILE;

class ShippedFormatsTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so no test sees a manager that another one
    // changed. The manager gets folders, not files: first the one that holds the shipped file,
    // then the scratch folder.
    void SetUp() override
    {
        manager = CFormatsManager::Create();
        const wxFileName file(wxString::FromUTF8(kShippedFile));
        manager->Load(wxFileName::DirName(file.GetPath()),
                      wxFileName::DirName(wxString::FromUTF8(scratch.path())));
        // The tests loop over the formats, and with none loaded those loops would pass without
        // checking anything. A fatal failure here also keeps the test body from running.
        ASSERT_GT(manager->GetFormatCount(), 0);
    }

    // Declared before the manager, so it is destroyed after it and the folder outlives the object
    // that was given its path.
    ScratchFolder scratch;
    tovu::P<CFormatsManager> manager;
};

// Reads the XML text itself instead of the loaded formats, because whether an attribute is written
// at all is a matter of the file and not of the objects made from it.
TEST_F(ShippedFormatsTest, FileIsWellFormedAndEverySheetStatesItsOrientation)
{
    // The result is 0 only if the command ran and found no error, so a machine without xmllint
    // fails here too. The quotes keep a path with spaces in one argument.
    EXPECT_EQ(std::system(("xmllint --noout '" + kShippedFile + "'").c_str()), 0);
    std::ifstream file(kShippedFile, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named text instead of reading the file into a string.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    CXmlDocument document;
    ASSERT_TRUE(testing_support::ParseXml(document, text));
    int sheets = 0;
    for (const CXmlNode* format = document.GetRoot()->GetChildren(); format;
         format = format->GetNext()) {
        for (const CXmlNode* sheet = format->GetChildren(); sheet; sheet = sheet->GetNext()) {
            // Comments and white space between the sheets can come as nodes of their own. They
            // carry no attributes, and counting them would falsify the number of sheets.
            if (sheet->GetType() != wxXML_ELEMENT_NODE)
                continue;
            ++sheets;
            EXPECT_TRUE(sheet->HasAttribute("orientation")) << format->GetAttribute("id");
        }
    }
    // This means at least as many sheets as loaded formats: with 3 formats, 3 sheets pass and 2
    // fail. It also fails if the walk above found no elements.
    EXPECT_GT(sheets, manager->GetFormatCount() - 1);
}

/// What is printed for an item, overlap included: a disc's circle or a rectangle.
struct PrintedShape
{
    // Chooses both how the overlap is added in the constructor and how two shapes are compared in
    // Overlaps.
    bool disc;
    double x, y, width, height;

    // With an overlap of 2, a disc of 120 at 10 gets o = 1 and prints 122 wide from 9, while a
    // rectangle 100 wide at 10 gets o = 2 and prints 104 wide from 8.
    explicit PrintedShape(const CSheetItemFormat& item)
        : disc(item.GetType() == ItemType::Disc), label(item.width)
    {
        // A disc's background grows by its overlap in diameter, other items on every side.
        const double o = disc ? item.backgroundOverlap / 2 : item.backgroundOverlap;
        // Moving the corner by o and widening by twice o leaves the centre where it was, which the
        // distance between discs in Overlaps relies on.
        x = item.leftDistance - o;
        y = item.topDistance - o;
        width = item.width + 2 * o;
        height = item.height + 2 * o;
    }

    // For a disc this is the square around its circle. That is exact for the page check, since a
    // circle lies within an upright rectangle just when its square does.
    ttm::CRect Box() const { return ttm::CRect(x, y, width, height); }

    /// For discs whether either's print reaches the other label: the bleeds of neighbouring
    /// labels may meet between them.
    bool Overlaps(const PrintedShape& other) const
    {
        if (disc && other.disc) {
            const double dx = x + width / 2 - (other.x + other.width / 2);
            const double dy = y + height / 2 - (other.y + other.height / 2);
            // The small addition lets shapes that just touch count as apart in spite of rounding.
            const double distance = std::hypot(dx, dy) + 1e-6;
            // Each side adds one disc's printed radius to the other's label radius. Two labels of
            // 118 with prints of 120 give 60 + 59, so centres 119 apart pass although the two
            // prints, reaching 60 each, run into one another.
            return distance < width / 2 + other.label / 2 || distance < label / 2 + other.width / 2;
        }
        // Used as soon as one of the two is no disc. A disc then counts as its whole square, so
        // even a rectangle that only reaches into an empty corner of that square is an overlap.
        return Box().intersects(other.Box());
    }

    /// The item's own width.
    double label;
};

TEST_F(ShippedFormatsTest, SheetsMatchTheirPaperAndItemsFitWithoutOverlapping)
{
    wxPrintPaperDatabase papers;
    // The database has to be filled before the first search, or FindPaperType would have no paper
    // to return.
    papers.CreateDatabase();
    std::set<wxString> ids;
    for (int f = 0; f < manager->GetFormatCount(); ++f) {
        const auto format = manager->GetFormat(f);
        SCOPED_TRACE(format->id.utf8_string());
        EXPECT_TRUE(format->isBuiltIn);
        EXPECT_FALSE(format->id.empty());
        // Lowering the case first makes ids that differ only in capitals collide. The insertion
        // reports false in its second value when the id was already there.
        EXPECT_TRUE(ids.insert(format->id.Lower()).second) << "the id is not unique";
        ASSERT_GT(format->GetSheetCount(), 0);
        for (int s = 0; s < format->GetSheetCount(); ++s) {
            const auto sheet = format->GetSheet(s);
            if (format->mediaType == MediaType::cd) {
                // Printed on the disc itself or its tray: the sheet is the tray.
                EXPECT_EQ(sheet->paperId, wxPAPER_NONE);
            } else {
                const wxPrintPaperType* paper =
                    papers.FindPaperType(static_cast<wxPaperSize>(sheet->paperId));
                ASSERT_NE(paper, nullptr) << "paper id " << sheet->paperId;
                // The toolkit states paper sizes in tenths of a millimetre, so A4's 2100 becomes
                // 210. Half a millimetre of difference is allowed for rounded sizes.
                EXPECT_NEAR(sheet->width, paper->GetWidth() / 10.0, 0.5);
                EXPECT_NEAR(sheet->height, paper->GetHeight() / 10.0, 0.5);
            }
            // The sheet's width and height are compared above with the upright paper, whatever the
            // orientation. Only the page rectangle is swapped: a landscape A4 sheet keeps 210 x
            // 297 and gives a page of 297 x 210.
            const bool portrait = sheet->orientation == Orientation::Portrait;
            const ttm::CRect page(0, 0, portrait ? sheet->width : sheet->height,
                                  portrait ? sheet->height : sheet->width);
            ASSERT_GT(sheet->GetItemCount(), 0);
            for (int i = 0; i < sheet->GetItemCount(); ++i) {
                const auto item = sheet->GetItem(i);
                const ttm::CRect printed = PrintedShape(*item).Box();
                // The limits apply to the print with its overlap, not just to the item. A print
                // may end exactly on the paper's edge, and the tiny tolerance absorbs rounding.
                EXPECT_GE(printed.x, -1e-9) << "item " << i;
                EXPECT_GE(printed.y, -1e-9) << "item " << i;
                EXPECT_LE(printed.right(), page.right() + 1e-9) << "item " << i;
                EXPECT_LE(printed.bottom(), page.bottom() + 1e-9) << "item " << i;
                if (item->folded || item->GetType() == ItemType::DVDCase
                    || item->GetType() == ItemType::BluRayCase
                    || item->GetType() == ItemType::JewelCaseBack) {
                    EXPECT_GT(item->GetFoldCount(), 0) << "item " << i;
                }
                // Comparing only with earlier items tests each pair once, as Overlaps gives the
                // same answer both ways round. Four items make six comparisons.
                for (int j = 0; j < i; ++j) {
                    EXPECT_FALSE(PrintedShape(*item).Overlaps(PrintedShape(*sheet->GetItem(j))))
                        << "items " << j << " and " << i;
                }
            }
        }
    }
}

TEST_F(ShippedFormatsTest, EveryTargetHasADefaultOnA4AndLetterNamedForIt)
{
    // The name the target page offers first says what the target is: the booklet target
    // is the DVD case's booklet.
    const char* const kinds[] = {"DVD Case",   "DVD Booklet",  "Slim Case",
                                 "Jewel Case", "Blu-ray Case", "Disc"};
    for (const int paper : {wxPAPER_A4, wxPAPER_LETTER}) {
        // The target is also the index into the names above, so the target types must run from
        // zero without gaps in the order of that list. A new type needs a name at its place there.
        for (int target = TargetType::DVDCase; target <= TargetType::Disc; ++target) {
            SCOPED_TRACE(kinds[target]);
            const CDocumentFormat* format = manager->FindDefaultFormat(target, paper);
            ASSERT_NE(format, nullptr) << "paper " << paper;
            EXPECT_TRUE(format->isDefault);
            EXPECT_TRUE(format->GetDisplayName().StartsWith(kinds[target]))
                << format->GetDisplayName();
        }
    }
}

/// The texts of the shipped language file of `tag` answer every lookup for the test's life;
/// the previous localizer returns afterwards.
class ShippedLanguage
{
public:
    // The current localizer is remembered before anything is replaced. Objects of this class must
    // end in the reverse order of their creation, or an older one would be put back at the wrong
    // time.
    explicit ShippedLanguage(const char* tag) : m_previous(tovu::IStringLocalizer::global)
    {
        wxutil::CLanguageFile file;
        file.ReadAll(wxString(SHIPPED_LANGUAGE_DIR) + "/sleevix-" + tag + ".tmlLang");
        const tovu::P<tovu::CStringLocalizer> texts = tovu::CStringLocalizer::create();
        file.GetStrings().ForEach([&](const std::u16string& key, const std::u16string& text) {
            // The lengths are passed along because the strings are handed over as plain pointers;
            // the size, not a terminator, says where each text ends.
            texts->setText(tovu::wideStringN(key.data(), static_cast<int>(key.size())),
                           tovu::wideStringN(text.data(), static_cast<int>(text.size())));
        });
        // The switch comes last, after the table is filled, so no lookup meets a half-filled set
        // of texts.
        tovu::IStringLocalizer::global = texts;
    }
    ~ShippedLanguage() { tovu::IStringLocalizer::global = m_previous; }
    // A copy would restore the previous localizer a second time when it ends, perhaps in the
    // middle of another language's use.
    ShippedLanguage(const ShippedLanguage&) = delete;
    ShippedLanguage& operator=(const ShippedLanguage&) = delete;

private:
    tovu::P<tovu::IStringLocalizer> m_previous;
};

TEST_F(ShippedFormatsTest, EveryNameReadsAsAWholeInEachShippedLanguage)
{
    // Phrases translate as a whole: no marker stays unknown, and no English word of a
    // phrase is left in a German name ("Jewel Case" is the one name German keeps).
    static const std::regex english("\\b(Inserts?|Labels?|Sheet|Folded|Hub|Tray|Face)\\b|"
                                    "Case(?!\\))");
    const struct
    {
        // Names the language file to load and decides whether the check for leftover English words
        // applies.
        const char* tag;
        /// The language's separators, and the A4 sheet's size in them.
        const char* decimal;
        const char* thousands;
        const char* a4Size;
        // Exact names for a sample of formats, keyed by id. Formats not listed here go through the
        // general checks only.
        std::map<wxString, wxString> names;
    } languages[] = {
        {"en-us",
         ".",
         ",",
         "21.0 cm x 29.7 cm",
         {{"a4.jewel-case-folded", "Jewel Case Inserts, Folded Booklet, A4 Sheet"},
          {"letter.slim-case-folded", "Slim Case Insert, Folded, Letter Sheet"},
          {"online-labels.ol9990", "Online Labels OL9990 CD/DVD Hub Labels"}}},
        {"de-de",
         ",",
         ".",
         "21,0 cm \u00d7 29,7 cm",
         {{"a4.jewel-case-folded",
           wxString::FromUTF8("CD-Hülle (Jewel Case): Einleger und gefalztes Booklet, A4")},
          {"letter.slim-case-folded",
           wxString::FromUTF8("Slim-Hülle: gefalzter Einleger, US-Letter")},
          {"online-labels.ol9990",
           wxString::FromUTF8("Online Labels OL9990 CD/DVD-Innenringetiketten")},
          {"a4.disc", wxString::FromUTF8("Disc-Etiketten 120/41 mm, A4")},
          {"disc.120-22",
           wxString::FromUTF8("Vollflächig bedruckbare Disc 120/22 mm "
                              "(Direktdruck auf Disc)")}}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.tag);
        // The formats were loaded before this switch, so the German names can only come out right
        // if GetDisplayName looks up its texts when called. Both this object and the conventions
        // below are undone at the end of each round.
        const ShippedLanguage current(language.tag);
        // Sizes are written as the language writes numbers and products.
        const test::ScopedConventions conventions(MeasurementSystem::Metric, language.decimal,
                                                  language.thousands);
        EXPECT_EQ(manager->FindFormat("a4.dvd-case")->GetSizeText(),
                  wxString::FromUTF8(language.a4Size));
        for (int i = 0; i < manager->GetFormatCount(); ++i) {
            const tovu::P<CDocumentFormat> format = manager->GetFormat(i);
            const wxString name = format->GetDisplayName();
            SCOPED_TRACE(format->GetId().utf8_string());
            EXPECT_EQ(name.Find("XX"), wxNOT_FOUND) << name;
            // The maker's name ("Online Labels") is no word of ours.
            const wxString own = name.Mid(format->vendor.empty() ? 0 : format->vendor.length());
            if (wxString(language.tag) == "de-de") {
                // The vendor was cut off by its length, which relies on the name beginning with
                // it; otherwise a maker's own "Labels" would be reported. In the pattern, "Case"
                // passes only directly before a closing bracket, so "(Jewel Case)" is accepted and
                // "Jewel Case:" is not.
                EXPECT_FALSE(std::regex_search(own.utf8_string(), english)) << name;
            }
            const auto expected = language.names.find(format->GetId());
            if (expected != language.names.end()) {
                EXPECT_EQ(name, expected->second);
            }
        }
    }
}

/// An item's width, height, fold and hole in its kind's default; a folded item is two
/// default items wide with the fold between them.
struct Size
{
    // DefaultSize fills these by position, so their order must match its return statements.
    double width, height, fold, hole;
};

// The measures come from a fresh item of the same kind. If a kind is 120 wide, its folded item is
// expected to be 240 wide at the same height with the fold at 120; an unfolded item keeps the
// kind's own fold.
Size DefaultSize(const CSheetItemFormat& item)
{
    const auto kind = CSheetItemFormat::NewInstance(item.GetType());
    if (item.folded)
        return {2 * kind->width, kind->height, kind->width, kind->innerDiameter};
    return {kind->width, kind->height, kind->widthFold, kind->innerDiameter};
}

// The list is checked in both directions: an item that differs must be listed, and a listed item
// must differ. An entry therefore has to go once its item takes the standard size.
TEST_F(ShippedFormatsTest, PlainPaperItemsHaveTheirKindsSizeSaveTheNamedExceptions)
{
    // Label stock keeps its maker's figures. Plain paper takes each kind's standard size,
    // except for the items named here, by format and kind, which mean another size.
    const std::map<std::string, const char*> exceptions = {
        {"a4.jewel-case jewel-case-front", "booklet of the replication standard, 120 x 120"},
        {"a4.jewel-case-folded jewel-case-front", "four-page booklet of 120 x 120 pages"},
        {"letter.jewel-case jewel-case-front", "booklet of the replication standard, 120 x 120"},
        {"letter.jewel-case-folded jewel-case-front", "four-page booklet of 120 x 120 pages"},
        {"a4.slim-case slim-case", "120 x 120 insert"},
        {"a4.slim-case-folded slim-case", "four-page insert of 120 x 120 pages"},
        {"letter.slim-case slim-case", "120 x 120 insert"},
        {"letter.slim-case-folded slim-case", "four-page insert of 120 x 120 pages"},
        {"a4.dvd-case dvd-case", "the 14 mm keep case's spine"},
        {"letter.dvd-case dvd-case", "the 14 mm keep case's spine"},
        {"a4.blu-ray-case blu-ray-case", "the 12 mm case's wrap, 273 x 148 with a 12 mm spine"},
        {"letter.blu-ray-case blu-ray-case", "the 12 mm case's wrap, 273 x 148 with a 12 mm spine"},
        {"a4.booklet booklet", "four-page CD booklet, two 120 x 120 pages"},
        {"letter.booklet booklet", "four-page CD booklet, two 120 x 120 pages"},
        {"a4.disc disc", "cut out to the whole 120 mm disc"},
        {"letter.disc disc", "cut out to the whole 120 mm disc"},
        {"disc.120-22 disc", "the printable face of a 120 mm disc"},
        {"disc.120-41 disc", "the printable face of a 120 mm disc"},
    };
    std::set<std::string> differing;
    for (int f = 0; f < manager->GetFormatCount(); ++f) {
        const auto format = manager->GetFormat(f);
        // A vendor marks label stock, whose sizes follow the maker and are compared with templates
        // elsewhere.
        if (!format->vendor.empty())
            continue;
        for (int s = 0; s < format->GetSheetCount(); ++s) {
            const auto sheet = format->GetSheet(s);
            for (int i = 0; i < sheet->GetItemCount(); ++i) {
                const CSheetItemFormat& item = *sheet->GetItem(i);
                // The key is the format's id, a space and the kind's XML name, as in "a4.disc
                // disc". Items of one kind in one format share a key, so a single entry covers
                // them all.
                const std::string name =
                    (format->id + " " + ItemTypeToXml(item.GetType())).utf8_string();
                const Size expected = DefaultSize(item);
                // One deviating measure is enough. The tolerance only absorbs rounding, so a
                // difference of a hundredth of a millimetre already counts.
                if (std::abs(item.width - expected.width) > 1e-6
                    || std::abs(item.height - expected.height) > 1e-6
                    || std::abs(item.widthFold - expected.fold) > 1e-6
                    || std::abs(item.innerDiameter - expected.hole) > 1e-6) {
                    differing.insert(name);
                    EXPECT_TRUE(exceptions.count(name))
                        << name << ": " << item.width << " x " << item.height << ", fold "
                        << item.widthFold << ", hole " << item.innerDiameter
                        << " where its kind has " << expected.width << " x " << expected.height
                        << ", fold " << expected.fold << ", hole " << expected.hole;
                }
            }
        }
    }
    for (const auto& [name, reason] : exceptions)
        EXPECT_TRUE(differing.count(name)) << name << " is listed but has its kind's sizes";
}

TEST_F(ShippedFormatsTest, ProductsOfOneMakerWithOneGeometryShareOneFormat)
{
    // Maps the written XML of a geometry to the id of the first format that had it.
    std::map<std::string, std::string> geometries;
    for (int f = 0; f < manager->GetFormatCount(); ++f) {
        const auto format = manager->GetFormat(f);
        if (format->vendor.empty())
            continue;
        CXmlDocument document;
        CXmlNode& node = *document.SetRoot("format");
        format->WriteXml(&node);
        // The geometry: everything the format writes but its id and name.
        node.DeleteAttribute("id");
        node.DeleteAttribute("name");
        // When the text is already a key, emplace leaves the map alone and returns the earlier
        // entry, so the message can name both formats.
        const auto [found, added] =
            geometries.emplace(testing_support::DocumentText(document), format->id.utf8_string());
        EXPECT_TRUE(added) << format->id << " has the geometry of " << found->second;
    }
}

class GLabelsAgreementTest : public ShippedFormatsTest
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp and leaves out the test body. It comes first so that a
        // machine without the data does not report failures from the reading below.
        if (!GLabelsTemplates::Installed())
            GTEST_SKIP() << "gLabels' template data (glabels-data) is not installed";
        ShippedFormatsTest::SetUp();
        references = ReadGLabelsReferences(FORMATS_TABLE_FILE);
        ASSERT_FALSE(references.empty());
    }

    // Built together with the fixture, before SetUp asks whether the data is installed, so its
    // construction must also work without the data.
    GLabelsTemplates templates;
    // Keyed by format id; each list holds the brand and part of the templates which that format
    // stands for.
    std::map<std::string, std::vector<GLabelsReference>> references;
};

/// Brands and parts of gLabels' media templates that name no product number.
const std::set<std::pair<std::string, std::string>> kPartsThatAreNoNumber = {
    {"Great Gizmos", "CD/DVD"}, {"Memorex", "CD Labels"},     {"Merax", "CD Labels"},
    {"Neato", "A4 CD"},         {"Ryman", "Standard CD/DVD"}, {"Stomper", "PRO A4"},
    {"Stomper", "PRO CD"},
};

/// The product number in a gLabels part: without the suffixes that split one sheet into
/// templates.
std::string ProductNumber(std::string part)
{
    // Each suffix is tried once, in this order, on what the earlier ones left: "AB12 A4 CD (hub)"
    // loses " (hub)", then " A4 CD", and ends as "AB12".
    for (const char* suffix : {" (medium)", " (hub)", "-Disc", " A4 CD"}) {
        const std::string s = suffix;
        // The strict comparison keeps a part that consists of a suffix alone from becoming empty,
        // and keeps the subtraction from wrapping below zero.
        if (part.size() > s.size() && part.compare(part.size() - s.size(), s.size(), s) == 0)
            part.resize(part.size() - s.size());
    }
    return part;
}

TEST_F(GLabelsAgreementTest, EveryDiscLabelOfGLabelsMediaHasAFormatNamingMakerAndProduct)
{
    const std::set<std::pair<std::string, std::string>> leftOut = {
        // Discs cut straight on two sides (business-card CDs): no disc item.
        {"Neato", "HandiCD-R"},
        {"Online Labels", "OL5575"},
        // Its layout puts the middle label over the other two.
        {"SheetLabels", "SL113"},
    };
    // The geometry each format refers to, and every part sharing it.
    std::map<const wxXmlNode*, const CDocumentFormat*> formatOf;
    // Nodes are matched by address, so two parts are the same geometry when Find returns the same
    // node for both. If two formats refer to one node, the later in the order of ids stays.
    for (const auto& [id, list] : references)
        for (const GLabelsReference& ref : list)
            formatOf[templates.Find(ref.brand, ref.part)] = manager->FindFormat(id);
    int discs = 0;
    for (const GLabelsReference& ref : templates.All()) {
        // The test for null comes first because the category and the label are read from the node.
        const wxXmlNode* node = templates.Find(ref.brand, ref.part);
        if (!node || !GLabelsTemplates::HasCategory(node, "media")
            || !GLabelsTemplates::Label(node).IsDisc())
            continue;
        SCOPED_TRACE(ref.brand + " " + ref.part);
        ++discs;
        const auto found = formatOf.find(node);
        // Two cases count as having no format: no reference leads to this node, or the reference
        // names an id the manager does not know.
        if (found == formatOf.end() || !found->second) {
            EXPECT_TRUE(leftOut.count({ref.brand, ref.part})) << "no format";
            continue;
        }
        const CDocumentFormat& format = *found->second;
        const wxString name = format.GetDisplayName();
        // Only the first four letters are compared, without regard to case, so a brand may be
        // written differently further on.
        EXPECT_TRUE(format.vendor.Lower().StartsWith(wxString::FromUTF8(ref.brand).Lower().Left(4)))
            << name;
        if (!kPartsThatAreNoNumber.count({ref.brand, ref.part})) {
            EXPECT_TRUE(name.Contains(wxString::FromUTF8(ProductNumber(ref.part)))) << name;
        }
    }
    // Guards against a filter that lets hardly anything through. The installed template data must
    // hold at least 131 such disc parts.
    EXPECT_GT(discs, 130);
}

/// An item's place on its sheet as it lies: a label of a portrait template on a landscape
/// sheet is turned, the template's bottom edge becoming the sheet's left edge.
struct Placed
{
    double x, y, width, height;
};

// On a landscape sheet with an upright height of 297, a label at 10, 20 of 100 x 50 goes to x =
// 297 - (20 + 50) = 227 and y = 10, and becomes 50 wide and 100 high.
Placed Place(const CSheetFormat& sheet, double x, double y, double width, double height)
{
    if (sheet.orientation == Orientation::Portrait)
        return {x, y, width, height};
    return {sheet.height - (y + height), x, height, width};
}

TEST_F(GLabelsAgreementTest, LabelFormatsAgreeWithTheirTemplates)
{
    constexpr double kTolerance = 0.005;
    for (const auto& [id, list] : references) {
        SCOPED_TRACE(id);
        const CDocumentFormat* format = manager->FindFormat(id);
        ASSERT_NE(format, nullptr);
        ASSERT_EQ(format->GetSheetCount(), 1);
        const CSheetFormat& sheet = *format->GetSheet(0);
        // One flag per item, kept across all templates in the list, since several of them may
        // together describe one sheet.
        std::vector<bool> matched(sheet.GetItemCount(), false);
        for (const GLabelsReference& ref : list) {
            SCOPED_TRACE(ref.brand + " " + ref.part);
            const wxXmlNode* node = templates.Find(ref.brand, ref.part);
            ASSERT_NE(node, nullptr);
            // A template either states its sheet's measures or names a paper. For a named paper,
            // everything other than "A4" is expected to be Letter.
            if (node->HasAttribute("width")) {
                EXPECT_NEAR(sheet.width, GLabelsMillimetres(node->GetAttribute("width")), 0.01);
                EXPECT_NEAR(sheet.height, GLabelsMillimetres(node->GetAttribute("height")), 0.01);
            } else {
                EXPECT_EQ(sheet.paperId,
                          node->GetAttribute("size") == "A4" ? wxPAPER_A4 : wxPAPER_LETTER);
            }
            const GLabelsLabel label = GLabelsTemplates::Label(node);
            ASSERT_FALSE(label.origins.empty());
            for (const auto& [x0, y0] : label.origins) {
                if (label.IsDisc()) {
                    // The item with the same place, size, hole and bleed.
                    const double d = 2 * label.Length("radius");
                    int found = -1;
                    for (int i = 0; i < sheet.GetItemCount(); ++i) {
                        const CSheetItemFormat& item = *sheet.GetItem(i);
                        if (item.GetType() == ItemType::Disc
                            && std::abs(item.leftDistance - x0) < kTolerance
                            && std::abs(item.topDistance - y0) < kTolerance)
                            found = i;
                    }
                    // This must end the test, because the index is used right below and -1 is no
                    // item.
                    ASSERT_GE(found, 0) << "no disc at " << x0 << ", " << y0;
                    matched[found] = true;
                    const CSheetItemFormat& item = *sheet.GetItem(found);
                    EXPECT_NEAR(item.width, d, kTolerance);
                    EXPECT_NEAR(item.height, d, kTolerance);
                    // The template gives radii where the format has diameters: a radius of 59, a
                    // hole of 20.5 and a waste of 1 mean 118, 41 and an overlap of 2. The waste is
                    // doubled because a disc's overlap counts in diameter.
                    EXPECT_NEAR(item.innerDiameter, 2 * label.Length("hole"), kTolerance);
                    EXPECT_NEAR(item.backgroundOverlap, 2 * label.Length("waste"), kTolerance);
                    continue;
                }
                // A rectangle holds one item whose edges and folds lie on the label's edges
                // or its marked lines.
                const Placed outer =
                    Place(sheet, x0, y0, label.Length("width"), label.Length("height"));
                // Starts with the label's two outer edges, so more than two entries later means
                // that the template has marked lines of its own.
                std::vector<double> lines = {outer.x, outer.x + outer.width};
                for (const wxXmlNode* line = label.shape->GetChildren(); line;
                     line = line->GetNext()) {
                    if (line->GetName() != "Markup-line")
                        continue;
                    const auto get = [&](const char* a) {
                        return GLabelsMillimetres(line->GetAttribute(a));
                    };
                    // Only lines that stand upright on the sheet can be folds or side edges. On a
                    // landscape sheet the template is turned, so those are the ones drawn level in
                    // the template, with equal y values.
                    const bool across = sheet.orientation == Orientation::Portrait
                        ? std::abs(get("x1") - get("x2")) < kTolerance
                        : std::abs(get("y1") - get("y2")) < kTolerance;
                    if (across)
                        lines.push_back(Place(sheet, x0 + get("x1"), y0 + get("y1"), 0, 0).x);
                }
                const auto onLine = [&](double x) {
                    for (double line : lines)
                        if (std::abs(line - x) < kTolerance)
                            return true;
                    return false;
                };
                int inside = 0;
                for (int i = 0; i < sheet.GetItemCount(); ++i) {
                    const CSheetItemFormat& item = *sheet.GetItem(i);
                    // An item belongs to the label if it fills its whole height and stays within
                    // its sides. It may be narrower than the label, in which case its edges must
                    // meet marked lines.
                    if (item.leftDistance < outer.x - kTolerance
                        || item.leftDistance + item.width > outer.x + outer.width + kTolerance
                        || std::abs(item.topDistance - outer.y) > kTolerance
                        || std::abs(item.height - outer.height) > kTolerance)
                        continue;
                    ++inside;
                    matched[i] = true;
                    SCOPED_TRACE(item.GetType());
                    EXPECT_TRUE(onLine(item.leftDistance));
                    EXPECT_TRUE(onLine(item.leftDistance + item.width));
                    std::vector<double> folds;
                    const double l = item.leftDistance;
                    // The fold width means something different by kind. A back of 150 with 6.5
                    // folds at 6.5 and 143.5 from its left edge; a DVD wrap of 273 with a 14 spine
                    // folds at 129.5 and 143.5; another folded item has one fold, that far from
                    // its left edge.
                    if (item.GetType() == ItemType::JewelCaseBack)
                        folds = {l + item.widthFold, l + item.width - item.widthFold};
                    else if (item.GetType() == ItemType::DVDCase)
                        folds = {l + (item.width - item.widthFold) / 2,
                                 l + (item.width + item.widthFold) / 2};
                    else if (item.folded)
                        folds = {l + item.widthFold};
                    // Where the template marks no fold the case's own spine stands.
                    if (lines.size() > 2) {
                        for (double fold : folds)
                            EXPECT_TRUE(onLine(fold)) << "fold at " << fold;
                    }
                    // The item has one overlap for all sides, so it takes the smaller of the two
                    // wastes: 3 and 1.5 give 1.5. Unlike for discs it is not doubled, as it counts
                    // on each side.
                    const double bleed = std::min(label.Length("x_waste"), label.Length("y_waste"));
                    EXPECT_NEAR(item.backgroundOverlap, bleed, kTolerance);
                }
                // Zero means that the format leaves this label empty, two or more that items share
                // it.
                EXPECT_EQ(inside, 1) << "items in the label at " << x0 << ", " << y0;
            }
        }
        // The reverse check: the loops above find a place for every label, and this one finds
        // items that the format has beyond them.
        for (size_t i = 0; i < matched.size(); ++i)
            EXPECT_TRUE(matched[i]) << "item " << i << " has no label of the templates";
    }
}

} // namespace
} // namespace slx
