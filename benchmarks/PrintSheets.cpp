// Prints the jewel-case sheet of a project into a PDF file through the printer context of a
// print job, for timing as a whole process (benchmarks/print-time.sh). Run it on a display.
//
//   print_sheets --write PROJECT     writes the project: the jewel case designed with a
//                                    picture, a text and a table of 20 rows on each item
//   print_sheets PROJECT SHEETS PDF  loads the project and prints its sheet SHEETS times
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"

#include "app/core/CWXError.h"
#include "app/document/CGraphicTable.h"
#include "app/document/GraphicType.h"
#include "app/core/ToolkitStart.h"
#include "tests/app/document/ProjectFixtures.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTableRows = 20;
constexpr int kPictureWidth = 480;
/// Millimetres: a line of the cells' text.
constexpr double kRowHeight = 4.5;

/// Columns for the number, the title and the time of each row, beside the picture.
void giveRoom(slx::CGraphicTable& table)
{
    const double widths[] = {8, 40, 12};
    for (int column = 0; column < table.GetColumnCount() && column < 3; ++column)
        table.GetColumn(column)->SetWidth(widths[column]);
    for (int row = 0; row < table.GetRowCount(); ++row)
        table.GetRow(row)->SetHeight(kRowHeight);
    table.SetSize(table.GetSize().x, kRowHeight * table.GetRowCount());
    table.SetTopLeft(62, 2);
}

class BenchmarkApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

int run(int argc, char** argv)
{
    slx::testing_support::LoadShippedFormats();
    if (argc == 3 && std::string(argv[1]) == "--write") {
        auto project = slx::testing_support::FilledProject(kTableRows, kPictureWidth);
        for (int target = 0; target < slx::CProject::kTargetCount; ++target)
            project->GetDocument(target)->enabled = target == slx::TargetType::JewelCase;
        // The fixture's texts and tables have no size of their own: give them room below the
        // picture and beside it, so that the sheet prints a title and a track list as well.
        const auto jewelCase = project->GetDocument(slx::TargetType::JewelCase);
        for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
            const auto design = jewelCase->GetItem(item)->GetDocument();
            for (int index = 0; index < design->GetCount(); ++index) {
                const auto element = design->GetElement(index);
                if (element->GetType() == slx::GraphicType::Text)
                    element->SetSize(60, 10);
                else if (auto* table = dynamic_cast<slx::CGraphicTable*>(element.get()))
                    giveRoom(*table);
            }
        }
        project->Save(wxFileName(wxString::FromUTF8(argv[2])));
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s --write PROJECT | PROJECT SHEETS PDF\n", argv[0]);
        return 2;
    }
    auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(argv[1])));
    const auto printout = slx::CPrintoutGenerator::Create()->GenerateFromProject(*project);
    if (printout->GetSheetCount() != 1) {
        std::fprintf(stderr, "the project gives %d sheets, not one\n", printout->GetSheetCount());
        return 1;
    }
    // The jewel-case layout holds one front and one back: each copy takes a sheet.
    slx::CPrintoutPrinter::Create()->PrintToPdf(printout->GetSheet(0), true, std::atoi(argv[2]),
                                                wxString::FromUTF8(argv[3]));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchmarkApp);
    if (!slx::StartToolkit(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    int result = 1;
    try {
        result = run(argc, argv);
    } catch (const wxutil::CWXError& error) {
        std::fprintf(stderr, "%s\n", error.GetMessage().utf8_str().data());
    }
    wxEntryCleanup();
    return result;
}
