#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "runner/format/writer.hpp"

namespace report_fixtures {

// A file in memory written at offsets, as the JUnit file is; each call stands for one pwrite(2).
class FakeFile final : public runner::PositionalWriter {
  public:
    runner::IoResult write_at(std::uint64_t offset, std::string_view bytes) override {
        text.resize(std::max<std::size_t>(text.size(), offset + bytes.size()));
        text.replace(offset, bytes.size(), bytes);
        return {};
    }

    std::string text;
};

}  // namespace report_fixtures
