// GoogleTest's customisation header for the Windows test builds, found ahead of the
// empty one it ships. The win32 thread model of GCC 12 has no std::mutex nor
// std::condition_variable, which GoogleTest's own Notification is made of; this one
// waits on an atomic flag instead. GoogleTest uses it only to start threads of its own
// thread tests, so the waiting is never long; korin's tests start no threads.
#ifndef KORIN_GTEST_CUSTOM_PORT_H_
#define KORIN_GTEST_CUSTOM_PORT_H_

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true, std::memory_order_release); }
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

#endif  // KORIN_GTEST_CUSTOM_PORT_H_
