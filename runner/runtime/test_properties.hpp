#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Name and value pairs that a test records about itself for the JUnit documents, in the order
// their names were first recorded.
using TestProperties = std::vector<std::pair<std::string, std::string>>;

// Records a property of the test whose collection is open on this thread; a name recorded
// again takes the new value in its old place. Nothing on a thread without a collection.
void record_test_property(std::string_view name, std::string_view value);

// While alive, collects the properties recorded on this thread: the runner opens one around a
// test's function.
class TestPropertyCollection {
  public:
    TestPropertyCollection() noexcept;
    ~TestPropertyCollection();
    TestPropertyCollection(const TestPropertyCollection&) = delete;
    TestPropertyCollection& operator=(const TestPropertyCollection&) = delete;

    void add(std::string_view name, std::string_view value);
    TestProperties take() noexcept { return std::move(properties_); }

  private:
    TestProperties properties_;
    TestPropertyCollection* outer_;
};

}  // namespace platform
