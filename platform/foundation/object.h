#pragma once
// Root of objects that several parties hold or that are called back later.
#include <memory>

namespace ns {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
};

template <class T> using Ref = std::shared_ptr<T>;
// Delegates and observers are not owned: a call through an expired Weak does nothing.
template <class T> using Weak = std::weak_ptr<T>;

// shared_from_this() downcast for classes deriving from Object.
template <class T> Ref<T> self(T* obj) {
    return std::static_pointer_cast<T>(obj->shared_from_this());
}

}  // namespace ns
