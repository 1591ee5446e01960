/*
 * Builds the behaviour of a mocked call and runs it. Factory functions such as Return() and
 * DoAll() give small structs that do not yet know the mocked function's signature; converting one
 * to Action<R(Args...)> fixes the signature and hides the struct behind a std::function. Structs
 * derived from TypedActionTag are run through perform<R>(), because their result depends on R, and
 * others are called like ordinary functions. Combining actions hold further actions and convert
 * them to an Action of the signature they need at the time of the call. DefaultValue keeps one
 * process-wide setting per return type, which DoDefault() reads.
 */
#pragma once

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// What a mock does when called: Action<F> holding any callable, the default value of a return
// type, and the built-in actions.
namespace testing {

// The value that a function returning T returns when nothing else was said.
template <typename T>
class DefaultValue {
  public:
    // Keeps a copy and returns a new copy from each Get(), so T must be copyable. For a move-only
    // type, SetFactory() makes a fresh value each time instead.
    static void Set(T value) {
        factory() = [value] { return value; };
    }
    // A null `maker` leaves the std::function empty, which is the same as Clear().
    static void SetFactory(T (*maker)()) { factory() = maker; }
    static void Clear() { factory() = nullptr; }
    static bool IsSet() { return static_cast<bool>(factory()); }
    static bool Exists() { return IsSet() || std::is_default_constructible_v<T>; }
    // The value set by the user comes first, then a value-initialised T, such as 0 or a null
    // pointer. Ask Exists() beforehand for a type that may have neither.
    static T Get() {
        if (IsSet()) {
            return factory()();
        }
        if constexpr (std::is_default_constructible_v<T>) {
            return T();
        } else {
            // Without a factory or a default constructor there is no T to return, so the process
            // ends here.
            std::abort();
        }
    }

  private:
    // A static inside a function gives each T its own slot, created on first use, so it works
    // during the initialisation of other statics too.
    static std::function<T()>& factory() {
        static std::function<T()> maker;
        return maker;
    }
};

// References have no natural default, so Exists() is the same as IsSet(). Just the address is
// kept: the object must outlive its use, and changes to it show in later calls.
template <typename T>
class DefaultValue<T&> {
  public:
    static void Set(T& value) { address() = &value; }
    static void Clear() { address() = nullptr; }
    static bool IsSet() { return address() != nullptr; }
    static bool Exists() { return IsSet(); }
    static T& Get() {
        if (!IsSet()) {
            std::abort();
        }
        return *address();
    }

  private:
    static T*& address() {
        static T* value = nullptr;
        return value;
    }
};

// Lets code written for any R, such as DoDefaultAction, also compile for functions returning void.
template <>
class DefaultValue<void> {
  public:
    static bool Exists() { return true; }
    static void Get() {}
};

namespace internal {

// The built-in actions know the function's return type: `perform<R>(args...)`.
struct TypedActionTag {};

template <typename T>
constexpr bool is_typed_action = std::is_base_of_v<TypedActionTag, T>;

// As the whole action of a mock it is also flagged through Action::IsDoDefault(). Nested in
// another action, such as DoAll(), the flag does not reach the outer Action, and perform() gives
// DefaultValue<R>.
struct DoDefaultAction : TypedActionTag {
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return DefaultValue<R>::Get();
    }
};

}  // namespace internal

template <typename F>
class Action;

// Holds any callable behind one type fixed by the signature. The constructor picks how to call it
// at compile time, in this order: perform<R>() for a typed action, then a call with all arguments,
// then a call with none.
template <typename R, typename... Args>
class Action<R(Args...)> {
  public:
    using Function = R(Args...);
    using ArgumentTuple = std::tuple<Args...>;

    // An empty action tests false, and calling it throws std::bad_function_call, so check it
    // first.
    Action() = default;

