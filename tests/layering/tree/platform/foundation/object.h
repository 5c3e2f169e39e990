#pragma once
#include <string>
// A system header whose folder has the name of an area: the tree has no such file.
#include <ui/system_header.h>
