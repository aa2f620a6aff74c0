// A small component object model of our own, for the camera program's automation objects and its add-ins: GUIDs,
// result codes, counted objects with QueryInterface, a smart pointer, per-object error information and the frame
// that turns an exception into a failure result, so that no exception ever crosses from one library to another.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace com {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);

inline constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}
inline constexpr bool Failed(HRESULT hr)
{
    return hr < 0;
}

struct Guid {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    // "{B5323B81-452D-11D4-9FEB-E1007D53DA27}" (braces optional, either case); nothing for any other text.
    static std::optional<Guid> Parse(std::string_view text);
    // Throws std::invalid_argument on a malformed text: for the constants written in the code.
    static Guid FromString(std::string_view text);
    // The registry form: braces, upper case.
    std::string ToString() const;
    bool IsNull() const { return *this == Guid{}; }
    friend bool operator==(const Guid &, const Guid &) = default;
};

// Every interface: the three first slots. Interfaces name their identifier as a static `IID`.
struct IUnknown {
    static inline const Guid IID = Guid::FromString("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const Guid &iid, void **object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Error information kept by the object that failed, read by the caller after a failure result. Objects made on
// TComObject answer it; the message survives until that object's next failure.
struct IErrorSource : IUnknown {
    static inline const Guid IID = Guid::FromString("{6F1B3D20-8C41-4E7A-9B55-2E0C7A1D4F01}");
    virtual QString ErrorMessage() = 0;
};

// A counted reference. Attach takes over a reference the caller owns; the constructor from a raw pointer adds one.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(T *p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr &o) : ComPtr(o.p_) {}
    ComPtr(ComPtr &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr &operator=(const ComPtr &o)
    {
        ComPtr(o).Swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&o) noexcept
    {
        ComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    ComPtr &operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }
    static ComPtr Attach(T *p)
    {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    T *Detach() { return std::exchange(p_, nullptr); }
    void Reset()
    {
        if (T *p = std::exchange(p_, nullptr))
            p->Release();
    }
    void Swap(ComPtr &o) noexcept { std::swap(p_, o.p_); }
    T *Get() const { return p_; }
    T *operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T **Put()
    {
        Reset();
        return &p_;
    }
    void **PutVoid() { return reinterpret_cast<void **>(Put()); }
    // QueryInterface for another interface; empty when the object does not answer it.
    template <typename U> ComPtr<U> As() const
    {
        ComPtr<U> r;
        if (p_)
            p_->QueryInterface(U::IID, r.PutVoid());
        return r;
    }
    friend bool operator==(const ComPtr &a, const ComPtr &b) { return a.p_ == b.p_; }

private:
    T *p_ = nullptr;
};

// Asks `object` for its IUnknown: two references name one object exactly when these are equal.
IUnknown *Identity(IUnknown *object);

// The failure a caller sees as an exception: a failure result with the object's message.
class ComError : public std::runtime_error {
public:
    ComError(HRESULT hr, const std::string &message) : std::runtime_error(message), Code(hr) {}
    HRESULT Code;
};

// The message a failed object left, or a text naming the code when it left none.
QString ErrorText(IUnknown *object, HRESULT hr);
// Throws ComError for a failure result of a call on `object`; returns success results unchanged.
HRESULT Check(HRESULT hr, IUnknown *object);

// Counted object base: one reference count, QueryInterface over the listed interfaces (the first one is the
// object's identity) and IErrorSource. The count starts at 0; a new object is handed out through ComPtr.
template <typename... Interfaces> class TComObject : public Interfaces..., public IErrorSource {
public:
    HRESULT QueryInterface(const Guid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::IID)
            *object = static_cast<IUnknown *>(static_cast<First *>(this));
        else if (iid == IErrorSource::IID)
            *object = static_cast<IErrorSource *>(this);
        else if (!(FindInterface<Interfaces>(iid, object) || ...) && !QueryExtra(iid, object))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++count_; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    QString ErrorMessage() override { return error_; }

    // Runs `body` in the safecall frame: an exception becomes a failure result and this object's error message.
    template <typename F> HRESULT SafeCall(F &&body) noexcept
    {
        try {
            body();
            return S_OK;
        } catch (const ComError &e) {
            return Fail(e.Code, QString::fromStdString(e.what()));
        } catch (const std::exception &e) {
            return Fail(E_UNEXPECTED, QString::fromStdString(e.what()));
        } catch (...) {
            return Fail(E_UNEXPECTED, QStringLiteral("Unexpected exception"));
        }
    }
    HRESULT Fail(HRESULT hr, const QString &message)
    {
        error_ = message;
        return hr;
    }

protected:
    TComObject() = default;
    virtual ~TComObject() = default;
    // Further interfaces a derived object answers (sub-interfaces that share a vtable with a listed one).
    virtual bool QueryExtra(const Guid &iid, void **object) { return false; }

private:
    template <typename... Rest> struct FirstOf;
    template <typename F0, typename... Rest> struct FirstOf<F0, Rest...> {
        using type = F0;
    };
    using First = typename FirstOf<Interfaces...>::type;
    template <typename I> bool FindInterface(const Guid &iid, void **object)
    {
        if (iid != I::IID)
            return false;
        *object = static_cast<I *>(this);
        return true;
    }

    std::atomic<std::uint32_t> count_{0};
    QString error_;
};

// A new object of class T as a reference to interface I.
template <typename I, typename T, typename... Args> ComPtr<I> MakeCom(Args &&...args)
{
    return ComPtr<I>(static_cast<I *>(new T(std::forward<Args>(args)...)));
}

// Class factories, as the add-in libraries hand them out.
struct IClassFactory : IUnknown {
    static inline const Guid IID = Guid::FromString("{00000001-0000-0000-C000-000000000046}");
    virtual HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// Connection points: a source keeps the sinks that Advise hands it and names each by a cookie.
struct IConnectionPoint : IUnknown {
    static inline const Guid IID = Guid::FromString("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT GetConnectionInterface(Guid *iid) = 0;
    virtual HRESULT Advise(IUnknown *sink, std::uint32_t *cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static inline const Guid IID = Guid::FromString("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT FindConnectionPoint(const Guid &iid, IConnectionPoint **point) = 0;
};

// The entry points every add-in library exports with C linkage.
using DllGetClassObjectFn = HRESULT (*)(const Guid *clsid, const Guid *iid, void **object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

} // namespace com
