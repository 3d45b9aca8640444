// Prints the jewel-case sheet of a project into a PDF file through the printer context of a
// print job, for timing as a whole process (benchmarks/print-time.sh). Run it on a display.
//
//   print_sheets --write PROJECT     writes the project: the jewel case designed with a
//                                    picture, a text and a table of 20 rows on each item
//   print_sheets PROJECT SHEETS PDF  loads the project and prints its sheet SHEETS times
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"

#include "app/core/CWXError.h"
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
