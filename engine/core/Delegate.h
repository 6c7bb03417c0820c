// A callback that can be compared: listener sets, buttons and scene events need to tell whether
// "the same callback" is already registered, which std::function cannot answer.
//
// Three forms, each with its own idea of identity:
//   - an object and one of its member functions: equal when both the object and the function
//     match (no heap allocation);
//   - a plain function pointer: equal when the function matches (no heap allocation);
//   - any callable with an explicit identity pointer: equal when the identities match, whatever
//     the callable. This is how a lambda is unsubscribed later: build it again with the same
//     identity (usually the subscribing object, or the address of one of its fields when it
//     subscribes several lambdas to one set). The callable is shared between copies.
// Copies are cheap and compare equal to their original. An empty delegate does nothing when
// called and returns a value-initialised result.
#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class Delegate;

namespace detail {
template <class Member>
struct MemberClass;
template <class Type, class Class>
struct MemberClass<Type Class::*> {
    using type = Class;
};
// Every member function pointer has the same size under the Itanium ABI (pointer + adjustment).
struct DelegateProbe {
    void Probe();
};
inline constexpr std::size_t kDelegateStorage = sizeof(&DelegateProbe::Probe);
}  // namespace detail

template <class R, class... Args>
class Delegate<R(Args...)> {
  public:
    Delegate() = default;

    // A plain function.
    // Implicit, so a function can be passed where a delegate is expected.
    Delegate(R (*function)(Args...)) {
        if (function == nullptr) return;
        kind_ = Kind::Function;
        Store(function);
        invoke_ = &CallFunction;
    }

    // `member` called on `object`. The object is stored as the class that declares the member,
    // so a derived pointer and a base pointer to the same object give equal delegates.
    template <class Object, class Member>
    requires std::is_member_function_pointer_v<Member> && std::is_invocable_r_v<R, Member, Object*, Args...>
    Delegate(Object* object, Member member) {
        using Class = typename detail::MemberClass<Member>::type;
        static_assert(sizeof(Member) <= detail::kDelegateStorage, "member function pointer too large");
        if (object == nullptr || member == nullptr) return;
        kind_ = Kind::Member;
        const Class* asClass = object;
        object_ = const_cast<Class*>(asClass);
        Store(member);
        invoke_ = &CallMember<Class, Member>;
    }

    // Any callable; `identity` alone decides equality.
    template <class Callable>
    requires(!std::is_pointer_v<std::decay_t<Callable>>) &&
        (!std::is_member_pointer_v<std::decay_t<Callable>>)&&std::is_invocable_r_v<
            R, std::decay_t<Callable>&, Args...> Delegate(const void* identity, Callable&& callable)
        : kind_(Kind::Callable),
    object_(const_cast<void*>(identity)),
    callable_(std::make_shared<std::decay_t<Callable>>(std::forward<Callable>(callable))),
    invoke_(&CallCallable<std::decay_t<Callable>>) {}

    R operator()(Args... args) const { return invoke_(*this, std::forward<Args>(args)...); }

    explicit operator bool() const { return kind_ != Kind::Empty; }

    // The object of a member delegate, the identity of a callable one; null otherwise.
    const void* target() const { return object_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a.kind_ != b.kind_ || a.object_ != b.object_) return false;
        if (a.kind_ == Kind::Callable) return true;
        return std::memcmp(a.storage_.data(), b.storage_.data(), a.storage_.size()) == 0;
    }

  private:
    enum class Kind : unsigned char { Empty, Function, Member, Callable };
    using Invoker = R (*)(const Delegate&, Args&&...);

    template <class Pointer>
    void Store(Pointer pointer) {
        std::memcpy(storage_.data(), &pointer, sizeof(Pointer));
    }
    template <class Pointer>
    Pointer Load() const {
        Pointer pointer;
        std::memcpy(&pointer, storage_.data(), sizeof(Pointer));
        return pointer;
    }

    static R CallNothing(const Delegate&, Args&&...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
    static R CallFunction(const Delegate& self, Args&&... args) {
        return self.Load<R (*)(Args...)>()(std::forward<Args>(args)...);
    }
    template <class Class, class Member>
    static R CallMember(const Delegate& self, Args&&... args) {
        return std::invoke(self.Load<Member>(), static_cast<Class*>(self.object_),
                           std::forward<Args>(args)...);
    }
    template <class Callable>
    static R CallCallable(const Delegate& self, Args&&... args) {
        return std::invoke(*static_cast<Callable*>(self.callable_.get()), std::forward<Args>(args)...);
    }

    Kind kind_ = Kind::Empty;
    void* object_ = nullptr;
    // Zero-filled so that equality can compare the bytes whatever the form stored.
    std::array<unsigned char, detail::kDelegateStorage> storage_{};
    std::shared_ptr<void> callable_;
    Invoker invoke_ = &CallNothing;
};

// Deduces the signature from the member function: MakeDelegate(this, &Inventory::UpdateCapacity).
template <class Object, class Class, class R, class... Args>
Delegate<R(Args...)> MakeDelegate(Object* object, R (Class::*member)(Args...)) {
    return Delegate<R(Args...)>(object, member);
}
template <class Object, class Class, class R, class... Args>
Delegate<R(Args...)> MakeDelegate(Object* object, R (Class::*member)(Args...) const) {
    return Delegate<R(Args...)>(object, member);
}

}  // namespace engine
