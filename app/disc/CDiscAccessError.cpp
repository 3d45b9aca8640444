#include "app/disc/CDiscAccessError.h"

namespace slx {

CDiscAccessError::CDiscAccessError(int code, const tovu::String& detail)
    : tovu::CError(detail.isNull() || detail.getLength() == 0
                       ? tovu::latin1String("The disc cannot be read.")
                       : tovu::latin1String("The disc cannot be read: ") + detail),
      m_code(code),
      m_detail(detail)
{}

} // namespace slx
