/*
 * Pins down the object model: reference counting, the smart pointers built on it, and casts that
 * an object can steer through a hook. An object is born with one reference, adopt() takes that one
 * over, and a P made from a raw pointer adds its own. Frail pointers and arrays hold a reference
 * only where ownership was asked for. Probe objects record their destruction, and small hook
 * classes show a cast being redirected, answered by a part or refused.
 */
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/Cast.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TFrailArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

// Inherits IBase virtually, so a class that also derives from CObject still converts to IBase*
// without ambiguity.
class IGreeter : public virtual IBase
{
public:
    virtual int greet() = 0;
};

// Not implemented by the classes here, so a cast to it gives the failing case.
class IUnrelated : public virtual IBase
{};

/// Records its destruction and the count seen while being destroyed.
class CProbe : public CObject, public IGreeter
{
public:
    explicit CProbe(std::vector<std::string>* log = nullptr, std::string name = {})
        : m_log(log), m_name(std::move(name))
    {}
    ~CProbe() override
    {
        // Read before self is made, since self takes a reference and would change the count.
        countInDestructor = getReferenceCount();
        // A retain/release pair during destruction must not destroy the object again.
        P<CProbe> self(this);
        ++destructions;
        if (m_log)
            m_log->push_back("~" + m_name);
    }
    int greet() override { return 42; }

    // Shared by all probes in the process, so a test that checks it sets it to zero first.
    static inline int destructions = 0;
    static inline int countInDestructor = 0;

private:
    // Null means no logging. A given vector must outlive the probe, because the destructor writes
    // to it.
    std::vector<std::string>* m_log;
    std::string m_name;
};

/// Cast hook that redirects every cast to another object.
class CRedirecting : public CObject
{
public:
    explicit CRedirecting(IBase* target) : m_target(target) {}
    bool queryCast(const std::type_info&, IBase*& redirect,
                   const CCastAggregate*& aggregates) const override
    {
        // The requested type is ignored; returning true lets the cast go on with the target.
        redirect = m_target;
        aggregates = nullptr;
        return true;
    }

private:
    // A plain pointer that holds no reference, so the target must outlive this object.
    IBase* m_target;
};

/// Cast hook that names aggregated objects and refuses nothing.
class CAggregating : public CObject
{
public:
    explicit CAggregating(IBase* part) { m_entry.object = part; }
    bool queryCast(const std::type_info&, IBase*& redirect,
                   const CCastAggregate*& aggregates) const override
    {
        redirect = nullptr;
        // Points into this object, so the entry stays valid as long as the object lives.
        aggregates = &m_entry;
        return true;
    }

private:
    CCastAggregate m_entry;
};

// Implements IGreeter itself, so a failed cast to it shows that the hook's refusal wins over the
// real type.
class CRefusing : public CObject, public IGreeter
{
public:
    int greet() override { return 0; }
    bool queryCast(const std::type_info&, IBase*&, const CCastAggregate*&) const override
    {
        return false;
    }
};

TEST(ObjectModelTest, LastReleaseDestroysOnceWithSentinelCount)
{
    CProbe::destructions = 0;
    auto* probe = new CProbe();
    EXPECT_EQ(probe->getReferenceCount(), 1);
    // The count goes 1, 2, 1, so this pair leaves the object alive. The release further down is
    // the last one, and probe must not be used after it.
    probe->retain();
    probe->release();
    EXPECT_EQ(probe->getReferenceCount(), 1);
    EXPECT_EQ(CProbe::destructions, 0);
    probe->release();
    EXPECT_EQ(CProbe::destructions, 1);
    EXPECT_EQ(CProbe::countInDestructor, CReferencable::kDestroyingCount);
}

