// Root exception classes: CException, CError and the object errors.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <exception>
#include <typeinfo>

/// Declares the clone() of an exception class as a heap copy of that class. Every class of the
/// hierarchy declares it, so that a clone never loses the class of what was raised.
#define TOVU_EXCEPTION_CLONE(Class)                                                                \
    ::tovu::P<::tovu::CException> clone() const override                                           \
    {                                                                                              \
        return ::tovu::adopt(new Class(*this));                                                    \
    }

namespace tovu {

/// Raised by value, caught by reference. Also a counted object: clone gives a heap copy.
class CException : public std::exception, public CObject
{
public:
    CException(const String& description, const String& title);
    CException(const CException& other);
    ~CException() override;

    /// The description in the system code page. The text stays valid until the next what()
    /// on the same thread; never throws.
    const char* what() const noexcept override;
    virtual String getTitle() const;
    virtual String getDescription() const;
    /// A heap copy of the same class (count 1) sharing title and description.
    virtual P<CException> clone() const;

protected:
    void setTexts(const String& description, const String& title);

private:
    CException& operator=(const CException&) = delete;

    String m_title;
    String m_description;
};

class CError : public CException
{
public:
    /// A null title gives "Error"; a null description "Unspecified error".
    explicit CError(const String& description = String(), const String& title = String());
    TOVU_EXCEPTION_CLONE(CError)
};

/// An error that concerns one object, described by its toString or its class.
class CObjectError : public CError
{
public:
    /// Every "%OBJECTDESC%" in `description` becomes the object's description; a null
    /// description gives the object's description alone ("unknown object" without object).
    CObjectError(const IBase* object, const String& description);
    TOVU_EXCEPTION_CLONE(CObjectError)

    /// The object (may be null), no reference added.
    const IBase* getObject() const { return m_object.get(); }
    /// The object's class, null when no object was given.
    const std::type_info* getObjectType() const { return m_objectType; }

protected:
    /// For subclasses that compose the description themselves: title "Object error".
    explicit CObjectError(const IBase* object);
    /// "object: <toString>", else "object class: <type>", else `fallback`.
    String getObjectDescription(const String& fallback) const;

private:
    P<const IBase> m_object;
    const std::type_info* m_objectType = nullptr;
};

class CCastError : public CObjectError
{
public:
    /// `object` is the object that lacks `target`.
    CCastError(const std::type_info& target, const IBase* object);
    TOVU_EXCEPTION_CLONE(CCastError)
};

class CMethodNotImplementedError : public CObjectError
{
public:
    /// An empty method name reads "unspecified method".
    explicit CMethodNotImplementedError(const String& methodName = String());
    TOVU_EXCEPTION_CLONE(CMethodNotImplementedError)

    String getMethodName() const { return m_methodName; }

private:
    String m_methodName;
};

} // namespace tovu
