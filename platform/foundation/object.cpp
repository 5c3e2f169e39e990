/*
 * Defines Object's virtual destructor out of line, in one translation unit.
 */
#include "foundation/object.h"

namespace ns {
Object::~Object() = default;
}
