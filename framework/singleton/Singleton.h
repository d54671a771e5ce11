#pragma once

namespace framework {

// A lazily created singleton of a plain class: the first read constructs T exactly once, also when
// several threads read it first at the same moment.
template <typename T>
class Singleton {
 public:
  static T& Instance() {
    static T instance;  // initialisation of a function-local static is thread-safe
    return instance;
  }
};

}  // namespace framework
