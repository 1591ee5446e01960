#pragma once

// The attributes of Clang's thread-safety analysis (-Wthread-safety): which capability (a mutex,
// a thread's role) a member needs and which a function holds, takes or lets go of. Other
// compilers read them as nothing.
#if defined(__clang__)
#define RUNNER_THREAD_SAFETY_ATTRIBUTE(attribute) __attribute__((attribute))
#else
#define RUNNER_THREAD_SAFETY_ATTRIBUTE(attribute)
#endif

// A type whose objects are capabilities; `kind` names them in the analysis' messages.
#define RUNNER_CAPABILITY(kind) RUNNER_THREAD_SAFETY_ATTRIBUTE(capability(kind))
// A type whose objects hold a capability from their construction to their destruction.
#define RUNNER_SCOPED_CAPABILITY RUNNER_THREAD_SAFETY_ATTRIBUTE(scoped_lockable)
// A member read and written only while the capability is held.
#define RUNNER_GUARDED_BY(capability) RUNNER_THREAD_SAFETY_ATTRIBUTE(guarded_by(capability))
// A function called only while the capabilities are held.
#define RUNNER_REQUIRES(...) RUNNER_THREAD_SAFETY_ATTRIBUTE(requires_capability(__VA_ARGS__))
// A function called only while the capabilities are not held: it takes them itself.
#define RUNNER_EXCLUDES(...) RUNNER_THREAD_SAFETY_ATTRIBUTE(locks_excluded(__VA_ARGS__))
// A function that takes the capabilities (without an argument: its own object).
#define RUNNER_ACQUIRE(...) RUNNER_THREAD_SAFETY_ATTRIBUTE(acquire_capability(__VA_ARGS__))
// A function that lets go of the capabilities (without an argument: its own object).
#define RUNNER_RELEASE(...) RUNNER_THREAD_SAFETY_ATTRIBUTE(release_capability(__VA_ARGS__))
