#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ivukit {

// Cuts a byte stream into lines at LF (a CR stays in the line). Empty lines
// and lines that are not UTF-8 are dropped.
class IvuLineSplitter {
public:
    explicit IvuLineSplitter(std::function<void(std::string)> emit) : emit_(std::move(emit)) {}
    void feed(std::string_view bytes);
    // Emits the unterminated rest, if any.
    void flush();

private:
    std::function<void(std::string)> emit_;
    std::string buffer_;
};

}  // namespace ivukit
