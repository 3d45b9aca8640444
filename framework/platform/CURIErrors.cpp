/*
 * Builds the message texts of the URI, file and stream errors. The CURIError base keeps its own
 * clone of the URI, and the derived constructors then replace the description while passing the
 * current title back in. Where a URI is given, it is put into the text in place of a marker;
 * without one, a general sentence is used.
 */
#include "framework/platform/CURIErrors.h"

#include "framework/platform/NativePath.h"

#include "framework/core/Localize.h"

namespace tovu {

namespace {

String text(const char* literal)
{
    return latin1Literal(literal);
}

} // namespace

// CURIError

CURIError::CURIError(const IURI* uri) : CError(), m_uri(uri ? uri->clone() : nullptr) {}

// Without a URI the marker is replaced by "<uri unknown>". A null description leaves the texts set
// by CError untouched.
CURIError::CURIError(const String& description, const IURI* uri) : CURIError(uri)
{
    if (!description.isNull())
        setDescription(description, "%URI%", uri ? getDisplayPath(uri) : text("<uri unknown>"));
}

P<IURI> CURIError::getURI() const
{
    // The clone made at construction, so later changes to the caller's URI do not show here; null
    // when the error was raised without one.
    return m_uri;
}

void CURIError::setDescription(const String& description, const char* placeholder,
                               const String& value)
{
    // setTexts takes both texts at once, so the title is read back and passed along unchanged.
    setTexts(description.replaceAll(text(placeholder), value), getTitle());
}

// CURIFormatError

CURIFormatError::CURIFormatError(const IURI* uri) : CURIError(uri)
{
    // The marker is filled in after the lookup, so a translated text has to contain "%URI%"
    // literally for the URI to appear.
    if (uri)
        setDescription(localize(text("tovu.CURIFormatError.Desc"),
                                text("The URI ('%URI%') has an invalid format.")),
                       "%URI%", toSafeDisplayText(uri));
    else
        setTexts(localize(text("tovu.CURIFormatError.GeneralDesc"),
                          text("The URI has an invalid format.")),
                 getTitle());
}

// CURITypeNotSupportedError

CURITypeNotSupportedError::CURITypeNotSupportedError(const IURI* uri) : CURIError(uri)
{
    if (uri)
        setDescription(localize(text("tovu.CURITypeNotSupportedError.Desc"),
                                text("This type of URI ('%URI%') is not supported.")),
                       "%URI%", toSafeDisplayText(uri));
    else
        setTexts(localize(text("tovu.CURITypeNotSupportedError.GeneralDesc"),
                          text("This type URI is not supported.")),
                 getTitle());
}

// CFileError

CFileError::CFileError(const IURI* uri) : CURIError(uri) {}

CFileError::CFileError(const String& description, const IURI* uri) : CURIError(description, uri) {}

// CFileNotFoundError

CFileNotFoundError::CFileNotFoundError() : CFileNotFoundError(nullptr) {}

CFileNotFoundError::CFileNotFoundError(const IURI* uri) : CFileError(uri)
{
    // The marker here is "%FILE%", and the value comes from getDisplayPath instead of the URI text
    // used by the two errors above.
    if (uri)
        setDescription(localize(text("tovu.CFileNotFoundError.Desc"),
                                text("The file '%FILE%' was not found.")),
                       "%FILE%", getDisplayPath(uri));
    else
        setTexts(
            localize(text("tovu.CFileNotFoundError.GeneralDesc"), text("The file was not found.")),
            getTitle());
}

// CStreamError

CStreamError::CStreamError(const IURI* uri) : CURIError(uri) {}

CStreamError::CStreamError(const String& description, const IURI* uri) : CURIError(description, uri)
{}

// CEndOfStreamError

CEndOfStreamError::CEndOfStreamError(const IURI* uri) : CStreamError(uri)
{
    // This text is fixed English and does not pass through localize.
    if (uri)
        setTexts("Unexpected end of data stream (uri: '" + toSafeDisplayText(uri) + "').",
                 getTitle());
    else
        setTexts(text("Unexpected end of data stream."), getTitle());
}

// CStreamClosedError

CStreamClosedError::CStreamClosedError() : CStreamError(nullptr)
{
    // No URI is known at this point, so getURI returns null.
    setTexts(text("The stream has been closed."), getTitle());
}

} // namespace tovu
