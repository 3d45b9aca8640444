#include "framework/core/CErrors.h"

#include "framework/core/Localize.h"

namespace tovu {

namespace {

String text(const char* literal)
{
    return latin1Literal(literal);
}

String orDefault(const String& name, const char* fallback)
{
    return name.isEmpty() ? text(fallback) : name;
}

} // namespace

// CInvalidObjectStateError

CInvalidObjectStateError::CInvalidObjectStateError(const IBase* object,
                                                   const String& stateDescription)
    : CObjectError(object), m_stateDescription(stateDescription)
{
    setTexts("The object is in an invalid state (" + getObjectDescription(emptyString())
                 + "): " + stateDescription + ".",
             getTitle());
}

// CEndOfEnumError

CEndOfEnumError::CEndOfEnumError(const IBase* enumerator)
    : CInvalidObjectStateError(
        enumerator,
        localize(text("tovu.CEndOfEnumError.desc"), text("end of enumeration already reached")))
{}

// CInvalidArgError

CInvalidArgError::CInvalidArgError(const String& methodName, const String& argumentName)
    : CInvalidArgError(nullptr, methodName, argumentName)
{}

CInvalidArgError::CInvalidArgError(const IBase* object, const String& methodName,
                                   const String& argumentName)
    : CObjectError(object), m_methodName(methodName), m_argumentName(argumentName)
{
    setTexts("An invalid argument was passed to method '"
                 + orDefault(methodName, "unspecified method") + "' of '"
                 + getObjectDescription(emptyString())
                 + "': " + orDefault(argumentName, "unspecified argument"),
             getTitle());
}

// CParseError

CParseError::CParseError(const String& description) : CError(description, text("Parse error")) {}

// CInvalidVolumeIDError

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& volumeID)
    : CError("Invalid volume id: " + volumeID, text("Invalid Volume ID Error"))
{}

// CNoSuchObjectError

CNoSuchObjectError::CNoSuchObjectError(const String& description)
    : CError(description.isNull()
                 ? localize(text("tovu.CNoSuchObjectError.desc"), text("No such object."))
                 : description,
             text("Error"))
{}

// CReadOnlyError

CReadOnlyError::CReadOnlyError(const String& objectDescription)
    : CError(localize(text("tovu.readOnlyErrorObjectDesc"),
                      text("The object (%DESC%) is read-only and cannot be changed."))
                 .replaceAll(text("%DESC%"), objectDescription),
             text("Error"))
{}

} // namespace tovu
