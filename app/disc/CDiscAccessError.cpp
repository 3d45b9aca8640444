/*
 * Builds the disc layer's exceptions, whose message is a fixed English text followed by the detail
 * unless that is null or empty.
 */
#include "app/disc/CDiscAccessError.h"

namespace slx {

CDiscAccessError::CDiscAccessError(int code, const tovu::String& detail)
    : tovu::CError(detail.isNull() || detail.getLength() == 0
                       ? tovu::latin1String("The disc cannot be read.")
                       : tovu::latin1String("The disc cannot be read: ") + detail),
      m_code(code),
      m_detail(detail)
{}

void ThrowDiscError(int code, std::string_view detail)
{
    // The view need not end in a NUL, so its length goes along.
    throw CDiscAccessError(code, tovu::utf8StringN(detail.data(), int(detail.size())));
}

} // namespace slx
