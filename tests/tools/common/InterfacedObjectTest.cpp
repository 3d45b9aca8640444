// Reference counting of interface objects: the last release destroys, a release of an object
// without references keeps it and leaves the count at 0.
#include "tools/common/GuidText.h"
#include "tools/common/TQvInterfaced.h"
#include "tools/common/TQvRef.h"
#include "tests/windows/WinTest.h"

namespace {

struct IFirst : IUnknown
{
    static constexpr char kGuidString[] = "{11111111-2222-3333-4444-555555555555}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);
};

struct ISecond : IUnknown
{
    static constexpr char kGuidString[] = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);
};

// Counts destructor calls outside the object, since a destroyed probe can no longer be asked. Each
// test sets it to 0 first.
int destroyed = 0;

class CProbe : public qv::TQvInterfaced<IFirst, ISecond>
{
public:
    CProbe() : TQvInterfaced(L"CProbe") {}
    ~CProbe() override { ++destroyed; }
};

WT_TEST(last_release_destroys_the_object)
{
    destroyed = 0;
    auto* probe = new CProbe();
    // A new object starts without references; the first TQvRef takes the count to 1 and the copy
    // to 2.
    WT_CHECK_EQ(probe->referenceCount(), 0L);
    {
        qv::TQvRef<IFirst> first(probe);
        qv::TQvRef<IFirst> copy = first;
        WT_CHECK_EQ(probe->referenceCount(), 2L);
        // Leaves one reference, held by copy, which the end of the block releases.
        first.reset();
        WT_CHECK_EQ(destroyed, 0);
    }
    WT_CHECK_EQ(destroyed, 1);
}

WT_TEST(release_without_reference_keeps_the_object_at_zero)
{
    destroyed = 0;
    auto* probe = new CProbe();
    IFirst* first = probe;
    // The surplus release answers -1, yet the count stays at 0 rather than going negative, so the
    // next AddRef gives 1 and its release destroys the probe.
    WT_CHECK_EQ(first->Release(), static_cast<ULONG>(-1));
    WT_CHECK_EQ(probe->referenceCount(), 0L);
    WT_CHECK_EQ(destroyed, 0);
    WT_CHECK_EQ(first->AddRef(), 1ul);
    WT_CHECK_EQ(first->Release(), 0ul);
    WT_CHECK_EQ(destroyed, 1);
}

WT_TEST(query_interface_answers_its_interfaces_with_a_reference)
{
    destroyed = 0;
    qv::TQvRef<IFirst> probe(new CProbe());
    void* answer = nullptr;
    WT_CHECK_EQ(probe->QueryInterface(ISecond::kIid, &answer), S_OK);
    WT_REQUIRE(answer != nullptr);
    auto* second = static_cast<ISecond*>(answer);
    // The two interfaces are separate bases at different addresses, so both pointers are cast to
    // CProbe before they are compared.
    WT_CHECK(static_cast<CProbe*>(second) == static_cast<CProbe*>(probe.get()));
    // The query added a reference to the one probe holds; releasing it leaves 1.
    WT_CHECK_EQ(second->Release(), 1ul);

    WT_CHECK_EQ(probe->QueryInterface(IID_IUnknown, &answer), S_OK);
    WT_CHECK(answer == static_cast<IFirst*>(probe.get()));
    static_cast<IUnknown*>(answer)->Release();

    // Any non-null value will do: it shows that a failed query sets the pointer to null.
    answer = &answer;
    WT_CHECK_EQ(probe->QueryInterface(IID_IDispatch, &answer), E_NOINTERFACE);
    WT_CHECK(answer == nullptr);
    WT_CHECK_EQ(probe->QueryInterface(IFirst::kIid, nullptr), E_POINTER);
    probe.reset();
    WT_CHECK_EQ(destroyed, 1);
}

} // namespace
