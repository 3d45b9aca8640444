/*
 * Builds code page strings by handing each constructor's input to CString together with the one
 * shared CCPCharEncoding instance.
 */
#include "framework/core/CCPString.h"

#include "framework/core/CCPCharEncoding.h"

namespace tovu {

CCPString::CCPString(int byteLength, const char* data, int charCount)
    : CString(data, byteLength, charCount, true, CCPCharEncoding::instance(), StorageMode::copy)
{}

CCPString::CCPString(const IString* source) : CString(CCPCharEncoding::instance(), source) {}

CCPString::CCPString(EmptyTag tag) : CString(tag, CCPCharEncoding::instance()) {}

} // namespace tovu
