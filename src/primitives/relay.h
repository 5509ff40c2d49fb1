// A two-state contact, released at rest.
#pragma once

namespace korin {

class relay {
public:
    void energise() { state = true; }
    void release() { state = false; }

    bool state = false;  // true = energised
};

}  // namespace korin