    // Any callable taking the arguments, or none of them; a built-in action.
    template <typename G, typename = std::enable_if_t<!std::is_same_v<std::decay_t<G>, Action>>>
    Action(G&& action) {  // NOLINT: implicit, as actions are written as values.
        using Callable = std::decay_t<G>;
        // std::function needs a copyable target; the shared pointer lets a move-only callable be
        // held as well. Copies of an Action share this one callable, so a counter in a mutable
        // lambda goes on counting across them.
        auto held = std::make_shared<Callable>(std::forward<G>(action));
        if constexpr (std::is_same_v<Callable, internal::DoDefaultAction>) {
            does_default_ = true;
        }
        // Inside the lambdas the arguments are named, so they are passed on as lvalues, and
        // actions can write to them.
        if constexpr (internal::is_typed_action<Callable>) {
            function_ = [held](Args... args) -> R { return held->template perform<R>(args...); };
        } else if constexpr (std::is_invocable_v<Callable&, Args&...>) {
            function_ = [held](Args... args) -> R {
                // A void function may not return a value, so what the callable gives is dropped
                // here. This lets a lambda returning int serve a void mock.
                if constexpr (std::is_void_v<R>) {
                    (*held)(args...);
                } else {
                    return (*held)(args...);
                }
            };
        } else {
            // Reached when the callable does not accept the arguments; if it cannot be called with
            // none either, compilation fails here.
            function_ = [held](Args...) -> R {
                if constexpr (std::is_void_v<R>) {
                    (*held)();
                } else {
                    return (*held)();
                }
            };
        }
    }

    // The action of a function whose arguments convert to these.
    template <typename OtherR, typename... OtherArgs>
    explicit Action(const Action<OtherR(OtherArgs...)>& other)
        : Action([other](Args... args) -> R { return other(args...); }) {}

    bool IsDoDefault() const { return does_default_; }
    explicit operator bool() const { return static_cast<bool>(function_); }

    // The tuple is taken by value and std::forward restores each declared category: by-value
    // arguments are moved out of it, and references still refer to the caller's objects.
    R Perform(ArgumentTuple args) const {
        return std::apply(
            [this](auto&... each) -> R { return function_(std::forward<Args>(each)...); }, args);
    }
    R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }

  private:
    std::function<R(Args...)> function_;
    bool does_default_ = false;
};

// For actions written as a class. std::function is used here just to extract the return type from
// F.
template <typename F>
class ActionInterface {
  public:
    virtual ~ActionInterface() = default;
    virtual typename std::function<F>::result_type Perform(
        const typename Action<F>::ArgumentTuple& args) = 0;
};

// Takes ownership of `impl`, which is deleted with the last copy of the Action. Copies share it,
// so state in the object is shared too.
template <typename F>
Action<F> MakeAction(ActionInterface<F>* impl) {
    std::shared_ptr<ActionInterface<F>> held(impl);
    return Action<F>([held](auto&&... args) {
        return held->Perform(
            typename Action<F>::ArgumentTuple(std::forward<decltype(args)>(args)...));
    });
}

namespace internal {

// Marks a value to be moved out rather than copied; its type makes Return() pick the matching
// ReturnAction specialisation.
template <typename T>
class ByMoveWrapper {
  public:
    explicit ByMoveWrapper(T value) : value_(std::move(value)) {}
    T take() { return std::move(value_); }

  private:
    T value_;
};

template <typename T>
class ReturnAction : public TypedActionTag {
  public:
    explicit ReturnAction(T value) : value_(std::move(value)) {}
    template <typename R, typename... Args>
    R perform(Args&...) const {
        // Converts a copy on each call, so the action can be repeated: Return(5) gives 5.0 for a
        // function returning double.
        return static_cast<R>(value_);
    }

  private:
    T value_;
};

// Works for one call: the value is moved out, so a second call would return what the move left, a
// null pointer for std::unique_ptr. The shared pointer keeps the action copyable when T is not,
// and lets the const perform() change the value.
template <typename T>
class ReturnAction<ByMoveWrapper<T>> : public TypedActionTag {
  public:
    explicit ReturnAction(ByMoveWrapper<T> value)
        : value_(std::make_shared<ByMoveWrapper<T>>(std::move(value))) {}
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return value_->take();
    }

