/*
 * Answers which default paper and paper database apply, falling back for each of the two
 * separately.
 */
#include "app/core/ProgramPapers.h"

#include "app/core/LocaleMeasures.h"
#include "app/core/TInstalledValue.h"

#include <wx/paper.h>

#include <memory>

namespace slx {

namespace {

using InstalledPapers = TInstalledValue<ProgramPapers>;

} // namespace

int CurrentDefaultPaper()
{
    const ProgramPapers* installed = InstalledPapers::Get();
    return installed ? installed->defaultPaper : GetLocaleDefaultPaper();
}

const wxPrintPaperDatabase& CurrentPaperDatabase()
{
    const ProgramPapers* installed = InstalledPapers::Get();
    // Installed papers may leave the database null: their default paper still counts, and only the
    // database falls back.
    if (installed && installed->database)
        return *installed->database;
    // The static's initializer runs once, even with concurrent first callers; the returned
    // reference then stays valid until the program exits.
    static const std::unique_ptr<wxPrintPaperDatabase> own = [] {
        auto database = std::make_unique<wxPrintPaperDatabase>();
        database->CreateDatabase();
        return database;
    }();
    return *own;
}

void SetProgramPapers(const ProgramPapers* papers)
{
    InstalledPapers::Set(papers);
}

} // namespace slx
