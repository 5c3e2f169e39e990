#include "socket_thread.h"
