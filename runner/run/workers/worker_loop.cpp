#include "runner/run/workers/worker_loop.hpp"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/propagate.hpp"
#include "platform/signal_names.hpp"
#include "platform/standard_streams.hpp"
#include "platform/worker_process.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/options/environment_settings.hpp"
#include "runner/protocol/worker_messages.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/run/workers/worker_end.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

// How long the coordinator waits at most between looks for a signal from outside.
constexpr auto SLICE = std::chrono::milliseconds(50);
// A worker whose last test ran shorter than this is sent its next test before it has ended the
// one it runs, so that it never waits for the coordinator between short tests.
constexpr auto SHORT_TEST = std::chrono::milliseconds(2);
// How long the pipes of a worker that ended are read for what it wrote last: a process that it
// started may hold them open.
constexpr auto LAST_WORDS = std::chrono::seconds(2);

// One worker process and what the coordinator knows of it.
struct Worker {
    platform::WorkerProcess process;
    protocol::MessageReader reader;
    bool ready = false;
    // The test dealt to it (an index into the run's tests), and whether it began.
    std::optional<std::size_t> dealt;
    // A test sent behind it, which the worker starts as soon as it has sent the record before.
    std::optional<std::size_t> queued;
    // How long its last test ran, for whether a test is sent ahead of its record.
    Clock::duration last_elapsed = Clock::duration::max();
    bool began = false;
    Clock::time_point began_at{};
    Clock::time_point slow_deadline{};
    bool reported_slow = false;
    std::optional<Clock::time_point> limit_deadline;
    std::optional<std::chrono::seconds> limit;
    // What the test wrote, as the worker passed it on, and what the worker wrote itself while
    // the test ran.
    std::string streamed;
    std::string raw;
    // Everything the worker wrote before it was ready, for a worker that ends then.
    std::string before_ready;
    // The suite of the test it ran last (the name's part before the JUnit class ends).
    std::string_view last_suite;
    bool runs_exclusive = false;
    bool ended = false;
};

std::string_view suite_of(const SelectedTest& test) {
    return std::string_view(test.entry->name).substr(0, test.entry->junit_class_length);
}

std::optional<Clock::time_point> deadline_after(Clock::time_point now, std::chrono::seconds limit) {
    if (limit > std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now)) {
        return std::nullopt;
    }
    return now + limit;
}

// A dealt test whose start is still to be reported.
struct Announcement {
    std::size_t index;
    bool ignored;
    bool began;
};

class Coordinator {
  public:
    Coordinator(const std::vector<SelectedTest>& tests, const WorkerSettings& workers,
                const LoopSettings& settings, RunReport& report)
        : tests_(tests), settings_(workers), loop_(settings), report_(report) {
        command_ = workers.command;
        command_.environment.push_back(std::string(WORKER_ROLE_VARIABLE) + "=" +
                                       std::to_string(protocol::PROTOCOL_VERSION));
    }

    ~Coordinator() { end_workers(); }
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    std::expected<LoopEnd, IoError> run() {
        const std::size_t count = std::min(settings_.worker_count, tests_.size());
        for (std::size_t i = 0; i < count; ++i) {
            start_worker();
        }
        while (handled_ < tests_.size()) {
            if (platform::outside_signal() != 0) {
                return interrupted();
            }
            const auto dealt = deal();
            RUNNER_RETURN_IF_ERROR(dealt);
            if (handled_ == tests_.size()) {
                break;
            }
            if (stopped_ && busy_count() == 0) {
                return LoopEnd::failed_fast;
            }
            const auto waited = wait_and_handle();
            RUNNER_RETURN_IF_ERROR(waited);
            if (*waited) {
                end_workers();
                return LoopEnd::failed_fast;
            }
        }
        stop_workers();
        return LoopEnd::finished;
    }

  private:
    bool ignored_here(const SelectedTest& test) const {
        return test.ignore || loop_.launch.force_ignore;
    }

    std::size_t busy_count() const {
        return static_cast<std::size_t>(std::ranges::count_if(
            workers_, [](const std::unique_ptr<Worker>& w) { return w->dealt.has_value(); }));
    }

    void start_worker() {
        auto spawned = platform::spawn_worker(command_, loop_.launch.execution.capture);
        if (!spawned) {
            platform::write_after_stdio(
                platform::STDERR_FD,
                "error: failed to start a worker process: " + spawned.error() + "\n");
            end_workers();
            platform::exit_process(platform::FAILURE_STATUS);
        }
        auto worker = std::make_unique<Worker>();
        worker->process = std::move(*spawned);
        platform::write_all_to_fd(worker->process.commands.get(),
                                  protocol::encode(protocol::Hello{
                                      protocol::PROTOCOL_VERSION, platform::current_process_id()}));
        workers_.push_back(std::move(worker));
    }

