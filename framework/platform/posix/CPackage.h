// The platform package "tovu::posix": binds the framework's managers to this system.
#pragma once

#include "framework/platform/IFileSystem.h"
#include "framework/platform/IProcessFactory.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IValueStoreFactory.h"

#include "framework/core/CPackageBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu::posix {

/// Loading (after the core package, whose managers it uses without a test) sets the keyboard
/// manager and registers the disk stream factory, the file system, the process factory and
/// the registry value-store factory; unloading takes them back in the reverse order and
/// clears the keyboard manager. Apart from that the package provides the named globals
/// "tovu::IMutexFactory::global", "tovu::ISystem::global" and "tovu::ITimerManager::global"
/// (names compared exactly), each a new object on every request. Used on the thread that
/// loads packages.
class CPackage : public CPackageBase
{
public:
    static P<CPackage> create();

protected:
    ~CPackage() override;

    /// A failing constructor stops the loading; what was registered before stays.
    void onLoad() override;
    void onUnload() override;
    bool createGlobal(const String& name) override;
    bool destroyGlobal(const String& name) override;

private:
    CPackage();

    // Destroyed in the reverse order: file system first, stream factory last.
    P<IStreamFactory> m_diskStreamFactory;
    P<IProcessFactory> m_processFactory;
    P<IValueStoreFactory> m_registryFactory;
    P<IFileSystem> m_fileSystem;
};

} // namespace tovu::posix
