// Prints the jewel-case sheet of a project into a PDF file through the printer context of a
// print job, for timing as a whole process (benchmarks/print-time.sh). Run it on a display.
//
//   print_sheets --write PROJECT     writes the project: the jewel case designed with a
//                                    picture, a text and a table of 20 rows on each item
//   print_sheets --write-photos PROJECT
//                                    the same with a photograph of 3000 x 2000 pixels (a
//                                    JPEG of about 2.7 MB, made now) in place of each
//                                    picture; prints the photographs' bytes
//   print_sheets PROJECT SHEETS PDF  loads the project and prints its sheet SHEETS times
//   print_sheets --open PROJECT      loads the project and lays its sheet out, no more
//   print_sheets --copy PROJECT COPY loads the project and saves it as COPY
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"

#include "app/core/CWXError.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/GraphicType.h"
#include "app/core/ToolkitStart.h"
#include "tests/app/document/ProjectFixtures.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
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

constexpr int kPhotoWidth = 3000;
constexpr int kPhotoHeight = 2000;

/// A picture with a photograph's detail: a scene of soft shapes under fine grain, which a
/// JPEG keeps at about the size of a camera's picture.
wxImage photograph(unsigned seed)
{
    wxImage image(kPhotoWidth, kPhotoHeight);
    unsigned char* pixel = image.GetData();
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> grain(-72, 72);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double u = double(x) / kPhotoWidth, v = double(y) / kPhotoHeight;
            const double sky = 0.5 + 0.5 * std::sin(6 * u + 3 * v + seed);
            const double hills = 0.5 + 0.5 * std::sin(17 * u * v + 11 * v);
            // Leaves and stones: detail finer than the shapes, coarser than the grain.
            const int texture = int(24 * std::sin(0.9 * x + 0.4 * y) * std::sin(0.3 * x - 1.1 * y));
            const int base[3] = {int(60 + 150 * sky) + texture, int(80 + 120 * hills) + texture,
                                 int(90 + 100 * sky * hills) - texture};
            for (int c = 0; c < 3; ++c)
                *pixel++ = static_cast<unsigned char>(std::clamp(base[c] + grain(random), 0, 255));
        }
    }
    return image;
}

/// Each item's picture becomes a photograph; the pictures' elements keep their places.
void usePhotographs(slx::CProject& project)
{
    const auto jewelCase = project.GetDocument(slx::TargetType::JewelCase);
    for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
        const auto design = jewelCase->GetItem(item)->GetDocument();
        for (int index = 0; index < design->GetCount(); ++index) {
            if (auto* picture = dynamic_cast<slx::CGraphicImage*>(design->GetElement(index).get()))
                picture->SetBitmap(wxBitmap(photograph(unsigned(item) + 1)));
        }
    }
}

/// Bytes of the archive's JPEG entries.
size_t jpegBytes(const wxFileName& file)
{
    wxFFileInputStream stream(file.GetFullPath());
    wxZipInputStream zip(stream);
    size_t bytes = 0;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->GetName().EndsWith(".jpg"))
            bytes += static_cast<size_t>(entry->GetSize());
    }
    return bytes;
}

int run(int argc, char** argv)
{
    slx::testing_support::LoadShippedFormats();
    const bool photos = argc == 3 && std::string(argv[1]) == "--write-photos";
    if (argc == 3 && (std::string(argv[1]) == "--write" || photos)) {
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
        const wxFileName file(wxString::FromUTF8(argv[2]));
        if (photos)
            usePhotographs(*project);
        project->Save(file);
        if (photos)
            std::printf("%zu\n", jpegBytes(file));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--copy") {
        auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(argv[2])));
        project->Save(wxFileName(wxString::FromUTF8(argv[3])));
        return 0;
    }
    const bool openOnly = argc == 3 && std::string(argv[1]) == "--open";
    if (argc != 4 && !openOnly) {
        std::fprintf(stderr,
                     "usage: %s --write PROJECT | --write-photos PROJECT | --open PROJECT | "
                     "--copy PROJECT COPY | PROJECT SHEETS PDF\n",
                     argv[0]);
        return 2;
    }
    auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(argv[openOnly ? 2 : 1])));
    const auto printout = slx::CPrintoutGenerator::Create()->GenerateFromProject(*project);
    if (printout->GetSheetCount() != 1) {
        std::fprintf(stderr, "the project gives %d sheets, not one\n", printout->GetSheetCount());
        return 1;
    }
    if (openOnly)
        return 0;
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