  private:
    std::shared_ptr<ByMoveWrapper<T>> value_;
};

struct ReturnVoidAction : TypedActionTag {
    template <typename R, typename... Args>
    R perform(Args&...) const {}
};

template <typename T>
struct ReturnRefAction : TypedActionTag {
    T* object;
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return *object;
    }
};

// Reads the pointee when the mock is called, not when the action is made, so later assignments are
// seen. The pointee must still exist then.
template <typename T>
struct ReturnPointeeAction : TypedActionTag {
    T* pointer;
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return *pointer;
    }
};

struct ReturnNullAction : TypedActionTag {
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return nullptr;
    }
};

// Counts from 0; std::tie gathers the arguments as references so that one can be picked by index,
// and an index past the end does not compile.
template <std::size_t k>
struct ReturnArgAction : TypedActionTag {
    template <typename R, typename... Args>
    R perform(Args&... args) const {
        return std::get<k>(std::tie(args...));
    }
};

// Gives back nothing, so for a function with a result use it in DoAll() before the action that
// returns. The same holds for the SetArg, SetArrayArgument and SaveArg actions.
template <typename T, typename V>
struct AssignAction {
    T* target;
    V value;
    void operator()() const { *target = value; }
};

// Dereferences argument k, which must point to a live object. The stored value is copied, so each
// call writes the same one.
template <std::size_t k, typename V>
struct SetArgPointeeAction {
    V value;
    template <typename... Args>
    void operator()(Args&... args) const {
        *std::get<k>(std::tie(args...)) = value;
    }
};

// The parameter must be a non-const reference for the caller to see the change; with a by-value
// parameter just the call's own copy is assigned.
template <std::size_t k, typename V>
struct SetArgRefereeAction {
    V value;
    template <typename... Args>
    void operator()(Args&... args) const {
        std::get<k>(std::tie(args...)) = value;
    }
};

// Keeps the iterators and not the elements, so the source range must live until the call. The
// destination needs room for all of them: a range of 3 writes positions 0 to 2.
template <std::size_t k, typename Iterator>
struct SetArrayArgumentAction {
    Iterator first;
    Iterator last;
    template <typename... Args>
    void operator()(Args&... args) const {
        std::copy(first, last, std::get<k>(std::tie(args...)));
    }
};

// SetErrnoAndReturn(EINTR, -1) imitates a failed system call: errno becomes EINTR and the result
// is -1.
template <typename T>
struct SetErrnoAndReturnAction : TypedActionTag {
    int error;
    T value;
    template <typename R, typename... Args>
    R perform(Args&...) const {
        errno = error;
        return value;
    }
};

template <std::size_t k, typename P>
struct SaveArgAction {
    P pointer;
    template <typename... Args>
    void operator()(Args&... args) const {
        *pointer = std::get<k>(std::tie(args...));
    }
};

// Copies what the argument points to during the call, which helps when the pointee is gone
// afterwards. The argument must not be null.
template <std::size_t k, typename P>
struct SaveArgPointeeAction {
    P pointer;
    template <typename... Args>
    void operator()(Args&... args) const {
        *pointer = *std::get<k>(std::tie(args...));
    }
};

#ifdef __cpp_exceptions
template <typename E>
struct ThrowAction : TypedActionTag {
    E exception;
    template <typename R, typename... Args>
    R perform(Args&...) const {
        throw exception;
    }
};
#endif

// Accepts and drops whatever it is given, so the callable runs with no arguments even if it could
// take them. It is called as a const object, so a mutable lambda does not compile here.
template <typename F>
struct InvokeWithoutArgsAction {
    F function;
    template <typename... Args>
    decltype(auto) operator()(Args&...) const {
        return function();
    }
};

