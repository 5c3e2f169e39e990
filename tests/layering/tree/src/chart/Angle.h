#pragma once
#include <ui/Page.h>
#include <detail/Detail.h>
