// The framework error that toolkit-side code raises, keeping its message as toolkit text.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/P.h"

#include <wx/string.h>

namespace wxutil {

/// The message is the whole description (no placeholders are filled); the title is "Error".
class CWXError : public tovu::CError
{
public:
    explicit CWXError(const wxString& message);
    CWXError(const CWXError& other);
    ~CWXError() override;

    TOVU_EXCEPTION_CLONE(CWXError)
    const wxString& GetMessage() const { return m_message; }

private:
    wxString m_message;
};

} // namespace wxutil
