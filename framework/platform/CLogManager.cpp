/*
 * Delivers each log line to the registered sinks and keeps those registrations. The level helpers
 * all end in log, which filters, copies the matching sinks out of two kinds of linked list, then
 * calls them one by one. addLog and removeLog edit the same lists under the same lock, so a sink
 * may change them during delivery. A failing sink ends up in reportFailure, which remembers it by
 * address until removeLog forgets it.
 */
#include "framework/platform/CLogManager.h"

#include "framework/core/CException.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace tovu {

// Constant-initialised, so code running during static initialisation elsewhere can already read
// it.
constinit P<ILogManager> ILogManager::global;

namespace {

constexpr double kLoadFactor = 0.8;
constexpr double kGrowthFactor = 2.0;

} // namespace

P<CLogManager> CLogManager::create()
{
    return adopt(new CLogManager());
}

CLogManager::CLogManager() : m_channels(kLoadFactor, kGrowthFactor)
{
    createMutex(m_lock);
}

CLogManager::~CLogManager()
{
    // The table holds bare node pointers, so the lists are freed here before the entries are
    // cleared.
    for (auto& entry : m_channels)
        freeList(entry.value);
    m_channels.clear();
    freeList(m_allChannels);
}

void CLogManager::freeList(LogList* list)
{
    while (list) {
        LogList* next = list->next;
        delete list;
        list = next;
    }
}

void CLogManager::setLevel(int threshold)
{
    LockGuard guard(m_lock);
    m_level = threshold;
}

int CLogManager::getLevel()
{
    LockGuard guard(m_lock);
    return m_level;
}

void CLogManager::log(int level, const String& channel, const String& message, int64_t time)
{
    LockGuard guard(m_lock);
    // A level equal to the threshold passes: with kWarning set, a kWarning line is delivered.
    if (level < m_level)
        return;
    // The sinks are taken first: a sink may add or remove registrations while it runs.
    std::vector<P<ILog>> sinks;
    // The null channel names no list of its own (registering with it means every channel),
    // and it must not find the empty channel's list, which compares equal to it.
    LogList** channelList = channel.isNull() ? nullptr : m_channels.get(channel);
    if (channelList) {
        for (LogList* node = *channelList; node; node = node->next)
            sinks.push_back(node->sink);
    }
    for (LogList* node = m_allChannels; node; node = node->next)
        sinks.push_back(node->sink);
    // The copies hold references, so a sink unregistered by an earlier one still receives this
    // line.
    for (const P<ILog>& sink : sinks) {
        try {
            sink->log(level, channel, message, time);
        } catch (abi::__forced_unwind&) {
            // glibc cancels a thread by unwinding with this exception and aborts the process if a
            // handler swallows it, so it must go on past the catch-all below.
            throw;
        } catch (const CException& failure) {
            reportFailure(sink.get(), toUTF8Bytes(failure.getDescription()).c_str());
        } catch (const std::exception& failure) {
            reportFailure(sink.get(), failure.what());
        } catch (...) {
            reportFailure(sink.get(), "unknown exception");
        }
    }
}

void CLogManager::reportFailure(ILog* sink, const char* what)
{
    if (std::find(m_reportedSinks.begin(), m_reportedSinks.end(), sink) != m_reportedSinks.end())
        return;
    m_reportedSinks.push_back(sink);
    std::fprintf(stderr, "Log sink '%s' failed and is not reported again: %s\n",
                 toUTF8Bytes(sink->toString()).c_str(), what);
}

void CLogManager::debug(const String& channel, const String& message)
{
    // The time is passed on as this marker; a sink turns it into a real time itself, as
    // CTextFileLog does.
    log(kDebug, channel, message, kCurrentTime);
}

void CLogManager::info(const String& channel, const String& message)
{
    log(kInfo, channel, message, kCurrentTime);
}

void CLogManager::warning(const String& channel, const String& message)
{
    log(kWarning, channel, message, kCurrentTime);
}

void CLogManager::error(const String& channel, const String& message)
{
    log(kError, channel, message, kCurrentTime);
}

void CLogManager::addLog(const String& channel, ILog* sink)
{
    LockGuard guard(m_lock);
    LogList* node = new LogList{P<ILog>(sink), nullptr};
    if (channel.isNull()) {
        node->next = m_allChannels;
        m_allChannels = node;
    } else if (LogList** first = m_channels.get(channel)) {
        // Linked in after the first node, so the channel's oldest sink stays first.
        node->next = (*first)->next;
        (*first)->next = node;
    } else {
        try {
            m_channels.set(channel, node);
        } catch (...) {
            delete node;
            throw;
        }
    }
}

void CLogManager::removeLog(const String& channel, ILog* sink)
{
    LockGuard guard(m_lock);
    LogList** first = channel.isNull() ? &m_allChannels : m_channels.get(channel);
    if (!first)
        return;
    // The walk keeps the address of the pointer leading to each node, so unlinking the head needs
    // no special case. Only the first match goes: a sink added twice needs two removals.
    for (LogList** link = first; *link; link = &(*link)->next) {
        LogList* node = *link;
        if (node->sink.get() != sink)
            continue;
        *link = node->next;
        // A stored channel list is never empty; addLog relies on that when it reads the first
        // node's next pointer.
        if (!channel.isNull() && !*first)
            m_channels.remove(channel);
        // Forgetting the address lets a sink that is registered again, or a new one at the same
        // address, have its failure reported.
        m_reportedSinks.erase(std::remove(m_reportedSinks.begin(), m_reportedSinks.end(), sink),
                              m_reportedSinks.end());
        delete node;
        return;
    }
}

} // namespace tovu
