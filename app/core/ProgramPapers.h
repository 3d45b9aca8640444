// The papers the program offers: the toolkit's paper database and the paper new formats start
// on.
#pragma once

class wxPrintPaperDatabase;

namespace slx {

struct ProgramPapers
{
    /// A toolkit paper id: wxPAPER_LETTER or wxPAPER_A4.
    int defaultPaper = 0;
    /// Not owned: it must stay until the papers are replaced or removed.
    const wxPrintPaperDatabase* database = nullptr;
};

/// The installed default paper, else the locale's.
int CurrentDefaultPaper();
/// The installed database, else one of this module's own, made on the first call.
const wxPrintPaperDatabase& CurrentPaperDatabase();

/// Fixes the papers (the start-up installs its own); null returns to the fallback. The value
/// is copied.
void SetProgramPapers(const ProgramPapers* papers);

} // namespace slx
