#pragma once
#include "ui/Page.h"
