/*
 * Lets a caller drive several formatters through the interface of one. Every handler wraps its
 * arguments in a lambda and hands it to each(), which runs it on the outputs before returning, so
 * capturing the arguments by reference is enough. With no outputs added, every event succeeds.
 */
#include "runner/format/fan_out.hpp"

#include "platform/propagate.hpp"

namespace runner {

// Takes ownership of the output, which must not be null because each() dereferences it unchecked.
void FanOut::add(std::unique_ptr<ReportFormatter> output) {
    outputs_.push_back(std::move(output));
}

template <typename Event>
IoResult FanOut::each(Event&& event) {
    for (const auto& output : outputs_) {
        // On an error the outputs before this one have already handled the event and the later
        // ones never get it. Nothing remembers the error, so the next event starts again from the
        // first output.
        RUNNER_RETURN_IF_ERROR(event(*output));
    }
    return {};
}

IoResult FanOut::on_listing_started() {
    return each([](ReportFormatter& output) { return output.on_listing_started(); });
}

IoResult FanOut::on_test_listed(const TestRef& test, std::string_view kind) {
    return each([&](ReportFormatter& output) { return output.on_test_listed(test, kind); });
}

IoResult FanOut::on_listing_finished(const ListingState& state) {
    return each([&](ReportFormatter& output) { return output.on_listing_finished(state); });
}

IoResult FanOut::on_run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    return each(
        [&](ReportFormatter& output) { return output.on_run_started(test_count, shuffle_seed); });
}

IoResult FanOut::on_run_planned(std::span<const TestRef> order) {
    return each([&](ReportFormatter& output) { return output.on_run_planned(order); });
}

IoResult FanOut::on_test_started(const TestRef& test) {
    return each([&](ReportFormatter& output) { return output.on_test_started(test); });
}

IoResult FanOut::on_test_slow(const TestRef& test) {
    return each([&](ReportFormatter& output) { return output.on_test_slow(test); });
}

IoResult FanOut::on_test_finished(const FinishedTest& test, const ReportState& state) {
    return each([&](ReportFormatter& output) { return output.on_test_finished(test, state); });
}

IoResult FanOut::on_run_finished(const ReportState& state) {
    return each([&](ReportFormatter& output) { return output.on_run_finished(state); });
}

}  // namespace runner
