#include "runner/run/launcher.hpp"

#include "platform/panic.hpp"

namespace runner {

std::optional<platform::Thread> launch_test(const SelectedTest& test,
                                            const LaunchSettings& settings,
                                            const std::shared_ptr<FinishedChannel>& channel) {
    if (settings.force_ignore || test.descriptor.ignore) {
        channel->send(FinishedTest{test.sequence, test.descriptor, outcome::Ignored{}, std::nullopt,
                                   std::string()});
        return std::nullopt;
    }
    auto body = [test, execution = settings.execution, channel] {
        channel->send(run_test(test.sequence, test.descriptor, execution));
    };
    auto thread =
        settings.spawn(std::string(test.descriptor.name), platform::min_stack_size(), body);
    if (thread) {
        return std::move(*thread);
    }
    if (thread.error().would_block) {
        body();
        return std::nullopt;
    }
    platform::fatal_panic("failed to spawn thread to run test: " + thread.error().describe());
}

}  // namespace runner
