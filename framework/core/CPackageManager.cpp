/*
 * Keeps the packages and their load state, and counts the requests for named globals. A load goes
 * through load(), which marks the package in m_loading, runs it and moves it to m_loaded; the
 * package also reports back through packageLoaded and packageUnloaded, so both routes must
 * tolerate finding the lists already updated. m_loaded is in order of completion, which unloadAll
 * follows backwards. A global is created by a package on the first request and released with the
 * last.
 */
#include "framework/core/CPackageManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/IMutex.h"

#include <algorithm>
#include <vector>

namespace tovu {

// constinit makes these pointers ready before any dynamic initialisation, so start-up code in
// other files can use them whatever the order.
constinit P<IPackageManager> IPackageManager::global;
constinit P<IMutexFactory> IMutexFactory::global;

namespace {

constexpr double kLoadFactor = 0.8;
constexpr double kGrowthFactor = 2.0;

// Adding, finding and removing share this one conversion, so the arrays are given the same IBase
// pointer for a package each time.
IBase* asBase(IPackage* package)
{
    return static_cast<IBase*>(package);
}

bool contains(const CArray& array, IPackage* package)
{
    return array.indexOf(asBase(package)) >= 0;
}

void removeFrom(CArray& array, IPackage* package)
{
    array.remove(asBase(package));
}

} // namespace

P<CPackageManager> CPackageManager::create()
{
    return adopt(new CPackageManager());
}

CPackageManager::CPackageManager()
    : m_globalCounts(kLoadFactor, kGrowthFactor),
      m_packages(CArray::create()),
      m_loaded(CArray::create()),
      m_loading(CArray::create())
{}

CPackageManager::~CPackageManager()
{
    // The packages may outlive the manager; they must not keep a pointer to it.
    for (int i = 0; i < m_packages->getCount(); ++i) {
        if (IPackage* package = cast<IPackage>(m_packages->get(i)))
            package->removeListener(this);
    }
}

void CPackageManager::addPackage(IPackage* package)
{
    if (!package)
        throw CInvalidArgError(this, latin1Literal("addPackage"), latin1Literal("package"));
    m_packages->add(asBase(package));
    // A package that is already loaded will not announce it again, so it is entered in the loaded
    // list here.
    if (package->isLoaded())
        m_loaded->add(asBase(package));
    package->addListener(this);
}

bool CPackageManager::removePackage(IPackage* package)
{
    if (!package)
        return false;
    // The list may hold the last reference.
    P<IPackage> keep(package);
    removeFrom(*m_loaded, package);
    removeFrom(*m_loading, package);
    if (!m_packages->remove(asBase(package)))
        return false;
    package->removeListener(this);
    return true;
}

// When two packages share a name, the one added first is returned.
P<IPackage> CPackageManager::getPackage(const String& name)
{
    for (int i = 0; i < m_packages->getCount(); ++i) {
        IPackage* package = cast<IPackage>(m_packages->get(i));
        if (package && package->getName().equals(name))
            return P<IPackage>(package);
    }
    return nullptr;
}

bool CPackageManager::loadPackage(const String& name)
{
    P<IPackage> package = getPackage(name);
    if (!package)
        return false;
    // True means that the package was found, even if load skipped it because its load is already
    // running. A CException from the package passes through to the caller.
    load(package.get());
    return true;
}

bool CPackageManager::unloadPackage(const String& name)
{
    P<IPackage> package = getPackage(name);
    if (!package)
        return false;
    package->unload();
    // packageUnloaded has normally removed the entries by now; this also covers an unload that
    // returned without notifying.
    removeFrom(*m_loading, package.get());
    removeFrom(*m_loaded, package.get());
    return true;
}

void CPackageManager::load(IPackage* package)
{
    // A package whose load is running is skipped: that breaks cycles of packages that load
    // each other.
    if (contains(*m_loaded, package) || contains(*m_loading, package))
        return;
    P<IPackage> keep(package);
    // Marked before the package runs, so that a nested request for it is seen as running. If A
    // loads B from its hook, B finishes first and m_loaded reads B, A; unloadAll then unloads A
    // before B.
    m_loading->add(asBase(package));
    if (!package->isLoaded()) {
        try {
            package->load();
        } catch (const CException&) {
            // The mark must go, or every later attempt to load this package would be skipped.
            removeFrom(*m_loading, package);
            throw;
        }
    }
    removeFrom(*m_loading, package);
    // packageLoaded has usually added the package during the call above; the test prevents a
    // second entry.
    if (!contains(*m_loaded, package))
        m_loaded->add(asBase(package));
}

void CPackageManager::loadAll()
{
    // Loaded ahead of the others wherever it stands in the list. A missing package of this name is
    // no error, as the result is ignored.
    loadPackage(latin1Literal("tovu"));
    // The count is read again after each load: a package may add others while it loads.
    for (int i = 0; i < m_packages->getCount(); ++i) {
        if (IPackage* package = cast<IPackage>(m_packages->get(i)))
            load(package);
    }
}

void CPackageManager::unloadAll()
{
    for (int i = m_loaded->getCount() - 1; i >= 0; i = std::min(i - 1, m_loaded->getCount() - 1)) {
        P<IPackage> package(cast<IPackage>(m_loaded->get(i)));
        if (!package)
            continue;
        package->unload();
        removeFrom(*m_loading, package.get());
        removeFrom(*m_loaded, package.get());
    }
    // Requests that were never given back must not keep a global alive past this point.
    std::vector<String> remaining;
    for (const auto& entry : m_globalCounts)
        remaining.push_back(entry.key);
    // The names are copied and the table emptied before any package runs, because releasing a
    // global may call back into the manager and change the table.
    m_globalCounts.clear();
    for (const String& name : remaining) {
        for (const P<IPackage>& package : packagesNewestFirst()) {
            if (package->releaseGlobal(name))
                break;
        }
    }
}

// The references keep the packages alive, and the copy keeps the walk valid, while a package
// called from it adds or removes packages.
std::vector<P<IPackage>> CPackageManager::packagesNewestFirst() const
{
    std::vector<P<IPackage>> packages;
    for (int i = m_packages->getCount() - 1; i >= 0; --i) {
        if (IPackage* package = cast<IPackage>(m_packages->get(i)))
            packages.emplace_back(package);
    }
    return packages;
}

bool CPackageManager::acquireGlobal(const String& name)
{
    // Only the first request reaches a package. Two requests bring the count to 2; the first
    // release lowers it to 1 and the second lets a package release the global.
    if (int* count = m_globalCounts.get(name)) {
        ++*count;
        return true;
    }
    for (const P<IPackage>& package : packagesNewestFirst()) {
        // A package added later is asked first and can thus take over a name that an earlier one
        // also provides. If none accepts, no count is stored.
        if (package->provideGlobal(name)) {
            m_globalCounts.set(name, 1);
            return true;
        }
    }
    return false;
}

bool CPackageManager::releaseGlobal(const String& name)
{
    if (int* count = m_globalCounts.get(name)) {
        if (--*count > 0)
            return true;
        // The entry goes before the package is called. A name without a count skips this block and
        // is still offered to the packages.
        m_globalCounts.remove(name);
    }
    for (const P<IPackage>& package : packagesNewestFirst()) {
        if (package->releaseGlobal(name))
            return true;
    }
    return false;
}

void CPackageManager::packageLoaded(IPackage* package)
{
    // Packages that are not in the list are ignored, so a late notification cannot bring a removed
    // one back.
    if (!contains(*m_packages, package))
        return;
    removeFrom(*m_loading, package);
    if (!contains(*m_loaded, package))
        m_loaded->add(asBase(package));
}

void CPackageManager::packageUnloaded(IPackage* package)
{
    if (!contains(*m_packages, package))
        return;
    removeFrom(*m_loading, package);
    removeFrom(*m_loaded, package);
}

} // namespace tovu
