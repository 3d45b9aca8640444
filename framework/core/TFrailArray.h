// Ordered listener list whose entries hold a reference only when added as owned.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/TSimpleArray.h"

#include <cstdint>

namespace tovu {

class CFrailArrayTemplateBase : public CObject
{
protected:
    CFrailArrayTemplateBase() : m_entries(TCleaningSimpleArray<PFrail<IBase>>::create()) {}

    P<TCleaningSimpleArray<PFrail<IBase>>> m_entries;
};

/// Listeners are notified from the last added to the first.
template <class Listener>
class TFrailArray : public CFrailArrayTemplateBase
{
public:
    static P<TFrailArray> create() { return adopt(new TFrailArray()); }

    /// Appends an entry that does not keep the listener alive.
    void add(Listener* listener) { m_entries->append(PFrail<IBase>(asBase(listener), false)); }
    /// Appends an entry that holds one reference.
    void addOwned(Listener* listener) { m_entries->append(PFrail<IBase>(asBase(listener), true)); }

    /// Removes the first entry naming the listener (releasing an owned reference).
    bool remove(Listener* listener)
    {
        IBase* base = asBase(listener);
        for (int32_t i = 0; i < m_entries->getCount(); ++i) {
            if ((*m_entries)[i].get() == base) {
                m_entries->removeAt(i);
                return true;
            }
        }
        return false;
    }

    int32_t getCount() const { return m_entries->getCount(); }

    /// The listener at `index` (no reference added).
    PFrail<Listener> get(int32_t index) const
    {
        return PFrail<Listener>(dynamic_cast<Listener*>((*m_entries)[index].get()), false);
    }

private:
    TFrailArray() = default;

    static IBase* asBase(Listener* listener)
    {
        return listener ? static_cast<IBase*>(listener) : nullptr;
    }
};

} // namespace tovu