// `object` is a pointer or smart pointer, dereferenced on each call; a raw one must stay valid as
// long as the action is used.
template <typename Object, typename Method>
struct InvokeMethodAction {
    Object object;
    Method method;
    template <typename... Args>
    decltype(auto) operator()(Args&... args) const {
        return ((*object).*method)(args...);
    }
};

// Calls argument k, itself a callable, with stored values. They are passed as const so that calls
// do not alter them; wrap an object in ByRef() to give the callback a modifiable reference.
template <std::size_t k, typename... Params>
struct InvokeArgumentAction {
    std::tuple<Params...> params;
    template <typename... Args>
    decltype(auto) operator()(Args&... args) const {
        return std::apply(
            [&](const auto&... p) -> decltype(auto) {
                return std::get<k>(std::tie(args...))(p...);
            },
            params);
    }
};

// The arguments that a callable takes, chosen by index.
template <typename A, std::size_t... ks>
struct WithArgsAction : TypedActionTag {
    A action;
    template <typename R, typename... Args>
    R perform(Args&... args) const {
        auto all = std::tie(args...);
        using Inner = R(std::tuple_element_t<ks, std::tuple<Args&...>>...);
        // WithArgs<2, 0> on a call (a, b, c) builds an Action taking the types of c and a, and
        // runs it as action(c, a). It is built from a copy on each call, so state held by value
        // starts again each time.
        return Action<Inner>(action)(std::get<ks>(all)...);
    }
};

template <typename A>
struct WithoutArgsAction : TypedActionTag {
    A action;
    template <typename R, typename... Args>
    R perform(Args&...) const {
        return Action<R()>(action)();
    }
};

// The type an action gives of itself, whatever the function returns: a built-in action's
// value, or what a callable returns.
template <typename A, typename... Args>
struct NaturalResult {
    using type = decltype(std::declval<const A&>()(std::declval<Args&>()...));
};
// A ReturnAction has no operator() to ask for its type, so the type is taken from its template
// argument.
template <typename T, typename... Args>
struct NaturalResult<ReturnAction<T>, Args...> {
    using type = T;
};

template <typename A>
struct IgnoreResultAction : TypedActionTag {
    A action;
    template <typename R, typename... Args>
    R perform(Args&... args) const {
        using Result = typename NaturalResult<A, Args...>::type;
        // The inner action gets its own result type, int for Return(5), and the value is then
        // dropped. The outer function must return void, or this must stand before the last place
        // in DoAll().
        const Action<Result(Args & ...)> inner(action);
        inner(args...);
    }
};

template <typename... As>
struct DoAllAction : TypedActionTag {
    std::tuple<As...> actions;
    template <typename R, typename... Args>
    R perform(Args&... args) const {
        return run<R>(std::index_sequence_for<As...>(), args...);
    }

  private:
    template <typename R, std::size_t... is, typename... Args>
    R run(std::index_sequence<is...>, Args&... args) const {
        // With three actions `last` is 2: actions 0 and 1 run in order as void, and action 2 gives
        // the result. All get references to the same arguments, so a later action sees what an
        // earlier one wrote. At least one action is needed.
        constexpr std::size_t last = sizeof...(As) - 1;
        ((is < last ? (Action<void(Args & ...)>(std::get<is>(actions))(args...), 0) : 0), ...);
        return Action<R(Args & ...)>(std::get<last>(actions))(args...);
    }
};

}  // namespace internal

template <typename T>
internal::ByMoveWrapper<T> ByMove(T value) {
    return internal::ByMoveWrapper<T>(std::move(value));
}

