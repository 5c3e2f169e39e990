#include "ui/Page.h"
#include "detail/Detail.h"
#include "lists/List.h"
