#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vantorel {

// What the start needs from neither the window system nor the GUI thread,
// done on two threads of their own while Qt starts: on one the English
// texts' table then, once the QApplication is made, the list of image
// format plugins, which the first standard icon (the menu bar's) would
// otherwise read; on the other, at the same time, fontconfig's
// configuration with the icon font's preference (some 5 ms of fonts read,
// else on the GUI thread before the first frame). `wait` comes before
// anything lists or draws a font: the preference must be in place when Qt
// first lists them.
class EarlyStartWork {
public:
    EarlyStartWork();
    ~EarlyStartWork();
    EarlyStartWork(const EarlyStartWork&) = delete;
    EarlyStartWork& operator=(const EarlyStartWork&) = delete;

    // The QApplication is made: the work that needs it may go on.
    void qtStarted();
    // Returns once the work is done (without what needs Qt, when Qt was
    // never said to have started); again at once.
    void wait();

private:
    enum class QtStart { awaited, made, never };

    std::mutex mutex_;
    std::condition_variable changed_;
    QtStart qt_ = QtStart::awaited;
    // Last: started once the members they read are made.
    std::thread thread_;
    std::thread fonts_;
};

}  // namespace vantorel
