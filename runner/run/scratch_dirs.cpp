#include "runner/run/scratch_dirs.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/program_name.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {
namespace {

// make_unique_directory replaces the X's; a file name holds at most 255 bytes.
constexpr std::string_view UNIQUE_SUFFIX = "-XXXXXX";
constexpr std::size_t NAME_MAX_BYTES = 255;

bool is_kept_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// The first variable that is set and not empty wins, so the order of the list is the order of
// preference. An empty value counts as unset.
std::filesystem::path base_dir(const platform::Environment& env,
                               std::initializer_list<std::string_view> variables) {
    for (const std::string_view variable : variables) {
        std::optional<std::string> value = env.get(variable);
        if (value && !value->empty()) {
            return std::move(*value);
        }
    }
    return "/tmp";
}

// A relative base is taken from the working directory of the moment the directory is made, so
// that a test that changes directory afterwards still finds its directory and has it removed.
std::filesystem::path make_unique_dir(const std::filesystem::path& given_base,
                                      std::string_view name, const std::source_location& location) {
    std::error_code no_working_directory;
    const std::filesystem::path base = std::filesystem::absolute(given_base, no_working_directory);
    if (no_working_directory) {
        platform::panic("could not make a scratch directory under " + given_base.string() + ": " +
                            no_working_directory.message() + " (os error " +
                            std::to_string(no_working_directory.value()) + ")",
                        location);
    }
    std::string pattern = (base / name).string();
    pattern += UNIQUE_SUFFIX;
    if (const int error = platform::make_unique_directory(pattern); error != 0) {
        platform::panic("could not make a scratch directory under " + base.string() + ": " +
                            std::strerror(error) + " (os error " + std::to_string(error) + ")",
                        location);
    }
    return pattern;
}

// Best effort: file system errors go into the code, which is dropped, so a tree that cannot be
// removed does not turn into a failure of the test or of the exit.
void remove_tree(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Set once any test has made a directory: until then settling a test costs nothing.
std::atomic<bool> any_test_dir{false};

// The scratch directory of one test, found by its ticket. A settled entry stays until its slot
// is claimed again, so that a thread the test left behind still gets the test's path.
struct Entry {
    platform::RunningTestTicket ticket;
    std::filesystem::path path;
    // Once set, settle passes the entry over, and the next directory made for the same slot or for
    // another table drops it.
    bool settled = false;
};

// The generation tells two claims of one slot apart: slot 2 at generation 5 and slot 2 at
// generation 6 belong to different tests.
bool same_claim(const platform::RunningTestTicket& a, const platform::RunningTestTicket& b) {
    return a.table == b.table && a.slot == b.slot && a.generation == b.generation;
}

// for_test and settle hold the mutex for their whole length, the file system work included. Two
// threads of one test that ask at the same time therefore get one directory, not two.
class TestDirs {
  public:
    std::filesystem::path for_test(const platform::RunningTestTicket& ticket,
                                   const platform::Environment& env,
                                   const std::source_location& location) {
        const std::lock_guard lock(mutex_);
        for (const Entry& entry : entries_) {
            if (same_claim(entry.ticket, ticket)) {
                return entry.path;
            }
        }
        char name[platform::RunningTests::NAME_CAPACITY];
        const std::size_t length = ticket.table->copy_name(ticket, name);
        std::filesystem::path path =
            make_unique_dir(base_dir(env, {"TMPDIR"}), scratch_name({name, length}), location);
        // Entries of earlier claims of the slot, and of other runs' tables, are of no use now.
        std::erase_if(entries_, [&ticket](const Entry& entry) {
            // An entry that is not settled stays, even one of another table, because settle still
            // has to find it to remove or report its directory.
            return entry.settled &&
                   (entry.ticket.table != ticket.table || entry.ticket.slot == ticket.slot);
        });
        entries_.push_back({ticket, path, false});
        // Set before the path is handed out, so that a test which has used its directory is not
        // turned away by the early return in settle_scratch_dir.
        any_test_dir.store(true);
        return path;
    }

    std::optional<std::filesystem::path> settle(const platform::RunningTestTicket& ticket,
                                                bool passed) {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) {
            // A claim settled a second time finds no open entry and gets nothing, just like a test
            // that never asked for a directory.
            if (same_claim(entry.ticket, ticket) && !entry.settled) {
                entry.settled = true;
                if (passed) {
                    remove_tree(entry.path);
                    return std::nullopt;
                }
                return entry.path;
            }
        }
        return std::nullopt;
    }

  private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Never destroyed: threads may ask for their test's directory until the process ends.
TestDirs& test_dirs() {
    static auto* dirs = new TestDirs();
    return *dirs;
}

// The directory of code that runs for no test, removed at a normal exit.
class RunDir {
  public:
    ~RunDir() { remove(); }

    void remove() {
        const std::lock_guard lock(mutex_);
        if (!path_.empty()) {
            remove_tree(path_);
            // An empty path stands for no directory: a second remove does nothing, and the next
            // get makes a new one.
            path_.clear();
        }
    }

    std::filesystem::path get(const platform::Environment& env,
                              const std::source_location& location) {
        const std::lock_guard lock(mutex_);
        if (path_.empty()) {
            path_ = make_unique_dir(base_dir(env, {"TEST_TMPDIR", "TMPDIR"}),
                                    scratch_name(platform::program_short_name()), location);
        }
        return path_;
    }

  private:
    std::mutex mutex_;
    std::filesystem::path path_;
};

// Unlike the list of test directories, this static is destroyed at a normal exit, and its
// destructor is what removes the directory.
RunDir& run_dir() {
    static RunDir dir;
    return dir;
}

}  // namespace

std::string scratch_name(std::string_view test_name) {
    std::string name;
    for (std::size_t i = 0; i < test_name.size(); ++i) {
        // In "a::b" the pair at index 1 gives one "_" and the extra step skips its second colon,
        // so the result is "a_b". A single colon takes the other branch, so ":::" gives "__".
        if (test_name.substr(i, 2) == "::") {
            ++i;
            name += '_';
        } else {
            name += is_kept_byte(test_name[i]) ? test_name[i] : '_';
        }
    }
    // 255 less the 7 bytes of the suffix leaves 248 for the name. Cutting at a byte cannot split a
    // character, as only ASCII bytes are left by now.
    name.resize(std::min(name.size(), NAME_MAX_BYTES - UNIQUE_SUFFIX.size()));
    return name;
}

std::filesystem::path scratch_dir_for_current_thread(const platform::Environment& env,
                                                     const std::source_location& location) {
    const platform::RunningTestTicket ticket = platform::current_test();
    // A thread whose ticket is no longer current is treated like a thread of no test and gets the
    // run's directory.
    if (ticket.valid() && ticket.table->is_current(ticket)) {
        return test_dirs().for_test(ticket, env, location);
    }
    return run_dir().get(env, location);
}

void remove_run_scratch_dir() {
    run_dir().remove();
}

std::optional<std::filesystem::path> settle_scratch_dir(const platform::RunningTestTicket& ticket,
                                                        bool passed) {
    if (!ticket.valid() || !any_test_dir.load()) {
        return std::nullopt;
    }
    return test_dirs().settle(ticket, passed);
}

std::string kept_note(const std::filesystem::path& path) {
    return "note: kept " + path.string() + "\n";
}

}  // namespace runner
