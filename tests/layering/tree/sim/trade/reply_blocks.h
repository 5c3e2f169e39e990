#pragma once
// The test servers include the application's headers: allowed, and not judged.
#include "toolkit/global.h"
#include "app/MainFrame.h"
