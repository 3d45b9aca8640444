/*
 * Answers questions about the product with texts that are either fixed in the code or may be
 * replaced in the registry. The getters pass their built-in text to fixed or setting, and setting
 * looks in the product key on every call, so a changed value shows at the next call. Exceptions
 * end here as an empty string, since they must not leave a noexcept method.
 */
#include "tools/assistix/CGlobals.h"

#include "tools/common/CRegistryKey.h"
#include "tools/common/ModulePaths.h"

namespace assistix {

CGlobals::CGlobals() : TQvInterfaced(L"assistix::CGlobals") {}

qv::CQvString CGlobals::fixed(const wchar_t* text) noexcept
{
    try {
        return qv::CQvString(text);
    } catch (...) {
        return {};
    }
}

qv::CQvString CGlobals::setting(const wchar_t* name, const std::wstring& builtIn) noexcept
{
    try {
        // The order of the roots lets a user's value win over the machine's. A value that is
        // missing, empty or longer than 2048 characters is passed over, so the next root and then
        // builtIn get their turn.
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            const qv::CRegistryKey key = qv::CRegistryKey::open(root, kProductKey, KEY_READ);
            if (auto value = key.readString(name);
                value && !value->empty() && value->size() <= kMaxValueLength)
                return *value;
        }
        return builtIn;
    } catch (...) {
        return {};
    }
}

qv::CQvString CGlobals::GetCompanyName() noexcept
{
    return fixed(L"Pendravel");
}

qv::CQvString CGlobals::GetProgramName() noexcept
{
    return fixed(L"Quenthalix");
}

qv::CQvString CGlobals::GetProgramVersion() noexcept
{
    return setting(L"Version", L"1.0");
}

qv::CQvString CGlobals::GetRegistryPath() noexcept
{
    return fixed(L"Software\\Pendravel\\Quenthalix\\");
}

qv::CQvString CGlobals::GetNewVersionURL() noexcept
{
    return setting(L"NewVersionURL", L"https://www.pendravel.example/quenthalix/download/");
}

qv::CQvString CGlobals::GetProgramWebSite() noexcept
{
    return setting(L"ProgramWebSite", L"https://www.pendravel.example/quenthalix/");
}

qv::CQvString CGlobals::GetCompanyWebSite() noexcept
{
    return setting(L"CompanyWebSite", L"https://www.pendravel.example/");
}

qv::CQvString CGlobals::GetContactSupportURL() noexcept
{
    return setting(L"ContactSupportURL", L"https://www.pendravel.example/support/");
}

qv::CQvString CGlobals::GetLiveUpdateURL() noexcept
{
    return setting(L"LiveUpdateURL", L"https://update.pendravel.example/quenthalix/renovo.ini");
}

qv::CQvString CGlobals::GetStatusBarText() noexcept
{
    return setting(L"StatusBarText", L"Pendravel Quenthalix");
}

qv::CQvString CGlobals::GetHelpFile() noexcept
{
    try {
        // Only a plain name gets the program's folder in front: "manual.chm" does, while a value
        // with its own path is returned as it was set.
        const qv::CQvString file = setting(L"HelpFile", L"quenthalix.chm");
        // A plain name lies in the program's folder.
        return qv::isPlainFileName(file.view()) ? qv::CQvString(qv::programFolder() + file.str())
                                                : file;
    } catch (...) {
        return {};
    }
}

} // namespace assistix
