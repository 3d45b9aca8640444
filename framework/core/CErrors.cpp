/*
 * Composes the messages of the core error classes. Those derived from CObjectError let the base
 * record the object first and build their text in the constructor body, because
 * getObjectDescription reads that record. The others pass a finished description and title
 * straight to CError.
 */
#include "framework/core/CErrors.h"

#include "framework/core/Localize.h"

namespace tovu {

namespace {

// Keeps a message readable when no name is given: an empty name yields the fallback, any other
// comes back unchanged.
String orDefault(const String& name, const char* fallback)
{
    return name.isEmpty() ? latin1Literal(fallback) : name;
}

} // namespace

// CInvalidObjectStateError

CInvalidObjectStateError::CInvalidObjectStateError(const IBase* object,
                                                   const String& stateDescription)
    : CObjectError(object), m_stateDescription(stateDescription)
{
    // Without an object the empty fallback leaves the parentheses empty. The final full stop is
    // added here, so a state description should not bring its own.
    setTexts("The object is in an invalid state (" + getObjectDescription(emptyString())
                 + "): " + stateDescription + ".",
             getTitle());
}

// CEndOfEnumError

CEndOfEnumError::CEndOfEnumError(const IBase* enumerator)
    : CInvalidObjectStateError(enumerator,
                               localize(latin1Literal("tovu.CEndOfEnumError.desc"),
                                        latin1Literal("end of enumeration already reached")))
{}

// CInvalidArgError

CInvalidArgError::CInvalidArgError(const String& methodName, const String& argumentName)
    : CInvalidArgError(nullptr, methodName, argumentName)
{}

// The members keep the names as passed, so the getters return an empty string where the message
// shows a fallback.
CInvalidArgError::CInvalidArgError(const IBase* object, const String& methodName,
                                   const String& argumentName)
    : CObjectError(object), m_methodName(methodName), m_argumentName(argumentName)
{
    // Example: no object and two empty names give "An invalid argument was passed to method
    // 'unspecified method' of '': unspecified argument".
    setTexts("An invalid argument was passed to method '"
                 + orDefault(methodName, "unspecified method") + "' of '"
                 + getObjectDescription(emptyString())
                 + "': " + orDefault(argumentName, "unspecified argument"),
             getTitle());
}

// CParseError

CParseError::CParseError(const String& description)
    : CError(description, latin1Literal("Parse error"))
{}

// CInvalidVolumeIDError

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& volumeID)
    : CError("Invalid volume id: " + volumeID, latin1Literal("Invalid Volume ID Error"))
{}

// CNoSuchObjectError

CNoSuchObjectError::CNoSuchObjectError(const String& description)
    : CError(description.isNull() ? localize(latin1Literal("tovu.CNoSuchObjectError.desc"),
                                             latin1Literal("No such object."))
                                  : description,
             latin1Literal("Error"))
{}

// CReadOnlyError

CReadOnlyError::CReadOnlyError(const String& objectDescription)
    : CError(localize(latin1Literal("tovu.readOnlyErrorObjectDesc"),
                      latin1Literal("The object (%DESC%) is read-only and cannot be changed."))
                 .replaceAll(latin1Literal("%DESC%"), objectDescription),
             latin1Literal("Error"))
{}

} // namespace tovu
