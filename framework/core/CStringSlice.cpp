/*
 * Builds a string that refers to bytes of another string and holds that string; a negative length
 * becomes zero.
 */
#include "framework/core/CStringSlice.h"

namespace tovu {

CStringSlice::CStringSlice(const IString* source, const unsigned char* data, int byteLength,
                           int charCount, ICharEncoding* encoding)
    : CString(data, byteLength < 0 ? 0 : byteLength, charCount, false, encoding,
              StorageMode::reference),
      m_source(source)
{}

} // namespace tovu
