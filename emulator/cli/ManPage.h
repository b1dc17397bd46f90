// The manual page of a program in roff (man(7)), written from the same option
// declarations as its --help, so the two cannot drift apart.
#pragma once

#include <string>

namespace nb::cli {

class TProgram;

std::string ManPage(const TProgram& Program);

}  // namespace nb::cli
