/*
 * Exercises identifiers, reference-counted objects and event connection points through small probe
 * and sink classes. The probe reports its living instances through a caller's int, so a test sees
 * when the last reference goes. Its Run throws a different kind of exception for each mode, which
 * SafeCall must turn into a result and a message. The sinks share a log vector, and one event is
 * fired at a throwing, a failing and a recording sink. Counters and logs are declared before the
 * objects that point to them, so they outlive them.
 */
#include "platform/Com.h"
#include "platform/ComConnection.h"

#include <gtest/gtest.h>

using namespace com;

namespace {

TEST(Guid, ParsesAndPrintsTheRegistryForm)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"{B5323B81-452D-11D4-9FEB-E1007D53DA27}", true},
        {"b5323b81-452d-11d4-9feb-e1007d53da27", true},
        {"{B5323B81-452D-11D4-9FEBE1007D53DA27}", false},  // missing dash
        {"{B5323B81-452D-11D4-9FEB-E1007D53DA2G}", false}, // not hex
        {"{B5323B81-452D-11D4-9FEB-E1007D53DA27", false},  // one brace
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto g = Guid::Parse(c.text);
        ASSERT_EQ(g.has_value(), c.valid);
        // Both valid rows name the same value, so the lower-case form without braces must print in
        // upper case with braces.
        if (c.valid) {
            EXPECT_EQ(g->ToString(), "{B5323B81-452D-11D4-9FEB-E1007D53DA27}");
        }
    }
    EXPECT_THROW(Guid::FromString("nonsense"), std::invalid_argument);
}

struct IProbe : IUnknown {
    static inline const Guid IID = Guid::FromString("{11111111-2222-3333-4444-555555555555}");
    virtual HRESULT Run(int mode) = 0;
};
struct IOther : IUnknown {
    // Differs from the IID of IProbe in the last digit alone, so a comparison that stops short
    // would mix the two up.
    static inline const Guid IID = Guid::FromString("{11111111-2222-3333-4444-555555555556}");
    virtual int Value() = 0;
};

class TProbe : public TComObject<IProbe, IOther> {
public:
    explicit TProbe(int *alive) : alive_(alive) { ++*alive_; }
    ~TProbe() override { --*alive_; }
    HRESULT Run(int mode) override
    {
        return SafeCall([&] {
            if (mode == 1)
                throw std::runtime_error("device gone");
            if (mode == 2)
                throw ComError(E_INVALIDARG, "bad argument");
            // An int carries no text, so the row for this mode expects the fixed message
            // "Unexpected exception".
            if (mode == 3)
                throw 42;
        });
    }
    int Value() override { return 7; }

private:
    int *alive_;
};

TEST(ComObject, CountsReferencesAndAnswersItsInterfaces)
{
    int alive = 0;
    {
        auto probe = MakeCom<IProbe, TProbe>(&alive);
        EXPECT_EQ(alive, 1);
        auto other = probe.As<IOther>();
        ASSERT_TRUE(other);
        EXPECT_EQ(other->Value(), 7);
        // IProbe and IOther are separate bases of TProbe, so the raw pointers can differ; Identity
        // must give one value for the same object.
        EXPECT_EQ(Identity(probe.Get()), Identity(other.Get()));
        EXPECT_FALSE(probe.As<IConnectionPoint>());
        probe = nullptr;
        EXPECT_EQ(alive, 1) << "the second reference keeps the object";
    }
    EXPECT_EQ(alive, 0);
}

TEST(ComObject, SafeCallTurnsExceptionsIntoFailuresWithTheirMessage)
{
    int alive = 0;
    auto probe = MakeCom<IProbe, TProbe>(&alive);
    const struct {
        int mode;
        HRESULT hr;
        const char *message;
    } cases[] = {{0, S_OK, ""},
                 {1, E_UNEXPECTED, "device gone"},
                 {2, E_INVALIDARG, "bad argument"},
                 {3, E_UNEXPECTED, "Unexpected exception"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const HRESULT hr = probe->Run(c.mode);
        EXPECT_EQ(hr, c.hr);
        if (Failed(hr)) {
            EXPECT_EQ(ErrorText(probe.Get(), hr).toStdString(), c.message);
            try {
                // Check has to throw here; if it returned, the next line would report it instead
                // of letting the row pass.
                Check(hr, probe.Get());
                ADD_FAILURE() << "Check let a failure through";
            } catch (const ComError &e) {
                EXPECT_EQ(e.Code, c.hr);
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    EXPECT_EQ(ErrorText(nullptr, E_FAIL).toStdString(), "Failure 0x80004005");
}

// A sink that records, and may throw or fail.
struct ISink : IUnknown {
    static inline const Guid IID = Guid::FromString("{11111111-2222-3333-4444-555555555557}");
    virtual HRESULT Event(int value) = 0;
};
class TSink : public TComObject<ISink> {
public:
    TSink(int mode, std::vector<int> &log) : mode_(mode), log_(log) {}
    HRESULT Event(int value) override
    {
        if (mode_ == 1)
            throw std::runtime_error("sink broke");
        if (mode_ == 2)
            return E_FAIL;
        log_.push_back(value);
        return S_OK;
    }

private:
    int mode_;
    // Held by reference so the test can read the events afterwards.
    std::vector<int> &log_;
};

TEST(ConnectionPoint, AFailingSinkStopsNoOtherAndCookiesUnadvise)
{
    std::vector<int> log;
    auto point = MakeCom<IConnectionPoint, TConnectionPoint<ISink>>();
    // Fire is called on the concrete type, Advise and Unadvise through the interface. This raw
    // pointer holds no reference, so point must stay alive while it is used.
    auto *source = static_cast<TConnectionPoint<ISink> *>(point.Get());
    auto thrower = MakeCom<ISink, TSink>(1, log);
    auto failer = MakeCom<ISink, TSink>(2, log);
    auto good = MakeCom<ISink, TSink>(0, log);
    std::uint32_t c1 = 0, c2 = 0, c3 = 0;
    ASSERT_EQ(point->Advise(thrower.Get(), &c1), S_OK);
    ASSERT_EQ(point->Advise(failer.Get(), &c2), S_OK);
    ASSERT_EQ(point->Advise(good.Get(), &c3), S_OK);
    EXPECT_NE(c1, c3);
    // The two bad sinks were advised before the good one; served in that order, the 5 reaches the
    // log only if Fire carries on past both.
    source->Fire([](ISink *s) { return s->Event(5); });
    EXPECT_EQ(log, std::vector<int>{5});
    EXPECT_EQ(point->Unadvise(c3), S_OK);
    EXPECT_EQ(point->Unadvise(c3), CONNECT_E_NOCONNECTION);
    source->Fire([](ISink *s) { return s->Event(6); });
    // The 6 is absent because the recording sink has been unadvised and the other two never write
    // to the log.
    EXPECT_EQ(log, std::vector<int>{5});

    // An object without the events interface is refused.
    int alive = 0;
    auto probe = MakeCom<IProbe, TProbe>(&alive);
    std::uint32_t c4 = 0;
    EXPECT_EQ(point->Advise(probe.Get(), &c4), CONNECT_E_CANNOTCONNECT);
}

} // namespace
