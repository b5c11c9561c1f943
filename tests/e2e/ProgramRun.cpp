// The runners are built once, in tests/support (arena_test_support, linked into every target here); this
// file stays so that targets listing it keep building.
#include "ProgramRun.h"
