#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace runner::json {

// One event line: "{ ", members joined by ", ", " }" and a line feed. Members are appended in
// the order they are added; a member that does not apply is simply not added.
class JsonLine {
  public:
    // A string member; each invalid UTF-8 sequence of the value becomes U+FFFD.
    JsonLine& text(std::string_view key, std::string_view value);
    // An array of texts: ["a", "b"].
    JsonLine& texts(std::string_view key, std::span<const std::string_view> values);
    JsonLine& count(std::string_view key, std::uint64_t value);
    JsonLine& boolean(std::string_view key, bool value);
    JsonLine& real(std::string_view key, double value);

    // The finished line, line feed included; the builder is spent afterwards.
    std::string finish();

  private:
    void key(std::string_view name);
    void quoted(std::string_view value);

    std::string line_ = "{ ";
    bool first_ = true;
};

}  // namespace runner::json
