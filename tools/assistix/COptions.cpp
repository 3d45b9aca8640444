/*
 * Keeps named settings in memory and moves them to and from one registry key. SetLocation names
 * the key and must come before Load or Save, which otherwise return E_UNEXPECTED. Names may be
 * registered before or after Load: Load reads the stored values of the names known by then, and a
 * name registered later reads its own at once. Changes stay in memory until Save. The methods
 * share m_values, which find searches and add extends, and one shared instance serves the whole
 * library.
 */
#include "tools/assistix/COptions.h"

#include "tools/common/CRegistryKey.h"
#include "tools/common/CToolError.h"
#include "tools/common/ExceptionResult.h"
#include "tools/common/TQvRef.h"
#include "tools/common/TextConvert.h"

#include <cwchar>

namespace assistix {

namespace {

qv::TQvRef<qv::IOptions> sharedOptions;
// The same object as sharedOptions, under its class type, so that saveShared can look at m_root.
// It doesn't own the object; the reference in sharedOptions keeps it alive.
COptions* sharedObject = nullptr;

bool isPredefinedRoot(HKEY root)
{
    return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT
        || root == HKEY_USERS || root == HKEY_CURRENT_CONFIG;
}

} // namespace

COptions::COptions() : TQvInterfaced(L"assistix::COptions") {}

qv::IOptions* COptions::shared()
{
    if (!sharedOptions) {
        auto* created = new COptions();
        sharedOptions = qv::TQvRef<qv::IOptions>(created);
        sharedObject = created;
    }
    return sharedOptions.get();
}

HRESULT COptions::saveShared() noexcept
{
    if (!sharedOptions || sharedObject == nullptr || sharedObject->m_root == nullptr)
        return S_FALSE;
    return sharedOptions->Save();
}

HRESULT COptions::SetLocation(HKEY rootKey, const wchar_t* keyPath) noexcept
{
    if (!isPredefinedRoot(rootKey) || keyPath == nullptr)
        return E_INVALIDARG;
    // The count stops one past the limit, so 1024 characters are accepted and 1025 are seen as too
    // long. Registry paths are relative to the root, hence no leading backslash.
    const size_t length = wcsnlen(keyPath, kMaxKeyPathLength + 1);
    if (length == 0 || length > kMaxKeyPathLength || keyPath[0] == L'\\')
        return E_INVALIDARG;
    return qv::guardedResult(L"COptions::SetLocation", [&]() -> HRESULT {
        // The copy may throw, so it comes first: the root and the flag change only once the new
        // path is in place. Values in memory stay as they are until the next Load.
        m_keyPath.assign(keyPath, length);
        m_root = rootKey;
        m_loaded = false;
        return S_OK;
    });
}

HRESULT COptions::Load() noexcept
{
    if (m_root == nullptr)
        return E_UNEXPECTED;
    return qv::guardedResult(L"COptions::Load", [&]() -> HRESULT {
        const qv::CRegistryKey key = qv::CRegistryKey::open(m_root, m_keyPath, KEY_READ);
        // Set even when the key doesn't exist: the values then keep their defaults, and names
        // registered later still look for a stored value.
        m_loaded = true;
        if (!key.isOpen())
            return S_FALSE;
        for (Value& value : m_values)
            readStored(value);
        return S_OK;
    });
}

HRESULT COptions::Save() noexcept
{
    if (m_root == nullptr)
        return E_UNEXPECTED;
    return qv::guardedResult(L"COptions::Save", [&]() -> HRESULT {
        qv::CRegistryKey key = qv::CRegistryKey::create(m_root, m_keyPath, KEY_WRITE);
        for (const Value& value : m_values) {
            // The types must match what readStored expects: a DWORD of 1 or 0 for a Boolean, a
            // string for text.
            if (value.isBool)
                key.writeDword(value.name, value.boolValue ? 1 : 0);
            else
                key.writeString(value.name, value.text);
        }
        return S_OK;
    });
}

HRESULT COptions::RegisterBool(const wchar_t* name, bool defaultValue) noexcept
{
    return qv::guardedResult(L"COptions::RegisterBool", [&]() -> HRESULT {
        // A known name keeps its value and its type, even if it was registered as text.
        if (find(name) != nullptr)
            return S_FALSE;
        Value* value = add(name, true);
        if (value == nullptr)
            return E_INVALIDARG;
        // The default goes in first, so that a stored value can replace it and a missing one
        // leaves it.
        value->boolValue = defaultValue;
        readStored(*value);
        return S_OK;
    });
}

HRESULT COptions::RegisterString(const wchar_t* name, const wchar_t* defaultValue) noexcept
{
    return qv::guardedResult(L"COptions::RegisterString", [&]() -> HRESULT {
        if (find(name) != nullptr)
            return S_FALSE;
        Value* value = add(name, false);
        if (value == nullptr)
            return E_INVALIDARG;
        if (defaultValue != nullptr)
            value->text.assign(defaultValue,
                               wcsnlen(defaultValue, qv::CRegistryKey::kMaxStringLength));
        readStored(*value);
        return S_OK;
    });
}

HRESULT COptions::SetBool(const wchar_t* name, bool value) noexcept
{
    return qv::guardedResult(L"COptions::SetBool", [&]() -> HRESULT {
        Value* target = find(name);
        // An unknown name is added without reading the key, since the new value would replace the
        // stored one anyway. A name that holds text is refused below.
        if (target == nullptr)
            target = add(name, true);
        if (target == nullptr)
            return E_INVALIDARG;
        if (!target->isBool)
            return E_INVALIDARG;
        target->boolValue = value;
        return S_OK;
    });
}

qv::CQvString COptions::GetString(const wchar_t* name) noexcept
{
    try {
        const Value* value = find(name);
        if (value == nullptr)
            return {};
        return value->isBool ? std::wstring(value->boolValue ? L"1" : L"0") : value->text;
    } catch (...) {
        return {};
    }
}

bool COptions::GetBool(const wchar_t* name) noexcept
{
    const Value* value = find(name);
    return value != nullptr && value->isBool && value->boolValue;
}

COptions::Value* COptions::find(const wchar_t* name) noexcept
{
    if (name == nullptr)
        return nullptr;
    // A name over 255 characters is cut to 256 here and so matches nothing, as add stores none
    // that long.
    const std::wstring_view wanted(name, wcsnlen(name, kMaxNameLength + 1));
    for (Value& value : m_values) {
        if (qv::equalsIgnoreAsciiCase(value.name, wanted))
            return &value;
    }
    return nullptr;
}

COptions::Value* COptions::add(const wchar_t* name, bool isBool)
{
    if (name == nullptr || m_values.size() >= kMaxNames)
        return nullptr;
    const size_t length = wcsnlen(name, kMaxNameLength + 1);
    if (length == 0 || length > kMaxNameLength)
        return nullptr;
    Value value;
    value.name.assign(name, length);
    value.isBool = isBool;
    m_values.push_back(std::move(value));
    // The pointer is good only until the next add, because push_back may move the values.
    return &m_values.back();
}

void COptions::readStored(Value& value) const
{
    if (!m_loaded || m_root == nullptr)
        return;
    const qv::CRegistryKey key = qv::CRegistryKey::open(m_root, m_keyPath, KEY_READ);
    if (value.isBool) {
        if (const auto stored = key.readDword(value.name))
            value.boolValue = *stored != 0;
    } else if (const auto stored = key.readString(value.name)) {
        value.text = *stored;
    }
}

} // namespace assistix
