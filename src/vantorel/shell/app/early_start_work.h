#pragma once
#include <thread>

namespace vantorel {

// What the start needs from neither Qt nor the window system, done on a
// thread of its own while Qt starts: the English texts' table, then
// fontconfig's configuration with the icon font's preference (some 5 ms of
// fonts read, else on the GUI thread before the first frame). `wait` comes
// before anything lists or draws a font: the preference must be in place
// when Qt first lists them.
class EarlyStartWork {
public:
    EarlyStartWork();
    ~EarlyStartWork();
    EarlyStartWork(const EarlyStartWork&) = delete;
    EarlyStartWork& operator=(const EarlyStartWork&) = delete;

    // Returns once the work is done; again at once.
    void wait();

private:
    std::thread thread_;
};

}  // namespace vantorel
