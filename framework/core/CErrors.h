// Error classes of the framework core: object state, enumeration, arguments, parsing, lookups.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

class CInvalidObjectStateError : public CObjectError
{
public:
    /// "The object is in an invalid state (<object>): <stateDescription>."
    CInvalidObjectStateError(const IBase* object, const String& stateDescription);
    TOVU_EXCEPTION_CLONE(CInvalidObjectStateError)

    String getStateDescription() const { return m_stateDescription; }

private:
    String m_stateDescription;
};

/// Raised by nextElement past the last element; `enumerator` may be null.
class CEndOfEnumError : public CInvalidObjectStateError
{
public:
    explicit CEndOfEnumError(const IBase* enumerator);
    TOVU_EXCEPTION_CLONE(CEndOfEnumError)
};

class CInvalidArgError : public CObjectError
{
public:
    /// Empty names read "unspecified method" and "unspecified argument".
    CInvalidArgError(const String& methodName, const String& argumentName);
    /// The same, naming the object whose method was called.
    CInvalidArgError(const IBase* object, const String& methodName, const String& argumentName);
    TOVU_EXCEPTION_CLONE(CInvalidArgError)

    String getMethodName() const { return m_methodName; }
    String getArgumentName() const { return m_argumentName; }

private:
    String m_methodName;
    String m_argumentName;
};

class CParseError : public CError
{
public:
    explicit CParseError(const String& description);
    TOVU_EXCEPTION_CLONE(CParseError)
};

class CInvalidVolumeIDError : public CError
{
public:
    explicit CInvalidVolumeIDError(const String& volumeID);
    TOVU_EXCEPTION_CLONE(CInvalidVolumeIDError)
};

class CNoSuchObjectError : public CError
{
public:
    /// A null description gives the translated "No such object.".
    explicit CNoSuchObjectError(const String& description = String());
    TOVU_EXCEPTION_CLONE(CNoSuchObjectError)
};

class CReadOnlyError : public CError
{
public:
    /// `objectDescription` names the object that refused the change.
    explicit CReadOnlyError(const String& objectDescription);
    TOVU_EXCEPTION_CLONE(CReadOnlyError)
};

} // namespace tovu
