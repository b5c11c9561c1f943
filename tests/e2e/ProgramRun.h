#pragma once
// The end-to-end tests' names for the shared program runners (tests/support): RunProgram, ProgramResult,
// MakeTempDir and ChildProcess.

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"

using test_support::ChildProcess;
using test_support::MakeTempDir;
using test_support::ProgramResult;
using test_support::RunProgram;
