#pragma once
// The owner of a tree menu hears of the leaf the user chose (the item's dictionary).
#include "foundation/value.h"

class MenuTreeDelegate {
public:
    virtual ~MenuTreeDelegate() = default;
    virtual void OnMenuChange(const ns::Ref<ns::Dictionary>& item) = 0;
};
