// The errors of reading an archive: a damaged one, and one refused as a whole for what it
// would take.
#pragma once

#include "app/core/CWXError.h"

namespace slx {

/// An error in reading an archive whose message already names the archive and the entry.
class CArchiveError : public wxutil::CWXError
{
public:
    using CWXError::CWXError;
    TOVU_EXCEPTION_CLONE(CArchiveError)
};

/// An archive refused as a whole: it would take more than its read budget (CReadBudget).
class CBudgetError : public CArchiveError
{
public:
    using CArchiveError::CArchiveError;
    TOVU_EXCEPTION_CLONE(CBudgetError)
};

} // namespace slx
