// A reference-counted, immutable wide string whose buffer comes from the process's shared memory
// manager, so that it may be created in one module and released in another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class CQvString
{
public:
    static constexpr size_t kMaxLength = 64 * 1024 * 1024;

    CQvString() noexcept = default;
    /// Throws std::bad_alloc, or std::length_error beyond kMaxLength.
    CQvString(std::wstring_view text);
    CQvString(const wchar_t* text) : CQvString(std::wstring_view(text != nullptr ? text : L"")) {}
    CQvString(const std::wstring& text) : CQvString(std::wstring_view(text)) {}
    CQvString(const CQvString& other) noexcept;
    CQvString(CQvString&& other) noexcept;
    CQvString& operator=(const CQvString& other) noexcept;
    CQvString& operator=(CQvString&& other) noexcept;
    ~CQvString();

    bool empty() const noexcept { return m_text == nullptr; }
    size_t size() const noexcept;
    /// Never null; NUL-terminated.
    const wchar_t* c_str() const noexcept { return m_text != nullptr ? m_text : L""; }
    std::wstring_view view() const noexcept { return {c_str(), size()}; }
    std::wstring str() const { return std::wstring(view()); }
    operator std::wstring_view() const noexcept { return view(); }

    /// References to this buffer (0 for the empty string); for tests.
    long referenceCount() const noexcept;

    friend bool operator==(const CQvString& a, const CQvString& b) noexcept
    {
        return a.view() == b.view();
    }
    friend bool operator==(const CQvString& a, std::wstring_view b) noexcept
    {
        return a.view() == b;
    }

private:
    struct Header
    {
        volatile long references;
        uint32_t length;
    };

    Header* header() const noexcept;
    void release() noexcept;

    /// The characters after the buffer's header; null for the empty string.
    const wchar_t* m_text = nullptr;
};

} // namespace qv
