// Checks the program's own "formats.xml" against the toolkit's paper sizes and the label
// makers' layouts.
#include "app/document/CFormatsManager.h"

#include "app/core/Enumerations.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace slx {
namespace {

const std::string kShippedFile = SHIPPED_FORMATS_FILE;

class ShippedFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = CFormatsManager::Create();
        const wxFileName file(wxString::FromUTF8(kShippedFile));
        manager->Load(wxFileName::DirName(file.GetPath()),
                      wxFileName::DirName(wxString::FromUTF8(scratch.path())));
        ASSERT_GT(manager->GetFormatCount(), 0);
    }

    ScratchFolder scratch;
    tovu::P<CFormatsManager> manager;
};

TEST_F(ShippedFormatsTest, FileIsWellFormedAndEverySheetStatesItsOrientation)
{
    EXPECT_EQ(std::system(("xmllint --noout '" + kShippedFile + "'").c_str()), 0);
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(wxString::FromUTF8(kShippedFile)));
    int sheets = 0;
    for (const wxXmlNode* format = document.GetRoot()->GetChildren(); format;
         format = format->GetNext()) {
        for (const wxXmlNode* sheet = format->GetChildren(); sheet; sheet = sheet->GetNext()) {
            if (sheet->GetType() != wxXML_ELEMENT_NODE)
                continue;
            ++sheets;
            EXPECT_TRUE(sheet->HasAttribute("orientation")) << format->GetAttribute("id");
        }
    }
    EXPECT_GT(sheets, manager->GetFormatCount() - 1);
}

TEST_F(ShippedFormatsTest, SheetsMatchTheirPaperAndItemsFitWithoutOverlapping)
{
    wxPrintPaperDatabase papers;
    papers.CreateDatabase();
    std::set<wxString> ids;
    for (int f = 0; f < manager->GetFormatCount(); ++f) {
        const auto format = manager->GetFormat(f);
        SCOPED_TRACE(format->id.utf8_string());
        EXPECT_TRUE(format->isBuiltIn);
        EXPECT_FALSE(format->id.empty());
        EXPECT_TRUE(ids.insert(format->id.Lower()).second) << "the id is not unique";
        ASSERT_GT(format->GetSheetCount(), 0);
        for (int s = 0; s < format->GetSheetCount(); ++s) {
            const auto sheet = format->GetSheet(s);
            if (format->mediaType == MediaType::cd) {
                // Printed on the disc itself: the sheet is the disc.
                EXPECT_EQ(sheet->paperId, wxPAPER_NONE);
            } else {
                const wxPrintPaperType* paper =
                    papers.FindPaperType(static_cast<wxPaperSize>(sheet->paperId));
                ASSERT_NE(paper, nullptr) << "paper id " << sheet->paperId;
                EXPECT_NEAR(sheet->width, paper->GetWidth() / 10.0, 0.5);
                EXPECT_NEAR(sheet->height, paper->GetHeight() / 10.0, 0.5);
            }
            const bool portrait = sheet->orientation == Orientation::Portrait;
            const ttm::CRect page(0, 0, portrait ? sheet->width : sheet->height,
                                  portrait ? sheet->height : sheet->width);
            ASSERT_GT(sheet->GetItemCount(), 0);
            for (int i = 0; i < sheet->GetItemCount(); ++i) {
                const auto item = sheet->GetItem(i);
                const double o = item->backgroundOverlap;
                const ttm::CRect printed(item->leftDistance - o, item->topDistance - o,
                                         item->width + 2 * o, item->height + 2 * o);
                EXPECT_GE(printed.x, -1e-9) << "item " << i;
                EXPECT_GE(printed.y, -1e-9) << "item " << i;
                EXPECT_LE(printed.right(), page.right() + 1e-9) << "item " << i;
                EXPECT_LE(printed.bottom(), page.bottom() + 1e-9) << "item " << i;
                if (item->folded || item->GetType() == ItemType::DVDCase
                    || item->GetType() == ItemType::BluRayCase
                    || item->GetType() == ItemType::JewelCaseBack) {
                    EXPECT_GT(item->GetFoldCount(), 0) << "item " << i;
                }
                for (int j = 0; j < i; ++j) {
                    const auto other = sheet->GetItem(j);
                    const double p = other->backgroundOverlap;
                    const ttm::CRect before(other->leftDistance - p, other->topDistance - p,
                                            other->width + 2 * p, other->height + 2 * p);
                    EXPECT_FALSE(printed.intersects(before)) << "items " << j << " and " << i;
                }
            }
        }
    }
}

