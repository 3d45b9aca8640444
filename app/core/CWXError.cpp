/*
 * Builds the base error from the converted message and keeps the toolkit string beside it.
 */
#include "app/core/CWXError.h"

#include "app/core/ToolkitText.h"

namespace wxutil {

CWXError::CWXError(const wxString& message) : tovu::CError(ToString(message)), m_message(message) {}

CWXError::CWXError(const CWXError& other) = default;

CWXError::~CWXError() = default;

} // namespace wxutil
