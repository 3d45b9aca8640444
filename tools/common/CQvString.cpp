/*
 * Holds text in shared, reference-counted blocks. One block contains the header, the characters
 * and a terminating null; m_text points at the characters, and the header is found just before
 * them. Copies share the block, moves hand over the reference, and the last release frees it.
 * Empty text has no block, only a null pointer.
 */
#include "tools/common/CQvString.h"

#include "tools/common/CSharedMemory.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace qv {

CQvString::CQvString(std::wstring_view text)
{
    if (text.empty())
        return;
    if (text.size() > kMaxLength)
        throw std::length_error("text too long");
    // For "abc" this is the header plus 4 characters, 8 bytes on Windows.
    void* block = CSharedMemory::getMem(sizeof(Header) + (text.size() + 1) * sizeof(wchar_t));
    auto* header = static_cast<Header*>(block);
    header->references = 1;
    header->length = static_cast<uint32_t>(text.size());
    auto* characters = reinterpret_cast<wchar_t*>(header + 1);
    std::memcpy(characters, text.data(), text.size() * sizeof(wchar_t));
    characters[text.size()] = L'\0';
    m_text = characters;
}

CQvString::CQvString(const CQvString& other) noexcept : m_text(other.m_text)
{
    if (m_text != nullptr)
        InterlockedIncrement(&header()->references);
}

CQvString::CQvString(CQvString&& other) noexcept : m_text(other.m_text)
{
    other.m_text = nullptr;
}

CQvString& CQvString::operator=(const CQvString& other) noexcept
{
    // Equal pointers mean the same block or two empty texts, so the count can stay as it is; this
    // covers self-assignment too.
    if (other.m_text != m_text) {
        if (other.m_text != nullptr)
            InterlockedIncrement(&other.header()->references);
        release();
        m_text = other.m_text;
    }
    return *this;
}

CQvString& CQvString::operator=(CQvString&& other) noexcept
{
    // Without this test a self-move would release its own text and end up empty.
    if (&other != this) {
        release();
        m_text = other.m_text;
        other.m_text = nullptr;
    }
    return *this;
}

CQvString::~CQvString()
{
    release();
}

size_t CQvString::size() const noexcept
{
    return m_text == nullptr ? 0 : header()->length;
}

long CQvString::referenceCount() const noexcept
{
    return m_text == nullptr ? 0 : header()->references;
}

CQvString::Header* CQvString::header() const noexcept
{
    // Needs a non-null m_text; callers test for that first.
    return reinterpret_cast<Header*>(const_cast<wchar_t*>(m_text)) - 1;
}

void CQvString::release() noexcept
{
    if (m_text != nullptr && InterlockedDecrement(&header()->references) == 0)
        CSharedMemory::freeMem(header());
    m_text = nullptr;
}

} // namespace qv