    // The next test to deal: one whose worker ended before it began, else the next in order.
    std::optional<std::size_t> peek_next() const {
        if (!redeal_.empty()) {
            return redeal_.front();
        }
        if (next_ < tests_.size()) {
            return next_;
        }
        return std::nullopt;
    }

    void take_next() {
        if (!redeal_.empty()) {
            redeal_.pop_front();
        } else {
            ++next_;
        }
    }

    Worker* free_worker(const SelectedTest& test) {
        Worker* first = nullptr;
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (worker->dealt || worker->ended) {
                continue;
            }
            if (worker->last_suite == suite_of(test) && !worker->last_suite.empty()) {
                return worker.get();
            }
            if (first == nullptr) {
                first = worker.get();
            }
        }
        if (first != nullptr || !may_send_ahead(test)) {
            return first;
        }
        // None is free: one that runs short tests takes the test behind its own.
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (!worker->ended && worker->dealt && !worker->queued && worker->began &&
                worker->last_elapsed < SHORT_TEST) {
                return worker.get();
            }
        }
        return nullptr;
    }

    // With fail fast each test waits for the coordinator's word, and an exclusive test for an
    // idle run.
    bool may_send_ahead(const SelectedTest& test) const {
        return !loop_.fail_fast && !test.entry->exclusive && !exclusive_running_;
    }

    IoResult deal() {
        while (!stopped_) {
            const std::optional<std::size_t> index = peek_next();
            if (!index) {
                return {};
            }
            const SelectedTest& test = tests_[*index];
            const bool ignored = ignored_here(test);
            if (exclusive_running_ || (test.entry->exclusive && !ignored && busy_count() > 0)) {
                return {};
            }
            // As on threads, an ignored test is reported when a worker is free to take it.
            Worker* worker = free_worker(test);
            if (worker == nullptr) {
                return {};
            }
            if (ignored) {
                take_next();
                announcements_.push_back({*index, true, true});
                RUNNER_RETURN_IF_ERROR(announce_begun());
                continue;
            }
            announcements_.push_back({*index, false, false});
            take_next();
            if (worker->dealt) {
                worker->queued = *index;
            } else {
                worker->dealt = *index;
                worker->began = false;
                worker->streamed.clear();
                worker->raw.clear();
                worker->runs_exclusive = test.entry->exclusive;
                exclusive_running_ = worker->runs_exclusive;
            }
            const protocol::RunTest command{settings_.table_indices[*index], test.sequence,
                                            test.ignore};
            platform::write_all_to_fd(worker->process.commands.get(), protocol::encode(command));
        }
        return {};
    }

    // Waits for the next word of a worker, or the next deadline, and handles what came; true
    // when fail fast stops the run.
    std::expected<bool, IoError> wait_and_handle() {
        auto now = Clock::now();
        Clock::time_point wake = now + SLICE;
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (!worker->began) {
                continue;
            }
            if (!worker->reported_slow) {
                wake = std::min(wake, worker->slow_deadline);
            }
            if (worker->limit_deadline) {
                wake = std::min(wake, *worker->limit_deadline);
            }
        }
        std::vector<int> fds;
        for (const std::unique_ptr<Worker>& worker : workers_) {
            fds.push_back(worker->process.messages.get());
            fds.push_back(worker->process.output.get());
            fds.push_back(worker->process.error_output.get());
        }
        const std::unique_ptr<bool[]> ready(new bool[fds.size()]{});
        platform::wait_readable(
            fds, std::span<bool>(ready.get(), fds.size()),
            std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - now, Clock::duration{})));
        // By index: a worker that ends is replaced at the end of the list.
        const std::size_t polled = workers_.size();
        for (std::size_t i = 0; i < polled; ++i) {
            Worker& worker = *workers_[i];
            // Messages first: output read with a test's start belongs to that test, and output
            // read with its record, which a normal end leaves to no test, to none.
            if (ready[3 * i]) {
                const auto stop = read_messages(worker);
                RUNNER_RETURN_IF_ERROR(stop);
                if (*stop) {
                    return true;
                }
            }
            if (worker.ended) {
                continue;
            }
            if (ready[3 * i + 1]) {
                read_output(worker, worker.process.output, platform::STDOUT_FD);
            }
            if (ready[3 * i + 2]) {
                read_output(worker, worker.process.error_output, platform::STDERR_FD);
            }
        }
        std::erase_if(workers_, [](const std::unique_ptr<Worker>& w) { return w->ended; });

        now = Clock::now();
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (worker->began && !worker->reported_slow && worker->slow_deadline <= now) {
                worker->reported_slow = true;
                RUNNER_RETURN_IF_ERROR(report_.test_slow(tests_[*worker->dealt]));
            }
        }
        for (std::size_t i = 0; i < workers_.size(); ++i) {
            Worker& worker = *workers_[i];
            if (!worker.began || !worker.limit_deadline || *worker.limit_deadline > now) {
                continue;
            }
            platform::kill_worker(worker.process);
            const auto stop = worker_ended(worker, time_limit_message(*worker.limit));
            RUNNER_RETURN_IF_ERROR(stop);
            if (*stop) {
                return true;
            }
        }
        std::erase_if(workers_, [](const std::unique_ptr<Worker>& w) { return w->ended; });
        return false;
    }

    // What a worker writes outside its messages: a test's own with --no-capture, else kept
    // for the test it runs in case the worker ends under it, and passed on to standard error.
    void read_output(Worker& worker, platform::UniqueFd& pipe, int destination) {
        const std::string bytes = platform::read_available(pipe.get());
        if (bytes.empty()) {
            pipe = platform::UniqueFd();
            return;
        }
        take_output(worker, bytes, destination);
    }

    void take_output(Worker& worker, const std::string& bytes, int destination) {
        // Until it is ready, what it writes is its start-up's, kept for an end before then.
        if (!worker.ready) {
            worker.before_ready += bytes;
            return;
        }
        if (!loop_.launch.execution.capture) {
            platform::write_all_to_fd(destination, bytes);
        } else if (worker.dealt) {
            worker.raw += bytes;
        } else {
            platform::write_all_to_fd(platform::STDERR_FD, bytes);
        }
    }

    // Handles the worker's messages; true when fail fast stops the run. The end of the pipe
    // is the end of the worker.
    std::expected<bool, IoError> read_messages(Worker& worker) {
        const std::string bytes = platform::read_available(worker.process.messages.get());
        if (bytes.empty()) {
            return worker_ended(worker, std::nullopt);
        }
        worker.reader.feed(bytes);
        for (;;) {
            auto message = worker.reader.next();
            if (!message) {
                platform::kill_worker(worker.process);
                return worker_ended(worker, std::nullopt);
            }
            if (!*message) {
                return false;
            }
            if (const auto* ready = std::get_if<protocol::Ready>(&**message)) {
                if (ready->version != protocol::PROTOCOL_VERSION) {
                    platform::kill_worker(worker.process);
                    return worker_ended(worker, std::nullopt);
                }
                worker.ready = true;
                platform::write_all_to_fd(platform::STDERR_FD, worker.before_ready);
                worker.before_ready.clear();
            } else if (const auto* began = std::get_if<protocol::Began>(&**message)) {
                RUNNER_RETURN_IF_ERROR(test_began(worker, began->sequence));
            } else if (const auto* grew = std::get_if<protocol::OutputGrew>(&**message)) {
                worker.streamed += grew->bytes;
            } else if (auto* record = std::get_if<protocol::Record>(&**message)) {
                const auto stop = test_ended(worker, std::move(record->finished));
                RUNNER_RETURN_IF_ERROR(stop);
                if (*stop) {
                    return true;
                }
            }
        }
    }

    IoResult test_began(Worker& worker, std::uint64_t sequence) {
        if (!worker.dealt || tests_[*worker.dealt].sequence != sequence) {
            return {};
        }
        const SelectedTest& test = tests_[*worker.dealt];
        worker.began = true;
        worker.began_at = Clock::now();
        worker.slow_deadline = worker.began_at + loop_.slow_after;
        worker.reported_slow = false;
        worker.limit = time_limit_for(test, loop_.test_timeout);
        worker.limit_deadline =
            worker.limit ? deadline_after(worker.began_at, *worker.limit) : std::nullopt;
        for (Announcement& announcement : announcements_) {
            if (announcement.index == *worker.dealt) {
                announcement.began = true;
            }
        }
        return announce_begun();
    }

    // The starts are reported in the order the tests were dealt, as threads report them: each
    // once its worker began it and those dealt before it are reported, an ignored test with
    // its record.
    IoResult announce_begun() {
        while (!announcements_.empty() && announcements_.front().began) {
            RUNNER_RETURN_IF_ERROR(announce_front());
        }
        return {};
    }

    IoResult announce_front() {
        const Announcement announcement = announcements_.front();
        announcements_.pop_front();
        const SelectedTest& test = tests_[announcement.index];
        RUNNER_RETURN_IF_ERROR(report_.test_started(test));
        if (announcement.ignored) {
            ++handled_;
            return report_.test_finished(
                FinishedTest{test, test.sequence, outcome::Ignored{}, std::nullopt, std::string()});
        }
        return {};
    }

    // A test that ends is reported started first, with every test dealt before it.
    IoResult announce_through(std::size_t index) {
        while (std::ranges::any_of(announcements_, [index](const Announcement& announcement) {
            return announcement.index == index;
        })) {
            RUNNER_RETURN_IF_ERROR(announce_front());
        }
        return {};
    }

    std::expected<bool, IoError> test_ended(Worker& worker, FinishedTest finished) {
        if (!worker.dealt) {
            return false;
        }
        const SelectedTest& test = tests_[*worker.dealt];
        RUNNER_RETURN_IF_ERROR(announce_through(*worker.dealt));
        static_cast<TestRef&>(finished) = test;
        // What the worker wrote itself while the test ran belongs to no test's record.
        if (!worker.raw.empty()) {
            platform::write_all_to_fd(platform::STDERR_FD, worker.raw);
        }
        worker.last_elapsed = Clock::now() - worker.began_at;
        free(worker, test);
        return report_record(std::move(finished));
    }

    // The worker's test has ended: the one sent behind it, if any, is its test now.
    void free(Worker& worker, const SelectedTest& test) {
        worker.last_suite = suite_of(test);
        worker.dealt = std::exchange(worker.queued, std::nullopt);
        worker.began = false;
        worker.limit_deadline.reset();
        worker.streamed.clear();
        worker.raw.clear();
        if (worker.runs_exclusive) {
            exclusive_running_ = false;
            worker.runs_exclusive = false;
        }
    }

    std::expected<bool, IoError> report_record(FinishedTest finished) {
        ++handled_;
        keep_one_backtrace_note(finished.captured_output);
        const bool failed = is_failure(finished.outcome);
        RUNNER_RETURN_IF_ERROR(report_.test_finished(std::move(finished)));
        if (failed && loop_.fail_fast) {
            stopped_ = true;
            return true;
        }
        return false;
    }

    // Each worker notes once how to get backtraces, after its first panic report; a run on
    // threads notes it once: the first report keeps it, which is its worker's first too.
    void keep_one_backtrace_note(std::string& output) {
        const std::size_t at = output.find(platform::BACKTRACE_NOTE);
        if (at == std::string::npos) {
            return;
        }
        if (backtrace_noted_) {
            output.erase(at, platform::BACKTRACE_NOTE.size());
        }
        backtrace_noted_ = true;
    }

    // Reads what the ended worker wrote last and reaps it. Its test fails with `message`, or
    // with how the worker ended; a test dealt but not begun is dealt again.
    std::expected<bool, IoError> worker_ended(Worker& worker, std::optional<std::string> message) {
        worker.ended = true;
        if (!drain_last_words(worker)) {
            platform::kill_worker(worker.process);
        }
        const int status = platform::reap_worker(worker.process);
        if (!worker.ready) {
            // It ended before it could run anything: so would every other.
            platform::write_all_to_fd(platform::STDERR_FD, worker.before_ready);
            platform::write_all_to_fd(platform::STDERR_FD,
                                      "error: a worker process ended before it was ready: it " +
                                          worker_end_text(status) + "\n");
            end_workers();
            platform::exit_process(platform::FAILURE_STATUS);
        }
        // After a signal from outside or a fail-fast stop no test is left to run.
        if (replaced_ < tests_.size() && handled_ < tests_.size() && !stopped_ &&
            platform::outside_signal() == 0) {
            ++replaced_;
            start_worker();
        }
        if (!worker.dealt) {
            return false;
        }
        // A test sent behind the one that ended never began: it is dealt again.
        if (const std::optional<std::size_t> queued = std::exchange(worker.queued, std::nullopt)) {
            const std::size_t again = *queued;
            std::erase_if(announcements_, [again](const Announcement& announcement) {
                return announcement.index == again;
            });
            redeal_.push_front(again);
        }
        const std::size_t index = *worker.dealt;
        const SelectedTest& test = tests_[index];
        if (!worker.began) {
            platform::write_all_to_fd(platform::STDERR_FD, worker.raw);
            std::erase_if(announcements_, [index](const Announcement& announcement) {
                return announcement.index == index;
            });
            RUNNER_RETURN_IF_ERROR(announce_begun());
            redeal_.push_front(index);
            free(worker, test);
            return false;
        }
        RUNNER_RETURN_IF_ERROR(announce_through(index));
        const Duration elapsed =
            std::chrono::duration_cast<Duration>(Clock::now() - worker.began_at);
        std::string output;
        if (loop_.launch.execution.capture) {
            output =
                message ? worker.streamed : output_of_ended_worker(worker.streamed, worker.raw);
        }
        FinishedTest finished{
            test,
            test.sequence,
            outcome::FailedWithMessage{message ? std::move(*message)
                                               : "the worker process running this test " +
                                                     worker_end_text(status)},
            loop_.launch.execution.time_options ? std::optional(elapsed) : std::nullopt,
            std::move(output),
            elapsed};
        free(worker, test);
        return report_record(std::move(finished));
    }

    // True when the worker closed every pipe before the time ran out.
    bool drain_last_words(Worker& worker) {
        const auto until = Clock::now() + LAST_WORDS;
        for (;;) {
            const int fds[] = {worker.process.messages.get(), worker.process.output.get(),
                               worker.process.error_output.get()};
            if (fds[0] < 0 && fds[1] < 0 && fds[2] < 0) {
                return true;
            }
            const auto now = Clock::now();
            if (now >= until) {
                return false;
            }
            bool ready[3] = {};
            platform::wait_readable(fds, ready,
                                    std::chrono::ceil<std::chrono::milliseconds>(until - now));
            if (ready[0]) {
                // Messages after the end of its test count no more.
                if (platform::read_available(fds[0]).empty()) {
                    worker.process.messages = platform::UniqueFd();
                }
            }
            if (ready[1]) {
                read_output(worker, worker.process.output, platform::STDOUT_FD);
            }
            if (ready[2]) {
                read_output(worker, worker.process.error_output, platform::STDERR_FD);
            }
        }
    }

    std::expected<LoopEnd, IoError> interrupted() {
        const std::string message =
            "the run received " + std::string(platform::signal_name(platform::outside_signal()));
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (worker->began) {
                platform::kill_worker(worker->process);
            }
        }
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (worker->began && !worker->ended) {
                const auto stop = worker_ended(*worker, message);
                RUNNER_RETURN_IF_ERROR(stop);
            }
        }
        end_workers();
        return LoopEnd::interrupted;
    }

    // Tells every worker that no test is left, and waits for its end.
    void stop_workers() {
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (!worker->ended) {
                platform::write_all_to_fd(worker->process.commands.get(),
                                          protocol::encode(protocol::Stop{}));
                worker->process.commands = platform::UniqueFd();
            }
        }
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (!worker->ended) {
                worker->ended = true;
                // A worker that has not ended once its last words are read is not waited for.
                if (!drain_last_words(*worker)) {
                    platform::kill_worker(worker->process);
                }
                platform::reap_worker(worker->process);
            }
        }
        workers_.clear();
    }

    // Kills the workers that are left.
    void end_workers() {
        for (const std::unique_ptr<Worker>& worker : workers_) {
            if (worker->process.process_id > 0) {
                platform::kill_worker(worker->process);
                platform::reap_worker(worker->process);
            }
        }
        workers_.clear();
    }

    const std::vector<SelectedTest>& tests_;
    const WorkerSettings& settings_;
    const LoopSettings& loop_;
    RunReport& report_;
    platform::ChildCommand command_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::deque<std::size_t> redeal_;
    std::deque<Announcement> announcements_;
    std::size_t next_ = 0;
    std::size_t handled_ = 0;
    std::size_t replaced_ = 0;
    bool exclusive_running_ = false;
    bool stopped_ = false;
    bool backtrace_noted_ = false;
};

}  // namespace

std::expected<LoopEnd, IoError> run_worker_loop(const std::vector<SelectedTest>& tests,
                                                const WorkerSettings& workers,
                                                const LoopSettings& settings, RunReport& report) {
    if (tests.empty()) {
        return LoopEnd::finished;
    }
    Coordinator coordinator(tests, workers, settings, report);
    return coordinator.run();
}

}  // namespace runner
