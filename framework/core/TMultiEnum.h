// The shared body of the multi-enumerations: several enumerations presented as one.
#pragma once

#include "framework/core/CArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/IBase.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <climits>
#include <type_traits>

namespace tovu {

/// An Enum (IConstEnum or IEnum) over sub-enumerations of the same kind. Filled with add,
/// then enumerated. The first enumeration call (hasMoreElements, getCount, nextElement or
/// reset) locks it against further adds. Empty sub-enumerations are skipped; reset starts
/// again at the first sub-enumeration but does not rewind them. A class for IEnum adds
/// the changeable nextElement by calling nextOfCurrent.
template <class Enum>
class TMultiEnum : public CObject, public Enum
{
public:
    /// Appends a sub-enumeration (not null: CInvalidArgError). Throws
    /// CInvalidObjectStateError with getLockedDescription once the enumeration is locked.
    void add(const P<Enum>& elements)
    {
        if (m_locked)
            throw CInvalidObjectStateError(this, getLockedDescription());
        if (!elements)
            throw CInvalidArgError(this, latin1Literal("add"), latin1Literal("elements"));
        int count = elements->getCount();
        m_elements->add(elements.get());
        if (count < 0)
            m_count = -1;
        else if (m_count >= 0)
            m_count = count > INT_MAX - m_count ? -1 : m_count + count;
    }

    bool hasMoreElements() override
    {
        m_locked = true;
        advance();
        return static_cast<bool>(m_current);
    }

    /// The sum of the sub-enumerations' counts as they were added; -1 when one of them
    /// could not tell.
    int getCount() override
    {
        m_locked = true;
        return m_count;
    }

    /// Changeable sub-enumerations are read through their changeable nextElement.
    void nextElement(PC<IBase>& element) override
    {
        if constexpr (std::is_base_of_v<IEnum, Enum>) {
            P<IBase> taken;
            nextOfCurrent(taken);
            element = taken;
        } else {
            nextOfCurrent(element);
        }
    }

    void reset() override
    {
        m_locked = true;
        m_next = 0;
        m_current = nullptr;
    }

protected:
    TMultiEnum() : m_elements(CArray::create()) {}

    /// The localised description of the state error that add raises once locked.
    virtual String getLockedDescription() const = 0;

    /// Stores the next element of the current sub-enumeration in `element` (a P or PC).
    /// Throws CEndOfEnumError naming this enumeration when all are exhausted.
    template <class Element>
    void nextOfCurrent(Element& element)
    {
        m_locked = true;
        advance();
        if (!m_current)
            throw CEndOfEnumError(this);
        m_current->nextElement(element);
    }

private:
    /// Makes the current sub-enumeration one with elements left, or none when all are
    /// exhausted.
    void advance()
    {
        if (m_current && !m_current->hasMoreElements()) {
            m_current = nullptr;
            ++m_next;
        }
        while (!m_current && m_next < m_elements->getCount()) {
            m_current.reset(dynamic_cast<Enum*>(m_elements->get(m_next)));
            if (!m_current || !m_current->hasMoreElements()) {
                m_current = nullptr;
                ++m_next;
            }
        }
    }

    P<IArray> m_elements;
    P<Enum> m_current;
    int m_next = 0;
    int m_count = 0;
    bool m_locked = false;
};

} // namespace tovu