TEST(ObjectModelTest, AdoptTakesFirstReferenceAndRawPointerRetains)
{
    CProbe::destructions = 0;
    {
        P<CProbe> owner = adopt(new CProbe());
        EXPECT_EQ(owner->getReferenceCount(), 1);
        P<CProbe> second(owner.get());
        EXPECT_EQ(owner->getReferenceCount(), 2);
        P<IGreeter> asInterface = owner;
        EXPECT_EQ(owner->getReferenceCount(), 3);
        P<CProbe> moved;
        // Moving hands the reference over: the count stays at 3 and the source becomes empty.
        moved.moveFrom(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(owner->getReferenceCount(), 3);
        owner = owner; // self-assignment keeps the object
        EXPECT_EQ(moved->getReferenceCount(), 3);
        PC<CProbe> constant = moved;
        EXPECT_EQ(constant->getReferenceCount(), 4);
    }
    EXPECT_EQ(CProbe::destructions, 1);
}

TEST(ObjectModelTest, ToStringNamesTheDynamicClass)
{
    P<CProbe> probe = adopt(new CProbe());
    // The call goes through IBase, yet the text must name the dynamic class.
    String text = static_cast<IBase*>(probe.get())->toString();
    EXPECT_TRUE(text.get()->startsWith("class tovu::(anonymous namespace)::CProbe", 0));
    EXPECT_TRUE(text.get()->endsWith(" object"));
}

TEST(ObjectModelTest, CastFollowsHookRedirectAndAggregates)
{
    P<CProbe> probe = adopt(new CProbe());
    IBase* base = probe.get();

    EXPECT_EQ(cast<IGreeter>(static_cast<IBase*>(nullptr)), nullptr);
    EXPECT_EQ(cast<IGreeter>(base), probe.get());
    EXPECT_EQ(cast<IUnrelated>(base), nullptr);

    P<CRedirecting> redirecting = adopt(new CRedirecting(base));
    EXPECT_EQ(cast<IGreeter>(redirecting.get()), probe.get());
    // With the second argument false the redirect is not followed, and CRedirecting itself is no
    // IGreeter.
    EXPECT_EQ(cast<IGreeter>(redirecting.get(), false), nullptr);

    P<CAggregating> aggregating = adopt(new CAggregating(base));
    // CAggregating is no IGreeter either; the answer is the part named in its entry.
    EXPECT_EQ(cast<IGreeter>(aggregating.get()), probe.get());

    P<CRefusing> refusing = adopt(new CRefusing());
    EXPECT_EQ(cast<IGreeter>(static_cast<IBase*>(refusing.get())), nullptr);
}

TEST(ObjectModelTest, CastOrThrowRaisesOnlyForNonNullObjects)
{
    P<CProbe> probe = adopt(new CProbe());
    // A null object is not a cast error: null comes back and nothing is thrown.
    EXPECT_EQ(castOrThrow<IGreeter>(static_cast<IBase*>(nullptr)), nullptr);
    EXPECT_EQ(castOrThrow<IGreeter>(static_cast<IBase*>(probe.get())), probe.get());
    EXPECT_THROW(castOrThrow<IUnrelated>(static_cast<IBase*>(probe.get())), CCastError);
}

TEST(ObjectModelTest, FrailPointerReleasesOnlyOwnedReference)
{
    P<CProbe> probe = adopt(new CProbe());
    {
        PFrail<CProbe> frail(probe.get(), false);
        // A copy follows the ownership of its source. From an unowned pointer it adds nothing;
        // from an owning one it takes a reference of its own, so the count below is 1 + 1 + 1 = 3.
        PFrail<CProbe> copy = frail;
        EXPECT_EQ(probe->getReferenceCount(), 1);
    }
    EXPECT_EQ(probe->getReferenceCount(), 1);
    {
        PFrail<CProbe> owning(probe.get(), true);
        PFrail<CProbe> copy = owning;
        EXPECT_EQ(probe->getReferenceCount(), 3);
    }
    EXPECT_EQ(probe->getReferenceCount(), 1);
}

TEST(ObjectModelTest, FrailArrayKeepsOrderAndReleasesOwnedEntries)
{
    // Declared first so that it is destroyed after the probes that write to it.
    std::vector<std::string> log;
    auto list = TFrailArray<IGreeter>::create();
    P<CProbe> a = adopt(new CProbe(&log, "A"));
    P<CProbe> b = adopt(new CProbe(&log, "B"));
    P<CProbe> c = adopt(new CProbe(&log, "C"));
    list->add(a.get());
    // This call retains and add() does not, so b goes to 2 while a stays at 1.
    list->addOwned(b.get());
    list->add(c.get());
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(b->getReferenceCount(), 2);

    // Notification walks from the last added to the first.
    std::vector<IGreeter*> order;
    for (int i = list->getCount() - 1; i >= 0; --i)
        order.push_back(list->get(i).get());
    EXPECT_EQ(order, (std::vector<IGreeter*>{c.get(), b.get(), a.get()}));

    P<CProbe> absent = adopt(new CProbe());
    EXPECT_FALSE(list->remove(absent.get()));
    EXPECT_EQ(list->getCount(), 3);

    EXPECT_TRUE(list->remove(b.get()));
    EXPECT_EQ(b->getReferenceCount(), 1);
    // Removal closes the gap and keeps the order: c moves from index 2 to index 1.
    EXPECT_EQ(list->get(1).get(), c.get());

    // The list now has a twice, unowned at the front and owned at the end. Once the local pointer
    // is dropped, the owned entry holds the last reference, so A dies with the list, while b and c
    // are still held by their local pointers and log nothing yet.
    list->addOwned(a.get());
    a = nullptr;
    EXPECT_TRUE(log.empty());
    list = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"~A"}));
}

} // namespace
} // namespace tovu
