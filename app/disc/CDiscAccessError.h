// A failure of the disc layer, with the code whose text the session shows.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <string_view>

namespace slx {

/// Codes of the disc layer; CAnvil::GetLastErrorText gives their texts.
enum DiscErrorCode {
    kDiscNoError = 0,
    kDiscInternal = 1,
    kDiscInvalidParam = 4,
    kDiscNotFound = 6,
    kDiscNotSupported = 7,
    kDiscNotAFile = 10,
    kDiscUnsupportedFormat = 12,
    kDiscDevice = 15,
    kDiscNoDiscInDrive = 18,
    kDiscEmpty = 24,
    kDiscNoDataComponent = 26,
    kDiscNoAudioComponent = 27,
    kDiscReadInput = 34,
    kDiscBrokenFileSystem = 38,
    /// Not one of the library's codes: the device may not be read; the detail names the
    /// group that grants access.
    kDiscNoPermission = 1000,
    /// Not one of the library's codes: an image file or folder may not be read.
    kDiscAccessDenied = 1001,
    /// The disc library reported an error; the detail is its message.
    kDiscLibraryError = 1002,
    /// Not the library's code: a bin image no cue sheet or toc file names that holds no ISO 9660
    /// file system. The detail names the file.
    kDiscNoCueSheet = 1006,
    /// Not the library's code: what is wrong with a cue sheet or toc file, or a file it names.
    /// The detail is the whole message, in the user's language, naming the sheet and its line.
    kDiscSheetFault = 1007,
};

class CDiscAccessError : public tovu::CError
{
public:
    /// `detail` (may be empty) follows the code's text where the error is shown.
    CDiscAccessError(int code, const tovu::String& detail);
    TOVU_EXCEPTION_CLONE(CDiscAccessError)

    int getCode() const { return m_code; }
    const tovu::String& getDetail() const { return m_detail; }

private:
    int m_code;
    tovu::String m_detail;
};

/// Throws CDiscAccessError `code` with `detail`, given in UTF-8.
[[noreturn]] void ThrowDiscError(int code, std::string_view detail = std::string_view());

} // namespace slx
