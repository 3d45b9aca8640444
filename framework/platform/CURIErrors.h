// Errors that concern a URI: formats, unsupported types, files and streams.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Holds a clone of the URI it was given. Texts name the URI by its native path, or by its
/// text with any password masked.
class CURIError : public CError
{
public:
    /// A null description reads "Unspecified error"; otherwise every "%URI%" becomes the URI's
    /// native path, or "<uri unknown>" without a URI.
    CURIError(const String& description, const IURI* uri);
    TOVU_EXCEPTION_CLONE(CURIError)

    /// The clone of the given URI; null when none was given.
    virtual P<IURI> getURI() const;

protected:
    /// For subclasses that compose the description themselves.
    explicit CURIError(const IURI* uri);
    /// Sets the description to `description` with every `placeholder` replaced by `value`.
    void setDescription(const String& description, const char* placeholder, const String& value);

private:
    P<IURI> m_uri;
};

/// Raised by users of a URI whose form they cannot read.
class CURIFormatError : public CURIError
{
public:
    explicit CURIFormatError(const IURI* uri = nullptr);
    TOVU_EXCEPTION_CLONE(CURIFormatError)
};

class CURITypeNotSupportedError : public CURIError
{
public:
    explicit CURITypeNotSupportedError(const IURI* uri = nullptr);
    TOVU_EXCEPTION_CLONE(CURITypeNotSupportedError)
};

class CFileError : public CURIError
{
public:
    /// As CURIError.
    CFileError(const String& description, const IURI* uri);
    TOVU_EXCEPTION_CLONE(CFileError)

protected:
    explicit CFileError(const IURI* uri);
};

class CFileNotFoundError : public CFileError
{
public:
    /// "The file was not found."
    CFileNotFoundError();
    /// Names the file by its native path; a null URI gives the general text.
    explicit CFileNotFoundError(const IURI* uri);
    TOVU_EXCEPTION_CLONE(CFileNotFoundError)
};

class CStreamError : public CURIError
{
public:
    /// As CURIError.
    CStreamError(const String& description, const IURI* uri);
    TOVU_EXCEPTION_CLONE(CStreamError)

protected:
    explicit CStreamError(const IURI* uri);
};

class CEndOfStreamError : public CStreamError
{
public:
    explicit CEndOfStreamError(const IURI* uri = nullptr);
    TOVU_EXCEPTION_CLONE(CEndOfStreamError)
};

class CStreamClosedError : public CStreamError
{
public:
    CStreamClosedError();
    TOVU_EXCEPTION_CLONE(CStreamClosedError)
};

} // namespace tovu
