// Bin images, read through the cue sheets and toc files of their folder that name them, else as
// ISO images.
#include "app/disc/CCueSheet.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/CTocSheet.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace slx {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isTocFile(const std::filesystem::path& sheet)
{
    return lowerCase(sheet.extension().string()) == ".toc";
}

/// The cue sheets and toc files in the folder of `bin` that name it, those of the same name
/// first, then in name order.
std::vector<std::filesystem::path> findSheetsNaming(const std::filesystem::path& bin)
{
    constexpr size_t kMaxSheets = 100;
    const std::filesystem::path folder = bin.has_parent_path() ? bin.parent_path() : ".";
    std::vector<std::filesystem::path> sheets;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        const std::string extension = lowerCase(entry->path().extension().string());
        if ((extension == ".cue" || extension == ".toc") && entry->is_regular_file(ignored))
            sheets.push_back(entry->path());
    }
    std::sort(sheets.begin(), sheets.end());
    std::stable_partition(sheets.begin(), sheets.end(),
                          [&](const auto& sheet) { return sheet.stem() == bin.stem(); });
    if (sheets.size() > kMaxSheets)
        sheets.resize(kMaxSheets);
    std::vector<std::filesystem::path> naming;
    for (const std::filesystem::path& sheet : sheets) {
        const std::vector<std::filesystem::path> files =
            isTocFile(sheet) ? CTocSheet::ScanFiles(sheet) : CCueSheet::ScanFiles(sheet);
        for (const std::filesystem::path& file : files) {
            std::error_code different;
            if (std::filesystem::equivalent(file, bin, different)) {
                naming.push_back(sheet);
                break;
            }
        }
    }
    return naming;
}

/// Each sheet that names the image, until one reads; else the image as an ISO.
void openBin(CDiscDevice& disc, const std::filesystem::path& file)
{
    std::optional<CDiscAccessError> firstFailure;
    for (const std::filesystem::path& sheet : findSheetsNaming(file)) {
        try {
            disc.ReadSheet(isTocFile(sheet) ? CTocSheet::Read(sheet).Disc()
                                            : CCueSheet::Read(sheet).Disc());
            return;
        } catch (const CDiscAccessError& failure) {
            if (!firstFailure)
                firstFailure.emplace(failure);
        }
    }
    if (disc.ReadIsoFile(file))
        return;
    if (firstFailure)
        throw *firstFailure;
    ThrowDiscError(kDiscNoCueSheet, PathText(file));
}

} // namespace

extern const DiscImageForm kBinForm{
    .extension = "bin",
    .pattern = "*.bin",
    .readsOtherFiles = false,
    .open = openBin,
};

} // namespace slx
