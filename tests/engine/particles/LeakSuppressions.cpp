// The GL driver's own allocations kept for the life of the process, out of the leak check.
#include "tests/support/DriverLeakSuppressions.h"
