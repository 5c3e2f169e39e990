#pragma once
#include "app/MainFrame.h"
