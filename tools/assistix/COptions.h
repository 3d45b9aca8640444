// IOptions of assistix.dll: named Boolean and text settings kept as values of one registry key.
#pragma once

#include "tools/common/IOptions.h"
#include "tools/common/TQvInterfaced.h"

#include <string>
#include <vector>

namespace assistix {

class COptions : public qv::TQvInterfaced<qv::IOptions>
{
public:
    static constexpr size_t kMaxNames = 1024;
    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxKeyPathLength = 1024;

    COptions();

    /// The library's shared settings, created on first use. Throws std::bad_alloc.
    static qv::IOptions* shared();
    /// Saves the shared settings when they exist and have a location.
    static HRESULT saveShared() noexcept;

    HRESULT STDMETHODCALLTYPE SetLocation(HKEY rootKey, const wchar_t* keyPath) noexcept override;
    HRESULT STDMETHODCALLTYPE Load() noexcept override;
    HRESULT STDMETHODCALLTYPE Save() noexcept override;
    HRESULT STDMETHODCALLTYPE RegisterBool(const wchar_t* name,
                                           bool defaultValue) noexcept override;
    HRESULT STDMETHODCALLTYPE RegisterString(const wchar_t* name,
                                             const wchar_t* defaultValue) noexcept override;
    HRESULT STDMETHODCALLTYPE SetBool(const wchar_t* name, bool value) noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetString(const wchar_t* name) noexcept override;
    bool STDMETHODCALLTYPE GetBool(const wchar_t* name) noexcept override;

private:
    struct Value
    {
        std::wstring name;
        bool isBool = false;
        bool boolValue = false;
        std::wstring text;
    };

    Value* find(const wchar_t* name) noexcept;
    /// Adds a value; null when the name is invalid or the list is full.
    Value* add(const wchar_t* name, bool isBool);
    /// Reads the stored value of `value` when the key has one of its type.
    void readStored(Value& value) const;

    HKEY m_root = nullptr;
    std::wstring m_keyPath;
    bool m_loaded = false;
    std::vector<Value> m_values;
};

} // namespace assistix
