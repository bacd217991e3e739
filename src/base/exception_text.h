// What an exception that no code expected says, as an error text: the worker
// threads turn one into an outcome, the entry point into its error line.
#pragma once

#include <exception>
#include <string>

// "unexpected failure: " and the exception's description ("out of memory"
// for a failed allocation).
std::string describe_exception(std::exception_ptr exception);
