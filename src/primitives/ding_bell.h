// A latch that lets a one-shot chime sound once per activation.
#pragma once

namespace korin {

class ding_bell {
public:
    // A bell whose initial state is true cannot ring until it has been cleared once.
    explicit ding_bell(bool initial) : on_(initial), rung_(initial), initial_(initial) {}

    void activate() { on_ = true; }
    void clear() {
        on_ = false;
        rung_ = false;
    }
    // True once per activation; the caller then plays its one-shot sound.
    bool ring() {
        if (on_ && !rung_) {
            rung_ = true;
            return true;
        }
        return false;
    }
    void reset() {
        on_ = initial_;
        rung_ = initial_;
    }

private:
    bool on_;
    bool rung_;
    bool initial_;
};

}  // namespace korin
