#include <trade/socket_thread.h>
