/*
 * Gives framework objects their default behaviour: counting goes to CReferencable, and toString
 * builds a description from the run-time type.
 */
#include "framework/core/CObject.h"

#include "framework/core/String.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace tovu {

CObject::~CObject() = default;

void CObject::retain() const
{
    CReferencable::retain();
}

void CObject::release() const
{
    CReferencable::release();
}

bool CObject::queryCast(const std::type_info&, IBase*& redirect,
                        const CCastAggregate*& aggregates) const
{
    redirect = nullptr;
    aggregates = nullptr;
    return true;
}

String CObject::toString() const
{
    return getTypeName(typeid(*this)) + " object";
}

String getTypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the deleter has to be free. If demangling
    // fails, the raw type name is used instead, so the text still identifies the class.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = "class ";
    name += (status == 0 && demangled) ? demangled.get() : type.name();
    P<IString> text;
    utf8StringN(text, name.data(), static_cast<int>(name.size()));
    return String(text);
}

} // namespace tovu
