#pragma once
// The data pool of the current run of the application, as the registry (toolkit Global) holds it.
#include "foundation/object.h"

class DataPool;

// Null while no run has registered one.
ns::Ref<DataPool> AppDataPool();
