// Opens registry value stores for "registry" URIs.
#pragma once

#include "framework/platform/IURI.h"
#include "framework/platform/IValueStore.h"
#include "framework/platform/IValueStoreFactory.h"
#include "framework/platform/posix/RegistryFile.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>

namespace tovu::posix {

/// «registry:HKEY_CURRENT_USER/Software/Example» opens the key Software\Example of the base
/// key HKEY_CURRENT_USER: the decoded path up to its first "/" names the base key (exactly,
/// case-sensitive), the rest is the key's path. Each base key is one file
/// "<base key name>.reg": HKEY_CURRENT_USER and HKEY_CLASSES_ROOT in the user's folder,
/// HKEY_LOCAL_MACHINE and HKEY_USERS in the system's folder, which is read-only wherever
/// the user cannot write it.
class CRegistryValueStoreFactory : public CObject, public IValueStoreFactory
{
public:
    /// The folders come from the environment at every open: the user's is
    /// "$XDG_CONFIG_HOME/tovu/registry" (XDG_CONFIG_HOME defaults to "~/.config"), the
    /// system's "<first folder of $XDG_CONFIG_DIRS>/tovu/registry" (XDG_CONFIG_DIRS defaults
    /// to "/etc/xdg").
    static P<CRegistryValueStoreFactory> create();
    /// Fixed folders, as paths in the system's bytes.
    static P<CRegistryValueStoreFactory> create(const std::string& userFolder,
                                                const std::string& systemFolder);

    /// Null for a URI of another scheme. Raises CError "Unknown registry base key: ..." for
    /// a base key name outside the four, and the errors of opening the store.
    P<IValueStore> openValueStore(const P<IURI>& uri, int mode) override;

    /// The file of the base key `name`; raises as openValueStore for an unknown name, and
    /// CError when the environment names no folder for the user's keys.
    RegistryFile getBaseKeyFile(const String& name) const;

private:
    CRegistryValueStoreFactory(const std::string& userFolder, const std::string& systemFolder);

    std::string getUserFolder() const;
    std::string getSystemFolder() const;

    // Empty: taken from the environment.
    std::string m_userFolder;
    std::string m_systemFolder;
};

} // namespace tovu::posix
