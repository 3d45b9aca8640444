// The shared body of the object arrays' enumerators: a cursor over an array's storage.
#pragma once

#include "framework/core/CErrors.h"
#include "framework/core/CObject.h"
#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/TSimpleArray.h"

#include <cstdint>

namespace tovu {

/// Walks a TCleaningSimpleArray<P<Object>> forwards or backwards as an Enum (IConstEnum or
/// IEnum). It shares the storage, not the array: it keeps the elements alive and sees every
/// later change. An enumerator over P<IBase> that is an IEnum adds the changeable
/// nextElement by calling step.
template <class Enum, class Object>
class TArrayEnum : public CObject, public Enum
{
public:
    using Store = TCleaningSimpleArray<P<Object>>;

    bool hasMoreElements() override { return m_index >= 0 && m_index < m_store->getCount(); }

    /// The storage's current count.
    int getCount() override { return m_store->getCount(); }

    void nextElement(PC<IBase>& element) override { step(element); }

    void reset() override { m_index = m_reverse ? m_store->getCount() - 1 : 0; }

protected:
    TArrayEnum(const P<Store>& store, bool reverse) : m_store(store), m_index(0), m_reverse(reverse)
    {
        reset();
    }

    /// Stores the current element in `element` (a P or PC) and steps on. Throws
    /// CEndOfEnumError naming this enumerator when there is none.
    template <class Element>
    void step(Element& element)
    {
        if (!hasMoreElements())
            throw CEndOfEnumError(this);
        element = (*m_store)[m_index];
        m_index += m_reverse ? -1 : 1;
    }

private:
    P<Store> m_store;
    int32_t m_index;
    bool m_reverse;
};

} // namespace tovu