template <typename T>
auto Return(T value) {
    return internal::ReturnAction<T>(std::move(value));
}
inline auto Return() {
    return internal::ReturnVoidAction();
}
template <typename T>
auto ReturnRef(T& object) {
    // The empty braces initialise the TypedActionTag base, which comes first in the aggregate; the
    // other factories do the same.
    return internal::ReturnRefAction<T>{{}, &object};
}
// Rejects temporaries: ReturnRef(5) fails to compile rather than keep the address of an object
// that is about to end.
template <typename T>
auto ReturnRef(T&& object) = delete;
template <typename T>
auto ReturnRefOfCopy(const T& value) {
    auto copy = std::make_shared<T>(value);
    return internal::ReturnRefAction<T>{{}, copy.get()};
}
template <typename T>
auto ReturnPointee(T* pointer) {
    return internal::ReturnPointeeAction<T>{{}, pointer};
}
inline auto ReturnNull() {
    return internal::ReturnNullAction();
}
template <std::size_t k>
auto ReturnArg() {
    return internal::ReturnArgAction<k>();
}
template <typename T, typename V>
auto Assign(T* target, V value) {
    return internal::AssignAction<T, V>{target, std::move(value)};
}
template <std::size_t k, typename V>
auto SetArgPointee(V value) {
    return internal::SetArgPointeeAction<k, V>{std::move(value)};
}
template <std::size_t k, typename V>
auto SetArgReferee(V value) {
    return internal::SetArgRefereeAction<k, V>{std::move(value)};
}
template <std::size_t k, typename Iterator>
auto SetArrayArgument(Iterator first, Iterator last) {
    return internal::SetArrayArgumentAction<k, Iterator>{first, last};
}
template <typename T>
auto SetErrnoAndReturn(int error, T value) {
    return internal::SetErrnoAndReturnAction<T>{{}, error, std::move(value)};
}
template <std::size_t k, typename P>
auto SaveArg(P pointer) {
    return internal::SaveArgAction<k, P>{pointer};
}
template <std::size_t k, typename P>
auto SaveArgPointee(P pointer) {
    return internal::SaveArgPointeeAction<k, P>{pointer};
}
#ifdef __cpp_exceptions
template <typename E>
auto Throw(E exception) {
    return internal::ThrowAction<E>{{}, std::move(exception)};
}
#endif
// Any callable already converts to Action, so it is returned unchanged; a function name becomes a
// function pointer.
template <typename F>
F Invoke(F function) {
    return function;
}
template <typename Object, typename Method>
auto Invoke(Object object, Method method) {
    return internal::InvokeMethodAction<Object, Method>{object, method};
}
template <typename F>
auto InvokeWithoutArgs(F function) {
    return internal::InvokeWithoutArgsAction<F>{std::move(function)};
}
template <typename Object, typename Method>
auto InvokeWithoutArgs(Object object, Method method) {
    return InvokeWithoutArgs([object, method] { return ((*object).*method)(); });
}
template <std::size_t k, typename... Params>
auto InvokeArgument(Params... params) {
    return internal::InvokeArgumentAction<k, Params...>{std::make_tuple(std::move(params)...)};
}
template <std::size_t k, typename A>
auto WithArg(A action) {
    return internal::WithArgsAction<A, k>{{}, std::move(action)};
}
template <std::size_t... ks, typename A>
auto WithArgs(A action) {
    return internal::WithArgsAction<A, ks...>{{}, std::move(action)};
}
template <typename A>
auto WithoutArgs(A action) {
    return internal::WithoutArgsAction<A>{{}, std::move(action)};
}
template <typename A>
auto IgnoreResult(A action) {
    return internal::IgnoreResultAction<A>{{}, std::move(action)};
}
template <typename... As>
auto DoAll(As... actions) {
    return internal::DoAllAction<As...>{{}, std::make_tuple(std::move(actions)...)};
}
inline auto DoDefault() {
    return internal::DoDefaultAction();
}

// Makes a factory hold a reference where it would copy: Return(ByRef(x)) reads x at each call, so
// x must outlive the action.
template <typename T>
std::reference_wrapper<T> ByRef(T& object) {
    return std::ref(object);
}

// A parameter that an action body does not use.
struct Unused {
    template <typename T>
    Unused(const T&) {}  // NOLINT: takes any argument.
};

}  // namespace testing
