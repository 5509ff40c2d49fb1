// A two-state contact with a rest state.
#pragma once

namespace korin {

class relay {
public:
    explicit relay(bool initial = false) : state(initial), initial_(initial) {}

    void energise() { state = !initial_; }
    void release() { state = initial_; }

    bool state;  // true = energised

private:
    bool initial_;
};

}  // namespace korin
