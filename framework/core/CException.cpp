/*
 * Implements the root exceptions and the text conversion behind what(). A description that is
 * already terminated code page text is returned in place; any other is converted into a memory
 * block kept per thread, which the next conversion on that thread overwrites. Object errors record
 * the object and its class first, then compose their description from them and store it through
 * setTexts.
 */
#include "framework/core/CException.h"

#include "framework/core/CMemoryBlock.h"
#include "framework/core/CThreadLocalStorage.h"
#include "framework/core/Cast.h"
#include "framework/core/IMemoryBlock.h"
#include "framework/core/TSingletonHolder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

namespace tovu {

namespace {

/// Returned by what() when even the fallback path fails.
constexpr const char* kWhatFallback = "Unspecified error";

/// The slot that holds each thread's what() buffer (an IMemoryBlock).
CThreadLocalStorage* getMessageBufferSlot()
{
    static TSingletonHolder<CThreadLocalStorage> holder;
    return holder.get([] { return CThreadLocalStorage::create(); });
}

/// Bytes the C library writes for a terminating wide zero in the current locale.
int terminatorBytes()
{
    // MB_LEN_MAX bounds one character in any supported locale, including a shift sequence, so
    // wcrtomb cannot overrun the buffer.
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t written = std::wcrtomb(buffer, L'\0', &state);
    // wcrtomb reports failure as the largest size_t, which must not reach the int conversion;
    // describe raises the 0 to 1.
    return written == static_cast<size_t>(-1) ? 0 : static_cast<int>(written);
}

const char* describe(const String& description)
{
    const IString* text = description.get();
    // Both conditions are needed to skip the copy: the caller of what() reads code page bytes up
    // to a zero byte.
    if (text->hasEncoding(kCodePageEncodingID) && text->isTerminated())
        return reinterpret_cast<const char*>(text->getData());

    // This string is released on return, so the result cannot point into it and its bytes are
    // copied to the thread's block.
    P<IString> converted = toCodePageString(description);
    IThreadLocalStorage* slot = getMessageBufferSlot();
    IBase* held = slot->getObject();
    IMemoryBlock* block = nullptr;
    if (held) {
        block = cast<IMemoryBlock>(held);
        // Any other kind of object in the slot throws; what() catches that and returns its fixed
        // text.
        if (!block)
            throw CCastError(typeid(IMemoryBlock), held);
    }
    int byteLength = converted->getByteLength();
    // The text always ends in at least one zero byte, whatever the locale reports.
    int zeros = std::max(terminatorBytes(), 1);
    // Subtracting avoids an overflow in the test itself: with zeros = 1, a byteLength of INT_MAX
    // is refused because it exceeds INT_MAX - 1.
    if (byteLength > INT_MAX - zeros)
        return kWhatFallback;
    int size = byteLength + zeros;
    if (!block) {
        P<CMemoryBlock> created = CMemoryBlock::create(size);
        // The block is used after `created` has gone out of scope, so from here on the code relies
        // on the slot to keep it alive.
        slot->setObject(created.get());
        block = created.get();
    }
    // Growing can move the buffer, so getData has to be called after this. A reused block may hold
    // a longer or shorter text from an earlier call.
    block->setSize(size);
    unsigned char* data = block->getData();
    std::memcpy(data, converted->getData(), static_cast<size_t>(byteLength));
    // Example: 5 text bytes and a one-byte terminator make size 6, with the text in bytes 0 to 4
    // and the zero in byte 5.
    std::memset(data + byteLength, 0, static_cast<size_t>(zeros));
    return reinterpret_cast<const char*>(data);
}

} // namespace

namespace detail {

void raiseCastError(const std::type_info& target, const IBase* object)
{
    throw CCastError(target, object);
}

} // namespace detail

// CException

CException::CException(const String& description, const String& title)
    : m_title(title), m_description(description)
{}

// IBase is a virtual base, which the most derived class initialises itself, so it is named here
// beside the direct bases.
CException::CException(const CException& other)
    : IBase(),
      std::exception(other),
      CObject(other),
      m_title(other.m_title),
      m_description(other.m_description)
{}

CException::~CException() = default;

const char* CException::what() const noexcept
{
    try {
        return describe(m_description);
    } catch (...) {
        // The conversion allocates and can throw; an exception leaving this noexcept function
        // would end the program through std::terminate.
        return kWhatFallback;
    }
}

String CException::getTitle() const
{
    return m_title;
}

String CException::getDescription() const
{
    return m_description;
}

P<CException> CException::clone() const
{
    return adopt(new CException(*this));
}

// Replaces both texts, so a constructor that changes only the description passes getTitle() back
// in.
void CException::setTexts(const String& description, const String& title)
{
    m_description = description;
    m_title = title;
}

// CError

CError::CError(const String& description, const String& title)
    : CException(description.isNull() ? latin1Literal("Unspecified error") : description,
                 title.isNull() ? latin1Literal("Error") : title)
{}

// CObjectError

CObjectError::CObjectError(const IBase* object)
    : CError(String(), latin1Literal("Object error")),
      m_object(object),
      m_objectType(object ? &typeid(*object) : nullptr)
{}

// Delegates first, so that the object and its type are recorded before getObjectDescription reads
// them.
CObjectError::CObjectError(const IBase* object, const String& description) : CObjectError(object)
{
    String objectDescription = getObjectDescription(latin1Literal("unknown object"));
    // Only a null description is replaced as a whole. Example: "%OBJECTDESC% is locked" without an
    // object becomes "unknown object is locked".
    if (description.isNull())
        setTexts(objectDescription, getTitle());
    else
        setTexts(description.replaceAll(latin1Literal("%OBJECTDESC%"), objectDescription),
                 getTitle());
}

String CObjectError::getObjectDescription(const String& fallback) const
{
    if (m_object)
        return "object: " + m_object->toString();
    if (m_objectType)
        return "object class: " + getTypeName(*m_objectType);
    return fallback;
}

// CCastError

CCastError::CCastError(const std::type_info& target, const IBase* object) : CObjectError(object)
{
    // The type is null exactly when no object was given; the message then speaks of a 'null'
    // object.
    String objectType = getObjectType() ? getTypeName(*getObjectType()) : latin1Literal("null");
    setTexts("Error casting a '" + objectType + "' object to '" + getTypeName(target) + "'.",
             latin1Literal("Cast error"));
}

// CMethodNotImplementedError

CMethodNotImplementedError::CMethodNotImplementedError(const String& methodName)
    : CObjectError(nullptr), m_methodName(methodName)
{
    // Each branch brings its own full stop, since nothing is appended after `method` below.
    String method = methodName.isEmpty() ? latin1Literal("unspecified method.") : methodName + ".";
    setTexts("Method not implemented (" + getObjectDescription(String()) + "): " + method,
             getTitle());
}

} // namespace tovu
