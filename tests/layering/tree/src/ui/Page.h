#pragma once
#include "toolkit/global.h"
#include "uikit/view.h"
#include "app/MainFrame.h"
