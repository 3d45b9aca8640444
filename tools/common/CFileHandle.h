// An owned Win32 file handle, closed when it goes.
#pragma once

#include <windows.h>

#include <utility>

namespace qv {

class CFileHandle
{
public:
    CFileHandle() = default;
    /// Takes over `handle`; INVALID_HANDLE_VALUE and null give an empty holder.
    explicit CFileHandle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    {}
    CFileHandle(CFileHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    CFileHandle& operator=(CFileHandle&& other) noexcept
    {
        if (this != &other) {
            close();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    ~CFileHandle() { close(); }

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    void close()
    {
        if (m_handle != nullptr)
            CloseHandle(std::exchange(m_handle, nullptr));
    }

private:
    HANDLE m_handle = nullptr;
};

} // namespace qv