TEST_F(ShippedFormatsTest, EveryTargetHasADefaultOnA4AndLetter)
{
    for (const int paper : {wxPAPER_A4, wxPAPER_LETTER}) {
        for (int target = TargetType::DVDCase; target <= TargetType::Disc; ++target) {
            const CDocumentFormat* format = manager->FindDefaultFormat(target, paper);
            ASSERT_NE(format, nullptr) << "target " << target << " paper " << paper;
            EXPECT_TRUE(format->isDefault);
        }
    }
}

/// An item's width, height, fold and hole in its kind's default; a folded item is two
/// default items wide with the fold between them.
struct Size
{
    double width, height, fold, hole;
};

Size DefaultSize(const CSheetItemFormat& item)
{
    const auto kind = CSheetItemFormat::NewInstance(item.GetType());
    if (item.folded)
        return {2 * kind->width, kind->height, kind->width, kind->innerDiameter};
    return {kind->width, kind->height, kind->widthFold, kind->innerDiameter};
}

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
        if (!format->vendor.empty())
            continue;
        for (int s = 0; s < format->GetSheetCount(); ++s) {
            const auto sheet = format->GetSheet(s);
            for (int i = 0; i < sheet->GetItemCount(); ++i) {
                const CSheetItemFormat& item = *sheet->GetItem(i);
                const std::string name =
                    (format->id + " " + ItemTypeToXml(item.GetType())).utf8_string();
                const Size expected = DefaultSize(item);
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

/// Millimetres of a gLabels length ("12.5mm", "36pt", "4.625in").
double Millimetres(const wxString& length)
{
    double value = 0;
    wxString unit;
    for (const char* suffix : {"mm", "pt", "in"}) {
        if (length.EndsWith(suffix)) {
            unit = suffix;
            length.Left(length.length() - 2).ToCDouble(&value);
        }
    }
    if (unit == "pt")
        return value * 25.4 / 72;
    if (unit == "in")
        return value * 25.4;
    return value;
}

const wxXmlNode* FindElement(const wxXmlNode* node, const wxString& name)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}

TEST_F(ShippedFormatsTest, DiscLabelSheetsAgreeWithGLabelsTemplates)
{
    const std::string folder = "/usr/share/libglabels-3.0/templates/";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "gLabels' template data (glabels-data) is not installed";
    struct Case
    {
        const char* id;
        const char* file;
        const char* part;
    };
    const Case cases[] = {
        {"avery.l7676", "avery-iso-templates.xml", "L7676"},
        {"avery.5824", "avery-us-templates.xml", "5824"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CDocumentFormat* format = manager->FindFormat(c.id);
        ASSERT_NE(format, nullptr);
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(wxString::FromUTF8(folder + c.file)));
        const wxXmlNode* label = nullptr;
        for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node;
             node = node->GetNext()) {
            if (node->GetName() == "Template" && node->GetAttribute("part") == c.part)
                label = FindElement(node, "Label-cd");
        }
        ASSERT_NE(label, nullptr);
        const wxXmlNode* layout = FindElement(label, "Layout");
        ASSERT_NE(layout, nullptr);

        const auto sheet = format->GetSheet(0);
        long count = 0;
        layout->GetAttribute("ny").ToLong(&count);
        ASSERT_EQ(sheet->GetItemCount(), count);
        for (int i = 0; i < sheet->GetItemCount(); ++i) {
            const auto item = sheet->GetItem(i);
            EXPECT_EQ(item->GetType(), ItemType::Disc);
            EXPECT_NEAR(item->width, 2 * Millimetres(label->GetAttribute("radius")), 0.05);
            EXPECT_NEAR(item->height, item->width, 1e-9);
            EXPECT_NEAR(item->innerDiameter, 2 * Millimetres(label->GetAttribute("hole")), 0.05);
            EXPECT_NEAR(item->leftDistance, Millimetres(layout->GetAttribute("x0")), 0.05);
            EXPECT_NEAR(item->topDistance,
                        Millimetres(layout->GetAttribute("y0"))
                            + i * Millimetres(layout->GetAttribute("dy")),
                        0.05);
        }
    }
}

} // namespace
} // namespace slx
