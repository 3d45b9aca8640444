/*
 * Plugs this platform's implementations into the framework's managers when the package loads and
 * takes them out when it unloads. onLoad keeps a reference to what it registers, because onUnload
 * must hand the same objects back to the managers. The mutex factory, the system and the timer
 * manager take another path: createGlobal and destroyGlobal set or clear one of them by name,
 * independently of onLoad.
 */
#include "framework/platform/posix/CPackage.h"

#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/CFileSystem.h"
#include "framework/platform/posix/CKeyboardManager.h"
#include "framework/platform/posix/CProcessFactory.h"
#include "framework/platform/posix/CRegistryValueStoreFactory.h"
#include "framework/platform/posix/CSystem.h"
#include "framework/platform/posix/CTimerManager.h"

#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/IKeyboardManager.h"
#include "framework/platform/IProcessManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/ITimerManager.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/IMutex.h"
#include "framework/core/posix/CMutexFactory.h"

namespace tovu::posix {

namespace {

// Both createGlobal and destroyGlobal compare with these constants, so that a name which sets a
// global also clears it.
const char* const kPosixMutexFactoryGlobal = "tovu::IMutexFactory::global";
const char* const kPosixSystemGlobal = "tovu::ISystem::global";
const char* const kPosixTimerManagerGlobal = "tovu::ITimerManager::global";

} // namespace

P<CPackage> CPackage::create()
{
    return adopt(new CPackage());
}

CPackage::CPackage() : CPackageBase(latin1Literal("tovu::posix")) {}

// Releases the members but unregisters nothing; the managers are told only by onUnload.
CPackage::~CPackage() = default;

void CPackage::onLoad()
{
    IKeyboardManager::global = CKeyboardManager::create();

    m_diskStreamFactory = CDiskStreamFactory::create();
    IStreamManager::global->addFactory(m_diskStreamFactory);

    m_fileSystem = CFileSystem::create();
    IFileSystemManager::global->addFileSystem(m_fileSystem);

    m_processFactory = CProcessFactory::create();
    IProcessManager::global->addFactory(m_processFactory);

    m_registryFactory = CRegistryValueStoreFactory::create();
    IValueStoreManager::global->addFactory(m_registryFactory);
}

void CPackage::onUnload()
{
    // A null member was never made or has already been taken back, so the tests let onUnload
    // follow a load that stopped halfway.
    if (m_registryFactory)
        IValueStoreManager::global->removeFactory(m_registryFactory.get());
    m_registryFactory = nullptr;
    if (m_processFactory)
        IProcessManager::global->removeFactory(m_processFactory.get());
    m_processFactory = nullptr;
    if (m_fileSystem)
        IFileSystemManager::global->removeFileSystem(m_fileSystem.get());
    m_fileSystem = nullptr;
    if (m_diskStreamFactory)
        IStreamManager::global->removeFactory(m_diskStreamFactory.get());
    m_diskStreamFactory = nullptr;
    IKeyboardManager::global = nullptr;
}

bool CPackage::createGlobal(const String& name)
{
    // A second request for the same name replaces the object; an unknown name changes nothing and
    // gives false.
    if (name == kPosixMutexFactoryGlobal)
        IMutexFactory::global = CMutexFactory::create();
    else if (name == kPosixSystemGlobal)
        ISystem::global = CSystem::create();
    else if (name == kPosixTimerManagerGlobal)
        ITimerManager::global = CTimerManager::create();
    else
        return false;
    return true;
}

bool CPackage::destroyGlobal(const String& name)
{
    // Only the name is tested, so the answer is true even when the pointer was already null.
    if (name == kPosixMutexFactoryGlobal)
        IMutexFactory::global = nullptr;
    else if (name == kPosixSystemGlobal)
        ISystem::global = nullptr;
    else if (name == kPosixTimerManagerGlobal)
        ITimerManager::global = nullptr;
    else
        return false;
    return true;
}

} // namespace tovu::posix
