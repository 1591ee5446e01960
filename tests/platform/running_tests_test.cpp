/*
 * Exercises a fixed-size table of running tests, where claim() fills a slot and returns a ticket
 * for later calls. A ticket stands for one claim, not for the slot, so after a release it goes
 * stale even when the slot is reused. Between claim() and release(), mark_ended() takes a test off
 * the running list while its slot stays taken. Failures, counts, names and capture buffers are all
 * reached through tickets, and most cases here check that a stale one has no effect on the next
 * test.
 */
#include "runner/runtime/running_tests.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/runtime/thread.hpp"

namespace {

// Copies each name into a string of its own, so the result stays valid when the table changes.
std::vector<std::string> names_of(const platform::RunningTests& table) {
    std::vector<std::string> names;
    table.visit_names([&names](std::string_view name) { names.emplace_back(name); });
    return names;
}

// copy_name() returns the number of characters it wrote, which sets the string's length, so no
// terminator is needed. A stale or invalid ticket writes none and gives an empty string.
std::string name_of(const platform::RunningTests& table,
                    const platform::RunningTestTicket& ticket) {
    char name[platform::RunningTests::NAME_CAPACITY];
    return std::string(name, table.copy_name(ticket, name));
}

TEST(RunningTests, ListsTheRunningTestsInLaunchOrderWhateverTheirSlots) {
    platform::RunningTests table(3);
    const auto first = table.claim("first", 0, 0, nullptr);
    const auto second = table.claim("second", 1, 0, nullptr);
    table.claim("third", 2, 0, nullptr);
    // Frees one slot of a full table, so the next claim has to reuse it. "fourth" must still be
    // listed last, which a plain walk over the slots would get wrong.
    table.release(first);
    // Takes the slot that `first` left.
    table.claim("fourth", 3, 0, nullptr);
    EXPECT_EQ(names_of(table), (std::vector<std::string>{"second", "third", "fourth"}));
    table.release(second);
    EXPECT_EQ(names_of(table), (std::vector<std::string>{"third", "fourth"}));
    table.release_all();
    EXPECT_TRUE(names_of(table).empty());
}

TEST(RunningTests, ATicketGoesStaleWhenItsSlotIsReleasedAndTakenAgain) {
    platform::RunningTests table(1);
    const auto old = table.claim("old", 0, 0, nullptr);
    EXPECT_TRUE(table.is_current(old));
    EXPECT_EQ(name_of(table, old), "old");
    table.release(old);
    const auto taker = table.claim("taker", 1, 0, nullptr);
    // With a single slot the reuse is certain, so the checks that follow show the tickets being
    // told apart by more than their slot number.
    EXPECT_EQ(taker.slot, old.slot);
    EXPECT_FALSE(table.is_current(old));
    EXPECT_EQ(name_of(table, old), "");
    // A stale ticket neither releases nor ends the test that holds the slot now.
    table.release(old);
    table.mark_ended(old);
    EXPECT_EQ(names_of(table), std::vector<std::string>{"taker"});
    EXPECT_EQ(name_of(table, taker), "taker");
}

TEST(RunningTests, AFailureFromAnotherThreadCountsOnlyWhileTheTestRuns) {
    platform::RunningTests table(1);
    const auto failed = table.claim("failed", 0, 0, nullptr);
    EXPECT_TRUE(table.is_running(failed));
    EXPECT_TRUE(table.fail(failed));
    // The end tells the test's thread; a failure after it counts for nobody.
    EXPECT_TRUE(table.mark_ended(failed));
    EXPECT_FALSE(table.is_running(failed));
    EXPECT_FALSE(table.fail(failed));
    table.release(failed);

    const auto clean = table.claim("clean", 1, 0, nullptr);
    EXPECT_EQ(clean.slot, failed.slot);
    // The failure of the claim before does not carry over to the slot's next test, and a stale
    // ticket cannot fail it.
    EXPECT_FALSE(table.fail(failed));
    EXPECT_FALSE(table.mark_ended(clean));
    table.release(clean);

    const auto abandoned = table.claim("abandoned", 2, 0, nullptr);
    // Releasing everything makes tickets still held elsewhere stale, just as a single release
    // does.
    table.release_all();
    EXPECT_FALSE(table.fail(abandoned));
}

// The two calls must agree on who came first. If fail() wins, it returns true and mark_ended()
// reports the failure; if the end wins, both return false. A mismatch would mean a failure that
// was lost or counted twice, and the rounds give both orders a chance to occur.
TEST(RunningTests, AFailureRacingTheEndIsSeenByExactlyOneSide) {
    platform::RunningTests table(1);
    for (int round = 0; round < 200; ++round) {
        const auto ticket = table.claim("racing", static_cast<std::size_t>(round), 0, nullptr);
        bool counted = false;
        auto other = platform::spawn_thread("other", platform::min_stack_size(),
                                            [&] { counted = table.fail(ticket); });
        ASSERT_TRUE(other.has_value());
        const bool seen_at_end = table.mark_ended(ticket);
        // Has to come before the comparison, since the other thread writes the plain bool
        // `counted`.
        other->join();
        EXPECT_EQ(seen_at_end, counted) << "round " << round;
        table.release(ticket);
    }
}

TEST(RunningTests, ATestClaimedBeforeItsStartIsReportedAwaitsItsAnnouncement) {
    platform::RunningTests table(2);
    const auto told = table.claim("told", 0, 0, nullptr);
    // The last argument marks the start as not yet reported; left out, as for "told", the test
    // awaits nothing.
    const auto later = table.claim("later", 1, 0, nullptr, nullptr, true);
    EXPECT_FALSE(table.awaits_announcement(told));
    EXPECT_TRUE(table.awaits_announcement(later));
    table.mark_announced(later);
    EXPECT_FALSE(table.awaits_announcement(later));
    // The slot's next claim starts from its own setting; a stale ticket marks nothing.
    table.release(later);
    const auto next = table.claim("next", 2, 0, nullptr, nullptr, true);
    // The stale ticket check below means something just because both claims share a slot, so the
    // test stops if they do not.
    ASSERT_EQ(next.slot, later.slot);
    table.mark_announced(later);
    EXPECT_TRUE(table.awaits_announcement(next));
    EXPECT_FALSE(table.awaits_announcement(later));
}

TEST(RunningTests, AFullTableGivesAnInvalidTicket) {
    platform::RunningTests table(1);
    EXPECT_TRUE(table.claim("a", 0, 0, nullptr).valid());
    // A full table refuses the claim without blocking or pushing out the test it holds, and the
    // invalid ticket can still be passed to copy_name().
    const auto none = table.claim("b", 1, 0, nullptr);
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(name_of(table, none), "");
    EXPECT_EQ(names_of(table), std::vector<std::string>{"a"});
}

TEST(RunningTests, ATestWhoseFunctionEndedNoLongerCountsAsRunning) {
    platform::RunningTests table(2);
    // The third argument is the start time in nanoseconds, so 5 and 7 let the snapshot show which
    // test it took.
    const auto ended = table.claim("ended", 0, 5, nullptr);
    table.claim("running", 1, 7, nullptr);
    table.mark_ended(ended);
    EXPECT_EQ(names_of(table), std::vector<std::string>{"running"});
    const auto snapshot = table.snapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].name, "running");
    EXPECT_EQ(snapshot[0].started_ns, 7);
}

