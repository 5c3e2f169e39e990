/*
 * Narrows the registry's pool to DataPool; null if that fails.
 */
#include "quote/AppDataPool.h"

#include "quote/DataPool.h"
#include "toolkit/global.h"

ns::Ref<DataPool> AppDataPool() { return std::dynamic_pointer_cast<DataPool>(Global::Instance()->IO_AppDPool); }
