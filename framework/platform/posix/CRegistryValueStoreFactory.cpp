/*
 * Maps a "registry" URI to a registry file and a key path inside it, then opens a value store on
 * the two. openValueStore splits the URI's path at its first slash, and getBaseKeyFile turns the
 * first part into a file below the user's or the system's folder. A folder given at creation wins;
 * an empty one is worked out again whenever a file name is needed, so the object holds no path
 * that could go stale.
 */
#include "framework/platform/posix/CRegistryValueStoreFactory.h"

#include "framework/platform/posix/CRegistryValueStore.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/posix/XdgFolders.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <string>

namespace tovu::posix {

namespace {

/// Below the user's and the system's configuration folders.
constexpr const char* kRegistrySubfolder = "/tovu/registry";

struct BaseKey
{
    const char* name;
    bool inUserFolder;
};

// The name serves twice, as the text to match and as the base name of the file, so changing an
// entry also changes which file is opened.
constexpr BaseKey kBaseKeys[] = {
    {"HKEY_CURRENT_USER", true},
    {"HKEY_LOCAL_MACHINE", false},
    {"HKEY_CLASSES_ROOT", true},
    {"HKEY_USERS", false},
};

} // namespace

P<CRegistryValueStoreFactory> CRegistryValueStoreFactory::create()
{
    return adopt(new CRegistryValueStoreFactory(std::string(), std::string()));
}

P<CRegistryValueStoreFactory> CRegistryValueStoreFactory::create(const std::string& userFolder,
                                                                 const std::string& systemFolder)
{
    return adopt(new CRegistryValueStoreFactory(userFolder, systemFolder));
}

CRegistryValueStoreFactory::CRegistryValueStoreFactory(const std::string& userFolder,
                                                       const std::string& systemFolder)
    : m_userFolder(userFolder), m_systemFolder(systemFolder)
{}

std::string CRegistryValueStoreFactory::getUserFolder() const
{
    if (!m_userFolder.empty())
        return m_userFolder;
    const std::string configHome = getConfigHome();
    if (configHome.empty())
        throw CError(localize(
            latin1Literal("tovu.posix.CRegistryValueStoreFactory.NoUserFolder"),
            latin1Literal("There is no folder for the user's registry: neither XDG_CONFIG_HOME nor "
                          "a home folder is known.")));
    return configHome + kRegistrySubfolder;
}

std::string CRegistryValueStoreFactory::getSystemFolder() const
{
    if (!m_systemFolder.empty())
        return m_systemFolder;
    return getSystemConfigFolder() + kRegistrySubfolder;
}

// Only the folder that the matching entry asks for is worked out, so HKEY_LOCAL_MACHINE still
// opens when no home folder is known.
RegistryFile CRegistryValueStoreFactory::getBaseKeyFile(const String& name) const
{
    for (const BaseKey& baseKey : kBaseKeys) {
        // Exact code points: "hkey_current_user" names no base key.
        if (name.equals(latin1Literal(baseKey.name)))
            return RegistryFile((baseKey.inUserFolder ? getUserFolder() : getSystemFolder()) + "/"
                                + baseKey.name + ".reg");
    }
    throw CError(
        fillPlaceholders(localize(latin1Literal("tovu.posix.CRegistryValueStore.unknownBaseKey"),
                                  latin1Literal("Unknown registry base key: %KEY%")),
                         {{"%KEY%", name}}));
}

P<IValueStore> CRegistryValueStoreFactory::openValueStore(const P<IURI>& uri, int mode)
{
    // A missing URI is treated like one of another scheme: the caller gets null and no error.
    if (!uri || !uri->isScheme(latin1Literal("registry")))
        return nullptr;
    String path = uri->getPath();
    // With an empty path the name lookup fails with the unknown base key error, so the code below
    // needs no case for null.
    if (path.isNull())
        path = emptyString();
    // "HKEY_CURRENT_USER/Software/Example" splits into the base key "HKEY_CURRENT_USER" and the
    // key path "Software\Example". Without a slash the whole path is the base key and the key path
    // is empty; a leading slash gives an empty name, which getBaseKeyFile rejects.
    const IString::Position slash = path.find(CodePoint('/'));
    const String baseKeyName = slash.isValid() ? path.substring(IString::Position{}, slash) : path;
    const String subKeyPath = slash.isValid()
        ? path.substring(path.movePosition(slash, 1)).replaceAll("/", "\\")
        : emptyString();
    return CRegistryValueStore::create(getBaseKeyFile(baseKeyName), baseKeyName, subKeyPath, mode);
}

} // namespace tovu::posix
