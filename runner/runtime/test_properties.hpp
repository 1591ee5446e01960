#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Name and value pairs that a test records about itself for the JUnit documents, in the order
// their names were first recorded.
using TestProperties = std::vector<std::pair<std::string, std::string>>;

// One failure or skip that a layer of checks recorded for its test's documents: where it was
// ("{file}:{line}", or the file alone) and its text.
struct TestPart {
    enum class Kind { failure, skip };
    Kind kind = Kind::failure;
    std::string place;
    std::string message;
};
using TestParts = std::vector<TestPart>;

// Records a property of the test whose collection is open on this thread; a name recorded
// again takes the new value in its old place. Nothing on a thread without a collection.
void record_test_property(std::string_view name, std::string_view value);

// Records a failure or a skip of the test whose collection is open on this thread, in order.
// Nothing on a thread without a collection.
void record_test_part(TestPart part);

// While alive, collects the properties recorded on this thread: the runner opens one around a
// test's function.
class TestPropertyCollection {
  public:
    TestPropertyCollection() noexcept;
    ~TestPropertyCollection();
    TestPropertyCollection(const TestPropertyCollection&) = delete;
    TestPropertyCollection& operator=(const TestPropertyCollection&) = delete;

    void add(std::string_view name, std::string_view value);
    void add_part(TestPart part) { parts_.push_back(std::move(part)); }
    TestProperties take() noexcept { return std::move(properties_); }
    TestParts take_parts() noexcept { return std::move(parts_); }

  private:
    TestProperties properties_;
    TestParts parts_;
    TestPropertyCollection* outer_;
};

}  // namespace platform