TEST(RunningTests, KeepsTheCaptureBufferAliveWhileTheSlotIsTaken) {
    platform::RunningTests table(1);
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    buffer->append("so far");
    // Taken before the move, because `buffer` cannot be relied on afterwards. After the release it
    // serves for no access, as the buffer may be gone.
    const platform::CaptureBuffer* raw = buffer.get();
    const auto ticket = table.claim("t", 0, 0, std::move(buffer));
    EXPECT_EQ(table.capture_of(ticket), raw);
    EXPECT_EQ(table.snapshot().at(0).capture->contents(), "so far");
    table.release(ticket);
    EXPECT_EQ(table.capture_of(ticket), nullptr);
}

TEST(RunningTests, CutsANameTooLongForItsSlot) {
    platform::RunningTests table(1);
    const std::string long_name(platform::RunningTests::NAME_CAPACITY + 10, 'n');
    const auto ticket = table.claim(long_name, 0, 0, nullptr);
    const std::string kept = name_of(table, ticket);
    EXPECT_EQ(kept.size(), platform::RunningTests::NAME_CAPACITY);
    // The dots count towards the capacity: the last three characters are dots, and the name's own
    // characters fill the rest.
    EXPECT_EQ(kept.substr(kept.size() - 4), "n...");
}

TEST(RunningTests, ThreadsStartedForATestWorkForItToo) {
    platform::RunningTests table(1);
    const auto ticket = table.claim("owner", 0, 0, nullptr);
    // Saved so that the test thread can be put back afterwards; otherwise it would keep a ticket
    // for a table that is destroyed at the end of this test.
    const platform::RunningTestTicket outer = platform::current_test();
    platform::set_current_test(ticket);
    platform::RunningTestTicket seen;
    auto helper = platform::spawn_thread("helper", platform::DEFAULT_MIN_STACK_SIZE,
                                         [&seen] { seen = platform::current_test(); });
    // Comes before the ASSERT, which may return early, and after the spawn, at which the helper
    // takes over the ticket.
    platform::set_current_test(outer);
    ASSERT_TRUE(helper.has_value());
    helper->join();
    EXPECT_EQ(seen.table, &table);
    // The same table alone would not do: the generation shows that the helper has this very claim.
    EXPECT_EQ(seen.generation, ticket.generation);
    EXPECT_FALSE(platform::current_test().valid());
}

TEST(RunningTests, FailedExpectationsCountForTheirTicketOnlyWhileItIsCurrent) {
    platform::RunningTests table(1);
    const auto first = table.claim("first", 0, 0, nullptr);
    EXPECT_EQ(table.failed_expectations(first), 0U);
    EXPECT_TRUE(table.count_failed_expectation(first));
    EXPECT_TRUE(table.count_failed_expectation(first));
    EXPECT_EQ(table.failed_expectations(first), 2U);
    table.release(first);
    const auto second = table.claim("second", 1, 0, nullptr);
    // A thread that outlived the first test counts nothing for the slot's next one.
    EXPECT_FALSE(table.count_failed_expectation(first));
    EXPECT_EQ(table.failed_expectations(second), 0U);
    // The two failures counted earlier are no longer readable through the old ticket, so the count
    // has to be fetched before the release.
    EXPECT_EQ(table.failed_expectations(first), 0U);
}

}  // namespace
