#pragma once
// Run-time state of a component kept apart from its scene settings: a copy of the component (a
// clone) copies the settings and starts this afresh, as on a new component. So a component's
// copy is the one the compiler writes, and no copy constructor lists the fields one by one.
//   struct Run { std::vector<Particle> pool; float elapsed = 0; };
//   Fresh<Run> run_;   // used as the Run itself
#include <type_traits>

namespace eng {

template <class T>
class Fresh : public T {
    static_assert(std::is_class_v<T>, "group plain values in a struct");

public:
    Fresh() = default;
    Fresh(const Fresh&) : T() {}
    Fresh& operator=(const Fresh&) { return *this; }
    using T::operator=;
};

}  // namespace eng
