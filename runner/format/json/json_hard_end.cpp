/*
 * Writes a test's failed event piece by piece to a descriptor sink, since a handler cannot build
 * the line in a string as JsonLine does. The spacing and member order are spelled out by hand and
 * must change together with JsonLine and JsonFormatter.
 */
#include "runner/format/json/json_hard_end.hpp"

#include "platform/utf8.hpp"
#include "runner/format/json/json_escape.hpp"

namespace runner::json {
namespace {

void put_text(platform::FdSink& out, std::string_view value) {
    out.put('"');
    // Goes through whole characters before escaping, so that a multi-byte character is passed on
    // in one piece.
    platform::for_each_utf8_character(value, [&out](std::string_view character) {
        escape_to(character, [&out](std::string_view piece) { out.put(piece); });
    });
    out.put('"');
}

}  // namespace

void write_hard_end_event(platform::FdSink& out, const platform::HardEndTest& test) noexcept {
    // The started event that every failed event follows, when the run has not written it yet.
    if (test.awaits_announcement) {
        out.put("{ \"type\": \"test\", \"event\": \"started\", \"name\": ");
        put_text(out, test.name);
        out.put(" }\n");
    }
    out.put("{ \"type\": \"test\", \"name\": ");
    put_text(out, test.name);
    out.put(", \"event\": \"failed\"");
    if (test.capture != nullptr) {
        test.capture->try_read(
            [&out](std::string_view output) {
                // The member name is written only once output is at hand, so an empty or unread
                // capture still leaves a well-formed object.
                if (!output.empty()) {
                    out.put(", \"stdout\": ");
                    put_text(out, output);
                }
            },
            platform::CAPTURE_READ_ATTEMPTS);
    }
    out.put(" }\n");
    out.flush();
}

}  // namespace runner::json
